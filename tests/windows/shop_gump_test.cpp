// The shop window and the vendor's packets over the sample world: the buy
// list pricing and naming the vendor's goods, the window the server opens,
// the shopping list's rules, the rows' texts, what a purchase sends and what
// the server's answers do, the list following the vendor's goods, and the
// picture of the buy window with its bill.

#include "core/listener_list.h"
#include "trade_windows_fixture.h"

#include "data/client_services.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_window_art.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/property_cache.h"
#include "gump/thumb.h"
#include "protocol/container_packets.h"
#include "protocol/mobile_status_packets.h"
#include "protocol/world_packet_windows.h"
#include "support/png_writer.h"
#include "text/localization.h"
#include "windows/bill_gump.h"
#include "windows/item_property_gump.h"
#include "windows/shop_gump.h"
#include "windows/text_window_services.h"

#include <gtest/gtest.h>

namespace {

using fixture::ServerPacket;
using windows_test::hexOf;
using windows_test::kFirstGood;
using windows_test::kSingleBox;
using windows_test::kStockBox;
using windows_test::kVendor;

constexpr uint32_t kSteak = kFirstGood;
constexpr uint32_t kBottle = kFirstGood + 1;
constexpr uint32_t kStaff = kFirstGood + 2;

class RecordingNotices final : public WindowNotices {
public:
    void addSystemMessage(uint16_t, uint16_t, std::string_view text) override { lines.emplace_back(text); }
    void showWaitingBox(std::string_view) override { }
    void clearAbilityIcons() override { }
    void showPlayerWarMode(bool) override { }
    void clearPlacementPreview() override { }
    void reloadSkillGroups() override { }
    void reloadMacros() override { }
    std::vector<std::string> lines;
};

class Shop : public windows_test::TradeWindows {
protected:
    Shop()
    {
        registerPacketHandler(0x24, handleOpenContainer);
        setLanguageCode("enu");
    }
    ~Shop() override
    {
        setLanguageCode("enu");
    }

    // The vendor's goods as the server sends them: the items, then the buy
    // lists of both containers.
    void stockVendor()
    {
        addVendor();
        addToContainer(kSteak, fixture::kSampleGoodsGraphics[0], 20, 20, kStockBox, 20);
        addToContainer(kBottle, fixture::kSampleGoodsGraphics[1], 40, 20, kStockBox, 3);
        addToContainer(kStaff, fixture::kSampleGoodsGraphics[2], 20, 20, kSingleBox, 1);
        // The content list holds the newest first.
        dispatch(buyList(kStockBox, { { 12, "bottle" }, { 5, "fish steak" } }));
        dispatch(buyList(kSingleBox, { { 100, "staff" } }));
    }
    static std::vector<uint8_t> buyList(uint32_t box, const std::vector<std::pair<uint32_t, std::string>>& entries)
    {
        ServerPacket packet(0x74);
        packet.u32(box).u8(uint8_t(entries.size()));
        for (const auto& [price, name] : entries) {
            packet.u32(price).u8(uint8_t(name.size() + 1));
            packet.bytes(std::vector<uint8_t>(name.begin(), name.end())).u8(0);
        }
        return packet.bytes();
    }
    ShopGump* openBuyWindow()
    {
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kVendor).u16(0x30).bytes());
        return findShopGump(kVendor);
    }
    // The order of goods in a container is the content list's (newest first).
    static uint32_t rowSerial(ShopGump& shop, int32_t row)
    {
        std::vector<VendorRow> rows = vendorRows(*shop.vendor());
        return rows.at(size_t(row)).item->serial;
    }

    // A client point of a bill row's "+" or "-" (rows 35 pixels apart,
    // their buttons 10 below the list's top).
    static void billButtonPoint(BillGump& bill, int32_t row, bool plus, int32_t& x, int32_t& y)
    {
        x = BillGump::kListRight - (plus ? 42 : 22) + 4;
        y = BillGump::kListTop + 10 + row * BillGump::kRowHeight + 4;
        bill.localToScreen(x, y);
    }
    void pressBillButton(BillGump& bill, int32_t row, bool plus)
    {
        int32_t x = 0, y = 0;
        billButtonPoint(bill, row, plus, x, y);
        pointAt(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    // A double click on a row of the shop, `rows` rows of 44 pixels and
    // their separators below the first.
    void doubleClickShopRow(ShopGump& shop, int32_t rows)
    {
        int32_t x = ShopGump::kListLeft + 80;
        int32_t y = ShopGump::kListTop + 20 + rows * (44 + 18);
        screenPoint(&shop, x, y);
        doubleClickAt(x, y);
        advance(600);
    }
    static int32_t quantityOf(ShopGump& shop, uint32_t serial, int32_t record = -1)
    {
        const ShoppingNode* node = shop.shoppingList().find(serial, record);
        return node ? node->quantity : 0;
    }

    RecordingNotices notices;
    ScopedListener<WindowNotices> noticesHeard { notices };
};

TEST_F(Shop, TheBuyListPricesAndNamesTheGoodsInContentOrder)
{
    addVendor();
    Item* first = addToContainer(kSteak, fixture::kSampleGoodsGraphics[0], 20, 20, kStockBox, 20);
    Item* second = addToContainer(kBottle, fixture::kSampleGoodsGraphics[1], 40, 20, kStockBox, 3);
    ContainerItem* box = static_cast<ContainerItem*>(findItemBySerial(kStockBox));
    Item* head = box->contents().head();
    Item* next = ContentList::next(head);
    // A name of five letters sent with five bytes and no terminator keeps
    // four; an entry past the last item is left over.
    dispatch(ServerPacket(0x74)
                 .u32(kStockBox)
                 .u8(3)
                 .u32(7)
                 .u8(5)
                 .bytes({ 'a', 'p', 'p', 'l', 'e' })
                 .u32(9)
                 .u8(6)
                 .bytes({ 'p', 'e', 'a', 'r', 's', 0 })
                 .u32(11)
                 .u8(0)
                 .bytes());
    EXPECT_EQ(head->price, 7u);
    EXPECT_EQ(head->nameText, "appl");
    EXPECT_EQ(next->price, 9u);
    EXPECT_EQ(next->nameText, "pears");
    // Fewer entries than items: the rest lose price and name.
    dispatch(buyList(kStockBox, { { 3, "bread" } }));
    EXPECT_EQ(head->price, 3u);
    EXPECT_EQ(next->price, 0u);
    EXPECT_EQ(next->nameText, "");
    EXPECT_TRUE(first && second);
}

TEST_F(Shop, TheServerOpensTheBuyWindowWithItsBill)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mode(), ShopGump::Mode::Buy);
    EXPECT_EQ(shop->x(), 150);
    EXPECT_EQ(shop->y(), 5);
    BillGump* bill = shop->bill();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->x(), 150 + 170);
    EXPECT_EQ(bill->y(), 5 + 214);
    // Opening it again replaces it.
    ShopGump* again = openBuyWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ShopGump), 1);
}

