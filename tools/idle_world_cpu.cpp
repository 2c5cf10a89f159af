// Measures what the whole client costs while the player sits idle in the
// world: the client runs headless in this process on the sample data set,
// logs in to the test server's stage through the real front end, opens the
// given number of windows as a player opens them (the paperdoll, the
// backpack and the journal through the menubar, the status through the
// paperdoll's button), waits for things to settle, and then does nothing
// for the given seconds while the stage's world lives on: the player and the
// vendor play their idle actions, the quest arrow on the ground flashes. Printed: the client's own CPU time (user and
// system, every thread of the process but the test server's and the run's
// watchdog), as a share of one core, and each thread's share. With --sound the headless window keeps
// SDL's sound device (SDL_AUDIODRIVER picks its driver, "dummy" when unset),
// so that the sound thread is counted as on a desktop.
//
// With --window the client opens its real window on the X display that
// DISPLAY names (an Xvfb for a test, with a window manager as a desktop has
// it), as a player has it: frames are sent to the display, its events read,
// and the pointer timer runs as the settings give it by default. The desktop's pointer is put beside the
// window before the client starts, and the client's pointer is left at the
// corner of its window where a pointer that went out would leave it. With
// --desktop the tool starts a display of its own for that (Xvfb) with a
// window manager (openbox) on it, as a desktop has one. With
// --unmapped the window is unmapped (what a minimise does) once the windows
// are open, and stays so while measured.
//
// Also printed: the main loop's passes a second and the ticks it slept
// through, the frames sent to the display a second, and the main thread's
// CPU share in each slice of kSliceMs, whose median is the figure a bound
// is held to: counts do not grow when other programs load the machine, and
// the median slice leaves out the slices a burst of such load inflated.
// --max-passes, --max-frames and --max-percent set bounds (passes and frames
// a second, the median slice's share of a core); the run fails when one is
// exceeded.
//
//   idle_world_cpu [--seconds N] [--windows 0..4] [--sound] [--window] [--desktop] [--unmapped]
//                  [--max-passes N] [--max-frames N] [--max-percent P]

#include "app/client_scenario.h"
#include "app/frame_present.h"
#include "app/main_loop.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/window.h"
#include "support/long_run.h"
#include "support/run_watch.h"
#include "support/scoped_environment.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/thread_cpu_time.h"
#include "support/world_player.h"
#include "support/x_session.h"
#include "windows/menubar.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Last: the window system's headers define macros (None, Bool, Status).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// What /proc counts CPU time in.
constexpr double kTicksPerSecond = 100;
constexpr uint32_t kSettleMs = 10000;
constexpr uint32_t kWindowsAtMs = 3000;
constexpr uint32_t kPointerAsideAtMs = 4000;
constexpr uint32_t kUnmapAtMs = 5000;
constexpr uint32_t kSliceMs = 3000;
// The menubar's paperdoll, inventory and journal buttons; the fourth window
// is the status, opened from the paperdoll.
constexpr int32_t kWindowButtons[] = { 1, 2, 3 };
constexpr int32_t kWindowCount = 4;
// The paperdoll's status button, by its place in the paperdoll.
constexpr int32_t kStatusButtonY = 233;

struct ThreadTime {
    std::string name;
    uint64_t ticks = 0;
};

// Every thread of the process: its CPU ticks (user and system) and name.
std::map<int64_t, ThreadTime> threadTimes()
{
    std::map<int64_t, ThreadTime> times;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream statFile(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        const size_t close = stat.rfind(')');
        const size_t open = stat.find('(');
        if (close == std::string::npos || open == std::string::npos)
            continue;
        // After the name: state, then fields 4 to 13, then utime and stime.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        uint64_t user = 0, system = 0;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index == 14)
                user = std::strtoull(field.c_str(), nullptr, 10);
            if (index == 15)
                system = std::strtoull(field.c_str(), nullptr, 10);
        }
        const int64_t id = std::strtoll(entry.path().filename().c_str(), nullptr, 10);
        times[id] = { stat.substr(open + 1, close - open - 1), user + system };
    }
    return times;
}

