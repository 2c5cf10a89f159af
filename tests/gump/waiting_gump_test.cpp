// The waiting box: modal, focus taken and given back, Enter, dragging, the
// busy cursor, the text's font by the box's size and the text bounds.
#include "gump_test_support.h"

#include "fixtures/font_writers.h"
#include "gump/button.h"
#include "gump/waiting_gump.h"
#include "text/ascii_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;

// Stands in for the front end: counts logouts and records every waiting gump it is told to forget.
class TestFrontEnd final : public FrontEnd {
public:
    void logoutToMainMenu() override { ++logouts; }
    void forgetWaitingGump(CGump* gump) override { forgotten.push_back(gump); }
    int32_t logouts = 0;
    std::vector<CGump*> forgotten;
};

class WaitingBox : public Desktop {
protected:
    TestFrontEnd frontEnd;
    // Declared after frontEnd, so the service is registered once the object exists and
    // unregistered before it is destroyed.
    ScopedService<FrontEnd> scopedFrontEnd { frontEnd };
};

TEST_F(WaitingBox, ALargeBoxSwallowsEveryClickWhileModal)
{
    auto* below = new PageGump(0, 0, 640, 480, 0x0001);
    gumpLink(below, nullptr);
    // Shows a large box with no covered gump. A large box becomes modal and goes to the head of
    // the gump list.
    WaitingGump* box = gumpShowWaiting(std::string("Connecting... "), nullptr, true, false, false);
    EXPECT_EQ(gumpModal(), box);
    EXPECT_EQ(gumpListHead(), box);
    EXPECT_TRUE(box->isLarge());
    // The face is 320 by 200, with 10 pixels added on each side.
    EXPECT_EQ(box->width(), 320 + 2 * 10);
    EXPECT_EQ(box->height(), 200 + 2 * 10);
    // Centred horizontally on a 640-pixel-wide screen.
    EXPECT_EQ(box->x(), 320 - box->width() / 2) << "centred on the front end's screen";
    // The screen's corners and centre all hit the box or one of its children, even where the page
    // below is the only thing under the pointer.
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 639, 479 }, std::pair { 320, 240 } }) {
        CGump* hit = gumpHitTest(x, y, nullptr, true);
        EXPECT_TRUE(hit == box || (hit && hit->parent() == box)) << x << "," << y;
    }
}

TEST_F(WaitingBox, ASmallBoxsTransparentCornersMissAndNothingElseIsHit)
{
    auto* below = new PageGump(0, 0, 640, 480, 0x0001);
    gumpLink(below, nullptr);
    WaitingGump* box = gumpShowWaiting(std::string("Verifying Account... "), nullptr, false, false, false);
    int32_t left = box->x();
    int32_t top = box->y();
    // The frame's corner piece has a transparent corner pixel.
    EXPECT_EQ(gumpHitTest(left, top, nullptr, true), nullptr);
    EXPECT_EQ(gumpHitTest(left + 3, top + 3, nullptr, true), box);
    // Outside the small box nothing is hit, although the page below covers the point.
    EXPECT_EQ(gumpHitTest(5, 5, nullptr, true), nullptr);
}

TEST_F(WaitingBox, EnterClosesTheBoxAndShowsTheCoveredGumpAgain)
{
    auto* login = new PageGump(0, 0, 100, 100, 0x0001);
    gumpLink(login, nullptr);
    login->setVisible(false);
    // The hidden login page is passed as the covered gump, to be shown again when the box closes.
    WaitingGump* box = gumpShowWaiting(std::string("Connecting... "), login, false, false, false);
    GumpHandle handle(box);
    EXPECT_EQ(gumpFocus(), box);
    // Key 27 leaves the box open; only Enter presses the button.
    box->onKey(27);
    EXPECT_TRUE(handle) << "only Enter presses the button";
    box->onKey(13);
    EXPECT_FALSE(handle);
    // Closing shows the covered page again, clears the modal gump and does not log out, and the
    // front end is told to forget the box.
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(gumpModal(), nullptr);
    EXPECT_EQ(frontEnd.logouts, 0);
    ASSERT_FALSE(frontEnd.forgotten.empty());
    EXPECT_EQ(frontEnd.forgotten.front(), box);
}

