// The journal and the item-property window as a player uses them: the real
// program runs headless on the sample data against the test server's stage,
// which grants property lists. The menubar's journal button opens the
// journal, which shows the lines seen so far; the tip of the day the stage
// greets with shows its text cut into lines, and its next button closes it; its down arrow locks the
// scroll; a right click closes it. Resting the pointer on the woman asks the
// server for her property list and shows it beside the pointer; moving
// away takes it down again; the program ends cleanly.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "orderly_cleanups.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/stage_journal.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "windows/item_property_gump.h"
#include "windows/journal.h"
#include "windows/journal_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/tips_gump.h"
#include "world/cell_picking.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using platform::MessageKind;
// This index is passed to Menubar::button to reach the journal's button.
constexpr int32_t kJournalButton = 3;

class TextWindowsSession final : public app_test::SteppedScenario {
private:
    // The manager's menubar pointer is checked with isValidGump before the cast. So this gives
    // null both when there is no menubar and when the pointer no longer names a live gump.
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    // Walks the gump list from its head and stops at the first gump that is not valid. The first
    // gump of the TextWindow kind is taken as the journal.
    static JournalGump* journalWindow()
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::TextWindow))
                return static_cast<JournalGump*>(gump);
        }
        return nullptr;
    }
    // This matches on the gump's type name rather than its kind. It takes the first tips gump in
    // the list.
    static TipsGump* tipWindow()
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (std::string(gump->typeName()) == "tips gump")
                return static_cast<TipsGump*>(gump);
        }
        return nullptr;
    }
    // The tip's next button, at x 251 of the window.
    static CGump* tipNextButton(TipsGump& tip)
    {
        // Only the tip's direct children are looked at. It returns the first one whose x is 251,
        // or null if none is.
        for (CGump* child = tip.firstChild(); child; child = child->next()) {
            if (child->x() == 251)
                return child;
        }
        return nullptr;
    }
    // Turns a point given in the gump's own coordinates into a screen point in place, then clicks
    // there. An offset such as (4, 4) lands just inside the gump's top-left corner.
    void clickGump(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        click(x, y);
    }
    // Picks every second pixel in both directions, row by row from the top, and keeps the first
    // point that picks the woman. It leaves (-1, -1) when she is not known or is not hit. On a 640
    // by 480 game area that is at most 320 × 240 = 76800 picks.
    void womanOnScreen(int32_t& x, int32_t& y)
    {
        x = y = -1;
        WorldObject* woman = findObjectBySerial(fixture::kSceneWomanSerial);
        for (int32_t py = 0; py < m_session->mainWindow.gameHeight(); py += 2) {
            for (int32_t px = 0; px < m_session->mainWindow.gameWidth(); px += 2) {
                if (woman && pickWorldObjectAt(px, py) == woman) {
                    x = px;
                    y = py;
                    return;
                }
            }
        }
    }

    void addSteps() override
    {
        // The login steps come first, so every later step runs with a logged-in player in the
        // world.
        addLoginRoad();
        // The item-property gump must already exist here, because later steps only check whether
        // it is minimised.
        step("the menubar in the world", nullptr, [this] {
            return settled(loginSession().loggedIn && player() && menubar()
                && findObjectBySerial(fixture::kSceneWomanSerial) && findItemPropertyGump());
        });
        // This step has no action: the stage shows the tip by itself. The line count and width
        // depend on how the text is cut, so the test's pattern accepts any digits for them.
        step("the tip of the day", nullptr, [] {
            TipsGump* tip = tipWindow();
            if (!tip || !tip->isTip() || tip->lines().empty())
                return false;
            size_t longest = 0;
            for (const std::string& line : tip->lines())
                longest = std::max(longest, line.size());
            std::fprintf(stderr, "tip of the day: \"%s\", %zu lines, the longest %zu characters\n",
                tip->lines()[0].c_str(), tip->lines().size(), longest);
            return true;
        });
        step(
            "the tip's next button", [this] { clickGump(tipNextButton(*tipWindow()), 4, 4); },
            [] {
                if (tipWindow())
                    return false;
                std::fprintf(stderr, "tip closed\n");
                return true;
            });
        // The click goes 10 pixels into the journal's menubar button. The check needs entries and
        // a visible first line, so an empty journal window does not count as open.
        step(
            "the journal from the menubar", [this] { clickGump(menubar()->button(kJournalButton), 10, 10); },
            [] {
                JournalGump* window = journalWindow();
                if (!window || journal().entries().empty() || !window->firstVisible())
                    return false;
                // "following" is the opposite of the scroll lock, so a fresh journal is expected
                // to report yes.
                std::fprintf(stderr, "journal open, following: %s\n", window->isScrollLocked() ? "no" : "yes");
                return true;
            });
        step(
            "the journal's down arrow",
            [this] {
                JournalGump* window = journalWindow();
                // The journal is first put at a fixed place. The down arrow is then reached from
                // its own corner: x 249, and 16 + 52 above the bottom edge given by kHeight, each
                // 4 pixels further in.
                window->moveTo(300, 40, true, nullptr, false);
                clickGump(window, 249 + 4, JournalGump::kHeight - 16 - 52 + 4);
            },
            [] {
                JournalGump* window = journalWindow();
                if (!window || !window->isScrollLocked())
                    return false;
                std::fprintf(stderr, "journal scroll locked\n");
                return true;
            });
        step(
            "the woman's properties",
            [this] {
                int32_t x = 0, y = 0;
                womanOnScreen(x, y);
                // Only the pointer moves here, with no button held. The check wants a window that
                // is not minimised and whose title holds "Woman", so some other object's list
                // would not pass.
                post({ MessageKind::MouseMove, 0, 0, x, y });
            },
            [] {
                ItemPropertyGump* window = findItemPropertyGump();
                if (!window || window->isMinimised()
                    || window->titleText().find(u"Woman") == std::u16string::npos)
                    return false;
                std::fprintf(stderr, "properties shown beside the pointer\n");
                return true;
            });
        step(
            "the properties taken down",
            [this] {
                // The picture is kept before the pointer moves away, so it shows the property
                // window still up.
                const test::ShownPicture picture
                    = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
                test::keepPicture(picture, "text_windows_session.png");
                // The pointer goes 5 pixels in from the game area's bottom-left corner.
                post({ MessageKind::MouseMove, 0, 0, 5, m_session->mainWindow.gameHeight() - 5 });
            },
            [] {
                ItemPropertyGump* window = findItemPropertyGump();
                // Taking the window down means minimising it, not removing it. So the gump must
                // still be found, and in its minimised state.
                return window && window->isMinimised();
            });
        step(
            "the journal closed",
            [this] {
                // A right click 100 pixels right of and 150 below the journal's corner: a move
                // first, then a press marked 2 and a release marked 0, all at the same point.
                JournalGump* window = journalWindow();
                post({ MessageKind::MouseMove, 0, 0, window->x() + 100, window->y() + 150 });
                post({ MessageKind::RightButtonDown, 2, 0, window->x() + 100, window->y() + 150 });
                post({ MessageKind::RightButtonUp, 0, 0, window->x() + 100, window->y() + 150 });
            },
            [this] {
                if (journalWindow())
                    return false;
                std::fprintf(stderr, "journal closed\n");
                // The session ends from inside this check, so it stops only once the journal has
                // closed.
                end();
                return true;
            });
    }
};

