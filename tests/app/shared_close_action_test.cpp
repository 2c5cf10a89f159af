// The shared "close parent" action, row by row over the windows of every
// folder that bind it: each window opened as the program opens it, its
// close, Cancel or No button clicked through the hit test, and the window is
// gone with nothing else done: no answer run, and nothing sent to the game
// server but the notice the window's own closing gives (the conference chat
// says it leaves).

#include "data/skill_groups.h"
#include "data/skill_names.h"
#include "data/skill_values.h"
#include "frontend/front_end_dialogs.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/mail_windows.h"
#include "gump/prompt_windows.h"
#include "messenger/chat_window.h"
#include "messenger/gm_chat_window.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_window.h"
#include "messenger/messenger_windows.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/login_state.h"
#include "protocol/server_requests.h"
#include "support/messenger_desktop.h"
#include "support/stage_messenger.h"
#include "windows/fighting_style_gump.h"
#include "windows/own_character_actions.h"
#include "windows/skill_group_editor.h"
#include "windows/skill_gump.h"
#include "windows/skill_packets.h"
#include "windows/skill_window_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace shared_close_action {

class CloseDesk;

struct CloseRow {
    const char* name;
    CGump* (*open)(CloseDesk&);
    CGump* (*button)(CGump& window);
    uint8_t closingNotice; // the packet the window's closing sends, or 0
    // What the window's other answers would have changed, when that is not
    // a callback or a packet: true while it is as the window found it.
    bool (*untouched)() = nullptr;
};

void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.name; }

class CloseDesk : public test::MessengerDesktop, public testing::WithParamInterface<CloseRow> {
public:
    // The windows' requests go out on the game connection, and the
    // messenger has its connection object, as in play.
    CloseDesk()
        : m_previousRequests(installServerRequests(&m_requests))
    {
        loginSession().loggedIn = true;
        messengerState().socket = std::make_unique<MessengerConnection>();
        messengerSocket()->connectTo(0x7F000001u, m_messengerPeer.port());
        for (int pass = 0; pass < 5000 && m_messengerPeer.clientCount() == 0; ++pass) {
            messengerSocket()->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CloseDesk() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        messengerState() = MessengerState();
        installServerRequests(m_previousRequests);
        loginSession() = LoginSession();
        chatPlacement() = {};
        gmChatPlacement() = {};
        gmChatOffer() = GmChatOffer();
        skillValues().clear();
        skillGroupTable().reset();
    }
    static CGump* childWithArt(CGump& window, int32_t art)
    {
        for (CGump* child = window.firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == art)
                return child;
        return nullptr;
    }
    static CGump* childAt(CGump& window, int32_t x, int32_t y)
    {
        for (CGump* child = window.firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && child->x() == x && child->y() == y)
                return child;
        return nullptr;
    }
    static CGump* topNamed(std::string_view type)
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (std::string_view(gump->typeName()) == type)
                return gump;
        return nullptr;
    }
    using WindowDesktop::clickMiddle;

    // The player's skill window, asked for and sent by the server, with a
    // group of the player's own; a double click on that group's header
    // opens its editor.
    CGump* openGroupEditor()
    {
        skillValues().clear();
        skillGroupTable().reset();
        resetSkillChangeReports();
        setSkillGumpRequested(false);
        loadSkillNames();
        skillGroupTable().addGroup("Crafts");
        own_actions::requestSkills();
        const windows_test::Bytes list
            = fixture::ServerPacket(0x3A).u8(2).u16(1).u16(100).u16(90).u8(0).u16(1000).u16(0).bytes();
        dispatchGamePacket(*currentGameConnection(), list.data());
        SkillGump* skills = playerSkillGump();
        if (!skills)
            return nullptr;
        const std::vector<SkillListRow> rows = skills->rows();
        const auto header = std::find(rows.begin(), rows.end(), SkillListRow { 1, -1 });
        if (header == rows.end())
            return nullptr;
        int32_t x = SkillGump::kListLeft + 30;
        int32_t y
            = SkillGump::kListTop + (int32_t(header - rows.begin()) - skills->topRow()) * SkillGump::kRowHeight + 5;
        skills->localToScreen(x, y);
        click(x, y);
        click(x, y);
        return topNamed("EditGroup gump");
    }

