/*
 * Tests the byte-font text code from a font file built in memory: which slots and glyphs load,
 * measuring, wrapping, caret and fit queries, drawing under clips, hues and 5-6-5 pages, damaged
 * font files, and the 16-bit pixel primitives. The fixture loads font 3 (2x3 solid glyphs), test
 * faces 9 and 1, and a hue table whose colours encode their hue and level, so a pixel read back
 * names where it came from. The shading and 5-6-5 switches are process-wide: SetUp turns both off,
 * TearDown turns only shading off, and each test that turns 5-6-5 on turns it off again before its
 * expectations run.
 */
#include "fixtures/font_writers.h"
#include "fixtures/hue_writer.h"
#include "gfx/colour_tables.h"
#include "gfx/hue_table.h"
#include "platform/message_box.h"
#include "text/ascii_font.h"
#include "text/pixel_primitives.h"
#include "text_canvas.h"

#include <cinttypes>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using fixture::AsciiFontFileWriter;

bool loadFonts(const std::string& image)
{
    // Parses the whole string as the font file and passes on the parser's verdict, which is false
    // for a file cut short even when some fonts loaded.
    return parseAsciiFontFile(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

// Font 3: 2x3 glyphs for 'a', 'b', '.' and the blank, nothing else; font 9
// (no partial hue) carries the test face for the pictures.
std::string smallFontFile()
{
    AsciiFontFileWriter writer;
    // The blank's colour 0 draws nothing, so a canvas row shows only the letters. The code 0xE9
    // gives font 3 a glyph above 127 for the Latin-1 measuring test.
    writer.setSolidGlyph(3, 'a', 2, 3, 0, 0x7FFF)
        .setSolidGlyph(3, 'b', 2, 3, 0, 0x7FFF)
        .setSolidGlyph(3, '.', 2, 3, 0, 0x7FFF)
        .setSolidGlyph(3, ' ', 2, 3, 0, 0)
        .setSolidGlyph(3, 0xE9, 2, 3, 0, 0x7FFF)
        .addTestFace(9)
        .addTestFace(1);
    return writer.bytes();
}

// A hue table whose colour at level l is ((hue & 31) << 10) | (l << 5) | 1,
// so a drawn pixel names the hue and level it came from.
void loadTestHues()
{
    // Entry index holds hue index + 1, since hue h reads entry h - 1. For example hue 5 at level
    // 31 is (5 << 10) | (31 << 5) | 1 = 6113. The low bit 1 keeps every colour in the table from
    // being 0.
    std::vector<uint8_t> file = fixture::hueFile(HueTable::kEntryCount, [](int32_t index) {
        fixture::HueRamp ramp;
        int32_t hue = index + 1;
        for (int level = 0; level < 32; ++level)
            ramp.colours[size_t(level)] = uint16_t(((hue & 0x1F) << 10) | (level << 5) | 1);
        return ramp;
    });
    // An ASSERT in this void helper only leaves the helper, so SetUp goes on even when the table
    // does not load.
    ASSERT_TRUE(hueTable().load(file));
}

class AsciiFontTest : public ::testing::Test {
protected:
    // Every test starts with fonts and hues loaded and both drawing switches off, whatever the
    // test before it left.
    void SetUp() override
    {
        ASSERT_TRUE(loadFonts(smallFontFile()));
        loadTestHues();
        setAsciiShadedFonts(false);
        setTextPixelFormat565(false);
    }
    void TearDown() override
    {
        // Each test parses its own fonts. The hue table is put back to a default-made one so
        // loaded hues do not outlive the test.
        freeAsciiFonts();
        hueTable() = HueTable();
        setAsciiShadedFonts(false);
    }
};

TEST_F(AsciiFontTest, SlotsAndGlyphs)
{
    EXPECT_TRUE(isAsciiFontLoaded(3));
    // Slots 0, 25 and -1 fall outside what loads. Codes 31 and 256 have no glyph even though font
    // 3 is loaded.
    EXPECT_FALSE(isAsciiFontLoaded(0));
    EXPECT_FALSE(isAsciiFontLoaded(25));
    EXPECT_FALSE(isAsciiFontLoaded(-1));
    EXPECT_TRUE(hasAsciiGlyph(3, 'a'));
    EXPECT_FALSE(hasAsciiGlyph(3, 'c'));
    EXPECT_FALSE(hasAsciiGlyph(3, 31));
    EXPECT_FALSE(hasAsciiGlyph(3, 256));
    EXPECT_EQ(asciiGlyphWidth(3, 'b'), 2);
    EXPECT_TRUE(asciiFont(3)->partialHue);
    EXPECT_TRUE(asciiFont(1)->partialHue);
    // Font 9 is the one face without the partial-hue flag; fonts 3 and 1 have it.
    EXPECT_FALSE(asciiFont(9)->partialHue);
    int32_t width = 0, height = 0, baseline = 0;
    EXPECT_TRUE(measureAsciiText(9, "Ag", width, height, baseline));
    // Font 9's test face measures "Ag" at 12 pixels wide, its height taking the tallest ascent and
    // the deepest descent.
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 9); // ascent 7 of 'A', descent 2 of 'g'
    EXPECT_EQ(baseline, 6);
    // Font 4 was never loaded, so measuring in it fails.
    EXPECT_FALSE(measureAsciiText(4, "Ag", width, height, baseline));
}

// Codes 128 to 255 are measured as they are drawn (they used to count 0 in
// measuring and wrapping, so Latin-1 text ran out of its box).
TEST_F(AsciiFontTest, LatinOneCharactersMeasureAsDrawn)
{
    // 'a', 0xE9 and 'b' are three glyphs of 2 pixels each, 6 in all.
    EXPECT_EQ(measureAsciiChars(3, 3, "a\xE9" "b"), 6);
    // A count fits only while its width stays below the limit: two of 0xE9 make 4 < 5, a third
    // would make 6.
    EXPECT_EQ(fitAsciiChars(3, "\xE9\xE9\xE9", 5), 2);
    // "\xE9\xE9 \xE9\xE9" is 10 pixels against 6 and gives 1, the same as "ab ab" gives in 8
    // pixels, so codes above 127 break as letters do.
    EXPECT_EQ(asciiWrapIndex(3, "\xE9\xE9 \xE9\xE9", 6), 1);
}

struct WrapCase {
    const char* name;
    std::string text;
    int32_t width;
    int32_t indent;
    // Joined with '|', so an empty line shows as two bars side by side.
    std::string lines; // joined by '|'
};

class AsciiWrap : public AsciiFontTest, public ::testing::WithParamInterface<WrapCase> { };

TEST_P(AsciiWrap, Lines)
{
    const WrapCase& c = GetParam();
    std::string joined;
    for (const AsciiWrappedLine& line : wrapAsciiLines(3, c.text.c_str(), c.width, c.indent))
        joined += (joined.empty() ? "" : "|") + line.text;
    EXPECT_EQ(joined, c.lines);
}

// Glyphs are 2 pixels wide, the blank included.
INSTANTIATE_TEST_SUITE_P(Table, AsciiWrap,
    ::testing::Values(WrapCase { "Fits", "ab ab", 10, 0, "ab ab" },
        WrapCase { "BreaksAtBlankAndDropsIt", "ab ab", 8, 0, "ab|ab" },
        WrapCase { "BlankAtOneIsNoCandidate", "a bb", 4, 0, "a |bb" },
        WrapCase { "BlankAtZeroIsNoCandidate", " abab", 6, 0, " ab|ab" },
        WrapCase { "NoCandidateKeepsAllThatFit", "aaaaa", 6, 0, "aaa|aa" },
        WrapCase { "Indent", "ab ab ab", 8, 2, "ab|  ab|  ab" },
        WrapCase { "FirstCharacterTooWide", "ab ab", 1, 0, "ab ab" },
        WrapCase { "IndentWiderThanTheBoxEnds", "ab ab ab", 4, 3, "ab|   ab ab" },
        // CR, LF and CR LF each end one line; the line after a line end
        // starts without the indent.
        WrapCase { "LineFeedEndsTheLine", "ab\nab", 8, 0, "ab|ab" },
        WrapCase { "CarriageReturnEndsTheLine", "ab\rab", 8, 0, "ab|ab" },
        WrapCase { "CarriageReturnLineFeedEndsOneLine", "ab\r\nab", 8, 0, "ab|ab" },
        WrapCase { "AnEmptyLineBetweenLineEndsStays", "ab\r\n\r\nab\n\nab", 8, 0, "ab||ab||ab" },
        WrapCase { "NoIndentAfterALineEnd", "ab ab ab\nab", 8, 2, "ab|  ab|  ab|ab" },
        WrapCase { "ABreakAtTheBlankBeforeALineEndTakesIt", "aaa \r\nab", 6, 0, "aaa|ab" },
        WrapCase { "CappedAt255", std::string(300, 'a'), 100000, 0, std::string(255, 'a') }),
    [](const ::testing::TestParamInfo<WrapCase>& p) { return std::string(p.param.name); });

TEST_F(AsciiFontTest, WrapExtentCaretAndFit)
{
    int32_t maxWidth = 0, height = 0, baseline = 0;
    EXPECT_TRUE(wrapAsciiText(3, "ab ab ab", 8, maxWidth, height, baseline, 2));
    EXPECT_EQ(maxWidth, 8);
    EXPECT_EQ(height, 9);
    EXPECT_EQ(baseline, 2);
    int32_t x = 0, y = 0;
    // The caret query takes no indent, so the lines are "ab", "ab", "ab". Index 4 is the second
    // line's 'b': x 2 (after one glyph), y 3 (one line down).
    asciiCaretPosition(3, 4, "ab ab ab", 8, x, y); // the second line's 'b'
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // Index 8 is past the last character, so the caret stays on the third line after its two
    // glyphs: x 4, y 6.
    asciiCaretPosition(3, 8, "ab ab ab", 8, x, y); // past the end: the last line
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(asciiWrapIndex(3, "ab ab", 8), 1);
    // The whole of "ab ab" is 10 pixels and fits in 10, so there is no wrap and the answer is -1.
    EXPECT_EQ(asciiWrapIndex(3, "ab ab", 10), -1);
    // The same below-the-limit rule as for 0xE9: in 4 pixels two glyphs would make exactly 4, so
    // only 1 fits; in 5, two fit.
    EXPECT_EQ(fitAsciiChars(3, "abab", 4), 1);
    EXPECT_EQ(fitAsciiChars(3, "abab", 5), 2);
    EXPECT_EQ(fitAsciiTextBox(3, "ab ab ab", 8, 8, 3), 7); // "ab|ab a"
    // A large last argument lets all 8 characters of the text count.
    EXPECT_EQ(fitAsciiTextBox(3, "ab ab ab", 8, 8, 100), 8);
}

TEST_F(AsciiFontTest, LineStartingLeftOfTheClipDrawsNothing)
{
    test::TextCanvas canvas(20, 6);
    // The line starts at x 1, left of the clip's left edge at 2. The whole line is dropped, not
    // cut.
    drawAsciiText(1, 3, 3, 0, "abab", canvas.surface(), TextClip { 2, 0, 20, 6 });
    EXPECT_EQ(canvas.countNot(0), 0);
}

TEST_F(AsciiFontTest, RightEdgeDrawsWholeGlyphsOnly)
{
    test::TextCanvas canvas(20, 6);
    // The clip ends at 7: three glyphs reach 6, and a fourth would reach 8, so the row stops at
    // six lit pixels and no glyph is drawn in part.
    drawAsciiText(0, 2, 3, 0, "ababab", canvas.surface(), TextClip { 0, 0, 7, 6 });
    EXPECT_EQ(canvas.row(0), "######..............");
    EXPECT_TRUE(canvas.borderIntact());
}

TEST_F(AsciiFontTest, ClipBeyondTheSurfaceWritesOnlyInside)
{
    test::TextCanvas canvas(5, 4);
    // The clip reaches far past a 5x4 surface. Only the surface may bound the writes, and
    // borderIntact checks the guard round it.
    drawAsciiText(0, 4, 9, 0, "AAAAAAAA", canvas.surface(), TextClip { -100, -100, 100, 100 });
    // Starting at x -4, the first glyph lies partly left of the surface.
    drawAsciiText(-4, 1, 9, 7, "AB", canvas.surface(), TextClip { -100, -100, 100, 100 });
    EXPECT_GT(canvas.countNot(0), 0);
    EXPECT_TRUE(canvas.borderIntact());
}

// Positions at the ends of 32 bits: adding a glyph's size or a line's offset
// to them must not wrap round into the clip (or trip the overflow check).
TEST_F(AsciiFontTest, PositionsAtTheEndsOfThirtyTwoBitsDrawNothing)
{
    test::TextCanvas canvas(20, 6);
    const TextClip everything { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX };
    // Besides drawing nothing, the glyph call returns 0 with x at INT32_MAX and 2 with only y at
    // the low end.
    EXPECT_EQ(drawAsciiGlyph(3, INT32_MAX, 2, 0, 'a', canvas.surface(), everything), 0);
    EXPECT_EQ(drawAsciiGlyph(3, 0, INT32_MIN, 0, 'a', canvas.surface(), everything), 2);
    drawAsciiText(INT32_MAX - 3, 2, 3, 0, "abab", canvas.surface(), everything);
    drawAsciiTextClipped(INT32_MAX - 3, 2, 3, 0, "abab", canvas.surface(), everything);
    drawAsciiTextWrapped(INT32_MAX - 1, INT32_MAX - 1, 3, 0, "ab ab ab", 4, canvas.surface(), everything, 0, 0, true);
    // A box width of INT32_MAX with x at INT32_MIN: any centring or width sum here works near both
    // ends at once.
    drawAsciiTextWrapped(INT32_MIN, INT32_MAX, 3, 0, "ab", INT32_MAX, canvas.surface(), everything, 0, 0, true);
    EXPECT_EQ(canvas.countNot(0), 0);
    EXPECT_TRUE(canvas.borderIntact());
}

TEST_F(AsciiFontTest, LineFeedStopsTheDrawnLine)
{
    test::TextCanvas canvas(20, 4);
    drawAsciiText(0, 2, 3, 0, "a\nb", canvas.surface(), canvas.all());
    EXPECT_EQ(canvas.row(0), "##..................");
}

TEST_F(AsciiFontTest, MissingFontShowsABoxAndDrawsNothing)
{
    platform::RecordingMessageBoxSink sink;
    platform::ScopedMessageBoxSink guard(sink);
    test::TextCanvas canvas(10, 4);
    // Font 4 is missing, so one message box is recorded and the canvas stays clear.
    drawAsciiText(0, 2, 4, 0, "ab", canvas.surface(), canvas.all());
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].caption, "Error");
    EXPECT_EQ(sink.boxes[0].text, "Missing Font!");
    EXPECT_EQ(canvas.countNot(0), 0);
    // The wrapped call returns 0 for the missing font and adds no second box, since font 4 was
    // named already.
    EXPECT_EQ(drawAsciiTextWrapped(0, 0, 4, 0, "ab", 10, canvas.surface(), canvas.all(), 0, 0, false), 0);
    EXPECT_EQ(sink.boxes.size(), 1u);
    // Every text of every frame would say it again: each missing font says it
    // once until the fonts are loaded anew.
    for (int frame = 0; frame < 3; ++frame)
        drawAsciiText(0, 2, 4, 0, "ab", canvas.surface(), canvas.all());
    EXPECT_EQ(sink.boxes.size(), 1u);
    drawAsciiText(0, 2, 5, 0, "ab", canvas.surface(), canvas.all());
    EXPECT_EQ(sink.boxes.size(), 2u) << "another missing font is named too";
    // Loading the fonts anew forgets which missing fonts were named, so font 4 brings a third box.
    ASSERT_TRUE(loadFonts(smallFontFile()));
    drawAsciiText(0, 2, 4, 0, "ab", canvas.surface(), canvas.all());
    EXPECT_EQ(sink.boxes.size(), 3u);
    EXPECT_EQ(canvas.countNot(0), 0);
}

