/*
 * Exercises the client connection against a local test server peer. It checks the four-byte seed
 * sent at connect and which cipher (login, game, both or none) the peer must undo to recover each
 * queued packet. It also covers Huffman-compressed receiving cut at every point, time-limited read
 * steps, sends that meet a full kernel buffer, and how resets, closes and socket exceptions count
 * as lost connections. Fixture tests fix the seed, connect the RecordingConnection to the peer and
 * drive the link by hand: queuePacket then flush to send, pollSockets then onReadable to receive,
 * with packets and lost recording what the link dispatched and how often it reported a loss. The
 * last tests cover the send queue's 65,536-byte limit and the lifetime of the global game
 * connection.
 */
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "recording_connection.h"
#include "support/huffman_encoder.h"
#include "support/test_server_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using test::Bytes;
using test::RecordingConnection;
using test::TestServerPeer;

// Sets the global connection seed for its own lifetime and puts the previous one back on
// destruction, so a test that changes the seed itself leaves nothing behind for later tests.
class SeedGuard {
public:
    explicit SeedGuard(uint32_t seed)
        : m_previous(connectionSeed())
    {
        setConnectionSeed(seed);
    }
    ~SeedGuard() { setConnectionSeed(m_previous); }

private:
    uint32_t m_previous;
};

// Switches edit-server mode on for a scope; the destructor switches it off rather than restoring
// an earlier value, so it is only correct where the mode starts off.
class EditServerGuard {
public:
    EditServerGuard() { setEditServerMode(true); }
    ~EditServerGuard() { setEditServerMode(false); }
};

// Copies the packet's first length() bytes, the plaintext as built, for comparing with what the
// peer deciphers.
Bytes bytesOf(const PacketBuffer& packet) { return Bytes(packet.data(), packet.data() + packet.length()); }

// Reads until `count` packets were dispatched or about two seconds passed
// (a read step whose time ran out goes on without waiting for the socket).
void readUntil(RecordingConnection& client, size_t count)
{
    // 200 polls of 10 ms bound the wait; stopping once the link closes keeps a lost connection
    // from spinning out the full time.
    for (int i = 0; i < 200 && client.packets.size() < count && client.link().isOpen(); ++i) {
        platform::SocketPoll entry;
        entry.socket = client.link().handle();
        entry.wantRead = true;
        // After a read step ran out of time the unread bytes may already sit in the link rather
        // than the socket, so the poll can report nothing while there is still work.
        if (platform::pollSockets({ &entry, 1 }, 10) > 0 || client.link().hasYielded())
            client.link().onReadable();
    }
}

// One read step once the socket is readable, waiting at most `timeoutMs`.
void readOnce(RecordingConnection& client, uint32_t timeoutMs)
{
    platform::SocketPoll entry;
    entry.socket = client.link().handle();
    entry.wantRead = true;
    // Exactly one read step, so a caller can check what a single step delivered or counted.
    if (platform::pollSockets({ &entry, 1 }, timeoutMs) > 0)
        client.link().onReadable();
}

class ConnectionTest : public testing::Test {
protected:
    // The game-server flag is set before connect because it picks the cipher used from the start;
    // an ASSERT failing here only returns from this helper, not from the calling test.
    void connectClient(bool gameServer)
    {
        ASSERT_TRUE(peer.isListening());
        client.link().setGameServer(gameServer);
        ASSERT_TRUE(client.link().connect(TestServerPeer::address(), peer.port()));
        ASSERT_TRUE(peer.accept());
    }

    // Members are built in declaration order, so the seed is in place before the peer and client
    // exist and is restored only after the client is destroyed.
    SeedGuard seed { 0x0A0B0C0Du };
    TestServerPeer peer;
    RecordingConnection client;
};

TEST_F(ConnectionTest, PeerReceivesExactlyTheSeedMostSignificantByteFirst)
{
    connectClient(false);
    Bytes wire;
    ASSERT_TRUE(peer.readRaw(wire, 4));
    EXPECT_EQ(wire, (Bytes { 0x0A, 0x0B, 0x0C, 0x0D }));
    // Nothing follows the seed: a connection that isn't a game server sends only the seed at
    // connect.
    EXPECT_TRUE(peer.readAvailable(20).empty());
    EXPECT_TRUE(client.link().isCipherOn());
    EXPECT_EQ(client.link().sendMeter().total(), 4);
}

