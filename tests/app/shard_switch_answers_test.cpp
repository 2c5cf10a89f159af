// Two shards are logged in; the first one's packet opens a window that
// answers the server, then the player switches to the second shard with the
// program's own steps (its session host, its world, its resets) and answers
// the window as he would. The answer goes on the first shard's connection,
// or the switch closed the window; nothing reaches the shard shown. Every id
// of the dispatcher's table is walked: a window-opening id has a row here,
// any other id a stated reason, so a new handler needs one or the other.

#include "app/world_session_wiring.h"
#include "fixtures/mahjong_server_packets.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_window_art.h"
#include "gump/button.h"
#include "gump/generic_gump_packets.h"
#include "gump/gump_manager.h"
#include "gump/property_cache.h"
#include "housing/house_design_packets.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_packets.h"
#include "mahjong/mahjong_table.h"
#include "messenger/chat_window.h"
#include "net/dispatcher_tables.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/property_revisions.h"
#include "protocol/protocol_services.h"
#include "protocol/session_host.h"
#include "protocol/shard_world_state.h"
#include "protocol/world_session_resets.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "windows/book_gump.h"
#include "windows/course_map.h"
#include "windows/gm_page_queue.h"
#include "windows/hue_gump.h"
#include "windows/incoming_speech.h"
#include "windows/menu_pickers.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "windows/reading_window_services.h"
#include "windows/server_window_packets.h"
#include "windows/shop_gump.h"
#include "windows/skill_packets.h"
#include "windows/speech_entry.h"
#include "windows/text_window_services.h"
#include "windows/trade_windows_fixture.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace shard_switch_answers {

using fixture::ServerPacket;
using windows_test::Bytes;

class SwitchDesk;

// One window a server packet opens and the player answers: the packet of
// the first shard, the window it opens (found on the desktop), the player's
// answer after the switch, and the id of the answer's packet.
struct AnswerRow {
    const char* name;
    std::vector<uint8_t> (*packet)();
    const char* typeName;
    void (*answer)(SwitchDesk& desk, CGump& window);
    uint8_t replyId;
    // What the switch does to it: closes it, or leaves it to be answered.
    bool closedBySwitch = false;
    // What the first shard's world holds for it first.
    void (*setup)(SwitchDesk& desk) = nullptr;
};

void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.name; }

class SwitchDesk : public windows_test::TradeWindows {
public:
    using TradeWindows::addGood;
    using TradeWindows::addVendor;
    using WindowDesktop::addItem;
    using WindowDesktop::addMobile;
    using WindowDesktop::addToContainer;
    using WindowDesktop::clickMiddle;

    SwitchDesk()
    {
        // The program's dispatcher table, as its wiring registers it.
        registerProtocolHandlers();
        registerServerWindowHandlers();
        registerSpeechHandlers();
        registerGenericGumpHandlers();
        registerPaperdollHandlers();
        registerProfileHandler();
        registerGmPageQueueHandlers();
        registerSkillHandler();
        registerChatHandlers();
        mahjong::registerMahjongHandler();
        housing::registerHouseDesignHandler();
        mahjong::installMahjongBoardWindow();
        m_previousHost = installProtocolSessionHost();
        m_previousWorld = installShardWorldState(worldShardState());
        addWorldSessionResets();
        first = addShardSession("First", currentGameConnection());
        auto* connection = new GameConnection;
        connection->setCompressed(true);
        second = addShardSession("Second", connection);
        first->playerSerial = player()->serial;
        // Both shards' players are in the world.
        loginSession().loggedIn = true;
        saveSessionState();
        copyWorldInto(*second);
    }
    ~SwitchDesk() override
    {
        closeAllGumps();
        mahjong::uninstallMahjongBoardWindow();
        if (isLiveSession(first))
            setCurrentGameConnection(first->connection);
        setCurrentSession(nullptr);
        installShardWorldState(m_previousWorld);
        setShardSessionHost(m_previousHost);
        destroyAllSessions();
        loginSession().loggedIn = false;
    }

