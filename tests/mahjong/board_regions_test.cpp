/*
 * Checks the mahjong board's geometry on a 670-pixel square board, with coordinates 0 to 669.
 * findRegion answers the first row of an ordered rectangle table holding a point, and seatOfRegion
 * names that row's seat. pieceExtent swaps width and height for sideways directions, and snapPiece
 * uses it to keep a piece on the grid and inside the board. stackHeightAt, canTakeTile,
 * canMoveTile, placeTile and relocateTile build on those regions and extents to decide where tiles
 * may go and at what height.
 */
#include "mahjong/board_regions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mahjong;

namespace {

// A point, the region index expected for it (kNoRegion off the board) and the seat that region
// names.
struct RegionCase {
    const char* name;
    int16_t x;
    int16_t y;
    uint8_t region;
    int32_t seat;
};

class FindRegion : public testing::TestWithParam<RegionCase> { };

// The first matching row wins. (20, 200) lies in both the left hand strip (row 0, seat -1) and the
// left side zone (row 8, seat 0), and it answers row 0. (160, 160) misses every strip, every zone
// and the centre, so it falls to the whole-board row 13.
TEST_P(FindRegion, TheFirstMatchingRowWins)
{
    const RegionCase& c = GetParam();
    EXPECT_EQ(findRegion(c.x, c.y), c.region);
    EXPECT_EQ(seatOfRegion(c.region), c.seat);
}

// (520, 600) sits one pixel past the bottom side zone's x 519 and below the right side zone's y
// 519, so it too is row 13. (669, 669) shows that rectangle edges are inclusive.
INSTANTIATE_TEST_SUITE_P(Points, FindRegion,
    testing::Values(RegionCase { "LeftHandStrip", 20, 200, 0, -1 }, RegionCase { "LeftSideZone", 100, 200, 8, 0 },
        RegionCase { "CornerIsWholeBoard", 160, 160, 13, -1 }, RegionCase { "OffBoard", 700, 10, kNoRegion, -1 },
        RegionCase { "BottomRightCorner", 520, 600, 13, -1 }, RegionCase { "OwnHandStrip", 300, 650, 1, -1 },
        RegionCase { "OwnSideZone", 300, 600, 9, -1 }, RegionCase { "TopInnerStrip", 300, 150, 7, 3 },
        RegionCase { "RightSideZone", 600, 300, 10, 2 }, RegionCase { "RightInnerStrip", 500, 300, 6, 2 },
        RegionCase { "LeftInnerStrip", 150, 300, 4, 0 }, RegionCase { "Centre", 300, 300, 12, -1 },
        RegionCase { "NegativePoint", -1, 300, kNoRegion, -1 }, RegionCase { "InclusiveEdge", 669, 669, 13, -1 }),
    [](const testing::TestParamInfo<RegionCase>& p) { return std::string(p.param.name); });

// Direction 1 keeps width as the x extent (20); directions 0 and 2 are sideways and swap, giving
// ex 30 and ey 20. Direction 4 is out of range and yields -1.
TEST(PieceExtent, SwapsForSidewaysDirections)
{
    EXPECT_EQ(pieceExtent(1, 20, 30).ex, 20);
    EXPECT_EQ(pieceExtent(0, 20, 30).ex, 30);
    EXPECT_EQ(pieceExtent(2, 20, 30).ey, 20);
    EXPECT_EQ(pieceExtent(4, 20, 30).ex, -1);
}

struct SnapCase {
    const char* name;
    uint8_t direction;
    int16_t width;
    int16_t height;
    int16_t grid;
    BoardPosition from;
    BoardPosition to;
};

class SnapPiece : public testing::TestWithParam<SnapCase> { };

TEST_P(SnapPiece, KeepsPiecesOnTheGridAndTheBoard)
{
    const SnapCase& c = GetParam();
    BoardPosition position = c.from;
    // The same grid is passed for both axes.
    snapPiece(c.direction, c.width, c.height, c.grid, c.grid, position);
    EXPECT_EQ(position, c.to);
}

// For an upright tile 20 wide, x 663 is clamped to 650 (670 - 20) and y 12 snaps down to 10 on a
// grid of 5. The height field comes out 0. A sideways tile's y extent is 20, so y 669 becomes 650.
// A 40 x 20 piece on grid 1 stops at (630, 650). Grid 0 behaves like grid 1.
INSTANTIATE_TEST_SUITE_P(Positions, SnapPiece,
    testing::Values(SnapCase { "TilePastTheRightEdge", 1, 20, 30, 5, { 663, 12, 3 }, { 650, 10, 0 } },
        SnapCase { "TileLeftOfTheBoard", 1, 20, 30, 5, { -3, 7, 0 }, { 0, 5, 0 } },
        SnapCase { "SidewaysTileAtTheBottom", 0, 20, 30, 5, { 100, 669, 0 }, { 100, 650, 0 } },
        SnapCase { "DealerGridOne", 1, 40, 20, 1, { 633, 651, 0 }, { 630, 650, 0 } },
        SnapCase { "ZeroGridCountsAsOne", 1, 20, 30, 0, { 101, 102, 0 }, { 101, 102, 0 } }),
    [](const testing::TestParamInfo<SnapCase>& p) { return std::string(p.param.name); });

// Direction defaults to 1, the upright one, so the footprint is width by height.
MahjongTile tileAt(uint8_t number, int16_t x, int16_t y, int16_t height, uint8_t direction = 1)
{
    MahjongTile tile;
    tile.number = number;
    tile.x = x;
    tile.y = y;
    tile.height = height;
    tile.direction = direction;
    return tile;
}

// The result is one above the highest overlapping tile, not a count. In the last check, three
// tiles overlap (105, 105) at heights 0, 1 and 0, and the answer is 2.
TEST(StackHeight, CountsOnlyOverlappingFootprints)
{
    std::vector<MahjongTile> tiles = { tileAt(0, 100, 100, 0) };
    EXPECT_EQ(stackHeightAt(tiles, 99, 1, { 115, 125, 0 }), 1);
    EXPECT_EQ(stackHeightAt(tiles, 99, 1, { 120, 100, 0 }), 0) << "the first tile covers x 100 to 119";
    EXPECT_EQ(stackHeightAt(tiles, 0, 1, { 100, 100, 0 }), 0) << "the tile itself is left out";
    tiles.push_back(tileAt(1, 110, 110, 1));
    tiles.push_back(tileAt(2, 105, 105, 0));
    EXPECT_EQ(stackHeightAt(tiles, 99, 1, { 105, 105, 0 }), 2);
}

// Tile 0 at y 5 lies in the top hand strip (y 0 to 34). Tile 1 is covered by tile 2, one level up.
// Tile 4 at y 640 is in the bottom hand strip, row 1.
TEST(TakeRules, OnlyTheTopOfAStackOutsideForeignStrips)
{
    std::vector<MahjongTile> tiles = { tileAt(0, 300, 5, 0), tileAt(1, 300, 300, 0), tileAt(2, 310, 310, 1),
        tileAt(3, 400, 400, 1), tileAt(4, 300, 640, 0) };
    EXPECT_FALSE(canTakeTile(tiles, 1, 1, tiles[0].position(), 0)) << "in the top hand strip";
    EXPECT_FALSE(canTakeTile(tiles, 1, 1, tiles[1].position(), 1)) << "covered by tile 2";
    EXPECT_TRUE(canTakeTile(tiles, 1, 1, tiles[2].position(), 2));
    EXPECT_FALSE(canTakeTile(tiles, 1, 1, tiles[3].position(), 3)) << "height 1 with nothing under it";
    EXPECT_TRUE(canTakeTile(tiles, 1, 1, tiles[4].position(), 4)) << "the player's own hand strip";
}

// A move must land on the 5-pixel grid, outside other seats' hand strips and inside the board. Its
// height must be what the stack at the destination gives, and an empty place gives 0.
TEST(MoveRules, IntoAndOutOfTheOwnHandStrip)
{
    std::vector<MahjongTile> tiles = { tileAt(0, 300, 300, 0) };
    EXPECT_TRUE(canMoveTile(tiles, 1, 1, { 300, 300, 0 }, 1, { 300, 640, 0 }, 0));
    tiles[0] = tileAt(0, 300, 640, 0);
    EXPECT_TRUE(canMoveTile(tiles, 1, 1, { 300, 640, 0 }, 1, { 300, 300, 0 }, 0));
    EXPECT_FALSE(canMoveTile(tiles, 1, 1, { 300, 640, 0 }, 1, { 302, 300, 0 }, 0)) << "off the 5-pixel grid";
    EXPECT_FALSE(canMoveTile(tiles, 1, 1, { 300, 640, 0 }, 1, { 300, 10, 0 }, 0)) << "into a foreign strip";
    EXPECT_FALSE(canMoveTile(tiles, 1, 1, { 300, 640, 0 }, 1, { 655, 300, 0 }, 0)) << "off the board";
    EXPECT_FALSE(canMoveTile(tiles, 1, 1, { 300, 640, 0 }, 1, { 300, 300, 1 }, 0)) << "height must match the stack";
}

// A tile dropped in a hand strip is pushed just past the strip's inner edge. The top strip ends at
// y 34, so (300, 10) becomes (300, 35); the left strip ends at x 34, so (20, 300) becomes (35,
// 300).
TEST(PlaceTile, MovesATileOutOfAForeignStripToTheNearestSide)
{
    std::vector<MahjongTile> tiles;
    BoardPosition position { 300, 10, 0 };
    ASSERT_TRUE(placeTile(tiles, 1, 1, position, 0));
    EXPECT_EQ(position, (BoardPosition { 300, 35, 0 }));

    // Left strip: nearest is its right side.
    position = { 20, 300, 0 };
    ASSERT_TRUE(placeTile(tiles, 1, 1, position, 0));
    EXPECT_EQ(position, (BoardPosition { 35, 300, 0 }));
}

// The drop snaps to (310, 300) and then rises to height 1, because tile 7 at height 0 overlaps it.
TEST(PlaceTile, StacksOnWhatLiesUnder)
{
    std::vector<MahjongTile> tiles = { tileAt(7, 300, 300, 0) };
    BoardPosition position { 312, 303, 0 };
    ASSERT_TRUE(placeTile(tiles, 1, 1, position, 0));
    EXPECT_EQ(position, (BoardPosition { 310, 300, 1 }));
}

// Only a point in no region fails; free and own-strip places come back unchanged.
TEST(RelocateTile, LeavesFreeAndOwnPlacesAlone)
{
    std::vector<MahjongTile> tiles;
    BoardPosition position { 300, 300, 0 };
    EXPECT_TRUE(relocateTile(tiles, 1, 1, position, 0));
    EXPECT_EQ(position, (BoardPosition { 300, 300, 0 }));
    position = { 300, 640, 0 };
    EXPECT_TRUE(relocateTile(tiles, 1, 1, position, 0));
    EXPECT_EQ(position, (BoardPosition { 300, 640, 0 }));
    position = { 700, 700, 0 };
    EXPECT_FALSE(relocateTile(tiles, 1, 1, position, 0)) << "in no region";
}

// The region table row by row: every point of the board and a margin round it
// answers the first row (in table order) whose inclusive rectangle holds it,
// and the seat its row names for clicks and score drops.
TEST(RegionTable, EveryPointAnswersTheFirstRowHoldingIt)
{
    struct RegionRow {
        int16_t x0, y0, x1, y1;
        int32_t seat;
    };
    // Order matters: the strips come before the zones they overlap, and the whole board comes last
    // as the catch-all.
    const RegionRow rows[] = {
        { 0, 150, 34, 519, -1 }, // left hand strip
        { 150, 635, 519, 669, -1 }, // bottom hand strip
        { 635, 150, 669, 519, -1 }, // right hand strip
        { 150, 0, 519, 34, -1 }, // top hand strip
        { 145, 180, 179, 489, 0 }, // left inner strip
        { 180, 490, 489, 524, -1 }, // bottom inner strip
        { 490, 180, 524, 489, 2 }, // right inner strip
        { 180, 145, 489, 179, 3 }, // top inner strip
        { 0, 150, 144, 519, 0 }, // left side zone
        { 150, 525, 519, 669, -1 }, // bottom side zone
        { 525, 150, 669, 519, 2 }, // right side zone
        { 150, 0, 519, 144, 3 }, // top side zone
        { 170, 170, 499, 499, -1 }, // centre
        { 0, 0, 669, 669, -1 }, // whole board
    };
    for (uint8_t index = 0; index < std::size(rows); ++index)
        EXPECT_EQ(seatOfRegion(index), rows[index].seat) << "row " << int(index);
    EXPECT_EQ(seatOfRegion(kNoRegion), -1);
    // The scan runs from -3 to 672, a three-pixel margin on each side, so the points outside the
    // board are checked to give kNoRegion.
    for (int16_t y = -3; y <= 672; ++y) {
        for (int16_t x = -3; x <= 672; ++x) {
            uint8_t expected = kNoRegion;
            for (uint8_t index = 0; index < std::size(rows); ++index) {
                const RegionRow& r = rows[index];
                // Both ends are inclusive, matching the InclusiveEdge case.
                if (r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1) {
                    expected = index;
                    break;
                }
            }
            // ASSERT stops at the first wrong point rather than reporting thousands.
            ASSERT_EQ(findRegion(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

} // namespace
