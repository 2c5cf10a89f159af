// Internet-game-room sessions against a stand-in accounting service and a
// clock of the test's own, which the session threads advance as they wait.

#include "data/file_manager.h"
#include "fixtures/server_packet.h"
#include "frontend/igr_sessions.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/shard_sessions.h"
#include "platform/accounting_service.h"
#include "platform/key_store.h"
#include "protocol/protocol_test_state.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class TestClock final : public IgrClock {
public:
    // Several session threads read the tick at once, so it is read atomically; no wall clock is
    // involved.
    uint32_t tickMs() override { return m_tick.load(); }
    void sleepMs(uint32_t milliseconds) override
    {
        // Every session thread shares this one clock, so sleeps add up: two threads each sleeping
        // 100 ms move it 200 ms. The tick changes nowhere else, so any gap the tests measure is
        // the sum of the sleeps taken in between.
        m_tick += milliseconds;
        // Some real time passes too (a tenth of the clock's), so that on a
        // loaded machine a session thread is scheduled before a wait of the
        // test's clock has run out.
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(milliseconds) * 100));
    }

private:
    std::atomic<uint32_t> m_tick { 1000 };
};

// One call to sendPingMessage: the session's textA, the command cut from the query, and the test
// clock's tick when the call came in, before any hold.
struct Report {
    std::string textA;
    std::string command;
    uint32_t at;
};

// Records every report; refuses START while `refuseStart` is set, and keeps
// a START waiting while `holdStart` is set, until released.
class TestAccounting final : public platform::AccountingService {
public:
    explicit TestAccounting(IgrClock& clock)
        : m_clock(clock)
    {
    }
    bool isAvailable() const override { return true; }
    bool sendPingMessage(const std::string& textA, int32_t, const std::string&, const std::string& query) override
    {
        // The command starts after the 8 characters of "command=" and runs to the first '&'. For
        // "command=IGRSTARTGAME&username=..." this gives "IGRSTARTGAME". With no '&', find gives
        // npos, and substr takes the rest of the string.
        const std::string command = query.substr(8, query.find('&') - 8);
        std::unique_lock<std::mutex> lock(m_mutex);
        // The report is recorded before the hold below, so a held START already counts; the tests
        // wait on that count.
        reports.push_back({ textA, command, m_clock.tickMs() });
        if (command == kIgrStartCommand) {
            // The wait gives up the mutex, so other sessions' reports, snapshot() and release()
            // can go on while a START is held here.
            m_released.wait(lock, [this] { return !holdStart; });
            // refuseStart is read only after the hold ends. A refused START makes the session try
            // again and never reach its heartbeats.
            return !refuseStart;
        }
        return true;
    }
    // Wakes every held START. The fixture's destructor calls it, so a test that left holdStart set
    // still lets its session threads end.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        holdStart = false;
        m_released.notify_all();
    }
    // Copies under the lock, so the tests can walk the reports while session threads keep adding
    // to them.
    std::vector<Report> snapshot()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return reports;
    }
    int32_t count(const std::string& textA, const char* command)
    {
        int32_t found = 0;
        for (const Report& report : snapshot())
            found += report.textA == textA && report.command == command;
        return found;
    }

    // Set by the test thread and read by session threads, hence atomic.
    std::atomic<bool> refuseStart { false };
    // The tests set it only before starting the sessions that read it. After that it is read and
    // cleared only under m_mutex.
    bool holdStart = false;

private:
    IgrClock& m_clock;
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Report> reports;
};

