/*
 * Tests the Unicode font module: line breaking, measurement, style and font selection, and drawing
 * onto a TextCanvas. The canvas's pixel reads and border check show what was drawn and where. The
 * fixture installs a generated test face in slot 0 and leaves slots 1 and 2 empty, so a style that
 * picks another slot falls back to font 0. The style stack, space width, tight flag, colour codes
 * and pixel format are module-wide settings, so SetUp sets them and TearDown resets them. A test
 * that changes style pops the fixture's style before pushing its own, which keeps TearDown's
 * single pop balanced.
 */
#include "fixtures/font_writers.h"
#include "fixtures/hue_writer.h"
#include "gfx/hue_table.h"
#include "platform/message_box.h"
#include "text/unicode_font.h"
#include "text_canvas.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using fixture::UnicodeFontWriter;

// Makes a solid glyph: height rows of width '#' characters, shifted down by yOffset.
UnicodeFontWriter::Glyph block(int8_t width, int8_t height, int8_t yOffset)
{
    UnicodeFontWriter::Glyph glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.yOffset = yOffset;
    glyph.rows.assign(size_t(height), std::string(size_t(width), '#'));
    return glyph;
}

// The test face (5 wide, advance 6) plus the ideograph U+4E00, the full stop
// U+3002 and the corner bracket U+300C, 12 wide (advance 13).
std::string testFontFile()
{
    UnicodeFontWriter writer;
    writer.addTestFace();
    // All three added glyphs are 12 wide, with a 13-pixel advance. Their heights and vertical
    // offsets differ.
    writer.setGlyph(0x4E00, block(12, 2, 6)).setGlyph(0x3002, block(12, 2, 10)).setGlyph(0x300C, block(12, 12, 2));
    return writer.bytes();
}

const std::string& fontBytes()
{
    // Built once for the whole run, so each SetUp installs the same bytes without rebuilding them.
    static const std::string bytes = testFontFile();
    return bytes;
}

class UnicodeFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string& bytes = fontBytes();
        ASSERT_TRUE(installUnicodeFont(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // Null data leaves slots 1 and 2 empty, so styles that select them fall back to font 0.
        installUnicodeFont(1, nullptr, 0);
        installUnicodeFont(2, nullptr, 0);
        selectUnicodeFont(0);
        pushUnicodeStyle(0);
        // A space width of 8 differs from the 6-pixel advance of letters, so the wrap results can
        // tell a blank from a letter.
        setSpaceWidth(8);
        setUnicodeTightFlag(false);
        setUnicodeColourCodes(false);
        setTextPixelFormat565(false);
    }
    void TearDown() override
    {
        // Matches the push in SetUp.
        popUnicodeStyle();
        setUnicodeTightFlag(false);
        setUnicodeColourCodes(false);
        unloadUnicodeFonts();
    }
};

// Joins wrapped lines with '|' and writes each unit at or above 0x80 as '*', so expected line
// lists stay plain ASCII.
std::string joinLines(const std::vector<UnicodeWrappedLine>& lines)
{
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += '|';
        for (char16_t c : lines[i].text)
            joined += c < 0x80 ? char(c) : '*';
    }
    return joined;
}

struct BreakCase {
    const char* name;
    std::u16string text;
    int32_t width;
    std::string lines; // '|' between lines, '*' for a non-ASCII unit
};

class UnicodeBreak : public UnicodeFontTest, public ::testing::WithParamInterface<BreakCase> { };

TEST_P(UnicodeBreak, Lines)
{
    // In "ab cd", a and b take 6 each and the blank takes 8, making 20. At width 20 the blank ends
    // the first line; at 19 it would overflow and is dropped. "abc" at width 3 stays on one line
    // even though 'a' alone is too wide. In "abcde" at width 20, a, b and c take 18 and d would
    // reach 24, so with no blank the line is cut after c.
    EXPECT_EQ(joinLines(wrapUnicodeLines(GetParam().text.c_str(), GetParam().width)), GetParam().lines);
}

