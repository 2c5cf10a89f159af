/*
 * Exercises the platform socket layer over loopback. TCP pairs from connectPair are made
 * non-blocking, so receives and sends report WouldBlock, Done, Closed or Error instead of
 * stalling. pollSockets is checked for which entries it marks ready, for timing out, and for
 * sending its wait through the installed Clock. UDP tests cover a round trip that names its sender
 * and the refusal of a taken port, and host names are resolved. Pair closes its three handles when
 * it leaves scope, so a test that closes one early first sets that field to kNoSocket.
 */
#include "platform/clock.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::IoStatus;

struct Pair {
    platform::SocketHandle listener;
    platform::SocketHandle client;
    platform::SocketHandle server;
    ~Pair()
    {
        platform::closeSocket(client);
        platform::closeSocket(server);
        platform::closeSocket(listener);
    }
};

// Listening on port 0 lets the system pick a free port, which socketLocalPort reads back for the
// connect to 127.0.0.1. Connect and accept run blocking with 2000 ms limits, and only then are
// both ends made non-blocking.
void connectPair(Pair& pair)
{
    pair.listener = platform::tcpListenLoopback(0);
    ASSERT_NE(pair.listener, platform::kNoSocket);
    pair.client = platform::tcpConnect(0x7F000001u, platform::socketLocalPort(pair.listener), 2000);
    ASSERT_NE(pair.client, platform::kNoSocket);
    pair.server = platform::tcpAccept(pair.listener, 2000);
    ASSERT_NE(pair.server, platform::kNoSocket);
    ASSERT_TRUE(platform::setSocketBlocking(pair.client, false));
    ASSERT_TRUE(platform::setSocketBlocking(pair.server, false));
}

TEST(TcpSockets, ReceiveTellsWouldBlockDataAndClosedApart)
{
    Pair pair {};
    connectPair(pair);
    uint8_t buffer[16];
    // Nothing has been sent yet, so an empty open connection must report WouldBlock, not Closed.
    EXPECT_EQ(platform::socketReceive(pair.client, buffer, sizeof buffer).status, IoStatus::WouldBlock);
    const uint8_t hello[] = { 'h', 'i' };
    platform::IoResult sent = platform::socketSend(pair.server, hello, sizeof hello);
    EXPECT_EQ(sent.status, IoStatus::Done);
    EXPECT_EQ(sent.count, 2);

    platform::SocketPoll entry;
    entry.socket = pair.client;
    entry.wantRead = true;
    // The bytes' arrival on loopback is not assumed to be at once, so the receive waits for the
    // poll to mark the client readable.
    ASSERT_EQ(platform::pollSockets({ &entry, 1 }, 1000), 1);
    platform::IoResult got = platform::socketReceive(pair.client, buffer, sizeof buffer);
    EXPECT_EQ(got.status, IoStatus::Done);
    EXPECT_EQ(got.count, 2);

    // Closing the peer makes the client readable at end of stream, and the receive must then say
    // Closed rather than WouldBlock.
    platform::closeSocket(pair.server);
    pair.server = platform::kNoSocket;
    ASSERT_EQ(platform::pollSockets({ &entry, 1 }, 1000), 1);
    EXPECT_EQ(platform::socketReceive(pair.client, buffer, sizeof buffer).status, IoStatus::Closed);
}

TEST(TcpSockets, SendToAVanishedPeerIsAnErrorNotASignal)
{
    Pair pair {};
    connectPair(pair);
    platform::closeSocket(pair.server);
    pair.server = platform::kNoSocket;
    const uint8_t byte = 1;
    IoStatus last = IoStatus::Done;
    // Early sends can still succeed before the reset comes back, so up to 200 sends are tried,
    // each followed by a 2 ms poll, stopping at the first Error. Getting to the check at all shows
    // no send ended the process.
    for (int i = 0; i < 200 && last != IoStatus::Error; ++i) {
        last = platform::socketSend(pair.client, &byte, 1).status;
        platform::SocketPoll entry;
        entry.socket = pair.client;
        platform::pollSockets({ &entry, 1 }, 2);
    }
    EXPECT_EQ(last, IoStatus::Error);
}

TEST(TcpSockets, PollReportsOnlyTheReadySockets)
{
    Pair first {};
    Pair second {};
    connectPair(first);
    connectPair(second);
    const uint8_t byte = 7;
    platform::socketSend(second.server, &byte, 1);
    platform::SocketPoll entries[2];
    entries[0].socket = first.client;
    entries[0].wantRead = true;
    entries[1].socket = second.client;
    entries[1].wantRead = true;
    entries[1].wantWrite = true;
    // Only second has a byte waiting, so first.client stays unreadable while second.client is both
    // readable and writable.
    ASSERT_GE(platform::pollSockets(entries, 1000), 1);
    EXPECT_FALSE(entries[0].readable);
    EXPECT_TRUE(entries[1].readable);
    EXPECT_TRUE(entries[1].writable);
    EXPECT_FALSE(entries[1].exception);
}

