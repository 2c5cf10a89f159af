// When the item-property window opens, where it stands and what it shows.

#include "windows/item_property_gump.h"

#include "data/settings_registry.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/property_cache.h"
#include "platform/clock.h"
#include "text/html_document.h"
#include "world/body_animation.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>

namespace {

// The fixed layout width that title and body HTML are measured at.
constexpr int32_t kMeasureWidth = 640;
constexpr int32_t kContentPadding = 20;
constexpr int32_t kPointerGap = 10;
constexpr std::u16string_view kNoTitle = u"...";
constexpr std::u16string_view kNoData = u"No Data";
constexpr const char16_t* kModeNames[item_props::kModeCount]
    = { u"At Icon", u"Always Up", u"Follow Mouse", u"Single Click" };

uint32_t propsNow() { return platform::clock().tickMs(); }

// These are the two modes that place the window near the pointer instead of at its saved position.
bool pointerBound(int32_t mode) { return mode == item_props::kFollowMouse || mode == item_props::kSingleClick; }

void setClickExpiry(uint32_t serial)
{
    // The display time grows with the list. A negative entry count is treated as 0, giving
    // kClickShowMs alone.
    itemPropertyState().singleClickExpiry = platform::dueTick(propsNow() + item_props::kClickShowMs
        + item_props::kClickShowPerLineMs * uint32_t(std::max(propertyListEntryCount(serial), 0)));
}

void measureHtml(const std::u16string& text, int32_t& width, int32_t& height)
{
    width = height = 0;
    // Empty text measures 0 x 0 without building a document.
    if (text.empty())
        return;
    HtmlDocument document(text, 0, 0x7FFF);
    document.measure(kMeasureWidth, width, height, 0, 0, false);
}

std::u16string toText(const WString& text) { return std::u16string(text.c_str()); }

} // namespace

// An out-of-range stored mode is clamped to the nearest valid one.
int32_t itemPropsMode() { return std::clamp(gumpSettings().itemPropsMode, 0, item_props::kModeCount - 1); }

bool itemPropertyListsOn() { return service<GameSession>().hasObjectPropertyLists(); }

bool itemPropsIconOn() { return settings().getBoolSetting(u"ItemPropsIcon") != 0; }

void removeItemPropertyIcon(ItemPropertyGump& window)
{
    ItemPropertiesIconGump* icon = window.icon();
    if (!icon)
        return;
    // The window comes back to the icon's place held by its own face: the
    // icon may be larger than that face (and so keep less of it on the
    // screen), or stand where a smaller client area left it.
    window.moveTo(icon->x(), icon->y(), true, nullptr, true);
    ItemPropertyState& state = itemPropertyState();
    // The restored position becomes the saved one that later placements start from.
    state.savedX = window.x();
    state.savedY = window.y();
    window.setIcon(nullptr);
    closeGump(icon);
}

void ItemPropertyGump::placeExpanded(bool cacheUpdate)
{
    const int32_t mode = itemPropsMode();
    // A cache update leaves the window where it stands.
    if (cacheUpdate)
        return;
    if (!pointerBound(mode)) {
        const ItemPropertyState& state = itemPropertyState();
        setLocation(state.savedX, state.savedY);
        clampToScreen();
        return;
    }
    int32_t px = 0, py = 0;
    if (mode == item_props::kFollowMouse)
        service<GumpPointer>().pointerPosition(px, py);
    else
        service<GumpPointer>().pressPosition(px, py);
    // The window first goes left of and below the pointer, with a 10-pixel gap.
    setLocation(px - width() - kPointerGap, py + kPointerGap);
    clampToScreen();
    // If clamping pushed the window right, over the pointer, it flips to the right side. For
    // example, with px = 100 and width 150, x = -60; once clamped past -50, it moves to x = 110.
    if (x() > px - width()) {
        setLocation(px + kPointerGap, y());
        clampToScreen();
    }
    // If clamping pulled the window up over the pointer, it moves to just above the pointer
    // instead.
    if (y() < py + kPointerGap) {
        setLocation(x(), py - height());
        clampToScreen();
    }
}

