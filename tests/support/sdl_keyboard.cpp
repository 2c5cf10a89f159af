#include "support/sdl_keyboard.h"

#include <vector>

namespace test {

namespace {

constexpr int32_t nonCharacterKey(int32_t scancode) { return scancode | (1 << 30); }

std::vector<SdlPhysicalKey> makeKeyboard()
{
    std::vector<SdlPhysicalKey> keys;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        keys.push_back(
            { std::string("Letter") + char(letter - 'a' + 'A'), 4 + (letter - 'a'), letter, std::string(1, letter) });
    for (int digit = 1; digit <= 10; ++digit) {
        const char typed = char('0' + digit % 10);
        keys.push_back({ std::string("Digit") + typed, 29 + digit, typed, std::string(1, typed) });
    }
    const std::vector<SdlPhysicalKey> mainBlock = {
        { "Return", 40, '\r', "" },
        { "Escape", 41, 27, "" },
        { "Backspace", 42, '\b', "" },
        { "Tab", 43, '\t', "" },
        { "Space", 44, ' ', " " },
        { "Minus", 45, '-', "-" },
        { "Equals", 46, '=', "=" },
        { "LeftBracket", 47, '[', "[" },
        { "RightBracket", 48, ']', "]" },
        { "Backslash", 49, '\\', "\\" },
        { "Semicolon", 51, ';', ";" },
        { "Apostrophe", 52, '\'', "'" },
        { "Grave", 53, '`', "`" },
        { "Comma", 54, ',', "," },
        { "Period", 55, '.', "." },
        { "Slash", 56, '/', "/" },
        { "CapsLock", 57, nonCharacterKey(57), "" },
    };
    keys.insert(keys.end(), mainBlock.begin(), mainBlock.end());
    for (int number = 1; number <= 12; ++number)
        keys.push_back({ "F" + std::to_string(number), 57 + number, nonCharacterKey(57 + number), "" });
    const std::vector<SdlPhysicalKey> rest = {
        { "PrintScreen", 70, nonCharacterKey(70), "" },
        { "ScrollLock", 71, nonCharacterKey(71), "" },
        { "Pause", 72, nonCharacterKey(72), "" },
        { "Insert", 73, nonCharacterKey(73), "" },
        { "Home", 74, nonCharacterKey(74), "" },
        { "PageUp", 75, nonCharacterKey(75), "" },
        { "Delete", 76, 127, "" },
        { "End", 77, nonCharacterKey(77), "" },
        { "PageDown", 78, nonCharacterKey(78), "" },
        { "Right", 79, nonCharacterKey(79), "" },
        { "Left", 80, nonCharacterKey(80), "" },
        { "Down", 81, nonCharacterKey(81), "" },
        { "Up", 82, nonCharacterKey(82), "" },
        { "NumLock", 83, nonCharacterKey(83), "" },
        { "KeypadDivide", 84, nonCharacterKey(84), "/" },
        { "KeypadMultiply", 85, nonCharacterKey(85), "*" },
        { "KeypadMinus", 86, nonCharacterKey(86), "-" },
        { "KeypadPlus", 87, nonCharacterKey(87), "+" },
        { "KeypadEnter", 88, nonCharacterKey(88), "" },
        { "Keypad1", 89, nonCharacterKey(89), "1", true },
        { "Keypad2", 90, nonCharacterKey(90), "2", true },
        { "Keypad3", 91, nonCharacterKey(91), "3", true },
        { "Keypad4", 92, nonCharacterKey(92), "4", true },
        { "Keypad5", 93, nonCharacterKey(93), "5", true },
        { "Keypad6", 94, nonCharacterKey(94), "6", true },
        { "Keypad7", 95, nonCharacterKey(95), "7", true },
        { "Keypad8", 96, nonCharacterKey(96), "8", true },
        { "Keypad9", 97, nonCharacterKey(97), "9", true },
        { "Keypad0", 98, nonCharacterKey(98), "0", true },
        { "KeypadPeriod", 99, nonCharacterKey(99), ".", true },
        // A US layout gives the key beside the left Shift its '<'.
        { "IsoBackslash", 100, '<', "<" },
        { "Application", 101, nonCharacterKey(101), "" },
        { "LeftControl", 224, nonCharacterKey(224), "", false, 0x0040 },
        { "LeftShift", 225, nonCharacterKey(225), "", false, 0x0001 },
        { "LeftAlt", 226, nonCharacterKey(226), "", false, 0x0100 },
        { "LeftMeta", 227, nonCharacterKey(227), "", false, 0x0400 },
        { "RightControl", 228, nonCharacterKey(228), "", false, 0x0080 },
        { "RightShift", 229, nonCharacterKey(229), "", false, 0x0002 },
        { "RightAlt", 230, nonCharacterKey(230), "", false, 0x0200 },
        { "RightMeta", 231, nonCharacterKey(231), "", false, 0x0800 },
    };
    keys.insert(keys.end(), rest.begin(), rest.end());
    // Beyond the standard keyboard: the function keys past F12 and Clear.
    for (int number = 13; number <= 24; ++number)
        keys.push_back({ "F" + std::to_string(number), 91 + number, nonCharacterKey(91 + number), "" });
    keys.push_back({ "Clear", 156, nonCharacterKey(156), "" });
    return keys;
}

} // namespace

std::span<const SdlPhysicalKey> sdlKeyboard()
{
    static const std::vector<SdlPhysicalKey> keys = makeKeyboard();
    return keys;
}

void PrintTo(const SdlPhysicalKey& key, std::ostream* out) { *out << key.name; }

const SdlPhysicalKey* sdlKeyOfScancode(int32_t scancode)
{
    for (const SdlPhysicalKey& key : sdlKeyboard()) {
        if (key.scancode == scancode)
            return &key;
    }
    return nullptr;
}

} // namespace test
