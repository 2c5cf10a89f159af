/*
 * Implements the container window: page 0 holds the container's gump art with its content items
 * painted over it, and mouse, drag and drop events on that page become item lookups and server
 * requests. The container and the hovered and pressed items are held only as serials and looked up
 * on each use, so any of them that has left the world reads as null. The head of the contents list
 * is the topmost item: redraw paints the list from its tail to its head, and itemAt tests from
 * head to tail. Open and close sounds come from a table keyed by art range, and one file-level
 * pointer tracks the player's bank box window.
 */
#include "windows/container_gump.h"

#include "data/settings_registry.h"
#include "data/targeting.h"
#include "gfx/art_blitter.h"
#include "gfx/art_image.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "windows/drag_gump.h"
#include "windows/item_pictures.h"
#include "windows/overhead_text.h"
#include "windows/window_packets.h"
#include "windows/world_view_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_services.h"

#include <algorithm>
#include <vector>

namespace {

// A window on kBookArtA is made this much taller, and its art is drawn this far down.
constexpr int32_t kBookExtraHeight = 20;
// A doubled item gets a second copy this many pixels right and down, and its rect grows by the
// same amount on each axis.
constexpr int32_t kDoubledShift = 5;
// Items whose tile-data quality equals this or kHiddenLayerB are neither drawn nor hit-tested.
constexpr int32_t kHiddenLayerA = 11;
constexpr int32_t kHiddenLayerB = 16;
constexpr int32_t kAnimationArt = 69;
constexpr int32_t kAnimationX = 45;
constexpr int32_t kAnimationY = 30;
// Used as both x and y when a held item is dropped onto a sub-container rather than at a point.
constexpr uint16_t kAnywhere = 0xFFFF;

// Set by the constructor for the player's bank box and cleared by that window's destructor;
// bankBoxGump also checks it with isValidGump before returning it.
ContainerGump* g_bankBoxGump = nullptr;
// The blink period of gump art 9, shared by every such window.
int32_t g_animationPeriod = 20;

// Art ids first through last, inclusive, share one open sound and one close sound.
struct SoundRow {
    int32_t first;
    int32_t last;
    int32_t open;
    int32_t close;
};

// The first row whose range holds the art wins. For example, art 261 falls in 260..263 and gives
// open 47 and close 46.
constexpr SoundRow kSounds[] = {
    { 60, 61, 72, 88 },
    { 62, 62, 47, 46 },
    { 72, 72, 47, 46 },
    { 77, 77, 47, 46 },
    { 81, 81, 47, 46 },
    { 260, 263, 47, 46 },
    { 268, 270, 47, 46 },
    { 63, 63, 79, 88 },
    { 65, 65, 79, 88 },
    { 258, 258, 79, 88 },
    { 264, 264, 79, 88 },
    { 66, 68, 45, 44 },
    { 73, 76, 45, 44 },
    { 78, 79, 45, 44 },
    { 265, 267, 45, 44 },
    { 10851, 10851, 391, 457 },
};

void playWindowSound(int32_t id)
{
    // A zero id from containerGumpSounds plays nothing.
    if (id > 0)
        worldService<WorldSounds>().playSound(id, 0, 0, false, 0, false);
}

bool isSkipped(const Item& item)
{
    const int32_t layer = tileData().item(item.graphic).quality;
    // Graphics 0 and 1 are also skipped.
    return layer == kHiddenLayerA || layer == kHiddenLayerB || item.graphic < 2;
}

// The contents, first of the list first: the first is drawn last, on top.
std::vector<Item*> contentsOf(const ContainerItem& container)
{
    // The list is copied into a vector so redraw can walk it backwards.
    std::vector<Item*> items;
    for (Item* item = container.contents().head(); item; item = ContentList::next(item))
        items.push_back(item);
    return items;
}

} // namespace

void containerGumpSounds(int32_t art, int32_t& open, int32_t& close)
{
    // Both outputs are reset first, so an art id outside every row gives 0 and 0.
    open = close = 0;
    for (const SoundRow& row : kSounds) {
        if (art >= row.first && art <= row.last) {
            open = row.open;
            close = row.close;
            return;
        }
    }
}

