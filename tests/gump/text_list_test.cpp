// The control family: text list scroll arithmetic (as properties over random
// operations), the edit line, scroll bars and the pop-up list.
#include "gump_test_support.h"

#include "gump/control_gump.h"
#include "gump/entry_core.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "text/unicode_font.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using gump_test::Desktop;

// A family window that records its children's reports.
class Owner : public ControlGump {
public:
    // The owner sits at (20, 20) with a 300 by 200 page, so a child's screen position is its own
    // offset plus 20 on each axis; the selection test relies on this.
    Owner()
    {
        setLocation(20, 20);
        resizePage(300, 200);
    }
    void notify(const std::u16string& text, CGump*) override { notified.push_back(text); }
    // Keeps only the latest position and maximum and counts the reports; the random test compares
    // the last maximum reported with the list's own at the end of each seed.
    void setScrollRange(int32_t position, int32_t maximum, int32_t) override
    {
        lastPosition = position;
        lastMaximum = maximum;
        ++reports;
    }
    // Records every submitted line and answers with `accept`, so a test can make the owner refuse
    // a line and see the edit line keep its text.
    bool submitText(const std::u16string& text, CGump*) override
    {
        submitted.push_back(text);
        return accept;
    }
    // Records what a scroll bar's thumb sends, as (position, range) pairs.
    void scrollTo(int32_t position, int32_t range, CGump*) override { scrolledTo.emplace_back(position, range); }
    // Records each arrow or track step as its direction; the tests treat 1 as down and 0 as up.
    void scrollStep(int32_t direction, CGump*) override { steps.push_back(direction); }

    std::vector<std::u16string> notified;
    std::vector<std::u16string> submitted;
    std::vector<std::pair<int32_t, int32_t>> scrolledTo;
    std::vector<int32_t> steps;
    int32_t lastPosition = 0;
    int32_t lastMaximum = 0;
    int32_t reports = 0;
    // Cleared by a test to refuse submitted lines.
    bool accept = true;
};

// Each test gets the arrow, track and pop-up frame art installed and one top-level owner that
// every control in the test hangs from.
class Family : public Desktop {
protected:
    Family()
    {
        // Scroll arrows (up, up pressed, down, down pressed), the track, and
        // the pop-up frame's edge and side.
        for (int32_t i = 0; i < 4; ++i)
            art.add(250 + i, fixture::solidPicture(10, 8, uint16_t(0x1000 + i)));
        // Art 256 is the scroll track; one test later replaces it with a picture of zero height.
        art.add(256, fixture::solidPicture(10, 4, 0x0421));
        art.add(2700, fixture::solidPicture(6, 5, 0x0842));
        art.add(2701, fixture::solidPicture(5, 6, 0x0C63));
        // Installs the art added above, so controls created afterwards can find it.
        art.install();
        owner = new Owner;
        // The owner is linked at the top level with no parent; the controls pass it as their
        // parent.
        gumpLink(owner, nullptr);
    }

    Owner* owner;
};

// The top of line `index` (oldest first) as the list places it.
int32_t lineTop(const TextList& list, size_t index)
{
    int32_t bottom = list.height() + list.maxScroll() - list.scrollPos();
    // Counts down from lineCount - 1 to `index` inclusive; `i-- > index` stops before the size_t
    // would wrap past zero.
    for (size_t i = size_t(list.lineCount()); i-- > index;)
        bottom -= list.lines()[i].height;
    return bottom;
}

