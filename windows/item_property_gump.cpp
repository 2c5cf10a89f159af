/*
 * Implements the item-property window and its detachable icon: how each reacts to the pointer, how
 * the window paints its faces, and the screen position they share. Either gump sends press, drag
 * and release through its own PropertyPresses, which turns pointer movement into a move and a
 * completed double click into a mode cycle. The window keeps two pages: page 0 is the expanded
 * face, sized to the window, and page 1 is the minimised icon. redrawFaces repaints both from the
 * current mode. The saved position in itemPropertyState is read by the constructor and by
 * collapse, and is written back when the window is dragged.
 */
#include "windows/item_property_gump.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A press becomes a move only once the pointer is more than 4 pixels from the press point on
// either axis: 4 pixels away does not, 5 does.
constexpr int32_t kPropsMoveThreshold = 4;
// The face layout in pixels: a 20-pixel title band, a 4-pixel frame on the sides and bottom, and
// the collapse button 21 pixels in from the right edge (x = 270 - 21 = 249).
constexpr int32_t kTitleBand = 20;
constexpr int32_t kFrameWidth = 4;
constexpr int32_t kCollapseFromRight = 21;
constexpr uint16_t kBodyColour = 0x7FFF;

// The cast holds because the window's constructor is the only place this callback is given to a
// button, and it links that button to the window.
void onCollapseButton(CGump* parent) { static_cast<ItemPropertyGump*>(parent)->collapse(); }

// Wraps modulo kModeCount, so Single Click (3) cycles back to At Icon (0).
void cycleItemPropsMode() { setItemPropsMode((itemPropsMode() + 1) % item_props::kModeCount, true); }

// Only a nonzero pixel counts as a hit, so clicks pass through the icon's transparent parts; an
// unallocated page or a point outside it never hits.
bool propsContainsOpaque(const GumpPage* face, int32_t x, int32_t y)
{
    return face && face->isAllocated() && x >= 0 && y >= 0 && x < face->width && y < face->height
        && face->pixel(x, y) != 0;
}

} // namespace

// Created on the first call and shared for the whole run; the first saved position (2000, 2000) is
// clamped onto the screen by the constructor.
ItemPropertyState& itemPropertyState()
{
    static ItemPropertyState state;
    return state;
}

void PropertyPresses::down(int32_t x, int32_t y)
{
    dragging = true;
    pressX = x;
    pressY = y;
    clicks.press();
}

// moved latches only while the counter is counting a press and the pointer has left the 4-pixel
// box; resetting the counter then keeps the release from counting as a click. Example: press at
// (10,10), drag to (13,10) returns false; drag to (15,10) sets moved and returns dx = 5.
bool PropertyPresses::drag(int32_t x, int32_t y, int32_t& dx, int32_t& dy)
{
    if (dragging && clicks.clickState != 0
        && (std::abs(x - pressX) > kPropsMoveThreshold || std::abs(y - pressY) > kPropsMoveThreshold)) {
        moved = true;
        clicks.reset();
    }
    dx = x - pressX;
    dy = y - pressY;
    return dragging && moved && (dx != 0 || dy != 0);
}

// A release that ends a move resets the counter and never cycles the mode; otherwise only
// clickState 2 reports a double click.
bool PropertyPresses::up()
{
    dragging = false;
    if (moved) {
        moved = false;
        clicks.reset();
        return false;
    }
    if (clicks.clickState != 2)
        return false;
    clicks.reset();
    return true;
}

// At Icon, Always Up and any unlisted value all get the minimised art.
int32_t itemPropsIconArt(int32_t mode)
{
    switch (mode) {
    case item_props::kFollowMouse:
        return 225;
    case item_props::kSingleClick:
        return 236;
    default:
        return ItemPropertyGump::kMinimisedArt;
    }
}

// Any hue not listed falls through to the default colour.
uint16_t itemPropsTitleColour(uint16_t hue)
{
    switch (hue) {
    case 89:
        return 0x03FF;
    case 63:
        return 0x03E0;
    case 946:
        return 0x5AD6;
    case 144:
        return 0x7DE0;
    case 34:
        return 0x5C00;
    default:
        return 0x7FE0;
    }
}

// Walks backwards from the list tail and stops at the first invalid gump, so the first window
// found is the one nearest the tail.
ItemPropertyGump* findItemPropertyGump()
{
    for (CGump* gump = gumpListTail(); gump && isValidGump(gump); gump = gump->previous()) {
        if (gump->is(GumpKind::ItemProperties))
            return static_cast<ItemPropertyGump*>(gump);
    }
    return nullptr;
}

