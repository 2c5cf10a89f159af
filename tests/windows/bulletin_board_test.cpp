// Bulletin boards as the server opens them: the threads of posting lines in
// their band, expanding and collapsing, scrolling, lines leaving with their
// messages, message requests one at a time, and the message window that
// reads, answers and composes.

#include "reading_desktop.h"

#include "fixtures/sample_data_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_reading_art.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/thumb.h"
#include "gump/unicode_input_control.h"
#include "protocol/login_state.h"
#include "support/png_writer.h"
#include "support/reading_window_packets.h"
#include "support/thread_cpu_time.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;

constexpr uint32_t kBoard = 0x40000503;
constexpr uint32_t kFirstMessage = 0x40000601;

class Boards : public windows_test::ReadingDesktop {
protected:
    Boards()
    {
        addItem(kBoard, fixture::kSampleBoardGraphic, fixture::kSampleCentreX + 1, fixture::kSampleCentreY);
        boardRequest() = BoardRequest {};
    }

    BulletinBoardGump* openBoard()
    {
        dispatch(test::boardOpenPacket(kBoard, "Town Board"));
        return findBulletinBoard(kBoard);
    }
    // A message item in the board and its summary.
    void post(uint32_t message, uint32_t parent, const std::string& subject)
    {
        addToContainer(message, fixture::kSampleMessageGraphic, 10, 10, kBoard);
        dispatch(test::boardSummaryPacket(kBoard, message, parent, "Aldo", subject, "noon"));
    }
    static int32_t yOf(BulletinBoardGump& board, uint32_t message) { return board.lineFor(message)->y(); }
    static bool shows(BulletinBoardGump& board, uint32_t message) { return board.lineFor(message)->isVisible(); }
    // A click on a line's icon (x below 22 releases at once).
    void clickIcon(BulletinBoardGump& board, uint32_t message)
    {
        BBLineGump* line = board.lineFor(message);
        const int32_t x = board.x() + line->x() + 4;
        const int32_t y = board.y() + line->y() + 4;
        pressLeft(x, y);
        releaseLeft(x, y);
        advance(kDoubleClickMs + 10);
    }
    void doubleClickLine(BulletinBoardGump& board, uint32_t message)
    {
        BBLineGump* line = board.lineFor(message);
        doubleClick(board.x() + line->x() + 60, board.y() + line->y() + 5);
    }
};

TEST_F(Boards, AnOpenBoardAsksForTheSummaryOfEachMessageThatEnters)
{
    BulletinBoardGump* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->x(), (640 - board->width()) / 2);
    EXPECT_EQ(board->y(), (480 - board->height()) / 2);
    takePackets();
    addToContainer(kFirstMessage, fixture::kSampleMessageGraphic, 10, 10, kBoard);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "71 00 0C 04 40 00 05 03 40 00 06 01");
    // A second board packet raises the open window instead of making another.
    dispatch(test::boardOpenPacket(kBoard, "Town Board"));
    EXPECT_EQ(findBulletinBoard(kBoard), board);
}

TEST_F(Boards, RepliesWaitInACollapsedThreadUntilItOpens)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "First");
    post(kFirstMessage + 1, 0, "Second");
    EXPECT_EQ(yOf(*board, kFirstMessage), BulletinBoardGump::kListTop);
    EXPECT_EQ(yOf(*board, kFirstMessage + 1), BulletinBoardGump::kListTop + 18);
    EXPECT_EQ(board->lineFor(kFirstMessage)->expandState(), -1);

    post(kFirstMessage + 2, kFirstMessage, "Reply one");
    post(kFirstMessage + 3, kFirstMessage, "Reply two");
    // The first reply makes the thread collapsed; the replies are hidden and
    // nothing below them moves.
    EXPECT_EQ(board->lineFor(kFirstMessage)->expandState(), 0);
    EXPECT_FALSE(shows(*board, kFirstMessage + 2));
    EXPECT_EQ(yOf(*board, kFirstMessage + 1), BulletinBoardGump::kListTop + 18);
    composeAll();
    const fixture::GumpArtPicture collapsed = fixture::sampleGumpArt().at(55);
    BBLineGump* first = board->lineFor(kFirstMessage);
    EXPECT_EQ(screenPixel(board->x() + first->x() + 6, board->y() + first->y() + 7), collapsed.at(6, 7));

    clickIcon(*board, kFirstMessage);
    EXPECT_EQ(board->lineFor(kFirstMessage)->expandState(), 1);
    EXPECT_TRUE(shows(*board, kFirstMessage + 2));
    EXPECT_EQ(yOf(*board, kFirstMessage + 2), BulletinBoardGump::kListTop + 18);
    EXPECT_EQ(yOf(*board, kFirstMessage + 3), BulletinBoardGump::kListTop + 36);
    EXPECT_EQ(yOf(*board, kFirstMessage + 1), BulletinBoardGump::kListTop + 54);
    // A reply to an open thread shows at once and pushes the next thread down.
    post(kFirstMessage + 4, kFirstMessage, "Reply three");
    EXPECT_TRUE(shows(*board, kFirstMessage + 4));
    EXPECT_EQ(yOf(*board, kFirstMessage + 1), BulletinBoardGump::kListTop + 72);

    clickIcon(*board, kFirstMessage);
    EXPECT_EQ(board->lineFor(kFirstMessage)->expandState(), 0);
    EXPECT_EQ(yOf(*board, kFirstMessage + 1), BulletinBoardGump::kListTop + 18);
}

