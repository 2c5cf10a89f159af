// The key tables of the text controls walked in the running program, against
// the test server's stage, in windows the program opens as a player opens
// them: the login window's account entry (a text entry) on the main menu,
// the conference chat's input line (the edit line of a text list) in the
// world, and the view of the web page window (an HTML view) that the layout
// kept open, with the stage's messenger. Every key of the keyboard, with
// NumLock on and with it off, whose events reach a control as a code of its
// table (a navigation key the main window hands to the focused window, or a
// control character the key types) is found through the platform's own
// translation of SDL's key events and the main window's table of the keys it
// hands on, so a key the program starts handing on has no row until one is
// written for it. Each such key is pressed and let go with loop passes
// between the events, with the row's modifier keys (either Shift key, either
// Ctrl key with Shift) going down before it and up after it, on the control
// holding the row's text, and the row's effect is read from the control and
// from its window: the text and the caret or selection, the focus, and what
// the window did with a Tab, an Enter or an Escape the control passed up
// (the password entry takes the keyboard, a fresh main menu, the login
// reaching the stage; the line said in the chat, which the stage's robot
// answers).

#include "fixtures/client_directory.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/input_control.h"
#include "gump/text_list.h"
#include "messenger/chat_window.h"
#include "messenger/messenger_window.h"
#include "messenger/messenger_windows.h"
#include "platform/clock.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/stage_messenger.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "windows/menubar.h"
#include "windows/text_query_gump.h"

#include "control_key_walk.h"
#include "headless_client_fixture.h"
#include "scenario_runner.h"
#include "stepped_scenario.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace control_keys {
namespace {

// The text entry: the login window's account entry on the main menu,
// holding "tester" with the caret at 4 and "secret" in the password entry
// (the account and password the stage lets in).
const std::vector<Row>& accountEntryRows()
{
    constexpr Shown kStart { u"tester", 4, 4 };
    constexpr Held kAlone = Held::Nothing;
    static const std::vector<Row> rows = {
        { "Backspace", GumpKey::kBackspace, kAlone, kStart, { u"teser", 3, 3 } },
        { "Tab", GumpKey::kTab, kAlone, kStart, kStart, Outcome::PasswordTakesTheKeyboard },
        { "Page Up", GumpKey::kPageUp, kAlone, kStart, kStart },
        { "Page Down", GumpKey::kPageDown, kAlone, kStart, kStart },
        { "End", GumpKey::kEnd, kAlone, kStart, { u"tester", 6, 6 } },
        { "Home", GumpKey::kHome, kAlone, kStart, { u"tester", 0, 0 } },
        { "Left", GumpKey::kLeft, kAlone, kStart, { u"tester", 3, 3 } },
        { "Up", GumpKey::kUp, kAlone, kStart, kStart },
        { "Right", GumpKey::kRight, kAlone, kStart, { u"tester", 5, 5 } },
        { "Down", GumpKey::kDown, kAlone, kStart, kStart },
        { "Insert", GumpKey::kInsert, kAlone, kStart, kStart },
        { "Delete", GumpKey::kDelete, kAlone, kStart, { u"testr", 4, 4 } },
        { "typing a letter", u'x', kAlone, kStart, { u"testxer", 5, 5 } },
        { "typing a digit", u'7', kAlone, kStart, { u"test7er", 5, 5 } },
        { "Escape", GumpKey::kEscape, kAlone, kStart, { nullptr, 0, 0 }, Outcome::FreshMainMenu },
        { "Enter", GumpKey::kEnter, kAlone, kStart, { nullptr, 0, 0 }, Outcome::LogsIn },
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
    static constexpr int32_t kShardListBackArt = 5537;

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
    void prepare(const Shown& shown) override
    {
        AcctLoginGump* login = loginWindow();
        login->setAccountText(visible(shown.text));
        login->setPasswordText("secret");
        login->accountEntry()->setCaret(shown.from);
        m_loginWindowBefore = GumpHandle(login);
    }
    std::u16string text() override { return static_cast<TextEntry*>(control())->text(); }
    std::pair<int32_t, int32_t> place() override
    {
        const int32_t caret = static_cast<TextEntry*>(control())->caret();
        return { caret, caret };
    }
    std::string told(std::u16string_view text, int32_t from, int32_t) override { return toldWithCaret(text, from); }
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
                    if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kShardListBackArt)
                        clickMiddleOf(child);
                }
            });
            return false;
        });
    }

    GumpHandle m_loginWindowBefore;
};

