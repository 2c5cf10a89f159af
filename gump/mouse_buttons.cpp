/*
 * Turns raw left- and right-button presses and pointer moves into gump calls through
 * PointerTargets, keeping a pointer capture. The gump hit on a press receives its down, up and
 * drag calls until a release gives it back. Every button handler first moves the pointer and lets
 * the world close its context popup. The capture is re-checked after each call out, since a
 * handler may drop it or destroy its gump. updatePointer drives hover and leave notices, checked
 * by life marks, and a state machine that sends a help request once the pointer rests on an
 * object.
 */
#include "gump/mouse_buttons.h"

#include "platform/clock.h"

MouseButtons::MouseButtons(PointerTargets& targets)
    : m_targets(targets)
{
}

// Pairs the gump with its life mark at this moment; a null gump gets mark 0.
MouseButtons::HeldGump MouseButtons::hold(CGump* gump) { return { gump, gump ? m_targets.lifeMark(gump) : 0 }; }

CGump* MouseButtons::live(const HeldGump& held)
{
    // A gump counts as gone when its mark is 0 or has changed since hold(), so a gump closed by an
    // earlier notice is never called.
    return held.gump && held.mark != 0 && m_targets.lifeMark(held.gump) == held.mark ? held.gump : nullptr;
}

void MouseButtons::setPointerCapture(CGump* gump)
{
    // An invalid gump clears the capture. The counter moves on every call, even when the capture
    // stays the same, and giveBackAfterRelease reads it.
    m_capture = gump && m_targets.isValid(gump) ? gump : nullptr;
    ++m_captureChanges;
}

void MouseButtons::releasePointerCaptureIf(CGump* gump)
{
    // Only this gump's capture is dropped, so a late release after another gump took over changes
    // nothing.
    if (m_capture == gump) {
        m_capture = nullptr;
        ++m_captureChanges;
    }
}

void MouseButtons::giveBackAfterRelease(CGump* released, uint32_t changesBefore)
{
    // The other button still down: the capture waits for its release.
    if (m_leftButtonDown || m_rightButtonDown)
        return;
    // The handler let go, or took the capture again (for itself or for a
    // window it opened): what it did stands.
    if (m_captureChanges != changesBefore || m_capture != released)
        return;
    // A gump for which keepsCapture is true holds the capture past the release.
    if (!validCapture() || m_targets.keepsCapture(released))
        return;
    m_capture = nullptr;
}

CGump* MouseButtons::validCapture()
{
    if (m_capture && !m_targets.isValid(m_capture))
        m_capture = nullptr;
    return m_capture;
}

void MouseButtons::commonFirstSteps(int32_t x, int32_t y)
{
    m_targets.movePointer(x, y);
    // Runs before any hit test, so hits use the new pointer position; a context popup closes
    // unless the press is on it.
    service<PointerWorld>().closeContextPopupUnlessOn(x, y);
}

void MouseButtons::onLeftButtonDown(int32_t x, int32_t y)
{
    m_pressedObjectSerial = 0;
    m_leftButtonDown = true;
    commonFirstSteps(x, y);
    // A capture held for the other button keeps receiving this press; otherwise the topmost hit,
    // skipping barks, takes it.
    if (!m_capture)
        m_capture = m_targets.hitTest(x, y, GumpHitMode::SkipBarks);
    int32_t localX = x;
    int32_t localY = y;
    if (CGump* capture = validCapture()) {
        m_targets.toLocal(capture, localX, localY);
        m_targets.leftDown(capture, localX, localY);
    }
    m_pressX = x;
    m_pressY = y;
    // The handler may have let go of the capture or destroyed its gump.
    if (CGump* capture = validCapture())
        m_pressedObjectSerial = m_targets.containerItemAt(capture, localX, localY);
    else
        m_pressedObjectSerial = service<PointerWorld>().pickDynamicObjectAt(x, y);
}

