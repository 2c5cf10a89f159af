// Figures sitting on chairs: who sits, the facing a chair allows, the pose's
// record, the remapping tables against their formula, the chair drawn again
// over the figure, bounds and picking, and a golden of seated figures.
#include "animation_fixture.h"
#include "world_fixture.h"

#include "fixtures/art_writer.h"
#include "fixtures/byte_writer.h"
#include "fixtures/data_file_writer.h"
#include "gfx/back_buffer.h"
#include "world/mobile_drawing.h"
#include "world/sitting_mobiles.h"
#include "world/world_drawing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

// Every chair pixel carries this one colour, so the tests below tell a chair pixel from a figure
// pixel by comparing against it alone.
constexpr uint16_t kChairColour = 0x7C00;
// The chair cell is one step off the centre cell, and sitter() puts its mobile in this same cell.
constexpr int32_t kChairX = kCentreX + 2;
constexpr int32_t kChairY = kCentreY + 1;
// SetUp gives this body block records for actions 0, 4 and 25 and declares it "410 HUMAN 0" in the
// mob types, so it counts as a human body that may sit.
constexpr int32_t kLowPoseBody = 410;
// The chair that comes by item packet has this serial, and deleteObjectBySerial removes it with
// the same value.
constexpr uint32_t kChairSerial = 0x40000777;

// Static art of a 44x44 red block for the chairs with an overlap.
std::string chairArtFiles(std::string& data)
{
    // The index gets one entry per id from 0 up to 0x4000 + 4635. Only the two chair graphics 4634
    // and 4635 (overlap 3 in the chair table) point at art, and every other id gets an empty
    // entry.
    std::string index;
    // Both chairs share this single record; it is appended to the data once for each of them.
    std::vector<uint8_t> art = fixture::artRecordFromPixels(44, 44, std::vector<uint16_t>(44 * 44, kChairColour));
    for (int32_t id = 0; id <= 0x4000 + 4635; ++id) {
        if (id == 0x4000 + 4634 || id == 0x4000 + 4635) {
            // The offset is the data length before the append, so the first chair's record starts
            // at 0 and the second at art.size().
            index += fixture::idxEntry(int32_t(data.size()), int32_t(art.size()), 0);
            data += fixture::asString(art);
        } else {
            // An offset of -1 with length 0 marks an id with no art.
            index += fixture::idxEntry(-1, 0, 0);
        }
    }
    return index;
}

// Each test gets sample animations, chair art, figure tiles and plain tile records for the chair
// graphics it uses. The helpers place chairs and a sitter in one shared cell, so two helpers used
// in one test meet there.
class SittingTest : public WorldTest {
protected:
    // The steps run in order: the base world first, then animations and art installed together,
    // then the tile records, which need the world already set up.
    void SetUp() override
    {
        WorldTest::SetUp();
        fixture::AnimationFileWriter animations;
        fixture::addSampleAnimations(animations);
        // A body whose seated poses reach down to the anchor.
        for (int32_t direction = 0; direction < 5; ++direction)
            for (int32_t action : { 0, 4, 25 })
                animations.setRecord(fixture::humanRecordNumber(kLowPoseBody, action, direction), blockRecord(1, 20, 40));
        // chairArtFiles fills artData through its reference and returns the index built against
        // those offsets.
        std::string artData;
        std::string artIndex = chairArtFiles(artData);
        // The installed data lives until TearDown resets it.
        installed = std::make_unique<InstalledAnimations>(animations, fixture::sampleMobTypes() + "410 HUMAN 0\n",
            std::map<std::string, std::string> { { "artidx.mul", artIndex }, { "art.mul", artData } });
        setSampleFigureTiles();
        // Plain tile records for the chairs, whatever earlier tests left.
        for (uint16_t graphic : { 2603, 2864, 2894, 2911, 4634, 4635, 6001, 10843 })
            setTileRecord(graphic, TileDataItem {});
    }
    // The installed animations go first, and then the sitting canvas's remembered chair, which
    // outlives the test. Clearing it means the next test starts with no chair.
    void TearDown() override
    {
        installed.reset();
        sittingCanvas().chair = nullptr;
        WorldTest::TearDown();
    }