// The player sells to the vendor, then asks to buy: the buy list the server
// opens replaces the sell list, whose bill goes with it.
TEST_F(Shop, TheBuyWindowReplacesTheVendorsSellWindow)
{
    stockVendor();
    dispatch(windows_test::boardSellListPacket());
    ShopGump* sell = findShopGump(kVendor);
    ASSERT_NE(sell, nullptr);
    ASSERT_EQ(sell->mode(), ShopGump::Mode::Sell);
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mode(), ShopGump::Mode::Buy);
    EXPECT_EQ(shop->x(), 150);
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ShopGump), 1);
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::BillGump), 1);
    EXPECT_EQ(shop->rowView(0)->text(), u"bottle at 12gp");
}

// A second buy list of the vendor whose shop is open: the rows and the bill
// show the new goods and prices at once, and the server's open that follows
// finds the same window.
TEST_F(Shop, ASecondBuyListShowsInTheOpenShopAtOnce)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    shop->addToList(kStockLayer, kSteak, -1, 2);
    ASSERT_EQ(shop->bill()->total(), 10u);
    ASSERT_EQ(shop->rowView(0)->text(), u"bottle at 12gp");
    constexpr uint32_t kPie = kFirstGood + 3;
    addToContainer(kPie, fixture::kSampleGoodsGraphics[1], 30, 20, kStockBox, 4);
    dispatch(buyList(kStockBox, { { 7, "pie" }, { 14, "bottle" }, { 6, "fish steak" } }));
    EXPECT_EQ(shop->rowView(0)->text(), u"pie at 7gp");
    EXPECT_EQ(shop->rowView(1)->text(), u"bottle at 14gp");
    EXPECT_EQ(shop->rowView(2)->text(), u"fish steak at 6gp");
    EXPECT_EQ(shop->bill()->total(), 12u);
    const GumpHandle kept(shop);
    EXPECT_EQ(openBuyWindow(), kept.get());
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ShopGump), 1);
    EXPECT_EQ(shop->rowView(0)->text(), u"pie at 7gp");
}