// The process's CPU time, user and system, of every thread it ran (those
// that ended too), in /proc's ticks.
uint64_t processTicks()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ticks = [](const timeval& time) {
        return uint64_t(time.tv_sec) * uint64_t(kTicksPerSecond)
            + uint64_t(time.tv_usec) * uint64_t(kTicksPerSecond) / 1000000u;
    };
    return ticks(usage.ru_utime) + ticks(usage.ru_stime);
}

// The thread this runs on, as /proc names it.
int64_t ownThreadId()
{
    std::ifstream statFile("/proc/thread-self/stat");
    int64_t id = -1;
    statFile >> id;
    return id;
}

int usage()
{
    std::fprintf(stderr,
        "usage: idle_world_cpu [--seconds N] [--windows 0..4] [--sound] [--window] [--desktop] [--unmapped] "
        "[--max-passes N] "
        "[--max-frames N] [--max-percent P]\n");
    return 2;
}

// A measured figure against its bound (negative: none); false when exceeded.
bool holds(const char* what, double figure, double bound)
{
    if (bound < 0)
        return true;
    const bool held = figure <= bound;
    std::printf("  bound %s: %.3f %s %.3f\n", what, figure, held ? "<=" : "EXCEEDS", bound);
    return held;
}

// The windows the player has open, by type name (the menubar and the
// world's own pieces, the world view among them, left out).
std::string openWindows()
{
    std::string names;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        const std::string name = gump->typeName();
        if (!gump->isVisible() || name == "menubar" || name == "GameAreaEdgeGump" || name == "normal gump"
            || name == "pointer gump" || name == "map gump")
            continue;
        names += (names.empty() ? "" : ", ") + name;
    }
    return names.empty() ? "none" : names;
}

// The desktop the client's real window is on, reached through a connection
// of the tool's own, as another program (a window manager, a pointer)
// reaches it. Main thread only.
class Desktop {
public:
    Desktop()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~Desktop()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // Puts the desktop's pointer at the screen's bottom right corner, which
    // the client's window, made at its top left, does not cover.
    void putPointerAside()
    {
        const int screen = DefaultScreen(m_display);
        XWarpPointer(m_display, None, RootWindow(m_display, screen), 0, 0, 0, 0, DisplayWidth(m_display, screen) - 1,
            DisplayHeight(m_display, screen) - 1);
        XSync(m_display, False);
    }

    // The window of this process (the window system's property that names
    // a window's process), however deep a window manager put it, mapped or
    // not; 0 when there is none.
    Window clientWindow() { return Window(test::processWindow(m_display, test::WindowMapping::Any)); }

    // Unmaps the window, as a minimise does; false when it could not be
    // seen unmapped.
    bool unmap(Window window)
    {
        XUnmapWindow(m_display, window);
        XSync(m_display, False);
        XWindowAttributes attributes {};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsUnmapped;
    }

private:
    Display* m_display;
};

void clickButton(test::WorldPlayer& player, CGump* button)
{
    if (!button)
        return;
    int32_t x = button->width() / 2, y = button->height() / 2;
    button->localToScreen(x, y);
    player.post({ platform::MessageKind::MouseMove, 0, 0, x, y });
    player.post({ platform::MessageKind::LeftButtonDown, 1, 0, x, y });
    player.post({ platform::MessageKind::LeftButtonUp, 0, 0, x, y });
}