    // Allocates a static of the graphic and enters it in the world, by default in the chair cell
    // at z 0.
    StaticObject* chair(uint16_t graphic, int32_t z = 0, int32_t x = kChairX, int32_t y = kChairY)
    {
        StaticObject* seat = allocStatic(graphic);
        seat->enterWorldAt(x, y, z);
        return seat;
    }
    // The sitter always has serial 0x300 and stands in the chair cell, so a test destroys it
    // before calling this again. It returns null if the packet made no mobile.
    Mobile* sitter(uint8_t facing, int32_t z = 0)
    {
        onObjectPacket(0x300, uint16_t(fixture::kSampleManBody), 0, 1, kChairX, kChairY, int8_t(z), facing, 0, 0);
        Item* found = findItemBySerial(0x300);
        return found && found->isMobile() ? static_cast<Mobile*>(found) : nullptr;
    }
    // Each sample garment gets the next serial from 0x40000900 and hue 0x0018. The mobile is
    // placed again only after all of them are on.
    void dress(Mobile& mobile)
    {
        uint32_t serial = 0x40000900;
        for (const fixture::SampleGarment& garment : fixture::kSampleGarments)
            ASSERT_TRUE(equipItemOnMobile(mobile.serial, serial++, garment.graphic, garment.layer, 0x0018));
        mobile.place();
    }

    // A chair the server's item packet puts in the sitter's cell.
    static void chairArrives(uint16_t graphic)
    {
        // The chair lands in the sitter's cell at z 0 under kChairSerial, while the figure may
        // already stand there.
        ASSERT_TRUE(onObjectPacket(kChairSerial, graphic, 0, 1, kChairX, kChairY, 0, 0, 0, 0));
    }
    // The player's body changed as the mobile packet's handler changes it.
    static void playerTakesBody(uint16_t body)
    {
        // The player must already be on the grid. It comes off the grid before the body changes
        // and goes back on after, so whatever place() works out is done for the new body.
        PlayerMobile* self = player();
        ASSERT_TRUE(self->isPlaced());
        self->removeFromGrid();
        self->graphic = body;
        self->place();
    }
    // Pixels the mobile draws into a fresh canvas outside its rectangle.
    static int32_t drawnOutsideItsRect(Mobile& mobile, int32_t anchorX, int32_t anchorY)
    {
        // The canvas is compared against a fresh empty one, so any differing pixel was drawn by
        // the mobile.
        TestCanvas canvas(200, 240);
        showAnchorAt(mobile, anchorX, anchorY);
        mobile.draw(canvas.target(), canvas.whole());
        const TestCanvas empty(200, 240);
        int32_t outside = 0;
        for (int32_t y = 0; y < canvas.height; ++y)
            for (int32_t x = 0; x < canvas.width; ++x)
                outside += canvas.at(x, y) != empty.pixels[size_t(y * empty.width + x)]
                    && !mobile.screenRect.contains(x + worldScreen().viewPixelX, y + worldScreen().viewPixelY);
        // A pixel counts only if it changed and lies outside screenRect. Canvas coordinates are
        // turned into world pixels by adding the view offset.
        return outside;
    }

    // Held for each test's whole run, next to the animations.
    InstalledTestHues hues;
    std::unique_ptr<InstalledAnimations> installed;
};

// The world frame redraws the rectangles made dirty (where land covers
// whatever was there before) and leaves the rest of the screen as it was:
// the pixels outside them that differ from a redraw of the whole screen are
// stale.
int32_t pixelsLeftStale(BackBuffer& buffer)
{
    // The dirty rectangles are copied first, so the check covers exactly the ones this frame
    // redraws.
    const std::vector<ScreenRect> redrawn(buffer.dirtyRects().begin(), buffer.dirtyRects().end());
    WorldFrameDrawer drawer;
    // The partial redraw is the frame under test. Its result is read back row by row through
    // ringIndex, the buffer's addressing of its pixels.
    buffer.renderWorldDirtyRects(&drawer);
    std::vector<uint16_t> shown;
    for (int32_t y = 0; y < buffer.height(); ++y)
        for (int32_t x = 0; x < buffer.width(); ++x)
            shown.push_back(buffer.pixels()[buffer.ringIndex(x, y)]);
    // A full redraw is the reference. A pixel outside every redrawn rectangle that differs from it
    // is one the partial frame left stale.
    buffer.invalidateWholeScreen();
    buffer.renderWorldDirtyRects(&drawer);
    int32_t stale = 0;
    for (int32_t y = 0; y < buffer.height(); ++y) {
        for (int32_t x = 0; x < buffer.width(); ++x) {
            const bool inRedrawn = std::any_of(
                redrawn.begin(), redrawn.end(), [x, y](const ScreenRect& rect) { return rect.contains(x, y); });
            stale += !inRedrawn && shown[size_t(y * buffer.width() + x)] != buffer.pixels()[buffer.ringIndex(x, y)];
        }
    }
    return stale;
}

