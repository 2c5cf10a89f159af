#include "platform/sdl/x11_key_symbols.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace platform {

namespace {

const XEvent* x11EventOf(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return nullptr;
    return &event.syswm.msg->msg.x11.event;
}

} // namespace

ModifiedSymbol x11ModifiedSymbol(const SDL_Event& event)
{
    const XEvent* x = x11EventOf(event);
    if (!x || x->type != KeyPress)
        return ModifiedSymbol::Unknown;
    const XKeyEvent& key = x->xkey;
    // The real modifiers the layout binds these keys to (AltGr is the third
    // level's shift on most layouts, Mod5 as a rule, but the map decides).
    unsigned int chordMask = ControlMask;
    for (KeySym sym : { XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R, XK_ISO_Level3_Shift, XK_Mode_switch })
        chordMask |= XkbKeysymToModifiers(key.display, sym);
    if ((key.state & chordMask) == 0)
        return ModifiedSymbol::Same;
    KeySym held = NoSymbol;
    KeySym alone = NoSymbol;
    unsigned int consumed = 0;
    const auto code = KeyCode(key.keycode);
    if (!XkbLookupKeySym(key.display, code, key.state, &consumed, &held)
        || !XkbLookupKeySym(key.display, code, key.state & ~chordMask, &consumed, &alone))
        return ModifiedSymbol::Unknown;
    return held == alone ? ModifiedSymbol::Same : ModifiedSymbol::Changed;
}

} // namespace platform
