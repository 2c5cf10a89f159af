// The macro page's key entry takes every key of a PC keyboard, with NumLock
// on and with it off, in the running program: the real client runs headless
// on the sample data against the test server's stage, the options window is
// opened as the player opens it (Alt+O, the macro tab, a click in the key
// entry), and each key goes in as an SDL keyboard reports it (its scancode,
// its key code, the NumLock state, the text the display types with it),
// made into the window's messages by the SDL backend's translation. The
// keys come from the table of a keyboard's keys with their scan codes on a
// PC keyboard, not from the program's key names. A key whose scan code the
// key-name file names is taken: the shown macro gets the code of the key's
// key-down and its scan code, the entry shows its name, and the macro file
// written with it reads back as that key. A key the key-name file has no
// name for (the system keys, F13 and up, Pause) is not taken, since a macro
// file could not be read back with it; the entry keeps the key it had.

#include "app/main_window.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_options_art.h"
#include "gump/input_control.h"
#include "platform/clock.h"
#include "protocol/login_state.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"
#include "support/window_input.h"
#include "windows/macro_files.h"
#include "windows/options_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {
namespace macro_key_entry {

using platform::MessageKind;
using test::SdlPhysicalKey;

// Where the key entry is on the options window.
constexpr int32_t kKeyEntryX = 143 + 5;
constexpr int32_t kKeyEntryY = 163 + 5;

// The name the key-name file gives the key's scan code; empty for none.
std::string fileName(const macro::KeyNameTable& names, int32_t scanCode)
{
    if (scanCode <= 0 || scanCode >= macro::kKeyNameCount || !names[size_t(scanCode)])
        return {};
    return *names[size_t(scanCode)];
}

using Press = test::SdlPress;

std::vector<Press> presses() { return test::sdlPressesWithNumLockOnAndOff(); }

class KeyEntrySession final : public app_test::SteppedScenario {
private:
    static OptionsGump* options() { return openOptionsWindow(); }
    static const macro::MacroRecord* shownMacro()
    {
        OptionsGump* window = options();
        const int32_t shown = window ? window->currentMacro() : -1;
        return shown >= 0 ? &window->workingMacros()[size_t(shown)] : nullptr;
    }

    void clickWindow(int32_t x, int32_t y)
    {
        if (OptionsGump* window = options()) {
            window->localToScreen(x, y);
            m_at = platform::clock().tickMs();
            click(x, y);
        }
    }
    bool later() const { return platform::clock().tickMs() - m_at > 4 * test::kClickPressMs; }

    // What the press did to the shown macro and the entry, against what the
    // key-name file says of the key's scan code.
    void judge(const Press& press)
    {
        const SdlPhysicalKey& key = *press.key;
        const macro::KeyNameTable& names = macro::macroList().keyNames;
        const std::string name = fileName(names, key.pcScanCode);
        const macro::MacroRecord* record = shownMacro();
        const std::string shown = options() ? options()->keyEntry()->narrowText() : "";
        const char* lock = press.numLock ? "NumLock on" : "NumLock off";
        char said[160];
        if (name.empty()) {
            ++m_refused;
            m_refusedKeys.insert(key.name);
            if (record && record->virtualKey == m_before.virtualKey && record->keyData == m_before.keyData
                && shown == m_shownBefore)
                return;
            std::snprintf(said, sizeof said, "%s, %s: taken as \"%s\", though the file names no key 0x%02X",
                key.name.c_str(), lock, shown.c_str(), unsigned(key.pcScanCode));
            ++m_wrong;
            say(said);
            return;
        }
        ++m_taken;
        // The macro file as the writer stores it, read back with the names:
        // a key of that name (the first of them, where two share it).
        bool readBack = false;
        if (record) {
            const std::vector<macro::MacroRecord> read = macro::parseMacroFile(macro::formatMacroFile({ *record }), names);
            readBack = read.size() == 1 && fileName(names, read[0].scanCode()) == name;
            if (readBack && read[0].scanCode() != key.pcScanCode)
                m_readAsTwin.insert(key.name);
        }
        if (record && m_downCode != 0 && record->virtualKey == m_downCode && record->scanCode() == key.pcScanCode
            && shown == name && readBack)
            return;
        std::snprintf(said, sizeof said,
            "%s, %s: the entry shows \"%s\", key 0x%02X scan 0x%02X, read back: %s; the key-down was 0x%02X, \"%s\" "
            "0x%02X",
            key.name.c_str(), lock, shown.c_str(), record ? unsigned(record->virtualKey) : 0u,
            record ? unsigned(record->scanCode()) : 0u, readBack ? "yes" : "no", unsigned(m_downCode), name.c_str(),
            unsigned(key.pcScanCode));
        ++m_wrong;
        say(said);
    }

