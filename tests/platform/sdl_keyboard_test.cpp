// Every key of a standard keyboard pressed through the SDL window as an X
// display reports it (its scancode, its key code, the NumLock and Shift
// state, the text typed with it), row by row, against the code, the key data
// and the characters the window's messages must carry: the codes the stored
// files were written with, the key's scan code on a PC keyboard (by which
// the key names are kept), the keypad as the navigation block with NumLock
// off and as digits with it on, keypad Enter as Enter, the navigation block
// told from the keypad by the extended mark. The window is SDL's own on the
// dummy video driver, fed through SDL's event queue.

#include "platform/display.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

#include "support/scoped_environment.h"
#include "support/sdl_keyboard.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace sdl_keyboard {

namespace vk = platform::vk;
using platform::MessageKind;
using platform::WindowMessage;
using test::SdlPhysicalKey;

// SDL_Keymod bits, part of SDL's stable interface.
constexpr uint32_t kNumLock = 0x1000;
constexpr uint32_t kLeftShift = 0x0001;
constexpr uint32_t kAltBits = 0x0300;
constexpr int32_t kScancodeCount = 512;

// What the key's messages must carry: its code (the keypad's with NumLock
// on), the characters after its key-down, whether it is an extended key,
// and for the keypad's number keys the navigation key they are with NumLock
// off (they type nothing then).
struct Meaning {
    uint16_t code;
    std::u16string chars;
    bool extended = false;
    uint16_t navigation = 0;
};

std::map<int32_t, Meaning> meanings()
{
    std::map<int32_t, Meaning> rows;
    for (int i = 0; i < 26; ++i)
        rows[4 + i] = { uint16_t('A' + i), std::u16string(1, char16_t('a' + i)) };
    for (int digit = 1; digit <= 10; ++digit)
        rows[29 + digit] = { uint16_t('0' + digit % 10), std::u16string(1, char16_t('0' + digit % 10)) };
    for (int number = 1; number <= 12; ++number)
        rows[57 + number] = { uint16_t(0x70 + number - 1), u"" };
    for (int number = 13; number <= 24; ++number)
        rows[91 + number] = { uint16_t(0x70 + number - 1), u"" };
    const std::map<int32_t, Meaning> named = {
        { 40, { 0x0D, u"\r" } },
        { 41, { 0x1B, u"\x1B" } },
        { 42, { 0x08, u"\b" } },
        { 43, { 0x09, u"\t" } },
        { 44, { 0x20, u" " } },
        { 45, { 0xBD, u"-" } },
        { 46, { 0xBB, u"=" } },
        { 47, { 0xDB, u"[" } },
        { 48, { 0xDD, u"]" } },
        { 49, { 0xDC, u"\\" } },
        { 51, { 0xBA, u";" } },
        { 52, { 0xDE, u"'" } },
        { 53, { 0xC0, u"`" } },
        { 54, { 0xBC, u"," } },
        { 55, { 0xBE, u"." } },
        { 56, { 0xBF, u"/" } },
        { 57, { 0x14, u"" } },
        { 70, { 0x2C, u"", true } },
        { 71, { 0x91, u"" } },
        { 72, { 0x13, u"" } },
        { 73, { 0x2D, u"", true } },
        { 74, { 0x24, u"", true } },
        { 75, { 0x21, u"", true } },
        { 76, { 0x2E, u"", true } },
        { 77, { 0x23, u"", true } },
        { 78, { 0x22, u"", true } },
        { 79, { 0x27, u"", true } },
        { 80, { 0x25, u"", true } },
        { 81, { 0x28, u"", true } },
        { 82, { 0x26, u"", true } },
        { 83, { 0x90, u"", true } },
        { 84, { 0x6F, u"/", true } },
        { 85, { 0x6A, u"*" } },
        { 86, { 0x6D, u"-" } },
        { 87, { 0x6B, u"+" } },
        { 88, { 0x0D, u"\r", true } },
        // The keypad's number keys: End, Down, Page Down, Left, Clear, Right,
        // Home, Up, Page Up, Insert and Delete without NumLock.
        { 89, { 0x61, u"1", false, 0x23 } },
        { 90, { 0x62, u"2", false, 0x28 } },
        { 91, { 0x63, u"3", false, 0x22 } },
        { 92, { 0x64, u"4", false, 0x25 } },
        { 93, { 0x65, u"5", false, 0x0C } },
        { 94, { 0x66, u"6", false, 0x27 } },
        { 95, { 0x67, u"7", false, 0x24 } },
        { 96, { 0x68, u"8", false, 0x26 } },
        { 97, { 0x69, u"9", false, 0x21 } },
        { 98, { 0x60, u"0", false, 0x2D } },
        { 99, { 0x6E, u".", false, 0x2E } },
        { 100, { 0xE2, u"<" } },
        { 101, { 0x5D, u"", true } },
        { 224, { 0x11, u"" } },
        { 225, { 0x10, u"" } },
        { 226, { 0x12, u"" } },
        { 227, { 0x5B, u"", true } },
        { 228, { 0x11, u"", true } },
        { 229, { 0x10, u"" } },
        { 230, { 0x12, u"", true } },
        { 231, { 0x5C, u"", true } },
        { 156, { 0x0C, u"" } },
    };
    rows.insert(named.begin(), named.end());
    return rows;
}

