// The conference chat and the menubar's help button in the running
// program, against the test server's stage: in the world the menubar's
// "< ? >" opens the Context Help window, which a right click closes; the
// chat button asks the server to open chat, which puts the player into the
// lobby with its users and a robot's greeting, in a window that starts
// just below the menubar and is made shorter to keep its input line and
// grip on the game area; a typed line goes out and the robot answers it;
// asked for a new name, the server's name question takes it and chat opens
// again under it, the player's own lines then in the own colours;
// the conference menu switches to the guild; the chat button brings the
// window dragged to the screen's edge back onto it; the close button closes
// the window and tells the server. With a translation server set in the
// settings, a line the robot says in German, clicked, goes to that server,
// and its answer comes back as a line of the chat.

#include "app/scenario_runner.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "messenger/chat_text.h"
#include "messenger/chat_window.h"
#include "messenger/context_help_window.h"
#include "platform/clock.h"
#include "support/fast_clock.h"
#include "support/stage_chat.h"
#include "support/test_server_peer.h"
#include "support/text_list_point.h"
#include "support/translation_wire.h"
#include "support/window_input.h"
#include "windows/menubar.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kChatButton = 5;
constexpr int32_t kContextHelpButton = 7;

std::string narrowChat(std::u16string_view text) { return std::string(text.begin(), text.end()); }

Menubar* chatMenubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

bool withinGameArea(const ScreenRect& rect)
{
    const GumpScreen& screen = gumpScreen();
    return rect.left >= screen.gameViewX && rect.top >= screen.gameViewY
        && rect.right <= screen.gameViewX + screen.gameWidth && rect.bottom <= screen.gameViewY + screen.gameHeight;
}

// The conference chat's dialog: a control of the plain type that is not the
// chat window.
ChatDialog* nameQuestion()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::ControlGump) && !gump->is(GumpKind::ChatWindow)
            && std::string_view(gump->typeName()) == "normal gump")
            return static_cast<ChatDialog*>(gump);
    return nullptr;
}

std::string lastChatLine()
{
    ChatWindow* window = chatWindow();
    if (!window || window->list(ChatList::kMessages)->lineCount() == 0)
        return {};
    return narrowChat(window->list(ChatList::kMessages)->lines().back().text);
}

// The steps both chat sessions take the same way.
class ChatScenario : public StageScenario {
protected:
    using StageScenario::StageScenario;

    void clickMenubar(int32_t index)
    {
        int32_t x = 0, y = 0;
        pointOf(chatMenubar()->button(index), 10, 10, x, y);
        click(x, y);
    }

    // A click in the middle of the input line, which takes the focus.
    void addInputLineStep(const char* name)
    {
        step(
            name,
            [this] {
                TextList* input = chatWindow()->list(ChatList::kInput);
                int32_t x = 0, y = 0;
                pointOf(input, input->width() / 2, input->height() / 2, x, y);
                click(x, y);
            },
            [] { return gumpFocus() == chatWindow()->list(ChatList::kInput); });
    }
};

class ChatSession final : public ChatScenario {
public:
    ChatSession(test::StageWorld& stage, StageLog& log)
        : ChatScenario(stage)
        , m_log(log)
    {
    }

private:
    // The window taken by its left edge and moved by (dx, dy), over a few
    // frames.
    void dragWindowBy(int32_t dx, int32_t dy)
    {
        ChatWindow* chat = chatWindow();
        int32_t x = 0, y = 0;
        pointOf(chat, 1, chat->height() / 2, x, y);
        test::dragAt(window(), x, y, x + dx / 2, y + dy / 2, x + dx, y + dy);
    }

    // A click on the conference menu's arrow, until the menu shows.
    void addConferenceMenuStep(const char* name)
    {
        step(
            name,
            [this] {
                int32_t x = 0, y = 0;
                CGump* arrow = chatWindow()->arrowButton(0);
                pointOf(arrow, arrow->width() / 2, arrow->height() / 2, x, y);
                click(x, y);
            },
            [] { return chatWindow()->popup(0) != nullptr; });
    }

