// The pace of an action on a real X display: the whole program runs with
// its SDL window on an X server of the test's own (Xvfb), with the pointer
// timer as the settings give it by default. At its main menu a mobile plays
// an action of delay 10 twice: once with the pointer at rest, once with
// the server's test extension moving the pointer over the window the whole
// time, as a hand does. Either way the action takes a step every 12 game
// frames: the presents the moving pointer asks for (the pointer timer's,
// the tick's) show the action, they never step it.

#include "app/client_scenario.h"
#include "gump/gump_manager.h"
#include "platform/window.h"
#include "world/mobile.h"

#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "support/client_run.h"
#include "support/scoped_environment.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace action_pace_x11 {

constexpr uint32_t kMobileSerial = 0x00000D01;
constexpr int32_t kManBody = 400;
constexpr int32_t kBowAction = 5;
constexpr int32_t kDelay = 10;
// The steps watched in each phase.
constexpr size_t kWatchedSteps = 3;
// Updates the main menu is given to settle before the first action.
constexpr int32_t kSettleUpdates = 20;

class PaceUnderX final : public ClientScenario {
public:
    explicit PaceUnderX(const test::XSession& x)
        : m_x(x)
    {
    }

    void started(ClientSession& session) override { m_session = &session; }

    void updated() override
    {
        if (m_phase == Phase::Settling) {
            if (++m_updates >= kSettleUpdates && findWindow())
                startAction(Phase::AtRest);
            return;
        }
        if (m_phase == Phase::Done)
            return;
        watchAction();
    }

    void finished(ClientSession&) override { stopMoving(); }

private:
    enum class Phase {
        Settling,
        AtRest,
        Moving,
        Done,
    };

    bool findWindow()
    {
        return m_x.xdotool({ "search", "--onlyvisible", "--name", "^Vardun Online" }, &m_windowId)
            && !m_windowId.empty() && m_windowId.find('\n') == std::string::npos;
    }

    void startAction(Phase phase)
    {
        m_phase = phase;
        if (!m_mobile)
            m_mobile = new Mobile(kMobileSerial, kManBody, 0);
        m_mobile->playAnimation(kBowAction, 5, kDelay, 1, false, false);
        m_shownFrame = m_mobile->frame;
        m_lastStepFrame = gumpFrameNumber();
        m_gaps.clear();
    }

    void watchAction()
    {
        if (m_mobile->frame == m_shownFrame && m_mobile->animationRunning)
            return;
        m_shownFrame = m_mobile->frame;
        const uint32_t frame = gumpFrameNumber();
        m_gaps.push_back(frame - m_lastStepFrame);
        m_lastStepFrame = frame;
        if (m_gaps.size() < kWatchedSteps)
            return;
        std::string line = m_phase == Phase::AtRest ? "pointer at rest:" : "pointer moving:";
        for (uint32_t gap : m_gaps)
            line += " " + std::to_string(gap);
        std::fprintf(stderr, "%s game frames a step\n", line.c_str());
        if (m_phase == Phase::AtRest) {
            m_mobile->stopAnimation();
            startMoving();
            startAction(Phase::Moving);
            return;
        }
        stopMoving();
        m_mobile->stopAnimation();
        m_mobile->destroy();
        m_mobile = nullptr;
        m_phase = Phase::Done;
        m_session->window.postMessage({ platform::MessageKind::Close, 0, 0, 0, 0 });
    }

    // The pointer goes to and fro over the window, as fast as the test
    // extension takes it, until told to stop.
    void startMoving()
    {
        m_moving = true;
        m_mover = std::thread([this] {
            for (int32_t step = 0; m_moving; ++step) {
                const std::string x = std::to_string(200 + (step % 2) * 40);
                const std::string y = std::to_string(300 + (step % 3) * 20);
                m_x.xdotool({ "mousemove", "--window", m_windowId, x, y });
            }
        });
    }

    void stopMoving()
    {
        m_moving = false;
        if (m_mover.joinable())
            m_mover.join();
    }

    const test::XSession& m_x;
    ClientSession* m_session = nullptr;
    Phase m_phase = Phase::Settling;
    int32_t m_updates = 0;
    std::string m_windowId;
    Mobile* m_mobile = nullptr;
    uint16_t m_shownFrame = 0;
    uint32_t m_lastStepFrame = 0;
    std::vector<uint32_t> m_gaps;
    std::atomic<bool> m_moving { false };
    std::thread m_mover;
};

[[noreturn]] void playUnderX(const std::string& directory, const test::XSession& x)
{
    PaceUnderX scenario(x);
    installClientScenario(&scenario);
    const int code = test::runClientIn(directory);
    installClientScenario(nullptr);
    std::fflush(nullptr);
    _exit(code);
}

TEST(ActionPaceUnderX, AnActionStepsEveryTwelveFramesWithThePointerAtRestAndMoving)
{
    test::XSession x(test::WindowManager::None);
    ASSERT_EQ(x.failure(), "");
    fixture::ClientDirectory client;
    fixture::writeSampleDataSet(client.path());
    test::ScopedEnvironment display("DISPLAY", x.display().c_str());
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnvironment windowed("VARDUN_HEADLESS", "0");
    test::ScopedEnvironment closeAfter("VARDUN_HEADLESS_CLOSE_MS", nullptr);
    test::ScopedEnvironment timeZone("TZ", "UTC");
    test::ScopedEnvironment language("LC_ALL", "C");
    EXPECT_EXIT(playUnderX(client.path(), x), ::testing::ExitedWithCode(0),
        "pointer at rest: 12 12 12 game frames a step\n(.*\n)*pointer moving: 12 12 12 game frames a step\n");
}

} // namespace action_pace_x11
} // namespace
