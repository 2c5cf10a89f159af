// Feeds a session of arbitrary 0xDA packets into an open mahjong table, with
// the player's own moves in between, and checks that everything the model
// holds stays within its ranges.
#include "mahjong/mahjong_packets.h"
#include "mahjong/mahjong_table.h"
#include "net/packet_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace mahjong_packet_fuzz {
namespace {

// Serial of the table the board is opened with; a record whose flag bit 0 is set is sent for
// kTable + 1 instead.
constexpr uint32_t kTable = 0x40000F00;
constexpr uint32_t kPlayer = 0x00000077;

// Serves as the board control handed to handleMahjong and as the host the table reports to. It
// owns at most one table, and its host callbacks abort on any value outside its range so the
// fuzzer stops there.
class Board final : public mahjong::MahjongBoardControl, public mahjong::MahjongTableHost {
public:
    mahjong::MahjongTable* openTable() override { return m_table.get(); }
    void openBoard(uint32_t tableSerial) override
    {
        // An open while a table already exists keeps that table, so its tiles and seats carry
        // over.
        if (!m_table)
            m_table = std::make_unique<mahjong::MahjongTable>(tableSerial, *this);
    }
    void closeBoard() override { m_table.reset(); }
    // Unlike closeBoard, this lets the table send its closed notice, which goes through
    // sendRequest and is checked there, before the table is freed.
    void destroyBoard() override
    {
        if (m_table)
            m_table->sendBoardClosed();
        m_table.reset();
    }

    uint32_t playerSerial() const override { return kPlayer; }
    void sendRequest(uint32_t tableSerial, const mahjong::MahjongRequest& request) override
    {
        // The request is built into a buffer of the largest request size and then discarded; only
        // whether it fits is checked.
        PacketStorage<mahjong::kMaxMahjongRequestLength> buffer;
        if (!mahjong::buildMahjongRequest(buffer, tableSerial, request))
            abort(); // every request the model makes must fit
    }
    void tileChanged(const mahjong::MahjongTile& tile) override
    {
        // Directions run 0 to 3 and tile numbers run from 0 to below kTileCount.
        if (tile.direction > 3 || tile.number >= mahjong::kTileCount)
            abort();
    }
    void dealerChanged() override { }
    void wallBreakChanged() override { }
    void refreshBoard() override { }
    void restack(std::span<const uint8_t> tilesBottomToTop) override
    {
        // A restack must hand over every tile, exactly kTileCount of them.
        if (tilesBottomToTop.size() != size_t(mahjong::kTileCount))
            abort();
    }

private:
    std::unique_ptr<mahjong::MahjongTable> m_table;
};

// Checks the whole model after each packet and each move. With exactly kTileCount tiles, each
// numbered below kTileCount and none seen twice, the tiles hold each number once.
void checkTable(const mahjong::MahjongTable& table)
{
    bool seen[mahjong::kTileCount] = {};
    if (table.viewRotation() > 3 || table.options() > 0xFF || table.tiles().size() != size_t(mahjong::kTileCount))
        abort();
    for (const mahjong::MahjongTile& tile : table.tiles()) {
        if (tile.number >= mahjong::kTileCount || seen[tile.number] || tile.direction > 3)
            abort();
        seen[tile.number] = true;
    }
    for (const mahjong::MahjongSeat& seat : table.seats()) {
        // A seat name may hold at most 29 units.
        if (seat.seat > 3 || seat.name.size() > 29)
            abort();
    }
    if (table.dealer().direction > 3 || table.dealer().wind > 3)
        abort();
}

// The player's own moves, chosen by a byte of the input.
void playerMove(mahjong::MahjongTable& table, uint8_t what, uint8_t a, uint8_t b)
{
    // Both coordinates are computed in int, then narrowed: a = 0 gives -50 and a = 255 gives 715,
    // so both fit in int16_t.
    int16_t x = int16_t(a * 3 - 50);
    int16_t y = int16_t(b * 3 - 50);
    // Ten moves; what = 9, 19, 29 and so on take the default, moveTile.
    switch (what % 10) {
    case 0:
        table.dropTile(a, { x, y, int16_t(b & 3) });
        break;
    case 1:
        table.rotateTile(a);
        break;
    case 2:
        table.flipTile(a);
        break;
    case 3:
        table.dropDealer(x, y);
        break;
    case 4:
        table.rotateDealer();
        break;
    case 5:
        table.advanceWind();
        break;
    case 6:
        table.moveWallBreak({ x, y, 0 });
        break;
    case 7:
        table.sendGiveScore(a, b);
        table.sendSeatRequest(mahjong::kMahjongSeatButton3, a);
        break;
    case 8:
        table.setOption(a % 3, b & 1);
        table.setOwnSeatFlag(b & 2);
        table.sendRollDice();
        break;
    default:
        table.moveTile(a, b, b & 0x10, { x, y, int16_t(b) });
        break;
    }
}

} // namespace

// Input: records of {u8 flags, u16 sub-command, u8 payload length, payload}.
// Flag bit 0 sends the packet for another table; bit 1 follows it with one of
// the player's own moves taken from the next three bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh Board per input, so no table survives from an earlier input.
    Board board;
    std::vector<uint8_t> packet;
    auto send = [&](uint32_t serial, uint16_t subcommand, const uint8_t* payload, size_t length) {
        // Nine header bytes: the 0xDA id, the 16-bit total length, the 32-bit serial and the
        // 16-bit sub-command, each high byte first. The payload length is at most 255, so total is
        // at most 264.
        size_t total = 9 + length;
        packet.assign({ 0xDA, uint8_t(total >> 8), uint8_t(total), uint8_t(serial >> 24), uint8_t(serial >> 16),
            uint8_t(serial >> 8), uint8_t(serial), uint8_t(subcommand >> 8), uint8_t(subcommand) });
        packet.insert(packet.end(), payload, payload + length);
        // Only a pointer is passed, so the handler learns the packet's size from the length in its
        // header.
        mahjong::handleMahjong(board, packet.data());
    };
    // The board is opened first so that later packets for kTable find a table.
    send(kTable, mahjong::kMahjongOpenBoard, nullptr, 0);

    size_t at = 0;
    while (at + 4 <= size) {
        uint8_t flags = data[at];
        uint16_t subcommand = uint16_t(data[at + 1] << 8 | data[at + 2]);
        // The payload is clamped to what remains. With size 10, at 0 and a declared length of 200,
        // length becomes 6 and the loop then ends.
        size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        send((flags & 1) ? kTable + 1 : kTable, subcommand, data + at + 4, length);
        at += 4 + length;
        // A packet may have closed the table; while none is open, no checks or moves run.
        if (mahjong::MahjongTable* table = board.openTable()) {
            checkTable(*table);
            // Fewer than three bytes left means the move is skipped; the loop then ends, because
            // at + 4 exceeds size.
            if ((flags & 2) && at + 3 <= size) {
                playerMove(*table, data[at], data[at + 1], data[at + 2]);
                at += 3;
                checkTable(*table);
            }
        }
    }
    return 0;
}

} // namespace mahjong_packet_fuzz