// Enter is the button: a box whose button a step hid stays, and a button
// given another action does that one.
TEST_F(WaitingBox, EnterPressesTheButtonAsItIsNow)
{
    WaitingGump* box = gumpShowWaiting(std::string("Deleting character... "), nullptr, true, false, false);
    GumpHandle handle(box);
    auto* button = static_cast<Button*>(box->firstChild());
    ASSERT_NE(button, nullptr);
    // The button is hidden, so Enter does nothing.
    button->setVisible(false);
    box->onKey(13);
    EXPECT_TRUE(handle) << "a hidden button is not pressed";
    // The lambda cannot capture anything, so the counter is static and reset here for each run.
    static int pressed = 0;
    pressed = 0;
    button->setVisible(true);
    button->setCallback([](CGump*) { ++pressed; });
    box->onKey(13);
    EXPECT_EQ(pressed, 1);
    // With a new callback, Enter runs that callback and the box stays open.
    EXPECT_TRUE(handle) << "the button's own action ran, not the box's";
}

TEST_F(WaitingBox, EnterWithReturnToMenuLogsOut)
{
    // The fourth argument is true, so pressing the button logs out to the main menu.
    WaitingGump* box = gumpShowWaiting(std::string("Login failed"), nullptr, false, true, false);
    box->onKey(13);
    EXPECT_EQ(frontEnd.logouts, 1);
}

TEST_F(WaitingBox, ItsButtonClosesItFromInsideItsOwnRelease)
{
    WaitingGump* box = gumpShowWaiting(std::u16string(u"Wait"), nullptr, false, false, false);
    auto* button = static_cast<Button*>(box->firstChild());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->is(GumpKind::Button));
    GumpHandle handle(box);
    // Capturing the pointer on the button makes the release count as a release on the button. That
    // release closes the box, and the button with it, while the button's own handler is still
    // running.
    pointer.capture = button;
    button->onLeftDown(1, 1);
    button->onLeftUp(1, 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(gumpListHead(), nullptr);
}

TEST_F(WaitingBox, TheFocusGoesBackToTheEntryThatHadIt)
{
    struct Entry : PageGump {
        Entry()
            : PageGump(0, 0, 50, 20, 0x0001)
        {
            // Marking the page as an input control makes it the entry whose focus the box takes
            // and later returns.
            addKind(GumpKind::InputControl);
        }
        void kindAction() override { ++redraws; }
        int32_t redraws = 0;
    };
    auto* entry = new Entry;
    gumpLink(entry, nullptr);
    gumpSetFocus(entry);
    WaitingGump* box = gumpShowWaiting(std::string("x"), nullptr, false, false, false);
    EXPECT_EQ(gumpFocus(), box);
    // Opening the box takes the focus, and the entry sees the loss once.
    EXPECT_EQ(entry->focusLost, 1);
    closeGump(box);
    EXPECT_EQ(gumpFocus(), entry);
    // Returning the focus runs the entry's kind action once.
    EXPECT_EQ(entry->redraws, 1) << "the entry redraws with its caret";
}

TEST_F(WaitingBox, ACoveredGumpDestroyedFirstIsForgotten)
{
    auto* login = new PageGump(0, 0, 100, 100, 0x0001);
    gumpLink(login, nullptr);
    WaitingGump* box = gumpShowWaiting(std::string("x"), login, false, false, false);
    // Closing the covered page first clears the box's pointer to it, so cancelling afterwards does
    // not touch the destroyed page.
    closeGump(login);
    EXPECT_EQ(box->coveredGump(), nullptr);
    box->onCancel();
    EXPECT_EQ(gumpListHead(), nullptr);
}

