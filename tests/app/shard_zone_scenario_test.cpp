// The shard list's zone sort in the running program: the client starts in a
// time zone with summer time, the zone changes while it runs, and the
// shards a player is offered are sorted by their distance from the zone the
// program took as it started, in its standard time, whatever the season.

#include "app/scenario_runner.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/scoped_environment.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"

#include "headless_client_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using test::findGump;
using test::findMessage;

constexpr uint32_t kZoneSpeedUp = 10;
constexpr int32_t kZoneSettleUpdates = 6;
// Sydney: ten hours east of UTC, eleven in its summer (October to April).
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

// Logs in with the zone changed under the running program, then reads the
// shard list and closes the window.
class ZoneChangedLogin final : public ClientScenario {
public:
    void started(ClientSession& session) override
    {
        m_window = &static_cast<platform::HeadlessWindow&>(session.window);
    }
    void updated() override
    {
        switch (m_step) {
        case 0:
            if (!settled(findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage()))
                return;
            // The player flies to London after starting the program.
            setenv("TZ", "GMT0BST,M3.5.0/1,M10.5.0", 1);
            test::clickAt(*m_window, 420, 357);
            test::typeText(*m_window, "tester\tsecret\r");
            m_step = 1;
            return;
        case 1: {
            if (!settled(findGump("ShardList gump") != nullptr))
                return;
            for (const ShardEntry& shard : shardList().shards)
                std::fprintf(stderr, "%s zone %d distance %u\n", shard.name.c_str(), shard.timeZone, shard.zoneDistance);
            auto* shards = static_cast<ShardListGump*>(findGump("ShardList gump"));
            ScrollChoiceGump* list = shards ? shards->list() : nullptr;
            for (int32_t row = 0; list && row < list->count(); ++row)
                std::fprintf(stderr, "row %d: %s\n", row, list->textAt(row).c_str());
            m_window->postMessage({ platform::MessageKind::Close, 0, 0, 0, 0 });
            m_step = 2;
            return;
        }
        default:
            return;
        }
    }

private:
    bool settled(bool shown)
    {
        m_settle = shown ? m_settle + 1 : 0;
        return m_settle > kZoneSettleUpdates;
    }

    platform::HeadlessWindow* m_window = nullptr;
    int32_t m_step = 0;
    int32_t m_settle = 0;
};

[[noreturn]] void loginWithTheZoneChanged(const std::string& directory, test::TestShardConfig config)
{
    test::FastClock clock(5000, kZoneSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(std::move(config));
    if (!server.isListening())
        _exit(3);
    ZoneChangedLogin scenario;
    const int code = test::runClientAgainstServer(server, directory, scenario);
    std::fflush(nullptr);
    _exit(code);
}

class ShardZones : public app_test::HeadlessClientTest {
protected:
    ShardZones()
        : HeadlessClientTest("120000")
    {
        // Distances from Sydney's standard time (-10 as the list counts
        // hours, east negative): 10, 0, 2 and 4; from its summer time (-11)
        // they would be 11, 1, 1 and 3, and from London's 0, 10, 12 and 10.
        config.shardTimeZone = 0;
        config.moreShards = { { "Sydney Shard", 2, -10, 50 }, { "Far East", 3, 12, 20 }, { "Hawaii", 4, 10, 30 } };
    }

    test::TestShardConfig config;
};

TEST_F(ShardZones, SortFromTheStandardTimeOfTheZoneTheProgramStartedIn)
{
    test::ScopedEnvironment zone("TZ", kSydney);
    EXPECT_EXIT(loginWithTheZoneChanged(client.path(), config), ::testing::ExitedWithCode(0),
        "Test Shard zone 0 distance 10\n"
        "Sydney Shard zone -10 distance 0\n"
        "Far East zone 12 distance 2\n"
        "Hawaii zone 10 distance 4\n"
        "row 0: Sydney Shard\n"
        "row 1: Far East\n"
        "row 2: Hawaii\n"
        "row 3: Test Shard\n");
}

} // namespace
