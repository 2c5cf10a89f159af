// Laying out and drawing HTML documents: line geometry checked pixel by
// pixel against text drawn by the plain line drawer at the expected places,
// link and character hit tests, measuring, and pictures kept as hashes.
#include "fixtures/font_writers.h"
#include "gfx/colour_tables.h"
#include "text/html_document.h"
#include "text/unicode_font.h"
#include "text_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>
#include <string>

namespace {

constexpr uint16_t kInk = 0x7FFF;

// The test face in all three fonts: printable ASCII, 5 pixels wide with an
// advance of 6; the blank advances 8.
class HtmlLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        static const std::string face = fixture::UnicodeFontWriter().addTestFace().bytes();
        for (int32_t font = 0; font < kUnicodeFontCount; ++font)
            installUnicodeFont(font, reinterpret_cast<const uint8_t*>(face.data()), face.size());
        setSpaceWidth(8);
        setUnicodeTightFlag(false);
        setTextPixelFormat565(false);
        pageHistoryClear();
    }
    void TearDown() override
    {
        unloadUnicodeFonts();
        pageHistoryClear();
    }

    // Draws into a fresh canvas; returns the height.
    int32_t drawInto(test::TextCanvas& canvas, HtmlDocument& document, int32_t scrollY = 0, int32_t caret = -1,
        int32_t selectionEnd = -1)
    {
        TextClip clip = canvas.all();
        return document.draw(&canvas.at(0, 0), canvas.surface().pitch, canvas.surface().height, &clip, scrollY, caret,
            selectionEnd, false);
    }
};

// The canvas's pitch is wider than its width: the document is drawn into
// the pitch-wide surface and clipped to the canvas's own part.
struct Line {
    std::u16string text;
    int32_t x;
    int32_t y;
    uint16_t colour = kInk;
    uint32_t style = 0;
};

void expectPicture(test::TextCanvas& canvas, const std::vector<Line>& lines, const char* what)
{
    test::TextCanvas reference(canvas.surface().width, canvas.surface().height);
    for (const Line& line : lines) {
        pushUnicodeStyle(line.style);
        drawUnicodeTextLine(reference.surface(), line.text.c_str(), line.x, line.y, line.colour, reference.all());
        popUnicodeStyle();
    }
    int32_t differences = 0;
    for (int32_t y = 0; y < canvas.surface().height; ++y)
        for (int32_t x = 0; x < canvas.surface().width; ++x)
            differences += canvas.at(x, y) != reference.at(x, y);
    EXPECT_EQ(differences, 0) << what;
    EXPECT_TRUE(canvas.borderIntact()) << what;
}

struct GeometryCase {
    const char* name;
    const char16_t* markup;
    uint32_t flags;
    int32_t width;
    std::vector<Line> lines;
    int32_t height;
};

class HtmlGeometry : public HtmlLayoutTest, public testing::WithParamInterface<GeometryCase> { };

TEST_P(HtmlGeometry, DrawsWhereTheLinesBelong)
{
    const GeometryCase& c = GetParam();
    HtmlDocument document(c.markup, c.flags, kInk);
    test::TextCanvas canvas(c.width, 60);
    EXPECT_EQ(drawInto(canvas, document), c.height);
    expectPicture(canvas, c.lines, c.name);
}

const GeometryCase kGeometryCases[] = {
    // "ab" (12) + blank (8) + one letter (6) = 26: "cd" goes to the next line.
    { "WrapsAtTheBlank", u"ab cd", 0x20, 26, { { u"ab", 0, 0 }, { u"cd", 0, 18 } }, 36 },
    { "FitsOnOneLine", u"ab cd", 0x20, 33, { { u"ab cd", 0, 0 } }, 18 },
    { "NoWrapFlag", u"ab cd", 0x28, 26, { { u"ab cd", 0, 0 } }, 18 },
    { "LineFeedBreaks", u"ab\ncd", 0x20, 100, { { u"ab", 0, 0 }, { u"cd", 0, 18 } }, 36 },
    { "SingleLineFlagIgnoresLineFeeds", u"ab\ncd", 0x21, 100, { { u"abcd", 0, 0 } }, 18 },
    // A long word is never broken while drawing: it runs past the edge.
    { "LongWordStaysWhole", u"abcdefghij", 0x20, 30, { { u"abcdefghij", 0, 0 } }, 18 },
    // Centred: base + (right - base - indent - width - 1) / 2 = (100 - 6 - 1) / 2.
    { "CentredLine", u"<CENTER>x</CENTER>", 0, 100, { { u"x", 46, 0 } }, 36 },
    { "RightAligned", u"<P ALIGN=RIGHT>ab</P>", 0, 100, { { u"ab", 87, 0 } }, 36 },
    { "QuoteIndent", u"<BQ>q</BQ>", 0, 100, { { u"q", 20, 0, 0x1E0 } }, 36 },
    { "Margins", u"<BODY LEFTMARGIN=5 TOPMARGIN=3 BOTTOMMARGIN=4>ab", 0, 100, { { u"ab", 5, 3 } }, 25 },
    { "RightMarginWraps", u"<BODY RIGHTMARGIN=20>ab cd", 0, 46, { { u"ab", 0, 0 }, { u"cd", 0, 18 } }, 36 },
    // Flag 0x10: where three more characters would reach the edge, three
    // dots stand for the rest.
    { "EllipsisCut", u"abcdefghij", 0x30, 40, { { u"abcd...", 0, 0 } }, 18 },
    { "EllipsisNotNeeded", u"abc", 0x30, 40, { { u"abc", 0, 0 } }, 18 },
    { "BreakTagContinues", u"a<BR>b c", 0, 100, { { u"a", 0, 0 }, { u"b c", 0, 18 } }, 36 },
};

