#pragma once
// An X display of a test's own: a virtual X server (Xvfb, a 1600 x 1200
// screen) on a display number it picks itself, optionally with a window manager (openbox) running on it,
// and the X test tool (xdotool), which presses keys and buttons through the
// server's test extension as a keyboard and a mouse do: a key goes to the
// window that has the input focus, a press to the window under the pointer.
// What it started it ends, by process id, when it goes. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

enum class WindowManager : uint8_t {
    None,
    Openbox,
};

class XSession {
public:
    explicit XSession(WindowManager manager);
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

private:
    bool startServer();
    bool startManager();

    int32_t m_server = -1;
    int32_t m_manager = -1;
    std::string m_display;
    std::string m_failure;
    // The X library's connection of the session's own (a Display*).
    void* m_connection = nullptr;
};

} // namespace test
