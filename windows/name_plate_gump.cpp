/*
 * Draws and drives one name plate. The constructor paints a nine-piece frame and, for an item, its
 * name at once; for a mobile it tints the frame with the notoriety hue and asks the server for the
 * name, which showMobileNameOnPlate later passes to drawName. followMobile places the plate each
 * time the view follows it. The mouse handlers share one WindowClicks record that turns presses,
 * releases and hover ticks into clicks, double clicks and drags, each reaching the object through
 * objectOrClose, so a vanished object closes the plate.
 */
#include "windows/name_plate_gump.h"

#include "core/wide_text.h"
#include "data/targeting.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/gump_world_objects.h"
#include "windows/window_packets.h"
#include "windows/world_view_gump.h"
#include "world/body_animation.h"
#include "world/item_graphics.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <array>

namespace {

// Five pixels of the plate's width are kept free of the name: 142 - 5 = 137.
constexpr int32_t kNameRoom = NamePlateGump::kWidth - 5;
constexpr size_t kShortestShortened = 4;

// The nine frame pieces are consecutive art numbers from kFirstFrameArt.
std::array<int32_t, 9> frameArts()
{
    std::array<int32_t, 9> arts {};
    for (int32_t i = 0; i < 9; ++i)
        arts[size_t(i)] = NamePlateGump::kFirstFrameArt + i;
    return arts;
}

int32_t measureWidth(const std::u16string& text)
{
    int32_t width = 0, height = 0, zero = 0;
    measureUnicodeText(text.c_str(), width, height, zero);
    return width;
}

} // namespace

std::u16string fitNameWithEllipsis(std::u16string name, int32_t maxWidth)
{
    // Each pass keeps one character fewer of the name before the dots.
    while (measureWidth(name) > maxWidth && name.size() > kShortestShortened) {
        // The first pass drops four characters and adds the dots; each later pass drops three dots
        // and one character and adds the dots back. A 12-character name becomes 8 characters plus
        // "...", then 7 plus "...". The size test stops the loop at "a...", however wide that is.
        name = name.substr(0, name.size() - 4) + u"...";
    }
    return name;
}

NamePlateGump::NamePlateGump(WorldObject& object)
    : CGump(0, 0, nullptr, 1, kWidth, kHeight)
    , m_objectSerial(service<GumpWorld>().serialOf(&object))
{
    addKind(GumpKind::NamePlate);
    // The plate is its object's window: it closes with the object's others.
    setOwnerSerial(m_objectSerial);
    // The frame is drawn before any branch, so an object that is neither a mobile nor an item tile
    // still shows an empty plate.
    page(0)->allocate(kWidth, kHeight);
    const std::array<int32_t, 9> arts = frameArts();
    drawNinePatchFrame(0, 0, kWidth, kHeight, arts.data(), true, 0, 0);
    if (object.isMobile()) {
        // No name is drawn yet; it comes with the server's answer through showMobileNameOnPlate.
        sendNameRequest(m_objectSerial);
        // The frame is painted again over the first one, tinted with the mobile's notoriety hue.
        drawNinePatchFrame(
            0, 0, kWidth, kHeight, arts.data(), true, getNotorietyHue(static_cast<Mobile*>(&object)), 0);
        return;
    }
    if (object.hasItemTile()) {
        const auto& item = static_cast<const Item&>(object);
        drawName(item.nameText.empty() ? std::string(getObjectName(item)) : item.nameText);
    }
}

// Forgets this plate in the all-names record under its serial, the record showMobileNameOnPlate
// searches.
NamePlateGump::~NamePlateGump() { allNamesForget(m_objectSerial, this); }

void NamePlateGump::drawName(std::string_view name)
{
    std::u16string wide = bytesToWideString(name);
    const int32_t previousFont = getUnicodeFont();
    // The name font is selected before fitting and measuring, so both use it; the caller's font
    // comes back at the end.
    selectUnicodeFont(kNameFont);
    wide = fitNameWithEllipsis(std::move(wide), kNameRoom);
    int32_t width = 0, height = 0, offset = 0;
    // Centring: a name 100 pixels wide starts at x = (142 - 100) / 2 = 21, and the measured offset
    // is added to the centred top.
    measureUnicodeText(wide.c_str(), width, height, offset);
    GumpPage* face = page(0);
    if (face && face->isAllocated()) {
        TextSurface surface = face->surface();
        // White in the page's form: the frame around it is drawn so too.
        drawUnicodeTextLine(surface, wide.c_str(), (kWidth - width) / 2, (kHeight - height) / 2 + offset + 1,
            colourInPixelFormat(kNameColour), wholeSurface(surface));
    }
    selectUnicodeFont(previousFont);
}

