// The light files' reader with its bad-input table, and the light pass
// checked pixel by pixel against a plain reference that lights the whole
// rectangle at once (no blocks), over test surfaces and over the sample
// world at night.
#include "world_fixture.h"

#include "fixtures/byte_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/facet_writer.h"
#include "fixtures/light_writer.h"
#include "fixtures/sample_world.h"
#include "gfx/colour_tables.h"
#include "support/png_writer.h"
#include "world/light_files.h"
#include "world/light_pass.h"

#include <random>

namespace test {
namespace {

using fixture::LightShapeData;

// Views the string's bytes in place, with no copy, so the span is only good while the string lives
// unchanged; the tests keep the LightFileBytes alive across each load.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return { reinterpret_cast<const uint8_t*>(text.data()), text.size() };
}

// Every strength of the shape is the same; for example (0, 4, 4, 10) gives 16 strengths of 10,
// read row by row.
LightShapeData squareShape(int32_t id, int32_t width, int32_t height, int8_t strength)
{
    return { id, width, height, std::vector<int8_t>(size_t(width * height), strength) };
}

// One row of the bad-input table: a named change to the bytes of four intact shapes, and which of
// shapes 0..3 the reader must still give afterwards.
struct BadLightFile {
    const char* name;
    // Changes the index or data bytes in place, after they are built and before the reader loads
    // them.
    std::function<void(fixture::LightFileBytes&)> damage;
    // Shapes 0..3 readable afterwards.
    std::array<bool, 4> readable;
};

class LightFileInput : public testing::TestWithParam<BadLightFile> { };

// Each row starts from the same four shapes, so the sizes in the damage lambdas below refer to
// them: 4x4, 2x3, 3x2 and 1x1, which is 16, 6, 6 and 1 strength bytes.
TEST_P(LightFileInput, RefusesDamagedEntriesAndKeepsTheRest)
{
    fixture::LightFileBytes files = fixture::lightFileBytes(
        { squareShape(0, 4, 4, 10), squareShape(1, 2, 3, 20), squareShape(2, 3, 2, 5), squareShape(3, 1, 1, 31) });
    GetParam().damage(files);
    LightFiles reader;
    // load reports success when at least one shape survives; in the EmptyData and EmptyIndex rows
    // every flag is false, so load must return false.
    bool any = GetParam().readable[0] || GetParam().readable[1] || GetParam().readable[2] || GetParam().readable[3];
    EXPECT_EQ(reader.load(bytesOf(files.index), bytesOf(files.data)), any);
    for (int32_t id = 0; id < 4; ++id)
        EXPECT_EQ(reader.shape(id) != nullptr, GetParam().readable[size_t(id)]) << "shape " << id;
    EXPECT_EQ(reader.shape(4), nullptr) << "absent";
    // Ids run 0..99, so 100 is refused even though it is never in the index.
    EXPECT_EQ(reader.shape(100), nullptr) << "ids stop at 99";
    EXPECT_EQ(reader.shape(-1), nullptr);
}

// Overwrites the 12-byte index entry of `id` at byte id * 12: offset, length, width and height,
// little-endian. The index keeps its size, so the other entries stay where they were.
void setEntry(std::string& index, int32_t id, uint32_t offset, uint32_t length, uint16_t width, uint16_t height)
{
    std::string entry = fixture::le32(offset) + fixture::le32(length) + fixture::le16(width) + fixture::le16(height);
    index.replace(size_t(id) * 12, 12, entry);
}

// Traces of the rows: 20 index bytes hold entry 0 and 8 bytes of entry 1, so only shape 0 is left.
// 25 data bytes hold the 16 of shape 0, the 6 of shape 1 and 3 of shape 2's 6. 0xFFFFFFF0 + 64
// wraps past 32 bits to 0x30, and that entry must still be refused. 5 x 5 = 25 is more than the
// length 16. 0xFFFF x 0xFFFF with the largest length is refused, and so is a width of 0. Each
// damaged entry is refused on its own while the others load.
INSTANTIATE_TEST_SUITE_P(Entries, LightFileInput,
    testing::Values(BadLightFile { "Intact", [](fixture::LightFileBytes&) { }, { true, true, true, true } },
        BadLightFile { "IndexCutInsideTheSecondEntry", [](fixture::LightFileBytes& f) { f.index.resize(20); },
            { true, false, false, false } },
        BadLightFile { "DataCutShort",
            [](fixture::LightFileBytes& f) { f.data.resize(16 + 6 + 3); }, { true, true, false, false } },
        BadLightFile { "OffsetPastTheData",
            [](fixture::LightFileBytes& f) { setEntry(f.index, 1, 0x7FFFFFF0, 6, 2, 3); },
            { true, false, true, true } },
        BadLightFile { "OffsetThatWrapsAround",
            [](fixture::LightFileBytes& f) { setEntry(f.index, 1, 0xFFFFFFF0, 64, 8, 8); },
            { true, false, true, true } },
        BadLightFile { "ExtentLargerThanItsLength",
            [](fixture::LightFileBytes& f) { setEntry(f.index, 0, 0, 16, 5, 5); }, { false, true, true, true } },
        BadLightFile { "HugeExtent",
            [](fixture::LightFileBytes& f) { setEntry(f.index, 2, 0, 0xFFFFFFFF, 0xFFFF, 0xFFFF); },
            { true, true, false, true } },
        BadLightFile { "ZeroWidth", [](fixture::LightFileBytes& f) { setEntry(f.index, 3, 0, 1, 0, 1); },
            { true, true, true, false } },
        BadLightFile { "EmptyData", [](fixture::LightFileBytes& f) { f.data.clear(); },
            { false, false, false, false } },
        BadLightFile { "EmptyIndex", [](fixture::LightFileBytes& f) { f.index.clear(); },
            { false, false, false, false } }),
    [](const testing::TestParamInfo<BadLightFile>& row) { return std::string(row.param.name); });

// Strengths are clamped into 0..31, the index range of the 32-entry curves: -5 becomes 0 and 100
// becomes 31.
TEST(LightFiles, StrengthsAreKeptWithinTheCurves)
{
    LightShapeData shape { 7, 4, 1, { -5, 0, 31, 100 } };
    fixture::LightFileBytes files = fixture::lightFileBytes({ shape });
    LightFiles reader;
    ASSERT_TRUE(reader.load(bytesOf(files.index), bytesOf(files.data)));
    ASSERT_NE(reader.shape(7), nullptr);
    EXPECT_EQ(reader.shape(7)->strengths, (std::vector<uint8_t> { 0, 0, 31, 31 }));
}

// A load that fails, here on empty spans, returns false and does not clear the shapes an earlier
// load read.
TEST(LightFiles, AFailedLoadKeepsWhatWasRead)
{
    fixture::LightFileBytes files = fixture::lightFileBytes({ squareShape(5, 2, 2, 9) });
    LightFiles reader;
    ASSERT_TRUE(reader.load(bytesOf(files.index), bytesOf(files.data)));
    EXPECT_FALSE(reader.load({}, {}));
    EXPECT_NE(reader.shape(5), nullptr);
}

// openLightFiles reads lightidx.mul and light.mul from the client directory, and closeLightFiles
// drops what it read. shapeCount is 1 for the one shape written.
TEST(LightFiles, AreOpenedFromTheClientDirectory)
{
    fixture::ClientDirectory client;
    fixture::LightFileBytes files = fixture::lightFileBytes({ squareShape(0, 4, 4, 12) });
    EXPECT_FALSE(openLightFiles()) << "no files yet";
    client.write("lightidx.mul", files.index);
    client.write("light.mul", files.data);
    ASSERT_TRUE(openLightFiles());
    ASSERT_NE(lightFiles().shape(0), nullptr);
    EXPECT_EQ(lightFiles().shape(0)->width, 4);
    EXPECT_EQ(lightFiles().shapeCount(), 1);
    closeLightFiles();
    EXPECT_EQ(lightFiles().shape(0), nullptr);
}

// A light as the reference applies it: a shape at a game-area rectangle and
// the darkness each channel loses per strength.
struct ReferenceLight {
    // Strengths are row-major, width per row, indexed from the rectangle's top-left.
    const LightShape* shape;
    // Right and bottom are exclusive; the rectangle is exactly the shape's size.
    ScreenRect rect;
    // Gives, for each channel, how much darkness the light removes at each strength 0..31.
    const LightOperator* op;
};

// Lights every pixel of `area` in one go: ambient darkness less every light
// covering the pixel (never below 0), then each channel scaled by its
// darkness; no darkness leaves the pixel as it is.
void referenceLightPass(std::vector<uint16_t>& pixels, int32_t width, const ScreenRect& area, int32_t ambient,
    const std::vector<ReferenceLight>& lights, bool coloured)
{
    // Indexed as shade[darkness][5-bit channel value], and gives the darkened channel value.
    const auto& shade = colourTables().shade;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            // Each channel starts at the ambient darkness. The lights only take darkness away.
            int32_t dark[3] = { ambient, ambient, ambient };
            for (const ReferenceLight& light : lights) {
                const ScreenRect& r = light.rect;
                // A half-open test, the same convention as the ScreenRect bounds.
                if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
                    continue;
                uint8_t v = light.shape->strengths[size_t(y - r.top) * size_t(light.shape->width) + size_t(x - r.left)];
                // The clamp at 0 means overlapping lights can only remove darkness down to zero.
                // Since every step clamps, the order of the lights does not change the result.
                dark[0] = std::max(dark[0] - light.op->red[v], 0);
                // The plain pass uses the red curve on all three channels.
                dark[1] = std::max(dark[1] - (coloured ? light.op->green[v] : light.op->red[v]), 0);
                dark[2] = std::max(dark[2] - (coloured ? light.op->blue[v] : light.op->red[v]), 0);
            }
            uint16_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // A pixel with no darkness on any channel is left bit for bit, which
            // NoDarknessAndNoLightLeaveEveryPixel depends on.
            if (dark[0] == 0 && dark[1] == 0 && dark[2] == 0)
                continue;
            // In 5-5-5, red is bits 10..14, green 5..9 and blue 0..4. Each channel goes through
            // the shade row of its own darkness and is packed back in place.
            p = uint16_t(
                (shade[dark[0]][(p >> 10) & 31] << 10) | (shade[dark[1]][(p >> 5) & 31] << 5) | shade[dark[2]][p & 31]);
        }
    }
}

