// The layout language of server-described gumps: every command, the parse
// state of pages and groups, and the tokenizer's bounds.
#include "generic_gump_test_support.h"

#include "data/def_tables.h"
#include "gump/html_view.h"
#include "text/unicode_font.h"
#include "world/def_table_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using gump_test::GenericGumpDesktop;

// Returns the pixel width that measureUnicodeText reports for the text; the height and the third
// out-argument are filled but ignored. Text rows expect this width plus two.
int32_t textWidth(const std::u16string& text)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t zero = 0;
    measureUnicodeText(text.c_str(), width, height, zero);
    return width;
}

// One row of the command table: name becomes the test's suffix (see the name generator below),
// layout and lines go to open(), and check runs against the gump that results.
struct LayoutCase {
    const char* name;
    std::string layout;
    std::vector<std::u16string> lines;
    std::function<void(GenericGump&)> check;
};

// Compares each field on its own, so a failure shows which of the four differs rather than only
// that two rectangles differ.
void expectRect(const GenericGumpElement& element, int32_t x, int32_t y, int32_t width, int32_t height)
{
    EXPECT_EQ(element.x, x);
    EXPECT_EQ(element.y, y);
    EXPECT_EQ(element.width, width);
    EXPECT_EQ(element.height, height);
}

// The one top-level element a row makes.
const GenericGumpElement& only(GenericGump& gump)
{
    // Still returns something when the count is wrong: the first element if there is one, else a
    // static empty Group. This lets a failing row report its field mismatches instead of
    // dereferencing an empty list.
    EXPECT_EQ(gump.elements().size(), 1u);
    static const GenericGumpElement kNone(ElementKind::Group);
    return gump.elements().empty() ? kNone : *gump.elements().front();
}

class LayoutCommand : public GenericGumpDesktop, public testing::WithParamInterface<LayoutCase> { };

TEST_P(LayoutCommand, MakesWhatTheCommandSays)
{
    // The gump is opened from the row's layout and lines on the fixture's desktop; the row's check
    // then sees it whole.
    GenericGump* gump = open(GetParam().layout, GetParam().lines);
    GetParam().check(*gump);
}