void ItemPropertyGump::rebuild(bool cacheUpdate)
{
    const int32_t mode = itemPropsMode();
    const uint32_t serial = itemPropertyState().currentSerial;
    const bool keepAmount = itemPropertyState().keepAmount;
    WorldObject* object = findObjectBySerial(serial);

    // The name line: the centred one is shown, the plain one measured; an
    // object without one shows "...".
    WString title, plainTitle;
    // The centred variant is what gets shown, and the plain variant is only measured.
    buildPropertyNameHtml(serial, plainTitle, false, keepAmount);
    buildPropertyNameHtml(serial, title, true, keepAmount);
    const bool noTitle = plainTitle.isEmpty();
    m_titleText = noTitle ? std::u16string(kNoTitle) : toText(title);
    WString body, plainBody;
    if (object) {
        buildPropertyLinesHtml(serial, body, true, pointerBound(mode));
        buildPropertyLinesHtml(serial, plainBody, false, pointerBound(mode));
        m_bodyText = toText(body);
        m_hasBody = !m_bodyText.empty();
    } else {
        m_bodyText = kNoData;
        m_hasBody = false;
    }
    int32_t titleWidth = 0, titleHeight = 0, bodyWidth = 0, bodyHeight = 0;
    measureHtml(noTitle ? std::u16string(kNoTitle) : toText(plainTitle), titleWidth, titleHeight);
    measureHtml(object ? toText(plainBody) : std::u16string(kNoData), bodyWidth, bodyHeight);
    const int32_t contentWidth = std::max(titleWidth, bodyWidth) + kContentPadding;
    // In the pointer modes, a list with no body lines gets no body height, so only the title line
    // shows.
    const int32_t contentHeight = !m_hasBody && pointerBound(mode) ? 0 : bodyHeight;

    int32_t newWidth = contentWidth;
    // The pointer modes add only 22 rows for the title. Always Up also keeps at least kWidth x
    // kHeight, and Always Up and At Icon add an 8 x 24 frame.
    int32_t newHeight = contentHeight + 22;
    if (mode == item_props::kAlwaysUp) {
        newWidth = std::max(contentWidth, kWidth) + 8;
        newHeight = std::max(contentHeight, kHeight) + 24;
    } else if (mode == item_props::kAtIcon) {
        newWidth = contentWidth + 8;
        newHeight = contentHeight + 24;
    }
    setSize(newWidth, newHeight);

    // In the pointer modes, the icon is made from the minimised window before it is restored, so
    // it takes the window's current place.
    if (pointerBound(mode) && itemPropsIconOn() && !icon() && isMinimised()) {
        auto* made = new ItemPropertiesIconGump(x(), y(), *this);
        setIcon(made);
    }
    if (isMinimised())
        restore();
    placeExpanded(cacheUpdate);

    const bool listsOn = itemPropertyListsOn();
    if (HtmlView* view = titleView()) {
        view->setRect(4, 4, newWidth - 8, 24);
        view->setVisible(true);
    }
    if (HtmlView* view = bodyView()) {
        // The body view hides when it has nothing to show in a pointer mode, or when no room is
        // left below the title.
        const bool shown = (m_hasBody || !pointerBound(mode)) && newHeight - 24 > 0;
        if (shown)
            view->setRect(4, 20, newWidth - 8, newHeight - 24);
        view->setVisible(shown);
    }
    setVisible(listsOn);
    if (CGump* collapser = collapseButton())
        collapser->setLocation(newWidth - 21, 0);

    uint16_t titleColour = itemPropsTitleColour(0);
    // A mobile's title is coloured by its notoriety hue, and anything else uses the colour for hue
    // 0.
    if (object && object->isMobile())
        titleColour = itemPropsTitleColour(getNotorietyHue(static_cast<Mobile*>(object)));
    if (HtmlView* view = titleView()) {
        view->setText(m_titleText, titleColour);
        view->layout();
    }
    if (HtmlView* view = bodyView()) {
        view->setText(m_bodyText, 0x7FFF);
        view->layout();
    }
    redrawFaces();
}

void rebuildItemPropertyWindow(bool cacheUpdate)
{
    ItemPropertyGump* window = findItemPropertyGump();
    // In Single Click mode, the expiry is refreshed even when no window is open.
    if (itemPropsMode() == item_props::kSingleClick)
        setClickExpiry(itemPropertyState().currentSerial);
    // A cache update does not reopen a minimised window.
    if (!window || (window->isMinimised() && cacheUpdate))
        return;
    window->rebuild(cacheUpdate);
}

void showItemProperties(uint32_t serial, bool isClick, bool keepAmount)
{
    if (!itemPropertyListsOn())
        return;
    ItemPropertyState& state = itemPropertyState();
    state.keepAmount = keepAmount;
    const int32_t mode = itemPropsMode();
    if (isClick) {
        if (mode != item_props::kSingleClick)
            return;
    } else if (mode == item_props::kSingleClick) {
        return;
    } else if (mode != item_props::kAlwaysUp) {
        // A hover mode shows only on a second call after the delay. The first call for a serial
        // records it and returns, and tickItemProperties calls again once the delay is due.
        if (state.pendingTime != 0 && serial == state.pendingSerial) {
            if (platform::duePending(propsNow(), state.pendingTime))
                return;
        } else {
            state.pendingSerial = serial;
            state.pendingTime = platform::dueTick(propsNow() + item_props::kHoverDelayMs);
            return;
        }
    }
    GumpPointer& pointer = service<GumpPointer>();
    if (mode == item_props::kSingleClick) {
        // In Single Click mode, the object under the press wins over the one passed in.
        if (const uint32_t pressed = pointer.pressedObjectSerial())
            serial = pressed;
        if (propertyListIsDeferred(serial))
            propertyListQueueRequest(serial);
    }
    WorldObject* object = findObjectBySerial(serial);
    ItemPropertyGump* window = findItemPropertyGump();
    // With no object, or with a button held, only Always Up shows, and only by opening a window or
    // expanding a minimised one.
    if (!object || pointer.isButtonHeld()) {
        if (mode != item_props::kAlwaysUp)
            return;
        if (!window)
            window = new ItemPropertyGump(-1, -1);
        else if (!window->isMinimised())
            return;
    } else if (!window) {
        window = new ItemPropertyGump(-1, -1);
    }
    GumpHandle handle(window);
    // bringToFront can delete the window, so the handle is checked before using it.
    window->bringToFront(false);
    if (!handle)
        return;
    state.currentSerial = serial;
    window->rebuild(false);
    if (mode == item_props::kSingleClick)
        setClickExpiry(serial);
    // Clearing the pending time stops the tick from showing the list again.
    state.pendingTime = 0;
}