    bool answered = false;
    MessengerServices messengerServices;
    SkillWindowServices skillServices;

private:
    test::StageMessenger m_messengerPeer { false };
    NetServerRequests m_requests;
    ServerRequests* m_previousRequests;
};

TEST_P(CloseDesk, ClosesTheWindowAndDoesNothingElse)
{
    const CloseRow& row = GetParam();
    CGump* window = row.open(*this);
    ASSERT_NE(window, nullptr);
    GumpHandle held(window);
    CGump* button = row.button(*window);
    ASSERT_NE(button, nullptr);
    if (row.untouched) {
        ASSERT_TRUE(row.untouched());
    }
    takePackets();
    clickMiddle(*button);
    EXPECT_FALSE(held);
    EXPECT_FALSE(answered);
    if (row.untouched) {
        EXPECT_TRUE(row.untouched());
    }
    std::vector<uint8_t> sent;
    for (const windows_test::Bytes& packet : takePackets())
        sent.push_back(packet.empty() ? 0 : packet[0]);
    EXPECT_EQ(sent, row.closingNotice ? std::vector<uint8_t> { row.closingNotice } : std::vector<uint8_t> {});
}

INSTANTIATE_TEST_SUITE_P(SharedActions, CloseDesk,
    testing::Values(
        CloseRow { "YesNoQuestionsNo",
            [](CloseDesk& desk) -> CGump* {
                auto* question = new YesNoGump("Leave the world?", [&desk] { desk.answered = true; }, nullptr, nullptr);
                gumpLink(question, nullptr);
                return question;
            },
            [](CGump& window) { return CloseDesk::childWithArt(window, 2071); }, 0 },
        CloseRow { "FightingStyleClose",
            [](CloseDesk&) -> CGump* { return FightingStyleGump::restoreAt(20, 20, false); },
            [](CGump& window) { return CloseDesk::childWithArt(window, 2119); }, 0 },
        CloseRow { "GmChatClose",
            [](CloseDesk& desk) -> CGump* {
                handleMessengerLine(u"/ixx42 Kendra");
                auto* prompt = static_cast<MessengerWindow*>(CloseDesk::topNamed("messenger prompt"));
                if (!prompt)
                    return nullptr;
                desk.clickMiddle(*prompt->messengerButton(MessengerButton::Ok));
                return gmChatWindow();
            },
            [](CGump& window) { return static_cast<GmChatWindow&>(window).closeButton(); }, 0 },
        CloseRow { "ConferenceChatClose",
            [](CloseDesk&) -> CGump* {
                const windows_test::Bytes open
                    = fixture::ServerPacket(0xB2).u16(1005).text("", 4).unicode(u"Tester").unicode(u"").bytes();
                dispatchGamePacket(*currentGameConnection(), open.data());
                return chatWindow();
            },
            [](CGump& window) { return static_cast<ChatWindow&>(window).closeButton(); }, 0xB3 },
        CloseRow { "MessagesClose",
            [](CloseDesk&) -> CGump* {
                service<MailWindows>().showMessageList();
                return messageListWindow();
            },
            [](CGump& window) -> CGump* {
                return static_cast<MessengerWindow&>(window).messengerButton(MessengerButton::Close);
            },
            0 },
        CloseRow { "MessengerPromptCancel",
            [](CloseDesk&) -> CGump* {
                return service<PromptWindows>().openPrompt(nullptr, 100, 100, 240, 140, 0, u"Leave?", false);
            },
            [](CGump& window) -> CGump* {
                return static_cast<MessengerWindow&>(window).messengerButton(MessengerButton::Cancel);
            },
            0 },
        CloseRow { "GroupEditorCancel", [](CloseDesk& desk) { return desk.openGroupEditor(); },
            [](CGump& window) { return CloseDesk::childAt(window, 144, 80); }, 0,
            [] { return skillGroupTable().count == 2 && skillGroupTable().names[1] == "Crafts"; } }),
    [](const testing::TestParamInfo<CloseRow>& row) { return std::string(row.param.name); });

} // namespace shared_close_action
} // namespace
