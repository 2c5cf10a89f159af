// Course maps: the land picture made from the multi map image, the pins and
// lines, and editing as the server grants it: adding, inserting at a
// segment's middle, dragging, removing, clearing, and the server changing
// the course under a drag.

#include "reading_desktop.h"

#include "fixtures/facet_writer.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/server_packet.h"
#include "protocol/protocol_handlers.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "support/png_writer.h"
#include "support/reading_window_packets.h"
#include "windows/course_map.h"
#include "protocol/world_packet_windows.h"
#include "windows/course_map_image.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;

constexpr uint32_t kMap = 0x40000505;

std::vector<uint8_t> imageBytes(uint32_t width, uint32_t height, const std::vector<uint8_t>& runs)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : { width, height }) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
    }
    for (uint8_t run : runs)
        bytes.push_back(run);
    return bytes;
}

TEST(CourseMapImage, LandRunsAreCountedIntoTheMapAndColouredByDensity)
{
    // An 8 x 4 image: 3 land, 5 sea, then 4 land and 4 sea, then a full
    // land row and one more land pixel.
    const std::vector<uint8_t> file = imageBytes(8, 4, { 0x83, 0x05, 0x84, 0x04, 0x88, 0x81 });
    // The whole world onto a 4 x 2 map: each map pixel takes two columns
    // and two rows of the image.
    const CourseArea world { 0, 0, kMultiMapWorldWidth, kMultiMapWorldHeight };
    const std::vector<uint8_t> counts = countMultiMapLand(file, world, 4, 2);
    ASSERT_EQ(counts.size(), 8u);
    EXPECT_EQ(counts, std::vector<uint8_t>({ 4, 3, 0, 0, 3, 2, 2, 2 }));
    uint16_t ramp[32];
    for (int i = 0; i < 32; ++i)
        ramp[i] = uint16_t(100 + i);
    const std::vector<uint16_t> colours = colourMultiMapLand(counts, ramp);
    // The densest is the ramp's first colour: 31 x (4 - k) / 4 for a count k.
    EXPECT_EQ(colours, std::vector<uint16_t>({ 100, 107, 0, 0, 107, 115, 115, 115 }));
}