INSTANTIATE_TEST_SUITE_P(Layout, HtmlGeometry, testing::ValuesIn(kGeometryCases),
    [](const testing::TestParamInfo<GeometryCase>& test) { return std::string(test.param.name); });

TEST_F(HtmlLayoutTest, ColoursOfRunsAndLinks)
{
    HtmlDocument document(u"<BASEFONT COLOR=#FF0000>r<A HREF=\"http://x/\">l</A>", 0, kInk);
    test::TextCanvas canvas(100, 20);
    drawInto(canvas, document);
    expectPicture(canvas, { { u"r", 0, 0, 0x7C00 }, { u"l", 6, 0, uint16_t(document.linkColour), UnicodeStyle::kLink } }, "colours");
    // The link's underline: row 14 under its advance.
    EXPECT_EQ(canvas.at(6, 14), document.linkColour);
    EXPECT_EQ(canvas.at(11, 14), document.linkColour);
    EXPECT_EQ(canvas.at(12, 14), 0);
}

// The document's colours are 5-5-5 (markup, link defaults, the caller's text
// colour); a 5-6-5 page gets them, and the background, in its own form.
TEST_F(HtmlLayoutTest, ColoursReachA565PageInItsForm)
{
    HtmlDocument document(
        u"<BODY BGCOLOR=#00FF00>a<BASEFONT COLOR=#FF0000>r<A HREF=\"http://x/\">l</A>", 0, kInk);
    setTextPixelFormat565(true);
    test::TextCanvas canvas(100, 20);
    TextClip clip = canvas.all();
    document.draw(&canvas.at(0, 0), canvas.surface().pitch, canvas.surface().height, &clip, 0, -1, -1, true);
    test::TextCanvas reference(100, 20, convert555To565(0x3E0));
    drawUnicodeTextLine(reference.surface(), u"a", 0, 0, convert555To565(kInk), reference.all());
    drawUnicodeTextLine(reference.surface(), u"r", 6, 0, 0xF800, reference.all());
    pushUnicodeStyle(UnicodeStyle::kLink);
    drawUnicodeTextLine(reference.surface(), u"l", 12, 0, convert555To565(uint16_t(document.linkColour)),
        reference.all());
    popUnicodeStyle();
    setTextPixelFormat565(false);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 100; ++x)
            ASSERT_EQ(canvas.at(x, y), reference.at(x, y)) << x << "," << y;
    EXPECT_TRUE(canvas.borderIntact());
}

TEST_F(HtmlLayoutTest, AScrolledViewShowsTheLaterLines)
{
    HtmlDocument document(u"one\ntwo\nsix", 0x20, kInk);
    test::TextCanvas canvas(60, 30);
    EXPECT_EQ(drawInto(canvas, document, 18), 54);
    expectPicture(canvas, { { u"two", 0, 0 }, { u"six", 0, 18 } }, "scrolled");
}

TEST_F(HtmlLayoutTest, SelectionAndCaretInvertTheirCells)
{
    HtmlDocument document(u"abc", 0x20, kInk);
    test::TextCanvas canvas(60, 20);
    // Characters 2..3 (b and c) selected, the caret before b.
    drawInto(canvas, document, 0, 1, 3);
    test::TextCanvas reference(60, 20);
    drawUnicodeTextLine(reference.surface(), u"abc", 0, 0, kInk, reference.all());
    for (int32_t y = 0; y < 18; ++y) {
        for (int32_t x = 6; x < 18; ++x) {
            uint16_t inverted = uint16_t(~reference.at(x, y) & 0x7FFF);
            reference.at(x, y) = inverted == 0 ? 1 : inverted;
        }
        // The caret is a plain inversion over the selection at x 6.
        reference.at(6, y) = uint16_t(~reference.at(6, y) & 0x7FFF);
    }
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 60; ++x)
            ASSERT_EQ(canvas.at(x, y), reference.at(x, y)) << x << "," << y;
}