TEST(TcpSockets, PollWithNothingReadyTimesOut)
{
    Pair pair {};
    connectPair(pair);
    platform::SocketPoll entry;
    entry.socket = pair.client;
    entry.wantRead = true;
    // A 1 ms wait with no data returns 0 and leaves readable unset.
    EXPECT_EQ(platform::pollSockets({ &entry, 1 }, 1), 0);
    EXPECT_FALSE(entry.readable);
}

// A clock that ends every wait on sockets at once and notes how long each was
// asked to last.
class AskedSocketWaits final : public platform::Clock {
public:
    uint32_t tickMs() const override { return 0; }
    uint64_t highResCounter() const override { return 0; }
    uint64_t highResFrequency() const override { return 1000000; }
    uint32_t systemMs() const override { return 0; }
    uint32_t unixSeconds() const override { return 0; }
    void sleepMs(uint32_t) override { }
    // Notes the wait asked for, then blocks for 0 ms, so every socket wait ends at once whatever
    // its length.
    int32_t runWait(uint32_t milliseconds, platform::InterruptibleWait& wait) override
    {
        asked.push_back(milliseconds);
        return wait.block(0);
    }

    std::vector<uint32_t> asked;
};

// The whole-program tests' clock decides how long the program's waits on its
// connections last, as it does for its sleeps.
TEST(TcpSockets, APollWaitsAsLongAsTheClockLetsIt)
{
    Pair pair {};
    connectPair(pair);
    AskedSocketWaits clock;
    // With this clock installed for the scope, the 2000 ms poll returns 0 at once and records
    // exactly one wait of 2000.
    platform::ScopedClock installed(clock);
    platform::SocketPoll entry;
    entry.socket = pair.client;
    entry.wantRead = true;
    EXPECT_EQ(platform::pollSockets({ &entry, 1 }, 2000), 0);
    EXPECT_EQ(clock.asked, std::vector<uint32_t> { 2000 });
}

TEST(TcpSockets, ConnectToNobodyFails)
{
    platform::SocketHandle listener = platform::tcpListenLoopback(0);
    uint16_t port = platform::socketLocalPort(listener);
    platform::closeSocket(listener);
    // The port came from a listener that is now closed, so the connect is expected to fail and
    // give kNoSocket.
    EXPECT_EQ(platform::tcpConnect(0x7F000001u, port, 1000), platform::kNoSocket);
}

TEST(UdpSockets, DatagramRoundTripNamesTheSender)
{
    platform::SocketHandle a = platform::udpOpen(0);
    platform::SocketHandle b = platform::udpOpen(0);
    ASSERT_NE(a, platform::kNoSocket);
    ASSERT_NE(b, platform::kNoSocket);
    uint8_t buffer[64];
    EXPECT_EQ(platform::udpReceiveFrom(b, buffer, sizeof buffer, nullptr, nullptr).status, IoStatus::WouldBlock);
    std::vector<uint8_t> probe(40, 0x5A);
    platform::IoResult sent
        = platform::udpSendTo(a, 0x7F000001u, platform::socketLocalPort(b), probe.data(), probe.size());
    EXPECT_EQ(sent.status, IoStatus::Done);
    platform::SocketPoll entry;
    entry.socket = b;
    entry.wantRead = true;
    ASSERT_EQ(platform::pollSockets({ &entry, 1 }, 1000), 1);
    uint32_t from = 0;
    uint16_t fromPort = 0;
    platform::IoResult got = platform::udpReceiveFrom(b, buffer, sizeof buffer, &from, &fromPort);
    EXPECT_EQ(got.status, IoStatus::Done);
    EXPECT_EQ(got.count, 40);
    EXPECT_EQ(from, 0x7F000001u);
    EXPECT_EQ(fromPort, platform::socketLocalPort(a));
    platform::closeSocket(a);
    platform::closeSocket(b);
}

// A port another socket holds is refused, on one address or on all of them.
TEST(UdpSockets, APortAlreadyTakenIsRefused)
{
    platform::SocketHandle first = platform::udpOpenOn(0x7F000001u, 0);
    ASSERT_NE(first, platform::kNoSocket);
    const uint16_t port = platform::socketLocalPort(first);
    // The same port is refused both on the same loopback address and on all addresses.
    EXPECT_EQ(platform::udpOpenOn(0x7F000001u, port), platform::kNoSocket);
    EXPECT_EQ(platform::udpOpen(port), platform::kNoSocket);
    platform::closeSocket(first);
}

TEST(HostNames, DottedAddressAndLocalhostResolve)
{
    uint32_t address = 0;
    ASSERT_TRUE(platform::resolveHostName("10.1.2.3", &address));
    EXPECT_EQ(address, 0x0A010203u);
    ASSERT_TRUE(platform::resolveHostName("localhost", &address));
    // Only the top byte is checked, so any 127.x address passes.
    EXPECT_EQ(address >> 24, 127u);
    EXPECT_FALSE(platform::resolveHostName("", &address));
}

} // namespace
