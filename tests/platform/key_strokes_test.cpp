// The keyboard's events as the SDL backend reads them, made into window
// messages: an AltGr (or Ctrl+Alt) key-down that typed a character is a
// KeyDown marked as typing, followed by the character, and never a chord; a
// left Alt chord stays a chord, and the letter some displays report with it
// is no text. The SDL window itself is fed through SDL's own event queue on
// the dummy video driver.

#include "platform/display.h"
#include "platform/key_strokes.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

#include "support/scoped_environment.h"
#include "support/sdl_chords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

namespace sdl_mod = test::sdl_mod;

constexpr int32_t scancodeKey(int32_t scancode) { return scancode | (1 << 30); }

// What a key-down made: the key message (or none), whether it is marked as
// typing, and the characters that followed.
struct Made {
    MessageKind kind = MessageKind::Paint; // Paint: no key message
    bool typesText = false;
    std::u16string characters;

    bool operator==(const Made&) const = default;
};

Made madeOf(const std::vector<WindowMessage>& messages)
{
    Made made;
    for (const WindowMessage& message : messages) {
        if (message.kind == MessageKind::Char) {
            made.characters.push_back(char16_t(message.code));
        } else {
            made.kind = message.kind;
            made.typesText = (message.data & kKeyDataTypesText) != 0;
        }
    }
    return made;
}

void PrintTo(const Made& made, std::ostream* out)
{
    *out << (made.kind == MessageKind::KeyDown ? "KeyDown" : made.kind == MessageKind::SysKeyDown ? "SysKeyDown" : "none")
         << (made.typesText ? " typing" : "") << " chars:";
    for (char16_t unit : made.characters)
        *out << " U+" << std::hex << unsigned(unit) << std::dec;
}

struct StrokeCase {
    const char* name;
    int32_t sdlKey;
    uint32_t sdlModifiers;
    const char* text; // the text input SDL sent with the key-down
    ModifiedSymbol symbol;
    Made expected;
};

Made typing(const char16_t* characters) { return { MessageKind::KeyDown, true, characters }; }
Made chord() { return { MessageKind::SysKeyDown, false, u"" }; }

class SdlKeyStroke : public ::testing::TestWithParam<StrokeCase> { };

