// The world objects' switches (the settings the world keeps a copy of for its
// drawing) decide pictures that are measured when their objects are placed.
// Every switch the drawing code reads, found in the drawing's own sources, is
// turned on and off again through the settings, as the program's settings
// listener copies them: afterwards the frame drawn from the dirty rectangles
// must show what a full redraw shows, and every object's rectangle must be
// what measuring it again gives.
#include "data/config_key_rules.h"
#include "data/data_files.h"
#include "data/settings_readers.h"
#include "data/settings_registry.h"
#include "fixtures/art_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_world.h"
#include "world/cell_grid.h"
#include "world/circle_of_transparency.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/seasons.h"
#include "world/static_object.h"
#include "world/world_drawing.h"
#include "world/world_screen.h"
#include "world/world_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>

#ifndef VARDUN_SOURCE_DIR
#define VARDUN_SOURCE_DIR ""
#endif

// The test sources of a folder are compiled together: a namespace of its own.
namespace drawing_switches {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
// Graphics whose pictures a switch decides, given art of their own here.
constexpr uint16_t kFlesh = 6941;
constexpr uint16_t kBlood = 3616;
// The art drawn for flesh while it is censored.
constexpr int32_t kCensoredFleshArtId = 24871;
constexpr int32_t kStaticArtBase = 0x4000;

struct Switch {
    const char* name;
    // Sets the setting behind the switch as the settings file or the options
    // do.
    std::function<void(bool)> set;
};

const std::vector<Switch>& switches()
{
    static const std::vector<Switch> table {
        { "useCircleTrans", [](bool on) { settings().setBoolSetting(u"UseCircleTrans", on); } },
        { "treeCanopies", [](bool on) { settings().setBoolSetting(u"TreeCanopies", on); } },
        // These come from the settings files alone: a file read while the
        // program runs sets the value and then tells the readers.
        { "censorFlesh", [](bool on) { configValues().censorFlesh = on, tellSettingsReaders(); } },
        { "censorBlood", [](bool on) { configValues().censorBlood = on, tellSettingsReaders(); } },
        { "omitBlood", [](bool on) { configValues().omitBlood = on, tellSettingsReaders(); } },
    };
    return table;
}

// The switches the world objects' drawing reads: every file of the world that
// draws or measures an object.
std::set<std::string> switchesTheDrawingReads()
{
    std::set<std::string> found;
    const std::regex read(R"(worldObjectSettings\(\)\.(\w+))");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VARDUN_SOURCE_DIR) / "world")) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        const std::string text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        if (text.find("::draw(") == std::string::npos && text.find("::computeBounds(") == std::string::npos)
            continue;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), read); match != std::sregex_iterator();
             ++match)
            found.insert((*match)[1].str());
    }
    return found;
}

TEST(DrawingSwitches, EverySwitchTheDrawingReadsIsInTheTable)
{
    const std::set<std::string> read = switchesTheDrawingReads();
    ASSERT_FALSE(read.empty()) << "the world's sources were not found under " << VARDUN_SOURCE_DIR;
    std::set<std::string> listed;
    for (const Switch& entry : switches())
        listed.insert(entry.name);
    EXPECT_EQ(read, listed);
}

size_t differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Replaces a static art record as the server's art packet does: the record's
// first word states its length less the row table and the header.
void writeStaticArt(int32_t artId, int32_t width, int32_t height, uint16_t colour)
{
    std::vector<uint8_t> art = fixture::artRecordFromPixels(
        uint16_t(width), uint16_t(height), std::vector<uint16_t>(size_t(width * height), colour));
    const uint32_t stated = uint32_t(art.size()) - 2 * uint32_t(height) - 8;
    for (size_t i = 0; i < 4; ++i)
        art[i] = uint8_t(stated >> (8 * i));
    ASSERT_TRUE(dataFiles().writeArtRecord(art.data(), art.size(), artId, 0, 0));
}