TEST_F(Boards, TheLastReplyLeavingEmptiesTheThreadIcon)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "First");
    post(kFirstMessage + 1, kFirstMessage, "Only reply");
    post(kFirstMessage + 2, 0, "Next");
    clickIcon(*board, kFirstMessage);
    ASSERT_EQ(yOf(*board, kFirstMessage + 2), BulletinBoardGump::kListTop + 36);
    deleteObjectBySerial(kFirstMessage + 1);
    EXPECT_EQ(board->lineFor(kFirstMessage + 1), nullptr);
    EXPECT_EQ(board->lineFor(kFirstMessage)->expandState(), -1);
    EXPECT_EQ(yOf(*board, kFirstMessage + 2), BulletinBoardGump::kListTop + 18);
    // The top line leaving gives the top to the next line.
    deleteObjectBySerial(kFirstMessage);
    EXPECT_EQ(board->topLine(), board->lineFor(kFirstMessage + 2));
    EXPECT_EQ(yOf(*board, kFirstMessage + 2), BulletinBoardGump::kListTop);
}

// A server naming ever new messages: the board lists its bound of lines and
// drops the summaries past it, keeping every line it holds; a message that
// leaves makes room for the next summary.
TEST_F(Boards, ASummaryPastTheBoundOfLinesIsDroppedUntilALineLeaves)
{
    BulletinBoardGump* board = openBoard();
    ASSERT_NE(board, nullptr);
    constexpr uint32_t kBound = uint32_t(BulletinBoardGump::kMaxLines);
    post(kFirstMessage, 0, "Thread");
    for (uint32_t i = 1; i < kBound + 3; ++i)
        post(kFirstMessage + i, i % 2 ? kFirstMessage : 0, "Posting " + std::to_string(i));
    EXPECT_EQ(board->lines().size(), size_t(kBound));
    EXPECT_NE(board->lineFor(kFirstMessage + kBound - 1), nullptr);
    EXPECT_EQ(board->lineFor(kFirstMessage + kBound), nullptr);
    EXPECT_EQ(board->lineFor(kFirstMessage + kBound + 2), nullptr);
    deleteObjectBySerial(kFirstMessage + 2);
    post(kFirstMessage + kBound + 3, 0, "Room again");
    EXPECT_NE(board->lineFor(kFirstMessage + kBound + 3), nullptr);
    EXPECT_EQ(board->lines().size(), size_t(kBound));
}

