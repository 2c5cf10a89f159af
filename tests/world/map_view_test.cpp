// The facet table, the map view's window over sparse facet files, the
// difference overlays, heights and slopes, the wrap of the large facets and
// the underground state.
#include "world_fixture.h"

#include "data/data_files.h"
#include "data/def_tables.h"
#include "data/difference_lists.h"
#include "fixtures/byte_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/facet_writer.h"
#include "gfx/back_buffer.h"
#include "platform/message_box.h"
#include "world/def_table_world.h"
#include "world/facets.h"
#include "world/land_tile.h"
#include "world/multi_components.h"
#include "world/terrain_blocks.h"
#include "world/visibility.h"

#include <gtest/gtest.h>

#include <nettle/md5.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace test;

constexpr int32_t kBlocksHigh = 512;
constexpr int32_t kFacetBlocks = 896 * 512;

int32_t blockOf(int32_t x, int32_t y) { return (x >> 3) * kBlocksHigh + (y >> 3); }

TEST(Facets, TableAndNames)
{
    EXPECT_EQ(getFacetWidth(0), 7168);
    EXPECT_EQ(getFacetWrapWidth(1), 5120);
    EXPECT_EQ(getFacetHeight(4), 1448);
    EXPECT_EQ(facetInfo(2).mapFile, 32);
    EXPECT_EQ(getFacetName(9), "Unknown");
    EXPECT_FALSE(isValidFacet(5));
    EXPECT_EQ(findFacetInText("to Duneholm we go"), 3);
    EXPECT_EQ(findFacetInText("nowhere"), 5);
}

// The facet table, every row and every column as the table gives them; any
// index outside 0..4 answers the last row.
struct FacetRow {
    int32_t index;
    FacetInfo info;
};

