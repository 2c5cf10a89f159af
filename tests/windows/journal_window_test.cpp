#include "windows/windows_test_support.h"

#include "data/client_file_path.h"
#include "data/config_key_rules.h"
#include "data/settings_registry.h"
#include "gfx/colour_tables.h"
#include "gfx/hue_table.h"
#include "fixtures/client_directory.h"
#include "fixtures/gump_art_writer.h"
#include "fixtures/hue_writer.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump_factory.h"
#include "gump/gump_painters.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "support/png_writer.h"
#include "support/world_packets.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "windows/dialog_window.h"
#include "windows/dye_and_tip_packets.h"
#include "windows/incoming_speech.h"
#include "windows/journal.h"
#include "windows/journal_gump.h"
#include "windows/own_character_actions.h"
#include "windows/resize_gump.h"
#include "windows/text_log_gump.h"
#include "windows/text_window_services.h"
#include "windows/tips_gump.h"
#include "windows/trade_window_services.h"
#include "windows/window_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>

namespace {

class JournalWindows : public windows_test::WindowDesktop {
protected:
    JournalWindows()
    {
        fillWorld();
        journal().clear();
    }
    ~JournalWindows() override { journal().clear(); }

    static void addLines(int32_t count, const std::string& stem = "line ")
    {
        for (int32_t i = 0; i < count; ++i)
            journal().addText(stem + std::to_string(i), 0);
    }
    // The window the menubar's journal button opens.
    JournalGump* openFromMenubar()
    {
        own_actions::openJournal();
        for (CGump* gump = gumpListTail(); gump; gump = gump->previous()) {
            if (gump->is(GumpKind::TextWindow))
                return static_cast<JournalGump*>(gump);
        }
        return nullptr;
    }
    // The rows from the first visible one to the end of the newest line.
    static int32_t rowsToEnd(const JournalLogGump& view)
    {
        const auto& entries = journal().entries();
        int32_t rows = -view.offset();
        bool counting = false;
        for (const JournalEntry& entry : entries) {
            counting = counting || &entry == view.firstVisible();
            if (counting)
                rows += view.entryHeight(entry);
        }
        return rows;
    }

    // The slider at `position` of 200 shows the row position * total / 200
    // of the journal's lines first, found independently.
    static void expectSliderReachesItsRow(JournalGump& window, int32_t position)
    {
        const auto& entries = journal().entries();
        int64_t total = 0;
        for (const JournalEntry& entry : entries)
            total += window.entryHeight(entry);
        window.onSlider(position, 200, window.thumb());
        int64_t target = int64_t(position) * total / 200;
        size_t index = 0;
        while (target >= window.entryHeight(entries[index])) {
            target -= window.entryHeight(entries[index]);
            ++index;
        }
        EXPECT_EQ(window.firstVisible(), &entries[index]) << position;
        EXPECT_EQ(window.offset(), int32_t(target)) << position;
    }

    TextWindowServices textServices;
};

TEST_F(JournalWindows, TheMenubarOpensTheJournalAtTheOriginFollowingTheNewestLine)
{
    addLines(3);
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x(), 0);
    EXPECT_EQ(window->y(), 0);
    EXPECT_STREQ(window->typeName(), "text gump");
    EXPECT_EQ(window->height(), JournalGump::kHeight);
    EXPECT_FALSE(window->isScrollLocked());
    // Three short lines fit: the oldest shows from its first row.
    EXPECT_EQ(window->firstVisible(), &journal().entries().front());
    EXPECT_EQ(window->offset(), 0);

    addLines(40, "more ");
    // Following: the newest line ends on the text area's last usable row.
    const JournalLogGump::TextArea& area = window->textArea();
    EXPECT_EQ(rowsToEnd(*window), area.bottom - area.top - 4 + 1);
    // The thumb shows the share above the first visible row.
    int64_t total = 0;
    for (const JournalEntry& entry : journal().entries())
        total += window->entryHeight(entry);
    const Thumb* knob = window->thumb();
    EXPECT_EQ(knob->y(), knob->minY() + (knob->maxY() - knob->minY() + 1) * (total - rowsToEnd(*window)) / total);

    // The down arrow on the newest line stops with its last row at the top.
    for (int32_t i = 0; i < 400; ++i)
        window->scrollByArrow(JournalLogGump::kArrowStep);
    EXPECT_TRUE(window->isScrollLocked());
    EXPECT_EQ(window->firstVisible(), &journal().entries().back());
    EXPECT_EQ(window->offset(), window->entryHeight(journal().entries().back()) - 1);

    // Locked, new lines leave the view where it is but the thumb moves.
    window->onSlider(0, 100, window->thumb());
    const uint64_t first = window->firstVisible()->sequence;
    const int32_t thumbBefore = window->thumb()->y();
    window->scrollByArrow(JournalLogGump::kArrowStep * 3);
    const uint64_t lockedFirst = window->firstVisible()->sequence;
    const int32_t lockedOffset = window->offset();
    addLines(20, "late ");
    EXPECT_EQ(window->firstVisible()->sequence, lockedFirst);
    EXPECT_EQ(window->offset(), lockedOffset);
    EXPECT_LE(window->thumb()->y(), thumbBefore + 1);
    EXPECT_EQ(first, journal().entries().front().sequence - 0) << "the slider's top is the oldest line";

    // Unchecking the lock goes back to the newest line.
    Button* lock = window->lockToggle();
    int32_t lx = 0, ly = 0;
    lock->localToScreen(lx, ly);
    pressLeft(lx + 2, ly + 2);
    releaseLeft(lx + 2, ly + 2);
    EXPECT_FALSE(window->isScrollLocked());
    EXPECT_EQ(rowsToEnd(*window), area.bottom - area.top - 4 + 1);

    // A right click closes it.
    pressRight(100, 150);
    releaseRight(100, 150);
    EXPECT_FALSE(isValidGump(window));
}

