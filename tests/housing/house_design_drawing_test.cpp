// The designed house as the world draws and picks it: a piece in the
// designer's hue is drawn whole and opaque whatever its tile says; the
// circle of transparency fades pieces and keeps them from the pointer
// unless the player stands in the house he designs; and the roofs under a
// ceiling, of the house and of the world, in and out of design.
#include "housing/designed_house.h"

#include "fixtures/animation_writer.h"
#include "fixtures/art_writer.h"
#include "fixtures/byte_writer.h"
#include "fixtures/hue_writer.h"
#include "fixtures/installed_animations.h"
#include "gfx/blit_target.h"
#include "world/circle_of_transparency.h"
#include "world/visibility.h"
#include "world/world_drawing.h"
#include "world/world_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace housing_test;

class DrawnDesign : public DesignedHouse {
protected:
    static const StaticObject* piece(int32_t dx, int32_t dy, int32_t dz, uint16_t id)
    {
        const MultiComponent* component = houseItem()->multi()->find(dx, dy, dz, id);
        return component ? component->object : nullptr;
    }
    // The view moved so that a point inside the piece's picture, near its
    // foot, is at the game area's centre; that point.
    static std::pair<int32_t, int32_t> centreOnFoot(const StaticObject& object)
    {
        worldScreen().viewPixelX = (object.screenRect.left + object.screenRect.right) / 2 - 320;
        worldScreen().viewPixelY = object.screenRect.bottom - 8 - 240;
        return { 320, 240 };
    }
    // The game area drawn over a background of one colour: the pixel there.
    static uint16_t drawnAt(std::pair<int32_t, int32_t> point, uint16_t background)
    {
        std::vector<uint16_t> pixels(640 * 480, background);
        drawCellsInRect(BlitTarget::surface(pixels.data(), 640, 480, 640), { 0, 0, 640, 480 });
        return pixels[size_t(point.second * 640 + point.first)];
    }
    // Opaque there: the pixel does not depend on what lies behind.
    static bool drawnOpaqueAt(std::pair<int32_t, int32_t> point)
    {
        return drawnAt(point, 0x0000) == drawnAt(point, 0x7FFF);
    }

    fixture::InstalledTestHues hues;
};

// The wall's tile is translucent and partial-hued. Added by the server after
// a frame was drawn and standing on nothing, it is shown in the unsupported
// hue, and under the wall tool's pointer in the mark's: each time every pixel
// of it in that hue, covering what is behind.
TEST_F(DrawnDesign, APieceInTheDesignersHueIsDrawnWholeAndOpaque)
{
    setItemTile(kWallPiece, kTileWall | kTileTranslucent | kTilePartialHue, 20, 255, "wall");
    installWallArt();
    standAt(27);
    // The frame draws the house's corner walls, asking their hues.
    drawnAt({ 320, 240 }, 0);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 27);
    const StaticObject* wall = piece(1, 1, 27, kWallPiece);
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(shownHue(1, 1, 27, kWallPiece), housing::kUnsupportedHue);
    std::pair<int32_t, int32_t> foot = centreOnFoot(*wall);
    EXPECT_TRUE(drawnOpaqueAt(foot));
    const uint16_t unsupported = drawnAt(foot, 0);
    EXPECT_NE(unsupported, kWallColour) << "hued, though it is not grey";

    choose(housing::kWallTool, kNorthRowPiece);
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 27));
    ASSERT_EQ(shownHue(1, 1, 27, kWallPiece), housing::kReplacedHue);
    foot = centreOnFoot(*wall);
    EXPECT_TRUE(drawnOpaqueAt(foot));
    EXPECT_NE(drawnAt(foot, 0), kWallColour);
    EXPECT_NE(drawnAt(foot, 0), unsupported);
}

// The circle fades a tall piece near the game area's centre and keeps it
// from the pointer; in the house he designs the player sees and picks
// every piece.
TEST_F(DrawnDesign, TheCircleFadesAndPassesOverPiecesUnlessThePlayerStandsInTheDesign)
{
    installWallArt();
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 0, 0, 7);
    const StaticObject* wall = piece(0, 0, 7, kWallPiece);
    ASSERT_NE(wall, nullptr);
    circleOfTransparency().setGameAreaSize(640, 480);
    circleOfTransparency().init();
    worldObjectSettings().useCircleTrans = true;
    struct Row {
        const char* where;
        int32_t x;
        int32_t y;
        bool inDesign;
    };
    for (const Row& row : { Row { "in the house", kCentreX - 2, kCentreY - 2, true },
             Row { "outside it", kCentreX - 8, kCentreY, false } }) {
        SCOPED_TRACE(row.where);
        standAt(0, row.x, row.y);
        ASSERT_EQ(designer().isPlayerInDesign(), row.inDesign);
        const std::pair<int32_t, int32_t> foot = centreOnFoot(*wall);
        EXPECT_EQ(drawnOpaqueAt(foot), row.inDesign);
        EXPECT_EQ(worldCellGrid().pickAt(foot.first, foot.second, true) == wall, row.inDesign);
    }
}