TEST(CourseMapImage, AShortFileStopsAtItsEndAndAnEmptyOneDrawsNothing)
{
    const CourseArea world { 0, 0, kMultiMapWorldWidth, kMultiMapWorldHeight };
    std::vector<uint8_t> whole = imageBytes(8, 4, { 0x83, 0x05, 0x84, 0x04, 0x88, 0x81 });
    for (size_t cut = 1; cut <= whole.size(); ++cut) {
        const std::vector<uint8_t> shorter(whole.begin(), whole.end() - std::ptrdiff_t(cut));
        const std::vector<uint8_t> counts = countMultiMapLand(shorter, world, 4, 2);
        if (shorter.size() < 8)
            EXPECT_TRUE(counts.empty()) << cut;
        else
            EXPECT_EQ(counts.size(), 8u) << cut;
    }
    // A huge image whose runs end early; runs past the image are not read.
    EXPECT_EQ(countMultiMapLand(imageBytes(0xFFFFFFFF, 0xFFFFFFFF, { 0xFF, 0xFF }), world, 4, 2).size(), 8u);
    EXPECT_EQ(countMultiMapLand(imageBytes(2, 1, { 0x8F, 0x8F, 0x8F }), world, 4, 2),
        std::vector<uint8_t>({ 1, 0, 1, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(countMultiMapLand(imageBytes(0, 4, { 0x83 }), world, 4, 2).empty());
}

// A map cut to fewer pixels than it was asked for keeps the scale asked
// for: its pixels are the top left of the whole map's.
TEST(CourseMapImage, ACutMapKeepsTheScaleOfTheWholeOne)
{
    const std::vector<uint8_t> file = imageBytes(8, 4, { 0x83, 0x05, 0x84, 0x04, 0x88, 0x81 });
    const CourseArea world { 0, 0, kMultiMapWorldWidth, kMultiMapWorldHeight };
    EXPECT_EQ(countMultiMapLand(file, world, 4, 2, 3, 1), std::vector<uint8_t>({ 4, 3, 0 }));
    EXPECT_EQ(countMultiMapLand(file, world, 4, 2, 4, 2), countMultiMapLand(file, world, 4, 2));
}

TEST(CourseMapImage, TheRectanglesLastColumnStaysOnTheMap)
{
    // One land pixel at the last column of the rectangle.
    const std::vector<uint8_t> file = imageBytes(8, 1, { 0x07, 0x81 });
    const std::vector<uint8_t> counts = countMultiMapLand(file, { 0, 0, kMultiMapWorldWidth * 7 / 8, 4096 }, 7, 1);
    ASSERT_EQ(counts.size(), 7u);
    EXPECT_EQ(counts[6], 1);
}

class CourseMaps : public windows_test::ReadingDesktop {
protected:
    CourseMaps() { playerBackpack(); }

    CourseGump* open()
    {
        addToContainer(kMap, fixture::kSampleMapGraphic, 100, 100, 0x40000100);
        service<CourseMapWindows>().openCourseMap(kMap, 5021, { 904, 1124, 2104, 2084, 240, 192 });
        CourseGump* window = findCourseGump(kMap);
        if (window)
            window->moveTo(40, 40, true, nullptr, false);
        return window;
    }
    MapItem& map() { return *static_cast<MapItem*>(findItemBySerial(kMap)); }
    void pin(uint16_t x, uint16_t y) { dispatch(test::mapPlotPacket(kMap, 1, 0, x, y)); }
    void grantEditing() { dispatch(test::mapPlotPacket(kMap, 7, 1, 0, 0)); }
    // A click at a window point, taken once the double-click time passed.
    void clickMap(CourseGump& window, int32_t x, int32_t y) { click(window.x() + x, window.y() + y); }
};

TEST_F(CourseMaps, TheMapShowsTheLandPinsAndLines)
{
    CourseGump* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 240 + 44);
    EXPECT_EQ(window->height(), 192 + 61);
    pin(20, 20);
    pin(120, 100);
    pin(200, 60);
    ASSERT_EQ(map().plotPointCount(), 3);
    EXPECT_EQ(map().plotPoints()[0].x, 20 + 24);
    EXPECT_EQ(map().plotPoints()[0].y, 20 + 31);
    composeAll();
    std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("reading_course_map.png"), picture.data(), 640, 480, 640);
    EXPECT_EQ(test::surfaceHash(picture.data(), 640, 480, 640), 0x3ca72c2ce5eee121ull) << std::hex
        << test::surfaceHash(picture.data(), 640, 480, 640);
    // The line between pins 2 and 3 is white at its middle.
    const int32_t middleX = (120 + 200) / 2 + 24;
    const int32_t middleY = (100 + 60) / 2 + 31;
    EXPECT_EQ(screenPixel(window->x() + middleX, window->y() + middleY), CourseGump::kLineColour);
    // The land: every map pixel either keeps the frame's centre or is a
    // colour of hue 348's ramp.
    const auto& ramp = hueTable().entry(347).colours;
    int32_t land = 0;
    for (int32_t y = 0; y < 192; y += 7) {
        for (int32_t x = 0; x < 240; x += 7) {
            const uint16_t shown = screenPixel(window->x() + 24 + x, window->y() + 31 + y);
            const bool ramped = std::find(ramp.begin(), ramp.end(), shown) != ramp.end();
            land += ramped ? 1 : 0;
        }
    }
    EXPECT_GT(land, 100);
}

// The course's lines are given in a 5-5-5 colour and the insertion mark is
// a blend over the page; on a 5-6-5 screen (the form the Use565 setting
// switches text and art to) the map shows every pixel in that form.
TEST_F(CourseMaps, TheMapShowsInTheScreensPixelForm)
{
    std::vector<uint16_t> shown[2];
    fillWorld();
    composeAll();
    const std::vector<uint16_t> empty = screenPicture();
    for (bool is565 : { false, true }) {
        windows_test::ScopedPixelForm form(is565);
        CourseGump* window = open();
        ASSERT_NE(window, nullptr);
        grantEditing();
        pin(20, 20);
        pin(120, 20);
        pin(120, 120);
        // Near the first segment's middle: the insertion mark shows there.
        pointAt(window->x() + 90, window->y() + 56);
        ASSERT_TRUE(window->isInsertMarkOn());
        composeAll();
        shown[is565] = screenPicture();
        dispatch(test::mapPlotPacket(kMap, 5, 0, 0, 0));
        closeGump(window);
        fillWorld();
    }
    EXPECT_EQ(windows_test::pixelsOffThe565Form(empty, shown[0], shown[1]), 0);
}

// A pin on the map's last column is drawn one pixel further left than its
// centring puts it, so that it keeps inside the frame; one column in, it is
// centred.
TEST_F(CourseMaps, APinOnTheLastColumnIsDrawnOnePixelFurtherLeft)
{
    CourseGump* window = open();
    ASSERT_NE(window, nullptr);
    const fixture::GumpArtPicture art = fixture::sampleGumpArt().at(CourseGump::kPinArt);
    for (const uint16_t column : { uint16_t(238), uint16_t(239) }) {
        dispatch(test::mapPlotPacket(kMap, 5, 0, 0, 0));
        pin(column, 100);
        composeAll();
        const int32_t centreX = column + CourseGump::kMapX;
        const int32_t left = centreX - art.width / 2 - (column == 239 ? 1 : 0);
        const int32_t top = 100 + CourseGump::kMapY - art.height / 2;
        int32_t matching = 0;
        int32_t inked = 0;
        for (int32_t y = 0; y < art.height; ++y) {
            for (int32_t x = 0; x < art.width; ++x) {
                if (art.at(x, y) == 0)
                    continue;
                ++inked;
                matching += screenPixel(window->x() + left + x, window->y() + top + y) == art.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(matching, inked) << "column " << column;
    }
}

TEST_F(CourseMaps, NothingIsEditedBeforeTheServerGrantsIt)
{
    CourseGump* window = open();
    takePackets();
    clickMap(*window, 100, 100);
    EXPECT_EQ(map().plotPointCount(), 0);
    EXPECT_FALSE(window->clearButton()->isVisible());
    // The toggle asks, with the place (0, 0) less the map's margins, and
    // shows the asking face until the server answers.
    auto clickToggle = [&] {
        click(window->x() + window->editButton()->x() + 3, window->y() + window->editButton()->y() + 3);
    };
    clickToggle();
    std::vector<Bytes> sent = takePacketsWithId(0x56);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "56 40 00 05 05 06 00 FF E8 FF E1");
    EXPECT_EQ(window->editButton()->currentPage(), 1);
    // Refused: the toggle shows again that nothing is edited.
    dispatch(test::mapPlotPacket(kMap, 8, 0, 0, 0));
    EXPECT_FALSE(window->isEditMode());
    EXPECT_EQ(window->editButton()->currentPage(), 0);
    clickToggle();
    ASSERT_EQ(takePacketsWithId(0x56).size(), 1u);
    grantEditing();
    EXPECT_TRUE(window->isEditMode());
    EXPECT_TRUE(window->clearButton()->isVisible());
    EXPECT_EQ(window->editButton()->currentPage(), 1);
    // Asked to end and refused: still editing, and shown so.
    clickToggle();
    dispatch(test::mapPlotPacket(kMap, 8, 0, 0, 0));
    EXPECT_TRUE(window->isEditMode());
    EXPECT_EQ(window->editButton()->currentPage(), 1);
    dispatch(test::mapPlotPacket(kMap, 7, 0, 0, 0));
    EXPECT_FALSE(window->isEditMode());
    EXPECT_EQ(window->editButton()->currentPage(), 0);
}

TEST_F(CourseMaps, AClickAppendsAndAClickNearASegmentInsertsAtItsMiddle)
{
    CourseGump* window = open();
    grantEditing();
    pin(20, 20);
    pin(120, 20);
    takePackets();
    // Far from the segment: appended where clicked.
    clickMap(*window, 150, 150);
    ASSERT_EQ(map().plotPointCount(), 3);
    EXPECT_EQ(map().plotPoints()[2].x, 150);
    std::vector<Bytes> sent = takePacketsWithId(0x56);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "56 40 00 05 05 01 00 00 7E 00 77");
    // Five pixels below the first segment's middle: inserted at the middle.
    clickMap(*window, 90, 56);
    ASSERT_EQ(map().plotPointCount(), 4);
    EXPECT_EQ(map().plotPoints()[1].x, (44 + 144) / 2);
    EXPECT_EQ(map().plotPoints()[1].y, 51);
    sent = takePacketsWithId(0x56);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "56 40 00 05 05 02 01 00 46 00 14");
    // A double click adds nothing.
    doubleClick(window->x() + 200, window->y() + 180);
    EXPECT_EQ(map().plotPointCount(), 4);
}