// The edit line: the conference chat's input line in the world, holding
// "abcd" with its cursor at 2.
const std::vector<Row>& chatInputRows()
{
    constexpr Shown kStart { u"abcd", 2, 2 };
    constexpr Held kAlone = Held::Nothing;
    static const std::vector<Row> rows = {
        { "Backspace", GumpKey::kBackspace, kAlone, kStart, { u"acd", 1, 1 } },
        { "Tab", GumpKey::kTab, kAlone, kStart, kStart },
        { "Page Up", GumpKey::kPageUp, kAlone, kStart, kStart },
        { "Page Down", GumpKey::kPageDown, kAlone, kStart, kStart },
        { "End", GumpKey::kEnd, kAlone, kStart, { u"abcd", 4, 4 } },
        { "Home", GumpKey::kHome, kAlone, kStart, { u"abcd", 0, 0 } },
        { "Left", GumpKey::kLeft, kAlone, kStart, { u"abcd", 1, 1 } },
        { "Up", GumpKey::kUp, kAlone, kStart, { u"abcd", 0, 0 } },
        { "Right", GumpKey::kRight, kAlone, kStart, { u"abcd", 3, 3 } },
        { "Down", GumpKey::kDown, kAlone, kStart, { u"abcd", 4, 4 } },
        { "Insert", GumpKey::kInsert, kAlone, kStart, kStart },
        { "Delete", GumpKey::kDelete, kAlone, kStart, { u"abd", 2, 2 } },
        { "typing a letter", u'x', kAlone, kStart, { u"abxcd", 3, 3 } },
        { "typing a digit", u'7', kAlone, kStart, { u"ab7cd", 3, 3 } },
        // The chat keeps its line being written when the keyboard leaves it.
        { "Escape", GumpKey::kEscape, kAlone, kStart, kStart, Outcome::KeyboardLeaves },
        { "Enter", GumpKey::kEnter, kAlone, kStart, { u"", 0, 0 }, Outcome::LineSaid },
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
            actOnScreen(isValidGump(bar), [this, bar] { clickMiddleOf(bar->button(kChatButton)); });
            return false;
        });
    }
    CGump* control() override
    {
        ChatWindow* chat = chatWindow();
        return chat ? chat->list(ChatList::kInput) : nullptr;
    }
    TextList* input() { return static_cast<TextList*>(control()); }
    void prepare(const Shown& shown) override
    {
        TextList* list = input();
        list->setEditText(shown.text);
        list->syncEditCursor();
        for (int32_t left = int32_t(list->editText().size()); left > shown.from; --left)
            list->onKey(GumpKey::kLeft);
        m_messagesBefore = chatWindow()->list(ChatList::kMessages)->lineCount();
    }
    std::u16string text() override { return input()->editText(); }
    std::pair<int32_t, int32_t> place() override { return { input()->editCursor(), input()->editCursor() }; }
    std::string told(std::u16string_view text, int32_t from, int32_t) override { return toldWithCaret(text, from); }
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

