/*
 * Checks how shard sessions react to losses, menu choices, deferred connects and keep-alive
 * frames. RecordingHost stands in for the program's host: it records each call in a public field
 * and answers queries from fields the tests set. The Sessions fixture installs session routing and
 * the recording host, clears the shown connection, and on teardown destroys everything and puts
 * the saved globals back. Tests connect sessions to loopback TestServerPeers, drive
 * pollConnections or the session functions directly, and then compare the host's records.
 * KeepAlive runs sendKeepAlive frame by frame on a fake clock and counts what the connection
 * queued.
 */
#include "net/game_connection.h"
#include "net/network_pump.h"
#include "net/shard_sessions.h"
#include "platform/clock.h"
#include "support/test_server_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using test::TestServerPeer;

// Each override only records the call or returns a field, so a test can set up any host state and
// afterwards read back what the session code asked for.
class RecordingHost final : public ShardSessionHost {
public:
    void deferredGameConnect(uint32_t address, uint16_t port) override { connects.push_back({ address, port }); }
    void sendAccountLogin(GameConnection&) override { ++accountLogins; }
    // Always reports a login server, namely loginAddress and loginPort, which stay 0 unless a test
    // sets them.
    bool loginServerInUse(uint32_t& address, uint16_t& port) override
    {
        address = loginAddress;
        port = loginPort;
        return true;
    }
    bool isLoginFlowActive() override { return loginFlowActive; }
    bool hasEnteredWorld() override { return enteredWorld; }
    const std::string& accountName() override { return account; }
    void leaveShardWorld() override { log.push_back("leave"); }
    void saveSessionState(ShardSession& session) override { log.push_back("save " + session.name); }
    void restoreSessionState(const ShardSession& session) override { log.push_back("restore " + session.name); }
    void addSystemMessage(const std::string& text) override { messages.push_back(text); }
    void sendSpeechUnthrottled(const std::string& text) override { speech.push_back(text); }
    void setWindowTitle(const std::u16string& title) override { titles.push_back(title); }
    bool isMessageShown() override { return messageShown; }
    void dropHeldItem() override { log.push_back("dropHeldItem"); }
    // Setting messageShown here makes later isMessageShown calls answer true.
    void showConnectionLost() override
    {
        messageShown = true;
        log.push_back("connectionLost");
    }
    void leaveWorldOnWaitingButton() override { log.push_back("leaveWorldOnWaitingButton"); }
    void renderFrame() override { ++frames; }
    // Holds the answer, as the program's menu does: the player picks later.
    void chooseShard(const std::vector<ShardMenuEntry>& entries, std::function<void(int32_t)> chosen) override
    {
        menus.push_back(entries);
        // The callback is held, not called; a test answers through pick, or drops the choice by
        // clearing pendingChoice.
        pendingChoice = std::move(chosen);
    }
    // The player picks the entry labelled `label` of the menu shown last.
    void pick(const std::string& label)
    {
        ASSERT_FALSE(menus.empty());
        ASSERT_TRUE(pendingChoice);
        for (const ShardMenuEntry& entry : menus.back()) {
            if (entry.label == label) {
                // pendingChoice is emptied before the callback runs, so a menu the callback opens
                // stores its own callback and it is not wiped afterwards; a moved-from
                // std::function has no guaranteed state, hence the explicit nullptr.
                std::function<void(int32_t)> chosen = std::move(pendingChoice);
                pendingChoice = nullptr;
                chosen(entry.menuId);
                return;
            }
        }
        // Reached only when no entry of the last menu carries the label; FAIL returns from this
        // void helper and fails the test.
        FAIL() << "no entry " << label;
    }
    void pollMessenger() override { ++messengerPolls; }

    std::vector<std::pair<uint32_t, uint16_t>> connects;
    int accountLogins { 0 };
    uint32_t loginAddress { 0 };
    uint16_t loginPort { 0 };
    bool loginFlowActive { false };
    bool enteredWorld { false };
    bool messageShown { false };
    std::string account { "tester" };
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<std::string> speech;
    std::vector<std::u16string> titles;
    std::vector<std::vector<ShardMenuEntry>> menus;
    std::function<void(int32_t)> pendingChoice;
    int frames { 0 };
    int messengerPolls { 0 };
};