TEST_F(HtmlLayoutTest, ShadowAndOutlineMarkTheirNeighbours)
{
    HtmlDocument shadow(u"|", 0x4020, kInk);
    test::TextCanvas one(20, 20);
    drawInto(one, shadow);
    HtmlDocument outline(u"|", 0x8020, kInk);
    test::TextCanvas two(20, 20);
    drawInto(two, outline);
    int32_t shadowOnes = 0;
    int32_t outlineOnes = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            shadowOnes += one.at(x, y) == 1;
            outlineOnes += two.at(x, y) == 1;
            if (one.at(x, y) == kInk) {
                EXPECT_EQ(two.at(x, y), kInk) << "ink is the same";
            }
        }
    }
    EXPECT_GT(shadowOnes, 0);
    EXPECT_GT(outlineOnes, shadowOnes);
}

// The document flags row by row: each bit, given alone (with the plain-text
// bit where the row needs no markup), does what its row says, and the
// document without it does not.
TEST_F(HtmlLayoutTest, EveryFlagDoesWhatItsRowSays)
{
    // The small font draws "a" as a full block: a run drawn small shows it.
    fixture::UnicodeFontWriter::Glyph block;
    block.width = 5;
    block.height = 7;
    block.yOffset = 5;
    block.rows.assign(7, "#####");
    static const std::string smallFace = fixture::UnicodeFontWriter().addTestFace().setGlyph(u'a', block).bytes();
    installUnicodeFont(2, reinterpret_cast<const uint8_t*>(smallFace.data()), smallFace.size());
    const auto height = [this](const char16_t* markup, uint32_t flags, int32_t width) {
        HtmlDocument document(markup, flags, kInk);
        test::TextCanvas canvas(width, 60);
        return drawInto(canvas, document);
    };
    const auto picture = [this](const char16_t* markup, uint32_t flags, int32_t width) {
        HtmlDocument document(markup, flags, kInk);
        test::TextCanvas canvas(width, 40);
        drawInto(canvas, document);
        return canvas.hash();
    };
    const auto reference = [](const char16_t* text, uint32_t style, int32_t width) {
        test::TextCanvas canvas(width, 40);
        pushUnicodeStyle(style);
        drawUnicodeTextLine(canvas.surface(), text, 0, 0, kInk, canvas.all());
        popUnicodeStyle();
        return canvas.hash();
    };
    // In the first row of "|" with ink (after a blank, away from the edge):
    // the pixel left of its first inked pixel and the pixel right of its
    // last.
    const auto neighbours = [this](uint32_t flags) {
        HtmlDocument document(u" |", 0x20 | flags, kInk);
        test::TextCanvas canvas(20, 20);
        drawInto(canvas, document);
        for (int32_t y = 0; y < 20; ++y) {
            int32_t first = -1;
            int32_t last = -1;
            for (int32_t x = 1; x < 19; ++x) {
                if (canvas.at(x, y) == kInk) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            if (first >= 0)
                return std::pair<uint16_t, uint16_t>(canvas.at(first - 1, y), canvas.at(last + 1, y));
        }
        return std::pair<uint16_t, uint16_t>(0xFFFF, 0xFFFF);
    };
    const uint16_t blank = test::TextCanvas(1, 1).at(0, 0);
    struct Row {
        uint32_t bit;
        const char* meaning;
        std::function<bool(uint32_t)> shows;
    };
    const Row rows[] = {
        { 0x1, "line feeds do not break lines", [&](uint32_t f) { return height(u"ab\ncd", 0x20 | f, 100) == 18; } },
        { 0x2, "the caret functions are refused",
            [](uint32_t f) {
                HtmlDocument document(u"ab", 0x20 | f, kInk);
                const TextClip clip { 0, 0, 100, 100 };
                int32_t x = 0;
                int32_t y = 0;
                return document.charIndexAt(1, 1, &clip, 0) == -1 && !document.charPosition(0, x, y, &clip, 0);
            } },
        { 0x8, "no word wrapping", [&](uint32_t f) { return height(u"ab cd", 0x20 | f, 26) == 18; } },
        { 0x10, "one line, cut with ...",
            [&](uint32_t f) { return picture(u"abcdefghij", 0x20 | f, 40) == reference(u"abcd...", 0, 40); } },
        { 0x20, "plain text: no head, no tags",
            [](uint32_t f) { return HtmlDocument(u"<B>x</B>", f, kInk).firstRunText() == u"<B>x</B>"; } },
        { 0x40, "no head, A tags ignored",
            [](uint32_t f) {
                HtmlDocument document(u"<BODY LEFTMARGIN=9><A HREF=\"h\">y</A>", f, kInk);
                return document.leftMargin == 0 && document.linkCount() == 0;
            } },
        { 0x100, "a run too wide for its line is drawn smaller",
            [&](uint32_t f) { return picture(u"<BIG>aaaaaaaa</BIG>", f, 30) == reference(u"aaaaaaaa", 0x2, 30); } },
        { 0x400, "only the first run is laid out",
            [&](uint32_t f) { return height(u"a<P>b</P><P>c</P>", f, 100) == 18; } },
        { 0x800, "every run bold",
            [](uint32_t f) {
                HtmlDocument document(u"x<I>y</I>", f, kInk);
                return (document.runs()[0].style & 0x10) && (document.runs()[1].style & 0x10);
            } },
        { 0x1000, "every run italic",
            [](uint32_t f) {
                HtmlDocument document(u"x<B>y</B>", f, kInk);
                return (document.runs()[0].style & 0x8) && (document.runs()[1].style & 0x8);
            } },
        { 0x4000, "inked pixels mark their right and lower neighbours",
            [&](uint32_t f) { return neighbours(f) == std::pair<uint16_t, uint16_t>(blank, 1); } },
        { 0x8000, "as 0x4000, and the left and upper neighbours",
            [&](uint32_t f) { return neighbours(f) == std::pair<uint16_t, uint16_t>(1, 1); } },
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(row.shows(row.bit)) << std::hex << row.bit << ": " << row.meaning;
        EXPECT_FALSE(row.shows(0)) << std::hex << row.bit << ": " << row.meaning << ", without the bit";
    }
}

TEST_F(HtmlLayoutTest, WithoutFontsNothingIsDrawnOrMeasured)
{
    unloadUnicodeFonts();
    installUnicodeFont(0, nullptr, 0);
    HtmlDocument document(u"text", 0, kInk);
    test::TextCanvas canvas(40, 20);
    EXPECT_EQ(drawInto(canvas, document), 0);
    int32_t width = -1;
    int32_t height = -1;
    document.measure(100, width, height, 0, 0, false);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

// The picture goldens: hashes of our own drawing, kept so that a change shows.
struct GoldenCase {
    const char* name;
    const char16_t* markup;
    int32_t width;
    int32_t height;
    int32_t scrollY;
    uint64_t hash;
};

class HtmlGoldens : public HtmlLayoutTest, public testing::WithParamInterface<GoldenCase> { };

TEST_P(HtmlGoldens, MatchTheKeptPicture)
{
    const GoldenCase& c = GetParam();
    HtmlDocument document(c.markup, 0, kInk);
    test::TextCanvas canvas(c.width, c.height);
    drawInto(canvas, document, c.scrollY);
    canvas.writePng(std::string("html_") + c.name + ".png");
    EXPECT_EQ(canvas.hash(), c.hash) << std::hex << canvas.hash();
}

const GoldenCase kGoldenCases[] = {
    { "Wrapping", u"<B>Bold words</B> and <I>italic ones</I> wrap <U>under</U> the <BIG>big</BIG> and <SMALL>small</SMALL>.",
        90, 90, 0, 513113235525341681ull },
    { "Colours", u"<BODY TEXT=#FFFF00><BASEFONT COLOR=RED>red <BASEFONT COLOR=#00FF00>green</BASEFONT> <BQ>quote</BQ>",
        90, 60, 0, 8961165872401529417ull },
    { "Links", u"<A HREF=\"http://a/\">web</A> <A INT HREF=\"mail\">mail</A> <A HREF=\"#x\">jump</A><BR><A NAME=\"x\">x</A>",
        90, 60, 0, 13894372873325744435ull },
    { "Scrolled", u"<CENTER>one two three four five six seven eight nine ten</CENTER>", 60, 40, 20, 3549212147671013071ull },
};

INSTANTIATE_TEST_SUITE_P(Pictures, HtmlGoldens, testing::ValuesIn(kGoldenCases),
    [](const testing::TestParamInfo<GoldenCase>& test) { return std::string(test.param.name); });

class RecordingHelp final : public HtmlHelpLinks {
public:
    void openHelpTopic(int32_t topic, bool force) override { opened.push_back({ topic, force }); }
    bool passToContextHelp(std::u16string_view href) override
    {
        passed.emplace_back(href);
        return true;
    }
    std::vector<std::pair<int32_t, bool>> opened;
    std::vector<std::u16string> passed;
};

TEST_F(HtmlLayoutTest, LinkHitsGiveTheirHrefAndKind)
{
    HtmlDocument document(u"<A HREF=\"http://a.net/\">web</A> <A INT HREF=\"msg\">mail</A>", 0, kInk);
    test::TextCanvas canvas(200, 20);
    drawInto(canvas, document);
    std::u16string href;
    // "web" covers x 0..17, the blank 18..25, "mail" 26..49.
    EXPECT_EQ(document.hitTestLink(0, 0, href), 0);
    EXPECT_EQ(href, u"http://a.net/");
    EXPECT_EQ(document.hitTestLink(17, 17, href), 0);
    EXPECT_EQ(document.hitTestLink(18, 5, href), -1);
    EXPECT_TRUE(href.empty());
    EXPECT_EQ(document.hitTestLink(30, 5, href), 1);
    EXPECT_EQ(href, u"msg");
    EXPECT_EQ(document.hitTestLink(30, 18, href), -1) << "below the line";
    EXPECT_TRUE(document.links()[0].visited);
}

TEST_F(HtmlLayoutTest, AFollowedLinkShowsVisitedInTheNextDocument)
{
    HtmlDocument first(u"<A HREF=\"http://a/\">w</A>", 0, kInk);
    test::TextCanvas canvas(50, 20);
    drawInto(canvas, first);
    EXPECT_EQ(canvas.at(0, 14), first.linkColour);
    std::u16string href;
    first.hitTestLink(1, 1, href);
    HtmlDocument second(u"<A HREF=\"HTTP://A/\">w</A>", 0, kInk);
    test::TextCanvas again(50, 20);
    drawInto(again, second);
    EXPECT_EQ(again.at(0, 14), second.visitedLinkColour);
}

TEST_F(HtmlLayoutTest, AnAnchorLinkGivesItsTargetsY)
{
    HtmlDocument document(u"<A HREF=\"#End\">go</A><BR><BR><A NAME=\"end\">x</A>", 0, kInk);
    test::TextCanvas canvas(100, 60);
    drawInto(canvas, document, 4);
    std::u16string href = u"x";
    EXPECT_EQ(document.hitTestLink(1, 1, href), 36) << "document y: line top 32 plus the scroll of 4";
    EXPECT_TRUE(href.empty());
    HtmlDocument missing(u"<A HREF=\"#nowhere\">go</A>", 0, kInk);
    drawInto(canvas, missing);
    EXPECT_EQ(missing.hitTestLink(1, 1, href), -1);
}

TEST_F(HtmlLayoutTest, HelpLinksGoToTheHelpSystem)
{
    RecordingHelp help;
    ScopedService<HtmlHelpLinks> scoped(help);
    HtmlDocument document(
        u"<A HREF=\"?Topic12\">a</A><A HREF=\"?ForceTopic3\">b</A><A HREF=\"?Index\">c</A><A HREF=\"?TopicX\">d</A>", 0,
        kInk);
    test::TextCanvas canvas(100, 20);
    drawInto(canvas, document);
    std::u16string href;
    for (int32_t x : { 1, 7, 13, 19 })
        EXPECT_EQ(document.hitTestLink(x, 1, href), -1);
    ASSERT_EQ(help.opened.size(), 2u);
    EXPECT_EQ(help.opened[0], std::make_pair(12, false));
    EXPECT_EQ(help.opened[1], std::make_pair(3, true));
    EXPECT_EQ(help.passed, std::vector<std::u16string> { u"?Index" });
    EXPECT_EQ(pageHistory().count, 0) << "help links are not history";
}

TEST_F(HtmlLayoutTest, The501stHistoryEntryOverwritesTheFirst)
{
    for (int i = 0; i <= kHtmlPageHistorySize; ++i) {
        std::string name = "h" + std::to_string(i);
        pageHistoryAdd(std::u16string(name.begin(), name.end()));
    }
    EXPECT_EQ(pageHistory().entries[0], u"h500");
    EXPECT_FALSE(pageHistoryContains(u"h0"));
    EXPECT_TRUE(pageHistoryContains(u"H1"));
    EXPECT_EQ(pageHistory().back, kHtmlPageHistorySize - 1) << "the page before the newest";
}

TEST_F(HtmlLayoutTest, ALinkKeepsAtMostFiftyRectangles)
{
    std::u16string words;
    for (int i = 0; i < 60; ++i)
        words += u"ab ";
    HtmlDocument document(u"<A HREF=\"u\">" + words + u"</A>", 0, kInk);
    std::vector<uint16_t> pixels(30 * 2000);
    EXPECT_EQ(document.draw(pixels.data(), 30, 2000, nullptr, 0, -1, -1, false), 60 * 18);
    EXPECT_EQ(document.links()[0].rects.size(), size_t(kHtmlMaxHitRects));
    std::u16string href;
    EXPECT_EQ(document.hitTestLink(1, 49 * 18 + 1, href), 0);
    EXPECT_EQ(document.hitTestLink(1, 50 * 18 + 1, href), -1) << "the 51st line is not clickable";
}

TEST_F(HtmlLayoutTest, CharacterIndexAndPositionAgree)
{
    std::mt19937 random(17);
    const char16_t pieces[] = u"ab cd\nefg  hi jklmnop q\n\nrs";
    for (int round = 0; round < 40; ++round) {
        std::u16string text;
        for (int i = 0; i < 60; ++i)
            text += pieces[random() % (sizeof pieces / sizeof pieces[0] - 1)];
        HtmlDocument document(u"<BODY LEFTMARGIN=3 TOPMARGIN=2>" + text, 0, kInk);
        const TextClip clip { 10, 5, 10 + 50 + int32_t(random() % 40), 400 };
        const int32_t scroll = int32_t(random() % 20);
        const int32_t length = int32_t(document.firstRunText().size());
        for (int32_t i = 0; i <= length; ++i) {
            int32_t x = 0;
            int32_t y = 0;
            ASSERT_TRUE(document.charPosition(i, x, y, &clip, scroll));
            ASSERT_EQ(document.charIndexAt(x, y, &clip, scroll), i) << "round " << round << " index " << i;
        }
    }
}

TEST_F(HtmlLayoutTest, CharacterHitEdges)
{
    HtmlDocument document(u"ab cd", 0x20, kInk);
    const TextClip clip { 0, 0, 100, 100 };
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(document.charPosition(0, x, y, &clip, 0));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(document.charIndexAt(50, 60, &clip, 0), 5) << "below the text: its length";
    EXPECT_EQ(document.charIndexAt(70, 5, &clip, 0), 5) << "past the line's end";
    EXPECT_EQ(document.charIndexAt(5, -1, &clip, 0), -1) << "above the text area";
    EXPECT_FALSE(document.charPosition(-1, x, y, &clip, 0));
    EXPECT_FALSE(document.charPosition(0, x, y, nullptr, 0));
    HtmlDocument refused(u"ab", 0x22, kInk);
    EXPECT_EQ(refused.charIndexAt(1, 1, &clip, 0), -1);
    EXPECT_FALSE(refused.charPosition(0, x, y, &clip, 0));
}

TEST_F(HtmlLayoutTest, MeasuringAFirstWordTooWideGivesOneLineMore)
{
    HtmlDocument document(u"Supercalifragilistic", 0x20, kInk);
    int32_t width = 0;
    int32_t height = 0;
    document.measure(60, width, height, 0, 0, false);
    EXPECT_EQ(height, 36);
    test::TextCanvas canvas(60, 40);
    EXPECT_EQ(drawInto(canvas, document), 18);
}

TEST_F(HtmlLayoutTest, MeasureGeometry)
{
    int32_t width = 0;
    int32_t height = 0;
    HtmlDocument wrapped(u"ab cd", 0x20, kInk);
    wrapped.measure(26, width, height, 0, 0, false);
    EXPECT_EQ(height, 36);
    wrapped.measure(100, width, height, 0, 0, false);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 18);
    HtmlDocument trailing(u"ab\n", 0x20, kInk);
    trailing.measure(100, width, height, 0, 0, false);
    EXPECT_EQ(height, 18) << "a line feed at the very end opens no line";
    HtmlDocument single(u"ab\ncd", 0x21, kInk);
    single.measure(100, width, height, 0, 0, false);
    EXPECT_EQ(height, 18);
    EXPECT_EQ(width, 24);
    HtmlDocument margins(u"<BODY LEFTMARGIN=4 TOPMARGIN=2 BOTTOMMARGIN=3>ab", 0, kInk);
    margins.measure(100, width, height, 0, 0, false);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 23);
    HtmlDocument password(u"a b", 0x20, kInk);
    password.measure(100, width, height, 0, 1, true);
    EXPECT_EQ(width, 12) << "the first character skipped, the others measured as '*'";
}