TEST_F(Shop, DoubleClicksFillTheListWhichABuySends)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    // The first row of the list, double-clicked twice.
    int32_t x = ShopGump::kListLeft + 80;
    int32_t y = ShopGump::kListTop + 20;
    screenPoint(shop, x, y);
    const uint32_t first = rowSerial(*shop, 0);
    doubleClickAt(x, y);
    advance(600);
    doubleClickAt(x, y);
    const ShoppingNode* node = shop->shoppingList().find(first, -1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->quantity, 2);
    BillGump* bill = shop->bill();
    const uint32_t price = findItemBySerial(first)->price;
    EXPECT_EQ(bill->total(), price * 2);
    takePackets();
    // The bill is signed, then the purchase goes.
    bill->startSigning();
    for (int32_t tick = 0; tick < 40 && bill->isSigning(); ++tick)
        bill->tick();
    std::vector<windows_test::Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    char expected[80];
    std::snprintf(expected, sizeof expected, "3B 00 0F 00 00 05 05 02 1A %02X %02X %02X %02X 00 02", first >> 24,
        (first >> 16) & 0xFF, (first >> 8) & 0xFF, first & 0xFF);
    EXPECT_EQ(hexOf(sent[0]), expected);
    EXPECT_TRUE(shop->isWaiting());
    // Answer 1: the selection goes, the window stays.
    dispatch(ServerPacket(0x3B).u32(kVendor).u8(1).bytes());
    EXPECT_FALSE(shop->isWaiting());
    EXPECT_EQ(shop->selectedSerial(), 0u);
    // Answer 2 changes nothing; answer 0 closes the shop and its bill.
    dispatch(ServerPacket(0x3B).u32(kVendor).u8(2).bytes());
    ASSERT_EQ(findShopGump(kVendor), shop);
    dispatch(ServerPacket(0x3B).u32(kVendor).u8(0).bytes());
    EXPECT_EQ(findShopGump(kVendor), nullptr);
    EXPECT_EQ(findTopLevel(GumpKind::BillGump), nullptr);
    EXPECT_EQ(findItemBySerial(kSteak), nullptr) << "the vendor's goods go with the buy window";
}

TEST_F(Shop, TheSellListOpensASellWindowThatSellsTheList)
{
    addVendor();
    const std::string name = "boards";
    auto sellList = [&name](uint16_t count) {
        ServerPacket packet(0x9E);
        packet.u32(kVendor).u16(count);
        for (uint16_t i = 0; i < count; ++i) {
            packet.u32(0x40000900 + i).u16(fixture::kSampleBoardsGraphic).u16(0).u16(uint16_t(5 + i)).u16(3);
            packet.u16(uint16_t(name.size())).bytes(std::vector<uint8_t>(name.begin(), name.end()));
        }
        return packet.bytes();
    };
    // The vendor buys nothing the player has: an empty sell window says so.
    dispatch(sellList(0));
    ShopGump* empty = findShopGump(kVendor);
    ASSERT_NE(empty, nullptr) << "an empty sell list opens an empty window";
    EXPECT_EQ(empty->mode(), ShopGump::Mode::Sell);
    EXPECT_TRUE(empty->records().empty());
    dispatch(sellList(2));
    ShopGump* shop = findShopGump(kVendor);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mode(), ShopGump::Mode::Sell);
    EXPECT_EQ(shop->x(), 100);
    EXPECT_EQ(shop->y(), 0);
    ASSERT_EQ(shop->records().size(), 2u);
    EXPECT_EQ(shop->records()[1].amount, 6);
    shop->addToList(kStockLayer, 0x40000901, 1, 10);
    EXPECT_EQ(shop->shoppingList().nodes().at(0).quantity, 6) << "held to the record's amount";
    // The same list again leaves the window as it is, with what was picked.
    const GumpHandle kept(shop);
    for (int32_t i = 0; i < 20; ++i)
        dispatch(sellList(2));
    ASSERT_EQ(kept.get(), shop) << "the same list opened the window again";
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ShopGump), 1);
    EXPECT_EQ(shop->shoppingList().nodes().at(0).quantity, 6);
    takePackets();
    shop->sendTransaction();
    std::vector<windows_test::Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "9F 00 0F 00 00 05 05 00 01 40 00 09 01 00 06");
    // A new sell list replaces the window.
    dispatch(sellList(1));
    ASSERT_NE(findShopGump(kVendor), nullptr);
    EXPECT_EQ(findShopGump(kVendor)->records().size(), 1u);
}