void MouseButtons::onLeftButtonUp(int32_t x, int32_t y)
{
    m_leftButtonDown = false;
    // Shift is sampled at the release, before any handler runs.
    m_shiftAtLeftRelease = m_targets.isShiftHeld();
    commonFirstSteps(x, y);
    CGump* capture = validCapture();
    if (!capture)
        return;
    CGump* popup = service<PointerWorld>().helpPopup();
    if (popup && m_targets.parentOf(capture) == popup) {
        // A child of the help popup is handed client coordinates and lets go.
        m_capture = nullptr;
        m_targets.leftUp(capture, x, y);
        return;
    }
    int32_t localX = x;
    int32_t localY = y;
    m_targets.toLocal(capture, localX, localY);
    // The count taken before the handler lets giveBackAfterRelease tell whether the handler itself
    // moved the capture.
    const uint32_t changes = m_captureChanges;
    m_targets.leftUp(capture, localX, localY);
    giveBackAfterRelease(capture, changes);
}

CGump* MouseButtons::findRightClickGump(int32_t x, int32_t y)
{
    // A modal gump takes right clicks only inside itself; a click elsewhere goes to no gump.
    if (CGump* modal = m_targets.modalGump()) {
        if (m_targets.containsPoint(modal, x, y))
            return m_targets.childAt(modal, x, y);
        return nullptr;
    }
    // The first visible, non-bark top-level gump holding the point wins, so the list's order
    // decides overlaps.
    for (CGump* gump : m_targets.topLevelGumps()) {
        if (m_targets.isVisible(gump) && m_targets.containsPoint(gump, x, y) && !m_targets.isBark(gump))
            return m_targets.childAt(gump, x, y);
    }
    return nullptr;
}

void MouseButtons::onRightButtonDown(int32_t x, int32_t y)
{
    m_rightButtonDown = true;
    commonFirstSteps(x, y);
    if (!m_capture) {
        m_capture = findRightClickGump(x, y);
        if (!m_capture)
            return;
    }
    if (CGump* capture = validCapture()) {
        int32_t localX = x;
        int32_t localY = y;
        m_targets.toLocal(capture, localX, localY);
        m_targets.rightDown(capture, localX, localY);
    }
}

void MouseButtons::onRightButtonUp(int32_t x, int32_t y)
{
    m_rightButtonDown = false;
    commonFirstSteps(x, y);
    if (m_capture) {
        CGump* popup = service<PointerWorld>().helpPopup();
        // A child of the help popup loses the capture without a right-up call.
        if (popup && m_targets.isValid(m_capture) && m_targets.parentOf(m_capture) == popup) {
            m_capture = nullptr;
        } else if (CGump* capture = validCapture()) {
            int32_t localX = x;
            int32_t localY = y;
            m_targets.toLocal(capture, localX, localY);
            const uint32_t changes = m_captureChanges;
            m_targets.rightUp(capture, localX, localY);
            giveBackAfterRelease(capture, changes);
        }
    }
    // With a help popup open, a right release with the pointer inside it closes the popup.
    if (service<PointerWorld>().helpPopup()) {
        int32_t px = 0;
        int32_t py = 0;
        m_targets.pointerPosition(px, py);
        if (insideHelpPopup(px, py))
            service<PointerWorld>().closeHelpPopup();
    }
}

bool MouseButtons::insideHelpPopup(int32_t x, int32_t y)
{
    // E.g. left 100, width 50: x from 101 to 149 is inside.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    service<PointerWorld>().helpPopupRect(left, top, width, height);
    // The popup's border itself counts as outside.
    return left < x && x < left + width && top < y && y < top + height;
}