TEST(FacetTable, EveryRowHoldsItsNameSizesFilesAndRules)
{
    const FacetRow rows[] = {
        { 0, { "Verdmoor", 7168, 4096, 5120, 4096, 2, 1, 27, 18, 17, 0, 1 } },
        { 1, { "Ashfen", 7168, 4096, 5120, 4096, 2, 1, 28, 20, 19, 0, 0 } },
        { 2, { "Coldreach", 2304, 1600, 2304, 1600, 34, 33, 29, 22, 21, 32, 0 } },
        { 3, { "Duneholm", 2560, 2048, 2560, 2048, 41, 40, 30, 24, 23, 39, 0 } },
        { 4, { "Kirath Islands", 1448, 1448, 1448, 1448, 46, 45, 31, 26, 25, 44, 0 } },
        { 5, { "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0 } },
        { -1, { "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0 } },
        { 6, { "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0 } },
    };
    for (const FacetRow& row : rows) {
        SCOPED_TRACE(row.index);
        const FacetInfo& shown = facetInfo(row.index);
        EXPECT_STREQ(shown.name, row.info.name);
        EXPECT_EQ(shown.width, row.info.width);
        EXPECT_EQ(shown.height, row.info.height);
        EXPECT_EQ(shown.wrapWidth, row.info.wrapWidth);
        EXPECT_EQ(shown.wrapHeight, row.info.wrapHeight);
        EXPECT_EQ(shown.staticsFile, row.info.staticsFile);
        EXPECT_EQ(shown.staticsIndexFile, row.info.staticsIndexFile);
        EXPECT_EQ(shown.mapDifFile, row.info.mapDifFile);
        EXPECT_EQ(shown.staticsDifFile, row.info.staticsDifFile);
        EXPECT_EQ(shown.staticsDifIndexFile, row.info.staticsDifIndexFile);
        EXPECT_EQ(shown.mapFile, row.info.mapFile);
        EXPECT_EQ(shown.rulesFlag, row.info.rulesFlag);
    }
}

TEST(FacetsDeathTest, AnUnknownFacetIsFatalForTheAccessors)
{
    EXPECT_DEATH(getFacetWidth(7), "Unknown facet 7");
}

class MapViewTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (worldCellGrid().drawOrder().empty())
            worldCellGrid().buildDrawOrder();
        fixture::writeRequiredDataFiles(client.root(), "client", { "map0.mul", "staidx0.mul", "statics0.mul" });
        resetTerrainCheck();
    }

    void TearDown() override
    {
        worldCellGrid().clearAll();
        WorldTest::TearDown();
        installDataFiles(nullptr);
        installDifferenceLists(nullptr);
        resetTerrainCheck();
    }

    void load(const fixture::FacetFiles& facet)
    {
        ASSERT_TRUE(fixture::writeFacetFiles(client.path(), facet, kFacetBlocks));
        reload();
    }

    // A table loads once: a new one maps the files as they are now.
    void reload()
    {
        installDataFiles(nullptr);
        files = std::make_unique<DataFiles>();
        installDataFiles(files.get());
        files->reset();
        files->load();
    }

    // A block of `land` at height `z` everywhere.
    static std::string level(uint16_t land, int8_t z)
    {
        return fixture::terrainBlock([&](int32_t, int32_t) { return TerrainCell { land, z }; });
    }

    int32_t countStatics()
    {
        int32_t count = 0;
        for (StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object))
            count += object->isDynamic() ? 0 : 1;
        return count;
    }

    fixture::ClientDirectory client;
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink boxGuard { boxes };
    std::unique_ptr<DataFiles> files;
    DifferenceLists differences;
};

TEST_F(MapViewTest, WrappedDistanceAndTheWrapOfTheCentre)
{
    EXPECT_EQ(wrappedDistance(5119, 10, 0, 10), 1);
    EXPECT_EQ(wrappedDistance(5200, 10, 5100, 10), 9999);
    EXPECT_EQ(wrappedDistance(5200, 10, 5210, 30), 20);
    EXPECT_EQ(wrappedDistance(10, 4090, 10, 3), 9);
    player()->leaveWorld();
    StaticObject* marker = allocStatic(kFlatGraphic);
    mapView().centreX = 5119;
    mapView().centreY = 100;
    marker->enterWorldAt(5119, 101, 0);
    // A house piece too far off to stand in the grid, beside its house
    // beyond the seam.
    StaticObject* farPiece = makeMultiPiece(kFlatGraphic, 0);
    farPiece->x = 5140;
    farPiece->y = 101;
    moveMapViewCentre(1, 0, 0);
    EXPECT_EQ(mapView().centreX, 0);
    EXPECT_EQ(marker->x, -1) << "shifted with the centre";
    EXPECT_EQ(marker->y, 101);
    EXPECT_EQ(farPiece->x, 20) << "shifted out of the grid too";
    mapView().centreX = 5150;
    moveMapViewCentre(1, 0, 0);
    EXPECT_EQ(mapView().centreX, 5151) << "beyond the wrap width nothing wraps";
    marker->destroy();
    farPiece->destroy();
}

// Walking across the seam of the wrapping part and back, twice, as the
// acknowledged steps move the centre: each static near the seam stands once,
// at its own cell as seen from the centre's side (the cells past the seam
// are those of the other edge, as the land there is), and the statics of
// the part that does not wrap never show.
struct SeamCase {
    const char* name;
    // The centre before the seam, and the step that crosses it.
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
    // The last cell before the seam and the first one after it (the other
    // edge's first cell); a static stands on each, and one beyond the
    // wrapping part's width at the first's row.
    int32_t lastX;
    int32_t lastY;
    int32_t firstX;
    int32_t firstY;
    // Where the last and the first stand seen from before the seam, then
    // from after it.
    const char* before;
    const char* after;
};

class SeamCrossings : public MapViewTest, public testing::WithParamInterface<SeamCase> {
protected:
    // "what@x,y" of every static, sorted.
    static std::string census()
    {
        std::vector<std::string> seen;
        for (StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object)) {
            if (object->isDynamic())
                continue;
            const char* what = object->graphic == kFlatGraphic ? "last"
                : object->graphic == kBackgroundGraphic        ? "first"
                                                               : "beyond";
            seen.push_back(std::string(what) + "@" + std::to_string(object->x) + "," + std::to_string(object->y));
        }
        std::sort(seen.begin(), seen.end());
        std::string out;
        for (const std::string& one : seen)
            out += (out.empty() ? "" : " ") + one;
        return out;
    }
};

TEST_P(SeamCrossings, EachStaticStandsOnceAtItsCell)
{
    const SeamCase& row = GetParam();
    fixture::FacetFiles facet;
    facet.statics[blockOf(row.lastX, row.lastY)] = { { kFlatGraphic, uint8_t(row.lastX & 7), uint8_t(row.lastY & 7), 0, 0 } };
    facet.statics[blockOf(row.firstX, row.firstY)]
        = { { kBackgroundGraphic, uint8_t(row.firstX & 7), uint8_t(row.firstY & 7), 0, 0 } };
    facet.statics[blockOf(5120, row.firstY)] = { { kWallGraphic, 0, uint8_t(row.firstY & 7), 0, 0 } };
    load(facet);
    player()->leaveWorld();
    player()->enterWorldAt(row.x, row.y, 0);
    setPlayerPosition(row.x, row.y, 0, 0);
    EXPECT_EQ(census(), row.before);
    for (int32_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (int32_t step = 0; step < 4; ++step)
            moveMapViewCentre(row.dx, row.dy, 0);
        EXPECT_EQ(census(), row.after) << "across the seam";
        for (int32_t step = 0; step < 4; ++step)
            moveMapViewCentre(-row.dx, -row.dy, 0);
        EXPECT_EQ(census(), row.before) << "and back";
    }
    EXPECT_EQ(checkWorldInvariants(), "");
}

// Every object the world's lists hold that stands on world cells (the world
// list, the house pieces whether in the world or not, the items and mobiles
// outside containers) keeps its place as seen from the centre across the
// seam and back: a list whose objects the wrap passes by fails here.
TEST_P(SeamCrossings, EveryObjectOfTheWorldsListsKeepsItsPlaceFromTheCentre)
{
    const SeamCase& row = GetParam();
    load(fixture::FacetFiles {});
    player()->leaveWorld();
    player()->enterWorldAt(row.x, row.y, 0);
    setPlayerPosition(row.x, row.y, 0, 0);
    ASSERT_NE(dropItem(0x40000301, row.x + 2, row.y + 1), nullptr);
    ASSERT_NE(addMobile(0x00000302, row.x - 1, row.y + 2), nullptr);
    StaticObject* farPiece = makeMultiPiece(kFlatGraphic, 0);
    farPiece->x = int16_t(row.x + 30);
    farPiece->y = int16_t(row.y + 30);
    const auto places = [] {
        std::map<const StaticObject*, std::pair<int32_t, int32_t>> seen;
        const auto add = [&seen](const StaticObject& object) {
            seen[&object] = { object.x - mapView().centreX, object.y - mapView().centreY };
        };
        for (const StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object))
            add(*object);
        for (const StaticObject* part = worldLists().multiParts.head(); part; part = MultiPartList::next(part))
            add(*part);
        for (const Item* item = itemList().head(); item; item = ItemList::next(item)) {
            if (!item->container())
                add(*item);
        }
        return seen;
    };
    const auto before = places();
    ASSERT_EQ(before.size(), 4u) << "the player, the item, the mobile and the piece";
    auto across = before;
    for (auto& [object, place] : across)
        place = { place.first - 4 * row.dx, place.second - 4 * row.dy };
    for (int32_t step = 0; step < 4; ++step)
        moveMapViewCentre(row.dx, row.dy, 0);
    EXPECT_EQ(places(), across) << "across the seam, the centre four cells on";
    for (int32_t step = 0; step < 4; ++step)
        moveMapViewCentre(-row.dx, -row.dy, 0);
    EXPECT_EQ(places(), before) << "and back";
    farPiece->destroy();
}

INSTANTIATE_TEST_SUITE_P(MapViewTest, SeamCrossings,
    testing::Values(SeamCase { "East", 5116, 100, 1, 0, 5119, 100, 0, 101, "first@5120,101 last@5119,100",
                        "first@0,101 last@-1,100" },
        SeamCase { "South", 1000, 4092, 0, 1, 1004, 4095, 1003, 0, "first@1003,4096 last@1004,4095",
            "first@1003,0 last@1004,-1" }),
    [](const testing::TestParamInfo<SeamCase>& param) { return std::string(param.param.name); });

TEST_F(MapViewTest, LoadsStaticsAndLandRoundTheCentreFromSparseFiles)
{
    fixture::FacetFiles facet;
    for (int32_t bx = 120; bx < 130; ++bx) {
        for (int32_t by = 120; by < 130; ++by)
            facet.terrain[bx * kBlocksHigh + by] = level(3, 0);
    }
    // One static per block of the window, an empty statics block, and a
    // graphic beyond the art range that becomes graphic 1.
    for (int32_t bx = 122; bx < 128; ++bx) {
        for (int32_t by = 122; by < 128; ++by)
            facet.statics[bx * kBlocksHigh + by] = { { kFlatGraphic, 1, 2, 0, 0 } };
    }
    facet.statics[122 * kBlocksHigh + 122] = {};
    facet.statics[123 * kBlocksHigh + 122] = { { 0x4123, 0, 0, 0, 0 } };
    load(facet);
    setPlayerPosition(1000, 1000, 0, 0);
    EXPECT_EQ(countStatics(), 35);
    EXPECT_TRUE(hasLandAt(982, 982));
    EXPECT_TRUE(hasLandAt(1018, 1018));
    EXPECT_FALSE(hasLandAt(1019, 1000));
    bool sawGraphicOne = false;
    for (StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object))
        sawGraphicOne |= object->graphic == 1;
    EXPECT_TRUE(sawGraphicOne);
    // One step east: a new column of 37 land cells; the statics window moves
    // only at a block edge.
    moveMapViewCentre(1, 0, 0);
    EXPECT_TRUE(hasLandAt(1019, 1000));
    EXPECT_EQ(countStatics(), 35);
    moveMapViewCentre(7, 0, 0);
    EXPECT_EQ(countStatics(), 30) << "one column of blocks left, the next has no statics";
    EXPECT_EQ(checkWorldInvariants(), "");
}

