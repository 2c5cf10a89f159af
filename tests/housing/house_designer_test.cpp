// The house designer over a real house item of the world, its design mode
// started by the server: floors, budgets, the edge rules of placement, edits
// applied to the house at once, height mode, the commit refused while the
// design is not legal, and the house the design window takes on.
#include "gump/button.h"
#include "housing/designed_house.h"
#include "housing/house_design_packets.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace housing_test;

// Design mode is started by each test.
class NotYetDesigning : public DesignedHouse {
protected:
    NotYetDesigning() { designAtStart = false; }
};

TEST_F(DesignedHouse, FloorsChangeAtTheirHeightsAndTheBudgetFollowsTheFootprint)
{
    ASSERT_TRUE(designer().isPlayerInDesign());
    const std::pair<int32_t, int32_t> heights[] = { { 6, 0 }, { 7, 1 }, { 26, 1 }, { 27, 2 }, { 66, 3 }, { 67, 4 } };
    for (auto [z, floor] : heights) {
        standAt(z);
        EXPECT_EQ(designer().floorOfPlayer(), floor) << "at z " << z;
    }
    EXPECT_EQ(designer().floorCount(), 3);
    EXPECT_EQ(designer().componentBudget(), 373);
    EXPECT_EQ(designer().specialBudget(), 18);
    int32_t low = 0;
    int32_t high = 0;
    designer().floorZRange(2, low, high);
    EXPECT_EQ(low, 27);
    EXPECT_EQ(high, 46);
}

struct FootprintCase {
    int32_t multi;
    int32_t floors;
};

class FootprintFloors : public NotYetDesigning, public testing::WithParamInterface<FootprintCase> { };

// A house wider or deeper than 13 cells has a fourth floor: the design window
// shows its buttons.
TEST_P(FootprintFloors, ShowTheirFloorButtons)
{
    standAt(0, kCentreX - 8, kCentreY + 8);
    onObjectPacket(kNeighbour, uint16_t(0x4000 + GetParam().multi), 0, 1, kCentreX + 20, kCentreY - 20, 0, 0, 0, 0);
    designMode(kNeighbour, kBeginDesign);
    housing::HouseDesignGump* window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(designer().houseSerial(), kNeighbour);
    EXPECT_EQ(designer().floorCount(), GetParam().floors);
    EXPECT_EQ(window->floorButton(4)->isVisible(), GetParam().floors == 4);
    EXPECT_EQ(window->viewButton(4)->isVisible(), GetParam().floors == 4);
}

INSTANTIATE_TEST_SUITE_P(Houses, FootprintFloors,
    testing::Values(FootprintCase { kWideHouseMulti, 4 }, FootprintCase { kDeepHouseMulti, 4 },
        FootprintCase { kSquareHouseMulti, 3 }));

struct EdgeCase {
    int32_t dx;
    int32_t dy;
    bool placed;
    const char* where;
};

TEST_F(DesignedHouse, APieceAllowedOnlyOnTheNorthRowIsRefusedOnTheWestColumn)
{
    choose(housing::kWallTool, kNorthRowPiece);
    sentCommands();
    const EdgeCase cases[] = { { -4, -1, false, "west column" }, { -1, -4, true, "north row" },
        { -4, -4, false, "corner" }, { 1, 1, true, "inside" },
        { 1, 4, false, "the front row takes only stair pieces" }, { 6, 0, false, "outside" } };
    for (const EdgeCase& c : cases) {
        pressAt(pointOf(kCentreX + c.dx, kCentreY + c.dy));
        std::vector<SentCommand> expected;
        if (c.placed)
            expected.push_back({ kPlaceComponent, { kNorthRowPiece, c.dx, c.dy } });
        EXPECT_EQ(sentCommands(), expected) << c.where;
        EXPECT_EQ(houseHas(c.dx, c.dy, 0, kNorthRowPiece), c.placed) << c.where;
    }
}

