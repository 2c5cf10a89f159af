// Every chord that is a command, taken from the program's own tables (each
// row of the accelerator table, each macro key of the sample "macros.txt",
// and an Alt, a Ctrl+Alt and an Alt+Shift macro on every code a key of the
// keyboard gives, NumLock on or off, where a macro file can name the key),
// pressed through the platform's key events into the main window as the
// SDL keyboard reports it: as AltGr typing a character (the right Alt,
// with the display's text input) and as Ctrl+Alt typing one, the character
// reaches the speech line, or the focused text entry, and no command, macro,
// shortcut or speech-line chord runs; pressed with the left Alt (Ctrl, Shift)
// and typing nothing, the command or macro still runs and nothing is typed.

#include "app/main_window.h"
#include "gump/entry_core.h"
#include "platform/headless/headless_window.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "windows/macro_files.h"
#include "windows/macro_runner.h"

#include "fixtures/sample_macros.h"
#include "fixtures/sample_options_art.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

// The test programs are built in batches of files that share one unnamed
// namespace: the names are the file's own.
namespace {
namespace altgr_chords {

namespace vk = platform::vk;
namespace sdl_mod = test::sdl_mod;

enum class Source : uint8_t { Accelerator, SampleMacro, MacroKey };

struct CommandChord {
    std::string name;
    Source source;
    uint16_t key;
    bool control;
    bool alt;
    bool shift;
    uint16_t command; // an accelerator's
    // The macros bound while the chord is pressed (a macro chord's own).
    std::vector<macro::MacroRecord> macros;
};

std::string keyName(uint16_t key)
{
    const int32_t scan = macro::scanCodeForVirtualKey(key);
    std::string name;
    for (char c : scan > 0 ? std::string(macro::keyNameForScanCode(scan)) : std::string())
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    char code[8];
    std::snprintf(code, sizeof code, "%02X", unsigned(key));
    return name + "_" + code;
}

std::string chordName(const char* source, uint16_t key, bool control, bool alt, bool shift)
{
    return std::string(source) + "_" + (control ? "Ctrl" : "") + (alt ? "Alt" : "") + (shift ? "Shift" : "")
        + keyName(key);
}

bool isModifierKey(uint16_t key) { return key == vk::kShift || key == vk::kControl || key == vk::kAlt; }

// A code a macro can be bound to, and the scan code it is named by.
struct MacroKey {
    uint16_t code;
    int32_t scanCode;
    // A keypad digit's code, given with NumLock on: Shift with it makes the
    // key its navigation twin, so no chord holds Shift with this code.
    bool keypadDigit = false;
};

// Every code a macro can be bound to, once: each key of the keyboard whose
// scan code the macro file names, with the code it gives with NumLock on
// and with it off (the keypad's digits and their navigation keys).
std::vector<MacroKey> macroKeys()
{
    std::vector<MacroKey> keys;
    for (uint32_t locks : { sdl_mod::kNumLock, 0u }) {
        for (const test::SdlPhysicalKey& key : test::sdlKeyboard()) {
            if (macro::keyNameForScanCode(key.pcScanCode).empty())
                continue;
            const uint16_t code = platform::virtualKeyForSdlKey(key.sdlKey, key.scancode, locks);
            const bool known
                = std::any_of(keys.begin(), keys.end(), [code](const MacroKey& taken) { return taken.code == code; });
            if (code && !known)
                keys.push_back({ code, key.pcScanCode, key.keypadNumber && locks == sdl_mod::kNumLock });
        }
    }
    return keys;
}

std::vector<CommandChord> commandChords()
{
    std::vector<CommandChord> chords;
    for (const Accelerator& row : acceleratorTable()) {
        chords.push_back({ chordName("Accelerator", row.virtualKey, row.control, row.alt, row.shift),
            Source::Accelerator, row.virtualKey, row.control, row.alt, row.shift, row.command, {} });
    }
    const std::vector<macro::MacroRecord> sample = macro::parseMacroFile(
        fixture::sampleWindowMacros(), macro::parseKeyNames(fixture::sampleKeyNamesFile()));
    for (const macro::MacroRecord& record : sample) {
        chords.push_back({ chordName("SampleMacro", uint16_t(record.virtualKey), record.control, record.alt,
                               record.shift),
            Source::SampleMacro, uint16_t(record.virtualKey), record.control, record.alt, record.shift, 0, sample });
    }
    std::vector<MacroKey> keys;
    for (const MacroKey& key : macroKeys()) {
        if (!isModifierKey(key.code) && test::sdlKeyFor(key.code) != 0)
            keys.push_back(key);
    }
    struct Modifiers {
        bool control;
        bool shift;
    };
    for (const MacroKey& macroKey : keys) {
        const uint16_t key = macroKey.code;
        for (Modifiers held : { Modifiers { false, false }, Modifiers { true, false }, Modifiers { false, true } }) {
            if (held.shift && macroKey.keypadDigit)
                continue;
            macro::MacroRecord record;
            record.virtualKey = key;
            record.keyData = uint32_t(macroKey.scanCode) << 16;
            record.control = held.control;
            record.alt = true;
            record.shift = held.shift;
            record.count = 1;
            record.actions[0].action = macro::kLastSkill;
            chords.push_back({ chordName("MacroKey", key, held.control, true, held.shift), Source::MacroKey, key,
                held.control, true, held.shift, 0, { record } });
        }
    }
    return chords;
}

// The main window as the program runs it, with what it asks of the rest
// recorded: the loop hands each message to the accelerator lookup and then
// to the window procedure.
class Desk {
public:
    explicit Desk(bool entryFocused)
    {
        WindowServices services;
        services.isInGame = [] { return false; };
        services.runCommand = [this](uint16_t id) { commands.push_back(id); };
        services.startMacroForKey
            = [](uint16_t key, bool control, bool alt, bool shift) { return macro::startMacroForKey(key, control, alt, shift); };
        services.hasFocusedGump = [entryFocused] { return entryFocused; };
        services.isFocusedGumpSingleLineEntry = [] { return true; };
        services.sendKeyToFocusedGump = [this](uint32_t code) {
            if (code >= GumpKey::kKeyBase)
                ++shortcuts;
            else
                entered.push_back(char16_t(code));
        };
        // The modifier keys' own downs reach the speech line as any key does.
        services.speechKeyDown = [this](uint16_t key, uint32_t) {
            if (!isModifierKey(key))
                ++shortcuts;
            return true;
        };
        services.speechChar = [this](uint32_t code) { spoken.push_back(char16_t(code)); };
        services.showContextHelp = [this] { ++shortcuts; };
        main = std::make_unique<MainWindow>(window, services, WindowSettings {});
        // A paste would show as typed text.
        window.setClipboardText(u"#");
    }

