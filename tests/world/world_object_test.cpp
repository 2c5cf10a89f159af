/*
 * Checks the order of objects inside each cell of the world's cell grid and the rules that decide
 * it. It also covers the pool blocks that world objects come from, how address-checker poisoning
 * follows a slot in a pool, and which cell a walking mobile links into. Statics are made with
 * allocStatic and placed with enterWorldAt. Land objects are TestLand instances held by the
 * fixture until TearDown. Most tests end by calling checkCellGrid or checkWorldInvariants, which
 * return an empty string when the grid and the world lists agree.
 */
#include "animation_fixture.h"
#include "world_fixture.h"

#include "world/land_tile.h"
#include "world/missile_world_object.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/static_object.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

// A flat terrain cell: the land objects themselves come with the terrain.
class TestLand final : public WorldObject {
public:
    // Only z is set here, cut to int16_t; makeLand sets x and y before calling place, so the cell
    // is known by then.
    explicit TestLand(int32_t landZ) { z = int16_t(landZ); }
    ~TestLand() override = default;
    void draw(const BlitTarget&, const ScreenRect&) override { }
    void computeBounds() override { }
    // Keys one below its z: land at z 1 keys 0, the same key as a background static at z 1 in the
    // equal-key test below.
    void place() override { placeWithDepthKey(z - 1); }
    bool isLand() const override { return true; }
    bool isDynamic() const override { return false; }
};

// The objects of one cell in list order.
std::vector<const WorldObject*> cellObjects(int32_t x, int32_t y)
{
    // The list is walked from the cell's head through cellNext, so the vector keeps list order and
    // is empty for a cell with no objects.
    std::vector<const WorldObject*> objects;
    for (const WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
         object = object->cellNext())
        objects.push_back(object);
    return objects;
}

class CellOrderTest : public WorldTest {
protected:
    StaticObject* makeStatic(uint16_t graphic, int32_t x, int32_t y, int32_t z)
    {
        StaticObject* object = allocStatic(graphic);
        object->enterWorldAt(x, y, z);
        return object;
    }

    // Land lives outside the world lists; each test unlinks and frees its own.
    TestLand* makeLand(int32_t x, int32_t y, int32_t z)
    {
        // The fixture's vector owns the land object, so it outlives the test body and is freed in
        // TearDown.
        m_land.push_back(std::make_unique<TestLand>(z));
        TestLand* land = m_land.back().get();
        land->x = int16_t(x);
        land->y = int16_t(y);
        // place runs only after x and y are set, because the cell it links into comes from that
        // position.
        land->place();
        return land;
    }

    void TearDown() override
    {
        // The land objects are freed first, then the base fixture's teardown runs.
        m_land.clear();
        WorldTest::TearDown();
    }

    std::vector<std::unique_ptr<TestLand>> m_land;
};

// An effect's world object, drawn by nothing here.
class NoMissile final : public MissileOwner {
public:
    // Gives a default picture and ignores the forget call, so nothing outside the test refers to
    // the missile.
    EffectPicture picture() const override { return {}; }
    void forgetWorldObject(const MissileWorldObject*) override { }
};