// The output is the same for the same seed, so a test can light the same picture twice. The values
// are masked to 15 bits, as a 5-5-5 pixel leaves the top bit clear.
std::vector<uint16_t> noise(int32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint16_t> pixels(static_cast<size_t>(count));
    for (uint16_t& p : pixels)
        p = uint16_t(random() & 0x7FFF);
    return pixels;
}

class LightPass : public WorldTest {
protected:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 150;

    // The light files, tile flags, light levels and pass settings are reached through shared
    // accessors, so SetUp and TearDown both reset them. Otherwise one test's night or lights would
    // carry over into the next.
    void SetUp() override
    {
        WorldTest::SetUp();
        // Round shape 1 is 41 across (TheLightRectangleIsWhatTheShapeCovers checks 41 x 41), the
        // square is 30 x 30 at strength 20, and round shape 3 is the 90-pixel light.
        fixture::LightFileBytes files = fixture::lightFileBytes(
            { fixture::roundLight(1, 41, 31), squareShape(2, 30, 30, 20), fixture::roundLight(3, 90, 28) });
        ASSERT_TRUE(lightFiles().load(bytesOf(files.index), bytesOf(files.data)));
        setItemTile(3629, kTileLightSource, 5, 5, "lamp");
        setItemTile(8148, kTileLightSource, 5, 5, "candle");
        lightLevels() = LightLevels {};
        lightPassSettings() = LightPassSettings {};
    }