class Sessions : public testing::Test {
protected:
    // host is declared first, so &host is valid here; setShardSessionHost's return value is kept
    // for the destructor. Clearing the current connection means every test starts with no shard
    // shown.
    Sessions()
        : m_routing(installSessionRouting())
        , m_host(setShardSessionHost(&host))
        , m_current(currentGameConnection())
    {
        setCurrentGameConnection(nullptr);
    }
    ~Sessions() override
    {
        // Sessions go before connections. Then the saved connection, host and handler are put back
        // and the in-world flag is cleared, so no test's state reaches the next.
        destroyAllSessions();
        destroyAllConnections();
        setCurrentGameConnection(m_current);
        setShardSessionHost(m_host);
        setGameConnectionHandler(m_routing);
        setInWorldFlag(false);
    }

    // A session whose connection is connected to its own loopback peer.
    ShardSession& connectedSession(
        const std::string& name, TestServerPeer& peer, int16_t x = 0, int16_t y = 0, int16_t z = 0)
    {
        // The fixture never deletes the connection itself; it is left to teardown's destroy calls.
        auto* connection = new GameConnection;
        ShardSession* session = addShardSession(name, connection);
        EXPECT_TRUE(connection->connect(TestServerPeer::address(), peer.port()));
        EXPECT_TRUE(peer.accept());
        std::vector<uint8_t> seed;
        // The first 4 bytes the connection sends are read into seed, so later peer reads start
        // past them.
        EXPECT_TRUE(peer.readRaw(seed, 4));
        // The coordinates set here are what a later switch to this session speaks as "=tp (x y
        // z)".
        session->x = x;
        session->y = y;
        session->z = z;
        return *session;
    }

    // Pumps until the session list has `count` sessions (or about a second).
    void pumpUntilSessions(size_t count)
    {
        // Stops as soon as the count matches or after 200 passes of pollConnections(5). Callers
        // assert the size afterwards, so running out of time shows up as a failure.
        for (int pass = 0; pass < 200 && sessionList().size() != count; ++pass)
            pollConnections(5);
    }

    RecordingHost host;

private:
    // These three are set by the constructor and handed back by the destructor.
    GameConnectionHandler* m_routing;
    ShardSessionHost* m_host;
    GameConnection* m_current;
};

// Every way a connection is lost, met while the relay's reconnect is still
// due on its session: the session stays, and the next pump pass runs the
// reconnect (which the recording host only notes).
struct LossRoad {
    const char* name;
    // Each road loses the connection in its own way, in the same test body; name becomes the
    // instance's name.
    void (*lose)(GameConnection& connection, TestServerPeer& peer);
};

class LossWithAReconnectDue : public Sessions, public testing::WithParamInterface<LossRoad> { };

TEST_P(LossWithAReconnectDue, StillRunsTheReconnect)
{
    TestServerPeer peer;
    ShardSession& session = connectedSession("Relayed", peer);
    setCurrentGameConnection(session.connection);
    setCurrentSession(&session);
    // Made while this session is current, so the reconnect is due on it, as
    // DeferredConnectRunsOnceInTheNextPass shows for a pass.
    requestDeferredConnect(0x7F000002u, 2593);
    setCurrentSession(nullptr);
    GetParam().lose(*session.connection, peer);
    // At most 20 passes, stopping once the host has noted a connect or no session is left; the
    // expectation then requires exactly one connect with the requested address and port.
    for (int pass = 0; pass < 20 && host.connects.empty() && !sessionList().empty(); ++pass)
        pollConnections(5);
    EXPECT_EQ(host.connects, (std::vector<std::pair<uint32_t, uint16_t>> { { 0x7F000002u, 2593 } }));
}

INSTANTIATE_TEST_SUITE_P(Roads, LossWithAReconnectDue,
    testing::Values(LossRoad { "ThePeerCloses",
                        [](GameConnection& connection, TestServerPeer& peer) {
                            // The read step that meets the close, as in the
                            // pass whose packets asked for the reconnect.
                            peer.closeConnection();
                            // Waits up to 2000 for the socket to turn readable from the peer's
                            // close, then calls onReadable directly, so the close is met in this
                            // read step and not inside a pump pass.
                            platform::SocketPoll entry;
                            entry.socket = connection.handle();
                            entry.wantRead = true;
                            platform::pollSockets({ &entry, 1 }, 2000);
                            connection.onReadable();
                        } },
        LossRoad { "AnException", [](GameConnection& connection, TestServerPeer&) { connection.onException(); } },
        LossRoad { "AFlushAfterAClose",
            [](GameConnection& connection, TestServerPeer&) {
                // The close comes first, so it is the flush that runs on a connection already
                // closed.
                connection.close();
                connection.flush();
            } }),
    [](const testing::TestParamInfo<LossRoad>& row) { return std::string(row.param.name); });