// The HTML view: the web page window's view, which edits (the messenger's
// pages come in it), opened by the layout that kept it open. Shift+Delete
// cuts into the buffer every view shares and Shift+Insert pastes it: the
// cut row comes just before the rows that paste.
const std::vector<Row>& webPageViewRows()
{
    constexpr Shown kCaretAt2 { u"abcd", 2, 2 };
    constexpr Shown kCaretAt1 { u"abcd", 1, 1 };
    constexpr Shown kSelection { u"abcd", 1, 3 };
    constexpr Shown kSelectionBack { u"abcd", 2, 3 };
    constexpr Shown kLowerLine { u"ab\ncd", 4, 4 };
    constexpr Shown kUpperLine { u"ab\ncd", 1, 1 };
    constexpr Held kAlone = Held::Nothing;
    static const std::vector<Row> rows = {
        { "Up", GumpKey::kUp, kAlone, kLowerLine, { u"ab\ncd", 1, 1 } },
        { "Up with Shift", GumpKey::kUp, Held::Shift, kLowerLine, { u"ab\ncd", 4, 1 } },
        { "Down", GumpKey::kDown, kAlone, kUpperLine, { u"ab\ncd", 4, 4 } },
        { "Down with Shift", GumpKey::kDown, Held::Shift, kUpperLine, { u"ab\ncd", 1, 4 } },
        { "Left", GumpKey::kLeft, kAlone, kCaretAt2, { u"abcd", 1, 1 } },
        { "Left with Shift", GumpKey::kLeft, Held::Shift, kSelectionBack, { u"abcd", 2, 2 } },
        { "Left with Ctrl and Shift", GumpKey::kLeft, Held::ControlAndShift, kSelectionBack, { u"abcd", 1, 1 } },
        { "Right", GumpKey::kRight, kAlone, kCaretAt2, { u"abcd", 3, 3 } },
        { "Right with Shift", GumpKey::kRight, Held::Shift, kCaretAt2, { u"abcd", 2, 3 } },
        { "Home", GumpKey::kHome, kAlone, kCaretAt2, { u"abcd", 0, 0 } },
        { "Home with Shift", GumpKey::kHome, Held::Shift, kCaretAt2, { u"abcd", 2, 0 } },
        { "End", GumpKey::kEnd, kAlone, kCaretAt2, { u"abcd", 4, 4 } },
        { "End with Shift", GumpKey::kEnd, Held::Shift, kCaretAt2, { u"abcd", 2, 4 } },
        { "Page Up", GumpKey::kPageUp, kAlone, kCaretAt2, kCaretAt2 },
        { "Page Down", GumpKey::kPageDown, kAlone, kCaretAt2, kCaretAt2 },
        { "Backspace", GumpKey::kBackspace, kAlone, kCaretAt2, { u"acd", 1, 1 } },
        { "Backspace over a selection", GumpKey::kBackspace, kAlone, kSelection, { u"ad", 1, 1 } },
        { "Delete", GumpKey::kDelete, kAlone, kCaretAt2, { u"abd", 2, 2 } },
        { "Delete over a selection", GumpKey::kDelete, kAlone, kSelection, { u"ad", 1, 1 } },
        { "Delete with Shift over a selection", GumpKey::kDelete, Held::Shift, kSelection, { u"ad", 1, 1 } },
        { "Delete with Ctrl and Shift over a selection", GumpKey::kDelete, Held::ControlAndShift,
            { u"wxyz", 1, 3 }, { u"wz", 1, 1 } },
        { "Insert with Shift, after the cut", GumpKey::kInsert, Held::Shift, kCaretAt1, { u"abcbcd", 3, 3 } },
        { "Insert with Ctrl and Shift", GumpKey::kInsert, Held::ControlAndShift, kCaretAt1, kCaretAt1 },
        { "Insert", GumpKey::kInsert, kAlone, kCaretAt1, kCaretAt1 },
        { "Tab", GumpKey::kTab, kAlone, kCaretAt2, { u"ab    cd", 6, 6 } },
        { "Enter", GumpKey::kEnter, kAlone, kCaretAt2, { u"ab\ncd", 3, 3 } },
        { "typing a letter", u'x', kAlone, kSelection, { u"axd", 2, 2 } },
        { "typing a digit", u'7', kAlone, kSelection, { u"a7d", 2, 2 } },
        { "Escape", GumpKey::kEscape, kAlone, kSelection, { u"abcd", -1, -1 }, Outcome::KeyboardLeaves },
    };
    return rows;
}

// A walk on an HTML view: its text and selection read and put.
class HtmlViewWalk : public KeyWalk {
public:
    using KeyWalk::KeyWalk;

protected:
    HtmlView* view() { return static_cast<HtmlView*>(control()); }
    void prepare(const Shown& shown) override
    {
        view()->setText(shown.text, 1);
        view()->setSelection(shown.from, shown.to);
        view()->layout();
    }
    std::u16string text() override { return view()->text(); }
    std::pair<int32_t, int32_t> place() override { return { view()->selStart(), view()->selEnd() }; }
    std::string told(std::u16string_view text, int32_t from, int32_t to) override
    {
        return "\"" + visible(text) + "\" selection " + std::to_string(from) + " to " + std::to_string(to);
    }
    bool shows(Outcome outcome) override
    {
        switch (outcome) {
        case Outcome::Stays:
            return gumpFocus() == control();
        case Outcome::KeyboardLeaves:
            return gumpFocus() != control();
        default:
            return false;
        }
    }
};