// Each scroll step moves every line and asks each reply whether its thread
// is open: with the board full and its thread open, a step costs one look
// per line, never a walk of all lines per line. The whole list scrolled
// step by step through the down arrow takes a fraction of the bound (well
// under two seconds with the sanitizers), where a walk per line took some
// forty seconds without them.
TEST_F(Boards, AFullBoardScrollsThroughItsOpenThreadWithLittleWorkPerStep)
{
    BulletinBoardGump* board = openBoard();
    ASSERT_NE(board, nullptr);
    constexpr uint32_t kBound = uint32_t(BulletinBoardGump::kMaxLines);
    post(kFirstMessage, 0, "Thread");
    post(kFirstMessage + 1, kFirstMessage, "Reply");
    clickIcon(*board, kFirstMessage);
    for (uint32_t i = 2; i < kBound; ++i)
        post(kFirstMessage + i, kFirstMessage, "Reply " + std::to_string(i));
    ASSERT_EQ(board->lines().size(), size_t(kBound));
    ASSERT_TRUE(board->isShown(*board->lineFor(kFirstMessage + kBound - 1)));
    const int32_t x = board->x() + 365;
    const int32_t y = board->y() + 327;
    // The thread's own processor time: a machine busy with other work
    // stretches the clock's time, not the work done.
    constexpr double kBoundMs = 10000;
    const double start = test::threadCpuSeconds();
    const auto elapsedMs = [start] { return (test::threadCpuSeconds() - start) * 1000.0; };
    int32_t steps = 0;
    for (; board->topLine() != board->lineFor(kFirstMessage + kBound - 1) && elapsedMs() < kBoundMs; ++steps) {
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    EXPECT_LT(elapsedMs(), kBoundMs) << steps << " steps of " << kBound - 1;
    EXPECT_EQ(steps, int32_t(kBound) - 1);
    EXPECT_EQ(yOf(*board, kFirstMessage + kBound - 1), BulletinBoardGump::kListTop);
}

// The board's three places, each pressed at its first and its last pixel on
// a board of twelve postings scrolled two lines down: the compose window for
// a new message, or one line up or down.
struct BoardPlaceRow {
    const char* name;
    int32_t left, top, right, bottom;
    bool composes;
    int32_t step;
};

void PrintTo(const BoardPlaceRow& row, std::ostream* out) { *out << row.name; }

class BoardPlaces : public Boards, public testing::WithParamInterface<BoardPlaceRow> {
protected:
    int32_t topIndex(BulletinBoardGump& board)
    {
        for (uint32_t i = 0; i < 12; ++i)
            if (board.topLine() == board.lineFor(kFirstMessage + i))
                return int32_t(i);
        return -1;
    }
};

TEST_P(BoardPlaces, DoWhatTheirRowSays)
{
    const BoardPlaceRow& row = GetParam();
    BulletinBoardGump* board = openBoard();
    ASSERT_NE(board, nullptr);
    for (uint32_t i = 0; i < 12; ++i)
        post(kFirstMessage + i, 0, "Posting " + std::to_string(i));
    board->scrollDown();
    board->scrollDown();
    ASSERT_EQ(topIndex(*board), 2);
    const std::pair<int32_t, int32_t> corners[] = { { row.left, row.top }, { row.right, row.bottom } };
    int32_t expectedTop = 2;
    for (const auto& [x, y] : corners) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        takePackets();
        pressLeft(board->x() + x, board->y() + y);
        releaseLeft(board->x() + x, board->y() + y);
        advance(kDoubleClickMs + 10);
        BBMessageGump* compose = findMessageWindow(kBoard);
        ASSERT_EQ(compose != nullptr, row.composes);
        if (compose) {
            EXPECT_TRUE(compose->isCompose());
            EXPECT_EQ(compose->replyTo(), 0u);
            EXPECT_EQ(compose->subjectEntry()->text(), u"");
            closeGump(compose);
        }
        expectedTop += row.step;
        EXPECT_EQ(topIndex(*board), expectedTop);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, BoardPlaces,
    testing::Values(BoardPlaceRow { "PostArea", 21, 171, 92, 250, true, 0 },
        BoardPlaceRow { "Up", 356, 144, 374, 156, false, -1 }, BoardPlaceRow { "Down", 356, 320, 374, 334, false, 1 }),
    [](const testing::TestParamInfo<BoardPlaceRow>& row) { return std::string(row.param.name); });

TEST_F(Boards, ScrollingMovesTheLinesThroughTheBand)
{
    BulletinBoardGump* board = openBoard();
    constexpr int32_t kPostings = 12;
    for (int32_t i = 0; i < kPostings; ++i)
        post(kFirstMessage + uint32_t(i), 0, "Posting " + std::to_string(i));
    // The band holds nine lines: the tenth is hidden.
    EXPECT_TRUE(shows(*board, kFirstMessage + 8));
    EXPECT_FALSE(shows(*board, kFirstMessage + 9));
    for (int32_t i = 0; i < 20; ++i)
        board->scrollDown();
    // Down until the last line is at the top.
    EXPECT_EQ(board->topLine(), board->lineFor(kFirstMessage + kPostings - 1));
    EXPECT_EQ(yOf(*board, kFirstMessage + kPostings - 1), BulletinBoardGump::kListTop);
    EXPECT_FALSE(shows(*board, kFirstMessage));
    EXPECT_EQ(board->thumb()->position(), board->thumb()->range());
    board->scrollUp();
    EXPECT_EQ(board->topLine(), board->lineFor(kFirstMessage + kPostings - 2));
    // The thumb dragged to the end of its track shows the last line at the top.
    board->onSlider(100, 100, board->thumb());
    EXPECT_EQ(yOf(*board, kFirstMessage + kPostings - 1), BulletinBoardGump::kListTop);
    EXPECT_TRUE(shows(*board, kFirstMessage + kPostings - 1));
    board->onSlider(0, 100, board->thumb());
    EXPECT_EQ(yOf(*board, kFirstMessage), BulletinBoardGump::kListTop);
}

// The arrows step from the line at the top of the band even while the top
// line is a hidden reply: one whose thread has no line (it came first), or
// whose thread line left while the reply stood at the top; and a hidden top
// line that leaves hands the top on. Each arrow moves the list by one line
// and back.
struct HiddenTopCase {
    const char* name;
    std::function<void(class HiddenTopLines&, BulletinBoardGump&)> fill;
    uint32_t watched;
};

class HiddenTopLines : public Boards, public testing::WithParamInterface<HiddenTopCase> {
public:
    void postMany(uint32_t first, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            post(first + uint32_t(i), 0, "Posting " + std::to_string(i));
    }
    // A click on the board's up (356, 144)-(374, 156) or down (356, 320)-(374, 334) spot.
    void clickArrow(BulletinBoardGump& board, bool down)
    {
        const int32_t x = board.x() + 365;
        const int32_t y = board.y() + (down ? 327 : 150);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    using Boards::clickIcon;
    using Boards::post;
};

constexpr uint32_t kLostParent = 0x40000699;

TEST_P(HiddenTopLines, DoNotStopTheArrows)
{
    BulletinBoardGump* board = openBoard();
    ASSERT_NE(board, nullptr);
    GetParam().fill(*this, *board);
    ASSERT_NE(board->topLine(), nullptr);
    const int32_t before = yOf(*board, GetParam().watched);
    clickArrow(*board, true);
    EXPECT_EQ(yOf(*board, GetParam().watched), before - kBoardLineHeight);
    clickArrow(*board, false);
    EXPECT_EQ(yOf(*board, GetParam().watched), before);
}

INSTANTIATE_TEST_SUITE_P(Boards, HiddenTopLines,
    testing::Values(
        HiddenTopCase { "AnOrphanReplyArrivesFirst",
            [](HiddenTopLines& test, BulletinBoardGump& board) {
                test.post(kFirstMessage, kLostParent, "Lost reply");
                test.postMany(kFirstMessage + 1, 11);
                ASSERT_EQ(board.topLine(), board.lineFor(kFirstMessage));
            },
            kFirstMessage + 1 },
        HiddenTopCase { "TheThreadLineLeavesUnderItsFirstReply",
            [](HiddenTopLines& test, BulletinBoardGump& board) {
                test.post(kFirstMessage, 0, "Before");
                test.post(kFirstMessage + 1, 0, "Thread");
                test.post(kFirstMessage + 2, kFirstMessage + 1, "Reply one");
                test.post(kFirstMessage + 3, kFirstMessage + 1, "Reply two");
                test.postMany(kFirstMessage + 4, 10);
                test.clickIcon(board, kFirstMessage + 1);
                test.clickArrow(board, true);
                test.clickArrow(board, true);
                ASSERT_EQ(board.topLine(), board.lineFor(kFirstMessage + 2));
                deleteObjectBySerial(kFirstMessage + 1);
                ASSERT_FALSE(board.isShown(*board.topLine()));
            },
            kFirstMessage + 4 },
        HiddenTopCase { "AHiddenTopLineLeaves",
            [](HiddenTopLines& test, BulletinBoardGump&) {
                test.post(kFirstMessage, kLostParent, "Lost reply");
                test.postMany(kFirstMessage + 1, 11);
                deleteObjectBySerial(kFirstMessage);
            },
            kFirstMessage + 1 }),
    [](const testing::TestParamInfo<HiddenTopCase>& row) { return std::string(row.param.name); });

TEST_F(Boards, ScrolledLinesShowOnlyInsideTheBand)
{
    BulletinBoardGump* board = openBoard();
    constexpr int32_t kPostings = 12;
    constexpr int32_t kScrolled = 3;
    constexpr int32_t kBandLines = 9;
    for (int32_t i = 0; i < kPostings; ++i)
        post(kFirstMessage + uint32_t(i), 0, "Posting number " + std::to_string(i));
    for (int32_t i = 0; i < kScrolled; ++i)
        board->scrollDown();
    composeAll();
    std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("reading_board.png"), picture.data(), 640, 480, 640);
    EXPECT_EQ(test::surfaceHash(picture.data(), 640, 480, 640), 0x28bbc76efb8a269cull) << std::hex
        << test::surfaceHash(picture.data(), 640, 480, 640);

    // Each row of the band shows the message picture of the posting
    // scrolled there; above and below the band the board's own art shows.
    const auto art = fixture::sampleGumpArt();
    const fixture::GumpArtPicture& back = art.at(BulletinBoardGump::kArt);
    const fixture::GumpArtPicture& note = art.at(BBLineGump::kMessageArt);
    constexpr int32_t kNoteX = BulletinBoardGump::kListLeft + 18;
    for (int32_t y = BulletinBoardGump::kListTop - 2 * kBoardLineHeight;
         y < BulletinBoardGump::kListBottom + kBoardLineHeight; ++y) {
        const int32_t row = y - BulletinBoardGump::kListTop;
        const bool inBand = row >= 0 && row < kBandLines * kBoardLineHeight;
        for (int32_t x = kNoteX; x < kNoteX + note.width; ++x) {
            const uint16_t shown = screenPixel(board->x() + x, board->y() + y);
            if (inBand && row % kBoardLineHeight < note.height) {
                ASSERT_EQ(shown, note.at(x - kNoteX, row % kBoardLineHeight)) << x << "," << y;
            } else if (!inBand) {
                ASSERT_EQ(shown, back.at(x, y)) << x << "," << y;
            }
        }
    }
    // The text of the first line in the band is the fourth posting's.
    EXPECT_EQ(board->topLine(), board->lineFor(kFirstMessage + kScrolled));
}

TEST_F(Boards, AScrolledMessageShowsItsLinesFromTheFirstShownDownToTheTextBottom)
{
    openBoard();
    post(kFirstMessage, 0, "Rows");
    post(kFirstMessage + 1, 0, "Blank");
    constexpr int32_t kRows = 30;
    constexpr int32_t kScrolled = 2;
    auto rowText = [](int32_t row) { return row % 3 == 1 ? std::string() : "row " + std::to_string(row); };
    std::vector<std::string> rows;
    for (int32_t row = 0; row < kRows; ++row)
        rows.push_back(rowText(row));
    auto openAt = [](uint32_t message, const std::vector<std::string>& body) {
        dispatch(test::boardMessagePacket(kBoard, message, "Aldo", "Rows", "noon", body));
        BBMessageGump* window = findMessageWindow(message);
        if (window)
            window->moveTo(200, 60, true, nullptr, false);
        return window;
    };
    // The same window with every line empty gives the picture under the text.
    BBMessageGump* blank = openAt(kFirstMessage + 1, std::vector<std::string>(kRows));
    ASSERT_NE(blank, nullptr);
    composeAll();
    const std::vector<uint16_t> under = screenPicture();
    closeGump(blank);
    BBMessageGump* message = openAt(kFirstMessage, rows);
    ASSERT_NE(message, nullptr);
    for (int32_t i = 0; i < kScrolled; ++i)
        message->scrollDown();
    composeAll();
    std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("reading_message.png"), picture.data(), 640, 480, 640);
    EXPECT_EQ(test::surfaceHash(picture.data(), 640, 480, 640), 0xf8727950cb5c786eull) << std::hex
        << test::surfaceHash(picture.data(), 640, 480, 640);

    // The label font's line step; a line is drawn while it ends above the
    // text bottom.
    int32_t unusedWidth = 0;
    int32_t step = 0;
    int32_t baseline = 0;
    ASSERT_TRUE(measureAsciiText(9, "Aq", unusedWidth, step, baseline));
    const int32_t drawn = (message->textBottom() - BBMessageGump::kBodyTop - 1) / step;
    ASSERT_GT(drawn, 3);
    // Which rows have ink; each line's ink starts where a run of inked
    // rows starts, a whole number of steps below the first line's.
    std::vector<bool> inkedRow(size_t(message->height()), false);
    for (int32_t y = BBMessageGump::kBodyTop; y < message->height(); ++y) {
        for (int32_t x = BBMessageGump::kLeft; x <= BBMessageGump::kRight; ++x) {
            const size_t at = size_t(message->y() + y) * 640 + size_t(message->x() + x);
            if (picture[at] != under[at]) {
                ASSERT_LT(y, message->textBottom()) << x << "," << y;
                inkedRow[size_t(y)] = true;
            }
        }
    }
    std::vector<int32_t> starts;
    for (int32_t y = BBMessageGump::kBodyTop; y < message->height(); ++y)
        if (inkedRow[size_t(y)] && !inkedRow[size_t(y - 1)])
            starts.push_back(y);
    ASSERT_FALSE(starts.empty());
    ASSERT_LT(starts[0] - BBMessageGump::kBodyTop, step);
    std::vector<int32_t> shownBands;
    for (int32_t start : starts) {
        EXPECT_EQ((start - starts[0]) % step, 0) << start;
        shownBands.push_back((start - starts[0]) / step);
    }
    std::vector<int32_t> expected;
    for (int32_t band = 0; band < drawn; ++band)
        if (!rowText(kScrolled + band).empty())
            expected.push_back(band);
    EXPECT_EQ(shownBands, expected);
}

