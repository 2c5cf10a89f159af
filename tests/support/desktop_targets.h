#pragma once
// What a random player of the whole client aims at, read from the program's
// own records at the moment it acts: the windows on the desktop (the gump
// manager's list, top first), the rectangles of their controls, the items
// shown in container windows, the modal window, and the world objects shown
// in the game area (found by the world's own picking over a grid). Points
// are client-area pixels. Main thread only; a view holds handles, so a
// window closed since is seen as gone.

#include "gfx/screen_rect.h"
#include "gump/gump.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct TargetPoint {
    int32_t x { 0 };
    int32_t y { 0 };
};

struct WindowTargets {
    GumpHandle gump;
    const char* typeName { "" };
    ScreenRect rect {};
    // Every shown control of the window (children, their children..., and
    // a server gump's text entries), by its screen rectangle, with its type
    // name.
    std::vector<std::pair<ScreenRect, const char*>> controls;
    // The middle of every item a container window shows.
    std::vector<TargetPoint> items;
};

struct WorldTarget {
    bool mobile { false };
    // An item or a figure the server sent (not the map's own scenery).
    bool dynamic { false };
    // The player's own figure.
    bool player { false };
    TargetPoint point;
};

struct DesktopView {
    int32_t clientWidth { 640 };
    int32_t clientHeight { 480 };
    // The game area in client pixels.
    ScreenRect gameArea {};
    // The windows a player can click, top first: every shown top-level gump
    // but the world view, the texts over the world and the pointer's own.
    std::vector<WindowTargets> windows;
    // The modal window's place in `windows`, or -1.
    int32_t modal { -1 };
};

// Reads the desktop as it is now.
DesktopView readDesktop(int32_t clientWidth, int32_t clientHeight, const ScreenRect& gameArea);

// The window's type name and the kinds of the framework's table it answers
// to ("container gump [ContainerGump]"): many windows share a type name.
std::string windowLabel(CGump& gump);
// The name of a kind of the framework's table.
std::string gumpKindName(int32_t kind);

// Whether a top-level gump counts as a window the player meets (and, when
// new, as a window opened).
bool isPlayerWindow(CGump& gump);

// The objects the world shows in the game area, each with the point nearest
// the middle of the points where picking finds it (in the order the grid
// first meets them, so that the same world gives the same list), and points
// of the game area where it finds none; looked at every `step` pixels.
struct WorldView {
    std::vector<WorldTarget> objects;
    std::vector<TargetPoint> empty;
};
WorldView readWorld(const ScreenRect& gameArea, int32_t step);

} // namespace test
