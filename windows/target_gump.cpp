/*
 * Target bars are small windows that hang under a mobile in the world view, one bar per kind: last
 * target or combatant. Each constructed bar adds itself to a static list. It takes a place for its
 * serial in the status-bar table if none exists, and asks the server for the mobile's status. The
 * destructor removes the bar from the list and gives the place back unless a visible status gump
 * or another target bar still shows the serial. Every tick the bar looks its mobile up again,
 * closes when it is gone, otherwise redraws and moves under it. Drawing blends the prepared face
 * three quarters over the screen.
 */
#include "windows/target_gump.h"

#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "protocol/target_cursor.h"
#include "windows/gump_world_objects.h"
#include "windows/speech_services.h"
#include "windows/status_bar_table.h"
#include "windows/window_packets.h"
#include "windows/world_view_gump.h"
#include "world/body_animation.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>

namespace {

// Gap in pixels between the bottom of the mobile's screen rectangle and the bar.
constexpr int32_t kHangBelow = 10;

// Three quarters of the bar over a quarter of the screen under it, on a
// 5-6-5 screen, where the 5-5-5 masks would cut the top bits of red and
// green: the same masks in the 5-6-5 form, so that the blend is the 5-5-5
// blend in that form, as everything else the screen shows.
void blendSpan75In565(uint16_t* destination, const uint16_t* source, int32_t count)
{
    constexpr int32_t kHalve = convert555To565(kHalveMask);
    constexpr int32_t kQuarter = convert555To565(kQuarterMask);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t strong = source[i];
        // A zero source pixel is transparent and leaves the screen pixel as it is.
        if (strong == 0)
            continue;
        const int32_t weak = destination[i];
        // The low bit is set, so a blended pixel is never 0.
        destination[i] = uint16_t(((((weak & kQuarter) + (strong & kQuarter)) >> 1) + (strong & kHalve)) >> 1 | 1);
    }
}

// Holds raw pointers: the constructor adds each bar and the destructor removes it, so the list
// holds only live bars.
std::vector<TargetGump*>& openTargetBars()
{
    static std::vector<TargetGump*> bars;
    return bars;
}

Mobile* mobileOf(uint32_t serial)
{
    WorldObject* object = findObjectBySerial(serial);
    return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
}

// Another window shows the mobile: a visible status bar or another target bar.
bool isShownElsewhere(uint32_t serial, const CGump* except)
{
    // The walk stops at the first gump that is not valid.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump == except || !gump->isVisible())
            continue;
        if ((gump->is(GumpKind::StatusGump) && gump->ownerSerial() == serial)
            || (gump->is(GumpKind::TargetGump) && static_cast<TargetGump*>(gump)->mobileSerial() == serial))
            return true;
    }
    return false;
}

TargetGump* replaceBar(Mobile& mobile, int32_t kind)
{
    // Only the first bar of the kind is considered; it is closed before the new bar is made.
    for (TargetGump* bar : openTargetBars()) {
        if (bar->kind() == kind) {
            // The bar shows the mobile already (the server names the same
            // combatant again): it stays, and the server is asked nothing.
            if (bar->mobileSerial() == mobile.serial)
                return bar;
            closeGump(bar);
            break;
        }
    }
    auto* bar = new TargetGump(mobile, kind);
    // The new bar is linked with no parent gump.
    gumpLink(bar, nullptr);
    return bar;
}

} // namespace

bool showsPoisoned(const Mobile& mobile)
{
    constexpr uint8_t kPoisonedFlag = 0x04;
    constexpr uint16_t kPoisonedKey = 1;
    return (mobile.flags & kPoisonedFlag) != 0 || mobile.statusFlags.value(kPoisonedKey) != 0;
}

namespace target_gump_detail {
// Handles are copied out so that a visit can close bars without disturbing this loop.
std::vector<GumpHandle> openBars()
{
    std::vector<GumpHandle> handles;
    for (TargetGump* bar : openTargetBars())
        handles.emplace_back(bar);
    return handles;
}
} // namespace target_gump_detail

TargetGump* findTargetGump(uint32_t serial)
{
    // Serial 0 never matches a bar.
    if (serial == 0)
        return nullptr;
    for (TargetGump* bar : openTargetBars()) {
        if (bar->mobileSerial() == serial)
            return bar;
    }
    return nullptr;
}

TargetGump::TargetGump(Mobile& mobile, int32_t kind)
    : CGump(0, 0, &mobile, 1, 0, 0)
    , m_kind(kind)
    , m_serial(mobile.serial)
{
    setTypeName("target gump");
    addKind(GumpKind::TargetGump);
    setOwnerSerial(mobile.serial);
    int32_t width = 0, height = 0;
    getGumpArtSize(kFaceArt, width, height);
    setSize(width, height);
    // The face is sized from its art and drawn before the bar joins the list.
    page(0)->allocate(width, height);
    drawFace();
    openTargetBars().push_back(this);

    StatusBarTable& table = statusBarTable();
    // An existing entry, from a status bar or another target bar, is kept as it stands.
    if (!table.contains(m_serial))
        table.place(m_serial, isPartyMember(m_serial), StatusBarTable::Reuse::Allowed);
    sendStatusRequest(kStatusBarRequest, m_serial);
}

