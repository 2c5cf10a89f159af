/*
 * Drives the program in its real window through a list of steps, one per main-loop update.
 * `updated()` begins each step by running its act once and noting the start tick, then asks `done`
 * on each later update until it holds or the step limit passes. When the limit passes, it prints
 * where it stuck and posts a quit. During player steps the player's updates feed the watchdog; in
 * the other steps the scenario beats it itself. Window lookup, frame reports and pointer clicks go
 * through the X session. `started()` must run before any step can end the run, since `endRun()`
 * posts through the session it stores.
 */
#include "real_window_scenario.h"

#include "app/scenario_runner.h"
#include "fixtures/client_directory.h"
#include "gump/gump.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "protocol/login_state.h"
#include "support/client_run.h"
#include "support/scoped_environment.h"
#include "support/stage_world.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace app_test {

namespace {

// The main loop may stand this long before the watchdog ends the run.
constexpr uint32_t kRealWindowStallMs = 30000;
// How long a step may wait for its condition (the login road included).
constexpr uint32_t kRealWindowStepLimitMs = 60000;
// `settled()` needs more than this many true updates in a row: with 6, the seventh consecutive
// true returns true, and any false resets the count.
constexpr int32_t kRealWindowSettleUpdates = 6;

test::WorldPlayer::Options playerOptions()
{
    test::WorldPlayer::Options options;
    // The scenario's steps end the run, not the player.
    options.worldSeconds = 3600;
    options.comebackMs = 3600 * 1000;
    return options;
}

std::string areaText(const test::XArea& area)
{
    return std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.width) + "x"
        + std::to_string(area.height);
}

} // namespace

RealWindowScenario::RealWindowScenario(const test::XSession& x)
    : m_x(x)
    , m_watchdog(kRealWindowStallMs, "the client's main loop")
    , m_player(m_watchdog, playerOptions())
{
}

void RealWindowScenario::started(ClientSession& session)
{
    m_session = &session;
    m_player.started(session);
    addSteps();
}

void RealWindowScenario::finished(ClientSession& session) { m_player.finished(session); }

void RealWindowScenario::step(std::string name, std::function<void()> act, std::function<bool()> done)
{
    m_steps.push_back({ std::move(name), std::move(act), std::move(done), false });
}

void RealWindowScenario::playerStep(std::string name, std::function<bool()> done)
{
    m_steps.push_back({ std::move(name), nullptr, std::move(done), true });
}

void RealWindowScenario::addLogin()
{
    playerStep("the login road into the world", [this] { return settled(loginSession().loggedIn); });
}

bool RealWindowScenario::settled(bool condition)
{
    m_settle = condition ? m_settle + 1 : 0;
    return m_settle > kRealWindowSettleUpdates;
}

void RealWindowScenario::updated()
{
    // Once the run has ended or the steps are used up, keep beating so the watchdog does not cut
    // short the loop's wind-down.
    if (m_ended || m_index >= m_steps.size()) {
        m_watchdog.beat();
        return;
    }
    Step& step = m_steps[m_index];
    // Only a player step lets the player act and beat the watchdog; in the others its driving
    // rests.
    if (step.playerDrives)
        m_player.updated();
    else
        m_watchdog.beat();
    const uint32_t now = platform::clock().tickMs();
    // A step's first update only acts and resets the timer and settle count, so `done` is first
    // asked on the following update.
    if (!m_acted) {
        m_acted = true;
        m_stepStart = now;
        m_settle = 0;
        m_watchdog.setState(step.name.c_str());
        if (step.act)
            step.act();
        return;
    }
    if (step.done()) {
        ++m_index;
        m_acted = false;
        return;
    }
    // The unsigned subtraction keeps the elapsed time right even if the tick counter wraps.
    if (now - m_stepStart > kRealWindowStepLimitMs) {
        std::fprintf(stderr, "stuck at: %s\n", step.name.c_str());
        endRun(kStuckExitCode);
    }
}

const std::string& RealWindowScenario::windowId()
{
    // Only a found id is kept; an empty result is looked up again on the next call.
    if (m_windowId.empty())
        m_windowId = m_x.ownWindow(test::WindowMapping::Viewable);
    return m_windowId;
}

bool RealWindowScenario::reportFrame(const std::string& when)
{
    test::XWindowPlace place;
    const test::XArea work = m_x.workArea();
    if (windowId().empty() || !m_x.place(windowId(), place)) {
        std::fprintf(stderr, "%s: the window is not to be found\n", when.c_str());
        return false;
    }
    const bool on = work.contains(place.frame);
    if (on)
        std::fprintf(stderr, "%s: the title bar on the work area\n", when.c_str());
    else
        std::fprintf(stderr, "%s: the frame at %s, off the work area %s\n", when.c_str(),
            areaText(place.frame).c_str(), areaText(work).c_str());
    return on;
}

void RealWindowScenario::clickOn(CGump* gump)
{
    if (!gump || windowId().empty())
        return;
    const ScreenRect rect = gump->screenRect();
    // The pointer goes to the gump's centre: for left 100 and right 300, x is 200.
    m_x.xdotool({ "mousemove", "--window", windowId(), std::to_string((rect.left + rect.right) / 2),
        std::to_string((rect.top + rect.bottom) / 2), "click", "1" });
}

void RealWindowScenario::endRun(int code)
{
    m_ended = true;
    m_session->window.postMessage({ platform::MessageKind::Quit, uint32_t(code), 0, 0, 0 });
}

void runInRealWindow(const fixture::ClientDirectory& client, const test::XSession& x, RealWindowScenario& scenario,
    const test::TestShardConfig& config, const std::function<void(test::TestShardServer&, test::StageWorld&)>& prepare)
{
    // These are set before the server and client start, so the client opens a real X11 window on
    // the test's display.
    test::ScopedEnvironment headless("VARDUN_HEADLESS", "0");
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnvironment display("DISPLAY", x.display().c_str());
    test::TestShardServer server(config);
    // Exit code 3 marks a server that could not listen, distinct from `kStuckExitCode` (4).
    if (!server.isListening())
        std::exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    if (prepare)
        prepare(server, stage);
    const int code = test::runClientAgainstServer(server, client.path(), scenario);
    // Flushing before exit lets the scenario's lines on standard error reach the death test's
    // matcher.
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace app_test