    void press(const std::vector<platform::KeyStroke>& strokes)
    {
        test::deliverStrokes(window, strokes);
        platform::WindowMessage message;
        while (window.peekMessage(message)) {
            // The window procedure would close the window.
            if (message.kind == platform::MessageKind::Close) {
                closed = true;
                continue;
            }
            main->translateAccelerator(message);
            main->handleMessage(message);
        }
    }

    bool ran(uint16_t command) const
    {
        if (command == command::kExit)
            return closed;
        if (command == command::kToggleDisplayMode)
            return window.fullScreen();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    bool ranAnyCommand() const { return !commands.empty() || closed || window.fullScreen(); }

    platform::HeadlessWindow window;
    std::unique_ptr<MainWindow> main;
    std::vector<uint16_t> commands;
    bool closed = false;
    int32_t shortcuts = 0;
    std::u16string spoken;
    std::u16string entered;
};

class CommandChordAsText : public ::testing::TestWithParam<CommandChord> {
protected:
    void SetUp() override
    {
        macro::macroList().replace(GetParam().macros);
        macro::macroRunState() = {};
    }
    void TearDown() override
    {
        macro::macroList().replace({});
        macro::macroRunState() = {};
    }

    // The SDL modifiers of the chord, its Alt given as `alt`.
    uint32_t modifiersWith(uint32_t alt) const
    {
        const CommandChord& chord = GetParam();
        return (chord.control ? sdl_mod::kLeftControl : 0) | (chord.shift ? sdl_mod::kLeftShift : 0) | alt;
    }
};

TEST_P(CommandChordAsText, TypesItsCharacterAndRunsNothing)
{
    const CommandChord& chord = GetParam();
    struct Way {
        const char* name;
        uint32_t modifiers;
    };
    // AltGr is the right Alt, with Ctrl where the chord has it; Ctrl+Alt
    // typing is a left Ctrl with the left Alt.
    const Way ways[] = { { "AltGr", modifiersWith(sdl_mod::kRightAlt) },
        { "Ctrl+Alt", modifiersWith(sdl_mod::kLeftAlt) | sdl_mod::kLeftControl } };
    for (const Way& way : ways) {
        for (bool entryFocused : { false, true }) {
            SCOPED_TRACE(std::string(way.name) + (entryFocused ? " into a text entry" : " into the speech line"));
            macro::macroRunState() = {};
            Desk desk(entryFocused);
            // "ő", a letter none of the keys has for its own.
            desk.press(test::sdlChord(chord.key, way.modifiers, "\xC5\x91"));
            EXPECT_EQ(entryFocused ? desk.entered : desk.spoken, u"\u0151");
            EXPECT_TRUE((entryFocused ? desk.spoken : desk.entered).empty());
            EXPECT_FALSE(desk.ranAnyCommand());
            EXPECT_FALSE(macro::macroRunState().running) << "a macro ran";
            EXPECT_EQ(desk.shortcuts, 0) << "a shortcut or a speech-line chord ran";
        }
    }
}

TEST_P(CommandChordAsText, WithTheLeftAltTypingNothingRunsIt)
{
    const CommandChord& chord = GetParam();
    macro::macroRunState() = {};
    Desk desk(false);
    // The letter an X display reports with a left Alt chord is the key's own.
    const int32_t own = test::sdlKeyFor(chord.key);
    const std::string letter = own > 0x20 && own < 0x7F ? std::string(1, char(own)) : std::string();
    desk.press(test::sdlChord(chord.key, modifiersWith(chord.alt ? sdl_mod::kLeftAlt : 0),
        letter.empty() ? nullptr : letter.c_str()));
    if (chord.source == Source::Accelerator) {
        EXPECT_TRUE(desk.ran(chord.command));
    } else {
        EXPECT_TRUE(macro::macroRunState().running);
    }
    if (chord.alt || chord.control) {
        EXPECT_TRUE(desk.spoken.empty()) << "a chord's letter is no text";
    }
}

// Every key the macro file names is a key of the keyboard, and every code a
// macro can be bound to can be pressed on it, so the chords above leave none
// out: the key beside the left Shift of 102-key keyboards too, whose SDL
// code follows the layout ('<', '\\'...) while its code does not.
TEST(MacroKeysOnTheSdlKeyboard, EveryKeyCanBePressed)
{
    std::vector<std::string> missing;
    for (int32_t scan = 1; scan < macro::kKeyNameCount; ++scan) {
        const std::string_view name = macro::keyNameForScanCode(scan);
        const bool onTheKeyboard = std::any_of(test::sdlKeyboard().begin(), test::sdlKeyboard().end(),
            [scan](const test::SdlPhysicalKey& key) { return key.pcScanCode == scan; });
        if (!name.empty() && !onTheKeyboard)
            missing.emplace_back(name);
    }
    EXPECT_EQ(missing, std::vector<std::string> {});
    std::vector<uint16_t> unreachable;
    for (const MacroKey& key : macroKeys()) {
        if (test::sdlKeyFor(key.code) == 0)
            unreachable.push_back(key.code);
    }
    EXPECT_EQ(unreachable, std::vector<uint16_t> {});
}

void PrintTo(const CommandChord& chord, std::ostream* out) { *out << chord.name; }

INSTANTIATE_TEST_SUITE_P(Chords, CommandChordAsText, ::testing::ValuesIn(commandChords()),
    [](const ::testing::TestParamInfo<CommandChord>& param) { return param.param.name; });

} // namespace altgr_chords
} // namespace