// Ideographs advance 13. At width 30, two take 26 and a third would need 39. At 40, three fit, but
// the full stop may not start a line, so the third ideograph moves down with it. At 45, the
// bracket may not end a line, so it starts the second line. 250 units are cut after 199 even
// though the width holds them all.
INSTANTIATE_TEST_SUITE_P(Table, UnicodeBreak,
    ::testing::Values(BreakCase { "Fits", u"ab cd", 100, "ab cd" },
        BreakCase { "AtBlank", u"ab cd", 20, "ab |cd" },
        BreakCase { "BlankThatOverflowsIsDropped", u"ab cd", 19, "ab|cd" },
        BreakCase { "LineFeedAtZero", u"\nab", 100, "|ab" },
        // CR, LF and CR LF each end one line.
        BreakCase { "CarriageReturnLineFeedEndsOneLine", u"ab\r\ncd", 100, "ab|cd" },
        BreakCase { "CarriageReturnEndsTheLine", u"ab\rcd", 100, "ab|cd" },
        BreakCase { "LineFeedEndsTheLine", u"ab\ncd", 100, "ab|cd" },
        BreakCase { "AnEmptyLineBetweenLineEndsStays", u"ab\r\n\r\ncd\n\nef", 100, "ab||cd||ef" },
        BreakCase { "ABreakAtABlankBeforeALineEnd", u"ab cd\r\nef", 20, "ab |cd|ef" },
        BreakCase { "FirstCharacterTooWide", u"abc", 3, "abc" },
        BreakCase { "NoCandidateKeepsAllThatFit", u"abcde", 20, "abc|de" },
        BreakCase { "BetweenIdeographs", u"\u4E00\u4E00\u4E00\u4E00", 30, "**|**" },
        BreakCase { "NeverBeforeFullStop", u"\u4E00\u4E00\u4E00\u3002", 40, "**|**" },
        BreakCase { "NeverAfterOpeningBracket", u"\u4E00\u4E00\u300C\u4E00\u4E00", 45, "**|***" },
        BreakCase { "LongLineCutAt199", std::u16string(250, u'a'), 100000,
            std::string(199, 'a') + "|" + std::string(51, 'a') }),
    [](const ::testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.name); });

TEST_F(UnicodeFontTest, LineBreakIndex)
{
    // Returns -2 when the whole text fits. Otherwise it returns the index of the last unit kept: 1
    // (b) when the blank overflows at 19, 2 (the blank) at 20. It returns -1 when a line feed
    // opens the text.
    EXPECT_EQ(findUnicodeLineBreak(u"ab cd", 100), -2);
    EXPECT_EQ(findUnicodeLineBreak(u"ab cd", 19), 1);
    EXPECT_EQ(findUnicodeLineBreak(u"ab cd", 20), 2);
    EXPECT_EQ(findUnicodeLineBreak(u"\nab", 100), -1);
    // Also returns -2 when even the first character is too wide, which matches the one-line wrap
    // of FirstCharacterTooWide.
    EXPECT_EQ(findUnicodeLineBreak(u"abc", 3), -2);
}

TEST(CanBreakBetween, Rule)
{
    // A break is allowed after a blank, between ideographs, and from a Latin letter to an
    // ideograph. It is refused inside a Latin word, before the full stop or U+FF09, and after an
    // opening bracket, including the ASCII '('. Zero as the first unit still allows a break before
    // U+AC00.
    EXPECT_TRUE(canBreakBetween(u' ', u'a'));
    EXPECT_FALSE(canBreakBetween(u'a', u'b'));
    EXPECT_TRUE(canBreakBetween(0x4E00, 0x4E01));
    EXPECT_TRUE(canBreakBetween(u'a', 0x4E00));
    EXPECT_FALSE(canBreakBetween(0x4E00, 0x3002));
    EXPECT_FALSE(canBreakBetween(0x300C, 0x4E00));
    EXPECT_FALSE(canBreakBetween(u'(', 0x4E00));
    EXPECT_FALSE(canBreakBetween(0x4E00, 0xFF09));
    EXPECT_TRUE(canBreakBetween(0, 0xAC00));
}