// The depth-key table row by row: each class placed at z 10 near the player
// (objects the packets make at the z their packet gives) keys as its row
// says; the statics and items row with each of its tile-data cases.
TEST_F(CellOrderTest, EveryClassTakesTheDepthKeyOfItsRow)
{
    constexpr uint16_t kTallFloor = 0x0084;
    constexpr uint16_t kCorpseGraphic = 0x2006;
    // Gives kTallFloor the background flag and a height; its row expects key 10 at z 10, between
    // plain background (9) and a height (11).
    setItemTile(kTallFloor, kTileBackground, 5, 255, "raised floor");
    NoMissile missileOwner;
    struct Row {
        const char* what;
        WorldObject* object;
        int32_t expected;
    };
    // Made with new and placed with placeAgain, so the test deletes it itself at the end; its row
    // expects its plain z, 10.
    auto* missile = new MissileWorldObject(missileOwner, kCentreX + 2, kCentreY + 2, 10);
    missile->placeAgain();
    LandTile* land = landTilePool().allocate(3, kCentreX + 3, kCentreY + 2, 10);
    land->place();
    StretchedLandTile* stretched = stretchedLandTilePool().allocate(
        3, kCentreX + 4, kCentreY + 2, std::array<int8_t, 4> { 4, 20, 20, 20 }, kCentreX + 4, kCentreY + 2);
    stretched->place();
    const auto placedStatic = [](uint16_t graphic, int32_t x) {
        StaticObject* object = allocStatic(graphic);
        object->enterWorldAt(kCentreX + x, kCentreY + 3, 10);
        return object;
    };
    auto* preview = new MultiPreviewPiece(kWallGraphic, 0, false);
    preview->x = kCentreX + 6;
    preview->y = kCentreY + 4;
    preview->z = 10;
    preview->place();
    const auto packetObject = [](uint32_t serial, uint16_t graphic, int32_t x) -> WorldObject* {
        onObjectPacket(serial, graphic, 0, 1, kCentreX + x, kCentreY + 5, 10, 0, 0, 0);
        return findItemBySerial(serial);
    };
    // At z 10 the rows show the pattern: flat keys 10, background keys 9, an object with a height
    // keys 11, and a background object with a height keys 10.
    const Row rows[] = {
        { "base (an effect)", missile, 10 },
        { "LandTile", land, 9 },
        { "StretchedLandTile", stretched, stretched->topZ() - 1 },
        { "StaticObject, flat", placedStatic(kFlatGraphic, 1), 10 },
        { "StaticObject, background", placedStatic(kBackgroundGraphic, 2), 9 },
        { "StaticObject, with a height", placedStatic(kWallGraphic, 3), 11 },
        { "StaticObject, background with a height", placedStatic(kTallFloor, 4), 10 },
        { "MultiPreviewPiece, with a height", preview, 11 },
        { "Item, with a height", packetObject(0x40000101, kPlainGraphic, 1), 11 },
        { "Item, flat", packetObject(0x40000102, kFlatGraphic, 2), 10 },
        { "Item, background", packetObject(0x40000103, kBackgroundGraphic, 3), 9 },
        { "ContainerItem", packetObject(0x40000104, kBackpackGraphic, 4), 11 },
        { "MapItem", packetObject(0x40000105, kMapGraphic, 5), 10 },
        { "SpellbookItem", packetObject(0x40000106, kSpellbookGraphic, 6), 11 },
        { "Corpse", packetObject(0x40000107, kCorpseGraphic, 7), 11 },
        { "Mobile", packetObject(0x00000107, kHumanBody, 8), 11 },
        { "PlayerMobile", player(), player()->z + 1 },
    };
    EXPECT_NE(stretched->topZ(), stretched->z) << "the stretched tile keys by its top, not its z";
    for (const Row& row : rows) {
        ASSERT_NE(row.object, nullptr) << row.what;
        // Each row must be in the grid before its key means anything.
        EXPECT_TRUE(row.object->isPlaced()) << row.what;
        EXPECT_EQ(row.object->depthKey, row.expected) << row.what;
    }
    // Rows 11, 14 and 15 are ContainerItem, Corpse and Mobile, which checks that the packets made
    // objects of those kinds.
    EXPECT_TRUE(rows[11].object->isContainer() && rows[14].object->isContainer() && rows[15].object->isMobile());
    // The missile came from new and goes with delete; the pooled objects are given back with
    // destroy.
    delete missile;
    land->destroy();
    stretched->destroy();
    preview->destroy();
}

// The pool table row by row: each pool grows by a block of its row's size
// when it has no free object left.
TEST_F(CellOrderTest, EveryPoolGrowsByTheBlockOfItsRow)
{
    struct Row {
        const char* pool;
        size_t perBlock;
        std::function<size_t()> total;
        // Each call of take returns the closure that gives that one object back.
        std::function<std::function<void()>()> take; // takes one object; gives back what returns it
    };
    const Row rows[] = {
        { "StaticObject", 512, [] { return staticPool().total(); },
            [] {
                StaticObject* object = allocStatic(kPlainGraphic);
                return std::function<void()>([object] { object->destroy(); });
            } },
        { "Item", 64, [] { return itemPool().total(); },
            [] {
                // The static counter gives every Item taken across calls its own serial.
                static uint32_t serial = 0x40100000;
                Item* object = allocItem(serial++, kPlainGraphic, 0);
                return std::function<void()>([object] { object->destroy(); });
            } },
        { "LandTile", 128, [] { return landTilePool().total(); },
            [] {
                LandTile* object = landTilePool().allocate(3, 0, 0, 0);
                return std::function<void()>([object] { object->destroy(); });
            } },
        { "StretchedLandTile", 128, [] { return stretchedLandTilePool().total(); },
            [] {
                StretchedLandTile* object
                    = stretchedLandTilePool().allocate(3, 0, 0, std::array<int8_t, 4> { 0, 0, 0, 0 }, 0, 0);
                return std::function<void()>([object] { object->destroy(); });
            } },
    };
    for (const Row& row : rows) {
        std::vector<std::function<void()>> giveBack;
        const size_t before = row.total();
        // Objects are taken until total() changes; the cap of 2 * perBlock + before stops the loop
        // if a pool never grows.
        while (row.total() == before && giveBack.size() <= 2 * row.perBlock + before)
            giveBack.push_back(row.take());
        // Growth must be exactly one block, for example 512 objects for StaticObject.
        EXPECT_EQ(row.total() - before, row.perBlock) << row.pool;
        // Every object taken is given back, so the next row starts from pools left as they were.
        for (const auto& back : giveBack)
            back();
    }
}