TEST_F(Family, ScrollArithmeticHoldsOverRandomOperations)
{
    // Each seed replays its own 300 operations on a fresh list that keeps at most 12 lines, so a
    // failure can be reproduced from the seed.
    for (uint32_t seed : { 1u, 2u, 3u, 4u }) {
        std::mt19937 random(seed);
        auto* list = new TextList(owner, true, false, 12, 7, 0);
        list->setGeometry(0, 0, 60, 90);
        for (int step = 0; step < 300; ++step) {
            // 0 adds a line, 1 steps, 2 moves the thumb, and 3 sets an arbitrary position and then
            // steps.
            const int32_t operation = int32_t(random() % 4);
            if (operation == 0) {
                // Taken before the line is added: whether the view was at the bottom, which line
                // is newest, whether adding will drop the oldest, and where the newest line's top
                // sits now.
                const bool atBottom = list->scrollPos() == list->maxScroll();
                const size_t probe = list->lineCount() > 1 ? size_t(list->lineCount()) - 1 : 0;
                const bool full = list->lineCount() == 12;
                const int32_t before = list->lineCount() > 1 ? lineTop(*list, probe) : 0;
                // Up to 29 characters, with a space at every fifth position (4, 9, ...), so texts
                // vary in length and have word breaks; line heights are only checked to be at
                // least 18.
                std::u16string text(size_t(random() % 30), u'w');
                for (size_t i = 4; i < text.size(); i += 5)
                    text[i] = u' ';
                list->addLine(text, 0x7FFF, 0, -1, -1);
                if (atBottom) {
                    EXPECT_EQ(list->scrollPos(), list->maxScroll()) << "a list at the bottom stays at the bottom";
                } else if (list->lineCount() > 1 && list->scrollPos() > 0) {
                    // The line that was newest is one older now (and one
                    // more when the oldest made room).
                    EXPECT_EQ(lineTop(*list, full ? probe - 1 : probe), before) << "a scrolled list keeps its view";
                }
            } else if (operation == 1) {
                // One step in a random direction, 0 or 1.
                list->scrollStep(int32_t(random() % 2), nullptr);
            } else if (operation == 2) {
                // A thumb position out of a range of 50, mapped by the list onto its own scroll
                // range.
                list->scrollTo(int32_t(random() % 50), 50, nullptr);
            } else {
                // The position is set anywhere from -50 to 349, even outside the range; the step
                // that follows must bring it back inside.
                list->setScrollPos(int32_t(random() % 400) - 50);
                list->scrollStep(int32_t(random() % 2), nullptr);
            }
            // The list never holds more lines than the limit given at construction.
            EXPECT_LE(list->lineCount(), 12);
            int32_t total = 0;
            for (const TextListLine& line : list->lines()) {
                EXPECT_GE(line.height, 18) << "every line takes at least 18 pixels";
                total += line.height;
            }
            // The scroll maximum is always the total line height minus the visible height; it is
            // negative while the lines do not fill the list.
            EXPECT_EQ(list->maxScroll(), total - list->height());
            // The range is checked only after operations that end in a step, since those are the
            // ones expected to clamp the position.
            if (operation == 1 || operation == 3) {
                if (list->maxScroll() >= 0) {
                    EXPECT_GE(list->scrollPos(), 0);
                    EXPECT_LE(list->scrollPos(), list->maxScroll());
                } else {
                    // When the lines do not fill the list, the position is pinned at the negative
                    // maximum, which keeps the lines at the bottom (see lineTop).
                    EXPECT_EQ(list->scrollPos(), list->maxScroll()) << "a short list cannot be scrolled";
                }
            }
        }
        // Every change the list makes reaches the owner, so the owner's last report matches the
        // list's final maximum.
        EXPECT_EQ(owner->lastMaximum, list->maxScroll());
        // Closes this seed's list so the next seed starts from an empty list.
        closeGump(list);
    }
}

TEST_F(Family, ScrollStepsStopAtTheEnds)
{
    // A list 36 high shows two 18-pixel lines. The lines here do not wrap, so ten lines give a
    // maximum of 180 - 36 = 144.
    auto* list = new TextList(owner, false, false, 50, 0, 0);
    list->setGeometry(0, 0, 60, 36);
    for (int i = 0; i < 10; ++i)
        list->addLine(u"line", 0x7FFF, 0, -1, -1);
    ASSERT_EQ(list->maxScroll(), 10 * 18 - 36);
    // From 134, a downward step lands exactly on 144 instead of going past it.
    list->setScrollPos(list->maxScroll() - 10);
    list->scrollStep(1, nullptr);
    EXPECT_EQ(list->scrollPos(), list->maxScroll());
    // From 10, an upward step stops at 0.
    list->setScrollPos(10);
    list->scrollStep(0, nullptr);
    EXPECT_EQ(list->scrollPos(), 0);
    // The thumb at 50 of 100: halfway.
    list->scrollTo(50, 100, nullptr);
    // Thumb position 50 of range 100 maps to 144 / 2 = 72.
    EXPECT_EQ(list->scrollPos(), list->maxScroll() / 2);
}

