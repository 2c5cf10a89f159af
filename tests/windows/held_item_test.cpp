// An item held over every window that answers a drop, and over one that
// takes none: a drop each of them refuses (a picture too large for the pouch
// under it, the partner's side of a trade, a coin on a body, an unreachable
// mobile, a window that takes no item) leaves the item in the hand, its
// picture above every window, the one the refusal raised too. A window a
// packet opens or raises while the item is held goes under the picture.
#include "trade_windows_fixture.h"

#include "fixtures/sample_spell_art.h"
#include "fixtures/sample_window_art.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "protocol/protocol_handlers.h"
#include "support/world_packets.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/server_window_packets.h"
#include "windows/shop_gump.h"
#include "windows/skill_window_services.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/status_window_services.h"
#include "windows/trade_gump.h"
#include "windows/world_view_gump.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
namespace held_item {

using fixture::ServerPacket;

constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kShelf = 0x40000705;
constexpr uint32_t kHeld = 0x40000706;
constexpr uint32_t kSpellbook = 0x40000707;
constexpr uint32_t kTrader = 0x00000708;
constexpr uint32_t kOwnBox = 0x40000709;
constexpr uint32_t kTraderBox = 0x4000070A;
constexpr uint32_t kFarAway = 0x0000070B;
constexpr uint32_t kPouch = 0x4000070C;

class HeldItem : public windows_test::TradeWindows {
public:
    HeldItem()
    {
        registerProtocolHandlers();
        registerTradeWindowHandlers();
        registerServerWindowHandlers();
        registerPaperdollHandlers();
        initSpellTables();
        view = new WorldViewGump(false);
        view->setVisible(true);
        playerBackpack();
        takePackets();
    }
    ~HeldItem() override { showAllNames(false); }

    using TradeWindows::addItem;
    using TradeWindows::addMobile;
    using TradeWindows::addToContainer;
    using TradeWindows::dispatch;
    using TradeWindows::findTopLevel;

    // An item lying beside the player, picked up whole: its picture follows
    // the pointer.
    DragGump* hold(uint16_t graphic)
    {
        Item* item = addItem(kHeld, graphic, player()->x + 1, player()->y);
        if (!item)
            return nullptr;
        setShiftKeyHeld(true);
        pickUpItem(*item, 0);
        setShiftKeyHeld(false);
        return dragGump();
    }
    // A client point over `target` (or a window inside it) that the hit
    // test gives, the held picture left out.
    static std::optional<std::pair<int32_t, int32_t>> pointOn(CGump* target, DragGump* drag)
    {
        int32_t left = 0, top = 0;
        target->localToScreen(left, top);
        for (int32_t y = top + 4; y < top + target->height(); y += 3) {
            for (int32_t x = left + 4; x < left + target->width(); x += 3) {
                for (CGump* under = gumpHitTest(x, y, drag, false); under; under = under->parent()) {
                    if (under == target)
                        return std::make_pair(x, y);
                }
            }
        }
        return std::nullopt;
    }
    // The trade window with the trader beside the player.
    TradeGump* openTrade()
    {
        addMobile(kTrader, player()->x - 1, player()->y + 1, 401);
        equip(player()->serial, kOwnBox, fixture::kSampleTradeBoxGraphic, 28);
        equip(kTrader, kTraderBox, fixture::kSampleTradeBoxGraphic, 28);
        openSecureTrade(kTrader, kOwnBox, kTraderBox, "Mira");
        return tradeGumpWith(kTrader);
    }
    ShopGump* openShop()
    {
        addVendor();
        addGood(windows_test::kFirstGood, windows_test::kStockBox, fixture::kSampleGoodsGraphics[0], 20, 5, "fish");
        dispatch(ServerPacket(0x74).u32(windows_test::kStockBox).u8(1).u32(5).u8(5).text("fish", 5).bytes());
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(windows_test::kVendor).u16(0x30).bytes());
        return findShopGump(windows_test::kVendor);
    }