// Spot checks: 2911 has a shift of 14 at facing 6 and 3 at facing 2; 4634 has overlap 3; 2864 has
// -8 at facing 4; 2859, just below the table's 2860, is no chair.
TEST_F(SittingTest, TheChairTable)
{
    ASSERT_TRUE(findChair(2894));
    EXPECT_EQ(findChair(2894)->facings, 0x2);
    EXPECT_EQ(findChair(6001)->facings, 0x1F);
    EXPECT_EQ(findChair(2911)->shiftFor(6), 14);
    EXPECT_EQ(findChair(2911)->shiftFor(2), 3);
    EXPECT_EQ(findChair(4634)->overlap, 3);
    EXPECT_EQ(findChair(2864)->shiftFor(4), -8);
    EXPECT_EQ(findChair(2860 - 1), nullptr);
}

// The chair table row by row: every graphic of a row is a chair with the
// row's facings (0x10: only while the player stands still), shifts and
// overlap; every other graphic is no chair.
struct ChairRow {
    // Graphics sharing one entry; no graphic appears in two rows.
    std::vector<uint16_t> graphics;
    // Bit k allows facing 2k. For example, 0x2 allows only 2, 0x8 only 6, and 0x1F allows 0, 2, 4
    // and 6 plus the player-only bit 0x10.
    uint8_t facings;
    // The shift for facings other than 0 and 6.
    int32_t shift;
    int32_t shiftAtZeroAndSix;
    // How far past the chair's middle the chair is drawn again over the figure.
    int32_t overlap;
};

// 95 graphics in all, a count NoOtherGraphicIsAChair pins.
const ChairRow kChairRows[] = {
    { { 2862, 2961, 2962 }, 0x4, 6, 6, 0 },
    { { 2863, 2963, 2964 }, 0x2, 6, 6, 0 },
    { { 2894, 2898, 2867, 5415, 10841, 10879, 10880 }, 0x2, 0, 0, 0 },
    { { 2895, 2899, 2866, 10840, 10842 }, 0x4, 0, 0, 0 },
    { { 2902, 4633, 11747, 11757, 11765 }, 0x2, 4, 4, 0 },
    { { 2903, 4632, 11748, 11756, 11766 }, 0x4, 4, 4, 0 },
    { { 2906 }, 0x2, 8, 8, 0 },
    { { 2907 }, 0x4, 8, 8, 0 },
    { { 11743, 1113, 1115, 2861, 15871 }, 0x5, 2, 2, 0 },
    { { 11744, 1114, 1116, 2860, 15872 }, 0xA, 2, 2, 0 },
    { { 11749, 11758 }, 0x8, 4, 4, 0 },
    { { 11750, 11755 }, 0x1, 4, 4, 0 },
    { { 12424, 12425 }, 0x5, 4, 4, 0 },
    { { 12426, 12427 }, 0xA, 4, 4, 0 },
    { { 2864 }, 0x8, -8, 8, 1 },
    { { 2865 }, 0x1, 0, 4, 1 },
    { { 2896, 2900 }, 0x1, 0, 0, 1 },
    { { 2897, 2901 }, 0x8, 0, 0, 1 },
    { { 2904, 2909 }, 0x8, 0, 8, 1 },
    { { 2905, 2908 }, 0x1, 0, 8, 1 },
    { { 4634 }, 0x1, 0, 8, 3 },
    { { 4635 }, 0x8, 0, 8, 3 },
    { { 10843 }, 0x4, 10, 10, 0 },
    { { 2911, 2912, 2913 }, 0xA, 3, 14, 0 },
    { { 2914, 2915, 2916, 7623, 7624, 7625, 7629, 7630, 7631, 7634 }, 0xA, 3, 10, 0 },
    { { 2917, 2918, 2919, 2920, 2921, 2922, 7626, 7627, 7628, 7632, 7633 }, 0x5, 3, 10, 0 },
    { { 4604 }, 0xF, 2, 7, 0 },
    { { 2602 }, 0xF, -4, -4, 0 },
    { { 2603 }, 0xF, -8, -8, 0 },
    { { 3315, 3316 }, 0x1A, 2, 8, 0 },
    { { 3318, 3319 }, 0x15, 2, 8, 0 },
    { { 6001, 6006, 6009 }, 0x1F, 0, 0, 0 },
};

