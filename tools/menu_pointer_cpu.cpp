// Measures what a moving pointer costs the running client: the whole client
// runs in this process on the sample data set, with its real window on the X
// display that DISPLAY names (with --desktop, a display of the tool's own,
// Xvfb with the openbox window manager), and the settings as a new
// player has them (the pointer timer on). At the main menu, once the window
// is shown, a thread of the tool moves the desktop's pointer over the window
// as a hand does, a step every 10 ms along a loop that crosses the menu's
// buttons, through a connection of its own, as the mouse reaches the window
// system. After a short settling the client's CPU time (user and system, every
// thread of the process but the mover's) is taken for the given seconds.
//
// Printed: the client's share of a core over the whole stretch, and the
// median of its shares by slices of kSliceMs (the figure a bound is held
// to: CPU time, not wall time, and the median leaves out the slices a burst
// of other programs' load inflated), the main loop's passes a second and
// the frames a second sent to the display. --max-percent bounds the median
// slice; the run fails when it is exceeded or the pointer never reached the
// client.
//
//   menu_pointer_cpu [--seconds N] [--desktop] [--max-percent P]

#include "app/client_scenario.h"
#include "app/frame_present.h"
#include "app/main_loop.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "support/client_run.h"
#include "support/scoped_environment.h"
#include "support/x_session.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: the window system's headers define macros (None, Bool, Status).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr uint32_t kSettleMs = 3000;
constexpr uint32_t kSliceMs = 2000;
constexpr uint32_t kStepMs = 10;
// The loop the pointer goes round, in the client area (the main menu is
// 640 x 480): an ellipse over the menu's middle, where its buttons are.
constexpr double kCentreX = 320;
constexpr double kCentreY = 260;
constexpr double kRadiusX = 220;
constexpr double kRadiusY = 160;
// Steps a round.
constexpr int kStepsARound = 200;

// CPU time of the whole process, in seconds.
double processSeconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

double threadSeconds(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

class PointerMeasure final : public ClientScenario {
public:
    PointerMeasure(uint32_t seconds, double maxPercent)
        : m_seconds(seconds)
        , m_maxPercent(maxPercent)
    {
    }

    void started(ClientSession& session) override { m_session = &session; }

    void updated() override
    {
        const uint32_t now = platform::clock().tickMs();
        switch (m_phase) {
        case Phase::FindingWindow:
            if (m_findStart == 0)
                m_findStart = now;
            if (startMover()) {
                m_phase = Phase::Settling;
                m_phaseStart = now;
            } else if (now - m_findStart > 20000) {
                finish("the client's window was never seen on the display");
            }
            break;
        case Phase::Settling:
            if (now - m_phaseStart >= kSettleMs) {
                m_phase = Phase::Measuring;
                m_phaseStart = now;
                m_sliceStart = now;
                m_startCpu = clientSeconds();
                m_sliceCpu = m_startCpu;
                m_passes = m_session->loop.passCount();
                m_frames = m_session->presenter.framesSent();
                m_movesAtStart = m_moves.load();
            }
            break;
        case Phase::Measuring:
            measure(now);
            break;
        case Phase::Done:
            break;
        }
    }

    void finished(ClientSession&) override { stopMover(); }

    bool held() const { return m_held; }
    const std::string& failure() const { return m_failure; }

private:
    enum class Phase {
        FindingWindow,
        Settling,
        Measuring,
        Done,
    };

    // The client's CPU time: the process's less the mover's.
    double clientSeconds() const { return processSeconds() - threadSeconds(m_moverClock); }

    void measure(uint32_t now)
    {
        if (now - m_sliceStart >= kSliceMs) {
            const double cpu = clientSeconds();
            m_slices.push_back(100.0 * (cpu - m_sliceCpu) / (double(now - m_sliceStart) / 1000.0));
            m_sliceStart = now;
            m_sliceCpu = cpu;
        }
        if (now - m_phaseStart < m_seconds * 1000)
            return;
        const double elapsed = double(now - m_phaseStart) / 1000.0;
        const double whole = 100.0 * (clientSeconds() - m_startCpu) / elapsed;
        std::sort(m_slices.begin(), m_slices.end());
        const double median = m_slices.empty() ? 0.0 : m_slices[m_slices.size() / 2];
        const uint64_t moves = m_moves.load();
        std::printf("the pointer moving at the main menu for %.1f s, %.0f moves a second\n", elapsed,
            double(moves - m_movesAtStart) / elapsed);
        std::printf("  main loop: %.1f passes a second, %.1f frames a second sent to the display\n",
            double(m_session->loop.passCount() - m_passes) / elapsed,
            double(m_session->presenter.framesSent() - m_frames) / elapsed);
        std::printf("  client CPU (user+sys): %.3f%% of a core; by slices of %.0f s: median %.3f%%, lowest "
                    "%.3f%%, highest %.3f%%\n",
            whole, kSliceMs / 1000.0, median, m_slices.empty() ? 0.0 : m_slices.front(),
            m_slices.empty() ? 0.0 : m_slices.back());
        if (m_maxPercent >= 0) {
            m_held = median <= m_maxPercent;
            std::printf("  bound median slice, %% of a core: %.3f %s %.3f\n", median, m_held ? "<=" : "EXCEEDS",
                m_maxPercent);
        }
        std::fflush(stdout);
        finish("");
    }

    void finish(const std::string& failure)
    {
        m_failure = failure;
        if (!failure.empty())
            m_held = false;
        m_phase = Phase::Done;
        stopMover();
        m_session->window.postMessage({ platform::MessageKind::Close, 0, 0, 0, 0 });
    }

    // The mover's own connection finds the window, then goes round.
    bool startMover()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        const Window window = Window(test::processWindow(display, test::WindowMapping::Viewable));
        if (!window) {
            XCloseDisplay(display);
            return false;
        }
        m_moving = true;
        std::atomic<bool> clockTaken { false };
        m_mover = std::thread([this, display, window, &clockTaken] {
            pthread_getcpuclockid(pthread_self(), &m_moverClock);
            clockTaken = true;
            for (int step = 0; m_moving; ++step) {
                const double angle = 2.0 * M_PI * double(step % kStepsARound) / kStepsARound;
                const int x = int(kCentreX + kRadiusX * std::cos(angle));
                const int y = int(kCentreY + kRadiusY * std::sin(angle));
                XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
                XFlush(display);
                ++m_moves;
                timespec pause { 0, long(kStepMs) * 1000000L };
                nanosleep(&pause, nullptr);
            }
            XCloseDisplay(display);
        });
        while (!clockTaken)
            std::this_thread::yield();
        return true;
    }

    void stopMover()
    {
        m_moving = false;
        if (m_mover.joinable())
            m_mover.join();
    }

    uint32_t m_seconds;
    double m_maxPercent;
    ClientSession* m_session = nullptr;
    Phase m_phase = Phase::FindingWindow;
    uint32_t m_findStart = 0;
    uint32_t m_phaseStart = 0;
    uint32_t m_sliceStart = 0;
    double m_startCpu = 0;
    double m_sliceCpu = 0;
    uint64_t m_passes = 0;
    uint64_t m_frames = 0;
    std::vector<double> m_slices;
    std::atomic<bool> m_moving { false };
    std::atomic<uint64_t> m_moves { 0 };
    uint64_t m_movesAtStart = 0;
    clockid_t m_moverClock {};
    std::thread m_mover;
    bool m_held = true;
    std::string m_failure;
};

