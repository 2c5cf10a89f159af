// The whole client over files a damaged install may hold: each file the
// client reads, in turn, with millions of empty lines after its own
// contents, or with one line of hundreds of megabytes. The client runs
// headless in this process on the sample data set against the test login
// and game server on loopback, as the hostile run does: it starts, logs in,
// enters the world, reads the file where the program reads it (at start-up,
// at the world entry, or when the window or packet that reads it comes, here
// called in the world), walks, saves its settings and layout, and closes.
//
//   damaged_files --file NAME --form lines|line [--megabytes N]
//       One run with that file damaged (N MB of line feeds, or one line of
//       N MB; 100 and 300 by default). Printed: the longest gap of the main
//       loop (start-up counted), the longest gap in the world, and the
//       peak resident memory; what the client said of the file.
//   damaged_files --baseline
//       One run with no file damaged.
//   damaged_files --all [--megabytes N]
//       The baseline and every file in both forms, each run in a process
//       of its own (this program again), then a table of every file's
//       figures against the baseline's: gap, and growth of the peak.
//
// A run fails (non-zero exit) when the client does not complete it; --all
// fails when a run's longest gap passes 1,500 ms or its peak grows by more
// than 100 MiB over the baseline's.

#include "fixtures/server_packet.h"
#include "frontend/credits_screen.h"
#include "frontend/profession_list.h"
#include "gump/desktop_file.h"
#include "gump/gump_factory.h"
#include "housing/component_table.h"
#include "housing/support_info_table.h"
#include "messenger/help_index.h"
#include "platform/virtual_keys.h"
#include "support/long_run.h"
#include "support/world_packets.h"

#include "data/settings_registry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kGapBoundMs = 1500;
constexpr uint64_t kGrowthBoundKb = 100 * 1024;
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kWalkMs = 3000;
constexpr uint32_t kStepEveryMs = 500;
constexpr const char* kCharacterFolder = "Desktop/tester/Test Shard/Aldric/";

enum class Form { None, Lines, Line };

// One file the client reads: where it lies in the client directory, and
// what reads it when start-up and the world entry do not.
struct DamagedFile {
    const char* kind;
    const char* name;
    std::function<void()> read;
    // Sent by the shard once the player is in the world, to make the client
    // read it.
    bool differenceCounts = false;
};

const std::vector<DamagedFile>& damagedFiles()
{
    static const std::vector<DamagedFile> files = {
        { "text table", "mobtypes.txt", nullptr },
        { "text table", "bodyconv.def", nullptr },
        { "text table", "Equipconv.def", nullptr },
        { "text table", "body.def", nullptr },
        { "text table", "gump.def", nullptr },
        { "text table", "verinfo", nullptr },
        { "text table", "MUSIC/DIGITAL/CONFIG.TXT", nullptr },
        { "text table", "prof.txt", [] { loadProfessions(); } },
        { "text table", "credits.dat", [] { CreditsScreen().load(); } },
        { "text table", "walls.txt", [] { housing::HouseComponentTable().load(housing::ComponentKind::Walls); } },
        { "text table", "suppinfo.txt", [] { housing::SupportInfoTable().load(); } },
        { "text table", "helpindx.dat", [] { loadHelpIndex(); } },
        { "data table", "hues.mul", nullptr },
        { "data table", "tiledata.mul", nullptr },
        { "data table", "animdata.mul", nullptr },
        { "data table", "fonts.mul", nullptr },
        { "data table", "cliloc.enu", nullptr },
        { "data table", "speech.mul", nullptr },
        { "data table", "radarcol.mul",
            [] { gumpOpenByKind(nullptr, gump_kind::kRadarSmall, nullptr, false, false); } },
        { "difference list", "mapdifl0.mul", nullptr, true },
        { "settings file", "vo.cfg", nullptr },
        { "settings file", "login.cfg", nullptr },
        { "player file", "chardata.mul", nullptr },
        { "player file", "entitled.def", nullptr },
        { "player file", "ignore.lst", nullptr },
        { "window layout", "Desktop/tester/Test Shard/Aldric/desktop.vos", nullptr },
        { "macro file", "macros.txt", nullptr },
        { "skill groups file", "skillgrp.mul", nullptr },
    };
    return files;
}

const DamagedFile* findFile(const std::string& name)
{
    for (const DamagedFile& file : damagedFiles()) {
        if (name == file.name)
            return &file;
    }
    return nullptr;
}

