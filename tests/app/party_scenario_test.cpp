// The party as a player uses it: the real program runs headless on the
// sample data against the test server's stage. Saying "party" brings the
// woman's invitation and "/accept" answers it (the accept, then the loot
// flag); the member list names her as leader and her greeting arrives in
// party chat. The sample data's F11 opens the party chat window, which then
// shows the party's lines; the macros Minimize PartyChat and Maximize
// PartyChat (Alt+F11, Alt+F12, pressed as the keyboard reports them) lay
// that window down and stand it up again. The paperdoll's party button opens
// the party window, which lists her; its tell button puts "t1" on the speech line, and
// the tell goes to her and is answered; a "/" line is party chat the server
// relays; the loot toggle sends the flag at the next draw; Leave ends the
// party, after which the window offers Add New Member; a right click closes
// the window.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_scene.h"
#include "gfx/gump_art.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/text_list.h"
#include "gump/button.h"
#include "orderly_cleanups.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/sdl_chords.h"
#include "support/shown_picture.h"
#include "support/stage_party.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "windows/journal.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_gump.h"
#include "windows/party_table.h"
#include "windows/speech_entry.h"
#include "windows/speech_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::MessageKind;
// Every membership check and stage request below is keyed by this serial, and the first progress
// line prints it in hex as the inviter.
constexpr uint32_t kPartyWoman = fixture::kSceneWomanSerial;
// Local points inside the party window's buttons.
constexpr int32_t kFirstTellX = 35 + 6;
// Each point is a button's local corner plus 6, so the click lands inside the button rather than
// on its edge; clickParty turns these into screen coordinates through the open party window.
constexpr int32_t kFirstTellY = 50 + 6;
constexpr int32_t kLootX = 70 + 6;
constexpr int32_t kLootY = 335 + 6;
constexpr int32_t kLeaveX = 70 + 6;
constexpr int32_t kLeaveY = 360 + 6;

