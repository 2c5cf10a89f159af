// The key tables of the text controls walked in the running program, against
// the test server's stage, in windows the program opens as a player opens
// them: the login window's account entry (a text entry) on the main menu,
// and the conference chat's input line (the edit line of a text list) in the
// world. Every key of the keyboard, with NumLock on and with it off, whose
// key events reach a control as a code of its table (a navigation key the
// main window hands to the focused window, or a control character the key
// types) is found through the platform's own translation of SDL's key
// events, so a key the program starts handing on has no row until one is
// written for it. Each such key is pressed and let go with loop passes
// between the events, on the control holding a known text, and the row's
// effect is read from the control and from its window: the text and the
// caret, the focus, and what the window did with a Tab, an Enter or an
// Escape the control passed up (the password entry takes the keyboard, a
// fresh main menu, the login to the stage; the line said in the chat, which
// the stage's robot answers).

#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/text_list.h"
#include "messenger/chat_window.h"
#include "platform/clock.h"
#include "platform/key_strokes.h"
#include "platform/sdl/sdl_key_map.h"
#include "protocol/login_state.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"
#include "support/world_player.h"
#include "windows/menubar.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace control_keys {
namespace {

using test::SdlPhysicalKey;
namespace sdl_mod = test::sdl_mod;

// A key of the keyboard pressed alone with NumLock on or off, and the code
// the focused control is handed for it.
struct CodePress {
    const SdlPhysicalKey* key;
    bool numLock;
    uint32_t code;
};

std::string keyName(const CodePress& press)
{
    return press.key->name + (press.numLock ? " (NumLock on)" : " (NumLock off)");
}

// The codes a key's press hands the control holding the keyboard, by the
// platform's translation of its SDL events into window messages and the
// main window's table of the navigation keys it hands on: the navigation
// code, the control character, and the characters it types (0x20 and up).
std::vector<uint32_t> codesOfPress(const SdlPhysicalKey& key, bool numLock)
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
std::vector<CodePress> tableKeyPresses()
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

// The presses that type exactly this character.
std::vector<CodePress> presses(uint32_t code)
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

// What the window the control sits in shows after a row's key besides the
// control's own text and caret.
enum class Outcome {
    Stays, // the control keeps the keyboard
    PasswordTakesTheKeyboard,
    FreshMainMenu,
    LogsIn,
    KeyboardLeaves,
    LineSaid,
};

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Stays: return "the control keeps the keyboard";
    case Outcome::PasswordTakesTheKeyboard: return "the password entry takes the keyboard";
    case Outcome::FreshMainMenu: return "a fresh main menu";
    case Outcome::LogsIn: return "the stage hears the login";
    case Outcome::KeyboardLeaves: return "the keyboard leaves the control";
    case Outcome::LineSaid: return "the line is said";
    }
    return "";
}

// A row of a control's key table: its code, and after the key the text and
// the caret (none for a row whose window goes) and what the window shows.
struct Row {
    const char* name;
    uint32_t code;
    const char16_t* text;
    int32_t caret;
    Outcome outcome = Outcome::Stays;
};

