/*
 * Exercises the login-road packet handlers for shard lists, relays, character lists and updates,
 * delete and login refusals, combined lists, features and IGR sessions. Each test builds a server
 * packet with ServerPacket or a local helper and feeds it either straight to a handler or through
 * dispatchGamePacket on a GameConnection. It then reads the global state those handlers change:
 * shardList, loginSession, characterSlots, startLocations, connectionSeed and the shard sessions.
 * It also reads what the ProtocolTestState member recorded: screens opened, messages shown, chat
 * lines, window titles and files. A session is added with addShardSession and made current before
 * any packet arrives, since the handlers act on that session and connection. The TwoShards tests
 * run real sockets against TestServerPeer and drive them with pollConnections passes.
 */
#include "core/process_random.h"
#include "data/config_file.h"
#include "data/server_config_store.h"
#include "fixtures/server_packet.h"
#include "net/packet_dispatcher.h"
#include "net/packet_table.h"
#include "protocol/login_packets.h"
#include "protocol/login_refusal_tables.h"
#include "protocol/login_road.h"
#include "protocol/protocol_text.h"
#include "protocol_test_state.h"
#include "support/test_server_peer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::ServerPacket;

// Fields follow the order one row takes on the wire in shardListPacket: id, a 32-byte name,
// percent, zone, then the address.
struct ShardRow {
    uint16_t id;
    std::string name;
    uint8_t percent;
    int8_t zone;
    uint32_t address;
};

// The count word is written as given and not derived from rows, so a test can send 0x0100 or
// 0x0080 with no rows behind it and see how the handler reads the count.
Bytes shardListPacket(uint8_t key, uint16_t countWord, const std::vector<ShardRow>& rows)
{
    ServerPacket packet(0xA8);
    packet.u8(key).u16(countWord);
    for (const ShardRow& row : rows)
        packet.u16(row.id).text(row.name, 32).u8(row.percent).u8(uint8_t(row.zone)).u32(row.address);
    return packet.bytes();
}

// One start location as character and combined lists carry it: an index byte, then a 31-byte city
// and a 31-byte building.
struct Location {
    uint8_t index;
    std::string city;
    std::string building;
};

// Character entries as given (the caller decides how many travel).
Bytes characterListPacket(
    uint8_t count, const std::vector<std::string>& names, const std::vector<Location>& locations, uint32_t flags)
{
    ServerPacket packet(0xA9);
    // The count byte is independent of names.size(), so a list can claim two characters while five
    // entries travel.
    packet.u8(count);
    for (const std::string& name : names)
        packet.text(name, 30).text("pw-" + name, 30);
    // Unlike the character count, the location count is taken from the vector, so it always
    // matches what follows.
    packet.u8(uint8_t(locations.size()));
    for (const Location& location : locations)
        packet.u8(location.index).text(location.city, 31).text(location.building, 31);
    // The flags word comes last; tests below set 0x20 (bit 5, read back by characterListFlag(5))
    // and 0x2 (bit 1, which turns the server config store on).
    packet.u32(flags);
    return packet.bytes();
}

// Base fixture; each test gets its own ProtocolTestState, whose recorders are what the assertions
// read.
class LoginPackets : public testing::Test {
protected:
    test::ProtocolTestState state;
};

// Zone distance ------------------------------------------------------------

struct ZoneCase {
    const char* name;
    int32_t zone;
    int32_t local;
    uint8_t distance;
};

class ZoneDistance : public testing::TestWithParam<ZoneCase> { };

TEST_P(ZoneDistance, IsTheShorterWayRoundTheClock)
{
    // The cases fit the shorter of the two ways round a 24-hour clock: -5 and 8 differ by 13
    // hours, and 24 - 13 = 11; -12 and 12 differ by 24, which is the same hour, so 0.
    EXPECT_EQ(zoneDistance(GetParam().zone, GetParam().local), GetParam().distance);
}

// The lambda names each instance after its name field, so each name must be a valid gtest
// identifier.
INSTANTIATE_TEST_SUITE_P(Zones, ZoneDistance,
    testing::Values(ZoneCase { "WestOfEightHours", -5, 8, 11 }, ZoneCase { "EastOfEightHours", 5, 8, 3 },
        ZoneCase { "Same", 3, 3, 0 }, ZoneCase { "OppositeSides", -12, 12, 0 },
        ZoneCase { "UtcFromMinusEight", 0, -8, 8 }, ZoneCase { "MinusEightFromFive", -8, 5, 11 }),
    [](const testing::TestParamInfo<ZoneCase>& row) { return std::string(row.param.name); });

// 0xA8 ---------------------------------------------------------------------

TEST_F(LoginPackets, ShardListStoresNamedShardsAndOpensTheList)
{
    // The second row has an empty name, which the handler must turn into an empty entry.
    Bytes packet
        = shardListPacket(9, 2, { { 4, "A Name Of Twenty Chars", 55, -5, 0x0A000001 }, { 7, "", 1, 2, 0x0A000002 } });
    handleShardList(packet.data());
    ASSERT_EQ(shardList().shards.size(), 2u);
    const ShardEntry& first = shardList().shards[0];
    EXPECT_EQ(first.id, 4);
    // The name travels as 22 characters in a 32-byte field, yet only the first 15 are stored.
    EXPECT_EQ(first.name, "A Name Of Twent"); // 15 characters
    EXPECT_EQ(first.percentFull, 55);
    EXPECT_EQ(first.timeZone, -5);
    EXPECT_EQ(first.address, 0x0A000001u);
    // The expected distance is computed from timeZoneBiasHours, so the check holds whatever time
    // zone the machine runs in.
    EXPECT_EQ(first.zoneDistance, zoneDistance(-5, timeZoneBiasHours()));
    // An entry without a name keeps nothing.
    EXPECT_EQ(shardList().shards[1].id, 0);
    EXPECT_EQ(shardList().shards[1].address, 0u);
    // The key byte at the head of the packet becomes the session's nextLoginKey.
    EXPECT_EQ(loginSession().nextLoginKey, 9);
    // One probe host per row, so that host i is shard i.
    ASSERT_NE(getPingMonitor(), nullptr);
    EXPECT_EQ(getPingMonitor()->hostCount(), 2);
    EXPECT_TRUE(state.screens.saw("openShardList"));
    EXPECT_TRUE(state.screens.saw("hideLoginWindow"));
}

