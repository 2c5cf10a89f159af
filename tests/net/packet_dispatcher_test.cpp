/*
 * Tests the packet dispatcher behind a GameConnection. Its table classes every id as handled,
 * pause or ignored, and per-connection rules then decide which handled ids a connection may
 * deliver. The Dispatcher fixture installs session routing, registers recordPacket for every
 * handled id, and afterwards restores the earlier routing, current connection and handlers. Tests
 * add shard sessions that each own a connection, pick the current ("shown") one, feed framed bytes
 * through receiveBytes, and compare the recorded ids and sessions with what a background shard, a
 * login connection, a loose connection or a paused one may deliver.
 */
#include "fixtures/server_packet.h"
#include "net/dispatcher_tables.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/packet_table.h"
#include "net/shard_sessions.h"
#include "support/huffman_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::ServerPacket;

// One handler call: the packet's id byte and the session that was current while the handler ran.
struct Delivery {
    uint8_t id;
    ShardSession* session;
};

std::vector<Delivery>& deliveries()
{
    // Function-local static shared by every handler call; the fixture clears it before each test.
    static std::vector<Delivery> seen;
    return seen;
}

void recordPacket(const uint8_t* packet) { deliveries().push_back({ packet[0], currentSession() }); }

// The ids the dispatcher ignores, as the protocol lists them; with the
// handled ids and the pause packet they must cover 0x0B..0xDD exactly.
const std::set<uint8_t>& listedIgnoredIds()
{
    // Built once by an immediately invoked lambda. range loops with an int so that an inclusive
    // last value of 0xFF could not wrap around and loop forever.
    static const std::set<uint8_t> ids = [] {
        std::set<uint8_t> all;
        auto range = [&all](uint8_t first, uint8_t last) {
            for (int id = first; id <= last; ++id)
                all.insert(uint8_t(id));
        };
        range(0x0C, 0x10);
        range(0x12, 0x14);
        all.insert({ 0x18, 0x19, 0x1E, 0x1F, 0x26, 0x2A, 0x2B, 0x32 });
        range(0x34, 0x37);
        all.insert(0x3D);
        range(0x46, 0x4D);
        range(0x50, 0x52);
        range(0x58, 0x5A);
        range(0x5C, 0x64);
        all.insert({ 0x67, 0x68, 0x6B, 0x75, 0x79, 0x7A });
        range(0x7D, 0x80);
        all.insert({ 0x83, 0x84, 0x87, 0x8A });
        range(0x8D, 0x8F);
        all.insert({ 0x91, 0x96 });
        range(0x9B, 0x9D);
        all.insert({ 0x9F, 0xA0, 0xA4, 0xA7, 0xAC, 0xAD, 0xB1, 0xB6, 0xC5, 0xCD, 0xCF, 0xD5, 0xD7, 0xD9 });
        return all;
    }();
    return ids;
}

class Dispatcher : public testing::Test {
protected:
    // installSessionRouting's return value is kept and given back to setGameConnectionHandler in
    // the destructor, together with the connection that was current before the test.
    Dispatcher()
        : m_routing(installSessionRouting())
        , m_current(currentGameConnection())
    {
        clearPacketHandlers();
        clearUnregisteredPacketCounts();
        deliveries().clear();
        for (uint8_t id : kHandledPacketIds)
            registerPacketHandler(id, recordPacket);
    }
    ~Dispatcher() override
    {
        // Sessions go first, so the saved current connection is restored only after the test's
        // connections are gone.
        destroyAllSessions();
        deleteScheduledConnections();
        setCurrentGameConnection(m_current);
        clearPacketHandlers();
        setGameConnectionHandler(m_routing);
    }

    // A session with a connection of its own; `compressed` as a game server's.
    ShardSession& addSession(const std::string& name, bool compressed)
    {
        auto* connection = new GameConnection;
        connection->setCompressed(compressed);
        return *addShardSession(name, connection);
    }

    // Feeds real framed bytes: as they are, or Huffman-coded for a
    // compressed connection (whose digest is still zero, so the XOR keeps them).
    static void feed(GameConnection& connection, const std::vector<Bytes>& packets)
    {
        Bytes stream;
        if (connection.isCompressed()) {
            stream = test::huffmanEncodePackets(packets);
        } else {
            for (const Bytes& packet : packets)
                stream.insert(stream.end(), packet.begin(), packet.end());
        }
        // Delivery happens inside receiveBytes, so callers can check deliveries() straight after
        // it returns.
        connection.receiveBytes(stream.data(), stream.size());
    }

