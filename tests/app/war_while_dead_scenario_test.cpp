// War mode switched while dead, in the running program against the test
// server's stage: the player dies as a shard has him die (the death screen
// and his body turned into a ghost's), the world's fade ends, and Tab, as an
// SDL keyboard reports it, switches war mode: a ghost's war request goes
// with a resurrection choice sent first.

#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "support/stage_cue.h"
#include "windows/speech_services.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {
namespace war_while_dead {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint16_t kGhostBody = 402;

class WarWhileDeadSession final : public StageScenario {
public:
    WarWhileDeadSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
        const std::vector<platform::KeyStroke> press = test::sdlChord(platform::vk::kTab, 0, nullptr);
        m_strokesOfTab = { press.begin(), press.end() };
    }

private:
    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

    static bool fading() { return service<DeathFade>().isRunning(); }

    void addSteps() override
    {
        step("the player dies", [this] { type("die\r"); },
            [] {
                const Mobile* self = player();
                return self && self->isDead() && fading();
            });
        step("the fade ends", nullptr, [this] {
            if (!settled(!fading()))
                return false;
            m_choicesBefore = m_log.count(0x2C);
            m_warBefore = m_log.count(0x72);
            return true;
        });
        step("Tab", [this] { m_strokes.replace(m_strokesOfTab); },
            [this] {
                if (!settled(m_strokes.empty() && m_log.count(0x72) > m_warBefore))
                    return false;
                const std::vector<test::WirePacket> choices = m_log.all(0x2C);
                say("a ghost's war request: " + std::to_string(m_log.count(0x72) - m_warBefore) + " war, "
                    + std::to_string(m_log.count(0x2C) - m_choicesBefore) + " resurrection choice "
                    + (choices.empty() || choices.back().size() < 2 ? "none" : std::to_string(choices.back()[1])));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    std::deque<platform::KeyStroke> m_strokesOfTab;
    test::StrokesOnePerPass m_strokes;
    size_t m_choicesBefore = 0;
    size_t m_warBefore = 0;
};

[[noreturn]] void playWarWhileDead(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"die", [](test::StageWorld& world) {
        int32_t x = 0, y = 0;
        world.cellOf(world.playerSerial(), x, y);
        return std::vector<test::WirePacket> { test::deathScreenPacket(0),
            test::playerUpdatePacket(world.playerSerial(), kGhostBody, 0, 0, uint16_t(x), uint16_t(y), 0, 0) };
    }));
    StageLog log;
    WarWhileDeadSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessWarWhileDead : public app_test::HeadlessClientTest {
protected:
    HeadlessWarWhileDead()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\nHoldTabForCombat=off\n");
    }
};

TEST_F(HeadlessWarWhileDead, TabAsAGhostSendsAResurrectionChoiceWithTheWarRequest)
{
    EXPECT_EXIT(playWarWhileDead(client.path()), ::testing::ExitedWithCode(0),
        "a ghost's war request: 1 war, 1 resurrection choice 0\n");
}

} // namespace war_while_dead
} // namespace