    WorldViewGump* view = nullptr;
    SpellWindowServices spellServices;
    StatusWindowServices statusServices;
    SkillWindowServices skillServices;
    windows_test::InWorldSession session;
    ScopedService<GameSession> scopedSession { session };
};

// A window the held item is dropped on: how it opens (as the program opens
// it), the item held, and the window (or the one inside it) the drop goes
// to, with the client point of the drop when the window's own face is not
// the place; whether the drop plays the refusal.
struct DropRow {
    const char* name;
    uint16_t held;
    CGump* (*open)(HeldItem& desk);
    std::optional<std::pair<int32_t, int32_t>> (*point)(CGump* window);
    bool refusalSound;
};

std::optional<std::pair<int32_t, int32_t>> onTheShelf(CGump* window)
{
    Item* shelf = findItemBySerial(kShelf);
    if (!shelf)
        return std::nullopt;
    return std::make_pair(window->x() + shelf->x + 10, window->y() + shelf->y + 10);
}

std::optional<std::pair<int32_t, int32_t>> onThePartnersSide(CGump* window)
{
    CGump* side = static_cast<TradeGump*>(window)->partnerOffer();
    if (!side)
        return std::nullopt;
    int32_t x = side->width() / 2, y = side->height() / 2;
    side->localToScreen(x, y);
    return std::make_pair(x, y);
}

const DropRow kDropRows[] = {
    // Long boards do not fit the shelf's area: the container window comes
    // to the front and refuses.
    { "ContainerTooSmall", fixture::kSampleBoardsGraphic,
        [](HeldItem& desk) -> CGump* {
            CGump* window = openContainerGump(kBackpack, 60);
            desk.addToContainer(kShelf, fixture::kSampleShelfGraphic, 60, 80, kBackpack);
            return window;
        },
        onTheShelf, true },
    // The partner's side of a trade refuses: the trade window comes to the
    // front.
    { "TradePartnersSide", fixture::kSampleCoinGraphic, [](HeldItem& desk) -> CGump* { return desk.openTrade(); },
        onThePartnersSide, true },
    { "PaperdollBody", fixture::kSampleCoinGraphic,
        [](HeldItem&) -> CGump* {
            PaperdollGump* doll = openPaperdoll(player()->serial, "", 0);
            if (doll)
                doll->moveTo(40, 60, true, nullptr, false);
            return doll;
        },
        [](CGump* window) -> std::optional<std::pair<int32_t, int32_t>> {
            return std::make_pair(window->x() + 8 + 90, window->y() + 19 + 80);
        },
        true },
    { "Spellbook", fixture::kSampleCoinGraphic,
        [](HeldItem& desk) -> CGump* {
            desk.addItem(kSpellbook, fixture::kSampleMageBookGraphic, player()->x + 1, player()->y + 1);
            desk.dispatch(test::openContainerPacket(kSpellbook, 0xFFFF));
            return SpellbookGump::findFor(kSpellbook);
        },
        nullptr, true },
    { "NamePlateOutOfReach", fixture::kSampleCoinGraphic,
        [](HeldItem& desk) -> CGump* {
            desk.addMobile(kFarAway, player()->x + 5, player()->y);
            showAllNames(true);
            return allNamesFind(kFarAway);
        },
        nullptr, true },
    { "Shop", fixture::kSampleCoinGraphic, [](HeldItem& desk) -> CGump* { return desk.openShop(); }, nullptr, true },
    { "Bill", fixture::kSampleCoinGraphic,
        [](HeldItem& desk) -> CGump* {
            ShopGump* shop = desk.openShop();
            return shop ? shop->partnerGump() : nullptr;
        },
        nullptr, true },
    { "OtherSkills", fixture::kSampleCoinGraphic,
        [](HeldItem& desk) -> CGump* {
            desk.dispatch(ServerPacket(0x3A).u8(1).u16(1).u16(500).u16(450).u8(0).u16(0).bytes());
            return HeldItem::findTopLevel("skill gump");
        },
        nullptr, true },
    // A status bar takes no drop: nothing happens.
    { "StatusBar", fixture::kSampleCoinGraphic,
        [](HeldItem& desk) -> CGump* {
            Mobile* other = desk.addMobile(kFarAway, player()->x + 2, player()->y);
            return gumpOpenByKind(other, gump_kind::kStatusBar, nullptr, false, true);
        },
        nullptr, false },
};