// Centred and right-aligned lines of ideographs: the face above plus U+4E00..
// U+4E07 and the full stop U+3002 (no line starts with it), each 11 wide with
// an advance of 12, and U+4E10, whose offset of -40 gives an advance of -37
// (a damaged font's glyph).
class HtmlAlignedLayoutTest : public HtmlLayoutTest {
protected:
    void SetUp() override
    {
        HtmlLayoutTest::SetUp();
        static const std::string face = faceWithIdeographs();
        for (int32_t font = 0; font < kUnicodeFontCount; ++font)
            installUnicodeFont(font, reinterpret_cast<const uint8_t*>(face.data()), face.size());
    }

    static std::string faceWithIdeographs()
    {
        fixture::UnicodeFontWriter writer;
        writer.addTestFace();
        auto glyph = [](int32_t seed, int8_t xOffset, int8_t width) {
            fixture::UnicodeFontWriter::Glyph shape;
            shape.xOffset = xOffset;
            shape.yOffset = 2;
            shape.width = width;
            shape.height = 11;
            for (int32_t row = 0; row < shape.height; ++row) {
                std::string bits(size_t(width), '.');
                for (int32_t column = 0; column < width; ++column)
                    bits[size_t(column)] = (row * 3 + column * 5 + seed) % 4 == 0 ? '#' : '.';
                shape.rows.push_back(bits);
            }
            return shape;
        };
        for (int32_t i = 0; i < 8; ++i)
            writer.setGlyph(char16_t(0x4E00 + i), glyph(i, 0, 11));
        writer.setGlyph(0x3002, glyph(9, 0, 11));
        writer.setGlyph(0x4E10, glyph(10, -40, 2));
        return writer.bytes();
    }
};

