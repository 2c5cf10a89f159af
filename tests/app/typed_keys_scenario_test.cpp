// Every key of a PC keyboard, with NumLock on and with it off, pressed into
// the places of the running program that take keys, as the player meets
// them: the real client runs headless against the test server's stage and
// each key goes in as an SDL keyboard reports it, made into the window's
// messages by the SDL backend's translation. The keys come from the table of
// a keyboard's keys, not from the program's key names. Each press is judged
// against what the key is on the keyboard (the keypad is the navigation
// block with NumLock off and types digits with it on):
// - the speech line (no window has the keyboard) takes the characters a key
//   types, Backspace deletes, Enter says the line, the eight walking keys
//   walk, Tab toggles war mode, F1 shows the context help, and every other
//   key does nothing;
// - a text entry with the keyboard (the ignore list's row of the options
//   window) takes the characters its font has, Backspace deletes, Home and
//   Left move the caret, Tab toggles war mode and moves on to the list's
//   next row, F1 shows the context help, and every other key does nothing
//   (Enter and Escape are its list's, which takes neither).
// Between presses the place is set back to the line or entry "ab".

#include "app/main_window.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "messenger/context_help_window.h"
#include "platform/clock.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"
#include "support/window_input.h"
#include "text/ascii_font.h"
#include "windows/edit_list_gump.h"
#include "windows/options_gump.h"
#include "windows/speech_entry.h"
#include "world/walking.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
namespace typed_keys {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;
using test::SdlPhysicalKey;

// The speech line's font in byte mode, and the ignore list's rows'.
constexpr int32_t kSpeechFont = 3;
constexpr int32_t kRowFont = 1;
// How long a key that walks is given to finish its step.
constexpr uint32_t kWalkWaitMs = 3000;

enum class Place : uint8_t { SpeechLine, TextEntry };

using Press = test::SdlPress;

std::vector<Press> presses() { return test::sdlPressesWithNumLockOnAndOff(); }

// The key a press is on the keyboard: the keypad's number keys with NumLock
// off are the navigation block's.
std::string keyAsPressed(const Press& press)
{
    static const std::map<std::string, std::string> navigation = { { "Keypad7", "Home" }, { "Keypad8", "Up" },
        { "Keypad9", "PageUp" }, { "Keypad4", "Left" }, { "Keypad5", "Clear" }, { "Keypad6", "Right" },
        { "Keypad1", "End" }, { "Keypad2", "Down" }, { "Keypad3", "PageDown" }, { "Keypad0", "Insert" },
        { "KeypadPeriod", "Delete" } };
    if (press.key->keypadNumber && !press.numLock)
        return navigation.at(press.key->name);
    return press.key->name;
}

// The characters a press types: the key's text, the keypad's digits only
// with NumLock on.
std::string typedBy(const Press& press)
{
    return press.key->keypadNumber && !press.numLock ? std::string() : press.key->text;
}

bool isWalkingKey(const std::string& key)
{
    for (const char* walking : { "PageUp", "PageDown", "End", "Home", "Left", "Up", "Right", "Down" })
        if (key == walking)
            return true;
    return false;
}

// What the press must do in the place, as the keys' rules say.
std::string expectedOf(Place place, const Press& press)
{
    const std::string key = keyAsPressed(press);
    const std::string typed = typedBy(press);
    if (key == "F1")
        return "shows the context help";
    if (key == "Tab")
        return place == Place::SpeechLine ? "toggles war mode" : "toggles war mode, moves to the next row";
    if (key == "Backspace")
        return "deletes a character";
    if (place == Place::SpeechLine) {
        if (key == "Return" || key == "KeypadEnter")
            return "says the line";
        if (isWalkingKey(key))
            return "walks";
        // A blank and the mode characters on a line that holds text are
        // appended without a look at the font.
        const bool plain = typed == " " || typed == "/" || typed == "." || typed == "=";
        if (!typed.empty() && (plain || hasAsciiGlyph(kSpeechFont, uint8_t(typed[0]))))
            return "types " + typed;
        return "nothing";
    }
    if (key == "Home")
        return "caret at 0";
    if (key == "Left")
        return "caret at 1";
    if (!typed.empty() && hasAsciiGlyph(kRowFont, uint8_t(typed[0])))
        return "types " + typed;
    return "nothing";
}

// The ignore list's first row on the options window, or null.
InputControl* ignoreRow()
{
    OptionsGump* options = openOptionsWindow();
    return options && options->ignoreList() ? options->ignoreList()->rowEntry(0) : nullptr;
}

class TypedKeysSession final : public StageScenario {
public:
    TypedKeysSession(test::StageWorld& stage, StageLog& log, Place place)
        : StageScenario(stage)
        , m_log(log)
        , m_place(place)
    {
    }

private:
    std::string text() const
    {
        if (m_place == Place::SpeechLine) {
            std::string narrow;
            for (char16_t unit : speechEntry().text())
                narrow.push_back(char(unit));
            return narrow;
        }
        InputControl* row = ignoreRow();
        return row ? row->narrowText() : std::string();
    }
    bool hasKeyboard() const
    {
        return m_place == Place::SpeechLine ? gumpFocus() == nullptr : ignoreRow() && gumpFocus() == ignoreRow();
    }