TEST_F(DesignedHouse, APlacedPieceIsOnTheHouseAtOnceAndAnErasedOneLeavesIt)
{
    standAt(7);
    choose(housing::kPlacePieceTool, kFloorPiece);
    sentCommands();
    int32_t before = designer().componentCount();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kFloorPiece, 1, 1 } } }));
    EXPECT_TRUE(houseHas(1, 1, 7, kFloorPiece)) << "the piece lies on floor 1's low z";
    EXPECT_EQ(designer().componentCount(), before + 1);

    // The erase toggle.
    designer().setTool(housing::kEraseTool);
    designer().beginEraseTool();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kEraseComponent, { kFloorPiece, 1, 1, 7 } } }));
    EXPECT_FALSE(houseHas(1, 1, 7, kFloorPiece));
    EXPECT_TRUE(houseHas(1, 1, 7, housing::kGroundFloorPiece)) << "floor 1 gets its ground tile back";
    EXPECT_TRUE(targetingState().targetingActive) << "the erase tool stays armed";

    // The ground tile itself cannot be erased.
    int32_t count = designer().componentCount();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_TRUE(sentCommands().empty());
    EXPECT_EQ(designer().componentCount(), count);
}

struct BudgetCase {
    uint16_t piece;
    int32_t plainPieces;
    int32_t doors;
    bool placed;
    const char* what;
};

// A 3 x 3 house: 49 pieces and 2 doors at most.
class SmallHouse : public DesignedHouse, public testing::WithParamInterface<BudgetCase> {
protected:
    SmallHouse() { houseMulti = kSmallHouseMulti; }
};

TEST_P(SmallHouse, PlacesPiecesOnlyWithinItsBudget)
{
    const BudgetCase& c = GetParam();
    standAt(7, kCentreX, kCentreY);
    ASSERT_EQ(designer().componentBudget(), 49);
    ASSERT_EQ(designer().specialBudget(), 2);
    std::vector<Piece> pieces;
    for (int32_t n = 0; n < c.plainPieces + c.doors; ++n)
        pieces.push_back({ n < c.plainPieces ? kFloorPiece : kDoorPiece, int8_t(n % 3), int8_t(n / 3 % 3),
            int8_t(30 + n / 9) });
    design(kDesignedHouse, pieces);
    ASSERT_EQ(designer().componentCount(), c.plainPieces + c.doors);
    choose(housing::kPlacePieceTool, c.piece);
    sentCommands();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands().size(), c.placed ? 1u : 0u) << c.what;
    EXPECT_EQ(houseHas(1, 1, 7, c.piece), c.placed) << c.what;
    if (!c.placed) {
        EXPECT_EQ(preview.components().at(0).hue, housing::kRefusedHue) << "the preview shows the refusal";
    }
}

INSTANTIATE_TEST_SUITE_P(Budgets, SmallHouse,
    testing::Values(BudgetCase { kFloorPiece, 48, 0, true, "the last piece" },
        BudgetCase { kFloorPiece, 49, 0, false, "one piece too many" },
        BudgetCase { kDoorPiece, 48, 1, true, "the last door" },
        BudgetCase { kDoorPiece, 10, 2, false, "one door too many" },
        BudgetCase { kFloorPiece, 10, 2, true, "doors leave the pieces' budget alone" }));

struct SurfacePieceCase {
    const char* name;
    int8_t z;
    int32_t hue;
};

class TallSurfacePieces : public DesignedHouse, public testing::WithParamInterface<SurfacePieceCase> { };

