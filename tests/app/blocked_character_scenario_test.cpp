// A character the shard blocks, as the player meets it: the real program runs
// headless on the sample data against the test server, whose account lists
// three characters. The player plays the second with a double click; the
// shard answers that the character is blocked; Enter answers the message,
// and the character list the player is back on no longer holds that
// character, the one before it chosen in its place.

#include "app/scenario_runner.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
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
namespace blocked_character {

using fixture::ServerPacket;

constexpr uint32_t kSpeedUp = 10;
constexpr uint8_t kBlocked = 1;

// Gives the character list only while it is shown, so the steps can use one call both to wait on
// the list and to reach it; the played step waits for it to be gone.
CharacterSelectionGump* shownList()
{
    auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    return list && list->isVisible() ? list : nullptr;
}

// Builds the line the test compares, for example "Aldric, Cadoc; chosen: Aldric". Position 0 gets
// no leading comma, so separators fall only between names.
std::string listed(CharacterSelectionGump& list)
{
    std::string names;
    for (int32_t position = 0; position < list.characterCount(); ++position)
        names += (position ? ", " : "") + list.nameAt(position);
    return names + "; chosen: " + list.nameAt(list.selectedPosition());
}

// Each step's predicate returns true to move on to the next step. Each step's action is given to
// actOnScreen together with the screen condition it needs.
class BlockedCharacterSession final : public app_test::SteppedScenario {
private:
    void addSteps() override
    {
        // Made here, where window() is available; the Enter step presses through it and updated()
        // lets the key go.
        m_keys = std::make_unique<test::SdlInputMirror>(window());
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
        step("the second character played", nullptr, [this] {
            actOnScreen(shownList() && shownList()->entry(1) && !test::findMessage(), [this] {
                const ScreenRect second = shownList()->entry(1)->screenRect();
                doubleClick((second.left + second.right) / 2, (second.top + second.bottom) / 2);
            });
            WaitingGump* box = test::findMessage();
            // The step ends only once the answer's box is up and no longer busy and the list has
            // gone, so the Enter that follows lands on the shard's answer.
            return box && !box->isBusy() && !shownList();
        });
        step("Enter on the message", nullptr, [this] {
            actOnScreen(test::findMessage() != nullptr, [this] {
                std::fprintf(stderr, "the message: \"%s\"\n", test::messageText(*test::findMessage()).c_str());
                // Only the key-down is sent here; the key-up is left for the next update, so press
                // and release reach the program in separate updates.
                m_keys->keyDown(test::sdl::kReturn);
                m_releaseDue = true;
            });
            return shownList() && !test::findMessage();
        });
        step("the list read", nullptr, [this] {
            actOnScreen(shownList() != nullptr, [this] {
                std::fprintf(stderr, "listed: %s%s\n", listed(*shownList()).c_str(),
                    loginSession().loggedIn ? ", in the world" : "");
                // Marks the list as read once it has been printed, which lets the step finish.
                m_read = true;
            });
            return m_read;
        });
        // After end(), the predicate never passes, so no step runs after the session has been told
        // to finish.
        step("the end", [this] { end(); }, [] { return false; });
    }

public:
    void updated() override
    {
        // The pending Enter release goes out before the base class runs the current step.
        if (m_releaseDue) {
            m_releaseDue = false;
            m_keys->keyUp(test::sdl::kReturn);
        }
        SteppedScenario::updated();
    }

private:
    std::unique_ptr<test::SdlInputMirror> m_keys;
    bool m_releaseDue { false };
    bool m_read { false };
};

// Exits the test's child process with the client's exit code, or 3 when the server cannot listen;
// the flush is needed because _exit leaves stdio buffers unwritten.
[[noreturn]] void playBlocked(const fixture::ClientDirectory& client)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardConfig config;
    // Three characters, so the second one played is Brenna, and removing it leaves Aldric before
    // it.
    config.accounts = { { "tester", "secret", { "Aldric", "Brenna", "Cadoc" }, {} } };
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    // The server answers the play request with only this one 0x53 packet, carrying kBlocked.
    server.answerAt(
        test::ServerStep::PlayCharacter, { ServerPacket(0x53, ServerPacket::Length::Fixed).u8(kBlocked).bytes() });
    BlockedCharacterSession session;
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

class BlockedCharacter : public app_test::HeadlessClientTest {
protected:
    BlockedCharacter()
        : HeadlessClientTest("300000")
    {
    }
};

TEST_F(BlockedCharacter, LeavesTheListThePlayerComesBackTo)
{
    // Any non-empty message text without quotes is accepted; Brenna must be gone, with Aldric
    // chosen.
    EXPECT_EXIT(playBlocked(client), testing::ExitedWithCode(0),
        "the message: \"[^\"]+\"\n"
        "listed: Aldric, Cadoc; chosen: Aldric\n");
}

} // namespace blocked_character
} // namespace
