#include "platform/window.h"

#include "platform/sdl/sdl_display_window.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/sdl/x11_focus.h"
#include "platform/sdl/x11_key_symbols.h"
#include "platform/sdl/x11_window_watch.h"
#include "platform/close_signals.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {

namespace {

class SdlWindow final : public Window {
public:
    explicit SdlWindow(SDL_Window* window)
        : m_window(window)
        , m_wakeEvent(SDL_RegisterEvents(1))
    {
        // Posted messages also wake a caller that waits on descriptors.
        if (pipe2(m_postPipe, O_NONBLOCK | O_CLOEXEC) != 0)
            m_postPipe[0] = m_postPipe[1] = -1;
    }
    ~SdlWindow() override
    {
        for (int end : m_postPipe) {
            if (end >= 0)
                ::close(end);
        }
        SDL_StopTextInput();
        if (m_busyCursor)
            SDL_FreeCursor(m_busyCursor);
        if (m_arrowCursor)
            SDL_FreeCursor(m_arrowCursor);
    }

    bool create(const WindowCreateParams& params) override
    {
        if (m_exists)
            return false;
        m_exists = true;
        SDL_SetWindowTitle(m_window, params.title.c_str());
        SDL_SetWindowResizable(m_window, params.resizable ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(m_window, params.clientWidth, params.clientHeight);
        SDL_ShowWindow(m_window);
        SDL_StartTextInput();
        queue({ MessageKind::Create, 0, 0, 0, 0 });
        queue({ MessageKind::Size, 0, 0, params.clientWidth, params.clientHeight });
        queue({ MessageKind::Activate, 1, 0, 0, 0 });
        return true;
    }

    void destroy() override
    {
        if (!m_exists)
            return;
        m_exists = false;
        // The display owns the SDL window; hiding it is this side's destroy.
        // A window destroyed from outside has nothing left to hide, and SDL
        // would wait for ever for the notice that it was hidden.
        if (!x11WindowLost())
            SDL_HideWindow(m_window);
        queue({ MessageKind::Destroy, 0, 0, 0, 0 });
    }

    bool exists() const override { return m_exists; }

    bool peekMessage(WindowMessage& message) override
    {
        drainPostPipe();
        // A termination request from outside is the window's close request.
        if (takeCloseSignal())
            queue({ MessageKind::Close, 0, 0, 0, 0 });
        if (empty()) {
            // Events already taken in go first; the display is asked for more
            // (a pump reads its connection several times) only when none are
            // left, and once until the caller has taken every message (a
            // false answer), so a burst of pointer motion costs one pump, not
            // one per event, and what comes meanwhile waits for the caller's
            // next round.
            SDL_Event event;
            while (empty()) {
                if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                    translate(event);
                } else if (!m_displayAsked) {
                    m_displayAsked = true;
                    if (displayMayHaveEvents()) {
                        SDL_PumpEvents();
                        m_lastPumpMs = SDL_GetTicks();
                    }
                } else {
                    break;
                }
            }
        }
        noteLostWindow();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) {
            m_displayAsked = false;
            return false;
        }
        message = m_queue.front();
        m_queue.pop_front();
        return true;
    }

