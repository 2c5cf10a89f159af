#include "data/targeting.h"
#include "fixtures/mahjong_server_packets.h"
#include "fixtures/sample_mahjong_art.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/click_owners.h"
#include "gump/mahjong_board_parts.h"
#include "gump/prompt_windows.h"
#include "gump/toggle_control.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_piece_gumps.h"
#include "mahjong/mahjong_table_area_panel.h"
#include "net/game_connection.h"
#include "support/gump_kind_rows.h"
#include "support/packet_tap.h"
#include "support/png_writer.h"
#include "text/cliloc_table.h"
#include "text/unicode_font.h"
#include "world/item.h"
#include "world/object_manager.h"
#include "world/world_services.h"

#include "gump/gump_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using fixture::MahjongServerPacket;
using namespace mahjong;

namespace {

constexpr uint32_t kBoardTable = 0x40000321;
constexpr uint32_t kBoardPlayer = 0x00000B0B;
using Bytes = std::vector<uint8_t>;

// The leave question as the messenger makes it: a child of the board whose OK
// asks the board and closes the question when the board lets it live.
class QuestionPrompts final : public PromptWindows {
public:
    CGump* openPrompt(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t code,
        std::u16string_view, bool) override
    {
        auto* question = new gump_test::PageGump(x, y, width, height, 0x1234);
        gumpLink(question, parent);
        last = GumpHandle(question);
        lastCode = code;
        ++opened;
        return question;
    }
    void pressOk()
    {
        CGump* question = last.get();
        ASSERT_NE(question, nullptr);
        if (question->parent()->onMessengerEvent(lastCode, 0, 0) && last)
            closeGump(question);
    }
    GumpHandle last;
    int32_t lastCode = -1;
    int32_t opened = 0;
};

class RecordingBoardParts final : public MahjongBoardParts {
public:
    CGump* openAmountChooser(int32_t x, int32_t y, int32_t maximum, AmountChosen chosen) override
    {
        auto* chooser = new gump_test::PageGump(x, y, 40, 20, 0x2222);
        gumpLink(chooser, nullptr);
        chooserMaximum = maximum;
        onChosen = chosen;
        ++choosers;
        lastChooser = GumpHandle(chooser);
        return chooser;
    }
    GumpHandle lastChooser;
    int32_t choosers = 0;
    int32_t chooserMaximum = -1;
    AmountChosen onChosen = nullptr;
};

class MahjongBoardWindow : public gump_test::Desktop {
protected:
    MahjongBoardWindow()
        : Desktop(1024, 768)
    {
        for (auto& [id, picture] : fixture::sampleMahjongGumpArt())
            art.add(id, picture);
        art.install();
        installUnicodeFont(kSeatStripFont, reinterpret_cast<const uint8_t*>(unicodeFace.data()), unicodeFace.size());
        setPlayerSerial(kBoardPlayer);
        m_previousParts = installService<MahjongBoardParts>(&parts);
        m_previousPrompts = installService<PromptWindows>(&prompts);
        installMahjongBoardWindow();
    }
    ~MahjongBoardWindow() override
    {
        uninstallMahjongBoardWindow();
        installService<PromptWindows>(m_previousPrompts);
        installService<MahjongBoardParts>(m_previousParts);
        targetingState() = {};
        setPlayerSerial(0);
        // The tap's connection goes with the test.
        releaseGameConnectionAtExit();
    }

    void receive(const MahjongServerPacket& packet)
    {
        const Bytes bytes = packet.bytes();
        handleMahjong(mahjongBoards(), bytes.data());
    }
    MahjongBoardGump& open()
    {
        receive(MahjongServerPacket(kBoardTable, kMahjongOpenBoard));
        MahjongBoardGump* board = openMahjongBoardGump();
        EXPECT_NE(board, nullptr);
        return *board;
    }
    // Seats the player at `tableSeat` with a seat of `kind`, three others around.
    MahjongBoardGump& seated(uint8_t kind, uint8_t tableSeat, int32_t score = 40)
    {
        MahjongBoardGump& board = open();
        MahjongServerPacket seats(kBoardTable, kMahjongAllSeats);
        seats.u16(4);
        for (uint8_t seat = 0; seat < 4; ++seat) {
            if (seat == tableSeat)
                seats.seat(kBoardPlayer, kind, seat, score, 0, "Player", 0);
            else
                seats.seat(0x100 + seat, kSeatKindPlayer, seat, 10 * seat, 0, "Robot", 0);
        }
        receive(seats);
        return board;
    }
    // The server lays tile `number` alone at (300, 300), free to be taken,
    // and the tile's gump stands there.
    MahjongTileGump& tileAlone(MahjongBoardGump& board, uint8_t number)
    {
        MahjongServerPacket alone(kBoardTable, kMahjongOneTile);
        alone.tile(number, 3, 300, 300, 0, 1, 0);
        receive(alone);
        MahjongTileGump& tile = *board.tileGump(number);
        tile.placeAt(300, 300);
        return tile;
    }
    // The 0xDA requests sent since the last call.
    std::vector<Bytes> sent()
    {
        std::vector<Bytes> requests;
        for (Bytes& packet : tap.take()) {
            if (!packet.empty() && packet[0] == 0xDA)
                requests.push_back(std::move(packet));
        }
        return requests;
    }
    static uint16_t subcommandOf(const Bytes& packet) { return uint16_t(packet[7] << 8 | packet[8]); }
    static void clickButton(Button* button)
    {
        button->onLeftDown(2, 2);
        button->onLeftUp(2, 2);
    }
    void tickPanel(MahjongBoardGump& board)
    {
        if (board.panel())
            board.panel()->tick();
    }
    // The table-area panel's four buttons, first to last.
    static std::vector<Button*> panelButtons(MahjongBoardGump& board)
    {
        std::vector<Button*> buttons;
        for (CGump* child = board.panel()->lastChild(); child; child = child->previous())
            if (child->is(GumpKind::Button))
                buttons.push_back(static_cast<Button*>(child));
        return buttons;
    }