class EachDropTarget : public HeldItem, public testing::WithParamInterface<DropRow> { };

TEST_P(EachDropTarget, ARefusedDropKeepsTheHeldItemAboveEveryWindow)
{
    const DropRow& row = GetParam();
    CGump* window = row.open(*this);
    ASSERT_NE(window, nullptr) << "the window did not open";
    CGump* topLevel = window;
    while (topLevel->parent())
        topLevel = topLevel->parent();
    DragGump* drag = hold(row.held);
    ASSERT_NE(drag, nullptr);
    const auto point = row.point ? row.point(topLevel) : pointOn(window, drag);
    ASSERT_TRUE(point.has_value()) << "no point of the window under the pointer";
    const auto [x, y] = *point;
    takePackets();
    sounds.played.clear();
    pointAt(x, y);
    releaseLeft(x, y);
    ASSERT_EQ(dragGump(), drag) << "the drop was taken";
    EXPECT_TRUE(takePackets().empty());
    EXPECT_EQ(sounds.played, row.refusalSound ? std::vector<int32_t> { DragGump::kRefusalSound } : std::vector<int32_t> {});
    EXPECT_EQ(gumpListHead(), drag) << "the held item is drawn under " << gumpListHead()->typeName();
    // The picture's own pixels reach the screen.
    composeAll();
    const GumpPage& picture = *drag->page(0);
    int32_t shown = 0, covered = 0;
    for (int32_t py = 0; py < picture.height; ++py) {
        for (int32_t px = 0; px < picture.width; ++px) {
            const int32_t sx = drag->x() + px, sy = drag->y() + py;
            if (picture.pixel(px, py) == 0 || sx < 0 || sy < 0 || sx >= buffer.width() || sy >= buffer.height())
                continue;
            ++shown;
            covered += screenPixel(sx, sy) != picture.pixel(px, py) ? 1 : 0;
        }
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(covered, 0);

    // Every window on the desk raised (as the steps that raise windows do)
    // stays under the picture.
    std::vector<GumpHandle> open;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        open.emplace_back(gump);
    for (const GumpHandle& handle : open) {
        if (CGump* gump = handle.get(); gump && gump != drag) {
            gump->bringToFront(false);
            EXPECT_EQ(gumpListHead(), drag) << gump->typeName() << " came over the held item";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EachDropTarget, testing::ValuesIn(kDropRows),
    [](const testing::TestParamInfo<DropRow>& row) { return std::string(row.param.name); });

// The server opens a pouch's window, and opens the backpack's again (which
// raises it), while the player holds an item: both go under its picture.
TEST_F(HeldItem, AWindowAPacketOpensOrRaisesGoesUnderThePicture)
{
    dispatch(test::openContainerPacket(kBackpack, 0x3C));
    DragGump* drag = hold(fixture::kSampleCoinGraphic);
    ASSERT_NE(drag, nullptr);
    addToContainer(kPouch, fixture::kSamplePouchGraphic, 100, 100, kBackpack);
    dispatch(test::openContainerPacket(kPouch, 0x3C));
    ASSERT_NE(gumpFindForObject(findObjectBySerial(kPouch), false, false, gumpListHead(), false), nullptr);
    EXPECT_EQ(gumpListHead(), drag);
    dispatch(test::openContainerPacket(kBackpack, 0x3C));
    EXPECT_EQ(gumpListHead(), drag);
}

} // namespace held_item
} // namespace