    void addSteps() override
    {
        step("the menubar in the world", nullptr, [this] { return settled(chatMenubar() != nullptr); });
        step(
            "the menubar's help button", [this] { clickMenubar(kContextHelpButton); },
            [] {
                if (!contextHelpWindow())
                    return false;
                say("the help button opens the Context Help window");
                return true;
            });
        step(
            "a right click on the help window",
            [this] {
                ContextHelpGump* help = contextHelpWindow();
                rightClick(help->x() + 10, help->y() + 10);
            },
            [] { return contextHelpWindow() == nullptr; });
        step(
            "the menubar's chat button", [this] { clickMenubar(kChatButton); },
            [this] {
                ChatWindow* window = chatWindow();
                if (!window || window->list(ChatList::kUsers)->lineCount() < 3
                    || lastChatLine() != "Robot: " + narrowChat(test::kStageChatGreeting))
                    return false;
                say("chat opens as " + narrowChat(window->ownName()) + " in "
                    + narrowChat(window->list(ChatList::kConference)->lines().back().text) + " with "
                    + std::to_string(window->list(ChatList::kUsers)->lineCount()) + " users after "
                    + std::to_string(m_log.count(0xB5)) + " request");
                say(lastChatLine());
                say("it opens at " + std::to_string(window->x()) + "," + std::to_string(window->y()) + ", "
                    + std::to_string(window->width()) + "x" + std::to_string(window->height())
                    + "; its top clear of the menubar: "
                    + yesNo(window->screenRect().top >= chatMenubar()->screenRect().bottom)
                    + ", its input line and grip within the game area: "
                    + yesNo(withinGameArea(window->list(ChatList::kInput)->screenRect())
                        && withinGameArea(window->screenRect())));
                return true;
            });
        addInputLineStep("a click on the input line");
        step(
            "a typed line", [this] { type("hello robot\r"); },
            [] {
                if (lastChatLine() != "Robot: You said: hello robot")
                    return false;
                ChatWindow* window = chatWindow();
                const auto& lines = window->list(ChatList::kMessages)->lines();
                say("said: " + narrowChat(lines[lines.size() - 2].text));
                say("answered: " + lastChatLine());
                return true;
            });
        step(
            "the rename command", [this] { type("/rename\r"); },
            [this] {
                ChatDialog* dialog = nameQuestion();
                if (!settled(dialog && gumpFocus() == dialog->input(0)))
                    return false;
                say("the server asks: " + narrowChat(dialog->message()->lines().back().text));
                return true;
            });
        step(
            "a new name given", [this] { type("Zed\r"); },
            [this] {
                if (nameQuestion() || lastChatLine() != "Robot: " + narrowChat(test::kStageChatGreeting)
                    || !settled(true))
                    return false;
                say("chat opens again as " + narrowChat(chatWindow()->ownName()) + " after "
                    + std::to_string(m_log.count(0xB5)) + " requests");
                return true;
            });
        addInputLineStep("a click on the input line again");
        step(
            "a line under the new name", [this] { type("still me\r"); },
            [] {
                if (lastChatLine() != "Robot: You said: still me")
                    return false;
                const auto& lines = chatWindow()->list(ChatList::kMessages)->lines();
                const TextListLine& own = lines[lines.size() - 2];
                const bool ownColours = own.colour == chatSettingColour(u"ChatColorSelfText")
                    && own.highlightColour == chatSettingColour(u"ChatColorSelfName");
                say("said: " + narrowChat(own.text) + ", in the own colours: " + yesNo(ownColours));
                return true;
            });
        step(
            "dragging the window",
            [this] {
                m_placeBefore = { chatWindow()->x(), chatWindow()->y() };
                dragWindowBy(60, 80);
            },
            [this] {
                ChatWindow* window = chatWindow();
                if (window->x() == m_placeBefore.first || !settled(true))
                    return false;
                say("the window was dragged by " + std::to_string(window->x() - m_placeBefore.first) + ","
                    + std::to_string(window->y() - m_placeBefore.second));
                return true;
            });
        addConferenceMenuStep("the conference menu");
        step(
            "a right click on the menu",
            [this] {
                int32_t x = 0, y = 0;
                test::textListLinePoint(*chatWindow()->popup(0)->list(), 1, x, y);
                rightClick(x, y);
            },
            [this] {
                if (!settled(chatWindow()->popup(0) == nullptr))
                    return false;
                say("a right click closes the menu");
                return true;
            });
        addConferenceMenuStep("the conference menu again");
        step(
            "the guild in the menu",
            [this] {
                PopupList* menu = chatWindow()->popup(0);
                int32_t x = 0, y = 0;
                test::textListLinePoint(*menu->list(), 2, x, y);
                click(x, y);
            },
            [] {
                ChatWindow* window = chatWindow();
                const std::string conference
                    = narrowChat(window->list(ChatList::kConference)->lines().back().text);
                if (conference != narrowChat(test::kStageChatGuild) || window->popup(0))
                    return false;
                say("the menu joins " + conference + ": " + lastChatLine());
                return true;
            });
        step(
            "the divider's grip taken",
            [this] {
                ChatWindow* chat = chatWindow();
                CGump* grip = chat->splitGrip();
                // The grip's picture is not solid: press a point of it that takes the press.
                const ScreenRect rect = grip->screenRect();
                for (int32_t y = rect.top; y < rect.bottom && !m_gripX; ++y)
                    for (int32_t x = rect.left; x < rect.right && !m_gripX; ++x)
                        if (chat->findChildAt(x - chat->x(), y - chat->y(), nullptr) == grip) {
                            m_gripX = x;
                            m_gripY = y;
                        }
                m_before = { chat->splitX(), chat->splitY() };
                click(m_gripX, m_gripY);
            },
            [] {
                CGump* outline = service<GumpPointer>().pointerCapture();
                return outline && std::string_view(outline->typeName()) == "resize gump";
            });
        // The outline's corner follows the pointer; the release moves the divider there.
        step(
            "the divider dragged", [this] { click(m_gripX - 60, m_gripY - 30); },
            [this] {
                ChatWindow* chat = chatWindow();
                if (service<GumpPointer>().pointerCapture())
                    return false;
                say("the divider moved from " + std::to_string(m_before.first) + "," + std::to_string(m_before.second)
                    + " to " + std::to_string(chat->splitX()) + "," + std::to_string(chat->splitY())
                    + ": the user list " + std::to_string(chat->userListWidth()) + " wide, the input "
                    + std::to_string(chat->inputHeight()) + " high, the window still "
                    + std::to_string(chat->width()) + "x" + std::to_string(chat->height()));
                return true;
            });
        // Past the edge, so that no more than 100 pixels of it show; the
        // screen keeps the window's first 300 pixels when it clamps it.
        step(
            "the window dragged to the screen's right edge",
            [this] { dragWindowBy(gumpScreen().width - 100 - chatWindow()->x(), 0); },
            [this] { return chatWindow()->x() > gumpScreen().width - 300 && settled(true); });
        step(
            "the menubar's chat button again", [this] { clickMenubar(kChatButton); },
            [this] {
                ChatWindow* window = chatWindow();
                if (!window || window->x() > gumpScreen().width - 300 || !settled(true))
                    return false;
                say("the chat button brings the window back to " + std::to_string(gumpScreen().width - window->x())
                    + " pixels from the screen's right edge after " + std::to_string(m_log.count(0xB5)) + " requests");
                return true;
            });
        step(
            "the close button",
            [this] {
                m_linesBefore = m_log.count(0xB3);
                int32_t x = 0, y = 0;
                pointOf(chatWindow()->closeButton(), 7, 7, x, y);
                click(x, y);
            },
            [this] {
                // The server's thread logs what it heard: its line is waited
                // for, not read as the window goes.
                if (chatWindow() || m_log.count(0xB3) == m_linesBefore)
                    return false;
                say("the window closed, the server heard: " + lastLine());
                return true;
            });
        addQuitStep();
    }