std::vector<LayoutCase> layoutCases()
{
    // Each row names the command it tests; the numbers in a layout are the command's words in
    // order, and the check states what those words become.
    return {
        { "Page", "{page 2}{gumppic 1 2 100}", {},
            [](GenericGump& gump) {
                // The element keeps the page it was declared on, while the gump still shows page
                // 1, so a point inside the picture (art 100 is 10 by 10 at 1, 2) is not part of
                // the gump.
                EXPECT_EQ(only(gump).page, 2);
                EXPECT_EQ(gump.shownPage(), 1);
                EXPECT_FALSE(gump.containsPoint(3, 3)) << "page 2 is not shown";
            } },
        { "PageResetsTheGroup", "{group 4}{page 1}{checkbox 0 0 200 201 0 3}", {},
            [](GenericGump& gump) { EXPECT_EQ(gump.elements().size(), 2u) << "the check box is top level"; } },
        { "NoDispose", "{nodispose}", {},
            [](GenericGump& gump) {
                // nodispose clears only the dispose and close-all flags; moving and closing stay
                // allowed.
                EXPECT_FALSE(gump.isDisposable());
                EXPECT_FALSE(gump.isClosableByCloseAll());
                EXPECT_TRUE(gump.isMovable());
                EXPECT_TRUE(gump.isClosable());
            } },
        { "NoMove", "{nomove}", {},
            [](GenericGump& gump) {
                // nomove leaves disposal alone, unlike nodispose.
                EXPECT_FALSE(gump.isMovable());
                EXPECT_TRUE(gump.isDisposable());
            } },
        { "NoClose", "{noclose}", {}, [](GenericGump& gump) { EXPECT_FALSE(gump.isClosable()); } },
        { "Group", "{page 1}{group 7}{checkbox 3 4 200 201 0 3}", {},
            [](GenericGump& gump) {
                // The checkbox is made inside the group, with a parent link back to it, and
                // inherits both the group number and the page in force when it was declared.
                const GenericGumpElement& group = only(gump);
                EXPECT_EQ(group.kind, ElementKind::Group);
                EXPECT_EQ(group.group, 7);
                EXPECT_EQ(group.page, 1);
                EXPECT_EQ(group.currentPage, 1);
                ASSERT_EQ(group.children.size(), 1u);
                EXPECT_EQ(group.children[0]->parent, &group);
                EXPECT_EQ(group.children[0]->group, 7);
                EXPECT_EQ(group.children[0]->page, 1);
            } },
        { "EndGroup", "{group 7}{group 8}{endgroup}{checkbox 3 4 200 201 0 3}", {},
            [](GenericGump& gump) {
                // One endgroup leaves every open group at once: group 8, made inside group 7, is
                // closed too, so the checkbox lands at the top level.
                ASSERT_EQ(gump.elements().size(), 2u) << "back to the top level, also from a nested group";
                EXPECT_EQ(gump.elements()[0]->children.size(), 1u) << "group 8 lies inside group 7";
                EXPECT_EQ(gump.elements()[1]->kind, ElementKind::Checkbox);
            } },
        { "GumpPic", "{gumppic 5 6 100 hue=33 class=other stray}", {},
            [](GenericGump& gump) {
                // Only x, y and the art come from the positional words; width and height, 10 by 10
                // here, come from the art. hue= is read, while class= and a bare stray word leave
                // these fields untouched.
                const GenericGumpElement& picture = only(gump);
                EXPECT_EQ(picture.kind, ElementKind::GumpPic);
                expectRect(picture, 5, 6, 10, 10);
                EXPECT_EQ(picture.art, 100);
                EXPECT_EQ(picture.hue, 33);
            } },
        { "GumpPicNeedsThreeWords", "{gumppic 5 6}", {},
            [](GenericGump& gump) { EXPECT_TRUE(gump.elements().empty()); } },
        { "TilePic", "{tilepic 3 4 256}", {},
            [](GenericGump& gump) {
                // Graphic 256 in the layout is expected to resolve to the test support's tile
                // graphic, and the size is that tile's size; with no hue given the hue is 0.
                const GenericGumpElement& tile = only(gump);
                EXPECT_EQ(tile.kind, ElementKind::TilePic);
                expectRect(tile, 3, 4, gump_test::kTileWidth, gump_test::kTileHeight);
                EXPECT_EQ(tile.art, gump_test::kTileGraphic);
                EXPECT_EQ(tile.hue, 0);
            } },
        { "TilePicWithCommaHue", "{tilepic 3 4 256,33}", {},
            [](GenericGump& gump) {
                // A hue may ride on the graphic word after a comma; the graphic still resolves as
                // without it.
                EXPECT_EQ(only(gump).art, gump_test::kTileGraphic);
                EXPECT_EQ(only(gump).hue, 33);
            } },
        { "TilePicHue", "{tilepichue 3 4 256 12}", {},
            [](GenericGump& gump) {
                // tilepichue takes its hue as a fourth word but makes the same TilePic kind as
                // tilepic.
                EXPECT_EQ(only(gump).kind, ElementKind::TilePic);
                EXPECT_EQ(only(gump).hue, 12);
            } },
        { "Text", "{text 1 2 5 0}", { u"Hi" },
            [](GenericGump& gump) {
                // Words are x, y, hue and a line index into the lines; the box is the measured
                // text plus two each way, so "Hi" of width w gives w + 2 by kUnicodeLineHeight +
                // 2. The next two rows show an index equal to the line count, or negative, gives
                // empty text rather than failing.
                const GenericGumpElement& text = only(gump);
                EXPECT_EQ(text.kind, ElementKind::Text);
                EXPECT_EQ(text.text, u"Hi");
                expectRect(text, 1, 2, textWidth(u"Hi") + 2, kUnicodeLineHeight + 2);
                EXPECT_EQ(text.hue, 5);
            } },
        { "TextLineEqualToTheCountIsEmpty", "{text 1 2 5 1}", { u"Hi" },
            [](GenericGump& gump) { EXPECT_EQ(only(gump).text, u""); } },
        { "TextNegativeLineIsEmpty", "{text 1 2 5 -1}", { u"Hi" },
            [](GenericGump& gump) { EXPECT_EQ(only(gump).text, u""); } },
        { "CroppedText", "{croppedtext 1 2 40 16 5 0}", { u"Hello" },
            [](GenericGump& gump) {
                // Cropped text takes width and height from the layout, 40 by 16, and adds the same
                // two pixels each way: 42 by 18.
                EXPECT_EQ(only(gump).kind, ElementKind::CroppedText);
                EXPECT_EQ(only(gump).text, u"Hello");
                expectRect(only(gump), 1, 2, 42, 18);
            } },
        { "TextEntry", "{textentry 1 2 80 16 5 7 0}", { u"Hi" },
            [](GenericGump& gump) {
                // Words are x, y, width, height, hue, id and line. Without a limit word the value
                // is 1024, and the box grows by two as for text: 80 by 16 gives 82 by 18.
                const GenericGumpElement& entry = only(gump);
                EXPECT_EQ(entry.kind, ElementKind::TextEntry);
                EXPECT_EQ(entry.id, 7);
                EXPECT_EQ(entry.value, 1024);
                EXPECT_EQ(entry.text, u"Hi");
                expectRect(entry, 1, 2, 82, 18);
            } },
        { "TextEntryLimited", "{textentrylimited 1 2 80 16 5 7 1 20}", { u"Hi" },
            [](GenericGump& gump) {
                // The extra last word, 20, replaces the default 1024 in value; line index 1 with
                // one line given reads as empty.
                EXPECT_EQ(only(gump).kind, ElementKind::TextEntry);
                EXPECT_EQ(only(gump).value, 20);
                EXPECT_EQ(only(gump).text, u"") << "line 1 of one line";
            } },
        { "Radio", "{radio 1 2 200 201 1 9}", {},
            [](GenericGump& gump) {
                // Size 9 by 9 comes from art 200; the second art word, the initial state and the
                // id are kept as read.
                const GenericGumpElement& radio = only(gump);
                EXPECT_EQ(radio.kind, ElementKind::Radio);
                expectRect(radio, 1, 2, 9, 9);
                EXPECT_EQ(radio.secondArt, 201);
                EXPECT_EQ(radio.state, 1);
                EXPECT_EQ(radio.id, 9);
            } },
        { "Button", "{button 1 2 100 101 1 3 5}", {},
            [](GenericGump& gump) {
                // Type word 1 with page word 3 yields both flags here, and the page goes into
                // value; the tile-art row below, type 0, has kSwitchesPage alone.
                const GenericGumpElement& button = only(gump);
                EXPECT_EQ(button.kind, ElementKind::Button);
                expectRect(button, 1, 2, 10, 10);
                EXPECT_EQ(button.buttonFlags, ButtonFlag::kReplies | ButtonFlag::kSwitchesPage);
                EXPECT_EQ(button.value, 3);
                EXPECT_EQ(button.id, 5);
            } },
        { "ButtonTileArt", "{buttontileart 1 2 100 101 0 2 5 256 7 3 4}", {},
            [](GenericGump& gump) {
                // After the seven button words come tile graphic, tile hue, tile x and tile y;
                // graphic 256 resolves to the test tile graphic as it does for tilepic.
                const GenericGumpElement& button = only(gump);
                EXPECT_EQ(button.kind, ElementKind::ButtonTileArt);
                EXPECT_EQ(button.buttonFlags, ButtonFlag::kSwitchesPage);
                EXPECT_EQ(button.tileGraphic, gump_test::kTileGraphic);
                EXPECT_EQ(button.tileHue, 7);
                EXPECT_EQ(button.tileX, 3);
                EXPECT_EQ(button.tileY, 4);
            } },
        { "Checkbox", "{checkbox 1 2 200 201 0 4}", {},
            [](GenericGump& gump) {
                // The last two words are the initial state and the id, as for radio.
                EXPECT_EQ(only(gump).kind, ElementKind::Checkbox);
                EXPECT_EQ(only(gump).state, 0);
                EXPECT_EQ(only(gump).id, 4);
            } },
        { "ResizePic", "{resizepic 1 2 300 50 40}", {},
            [](GenericGump& gump) {
                // Unlike gumppic, the size comes from the layout words, not from art 300.
                EXPECT_EQ(only(gump).kind, ElementKind::ResizePic);
                expectRect(only(gump), 1, 2, 50, 40);
                EXPECT_EQ(only(gump).art, 300);
            } },
        { "HtmlGump", "{htmlgump 1 2 60 30 0 1 0}", { u"plain words" },
            [](GenericGump& gump) {
                // Kind is asserted before the static_cast so the cast only runs on an Html
                // element. The view is parented to the gump, placed at the element's x and y, and
                // takes its text from lines[0].
                ASSERT_EQ(only(gump).kind, ElementKind::Html);
                HtmlView* view = static_cast<HtmlElement&>(*gump.elements()[0]).view();
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->parent(), &gump);
                EXPECT_EQ(view->flags(), HtmlViewFlag::kReadOnly | HtmlViewFlag::kFrame3000 | HtmlViewFlag::kNoScrollBar);
                EXPECT_EQ(view->text(), u"plain words");
                EXPECT_EQ(view->x(), 1);
                EXPECT_EQ(view->y(), 2);
            } },
        { "XmfHtmlGump", "{xmfhtmlgump 1 2 60 30 1000001 0 1}", {},
            [](GenericGump& gump) {
                // Across the three Html rows, a zero in the first flag word after the text source
                // adds kNoFrame and a zero in the second adds kNoScrollBar; kReadOnly and
                // kFrame3000 appear in all three.
                ASSERT_EQ(only(gump).kind, ElementKind::Html);
                HtmlView* view = static_cast<HtmlElement&>(*gump.elements()[0]).view();
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->flags(), HtmlViewFlag::kReadOnly | HtmlViewFlag::kFrame3000 | HtmlViewFlag::kNoFrame);
            } },
        { "XmfHtmlGumpColor", "{xmfhtmlgumpcolor 1 2 60 30 1000001 0 0 31744}", {},
            [](GenericGump& gump) {
                ASSERT_EQ(only(gump).kind, ElementKind::Html);
                HtmlView* view = static_cast<HtmlElement&>(*gump.elements()[0]).view();
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->flags(),
                    HtmlViewFlag::kReadOnly | HtmlViewFlag::kFrame3000 | HtmlViewFlag::kNoFrame
                        | HtmlViewFlag::kNoScrollBar);
            } },
        { "CheckerTrans", "{checkertrans 1 2 30 20}", {},
            [](GenericGump& gump) {
                // checkertrans has no art, so its whole rectangle comes from the layout.
                EXPECT_EQ(only(gump).kind, ElementKind::CheckerTrans);
                expectRect(only(gump), 1, 2, 30, 20);
            } },
        { "GumpPicTiled", "{gumppictiled 1 2 30 20 100}", {},
            [](GenericGump& gump) {
                // The size is the layout's 30 by 20, not the art's; the art is the fifth word.
                EXPECT_EQ(only(gump).kind, ElementKind::GumpPicTiled);
                expectRect(only(gump), 1, 2, 30, 20);
                EXPECT_EQ(only(gump).art, 100);
            } },
        { "Tooltip", "{checkbox 1 2 200 201 0 4}{tooltip 1011}", {},
            [](GenericGump& gump) { EXPECT_EQ(only(gump).tooltipId, 1011); } },
        { "TooltipAsTheFirstCommandDoesNothing", "{tooltip 1011}{checkbox 1 2 200 201 0 4}", {},
            [](GenericGump& gump) { EXPECT_EQ(only(gump).tooltipId, kNoTooltip); } },
        { "MasterGump", "{mastergump 77}", {},
            [](GenericGump& gump) {
                // A position stored under the gump's own type id is read back under master id 77,
                // so both name the same stored place.
                masterGumpStorePosition(gump.typeId(), 50, 60);
                EXPECT_EQ(masterGumpPosition(77).x, 50) << "the gump's family is the master's";
                EXPECT_EQ(masterGumpPosition(77).y, 60);
            } },
        { "UnknownKeywordIsSkipped", "{bogus 1 2}{gumppic 1 1 100}", {},
            [](GenericGump& gump) { EXPECT_EQ(only(gump).kind, ElementKind::GumpPic); } },
        { "KeywordsAreCaseSensitive", "{GumpPic 1 1 100}{Page 3}", {},
            [](GenericGump& gump) { EXPECT_TRUE(gump.elements().empty()); } },
        { "MissingIntegersReadZero", "{button}", {},
            [](GenericGump& gump) {
                // A bare command still makes its element: each absent integer reads as zero.
                const GenericGumpElement& button = only(gump);
                expectRect(button, 0, 0, 0, 0);
                EXPECT_EQ(button.buttonFlags, 0);
                EXPECT_EQ(button.id, 0);
            } },
        { "TextOutsideBracesIsSkipped", "junk {  gumppic 1 1 100  } more } {junk", {},
            [](GenericGump& gump) { EXPECT_EQ(only(gump).kind, ElementKind::GumpPic); } },
        { "LayoutEndsAtItsFirstZero", std::string("{gumppic 1 1 100}\0{gumppic 2 2 100}", 35), {},
            [](GenericGump& gump) { EXPECT_EQ(gump.elements().size(), 1u); } },
        { "LongCommandIsCutAt1024", "{gumppic 1 1 100" + std::string(2000, ' ') + "hue=5}{checkertrans 0 0 1 1}", {},
            [](GenericGump& gump) {
                // The 2000 spaces push hue=5 past the 1024-character cut, so the picture keeps hue
                // 0, yet the command that follows is still parsed in full.
                ASSERT_EQ(gump.elements().size(), 2u);
                EXPECT_EQ(gump.elements()[0]->hue, 0) << "the option lay past the cut";
                EXPECT_EQ(gump.elements()[1]->kind, ElementKind::CheckerTrans);
            } },
        { "RectanglesAreClamped", "{resizepic -99999 99999999 300 999999 -5}", {},
            [](GenericGump& gump) {
                // x -99999 is raised to -kMaxLayoutCoordinate, y and width are lowered to
                // kMaxLayoutCoordinate, and the negative height becomes 0; art 300 plays no part
                // in the size.
                expectRect(only(gump), -GenericGump::kMaxLayoutCoordinate, GenericGump::kMaxLayoutCoordinate,
                    GenericGump::kMaxLayoutCoordinate, 0);
            } },
        { "NumbersSaturate", "{checkertrans 99999999999999999999 -99999999999999999999 5 5}{tooltip 99999999999}",
            {},
            [](GenericGump& gump) {
                // Twenty-digit numbers saturate instead of wrapping, then meet the coordinate
                // clamp; the tooltip id has no such clamp and stops at the int32 maximum.
                EXPECT_EQ(only(gump).x, GenericGump::kMaxLayoutCoordinate);
                EXPECT_EQ(only(gump).y, -GenericGump::kMaxLayoutCoordinate);
                EXPECT_EQ(only(gump).tooltipId, 2147483647);
            } },
    };
}

