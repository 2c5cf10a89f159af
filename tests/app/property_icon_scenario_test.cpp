// The property icon met as a player meets it: the real program runs headless
// against the test server's stage, which grants property lists, with the
// default settings (the list follows the pointer, the icon on). The pointer
// rests on a thing until its list shows beside it and the icon holds the
// list's place, then goes onto the icon in one move. Leaving the thing takes
// the list down, and with it the icon the pointer is arriving at: the client
// goes on, the list taken down, and ends cleanly.

#include "fixtures/sample_scene.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "support/stage_journal.h"
#include "support/world_point.h"
#include "windows/item_property_gump.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace property_icon {
namespace {

// Where the pointer rests before it goes onto the icon.
enum class Rest {
    WomanInTheWorld,
    CoinInTheBackpack,
    WornItemOnThePaperdoll,
};

struct RestRow {
    const char* name;
    Rest rest;
    const char* said;
};

// A failing row names itself.
void PrintTo(const RestRow& row, std::ostream* out) { *out << row.name; }

// A point of the player's own paperdoll over a worn item (not the backpack),
// and that item's serial; 0 for none.
uint32_t wornItemPoint(int32_t& x, int32_t& y)
{
    PaperdollGump* doll = player() ? findPaperdoll(*player()) : nullptr;
    for (int32_t dy = 0; doll && dy < doll->height(); ++dy) {
        for (int32_t dx = 0; dx < doll->width(); ++dx) {
            const int32_t layer = doll->itemSlotAt(dx, dy, false);
            if (Item* item = layer >= 0 ? player()->layerItem(layer) : nullptr) {
                x = dx;
                y = dy;
                doll->localToScreen(x, y);
                return item->serial;
            }
        }
    }
    return 0;
}

// A screen point the hit test gives to the property icon; false while none.
bool iconPoint(int32_t& x, int32_t& y)
{
    ItemPropertyGump* window = findItemPropertyGump();
    CGump* icon = window ? window->icon() : nullptr;
    if (!icon)
        return false;
    const ScreenRect rect = icon->screenRect();
    for (y = rect.top; y < rect.bottom; ++y)
        for (x = rect.left; x < rect.right; ++x)
            if (gumpHitTest(x, y, nullptr, true) == icon)
                return true;
    return false;
}

class PropertyIconSession final : public app_test::StageScenario {
public:
    PropertyIconSession(test::StageWorld& stage, const RestRow& row)
        : StageScenario(stage)
        , m_row(row)
    {
    }

private:
    // The thing the pointer rests on, and where.
    uint32_t restPoint(int32_t& x, int32_t& y)
    {
        switch (m_row.rest) {
        case Rest::WomanInTheWorld:
            findOnScreen(fixture::kSceneWomanSerial, x, y);
            return fixture::kSceneWomanSerial;
        case Rest::CoinInTheBackpack:
            return test::backpackItemPoint(fixture::kSceneCoinSerial, x, y) ? fixture::kSceneCoinSerial : 0;
        case Rest::WornItemOnThePaperdoll:
            return wornItemPoint(x, y);
        }
        return 0;
    }

    void addSteps() override
    {
        step("in the world with property lists", nullptr, [this] {
            return settled(findItemPropertyGump() && findObjectBySerial(fixture::kSceneWomanSerial));
        });
        if (m_row.rest != Rest::WomanInTheWorld)
            addOpenBackpackSteps();
        step(
            "resting on the thing",
            [this] { aimAtTheThing(); },
            [this] {
                // The backpack's contents can come after its window shows,
                // and a thing can be drawn elsewhere by then: the pointer
                // follows the thing until it rests on it.
                aimAtTheThing();
                ItemPropertyGump* window = findItemPropertyGump();
                int32_t x = 0, y = 0;
                return settled(m_serial && window && !window->isMinimised()
                    && itemPropertyState().currentSerial == m_serial && iconPoint(x, y));
            });
        step(
            "one move onto the icon",
            [this] {
                int32_t x = 0, y = 0;
                iconPoint(x, y);
                moveTo(x, y);
            },
            [this] {
                if (!settled(true))
                    return false;
                ItemPropertyGump* window = findItemPropertyGump();
                say(std::string("from ") + m_row.said + " onto the property icon: the list taken down "
                    + (window && window->isMinimised() && !window->icon() ? "yes" : "no"));
                return true;
            });
        addQuitStep();
    }

    // Moves the pointer onto the thing where it now shows, unless it is
    // there already.
    void aimAtTheThing()
    {
        int32_t x = -1, y = -1;
        m_serial = restPoint(x, y);
        if (!m_serial || x < 0 || y < 0 || (x == m_aimX && y == m_aimY))
            return;
        m_aimX = x;
        m_aimY = y;
        moveTo(x, y);
    }

    const RestRow& m_row;
    uint32_t m_serial = 0;
    int32_t m_aimX = -1;
    int32_t m_aimY = -1;
};

const RestRow kRests[] = {
    { "WomanInTheWorld", Rest::WomanInTheWorld, "the woman in the world" },
    { "CoinInTheBackpack", Rest::CoinInTheBackpack, "a coin in the backpack window" },
    { "WornItemOnThePaperdoll", Rest::WornItemOnThePaperdoll, "a worn item on the paperdoll" },
};

class HeadlessPropertyIcon : public app_test::HeadlessClientTest, public ::testing::WithParamInterface<RestRow> {
protected:
    HeadlessPropertyIcon()
        : HeadlessClientTest("600000")
    {
    }
};

[[noreturn]] void playRest(const std::string& directory, const RestRow& row)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    test::StageWorld stage;
    app_test::StageLog log;
    PropertyIconSession session(stage, row);
    app_test::playStageScenario(directory, stage, log, session, config);
}

TEST_P(HeadlessPropertyIcon, OneMoveFromAThingWhoseListShowsOntoTheIconLeavesTheClientRunning)
{
    EXPECT_EXIT(playRest(client.path(), GetParam()), ::testing::ExitedWithCode(0),
        std::string("from ") + GetParam().said + " onto the property icon: the list taken down yes\n");
}

std::string restName(const ::testing::TestParamInfo<RestRow>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Rests, HeadlessPropertyIcon, ::testing::ValuesIn(kRests), restName);

} // namespace
} // namespace property_icon
