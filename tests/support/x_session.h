#pragma once
// An X display of a test's own: a virtual X server (Xvfb, a 1600 x 1200
// screen unless another size is asked for) on a display number it picks itself, optionally with a window manager (openbox) running on it,
// and the X test tool (xdotool), which presses keys and buttons through the
// server's test extension as a keyboard and a mouse do: a key goes to the
// window that has the input focus, a press to the window under the pointer.
// What it started it ends, by process id, when it goes. Besides: where a
// window and its frame stand, the work area, the pixels the screen shows
// of a window, a close as a window manager or a task bar asks for it,
// text offered on the clipboard by a program of its own, and the window
// this process shows. Sessions kept for a table's cases (XSessions) are
// brought back to their start for each case. Main thread only,
// but for the calls that say they open a connection of their own, which a
// forked child may make too.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The window system's connection (its Display), declared as its headers do.
struct _XDisplay;

namespace test {

enum class WindowManager : uint8_t {
    None,
    Openbox,
    // Openbox keeping room at the screen's top and left edges, as a desktop
    // keeps it for its panels: the work area is less than the screen.
    OpenboxWithPanels,
};

// The manager's name as a word, for test names and gtest's output.
const char* windowManagerName(WindowManager manager);
inline void PrintTo(WindowManager manager, std::ostream* out) { *out << windowManagerName(manager); }

// The size of a session's screen, in pixels.
struct ScreenSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator<(const ScreenSize& other) const
    {
        return width != other.width ? width < other.width : height < other.height;
    }
};

inline constexpr ScreenSize kTestScreen { 1600, 1200 };

// The room OpenboxWithPanels keeps at the top and at the left.
inline constexpr int32_t kPanelTop = 32;
inline constexpr int32_t kPanelLeft = 24;

// A rectangle of the screen, in screen pixels.
struct XArea {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    int32_t right() const { return left + width; }
    int32_t bottom() const { return top + height; }
    bool contains(const XArea& other) const
    {
        return other.left >= left && other.top >= top && other.right() <= right() && other.bottom() <= bottom();
    }
};

// A top-level window as the X server has it.
struct XWindowPlace {
    // The window's own area (a program's client area).
    XArea client;
    // The window with the frame a window manager put round it: its title
    // bar's band is from frame.top to client.top. The client area when
    // nothing framed it.
    XArea frame;
    bool viewable = false;
};

// What the screen shows of a window: 8-bit red, green and blue in bits
// 16-23, 8-15 and 0-7 of each pixel, row by row.
struct XPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A plain window of the test's own on a display, on a connection of its
// own (so a forked child may make one): mapped at the place given while it
// lives, titled as given. It takes the keyboard when given it.
class XOwnWindow {
public:
    XOwnWindow(const std::string& display, const std::string& title, int32_t x, int32_t y, int32_t width,
        int32_t height);
    ~XOwnWindow();
    XOwnWindow(const XOwnWindow&) = delete;
    XOwnWindow& operator=(const XOwnWindow&) = delete;

    // Its id as xdotool names it; empty when it could not be made.
    const std::string& id() const { return m_id; }
    void map();
    void unmap();

private:
    void* m_connection = nullptr;
    unsigned long m_window = 0;
    std::string m_id;
};

enum class WindowMapping : uint8_t {
    // The window mapped or not (minimised, or before it was shown).
    Any,
    // Only a window the screen shows (mapped, as are the windows it is in).
    Viewable,
};

class XSession {
public:
    explicit XSession(WindowManager manager, ScreenSize screen = kTestScreen);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty once the display (and its window manager) are up; else why not.
    const std::string& failure() const { return m_failure; }
    // The display's name (":N").
    const std::string& display() const { return m_display; }

    // Runs xdotool with the arguments against the display; false when it
    // did not end with success. `output`: what it printed, without the last
    // line end.
    bool xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // Who has the input focus: a window's id in decimal (as xdotool gives
    // window ids), "none" or "pointer root".
    std::string inputFocus() const;
    // Gives the input focus to the root window, where no program reads
    // keys: as when the window that had it went away.
    void focusRoot() const;
    // Presses (or lets go of) the one key that gives the X key symbol
    // (Shift_L, Shift_R, a...) through the server's test extension, as a
    // keyboard does. xdotool's key commands press a modifier key's first
    // twin with it (its right Shift comes with the left one), so the keys
    // of a pair go this way. False when the server has no such key or the
    // test extension's library is missing.
    bool fakeKey(const std::string& symbol, bool press) const;