TEST_F(UnicodeFontTest, AdvancesAndMeasures)
{
    // A letter advances 6: its 5-pixel width plus one. The blank takes the width of 8 set in
    // SetUp.
    EXPECT_EQ(unicodeCharAdvance(u'a'), 6);
    EXPECT_EQ(unicodeCharAdvance(u' '), 8);
    // A character without a glyph counts 1 in the string measure but is
    // skipped where the text is drawn.
    EXPECT_EQ(measureUnicodeString(u"a\u0101b"), 13);
    // measureUnicodeString counts the glyphless U+0101 as 1, giving 6 + 1 + 6 = 13.
    // measureUnicodeText skips it, giving 12 wide and one 18-pixel line.
    int32_t width = 0, height = 0, zero = -1;
    measureUnicodeText(u"a\u0101b", width, height, zero);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 18);
    EXPECT_EQ(zero, 0);
    // Only the first two units are measured: 6 + 6.
    EXPECT_EQ(measureUnicodeChars(2, u"abc"), 12);
    // A width of exactly two letters (12) is reported as fitting one character, while 13 fits two.
    EXPECT_EQ(fitUnicodeChars(u"abc", 12), 1);
    EXPECT_EQ(fitUnicodeChars(u"abc", 13), 2);
    setUnicodeTightFlag(true);
    // The tight flag removes the pixel after each glyph, so 'a' advances 5.
    EXPECT_EQ(unicodeCharAdvance(u'a'), 5);
    setUnicodeTightFlag(false);
    popUnicodeStyle();
    pushUnicodeStyle(UnicodeStyle::kBoldTag | UnicodeStyle::kItalicTag);
    // Bold with italic raises a letter's advance from 6 to 8, while the blank stays at 8.
    EXPECT_EQ(unicodeCharAdvance(u'a'), 8);
    EXPECT_EQ(unicodeCharAdvance(u' '), 8);
    // With letters at 8, "ab " would need 24 of the 20 available, so each word takes its own line.
    // The widest line is 16, and three 18-pixel lines give 54.
    measureUnicodeTextWrapped(u"ab cd ef", 20, width, height, zero);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 54);
}

TEST_F(UnicodeFontTest, CaretAndFit)
{
    int32_t x = 0, y = 0;
    // "ab cd" wraps at 20 into "ab " and "cd". Unit 4, d, sits after c on the second line, so x is
    // 6 and y is 18.
    unicodeCaretPosition(4, u"ab cd", 20, x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 18);
    // An index past the end is placed at the end of the text, after d at x 12.
    unicodeCaretPosition(99, u"ab cd", 20, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 18);
    // The reverse mapping: point (6, 18) gives index 4. Point (100, 0), beyond the end of the
    // first line, gives 2, that line's blank.
    EXPECT_EQ(fitUnicodeTextBox(u"ab cd", 20, 6, 18), 4);
    EXPECT_EQ(fitUnicodeTextBox(u"ab cd", 20, 100, 0), 2);
}

TEST_F(UnicodeFontTest, StyleSelectsFontsAndFallsBackToFontZero)
{
    popUnicodeStyle();
    pushUnicodeStyle(UnicodeStyle::kSmall);
    EXPECT_EQ(getUnicodeFont(), 0); // font 2 is absent
    EXPECT_TRUE(isUnicodeUnderline() == false);
    popUnicodeStyle();
    // kH1 turns on bold and underline but not italic.
    pushUnicodeStyle(UnicodeStyle::kH1);
    EXPECT_TRUE(isUnicodeBold());
    EXPECT_TRUE(isUnicodeUnderline());
    EXPECT_FALSE(isUnicodeItalic());
    popUnicodeStyle();
    // kH5 brings italic, and kCentred sets centre alignment without right alignment.
    pushUnicodeStyle(UnicodeStyle::kH5 | UnicodeStyle::kCentred);
    EXPECT_TRUE(isUnicodeItalic());
    EXPECT_TRUE(isUnicodeAlignCentre());
    EXPECT_FALSE(isUnicodeAlignRight());
    // Selecting the empty slot directly also falls back to font 0.
    selectUnicodeFont(2);
    EXPECT_EQ(getUnicodeFont(), 0);
}

TEST_F(UnicodeFontTest, UnreasonableSpaceWidthWarnsAndIsKept)
{
    // While the guard lives, message boxes are recorded in sink.
    platform::RecordingMessageBoxSink sink;
    platform::ScopedMessageBoxSink guard(sink);
    // A width of 0 shows one box with an empty caption, and the 0 is still stored.
    setSpaceWidth(0);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].caption, "");
    EXPECT_EQ(sink.boxes[0].text, "Unreasonable width of space character.");
    EXPECT_EQ(getSpaceWidth(), 0);
    // Setting 20 adds no further box.
    setSpaceWidth(20);
    EXPECT_EQ(sink.boxes.size(), 1u);
}

