#pragma once
// What the SDL window backend translates: SDL key codes (the values of
// SDL_Keycode) to the client's virtual-key codes, SDL's key events to key
// strokes, and text between UTF-8 and UTF-16. Declared without SDL, in SDL's
// own numeric values (part of its stable interface), so that tests and
// drivers of the window reach them.

#include "platform/key_strokes.h"

#include <cstdint>
#include <string>

namespace platform {

// The code of the key with SDL key code `sdlKey` and scancode `sdlScancode`
// (0 when unknown: the key code then tells) pressed with the SDL_Keymod bits
// `sdlModifiers`, of which only NumLock and Shift matter, and only for the
// keypad: with NumLock off its keys are the navigation block (Home, Up, Page
// Up, Left, Clear, Right, End, Down, Page Down, Insert, Delete), with NumLock
// on its number keys, unless Shift is held too. 0 for a key the client has
// no code for.
uint16_t virtualKeyForSdlKey(int32_t sdlKey, int32_t sdlScancode, uint32_t sdlModifiers);
// The SDL key code SDL's keymap gives the key with scancode `sdlScancode`
// now: the display's layout, or SDL's own US one on a display without
// layouts; 0 for none (and before SDL's video has started).
int32_t sdlKeymapKey(int32_t sdlScancode);
// Appends the UTF-16 units of UTF-8 `text`; malformed and overlong
// sequences, surrogates and values past U+10FFFF are skipped.
void appendUtf8AsUtf16(const char* text, std::u16string& out);
// Unpaired surrogates are dropped.
std::string utf16ToUtf8(const std::u16string& text);
// The key_modifier bits of SDL_Keymod bits.
uint16_t keyModifiersForSdl(uint32_t sdlModifiers);
// The stroke of an SDL key event (SDL_KEYDOWN when `down`, else SDL_KEYUP,
// with its keysym's sym, scancode and mod and its repeat flag) and of the
// UTF-8 text of the SDL_TEXTINPUT that came with a key-down (null for none).
KeyStroke keyStrokeForSdlKey(bool down, int32_t sdlKey, int32_t sdlScancode, uint32_t sdlModifiers, bool repeat,
    const char* text, ModifiedSymbol symbol = ModifiedSymbol::Unknown);
// Puts a key event, or a text input, into SDL's event queue as the keyboard
// would (SDL's events must be running, as they are while an SDL window is
// open): the window takes them the way it takes the keyboard's. False when
// SDL refused the event.
bool pushSdlKeyEvent(bool down, int32_t sdlKey, int32_t sdlScancode, uint32_t sdlModifiers, bool repeat);
bool pushSdlTextInput(const char* text);

// Whether text typed with these modifiers (SDL_Keymod bits) is typing: a
// left Alt chord (Alt+R, Alt+O...) is a command, and its letter must not
// reach the speech line too. AltGr, which layouts use to type characters,
// is not the left Alt. For text that came with no key-down of its own (an
// input method's); a key-down's text is judged with its stroke.
bool textInputIsTyping(uint32_t sdlModifiers);

} // namespace platform