const Meaning& meaningOf(int32_t scancode)
{
    static const std::map<int32_t, Meaning> rows = meanings();
    static const Meaning none { 0, u"" };
    auto found = rows.find(scancode);
    return found == rows.end() ? none : found->second;
}

// What one press (down, then up) made.
struct Press {
    MessageKind downKind = MessageKind::Paint; // Paint: no key-down
    uint32_t downCode = 0;
    uint32_t downData = 0;
    std::u16string chars;
    uint32_t upCode = 0;
    int32_t keyMessages = 0;
};

// SDL's window on the dummy driver, for the whole table.
class SdlKeyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_driver = std::make_unique<test::ScopedEnvironment>("SDL_VIDEODRIVER", "dummy");
        s_display = platform::createSdlDisplay("keyboard", 32, 24);
        if (!s_display)
            return;
        s_window = platform::createSdlWindow();
        if (s_window)
            s_window->create({});
    }
    static void TearDownTestSuite()
    {
        if (s_window)
            s_window->destroy();
        s_window.reset();
        s_display.reset();
        s_driver.reset();
    }
    void SetUp() override
    {
        if (!s_display)
            GTEST_SKIP() << "no SDL video driver";
        ASSERT_TRUE(s_window);
        WindowMessage message;
        while (s_window->peekMessage(message)) { }
    }

    // The key pressed and let go with the lock and Shift state `held`, the
    // display typing `text` with it (empty: nothing).
    static Press press(const SdlPhysicalKey& key, uint32_t held, const std::string& text)
    {
        EXPECT_TRUE(platform::pushSdlKeyEvent(true, key.sdlKey, key.scancode, held | key.modifierBit, false));
        if (!text.empty()) {
            EXPECT_TRUE(platform::pushSdlTextInput(text.c_str()));
        }
        EXPECT_TRUE(platform::pushSdlKeyEvent(false, key.sdlKey, key.scancode, held, false));
        Press made;
        WindowMessage message;
        while (s_window->peekMessage(message)) {
            switch (message.kind) {
            case MessageKind::KeyDown:
            case MessageKind::SysKeyDown:
                made.downKind = message.kind;
                made.downCode = message.code;
                made.downData = message.data;
                ++made.keyMessages;
                break;
            case MessageKind::KeyUp:
            case MessageKind::SysKeyUp:
                made.upCode = message.code;
                ++made.keyMessages;
                break;
            case MessageKind::Char:
                made.chars.push_back(char16_t(message.code));
                break;
            default:
                break;
            }
        }
        return made;
    }

    static void expectPress(const Press& made, uint16_t code, const std::u16string& chars, bool extended,
        bool shiftGiven, bool alt, int32_t scanCode)
    {
        EXPECT_EQ(made.keyMessages, 2);
        EXPECT_EQ(int32_t((made.downData >> 16) & 0xFF), scanCode) << "the key's scan code on a PC keyboard";
        EXPECT_EQ(made.downKind, alt ? MessageKind::SysKeyDown : MessageKind::KeyDown);
        EXPECT_EQ(made.downCode, code);
        EXPECT_EQ(made.upCode, code) << "a key comes up as the key it went down as";
        EXPECT_EQ(made.downData & platform::kKeyDataRepeatCountMask, 1u);
        EXPECT_EQ((made.downData & platform::kKeyDataExtended) != 0, extended);
        EXPECT_EQ((made.downData & platform::kKeyDataShiftHeld) != 0, shiftGiven);
        EXPECT_EQ(made.chars, chars);
    }

    static inline std::unique_ptr<test::ScopedEnvironment> s_driver;
    static inline std::unique_ptr<platform::Display> s_display;
    static inline std::unique_ptr<platform::Window> s_window;
};