    void TearDown() override
    {
        lightFiles().clear();
        lightLevels() = LightLevels {};
        lightPassSettings() = LightPassSettings {};
        WorldTest::TearDown();
    }

    // A light source item at (x, y, z) of shape `lightId`, its anchor put at
    // game-area point (anchorX, anchorY) by moving the view.
    Item* lightAt(uint32_t serial, uint16_t graphic, int32_t x, int32_t y, int32_t z, uint8_t lightId)
    {
        // The light id goes into the packet slot that the item later shows as `direction`. The
        // tests read `direction` back as the shape id.
        onObjectPacket(serial, graphic, 0, 1, x, y, int8_t(z), lightId, 0, 0);
        return findItemBySerial(serial);
    }

    // The anchor is columnKey * 22 across and rowKey * 22 - 4z + 43 down, in world pixels. The
    // view is moved so that the anchor lands at (anchorX, anchorY). For example, with columnKey
    // 100 and anchorX 64, viewPixelX becomes 2136.
    void viewSoThat(const WorldObject& object, int32_t anchorX, int32_t anchorY)
    {
        worldScreen().viewPixelX = object.columnKey * 22 - anchorX;
        worldScreen().viewPixelY = object.rowKey * 22 - 4 * object.z + 43 - anchorY;
    }

    // Works out the rectangle the pass should light for a source. It is centred across on the
    // anchor, and centred down on the anchor less 22. Integer halves put the odd pixel on the
    // right: a 41-wide shape spans x - 20 to x + 21.
    static ReferenceLight reference(const StaticObject& source, int32_t lightId, int32_t code)
    {
        const LightShape* shape = lightFiles().shape(lightId);
        int32_t x = source.columnKey * 22 - worldScreen().viewPixelX;
        int32_t y = source.rowKey * 22 - 4 * source.z + 43 - worldScreen().viewPixelY;
        int32_t left = x - shape->width / 2;
        int32_t top = y - shape->height / 2 - 22;
        return { shape, { left, top, left + shape->width, top + shape->height }, &lightOperator(code) };
    }

    // Takes the pixels by value and returns them lit, so the caller's copy stays unlit for the
    // reference. The pass runs over `rect` of a kWidth x kHeight surface whose pitch is the width.
    // The false keeps the 5-5-5 layout, where
    // WithA565BufferEveryPixelIsTurnedAndOneDarknessServesAll passes true.
    std::vector<uint16_t> lit(std::vector<uint16_t> pixels, bool coloured, const ScreenRect& rect)
    {
        BlitTarget target = BlitTarget::surface(pixels.data(), kWidth, kHeight, kWidth);
        if (coloured)
            applyLightPassColoured(target, rect, false);
        else
            applyLightPassPlain(target, rect, false);
        return pixels;
    }
};