// A small world drawn into a back buffer of its own.
class DrawnWorld : public testing::Test {
protected:
    // The world objects' copy of their switches follows every change, as the
    // program's world view sets it up.
    SettingsCopy m_worldCopy { takeWorldObjectSettings };

    void SetUp() override
    {
        dataFiles().setArtRecordListener(&artListener);
        writeStaticArt(kStaticArtBase + kFlesh, 44, 90, 0x7FE0);
        writeStaticArt(kCensoredFleshArtId, 30, 20, 0x03E0);
        writeStaticArt(kStaticArtBase + kBlood, 44, 70, 0x7C00);
        circleOfTransparency().setGameAreaSize(kWidth, kHeight);
        circleOfTransparency().setCentre(kWidth / 2, kHeight / 2 - 5);
    }
    void TearDown() override
    {
        for (const Switch& entry : switches())
            entry.set(false);
        setSeason(0);
        dataFiles().setArtRecordListener(nullptr);
        setWorldBackBuffer(nullptr);
    }

    std::vector<uint16_t> fullRedraw()
    {
        BackBuffer reference;
        reference.create(kWidth, kHeight, BufferFormat::Rgb555);
        reference.renderWorldDirtyRects(&drawer);
        return fixture::unrollGameArea(reference);
    }

    // Every placed object of the screen measured again gives its rectangle.
    std::string staleRectangles()
    {
        std::string stale;
        const WorldCellGrid& grid = worldCellGrid();
        for (int32_t index = 0; index < WorldCellGrid::kCellCount; ++index)
            for (WorldObject* object = grid.head(index); object; object = object->cellNext()) {
                if (!object->hasItemTile() || object->isMobile())
                    continue;
                const ScreenRect kept = object->screenRect;
                object->computeBounds();
                if (kept != object->screenRect)
                    stale += "graphic " + std::to_string(static_cast<const StaticObject*>(object)->graphic) + " ";
                object->screenRect = kept;
            }
        return stale;
    }

    fixture::SampleWorld world;
    WorldArtListener artListener;
    WorldFrameDrawer drawer;
};

class DrawingSwitch : public DrawnWorld, public testing::WithParamInterface<Switch> { };