class SdlKeyboardKeys : public SdlKeyboard, public ::testing::WithParamInterface<SdlPhysicalKey> { };

// Each key with NumLock on and with it off; the keypad's number keys also
// with Shift held both ways (X types nothing with NumLock on, and the digit
// with it off: the key is the navigation key all the same).
TEST_P(SdlKeyboardKeys, CarryTheirCodeAndCharactersWithNumLockOnAndOff)
{
    const SdlPhysicalKey& key = GetParam();
    const Meaning& meaning = meaningOf(key.scancode);
    ASSERT_NE(meaning.code, 0) << "no meaning written for the key";
    const bool shiftKey = key.modifierBit & 0x0003;
    const bool alt = key.modifierBit & kAltBits;
    {
        SCOPED_TRACE("NumLock on");
        expectPress(press(key, kNumLock, key.text), meaning.code, meaning.chars, meaning.extended, shiftKey, alt,
            key.pcScanCode);
    }
    {
        SCOPED_TRACE("NumLock off");
        if (key.keypadNumber)
            expectPress(press(key, 0, ""), meaning.navigation, u"", false, false, false, key.pcScanCode);
        else
            expectPress(press(key, 0, key.text), meaning.code, meaning.chars, meaning.extended, shiftKey, alt,
                key.pcScanCode);
    }
    if (!key.keypadNumber)
        return;
    {
        SCOPED_TRACE("Shift with NumLock on: the key comes as pressed alone");
        expectPress(
            press(key, kNumLock | kLeftShift, ""), meaning.navigation, u"", false, false, false, key.pcScanCode);
    }
    {
        SCOPED_TRACE("Shift with NumLock off");
        expectPress(press(key, kLeftShift, key.text), meaning.navigation, u"", false, true, false, key.pcScanCode);
    }
}

INSTANTIATE_TEST_SUITE_P(StandardKeyboard, SdlKeyboardKeys,
    ::testing::ValuesIn(test::sdlKeyboard().begin(), test::sdlKeyboard().end()),
    [](const ::testing::TestParamInfo<SdlPhysicalKey>& param) { return param.param.name; });

// The table holds every key SDL has a scancode for that the key map gives a
// code, with NumLock on or off, and SDL's own keymap agrees with the key
// codes the table presses them with.
TEST_F(SdlKeyboard, TheTableHoldsEveryKeyTheKeyMapGivesACode)
{
    std::vector<std::string> missing;
    for (int32_t scancode = 1; scancode < kScancodeCount; ++scancode) {
        const int32_t sdlKey = platform::sdlKeymapKey(scancode);
        const bool coded = platform::virtualKeyForSdlKey(sdlKey, scancode, 0) != 0
            || platform::virtualKeyForSdlKey(sdlKey, scancode, kNumLock) != 0;
        if (coded && !test::sdlKeyOfScancode(scancode))
            missing.push_back(std::to_string(scancode));
    }
    EXPECT_EQ(missing, std::vector<std::string> {});
    for (const SdlPhysicalKey& key : test::sdlKeyboard()) {
        SCOPED_TRACE(key.name);
        // SDL's keymap without a display is a US layout's, short of the key
        // beside the left Shift, which only the display's layout names.
        const int32_t sdlKey = platform::sdlKeymapKey(key.scancode);
        if (sdlKey != 0) {
            EXPECT_EQ(sdlKey, key.sdlKey);
        }
        EXPECT_NE(meaningOf(key.scancode).code, 0);
    }
}

} // namespace sdl_keyboard
} // namespace