// A lost connection that is not the shown one is dropped silently: the shown connection stays and
// the host hears nothing.
TEST_F(Sessions, LosingABackgroundShardLeavesTheShownOneAlone)
{
    TestServerPeer shownPeer;
    TestServerPeer backgroundPeer;
    ShardSession& shown = connectedSession("Shown", shownPeer);
    connectedSession("Behind", backgroundPeer);
    setCurrentGameConnection(shown.connection);
    backgroundPeer.closeConnection();
    pumpUntilSessions(1);
    ASSERT_EQ(sessionList().size(), 1u);
    EXPECT_EQ(sessionList()[0], &shown);
    EXPECT_EQ(currentGameConnection(), shown.connection);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.speech.empty());
}

// The host's title is built from the account name and the session name, giving "tester (Other)";
// the teleport speech uses Other's coordinates 1234 -56 7.
TEST_F(Sessions, LosingTheShownShardSwitchesToTheNextAndTeleportsThere)
{
    TestServerPeer shownPeer;
    TestServerPeer otherPeer;
    ShardSession& shown = connectedSession("Shown", shownPeer);
    ShardSession& other = connectedSession("Other", otherPeer, 1234, -56, 7);
    setCurrentGameConnection(shown.connection);
    shownPeer.closeConnection();
    pumpUntilSessions(1);
    ASSERT_EQ(sessionList().size(), 1u);
    EXPECT_EQ(currentGameConnection(), other.connection);
    EXPECT_EQ(host.log, (std::vector<std::string> { "leave", "restore Other" }));
    EXPECT_EQ(host.messages, (std::vector<std::string> { "Switching server!" }));
    EXPECT_EQ(host.speech, (std::vector<std::string> { "=tp (1234 -56 7)" }));
    EXPECT_EQ(host.titles, (std::vector<std::u16string> { u"tester (Other)" }));
}

TEST_F(Sessions, ALossEndsTheSessionOfTheLostConnectionWhicheverSessionIsBeingHandled)
{
    TestServerPeer shownPeer;
    TestServerPeer otherPeer;
    ShardSession& shown = connectedSession("Shown", shownPeer);
    ShardSession& other = connectedSession("Other", otherPeer);
    setCurrentGameConnection(shown.connection);
    // While a packet of the other shard is handled, a flush finds the shown
    // shard's connection lost.
    setCurrentSession(&other);
    // An empty reason is passed while Other is current; the check below shows the session ended is
    // the one owning the lost connection, not the current one.
    shown.connection->onConnectionLost(u"");
    setCurrentSession(nullptr);
    ASSERT_EQ(sessionList().size(), 1u);
    ASSERT_EQ(sessionList()[0], &other);
    EXPECT_TRUE(other.connection->isOpen());
    EXPECT_EQ(currentGameConnection(), other.connection) << "the remaining shard is switched to";
}

TEST_F(Sessions, CloseFlagClosesAndRemovesTheSessionInTheNextPass)
{
    TestServerPeer shownPeer;
    TestServerPeer otherPeer;
    ShardSession& shown = connectedSession("Shown", shownPeer);
    ShardSession& other = connectedSession("Other", otherPeer);
    setCurrentGameConnection(shown.connection);
    // One pollConnections(0) pass both closes the flagged session's connection and removes it; the
    // shown session is untouched.
    other.closeRequested = true;
    pollConnections(0);
    ASSERT_EQ(sessionList().size(), 1u);
    EXPECT_EQ(sessionList()[0], &shown);
}