// Colour in which each of the first `count` glyph cells of a line was drawn
// (the glyphs' left stems are always inked at column 0, rows 6..12).
std::vector<uint16_t> stemColours(test::TextCanvas& canvas, int32_t count)
{
    std::vector<uint16_t> colours;
    // Samples column 6·i at row 9, one point per 6-pixel letter cell.
    for (int32_t i = 0; i < count; ++i)
        colours.push_back(canvas.at(6 * i, 9));
    return colours;
}

TEST_F(UnicodeFontTest, ColourCodesRecolourUntilReset)
{
    setUnicodeColourCodes(true);
    test::TextCanvas canvas(60, 18);
    // ^M and ^n are consumed rather than drawn. a, b and c take the code's colour, d returns to
    // the text colour 0x7FFF, and the fifth cell stays empty because only four glyphs are drawn.
    drawUnicodeTextLine(canvas.surface(), u"^Mabc^nd", 0, 0, 0x7FFF, canvas.all());
    EXPECT_EQ(stemColours(canvas, 5), (std::vector<uint16_t> { 0x7C00, 0x7C00, 0x7C00, 0x7FFF, 0 }));

    test::TextCanvas literal(60, 18);
    // ^X starts no colour here, so '^', 'X' and 'a' are all drawn in the text colour.
    drawUnicodeTextLine(literal.surface(), u"^Xa", 0, 0, 0x7FFF, literal.all());
    EXPECT_EQ(stemColours(literal, 4), (std::vector<uint16_t> { 0x7FFF, 0x7FFF, 0x7FFF, 0 }));

    // While a code colour is active any '^' pair is consumed.
    test::TextCanvas consumed(60, 18);
    // The 5-6-5 pixel format is set before this draw, so the expected pixel is a 5-6-5 value.
    setTextPixelFormat565(true);
    drawUnicodeTextLine(consumed.surface(), u"^L^Xa", 0, 0, 0x7FFF, consumed.all());
    // Only 'a' is drawn: ^X after ^L is swallowed, and the second cell stays empty.
    EXPECT_EQ(stemColours(consumed, 2), (std::vector<uint16_t> { 0xFFE0, 0 }));

    // Text in hue 54's colour 30 shows its carets.
    ASSERT_TRUE(hueTable().load(fixture::hueFile(HueTable::kEntryCount, [](int32_t index) {
        fixture::HueRamp ramp;
        // Only table index 53 gets 0x1234 in slot 30, and every other entry gets 0x4321, so a
        // single entry matches the text colour used below.
        ramp.colours[30] = index == 53 ? 0x1234 : 0x4321;
        return ramp;
    })));
    test::TextCanvas hued(60, 18);
    drawUnicodeTextLine(hued.surface(), u"^Ma", 0, 0, 0x1234, hued.all());
    EXPECT_EQ(stemColours(hued, 3), (std::vector<uint16_t> { 0x1234, 0x1234, 0x1234 }));
    // Puts back a default-constructed table so later tests do not draw with these ramps.
    hueTable() = HueTable();

    setUnicodeColourCodes(false);
    test::TextCanvas off(60, 18);
    // With codes off, '^' and 'M' are ordinary characters drawn in the text colour.
    drawUnicodeTextLine(off.surface(), u"^Ma", 0, 0, 0x7FFF, off.all());
    EXPECT_EQ(stemColours(off, 3), (std::vector<uint16_t> { 0x7FFF, 0x7FFF, 0x7FFF }));
}