int usage()
{
    std::fprintf(stderr,
        "usage: damaged_files --file NAME --form lines|line [--megabytes N]\n"
        "       damaged_files --baseline\n"
        "       damaged_files --all [--megabytes N]\n");
    return 2;
}

// Appends the damage to the file as the sample set and the run left it, in
// blocks, so that this program holds none of it.
bool damage(const std::filesystem::path& path, Form form, uint64_t megabytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::string block(1 << 20, form == Form::Lines ? '\n' : 'x');
    for (uint64_t n = 0; n < megabytes && out; ++n)
        out.write(block.data(), std::streamsize(block.size()));
    return bool(out);
}

// The player's part in the world: a pause, the file read, a walk, the save
// points, each with its own longest gap.
class Driver {
public:
    explicit Driver(const DamagedFile* file)
        : m_file(file)
    {
    }

    void step(test::WorldPlayer& player, uint32_t now)
    {
        if (m_phase == 0) {
            m_phaseAt = now;
            m_phase = 1;
            return;
        }
        if (m_phase == 1 && now - m_phaseAt >= kSettleMs) {
            m_entryGapMs = player.takeLongestGapMs();
            const Clock::time_point start = Clock::now();
            if (m_file && m_file->read)
                m_file->read();
            m_readMs = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            m_phase = 2;
            m_phaseAt = now;
            m_nextStep = now;
            return;
        }
        if (m_phase == 2) {
            if (int32_t(now - m_nextStep) >= 0) {
                static constexpr uint16_t kSides[]
                    = { platform::vk::kRight, platform::vk::kDown, platform::vk::kLeft, platform::vk::kUp };
                player.pressKey(kSides[m_steps++ % 4]);
                m_nextStep = now + kStepEveryMs;
            }
            if (now - m_phaseAt < kWalkMs)
                return;
            m_playGapMs = player.takeLongestGapMs();
            const Clock::time_point start = Clock::now();
            saveSettings();
            saveGlobalSettings();
            desktopWrite();
            m_saveMs = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            m_phase = 3;
            player.finish();
        }
    }

    uint32_t entryGapMs() const { return m_entryGapMs; }
    uint32_t readMs() const { return m_readMs; }
    uint32_t playGapMs() const { return m_playGapMs; }
    uint32_t saveMs() const { return m_saveMs; }

private:
    const DamagedFile* m_file;
    int m_phase = 0;
    uint32_t m_phaseAt = 0;
    uint32_t m_nextStep = 0;
    uint32_t m_steps = 0;
    uint32_t m_entryGapMs = 0;
    uint32_t m_readMs = 0;
    uint32_t m_playGapMs = 0;
    uint32_t m_saveMs = 0;
};

// One run in this process. The last line printed is the figures' line:
// "figures <longest gap ms> <peak KiB>".
int runOne(const DamagedFile* file, Form form, uint64_t megabytes)
{
    test::TestShardServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "FAIL: the test server cannot listen on loopback\n");
        return 1;
    }
    server.setGamePacketHook([](const std::vector<uint8_t>& packet) {
        std::vector<test::WirePacket> out;
        if (packet.size() >= 3 && packet[0] == 0x02)
            out.push_back(test::walkAcceptedPacket(packet[2], 1));
        return out;
    });
    bool sent = !(file && file->differenceCounts);
    auto serve = [&](test::TestShardServer& shard) {
        if (sent || shard.worldClientCount() == 0)
            return;
        sent = true;
        // Counts far past the file: the whole list is read.
        shard.sendToWorld({ fixture::ServerPacket(0xBF).u16(0x18).u32(1).u32(0x7FFFFFFF).u32(0x7FFFFFFF).bytes() });
    };

    test::LongRunOptions run;
    run.worldSeconds = 600;
    run.referenceMs = 0;
    run.stallMs = 120000;
    run.comebackMs = 0;
    bool damaged = true;
    if (file) {
        run.prepare = [&](const std::string& directory) {
            damaged = damage(std::filesystem::path(directory) / file->name, form, megabytes);
        };
    }
    Driver driver(file);
    const test::LongRunResult result = test::runClientLong(
        run, server, serve, [&driver](test::WorldPlayer& player, uint32_t now) { driver.step(player, now); });
    if (!damaged) {
        std::printf("FAIL: the file could not be written\n");
        return 1;
    }
    std::printf("world entry: longest gap %u ms; the file read in the world in %u ms; playing: longest gap %u ms; "
                "the save points in %u ms\n",
        driver.entryGapMs(), driver.readMs(), driver.playGapMs(), driver.saveMs());
    test::printMemory("at the end", result.end);
    if (!result.failure.empty()) {
        std::printf("FAIL: %s\n", result.failure.c_str());
        return 1;
    }
    std::printf("figures %u %llu\n", result.longestGapMs, static_cast<unsigned long long>(result.end.peakKb));
    return 0;
}

