// The mahjong board's share of the stage: the table south-east of the player, and a
// game with three robots. A double click seats the player (kind 1, so the
// whole table is theirs to run) and deals: the player's hand face up in the
// bottom strip, the robots' hands face down in theirs, the wall in the
// centre. Each tile the player moves is confirmed and answered by a robot
// discarding one; a roll throws new dice; score given to a robot is paid and
// the robot gives one point back.
#include "support/stage_mahjong.h"

#include "fixtures/mahjong_server_packets.h"
#include "fixtures/sample_window_art.h"
#include "support/heard_log.h"
#include "support/stage_world.h"

#include <array>
#include <string>

namespace test {

namespace {

using fixture::MahjongServerPacket;

constexpr uint8_t kMahjongId = 0xDA;
constexpr int kStageTiles = 136;
constexpr int kHandTiles = 13;
constexpr uint8_t kManagerKind = 1;
constexpr uint8_t kRobotKind = 2;
constexpr uint8_t kFaceUp = 0x10;

HeardLog<uint16_t>& mahjongLog()
{
    static HeardLog<uint16_t> log;
    return log;
}

struct StageTile {
    uint8_t face = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t height = 0;
    uint8_t direction = 1;
    uint8_t flags = 0;
};

class StageMahjong final : public StagePart {
public:
    void populate(StageWorld&) override
    {
        m_seated = false;
        mahjongLog().clear();
    }

    void serials(std::vector<StageSerials>& out) const override
    {
        out.push_back({ kStageMahjongTable, 1, "the mahjong table" });
        out.push_back({ kStageMahjongRobot, 4, "the mahjong table's seats" });
    }

    void enter(StageWorld& stage, std::vector<WirePacket>& out) override
    {
        int32_t x = 0;
        int32_t y = 0;
        stage.cellOf(stage.playerSerial(), x, y);
        out.push_back(worldItemPacket(kStageMahjongTable, fixture::kSampleShelfGraphic, 1,
            uint16_t(x + kStageMahjongDx), uint16_t(y + kStageMahjongDy), 0, 0));
    }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        // A double click (0x06) counts only when it names the table; the serial's high bit is
        // masked off before comparing, and seat always returns true, so such a click is consumed
        // and reseats the player each time.
        if (packet[0] == 0x06)
            return packet.size() >= 5 && (be32At(packet, 1) & 0x7FFFFFFF) == kStageMahjongTable
                && seat(stage, out);
        // A mahjong request carries the table serial at offset 3 and the subcommand at offset 7,
        // so anything shorter than 9 bytes is left to other parts.
        if (packet[0] != kMahjongId || packet.size() < 9 || be32At(packet, 3) != kStageMahjongTable)
            return false;
        const uint16_t subcommand = be16At(packet, 7);
        // Every request for the table is logged and consumed even while unseated, but it is only
        // answered after a double click has seated the player.
        mahjongLog().add(subcommand);
        if (m_seated)
            request(stage, subcommand, packet, out);
        return true;
    }

private:
    // Reseating resets scores, dice, options, rolls and discards and deals again, but the dealer
    // and wall positions keep whatever subcommands 24 and 21 last set. The order sent is
    // subcommand 25, the four seats, the tiles and then the state.
    bool seat(StageWorld& stage, std::vector<WirePacket>& out)
    {
        m_seated = true;
        m_player = stage.playerSerial();
        m_playerName = stage.playerName();
        m_scores = { kStageMahjongStartScore, kStageMahjongStartScore, kStageMahjongStartScore,
            kStageMahjongStartScore };
        m_dice = { 1, 1 };
        m_options = 1;
        m_rolls = 0;
        m_discards = 0;
        deal();
        out.push_back(MahjongServerPacket(kStageMahjongTable, 25).bytes());
        MahjongServerPacket seats(kStageMahjongTable, 2);
        seats.u16(4);
        for (uint8_t seat = 0; seat < 4; ++seat)
            appendSeat(seats, seat);
        out.push_back(seats.bytes());
        // The tiles in packets of 34, as a server splits a long list.
        for (int first = 0; first < kStageTiles; first += 34) {
            MahjongServerPacket tiles(kStageMahjongTable, 4);
            tiles.u16(34);
            for (int number = first; number < first + 34; ++number)
                appendTile(tiles, number);
            out.push_back(tiles.bytes());
        }
        out.push_back(statePacket());
        return true;
    }

