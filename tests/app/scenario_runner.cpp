/*
 * Runs the client on a data directory with a scenario installed: either under a fake clock and
 * then leaving the process with the client's exit code, or with login.cfg pointed at a test shard
 * server that serves on a thread or is pumped by the scenario.
 */
#include "app/scenario_runner.h"

#include "app/client_entry.h"
#include "platform/clock.h"
#include "support/client_run.h"
#include "support/test_shard_server.h"

#include <atomic>
#include <fstream>
#include <thread>

#include <cstdio>
#include <unistd.h>

namespace test {

void runScenarioAndExit(const std::string& directory, ClientScenario& scenario)
{
    platform::FakeClock clock(5000);
    platform::ScopedClock scopedClock(clock);
    installClientScenario(&scenario);
    int code = runClientIn(directory);
    installClientScenario(nullptr);
    // _exit skips stdio flushing, so output the death test matches would otherwise be lost.
    std::fflush(nullptr);
    _exit(code);
}

int runClientPumpingServer(
    TestShardServer& server, const std::string& directory, ClientScenario& scenario, const std::string& moreSettings)
{
    // Truncates any existing login.cfg; moreSettings follows the LoginServer line.
    std::ofstream(directory + "/login.cfg", std::ios::binary)
        << "LoginServer=127.0.0.1," + std::to_string(server.loginPort()) + "\n" + moreSettings;
    installClientScenario(&scenario);
    const int code = runClientIn(directory);
    installClientScenario(nullptr);
    return code;
}

int runClientAgainstServer(
    TestShardServer& server, const std::string& directory, ClientScenario& scenario, const std::string& moreSettings)
{
    std::atomic<bool> stop { false };
    std::thread serving([&] { server.run(stop); });
    const int code = runClientPumpingServer(server, directory, scenario, moreSettings);
    // The server keeps serving until the client returns, and is joined before the reference
    // captured by the thread goes out of use.
    stop = true;
    serving.join();
    return code;
}

} // namespace test
