/*
 * A window with no screen that keeps its messages in memory. postMessage queues at once;
 * scheduleMessage holds a message until its tick, and each peek or wait moves due ones into the
 * queue. A peek also turns a pending close signal into a Close message. Mouse messages set the
 * cursor position as they enter the queue. The queue, the schedule and the cursor are guarded by
 * one mutex, while size, position, screen, clipboard and held keys are plain fields.
 * VARDUN_HEADLESS_DEPTH sets the desktop's colour depth and VARDUN_HEADLESS_CLOSE_MS schedules a
 * Close.
 */
#include "platform/headless/headless_window.h"

#include "platform/clock.h"
#include "platform/close_signals.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

std::unique_ptr<Window> createHeadlessWindow()
{
    auto window = std::make_unique<HeadlessWindow>();
    // A desktop in another colour mode, for a run that has to meet one.
    if (const char* depth = std::getenv("VARDUN_HEADLESS_DEPTH"); depth && *depth) {
        int32_t width = 0;
        int32_t height = 0;
        window->screenSize(width, height);
        // The screen size is kept and only the depth changes; a value strtol cannot read gives
        // depth 0.
        window->setScreen(width, height, int32_t(std::strtol(depth, nullptr, 10)));
    }
    return window;
}

bool HeadlessWindow::create(const WindowCreateParams& params)
{
    // A second create fails, but a window that was destroyed may be created again.
    if (m_exists)
        return false;
    m_exists = true;
    // The client area is clipped to the screen: a 1024x768 request on an 800x600 screen gives
    // 800x600 in the Size message.
    m_width = std::min(params.clientWidth, m_screenWidth);
    m_height = std::min(params.clientHeight, m_screenHeight);
    m_title.assign(params.title.begin(), params.title.end());
    // These three are queued in this order, ahead of anything posted later.
    postMessage({ MessageKind::Create, 0, 0, 0, 0 });
    postMessage({ MessageKind::Size, 0, 0, m_width, m_height });
    postMessage({ MessageKind::Activate, 1, 0, 0, 0 });
    if (const char* closeAfter = std::getenv("VARDUN_HEADLESS_CLOSE_MS")) {
        uint32_t delay = uint32_t(std::strtoul(closeAfter, nullptr, 10));
        // An unreadable delay gives 0, so the Close is released on the next peek; the sum may
        // wrap, which tickReached allows for.
        scheduleMessage(clock().tickMs() + delay, { MessageKind::Close, 0, 0, 0, 0 });
    }
    return true;
}

void HeadlessWindow::destroy()
{
    if (!m_exists)
        return;
    m_exists = false;
    postMessage({ MessageKind::Destroy, 0, 0, 0, 0 });
}

void HeadlessWindow::releaseDueMessages()
{
    uint32_t now = clock().tickMs();
    // A message due at exactly now counts as due.
    auto due = [now](const std::pair<uint32_t, WindowMessage>& entry) { return tickReached(now, entry.first); };
    // Due entries enter the queue in the order they were scheduled, not by due tick: entries due
    // at 50 then 30 both reached at 60 are queued 50, then 30.
    for (auto& entry : m_scheduled) {
        if (due(entry)) {
            followMouse(entry.second);
            m_queue.push_back(entry.second);
        }
    }
    m_scheduled.erase(std::remove_if(m_scheduled.begin(), m_scheduled.end(), due), m_scheduled.end());
}

bool HeadlessWindow::peekMessage(WindowMessage& message)
{
    {
        // The close request is queued behind the messages already waiting.
        std::lock_guard<std::mutex> lock(m_mutex);
        // A termination request from outside is the window's close request.
        if (takeCloseSignal())
            m_queue.push_back({ MessageKind::Close, 0, 0, 0, 0 });
        releaseDueMessages();
        if (m_queue.empty())
            return false;
        message = m_queue.front();
        m_queue.pop_front();
    }
    // Called outside the lock: the watch may post or drop messages, which take the same
    // non-recursive mutex.
    if (m_takenWatch)
        m_takenWatch(message);
    return true;
}

void HeadlessWindow::waitForMessage(uint32_t timeoutMs)
{
    uint32_t wait = timeoutMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        releaseDueMessages();
        if (!m_queue.empty())
            return;
        uint32_t now = clock().tickMs();
        for (const auto& entry : m_scheduled)
            wait = std::min(wait, uint32_t(entry.first - now));
    }
    // The sleep goes through the clock, so a FakeClock advances instead of blocking.
    if (wait > 0)
        clock().sleepMs(wait);
}

void HeadlessWindow::postMessage(const WindowMessage& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    followMouse(message);
    m_queue.push_back(message);
}

void HeadlessWindow::deliverKeyStroke(const KeyStroke& stroke)
{
    std::vector<WindowMessage> messages;
    m_keys.translate(stroke, messages);
    for (const WindowMessage& message : messages)
        postMessage(message);
}

void HeadlessWindow::followMouse(const WindowMessage& message)
{
    // A mouse message carries where the mouse is as it enters the queue, as
    // a real window's cursor position runs ahead of the messages.
    switch (message.kind) {
    case MessageKind::MouseMove:
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonUp:
    case MessageKind::RightButtonDown:
    case MessageKind::RightButtonUp:
        m_cursorX = message.x;
        m_cursorY = message.y;
        break;
    default:
        break;
    }
}

void HeadlessWindow::dropCharsOfKeyTaken()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Done under the mutex that every other queue access takes.
    dropLeadingCharMessages(m_queue);
}

void HeadlessWindow::scheduleMessage(uint32_t dueTick, const WindowMessage& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scheduled.emplace_back(dueTick, message);
}

void HeadlessWindow::clientSize(int32_t& width, int32_t& height) const
{
    width = m_width;
    height = m_height;
}

void HeadlessWindow::placeWindow(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_x = x;
    m_y = y;
    setClientSize(width, height);
}

void HeadlessWindow::setClientSize(int32_t width, int32_t height)
{
    // The fields take any size, but a Size message is posted only for a window that exists and has
    // a positive width and height.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    if (m_exists && width > 0 && height > 0)
        postMessage({ MessageKind::Size, 0, 0, width, height });
}

void HeadlessWindow::windowPosition(int32_t& x, int32_t& y) const
{
    x = m_x;
    y = m_y;
}

void HeadlessWindow::screenSize(int32_t& width, int32_t& height) const
{
    width = m_screenWidth;
    height = m_screenHeight;
}

bool HeadlessWindow::setFullScreen(bool fullScreen)
{
    // Only the flag is kept; the client size does not change.
    m_fullScreen = fullScreen;
    return true;
}

bool HeadlessWindow::cursorPosition(int32_t& x, int32_t& y) const
{
    // Locked because followMouse writes the cursor under the mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    x = m_cursorX;
    y = m_cursorY;
    return true;
}

void HeadlessWindow::setKeyHeld(uint16_t virtualKey, bool held)
{
    if (held)
        m_heldKeys.insert(virtualKey);
    else
        m_heldKeys.erase(virtualKey);
}

void HeadlessWindow::setScreen(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    m_screenWidth = width;
    m_screenHeight = height;
    m_bitsPerPixel = bitsPerPixel;
}

bool HeadlessWindow::clipboardText(std::u16string& text)
{
    // There is no clipboard text until setClipboardText; an empty text set there still counts as
    // present.
    if (!m_hasClipboard)
        return false;
    text = m_clipboard;
    return true;
}

bool HeadlessWindow::setClipboardText(const std::u16string& text)
{
    m_clipboard = text;
    m_hasClipboard = true;
    return true;
}

} // namespace platform
