// The height the roof styles page sets: pieces placed there go that much
// higher, and the height belongs to the page, so that once the window has
// closed the pieces the server adds stay at their own height.
#include "gump/gump_painters.h"
#include "housing/designed_house.h"

#include <gtest/gtest.h>

namespace housing_test {
namespace {

class RoofHeight : public DesignedHouse {
protected:
    RoofHeight() { withWindowArt = true; }

    // A press and release of the button at a screen point, as the mouse code
    // hands them to the gump the hit test finds there.
    static void clickAt(int32_t x, int32_t y, bool right = false)
    {
        CGump* under = gumpHitTest(x, y, nullptr, true);
        ASSERT_NE(under, nullptr);
        under->screenToLocal(x, y);
        if (right) {
            under->onRightDown(x, y);
            under->onRightUp(x, y);
        } else {
            under->onLeftDown(x, y);
            under->onLeftUp(x, y);
        }
    }
};

// The server is told the height, and the house holds the piece that much
// higher (a lowered roof edge 3 less).
TEST_F(RoofHeight, HeightModeSendsTheHeightAndKeepsThePieceThatMuchHigher)
{
    standAt(7);
    housing::HouseDesignGump* window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    window->showPanel(housing::HouseDesignGump::kRoofStyles);
    // The raise button, twice, low on its face where the window's frame
    // lies under it.
    const GumpArtSize raise = gumpArtSize(22414);
    clickAt(window->x() + 349 + raise.width / 2, window->y() + raise.height - 2);
    clickAt(window->x() + 349 + raise.width / 2, window->y() + raise.height - 2);
    ASSERT_EQ(designer().heightAdjust(), 6);
    choose(housing::kPlacePieceTool, kRoofPiece);
    sentCommands();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponentAtHeight, { kRoofPiece, 1, 1, 6 } } }));
    EXPECT_TRUE(houseHas(1, 1, 13, kRoofPiece));

    choose(housing::kPlacePieceTool, kLoweredRoofPiece);
    pressAt(pointOf(kCentreX + 2, kCentreY + 1, 7));
    EXPECT_EQ(sentCommands(),
        (std::vector<SentCommand> { { kPlaceComponentAtHeight, { kLoweredRoofPiece, 2, 1, 3 } } }));
    EXPECT_TRUE(houseHas(2, 1, 10, kLoweredRoofPiece));

    clickAt(window->x() + 20, window->y() + 30, true);
    ASSERT_EQ(housing::houseDesignGump(), nullptr) << "the right button closes the window";
    designMode(kDesignedHouse, kAddPiece, kWallPiece, 3, 3, 7);
    EXPECT_TRUE(houseHas(3, 3, 7, kWallPiece)) << "the server's piece stays at its own height";
}

// Whatever page of the window shows when it closes, with a height chosen
// and a piece of it in hand, nothing the page set stays: no tool, no piece,
// no height mode, no design cursor or preview, and the server's additions to
// the house stay at their own height.
TEST_F(RoofHeight, NoPageLeavesItsModeBehindTheWindow)
{
    using housing::HouseDesignGump;
    int16_t row = -2;
    for (int32_t panel = HouseDesignGump::kActionPanel; panel <= HouseDesignGump::kRoofCategories; ++panel, ++row) {
        SCOPED_TRACE(panel);
        if (!housing::houseDesignGump())
            designMode(kDesignedHouse, kBeginDesign);
        HouseDesignGump* window = housing::houseDesignGump();
        ASSERT_NE(window, nullptr);
        if (panel == HouseDesignGump::kActionPanel)
            window->showActions();
        else
            window->showPanel(panel);
        designer().adjustHeight(3);
        choose(housing::kPlacePieceTool, kRoofPiece);

        clickAt(window->x() + 20, window->y() + 30, true);
        ASSERT_EQ(housing::houseDesignGump(), nullptr);
        EXPECT_EQ(designer().tool(), housing::kNoDesign);
        EXPECT_EQ(designer().currentComponent(), -1);
        EXPECT_FALSE(designer().heightMode());
        EXPECT_FALSE(targetingState().targetingActive);
        EXPECT_FALSE(multiPreview()->hasDesign());
        EXPECT_TRUE(designer().marks().empty());
        designMode(kDesignedHouse, kAddPiece, kWallPiece, row, 1, 7);
        EXPECT_TRUE(houseHas(row, 1, 7, kWallPiece)) << "the server's piece stays at its own height";
    }
}

} // namespace
} // namespace housing_test
