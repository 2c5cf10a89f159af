#pragma once
// The walk of a text control's key table in the running program: the keys
// of the keyboard that hand a control each code of the table, found through
// the platform's translation of SDL's key events and the main window's table
// of the keys it hands on; the key events of a press with modifier keys held
// round it; the rows; and the session that opens a control's window as a
// player does and presses each row's keys on it, one event a loop pass.

#include "gump/entry_core.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/key_strokes.h"
#include "platform/sdl/sdl_key_map.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"
#include "support/test_shard_server.h"

#include "stepped_scenario.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace control_keys {


using test::SdlPhysicalKey;
namespace sdl_mod = test::sdl_mod;

// A key of the keyboard pressed alone with NumLock on or off, and the code
// the focused control is handed for it.
struct CodePress {
    const SdlPhysicalKey* key;
    bool numLock;
    uint32_t code;
};

inline std::string keyName(const CodePress& press)
{
    return press.key->name + (press.numLock ? " (NumLock on)" : " (NumLock off)");
}

// The codes a key's press hands the control holding the keyboard, by the
// platform's translation of its SDL events into window messages and the
// main window's table of the navigation keys it hands on: the navigation
// code, the control character, and the characters it types (0x20 and up).
inline std::vector<uint32_t> codesOfPress(const SdlPhysicalKey& key, bool numLock)
{
    std::vector<uint32_t> codes;
    if (key.modifierBit)
        return codes;
    platform::KeyStrokeTranslator translator;
    std::vector<platform::WindowMessage> messages;
    translator.translate(test::sdlLonePress(key, numLock).front(), messages);
    for (const platform::WindowMessage& message : messages) {
        if (message.kind == platform::MessageKind::KeyDown) {
            for (uint32_t code : GumpKey::kNavigationKeys) {
                if (code == GumpKey::kKeyBase + message.code)
                    codes.push_back(code);
            }
        } else if (message.kind == platform::MessageKind::Char) {
            codes.push_back(message.code);
        }
    }
    return codes;
}

// Every press of the keyboard that hands a control a code of the key
// tables: a navigation key or a control character.
inline std::vector<CodePress> tableKeyPresses()
{
    std::vector<CodePress> found;
    for (const test::SdlPress& press : test::sdlPressesWithNumLockOnAndOff()) {
        for (uint32_t code : codesOfPress(*press.key, press.numLock)) {
            if (GumpKey::isNavigationKey(code) || code < 0x20)
                found.push_back({ press.key, press.numLock, code });
        }
    }
    return found;
}

// The presses that hand a control this code: every key of a table's code,
// or every key that types exactly this character.
inline std::vector<CodePress> presses(uint32_t code)
{
    if (code < 0x20 || GumpKey::isNavigationKey(code)) {
        std::vector<CodePress> found;
        for (const CodePress& press : tableKeyPresses()) {
            if (press.code == code)
                found.push_back(press);
        }
        return found;
    }
    std::vector<CodePress> found;
    for (const test::SdlPress& press : test::sdlPressesWithNumLockOnAndOff()) {
        const std::vector<uint32_t> codes = codesOfPress(*press.key, press.numLock);
        if (codes.size() == 1 && codes.front() == code)
            found.push_back({ press.key, press.numLock, code });
    }
    return found;
}

// The modifier keys held through a row's key: none, either Shift key, or
// either Ctrl key with the Shift key of its side.
enum class Held { Nothing, Shift, ControlAndShift };

struct Hold {
    const char* name;
    uint32_t sdlModifiers;
};

inline std::vector<Hold> holdsOf(Held held)
{
    switch (held) {
    case Held::Nothing: return { { "", 0 } };
    case Held::Shift:
        return { { " with the left Shift", sdl_mod::kLeftShift }, { " with the right Shift", sdl_mod::kRightShift } };
    case Held::ControlAndShift:
        return { { " with the left Ctrl and Shift", sdl_mod::kLeftControl | sdl_mod::kLeftShift },
            { " with the right Ctrl and Shift", sdl_mod::kRightControl | sdl_mod::kRightShift } };
    }
    return {};
}

