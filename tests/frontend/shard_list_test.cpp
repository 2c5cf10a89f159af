// The shard list and the scrolling choice list it stands on.

#include "front_end_test_support.h"

#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "fixtures/server_packet.h"
#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/main_menu.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/ping_monitor.h"
#include "protocol/login_packets.h"
#include "protocol/protocol_handlers.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "support/packet_tap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using front_end_test::Screens;

struct TestShard {
    uint16_t id;
    const char* name;
    uint8_t distance;
    uint8_t load;
    int8_t zone = 0;
};

// Clears the shard list before copying the rows in, so each test sees only its own shards, in the
// vector's order; that order is the packet order the ping case expects to keep when nothing has
// been measured.
void setShards(const std::vector<TestShard>& shards)
{
    ShardList& list = shardList();
    list.shards.clear();
    for (const TestShard& shard : shards) {
        ShardEntry entry;
        entry.id = shard.id;
        entry.name = shard.name;
        entry.zoneDistance = shard.distance;
        entry.percentFull = shard.load;
        entry.timeZone = shard.zone;
        list.shards.push_back(entry);
    }
}

// Fixture for the shard list window; each test fills the list with setShards before calling open,
// which builds the window from it.
class Shards : public Screens {
protected:
    // The window is taken from the handle the front end keeps, and callers use it without a null
    // check, so opening must succeed.
    ShardListGump* open()
    {
        loginScreens().openShardList();
        return rememberedWindow<ShardListGump>(frontEnd().shardListWindow);
    }
    // Reads each row's value, row 0 first, so a sort's result compares as a plain vector of shard
    // ids.
    static std::vector<int32_t> rowValues(ScrollChoiceGump& list)
    {
        std::vector<int32_t> values;
        for (int32_t row = 0; row < list.count(); ++row)
            values.push_back(list.valueAt(row));
        return values;
    }
};

enum class Sort : uint8_t { Zone, Load, Ping };

// `rows` holds the shard ids expected from the top row down after the sort.
struct SortCase {
    const char* name;
    std::vector<TestShard> shards;
    Sort sort;
    std::vector<int32_t> rows;
};

class ShardSort : public Shards, public ::testing::WithParamInterface<SortCase> { };

TEST_P(ShardSort, OrdersTheRowsAndMarksTheFirst)
{
    setShards(GetParam().shards);
    ShardListGump* window = open();
    ScrollChoiceGump& list = *window->list();
    // The marker index follows the sort: 0 for zone, 1 for load, 2 for ping; the check below
    // expects the marker to carry the top row's value.
    int32_t mark = 0;
    switch (GetParam().sort) {
    case Sort::Zone:
        ShardListGump::sortByTimeZone(list);
        break;
    case Sort::Load:
        ShardListGump::sortByLoad(list);
        mark = 1;
        break;
    case Sort::Ping:
        ShardListGump::sortByPing(list);
        mark = 2;
        break;
    }
    EXPECT_EQ(rowValues(list), GetParam().rows);
    EXPECT_EQ(list.mark(mark), list.valueAt(0)) << "the best row carries the sort's marker";
}