// With the seed 0, connect stores the host's IPv4 address as the seed, so connectionSeed() reads
// it back afterwards; a nonzero seed set before the second connect goes out unchanged.
TEST_F(ConnectionTest, ZeroSeedTakesTheHostAddressOnceAndKeepsIt)
{
    uint32_t host = platform::localIPv4Address();
    if (host == 0)
        GTEST_SKIP() << "this host's name does not resolve";
    setConnectionSeed(0);
    connectClient(false);
    EXPECT_EQ(connectionSeed(), host);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, false));
    EXPECT_EQ(seen, host);
    setConnectionSeed(host + 1);
    connectClient(false);
    ASSERT_TRUE(peer.readSeed(seen, false));
    EXPECT_EQ(seen, host + 1);
}

// The first two bytes the peer reads are the keep-alive itself in plain, 0x73 then its argument
// 0x42: no seed before it and no cipher over it.
TEST_F(ConnectionTest, EditServerModeSendsNoSeedAndNoCipher)
{
    EditServerGuard editServer;
    connectClient(false);
    PacketStorage<8> ping;
    buildKeepAlivePacket(ping, 0x42);
    ASSERT_TRUE(client.link().queuePacket(ping));
    client.link().flush();
    Bytes wire;
    ASSERT_TRUE(peer.readRaw(wire, 2));
    EXPECT_EQ(wire, (Bytes { 0x73, 0x42 }));
}

TEST_F(ConnectionTest, PeerDeciphersALoginPacket)
{
    connectClient(false);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, false));
    PacketStorage<64> login;
    ASSERT_TRUE(buildAccountLoginPacket(login, "account", "secret", 0x11));
    Bytes plain = bytesOf(login);
    ASSERT_TRUE(client.link().queuePacket(login));
    ASSERT_TRUE(client.link().queuePacket(login));
    // A false return from flush means nothing stayed pending, as the blocked-send test reads it.
    EXPECT_FALSE(client.link().flush());
    Bytes wire;
    // The peer deciphers both 62-byte copies with one running cipher state, so the second copy
    // only comes out plain if the client's cipher went on from where the first copy ended.
    ASSERT_TRUE(peer.readLoginCiphered(wire, 2 * plain.size()));
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 62), plain);
    EXPECT_EQ(Bytes(wire.begin() + 62, wire.end()), plain) << "the cipher runs on across packets";
}

// Three flushes of three game-login packets each; the peer deciphers the whole stream in one go,
// so a byte enciphered twice or skipped at a flush boundary would show as a mismatch.
TEST_F(ConnectionTest, GameConnectionCiphersEveryByteOnceAtFlush)
{
    connectClient(true);
    client.link().setCompressed(true);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, true));
    PacketStorage<128> gameLogin;
    ASSERT_TRUE(buildGameLoginPacket(gameLogin, "account", "secret"));
    Bytes expected;
    // Several flushes over more than one table, so the 257th byte is covered.
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(client.link().queuePacket(gameLogin));
            Bytes plain = bytesOf(gameLogin);
            expected.insert(expected.end(), plain.begin(), plain.end());
        }
        client.link().flush();
    }
    Bytes wire;
    ASSERT_TRUE(peer.readGameCiphered(wire, expected.size()));
    EXPECT_EQ(wire, expected);
}

// The cipher table's row of a further shard's connection: marked a game
// server, secondary and compressed before it connects, it sends every
// packet, the game login too, through the game stream cipher at flush only.
TEST_F(ConnectionTest, AFurtherShardsConnectionCiphersEveryByteOnceAtFlush)
{
    client.link().setSecondary(true);
    client.link().setCompressed(true);
    connectClient(true);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, true));
    PacketStorage<128> gameLogin;
    ASSERT_TRUE(buildGameLoginPacket(gameLogin, "account", "secret"));
    PacketStorage<8> ping;
    buildKeepAlivePacket(ping);
    ASSERT_TRUE(client.link().queuePacket(gameLogin));
    ASSERT_TRUE(client.link().queuePacket(ping));
    client.link().flush();
    Bytes expected = bytesOf(gameLogin);
    // A keep-alive built without an argument goes out as 0x73 0x00.
    expected.push_back(0x73);
    expected.push_back(0x00);
    Bytes wire;
    ASSERT_TRUE(peer.readGameCiphered(wire, expected.size()));
    EXPECT_EQ(wire, expected);
}