// The address checker's answer for one byte, present only under it.
extern "C" int __asan_address_is_poisoned(void const volatile* address) __attribute__((weak));

// Under the address checker a slot given back is poisoned and a slot taken is
// not, whichever code takes or gives it: the client's, or a test's own, which
// the sanitizer tree links unchecked. Taken here by the test and given back by
// the client, the same slot is taken again by the test.
TEST_F(CellOrderTest, AGivenBackSlotIsPoisonedUnderTheAddressCheckerWhoeverGaveItBack)
{
    // The function is a weak symbol, so its address is null unless the address checker is linked
    // in.
    if (!__asan_address_is_poisoned)
        GTEST_SKIP() << "not under the address checker";
    LandTile* first = landTilePool().allocate(3, 0, 0, 0);
    EXPECT_FALSE(__asan_address_is_poisoned(first));
    first->destroy();
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "given back by the client";
    LandTile* again = landTilePool().allocate(3, 0, 0, 0);
    // The slot given back last is the one handed out next, so the same address can be checked
    // through both owners.
    ASSERT_EQ(static_cast<void*>(again), static_cast<void*>(first));
    EXPECT_FALSE(__asan_address_is_poisoned(again)) << "taken again by the test";
    // release is the test's own way of giving a slot back, unlike destroy, which is the client's.
    landTilePool().release(again);
    EXPECT_TRUE(__asan_address_is_poisoned(again)) << "given back by the test";
}

TEST_F(CellOrderTest, LandGoesFirstOnEqualKeysWhicheverCameFirst)
{
    // A background static at z 1 keys 0, as does land at z 1.
    StaticObject* floor = makeStatic(kBackgroundGraphic, 10, 10, 1);
    // Land is placed after the static with the same key, yet it must head the cell.
    TestLand* land = makeLand(10, 10, 1);
    EXPECT_EQ(floor->depthKey, land->depthKey);
    EXPECT_EQ(cellObjects(10, 10), (std::vector<const WorldObject*> { land, floor }));

    // Here the insertion order is reversed: land comes first in time and still comes first in the
    // list.
    TestLand* secondLand = makeLand(11, 10, 1);
    StaticObject* secondFloor = makeStatic(kBackgroundGraphic, 11, 10, 1);
    EXPECT_EQ(cellObjects(11, 10), (std::vector<const WorldObject*> { secondLand, secondFloor }));
    EXPECT_EQ(checkCellGrid(), "");
}

TEST_F(CellOrderTest, FlatMultiPartsGoBeforeEverythingOfTheirKey)
{
    StaticObject* rug = makeStatic(kFlatGraphic, 12, 12, 0);
    // Land at z 1 and a flat rug at z 0 both key 0, like the flat multi parts.
    TestLand* land = makeLand(12, 12, 1);
    StaticObject* first = allocStatic(kFlatGraphic);
    first->markMultiPart();
    first->enterWorldAt(12, 12, 0);
    StaticObject* second = allocStatic(kFlatGraphic);
    second->markMultiPart();
    second->enterWorldAt(12, 12, 0);
    // The multi parts come before land and the rug, and the later part comes first among them.
    EXPECT_EQ(cellObjects(12, 12), (std::vector<const WorldObject*> { second, first, land, rug }));
    EXPECT_EQ(checkCellGrid(), "");
}