TargetGump::~TargetGump()
{
    auto& bars = openTargetBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    // Passing `this` as the exception keeps the closing bar from counting itself.
    if (!isShownElsewhere(m_serial, this))
        statusBarTable().release(m_serial);
}

TargetGump* TargetGump::showLastTarget(Mobile& mobile)
{
    // The bar's mobile is the one LastTarget and AttackLast act on. A target
    // answer has noted it already, with the place and graphic it named.
    LastTarget& last = lastTarget();
    // An existing note for the same serial keeps its place and graphic; otherwise it is replaced
    // by a bare object target.
    if (last.kind != LastTargetKind::Object || last.serial != mobile.serial)
        last = { LastTargetKind::Object, mobile.serial, 0, 0, 0, 0 };
    return replaceBar(mobile, kLastTarget);
}

TargetGump* TargetGump::showCombatant(Mobile& mobile) { return replaceBar(mobile, kCombatant); }

void TargetGump::closeForSerial(uint32_t serial) { closeGump(findTargetGump(serial)); }

void TargetGump::setFill(int32_t current, int32_t maximum)
{
    // Unchanged hits cost no redraw.
    if (current == m_current && maximum == m_maximum)
        return;
    m_current = current;
    m_maximum = maximum;
    drawFace();
}

void TargetGump::drawFace()
{
    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    // The face is cleared to 0, which the blend treats as transparent.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    Mobile* mobile = mobileOf(m_serial);
    setCurrentHueNumber(getNotorietyHue(mobile));
    drawGumpArt(hueSpanByRed, kFaceArt, face.target(), 0, 0);
    // When the mobile is gone, only the face art is drawn, with no fill.
    if (!mobile)
        return;
    // With hits 5 of 10, the fill is 0.5 and `shown` is 34*0.5-1 = 16 pixels. With current above
    // maximum, or maximum 0, it is 33. With hits 0 it is -1, so no fill is drawn.
    const double fill = m_current > m_maximum || m_maximum == 0 ? 1.0 : double(m_current) / double(m_maximum);
    const int32_t shown = int32_t(kFillWidth * fill) - 1;
    if (shown <= 0)
        return;
    const ScreenRect clip { 0, 0, shown, face.height };
    setCurrentHueNumber(showsPoisoned(*mobile) ? kPoisonedFillHue : kFillHue);
    drawGumpArtClipped(hueSpanByRed, kFillArt, face.target(), &clip, 0, 0);
}

bool TargetGump::follow()
{
    Mobile* mobile = mobileOf(m_serial);
    if (!mobile) {
        // The bar closes itself when its mobile is gone, and `tick` stops there.
        closeGump(this);
        return false;
    }
    // The owner is set again each tick to the object found now.
    setOwner(mobile);
    drawFace();
    const ScreenRect bounds = objectClientRect(*mobile);
    // Centred under the mobile: with left 100, right 140 and width 34, x is 120-17 = 103.
    int32_t x = (bounds.left + bounds.right) / 2 - width() / 2;
    int32_t y = bounds.bottom + kHangBelow;
    if (worldViewGump()) {
        const GumpScreen& screen = gumpScreen();
        // The `max` keeps the clamp valid when the game view is narrower or shorter than the bar.
        x = std::clamp(x, screen.gameViewX, std::max(screen.gameViewX, screen.gameViewX + screen.gameWidth - width()));
        y = std::clamp(
            y, screen.gameViewY, std::max(screen.gameViewY, screen.gameViewY + screen.gameHeight - height()));
    }
    // The bar moves only when its place changes.
    if (x != this->x() || y != this->y())
        moveBy(x - this->x(), y - this->y(), true, nullptr, true);
    return true;
}

void TargetGump::tick() { follow(); }

void TargetGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    int32_t x = 0, y = 0;
    localToScreen(x, y);
    drawImageClipped(isGumpArt565() ? blendSpan75In565 : blendSpan75, face.pixels.data(), face.width, face.height,
        canvas.target(), &canvas.clip(), x, y);
}

// Every mouse press or release only drops pointer capture; the bar reacts to clicks in no other
// way.
void TargetGump::releasePointer() { service<GumpPointer>().clearPointerCaptureIf(this); }
void TargetGump::onLeftDown(int32_t, int32_t) { releasePointer(); }
void TargetGump::onLeftUp(int32_t, int32_t) { releasePointer(); }
void TargetGump::onRightDown(int32_t, int32_t) { releasePointer(); }
void TargetGump::onRightUp(int32_t, int32_t) { releasePointer(); }