    // The player's hand face up along the bottom, each robot's face down
    // along its side, and the wall as two-high stacks in the centre.
    void deal()
    {
        // Tile numbers 0–12 form the player's hand, 13–51 the three robots' hands, and 52–135 the
        // wall. The wall's 84 tiles make 42 two-high stacks in rows of 14. For example, tile 52 is
        // stack 0 level 0 at (195, 250) with face 19; tile 135 is stack 41 level 1 at (455, 330).
        int number = 0;
        for (int i = 0; i < kHandTiles; ++i, ++number)
            m_tiles[size_t(number)] = { uint8_t(1 + i), uint16_t(195 + 20 * i), 636, 0, 1, kFaceUp };
        for (int i = 0; i < kHandTiles; ++i, ++number)
            m_tiles[size_t(number)] = { uint8_t(1 + i), 2, uint16_t(195 + 20 * i), 0, 0, 0 };
        for (int i = 0; i < kHandTiles; ++i, ++number)
            m_tiles[size_t(number)] = { uint8_t(1 + i), uint16_t(195 + 20 * i), 2, 0, 3, 0 };
        for (int i = 0; i < kHandTiles; ++i, ++number)
            m_tiles[size_t(number)] = { uint8_t(1 + i), 637, uint16_t(195 + 20 * i), 0, 2, 0 };
        for (int stack = 0; number < kStageTiles; ++stack) {
            for (uint8_t level = 0; level < 2 && number < kStageTiles; ++level, ++number) {
                m_tiles[size_t(number)] = { uint8_t(1 + number % 34), uint16_t(195 + 20 * (stack % 14)),
                    uint16_t(250 + 40 * (stack / 14)), level, 1, 0 };
            }
        }
    }

    void appendSeat(MahjongServerPacket& packet, uint8_t seat) const
    {
        // The player's seat is filled with the player's own serial and name and the manager kind.
        // Every other seat gets kStageMahjongRobot plus its seat number, so one of the four
        // reserved serials is never used.
        if (seat == kStageMahjongPlayerSeat) {
            packet.seat(m_player, kManagerKind, seat, m_scores[seat], 0, m_playerName, 0);
            return;
        }
        packet.seat(kStageMahjongRobot + seat, kRobotKind, seat, m_scores[seat], 0, "Robot " + std::to_string(seat), 1);
    }

    void appendTile(MahjongServerPacket& packet, int number) const
    {
        const StageTile& tile = m_tiles[size_t(number)];
        packet.tile(uint8_t(number), tile.face, tile.x, tile.y, tile.height, tile.direction, tile.flags);
    }

    WirePacket statePacket() const
    {
        MahjongServerPacket state(kStageMahjongTable, 5);
        // Only the roll count modulo 4 is sent, so after four rolls this byte starts again from 0.
        state.u32(m_options).u8(m_dice[0]).u8(m_dice[1]).u8(m_rolls % 4);
        state.u16(m_dealerX).u16(m_dealerY).u8(m_dealerDirection).u16(m_wallX).u16(m_wallY);
        return state.bytes();
    }

    WirePacket seatPacket(uint8_t seat) const
    {
        MahjongServerPacket packet(kStageMahjongTable, 1);
        appendSeat(packet, seat);
        return packet.bytes();
    }

