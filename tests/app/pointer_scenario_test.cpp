// The pointer over the world as a player sees it, in the running program
// against the test server's stage: the direction arrow of the peace set, the
// same arrow of the war set while Tab holds war mode, and the targeting
// pointer of the peace set while the server asks for a target; the arrow
// around the game area's own centre after the window shrank and took the
// game area it had been dragged to back inside, where the picture shows the
// game area's edge; and the war set in the
// combat colour the character's own settings file names; and the arrow of
// each direction from the centre, far and near.

#include "app/main_window.h"
#include "app/pointer.h"
#include "data/targeting.h"
#include "fixtures/server_packet.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "support/drawn_pattern.h"
#include "support/shown_picture.h"
#include "support/stage_cue.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "windows/game_area_edges.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

constexpr uint32_t kAimCursor = 0x00A1A1A1;
// A point of the game area right of its centre, beyond the near ellipse:
// direction 2 (right), away from every window the session opens.
constexpr int32_t kArrowPointX = 320 + 250;
constexpr int32_t kArrowPointY = 240 + 10;

class PointerSession final : public StageScenario {
public:
    PointerSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // Moves the pointer a pixel further each time, so that it is placed (and
    // its kind chosen) again after the state it shows changed.
    void addKindStep(const char* name, const char* what)
    {
        step(
            name, [this] { moveTo(kArrowPointX + (m_nudge++ % 2), kArrowPointY); },
            [this, what] {
                if (!settled(true))
                    return false;
                say(std::string(what) + ": kind " + std::to_string(shownCursorKind()));
                return true;
            });
    }

    void addSteps() override
    {
        addKindStep("peace", "over the world in peace");
        step(
            "Tab held", [this] { post({ MessageKind::KeyDown, platform::vk::kTab, test::kTabPressKeyData, 0, 0 }); },
            [] { return player() && player()->warMode != 0; });
        addKindStep("war", "over the world in war");
        step(
            "Tab let go",
            [this] {
                post({ MessageKind::KeyUp, platform::vk::kTab,
                    test::kTabPressKeyData | platform::kKeyDataReleased | platform::kKeyDataWasDown, 0, 0 });
            },
            [] { return player() && player()->warMode == 0; });
        step("the server asks for a target", [this] { type("aim\r"); },
            [] { return targetingState().targetingActive; });
        addKindStep("target", "while a target is asked for in peace");
        addQuitStep();
    }

    int32_t m_nudge = 0;
};

[[noreturn]] void playPointer(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"aim", [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed).u8(1).u32(kAimCursor).u8(0).fill(12, 0).bytes()
        };
    }));
    StageLog log;
    PointerSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

// The player makes the window larger, drags the game area by its left edge
// towards the lower right, then makes the window smaller again: the game area
// is taken back inside the client area, and the arrows point from its centre
// where it now is.
class MovedGameAreaSession final : public StageScenario {
public:
    MovedGameAreaSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    // Whether the picture shows the game area's left edge where the edge
    // stands: its art, found within its place.
    bool leftEdgeShownInPlace()
    {
        const test::ShownPicture picture
            = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        GameAreaEdgeGump* edge = gameAreaEdge(GameAreaEdgeGump::Left);
        return edge
            && test::findDrawn(picture, edge->composedBounds(), test::drawnGumpArt(GameAreaEdgeGump::kVerticalArt))
                   .has_value();
    }

    void addSteps() override
    {
        step(
            "a larger window", [this] { window().setClientSize(1200, 900); },
            [this] { return settled(main().clientWidth() == 1200 && gameAreaEdge(GameAreaEdgeGump::Left)); });
        step(
            "the game area dragged by its left edge",
            [this] {
                int32_t x = 0;
                int32_t y = 0;
                pointOf(gameAreaEdge(GameAreaEdgeGump::Left), 2, 100, x, y);
                test::dragAt(window(), x, y, x + 10, y + 10, x + 400, y + 300);
            },
            [this] { return settled(main().gameViewOffsetX() == 400 && main().gameViewOffsetY() == 300); });
        step(
            "a smaller window", [this] { window().setClientSize(800, 600); },
            [this] {
                if (!settled(main().clientWidth() == 800 && main().gameViewOffsetX() == 160))
                    return false;
                say("game area at " + std::to_string(main().gameViewOffsetX()) + ","
                    + std::to_string(main().gameViewOffsetY()) + ", its left edge shown there: "
                    + (leftEdgeShownInPlace() ? "yes" : "no"));
                return true;
            });
        // Left of the game area's centre (480, 360), beyond the near ellipse:
        // direction 6 (left), away from the windows of the session.
        for (int32_t nudge = 0; nudge < 2; ++nudge) {
            step(
                "left of the centre", [this, nudge] { moveTo(480 - 250 + nudge, 360 + 10); },
                [this] {
                    if (!settled(true))
                        return false;
                    if (m_said++ == 1)
                        say("left of the game area's centre: kind " + std::to_string(shownCursorKind()));
                    return true;
                });
        }
        addQuitStep();
    }

    int32_t m_said = 0;
};

// The pointer moved over the world to each of the eight directions from the
// game area's centre, once beyond the near ellipse and once inside it, as
// the mouse's moves reach the window: each place shows its arrow of the
// peace set, the near ones the short arrow.
class CompassSession final : public StageScenario {
public:
    CompassSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    struct Place {
        const char* far;
        const char* near;
        int32_t dx;
        int32_t dy;
    };

