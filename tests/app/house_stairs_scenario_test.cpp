// A staircase placed with the house designer, in the running program against
// the test server's stage. The sample data set's stairs table is empty; this
// test's data adds a page of one staircase, a multi of three steps rising
// northwards to southwards, to the client's files. In design mode, the
// stairs button shows the page, its staircase cell takes the staircase tool,
// and a click inside the house places it: the server is told once, and the
// client's own copy of the design holds each step where the staircase's
// record puts it, on the ground floor, at once.

#include "app/main_window.h"
#include "fixtures/byte_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/house_table_files.h"
#include "gump/gump_manager.h"
#include "housing/house_design_gump.h"
#include "housing/house_designer.h"
#include "platform/clock.h"
#include "support/stage_house.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// The staircase: the multi after the sample set's last, its steps a
// boulder's art, each a row further south and five higher.
constexpr int32_t kStaircaseMulti = fixture::kSampleMarkerMulti + 1;
constexpr uint16_t kStep = fixture::kSampleBoulder;
struct Step {
    int16_t x;
    int16_t y;
    int16_t z;
};
constexpr std::array<Step, 3> kSteps { { { 0, 0, 0 }, { 0, 1, 5 }, { 0, 2, 10 } } };
// Where the staircase is put, from the house's cell: its extent stays inside
// the walls (x -3..3, y -3..2).
constexpr int32_t kStairsX = 1;
constexpr int32_t kStairsY = -1;
// The ground floor's pieces stand at the house's own height in its design.
constexpr int32_t kGroundFloorZ = 0;
// Local points of the design window's stairs button and of the page's first
// staircase cell (the fifth cell of the picker).
constexpr int32_t kStairsButtonX = 9 + 8;
constexpr int32_t kStairsButtonY = 72 + 8;
constexpr int32_t kStaircaseCellX
    = housing::HouseDesignGump::kPickerLeft + 4 * housing::HouseDesignGump::kCellWidth + 20;
constexpr int32_t kStaircaseCellY = housing::HouseDesignGump::kPickerTop + 20;
constexpr uint16_t kPlaceStairsCommand = 13;

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Appends the staircase to the multi files and gives the stairs table its page.
void addStaircase(const std::filesystem::path& directory)
{
    std::string index = readAll(directory / "multi.idx");
    std::string data = readAll(directory / "multi.mul");
    index.resize(size_t(kStaircaseMulti) * 12);
    std::string record;
    for (const Step& step : kSteps)
        record += fixture::le16(kStep) + fixture::le16(uint16_t(step.x)) + fixture::le16(uint16_t(step.y))
            + fixture::le16(uint16_t(step.z)) + fixture::le32(1);
    index += fixture::le32(uint32_t(data.size())) + fixture::le32(uint32_t(record.size())) + fixture::le32(0);
    data += record;
    std::ofstream(directory / "multi.idx", std::ios::binary) << index;
    std::ofstream(directory / "multi.mul", std::ios::binary) << data;
    // Page 0: no front stair, the first direction's piece the step (which
    // the page's staircase cell shows), the staircase in the first cell.
    std::ofstream(directory / "stairs.txt", std::ios::binary)
        << fixture::HouseTableFile().row({ 0, 0, kStep, 0, 0, 0, 0, 0, 0, 0, kStaircaseMulti, 0, 0, 0, 0 }).text();
}

class HouseStairsSession final : public StageScenario {
public:
    HouseStairsSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static Item* house() { return findItemBySerial(test::kStageHouseSerial); }
    static bool stageHeard(uint16_t command)
    {
        const std::vector<uint16_t> heard = test::stageHouseCommands();
        return std::find(heard.begin(), heard.end(), command) != heard.end();
    }
    void press(int32_t x, int32_t y)
    {
        m_pressedAt = platform::clock().tickMs();
        click(x, y);
    }
    bool released() const { return platform::clock().tickMs() - m_pressedAt > 2 * test::kClickPressMs; }
    void clickWindow(int32_t x, int32_t y)
    {
        housing::houseDesignGump()->localToScreen(x, y);
        press(x, y);
    }
    // The game-area point, below the design window, where the land of cell
    // (x, y) is drawn; false when it is not in sight.
    bool landPoint(int32_t x, int32_t y, int32_t& atX, int32_t& atY) const
    {
        return test::landCellPoint(
            x, y, m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), 240, atX, atY);
    }
    // The steps the client's copy of the design holds, as "x,y,z" from the
    // house's cell.
    static std::string stepsHeld()
    {
        Item* item = house();
        std::string held;
        if (!item || !item->multi())
            return held;
        for (const MultiComponent& component : item->multi()->components())
            if (component.object && component.object->graphic == kStep)
                held += " " + std::to_string(component.dx) + "," + std::to_string(component.dy) + ","
                    + std::to_string(component.dz);
        return held;
    }

    void addSteps() override
    {
        step("the house and its design", nullptr, [this] {
            Item* item = house();
            return settled(item && item->multi() && multiCache().find(test::kStageHouseSerial));
        });
        step(
            "design mode", [this] { type("design\r"); },
            [] { return housing::houseDesignGump() && housing::houseDesigner().isPlayerInDesign(); });
        step(
            "the stairs page", [this] { clickWindow(kStairsButtonX, kStairsButtonY); },
            [this] {
                const housing::HouseDesignGump* window = housing::houseDesignGump();
                return released() && window && window->panel() == housing::HouseDesignGump::kStairPanel;
            });
        step(
            "the page's staircase", [this] { clickWindow(kStaircaseCellX, kStaircaseCellY); },
            [this] {
                const housing::HouseDesigner& designer = housing::houseDesigner();
                return released() && designer.tool() == housing::kStaircaseTool
                    && designer.currentComponent() == kStaircaseMulti;
            });
        step(
            "the staircase placed",
            [this] {
                int32_t x = 0, y = 0;
                if (landPoint(house()->x + kStairsX, house()->y + kStairsY, x, y))
                    press(x, y);
            },
            [this] {
                if (!released() || !settled(stageHeard(kPlaceStairsCommand)))
                    return false;
                const std::vector<uint16_t> heard = test::stageHouseCommands();
                say("the server told " + std::to_string(std::count(heard.begin(), heard.end(), kPlaceStairsCommand))
                    + " time; the client's copy holds steps at" + stepsHeld());
                return true;
            });
        addQuitStep();
    }

    uint32_t m_pressedAt = 0;
};

[[noreturn]] void playHouseStairs(const std::string& directory)
{
    test::StageWorld stage;
    StageLog log;
    HouseStairsSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessHouseStairs : public app_test::HeadlessClientTest {
protected:
    HeadlessHouseStairs()
        : HeadlessClientTest("600000")
    {
        addStaircase(client.path());
    }
};

TEST_F(HeadlessHouseStairs, AStaircaseOfTheStairsPageStandsInTheClientsDesignAtOnce)
{
    std::string steps;
    for (const Step& step : kSteps)
        steps += " " + std::to_string(kStairsX + step.x) + "," + std::to_string(kStairsY + step.y) + ","
            + std::to_string(kGroundFloorZ + step.z);
    EXPECT_EXIT(playHouseStairs(client.path()), ::testing::ExitedWithCode(0),
        "the server told 1 time; the client's copy holds steps at" + steps + "\n$");
}

} // namespace