// Each step pairs an action with a check that returns false until the outcome is seen; the checks
// print progress to stderr, and the test matches those prints in order, so their wording and
// sequence must stay as they are.
class PartySession final : public app_test::SteppedScenario {
private:
    static bool journalHas(std::u16string_view line)
    {
        // Only wide entries with exactly equal text count; a narrow entry or a line that merely
        // contains the text does not match.
        for (const JournalEntry& entry : journal().entries())
            if (entry.wide && entry.text == line)
                return true;
        return false;
    }
    // The stage heard these requests (action, value), in this order, among
    // the others.
    static bool stageHeard(std::vector<std::pair<uint8_t, uint32_t>> wanted, std::u16string_view text = {})
    {
        // Walks the recorded requests once and advances only when the next wanted pair is matched,
        // so unrelated requests may come in between. With requests (8,w),(5,x),(6,1) and wanted
        // {(8,w),(6,1)}, next reaches 2 and the check holds; in reverse order next stops at 1. An
        // empty text accepts any request text, and an empty list is always heard.
        size_t next = 0;
        for (const test::StagePartyRequest& request : test::stagePartyRequests()) {
            if (next < wanted.size() && request.action == wanted[next].first && request.value == wanted[next].second
                && (text.empty() || request.text == text))
                ++next;
        }
        return next == wanted.size();
    }
    static bool partyChatHas(std::u16string_view text)
    {
        // False while no party chat window is open, so a check can wait for the window and its
        // line together.
        PartyChatGump* chat = currentPartyChat();
        if (!chat)
            return false;
        for (const TextListLine& line : chat->list()->lines())
            if (line.text.find(text) != std::u16string::npos)
                return true;
        return false;
    }
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        // Yields null until the stored menubar gump is valid, which lets the first step wait for
        // it.
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    // Returns 0 without a player, so membership checks against self() fail instead of
    // dereferencing null.
    static uint32_t self() { return player() ? player()->serial : 0; }
    // The key with Alt as an SDL keyboard reports it: Alt down, the key down
    // and up, Alt up, one event to a pass of the loop.
    void pressWithAlt(uint16_t virtualKey)
    {
        // Strokes are only queued here; updated() hands them to the window, and checks wait for
        // m_strokes.empty() before trusting the macro's effect.
        for (const platform::KeyStroke& stroke : test::sdlChord(virtualKey, test::sdl_mod::kLeftAlt, nullptr))
            m_strokes.push_back(stroke);
    }
    void updated() override
    {
        // Feeds the next queued stroke before the base pass runs, so a chord spreads over several
        // passes as the comment on pressWithAlt describes.
        m_strokes.deliverNext(window());
        SteppedScenario::updated();
    }
    void rightClick(int32_t x, int32_t y)
    {
        // The move comes first so that the press and release land at the same point the pointer
        // reports.
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::RightButtonDown, 2, 0, x, y });
        post({ MessageKind::RightButtonUp, 0, 0, x, y });
    }
    void clickParty(int32_t x, int32_t y)
    {
        PartyGump* window = currentPartyGump();
        window->localToScreen(x, y);
        // The click time is kept for released(), which gates the checks of the steps that click
        // the party window.
        m_clickedAt = platform::clock().tickMs();
        click(x, y);
    }
    // With a press lasting P ms, this holds only after 2P ms, so a check cannot pass on state that
    // existed before the button's press and release were processed.
    bool released() const { return platform::clock().tickMs() - m_clickedAt > 2 * test::kClickPressMs; }

    void addSteps() override
    {
        addLoginRoad();
        // A null action makes this step a pure wait until login, player, menubar and the woman are
        // all present.
        step("the woman in the world", nullptr, [this] {
            return settled(loginSession().loggedIn && player() && menubar() && findObjectBySerial(kPartyWoman));
        });
        step(
            "invited by speaking", [this] { type("party\r"); },
            [] {
                if (!partyTable().isInvitationPending())
                    return false;
                std::fprintf(stderr, "invited by 0x%08X\n", partyTable().invitingLeader());
                return true;
            });
        step(
            "the invitation accepted", [this] { type("/accept\r"); },
            [] {
                PartyTable& table = partyTable();
                // The woman must be member 0 and the player member 1, her greeting must be in the
                // journal, and the stage must have heard both requests in order; each condition is
                // checked again on every pass until all hold together.
                if (table.memberSerial(0) != kPartyWoman || table.memberSerial(1) != self()
                    || table.memberName(0) != "Mirela" || !journalHas(u"[Mirela]: Welcome to the party.")
                    || !stageHeard({ { 8, kPartyWoman }, { 6, 1 } }))
                    return false;
                std::fprintf(stderr, "in her party, leader %s, greeted\n", table.isLeader() ? "me" : "her");
                return true;
            });
        // The sample data's F11 opens the party chat, which collects the
        // party's lines from now on.
        step(
            "the party chat from its key", [this] { test::pressKey(window(), platform::vk::function(11)); },
            [] {
                PartyChatGump* chat = currentPartyChat();
                if (!chat)
                    return false;
                std::fprintf(stderr, "party chat window at %d,%d\n", chat->x(), chat->y());
                return true;
            });
        step(
            "the party chat minimised by its macro", [this] { pressWithAlt(platform::vk::function(11)); },
            [this] { return m_strokes.empty() && currentPartyChat()->isMinimised(); });
        step(
            "the party chat maximised by its macro", [this] { pressWithAlt(platform::vk::function(12)); },
            [this] {
                PartyChatGump* chat = currentPartyChat();
                if (!m_strokes.empty() || chat->isMinimised())
                    return false;
                std::fprintf(stderr, "party chat minimised and maximised again, at %d,%d\n", chat->x(), chat->y());
                return true;
            });
        step(
            "the paperdoll", [this] {
                // The point 10,10 inside the menubar's second button is converted to screen
                // coordinates before the click.
                LabelButton* button = menubar()->button(1);
                int32_t x = 10, y = 10;
                button->localToScreen(x, y);
                click(x, y);
            },
            [] { return player() && findPaperdoll(*player()); });
        step(
            "the party window from the paperdoll",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                int32_t width = 0, height = 0;
                getGumpArtSize(PaperdollGump::kProfileArt, width, height);
                // The party button's x follows the profile art's width, so a change in that art
                // moves the point with it.
                int32_t x = width + 25, y = 196 + 4;
                doll->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] {
                PartyGump* window = currentPartyGump();
                // The window must also list her as "[1] Mirela"; otherwise the check keeps
                // waiting.
                if (!window || window->shownText().find("[1] Mirela\n") == std::string::npos)
                    return false;
                std::fprintf(stderr, "party window: %s, kick buttons %s, clear of the menubar: %s\n",
                    window->shownText().find("Leave the party") != std::string::npos ? "leave" : "disband",
                    window->kickButton(0) ? "shown" : "none",
                    rectIntersects(window->screenRect(), menubar()->screenRect()) ? "no" : "yes");
                return true;
            });
        step(
            "the tell button", [this] {
                closeGump(findPaperdoll(*player()));
                clickParty(kFirstTellX, kFirstTellY);
            },
            [this] {
                // Done once the press is over and the speech line holds "t1" in party mode, so the
                // typed tell is appended to it.
                return released() && speechEntry().text() == u"t1" && speechEntry().mode() == speech_type::kParty;
            });
        step(
            "a tell to her", [this] { type(" hello\r"); },
            [] {
                // The request text keeps the leading space typed after "t1", while her reply
                // echoes the words without it.
                if (!stageHeard({ { 3, kPartyWoman } }, u" hello") || !journalHas(u"[Mirela]: You told me: hello"))
                    return false;
                std::fprintf(stderr, "told her, and she answered\n");
                return true;
            });
        step(
            "party chat", [this] { type("/onward\r"); },
            [] {
                // The stage hears the line without its leading slash, and the relayed answer must
                // reach both the journal and the party chat window.
                if (!stageHeard({ { 4, 0 } }, u"onward") || !journalHas(u"[Mirela]: I hear you: onward")
                    || !partyChatHas(u"I hear you: onward"))
                    return false;
                std::fprintf(stderr, "party chat relayed, and in the party chat window\n");
                return true;
            });
        step(
            "the loot toggle", [this] { clickParty(kLootX, kLootY); },
            [this] {
                // Because matching runs in order over all requests, the (8, woman) heard at the
                // accept can satisfy the first pair, so what this really requires is a later (6,
                // 0) and a local flag of 0.
                if (!released() || partyTable().lootFlag() != 0 || !stageHeard({ { 8, kPartyWoman }, { 6, 0 } }))
                    return false;
                std::fprintf(stderr, "loot flag sent: 0\n");
                return true;
            });
        step(
            "leaving the party", [this] { clickParty(kLeaveX, kLeaveY); },
            [this] {
                PartyGump* window = currentPartyGump();
                // After leaving, member 0 reads 0, yet the party window stays open and shows the
                // Add New Member button.
                if (!released() || !stageHeard({ { 2, self() } }) || partyTable().memberSerial(0) != 0 || !window
                    || !window->addMemberButton())
                    return false;
                std::fprintf(stderr, "the party is over; the window offers to add a member\n");
                // The picture is saved only once the departed party's window is shown.
                test::keepPicture(test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display)),
                    "party_session.png");
                return true;
            });
        step(
            "the window closed",
            [this] {
                PartyGump* window = currentPartyGump();
                // The right click goes to the middle of the frame's width, 55 down from the
                // window's top.
                rightClick(window->x() + PartyGump::kFrameWidth / 2, window->y() + 55);
            },
            [this] {
                if (currentPartyGump())
                    return false;
                // end() is called only after the window has gone.
                end();
                return true;
            });
    }

    uint32_t m_clickedAt { 0 };
    // Queue of chord strokes, drained one per pass by updated().
    test::StrokesOnePerPass m_strokes;
};