TEST_F(Family, FewLinesSitAtTheBottomAndCannotScroll)
{
    auto* list = new TextList(owner, false, false, 50, 0, 0);
    list->setGeometry(0, 0, 60, 90);
    list->addLine(u"one", 0x7FFF, 0, -1, -1);
    list->addLine(u"two", 0x7FFF, 0, -1, -1);
    // Two lines in a list 90 high sit at 72 and 54, at the bottom and not at the top.
    EXPECT_EQ(lineTop(*list, 1), 90 - 18);
    EXPECT_EQ(lineTop(*list, 0), 90 - 36);
    const int32_t before = list->scrollPos();
    // Both steps leave the position alone, because a list that is not full cannot scroll.
    list->scrollStep(0, nullptr);
    list->scrollStep(1, nullptr);
    EXPECT_EQ(list->scrollPos(), before);
}

TEST_F(Family, DroppingTheOldestAtTheTopKeepsZero)
{
    // Five lines of 18 in a list 36 high fill it. At position 0 the view shows the oldest lines.
    auto* list = new TextList(owner, false, false, 5, 0, 0);
    list->setGeometry(0, 0, 60, 36);
    for (int i = 0; i < 5; ++i)
        list->addLine(u"line", 0x7FFF, 0, -1, -1);
    list->setScrollPos(0);
    // The sixth line drops the oldest one. A view at the top stays at 0 instead of shifting to
    // follow the lines.
    list->addLine(u"sixth", 0x7FFF, 0, -1, -1);
    EXPECT_EQ(list->lineCount(), 5);
    EXPECT_EQ(list->scrollPos(), 0);
    // The oldest remaining line is the second of the first five, which also reads "line".
    EXPECT_EQ(list->lines().front().text, u"line");
}

TEST_F(Family, TheEditLineTakesKeysAndSubmits)
{
    auto* list = new TextList(owner, false, false, 50, 0, 0);
    list->setGeometry(0, 0, 120, 54);
    // An empty line followed by syncEditCursor gives the list an edit line with its cursor at 0.
    list->addLine(u"", 0x7FFF, 0, -1, -1);
    gumpSetFocus(list);
    list->syncEditCursor();
    // Key 8 is Backspace; at the start of the text it changes nothing.
    list->onKey(8);
    EXPECT_EQ(list->editCursor(), 0) << "Backspace at the start does nothing";
    for (char16_t c : std::u16string(u"hi"))
        list->onKey(c);
    // Left moves the cursor between 'h' and 'i', so the next character is inserted there.
    list->onKey(GumpKey::kLeft);
    list->onKey(u'!');
    EXPECT_EQ(list->editText(), u"h!i");
    // Home moves the cursor to the start, and Delete removes the character after it.
    list->onKey(GumpKey::kHome);
    list->onKey(GumpKey::kDelete);
    EXPECT_EQ(list->editText(), u"!i");
    // A character the font has no glyph for is dropped instead of inserted.
    list->onKey(0x4E00);
    EXPECT_EQ(list->editText(), u"!i") << "no glyph, no character";
    // Enter hands the text to the owner. Once accepted, the line stays and a new empty edit line
    // follows, so the count becomes 2 and the cursor returns to 0.
    list->onKey(13);
    EXPECT_EQ(owner->submitted, std::vector<std::u16string> { u"!i" });
    EXPECT_EQ(list->lineCount(), 2);
    EXPECT_EQ(list->editText(), u"");
    EXPECT_EQ(list->editCursor(), 0);
    // With the owner refusing, Enter leaves both the count and the typed text as they were.
    owner->accept = false;
    list->onKey(u'x');
    list->onKey(13);
    EXPECT_EQ(list->lineCount(), 2) << "a refused line stays the edit line";
    EXPECT_EQ(list->editText(), u"x");
    // Key 27 drops the focus, and the list then shows no cursor (-1).
    list->onKey(27);
    EXPECT_EQ(gumpFocus(), nullptr);
    EXPECT_EQ(list->editCursor(), -1);
}