void hideItemProperties()
{
    ItemPropertyState& state = itemPropertyState();
    state.pendingTime = 0;
    const int32_t mode = itemPropsMode();
    // A list a single click put up stays for its time; a cleared expiry (the
    // time ran out, or no click showed it) keeps nothing up.
    if (mode == item_props::kSingleClick && platform::duePending(propsNow(), state.singleClickExpiry))
        return;
    ItemPropertyGump* window = findItemPropertyGump();
    if (!window)
        return;
    // Outside Always Up, an expanded window folds to its minimised face and forgets its serial. It
    // stays visible only when the icon setting and property lists are both on.
    if (mode != item_props::kAlwaysUp && !window->isMinimised()) {
        window->showMinimisedFace();
        state.currentSerial = 0;
        window->setVisible(itemPropsIconOn() && itemPropertyListsOn());
    }
    // The icon is removed on every hide, in every mode, so the window returns to the icon's place.
    removeItemPropertyIcon(*window);
    state.pendingSerial = 0;
}

void tickItemProperties()
{
    const int32_t mode = itemPropsMode();
    if (ItemPropertyGump* window = findItemPropertyGump()) {
        // In the pointer modes, a minimised window without the icon setting is hidden on each
        // tick.
        if (pointerBound(mode) && window->isMinimised() && !itemPropsIconOn())
            window->setVisible(false);
        else
            window->setVisible(itemPropertyListsOn());
    }
    ItemPropertyState& state = itemPropertyState();
    if (mode == item_props::kSingleClick) {
        if (platform::dueReached(propsNow(), state.singleClickExpiry)) {
            // The expiry is zeroed before hiding, because hideItemProperties returns early while
            // the expiry is still pending.
            state.singleClickExpiry = 0;
            hideItemProperties();
        }
    } else if (platform::dueReached(propsNow(), state.pendingTime)) {
        // The delayed show keeps the flag its asker gave: shop and bill rows
        // show the amount themselves and leave it out of the title.
        showItemProperties(state.pendingSerial, false, state.keepAmount);
    }
}

void setItemPropsMode(int32_t mode, bool write)
{
    // This guard blocks the re-entry caused by storing the setting below.
    static bool writing = false;
    if (writing)
        return;
    if (mode < 0 || mode >= item_props::kModeCount)
        mode = 0;
    gumpSettings().itemPropsMode = mode;
    // Single Click defers all pending list requests, and any other mode sends the deferred ones
    // again.
    if (mode == item_props::kSingleClick)
        propertyListDeferAllPending();
    else
        propertyListRequeueDeferred();
    if (write) {
        // Storing the name reports the mode back to this function.
        writing = true;
        settings().setStringSetting(u"ItemPropsMode", kModeNames[mode]);
        writing = false;
    }
    ItemPropertyState& state = itemPropertyState();
    if (ItemPropertyGump* window = findItemPropertyGump()) {
        // Showing or collapsing can delete the window, so the icon is removed only through a live
        // handle.
        GumpHandle handle(window);
        if (mode == item_props::kAlwaysUp) {
            // Always Up shows the current serial with keepAmount true.
            showItemProperties(state.currentSerial, false, true);
        } else if (!window->isMinimised()) {
            window->collapse();
        } else {
            window->redrawFaces();
        }
        if (auto* live = static_cast<ItemPropertyGump*>(handle.get()))
            removeItemPropertyIcon(*live);
    }
    // At Icon starts with no serial shown.
    if (mode == item_props::kAtIcon)
        state.currentSerial = 0;
}

void ensureItemPropertyWindow()
{
    if (!findItemPropertyGump())
        new ItemPropertyGump(-1, -1);
}

void restoreItemPropertyPosition(int32_t x, int32_t y)
{
    if (ItemPropertyGump* window = findItemPropertyGump()) {
        // Coordinates are cut to 16 bits. An open window moves now; otherwise the point is saved
        // for placeExpanded to use later.
        window->setLocation(int16_t(x), int16_t(y));
        return;
    }
    ItemPropertyState& state = itemPropertyState();
    state.savedX = int16_t(x);
    state.savedY = int16_t(y);
}

void hoverRowProperties(uint32_t& shownSerial, uint32_t serial)
{
    // Only a change of row serial shows or hides anything, and serial 0 hides the list. The
    // caller's shownSerial records the last serial sent.
    if (serial == shownSerial)
        return;
    shownSerial = serial;
    if (serial)
        service<ItemProperties>().showItemProperties(serial, false, false);
    else
        service<ItemProperties>().hideItemProperties();
}
