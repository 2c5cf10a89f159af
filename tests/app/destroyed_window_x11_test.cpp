// The program's real window destroyed by another program (xdotool's
// windowclose, as a desktop tool or a script does it) on an X display of
// the test's own, with no window manager and under one (openbox): each run
// must end by itself, with the program's orderly exit (code 0), within a
// bound. The whole program at the main menu and in the world, with the
// settings a player has (the pointer timer on); the destruction comes from
// outside whenever the other program gets to it, so it may land in any part
// of the program's loop: several runs of each, side by side on the display,
// each destroyed as soon as it stands.
//
// Whether the window library then waits on the gone window depends on what
// its memory held where it reads attributes the server no longer has, which
// a whole run leaves to chance. So the platform's display and window are
// also closed alone after a loss, as the program closes them, with that
// memory made to read as a mapped window.

#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "platform/display.h"
#include "platform/window.h"
#include "support/child_exit.h"
#include "support/scoped_environment.h"
#include "support/stage_world.h"
#include "support/x_session.h"

#include "real_window_scenario.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace destroyed_window_x11 {

using test::WindowManager;

// Runs of each case, side by side on the case's display.
constexpr int kRuns = 3;
// How long a run may take to stand (its window shown, the world entered).
constexpr auto kStandLimit = std::chrono::seconds(90);
// How long a run may take to end once its window is gone: a bound on an
// end that never comes, not a measure of speed. The orderly end under the
// sanitizers closes with the leak check of the whole heap, which took more
// than 10 s on two processors shared with the rest of the suite.
constexpr auto kEndLimit = std::chrono::seconds(60);
constexpr int kNotShownExitCode = 5;
constexpr int kNeverLostExitCode = 6;

enum class Place : uint8_t {
    WindowAlone,
    MainMenu,
    World,
};

const char* placeName(Place place)
{
    switch (place) {
    case Place::WindowAlone:
        return "TheWindowAlone";
    case Place::MainMenu:
        return "AtTheMainMenu";
    case Place::World:
        return "InTheWorld";
    }
    return "";
}

struct DestroyCase {
    WindowManager manager;
    Place place;
};

void PrintTo(const DestroyCase& row, std::ostream* out)
{
    *out << test::windowManagerName(row.manager) << " " << placeName(row.place);
}

// Tells the test the window's id on `tell`, a line.
bool tellWindow(int tell, const std::string& window)
{
    const std::string line = window + "\n";
    const bool told = write(tell, line.data(), line.size()) == ssize_t(line.size());
    close(tell);
    return told;
}

// The whole program up to where it stands, then telling the test its
// window's id and waiting for the end the destruction brings.
class StandAndWait final : public app_test::RealWindowScenario {
public:
    StandAndWait(const test::XSession& x, Place place, int tell)
        : RealWindowScenario(x)
        , m_place(place)
        , m_tell(tell)
    {
    }

private:
    void addSteps() override
    {
        if (m_place == Place::World)
            addLogin();
        step("the window shown", nullptr, [this] { return settled(!windowId().empty()); });
        step(
            "the window's id told",
            [this] {
                if (!tellWindow(m_tell, windowId()))
                    endRun(app_test::kStuckExitCode);
            },
            // Only the destruction ends the run.
            [] { return false; });
    }

    Place m_place;
    int m_tell;
};

// Writes a pattern over the stack below the caller: a call made next that
// reads its own stack memory before writing it reads the pattern, not the
// zeros a fresh stack holds.
[[gnu::noinline]] void paintStack()
{
    volatile uint8_t area[256 * 1024];
    for (size_t i = 0; i < sizeof area; ++i)
        area[i] = 0xA5;
}

// The platform's display and window as the program opens them; once the
// window's Destroy message has come (its loss), both closed as the program
// closes them.
[[noreturn]] void openLoseAndClose(const test::XSession& x, int tell)
{
    std::unique_ptr<platform::Display> display = platform::createSdlDisplay("Destroyed window", 320, 240);
    std::unique_ptr<platform::Window> window = display ? platform::createSdlWindow() : nullptr;
    if (!window || !window->create({ "Destroyed window", 320, 240, false }))
        _exit(kNotShownExitCode);
    const auto limit = std::chrono::steady_clock::now() + kStandLimit;
    std::string id;
    bool lost = false;
    while (!lost && std::chrono::steady_clock::now() < limit) {
        platform::WindowMessage message;
        while (window->peekMessage(message))
            lost = lost || message.kind == platform::MessageKind::Destroy;
        if (id.empty() && !(id = x.ownWindow(test::WindowMapping::Viewable)).empty() && !tellWindow(tell, id))
            _exit(kNotShownExitCode);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!lost)
        _exit(kNeverLostExitCode);
    paintStack();
    window.reset();
    display.reset();
    _exit(0);
}

