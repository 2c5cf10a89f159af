// The screen after the world scrolled under a step, as the player sees it:
// the real program runs headless on the sample data against the test
// server's stage, and the player takes one step with the Right key (its
// strokes as an SDL keyboard reports them). The step scrolls the world in
// the back buffer's ring, so the picture no longer starts at the ring's
// first pixel; once the step is over, the screen shown is what a redraw of
// everything draws. And where a row of the picture runs over the ring's end
// and on at its start (the wrap point): the pointer rested across it and
// moved away, and boards the server puts down across it, leave the screen
// as a redraw of everything draws it.

#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "app/pointer.h"
#include "app/world_view_wiring.h"
#include "fixtures/sample_window_art.h"
#include "gfx/back_buffer.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "support/sdl_chords.h"
#include "support/shown_picture.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/walking.h"
#include "world/world_screen.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace scrolled_world {

// The arrow keys' scancodes: a step to the east, the west and the north.
constexpr int32_t kRightScancode = 79;
constexpr int32_t kLeftScancode = 80;
constexpr int32_t kUpScancode = 82;
// How long a press is given to start a step before the key is pressed again.
constexpr uint32_t kTurnWaitMs = 1500;

class ScrolledWorldScenario : public app_test::StageScenario {
public:
    explicit ScrolledWorldScenario(test::StageWorld& stage)
        : StageScenario(stage)
    {
    }

protected:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }
    BackBuffer& buffer() { return m_session->presenter.backBuffer(); }

    // The pixels where the picture shown differs from the one a redraw of
    // everything shows: the world drawn anew over the whole screen, every
    // gump composed over it and the whole picture sent. This runs in an
    // update, before its frame: what the update changed (the quest arrow's
    // flash, a name aging away) is first drawn and sent the way that frame
    // would, so that both pictures show one state.
    int64_t differsFromWholeRedraw()
    {
        renderWorldFrame(buffer(), nullptr);
        m_session->desktop.composeAndPresent(PresentKind::IfChanged);
        const test::ShownPicture shown = test::shownPicture(display());
        buffer().invalidateWholeScreen();
        renderWorldFrame(buffer(), nullptr);
        m_session->desktop.composeAndPresent(PresentKind::Always);
        const test::ShownPicture whole = test::shownPicture(display());
        if (shown.width != whole.width || shown.height != whole.height)
            return -1;
        return test::differingPixels(shown, whole);
    }

    // The game-area point whose pixel is the ring's first: the row through
    // it runs over the ring's end and on at its start.
    void wrapPoint(int32_t& x, int32_t& y)
    {
        const int64_t count = buffer().pixelCount();
        const int64_t wrap = (count - buffer().ringStart()) % count;
        x = int32_t(wrap % buffer().width());
        y = int32_t(wrap / buffer().width());
    }

    // A step with an arrow key; `then` once it is over.
    void addStep(const char* name, int32_t scancode, std::function<bool()> then)
    {
        step(
            name,
            [this, scancode] {
                m_fromX = player() ? player()->x : 0;
                m_fromY = player() ? player()->y : 0;
                press(scancode);
            },
            [this, scancode, then] {
                const PlayerMobile* self = player();
                const bool moved = self && (self->x != m_fromX || self->y != m_fromY);
                // A player facing elsewhere turns first.
                if (!moved && platform::clock().tickMs() - m_pressedAt > kTurnWaitMs)
                    press(scancode);
                if (!settled(moved && isWalkIdle() && stepQueue().count == 0))
                    return false;
                return then();
            });
    }

private:
    void press(int32_t scancode)
    {
        m_pressedAt = platform::clock().tickMs();
        test::deliverStrokes(window(), test::sdlKeyPress(scancode, 0, false));
    }

    int16_t m_fromX = 0;
    int16_t m_fromY = 0;
    uint32_t m_pressedAt = 0;
};

class ScrolledWorldSession final : public ScrolledWorldScenario {
public:
    ScrolledWorldSession(test::StageWorld& stage, app_test::StageLog&)
        : ScrolledWorldScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        addStep("a step east", kRightScancode, [this] {
            const bool scrolled = buffer().ringStart() != 0;
            say(std::string("the world ") + (scrolled ? "scrolled" : "not scrolled") + ", "
                + std::to_string(differsFromWholeRedraw()) + " pixels differ from a whole redraw");
            return true;
        });
        addQuitStep();
    }
};

// Boards the server puts down: wider than a cell, so that a place on the
// cells and a height put their middle within a few pixels of any point.
constexpr uint32_t kBoards = 0x40000C00;
// Tries at placing the boards over the wrap point, each from where the
// last one showed them.
constexpr int32_t kPlacingTries = 4;
// Where the pointer goes when it leaves the wrap point: the game area's
// left, away from it and from the windows.
constexpr int32_t kAwayX = 120;
constexpr int32_t kAwayY = 200;

class BoardsPart final : public test::StagePart {
public:
    void serials(std::vector<test::StageSerials>& out) const override
    {
        out.push_back({ kBoards, 1, "the boards put across the wrap point" });
    }
};

class WrapPointSession final : public ScrolledWorldScenario {
public:
    WrapPointSession(test::StageWorld& stage, app_test::StageLog&)
        : ScrolledWorldScenario(stage)
    {
    }

private:
    // Whether the rectangle cuts the wrap point's row at the point and has
    // rows above and below it: a redraw of it comes in four pieces.
    bool cutInFour(const ScreenRect& rect) const
    {
        return rect.left < m_wrapX && m_wrapX < rect.right && rect.top < m_wrapY && m_wrapY + 1 < rect.bottom;
    }