TEST_P(SdlKeyStroke, TypesOrIsAChordAsItsTextAndModifiersSay)
{
    const StrokeCase& c = GetParam();
    KeyStrokeTranslator keys;
    std::vector<WindowMessage> messages;
    keys.translate(keyStrokeForSdlKey(true, c.sdlKey, 0, c.sdlModifiers, false, c.text, c.symbol), messages);
    EXPECT_EQ(madeOf(messages), c.expected);
    // The key's up matches its down: a chord's up is a chord's.
    std::vector<WindowMessage> up;
    keys.translate(keyStrokeForSdlKey(false, c.sdlKey, 0, c.sdlModifiers, false, nullptr), up);
    if (c.expected.kind != MessageKind::Paint) {
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].kind == MessageKind::SysKeyUp, c.expected.kind == MessageKind::SysKeyDown);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SdlKeyStroke,
    ::testing::Values(
        // Polish: AltGr+O is "ó"; the display's keyboard map says so, or the
        // text alone does where it cannot.
        StrokeCase { "PolishAltGrO", 'o', sdl_mod::kRightAlt, "\xC3\xB3", ModifiedSymbol::Unknown, typing(u"\u00F3") },
        StrokeCase { "PolishAltGrOByTheMap", 'o', sdl_mod::kRightAlt, "\xC3\xB3", ModifiedSymbol::Changed,
            typing(u"\u00F3") },
        StrokeCase { "PolishAltGrShiftO", 'o', sdl_mod::kRightAlt | sdl_mod::kLeftShift, "\xC3\x93",
            ModifiedSymbol::Unknown, typing(u"\u00D3") },
        StrokeCase { "CzechAltGrB", 'b', sdl_mod::kRightAlt, "{", ModifiedSymbol::Unknown, typing(u"{") },
        StrokeCase { "AltGrAsAModeSwitch", 's', sdl_mod::kMode, "\xC5\x9B", ModifiedSymbol::Unknown, typing(u"\u015B") },
        // Desktops that report AltGr as Ctrl+Alt, and layouts typing with Ctrl+Alt.
        StrokeCase { "ControlRightAltS", 's', sdl_mod::kLeftControl | sdl_mod::kRightAlt, "\xC5\x9B",
            ModifiedSymbol::Unknown, typing(u"\u015B") },
        StrokeCase { "ControlLeftAltS", 's', sdl_mod::kLeftControl | sdl_mod::kLeftAlt, "\xC5\x9B",
            ModifiedSymbol::Unknown, typing(u"\u015B") },
        // A left Alt chord, with the letter an X display reports or with none.
        StrokeCase { "LeftAltOWithItsLetter", 'o', sdl_mod::kLeftAlt, "o", ModifiedSymbol::Unknown, chord() },
        StrokeCase { "LeftAltOWithNoText", 'o', sdl_mod::kLeftAlt, nullptr, ModifiedSymbol::Unknown, chord() },
        StrokeCase { "LeftAltShiftDigit", '1', sdl_mod::kLeftAlt | sdl_mod::kLeftShift, "!", ModifiedSymbol::Unknown,
            chord() },
        // A right Alt that is a plain Alt (US layouts) types the key's own letter.
        StrokeCase { "RightAltAsAltO", 'o', sdl_mod::kRightAlt, "o", ModifiedSymbol::Unknown, chord() },
        StrokeCase { "RightAltAsAltShiftO", 'o', sdl_mod::kRightAlt | sdl_mod::kLeftShift, "O",
            ModifiedSymbol::Unknown, chord() },
        StrokeCase { "RightAltAsAltShiftDigitByTheMap", '1', sdl_mod::kRightAlt | sdl_mod::kLeftShift, "!",
            ModifiedSymbol::Same, chord() },
        StrokeCase { "ControlAltMTypesNothing", 'm', sdl_mod::kLeftControl | sdl_mod::kLeftAlt, nullptr,
            ModifiedSymbol::Unknown, chord() },
        StrokeCase { "ControlAltDigitWithItsDigit", '1', sdl_mod::kLeftControl | sdl_mod::kLeftAlt, "1",
            ModifiedSymbol::Unknown, chord() },
        StrokeCase { "ControlDigitWithItsDigit", '1', sdl_mod::kLeftControl, "1", ModifiedSymbol::Unknown,
            { MessageKind::KeyDown, false, u"" } },
        StrokeCase { "PlainLetter", 'a', 0, "a", ModifiedSymbol::Unknown, { MessageKind::KeyDown, false, u"a" } },
        StrokeCase { "ShiftedDigit", '1', sdl_mod::kLeftShift, "!", ModifiedSymbol::Unknown,
            { MessageKind::KeyDown, false, u"!" } },
        StrokeCase { "Return", '\r', 0, nullptr, ModifiedSymbol::Unknown, { MessageKind::KeyDown, false, u"\r" } },
        // A key the client has no code for still types; its left Alt chord does not.
        StrokeCase { "KeyWithoutACode", 0xFC, 0, "\xC3\xBC", ModifiedSymbol::Unknown,
            { MessageKind::Paint, false, u"\u00FC" } },
        StrokeCase { "LeftAltOnAKeyWithoutACode", 0xFC, sdl_mod::kLeftAlt, "\xC3\xBC", ModifiedSymbol::Unknown,
            { MessageKind::Paint, false, u"" } }),
    [](const ::testing::TestParamInfo<StrokeCase>& param) { return std::string(param.param.name); });

TEST(KeyStrokeTranslator, CarriesTheStrokesModifiersAndHoldsWhatIsDown)
{
    KeyStrokeTranslator keys;
    std::vector<WindowMessage> messages;
    const std::vector<KeyStroke> strokes
        = test::sdlChord(vk::letter('M'), sdl_mod::kLeftControl | sdl_mod::kLeftAlt | sdl_mod::kLeftShift, nullptr);
    ASSERT_EQ(strokes.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
        keys.translate(strokes[i], messages);
    EXPECT_TRUE(keys.isHeld(vk::kControl));
    EXPECT_TRUE(keys.isHeld(vk::kAlt));
    EXPECT_TRUE(keys.isHeld(vk::kShift));
    EXPECT_TRUE(keys.isHeld(vk::letter('M')));
    const WindowMessage& m = messages.back();
    EXPECT_EQ(m.kind, MessageKind::SysKeyDown);
    EXPECT_EQ(m.data & (kKeyDataModifiersGiven | kKeyDataControlHeld | kKeyDataShiftHeld | kKeyDataAltHeld),
        kKeyDataModifiersGiven | kKeyDataControlHeld | kKeyDataShiftHeld | kKeyDataAltHeld);
    for (size_t i = 4; i < strokes.size(); ++i)
        keys.translate(strokes[i], messages);
    EXPECT_FALSE(keys.isHeld(vk::kControl));
    EXPECT_FALSE(keys.isHeld(vk::kAlt));
    EXPECT_FALSE(keys.isHeld(vk::kShift));
    EXPECT_FALSE(keys.isHeld(vk::letter('M')));
}

// The SDL window on the dummy video driver, fed through SDL's event queue.
class SdlWindowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = createSdlDisplay("keys", 32, 24);
        if (!display)
            GTEST_SKIP() << "no SDL video driver";
        window = createSdlWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->create({}));
        WindowMessage message;
        while (window->peekMessage(message)) { }
    }
    void TearDown() override
    {
        if (window)
            window->destroy();
    }

    test::ScopedEnvironment driver { "SDL_VIDEODRIVER", "dummy" };
    std::unique_ptr<Display> display;
    std::unique_ptr<Window> window;
};