TEST_F(AsciiFontTest, CutLinesEndWithThreeDots)
{
    // 10 glyphs of 2 pixels in a 12-pixel clip: 3 letters, then 3 dots.
    test::TextCanvas canvas(20, 4);
    // Six glyphs fill the 12-pixel clip exactly. Three letters and three solid dots all show as
    // '#', 12 in a row.
    drawAsciiTextClipped(0, 2, 3, 0, "aaaaaaaaaa", canvas.surface(), TextClip { 0, 0, 12, 4 });
    EXPECT_EQ(canvas.row(0), "############........");
    test::TextCanvas wide(20, 4);
    // The 16-bit text path cuts the same way as the byte path.
    drawWideTextAsciiFont(0, 2, 3, 0, u"abababababababababab", wide.surface(), TextClip { 0, 0, 12, 4 });
    EXPECT_EQ(wide.row(0), "############........");
    test::TextCanvas fits(20, 4);
    // Four glyphs take 8 pixels and fit, so nothing is cut and no dots are drawn.
    drawAsciiTextClipped(0, 2, 3, 0, "aaaa", fits.surface(), TextClip { 0, 0, 12, 4 });
    EXPECT_EQ(fits.row(0), "########............");
}

TEST_F(AsciiFontTest, HuesOutsideTheTableDrawUnhued)
{
    for (int32_t hue : { 3001, 32767, 65535, -5 }) {
        test::TextCanvas canvas(8, 8);
        // Face 9's 'A' keeps its own colour at (0, 0), (31 << 10) | (16 << 5) | 8, for each hue
        // outside 1 to 3000, the negative one included.
        drawAsciiGlyph(9, 0, 6, hue, 'A', canvas.surface(), canvas.all());
        EXPECT_EQ(canvas.at(0, 0), uint16_t((31 << 10) | (16 << 5) | 8)) << hue;
    }
    // Hues 1 to 3000 take the hue table's entry hue - 1, the last one too.
    for (int32_t hue : { 1, 5, 3000 }) {
        test::TextCanvas canvas(8, 8);
        drawAsciiGlyph(9, 0, 6, hue, 'A', canvas.surface(), canvas.all());
        // The expected colours follow loadTestHues: row 0 at level 31 and row 1 at level 23. For
        // hue 3000, 3000 & 31 is 24, so row 0 is (24 << 10) | (31 << 5) | 1.
        EXPECT_EQ(canvas.at(0, 0), uint16_t(((hue & 0x1F) << 10) | (31 << 5) | 1)) << hue;
        EXPECT_EQ(canvas.at(0, 1), uint16_t(((hue & 0x1F) << 10) | (23 << 5) | 1)) << hue;
    }
}

