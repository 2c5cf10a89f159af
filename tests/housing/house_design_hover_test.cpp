// The house designer's hover and the tools that act where it shows: the
// cell under the pointer on an upper floor, the empty floor cell lit, the
// pieces a placement would replace or a staircase cover, the erase tool's
// floors, the front-row stairs, and staircases placed and taken away whole.
#include "gump/toggle_control.h"
#include "housing/designed_house.h"
#include "housing/house_design_services.h"

#include <gtest/gtest.h>

namespace {

using namespace housing_test;

constexpr uint16_t kLit = housing::kReplacedHue;
constexpr uint16_t kRefused = housing::kRefusedHue;
// The hue of the empty cells of floor 2.
constexpr uint16_t kSecondFloorHue = 81;

int32_t hueOf(const housing::HousePiece* piece) { return piece ? piece->baseHue : -1; }

// On floor 2 the floor is drawn 108 pixels above the ground: the pointer
// there means the cell under it, whose empty-cell piece is lit and where the
// click puts the piece.
TEST_F(DesignedHouse, OnAnUpperFloorThePointerMeansTheCellWhereThatFloorIsDrawn)
{
    standAt(27);
    choose(housing::kPlacePieceTool, kFloorPiece);
    sentCommands();
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 27));
    EXPECT_EQ(hueOf(emptyCellPiece(kCentreX + 1, kCentreY + 1, 27)), kLit);
    EXPECT_EQ(preview.components().at(0).hue, 0) << "the piece may go there";
    moveTo(pointOf(kCentreX + 2, kCentreY + 1, 27));
    EXPECT_EQ(hueOf(emptyCellPiece(kCentreX + 1, kCentreY + 1, 27)), kSecondFloorHue) << "its own hue again";
    EXPECT_EQ(hueOf(emptyCellPiece(kCentreX + 2, kCentreY + 1, 27)), kLit);

    pressAt(pointOf(kCentreX + 2, kCentreY + 1, 27));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kFloorPiece, 2, 1 } } }));
    EXPECT_TRUE(houseHas(2, 1, 27, kFloorPiece));
    EXPECT_EQ(emptyCellPiece(kCentreX + 2, kCentreY + 1, 27), nullptr) << "the cell is no longer empty";
}

// A tall piece marks the piece it would replace and leaves the empty cell
// unlit; a flat one marks nothing.
TEST_F(DesignedHouse, ATallPieceMarksWhatItWouldReplace)
{
    standAt(27);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 27);
    choose(housing::kWallTool, kNorthRowPiece);
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 27));
    EXPECT_EQ(shownHue(1, 1, 27, kWallPiece), kLit) << "drawn in the mark's hue";
    EXPECT_EQ(hueOf(emptyCellPiece(kCentreX + 1, kCentreY + 1, 27)), kSecondFloorHue) << "not lit";
    moveTo(pointOf(kCentreX + 2, kCentreY + 1, 27));
    EXPECT_EQ(markOf(1, 1, 27, kWallPiece), -1) << "off the piece, its mark goes";
    EXPECT_EQ(hueOf(emptyCellPiece(kCentreX + 2, kCentreY + 1, 27)), kLit);

    choose(housing::kPlacePieceTool, kFloorPiece);
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 27));
    EXPECT_TRUE(designer().marks().empty()) << "a flat piece replaces nothing";
}

