#pragma once
// What the modifiers held with a key press on an X11 display, Shift and Caps
// Lock aside, made of the key's symbol. The display reports a left Alt chord
// with the key's own letter as its text, just as it reports AltGr's letter
// (the right Alt is AltGr on many layouts, and a plain Alt on others): only
// the keyboard map tells "ó" from "o". Main thread only.

#include "platform/key_strokes.h"

union SDL_Event;

namespace platform {

// Changed when Control, Alt, AltGr (the third level) or the mode switch gave
// the key of an X11 key press another symbol than it has without them, Same
// when they left it, Unknown for any other event (and on other displays).
ModifiedSymbol x11ModifiedSymbol(const SDL_Event& event);

} // namespace platform