void MouseButtons::updatePointer()
{
    int32_t x = 0;
    int32_t y = 0;
    m_targets.pointerPosition(x, y);
    updateHoverHelp(x, y);

    if (CGump* capture = validCapture()) {
        int32_t localX = x;
        int32_t localY = y;
        m_targets.toLocal(capture, localX, localY);
        m_targets.drag(capture, localX, localY);
    }

    // Each notice below may close any gump, the one the pointer arrives at
    // too (leaving an item takes its property list down, and the property
    // icon with it): a gump is asked for again after every call out.
    const HeldGump current = hold(m_targets.hitTest(x, y, GumpHitMode::IncludeBarks));
    // The previous spot is tested without barks, so a bark can take the hover but never gets the
    // leave notice sent here.
    const HeldGump previous = hold(m_targets.hitTest(m_lastHoverX, m_lastHoverY, GumpHitMode::SkipBarks));
    // The leave notice is a mouseOver at -1, -1, sent only to a gump that still lives, differs
    // from the current one and wants it.
    if (CGump* left = live(previous); left && left != current.gump && m_targets.wantsLeaveNotice(left))
        m_targets.mouseOver(left, -1, -1);
    m_lastHoverX = x;
    m_lastHoverY = y;

    CGump* highlighted = service<PointerWorld>().highlightedWindow();
    if (highlighted && highlighted != live(current))
        service<PointerWorld>().clearHighlight();

    CGump* hovered = m_targets.hoveredGump();
    if (hovered && m_targets.isValid(hovered) && hovered != live(current))
        m_targets.mouseLeave(hovered);
    // Recorded as null when the current gump did not survive the calls above.
    m_targets.setHoveredGump(live(current));
    if (CGump* arrived = live(current)) {
        int32_t localX = x;
        int32_t localY = y;
        m_targets.toLocal(arrived, localX, localY);
        m_targets.mouseOver(arrived, localX, localY);
    }
    // Checked again after mouseOver, which may itself have closed the gump.
    if (CGump* arrived = live(current))
        m_targets.hoverTick(arrived);

    // A gump that is both hovered and captured gets two hover ticks.
    if (CGump* capture = validCapture())
        m_targets.hoverTick(capture);
}

void MouseButtons::updateHoverHelp(int32_t x, int32_t y)
{
    // Unsigned millisecond differences below stay correct across a wrap of the clock.
    uint32_t now = platform::clock().tickMs();
    WorldObject* item = service<PointerWorld>().pickHoverItem(x, y);
    if (!item)
        m_hoverItem = nullptr;

    switch (m_hoverState) {
    // While idle the wait restarts every tick; a new item, or the same object under another
    // serial, starts waiting.
    case 0:
        m_hoverStart = now;
        if (item && (item != m_hoverItem || service<PointerWorld>().serialOf(item) != m_hoverSerial)) {
            m_hoverItem = item;
            m_hoverSerial = service<PointerWorld>().serialOf(item);
            m_hoverState = 1;
        }
        break;
    case 1:
        // The request goes out only once the pointer has stayed at one point from the last tick
        // and preDelayMs have passed since the item was found; any move just records the new
        // point.
        if (x == m_hoverLastX && y == m_hoverLastY && now - m_hoverStart >= m_hoverSettings.preDelayMs) {
            m_hoverState = 2;
        } else {
            m_hoverLastX = x;
            m_hoverLastY = y;
        }
        break;
    case 2:
        // Sent only while the object is still valid under the same serial; either way the request
        // time is taken and the state moves on.
        if (m_hoverItem && m_hoverSettings.enabled) {
            if (service<PointerWorld>().isValidObject(m_hoverItem)
                && service<PointerWorld>().serialOf(m_hoverItem) == m_hoverSerial)
                m_targets.sendObjectHelpRequest(m_hoverSerial);
            else
                m_hoverItem = nullptr;
        }
        m_hoverRequestTime = now;
        m_hoverState = 3;
        break;
    case 3:
        if (service<PointerWorld>().helpPopup() || now - m_hoverRequestTime >= kHelpAnswerWaitMs)
            m_hoverState = 4;
        break;
    case 4:
        // A persistent popup holds this state until it closes; otherwise hover starts over on the
        // next tick.
        if (!m_hoverSettings.persistent || !service<PointerWorld>().helpPopup())
            m_hoverState = 0;
        break;
    default:
        m_hoverState = 0;
        break;
    }

    CGump* popup = service<PointerWorld>().helpPopup();
    if (!popup)
        return;
    bool inside = insideHelpPopup(x, y);
    bool captureIsChild = m_capture && m_targets.isValid(m_capture) && m_targets.parentOf(m_capture) == popup;
    // The popup closes once the pointer leaves it, unless popups are sticky or a child of the
    // popup holds the capture.
    if (!inside && !m_hoverSettings.sticky && !captureIsChild)
        service<PointerWorld>().closeHelpPopup();
}
