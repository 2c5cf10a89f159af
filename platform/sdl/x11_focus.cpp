#include "platform/sdl/x11_focus.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace platform {

namespace {

// The server time of the last press the display reported; CurrentTime (0)
// before any.
unsigned long g_userTime = CurrentTime;

bool x11Window(SDL_Window* window, ::Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display && xwindow;
}

} // namespace

void noteX11UserTime(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == ButtonPress)
        g_userTime = x.xbutton.time;
    else if (x.type == KeyPress)
        g_userTime = x.xkey.time;
}

void x11TakeInputFocus(SDL_Window* window, FocusTaking when)
{
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Window(window, display, xwindow))
        return;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == xwindow)
        return;
    // Only a viewable window can take the focus (the server refuses it to
    // an unmapped one).
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, xwindow, &attributes) || attributes.map_state != IsViewable)
        return;
    // Stamped with the press that asked for it, so that a later change the
    // player made elsewhere is not undone by a late one of ours. A map comes
    // after the unmap that took the focus away, later than any press: the
    // server would refuse the focus at a press's time.
    XSetInputFocus(display, xwindow, RevertToParent, when == FocusTaking::AtPress ? g_userTime : CurrentTime);
    XFlush(display);
}

bool x11WindowManagerRuns(SDL_Window* window)
{
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Window(window, display, xwindow))
        return true;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, xwindow, &attributes))
        return true;
    // Every manager of the last decades owns its screen's selection while it
    // runs. One that does not merely sees the window take the focus on a map,
    // as it would have given it.
    const std::string selection = "WM_S" + std::to_string(XScreenNumberOfScreen(attributes.screen));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

} // namespace platform