// A step looks only at the cells new to the land square; land that left the
// grid inside the square, whichever way, is made again by the next step.
TEST_F(MapViewTest, LandThatLeftTheGridInsideTheSquareComesBackWithTheNextStep)
{
    fixture::FacetFiles facet;
    for (int32_t bx = 120; bx < 130; ++bx) {
        for (int32_t by = 120; by < 130; ++by)
            facet.terrain[bx * kBlocksHigh + by] = level(3, 0);
    }
    load(facet);
    const struct {
        const char* way;
        bool destroyed;
    } ways[] = { { "unlinked", false }, { "destroyed", true } };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        setPlayerPosition(1000, 1000, 0, 0);
        moveMapViewCentre(1, 0, 0);
        WorldObject* land = worldCellGrid().head(WorldCellGrid::cellIndex(995, 1003));
        while (land && !land->isLand())
            land = land->cellNext();
        ASSERT_NE(land, nullptr);
        if (way.destroyed)
            land->destroy();
        else
            land->removeFromGrid();
        ASSERT_FALSE(hasLandAt(995, 1003));
        moveMapViewCentre(0, 1, 0);
        EXPECT_TRUE(hasLandAt(995, 1003));
        EXPECT_TRUE(hasLandAt(1019, 1019)) << "the new row";
        if (!way.destroyed)
            land->destroy();
    }
    EXPECT_EQ(checkWorldInvariants(), "");
}