// Two opens through the factory give two journals at the origin, each at
// the newest line: the first, scrolled back and moved by the player, stays
// as he left it.
TEST_F(JournalWindows, EachOpenThroughTheFactoryGivesAJournalOfItsOwnAtTheOriginAtTheNewestLine)
{
    addLines(40);
    CGump* first = gumpOpenByKind(nullptr, gump_kind::kTextWindow, nullptr, false, false);
    ASSERT_NE(first, nullptr);
    auto* reading = static_cast<JournalGump*>(first);
    const JournalLogGump::TextArea& area = reading->textArea();
    EXPECT_EQ(rowsToEnd(*reading), area.bottom - area.top - 4 + 1);
    reading->scrollByArrow(-JournalLogGump::kArrowStep * 10);
    reading->moveTo(200, 60, true, nullptr, false);
    const JournalEntry* readingFrom = reading->firstVisible();
    const int32_t readingOffset = reading->offset();

    CGump* second = gumpOpenByKind(nullptr, gump_kind::kTextWindow, nullptr, false, false);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(gumpListHead(), second);
    auto* following = static_cast<JournalGump*>(second);
    EXPECT_EQ(following->x(), 0);
    EXPECT_EQ(following->y(), 0);
    EXPECT_FALSE(following->isScrollLocked());
    EXPECT_EQ(rowsToEnd(*following), area.bottom - area.top - 4 + 1);
    EXPECT_EQ(reading->x(), 200);
    EXPECT_EQ(reading->y(), 60);
    EXPECT_EQ(reading->firstVisible(), readingFrom);
    EXPECT_EQ(reading->offset(), readingOffset);

    // A new line moves the following one and leaves the one read back.
    addLines(1, "newest ");
    EXPECT_EQ(rowsToEnd(*following), area.bottom - area.top - 4 + 1);
    EXPECT_NE(following->firstVisible(), readingFrom);
    EXPECT_EQ(reading->firstVisible(), readingFrom);
}

TEST_F(JournalWindows, TheThumbMapsToTheOldestAndTheNewestAndThroughTallLines)
{
    journal().addText("short", 0);
    // A line far taller than 255 rows: a long run of words wraps many times.
    std::string tall;
    for (int32_t i = 0; i < 60; ++i)
        tall += "word ";
    for (int32_t i = 0; i < 8; ++i)
        journal().addTextWide(std::u16string(tall.begin(), tall.end()), 0);
    addLines(5);
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    const auto& entries = journal().entries();

    window->onSlider(1, 200, window->thumb());
    EXPECT_EQ(window->firstVisible(), &entries.front());
    EXPECT_EQ(window->offset(), 0);
    EXPECT_TRUE(window->isScrollLocked()) << "the slider locks the view";

    window->onSlider(200, 200, window->thumb());
    EXPECT_EQ(window->firstVisible(), &entries.back());
    EXPECT_EQ(window->offset(), window->entryHeight(entries.back()) - 1);

    // In between: the row p * total / range, found independently.
    for (int32_t position : { 37, 100, 163 })
        expectSliderReachesItsRow(*window, position);
}

TEST_F(JournalWindows, TheThumbSpansEveryLineAsLinesComeAndGoPastAFullJournal)
{
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    const auto& entries = journal().entries();
    // The knob's place for the rows above the first visible one, out of all.
    const auto expectedKnobY = [&] {
        int64_t above = window->offset();
        int64_t total = 0;
        for (const JournalEntry& entry : entries) {
            if (entry.sequence < window->firstVisible()->sequence)
                above += window->entryHeight(entry);
            total += window->entryHeight(entry);
        }
        const Thumb* knob = window->thumb();
        return int32_t(std::clamp<int64_t>(
            knob->minY() + (int64_t(knob->maxY()) - knob->minY() + 1) * above / total, knob->minY(), knob->maxY()));
    };
    // Lines of differing heights, one row, a few and many, narrow and wide,
    // past a full journal: the oldest goes as each arrives, so a height kept
    // for the wrong line shows in the total.
    for (int32_t i = 0; i < int32_t(kMaxJournalEntries) + 60; ++i) {
        std::string line;
        for (int32_t n = 0; n < (i % 3 == 0 ? 1 : i % 3 == 1 ? 12 : 40 + i % 7); ++n)
            line += "word ";
        if (i % 2 == 0)
            journal().addText(line + std::to_string(i), 0);
        else
            journal().addTextWide(std::u16string(line.begin(), line.end()), 0);
        ASSERT_EQ(window->thumb()->y(), expectedKnobY()) << "line " << i;
    }
    ASSERT_EQ(entries.size(), kMaxJournalEntries);
    // The slider maps its place to a row of what the journal holds now.
    for (int32_t position : { 23, 100, 181 })
        expectSliderReachesItsRow(*window, position);
}

TEST_F(JournalWindows, TheHundredAndFirstLineMovesALockedViewOffTheDroppedLine)
{
    addLines(int32_t(kMaxJournalEntries));
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    window->onSlider(0, 10, window->thumb());
    const uint64_t second = journal().entries()[1].sequence;
    journal().addText("one more", 0);
    ASSERT_NE(window->firstVisible(), nullptr);
    EXPECT_EQ(window->firstVisible()->sequence, second);
}

TEST_F(JournalWindows, TheGripsOutlineKeepsTheWidthEvenAndTheJournalAtLeast300High)
{
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    window->moveTo(100, 40, true, nullptr, false);
    const int32_t width = window->width();
    // The grip's centre, below the frame's last row.
    const GumpArtSize grip = gumpArtSize(JournalGump::kGripArt);
    const int32_t gripX = 100 + 137 + grip.width / 2;
    const int32_t gripY = 40 + JournalGump::kHeight - grip.height - 3 + grip.height / 2;
    pressLeft(gripX, gripY);
    releaseLeft(gripX, gripY);
    auto* outline = static_cast<ResizeGump*>(capture());
    ASSERT_TRUE(isValidGump(outline));
    EXPECT_STREQ(outline->typeName(), "resize gump");
    // The width never changes; the height stops at the limits.
    pointAt(100 + width + 37, 40 + 1000);
    EXPECT_EQ(outline->width(), width + (width & 1));
    EXPECT_EQ(outline->height(), gumpScreen().height - 40 - 20);
    pointAt(103, 45);
    EXPECT_EQ(outline->height(), 220);
    releaseLeft(103, 45);
    EXPECT_FALSE(isValidGump(outline));
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->height(), JournalGump::kMinHeight) << "the journal never goes below 300";

    window->resize(width, 400, false);
    EXPECT_EQ(window->height(), 400);
    EXPECT_EQ(window->textArea().bottom, 400 - 78);
    EXPECT_EQ(window->thumb()->maxY() - window->thumb()->minY() > 100, true);
}