// On a 5-6-5 screen every drawn pixel is in that form, whether the glyph keeps
// its own colours or takes a hue, and whatever the font's partial-hue flag.
TEST_F(AsciiFontTest, GlyphsReachA565PageConverted)
{
    // One glyph per case, with and without a hue, in the face without partial hue (9) and the one
    // with it (3).
    struct Case {
        int32_t font;
        int32_t code;
        int32_t baseline; // puts the glyph's top row at 0
        int32_t hue;
        uint16_t stored; // the pixel at (0, 0) as a 5-5-5 page gets it
    };
    const Case cases[] = {
        { 9, 'A', 6, 0, uint16_t((31 << 10) | (16 << 5) | 8) },
        { 9, 'A', 6, 5, uint16_t((5 << 10) | (31 << 5) | 1) },
        { 3, 'a', 2, 0, 0x7FFF },
        { 3, 'a', 2, 40, uint16_t((8 << 10) | (31 << 5) | 1) },
    };
    for (const Case& c : cases) {
        test::TextCanvas plain(8, 8);
        drawAsciiGlyph(c.font, 0, c.baseline, c.hue, c.code, plain.surface(), plain.all());
        EXPECT_EQ(plain.at(0, 0), c.stored) << c.font << " " << c.hue;
        // The 5-6-5 switch is on only for this draw and off before any expectation, since TearDown
        // does not turn it off.
        setTextPixelFormat565(true);
        test::TextCanvas wide(8, 8);
        drawAsciiGlyph(c.font, 0, c.baseline, c.hue, c.code, wide.surface(), wide.all());
        setTextPixelFormat565(false);
        // Every pixel of the 5-6-5 drawing, background included, must be the converted 5-5-5
        // pixel.
        EXPECT_EQ(wide.at(0, 0), convert555To565(c.stored)) << c.font << " " << c.hue;
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(wide.at(x, y), convert555To565(plain.at(x, y))) << c.font << " " << c.hue << " at " << x << "," << y;
        }
        EXPECT_TRUE(wide.borderIntact());
    }
}
TEST_F(AsciiFontTest, WrappedBlockHeightAndCentring)
{
    test::TextCanvas canvas(20, 12);
    // Two lines "ab" of 4 pixels centred in 8 start at x 2. The return is the block's height, 2
    // lines of 3 pixels, 6.
    EXPECT_EQ(drawAsciiTextWrapped(0, 0, 3, 0, "ab ab", 8, canvas.surface(), canvas.all(), 0, 0, true), 6);
    EXPECT_EQ(canvas.row(0), "..####..............");
    EXPECT_EQ(canvas.row(3), "..####..............");
    // With 5 as the second of the two numbers before the flag, the height becomes 10.
    EXPECT_EQ(drawAsciiTextWrapped(0, 0, 3, 0, "ab ab", 8, canvas.surface(), canvas.all(), 0, 5, false), 10);
    // Empty text still returns that 5.
    EXPECT_EQ(drawAsciiTextWrapped(0, 0, 3, 0, "", 8, canvas.surface(), canvas.all(), 0, 5, false), 5);
    // A null text returns 0.
    EXPECT_EQ(drawAsciiTextWrapped(0, 0, 3, 0, nullptr, 8, canvas.surface(), canvas.all(), 0, 5, false), 0);
}

