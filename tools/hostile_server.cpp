// The client against a hostile game server: the whole client runs headless
// in this process on the sample data set and logs in to the test login and
// game server on loopback, which then, for the given time, floods it with
// framed packets of every id of the client's packet table: random lengths
// and contents, and valid packets whole, cut short or with flipped bits,
// all from the seed so that a failure replays. When the client refuses a
// packet and drops the connection, it logs in again and the flood goes on.
//
//   hostile_server --seconds N --seed S [--rate PACKETS_PER_SECOND]
//   hostile_server --flood --seed S [--copies N] [--only NAME] [--scale N]
//
// The client runs in a process of its own, a life. The client may end the
// process itself by its own rule (a login refusal with no character list
// to go back to shows its box and exits with code 0): the run then says so,
// checks that life's memory by the peak the kernel kept for it, and starts
// the client again for the time left in the world.
//
// The run fails (non-zero exit, with the reason) when the client crashes
// (under AddressSanitizer any fault aborts it), when its main loop makes no
// pass for 10 s, when it cannot get back into the world, when it ends
// before its time but by its own rule, or when a life's peak resident
// memory at its end is more than a quarter (plus 64 MiB) above the peak
// after the first tenth of the life, or above 3 GiB; it passes only when the
// memory growth of at least one life was checked. It prints what it sent, by
// kind and by id, the reconnections, each life and the memory figures.
//
// With --flood the run is the flood phase instead (support/hostile_flood.h):
// every id the dispatcher acts on, but those that end the session, comes as
// eight well-formed packets each sent N times in a row (25 by default), then
// each window family that opens one window per serial gets its things made
// and more openers than it may keep, the server-described windows with the
// largest layouts a packet carries (support/hostile_openers.h), then the
// attacks of depth and density: chains of containers, their deletion, heaps
// of items and mobiles (support/hostile_depth.h), then houses close together
// get whole designs of as many pieces as a packet carries, many times over
// (support/hostile_designs.h), then every mobile the world holds says lines
// of 210 characters (support/hostile_texts.h), then every messenger command
// comes as eight lines from the messenger peer the client is given, each N
// times, and last the server ends the session twice, the client's design
// cache full and then planted, and the client logs in again each time. It
// fails when a burst leaves more windows of a family than its cap (or, for a
// family without one, adds more than any cap allows), or the world past a
// bound of depth or density or past a total, when the main loop makes no
// pass for longer than its bound while a burst is taken (the bound rises
// with a reference timed after each burst, support/hostile_flood.h), when a
// burst is not taken, or when the peak resident memory over the phase rises
// more than kFloodGrowthKb above the resident size when it began. It prints,
// per burst, the windows, the memory after it and its peak while it was
// taken, the time it took, the main loop's longest gap, the reference's time
// and the bound. With --only, only the bursts whose names start with NAME
// are sent ("0xD8 " for the house designs); --scale multiplies the totals'
// families (the houses, the lines said, the planted file).

#include "fixtures/mpeg_frame_writer.h"
#include "net/packet_table.h"
#include "platform/message_box.h"
#include "support/hostile_flood.h"
#include "support/hostile_traffic.h"
#include "support/long_run.h"
#include "support/stage_messenger.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/small_quarantine.h"