    // The place back at "ab", the caret at its end, with the keyboard, as
    // the player would leave it; the context help closed.
    void setBack()
    {
        if (ContextHelpGump* help = contextHelpWindow())
            closeGump(help);
        if (m_place == Place::SpeechLine) {
            std::string keys(text().size(), '\b');
            if (text() != "ab")
                type(keys + "ab");
            return;
        }
        if (InputControl* row = ignoreRow()) {
            row->setNarrowText("ab");
            row->setCaret(2);
            row->redraw();
        }
    }

    void clickRow()
    {
        if (InputControl* row = ignoreRow()) {
            const ScreenRect rect = row->screenRect();
            m_at = platform::clock().tickMs();
            m_clicked = true;
            click(rect.left + 20, (rect.top + rect.bottom) / 2);
        }
    }
    bool later(uint32_t ms) const { return platform::clock().tickMs() - m_at > ms; }

    std::string outcome()
    {
        std::vector<std::string> parts;
        const std::string now = text();
        const bool said = m_log.count(0x03) + m_log.count(0xAD) > m_saidBefore;
        if (now != "ab") {
            if (now.size() > 2 && now.rfind("ab", 0) == 0)
                parts.push_back("types " + now.substr(2));
            else if (now == "a")
                parts.push_back("deletes a character");
            else if (!(now.empty() && said))
                parts.push_back("leaves \"" + now + "\"");
        }
        if (said)
            parts.push_back("says the line");
        if (m_log.count(0x02) > m_walksBefore)
            parts.push_back("walks");
        if (m_log.count(0x72) > m_warBefore)
            parts.push_back("toggles war mode");
        if (m_place == Place::TextEntry) {
            InputControl* row = ignoreRow();
            if (row && gumpFocus() == row && row->caret() != int32_t(now.size()))
                parts.push_back("caret at " + std::to_string(row->caret()));
            OptionsGump* options = openOptionsWindow();
            if (options && options->ignoreList() && gumpFocus() == options->ignoreList()->rowEntry(1))
                parts.push_back("moves to the next row");
            else if (gumpFocus() != row)
                parts.push_back("loses the keyboard");
        }
        if (contextHelpWindow())
            parts.push_back("shows the context help");
        std::string line;
        for (const std::string& part : parts)
            line += (line.empty() ? "" : ", ") + part;
        return line.empty() ? "nothing" : line;
    }