// Golden pictures of Latin text in every drawing style of the byte fonts.
struct AsciiStyle {
    const char* name;
    int32_t font;
    int32_t hue;
    bool shaded;
    bool is565;
    uint64_t golden;
};

class AsciiGolden : public AsciiFontTest, public ::testing::WithParamInterface<AsciiStyle> { };

TEST_P(AsciiGolden, MatchesItsPicture)
{
    const AsciiStyle& style = GetParam();
    setAsciiShadedFonts(style.shaded);
    setTextPixelFormat565(style.is565);
    // A background of 0x0421 rather than 0 lets the pictures show pixels drawn in black.
    test::TextCanvas canvas(160, 24, 0x0421);
    drawAsciiTextWrapped(2, 2, style.font, style.hue, "The quick brown fox jumps over the lazy dog.", 150,
        canvas.surface(), canvas.all(), 2, 0, false);
    // Turned off before the expectations, so a failing one leaves the process in 5-5-5.
    setTextPixelFormat565(false);
    // The PNG is written for a person to look at. Only the hash decides the test, and the printed
    // hash is the new value when the drawing changes on purpose.
    EXPECT_TRUE(canvas.writePng(std::string("ascii_") + style.name + ".png"));
    EXPECT_TRUE(canvas.borderIntact());
    EXPECT_EQ(canvas.hash(), style.golden) << "0x" << std::hex << canvas.hash();
}