TEST_F(CourseMaps, FiftyPinsAreTheMost)
{
    CourseGump* window = open();
    grantEditing();
    for (int32_t i = 0; i < CourseGump::kMaxPins; ++i)
        pin(uint16_t(5 + i * 4), uint16_t(5 + (i % 2) * 150));
    takePackets();
    clickMap(*window, 30, 100);
    EXPECT_EQ(map().plotPointCount(), CourseGump::kMaxPins);
    EXPECT_TRUE(takePacketsWithId(0x56).empty());
    pointAt(window->x() + 30, window->y() + 100);
    EXPECT_FALSE(window->isInsertMarkOn());
}

TEST_F(CourseMaps, DraggingAPinMovesItOrTakesItOffTheMap)
{
    CourseGump* window = open();
    grantEditing();
    pin(20, 20);
    pin(120, 20);
    pin(120, 120);
    takePackets();
    // Pin 2 dragged to a new place inside.
    pressLeft(window->x() + 144, window->y() + 51);
    pointAt(window->x() + 160, window->y() + 90);
    EXPECT_TRUE(window->isDraggingPin());
    EXPECT_EQ(map().plotPointCount(), 2);
    releaseLeft(window->x() + 160, window->y() + 90);
    ASSERT_EQ(map().plotPointCount(), 3);
    EXPECT_EQ(map().plotPoints()[1].x, 160);
    EXPECT_EQ(map().plotPoints()[1].y, 90);
    std::vector<Bytes> sent = takePacketsWithId(0x56);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "56 40 00 05 05 03 01 00 88 00 3B");
    // Pin 1 dragged off the map: removed, the others renumbered.
    pressLeft(window->x() + 44, window->y() + 51);
    pointAt(window->x() + 5, window->y() + 5);
    releaseLeft(window->x() + 5, window->y() + 5);
    ASSERT_EQ(map().plotPointCount(), 2);
    EXPECT_EQ(map().plotPoints()[0].x, 160);
    sent = takePacketsWithId(0x56);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "56 40 00 05 05 04 00 FF E8 FF E1");
    // Pin 2 dragged, and the window closed by the right button before the
    // left one comes up: the pin is back where it was, no move was sent.
    advance(kDoubleClickMs + 10);
    pressLeft(window->x() + 144, window->y() + 151);
    pointAt(window->x() + 150, window->y() + 100);
    ASSERT_TRUE(window->isDraggingPin());
    EXPECT_EQ(map().plotPointCount(), 1);
    pressRight(window->x() + 150, window->y() + 100);
    releaseRight(window->x() + 150, window->y() + 100);
    ASSERT_EQ(findCourseGump(kMap), nullptr);
    releaseLeft(150, 100);
    ASSERT_EQ(map().plotPointCount(), 2);
    EXPECT_EQ(map().plotPoints()[1].x, 144);
    EXPECT_EQ(map().plotPoints()[1].y, 151);
    sent = takePacketsWithId(0x56);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "56 40 00 05 05 06 00 FF E8 FF E1") << "only the end of the edit";
}