WorldObject* NamePlateGump::objectOrClose()
{
    WorldObject* object = findObjectBySerial(m_objectSerial);
    if (!object)
        closeGump(this);
    return object;
}

void NamePlateGump::followMobile()
{
    WorldObject* object = objectOrClose();
    if (!object)
        return;
    const GumpScreen& screen = gumpScreen();
    ScreenRect bounds = objectClientRect(*object);
    const int32_t left = screen.gameViewX;
    const int32_t top = screen.gameViewY;
    // Edges compare inclusively, so an object that touches the game area keeps its plate; only one
    // wholly outside closes it.
    if (bounds.right < left || bounds.left > left + screen.gameWidth || bounds.bottom < top
        || bounds.top > top + screen.gameHeight) {
        closeGump(this);
        return;
    }
    // Centred over the object and resting on its top: bounds from 300 to 340 give x = 320 - 71 =
    // 249 and y = top - 20.
    int32_t x = (bounds.left + bounds.right) / 2 - kWidth / 2;
    int32_t y = bounds.top - kHeight;
    if (x != this->x() || y != this->y())
        moveTo(x, y, true, nullptr, false);
}

void NamePlateGump::onMouseOver(int32_t, int32_t)
{
    GumpPointer& pointer = service<GumpPointer>();
    if (targetingState().targetingActive)
        pointer.setCursorKind(kTargetCursorKind);
    else
        pointer.setCursorForGumpType(0);
}

void NamePlateGump::onLeftDown(int32_t x, int32_t y)
{
    m_clicks.press();
    // onDrag measures the drag threshold from this anchor.
    setDragAnchor(x, y);
}

void NamePlateGump::clickAction()
{
    WorldObject* object = objectOrClose();
    if (!object)
        return;
    if (targetingState().targetingActive)
        completeTarget(object);
    else
        requestContextMenu(m_objectSerial);
}

void NamePlateGump::onHoverTick()
{
    // When the pending click's time runs out, a hold marks the press as a drag and a single click
    // runs clickAction.
    switch (m_clicks.expire()) {
    case ClickEvent::Hold:
        m_clicks.dragStarted = true;
        break;
    case ClickEvent::Single:
        clickAction();
        break;
    default:
        break;
    }
}

void NamePlateGump::onDrag(int32_t x, int32_t y)
{
    // A drag needs the button down, a click still pending and a move past the threshold from the
    // anchor set in onLeftDown.
    if (!m_clicks.leftDown || m_clicks.clickState <= 0
        || !WindowClicks::movedBeyondThreshold(x, y, dragAnchorX(), dragAnchorY()))
        return;
    m_clicks.dragStarted = true;
    // With the click state cleared, the release is not taken as a click.
    m_clicks.clickState = 0;
    WorldObject* object = objectOrClose();
    if (object && worldViewGump())
        worldViewGump()->startDrag(object);
}

void NamePlateGump::onLeftUp(int32_t, int32_t)
{
    // The handle shows whether the plate still exists after bringToFront, and nothing goes on if
    // it does not.
    GumpHandle self(this);
    bringToFront(false);
    if (!self)
        return;
    const bool targeting = targetingState().targetingActive;
    // Read before release(), which changes the click state.
    const bool pending = m_clicks.clickState == 1;
    const ClickEvent event = m_clicks.release();
    if (event == ClickEvent::Double) {
        if (WorldObject* object = objectOrClose())
            doubleClickObject(object);
    } else if (event == ClickEvent::Single || (pending && targeting)) {
        // While targeting, a pending click acts at the release; clearing the state keeps it from
        // acting twice.
        m_clicks.clickState = 0;
        clickAction();
    }
    // objectOrClose, called on either kind of click, can close the plate.
    if (self)
        service<GumpPointer>().clearPointerCaptureIf(this);
}

void NamePlateGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void showMobileNameOnPlate(uint32_t serial, std::string_view name)
{
    CGump* plate = allNamesFind(serial);
    // The kind is checked before the cast, as allNamesFind answers with a plain CGump.
    if (plate && plate->is(GumpKind::NamePlate))
        static_cast<NamePlateGump*>(plate)->drawName(name);
}
