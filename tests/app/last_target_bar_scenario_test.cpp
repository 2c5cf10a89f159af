// The last-target bar in the running program against the test server's
// stage: the player answers the server's target cursor by clicking the
// woman, and her bar hangs under her; answered with her again, the same bar
// stays. She leaves view (the server deletes her) and her bar goes with her;
// when she is back, the next answer naming her shows her bar again, though
// she was the last target already.

#include "data/targeting.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "support/stage_cue.h"
#include "windows/target_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kTargetedWoman = fixture::kSceneWomanSerial;
constexpr uint32_t kLastTargetCursor = 0x00C3C3C3;

class LastTargetBarSession final : public StageScenario {
public:
    LastTargetBarSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    static bool shownAsLastTarget()
    {
        const TargetGump* bar = findTargetGump(kTargetedWoman);
        return bar && bar->kind() == TargetGump::kLastTarget;
    }
    // The server's cursor, then a click on the woman where she shows; done
    // once the stage has heard the answer and the program has run a while
    // after it.
    void addTargetSteps(const char* name, size_t answers, const std::function<void()>& then)
    {
        step(name, [this] { type("aim\r"); }, [] { return targetingState().targetingActive; });
        step(name,
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(kTargetedWoman, x, y);
                click(x, y);
            },
            [this, answers, then] {
                if (!settled(m_log.count(0x6C) == answers && !targetingState().targetingActive))
                    return false;
                then();
                return true;
            });
    }

    void addSteps() override
    {
        addTargetSteps("her first target", 1, [this] {
            m_firstBar = GumpHandle(findTargetGump(kTargetedWoman));
            say(std::string("her bar ") + (shownAsLastTarget() ? "shows" : "is missing"));
        });
        addTargetSteps("her second target", 2, [this] {
            const bool same = m_firstBar.get() && m_firstBar.get() == findTargetGump(kTargetedWoman);
            say(std::string("again: ") + (same ? "the same bar stays" : "the bar was replaced or lost")
                + ", status-bar-closed sent " + std::to_string(m_log.count(0xBF, 0x0C)) + " times");
        });
        step("she leaves view", [this] { type("away\r"); },
            [] { return !findObjectBySerial(kTargetedWoman) && !findTargetGump(kTargetedWoman); });
        step("she comes back", [this] { type("back\r"); },
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(kTargetedWoman, x, y);
                return settled(x >= 0);
            });
        addTargetSteps("her target after she came back", 3,
            [] { say(std::string("after she came back her bar ") + (shownAsLastTarget() ? "shows" : "is missing")); });
        addQuitStep();
    }

    StageLog& m_log;
    GumpHandle m_firstBar;
};

[[noreturn]] void playLastTargetBar(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"aim", [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed).u8(0).u32(kLastTargetCursor).u8(0).fill(12, 0).bytes()
        };
    });
    parts.push_back(std::make_unique<test::StageCue>(
        u"away", [](test::StageWorld&) { return std::vector<test::WirePacket> { test::deleteObjectPacket(kTargetedWoman) }; }));
    parts.push_back(std::make_unique<test::StageCue>(u"back", [](test::StageWorld& stage) {
        std::vector<test::WirePacket> out;
        stage.showFigure(kTargetedWoman, out);
        return out;
    }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    LastTargetBarSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessLastTargetBar : public app_test::HeadlessClientTest {
protected:
    HeadlessLastTargetBar()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessLastTargetBar, TheBarOfTheLastTargetShowsAgainWhenSheIsTargetedAfterComingBack)
{
    EXPECT_EXIT(playLastTargetBar(client.path()), ::testing::ExitedWithCode(0),
        "her bar shows\n"
        "again: the same bar stays, status-bar-closed sent 0 times\n"
        "after she came back her bar shows\n$");
}

} // namespace
