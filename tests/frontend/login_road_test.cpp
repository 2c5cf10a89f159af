// The login road's rows that the player drives, against the test login and
// game server on loopback: the real screens, each control clicked through the
// hit test (or its key given to the entry that has the keyboard), and the
// server's packets through the dispatcher as the network pump hands them on.
// Each row starts from its state, reached along the road, and ends in the
// state the row names: the message shown, the screen up, the road's flags,
// and what the server was sent.

#include "front_end_test_support.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "net/network_pump.h"
#include "net/packet_dispatcher.h"
#include "world/object_manager.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/session_host.h"
#include "support/test_shard_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using front_end_test::Screens;
using test::ServerStep;

// The box shown when the login server cannot be reached, word for word.
constexpr const char* kCouldNotConnect = "Couldn't connect to Vardun Online.  Please try again in a few moments.";

// Where the road stands: the message box's text (or none), the front-end
// screen shown (or none), the flags, and the last step the server saw.
struct RoadState {
    std::string message;
    std::string screen;
    bool loginInProgress;
    bool loggedIn;
    ServerStep serverStep;
};

class PlayerRoad;

struct PlayerRoadRow {
    const char* name;
    void (*reach)(PlayerRoad&);
    void (*act)(PlayerRoad&);
    // The message the act itself leaves up, before the server answers.
    const char* messageAtOnce;
    RoadState after;
};

void PrintTo(const PlayerRoadRow& row, std::ostream* out) { *out << row.name; }

class PlayerRoad : public Screens, public testing::WithParamInterface<PlayerRoadRow> {
public:
    // The session layer takes what the connections receive, as start-up
    // wires it.
    PlayerRoad()
        : m_routing(installSessionRouting())
        , m_host(installProtocolSessionHost())
    {
        clearPacketHandlers();
        registerProtocolHandlers();
        // The player object start-up makes, which the login's confirmation fills.
        initWorldObjects();
        createPlayerObject();
    }
    ~PlayerRoad() override
    {
        deletePlayerObject();
        initWorldObjects();
        clearPacketHandlers();
        setShardSessionHost(m_host);
        setGameConnectionHandler(m_routing);
    }

    // A loopback login server (`listening` false: a port nobody listens on).
    void loginServerAt(uint16_t port)
    {
        settingsKeyRules().applyConfigKey(ConfigKeyKind::LoginServer, "127.0.0.1," + std::to_string(port), false);
    }
    void mainMenu(bool reachable = true)
    {
        loginServerAt(reachable ? server.loginPort() : unusedPort());
        gumpLink(new MainMenuGump(), nullptr);
        AcctLoginGump* window = login();
        ASSERT_NE(window, nullptr);
        window->setAccountText("tester");
        window->setPasswordText("secret");
    }
    AcctLoginGump* login() { return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow); }
    // A click in the middle of a gump, through the hit test.
    void click(CGump* gump)
    {
        ASSERT_NE(gump, nullptr);
        int32_t x = gump->width() / 2;
        int32_t y = gump->height() / 2;
        gump->localToScreen(x, y);
        CGump* hit = gumpHitTest(x, y, nullptr, true);
        ASSERT_NE(hit, nullptr);
        int32_t lx = x;
        int32_t ly = y;
        hit->screenToLocal(lx, ly);
        hit->onLeftDown(lx, ly);
        hit->onLeftUp(lx, ly);
    }
    void pressEnterInThePassword()
    {
        ASSERT_NE(login(), nullptr);
        login()->passwordEntry()->onKey(GumpKey::kEnter);
    }
    // Client and server take turns until `done` holds (or `passes` ran).
    bool pumpUntil(const std::function<bool()>& done, int passes = 400)
    {
        for (int pass = 0; pass < passes; ++pass) {
            if (done())
                return true;
            pollConnections(5);
            server.pump(5);
        }
        return done();
    }
    void shardListShown()
    {
        mainMenu();
        click(login()->arrow());
        ASSERT_TRUE(pumpUntil([] { return findGump("ShardList gump") != nullptr; }));
    }
    ShardListGump* shards() { return static_cast<ShardListGump*>(findGump("ShardList gump")); }
    void chooseFirstShard()
    {
        ScrollChoiceGump* list = shards()->list();
        int32_t x = 100;
        int32_t y = list->listRect().top + 1;
        list->localToScreen(x, y);
        CGump* hit = gumpHitTest(x, y, nullptr, true);
        ASSERT_EQ(hit, list);
        list->screenToLocal(x, y);
        // The press is held over a hover tick, as a player's click is; the
        // choice closes the list.
        GumpHandle shown(list);
        list->onLeftDown(x, y);
        clock.advance(50);
        list->onHoverTick();
        if (shown)
            list->onLeftUp(x, y);
    }
    CharacterSelectionGump* selection()
    {
        return rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    }
    void characterSelectionShown()
    {
        shardListShown();
        chooseFirstShard();
        ASSERT_TRUE(pumpUntil([this] { return selection() && selection()->isVisible(); }));
    }
    Button* selectionButton(int32_t upArt)
    {
        for (CGump* child = selection()->firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == upArt)
                return static_cast<Button*>(child);
        return nullptr;
    }
    RoadState state()
    {
        std::string screen;
        for (const char* name : { "MainMenu gump", "ShardList gump", "Login gump" })
            if (findGump(name))
                screen = name;
        const std::vector<ServerStep>& steps = server.events().steps;
        return { messageText(), screen, loginSession().loginInProgress, loginSession().loggedIn,
            steps.empty() ? ServerStep::LoginSeed : steps.back() };
    }

    test::TestShardServer server;