TEST_F(Family, ADollarAtTheEndSubmits)
{
    auto* list = new TextList(owner, false, false, 50, 0, 0);
    list->setGeometry(0, 0, 120, 54);
    list->addLine(u"", 0x7FFF, 0, -1, -1);
    list->syncEditCursor();
    // A '$' at the end of a given text submits what comes before it, without the '$'.
    list->setEditText(u"x$");
    EXPECT_EQ(owner->submitted, std::vector<std::u16string> { u"x" });
    list->setEditText(u"ab");
    // The same happens when the '$' arrives by appending.
    list->appendEditText(u"$");
    EXPECT_EQ(owner->submitted.back(), u"ab");
    list->setEditText(u"");
    list->appendEditText(u"");
    // An empty text, whether set or appended, submits nothing; the count stays at the two earlier
    // submits.
    EXPECT_EQ(owner->submitted.size(), 2u) << "an empty text submits nothing";
}

// A window's text reaches the edit line only up to what typing could put
// there; a '$' after a text too long still submits the line.
TEST_F(Family, AGivenTextStopsAtTheEditLimit)
{
    auto* list = new TextList(owner, false, false, 50, 0, 0);
    list->setGeometry(0, 0, 120, 54);
    list->addLine(u"", 0x7FFF, 0, -1, -1);
    list->syncEditCursor();
    // A 2000-character text is cut to kMaxEditLength.
    list->setEditText(std::u16string(2000, u'a'));
    EXPECT_EQ(list->editText().size(), size_t(TextList::kMaxEditLength));
    // A full edit line takes nothing more from an append.
    list->appendEditText(u"bbb");
    EXPECT_EQ(list->editText(), std::u16string(TextList::kMaxEditLength, u'a'));
    list->setEditText(u"ab");
    // The c's fill "ab" up to the limit and the rest are cut. The trailing '$' still submits, so
    // the owner gets "ab" followed by kMaxEditLength - 2 c's.
    list->appendEditText(std::u16string(2000, u'c') + u"$");
    ASSERT_EQ(owner->submitted.size(), 1u);
    EXPECT_EQ(owner->submitted.back(), u"ab" + std::u16string(TextList::kMaxEditLength - 2, u'c'));
}

TEST_F(Family, TheChatSetKeepsItsCaretWhenTheFocusGoes)
{
    auto* first = new TextList(owner, false, false, 50, 0, 0);
    // Both lists get the same treatment: an edit line, then focus gained and released.
    TextList* chat = new TextList2(owner, false, false, 50, 0, 0);
    for (TextList* list : { first, chat }) {
        list->setGeometry(0, 0, 120, 54);
        list->addLine(u"", 0x7FFF, 0, -1, -1);
        gumpSetFocus(list);
        list->syncEditCursor();
        gumpReleaseFocus();
    }
    // The plain list hides its cursor when it loses the focus, while the chat list keeps its
    // cursor at 0.
    EXPECT_EQ(first->editCursor(), -1);
    EXPECT_EQ(chat->editCursor(), 0);
    // The chat list reports its own kind and does not report the plain control kind.
    EXPECT_TRUE(chat->is(GumpKind::ChatControl));
    EXPECT_FALSE(chat->is(GumpKind::ControlGump));
}

TEST_F(Family, ASelectableListReportsTheLineUnderThePointer)
{
    // The third argument is true here, which makes the list report clicked lines to the owner.
    auto* list = new TextList(owner, false, true, 50, 0, 0);
    list->setGeometry(10, 10, 100, 54);
    list->addLine(u"first", 0x7FFF, 0, -1, -1);
    list->addLine(u"second", 0x7FFF, 0, -1, -1);
    // The lines sit at the bottom: second at 36..53, first at 18..35 (list
    // coordinates); the list is at (30, 30) on the screen.
    pointer.x = 35;
    // The pointer is set to the screen position matching each list-relative click: the list offset
    // (10, 10) plus the owner's (20, 20) gives 30.
    pointer.y = 30 + 20;
    list->onLeftUp(5, 20);
    pointer.y = 30 + 40;
    list->onLeftUp(5, 40);
    pointer.y = 30 + 5;
    // A click at y 5 lands above both lines, which sit at the bottom, so nothing is reported.
    list->onLeftUp(5, 5);
    EXPECT_EQ(owner->notified, (std::vector<std::u16string> { u"first", u"second" }));
}

