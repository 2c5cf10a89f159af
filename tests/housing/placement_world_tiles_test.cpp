// The placement rules on the world's tile data, as the design window's
// checker reads it: the drawn houses' pieces written into a tile-data file
// and read by the world's reader answer as the drawn table does, piece by
// piece, and the checker's verdicts on the drawn houses are the same with
// either.

#include "fixtures/drawn_house.h"
#include "fixtures/tile_data_writer.h"
#include "housing/house_designer.h"
#include "housing/house_piece_ids.h"
#include "housing/house_placement_checker.h"
#include "housing/support_info_table.h"
#include "world/tile_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fixture::DrawnHouse;

// Every character of the drawn houses' legend.
constexpr const char* kLegend = "FWwncOoTRS";

// One parameter row: the gtest name of the case and the house drawn for it.
struct HouseRow {
    const char* name;
    DrawnHouse house;
};

// Each inner list of strings is one layer of the drawn house, in the drawn-house fixture's format;
// an empty list, as in TallSurfaceBelowAFloor, is a layer with nothing drawn on it.
std::vector<HouseRow> houseRows()
{
    return {
        { "FloorHeldByAWall", { { { ".....", "..W..", "....." }, { ".....", ".FF..", "....." } } } },
        { "FloorOverATallSurface", { { { ".....", ".TW..", "....." }, { ".....", ".FF..", "....." } } } },
        { "TallSurfaceOnTheTopFloor", { { { "...", ".T." } } } },
        { "TallSurfaceBelowAFloor", { { { "...", ".T." }, {} } } },
        { "ObjectsInARow", { { { ".....", ".Woo." } } } },
        { "RoofOnWalls", { { { "......", ".WWWW.", "......" }, { "......", ".RRRR.", "......" } } } },
        { "EdgeWalls", { { { "cnnn", "wFFF", "wFFF" } } } },
        { "SurfaceMarkers", { { { "....", ".WS.", "...." }, { "....", ".FF.", "...." } } } },
    };
}

class PlacementOnWorldTiles : public ::testing::TestWithParam<HouseRow> {
protected:
    // m_saved copies the global tile data in the initializer list, before the body loads the test
    // file over it, so the destructor can put the copy back.
    PlacementOnWorldTiles()
        : m_saved(std::make_unique<TileData>(tileData()))
    {
        // Both checkers built later read this same support table, so any difference in their
        // verdicts comes from the tile source alone.
        m_support.loadFromBytes(fixture::drawnHouseSupportInfo());
        // The drawn table written as a tile-data file, read by the world's reader.
        const std::vector<uint8_t> file = fixture::tileDataFile(
            TileData::kItemCount / 32, [](int32_t) { return TileDataLand {}; },
            [this](int32_t id) {
                // Only flags and height come from the drawn table; the land entries are
                // default-built.
                const housing::PieceTileAttributes drawn = m_drawn.attributes(uint16_t(id));
                TileDataItem item;
                item.flags = drawn.flags;
                item.height = drawn.height;
                // The weight carries the id's low byte, so 0x0123 gives 0x23.
                item.weight = uint8_t(id);
                item.name = fixture::tileName("piece");
                return item;
            });
        // A failed load is reported, but the test still runs against whatever tile data is then
        // loaded.
        EXPECT_TRUE(tileData().load(file));
    }
    ~PlacementOnWorldTiles() override { tileData() = *m_saved; }

    // Each call builds a fresh checker and fresh lists over the given tile source, with the house
    // under kSerial. It rebuilds the checker from those lists and returns its verdict over every
    // floor.
    housing::PlacementVerdict verdictOf(const DrawnHouse& house, const housing::PieceTileData& tiles)
    {
        housing::HousePlacementChecker checker(m_support, tiles, house.frame());
        fixture::DrawnHouseLists lists;
        lists.houses[kSerial] = house.components();
        EXPECT_TRUE(checker.rebuild(kSerial, lists));
        return checker.allFloorsLegal();
    }

    static constexpr uint32_t kSerial = 0x40000001;
    std::unique_ptr<TileData> m_saved;
    housing::SupportInfoTable m_support;
    fixture::DrawnHouseTiles m_drawn;
    // The test expects it to answer from the loaded tile data exactly as m_drawn does.
    housing::WorldPieceTiles m_world;
};

TEST_P(PlacementOnWorldTiles, EveryPieceReadsAsDrawnAndTheVerdictIsTheSame)
{
    // Every legend character must map to a non-zero id, and the ASSERT stops at the first one that
    // does not. The height, flags and floor-slot answer then have to agree for that id.
    for (const char* symbol = kLegend; *symbol; ++symbol) {
        const uint16_t id = fixture::drawnPieceId(*symbol);
        ASSERT_NE(id, 0) << *symbol;
        const housing::PieceTileAttributes drawn = m_drawn.attributes(id);
        const housing::PieceTileAttributes world = m_world.attributes(id);
        EXPECT_EQ(world.height, drawn.height) << *symbol;
        EXPECT_EQ(world.flags, drawn.flags) << *symbol;
        EXPECT_EQ(housing::occupiesFloorSlot(m_world, id), housing::occupiesFloorSlot(m_drawn, id)) << *symbol;
    }
    const housing::PlacementVerdict drawn = verdictOf(GetParam().house, m_drawn);
    const housing::PlacementVerdict world = verdictOf(GetParam().house, m_world);
    EXPECT_EQ(world.legal, drawn.legal);
    // A null message reads as an empty string, so a null message and an empty one count as equal.
    EXPECT_EQ(std::string(world.message ? world.message : ""), std::string(drawn.message ? drawn.message : ""));
    EXPECT_EQ(world.x, drawn.x);
    EXPECT_EQ(world.y, drawn.y);
    EXPECT_EQ(world.floor, drawn.floor);
}

INSTANTIATE_TEST_SUITE_P(DrawnHouses, PlacementOnWorldTiles, ::testing::ValuesIn(houseRows()),
    [](const ::testing::TestParamInfo<HouseRow>& row) { return std::string(row.param.name); });

} // namespace
