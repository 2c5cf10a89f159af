#include "support/hostile_designs.h"

#include "fixtures/facet_writer.h"
#include "fixtures/sample_house.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"

namespace test {

// The support files are compiled together: the helpers keep to a namespace
// of their own.
namespace designs {
namespace {

using fixture::ServerPacket;

// As many five-byte records as one zlib block of a design holds (its plain
// length is a 16-bit word).
constexpr uint32_t kPiecesPerDesign = 13000;
constexpr uint32_t kFirstHouse = 0x40500000;
// The houses of a family stand on a grid this many cells apart.
constexpr int32_t kHouseSpacing = 2;
constexpr int32_t kHousesPerRow = 4;

enum class Spread {
    // Each piece on one of the 5 x 5 cells round its house: houses two
    // cells apart share most of them.
    SharedCells,
    // Every piece on the same cell.
    OneCell,
    // Every piece on a cell of its own.
    OwnCells,
};

struct Family {
    std::string name;
    uint32_t houses;
    // Designs in all, sent to the houses in turn.
    uint32_t designs;
    Spread spread;
};

const std::vector<Family>& families()
{
    static const std::vector<Family> table {
        { "0xD8 shared cells", 12, 120, Spread::SharedCells },
        { "0xD8 one cell", 1, 10, Spread::OneCell },
        { "0xD8 own cells", 1, 10, Spread::OwnCells },
    };
    return table;
}

// The offsets of piece `n` of a design.
void pieceOffsets(Spread spread, uint32_t n, int8_t& dx, int8_t& dy)
{
    switch (spread) {
    case Spread::SharedCells:
        dx = int8_t(int32_t(n % 5) - 2);
        dy = int8_t(int32_t(n / 5 % 5) - 2);
        return;
    case Spread::OneCell:
        dx = 1;
        dy = 1;
        return;
    case Spread::OwnCells:
        dx = int8_t(int32_t(n % 128) - 64);
        dy = int8_t(int32_t(n / 128) - 51);
        return;
    }
}

// The whole design of a house as one zlib block of five-byte records: tall
// walls, each standing on the cell its spread gives it.
std::vector<uint8_t> designData(Spread spread)
{
    std::string plain;
    for (uint32_t n = 0; n < kPiecesPerDesign; ++n) {
        const uint16_t wall = n % 2 ? fixture::kSampleWallA : fixture::kSampleWallB;
        int8_t dx = 0;
        int8_t dy = 0;
        pieceOffsets(spread, n, dx, dy);
        plain += char(wall >> 8);
        plain += char(wall & 0xFF);
        plain += char(dx);
        plain += char(dy);
        plain += char(0);
    }
    std::vector<uint8_t> packed = fixture::zlibCompressed(plain);
    std::vector<uint8_t> data { uint8_t(plain.size() >> 8), uint8_t(plain.size()), uint8_t(packed.size() >> 8),
        uint8_t(packed.size()) };
    data.insert(data.end(), packed.begin(), packed.end());
    return data;
}

WirePacket designPacket(uint32_t house, uint32_t revision, const std::vector<uint8_t>& data)
{
    return ServerPacket(0xD8)
        .u8(1)
        .u8(0)
        .u32(house)
        .u32(revision)
        .u16(uint16_t(kPiecesPerDesign))
        .u16(uint16_t(data.size()))
        .bytes(data)
        .bytes();
}

} // namespace
} // namespace designs

const std::vector<std::string>& designFloodFamilies()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const designs::Family& family : designs::families())
            out.push_back(family.name);
        return out;
    }();
    return names;
}

std::vector<WirePacket> designFloodBurst(size_t family, uint16_t x, uint16_t y)
{
    const designs::Family& chosen = designs::families()[family];
    std::vector<WirePacket> out;
    // The houses on a grid round the player, west and north of him first.
    for (uint32_t house = 0; house < chosen.houses; ++house) {
        const int32_t column = int32_t(house) % designs::kHousesPerRow - designs::kHousesPerRow / 2;
        const int32_t row = int32_t(house) / designs::kHousesPerRow - designs::kHousesPerRow / 2;
        out.push_back(worldItemPacket(designs::kFirstHouse + house, uint16_t(0x4000 + fixture::kSampleHouseMulti), 1,
            uint16_t(x + column * designs::kHouseSpacing), uint16_t(y + row * designs::kHouseSpacing), 0, 0));
    }
    const std::vector<uint8_t> data = designs::designData(chosen.spread);
    for (uint32_t n = 0; n < chosen.designs; ++n)
        out.push_back(designs::designPacket(designs::kFirstHouse + n % chosen.houses, n / chosen.houses + 1, data));
    for (uint32_t house = 0; house < chosen.houses; ++house)
        out.push_back(deleteObjectPacket(designs::kFirstHouse + house));
    return out;
}

} // namespace test
