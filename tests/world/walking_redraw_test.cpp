// The player walks through the walking code (a step request, the server's
// acknowledgement, a frame of updateWalking each tick) while the view scrolls
// the ring under it and each frame draws only its dirty rectangles. What
// stays at the player's screen place while the world slides under it (the
// light it carries, the circle of transparency) must be redrawn on both
// sides of each scroll: every frame must show what a full redraw shows.
#include "fixtures/facet_writer.h"
#include "fixtures/light_writer.h"
#include "fixtures/sample_world.h"
#include "world/circle_of_transparency.h"
#include "world/light_files.h"
#include "world/light_pass.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/tile_data.h"
#include "world/walking.h"
#include "world/world_drawing.h"
#include "world/world_screen.h"
#include "world/world_services.h"
#include "world/world_settings.h"

#include <gtest/gtest.h>

#include <string>

// The test sources of a folder are compiled together: a namespace of its own.
namespace walking_redraw {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr uint16_t kTorch = 0x0A22;
constexpr uint32_t kTorchSerial = 0x40000777;

void makeLightSourceTile(int32_t id)
{
    TileDataItemGroup data;
    for (int32_t i = 0; i < 32; ++i)
        data.records[size_t(i)] = tileData().item(id / 32 * 32 + i);
    data.records[size_t(id % 32)].flags = kTileLightSource;
    data.records[size_t(id % 32)].tileExtra = 0;
    ItemGroupChange change;
    tileData().applyItemGroup(TileData::kFirstItemGroup + id / 32, data, change);
}

size_t differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

std::vector<uint16_t> fullRedraw()
{
    BackBuffer reference;
    reference.create(kWidth, kHeight, BufferFormat::Rgb555);
    WorldFrameDrawer drawer;
    reference.renderWorldDirtyRects(&drawer);
    return fixture::unrollGameArea(reference);
}

struct WalkScene {
    const char* name;
    bool night;
    // The layer the player holds the torch in; 0 for none.
    int32_t torchLayer;
    bool circle;
};

class WalkingRedraw : public testing::TestWithParam<WalkScene> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture::loadLightFiles({ fixture::roundLight(0, 121, 31) }));
        makeLightSourceTile(kTorch);
        lightLevels() = LightLevels {};
        stepQueue() = StepQueue {};
        resetWalkState();
        mapView().centreZ = player()->z;
        circleOfTransparency().setGameAreaSize(kWidth, kHeight);
        circleOfTransparency().setCentre(kWidth / 2, kHeight / 2 - 5);
    }
    void TearDown() override
    {
        setWorldBackBuffer(nullptr);
        worldObjectSettings().useCircleTrans = false;
        lightFiles().clear();
        lightLevels() = LightLevels {};
        stepQueue() = StepQueue {};
        resetWalkState();
    }

    // One step through the walking code, the server acknowledging it at
    // once; returns the most pixels any frame showed unlike a full redraw.
    size_t walk(int32_t dx, int32_t dy, BackBuffer& buffer, WorldFrameDrawer& drawer)
    {
        size_t worst = 0;
        world.stepPlayer(dx, dy, buffer, [&] {
            buffer.renderWorldDirtyRects(&drawer);
            worst = std::max(worst, differing(fixture::unrollGameArea(buffer), fullRedraw()));
        });
        return worst;
    }

    fixture::SampleWorld world;
    WorldLightService lights;
    ScopedWorldService<WorldLights> lightGuard { lights };
};

TEST_P(WalkingRedraw, EveryFrameOfAWalkShowsWhatAFullRedrawShows)
{
    const WalkScene& scene = GetParam();
    if (scene.night)
        lightLevels().global = 25;
    if (scene.torchLayer != 0) {
        ASSERT_TRUE(equipItemOnMobile(player()->serial, kTorchSerial, kTorch, scene.torchLayer, 0));
        ASSERT_TRUE(LightSourceList::isLinked(findItemBySerial(kTorchSerial)));
    }
    worldObjectSettings().useCircleTrans = scene.circle;
    // A row of walls in front of the player, rising above it into the circle.
    const int32_t px = player()->x;
    const int32_t py = player()->y;
    for (int32_t i = -3; i <= 6; ++i)
        allocStatic(fixture::kSampleWallA)->enterWorldAt(px + i, py + 2, 0);

    BackBuffer buffer;
    buffer.create(kWidth, kHeight, BufferFormat::Rgb555);
    setWorldBackBuffer(&buffer);
    updateViewPosition();
    WorldFrameDrawer drawer;
    buffer.renderWorldDirtyRects(&drawer);
    const int32_t steps[][2] = { { 1, 0 }, { 1, 0 }, { 0, 1 }, { 1, 0 } };
    for (const auto& step : steps)
        EXPECT_EQ(walk(step[0], step[1], buffer, drawer), 0u) << "step " << step[0] << "," << step[1];
    EXPECT_EQ(player()->x, px + 3) << "the walk took its steps";
    EXPECT_EQ(player()->y, py + 1);
    // Standing afterwards, the picture stays right.
    for (int32_t frame = 0; frame < 3; ++frame) {
        updateWalking();
        buffer.renderWorldDirtyRects(&drawer);
    }
    EXPECT_EQ(differing(fixture::unrollGameArea(buffer), fullRedraw()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, WalkingRedraw,
    testing::Values(WalkScene { "DayNothingCarried", false, 0, false }, WalkScene { "NightTorchInTheRightHand", true, 1, false },
        WalkScene { "NightTorchInTheLeftHand", true, 2, false }, WalkScene { "DayCircleOverTheWalls", false, 0, true },
        WalkScene { "NightTorchAndCircle", true, 2, true }),
    [](const testing::TestParamInfo<WalkScene>& row) { return std::string(row.param.name); });

} // namespace
} // namespace walking_redraw
