#pragma once
// Keys as a keyboard reports them, before the window decides what they mean,
// and the one translation of them into window messages that every window
// backend uses. A stroke names the key, the modifier keys held with it (left
// and right apart: on many layouts the right Alt is AltGr, which gives a key
// the characters it has besides its own) and the text the key-down typed.
// The translation decides whether a key-down held with Ctrl or Alt is a
// chord (a command or a macro key; any letter the keyboard reports with it is
// no text) or typing (its text goes on as characters, and it is no chord,
// whatever modifiers were held). Main thread only.

#include "platform/window.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {

namespace key_modifier {
inline constexpr uint16_t kLeftShift = 0x0001;
inline constexpr uint16_t kRightShift = 0x0002;
inline constexpr uint16_t kLeftControl = 0x0004;
inline constexpr uint16_t kRightControl = 0x0008;
inline constexpr uint16_t kLeftAlt = 0x0010;
inline constexpr uint16_t kRightAlt = 0x0020;
// AltGr where the keyboard reports it as a key of its own (a mode switch),
// not as the right Alt.
inline constexpr uint16_t kAltGr = 0x0040;
inline constexpr uint16_t kShift = kLeftShift | kRightShift;
inline constexpr uint16_t kControl = kLeftControl | kRightControl;
inline constexpr uint16_t kAlt = kLeftAlt | kRightAlt;
} // namespace key_modifier

// What the modifiers held with a key, Shift aside, made of the key's symbol:
// AltGr+O gives "ó" on a Polish layout (Changed), a left Alt leaves the O
// (Same), although some displays still report the O's letter as the text the
// chord typed.
enum class ModifiedSymbol : uint8_t {
    Unknown, // the keyboard cannot tell
    Same,
    Changed,
};

struct KeyStroke {
    bool down = true;
    bool repeat = false; // an auto-repeat of a held key
    uint16_t virtualKey = 0; // 0 for a key the client has no code for
    // The key's scan code in the PC keyboard's first set, as the key data
    // carries it (the stored key names are kept by it); 0 for a key without
    // one. The keys `extended` marks share theirs with an older key.
    uint8_t scanCode = 0;
    uint16_t modifiers = 0; // key_modifier bits, as held with this key
    // What the key-down typed (UTF-16); empty when nothing. Control
    // characters in it are no text: the keys that make them (Backspace, Tab,
    // Enter, Escape) give theirs by themselves.
    std::u16string text;
    // The character the key types alone (either case counts as it); 0 for a
    // key that types none.
    char32_t ownCharacter = 0;
    ModifiedSymbol symbol = ModifiedSymbol::Unknown;
    // One of the keys a keyboard added beside the ones of the same code: the
    // navigation block (its arrows, Home, End, Page Up and Down, Insert and
    // Delete, which the keypad has too), the right Ctrl and Alt, the keypad's
    // Enter and divide, NumLock, Print Screen and the system keys.
    bool extended = false;
};

// Whether the key-down typed a character of its own rather than being a
// chord. A key with neither Ctrl nor Alt types what it reports. A left Alt or
// a Ctrl alone never gives a key another character: their chords are
// commands, and any letter reported with them is the key's own. AltGr, the
// right Alt that many layouts use as AltGr, and Ctrl+Alt (which some
// desktops take for AltGr) type when the text is not the key's own character.
bool keyStrokeTypesText(const KeyStroke& stroke);

class KeyStrokeTranslator {
public:
    // Appends the messages of one stroke. A key message carries the Shift,
    // Ctrl and Alt state of its stroke in its key data, as the keyboard
    // routing reads it (kKeyDataModifiersGiven); a key that typed with Ctrl
    // or Alt held is a KeyDown marked kKeyDataTypesText, followed by its
    // characters; a chord's own letter makes no character.
    void translate(const KeyStroke& stroke, std::vector<WindowMessage>& messages);
    // Keys down and not yet up, the modifier keys by their held bits.
    bool isHeld(uint16_t virtualKey) const;
    // The window lost the keyboard: the keys released elsewhere are never seen.
    void releaseAll();

private:
    std::set<uint16_t> m_held;
    // Keys whose down typed text with Ctrl or Alt held: their up is no chord's.
    std::set<uint16_t> m_typing;
    // The code each key went down with, by its scan code and extended mark
    // (the navigation block's Up is not keypad 8): a key comes up as the key
    // it went down as, whatever changed meanwhile (a keypad key whose Shift
    // or NumLock was let go first).
    std::map<uint16_t, uint16_t> m_downCodes;
    uint16_t m_modifiers = 0;
};

} // namespace platform
