// A login server that lists more shards than the list shows, as the player
// meets it against the test server's stage: 101 shards are offered, the
// shard list holds the first hundred rows it is given and refuses the rest,
// its lower arrow, clicked where it stands at the bottom of the list's track,
// scrolls the rows by one and its upper arrow back, and the player still
// chooses the shard of its first row.

#include "frontend/character_selection.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/gump.h"
#include "gump/gump_painters.h"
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
// The shard list's scroll column: its arrows' art, the track's top and its
// bottom (68 above the list's own bottom), where the arrows stand.
constexpr int32_t kUpArrowArt = 250;
constexpr int32_t kDownArrowArt = 252;
constexpr int32_t kTrackTop = 1;
constexpr int32_t kTrackBottomAbove = 68;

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
        addArrowStep("the lower arrow", kDownArrowArt, [](const ScrollChoiceGump& list) {
            return list.height() - kTrackBottomAbove;
        });
        addArrowStep("the upper arrow", kUpArrowArt, [](const ScrollChoiceGump&) { return kTrackTop; });
        step("the first row's shard", nullptr, [this] {
            actOnScreen(shownList() != nullptr, [this] { click(260, 104); });
            if (findGump("Login gump") == nullptr)
                return false;
            std::fprintf(stderr, "the character list\n");
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    // A click in the middle of an arrow of the scroll column, at `top` of
    // the list; the row the list then shows first.
    void addArrowStep(const char* name, int32_t art, int32_t (*top)(const ScrollChoiceGump&))
    {
        step(
            name,
            [this, art, top] {
                ScrollChoiceGump* list = shownList();
                const GumpArtSize size = gumpArtSize(art);
                click(list->x() + list->width() - 20 + size.width / 2, list->y() + top(*list) + size.height / 2);
            },
            [this, name] {
                if (!settled(true))
                    return false;
                std::fprintf(stderr, "%s: the list shows from row %d\n", name, shownList()->firstVisible());
                return true;
            });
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
        "the shard list holds 100 rows\nthe lower arrow: the list shows from row 1\n"
        "the upper arrow: the list shows from row 0\nthe character list\n");
}

} // namespace long_shard_list
} // namespace