// With the tight flag the first inked pixel of a row takes half the colour,
// halved in the page's own form: on a 5-6-5 page white halves to grey, not to
// a green one, and every pixel is the 5-5-5 text's pixel in that form.
TEST_F(UnicodeFontTest, TightFirstPixelsAreHalfTheColourInThePagesForm)
{
    // The top row of an upper-case letter of the test face is inked whole.
    setUnicodeTightFlag(true);
    test::TextCanvas plain(20, 18);
    drawUnicodeTextLine(plain.surface(), u"A", 0, 0, 0x7FFF, plain.all());
    // Column 0 is the first inked pixel of row 6. Half of 0x7FFF, channel by channel in 5-5-5, is
    // 0x3DEF, while column 1 keeps the full colour.
    EXPECT_EQ(plain.at(0, 6), 0x3DEF);
    EXPECT_EQ(plain.at(1, 6), 0x7FFF);

    setTextPixelFormat565(true);
    test::TextCanvas wide(20, 18);
    drawUnicodeTextLine(wide.surface(), u"A", 0, 0, convert555To565(0x7FFF), wide.all());
    setTextPixelFormat565(false);
    EXPECT_EQ(wide.at(0, 6), convert555To565(0x3DEF));
    // Every pixel of the 5-6-5 drawing, background included, must equal the 5-5-5 drawing
    // converted.
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(wide.at(x, y), convert555To565(plain.at(x, y))) << x << "," << y;
}

TEST_F(UnicodeFontTest, SelectionColoursItsCharacters)
{
    test::TextCanvas canvas(60, 40);
    // Units 1 to 3 are selected, end included. b and the blank on the first line and c on the
    // second are drawn in 0x001F, while a and d keep the text colour.
    drawUnicodeTextWrappedSelected(canvas.surface(), 20, u"ab cd", 0, 0, 0x7FFF, canvas.all(), 0x001F, 1, 3);
    EXPECT_EQ(canvas.at(0, 9), 0x7FFF);
    EXPECT_EQ(canvas.at(6, 9), 0x001F);
    EXPECT_EQ(canvas.at(0, 18 + 9), 0x001F);
    EXPECT_EQ(canvas.at(6, 18 + 9), 0x7FFF);
}

// The underline row is clipped like glyph pixels: it used to be written
// without the test and could land outside the surface.
TEST_F(UnicodeFontTest, UnderlineStaysInsideTheClip)
{
    popUnicodeStyle();
    pushUnicodeStyle(UnicodeStyle::kUnderlineTag);
    test::TextCanvas canvas(40, 14);
    drawUnicodeTextLine(canvas.surface(), u"a b", 0, 0, 0x7FFF, TextClip { 0, 0, 40, 100 });
    // The clip is far wider than the canvas, and text starting at x 30 runs past the right edge.
    drawUnicodeTextLine(canvas.surface(), u"a b", 30, 0, 0x7FFF, TextClip { 0, 0, 400, 400 });
    // The whole line lies 20 pixels above the top edge.
    drawUnicodeTextLine(canvas.surface(), u"a b", 0, -20, 0x7FFF, canvas.all());
    EXPECT_TRUE(canvas.borderIntact());
    test::TextCanvas inside(40, 20);
    drawUnicodeTextLine(inside.surface(), u"a b", 0, 0, 0x7FFF, TextClip { 0, 0, 40, 14 });
    // Row 14 is outside a 14-high clip, so it stays empty.
    EXPECT_EQ(inside.row(14), std::string(40, '.'));
    drawUnicodeTextLine(inside.surface(), u"a b", 0, 0, 0x7FFF, inside.all());
    // With the whole 20-high canvas as the clip, the underline spans "a b": 6 + 8 + 6 = 20 pixels.
    EXPECT_EQ(inside.row(14), std::string(20, '#') + std::string(20, '.'));
}

TEST_F(UnicodeFontTest, NothingOutsideTheClipChanges)
{
    popUnicodeStyle();
    pushUnicodeStyle(UnicodeStyle::kBoldTag | UnicodeStyle::kItalicTag | UnicodeStyle::kUnderlineTag);
    test::TextCanvas canvas(50, 30);
    TextClip clip { 5, 4, 40, 20 };
    // The positions lie before, on and past each clip edge, so the text crosses all four sides.
    for (int32_t x : { -10, 0, 3, 30, 45 })
        for (int32_t y : { -10, 0, 10, 25 })
            drawUnicodeTextWrapped(canvas.surface(), 30, u"Ag yq \u4E00\u300C", x, y, 0x7FFF, clip, x == 3);
    EXPECT_TRUE(canvas.borderIntact());
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 50; ++x) {
            if (!clip.contains(x, y)) {
                ASSERT_EQ(canvas.at(x, y), 0) << x << "," << y;
            }
        }
    }
    // Something landed inside the clip, so the empty border is not the result of drawing nothing.
    EXPECT_GT(canvas.countNot(0), 0);
}

