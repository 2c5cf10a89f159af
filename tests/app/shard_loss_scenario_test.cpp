// A game master with two shards in the running program, against the test
// server's stage, whose shown shard's server goes away: a further shard
// still logging in behind it is shown in its place (the journal tells the
// switch, and no loss is told, the world stays). Until that shard confirms
// its login, the shards' menu offers nothing: every line reads that it is
// connecting and is greyed; once it has confirmed, its line is offered.

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "gump/waiting_gump.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "peer_shard.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace shard_loss {

using app_test::StageLog;
using app_test::StageScenario;

// The body whose speech line takes the shard commands.
constexpr uint16_t kCommandBody = 987;
constexpr int32_t kGreyed = 0x4210;

class ShardLossSession final : public StageScenario {
public:
    ShardLossSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static std::string menuLines()
    {
        CGump* menu = pointerMenu();
        if (!menu || !menu->firstChild())
            return "no menu";
        std::string lines;
        for (const TextListLine& line : static_cast<PopupList*>(menu->firstChild())->list()->lines()) {
            lines += (lines.empty() ? "" : ", ") + std::string(line.text.begin(), line.text.end());
            if (line.colour == kGreyed)
                lines += " (greyed)";
        }
        return lines;
    }
    // The text of the first box shown, or "no box".
    static std::string shownBox()
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::WaitingGump) && gump->isVisible())
                return "the box \"" + test::messageText(*static_cast<WaitingGump*>(gump)) + "\"";
        }
        return "no box";
    }

    // The close menu (which greys no line for being shown): its lines are
    // read, and a right click closes it unused.
    void addCloseMenuSteps(const char* name)
    {
        step(
            name, [this] { type("=dis\r"); },
            [this, name] {
                if (!settled(pointerMenu() != nullptr))
                    return false;
                say(std::string(name) + ": " + menuLines());
                rightClick(2, 2);
                return true;
            });
        step("the menu gone", nullptr, [this] { return settled(pointerMenu() == nullptr); });
    }

    void addSteps() override
    {
        step("a game master's body", [this] { type("gm\r"); },
            [this] { return settled(player() && player()->graphic == kCommandBody); });
        step("a shard logging in behind", [this] { m_up = m_next.connect(); },
            [this] { return m_up && settled(m_next.session() != nullptr); });
        step("the shown shard's server goes away", [this] { m_server->dropClientsSoon(); },
            [this] {
                // Either the shard behind is shown, or the loss is told.
                if (!settled(m_next.isShown() || shownBox() != "no box"))
                    return false;
                say(std::string("lost: ") + (m_next.isShown() ? "the next shard shown" : "the next shard behind")
                    + ", " + (app_test::journalHolds("Switching server!") ? "told the switch" : "no switch told")
                    + ", " + shownBox() + ", " + (loginSession().loggedIn ? "in the world" : "out of the world"));
                return true;
            });
        addCloseMenuSteps("before its confirmation");
        step("its login confirmed", [this] { m_next.confirmLogin(); },
            [this] { return settled(m_next.isConfirmed()); });
        addCloseMenuSteps("after it");
        addQuitStep();
    }

    app_test::PeerShard m_next { "Next Shard", false, kCommandBody };
    bool m_up = false;
};

[[noreturn]] void playShardLoss(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"gm", [](test::StageWorld& world) {
        int32_t x = 0, y = 0;
        world.cellOf(world.playerSerial(), x, y);
        return std::vector<test::WirePacket> {
            test::playerUpdatePacket(world.playerSerial(), kCommandBody, 0, 0, uint16_t(x), uint16_t(y), 0, 0)
        };
    }));
    StageLog log;
    ShardLossSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessShardLoss : public app_test::HeadlessClientTest {
protected:
    HeadlessShardLoss()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessShardLoss, TheShardBehindIsShownAndOffersNoSwitchUntilItConfirms)
{
    EXPECT_EXIT(playShardLoss(client.path()), ::testing::ExitedWithCode(0),
        "lost: the next shard shown, told the switch, no box, in the world\n"
        "before its confirmation: Next Shard \\(connecting\\) \\(greyed\\)\n"
        "after it: Next Shard\n$");
}

} // namespace shard_loss
} // namespace
