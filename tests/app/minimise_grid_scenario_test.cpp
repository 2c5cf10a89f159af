// Minimised windows on their grid, in the running program against the test
// server's stage: one macro key opens six of the player's windows (the
// paperdoll, status, journal, skills, backpack and overview), another
// minimises them in that order. Each takes the next free cell of the grid,
// down the first column of cells from the top left before the next column:
// the six stand where the program puts them, read from the windows.

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "windows/macro_files.h"
#include "windows/macro_runner.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {
namespace minimise_grid {

using app_test::StageLog;
using app_test::StageScenario;

// The windows in the order the macros name them.
constexpr std::array<int32_t, 6> kWindows = { macro::kPaperdoll, macro::kStatus, macro::kJournal,
    macro::kSkills, macro::kBackpack, macro::kOverview };
constexpr const char* kMacros = "F2 0 0 0\r\nOpen Paperdoll\r\nOpen Status\r\nOpen Journal\r\nOpen Skills\r\n"
                                "Open Backpack\r\nOpen Overview\r\n########\r\n"
                                "F3 0 0 0\r\nMinimize Paperdoll\r\nMinimize Status\r\nMinimize Journal\r\n"
                                "Minimize Skills\r\nMinimize Backpack\r\nMinimize Overview\r\n########\r\n";
constexpr uint16_t kF2 = 0x71;
constexpr uint16_t kF3 = 0x72;

class MinimiseSession final : public StageScenario {
public:
    MinimiseSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    // The smallest desktop: the first entering's window fills it, and its
    // first column holds six cells.
    void started(ClientSession& session) override
    {
        StageScenario::started(session);
        window().setScreen(640, 480, 24);
    }

private:
    void press(uint16_t key, int32_t scanCode)
    {
        const uint32_t keyData = 1u | (uint32_t(scanCode) << 16);
        post({ platform::MessageKind::KeyDown, key, keyData, 0, 0 });
        post({ platform::MessageKind::KeyUp, key, keyData | (3u << 30), 0, 0 });
    }

    static bool every(bool (*holds)(const CGump&))
    {
        for (int32_t window : kWindows) {
            const CGump* gump = macro::findGumpByName(window);
            if (!gump || !holds(*gump))
                return false;
        }
        return true;
    }

    void addSteps() override
    {
        step("the six windows opened", [this] { press(kF2, 60); },
            [this] { return settled(every([](const CGump&) { return true; })); });
        step("the six minimised", [this] { press(kF3, 61); },
            [this] {
                if (!settled(every([](const CGump& gump) { return gump.isMinimised(); })))
                    return false;
                std::string places = "minimised at";
                for (int32_t window : kWindows) {
                    const CGump* gump = macro::findGumpByName(window);
                    places += " " + std::to_string(gump->x()) + "," + std::to_string(gump->y());
                }
                say(places + " on a screen " + std::to_string(gumpScreen().height) + " high");
                return true;
            });
        addQuitStep();
    }
};

class HeadlessMinimiseGrid : public app_test::HeadlessClientTest {
protected:
    HeadlessMinimiseGrid()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\nAutoArrangeMinimized=on\n");
        client.write("macros.txt", kMacros);
    }
};

TEST_F(HeadlessMinimiseGrid, SixWindowsMinimisedFillTheFirstColumnOfCellsDownward)
{
    EXPECT_EXIT(app_test::playStageSession<MinimiseSession>(client.path()), ::testing::ExitedWithCode(0),
        "minimised at 16,16 16,80 16,144 16,208 16,272 16,336 on a screen 480 high\n");
}

} // namespace minimise_grid
} // namespace