std::string narrowed(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::string stateLine(std::u16string_view text, int32_t caret, Outcome outcome)
{
    return "\"" + narrowed(text) + "\" caret " + std::to_string(caret) + ", " + outcomeName(outcome);
}

// A session that opens its control as a player does and walks its table:
// each press of each row's keys on the control holding its start text,
// given the keyboard by a click first when it does not hold it.
class KeyWalk : public app_test::SteppedScenario {
public:
    explicit KeyWalk(std::vector<Row> rows)
        : m_rows(std::move(rows))
    {
    }

protected:
    static constexpr uint32_t kOutcomeWaitMs = 4000;
    static constexpr int32_t kPassesAfterKeys = 4;

    // The steps that open the control's window.
    virtual void addOpeningSteps() = 0;
    // The control, or null while its window is not up.
    virtual CGump* control() = 0;
    // Puts the start text and caret in the control.
    virtual void prepare() = 0;
    virtual std::u16string text() = 0;
    virtual int32_t caret() = 0;
    // Whether the window shows the outcome.
    virtual bool shows(Outcome outcome) = 0;
    // The steps that bring the control's window back after a row's key took
    // it away (none by default).
    virtual void addComingBackSteps(Outcome) { }
    // Told before each press.
    virtual void beforePress(Outcome) { }

    void addSteps() override
    {
        addOpeningSteps();
        for (const Row& row : m_rows) {
            for (const CodePress& press : presses(row.code))
                addPressSteps(row, press);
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

private:
    void pressButtonOf(CGump* gump)
    {
        const ScreenRect rect = gump->screenRect();
        click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    void addPressSteps(const Row& row, const CodePress& press)
    {
        step(
            "the control takes the keyboard", nullptr,
            [this] {
                CGump* held = control();
                if (held && gumpFocus() == held)
                    return true;
                actOnScreen(held != nullptr, [this] { pressButtonOf(control()); });
                return false;
            });
        step(
            row.name,
            [this, &row, press] {
                prepare();
                beforePress(row.outcome);
                m_strokes.replace(test::sdlLonePress(*press.key, press.numLock));
                m_passes = 0;
                m_pressedAt = platform::clock().tickMs();
            },
            [this, &row, press] {
                if (m_strokes.deliverNext(window()))
                    return false;
                if (++m_passes < kPassesAfterKeys)
                    return false;
                const bool shown = shows(row.outcome);
                if (!shown && platform::clock().tickMs() - m_pressedAt < kOutcomeWaitMs)
                    return false;
                const bool textChecked = row.text != nullptr;
                const std::string seen
                    = textChecked && control() ? stateLine(text(), caret(), row.outcome) : outcomeName(row.outcome);
                const std::string says
                    = textChecked ? stateLine(row.text, row.caret, row.outcome) : outcomeName(row.outcome);
                if (shown && seen == says)
                    m_asRowSays[row.name].push_back(keyName(press));
                else
                    std::fprintf(stderr, "%s: %s: %s%s; the row says %s\n", row.name, keyName(press).c_str(),
                        seen.c_str(), shown ? "" : " not shown", says.c_str());
                return true;
            });
        addComingBackSteps(row.outcome);
    }

    std::vector<Row> m_rows;
    std::map<std::string, std::vector<std::string>> m_asRowSays;
    test::StrokesOnePerPass m_strokes;
    int32_t m_passes = 0;
    uint32_t m_pressedAt = 0;
};

// The text entry: the login window's account entry on the main menu,
// holding "tester" with the caret at 4 and "secret" in the password entry
// (the account and password the stage lets in).
const std::vector<Row>& accountEntryRows()
{
    static const std::vector<Row> rows = {
        { "Backspace", GumpKey::kBackspace, u"teser", 3 },
        { "Tab", GumpKey::kTab, u"tester", 4, Outcome::PasswordTakesTheKeyboard },
        { "Page Up", GumpKey::kPageUp, u"tester", 4 },
        { "Page Down", GumpKey::kPageDown, u"tester", 4 },
        { "End", GumpKey::kEnd, u"tester", 6 },
        { "Home", GumpKey::kHome, u"tester", 0 },
        { "Left", GumpKey::kLeft, u"tester", 3 },
        { "Up", GumpKey::kUp, u"tester", 4 },
        { "Right", GumpKey::kRight, u"tester", 5 },
        { "Down", GumpKey::kDown, u"tester", 4 },
        { "Insert", GumpKey::kInsert, u"tester", 4 },
        { "Delete", GumpKey::kDelete, u"testr", 4 },
        { "typing a letter", u'x', u"testxer", 5 },
        { "typing a digit", u'7', u"test7er", 5 },
        { "Escape", GumpKey::kEscape, nullptr, 0, Outcome::FreshMainMenu },
        { "Enter", GumpKey::kEnter, nullptr, 0, Outcome::LogsIn },
    };
    return rows;
}

AcctLoginGump* loginWindow()
{
    CGump* window = frontEnd().loginWindow.get();
    return window && window->isVisible() ? static_cast<AcctLoginGump*>(window) : nullptr;
}

class AccountEntryWalk final : public KeyWalk {
public:
    AccountEntryWalk()
        : KeyWalk(accountEntryRows())
    {
    }

private:
    void addOpeningSteps() override
    {
        step("the main menu", nullptr, [this] {
            return settled(test::findGump("MainMenu gump") && !test::findGump("Splash gump") && loginWindow());
        });
    }
    CGump* control() override
    {
        AcctLoginGump* login = loginWindow();
        return login ? login->accountEntry() : nullptr;
    }
    void prepare() override
    {
        AcctLoginGump* login = loginWindow();
        login->setAccountText("tester");
        login->setPasswordText("secret");
        login->accountEntry()->setCaret(4);
        m_loginWindowBefore = GumpHandle(login);
    }
    std::u16string text() override { return static_cast<TextEntry*>(control())->text(); }
    int32_t caret() override { return static_cast<TextEntry*>(control())->caret(); }
    bool shows(Outcome outcome) override
    {
        AcctLoginGump* login = loginWindow();
        switch (outcome) {
        case Outcome::Stays:
            return login && gumpFocus() == login->accountEntry();
        case Outcome::PasswordTakesTheKeyboard:
            return login && gumpFocus() == login->passwordEntry();
        case Outcome::FreshMainMenu:
            return login && !m_loginWindowBefore && test::findGump("MainMenu gump");
        case Outcome::LogsIn:
            return test::findGump("ShardList gump") && loginSession().accountName == "tester";
        default:
            return false;
        }
    }
    // The shard list's Back button leads to a fresh main menu, whose login
    // window the next press finds (the login connection stays open).
    void addComingBackSteps(Outcome outcome) override
    {
        if (outcome != Outcome::LogsIn)
            return;
        step("the shard list's Back button", nullptr, [this] {
            CGump* list = test::findGump("ShardList gump");
            if (!list)
                return settled(loginWindow() != nullptr);
            actOnScreen(list->isVisible(), [this, list] {
                for (CGump* child = list->firstChild(); child; child = child->next()) {
                    if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kShardListBackArt) {
                        const ScreenRect rect = child->screenRect();
                        click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                    }
                }
            });
            return false;
        });
    }

    static constexpr int32_t kShardListBackArt = 5537;
    GumpHandle m_loginWindowBefore;
};

// The edit line: the conference chat's input line in the world, holding
// "abcd" with its cursor at 2.
const std::vector<Row>& chatInputRows()
{
    static const std::vector<Row> rows = {
        { "Backspace", GumpKey::kBackspace, u"acd", 1 },
        { "Tab", GumpKey::kTab, u"abcd", 2 },
        { "Page Up", GumpKey::kPageUp, u"abcd", 2 },
        { "Page Down", GumpKey::kPageDown, u"abcd", 2 },
        { "End", GumpKey::kEnd, u"abcd", 4 },
        { "Home", GumpKey::kHome, u"abcd", 0 },
        { "Left", GumpKey::kLeft, u"abcd", 1 },
        { "Up", GumpKey::kUp, u"abcd", 0 },
        { "Right", GumpKey::kRight, u"abcd", 3 },
        { "Down", GumpKey::kDown, u"abcd", 4 },
        { "Insert", GumpKey::kInsert, u"abcd", 2 },
        { "Delete", GumpKey::kDelete, u"abd", 2 },
        { "typing a letter", u'x', u"abxcd", 3 },
        { "typing a digit", u'7', u"ab7cd", 3 },
        // The chat keeps its line being written when the keyboard leaves it.
        { "Escape", GumpKey::kEscape, u"abcd", 2, Outcome::KeyboardLeaves },
        { "Enter", GumpKey::kEnter, u"", 0, Outcome::LineSaid },
    };
    return rows;
}

constexpr int32_t kChatButton = 5;

class ChatInputWalk final : public KeyWalk {
public:
    ChatInputWalk()
        : KeyWalk(chatInputRows())
    {
    }

private:
    void addOpeningSteps() override
    {
        addLoginRoad();
        step("the menubar's chat button", nullptr, [this] {
            auto* bar = static_cast<Menubar*>(gumpManager().menubar);
            if (chatWindow())
                return chatWindow()->list(ChatList::kUsers)->lineCount() >= 3 && settled(true);
            actOnScreen(isValidGump(bar), [this, bar] {
                const ScreenRect rect = bar->button(kChatButton)->screenRect();
                click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            });
            return false;
        });
    }
    CGump* control() override
    {
        ChatWindow* chat = chatWindow();
        return chat ? chat->list(ChatList::kInput) : nullptr;
    }
    TextList* input() { return static_cast<TextList*>(control()); }
    void prepare() override
    {
        TextList* list = input();
        list->setEditText(u"abcd");
        list->syncEditCursor();
        list->onKey(GumpKey::kLeft);
        list->onKey(GumpKey::kLeft);
        m_messagesBefore = chatWindow()->list(ChatList::kMessages)->lineCount();
    }
    std::u16string text() override { return input()->editText(); }
    int32_t caret() override { return input()->editCursor(); }
    bool shows(Outcome outcome) override
    {
        switch (outcome) {
        case Outcome::Stays:
            return gumpFocus() == control();
        case Outcome::KeyboardLeaves:
            return gumpFocus() != control();
        case Outcome::LineSaid: {
            TextList* messages = chatWindow()->list(ChatList::kMessages);
            return gumpFocus() == control() && messages->lineCount() > m_messagesBefore
                && messages->lines().back().text == u"Robot: You said: abcd";
        }
        default:
            return false;
        }
    }

    int32_t m_messagesBefore = 0;
};

struct ControlCase {
    const char* name;
    std::function<std::unique_ptr<KeyWalk>()> walk;
    const std::vector<Row>& (*rows)();
};

void PrintTo(const ControlCase& control, std::ostream* out) { *out << control.name; }

class HeadlessControlKeys : public app_test::HeadlessClientTest,
                            public ::testing::WithParamInterface<ControlCase> {
protected:
    HeadlessControlKeys()
        : HeadlessClientTest("900000")
    {
    }
};

// Every key of the keyboard that hands a control a code of the tables has a
// row in the control's table, and each row's keys, pressed on the control in
// its real window, do what the row says.
TEST_P(HeadlessControlKeys, EveryKeyOfEveryRowDoesWhatItsRowSaysInTheRealWindow)
{
    const std::vector<Row>& rows = GetParam().rows();
    for (const CodePress& press : tableKeyPresses()) {
        bool hasRow = false;
        for (const Row& row : rows)
            hasRow = hasRow || row.code == press.code;
        EXPECT_TRUE(hasRow) << keyName(press) << " hands the control code " << press.code << ", which has no row";
    }
    std::string expected;
    for (const Row& row : rows) {
        std::string line = std::string(row.name) + ":";
        const char* comma = " ";
        for (const CodePress& press : presses(row.code)) {
            line += comma + keyName(press);
            comma = ", ";
        }
        EXPECT_NE(presses(row.code).size(), 0u) << row.name << " has no key";
        expected += line + "\n";
    }
    // Every character a regular expression gives a meaning to is taken as itself.
    std::string pattern;
    for (char c : expected) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    pattern += "$";
    std::unique_ptr<KeyWalk> walk = GetParam().walk();
    EXPECT_EXIT(app_test::playAgainstStage(client, *walk, false), ::testing::ExitedWithCode(0), pattern);
}

INSTANTIATE_TEST_SUITE_P(Controls, HeadlessControlKeys,
    ::testing::Values(ControlCase { "TheLoginWindowsAccountEntry",
                          [] { return std::unique_ptr<KeyWalk>(new AccountEntryWalk); }, accountEntryRows },
        ControlCase { "TheChatsInputLine", [] { return std::unique_ptr<KeyWalk>(new ChatInputWalk); }, chatInputRows }),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace control_keys
