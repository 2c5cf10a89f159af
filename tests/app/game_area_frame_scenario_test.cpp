// The game area's frame in the running program against the test server's
// stage, in a window larger than the game area: its four edges lie right
// against the game area's sides. The server opens the race change window,
// which lives in the game area; the player drags it near the client area's
// right side and then drags the game area to the right by its left edge: the
// window moves with the game area and is brought back within reach rather
// than carried past the client area. The server then closes that window
// and sends a stop of effect sequencing none was started for: its notice
// box shows centred on the moved game area.

#include "app/main_window.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/waiting_gump.h"
#include "platform/clock.h"
#include "support/stage_cue.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "windows/game_area_edges.h"
#include "windows/race_change_gump.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kClientWidth = 1200;
constexpr int32_t kClientHeight = 900;
// How far the player drags the game area, to the right and down.
constexpr int32_t kAreaMoveX = 400;
constexpr int32_t kAreaMoveY = 300;
// Where the player leaves the race change window's left side: 100 pixels
// short of the client area's right side.
constexpr int32_t kWindowLeft = kClientWidth - 100;

class GameAreaFrameSession final : public StageScenario {
public:
    GameAreaFrameSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    static std::string edgeLine(const char* name, int32_t edgeSide, int32_t areaSide)
    {
        return std::string(name)
            + (edgeSide == areaSide ? " against it" : " off by " + std::to_string(edgeSide - areaSide));
    }

    // Where each edge lies against the game area's side it frames.
    static std::string frameLine()
    {
        const GumpScreen& screen = gumpScreen();
        const ScreenRect top = gameAreaEdge(GameAreaEdgeGump::Top)->screenRect();
        const ScreenRect bottom = gameAreaEdge(GameAreaEdgeGump::Bottom)->screenRect();
        const ScreenRect left = gameAreaEdge(GameAreaEdgeGump::Left)->screenRect();
        const ScreenRect right = gameAreaEdge(GameAreaEdgeGump::Right)->screenRect();
        return "the edges: " + edgeLine("top", top.bottom, screen.gameViewY) + ", "
            + edgeLine("bottom", bottom.top, screen.gameViewY + screen.gameHeight) + ", "
            + edgeLine("left", left.right, screen.gameViewX) + ", "
            + edgeLine("right", right.left, screen.gameViewX + screen.gameWidth);
    }

    void addSteps() override
    {
        step(
            "a larger window", [this] { window().setClientSize(kClientWidth, kClientHeight); },
            [this] {
                if (!settled(main().clientWidth() == kClientWidth && gameAreaEdge(GameAreaEdgeGump::Bottom)))
                    return false;
                say(frameLine());
                return true;
            });
        step(
            "the race change the server opens", [this] { type("race\r"); },
            [this] { return settled(findRaceChangeGump() != nullptr); });
        step(
            "the race change window dragged near the right side",
            [this] {
                const ScreenRect rect = findRaceChangeGump()->screenRect();
                // A point of the window's frame, clear of its controls.
                const int32_t x = rect.left + 4;
                const int32_t y = rect.top + 4;
                const int32_t dx = kWindowLeft - rect.left;
                m_releaseAt = test::dragAt(window(), x, y, x + dx / 2, y, x + dx, y);
            },
            [this] {
                RaceChangeGump* race = findRaceChangeGump();
                return settled(
                    race && platform::clock().tickMs() > m_releaseAt && race->screenRect().left == kWindowLeft);
            });
        step(
            "the game area dragged by its left edge",
            [this] {
                int32_t x = 0;
                int32_t y = 0;
                pointOf(gameAreaEdge(GameAreaEdgeGump::Left), 2, 100, x, y);
                test::dragAt(window(), x, y, x + 10, y + 10, x + kAreaMoveX, y + kAreaMoveY);
            },
            [this] {
                if (!settled(main().gameViewOffsetX() == kAreaMoveX && main().gameViewOffsetY() == kAreaMoveY))
                    return false;
                say(frameLine());
                RaceChangeGump* race = findRaceChangeGump();
                const ScreenRect rect = race ? race->screenRect() : ScreenRect {};
                say(std::string("the race change window ")
                    + (!race                                            ? "gone"
                            : rect.left <= kClientWidth - kKeptOnScreen ? "within reach"
                                                                        : "past the client area")
                    + (race && rect.left > kWindowLeft ? ", moved with the game area" : ""));
                return true;
            });
        step(
            "the server's notice", [this] { type("unseq\r"); },
            [this] {
                WaitingGump* box = nullptr;
                for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
                    if (gump->is(GumpKind::WaitingGump) && gump->isVisible())
                        box = static_cast<WaitingGump*>(gump);
                if (!settled(box != nullptr && !findRaceChangeGump()))
                    return false;
                const GumpScreen& screen = gumpScreen();
                const ScreenRect rect = box->screenRect();
                const int32_t offX = (rect.left + rect.right) / 2 - (screen.gameViewX + screen.gameWidth / 2);
                const int32_t offY = (rect.top + rect.bottom) / 2 - (screen.gameViewY + screen.gameHeight / 2);
                say("the server's notice \"" + box->narrowText() + "\" "
                    + (std::abs(offX) <= 1 && std::abs(offY) <= 1 ? "centred on the game area" : "off its centre"));
                return true;
            });
        addQuitStep();
    }

    uint32_t m_releaseAt = 0;
};

[[noreturn]] void playGameAreaFrame(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"race", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::generalInfoPacket(0x2A, { 2, 1 }) };
    });
    parts.push_back(std::make_unique<test::StageCue>(u"unseq", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::generalInfoPacket(0x2A, { 2, 0xFF }), test::sequencePacket(1) };
    }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    GameAreaFrameSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessGameAreaFrame : public app_test::HeadlessClientTest {
protected:
    HeadlessGameAreaFrame()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessGameAreaFrame, TheEdgesFrameTheGameAreaAndAWindowInItIsKeptWithinReachAsItMoves)
{
    EXPECT_EXIT(playGameAreaFrame(client.path()), ::testing::ExitedWithCode(0),
        "the edges: top against it, bottom against it, left against it, right against it\n"
        "the edges: top against it, bottom against it, left against it, right against it\n"
        "the race change window within reach, moved with the game area\n"
        "the server's notice \"not sequencing!\" centred on the game area\n$");
}

} // namespace