// PartialHue draws in font 1, the test face with the partial-hue flag, where the other styles draw
// in face 9.
INSTANTIATE_TEST_SUITE_P(Styles, AsciiGolden,
    ::testing::Values(AsciiStyle { "Plain", 9, 0, false, false, 0x29dec080fd08d9b8ull },
        AsciiStyle { "Hued", 9, 40, false, false, 0xcb4aee2e1059fe88ull },
        AsciiStyle { "PartialHue", 1, 40, false, false, 0x4eee9865dcb05c62ull },
        AsciiStyle { "Shaded", 9, 0, true, false, 0xab2656e3d9e91615ull },
        AsciiStyle { "ShadedHued", 9, 40, true, false, 0x79b8c12e52ed8528ull },
        AsciiStyle { "Shaded565", 9, 0, true, true, 0xa4fda80ff0ced1f0ull }),
    [](const ::testing::TestParamInfo<AsciiStyle>& p) { return std::string(p.param.name); });

// A damaged "fonts.mul" is read as far as whole fonts go: the parse reports
// false and keeps the complete fonts before the damage, and tells a file cut
// inside a font (which start-up refuses) from one that only ends early.
struct BadFontFile {
    const char* name;
    size_t keep; // bytes of the good file to keep
    bool font1Loaded;
    bool font2Loaded;
    bool cutInsideAFont;
};