TEST_F(LightPass, NoDarknessAndNoLightLeaveEveryPixel)
{
    std::vector<uint16_t> pixels = noise(kWidth * kHeight, 1);
    EXPECT_EQ(lit(pixels, true, { 0, 0, kWidth, kHeight }), pixels);
    EXPECT_EQ(lit(pixels, false, { 0, 0, kWidth, kHeight }), pixels);
}

// At level 25 the coloured pass leaves every pixel when the player's graphic is 402. With the
// human body it darkens them.
TEST_F(LightPass, AGhostSeesEverythingUndarkened)
{
    lightLevels().global = 25;
    player()->graphic = 402;
    std::vector<uint16_t> pixels = noise(kWidth * kHeight, 2);
    EXPECT_EQ(lit(pixels, true, { 0, 0, kWidth, kHeight }), pixels);
    player()->graphic = kHumanBody;
    EXPECT_NE(lit(pixels, true, { 0, 0, kWidth, kHeight }), pixels);
}

// Coloured traces: the level less the offset (20 - 5 = 15), clamped to 0..31 (3 - 9 gives 0, 60
// gives 31). With the dark-night flag, 20 and 12 both give 30 while 11 stays 11. The plain pass
// gives different values for the same inputs, with its rules as the messages state them.
TEST_F(LightPass, AmbientDarknessOfEachPassAndDarkNights)
{
    EXPECT_EQ(ambientDarknessColoured(20, 5, false), 15);
    EXPECT_EQ(ambientDarknessColoured(20, 5, true), 30);
    EXPECT_EQ(ambientDarknessColoured(12, 0, true), 30);
    EXPECT_EQ(ambientDarknessColoured(11, 0, true), 11);
    EXPECT_EQ(ambientDarknessColoured(3, 9, false), 0);
    EXPECT_EQ(ambientDarknessColoured(60, 0, false), 31);
    EXPECT_EQ(ambientDarknessPlain(20, 5, true), 24);
    EXPECT_EQ(ambientDarknessPlain(12, 0, true), 12) << "the plain pass wants the level above 12";
    EXPECT_EQ(ambientDarknessPlain(13, 8, true), 5) << "5 x 2 is not above 16";
    EXPECT_EQ(ambientDarknessPlain(14, 8, true), 24) << "6 x 3 is";
}

// The view and the inset area put lights on block borders and across the area's edges. In both
// passes the blocked pass must match the whole-rectangle reference pixel for pixel.
TEST_F(LightPass, ALightStraddlingBlocksMatchesTheWholeRectangleReference)
{
    lightLevels().global = 18;
    // Anchors on the 64 x 48 block borders, and one across the rectangle's edge.
    Item* round = lightAt(0x40000201, kLampGraphic, kCentreX + 2, kCentreY, 0, 1);
    Item* square = lightAt(0x40000202, kLampGraphic, kCentreX + 4, kCentreY + 1, 0, 2);
    Item* edge = lightAt(0x40000203, 3629, kCentreX + 1, kCentreY + 3, 0, 3);
    ASSERT_TRUE(round && square && edge);
    // A light's vertical centre is its anchor less 22, so an anchor at y 70 puts round shape 1's
    // centre at (64, 48), a corner of the 64 x 48 blocks.
    viewSoThat(*round, 64, 48 + 22);
    const ScreenRect area { 5, 7, kWidth - 3, kHeight - 2 };
    for (bool coloured : { true, false }) {
        std::vector<uint16_t> pixels = noise(kWidth * kHeight, 3);
        std::vector<uint16_t> drawn = lit(pixels, coloured, area);
        std::vector<ReferenceLight> lights;
        for (const Item* source : { edge, square, round }) {
            // The plain pass uses code 666, whose curves equal the strength on each channel,
            // whatever the source's graphic.
            int32_t code = coloured ? lightOperatorCode(source->graphic) : 666;
            lights.push_back(reference(*source, source->direction, code));
        }
        // The lights are the only difference between the passes. The ambient comes from each
        // pass's own formula with no offset and no dark night.
        int32_t ambient = coloured ? ambientDarknessColoured(18, 0, false) : ambientDarknessPlain(18, 0, false);
        referenceLightPass(pixels, kWidth, area, ambient, lights, coloured);
        ASSERT_EQ(drawn, pixels) << (coloured ? "coloured" : "plain");
    }
}

