// A login server that lists more shards than the list shows, as the player
// meets it against the test server's stage: 101 shards are offered, the
// shard list holds the first hundred rows it is given and refuses the rest,
// and the player still chooses the shard of its first row.

#include "frontend/character_selection.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/gump.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
namespace long_shard_list {

using test::findGump;

constexpr int32_t kMoreShards = 100;

class LongShardListSession final : public app_test::SteppedScenario {
private:
    static ScrollChoiceGump* shownList()
    {
        auto* window = static_cast<ShardListGump*>(findGump("ShardList gump"));
        return window && window->isVisible() ? window->list() : nullptr;
    }

    void addSteps() override
    {
        step("the account and password", nullptr, [this] {
            actOnScreen(findGump("MainMenu gump") && !findGump("Splash gump") && !test::findMessage(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return shownList() != nullptr;
        });
        step("the shard list", nullptr, [this] {
            if (!settled(shownList() != nullptr))
                return false;
            std::fprintf(stderr, "the shard list holds %d rows\n", shownList()->count());
            return true;
        });
        step("the first row's shard", nullptr, [this] {
            actOnScreen(shownList() != nullptr, [this] { click(260, 104); });
            if (findGump("Login gump") == nullptr)
                return false;
            std::fprintf(stderr, "the character list\n");
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }
};

class HeadlessLongShardList : public app_test::HeadlessClientTest {
protected:
    HeadlessLongShardList()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessLongShardList, HoldsAHundredRowsAndTheFirstIsStillChosen)
{
    test::TestShardConfig config = test::stageShardConfig();
    for (int32_t shard = 1; shard <= kMoreShards; ++shard)
        config.moreShards.push_back({ "Shard " + std::to_string(shard), uint16_t(1 + shard), 0, uint8_t(shard % 90) });
    LongShardListSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false, config), ::testing::ExitedWithCode(0),
        "the shard list holds 100 rows\nthe character list\n");
}

} // namespace long_shard_list
} // namespace