    static std::vector<uint8_t> deliveredIds()
    {
        std::vector<uint8_t> ids;
        for (const Delivery& delivery : deliveries())
            ids.push_back(delivery.id);
        return ids;
    }

private:
    GameConnectionHandler* m_routing;
    GameConnection* m_current;
};

const Bytes kLoginConfirm = ServerPacket(0x1B, ServerPacket::Length::Fixed).fill(36, 0).bytes();
const Bytes kCharacterList = ServerPacket(0xA9).u8(0).fill(300, 0).u8(0).u32(0).bytes();
const Bytes kMobileIncoming = ServerPacket(0x78).u32(5).u16(400).fill(12, 0).u32(0).bytes();
const Bytes kShardList = ServerPacket(0xA8).u8(0).u16(0).bytes();

TEST(DispatcherTable, EveryIdIsHandledPausedOrIgnoredAsListed)
{
    // The handled table must hold 130 sorted ids; the loop below checks that the ids routed to a
    // handler are exactly those in the dispatch range that aren't listed as ignored and aren't the
    // pause id.
    EXPECT_EQ(kHandledPacketIds.size(), 130u);
    EXPECT_TRUE(std::is_sorted(kHandledPacketIds.begin(), kHandledPacketIds.end()));
    int handled = 0;
    for (int value = 0; value < 256; ++value) {
        uint8_t id = uint8_t(value);
        PacketRoute route = packetRoute(id);
        bool inSwitch = id >= kFirstDispatchedId && id <= kLastDispatchedId;
        if (id == kPausePacketId) {
            EXPECT_EQ(route, PacketRoute::Pause);
        } else if (!inSwitch || listedIgnoredIds().count(id)) {
            EXPECT_EQ(route, PacketRoute::Ignored) << std::hex << value;
        } else {
            EXPECT_EQ(route, PacketRoute::Handler) << std::hex << value;
            ++handled;
        }
    }
    EXPECT_EQ(handled, 130);
}

TEST(DispatcherTable, OnlyHandlerIdsTakeAHandler)
{
    // 0x33 is the pause id and 0xCD is listed as ignored; 0x0A and 0xDE lie outside 0x0B..0xDD.
    EXPECT_FALSE(registerPacketHandler(0x33, recordPacket));
    EXPECT_FALSE(registerPacketHandler(0xCD, recordPacket));
    EXPECT_FALSE(registerPacketHandler(0x0A, recordPacket));
    EXPECT_FALSE(registerPacketHandler(0xDE, recordPacket));
    EXPECT_EQ(registeredPacketHandler(0xCD), nullptr);
}

TEST(DispatcherTable, WhitelistIsTheIdsABackgroundShardMayDeliver)
{
    std::vector<uint8_t> allowed;
    for (int id = 0; id < 256; ++id) {
        if (isSecondaryWhitelisted(uint8_t(id)))
            allowed.push_back(uint8_t(id));
    }
    EXPECT_EQ(
        allowed, (std::vector<uint8_t> { 0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C, 0xA9, 0xBC, 0xBD, 0xBE, 0xBF, 0xC3, 0xC8, 0xCB }));
}

TEST_F(Dispatcher, BackgroundShardDeliversOnlyWhitelistedIdsAndCountsOnlyThose)
{
    ShardSession& shown = addSession("shown", true);
    ShardSession& background = addSession("background", true);
    setCurrentGameConnection(shown.connection);
    // The background connection isn't current, so 0x78 is dropped and never counted, while the
    // whitelisted 0x1B and 0xA9 are delivered with the background session current.
    feed(*background.connection, { kLoginConfirm, kMobileIncoming, kCharacterList });
    EXPECT_EQ(deliveredIds(), (std::vector<uint8_t> { 0x1B, 0xA9 }));
    for (const Delivery& delivery : deliveries())
        EXPECT_EQ(delivery.session, &background);
    const auto& counted = background.connection->receiveIdStats().entries();
    EXPECT_EQ(counted.count(0x78), 0u);
    EXPECT_EQ(counted.at(0x1B).count, 1u);
    // The byte statistic counts the whole framed packet, header included.
    EXPECT_EQ(counted.at(0xA9).bytes, uint32_t(kCharacterList.size()));
}

TEST_F(Dispatcher, ShownConnectionDeliversEveryId)
{
    ShardSession& shown = addSession("shown", true);
    setCurrentGameConnection(shown.connection);
    feed(*shown.connection, { kLoginConfirm, kMobileIncoming, kShardList });
    EXPECT_EQ(deliveredIds(), (std::vector<uint8_t> { 0x1B, 0x78, 0xA8 }));
    EXPECT_EQ(shown.connection->receiveIdStats().entries().at(0x78).count, 1u);
}

