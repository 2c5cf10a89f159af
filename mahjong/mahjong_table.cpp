/*
 * Holds the client's copy of one mahjong table in view terms: records from the server are turned
 * so the player's own seat lies at the bottom, and every request is turned back to table terms
 * before it goes out. Incoming seats, tiles and table state overwrite the model and tell the host.
 * The player's own moves send a request first and then change the model and notify the host at
 * once, without waiting for an answer. The host supplies the player's serial and receives every
 * change callback; most changes end with restack, so drawing order follows height.
 */
#include "mahjong/mahjong_table.h"

#include <algorithm>

namespace mahjong {

namespace {

// C++ % keeps the sign, so 4 is added and the remainder taken again: -1 gives 3 and 5 gives 1.
uint8_t positiveMod4(int32_t value) { return uint8_t(((value % 4) + 4) % 4); }

// Turns a piece of size width x height, lying at (x, y) and facing
// `direction`, by a number of quarter turns of the board (any sign; one turn
// takes direction d to d + 1). Turning by n and then by -n gives the piece
// back. x and y may both be null to turn only the direction.
void turnPiece(int16_t* x, int16_t* y, uint8_t& direction, int16_t width, int16_t height, int32_t quarterTurns)
{
    // The extent is taken for the old direction, since the old coordinates were measured with it.
    PieceExtent extent = pieceExtent(uint8_t(direction & 3), width, height);
    direction = positiveMod4(int32_t(direction) + quarterTurns);
    if (!x || !y)
        return;
    const int16_t oldX = *x;
    const int16_t oldY = *y;
    // All arithmetic wraps at 16 bits, as the positions travel.
    switch (positiveMod4(quarterTurns)) {
    // A quarter turn maps (x, y) to (y, 670 - x - ex); with x 100 and ex 30, the new y is 540.
    case 1:
        *x = oldY;
        *y = int16_t(kBoardSize - oldX - extent.ex);
        break;
    // A half turn mirrors both axes across the board.
    case 2:
        *x = int16_t(kBoardSize - oldX - extent.ex);
        *y = int16_t(kBoardSize - oldY - extent.ey);
        break;
    // Three quarters map (x, y) to (670 - y - ey, x), which undoes case 1.
    case 3:
        *x = int16_t(kBoardSize - oldY - extent.ey);
        *y = oldX;
        break;
    // Zero turns leave the place as it is.
    default:
        break;
    }
}

} // namespace

MahjongTable::MahjongTable(uint32_t tableSerial, MahjongTableHost& host)
    : m_tableSerial(tableSerial)
    , m_host(host)
{
    // The wall is built in four groups of 34, two levels of 17 each, one
    // group facing each side; all of it starts in the middle of the board.
    constexpr uint8_t kGroupDirection[4] = { 3, 1, 0, 2 };
    // Tile n takes its direction from group n / 34 and its level from (n % 34) / 17: tile 50 is in
    // group 1, direction 1, level 0; tile 60 is at level 1.
    for (int n = 0; n < kTileCount; ++n) {
        MahjongTile& tile = m_tiles[size_t(n)];
        tile.number = uint8_t(n);
        tile.x = 323;
        tile.y = 323;
        tile.height = int16_t((n % 34) / 17);
        tile.direction = kGroupDirection[n / 34];
    }
}

bool MahjongTable::isAsOpened() const
{
    // Compares against a freshly built table with the same serial and host; the seats must also be
    // empty.
    const MahjongTable opened(m_tableSerial, m_host);
    return m_seats.empty() && m_options == opened.m_options && m_die1 == opened.m_die1 && m_die2 == opened.m_die2
        && m_viewRotation == opened.m_viewRotation && m_dealer == opened.m_dealer && m_wallBreak == opened.m_wallBreak
        && m_tiles == opened.m_tiles;
}

// Linear search by number. Numbers are set at construction, and applyTiles replaces a record only
// with one of the same number.
MahjongTile* MahjongTable::tileByNumber(uint8_t number)
{
    for (MahjongTile& tile : m_tiles) {
        if (tile.number == number)
            return &tile;
    }
    return nullptr;
}

const MahjongTile* MahjongTable::findTile(uint8_t number) const
{
    // The const lookup reuses the non-const one and writes nothing.
    return const_cast<MahjongTable*>(this)->tileByNumber(number);
}

// Only seated kinds match, so a record of another kind at that view seat is skipped.
const MahjongSeat* MahjongTable::findSeat(uint8_t viewSeat) const
{
    for (const MahjongSeat& seat : m_seats) {
        if (seat.isSeated() && seat.seat == viewSeat)
            return &seat;
    }
    return nullptr;
}

const MahjongSeat* MahjongTable::ownSeat() const
{
    uint32_t player = m_host.playerSerial();
    // Serial 0 means no player is known, so there is no own seat.
    if (player == 0)
        return nullptr;
    for (const MahjongSeat& seat : m_seats) {
        if (seat.isSeated() && seat.serial == player)
            return &seat;
    }
    return nullptr;
}

const MahjongSeat* MahjongTable::findSeatBySerial(uint32_t serial) const
{
    // Unlike findSeat, this matches records of any kind.
    for (const MahjongSeat& seat : m_seats) {
        if (seat.serial == serial)
            return &seat;
    }
    return nullptr;
}

void MahjongTable::restack()
{
    // Higher tiles must end above lower ones: sort highest first, then bring
    // to the front from the last of that order to the first.
    std::array<const MahjongTile*, kTileCount> order;
    for (size_t i = 0; i < m_tiles.size(); ++i)
        order[i] = &m_tiles[i];
    // The stable sort keeps tiles of equal height in array order.
    std::stable_sort(
        order.begin(), order.end(), [](const MahjongTile* a, const MahjongTile* b) { return a->height > b->height; });
    std::array<uint8_t, kTileCount> bottomToTop;
    // Reversed, so the host gets the lowest heights first and the highest last.
    for (size_t i = 0; i < order.size(); ++i)
        bottomToTop[i] = order[order.size() - 1 - i]->number;
    m_host.restack(bottomToTop);
}

void MahjongTable::toViewCoords(int16_t* x, int16_t* y, uint8_t& direction, int16_t width, int16_t height) const
{
    // The player's own table seat is drawn at the bottom (view seat 1).
    turnPiece(x, y, direction, width, height, 1 - int32_t(m_viewRotation));
}

void MahjongTable::toTableCoords(int16_t* x, int16_t* y, uint8_t& direction, int16_t width, int16_t height) const
{
    // The inverse of toViewCoords: with rotation 3, toViewCoords turns by -2 and this by 2.
    turnPiece(x, y, direction, width, height, int32_t(m_viewRotation) - 1);
}

uint8_t MahjongTable::seatToView(uint8_t tableSeat) const
{
    uint8_t seat = tableSeat;
    // Null coordinates turn only the direction, so the seat number is turned like a direction:
    // with rotation 3, table seat 3 becomes view seat 1.
    toViewCoords(nullptr, nullptr, seat, 0, 0);
    return seat;
}

uint8_t MahjongTable::seatToTable(uint8_t viewSeat) const
{
    uint8_t seat = viewSeat;
    toTableCoords(nullptr, nullptr, seat, 0, 0);
    return seat;
}

void MahjongTable::setViewRotation(uint8_t rotation)
{
    // The rotation comes from a seat byte on the wire; only its two low bits
    // name a seat. Every piece is turned once, straight from the old view to
    // the new one, so that it keeps its place on the table.
    const uint8_t old = m_viewRotation;
    m_viewRotation = uint8_t(rotation & 3);
    // Old minus new undoes the old turn (1 - old) and applies the new one (1 - new) in one step;
    // going from 1 to 3 turns every piece by -2.
    const int32_t quarterTurns = int32_t(old) - int32_t(m_viewRotation);
    for (MahjongTile& tile : m_tiles) {
        turnPiece(&tile.x, &tile.y, tile.direction, kTileWidth, kTileHeight, quarterTurns);
        // Each tile is reported through tilePlaced; the dealer and the wall break use their own
        // callbacks.
        m_host.tilePlaced(tile);
    }
    turnPiece(&m_dealer.x, &m_dealer.y, m_dealer.direction, kDealerWidth, kDealerHeight, quarterTurns);
    m_host.dealerChanged();
    uint8_t scratch = 0;
    // The wall break has no direction, so a scratch byte takes the turn.
    turnPiece(&m_wallBreak.x, &m_wallBreak.y, scratch, kWallBreakSize, kWallBreakSize, quarterTurns);
    m_host.wallBreakChanged();
}

void MahjongTable::applySeat(MahjongSeat seat)
{
    uint32_t player = m_host.playerSerial();
    // The player's own record sets the rotation before its seat is turned, so that seat lands at
    // view seat 1.
    if (player != 0 && seat.serial == player)
        setViewRotation(seat.seat);
    seat.seat = seatToView(seat.seat);
    // A record already at the same view seat is replaced; otherwise the new one is appended.
    auto held = std::find_if(m_seats.begin(), m_seats.end(), [&](const MahjongSeat& s) { return s.seat == seat.seat; });
    if (held != m_seats.end())
        *held = std::move(seat);
    else
        m_seats.push_back(std::move(seat));
    m_host.refreshBoard();
    restack();
}

void MahjongTable::replaceSeats(std::vector<MahjongSeat> seats)
{
    m_seats.clear();
    uint32_t player = m_host.playerSerial();
    // The rotation is set from the player's record before any seat is turned, so all seats are
    // turned with the new view.
    for (const MahjongSeat& seat : seats) {
        if (player != 0 && seat.serial == player)
            setViewRotation(seat.seat);
    }
    for (MahjongSeat& seat : seats)
        seat.seat = seatToView(seat.seat);
    m_seats = std::move(seats);
    m_host.refreshBoard();
    restack();
}

void MahjongTable::applyTiles(std::span<const MahjongTile> records)
{
    for (MahjongTile record : records) {
        // Turned into view terms before it is stored; a number that matches no tile is skipped.
        toViewCoords(&record.x, &record.y, record.direction, kTileWidth, kTileHeight);
        MahjongTile* tile = tileByNumber(record.number);
        if (!tile)
            continue;
        *tile = record;
        m_host.tileChanged(*tile);
    }
    restack();
}

void MahjongTable::applyTableState(const TableState& state)
{
    int16_t dealerX = state.dealerX;
    int16_t dealerY = state.dealerY;
    uint8_t dealerDirection = state.dealerDirection;
    // Both indicators are turned before any member is written.
    toViewCoords(&dealerX, &dealerY, dealerDirection, kDealerWidth, kDealerHeight);
    int16_t wallX = state.wallBreakX;
    int16_t wallY = state.wallBreakY;
    uint8_t scratch = 0;
    toViewCoords(&wallX, &wallY, scratch, kWallBreakSize, kWallBreakSize);

    // Only the low byte of the options is the table's.
    m_options = state.options & 0xFF;
    m_die1 = state.die1;
    m_die2 = state.die2;
    // The wind is kept to 0..3, and both indicators get height 0.
    m_dealer.wind = uint8_t(state.wind & 3);
    m_dealer.x = dealerX;
    m_dealer.y = dealerY;
    m_dealer.height = 0;
    m_dealer.direction = dealerDirection;
    m_host.dealerChanged();
    m_wallBreak = { wallX, wallY, 0 };
    m_host.wallBreakChanged();
    m_host.refreshBoard();
    restack();
}

void MahjongTable::moveTile(uint8_t number, uint8_t newDirection, bool faceUp, const BoardPosition& newPosition)
{
    MahjongTile* tile = tileByNumber(number);
    if (!tile)
        return;
    // The direction is kept to 0..3.
    newDirection &= 3;
    MahjongRequest request;
    request.subcommand = kMahjongMoveTile;
    MahjongTileMove& move = request.tileMove;
    move.number = number;
    move.oldX = tile->x;
    move.oldY = tile->y;
    move.oldDirection = tile->direction;
    // The old and new places are each turned back to table terms for the server; heights are sent
    // as single bytes.
    toTableCoords(&move.oldX, &move.oldY, move.oldDirection, kTileWidth, kTileHeight);
    move.newX = newPosition.x;
    move.newY = newPosition.y;
    move.newDirection = newDirection;
    toTableCoords(&move.newX, &move.newY, move.newDirection, kTileWidth, kTileHeight);
    move.oldFaceUp = tile->isFaceUp() ? 1 : 0;
    move.newFaceUp = faceUp ? 1 : 0;
    move.oldHeight = uint8_t(tile->height);
    move.newHeight = uint8_t(newPosition.height);
    // The request is built from the old values and sent before the model changes; the model then
    // changes at once.
    send(request);

    tile->x = newPosition.x;
    tile->y = newPosition.y;
    tile->height = newPosition.height;
    tile->direction = newDirection;
    tile->flags = faceUp ? uint8_t(tile->flags | kTileFaceUp) : 0;
    m_host.tilePlaced(*tile);
    restack();
}

void MahjongTable::dropTile(uint8_t number, const BoardPosition& newPosition)
{
    const MahjongTile* tile = tileByNumber(number);
    if (!tile)
        return;
    // Direction and face stay the same; the place changes only if canMoveTile allows the move from
    // the current position.
    if (canMoveTile(m_tiles, 1, tile->direction, tile->position(), tile->direction, newPosition, number))
        moveTile(number, tile->direction, tile->isFaceUp(), newPosition);
    else
        m_host.tileChanged(*tile); // slides back to where the model has it
}

void MahjongTable::rotateTile(uint8_t number)
{
    const MahjongTile* tile = tileByNumber(number);
    if (!tile)
        return;
    uint8_t newDirection = uint8_t((tile->direction + 1) % 4);
    // Keep the tile's centre where it was.
    bool upright = tile->direction == 1 || tile->direction == 3;
    // For a 20 x 30 tile, upright to lying shifts by (-5, +5), half of 30 - 20 on each axis; lying
    // to upright shifts the other way.
    BoardPosition position { int16_t(tile->x + (upright ? -5 : 5)), int16_t(tile->y + (upright ? 5 : -5)),
        tile->height };
    // placeTile can adjust the position and height; when it refuses, the host is told to show the
    // tile as the model has it.
    if (placeTile(m_tiles, 1, newDirection, position, number))
        moveTile(number, newDirection, tile->isFaceUp(), position);
    else
        m_host.tileChanged(*tile);
}

void MahjongTable::flipTile(uint8_t number)
{
    const MahjongTile* tile = tileByNumber(number);
    // Same place and direction; only the face flag is inverted.
    if (tile)
        moveTile(number, tile->direction, !tile->isFaceUp(), tile->position());
}

void MahjongTable::moveDealer(uint8_t newDirection, uint8_t wind, const BoardPosition& newPosition)
{
    newDirection &= 3;
    wind &= 3;
    MahjongRequest request;
    request.subcommand = kMahjongMoveDealer;
    request.direction = newDirection;
    request.wind = wind;
    request.x = newPosition.x;
    request.y = newPosition.y;
    // Only the place and direction are turned; the wind is sent as it is.
    toTableCoords(&request.x, &request.y, request.direction, kDealerWidth, kDealerHeight);
    send(request);

    m_dealer.x = newPosition.x;
    m_dealer.y = newPosition.y;
    m_dealer.height = newPosition.height;
    m_dealer.direction = newDirection;
    m_dealer.wind = wind;
    m_host.dealerChanged();
    m_host.refreshBoard();
    restack();
}

void MahjongTable::dropDealer(int16_t x, int16_t y)
{
    bool upright = m_dealer.direction == 1 || m_dealer.direction == 3;
    // Clamped to the board minus the indicator's size: in directions 1 and 3, x <= 630 (670 - 40)
    // and y <= 650 (670 - 20); in 0 and 2 the limits swap. Negative values then become 0.
    x = std::min<int16_t>(x, upright ? 630 : 650);
    y = std::min<int16_t>(y, upright ? 650 : 630);
    x = std::max<int16_t>(x, 0);
    y = std::max<int16_t>(y, 0);
    // A dropped dealer keeps its direction and wind and always gets height 0.
    moveDealer(m_dealer.direction, m_dealer.wind, { x, y, 0 });
}

void MahjongTable::rotateDealer()
{
    uint8_t newDirection = uint8_t((m_dealer.direction + 1) % 4);
    bool upright = m_dealer.direction == 1 || m_dealer.direction == 3;
    // The shift of 10, half of 40 - 20, keeps the centre in place; the result is then snapped to a
    // one-pixel grid.
    BoardPosition position { int16_t(m_dealer.x + (upright ? 10 : -10)), int16_t(m_dealer.y + (upright ? -10 : 10)),
        0 };
    snapPiece(newDirection, kDealerWidth, kDealerHeight, 1, 1, position);
    moveDealer(newDirection, m_dealer.wind, position);
}

void MahjongTable::advanceWind()
{
    // The wind cycles through 0..3; place and direction stay the same.
    moveDealer(m_dealer.direction, uint8_t((m_dealer.wind + 1) % 4), { m_dealer.x, m_dealer.y, m_dealer.height });
}

void MahjongTable::moveWallBreak(const BoardPosition& newPosition)
{
    MahjongRequest request;
    request.subcommand = kMahjongMoveWallBreak;
    request.x = newPosition.x;
    request.y = newPosition.y;
    uint8_t scratch = 0;
    // A scratch byte is used because only the place is turned.
    toTableCoords(&request.x, &request.y, scratch, kWallBreakSize, kWallBreakSize);
    send(request);

    m_wallBreak = { newPosition.x, newPosition.y, newPosition.height };
    m_host.wallBreakChanged();
    restack();
}

void MahjongTable::sendGiveScore(uint8_t viewSeat, uint32_t amount)
{
    MahjongRequest request;
    request.subcommand = kMahjongGiveScore;
    // The seat is turned back to table terms: with rotation 3, view seat 1 is table seat 3.
    request.seat = seatToTable(viewSeat);
    request.value = amount;
    send(request);
}

void MahjongTable::sendRollDice()
{
    // Nothing is sent unless hasOwnSeat holds.
    if (!hasOwnSeat())
        return;
    MahjongRequest request;
    request.subcommand = kMahjongRollDice;
    send(request);
}

void MahjongTable::setOption(uint32_t bit, bool on)
{
    // Only bits 0 and 1 can be set; larger bit numbers are ignored. The whole option value is
    // sent, not just the changed bit.
    if (bit > 1)
        return;
    uint32_t mask = 1u << bit;
    m_options = on ? (m_options | mask) : (m_options & ~mask);
    MahjongRequest request;
    request.subcommand = kMahjongOptions;
    request.value = m_options;
    send(request);
}

void MahjongTable::setOwnSeatFlag(bool on)
{
    const MahjongSeat* own = ownSeat();
    if (!own)
        return;
    MahjongRequest request;
    request.subcommand = kMahjongOwnSeatFlags;
    // Only bit 0 changes; the other bits go as the seat record has them, and the model's copy is
    // not updated here.
    request.value = on ? (own->seatFlags | 1u) : (own->seatFlags & ~1u);
    send(request);
}

void MahjongTable::sendBoardClosed()
{
    MahjongRequest request;
    request.subcommand = kMahjongBoardClosed;
    send(request);
}

bool MahjongTable::sendTableRequest(uint16_t subcommand)
{
    // Only the two table-button sub-commands are accepted; false means nothing was sent.
    if (subcommand != kMahjongTableButton1 && subcommand != kMahjongTableButton2)
        return false;
    MahjongRequest request;
    request.subcommand = subcommand;
    send(request);
    return true;
}

bool MahjongTable::sendSeatRequest(uint16_t subcommand, uint8_t viewSeat)
{
    if (subcommand != kMahjongSeatButton3 && subcommand != kMahjongSeatButton4)
        return false;
    MahjongRequest request;
    request.subcommand = subcommand;
    // The seat is turned back to table terms before it is sent.
    request.seat = seatToTable(viewSeat);
    send(request);
    return true;
}

} // namespace mahjong
