// The login road's turns as a player takes them in the running program
// against the test server's stage, clicks through the hit test and keys
// through the main window's queue: the Intro button of the login window
// plays the film and the menu comes back, from which a login still works;
// on the character list a double click where an empty slot lies; Escape on
// the list starts the messenger afresh, so the next account meets no
// connection or account number of the last; and an account without
// characters goes from the shard straight into character creation. And a
// server that completes the login while the "Entering" box is still up: the
// box's button enters the world, and Enter pressed on the keyboard presses
// it.

#include "app/scenario_runner.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/button.h"
#include "gump/waiting_gump.h"
#include "messenger/messenger_connection.h"
#include "net/game_connection.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/sdl_chords.h"
#include "support/fast_clock.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace {
namespace front_end_road {

using test::findGump;

// The login window's side buttons, as the main menu lays them out.
constexpr int32_t kIntroButtonX = 24;
constexpr int32_t kIntroButtonY = 317;
// Where the third slot of the character list lies (hidden while empty).
constexpr int32_t kThirdSlotX = 320;
constexpr int32_t kThirdSlotY = 245;

class FrontEndRoadSession final : public app_test::SteppedScenario {
private:
    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        SteppedScenario::updated();
    }

    void pressEscape()
    {
        for (const platform::KeyStroke& stroke : test::sdlChord(platform::vk::kEscape, 0, nullptr))
            m_strokes.push_back(stroke);
    }