// The window has at least one page. Page 0 is sized to the art plus m_extraHeight, and it is
// painted before the bank-box check and the open sound.
ContainerGump::ContainerGump(int32_t x, int32_t y, ContainerItem& container, int32_t pageCount, int32_t width,
    int32_t height, int32_t art, bool wholeRectHit)
    : CGump(x, y, &container, std::max(pageCount, 1), width, height)
    , m_containerSerial(container.serial)
    , m_wholeRectHit(wholeRectHit)
{
    setTypeName("container gump");
    addKind(GumpKind::ContainerGump);
    setOwnerSerial(container.serial);
    setArtId(art);
    m_extraHeight = art == kBookArtA ? kBookExtraHeight : 0;
    setSize(width, height + m_extraHeight);
    page(0)->allocate(width, height + m_extraHeight);
    // Art 60 gets a second page holding art 80; clicking the hot spot at 103,161 to 123,180
    // minimises the window.
    if (art == kMinimisableArt) {
        setPageCount(2);
        int32_t minimisedWidth = 0, minimisedHeight = 0;
        getGumpArtSize(kMinimisedArt, minimisedWidth, minimisedHeight);
        setMinimisedSize(minimisedWidth, minimisedHeight);
        page(1)->allocate(minimisedWidth, minimisedHeight);
        drawGumpArt(copySpanTransparent, kMinimisedArt, page(1)->target(), 0, 0);
        auto* button = Button::hotSpot(103, 161, 123, 180, ButtonBehaviour::ClickOnRelease, 0,
            [](CGump* parent) { parent->minimize(); }, false);
        gumpLink(button, this);
    }
    redrawWhole();
    const Mobile* wearer = container.container() && container.container()->isMobile()
        ? static_cast<const Mobile*>(container.container())
        : nullptr;
    // A bank box is recognised as a container in layer 29 of the player mobile.
    if (wearer && wearer->isPlayer() && container.layer == kBankLayer) {
        g_bankBoxGump = this;
        m_bankBox = true;
    }
    int32_t open = 0, close = 0;
    containerGumpSounds(art, open, close);
    playWindowSound(open);
}

bool ContainerGump::isPlayersOwn()
{
    const PlayerMobile* self = player();
    const ContainerItem* shown = container();
    // True only when the container looked up by serial is the very item in the player's backpack
    // layer.
    return self && shown && self->layerItem(Mobile::kBackpackLayer) == shown;
}

ContainerGump::~ContainerGump()
{
    // This is set first, so every redraw started by the deletes and emptying below returns at
    // once.
    m_closing = true;
    deleteChildren();
    deleteTextsAttachedTo(this);
    ContainerItem* shown = container();
    // The contents are dropped unless the container is being destroyed, every window is closing at
    // once, or it is a corpse.
    if (shown && !m_containerGoing && !gumpManager().bulkClosing && !shown->isCorpse())
        emptyContainer(*shown);
    if (g_bankBoxGump == this) {
        g_bankBoxGump = nullptr;
        // A closed bank box window also destroys the bank box item itself.
        if (shown && !m_containerGoing && !gumpManager().bulkClosing)
            shown->destroy();
    }
    int32_t open = 0, close = 0;
    containerGumpSounds(artId(), open, close);
    // When every window closes at once, the close sound is not played.
    if (!gumpManager().bulkClosing)
        playWindowSound(close);
}

ContainerItem* ContainerGump::container() const
{
    Item* item = findItemBySerial(m_containerSerial);
    // Returns null both when the serial has left the world and when it names an item that is not a
    // container.
    return item && item->isContainer() ? static_cast<ContainerItem*>(item) : nullptr;
}

Item* ContainerGump::hoveredItem() const { return m_hoveredSerial ? findItemBySerial(m_hoveredSerial) : nullptr; }

Item* ContainerGump::pressedItem() const { return m_pressedSerial ? findItemBySerial(m_pressedSerial) : nullptr; }

