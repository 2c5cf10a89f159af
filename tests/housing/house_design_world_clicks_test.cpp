// The design cursor as the player works it with the left button over the
// world view: the tools that place single pieces, walls and front-row stairs
// act at the press and on every move of a drag, so that a drag paints a row
// of pieces; a staircase goes down at a click's release and never after a
// drag; and a target cursor the server sends while a piece is chosen is
// answered with what the player clicked, as any other target is.
#include "housing/designed_house.h"
#include "support/world_packets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace housing_test {
namespace {

struct PaintCase {
    const char* name;
    int32_t tool;
    int32_t piece;
    // The cell (from the house's centre) of the press, and those the pointer
    // is dragged over with the button held; the release is at the last.
    std::pair<int32_t, int32_t> press;
    std::vector<std::pair<int32_t, int32_t>> dragged;
    std::vector<SentCommand> sent;
};

class DesignDrags : public DesignedHouse, public testing::WithParamInterface<PaintCase> { };

TEST_P(DesignDrags, PlaceWhatTheirRowSays)
{
    const PaintCase& c = GetParam();
    constexpr int32_t kFloorOne = 7;
    standAt(kFloorOne);
    choose(c.tool, c.piece);
    sentCommands();
    auto at = [](std::pair<int32_t, int32_t> cell) {
        return pointOf(kCentreX + cell.first, kCentreY + cell.second, kFloorOne);
    };
    leftDown(at(c.press));
    for (std::pair<int32_t, int32_t> cell : c.dragged)
        dragTo(at(cell));
    leftUp(at(c.dragged.empty() ? c.press : c.dragged.back()));
    EXPECT_EQ(sentCommands(), c.sent);
}

std::vector<SentCommand> placed(uint16_t piece, std::vector<int32_t> xs, int32_t y)
{
    std::vector<SentCommand> sent;
    for (int32_t x : xs)
        sent.push_back({ kPlaceComponent, { piece, x, y } });
    return sent;
}

INSTANTIATE_TEST_SUITE_P(Tools, DesignDrags,
    testing::Values(
        PaintCase { "FloorDraggedOverThreeCells", housing::kPlacePieceTool, kFloorPiece, { 1, 1 }, { { 2, 1 }, { 3, 1 } },
            placed(kFloorPiece, { 1, 2, 3 }, 1) },
        PaintCase { "WallDraggedBackOverTwoCells", housing::kWallTool, kWallPiece, { 3, 2 }, { { 2, 2 }, { 1, 2 } },
            placed(kWallPiece, { 3, 2, 1 }, 2) },
        PaintCase { "FloorClicked", housing::kPlacePieceTool, kFloorPiece, { 2, -1 }, {}, placed(kFloorPiece, { 2 }, -1) },
        PaintCase { "StaircaseClicked", housing::kStaircaseTool, kStaircaseMulti, { 1, 0 }, {},
            { { kPlaceStairs, { kStaircaseMulti, 1, 0 } } } },
        PaintCase { "StaircaseDragged", housing::kStaircaseTool, kStaircaseMulti, { 1, 0 }, { { 2, 0 }, { 3, 0 } }, {} }),
    [](const testing::TestParamInfo<PaintCase>& row) { return std::string(row.param.name); });

// The server asks for an object (0x6C, type 0) while a tool of the designer
// is chosen as the design window chooses it, each tool in turn; the player
// clicks an item lying in the house. The press is an ordinary one, and the
// click's release answers the server with the item.
TEST_F(DesignedHouse, AServerTargetIsAnsweredWithTheObjectClickedWhateverToolIsChosen)
{
    constexpr uint32_t kItem = 0x40000777;
    constexpr uint32_t kCursor = 0x1234;
    standAt(7);
    installWallArt();
    onObjectPacket(kItem, kWallPiece, 0, 1, kCentreX + 1, kCentreY + 1, 7, 0, 0, 0);
    Item* item = findItemBySerial(kItem);
    ASSERT_NE(item, nullptr);
    const std::pair<int32_t, int32_t> point { (item->screenRect.left + item->screenRect.right) / 2
            - worldScreen().viewPixelX,
        item->screenRect.bottom - 10 - worldScreen().viewPixelY };
    ASSERT_EQ(worldCellGrid().pickAt(point.first, point.second, true), item);
    // Every tool, the one that ends the design last.
    std::vector<int32_t> tools;
    for (int32_t tool = housing::kPlacePieceTool; tool <= housing::kIdleTool; ++tool)
        tools.push_back(tool);
    tools.push_back(housing::kNoDesign);
    for (int32_t chosen : tools) {
        SCOPED_TRACE(chosen);
        designer().setCurrentComponent(chosen == housing::kStaircaseTool ? kStaircaseMulti : kFloorPiece);
        designer().setTool(chosen);
        switch (chosen) {
        case housing::kStaircaseTool:
            designer().beginStairsPlacement();
            break;
        case housing::kEraseTool:
            designer().beginEraseTool();
            break;
        case housing::kPickTool:
            designer().beginPickTool();
            break;
        case housing::kIdleTool:
        case housing::kNoDesign:
            designer().cancelPlacement();
            break;
        default:
            designer().beginPlacement();
        }
        dispatch(fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed)
                     .u8(0)
                     .u32(kCursor)
                     .u8(0)
                     .fill(12, 0)
                     .bytes());
        connection->resetState();

        leftDown(point);
        EXPECT_TRUE(queuedPackets(*connection).empty()) << "the press answers nothing";
        leftUp(point);
        std::vector<std::vector<uint8_t>> answers;
        for (const std::vector<uint8_t>& packet : queuedPackets(*connection))
            if (packet[0] == 0x6C)
                answers.push_back(packet);
        ASSERT_EQ(answers.size(), 1u);
        const std::vector<uint8_t>& answer = answers[0];
        ASSERT_EQ(answer.size(), 19u);
        EXPECT_EQ(answer[1], 0) << "an object answers an object target";
        EXPECT_EQ(be32At(answer, 2), kCursor);
        EXPECT_EQ(be32At(answer, 7), kItem);
        EXPECT_TRUE(sentCommands().empty()) << "the design took nothing";
    }
}

} // namespace
} // namespace housing_test