// A tall piece with the surface flag (a counter) takes the floor slot of its
// cell: on the ground floor it stands as any floor does, with no support
// flags of its own; on the top floor nothing may stand on it, so it is drawn
// as unsupported.
TEST_P(TallSurfacePieces, AreDrawnWithTheSupportOfTheFloorSlot)
{
    const SurfacePieceCase& c = GetParam();
    ASSERT_EQ(shownHue(-4, -4, 0, kWallPiece), -1);
    designMode(kDesignedHouse, kAddPiece, kCounterPiece, 1, 1, c.z);
    ASSERT_TRUE(houseHas(1, 1, c.z, kCounterPiece));
    EXPECT_EQ(shownHue(1, 1, c.z, kCounterPiece), c.hue);
}

INSTANTIATE_TEST_SUITE_P(Floors, TallSurfacePieces,
    testing::Values(SurfacePieceCase { "GroundFloor", 7, -1 },
        SurfacePieceCase { "TopFloor", 47, housing::kUnsupportedHue }),
    [](const testing::TestParamInfo<SurfacePieceCase>& row) { return std::string(row.param.name); });

TEST_F(DesignedHouse, ACommitOfAnIllegalDesignIsRefusedWithTheCheckersMessage)
{
    // A frame before the server's add asks the hue of each piece it draws,
    // which files the checker with the house as it was.
    ASSERT_EQ(shownHue(-4, -4, 0, kWallPiece), -1);
    // A floor piece on the west column of floor 1 has no support.
    designMode(kDesignedHouse, kAddPiece, kFloorPiece, -4, 0, 7);
    EXPECT_EQ(shownHue(-4, 0, 7, kFloorPiece), housing::kUnsupportedHue);
    sentCommands();
    designer().commitDesign();
    ASSERT_EQ(notices.messages.size(), 2u);
    EXPECT_EQ(notices.messages[0], "Illegal Floor!");
    EXPECT_EQ(notices.messages[1], "House not legal, not committing!");
    EXPECT_EQ(notices.hues, (std::vector<uint16_t> { 946, 946 }));
    EXPECT_EQ(notices.fonts, (std::vector<uint16_t> { 1, 1 }));
    EXPECT_TRUE(sentCommands().empty());

    // The server takes the piece away again: the design is legal and goes.
    designMode(kDesignedHouse, kRemovePiece, kFloorPiece, -4, 0, 7);
    designer().commitDesign();
    EXPECT_EQ(notices.messages.size(), 2u) << "no more refusals";
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { uint16_t(housing::DesignCommand::Commit), {} } }));
}

// The tools row by row, each chosen as the design window chooses it and used
// with a press on the house: what each one sends and does.
TEST_F(DesignedHouse, EachToolDoesWhatItsRowSays)
{
    standAt(7);
    sentCommands();
    // 0: a single piece (a floor).
    choose(housing::kPlacePieceTool, kFloorPiece);
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kFloorPiece, 1, 1 } } })) << "tool 0";
    // 2: a wall piece.
    choose(housing::kWallTool, kWallPiece);
    pressAt(pointOf(kCentreX + 2, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kWallPiece, 2, 1 } } })) << "tool 2";
    EXPECT_TRUE(houseHas(2, 1, 7, kWallPiece));
    // 1: erase.
    designer().setTool(housing::kEraseTool);
    designer().beginEraseTool();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kEraseComponent, { kFloorPiece, 1, 1, 7 } } })) << "tool 1";
    // 3: a whole staircase.
    choose(housing::kStaircaseTool, kStaircaseMulti);
    pressAt(pointOf(kCentreX - 1, kCentreY, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceStairs, { kStaircaseMulti, -1, 0 } } })) << "tool 3";
    // 4: a single stair piece on the front row.
    choose(housing::kFrontStairTool, kStairPiece);
    pressAt(pointOf(kCentreX + 3, kCentreY + 4, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kStairPiece, 3, 4 } } })) << "tool 4";
    // 5: pick the piece under the pointer as the current piece.
    choose(housing::kPlacePieceTool, kDoorPiece);
    pressAt(pointOf(kCentreX + 3, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands().size(), 1u);
    designer().setCurrentComponent(-1);
    designer().setTool(housing::kPickTool);
    designer().beginPickTool();
    pressAt(pointOf(kCentreX + 3, kCentreY + 1, 7));
    EXPECT_TRUE(sentCommands().empty()) << "tool 5";
    EXPECT_EQ(designer().currentComponent(), kDoorPiece) << "tool 5";
    // 6: designing with nothing chosen: no cursor, the house still in design.
    designer().setTool(housing::kIdleTool);
    designer().cancelPlacement();
    EXPECT_FALSE(targetingState().targetingActive) << "tool 6";
    EXPECT_TRUE(designer().isPlayerInDesign()) << "tool 6";
    // -1: no house is being designed.
    designer().setTool(-1);
    EXPECT_FALSE(designer().isPlayerInDesign()) << "tool -1";
    EXPECT_EQ(designer().houseSerial(), 0u) << "tool -1";
    EXPECT_FALSE(targetingState().targetingActive) << "tool -1";
}

