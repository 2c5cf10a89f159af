/*
 * Implements the board's movable pieces on one shared base that turns a press, a drag and a second
 * click into activate(). Each piece reads its state by number or by role from the board's open
 * table model through m_board, draws onto page 0 through preparePage, and on release asks the
 * model to move, turn, flip or give score. A tile's refresh starts a timed slide, and draw then
 * advances it every frame. Permission is checked at press and again at release, because the
 * player's seat can change during a drag.
 */
#include "mahjong/mahjong_piece_gumps.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/entry_core.h"
#include "gump/generic_gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "mahjong/board_regions.h"
#include "mahjong/mahjong_board_gump.h"
#include "platform/clock.h"

#include <algorithm>

namespace mahjong {

namespace {

// windTooltipCliloc adds the wind's index, shifted one quarter back and kept to 0..3, to this
// base.
constexpr int32_t kWindTooltipBase = 1062710;
// Grid step of one pixel, passed to snapPiece as both grid arguments.
constexpr int32_t kPieceGrid = 1;

// Rounds up to the next multiple of 8, e.g. 20 -> 24 and 24 -> 24; callers clamp negative sizes to
// 0 before calling.
int32_t roundUpToEight(int32_t value) { return (value + 7) & ~7; }

// Slide timing subtracts these as uint32_t, so a wrap of the counter still gives the right elapsed
// time.
uint32_t nowMs() { return platform::clock().systemMs(); }

// The art's size turned for a direction: as stored for 1 and 3, swapped for 0 and 2.
void turnedArtSize(int32_t art, uint8_t direction, int32_t& width, int32_t& height)
{
    // Zeroed first, so both values hold 0 if the lookup does not set them.
    width = height = 0;
    getGumpArtSize(art, width, height);
    // Directions 0 and 2 are even, so the stored sizes swap: a 20 x 30 picture takes 30 x 20 on
    // the page.
    if ((direction & 1) == 0)
        std::swap(width, height);
}

void drawTurnedArt(GumpPage& face, int32_t art, uint8_t direction)
{
    // Clipped to the page, so the turned art cannot draw past it.
    const ScreenRect clip { 0, 0, face.width, face.height };
    drawGumpArtRotated(
        copySpanTransparent, art, face.target(), &clip, 0, 0, QuarterTurn(pieceTurn(direction)));
}

// Saturates to the int16_t range that board positions use: 40000 becomes 32767 instead of
// wrapping.
int16_t toBoard(int32_t value) { return int16_t(std::clamp(value, -32768, 32767)); }

// An indicator's place as the gump stands, snapped onto the board.
BoardPosition snappedPlace(const CGump& gump, uint8_t direction, int16_t width, int16_t height)
{
    // The gump's own top-left is snapped, not the pointer, so the result is where the piece itself
    // would lie; height is 0.
    BoardPosition place { toBoard(gump.x()), toBoard(gump.y()), 0 };
    snapPiece(direction, width, height, kPieceGrid, kPieceGrid, place);
    return place;
}

} // namespace

// Shifts a direction one quarter back: 0 -> 3, 1 -> 0, 2 -> 1, 3 -> 2; only the low two bits of
// the sum are kept.
int32_t pieceTurn(uint8_t direction) { return (int32_t(direction) + 3) & 3; }

// Uses the same one-quarter-back shift as pieceTurn: wind 0 takes base + 3, wind 1 takes base + 0.
int32_t windTooltipCliloc(uint8_t wind) { return kWindTooltipBase + ((int32_t(wind) + 3) & 3); }

// ---- the draggable picture ----

MahjongPieceGump::MahjongPieceGump(int32_t x, int32_t y)
    : CGump(x, y, nullptr, 1, 0, 0)
{
}

bool MahjongPieceGump::containsPoint(int32_t x, int32_t y)
{
    // Local coordinates; the whole page, including padding up to the multiple of 8, counts as a
    // hit.
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void MahjongPieceGump::press(int32_t x, int32_t y)
{
    // Every press is counted; release reads clickState to tell a double click.
    m_clicks.press();
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
    // A press alone is not a drag; followPointer sets dragging only once the pointer leaves the
    // press point.
    m_dragging = false;
}

// Unlike press, marks the drag at once and forgets counted clicks, so the coming release cannot
// complete a double click.
void MahjongPieceGump::startDragAt(int32_t x, int32_t y)
{
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
    m_dragging = true;
    m_clicks.reset();
}

bool MahjongPieceGump::release()
{
    m_pressed = false;
    // A drag ends without activation and drops any pending click.
    if (m_dragging) {
        m_dragging = false;
        m_clicks.reset();
        return true;
    }
    // Fewer than two counted clicks is a plain click, with nothing to run.
    if (m_clicks.clickState < 2)
        return true;
    m_clicks.reset();
    // activate() may close this gump; the handle reports whether it still exists, so callers do
    // not touch a destroyed gump.
    GumpHandle self(this);
    activate();
    return bool(self);
}

// Lets the click counter time out a pending first click.
void MahjongPieceGump::onHoverTick() { m_clicks.expire(); }

// Clears the pointer capture only when this gump holds it.
void MahjongPieceGump::releaseCapture() { service<GumpPointer>().clearPointerCaptureIf(this); }

void MahjongPieceGump::onLeftDown(int32_t x, int32_t y) { press(x, y); }

bool MahjongPieceGump::endPress()
{
    // False means activate() destroyed the gump, so neither this method nor its callers touch it
    // again.
    if (!release())
        return false;
    releaseCapture();
    return true;
}

void MahjongPieceGump::onLeftUp(int32_t, int32_t) { endPress(); }

void MahjongPieceGump::followPointer(int32_t x, int32_t y)
{
    // Ignores moves without a press and the zero move at the press point, so a still click never
    // becomes a drag.
    if (!m_pressed || (x == m_pressX && y == m_pressY))
        return;
    m_dragging = true;
    // Moves by the pointer's offset, so the grabbed spot stays under the pointer: pressed at (5,
    // 5) with the pointer now at (8, 4), the gump moves by (3, -1).
    moveBy(x - m_pressX, y - m_pressY, true, nullptr, true);
}

void MahjongPieceGump::onDrag(int32_t x, int32_t y) { followPointer(x, y); }

GumpPage* MahjongPieceGump::preparePage(int32_t pictureWidth, int32_t pictureHeight)
{
    // Width is rounded up to 8 (90 -> 96), height is kept, and negative sizes count as 0.
    const int32_t pageWidth = roundUpToEight(std::max(pictureWidth, 0));
    const int32_t pageHeight = std::max(pictureHeight, 0);
    setSize(pageWidth, pageHeight);
    GumpPage* face = page(0);
    // Reallocates only when the size changed or no pixels exist; otherwise the old picture is
    // cleared to 0.
    if (face->width != pageWidth || face->height != pageHeight || !face->isAllocated())
        face->allocate(pageWidth, pageHeight);
    else
        std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    markLookChanged();
    // Callers skip drawing when this is null.
    return face->isAllocated() ? face : nullptr;
}

// ---- tiles ----

MahjongTileGump::MahjongTileGump(MahjongBoardGump& board, const MahjongTile& tile)
    : MahjongPieceGump(tile.x, tile.y)
    , m_board(board)
    , m_number(tile.number)
{
    setTypeName("mahjong tile gump");
}

// Clears the board's entry for this tile number.
MahjongTileGump::~MahjongTileGump() { m_board.forgetTileGump(m_number); }

const MahjongTile* MahjongTileGump::tile() const
{
    const MahjongTable* table = m_board.table();
    // The record is looked up by number on each call, so a missing table gives null instead of a
    // stale record.
    return table ? table->findTile(m_number) : nullptr;
}

bool MahjongTileGump::isAllowed() const
{
    const MahjongTable* table = m_board.table();
    const MahjongTile* record = tile();
    // A non-null record implies the table exists. The tile also needs the player's own seat and
    // canTakeTile's consent for its current direction and position.
    return record && table->ownSeat()
        && canTakeTile(table->tiles(), 1, record->direction, record->position(), m_number);
}

bool MahjongTileGump::settle(BoardPosition& position) const
{
    const MahjongTable* table = m_board.table();
    const MahjongTile* record = tile();
    // Starts from the gump's top-left, saturated to int16_t; placeTile receives the position by
    // reference and may change it.
    position = { toBoard(x()), toBoard(y()), 0 };
    return record && placeTile(table->tiles(), 1, record->direction, position, m_number);
}

void MahjongTileGump::draw(GumpCanvas& canvas)
{
    // The slide steps before drawing, so each frame shows the current place.
    advanceSlide();
    MahjongPieceGump::draw(canvas);
}

void MahjongTileGump::advanceSlide()
{
    if (!m_sliding)
        return;
    // Unsigned subtraction keeps elapsed correct across a wrap of the millisecond counter.
    const uint32_t elapsed = nowMs() - m_slideStartMs;
    // At or past the slide time the gump lands exactly on the target, and the slide ends.
    if (elapsed >= kTileSlideMs) {
        m_sliding = false;
        setLocation(m_targetX, m_targetY);
        return;
    }
    // A 64-bit product avoids overflow: sliding x from 100 to 300, 250 ms of 1000 gives 100 + 200
    // * 250 / 1000 = 150.
    const int64_t done = int64_t(elapsed);
    setLocation(m_startX + int32_t((m_targetX - m_startX) * done / int64_t(kTileSlideMs)),
        m_startY + int32_t((m_targetY - m_startY) * done / int64_t(kTileSlideMs)));
}

void MahjongTileGump::refresh()
{
    const MahjongTile* record = tile();
    if (!record)
        return;
    GumpHandle self(this);
    // The handle guards against the raise having closed the gump.
    bringToFront(true);
    if (!self)
        return;
    // A slide starts when the gump is off the record's place and not sliding, or is sliding toward
    // an old target; a slide already heading for the record's place keeps its start time.
    const bool away = x() != record->x || y() != record->y;
    const bool elsewhere = m_sliding && (m_targetX != record->x || m_targetY != record->y);
    if ((away && !m_sliding) || elsewhere) {
        m_sliding = true;
        m_slideStartMs = nowMs();
        m_startX = x();
        m_startY = y();
        m_targetX = record->x;
        m_targetY = record->y;
    }
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    // Size comes from the back art, so face-up and face-down tiles have the same size.
    turnedArtSize(kTileBackArt, record->direction, pictureWidth, pictureHeight);
    // Face-up shows art kTileBackArt + face; face-down shows the back.
    m_shownArt = record->isFaceUp() ? kTileBackArt + record->face : kTileBackArt;
    m_shownTurn = pieceTurn(record->direction);
    if (GumpPage* face = preparePage(pictureWidth, pictureHeight))
        drawTurnedArt(*face, m_shownArt, record->direction);
    // Raised after the tile, so the wall-break indicator stays above every tile.
    if (CGump* wallBreak = m_board.wallBreakGump())
        wallBreak->bringToFront(true);
}

void MahjongTileGump::placeAt(int32_t x, int32_t y)
{
    // With the slide stopped, refresh starts a new slide from (x, y) only if that differs from the
    // record's place.
    m_sliding = false;
    setLocation(x, y);
    refresh();
}

void MahjongTileGump::onLeftDown(int32_t x, int32_t y)
{
    // A piece the player may not take ignores the press, so onDrag sees no press and does not move
    // it.
    if (isAllowed())
        press(x, y);
}

void MahjongTileGump::onLeftUp(int32_t, int32_t)
{
    // False means activate() closed the gump.
    if (!endPress())
        return;
    BoardPosition settled;
    if (!isAllowed() || !settle(settled)) {
        // The tile stopped being the player's to move during the drag, or
        // has no place where it was let go: it goes back to where the table
        // has it, as the server does.
        refresh();
        return;
    }
    // The snapped place is shown at once, before the model is asked.
    setLocation(settled.x, settled.y);
    const MahjongTile* record = tile();
    // A real move goes to the model, which checks it with canMoveTile and sends it; a drop on the
    // same spot only restacks.
    if (settled.x != record->x || settled.y != record->y)
        m_board.table()->dropTile(m_number, settled);
    else
        m_board.table()->restack();
}

void MahjongTileGump::onRightUp(int32_t, int32_t)
{
    releaseCapture();
    MahjongTable* table = m_board.table();
    GumpHandle self(this);
    // An allowed tile is turned by the model; it is raised only if the gump survived that.
    if (isAllowed()) {
        table->rotateTile(m_number);
        if (self)
            bringToFront(false);
        return;
    }
    // A seated player gets nothing from right-clicking a tile they may not take; with no table or
    // no seat, the tile is only raised.
    if (table && table->ownSeat())
        return;
    bringToFront(false);
}

void MahjongTileGump::onDrag(int32_t x, int32_t y)
{
    // Only a pressed, allowed tile follows the pointer, and a still pointer skips both the raise
    // and the move.
    if (!isAllowed() || !isPressed())
        return;
    if (x != pressX() || y != pressY()) {
        GumpHandle self(this);
        bringToFront(false);
        if (!self)
            return;
        followPointer(x, y);
    }
    // Each drag step shows where the tile would settle; when it cannot settle, the gump stays
    // where the pointer left it.
    BoardPosition settled;
    if (settle(settled))
        setLocation(settled.x, settled.y);
}

void MahjongTileGump::activate()
{
    // The double click flips only a tile the player may take.
    if (!isAllowed())
        return;
    GumpHandle self(this);
    bringToFront(false);
    if (self)
        m_board.table()->flipTile(m_number);
}

// ---- dice ----

DiceGump::DiceGump(int32_t x, int32_t y, int32_t count)
    : MahjongPieceGump(x, y)
    , m_values(size_t(std::max(count, 0)), 1)
{
    setTypeName("dice gump");
    // Every die starts at 1 and is drawn at once; a negative count gives no dice and a page 0
    // wide.
    redrawDice();
}

void DiceGump::setValue(int32_t index, int32_t value, bool redraw)
{
    // An index out of range is ignored instead of written.
    if (index < 0 || index >= count())
        return;
    m_values[size_t(index)] = value;
    if (redraw)
        redrawDice();
}

void DiceGump::redrawDice()
{
    int32_t dieWidth = 0;
    int32_t dieHeight = 0;
    // The size of one die, read from kDieSizeArt, sets the slot width for all dice.
    getGumpArtSize(kDieSizeArt, dieWidth, dieHeight);
    GumpPage* face = preparePage(count() * dieWidth, dieHeight);
    if (!face)
        return;
    // Die i is drawn at x = i * dieWidth with art kDieArtBase + value; with dies 20 wide, the
    // second starts at x 20.
    for (int32_t i = 0; i < count(); ++i)
        drawGumpArt(copySpanTransparent, kDieArtBase + m_values[size_t(i)], face->target(), i * dieWidth, 0);
}

void DiceGump::onRightUp(int32_t, int32_t)
{
    releaseCapture();
    bringToFront(false);
}

void DiceGump::onDrag(int32_t x, int32_t y)
{
    // Dice move freely with no snapping and are then kept inside the parent.
    followPointer(x, y);
    keepInsideParent();
}

void DiceGump::activate()
{
    GumpHandle self(this);
    bringToFront(false);
    // The action runs only if one is set and the gump survived the raise.
    if (self && m_action)
        m_action(*this);
}

// ---- the dealer indicator ----

MahjongDealerIndicatorGump::MahjongDealerIndicatorGump(MahjongBoardGump& board)
    : MahjongPieceGump(0, 0)
    , m_board(board)
{
    setTypeName("mahjong dealer indicator gump");
}

MahjongDealerIndicatorGump::~MahjongDealerIndicatorGump() { m_board.forgetDealerGump(); }

namespace {

bool isAllowedForIndicators(const MahjongBoardGump& board)
{
    const MahjongTable* table = board.table();
    const MahjongSeat* own = table ? table->ownSeat() : nullptr;
    // Only the manager seat may drag, turn or change the indicators; no table or no own seat means
    // no.
    return own && own->kind == kSeatKindManager;
}

} // namespace

void MahjongDealerIndicatorGump::refresh()
{
    const MahjongTable* table = m_board.table();
    if (!table)
        return;
    const MahjongDealerIndicator& dealer = table->dealer();
    // Jumps straight to the record's place, with no slide as tiles have.
    setLocation(dealer.x, dealer.y);
    // Art is kWindArtBase plus the wind 0..3.
    m_shownArt = kWindArtBase + dealer.wind;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    turnedArtSize(m_shownArt, dealer.direction, pictureWidth, pictureHeight);
    if (GumpPage* face = preparePage(pictureWidth, pictureHeight))
        drawTurnedArt(*face, m_shownArt, dealer.direction);
}

void MahjongDealerIndicatorGump::onLeftDown(int32_t x, int32_t y)
{
    if (isAllowedForIndicators(m_board))
        press(x, y);
}

void MahjongDealerIndicatorGump::onLeftUp(int32_t, int32_t)
{
    if (!endPress())
        return;
    // A runner made a plain player during the drag: back to the table's place.
    if (!isAllowedForIndicators(m_board)) {
        refresh();
        return;
    }
    MahjongTable* table = m_board.table();
    const MahjongDealerIndicator& dealer = table->dealer();
    // Snapped with the current direction and the dealer's size; dropDealer then clamps the result
    // inside the board.
    const BoardPosition snapped = snappedPlace(*this, dealer.direction, kDealerWidth, kDealerHeight);
    // A real move goes through the model; a drop on the same spot only restacks.
    if (snapped.x != dealer.x || snapped.y != dealer.y)
        table->dropDealer(snapped.x, snapped.y);
    else
        table->restack();
}

void MahjongDealerIndicatorGump::onRightUp(int32_t, int32_t)
{
    releaseCapture();
    // The model turns the indicator, keeps its centre and sends the request.
    if (isAllowedForIndicators(m_board))
        m_board.table()->rotateDealer();
}

void MahjongDealerIndicatorGump::onDrag(int32_t x, int32_t y)
{
    if (!isAllowedForIndicators(m_board))
        return;
    followPointer(x, y);
    const BoardPosition snapped
        = snappedPlace(*this, m_board.table()->dealer().direction, kDealerWidth, kDealerHeight);
    // Each drag step is shown snapped.
    setLocation(snapped.x, snapped.y);
}

WString MahjongDealerIndicatorGump::getTooltipText(int32_t, int32_t)
{
    const MahjongTable* table = m_board.table();
    // The tooltip names the table's current wind; it is empty when no table is open.
    return table ? WString(localizedText(windTooltipCliloc(table->dealer().wind)).c_str()) : WString();
}

void MahjongDealerIndicatorGump::activate()
{
    // The double click moves the wind on by one, wrapping from 3 to 0.
    if (isAllowedForIndicators(m_board))
        m_board.table()->advanceWind();
}

// ---- the wall-break indicator ----

MahjongWallBreakIndicatorGump::MahjongWallBreakIndicatorGump(MahjongBoardGump& board)
    : MahjongPieceGump(0, 0)
    , m_board(board)
{
    setTypeName("mahjong wall break indicator gump");
}

MahjongWallBreakIndicatorGump::~MahjongWallBreakIndicatorGump() { m_board.forgetWallBreakGump(); }

void MahjongWallBreakIndicatorGump::refresh()
{
    const MahjongTable* table = m_board.table();
    if (!table)
        return;
    // The wall break is square and has no turn, so it is drawn unrotated at the table's place.
    setLocation(table->wallBreak().x, table->wallBreak().y);
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    getGumpArtSize(kWallBreakArt, pictureWidth, pictureHeight);
    if (GumpPage* face = preparePage(pictureWidth, pictureHeight))
        drawGumpArt(copySpanTransparent, kWallBreakArt, face->target(), 0, 0);
}

void MahjongWallBreakIndicatorGump::onLeftUp(int32_t, int32_t)
{
    if (!endPress())
        return;
    if (!isAllowedForIndicators(m_board)) {
        refresh();
        return;
    }
    MahjongTable* table = m_board.table();
    // Direction 0 is passed because the square indicator never turns.
    const BoardPosition snapped = snappedPlace(*this, 0, kWallBreakSize, kWallBreakSize);
    if (snapped.x != table->wallBreak().x || snapped.y != table->wallBreak().y)
        table->moveWallBreak(snapped);
    else
        table->restack();
}

void MahjongWallBreakIndicatorGump::onRightUp(int32_t, int32_t)
{
    releaseCapture();
    // A right click only raises; there is no rotation for this indicator.
    bringToFront(false);
}

void MahjongWallBreakIndicatorGump::onDrag(int32_t x, int32_t y)
{
    // The press uses the base handler, so anyone can press; moving and dropping still need the
    // manager seat.
    if (!isAllowedForIndicators(m_board))
        return;
    followPointer(x, y);
    const BoardPosition snapped = snappedPlace(*this, 0, kWallBreakSize, kWallBreakSize);
    setLocation(snapped.x, snapped.y);
}

// The double click only raises.
void MahjongWallBreakIndicatorGump::activate() { bringToFront(false); }

// ---- the score drag ----

MahjongScoreDragGump::MahjongScoreDragGump(MahjongBoardGump& board, uint32_t amount)
    : MahjongPieceGump(0, 0)
    , m_board(board)
    , m_amount(amount)
{
    setTypeName("mahjong score drag gump");
    int32_t pieceWidth = 0;
    int32_t pieceHeight = 0;
    getGumpArtSize(kScorePieceArt, pieceWidth, pieceHeight);
    // Three copies of the score art are drawn side by side.
    if (GumpPage* face = preparePage(3 * pieceWidth, pieceHeight)) {
        for (int32_t i = 0; i < 3; ++i)
            drawGumpArt(copySpanTransparent, kScorePieceArt, face->target(), i * pieceWidth, 0);
    }
}

MahjongScoreDragGump::~MahjongScoreDragGump() { m_board.forgetScoreDrag(); }

void MahjongScoreDragGump::onLeftUp(int32_t x, int32_t y)
{
    if (!endPress())
        return;
    if (MahjongTable* table = m_board.table()) {
        int32_t boardX = x;
        int32_t boardY = y;
        // The release point goes from local to screen to board-local coordinates, so findRegion
        // sees board pixels; a region that belongs to no seat gives a negative seat and sends
        // nothing.
        localToScreen(boardX, boardY);
        m_board.screenToLocal(boardX, boardY);
        const int32_t seat = seatOfRegion(findRegion(toBoard(boardX), toBoard(boardY)));
        if (seat >= 0)
            table->sendGiveScore(uint8_t(seat), m_amount);
    }
    // The drag closes whether or not score was given.
    closeGump(this);
}

void MahjongScoreDragGump::onRightUp(int32_t, int32_t)
{
    releaseCapture();
    closeGump(this);
}

} // namespace mahjong