    test::PacketTap tap;
    QuestionPrompts prompts;
    RecordingBoardParts parts;

private:
    MahjongBoardParts* m_previousParts = nullptr;
    PromptWindows* m_previousPrompts = nullptr;
};

TEST_F(MahjongBoardWindow, OpensOverTheWorldWithEveryPieceAndClosesAsTheServerSays)
{
    MahjongBoardGump& board = open();
    EXPECT_EQ(board.x(), kBoardX);
    EXPECT_EQ(board.y(), kBoardY);
    EXPECT_EQ(board.width(), 670);
    EXPECT_EQ(getMahjongTable(), board.table());
    for (int number = 0; number < kTileCount; ++number) {
        MahjongTileGump* tile = board.tileGump(uint8_t(number));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->parent(), &board);
        EXPECT_EQ(tile->x(), 323);
    }
    ASSERT_NE(board.dice(), nullptr);
    EXPECT_EQ(board.dice()->x(), 515);
    EXPECT_EQ(board.dice()->y(), 530);
    ASSERT_NE(board.panel(), nullptr);
    tickPanel(board);
    EXPECT_FALSE(board.panel()->isVisible()) << "nobody seated";

    // A close for another table is ignored; the table's own close sends nothing.
    receive(MahjongServerPacket(kBoardTable + 1, kMahjongCloseBoard));
    EXPECT_EQ(openMahjongBoardGump(), &board);
    receive(MahjongServerPacket(kBoardTable, kMahjongCloseBoard));
    EXPECT_EQ(openMahjongBoardGump(), nullptr);
    EXPECT_EQ(getMahjongTable(), nullptr);
    EXPECT_TRUE(sent().empty());
}

// The board's own children row by row: where each stands (the wall-break
// indicator stands where the table says, so only its tooltip is fixed) and
// the text its tooltip shows.
TEST_F(MahjongBoardWindow, EveryChildOfTheBoardStandsWhereItsRowSaysWithItsTooltip)
{
    MahjongBoardGump& board = open();
    struct ChildRow {
        const char* name;
        CGump* child;
        int32_t x; // -1: placed by the table state
        int32_t y;
        int32_t tooltip;
    };
    const ChildRow rows[] = {
        { "own-seat check box", board.ownSeatBox(), 495, 643, 1062707 },
        { "dice", board.dice(), 515, 530, 1062769 },
        { "wall-break indicator", board.wallBreakGump(), -1, -1, 1062770 },
    };
    for (const ChildRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.child, nullptr);
        EXPECT_EQ(row.child->parent(), &board);
        if (row.x >= 0) {
            EXPECT_EQ(row.child->x(), row.x);
            EXPECT_EQ(row.child->y(), row.y);
        }
        EXPECT_EQ(row.child->tooltipId(), row.tooltip);
    }
    EXPECT_EQ(board.ownSeatBox()->uncheckedArt(), 11400);
    EXPECT_EQ(board.ownSeatBox()->checkedArt(), 11410);
}

// The world tells the windows when an object leaves it (a move, a removal):
// the board goes with its own table only.
TEST_F(MahjongBoardWindow, TheBoardClosesWhenItsTableLeavesTheWorld)
{
    open();
    Item other(kBoardTable + 1, 0x0FAB, 0);
    worldService<ObjectViews>().objectLeftWorld(other);
    ASSERT_NE(openMahjongBoardGump(), nullptr);
    Item table(kBoardTable, 0x0FAB, 0);
    worldService<ObjectViews>().objectLeftWorld(table);
    EXPECT_EQ(openMahjongBoardGump(), nullptr);
    EXPECT_EQ(getMahjongTable(), nullptr);
}

TEST_F(MahjongBoardWindow, ANewOpenReplacesTheBoardAndTellsTheServerTheOldOneClosedOnce)
{
    open();
    receive(MahjongServerPacket(kBoardTable + 7, kMahjongOpenBoard));
    ASSERT_NE(getMahjongTable(), nullptr);
    EXPECT_EQ(getMahjongTable()->tableSerial(), kBoardTable + 7);
    const std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (Bytes { 0xDA, 0x00, 0x09, 0x40, 0x00, 0x03, 0x21, 0x00, 0x06 }));
}

// The open table opened again while nothing changed on it leaves the board as
// it is; once the server has changed the table, an open makes the new board
// the server asks for.
TEST_F(MahjongBoardWindow, TheOpenTableOpenedAgainUnchangedKeepsItsBoard)
{
    const GumpHandle board(&open());
    for (int32_t i = 0; i < 20; ++i)
        receive(MahjongServerPacket(kBoardTable, kMahjongOpenBoard));
    EXPECT_EQ(openMahjongBoardGump(), board.get()) << "the same open made the board again";
    EXPECT_TRUE(sent().empty()) << "the same open told the server the board closed";

    MahjongServerPacket tiles(kBoardTable, kMahjongOneTile);
    tiles.tile(5, 3, 100, 100, 0, 1, 0);
    receive(tiles);
    receive(MahjongServerPacket(kBoardTable, kMahjongOpenBoard));
    ASSERT_NE(openMahjongBoardGump(), nullptr);
    EXPECT_NE(openMahjongBoardGump(), board.get()) << "a changed table is opened anew";
    ASSERT_NE(getMahjongTable(), nullptr);
    EXPECT_TRUE(getMahjongTable()->isAsOpened());
    const std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(subcommandOf(requests[0]), kMahjongBoardClosed);
}

TEST_F(MahjongBoardWindow, LeavingThroughTheQuestionSendsTheCloseExactlyOnce)
{
    MahjongBoardGump& board = open();
    board.onRightUp(300, 300);
    ASSERT_EQ(prompts.opened, 1);
    EXPECT_EQ(prompts.last.get()->parent(), &board);
    EXPECT_EQ(prompts.last.get()->x(), 215);
    EXPECT_EQ(board.leaveQuestion(), prompts.last.get());
    prompts.pressOk();
    EXPECT_EQ(openMahjongBoardGump(), nullptr);
    EXPECT_FALSE(prompts.last);
    const std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(subcommandOf(requests[0]), kMahjongBoardClosed);
}

struct SeatStripCase {
    const char* name;
    uint32_t serial;
    uint8_t kind;
    uint8_t nameFlags;
    const char* seatName;
    uint32_t options;
    const char16_t* score;
    const char16_t* shownName;
    uint16_t colour;
};