// A book-style window sizes the item by the gump art at graphic minus kBookGraphicShift; other
// windows use the icon, plus 5 on each axis when doubled. A 44x30 doubled icon gives 49x35. With
// no image, the rect is empty at the item's position.
ScreenRect ContainerGump::itemRect(const Item& item) const
{
    int32_t width = 0;
    int32_t height = 0;
    if (isBookStyle()) {
        getGumpArtSize(item.graphic - kBookGraphicShift, width, height);
    } else if (const ArtImage* image = item.iconImage()) {
        width = image->width() + (item.isDrawnDoubled() ? kDoubledShift : 0);
        height = image->height() + (item.isDrawnDoubled() ? kDoubledShift : 0);
    }
    return { item.x, item.y, item.x + width, item.y + height };
}

void ContainerGump::redraw(const ScreenRect& rect)
{
    if (gumpManager().bulkClosing || m_closing)
        return;
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    // The requested rect is clipped to the page.
    ScreenRect area = rect.intersected({ 0, 0, face->width, face->height });
    // For art kBookArtA, any partial request repaints the whole page.
    if (m_extraHeight)
        area = { 0, 0, face->width, face->height };
    if (area.isEmpty())
        return;
    markLookChanged();
    // The area is cleared to 0 before the art is drawn, so stale item pixels do not remain.
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::fill_n(face->pixels.begin() + ptrdiff_t(y) * face->width + area.left, area.right - area.left, uint16_t(0));
    BlitTarget target = face->target();
    target.bounds = area;
    drawGumpArt(copySpanTransparent, artId(), target, 0, m_extraHeight);
    const ContainerItem* shown = container();
    if (!shown)
        return;
    // The items go onto a cleared layer of their own when the screen is
    // 5-6-5, which is converted before it is laid over the art. The books of
    // a book-style container are gump art, drawn in that form already.
    const bool form565 = isGumpArt565() && !isBookStyle();
    std::vector<uint16_t> layer;
    BlitTarget itemTarget = target;
    if (form565) {
        layer.assign(face->pixels.size(), 0);
        itemTarget = BlitTarget::surface(layer.data(), face->width, face->height, face->width);
        itemTarget.bounds = area;
    }
    const Item* hovered = hoveredItem();
    std::vector<Item*> items = contentsOf(*shown);
    // The tail goes first, so the list head is painted last and sits on top, matching the order
    // used by itemAt.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Item& item = **it;
        if (isSkipped(item) || !itemRect(item).overlaps(area))
            continue;
        // The hovered item gets its own span, so its highlight follows m_hoveredSerial.
        PixelSpanFn span = windowItemSpan(item.hue, item.tileFlags(), item.graphic, &item == hovered);
        if (isBookStyle()) {
            drawGumpArt(span, item.graphic - kBookGraphicShift, itemTarget, item.x, item.y);
            continue;
        }
        const ArtImage* image = item.iconImage();
        blitArtClipped(span, image, itemTarget, &area, item.x, item.y);
        if (item.isDrawnDoubled())
            blitArtClipped(span, image, itemTarget, &area, item.x + kDoubledShift, item.y + kDoubledShift);
    }
    if (form565) {
        convertPixelsTo565(layer.data(), layer.size());
        for (int32_t y = area.top; y < area.bottom; ++y) {
            const ptrdiff_t row = ptrdiff_t(y) * face->width + area.left;
            // Zero pixels of the converted layer are skipped, so the art shows through the items'
            // transparent parts.
            copyPixelsSkippingZero(face->pixels.data() + row, layer.data() + row, area.right - area.left);
        }
    }
}

// Each edge is pushed one pixel inside the art's item area. With area 44..142, width 30 and x 130:
// 130+30 ≥ 142, so x becomes 142−30−1 = 111. The clamped position is written back to the item.
void ContainerGump::redrawItem(Item& item)
{
    const ScreenRect area = containerItemArea(artId());
    ScreenRect rect = itemRect(item);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    int32_t x = rect.left;
    int32_t y = rect.top;
    if (x <= area.left)
        x = area.left + 1;
    if (x + width >= area.right)
        x = area.right - width - 1;
    if (y <= area.top)
        y = area.top + 1;
    if (y + height >= area.bottom)
        y = area.bottom - height - 1;
    item.x = int16_t(x);
    item.y = int16_t(y);
    item.invalidate();
    // While contents arrive in bulk, only the position is fixed and nothing is painted.
    if (!isContainerBulkAdd())
        redraw({ x, y, x + width, y + height });
}