class HtmlAlignedGeometry : public HtmlAlignedLayoutTest, public testing::WithParamInterface<GeometryCase> { };

TEST_P(HtmlAlignedGeometry, DrawsWhereTheLinesBelong)
{
    const GeometryCase& c = GetParam();
    HtmlDocument document(c.markup, c.flags, kInk);
    test::TextCanvas canvas(c.width, 60);
    EXPECT_EQ(drawInto(canvas, document), c.height);
    expectPicture(canvas, c.lines, c.name);
}

// A line starts at indent + (width - indent - line width - 1) / 2 centred,
// without the halving right-aligned, and at the indent when the line is wider
// than that. A line runs to its line feed, or to the blank after which the
// next word does not fit; a line with no blank wraps at a break point where
// the next character does not fit.
const GeometryCase kAlignedGeometryCases[] = {
    // 7 x 12 = 84 pixels in 50: four on the first line, the last three
    // (36) start at (50 - 36 - 1) / 2.
    { "CentredIdeographsWrapAtBreakPoints", u"<CENTER>\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06", 0, 50,
        { { u"\u4E00\u4E01\u4E02\u4E03", 0, 0 }, { u"\u4E04\u4E05\u4E06", 6, 18 } }, 36 },
    { "RightAlignedIdeographsWrapAtBreakPoints", u"<P ALIGN=RIGHT>\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06", 0, 50,
        { { u"\u4E00\u4E01\u4E02\u4E03", 0, 0 }, { u"\u4E04\u4E05\u4E06", 13, 18 } }, 36 },
    // "ab " and three ideographs make 56 in 60: the blank after them ends the
    // line, as "cd" would not fit; "cd" (12) starts at (60 - 12 - 1) / 2.
    { "CentredBlanksAmongIdeographs", u"<CENTER>ab \u4E00\u4E01\u4E02 cd", 0, 60,
        { { u"ab \u4E00\u4E01\u4E02", 1, 0 }, { u"cd", 23, 18 } }, 36 },
    { "CentredLineFeedEndsTheLine", u"<CENTER>\u4E00\u4E01<BR>\u4E02\u4E03\u4E04", 0, 100,
        { { u"\u4E00\u4E01", 37, 0 }, { u"\u4E02\u4E03\u4E04", 31, 18 } }, 36 },
    // The full stop stays with the ideograph before it: the line breaks
    // before the pair, which with the next one would not fit in 40.
    { "CentredFullStopKeepsToItsIdeograph", u"<CENTER>\u4E00\u4E01\u4E02\u3002\u4E03", 0, 40,
        { { u"\u4E00\u4E01", 0, 0 }, { u"\u4E02\u3002\u4E03", 1, 18 } }, 36 },
    // The quote and the paragraph each open with a line feed, so the text
    // starts on the second line, at indent 20 (84 is more than 80 - 20);
    // the rest (36) starts at 20 + (80 - 20 - 36 - 1).
    { "RightAlignedQuoteKeepsItsIndent", u"<BQ><P ALIGN=RIGHT>\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06", 0, 80,
        { { u"\u4E00\u4E01\u4E02\u4E03", 20, 18, 0x1E0 }, { u"\u4E04\u4E05\u4E06", 43, 36, 0x1E0 } }, 54 },
    // U+4E10 takes 37 back: the whole run measures 23, so the first line
    // starts at (60 - 23 - 1) / 2 although its first five reach 60; the
    // lines after it measure -13 and -25.
    { "ANegativeAdvanceNarrowsTheLine", u"<CENTER>\u4E00\u4E01\u4E02\u4E03\u4E04\u4E10", 0, 60,
        { { u"\u4E00\u4E01\u4E02", 18, 0 }, { u"\u4E03", 36, 18 }, { u"\u4E04\u4E10", 42, 36 } }, 54 },
};