class MahjongSeatStrips : public MahjongBoardWindow, public testing::WithParamInterface<SeatStripCase> { };

TEST_P(MahjongSeatStrips, ShowScoreAndName)
{
    const SeatStripCase& row = GetParam();
    MahjongBoardGump& board = open();
    MahjongServerPacket state(kBoardTable, kMahjongTableState);
    state.u32(row.options).u8(1).u8(1).u8(0).u16(0).u16(0).u8(0).u16(0).u16(0);
    receive(state);
    // Table seat 2 is view seat 2 while the player is not seated (rotation 1).
    MahjongServerPacket seat(kBoardTable, kMahjongOneSeat);
    seat.seat(row.serial, row.kind, 2, -5, 0, row.seatName, row.nameFlags);
    receive(seat);
    const SeatStripTexts texts = seatStripTexts(*board.table(), 2);
    EXPECT_EQ(texts.score, row.score);
    EXPECT_EQ(texts.name, row.shownName);
    EXPECT_EQ(texts.nameColour, row.colour);
}

INSTANTIATE_TEST_SUITE_P(Seats, MahjongSeatStrips,
    testing::Values(SeatStripCase { "ScoresShownByOption", 0x55, 1, 0, "Ann", 1, u"-5", u"Ann", 32736 },
        SeatStripCase { "ScoresHiddenWithoutOption", 0x55, 1, 0, "Ann", 0, u"----", u"Ann", 32736 },
        SeatStripCase { "EmptySeat", 0, 2, 0, "Ann", 1, u"-5", u"[---]", 31710 },
        SeatStripCase { "BracketedWithoutName", 0x55, 2, 1, "", 0, u"----", u"[???]", 31710 },
        SeatStripCase { "PlainWithoutName", 0x55, 2, 0, "", 0, u"----", u"???", 31710 },
        SeatStripCase { "Bracketed", 0x55, 2, 1, "Bo", 0, u"----", u"[Bo]", 31710 },
        SeatStripCase { "KindZeroIsNoSeat", 0x55, 0, 0, "Bo", 1, u"----", u"[---]", 31710 },
        // A byte above 0x7F is the character of its own value, not a
        // sign-extended one.
        SeatStripCase { "AHighByteKeepsItsCharacter", 0x55, 2, 0, "caf\xE9", 0, u"----", u"caf\u00E9", 31710 }),
    [](const testing::TestParamInfo<SeatStripCase>& seatCase) { return std::string(seatCase.param.name); });

TEST_F(MahjongBoardWindow, TheOwnScoreShowsWithoutTheOptionAndADragFromItOpensTheChooserPastFourPixels)
{
    MahjongBoardGump& board = seated(kSeatKindPlayer, 0, 75);
    EXPECT_EQ(seatStripTexts(*board.table(), 1).score, u"75");
    EXPECT_EQ(seatStripTexts(*board.table(), 2).score, u"----");
    // The own score area: three pieces of 20 x 16 from x 235, ending 152 above the bottom.
    const int32_t pressX = 250;
    const int32_t pressY = 670 - 16 - 152 + 4;
    ASSERT_TRUE(board.isInOwnScoreArea(pressX, pressY));
    board.onLeftDown(pressX, pressY);
    board.onDrag(pressX + 3, pressY - 3);
    EXPECT_EQ(parts.choosers, 0);
    EXPECT_EQ(board.x(), kBoardX) << "the board does not move either";
    board.onDrag(pressX + 6, pressY);
    EXPECT_EQ(parts.choosers, 1);
    EXPECT_EQ(parts.chooserMaximum, 75);

    // An amount of 0 starts nothing; another amount makes the score drag.
    parts.onChosen(0);
    EXPECT_EQ(board.scoreDrag(), nullptr);
    pointer.x = 600;
    pointer.y = 400;
    parts.onChosen(12);
    MahjongScoreDragGump* drag = board.scoreDrag();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(pointer.capture, drag);
    EXPECT_EQ(drag->amount(), 12u);

    // Dropped on the right side (region 10, board (600, 300)): score to view
    // seat 2, which is table seat 1 with the player at table seat 0.
    drag->setLocation(kBoardX + 600 - 30, kBoardY + 300 - 8);
    drag->onLeftUp(30, 8);
    EXPECT_EQ(board.scoreDrag(), nullptr);
    std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (Bytes { 0xDA, 0x00, 0x0E, 0x40, 0x00, 0x03, 0x21, 0x00, 0x0A, 0x01, 0, 0, 0, 12 }));

    // Dropped on the centre it sends nothing and goes; a right click removes it too.
    parts.onChosen(5);
    drag = board.scoreDrag();
    ASSERT_NE(drag, nullptr);
    drag->setLocation(kBoardX + 335 - 30, kBoardY + 335 - 8);
    drag->onLeftUp(30, 8);
    parts.onChosen(5);
    ASSERT_NE(board.scoreDrag(), nullptr);
    board.scoreDrag()->onRightUp(1, 1);
    EXPECT_EQ(board.scoreDrag(), nullptr);
    EXPECT_TRUE(sent().empty());
}

// The board answers for one amount chooser: a second drag from the own score
// replaces the first chooser, which would otherwise be left to outlive it.
TEST_F(MahjongBoardWindow, ASecondScoreChooserReplacesTheFirst)
{
    MahjongBoardGump& board = seated(kSeatKindPlayer, 0, 40);
    const int32_t pressX = 250;
    const int32_t pressY = 670 - 16 - 152 + 4;
    const auto dragFromOwnScore = [&] {
        board.onLeftDown(pressX, pressY);
        board.onDrag(pressX + 6, pressY);
        board.onLeftUp(pressX + 6, pressY);
    };
    dragFromOwnScore();
    const GumpHandle first = parts.lastChooser;
    ASSERT_TRUE(first);
    dragFromOwnScore();
    EXPECT_FALSE(first);
    EXPECT_TRUE(parts.lastChooser);
    EXPECT_EQ(parts.choosers, 2);
}