int usage()
{
    std::fprintf(stderr, "usage: menu_pointer_cpu [--seconds N] [--desktop] [--max-percent P]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t seconds = 20;
    double maxPercent = -1;
    bool ownDesktop = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc)
            seconds = uint32_t(std::atoi(argv[++i]));
        else if (argument == "--desktop")
            ownDesktop = true;
        else if (argument == "--max-percent" && i + 1 < argc)
            maxPercent = std::atof(argv[++i]);
        else
            return usage();
    }
    if (seconds == 0)
        return usage();
    std::optional<test::XSession> session;
    std::optional<test::ScopedEnvironment> display;
    if (ownDesktop) {
        session.emplace(test::WindowManager::Openbox);
        if (!session->failure().empty()) {
            std::fprintf(stderr, "menu_pointer_cpu: %s\n", session->failure().c_str());
            return 1;
        }
        display.emplace("DISPLAY", session->display().c_str());
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "menu_pointer_cpu: DISPLAY names no X display\n");
        return 1;
    }
    test::ScopedEnvironment windowed("VARDUN_HEADLESS", "0");
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnvironment sound("VARDUN_HEADLESS_SOUND", "0");
    test::ScopedEnvironment soundDriver("SDL_AUDIODRIVER", "dummy");
    const std::string closeAfter = std::to_string((seconds + 120) * 1000ull);
    test::ScopedEnvironment closeTimer("VARDUN_HEADLESS_CLOSE_MS", closeAfter.c_str());
    test::ScopedEnvironment timeZone("TZ", "UTC");
    test::ScopedEnvironment language("LC_ALL", "C");

    fixture::ClientDirectory client;
    if (!fixture::writeSampleDataSet(client.path())) {
        std::fprintf(stderr, "menu_pointer_cpu: the sample data set could not be written\n");
        return 1;
    }
    PointerMeasure measure(seconds, maxPercent);
    installClientScenario(&measure);
    const int code = test::runClientIn(client.path());
    installClientScenario(nullptr);
    if (!measure.failure().empty()) {
        std::fprintf(stderr, "menu_pointer_cpu: %s\n", measure.failure().c_str());
        return 1;
    }
    if (code != 0) {
        std::fprintf(stderr, "menu_pointer_cpu: the client exited with code %d\n", code);
        return 1;
    }
    return measure.held() ? 0 : 1;
}