// Only the count word's low byte counts: 0x0100 has a low byte of 0, so the list is empty, not 256
// shards.
TEST_F(LoginPackets, ShardCountOf256HasALowByteOfZeroAndMeansServersDown)
{
    loginSession().loginInProgress = true;
    handleShardList(shardListPacket(1, 0x0100, {}).data());
    ASSERT_NE(state.screens.lastMessage(), nullptr);
    // Servers down is shown over the login window and ends the login in progress instead of
    // opening a list.
    EXPECT_EQ(state.screens.lastMessage()->text, kServersDownText);
    EXPECT_EQ(state.screens.lastMessage()->covered, CoveredWindow::LoginWindow);
    EXPECT_FALSE(loginSession().loginInProgress);
    EXPECT_FALSE(state.screens.saw("openShardList"));
}

// The login road's packets from the shard the player sees while the player
// is in the world (found by the hostile-server run: "servers down" closed
// the connection with nothing shown, a character list opened the character
// selection over the world and changed the feature flags).
struct InWorldCase {
    // Names the instance.
    const char* name;
    // A whole packet with its id, sent as the shard the player sees would send it.
    Bytes packet;
};

class InWorldLoginRoad : public testing::TestWithParam<InWorldCase> {
protected:
    test::ProtocolTestState state;
};

// The setup is a logged-in player on the shown shard, with a held shard list, one character slot
// and flags 0x20 (bit 5); every check after the packet asserts all of it is unchanged.
TEST_P(InWorldLoginRoad, IsRefusedWhole)
{
    auto* connection = new GameConnection;
    ShardSession* session = addShardSession("Shown", connection);
    setCurrentGameConnection(connection);
    loginSession().loggedIn = true;
    shardList().shards.push_back({ 3, "Kept", 0, 0, 0, 0, 1 });
    characterSlots().names[0] = "Kept";
    characterSlots().keys[0] = 0;
    characterSlots().count = 1;
    storeCharacterListFlags(0x20);
    // The selection made on the way in is still held, hidden.
    state.screens.selectionOpen = true;
    // The packet goes through dispatchGamePacket, the path real packets take, so the refusal is
    // checked before any handler runs.
    dispatchGamePacket(*connection, GetParam().packet.data());
    ASSERT_EQ(shardList().shards.size(), 1u);
    EXPECT_EQ(shardList().shards[0].name, "Kept");
    EXPECT_EQ(characterSlots().names[0], "Kept");
    EXPECT_EQ(characterSlots().count, 1);
    EXPECT_TRUE(characterListFlag(5));
    EXPECT_TRUE(state.screens.log.empty()) << "no login screen over the world";
    EXPECT_TRUE(state.screens.messages.empty());
    // No ping monitor exists afterwards, so a refused shard list started no host probing.
    EXPECT_EQ(getPingMonitor(), nullptr);
    // deferredConnect staying false shows a refused relay did not schedule a connect on the
    // connection in play.
    EXPECT_FALSE(session->deferredConnect) << "no reconnect of the connection the player plays on";
    EXPECT_TRUE(loginSession().loggedIn);
}

// Each row carries a packet that would change state on the login road; here every one must leave
// the world untouched.
INSTANTIATE_TEST_SUITE_P(Packets, InWorldLoginRoad,
    testing::Values(InWorldCase { "ServersDown", shardListPacket(1, 0, {}) },
        InWorldCase { "ShardList", shardListPacket(1, 1, { { 4, "Elsewhere", 10, 0, 0x0A000001 } }) },
        InWorldCase { "CharacterList", characterListPacket(1, { "Other", "", "", "", "" }, {}, 0) },
        InWorldCase { "CharacterListUpdate", ServerPacket(0x86).u8(1).text("Other", 30).fill(30 + 4 * 60, 0).bytes() },
        InWorldCase { "DeleteRefused", ServerPacket(0x85, ServerPacket::Length::Fixed).u8(9).bytes() },
        InWorldCase { "Relay", ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(0).u16(0).u32(1).bytes() },
        InWorldCase { "CombinedList",
            ServerPacket(0x81).u8(1).u8(9).text("Other", 30).fill(30 + 4 * 60, 0).u8(1).u8(4).text("Elsewhere", 16).u8(0).bytes() }),
    [](const testing::TestParamInfo<InWorldCase>& row) { return std::string(row.param.name); });

TEST_F(LoginPackets, NegativeShardCountIsRefusedAndKeepsTheListHeld)
{
    shardList().shards.push_back({ 3, "Kept", 0, 0, 0, 0, 1 });
    // The count word 0x0080 has a low byte of 0x80, which is -128 as a signed byte; a negative
    // count is refused with no message, and the held list stays.
    handleShardList(shardListPacket(1, 0x0080, {}).data());
    ASSERT_EQ(shardList().shards.size(), 1u);
    EXPECT_EQ(shardList().shards[0].name, "Kept");
    EXPECT_TRUE(state.screens.messages.empty());
    EXPECT_FALSE(state.screens.saw("openShardList"));
}

// A secondary connection opens no list. It picks the row whose name matches its session's name
// regardless of case ("far SHORE" matches "Far Shore") and answers with a single 0xA0.
TEST_F(LoginPackets, SecondaryConnectionChoosesItsShardByName)
{
    auto* connection = new GameConnection;
    connection->setSecondary(true);
    connection->setCompressed(true); // sent as it is, so it can be counted
    ShardSession* session = addShardSession("far SHORE", connection);
    setCurrentSession(session);
    handleShardList(shardListPacket(1, 2, { { 4, "Near", 0, 0, 1 }, { 9, "Far Shore", 0, 0, 2 } }).data());
    // sendIdStats counts sent packets by id; exactly one 0xA0 went out.
    EXPECT_EQ(connection->sendIdStats().entries().at(0xA0).count, 1u);
    EXPECT_FALSE(state.screens.saw("openShardList"));
}