// Every top-level window the board opens for itself goes when the server
// closes the board, so none is left to act on the next table's board. The
// windows are read from the desktop's list after the board's gestures have
// opened them (the table-area panel, the amount chooser, the score drag), so
// one the board comes to open is covered as well.
TEST_F(MahjongBoardWindow, EveryWindowTheBoardOpensGoesWithIt)
{
    std::vector<GumpHandle> before;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        before.emplace_back(gump);
    MahjongBoardGump& board = seated(kSeatKindManager, 0, 75);
    tickPanel(board);
    const int32_t pressX = 250;
    const int32_t pressY = 670 - 16 - 152 + 4;
    board.onLeftDown(pressX, pressY);
    board.onDrag(pressX + 6, pressY);
    board.onLeftUp(pressX + 6, pressY);
    ASSERT_NE(parts.onChosen, nullptr);
    parts.onChosen(12);
    ASSERT_NE(board.scoreDrag(), nullptr);
    std::vector<GumpHandle> opened;
    std::set<std::string> names;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        const bool old = std::any_of(
            before.begin(), before.end(), [gump](const GumpHandle& kept) { return kept.get() == gump; });
        if (!old && gump != &board) {
            opened.emplace_back(gump);
            names.insert(gump->typeName());
        }
    }
    receive(MahjongServerPacket(kBoardTable, kMahjongCloseBoard));
    ASSERT_EQ(openMahjongBoardGump(), nullptr);
    for (const GumpHandle& window : opened)
        EXPECT_FALSE(window) << "left open: " << (window ? window.get()->typeName() : "");
    // The panel (named as the board is), the score drag and the chooser (a
    // plain window here) were all opened.
    EXPECT_EQ(names, (std::set<std::string> { "mahjong board gump", "mahjong score drag gump", "normal gump" }));
}

TEST_F(MahjongBoardWindow, APressElsewhereDragsTheBoardAndThePanelFollows)
{
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    tickPanel(board);
    ASSERT_TRUE(board.panel()->isVisible());
    EXPECT_EQ(board.panel()->x(), kBoardX + 670);
    board.onLeftDown(100, 100);
    board.onDrag(110, 104);
    EXPECT_EQ(board.x(), kBoardX + 10);
    EXPECT_EQ(board.y(), kBoardY + 4);
    tickPanel(board);
    EXPECT_EQ(board.panel()->x(), kBoardX + 10 + 670);
    EXPECT_EQ(board.panel()->y(), kBoardY + 4);
    EXPECT_EQ(parts.choosers, 0);
}

TEST_F(MahjongBoardWindow, ASeatOfKindTwoSeesNoPanelAndItsButtonsDoNothing)
{
    MahjongBoardGump& board = seated(kSeatKindPlayer, 1);
    tickPanel(board);
    EXPECT_FALSE(board.panel()->isVisible());
    auto* first = static_cast<Button*>(board.panel()->lastChild());
    ASSERT_NE(first, nullptr);
    clickButton(first);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MahjongBoardWindow, TheSeatPickNamesTheSideClickedInTableTerms)
{
    // The player at table seat 2: view seat 0 (left) is table seat 1.
    MahjongBoardGump& board = seated(kSeatKindManager, 2);
    ASSERT_EQ(board.table()->viewRotation(), 2);
    tickPanel(board);
    ASSERT_TRUE(board.panel()->isVisible());
    std::vector<Button*> buttons = panelButtons(board);
    ASSERT_EQ(buttons.size(), 4u);
    clickButton(buttons[0]);
    clickButton(buttons[1]);
    std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(subcommandOf(requests[0]), kMahjongTableButton1);
    EXPECT_EQ(subcommandOf(requests[1]), kMahjongTableButton2);

    clickButton(buttons[2]);
    ASSERT_TRUE(targetingState().targetingActive);
    pointer.x = kBoardX + 160;
    pointer.y = kBoardY + 300;
    board.onLeftUp(160, 300);
    EXPECT_FALSE(targetingState().targetingActive);
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (Bytes { 0xDA, 0x00, 0x0A, 0x40, 0x00, 0x03, 0x21, 0x00, 0x0F, 0x01 }));

    // The player's own side names nobody: nothing is sent and the pick ends.
    clickButton(buttons[3]);
    pointer.x = kBoardX + 300;
    pointer.y = kBoardY + 600;
    board.onLeftUp(300, 600);
    EXPECT_FALSE(targetingState().targetingActive);
    EXPECT_TRUE(sent().empty());
}

// A click on the board while targeting is suspended leaves the pick
// waiting; once the suspension ends the next click picks the side.
TEST_F(MahjongBoardWindow, ASuspendedTargetIsNotPickedByAClickOnTheBoard)
{
    MahjongBoardGump& board = seated(kSeatKindManager, 2);
    tickPanel(board);
    std::vector<Button*> buttons = panelButtons(board);
    ASSERT_EQ(buttons.size(), 4u);
    clickButton(buttons[2]);
    ASSERT_TRUE(targetingState().targetingActive);
    // A press and release at a screen point on the left side, as the mouse
    // code delivers them to the gump under the pointer.
    auto click = [&](int32_t x, int32_t y) {
        pointer.x = x;
        pointer.y = y;
        CGump* under = gumpHitTest(x, y, nullptr, true);
        ASSERT_EQ(under, &board);
        int32_t localX = x, localY = y;
        under->screenToLocal(localX, localY);
        under->onLeftDown(localX, localY);
        under->onLeftUp(localX, localY);
    };
    targetingState().suspended = true;
    click(kBoardX + 160, kBoardY + 300);
    EXPECT_TRUE(targetingState().targetingActive);
    EXPECT_TRUE(sent().empty());
    targetingState().suspended = false;
    click(kBoardX + 160, kBoardY + 300);
    EXPECT_FALSE(targetingState().targetingActive);
    const std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(subcommandOf(requests[0]), 15);
}

TEST_F(MahjongBoardWindow, TheOptionBoxesAndTheOwnSeatBoxSendTheirRequests)
{
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    ToggleControl* second = board.panel()->optionBox(1);
    second->setChecked(true);
    board.panel()->onControlChanged(second);
    board.ownSeatBox()->setChecked(true);
    board.onControlChanged(board.ownSeatBox());
    const std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Bytes { 0xDA, 0x00, 0x0D, 0x40, 0x00, 0x03, 0x21, 0x00, 0x11, 0, 0, 0, 2 }));
    EXPECT_EQ(requests[1], (Bytes { 0xDA, 0x00, 0x0D, 0x40, 0x00, 0x03, 0x21, 0x00, 0x16, 0, 0, 0, 1 }));
}

