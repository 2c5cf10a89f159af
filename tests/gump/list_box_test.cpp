// List boxes of the combo entries, the edit list of Unicode entries, and the
// painters they are drawn with.
#include "gump_test_support.h"

#include "core/process_random.h"
#include "gfx/colour_tables.h"
#include "gump/gump_painters.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/unicode_edit_list.h"
#include "text/text_surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;

// Records, in order, which controls reported a change and where each right release landed in the
// window's coordinates.
class ListWindow : public PageGump {
public:
    ListWindow()
        : PageGump(100, 100, 300, 300, 0x0001)
    {
    }
    void onControlChanged(CGump* control) override { changed.push_back(control); }
    void onRightUp(int32_t x, int32_t y) override { rightUps.emplace_back(x, y); }
    std::vector<CGump*> changed;
    std::vector<std::pair<int32_t, int32_t>> rightUps;
};

class Lists : public Desktop {
protected:
    Lists()
    {
        // A list column: top 60 x 10, three middle pieces 60 x 7, bottom 60 x 10.
        art.add(400, fixture::solidPicture(60, 10, 0x0101));
        for (int32_t i = 1; i <= 3; ++i)
            art.add(400 + i, fixture::solidPicture(60, 7, uint16_t(0x0200 + i)));
        art.add(404, fixture::solidPicture(60, 10, 0x0105));
        // The highlight bar's caps.
        art.add(5109, fixture::patternPicture(4, 14, 0x0300));
        art.add(5110, fixture::patternPicture(4, 14, 0x0310));
        // An edit list's background and its filled part.
        art.add(499, fixture::solidPicture(160, 100, 0x0011));
        art.add(500, fixture::solidPicture(160, 100, 0x0022));
        // The painters only see art that has been installed. Tests that add more art later call
        // install() again.
        art.install();
        window = new ListWindow;
        gumpLink(window, nullptr);
    }

    ListWindow* window;
};

// The width 400 is the column art's base number. Height comes out as 10 (top piece) + 10 (bottom
// piece) + 14 per row. With 150 rows that is 2120, and item 151 is dropped.
TEST_F(Lists, TheHundredAndFiftyFirstItemIsIgnored)
{
    ListBoxControl list(0, 0, 400, 0, 0, 0);
    for (int i = 0; i < 151; ++i)
        list.addItem(i, "item " + std::to_string(i));
    EXPECT_EQ(list.itemCount(), 150);
    EXPECT_EQ(list.height(), 10 + 10 + 150 * 14);
    // Once the list is full, another item is dropped no matter what its id or name.
    list.addItem(7, std::string(60, 'n'));
    EXPECT_EQ(list.itemCount(), 150);
}

TEST_F(Lists, AWideNameWidensTheListAroundItsMiddle)
{
    // A new list is 60 wide, the column art's width, and stays hidden until it is shown.
    ListBoxControl list(100, 50, 400, 0, 0, 0);
    EXPECT_EQ(list.width(), 60);
    EXPECT_FALSE(list.isVisible());
    list.addItem(1, "short");
    EXPECT_EQ(list.width(), 60);
    // 12 characters of 6 pixels: 72, wider than 60 - 12.
    list.addItem(2, "abcdefghijkl");
    // "abcdefghijkl" is 72 pixels, more than 60 - 12 = 48, so the width becomes 72 + 12 = 84. The
    // 24 extra pixels split evenly, so x moves 12 to the left.
    EXPECT_EQ(list.width(), 84);
    EXPECT_EQ(list.x(), 100 - 12);
    list.addItem(3, std::string(50, 'w'));
    EXPECT_EQ(list.itemName(2).size(), size_t(ListBoxControl::kMaxNameLength)) << "a name is cut to 40 characters";
}

TEST_F(Lists, AScrollingListStopsGrowingAtItsRows)
{
    // The last argument, 3, caps the rows shown. Five items give a height of 20 + 3 * 14 = 62, and
    // the y of -20 is clamped to 0.
    ListBoxControl list(0, -20, 400, 0, 0, 3);
    for (int i = 0; i < 5; ++i)
        list.addItem(i, "x");
    EXPECT_EQ(list.height(), 20 + 3 * 14);
    EXPECT_EQ(list.y(), 0) << "a list above the screen comes down to 0";
}