// With no row named "Gone", the secondary session is removed, the current session is cleared and
// one chat line with hue 33 names the missing shard.
TEST_F(LoginPackets, SecondaryConnectionWhoseShardIsMissingEndsItsSession)
{
    auto* connection = new GameConnection;
    connection->setSecondary(true);
    ShardSession* session = addShardSession("Gone", connection);
    setCurrentSession(session);
    handleShardList(shardListPacket(1, 1, { { 4, "Near", 0, 0, 1 } }).data());
    EXPECT_TRUE(sessionList().empty());
    EXPECT_EQ(currentSession(), nullptr);
    ASSERT_EQ(state.messages.lines.size(), 1u);
    EXPECT_EQ(state.messages.lines[0].text, "Gone is not in the server list!");
    EXPECT_EQ(state.messages.lines[0].hue, 33);
}

// The relay carries an address, a port and a key. The key becomes the connection seed, and the
// address and port are held on the session for a connect in a later pass, not made inside the
// handler.
TEST_F(LoginPackets, RelayKeyBecomesTheSeedAndTheNextPassConnects)
{
    auto* connection = new GameConnection;
    ShardSession* session = addShardSession("", connection);
    setCurrentSession(session);
    handleRelay(
        ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(0x7F000002).u16(2593).u32(0xCAFEF00D).bytes().data());
    EXPECT_EQ(connectionSeed(), 0xCAFEF00Du);
    EXPECT_TRUE(session->deferredConnect);
    EXPECT_EQ(session->deferredAddress, 0x7F000002u);
    EXPECT_EQ(session->deferredPort, 2593);
}

// The road's attaching row: a game server that cannot be reached, tried
// three times, ends in the attach message over the login window, which
// returns to the main menu when closed; the login and attached flags end.
TEST_F(LoginPackets, AGameServerThatCannotBeReachedEndsInTheAttachMessage)
{
    // A port nothing listens on: every try is refused at once.
    uint16_t closedPort = 0;
    {
        // The listener exists only to obtain a free port. It is destroyed at the end of the block,
        // so nothing listens there and each connect is refused at once.
        test::TestServerPeer listening;
        closedPort = listening.port();
    }
    auto* connection = new GameConnection;
    ShardSession* session = addShardSession("", connection);
    setCurrentSession(session);
    setCurrentGameConnection(connection);
    loginSession().loginInProgress = true;
    loginSession().attached = true;
    // 127.0.0.2: a loopback address that is not this machine's own.
    deferredGameConnect(0x7F000002u, closedPort);
    ASSERT_NE(state.screens.lastMessage(), nullptr);
    EXPECT_EQ(state.screens.lastMessage()->text, kAttachFailedText);
    EXPECT_EQ(state.screens.lastMessage()->covered, CoveredWindow::LoginWindow);
    EXPECT_TRUE(state.screens.lastMessage()->returnToMenu);
    EXPECT_FALSE(loginSession().loginInProgress);
    EXPECT_FALSE(loginSession().attached);
    // The game connection is left closed after the failed tries.
    EXPECT_FALSE(connection->isOpen());
}

// A shard that logs in behind the one the player sees, connected to its own
// peer; the first one made is shown.
class TwoShards : public LoginPackets {
protected:
    // Connects a new session's connection to the given peer, waits for the peer to accept and read
    // its seed, and makes the first session created the current game connection; later ones stay
    // behind it.
    ShardSession* connectedSession(const std::string& name, test::TestServerPeer& peer)
    {
        auto* connection = new GameConnection;
        ShardSession* session = addShardSession(name, connection);
        EXPECT_TRUE(connection->connect(test::TestServerPeer::address(), peer.port()));
        uint32_t seed = 0;
        EXPECT_TRUE(peer.accept());
        EXPECT_TRUE(peer.readSeed(seed, false));
        if (!currentGameConnection())
            setCurrentGameConnection(connection);
        return session;
    }
    // Runs pollConnections the given number of passes, giving open connections time to send and
    // receive before a peer reads.
    void pump(int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
            pollConnections(2);
    }

    // Held as members so both ports stay open for the whole test.
    test::TestServerPeer shownPeer;
    test::TestServerPeer behindPeer;
};

TEST_F(TwoShards, ARelayOnTheShardBehindConnectsThatShardAloneToItsGameServer)
{
    test::TestServerPeer gamePeer;
    ShardSession* shown = connectedSession("Shown", shownPeer);
    ShardSession* behind = connectedSession("Behind", behindPeer);
    GameConnection* shownConnection = shown->connection;
    // The peer behind sends the relay, pointing its shard at gamePeer's port on the test address
    // with key 0x5EED0001.
    ASSERT_TRUE(behindPeer.sendRaw(ServerPacket(0x8C, ServerPacket::Length::Fixed)
                                      .u32(test::TestServerPeer::address())
                                      .u16(gamePeer.port())
                                      .u32(0x5EED0001)
                                      .bytes()));
    bool accepted = false;
    // The connect is deferred to a later pass, so polling and accepting alternate, for at most 200
    // passes.
    for (int pass = 0; pass < 200 && !accepted; ++pass) {
        pollConnections(2);
        accepted = gamePeer.accept(2);
    }
    ASSERT_TRUE(accepted);
    // Ten more passes let the seed and the login packet reach gamePeer before it reads them.
    pump(10);
    uint32_t seed = 0;
    // The seed gamePeer receives is the relay's key, 0x5EED0001.
    ASSERT_TRUE(gamePeer.readSeed(seed, true));
    EXPECT_EQ(seed, 0x5EED0001u);
    std::vector<uint8_t> login;
    // 65 bytes are read through the game cipher; only the first, 0x91, is checked.
    ASSERT_TRUE(gamePeer.readGameCiphered(login, 65));
    EXPECT_EQ(login[0], 0x91);
    // The shown shard keeps its own connection and its screen.
    EXPECT_EQ(currentGameConnection(), shownConnection);
    EXPECT_EQ(shown->connection, shownConnection);
    EXPECT_TRUE(shownConnection->isOpen());
    ASSERT_TRUE(isLiveSession(behind));
    EXPECT_NE(behind->connection, shownConnection);
    // No title was set and attached stays false: attaching the shard behind touched none of the
    // shown shard's state.
    EXPECT_TRUE(state.shell.titles.empty());
    EXPECT_FALSE(loginSession().attached);
}