class WebPageViewWalk final : public HtmlViewWalk {
public:
    WebPageViewWalk()
        : HtmlViewWalk(webPageViewRows())
    {
    }

private:
    void addOpeningSteps() override
    {
        addLoginRoad();
        // The page the window asked for is in before the walk puts its own
        // text (without links a click could follow) in the view.
        step("the web page window", nullptr, [this] {
            WebPageWindow* page = webPageWindow();
            if (!page || page->title() != test::StageMessenger::kPageTitle || !settled(true))
                return false;
            page->pageView()->setText(u"abcd", 1);
            return true;
        });
    }
    CGump* control() override
    {
        WebPageWindow* page = webPageWindow();
        return page ? page->pageView() : nullptr;
    }
};

// The HTML view of a line (flag 0x1) whose Tab goes to its window: the
// subject of a new mail, opened by the "Messages" window's New button. Up,
// Down and Enter do nothing in a line; Tab gives the keyboard to the body.
const std::vector<Row>& mailSubjectRows()
{
    constexpr Shown kCaretAt2 { u"abcd", 2, 2 };
    constexpr Shown kSelection { u"abcd", 1, 3 };
    constexpr Shown kSelectionBack { u"abcd", 2, 3 };
    constexpr Held kAlone = Held::Nothing;
    static const std::vector<Row> rows = {
        { "Up", GumpKey::kUp, kAlone, kCaretAt2, kCaretAt2 },
        { "Up with Shift", GumpKey::kUp, Held::Shift, kCaretAt2, kCaretAt2 },
        { "Down", GumpKey::kDown, kAlone, kCaretAt2, kCaretAt2 },
        { "Down with Shift", GumpKey::kDown, Held::Shift, kCaretAt2, kCaretAt2 },
        { "Left", GumpKey::kLeft, kAlone, kCaretAt2, { u"abcd", 1, 1 } },
        { "Left with Shift", GumpKey::kLeft, Held::Shift, kSelectionBack, { u"abcd", 2, 2 } },
        { "Right", GumpKey::kRight, kAlone, kCaretAt2, { u"abcd", 3, 3 } },
        { "Home with Shift", GumpKey::kHome, Held::Shift, kCaretAt2, { u"abcd", 2, 0 } },
        { "End", GumpKey::kEnd, kAlone, kCaretAt2, { u"abcd", 4, 4 } },
        { "Page Up", GumpKey::kPageUp, kAlone, kCaretAt2, kCaretAt2 },
        { "Page Down", GumpKey::kPageDown, kAlone, kCaretAt2, kCaretAt2 },
        { "Backspace", GumpKey::kBackspace, kAlone, kCaretAt2, { u"acd", 1, 1 } },
        { "Delete over a selection", GumpKey::kDelete, kAlone, kSelection, { u"ad", 1, 1 } },
        { "Insert", GumpKey::kInsert, kAlone, kCaretAt2, kCaretAt2 },
        { "Enter", GumpKey::kEnter, kAlone, kCaretAt2, kCaretAt2 },
        { "typing a letter", u'x', kAlone, kSelection, { u"axd", 2, 2 } },
        { "Tab to the window", GumpKey::kTab, kAlone, kCaretAt2, kCaretAt2, Outcome::BodyTakesTheKeyboard },
        { "Escape", GumpKey::kEscape, kAlone, kSelection, { u"abcd", -1, -1 }, Outcome::KeyboardLeaves },
    };
    return rows;
}