[[noreturn]] void playTextWindows(const fixture::ClientDirectory& client)
{
    test::TestShardConfig config = test::stageShardConfig();
    // The property-list flag is added to the character list flags. Without it the program would
    // never ask for the woman's list.
    config.characterListFlags |= test::kStagePropertyListsFlag;
    TextWindowsSession session;
    // The greeting tip is turned on for this run only, because the tip steps wait for it.
    app_test::playAgainstStage(
        client, session, false, config, [](test::StageWorld& stage) { stage.setGreetingTip(true); });
}

class HeadlessTextWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessTextWindows()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessTextWindows, TheJournalAndTheItemPropertyWindowWorkAgainstTheServer)
{
    // Unlike the other tests, this pattern has no "$", so output after "journal closed" does not
    // fail it.
    EXPECT_EXIT(playTextWindows(client), ::testing::ExitedWithCode(0),
        "tip of the day: \"Welcome to the stage.\", [0-9]+ lines, the longest [0-9]+ characters\n"
        "tip closed\n"
        "journal open, following: yes\n"
        "journal scroll locked\n"
        "properties shown beside the pointer\n"
        "journal closed\n");
}

// A worn item's properties shown while the pointer rests on it in the own
// paperdoll go when the pointer leaves the paperdoll for empty ground, as
// they go when it leaves the item for the paperdoll's background.
class PaperdollPropertiesSession final : public app_test::SteppedScenario {
private:
    // This is the same every-second-pixel search as in the journal test, but aimed at the player's
    // own figure. It leaves (-1, -1) when the figure is not hit.
    void playerOnScreen(int32_t& x, int32_t& y)
    {
        x = y = -1;
        for (int32_t py = 0; py < m_session->mainWindow.gameHeight(); py += 2) {
            for (int32_t px = 0; px < m_session->mainWindow.gameWidth(); px += 2) {
                if (player() && pickWorldObjectAt(px, py) == player()) {
                    x = px;
                    y = py;
                    return;
                }
            }
        }
    }
    // A point of the own paperdoll over a worn item, and that item.
    static Item* wornItemPoint(PaperdollGump& doll, int32_t& x, int32_t& y)
    {
        // Every pixel of the paperdoll is tried in turn. A negative layer from itemSlotAt means no
        // slot, and a slot whose layer holds no item is passed over. The first hit is converted to
        // screen coordinates before it is returned.
        for (y = 0; y < doll.height(); ++y) {
            for (x = 0; x < doll.width(); ++x) {
                const int32_t layer = doll.itemSlotAt(x, y, true);
                if (Item* item = layer >= 0 ? player()->layerItem(layer) : nullptr) {
                    doll.localToScreen(x, y);
                    return item;
                }
            }
        }
        return nullptr;
    }