TEST_F(CourseMaps, AQuickDragOfTheWindowAddsNoPin)
{
    CourseGump* window = open();
    grantEditing();
    takePackets();
    // Pressed on the open map, moved well past the drag threshold and let go
    // before the double-click time: the window moved, no click was made.
    const int32_t startX = window->x();
    pressLeft(window->x() + 100, window->y() + 100);
    pointAt(window->x() + 130, window->y() + 120);
    releaseLeft(pointer.x, pointer.y);
    advance(kDoubleClickMs + 10);
    EXPECT_EQ(window->x(), startX + 30);
    EXPECT_EQ(map().plotPointCount(), 0);
    EXPECT_TRUE(takePacketsWithId(0x56).empty());
}

TEST_F(CourseMaps, TheServerClearingTheCourseUnderADragLeavesNothingStale)
{
    CourseGump* window = open();
    grantEditing();
    pin(20, 20);
    pin(120, 20);
    pin(120, 120);
    pressLeft(window->x() + 144, window->y() + 51);
    pointAt(window->x() + 160, window->y() + 90);
    ASSERT_TRUE(window->isDraggingPin());
    dispatch(test::mapPlotPacket(kMap, 5, 0, 0, 0));
    pointAt(window->x() + 170, window->y() + 95);
    releaseLeft(window->x() + 170, window->y() + 95);
    // The dropped pin goes back at the course's end.
    ASSERT_EQ(map().plotPointCount(), 1);
    EXPECT_EQ(map().plotPoints()[0].x, 170);
    composeAll();
}

TEST_F(CourseMaps, TheClearButtonClearsAtOnceAndClosingEndsTheEdit)
{
    CourseGump* window = open();
    grantEditing();
    pin(20, 20);
    takePackets();
    click(window->x() + window->clearButton()->x() + 3, window->y() + window->clearButton()->y() + 3);
    EXPECT_EQ(map().plotPointCount(), 0);
    EXPECT_EQ(hexOf(takePacketsWithId(0x56).at(0)), "56 40 00 05 05 05 00 FF E8 FF E1");
    // Closed by a close-all while a pin of a new course is dragged: the edit
    // ends and the course keeps every pin.
    pin(20, 20);
    pin(120, 20);
    pressLeft(window->x() + 44, window->y() + 51);
    pointAt(window->x() + 80, window->y() + 90);
    ASSERT_TRUE(window->isDraggingPin());
    gumpCloseAllClosable();
    EXPECT_EQ(findCourseGump(kMap), nullptr);
    EXPECT_EQ(hexOf(takePacketsWithId(0x56).at(0)), "56 40 00 05 05 06 00 FF E8 FF E1");
    ASSERT_EQ(map().plotPointCount(), 2);
    EXPECT_EQ(map().plotPoints()[0].x, 44);
    EXPECT_EQ(map().plotPoints()[0].y, 51);
    releaseLeft(80, 90);
}

