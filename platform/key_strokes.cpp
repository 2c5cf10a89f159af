/*
 * Turns keyboard strokes into window messages. keyStrokeTypesText decides whether a key-down held
 * with Ctrl, Alt or AltGr typed a character or is a chord, and KeyStrokeTranslator::translate uses
 * that to emit KeyDown or SysKeyDown, KeyUp or SysKeyUp, and Char messages. Across strokes the
 * translator keeps the held keys, the keys that typed under a chord, and the code each scan-code
 * place went down with, so a key-up carries its down's code and the matching kind. isHeld answers
 * Shift, Ctrl and Alt from the last stroke's modifier bits, and releaseAll forgets all of it.
 */
#include "platform/key_strokes.h"

#include "platform/virtual_keys.h"

namespace platform {

namespace {

// The characters a key makes besides its text: text carries no control
// characters, which the client's text entries still expect.
uint32_t controlCharacterOf(uint16_t virtualKey)
{
    switch (virtualKey) {
    case vk::kBackspace: return 8;
    case vk::kTab: return 9;
    case vk::kReturn: return 13;
    case vk::kEscape: return 27;
    default: return 0;
    }
}

bool isControlUnit(char16_t unit) { return unit < 0x20 || unit == 0x7F; }

// The other case of a letter a key is labelled with (Shift types it): Latin,
// Greek and Cyrillic, whose cases sit a fixed distance apart; the character
// itself elsewhere.
char32_t otherCase(char32_t c)
{
    auto within = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    // Latin-1's lower block holds the division sign 0xF7, which has no case and is returned as it
    // is; for example 0xE9 becomes 0xC9.
    if (within(U'a', U'z') || within(0xE0, 0xFE))
        return c == 0xF7 ? c : c - 0x20;
    if (within(U'A', U'Z') || within(0xC0, 0xDE))
        return c == 0xD7 ? c : c + 0x20;
    // Greek and basic Cyrillic letters sit 0x20 from their capitals: 0x3B1 gives 0x391, and 0x430
    // gives 0x410.
    if (within(0x3B1, 0x3C9) || within(0x430, 0x44F))
        return c - 0x20;
    if (within(0x391, 0x3A9) || within(0x410, 0x42F))
        return c + 0x20;
    // The Cyrillic letters 0x450 to 0x45F have their capitals 0x50 lower, at 0x400 to 0x40F.
    if (within(0x450, 0x45F))
        return c - 0x50;
    if (within(0x400, 0x40F))
        return c + 0x50;
    return c;
}

// The text without control units, as one character: 0 when it is empty or
// holds more than one.
char32_t onlyCharacterOf(const std::u16string& text)
{
    std::u16string units;
    for (char16_t unit : text) {
        if (!isControlUnit(unit))
            units.push_back(unit);
    }
    if (units.size() == 1)
        return units[0];
    // A surrogate pair counts as one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        return 0x10000 + ((char32_t(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
    return 0;
}

bool hasText(const std::u16string& text)
{
    for (char16_t unit : text) {
        if (!isControlUnit(unit))
            return true;
    }
    return false;
}

} // namespace

bool keyStrokeTypesText(const KeyStroke& stroke)
{
    namespace mod = key_modifier;
    if (!stroke.down || !hasText(stroke.text))
        return false;
    const uint16_t held = stroke.modifiers;
    if ((held & (mod::kControl | mod::kAlt | mod::kAltGr)) == 0)
        return true;
    // The keyboard's own word on the symbol is the surest: it tells a Shift
    // level apart from an AltGr one whatever the key.
    if (stroke.symbol != ModifiedSymbol::Unknown)
        return stroke.symbol == ModifiedSymbol::Changed;
    // Without the keyboard's word on the symbol, the right Alt is taken for AltGr.
    const bool altGr = (held & (mod::kRightAlt | mod::kAltGr)) != 0;
    const bool controlAlt = (held & mod::kControl) && (held & mod::kAlt);
    if (!altGr && !controlAlt)
        return false;
    const char32_t typed = onlyCharacterOf(stroke.text);
    const char32_t own = stroke.ownCharacter;
    // With own 'o', the text "ó" types but "o" or "O" is the key's own letter, so the stroke is a
    // chord; an unknown own or typed character counts as typing.
    return own == 0 || typed == 0 || (typed != own && typed != otherCase(own));
}

void KeyStrokeTranslator::translate(const KeyStroke& stroke, std::vector<WindowMessage>& messages)
{
    namespace mod = key_modifier;
    // Stored from every stroke, so isHeld follows the modifiers of the latest one.
    m_modifiers = stroke.modifiers;
    uint16_t code = stroke.virtualKey;
    if (stroke.scanCode) {
        // The extended mark goes in bit 8, so an extended key and the older key sharing its scan
        // code get separate entries.
        const uint16_t place = uint16_t(stroke.scanCode | (stroke.extended ? 0x100 : 0));
        if (stroke.down) {
            if (code)
                m_downCodes[place] = code;
        } else if (auto wentDown = m_downCodes.find(place); wentDown != m_downCodes.end()) {
            code = wentDown->second;
            m_downCodes.erase(wentDown);
        }
    }
    const bool alt = (stroke.modifiers & mod::kAlt) != 0;
    // A repeat count of 1 in the low bits and the scan code from bit 16 up.
    uint32_t data = 1 | (uint32_t(stroke.scanCode) << 16) | kKeyDataModifiersGiven;
    if (stroke.extended)
        data |= kKeyDataExtended;
    if (stroke.modifiers & mod::kShift)
        data |= kKeyDataShiftHeld;
    if (stroke.modifiers & mod::kControl)
        data |= kKeyDataControlHeld;
    if (!stroke.down) {
        // A key-up with no code of its own and no recorded down gives no message.
        if (!code)
            return;
        const bool typed = m_typing.erase(code) != 0;
        m_held.erase(code);
        data |= kKeyDataWasDown | kKeyDataReleased;
        // A key that typed under Alt comes up as a plain KeyUp, matching its down.
        const bool chord = alt && !typed;
        messages.push_back({ chord ? MessageKind::SysKeyUp : MessageKind::KeyUp, code, chord ? data | kKeyDataAltHeld : data,
            0, 0 });
        return;
    }
    const bool typed = keyStrokeTypesText(stroke);
    const bool typedUnderChord = typed && (stroke.modifiers & (mod::kControl | mod::kAlt | mod::kAltGr));
    if (code) {
        m_held.insert(code);
        if (typedUnderChord)
            m_typing.insert(code);
        else
            m_typing.erase(code);
        if (stroke.repeat)
            data |= kKeyDataWasDown;
        if (typedUnderChord)
            data |= kKeyDataTypesText;
        const bool chord = alt && !typedUnderChord;
        messages.push_back(
            { chord ? MessageKind::SysKeyDown : MessageKind::KeyDown, code, chord ? data | kKeyDataAltHeld : data, 0, 0 });
        // Backspace alone also gives Char 8; with Alt held it gives none.
        if (uint32_t character = controlCharacterOf(code); character && !alt)
            messages.push_back({ MessageKind::Char, character, 0, 0, 0 });
    }
    if (!typed)
        return;
    // Each UTF-16 unit is its own Char message, so a surrogate pair gives two.
    for (char16_t unit : stroke.text) {
        if (!isControlUnit(unit))
            messages.push_back({ MessageKind::Char, unit, 0, 0, 0 });
    }
}

bool KeyStrokeTranslator::isHeld(uint16_t virtualKey) const
{
    namespace mod = key_modifier;
    switch (virtualKey) {
    case vk::kShift: return (m_modifiers & mod::kShift) != 0;
    case vk::kControl: return (m_modifiers & mod::kControl) != 0;
    // AltGr held counts as Alt held.
    case vk::kAlt: return (m_modifiers & (mod::kAlt | mod::kAltGr)) != 0;
    default: return m_held.count(virtualKey) != 0;
    }
}

void KeyStrokeTranslator::releaseAll()
{
    m_held.clear();
    m_typing.clear();
    m_downCodes.clear();
    m_modifiers = 0;
}

} // namespace platform