TEST_F(Boards, OneMessageIsAskedForAtATime)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "First");
    post(kFirstMessage + 1, kFirstMessage, "Reply");
    post(kFirstMessage + 2, 0, "Other");
    clickIcon(*board, kFirstMessage);
    takePackets();
    doubleClickLine(*board, kFirstMessage + 1);
    std::vector<Bytes> sent = takePacketsWithId(0x71);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "71 00 0C 03 40 00 05 03 40 00 06 02");
    doubleClickLine(*board, kFirstMessage + 2);
    EXPECT_TRUE(takePacketsWithId(0x71).empty());
    // The message opens with the thread it belongs to as its reply-to.
    dispatch(test::boardMessagePacket(kBoard, kFirstMessage + 1, "Aldo", "Reply", "noon", { "Hello" }));
    BBMessageGump* message = findMessageWindow(kFirstMessage + 1);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->replyTo(), kFirstMessage);
    EXPECT_FALSE(boardRequest().pending);
    // The message window, opened at the screen's corner, is laid aside off
    // the board's lines, as a player would.
    message->moveTo(640 - message->width(), 0, true, nullptr, false);
    doubleClickLine(*board, kFirstMessage + 2);
    EXPECT_EQ(takePacketsWithId(0x71).size(), 1u);
}

