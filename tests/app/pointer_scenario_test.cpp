// The pointer over the world as a player sees it, in the running program
// against the test server's stage: the direction arrow of the peace set, the
// same arrow of the war set while Tab holds war mode, and the targeting
// pointer of the peace set while the server asks for a target; and the war
// set in the combat colour the character's own settings file names.

#include "app/pointer.h"
#include "data/targeting.h"
#include "fixtures/server_packet.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "support/shown_picture.h"
#include "support/stage_cue.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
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
                const auto count = [&picture](uint16_t colour) {
                    return std::count_if(picture.pixels.begin(), picture.pixels.end(),
                        [colour](uint16_t pixel) { return (pixel & 0x7FFF) == colour; });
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
