// The windows through which the player answers the server, as a player uses
// them: the real program runs headless on the sample data against the test
// server's stage. The boards' use asks for a target, a click on the woman
// answers it and a second target is cancelled by Escape; the deed's use
// shows the house under the pointer and a click places it; a double-click
// on the vendor opens his goods, a double-click on a row fills the bill and
// its accept button signs and buys, the goods coming into the backpack; the
// horse's context menu asks for his name in a text query (an empty name is
// asked for again without Cancel, which Escape then leaves open); the shirt
// dropped on the woman opens a trade, the shirt dragged into the offer goes
// to the server, and the accept box, which the woman answers, swaps the
// offers; the dye tub's use opens the hue picker. The server's answers come
// back as lines of the journal.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "data/targeting.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_scene.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/button.h"
#include "orderly_cleanups.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "protocol/target_cursor.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/world_point.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "windows/bill_gump.h"
#include "windows/container_gump.h"
#include "windows/context_menu.h"
#include "windows/journal.h"
#include "windows/menubar.h"
#include "windows/shop_gump.h"
#include "windows/text_query_gump.h"
#include "windows/trade_gump.h"
#include "world/cell_picking.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using platform::MessageKind;
// The serial of the shirt the trade steps take from the backpack.
constexpr uint32_t kTradeShirtSerial = 0x40000205;

class TradeWindowsSession final : public app_test::SteppedScenario {
private:
    // The journal's line that begins with `start`, or empty.
    static std::string heard(const std::string& start)
    {
        // rfind with a position of 0 only matches at the start, so this is a prefix test. Only the
        // narrow text is looked at, and the first matching entry wins.
        for (const JournalEntry& entry : journal().entries()) {
            if (entry.narrow.rfind(start, 0) == 0)
                return entry.narrow;
        }
        return {};
    }
    bool reported(const std::string& start)
    {
        const std::string line = heard(start);
        if (line.empty())
            return false;
        // The "server: " prefix printed here is what each such line of the test's expected output
        // begins with.
        std::fprintf(stderr, "server: %s\n", line.c_str());
        return true;
    }
    void clickGump(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        click(x, y);
    }
    // A point of a world object's picture in the game area, or (-1, -1).
    void findOnScreen(uint32_t serial, int32_t& x, int32_t& y)
    {
        // The object's picture is searched every second pixel across the game area.
        test::worldObjectPoint(findObjectBySerial(serial), m_session->mainWindow.gameWidth(),
            m_session->mainWindow.gameHeight(), 2, x, y);
    }
    void clickObject(uint32_t serial, bool twice)
    {
        int32_t x = 0, y = 0;
        findOnScreen(serial, x, y);
        if (twice)
            doubleClick(x, y);
        else
            click(x, y);
    }
    // A drag as a hand makes it: press, a first move, the way there, release.
    void drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
    {
        // The press and the first move are posted at once. The next two moves and the release are
        // scheduled 100, 200 and 300 ms later on the program's clock. The moves carry 1, marking
        // the button as held.
        const uint32_t now = platform::clock().tickMs();
        post({ MessageKind::MouseMove, 0, 0, fromX, fromY });
        post({ MessageKind::LeftButtonDown, 1, 0, fromX, fromY });
        window().scheduleMessage(now + 100, { MessageKind::MouseMove, 1, 0, fromX + 10, fromY + 10 });
        window().scheduleMessage(now + 200, { MessageKind::MouseMove, 1, 0, toX, toY });
        window().scheduleMessage(now + 300, { MessageKind::LeftButtonUp, 0, 0, toX, toY });
    }
    static ShopGump* vendorShop() { return findShopGump(test::kStageVendorSerial); }
    static bool targetingFor(uint32_t cursor)
    {
        // Both must hold: a cursor must be up and it must carry the expected id. A cursor from
        // some other source does not count.
        return targetingState().targetingActive && serverTargetCursor().cursorId == cursor;
    }

    void addTargeting()
    {
        step("the stage in the world", nullptr, [this] {
            return settled(loginSession().loggedIn && player() && findObjectBySerial(test::kStageVendorSerial)
                && findObjectBySerial(test::kStageBoardsSerial) && findObjectBySerial(fixture::kSceneWomanSerial));
        });
        step(
            "the boards ask for a target", [this] { clickObject(test::kStageBoardsSerial, true); },
            [] { return targetingFor(test::kStageBoardsCursor); });
        // A single click answers the cursor. The check needs the cursor gone and the server's line
        // in the journal.
        step(
            "the woman is the target", [this] { clickObject(fixture::kSceneWomanSerial, false); },
            [this] { return !targetingState().targetingActive && reported("The boards are aimed at"); });
        step(
            "the boards ask again", [this] { clickObject(test::kStageBoardsSerial, true); },
            [] { return targetingFor(test::kStageBoardsCursor); });
        step(
            "Escape cancels the target", [this] { type("\x1b"); },
            [this] { return !targetingState().targetingActive && reported("Targeting cancelled."); });
    }