TEST_F(JournalWindows, TheMinimiseButtonTakesAClickAnywhereOnItAndADoubleClickRestores)
{
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    window->moveTo(100, 40, true, nullptr, false);
    // Its top rows stand above the frame.
    const GumpArtSize button = gumpArtSize(JournalGump::kMinimiseArt);
    for (int32_t row : { 0, button.height / 2 }) {
        SCOPED_TRACE(row);
        const int32_t x = 100 + 137 + button.width / 2;
        const int32_t y = 40 + row;
        pressLeft(x, y);
        releaseLeft(x, y);
        ASSERT_TRUE(window->isMinimised());
        // The minimised face, double-clicked.
        int32_t faceX = 2, faceY = 2;
        window->localToScreen(faceX, faceY);
        for (int32_t i = 0; i < 2; ++i) {
            pressLeft(faceX, faceY);
            releaseLeft(faceX, faceY);
        }
        ASSERT_FALSE(window->isMinimised());
        EXPECT_EQ(window->x(), 100);
        advance(kDoubleClickMs + 10);
    }
}

// A minimised journal dragged away from its cell gives the cell back when
// it is restored, and minimised again it comes back where it was left; the
// cell it gave back is free for the next window minimised.
TEST_F(JournalWindows, AMinimisedWindowDraggedOffItsCellComesBackWhereItWasLeft)
{
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    window->moveTo(100, 40, true, nullptr, false);
    const GumpArtSize button = gumpArtSize(JournalGump::kMinimiseArt);
    const auto minimise = [&](JournalGump& journal) {
        const int32_t x = journal.x() + 137 + button.width / 2;
        const int32_t y = journal.y() + 2;
        pressLeft(x, y);
        releaseLeft(x, y);
        advance(kDoubleClickMs + 10);
    };
    minimise(*window);
    ASSERT_TRUE(window->isMinimised());
    const int32_t cellX = window->x();
    const int32_t cellY = window->y();

    // Dragged 150 right and 90 down by its face.
    pressLeft(cellX + 4, cellY + 4);
    pointAt(cellX + 80, cellY + 50);
    pointAt(cellX + 154, cellY + 94);
    releaseLeft(cellX + 154, cellY + 94);
    advance(kDoubleClickMs + 10);
    ASSERT_EQ(window->x(), cellX + 150);
    ASSERT_EQ(window->y(), cellY + 90);
    for (int32_t i = 0; i < 2; ++i) {
        pressLeft(cellX + 154, cellY + 94);
        releaseLeft(cellX + 154, cellY + 94);
    }
    advance(kDoubleClickMs + 10);
    ASSERT_FALSE(window->isMinimised());
    EXPECT_EQ(window->x(), 100);

    // The next window minimised takes the cell given back.
    int32_t takenX = 0, takenY = 0;
    ASSERT_TRUE(minimiseGridTakeCell(takenX, takenY));
    EXPECT_EQ(takenX, cellX);
    EXPECT_EQ(takenY, cellY);

    minimise(*window);
    ASSERT_TRUE(window->isMinimised());
    EXPECT_EQ(window->x(), cellX + 150);
    EXPECT_EQ(window->y(), cellY + 90);
    minimiseGridFreeCell(takenX, takenY);
}

// Held in the scroll column below the thumb, the button pages toward the
// newest line ten lines a time, every second hover tick (one pointer
// update: the window holding the pointer is also the one under it), and
// goes on once the press has outlasted the double-click time.
TEST_F(JournalWindows, HoldingTheButtonBelowTheThumbPagesTenLinesAtATime)
{
    addLines(60);
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    window->moveTo(100, 40, true, nullptr, false);
    // The thumb dragged to the top shows the oldest line.
    int32_t thumbX = 3, thumbY = 3;
    window->thumb()->localToScreen(thumbX, thumbY);
    pressLeft(thumbX, thumbY);
    pointAt(thumbX, thumbY - 300);
    releaseLeft(thumbX, thumbY - 300);
    const auto& entries = journal().entries();
    ASSERT_EQ(window->firstVisible(), &entries[0]);

    int32_t x = window->width() - 30;
    int32_t y = window->textArea().bottom;
    window->localToScreen(x, y);
    pressLeft(x, y);
    ASSERT_EQ(capture(), window);
    const auto firstShown = [&] { return window->firstVisible()->sequence - entries.front().sequence; };
    for (size_t update = 1; update <= 4; ++update) {
        // Half way, the press outlasts the double-click time (the pointer
        // steps of that time page too).
        if (update == 3)
            advance(kDoubleClickMs + 10);
        ASSERT_NE(window->firstVisible(), nullptr);
        const uint64_t before = firstShown();
        pointAt(x, y);
        EXPECT_EQ(firstShown(), before + 10) << "the first line shown after update " << update;
        EXPECT_EQ(window->offset(), 0);
        EXPECT_LT(window->thumb()->y(), y - 8 - window->y()) << "the thumb has not reached the press";
    }
    EXPECT_TRUE(window->isScrollLocked());
    releaseLeft(x, y);
}

// The grip's outline is white on the screen in its own pixel format: on a
// 5-6-5 screen (the switch the Use565 setting turns) 0xFFFF, not the 5-5-5
// white read as 5-6-5.
TEST_F(JournalWindows, TheGripsOutlineIsWhiteInTheScreensPixelFormat)
{
    for (const bool is565 : { false, true }) {
        // As the Use565 setting switches it: the text and the window art alike.
        const windows_test::ScopedPixelForm screenForm(is565);
        const uint16_t white = is565 ? uint16_t(0xFFFF) : uint16_t(0x7FFF);
        JournalGump* window = openFromMenubar();
        ASSERT_NE(window, nullptr);
        window->moveTo(100, 40, true, nullptr, false);
        const GumpArtSize grip = gumpArtSize(JournalGump::kGripArt);
        const int32_t gripX = 100 + 137 + grip.width / 2;
        const int32_t gripY = 40 + JournalGump::kHeight - grip.height - 3 + grip.height / 2;
        pressLeft(gripX, gripY);
        releaseLeft(gripX, gripY);
        auto* outline = static_cast<ResizeGump*>(capture());
        ASSERT_TRUE(isValidGump(outline));
        composeAll();
        const char* form = is565 ? "5-6-5" : "5-5-5";
        EXPECT_EQ(screenPixel(outline->x() + 5, outline->y()), white) << form << ": the top edge";
        EXPECT_EQ(screenPixel(outline->x() + outline->width() - 2, outline->y() + 5), white) << form << ": the right edge";
        releaseLeft(gripX, gripY);
        EXPECT_FALSE(isValidGump(outline));
        closeGump(window);
    }
}

