// The pace of a server's action in the running program against the test
// server's stage: the server makes the player bow with a long delay, and
// while the action waits for its next frame every drawn frame counts one
// call towards it, never two. Between two updates of the gumps the program
// draws at most one frame (the pointer rests, so it asks for no present of
// its own).

#include "support/stage_cue.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// Far more calls than the watch lasts: the action never takes a step.
constexpr uint8_t kLongDelay = 250;
constexpr int32_t kWatchedUpdates = 40;

class ActionPaceSession final : public StageScenario {
public:
    ActionPaceSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the server makes the player bow", [this] { type("bow\r"); },
            [] {
                const PlayerMobile* self = player();
                return self && self->animationRunning;
            });
        step("the action waits for its frame", nullptr, [this] {
            const PlayerMobile* self = player();
            if (!self || !self->animationRunning)
                return true;
            const uint16_t calls = self->tickCounter;
            if (m_watched > 0)
                m_mostCalls = std::max(m_mostCalls, int32_t(uint16_t(calls - m_lastCalls)));
            m_lastCalls = calls;
            if (++m_watched < kWatchedUpdates)
                return false;
            say("calls between two updates: at most " + std::to_string(m_mostCalls));
            return true;
        });
        addQuitStep();
    }

    int32_t m_watched = 0;
    uint16_t m_lastCalls = 0;
    int32_t m_mostCalls = 0;
};

[[noreturn]] void playActionPace(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"bow", [](test::StageWorld& world) {
        return std::vector<test::WirePacket> { test::animationPacket(
            world.playerSerial(), 32, 5, 1, false, false, kLongDelay) };
    }));
    StageLog log;
    ActionPaceSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessActionPace : public app_test::HeadlessClientTest {
protected:
    HeadlessActionPace()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessActionPace, EachDrawnFrameCountsOneCallTowardsTheNextFrame)
{
    EXPECT_EXIT(playActionPace(client.path()), ::testing::ExitedWithCode(0), "calls between two updates: at most 1\n$");
}

} // namespace