TEST_F(Lists, AReleaseOnARowFillsTheOwnerAndClosesTheList)
{
    auto* entry = new InputControl(0, 0, EntrySize { 100, 20, false }, 2, 50, 0, 0, false, true);
    gumpLink(entry, window);
    auto* list = new ListBoxControl(10, 10, 400, 0, 0, 0);
    list->addItem(11, "first");
    // A byte above 0x7F is the character of the same value.
    list->addItem(22, "caf\xE9");
    // In list coordinates the pointer is at (20, 27): 10 pixels of top piece, 14 for row 0, then 3
    // into row 1. Showing the list therefore highlights row 1 straight away.
    pointer.x = 10 + 20;
    pointer.y = 10 + 10 + 14 + 3;
    // Showing the list ties it to its owner entry and captures the pointer, so the list gets every
    // later pointer event.
    showListBox(list, entry);
    EXPECT_EQ(pointer.capture, list);
    EXPECT_EQ(list->highlighted(), 1) << "the row under the pointer at once";
    GumpHandle handle(list);
    // The entry receives item 22, the row highlighted when the list was shown. The release closes
    // the list and releases the capture.
    list->onLeftUp(20, 17);
    EXPECT_FALSE(handle);
    EXPECT_EQ(entry->value(), 22);
    EXPECT_EQ(entry->text(), u"caf\u00E9");
    EXPECT_EQ(entry->narrowText(), "caf\xE9");
    EXPECT_EQ(window->changed, std::vector<CGump*> { entry });
    EXPECT_EQ(pointer.capture, nullptr);
}

TEST_F(Lists, AReleaseOutsideTheRowsChangesNothing)
{
    auto* entry = new InputControl(0, 0, EntrySize { 100, 20, false }, 2, 50, 0, 0, false, true);
    gumpLink(entry, window);
    auto* list = new ListBoxControl(10, 10, 400, 0, 0, 0);
    list->addItem(11, "first");
    showListBox(list, entry);
    // A drag outside the rows clears the highlight. The release then closes the list and sends the
    // entry no change.
    list->onDrag(-5, -5);
    EXPECT_EQ(list->highlighted(), -1);
    GumpHandle handle(list);
    list->onLeftUp(-5, -5);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(window->changed.empty());
}

TEST_F(Lists, ASizedListPicksOnThePressAndNotTheCurrentValue)
{
    auto* entry = new InputControl(0, 0, EntrySize { 100, 20, false }, 2, 50, 0, 0, false, true);
    gumpLink(entry, window);
    entry->setValue(5);
    auto* list = new SizedListBoxControl(10, 10, 300, 80, 60, 0, 0, 0);
    list->addItem(5, "five");
    list->addItem(6, "six");
    showListBox(list, entry);
    list->onDrag(3, 3);
    EXPECT_EQ(list->highlighted(), 0);
    GumpHandle handle(list);
    // A sized list picks on the press and closes at once. Picking 5, which is already the entry's
    // value, sends no report.
    list->onLeftDown(3, 3);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(window->changed.empty()) << "the current value sends no report";

    auto* second = new SizedListBoxControl(10, 10, 300, 80, 60, 0, 0, 0);
    second->addItem(5, "five");
    second->addItem(6, "six");
    showListBox(second, entry);
    // A point below the last row still highlights the last item, so the press gives 6 with one
    // report.
    second->onDrag(3, 50);
    EXPECT_EQ(second->highlighted(), 1) << "below the rows: the last item";
    second->onLeftDown(3, 50);
    EXPECT_EQ(entry->value(), 6);
    EXPECT_EQ(window->changed.size(), 1u);
}