void ContainerGump::redrawWhole()
{
    if (const GumpPage* face = page(0))
        redraw({ 0, 0, face->width, face->height });
}

// Walks from head to tail, so the first hit is the topmost item. A hit needs a nonzero pixel of
// the item's picture, not just its rect.
Item* ContainerGump::itemAt(int32_t x, int32_t y)
{
    GumpPage* face = page(0);
    const ContainerItem* shown = container();
    if (!shown || !face || x < 0 || y < 0 || x >= face->width || y >= face->height)
        return nullptr;
    for (Item* item : contentsOf(*shown)) {
        if (isSkipped(*item))
            continue;
        if (isBookStyle()) {
            if (getGumpArtPixel(item->graphic - kBookGraphicShift, x - item->x, y - item->y) != 0)
                return item;
            continue;
        }
        const ArtImage* image = item->iconImage();
        if (getArtPixel(image, x - item->x, y - item->y) != 0)
            return item;
        // A doubled item is also hit through its shifted second copy.
        if (item->isDrawnDoubled() && getArtPixel(image, x - item->x - kDoubledShift, y - item->y - kDoubledShift) != 0)
            return item;
    }
    return nullptr;
}

uint32_t ContainerGump::itemSerialAt(int32_t x, int32_t y)
{
    // A minimised window reports no item.
    Item* item = isMinimised() ? nullptr : itemAt(x, y);
    return item ? item->serial : 0;
}

void ContainerGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // The minimised page is shown only for the duration of drawPage. Page 0 is made current again,
    // so other code keeps working on the full face.
    setCurrentPage(isMinimised() && pageCount() > 1 ? 1 : 0);
    drawPage(canvas);
    setCurrentPage(0);
    drawChildren(canvas);
}

bool ContainerGump::containsPoint(int32_t x, int32_t y)
{
    GumpPage* shown = page(isMinimised() && pageCount() > 1 ? 1 : 0);
    if (!shown || !shown->isAllocated() || x < 0 || y < 0 || x >= shown->width || y >= shown->height)
        return false;
    // Unless the whole rect counts as a hit, only nonzero pixels of the shown page do.
    return m_wholeRectHit || shown->pixel(x, y) != 0;
}

void ContainerGump::setHovered(Item* item)
{
    Item* old = hoveredItem();
    if (old == item)
        return;
    // The serial is stored before the redraws, so each repaint already sees the new hover state.
    m_hoveredSerial = item ? item->serial : 0;
    if (old)
        redraw(itemRect(*old));
    if (item)
        redraw(itemRect(*item));
}

void ContainerGump::onMouseOver(int32_t x, int32_t y)
{
    GumpPointer& pointer = service<GumpPointer>();
    // The target cursor is shown only over an open window.
    if (targetingState().targetingActive && !isMinimised())
        pointer.setCursorKind(kTargetCursorKind);
    else
        pointer.setCursorForGumpType(0);
    if (isMinimised())
        return;
    Item* item = itemAt(x, y);
    Item* old = hoveredItem();
    setHovered(item);
    // The property popup is shown or hidden only when the hovered item changes.
    if (item == old)
        return;
    if (item)
        service<ItemProperties>().showItemProperties(item->serial, false, true);
    else
        service<ItemProperties>().hideItemProperties();
}

void ContainerGump::onMouseLeave()
{
    setHovered(nullptr);
    service<ItemProperties>().hideItemProperties();
    // A first press that is still pending settles when the pointer leaves: as a hold (pick up) if
    // the button is down, otherwise as a single click.
    if (m_clicks.clickState == 1) {
        m_clicks.clickState = 0;
        settle(m_clicks.leftDown ? ClickEvent::Hold : ClickEvent::Single);
    }
}

// In a trade, the trade window is raised and moved in place of this one.
CGump* ContainerGump::windowToMove()
{
    CGump* trade = m_tradeWindow.get();
    return trade ? trade : this;
}