// The key events of the press with the modifier keys held round it, as SDL's
// keyboard reports them: each modifier key goes down and the bits grow, the
// key goes down and up, the modifier keys come up. A held key types nothing
// (the rows that hold one press keys that type nothing).
inline std::vector<platform::KeyStroke> strokesOf(const CodePress& press, uint32_t held)
{
    if (!held)
        return test::sdlLonePress(*press.key, press.numLock);
    constexpr std::pair<uint32_t, int32_t> kModifierKeys[] = { { sdl_mod::kLeftControl, 224 },
        { sdl_mod::kRightControl, 228 }, { sdl_mod::kLeftShift, 225 }, { sdl_mod::kRightShift, 229 } };
    uint32_t bits = press.numLock ? sdl_mod::kNumLock : 0;
    std::vector<platform::KeyStroke> strokes;
    auto modifierStroke = [&](bool down, int32_t scancode) {
        const SdlPhysicalKey& key = *test::sdlKeyOfScancode(scancode);
        strokes.push_back(platform::keyStrokeForSdlKey(down, key.sdlKey, key.scancode, bits, false, nullptr));
    };
    for (const auto& [bit, scancode] : kModifierKeys) {
        if (held & bit) {
            bits |= bit;
            modifierStroke(true, scancode);
        }
    }
    for (bool down : { true, false })
        strokes.push_back(platform::keyStrokeForSdlKey(down, press.key->sdlKey, press.key->scancode, bits, false, nullptr));
    for (auto modifier = std::rbegin(kModifierKeys); modifier != std::rend(kModifierKeys); ++modifier) {
        if (held & modifier->first) {
            bits &= ~modifier->first;
            modifierStroke(false, modifier->second);
        }
    }
    return strokes;
}

// What the window the control sits in shows after a row's key besides the
// control's own text and caret.
enum class Outcome {
    Stays, // the control keeps the keyboard
    PasswordTakesTheKeyboard,
    FreshMainMenu,
    LogsIn,
    KeyboardLeaves,
    LineSaid,
    QueryAnswered,
    BodyTakesTheKeyboard,
};

inline const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Stays: return "the control keeps the keyboard";
    case Outcome::PasswordTakesTheKeyboard: return "the password entry takes the keyboard";
    case Outcome::FreshMainMenu: return "a fresh main menu";
    case Outcome::LogsIn: return "the stage hears the login";
    case Outcome::KeyboardLeaves: return "the keyboard leaves the control";
    case Outcome::LineSaid: return "the line is said";
    case Outcome::QueryAnswered: return "the query is answered";
    case Outcome::BodyTakesTheKeyboard: return "the body takes the keyboard";
    }
    return "";
}

// A control's text and its caret (an entry's, an edit line's) or its
// selection from `from` to `to` (an HTML view's).
struct Shown {
    const char16_t* text;
    int32_t from;
    int32_t to;
};

// A row of a control's key table: its code and the modifier keys held, what
// the control holds before the key, and after it (no text: its window goes)
// with what the window shows.
struct Row {
    const char* name;
    uint32_t code;
    Held held;
    Shown before;
    Shown after;
    Outcome outcome = Outcome::Stays;
};

// The presses a row's walk makes: each of its keys once, the holds taken in
// turn, so that each key and each hold is pressed.
inline std::vector<std::pair<CodePress, Hold>> pressesOfRow(const Row& row)
{
    const std::vector<CodePress> keys = presses(row.code);
    const std::vector<Hold> holds = holdsOf(row.held);
    std::vector<std::pair<CodePress, Hold>> walked;
    for (size_t i = 0; !keys.empty() && (i < keys.size() || i < holds.size()); ++i)
        walked.push_back({ keys[i % keys.size()], holds[i % holds.size()] });
    return walked;
}

inline std::string visible(std::u16string_view text)
{
    std::string line;
    for (char16_t unit : text)
        line += unit == u'\n' ? std::string("\\n") : std::string(1, char(unit));
    return line;
}

