// The first facet's rules on another facet, in the running program against
// the test server's stage: the player enters on the second facet, where the
// rules do not hold of themselves, with a character list whose flags make
// every facet follow them. A double click on the innocent woman in war mode
// then asks first, as it would on the first facet.

#include "app/main_window.h"
#include "fixtures/sample_scene.h"
#include "platform/virtual_keys.h"
#include "support/stage_world.h"
#include "support/window_input.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

constexpr uint8_t kSecondFacet = 1;
constexpr uint32_t kEveryFacetRuledFlag = 0x04;

class FacetRulesSession final : public StageScenario {
public:
    FacetRulesSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void addSteps() override
    {
        step(
            "Tab held", [this] { post({ MessageKind::KeyDown, platform::vk::kTab, test::kTabPressKeyData, 0, 0 }); },
            [] { return player() && player()->warMode != 0; });
        step(
            "the woman attacked",
            [this] {
                int32_t x = 0, y = 0;
                test::worldObjectPoint(findObjectBySerial(fixture::kSceneWomanSerial),
                    m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), 2, x, y);
                doubleClick(x, y);
            },
            [this] {
                const bool asked = test::findGump("YesNo gump") != nullptr;
                if (!settled(asked || m_log.count(0x05) > 0))
                    return false;
                say("on facet " + std::to_string(mapView().currentFacet) + " the attack "
                    + (asked ? "asks first" : "goes out at once"));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
};

class HeadlessFacetRules : public app_test::HeadlessClientTest {
protected:
    HeadlessFacetRules()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessFacetRules, TheAttackQuestionIsAskedOnTheSecondFacetWhenTheListRulesEveryFacet)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kEveryFacetRuledFlag;
    config.worldPackets.push_back(test::generalInfoPacket(8, { kSecondFacet }));
    EXPECT_EXIT(app_test::playStageSession<FacetRulesSession>(client.path(), config), ::testing::ExitedWithCode(0),
        "on facet 1 the attack asks first\n$");
}

} // namespace
