// Every messenger window that counts double clicks, opened as the program
// opens it and laid down (a double click on its laid-down face raises it):
// each click counter the program lists for it is found a point a click
// reaches, where two clicks just past the double-click time stay two single
// clicks and two at the double-click time make a double click.
#include "gump/click_owners.h"
#include "messenger/chat_window.h"
#include "messenger/gm_chat_window.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_test_support.h"
#include "messenger/messenger_windows.h"
#include "fixtures/server_packet.h"
#include "gump/mail_windows.h"
#include "net/packet_dispatcher.h"
#include "protocol/login_state.h"
#include "support/messenger_desktop.h"
#include "text/string_file.h"

#include <gtest/gtest.h>

#include <string>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace messenger_clicks {

struct OwnerRow {
    const char* name;
    CGump* (*open)();
};

const OwnerRow kRows[] = {
    // The server's conference chat opening (0xB2 1005).
    { "ConferenceChat",
        []() -> CGump* {
            const std::vector<uint8_t> opening
                = fixture::ServerPacket(0xB2).u16(1005).text("", 4).unicode(u"Tester").unicode(u"").bytes();
            registeredPacketHandler(0xB2)(opening.data());
            return chatWindow();
        } },
    // A GM's chat offer over the messenger connection.
    { "GmChat",
        []() -> CGump* {
            handleMessengerLine(u"/i  7 Kendra");
            service<GmChatWindows>().open();
            return gmChatWindow();
        } },
    { "Messages",
        []() -> CGump* {
            toggleMessageListWindow();
            handleMessengerLine(u"/s\r\n");
            return messageListWindow();
        } },
};

class EachMessengerClickOwner : public test::MessengerDesktop, public testing::WithParamInterface<OwnerRow> {
protected:
    void SetUp() override
    {
        freeStringFiles();
        loginSession().loggedIn = true;
    }
    void TearDown() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        loginSession().loggedIn = false;
        // The GM chat's kept place goes with the loopback's restart.
        chatPlacement() = {};
        freeStringFiles();
    }

    messenger_test::RecordingNotices notices;
    messenger_test::Loopback loopback;
    MessengerServices services;
};

TEST_P(EachMessengerClickOwner, TakesTwoSlowClicksForTwoSingleClicks)
{
    CGump* window = GetParam().open();
    ASSERT_NE(window, nullptr);
    window->minimize();
    gump_test::ClickDriver driver(pointer, clock);
    gump_test::expectWindowCountsSlowClicksAsSingles(GetParam().name, window, driver);
}

INSTANTIATE_TEST_SUITE_P(Windows, EachMessengerClickOwner, testing::ValuesIn(kRows),
    [](const testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

} // namespace messenger_clicks
} // namespace