// A shard logging in behind the shown one: its login connection delivers
// what a login server sends, and nothing that would act on the shown world.
TEST_F(Dispatcher, LoginConnectionBehindTheShownOneDeliversOnlyTheLoginRoad)
{
    ShardSession& shown = addSession("shown", true);
    ShardSession& login = addSession("login", false);
    setCurrentGameConnection(shown.connection);
    const Bytes relay = ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(0x7F000001).u16(2593).u32(7).bytes();
    const Bytes gump = ServerPacket(0xB0).u32(1).u32(2).u32(0).u32(0).u16(0).u16(0).bytes();
    // 0x1B, although on the background whitelist, isn't on the login road and is dropped here
    // along with 0x78 and 0xB0.
    feed(*login.connection, { kShardList, kMobileIncoming, gump, kLoginConfirm, relay });
    EXPECT_EQ(deliveredIds(), (std::vector<uint8_t> { 0xA8, 0x8C }));
    for (const Delivery& delivery : deliveries())
        EXPECT_EQ(delivery.session, &login);
    EXPECT_EQ(login.connection->receiveIdStats().entries().count(0xB0), 0u);
}

TEST(DispatcherTable, TheLoginRoadIsTheRefusalsTheShardListAndTheRelay)
{
    std::vector<uint8_t> allowed;
    for (int id = 0; id < 256; ++id) {
        if (isLoginRoadWhitelisted(uint8_t(id)))
            allowed.push_back(uint8_t(id));
    }
    EXPECT_EQ(allowed, (std::vector<uint8_t> { 0x33, 0x53, 0x82, 0x8C, 0xA8 }));
}

// A connection fed outside the pump belongs to no session: the dispatcher
// takes it for the shown one.
TEST_F(Dispatcher, AConnectionOfNoSessionDeliversEveryId)
{
    ShardSession& shown = addSession("shown", true);
    setCurrentGameConnection(shown.connection);
    GameConnection loose;
    // Fed directly, this connection isn't one of the sessions' connections, yet it delivers 0x78
    // as the shown connection would.
    feed(loose, { kShardList, kMobileIncoming });
    EXPECT_EQ(deliveredIds(), (std::vector<uint8_t> { 0xA8, 0x78 }));
}

TEST_F(Dispatcher, PausePacketHoldsTheFollowingOnesUntilResumed)
{
    ShardSession& shown = addSession("shown", false);
    setCurrentGameConnection(shown.connection);
    Bytes pause = { 0x33, 0x01 };
    Bytes resume = { 0x33, 0x00 };
    // The second pause arrives while paused and is held like the 0x1B before it.
    feed(*shown.connection, { pause, kLoginConfirm, pause });
    EXPECT_TRUE(shown.connection->isPaused());
    EXPECT_TRUE(deliveredIds().empty());
    // The second pause while paused never reached the dispatcher's count.
    EXPECT_EQ(shown.connection->receiveIdStats().entries().at(0x33).count, 1u);
    // The resume clears the pause and releases the held 0x1B; 0x33 itself can never take a
    // handler, so it isn't recorded.
    feed(*shown.connection, { resume });
    EXPECT_FALSE(shown.connection->isPaused());
    EXPECT_EQ(deliveredIds(), (std::vector<uint8_t> { 0x1B }));
}

TEST_F(Dispatcher, IdWithoutARegisteredHandlerIsSkippedAndCounted)
{
    // Only 0xA8 keeps a handler, so every other handled id reaches the dispatcher with nobody
    // registered.
    clearPacketHandlers();
    registerPacketHandler(0xA8, recordPacket);
    ShardSession& shown = addSession("shown", false);
    setCurrentGameConnection(shown.connection);
    feed(*shown.connection, { kMobileIncoming, kMobileIncoming, kShardList, { 0xCD } });
    EXPECT_EQ(deliveredIds(), (std::vector<uint8_t> { 0xA8 }));
    // Both 0x78 packets are counted as having no handler.
    EXPECT_EQ(unregisteredPacketCount(0x78), 2u);
    // An id the client ignores on purpose is not waiting for anyone.
    EXPECT_EQ(unregisteredPacketCount(0xCD), 0u);
}

TEST_F(Dispatcher, HandlerSeesThePacketsSessionAsCurrent)
{
    ShardSession& first = addSession("first", false);
    ShardSession& second = addSession("second", false);
    setCurrentGameConnection(first.connection);
    // The second session's connection isn't current, yet its handler sees the second session as
    // current while it runs.
    feed(*second.connection, { kShardList });
    feed(*first.connection, { kShardList });
    ASSERT_EQ(deliveries().size(), 2u);
    EXPECT_EQ(deliveries()[0].session, &second);
    EXPECT_EQ(deliveries()[1].session, &first);
}

} // namespace