// Roofs under a ceiling 30 above the player: a roof of the house shows up
// to 4 below the ceiling (7 for the lowered ids), a roof of the world not at
// all; while the player designs the house he stands in, every roof shows up
// to that margin. Seen through the pointer: a shown roof is picked.
struct RoofCase {
    const char* name;
    bool designing;
    bool inTheHouse;
    bool housePiece;
    uint16_t graphic;
    int32_t z;
    bool shown;
};

class RoofsUnderACeiling : public DesignedHouse, public testing::WithParamInterface<RoofCase> {
protected:
    RoofsUnderACeiling() { designAtStart = false; }
    void TearDown() override
    {
        for (StaticObject* object : made)
            object->destroy();
        visibilityState() = VisibilityState {};
        DesignedHouse::TearDown();
    }
    StaticObject* put(uint16_t graphic, int32_t x, int32_t y, int32_t z)
    {
        StaticObject* object = allocStatic(graphic);
        object->enterWorldAt(x, y, z);
        made.push_back(object);
        return object;
    }
    std::vector<StaticObject*> made;
};

TEST_P(RoofsUnderACeiling, ShowWithinTheirMargin)
{
    const RoofCase& row = GetParam();
    const int32_t x = row.inTheHouse ? kCentreX - 2 : kCentreX - 8;
    const int32_t y = row.inTheHouse ? kCentreY - 2 : kCentreY;
    standAt(0, x, y);
    if (row.designing)
        designMode(kDesignedHouse, kBeginDesign);
    // The roof two cells east of the house's centre: away from the player's
    // cell and the one in front of it.
    const StaticObject* roof = nullptr;
    if (row.housePiece) {
        design(kDesignedHouse, { { row.graphic, 2, 1, int8_t(row.z) } });
        const MultiComponent* component = houseItem()->multi()->find(2, 1, row.z, row.graphic);
        roof = component ? component->object : nullptr;
    } else {
        roof = put(row.graphic, kCentreX + 2, kCentreY + 1, row.z);
    }
    ASSERT_NE(roof, nullptr);
    ASSERT_EQ(roof->isMultiPart(), row.housePiece);
    put(kFloorPiece, x, y, 30);
    updateRoofLimits();
    ASSERT_EQ(visibilityState().roofCutZ, 30);
    const auto [px, py] = pointOf(kCentreX + 2, kCentreY + 1, row.z);
    EXPECT_EQ(worldCellGrid().pickAt(px, py, true) == roof, row.shown);
}

INSTANTIATE_TEST_SUITE_P(Roofs, RoofsUnderACeiling,
    testing::Values(RoofCase { "HousePieceFourBelow", false, true, true, kRoofPiece, 26, true },
        RoofCase { "HousePieceThreeBelow", false, true, true, kRoofPiece, 27, false },
        RoofCase { "LoweredHousePieceSevenBelow", false, true, true, kLoweredRoofPiece, 23, true },
        RoofCase { "LoweredHousePieceSixBelow", false, true, true, kLoweredRoofPiece, 24, false },
        RoofCase { "WorldRoofFarBelow", false, true, false, kRoofPiece, 0, false },
        RoofCase { "DesigningHousePieceFourBelow", true, true, true, kRoofPiece, 26, true },
        RoofCase { "DesigningHousePieceThreeBelow", true, true, true, kRoofPiece, 27, false },
        RoofCase { "DesigningLoweredHousePieceSevenBelow", true, true, true, kLoweredRoofPiece, 23, true },
        RoofCase { "DesigningLoweredHousePieceSixBelow", true, true, true, kLoweredRoofPiece, 24, false },
        RoofCase { "DesigningWorldRoofFarBelow", true, true, false, kRoofPiece, 0, true },
        RoofCase { "DesigningFromOutsideWorldRoofFarBelow", true, false, false, kRoofPiece, 0, false }),
    [](const testing::TestParamInfo<RoofCase>& row) { return std::string(row.param.name); });

} // namespace