// The design sub-commands row by row, each sent by what its row names: the
// design window's buttons, the tools, the acknowledgement of a design the
// server marks, and the window's going.
TEST_F(DesignedHouse, EverySubCommandIsSentByWhatItsRowNames)
{
    standAt(7);
    housing::HouseDesignGump* window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    auto click = [](Button* button) {
        ASSERT_NE(button, nullptr);
        button->onLeftDown(2, 2);
        button->onLeftUp(2, 2);
    };
    auto action = [&](int32_t index) {
        window->showActions();
        click(window->actionButton(index));
    };
    designMode(kDesignedHouse, kAddPiece, kFloorPiece, 1, 1, 7);
    designMode(kDesignedHouse, kAddPiece, kRoofPiece, 3, 1, 7);
    sentCommands();
    struct SubCommandRow {
        uint16_t sub;
        std::function<void()> send;
        std::vector<int32_t> arguments;
    };
    const SubCommandRow rows[] = {
        { 2, [&] { action(0); }, {} },
        { 3, [&] { action(1); }, {} },
        { 4, [&] { action(4); }, {} },
        { 5,
            [&] {
                designer().setTool(housing::kEraseTool);
                designer().beginEraseTool();
                pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
            },
            { kFloorPiece, 1, 1, 7 } },
        { 6,
            [&] {
                choose(housing::kPlacePieceTool, kFloorPiece);
                pressAt(pointOf(kCentreX + 2, kCentreY + 2, 7));
            },
            { kFloorPiece, 2, 2 } },
        { 13,
            [&] {
                choose(housing::kStaircaseTool, kStaircaseMulti);
                pressAt(pointOf(kCentreX - 1, kCentreY, 7));
            },
            { kStaircaseMulti, -1, 0 } },
        { 14, [&] { action(2); }, {} },
        { 15,
            [&] {
                dispatch(fixture::ServerPacket(0xD8)
                             .u8(2)
                             .u8(1)
                             .u32(kNeighbour)
                             .u32(++revision)
                             .u16(0)
                             .u16(0)
                             .bytes());
                onObjectPacket(kNeighbour, uint16_t(0x4000 + kSmallHouseMulti), 0, 1, kCentreX + 20, kCentreY - 20, 0, 0,
                    0, 0);
                dispatch(fixture::ServerPacket(0xD8)
                             .u8(2)
                             .u8(1)
                             .u32(kNeighbour)
                             .u32(++revision)
                             .u16(0)
                             .u16(0)
                             .bytes());
            },
            {} },
        { 16, [&] { action(3); }, {} },
        { 18, [&] { click(window->floorButton(2)); }, { 2 } },
        { 19,
            [&] {
                designer().setHeightMode(true);
                designer().adjustHeight(3 - designer().heightAdjust());
                choose(housing::kPlacePieceTool, kRoofPiece);
                pressAt(pointOf(kCentreX + 2, kCentreY - 2, 7));
                designer().adjustHeight(-designer().heightAdjust());
                designer().setHeightMode(false);
            },
            { kRoofPiece, 2, -2, 3 } },
        { 20,
            [&] {
                designer().setTool(housing::kEraseTool);
                designer().beginEraseTool();
                pressAt(pointOf(kCentreX + 3, kCentreY + 1, 7));
            },
            { kRoofPiece, 3, 1, 7 } },
        { 26, [&] { action(5); }, {} },
        { 12, [&] { closeGump(window); }, {} },
    };
    for (const SubCommandRow& row : rows) {
        row.send();
        EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { row.sub, row.arguments } })) << "sub-command " << row.sub;
    }
}