// Waits in real time for a condition the session threads bring about.
template <typename Condition>
bool eventually(Condition condition)
{
    // Tries up to 10000 times, 1 ms of real time apart. The check after the loop still counts a
    // condition met during the last sleep.
    for (int i = 0; i < 10000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Only textA differs between the tests' sessions, and the accounting records it, so each session's
// reports can be counted apart.
IgrSessionSettings sessionSettings(const std::string& name, uint32_t heartbeatSeconds)
{
    IgrSessionSettings settings;
    settings.user = "tester";
    settings.textA = name;
    settings.heartbeatSeconds = heartbeatSeconds;
    settings.igrId = "ROOM-0001";
    settings.contextId = "context";
    settings.serviceId = 7;
    return settings;
}

class IgrSessionTest : public ::testing::Test {
protected:
    // Members are built in declaration order: temp, then store on its registry file, then
    // previousStore by installing store. Clock comes before accounting and manager, which refer to
    // it.
    IgrSessionTest()
        : store(temp.file("registry.ini"))
        , previousStore(platform::installKeyStore(&store))
    {
        // Gives the reads and writes of "noid" and "nourl" a key to live under.
        store.createKey(kProductKeyPath);
    }
    ~IgrSessionTest() override
    {
        // A START still held could never end its session, so the release must come before the stop
        // or the count below would never reach zero.
        accounting.release();
        manager.requestStopAllSessions();
        // Waits in real time for the session threads to leave. Only then is the process-wide key
        // store put back.
        eventually([this] { return manager.sessionCount() == 0; });
        platform::installKeyStore(previousStore);
    }

    test::TempDir temp;
    platform::KeyStore store;
    platform::KeyStore* previousStore;
    TestClock clock;
    TestAccounting accounting { clock };
    IgrSessionManager manager { &clock, &accounting };
};

TEST_F(IgrSessionTest, ASecondSessionStopsTheFirstWhichReportsItsEnd)
{
    // A 600-second heartbeat keeps heartbeats out of this test.
    manager.startSession(sessionSettings("first", 600));
    ASSERT_TRUE(eventually([this] { return accounting.count("first", kIgrStartCommand) == 1; }));
    manager.startSession(sessionSettings("second", 600));
    // The first session's END is caused only by starting the second.
    ASSERT_TRUE(eventually([this] { return accounting.count("first", kIgrEndCommand) == 1; }));
    EXPECT_TRUE(eventually([this] { return manager.sessionCount() == 1; }));
    EXPECT_EQ(accounting.count("second", kIgrEndCommand), 0) << "the second runs on";
    EXPECT_TRUE(manager.isIgrMode());
    // This stop is awaited in place: the END and the empty count are checked right after it,
    // without eventually().
    manager.stopAllSessions();
    EXPECT_EQ(accounting.count("second", kIgrEndCommand), 1);
    EXPECT_EQ(manager.sessionCount(), 0u);
}

TEST_F(IgrSessionTest, HeartbeatsFollowTheIntervalAfterTheStart)
{
    // A 2-second interval is 2000 ms on the test clock.
    manager.startSession(sessionSettings("beat", 2));
    ASSERT_TRUE(eventually([this] { return accounting.count("beat", kIgrHeartbeatCommand) >= 3; }));
    manager.stopAllSessions();
    const std::vector<Report> reports = accounting.snapshot();
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front().command, kIgrStartCommand);
    EXPECT_EQ(reports.back().command, kIgrEndCommand);
    // Checks the gap from the START to the first heartbeat and from the first heartbeat to the
    // second. Each must be at least 2000 ms of test clock. The condition i + 1 < size keeps the
    // END out of the comparisons.
    for (size_t i = 1; i + 1 < reports.size() && i < 3; ++i)
        EXPECT_GE(reports[i].at - reports[i - 1].at, 2000u) << i;
}

TEST_F(IgrSessionTest, ASessionWhoseStartWasNeverAcceptedStillReportsItsEnd)
{
    accounting.refuseStart = true;
    manager.startSession(sessionSettings("refused", 2));
    // Three STARTs mean the refused start was retried at least twice.
    ASSERT_TRUE(eventually([this] { return accounting.count("refused", kIgrStartCommand) >= 3; }));
    manager.stopAllSessions();
    EXPECT_EQ(accounting.count("refused", kIgrEndCommand), 1);
    // No START was ever accepted, so no heartbeat was sent; an END is still reported.
    EXPECT_EQ(accounting.count("refused", kIgrHeartbeatCommand), 0);
}

TEST_F(IgrSessionTest, ARefusedStartIsTriedAgainOnlyAfterAPollingStep)
{
    accounting.refuseStart = true;
    // With a zero heartbeat, only the polling step can space the retries.
    manager.startSession(sessionSettings("paced", 0));
    ASSERT_TRUE(eventually([this] { return accounting.count("paced", kIgrStartCommand) >= 5; }));
    manager.stopAllSessions();
    std::vector<uint32_t> starts;
    for (const Report& report : accounting.snapshot()) {
        if (report.command == kIgrStartCommand)
            starts.push_back(report.at);
    }
    // The clock starts at 1000 and only grows here, so the unsigned gaps between starts cannot
    // wrap.
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], IgrSessionManager::kPollStepMs) << i;
}

TEST_F(IgrSessionTest, ASessionThatDoesNotEndIsLeftAfterFiveSeconds)
{
    // The START now blocks inside sendPingMessage, so the session cannot reach its END.
    accounting.holdStart = true;
    manager.startSession(sessionSettings("hung", 60));
    ASSERT_TRUE(eventually([this] { return accounting.count("hung", kIgrStartCommand) == 1; }));
    const uint32_t before = clock.tickMs();
    manager.stopAllSessions();
    // The stop gave up only after kStopWaitMs had passed on the test clock.
    EXPECT_GE(clock.tickMs() - before, IgrSessionManager::kStopWaitMs);
    EXPECT_EQ(manager.sessionCount(), 1u) << "left running";
    // Once released, the left-over thread finishes by itself and reports its END.
    accounting.release();
    EXPECT_TRUE(eventually([this] { return manager.sessionCount() == 0; }));
    EXPECT_EQ(accounting.count("hung", kIgrEndCommand), 1);
}