TEST_F(LightPass, TheOperatorIsChosenByTheSourcesGraphic)
{
    // Graphic 1 is in no row, so it takes the default 666. The others fall in ranges of
    // kLightCodeRows: 2560 is in 2555..2580, 2590 in 2581..2601, 14700 in 14695..14714 and 15880
    // in 15874..15883.
    EXPECT_EQ(lightOperatorCode(1), 666);
    EXPECT_EQ(lightOperatorCode(3629), 62);
    EXPECT_EQ(lightOperatorCode(8148), 2);
    EXPECT_EQ(lightOperatorCode(2560), 30);
    EXPECT_EQ(lightOperatorCode(2590), 666);
    EXPECT_EQ(lightOperatorCode(14700), 6);
    EXPECT_EQ(lightOperatorCode(15880), 1);
    // A lamp of 3629 uses the B curve on all three channels; 8148 halves red
    // and green.
    const LightOperator& lamp = lightOperator(62);
    // kCurveB traces: B[31] = 27, B[20] = 9, B[9] = 1. The candle's red and green are the strength
    // halved, rounding down, so 31 gives 15 and 7 gives 3.
    EXPECT_EQ(lamp.red[31], 27);
    EXPECT_EQ(lamp.green[20], 9);
    EXPECT_EQ(lamp.blue[9], 1);
    const LightOperator& candle = lightOperator(2);
    EXPECT_EQ(candle.red[31], 15);
    EXPECT_EQ(candle.green[7], 3);
    EXPECT_EQ(candle.blue[31], 31);
    EXPECT_EQ(lightOperator(30).green[6], 5) << "half of curve A (11)";
}

// The wall stands on the lamp's cell in front, (x + 1, y + 1). While it rises high enough, the
// picture is the plain ambient darkening of 20 with no light at all.
TEST_F(LightPass, ASourceBehindAWallOnTheCellInFrontCastsNoLight)
{
    lightLevels().global = 20;
    Item* lamp = lightAt(0x40000204, kLampGraphic, kCentreX + 2, kCentreY + 2, 0, 2);
    ASSERT_NE(lamp, nullptr);
    viewSoThat(*lamp, 100, 75 + 22);
    std::vector<uint16_t> pixels = noise(kWidth * kHeight, 4);
    std::vector<uint16_t> open = lit(pixels, true, { 0, 0, kWidth, kHeight });
    StaticObject* wall = allocStatic(kWallGraphic);
    wall->enterWorldAt(kCentreX + 3, kCentreY + 3, 0);
    std::vector<uint16_t> walled = lit(pixels, true, { 0, 0, kWidth, kHeight });
    std::vector<uint16_t> dark = pixels;
    referenceLightPass(dark, kWidth, { 0, 0, kWidth, kHeight }, 20, {}, true);
    EXPECT_NE(open, dark);
    EXPECT_EQ(walled, dark) << "the wall rises more than 4 above the lamp";
    // Lowered to -18, the wall's top is at 2, no more than 4 above the lamp at 0, and the lit
    // picture is the same as with no wall.
    wall->moveTo(kCentreX + 3, kCentreY + 3, -18);
    EXPECT_EQ(lit(pixels, true, { 0, 0, kWidth, kHeight }), open) << "a wall whose top is at 2 hides nothing";
    wall->destroy();
}

// Traces of the 5-6-5 conversion: 0x7FFF is red 31, green 31, blue 31, which gives 0xF800 | (31 <<
// 6) | 31 = 0xFFDF, the green moved up a bit with a low 0. 0x1234 is red 4, green 17, blue 20,
// which gives 0x2000 | 0x440 | 0x14 = 0x2454.
TEST_F(LightPass, WithA565BufferEveryPixelIsTurnedAndOneDarknessServesAll)
{
    std::vector<uint16_t> pixels { 0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x1234 };
    std::vector<uint16_t> turned = pixels;
    BlitTarget target = BlitTarget::surface(turned.data(), 5, 1, 5);
    applyLightPassColoured(target, { 0, 0, 5, 1 }, true);
    EXPECT_EQ(turned, (std::vector<uint16_t> { 0xFFDF, 0x001F, 0x07C0, 0xF800, 0x2454 }))
        << "no darkness: 5-5-5 turned into 5-6-5";
}

TEST_F(LightPass, TheLightRectangleIsWhatTheShapeCovers)
{
    // At z 5 the anchor moves up 4 x 5 = 20 pixels, which the expected y below subtracts.
    Item* lamp = lightAt(0x40000205, kLampGraphic, kCentreX, kCentreY, 5, 1);
    ASSERT_NE(lamp, nullptr);
    ScreenRect rect = lightRectOf(*lamp);
    int32_t x = lamp->columnKey * 22;
    int32_t y = lamp->rowKey * 22 - 20 + 43;
    EXPECT_EQ(rect.left, x - 20);
    EXPECT_EQ(rect.top, y - 20 - 22);
    EXPECT_EQ(rect.width(), 41);
    EXPECT_EQ(rect.height(), 41);
    // 150 is past the ids 0..99, so the rectangle comes out empty.
    lamp->direction = 150;
    EXPECT_TRUE(lightRectOf(*lamp).isEmpty()) << "ids of 100 and above give no light";
}