class MailSubjectWalk final : public HtmlViewWalk {
public:
    MailSubjectWalk()
        : HtmlViewWalk(mailSubjectRows())
    {
    }

private:
    void addOpeningSteps() override
    {
        addLoginRoad();
        step("the Messages window's New button", nullptr, [this] {
            if (sendWindow())
                return settled(true);
            MessageListWindow* list = messageListWindow();
            Button* button = list ? list->messengerButton(MessengerButton::New) : nullptr;
            actOnScreen(button != nullptr, [this, button] { clickMiddleOf(button); });
            return false;
        });
    }
    CGump* control() override
    {
        MailEditWindow* mail = sendWindow();
        return mail ? mail->subject() : nullptr;
    }
    bool shows(Outcome outcome) override
    {
        if (outcome != Outcome::BodyTakesTheKeyboard)
            return HtmlViewWalk::shows(outcome);
        MailEditWindow* mail = sendWindow();
        return mail && gumpFocus() == mail->body();
    }
};

// The number entry: the entry of a server's query for a number, holding
// 123 with the caret at 3 (the query allows no cancel, so Escape leaves it
// open). Home, Left and Right move nothing in a number; End moves the caret
// to the end of the number; Backspace and Delete take off its last digit;
// only digits are typed; Enter answers the query, which the server then
// asks again.
const std::vector<Row>& numberEntryRows()
{
    constexpr Shown kStart { u"123", 3, 3 };
    constexpr Held kAlone = Held::Nothing;
    static const std::vector<Row> rows = {
        { "Backspace", GumpKey::kBackspace, kAlone, kStart, { u"12", 2, 2 } },
        { "Tab", GumpKey::kTab, kAlone, kStart, kStart },
        { "Page Up", GumpKey::kPageUp, kAlone, kStart, kStart },
        { "Page Down", GumpKey::kPageDown, kAlone, kStart, kStart },
        { "End", GumpKey::kEnd, kAlone, { u"123", 1, 1 }, kStart },
        { "Home", GumpKey::kHome, kAlone, kStart, kStart },
        { "Left", GumpKey::kLeft, kAlone, kStart, kStart },
        { "Up", GumpKey::kUp, kAlone, kStart, kStart },
        { "Right", GumpKey::kRight, kAlone, { u"123", 1, 1 }, { u"123", 1, 1 } },
        { "Down", GumpKey::kDown, kAlone, kStart, kStart },
        { "Insert", GumpKey::kInsert, kAlone, kStart, kStart },
        { "Delete", GumpKey::kDelete, kAlone, kStart, { u"12", 2, 2 } },
        { "typing a letter", u'x', kAlone, kStart, kStart },
        { "typing a digit", u'7', kAlone, kStart, { u"1237", 4, 4 } },
        { "Escape", GumpKey::kEscape, kAlone, kStart, kStart },
        { "Enter", GumpKey::kEnter, kAlone, kStart, { nullptr, 0, 0 }, Outcome::QueryAnswered },
    };
    return rows;
}

// A query of the test's own, which the stage does not answer.
constexpr uint16_t kNumberQueryId = 0x77;

test::WirePacket numberQueryPacket()
{
    const std::string title = "How many?";
    const std::string description = "A number";
    return fixture::ServerPacket(0xAB)
        .u32(fixture::kSceneHorseSerial)
        .u16(kNumberQueryId)
        .u16(uint16_t(title.size() + 1))
        .text(title, title.size() + 1)
        .u8(0)
        .u8(StringQueryGump::kNumberStyle)
        .u32(100000)
        .u16(uint16_t(description.size() + 1))
        .text(description, description.size() + 1)
        .bytes();
}

StringQueryGump* numberQuery() { return static_cast<StringQueryGump*>(test::findGump("Stringquery gump")); }