TEST_F(Family, ListPictureMatchesThePlainLineDrawer)
{
    // The last argument, 0x0010, is the background colour; the reference starts filled with it.
    auto* list = new TextList(owner, false, false, 50, 0, 0x0010);
    list->setGeometry(0, 0, 80, 40);
    list->addLine(u"abc", 0x7FFF, 0x001F, 1, 1);
    list->addLine(u"de", 0x03E0, 0, -1, -1);
    std::vector<uint16_t> reference(80 * 40, 0x0010);
    const TextSurface surface { reference.data(), 80, 80, 40 };
    const TextClip clip { 2, 0, 78, 40 };
    // The reference draws with font 2, the same font the list is expected to use.
    selectUnicodeFont(2);
    // The older line is drawn 36 pixels from the bottom (y 4) and the newer one 18 from the bottom
    // (y 22), at x 2 within the same clip.
    drawUnicodeTextLineSelected(surface, u"abc", 2, 40 - 36, 0x7FFF, clip, 0x001F, 1, 1);
    drawUnicodeTextLineSelected(surface, u"de", 2, 40 - 18, 0x03E0, clip, 0, -1, -1);
    EXPECT_EQ(list->page(0)->pixels, reference);
}

// Line colours are 5-5-5 (settings, hues); on a 5-6-5 screen (the switch
// the Use565 setting turns) the list draws its text, highlight, caret and
// background in that form.
TEST_F(Family, ListPictureTakesTheScreensPixelFormat)
{
    // Each format pairs the screen flag with the conversion the reference applies to every 5-5-5
    // colour.
    struct Format {
        bool is565;
        uint16_t (*convert)(uint16_t);
    };
    const Format formats[] = {
        { false, [](uint16_t p) { return p; } },
        { true, [](uint16_t p) { return uint16_t((p & 0x001F) | ((p & 0x7FE0) << 1)); } },
    };
    for (const Format& format : formats) {
        setTextPixelFormat565(format.is565);
        auto* list = new TextList(owner, false, false, 50, 0, 0x4210);
        list->setGeometry(0, 0, 80, 40);
        list->addLine(u"abc", 0x7FE0, 0x001F, 1, 1);
        list->addLine(u"de", 0x03E0, 0, -1, -1);
        // The newest line becomes the edit line, so the list also draws a caret after "de".
        list->syncEditCursor();
        std::vector<uint16_t> reference(80 * 40, format.convert(0x4210));
        const TextSurface surface { reference.data(), 80, 80, 40 };
        const TextClip clip { 2, 0, 78, 40 };
        selectUnicodeFont(2);
        drawUnicodeTextLineSelected(
            surface, u"abc", 2, 40 - 36, format.convert(0x7FE0), clip, format.convert(0x001F), 1, 1);
        drawUnicodeTextLineSelected(surface, u"de", 2, 40 - 18, format.convert(0x03E0), clip, 0, -1, -1);
        int32_t caretX = 0, caretY = 0;
        // A cursor index of 1000 lies past the end of "de", so the caret offset is the one for the
        // end of the text.
        unicodeCaretPosition(2, u"de", 1000, caretX, caretY);
        // The caret is an underscore in 0x7FFF, converted like every other colour.
        drawUnicodeTextLine(surface, u"_", 2 + caretX, 40 - 18 + caretY, format.convert(0x7FFF), clip);
        EXPECT_EQ(list->page(0)->pixels, reference) << (format.is565 ? "5-6-5" : "5-5-5");
        closeGump(list);
    }
    // Restores 5-5-5 so the setting does not carry into later tests.
    setTextPixelFormat565(false);
}