INSTANTIATE_TEST_SUITE_P(Aligned, HtmlAlignedGeometry, testing::ValuesIn(kAlignedGeometryCases),
    [](const testing::TestParamInfo<GeometryCase>& test) { return std::string(test.param.name); });

// The layout operation on its own, from any place: the document's runs are
// "", "\nab", "\ncd" and "", the middle two centred.
TEST_F(HtmlAlignedLayoutTest, ALineStartLooksOnFromThePlaceGiven)
{
    HtmlDocument lines(u"<CENTER>ab<BR>cd", 0, kInk);
    EXPECT_EQ(lines.lineStartX(1, 0, 100), 49) << "the line feed ends an empty line";
    EXPECT_EQ(lines.lineStartX(1, 1, 100), 43) << "\"ab\" up to the line feed: (100 - 12 - 1) / 2";
    EXPECT_EQ(lines.lineStartX(0, 0, 100), 0) << "the first run is not centred";
    HtmlDocument single(u"<CENTER>ab<BR>cd", HtmlFlag::kSingleLine, kInk);
    EXPECT_EQ(single.lineStartX(1, 0, 100), 37) << "line feeds end no line: all four letters";
    EXPECT_EQ(single.lineStartX(1, 3, 100), 43) << "at the run's end: from the next run";
    EXPECT_EQ(single.lineStartX(1, 9, 100), 43) << "past the run's end";
    EXPECT_EQ(single.lineStartX(1, -1, 100), 43) << "before the run's start";
}