TEST_F(Shop, TheBillsRowButtonsChangeTheirOwnRowsOfOneSerialSoldTwice)
{
    addVendor();
    // One serial in two sell records.
    const std::string name = "boards";
    ServerPacket sellList(0x9E);
    sellList.u32(kVendor).u16(2);
    for (uint16_t amount : { 5, 6 }) {
        sellList.u32(0x40000900).u16(fixture::kSampleBoardsGraphic).u16(0).u16(amount).u16(3);
        sellList.u16(uint16_t(name.size())).bytes(std::vector<uint8_t>(name.begin(), name.end()));
    }
    dispatch(sellList.bytes());
    ShopGump* shop = findShopGump(kVendor);
    ASSERT_NE(shop, nullptr);
    doubleClickShopRow(*shop, 0);
    doubleClickShopRow(*shop, 1);
    ASSERT_EQ(quantityOf(*shop, 0x40000900, 0), 1);
    ASSERT_EQ(quantityOf(*shop, 0x40000900, 1), 1);
    BillGump* bill = shop->bill();
    pressBillButton(*bill, 0, true);
    EXPECT_EQ(quantityOf(*shop, 0x40000900, 0), 2) << "the first row has its own buttons";
    EXPECT_EQ(quantityOf(*shop, 0x40000900, 1), 1);
    pressBillButton(*bill, 1, false);
    EXPECT_EQ(quantityOf(*shop, 0x40000900, 0), 2) << "the second row's minus leaves the first alone";
    EXPECT_EQ(quantityOf(*shop, 0x40000900, 1), 0);
}

TEST_F(Shop, AHeldPlusRaisesByOneForTenFiringsThenByTwoFiveAndTen)
{
    addVendor();
    addToContainer(kSteak, fixture::kSampleGoodsGraphics[0], 20, 20, kStockBox, 500);
    dispatch(buyList(kStockBox, { { 5, "fish steak" } }));
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    doubleClickShopRow(*shop, 0);
    ASSERT_EQ(quantityOf(*shop, kSteak), 1);
    int32_t x = 0, y = 0;
    billButtonPoint(*shop->bill(), 0, true, x, y);
    pointAt(x, y);
    pressLeft(x, y);
    // Held, with the pointer moved a little off it onto the bill, the button
    // fires once each update after its delay.
    pointAt(x, y + 20);
    std::vector<int32_t> steps;
    int32_t last = quantityOf(*shop, kSteak);
    steps.push_back(last - 1);
    for (int32_t update = 0; update < 80 && steps.size() < 55; ++update) {
        advance(20);
        const int32_t now = quantityOf(*shop, kSteak);
        if (now != last)
            steps.push_back(now - last);
        last = now;
    }
    releaseLeft(x, y + 20);
    std::vector<int32_t> expected(10, 1);
    expected.insert(expected.end(), 10, 2);
    expected.insert(expected.end(), 30, 5);
    expected.insert(expected.end(), 5, 10);
    EXPECT_EQ(steps, expected);
}

TEST_F(Shop, MinusToNothingTakesTheRowAndItsButtonsAndAScrolledBillsButtonsFollowItsRows)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    const uint32_t first = rowSerial(*shop, 0);
    const uint32_t second = rowSerial(*shop, 1);
    doubleClickShopRow(*shop, 0);
    doubleClickShopRow(*shop, 1);
    doubleClickShopRow(*shop, 1);
    BillGump* bill = shop->bill();
    ASSERT_EQ(quantityOf(*shop, second), 2);
    auto buttonAt = [bill](int32_t row, bool plus) {
        int32_t x = 0, y = 0;
        billButtonPoint(*bill, row, plus, x, y);
        CGump* hit = gumpHitTest(x, y, nullptr, false);
        return hit && hit->is(GumpKind::Button);
    };
    // Down to nothing: the second row goes, and its buttons with it.
    pressBillButton(*bill, 1, false);
    EXPECT_EQ(quantityOf(*shop, second), 1);
    pressBillButton(*bill, 1, false);
    EXPECT_EQ(quantityOf(*shop, second), 0);
    EXPECT_EQ(shop->shoppingList().size(), 1u);
    EXPECT_TRUE(buttonAt(0, false));
    EXPECT_FALSE(buttonAt(1, false)) << "the row's buttons went with it";
    EXPECT_FALSE(buttonAt(1, true));
    // Scrolled down one row, the bill shows the second row at the top, and
    // the top row's buttons are that row's; none stand below it.
    doubleClickShopRow(*shop, 1);
    int32_t x = 240, y = 160;
    screenPoint(bill, x, y);
    pointAt(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    ASSERT_EQ(bill->firstVisible(), 1);
    pressBillButton(*bill, 0, true);
    EXPECT_EQ(quantityOf(*shop, first), 1);
    EXPECT_EQ(quantityOf(*shop, second), 2);
    EXPECT_FALSE(buttonAt(1, true)) << "no row below the last";
}