struct OutlineCase {
    const char* name;
    ResizeLimits limits;
    int32_t dragX;
    int32_t dragY;
    int32_t width;
    int32_t height;
};

class ResizeOutlines : public JournalWindows, public testing::WithParamInterface<OutlineCase> { };

TEST_P(ResizeOutlines, ClampsToTheLimitsWithEvenWidths)
{
    const OutlineCase& c = GetParam();
    JournalGump window(10, 10);
    ResizeGump outline(window, window.width(), window.height(), c.limits, 0);
    outline.onDrag(c.dragX, c.dragY);
    EXPECT_EQ(outline.width(), c.width);
    EXPECT_EQ(outline.height(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Outline, ResizeOutlines,
    testing::Values(OutlineCase { "OddWidthGoesUp", { 93, 98, 601, 500 }, 301, 200, 302, 200 },
        OutlineCase { "BelowTheMinimum", { 93, 98, 600, 500 }, 10, 10, 94, 98 },
        OutlineCase { "AboveTheMaximum", { 93, 98, 600, 500 }, 900, 900, 600, 500 },
        // A window low on the screen: its maximum height lies below its minimum.
        OutlineCase { "MinimumOverMaximum", { 270, 220, 270, 120 }, 270, 150, 270, 220 }),
    [](const testing::TestParamInfo<OutlineCase>& param) { return std::string(param.param.name); });

TEST_F(JournalWindows, TheJournalsLinesStayInsideTheTextAreaAndItsPictureIsKept)
{
    addLines(30, "A journal line that is long enough to wrap inside the window ");
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    window->moveTo(200, 60, true, nullptr, false);
    window->scrollByArrow(JournalLogGump::kArrowStep * 5);
    // Outside the text area the page is the frame alone.
    GumpPage frameOnly;
    frameOnly.allocate(window->width(), window->height());
    drawTextWindowFrame(frameOnly, JournalGump::kTitleArt, 111, 10);
    const GumpPage& face = *window->page(0);
    const JournalLogGump::TextArea& area = window->textArea();
    int32_t inside = 0, outsideChanged = 0;
    for (int32_t y = 0; y < face.height; ++y) {
        for (int32_t x = 0; x < face.width; ++x) {
            const bool changed = face.pixel(x, y) != frameOnly.pixel(x, y);
            const bool inArea = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
            (inArea ? inside : outsideChanged) += changed ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 0) << "text was drawn";
    EXPECT_EQ(outsideChanged, 0);

    composeAll();
    const std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("journal_window.png"), shown.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0xb48c5aef7fb40d05ull) << std::hex << hash;
}

TEST_F(JournalWindows, TheMahjongLogFollowsTheJournalAndPassesItsRightClickToTheBoard)
{
    class Board final : public gump_test::PageGump {
    public:
        Board()
            : PageGump(20, -60, 520, 520, 0x1234)
        {
        }
        void onRightUp(int32_t x, int32_t y) override { rightUps.push_back({ x, y }); }
        std::vector<std::pair<int32_t, int32_t>> rightUps;
    };
    auto* board = new Board();
    gumpLink(board, nullptr);
    auto* log = new TextGump(*board);
    EXPECT_EQ(log->parent(), board);
    EXPECT_EQ(log->textArea().right, 321);
    addLines(60);
    EXPECT_EQ(rowsToEnd(*log), 315 - 15 - 4 + 1);
    log->onRightUp(7, 9);
    ASSERT_EQ(board->rightUps.size(), 1u);
    EXPECT_EQ(board->rightUps[0], std::make_pair(7, 9));

    // The log's transparent page lets a press through to the board; its
    // thumb and its scroll lock stand on it and take theirs.
    int32_t x = 200, y = 200;
    log->localToScreen(x, y);
    EXPECT_EQ(gumpHitTest(x, y, nullptr, true), board);
    int32_t thumbX = 2, thumbY = 2;
    log->thumb()->localToScreen(thumbX, thumbY);
    pressLeft(thumbX, thumbY);
    EXPECT_EQ(capture(), log->thumb());
    releaseLeft(thumbX, thumbY);
    int32_t lockX = 3, lockY = 3;
    log->lockToggle()->localToScreen(lockX, lockY);
    pressLeft(lockX, lockY);
    releaseLeft(lockX, lockY);
    EXPECT_TRUE(log->isScrollLocked());

    closeGump(board);
    journal().addText("after the board", 0);
}

// A hue number names the hue table's record one below it. On ramps that
// differ from record to record, a wide line the server says in hue h shows
// in the journal and in the mahjong board's log in colour 30 of record h - 1
// and nowhere in record h's.
class SpokenJournal : public JournalWindows {
protected:
    SpokenJournal() { registerSpeechHandlers(); }
    ~SpokenJournal() override { clearPacketHandlers(); }

    // How many pixels of each of two colours the text areas of the journal
    // and of a board's log hold once the server said a wide line in `hue`.
    struct ColourCounts {
        std::string view;
        int32_t first = 0;
        int32_t second = 0;
    };
    std::vector<ColourCounts> wideLineColours(uint16_t hue, uint16_t first, uint16_t second)
    {
        std::vector<ColourCounts> counts;
        JournalGump* window = openFromMenubar();
        EXPECT_NE(window, nullptr);
        if (!window)
            return counts;
        auto* board = new gump_test::PageGump(20, 0, 520, 480, 0);
        gumpLink(board, nullptr);
        auto* log = new TextGump(*board);
        const std::vector<uint8_t> speech
            = test::unicodeSpeechPacket(0xFFFFFFFF, 0, 0, hue, 1, "System", u"Welcome to the shore");
        dispatchGamePacket(*currentGameConnection(), speech.data());
        EXPECT_TRUE(!journal().entries().empty() && journal().entries().back().wide);
        for (JournalLogGump* view : { static_cast<JournalLogGump*>(window), static_cast<JournalLogGump*>(log) }) {
            const GumpPage& face = *view->page(0);
            const JournalLogGump::TextArea& area = view->textArea();
            ColourCounts& count = counts.emplace_back(ColourCounts { view->typeName() });
            for (int32_t y = area.top; y <= area.bottom; ++y) {
                for (int32_t x = area.left; x <= area.right; ++x) {
                    count.first += face.pixel(x, y) == first ? 1 : 0;
                    count.second += face.pixel(x, y) == second ? 1 : 0;
                }
            }
        }
        closeGump(board);
        closeGump(window);
        return counts;
    }

    const fixture::InstalledTestHues hues;
};

TEST_F(SpokenJournal, AWideLineShowsInTheRecordBelowItsHueNumber)
{
    constexpr uint16_t kHue = 90;
    const uint16_t wanted = hueTable().entry(kHue - 1).colours[JournalLogGump::kWideColourIndex];
    const uint16_t neighbour = hueTable().entry(kHue).colours[JournalLogGump::kWideColourIndex];
    ASSERT_NE(wanted, neighbour);

    const std::vector<ColourCounts> counts = wideLineColours(kHue, wanted, neighbour);
    ASSERT_EQ(counts.size(), 2u);
    for (const ColourCounts& count : counts) {
        EXPECT_GT(count.first, 0) << count.view;
        EXPECT_EQ(count.second, 0) << count.view;
    }
}

// On a 5-6-5 screen (the switch the Use565 setting turns) the wide line's
// 5-5-5 hue colour reaches the journal and the board's log in that form.
TEST_F(SpokenJournal, AWideLineShowsItsHueInTheScreensPixelFormat)
{
    constexpr uint16_t kHue = 90;
    const uint16_t stored = hueTable().entry(kHue - 1).colours[JournalLogGump::kWideColourIndex];
    const uint16_t wanted = convert555To565(stored);
    ASSERT_NE(wanted, stored);
    const windows_test::ScopedPixelForm screenForm(true);

    const std::vector<ColourCounts> counts = wideLineColours(kHue, wanted, stored);
    ASSERT_EQ(counts.size(), 2u);
    for (const ColourCounts& count : counts) {
        EXPECT_GT(count.first, 0) << count.view;
        EXPECT_EQ(count.second, 0) << count.view;
    }
}

TEST_F(JournalWindows, TheDesktopFileRestoresTheJournalsPlaceAndHeightAndWritesItBack)
{
    DesktopEntry entry;
    entry.type = DesktopRecordType::kTextWindow;
    entry.x = 120;
    entry.y = 30;
    entry.width = 270;
    entry.height = 380;
    ASSERT_TRUE(desktopRead(joinDesktopFile(player()->serial, { encodeDesktopRecord(entry) })));
    CGump* window = gumpListTail();
    while (window && !window->is(GumpKind::TextWindow))
        window = window->previous();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x(), 120);
    EXPECT_EQ(window->y(), 30);
    EXPECT_EQ(window->height(), 380);

    window->moveTo(60, 70, true, nullptr, false);
    const std::vector<DesktopEntry> written = windows_test::writtenDesktopRecords(DesktopRecordType::kTextWindow);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].x, 60);
    EXPECT_EQ(written[0].y, 70);
    EXPECT_EQ(written[0].height, 380);
}