class AsciiFontBadInput : public ::testing::TestWithParam<BadFontFile> { };

TEST_P(AsciiFontBadInput, KeepsWholeFontsOnly)
{
    AsciiFontFileWriter writer;
    // Font 2's 255x255 glyph makes a file long enough that most cuts land inside its pixels.
    writer.setSolidGlyph(1, 'a', 2, 3, 0, 0x7FFF).setSolidGlyph(2, 'b', 255, 255, 0, 0x7FFF);
    std::string image = writer.bytes();
    // The min keeps the whole file when a case asks for more bytes than it has.
    image.resize(std::min(image.size(), GetParam().keep));
    EXPECT_FALSE(loadFonts(image));
    EXPECT_EQ(isAsciiFontLoaded(1), GetParam().font1Loaded);
    EXPECT_EQ(isAsciiFontLoaded(2), GetParam().font2Loaded);
    EXPECT_EQ(asciiFontFileCutInsideAFont(), GetParam().cutInsideAFont);
    freeAsciiFonts();
    // Freeing the fonts also clears the cut-inside-a-font flag, so it cannot carry over into the
    // next case.
    EXPECT_FALSE(asciiFontFileCutInsideAFont());
}

// Font 1 starts at byte 1 and takes 1 + 224 * 3 + 12 = 685 bytes.
INSTANTIATE_TEST_SUITE_P(Truncated, AsciiFontBadInput,
    ::testing::Values(BadFontFile { "Empty", 0, false, false, false },
        BadFontFile { "FirstHeaderOnly", 1, false, false, false },
        BadFontFile { "InsideGlyphHeader", 4, false, false, true },
        BadFontFile { "InsideGlyphPixels", 230, false, false, true },
        BadFontFile { "SecondFontHeaderOnly", 687, true, false, true },
        BadFontFile { "InsideHugeGlyph", 5000, true, false, true },
        BadFontFile { "LastSlotMissing", 686 + 673 + 255 * 255 * 2 + 21, true, true, false }),
    [](const ::testing::TestParamInfo<BadFontFile>& p) { return std::string(p.param.name); });