TEST_F(Lists, HoldingThePointerBelowScrollsARow)
{
    // Two rows shown over four items. Each hover tick with the pointer below the list scrolls one
    // row, stopping at 4 - 2 = 2. With the pointer above, at y 5 against a top of 10, it scrolls
    // back.
    auto* list = new ListBoxControl(10, 10, 400, 0, 0, 2);
    for (int i = 0; i < 4; ++i)
        list->addItem(i, "row");
    showListBox(list, nullptr);
    pointer.x = 20;
    pointer.y = 10 + list->height() + 5;
    list->onHoverTick();
    EXPECT_EQ(list->firstRow(), 1);
    list->onHoverTick();
    list->onHoverTick();
    EXPECT_EQ(list->firstRow(), 2) << "no rows remain below";
    pointer.y = 5;
    list->onHoverTick();
    EXPECT_EQ(list->firstRow(), 1);
}

// A sized list's rows stand between its frame's top and bottom edges (5
// and 9 pixels here): its box of 30 + 4 rows holds five rows of nine items,
// a point anywhere in the box is over one of those five, and the pointer
// held below scrolls until the last item is the fifth row.
TEST_F(Lists, ASizedListShowsTheRowsItsFrameHoldsAndScrollsThroughTheRest)
{
    // Piece p of 700..708 takes its width from column p % 3 and its height from row p / 3. The
    // frame's top is therefore 5 high and its bottom 9. The box is 30 + 4 * 14 = 86, which leaves
    // 86 - 5 - 9 = 72 for rows, room for five rows of 14.
    const int32_t heights[3] = { 5, 4, 9 };
    const int32_t widths[3] = { 3, 4, 7 };
    for (int32_t piece = 0; piece < 9; ++piece)
        art.add(700 + piece, fixture::solidPicture(widths[piece % 3], heights[piece / 3], uint16_t(0x0400 + piece)));
    art.install();
    auto* list = new SizedListBoxControl(10, 10, 700, 100, 30, 0, 0, 4);
    for (int i = 0; i < 9; ++i)
        list->addItem(i, "row");
    showListBox(list, nullptr);
    EXPECT_EQ(list->height(), 30 + 4 * 14);
    EXPECT_EQ(list->shownRows(), 5);
    // y = 5 + 14 * 4 + 3 = 64 lies 3 pixels into the fifth shown row, index 4.
    list->onDrag(50, 5 + 14 * 4 + 3);
    EXPECT_EQ(list->highlighted(), 4);
    list->onDrag(50, 2);
    EXPECT_EQ(list->highlighted(), 0) << "the top edge: the first row shown";
    list->onDrag(50, list->height() - 1);
    EXPECT_EQ(list->highlighted(), 4) << "the bottom edge: the last row shown";
    pointer.x = 20;
    pointer.y = 10 + list->height() + 5;
    // Eight ticks are more than needed. Scrolling stops at 9 - 5 = 4, when item 8 is the fifth
    // row.
    for (int tick = 0; tick < 8; ++tick)
        list->onHoverTick();
    EXPECT_EQ(list->firstRow(), 4) << "the last item is the fifth row";
    EXPECT_EQ(list->shownRows(), 5);
}

// The list's face against a per-pixel reference built from the pieces.
TEST_F(Lists, AListFaceIsItsColumnHighlightAndNames)
{
    ListBoxControl list(0, 0, 400, 0, 0, 0);
    list.addItem(1, "ab");
    list.redraw(-1);
    const GumpPage& face = *list.page(0);
    // One row gives 10 + 14 + 10 = 34, so the bottom piece starts at 34 - 10 = 24.
    ASSERT_EQ(face.width, 60);
    ASSERT_EQ(face.height, 34);
    // Top piece rows 0..9, the middle from 10 on, the bottom from 24.
    EXPECT_EQ(face.pixel(30, 5), 0x0101);
    EXPECT_EQ(face.pixel(59, 12), 0x0201);
    EXPECT_EQ(face.pixel(59, 20), 0x0202) << "the second middle piece below the first";
    EXPECT_EQ(face.pixel(0, 30), 0x0105);
}