// The staircase marks every piece its footprint would cover, up to a floor
// above: new marks in hue 52, and a tall piece marked already (the pointer
// moved along the staircase) in the refusal hue. A refused placement shows
// the marks again.
TEST_F(DesignedHouse, AStaircaseMarksItsFootprintAndIsPlacedWholeWhenNothingTallIsInTheWay)
{
    standAt(7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 2, 7);
    designMode(kDesignedHouse, kAddPiece, kFloorPiece, 1, 1, 7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 2, 1, 7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 3, 47);
    choose(housing::kStaircaseTool, kStaircaseMulti);
    EXPECT_EQ(preview.components().size(), 4u) << "every record of the staircase";
    sentCommands();
    // The staircase's four steps run north from the cell, y 0 to 3 of its own.
    moveTo(pointOf(kCentreX + 1, kCentreY - 1, 7));
    EXPECT_EQ(markOf(1, 2, 7, kWallPiece), kLit);
    EXPECT_EQ(markOf(1, 1, 7, kFloorPiece), kLit);
    EXPECT_EQ(markOf(2, 1, 7, kWallPiece), -1) << "beside the footprint";
    EXPECT_EQ(preview.components().at(0).hue, kRefused) << "a wall is in the way";
    moveTo(pointOf(kCentreX + 1, kCentreY, 7));
    EXPECT_EQ(markOf(1, 2, 7, kWallPiece), kRefused) << "still covered, and tall";
    EXPECT_EQ(markOf(1, 1, 7, kFloorPiece), kLit) << "still covered, and flat";
    EXPECT_EQ(markOf(1, 3, 47, kWallPiece), -1) << "above the floor over this one";

    pressAt(pointOf(kCentreX + 1, kCentreY, 7));
    EXPECT_TRUE(sentCommands().empty());
    EXPECT_EQ(markOf(1, 2, 7, kWallPiece), kLit) << "marked again after the refusal";
    EXPECT_EQ(preview.components().at(0).hue, kRefused);

    designMode(kDesignedHouse, kRemovePiece, kWallPiece, 1, 2, 7);
    pressAt(pointOf(kCentreX + 1, kCentreY, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceStairs, { kStaircaseMulti, 1, 0 } } }));
    for (int32_t step = 0; step < 4; ++step)
        EXPECT_TRUE(houseHas(1, 3 - step, 7 + 5 * step, kStairPiece)) << "step " << step;
}

struct StaircaseFloorCase {
    int32_t multi;
    int32_t z;
    bool placed;
    const char* where;
};

class StaircaseFloors : public DesignedHouse, public testing::WithParamInterface<StaircaseFloorCase> {
protected:
    StaircaseFloors() { houseMulti = GetParam().multi; }
};

// No staircase leads off the top floor.
TEST_P(StaircaseFloors, LeadUpFromAllButTheTopFloor)
{
    const StaircaseFloorCase& c = GetParam();
    standAt(c.z, kCentreX + 1, kCentreY + 8);
    choose(housing::kStaircaseTool, kStaircaseMulti);
    sentCommands();
    pressAt(pointOf(kCentreX + 3, kCentreY + 3, c.z));
    EXPECT_EQ(sentCommands().size(), c.placed ? 1u : 0u) << c.where;
}

INSTANTIATE_TEST_SUITE_P(Houses, StaircaseFloors,
    testing::Values(StaircaseFloorCase { kSquareHouseMulti, 27, true, "floor 2 of three" },
        StaircaseFloorCase { kSquareHouseMulti, 47, false, "floor 3 of three" },
        StaircaseFloorCase { kWideHouseMulti, 47, true, "floor 3 of four" },
        StaircaseFloorCase { kWideHouseMulti, 67, false, "floor 4 of four" }));

// Erasing a step of a staircase takes the whole staircase away, and floor 1
// gets its ground tiles back under it.
TEST_F(DesignedHouse, ErasingAStepTakesItsStaircaseAway)
{
    standAt(7);
    choose(housing::kStaircaseTool, kStaircaseMulti);
    pressAt(pointOf(kCentreX + 1, kCentreY, 7));
    ASSERT_TRUE(houseHas(1, 1, 17, kStairPiece));
    sentCommands();

    designer().setTool(housing::kEraseTool);
    designer().beginEraseTool();
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 17));
    EXPECT_EQ(shownHue(1, 1, 17, kStairPiece), kRefused) << "the step under the pointer";
    EXPECT_EQ(markOf(1, 2, 12, kStairPiece), -1);
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 17));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kEraseComponent, { kStairPiece, 1, 1, 17 } } }));
    for (int32_t step = 0; step < 4; ++step) {
        EXPECT_FALSE(houseHas(1, 3 - step, 7 + 5 * step, kStairPiece)) << "step " << step;
        EXPECT_TRUE(houseHas(1, 3 - step, 7, housing::kGroundFloorPiece)) << "step " << step;
    }
}

struct EraseFloorCase {
    int32_t playerZ;
    int32_t pieceZ;
    bool marked;
    const char* what;
};

class EraseFloors : public DesignedHouse, public testing::WithParamInterface<EraseFloorCase> { };

// The erase tool reaches down to the ground from floor 1, and from the
// ground up to the top of floor 1.
TEST_P(EraseFloors, MarkThePieceUnderThePointer)
{
    const EraseFloorCase& c = GetParam();
    standAt(c.playerZ);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, int8_t(c.pieceZ));
    designer().setTool(housing::kEraseTool);
    designer().beginEraseTool();
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, c.pieceZ));
    EXPECT_EQ(markOf(1, 1, c.pieceZ, kWallPiece), c.marked ? kRefused : -1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Floors, EraseFloors,
    testing::Values(EraseFloorCase { 7, 0, true, "the ground from floor 1" },
        EraseFloorCase { 7, 26, true, "the top of floor 1" }, EraseFloorCase { 0, 26, true, "floor 1 from the ground" },
        EraseFloorCase { 0, 27, false, "floor 2 from the ground" },
        EraseFloorCase { 27, 26, false, "floor 1 from floor 2" }));