    void waitForMessage(uint32_t timeoutMs) override
    {
        if (!empty())
            return;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int(timeoutMs)))
            translate(event);
    }

    void postMessage(const WindowMessage& message) override
    {
        queue(message);
        // Wakes a main thread waiting for events, or on the descriptors.
        SDL_Event wake {};
        wake.type = m_wakeEvent;
        SDL_PushEvent(&wake);
        if (m_postPipe[1] >= 0) {
            const char byte = 1;
            // A full pipe wakes the reader as well as another byte would. The
            // flag after the byte: a reader that sees the flag finds the byte.
            [[maybe_unused]] ssize_t written = ::write(m_postPipe[1], &byte, 1);
            m_posted.store(true);
        }
    }

    void deliverKeyStroke(const KeyStroke& stroke) override { translateStroke(stroke); }

    void messageDescriptors(std::vector<int32_t>& descriptors) const override
    {
        descriptors.clear();
        // The display connection lasts as long as the program.
        if (m_displayDescriptor == kUnknownDescriptor)
            m_displayDescriptor = x11ConnectionDescriptor(m_window);
        // Without the display's descriptor input could not wake the caller,
        // and input already read would not.
        if (m_displayDescriptor < 0 || m_postPipe[0] < 0 || !empty() || x11EventsQueued(m_window)
            || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return;
        descriptors.push_back(m_displayDescriptor);
        descriptors.push_back(m_postPipe[0]);
    }

    void dropCharsOfKeyTaken() override
    {
        // A key-down is translated with the text that came with it; text the
        // display sent apart from it is taken in first, and still comes
        // right behind it when nothing came between.
        SDL_Event event;
        SDL_PumpEvents();
        while (SDL_PollEvent(&event))
            translate(event);
        std::lock_guard<std::mutex> lock(m_mutex);
        dropLeadingCharMessages(m_queue);
    }

    void clientSize(int32_t& width, int32_t& height) const override
    {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        width = w;
        height = h;
    }

    FrameExtents frameExtents() const override
    {
        // Known once a window manager has framed the window (it says so
        // when it maps it); zero without one and in full screen.
        FrameExtents frame;
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0)
            frame = { left, top, right, bottom };
        return frame;
    }

    void placeWindow(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        // SDL places the client area; the frame stands round it.
        const FrameExtents frame = frameExtents();
        SDL_SetWindowPosition(m_window, x + frame.left, y + frame.top);
        setClientSize(width, height);
    }

    void setClientSize(int32_t width, int32_t height) override
    {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (w == width && h == height)
            return;
        // SDL reports the new size itself, as a size event of the window:
        // one Size message for one change.
        SDL_SetWindowSize(m_window, width, height);
    }

    void windowPosition(int32_t& x, int32_t& y) const override
    {
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(m_window, &left, &top);
        const FrameExtents frame = frameExtents();
        x = left - frame.left;
        y = top - frame.top;
    }

    bool isMaximised() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0; }
    void maximise() override { SDL_MaximizeWindow(m_window); }

    void screenSize(int32_t& width, int32_t& height) const override
    {
        SDL_DisplayMode mode {};
        if (SDL_GetDesktopDisplayMode(displayIndex(), &mode) != 0) {
            width = 640;
            height = 480;
            return;
        }
        width = mode.w;
        height = mode.h;
    }

    bool displayArea(int32_t x, int32_t y, ScreenRect& area) const override
    {
        const int displays = SDL_GetNumVideoDisplays();
        for (int index = 0; index < displays; ++index) {
            SDL_Rect bounds {};
            if (SDL_GetDisplayBounds(index, &bounds) != 0)
                continue;
            if (!ScreenRect { bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h }.contains(x, y))
                continue;
            // The desktop's work area where it names one, else the display.
            SDL_Rect usable {};
            if (SDL_GetDisplayUsableBounds(index, &usable) == 0 && usable.w > 0 && usable.h > 0)
                bounds = usable;
            area = { bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h };
            return true;
        }
        return Window::displayArea(x, y, area);
    }

    int32_t desktopBitsPerPixel() const override
    {
        SDL_DisplayMode mode {};
        if (SDL_GetDesktopDisplayMode(displayIndex(), &mode) != 0)
            return 32;
        // Counted in whole bytes, as desktops name their depth: 8 bits of
        // each colour in 32-bit pixels are a 32-bit desktop, 5-5-5 in 16-bit
        // pixels a 16-bit one.
        return int32_t(SDL_BYTESPERPIXEL(mode.format)) * 8;
    }

    void setTitle(const std::u16string& title) override { SDL_SetWindowTitle(m_window, utf16ToUtf8(title).c_str()); }

    bool setFullScreen(bool fullScreen) override
    {
        return SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }

    void setCapture(bool captured) override { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }
    void showSystemCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    void setBusyCursor(bool busy) override
    {
        if (!m_busyCursor)
            m_busyCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (!m_arrowCursor)
            m_arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        SDL_Cursor* cursor = busy ? m_busyCursor : m_arrowCursor;
        if (cursor)
            SDL_SetCursor(cursor);
    }

    bool cursorPosition(int32_t& x, int32_t& y) const override
    {
        // Asked of the desktop, not taken from the last motion event: a window
        // that moved under a resting pointer gets no motion event.
        int globalX = 0;
        int globalY = 0;
        int left = 0;
        int top = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(m_window, &left, &top);
        x = globalX - left;
        y = globalY - top;
        return true;
    }

    bool hasKeyboardFocus() const override { return m_exists && SDL_GetKeyboardFocus() == m_window; }
    void takeKeyboardFocus() override
    {
        // A window manager activates a window it is asked to raise; without
        // one nothing would give the window the keyboard.
        SDL_RaiseWindow(m_window);
        x11TakeInputFocus(m_window, FocusTaking::AtPress);
    }

    bool isKeyHeld(uint16_t virtualKey) const override
    {
        SDL_Keymod mods = SDL_GetModState();
        if (virtualKey == vk::kShift)
            return mods & KMOD_SHIFT;
        if (virtualKey == vk::kControl)
            return mods & KMOD_CTRL;
        if (virtualKey == vk::kAlt)
            return mods & KMOD_ALT;
        return m_keys.isHeld(virtualKey);
    }

    bool clipboardText(std::u16string& text) override
    {
        if (!SDL_HasClipboardText())
            return false;
        char* utf8 = SDL_GetClipboardText();
        if (!utf8)
            return false;
        text.clear();
        appendUtf8AsUtf16(utf8, text);
        SDL_free(utf8);
        return !text.empty();
    }

    bool setClipboardText(const std::u16string& text) override
    {
        return SDL_SetClipboardText(utf16ToUtf8(text).c_str()) == 0;
    }

