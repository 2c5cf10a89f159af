/*
 * Builds, on the first call to sdlKeyboard(), a single table of keys in SDL's values and keeps it
 * for the life of the program. makeKeyboard() lists the keys and then gives each one its PC scan
 * code by looking up its name in pcScanCodeOf(), which builds its own name-to-code map once.
 * Callers then find keys by SDL scancode with sdlKeyOfScancode(), or take every key twice, with
 * NumLock on and off, from sdlPressesWithNumLockOnAndOff(). Pointers into the table stay valid
 * because the table is never changed after it is built.
 */
#include "support/sdl_keyboard.h"

#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace test {

namespace {

// Makes SDL's key code for a key that types no character: its scancode with bit 30 set. For
// example, CapsLock's scancode 57 gives 57 | 0x40000000.
constexpr int32_t nonCharacterKey(int32_t scancode) { return scancode | (1 << 30); }

// The PC keyboard's first scan-code set, by the key's place: the rows of
// the main block left to right, then the keys around them.
int32_t pcScanCodeOf(const std::string& name)
{
    // Built once, on the first call; C++ makes the initialisation of a static local happen only
    // once, even across threads.
    static const std::map<std::string, int32_t> codes = [] {
        std::map<std::string, int32_t> rows;
        const char* const lines[] = { "Escape Digit1 Digit2 Digit3 Digit4 Digit5 Digit6 Digit7 Digit8 Digit9 Digit0 "
                                      "Minus Equals Backspace",
            "Tab LetterQ LetterW LetterE LetterR LetterT LetterY LetterU LetterI LetterO LetterP LeftBracket "
            "RightBracket Return",
            "LeftControl LetterA LetterS LetterD LetterF LetterG LetterH LetterJ LetterK LetterL Semicolon "
            "Apostrophe Grave",
            "LeftShift Backslash LetterZ LetterX LetterC LetterV LetterB LetterN LetterM Comma Period Slash "
            "RightShift KeypadMultiply",
            "LeftAlt Space CapsLock F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 NumLock ScrollLock",
            "Keypad7 Keypad8 Keypad9 KeypadMinus Keypad4 Keypad5 Keypad6 KeypadPlus Keypad1 Keypad2 Keypad3 Keypad0 "
            "KeypadPeriod PrintScreen" };
        // Each line runs on from the code after the last; they start at 1.
        int32_t code = 1;
        // Each word takes the next code. The first line gives Escape 1 through Backspace 14, the
        // next starts with Tab at 15, and the last line ends with PrintScreen at 84 (0x54), the
        // code just below the gap at 0x55.
        for (const char* line : lines) {
            std::istringstream words(line);
            for (std::string word; words >> word;)
                rows[word] = code++;
        }
        // After System Request (Print Screen's), 0x55 is no key.
        rows["IsoBackslash"] = 0x56;
        rows["F11"] = 0x57;
        rows["F12"] = 0x58;
        // F13 to F23 take 0x64 to 0x6E in order, and F24 alone takes 0x76.
        const char* const high[] = { "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23" };
        for (int32_t i = 0; i < 11; ++i)
            rows[high[i]] = 0x64 + i;
        rows["F24"] = 0x76;
        // The keys with an E0 prefix: the code of the older key they joined.
        const std::pair<const char*, const char*> twins[] = { { "Insert", "Keypad0" }, { "Delete", "KeypadPeriod" },
            { "Home", "Keypad7" }, { "End", "Keypad1" }, { "PageUp", "Keypad9" }, { "PageDown", "Keypad3" },
            { "Up", "Keypad8" }, { "Down", "Keypad2" }, { "Left", "Keypad4" }, { "Right", "Keypad6" },
            { "KeypadEnter", "Return" }, { "KeypadDivide", "Slash" }, { "RightControl", "LeftControl" },
            { "RightAlt", "LeftAlt" } };
        // Runs after the rows are filled, so each twin copies the code its older key already has.
        // A second name missing from the rows would be inserted by operator[] and read as 0.
        for (const auto& twin : twins)
            rows[twin.first] = rows[twin.second];
        rows["LeftMeta"] = 0x5B;
        rows["RightMeta"] = 0x5C;
        rows["Application"] = 0x5D;
        return rows;
    }();
    // A name with no entry, such as Pause or Clear, gets 0, which the header gives as the value
    // for a key with no scan code of its own.
    auto found = codes.find(name);
    return found == codes.end() ? 0 : found->second;
}

// Names here must be spelt as in pcScanCodeOf(); a name spelt differently silently gets a PC scan
// code of 0.
std::vector<SdlPhysicalKey> makeKeyboard()
{
    std::vector<SdlPhysicalKey> keys;
    // The letters take scancodes 4 ('a') through 29 ('z'), and each one's key code and text is the
    // lowercase letter itself.
    for (char letter = 'a'; letter <= 'z'; ++letter)
        keys.push_back(
            { std::string("Letter") + char(letter - 'a' + 'A'), 4 + (letter - 'a'), letter, std::string(1, letter) });
    // The digit row runs 1 to 9 and then 0: digit 10 types '0' through digit % 10 and becomes
    // Digit0 with scancode 39, right after Digit9's 38.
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
    // F1 to F12 take scancodes 58 to 69, following CapsLock's 57.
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
    // After this insertion, the modifiers (224 to 231) come before F13 to F24 (scancodes 104 to
    // 115) and Clear. Lookups go by scancode, not by place in the list, so this order does not
    // matter to them.
    keys.insert(keys.end(), rest.begin(), rest.end());
    // Beyond the standard keyboard: the function keys past F12 and Clear.
    for (int number = 13; number <= 24; ++number)
        keys.push_back({ "F" + std::to_string(number), 91 + number, nonCharacterKey(91 + number), "" });
    keys.push_back({ "Clear", 156, nonCharacterKey(156), "" });
    // Scan codes are filled in last, once every key and its name are in the list.
    for (SdlPhysicalKey& key : keys)
        key.pcScanCode = pcScanCodeOf(key.name);
    return keys;
}

} // namespace

std::span<const SdlPhysicalKey> sdlKeyboard()
{
    // The span views this static vector, which is never changed, so the element addresses handed
    // out by sdlKeyOfScancode() and stored in SdlPress stay valid.
    static const std::vector<SdlPhysicalKey> keys = makeKeyboard();
    return keys;
}

void PrintTo(const SdlPhysicalKey& key, std::ostream* out) { *out << key.name; }

const SdlPhysicalKey* sdlKeyOfScancode(int32_t scancode)
{
    // A linear search that returns the first match. The scancodes in the table are all distinct,
    // so the first match is the only one; a gap such as 50 returns null.
    for (const SdlPhysicalKey& key : sdlKeyboard()) {
        if (key.scancode == scancode)
            return &key;
    }
    return nullptr;
}

std::vector<SdlPress> sdlPressesWithNumLockOnAndOff()
{
    std::vector<SdlPress> all;
    // NumLock on comes first, so the list holds every key twice, in the keyboard's order each
    // time.
    for (bool numLock : { true, false }) {
        for (const SdlPhysicalKey& key : sdlKeyboard())
            all.push_back({ &key, numLock });
    }
    return all;
}

} // namespace test