// A session that opens its control as a player does and walks its table:
// each press of each row's keys (with each of its holds) on the control
// holding the row's text, given the keyboard by a click first when it does
// not hold it.
class KeyWalk : public app_test::SteppedScenario {
public:
    explicit KeyWalk(const std::vector<Row>& rows)
        : m_rows(rows)
    {
    }

protected:
    static constexpr uint32_t kOutcomeWaitMs = 4000;
    static constexpr int32_t kPassesAfterKeys = 2;

    // The steps that open the control's window.
    virtual void addOpeningSteps() = 0;
    // The control, or null while its window is not up.
    virtual CGump* control() = 0;
    // Puts the text and caret or selection in the control.
    virtual void prepare(const Shown& shown) = 0;
    // What the control holds, and how it is told.
    virtual std::u16string text() = 0;
    virtual std::pair<int32_t, int32_t> place() = 0;
    virtual std::string told(std::u16string_view text, int32_t from, int32_t to) = 0;
    // Whether the window shows the outcome.
    virtual bool shows(Outcome outcome) = 0;
    // The steps that bring the control's window back after a row's key took
    // it away (none by default).
    virtual void addComingBackSteps(Outcome) { }

public:
    // The server the session plays against, before the program starts.
    void attachServer(test::TestShardServer& server) { m_server = &server; }

protected:
    test::TestShardServer* m_server = nullptr;

    void addSteps() override
    {
        addOpeningSteps();
        for (const Row& row : m_rows) {
            for (const auto& [press, hold] : pressesOfRow(row))
                addPressSteps(row, press, hold);
            step(row.name, nullptr, [this, &row] {
                std::string line = std::string(row.name) + ":";
                const char* comma = " ";
                for (const std::string& key : m_asRowSays[row.name]) {
                    line += comma + key;
                    comma = ", ";
                }
                std::fprintf(stderr, "%s\n", line.c_str());
                return true;
            });
        }
        step("the window closed", [this] { end(); }, [] { return false; });
    }

    void clickMiddleOf(CGump* gump)
    {
        const ScreenRect rect = gump->screenRect();
        click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

private:
    void addPressSteps(const Row& row, const CodePress& press, const Hold& hold)
    {
        step("the control takes the keyboard", nullptr, [this] {
            CGump* held = control();
            if (held && gumpFocus() == held)
                return true;
            actOnScreen(held != nullptr, [this] { clickMiddleOf(control()); });
            return false;
        });
        step(
            row.name,
            [this, &row, press, hold] {
                prepare(row.before);
                m_strokes.replace(strokesOf(press, hold.sdlModifiers));
                m_passes = 0;
                m_pressedAt = platform::clock().tickMs();
            },
            [this, &row, press, hold] {
                if (m_strokes.deliverNext(window()))
                    return false;
                if (++m_passes < kPassesAfterKeys)
                    return false;
                const bool shown = shows(row.outcome);
                if (!shown && platform::clock().tickMs() - m_pressedAt < kOutcomeWaitMs)
                    return false;
                std::string seen = outcomeName(row.outcome);
                std::string says = seen;
                if (row.after.text && control()) {
                    const auto [from, to] = place();
                    seen = told(text(), from, to) + ", " + seen;
                    says = told(row.after.text, row.after.from, row.after.to) + ", " + says;
                }
                const std::string key = keyName(press) + hold.name;
                if (shown && seen == says)
                    m_asRowSays[row.name].push_back(key);
                else
                    std::fprintf(stderr, "%s: %s: %s%s; the row says %s\n", row.name, key.c_str(), seen.c_str(),
                        shown ? "" : " not shown", says.c_str());
                return true;
            });
        addComingBackSteps(row.outcome);
    }

    const std::vector<Row>& m_rows;
    std::map<std::string, std::vector<std::string>> m_asRowSays;
    test::StrokesOnePerPass m_strokes;
    int32_t m_passes = 0;
    uint32_t m_pressedAt = 0;
};

inline std::string toldWithCaret(std::u16string_view text, int32_t caret)
{
    return "\"" + visible(text) + "\" caret " + std::to_string(caret);
}

} // namespace control_keys
