// The client against a random player: the whole client runs headless in a
// child process, started as main starts it, on the sample data set against
// the test server's stage (the one ./run.sh plays: any account, three
// shards, the messenger, the greeting tip), and a seeded random player
// (support/random_player.h) logs in as either character or the stage's game
// master and gives it random input through the window's event queue as the
// SDL window delivers it, aiming mostly at the windows, controls, items and
// world objects it sees, and saying the stage's words so that every window
// the stage can open is opened and used; the login is typed into the login
// window. The stage lives on round the player as a shard does
// (support/stage_life.h): a partner walks, fights, dies and comes back, the
// light, weather, sound and music change. Odd seeds have the server grant
// object property lists (the item property windows), even seeds not; every
// third seed logs in by an edit server's road (the EditServer setting names
// the stage), where the server's patches act. Now and then the server
// refuses an account login or a character, or refuses a deletion the
// player asks for, and the player's words
// make it send the packets a shard sends seldom (support/stage_server_words.h),
// a timeout among them, after which the player logs in again.
//
//   random_player --seconds S --seed N [--property-lists | --no-property-lists]
//                 [--edit-server | --ordinary-road] [--stall-ms MS]
//                 [--verbose] [--show-windows-from STEP]
//   random_player --replay --seed N --steps K [...]
//
// The client's clock is a step clock (support/step_clock.h), the server and
// the messenger peer are pumped by the player on the main thread between
// the client's passes once loopback has carried what was sent
// (support/loopback_delivery.h), and each step's input depends only on the
// seed, the step and what the client shows: --replay plays the same input up
// to step K, then lets the client run three seconds of its time more and
// ends. What is left to chance makes a replay part from its run now and then
// on a loaded machine (its journal shows the step): the messenger connection,
// which the client opens without waiting and the kernel completes when it
// can, the thread that loads the music's instruments, and the shard list's
// round-trip probes. --verbose prints each step as it is taken,
// --show-windows-from the windows on the desktop before each step from then
// on.
//
// The run fails (non-zero exit) when the client crashes or a sanitizer
// reports (the ASan build aborts on it), when its main loop makes no pass
// in a second of the main thread's own time (or in ten seconds of real time:
// a loaded machine's processor and disk are not the loop's), when it leaves
// the world but by the player's own logout or does not come back, when
// the player notices after an input what a player would
// (support/player_checks.h: a window moved by a press in place, a window out
// of reach, a typed character in the speech line as well as in a field, a
// login window that does not read what was typed), when its live heap at the
// end is more than a quarter (plus 32 MiB) above the live heap after its
// first minute (its first tenth for a run shorter than ten minutes), or its
// peak resident memory more than a quarter (plus 64 MiB) above that
// reference's peak or above 3 GiB, or when it writes a file outside its own
// folders (the client
// directory, its configuration and instance-marker folders: the run's home,
// working and temporary folders are watched). A failure prints the seed, the
// step and the last 50 inputs, and the replay's command. At the end the run
// prints what it reached: the windows opened by kind, the packets each
// handler of the dispatcher was given (every id of its table, those never
// given one named), and the checks' looks and failures.

#include "support/random_player.h"
#include "app/client_entry.h"
#include "data/targeting.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "net/dispatcher_tables.h"
#include "platform/message_box.h"
#include "support/client_run.h"
#include "support/handler_tally.h"
#include "support/long_run.h"
#include "support/loopback_delivery.h"
#include "support/run_watch.h"
#include "support/scoped_environment.h"
#include "support/stage_gm.h"
#include "support/stage_journal.h"
#include "support/stage_messenger.h"
#include "support/stage_world.h"
#include "support/step_clock.h"
#include "support/temp_dir.h"
#include "support/test_shard_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/small_quarantine.h"

#if VARDUN_ADDRESS_SANITIZER
// A report is being written: its symbolised stacks take longer than the
// loop's bound, and the report, not a stall, is the run's failure.
extern "C" void __asan_on_error();
extern "C" void __asan_on_error() { test::silenceLoopWatchdogs(); }
#endif