// A login connection switched to game server: the peer removes the game cipher first and then the
// login cipher to recover the game login, while the keep-alive queued after setCompressed needs
// only the game cipher.
TEST_F(ConnectionTest, KeptLoginConnectionPutsTheGameLoginThroughBothCiphers)
{
    connectClient(false);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, false));
    client.link().setGameServer(true);
    PacketStorage<128> gameLogin;
    ASSERT_TRUE(buildGameLoginPacket(gameLogin, "account", "secret"));
    ASSERT_TRUE(client.link().queuePacket(gameLogin));
    client.link().setCompressed(true);
    PacketStorage<8> ping;
    buildKeepAlivePacket(ping);
    ASSERT_TRUE(client.link().queuePacket(ping));
    client.link().flush();

    Bytes first;
    // 65 is the game login packet's length, so this read stops exactly where the keep-alive
    // begins.
    ASSERT_TRUE(peer.readRaw(first, 65));
    peer.gameDecipher(first);
    peer.loginDecipher(first);
    EXPECT_EQ(first, bytesOf(gameLogin));
    Bytes second;
    ASSERT_TRUE(peer.readGameCiphered(second, 2));
    EXPECT_EQ(second, (Bytes { 0x73, 0x00 }));
}

TEST_F(ConnectionTest, CompressedRoundTripOverEverySplitPoint)
{
    connectClient(true);
    client.link().setCompressed(true);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, true));
    // Longer than the digest, so that reads start at every phase of it.
    Bytes speech = { 0x1C, 0x00, 0x30 };
    for (uint8_t i = 3; i < 0x30; ++i)
        speech.push_back(uint8_t('a' + i % 26));
    const std::vector<Bytes> packets = { { 0x06, 0x40, 0x00, 0x00, 0x01 }, { 0x1C, 0x00, 0x06, 'a', 'b', 'c' }, { 0x55 },
        { 0x73, 0x00 }, speech };
    // Only the length is used, and XOR with the digest leaves a stream's length unchanged, so this
    // unmasked encoding gives the size of every round's stream.
    size_t streamSize = test::huffmanEncodePackets(packets).size();
    // Cut 0 sends everything in the second part; cut equal to streamSize sends an empty second
    // part.
    for (size_t cut = 0; cut <= streamSize; ++cut) {
        client.packets.clear();
        // Each stream continues the digest position of the one before it.
        Bytes stream = peer.compress(packets);
        int64_t before = client.link().receiveMeter().total();
        ASSERT_TRUE(peer.sendRaw(Bytes(stream.begin(), stream.begin() + cut)));
        if (cut > 0)
            readOnce(client, 1000); // the first part arrives in a read of its own
        // The receive meter counts wire bytes, here the compressed ones, as soon as they are read
        // and before any packet is complete.
        EXPECT_EQ(client.link().receiveMeter().total(), before + int64_t(cut));
        ASSERT_TRUE(peer.sendRaw(Bytes(stream.begin() + cut, stream.end())));
        readUntil(client, packets.size());
        EXPECT_EQ(client.packets, packets) << "cut at " << cut;
    }
    EXPECT_EQ(client.lost, 0);
}

// Packets whose handlers each take 30 ms: a read step delivers them until
// its 100 ms are up (four at most) and leaves the rest for the next, which
// goes on without the socket having more to read; every packet arrives once,
// in order, plain or compressed (many blocks decoded in one go).
class SlowPackets : public ConnectionTest, public testing::WithParamInterface<bool> {
protected:
    // The fake clock drives the read step's time limit; the ScopedClock is declared after it, so
    // it is built after the clock and destroyed before it.
    platform::FakeClock clock { 5000 };
    platform::ScopedClock scopedClock { clock };
};