// The frame drawn from pieces of made-up sizes, every pixel of a piece its
// own colour, against a reference laid out as the strip's rule says: the top
// piece at the page's left edge one row over the minimise button's bottom,
// the middle pieces from the top piece's last row on, centred under it when
// narrower and cut where the bottom piece's place begins, and the bottom
// piece over the middle's last row, the grip's height above the page's end.
struct StripCase {
    const char* name;
    fixture::GumpArtPicture top;
    fixture::GumpArtPicture first;
    fixture::GumpArtPicture second;
    fixture::GumpArtPicture bottom;
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

class JournalStrips : public JournalWindows, public testing::WithParamInterface<StripCase> {
protected:
    static constexpr int32_t kMinimiseHeight = 12;
    static constexpr int32_t kGripHeight = 16;

    static void paint(std::vector<uint16_t>& page, int32_t pageWidth, const fixture::GumpArtPicture& piece, int32_t x,
        int32_t y, int32_t bottom)
    {
        const int32_t pageHeight = int32_t(page.size()) / pageWidth;
        for (int32_t row = 0; row < piece.height; ++row) {
            for (int32_t column = 0; column < piece.width; ++column) {
                const int32_t px = x + column, py = y + row;
                if (piece.at(column, row) != 0 && px >= 0 && px < pageWidth && py >= 0 && py < std::min(bottom, pageHeight))
                    page[size_t(py) * size_t(pageWidth) + size_t(px)] = piece.at(column, row);
            }
        }
    }
    static std::vector<uint16_t> reference(const StripCase& c, int32_t pageWidth, int32_t pageHeight)
    {
        std::vector<uint16_t> page(size_t(pageWidth) * size_t(pageHeight), 0);
        auto centred = [&](const fixture::GumpArtPicture& piece) {
            return piece.width < c.top.width ? (c.top.width - piece.width) / 2 : 0;
        };
        const int32_t topY = kMinimiseHeight - 1;
        paint(page, pageWidth, c.top, 0, topY, pageHeight);
        const int32_t end = pageHeight - kGripHeight - c.bottom.height;
        int32_t y = topY + c.top.height - 1;
        for (int32_t piece = 0; y < end; piece = 1 - piece) {
            const fixture::GumpArtPicture& middle = piece == 0 ? c.first : c.second;
            paint(page, pageWidth, middle, centred(middle), y, end);
            y += middle.height;
        }
        paint(page, pageWidth, c.bottom, centred(c.bottom), end - 1, pageHeight);
        return page;
    }
};

TEST_P(JournalStrips, LieWhereTheRuleSays)
{
    const StripCase& c = GetParam();
    fixture::ClientDirectory client;
    fixture::GumpArtFiles art(client);
    art.add(JournalGump::kFrameArt, c.top);
    art.add(JournalGump::kFrameArt + 1, c.first);
    art.add(JournalGump::kFrameArt + 2, c.second);
    art.add(JournalGump::kFrameArt + 3, c.bottom);
    art.add(JournalGump::kMinimiseArt, fixture::solidPicture(10, kMinimiseHeight, 0x1234));
    art.add(JournalGump::kGripArt, fixture::solidPicture(8, kGripHeight, 0x4321));
    art.install();
    JournalGump* window = openFromMenubar();
    ASSERT_NE(window, nullptr);
    const GumpPage& face = *window->page(0);
    ASSERT_EQ(face.width, (c.top.width + 7) / 8 * 8);
    const std::vector<uint16_t> expected = reference(c, face.width, face.height);
    for (int32_t y = 0; y < face.height; ++y) {
        for (int32_t x = 0; x < face.width; ++x)
            ASSERT_EQ(face.pixel(x, y), expected[size_t(y) * size_t(face.width) + size_t(x)]) << x << "," << y;
    }
    closeGump(window);
}

INSTANTIATE_TEST_SUITE_P(Pieces, JournalStrips,
    testing::Values(StripCase { "NarrowMiddleFullBottom", fixture::patternPicture(60, 9, 0x0101),
                        fixture::patternPicture(40, 7, 0x0202), fixture::patternPicture(40, 5, 0x0303),
                        fixture::patternPicture(60, 6, 0x0404) },
        StripCase { "NarrowBottom", fixture::patternPicture(61, 9, 0x0505), fixture::patternPicture(41, 7, 0x0606),
            fixture::patternPicture(41, 13, 0x0707), fixture::patternPicture(33, 6, 0x0808) }),
    [](const testing::TestParamInfo<StripCase>& row) { return std::string(row.param.name); });

class TipWindows : public JournalWindows {
protected:
    TipWindows() { registerTradeWindowHandlers(); }
    // The numbers the tips kept are written where the tests wrote them (the
    // desktop's kept settings file), and the kept numbers put back.
    ~TipWindows() override
    {
        clearPacketHandlers();
        configFiles().writeHeldValues();
        configValues().lastTip = m_lastTip;
        configValues().currentVersion = m_currentVersion;
    }

