// A window uncovered at the main menu: the desktop keeps no copy of a
// window's contents, so when the display has lost what it showed and the
// window is told to paint (as the SDL window tells it when it is exposed),
// the screen shows the program's picture again, as a whole composition
// sends it.

#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
namespace uncovered_window {

using platform::MessageKind;
using test::findGump;

// What the display holds after it lost its contents.
constexpr uint8_t kLostFill = 0x5A;

class UncoveredSession final : public app_test::SteppedScenario {
private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    void addSteps() override
    {
        step("the main menu", nullptr,
            [this] { return settled(findGump("MainMenu gump") && !findGump("Splash gump")); });
        step(
            "the window uncovered",
            [this] {
                display().loseContents(kLostFill);
                post({ MessageKind::Paint, 0, 0, 0, 0 });
            },
            [this] {
                if (!settled(true))
                    return false;
                const test::ShownPicture shown = test::shownPicture(display());
                m_session->desktop.composeAndPresent(PresentKind::Always);
                std::fprintf(stderr, "uncovered: %lld pixels differ from a whole composition\n",
                    static_cast<long long>(test::differingPixels(shown, test::shownPicture(display()))));
                return true;
            });
        step("the end", [this] { end(); }, [] { return false; });
    }
};

class HeadlessUncoveredWindow : public app_test::HeadlessClientTest {
protected:
    HeadlessUncoveredWindow()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessUncoveredWindow, ShowsTheProgramsPictureAgainAfterThePaint)
{
    UncoveredSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "uncovered: 0 pixels differ from a whole composition\n");
}

} // namespace uncovered_window
} // namespace