// The bill's children row by row, on a bill of three goods with the steak
// second, twice: each found at its place (a row's buttons on the second
// row's line) with its art, then pressed, held past the repeat delay and
// released through the hit test, with what its row acts on read after
// each: a button that fires on press has acted before the release, one
// that repeats acts again while held, a click acts on the release only, and
// the slider's drag to its track's end shows the last good first.
enum class BillReads : uint8_t { FirstVisible, Signing, Nodes, SteakQuantity };

struct BillChildRow {
    const char* name;
    int32_t x, y;
    int32_t right, bottom; // a rectangle's corner; 0: an art's size
    int32_t art;
    int32_t startFirst; // the first visible node before
    BillReads reads;
    int32_t before, pressed, released;
    bool repeats;
};

class BillChildren : public Shop, public testing::WithParamInterface<BillChildRow> { };

TEST_P(BillChildren, EachChildStandsAndActsAsItsRowSays)
{
    const BillChildRow& row = GetParam();
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    int32_t steakRow = 0;
    while (rowSerial(*shop, steakRow) != kSteak)
        ++steakRow;
    const int32_t other = steakRow == 0 ? 1 : 0;
    doubleClickShopRow(*shop, other);
    doubleClickShopRow(*shop, steakRow);
    doubleClickShopRow(*shop, steakRow);
    doubleClickShopRow(*shop, 3 - other - steakRow);
    BillGump* bill = shop->bill();
    ASSERT_EQ(shop->shoppingList().size(), 3u);
    ASSERT_EQ(quantityOf(*shop, kSteak), 2);
    bill->scrollBy(row.startFirst);
    const auto read = [&]() -> int32_t {
        switch (row.reads) {
        case BillReads::FirstVisible:
            return bill->firstVisible();
        case BillReads::Signing:
            return bill->isSigning() ? 1 : 0;
        case BillReads::Nodes:
            return int32_t(shop->shoppingList().size());
        case BillReads::SteakQuantity:
            return quantityOf(*shop, kSteak);
        }
        return -1;
    };
    CGump* found = nullptr;
    for (CGump* child = bill->firstChild(); child; child = child->next()) {
        const bool thumb = child->is(GumpKind::Thumb);
        const int32_t y = thumb ? static_cast<Thumb*>(child)->minY() : child->y();
        if (child->isVisible() && child->x() == row.x && y == row.y)
            found = child;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->artId(), row.art);
    if (row.right) {
        // The rectangle's corners are the button's, the points past its left
        // and bottom edges are not (a rectangle button is made an even width).
        const auto hits = [&](int32_t x, int32_t y) {
            bill->localToScreen(x, y);
            return gumpHitTest(x, y, nullptr, false) == found;
        };
        EXPECT_TRUE(hits(row.x, row.y));
        EXPECT_TRUE(hits(row.right, row.bottom));
        EXPECT_FALSE(hits(row.x - 1, row.y));
        EXPECT_FALSE(hits(row.right, row.bottom + 1));
    }
    const bool thumb = found->is(GumpKind::Thumb);
    if (thumb) {
        auto* slider = static_cast<Thumb*>(found);
        EXPECT_TRUE(slider->isVertical());
        EXPECT_EQ(slider->maxY() + slider->height(), row.y + 154) << "a track of 154 pixels";
    }
    EXPECT_EQ(read(), row.before);
    int32_t x = (row.right ? row.right - row.x : 8) / 2, y = (row.bottom ? row.bottom - row.y : 8) / 2;
    found->localToScreen(x, y);
    pointAt(x, y);
    pressLeft(x, y);
    EXPECT_EQ(read(), row.pressed) << "on the press";
    const int32_t atPress = read();
    for (int32_t update = 0; update < 40; ++update) {
        pointAt(x, thumb ? y + 10 * update : y);
        advance(20);
    }
    if (!thumb) {
        EXPECT_EQ(read() != atPress, row.repeats) << "held";
    }
    releaseLeft(x, thumb ? y + 390 : y);
    if (!row.repeats) {
        EXPECT_EQ(read(), row.released) << "on the release";
    }
}