TEST_F(Boards, ASecondSummaryOfAMessageKeepsItsOneLine)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "First");
    dispatch(test::boardSummaryPacket(kBoard, kFirstMessage, 0, "Aldo", "First again", "noon"));
    post(kFirstMessage + 1, 0, "Second");
    ASSERT_EQ(board->lines().size(), 2u);
    EXPECT_EQ(board->lines()[0]->message(), kFirstMessage);
    EXPECT_EQ(yOf(*board, kFirstMessage + 1), BulletinBoardGump::kListTop + 18) << "right below the only first line";
}

TEST_F(Boards, ABoardClosedBeforeItsMessageCameLetsTheNextBeAskedFor)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "First");
    takePackets();
    doubleClickLine(*board, kFirstMessage);
    ASSERT_EQ(takePacketsWithId(0x71).size(), 1u);
    // No answer; a right click on a line closes the board.
    BBLineGump* line = board->lineFor(kFirstMessage);
    const int32_t x = board->x() + line->x() + 60;
    const int32_t y = board->y() + line->y() + 5;
    pressRight(x, y);
    releaseRight(x, y);
    ASSERT_EQ(findBulletinBoard(kBoard), nullptr);
    board = openBoard();
    ASSERT_NE(board, nullptr);
    post(kFirstMessage, 0, "First");
    takePackets();
    doubleClickLine(*board, kFirstMessage);
    EXPECT_EQ(takePacketsWithId(0x71).size(), 1u) << "the lost answer no longer holds the board";
}

TEST_F(Boards, AMessageShowsItsFirstEightyLines)
{
    openBoard();
    post(kFirstMessage, 0, "Long");
    std::vector<std::string> body;
    for (int32_t i = 0; i < 90; ++i)
        body.push_back("line " + std::to_string(i));
    body[5] = "";
    dispatch(test::boardMessagePacket(kBoard, kFirstMessage, "Aldo", "Long", "noon", body));
    BBMessageGump* message = findMessageWindow(kFirstMessage);
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->body().lineCount(), BBMessageGump::kMaxReadLines);
    // Each line keeps all its characters, the empty one too.
    EXPECT_EQ(message->body().lines[79], u"line 79");
    EXPECT_EQ(message->body().lines[5], u"");
    for (int32_t i = 0; i < 100; ++i)
        message->scrollDown();
    EXPECT_EQ(message->body().firstShown, BBMessageGump::kMaxReadLines - 1) << "the last line stays in view";
}

