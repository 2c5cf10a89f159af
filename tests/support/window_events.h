#pragma once
// The messages the SDL window puts into the main window's queue for its
// input events, made here for the headless window: the long runs that drive
// the whole client headless give it keys, text and focus changes as a
// desktop under X delivers them. The events are given in SDL's own terms
// (key codes, scan codes and modifier bits, text as UTF-8), and turned into
// messages by the SDL window's own path: each key event with the text that
// came after its key-down made into a stroke (keyStrokeForSdlKey) and
// handed to the window's stroke translation (deliverKeyStroke), which gives
// the key data, Alt's system keys, AltGr's typing and the control
// characters after Backspace, Tab, Enter and Escape; text without a
// key-down is typing by the same rule (textInputIsTyping). isKeyHeld
// answers for Shift, Ctrl and Alt from the modifier state as SDL's does. A
// focus loss releases every held key first, as SDL resets the keyboard
// then. Main thread only.

#include "platform/headless/headless_window.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace test {

// SDL's values, spelt out here because only platform/sdl may see SDL.
namespace sdl {

inline constexpr int32_t keyOfScancode(int32_t scancode) { return scancode | (1 << 30); }

inline constexpr uint16_t kModLeftShift = 0x0001;
inline constexpr uint16_t kModLeftControl = 0x0040;
inline constexpr uint16_t kModRightControl = 0x0080;
inline constexpr uint16_t kModLeftAlt = 0x0100;
inline constexpr uint16_t kModRightAlt = 0x0200;
inline constexpr uint16_t kModShift = 0x0003;
inline constexpr uint16_t kModControl = 0x00C0;
inline constexpr uint16_t kModAlt = 0x0300;

// A key as SDL reports it: its key code and its scan code.
struct Key {
    int32_t code;
    uint8_t scancode;
};

inline constexpr Key letter(char lower) { return { int32_t(lower), uint8_t(4 + (lower - 'a')) }; }
inline constexpr Key digit(int value) { return { int32_t('0' + value), uint8_t(value == 0 ? 39 : 29 + value) }; }
inline constexpr Key function(int number) { return { keyOfScancode(57 + number), uint8_t(57 + number) }; }
inline constexpr Key kReturn { '\r', 40 };
inline constexpr Key kEscape { 27, 41 };
inline constexpr Key kBackspace { '\b', 42 };
inline constexpr Key kTab { '\t', 43 };
inline constexpr Key kSpace { ' ', 44 };
inline constexpr Key kDelete { 127, 76 };
inline constexpr Key kInsert { keyOfScancode(73), 73 };
inline constexpr Key kHome { keyOfScancode(74), 74 };
inline constexpr Key kPageUp { keyOfScancode(75), 75 };
inline constexpr Key kEnd { keyOfScancode(77), 77 };
inline constexpr Key kPageDown { keyOfScancode(78), 78 };
inline constexpr Key kRight { keyOfScancode(79), 79 };
inline constexpr Key kLeft { keyOfScancode(80), 80 };
inline constexpr Key kDown { keyOfScancode(81), 81 };
inline constexpr Key kUp { keyOfScancode(82), 82 };
inline constexpr Key kLeftControl { keyOfScancode(224), 224 };
inline constexpr Key kLeftShift { keyOfScancode(225), 225 };
inline constexpr Key kLeftAlt { keyOfScancode(226), 226 };
// AltGr, as SDL reports it under X.
inline constexpr Key kRightAlt { keyOfScancode(230), 230 };

} // namespace sdl

class SdlInputMirror {
public:
    explicit SdlInputMirror(platform::HeadlessWindow& window)
        : m_window(window)
    {
    }

    // The key-down of a key that types a character waits for the text that
    // may follow it, as the SDL window takes a key-down with the text input
    // queued after it; any other event, or flush(), gives it without text.
    // Any other key-down goes at once.
    void keyDown(sdl::Key key);
    void keyUp(sdl::Key key);
    // Text the keyboard layout or an input method typed (UTF-8).
    void textInput(const std::string& utf8);
    // Gives a key-down still waiting for its text: nothing more was queued
    // with it.
    void flush();
    void focusLost();
    void focusGained();
    // Lets go of every key still down, as a hand lifts them.
    void releaseKeys();

    uint16_t modifiers() const { return m_modifiers; }
    bool focused() const { return m_focused; }
    bool anyKeyHeld() const { return !m_pressed.empty(); }

private:
    void showHeldKeys();

    struct PendingDown {
        sdl::Key key;
        uint16_t modifiers;
        bool repeat;
    };

    platform::HeadlessWindow& m_window;
    std::optional<PendingDown> m_pendingDown;
    uint16_t m_modifiers { 0 };
    bool m_focused { true };
    // The keys down, by SDL key code (for the focus loss) and by the
    // client's code (for isKeyHeld).
    std::set<std::pair<int32_t, uint8_t>> m_pressed;
    std::set<uint16_t> m_heldCodes;
    std::set<uint16_t> m_shownHeld;
};

} // namespace test
