// A shard logging in behind the one the player sees, met in the whole
// program: headless against the test server's stage, once the world is
// shown, a second shard's session is made as the speech line's command makes
// it (its login connection, secondary and not yet compressed), and every id
// of the dispatcher's table comes on that connection, as the hostile
// traffic makes its packets (well formed where it can). None of them may
// open or close a window of the shown world, move its focus, its capture or
// its modal window, or answer on the shown shard's connection: what a shard
// behind sends acts on its own session alone.

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "net/dispatcher_tables.h"
#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "support/hostile_traffic.h"
#include "support/world_player.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The packets of each id: as many kinds as the traffic makes.
constexpr size_t kKindsPerId = 4;

// What the player sees of the shown world's windows: the desktop's windows
// in order, less the texts and effects that come and go by themselves.
struct ShownState {
    std::vector<CGump*> windows;
    CGump* focus = nullptr;
    CGump* modal = nullptr;
    CGump* capture = nullptr;

    static ShownState now()
    {
        ShownState state;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::OverheadText) || gump->is(GumpKind::DamageNumbers) || gump->is(GumpKind::Missile)
                || std::string_view(gump->typeName()) == "weather gump")
                continue;
            state.windows.push_back(gump);
        }
        state.focus = gumpFocus();
        state.modal = gumpModal();
        state.capture = service<GumpPointer>().pointerCapture();
        return state;
    }
    bool operator==(const ShownState&) const = default;
};

std::string hexId(uint8_t id)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[id >> 4] + digits[id & 15];
}

class ShardBehindSession final : public app_test::SteppedScenario {
private:
    // Every id of the table on a fresh login connection of a shard behind;
    // the ids that acted on the shown world, named.
    std::string floodBehind()
    {
        GameConnection* shown = currentGameConnection();
        PlayerMobile* self = player();
        if (!shown || !self)
            return " no world";
        test::HostileTraffic traffic(7);
        std::string acted;
        for (uint8_t id : kHandledPacketIds) {
            const ShownState before = ShownState::now();
            const uint32_t queued = shown->sendFill();
            auto* connection = new GameConnection;
            connection->setSecondary(true);
            ShardSession* behind = addShardSession("Behind", connection);
            for (const test::WirePacket& packet :
                traffic.floodBurst(id, kKindsPerId, 1, self->serial, uint16_t(self->x), uint16_t(self->y))) {
                // A refusal ends the session behind: the rest of its packets
                // have no connection to come on.
                if (!isLiveSession(behind))
                    break;
                connection->receiveBytes(packet.data(), packet.size());
            }
            // The pump forgets the session it dispatched for after its pass.
            setCurrentSession(nullptr);
            if (isLiveSession(behind))
                discardSession(behind);
            const ShownState after = ShownState::now();
            if (!(after == before))
                acted += " " + hexId(id) + " (windows " + std::to_string(before.windows.size()) + " -> "
                    + std::to_string(after.windows.size()) + ")";
            if (currentGameConnection() != shown || shown->sendFill() != queued)
                acted += " " + hexId(id) + " (answered on the shown shard)";
        }
        return acted.empty() ? " none" : acted;
    }

    void addSteps() override
    {
        addLoginRoad();
        step("in the world", nullptr, [this] { return settled(loginSession().loggedIn && player() != nullptr); });
        step(
            "every id from a shard logging in behind",
            [this] {
                std::fprintf(stderr, "ids that acted on the shown world:%s\n", floodBehind().c_str());
                std::fprintf(stderr, "sessions left: %zu\n", sessionList().size());
            },
            [this] {
                end();
                return true;
            });
    }
};

[[noreturn]] void playShardBehind(const fixture::ClientDirectory& client)
{
    ShardBehindSession session;
    app_test::playAgainstStage(client, session, false);
}

class HeadlessShardBehind : public app_test::HeadlessClientTest {
protected:
    HeadlessShardBehind()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessShardBehind, NoIdFromTheLoginConnectionOfAShardBehindActsOnTheShownWorld)
{
    EXPECT_EXIT(playShardBehind(client), ::testing::ExitedWithCode(0),
        "ids that acted on the shown world: none\n"
        "sessions left: 1\n");
}

} // namespace
