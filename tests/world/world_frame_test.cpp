// The world frame over the sample facet: a dirty rectangle draws exactly what
// a full redraw draws there, and the scenes keep their pictures.
#include "fixtures/facet_writer.h"
#include "fixtures/light_writer.h"
#include "fixtures/sample_world.h"
#include "support/png_writer.h"
#include "world/cell_grid.h"
#include "world/circle_of_transparency.h"
#include "world/light_files.h"
#include "world/light_pass.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/step_rules.h"
#include "world/tile_data.h"
#include "world/visibility.h"
#include "world/walking.h"
#include "world/world_drawing.h"
#include "world/world_invariants.h"
#include "world/world_screen.h"
#include "world/world_services.h"
#include "world/world_settings.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <set>

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

uint64_t hashOf(const std::vector<uint16_t>& pixels, int32_t width, int32_t height)
{
    return test::surfaceHash(pixels.data(), width, height, width);
}

void keepPicture(const std::string& name, const std::vector<uint16_t>& pixels, int32_t width, int32_t height)
{
    test::writeSurfacePng(test::picturePath(name + ".png"), pixels.data(), width, height, width);
}

class WorldFrame : public testing::Test {
protected:
    fixture::SampleWorld world;
};

TEST_F(WorldFrame, TheSampleFacetFillsTheScreenWithTerrainHouseAndTrees)
{
    std::vector<uint16_t> frame = world.drawFrame(800, 600);
    keepPicture("world_frame_sample", frame, 800, 600);
    std::set<uint16_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 60u) << "textured, lit terrain and the statics' art";
    // The centre of the screen is the player's cell: land, never the black of
    // an undrawn area.
    EXPECT_NE(frame[size_t(300 * 800 + 400)], 0);
    EXPECT_EQ(checkCellGrid(), "");
}

// Random dirty rectangles over random ring starts: each redraw must equal
// the same area of one full redraw, pixel for pixel. The ring is scrolled by
// steps of the player, at night with a lamp in its hand and the circle of
// transparency on, so that what stays at the player's screen place is drawn
// too.
TEST_F(WorldFrame, DirtyRectanglesDrawWhatAFullRedrawDraws)
{
    // A graphic that is a light source whatever its tile data says, lit by
    // shape 2 in the coloured pass and redrawn by its tile word's shape 0.
    constexpr uint16_t kLamp = 15874;
    ASSERT_TRUE(fixture::loadLightFiles({ fixture::roundLight(0, 121, 31), fixture::roundLight(2, 121, 31) }));
    WorldLightService lights;
    ScopedWorldService<WorldLights> lightGuard { lights };
    ASSERT_TRUE(equipItemOnMobile(player()->serial, 0x40000778, kLamp, 1, 0));
    lightLevels().global = 25;
    stepQueue() = StepQueue {};
    resetWalkState();
    worldObjectSettings().useCircleTrans = true;
    circleOfTransparency().setGameAreaSize(kWidth, kHeight);
    circleOfTransparency().setCentre(kWidth / 2, kHeight / 2 - 5);
    std::mt19937 random(1234);
    for (int32_t round = 0; round < 12; ++round) {
        world.centreView(kWidth, kHeight);
        BackBuffer buffer;
        buffer.create(kWidth, kHeight, BufferFormat::Rgb555);
        setWorldBackBuffer(&buffer);
        WorldFrameDrawer drawer;
        buffer.renderWorldDirtyRects(&drawer);
        // A step moves the ring's start frame by frame; the view follows
        // the player.
        const int32_t direction = int32_t(random() % 8);
        world.stepPlayer(directionDx(direction), directionDy(direction), buffer);
        buffer.renderWorldDirtyRects(&drawer);
        // Garbage in random rectangles, then only those are drawn again.
        for (int32_t n = int32_t(random() % 6) + 1; n > 0; --n) {
            int32_t left = int32_t(random() % kWidth);
            int32_t top = int32_t(random() % kHeight);
            ScreenRect rect { left, top, left + 1 + int32_t(random() % 90), top + 1 + int32_t(random() % 70) };
            rect = rect.intersected({ 0, 0, kWidth, kHeight });
            for (int32_t y = rect.top; y < rect.bottom; ++y) {
                for (int32_t x = rect.left; x < rect.right; ++x)
                    buffer.pixels()[buffer.ringIndex(x, y)] = uint16_t(random());
            }
            buffer.invalidateScreenRect(&rect);
        }
        buffer.renderWorldDirtyRects(&drawer);
        std::vector<uint16_t> partial = fixture::unrollGameArea(buffer);

        BackBuffer reference;
        reference.create(kWidth, kHeight, BufferFormat::Rgb555);
        reference.renderWorldDirtyRects(&drawer);
        std::vector<uint16_t> full = fixture::unrollGameArea(reference);
        setWorldBackBuffer(nullptr);
        ASSERT_EQ(partial, full) << "round " << round << ", ring start " << buffer.ringStart();
    }
    worldObjectSettings().useCircleTrans = false;
    lightLevels() = LightLevels {};
    lightFiles().clear();
    stepQueue() = StepQueue {};
    resetWalkState();
}

