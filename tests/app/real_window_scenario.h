#pragma once
// The whole program in its real window on an X display of the test's own
// (support/x_session.h), against the test server's stage, for the tests
// of what the desktop does to it: a player logs in through the front end as
// the long runs do (support/world_player.h); then the scenario's own steps
// run, each acting once and then waiting for its condition, while the
// player's driving of the front end rests. Desktop actions go through the
// X server (the window manager's buttons and keys, xdotool); the program
// sees them as its real window delivers them. A step that waits past its
// limit says where it stuck and ends the run with kStuckExitCode.
//
// The run happens in a child process (EXPECT_EXIT): it ends with the
// program's exit code through exit(), as the program's own main does, so
// that the sanitizers' leak check judges the run. Main thread only.

#include "app/client_scenario.h"
#include "support/run_watch.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "support/x_session.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGump;
namespace fixture {
class ClientDirectory;
}
namespace test {
class StageWorld;
}

namespace app_test {

inline constexpr int kStuckExitCode = 4;

class RealWindowScenario : public ClientScenario {
public:
    explicit RealWindowScenario(const test::XSession& x);

    void started(ClientSession& session) override;
    void updated() override;
    void finished(ClientSession& session) override;

    test::WorldPlayer& player() { return m_player; }
    test::LoopWatchdog& watchdog() { return m_watchdog; }

protected:
    virtual void addSteps() = 0;

    // A step: `act` runs once when it begins, then `done` is asked on every
    // update until it holds.
    void step(std::string name, std::function<void()> act, std::function<bool()> done);
    // A step during which the player drives the front end.
    void playerStep(std::string name, std::function<bool()> done);
    // The player's steps of the login road: account, shard, character,
    // until the world is entered.
    void addLogin();
    // True once the condition has held for a few updates running.
    bool settled(bool condition);

    const test::XSession& x() const { return m_x; }
    ClientSession& session() { return *m_session; }
    // The window's id on the display, as xdotool names it; empty until the
    // window is shown.
    const std::string& windowId();
    // Where the window's frame stands against the work area, one line on
    // standard error: "WHEN: the title bar on the work area" or what is off
    // it. True when it is on.
    bool reportFrame(const std::string& when);
    // A click of the left button in the middle of the window's gump, made by
    // the display's pointer.
    void clickOn(CGump* gump);
    // Ends the loop now with the code.
    void endRun(int code);

private:
    struct Step {
        std::string name;
        std::function<void()> act;
        std::function<bool()> done;
        bool playerDrives = false;
    };

    const test::XSession& m_x;
    test::LoopWatchdog m_watchdog;
    test::WorldPlayer m_player;
    ClientSession* m_session = nullptr;
    std::vector<Step> m_steps;
    size_t m_index = 0;
    bool m_acted = false;
    bool m_ended = false;
    int32_t m_settle = 0;
    uint32_t m_stepStart = 0;
    std::string m_windowId;
};

// Runs the program on the client directory against a server of the
// configuration with the stage's world (`prepare` may add to the server
// before it starts serving), in the real window on the session's display,
// and ends the process with its exit code.
[[noreturn]] void runInRealWindow(const fixture::ClientDirectory& client, const test::XSession& x,
    RealWindowScenario& scenario, const test::TestShardConfig& config,
    const std::function<void(test::TestShardServer&, test::StageWorld&)>& prepare = {});

} // namespace app_test