// The largest map a packet may ask for is cut to the screen before its
// page is made: a window no larger than the screen, opened as quickly as a
// map of the usual size.
TEST_F(CourseMaps, AMapLargerThanTheScreenIsCutToIt)
{
    registerProtocolHandlers();
    addToContainer(kMap, fixture::kSampleMapGraphic, 100, 100, 0x40000100);
    dispatch(fixture::ServerPacket(0x90, fixture::ServerPacket::Length::Fixed)
                 .u32(kMap).u16(5021).u16(0).u16(0).u16(5000).u16(4000).u16(CourseGump::kMaxMapSide)
                 .u16(CourseGump::kMaxMapSide - 1)
                 .bytes());
    CourseGump* window = findCourseGump(kMap);
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->width(), buffer.width());
    EXPECT_LE(window->height(), buffer.height());
    EXPECT_LE(gumpHeldPixels(*window), int64_t(2) * buffer.width() * buffer.height());
    // The map area ends at the window's, as its page does.
    EXPECT_EQ(window->mapWidth() + 44, window->width());
    EXPECT_EQ(window->mapHeight() + 61, window->height());
    // The same packet again raises that window.
    dispatch(fixture::ServerPacket(0x90, fixture::ServerPacket::Length::Fixed)
                 .u32(kMap).u16(5021).u16(0).u16(0).u16(5000).u16(4000).u16(CourseGump::kMaxMapSide)
                 .u16(CourseGump::kMaxMapSide - 1)
                 .bytes());
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::CourseGump), 1);
}

TEST_F(CourseMaps, ServerPinsBeyondWhatAByteCanNameAreRefused)
{
    open();
    for (int32_t i = 0; i < MapItem::kMaxPlotPoints + 10; ++i)
        pin(10, 10);
    EXPECT_EQ(map().plotPointCount(), MapItem::kMaxPlotPoints);
}

struct CourseButtonRow {
    const char* name;
    bool clear;
    int32_t art;
    int32_t pressedArt;
    // The button's top: from the window's top, or above its bottom edge.
    int32_t top;
    bool fromBottom;
    bool toggles;
    std::string sent;
    int32_t pinsLeft;
};

void PrintTo(const CourseButtonRow& row, std::ostream* out) { *out << row.name; }

class CourseButtons : public CourseMaps, public testing::WithParamInterface<CourseButtonRow> { };

// Each of the map's buttons, clicked the way the player clicks it on a map
// being plotted with a pin on it: its art, its place, the 0x56 it sends and
// what it does to the pins.
TEST_P(CourseButtons, DoWhatTheirRowSays)
{
    const CourseButtonRow& row = GetParam();
    CourseGump* window = open();
    ASSERT_NE(window, nullptr);
    grantEditing();
    pin(20, 20);
    takePackets();
    Button* button = row.clear ? window->clearButton() : window->editButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->upArt(), row.art);
    EXPECT_EQ(button->downArt(), row.pressedArt);
    EXPECT_EQ(button->y(), row.fromBottom ? window->height() - row.top : row.top);
    EXPECT_EQ(button->behaviour() == ButtonBehaviour::Toggle, row.toggles);
    click(window->x() + button->x() + 3, window->y() + button->y() + 3);
    std::vector<std::string> sent;
    for (const Bytes& packet : takePacketsWithId(0x56))
        sent.push_back(hexOf(packet));
    EXPECT_EQ(sent, std::vector<std::string> { row.sent });
    EXPECT_EQ(map().plotPointCount(), row.pinsLeft);
}

INSTANTIATE_TEST_SUITE_P(CourseMap, CourseButtons,
    testing::Values(
        CourseButtonRow { "PlottingToggle", false, 5016, 5017, 5, false, true, "56 40 00 05 05 06 00 FF E8 FF E1", 1 },
        CourseButtonRow { "ClearCourse", true, 5018, 5018, 24, true, false, "56 40 00 05 05 05 00 FF E8 FF E1", 0 }),
    [](const testing::TestParamInfo<CourseButtonRow>& row) { return std::string(row.param.name); });

} // namespace