TEST_F(Boards, TheDownArrowStopsWithTheLastLineOnTop)
{
    openBoard();
    post(kFirstMessage, 0, "Three");
    dispatch(test::boardMessagePacket(kBoard, kFirstMessage, "Aldo", "Three", "noon", { "first", "second", "third" }));
    BBMessageGump* message = findMessageWindow(kFirstMessage);
    ASSERT_NE(message, nullptr);
    // The down arrow sits above the grip at the window's foot.
    int32_t gripWidth = 0;
    int32_t gripHeight = 0;
    ASSERT_TRUE(getGumpArtSize(BBMessageGump::kGripArt, gripWidth, gripHeight));
    const int32_t x = message->x() + 246 + 3;
    const int32_t y = message->y() + message->height() - gripHeight - 52 + 3;
    for (int32_t i = 0; i < 5; ++i) {
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    EXPECT_EQ(message->body().firstShown, 2);
    // The body still shows a line: the shown page differs from the one
    // under the text somewhere in the text area.
    const GumpPage* shown = message->page(0);
    const GumpPage* under = message->page(1);
    bool inked = false;
    for (int32_t row = BBMessageGump::kBodyTop; row < message->textBottom() && !inked; ++row)
        for (int32_t column = BBMessageGump::kLeft; column <= BBMessageGump::kRight && !inked; ++column)
            inked = shown->pixel(column, row) != under->pixel(column, row);
    EXPECT_TRUE(inked) << "the third line shows at the top";
}

TEST_F(Boards, ARepliesSubjectStartsWithReAndIsCutToItsRoom)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "Top");
    dispatch(test::boardMessagePacket(kBoard, kFirstMessage, "Aldo", std::string(78, 's'), "noon", { "x" }));
    BBMessageGump* read = findMessageWindow(kFirstMessage);
    ASSERT_NE(read, nullptr);
    read->reply();
    BBMessageGump* compose = findMessageWindow(kBoard);
    ASSERT_NE(compose, nullptr);
    EXPECT_TRUE(compose->isCompose());
    // Replying to a top-level message replies to that message.
    EXPECT_EQ(compose->replyTo(), kFirstMessage);
    const std::u16string subject = compose->subjectEntry()->text();
    EXPECT_EQ(subject.substr(0, 4), u"RE: ");
    EXPECT_LE(subject.size(), 79u);
    (void)board;
}

// The reply button of a message read: a reply to a reply answers the thread
// the replied message belongs to, a reply to a top-level message answers
// that message; the post carries that serial.
TEST_F(Boards, AReplyToAReplyAnswersItsThread)
{
    BulletinBoardGump* board = openBoard();
    post(kFirstMessage, 0, "Top");
    post(kFirstMessage + 1, kFirstMessage, "Answer");
    clickIcon(*board, kFirstMessage);
    struct Case {
        uint32_t message;
        const char* subject;
        const char16_t* replySubject;
    };
    const Case cases[] = { { kFirstMessage + 1, "Answer", u"RE: Answer" }, { kFirstMessage, "Top", u"RE: Top" } };
    for (const Case& c : cases) {
        doubleClickLine(*board, c.message);
        dispatch(test::boardMessagePacket(kBoard, c.message, "Aldo", c.subject, "noon", { "x" }));
        BBMessageGump* read = findMessageWindow(c.message);
        ASSERT_NE(read, nullptr);
        read->moveTo(0, 0, true, nullptr, false);
        // The reply button, hit by its whole rectangle.
        int32_t gripWidth = 0;
        int32_t gripHeight = 0;
        ASSERT_TRUE(getGumpArtSize(BBMessageGump::kGripArt, gripWidth, gripHeight));
        click(37 + 2, read->height() - gripHeight - 24 + 2);
        BBMessageGump* compose = findMessageWindow(kBoard);
        ASSERT_NE(compose, nullptr) << c.subject;
        EXPECT_EQ(compose->subjectEntry()->text(), c.replySubject);
        takePackets();
        compose->post();
        std::vector<Bytes> sent = takePacketsWithId(0x71);
        ASSERT_EQ(sent.size(), 1u);
        // Command 5 and the board, then the serial replied to: the thread's.
        EXPECT_EQ(hexOf(sent[0]).substr(8 * 3, 11), "40 00 06 01") << c.subject;
        closeGump(read);
    }
}

TEST_F(Boards, APostSendsExactlyTheLinesWritten)
{
    BulletinBoardGump* board = openBoard();
    loginSession().playerName = "Brenna";
    takePackets();
    board->composeMessage(0, u"");
    BBMessageGump* compose = findMessageWindow(kBoard);
    ASSERT_NE(compose, nullptr);
    compose->subjectEntry()->setText(u"Hi");
    // Focus on the body, then two lines.
    pressLeft(compose->x() + 40, compose->y() + BBMessageGump::kBodyTop + 2);
    releaseLeft(compose->x() + 40, compose->y() + BBMessageGump::kBodyTop + 2);
    for (char16_t c : std::u16string(u"one\rtwo"))
        compose->onKey(c);
    compose->post();
    EXPECT_EQ(findMessageWindow(kBoard), nullptr);
    std::vector<Bytes> sent = takePacketsWithId(0x71);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "71 00 1B 05 40 00 05 03 00 00 00 00 03 48 69 00 02 04 6F 6E 65 00 04 74 77 6F 00");
    // An empty window posts no line.
    board->composeMessage(0, u"");
    findMessageWindow(kBoard)->post();
    sent = takePacketsWithId(0x71);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "71 00 0E 05 40 00 05 03 00 00 00 00 00 00");
}

class MessageEditor : public Boards {
protected:
    MessageEditor()
    {
        openBoard()->composeMessage(0, u"");
        window = findMessageWindow(kBoard);
        font = std::make_unique<ScopedUnicodeFont>(1);
    }
    void type(std::u16string_view text)
    {
        for (char16_t c : text)
            body.key(c, view());
    }
    MessageBody::View view() const { return { BBMessageGump::kBodyTop, BBMessageGump::kBodyTop, 240, 18 }; }

    BBMessageGump* window = nullptr;
    std::unique_ptr<ScopedUnicodeFont> font;
    MessageBody body;
};