class NumberEntryWalk final : public KeyWalk {
public:
    NumberEntryWalk()
        : KeyWalk(numberEntryRows())
    {
    }

private:
    void addOpeningSteps() override
    {
        addLoginRoad();
        addQuerySteps();
    }
    void addQuerySteps()
    {
        step(
            "the server's number query", [this] { m_server->sendToWorldSoon({ numberQueryPacket() }); },
            [this] { return settled(numberQuery() != nullptr); });
    }
    void addComingBackSteps(Outcome outcome) override
    {
        if (outcome == Outcome::QueryAnswered)
            addQuerySteps();
    }
    CGump* control() override
    {
        StringQueryGump* query = numberQuery();
        return query ? query->entry() : nullptr;
    }
    InputControl* entry() { return static_cast<InputControl*>(control()); }
    void prepare(const Shown& shown) override
    {
        entry()->setValue(std::stoi(visible(shown.text)));
        entry()->setCaret(shown.from);
        entry()->redraw();
    }
    std::u16string text() override
    {
        const std::string value = std::to_string(entry()->value());
        return std::u16string(value.begin(), value.end());
    }
    std::pair<int32_t, int32_t> place() override { return { entry()->caret(), entry()->caret() }; }
    std::string told(std::u16string_view text, int32_t from, int32_t) override { return toldWithCaret(text, from); }
    bool shows(Outcome outcome) override
    {
        switch (outcome) {
        case Outcome::Stays:
            return control() && gumpFocus() == control();
        case Outcome::QueryAnswered:
            return numberQuery() == nullptr;
        default:
            return false;
        }
    }
};

// The layout of a player who left one of the messenger's windows open.
void writeMessengerLayout(const fixture::ClientDirectory& client, uint8_t windowType)
{
    DesktopEntry entry;
    entry.type = windowType;
    entry.x = 40;
    entry.y = 60;
    entry.width = 400;
    entry.height = 300;
    entry.open = 1;
    app_test::writeFirstTimeLayout(client, entry);
}

[[noreturn]] void playWithTheMessenger(const fixture::ClientDirectory& client, KeyWalk& walk, uint8_t windowType)
{
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    test::StageMessenger peer;
    if (!server.isListening() || !peer.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.linkMessenger(&peer);
    stage.attachTo(server);
    writeMessengerLayout(client, windowType);
    walk.attachServer(server);
    const int code = test::runClientAgainstServer(
        server, client.path(), walk, "UserCentral=127.0.0.1," + std::to_string(peer.port()) + "\n");
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void playWithTheWebPage(const fixture::ClientDirectory& client, KeyWalk& walk)
{
    playWithTheMessenger(client, walk, DesktopRecordType::kWebPage);
}

[[noreturn]] void playWithTheMessages(const fixture::ClientDirectory& client, KeyWalk& walk)
{
    playWithTheMessenger(client, walk, DesktopRecordType::kMessageList);
}

[[noreturn]] void playOnTheStage(const fixture::ClientDirectory& client, KeyWalk& walk)
{
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    if (!server.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    walk.attachServer(server);
    const int code = test::runClientAgainstServer(server, client.path(), walk);
    std::fflush(nullptr);
    _exit(code);
}

struct ControlCase {
    const char* name;
    std::function<std::unique_ptr<KeyWalk>()> walk;
    const std::vector<Row>& (*rows)();
    void (*play)(const fixture::ClientDirectory&, KeyWalk&);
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
// its real window with the row's modifier keys held, do what the row says.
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
        for (const auto& [press, hold] : pressesOfRow(row)) {
            line += comma + keyName(press) + hold.name;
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
    EXPECT_EXIT(GetParam().play(client, *walk), ::testing::ExitedWithCode(0), pattern);
}

INSTANTIATE_TEST_SUITE_P(Controls, HeadlessControlKeys,
    ::testing::Values(
        ControlCase { "TheLoginWindowsAccountEntry", [] { return std::unique_ptr<KeyWalk>(new AccountEntryWalk); },
            accountEntryRows, playOnTheStage },
        ControlCase { "TheChatsInputLine", [] { return std::unique_ptr<KeyWalk>(new ChatInputWalk); }, chatInputRows,
            playOnTheStage },
        ControlCase { "TheNumberQuerysEntry", [] { return std::unique_ptr<KeyWalk>(new NumberEntryWalk); },
            numberEntryRows, playOnTheStage },
        ControlCase { "TheWebPageWindowsView", [] { return std::unique_ptr<KeyWalk>(new WebPageViewWalk); },
            webPageViewRows, playWithTheWebPage },
        ControlCase { "TheSendWindowsSubject", [] { return std::unique_ptr<KeyWalk>(new MailSubjectWalk); },
            mailSubjectRows, playWithTheMessages }),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace control_keys