    void addSteps() override
    {
        addLoginRoad();
        step("in the world", nullptr, [this] { return settled(loginSession().loggedIn && player()); });
        step("the options window from Alt+O", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(options() != nullptr); });
        step(
            "the macro tab",
            [this] {
                int32_t x = 0, y = 0;
                if (options() && OptionsGump::tabPlace(OptionsGump::kMacroTab, options()->width(), x, y))
                    clickWindow(x + 5, y + 5);
            },
            [this] { return options() && options()->group() == OptionsGump::kMacroTab && later(); });
        step("the key entry", [this] { clickWindow(kKeyEntryX, kKeyEntryY); },
            [this] { return options() && options()->keyEntryFocused() && later(); });
        step(
            "the key-down watched",
            [this] {
                window().watchTaken([this](const platform::WindowMessage& message) {
                    if (message.kind == MessageKind::KeyDown || message.kind == MessageKind::SysKeyDown)
                        m_downCode = uint16_t(message.code);
                });
            },
            [] { return true; });
        for (const Press& each : presses()) {
            step(
                each.key->name.c_str(),
                [this, each] {
                    const macro::MacroRecord* record = shownMacro();
                    m_before = record ? *record : macro::MacroRecord {};
                    m_shownBefore = options() ? options()->keyEntry()->narrowText() : "";
                    m_downCode = 0;
                    m_updates = 0;
                    test::deliverStrokes(window(), test::sdlLonePress(*each.key, each.numLock));
                },
                [this, each] {
                    // The key's messages are taken at the next pass of the
                    // loop; a few passes later whatever they did is done.
                    if (++m_updates < 3)
                        return false;
                    judge(each);
                    return true;
                });
        }
        step("the walk", nullptr, [this] {
            say(std::to_string(m_taken) + " keys taken, " + std::to_string(m_refused) + " refused, "
                + std::to_string(m_wrong) + " not as the key-name file names them");
            std::string refused = "refused:";
            for (const std::string& name : m_refusedKeys)
                refused += " " + name;
            say(refused);
            std::string twins = "read back as the first key of their name:";
            for (const std::string& name : m_readAsTwin)
                twins += " " + name;
            say(twins);
            say(std::string("the key entry ") + (options() && options()->keyEntryFocused() ? "keeps" : "lost")
                + " the keyboard");
            end();
            return true;
        });
    }

    static void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

    uint32_t m_at = 0;
    int32_t m_updates = 0;
    uint16_t m_downCode = 0;
    macro::MacroRecord m_before;
    std::string m_shownBefore;
    int32_t m_taken = 0;
    int32_t m_refused = 0;
    int32_t m_wrong = 0;
    std::set<std::string> m_refusedKeys;
    std::set<std::string> m_readAsTwin;
};

class HeadlessMacroKeyEntry : public app_test::HeadlessClientTest {
protected:
    HeadlessMacroKeyEntry()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessMacroKeyEntry, TakesEveryKeyTheKeyNameFileNamesWithNumLockOnAndOff)
{
    // What the walk must find, from the keyboard's table and the key-name
    // file the client reads.
    const macro::KeyNameTable names = macro::parseKeyNames(fixture::sampleKeyNamesFile());
    int32_t taken = 0;
    int32_t refused = 0;
    std::set<std::string> refusedKeys;
    std::set<std::string> readAsTwin;
    for (const Press& each : presses()) {
        const std::string name = fileName(names, each.key->pcScanCode);
        if (name.empty()) {
            ++refused;
            refusedKeys.insert(each.key->name);
            continue;
        }
        ++taken;
        int32_t first = 1;
        while (fileName(names, first) != name)
            ++first;
        if (first != each.key->pcScanCode)
            readAsTwin.insert(each.key->name);
    }
    std::string refusedLine = "refused:";
    for (const std::string& name : refusedKeys)
        refusedLine += " " + name;
    std::string twinLine = "read back as the first key of their name:";
    for (const std::string& name : readAsTwin)
        twinLine += " " + name;
    EXPECT_EXIT(
        {
            KeyEntrySession session;
            app_test::playAgainstStage(client, session, false);
        },
        ::testing::ExitedWithCode(0),
        "\n" + std::to_string(taken) + " keys taken, " + std::to_string(refused)
            + " refused, 0 not as the key-name file names them\n" + refusedLine + "\n" + twinLine
            + "\nthe key entry keeps the keyboard\n$");
}

} // namespace macro_key_entry
} // namespace