    // A tip of the day (type 0), or another type, as the server sends it.
    static void receiveTip(const std::string& text, uint8_t type = 0, uint32_t number = 7)
    {
        const std::vector<uint8_t> packet = fixture::ServerPacket(0xA6)
                                                .u8(type)
                                                .u32(number)
                                                .u16(uint16_t(text.size()))
                                                .text(text, text.size())
                                                .bytes();
        dispatchGamePacket(*currentGameConnection(), packet.data());
    }
    // The newest tip window, or notice window when not `tip`.
    static TipsGump* newestTip(bool tip = true)
    {
        for (CGump* gump = gumpListTail(); gump; gump = gump->previous()) {
            if (gump->is(GumpKind::TipsWindow) && static_cast<TipsGump*>(gump)->isTip() == tip)
                return static_cast<TipsGump*>(gump);
        }
        return nullptr;
    }
    static std::optional<std::string> settingsFile() { return windows_test::KeptSettingsFile::read(); }

private:
    int32_t m_lastTip = configValues().lastTip;
    int32_t m_currentVersion = configValues().currentVersion;
};

// On a 1024 x 768 screen around an 800 x 600 game area the tip docks below
// the game area and is kept on the screen whole, its buttons and its box
// with it.
TEST_F(TipWindows, ADockedTipStaysOnTheScreenWithItsControls)
{
    windows_test::InWorldSession session;
    ScopedService<GameSession> scopedSession { session };
    GumpScreen screen = gumpScreen();
    screen.width = 1024;
    screen.height = 768;
    screen.gameWidth = 800;
    screen.gameHeight = 600;
    gumpSetScreen(screen);
    receiveTip("a tip");
    TipsGump* tip = newestTip();
    ASSERT_NE(tip, nullptr);
    const ScreenRect shown = tip->screenRect();
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.bottom, 768);
    EXPECT_LE(shown.right, 1024);
    for (CGump* child = tip->firstChild(); child; child = child->next()) {
        const ScreenRect control = child->screenRect();
        EXPECT_LE(control.bottom, 768) << child->typeName() << " at " << child->x() << "," << child->y();
    }
    // Its next button takes a click.
    const int32_t grip = gumpArtSize(JournalGump::kGripArt).height;
    int32_t x = 251 + 4, y = JournalGump::kHeight - grip - 24 + 4;
    tip->localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    EXPECT_FALSE(isValidGump(tip));
}

// Bytes the font has no glyph for take no width, so the whole text would
// fit one line: it is cut where the window's line store ends, and every
// byte of it is kept.
TEST_F(TipWindows, ALongPieceLosesNoByte)
{
    const std::string text(100, '\xE9');
    ASSERT_EQ(asciiGlyphWidth(TipsGump::kFont, 0xE9), 0) << "no glyph in the sample font";
    receiveTip(text);
    TipsGump* tip = newestTip();
    ASSERT_NE(tip, nullptr);
    std::string kept;
    for (const std::string& line : tip->lines()) {
        EXPECT_LE(line.size(), TipsGump::kMaxLineLength);
        kept += line;
    }
    EXPECT_EQ(kept, text);
}