// The row's name becomes the test name, so each name must be unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Commands, LayoutCommand, testing::ValuesIn(layoutCases()),
    [](const testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

// The art tiles of a layout drawn through the art remap table: a graphic
// whose art is missing and that has an entry draws the entry's art, and
// takes the entry's hue where the layout gave none.
struct RemapCase {
    // Names the row's test, as in LayoutCase.
    const char* name;
    std::string layout; // every tile names graphic 512, which has no art
    bool button; // the tile of "buttontileart", else the element's own art
    // The hue the drawn tile must carry: the remap entry's when the layout gave none, else the
    // layout's own.
    int32_t hue;
};

class RemappedTiles : public GenericGumpDesktop, public testing::WithParamInterface<RemapCase> {
protected:
    // The art.def key for this graphic is written as 0x4000 plus it, below.
    static constexpr int32_t kMissingGraphic = 512;
    // A hue distinct from every layout hue in the rows, so a match shows that it came from the
    // entry.
    static constexpr int32_t kRemapHue = 0x0123;

    RemappedTiles()
    {
        // The line is the key, the target graphic in braces, then the hue written in decimal
        // (291). It must be written before the tables are built so they contain the entry.
        client.write("art.def",
            std::to_string(0x4000 + kMissingGraphic) + " {" + std::to_string(gump_test::kTileGraphic) + "} "
                + std::to_string(kRemapHue) + "\n");
        createDefTables(defTableWorld());
    }
    // Torn down per test so the entry does not reach other suites.
    ~RemappedTiles() override { destroyDefTables(); }
};

TEST_P(RemappedTiles, DrawTheEntrysArtAndItsHueWhereTheLayoutGaveNone)
{
    // open() is given no lines; the rows need none.
    GenericGump* gump = open(GetParam().layout, {});
    ASSERT_EQ(gump->elements().size(), 1u);
    const GenericGumpElement& element = *gump->elements().front();
    // Button rows check the tile fields of buttontileart, the others the element's own art and
    // hue.
    EXPECT_EQ(GetParam().button ? element.tileGraphic : element.art, gump_test::kTileGraphic);
    EXPECT_EQ(GetParam().button ? element.tileHue : element.hue, GetParam().hue);
    // The width is checked only for the picture rows, where the tile's drawn art sets the size; a
    // button's size comes from its own art.
    if (!GetParam().button) {
        EXPECT_EQ(element.width, gump_test::kTileWidth) << "the size of the art drawn";
    }
}

// A tile hue word of 0 in buttontileart counts as no hue and takes the entry's; 9, like 33 and 12,
// is kept.
INSTANTIATE_TEST_SUITE_P(Commands, RemappedTiles,
    testing::Values(RemapCase { "TilePic", "{tilepic 3 4 512}", false, 0x0123 },
        RemapCase { "TilePicWithItsHue", "{tilepic 3 4 512,33}", false, 33 },
        RemapCase { "TilePicHue", "{tilepichue 3 4 512 12}", false, 12 },
        RemapCase { "ButtonTileWithoutHue", "{buttontileart 1 2 100 101 1 0 7 512 0 3 4}", true, 0x0123 },
        RemapCase { "ButtonTileWithItsHue", "{buttontileart 1 2 100 101 1 0 7 512 9 3 4}", true, 9 }),
    [](const testing::TestParamInfo<RemapCase>& row) { return std::string(row.param.name); });

using Layout = GenericGumpDesktop;

TEST_F(Layout, ElementsOfAnUnknownGroupAreNotMadeAndTheCapHolds)
{
    // Fills the gump to the element cap with ten to spare before the group arrives.
    std::string layout;
    for (size_t i = 0; i < GenericGump::kMaxElements + 10; ++i)
        layout += "{checkertrans 0 0 1 1}";
    // The group is refused by the cap, so its contents have nowhere to go.
    layout += "{group 3}{checkbox 0 0 200 201 1 5}";
    // The cap drops the group and everything declared inside it, so the checkbox, id 5 and
    // checked, is never made.
    GenericGump* gump = open(layout);
    EXPECT_EQ(gump->elementCount(), GenericGump::kMaxElements);
    // With no checkbox made, the reply carries no switch for id 5 and stays at 23 bytes.
    EXPECT_EQ(gump->replyPacket(1).size(), 23u) << "no switch was made";
}

TEST_F(Layout, RadiosOfEachGroupAndOfTheTopLevelAreApart)
{
    // No endgroup follows group 1, so group 2 and its radios are made inside it.
    GenericGump* gump = open("{page 1}{radio 0 0 200 201 1 1}{radio 10 0 200 201 0 2}"
                             "{group 1}{radio 0 20 200 201 1 11}{radio 10 20 200 201 0 12}"
                             "{group 2}{radio 0 40 200 201 1 21}{radio 10 40 200 201 0 22}");
    // Top level holds the two page radios and group 1, which is therefore the third element.
    ASSERT_EQ(gump->elements().size(), 3u);
    const GenericGumpElement& first = *gump->elements()[2];
    // Group 1 holds its two radios and, as its third child, group 2 with two radios of its own.
    ASSERT_EQ(first.children.size(), 3u) << "group 2 was made inside group 1";
    EXPECT_EQ(first.children[2]->kind, ElementKind::Group);
    EXPECT_EQ(first.children[2]->children.size(), 2u);
}

TEST_F(Layout, PositionComesFromTheMasterFamilyWhenStored)
{
    // Type 0x99 joins master family 5 and the family's place is stored under it.
    masterGumpSet(0x99, 5);
    masterGumpStorePosition(0x99, 120, 34);
    // This gump names master 5, so it opens at the family's stored place instead of the 10, 20
    // passed to open().
    GenericGump* placed = open("{mastergump 5}{gumppic 0 0 100}", {}, 10, 20, 1, 0x77);
    EXPECT_EQ(placed->x(), 120);
    EXPECT_EQ(placed->y(), 34);
    // A gump naming no master opens at the position it was given.
    GenericGump* plain = open("{gumppic 0 0 100}", {}, 10, 20, 1, 0x78);
    EXPECT_EQ(plain->x(), 10);
    EXPECT_EQ(plain->y(), 20);
}

} // namespace
