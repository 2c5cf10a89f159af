#pragma once
// Chords as an SDL keyboard reports them, in SDL's own values, made into the
// window's key strokes by the SDL backend's translation: the modifier keys go
// down one by one (each key event's modifiers growing), the key goes down
// with the text the display typed for it and comes up, and the modifier keys
// come up. For the tests that drive a window through its keyboard, AltGr and
// Ctrl+Alt chords included.

#include "platform/key_strokes.h"
#include "platform/window.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace test {

// SDL_Keymod bits, part of SDL's stable interface like its key codes.
namespace sdl_mod {
inline constexpr uint32_t kLeftShift = 0x0001;
inline constexpr uint32_t kRightShift = 0x0002;
inline constexpr uint32_t kLeftControl = 0x0040;
inline constexpr uint32_t kRightControl = 0x0080;
inline constexpr uint32_t kLeftAlt = 0x0100;
inline constexpr uint32_t kRightAlt = 0x0200;
inline constexpr uint32_t kNumLock = 0x1000;
inline constexpr uint32_t kMode = 0x4000;
} // namespace sdl_mod

// An SDL key code the client reads as this virtual key (from a key of
// support/sdl_keyboard.h, the keypad's digits with NumLock on); 0 for none.
int32_t sdlKeyFor(uint16_t virtualKey);

// The strokes of the key pressed with those SDL modifiers; `text` is the
// UTF-8 of the text input the display sent with the key-down (null: none).
std::vector<platform::KeyStroke> sdlChord(uint16_t virtualKey, uint32_t sdlModifiers, const char* text,
    platform::ModifiedSymbol symbol = platform::ModifiedSymbol::Unknown);

// The strokes of the key with that SDL key code and scancode pressed with
// those SDL modifiers (lock states among them).
std::vector<platform::KeyStroke> sdlPress(int32_t sdlKey, int32_t scancode, uint32_t sdlModifiers, const char* text,
    platform::ModifiedSymbol symbol = platform::ModifiedSymbol::Unknown);
// The strokes of the key of support/sdl_keyboard.h with that scancode,
// pressed with those SDL modifiers; with `typing` the display types the
// key's text with it (as it does for the keypad's digits with NumLock on).
std::vector<platform::KeyStroke> sdlKeyPress(int32_t scancode, uint32_t sdlModifiers, bool typing);

struct SdlPhysicalKey;
// The key of support/sdl_keyboard.h pressed alone and let go, with NumLock on
// or off, as SDL's keyboard reports it: the key's own modifier bit held while
// it is down, the display typing its text with it (the keypad's digits only
// with NumLock on).
std::vector<platform::KeyStroke> sdlLonePress(const SdlPhysicalKey& key, bool numLock);

inline void deliverStrokes(platform::Window& window, const std::vector<platform::KeyStroke>& strokes)
{
    for (const platform::KeyStroke& stroke : strokes)
        window.deliverKeyStroke(stroke);
}

// A physical key of support/sdl_keyboard.h going down or up.
struct PhysicalKeyEvent {
    int32_t scancode;
    bool down;
};

// A keyboard sending physical key events as SDL's keyboard does: each event
// carries the modifiers held once it went down or came up.
class PhysicalKeyboard {
public:
    void send(platform::Window& window, const std::vector<PhysicalKeyEvent>& events);

private:
    uint32_t m_held = 0;
};

// Key strokes handed to a window one a loop pass, the loop running between
// them, as a hand presses keys.
class StrokesOnePerPass {
public:
    void push_back(const platform::KeyStroke& stroke) { m_strokes.push_back(stroke); }
    template <typename Strokes> void replace(const Strokes& strokes) { m_strokes.assign(strokes.begin(), strokes.end()); }
    bool empty() const { return m_strokes.empty(); }
    // Hands the next stroke to the window; false when none was waiting.
    bool deliverNext(platform::Window& window)
    {
        if (m_strokes.empty())
            return false;
        window.deliverKeyStroke(m_strokes.front());
        m_strokes.pop_front();
        return true;
    }

private:
    std::deque<platform::KeyStroke> m_strokes;
};

} // namespace test
