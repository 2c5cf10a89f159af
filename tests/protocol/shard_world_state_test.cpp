// The shard sessions' world over the real world objects: what a shard switch
// saves from the player, clears, and restores from the session it shows.

#include "data/view_range.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "protocol/shard_world_state.h"
#include "protocol/world_session_resets.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/seasons.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts from fresh world objects, the reset update range and a new player object. The
// destructor also returns facet and season to 0, so no test leaves the shared world changed for
// the next one.
class ShardWorld : public testing::Test {
protected:
    ShardWorld()
    {
        initWorldObjects();
        resetUpdateRange();
        createPlayerObject();
    }
    ~ShardWorld() override
    {
        setFacet(0);
        initWorldObjects();
        resetUpdateRange();
        setSeason(0);
    }

    // A reference to the process-wide shard state, which every test here acts on; the fixture does
    // not own it.
    ShardWorldState& world = *worldShardState();
};

TEST_F(ShardWorld, SavesThePlayersPlaceRangeNameSeasonAndFacet)
{
    PlayerMobile& self = *player();
    self.x = 1400;
    self.y = 1650;
    self.z = -5;
    self.direction = 3;
    setFacet(2);
    self.setUpdateRangeByte(12);
    // This name is 31 bytes, longer than the session's fixed name buffer.
    self.nameText = "A name longer than twenty bytes";
    setSeason(3);
    ShardSession session;
    world.saveSessionState(session);
    EXPECT_EQ(session.x, 1400);
    EXPECT_EQ(session.y, 1650);
    EXPECT_EQ(session.z, -5);
    EXPECT_EQ(session.updateRange, 12);
    EXPECT_EQ(session.season, 3);
    EXPECT_EQ(session.facet, 2);
    // The confirm byte is 3 here, the same value as both the direction and the season set above.
    EXPECT_EQ(session.confirmByte, 3);
    // The confirm value carries z: -5 read as a uint32_t is 0xFFFFFFFB.
    EXPECT_EQ(session.confirmValue, uint32_t(-5));
    // Only the buffer's 20 bytes are saved, so the name comes back cut to "A name longer than t".
    EXPECT_EQ(std::string(session.playerName.data(), session.playerName.size()), "A name longer than t");
}

TEST_F(ShardWorld, LeavingKeepsOnlyThePlayerAndForgetsTheDrag)
{
    // What the world shown kept ends with it; what the login keeps does not.
    static int32_t shownWorldEnded;
    static int32_t loginEnded;
    shownWorldEnded = 0;
    loginEnded = 0;
    addWorldSessionReset("shard world test: shown world", [] { ++shownWorldEnded; });
    addWorldSessionReset("shard world test: login", [] { ++loginEnded; }, WorldSessionScope::Login);
    player()->setUpdateRangeByte(9);
    // Creates item 0x40000001 so that leaving has a world object to clear.
    ASSERT_TRUE(onObjectPacket(0x40000001, 0x1517, 0, 1, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(findItemBySerial(0x40000001), nullptr);
    dragState().dragging = true;
    world.leaveShardWorld();
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(findItemBySerial(0x40000001), nullptr);
    EXPECT_EQ(player()->getUpdateRange(), PlayerMobile::kDefaultUpdateRange);
    EXPECT_FALSE(dragState().dragging);
    EXPECT_EQ(shownWorldEnded, 1);
    EXPECT_EQ(loginEnded, 0);
}

TEST_F(ShardWorld, RestoresTheSerialRangeNameSeasonAndFacetOfTheShardShown)
{
    ShardSession session;
    session.playerSerial = 0x00001234;
    session.updateRange = 9;
    session.season = 2;
    session.facet = 3;
    std::string name = "Aldric";
    std::copy(name.begin(), name.end(), session.playerName.begin());
    world.restoreSessionState(session);
    EXPECT_EQ(playerSerial(), 0x00001234u);
    EXPECT_EQ(player()->serial, 0x00001234u);
    EXPECT_EQ(player()->getUpdateRange(), 9);
    // Only the player's active range takes the session's 9; the desired range stays at
    // kMaxUpdateRange.
    EXPECT_EQ(updateRangeState().desiredUpdateRange, kMaxUpdateRange) << "the player's wish is kept";
    EXPECT_EQ(getSeason(), 2);
    EXPECT_EQ(mapView().currentFacet, 3);
    EXPECT_EQ(player()->nameText, "Aldric");
    EXPECT_EQ(loginSession().playerName, "Aldric") << "the shown character's name";
    // The fixture's teardown does not reset the login session, so the name is cleared here.
    loginSession().playerName.clear();
}

TEST_F(ShardWorld, AShardNotYetConfirmedGivesNoSerial)
{
    setPlayerSerial(0x00001234);
    ShardSession session; // its serial is the unconfirmed 0xFFFFFFFF
    world.restoreSessionState(session);
    // The unconfirmed serial replaces the earlier 0x00001234 with 0, not with 0xFFFFFFFF.
    EXPECT_EQ(playerSerial(), 0u);
}

TEST_F(ShardWorld, HeldItemIsDropped)
{
    dragState().dragging = true;
    dragState().serial = 0x40000001;
    // Dropping clears both the drag flag and the held serial.
    world.dropHeldItem();
    EXPECT_FALSE(dragState().dragging);
    EXPECT_EQ(dragState().serial, 0u);
}

} // namespace