TEST_F(Family, APressOnTheTrackScrollsAtOnceAndWhileHeld)
{
    auto* bar = new ScrollBar(owner);
    // A bar 100 high.
    bar->setGeometry(0, 0, 100);
    bar->setThumbPosition(0, 0);
    Thumb* thumb = bar->parts().thumb();
    ASSERT_NE(thumb, nullptr);
    // The up arrow art is 8 pixels tall, so the thumb begins at y 8.
    EXPECT_EQ(thumb->y(), 8) << "below the up arrow";
    // A press at y 60, below the thumb, steps down (1) at once, without waiting for a tick.
    bar->onLeftDown(2, 60);
    EXPECT_EQ(owner->steps, std::vector<int32_t> { 1 });
    // Ticks before the repeat delay add no steps.
    for (int tick = 0; tick < 5; ++tick)
        bar->onHoverTick();
    EXPECT_EQ(owner->steps.size(), 1u);
    // Once the delay has passed, each tick while the button is held adds one step.
    clock.advance(Button::kRepeatDelayMs);
    bar->onHoverTick();
    bar->onHoverTick();
    EXPECT_EQ(owner->steps.size(), 3u);
    // Releasing the button stops the repeats.
    bar->onLeftUp(2, 60);
    bar->onHoverTick();
    EXPECT_EQ(owner->steps.size(), 3u);
    // Above the thumb: up.
    bar->setThumbPosition(50, 100);
    bar->onLeftDown(2, 9);
    EXPECT_EQ(owner->steps.back(), 0);
    bar->onLeftUp(2, 9);
}

TEST_F(Family, TheThumbDragsScrollTheParent)
{
    auto* bar = new ScrollBar(owner);
    bar->setGeometry(0, 0, 100);
    Thumb* thumb = bar->parts().thumb();
    // The bar passes the thumb's move on to the owner, range included.
    bar->onSlider(thumb->position(), thumb->range(), thumb);
    ASSERT_EQ(owner->scrolledTo.size(), 1u);
    EXPECT_EQ(owner->scrolledTo[0].second, thumb->range());
}

TEST_F(Family, ABarWithoutArtOrRangeStaysSound)
{
    // Replaces the track with a picture of zero height before the bar is built.
    art.add(256, fixture::solidPicture(10, 0, 0));
    auto* bar = new ScrollBar(owner);
    // A bar of length zero with a thumb range of zero must survive a press and a release.
    bar->setGeometry(0, 0, 0);
    bar->setThumbPosition(5, 0);
    bar->onLeftDown(0, 0);
    bar->onLeftUp(0, 0);
    // A background of -999 and a list of zero size must still accept a line.
    auto* list = new TextList(owner, true, false, 10, 0, -999);
    list->setGeometry(0, 0, 0, 0);
    list->addLine(u"x", 1, 0, -1, -1);
    EXPECT_EQ(list->background(), 0) << "a missing background art turns into colour 0";
}

TEST_F(Family, APopupOfTwentyItemsIsAsTallAsOneOfEleven)
{
    std::vector<std::u16string> eleven(11, u"item");
    std::vector<std::u16string> twenty(20, u"item");
    int32_t width11 = 0, height11 = 0, width20 = 0, height20 = 0;
    // Limits of 1000 by 1000 leave the size unconstrained.
    PopupList::computeSize(eleven, 1000, 1000, width11, height11);
    PopupList::computeSize(twenty, 1000, 1000, width20, height20);
    // Twenty items are no taller than eleven: the height stops at eleven rows.
    EXPECT_EQ(height20, height11);
    // Two 5-pixel borders plus eleven 18-pixel rows: 10 + 198 = 208.
    EXPECT_EQ(height11, 2 * 5 + 18 * 11);
    int32_t width = 0, height = 0;
    // Small limits cap both the width and the height.
    PopupList::computeSize(twenty, 30, 50, width, height);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 50);
}

TEST_F(Family, APopupReportsItsItemAndClosesOnTheRightButton)
{
    struct Forgetting : Owner {
        // Records the child a parent is told to forget.
        void forgetGump(CGump* dying) override { forgotten = dying; }
        CGump* forgotten = nullptr;
    };
    auto* parent = new Forgetting;
    gumpLink(parent, nullptr);
    auto* popup = new PopupList(parent, { u"alpha", u"beta", u"gamma" }, 0);
    ASSERT_NE(popup->list(), nullptr);
    EXPECT_EQ(popup->list()->lineCount(), 3);
    // A line reported by the inner list is passed up to the pop-up's parent.
    popup->list()->notify(u"beta", popup->list());
    EXPECT_EQ(parent->notified, std::vector<std::u16string> { u"beta" });
    // A right-button release closes the pop-up. The parent is told to forget it, and the parent is
    // left with no children.
    popup->onRightUp(0, 0);
    EXPECT_EQ(parent->forgotten, popup);
    EXPECT_EQ(parent->firstChild(), nullptr);
}

} // namespace
