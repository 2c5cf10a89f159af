// A login again on the connection the shard list's Back kept open, as the
// player meets it against the test server's stage: the account and the
// password, Back on the shard list (a fresh main menu, still connected),
// the password once more; the server leaves that second login unanswered
// and goes away. The road the second login started is a road like the
// first: the loss is told in place of the box that waits for the answer.

#include "app/scenario_runner.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "support/fast_clock.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
namespace login_again {

using test::findGump;

constexpr int32_t kShardListBackArt = 5537;

class LoginAgainSession final : public app_test::SteppedScenario {
public:
    explicit LoginAgainSession(test::TestShardServer& server)
        : m_server(server)
    {
    }

private:
    static AcctLoginGump* loginWindow() { return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow); }
    static bool menuShown()
    {
        return findGump("MainMenu gump") && !findGump("Splash gump") && !test::findMessage() && loginWindow()
            && loginWindow()->isVisible();
    }
    static std::string boxText()
    {
        const WaitingGump* box = test::findMessage();
        return box ? "the box \"" + test::messageText(*box) + "\"" : "no box";
    }

    void addSteps() override
    {
        step("the account and password", nullptr, [this] {
            actOnScreen(menuShown(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return findGump("ShardList gump") != nullptr;
        });
        step("Back on the shard list", nullptr, [this] {
            CGump* list = findGump("ShardList gump");
            actOnScreen(list && list->isVisible(), [this, list] {
                for (CGump* child = list->firstChild(); child; child = child->next()) {
                    if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kShardListBackArt) {
                        const ScreenRect rect = child->screenRect();
                        click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                    }
                }
            });
            return findGump("ShardList gump") == nullptr;
        });
        step("the main menu again", nullptr, [this] {
            if (!settled(menuShown()))
                return false;
            std::fprintf(stderr, "back at the main menu, %s\n", gameConnectionIsOpen() ? "connected" : "no connection");
            return true;
        });
        step("the password again", nullptr, [this] {
            actOnScreen(menuShown(), [this] { type("secret\r"); });
            return test::findMessage() != nullptr;
        });
        step("the login's box", nullptr, [this] {
            if (!settled(boxText().find("Verifying") != std::string::npos))
                return false;
            std::fprintf(stderr, "the login again: %s\n", boxText().c_str());
            return true;
        });
        step(
            "the server goes away", [this] { m_server.dropClientsSoon(); },
            [this] {
                if (!settled(!gameConnectionIsOpen()) || ++m_waited < kLaterUpdates)
                    return false;
                std::fprintf(stderr, "the server gone: %s\n", boxText().c_str());
                return true;
            });
        step("the end", [this] { end(); }, [] { return false; });
    }

    // Loop passes the program is given after the loss before the box is read.
    static constexpr int32_t kLaterUpdates = 30;
    test::TestShardServer& m_server;
    int32_t m_waited = 0;
};

class HeadlessLoginAgain : public app_test::HeadlessClientTest {
protected:
    HeadlessLoginAgain()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessLoginAgain, AfterBackOnTheShardListALostConnectionIsTold)
{
    EXPECT_EXIT(
        {
            test::FastClock clock(5000, app_test::kStageSpeedUp);
            platform::ScopedClock scopedClock(clock);
            test::TestShardConfig config = test::stageShardConfig();
            // The second account login is left unanswered.
            config.roadAnswers.push_back({ test::ServerStep::AccountLogin, 2, {} });
            test::TestShardServer server(config);
            if (!server.isListening())
                _exit(3);
            test::StageWorld stage;
            stage.attachTo(server);
            LoginAgainSession session(server);
            const int code = test::runClientAgainstServer(server, client.path(), session);
            std::fflush(nullptr);
            _exit(code);
        },
        ::testing::ExitedWithCode(0),
        "back at the main menu, connected\nthe login again: the box \"Verifying Account... \"\n"
        "the server gone: the box \"Connection lost\"\n");
}

} // namespace login_again
} // namespace