CGump* statusButton()
{
    CGump* paperdoll = test::findGump("paperdoll gump");
    for (CGump* child = paperdoll ? paperdoll->firstChild() : nullptr; child; child = child->next()) {
        if (child->y() == kStatusButtonY)
            return child;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t seconds = 60;
    int32_t windows = 0;
    bool sound = false;
    bool realWindow = false;
    bool ownDesktop = false;
    bool unmapped = false;
    double maxPasses = -1, maxFrames = -1, maxPercent = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sound") {
            sound = true;
        } else if (argument == "--window") {
            realWindow = true;
        } else if (argument == "--desktop") {
            realWindow = true;
            ownDesktop = true;
        } else if (argument == "--unmapped") {
            realWindow = true;
            unmapped = true;
        } else if (argument == "--seconds" && i + 1 < argc) {
            seconds = uint32_t(std::atoi(argv[++i]));
        } else if (argument == "--max-passes" && i + 1 < argc) {
            maxPasses = std::atof(argv[++i]);
        } else if (argument == "--max-frames" && i + 1 < argc) {
            maxFrames = std::atof(argv[++i]);
        } else if (argument == "--max-percent" && i + 1 < argc) {
            maxPercent = std::atof(argv[++i]);
        } else if (argument == "--windows" && i + 1 < argc) {
            windows = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }
    if (seconds == 0 || windows < 0 || windows > kWindowCount)
        return usage();

    test::ScopedEnvironment keepSound("VARDUN_HEADLESS_SOUND", sound ? "1" : "0");
    test::ScopedEnvironment soundDriver(
        "SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy");

    std::optional<test::XSession> session;
    std::optional<test::ScopedEnvironment> display;
    if (ownDesktop) {
        session.emplace(test::WindowManager::Openbox);
        if (!session->failure().empty()) {
            std::fprintf(stderr, "idle_world_cpu: %s\n", session->failure().c_str());
            return 1;
        }
        display.emplace("DISPLAY", session->display().c_str());
    }
    std::optional<Desktop> desktop;
    if (realWindow) {
        desktop.emplace();
        if (!desktop->isOpen()) {
            std::fprintf(stderr, "idle_world_cpu: no X display could be opened (DISPLAY: %s)\n",
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset");
            return 1;
        }
        desktop->putPointerAside();
    }

    test::TestShardServer server(test::stageShardConfig());
    if (!server.isListening())
        return 1;
    test::StageWorld stage;
    stage.attachTo(server);
    std::atomic<int64_t> serverThread { -1 };

    test::LongRunOptions options;
    options.worldSeconds = (kSettleMs / 1000) + seconds + 5;
    options.comebackMs = 0;
    options.stallMs = 20000;
    options.realWindow = realWindow;
    // A player's window has the pointer timer, which the settings start by
    // default.
    if (realWindow)
        options.clientFiles.emplace_back("vo.cfg", "MouseThread=on\n");

    bool opened = false;
    bool statusOpened = windows < kWindowCount;
    bool leftAside = false;
    bool hidden = false;
    std::string failure;
    bool started = false;
    bool measured = false;
    uint32_t entered = 0;
    uint32_t startMs = 0;
    std::map<int64_t, ThreadTime> before;
    uint64_t processBefore = 0;
    uint64_t passesBefore = 0;
    uint64_t sleptBefore = 0;
    uint64_t framesBefore = 0;
    uint32_t sliceStartMs = 0;
    double sliceStartCpu = 0;
    std::vector<double> slices;
    bool bounded = true;
    std::string shown;
    const test::LongRunResult result = test::runClientLong(
        options, server,
        [&serverThread](test::TestShardServer&) {
            if (serverThread.load() < 0)
                serverThread = ownThreadId();
        },
        [&](test::WorldPlayer& player, uint32_t now) {
            if (entered == 0)
                entered = now;
            const uint32_t inWorld = now - entered;
            if (!opened && inWorld >= kWindowsAtMs) {
                opened = true;
                auto* menubar = static_cast<Menubar*>(test::findGump("menubar"));
                for (int32_t i = 0; menubar && i < std::min(windows, int32_t(std::size(kWindowButtons))); ++i)
                    clickButton(player, menubar->button(kWindowButtons[i]));
            }
            if (opened && !statusOpened && statusButton()) {
                statusOpened = true;
                clickButton(player, statusButton());
            }
            if (opened && !leftAside && inWorld >= kPointerAsideAtMs) {
                // Where a pointer that left the window leaves the client's.
                leftAside = true;
                int32_t width = 0, height = 0;
                player.session()->window.clientSize(width, height);
                player.post({ platform::MessageKind::MouseMove, 0, 0, width - 1, height - 1 });
            }
            if (unmapped && leftAside && !hidden && inWorld >= kUnmapAtMs) {
                hidden = true;
                const Window window = desktop->clientWindow();
                if (!window || !desktop->unmap(window)) {
                    failure = "the client's window could not be found and unmapped";
                    player.finish();
                }
            }
            if (!started && inWorld >= kSettleMs) {
                started = true;
                startMs = now;
                shown = openWindows();
                before = threadTimes();
                processBefore = processTicks();
                passesBefore = player.session()->loop.passCount();
                sleptBefore = player.session()->loop.ticksSleptThrough();
                framesBefore = player.session()->presenter.framesSent();
                sliceStartMs = now;
                sliceStartCpu = test::threadCpuSeconds();
            }
            if (started && !measured && now - sliceStartMs >= kSliceMs) {
                const double cpu = test::threadCpuSeconds();
                slices.push_back(100.0 * (cpu - sliceStartCpu) / (double(now - sliceStartMs) / 1000.0));
                sliceStartMs = now;
                sliceStartCpu = cpu;
            }
            if (started && !measured && now - startMs >= seconds * 1000) {
                measured = true;
                const std::map<int64_t, ThreadTime> after = threadTimes();
                const uint64_t processAfter = processTicks();
                const double elapsed = double(now - startMs) / 1000.0;
                // The whole process, less the test server and the run's
                // watchdog, which are not the client; a thread of the client
                // that ended meanwhile is counted in the whole.
                uint64_t total = processAfter - processBefore;
                uint64_t listed = 0;
                std::vector<std::pair<std::string, uint64_t>> rows;
                for (const auto& [id, time] : after) {
                    const auto found = before.find(id);
                    const uint64_t spent = time.ticks - (found == before.end() ? 0 : found->second.ticks);
                    if (id == serverThread.load() || time.name == test::kWatchdogThreadName) {
                        total -= std::min(total, spent);
                        continue;
                    }
                    listed += spent;
                    rows.emplace_back(time.name + (id == ownThreadId() ? " (main)" : ""), spent);
                }
                if (total > listed)
                    rows.emplace_back("threads that ended", total - listed);
                std::printf("idle in the world for %.1f s, %s, sound device: %s, windows open: %s\n", elapsed,
                    !realWindow    ? "headless"
                        : unmapped ? "real window, unmapped"
                        : ownDesktop ? "real window on a desktop with a window manager"
                                   : "real window",
                    sound ? "SDL" : "none", shown.c_str());
                const double passes = double(player.session()->loop.passCount() - passesBefore) / elapsed;
                const double frames = double(player.session()->presenter.framesSent() - framesBefore) / elapsed;
                std::printf("  main loop: %.1f passes a second, %.1f ticks a second slept through, %.1f frames a "
                            "second sent to the display\n",
                    passes, double(player.session()->loop.ticksSleptThrough() - sleptBefore) / elapsed, frames);
                std::sort(slices.begin(), slices.end());
                const double median = slices.empty() ? 0.0 : slices[slices.size() / 2];
                std::printf("  main thread by slices of %.0f s: median %.3f%%, lowest %.3f%%, highest %.3f%%\n",
                    kSliceMs / 1000.0, median, slices.empty() ? 0.0 : slices.front(),
                    slices.empty() ? 0.0 : slices.back());
                std::printf("  client CPU (user+sys): %.2f s = %.3f%% of a core\n", double(total) / kTicksPerSecond,
                    100.0 * double(total) / kTicksPerSecond / elapsed);
                for (const auto& [name, spent] : rows) {
                    if (spent > 0)
                        std::printf("    %-24s %.2f s = %.3f%%\n", name.c_str(), double(spent) / kTicksPerSecond,
                            100.0 * double(spent) / kTicksPerSecond / elapsed);
                }
                bounded = holds("passes a second", passes, maxPasses) && bounded;
                bounded = holds("frames a second", frames, maxFrames) && bounded;
                bounded = holds("median slice, % of a core", median, maxPercent) && bounded;
                std::fflush(stdout);
                player.finish();
            }
        });
    if (!failure.empty() || !result.failure.empty()) {
        std::fprintf(stderr, "idle_world_cpu: %s\n", (failure.empty() ? result.failure : failure).c_str());
        return 1;
    }
    return measured && bounded ? 0 : 1;
}