// Refusals of the login of a shard behind the shown one, each from a packet
// the shard behind sends.
struct BackgroundRefusalCase {
    const char* name;
    Bytes packet;
};

// Reuses the two-peer fixture and adds a parameter.
class BackgroundRefusal : public TwoShards, public testing::WithParamInterface<BackgroundRefusalCase> { };

TEST_P(BackgroundRefusal, EndsOnlyThatShardsLogin)
{
    ShardSession* shown = connectedSession("Shown", shownPeer);
    ShardSession* behind = connectedSession("Behind", behindPeer);
    // Only the session behind is marked secondary.
    behind->connection->setSecondary(true);
    loginSession().loginInProgress = true;
    loginSession().attached = true;
    loginSession().loggedIn = true;
    ASSERT_TRUE(behindPeer.sendRaw(GetParam().packet));
    // Polls until one session is gone, for at most 200 passes; the assertion after the loop
    // catches a refusal that never landed.
    for (int pass = 0; pass < 200 && sessionList().size() == 2; ++pass)
        pollConnections(2);
    ASSERT_EQ(sessionList().size(), 1u);
    ASSERT_EQ(sessionList()[0], shown) << "the shown shard's session stays";
    EXPECT_TRUE(shown->connection->isOpen());
    EXPECT_EQ(currentGameConnection(), shown->connection);
    // The login flags belong to the shown shard and survive the refusal behind.
    EXPECT_TRUE(loginSession().loginInProgress);
    EXPECT_TRUE(loginSession().attached);
    EXPECT_TRUE(state.screens.log.empty()) << "no login screen or message box over the world";
    ASSERT_EQ(state.messages.lines.size(), 1u);
    // The single chat line is prefixed with the refused shard's name and ": ".
    EXPECT_TRUE(state.messages.lines[0].text.starts_with("Behind: ")) << state.messages.lines[0].text;
}

// A 0x82 denial, an empty shard list and three 0x53 codes (5, 9, 10) must each end only the login
// of the shard behind.
INSTANTIATE_TEST_SUITE_P(Packets, BackgroundRefusal,
    testing::Values(BackgroundRefusalCase { "AccountInUse", ServerPacket(0x82, ServerPacket::Length::Fixed).u8(1).bytes() },
        BackgroundRefusalCase { "NoShards", shardListPacket(1, 0, {}) },
        BackgroundRefusalCase { "IdleOnTheLoginServer", ServerPacket(0x53, ServerPacket::Length::Fixed).u8(5).bytes() },
        BackgroundRefusalCase { "ForcedLogout", ServerPacket(0x53, ServerPacket::Length::Fixed).u8(9).bytes() },
        BackgroundRefusalCase { "TimedOut", ServerPacket(0x53, ServerPacket::Length::Fixed).u8(10).bytes() }),
    [](const testing::TestParamInfo<BackgroundRefusalCase>& row) { return std::string(row.param.name); });

// 0xA9 ---------------------------------------------------------------------

struct CountCase {
    const char* name;
    // The character count sent in the packet.
    uint8_t count;
    size_t entries; // as many as travel
    // How many characters the selection screen shows; the last case shows it stops at six.
    size_t kept;
    // Locations sent; an empty list must still clear the stale ones.
    std::vector<Location> locations;
};

class CharacterCounts : public LoginPackets, public testing::WithParamInterface<CountCase> { };

TEST_P(CharacterCounts, EveryEntryIsReadSixAreKeptAndTheFieldsBehindAreFound)
{
    const CountCase& row = GetParam();
    std::vector<std::string> names;
    for (size_t i = 0; i < row.entries; ++i)
        names.push_back(i < row.count ? "Hero" + std::to_string(i) : "");
    // The list an earlier login left: each list sets its own.
    startLocations().texts = { "Stale: Keep", "Stale: Gate" };
    startLocations().indexes = { 5, 6 };
    handleCharacterList(characterListPacket(row.count, names, row.locations, 0x20).data());
    // The count is stored as sent even when it is above six, e.g. 8.
    EXPECT_EQ(characterSlots().count, row.count);
    EXPECT_EQ(state.screens.characters.size(), row.kept);
    for (size_t i = 0; i < row.kept; ++i) {
        EXPECT_EQ(characterSlots().names[i], "Hero" + std::to_string(i));
        // Each kept slot i gets key i.
        EXPECT_EQ(characterSlots().keys[i], int32_t(i));
    }
    for (size_t i = row.kept; i < CharacterSlots::kSlotCount; ++i)
        EXPECT_EQ(characterSlots().keys[i], -1);
    std::vector<std::string> texts;
    std::vector<uint8_t> indexes;
    for (const Location& location : row.locations) {
        // Each expected line is "city: building".
        texts.push_back(location.city + ": " + location.building);
        indexes.push_back(location.index);
    }
    EXPECT_EQ(startLocations().texts, texts);
    EXPECT_EQ(startLocations().indexes, indexes);
    EXPECT_TRUE(characterListFlag(5));
    EXPECT_TRUE(state.screens.saw("presentCharacterSelection"));
}

// "EightInEight" sends 8 and keeps 6; "TwoInFiveEntries" sends 2 names among five entries and
// keeps 2.
INSTANTIATE_TEST_SUITE_P(Counts, CharacterCounts,
    testing::Values(CountCase { "TwoInFiveEntries", 2, 5, 2, { { 0, "Corvale", "Inn" } } },
        CountCase { "SixInSix", 6, 6, 6, { { 3, "Corvale", "Inn" }, { 9, "Mirelow", "Docks" }, { 1, "Ashby", "Gate" } } },
        CountCase { "EightInEightWithoutStartLocations", 8, 8, 6, {} }),
    [](const testing::TestParamInfo<CountCase>& row) { return std::string(row.param.name); });