struct Figures {
    bool ran = false;
    uint32_t gapMs = 0;
    uint64_t peakKb = 0;
    std::string said;
};

// Runs this program again for one case; its output is shown, and what the
// client said of a file named `about`.
Figures runChild(const std::string& self, const std::string& arguments, const std::string& about)
{
    Figures figures;
    const std::string command = "'" + self + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return figures;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::fputs(line, stdout);
        unsigned gap = 0;
        unsigned long long peak = 0;
        if (std::sscanf(line, "figures %u %llu", &gap, &peak) == 2) {
            figures.ran = true;
            figures.gapMs = gap;
            figures.peakKb = peak;
        } else if (std::string(line).starts_with("vardun: ") && !about.empty()
            && std::string(line).find(about) != std::string::npos) {
            figures.said += line;
        }
    }
    if (pclose(pipe) != 0)
        figures.ran = false;
    std::fflush(stdout);
    return figures;
}

int runAll(const std::string& self, uint64_t linesMegabytes, uint64_t lineMegabytes)
{
    const Figures baseline = runChild(self, "--baseline", "");
    if (!baseline.ran) {
        std::printf("FAIL: the baseline run did not complete\n");
        return 1;
    }
    struct Row {
        std::string kind;
        std::string name;
        const char* form;
        Figures figures;
    };
    std::vector<Row> rows;
    for (const DamagedFile& file : damagedFiles()) {
        for (const char* form : { "lines", "line" }) {
            const uint64_t megabytes = std::string(form) == "lines" ? linesMegabytes : lineMegabytes;
            std::printf("=== %s, %s\n", file.name, form);
            std::fflush(stdout);
            rows.push_back({ file.kind, file.name, form,
                runChild(self,
                    std::string("--file '") + file.name + "' --form " + form + " --megabytes "
                        + std::to_string(megabytes),
                    std::filesystem::path(file.name).filename().string()) });
        }
    }
    std::printf("\nbaseline: longest gap %u ms, peak %llu KiB\n", baseline.gapMs,
        static_cast<unsigned long long>(baseline.peakKb));
    std::printf("%-18s %-46s %-6s %9s %12s  %s\n", "kind", "file", "form", "gap ms", "growth KiB", "said");
    bool failed = false;
    for (const Row& row : rows) {
        const long long growth = row.figures.ran ? (long long)row.figures.peakKb - (long long)baseline.peakKb : -1;
        const bool bad = !row.figures.ran || row.figures.gapMs > kGapBoundMs || growth > (long long)kGrowthBoundKb;
        failed = failed || bad;
        std::string said = row.figures.said;
        for (char& c : said) {
            if (c == '\n')
                c = ' ';
        }
        std::printf("%-18s %-46s %-6s %9u %12lld  %s%s\n", row.kind.c_str(), row.name.c_str(), row.form,
            row.figures.gapMs, growth, bad ? (row.figures.ran ? "PAST THE BOUND " : "DID NOT COMPLETE ") : "",
            said.c_str());
    }
    std::printf(failed ? "FAIL\n" : "PASS\n");
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string name;
    Form form = Form::None;
    bool all = false;
    bool baseline = false;
    uint64_t megabytes = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--all") {
            all = true;
        } else if (argument == "--baseline") {
            baseline = true;
        } else if (i + 1 >= argc) {
            return usage();
        } else if (argument == "--file") {
            name = argv[++i];
        } else if (argument == "--form") {
            const std::string value = argv[++i];
            form = value == "lines" ? Form::Lines : value == "line" ? Form::Line : Form::None;
        } else if (argument == "--megabytes") {
            megabytes = std::strtoull(argv[++i], nullptr, 10);
        } else {
            return usage();
        }
    }
    if (all)
        return runAll(argv[0], megabytes ? megabytes : 100, megabytes ? megabytes : 300);
    if (baseline)
        return runOne(nullptr, Form::None, 0);
    const DamagedFile* file = findFile(name);
    if (!file || form == Form::None)
        return usage();
    return runOne(file, form, megabytes ? megabytes : form == Form::Lines ? 100 : 300);
}