// A static whose art the art remap table replaces is drawn with the
// replacement's art, and in the replacement's hue unless the statics record
// gives one of its own.
TEST_F(MapViewTest, ARemappedStaticTakesTheRemapsHueOnlyWithoutAHueOfItsOwn)
{
    constexpr uint16_t kReplacement = 0x0091;
    constexpr uint16_t kRemapHue = 0x0123;
    constexpr uint16_t kOwnHue = 0x0045;
    client.write("art.def", std::to_string(0x4000 + kFlatGraphic) + " {" + std::to_string(kReplacement) + "} "
            + std::to_string(kRemapHue) + "\n");
    fixture::FacetFiles facet;
    facet.terrain[blockOf(1000, 1000)] = level(3, 0);
    facet.statics[blockOf(1000, 1000)]
        = { { kFlatGraphic, 1, 2, 0, 0 }, { kFlatGraphic, 3, 4, 0, kOwnHue }, { kPlainGraphic, 5, 6, 0, 0 } };
    load(facet);
    DataDefTableWorld world;
    createDefTables(world);
    setPlayerPosition(1000, 1000, 0, 0);
    auto staticAt = [](int32_t x, int32_t y) -> StaticObject* {
        for (StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object)) {
            if (!object->isDynamic() && object->x == x && object->y == y)
                return object;
        }
        return nullptr;
    };
    StaticObject* plain = staticAt(1001, 1002);
    StaticObject* ownHue = staticAt(1003, 1004);
    StaticObject* unlisted = staticAt(1005, 1006);
    ASSERT_TRUE(plain && ownHue && unlisted);
    EXPECT_EQ(plain->drawGraphic, kReplacement);
    EXPECT_EQ(plain->hue, kRemapHue);
    EXPECT_EQ(ownHue->drawGraphic, kReplacement);
    EXPECT_EQ(ownHue->hue, kOwnHue);
    EXPECT_EQ(unlisted->drawGraphic, kPlainGraphic);
    EXPECT_EQ(unlisted->hue, 0);
    destroyDefTables();
}