// A scene of a few dozen lights, straddling blocks and the rectangle's edges,
// some sharing a tile: every one is drawn, as the reference draws them all.
TEST_F(LightPass, DozensOfLightsMatchTheWholeRectangleReference)
{
    lightLevels().global = 24;
    std::vector<Item*> sources;
    // For light n, `across` is n % 5 - 2 (-2..2) and `row` is 0 or 4. A tile's x + y is the
    // centre's plus `row`, so tiles on different rows are never in front of each other. Heights
    // are 0, 3, 6 or 9 by n / 10, and shapes go 1, 2, 3 by n % 3. For example, n = 7 stands at
    // (centre + 2, centre + 2), at z 0, with shape 2.
    for (uint32_t n = 0; n < 40; ++n) {
        // Ten tiles on two screen rows (x + y constant) four rows apart, so
        // that none stands on the cell in front of another; four lights on
        // each at their own heights.
        const int32_t across = int32_t(n % 5) - 2;
        const int32_t row = int32_t(n % 10) / 5 * 4;
        Item* source = lightAt(0x40000400 + n, kLampGraphic, kCentreX + across + row / 2, kCentreY - across + row / 2,
            int32_t(n / 10) * 3, uint8_t(1 + n % 3));
        ASSERT_NE(source, nullptr);
        sources.push_back(source);
    }
    // sources[2] is the centre tile (across 0, row 0). Its light centre lands at (100, 40) after
    // the 22 is taken off.
    viewSoThat(*sources[2], 100, 40 + 22);
    const ScreenRect area { 3, 2, kWidth - 5, kHeight - 1 };
    for (bool coloured : { true, false }) {
        // lightsKept is a running count, so only the change across one lit() call is compared.
        const uint64_t kept = lightPassWork().lightsKept;
        std::vector<uint16_t> pixels = noise(kWidth * kHeight, 5);
        std::vector<uint16_t> drawn = lit(pixels, coloured, area);
        std::vector<ReferenceLight> lights;
        for (const Item* source : sources)
            lights.push_back(reference(*source, source->direction, coloured ? lightOperatorCode(source->graphic) : 666));
        const int32_t ambient = coloured ? ambientDarknessColoured(24, 0, false) : ambientDarknessPlain(24, 0, false);
        referenceLightPass(pixels, kWidth, area, ambient, lights, coloured);
        EXPECT_EQ(lightPassWork().lightsKept - kept, sources.size()) << "each reaches the rectangle";
        ASSERT_EQ(drawn, pixels) << (coloured ? "coloured" : "plain");
    }
}

// A heap of lights past the bound: the nearest kMaxFrameLights to the
// centre of the area are drawn, the farther ones not; each block walks only
// the lights that meet it, and each cell in front of a source is walked once.
TEST_F(LightPass, PastTheBoundTheNearestLightsAreDrawnAndEachBlockWalksItsOwn)
{
    lightLevels().global = 26;
    // All on one screen row (x + y = 2002): none stands in front of another.
    // Two tiles 44 pixels apart round the centre hold the nearest, two more
    // 110 pixels from it (their light still reaching the area) the rest.
    struct Tile {
        int32_t x;
        int32_t y;
        uint32_t lights;
        int32_t levels;
    };
    // Every tile has x + y = 2002. The `levels` field (4 or 8) also marks which tiles hold the
    // nearest lights, as the loop below tests.
    const Tile tiles[] = { { 1001, 1001, kMaxFrameLights / 2, 4 }, { 1002, 1000, kMaxFrameLights / 2, 4 },
        { 999, 1003, 250, 8 }, { 1004, 998, 250, 8 } };
    std::vector<Item*> nearest;
    uint32_t serial = 0x40000500;
    for (const Tile& tile : tiles) {
        for (uint32_t n = 0; n < tile.lights; ++n) {
            // The heights cycle through 0..levels - 1 so lights share a tile at different heights,
            // all with the 90-pixel shape 3.
            Item* source = lightAt(serial++, kLampGraphic, tile.x, tile.y, int32_t(n) % tile.levels, 3);
            ASSERT_NE(source, nullptr);
            if (tile.levels == 4)
                nearest.push_back(source);
        }
        // Things lower than the lights on the cell in front of them, which
        // hide none and are walked to know it.
        for (uint32_t n = 0; n < 50; ++n)
            onObjectPacket(serial++, kCoinGraphic, 0, 1, tile.x + 1, tile.y + 1, -100, 0, 0, 0);
    }
    // Puts the first near tile's light centre 22 pixels left of the area's centre, level with it.
    viewSoThat(*nearest.front(), kWidth / 2 - 22, kHeight / 2 + 22);
    const ScreenRect area { 0, 0, kWidth, kHeight };
    const LightPassWork before = lightPassWork();
    std::vector<uint16_t> pixels = noise(kWidth * kHeight, 6);
    std::vector<uint16_t> drawn = lit(pixels, true, area);
    const LightPassWork& work = lightPassWork();
    // Exactly kMaxFrameLights lights are kept, no more and no fewer.
    EXPECT_EQ(work.lightsKept - before.lightsKept, kMaxFrameLights);
    // A 90-pixel light meets at most 3 x 3 blocks of 64 x 48.
    EXPECT_LE(work.blockLights - before.blockLights, uint64_t(kMaxFrameLights) * 9);
    EXPECT_LE(work.occlusionObjects - before.occlusionObjects, 4u * 60) << "each cell in front walked once";
    std::vector<ReferenceLight> lights;
    for (const Item* source : nearest)
        lights.push_back(reference(*source, 3, lightOperatorCode(source->graphic)));
    referenceLightPass(pixels, kWidth, area, ambientDarknessColoured(26, 0, false), lights, true);
    EXPECT_EQ(drawn, pixels) << "the nearest are drawn, and only they";
}