TEST(PixelPrimitives, FillRectCoversWholePairs)
{
    test::TextCanvas canvas(8, 4);
    // The rectangle starts at x 3, yet the row is lit from x 2 to x 5: writes cover whole pixel
    // pairs.
    fillRect16(3, 1, 6, 2, 0x7FFF, canvas.surface());
    EXPECT_EQ(canvas.row(0), "........");
    EXPECT_EQ(canvas.row(1), "..####..");
    EXPECT_EQ(canvas.row(2), "..####..");
    EXPECT_EQ(canvas.row(3), "........");
    fillRect16(0, 3, 7, 2, 0x7FFF, canvas.surface());
    // Row 3 stays empty after this second call.
    EXPECT_EQ(canvas.row(3), "........");
}

TEST(PixelPrimitives, LinesWalkTheLongerAxis)
{
    test::TextCanvas canvas(6, 3);
    // The line is longer in x, so it takes one pixel per column, 5 in all, and y steps along it:
    // two pixels per row, then one at the end.
    drawLine16(0, 0, 4, 2, 0x7FFF, canvas.surface());
    EXPECT_EQ(canvas.row(0), "##....");
    EXPECT_EQ(canvas.row(1), "..##..");
    EXPECT_EQ(canvas.row(2), "....#.");
    test::TextCanvas steep(3, 5);
    // A line longer in y is walked one pixel per row and may be given end first.
    drawLine16(2, 4, 0, 0, 0x7FFF, steep.surface());
    EXPECT_EQ(steep.row(0), "#..");
    EXPECT_EQ(steep.row(4), "..#");
}