// A plain parameterised test, since findChair needs no world.
class ChairTable : public testing::TestWithParam<ChairRow> { };

TEST_P(ChairTable, EveryGraphicOfTheRowIsThatChair)
{
    const ChairRow& row = GetParam();
    for (uint16_t graphic : row.graphics) {
        SCOPED_TRACE(graphic);
        const ChairEntry* chair = findChair(graphic);
        ASSERT_NE(chair, nullptr);
        EXPECT_EQ(chair->facings, row.facings);
        // All eight facings are checked, odd ones included, and only 0 and 6 take the second
        // shift.
        for (int32_t facing = 0; facing < 8; ++facing)
            EXPECT_EQ(chair->shiftFor(facing), facing == 0 || facing == 6 ? row.shiftAtZeroAndSix : row.shift);
        EXPECT_EQ(chair->overlap, row.overlap);
    }
}

// Each test is named after its row's first graphic. Rows share no graphic, so the names stay
// unique.
INSTANTIATE_TEST_SUITE_P(Rows, ChairTable, testing::ValuesIn(kChairRows),
    [](const testing::TestParamInfo<ChairRow>& row) { return "Chair" + std::to_string(row.param.graphics.front()); });

TEST(ChairTableRows, NoOtherGraphicIsAChair)
{
    // One flag per possible 16-bit graphic.
    std::vector<bool> listed(0x10000, false);
    size_t graphics = 0;
    for (const ChairRow& row : kChairRows)
        for (uint16_t graphic : row.graphics) {
            listed[graphic] = true;
            ++graphics;
        }
    // Pins the table's size, so a row lost or added shows here.
    EXPECT_EQ(graphics, 95u);
    // All 65536 graphics are checked, and the ASSERT stops at the first unlisted graphic that
    // findChair still finds.
    for (int32_t graphic = 0; graphic < 0x10000; ++graphic) {
        if (!listed[size_t(graphic)]) {
            ASSERT_EQ(findChair(graphic), nullptr) << graphic;
        }
    }
}

TEST_F(SittingTest, TheFacingTurnsToOneTheChairAllows)
{
    struct Case {
        uint16_t chair;
        int32_t facing;
        int32_t turned;
    };
    // 4 on a chair facing 2 only: 4, 5, 3, 6, then 2.
    for (Case c : { Case { 2894, 4, 2 }, { 2894, 2, 2 }, { 2894, 7, 2 }, { 2895, 0, 4 }, { 4634, 5, 0 },
             { 4634, 4, 0 }, { 2864, 4, 6 }, { 6001, 3, 4 }, { 6001, 1, 2 } }) {
        // The remembered chair is set directly, with no figure seated, so only adjustSittingFacing
        // is exercised.
        sittingCanvas().chair = findChair(c.chair);
        int32_t facing = c.facing;
        adjustSittingFacing(facing);
        EXPECT_EQ(facing, c.turned) << "chair " << c.chair << " facing " << c.facing;
    }
}

// Each condition is set and then undone before the next, so every check isolates one cause.
TEST_F(SittingTest, WhoSits)
{
    chair(2894);
    Mobile* mobile = sitter(4);
    ASSERT_TRUE(mobile);
    EXPECT_TRUE(isMobileSitting(*mobile));
    mobile->stepCountdown = 3;
    EXPECT_FALSE(isMobileSitting(*mobile)) << "in the middle of a move";
    mobile->stepCountdown = 0;
    mobile->deadFlag = 1;
    EXPECT_FALSE(isMobileSitting(*mobile)) << "dead";
    mobile->deadFlag = 0;
    ASSERT_TRUE(equipItemOnMobile(mobile->serial, 0x40000950, fixture::kSampleMountGraphic, Mobile::kMountLayer, 0));
    EXPECT_FALSE(isMobileSitting(*mobile)) << "mounted";
    mobile->layerItem(Mobile::kMountLayer)->destroy();
    EXPECT_TRUE(isMobileSitting(*mobile));
    mobile->graphic = fixture::kSampleHorseBody;
    EXPECT_FALSE(isMobileSitting(*mobile)) << "not a human body";
}

