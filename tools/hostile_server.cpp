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
// The run fails (non-zero exit, with the reason) when the client crashes
// (under AddressSanitizer any fault aborts it), when its main loop makes no
// pass for 10 s, when it cannot get back into the world, or when its peak
// resident memory at the end is more than a quarter (plus 64 MiB) above the
// peak after the first tenth of the run, or above 3 GiB. It prints what it
// sent, by kind and by id, the reconnections and the memory figures.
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
#include "support/hostile_flood.h"
#include "support/hostile_traffic.h"
#include "support/long_run.h"
#include "support/stage_messenger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

    test::TestShardServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "FAIL: the test server cannot listen on loopback\n");
        return 1;
    }
    const test::TestShardConfig& config = server.config();
    test::HostileTraffic traffic(seed);
    using Clock = std::chrono::steady_clock;
    bool flooding = false;
    Clock::time_point floodStart;
    uint64_t floodSent = 0;
    uint64_t floodBatches = 0;
    size_t worldConnections = 0;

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
            ++worldConnections;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - floodStart).count();
        while (floodSent < uint64_t(elapsed * rate)) {
            shard.sendToWorld(traffic.nextBatch(kBatch, config.playerSerial, config.playerX, config.playerY));
            floodSent += kBatch;
            ++floodBatches;
        }
    };

    test::LongRunOptions options;
    options.worldSeconds = seconds;
    options.referenceMs = seconds * 100;
    std::printf("hostile_server: %u s in the world, seed %llu, %u packets a second\n", seconds,
        static_cast<unsigned long long>(seed), rate);
    std::fflush(stdout);
    test::LongRunResult result = test::runClientLong(options, server, serve, nullptr);

    const test::HostileCounts& counts = traffic.counts();
    std::printf("packets sent: %llu (%llu bytes) in %llu batches over %zu connections in the world\n",
        static_cast<unsigned long long>(counts.packets), static_cast<unsigned long long>(counts.bytes),
        static_cast<unsigned long long>(floodBatches), worldConnections);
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
    std::printf("world entries %u, exits %u, logins %u, messages answered %u, server refusals %u, "
                "longest loop gap %u ms\n",
        result.worldEntries, result.worldExits, result.logins, result.messagesAnswered, server.events().refusals,
        result.longestGapMs);
    test::printMemory("after the first tenth", result.reference);
    test::printMemory("at the end", result.end);

    std::string failure = result.failure;
    if (failure.empty()) {
        const uint64_t bound = result.reference.peakKb * (100 + kGrowthPercent) / 100 + kGrowthSlackKb;
        std::printf("memory bound: peak at the end within %llu KiB (%llu%% + %llu KiB over the tenth), cap %llu KiB\n",
            static_cast<unsigned long long>(bound), static_cast<unsigned long long>(kGrowthPercent),
            static_cast<unsigned long long>(kGrowthSlackKb), static_cast<unsigned long long>(kPeakCapKb));
        if (result.end.peakKb > bound)
            failure = "memory grew: peak " + std::to_string(result.end.peakKb) + " KiB at the end, bound "
                + std::to_string(bound) + " KiB";
        else if (result.end.peakKb > kPeakCapKb)
            failure = "memory above the cap: peak " + std::to_string(result.end.peakKb) + " KiB";
        else if (counts.packets == 0)
            failure = "nothing was sent";
    }
    if (!failure.empty()) {
        std::printf("FAIL: %s (replay: hostile_server --seconds %u --seed %llu --rate %u)\n", failure.c_str(), seconds,
            static_cast<unsigned long long>(seed), rate);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
