/*
 * Builds and runs the single mahjong board window. The constructor creates the table model, links
 * the text log, table-area panel, own-seat box, one gump per tile, the dice and the dealer and
 * wall-break indicators, then draws the picture. The model calls back through the MahjongTableHost
 * methods to refresh those parts, restack them and send requests. The mouse handlers move the
 * window, start a score transfer from the own score area, answer a target pick or ask whether to
 * leave. A static slot holds the open board, and the free functions and the three installed
 * listeners all reach the board through it.
 */
#include "mahjong/mahjong_board_gump.h"

#include "core/wide_text.h"
#include "data/targeting.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/generic_gump.h"
#include "mahjong/mahjong_packets.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/mahjong_board_parts.h"
#include "gump/property_cache.h"
#include "gump/prompt_windows.h"
#include "gump/toggle_control.h"
#include "mahjong/mahjong_piece_gumps.h"
#include "mahjong/mahjong_table_area_panel.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "world/item.h"
#include "world/object_manager.h"
#include "world/world_services.h"

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace mahjong {

namespace {

constexpr int32_t kOwnSeatBoxX = 495;
constexpr int32_t kOwnSeatBoxY = 643;
constexpr int32_t kOwnSeatBoxTooltip = 1062707;
constexpr int32_t kDiceX = 515;
constexpr int32_t kDiceY = 530;
constexpr int32_t kDiceTooltip = 1062769;
constexpr int32_t kWallBreakTooltip = 1062770;
// The leave question's box, relative to the board; kLeavePromptCode is both the code the prompt
// opens with and the code onMessengerEvent checks, so the two stay in step.
constexpr int32_t kLeaveX = 215;
constexpr int32_t kLeaveY = 260;
constexpr int32_t kLeaveWidth = 240;
constexpr int32_t kLeaveHeight = 140;
constexpr int32_t kLeavePromptCode = 0;
// The strip's height when the font cannot be measured.
constexpr int32_t kSeatStripLineHeight = 18;

// Holds the open board: the constructor sets it, and the destructor clears it only while it still
// names that board; every free function below reads it.
MahjongBoardGump*& boardSlot()
{
    static MahjongBoardGump* board = nullptr;
    return board;
}

// The dice's click action; it asks the open table, if any, to send a roll request and ignores the
// gump it is given.
void rollDice(DiceGump&)
{
    if (MahjongTable* table = getMahjongTable())
        table->sendRollDice();
}

// The amount chooser's callback reaches the board through the slot rather than holding a pointer,
// so with no board open the chosen amount is dropped.
void scoreAmountChosen(int32_t amount)
{
    if (MahjongBoardGump* board = openMahjongBoardGump())
        board->startScoreDrag(amount);
}

// The board window for the packet handler.
class BoardWindowControl final : public MahjongBoardControl {
public:
    // These forward to the free functions below; destroyBoard closes the window with its model
    // still in place, so the destructor sends the board-closed request, whereas closeBoard drops
    // the model first.
    MahjongTable* openTable() override { return getMahjongTable(); }
    void openBoard(uint32_t tableSerial) override { openMahjongBoard(tableSerial); }
    void closeBoard() override { closeMahjongBoard(); }
    void destroyBoard() override
    {
        if (MahjongBoardGump* board = openMahjongBoardGump())
            closeGump(board);
    }
};

// A seated player's property list arriving redraws the seat strips (the
// names may come from it).
class SeatPropertyLists final : public PropertyListViews {
public:
    // Only a serial found among the open table's seats causes a redraw; every other property list
    // is ignored.
    void propertyListArrived(uint32_t serial) override
    {
        MahjongTable* table = getMahjongTable();
        if (table && table->findSeatBySerial(serial))
            table->refreshBoard();
    }
};

// The table item leaving the world takes its board window with it.
class MahjongTableObjectViews final : public ObjectViews {
public:
    // Compares the leaving item with the open board's table serial; a board whose model was
    // dropped has no table and is left open.
    void objectLeftWorld(Item& item) override
    {
        MahjongBoardGump* board = openMahjongBoardGump();
        MahjongTable* table = board ? board->table() : nullptr;
        if (table && table->tableSerial() == item.serial)
            closeGump(board);
    }
};

// Groups the board control and the two listeners so that g_services creates and resets them
// together.
struct BoardWindowServices {
    InstalledService<MahjongBoardControl, BoardWindowControl> boards;
    InstalledListener<PropertyListViews, SeatPropertyLists> seatLists;
    InstalledListener<ObjectViews, MahjongTableObjectViews> tableViews;
};

std::unique_ptr<BoardWindowServices> g_services;

} // namespace

SeatStripTexts seatStripTexts(const MahjongTable& table, uint8_t viewSeat)
{
    SeatStripTexts texts;
    const MahjongSeat* seat = table.findSeat(viewSeat);
    const bool showScore = seat && ((viewSeat == 1 && table.ownSeat()) || (table.options() & 1) != 0);
    texts.score = showScore ? bytesToWideString(std::to_string(seat->score)) : u"----";
    if (!seat || seat->serial == 0) {
        texts.name = u"[---]";
    } else if (seat->nameFlags & 1) {
        texts.name = seat->name.empty() ? u"[???]" : u"[" + bytesToWideString(seat->name) + u"]";
    } else {
        texts.name = seat->name.empty() ? u"???" : bytesToWideString(seat->name);
    }
    if (seat && seat->kind == kSeatKindManager)
        texts.nameColour = kManagerNameColour;
    return texts;
}

MahjongBoardGump::MahjongBoardGump(uint32_t tableSerial)
    : CGump(kBoardX, kBoardY, nullptr, 1, kBoardSize, kBoardSize)
{
    setTypeName("mahjong board gump");
    addKind(GumpKind::MahjongBoard);
    boardSlot() = this;
    page(0)->allocate(kBoardSize, kBoardSize);
    // Falling back to kBoardSize keeps the layout sums in drawPicture and isInOwnScoreArea usable
    // when the board art cannot be measured.
    if (!getGumpArtSize(kBoardArt, m_artWidth, m_artHeight))
        m_artWidth = m_artHeight = kBoardSize;
    getGumpArtSize(kScorePieceArt, m_pieceWidth, m_pieceHeight);

    m_table = std::make_unique<MahjongTable>(tableSerial, *this);
    m_textLog = GumpHandle(service<MahjongBoardParts>().openTextLog(*this));
    // The panel is linked top-level with no parent, so bringToFront raises it separately and the
    // destructor closes it itself.
    m_panel = new MahjongTableAreaPanel(*this);
    gumpLink(m_panel, nullptr);
    m_ownSeatBox = new ToggleControl(kOwnSeatBoxX, kOwnSeatBoxY, kOwnSeatBoxOffArt, kOwnSeatBoxOnArt, 0, 0, "",
        false, kOwnSeatBoxOffArt, kOwnSeatBoxOnArt);
    m_ownSeatBox->setTooltipId(kOwnSeatBoxTooltip);
    gumpLink(m_ownSeatBox, this);
    // Each tile's gump is stored under its tile number, the index tileGump and forgetTileGump use;
    // refresh draws it from the model at once.
    for (const MahjongTile& tile : m_table->tiles()) {
        auto* gump = new MahjongTileGump(*this, tile);
        m_tiles[tile.number] = gump;
        gumpLink(gump, this);
        gump->refresh();
    }
    m_dice = new DiceGump(kDiceX, kDiceY, 2);
    m_dice->setAction(rollDice);
    m_dice->setTooltipId(kDiceTooltip);
    gumpLink(m_dice, this);
    m_dealer = new MahjongDealerIndicatorGump(*this);
    gumpLink(m_dealer, this);
    m_dealer->refresh();
    m_wallBreak = new MahjongWallBreakIndicatorGump(*this);
    m_wallBreak->setTooltipId(kWallBreakTooltip);
    gumpLink(m_wallBreak, this);
    m_wallBreak->refresh();
    // Runs once every part exists, so the dice, option boxes and own-seat box take the model's
    // state.
    refreshBoard();
}

MahjongBoardGump::~MahjongBoardGump()
{
    // A seat pick of the table-area panel ends with the board.
    GumpPointer& pointer = service<GumpPointer>();
    // Clearing the callback and command before endTargeting means a pending seat pick can no
    // longer run against this board.
    pointer.setCursorForGumpType(0);
    TargetingState& targeting = targetingState();
    targeting.callback = nullptr;
    targeting.command = {};
    endTargeting();
    if (boardSlot() == this)
        boardSlot() = nullptr;
    // m_panel is nulled before the panel is told and closed, so anything reaching the board while
    // the panel closes finds no panel.
    if (MahjongTableAreaPanel* panel = m_panel) {
        m_panel = nullptr;
        panel->forgetBoard();
        closeGump(panel);
    }
    // The score drag and the amount chooser are top-level: they go with the
    // board they carry or count score for.
    if (MahjongScoreDragGump* drag = m_scoreDrag) {
        m_scoreDrag = nullptr;
        closeGump(drag);
    }
    closeGump(m_scoreChooser.get());
    // Only a board still holding its model tells the server it closed; closeMahjongBoard drops the
    // model beforehand.
    if (m_table) {
        m_table->sendBoardClosed();
        m_table.reset();
    }
    // The pieces clear their names here while the board is still whole.
    deleteChildren();
}

void MahjongBoardGump::bringToFront(bool keepFocus)
{
    // The handle tells whether the base call destroyed this board; only a surviving board also
    // raises its top-level panel, through the base version so the panel's own override is
    // bypassed.
    GumpHandle self(this);
    CGump::bringToFront(keepFocus);
    if (self && m_panel)
        m_panel->CGump::bringToFront(keepFocus);
}

// The press point, in board coordinates, is what onDrag measures from and what decides a score
// drag.
void MahjongBoardGump::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
}