TEST_F(Sessions, LosingTheLastSessionShowsConnectionLostWhileLoggingIn)
{
    TestServerPeer peer;
    ShardSession& only = connectedSession("Only", peer);
    setCurrentGameConnection(only.connection);
    host.loginFlowActive = true;
    // The fake clock is installed after connecting; the only tick change after it is the pause
    // following the message, 76 ms, so 5000 becomes 5076.
    platform::FakeClock fake(5000);
    platform::ScopedClock clockGuard(fake);
    peer.closeConnection();
    pumpUntilSessions(0);
    EXPECT_TRUE(sessionList().empty());
    EXPECT_EQ(host.log, (std::vector<std::string> { "dropHeldItem", "connectionLost" }));
    EXPECT_EQ(host.frames, 1);
    // The pause after the message lets it be seen.
    EXPECT_EQ(fake.tickMs(), 5000u + 76u);
}

// A refusal in the world ended the login road and closed the connection:
// the player is still told, or the message already up takes the way back.
TEST_F(Sessions, LosingTheLastSessionInTheWorldAlwaysLeadsBackToTheMenu)
{
    platform::FakeClock fake(5000);
    platform::ScopedClock clockGuard(fake);
    // Both cases run in one fixture and share the fake clock; host.log is cleared each round so
    // each expectation sees only its own loss.
    for (bool boxShown : { false, true }) {
        TestServerPeer peer;
        ShardSession& only = connectedSession("Only", peer);
        setCurrentGameConnection(only.connection);
        host.enteredWorld = true;
        host.loginFlowActive = false;
        host.messageShown = boxShown;
        host.log.clear();
        peer.closeConnection();
        pumpUntilSessions(0);
        EXPECT_TRUE(sessionList().empty());
        const std::vector<std::string> expected = boxShown
            ? std::vector<std::string> { "leaveWorldOnWaitingButton" }
            : std::vector<std::string> { "dropHeldItem", "connectionLost" };
        EXPECT_EQ(host.log, expected) << (boxShown ? "with a message shown" : "without a message");
    }
}

// Neither loginFlowActive nor enteredWorld is set, so no message is shown and no frame is
// rendered.
TEST_F(Sessions, LosingTheLastSessionOutsideTheLoginRoadShowsNothing)
{
    TestServerPeer peer;
    ShardSession& only = connectedSession("Only", peer);
    setCurrentGameConnection(only.connection);
    peer.closeConnection();
    pumpUntilSessions(0);
    EXPECT_TRUE(sessionList().empty());
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.frames, 0);
}

TEST_F(Sessions, WhileQuittingAClosedConnectionReportsNoLoss)
{
    TestServerPeer peer;
    ShardSession& only = connectedSession("Only", peer);
    only.connection->close();
    // The flag is reset right after the pass because the fixture's destructor does not reset it.
    setAppQuitting(true);
    pollConnections(0);
    setAppQuitting(false);
    EXPECT_EQ(sessionList().size(), 1u);
}

// An empty name is enough here: nothing connects the session, only its deferred connect is tested.
TEST_F(Sessions, DeferredConnectRunsOnceInTheNextPass)
{
    auto* connection = new GameConnection;
    ShardSession* session = addShardSession("", connection);
    setCurrentSession(session);
    requestDeferredConnect(0x7F000002u, 2593);
    setCurrentSession(nullptr);
    EXPECT_TRUE(host.connects.empty());
    // Two passes but one recorded connect: the request is used up by the first pass.
    pollConnections(0);
    pollConnections(0);
    EXPECT_EQ(host.connects, (std::vector<std::pair<uint32_t, uint16_t>> { { 0x7F000002u, 2593 } }));
}

TEST_F(Sessions, ConnectingByANameThatDiffersOnlyInCaseFindsTheSession)
{
    TestServerPeer peer;
    ShardSession& shown = connectedSession("Bright Harbor", peer);
    setCurrentGameConnection(shown.connection);
    // The name matches "Bright Harbor" ignoring case, so only a message results: no second session
    // and no account login.
    connectShardByName("bright HARBOR", -1);
    EXPECT_EQ(sessionList().size(), 1u);
    EXPECT_EQ(host.messages, (std::vector<std::string> { "You are already connected to that shard!" }));
    EXPECT_EQ(host.accountLogins, 0);
}