// Traced: distances 3, 1, 1 tie B and C, and B, the earlier, goes first, giving 2, 3, 1; zone 50
// puts A last even at distance 0, or with load 0 against 60 and 10; without a ping monitor the
// rows stay 1, 2, 3.
INSTANTIATE_TEST_SUITE_P(Cases, ShardSort,
    ::testing::Values(SortCase { "ZoneTiesKeepTheEarlier", { { 1, "A", 3, 0 }, { 2, "B", 1, 0 }, { 3, "C", 1, 0 } },
                          Sort::Zone, { 2, 3, 1 } },
        SortCase { "ZoneFiftyGoesLast", { { 1, "A", 0, 0, 50 }, { 2, "B", 5, 0 }, { 3, "C", 2, 0 } }, Sort::Zone,
            { 3, 2, 1 } },
        SortCase { "ZoneFiftyGoesLastByLoadToo", { { 1, "A", 0, 0, 50 }, { 2, "B", 0, 60 }, { 3, "C", 0, 10 } },
            Sort::Load, { 3, 2, 1 } },
        SortCase { "LoadAscending", { { 1, "A", 0, 90 }, { 2, "B", 0, 10 }, { 3, "C", 0, 50 } }, Sort::Load,
            { 2, 3, 1 } },
        SortCase { "PingWithoutMonitorKeepsPacketOrder", { { 1, "A", 0, 90 }, { 2, "B", 0, 10 }, { 3, "C", 0, 50 } },
            Sort::Ping, { 1, 2, 3 } }),
    [](const ::testing::TestParamInfo<SortCase>& param) { return std::string(param.param.name); });

TEST_F(Shards, TheLastShardIsPreselectedAndTheArrowChoosesIt)
{
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    // Id 7 is the second of the three shards, so preselection has to find it rather than take the
    // first row.
    configValues().lastServerId = 7;
    setShards({ { 3, "Ash", 0, 0 }, { 7, "Birch", 1, 0 }, { 9, "Cedar", 2, 0 } });
    ShardListGump* window = open();
    EXPECT_EQ(window->selectedShardId(), 7);
    EXPECT_EQ(window->nameLabel()->narrowText(), "Birch");
    // One pixel below the list's top puts the hover on row 0 (id 3); the arrow still sends 7, so
    // it goes by the selection, not by the hover.
    window->list()->onMouseOver(100, window->list()->listRect().top + 1);
    EXPECT_EQ(window->list()->hoveredRow(), 0);
    window->onArrow();

    EXPECT_EQ(findGump("ShardList gump"), nullptr);
    const std::vector<std::vector<uint8_t>> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    // The request ends with the chosen id in two bytes, high byte first: 0, 7 for id 7.
    EXPECT_EQ(sent[0], (std::vector<uint8_t> { 0xA0, 0, 7 }));
    EXPECT_NE(client.read("vo.cfg").find("LastServerID=7"), std::string::npos);
    EXPECT_EQ(loginSession().shardName, "Birch");
    EXPECT_EQ(messageText(), kConnectingText) << "waiting for the relay";
}

TEST_F(Shards, AnUnknownLastShardFallsBackToTheFirst)
{
    // Id 4 is neither 3 nor 7, so the selection falls back to the first row, id 3.
    configValues().lastServerId = 4;
    setShards({ { 3, "Ash", 0, 0 }, { 7, "Birch", 1, 0 } });
    EXPECT_EQ(open()->selectedShardId(), 3);
}

TEST_F(Shards, AClickOnARowChoosesItOnTheNextHoverTick)
{
    test::PacketTap tap;
    setShards({ { 3, "Ash", 0, 0 }, { 7, "Birch", 1, 0 } });
    ShardListGump* window = open();
    ScrollChoiceGump* list = window->list();
    // One pixel past a row's height from the top lands in the second row, id 7.
    const int32_t y = list->listRect().top + list->rowHeight() + 1;
    list->onLeftDown(100, y);
    // The press only marks the row; the choice is sent on the next hover tick.
    EXPECT_TRUE(tap.take().empty()) << "not on the press itself";
    list->onHoverTick();
    const std::vector<std::vector<uint8_t>> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t> { 0xA0, 0, 7 }));
    EXPECT_EQ(findGump("ShardList gump"), nullptr);
}