INSTANTIATE_TEST_SUITE_P(Shop, BillChildren,
    testing::Values(BillChildRow { "Thumb", 236, 66, 0, 0, 2088, 0, BillReads::FirstVisible, 0, 0, 2, false },
        BillChildRow { "ScrollUp", 232, 50, 251, 62, 0, 2, BillReads::FirstVisible, 2, 1, 0, true },
        BillChildRow { "ScrollDown", 232, 156, 251, 171, 0, 0, BillReads::FirstVisible, 0, 1, 2, true },
        BillChildRow { "Accept", 34, 196, 54, 218, 0, 0, BillReads::Signing, 0, 0, 1, false },
        BillChildRow { "Clear", 207, 200, 223, 215, 0, 0, BillReads::Nodes, 3, 3, 0, false },
        BillChildRow { "RowPlus", 243 - 42, 66 + 10 + 35, 0, 0, 55, 0, BillReads::SteakQuantity, 2, 3, 0, true },
        BillChildRow { "RowMinus", 243 - 22, 66 + 10 + 35, 0, 0, 56, 0, BillReads::SteakQuantity, 2, 1, 0, true }),
    [](const testing::TestParamInfo<BillChildRow>& row) { return std::string(row.param.name); });

// The property window of a shop or bill row: the row shows the amount
// itself, so the window's title leaves the stack's amount out.
struct RowPropertiesCase {
    const char* name;
    int32_t mode;
    bool onBill;
};

class RowProperties : public Shop, public testing::WithParamInterface<RowPropertiesCase> {
protected:
    RowProperties() { itemPropertyState() = ItemPropertyState {}; }
    ~RowProperties() override
    {
        while (CGump* window = findItemPropertyGump())
            closeGump(window);
        for (uint32_t good : { kSteak, kBottle, kStaff })
            propertyListDrop(good);
        itemPropertyState() = ItemPropertyState {};
    }
    windows_test::InWorldSession session { true };
    ScopedService<GameSession> scopedSession { session };
    TextWindowServices textServices;
};

TEST_P(RowProperties, ShowTheStacksNameWithoutItsAmount)
{
    stockVendor();
    setItemPropsMode(GetParam().mode, false);
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    const uint32_t good = rowSerial(*shop, 0);
    propertyListAddEntry(good, 1, kStackNameMessage, u"7\tfine goods");
    // Left of the row's text: the shop's picture, the bill's quantity.
    int32_t x = ShopGump::kListLeft + 10;
    int32_t y = ShopGump::kListTop + 20;
    CGump* window = shop;
    if (GetParam().onBill) {
        doubleClickShopRow(*shop, 0);
        ASSERT_EQ(quantityOf(*shop, good), 1);
        window = shop->bill();
        x = BillGump::kListLeft + 10;
        y = BillGump::kListTop + 10;
    }
    screenPoint(window, x, y);
    pointAt(x, y);
    if (GetParam().mode == item_props::kSingleClick) {
        pressLeft(x, y);
        releaseLeft(x, y);
        advance(kDoubleClickMs + 10);
    } else if (GetParam().mode != item_props::kAlwaysUp) {
        // The game tick finds the hover's delay run out and shows the window.
        clock.advance(item_props::kHoverDelayMs + 10);
        gumpManagerUpdate();
    }
    ItemPropertyGump* properties = findItemPropertyGump();
    ASSERT_NE(properties, nullptr);
    ASSERT_EQ(itemPropertyState().currentSerial, good);
    std::u16string title;
    for (const HtmlRun& run : properties->titleView()->document()->runs())
        title += run.text;
    EXPECT_NE(title.find(u"Fine Goods"), std::u16string::npos) << std::string(title.begin(), title.end());
    EXPECT_EQ(title.find(u"7"), std::u16string::npos) << std::string(title.begin(), title.end());
}

INSTANTIATE_TEST_SUITE_P(Rows, RowProperties,
    testing::Values(RowPropertiesCase { "HoveredShopRow", item_props::kAlwaysUp, false },
        RowPropertiesCase { "HoveredBillRow", item_props::kAlwaysUp, true },
        RowPropertiesCase { "ClickedShopRow", item_props::kSingleClick, false },
        RowPropertiesCase { "ClickedBillRow", item_props::kSingleClick, true },
        RowPropertiesCase { "ShopRowAtIcon", item_props::kAtIcon, false },
        RowPropertiesCase { "BillRowAtIcon", item_props::kAtIcon, true },
        RowPropertiesCase { "ShopRowFollowingTheMouse", item_props::kFollowMouse, false },
        RowPropertiesCase { "BillRowFollowingTheMouse", item_props::kFollowMouse, true }),
    [](const testing::TestParamInfo<RowPropertiesCase>& row) { return row.param.name; });