ItemPropertyGump::ItemPropertyGump(int32_t x, int32_t y)
    : CGump(x, y, nullptr, 2, kWidth, kHeight)
{
    setTypeName("new item Prop gump");
    addKind(GumpKind::ItemProperties);
    const GumpArtSize minimised = gumpArtSize(kMinimisedArt);
    setMinimisedSize(minimised.width, minimised.height);
    page(0)->allocate(kWidth, kHeight);
    page(1)->allocate(minimised.width, minimised.height);
    startMinimised();
    // The icon is what stands on the screen, and what the clamp keeps there.
    setSize(minimised.width, minimised.height);
    ItemPropertyState& state = itemPropertyState();
    // Either coordinate being -1 selects the saved spot; the clamped result is written back so the
    // saved spot stays on screen.
    if (x == -1 || y == -1) {
        setLocation(state.savedX, state.savedY);
        clampToScreen();
        state.savedX = this->x();
        state.savedY = this->y();
    } else {
        clampToScreen();
    }
    setMinimisedPosition(this->x(), this->y());
    // The views and the collapse button are laid out for the expanded size;
    // each expansion places them again.
    auto makeView = [this](int32_t top, int32_t viewHeight) {
        auto* view = new HtmlView(this, 0, kViewFlags, false, true);
        view->setRect(kFrameWidth, top, kWidth - 2 * kFrameWidth, viewHeight);
        view->setText(u" ", kBodyColour);
        view->setVisible(false);
        return view;
    };
    // The title view is 24 pixels high at y = 4; the body starts at the 20-pixel band and is 120 -
    // 24 = 96 pixels high.
    m_title = GumpHandle(makeView(kFrameWidth, 24));
    m_body = GumpHandle(makeView(kTitleBand, kHeight - 24));
    auto* collapser = new Button(kWidth - kCollapseFromRight, 0, ButtonBehaviour::ClickOnRelease, 0,
        onCollapseButton, kCollapseArt, kCollapsePressedArt, false);
    gumpLink(collapser, this);
    m_collapse = GumpHandle(collapser);
    gumpLink(this, nullptr);
    // In Always Up the expanded content is built at once.
    if (itemPropsMode() == item_props::kAlwaysUp)
        rebuild(false);
    setVisible(itemPropertyListsOn());
    redrawFaces();
}

// The icon is closed while the handle can still reach it; after that the child views and the
// button are deleted.
ItemPropertyGump::~ItemPropertyGump()
{
    if (CGump* own = m_icon.get())
        closeGump(own);
    deleteChildren();
}

HtmlView* ItemPropertyGump::titleView() const { return static_cast<HtmlView*>(m_title.get()); }

HtmlView* ItemPropertyGump::bodyView() const { return static_cast<HtmlView*>(m_body.get()); }

ItemPropertiesIconGump* ItemPropertyGump::icon() const { return static_cast<ItemPropertiesIconGump*>(m_icon.get()); }

void ItemPropertyGump::setIcon(ItemPropertiesIconGump* icon) { m_icon = GumpHandle(icon); }

// The size is set to the minimised size even when the window was already minimised, so hit tests
// and clamping use the icon's size.
void ItemPropertyGump::showMinimisedFace()
{
    if (!isMinimised())
        minimize();
    setSize(minimisedWidth(), minimisedHeight());
    if (HtmlView* view = titleView())
        view->setVisible(false);
    if (HtmlView* view = bodyView())
        view->setVisible(false);
}

// Collapsing in Always Up switches the mode to Follow Mouse; other modes are left as they are. The
// window then returns to the saved, clamped spot.
void ItemPropertyGump::collapse()
{
    showMinimisedFace();
    if (itemPropsMode() == item_props::kAlwaysUp)
        setItemPropsMode(item_props::kFollowMouse, true);
    const ItemPropertyState& state = itemPropertyState();
    setLocation(state.savedX, state.savedY);
    clampToScreen();
    redrawFaces();
}

// Both pages are cleared to 0 before painting, so stale pixels of an earlier mode stay only where
// new art is transparent. For the framed 270×120 face, the interior is 262×96 at (4,20) and the
// bottom strip sits at y = 116.
void ItemPropertyGump::redrawFaces()
{
    const int32_t mode = itemPropsMode();
    GumpPage& minimised = *page(1);
    if (minimised.isAllocated()) {
        std::fill(minimised.pixels.begin(), minimised.pixels.end(), uint16_t(0));
        drawGumpArt(copySpanTransparent, itemPropsIconArt(mode), minimised.target(), 0, 0);
    }
    GumpPage& face = *page(0);
    face.allocate(width(), height());
    if (face.isAllocated()) {
        std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
        const int32_t w = width();
        const int32_t h = height();
        if (mode == item_props::kFollowMouse || mode == item_props::kSingleClick) {
            tileGumpArtRect(0, 0, w, kTitleBand, kFillArt, face, true);
            if (m_hasBody)
                tileGumpArtRect(0, kTitleBand, w, h - kTitleBand, kFillArt, face, true);
        } else {
            tileGumpArtRect(kFrameWidth, kTitleBand, w - 2 * kFrameWidth, h - 24, kFillArt, face, true);
            tileGumpArtRect(0, 0, w, kTitleBand, kEdgeArt, face, true);
            tileGumpArtRect(kFrameWidth, h - kFrameWidth, w - 2 * kFrameWidth, kFrameWidth, kEdgeArt, face, true);
            tileGumpArtRect(0, kTitleBand, kFrameWidth, h - kTitleBand, kSideArt, face, true);
            tileGumpArtRect(w - kFrameWidth, kTitleBand, kFrameWidth, h - kTitleBand, kSideArt, face, true);
        }
    }
    // The collapse button shows only in Always Up while property lists are on.
    if (CGump* collapser = m_collapse.get())
        collapser->setVisible(mode == item_props::kAlwaysUp && itemPropertyListsOn());
}