// Positions at the ends of 32 bits: glyph offsets, advances and line
// heights added to them must not wrap round into the clip.
TEST_F(UnicodeFontTest, PositionsAtTheEndsOfThirtyTwoBitsDrawNothing)
{
    popUnicodeStyle();
    pushUnicodeStyle(UnicodeStyle::kBoldTag | UnicodeStyle::kItalicTag | UnicodeStyle::kUnderlineTag);
    test::TextCanvas canvas(40, 20);
    // With the widest possible clip, only the position arithmetic can keep these draws off the
    // canvas.
    const TextClip everything { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX };
    drawUnicodeTextLine(canvas.surface(), u"ab ab", INT32_MAX - 3, INT32_MAX - 3, 0x7FFF, everything);
    drawUnicodeTextLine(canvas.surface(), u"ab", INT32_MIN, INT32_MIN, 0x7FFF, everything);
    drawUnicodeTextEllipsis(canvas.surface(), u"abcdefgh", INT32_MIN + 2, 0, 0x7FFF, TextClip { 0, 0, 40, 20 });
    drawUnicodeTextEllipsis(canvas.surface(), u"abcdefgh", INT32_MAX - 8, 0, 0x7FFF, everything);
    drawUnicodeTextWrapped(canvas.surface(), 12, u"ab ab ab ab", INT32_MAX - 1, INT32_MAX - 20, 0x7FFF, everything, true);
    drawUnicodeTextWrapped(canvas.surface(), INT32_MAX, u"ab", INT32_MIN, 0, 0x7FFF, everything, true);
    drawUnicodeTextWrappedSelected(
        canvas.surface(), 12, u"ab ab ab ab", 0, INT32_MAX - 20, 0x7FFF, everything, 0x1F, 0, 3);
    // Any inked pixel here would mean a coordinate wrapped round into the canvas.
    EXPECT_EQ(canvas.countNot(0), 0);
    EXPECT_TRUE(canvas.borderIntact());
}

TEST_F(UnicodeFontTest, EllipsisKeepsRoomForTheDots)
{
    // "abcd" is 24 pixels; with a 23-pixel clip "a" and "b" fit with room for
    // "..." (18 pixels) only while x + 5 + 18 <= 23.
    test::TextCanvas canvas(40, 18);
    drawUnicodeTextEllipsis(canvas.surface(), u"abcd", 0, 0, 0x7FFF, TextClip { 0, 0, 23, 18 });
    // 'a' at 0, then dots at 6, 12, 18: the fourth cell stays empty.
    EXPECT_NE(canvas.at(0, 9), 0);
    EXPECT_EQ(canvas.at(24, 9), 0);
    test::TextCanvas fits(40, 18);
    drawUnicodeTextEllipsis(fits.surface(), u"abcd", 0, 0, 0x7FFF, TextClip { 0, 0, 24, 18 });
    // With one more pixel of clip the whole "abcd" fits, so the fourth letter's cell at x 18 is
    // inked.
    EXPECT_NE(fits.at(18, 9), 0);
}

// Glyph records that point outside the file or carry negative sizes are
// treated as absent instead of being read.
struct BadGlyph {
    const char* name;
    bool forceOffset;
    int32_t offset;
    std::string record; // placed last in the file when the offset is not forced
};

class UnicodeFontBadInput : public UnicodeFontTest, public ::testing::WithParamInterface<BadGlyph> { };