TEST_P(DrawingSwitch, TurnedOnAndOffTheFrameAndTheRectanglesFollow)
{
    const Switch& entry = GetParam();
    // Winter, where the canopies switch decides whether the trees are drawn.
    setSeason(3);
    const int32_t px = player()->x;
    const int32_t py = player()->y;
    allocStatic(kFlesh)->enterWorldAt(px + 1, py + 1, 0);
    ASSERT_TRUE(onObjectPacket(0x40000901, kBlood, 0, 1, px - 1, py + 1, 0, 0, 0, 0));
    for (int32_t i = -3; i <= 3; ++i)
        allocStatic(fixture::kSampleWallA)->enterWorldAt(px + i, py + 3, 0);
    allocStatic(fixture::kSampleLeaves)->enterWorldAt(px + 2, py - 1, 0);
    world.centreView(kWidth, kHeight);
    BackBuffer buffer;
    buffer.create(kWidth, kHeight, BufferFormat::Rgb555);
    setWorldBackBuffer(&buffer);
    buffer.renderWorldDirtyRects(&drawer);
    ASSERT_EQ(staleRectangles(), "");
    const std::vector<uint16_t> before = fixture::unrollGameArea(buffer);

    for (bool on : { true, false }) {
        entry.set(on);
        buffer.renderWorldDirtyRects(&drawer);
        const std::vector<uint16_t> shown = fixture::unrollGameArea(buffer);
        EXPECT_EQ(differing(shown, fullRedraw()), 0u) << entry.name << (on ? " on" : " off");
        EXPECT_EQ(staleRectangles(), "") << entry.name << (on ? " on" : " off");
        if (on) {
            EXPECT_NE(differing(shown, before), 0u) << "the switch changes the picture";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorldSettings, DrawingSwitch, testing::ValuesIn(switches()),
    [](const testing::TestParamInfo<Switch>& row) { return std::string(row.param.name); });

// The circle's own values, as the settings and entering the world give
// them: a change is shown at once, without waiting for something else to
// redraw the walls it fades, and the pointer takes what is then shown.
struct CircleChange {
    const char* name;
    std::function<void()> change;
};

class CircleChanges : public DrawnWorld, public testing::WithParamInterface<CircleChange> { };

TEST_P(CircleChanges, AreShownAtOnceAndPickedAsShown)
{
    const int32_t px = player()->x;
    const int32_t py = player()->y;
    // Tall walls across the circle's middle, rising above the player.
    std::vector<StaticObject*> walls;
    for (int32_t i = -3; i <= 3; ++i) {
        walls.push_back(allocStatic(fixture::kSampleWallA));
        walls.back()->enterWorldAt(px + i, py + 1, 20);
    }
    world.centreView(kWidth, kHeight);
    CircleOfTransparency& circle = circleOfTransparency();
    circle.setRadius(16);
    circle.setCentre(kWidth / 2, kHeight / 2);
    settings().setBoolSetting(u"UseCircleTrans", true);
    BackBuffer buffer;
    buffer.create(kWidth, kHeight, BufferFormat::Rgb555);
    setWorldBackBuffer(&buffer);
    buffer.renderWorldDirtyRects(&drawer);
    // What the pointer takes at each point, asked afresh (the pointer moves
    // between the questions), with the circle as it is and as it will be.
    auto picks = [] {
        std::vector<const WorldObject*> taken;
        for (int32_t y = 0; y < kHeight; y += 2)
            for (int32_t x = 0; x < kWidth; x += 2)
                taken.push_back(worldCellGrid().pickAt(x, y, true));
        return taken;
    };
    const std::vector<const WorldObject*> before = picks();
    const int32_t radius = circle.radius();
    GetParam().change();
    const std::vector<const WorldObject*> after = picks();
    circle.setRadius(radius);
    circle.setCentre(kWidth / 2, kHeight / 2);
    buffer.renderWorldDirtyRects(&drawer);
    // The pointer rests where the change decides what it takes.
    size_t at = 0;
    while (at < before.size() && before[at] == after[at])
        ++at;
    ASSERT_LT(at, before.size()) << "the change moves a wall in or out of the circle";
    const int32_t atX = int32_t(at % size_t(kWidth / 2)) * 2;
    const int32_t atY = int32_t(at / size_t(kWidth / 2)) * 2;
    ASSERT_EQ(worldCellGrid().pickAt(atX, atY, true), before[at]);
    GetParam().change();
    buffer.renderWorldDirtyRects(&drawer);
    EXPECT_EQ(differing(fixture::unrollGameArea(buffer), fullRedraw()), 0u) << GetParam().name;
    EXPECT_EQ(worldCellGrid().pickAt(atX, atY, true), after[at])
        << GetParam().name << ": the resting pointer takes what the circle now leaves";
    settings().setBoolSetting(u"UseCircleTrans", false);
    circle.setRadius(CircleOfTransparency::kDefaultRadius);
    circle.setCentre(kWidth / 2, kHeight / 2);
}

INSTANTIATE_TEST_SUITE_P(Circle, CircleChanges,
    testing::Values(CircleChange { "Wider", [] { circleOfTransparency().setRadius(60); } },
        CircleChange { "Narrower", [] { circleOfTransparency().setRadius(2); } },
        CircleChange { "Moved", [] { circleOfTransparency().setCentre(kWidth / 2 + 50, kHeight / 2 + 30); } }),
    [](const testing::TestParamInfo<CircleChange>& row) { return std::string(row.param.name); });

} // namespace
} // namespace drawing_switches
