#pragma once
// The keys of a standard keyboard as SDL reports them on an X display with a
// US layout: the 105 keys of an ISO PC keyboard (the main block, the
// function row, the navigation block, the keypad, the left and right
// modifiers and system keys, and the key beside the left Shift), then the
// keys of larger keyboards that the client also has codes for. Each with its
// SDL scancode, its SDL key code and the text the display types for it alone
// (the keypad's with NumLock on: with NumLock off its number keys type
// nothing), and its scan code on a PC keyboard. SDL's values, spelt out here
// because only platform/sdl may see SDL; they are part of its stable
// interface.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace test {

struct SdlPhysicalKey {
    std::string name;
    int32_t scancode;
    int32_t sdlKey;
    // UTF-8; empty: the key types nothing.
    std::string text;
    // A keypad key whose meaning NumLock switches (its digits and point).
    bool keypadNumber = false;
    // The SDL_Keymod bit the key itself holds while it is down (0: none).
    uint32_t modifierBit = 0;
    // The key's scan code in the PC keyboard's first set (the last byte of
    // its make code, the keys with an E0 prefix sharing it with an older
    // key); 0 for a key that has none of its own (Pause's make code is a
    // sequence, Clear is no PC key). Print Screen is given the code it
    // sends as System Request.
    int32_t pcScanCode = 0;
};

std::span<const SdlPhysicalKey> sdlKeyboard();
void PrintTo(const SdlPhysicalKey& key, std::ostream* out);
// The key with that scancode, or null.
const SdlPhysicalKey* sdlKeyOfScancode(int32_t scancode);

// One press of a key, with NumLock on or off.
struct SdlPress {
    const SdlPhysicalKey* key;
    bool numLock;
};
// Every key of the keyboard pressed with NumLock on, then every key with it
// off.
std::vector<SdlPress> sdlPressesWithNumLockOnAndOff();

} // namespace test