struct ListCase {
    const char* name;
    uint8_t layer;
    int32_t limit;
    std::vector<int32_t> deltas;
    int32_t quantity; // 0: no row
};

class ListRules : public testing::TestWithParam<ListCase> { };

TEST_P(ListRules, HoldTheRowsToTheirLimits)
{
    ShoppingList list;
    for (int32_t delta : GetParam().deltas)
        list.change(GetParam().layer, 0x40000001, -1, GetParam().limit, delta);
    const ShoppingNode* node = list.find(0x40000001, -1);
    EXPECT_EQ(node ? node->quantity : 0, GetParam().quantity);
}

INSTANTIATE_TEST_SUITE_P(Rules, ListRules,
    testing::Values(ListCase { "SingleLayerStaysAtOne", kSingleLayer, 1, { 1, 1 }, 1 },
        ListCase { "StockStopsAtTheAmount", kStockLayer, 5, { 3, 3 }, 5 },
        ListCase { "AWholeStackMayStartAboveNineHundredNinetyNine", kStockLayer, 1500, { 1500 }, 1500 },
        ListCase { "TheNextChangeHoldsItToNineHundredNinetyNine", kStockLayer, 1500, { 1500, 1 }, 999 },
        ListCase { "ZeroRemovesTheRow", kStockLayer, 5, { 2, -2 }, 0 },
        ListCase { "ANegativeChangeMakesNoRow", kStockLayer, 5, { -1 }, 0 },
        ListCase { "NothingLeftMakesNoRow", kStockLayer, 0, { 1 }, 0 }),
    [](const testing::TestParamInfo<ListCase>& rule) { return rule.param.name; });

TEST_F(Shop, RepeatsStepByOneTwoFiveAndTen)
{
    CGump window;
    std::vector<int32_t> steps;
    for (int32_t i = 0; i < 52; ++i)
        steps.push_back(ShopGump::repeatStep(window));
    EXPECT_EQ(steps[9], 1) << "the tenth";
    EXPECT_EQ(steps[10], 2) << "the eleventh";
    EXPECT_EQ(steps[19], 2);
    EXPECT_EQ(steps[20], 5);
    EXPECT_EQ(steps[49], 5);
    EXPECT_EQ(steps[50], 10);
    for (int32_t i = 0; i < 200; ++i)
        ShopGump::repeatStep(window);
    EXPECT_EQ(window.spareWord(), 100) << "the counter stops at 100";
}

struct RowTextCase {
    const char* name;
    const char* language;
    bool propertyList;
    const char* itemName;
    std::u16string text;
};

class RowTexts : public Shop, public testing::WithParamInterface<RowTextCase> { };

TEST_P(RowTexts, NameTheGoodAndItsPrice)
{
    setLanguageCode(GetParam().language);
    constexpr uint32_t kListed = 0x40000F00;
    if (GetParam().propertyList)
        propertyListAddEntry(kListed, 1, 1042971, u"a fine blade");
    EXPECT_EQ(vendorRowText(kListed, GetParam().itemName, 25), GetParam().text);
    propertyListDrop(kListed);
}

INSTANTIATE_TEST_SUITE_P(Texts, RowTexts,
    testing::Values(RowTextCase { "PlainName", "enu", false, "ham", u"ham at 25gp" },
        RowTextCase { "PlainNameInAnotherLanguage", "deu", false, "ham", u"ham at 25gp" },
        RowTextCase { "NumberedNameInEnglish", "enu", false, "1020000", u"a ham at 25gp" },
        RowTextCase { "NumberedNameInAnotherLanguage", "deu", false, "1020000", u"a ham : 25" },
        RowTextCase { "ZeroIsNoNumber", "enu", false, "0", u"0 at 25gp" },
        RowTextCase { "LeadingZeroIsNoNumber", "enu", false, "01020000", u"01020000 at 25gp" },
        RowTextCase { "PropertyListInEnglish", "enu", true, "ham", u"A Fine Blade at 25gp" }),
    [](const testing::TestParamInfo<RowTextCase>& row) { return row.param.name; });