// Ends the process with the run's exit code.
[[noreturn]] void runUntilDestroyed(
    const fixture::ClientDirectory& client, const test::XSession& x, Place place, int tell)
{
    if (place == Place::WindowAlone) {
        test::ScopedEnvironment display("DISPLAY", x.display().c_str());
        test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
        openLoseAndClose(x, tell);
    }
    StandAndWait scenario(x, place, tell);
    app_test::runInRealWindow(client, x, scenario, test::stageShardConfig());
}

struct ClientRun {
    pid_t child = -1;
    int told = -1;
    std::string line;
    bool destroyed = false;
    // The exit code once ended; -2 ended otherwise, -3 still running after
    // the bound, -4 never stood.
    int code = -1;
    // Once the window is gone, when the run must have ended.
    std::chrono::steady_clock::time_point endBy;
};

// Reads what the run told so far; true once its line is whole.
bool readTold(ClientRun& run)
{
    pollfd ready { run.told, POLLIN, 0 };
    while (poll(&ready, 1, 0) > 0) {
        char c = 0;
        if (read(run.told, &c, 1) != 1)
            break;
        if (c == '\n')
            return true;
        run.line.push_back(c);
    }
    return false;
}

// The cases share a display for each window manager.
class DestroyedWindow : public ::testing::TestWithParam<DestroyCase> {
protected:
    static void TearDownTestSuite() { s_sessions.clear(); }
    static test::XSessions s_sessions;
};

test::XSessions DestroyedWindow::s_sessions;

TEST_P(DestroyedWindow, EndsInOrderWithinABound)
{
    test::XSession& x = s_sessions.fresh(GetParam().manager);
    ASSERT_EQ(x.failure(), "");
    // Each client directory installs its file manager over the one before
    // it: they go in the reverse order, or the process is left with a freed
    // one installed for every case that runs after this one.
    struct ClientDirectories {
        std::vector<std::unique_ptr<fixture::ClientDirectory>> made;
        void push_back(std::unique_ptr<fixture::ClientDirectory> client) { made.push_back(std::move(client)); }
        std::unique_ptr<fixture::ClientDirectory>& back() { return made.back(); }
        ~ClientDirectories()
        {
            while (!made.empty())
                made.pop_back();
        }
    } clients;
    std::vector<ClientRun> runs(kRuns);
    std::fflush(nullptr);
    for (ClientRun& run : runs) {
        clients.push_back(std::make_unique<fixture::ClientDirectory>());
        if (GetParam().place != Place::WindowAlone) {
            ASSERT_TRUE(fixture::writeSampleDataSet(clients.back()->path()));
        }
        int pipe[2] = { -1, -1 };
        ASSERT_EQ(::pipe(pipe), 0);
        run.child = fork();
        ASSERT_GE(run.child, 0);
        if (run.child == 0) {
            close(pipe[0]);
            runUntilDestroyed(*clients.back(), x, GetParam().place, pipe[1]);
        }
        close(pipe[1]);
        run.told = pipe[0];
    }

    const auto standBy = std::chrono::steady_clock::now() + kStandLimit;
    bool pending = true;
    while (pending) {
        pending = false;
        const auto now = std::chrono::steady_clock::now();
        for (ClientRun& run : runs) {
            if (run.code != -1 || (run.code = test::endedWith(run.child)) != -1)
                continue;
            if (!run.destroyed && readTold(run)) {
                // Another program destroys the window.
                run.destroyed = x.xdotool({ "windowclose", run.line });
                run.endBy = std::chrono::steady_clock::now() + kEndLimit;
            }
            if ((run.destroyed && now > run.endBy) || (!run.destroyed && now > standBy)) {
                kill(run.child, SIGKILL);
                waitpid(run.child, nullptr, 0);
                run.code = run.destroyed ? -3 : -4;
                continue;
            }
            pending = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    int hung = 0;
    for (const ClientRun& run : runs) {
        close(run.told);
        EXPECT_TRUE(run.destroyed) << "a run's window was never destroyed (the run ended with " << run.code << ")";
        hung += run.code == -3;
        if (run.destroyed && run.code != -3) {
            EXPECT_EQ(run.code, 0) << "a run whose window was destroyed ended otherwise than in order";
        }
    }
    EXPECT_EQ(hung, 0) << hung << " of " << kRuns << " runs did not end within "
                       << std::chrono::duration_cast<std::chrono::seconds>(kEndLimit).count()
                       << " s of their window's destruction";
}

std::vector<DestroyCase> destroyCases()
{
    std::vector<DestroyCase> cases;
    for (WindowManager manager : { WindowManager::None, WindowManager::Openbox }) {
        for (Place place : { Place::WindowAlone, Place::MainMenu, Place::World })
            cases.push_back({ manager, place });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Desktops, DestroyedWindow, ::testing::ValuesIn(destroyCases()),
    [](const ::testing::TestParamInfo<DestroyCase>& param) {
        return std::string(test::windowManagerName(param.param.manager)) + "_" + placeName(param.param.place);
    });

} // namespace destroyed_window_x11
} // namespace