TEST_F(Shards, BackKeepsTheLoginConnectionAndBuildsAFreshMainMenuOffTheRoad)
{
    test::PacketTap tap;
    setShards({ { 3, "Ash", 0, 0 } });
    // As the account login left it.
    loginSession().loginInProgress = true;
    // Unlike closing the list without a choice, which also closes the connection, back leaves the
    // connection open and only clears the login flag.
    open()->onBack();
    EXPECT_EQ(findGump("ShardList gump"), nullptr);
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_TRUE(gameConnectionIsOpen());
    EXPECT_EQ(findMessage(), nullptr);
    EXPECT_FALSE(loginSession().loginInProgress);
    // The next login goes on the open connection and is a road again.
    beginAccountLogin();
    EXPECT_TRUE(loginSession().loginInProgress);
}

// The list shown is replaced by one that differs: the old window's end
// leaves the new list's monitor running.
TEST_F(Shards, ASecondShardListWhileOneIsShownKeepsItsRoundTripMonitor)
{
    // Builds a list of `count` shards with ids from 3 up, so the lists of two and three shards
    // differ.
    const auto listPacket = [](uint8_t count) {
        fixture::ServerPacket packet(0xA8);
        packet.u8(1).u16(count);
        for (uint8_t shard = 0; shard < count; ++shard)
            packet.u16(uint16_t(3 + shard)).text("Shard " + std::to_string(shard), 32).u8(0).u8(0).u32(
                0x7F000001u + shard);
        return packet.bytes();
    };
    // Calls the handler directly, without the dispatcher or a tap.
    handleShardList(listPacket(2).data());
    const GumpHandle first = frontEnd().shardListWindow;
    ASSERT_TRUE(first);
    handleShardList(listPacket(3).data());
    ASSERT_FALSE(first) << "the list that differs is shown in its own window";
    ASSERT_NE(findGump("ShardList gump"), nullptr);
    PingMonitor* monitor = getPingMonitor();
    ASSERT_NE(monitor, nullptr) << "the new list's round trips are measured";
    // Three hosts is the second list's count, so tearing down the first window did not stop the
    // monitor the second list started.
    EXPECT_EQ(monitor->hostCount(), 3);
}

// A login server repeating its list: the shown window, the round trips
// measured so far and the settings file stay as they are; the key is
// written at the next save point, and a list that differs is shown anew on
// the road the first one was on: the login connection stays open and the
// player's choice goes to the server.
TEST_F(Shards, TheSameListAgainKeepsTheWindowTheRoundTripsAndTheSettingsFile)
{
    // The packets go through the dispatcher, so the handlers are registered here and cleared at
    // the end.
    registerProtocolHandlers();
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    loginSession().loginInProgress = true;
    // Two shards, ids 3 and 7, with only the second name varying; the leading 9 is the value
    // checked below as nextLoginKey.
    const auto listPacket = [](const char* second) {
        return fixture::ServerPacket(0xA8)
            .u8(9)
            .u16(2)
            .u16(3)
            .text("Ash", 32)
            .u8(10)
            .u8(0)
            .u32(0x7F000001)
            .u16(7)
            .text(second, 32)
            .u8(20)
            .u8(0)
            .u32(0x7F000002)
            .bytes();
    };
    const std::vector<uint8_t> list = listPacket("Birch");
    const std::string file = client.write("vo.cfg", "Sound=on\r\n");
    const std::string held = client.path() + "/vo.held";
    // A hard link to the settings file: if a repeat wrote the file anew instead of leaving it, the
    // two paths would stop naming the same file and the equivalence check below would fail.
    std::filesystem::create_hard_link(file, held);

    dispatchGamePacket(*currentGameConnection(), list.data());
    const GumpHandle shown = frontEnd().shardListWindow;
    ASSERT_TRUE(shown);
    ASSERT_NE(getPingMonitor(), nullptr);
    // A marker host: a new monitor would not have it.
    getPingMonitor()->addHost(0x7F000009);
    for (int32_t i = 0; i < 20; ++i)
        dispatchGamePacket(*currentGameConnection(), list.data());
    EXPECT_TRUE(shown) << "a repeat rebuilt the window";
    EXPECT_EQ(frontEnd().shardListWindow.get(), shown.get());
    EXPECT_EQ(getPingMonitor()->hostCount(), 3) << "a repeat restarted the round trips";
    EXPECT_TRUE(std::filesystem::equivalent(file, held)) << "a repeat replaced the settings file";
    EXPECT_EQ(loginSession().nextLoginKey, 9);
    // The key held from the packet reaches the file only when this save point runs.
    configFiles().writeHeldValues();
    EXPECT_NE(client.read("vo.cfg").find("NextLoginKey=9"), std::string::npos) << "written at the save point";

    const std::vector<uint8_t> other = listPacket("Cedar");
    dispatchGamePacket(*currentGameConnection(), other.data());
    EXPECT_FALSE(shown) << "another list is another window";
    ASSERT_TRUE(frontEnd().shardListWindow);
    // Back to 2 hosts: the different list started a fresh monitor, and the marker went with the
    // old one.
    EXPECT_EQ(getPingMonitor()->hostCount(), 2);
    EXPECT_TRUE(gameConnectionIsOpen());
    EXPECT_TRUE(loginSession().loginInProgress);
    EXPECT_EQ(findGump("MainMenu gump"), nullptr) << "no way back was taken";
    tap.take();
    rememberedWindow<ShardListGump>(frontEnd().shardListWindow)->onArrow();
    // The new window's choice goes out on the same open connection; here it is shard 3, the first
    // row.
    EXPECT_EQ(tap.take(), (std::vector<std::vector<uint8_t>> { { 0xA0, 0, 3 } }));
    clearPacketHandlers();
}

