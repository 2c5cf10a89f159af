// The profile window's text colours, in the running program against the test
// server's stage: the player's settings file names ProfileColor1 and
// ProfileColor2, the player opens his profile through the paperdoll, and the
// profile's fixed text ("Met on the stage.", below the profile) is drawn in
// the first and the profile in the second rather than in the title's colour.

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
#include <utility>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// "#ff0000" and "#00ff00" as 5-5-5 colours: in the window only where their
// texts are drawn.
constexpr uint16_t kConfiguredRed = 0x7C00;
constexpr uint16_t kConfiguredGreen = 0x03E0;

// The first and the last row of the window's face holding this colour;
// {-1, -1} when none does.
std::pair<int32_t, int32_t> rowsOf(CGump& window, uint16_t colour)
{
    GumpPage* face = window.page(0);
    std::pair<int32_t, int32_t> rows { -1, -1 };
    if (face && face->isAllocated()) {
        for (int32_t y = 0; y < face->height; ++y) {
            for (int32_t x = 0; x < face->width; ++x) {
                if (face->pixel(x, y) == colour) {
                    rows.first = rows.first < 0 ? y : rows.first;
                    rows.second = y;
                }
            }
        }
    }
    return rows;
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
            "the paperdoll", [this] { doubleClickOnScreen(fixture::kScenePlayerSerial); },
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
                // The profile comes first, the fixed text below it.
                const auto fixedRows = rowsOf(*profile, kConfiguredRed);
                const auto profileRows = rowsOf(*profile, kConfiguredGreen);
                say("configured colour pixels: " + std::string(fixedRows.first >= 0 ? "some" : "none"));
                say("profile colour pixels: " + std::string(profileRows.first >= 0 ? "some" : "none"));
                say(std::string("the fixed text's colour ") + (fixedRows.first > profileRows.second ? "lies" : "does not lie")
                    + " below the profile's");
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
        client.write("vo.cfg", "MouseThread=off\r\nProfileColor1=#ff0000\r\nProfileColor2=#00ff00\r\n");
    }
};

TEST_F(HeadlessProfileColours, TheSettingsFilesColourDrawsTheProfilesFixedText)
{
    EXPECT_EXIT(app_test::playStageSession<ProfileColourSession>(client.path()), ::testing::ExitedWithCode(0),
        "configured colour pixels: some\nprofile colour pixels: some\nthe fixed text's colour lies below the profile's\n");
}

} // namespace
