// What a death closes, in the running program against the test server's
// stage: the player has the woman's paperdoll and his skills window open
// and dies. The window of a world object closes with his world; the skills
// window, which belongs to no object, stays, as do the world view and the
// menubar.

#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// A stage whose "die" cue sends the death screen, then turns the player into the ghost body at the
// cell he already stands in, drives the headless program. The session's steps run in order, each
// waiting on its check before the next. It opens the woman's paperdoll, then the skills window
// from the menubar, then types the cue. Once the player is dead, it says in one line which of the
// four windows remain.
constexpr uint16_t kGhostBody = 0x192;

// A window of the kind that is open but hidden counts as closed here.
bool shown(GumpKind kind)
{
    for (CGump* gump : gumpWindowsOfKind(kind))
        if (gump->isVisible())
            return true;
    return false;
}

class DeathWindowsSession final : public StageScenario {
public:
    DeathWindowsSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static Mobile* woman()
    {
        WorldObject* object = findObjectBySerial(fixture::kSceneWomanSerial);
        // Null when the serial is unknown or names no mobile, so every caller tests it before
        // asking for her paperdoll.
        return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
    }
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        // A menubar pointer that is no longer a valid gump gives null, which the death report
        // reads as "closed".
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }

    void addSteps() override
    {
        step(
            "her paperdoll", [this] { doubleClickOnScreen(fixture::kSceneWomanSerial); },
            [] { return woman() && findPaperdoll(*woman()); });
        step(
            "the skills window from the menubar",
            [this] {
                int32_t x = 0, y = 0;
                // Raised first so that the point 10,10 inside the skills button, taken after this,
                // is clicked on the bar itself.
                menubar()->bringToFront(false);
                pointOf(menubar()->button(kMenubarSkills), 10, 10, x, y);
                click(x, y);
            },
            [this] { return settled(shown(GumpKind::SkillGump)); });
        step(
            "the player dies", [this] { type("die\r"); },
            [this] {
                const Mobile* self = player();
                // Returning false keeps the step polling until the ghost update has made the
                // player dead.
                if (!settled(self && self->isDead()))
                    return false;
                say(std::string("her paperdoll ") + (woman() && findPaperdoll(*woman()) ? "stays" : "closed")
                    + ", the skills window " + (shown(GumpKind::SkillGump) ? "stays" : "closed") + ", the world view "
                    + (shown(GumpKind::WorldView) ? "stays" : "closed") + ", the menubar "
                    + (menubar() ? "stays" : "closed"));
                return true;
            });
        addQuitStep();
    }
};

[[noreturn]] void playDeathWindows(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"die", [](test::StageWorld& world) {
        int32_t x = 0, y = 0;
        // The ghost update reuses the player's current cell, so only his body changes.
        world.cellOf(world.playerSerial(), x, y);
        return std::vector<test::WirePacket> { test::deathScreenPacket(0),
            test::playerUpdatePacket(world.playerSerial(), kGhostBody, 0, 0, uint16_t(x), uint16_t(y), 0, 0) };
    }));
    StageLog log;
    DeathWindowsSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessDeathWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessDeathWindows()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessDeathWindows, ADeathClosesTheWindowsOfObjectsAndLeavesTheOthers)
{
    // The pattern ends with "$", so the report must be the last thing said before the exit with
    // code 0.
    EXPECT_EXIT(playDeathWindows(client.path()), ::testing::ExitedWithCode(0),
        "her paperdoll closed, the skills window stays, the world view stays, the menubar stays\n$");
}

} // namespace