    static AcctLoginGump* loginWindow() { return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow); }
    static CharacterSelectionGump* characterList()
    {
        auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
        return list && list->isVisible() && list->entry(1) ? list : nullptr;
    }
    static bool menuShown()
    {
        return findGump("MainMenu gump") && !findGump("Splash gump") && !test::findMessage() && loginWindow()
            && loginWindow()->isVisible() && gumpModal() == nullptr;
    }
    static bool shardListShown() { return findGump("ShardList gump") != nullptr; }
    static std::string messengerReport()
    {
        return "account number " + std::to_string(messengerState().accountId);
    }

    void addSteps() override
    {
        step("the Intro button of the login window", nullptr, [this] {
            actOnScreen(menuShown(), [this] { click(kIntroButtonX, kIntroButtonY); });
            return !menuShown() && gumpModal() != nullptr;
        });
        step("the film, skipped by a click", nullptr, [this] {
            if (gumpModal() && !m_filmClicked) {
                m_filmClicked = true;
                click(320, 200);
            }
            if (!settled(menuShown()))
                return false;
            std::fprintf(stderr, "after the intro: %s\n", gameConnectionIsOpen() ? "connected" : "no connection");
            return true;
        });
        step("the account and password after the intro", nullptr, [this] {
            actOnScreen(menuShown(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return shardListShown();
        });
        step("the shard", nullptr, [this] {
            actOnScreen(shardListShown(), [this] { click(260, 104); });
            return characterList() != nullptr;
        });
        step("the character list", nullptr, [this] {
            if (!settled(characterList() != nullptr))
                return false;
            std::fprintf(stderr, "on the character list: %s\n", messengerReport().c_str());
            return true;
        });
        step(
            "a double click on the empty third slot", [this] { doubleClick(kThirdSlotX, kThirdSlotY); },
            [this] {
                if (!settled(true))
                    return false;
                std::fprintf(stderr, "a double click on an empty slot: %s\n",
                    app_test::shownProfessions() ? "character creation"
                        : characterList()        ? "the character list"
                                                 : "something else");
                return true;
            });
        step(
            "Escape on the character list", [this] { pressEscape(); },
            [this] {
                if (!m_strokes.empty() || !settled(menuShown() && !characterList()))
                    return false;
                std::fprintf(stderr, "back at the menu: %s\n", messengerReport().c_str());
                return true;
            });
        step("the account without characters", nullptr, [this] {
            actOnScreen(menuShown(), [this] {
                click(420, 357);
                type(std::string(loginWindow()->accountText().size(), '\b') + "newcomer\tsecret\r");
            });
            return shardListShown();
        });
        step("its shard", nullptr, [this] {
            actOnScreen(shardListShown(), [this] { click(260, 104); });
            return app_test::shownProfessions() != nullptr || characterList() != nullptr;
        });
        step("what the shard leads to", nullptr, [this] {
            if (!settled(true))
                return false;
            std::fprintf(stderr, "an account without characters: %s\n",
                app_test::shownProfessions() && !characterList() ? "character creation" : "the character list");
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    test::StrokesOnePerPass m_strokes;
    bool m_filmClicked { false };
};

// The login road to the second character, whose play request the server
// answers with the login complete alone: the "Entering" box is still up
// when it comes.
class LoginCompleteBoxSession final : public app_test::SteppedScenario {
private:
    void updated() override
    {
        m_strokes.deliverNext(window());
        SteppedScenario::updated();
    }

    // The box with the button the login complete showed.
    static bool enterButtonShown()
    {
        WaitingGump* box = currentWaiting();
        return box && box->isVisible() && box->firstChild() && box->firstChild()->isVisible();
    }

    void addSteps() override
    {
        addLoginRoadUpToThePlay();
        step("the box after the login completed", nullptr, [this] {
            if (!settled(enterButtonShown()))
                return false;
            std::fprintf(stderr, "the login completed: the box with its button, %s\n",
                loginSession().loggedIn ? "in the world" : "not yet in the world");
            return true;
        });
        step(
            "Enter in the box",
            [this] {
                for (const platform::KeyStroke& stroke : test::sdlChord(platform::vk::kReturn, 0, nullptr))
                    m_strokes.push_back(stroke);
            },
            [this] {
                if (!m_strokes.empty() || !settled(loginSession().loggedIn))
                    return false;
                std::fprintf(stderr, "Enter: %s, %s\n", "in the world", currentWaiting() ? "the box still up" : "the box gone");
                return true;
            });
        step("the end", [this] { end(); }, [] { return false; });
    }

    void addLoginRoadUpToThePlay()
    {
        step("the main menu", nullptr, [this] {
            actOnScreen(findGump("MainMenu gump") && !findGump("Splash gump") && !test::findMessage(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return findGump("Login gump") != nullptr;
        });
        step("the second character", nullptr, [this] {
            auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
            actOnScreen(list && list->isVisible() && list->entry(1), [this, list] {
                const ScreenRect second = list->entry(1)->screenRect();
                doubleClick((second.left + second.right) / 2, (second.top + second.bottom) / 2);
            });
            return currentWaiting() != nullptr;
        });
    }

    test::StrokesOnePerPass m_strokes;
};

// The stage's server with `arrange` done to it before the client starts.
[[noreturn]] void playArranged(const fixture::ClientDirectory& client, ClientScenario& session,
    const test::TestShardConfig& config, const std::function<void(test::TestShardServer&)>& arrange)
{
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    arrange(server);
    test::StageWorld stage;
    stage.attachTo(server);
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessFrontEndRoad : public app_test::HeadlessClientTest {
protected:
    HeadlessFrontEndRoad()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessFrontEndRoad, TheIntroAnEmptySlotAWayBackAndAnAccountWithoutCharacters)
{
    FrontEndRoadSession session;
    test::TestShardConfig config = test::stageShardConfig();
    config.accounts.push_back({ "newcomer", "secret", {}, {} });
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false, config), ::testing::ExitedWithCode(0),
        "after the intro: no connection\n"
        "on the character list: account number [1-9][0-9]*\n"
        "a double click on an empty slot: the character list\n"
        "back at the menu: account number -1\n"
        "an account without characters: character creation\n$");
}

TEST_F(HeadlessFrontEndRoad, EnterInTheBoxAfterTheLoginCompletedEntersTheWorld)
{
    LoginCompleteBoxSession session;
    EXPECT_EXIT(playArranged(client, session, test::stageShardConfig(),
                    [](test::TestShardServer& server) {
                        server.answerAt(test::ServerStep::PlayCharacter,
                            { fixture::ServerPacket(0x55, fixture::ServerPacket::Length::Fixed).bytes() });
                    }),
        ::testing::ExitedWithCode(0),
        "the login completed: the box with its button, not yet in the world\n"
        "Enter: in the world, the box gone\n$");
}

} // namespace front_end_road
} // namespace