// The redraw of a range change finds, in the same order, the objects that a
// walk of every object of the screen finds: the land and statics answered a
// cell at a time, the objects that range from elsewhere one at a time (here
// a mobile whose last queued step lies four cells from where it stands).
TEST_F(WorldFrame, ARangeChangeRedrawsWhatAWalkOfEveryObjectFinds)
{
    world.centreView(kWidth, kHeight);
    const int32_t x = mapView().centreX;
    const int32_t y = mapView().centreY;
    const uint32_t serial = 0x00000BB2;
    ASSERT_TRUE(onObjectPacket(serial, 400, 0, 1, x + 1, y + 1, 0, 0, 0, 0));
    auto* walker = static_cast<Mobile*>(findItemBySerial(serial));
    ASSERT_TRUE(walker && walker->isMobile());
    MobileStep far;
    far.x = int16_t(x + 5);
    far.y = int16_t(y + 1);
    far.graphic = 400;
    walker->queueStep(far);

    const WorldCellGrid& grid = worldCellGrid();
    auto everyObject = [&](int32_t x1, int32_t y1, int32_t r1, int32_t x2, int32_t y2, int32_t r2, bool outAlso) {
        const ScreenRect area = worldGameArea();
        const WorldScreen& screen = worldScreen();
        const ScreenRect shown { area.left + screen.viewPixelX, area.top + screen.viewPixelY,
            area.right + screen.viewPixelX, area.bottom + screen.viewPixelY };
        grid.forEachCellMeeting(shown, [&](int32_t index) {
            for (WorldObject* object = grid.head(index); object; object = object->cellNext()) {
                bool inFirst = object->isWithinRangeOf(r1, x1, y1);
                bool inSecond = object->isWithinRangeOf(r2, x2, y2);
                const ScreenRect& r = object->screenRect;
                bool meets = r.top <= shown.bottom && r.bottom >= shown.top && r.left <= shown.right
                    && r.right >= shown.left;
                bool hiddenTree = object->hasItemTile() && (object->tileFlags() & kTileFoliage) != 0;
                if ((inFirst != inSecond || (outAlso && !inSecond)) && meets && (!object->isHidden() || hiddenTree))
                    invalidateWorldRect(r);
            }
        });
    };
    auto redrawn = [](auto invalidate) {
        BackBuffer buffer;
        buffer.create(kWidth, kHeight, BufferFormat::Rgb555);
        setWorldBackBuffer(&buffer);
        buffer.renderWorldDirtyRects(nullptr);
        invalidate();
        std::vector<ScreenRect> rects(buffer.dirtyRects().begin(), buffer.dirtyRects().end());
        if (buffer.isFullRedrawPending())
            rects.push_back({ -1, -1, -1, -1 });
        setWorldBackBuffer(nullptr);
        return rects;
    };
    const struct {
        int32_t dx1, dy1, range1, dx2, dy2, range2;
        bool outOfSecondAlso;
    } cases[] = {
        { 0, 0, 4, 1, 0, 4, false },
        { 1, 0, 4, 0, 0, 4, false },
        { 0, 0, 3, 0, -1, 3, false },
        { 0, 0, 2, 0, 0, 6, false },
        { -1, 1, 5, 0, 0, 5, false },
        { 0, 0, 4, 1, 0, 4, true },
        // Squares wider than the grid's window.
        { 0, 0, 40, 1, 0, 40, false },
    };
    bool walkerRedrawn = false;
    for (const auto& c : cases) {
        const int32_t x1 = x + c.dx1, y1 = y + c.dy1, x2 = x + c.dx2, y2 = y + c.dy2;
        std::vector<ScreenRect> expected
            = redrawn([&] { everyObject(x1, y1, c.range1, x2, y2, c.range2, c.outOfSecondAlso); });
        std::vector<ScreenRect> found
            = redrawn([&] { invalidateObjectsBetween(x1, y1, c.range1, x2, y2, c.range2, c.outOfSecondAlso); });
        EXPECT_EQ(found, expected) << "from (" << c.dx1 << ", " << c.dy1 << ") range " << c.range1 << " to ("
                                   << c.dx2 << ", " << c.dy2 << ") range " << c.range2;
        EXPECT_EQ(expected.empty(), c.range1 > 20) << "borders beyond the screen redraw nothing";
        walkerRedrawn |= walker->isWithinRangeOf(c.range1, x1, y1) != walker->isWithinRangeOf(c.range2, x2, y2);
    }
    EXPECT_TRUE(walkerRedrawn) << "the mobile crossed a border its cell did not";
    walker->destroy();
}

struct Scene {
    const char* name;
    uint64_t hash;
};

class WorldScenes : public WorldFrame, public testing::WithParamInterface<Scene> { };

TEST_P(WorldScenes, KeepTheirPictures)
{
    const Scene& scene = GetParam();
    std::string name = scene.name;
    if (name == "grey")
        player()->graphic = 402;
    if (name == "roof_cut")
        world.placePlayer(fixture::kSampleCentreX + 3, fixture::kSampleCentreY - 5, 0);
    if (name == "foliage")
        world.placePlayer(fixture::kSampleCentreX - 6, fixture::kSampleCentreY + 5, 0);
    std::vector<uint16_t> frame = world.drawFrame(kWidth, kHeight);
    keepPicture("world_scene_" + name, frame, kWidth, kHeight);
    uint64_t hash = hashOf(frame, kWidth, kHeight);
    EXPECT_EQ(hash, scene.hash) << name << ": 0x" << std::hex << hash;
}

INSTANTIATE_TEST_SUITE_P(Sample, WorldScenes,
    testing::Values(Scene { "terrain", 0xd81b657a4c1fc8cb }, Scene { "grey", 0xf5496b836fbcfee4 },
        Scene { "roof_cut", 0xe4315dc5cd88c6fa }, Scene { "foliage", 0x7d57dce7333f806e }),
    [](const testing::TestParamInfo<Scene>& row) { return std::string(row.param.name); });

} // namespace