TEST_F(Lists, ThreeSliceAndHighlightBar)
{
    art.add(600, fixture::solidPicture(4, 6, 0x0401));
    art.add(601, fixture::solidPicture(3, 6, 0x0402));
    art.add(602, fixture::solidPicture(5, 6, 0x0403));
    art.install();
    GumpPage page;
    page.allocate(20, 8);
    // Left piece 4 wide, middle piece 3 wide repeated, right piece 5 wide. On a page 20 wide, x
    // 0..3 is left, 4..14 is middle and 15..19 is right. The art is 6 high, so row 7 stays 0.
    drawThreeSlice(600, page);
    for (int32_t x = 0; x < 20; ++x) {
        const uint16_t expected = x < 4 ? 0x0401 : x < 15 ? 0x0402 : 0x0403;
        EXPECT_EQ(page.pixel(x, 0), expected) << x;
    }
    EXPECT_EQ(page.pixel(0, 7), 0) << "below the art";
    // Art 603 has not been added, so the earlier pixels remain untouched.
    drawThreeSlice(603, page);
    EXPECT_EQ(page.pixel(0, 0), 0x0401) << "missing art draws nothing";

    GumpPage bar;
    bar.allocate(40, 16);
    std::fill(bar.pixels.begin(), bar.pixels.end(), uint16_t(0x0842));
    drawHighlightBar(2, 1, 30, 5109, bar);
    // Halves each 5-bit channel and adds 15 to it. 0x0842 has channels 2, 2, 2, which become 1 +
    // 15 = 16 each, giving 0x4210.
    auto lightened = [](uint16_t p) { return uint16_t(((p >> 1) & 0x3DEF) + 0x3DEF); };
    // The reference: the left cap's shape at (2, 1), the band from 6 to
    // 2 + 30 - 4 = 28, the right cap's shape one column before its end.
    const fixture::GumpArtPicture left = fixture::patternPicture(4, 14, 0x0300);
    const fixture::GumpArtPicture right = fixture::patternPicture(4, 14, 0x0310);
    std::vector<uint16_t> reference(40 * 16, 0x0842);
    auto at = [&](int32_t x, int32_t y) -> uint16_t& { return reference[size_t(y) * 40 + size_t(x)]; };
    for (int32_t row = 0; row < 14; ++row) {
        for (int32_t c = 0; c < 4; ++c)
            if (left.at(c, row))
                at(2 + c, 1 + row) = lightened(at(2 + c, 1 + row));
        for (int32_t x = 6; x < 28; ++x)
            at(x, 1 + row) = lightened(at(x, 1 + row));
        for (int32_t c = 0; c < 4; ++c)
            if (right.at(c, row))
                at(27 + c, 1 + row) = lightened(at(27 + c, 1 + row));
    }
    EXPECT_EQ(bar.pixels, reference);
}

// On a 5-6-5 page the highlight bar lightens each pixel as the 5-5-5 page's
// pixel is lightened, in that form.
TEST_F(Lists, AHighlightBarOnA565PageIsThe555BarInThatForm)
{
    art.install();
    GumpPage as555;
    GumpPage as565;
    as555.allocate(40, 16);
    as565.allocate(40, 16);
    for (size_t i = 0; i < as555.pixels.size(); ++i) {
        // A varied pattern kept within 15 bits. Its 5-6-5 twin is made by convert555To565, so each
        // pair starts as the same colour.
        as555.pixels[i] = uint16_t((i * 0x0C63 + 0x0421) & 0x7FFF);
        as565.pixels[i] = convert555To565(as555.pixels[i]);
    }
    drawHighlightBar(2, 1, 30, 5109, as555);
    setTextPixelFormat565(true);
    // Each page is painted in its own pixel form. Every pixel is then compared after converting
    // the 5-5-5 result, and the number of differences is counted.
    drawHighlightBar(2, 1, 30, 5109, as565);
    setTextPixelFormat565(false);
    int32_t off = 0;
    for (size_t i = 0; i < as555.pixels.size(); ++i)
        off += as565.pixels[i] != convert555To565(as555.pixels[i]) ? 1 : 0;
    EXPECT_EQ(off, 0);
}