// A tip of the day as the server sends it: its box is clicked through the
// hit test, its next button closes it, and the settings file then says
// "no" for ShowTips; a tip opened with tips off shows the box ticked, and
// clearing it writes "yes".
TEST_F(TipWindows, ATipHasItsButtonsAndTheBoxWritesShowTipsWhenItCloses)
{
    std::ofstream(clientFilePath("vo.cfg"), std::ios::binary) << "Sound=on\r\nShowTips=yes\r\n";
    configValues().showTips = true;
    const int32_t grip = gumpArtSize(JournalGump::kGripArt).height;
    // The tip's own points of its box and its next button, on the screen.
    auto click = [&](TipsGump* tip, int32_t x, int32_t y) {
        tip->localToScreen(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    };
    auto boxAndClose = [&](bool ticked) {
        TipsGump* tip = newestTip();
        ASSERT_NE(tip, nullptr);
        ASSERT_STREQ(tip->typeName(), "tips gump");
        ASSERT_NE(tip->hideBox(), nullptr);
        EXPECT_EQ(tip->hideBox()->isChecked(), ticked);
        click(tip, 96 + 4, JournalGump::kHeight - grip - 27 + 4);
        EXPECT_EQ(tip->hideBox()->isChecked(), !ticked) << "the click reached the box";
        click(tip, 251 + 4, JournalGump::kHeight - grip - 24 + 4);
        EXPECT_FALSE(isValidGump(tip)) << "next closes the tip";
    };

    receiveTip("first tip line\rsecond");
    boxAndClose(false);
    EXPECT_FALSE(configValues().showTips);
    ASSERT_TRUE(settingsFile());
    EXPECT_NE(settingsFile()->find("ShowTips=no\r\n"), std::string::npos) << *settingsFile();
    EXPECT_EQ(settingsFile()->find("ShowTips=yes"), std::string::npos) << *settingsFile();

    receiveTip("another tip");
    boxAndClose(true);
    EXPECT_TRUE(configValues().showTips);
    EXPECT_NE(settingsFile()->find("ShowTips=yes\r\n"), std::string::npos) << *settingsFile();
}

// Each type of 0xA6 as the server sends it, three times in a row: a tip of
// the day keeps its number as LastTip and opens a tip; a version notice keeps
// CurrentVer and opens nothing; every other type opens a notice at (20, 20)
// without Previous, Next and "Don't show again". No packet writes the
// settings file: the numbers reach it at the next save point.
struct TipPacketCase {
    const char* name;
    uint8_t type;
    bool opensTip;
    bool opensNotice;
    int32_t lastTip;
    int32_t currentVersion;
    const char* savedLine;
};

class TipPackets : public TipWindows, public testing::WithParamInterface<TipPacketCase> {
protected:
    TipPackets()
    {
        // As the program starts: no tip shown, no version noted.
        configValues().lastTip = -1;
        configValues().currentVersion = 0;
    }
    static int32_t tipWindows(bool tips)
    {
        int32_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += gump->is(GumpKind::TipsWindow) && static_cast<TipsGump*>(gump)->isTip() == tips;
        return count;
    }
};

TEST_P(TipPackets, KeepTheirNumberAndOpenTheirWindow)
{
    const TipPacketCase& row = GetParam();
    const std::string before = "Sound=on\r\nLastTip=3\r\n";
    std::ofstream(clientFilePath("vo.cfg"), std::ios::binary) << before;
    for (int32_t i = 0; i < 3; ++i)
        receiveTip("the text", row.type, 41);
    EXPECT_EQ(settingsFile().value_or(""), before) << "a packet wrote the settings file";
    EXPECT_EQ(configValues().lastTip, row.lastTip);
    EXPECT_EQ(configValues().currentVersion, row.currentVersion);
    EXPECT_EQ(tipWindows(true), row.opensTip ? 1 : 0);
    EXPECT_EQ(tipWindows(false), row.opensNotice ? 1 : 0);
    if (row.opensNotice) {
        TipsGump* notice = newestTip(false);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->x(), TipsGump::kNoticeX);
        EXPECT_EQ(notice->y(), TipsGump::kNoticeY);
        EXPECT_EQ(notice->hideBox(), nullptr);
        const int32_t grip = gumpArtSize(JournalGump::kGripArt).height;
        for (CGump* child = notice->firstChild(); child; child = child->next())
            EXPECT_NE(child->y(), JournalGump::kHeight - grip - 24) << "Previous or Next at x " << child->x();
        // Closing a notice leaves ShowTips alone.
        configValues().showTips = true;
        closeGump(notice);
        EXPECT_TRUE(configValues().showTips);
    }

    saveSettings();
    const std::string saved = settingsFile().value_or("");
    EXPECT_NE(saved.find(row.savedLine), std::string::npos) << saved;
    EXPECT_EQ(saved.find("CurrentVer") != std::string::npos, row.currentVersion != 0) << saved;
}

INSTANTIATE_TEST_SUITE_P(Types, TipPackets,
    testing::Values(TipPacketCase { "TipOfTheDay", 0, true, false, 41, 0, "LastTip=41\r\n" },
        TipPacketCase { "VersionNotice", 1, false, false, -1, 41, "CurrentVer=41\r\n" },
        TipPacketCase { "Notice", 2, false, true, -1, 0, "LastTip=3\r\n" },
        TipPacketCase { "AnyOtherType", 0xC8, false, true, -1, 0, "LastTip=3\r\n" }),
    [](const testing::TestParamInfo<TipPacketCase>& row) { return std::string(row.param.name); });

// A server sending the same tip again costs no redraw: the window open
// stays as it is; another text is taken in place. A notice beside it is a
// window of its own.
TEST_F(TipWindows, ARepeatedTipLeavesTheWindowAsItIs)
{
    receiveTip("the same tip");
    TipsGump* tip = newestTip();
    ASSERT_NE(tip, nullptr);
    uint64_t look = 0;
    ASSERT_TRUE(tip->lookKey(look));
    for (int32_t i = 0; i < 50; ++i)
        receiveTip("the same tip");
    uint64_t after = 0;
    tip->lookKey(after);
    EXPECT_EQ(newestTip(), tip);
    EXPECT_EQ(after, look) << "the window was drawn again";

    receiveTip("another tip");
    ASSERT_EQ(newestTip(), tip);
    EXPECT_EQ(tip->lines(), std::vector<std::string> { "another tip" });
    tip->lookKey(after);
    EXPECT_NE(after, look);

    receiveTip("a notice", 2);
    TipsGump* notice = newestTip(false);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->lines(), std::vector<std::string> { "a notice" });
    EXPECT_EQ(tip->lines(), std::vector<std::string> { "another tip" });
}

// A tip or notice whose text ends its lines with LF or CR LF, as the server
// sends it, shows every line as the same text with CR line ends does: no
// line is lost after the first line end and none is left blank.
// The top of the tip window's text area, where its first line starts.
constexpr int32_t kTipTextTopForTests = 68;

struct TipLineEndCase {
    const char* name;
    const char* lineEnd;
    uint8_t type; // 0 a tip of the day, 2 a notice
};

class TipLineEnds : public TipWindows, public testing::WithParamInterface<TipLineEndCase> {
protected:
    // The window's face as the packet left it, the window then closed so that
    // the next text opens it afresh at the same place.
    struct Face {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint16_t> pixels;
        std::vector<std::string> lines;
    };
    Face shownFor(const std::string& text)
    {
        const uint8_t type = GetParam().type;
        receiveTip(text, type);
        TipsGump* window = newestTip(type == 0);
        if (!window || !window->page(0) || !window->page(0)->isAllocated())
            return {};
        const GumpPage& face = *window->page(0);
        Face shown { face.width, face.height, face.pixels, window->lines() };
        closeGump(window);
        return shown;
    }
};