private:
    GameConnectionHandler* m_routing;
    ShardSessionHost* m_host;
    // A port that was free a moment ago: nothing listens there now.
    uint16_t unusedPort()
    {
        test::TestShardServer gone;
        return gone.loginPort();
    }
};

TEST_P(PlayerRoad, GoesWhereItsRowSays)
{
    const PlayerRoadRow& row = GetParam();
    ASSERT_TRUE(server.isListening());
    row.reach(*this);
    row.act(*this);
    EXPECT_EQ(messageText(), row.messageAtOnce);
    // What the server answers comes in before the state is read.
    pumpUntil([] { return false; }, 100);
    const RoadState now = state();
    EXPECT_EQ(now.message, row.after.message);
    EXPECT_EQ(now.screen, row.after.screen);
    EXPECT_EQ(now.loginInProgress, row.after.loginInProgress);
    EXPECT_EQ(now.loggedIn, row.after.loggedIn);
    EXPECT_EQ(test::serverStepName(now.serverStep), std::string(test::serverStepName(row.after.serverStep)));
}

INSTANTIATE_TEST_SUITE_P(Road, PlayerRoad,
    testing::Values(
        PlayerRoadRow { "MainMenuLoginArrow", [](PlayerRoad& road) { road.mainMenu(); },
            [](PlayerRoad& road) { road.click(road.login()->arrow()); }, "Verifying Account... ",
            { "", "ShardList gump", true, false, ServerStep::ShardList } },
        PlayerRoadRow { "MainMenuEnter", [](PlayerRoad& road) { road.mainMenu(); },
            [](PlayerRoad& road) { road.pressEnterInThePassword(); }, "Verifying Account... ",
            { "", "ShardList gump", true, false, ServerStep::ShardList } },
        PlayerRoadRow { "ConnectingFails", [](PlayerRoad& road) { road.mainMenu(false); },
            [](PlayerRoad& road) { road.click(road.login()->arrow()); }, kCouldNotConnect,
            { kCouldNotConnect, "MainMenu gump", false, false, ServerStep::LoginSeed } },
        PlayerRoadRow { "ShardChosen", [](PlayerRoad& road) { road.shardListShown(); },
            [](PlayerRoad& road) { road.chooseFirstShard(); }, "Connecting... ",
            { "", "Login gump", true, false, ServerStep::CharacterList } },
        PlayerRoadRow { "CharacterPlayedThenTheWorldEntered", [](PlayerRoad& road) { road.characterSelectionShown(); },
            [](PlayerRoad& road) { road.click(road.selectionButton(5540)); }, "Entering Elthara...",
            { "", "", true, true, ServerStep::WorldEntry } },
        PlayerRoadRow { "CharacterSelectionEscape", [](PlayerRoad& road) { road.characterSelectionShown(); },
            [](PlayerRoad&) { gumpFocus()->onKey(GumpKey::kEscape); }, "",
            { "", "MainMenu gump", false, false, ServerStep::CharacterList } },
        PlayerRoadRow { "CharacterSelectionBack", [](PlayerRoad& road) { road.characterSelectionShown(); },
            [](PlayerRoad& road) { road.click(road.selectionButton(5537)); }, "Verifying Account... ",
            { "", "ShardList gump", true, false, ServerStep::ShardList } }),
    [](const testing::TestParamInfo<PlayerRoadRow>& row) { return std::string(row.param.name); });

} // namespace