// The view modes row by row, as the floor's view button steps through them:
// the flags each mode gives the floor's tall pieces and its flat pieces.
TEST_F(DesignedHouse, ViewModesCycleThroughSevenAndHideOrDimTheFloor)
{
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 7);
    designMode(kDesignedHouse, kAddPiece, kFloorPiece, 2, 1, 7);
    const MultiComponent* wall = houseItem()->multi()->find(1, 1, 7, kWallPiece);
    const MultiComponent* floor = houseItem()->multi()->find(2, 1, 7, kFloorPiece);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(floor, nullptr);
    struct ViewModeRow {
        int32_t mode;
        int32_t tall;
        int32_t flat;
    };
    const ViewModeRow rows[] = { { 1, 8, 0 }, { 2, 4, 0 }, { 3, 0, 8 }, { 4, 0, 4 }, { 5, 8, 8 }, { 6, 4, 4 }, { 0, 0, 0 } };
    for (const ViewModeRow& row : rows) {
        designer().cycleFloorView(1);
        ASSERT_EQ(designer().floorViewMode(1), row.mode);
        EXPECT_EQ(wall->object->drawFlags, row.tall) << "mode " << row.mode;
        EXPECT_EQ(floor->object->drawFlags, row.flat) << "mode " << row.mode;
    }
}

// A piece the server adds enters the world alone: the house's other pieces
// are not placed again for it (a piece taken out of the world stays out, as
// a mark that would be undone by placing the whole house again).
TEST_F(DesignedHouse, APieceTheServerAddsEntersTheWorldAloneAndTheListHasABound)
{
    MultiComponentList& list = *houseItem()->multi();
    ASSERT_FALSE(list.components().empty());
    StaticObject* marked = list.components().front().object;
    marked->leaveWorld();
    ASSERT_TRUE(marked->isDetached());
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 1, 1, 7);
    designMode(kDesignedHouse, kRemovePiece, kWallPiece, 1, 1, 7);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 2, 1, 7);
    EXPECT_TRUE(marked->isDetached()) << "an edit placed the whole house again";
    const MultiComponent* added = list.find(2, 1, 7, kWallPiece);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->object->isDetached());
    EXPECT_EQ(added->object->x, kCentreX + 2);
    EXPECT_EQ(added->object->y, kCentreY + 1);
    EXPECT_EQ(added->object->z, 7);
    EXPECT_FALSE(houseHas(1, 1, 7, kWallPiece));

    // Pieces past the bound are not added, however many the server sends.
    const int32_t before = designer().componentCount();
    const size_t room = MultiComponentList::kMaxComponents - list.components().size();
    for (size_t n = 0; n < room + 40; ++n)
        designMode(kDesignedHouse, kAddPiece, kWallPiece, int16_t(n % 128) - 64, int16_t(n / 128 % 128) - 64,
            int8_t(20 + n / 16384));
    EXPECT_EQ(list.components().size(), MultiComponentList::kMaxComponents);
    EXPECT_EQ(designer().componentCount(), before + int32_t(room));
    designMode(kDesignedHouse, kRemovePiece, kWallPiece, -64, -64, 20);
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 4, 3, 40);
    EXPECT_TRUE(houseHas(4, 3, 40, kWallPiece)) << "a piece taken off makes room for one";
}