private:
    int displayIndex() const
    {
        int index = SDL_GetWindowDisplayIndex(m_window);
        return index < 0 ? 0 : index;
    }

    // Whether a pump of the display could bring events. A pump reads the
    // connection again and again and looks through every window's state,
    // which an idle pass need not pay for; it still runs now and then for
    // the display library's own timed work.
    bool displayMayHaveEvents()
    {
        return SDL_GetTicks() - m_lastPumpMs >= kPumpAtLeastEveryMs || x11EventsWaiting(m_window);
    }

    bool empty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.empty();
    }

    void drainPostPipe()
    {
        if (!m_posted.exchange(false))
            return;
        char bytes[64];
        while (m_postPipe[0] >= 0 && ::read(m_postPipe[0], bytes, sizeof bytes) > 0) { }
    }

    void queue(const WindowMessage& message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(message);
    }

    // A window destroyed from outside gets the Destroy message a window
    // destroyed by the program gets, once, so that the orderly shutdown runs.
    void noteLostWindow()
    {
        if (!m_exists || !x11WindowLost())
            return;
        m_exists = false;
        queue({ MessageKind::Destroy, 0, 0, 0, 0 });
    }

    void translate(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_SYSWMEVENT:
            noteX11WindowEvent(event);
            noteX11UserTime(event);
            // A key press's own event comes right before its key-down.
            m_pressSymbol = x11ModifiedSymbol(event);
            break;
        case SDL_QUIT:
            // Only from elsewhere than the window's close (see the display's
            // hints), which comes as its window event.
            queue({ MessageKind::Close, 0, 0, 0, 0 });
            break;
        case SDL_WINDOWEVENT:
            translateWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(event.key);
            break;
        case SDL_TEXTINPUT: {
            // Text with no key-down before it (an input method's).
            if (!textInputIsTyping(SDL_GetModState()))
                break;
            KeyStroke stroke;
            appendUtf8AsUtf16(event.text.text, stroke.text);
            translateStroke(stroke);
            break;
        }
        case SDL_MOUSEMOTION:
            queue({ MessageKind::MouseMove, 0, 0, event.motion.x, event.motion.y });
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            MessageKind kind;
            if (event.button.button == SDL_BUTTON_LEFT)
                kind = down ? MessageKind::LeftButtonDown : MessageKind::LeftButtonUp;
            else if (event.button.button == SDL_BUTTON_RIGHT)
                kind = down ? MessageKind::RightButtonDown : MessageKind::RightButtonUp;
            else
                break;
            queue({ kind, 0, 0, event.button.x, event.button.y });
            break;
        }
        default:
            break;
        }
    }

    void translateWindowEvent(const SDL_WindowEvent& window)
    {
        switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            queue({ MessageKind::Close, 0, 0, 0, 0 });
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            queue({ MessageKind::Size, 0, 0, window.data1, window.data2 });
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            queue({ MessageKind::Activate, 1, 0, 0, 0 });
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_keys.releaseAll();
            queue({ MessageKind::Activate, 0, 0, 0, 0 });
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            queue({ MessageKind::Paint, 0, 0, 0, 0 });
            break;
        case SDL_WINDOWEVENT_SHOWN:
            // Mapped again (restored after a minimise, or by another program):
            // where no window manager gives the window the keyboard back, it
            // takes it itself.
            if (!x11WindowManagerRuns(m_window))
                x11TakeInputFocus(m_window, FocusTaking::AtMap);
            queue({ MessageKind::Show, 1u, 0, 0, 0 });
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            queue({ MessageKind::Show, 0u, 0, 0, 0 });
            break;
        default:
            break;
        }
    }

    void translateKey(const SDL_KeyboardEvent& key)
    {
        const bool down = key.type == SDL_KEYDOWN;
        // The text a key-down typed is the next event: the display's one key
        // press queues both at once. Taken with it, it decides whether the
        // key was typing or a chord (and a keypad key that is a navigation
        // key types nothing).
        SDL_Event next;
        const bool typed = down && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1
            && next.type == SDL_TEXTINPUT && SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
        KeyStroke stroke = keyStrokeForSdlKey(down, key.keysym.sym, key.keysym.scancode, key.keysym.mod,
            key.repeat != 0, typed ? next.text.text : nullptr, m_pressSymbol);
        m_pressSymbol = ModifiedSymbol::Unknown;
        translateStroke(stroke);
    }

    void translateStroke(const KeyStroke& stroke)
    {
        std::vector<WindowMessage> messages;
        m_keys.translate(stroke, messages);
        for (const WindowMessage& message : messages)
            queue(message);
    }

    SDL_Window* m_window;
    uint32_t m_wakeEvent;
    // Written by postMessage, read (emptied) by peekMessage.
    int m_postPipe[2] = { -1, -1 };
    std::atomic<bool> m_posted { false };
    static constexpr int32_t kUnknownDescriptor = -2;
    mutable int32_t m_displayDescriptor = kUnknownDescriptor;
    static constexpr uint32_t kPumpAtLeastEveryMs = 1000;
    // The display was asked for events since the caller last found no
    // message.
    bool m_displayAsked = false;
    uint32_t m_lastPumpMs = 0;
    mutable std::mutex m_mutex;
    std::deque<WindowMessage> m_queue;
    KeyStrokeTranslator m_keys;
    // The symbol the last X11 key press's modifiers gave its key, for the
    // key-down that follows it.
    ModifiedSymbol m_pressSymbol = ModifiedSymbol::Unknown;
    SDL_Cursor* m_busyCursor = nullptr;
    SDL_Cursor* m_arrowCursor = nullptr;
    bool m_exists = false;
};

} // namespace

std::unique_ptr<Window> createSdlWindow()
{
    SDL_Window* window = sdlDisplayWindow();
    if (!window)
        return nullptr;
    return std::make_unique<SdlWindow>(window);
}

} // namespace platform