// Documents of centred, right-aligned, quoted and plain stretches of
// ideographs, words, blanks, line breaks, bold and big text and the glyph of
// negative advance, drawn and measured at several widths and flags: the
// pictures and sizes are kept as hashes, taken from the layout that walked
// each aligned line to its end.
struct AlignedDocumentCase {
    const char* name;
    uint32_t seed;
    uint32_t flags;
    int32_t width;
    uint64_t hash;
};

class HtmlAlignedDocuments : public HtmlAlignedLayoutTest, public testing::WithParamInterface<AlignedDocumentCase> { };

std::u16string alignedDocument(uint32_t seed)
{
    static const char16_t* const kBlocks[][2] = { { u"<CENTER>", u"</CENTER>" }, { u"<P ALIGN=RIGHT>", u"</P>" },
        { u"<BQ><P ALIGN=CENTER>", u"</P></BQ>" }, { u"<BQ>", u"</BQ>" }, { u"", u"" } };
    static const char16_t* const kPieces[] = { u"<BR>", u" ", u" ", u"  ", u"ab", u"word", u"<B>bold \u4E01\u4E02</B>",
        u"<BIG>\u4E03\u4E04 big</BIG>", u"\u3002", u"\u4E10", u"\u300C" };
    std::mt19937 random(seed);
    std::u16string markup;
    for (int block = 0; block < 6; ++block) {
        const auto& tags = kBlocks[random() % (sizeof kBlocks / sizeof kBlocks[0])];
        markup += tags[0];
        for (int piece = 0; piece < 12; ++piece) {
            if (random() % 2 == 0) {
                const size_t count = 1 + random() % 14;
                for (size_t i = 0; i < count; ++i)
                    markup += char16_t(0x4E00 + random() % 8);
            } else {
                markup += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
            }
        }
        markup += tags[1];
    }
    return markup;
}