    void addSteps() override
    {
        addLoginRoad();
        step("in the world with property lists", nullptr,
            [this] { return settled(loginSession().loggedIn && player() && findItemPropertyGump()); });
        step(
            "the own paperdoll",
            [this] {
                int32_t x = 0, y = 0;
                playerOnScreen(x, y);
                // A double-click on the player's own figure is what opens the paperdoll the next
                // step searches.
                doubleClick(x, y);
            },
            [] { return player() && findPaperdoll(*player()); });
        step(
            "a worn item's properties",
            [this] {
                int32_t x = 0, y = 0;
                Item* worn = wornItemPoint(*findPaperdoll(*player()), x, y);
                // This is 0 when nothing worn was found, and then the check below never passes.
                m_wornSerial = worn ? worn->serial : 0;
                post({ MessageKind::MouseMove, 0, 0, x, y });
            },
            [this] {
                ItemPropertyGump* window = findItemPropertyGump();
                // The shown list must belong to this very item, not to anything else the pointer
                // crossed on its way.
                return m_wornSerial && window && !window->isMinimised()
                    && itemPropertyState().currentSerial == m_wornSerial;
            });
        step(
            "the pointer on empty ground",
            [this] {
                // The time of leaving is noted so the check can give up after 5000 ms. It then
                // prints "properties still shown", which does not match the expected output.
                m_leftAt = platform::clock().tickMs();
                post({ MessageKind::MouseMove, 0, 0, 5, m_session->mainWindow.gameHeight() - 5 });
            },
            [this] {
                ItemPropertyGump* window = findItemPropertyGump();
                if (window && window->isMinimised()) {
                    std::fprintf(stderr, "properties taken down\n");
                    return true;
                }
                if (platform::clock().tickMs() - m_leftAt < 5000)
                    return false;
                std::fprintf(stderr, "properties still shown\n");
                return true;
            });
        // The check here never passes. end() in the action is what stops the run.
        step("the end", [this] { end(); }, [] { return false; });
    }

    uint32_t m_wornSerial = 0;
    uint32_t m_leftAt = 0;
};

[[noreturn]] void playPaperdollProperties(const fixture::ClientDirectory& client)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    PaperdollPropertiesSession session;
    app_test::playAgainstStage(client, session, false, config);
}

TEST_F(HeadlessTextWindows, AWornItemsPropertiesGoWhenThePointerLeavesThePaperdoll)
{
    EXPECT_EXIT(playPaperdollProperties(client), ::testing::ExitedWithCode(0), "properties taken down\n");
}

} // namespace