TEST_F(MapViewTest, TheDifferenceFilesReplaceBlocks)
{
    fixture::FacetFiles facet;
    facet.terrain[blockOf(1000, 1000)] = level(3, 7);
    load(facet);
    client.write("mapdif0.mul", level(0x71, 9));
    client.write("mapdifl0.mul", fixture::differenceList({ uint32_t(blockOf(1000, 1000)) }));
    reload();
    EXPECT_EQ(getTerrainZ(1000, 1000), 7);
    installDifferenceLists(&differences);
    differences.setLimits(0, 0, 1);
    differences.load();
    EXPECT_EQ(getTerrainZ(1000, 1000), 9);
    EXPECT_EQ(getLandTileId(1001, 1002), 0x71);
}

TEST_F(MapViewTest, MissingAndShortFilesReadAsEmptyLand)
{
    fixture::FacetFiles facet;
    facet.terrain[blockOf(1000, 1000)] = level(3, 4);
    load(facet);
    EXPECT_EQ(getLandTileId(2000, 2000), 0x0000) << "a hole in the sparse file reads as zeros";
    EXPECT_EQ(getLandTileId(-1, 5), kMissingLandId);
    EXPECT_EQ(getTerrainZ(1000, 1000), 4);
    // A map file cut short ends every block past its end.
    client.write("map0.mul", level(3, 4) + std::string(100, '\x05'));
    reload();
    EXPECT_EQ(getTerrainZ(0, 0), 4);
    EXPECT_EQ(getTerrainZ(0, 8), 0) << "the second block is short";
    EXPECT_EQ(getLandTileId(0, 8), kMissingLandId);
    auto corners = getCellCornerHeights(7168, 0);
    EXPECT_EQ(corners, (std::array<int8_t, 4> { 0, 0, 0, 0 }));
}

TEST_F(MapViewTest, SlopesAndCornerHeights)
{
    fixture::FacetFiles facet;
    facet.terrain[blockOf(1000, 1000)]
        = fixture::terrainBlock([](int32_t x, int32_t y) { return TerrainCell { 3, int8_t(x * 3 + y) }; });
    load(facet);
    EXPECT_EQ(getCellCornerHeights(1000, 1000), (std::array<int8_t, 4> { 0, 3, 4, 1 }));
    int32_t roughness = 0;
    EXPECT_EQ(classifyTerrainSlope(1000, 1000, 1, roughness), 6);
    EXPECT_EQ(roughness, 6);
    EXPECT_EQ(classifyTerrainSlope(1000, 1000, 9, roughness), 0);
    // A sloped textured cell becomes a stretched tile, a level one a flat tile.
    setItemTile(1, 0);
    TileDataLandGroup group;
    group.records[3].textureId = 5;
    tileData().applyLandGroup(0, group);
    WorldObject* sloped = createWrappedLandTile(1001, 1001);
    EXPECT_TRUE(sloped->isStretchedLand());
    sloped->destroy();
}