TEST_P(TipLineEnds, EveryLineIsDrawnAsWithCarriageReturns)
{
    const std::vector<std::string> lines { "first line", "second line", "third line" };
    const auto joined = [&lines](const std::string& end) { return lines[0] + end + lines[1] + end + lines[2]; };
    const Face expected = shownFor(joined("\r"));
    const Face firstAlone = shownFor(lines[0]);
    const Face shown = shownFor(joined(GetParam().lineEnd));
    ASSERT_FALSE(expected.pixels.empty());
    ASSERT_EQ(expected.lines, lines);
    EXPECT_EQ(shown.lines, lines);
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown.pixels == expected.pixels) << "the window differs from the one drawn with CR line ends";
    // The later lines are drawn: each line's rows differ from the window
    // that shows the first line alone.
    ASSERT_EQ(firstAlone.pixels.size(), shown.pixels.size());
    for (int32_t line = 1; line < 3; ++line) {
        int32_t inked = 0;
        for (int32_t y = 0; y < TipsGump::kLineHeight; ++y) {
            const int32_t row = kTipTextTopForTests + line * TipsGump::kLineHeight + y;
            for (int32_t x = 0; x < shown.width && row < shown.height; ++x)
                inked += shown.pixels[size_t(row * shown.width + x)] != firstAlone.pixels[size_t(row * shown.width + x)];
        }
        EXPECT_GT(inked, 0) << "line " << line + 1 << " is blank";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TipLineEnds,
    testing::Values(TipLineEndCase { "TipWithLineFeeds", "\n", 0 },
        TipLineEndCase { "TipWithCarriageReturnLineFeeds", "\r\n", 0 },
        TipLineEndCase { "TipWithCarriageReturns", "\r", 0 }, TipLineEndCase { "NoticeWithLineFeeds", "\n", 2 },
        TipLineEndCase { "NoticeWithCarriageReturnLineFeeds", "\r\n", 2 }),
    [](const testing::TestParamInfo<TipLineEndCase>& row) { return std::string(row.param.name); });

TEST_F(TipWindows, TheThumbMapsLinesAndAnEmptyTipStaysOnItsFirstLine)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < 130; ++i)
        lines.push_back(std::string(90, char('a' + i % 26)));
    TipsGump tip(0, 0, lines, true);
    ASSERT_EQ(tip.lines().size(), TipsGump::kMaxLines) << "at most 100 lines";
    EXPECT_EQ(tip.lines()[0].size(), TipsGump::kMaxLineLength) << "of 79 characters";
    tip.onSlider(50, 50, tip.thumb());
    EXPECT_EQ(tip.firstLine(), 99) << "the thumb at the bottom shows the last line first";
    tip.onSlider(25, 50, tip.thumb());
    EXPECT_EQ(tip.firstLine(), 50);

    TipsGump empty(0, 0, {}, true);
    empty.onSlider(50, 50, empty.thumb());
    EXPECT_EQ(empty.firstLine(), 0);
    empty.stepLines(1);
    EXPECT_EQ(empty.firstLine(), 0);
}

TEST_F(TipWindows, ALineWrappedAgainInTheWindowPushesTheNextOneDown)
{
    // Two lines of two words, each wider than the window's text area (a
    // text given to the window as it is, not cut by the tip packet's 214
    // pixels), so each takes two rows there.
    const std::vector<std::string> both { std::string(22, 'a') + " " + std::string(22, 'c'),
        std::string(22, 'b') + " " + std::string(22, 'd') };
    TipsGump first(0, 0, { both[0] }, true);
    TipsGump two(0, 0, both, true);
    // The text area: from x 38 to 49 short of the right edge, made odd.
    const int32_t right = first.width() - 49;
    ASSERT_GT(asciiLineWidth(TipsGump::kFont, both[0]), (right % 2 == 0 ? right - 1 : right) - 38);
    GumpPage frameOnly;
    frameOnly.allocate(first.width(), first.height());
    drawTextWindowFrame(frameOnly, 2506, 127, 9);
    const GumpPage& alone = *first.page(0);
    const GumpPage& shown = *two.page(0);
    int32_t lastInkRow = -1;
    for (int32_t y = 0; y < alone.height; ++y) {
        for (int32_t x = 0; x < alone.width; ++x)
            lastInkRow = alone.pixel(x, y) != frameOnly.pixel(x, y) ? y : lastInkRow;
    }
    ASSERT_GE(lastInkRow, 68 + TipsGump::kLineHeight) << "the first line took a second row";
    bool secondLineDrawn = false;
    for (int32_t y = 0; y < shown.height; ++y) {
        for (int32_t x = 0; x < shown.width; ++x) {
            if (y <= lastInkRow)
                ASSERT_EQ(shown.pixel(x, y), alone.pixel(x, y))
                    << "the second line drew over the first at " << x << "," << y;
            else
                secondLineDrawn = secondLineDrawn || shown.pixel(x, y) != frameOnly.pixel(x, y);
        }
    }
    EXPECT_TRUE(secondLineDrawn);
}

// A tip's lines in font 6 of the sample data: letters 6 pixels wide, the
// blank 4, so 35 letters fill the 214-pixel line.
struct TipSplit {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class TipSplits : public JournalWindows, public testing::WithParamInterface<TipSplit> { };

TEST_P(TipSplits, CutTheTextIntoTheWindowsLines)
{
    EXPECT_EQ(tipLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, TipSplits,
    testing::Values(TipSplit { "Short", "a tip", { "a tip" } },
        TipSplit { "CarriageReturnsEndLines", "one\rtwo\r", { "one", "two", "" } },
        TipSplit { "LineFeedsEndLines", "one\ntwo\n", { "one", "two", "" } },
        TipSplit { "CarriageReturnLineFeedsEndOneLineEach", "one\r\ntwo\r\n", { "one", "two", "" } },
        TipSplit { "AnEmptyLineBetweenLineEndsIsKept", "one\r\n\r\ntwo\n\nthree", { "one", "", "two", "", "three" } },
        TipSplit { "ALineFeedBeforeACarriageReturnEndsTwoLines", "one\n\rtwo", { "one", "", "two" } },
        TipSplit { "BreaksAtTheLastBlankAndDropsIt", std::string(30, 'a') + " " + std::string(10, 'b'),
            { std::string(30, 'a'), std::string(10, 'b') } },
        TipSplit { "AWordWithoutABlankKeepsEveryCharacter", std::string(40, 'c'),
            { std::string(35, 'c'), std::string(5, 'c') } },
        TipSplit { "Empty", "", { "" } }),
    [](const testing::TestParamInfo<TipSplit>& row) { return std::string(row.param.name); });

} // namespace