TEST(PixelPrimitives, NothingOutsideThePage)
{
    test::TextCanvas canvas(6, 4);
    fillRect16(-5, -5, 20, 20, 0x7FFF, canvas.surface());
    drawLine16(-10, -3, 15, 9, 0x1234, canvas.surface());
    drawTranslucentLine16(-10, 2, 15, 2, canvas.surface());
    test::TextCanvas source(6, 4, 0x7C00);
    // The column copy is the last write, so the bottom-left pixel ends up as the source's 0x7C00.
    copyLine16(0, -5, 0, 20, canvas.surface(), source.surface());
    EXPECT_TRUE(canvas.borderIntact());
    EXPECT_EQ(canvas.at(0, 3), 0x7C00);
}

TEST(PixelPrimitives, TranslucentLineHalvesAndAddsGrey)
{
    test::TextCanvas canvas(4, 1, 0x7C00);
    drawTranslucentLine16(0, 0, 3, 0, canvas.surface());
    // The pixel is shifted right once and masked with 0x3DEF, which drops the bit that crossed
    // each 5-bit channel, then 0x3DEF grey is added: 0x7C00 gives 0x3C00 + 0x3DEF = 0x79EF.
    EXPECT_EQ(canvas.at(2, 0), uint16_t(0x3DEF + (0x3DEF & (0x7C00 >> 1))));
}

// On a 5-6-5 page each pixel of the line is what the 5-5-5 line makes of the
// page's pixel, in the 5-6-5 form.
TEST(PixelPrimitives, TranslucentLineOnA565PageIsThe555LineInThatForm)
{
    // Pages of pure red, pure green, white, a mid colour and a dark grey, each drawn both ways.
    for (uint16_t page : { uint16_t(0x7C00), uint16_t(0x03E0), uint16_t(0x7FFF), uint16_t(0x2D6B), uint16_t(0x0421) }) {
        test::TextCanvas as555(4, 1, page);
        drawTranslucentLine16(0, 0, 3, 0, as555.surface());
        test::TextCanvas as565(4, 1, convert555To565(page));
        setTextPixelFormat565(true);
        drawTranslucentLine16(0, 0, 3, 0, as565.surface());
        // Off before the comparisons, as the fixture-less PixelPrimitives tests have no SetUp to
        // turn it off.
        setTextPixelFormat565(false);
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(as565.at(x, 0), convert555To565(as555.at(x, 0))) << std::hex << page << " at " << x;
    }
}

} // namespace
