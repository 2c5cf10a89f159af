// A shard switch shows another shard's world: what the world left behind was
// doing (its storm, its combatant, a target cursor waiting for an answer)
// ends with it, while the player comes along.
#include "app/world_session_wiring.h"
#include "data/config_key_rules.h"
#include "data/targeting.h"
#include "gump/weather.h"
#include "net/shard_sessions.h"
#include "protocol/combat_packets.h"
#include "protocol/protocol_services.h"
#include "protocol/session_host.h"
#include "protocol/shard_world_state.h"
#include "protocol/world_packet_fixture.h"
#include "support/test_server_peer.h"
#include "support/world_packets.h"

#include <gtest/gtest.h>

namespace {

class ShardSwitchWorld : public test::WorldPacketTest {
protected:
    void SetUp() override
    {
        test::WorldPacketTest::SetUp();
        // The program's own session host over the program's own world.
        m_previousHost = installProtocolSessionHost();
        m_previousWorld = installShardWorldState(worldShardState());
        addWorldSessionResets();
        configValues().filterWeather = false;
    }
    void TearDown() override
    {
        setCurrentGameConnection(connection);
        stopWeather();
        weatherState() = WeatherState {};
        forgetCombatant();
        endTargeting();
        installShardWorldState(m_previousWorld);
        setShardSessionHost(m_previousHost);
        test::WorldPacketTest::TearDown();
    }

    // A second shard, logged in behind the shown one.
    ShardSession& secondShard()
    {
        auto* second = new GameConnection;
        ShardSession* added = addShardSession("Second Shard", second);
        EXPECT_TRUE(second->connect(test::TestServerPeer::address(), m_peer.port()));
        EXPECT_TRUE(m_peer.accept());
        return *added;
    }

private:
    test::TestServerPeer m_peer;
    ShardSessionHost* m_previousHost = nullptr;
    ShardWorldState* m_previousWorld = nullptr;
};

TEST_F(ShardSwitchWorld, TheWorldLeftTakesItsStormCombatantAndCursorAlong)
{
    ShardSession& second = secondShard();
    dispatch(test::weatherPacket(1, 40));
    dispatch(test::combatantPacket(0x00000B07));
    dispatch(test::fixedPacket(0x6C).u8(0).u32(0x00C3C3C3).u8(0).fill(12, 0).bytes());
    ASSERT_EQ(weatherState().mode, WeatherMode::Storm);
    ASSERT_GT(weatherParticleCount(), 0);
    ASSERT_EQ(combatantSerial(), 0x00000B07u);
    ASSERT_TRUE(targetingState().targetingActive);

    switchToShard(second.connection->handle());

    ASSERT_EQ(currentGameConnection(), second.connection);
    EXPECT_EQ(weatherState().mode, WeatherMode::None);
    EXPECT_EQ(weatherParticleCount(), 0);
    EXPECT_EQ(combatantSerial(), 0u);
    EXPECT_FALSE(targetingState().targetingActive);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->graphic, test::kHumanBody) << "the player is not made anew";
}

} // namespace