    void addShop()
    {
        step(
            "the vendor's goods", [this] { clickObject(test::kStageVendorSerial, true); },
            [] {
                ShopGump* shop = vendorShop();
                // A shop only counts once it has a bill and its first row is visible, so the next
                // step's click has something to land on.
                return shop && shop->bill() && shop->rowView(0) && shop->rowView(0)->isVisible();
            });
        step(
            "a row into the bill",
            [this] {
                // The point is 80 right of and 20 below the list's top-left corner, inside the
                // first row. The check wants exactly one node in the shopping list afterwards.
                int32_t x = ShopGump::kListLeft + 80, y = ShopGump::kListTop + 20;
                vendorShop()->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] {
                ShopGump* shop = vendorShop();
                if (!shop || shop->shoppingList().nodes().size() != 1)
                    return false;
                std::fprintf(stderr, "bill total %u\n", shop->bill()->total());
                return true;
            });
        step(
            "the bill signed and sent", [this] { clickGump(vendorShop()->bill(), 34 + 8, 196 + 8); },
            [this] { return !vendorShop() && reported("Bought "); });
    }

    void addContextMenu()
    {
        step(
            "the horse's context menu", [this] { clickObject(fixture::kSceneHorseSerial, false); },
            [] {
                ContextMenuGump* menu = contextMenuGump();
                // The menu must show exactly two rows. The second row is the one clickNameEntry
                // aims at.
                if (!menu || menu->shownTags().size() != 2)
                    return false;
                std::fprintf(stderr, "context menu of %zu rows, more: %s\n", menu->shownTags().size(),
                    menu->hasMoreButton() ? "yes" : "no");
                return true;
            });
        step("the name query from the menu", [this] { clickNameEntry(); },
            [] { return test::findGump("Stringquery gump") != nullptr; });
        step(
            "the horse named", [this] { type("Dobbin\r"); },
            [this] { return !test::findGump("Stringquery gump") && reported("The horse is now called"); });
        step(
            "the horse's context menu again", [this] { clickObject(fixture::kSceneHorseSerial, false); },
            [] { return contextMenuGump() && contextMenuGump()->shownTags().size() == 2; });
        step("the name query again", [this] { clickNameEntry(); }, [] { return nameQuery() != nullptr; });
        // An empty answer; the server asks again, this time without Cancel.
        step(
            "an empty name", [this] { type("\r"); },
            [this] {
                StringQueryGump* query = nameQuery();
                // After the empty answer the query must be open again, now without Cancel, and the
                // server's complaint must be in the journal.
                return query && !query->isCancelAllowed() && reported("The horse needs a name");
            });
        step(
            "Escape leaves a query without Cancel open", [this] { type("\x1b"); },
            [this] { return settled(nameQuery() != nullptr); });
        step(
            "the horse named at last", [this] { type("Bess\r"); },
            [this] {
                // The run fails if the server ever reported keeping the old name.
                return !nameQuery() && reported("The horse is now called Bess")
                    && heard("The horse keeps its name").empty();
            });
    }
    // The second row of the horse's context menu asks for its name.
    void clickNameEntry()
    {
        ContextMenuGump* menu = contextMenuGump();
        // The y offset is the margin plus one and a half line heights, which is the middle of the
        // second row. With a line height of 20 that is the margin plus 30, between the margin plus
        // 20 and plus 40.
        clickGump(menu, ContextMenuGump::kMargin + 4,
            ContextMenuGump::kMargin + menu->lineHeight() + menu->lineHeight() / 2);
    }
    static StringQueryGump* nameQuery() { return static_cast<StringQueryGump*>(test::findGump("Stringquery gump")); }

    void addTrade()
    {
        step(
            "the backpack from the menubar",
            [this] {
                auto* bar = static_cast<Menubar*>(gumpManager().menubar);
                // Button 2 of the menubar opens the backpack. Once the shirt has a point in it,
                // the window is taken as shown.
                clickGump(bar->button(2), 10, 10);
            },
            [] {
                int32_t x = 0, y = 0;
                return test::backpackItemPoint(kTradeShirtSerial, x, y);
            });
        step(
            "the shirt dropped on the woman",
            [this] {
                // The window out of the way of the woman.
                test::sceneBackpackWindow()->moveTo(400, 240, true, nullptr, false);
                int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
                test::backpackItemPoint(kTradeShirtSerial, fromX, fromY);
                findOnScreen(fixture::kSceneWomanSerial, toX, toY);
                // The shirt is dragged from its place in the backpack onto the woman's picture.
                // The trade window with her is what the check waits for.
                drag(fromX, fromY, toX, toY);
            },
            [] { return tradeGumpWith(fixture::kSceneWomanSerial) != nullptr; });
        step(
            "the shirt offered",
            [this] {
                int32_t fromX = 0, fromY = 0;
                test::backpackItemPoint(kTradeShirtSerial, fromX, fromY);
                ContainerGump* offer = tradeGumpWith(fixture::kSceneWomanSerial)->myOffer();
                // The drop point is the middle of the player's own offer box.
                int32_t toX = offer->width() / 2, toY = offer->height() / 2;
                offer->localToScreen(toX, toY);
                drag(fromX, fromY, toX, toY);
            },
            [] {
                Item* shirt = findItemBySerial(kTradeShirtSerial);
                TradeGump* trade = tradeGumpWith(fixture::kSceneWomanSerial);
                // The shirt must now be inside the stage's box for the player's offer, not just
                // somewhere in the trade window.
                return trade && shirt && shirt->container() && shirt->container()->serial == test::kStageMyTradeBoxSerial;
            });
        step(
            "the trade accepted",
            [this] { clickGump(tradeGumpWith(fixture::kSceneWomanSerial), 52 + 4, 29 + 4); },
            [this] {
                Item* gift = findItemBySerial(test::kStageHerGiftSerial);
                // After the swap her gift must sit in the backpack and the shirt must no longer be
                // known at all.
                return !tradeGumpWith(fixture::kSceneWomanSerial) && gift && !findItemBySerial(kTradeShirtSerial)
                    && gift->container() == findItemBySerial(fixture::kSceneBackpackSerial) && reported("The trade is done.");
            });
    }