    void addSteps() override
    {
        // Up, then clockwise; far beyond the ellipse 9 dx^2 + 16 dy^2 <= 409600,
        // near at seven tenths of the way, inside it but past its half.
        static constexpr Place kPlaces[] = { { "up far", "up near", 0, -200 },
            { "up right far", "up right near", 150, -150 }, { "right far", "right near", 250, 0 },
            { "down right far", "down right near", 150, 150 }, { "down far", "down near", 0, 200 },
            { "down left far", "down left near", -150, 150 }, { "left far", "left near", -250, 0 },
            { "up left far", "up left near", -150, -150 } };
        for (const Place& place : kPlaces) {
            addPlaceStep(place.far, 320 + place.dx, 240 + place.dy);
            addPlaceStep(place.near, 320 + place.dx * 7 / 10, 240 + place.dy * 7 / 10);
        }
        addQuitStep();
    }

    void addPlaceStep(const char* name, int32_t x, int32_t y)
    {
        step(
            name, [this, x, y] { moveTo(x, y); },
            [this, name] {
                if (!settled(true))
                    return false;
                say(std::string(name) + ": kind " + std::to_string(shownCursorKind()));
                return true;
            });
    }
};

class HeadlessPointer : public app_test::HeadlessClientTest {
protected:
    HeadlessPointer()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessPointer, ShowsTheArrowOfEachSetOverTheWorldAndTheTargetingPointer)
{
    EXPECT_EXIT(playPointer(client.path()), ::testing::ExitedWithCode(0),
        "over the world in peace: kind 25\n"
        "over the world in war: kind 2\n"
        "while a target is asked for in peace: kind 42\n$");
}

// Peace arrows are the kinds 23 to 30 by direction, the short ones 31 to 38.
TEST_F(HeadlessPointer, EachDirectionFarAndNearShowsItsArrow)
{
    EXPECT_EXIT(app_test::playStageSession<CompassSession>(client.path()), ::testing::ExitedWithCode(0),
        "up far: kind 23\n"
        "up near: kind 31\n"
        "up right far: kind 24\n"
        "up right near: kind 32\n"
        "right far: kind 25\n"
        "right near: kind 33\n"
        "down right far: kind 26\n"
        "down right near: kind 34\n"
        "down far: kind 27\n"
        "down near: kind 35\n"
        "down left far: kind 28\n"
        "down left near: kind 36\n"
        "left far: kind 29\n"
        "left near: kind 37\n"
        "up left far: kind 30\n"
        "up left near: kind 38\n$");
}

TEST_F(HeadlessPointer, ArrowsFollowTheGameAreaTheWindowTookBackInside)
{
    EXPECT_EXIT(app_test::playStageSession<MovedGameAreaSession>(client.path()), ::testing::ExitedWithCode(0),
        "game area at 160,120, its left edge shown there: yes\n"
        "left of the game area's centre: kind 29\n$");
}

// The sample war-set cursors are filled with this colour (red 31, green 25,
// blue 4), which a combat colour of pure blue turns into blue 30 alone.
constexpr uint16_t kWarCursorFill = (31 << 10) | (25 << 5) | 4;
constexpr uint16_t kBlueTintedFill = 30;

class CombatTintSession final : public StageScenario {
public:
    CombatTintSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "Tab held", [this] { post({ MessageKind::KeyDown, platform::vk::kTab, test::kTabPressKeyData, 0, 0 }); },
            [] { return player() && player()->warMode != 0; });
        step(
            "the war pointer over the world", [this] { moveTo(kArrowPointX, kArrowPointY); },
            [this] {
                if (!settled(true))
                    return false;
                const test::ShownPicture picture
                    = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
                // Only round the pointer: a colour elsewhere on the screen
                // says nothing of the pointer's.
                const auto count = [&picture](uint16_t colour) {
                    int32_t found = 0;
                    for (int32_t y = std::max(kArrowPointY - 40, 0); y < std::min(kArrowPointY + 40, picture.height); ++y) {
                        for (int32_t x = std::max(kArrowPointX - 40, 0); x < std::min(kArrowPointX + 40, picture.width);
                             ++x)
                            found += (picture.at(x, y) & 0x7FFF) == colour ? 1 : 0;
                    }
                    return found;
                };
                say(std::string("the war pointer shows ") + (count(kBlueTintedFill) > 0 ? "blue" : "no blue")
                    + (count(kWarCursorFill) > 0 ? " and its untinted fill" : ""));
                return true;
            });
        addQuitStep();
    }
};

class HeadlessCombatTint : public app_test::HeadlessClientTest {
protected:
    HeadlessCombatTint()
        : HeadlessClientTest("600000")
    {
        client.write("Desktop/tester/Test Shard/Brenna/vo.cfg", "CombatHueColor=#0000FF\r\n");
    }
};

TEST_F(HeadlessCombatTint, TheCharactersOwnCombatColourTintsTheWarPointer)
{
    EXPECT_EXIT(app_test::playStageSession<CombatTintSession>(client.path()), ::testing::ExitedWithCode(0),
        "the war pointer shows blue\n$");
}

} // namespace
