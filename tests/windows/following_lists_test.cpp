// The game windows whose text lists take lines as they come, opened as the
// program opens them: every text list inside each shows the newest line
// unless the player scrolled up (gump/following_lists.h).
#include "windows/windows_test_support.h"

#include "fixtures/server_packet.h"
#include "gump/following_lists.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "windows/party_chat_gump.h"
#include "windows/party_table.h"
#include "windows/status_window_services.h"
#include "world/mobile.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace following_lists {

// Serial of a mobile placed beside the player and named as the party's first member in the party
// packet.
constexpr uint32_t kLeader = 0x00000C31;

class FollowingLists : public windows_test::WindowDesktop {
public:
    void dispatch(const std::vector<uint8_t>& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }

protected:
    FollowingLists()
    {
        // Installs the protocol handlers so that the party packet sent through dispatch is
        // handled.
        registerProtocolHandlers();
        addMobile(kLeader, player()->x - 1, player()->y);
        // Starts each test with an empty party table.
        partyTable().init();
    }
    ~FollowingLists() override
    {
        // Closes the party chat and empties the table and handlers, so each window test starts
        // fresh.
        closeGump(currentPartyChat());
        partyTable().init();
        clearPacketHandlers();
    }

    StatusWindowServices statusServices;
};

// A window to test: its name, how to open it on the fixture, and the size it is checked at.
struct ListWindow {
    const char* name;
    CGump* (*open)(FollowingLists& desk);
    int32_t width;
    int32_t height;
};

const ListWindow kListWindows[] = {
    { "PartyChat",
        [](FollowingLists& desk) -> CGump* {
            // An 0xBF packet that lists the leader and the player, so that a party exists before
            // its chat window opens.
            desk.dispatch(fixture::ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(kLeader).u32(player()->serial).bytes());
            return openPartyChat();
        },
        300, 200 },
};

class EachListWindow : public FollowingLists, public testing::WithParamInterface<ListWindow> { };

TEST_P(EachListWindow, ShowsTheNewestLineUnlessScrolledUp)
{
    // Opens the row's window and checks, at the row's size, that each of its text lists follows
    // new lines unless scrolled up.
    gump_test::expectTextListsFollowNewLines(
        GetParam().name, GetParam().open(*this), GetParam().width, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Windows, EachListWindow, testing::ValuesIn(kListWindows),
    [](const testing::TestParamInfo<ListWindow>& row) { return std::string(row.param.name); });

} // namespace following_lists
} // namespace