    // Unlisted subcommands do nothing beyond the log entry in answer. Subcommand 6 unseats the
    // player without sending anything, so later requests are logged but go unanswered.
    void request(StageWorld&, uint16_t subcommand, const WirePacket& packet, std::vector<WirePacket>& out)
    {
        switch (subcommand) {
        case 6:
            m_seated = false;
            break;
        case 10:
            // The robot's seat is at offset 9 and the amount at offset 10. The player's own seat,
            // or a seat of 4 or more, is ignored.
            if (packet.size() >= 14 && packet[9] < 4 && packet[9] != kStageMahjongPlayerSeat) {
                // Paid, and the robot gives one point back.
                const int32_t amount = int32_t(be32At(packet, 10));
                // An amount of 100 moves 99 points from the player to the robot. An amount of 0
                // moves one point the other way.
                m_scores[kStageMahjongPlayerSeat] -= amount - 1;
                m_scores[packet[9]] += amount - 1;
                out.push_back(seatPacket(kStageMahjongPlayerSeat));
                out.push_back(seatPacket(packet[9]));
            }
            break;
        case 11:
            ++m_rolls;
            // Two dice that differ: the first roll shows 6 and 5.
            m_dice = { uint8_t(1 + (m_rolls * 5) % 6), uint8_t(1 + (m_rolls * 3 + 1) % 6) };
            out.push_back(statePacket());
            break;
        case 17:
            if (packet.size() >= 13)
                m_options = be32At(packet, 9) & 0xFF;
            out.push_back(statePacket());
            break;
        case 21:
            if (packet.size() >= 13) {
                m_wallX = be16At(packet, 9);
                m_wallY = be16At(packet, 11);
            }
            out.push_back(statePacket());
            break;
        case 23:
            // The tile number is at offset 9 and the height at offset 23, hence the 24-byte
            // minimum. Numbers of 136 or more would index past m_tiles.
            if (packet.size() >= 24 && packet[9] < kStageTiles)
                moveTile(packet, out);
            break;
        case 24:
            if (packet.size() >= 15) {
                m_dealerDirection = packet[9];
                m_dealerX = be16At(packet, 11);
                m_dealerY = be16At(packet, 13);
            }
            out.push_back(statePacket());
            break;
        default:
            break;
        }
    }

    // The move is confirmed, then the robot on the right discards a tile
    // face up into the centre.
    void moveTile(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        // The direction is at offset 11, face up is any nonzero byte at 13, x is at 19 and y at
        // 21. Bytes 10, 12 and 14–18 are not read.
        StageTile& moved = m_tiles[size_t(packet[9])];
        moved.direction = packet[11];
        moved.flags = packet[13] ? kFaceUp : 0;
        moved.x = be16At(packet, 19);
        moved.y = be16At(packet, 21);
        moved.height = packet[23];
        MahjongServerPacket confirm(kStageMahjongTable, 3);
        appendTile(confirm, packet[9]);
        out.push_back(confirm.bytes());
        // Once 13 discards have been made, further moves are only confirmed.
        if (m_discards >= kHandTiles)
            return;
        // Discards overwrite tiles 39–51, the last robot hand, one per move. The first discard
        // turns tile 39 into face 1 at (195, 400), and the thirteenth turns tile 51 into face 13
        // at (435, 400).
        const int robotTile = 3 * kHandTiles + m_discards;
        m_tiles[size_t(robotTile)] = { uint8_t(1 + m_discards), uint16_t(195 + 20 * (m_discards % 14)), 400, 0, 1,
            kFaceUp };
        ++m_discards;
        MahjongServerPacket discard(kStageMahjongTable, 3);
        appendTile(discard, robotTile);
        out.push_back(discard.bytes());
    }

    bool m_seated = false;
    uint32_t m_player = 0;
    std::string m_playerName;
    std::array<int32_t, 4> m_scores {};
    std::array<uint8_t, 2> m_dice {};
    // Indexed by tile number, which is also the number written into each tile record.
    std::array<StageTile, kStageTiles> m_tiles {};
    uint32_t m_options = 0;
    int m_rolls = 0;
    int m_discards = 0;
    // Dealer and wall positions start at these values and are changed only by subcommands 24 and
    // 21. Seating does not reset them.
    uint16_t m_dealerX = 560;
    uint16_t m_dealerY = 560;
    uint8_t m_dealerDirection = 1;
    uint16_t m_wallX = 520;
    uint16_t m_wallY = 190;
};

} // namespace

std::unique_ptr<StagePart> makeStageMahjong() { return std::make_unique<StageMahjong>(); }

std::vector<uint16_t> stageMahjongRequests() { return mahjongLog().entries(); }

} // namespace test