// The window pairs each key-down with the text input after it.
TEST_F(SdlWindowKeys, AltGrLettersAreTextAndLeftAltChordsAreChords)
{
    WindowMessage message;

    const int32_t rightAlt = scancodeKey(230);
    const int32_t leftAlt = scancodeKey(226);
    // AltGr+O typing "ó", then the left Alt's O with the letter an X display
    // reports, then a plain "a".
    ASSERT_TRUE(pushSdlKeyEvent(true, rightAlt, 230, sdl_mod::kRightAlt, false));
    ASSERT_TRUE(pushSdlKeyEvent(true, 'o', 18, sdl_mod::kRightAlt, false));
    ASSERT_TRUE(pushSdlTextInput("\xC3\xB3"));
    ASSERT_TRUE(pushSdlKeyEvent(false, 'o', 18, sdl_mod::kRightAlt, false));
    ASSERT_TRUE(pushSdlKeyEvent(false, rightAlt, 230, 0, false));
    ASSERT_TRUE(pushSdlKeyEvent(true, leftAlt, 226, sdl_mod::kLeftAlt, false));
    ASSERT_TRUE(pushSdlKeyEvent(true, 'o', 18, sdl_mod::kLeftAlt, false));
    ASSERT_TRUE(pushSdlTextInput("o"));
    ASSERT_TRUE(pushSdlKeyEvent(false, 'o', 18, sdl_mod::kLeftAlt, false));
    ASSERT_TRUE(pushSdlKeyEvent(false, leftAlt, 226, 0, false));
    ASSERT_TRUE(pushSdlKeyEvent(true, 'a', 4, 0, false));
    ASSERT_TRUE(pushSdlTextInput("a"));

    std::vector<WindowMessage> keys;
    while (window->peekMessage(message)) {
        if (message.kind >= MessageKind::KeyDown && message.kind <= MessageKind::Char)
            keys.push_back(message);
    }
    struct Expected {
        MessageKind kind;
        uint32_t code;
        bool typesText;
    };
    const Expected expected[] = {
        { MessageKind::SysKeyDown, vk::kAlt, false },
        { MessageKind::KeyDown, vk::letter('O'), true },
        { MessageKind::Char, 0xF3, false },
        { MessageKind::KeyUp, vk::letter('O'), false },
        { MessageKind::KeyUp, vk::kAlt, false },
        { MessageKind::SysKeyDown, vk::kAlt, false },
        { MessageKind::SysKeyDown, vk::letter('O'), false },
        { MessageKind::SysKeyUp, vk::letter('O'), false },
        { MessageKind::KeyUp, vk::kAlt, false },
        { MessageKind::KeyDown, vk::letter('A'), false },
        { MessageKind::Char, 'a', false },
    };
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].kind, expected[i].kind) << i;
        EXPECT_EQ(keys[i].code, expected[i].code) << i;
        EXPECT_EQ((keys[i].data & kKeyDataTypesText) != 0, expected[i].typesText) << i;
    }
}

// A key taken as a command takes its own characters out of the queue and
// nothing else: the keys typed after it, already in SDL's queue, stay typed.
TEST_F(SdlWindowKeys, AKeyTakenDropsOnlyItsOwnCharacters)
{
    WindowMessage message;

    // G (taken with its "g"), F5 (typing nothing), then "hi".
    ASSERT_TRUE(pushSdlKeyEvent(true, 'g', 10, 0, false));
    ASSERT_TRUE(pushSdlTextInput("g"));
    ASSERT_TRUE(pushSdlKeyEvent(false, 'g', 10, 0, false));
    ASSERT_TRUE(pushSdlKeyEvent(true, scancodeKey(62), 62, 0, false));
    ASSERT_TRUE(pushSdlKeyEvent(false, scancodeKey(62), 62, 0, false));
    for (const char* letter : { "h", "i" }) {
        ASSERT_TRUE(pushSdlKeyEvent(true, letter[0], letter[0] - 'a' + 4, 0, false));
        ASSERT_TRUE(pushSdlTextInput(letter));
        ASSERT_TRUE(pushSdlKeyEvent(false, letter[0], letter[0] - 'a' + 4, 0, false));
    }
    std::u16string typed;
    while (window->peekMessage(message)) {
        if (message.kind == MessageKind::KeyDown
            && (message.code == vk::letter('G') || message.code == vk::function(5)))
            window->dropCharsOfKeyTaken();
        if (message.kind == MessageKind::Char)
            typed.push_back(char16_t(message.code));
    }
    EXPECT_EQ(typed, u"hi");
}

} // namespace
} // namespace platform