// A chair at z 2 rejects a mobile at z 0 but takes one at z 1, a height difference of one.
TEST_F(SittingTest, TheChairMustBeWithinOneStep)
{
    chair(2894, 2);
    Mobile* mobile = sitter(4, 0);
    ASSERT_TRUE(mobile);
    EXPECT_FALSE(isMobileSitting(*mobile));
    mobile->z = 1;
    EXPECT_TRUE(isMobileSitting(*mobile));
}

// A mobile that is not the player never sits on 6001. The player sits on it only while standing
// with no steps queued.
TEST_F(SittingTest, OnlyThePlayerStandingStillSitsOnChair6001)
{
    chair(6001);
    Mobile* mobile = sitter(4);
    ASSERT_TRUE(mobile);
    EXPECT_FALSE(isMobileSitting(*mobile));
    mobile->destroy();
    PlayerMobile* self = player();
    self->x = int16_t(kChairX);
    self->y = int16_t(kChairY);
    self->place();
    self->standing = true;
    EXPECT_TRUE(isMobileSitting(*self));
    self->standing = false;
    EXPECT_FALSE(isMobileSitting(*self));
    self->standing = true;
    self->stepsQueued = true;
    EXPECT_FALSE(isMobileSitting(*self)) << "in the middle of a step";
    self->stepsQueued = false;
}

// Of two chairs in the cell the first is remembered, also when the mobile
// sits on the second: its facings turn the figure.
TEST_F(SittingTest, TheFirstChairOfTheCellIsTheOneRemembered)
{
    // The cell order is asserted first, since the test rests on 6001 coming before 2894.
    StaticObject* first = chair(6001);
    StaticObject* second = chair(2894);
    ASSERT_EQ(first->cellNext(), second) << "the cell's order";
    Mobile* mobile = sitter(4);
    ASSERT_TRUE(mobile);
    EXPECT_TRUE(isMobileSitting(*mobile)) << "chair 6001 is the player's; the other takes the mobile";
    EXPECT_EQ(sittingCanvas().chair, findChair(6001));
    int32_t facing = 4;
    // 2894 alone would turn facing 4 to 2. The remembered 6001 allows 4, so it stays.
    adjustSittingFacing(facing);
    EXPECT_EQ(facing, 4);
}

TEST_F(SittingTest, ThePoseIsActionTwentyFiveFacingZeroOrSixElseFour)
{
    struct Case {
        int32_t body;
        int32_t facing;
        int32_t record;
    };
    for (Case c : { Case { 400, 0, 35128 }, { 400, 6, 35128 }, { 400, 2, 35021 }, { 400, 4, 35021 },
             { 400, 3, 35020 }, { 402, 6, 35128 }, { 401, 7, 35000 + 175 + 24 } }) {
        // frame starts at -1, so the check at the end shows that the call set it to 0.
        int32_t record = 0;
        int32_t frame = -1;
        sittingAnimationIndex(c.body, c.facing, record, frame);
        EXPECT_EQ(record, c.record) << c.body << " facing " << c.facing;
        EXPECT_EQ(frame, 0);
    }
}

// The remapping tables worked out again from their description.
int32_t expectedSource(int32_t pair, int32_t row, int32_t column)
{
    auto index = [](int32_t sourceRow, int32_t sourceColumn) {
        if (sourceRow < 0)
            return 0;
        return std::min(sourceRow, 127) * 64 + std::clamp(sourceColumn, 0, 63);
    };
    // pair is facing / 2. Pair 0 takes each pixel from 26 rows up and 3 columns left, which moves
    // the picture down and right. Pair 3 does the same from 3 columns right.
    if (pair == 0)
        return index(row - 26, column - 3);
    if (pair == 3)
        return index(row - 26, column + 3);
    // Pairs 1 and 2 share one shape and differ only in the direction of the column shift.
    int32_t sign = pair == 1 ? -1 : 1;
    if (row <= 55)
        return index(row - 12, column);
    // Rows 56 to 71 spread the source out. For example, at row 60, t is 4, so the source row is 44
    // + 4 + 1 = 49, and the column moves by 2 (leftward for pair 1).
    if (row <= 71) {
        int32_t t = row - 56;
        return index(44 + t + t / 4, column + sign * (t / 2));
    }
    // Rows from 72 on come from 8 rows up and 8 columns over.
    return index(row - 8, column + sign * 8);
}