// playAgainstStage never returns; the session's outcome reaches the test only as the process exit
// code and its stderr.
[[noreturn]] void playParty(const fixture::ClientDirectory& client)
{
    PartySession session;
    app_test::playAgainstStage(client, session);
}

class HeadlessParty : public app_test::HeadlessClientTest {
protected:
    HeadlessParty()
        : HeadlessClientTest("600000")
    {
        // Appends two macro entries, each a key line, an action line and a separator, binding F11
        // and F12 to the minimize and maximize actions that pressWithAlt triggers.
        client.write("macros.txt",
            fixture::sampleWindowMacros() + "F11 0 1 0\r\nMinimize PartyChat\r\n########\r\n"
                + "F12 0 1 0\r\nMaximize PartyChat\r\n########\r\n");
    }
};

TEST_F(HeadlessParty, InvitedTheWomanTalksAndTheWindowTellsTogglesLootAndLeaves)
{
    // EXPECT_EXIT runs the session in a child process and requires exit code 0, with this text
    // found in stderr as a regular expression, so the progress prints must appear contiguously and
    // in this order, followed by the orderly cleanups.
    EXPECT_EXIT(playParty(client), ::testing::ExitedWithCode(0),
        "invited by 0x00000301\n"
        "in her party, leader her, greeted\n"
        "party chat window at 1,27\n"
        "party chat minimised and maximised again, at 1,27\n"
        "party window: leave, kick buttons none, clear of the menubar: yes\n"
        "told her, and she answered\n"
        "party chat relayed, and in the party chat window\n"
        "loot flag sent: 0\n"
        "the party is over; the window offers to add a member\n"
            + app_test::kOrderlyCleanups);
}

} // namespace