TEST_F(WaitingBox, TheBusyCountIsBalanced)
{
    WaitingGump::Options options;
    options.busy = true;
    options.large = true;
    // Built directly with options instead of through gumpShowWaiting.
    auto* box = new WaitingGump(std::string("Please wait"), options);
    gumpLink(box, nullptr);
    // A large busy box raises the busy count by one and sets the busy cursor. Closing it lowers
    // the count back to 0.
    EXPECT_EQ(pointer.busy, 1);
    EXPECT_EQ(pointer.cursorKind, WaitingGump::kBusyCursorKind);
    closeGump(box);
    EXPECT_EQ(pointer.busy, 0);

    options.large = false;
    auto* small = new WaitingGump(std::string("Please wait"), options);
    gumpLink(small, nullptr);
    // A small box with the same options leaves the count at 0, both when opened and when closed.
    EXPECT_EQ(pointer.busy, 0) << "only a large busy box shows the busy cursor";
    closeGump(small);
    EXPECT_EQ(pointer.busy, 0);
}

TEST_F(WaitingBox, OnlyASmallBoxMovesWhenDragged)
{
    WaitingGump* large = gumpShowWaiting(std::string("x"), nullptr, true, false, false);
    int32_t x = large->x();
    // Dragging from (10, 10) to (40, 50) is a move of (30, 40). The large box ignores it.
    large->onLeftDown(10, 10);
    large->onDrag(40, 50);
    EXPECT_EQ(large->x(), x);
    large->onLeftUp(40, 50);
    closeGump(large);

    WaitingGump* small = gumpShowWaiting(std::string("x"), nullptr, false, false, false);
    x = small->x();
    int32_t y = small->y();
    small->onLeftDown(10, 10);
    small->onDrag(40, 50);
    // The small box moves by exactly the drag's distance, and it stops dragging on release.
    EXPECT_EQ(small->x(), x + 30);
    EXPECT_EQ(small->y(), y + 40);
    small->onLeftUp(40, 50);
    EXPECT_FALSE(small->isDragging());
}

// A small box's 8-bit text is in font 1, a large box's in font 0. Here the
// two fonts' letters differ in size, and the ink the text leaves on the face
// is one letter of the font used.
TEST_F(WaitingBox, ALargeBoxWritesInFontZeroASmallOneInFontOne)
{
    fixture::AsciiFontFileWriter fonts;
    // Font 0's 'W' is 6 by 8 and font 1's is 2 by 3, so the size of the ink shows which font was
    // used.
    fonts.addFont(0).setSolidGlyph(0, 'W', 6, 8, 0, 0x4210);
    fonts.addFont(1).setSolidGlyph(1, 'W', 2, 3, 0, 0x4210);
    const std::string bytes = fonts.bytes();
    ASSERT_TRUE(parseAsciiFontFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    struct Row {
        bool large;
        int32_t width;
        int32_t height;
    };
    for (const Row& row : { Row { true, 6, 8 }, Row { false, 2, 3 } }) {
        SCOPED_TRACE(row.large ? "large" : "small");
        WaitingGump* box = gumpShowWaiting(std::string("W"), nullptr, row.large, false, false);
        const GumpPage& face = *box->page(0);
        const GumpPage& background = *box->page(1);
        // The bounding box of every pixel where the face (page 0) differs from the background
        // (page 1) is the letter's size.
        int32_t left = face.width, top = face.height, right = 0, bottom = 0;
        for (int32_t y = 0; y < face.height; ++y) {
            for (int32_t x = 0; x < face.width; ++x) {
                if (face.pixel(x, y) == background.pixel(x, y))
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
        EXPECT_EQ(right - left, row.width);
        EXPECT_EQ(bottom - top, row.height);
        closeGump(box);
    }
}

TEST_F(WaitingBox, TextLongerThanTheBoxHoldsIsCut)
{
    WaitingGump* wide = gumpShowWaiting(std::u16string(4000, u'w'), nullptr, true, false, false);
    // Both text forms are cut to their limits: the 16-bit text to kMaxWideText, the 8-bit one to
    // kMaxNarrowText.
    EXPECT_EQ(wide->wideText().size(), WaitingGump::kMaxWideText);
    closeGump(wide);
    WaitingGump* narrow = gumpShowWaiting(std::string(4080, 'n'), nullptr, true, false, false);
    EXPECT_EQ(narrow->narrowText().size(), WaitingGump::kMaxNarrowText);
}

} // namespace