// The sitting order row by row: each facing's layers in drawing order.
TEST(SittingOrder, EveryFacingDrawsTheLayersOfItsRow)
{
    // All four rows share the run 25, 5, 4, 3, 24 … 16, 18. They differ only in where layers 1, 2,
    // 6, 20 and 21 fall; facing 3 also pulls 20 up to second place.
    const LayerOrder facing067 { 25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20,
        6 };
    const LayerOrder facing12 { 25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2,
        6 };
    const LayerOrder facing3 { 25, 20, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2,
        21 };
    const LayerOrder facing45 { 25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6,
        2 };
    // Facings 0, 6 and 7 share one row, 1 and 2 share one, and 4 and 5 share one.
    const LayerOrder* rows[8] = { &facing067, &facing12, &facing12, &facing3, &facing45, &facing45, &facing067,
        &facing067 };
    for (int32_t facing = 0; facing < 8; ++facing)
        EXPECT_EQ(sittingLayerOrder(facing), *rows[facing]) << "facing " << facing;
}

// Every facing, row and column is checked, and the ASSERT stops at the first mismatch.
TEST_F(SittingTest, RemappingTablesFollowTheirFormula)
{
    const SittingCanvas& canvas = sittingCanvas();
    for (int32_t facing = 0; facing < 8; ++facing)
        for (int32_t row = 0; row < SittingCanvas::kHeight; ++row)
            for (int32_t column = 0; column < SittingCanvas::kWidth; ++column)
                ASSERT_EQ(canvas.sourceIndex(facing, row, column), expectedSource(facing / 2, row, column))
                    << "facing " << facing << " at " << column << ", " << row;
}

TEST_F(SittingTest, GoldenSeatedFigures)
{
    TestCanvas canvas(240, 130);
    struct Seat {
        uint16_t graphic;
        uint8_t facing;
        int32_t x;
    };
    // Three seats side by side at x 40, 120 and 200, with a baseline of 95 for each.
    for (Seat seat : { Seat { 2894, 4, 40 }, Seat { 4634, 7, 120 }, Seat { 2911, 6, 200 } }) {
        StaticObject* seatObject = chair(seat.graphic);
        Mobile* mobile = sitter(seat.facing);
        ASSERT_TRUE(mobile);
        dress(*mobile);
        ASSERT_TRUE(isMobileSitting(*mobile));
        showAnchorAt(*mobile, seat.x, 95);
        mobile->draw(canvas.target(), canvas.whole());
        // Each chair and sitter is removed before the next, because sitter() reuses serial 0x300
        // and a second chair would share the cell.
        mobile->destroy();
        seatObject->leaveWorld();
        seatObject->destroy();
    }
    canvas.save("seated_figures.png");
    // The hash pins the whole picture, and the saved image shows what changed.
    EXPECT_EQ(canvas.hash(), 8471490229187597161ull) << "the picture changed (see pictures/seated_figures.png)";
}

TEST_F(SittingTest, TheChairIsDrawnAgainUpToItsMiddlePlusTheOverlap)
{
    StaticObject* seat = chair(4634);
    Mobile* mobile = sitter(0);
    ASSERT_TRUE(mobile);
    ASSERT_TRUE(isMobileSitting(*mobile));
    TestCanvas canvas(120, 160);
    showAnchorAt(*mobile, 60, 110);
    mobile->draw(canvas.target(), canvas.whole());
    // The middle of chair 4634 plus its overlap of 3, moved from world into canvas coordinates by
    // subtracting the view offset.
    int32_t limit = seat->screenRect.right - seat->screenRect.width() / 2 + 3 - worldScreen().viewPixelX;
    int32_t chairPixels = 0;
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            if (canvas.at(x, y) != kChairColour)
                continue;
            ++chairPixels;
            EXPECT_LT(x, limit) << "at " << x << ", " << y;
        }
    }
    // Guards against the check passing only because no chair was drawn at all.
    EXPECT_GT(chairPixels, 0);
    // Facing 6 on chair 4635: the left edge moves instead.
    mobile->destroy();
    seat->leaveWorld();
    seat->destroy();
    // Chair 4635 allows only facing 6 (bit 0x8).
    seat = chair(4635);
    mobile = sitter(6);
    ASSERT_TRUE(mobile);
    TestCanvas other(120, 160);
    showAnchorAt(*mobile, 60, 110);
    mobile->draw(other.target(), other.whole());
    // The mirror of the first bound: the middle minus the overlap, and chair pixels must lie at or
    // right of it.
    limit = seat->screenRect.left + seat->screenRect.width() / 2 - 3 - worldScreen().viewPixelX;
    chairPixels = 0;
    for (int32_t y = 0; y < other.height; ++y) {
        for (int32_t x = 0; x < other.width; ++x) {
            if (other.at(x, y) == kChairColour) {
                ++chairPixels;
                EXPECT_GE(x, limit);
            }
        }
    }
    EXPECT_GT(chairPixels, 0);
}

