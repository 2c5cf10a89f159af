/*
 * Tests container items against the world fixture: how a container orders its contents by its
 * graphic, where a sorted container puts an item once its list outgrows the sort walk, map plot
 * point editing by command number, corpse layer slots, and destroying, emptying and nesting
 * containers. Items are created through onObjectPacket and filled through addItemToContainer, then
 * checked by walking the contents list from its head, by serial lookup, or by the pool, registry
 * and invariant checks.
 */
#include "world_fixture.h"

#include <string>
#include <vector>

namespace test {
namespace {

using ContainerTest = WorldTest;

// The serials of a container's contents in list order.
std::vector<uint32_t> contentSerials(const ContainerItem& container)
{
    // An empty container gives an empty vector, since head() is then null and the loop never runs.
    std::vector<uint32_t> serials;
    for (const Item* item = container.contents().head(); item; item = ContentList::next(item))
        serials.push_back(item->serial);
    return serials;
}

// One row of the ordering table: name becomes the test's name and expected lists serials from the
// head of the contents list.
struct OrderCase {
    const char* name;
    uint16_t containerGraphic;
    // Each entry: position x, position y, amount.
    std::vector<std::array<int32_t, 3>> entries;
    std::vector<uint32_t> expected;
};

class ContentOrderTable : public WorldTest, public testing::WithParamInterface<OrderCase> { };

TEST_P(ContentOrderTable, KeepsTheContainersOrder)
{
    const OrderCase& c = GetParam();
    // The graphic gets container tile data before the packet creates the item, and the cast below
    // relies on that item being a container.
    setItemTile(c.containerGraphic, kTileContainer, 2, 2, "box");
    onObjectPacket(0x40000200, c.containerGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    // Serials rise by one per entry, so 0x40000201 is always the first entry added, 0x40000202 the
    // second, and so on.
    uint32_t serial = 0x40000201;
    for (const auto& entry : c.entries) {
        ASSERT_TRUE(addItemToContainer(serial++, kPlainGraphic, 0, uint16_t(entry[2]), entry[0], entry[1], 0x40000200,
            0));
    }
    auto* container = static_cast<ContainerItem*>(findItemBySerial(0x40000200));
    EXPECT_EQ(contentSerials(*container), c.expected);
}

// Worked rows: y of 1, 3, 2 gives 202 (y 3), 203 (y 2), 201 (y 1); amounts 7, 2, 7, 4 give 202
// (2), 204 (4), 203 (the later 7), 201 (the earlier 7), so equal keys put the later item first;
// the pouch keeps plain reverse arrival order.
INSTANTIATE_TEST_SUITE_P(Orders, ContentOrderTable,
    testing::Values(
        // x = 5, 2, 5: 2, then the second 5, then the first.
        OrderCase { "VendorStockByX", 11000, { { 5, 0, 1 }, { 2, 0, 1 }, { 5, 0, 1 } },
            { 0x40000202, 0x40000203, 0x40000201 } },
        OrderCase { "ByYLargestFirst", 4006, { { 0, 1, 1 }, { 0, 3, 1 }, { 0, 2, 1 } },
            { 0x40000202, 0x40000203, 0x40000201 } },
        OrderCase { "BookByAmount", 3834, { { 0, 0, 7 }, { 0, 0, 2 }, { 0, 0, 7 }, { 0, 0, 4 } },
            { 0x40000202, 0x40000204, 0x40000203, 0x40000201 } },
        OrderCase { "PlainNewestFirst", kPouchGraphic, { { 1, 1, 1 }, { 9, 9, 1 }, { 5, 5, 1 } },
            { 0x40000203, 0x40000202, 0x40000201 } }),
    [](const testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

// A book holding more items than a walk for a place passes over: an item
// that belongs before all of them is taken where the walk stopped, the
// walk's length from the end, rather than after a walk of them all.
TEST_F(ContainerTest, ASortedContainerTakesAnItemWhereItsWalkStops)
{
    setItemTile(3834, kTileContainer, 2, 2, "book");
    onObjectPacket(0x40000200, 3834, 0, 1, 1001, 1001, 0, 0, 0, 0);
    // Ten more items than the walk covers, so the walk for a place cannot reach the head of the
    // list.
    constexpr uint32_t kHeld = uint32_t(kMaxSortWalk) + 10;
    for (uint32_t n = 0; n < kHeld; ++n)
        ASSERT_TRUE(addItemToContainer(0x40001000 + n, kPlainGraphic, 0, uint16_t(10 + n), 1, 1, 0x40000200, 0));
    // Amount 1 is below every held amount and would sort to the head, but it is expected at index
    // kHeld - kMaxSortWalk, which is 10 here, leaving exactly kMaxSortWalk items after it.
    ASSERT_TRUE(addItemToContainer(0x40000FFF, kPlainGraphic, 0, 1, 1, 1, 0x40000200, 0));
    const std::vector<uint32_t> serials = contentSerials(*static_cast<ContainerItem*>(findItemBySerial(0x40000200)));
    ASSERT_EQ(serials.size(), size_t(kHeld + 1));
    EXPECT_EQ(serials[kHeld - uint32_t(kMaxSortWalk)], 0x40000FFFu);
    EXPECT_EQ(serials.front(), 0x40001000u) << "the items in order stay so";
    EXPECT_EQ(serials.back(), 0x40001000u + kHeld - 1);
}

// answer is editPlotPoint's return: the point count after an accepted edit, or -1 when it is
// refused; after is the whole list that must remain.
struct PlotCase {
    const char* name;
    uint8_t command;
    uint8_t index;
    int32_t answer;
    std::vector<std::pair<uint16_t, uint16_t>> after;
};

class PlotPointTable : public WorldTest, public testing::WithParamInterface<PlotCase> { };

// Starting from (10, 10), (15, 15), (20, 20).
TEST_P(PlotPointTable, EditsOrRefusesWithTheListIntact)
{
    const PlotCase& c = GetParam();
    MapItem map(0x40000210, kMapGraphic, 0, false);
    // Command 1 appends and returns the new count; command 2 at index 1 then inserts (15, 15)
    // between the two, giving three points.
    EXPECT_EQ(map.editPlotPoint(1, 0, 10, 10), 1);
    EXPECT_EQ(map.editPlotPoint(1, 0, 20, 20), 2);
    EXPECT_EQ(map.editPlotPoint(2, 1, 15, 15), 3);
    // (99, 98) is the point an insert or change writes; remove and clear leave it unused.
    EXPECT_EQ(map.editPlotPoint(c.command, c.index, 99, 98), c.answer);
    std::vector<std::pair<uint16_t, uint16_t>> points;
    for (const PlotPoint& point : map.plotPoints())
        points.emplace_back(point.x, point.y);
    EXPECT_EQ(points, c.after);
}

// Insert accepts an index up to the count (3 here, adding at the end) and refuses 4; change and
// remove need an index below the count; every refusal leaves all three points in place.
INSTANTIATE_TEST_SUITE_P(Commands, PlotPointTable,
    testing::Values(PlotCase { "RemoveFirst", 4, 0, 2, { { 15, 15 }, { 20, 20 } } },
        PlotCase { "Clear", 5, 0, 0, {} },
        PlotCase { "UnknownCommand", 9, 0, -1, { { 10, 10 }, { 15, 15 }, { 20, 20 } } },
        PlotCase { "InsertAtHead", 2, 0, 4, { { 99, 98 }, { 10, 10 }, { 15, 15 }, { 20, 20 } } },
        PlotCase { "InsertAtEnd", 2, 3, 4, { { 10, 10 }, { 15, 15 }, { 20, 20 }, { 99, 98 } } },
        PlotCase { "InsertPastTheEnd", 2, 4, -1, { { 10, 10 }, { 15, 15 }, { 20, 20 } } },
        PlotCase { "ChangeLast", 3, 2, 3, { { 10, 10 }, { 15, 15 }, { 99, 98 } } },
        PlotCase { "ChangePastTheEnd", 3, 3, -1, { { 10, 10 }, { 15, 15 }, { 20, 20 } } },
        PlotCase { "ChangeFarPastTheEnd", 3, 255, -1, { { 10, 10 }, { 15, 15 }, { 20, 20 } } },
        PlotCase { "RemovePastTheEnd", 4, 3, -1, { { 10, 10 }, { 15, 15 }, { 20, 20 } } }),
    [](const testing::TestParamInfo<PlotCase>& param) { return std::string(param.param.name); });

TEST_F(ContainerTest, CorpseLayersUseOneMappingAndRefuseLayersOutsideTheTable)
{
    onObjectPacket(0x40000220, Corpse::kCorpseGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    auto* corpse = static_cast<Corpse*>(findItemBySerial(0x40000220));
    ASSERT_TRUE(corpse && corpse->isCorpse());
    ASSERT_TRUE(addItemToContainer(0x40000221, kPlainGraphic, 0, 1, 1, 1, 0x40000220, 0));
    // Slot 5 is filled with a serial already inside the corpse, so layerItem can resolve it.
    EXPECT_TRUE(corpse->setLayerSerial(5, 0x40000221));
    EXPECT_EQ(corpse->layerSerial(5), 0x40000221u);
    EXPECT_EQ(corpse->layerItem(5), findItemBySerial(0x40000221)) << "stored and read at the same entry";
    EXPECT_EQ(corpse->layerItem(4), nullptr);
    // 25 is the highest slot accepted; 26, 255 and -1 are refused and reading out of range gives
    // 0.
    EXPECT_TRUE(corpse->setLayerSerial(25, 0x40000221));
    EXPECT_FALSE(corpse->setLayerSerial(26, 0x40000221));
    EXPECT_FALSE(corpse->setLayerSerial(255, 0x40000221));
    EXPECT_FALSE(corpse->setLayerSerial(-1, 0x40000221));
    EXPECT_EQ(corpse->layerSerial(26), 0u);
    EXPECT_EQ(corpse->layerSerial(1000), 0u);
}

TEST_F(ContainerTest, DestroyingAContainerReturnsItsWholeTreeToThePools)
{
    size_t pooled = itemPool().inUse();
    size_t alive = LiveObject<WorldObjectTree>::registry().size();
    onObjectPacket(0x40000230, kBackpackGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    uint32_t parent = 0x40000230;
    // Builds a chain five pouches deep, each inside the previous one, with three coins per pouch
    // at serials serial + 0x100, + 0x110 and + 0x120, which never collide.
    for (uint32_t serial = 0x40000231; serial < 0x40000236; ++serial) {
        ASSERT_TRUE(addItemToContainer(serial, kPouchGraphic, 0, 1, 1, 1, parent, 0));
        for (uint32_t coin = 0; coin < 3; ++coin)
            ASSERT_TRUE(addItemToContainer(serial + 0x100 + coin * 0x10, kCoinGraphic, 0, 5, 1, 1, serial, 0));
        parent = serial;
    }
    // The pool is expected to grow by 15, one per coin.
    EXPECT_EQ(itemPool().inUse(), pooled + 15);
    findItemBySerial(0x40000230)->destroy();
    EXPECT_EQ(itemPool().inUse(), pooled);
    // Destroying the top of the tree must also release every nested tree registration, not just
    // the pool slots.
    EXPECT_EQ(LiveObject<WorldObjectTree>::registry().size(), alive);
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(ContainerTest, EmptyingAContainerKeepsIt)
{
    onObjectPacket(0x40000240, kBackpackGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    auto* container = static_cast<ContainerItem*>(findItemBySerial(0x40000240));
    for (uint32_t serial = 0x40000241; serial < 0x40000245; ++serial)
        ASSERT_TRUE(addItemToContainer(serial, kPlainGraphic, 0, 1, 1, 1, 0x40000240, 0));
    EXPECT_EQ(countContents(*container), 4);
    // The contents leave the world, so their serials no longer resolve, while the container itself
    // stays listed.
    emptyContainer(*container);
    EXPECT_EQ(countContents(*container), 0);
    EXPECT_EQ(findItemBySerial(0x40000240), container);
    EXPECT_EQ(findItemBySerial(0x40000241), nullptr);
}

TEST_F(ContainerTest, AContainerOutOfTheItemListIsNeverFoundBySerial)
{
    // Built directly rather than by a packet, so it is never linked into the item list that serial
    // lookup searches.
    ContainerItem hidden(0x40000250, kBackpackGraphic, 0, false);
    EXPECT_EQ(findItemBySerial(0x40000250), nullptr);
    EXPECT_FALSE(ItemList::isLinked(&hidden));
}

TEST_F(ContainerTest, AnItemNeverGoesInsideItself)
{
    onObjectPacket(0x40000260, kBackpackGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    ASSERT_TRUE(addItemToContainer(0x40000261, kPouchGraphic, 0, 1, 1, 1, 0x40000260, 0));
    auto* backpack = static_cast<ContainerItem*>(findItemBySerial(0x40000260));
    auto* pouch = static_cast<ContainerItem*>(findItemBySerial(0x40000261));
    EXPECT_FALSE(backpack->enterContainer(*backpack, 0, 0, 0));
    EXPECT_FALSE(backpack->enterContainer(*pouch, 0, 0, 0)) << "into its own child";
    EXPECT_FALSE(player()->enterContainer(*pouch, 0, 0, 0)) << "the player";
    EXPECT_TRUE(backpack->isPlaced()) << "a refused move leaves it where it was";
    EXPECT_EQ(pouch->container(), backpack);
    // Moving the pouch into the player's pack ends its tie to the backpack, which is why the next
    // move is allowed.
    EXPECT_TRUE(pouch->enterContainer(*static_cast<ContainerItem*>(player()), 3, 3, 0));
    EXPECT_TRUE(backpack->enterContainer(*pouch, 0, 0, 0)) << "allowed once it is not a parent";
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(ContainerTest, ACorpseInTheWorldIsPlacedAgainWhenItGainsContents)
{
    onObjectPacket(0x40000270, Corpse::kCorpseGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    Item* corpse = findItemBySerial(0x40000270);
    ASSERT_TRUE(corpse && corpse->isPlaced());
    ASSERT_TRUE(addItemToContainer(0x40000271, kPlainGraphic, 0, 1, 1, 1, 0x40000270, 0));
    EXPECT_TRUE(corpse->isPlaced());
    // Gaining contents places the corpse again with a depth key one above its z.
    EXPECT_EQ(corpse->depthKey, corpse->z + 1);
    EXPECT_EQ(checkWorldInvariants(), "");
}

} // namespace
} // namespace test