// The server starting the design of the house whose design window is open
// changes nothing: the window stays, and the server is not told the player
// left design mode. Another house, or a window the player closed, opens one.
TEST_F(DesignedHouse, TheSameDesignStartAgainLeavesTheOpenWindowAsItIs)
{
    const GumpHandle window(housing::houseDesignGump());
    ASSERT_TRUE(window);
    choose(housing::kPlacePieceTool, kFloorPiece);
    sentCommands();
    for (int32_t i = 0; i < 20; ++i)
        designMode(kDesignedHouse, kBeginDesign);
    EXPECT_EQ(housing::houseDesignGump(), window.get()) << "the same start made the window again";
    EXPECT_TRUE(sentCommands().empty()) << "the same start left design mode";
    EXPECT_EQ(designer().tool(), housing::kPlacePieceTool);
    EXPECT_EQ(designer().currentComponent(), kFloorPiece);

    closeGump(housing::houseDesignGump());
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kExitDesign, {} } }));
    designMode(kDesignedHouse, kBeginDesign);
    ASSERT_NE(housing::houseDesignGump(), nullptr) << "a closed window opens again";
    EXPECT_EQ(designer().houseSerial(), kDesignedHouse);
}

TEST_F(NotYetDesigning, TheHouseAtAPointIsTheFirstWhoseBoundsHoldIt)
{
    onObjectPacket(kNeighbour, 0x4000, 0, 1, kCentreX + 20, kCentreY, 0, 0, 0, 0);
    Item* house = houseItem();
    Item* neighbour = houseItem(kNeighbour);
    ASSERT_TRUE(house && house->multi() && neighbour && neighbour->multi());
    struct Case {
        int32_t dx;
        int32_t dy;
        Item* found;
    };
    const Case cases[] = { { 0, 0, house }, { -4, -4, house }, { 5, 4, house }, { 5, 5, nullptr },
        { 6, 0, nullptr }, { -5, 0, nullptr }, { 16, 0, neighbour }, { 25, 4, neighbour } };
    for (const Case& c : cases)
        EXPECT_EQ(housing::findHouseAtPoint(kCentreX + c.dx, kCentreY + c.dy), c.found) << c.dx << "," << c.dy;
}

// The server names the neighbour's house while the player stands in his
// own: the design window designs his own, and so do the placement rules, the
// preview pieces of its empty floor cells and the placement checker.
TEST_F(NotYetDesigning, TheHouseThePlayerStandsInIsDesignedWhenTheServerNamesANeighbour)
{
    onObjectPacket(kNeighbour, 0x4000, 0, 1, kCentreX + 12, kCentreY, 0, 0, 0, 0);
    standAt(7);
    designMode(kNeighbour, kBeginDesign);
    ASSERT_NE(housing::houseDesignGump(), nullptr);
    EXPECT_EQ(designer().houseSerial(), kDesignedHouse);

    choose(housing::kPlacePieceTool, kFloorPiece);
    sentCommands();
    // A cell of the neighbour's house the view shows.
    pressAt(pointOf(kCentreX + 9, kCentreY - 2, 7));
    EXPECT_TRUE(sentCommands().empty()) << "a cell of the neighbour's house is refused";
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponent, { kFloorPiece, 1, 1 } } }));
    EXPECT_TRUE(houseHas(1, 1, 7, kFloorPiece));

    standAt(27);
    EXPECT_NE(emptyCellPiece(kCentreX + 1, kCentreY + 2, 27), nullptr);
    EXPECT_EQ(emptyCellPiece(kCentreX + 13, kCentreY + 2, 27), nullptr);

    designMode(kDesignedHouse, kAddPiece, kFloorPiece, -4, 0, 7);
    EXPECT_EQ(shownHue(-4, 0, 7, kFloorPiece), housing::kUnsupportedHue)
        << "the checker judges the player's house: a floor piece on its west column is unsupported";
}

} // namespace