void ContainerGump::onLeftDown(int32_t x, int32_t y)
{
    // The handle notices if bringing a window to front destroyed this one.
    GumpHandle self(this);
    windowToMove()->bringToFront(false);
    if (!self)
        return;
    m_clicks.press();
    setDragAnchor(x, y);
    Item* item = isMinimised() ? nullptr : itemAt(x, y);
    // Single click, double click, hold and drag all act on the item recorded here.
    m_pressedSerial = item ? item->serial : 0;
    setHovered(item);
}

void ContainerGump::pickUpPressed()
{
    Item* item = pressedItem();
    if (!item)
        return;
    // Items on the partner's side of a trade cannot be taken, and the press is forgotten.
    if (m_tradeWindow.get() && m_partnerSide) {
        m_pressedSerial = 0;
        return;
    }
    const PlayerMobile* self = player();
    if (dragState().dragging || (self && self->isDead()))
        return;
    // The click state is reset before pickUpItem, so a later release is not also read as a click.
    m_clicks.leftDown = false;
    m_clicks.dragStarted = false;
    m_clicks.clickState = 0;
    pickUpItem(*item, 0);
}

void ContainerGump::onDrag(int32_t x, int32_t y)
{
    if (!m_clicks.leftDown)
        return;
    // With no pressed item, dragging moves the window by the pointer's offset from the press
    // point.
    if (!pressedItem()) {
        windowToMove()->moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
        return;
    }
    // Pick-up starts only while a first press is still pending and the pointer has passed the drag
    // threshold.
    if (m_clicks.clickState > 0 && WindowClicks::movedBeyondThreshold(x, y, dragAnchorX(), dragAnchorY())) {
        m_clicks.dragStarted = true;
        m_clicks.clickState = 0;
        pickUpPressed();
    }
}

void ContainerGump::singleClick()
{
    Item* item = pressedItem();
    if (!item)
        return;
    // A pending target takes the click, and neither a name nor a menu is requested.
    if (isTargetPending()) {
        completeTarget(item);
        return;
    }
    // With the setting on, only a shift-click opens the context menu; with it off, only a plain
    // click does. Either way the name is requested.
    if (WindowClicks::shiftAtLastRelease() == (settings().getBoolSetting(u"ShiftForContext") != 0))
        requestContextMenu(item->serial);
    requestObjectName(item);
}

void ContainerGump::settle(ClickEvent event)
{
    if (event == ClickEvent::Hold)
        pickUpPressed();
    else if (event == ClickEvent::Single)
        singleClick();
}

// expire reports a hold or single click once the press has waited long enough, and settle acts on
// it.
void ContainerGump::onHoverTick() { settle(m_clicks.expire()); }

void ContainerGump::onLeftUp(int32_t, int32_t)
{
    GumpHandle self(this);
    WindowClicks::noteRelease(service<GumpPointer>().isShiftHeld());
    const ClickEvent event = m_clicks.release();
    if (event == ClickEvent::Double) {
        const PlayerMobile* me = player();
        // While targeting, a double click does nothing. Otherwise it restores a minimised window,
        // or uses the pressed item unless the player is dead.
        if (!targetingState().targetingActive) {
            if (isMinimised())
                restore();
            else if (Item* item = pressedItem(); item && !(me && me->isDead()))
                useObject(*item);
        }
    } else if (event == ClickEvent::Single) {
        singleClick();
    }
    // Pointer capture is released only if handling the click did not destroy this window.
    if (self)
        service<GumpPointer>().clearPointerCaptureIf(this);
}

