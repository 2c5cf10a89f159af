#pragma once
// The flood phase of the hostile run (tools/hostile_server.cpp --flood): once
// the client is in the world, every id the dispatcher acts on (but those
// that end the session) comes as a burst of well-formed packets sent in a
// row, eight different ones each many times over, then every command of the
// messenger's line protocol as a burst of lines from the messenger peer,
// eight different lines each many times over, then each window family that
// opens one window per serial as a burst of its things and more openers
// than it may keep (support/hostile_openers.h), then the attacks of depth
// and density (support/hostile_depth.h), whose worlds are held to their
// bounds and drawn for kSettleMs before the count, then houses get whole
// designs many times over (support/hostile_designs.h). Each burst ends with a marker the client
// answers (the assist-version request 0xBE with the burst's number, or "/p",
// which the client answers with a list request), so that the windows it
// opened are counted once it has taken the whole burst; the next burst waits
// for the count. A family of the openers' table whose windows outnumber its
// cap, any other family that gains more windows in a burst than any cap
// allows, or a burst during which the client's main loop made no pass for
// more than kMaxLoopGapMs fails the phase.
//
// Threads: serve() and answer() run on the server's thread, inWorld() on the
// client's main thread; the results are read after the run.

#include "support/hostile_traffic.h"
#include "support/run_watch.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

class StageMessenger;
class TestShardServer;
class WorldPlayer;

struct FloodBurstReport {
    std::string name;
    // Top-level windows before and after the burst.
    int32_t windowsBefore { 0 };
    int32_t windowsAfter { 0 };
    // The family that gained the most windows, and how many it gained.
    std::string grownFamily;
    int32_t familyGrowth { 0 };
    uint64_t residentKb { 0 };
    // The peak resident size while the burst was taken.
    uint64_t peakKb { 0 };
    // From the count before the burst to the count after it.
    uint32_t takenMs { 0 };
    // The main loop's longest time between two passes over that span.
    uint32_t loopGapMs { 0 };
};

class HostileFlood {
public:
    // The different packets or lines of a burst: a family with a window for
    // each thing a packet names gains at most this many.
    static constexpr uint32_t kKinds = 8;
    // At most this many windows of a family the openers' table does not
    // name may be added by one burst.
    static constexpr int32_t kMaxFamilyGrowth = 16;
    // No pass of the main loop may wait longer than this for the last.
    static constexpr uint32_t kMaxLoopGapMs = 1000;
    // Nothing answered for this long fails the phase.
    static constexpr uint32_t kMarkerWaitMs = 60000;
    // How long the loop runs on after a depth or density family's burst was
    // taken, before the count.
    static constexpr uint32_t kSettleMs = 1000;
    // Each window family's name and how many of its windows the desktop holds.
    using WindowFamilies = std::vector<std::pair<std::string, int32_t>>;

    // Each of a burst's packets or lines is sent `copies` times in a row.
    // With `only` given, the bursts whose names start with it are sent and
    // no others (to measure one family alone).
    HostileFlood(uint64_t seed, uint32_t copies, StageMessenger& messenger, const std::string& only = {});

    // Server thread: sends the next burst when the last one was counted.
    void serve(TestShardServer& server);
    // Server thread: the client's packets the server does not answer itself.
    std::vector<WirePacket> answer(const WirePacket& packet);
    // Main thread, on each update in the world: counts the windows after a
    // burst, and ends the run after the last one.
    void inWorld(WorldPlayer& player);

    bool hasBursts() const { return !m_bursts.empty(); }
    const std::vector<FloodBurstReport>& reports() const { return m_reports; }
    // Empty when every burst was taken and counted.
    const std::string& failure() const { return m_failure; }
    const HostileCounts& counts() const { return m_traffic.counts(); }
    uint64_t messengerLines() const { return m_messengerLines; }
    // The resident size when the first burst was sent, and the peak over
    // the phase (the kernel's peak is reset when the phase starts and after
    // each burst, so that each burst's own peak is read; the phase's is the
    // highest of them).
    const MemoryFigures& start() const { return m_start; }
    const MemoryFigures& end() const { return m_end; }

private:
    struct Burst {
        std::string name;
        uint8_t id { 0 }; // 0: a messenger burst or an opener family's
        std::u16string command;
        int32_t openers { -1 }; // the opener family, or -1
        int32_t designs { -1 }; // the house design family, or -1
        int32_t depth { -1 }; // the depth or density family, or -1
    };

    void sendBurst(TestShardServer& server, const Burst& burst, int32_t index);
    std::vector<std::u16string> messengerLines(const std::u16string& command);
    void fail(const std::string& reason);
    // Main thread: the world's figures after a depth or density family's
    // burst, held to the bounds, and what the report shows of them.
    void checkDepth(FloodBurstReport& report);

    HostileTraffic m_traffic;
    TrafficRandom m_random;
    uint32_t m_copies;
    StageMessenger& m_messenger;
    std::vector<Burst> m_bursts;
    // -2 until the main thread counted the windows before the first burst.
    std::atomic<int32_t> m_checked { -2 };
    std::atomic<int32_t> m_sent { -1 };
    std::atomic<int32_t> m_answered { -1 };
    std::atomic<bool> m_done { false };
    uint32_t m_sentAtMs { 0 };
    size_t m_listRequestsExpected { 0 };
    uint64_t m_messengerLines { 0 };
    // Main thread.
    WindowFamilies m_families;
    std::vector<FloodBurstReport> m_reports;
    uint32_t m_messagesAnswered { 0 };
    // The world's items after the last count.
    int32_t m_items { 0 };
    bool m_settling { false };
    uint32_t m_takenAtMs { 0 };
    MemoryFigures m_start;
    MemoryFigures m_end;
    // The highest peak of the bursts counted so far.
    uint64_t m_peakKb { 0 };
    std::string m_failure;
};

} // namespace test