// Once the rows are cleared, a draw alone does not rebuild them; the update callback brings both
// rows back on the next compose, with "-" in the second column when nothing has been measured.
TEST_F(Shards, TheMonitorsFlagBringsTheColumnsBackOnTheNextDraw)
{
    setShards({ { 3, "Ash", 0, 0 }, { 7, "Birch", 1, 0 } });
    ShardListGump* window = open();
    window->list()->clearItems();
    composeAll(false);
    EXPECT_EQ(window->list()->count(), 0);
    ShardListGump::onPingUpdate(0);
    composeAll(false);
    EXPECT_EQ(window->list()->count(), 2);
    EXPECT_EQ(window->list()->secondAt(0), "-");
}

struct ColumnCase {
    const char* name;
    uint32_t sent;
    uint32_t replies;
    uint32_t mean;
    bool hasHost;
    const char* roundTrip;
    const char* loss;
};

class ShardColumns : public ::testing::TestWithParam<ColumnCase> { };

TEST_P(ShardColumns, ShowTheRoundTripAndTheLoss)
{
    // The arguments are probes sent, replies, mean round trip, and whether the shard has a
    // monitored host.
    const auto columns
        = shardColumnsFor(GetParam().sent, GetParam().replies, GetParam().mean, GetParam().hasHost);
    EXPECT_EQ(columns.roundTrip, GetParam().roundTrip);
    EXPECT_EQ(columns.loss, GetParam().loss);
}

// Traced: one reply of four leaves 3 of 4 lost, which is 75%, and the 75ms mean is padded to three
// places; nine of ten gives 10%, while 1234ms is wider than the padding and is shown whole; more
// replies than probes give 0%; without a host, with nothing sent or with no replies, both columns
// show "-".
INSTANTIATE_TEST_SUITE_P(Cases, ShardColumns,
    ::testing::Values(ColumnCase { "NoHost", 4, 4, 20, false, "-", "-" },
        ColumnCase { "NothingSentYet", 0, 0, 0, true, "-", "-" },
        ColumnCase { "OneReplyOfFour", 4, 1, 75, true, " 75ms", " 75%" },
        ColumnCase { "EveryProbeLost", 4, 0, 0, true, "-", "-" },
        ColumnCase { "AllAnswered", 2, 2, 5, true, "  5ms", "  0%" },
        ColumnCase { "LongRoundTrip", 10, 9, 1234, true, "1234ms", " 10%" },
        // A probe echoed twice, or a forged time stamp, stays within what
        // the columns can mean: no loss below nothing, no negative time.
        ColumnCase { "EveryProbeEchoedTwice", 4, 8, 20, true, " 20ms", "  0%" },
        ColumnCase { "OneEchoTooMany", 3, 4, 7, true, "  7ms", "  0%" },
        ColumnCase { "RoundTripPastTheSignedRange", 4, 4, 4294967040u, true, "4294967040ms", "  0%" }),
    [](const ::testing::TestParamInfo<ColumnCase>& param) { return std::string(param.param.name); });