TEST_P(SlowPackets, AreDeliveredOverSeveralReadStepsEachEndingWhenItsTimeIsUp)
{
    const bool compressed = GetParam();
    // Compressed runs use a game-server connection; plain runs use a login connection.
    connectClient(compressed);
    client.link().setCompressed(compressed);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, compressed));
    std::vector<Bytes> packets;
    for (uint32_t i = 0; i < 120; ++i)
        packets.push_back({ 0x1C, 0x00, 0x06, uint8_t('a' + i % 26), uint8_t(i), uint8_t(i >> 8) });
    // Each delivered packet costs 30 ms: after three packets 90 ms are used and the step goes on;
    // after the fourth it is at 120 ms and stops.
    client.onPacket = [this](RecordingConnection&, const uint8_t*) { clock.advance(30); };
    ASSERT_TRUE(compressed ? peer.sendCompressed(packets) : peer.sendRaw(test::concat(packets)));
    size_t goneOn = 0;
    for (int i = 0; i < 1000 && client.packets.size() < packets.size() && client.link().isOpen(); ++i) {
        const size_t before = client.packets.size();
        // A step that stopped on its time limit is continued directly, since the socket may have
        // nothing more to read; goneOn counts these steps and must end above zero.
        if (client.link().hasYielded()) {
            ++goneOn;
            client.link().onReadable();
        } else {
            readOnce(client, 10);
        }
        ASSERT_LE(client.packets.size() - before, 4u) << "after " << before;
    }
    EXPECT_EQ(client.packets, packets);
    EXPECT_GT(goneOn, 0u);
    EXPECT_EQ(client.lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, SlowPackets, testing::Bool(),
    [](const testing::TestParamInfo<bool>& stream) { return stream.param ? "Compressed" : "Plain"; });

// A kernel buffer that fills takes part of a send, then nothing: both count as
// progress, never as a lost connection, and each byte is enciphered once.
class BlockedSend : public ConnectionTest, public testing::WithParamInterface<bool> { };