// Each session start of the server is a thread: a server repeating the
// packet faster than the sessions before it can end is held to a few.
TEST_F(IgrSessionTest, AFloodOfSessionStartsThroughTheDispatcherMakesOnlyAFewThreads)
{
    test::ProtocolTestState protocol;
    auto* connection = new GameConnection;
    addShardSession("Shown", connection);
    setCurrentGameConnection(connection);
    // The dispatcher's session-start handler reaches the manager through this installed instance;
    // the previous one is put back at the end.
    IgrSessions* previous = installIgrSessions(&manager);
    auto startPacket = [](const std::string& name, int32_t room = 1) {
        // The room id is padded to 16 bytes and the context to 36; the name keeps its terminator.
        return fixture::ServerPacket(0xCE)
            .u32(1)
            .u32(600)
            .text("ROOM-000" + std::to_string(room), 16)
            .text("context", 36)
            .u32(7)
            .text(name, name.size() + 1)
            .text("", 1)
            .bytes();
    };
    // The service keeps every start waiting: no session can end meanwhile.
    // The room ids take turns, so that each start would store its own.
    accounting.holdStart = true;
    // Fills every allowed slot while each START is held, so none can end and free one.
    for (int32_t i = 0; i < int32_t(IgrSessionManager::kMaxSessions); ++i)
        dispatchGamePacket(*connection, startPacket("flood", 1 + i % 2).data());
    const std::string registry = temp.file("registry.ini");
    const std::string held = temp.file("registry.held");
    // A hard link to the registry file. equivalent() below holds only while registry.ini is still
    // that same file; a write that replaces the file breaks it.
    std::filesystem::create_hard_link(registry, held);
    // 64 more starts arrive while the slots are full.
    for (int32_t i = 0; i < 64; ++i)
        dispatchGamePacket(*connection, startPacket("flood", 1 + i % 2).data());
    EXPECT_LE(manager.sessionCount(), IgrSessionManager::kMaxSessions);
    EXPECT_TRUE(std::filesystem::equivalent(registry, held)) << "a start not made stored its room";
    accounting.release();
    EXPECT_TRUE(eventually([this] { return manager.sessionCount() == 0; }));
    // Each START that was made was matched by an END.
    EXPECT_EQ(accounting.count("flood", kIgrStartCommand), accounting.count("flood", kIgrEndCommand));
    // Once they have ended a new start runs again.
    dispatchGamePacket(*connection, startPacket("after").data());
    EXPECT_TRUE(eventually([this] { return accounting.count("after", kIgrStartCommand) == 1; }));
    installIgrSessions(previous);
}

// startSession sets the current id and stores "noid" before it returns; both are checked at once.
TEST_F(IgrSessionTest, ANewRoomIdIsKeptOnceTheRegistryHoldsIt)
{
    manager.startSession(sessionSettings("one", 600));
    EXPECT_EQ(manager.currentId(), "ROOM-0001");
    std::string stored;
    ASSERT_TRUE(store.readString(kProductKeyPath, "noid", stored));
    EXPECT_EQ(stored, "ROOM-0001");
    const std::vector<uint8_t> id = manager.igrId();
    // The id is a 16-byte field: the 9 characters of "ROOM-0001", then zero padding.
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(std::string(id.begin(), id.begin() + 9), "ROOM-0001");
    EXPECT_EQ(id[9], 0);
}

TEST_F(IgrSessionTest, TheRegistryGivesTheRoomAndItsPage)
{
    // The freshly created key holds neither value yet.
    EXPECT_FALSE(manager.loadRegistryValues());
    EXPECT_FALSE(manager.isIgrMode());
    store.writeString(kProductKeyPath, "noid", "ROOM-7");
    // "noid" alone turns IGR mode on, but loading still fails until "nourl" is there.
    EXPECT_FALSE(manager.loadRegistryValues()) << "the page is still missing";
    EXPECT_TRUE(manager.isIgrMode());
    store.writeString(kProductKeyPath, "nourl", "https://room.example/");
    EXPECT_TRUE(manager.loadRegistryValues());
    EXPECT_EQ(manager.webPage(), "https://room.example/");
    // A value too long for the buffer does not read at all.
    store.writeString(kProductKeyPath, "nourl", std::string(2000, 'x'));
    EXPECT_FALSE(manager.loadRegistryValues());
    EXPECT_EQ(manager.webPage(), "https://room.example/");
}

TEST(IgrQuery, NamesTheCommandTheUserAndTheRoom)
{
    IgrSessionSettings settings = sessionSettings("a", 1);
    settings.user = "default";
    EXPECT_EQ(igrQueryText(kIgrStartCommand, settings),
        "command=IGRSTARTGAME&username=default&igrID=ROOM-0001&contextID=context&serviceID=7");
    // A 3000-character user name pushes the query past its limit; the text comes back cut to
    // exactly kMaxQueryLength.
    settings.user = std::string(3000, 'u');
    EXPECT_EQ(igrQueryText(kIgrEndCommand, settings).size(), IgrSessionManager::kMaxQueryLength);
}

TEST(IgrPlatform, TheServiceIsNotAvailableHereAndRefusesEveryReport)
{
    // The process's own accounting service, not the fixture's, answers here.
    EXPECT_FALSE(platform::accountingService().isAvailable());
    EXPECT_FALSE(platform::accountingService().sendPingMessage("a", 1, "b", "command=IGRSTARTGAME"));
}

} // namespace