namespace {

constexpr uint64_t kGrowthPercent = 25;
constexpr uint64_t kGrowthSlackKb = 64 * 1024;
constexpr uint64_t kPeakCapKb = 3ull * 1024 * 1024;
constexpr uint32_t kBatch = 16;
// The flood phase's bound: the windows a family may keep (each capped) and
// the client's own tables filled by the bursts stay within this much above
// the resident size when the phase began. One family that opens a window
// for each packet of a burst passes it (200 tip windows alone took 32 MiB);
// so does each family of the openers filled to its cap in turn (the
// server-described windows at theirs, with the largest layouts, peaked
// 137 MiB over the start under the sanitizer). The attacks of depth and
// density then fill the world to its own bounds (65,536 items, 4,096 dressed
// mobiles, twelve houses of 13,000 pieces), which the client holds on purpose
// and whose pools keep their blocks: the whole phase peaked 156 MiB over the
// start under the sanitizer, whose quarantine holds freed memory a while.
constexpr uint64_t kFloodGrowthKb = 224 * 1024;
constexpr uint32_t kFloodCopies = 25;
// Long enough for every burst; the phase ends the run when it is done.
constexpr uint32_t kFloodWorldSeconds = 1200;
// The most lives a run gives the client: one the client ends itself by its
// own rule is followed by another for the time left, a few times at most.
constexpr uint32_t kMostLives = 12;
// Less time than this left is no life: logging in alone takes a few seconds.
constexpr uint32_t kShortestLifeSeconds = 5;
// Beyond its time in the world, a life gets this long (real seconds) to
// start and to end before it is taken for stuck.
constexpr uint32_t kLifeSlackSeconds = 240;

int usage()
{
    std::fprintf(stderr, "usage: hostile_server --seconds N --seed S [--rate PACKETS_PER_SECOND]\n"
                         "       hostile_server --flood --seed S [--copies N] [--only NAME] [--scale N]\n");
    return 2;
}

int runFlood(uint64_t seed, uint32_t copies, const std::string& only, uint32_t scale)
{
    test::TestShardServer server;
    test::StageMessenger messenger(false);
    if (!server.isListening() || !messenger.isListening()) {
        std::fprintf(stderr, "FAIL: the test server or the messenger peer cannot listen on loopback\n");
        return 1;
    }
    test::HostileFlood flood(seed, copies, messenger, only, scale);
    if (!flood.hasBursts()) {
        std::fprintf(stderr, "FAIL: no burst's name starts with \"%s\"\n", only.c_str());
        return 2;
    }
    server.setGamePacketHook([&flood](const std::vector<uint8_t>& packet) { return flood.answer(packet); });
    test::LongRunOptions options;
    options.worldSeconds = kFloodWorldSeconds;
    options.referenceMs = 0;
    // The phase itself fails a departure from the world but for the bursts
    // that end the session.
    options.comebackMs = 60000;
    options.loginSettings = "UserCentral=127.0.0.1," + std::to_string(messenger.port()) + "\n";
    // Piece 0 as a digital file, which a server's music words restart.
    options.clientFiles = { { "MUSIC/DIGITAL/CONFIG.TXT", "0 quiet,loop\n" },
        { "MUSIC/DIGITAL/quiet.mp3", test::writeSilentLayer3File(40) } };
    std::printf("hostile_server: the flood phase, seed %llu, %u copies of each of %u packets of each opener, "
                "the totals' families at %u times their size\n",
        static_cast<unsigned long long>(seed), copies, test::HostileFlood::kKinds, scale);
    std::fflush(stdout);
    test::LongRunResult result = test::runClientLong(
        options, server, [&flood](test::TestShardServer& shard) { flood.serve(shard); },
        [&flood](test::WorldPlayer& player, uint32_t) { flood.inWorld(player); });

    std::printf("%-20s %8s %8s %-28s %12s %12s %8s %10s %10s %10s %10s\n", "burst", "windows", "after",
        "most grown family", "resident", "peak", "taken", "loop gap", "sample", "reference", "bound");
    uint32_t longestGapMs = 0;
    uint32_t mostOfBound = 0;
    for (const test::FloodBurstReport& report : flood.reports()) {
        // No sample after a burst well within its bound: "-".
        const std::string sample = report.sampleMs > 0 ? std::to_string(report.sampleMs) + " ms" : "-";
        std::printf("%-20s %8d %8d %-22s %+5d %8llu KiB %8llu KiB %5u ms %7u ms %10s %7u ms %7u ms\n",
            report.name.c_str(), report.windowsBefore, report.windowsAfter, report.grownFamily.c_str(),
            report.familyGrowth, static_cast<unsigned long long>(report.residentKb),
            static_cast<unsigned long long>(report.peakKb), report.takenMs, report.loopGapMs, sample.c_str(),
            report.referenceMs, report.boundMs);
        longestGapMs = std::max(longestGapMs, report.loopGapMs);
        if (report.boundMs > 0)
            mostOfBound = std::max(mostOfBound, report.loopGapMs * 100 / report.boundMs);
    }
    std::printf("longest loop gap over the bursts: %u ms, at most %u%% of its bound (%u ms, or %u times the "
                "slowest reference, ceiling %u ms)\n",
        longestGapMs, mostOfBound, test::HostileFlood::kMaxLoopGapMs, test::HostileFlood::kGapRatio,
        test::HostileFlood::kGapCeilingMs);
    const test::HostileCounts& counts = flood.counts();
    std::printf("packets sent: %llu (%llu bytes), messenger lines %llu, bursts %zu\n",
        static_cast<unsigned long long>(counts.packets), static_cast<unsigned long long>(counts.bytes),
        static_cast<unsigned long long>(flood.messengerLines()), flood.reports().size());
    test::printMemory("when the phase began", flood.start());
    test::printMemory("at its end", flood.end());
    const uint64_t bound = flood.start().residentKb + kFloodGrowthKb;
    std::printf("memory bound: peak over the phase within %llu KiB (%llu KiB over the resident size when it began)\n",
        static_cast<unsigned long long>(bound), static_cast<unsigned long long>(kFloodGrowthKb));

    std::string failure = result.failure;
    if (failure.empty())
        failure = flood.failure();
    if (failure.empty() && flood.end().peakKb > bound)
        failure = "memory grew: peak " + std::to_string(flood.end().peakKb) + " KiB over the phase, bound "
            + std::to_string(bound) + " KiB";
    if (!failure.empty()) {
        std::printf("FAIL: %s (replay: hostile_server --flood --seed %llu --copies %u --scale %u)\n",
            failure.c_str(), static_cast<unsigned long long>(seed), copies, scale);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}

// A life of the client: the process the run starts it in, told to the
// supervising process in memory both share, so that what it saw survives a
// client that ends the process itself (as it does, by its own rule, after a
// login refusal with no character list to go back to).
struct LifeReport {
    std::atomic<uint32_t> worldMs;
    std::atomic<bool> referenceTaken;
    test::MemoryFigures reference;
    // The life went to its end and wrote what follows.
    std::atomic<bool> finished;
    bool endTaken;
    test::MemoryFigures end;
    uint32_t worldEntries;
    uint32_t worldExits;
    uint32_t logins;
    uint32_t messagesAnswered;
    uint32_t refusals;
    uint32_t longestGapMs;
    uint64_t batches;
    uint64_t connections;
    test::HostileCounts counts;
    char failure[512];
    // The last message box the client showed (caption: text).
    char lastBox[512];
};

// Every message box the client shows, noted for the supervisor and printed
// as the headless client prints it.
class NotedBoxes final : public platform::MessageBoxSink {
public:
    explicit NotedBoxes(LifeReport& report)
        : m_report(report)
    {
    }
    void show(const std::string& caption, const std::string& text, platform::MessageBoxIcon) override
    {
        std::snprintf(m_report.lastBox, sizeof m_report.lastBox, "%s: %s", caption.c_str(), text.c_str());
        platform::printMessageBox(caption, text);
    }

private:
    LifeReport& m_report;
};

// The traffic of a life after the first: a seed of its own, made from the
// run's, so that the run replays and no life repeats another.
uint64_t lifeSeed(uint64_t seed, uint32_t life)
{
    return life == 0 ? seed : seed ^ (uint64_t(life) << 40) ^ 0x9E3779B97F4A7C15ull;
}

// The child: one life of `seconds` in the world. Returns its exit code.
int runLife(uint32_t seconds, uint64_t trafficSeed, uint32_t rate, LifeReport& report)
{
    NotedBoxes boxes(report);
    platform::ScopedMessageBoxSink noted(boxes);
    test::TestShardServer server;
    if (!server.isListening()) {
        std::snprintf(report.failure, sizeof report.failure, "the test server cannot listen on loopback");
        report.finished = true;
        return 1;
    }
    const test::TestShardConfig& config = server.config();
    test::HostileTraffic traffic(trafficSeed);
    using Clock = std::chrono::steady_clock;
    bool flooding = false;
    Clock::time_point floodStart;
    uint64_t floodSent = 0;

    // The flood follows the rate while a client is in the world; a client
    // that comes back starts a fresh count.
    auto serve = [&](test::TestShardServer& shard) {
        size_t inWorld = shard.worldClientCount();
        if (inWorld == 0) {
            flooding = false;
            return;
        }
        if (!flooding) {
            flooding = true;
            floodStart = Clock::now();
            floodSent = 0;
            ++report.connections;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - floodStart).count();
        while (floodSent < uint64_t(elapsed * rate)) {
            shard.sendToWorld(traffic.nextBatch(kBatch, config.playerSerial, config.playerX, config.playerY));
            floodSent += kBatch;
            ++report.batches;
            report.counts = traffic.counts();
        }
    };

    test::LongRunOptions options;
    options.worldSeconds = seconds;
    options.referenceMs = seconds * 100;
    options.referenceTaken = [&report](const test::MemoryFigures& figures) {
        report.reference = figures;
        report.referenceTaken = true;
    };
    test::LongRunResult result = test::runClientLong(
        options, server, serve, [&report](test::WorldPlayer& player, uint32_t) { report.worldMs = player.worldMs(); });

    report.counts = traffic.counts();
    report.endTaken = result.endTaken;
    report.end = result.end;
    report.worldEntries = result.worldEntries;
    report.worldExits = result.worldExits;
    report.logins = result.logins;
    report.messagesAnswered = result.messagesAnswered;
    report.refusals = server.events().refusals;
    report.longestGapMs = result.longestGapMs;
    std::snprintf(report.failure, sizeof report.failure, "%s", result.failure.c_str());
    report.finished = true;
    std::fflush(nullptr);
    return result.failure.empty() ? 0 : 1;
}

// The memory check of a life: its peak against the peak taken at a tenth
// of its time, and the cap. Empty when it holds.
std::string memoryFault(const test::MemoryFigures& reference, uint64_t peakKb)
{
    const uint64_t bound = reference.peakKb * (100 + kGrowthPercent) / 100 + kGrowthSlackKb;
    std::printf("    memory bound: peak at the end %llu KiB, within %llu KiB (%llu%% + %llu KiB over the tenth), cap "
                "%llu KiB\n",
        static_cast<unsigned long long>(peakKb), static_cast<unsigned long long>(bound),
        static_cast<unsigned long long>(kGrowthPercent), static_cast<unsigned long long>(kGrowthSlackKb),
        static_cast<unsigned long long>(kPeakCapKb));
    if (peakKb > bound)
        return "memory grew: peak " + std::to_string(peakKb) + " KiB at the end, bound " + std::to_string(bound)
            + " KiB";
    if (peakKb > kPeakCapKb)
        return "memory above the cap: peak " + std::to_string(peakKb) + " KiB";
    return {};
}

void addCounts(test::HostileCounts& total, const test::HostileCounts& more)
{
    for (size_t id = 0; id < 256; ++id) {
        total.byId[id] += more.byId[id];
        total.wellFormedById[id] += more.wellFormedById[id];
    }
    for (size_t kind = 0; kind < test::kHostileKindCount; ++kind)
        total.byKind[kind] += more.byKind[kind];
    total.packets += more.packets;
    total.bytes += more.bytes;
}

// The run: the client's lives one after another until they have spent
// `seconds` in the world. A life the client ends itself by its own rule
// (with a message box saying why, exit code 0) is said, its memory checked
// by the peak the kernel kept for it, and the client started again for the
// time left; any other early end fails the run.
int runLives(uint32_t seconds, uint64_t seed, uint32_t rate)
{
    std::printf("hostile_server: %u s in the world, seed %llu, %u packets a second\n", seconds,
        static_cast<unsigned long long>(seed), rate);
    std::fflush(stdout);
    void* memory
        = mmap(nullptr, sizeof(LifeReport) * kMostLives, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::printf("FAIL: no shared memory for the lives' reports\n");
        return 1;
    }
    auto* reports = static_cast<LifeReport*>(memory);
    for (uint32_t life = 0; life < kMostLives; ++life)
        new (&reports[life]) LifeReport {};

    const uint64_t wantedMs = uint64_t(seconds) * 1000;
    uint64_t playedMs = 0;
    uint32_t lives = 0;
    uint32_t growthChecks = 0;
    std::string failure;
    std::vector<std::string> lifeLines;
    while (failure.empty() && playedMs + kShortestLifeSeconds * 1000ull <= wantedMs) {
        if (lives == kMostLives) {
            failure = "the client ended itself " + std::to_string(kMostLives) + " times";
            break;
        }
        const uint32_t life = lives++;
        LifeReport& report = reports[life];
        const uint32_t lifeSeconds = uint32_t((wantedMs - playedMs + 999) / 1000);
        std::printf("life %u: %u s in the world, traffic seed %llu\n", life + 1, lifeSeconds,
            static_cast<unsigned long long>(lifeSeed(seed, life)));
        std::fflush(nullptr);
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child < 0) {
            failure = "cannot start the client's life";
            break;
        }
        if (child == 0)
            std::_Exit(runLife(lifeSeconds, lifeSeed(seed, life), rate, report));

        // The client's own watchdog ends a stalled loop; this ends a life
        // that hangs where no loop runs (start-up, shutdown).
        int status = 0;
        rusage usage {};
        bool killed = false;
        while (wait4(child, &status, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(lifeSeconds + kLifeSlackSeconds)) {
                kill(child, SIGKILL);
                wait4(child, &status, 0, &usage);
                killed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        const double worldSeconds = double(report.worldMs.load()) / 1000.0;
        const std::string box = report.lastBox[0] ? std::string(" after the box \"") + report.lastBox + "\"" : "";
        if (killed) {
            failure = "life " + std::to_string(life + 1) + " did not end within "
                + std::to_string(lifeSeconds + kLifeSlackSeconds) + " s";
        } else if (WIFSIGNALED(status)) {
            failure = "the client crashed or a sanitizer reported (signal " + std::to_string(WTERMSIG(status))
                + "; the report is above)";
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == test::kHangExitCode) {
            failure = "the client's main loop stalled";
        } else if (report.finished) {
            std::printf("  life %u went to its end: %.1f s in the world\n", life + 1, worldSeconds);
            playedMs += uint64_t(lifeSeconds) * 1000;
            if (report.failure[0]) {
                failure = report.failure;
            } else if (!report.referenceTaken || !report.endTaken) {
                failure = "the memory figures could not be read from /proc/self/status";
            } else {
                test::printMemory("after the first tenth", report.reference);
                test::printMemory("at the end", report.end);
                failure = memoryFault(report.reference, report.end.peakKb);
                ++growthChecks;
            }
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && report.lastBox[0] && report.worldMs > 0) {
            // The client's own rule: a message box, then its orderly exit.
            // The kernel kept the peak of the life's resident size.
            const uint64_t peakKb = uint64_t(usage.ru_maxrss);
            std::printf("  life %u ENDED EARLY by the client's own exit (code 0)%s, after %.1f s in the world\n",
                life + 1, box.c_str(), worldSeconds);
            lifeLines.push_back("life " + std::to_string(life + 1) + " ended early after "
                + std::to_string(int(worldSeconds)) + " s" + box);
            playedMs += report.worldMs;
            if (report.referenceTaken) {
                test::printMemory("after the first tenth", report.reference);
                failure = memoryFault(report.reference, peakKb);
                ++growthChecks;
            } else {
                std::printf("    no reference yet (it ended before a tenth of its time): its peak %llu KiB "
                            "checked against the cap %llu KiB only\n",
                    static_cast<unsigned long long>(peakKb), static_cast<unsigned long long>(kPeakCapKb));
                if (peakKb > kPeakCapKb)
                    failure = "memory above the cap: peak " + std::to_string(peakKb) + " KiB";
            }
        } else {
            failure = "life " + std::to_string(life + 1) + " ended before its time (exit code "
                + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ", "
                + std::to_string(int(worldSeconds)) + " s in the world)"
                + (box.empty() ? " with nothing said why" : box);
        }
        std::fflush(nullptr);
    }

    test::HostileCounts counts;
    uint64_t batches = 0;
    uint64_t connections = 0;
    uint32_t worldEntries = 0, worldExits = 0, logins = 0, messagesAnswered = 0, refusals = 0, longestGapMs = 0;
    for (uint32_t life = 0; life < lives; ++life) {
        const LifeReport& report = reports[life];
        addCounts(counts, report.counts);
        batches += report.batches;
        connections += report.connections;
        worldEntries += report.worldEntries;
        worldExits += report.worldExits;
        logins += report.logins;
        messagesAnswered += report.messagesAnswered;
        refusals += report.refusals;
        longestGapMs = std::max(longestGapMs, report.longestGapMs);
    }
    std::printf("packets sent: %llu (%llu bytes) in %llu batches over %llu connections in the world, %u lives\n",
        static_cast<unsigned long long>(counts.packets), static_cast<unsigned long long>(counts.bytes),
        static_cast<unsigned long long>(batches), static_cast<unsigned long long>(connections), lives);
    for (size_t kind = 0; kind < test::kHostileKindCount; ++kind) {
        std::printf("  %-8s %llu\n", test::hostileKindName(test::HostileKind(kind)),
            static_cast<unsigned long long>(counts.byKind[kind]));
    }
    std::printf("by id (first byte sent):\n");
    int column = 0;
    size_t idsSent = 0;
    for (size_t id = 0; id < 256; ++id) {
        if (!counts.byId[id])
            continue;
        ++idsSent;
        std::printf("  %02zX:%-6llu", id, static_cast<unsigned long long>(counts.byId[id]));
        if (++column == 8) {
            column = 0;
            std::printf("\n");
        }
    }
    if (column)
        std::printf("\n");
    std::printf("ids sent: %zu of the table's %d\n", idsSent, kPacketTableSize);
    std::printf("world entries %u, exits %u, logins %u, messages answered %u, server refusals %u (the finished "
                "lives'), longest loop gap %u ms\n",
        worldEntries, worldExits, logins, messagesAnswered, refusals, longestGapMs);
    std::printf("in the world %.1f s of %u s over %u lives; the memory growth checked on %u of them\n",
        double(playedMs) / 1000.0, seconds, lives, growthChecks);
    for (const std::string& line : lifeLines)
        std::printf("  %s\n", line.c_str());
    if (failure.empty() && counts.packets == 0)
        failure = "nothing was sent";
    if (failure.empty() && growthChecks == 0)
        failure = "no life lived long enough for its memory growth to be checked";
    if (!failure.empty()) {
        std::printf("FAIL: %s (replay: hostile_server --seconds %u --seed %llu --rate %u)\n", failure.c_str(), seconds,
            static_cast<unsigned long long>(seed), rate);
        return 1;
    }
    std::printf(
        "PASS%s\n", lives > 1 ? " (the client ended itself early and was started again: see the lives above)" : "");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t seconds = 60;
    uint64_t seed = 1;
    uint32_t rate = 400;
    bool flood = false;
    uint32_t copies = kFloodCopies;
    uint32_t scale = 1;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--flood") {
            flood = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        if (argument == "--seconds")
            seconds = uint32_t(std::strtoul(value, nullptr, 10));
        else if (argument == "--seed")
            seed = std::strtoull(value, nullptr, 10);
        else if (argument == "--rate")
            rate = uint32_t(std::strtoul(value, nullptr, 10));
        else if (argument == "--copies")
            copies = uint32_t(std::strtoul(value, nullptr, 10));
        else if (argument == "--only")
            only = value;
        else if (argument == "--scale")
            scale = uint32_t(std::strtoul(value, nullptr, 10));
        else
            return usage();
    }
    if (seconds == 0 || rate == 0 || copies == 0 || scale == 0 || scale > 20)
        return usage();
    if (flood)
        return runFlood(seed, copies, only, scale);

    return runLives(seconds, seed, rate);
}
