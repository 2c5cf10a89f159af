// A label of a thing inside an open container, met as a player meets it: the
// real program runs headless against the test server's stage, the player
// opens his backpack through the paperdoll as the program opens it and
// closes the paperdoll and clicks the coin in the backpack's window; the server names it with a
// label. The label goes with the container's window (it is kept while the
// window shows it), as the speech routing finds the real backpack window
// for the coin's container.

#include "fixtures/sample_scene.h"
#include "platform/clock.h"
#include "support/stage_world.h"
#include "support/world_point.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace container_label {
namespace {

class ContainerLabelSession final : public app_test::StageScenario {
public:
    using StageScenario::StageScenario;

private:
    void addSteps() override
    {
        addOpenBackpackSteps();
        // The paperdoll the backpack was opened from goes, so that only the
        // backpack's window can take the label.
        step(
            "the paperdoll closed",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                int32_t x = 0, y = 0;
                pointOf(doll, doll->width() / 2, doll->height() / 2, x, y);
                rightClick(x, y);
            },
            [this] { return settled(player() && !findPaperdoll(*player())); });
        step(
            "a click on the coin in the backpack",
            [this] { clickCoin(); },
            [this] {
                Item* coin = findItemBySerial(fixture::kSceneCoinSerial);
                BarkGump* label = coin ? newestText(coin) : nullptr;
                if (!label) {
                    // The backpack's contents can come after its window
                    // shows, and its window can still be placed: the coin
                    // is clicked where it is now until it is named, each
                    // click well past the double-click time of the last.
                    if (!m_clickedAt || platform::clock().tickMs() - m_clickedAt > kClickAgainMs)
                        clickCoin();
                    return false;
                }
                say("the coin's label '" + label->text() + "' goes with the backpack's window: "
                    + (label->isKept() ? "yes" : "no"));
                return true;
            });
        addQuitStep();
    }

    static constexpr uint32_t kClickAgainMs = 3000;

    void clickCoin()
    {
        int32_t x = -1, y = -1;
        if (test::backpackItemPoint(fixture::kSceneCoinSerial, x, y)) {
            m_clickedAt = std::max<uint32_t>(platform::clock().tickMs(), 1);
            click(x, y);
        }
    }

    uint32_t m_clickedAt = 0;
};

class HeadlessContainerLabel : public app_test::HeadlessClientTest {
protected:
    HeadlessContainerLabel()
        : HeadlessClientTest("600000")
    {
    }
};

[[noreturn]] void playLabel(const std::string& directory)
{
    test::StageWorld stage;
    app_test::StageLog log;
    ContainerLabelSession session(stage);
    app_test::playStageScenario(directory, stage, log, session);
}

TEST_F(HeadlessContainerLabel, ALabelOfAThingInTheOpenBackpackGoesWithTheBackpacksWindow)
{
    EXPECT_EXIT(playLabel(client.path()), ::testing::ExitedWithCode(0),
        std::string("the coin's label '") + test::StageWorld::kContainedThingName
            + "' goes with the backpack's window: yes\n");
}

} // namespace
} // namespace container_label