    // The first shard's packet, through the dispatcher.
    void fromFirst(const std::vector<uint8_t>& bytes)
    {
        dispatchGamePacket(*first->connection, bytes.data());
        setCurrentSession(nullptr);
    }
    // The player switches as the shard menu's choice does.
    void switchToSecond()
    {
        leaveShardWorld();
        activateSession(*second);
    }
    static Bytes queued(const GameConnection& connection)
    {
        return Bytes(connection.queuedBytes(), connection.queuedBytes() + connection.sendFill());
    }
    // Whether the queued stream of a connection holds a packet of `id`
    // past `from`.
    static bool holdsPacketOf(const GameConnection& connection, size_t from, uint8_t id)
    {
        const Bytes bytes = queued(connection);
        return std::find(bytes.begin() + std::ptrdiff_t(std::min(from, bytes.size())), bytes.end(), id) != bytes.end();
    }
    CGump* openWindow(const char* typeName)
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (std::string_view(gump->typeName()) == typeName)
                return gump;
        }
        return nullptr;
    }
    void rightClickIn(CGump& window)
    {
        const int32_t x = window.x() + 30;
        const int32_t y = window.y() + 30;
        pointAt(x, y);
        pressRight(x, y);
        releaseRight(x, y);
    }
    void leftClickIn(CGump& window, int32_t localX, int32_t localY)
    {
        const int32_t x = window.x() + localX;
        const int32_t y = window.y() + localY;
        pointAt(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    }

    // The program's tip window behind the tip packet.
    TextWindowServices textServices;
    // The program's board and course map windows.
    ReadingWindowServices readingServices;
    ShardSession* first = nullptr;
    ShardSession* second = nullptr;

private:
    // The second shard's player stands where the first one's does.
    void copyWorldInto(ShardSession& session)
    {
        session.playerSerial = first->playerSerial;
        session.x = first->x;
        session.y = first->y;
        session.z = first->z;
        session.facet = first->facet;
        session.season = first->season;
        session.updateRange = first->updateRange;
        session.playerName = first->playerName;
    }

    ShardSessionHost* m_previousHost = nullptr;
    ShardWorldState* m_previousWorld = nullptr;
};

constexpr uint32_t kChest = 0x40000C01;
constexpr uint32_t kBook = 0x40000C02;
constexpr uint32_t kBoard = 0x40000C03;
constexpr uint32_t kMap = 0x40000C04;
constexpr uint32_t kTable = 0x40000C05;
constexpr uint32_t kTrader = 0x00000C06;

std::vector<uint8_t> menuPacket(bool pictures)
{
    ServerPacket packet(0x7C);
    packet.u32(0x40000001).u16(3).u8(5).text("Which", 5).u8(2);
    packet.u16(pictures ? fixture::kSampleGoodsGraphics[0] : 0).u16(0).u8(3).text("one", 3);
    packet.u16(pictures ? fixture::kSampleGoodsGraphics[1] : 0).u16(0).u8(3).text("two", 3);
    return packet.bytes();
}