TEST_F(Sessions, ConnectingToANewShardLogsInOnItsOwnSecondaryConnection)
{
    TestServerPeer login;
    host.loginAddress = TestServerPeer::address();
    host.loginPort = login.port();
    // With the login peer's address in the host, the new session is created right away; its
    // connection is open, secondary and uncompressed, and one account login is sent.
    connectShardByName("Far Shore", 3);
    ASSERT_EQ(sessionList().size(), 1u);
    ShardSession& session = *sessionList()[0];
    EXPECT_EQ(session.name, "Far Shore");
    EXPECT_EQ(session.autoSwitchRequest, 3);
    ASSERT_NE(session.connection, nullptr);
    EXPECT_TRUE(session.connection->isOpen());
    EXPECT_TRUE(session.connection->isSecondary());
    EXPECT_FALSE(session.connection->isCompressed());
    EXPECT_EQ(host.accountLogins, 1);
}

TEST_F(Sessions, ShardMenuGreysEveryEntryUntilTheShownShardConfirms)
{
    TestServerPeer firstPeer;
    TestServerPeer secondPeer;
    ShardSession& first = connectedSession("First", firstPeer);
    connectedSession("Second", secondPeer);
    setCurrentGameConnection(first.connection);
    // The shown connection is not confirmed yet, so every entry is greyed and labelled "
    // (connecting)", whatever shard it is.
    shardPopupMenu(false, [](int32_t) { });
    ASSERT_EQ(host.menus.size(), 1u);
    for (const ShardMenuEntry& entry : host.menus[0]) {
        EXPECT_TRUE(entry.greyed) << entry.label;
        EXPECT_TRUE(entry.label.ends_with(" (connecting)")) << entry.label;
    }
    // The shown shard's state is saved before the menu is shown.
    EXPECT_EQ(host.log, (std::vector<std::string> { "save First" }));

    // Once confirmed, only the shown shard's own entry stays greyed.
    first.connection->setConfirmed(true);
    shardPopupMenu(true, [](int32_t) { });
    ASSERT_EQ(host.menus.size(), 2u);
    EXPECT_EQ(host.menus[1][0].label, "First");
    EXPECT_TRUE(host.menus[1][0].greyed);
    EXPECT_EQ(host.menus[1][1].label, "Second");
    EXPECT_FALSE(host.menus[1][1].greyed);
}

// The menu answers later, and meanwhile a session may be lost and its socket
// handle taken by a further shard's new connection: the entry still names
// the session it was made for, and a choice of a session gone is no choice.
TEST_F(Sessions, SwitchingThroughTheMenuActivatesTheChosenSession)
{
    TestServerPeer firstPeer;
    TestServerPeer secondPeer;
    TestServerPeer thirdPeer;
    TestServerPeer fourthPeer;
    ShardSession& first = connectedSession("First", firstPeer);
    ShardSession& second = connectedSession("Second", secondPeer);
    ShardSession& third = connectedSession("Third", thirdPeer, 1, 2, 3);
    setCurrentGameConnection(first.connection);
    first.connection->setConfirmed(true);

    // The menu's callback is held while Second is lost and Fourth takes over the freed socket
    // handle; picking Second must still refer to the lost session and so switch nowhere.
    switchToShard(-1);
    const int32_t secondHandle = second.connection->handle();
    shardConnectionLost(*second.connection);
    ShardSession& fourth = connectedSession("Fourth", fourthPeer, 7, 8, 9);
    ASSERT_EQ(fourth.connection->handle(), secondHandle) << "the system hands out the freed handle";
    host.pick("Second");
    EXPECT_EQ(currentGameConnection(), first.connection) << "the lost shard's entry switches to no other";
    EXPECT_TRUE(host.speech.empty());

    switchToShard(-1);
    host.pick("Third");
    EXPECT_EQ(currentGameConnection(), third.connection);
    EXPECT_EQ(host.speech, (std::vector<std::string> { "=tp (1 2 3)" }));
    // Nothing chosen changes nothing.
    switchToShard(-1);
    // Dropping the held callback unanswered leaves the shown connection as it was.
    host.pendingChoice = nullptr;
    EXPECT_EQ(currentGameConnection(), third.connection);
}