void ItemPropertyGump::draw(GumpCanvas& canvas) { drawOpenOrMinimisedPage(canvas); }

bool ItemPropertyGump::containsPoint(int32_t x, int32_t y)
{
    if (!isVisible())
        return false;
    if (isMinimised())
        return propsContainsOpaque(page(1), x, y);
    // An expanded face takes the pointer only in Always Up; in every other mode the list lets the
    // pointer through.
    if (itemPropsMode() != item_props::kAlwaysUp)
        return false;
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void ItemPropertyGump::onLeftDown(int32_t x, int32_t y)
{
    // bringToFront may destroy this gump, which empties the handle; members must not be touched
    // after that.
    GumpHandle self(this);
    bringToFront(true);
    if (!self)
        return;
    m_presses.down(x, y);
}

void ItemPropertyGump::onDrag(int32_t x, int32_t y)
{
    int32_t dx = 0, dy = 0;
    if (!m_presses.drag(x, y, dx, dy))
        return;
    moveBy(dx, dy, true, nullptr, true);
    // Only the window's drag updates the saved spot; dragging the icon leaves it unchanged.
    ItemPropertyState& state = itemPropertyState();
    state.savedX = this->x();
    state.savedY = this->y();
}

void ItemPropertyGump::onLeftUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    if (m_presses.up())
        cycleItemPropsMode();
}

void ItemPropertyGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    // A right click on the minimised face only releases the capture.
    if (!isMinimised())
        collapse();
}

ItemPropertiesIconGump::ItemPropertiesIconGump(int32_t x, int32_t y, ItemPropertyGump& owner)
    : CGump(x, y, nullptr, 1, 0, 0)
    , m_owner(&owner)
{
    setTypeName("ItemPropertiesIcon gump");
    addKind(GumpKind::ItemPropertiesIcon);
    // Follow Mouse gets its own art; every other mode gets the Single Click art.
    const int32_t art = itemPropsIconArt(itemPropsMode() == item_props::kFollowMouse ? item_props::kFollowMouse
                                                                                       : item_props::kSingleClick);
    const GumpArtSize size = gumpArtSize(art);
    // The width is rounded up to a multiple of 8: 21 becomes (21 + 7) / 8 * 8 = 24, and 24 stays
    // 24.
    setSize((size.width + 7) / 8 * 8, size.height);
    page(0)->allocate(width(), height());
    if (page(0)->isAllocated())
        drawGumpArt(copySpanTransparent, art, page(0)->target(), 0, 0);
    gumpLink(this, nullptr);
    setVisible(itemPropertyListsOn());
}

ItemPropertiesIconGump::~ItemPropertiesIconGump()
{
    // The owner's back-reference is cleared only if it still names this icon, so a newer icon
    // keeps its place.
    if (ItemPropertyGump* window = owner(); window && window->icon() == this)
        window->setIcon(nullptr);
}

ItemPropertyGump* ItemPropertiesIconGump::owner() const { return static_cast<ItemPropertyGump*>(m_owner.get()); }

void ItemPropertiesIconGump::draw(GumpCanvas& canvas)
{
    if (isVisible())
        drawPage(canvas);
}

bool ItemPropertiesIconGump::containsPoint(int32_t x, int32_t y)
{
    return isVisible() && propsContainsOpaque(page(0), x, y);
}

void ItemPropertiesIconGump::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    bringToFront(true);
    if (self)
        m_presses.down(x, y);
}

void ItemPropertiesIconGump::onDrag(int32_t x, int32_t y)
{
    int32_t dx = 0, dy = 0;
    if (m_presses.drag(x, y, dx, dy))
        moveBy(dx, dy, true, nullptr, true);
}

void ItemPropertiesIconGump::onLeftUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    if (m_presses.up())
        cycleItemPropsMode();
}

void ItemPropertiesIconGump::onRightUp(int32_t, int32_t) { service<GumpPointer>().clearPointerCaptureIf(this); }

// Close-all leaves the icon open.
bool ItemPropertiesIconGump::isClosableByCloseAll() { return false; }
