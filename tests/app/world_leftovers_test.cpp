// What the world keeps of a session's objects after they are gone ends when
// the player leaves the world, as the program leaves it: the texts kept for
// an object the server deleted do not come back over the next session's
// object of that serial. The wording a notoriety of 100 or more chose for
// the attack question is kept "for the rest of the run", logins included.
#include "windows/windows_test_support.h"

#include "app/world_session_wiring.h"
#include "fixtures/sample_window_art.h"
#include "protocol/session_packets.h"
#include "windows/overhead_text.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"

#include <gtest/gtest.h>

namespace {

class WorldLeftovers : public windows_test::WindowDesktop {
protected:
    void SetUp() override
    {
        WindowDesktop::SetUp();
        addWorldSessionResets();
    }
};

TEST_F(WorldLeftovers, AKeptTextDoesNotComeBackOverTheNextSessionsObject)
{
    constexpr uint32_t kCoins = 0x40000D05;
    const int32_t x = player()->x + 1;
    const int32_t y = player()->y;
    Item* coins = addItem(kCoins, fixture::kSampleCoinGraphic, x, y, 5);
    showOverheadText(*coins, "from the last shard", 946, 3, 0, false);
    ASSERT_TRUE(deleteObjectBySerial(kCoins));
    ASSERT_EQ(overheadTextKeeper().records().size(), 1u);

    leaveGameWorld();
    EXPECT_TRUE(overheadTextKeeper().records().empty());
    coins = addItem(kCoins, fixture::kSampleCoinGraphic, x, y, 5);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(newestText(coins), nullptr);
}

TEST_F(WorldLeftovers, TheAttackQuestionKeepsItsWordingForTheRestOfTheRun)
{
    ASSERT_TRUE(notorietyWarnings().criminal);
    Mobile* mobile = addMobile(0x00000B01, player()->x + 2, player()->y);
    ASSERT_NE(mobile, nullptr);
    mobile->setNotoriety(101);
    ASSERT_FALSE(mobile->notorietyNot1()) << "innocent, counted from 100";
    ASSERT_FALSE(notorietyWarnings().criminal);

    leaveGameWorld();
    EXPECT_FALSE(notorietyWarnings().criminal);
    notorietyWarnings() = {};
}

} // namespace
