/*
 * Runs the whole client inside this process against a test shard server that is pumped on its own
 * thread, then gathers the run's counts and memory figures into a result. runClientLong sets
 * scoped environment variables that last for the run, fills a client directory with the sample
 * data and config files, and starts the serving thread. It then installs a WorldPlayer as the
 * client's scenario while runClientIn blocks, and stops and joins the thread before reading the
 * player's tallies. printMemory prints one aligned line of figures.
 */
#include "support/long_run.h"

#include "app/client_entry.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "support/client_run.h"
#include "support/scoped_environment.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

namespace test {

LongRunResult runClientLong(const LongRunOptions& options, TestShardServer& server,
    const std::function<void(TestShardServer&)>& serve,
    const std::function<void(WorldPlayer&, uint32_t nowMs)>& inWorld)
{
    LongRunResult result;
    // Each ScopedEnvironment lives until the function returns, so every setting here covers the
    // whole client run.
    ScopedEnvironment headless("VARDUN_HEADLESS", options.realWindow ? "0" : "1");
    // The test command asks every SDL program for its dummy video driver.
    std::optional<ScopedEnvironment> videoDriver;
    if (options.realWindow)
        videoDriver.emplace("SDL_VIDEODRIVER", "x11");
    // A safety net far behind the player's own close.
    const std::string closeAfter = std::to_string((options.worldSeconds + 600) * 1000ull);
    ScopedEnvironment closeTimer("VARDUN_HEADLESS_CLOSE_MS", closeAfter.c_str());
    ScopedEnvironment timeZone("TZ", "UTC");
    ScopedEnvironment language("LC_ALL", "C");

    fixture::ClientDirectory client;
    if (!fixture::writeSampleDataSet(client.path())) {
        result.failure = "the sample data set could not be written";
        return result;
    }
    client.write("vo.cfg", "MouseThread=off\n");
    for (const auto& [name, bytes] : options.clientFiles)
        client.write(name, bytes);
    // The "\n" ends the server line, so options.loginSettings always starts on a line of its own.
    client.write("login.cfg", "LoginServer=127.0.0.1," + std::to_string(server.loginPort()) + "\n" + options.loginSettings);
    if (options.prepare)
        options.prepare(client.path());

    std::atomic<bool> stop { false };
    // The thread alternates a pump of at most 2 ms with serve() until stop is set, which happens
    // only after the client has returned.
    std::thread serving([&] {
        while (!stop) {
            server.pump(2);
            serve(server);
        }
    });

    LoopWatchdog watchdog(options.stallMs, "the client's main loop");
    WorldPlayer::Options playerOptions;
    playerOptions.worldSeconds = options.worldSeconds;
    playerOptions.referenceMs = options.referenceMs;
    playerOptions.comebackMs = options.comebackMs;
    WorldPlayer player(watchdog, playerOptions);
    player.setInWorldStep(inWorld);
    player.setMarks(
        [&] {
            // The reference figures are passed on as soon as they are read, because the client may
            // end the process before this function returns.
            result.referenceTaken = readOwnMemory(result.reference);
            if (result.referenceTaken && options.referenceTaken)
                options.referenceTaken(result.reference);
        },
        [&] { result.endTaken = readOwnMemory(result.end); });

    installClientScenario(&player);
    result.clientExitCode = runClientIn(client.path());
    // The scenario is cleared and the thread joined before the player's counts are read, so
    // serve() no longer runs when the result is filled.
    installClientScenario(nullptr);
    stop = true;
    serving.join();

    result.worldEntries = player.worldEntries();
    result.worldExits = player.worldExits();
    result.messagesAnswered = player.messagesAnswered();
    result.logins = player.logins();
    result.longestGapMs = watchdog.longestGapMs();
    // Only the first failure applies, checked in order: the player's own failure, an early end of
    // the loop, a nonzero exit code, then unread memory figures.
    if (!player.failure().empty())
        result.failure = player.failure();
    else if (!player.completed())
        result.failure = "the client's loop ended before the run was over";
    else if (result.clientExitCode != 0)
        result.failure = "the client exited with code " + std::to_string(result.clientExitCode);
    else if (!result.referenceTaken || !result.endTaken)
        result.failure = "the memory figures could not be read from /proc/self/status";
    return result;
}

void printMemory(const char* name, const MemoryFigures& figures)
{
    std::printf("  %-28s resident %8llu KiB, peak %8llu KiB, live heap %8llu KiB\n", name,
        static_cast<unsigned long long>(figures.residentKb), static_cast<unsigned long long>(figures.peakKb),
        static_cast<unsigned long long>(figures.heapKb));
}

} // namespace test