// This test stands outside the fixture, so it marks the light sources, loads the light files and
// resets the levels and files itself.
TEST(LitNight, TheSampleWorldKeepsItsPictureAndMatchesTheReference)
{
    fixture::SampleWorld world;
    fixture::LightFileBytes files
        = fixture::lightFileBytes({ fixture::roundLight(0, 121, 31), fixture::roundLight(4, 81, 26) });
    ASSERT_TRUE(lightFiles().load(bytesOf(files.index), bytesOf(files.data)));
    for (int32_t graphic : { 3629, 8148, 2560 }) {
        // Tile data is changed a group of 32 records at a time. For example, 3629 is in group 3629
        // / 32 = 113 at record 13, so records 3616..3647 are copied and only record 13's flags are
        // replaced.
        int32_t group = TileData::kFirstItemGroup + graphic / 32;
        TileDataItemGroup data;
        for (int32_t i = 0; i < 32; ++i)
            data.records[size_t(i)] = tileData().item(graphic / 32 * 32 + i);
        data.records[size_t(graphic % 32)].flags = kTileLightSource;
        ItemGroupChange change;
        tileData().applyItemGroup(group, data, change);
    }
    constexpr int32_t kWidth = 320;
    constexpr int32_t kHeight = 240;
    // The lamp uses light id 0, round and 121 across. The other two use id 4, round and 81 across.
    onObjectPacket(0x40000301, 3629, 0, 1, fixture::kSampleCentreX - 2, fixture::kSampleCentreY + 1, 0, 0, 0, 0);
    onObjectPacket(0x40000302, 8148, 0, 1, fixture::kSampleCentreX + 3, fixture::kSampleCentreY + 2, 0, 4, 0, 0);
    onObjectPacket(0x40000303, 2560, 0, 1, fixture::kSampleCentreX - 1, fixture::kSampleCentreY - 4, 0, 4, 0, 0);
    // The day frame is drawn before the level is set, with the levels the fixture leaves. The
    // night frame uses level 22, which the reference below uses directly as the ambient darkness.
    std::vector<uint16_t> day = world.drawFrame(kWidth, kHeight);
    lightLevels().global = 22;
    std::vector<uint16_t> night = world.drawFrame(kWidth, kHeight);
    // Writes the night picture to a file, so a hash mismatch below can be looked at.
    test::writeSurfacePng(test::picturePath("world_scene_lit_night.png"), night.data(), kWidth, kHeight, kWidth);

    std::vector<ReferenceLight> lights;
    // The rectangles are worked out the same way as in LightPass::reference, from each item's
    // shape id in `direction` and the current view.
    for (uint32_t serial : { 0x40000303u, 0x40000302u, 0x40000301u }) {
        const Item* source = findItemBySerial(serial);
        ASSERT_NE(source, nullptr);
        const LightShape* shape = lightFiles().shape(source->direction);
        int32_t x = source->columnKey * 22 - worldScreen().viewPixelX;
        int32_t y = source->rowKey * 22 - 4 * source->z + 43 - worldScreen().viewPixelY;
        int32_t left = x - shape->width / 2;
        int32_t top = y - shape->height / 2 - 22;
        lights.push_back({ shape, { left, top, left + shape->width, top + shape->height },
            &lightOperator(lightOperatorCode(source->graphic)) });
    }
    referenceLightPass(day, kWidth, { 0, 0, kWidth, kHeight }, 22, lights, true);
    EXPECT_EQ(night, day) << "the night is the day's picture through the reference light";
    // The hash fixes the night picture itself, not only its match with the reference, so a change
    // to the drawing of the scene is caught.
    EXPECT_EQ(test::surfaceHash(night.data(), kWidth, kHeight, kWidth), 0x8555a40da2566573ull)
        << "picture changed; see " << test::picturePath("world_scene_lit_night.png");
    lightLevels() = LightLevels {};
    lightFiles().clear();
}

} // namespace
} // namespace test