    static ScreenRect pointerBox()
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        getPointerPosition(left, top);
        getCursorImageSize(width, height);
        return { left, top, left + width, top + height };
    }

    // The boards' picture in game-area pixels.
    static ScreenRect boardsShown()
    {
        const WorldObject* boards = findObjectBySerial(kBoards);
        if (!boards || boards->screenRect.isEmpty())
            return {};
        const WorldScreen& screen = worldScreen();
        const ScreenRect& rect = boards->screenRect;
        return { rect.left - screen.viewPixelX, rect.top - screen.viewPixelY, rect.right - screen.viewPixelX,
            rect.bottom - screen.viewPixelY };
    }

    void sendBoards(int32_t x, int32_t y, int32_t z)
    {
        m_boardsX = x;
        m_boardsY = y;
        m_boardsZ = z;
        m_server->sendToWorldSoon({ test::worldItemPacket(
            kBoards, fixture::kSampleBoardsGraphic, 1, uint16_t(x), uint16_t(y), int8_t(z), 0) });
    }

    // Moves the boards by whole cells and heights so that their middle comes
    // onto the wrap point: a cell east moves them 22 pixels right and down,
    // a cell south 22 left and down, a step of height 4 up.
    void moveBoardsOntoTheWrapPoint(const ScreenRect& shown)
    {
        const double right = (m_wrapX - (shown.left + shown.right) / 2.0) / 22.0;
        const double down = (m_wrapY + 1 - (shown.top + shown.bottom) / 2.0) / 22.0;
        const int32_t across = int32_t(std::lround(right));
        int32_t along = int32_t(std::lround(down));
        if ((across + along) % 2 != 0)
            along += down > along ? 1 : -1;
        const int32_t rest = int32_t(std::lround((down - along) * 22.0 / 4.0));
        sendBoards(m_boardsX + (across + along) / 2, m_boardsY + (along - across) / 2, m_boardsZ - rest);
    }

    // A step west and one north move the picture right and down in the
    // ring, which then wraps inside the game area.
    void addStepsToAWrap()
    {
        addStep("a step west", kLeftScancode, [] { return true; });
        addStep("a step north", kUpScancode, [this] {
            wrapPoint(m_wrapX, m_wrapY);
            return true;
        });
    }

    void addSteps() override
    {
        addStepsToAWrap();
        // Put down near the player, then moved until they lie across the
        // wrap point.
        step(
            "the boards across the wrap point",
            [this] {
                if (const PlayerMobile* self = player())
                    sendBoards(self->x - 3, self->y - 3, self->z);
            },
            [this] {
                const WorldObject* boards = findObjectBySerial(kBoards);
                if (!boards || boards->x != m_boardsX || boards->y != m_boardsY || boards->z != m_boardsZ)
                    return false;
                const ScreenRect shown = boardsShown();
                if (shown.isEmpty())
                    return false;
                if (!cutInFour(shown) && ++m_tries < kPlacingTries) {
                    moveBoardsOntoTheWrapPoint(shown);
                    return false;
                }
                if (!settled(true))
                    return false;
                say(std::string("boards across the wrap point: ") + (cutInFour(shown) ? "yes" : "no") + "; "
                    + std::to_string(differsFromWholeRedraw()) + " pixels differ from a whole redraw");
                return true;
            });
        // The whole redraw began the ring anew.
        addStepsToAWrap();
        // Put on the wrap point, then moved so that its box begins a pixel
        // before it and three quarters of the box lie above it: the row cut
        // there runs mostly after the wrap, through the arrow's wide part.
        // Then away; the next step sends the whole picture from the ring.
        step("the pointer on the wrap point", [this] { moveTo(m_wrapX, m_wrapY); }, [this] { return settled(true); });
        step(
            "the pointer's box across the wrap point",
            [this] {
                const ScreenRect box = pointerBox();
                moveTo(m_wrapX + m_wrapX - 1 - box.left, m_wrapY + m_wrapY - (box.top + box.height() * 3 / 4));
            },
            [this] {
                if (!settled(true))
                    return false;
                m_pointerAcross = cutInFour(pointerBox());
                return true;
            });
        step("the pointer away", [this] { moveTo(kAwayX, kAwayY); }, [this] { return settled(true); });
        addStep("a step west after it", kLeftScancode, [this] {
            say(std::string("the pointer rested across the wrap point: ") + (m_pointerAcross ? "yes" : "no")
                + "; after a step, " + std::to_string(differsFromWholeRedraw()) + " pixels differ from a whole redraw");
            return true;
        });
        addQuitStep();
    }

    int32_t m_wrapX = 0;
    int32_t m_wrapY = 0;
    bool m_pointerAcross = false;
    int32_t m_boardsX = 0;
    int32_t m_boardsY = 0;
    int32_t m_boardsZ = 0;
    int32_t m_tries = 0;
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

TEST_F(HeadlessScrolledWorld, ThePointerAndBoardsAcrossTheWrapPointLeaveWhatAWholeRedrawDraws)
{
    EXPECT_EXIT(
        [this] {
            std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
            parts.push_back(std::make_unique<BoardsPart>());
            test::StageWorld stage(std::move(parts));
            app_test::StageLog log;
            WrapPointSession session(stage, log);
            app_test::playStageScenario(client.path(), stage, log, session);
        }(),
        ::testing::ExitedWithCode(0),
        "boards across the wrap point: yes; 0 pixels differ from a whole redraw\n"
        "the pointer rested across the wrap point: yes; after a step, 0 pixels differ from a whole redraw\n$");
}

} // namespace scrolled_world
} // namespace