TEST_F(MahjongBoardWindow, ATileSlidesToItsNewPlaceAndRestartsFromWhereItIs)
{
    MahjongBoardGump& board = open();
    MahjongTileGump* tile = board.tileGump(7);
    ASSERT_NE(tile, nullptr);
    tile->setLocation(100, 100);
    // Table terms equal view terms before the player is seated.
    MahjongServerPacket move(kBoardTable, kMahjongOneTile);
    move.tile(7, 0, 100, 100, 0, 1, 0);
    receive(move);
    EXPECT_FALSE(tile->isSliding()) << "already there";
    move = MahjongServerPacket(kBoardTable, kMahjongOneTile);
    move.tile(7, 0, 201, 100, 0, 1, 0);
    receive(move);
    ASSERT_TRUE(tile->isSliding());
    clock.advance(500);
    tile->advanceSlide();
    EXPECT_EQ(tile->x(), 150);
    move = MahjongServerPacket(kBoardTable, kMahjongOneTile);
    move.tile(7, 0, 150, 300, 0, 1, 0);
    receive(move);
    clock.advance(500);
    tile->advanceSlide();
    EXPECT_EQ(tile->x(), 150);
    EXPECT_EQ(tile->y(), 200) << "halfway from (150, 100), where the second slide began";
    clock.advance(500);
    tile->advanceSlide();
    EXPECT_EQ(tile->y(), 300);
    EXPECT_FALSE(tile->isSliding());
}

// Every piece the player drags goes back to where the table has it when the
// drag is refused at its release: here the server seats everyone anew
// without the player while he drags. The pieces are the board's children as
// it made them. Those that no drag moves (a tile in the wall, the seat
// box) and those anyone moves (the dice, whose place is the player's own)
// are passed by.
TEST_F(MahjongBoardWindow, EveryPieceWhoseDragIsRefusedAtTheReleaseGoesBack)
{
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    tileAlone(board, 40);
    const auto seatThePlayer = [this](bool present) {
        MahjongServerPacket seats(kBoardTable, kMahjongAllSeats);
        seats.u16(present ? 4 : 3);
        for (uint8_t seat = 0; seat < 4; ++seat) {
            if (seat != 1)
                seats.seat(0x100 + seat, kSeatKindPlayer, seat, 10 * seat, 0, "Robot", 0);
            else if (present)
                seats.seat(kBoardPlayer, kSeatKindManager, seat, 40, 0, "Player", 0);
        }
        receive(seats);
    };
    // A press and a drag by (100, 50): whether the drag moved it.
    const auto pressAndDrag = [](CGump& piece) {
        const int32_t x = piece.x();
        const int32_t y = piece.y();
        piece.onLeftDown(3, 3);
        piece.onDrag(3 + 100, 3 + 50);
        return piece.x() != x || piece.y() != y;
    };
    const auto release = [](CGump& piece) { piece.onLeftUp(3 + 100, 3 + 50); };
    std::vector<GumpHandle> pieces;
    for (CGump* child = board.firstChild(); child; child = child->next())
        pieces.emplace_back(child);
    std::set<std::string> free;
    seatThePlayer(false);
    for (const GumpHandle& handle : pieces) {
        ASSERT_NE(handle.get(), nullptr);
        if (pressAndDrag(*handle.get()))
            free.insert(handle.get()->typeName());
        release(*handle.get());
    }
    std::set<std::string> refused;
    seatThePlayer(true);
    for (const GumpHandle& handle : pieces) {
        CGump* piece = handle.get();
        if (free.count(piece->typeName()))
            continue;
        const int32_t x = piece->x();
        const int32_t y = piece->y();
        if (!pressAndDrag(*piece)) {
            release(*piece);
            continue;
        }
        seatThePlayer(false);
        sent();
        release(*piece);
        // A tile slides back.
        clock.advance(kTileSlideMs);
        composeAll(false);
        refused.insert(piece->typeName());
        EXPECT_EQ(piece->x(), x) << piece->typeName();
        EXPECT_EQ(piece->y(), y) << piece->typeName();
        EXPECT_TRUE(sent().empty()) << piece->typeName();
        seatThePlayer(true);
    }
    EXPECT_EQ(refused,
        (std::set<std::string> {
            "mahjong tile gump", "mahjong dealer indicator gump", "mahjong wall break indicator gump" }));
    EXPECT_EQ(free, std::set<std::string> { "dice gump" });
}

// A tile the server lays another tile on while the player drags it is no
// longer his to move: the release puts it back under the new one.
TEST_F(MahjongBoardWindow, ATileCoveredDuringItsDragGoesBackAtTheRelease)
{
    MahjongBoardGump& board = seated(kSeatKindPlayer, 1);
    MahjongTileGump* tile = &tileAlone(board, 40);
    sent();
    tile->onLeftDown(5, 5);
    tile->onDrag(5 + 100, 5 + 50);
    ASSERT_NE(tile->x(), 300);
    MahjongServerPacket cover(kBoardTable, kMahjongOneTile);
    cover.tile(41, 3, 300, 300, 1, 1, 0);
    receive(cover);
    tile->onLeftUp(5 + 100, 5 + 50);
    clock.advance(kTileSlideMs);
    composeAll(false);
    EXPECT_EQ(tile->x(), 300);
    EXPECT_EQ(tile->y(), 300);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MahjongBoardWindow, PiecesShowTheirArtTurnedToTheirSeat)
{
    MahjongBoardGump& board = open();
    MahjongServerPacket tiles(kBoardTable, kMahjongSomeTiles);
    tiles.u16(2).tile(3, 5, 100, 100, 0, 0, 0x10).tile(4, 5, 200, 100, 0, 0, 0);
    receive(tiles);
    EXPECT_EQ(board.tileGump(3)->shownArt(), 11345);
    EXPECT_EQ(board.tileGump(3)->shownTurn(), 3);
    EXPECT_EQ(board.tileGump(3)->width(), 32) << "30 wide, rounded up to 8";
    EXPECT_EQ(board.tileGump(3)->height(), 20);
    EXPECT_EQ(board.tileGump(4)->shownArt(), 11340);
    EXPECT_EQ(board.dealerGump()->shownArt(), 11300);
    EXPECT_EQ(windTooltipCliloc(0), 1062713);
    EXPECT_EQ(windTooltipCliloc(1), 1062710);
    // Dice values come from the table state as they are, 0 and 7 included.
    MahjongServerPacket state(kBoardTable, kMahjongTableState);
    state.u32(0).u8(0).u8(7).u8(2).u16(10).u16(20).u8(1).u16(30).u16(40);
    receive(state);
    EXPECT_EQ(board.dice()->value(0), 0);
    EXPECT_EQ(board.dice()->value(1), 7);
    EXPECT_EQ(board.dealerGump()->shownArt(), 11302);
    EXPECT_EQ(board.dealerGump()->x(), 10);
    EXPECT_EQ(board.wallBreakGump()->x(), 30);
}

