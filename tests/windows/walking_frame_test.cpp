// The world view's frame while the player walks: each step scrolls the ring
// and draws only what changed, with the windows composed over it; after ten
// steps the screen must be what one full redraw of the same state shows, with
// the circle of transparency off and on (its fade stays at the screen's centre
// while the walls it fades scroll under it).

#include "windows/windows_test_support.h"

#include "fixtures/facet_writer.h"

#include "support/png_writer.h"
#include "windows/container_gump.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/world_view_gump.h"
#include "world/circle_of_transparency.h"
#include "world/mobile.h"
#include "world/static_object.h"
#include "world/walking.h"
#include "world/world_drawing.h"
#include "world/world_screen.h"
#include "world/world_settings.h"

#include <gtest/gtest.h>

namespace {

class WalkingFrame : public windows_test::WindowDesktop, public testing::WithParamInterface<bool> {
protected:
    WalkingFrame()
    {
        // The walk starts afresh, whatever an earlier test left in the queue.
        stepQueue() = StepQueue {};
        resetWalkState();
        setWorldBackBuffer(&buffer);
        buffer.invalidateWholeScreen();
        buffer.renderWorldDirtyRects(&drawer);
        presenter.onPresent = [this] { shown = screenPicture(); };
    }
    ~WalkingFrame() override
    {
        worldObjectSettings().useCircleTrans = false;
        stepQueue() = StepQueue {};
        resetWalkState();
    }

    void frame()
    {
        buffer.renderWorldDirtyRects(&drawer);
        gumpRedrawRect({ 0, 0, buffer.width(), buffer.height() }, true);
    }

    WorldFrameDrawer drawer;
    std::vector<uint16_t> shown;
};

TEST_P(WalkingFrame, TenStepsShowWhatAFullRedrawOfTheSameStateShows)
{
    worldObjectSettings().useCircleTrans = GetParam();
    circleOfTransparency().setGameAreaSize(buffer.gameWidth(), buffer.gameHeight());
    circleOfTransparency().setCentre(buffer.gameWidth() / 2, buffer.gameHeight() / 2 - 5);
    // Walls just north of the walk, rising above the player into the circle.
    for (int32_t i = -4; i <= 2; ++i)
        allocStatic(fixture::kSampleWallA)->enterWorldAt(player()->x + i, player()->y - 1, 0);
    buffer.invalidateWholeScreen();
    auto* view = new WorldViewGump(false);
    view->setVisible(true);
    ContainerItem* backpack = playerBackpack();
    CGump* container = openContainerGump(backpack->serial, 60);
    ASSERT_NE(container, nullptr);
    container->moveTo(400, 20, true, nullptr, false);
    PaperdollGump* doll = openPaperdoll(player()->serial, "Walker", 0);
    ASSERT_NE(doll, nullptr);
    doll->moveTo(10, 150, true, nullptr, false);
    Mobile* other = addMobile(0x00000901, player()->x - 2, player()->y + 3);
    ASSERT_NE(other, nullptr);
    makeBarkGump(other, "Hail, walker!", 946, 3);
    frame();

    // West, south-west, south and back north-east: the view scrolls each way.
    const int32_t steps[10][2] = { { -1, 0 }, { -1, 0 }, { -1, 1 }, { 0, 1 }, { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, -1 },
        { 1, -1 }, { -1, 0 } };
    const int32_t startX = player()->x;
    const int32_t startY = player()->y;
    for (const auto& step : steps) {
        clock.advance(200);
        world.stepPlayer(step[0], step[1], buffer);
        gumpUpdateOverheads();
        frame();
    }
    EXPECT_EQ(player()->x - startX, -1) << "the walk took its steps";
    EXPECT_EQ(player()->y - startY, 2);
    const std::vector<uint16_t> walked = shown;
    test::writeSurfacePng(test::picturePath("walked_ten_steps.png"), walked.data(), 640, 480, 640);

    buffer.invalidateWholeScreen();
    frame();
    test::writeSurfacePng(test::picturePath("walked_full_redraw.png"), shown.data(), 640, 480, 640);
    ASSERT_EQ(walked.size(), shown.size());
    size_t differences = 0;
    for (size_t i = 0; i < walked.size(); ++i)
        differences += walked[i] != shown[i];
    EXPECT_EQ(differences, 0u);
    // And the world under the windows is the world a new buffer draws at
    // the same view.
    BackBuffer fresh;
    fresh.create(buffer.gameWidth(), buffer.gameHeight(), BufferFormat::Rgb555);
    fresh.renderWorldDirtyRects(&drawer);
    EXPECT_EQ(fixture::unrollGameArea(buffer), fixture::unrollGameArea(fresh));
}

INSTANTIATE_TEST_SUITE_P(CircleOfTransparency, WalkingFrame, testing::Bool(),
    [](const testing::TestParamInfo<bool>& row) { return std::string(row.param ? "On" : "Off"); });

} // namespace