    void addPlacementAndDye()
    {
        step(
            "the deed's house under the pointer",
            [this] {
                int32_t x = 0, y = 0;
                // The deed is used from the backpack opened in addTrade, so this group must come
                // after that one.
                test::backpackItemPoint(test::kStageDeedSerial, x, y);
                doubleClick(x, y);
            },
            [] { return targetingFor(test::kStageDeedCursor) && multiPreview() && !multiPreview()->components().empty(); });
        step(
            "the house placed", [this] { clickObject(test::kStageVendorSerial, false); },
            [this] { return !targetingState().targetingActive && reported("The house would stand at"); });
        step(
            "the dye tub's hue picker",
            [this] {
                int32_t x = 0, y = 0;
                test::backpackItemPoint(test::kStageDyeTubSerial, x, y);
                doubleClick(x, y);
            },
            [this] {
                CGump* picker = test::findGump("hue gump");
                if (!picker)
                    return false;
                // The picture is taken while the picker is up and kept as a file.
                const test::ShownPicture picture
                    = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
                test::keepPicture(picture, "trade_windows_session.png");
                // Its only button, OK, carries its word: it shows more than
                // its face's colour.
                std::set<uint16_t> colours;
                for (CGump* child = picker->firstChild(); child; child = child->next()) {
                    // Only buttons with art of their own are looked at, which in this picker is
                    // the OK button.
                    if (!child->is(GumpKind::Button) || static_cast<Button*>(child)->upArt() <= 0)
                        continue;
                    const ScreenRect rect = child->screenRect();
                    // Each button is inset 3 pixels on every side so its frame is left out. Each
                    // colour is masked to its low 15 bits before counting. More than one colour
                    // left means more than a plain face is drawn.
                    for (int32_t y = rect.top + 3; y < rect.bottom - 3; ++y)
                        for (int32_t x = rect.left + 3; x < rect.right - 3; ++x)
                            colours.insert(uint16_t(picture.at(x, y) & 0x7FFF));
                }
                std::fprintf(stderr, "hue picker open, its OK button worded: %s\n", colours.size() > 1 ? "yes" : "no");
                // This is the last step, so the session ends once the picker has been looked at.
                end();
                return true;
            });
    }

    void addSteps() override
    {
        // The groups run in this order. Each relies on the one before it: the shop must be closed
        // before the menus, and the backpack opened in addTrade is still used by
        // addPlacementAndDye.
        addLoginRoad();
        addTargeting();
        addShop();
        addContextMenu();
        addTrade();
        addPlacementAndDye();
    }
};

[[noreturn]] void playTradeWindows(const fixture::ClientDirectory& client)
{
    TradeWindowsSession session;
    // This session uses the stage's default settings, with no property-list flag and no greeting
    // tip.
    app_test::playAgainstStage(client, session);
}

class HeadlessTradeWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessTradeWindows()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessTradeWindows, TargetsPlacementShopContextMenuQueryTradeAndDyeWorkAgainstTheServer)
{
    // The expected output ends with the program's orderly cleanup lines, so the run must also shut
    // down in the usual way.
    EXPECT_EXIT(playTradeWindows(client), ::testing::ExitedWithCode(0),
        "server: The boards are aimed at 0x00000301.\n"
        "server: Targeting cancelled.\n"
        "bill total 100\n"
        "server: Bought 1 kinds for 100 gold.\n"
        "context menu of 2 rows, more: yes\n"
        "server: The horse is now called Dobbin.\n"
        "server: The horse needs a name; the answer held 1 byte.\n"
        "server: The horse is now called Bess.\n"
        "server: The trade is done.\n"
        "server: The house would stand at [0-9]+, [0-9]+.\n"
        "hue picker open, its OK button worded: yes\n"
            + app_test::kOrderlyCleanups);
}

} // namespace