TEST_F(MahjongBoardWindow, ASeatOfKindTwoMovesTurnsAndFlipsTilesButNotTheIndicators)
{
    MahjongBoardGump& board = seated(kSeatKindPlayer, 1);
    MahjongServerPacket place(kBoardTable, kMahjongOneTile);
    place.tile(9, 3, 300, 300, 0, 1, 0);
    receive(place);
    MahjongTileGump* tile = board.tileGump(9);
    clock.advance(1000);
    tile->advanceSlide();
    ASSERT_EQ(tile->x(), 300);

    // A drag settles on the 5-pixel grid and the drop sends the move.
    tile->onLeftDown(5, 5);
    tile->onDrag(5 + 23, 5 + 2);
    EXPECT_EQ(tile->x(), 320);
    EXPECT_EQ(tile->y(), 300);
    tile->onLeftUp(5, 5);
    std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(subcommandOf(requests[0]), kMahjongMoveTile);
    EXPECT_EQ(board.table()->findTile(9)->x, 320);

    // A right click turns it; a double click flips it face up.
    tile->onRightUp(2, 2);
    EXPECT_EQ(board.table()->findTile(9)->direction, 2);
    tile->onLeftDown(2, 2);
    tile->onLeftUp(2, 2);
    tile->onLeftDown(2, 2);
    tile->onLeftUp(2, 2);
    EXPECT_TRUE(board.table()->findTile(9)->isFaceUp());
    requests = sent();
    ASSERT_EQ(requests.size(), 2u);

    // The dealer indicator ignores a kind-2 seat.
    board.dealerGump()->onRightUp(1, 1);
    board.dealerGump()->onLeftDown(1, 1);
    board.dealerGump()->onLeftUp(1, 1);
    board.dealerGump()->onLeftDown(1, 1);
    board.dealerGump()->onLeftUp(1, 1);
    EXPECT_TRUE(sent().empty());

    // The dice roll on a double click.
    board.dice()->onLeftDown(1, 1);
    board.dice()->onLeftUp(1, 1);
    board.dice()->onLeftDown(1, 1);
    board.dice()->onLeftUp(1, 1);
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(subcommandOf(requests[0]), kMahjongRollDice);
}

TEST_F(MahjongBoardWindow, TheBoardPictureIsTheTableWithScorePiecesAndSeatStrips)
{
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    GumpPage* face = board.page(0);
    ASSERT_NE(face, nullptr);
    // Per pixel against the pieces: the table's felt, the bottom score
    // pieces at (235 + 20k, 670 - 16 - 152) and the strips' places.
    const int32_t pieceTop = 670 - 16 - 152;
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const uint16_t expected = getGumpArtPixel(kScorePieceArt, x, y);
                ASSERT_EQ(face->pixel(235 + 20 * k + x, pieceTop + y) & 0x7FFF, expected & 0x7FFF)
                    << k << " " << x << " " << y;
            }
        }
    }
    // The top pieces are turned half round: their art's (0, 0) lands at the far corner.
    EXPECT_EQ(face->pixel(670 - 3 * 20 - 236 + 19, 152 + 15) & 0x7FFF, getGumpArtPixel(kScorePieceArt, 0, 0) & 0x7FFF);
    EXPECT_EQ(face->pixel(100, 100), getGumpArtPixel(kBoardArt, 100, 100));
    // The own strip (view seat 1) lies at (4 * 20 + 234, 670 - 18 - 152), 177
    // wide: ink inside it, the felt left of it.
    bool inked = false;
    for (int32_t y = 670 - 18 - 152; y < 670 - 152 && !inked; ++y)
        for (int32_t x = 314; x < 314 + 177 && !inked; ++x)
            inked = face->pixel(x, y) != getGumpArtPixel(kBoardArt, x, y);
    EXPECT_TRUE(inked);

    tickPanel(board);
    composeAll(false);
    const std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("mahjong_board.png"), shown.data(), 1024, 768, 1024);
    const uint64_t hash = test::surfaceHash(shown.data(), 1024, 768, 1024);
    EXPECT_EQ(hash, 0xab319ff5ea6e3b2cull) << std::hex << hash;
}

} // namespace