// The list itself ------------------------------------------------------------------

class ChoiceList : public Screens {
protected:
    // A free-standing list linked at the top level, with row values of 10 up; `shardLayout`
    // chooses whether closing it acts as the shard list's close does.
    ScrollChoiceGump* make(bool shardLayout, int32_t rows)
    {
        auto* list = new ScrollChoiceGump(nullptr, 3500, 100, 100, 200, 150, nullptr, shardLayout, false);
        for (int32_t row = 0; row < rows; ++row)
            list->addItem(row + 10, "Row " + std::to_string(row), 0);
        gumpLink(list, nullptr);
        return list;
    }
};

TEST_F(ChoiceList, TheArrowsAndTheThumbStayInsideTheRows)
{
    ScrollChoiceGump* list = make(false, 3);
    // At the top, scrolling up keeps the first row in place.
    list->scrollUp();
    EXPECT_EQ(list->firstVisible(), 0);
    for (int i = 0; i < 5; ++i)
        list->scrollDown();
    // With three rows, the furthest it scrolls is the last row at the top (index 2), however many
    // steps are taken.
    EXPECT_EQ(list->firstVisible(), 2) << "the last row first, never past it";
    // A slider at 1000 of 1000 maps to the last start row, and 0 maps to the first.
    list->onSlider(1000, 1000, nullptr);
    EXPECT_EQ(list->firstVisible(), 2);
    list->onSlider(0, 1000, nullptr);
    EXPECT_EQ(list->firstVisible(), 0);
}

TEST_F(ChoiceList, HoldsAHundredRowsAndAnEmptyListChoosesNothing)
{
    ScrollChoiceGump* list = make(false, 100);
    // The list holds at most 100 rows; the 101st is refused and the count stays the same.
    EXPECT_FALSE(list->addItem(1, "one too many", 0));
    EXPECT_EQ(list->count(), 100);
    list->clearItems();
    // On an empty list, a press and a tick choose nothing, so no shard name is recorded.
    list->onLeftDown(50, list->listRect().top + 1);
    list->onHoverTick();
    EXPECT_EQ(loginSession().shardName, "");
}

TEST_F(ChoiceList, AShardListClosedWithoutAChoiceGoesBackToTheMainMenu)
{
    test::PacketTap tap;
    loginSession().loginInProgress = true;
    ScrollChoiceGump* list = make(true, 2);
    // Closing a shard-layout list without a choice ends the road: the main menu is back, the
    // connection closes and the login flag clears.
    closeGump(list);
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_FALSE(gameConnectionIsOpen());
    EXPECT_FALSE(loginSession().loginInProgress);
}

TEST_F(ChoiceList, TheCombinedListsChoiceClosesItAndSelectsTheShard)
{
    test::PacketTap tap;
    setShards({ { 5, "Elm", 0, 0 } });
    // The combined list opens as the modal window; choosing a row must release the modal state as
    // well as close the list.
    loginScreens().openShardChoice();
    auto* list = static_cast<ScrollChoiceGump*>(frontEnd().shardChoice.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(gumpModal(), list);
    // One pixel inside the list's top-left corner is the first row, shard 5.
    list->choose(list->listRect().left + 1, list->listRect().top + 1);
    EXPECT_FALSE(frontEnd().shardChoice) << "the modal list goes";
    EXPECT_EQ(gumpModal(), nullptr);
    const std::vector<std::vector<uint8_t>> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t> { 0xA0, 0, 5 }));
}

