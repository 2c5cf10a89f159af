// The screen after the world scrolled under a step, as the player sees it:
// the real program runs headless on the sample data against the test
// server's stage, and the player takes one step with the Right key (its
// strokes as an SDL keyboard reports them). The step scrolls the world in
// the back buffer's ring, so the picture no longer starts at the ring's
// first pixel; once the step is over, the screen shown is what a redraw of
// everything draws.

#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "app/world_view_wiring.h"
#include "gfx/back_buffer.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "support/sdl_chords.h"
#include "support/shown_picture.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/walking.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace scrolled_world {

// The Right key's scancode: a step to the east.
constexpr int32_t kRightScancode = 79;
// How long a press is given to start a step before the key is pressed again.
constexpr uint32_t kTurnWaitMs = 1500;

class ScrolledWorldSession final : public app_test::StageScenario {
public:
    ScrolledWorldSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // The pixels where the picture shown differs from the one a redraw of
    // everything shows: the world drawn anew over the whole screen, every
    // gump composed over it and the whole picture sent.
    int64_t differsFromWholeRedraw()
    {
        const test::ShownPicture shown = test::shownPicture(display());
        BackBuffer& buffer = m_session->presenter.backBuffer();
        buffer.invalidateWholeScreen();
        renderWorldFrame(buffer, nullptr);
        m_session->desktop.composeAndPresent(PresentKind::Always);
        const test::ShownPicture whole = test::shownPicture(display());
        if (shown.width != whole.width || shown.height != whole.height)
            return -1;
        int64_t differing = 0;
        for (int32_t y = 0; y < shown.height; ++y)
            for (int32_t x = 0; x < shown.width; ++x)
                differing += shown.at(x, y) != whole.at(x, y);
        return differing;
    }

    void addSteps() override
    {
        step(
            "a step east",
            [this] {
                m_fromX = player() ? player()->x : 0;
                pressRight();
            },
            [this] {
                const PlayerMobile* self = player();
                const bool moved = self && self->x != m_fromX;
                // A player facing elsewhere turns east first.
                if (!moved && platform::clock().tickMs() - m_pressedAt > kTurnWaitMs)
                    pressRight();
                if (!settled(moved && isWalkIdle() && stepQueue().count == 0))
                    return false;
                const bool scrolled = m_session->presenter.backBuffer().ringStart() != 0;
                say(std::string("the world ") + (scrolled ? "scrolled" : "not scrolled") + ", "
                    + std::to_string(differsFromWholeRedraw()) + " pixels differ from a whole redraw");
                return true;
            });
        addQuitStep();
    }

    void pressRight()
    {
        m_pressedAt = platform::clock().tickMs();
        test::deliverStrokes(window(), test::sdlKeyPress(kRightScancode, 0, false));
    }

    int16_t m_fromX = 0;
    uint32_t m_pressedAt = 0;
};

class HeadlessScrolledWorld : public app_test::HeadlessClientTest {
protected:
    HeadlessScrolledWorld()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessScrolledWorld, AfterAStepTheScreenIsWhatAWholeRedrawDraws)
{
    EXPECT_EXIT(app_test::playStageSession<ScrolledWorldSession>(client.path()), ::testing::ExitedWithCode(0),
        "the world scrolled, 0 pixels differ from a whole redraw\n");
}

} // namespace scrolled_world
} // namespace
