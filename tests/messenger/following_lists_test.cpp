// The messenger's windows whose text lists take lines as they come, opened
// as the program opens them (the chat window by the server's chat packet,
// the GM chat as its request opens it): every text list inside each shows
// the newest line unless the player scrolled up (gump/following_lists.h).
#include "fixtures/server_packet.h"
#include "gump/following_lists.h"
#include "gump/gump_manager.h"
#include "messenger/chat_window.h"
#include "messenger/gm_chat_window.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_test_support.h"
#include "net/packet_dispatcher.h"
#include "protocol/login_state.h"
#include "support/messenger_desktop.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace following_lists {

class FollowingLists : public test::MessengerDesktop {
protected:
    void SetUp() override { loginSession().loggedIn = true; }
    void TearDown() override
    {
        closeGump(chatWindow());
        closeGump(gmChatWindow());
        loginSession().loggedIn = false;
        chatPlacement() = {};
        gmChatPlacement() = {};
    }

    messenger_test::RecordingNotices notices;
    messenger_test::Loopback loopback;
    MessengerServices m_services;
};

struct ListWindow {
    const char* name;
    CGump* (*open)();
    int32_t width;
    int32_t height;
};

const ListWindow kListWindows[] = {
    { "ChatWindow",
        []() -> CGump* {
            const std::vector<uint8_t> opening
                = fixture::ServerPacket(0xB2).u16(1005).fill(4, 0).unicode(u"Tester").unicode(u"").bytes();
            registeredPacketHandler(opening[0])(opening.data());
            return chatWindow();
        },
        560, 420 },
    { "GmChat",
        []() -> CGump* {
            openGmChatWindow();
            return gmChatWindow();
        },
        420, 360 },
};

class EachListWindow : public FollowingLists, public testing::WithParamInterface<ListWindow> { };

TEST_P(EachListWindow, ShowsTheNewestLineUnlessScrolledUp)
{
    gump_test::expectTextListsFollowNewLines(GetParam().name, GetParam().open(), GetParam().width, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Messenger, EachListWindow, testing::ValuesIn(kListWindows),
    [](const testing::TestParamInfo<ListWindow>& row) { return std::string(row.param.name); });

} // namespace following_lists
} // namespace