    std::string lastLine() const
    {
        const test::WirePacket packet = m_log.last(0xB3);
        std::string text;
        for (size_t i = 7; i + 1 < packet.size() && (packet[i] || packet[i + 1]); i += 2)
            text.push_back(char(packet[i + 1]));
        return text;
    }

    StageLog& m_log;
    int32_t m_gripX = 0;
    int32_t m_gripY = 0;
    std::pair<int32_t, int32_t> m_before;
    std::pair<int32_t, int32_t> m_placeBefore;
    size_t m_linesBefore = 0;
};

// The chat opened, the robot asked for German; the line it answers with is
// clicked, and the translation server the settings name (translating only
// the lines clicked) hears it and answers.
class ChatTranslationSession final : public ChatScenario {
public:
    ChatTranslationSession(test::StageWorld& stage, test::TestServerPeer& translator)
        : ChatScenario(stage)
        , m_translator(translator)
    {
    }

private:
    void addSteps() override
    {
        step("the menubar in the world", nullptr, [this] { return settled(chatMenubar() != nullptr); });
        step(
            "the menubar's chat button", [this] { clickMenubar(kChatButton); },
            [] { return chatWindow() && lastChatLine() == "Robot: " + narrowChat(test::kStageChatGreeting); });
        addInputLineStep("a click on the input line");
        step(
            "German asked for", [this] { type(narrowChat(test::kStageChatAskGerman) + "\r"); },
            [this] { return settled(lastChatLine() == "Robot: " + narrowChat(test::kStageChatGerman)); });
        step(
            "the German line clicked",
            [this] {
                TextList* messages = chatWindow()->list(ChatList::kMessages);
                int32_t x = 0, y = 0;
                test::textListLinePoint(*messages, messages->lineCount() - 1, x, y);
                click(x, y);
            },
            [this] {
                if (!m_accepted)
                    m_accepted = m_translator.accept(10);
                int32_t id = 0;
                std::u16string text;
                if (!m_accepted || !test::receiveTranslationRequest(m_translator, id, text, 1))
                    return false;
                say("the translation server is asked for: " + narrowChat(text));
                m_translator.sendRaw(test::translationReply(id, u"Good day"));
                return true;
            });
        // The program reads the translation server after each window
        // message: the player's pointer moves while the answer comes.
        step("the translation", nullptr, [this] {
            if (lastChatLine().find("Good day") == std::string::npos) {
                moveTo(300 + (m_moves++ & 1), 300);
                return false;
            }
            say("the chat shows: " + lastChatLine());
            return true;
        });
        addQuitStep();
    }