TEST_F(LoginPackets, CharacterListFlagTurnsServerStoredSettingsOnOrOff)
{
    ServerConfigStore store;
    // A local store is installed and the previous one put back before the checks; onWithTheBit
    // holds the first result after the second packet turns it off.
    ServerConfigStore* previous = installServerConfigStore(&store);
    // Flags 0x2 (bit 1) turn the store on; the following 0x0 turns it off.
    handleCharacterList(characterListPacket(0, std::vector<std::string>(5), {}, 0x2).data());
    bool onWithTheBit = store.isEnabled();
    handleCharacterList(characterListPacket(0, std::vector<std::string>(5), {}, 0x0).data());
    installServerConfigStore(previous);
    EXPECT_TRUE(onWithTheBit);
    EXPECT_FALSE(store.isEnabled());
}

// A further shard's character list, on its own connection through the
// dispatcher: the shard plays its first character. The player's name is that
// character's only when the shard is the one shown: behind another, the
// shown character keeps its name (the transfer log, the board's author and
// the window title read it).
struct SecondaryCase {
    const char* name;
    // Whether a shown shard with its own player name exists before the far shard's list arrives.
    bool anotherShown;
    // The player name expected afterwards.
    const char* playerName;
};

class SecondaryCharacterList : public LoginPackets, public testing::WithParamInterface<SecondaryCase> { };

