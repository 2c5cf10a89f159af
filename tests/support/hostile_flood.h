#pragma once
// The flood phase of the hostile run (tools/hostile_server.cpp --flood): once
// the client is in the world, every id the dispatcher acts on (but those
// that end the session) comes as a burst of well-formed packets sent in a
// row, eight different ones each many times over, then every command of the
// messenger's line protocol as a burst of lines from the messenger peer,
// eight different lines each many times over, then each window family that
// opens one window per serial as a burst of its things and more openers
// than it may keep (support/hostile_openers.h), then mobiles say more lines
// than the desktop shows (support/hostile_texts.h), then the attacks of
// depth and density (support/hostile_depth.h), whose worlds (and the
// speakers') are held to their bounds and drawn for kSettleMs before the
// count, then houses get whole designs many times over
// (support/hostile_designs.h); last come the
// bursts that end the session, after which the client logs in again (the
// design cache written at the logout and read at the entry). Each burst
// ends with a marker the client answers (the assist-version request 0xBE
// with the burst's number, or "/p", which the client answers with a list
// request, or the next entry into the world), so that the windows it opened
// are counted once it has taken the whole burst; the next burst waits for
// the count. A family of the openers' table whose windows outnumber its
// cap, any other family that gains more windows in a burst than any cap
// allows, a world past its totals, more digital music streams live at once
// than the music keeps (piece 0 is a digital file in this run, and the
// server's one-shot words restart it), or a burst during which the client's
// main loop made no pass for longer than its bound fails the phase.
//
// The loop's bound is measured against a reference taken in the same run:
// before the first burst, right after the count of each burst whose gap
// passed the floor, and every two seconds between, the main thread times a
// fixed piece of work of the kinds the loop does (blocks linked in a
// scattered order and walked; rows of pixels blended). It takes what the
// loop's own work takes on this machine, under this build and whatever else
// the cores run, so a loaded machine raises the bound with it, while a path
// whose cost grows with the square of what the server sent outgrows it. The
// reference is the slowest of the run's samples so far: on a loaded machine
// one sample can come in a quiet moment at a third of its neighbours' time,
// and the burst before it ran under the load, not in that moment. A burst's
// longest gap may reach kGapRatio times the reference (and kMaxLoopGapMs in
// any case), never kGapCeilingMs, a hang whatever the load.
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
    // The reference sampled after the burst (0 when none was: the gap was
    // within the floor and the last sample recent), the run's slowest
    // sample so far (the reference), and the gap's bound it gave.
    uint32_t sampleMs { 0 };
    uint32_t referenceMs { 0 };
    uint32_t boundMs { 0 };
    // The most digital music streams live at once while it was taken.
    size_t mostStreams { 0 };
};

class HostileFlood {
public:
    // The different packets or lines of a burst: a family with a window for
    // each thing a packet names gains at most this many.
    static constexpr uint32_t kKinds = 8;
    // At most this many windows of a family the openers' table does not
    // name may be added by one burst.
    static constexpr int32_t kMaxFamilyGrowth = 16;
    // A pass of the main loop may always wait this long for the last; the
    // bound rises with the reference (kGapRatio times it), up to the
    // ceiling. The reference takes 10-30 ms in the normal build and 35-50 ms
    // under the sanitizers; the heaviest bursts that are not quadratic (the
    // server-described windows of the largest layouts, the design cache
    // read at an entry) hold the loop up to twenty times as long on a loaded
    // machine, a path quadratic in what was sent a hundred times and more.
    static constexpr uint32_t kMaxLoopGapMs = 1000;
    static constexpr uint32_t kGapRatio = 40;
    static constexpr uint32_t kGapCeilingMs = 8000;
    // A burst whose gap stays within kMaxLoopGapMs samples the reference
    // only when this long has passed since the last sample.
    static constexpr uint32_t kSampleEveryMs = 2000;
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
    // `scale` multiplies the totals' families (houses, lines said, the
    // planted file).
    HostileFlood(uint64_t seed, uint32_t copies, StageMessenger& messenger, const std::string& only = {},
        uint32_t scale = 1);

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
        int32_t texts { -1 }; // the overhead text family, or -1
        // Drawn for kSettleMs after it was taken, before the count.
        bool settles { false };
        // The server ends the session; the next entry answers it.
        bool endsSession { false };
        // The design cache's file is planted while the client is out.
        bool plants { false };
    };

    void sendBurst(TestShardServer& server, const Burst& burst, int32_t index);
    std::vector<std::u16string> messengerLines(const std::u16string& command);
    void fail(const std::string& reason);
    // Main thread: the world's figures after a depth or density family's
    // burst, held to the bounds, and what the report shows of them.
    void checkDepth(FloodBurstReport& report);
    // Main thread: the totals (house pieces, cached records, overhead
    // texts) after a burst of the designs or the texts, held to their
    // bounds and printed.
    void checkTotals(const FloodBurstReport& report);
    // Main thread: the reference's time now, and the burst's gap held to
    // the bound it gives.
    void checkLoopGap(FloodBurstReport& report);

    HostileTraffic m_traffic;
    TrafficRandom m_random;
    uint32_t m_copies;
    uint32_t m_scale;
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
    // The burst counted, waiting for the update after the reference (whose
    // time is no gap of the next burst's), or -1.
    int32_t m_countedAwaitingNext { -1 };
    // The world entries and exits when the last count was done.
    uint32_t m_entriesAtCount { 0 };
    uint32_t m_exitsAtCount { 0 };
    // The design cache's file of the character; read by the server thread
    // once the main thread set it.
    std::string m_cachePath;
    std::atomic<bool> m_planted { false };
    MemoryFigures m_start;
    MemoryFigures m_end;
    // The highest peak of the bursts counted so far.
    uint64_t m_peakKb { 0 };
    // The slowest sample of the loop's reference so far.
    uint32_t m_referenceMs { 0 };
    // When the last sample was taken (steadyMs).
    uint32_t m_sampledAtMs { 0 };
    size_t m_mostStreams { 0 };
    std::string m_failure;
};

} // namespace test
