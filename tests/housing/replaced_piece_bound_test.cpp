// A house piece placed again while it stands in the world is held to its
// cell's bound as entering the world holds it. In winter a tree's canopy
// that is a piece of a house enters the world but leaves the grid (bare
// trees); its cell may fill meanwhile, and when the canopy is placed again
// it stays out while the cell is full. The season, the house and the
// pieces come through the dispatcher as the server's packets come.
#include "designed_house.h"

#include "world/cell_grid.h"
#include "world/seasons.h"
#include "world/world_invariants.h"

#include <gtest/gtest.h>

#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace replaced_piece {

using namespace housing_test;

// A tall canopy, of no graphic the bare-tree rule passes over.
constexpr uint16_t kCanopy = 0x0CE3;
constexpr int32_t kBound = WorldCellGrid::kMaxMultiPartsPerCell;

class ReplacedPiece : public DesignedHouse {
protected:
    ReplacedPiece() { designAtStart = false; }

    void SetUp() override
    {
        DesignedHouse::SetUp();
        setItemTile(kCanopy, kTileFoliage, 20, 255, "leaves");
    }
    void TearDown() override
    {
        setSeason(1);
        DesignedHouse::TearDown();
    }

    static StaticObject* canopy()
    {
        for (const MultiComponent& component : houseItem()->multi()->components())
            if (component.object && component.object->graphic == kCanopy)
                return component.object;
        return nullptr;
    }
};

TEST_F(ReplacedPiece, OnAFullCellStaysOutOfTheGrid)
{
    // Winter, as the server's season packet sets it.
    dispatch(fixture::ServerPacket(0xBC, fixture::ServerPacket::Length::Fixed).u8(3).u8(1).bytes());
    ASSERT_EQ(getSeason(), 3);
    // The canopy and one wall less than the bound on the cell east and south
    // of the house's centre, each wall at a height of its own.
    std::vector<Piece> pieces { { kCanopy, 1, 1, 0 } };
    for (int32_t n = 0; n < kBound - 1; ++n)
        pieces.push_back({ n % 2 ? kWallPiece : kNorthRowPiece, 1, 1, int8_t(n / 2) });
    design(kDesignedHouse, pieces);
    StaticObject* leaves = canopy();
    ASSERT_NE(leaves, nullptr);
    ASSERT_FALSE(leaves->isDetached()) << "in the world";
    ASSERT_FALSE(leaves->isPlaced()) << "a bare tree";
    // One more wall fills the cell.
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 100);
    const int32_t cell = WorldCellGrid::cellIndex(kCentreX + 1, kCentreY + 1);
    ASSERT_EQ(worldCellGrid().multiPartCount(cell), kBound);

    // Placed again where it stands, as a change of its picture places a
    // piece of the world again.
    leaves->place();
    EXPECT_EQ(worldCellGrid().multiPartCount(cell), kBound);
    EXPECT_FALSE(leaves->isPlaced());
    EXPECT_EQ(checkWorldInvariants(), "");
}

} // namespace replaced_piece
} // namespace