TEST_F(CellOrderTest, HigherKeysFollowLowerOnes)
{
    StaticObject* wall = makeStatic(kWallGraphic, 13, 13, 0); // key 1
    StaticObject* low = makeStatic(kFlatGraphic, 13, 13, -5); // key -5
    StaticObject* high = makeStatic(kFlatGraphic, 13, 13, 20); // key 20
    StaticObject* background = makeStatic(kBackgroundGraphic, 13, 13, 0); // key -1
    // The list runs by rising key: -5, -1, 1, 20.
    EXPECT_EQ(cellObjects(13, 13), (std::vector<const WorldObject*> { low, background, wall, high }));
}

TEST_F(CellOrderTest, AnUnplaceableObjectStaysOutOfTheGrid)
{
    StaticObject* object = makeStatic(kPlainGraphic, 14, 14, 0);
    ASSERT_TRUE(object->isPlaced());
    // With placeable cleared, place takes the object out of the grid instead of relinking it.
    object->placeable = 0;
    object->place();
    EXPECT_FALSE(object->isPlaced());
    EXPECT_TRUE(cellObjects(14, 14).empty());
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(CellOrderTest, SlicesStandBeforeTheLandAndTakeItsKey)
{
    // An animal whose picture reaches below its base line.
    fixture::AnimationFileWriter animations;
    for (int32_t slot = 0; slot < 15; ++slot)
        animations.setRecord(22000 + slot, blockRecord(5, 40, 20, 12));
    InstalledAnimations installed(animations, "200 ANIMAL 0\n");
    TestLand* land = makeLand(kCentreX + 4, kCentreY + 4, 3);
    // The wall at z -10 keys below the land, so it stays ahead of the slice.
    StaticObject* wall = makeStatic(kWallGraphic, kCentreX + 4, kCentreY + 4, -10);
    // An animal-like body is sliced below its base line; its first band
    // goes one cell down the screen.
    Mobile* animal = addMobile(0x51, kCentreX + 3, kCentreY + 3, kAnimalBody);
    ASSERT_TRUE(animal);
    ASSERT_TRUE(animal->firstSlice());
    const TallObjectSlice* slice = animal->firstSlice();
    // The slice takes the land's key but stands before the land in the list.
    EXPECT_EQ(slice->depthKey, land->depthKey);
    EXPECT_EQ(cellObjects(kCentreX + 4, kCentreY + 4), (std::vector<const WorldObject*> { wall, slice, land }));
    EXPECT_EQ(checkCellGrid(), "");
    // Removing the animal also removes its slices, which leaves only the wall and the land.
    animal->removeFromGrid();
    EXPECT_EQ(animal->firstSlice(), nullptr) << "leaving the grid destroys the slices";
    EXPECT_EQ(cellObjects(kCentreX + 4, kCentreY + 4), (std::vector<const WorldObject*> { wall, land }));
}

// Each case sets a mobile's step countdown, direction and reach, and names the cell that place
// must link it into.
struct ShiftCase {
    const char* name;
    int32_t countdown;
    uint8_t direction;
    int32_t reach;
    int32_t cellX;
    int32_t cellY;
};

class CellShiftTable : public WorldTest, public testing::WithParamInterface<ShiftCase> { };

TEST_P(CellShiftTable, LinksIntoTheShiftedCell)
{
    const ShiftCase& c = GetParam();
    Mobile* mobile = addMobile(0x52, 1010, 1010);
    ASSERT_TRUE(mobile);
    // The mobile is unlinked first, so the place call below links it again from the state set
    // here.
    mobile->removeFromGrid();
    mobile->stepCountdown = c.countdown;
    mobile->direction = c.direction;
    mobile->setCellReach(c.reach);
    mobile->place();
    // Worked case: WalkingWest links to (1011, 1010); with reach 1 it links to (1012, 1009), one
    // more in x and one less in y.
    EXPECT_EQ(mobile->linkedCellIndex(), WorldCellGrid::cellIndex(c.cellX, c.cellY));
    bool found = false;
    for (const WorldObject* object : cellObjects(c.cellX, c.cellY))
        found = found || object == mobile;
    EXPECT_TRUE(found);
    mobile->removeFromGrid();
    EXPECT_EQ(checkCellGrid(), "");
}

// A countdown of 0 with direction 0 keeps the mobile in its own cell (1010, 1010); walking north
// with countdown 3 moves it to (1010, 1011).
INSTANTIATE_TEST_SUITE_P(Shifts, CellShiftTable,
    testing::Values(ShiftCase { "Standing", 0, 0, 0, 1010, 1010 },
        // The drawing sets the reach; placing reads the one it left.
        ShiftCase { "ReachOne", 0, 2, 1, 1011, 1009 },
        ShiftCase { "WalkingNorth", 3, 0, 0, 1010, 1011 },
        ShiftCase { "WalkingNorthEast", 3, 1, 0, 1010, 1011 },
        ShiftCase { "WalkingEast", 3, 2, 0, 1010, 1010 },
        ShiftCase { "WalkingSouthWest", 3, 5, 0, 1011, 1010 },
        ShiftCase { "WalkingWest", 3, 6, 0, 1011, 1010 },
        ShiftCase { "WalkingNorthWest", 3, 7, 0, 1011, 1011 },
        ShiftCase { "WalkingWestWithReach", 3, 6, 1, 1012, 1009 }),
    [](const testing::TestParamInfo<ShiftCase>& param) { return std::string(param.param.name); });

TEST_F(WorldTest, APlainContainerGoesIntoItsOwnCell)
{
    onObjectPacket(0x40000060, kBackpackGraphic, 0, 1, 1010, 1010, 0, 0, 0, 0);
    Item* backpack = findItemBySerial(0x40000060);
    ASSERT_TRUE(backpack && backpack->isPlaced());
    int32_t cellX = 0;
    int32_t cellY = 0;
    // linkCell reports the cell through its out parameters; a plain container reports its own
    // position.
    backpack->linkCell(cellX, cellY);
    EXPECT_EQ(cellX, 1010);
    EXPECT_EQ(cellY, 1010);
}

TEST_F(WorldTest, RemovingAfterThePositionChangedLeavesTheRightCell)
{
    StaticObject* first = allocStatic(kPlainGraphic);
    first->enterWorldAt(1020, 1020, 0);
    StaticObject* second = allocStatic(kPlainGraphic);
    second->enterWorldAt(1020, 1020, 5);
    // Entered first at z 0, the first static heads the list ahead of the second at z 5.
    ASSERT_EQ(worldCellGrid().head(WorldCellGrid::cellIndex(1020, 1020)), first);
    // Moved while linked: the cell its position names is not where it is.
    first->x = 1030;
    first->y = 1031;
    // The position no longer names the cell the object sits in, yet it must leave the cell at
    // (1020, 1020) it was linked into.
    first->removeFromGrid();
    EXPECT_EQ(worldCellGrid().head(WorldCellGrid::cellIndex(1020, 1020)), second);
    // The new head must have no previous link, or the list would still point at the removed
    // object.
    EXPECT_EQ(second->cellPrev(), nullptr);
    EXPECT_EQ(checkCellGrid(), "");
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(WorldTest, RangeTestsMeasureFromTheOutermostParent)
{
    onObjectPacket(0x40000061, kBackpackGraphic, 0, 1, kCentreX + 3, kCentreY, 0, 0, 0, 0);
    ASSERT_TRUE(addItemToContainer(0x40000062, kPlainGraphic, 0, 1, 150, 150, 0x40000061, 0));
    Item* inside = findItemBySerial(0x40000062);
    // The contained item counts as three cells from the player, the backpack's distance, not its
    // own 150, 150.
    EXPECT_TRUE(inside->isWithinRangeOfPlayer(3));
    EXPECT_FALSE(inside->isWithinRangeOfPlayer(2));
    EXPECT_TRUE(player()->isWithinRangeOfPlayer(0));
    player()->x = 0;
    // Moving the player far away must not take it out of update range.
    EXPECT_TRUE(player()->isInUpdateRange()) << "the player is always in range";
}

TEST_F(WorldTest, CellEntriesSortByBottomThenTop)
{
    // These statics are made but never placed; compareCellEntries reads only their tiles and z,
    // and they are destroyed at the end.
    StaticObject* low = allocStatic(kWallGraphic);
    low->z = 0;
    StaticObject* flat = allocStatic(kFlatGraphic);
    flat->z = 0;
    StaticObject* high = allocStatic(kFlatGraphic);
    high->z = 5;
    // The wall and the flat static share bottom 0; the flat one's top is lower, so it sorts first.
    EXPECT_TRUE(compareCellEntries(flat, low)) << "same bottom, lower top first";
    EXPECT_TRUE(compareCellEntries(low, high));
    EXPECT_FALSE(compareCellEntries(high, flat));
    for (StaticObject* object : { low, flat, high })
        object->destroy();
}

} // namespace
} // namespace test