void ContainerGump::onRightUp(int32_t x, int32_t y)
{
    // In a trade, the right click is sent to the trade window, with the point converted through
    // screen coordinates.
    if (CGump* trade = m_tradeWindow.get()) {
        int32_t tx = x;
        int32_t ty = y;
        localToScreen(tx, ty);
        trade->screenToLocal(tx, ty);
        trade->onRightUp(tx, ty);
        return;
    }
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void ContainerGump::objectHelpAt(int32_t x, int32_t y)
{
    if (Item* item = itemAt(x, y))
        sendObjectHelpRequest(item->serial);
}

bool ContainerGump::dropAt(int32_t x, int32_t y)
{
    GumpHandle self(this);
    windowToMove()->bringToFront(false);
    if (!self)
        return false;
    const DragState& held = dragState();
    if (m_tradeWindow.get() && m_partnerSide)
        return false;
    ContainerItem* shown = container();
    if (!shown)
        return false;
    // Placed and fitted by the picture the player drags: a pile of coins by
    // its amount art, a stack by its doubled picture.
    const HeldPicture picture = heldPicture(held);
    // Drops are fitted using the held picture's size, not the dropped item's own rect.
    const int32_t pictureWidth = picture.width;
    const int32_t pictureHeight = picture.height;
    if (Item* target = itemAt(x, y)) {
        if (target->isContainer()) {
            const ScreenRect inner = containerItemArea(containerGumpForGraphic(target->graphic));
            // A sub-container whose art item area is smaller than the picture on either axis
            // refuses the drop.
            if (inner.right - inner.left < pictureWidth || inner.bottom - inner.top < pictureHeight)
                return false;
            sendDropRequest(held.serial, kAnywhere, kAnywhere, 0, target->serial);
            return true;
        }
        if (isEqualStack(*target, held)) {
            // Dropping onto an equal stack sends the stack's own position and serial.
            sendDropRequest(held.serial, uint16_t(target->x), uint16_t(target->y), uint8_t(target->z), target->serial);
            return true;
        }
    }
    const ScreenRect area = containerItemArea(artId());
    // The picture is centred on the pointer, then clamped into the item area. With area 44..142,
    // width 30 and x 135: dropX = 120, and 150 > 142, so it becomes 112. The left clamp is applied
    // last, so it wins for a picture wider than the area.
    int32_t dropX = x - pictureWidth / 2;
    if (dropX + pictureWidth > area.right)
        dropX = area.right - pictureWidth;
    dropX = std::max<int32_t>(dropX, area.left);
    int32_t dropY = y - pictureHeight / 2;
    if (dropY + pictureHeight > area.bottom)
        dropY = area.bottom - pictureHeight;
    dropY = std::max<int32_t>(dropY, area.top);
    sendDropRequest(held.serial, uint16_t(dropX), uint16_t(dropY), 0, shown->serial);
    return true;
}

void ContainerGump::animate()
{
    if (artId() != kAnimatedArt)
        return;
    // One period is shared by every window on art 9.
    if (++m_animCounter < g_animationPeriod)
        return;
    // After each flip, the shared period is re-rolled to 5 plus randomBelow(20).
    g_animationPeriod = 5 + randomBelow(20);
    m_animCounter = 0;
    m_animFrame ^= 1;
    GumpPage* face = page(0);
    if (face && face->isAllocated()) {
        // The frame toggles between art 69 and 70, drawn straight onto page 0 at 45,30 without a
        // full redraw.
        drawGumpArt(copySpanTransparent, kAnimationArt + m_animFrame, face->target(), kAnimationX, kAnimationY);
        markLookChanged();
    }
}

ContainerGump* findContainerGump(const ContainerItem& container)
{
    // The const_cast is needed only by the lookup call's signature; a window found for the object
    // is returned only if its kind is ContainerGump.
    CGump* found = gumpFindForObject(const_cast<ContainerItem*>(&container), false, false, gumpListHead(), false);
    return found && found->is(GumpKind::ContainerGump) ? static_cast<ContainerGump*>(found) : nullptr;
}

CGump* openContainerGump(uint32_t serial, int32_t art)
{
    Item* item = findItemBySerial(serial);
    // Unknown serials and non-container items open nothing.
    if (!item || !item->isContainer())
        return nullptr;
    return gumpOpenByKind(item, art, nullptr, true, false);
}

// isValidGump guards against the pointer outliving its window.
ContainerGump* bankBoxGump() { return isValidGump(g_bankBoxGump) ? g_bankBoxGump : nullptr; }

void closeBankBoxGump() { closeGump(bankBoxGump()); }