TEST_F(MessageEditor, TypingWrapsAtTheLastBlankBeforeTheWidth)
{
    std::u16string words;
    for (int i = 0; i < 200; ++i)
        words += i % 5 == 4 ? u' ' : u'a';
    type(words);
    ASSERT_GT(body.lineCount(), 1);
    std::u16string joined;
    for (const std::u16string& line : body.lines) {
        EXPECT_LE(measureUnicodeString(line.c_str()), MessageBody::kWrapWidth);
        joined += line;
    }
    EXPECT_EQ(joined, words);
    EXPECT_EQ(body.caretLine, body.lineCount() - 1);
}

// Words typed at the end of the compose window's body, through the keys its
// focus gets, until the body holds its last line and a key is refused: the
// body keeps every character typed before that key.
TEST_F(MessageEditor, TheTextStopsAtSeventyNineLines)
{
    ASSERT_NE(window, nullptr);
    window->moveTo(0, 0, true, nullptr, false);
    click(40, BBMessageGump::kBodyTop + 2);
    ASSERT_EQ(gumpFocus(), window);
    const auto written = [this] {
        std::u16string text;
        for (const std::u16string& line : window->body().lines)
            text += line;
        return text;
    };
    std::u16string typed;
    bool refused = false;
    for (int32_t word = 0; word < 5000 && !refused; ++word) {
        const std::string text = "w" + std::to_string(word) + " ";
        for (char c : text) {
            gumpFocus()->onKey(uint32_t(c));
            if (written() != typed + char16_t(c)) {
                refused = true;
                break;
            }
            typed += char16_t(c);
        }
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(window->body().lineCount(), MessageBody::kMaxLines);
    EXPECT_EQ(written(), typed) << "the text already written lost characters";
    // Typing on at the end takes what still fits and never what was written.
    for (char16_t c : std::u16string(u"more words"))
        gumpFocus()->onKey(c);
    EXPECT_EQ(written().substr(0, typed.size()), typed);
}

// On a body of full lines, a character typed near the top would push the
// last line's tail past the last line: it is refused, and every line stays
// as written.
TEST_F(MessageEditor, ACharacterThatWouldPushTextPastTheLastLineIsRefused)
{
    std::u16string words;
    for (int i = 0; i < 4000; ++i)
        words += i % 7 == 6 ? u' ' : u'm';
    type(words);
    ASSERT_EQ(body.lineCount(), MessageBody::kMaxLines);
    const std::vector<std::u16string> written = body.lines;
    body.caretLine = 2;
    body.caretColumn = 1;
    body.key(u'x', view());
    EXPECT_EQ(body.lines, written);
    EXPECT_EQ(body.caretLine, 2);
    EXPECT_EQ(body.caretColumn, 1);
}

TEST_F(MessageEditor, BackspaceJoinsLinesAndSplitsThemAgainWhenTooWide)
{
    type(std::u16string(30, u'a'));
    body.key(GumpKey::kEnter, view());
    type(std::u16string(20, u'b'));
    body.key(GumpKey::kHome, view());
    ASSERT_EQ(body.caretLine, 1);
    body.key(GumpKey::kBackspace, view());
    // Whatever the join does, every character is still there, in order,
    // and every line fits.
    std::u16string joined;
    for (const std::u16string& line : body.lines) {
        EXPECT_LE(measureUnicodeString(line.c_str()), MessageBody::kJoinWidth);
        joined += line;
    }
    EXPECT_EQ(joined, std::u16string(30, u'a') + std::u16string(20, u'b'));
    EXPECT_EQ(body.lineCount(), 2);
    // Emptying the only line empties the body.
    MessageBody single;
    single.key(u'x', view());
    single.key(GumpKey::kBackspace, view());
    EXPECT_EQ(single.lineCount(), 0);
}

// The board's words are given in 5-5-5 colours; on a 5-6-5 screen (the form
// the Use565 setting switches text and art to) the board, a message read
// and one being written, caret and all, show every pixel in that form.
TEST_F(Boards, TheBoardAndItsMessagesShowInTheScreensPixelForm)
{
    std::vector<uint16_t> shown[2];
    fillWorld();
    composeAll();
    const std::vector<uint16_t> empty = screenPicture();
    for (bool is565 : { false, true }) {
        windows_test::ScopedPixelForm form(is565);
        BulletinBoardGump* board = openBoard();
        ASSERT_NE(board, nullptr);
        post(kFirstMessage, 0, "Market day");
        post(kFirstMessage + 1, 0, "Lost sheep");
        dispatch(test::boardMessagePacket(kBoard, kFirstMessage, "Aldo", "Market day", "noon", { "Come early." }));
        BBMessageGump* message = findMessageWindow(kFirstMessage);
        ASSERT_NE(message, nullptr);
        message->moveTo(0, 0, true, nullptr, false);
        board->composeMessage(0, u"Wares");
        BBMessageGump* compose = findMessageWindow(kBoard);
        ASSERT_NE(compose, nullptr);
        compose->moveTo(640 - compose->width(), 0, true, nullptr, false);
        const int32_t bodyX = compose->x() + 40;
        const int32_t bodyY = compose->y() + BBMessageGump::kBodyTop + 2;
        pressLeft(bodyX, bodyY);
        releaseLeft(bodyX, bodyY);
        ASSERT_EQ(gumpFocus(), compose);
        for (char16_t c : std::u16string(u"Fish"))
            gumpFocus()->onKey(c);
        composeAll();
        shown[is565] = screenPicture();
        closeGump(compose);
        closeGump(message);
        closeGump(board);
        fillWorld();
    }
    EXPECT_EQ(windows_test::pixelsOffThe565Form(empty, shown[0], shown[1]), 0);
}

TEST_F(Boards, APrivateUseCharacterIsTypedIntoTheBody)
{
    BulletinBoardGump* board = openBoard();
    board->composeMessage(0, u"");
    BBMessageGump* compose = findMessageWindow(kBoard);
    ASSERT_NE(compose, nullptr);
    pressLeft(compose->x() + 40, compose->y() + BBMessageGump::kBodyTop + 2);
    releaseLeft(compose->x() + 40, compose->y() + BBMessageGump::kBodyTop + 2);
    ASSERT_EQ(gumpFocus(), compose);
    // The characters go to the focused gump, as the main window hands them on.
    for (char16_t c : std::u16string(u"a\uE024b\uE0FF"))
        gumpFocus()->onKey(c);
    ASSERT_EQ(compose->body().lineCount(), 1);
    EXPECT_EQ(compose->body().lines[0], u"a\uE024b\uE0FF");
}

// The message window's buttons, each found by its art and pressed through
// the hit test: post sends the composition and closes it, reply opens the
// board's composition answering the message's thread (or the message), and
// the arrows move the text one line while a line is there to move to.
struct MessageButtonRow {
    const char* name;
    uint32_t read; // the message read, or 0: the board's composition
    int32_t art;
    bool boardOpen;
    int32_t scrolledLines; // down-arrow steps taken before the press
    // What the press does.
    std::string posted; // the 0x71 packet sent, or empty
    bool windowStays;
    std::u16string replySubject; // the composition opened, or empty
    uint32_t replyTo;
    int32_t firstShown;
};

void PrintTo(const MessageButtonRow& row, std::ostream* out) { *out << row.name; }

class MessageButtons : public Boards, public testing::WithParamInterface<MessageButtonRow> {
protected:
    static Button* buttonWithArt(CGump& window, int32_t art)
    {
        for (CGump* child = window.firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == art)
                return static_cast<Button*>(child);
        return nullptr;
    }
};

TEST_P(MessageButtons, DoWhatTheirRowSays)
{
    const MessageButtonRow& row = GetParam();
    BulletinBoardGump* board = openBoard();
    ASSERT_NE(board, nullptr);
    post(kFirstMessage, 0, "Top");
    post(kFirstMessage + 1, kFirstMessage, "Answer");
    BBMessageGump* window = nullptr;
    if (row.read == 0) {
        // The board's post area opens the composition; the subject has the keys.
        click(board->x() + 30, board->y() + 180);
        window = findMessageWindow(kBoard);
        ASSERT_NE(window, nullptr);
        for (char16_t c : std::u16string(u"Hi"))
            gumpFocus()->onKey(c);
    } else {
        // The thread opened and the line double-clicked ask for the message
        // as the server then sends it.
        clickIcon(*board, kFirstMessage);
        doubleClickLine(*board, row.read);
        const char* subject = row.read == kFirstMessage ? "Top" : "Answer";
        dispatch(test::boardMessagePacket(kBoard, row.read, "Aldo", subject, "noon", { "one", "two", "three" }));
        window = findMessageWindow(row.read);
        ASSERT_NE(window, nullptr);
        window->moveTo(300, 100, true, nullptr, false);
    }
    for (int32_t i = 0; i < row.scrolledLines; ++i)
        window->scrollDown();
    if (!row.boardOpen)
        closeGump(board);
    GumpHandle held(window);
    Button* button = buttonWithArt(*window, row.art);
    ASSERT_NE(button, nullptr);
    int32_t x = button->width() / 2;
    int32_t y = button->height() / 2;
    button->localToScreen(x, y);
    takePackets();
    click(x, y);
    std::vector<Bytes> posted = takePacketsWithId(0x71);
    EXPECT_EQ(posted.empty() ? std::string() : hexOf(posted[0]), row.posted);
    EXPECT_LE(posted.size(), 1u);
    ASSERT_EQ(bool(held), row.windowStays);
    BBMessageGump* composition = row.read == 0 ? nullptr : findMessageWindow(kBoard);
    EXPECT_EQ(composition ? composition->subjectEntry()->text() : u"", row.replySubject);
    EXPECT_EQ(composition ? composition->replyTo() : 0u, row.replyTo);
    if (held) {
        EXPECT_EQ(window->body().firstShown, row.firstShown);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, MessageButtons,
    testing::Values(MessageButtonRow { "Post", 0, 2182, true, 0, "71 00 11 05 40 00 05 03 00 00 00 00 03 48 69 00 00",
                        false, u"", 0, 0 },
        MessageButtonRow { "ReplyToAReplyAnswersItsThread", kFirstMessage + 1, 2180, true, 0, "", true, u"RE: Answer",
            kFirstMessage, 0 },
        MessageButtonRow { "ReplyToATopMessageAnswersIt", kFirstMessage, 2180, true, 0, "", true, u"RE: Top",
            kFirstMessage, 0 },
        MessageButtonRow { "ReplyWithTheBoardClosed", kFirstMessage + 1, 2180, false, 0, "", true, u"", 0, 0 },
        MessageButtonRow { "Up", kFirstMessage + 1, 2084, true, 2, "", true, u"", 0, 1 },
        MessageButtonRow { "UpAtTheFirstLine", kFirstMessage + 1, 2084, true, 0, "", true, u"", 0, 0 },
        MessageButtonRow { "Down", kFirstMessage + 1, 2085, true, 1, "", true, u"", 0, 2 },
        MessageButtonRow { "DownAtTheLastLine", kFirstMessage + 1, 2085, true, 2, "", true, u"", 0, 2 }),
    [](const testing::TestParamInfo<MessageButtonRow>& row) { return std::string(row.param.name); });

} // namespace