// A stretched tile's own state from its corners: it faces away from the
// viewer (and is never drawn) once its bottom corner stands 11 above its
// top one; equal diagonals split it top to bottom; each triangle's highest
// corner is the first tried of the highest; a level neighbourhood lights
// every corner at 5.
TEST_F(MapViewTest, StretchedTilesFaceSplitAndLightByTheirCorners)
{
    fixture::FacetFiles facet;
    facet.terrain[blockOf(1000, 1000)] = level(3, 0);
    load(facet);
    struct Case {
        std::array<int8_t, 4> corners;
        bool backFacing;
        bool splitTopBottom;
        int32_t highestP;
        int32_t highestQ;
    };
    const Case cases[] = {
        { { 0, 0, 10, 0 }, false, false, 0, 2 },
        { { 0, 0, 11, 0 }, true, false, 0, 2 },
        { { 5, 5, 16, 5 }, true, false, 0, 2 },
        { { 0, 5, 5, 0 }, false, true, 1, 2 },
        { { 0, 1, 5, 0 }, false, false, 1, 2 },
        { { 4, 4, 4, 4 }, false, true, 0, 2 },
        { { 3, 3, 1, 3 }, false, false, 0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.corners));
        StretchedLandTile* tile = stretchedLandTilePool().allocate(3, 1002, 1002, c.corners, 1002, 1002);
        EXPECT_EQ(tile->isBackFacing(), c.backFacing);
        EXPECT_EQ(tile->isSplitTopBottom(), c.splitTopBottom);
        EXPECT_EQ(tile->highestCornerP(), c.highestP);
        EXPECT_EQ(tile->highestCornerQ(), c.highestQ);
        EXPECT_EQ(tile->lightLevels(), (std::array<int32_t, 4> { 5, 5, 5, 5 }));
        tile->destroy();
    }
}

TEST_F(MapViewTest, GoingUndergroundAndComingBack)
{
    fixture::FacetFiles facet;
    facet.terrain[blockOf(1000, 1000)] = level(3, 40);
    load(facet);
    BackBuffer buffer;
    buffer.create(100, 100, BufferFormat::Rgb555);
    setWorldBackBuffer(&buffer);
    setPlayerPosition(1000, 1000, 10, 0);
    EXPECT_TRUE(mapView().playerUnderground);
    EXPECT_EQ(mapView().undergroundCeilingZ, 26);
    buffer.renderWorldDirtyRects(nullptr);
    setPlayerPosition(1000, 1000, 10, 0);
    buffer.renderWorldDirtyRects(nullptr);
    moveMapViewCentre(0, 0, 12);
    EXPECT_EQ(mapView().undergroundCeilingZ, 28);
    moveMapViewCentre(0, 0, 30);
    EXPECT_FALSE(mapView().playerUnderground);
    setWorldBackBuffer(nullptr);
}

TEST_F(MapViewTest, TheTerrainCheckDigestsEachBlockOnceAndReportsADifference)
{
    fixture::FacetFiles facet;
    std::string block = level(3, 2);
    facet.terrain[0] = block;
    facet.terrain[1] = level(3, 3);
    load(facet);
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, block.size(), reinterpret_cast<const uint8_t*>(block.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, sizeof digest, digest);
    // Block 0 matches its table value, block 1 does not.
    std::vector<uint8_t> table(4, 0);
    table[0] = uint8_t((digest[2] & 15) << 4) | uint8_t(~0u & 15);
    setTerrainCheckEnabled(true);
    getTerrainZ(0, 0);
    EXPECT_EQ(terrainCheckDigestCount(), 0) << "no table: the check stays off";
    setTerrainCheckTable(table);
    getTerrainZ(0, 0);
    getTerrainZ(1, 1);
    EXPECT_EQ(terrainCheckDigestCount(), 1);
    EXPECT_TRUE(sink.packets.empty());
    getTerrainZ(0, 8);
    getTerrainZ(0, 9);
    EXPECT_EQ(terrainCheckDigestCount(), 2);
    ASSERT_EQ(sink.packets.size(), 1u);
    EXPECT_EQ(sink.packets[0][0], 0xC5);
}

} // namespace