namespace {

TEST_F(MahjongBoardWindow, TheTablesRunnerMovesTurnsAndWindsTheDealerAndMovesTheWallBreak)
{
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    MahjongServerPacket state(kBoardTable, kMahjongTableState);
    state.u32(0).u8(1).u8(1).u8(0).u16(100).u16(100).u8(1).u16(300).u16(300);
    receive(state);
    MahjongDealerIndicatorGump* dealer = board.dealerGump();
    dealer->onLeftDown(5, 5);
    dealer->onDrag(5 + 13, 5 + 7);
    EXPECT_EQ(dealer->x(), 113) << "a grid of one pixel";
    dealer->onLeftUp(5, 5);
    EXPECT_EQ(board.table()->dealer().x, 113);
    dealer->onRightUp(1, 1);
    EXPECT_EQ(board.table()->dealer().direction, 2);
    // A double click advances the wind.
    dealer->onLeftDown(1, 1);
    dealer->onLeftUp(1, 1);
    dealer->onLeftDown(1, 1);
    dealer->onLeftUp(1, 1);
    EXPECT_EQ(board.table()->dealer().wind, 1);
    EXPECT_EQ(dealer->shownArt(), 11301);

    MahjongWallBreakIndicatorGump* wall = board.wallBreakGump();
    wall->onLeftDown(3, 3);
    wall->onDrag(3 + 700, 3);
    EXPECT_EQ(wall->x(), 670 - 25) << "kept on the board";
    wall->onLeftUp(3, 3);
    std::vector<Bytes> requests = sent();
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(subcommandOf(requests[i]), kMahjongMoveDealer) << i;
    EXPECT_EQ(requests[3], (Bytes { 0xDA, 0x00, 0x0D, 0x40, 0x00, 0x03, 0x21, 0x00, 0x15, 0x02, 0x85, 0x01, 0x2C }));
}

// What each window of the mahjong board answers to the gump framework, row
// by row as the framework's table of kinds gives it: the five pieces are
// small draggable pictures that stay through every close-all; the board and
// its table-area panel close by it.
const test::GumpKindRow kMahjongRows[] = {
    { "Board", [] { return static_cast<CGump*>(openMahjongBoardGump()); }, "mahjong board gump", true,
        { GumpKind::MahjongBoard } },
    { "TableAreaPanel", [] { return static_cast<CGump*>(openMahjongBoardGump()->panel()); }, "mahjong board gump",
        true, {} },
    { "Tile", [] { return static_cast<CGump*>(openMahjongBoardGump()->tileGump(0)); }, "mahjong tile gump", false,
        {} },
    { "Dice", [] { return static_cast<CGump*>(openMahjongBoardGump()->dice()); }, "dice gump", false, {} },
    { "DealerIndicator", [] { return static_cast<CGump*>(openMahjongBoardGump()->dealerGump()); },
        "mahjong dealer indicator gump", false, {} },
    { "WallBreakIndicator", [] { return static_cast<CGump*>(openMahjongBoardGump()->wallBreakGump()); },
        "mahjong wall break indicator gump", false, {} },
    { "ScoreDrag",
        [] {
            MahjongBoardGump* board = openMahjongBoardGump();
            board->startScoreDrag(5);
            return static_cast<CGump*>(board->scoreDrag());
        },
        "mahjong score drag gump", false, {} },
};

class MahjongKinds : public MahjongBoardWindow, public ::testing::WithParamInterface<test::GumpKindRow> { };

TEST_P(MahjongKinds, AnswersAsTheTableOfKindsSays)
{
    seated(kSeatKindManager, 1);
    CGump* gump = GetParam().make();
    ASSERT_NE(gump, nullptr);
    test::expectKindRow(*gump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, MahjongKinds, ::testing::ValuesIn(kMahjongRows), test::gumpKindRowName);

// The table-area panel's controls row by row, each found by the hit test at
// its place on the panel: its class, its arts, its label and tooltip, and the
// request a click on it sends (the two side picks after a click on the left
// side of the board).
TEST_F(MahjongBoardWindow, EachPanelControlStandsWhereItsRowSaysAndSendsItsRequest)
{
    struct PanelControlRow {
        const char* name;
        int32_t x, y;
        bool toggle;
        int32_t up, down, hover;
        int32_t label;
        int32_t tooltip;
        uint16_t subcommand;
        bool sidePick;
        uint8_t optionBits;
    };
    const PanelControlRow rows[] = {
        { "first button", 19, 80, false, 11390, 11392, 11391, 1062700, 1062768, 12, false, 0 },
        { "second button", 19, 120, false, 11390, 11392, 11391, 1062702, 1062767, 13, false, 0 },
        { "third button", 19, 160, false, 11390, 11392, 11391, 1062705, 1062765, 15, true, 0 },
        { "fourth button", 19, 200, false, 11390, 11392, 11391, 1062706, 1062766, 16, true, 0 },
        { "first box", 25, 430, true, 9720, 9723, 0, 0, 1062764, 17, false, 1 },
        { "second box", 25, 470, true, 9720, 9723, 0, 0, 1062708, 17, false, 2 },
    };
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    tickPanel(board);
    MahjongTableAreaPanel* panel = board.panel();
    ASSERT_TRUE(panel->isVisible());
    auto click = [&](int32_t x, int32_t y) -> CGump* {
        pointer.x = x;
        pointer.y = y;
        CGump* under = gumpHitTest(x, y, nullptr, true);
        if (!under)
            return nullptr;
        int32_t localX = x, localY = y;
        under->screenToLocal(localX, localY);
        under->onLeftDown(localX, localY);
        under->onLeftUp(localX, localY);
        return under;
    };
    for (const PanelControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t x = panel->x() + row.x + 4;
        const int32_t y = panel->y() + row.y + 4;
        CGump* control = gumpHitTest(x, y, nullptr, true);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parent(), panel);
        EXPECT_EQ(control->x(), row.x);
        EXPECT_EQ(control->y(), row.y);
        EXPECT_EQ(control->tooltipId(), row.tooltip);
        if (row.toggle) {
            ASSERT_TRUE(control->is(GumpKind::ToggleControl));
            const auto* box = static_cast<ToggleControl*>(control);
            EXPECT_EQ(box->uncheckedArt(), row.up);
            EXPECT_EQ(box->checkedArt(), row.down);
        } else {
            ASSERT_TRUE(control->is(GumpKind::Button));
            const auto* button = static_cast<LabelButton*>(control);
            EXPECT_EQ(button->upArt(), row.up);
            EXPECT_EQ(button->downArt(), row.down);
            EXPECT_EQ(button->hoverArt(), row.hover);
            WString label;
            getClilocString(label, row.label, 0);
            EXPECT_EQ(std::u16string(button->label().c_str() ? button->label().c_str() : u""),
                std::u16string(label.c_str() ? label.c_str() : u""));
        }
        ASSERT_EQ(click(x, y), control);
        if (row.sidePick) {
            EXPECT_TRUE(sent().empty());
            ASSERT_TRUE(targetingState().targetingActive);
            click(board.x() + 160, board.y() + 300);
        }
        std::vector<Bytes> requests = sent();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(subcommandOf(requests[0]), row.subcommand);
        if (row.toggle) {
            ASSERT_EQ(requests[0].size(), 13u);
            EXPECT_EQ(requests[0][12], row.optionBits);
            click(x, y);
            sent();
        }
    }
}

// The pictures of the pieces row by row: the art each shows, the turn and the
// size of its page (as wide as the picture, rounded up to 8 pixels).
TEST_F(MahjongBoardWindow, EveryPieceShowsThePictureItsRowNames)
{
    static const auto pictures = fixture::sampleMahjongGumpArt();
    auto size = [](int32_t id) {
        int32_t width = 0, height = 0;
        getGumpArtSize(id, width, height);
        return std::pair { width, height };
    };
    auto roundUp8 = [](int32_t width) { return (width + 7) & ~7; };
    MahjongBoardGump& board = seated(kSeatKindManager, 1);
    const auto [tileWidth, tileHeight] = size(11340);
    for (uint8_t direction = 0; direction < 4; ++direction) {
        for (uint8_t flags : { uint8_t(0), uint8_t(0x10) }) {
            SCOPED_TRACE(testing::Message() << "direction " << int(direction) << " flags " << int(flags));
            MahjongServerPacket tiles(kBoardTable, kMahjongSomeTiles);
            tiles.u16(1).tile(9, 4, 300, 300, 0, direction, flags);
            receive(tiles);
            MahjongTileGump* tile = board.tileGump(9);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->shownArt(), flags ? 11340 + 4 : 11340);
            EXPECT_EQ(tile->shownTurn(), (direction + 3) % 4);
            const bool sideways = direction == 0 || direction == 2;
            EXPECT_EQ(tile->width(), roundUp8(sideways ? tileHeight : tileWidth));
            EXPECT_EQ(tile->height(), sideways ? tileWidth : tileHeight);
        }
    }
    const auto [dealerWidth, dealerHeight] = size(11300);
    for (uint8_t wind = 0; wind < 4; ++wind) {
        for (uint8_t direction = 0; direction < 4; ++direction) {
            SCOPED_TRACE(testing::Message() << "wind " << int(wind) << " direction " << int(direction));
            MahjongServerPacket state(kBoardTable, kMahjongTableState);
            state.u32(0).u8(1).u8(2).u8(wind).u16(100).u16(100).u8(direction).u16(200).u16(200);
            receive(state);
            MahjongDealerIndicatorGump* dealer = board.dealerGump();
            EXPECT_EQ(dealer->shownArt(), 11300 + wind);
            const bool sideways = direction == 0 || direction == 2;
            EXPECT_EQ(dealer->width(), roundUp8(sideways ? dealerHeight : dealerWidth));
            EXPECT_EQ(dealer->height(), sideways ? dealerWidth : dealerHeight);
        }
        EXPECT_EQ(windTooltipCliloc(wind), 1062710 + (wind + 3) % 4);
    }
    const auto [dieWidth, dieHeight] = size(11280);
    DiceGump* dice = board.dice();
    EXPECT_EQ(dice->width(), roundUp8(2 * dieWidth));
    EXPECT_EQ(dice->height(), dieHeight);
    for (int32_t value = 1; value <= 6; ++value) {
        dice->setValue(0, value, false);
        dice->setValue(1, 7 - value, true);
        for (int32_t die = 0; die < 2; ++die) {
            const fixture::GumpArtPicture& face = pictures.at(11279 + (die == 0 ? value : 7 - value));
            EXPECT_EQ(dice->page(0)->pixel(die * dieWidth + dieWidth / 2, dieHeight / 2),
                face.at(dieWidth / 2, dieHeight / 2))
                << "die " << die << " value " << value;
        }
    }
    const auto [breakWidth, breakHeight] = size(11320);
    MahjongWallBreakIndicatorGump* wallBreak = board.wallBreakGump();
    EXPECT_EQ(wallBreak->width(), roundUp8(breakWidth));
    EXPECT_EQ(wallBreak->height(), breakHeight);
    EXPECT_EQ(wallBreak->page(0)->pixel(breakWidth / 2, 3), pictures.at(11320).at(breakWidth / 2, 3));
    const auto [scoreWidth, scoreHeight] = size(11321);
    board.startScoreDrag(5);
    MahjongScoreDragGump* score = board.scoreDrag();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->width(), roundUp8(3 * scoreWidth));
    EXPECT_EQ(score->height(), scoreHeight);
    for (int32_t piece = 0; piece < 3; ++piece)
        EXPECT_EQ(score->page(0)->pixel(piece * scoreWidth + 3, scoreHeight / 2), pictures.at(11321).at(3, scoreHeight / 2));
}

