// A play the shard refuses, and the way back, as a player meets them: the
// real program runs headless on the sample data against the test server,
// whose character list has an empty slot before the account's one
// character, so that the character's slot key (1) differs from its place in
// the list (the first row). The player plays it with Enter; the shard
// refuses the play; Enter answers the message; the back arrow, clicked
// through the hit test, takes the road again to a new character list. There
// the character's row is the one highlighted, and Enter plays it: the shard
// lets it in this time.

#include "app/scenario_runner.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/test_shard_server.h"
#include "support/window_events.h"
#include "support/world_player.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
namespace refused_play {

using fixture::ServerPacket;

constexpr uint32_t kSpeedUp = 10;
constexpr int32_t kBackArt = 5537;
// The refusal: the shard could not log the character in.
constexpr uint8_t kRefusalReason = 2;

CharacterSelectionGump* shownList()
{
    auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    return list && list->isVisible() ? list : nullptr;
}

Button* backArrow(CharacterSelectionGump* list)
{
    for (CGump* child = list ? list->firstChild() : nullptr; child; child = child->next())
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kBackArt)
            return static_cast<Button*>(child);
    return nullptr;
}

// The name in the row drawn highlighted, or what stands there instead.
std::string highlightedRow(CharacterSelectionGump& list)
{
    for (int32_t position = 0; position < CharacterSelectionGump::kSlotCount; ++position) {
        TextEntry* row = list.entry(position);
        if (!row->options.selected)
            continue;
        return row->isVisible() ? row->narrowText() : "an empty row, not shown";
    }
    return "none";
}

class RefusedPlaySession final : public app_test::SteppedScenario {
private:
    void addSteps() override
    {
        m_keys = std::make_unique<test::SdlInputMirror>(window());
        addAccountAndShard();
        step("Enter on the first list", nullptr, [this] {
            actOnScreen(shownList() && !test::findMessage(), [this] { press(); });
            return test::findMessage() && !test::findGump("Login gump") && isRefusal();
        });
        step("Enter on the refusal", nullptr, [this] {
            actOnScreen(isRefusal(), [this] { press(); });
            return shownList() && !test::findMessage();
        });
        step("the back arrow", nullptr, [this] {
            m_firstList = m_firstList ? m_firstList : shownList();
            actOnScreen(shownList() == m_firstList && shownList(), [this] {
                const ScreenRect arrow = backArrow(shownList())->screenRect();
                click((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
            });
            return test::findGump("ShardList gump") != nullptr;
        });
        step("the shard again", nullptr, [this] {
            actOnScreen(test::findGump("ShardList gump") && !test::findMessage(), [this] { click(260, 104); });
            return shownList() && shownList() != m_firstList;
        });
        step("the new list read, and Enter", nullptr, [this] {
            actOnScreen(shownList() && !test::findMessage(), [this] {
                std::fprintf(stderr, "highlighted: %s\n", highlightedRow(*shownList()).c_str());
                press();
            });
            if (loginSession().loggedIn) {
                std::fprintf(stderr, "Enter: into the world as %s\n", loginSession().playerName.c_str());
                return true;
            }
            if (WaitingGump* box = test::findMessage(); box && !box->isBusy()) {
                std::fprintf(stderr, "Enter: the box \"%s\"\n", test::messageText(*box).c_str());
                return true;
            }
            return false;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    void addAccountAndShard()
    {
        step("the main menu", nullptr, [this] {
            actOnScreen(test::findGump("MainMenu gump") && !test::findGump("Splash gump") && !test::findMessage(),
                [this] {
                    click(420, 357);
                    type("tester\tsecret\r");
                });
            return test::findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            actOnScreen(test::findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return shownList() != nullptr;
        });
    }

    // Enter as the keyboard gives it: down, a loop pass, up.
    void press()
    {
        m_keys->keyDown(test::sdl::kReturn);
        m_releaseDue = true;
    }
    static bool isRefusal()
    {
        WaitingGump* box = test::findMessage();
        return box && test::messageText(*box) == "The shard could not log in your character. Please try again.";
    }

public:
    void updated() override
    {
        if (m_releaseDue) {
            m_releaseDue = false;
            m_keys->keyUp(test::sdl::kReturn);
        }
        SteppedScenario::updated();
    }

private:
    std::unique_ptr<test::SdlInputMirror> m_keys;
    CharacterSelectionGump* m_firstList { nullptr };
    bool m_releaseDue { false };
};

class RefusedPlay : public app_test::HeadlessClientTest {
protected:
    RefusedPlay()
        : HeadlessClientTest("300000")
    {
    }
};

[[noreturn]] void playRefusedThenAgain(const fixture::ClientDirectory& client)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardConfig config;
    // The server's first slot is empty: the character is its slot 1.
    config.accounts = { { "tester", "secret", { "", "Aldric" }, {} } };
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    server.answerAt(test::ServerStep::PlayCharacter,
        { ServerPacket(0x53, ServerPacket::Length::Fixed).u8(kRefusalReason).bytes() });
    RefusedPlaySession session;
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fprintf(stderr, "the server was asked to play slot %u\n", unsigned(server.events().playedSlot));
    std::fflush(nullptr);
    _exit(code);
}

TEST_F(RefusedPlay, TheWayBackKeepsTheCharactersRowHighlightedAndEnterPlaysIt)
{
    EXPECT_EXIT(playRefusedThenAgain(client), testing::ExitedWithCode(0),
        "highlighted: Aldric\n"
        "Enter: into the world as Aldric\n"
        "the server was asked to play slot 1\n");
}

} // namespace refused_play
} // namespace