TEST_P(SecondaryCharacterList, PlaysItsFirstCharacter)
{
    GameConnection* shown = nullptr;
    if (GetParam().anotherShown) {
        shown = new GameConnection;
        shown->setCompressed(true);
        addShardSession("Near", shown);
        setCurrentGameConnection(shown);
        loginSession().playerName = "Aldric";
    }
    auto* connection = new GameConnection;
    connection->setSecondary(true);
    connection->setCompressed(true);
    ShardSession* session = addShardSession("Far", connection);
    // The first slot is empty, so the first character is "Second", in slot 1.
    dispatchGamePacket(*connection, characterListPacket(2, { "", "Second", "", "", "" }, {}, 0).data());
    // Playing the character sends exactly one 0x5D on the far connection.
    EXPECT_EQ(connection->sendIdStats().entries().at(0x5D).count, 1u);
    // The session keeps the name in a char buffer, read up to its terminator.
    EXPECT_EQ(std::string(session->playerName.data()), "Second");
    EXPECT_EQ(loginSession().playerName, GetParam().playerName);
    // A title is set only when no other shard is shown.
    EXPECT_EQ(state.shell.titles.empty(), GetParam().anotherShown) << "the title is the shown shard's";
    EXPECT_EQ(currentGameConnection(), shown ? shown : connection);
    ASSERT_EQ(state.messages.lines.size(), 1u);
    EXPECT_EQ(state.messages.lines[0].text, "Connected to Far with Second");
    EXPECT_FALSE(state.screens.saw("openCharacterSelection"));
    // Clears the current connection before the test ends.
    setCurrentGameConnection(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shards, SecondaryCharacterList,
    testing::Values(SecondaryCase { "BehindTheShownShard", true, "Aldric" },
        SecondaryCase { "WithNoShardShown", false, "Second" }),
    [](const testing::TestParamInfo<SecondaryCase>& row) { return std::string(row.param.name); });

TEST_F(LoginPackets, SecondaryConnectionWithoutCharactersIsClosedInTheNextPass)
{
    auto* connection = new GameConnection;
    connection->setSecondary(true);
    ShardSession* session = addShardSession("Empty", connection);
    setCurrentSession(session);
    // An empty list marks the session for closing without closing it in the handler.
    handleCharacterList(characterListPacket(0, std::vector<std::string>(5), {}, 0).data());
    EXPECT_TRUE(session->closeRequested);
    EXPECT_EQ(state.messages.lines.at(0).text, "You have no characters on Empty!");
}

// 0x86, 0x85 -----------------------------------------------------------------

TEST_F(LoginPackets, ListUpdateCutsFieldsWithoutATerminator)
{
    // An update acts only while the selection is open.
    state.screens.selectionOpen = true;
    state.screens.characters = { { "Old", 0 } };
    std::string full(30, 'N');
    // A 30-character name and password with no terminator: both are cut to 29 characters.
    Bytes packet = ServerPacket(0x86).u8(1).text(full, 30).text(std::string(30, 'P'), 30).fill(4 * 60, 0).bytes();
    handleCharacterListUpdate(packet.data());
    ASSERT_EQ(state.screens.characters.size(), 1u);
    EXPECT_EQ(state.screens.characters[0].first, std::string(29, 'N'));
    EXPECT_EQ(characterSlots().passwords[0], std::string(29, 'P'));
    EXPECT_TRUE(state.screens.saw("showCharacterSelection"));
}

TEST_F(LoginPackets, ListUpdateWithoutASelectionDoesNothing)
{
    // With the selection closed nothing is recorded, and the slot count stays at 0.
    handleCharacterListUpdate(ServerPacket(0x86).u8(1).text("X", 30).fill(30 + 4 * 60, 0).bytes().data());
    EXPECT_TRUE(state.screens.log.empty());
    EXPECT_EQ(characterSlots().count, 0);
}

TEST_F(LoginPackets, DeleteRefusalShowsTheReasonsText)
{
    state.screens.selectionOpen = true;
    // Reasons 0 to 4 each have their own text; 5 and 200 both fall back to the same general text.
    const std::map<uint8_t, std::u16string> expected = {
        { 0, u"That character password is invalid." },
        { 1, u"That character does not exist." },
        { 2, u"That character is being played right now." },
        { 3,
            u"That character is not old enough to delete. The character must be 7 days old before it can be "
            u"deleted." },
        { 4, u"That character is currently queued for backup and cannot be deleted." },
        { 5, u"Couldn't carry out your request." },
        { 200, u"Couldn't carry out your request." },
    };
    for (const auto& [reason, text] : expected) {
        handleDeleteResult(ServerPacket(0x85, ServerPacket::Length::Fixed).u8(reason).bytes().data());
        ASSERT_NE(state.screens.lastMessage(), nullptr);
        EXPECT_EQ(state.screens.lastMessage()->text, text) << int(reason);
        // Each message covers the character selection, not the login window.
        EXPECT_EQ(state.screens.lastMessage()->covered, CoveredWindow::CharacterSelection);
    }
}

// 0x82 -----------------------------------------------------------------------

struct DenialCase {
    const char* name;
    uint8_t reason;
    // Reason 254 is the only case with 0 here.
    int32_t cliloc; // 0: the main menu is rebuilt
    // Whether closing the message returns to the main menu.
    bool returnToMenu;
};

class LoginDenied : public LoginPackets, public testing::WithParamInterface<DenialCase> { };

TEST_P(LoginDenied, ShowsTheReasonsMessageAndEndsTheRoad)
{
    const DenialCase& row = GetParam();
    loginSession().loginInProgress = true;
    loginSession().attached = true;
    ConfigFiles& files = configFiles();
    // Shard and character names are set first so the test can see whether the denial clears them.
    files.setShardName("Test Shard");
    files.setCharacterName("Brenna");
    handleLoginDenied(ServerPacket(0x82, ServerPacket::Length::Fixed).u8(row.reason).bytes().data());
    // A fresh main menu forgets the shard and the character: the settings
    // writers no longer write the copy of that character.
    EXPECT_EQ(files.shardName().empty(), row.cliloc == 0);
    EXPECT_EQ(files.characterName().empty(), row.cliloc == 0);
    // Reset so the names set here do not reach later tests.
    files.setShardName("");
    files.setCharacterName("");
    if (row.cliloc == 0) {
        EXPECT_TRUE(state.screens.messages.empty());
        EXPECT_TRUE(state.screens.saw("closeAllButPersistent"));
        EXPECT_TRUE(state.screens.saw("openMainMenu"));
    } else {
        ASSERT_NE(state.screens.lastMessage(), nullptr);
        EXPECT_EQ(state.screens.lastMessage()->text, clilocText(row.cliloc));
        EXPECT_EQ(state.screens.lastMessage()->returnToMenu, row.returnToMenu);
        EXPECT_EQ(state.screens.lastMessage()->covered, CoveredWindow::LoginWindow);
        EXPECT_FALSE(state.screens.saw("openMainMenu"));
    }
    EXPECT_FALSE(loginSession().loginInProgress);
    EXPECT_FALSE(loginSession().attached);
    // Every reason, rebuild included, focuses the login window and clears both login flags.
    EXPECT_TRUE(state.screens.saw("focusLoginWindow"));
}

// Reasons 0, 4, 8, 10 and 255 return to the menu, and 4, 8, 10 and 255 share one text; 254
// rebuilds the menu with no message.
INSTANTIATE_TEST_SUITE_P(Reasons, LoginDenied,
    testing::Values(DenialCase { "Zero", 0, 3000033, true }, DenialCase { "One", 1, 3000034, false },
        DenialCase { "Two", 2, 3000035, false }, DenialCase { "Three", 3, 3000036, false },
        DenialCase { "Four", 4, 3000037, true }, DenialCase { "Five", 5, 1043324, false },
        DenialCase { "Six", 6, 1043325, false }, DenialCase { "Seven", 7, 1043326, false },
        DenialCase { "Eight", 8, 3000037, true }, DenialCase { "Nine", 9, 1062849, false },
        DenialCase { "Ten", 10, 3000037, true }, DenialCase { "Rebuild", 254, 0, false },
        DenialCase { "Unreadable", 255, 3000037, true }),
    [](const testing::TestParamInfo<DenialCase>& row) { return std::string(row.param.name); });

// A denial that comes while the player is in the world (found by the
// hostile-server run: the connection closed and the message's button left
// the player in a world that no longer heard its server). Every reason now
// takes the player back to the main menu.
class LoginDeniedInTheWorld : public LoginPackets, public testing::WithParamInterface<DenialCase> { };

TEST_P(LoginDeniedInTheWorld, TellsThePlayerAndReturnsToTheMenu)
{
    const DenialCase& row = GetParam();
    // Only loggedIn is set: every reason then returns to the menu, and reason 254 shows
    // kConnectionLostText instead of rebuilding the menu.
    loginSession().loggedIn = true;
    handleLoginDenied(ServerPacket(0x82, ServerPacket::Length::Fixed).u8(row.reason).bytes().data());
    ASSERT_NE(state.screens.lastMessage(), nullptr);
    EXPECT_EQ(state.screens.lastMessage()->text, row.cliloc ? clilocText(row.cliloc) : std::u16string(kConnectionLostText));
    EXPECT_TRUE(state.screens.lastMessage()->returnToMenu);
    EXPECT_FALSE(state.screens.saw("openMainMenu"));
}

INSTANTIATE_TEST_SUITE_P(Reasons, LoginDeniedInTheWorld,
    testing::Values(DenialCase { "Zero", 0, 3000033, true }, DenialCase { "One", 1, 3000034, false },
        DenialCase { "Five", 5, 1043324, false }, DenialCase { "Rebuild", 254, 0, false }),
    [](const testing::TestParamInfo<DenialCase>& row) { return std::string(row.param.name); });

// 0x81 -----------------------------------------------------------------------

Bytes combinedListPacket(uint8_t count, uint8_t key, const std::vector<std::string>& names,
    const std::vector<std::pair<uint8_t, std::string>>& shards, const std::vector<Location>& locations)
{
    // Layout: count, key, five or more 60-byte entries, a shard count with an id byte and a
    // 16-byte name per shard, then a location count and locations; unlike characterListPacket it
    // has no flags word.
    ServerPacket packet(0x81);
    packet.u8(count).u8(key);
    for (const std::string& name : names)
        packet.text(name, 30).text("pw", 30);
    packet.u8(uint8_t(shards.size()));
    for (const auto& [id, name] : shards)
        packet.u8(id).text(name, 16);
    packet.u8(uint8_t(locations.size()));
    for (const Location& location : locations)
        packet.u8(location.index).text(location.city, 31).text(location.building, 31);
    return packet.bytes();
}

TEST_F(LoginPackets, CombinedListStoresShardsAndShufflesCityGroups)
{
    std::vector<Location> locations = {
        { 0, "Alder", "Gate" }, { 1, "Alder", "Bridge" }, { 2, "Brook", "Mill" }, { 3, "Cairn", "Tower" },
        { 4, "Cairn", "Hall" }, { 9, "Nowhere", "Beyond the list" }, // an index outside the list is dropped
    };
    // Seeding fixes the shuffle, so the same order can be asked for again.
    seedRandom(12345);
    handleShardChoiceList(
        combinedListPacket(0, 3, std::vector<std::string>(5), { { 1, "First" }, { 2, "" } }, locations).data());
    ASSERT_EQ(shardList().shards.size(), 2u);
    EXPECT_EQ(shardList().shards[0].name, "First");
    EXPECT_EQ(loginSession().nextLoginKey, 3);
    EXPECT_TRUE(state.screens.saw("openShardChoice"));

    const StartLocationList& list = startLocations();
    // Five of the six locations are kept; index 9 is dropped.
    ASSERT_EQ(list.texts.size(), 5u);
    ASSERT_EQ(list.indexes.size(), 5u);
    // Every stored location keeps its own index, the groups stay whole and in
    // their inner order.
    std::map<uint8_t, std::string> byIndex;
    // Keyed by index, the map shows that each text kept its own index whatever order the shuffle
    // chose.
    for (size_t i = 0; i < list.texts.size(); ++i)
        byIndex[list.indexes[i]] = list.texts[i];
    EXPECT_EQ(byIndex,
        (std::map<uint8_t, std::string> { { 0, "Alder: Gate" }, { 1, "Alder: Bridge" }, { 2, "Brook: Mill" },
            { 3, "Cairn: Tower" }, { 4, "Cairn: Hall" } }));
    // Where two neighbours share a city, their indexes run up by one, e.g. Alder: Gate 0 then
    // Alder: Bridge 1, so each group stays whole and in its order.
    for (size_t i = 0; i + 1 < list.indexes.size(); ++i) {
        std::string city = list.texts[i].substr(0, list.texts[i].find(':'));
        std::string next = list.texts[i + 1].substr(0, list.texts[i + 1].find(':'));
        if (city == next) {
            EXPECT_EQ(list.indexes[i + 1], list.indexes[i] + 1);
        }
    }
    // The same seed gives the same order.
    std::vector<uint8_t> first = list.indexes;
    seedRandom(12345);
    // A second list with the same locations and seed gives the same order, even though it carries
    // one shard instead of two.
    handleShardChoiceList(combinedListPacket(0, 3, std::vector<std::string>(5), { { 1, "First" } }, locations).data());
    EXPECT_EQ(startLocations().indexes, first);
}

TEST_F(LoginPackets, CombinedListWithoutShardsMeansServersDown)
{
    // A combined list with no shards shows servers down, as an empty 0xA8 list does.
    handleShardChoiceList(combinedListPacket(0, 3, std::vector<std::string>(5), {}, {}).data());
    ASSERT_NE(state.screens.lastMessage(), nullptr);
    EXPECT_EQ(state.screens.lastMessage()->text, kServersDownText);
}

TEST_F(LoginPackets, CombinedListInEditModeFillsTheCharacterSelection)
{
    // With an edit server set, the combined list goes to character selection instead of the shard
    // choice.
    configValues().editServer = { 0x0A000001, 2593 };
    std::vector<std::string> names = { "One", "", "Three", "", "", "", "Seven" };
    handleShardChoiceList(combinedListPacket(7, 3, names, { { 1, "First" } }, {}).data());
    // Only non-empty names among the first six slots are shown, with their slot numbers: "One" at
    // 0, "Three" at 2; "Seven" in slot 6 is past them.
    EXPECT_EQ(
        state.screens.characters, (std::vector<std::pair<std::string, int32_t>> { { "One", 0 }, { "Three", 2 } }));
    // The count is stored as sent, 7.
    EXPECT_EQ(characterSlots().count, 7);
    EXPECT_TRUE(state.screens.saw("presentCharacterSelection"));
    EXPECT_FALSE(state.screens.saw("openShardChoice"));
}

// 0xB9, 0xCE -----------------------------------------------------------------

struct FeatureCase {
    const char* name;
    // The two bytes sent in 0xB9.
    uint16_t value;
    // The word the handler keeps.
    uint32_t word;
};

class Features : public LoginPackets, public testing::WithParamInterface<FeatureCase> { };

TEST_P(Features, WordIsKeptAndWrittenLowByteFirst)
{
    // Old form, top bit clear: bit 0 becomes 0x02 and bit 1 becomes 0x08, so 0x0003 gives 0x0A and
    // 0x00FD gives 0x02.
    handleFeatures(ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(GetParam().value).bytes().data());
    EXPECT_EQ(serverFeatures(), GetParam().word);
    // The file holds exactly two bytes, low byte first.
    std::string file = state.directory.read("entitled.def");
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(uint8_t(file[0]), uint8_t(GetParam().word));
    EXPECT_EQ(uint8_t(file[1]), uint8_t(GetParam().word >> 8));
    EXPECT_EQ(readEntitledFile(), GetParam().word);
}

// New form, top bit set: the low 15 bits are kept, so 0x8123 gives 0x0123 and 0xFFFF gives 0x7FFF.
INSTANTIATE_TEST_SUITE_P(Values, Features,
    testing::Values(FeatureCase { "OldFormBothBits", 0x0003, 0x0A },
        FeatureCase { "OldFormIgnoresOthers", 0x00FD, 0x02 }, FeatureCase { "NewForm", 0x8123, 0x0123 },
        FeatureCase { "NewFormEmpty", 0x8000, 0 }, FeatureCase { "NewFormAll", 0xFFFF, 0x7FFF }),
    [](const testing::TestParamInfo<FeatureCase>& row) { return std::string(row.param.name); });

// A server repeating its features costs no file replacement: a second name
// for the file keeps reading it until its bytes change.
TEST_F(LoginPackets, RepeatedFeaturesReplaceTheFileOnlyWhenTheyChange)
{
    auto* connection = new GameConnection;
    addShardSession("Shown", connection);
    setCurrentGameConnection(connection);
    const Bytes features = ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(0x8123).bytes();
    dispatchGamePacket(*connection, features.data());
    const std::string file = state.directory.path() + "/entitled.def";
    const std::string held = state.directory.path() + "/entitled.held";
    // equivalent compares file identity, so it holds only as long as no write replaces the file
    // under its path with a new one.
    std::filesystem::create_hard_link(file, held);
    // Twenty repeats of the same value.
    for (int32_t i = 0; i < 20; ++i)
        dispatchGamePacket(*connection, features.data());
    EXPECT_TRUE(std::filesystem::equivalent(file, held)) << "a repeat replaced the file";
    const Bytes other = ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(0x8124).bytes();
    // A changed value must replace the file.
    dispatchGamePacket(*connection, other.data());
    EXPECT_FALSE(std::filesystem::equivalent(file, held));
    // 0x8124 in the new form keeps its low 15 bits, 0x124.
    EXPECT_EQ(readEntitledFile(), 0x124u);
}

TEST_F(LoginPackets, IgrSessionStartReadsItsFieldsAndAnUnterminatedTextAsEmpty)
{
    // Records each started session instead of starting one.
    class Recording final : public IgrSessions {
    public:
        void startSession(const IgrSessionSettings& settings) override { started.push_back(settings); }
        std::vector<IgrSessionSettings> started;
    } sessions;
    // The previous handler is put back right after the packet is handled.
    IgrSessions* previous = installIgrSessions(&sessions);
    // Layout: number, heartbeat, a 16-byte id, a 36-byte context, a service id, then two texts
    // sharing the rest.
    Bytes packet = ServerPacket(0xCE)
                       .u32(11)
                       .u32(60)
                       .text("IGR-ID-SIXTEEN!!", 16)
                       .text("context", 36)
                       .u32(77)
                       .text("first", 6)
                       .fill(3, 'x') // no terminator before the end
                       .bytes();
    handleIgrSession(packet.data());
    installIgrSessions(previous);
    ASSERT_EQ(sessions.started.size(), 1u);
    const IgrSessionSettings& settings = sessions.started[0];
    // The user is not in the packet; it is always "default" here.
    EXPECT_EQ(settings.user, "default");
    EXPECT_EQ(settings.number, 11u);
    EXPECT_EQ(settings.heartbeatSeconds, 60u);
    // The id fills its 16 bytes with no terminator and is still kept whole, unlike textB.
    EXPECT_EQ(settings.igrId, "IGR-ID-SIXTEEN!!");
    EXPECT_EQ(settings.contextId, "context");
    EXPECT_EQ(settings.serviceId, 77u);
    EXPECT_EQ(settings.textA, "first");
    EXPECT_EQ(settings.textB, "");
}

} // namespace