TEST_P(UnicodeFontBadInput, GlyphIsAbsent)
{
    constexpr char16_t kBad = 0xFFF0; // the highest code, so its record ends the file
    UnicodeFontWriter writer;
    writer.addTestFace();
    // Either forces an offset into the glyph table or appends a raw record as the file's last
    // bytes.
    if (GetParam().forceOffset)
        writer.setOffset(kBad, GetParam().offset);
    else
        writer.setRawGlyph(kBad, GetParam().record);
    std::string bytes = writer.bytes();
    ASSERT_TRUE(installUnicodeFont(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The damaged entry is refused, while the face's own 'Y' stays present.
    EXPECT_FALSE(hasUnicodeGlyph(kBad));
    EXPECT_TRUE(hasUnicodeGlyph(u'Y'));
    EXPECT_EQ(unicodeDrawnAdvance(kBad), 0);
    test::TextCanvas canvas(40, 18);
    const char16_t text[] = { kBad, u'Y', kBad, 0 };
    drawUnicodeTextLine(canvas.surface(), text, 0, 0, 0x7FFF, canvas.all());
    EXPECT_TRUE(canvas.borderIntact());
    // 'Y' is inked at x 0, so the leading bad glyph took no width.
    EXPECT_NE(canvas.at(0, 9), 0);
}

// The forced cases use the most negative 32-bit offset, an offset inside the table, and one far
// past the end. The record cases each end the file with a short raw record.
INSTANTIATE_TEST_SUITE_P(Refusals, UnicodeFontBadInput,
    ::testing::Values(BadGlyph { "OffsetNegative", true, int32_t(0x80000000u), "" },
        BadGlyph { "OffsetInsideTheTable", true, 16, "" },
        BadGlyph { "OffsetPastTheEnd", true, 0x7FFFFFF0, "" },
        BadGlyph { "HeaderCutByTheEnd", false, 0, std::string("\0\0", 2) },
        BadGlyph { "NegativeWidth", false, 0, std::string("\0\0\xF8\x02\xFF\xFF", 6) },
        BadGlyph { "NegativeHeight", false, 0, std::string("\0\0\x08\x80\xFF", 5) },
        BadGlyph { "RowsPastTheEnd", false, 0, std::string("\0\0\x7F\x7F\xFF\xFF", 6) }),
    [](const ::testing::TestParamInfo<BadGlyph>& p) { return std::string(p.param.name); });

TEST_F(UnicodeFontTest, FileTooShortForItsTableIsRefused)
{
    // 1000 zero bytes are refused both for slot 1 and for slot 3.
    std::string bytes(1000, '\0');
    EXPECT_FALSE(installUnicodeFont(1, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_FALSE(installUnicodeFont(3, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The refused slot stays empty, so selecting it falls back to font 0.
    selectUnicodeFont(1);
    EXPECT_EQ(getUnicodeFont(), 0);
}

// Golden pictures of Latin text in every Unicode style.
struct UnicodeStyleCase {
    const char* name;
    uint32_t style;
    bool tight;
    // The expected canvas hash, printed in hex on a mismatch.
    uint64_t golden;
};

class UnicodeGolden : public UnicodeFontTest, public ::testing::WithParamInterface<UnicodeStyleCase> { };

TEST_P(UnicodeGolden, MatchesItsPicture)
{
    popUnicodeStyle();
    pushUnicodeStyle(GetParam().style);
    setUnicodeTightFlag(GetParam().tight);
    setUnicodeColourCodes(true);
    test::TextCanvas canvas(200, 40, 0x0421);
    // Colour codes are on and the text contains a ^M … ^n pair, so each picture also covers a
    // colour change. A width of 190 wraps the sentence.
    drawUnicodeTextWrapped(canvas.surface(), 190, u"The quick ^Mbrown^n fox jumps over the lazy dog.", 4, 2, 0x7FFF,
        canvas.all(), false);
    EXPECT_TRUE(canvas.writePng(std::string("unicode_") + GetParam().name + ".png"));
    EXPECT_TRUE(canvas.borderIntact());
    EXPECT_EQ(canvas.hash(), GetParam().golden) << "0x" << std::hex << canvas.hash();
}

// Every case draws the same sentence. Tight is the plain style with the tight flag set.
INSTANTIATE_TEST_SUITE_P(Styles, UnicodeGolden,
    ::testing::Values(UnicodeStyleCase { "Plain", 0, false, 0x30698ae6b1666beeull },
        UnicodeStyleCase { "Bold", UnicodeStyle::kBoldTag, false, 0x87b65d586f2ff60eull },
        UnicodeStyleCase { "Italic", UnicodeStyle::kItalicTag, false, 0xad28df608b8d68b6ull },
        UnicodeStyleCase { "Underline", UnicodeStyle::kUnderlineTag, false, 0x59969a28993ac73dull },
        UnicodeStyleCase { "BoldItalic", UnicodeStyle::kBoldTag | UnicodeStyle::kItalicTag, false, 0x893102322ed8aefdull },
        UnicodeStyleCase { "Tight", 0, true, 0xc9e58a0a1f45efe0ull }),
    [](const ::testing::TestParamInfo<UnicodeStyleCase>& p) { return std::string(p.param.name); });

} // namespace
