// The shards' menu as a game master uses it in the running program against
// the test server's stage, with a further shard logged in behind the shown
// one: his speech line's commands connect by name (a name already connected,
// in any case, is told so and connects nothing), open the switch menu at the
// pointer (the shown shard's line greyed, and a click on it switches
// nothing; the other's switches to it) and the close menu (no line greyed;
// the one clicked ends its session, and the world left is the other's).

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "support/stage_cue.h"
#include "support/test_server_peer.h"
#include "support/world_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "peer_shard.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace shard_menu {

using app_test::StageLog;
using app_test::StageScenario;

// The body whose speech line takes the shard commands.
constexpr uint16_t kCommandBody = 987;
constexpr int32_t kGreyed = 0x4210;

class ShardMenuSession final : public StageScenario {
public:
    ShardMenuSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // The menu's lines as they read, a greyed one marked so.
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
    size_t sessionCount() const { return sessionList().size(); }

    // Opens a menu with the command and clicks the line once it shows.
    void addMenuSteps(const char* name, const char* command, std::u16string label, std::function<bool()> done)
    {
        step(
            name, [this, command] { type(command); },
            [this, name] {
                if (!settled(pointerMenu() != nullptr))
                    return false;
                say(std::string(name) + ": " + menuLines());
                return true;
            });
        step(
            "a line clicked", [this, label] { clickPointerMenuLine(label); }, std::move(done));
    }

    void addSteps() override
    {
        step("a game master's body", [this] { type("gm\r"); },
            [this] { return settled(player() && player()->graphic == kCommandBody); });
        step("a shard behind", [this] { m_up = m_next.connect() && (m_next.confirmLogin(), true); },
            [this] { return m_up && settled(m_next.isConfirmed()); });
        step("connected again by name", [this] { type("=con NEXT shard\r"); },
            [this] {
                if (!settled(app_test::journalHolds("You are already connected to that shard!")))
                    return false;
                say("connected again: " + std::to_string(sessionCount()) + " sessions");
                return true;
            });
        addMenuSteps("the switch menu", "=sw\r", u"Test Shard", [this] {
            if (!settled(true))
                return false;
            say(std::string("its greyed line: ") + (pointerMenu() ? "menu open" : "menu closed") + ", "
                + (m_next.isShown() ? "switched" : "not switched"));
            // A right click closes a menu still open.
            if (pointerMenu())
                rightClick(2, 2);
            return true;
        });
        step("the menu gone", nullptr, [this] { return settled(pointerMenu() == nullptr); });
        addMenuSteps("the switch menu again", "=sw\r", u"Next Shard", [this] {
            if (!settled(m_next.isShown()))
                return false;
            say("its other line: switched");
            return true;
        });
        addMenuSteps("the close menu", "=dis\r", u"Next Shard", [this] {
            if (!settled(m_next.isGone() && currentGameConnection() != nullptr))
                return false;
            say("closed: " + std::to_string(sessionCount()) + " session");
            return true;
        });
        addQuitStep();
    }

    // A further shard's game server, logged in behind the shown one without
    // asking to be switched to.
    app_test::PeerShard m_next { "Next Shard", false };
    bool m_up = false;
};

[[noreturn]] void playShardMenu(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"gm", [](test::StageWorld& world) {
        int32_t x = 0, y = 0;
        world.cellOf(world.playerSerial(), x, y);
        return std::vector<test::WirePacket> {
            test::playerUpdatePacket(world.playerSerial(), kCommandBody, 0, 0, uint16_t(x), uint16_t(y), 0, 0)
        };
    }));
    StageLog log;
    ShardMenuSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessShardMenu : public app_test::HeadlessClientTest {
protected:
    HeadlessShardMenu()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessShardMenu, ConnectsByNameInAnyCaseGreysTheShownShardSwitchesAndCloses)
{
    EXPECT_EXIT(playShardMenu(client.path()), ::testing::ExitedWithCode(0),
        "connected again: 2 sessions\n"
        "the switch menu: Test Shard \\(greyed\\), Next Shard\n"
        "its greyed line: [a-z ]+, not switched\n"
        "the switch menu again: Test Shard \\(greyed\\), Next Shard\n"
        "its other line: switched\n"
        "the close menu: Test Shard, Next Shard\n"
        "closed: 1 session\n");
}

} // namespace shard_menu
} // namespace