namespace {

// The login road's rows that leave a state on a server packet, each packet
// through the dispatcher on the connection of a login in progress: the state
// the row goes to, and none of the others.
struct RoadRow {
    const char* name;
    // A whole packet sent through the dispatcher.
    Bytes packet;
    // The screen the row opens, or empty.
    std::string opens;
    // The message the row shows, or empty.
    std::u16string message;
    // Whether the next pump pass attaches to a game server.
    bool attaches;
};

// The servers-down text spelled out, compared with what VerifyingNoShards and
// VerifyingNoCombinedShards show.
const std::u16string kDown = u"The Vardun Online servers are currently down.  Please try again in a few moments.";

// gtest prints a failing parameter by name through this, instead of dumping its bytes.
void PrintTo(const RoadRow& row, std::ostream* out) { *out << row.name; }

class LoginRoad : public LoginPackets, public testing::WithParamInterface<RoadRow> { };

TEST_P(LoginRoad, GoesWhereItsRowSays)
{
    const RoadRow& row = GetParam();
    auto* connection = new GameConnection;
    ShardSession* session = addShardSession("", connection);
    setCurrentSession(session);
    setCurrentGameConnection(connection);
    loginSession().loginInProgress = true;
    dispatchGamePacket(*connection, row.packet.data());
    std::vector<std::string> opened;
    // Only these three screens are checked; the row must open exactly its own one, or none.
    for (const char* screen : { "openShardList", "openShardChoice", "openCharacterSelection" })
        if (state.screens.saw(screen))
            opened.emplace_back(screen);
    EXPECT_EQ(opened, row.opens.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.opens });
    const WaitingMessage* shown = state.screens.lastMessage();
    // With no message shown, the text compares as empty.
    EXPECT_EQ(shown ? shown->text : u"", row.message);
    // Only the relay row defers a connect.
    EXPECT_EQ(session->deferredConnect, row.attaches);
}