TEST_F(Lists, DecorationsOnAShortEdgeAlwaysEnd)
{
    // Decorations as wide as the edge allows: the partner search gives up.
    for (int32_t i = 0; i < 9; ++i)
        art.add(700 + i, fixture::solidPicture(4, 4, uint16_t(0x0500 + i)));
    for (int32_t i = 11; i <= 18; ++i)
        art.add(700 + i, fixture::solidPicture(30, 30, uint16_t(0x0600 + i)));
    art.install();
    for (uint32_t seed = 0; seed < 50; ++seed) {
        // Fifty seeds give fifty different random decoration choices on a 141 by 141 page. The
        // test only needs each drawNinePatch call to return.
        seedRandom(seed);
        GumpPage page;
        page.allocate(141, 141);
        drawNinePatch(700, page, false);
    }
    GumpPage narrow;
    // 139 is below 30 + 30 + 80 = 140, so no decoration, ink 0x0600 or above, may appear. The 141
    // pages before were above that limit.
    narrow.allocate(139, 139);
    drawNinePatch(700, narrow, false);
    for (uint16_t pixel : narrow.pixels)
        EXPECT_LT(pixel, 0x0600) << "an edge shorter than both decorations plus 80 has none";
}

// One frame rectangle for drawNinePatchRecord. The cases put x + width or y + height past the
// int32 range, or place the rectangle at the ends of that range.
struct HugeFrame {
    const char* name;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

class HugeFrames : public Lists, public testing::WithParamInterface<HugeFrame> { };

// A server may frame a rectangle of any size; one whose edges lie beyond any
// page is refused whole, with no overflowing arithmetic and nothing drawn.
TEST_P(HugeFrames, DrawNothing)
{
    for (int32_t i = 0; i <= 8; ++i)
        art.add(720 + i, fixture::solidPicture(8, 8, uint16_t(0x0700 + i)));
    art.install();
    const HugeFrame& frame = GetParam();
    GumpPage page;
    page.allocate(64, 64);
    // Frames 720..728 are 8-by-8 pieces. Any rectangle whose edges lie past every page is refused
    // before drawing.
    drawNinePatchRecord(frame.x, frame.y, frame.width, frame.height, 720, page, true);
    for (uint16_t pixel : page.pixels)
        ASSERT_EQ(pixel, 0) << "nothing of a frame too large for any page";
}

INSTANTIATE_TEST_SUITE_P(Painters, HugeFrames,
    testing::Values(HugeFrame { "WidestFromInside", 10, 10, INT32_MAX, 20 },
        HugeFrame { "TallestFromInside", 10, 10, 20, INT32_MAX },
        HugeFrame { "BothFromInside", 1, 1, INT32_MAX, INT32_MAX },
        HugeFrame { "SlimAtTheLeftEndOfTheRange", INT32_MIN, 0, 1, 20 },
        HugeFrame { "NearTheEndOfTheRange", INT32_MAX - 4, INT32_MAX - 4, 4, 4 }),
    [](const testing::TestParamInfo<HugeFrame>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(Lists, AFrameWithinThePageIsDrawn)
{
    for (int32_t i = 0; i <= 8; ++i)
        art.add(720 + i, fixture::solidPicture(8, 8, uint16_t(0x0700 + i)));
    art.install();
    GumpPage page;
    page.allocate(64, 64);
    // With 8-pixel pieces over (10, 10) to (49, 49), the top-left corner piece lands at (10, 10),
    // the bottom-right corner at (49, 49), and the centre piece fills (30, 30).
    drawNinePatchRecord(10, 10, 40, 40, 720, page, true);
    EXPECT_EQ(page.pixels[size_t(10) * 64 + 10], 0x0700);
    EXPECT_EQ(page.pixels[size_t(49) * 64 + 49], 0x0708);
    EXPECT_EQ(page.pixels[size_t(30) * 64 + 30], 0x0704);
}

class EditLists : public Lists {
protected:
    UnicodeEditList* makeList(int32_t rows, bool selectOnly = false)
    {
        // The fourth argument limits the rows, as the test with 2 shows, and the fifth caps each
        // text at 181. Rows are named "name0", "name1" and so on, with values 0, 1, ….
        auto* list = new UnicodeEditList(20, 20, 500, 10, 181);
        list->selectOnly = selectOnly;
        gumpLink(list, window);
        for (int i = 0; i < rows; ++i)
            list->addEntry(u"name" + std::u16string(1, char16_t(u'0' + i)), i);
        return list;
    }
    // A press and release where the hit test finds a gump, in its own
    // coordinates, as the mouse buttons hand them on.
    static void clickAt(int32_t x, int32_t y)
    {
        // The hit test works in screen coordinates, and the press and release get the hit gump's
        // local ones. The handle skips the release when the press has destroyed the gump.
        CGump* hit = gumpHitTest(x, y, nullptr, false);
        ASSERT_NE(hit, nullptr);
        int32_t localX = x, localY = y;
        hit->screenToLocal(localX, localY);
        GumpHandle held(hit);
        hit->onLeftDown(localX, localY);
        if (held)
            hit->onLeftUp(localX, localY);
    }
};

TEST_F(EditLists, FourRowsThreeShownScroll)
{
    UnicodeEditList* list = makeList(4);
    // Rows sit at 7 + 29 * i, and a row shows only if it ends by 100. Row 2 ends at 7 + 58 + 29 =
    // 94, so three rows fit.
    ASSERT_EQ(list->height(), 100);
    EXPECT_TRUE(list->rowEntry(2)->isVisible());
    EXPECT_FALSE(list->rowEntry(3)->isVisible()) << "7 + 3 x 29 + 29 is past 100";
    EXPECT_TRUE(list->downButton()->isVisible());
    EXPECT_FALSE(list->upButton()->isVisible());
    list->scrollDown();
    EXPECT_FALSE(list->rowEntry(0)->isVisible());
    EXPECT_TRUE(list->rowEntry(3)->isVisible());
    EXPECT_TRUE(list->upButton()->isVisible());
    // After one scroll, row 1 takes the first slot at y 7 and the up button appears.
    EXPECT_EQ(list->rowEntry(1)->y(), 7);
    list->scrollUp();
    EXPECT_EQ(list->rowEntry(0)->y(), 7);
    EXPECT_FALSE(list->upButton()->isVisible());
}

TEST_F(EditLists, TypingIntoTheLastRowAddsANewOne)
{
    UnicodeEditList* list = makeList(1);
    UnicodeInputControl* last = list->rowEntry(0);
    last->setText(u"");
    gumpSetFocus(last);
    // Typing into the empty last row fills it and adds a fresh empty row below. The list, not the
    // entry, reports the change to the window.
    last->onKey(u'z');
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->rowEntry(1)->text(), u"");
    EXPECT_EQ(window->changed.back(), list);
}

TEST_F(EditLists, ClearingAMiddleRowHandsTheCaretUp)
{
    UnicodeEditList* list = makeList(4);
    UnicodeInputControl* middle = list->rowEntry(2);
    gumpSetFocus(middle);
    middle->setCaret(5);
    // Five backspaces from caret 5 empty "name2", which removes its row. The focus moves to the
    // row above with its caret at the end, and the rows below close up by 29 pixels.
    for (int i = 0; i < 5; ++i)
        middle->onKey(GumpKey::kBackspace);
    EXPECT_EQ(list->rowCount(), 3);
    UnicodeInputControl* above = list->rowEntry(1);
    EXPECT_EQ(gumpFocus(), above);
    EXPECT_EQ(above->text(), u"name1");
    EXPECT_EQ(above->caret(), 5) << "at the end of the row above";
    EXPECT_EQ(list->rowEntry(2)->text(), u"name3");
    EXPECT_EQ(list->rowEntry(2)->y(), 7 + 2 * 29);
}

TEST_F(EditLists, ClearingTheFirstRowHandsTheCaretDown)
{
    UnicodeEditList* list = makeList(3);
    UnicodeInputControl* first = list->rowEntry(0);
    gumpSetFocus(first);
    first->setCaret(5);
    // The first row has no row above, so the focus passes to the row that moves into slot 0.
    for (int i = 0; i < 5; ++i)
        first->onKey(GumpKey::kBackspace);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(gumpFocus(), list->rowEntry(0));
    EXPECT_EQ(list->rowEntry(0)->text(), u"name1");
}

TEST_F(EditLists, DeleteInASelectOnlyListSparesTheNewRow)
{
    UnicodeEditList* list = makeList(2, true);
    // In a select-only list the "(new)" row is selected like any other, but Delete leaves it in
    // place.
    list->addEntry(u"(new)", 0);
    EXPECT_EQ(list->rowCount(), 3);
    list->onControlPressed(list->rowEntry(2));
    EXPECT_EQ(list->selectedRow(), 2);
    list->onKey(GumpKey::kDelete);
    EXPECT_EQ(list->rowCount(), 3);
    list->onControlPressed(list->rowEntry(0));
    list->onKey(GumpKey::kDelete);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->rowEntry(0)->text(), u"name1");
}

// Scrolled down two rows, a select-only list loses its first shown row to
// Delete: the row before it comes to the top and the rows after it close up
// below.
TEST_F(EditLists, DeletingTheFirstShownRowBringsTheRowBeforeItToTheTop)
{
    UnicodeEditList* list = makeList(5, true);
    list->addEntry(u"(new)", 0);
    list->scrollDown();
    list->scrollDown();
    ASSERT_EQ(list->firstShownIndex(), 2);
    // (20, 10) inside row 2, converted to the screen. Pressing it selects the row and gives the
    // focus to the list rather than the entry.
    int32_t x = 20, y = 10;
    list->rowEntry(2)->localToScreen(x, y);
    clickAt(x, y);
    ASSERT_EQ(list->selectedRow(), 2);
    ASSERT_EQ(gumpFocus(), list);
    gumpFocus()->onKey(GumpKey::kDelete);
    ASSERT_EQ(list->rowCount(), 5);
    // With "name2" gone, the first shown index drops from 2 to 1, so "name1" takes the top slot at
    // y 7 and "name3" follows at 7 + 29.
    EXPECT_EQ(list->firstShownIndex(), 1);
    EXPECT_EQ(list->rowEntry(1)->text(), u"name1");
    EXPECT_EQ(list->rowEntry(1)->y(), 7);
    EXPECT_TRUE(list->rowEntry(1)->isVisible());
    EXPECT_EQ(list->rowEntry(2)->text(), u"name3");
    EXPECT_EQ(list->rowEntry(2)->y(), 7 + 29);
    EXPECT_FALSE(list->rowEntry(0)->isVisible());
}

TEST_F(EditLists, ADragOfFivePixelsMovesTheWindowAndIsNoClick)
{
    UnicodeEditList* list = makeList(1);
    // A press on the list and a 5-pixel drag move the window from 100 to 105. The move counts as a
    // drag, so the click state is reset to 0.
    list->onLeftDown(150, 90);
    list->onDrag(155, 90);
    EXPECT_EQ(window->x(), 105);
    EXPECT_TRUE(list->isDragged());
    EXPECT_EQ(list->clickState(), 0);
    list->onLeftUp(155, 90);
    EXPECT_FALSE(list->isDragged());
    EXPECT_EQ(list->clickState(), 0);
    // A small move keeps the click.
    list->onLeftDown(150, 90);
    // A move of (2, 1) does not start a drag, so the press stays a first click.
    list->onDrag(152, 91);
    EXPECT_EQ(list->clickState(), 1);
    list->onLeftUp(152, 91);
}

TEST_F(EditLists, RowsBeyondTheMaximumAndLongTextsAreRefused)
{
    auto* list = new UnicodeEditList(0, 0, 500, 2, 500);
    gumpLink(list, window);
    // Both texts are cut to 181 units whatever their length or form, and the third row is refused
    // because the maximum is 2.
    list->addEntry(std::u16string(300, u'q'), 1);
    list->addEntryAnsi(std::string(2000, 'r'), 2);
    list->addEntry(u"third", 3);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->rowEntry(0)->text().size(), 181u);
    EXPECT_EQ(list->rowEntry(1)->text().size(), 181u);
    // The right release at the list's (5, 5) reaches the window as (0, 0).
    list->onRightUp(5, 5);
    EXPECT_EQ(window->rightUps, (std::vector<std::pair<int32_t, int32_t>> { { 0, 0 } }));
}

} // namespace