    void addPlaceSteps()
    {
        if (m_place == Place::SpeechLine) {
            step("the line typed", [this] { type("ab"); }, [this] { return settled(text() == "ab"); });
            return;
        }
        step("the options window from Alt+O", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
        step(
            "the filter tab",
            [this] {
                OptionsGump* options = openOptionsWindow();
                int32_t x = 0, y = 0;
                if (options && OptionsGump::tabPlace(OptionsGump::kFilterTab, options->width(), x, y)) {
                    options->localToScreen(x, y);
                    m_at = platform::clock().tickMs();
                    click(x + 5, y + 5);
                }
            },
            [this] { return ignoreRow() && ignoreRow()->isVisible() && later(4 * test::kClickPressMs); });
        step("the ignore list's row", [this] { clickRow(); },
            [this] { return hasKeyboard() && later(4 * test::kClickPressMs); });
        step("the row typed", [this] { type("ab"); }, [this] { return settled(text() == "ab"); });
    }

    void addSteps() override
    {
        addPlaceSteps();
        for (const Press& each : presses()) {
            step(
                each.key->name.c_str(),
                [this, each] {
                    m_saidBefore = m_log.count(0x03) + m_log.count(0xAD);
                    m_walksBefore = m_log.count(0x02);
                    m_warBefore = m_log.count(0x72);
                    m_updates = 0;
                    m_at = platform::clock().tickMs();
                    test::deliverStrokes(window(), test::sdlLonePress(*each.key, each.numLock));
                },
                [this, each] {
                    // The key's messages are taken at the next pass of the
                    // loop; a step it started is waited out.
                    if (++m_updates < 3)
                        return false;
                    const bool walking = m_log.count(0x02) > m_walksBefore;
                    if (walking && !(isWalkIdle() && stepQueue().count == 0) && !later(kWalkWaitMs))
                        return false;
                    const std::string found = outcome();
                    const std::string expected = expectedOf(m_place, each);
                    ++m_presses;
                    if (found != expected) {
                        ++m_wrong;
                        say(each.key->name + (each.numLock ? ", NumLock on: " : ", NumLock off: ") + found
                            + " (should: " + expected + ")");
                    }
                    setBack();
                    return true;
                });
            step("set back", [this] { m_clicked = false; }, [this] {
                // A click in the row gives it the keyboard back; the click is
                // over once its release has come.
                if (m_clicked && !later(4 * test::kClickPressMs))
                    return false;
                if (m_place == Place::TextEntry && !hasKeyboard()) {
                    if (!contextHelpWindow())
                        clickRow();
                    return false;
                }
                return text() == "ab" && hasKeyboard() && !contextHelpWindow();
            });
        }
        step("the walk", nullptr, [this] {
            say(std::to_string(m_presses) + " presses, " + std::to_string(m_wrong) + " not as the keys' rules say");
            return true;
        });
        addQuitStep();
    }

    StageLog& m_log;
    Place m_place;
    size_t m_saidBefore = 0;
    size_t m_walksBefore = 0;
    size_t m_warBefore = 0;
    int32_t m_updates = 0;
    uint32_t m_at = 0;
    bool m_clicked = false;
    int32_t m_presses = 0;
    int32_t m_wrong = 0;
};

[[noreturn]] void walkKeys(const std::string& directory, Place place)
{
    test::StageWorld stage;
    StageLog log;
    TypedKeysSession session(stage, log, place);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessTypedKeys : public app_test::HeadlessClientTest {
protected:
    HeadlessTypedKeys()
        : HeadlessClientTest("900000")
    {
    }
    static std::string walked() { return "\n" + std::to_string(presses().size()) + " presses, 0 not as the keys' rules say\n"; }
};

TEST_F(HeadlessTypedKeys, TheSpeechLineTakesEveryKeyWithNumLockOnAndOff)
{
    EXPECT_EXIT(walkKeys(client.path(), Place::SpeechLine), ::testing::ExitedWithCode(0), walked());
}

TEST_F(HeadlessTypedKeys, ATextEntryTakesEveryKeyWithNumLockOnAndOff)
{
    EXPECT_EXIT(walkKeys(client.path(), Place::TextEntry), ::testing::ExitedWithCode(0), walked());
}

} // namespace typed_keys
} // namespace
