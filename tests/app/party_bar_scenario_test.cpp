// A party member's status bar as a player uses it: the real program runs
// headless against the test server's stage. Saying "party" brings the
// woman's invitation and "/accept" answers it; the woman dragged out of the
// world view becomes her bar, which as a member's bar carries the two quick
// spell buttons; a click on the first casts Greater Heal without a book, as
// the stage hears it, and leaves the player's last spell as it was.

#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "gump/gump_services.h"
#include "platform/clock.h"
#include "support/window_input.h"
#include "windows/party_table.h"
#include "windows/spell_table.h"
#include "windows/status_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace party_bar {
namespace {

// The Greater Heal button's up art on a member's bar.
constexpr int32_t kGreaterHealArt = 2360;
// Where the woman's bar is let go.
constexpr int32_t kBarX = 500;
constexpr int32_t kBarY = 400;

class PartyBarSession final : public app_test::StageScenario {
public:
    PartyBarSession(test::StageWorld& stage, app_test::StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    static StatusGump* womansBar() { return findStatusGumpOf(fixture::kSceneWomanSerial); }

    void addSteps() override
    {
        step("invited by speaking", [this] { type("party\r"); },
            [] { return partyTable().isInvitationPending(); });
        step("the invitation accepted", [this] { type("/accept\r"); },
            [] { return partyTable().find(fixture::kSceneWomanSerial).has_value(); });
        step("the woman's bar dragged out of the world",
            [this] {
                int32_t x = -1, y = -1;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                test::dragAt(window(), x, y, x + 10, y + 10, kBarX, kBarY);
            },
            [this] {
                StatusGump* bar = womansBar();
                return settled(bar && bar->hasPartyControls() && !service<GumpPointer>().pointerCapture());
            });
        step("her bar's Greater Heal",
            [this] {
                m_commandsBefore = m_log.count(0x12);
                clickMiddleOf(childButtonWithArt(womansBar(), kGreaterHealArt));
            },
            [this] {
                if (m_log.count(0x12) <= m_commandsBefore)
                    return false;
                const test::WirePacket command = m_log.last(0x12);
                say("Greater Heal on her bar casts \"" + m_log.lastCommandText() + "\" as command "
                    + std::to_string(command.size() > 3 ? command[3] : -1) + ", last spell "
                    + std::to_string(lastSpell()));
                return true;
            });
        addQuitStep();
    }

    app_test::StageLog& m_log;
    size_t m_commandsBefore = 0;
};

class HeadlessPartyBar : public app_test::HeadlessClientTest {
protected:
    HeadlessPartyBar()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessPartyBar, TheQuickSpellOfAMembersBarIsCastWithoutABook)
{
    EXPECT_EXIT(app_test::playStageSession<PartyBarSession>(client.path()), ::testing::ExitedWithCode(0),
        "Greater Heal on her bar casts \"29\" as command 86, last spell 0\n");
}

} // namespace
} // namespace party_bar