TEST_P(BlockedSend, IsRetriedLaterAndArrivesWhole)
{
    const bool game = GetParam();
    connectClient(game);
    client.link().setCompressed(game);
    uint32_t seen = 0;
    ASSERT_TRUE(peer.readSeed(seen, game));
    // The peer reads nothing until the kernel's buffers are full.
    Bytes expected;
    std::vector<uint8_t> storage(60000);
    PacketBuffer big(storage.data(), storage.size());
    bool blocked = false;
    // A packet that doesn't fit in the send queue is refused, so only accepted packets are added
    // to expected. The loop stops once a flush leaves bytes pending while sendFill is unchanged,
    // meaning the kernel took none of them.
    for (int round = 0; round < 2000 && !blocked; ++round) {
        packetBegin(big, 0x1C);
        for (int i = 3; i < 60000; ++i)
            packetPutByte(big, uint8_t(i + round));
        if (client.link().queuePacket(big))
            expected.insert(expected.end(), big.data(), big.data() + big.length());
        uint32_t before = client.link().sendFill();
        bool pending = client.link().flush();
        blocked = pending && client.link().sendFill() == before;
    }
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(client.link().isOpen());
    EXPECT_EQ(client.lost, 0);

    Bytes wire;
    // Flushing and reading alternate until every expected byte arrived; deciphering the whole
    // stream once proves each byte was enciphered once, however the sends were split.
    for (int i = 0; i < 2000 && wire.size() < expected.size(); ++i) {
        client.link().flush();
        Bytes more = peer.readAvailable(5);
        wire.insert(wire.end(), more.begin(), more.end());
    }
    if (game)
        peer.gameDecipher(wire);
    else
        peer.loginDecipher(wire);
    EXPECT_EQ(wire.size(), expected.size());
    EXPECT_TRUE(wire == expected);
    EXPECT_EQ(client.link().sendFill(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, BlockedSend, testing::Bool(),
    [](const testing::TestParamInfo<bool>& row) { return std::string(row.param ? "GameCipher" : "LoginCipher"); });

TEST_F(ConnectionTest, ResetByThePeerIsALostConnectionOnRead)
{
    connectClient(false);
    peer.closeConnection(); // the seed was never read, so the peer resets the connection
    platform::SocketPoll entry;
    entry.socket = client.link().handle();
    entry.wantRead = true;
    ASSERT_GT(platform::pollSockets({ &entry, 1 }, 1000), 0);
    // A reset makes the read step fail: it returns false, closes the link and reports the loss
    // once.
    EXPECT_FALSE(client.link().onReadable());
    EXPECT_FALSE(client.link().isOpen());
    EXPECT_EQ(client.lost, 1);
}

TEST_F(ConnectionTest, PeerThatWentAwayIsALostConnection)
{
    connectClient(false);
    peer.closeConnection();
    PacketStorage<8> ping;
    buildKeepAlivePacket(ping);
    // Sends after the peer closed can still succeed locally, so sending repeats, up to 100 times,
    // until the failure shows; this poll asks for no events and only waits up to 5 ms.
    for (int i = 0; i < 100 && client.lost == 0; ++i) {
        client.link().queuePacket(ping);
        client.link().flush();
        platform::SocketPoll entry;
        entry.socket = client.link().handle();
        platform::pollSockets({ &entry, 1 }, 5);
    }
    EXPECT_EQ(client.lost, 1);
    EXPECT_FALSE(client.link().isOpen());
    // A flush on the closed connection reports the loss again.
    EXPECT_FALSE(client.link().flush());
    EXPECT_EQ(client.lost, 2);
}

TEST_F(ConnectionTest, ExceptionOnTheSocketClosesAndReportsTheLossOnce)
{
    connectClient(false);
    // A socket exception closes the link, switches its cipher off and reports the loss once.
    EXPECT_FALSE(client.link().onException());
    EXPECT_FALSE(client.link().isOpen());
    EXPECT_FALSE(client.link().isCipherOn());
    EXPECT_EQ(client.lost, 1);
}

// The peer sends its last packets and goes away; reading the seed first
// makes its going a close, leaving it unread a reset (the read after the
// packets then fails). Either way the packets come before the loss.
class PeerGoing : public ConnectionTest, public testing::WithParamInterface<bool> { };

TEST_P(PeerGoing, IsALostConnectionAfterItsLastPackets)
{
    const bool reset = GetParam();
    connectClient(false);
    Bytes wire;
    if (!reset) {
        ASSERT_TRUE(peer.readRaw(wire, 4));
    }
    ASSERT_TRUE(peer.sendRaw({ 0x73, 0x01, 0x55 }));
    // The pauses give the three bytes time to reach the client before the close, and the close
    // time to arrive before the read.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.closeConnection();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::SocketPoll entry;
    entry.socket = client.link().handle();
    entry.wantRead = true;
    ASSERT_GT(platform::pollSockets({ &entry, 1 }, 1000), 0);
    EXPECT_FALSE(client.link().onReadable());
    // The bytes 0x73 0x01 0x55 come out as two packets, a two-byte keep-alive and the one-byte
    // 0x55, before the read step fails and reports the loss.
    EXPECT_EQ(client.packets, (std::vector<Bytes> { { 0x73, 0x01 }, { 0x55 } }));
    EXPECT_FALSE(client.link().isOpen());
    EXPECT_EQ(client.lost, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, PeerGoing, testing::Bool(),
    [](const testing::TestParamInfo<bool>& row) { return std::string(row.param ? "Reset" : "Close"); });

TEST_F(ConnectionTest, ReconnectClearsFlagsAndTheHoldQueue)
{
    connectClient(true);
    client.link().setSecondary(true);
    client.link().setConfirmed(true);
    // 0x33 0x01 pauses the connection, so the keep-alive after it is held rather than dispatched,
    // leaving one held packet.
    client.feed({ 0x33, 0x01, 0x73, 0x00 });
    ASSERT_EQ(client.link().heldCount(), 1);
    PacketStorage<8> ping;
    buildKeepAlivePacket(ping);
    client.link().queuePacket(ping);
    connectClient(false);
    EXPECT_FALSE(client.link().isGameServer());
    EXPECT_FALSE(client.link().isCompressed());
    EXPECT_FALSE(client.link().isSecondary());
    EXPECT_FALSE(client.link().isConfirmed());
    EXPECT_FALSE(client.link().isPaused());
    EXPECT_EQ(client.link().heldCount(), 0);
    // The keep-alive queued before the reconnect is gone too, along with any raw bytes received.
    EXPECT_EQ(client.link().sendFill(), 0u);
    EXPECT_EQ(client.link().rawFill(), 0u);
}

TEST(Connection, ConnectToAClosedPortFails)
{
    uint16_t port;
    {
        TestServerPeer gone;
        port = gone.port();
    }
    RecordingConnection client;
    EXPECT_FALSE(client.link().connect(TestServerPeer::address(), port));
    EXPECT_FALSE(client.link().isOpen());
    // A connection that never opened reports no loss.
    EXPECT_EQ(client.lost, 0);
}

TEST(SendQueue, FillingTheQueueExactlyKeepsThePacketAndOneMoreByteDropsIt)
{
    RecordingConnection client;
    std::vector<uint8_t> storage(65535);
    PacketBuffer big(storage.data(), storage.size());
    packetBegin(big, 0x1C);
    std::vector<uint8_t> payload(65532 - 1, 'p');
    // 3 header bytes plus 65,531 payload bytes.
    packetPutBytes(big, payload.data(), payload.size()); // 65,534 bytes
    ASSERT_TRUE(client.link().queuePacket(big));
    PacketStorage<8> two;
    buildKeepAlivePacket(two);
    ASSERT_TRUE(client.link().queuePacket(two)); // exactly 65,536
    EXPECT_EQ(client.link().sendFill(), 65536u);
    PacketStorage<8> one;
    packetBegin(one, 0x55);
    // The one-byte 0x55 would exceed 65,536, so it is refused and the fill stays the same,
    // although the size and id statistics still count it.
    EXPECT_FALSE(client.link().queuePacket(one));
    EXPECT_EQ(client.link().sendFill(), 65536u);
    EXPECT_EQ(client.link().sendSizeStats().count(), 3u) << "a dropped packet is still counted";
    EXPECT_EQ(client.link().sendIdStats().entries().at(0x55).count, 1u);
}

TEST(SendQueue, FailedBuildIsNeverQueued)
{
    RecordingConnection client;
    PacketStorage<6> small;
    // The text doesn't fit in six bytes, so the build fails and queuePacket refuses the buffer
    // without touching the queue or the statistics.
    EXPECT_FALSE(buildTextCommandPacket(small, 0, "too long for six bytes"));
    EXPECT_FALSE(client.link().queuePacket(small));
    EXPECT_EQ(client.link().sendFill(), 0u);
    EXPECT_EQ(client.link().sendSizeStats().count(), 0u);
}

TEST(SendQueue, QueuedVariablePacketLeavesItsLengthWordInNetworkOrder)
{
    RecordingConnection client;
    PacketStorage<400> text;
    ASSERT_TRUE(buildTextCommandPacket(text, 0, std::string(300, 'a')));
    client.link().queuePacket(text);
    EXPECT_EQ(text.data()[1], 0x01);
    // The packet is 305 bytes, 0x0131, so the two bytes after the id read 0x01 then 0x31 once
    // queued.
    EXPECT_EQ(text.data()[2], 0x31); // 305
}

TEST(GameConnections, SendPacketNeedsACurrentConnection)
{
    releaseGameConnectionAtExit();
    PacketStorage<8> ping;
    buildKeepAlivePacket(ping);
    // With no current game connection, sendPacket fails and nothing counts as open.
    EXPECT_FALSE(sendPacket(ping));
    EXPECT_FALSE(gameConnectionIsOpen());
    ASSERT_TRUE(ensureGameConnection());
    GameConnection* current = currentGameConnection();
    // A second ensureGameConnection keeps the existing connection rather than making a new one.
    EXPECT_TRUE(ensureGameConnection());
    EXPECT_EQ(currentGameConnection(), current);
    EXPECT_TRUE(sendPacket(ping));
    // The keep-alive is queued as two bytes although the connection never connected, which is why
    // isGameConnected stays false.
    EXPECT_EQ(current->sendFill(), 2u);
    EXPECT_FALSE(isGameConnected());
    destroyAllConnections();
    EXPECT_EQ(currentGameConnection(), nullptr);
}

TEST(GameConnections, ScheduledTwiceIsDeletedOnce)
{
    ASSERT_TRUE(createGameConnection());
    GameConnection* current = currentGameConnection();
    // Scheduling the same connection twice must still delete it only once; the second
    // deleteScheduledConnections finds nothing left to delete.
    scheduleConnectionDelete(current);
    scheduleConnectionDelete(current);
    deleteScheduledConnections();
    EXPECT_EQ(currentGameConnection(), nullptr);
    deleteScheduledConnections();
    destroyAllConnections();
}

} // namespace