namespace {

// The coloured pass's operator codes, the rows of the table in their order:
// a later row that names a graphic replaces the code of an earlier one.
struct LightCodeRow {
    // Each pair is an inclusive range of graphics that the row's code covers.
    std::vector<std::pair<int32_t, int32_t>> graphics;
    int32_t code;
};

// The rows are applied in order by the test below; a graphic in no row keeps the default 666.
const LightCodeRow kLightCodeRows[] = {
    { { { 4012, 4012 } }, 30 },
    { { { 4017, 4017 } }, 60 },
    { { { 5703, 5703 } }, 61 },
    { { { 6587, 6587 }, { 7979, 7979 } }, 40 },
    { { { 2555, 2580 } }, 30 },
    { { { 2581, 2601 }, { 2842, 2856 } }, 666 },
    { { { 3553, 3562 } }, 31 },
    { { { 6217, 6224 }, { 6227, 6234 } }, 61 },
    { { { 6522, 6569 }, { 6571, 6582 } }, 60 },
    { { { 7885, 7890 } }, 1 },
    { { { 8148, 8148 }, { 3948, 3948 } }, 2 },
    { { { 3629, 3632 } }, 62 },
    { { { 3633, 3635 } }, 40 },
    { { { 3676, 3690 } }, 6 },
    { { { 4846, 4941 }, { 12394, 12955 }, { 13371, 13420 }, { 13639, 13644 } }, 31 },
    { { { 14612, 14633 } }, 1 },
    { { { 14662, 14692 }, { 14695, 14714 } }, 6 },
    { { { 14732, 14751 } }, 31 },
    { { { 15874, 15883 } }, 1 },
    { { { 15911, 15930 } }, 31 },
};

// Builds the expected code of all 65536 graphics from the table, then compares each graphic.
// ASSERT_EQ stops at the first mismatch, so the failure shows that graphic.
TEST(LightCodeTable, EveryGraphicTakesTheCodeOfTheLastRowNamingIt)
{
    std::vector<int32_t> expected(0x10000, 666);
    for (const LightCodeRow& row : kLightCodeRows)
        for (const auto& [first, last] : row.graphics)
            for (int32_t graphic = first; graphic <= last; ++graphic)
                expected[size_t(graphic)] = row.code;
    for (int32_t graphic = 0; graphic < 0x10000; ++graphic)
        ASSERT_EQ(lightOperatorCode(graphic), expected[size_t(graphic)]) << graphic;
}

// The light curves and the operators, every code's darkening of each channel
// at every strength.
using Curve = std::array<int32_t, 32>;
// A rises fast and stays at 31 from strength 14 on. B reaches only 27 at 31. M is 0 up to strength
// 15, and D is 0 up to 23 and ends at 8.
constexpr Curve kCurveA = { 0, 1, 2, 4, 6, 8, 11, 14, 17, 20, 23, 26, 29, 30, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31,
    31, 31, 31, 31, 31, 31, 31, 31 };
constexpr Curve kCurveB
    = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27 };
constexpr Curve kCurveM
    = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28 };
constexpr Curve kCurveD
    = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 };

// The identity curve: the darkness a channel loses equals the light's strength there.
Curve strength()
{
    Curve v {};
    for (int32_t i = 0; i < 32; ++i)
        v[size_t(i)] = i;
    return v;
}
// Halves each entry, rounding down; for example 31 becomes 15 and kCurveA's 11 becomes 5.
Curve halved(const Curve& curve)
{
    Curve half {};
    for (size_t i = 0; i < 32; ++i)
        half[i] = curve[i] >> 1;
    return half;
}
// An all-zero curve: that channel is never lightened.
constexpr Curve kNone {};

struct LightOperatorRow {
    int32_t code;
    Curve red;
    Curve green;
    Curve blue;
};

// Checks every strength 0..31 of each channel for every listed code, including 50, which no row of
// kLightCodeRows gives. Code 666 is the identity on all three channels, the curve the plain pass
// uses.
TEST(LightOperatorTable, EveryCodeDarkensEachChannelAsItsRowSays)
{
    const Curve v = strength();
    const LightOperatorRow rows[] = {
        { 666, v, v, v },
        { 62, kCurveB, kCurveB, kCurveB },
        { 2, halved(v), halved(v), v },
        { 1, kNone, kCurveM, kNone },
        { 6, kCurveD, kNone, kCurveM },
        { 30, kCurveA, halved(kCurveA), kNone },
        { 31, kCurveM, halved(kCurveM), kNone },
        { 40, v, kNone, kNone },
        { 60, kCurveM, kCurveM, kNone },
        { 61, kCurveB, kCurveB, kNone },
        { 50, v, v, kNone },
    };
    for (const LightOperatorRow& row : rows) {
        const LightOperator& shown = lightOperator(row.code);
        for (size_t i = 0; i < 32; ++i) {
            EXPECT_EQ(shown.red[i], row.red[i]) << row.code << " red " << i;
            EXPECT_EQ(shown.green[i], row.green[i]) << row.code << " green " << i;
            EXPECT_EQ(shown.blue[i], row.blue[i]) << row.code << " blue " << i;
        }
    }
}

} // namespace