    test::TestServerPeer& m_translator;
    bool m_accepted = false;
    int32_t m_moves = 0;
};

[[noreturn]] void playChatTranslation(const std::string& directory)
{
    test::TestServerPeer translator;
    test::StageWorld stage;
    StageLog log;
    ChatTranslationSession session(stage, translator);
    app_test::playStageScenarioWithTranslator(directory, stage, log, session, translator, false);
}

class HeadlessChat : public app_test::HeadlessClientTest {
protected:
    HeadlessChat()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessChat, TheMenubarOpensHelpAndChatAndTheChatTalksWithTheServer)
{
    EXPECT_EXIT(app_test::playStageSession<ChatSession>(client.path()), ::testing::ExitedWithCode(0),
        "the help button opens the Context Help window\n"
        "chat opens as Tester in Lobby with 3 users after 1 request\n"
        "Robot: Welcome to the lobby!\n"
        "it opens at 0,27, 640x453; its top clear of the menubar: yes, its input line and grip within the game area: "
        "yes\n"
        "said: Tester: hello robot\n"
        "answered: Robot: You said: hello robot\n"
        "the server asks: Enter the name you chat under.\n"
        "chat opens again as Zed after 2 requests\n"
        "said: Zed: still me, in the own colours: yes\n"
        "the window was dragged by 60,80\n"
        "a right click closes the menu\n"
        "the menu joins Guild: Robot: Welcome, guild member.\n"
        "the divider moved from 440,333 to 380,291: the user list 260 wide, the input 162 high, the window still "
        "640x453\n"
        "the chat button brings the window back to 300 pixels from the screen's right edge after 2 requests\n"
        "the window closed, the server heard: X\n");
}

TEST_F(HeadlessChat, AClickedLineGoesToTheTranslationServerAndItsAnswerIsShown)
{
    EXPECT_EXIT(playChatTranslation(client.path()), ::testing::ExitedWithCode(0),
        "the translation server is asked for: Robot: Guten Tag\n"
        "the chat shows: Good day\n");
}

} // namespace
