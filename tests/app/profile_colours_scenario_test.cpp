// The profile window's text colours, in the running program against the test
// server's stage: the player's settings file names ProfileColor1, the
// player opens his profile through the paperdoll, and the profile's fixed
// text ("Met on the stage.") is drawn in that colour rather than in the
// title's colour.

#include "fixtures/sample_scene.h"
#include "gump/gump.h"
#include "support/test_shard_server.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// "#ff0000" as a 5-5-5 colour: in the window only where its text is drawn.
constexpr uint16_t kConfiguredRed = 0x7C00;

// How many pixels of the window's face are of this colour.
size_t pixelsOf(CGump& window, uint16_t colour)
{
    GumpPage* face = window.page(0);
    size_t found = 0;
    if (face && face->isAllocated()) {
        for (int32_t y = 0; y < face->height; ++y) {
            for (int32_t x = 0; x < face->width; ++x)
                found += face->pixel(x, y) == colour;
        }
    }
    return found;
}

class ProfileColourSession final : public StageScenario {
public:
    ProfileColourSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the paperdoll",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kScenePlayerSerial, x, y);
                doubleClick(x, y);
            },
            [] { return player() && findPaperdoll(*player()); });
        step(
            "the profile",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                doll->bringToFront(false);
                int32_t x = 23 + 4, y = 196 + 4;
                doll->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] {
                ProfileGump* profile = findProfileGump(player()->serial);
                if (!profile || profile->fixedText().empty())
                    return false;
                say("configured colour pixels: " + std::string(pixelsOf(*profile, kConfiguredRed) > 0 ? "some" : "none"));
                return true;
            });
        addQuitStep();
    }
};

class HeadlessProfileColours : public app_test::HeadlessClientTest {
protected:
    HeadlessProfileColours()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\r\nProfileColor1=#ff0000\r\n");
    }
};

TEST_F(HeadlessProfileColours, TheSettingsFilesColourDrawsTheProfilesFixedText)
{
    EXPECT_EXIT(app_test::playStageSession<ProfileColourSession>(client.path()), ::testing::ExitedWithCode(0),
        "configured colour pixels: some\n");
}

} // namespace