// An older server repeating its combined list: the shown choice, and where
// the player scrolled it, stay; another list is shown anew.
TEST_F(ChoiceList, TheSameCombinedListAgainKeepsTheShownChoice)
{
    registerProtocolHandlers();
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    loginScreens().openMainMenu();
    loginSession().loginInProgress = true;
    // Twelve shards with ids 1 to 12, more than the list shows at once, so scrolling down moves
    // the first visible row; only the last name varies.
    const auto listPacket = [](const char* last) {
        fixture::ServerPacket packet(0x81);
        packet.u8(0).u8(9).fill(5 * 60, 0).u8(12);
        for (uint8_t id = 1; id < 12; ++id)
            packet.u8(id).text("Shard " + std::to_string(id), 16);
        packet.u8(12).text(last, 16).u8(0);
        return packet.bytes();
    };
    const std::vector<uint8_t> list = listPacket("Elm");
    dispatchGamePacket(*currentGameConnection(), list.data());
    const GumpHandle shown = frontEnd().shardChoice;
    ASSERT_TRUE(shown);
    auto* choice = static_cast<ScrollChoiceGump*>(shown.get());
    choice->scrollDown();
    const int32_t first = choice->firstVisible();
    ASSERT_GT(first, 0);
    for (int32_t i = 0; i < 20; ++i)
        dispatchGamePacket(*currentGameConnection(), list.data());
    ASSERT_TRUE(shown) << "a repeat made the choice again";
    EXPECT_EQ(frontEnd().shardChoice.get(), shown.get());
    // The repeats left the scroll position where the player put it.
    EXPECT_EQ(choice->firstVisible(), first);

    dispatchGamePacket(*currentGameConnection(), listPacket("Oak").data());
    EXPECT_FALSE(shown);
    ASSERT_TRUE(frontEnd().shardChoice);
    EXPECT_TRUE(gameConnectionIsOpen()) << "the road goes on with the new list";
    EXPECT_TRUE(loginSession().loginInProgress);
    tap.take();
    auto* replaced = static_cast<ScrollChoiceGump*>(frontEnd().shardChoice.get());
    replaced->choose(replaced->listRect().left + 1, replaced->listRect().top + 1);
    // The replacing list, scrolled nowhere, sends its first row, id 1.
    EXPECT_EQ(tap.take(), (std::vector<std::vector<uint8_t>> { { 0xA0, 0, 1 } }));
    clearPacketHandlers();
}

TEST_F(ChoiceList, TheCombinedListsChoiceClosedWithTheRightButtonGoesBackToTheMainMenu)
{
    test::PacketTap tap;
    loginScreens().openMainMenu();
    // As the login road's connect left it.
    loginSession().loginInProgress = true;
    // The combined list of an older server after the account login: one
    // shard, no characters, no start location.
    fixture::ServerPacket packet(0x81);
    // One shard, id 5, named "Elm".
    packet.u8(0).u8(9).fill(5 * 60, 0).u8(1).u8(5).text("Elm", 16).u8(0);
    handleShardChoiceList(packet.bytes().data());
    auto* list = static_cast<ScrollChoiceGump*>(frontEnd().shardChoice.get());
    ASSERT_NE(list, nullptr);
    auto* login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isVisible()) << "hidden under the choice";

    // A right-button release closes the modal choice and brings the login window back into view
    // with the connection closed.
    list->onRightUp(1, 1);
    EXPECT_FALSE(frontEnd().shardChoice);
    EXPECT_EQ(gumpModal(), nullptr);
    login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible()) << "the player can log in again";
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_FALSE(loginSession().loginInProgress);
    EXPECT_FALSE(gameConnectionIsOpen());
}

} // namespace