const AnswerRow kAnswerRows[] = {
    { "ObjectPickerClosedByRightClick", [] { return menuPacket(true); }, "objpicker gump",
        [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x7D },
    { "StringPickerCancelledByRightClick", [] { return menuPacket(false); }, "stringpicker gump",
        [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x7D },
    // OK stands alone at local 161 in a query without Cancel.
    { "TextQueryOk", [] { return windows_test::textQueryPacket(false, 50); }, "Stringquery gump",
        [](SwitchDesk& desk, CGump& window) { desk.leftClickIn(window, 165, 194); }, 0xAC },
    { "DyeRequestOk",
        [] { return ServerPacket(0x95, ServerPacket::Length::Fixed).u32(0x40000777).u16(2).u16(0x0FAB).bytes(); },
        "hue gump", [](SwitchDesk&, CGump& window) { static_cast<HueGump&>(window).accept(); }, 0x95 },
    { "GenericGumpRightClick",
        [] {
            const std::string layout = "{resizepic 0 0 300 60 40}";
            return ServerPacket(0xB0)
                .u32(0x01020304)
                .u32(0xABCD)
                .u32(10)
                .u32(10)
                .u16(uint16_t(layout.size() + 1))
                .text(layout, layout.size() + 1)
                .u16(0)
                .bytes();
        },
        "generic gump", [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0xB1 },
    // The player's own profile, as the server answers his paperdoll's
    // scroll: edited, then closed, it sends the new text.
    { "OwnProfileEdited",
        [] { return ServerPacket(0xB8).u32(playerSerial()).text("Me", 3).unicode(u"Mine").unicode(u"Old").bytes(); },
        "profile gump",
        [](SwitchDesk& desk, CGump& window) {
            static_cast<ProfileGump&>(window).startEditing();
            gumpFocus()->onKey(uint32_t('x'));
            desk.rightClickIn(window);
        },
        0xB8 },
    // A book of the first shard, read-only: turned to its next spread, it
    // asks for the pages shown.
    { "BookTurned", [] { return test::bookHeaderTextPacket(kBook, false, false, 4, "Title", "Author"); }, "book gump",
        [](SwitchDesk&, CGump& window) { static_cast<BookGump&>(window).nextSpread(); }, 0x66, false,
        [](SwitchDesk& desk) { desk.addItem(kBook, fixture::kSampleBookGraphic, player()->x + 1, player()->y); } },
    // A tip of the first shard: its next-tip button asks for the tip after
    // it.
    { "TipNext",
        [] {
            const std::string text = "First tip";
            return ServerPacket(0xA6).u8(0).u32(1).u16(uint16_t(text.size())).text(text, text.size()).bytes();
        },
        "tips gump",
        [](SwitchDesk& desk, CGump& window) {
            constexpr int32_t kNextTipArt = 2509;
            for (CGump* child = window.firstChild(); child && isValidGump(child); child = child->next()) {
                if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kNextTipArt) {
                    desk.leftClickIn(window, child->x() + child->width() / 2, child->y() + child->height() / 2);
                    return;
                }
            }
            ADD_FAILURE() << "no next-tip button";
        },
        0xA7 },
    // Windows of an object of the first shard's world, which the switch
    // clears: they close with it.
    { "ContainerOnTheGround", [] { return test::openContainerPacket(kChest, 60); }, "container gump",
        [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x06, true,
        [](SwitchDesk& desk) { desk.addItem(kChest, 0x0E75, player()->x + 1, player()->y); } },
    // A vendor's buy list, then his shop opened over his stock box.
    { "VendorShop",
        [] { return ServerPacket(0x24, ServerPacket::Length::Fixed).u32(windows_test::kVendor).u16(0x30).bytes(); },
        "shop gump", [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x3B, true,
        [](SwitchDesk& desk) {
            desk.addVendor();
            desk.addGood(windows_test::kFirstGood, windows_test::kStockBox, fixture::kSampleGoodsGraphics[0], 20, 5,
                "fish steak");
            desk.fromFirst(
                ServerPacket(0x74).u32(windows_test::kStockBox).u8(1).u32(5).u8(11).text("fish steak", 11).bytes());
        } },
    { "VendorSellList",
        [] { return windows_test::boardSellListPacket(); },
        "shop gump", [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x9F, true,
        [](SwitchDesk& desk) { desk.addVendor(); } },
    // A trade with someone of the first shard: the player cancels it.
    { "SecureTrade",
        [] {
            const std::string name = "Trader";
            return ServerPacket(0x6F)
                .u8(0)
                .u32(kTrader)
                .u32(0x40000C07)
                .u32(0x40000C08)
                .u8(1)
                .bytes(std::vector<uint8_t>(name.begin(), name.end()))
                .fill(30 - name.size(), 0)
                .bytes();
        },
        "trade gump", [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x6F, true,
        [](SwitchDesk& desk) { desk.addMobile(kTrader, player()->x + 1, player()->y + 1); } },
    { "BulletinBoard", [] { return test::boardOpenPacket(kBoard, "Board"); }, "bulletinboard gump",
        [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0x71, true,
        [](SwitchDesk& desk) { desk.addItem(kBoard, fixture::kSampleBoardGraphic, player()->x + 1, player()->y); } },
    // A course map: its edit button asks to edit the course.
    { "CourseMapEdit",
        [] {
            return test::courseMapPacket(kMap, 5021, { 1000, 1000, 1200, 1200, 200, 200 });
        },
        "Course gump",
        [](SwitchDesk& desk, CGump& window) { desk.clickMiddle(*static_cast<CourseGump&>(window).editButton()); }, 0x56,
        true,
        [](SwitchDesk& desk) {
            desk.fromFirst(test::worldItemPacket(
                kMap, fixture::kSampleMapGraphic, 1, uint16_t(player()->x + 1), uint16_t(player()->y), 0, 0));
        } },
    { "MahjongBoard", [] { return fixture::MahjongServerPacket(kTable, mahjong::kMahjongOpenBoard).bytes(); },
        "mahjong board gump", [](SwitchDesk& desk, CGump& window) { desk.rightClickIn(window); }, 0xDA, true,
        [](SwitchDesk& desk) { desk.addItem(kTable, 0x0FAA, player()->x + 1, player()->y); } },
    // A conference of the first shard: its close button leaves it.
    { "ChatConference", [] { return ServerPacket(0xB2).u16(1005).text("", 4).unicode(u"Tester").unicode(u"").bytes(); },
        "normal gump",
        [](SwitchDesk& desk, CGump& window) { desk.clickMiddle(*static_cast<ChatWindow&>(window).closeButton()); },
        0xB3 },
};

class AnsweredAfterASwitch : public SwitchDesk, public testing::WithParamInterface<AnswerRow> { };

TEST_P(AnsweredAfterASwitch, GoesToTheShardThatOpenedItOrIsClosed)
{
    const AnswerRow& row = GetParam();
    if (row.setup)
        row.setup(*this);
    fromFirst(row.packet());
    ASSERT_NE(openWindow(row.typeName), nullptr) << "the first shard's packet opens it";
    switchToSecond();
    ASSERT_EQ(currentGameConnection(), second->connection);
    const size_t firstBefore = first->connection->sendFill();
    const size_t secondBefore = second->connection->sendFill();
    CGump* window = openWindow(row.typeName);
    EXPECT_EQ(window == nullptr, row.closedBySwitch);
    if (window) {
        const GumpHandle open(window);
        row.answer(*this, *window);
        EXPECT_TRUE(holdsPacketOf(*first->connection, firstBefore, row.replyId))
            << "the answer goes to the shard that opened it";
    }
    EXPECT_FALSE(holdsPacketOf(*second->connection, secondBefore, row.replyId)) << "nothing goes to the shard shown";
}

TEST_P(AnsweredAfterASwitch, GoesNowhereOnceThatShardIsGone)
{
    const AnswerRow& row = GetParam();
    if (row.setup)
        row.setup(*this);
    fromFirst(row.packet());
    switchToSecond();
    GameConnection* gone = first->connection;
    discardSession(first);
    first = nullptr;
    const size_t secondBefore = second->connection->sendFill();
    if (CGump* window = openWindow(row.typeName))
        row.answer(*this, *window);
    EXPECT_FALSE(holdsPacketOf(*second->connection, secondBefore, row.replyId)) << "nothing goes to the shard shown";
    EXPECT_EQ(gone->sendFill(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryAnsweredWindow, AnsweredAfterASwitch, testing::ValuesIn(kAnswerRows),
    [](const testing::TestParamInfo<AnswerRow>& row) { return std::string(row.param.name); });

// Queries that came while the player wrote in the open one wait for its
// answer, each with the shard that asked it: answered after a switch, they
// go to that shard; once it is gone, nowhere.
class WaitingQueries : public SwitchDesk, public testing::WithParamInterface<bool> {
protected:
    static constexpr uint32_t kFirstQuery = 0x40000201;
    static constexpr uint32_t kQueries = 3;
    // The OK button of a query with Cancel, at its local place.
    static void answerShownQuery(SwitchDesk& desk)
    {
        if (CGump* query = desk.openWindow("Stringquery gump"))
            desk.leftClickIn(*query, 121, 194);
    }
    static size_t answersTo(const GameConnection& connection, uint32_t serial)
    {
        const Bytes bytes = queued(connection);
        size_t found = 0;
        for (size_t at = 0; at + 7 <= bytes.size(); ++at) {
            found += bytes[at] == 0xAC
                && (uint32_t(bytes[at + 3]) << 24 | uint32_t(bytes[at + 4]) << 16 | uint32_t(bytes[at + 5]) << 8
                       | bytes[at + 6])
                    == serial;
        }
        return found;
    }
};

TEST_P(WaitingQueries, AnswerTheShardThatAskedThemOrNobody)
{
    const bool firstGone = GetParam();
    fromFirst(windows_test::textQueryPacket(true, 50, kFirstQuery));
    ASSERT_NE(openWindow("Stringquery gump"), nullptr);
    gumpFocus()->onKey(uint32_t('x'));
    for (uint32_t query = 1; query < kQueries; ++query)
        fromFirst(windows_test::textQueryPacket(true, 50, kFirstQuery + query));
    switchToSecond();
    GameConnection* gone = first->connection;
    if (firstGone) {
        discardSession(first);
        first = nullptr;
    }
    uint32_t shown = 0;
    while (openWindow("Stringquery gump") && shown <= kQueries) {
        ++shown;
        answerShownQuery(*this);
    }
    EXPECT_EQ(shown, firstGone ? 1u : kQueries) << "a query of a shard gone is not shown";
    for (uint32_t query = 0; query < kQueries; ++query) {
        EXPECT_EQ(answersTo(*second->connection, kFirstQuery + query), 0u) << query;
        EXPECT_EQ(answersTo(*gone, kFirstQuery + query), firstGone ? 0u : 1u) << query;
    }
}

INSTANTIATE_TEST_SUITE_P(AfterASwitch, WaitingQueries, testing::Bool(),
    [](const testing::TestParamInfo<bool>& gone) { return gone.param ? "TheAskingShardGone" : "TheAskingShardBehind"; });

// A revision of an object of the first shard's world queues a request for
// its list; after the switch the pump sends it nowhere: the queue was the
// shown world's, and the second shard never heard of the object.
TEST_F(SwitchDesk, PropertyRequestsQueuedForTheWorldLeftGoNowhere)
{
    constexpr uint32_t kListed = 0x40000C21;
    // The program's revisions over its cache, as its wiring installs them.
    PropertyListRevisions* previous = installPropertyListRevisions(propertyCacheRevisions());
    addItem(kListed, 0x0E75, player()->x + 1, player()->y);
    fromFirst(ServerPacket(0xDC, ServerPacket::Length::Fixed).u32(kListed).u32(3).bytes());
    ASSERT_EQ(propertyCache().pending.count(kListed), 1u);
    switchToSecond();
    const size_t secondBefore = second->connection->sendFill();
    propertyListPump();
    EXPECT_FALSE(holdsPacketOf(*second->connection, secondBefore, 0xD6));
    EXPECT_FALSE(holdsPacketOf(*second->connection, secondBefore, 0xBF));
    installPropertyListRevisions(previous);
}

// What the program keeps to handle later, found by reading it (queues,
// deferred opens, retries, replays), and how each keeps the shard it came
// from: a reset of the shown world, which a switch runs, ends it; or it
// holds its session and is walked by the test named.
struct KeptRequest {
    const char* what;
    const char* endedByReset; // null: it holds its session
    const char* testedBy;
};

const KeptRequest kKeptRequests[] = {
    { "queries waiting for the open one (0xAB)", nullptr,
        "WaitingQueries.*, HeadlessWaitingQueries.* (kept_across_shards_scenario_test)" },
    { "a window a packet opened, answered later", nullptr, "AnsweredAfterASwitch.*" },
    { "a target cursor waiting for its answer (0x6C, 0x99, 0xB4)", "target cursor", nullptr },
    { "a prompt waiting for the typed line (0x9A, 0xC2)", "prompt", nullptr },
    { "a context menu asked for or open (0xBF 0x13, 0x14)", "context menu", nullptr },
    { "a show waiting to play its next record (0x7B)", "effects", "HeadlessShowAcrossShards.*" },
    { "property list requests queued and in flight (0xDC, 0xBF 0x10)", "property lists",
        "SwitchDesk.PropertyRequestsQueuedForTheWorldLeftGoNowhere" },
    { "music waiting for the piece playing to end (0x6D)", "music", nullptr },
    { "the player's lines past the spam budget", "queued speech", nullptr },
    { "a translation asked for a speaker", "translation requests", nullptr },
    { "a macro waiting for a target or a gump", "macros", nullptr },
    { "texts of deleted objects waiting for them to come back", "kept overhead texts", nullptr },
    { "a relay's reconnect (0x8C)", nullptr, "kept in the session it came on (ShardSession::deferredConnect)" },
    { "a shard's step keys and marks while behind (0xBF 0x01, 0xC4)", nullptr,
        "kept in its own session (HeadlessShardBehind.*)" },
};

TEST_F(SwitchDesk, EveryKeptRequestEndsWithItsWorldOrKeepsItsShard)
{
    const std::vector<std::string> shown = worldSessionResetNames(WorldSessionScope::ShownWorld);
    for (const KeptRequest& kept : kKeptRequests) {
        if (kept.endedByReset)
            EXPECT_NE(std::find(shown.begin(), shown.end(), kept.endedByReset), shown.end())
                << kept.what << ": a switch does not end it";
        else
            EXPECT_NE(kept.testedBy, nullptr) << kept.what;
    }
}

// The ids of the dispatcher's table that open a window answering the
// server: each has a row above.
constexpr uint8_t kRowIds[]
    = { 0x7C, 0xAB, 0x95, 0xB0, 0xB8, 0xD4, 0xA6, 0x24, 0x74, 0x9E, 0x6F, 0x71, 0x90, 0xDA, 0xB2 };

// The other ids, each with the reason it needs no row.
struct NoRow {
    std::vector<uint8_t> ids;
    const char* why;
};

const NoRow kNoRows[] = {
    { { 0x0B, 0x11, 0x15, 0x16, 0x17, 0x1A, 0x1D, 0x20, 0x21, 0x22, 0x23, 0x25, 0x27, 0x28, 0x29, 0x2C, 0x2D, 0x2E,
          0x2F, 0x30, 0x31, 0x38, 0x39, 0x4E, 0x4F, 0x54, 0x5B, 0x65, 0x6D, 0x6E, 0x70, 0x72, 0x77, 0x78, 0x89, 0x97,
          0x98, 0xA1, 0xA2, 0xA3, 0xAA, 0xAF, 0xBC, 0xC0, 0xC4, 0xC7, 0xC8, 0xD2, 0xD3, 0xD6, 0xDC },
        "the shown world's objects, status, effects and sounds: no window that answers" },
    { { 0x1B, 0x53, 0x55, 0x76, 0x81, 0x82, 0x85, 0x86, 0x8C, 0xA8, 0xA9, 0xB9, 0xBD, 0xBE, 0xCE, 0xD0, 0xD1, 0xDB },
        "the login road and the session: answered at once on the packet's own connection, or a box that answers "
        "nothing" },
    { { 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x57, 0x69, 0x6A, 0x73, 0x92, 0x94, 0xB5, 0xBB, 0xC6, 0xC9,
          0xCA },
        "data patches and packets read and dropped" },
    { { 0x1C, 0xAE, 0xC1, 0xCC }, "speech: overhead texts and the journal answer nothing" },
    { { 0x7B, 0x8B, 0xA5, 0xB7, 0xBA },
        "a box, a sign, a web page, a help text, a quest pointer: they answer nothing" },
    { { 0x6C, 0x99, 0xB4 }, "a target cursor or placement: the switch's target cursor reset ends it" },
    { { 0x9A, 0xC2 }, "a prompt: the switch's prompt reset forgets it" },
    { { 0xBF }, "its windows are context menus, which the switch's context menu reset closes" },
    { { 0x3A }, "the player's own skill window: it shows and sets the skills of the shard shown" },
    { { 0x88 }, "a paperdoll: its requests are the player's own, to the shard shown" },
    { { 0xDD }, "the compressed form of 0xB0: the same window, walked by 0xB0's row" },
    { { 0xC3, 0xCB }, "the GM page queue spans the shards, and a call names the server it is on" },
    { { 0x93, 0x66 }, "the book's older header and its pages: the same window, walked by 0xD4's row" },
    { { 0x3C, 0x3B },
        "a container's contents and a buy's result: the container and shop windows, walked by the "
        "rows of 0x24, 0x74 and 0x9E" },
    { { 0x56 }, "a course map's pins: the same window, walked by 0x90's row" },
    { { 0xB3 }, "a conference's lines: the same window, walked by 0xB2's row" },
    { { 0xD8 },
        "a house's design: it lays the house of the shown world and acknowledges at once; the designer "
        "window is opened by 0xBF" },
};

TEST_F(SwitchDesk, EveryIdOfTheTableHasARowOrAReason)
{
    std::string missing;
    for (uint8_t id : kHandledPacketIds) {
        int32_t entries = std::find(std::begin(kRowIds), std::end(kRowIds), id) != std::end(kRowIds) ? 1 : 0;
        for (const NoRow& group : kNoRows)
            entries += int32_t(std::count(group.ids.begin(), group.ids.end(), id));
        if (entries != 1)
            missing += " " + std::to_string(id) + "x" + std::to_string(entries);
    }
    EXPECT_EQ(missing, "") << "every id has one row or one reason";
}

} // namespace shard_switch_answers
} // namespace
