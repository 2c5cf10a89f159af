// The war mode as the player's own paperdoll shows it, in the running program
// against the test server's stage: the player opens his paperdoll and
// presses its war button, the server confirms war, and the button takes the
// war art; pressed again, the server confirms peace and it takes the peace
// art back.

#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

class WarModeWindowsSession final : public StageScenario {
public:
    WarModeWindowsSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static Button* warButton()
    {
        PaperdollGump* doll = player() ? findPaperdoll(*player()) : nullptr;
        return doll ? doll->warButton() : nullptr;
    }

    void addWarButtonStep(const char* name, bool war)
    {
        step(
            name, [this] { clickMiddleOf(warButton()); },
            [this, name, war] {
                if (!settled(player() && (player()->warMode != 0) == war))
                    return false;
                say(std::string(name) + ": the war button shows art "
                    + std::to_string(warButton() ? warButton()->upArt() : 0));
                return true;
            });
    }

    void addSteps() override
    {
        step(
            "his paperdoll", [this] { doubleClickOnScreen(fixture::kScenePlayerSerial); },
            [this] { return settled(warButton() != nullptr); });
        addWarButtonStep("war", true);
        addWarButtonStep("peace", false);
        addQuitStep();
    }
};

class HeadlessWarModeWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessWarModeWindows()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessWarModeWindows, ThePaperdollsWarButtonShowsTheModeTheServerConfirms)
{
    EXPECT_EXIT(app_test::playStageSession<WarModeWindowsSession>(client.path()), ::testing::ExitedWithCode(0),
        "war: the war button shows art 2024\npeace: the war button shows art 2021\n$");
}

} // namespace