TEST_F(Sessions, ClosingThroughTheMenuMarksOnlyTheChosenSession)
{
    TestServerPeer firstPeer;
    TestServerPeer secondPeer;
    TestServerPeer thirdPeer;
    TestServerPeer fourthPeer;
    ShardSession& first = connectedSession("First", firstPeer);
    ShardSession& second = connectedSession("Second", secondPeer);
    ShardSession& third = connectedSession("Third", thirdPeer);
    setCurrentGameConnection(first.connection);
    first.connection->setConfirmed(true);
    // Unlike the switch menu, the shown shard's entry is enabled here.
    closeShardFromMenu();
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_FALSE(host.menus[0][0].greyed) << "the shown shard may be closed too";

    const int32_t secondHandle = second.connection->handle();
    shardConnectionLost(*second.connection);
    ShardSession& fourth = connectedSession("Fourth", fourthPeer);
    ASSERT_EQ(fourth.connection->handle(), secondHandle) << "the system hands out the freed handle";
    // Second is gone and Fourth holds its handle, yet no session gets the close flag.
    host.pick("Second");
    EXPECT_FALSE(first.closeRequested || third.closeRequested || fourth.closeRequested);

    closeShardFromMenu();
    host.pick("Third");
    EXPECT_FALSE(first.closeRequested || fourth.closeRequested);
    EXPECT_TRUE(third.closeRequested);
}

// Makes its own connection the current one and puts a fake clock in place. The first
// frameAt(100000) starts the count at a known second.
class KeepAlive : public testing::Test {
protected:
    KeepAlive()
        : m_current(currentGameConnection())
        , m_clockGuard(fake)
    {
        setCurrentGameConnection(&connection);
        // Outside the world on a login connection every frame restarts the count.
        frameAt(100000);
    }
    ~KeepAlive() override
    {
        setCurrentGameConnection(m_current);
        setInWorldFlag(false);
    }

    // Reads the count the connection's send stats keep under id 0x73, or 0 when nothing under that
    // id was queued.
    uint32_t keepAlivesQueued() const
    {
        const auto& entries = connection.sendIdStats().entries();
        auto found = entries.find(0x73);
        return found == entries.end() ? 0 : found->second.count;
    }
    // One frame's keep-alive step at the given second.
    void frameAt(uint32_t second)
    {
        // Setting the fake clock's seconds first means sendKeepAlive sees exactly this time.
        fake.setUnixSeconds(second);
        sendKeepAlive();
    }

    GameConnection connection;
    platform::FakeClock fake;

private:
    GameConnection* m_current;
    platform::ScopedClock m_clockGuard;
};

// Not in the world and uncompressed, each frame 7 s apart restarts the count, so across 400 s
// nothing is queued.
TEST_F(KeepAlive, NeverOnTheLoginConnection)
{
    for (uint32_t second = 100000; second < 100400; second += 7)
        frameAt(second);
    EXPECT_EQ(keepAlivesQueued(), 0u);
}

// Counting from 100000: at 100060, 60 s have passed and nothing is sent; at 100061 one goes out.
// The next is due 61 s after that, so 100121 sends none and 100122 sends the second.
TEST_F(KeepAlive, InTheWorldTheFirstGoesOutAfter61SecondsNot60)
{
    frameAt(100000); // on the login server: the count starts here
    setInWorldFlag(true);
    frameAt(100060);
    EXPECT_EQ(keepAlivesQueued(), 0u);
    frameAt(100061);
    EXPECT_EQ(keepAlivesQueued(), 1u);
    frameAt(100121);
    EXPECT_EQ(keepAlivesQueued(), 1u);
    frameAt(100122);
    EXPECT_EQ(keepAlivesQueued(), 2u);
}

// A compressed connection is kept alive even though the in-world flag was never set.
TEST_F(KeepAlive, AGameServerConnectionIsKeptAliveBeforeTheWorld)
{
    connection.setCompressed(true);
    frameAt(100000);
    frameAt(100061);
    EXPECT_EQ(keepAlivesQueued(), 1u);
}

// Going back from 100000 to 99000 sends one at once; the second at 99061 shows the count restarted
// at 99000.
TEST_F(KeepAlive, AClockSetBackSendsAtOnceAndCountsFromThere)
{
    setInWorldFlag(true);
    frameAt(99000);
    EXPECT_EQ(keepAlivesQueued(), 1u);
    frameAt(99061);
    EXPECT_EQ(keepAlivesQueued(), 2u);
}

} // namespace
