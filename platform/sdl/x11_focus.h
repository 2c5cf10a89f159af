#pragma once
// The keyboard focus of the desktop window on an X11 display. A window
// manager gives a window the keyboard when it activates it; without one (a
// bare X session) nothing does: a window mapped again after an unmap (a
// minimise and a restore) is left without it, and a request to be activated
// reaches no one. There the window takes the input focus itself. Main thread
// only; on another kind of display nothing here does anything.

#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace platform {

// Notes the server time of a pointer press or key press the event reports,
// the time a later focus change is made at.
void noteX11UserTime(const SDL_Event& event);
// What makes the window take the input focus: the player's press in it (the
// focus is taken at the press's time), or its map.
enum class FocusTaking : uint8_t {
    AtPress,
    AtMap,
};
// Gives the window the input focus when it is viewable and does not have it.
void x11TakeInputFocus(SDL_Window* window, FocusTaking when);
// Whether a window manager runs on the window's screen (it owns the screen's
// manager selection); true on another kind of display.
bool x11WindowManagerRuns(SDL_Window* window);

} // namespace platform