// Every pixel the seated figure draws lies inside its rectangle, on every
// chair shift; a pick outside the canvas is 0, on the figure it is not.
TEST_F(SittingTest, BoundsHoldThePictureAndPicksFollowIt)
{
    // The chair is there before the figure, or its item packet comes while
    // the figure stands on the cell.
    for (bool chairLast : { false, true }) {
        // The chairs cover shifts of 0, 3 and 14, -8 and 8, -8 throughout, and 10 throughout.
        for (uint16_t graphic : { 2894, 2911, 2864, 2603, 10843 }) {
            for (uint8_t facing : { 0, 2, 4, 6 }) {
                // With the chair coming last, there is no static here, and the chair is later
                // removed by its serial.
                StaticObject* seat = chairLast ? nullptr : chair(graphic);
                Mobile* mobile = sitter(facing);
                ASSERT_TRUE(mobile);
                dress(*mobile);
                if (chairLast)
                    chairArrives(graphic);
                ASSERT_TRUE(isMobileSitting(*mobile));
                // The seated figure is expected to reach no cells beyond its own.
                EXPECT_EQ(mobile->cellReach(), 0);
                TestCanvas canvas(200, 240);
                showAnchorAt(*mobile, 100, 160);
                mobile->draw(canvas.target(), canvas.whole());
                TestCanvas empty(200, 240);
                ScreenRect rect = mobile->screenRect;
                int32_t hits = 0;
                for (int32_t y = 0; y < canvas.height; ++y) {
                    for (int32_t x = 0; x < canvas.width; ++x) {
                        if (canvas.at(x, y) == empty.at(x, y))
                            continue;
                        int32_t worldX = x + worldScreen().viewPixelX;
                        int32_t worldY = y + worldScreen().viewPixelY;
                        // The rectangle is in world pixels, so each changed canvas pixel is offset
                        // by the view before the check.
                        ASSERT_TRUE(rect.contains(worldX, worldY))
                            << "chair " << graphic << " facing " << int(facing) << " pixel " << x << ", " << y
                            << (chairLast ? " (the chair came last)" : "");
                        // A hit needs both a nonzero sitting pixel and a hitTest that agrees at
                        // the same world point.
                        if (sittingPixelAt(*mobile, worldX, worldY) != 0 && mobile->hitTest(worldX, worldY))
                            ++hits;
                    }
                }
                EXPECT_GT(hits, 100) << "chair " << graphic;
                int32_t anchorX = 0;
                int32_t anchorY = 0;
                mobile->anchorPoint(anchorX, anchorY);
                EXPECT_EQ(sittingPixelAt(*mobile, anchorX - 33, anchorY - 40), 0) << "left of the canvas";
                EXPECT_EQ(sittingPixelAt(*mobile, anchorX, anchorY + 200), 0) << "below the canvas";
                EXPECT_FALSE(mobile->hitTest(anchorX + 40, anchorY - 40));
                mobile->destroy();
                if (seat) {
                    seat->leaveWorld();
                    seat->destroy();
                } else {
                    ASSERT_TRUE(deleteObjectBySerial(kChairSerial));
                }
            }
        }
    }
}

