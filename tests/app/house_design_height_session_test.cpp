// The roof height a character chose does not outlive the world: leaving it
// (every window but the lasting ones closed, the session's resets run), the
// next character's roof page starts at the first height.
#include "app/world_session_wiring.h"
#include "housing/designed_house.h"
#include "protocol/world_session_resets.h"

#include <gtest/gtest.h>

namespace {

using namespace housing_test;

class RoofHeightAcrossWorlds : public DesignedHouse { };

TEST_F(RoofHeightAcrossWorlds, TheNextCharactersRoofPageStartsAtTheFirstHeight)
{
    addWorldSessionResets();
    standAt(27);
    housing::HouseDesignGump* window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    window->showPanel(housing::HouseDesignGump::kRoofStyles);
    designer().adjustHeight(12);
    ASSERT_EQ(designer().heightStep(), 6);

    gumpCloseAllButPersistent();
    runWorldSessionResets();

    standAt(27);
    designMode(kDesignedHouse, kBeginDesign);
    window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    window->showPanel(housing::HouseDesignGump::kRoofStyles);
    EXPECT_EQ(designer().heightStep(), 2);
    choose(housing::kPlacePieceTool, kRoofPiece);
    sentCommands();
    pressAt(pointOf(kCentreX + 1, kCentreY + 1, 27));
    EXPECT_EQ(sentCommands(), (std::vector<SentCommand> { { kPlaceComponentAtHeight, { kRoofPiece, 1, 1, 0 } } }));
}

} // namespace