// Every piece of the board that counts double clicks, as the board opens
// it (the tiles count as the other pieces do, once the table lets the seat
// take them): each click counter the program lists for it is found a point a click
// reaches, where two clicks just past the double-click time stay two single
// clicks and two at the double-click time make a double click.
struct PieceRow {
    const char* name;
    CGump* (*open)();
};

const PieceRow kPieceRows[] = {
    { "Dice", [] { return static_cast<CGump*>(openMahjongBoardGump()->dice()); } },
    { "DealerIndicator", [] { return static_cast<CGump*>(openMahjongBoardGump()->dealerGump()); } },
    { "WallBreakIndicator", [] { return static_cast<CGump*>(openMahjongBoardGump()->wallBreakGump()); } },
};

class EachMahjongClickOwner : public MahjongBoardWindow, public ::testing::WithParamInterface<PieceRow> { };

TEST_P(EachMahjongClickOwner, TakesTwoSlowClicksForTwoSingleClicks)
{
    seated(kSeatKindManager, 1);
    gump_test::ClickDriver driver(pointer, clock);
    gump_test::expectWindowCountsSlowClicksAsSingles(GetParam().name, GetParam().open(), driver);
}

INSTANTIATE_TEST_SUITE_P(Pieces, EachMahjongClickOwner, ::testing::ValuesIn(kPieceRows),
    [](const testing::TestParamInfo<PieceRow>& row) { return std::string(row.param.name); });

} // namespace