    // The calls below each open a connection of their own. `window` is a
    // window id as xdotool gives it (decimal).

    // The window this process shows (as processWindow finds it), as
    // xdotool names it; empty when there is none.
    std::string ownWindow(WindowMapping mapping) const;
    // Where the window and its frame stand; false when the server knows no
    // such window.
    bool place(const std::string& window, XWindowPlace& place) const;
    // The part of the screen a window manager leaves to windows (its
    // _NET_WORKAREA), else the whole screen.
    XArea workArea() const;
    // The window's pixels as the screen shows them, those off the screen
    // 0; false when none could be read (the window is not viewable or
    // wholly off the screen).
    bool picture(const std::string& window, XPicture& picture) const;
    // A player's press of the close button on the window's title bar (the
    // rightmost button of the frame's title, as openbox lays it out): the
    // pointer moves there and clicks. False when the frame shows no button
    // on the screen.
    bool pressCloseButton(const std::string& window) const;
    // The close request a window manager sends a window (WM_DELETE_WINDOW),
    // sent straight to it: with no window manager, nothing else asks a
    // window to close.
    bool sendDeleteRequest(const std::string& window) const;
    // A task bar's close (_NET_CLOSE_WINDOW to the root window), which the
    // window manager turns into its close request.
    bool askWindowManagerToClose(const std::string& window) const;
    // Gives a key of the keyboard no symbol had (the keyboard's spare
    // codes) the X key symbol named (as "dead_acute"), for the rest of the
    // session, unless a key gives it already: keys typed later find it as a
    // key of the layout. False when the name or no spare key was found.
    bool addKeySymbol(const std::string& name) const;
    // The screen saver on (the screen blanked) or off again.
    void screenSaver(bool active) const;

    // Brings the display back to how it stood when the session began, as far
    // as what a test does to it lasts past the test's own windows (those
    // are the test's to close): every key and mouse button up, no lock key
    // on, the pointer in the screen's middle, the clipboard given up, and
    // with no window manager the keyboard following the pointer again. A
    // key symbol added stays (adding it again finds it). False when the
    // display no longer answers.
    bool restore();

    // Offers `text` on the clipboard (CLIPBOARD, as UTF-8) from a window of
    // the session's own, which answers every program that pastes until the
    // session goes or another text is offered; false when the clipboard
    // could not be taken.
    bool offerClipboard(const std::string& text);

private:
    bool startServer(ScreenSize screen);
    bool startManager(bool withPanels);
    void stopClipboard();

    // The process that started the server and the manager: a forked child
    // that ends leaves them alone.
    int32_t m_owner = -1;
    int32_t m_server = -1;
    int32_t m_manager = -1;
    // The window manager's configuration file, when the session wrote one.
    std::string m_managerConfig;
    std::string m_display;
    std::string m_failure;
    // The X library's connection of the session's own (a Display*).
    void* m_connection = nullptr;
    // The clipboard's owner: a thread with a connection of its own.
    struct Clipboard;
    std::unique_ptr<Clipboard> m_clipboard;
};

// The window this process shows on the connection's display, found as
// another program (a window manager, a pager, a screenshot) finds it: by
// the window system's property that names a window's process, however
// deep a window manager put it inside its frames; the first in the order
// the window tree lists them from the root down. 0 when there is none.
uint64_t processWindow(_XDisplay* display, WindowMapping mapping);

// The first window under `parent` (itself left out) for which `match`
// holds, in the order the window tree lists them from `parent` down; 0 when
// there is none.
uint64_t windowUnder(_XDisplay* display, uint64_t parent, const std::function<bool(uint64_t)>& match);

// Where a window and the frame round it stand, read on the caller's own
// connection; false when the window is gone.
bool windowPlace(_XDisplay* display, uint64_t window, XWindowPlace& place);

// One session for each window manager and screen size, kept for the cases
// of a table that share a display: each case gets its session restored (as
// a new one stands), or a new one when the kept one no longer answers. Ends
// them when it goes. Main thread only.
class XSessions {
public:
    XSession& fresh(WindowManager manager, ScreenSize screen = kTestScreen);
    void clear() { m_sessions.clear(); }

private:
    std::map<std::pair<WindowManager, ScreenSize>, std::unique_ptr<XSession>> m_sessions;
};

} // namespace test