TEST_F(Shop, TheListFollowsTheVendorsGoods)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    shop->addToList(kStockLayer, kSteak, -1, 10);
    shop->addToList(kStockLayer, kBottle, -1, 2);
    // Three steaks are left: the world reports the change and the row drops
    // to three.
    Item* steak = findItemBySerial(kSteak);
    steak->amount = 3;
    worldService<ContainerViews>().itemEntered(*static_cast<ContainerItem*>(findItemBySerial(kStockBox)), *steak);
    ASSERT_NE(shop->shoppingList().find(kSteak, -1), nullptr);
    EXPECT_EQ(shop->shoppingList().find(kSteak, -1)->quantity, 3);
    ASSERT_FALSE(notices.lines.empty());
    EXPECT_EQ(notices.lines.back(), "fish steak dropped to quantity (3).");
    // The bottles go: their row goes with a message.
    findItemBySerial(kBottle)->destroy();
    EXPECT_EQ(shop->shoppingList().find(kBottle, -1), nullptr);
    EXPECT_EQ(notices.lines.back(), "Item removed from shopping list.");
    // While the purchase is on its way, the vendor's changes wait.
    shop->sendTransaction();
    findItemBySerial(kSteak)->destroy();
    EXPECT_NE(shop->shoppingList().find(kSteak, -1), nullptr);
}

TEST_F(Shop, AnEmptyBuyListScrollsToNoRow)
{
    addVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    Thumb* thumb = nullptr;
    for (CGump* child = shop->firstChild(); child; child = child->next())
        thumb = child->is(GumpKind::Thumb) ? static_cast<Thumb*>(child) : thumb;
    ASSERT_NE(thumb, nullptr);
    shop->onSlider(thumb->range(), thumb->range(), thumb);
    EXPECT_EQ(shop->firstVisible(), 0);
    shop->scrollBy(1);
    EXPECT_EQ(shop->firstVisible(), 0);
    composeAll();
}

TEST_F(Shop, ThePlayersGoldKeepsAllItsDigits)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    // The player's own status record (0x11, level 1) carries the gold; it
    // comes through the dispatcher to the handler the program registers.
    registerPacketHandler(0x11, handleStatusInfo);
    ServerPacket status(0x11);
    status.u32(player()->serial).text("Brenna", 30).u16(40).u16(50).u8(0).u8(1);
    status.u8(0).u16(50).u16(50).u16(50).u16(1).u16(1).u16(1).u16(1).u32(70000).u16(0).u16(0);
    dispatch(status.bytes());
    EXPECT_EQ(shop->gold(), 70000u);
}

TEST_F(Shop, ThePictureOfTheBuyWindowAndItsBill)
{
    stockVendor();
    ShopGump* shop = openBuyWindow();
    ASSERT_NE(shop, nullptr);
    shop->addToList(kStockLayer, kSteak, -1, 2);
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("shop_buy.png"), shown.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0x0b75513d5b8360ceull) << std::hex << hash;
    // The rows by the layout rule: the first at the area's top + 8, its
    // picture at the area's left, centred in 44 pixels when shorter; a
    // separator 18 pixels high after each row of at least 44.
    static const auto items = fixture::sampleTradeItemArt();
    static const auto art = fixture::sampleGumpArt();
    std::vector<VendorRow> rows = vendorRows(*shop->vendor());
    ASSERT_EQ(rows.size(), 3u);
    const fixture::GumpArtPicture& firstPicture = items.at(0x4000 + rows[0].item->graphic);
    const int32_t rowTop = ShopGump::kListTop + 8;
    const int32_t artTop = rowTop + (44 - firstPicture.height) / 2;
    EXPECT_EQ(screenPixel(150 + ShopGump::kListLeft + 2, 5 + artTop + 2), firstPicture.at(2, 2));
    const int32_t separatorTop = rowTop + 44;
    EXPECT_EQ(screenPixel(150 + ShopGump::kListLeft + 1, 5 + separatorTop + 1), art.at(57).at(1, 1));
    EXPECT_EQ(screenPixel(150 + ShopGump::kListLeft + 100, 5 + separatorTop + 1), art.at(58).at(0, 1));
    const fixture::GumpArtPicture& secondPicture = items.at(0x4000 + rows[1].item->graphic);
    const int32_t secondTop = separatorTop + 18 + (44 - secondPicture.height) / 2;
    EXPECT_EQ(screenPixel(150 + ShopGump::kListLeft + 3, 5 + secondTop + 3), secondPicture.at(3, 3));
    // The first row's text view sits 60 pixels in and 2 down.
    HtmlView* view = shop->rowView(0);
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->x(), ShopGump::kListLeft + 60);
    EXPECT_EQ(view->y(), rowTop + 2);
}

} // namespace