uint64_t mixed(uint64_t hash, int64_t value)
{
    return (hash ^ uint64_t(value)) * 0x100000001B3ull;
}

TEST_P(HtmlAlignedDocuments, KeepTheirLayout)
{
    const AlignedDocumentCase& c = GetParam();
    HtmlDocument document(alignedDocument(c.seed), c.flags, kInk);
    // Tall enough for every line to be drawn.
    test::TextCanvas canvas(c.width, 3000);
    const int32_t height = drawInto(canvas, document);
    EXPECT_LE(height, 3000);
    uint64_t hash = mixed(0xCBF29CE484222325ull, height);
    hash = mixed(hash, int64_t(canvas.hash()));
    for (int32_t width : { c.width, c.width / 2, c.width * 2 }) {
        int32_t measuredWidth = 0;
        int32_t measuredHeight = 0;
        document.measure(width, measuredWidth, measuredHeight, 0, 0, false);
        hash = mixed(mixed(hash, measuredWidth), measuredHeight);
    }
    EXPECT_TRUE(canvas.borderIntact());
    EXPECT_EQ(hash, c.hash) << std::hex << hash;
}

const AlignedDocumentCase kAlignedDocumentCases[] = {
    { "Narrow", 1, 0, 60, 4031887131256625040ull },
    { "Middle", 2, 0, 110, 4475812047061378949ull },
    { "Wide", 3, 0, 200, 9409913365864681423ull },
    { "NarrowOther", 4, 0, 45, 16789045670156377120ull },
    { "NoWrap", 5, HtmlFlag::kNoWrap, 90, 73524675432910393ull },
    { "SingleLine", 6, HtmlFlag::kSingleLine, 90, 5418847780374793035ull },
    { "Ellipsis", 7, HtmlFlag::kEllipsis, 90, 7334835726643616827ull },
    { "ShrinkToFit", 8, HtmlFlag::kShrinkToFit, 70, 3644482584321236067ull },
    { "FirstRunOnly", 9, HtmlFlag::kFirstRunOnly, 80, 15687035618368437398ull },
};

INSTANTIATE_TEST_SUITE_P(Aligned, HtmlAlignedDocuments, testing::ValuesIn(kAlignedDocumentCases),
    [](const testing::TestParamInfo<AlignedDocumentCase>& test) { return std::string(test.param.name); });

} // namespace