// The hover remembers the cell it last marked only while its marks stand: a
// tool chosen again (its marks cleared) marks the cell under the pointer at
// the next report, even when the pointer comes back to that same cell.
TEST_F(DesignedHouse, AToolChosenAgainMarksTheCellThePointerReturnsTo)
{
    standAt(27);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 27);
    choose(housing::kWallTool, kNorthRowPiece);
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 27));
    ASSERT_EQ(markOf(1, 1, 27, kWallPiece), kLit);

    // What the main window's Escape calls while a design window is open.
    housing::cancelHouseDesignTool();
    EXPECT_EQ(markOf(1, 1, 27, kWallPiece), -1) << "Escape clears the marks";
    choose(housing::kWallTool, kNorthRowPiece);
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 27));
    EXPECT_EQ(markOf(1, 1, 27, kWallPiece), kLit) << "marked again";

    // The erase tool re-armed, as each erase click does, on floor 1.
    standAt(7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 3, 1, 7);
    designer().setTool(housing::kEraseTool);
    designer().beginEraseTool();
    moveTo(pointOf(kCentreX + 3, kCentreY + 1, 7));
    ASSERT_EQ(markOf(3, 1, 7, kWallPiece), kRefused);
    designer().beginEraseTool();
    EXPECT_EQ(markOf(3, 1, 7, kWallPiece), -1);
    moveTo(pointOf(kCentreX + 3, kCentreY + 1, 7));
    EXPECT_EQ(markOf(3, 1, 7, kWallPiece), kRefused) << "the erase tool marks the same piece again";
}

// Choosing a page of pieces turns the erase toggle off, and with it the erase
// tool: the piece under the pointer is no longer marked for erasing, and a
// click on it erases nothing.
TEST_F(DesignedHouse, APageChosenAfterErasingLeavesNothingMarkedForErasing)
{
    standAt(7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 7);
    housing::HouseDesignGump* window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    // The toggle pressed as the mouse code hands it the press it found.
    ToggleControl* erase = window->eraseToggle();
    erase->onLeftDown(2, 2);
    erase->onLeftUp(2, 2);
    ASSERT_EQ(designer().tool(), housing::kEraseTool);
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 7));
    ASSERT_EQ(markOf(1, 1, 7, kWallPiece), kRefused) << "marked while the toggle is on";

    window->showFloors();
    EXPECT_FALSE(erase->isChecked());
    moveTo(pointOf(kCentreX + 2, kCentreY + 1, 7));
    moveTo(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(markOf(1, 1, 7, kWallPiece), -1) << "nothing is marked for erasing";
    EXPECT_EQ(designer().tool(), housing::kIdleTool) << "nothing is chosen";
    EXPECT_FALSE(targetingState().targetingActive);
}

// A stair piece goes on the house's front row, on the ground, from the
// ground or floor 1 only, never at the west end.
TEST_F(DesignedHouse, AFrontRowStairGoesOnTheGroundOfTheFrontRow)
{
    standAt(7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 3, 4, 0);
    choose(housing::kFrontStairTool, kStairPiece);
    sentCommands();
    moveTo(pointOf(kCentreX + 3, kCentreY + 4, 7));
    EXPECT_EQ(markOf(3, 4, 0, kWallPiece), kLit) << "floor 1's stair replaces what stands on the ground";

    pressAt(pointOf(kCentreX - 4, kCentreY + 4, 7));
    EXPECT_TRUE(sentCommands().empty()) << "the west end";
    pressAt(pointOf(kCentreX + 1, kCentreY + 3, 7));
    EXPECT_TRUE(sentCommands().empty()) << "off the front row";
    pressAt(pointOf(kCentreX + 1, kCentreY + 4, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kStairPiece, 1, 4 } } }));
    EXPECT_TRUE(houseHas(1, 4, 0, kStairPiece));

    standAt(27);
    pressAt(pointOf(kCentreX + 2, kCentreY + 4, 27));
    EXPECT_TRUE(sentCommands().empty()) << "floor 2";
}

} // namespace
