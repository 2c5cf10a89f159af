// Escape on the login road, pressed on the keyboard of the running program
// against the test server's stage as an SDL keyboard reports it (the key
// down and up, the loop running between): on the character list it ends the
// connection and builds a fresh main menu with the account name of the
// login; in that menu's login window, with part of the password typed, it
// builds another that again holds the account name and no password. From
// there the player logs in again and reaches the character list.

#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "net/game_connection.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
namespace escape_road {

using test::findGump;

class EscapeRoadSession final : public app_test::SteppedScenario {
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
            && loginWindow()->isVisible();
    }
    // What the fresh menu holds, once the key has gone through.
    static std::string menuReport()
    {
        AcctLoginGump* login = loginWindow();
        return "the main menu, account \"" + login->accountText() + "\", password \"" + login->passwordText()
            + "\", " + (gameConnectionIsOpen() ? "connected" : "no connection");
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
        step("the shard", nullptr, [this] {
            actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return characterList() != nullptr;
        });
        step("the character list", nullptr, [this] { return settled(characterList() != nullptr); });
        step(
            "Escape on the character list", [this] { pressEscape(); },
            [this] {
                if (!m_strokes.empty() || !settled(menuShown() && !characterList()))
                    return false;
                std::fprintf(stderr, "Escape on the character list: %s\n", menuReport().c_str());
                return true;
            });
        step("part of the password typed", nullptr, [this] {
            actOnScreen(menuShown(), [this] { type("secr"); });
            return menuShown() && loginWindow()->passwordText() == "secr";
        });
        step(
            "Escape in the login window", [this] { pressEscape(); },
            [this] {
                if (!m_strokes.empty() || !settled(menuShown() && loginWindow()->passwordText().empty()))
                    return false;
                std::fprintf(stderr, "Escape in the login window: %s\n", menuReport().c_str());
                return true;
            });
        step("the password in the fresh menu", nullptr, [this] {
            actOnScreen(menuShown(), [this] { type("secret\r"); });
            return findGump("ShardList gump") != nullptr;
        });
        step("the shard again", nullptr, [this] {
            actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return characterList() != nullptr;
        });
        step("the character list again", nullptr, [this] {
            if (!settled(characterList() != nullptr))
                return false;
            std::fprintf(stderr, "the character list again: %s\n", characterList()->nameAt(1).c_str());
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    test::StrokesOnePerPass m_strokes;
};

class HeadlessEscapeRoad : public app_test::HeadlessClientTest {
protected:
    HeadlessEscapeRoad()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessEscapeRoad, EscapeOnTheCharacterListAndInTheLoginWindowBuildsAFreshMenuWithTheAccount)
{
    EscapeRoadSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "Escape on the character list: the main menu, account \"tester\", password \"\", no connection\n"
        "Escape in the login window: the main menu, account \"tester\", password \"\", no connection\n"
        "the character list again: [^\n]+\n$");
}

} // namespace escape_road
} // namespace