// A chair that comes or goes under a figure standing still seats it or
// stands it up, and the screen keeps up: nothing of the figure's other pose
// stays behind, nor of the figure once it goes.
TEST_F(SittingTest, AChairComingOrGoingUnderAStillFigureLeavesNoStalePixels)
{
    // The draw order is built only if empty, and follow() runs before the buffer is attached.
    if (worldCellGrid().drawOrder().empty())
        worldCellGrid().buildDrawOrder();
    worldCellGrid().follow();
    Mobile* mobile = sitter(6);
    ASSERT_TRUE(mobile);
    // The low-pose body makes the seated pose reach the anchor, which widens what sitting changes
    // on screen.
    mobile->graphic = kLowPoseBody;
    mobile->place();
    BackBuffer buffer;
    buffer.create(200, 240, BufferFormat::Rgb555);
    // The buffer is detached again at the end, before it goes out of scope.
    setWorldBackBuffer(&buffer);
    showAnchorAt(*mobile, 100, 120);
    // Each step runs its own frame check, so a stale pixel is tied to the event that left it.
    EXPECT_EQ(pixelsLeftStale(buffer), 0) << "the figure standing";
    chairArrives(2911);
    EXPECT_TRUE(isMobileSitting(*mobile));
    EXPECT_EQ(drawnOutsideItsRect(*mobile, 100, 120), 0) << "seated by the chair's item packet";
    EXPECT_EQ(pixelsLeftStale(buffer), 0) << "the chair came";
    ASSERT_TRUE(deleteObjectBySerial(kChairSerial));
    EXPECT_FALSE(isMobileSitting(*mobile));
    EXPECT_EQ(pixelsLeftStale(buffer), 0) << "the chair went";
    chairArrives(2911);
    EXPECT_EQ(pixelsLeftStale(buffer), 0) << "the chair came again";
    ASSERT_TRUE(deleteObjectBySerial(mobile->serial));
    EXPECT_EQ(pixelsLeftStale(buffer), 0) << "the seated figure went";
    setWorldBackBuffer(nullptr);
}

// The remapping pushes the lowest rows of a pose 26 rows down, and the
// chair's shift adds up to 14 more: the rectangle follows the shift.
TEST_F(SittingTest, APoseReachingTheAnchorStaysInsideItsRectangleOnAHighShift)
{
    // 2911 has a shift of 14 at facing 6, the largest in the table.
    chair(2911);
    Mobile* mobile = sitter(6);
    ASSERT_TRUE(mobile);
    mobile->graphic = kLowPoseBody;
    mobile->place();
    ASSERT_TRUE(isMobileSitting(*mobile));
    TestCanvas canvas(120, 200);
    showAnchorAt(*mobile, 60, 120);
    mobile->draw(canvas.target(), canvas.whole());
    int32_t lowest = -1;
    TestCanvas empty(120, 200);
    for (int32_t y = 0; y < canvas.height; ++y)
        for (int32_t x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y) != empty.at(x, y))
                lowest = y;
    // The expected value works out to 159 in canvas rows.
    EXPECT_EQ(lowest, 120 + 14 + 25) << "26 rows down from the anchor's row above, then the shift of 14";
    // The rectangle's bottom, in canvas rows, must lie below the lowest drawn row.
    EXPECT_GT(mobile->screenRect.bottom - worldScreen().viewPixelY, lowest);
}

// A hidden figure shows only to body 987; one whose draw flag is clear shows
// to nobody.
TEST_F(SittingTest, AHiddenFigureShowsOnlyToBody987)
{
    chair(2894);
    Mobile* mobile = sitter(2);
    ASSERT_TRUE(mobile);
    // Once the hidden flag is set, the mobile is placed again so its rectangle is worked out
    // afresh.
    setObjectFlags(*mobile, kObjectHidden);
    mobile->place();
    TestCanvas canvas(120, 160);
    showAnchorAt(*mobile, 60, 110);
    mobile->draw(canvas.target(), canvas.whole());
    EXPECT_EQ(canvas.pixels, TestCanvas(120, 160).pixels);
    EXPECT_TRUE(mobile->screenRect.isEmpty());
    playerTakesBody(987);
    mobile->draw(canvas.target(), canvas.whole());
    int32_t grey = 0;
    for (uint16_t pixel : canvas.pixels)
        grey += (pixel & 0x7C1F) == (testHueColour(994, 0) & 0x7C1F) ? 1 : 0;
    EXPECT_GT(grey, 100) << "drawn in hue 995";
    EXPECT_EQ(drawnOutsideItsRect(*mobile, 60, 110), 0) << "measured again when the player's body changed";
    // Seen by an ordinary body again, the figure keeps no rectangle.
    playerTakesBody(kHumanBody);
    EXPECT_TRUE(mobile->screenRect.isEmpty()) << "unseen again: nothing of it is left to redraw";
    playerTakesBody(987);
    // With placeable at 0 even body 987 sees nothing, and the flag is set back to 1 afterwards.
    mobile->placeable = 0;
    TestCanvas undrawn(120, 160);
    mobile->draw(undrawn.target(), undrawn.whole());
    EXPECT_EQ(undrawn.pixels, TestCanvas(120, 160).pixels) << "the draw flag is clear";
    mobile->placeable = 1;
}

} // namespace
} // namespace test