// Rows cover a denial, shard lists with and without shards, combined lists with and without
// shards, a relay and a character list.
INSTANTIATE_TEST_SUITE_P(Login, LoginRoad,
    testing::Values(RoadRow { "VerifyingDenied", ServerPacket(0x82, ServerPacket::Length::Fixed).u8(1).bytes(), "",
                        clilocText(3000034), false },
        RoadRow { "VerifyingShards", shardListPacket(9, 1, { { 4, "Near", 5, 0, 0x0A000001 } }), "openShardList", u"",
            false },
        RoadRow { "VerifyingNoShards", shardListPacket(9, 0, {}), "", kDown, false },
        RoadRow { "VerifyingNoCombinedShards", combinedListPacket(0, 3, std::vector<std::string>(5), {}, {}), "", kDown,
            false },
        RoadRow { "VerifyingCombinedShards",
            combinedListPacket(0, 3, std::vector<std::string>(5), { { 1, "First" } }, {}), "openShardChoice", u"",
            false },
        RoadRow { "WaitingForRelay",
            ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(0x7F000002).u16(2593).u32(0xCAFEF00D).bytes(), "", u"",
            true },
        RoadRow { "CharacterSelection", characterListPacket(1, { "Brenna" }, { { 0, "Town", "Inn" } }, 0),
            "openCharacterSelection", u"", false }),
    [](const testing::TestParamInfo<RoadRow>& row) { return std::string(row.param.name); });

} // namespace