void MahjongBoardGump::onLeftUp(int32_t, int32_t)
{
    GumpHandle self(this);
    TargetingState& targeting = targetingState();
    // Any left release on the board while a pick is active, has a callback and is not suspended
    // answers the pick with the player as a mobile player target.
    if (targeting.targetingActive && targeting.callback && !targeting.suspended) {
        // The pick clears the callback it runs in: run a copy.
        auto pick = targeting.callback;
        TargetChoice player;
        player.serial = ::playerSerial();
        player.isMobile = player.isPlayer = true;
        pick(player);
    }
    // The pick may have closed the board, so members are touched only if it survived.
    if (!self)
        return;
    m_pressed = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void MahjongBoardGump::onRightUp(int32_t, int32_t)
{
    GumpHandle self(this);
    // Opening the prompt may destroy the board; the handle is checked before the question is
    // stored for restack to keep on top.
    CGump* question = service<PromptWindows>().openPrompt(this, kLeaveX, kLeaveY, kLeaveWidth, kLeaveHeight,
        kLeavePromptCode, localizedText(kLeaveQuestionCliloc), true);
    if (!self)
        return;
    if (question)
        m_leaveQuestion = GumpHandle(question);
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void MahjongBoardGump::onMouseOver(int32_t, int32_t)
{
    GumpPointer& pointer = service<GumpPointer>();
    // The target cursor shows over the board only while targeting and not minimised; otherwise the
    // board's plain cursor.
    if (targetingState().targetingActive && !isMinimised())
        pointer.setCursorKind(kTargetCursorKind);
    else
        pointer.setCursorForGumpType(0);
}

void MahjongBoardGump::onDrag(int32_t x, int32_t y)
{
    if (!m_pressed)
        return;
    // A press in the own score area with an own seat never moves the window: moves within
    // kScoreDragThreshold on both axes are ignored, and a larger one opens the amount chooser once
    // because m_pressed clears. For example, pressing at x 240 and dragging to x 245 gives dx 5 >
    // 4, which opens it.
    if (isInOwnScoreArea(m_pressX, m_pressY) && m_table && m_table->ownSeat()) {
        if (std::abs(x - m_pressX) <= kScoreDragThreshold && std::abs(y - m_pressY) <= kScoreDragThreshold)
            return;
        m_pressed = false;
        openScoreChooser();
        return;
    }
    // Any other press drags the window by the offset from the press point.
    moveBy(x - m_pressX, y - m_pressY, true, nullptr, true);
}

void MahjongBoardGump::onControlChanged(CGump* control)
{
    // Only the own-seat box reaches the model, and only when there is an own seat to flag.
    if (control == m_ownSeatBox && m_table && m_table->ownSeat())
        m_table->setOwnSeatFlag(m_ownSeatBox->isChecked());
}

bool MahjongBoardGump::onMessengerEvent(int32_t code, int32_t, int32_t)
{
    // Codes other than the leave prompt's are passed over with true; the leave code clears the
    // stored question, closes the board and returns false.
    if (code != kLeavePromptCode)
        return true;
    // OK on the leave question: the board goes, and the question with it.
    m_leaveQuestion = GumpHandle();
    closeGump(this);
    return false;
}

WString MahjongBoardGump::getTooltipText(int32_t x, int32_t y)
{
    if (isInOwnScoreArea(x, y))
        return WString(localizedText(kOwnScoreTooltipCliloc).c_str());
    return {};
}

bool MahjongBoardGump::isInOwnScoreArea(int32_t x, int32_t y) const
{
    // The area covers the three score pieces on the bottom side, where drawPicture puts them at k
    // * piece width + 235. With pieces 20 x 30 and art height 670, x runs 235..294 and y runs
    // 488..517.
    return x > 234 && x <= 3 * m_pieceWidth + 234 && y >= m_artHeight - m_pieceHeight - 152
        && y <= m_artHeight - 153;
}

uint32_t MahjongBoardGump::playerSerial() const { return ::playerSerial(); }

void MahjongBoardGump::sendRequest(uint32_t tableSerial, const MahjongRequest& request)
{
    sendMahjongRequest(tableSerial, request);
}

void MahjongBoardGump::tileChanged(const MahjongTile& tile)
{
    // Tile numbers without a gump, never made or already forgotten, are skipped.
    if (MahjongTileGump* gump = tileGump(tile.number))
        gump->refresh();
}

void MahjongBoardGump::tilePlaced(const MahjongTile& tile)
{
    if (MahjongTileGump* gump = tileGump(tile.number))
        gump->placeAt(tile.x, tile.y);
}

void MahjongBoardGump::dealerChanged()
{
    if (m_dealer)
        m_dealer->refresh();
}

void MahjongBoardGump::wallBreakChanged()
{
    if (m_wallBreak)
        m_wallBreak->refresh();
}

void MahjongBoardGump::refreshBoard()
{
    drawPicture();
    if (!m_table)
        return;
    // The dice are set only when a model exists; the own-seat box shows seat flag bit 0.
    if (m_dice) {
        m_dice->setValue(0, m_table->die1(), false);
        m_dice->setValue(1, m_table->die2(), true);
    }
    if (m_panel)
        m_panel->setOptionBoxes(m_table->options());
    const MahjongSeat* own = m_table->ownSeat();
    if (m_ownSeatBox && own) {
        m_ownSeatBox->setChecked((own->seatFlags & 1) != 0);
        m_ownSeatBox->redraw();
    }
}

void MahjongBoardGump::restack(std::span<const uint8_t> tilesBottomToTop)
{
    GumpHandle self(this);
    // Each bringToFront puts that part on top, so raising in this order leaves the log lowest,
    // then the dealer, the tiles bottom to top, the dice, the wall break, and the leave question
    // highest. Each raise rechecks the board and the part because a raise may destroy either.
    auto raise = [&](CGump* gump) {
        if (self && gump && isValidGump(gump))
            gump->bringToFront(true);
    };
    raise(m_textLog.get());
    raise(m_dealer);
    for (uint8_t number : tilesBottomToTop)
        raise(tileGump(number));
    raise(m_dice);
    raise(m_wallBreak);
    raise(m_leaveQuestion.get());
}

void MahjongBoardGump::forgetTileGump(uint8_t number)
{
    // Out-of-range numbers are ignored, matching tileGump's bounds.
    if (number < m_tiles.size())
        m_tiles[number] = nullptr;
}

void MahjongBoardGump::openScoreChooser()
{
    const MahjongSeat* own = m_table ? m_table->ownSeat() : nullptr;
    if (!own)
        return;
    GumpPointer& pointer = service<GumpPointer>();
    int32_t x = 0;
    int32_t y = 0;
    pointer.pointerPosition(x, y);
    // One chooser per board: the board answers for no other.
    closeGump(m_scoreChooser.get());
    // The chooser starts at the own seat's score and reports the picked amount to
    // scoreAmountChosen.
    CGump* chooser = service<MahjongBoardParts>().openAmountChooser(x, y, own->score, scoreAmountChosen);
    m_scoreChooser = GumpHandle(chooser);
    if (!chooser)
        return;
    // It is carried by its middle, but opens whole on the screen: near the
    // screen's edge it stands in by as little as it takes, its OK in reach,
    // and is carried from there.
    chooser->moveTo(x - chooser->width() / 2, y - chooser->height() / 2, true, nullptr, false);
    chooser->placeWholeOnScreen();
    // The anchor is the pointer's offset into the chooser after it is placed, so a chooser pushed
    // in from the screen edge keeps the grab point under the pointer.
    chooser->setDragAnchor(x - chooser->x(), y - chooser->y());
    pointer.setPointerCapture(chooser);
}

void MahjongBoardGump::startScoreDrag(int32_t amount)
{
    // A zero amount starts nothing. The drag gump is top-level and reused: a later transfer only
    // changes its amount and raises it.
    if (amount == 0 || !m_table)
        return;
    if (!m_scoreDrag) {
        m_scoreDrag = new MahjongScoreDragGump(*this, uint32_t(amount));
        gumpLink(m_scoreDrag, nullptr);
    } else {
        m_scoreDrag->setAmount(uint32_t(amount));
        m_scoreDrag->bringToFront(false);
    }
    GumpPointer& pointer = service<GumpPointer>();
    int32_t x = 0;
    int32_t y = 0;
    pointer.pointerPosition(x, y);
    // The drag is centred on the pointer and carried by its middle under pointer capture.
    const int32_t anchorX = m_scoreDrag->width() / 2;
    const int32_t anchorY = m_scoreDrag->height() / 2;
    m_scoreDrag->setLocation(x - anchorX, y - anchorY);
    m_scoreDrag->startDragAt(anchorX, anchorY);
    pointer.setPointerCapture(m_scoreDrag);
}

void MahjongBoardGump::drawPicture()
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    // The page is cleared to 0 before the art is drawn.
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    const BlitTarget target = face->target();
    const ScreenRect clip { 0, 0, face->width, face->height };
    drawGumpArt(copySpanTransparent, kBoardArt, target, 0, 0);
    const int32_t a0 = m_artWidth;
    const int32_t b0 = m_artHeight;
    const int32_t a1 = m_pieceWidth;
    const int32_t b1 = m_pieceHeight;
    // Three score pieces go along each side, each row turned toward its side: top half-turned,
    // bottom unturned, left clockwise, right anticlockwise. With art width 670 and piece width 20,
    // the top row sits at x 374, 394 and 414.
    for (int32_t k = 0; k < 3; ++k) {
        drawGumpArtRotated(copySpanTransparent, kScorePieceArt, target, &clip, a0 - (3 - k) * a1 - 236, 152,
            QuarterTurn::Half);
        drawGumpArtRotated(
            copySpanTransparent, kScorePieceArt, target, &clip, k * a1 + 235, b0 - b1 - 152, QuarterTurn::None);
        drawGumpArtRotated(
            copySpanTransparent, kScorePieceArt, target, &clip, 152, k * a1 + 235, QuarterTurn::Clockwise);
        drawGumpArtRotated(copySpanTransparent, kScorePieceArt, target, &clip, a0 - b1 - 153,
            b0 - (3 - k) * a1 - 236, QuarterTurn::Anticlockwise);
    }
    // Seat strips are drawn only when there is a model and some Unicode font is available.
    if (m_table && hasAnyUnicodeFont()) {
        for (uint8_t seat = 0; seat < 4; ++seat)
            drawSeatStrip(*face, seat);
    }
    markLookChanged();
}

void MahjongBoardGump::drawSeatStrip(GumpPage& face, uint8_t viewSeat)
{
    const SeatStripTexts texts = seatStripTexts(*m_table, viewSeat);
    ScopedUnicodeFont font(kSeatStripFont);
    int32_t scoreWidth = 0;
    int32_t height = 0;
    int32_t zero = 0;
    measureUnicodeText(texts.score.c_str(), scoreWidth, height, zero);
    // A font that measures no height falls back to kSeatStripLineHeight, so the strip buffer is
    // never empty.
    if (height <= 0)
        height = kSeatStripLineHeight;
    std::vector<uint16_t> strip(size_t(kSeatStripWidth) * size_t(height), 0);
    const TextSurface surface { strip.data(), kSeatStripWidth, kSeatStripWidth, height };
    const TextClip whole = wholeSurface(surface);
    // The strip is turned onto the page as it is: its colours go in the
    // page's form.
    drawUnicodeTextLine(surface, texts.score.c_str(), 0, 0, colourInPixelFormat(kSeatTextColour), whole);
    const int32_t nameWidth = measureUnicodeString(texts.name.c_str());
    // The name is right-aligned by starting it at the strip width less its measured width; the
    // score starts at the left.
    drawUnicodeTextLine(
        surface, texts.name.c_str(), kSeatStripWidth - nameWidth, 0, colourInPixelFormat(texts.nameColour), whole);

    const int32_t a0 = m_artWidth;
    const int32_t b0 = m_artHeight;
    const int32_t a1 = m_pieceWidth;
    int32_t x = 0;
    int32_t y = 0;
    // Seat 0 goes on the left side, 1 on the bottom, 2 on the right and 3 on the top. With art
    // 670, piece width 20 and height 18, seat 1's strip lands at (314, 500).
    switch (viewSeat) {
    case 0:
        x = 152, y = 4 * a1 + 234;
        break;
    case 1:
        x = 4 * a1 + 234, y = b0 - height - 152;
        break;
    case 2:
        x = a0 - height - 152, y = b0 - 4 * a1 - 413;
        break;
    default:
        x = a0 - 4 * a1 - 413, y = 152;
        break;
    }
    const ScreenRect clip { 0, 0, face.width, face.height };
    drawImageClippedRotated(copySpanTransparent, strip.data(), kSeatStripWidth, height, face.target(), &clip, x, y,
        QuarterTurn((viewSeat + 3) % 4));
}

MahjongBoardGump* openMahjongBoardGump() { return boardSlot(); }

MahjongTable* getMahjongTable()
{
    MahjongBoardGump* board = boardSlot();
    return board ? board->table() : nullptr;
}

void openMahjongBoard(uint32_t tableSerial)
{
    // Does nothing while a board is open; handleMahjong destroys an open board first when it needs
    // a new one.
    if (boardSlot())
        return;
    auto* board = new MahjongBoardGump(tableSerial);
    gumpLink(board, nullptr);
    board->bringToFront(true);
}

void closeMahjongBoard()
{
    if (MahjongBoardGump* board = boardSlot()) {
        board->dropTable();
        closeGump(board);
    }
}

void installMahjongBoardWindow()
{
    // The old set of hooks is destroyed before the new set is made, so calling this twice leaves
    // one set.
    g_services.reset();
    g_services = std::make_unique<BoardWindowServices>();
    registerMahjongHandler();
}

void uninstallMahjongBoardWindow()
{
    // The board closes while its hooks still exist; only then are they removed.
    closeMahjongBoard();
    g_services.reset();
}

} // namespace mahjong