namespace {

constexpr uint64_t kGrowthPercent = 25;
constexpr uint64_t kGrowthSlackKb = 64 * 1024;
// The live heap (what the client holds, without what the allocator keeps)
// may grow this much over its reference: a leak of 100 MiB goes past it.
constexpr uint64_t kHeapGrowthPercent = 25;
constexpr uint64_t kHeapSlackKb = 32 * 1024;
constexpr uint64_t kPeakCapKb = 3ull * 1024 * 1024;
// The inputs a failure prints.
constexpr size_t kShownInputs = 50;
// The road's refusals the server gives now and then: an account login
// denied with a box that stays over the login window and one whose box goes
// back to the main menu (0x82), a character blocked and a refusal that
// keeps the list (0x53), a character being played (0x85). (A session
// idled out on the road, 0x53 reason 5, leaves the main menu with no login
// window to go on from: no player gets past it.)
constexpr uint8_t kDeniedStaying = 3;
constexpr uint8_t kDeniedToMenu = 0;
constexpr uint8_t kCharacterBlocked = 1;
constexpr uint8_t kCharacterRefused = 2;
constexpr uint8_t kBeingPlayed = 2;
// The client's clock starts this far below the 32-bit wrap, so that every
// run passes it soon after start-up.
constexpr uint32_t kBelowWrapMs = 20000;
// A run longer than this has its memory reference at a minute in the world;
// a shorter one at a tenth of its time.
constexpr uint32_t kLongRunSeconds = 600;
// How long the player waits for loopback to carry what was sent before it
// goes on regardless (real milliseconds).
constexpr uint32_t kDeliveryLimitMs = 500;
// Beyond the run's own time, the child gets this long (real seconds) to
// start and to end before it is taken for stuck.
constexpr uint32_t kChildSlackSeconds = 240;

// The journal of inputs, in memory shared with the supervising parent: it
// outlives the child's crash. Fixed-size lines, written without allocating.
struct SharedJournal {
    static constexpr size_t kLines = 64;
    static constexpr size_t kLineSize = 256;
    std::atomic<uint64_t> written;
    std::atomic<uint64_t> step;
    uint64_t lineSteps[kLines];
    char lines[kLines][kLineSize];
    char failure[512];
    // The run wrote its verdict: a child that exits without it was ended by
    // the client itself.
    std::atomic<bool> finished;
    // The last message box the client showed (caption: text).
    char lastBox[512];
};

// Every message box the client shows, noted for the supervisor and printed
// as the headless client prints it.
class NotedBoxes final : public platform::MessageBoxSink {
public:
    explicit NotedBoxes(SharedJournal& shared)
        : m_shared(shared)
    {
    }
    void show(const std::string& caption, const std::string& text, platform::MessageBoxIcon) override
    {
        std::snprintf(m_shared.lastBox, sizeof m_shared.lastBox, "%s: %s", caption.c_str(), text.c_str());
        platform::printMessageBox(caption, text);
    }

private:
    SharedJournal& m_shared;
};

class RingJournal final : public test::InputJournal {
public:
    RingJournal(SharedJournal& shared, bool echo)
        : m_shared(shared)
        , m_echo(echo)
    {
    }
    void note(uint64_t step, const std::string& line) override
    {
        if (m_echo)
            std::fprintf(stderr, "step %6llu  %s\n", static_cast<unsigned long long>(step), line.c_str());
        const uint64_t index = m_shared.written.load();
        const size_t slot = size_t(index % SharedJournal::kLines);
        m_shared.lineSteps[slot] = step;
        const size_t length = std::min(line.size(), SharedJournal::kLineSize - 1);
        std::memcpy(m_shared.lines[slot], line.data(), length);
        m_shared.lines[slot][length] = '\0';
        m_shared.step.store(step);
        m_shared.written.store(index + 1);
    }

private:
    SharedJournal& m_shared;
    bool m_echo;
};

struct Options {
    uint64_t seed { 1 };
    uint32_t seconds { 60 };
    uint64_t steps { 0 };
    bool replay { false };
    int propertyLists { -1 }; // -1: from the seed
    int road { -1 }; // -1: from the seed; 1: the edit server's road, 0: the ordinary one
    uint32_t stallMs { 1000 };
    bool verbose { false };
    uint64_t showWindowsFrom { 0 };
};

int usage()
{
    std::fprintf(stderr,
        "usage: random_player --seconds S --seed N [--property-lists | --no-property-lists]\n"
        "                     [--edit-server | --ordinary-road] [--stall-ms MS] [--verbose]\n"
        "                     [--show-windows-from STEP]\n"
        "       random_player --replay --seed N --steps K [--property-lists | --no-property-lists] [--stall-ms MS]\n");
    return 2;
}

bool grantsPropertyLists(const Options& options)
{
    return options.propertyLists >= 0 ? options.propertyLists == 1 : (options.seed & 1) != 0;
}

// Every third seed logs in by an edit server's road, where the server's
// patches act on the data.
bool takesEditRoad(const Options& options) { return options.road >= 0 ? options.road == 1 : options.seed % 3 == 0; }

std::string replayCommand(const Options& options, uint64_t step)
{
    std::string command = "random_player --replay --seed " + std::to_string(options.seed) + " --steps "
        + std::to_string(step);
    if (options.propertyLists >= 0)
        command += options.propertyLists ? " --property-lists" : " --no-property-lists";
    if (options.road >= 0)
        command += options.road ? " --edit-server" : " --ordinary-road";
    return command;
}

// Every file under `root` that lies outside the allowed folders.
std::vector<std::string> filesOutside(const std::string& root, const std::vector<std::string>& allowed)
{
    std::vector<std::string> outside;
    std::error_code error;
    namespace fs = std::filesystem;
    for (auto entry = fs::recursive_directory_iterator(root, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        const std::string path = entry->path().string();
        const bool inside = std::any_of(allowed.begin(), allowed.end(),
            [&path](const std::string& folder) { return path == folder || path.rfind(folder + "/", 0) == 0; });
        if (inside) {
            if (entry->is_directory())
                entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_directory())
            outside.push_back(path);
    }
    return outside;
}

void printReach(const test::RandomPlayer& player, const test::HandlerTally& tally)
{
    const test::RandomPlayerReach& reach = player.reach();
    uint64_t opened = 0;
    for (const auto& [type, count] : reach.windowsByType)
        opened += count;
    std::printf("windows opened: %llu, of %zu kinds (the window's type name [the framework's kinds]):\n",
        static_cast<unsigned long long>(opened), reach.windowsByType.size());
    for (const auto& [type, count] : reach.windowsByType)
        std::printf("  %-60s %llu\n", type.c_str(), static_cast<unsigned long long>(count));
    std::printf("kinds of the gump framework's table the windows answered to: %zu of %d:", reach.windowsByKind.size(),
        int(GumpKind::Count));
    for (const auto& [kind, count] : reach.windowsByKind)
        std::printf(" %s", test::gumpKindName(kind).c_str());
    std::printf("\n");

    // Every id of the client's handler table: the packets its handler was
    // given, or none (and whether a handler was registered for it at all).
    size_t reached = 0;
    std::string notReached;
    std::printf("packet ids of the client's handler table reached (id: packets given):\n");
    int column = 0;
    for (uint8_t id : kHandledPacketIds) {
        if (!tally.count(id)) {
            char name[32];
            std::snprintf(name, sizeof name, tally.wasRegistered(id) ? " %02X" : " %02X (no handler registered)", id);
            notReached += name;
            continue;
        }
        ++reached;
        std::printf("  %02X:%-7llu", id, static_cast<unsigned long long>(tally.count(id)));
        if (++column == 8) {
            column = 0;
            std::printf("\n");
        }
    }
    if (column)
        std::printf("\n");
    std::printf("packet ids reached: %zu of the %zu the client handles; not reached:%s\n", reached,
        kHandledPacketIds.size(), notReached.empty() ? " none" : notReached.c_str());
    std::printf("extended commands (0xBF) by sub-command:");
    for (const auto& [sub, count] : tally.extendedCounts())
        std::printf(" %04X:%llu", sub, static_cast<unsigned long long>(count));
    std::printf("\nsteps by action:");
    for (const auto& [kind, count] : reach.actions)
        std::printf(" [%s] %llu", kind.c_str(), static_cast<unsigned long long>(count));
    std::printf("\nwords said:");
    for (const auto& [word, count] : reach.words)
        std::printf(" \"%s\" %llu", word.c_str(), static_cast<unsigned long long>(count));
    std::printf("\nchecks after the inputs (looks / failed):");
    for (int32_t check = 0; check < int32_t(test::PlayerCheck::Count); ++check) {
        const test::PlayerCheckTally& checkTally = player.checks().tally(test::PlayerCheck(check));
        std::printf(" [%s] %llu / %llu", test::playerCheckName(test::PlayerCheck(check)),
            static_cast<unsigned long long>(checkTally.run), static_cast<unsigned long long>(checkTally.failed));
    }
    std::printf(" [the client stays in the world unless the player logged out] %llu / %d",
        static_cast<unsigned long long>(player.worldLooks()),
        player.failure().find("left the world") != std::string::npos ? 1 : 0);
    std::printf("\nlogins:");
    for (const auto& [who, count] : reach.logins)
        std::printf(" %s %llu", who.c_str(), static_cast<unsigned long long>(count));
    std::printf("; own logouts %llu, sessions the server ended %llu, deletions asked %llu, messages answered %llu\n",
        static_cast<unsigned long long>(reach.ownLogouts), static_cast<unsigned long long>(reach.serverEnds),
        static_cast<unsigned long long>(reach.deletions), static_cast<unsigned long long>(reach.messagesAnswered));
}

// The child: the whole run. Returns its exit code.
int runPlayer(const Options& options, const std::string& sandbox, SharedJournal& shared)
{
    RingJournal journal(shared, options.verbose);
    NotedBoxes boxes(shared);
    platform::ScopedMessageBoxSink noted(boxes);
    const std::string home = sandbox + "/home";
    const std::string work = sandbox + "/work";
    const std::string temporary = sandbox + "/tmp";
    for (const std::string& folder : { home, work, temporary })
        std::filesystem::create_directories(folder);
    if (chdir(work.c_str()) != 0)
        return 1;
    test::ScopedEnvironment headless("VARDUN_HEADLESS", "1");
    test::ScopedEnvironment timeZone("TZ", "UTC");
    test::ScopedEnvironment language("LC_ALL", "C");
    test::ScopedEnvironment homeFolder("HOME", home.c_str());
    test::ScopedEnvironment temporaryFolder("TMPDIR", temporary.c_str());
    test::ScopedEnvironment configFolder("XDG_CONFIG_HOME", (home + "/.config").c_str());
    test::ScopedEnvironment dataFolder("XDG_DATA_HOME", (home + "/.local/share").c_str());
    test::ScopedEnvironment cacheFolder("XDG_CACHE_HOME", (home + "/.cache").c_str());
    test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", (sandbox + "/run").c_str());

    // A web page the server sends starts no browser here: the opener counts it.
    uint64_t pagesOpened = 0;
    installUrlOpener([&pagesOpened](const std::string&) {
        ++pagesOpened;
        return true;
    });

    test::StepClock clock(uint32_t(0) - kBelowWrapMs);
    platform::ScopedClock scopedClock(clock);

    fixture::ClientDirectory client;
    if (!fixture::writeSampleDataSet(client.path())) {
        std::fprintf(stderr, "FAIL: the sample data set could not be written\n");
        return 1;
    }
    client.write("vo.cfg", "MouseThread=off\n");

    test::TestShardConfig config = test::stageShardConfig();
    config.acceptAnyAccount = true;
    config.moreShards = { { "Second Shard", 2, 6, 40 }, { "Third Shard", 3, -6, 60 } };
    config.editServer = takesEditRoad(options);
    // Now and then the road answers as a server may: an account login
    // refused, a character that may not play, a deletion refused; a
    // deletion it takes keeps the character (the list stays whole for the
    // logins after it).
    const auto fixedPacket = [](uint8_t id, uint8_t value) {
        return fixture::ServerPacket(id, fixture::ServerPacket::Length::Fixed).u8(value).bytes();
    };
    config.deletionsRemove = false;
    config.roadAnswers = {
        { test::ServerStep::AccountLogin, 5, { fixedPacket(0x82, kDeniedStaying) } },
        { test::ServerStep::AccountLogin, 7, { fixedPacket(0x82, kDeniedToMenu) } },
        { test::ServerStep::PlayCharacter, 6, { fixedPacket(0x53, kCharacterBlocked) } },
        { test::ServerStep::PlayCharacter, 9, { fixedPacket(0x53, kCharacterRefused) } },
        { test::ServerStep::DeleteCharacter, 2, { fixedPacket(0x85, kBeingPlayed) } },
    };
    if (grantsPropertyLists(options))
        config.characterListFlags |= test::kStagePropertyListsFlag;
    test::TestShardServer server(config);
    test::StageMessenger messenger(true, test::StageMessenger::PumpedByOwner {});
    if (!server.isListening() || !messenger.isListening()) {
        std::fprintf(stderr, "FAIL: the test server or the messenger peer cannot listen on loopback\n");
        return 1;
    }
    test::StageWorld stage;
    stage.setGreetingTip(true);
    stage.setLifeFromEntry(true);
    stage.linkMessenger(&messenger);
    stage.attachTo(server);
    client.write("login.cfg",
        "LoginServer=127.0.0.1," + std::to_string(server.loginPort()) + "\nUserCentral=127.0.0.1,"
            + std::to_string(messenger.port()) + "\n"
            + (config.editServer ? "EditServer=127.0.0.1," + std::to_string(server.loginPort()) + "\n" : ""));

    test::RandomPlayerOptions playerOptions;
    playerOptions.seed = options.seed;
    playerOptions.seconds = options.replay ? 0 : options.seconds;
    playerOptions.lastStep = options.replay ? options.steps : 0;
    playerOptions.stallMs = options.stallMs;
    playerOptions.referenceMs = options.replay || options.seconds >= kLongRunSeconds ? 60000 : options.seconds * 100;
    playerOptions.gmAccount = test::kStageGmAccount;
    playerOptions.showWindowsFrom = options.showWindowsFrom;
    test::HandlerTally tally;
    uint64_t stageMs = 0;
    uint32_t lastTick = clock.tickMs();
    test::RandomPlayer player(playerOptions,
        [&] {
            tally.wrap();
            // What the client sent has arrived before the servers read,
            // and what they answered before the client's next pass reads.
            // Twice each: a connection accepted by the first pump is read
            // by the second, and the messenger sends what it answered then.
            test::awaitLoopbackDelivery(kDeliveryLimitMs);
            server.pump(0);
            // The shard lives on round the player, on the client's clock
            // (counted past the tick's wrap).
            const uint32_t tick = clock.tickMs();
            stageMs += tick - lastTick;
            lastTick = tick;
            server.sendToWorld(stage.play(stageMs));
            server.pump(0);
            messenger.pump();
            messenger.pump();
            test::awaitLoopbackDelivery(kDeliveryLimitMs);
        },
        journal);
    test::MemoryFigures reference;
    test::MemoryFigures end;
    bool referenceTaken = false;
    bool endTaken = false;
    player.setMarks([&] { referenceTaken = test::readOwnMemory(reference); },
        [&] { endTaken = test::readOwnMemory(end); });

    std::printf("random_player: seed %llu, %s, property lists %s, %s\n", static_cast<unsigned long long>(options.seed),
        options.replay ? ("replay to step " + std::to_string(options.steps)).c_str()
                       : (std::to_string(options.seconds) + " s in the world").c_str(),
        grantsPropertyLists(options) ? "granted" : "not granted",
        config.editServer ? "the edit server's road" : "the ordinary road");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    installClientScenario(&player);
    const int exitCode = test::runClientIn(client.path());
    installClientScenario(nullptr);
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string failure = player.failure();
    if (failure.empty() && !player.completed())
        failure = "the client's loop ended before the run was over (exit code " + std::to_string(exitCode) + ")";
    else if (failure.empty() && exitCode != 0)
        failure = "the client exited with code " + std::to_string(exitCode);
    const std::string root = client.root().path();
    const std::vector<std::string> outside
        = filesOutside(sandbox, { root + "/client", root + "/config", root + "/runtime" });
    if (failure.empty() && !outside.empty())
        failure = "a file was written outside the client's folders: " + outside.front();

    std::printf("steps %llu in %.1f s of the client's time and %.1f s of real time; world entries %u; longest time "
                "between two passes %u ms of the main thread's own (bound %u ms), %u ms real\n",
        static_cast<unsigned long long>(player.steps()), double(player.clientMs()) / 1000.0, realSeconds,
        player.worldEntries(), player.longestBusyMs(), options.stallMs, player.longestGapMs());
    printReach(player, tally);
    std::printf("web pages a browser was asked to open: %llu\n", static_cast<unsigned long long>(pagesOpened));
    if (referenceTaken)
        test::printMemory(options.seconds >= kLongRunSeconds ? "after the first minute" : "after the first tenth",
            reference);
    if (endTaken)
        test::printMemory("at the end", end);
    if (failure.empty() && referenceTaken && endTaken) {
        const uint64_t bound = reference.peakKb * (100 + kGrowthPercent) / 100 + kGrowthSlackKb;
        const uint64_t heapBound = reference.heapKb * (100 + kHeapGrowthPercent) / 100 + kHeapSlackKb;
        std::printf("memory bound: peak at the end within %llu KiB (%llu%% + %llu KiB over the reference), live heap "
                    "within %llu KiB (%llu%% + %llu KiB over the reference), cap %llu KiB\n",
            static_cast<unsigned long long>(bound), static_cast<unsigned long long>(kGrowthPercent),
            static_cast<unsigned long long>(kGrowthSlackKb), static_cast<unsigned long long>(heapBound),
            static_cast<unsigned long long>(kHeapGrowthPercent), static_cast<unsigned long long>(kHeapSlackKb),
            static_cast<unsigned long long>(kPeakCapKb));
        if (end.heapKb > heapBound)
            failure = "memory grew: live heap " + std::to_string(end.heapKb) + " KiB at the end, bound "
                + std::to_string(heapBound) + " KiB";
        else if (end.peakKb > bound)
            failure = "memory grew: peak " + std::to_string(end.peakKb) + " KiB at the end, bound "
                + std::to_string(bound) + " KiB";
        else if (end.peakKb > kPeakCapKb)
            failure = "memory above the cap: peak " + std::to_string(end.peakKb) + " KiB";
    }
    if (!failure.empty())
        std::snprintf(shared.failure, sizeof shared.failure, "%s", failure.c_str());
    shared.finished = true;
    std::fflush(nullptr);
    return failure.empty() ? 0 : 1;
}

void printJournal(const SharedJournal& shared)
{
    const uint64_t written = shared.written.load();
    const uint64_t shown = std::min<uint64_t>(written, kShownInputs);
    std::printf("the last %llu inputs and events:\n", static_cast<unsigned long long>(shown));
    for (uint64_t index = written - shown; index < written; ++index) {
        const size_t slot = size_t(index % SharedJournal::kLines);
        std::printf("  step %6llu  %s\n", static_cast<unsigned long long>(shared.lineSteps[slot]),
            shared.lines[slot]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--replay") {
            options.replay = true;
            continue;
        }
        if (argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == "--property-lists" || argument == "--no-property-lists") {
            options.propertyLists = argument == "--property-lists" ? 1 : 0;
            continue;
        }
        if (argument == "--edit-server" || argument == "--ordinary-road") {
            options.road = argument == "--edit-server" ? 1 : 0;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        if (argument == "--seconds")
            options.seconds = uint32_t(std::strtoul(value, nullptr, 10));
        else if (argument == "--seed")
            options.seed = std::strtoull(value, nullptr, 10);
        else if (argument == "--steps")
            options.steps = std::strtoull(value, nullptr, 10);
        else if (argument == "--show-windows-from")
            options.showWindowsFrom = std::strtoull(value, nullptr, 10);
        else if (argument == "--stall-ms")
            options.stallMs = uint32_t(std::strtoul(value, nullptr, 10));
        else
            return usage();
    }
    if ((options.replay ? options.steps == 0 : options.seconds == 0) || options.stallMs == 0)
        return usage();

    void* memory = mmap(nullptr, sizeof(SharedJournal), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::fprintf(stderr, "FAIL: no shared memory for the journal\n");
        return 1;
    }
    auto* shared = new (memory) SharedJournal {};
    test::TempDir sandbox;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "FAIL: cannot start the run\n");
        return 1;
    }
    if (child == 0)
        std::exit(runPlayer(options, sandbox.path(), *shared));

    // The child's own watchdog ends a stalled loop; this ends a child that
    // hangs where no loop runs (start-up, shutdown).
    const uint64_t limitSeconds = (options.replay ? 3600 : options.seconds) + kChildSlackSeconds;
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    bool killed = false;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(limitSeconds)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    std::string failure;
    if (killed)
        failure = "the run did not end within " + std::to_string(limitSeconds) + " s";
    else if (WIFSIGNALED(status))
        failure = "the client crashed or a sanitizer reported (signal " + std::to_string(WTERMSIG(status))
            + "; the report is above)";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == test::kHangExitCode)
        failure = "the client's main loop stalled";
    else if (!shared->finished)
        failure = std::string("the client ended the process itself before the run was over (exit code ")
            + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")"
            + (shared->lastBox[0] ? std::string(", after the box \"") + shared->lastBox + "\"" : "");
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        failure = shared->failure[0] ? std::string(shared->failure)
                                     : "the run ended with code " + std::to_string(WEXITSTATUS(status))
                + " (a sanitizer's report above)";
    const uint64_t step = shared->step.load();
    if (failure.empty()) {
        std::printf("PASS\n");
        return 0;
    }
    std::printf("FAIL: %s\nseed %llu, step %llu\n", failure.c_str(), static_cast<unsigned long long>(options.seed),
        static_cast<unsigned long long>(step));
    printJournal(*shared);
    std::printf("replay: %s\n", replayCommand(options, std::max<uint64_t>(step, 1)).c_str());
    return 1;
}
