// The memory of the picture follows the window's size, met as a player
// meets it: the real program runs headless against the test server's stage
// and enters the world (where the window may be resized), and its window is
// made very large and then small again as a desktop does it (the window's
// Size message). Once frames of each size are shown, the back buffer, the
// copy of the picture as shown and the display's surface hold no more than
// the small window needs.

#include "app/frame_present.h"
#include "app/main_window.h"
#include "platform/headless/headless_display.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace window_memory {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kLargeWidth = 3840;
constexpr int32_t kLargeHeight = 2160;

class WindowMemorySession final : public StageScenario {
public:
    WindowMemorySession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // Settled once frames of the size are shown.
    bool shownAt(int32_t width, int32_t height)
    {
        return settled(main().clientWidth() == width && main().clientHeight() == height
            && display().frameWidth() == width && display().frameHeight() == height);
    }

    // What the three hold in memory.
    void sayStorage(const std::string& when)
    {
        WindowPresenter& presenter = m_session->presenter;
        say(when + ": the back buffer holds " + std::to_string(presenter.backBuffer().storageBytes() / 1024)
            + " KiB, the picture as shown " + std::to_string(presenter.shownPictureBytes() / 1024)
            + " KiB, the display " + std::to_string(display().storageBytes() / 1024) + " KiB");
    }

    void addSteps() override
    {
        step(
            "a very large window", [this] { window().setClientSize(kLargeWidth, kLargeHeight); },
            [this] {
                if (!shownAt(kLargeWidth, kLargeHeight))
                    return false;
                sayStorage("at 3840x2160");
                return true;
            });
        step(
            "a small window again", [this] { window().setClientSize(640, 480); },
            [this] {
                if (!shownAt(640, 480))
                    return false;
                sayStorage("at 640x480");
                return true;
            });
        addQuitStep();
    }
};

class HeadlessWindowMemory : public app_test::HeadlessClientTest {
protected:
    HeadlessWindowMemory()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessWindowMemory, TheBuffersFollowTheWindowDownAfterAVeryLargeWindow)
{
    EXPECT_EXIT(app_test::playStageSession<WindowMemorySession>(client.path()), ::testing::ExitedWithCode(0),
        "at 3840x2160: the back buffer holds 16200 KiB, the picture as shown 16200 KiB, the display 32400 KiB\n"
        "at 640x480: the back buffer holds 600 KiB, the picture as shown 600 KiB, the display 1200 KiB\n$");
}

} // namespace
} // namespace window_memory
