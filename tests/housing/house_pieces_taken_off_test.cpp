// The server takes the pieces at one place off a house (0xBF 0x20 action 3)
// through the dispatcher, outside design mode: the house's own component
// list loses them and so does the world, wherever the place lies from the
// house's centre; the pieces at other places stay.
#include "housing/designed_house.h"

#include <gtest/gtest.h>

namespace {

using namespace housing_test;

// The action of 0xBF 0x20 that takes every piece at a place off the house.
constexpr uint8_t kTakeOffPlace = 3;

struct PlaceCase {
    const char* name;
    int8_t x;
    int8_t y;
    int8_t z;
};

class PiecesTakenOff : public DesignedHouse, public testing::WithParamInterface<PlaceCase> {
protected:
    PiecesTakenOff() { designAtStart = false; }

    // Whether the world shows a piece of the house at (dx, dy, dz) from it.
    static bool worldShows(int32_t dx, int32_t dy, int32_t dz, uint16_t id)
    {
        const int32_t x = kCentreX + dx;
        const int32_t y = kCentreY + dy;
        for (WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
             object = object->cellNext()) {
            if (object->x == x && object->y == y && object->z == dz && !object->isLand() && !object->isMobile()
                && static_cast<StaticObject*>(object)->graphic == id)
                return true;
        }
        return false;
    }
};

TEST_P(PiecesTakenOff, LeaveTheHouseAndTheWorldAndTheOthersStay)
{
    const PlaceCase& c = GetParam();
    const int8_t above = int8_t(c.z + 20);
    design(kDesignedHouse,
        { { kWallPiece, c.x, c.y, c.z }, { kFloorPiece, c.x, c.y, c.z }, { kWallPiece, int8_t(-c.x), int8_t(-c.y), c.z },
            { kWallPiece, c.x, c.y, above } });
    ASSERT_TRUE(houseHas(c.x, c.y, c.z, kWallPiece) && houseHas(c.x, c.y, c.z, kFloorPiece));
    ASSERT_TRUE(worldShows(c.x, c.y, c.z, kWallPiece));

    designMode(kDesignedHouse, kTakeOffPlace, kWallPiece, c.x, c.y, c.z);

    EXPECT_FALSE(houseHas(c.x, c.y, c.z, kWallPiece));
    EXPECT_FALSE(houseHas(c.x, c.y, c.z, kFloorPiece));
    EXPECT_FALSE(worldShows(c.x, c.y, c.z, kWallPiece));
    EXPECT_FALSE(worldShows(c.x, c.y, c.z, kFloorPiece));
    EXPECT_TRUE(houseHas(-c.x, -c.y, c.z, kWallPiece)) << "the piece across the centre";
    EXPECT_TRUE(houseHas(c.x, c.y, above, kWallPiece)) << "the piece above";
    EXPECT_TRUE(worldShows(c.x, c.y, above, kWallPiece));
}

INSTANTIATE_TEST_SUITE_P(Places, PiecesTakenOff,
    testing::Values(PlaceCase { "WestOfTheCentre", -2, 1, 7 }, PlaceCase { "NorthOfTheCentre", 1, -3, 27 },
        PlaceCase { "NorthWestCorner", -4, -4, 0 }, PlaceCase { "WestAndBelowTheHouse", -1, 2, -5 }),
    [](const testing::TestParamInfo<PlaceCase>& row) { return std::string(row.param.name); });

} // namespace
