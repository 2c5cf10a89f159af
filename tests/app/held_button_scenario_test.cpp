// A click on the bill's "+" buys one, as the player means it: the real
// program runs headless on the sample data against the test server's stage,
// the vendor's fish steak goes into the bill, and the "+" of its row is
// pressed through the window's message queue (the pointer update, its hit
// test and its hover ticks run on the program's own clock). A press of an
// ordinary click's length adds one; a press held for a second repeats until
// the vendor's stock is on the bill.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "fixtures/client_directory.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "platform/clock.h"
#include "support/stage_trade.h"
#include "support/world_point.h"
#include "windows/bill_gump.h"
#include "windows/shop_gump.h"
#include "windows/shopping_list.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace held_button {

using platform::MessageKind;

// An ordinary click, a little longer than the one the player reported.
constexpr uint32_t kClickMs = 150;
constexpr uint32_t kHoldMs = 1000;
// The fish steak: the vendor's third row, twenty in stock.
constexpr uint32_t kSteakSerial = test::kStageFirstGoodSerial;
constexpr int32_t kSteakRow = 2;
constexpr int32_t kSteakStock = 20;

class HeldButtonSession final : public app_test::SteppedScenario {
private:
    static ShopGump* vendorShop() { return findShopGump(test::kStageVendorSerial); }
    static int32_t steaks()
    {
        ShopGump* shop = vendorShop();
        const ShoppingNode* node = shop ? shop->shoppingList().find(kSteakSerial, -1) : nullptr;
        return node ? node->quantity : 0;
    }
    // The "+" the bill shows for its only row.
    static Button* plusButton()
    {
        BillGump* bill = vendorShop() ? vendorShop()->bill() : nullptr;
        for (CGump* child = bill ? bill->firstChild() : nullptr; child; child = child->next()) {
            if (!child->is(GumpKind::Button) || !child->isVisible())
                continue;
            auto* button = static_cast<Button*>(child);
            if (button->behaviour() == ButtonBehaviour::RepeatOnPress && button->upArt() == BillGump::kPlusArt)
                return button;
        }
        return nullptr;
    }
    // The left button down on the "+" and up again `holdMs` later.
    void pressPlus(uint32_t holdMs)
    {
        Button* plus = plusButton();
        int32_t x = plus->width() / 2, y = plus->height() / 2;
        plus->localToScreen(x, y);
        m_before = steaks();
        m_releaseAt = platform::clock().tickMs() + holdMs;
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::LeftButtonDown, 1, 0, x, y });
        window().scheduleMessage(m_releaseAt, { MessageKind::LeftButtonUp, 0, 0, x, y });
    }
    // Once the button is up again and a few updates went by.
    bool released() { return int32_t(platform::clock().tickMs() - m_releaseAt) >= 0 && settled(true); }

    void addSteps() override
    {
        addLoginRoad();
        step("the vendor in the world", nullptr,
            [this] { return settled(findObjectBySerial(test::kStageVendorSerial) != nullptr); });
        step(
            "the vendor's goods",
            [this] {
                int32_t x = 0, y = 0;
                test::worldObjectPoint(findObjectBySerial(test::kStageVendorSerial),
                    m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), 2, x, y);
                doubleClick(x, y);
            },
            [] {
                ShopGump* shop = vendorShop();
                return shop && shop->bill() && shop->rowView(kSteakRow) && shop->rowView(kSteakRow)->isVisible();
            });
        step(
            "the fish steak into the bill",
            [this] {
                int32_t x = ShopGump::kListLeft + 80;
                int32_t y = ShopGump::kListTop + 20 + kSteakRow * (ShopGump::kMinimumRowHeight + ShopGump::kSeparatorHeight);
                vendorShop()->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] { return steaks() == 1 && plusButton() != nullptr; });
        step(
            "a click on +", [this] { pressPlus(kClickMs); },
            [this] {
                if (!released())
                    return false;
                std::fprintf(stderr, "a %u ms press adds %d\n", kClickMs, steaks() - m_before);
                return true;
            });
        step(
            "a held +", [this] { pressPlus(kHoldMs); },
            [this] {
                if (!released())
                    return false;
                std::fprintf(stderr, "a %u ms press repeats: %s, up to the stock: %s\n", kHoldMs,
                    steaks() - m_before > 1 ? "yes" : "no", steaks() == kSteakStock ? "yes" : "no");
                end();
                return true;
            });
    }

    int32_t m_before = 0;
    uint32_t m_releaseAt = 0;
};

[[noreturn]] void playHeldButton(const fixture::ClientDirectory& client)
{
    HeldButtonSession session;
    app_test::playAgainstStage(client, session, false);
}

class HeadlessHeldButton : public app_test::HeadlessClientTest {
protected:
    HeadlessHeldButton()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessHeldButton, AClickOnTheBillsPlusBuysOneAndAHeldPlusRepeats)
{
    EXPECT_EXIT(playHeldButton(client), ::testing::ExitedWithCode(0),
        "a 150 ms press adds 1\n"
        "a 1000 ms press repeats: yes, up to the stock: yes\n");
}

} // namespace held_button
} // namespace
