#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace vk = platform::vk;

// SDL key codes are characters for printable keys and scancode | (1 << 30)
// for the others; these values are part of SDL's stable interface.
constexpr int32_t scancodeKey(int32_t scancode) { return scancode | (1 << 30); }

// SDL_Keymod bits, part of SDL's stable interface like the key codes.
constexpr uint32_t kNumLockOn = 0x1000;
constexpr uint32_t kShiftHeld = 0x0001;

struct KeyCase {
    const char* name;
    int32_t sdlKey;
    int32_t scancode; // 0: unknown, the key code tells
    uint32_t modifiers;
    uint16_t expected;
};

class SdlKeyMap : public ::testing::TestWithParam<KeyCase> { };

// The codes are the ones the stored files (macros, key names) were written
// with: the keypad's number keys give the numpad codes only while NumLock is
// on, and are the navigation keys with it off.
TEST_P(SdlKeyMap, KeepsTheStoredKeyCodes)
{
    const KeyCase& row = GetParam();
    EXPECT_EQ(platform::virtualKeyForSdlKey(row.sdlKey, row.scancode, row.modifiers), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, SdlKeyMap,
    ::testing::Values(KeyCase { "LetterA", 'a', 4, 0, 0x41 }, KeyCase { "LetterZ", 'z', 0, 0, 0x5A },
        KeyCase { "Digit0", '0', 39, 0, 0x30 }, KeyCase { "Digit9", '9', 0, 0, 0x39 },
        KeyCase { "Return", '\r', 40, 0, vk::kReturn }, KeyCase { "Escape", 27, 0, 0, vk::kEscape },
        KeyCase { "Tab", '\t', 0, 0, vk::kTab }, KeyCase { "Space", ' ', 0, 0, 0x20 },
        KeyCase { "F1", scancodeKey(58), 58, 0, 0x70 }, KeyCase { "F12", scancodeKey(69), 0, 0, 0x7B },
        KeyCase { "F13", scancodeKey(104), 0, 0, 0x7C }, KeyCase { "LeftShift", scancodeKey(225), 0, 0, vk::kShift },
        KeyCase { "RightControl", scancodeKey(228), 228, 0, vk::kControl },
        KeyCase { "LeftAlt", scancodeKey(226), 0, 0, vk::kAlt },
        KeyCase { "PageUp", scancodeKey(75), 0, 0, vk::kPageUp },
        KeyCase { "Left", scancodeKey(80), 80, 0, vk::kLeft },
        KeyCase { "Keypad1NumLockOn", scancodeKey(89), 89, kNumLockOn, 0x61 },
        KeyCase { "Keypad1NumLockOff", scancodeKey(89), 89, 0, vk::kEnd },
        KeyCase { "Keypad0NumLockOn", scancodeKey(98), 0, kNumLockOn, 0x60 },
        KeyCase { "Keypad0NumLockOff", scancodeKey(98), 0, 0, vk::kInsert },
        KeyCase { "Keypad5NumLockOff", scancodeKey(93), 93, 0, vk::kClear },
        KeyCase { "Keypad8NumLockOnWithShift", scancodeKey(96), 96, kNumLockOn | kShiftHeld, vk::kUp },
        KeyCase { "KeypadPeriodNumLockOn", scancodeKey(99), 99, kNumLockOn, vk::kDecimal },
        KeyCase { "KeypadPeriodNumLockOff", scancodeKey(99), 99, 0, vk::kDelete },
        KeyCase { "KeypadEnter", scancodeKey(88), 88, 0, vk::kReturn },
        KeyCase { "KeypadPlusNumLockOff", scancodeKey(87), 87, 0, vk::kAdd },
        KeyCase { "IsoBackslash", '<', 100, 0, vk::kIsoBackslash }, KeyCase { "Semicolon", ';', 0, 0, 0xBA },
        KeyCase { "Backquote", '`', 0, 0, 0xC0 }, KeyCase { "Unknown", scancodeKey(300), 0, 0, 0 }),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST(SdlText, Utf8ToUtf16AndBack)
{
    std::u16string units;
    platform::appendUtf8AsUtf16("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", units);
    EXPECT_EQ(units, std::u16string(u"a\u00e9\u4e2d\U0001F600"));
    EXPECT_EQ(platform::utf16ToUtf8(units), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(SdlText, MalformedInputIsSkippedNotOverrun)
{
    std::u16string units;
    // A truncated sequence at the end, a lone continuation byte, an encoded
    // surrogate and a value past U+10FFFF.
    platform::appendUtf8AsUtf16("x\x80y\xED\xA0\x80z\xF4\x90\x80\x80w\xE4\xB8", units);
    EXPECT_EQ(units, u"xyzw");

    // Overlong forms of NUL, carriage return and U+FFFF.
    units.clear();
    platform::appendUtf8AsUtf16("a\xC0\x80" "b\xE0\x80\x8D" "c\xF0\x8F\xBF\xBF" "d", units);
    EXPECT_EQ(units, u"abcd");
    EXPECT_EQ(platform::utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"k"), "k");
}

// SDL_Keymod bits, part of SDL's stable interface like the key codes.
TEST(SdlText, ALeftAltChordIsACommandNotTyping)
{
    constexpr uint32_t kLeftShift = 0x0001, kLeftAlt = 0x0100, kRightAlt = 0x0200, kAltGr = 0x4000;
    EXPECT_TRUE(platform::textInputIsTyping(0));
    EXPECT_TRUE(platform::textInputIsTyping(kLeftShift));
    EXPECT_FALSE(platform::textInputIsTyping(kLeftAlt));
    EXPECT_FALSE(platform::textInputIsTyping(kLeftAlt | kLeftShift));
    EXPECT_TRUE(platform::textInputIsTyping(kAltGr));
    EXPECT_TRUE(platform::textInputIsTyping(kRightAlt));
}

} // namespace
