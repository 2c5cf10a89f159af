#include "support/hostile_designs.h"

#include "fixtures/facet_writer.h"
#include "fixtures/sample_house.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "world/multi_cache.h"

#include <algorithm>
#include <cstdio>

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
// The planted file: as large as the server left on a disk, 270 MB.
constexpr uint64_t kPlantedMebibytes = 270;

enum class Spread {
    // Each piece on one of the 5 x 5 cells round its house: houses two
    // cells apart share most of them.
    SharedCells,
    // Every piece on the same cell.
    OneCell,
    // Every piece on a cell of its own.
    OwnCells,
};

enum class Session {
    // The session goes on.
    Kept,
    // The server ends it; the client logs in again.
    Ended,
    // The same, with the cache's file planted while the client is out.
    EndedWithPlantedCache,
};

struct Family {
    std::string name;
    uint32_t houses;
    // Designs in all, sent to the houses in turn.
    uint32_t designs;
    Spread spread;
    // The houses stand on a grid this many to a row, this many cells apart.
    int32_t perRow { kHousesPerRow };
    int32_t spacing { kHouseSpacing };
    // Whether the houses and designs grow with the scale.
    bool scales { false };
    Session session { Session::Kept };
    // The houses stay after the burst (the next family's houses take their
    // serials, and the family after that deletes them).
    bool keepsHouses { false };
};

const std::vector<Family>& families()
{
    static const std::vector<Family> table {
        { "0xD8 shared cells", 12, 120, Spread::SharedCells },
        { "0xD8 one cell", 1, 10, Spread::OneCell },
        { "0xD8 own cells", 1, 10, Spread::OwnCells },
        // Thirty houses overlapping, a whole design each: the world's
        // total of house pieces, not one house's, is what holds them. They
        // stay for the count; the next family's houses take their serials.
        { "0xD8 many houses", 30, 30, Spread::SharedCells, 6, 2, true, Session::Kept, true },
        // Four hundred houses on the tiles round the player, a whole design
        // each, all in range: the cache's total of records holds what it
        // keeps. Their pieces stand on one cell each, so that the designs
        // pack small on the wire and the figures are the client's.
        { "0xD8 cache filled", 400, 400, Spread::OneCell, 31, 1, true },
        { "0xD8 cache at logout", 0, 0, Spread::OwnCells, 1, 1, false, Session::Ended },
        { "0xD8 cache planted", 0, 0, Spread::OwnCells, 1, 1, false, Session::EndedWithPlantedCache },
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

std::vector<WirePacket> designFloodBurst(size_t family, uint16_t x, uint16_t y, uint32_t scale)
{
    const designs::Family& chosen = designs::families()[family];
    std::vector<WirePacket> out;
    // The session's end is the flood's own: the player saves, the server
    // drops the connection.
    if (chosen.session != designs::Session::Kept)
        return out;
    const uint32_t houses = chosen.houses * (chosen.scales ? scale : 1);
    const uint32_t designCount = chosen.designs * (chosen.scales ? scale : 1);
    // The houses on a square grid round the player, west and north of him
    // first; more houses than it has places share them.
    for (uint32_t house = 0; house < houses; ++house) {
        const int32_t column = int32_t(house) % chosen.perRow - chosen.perRow / 2;
        const int32_t row = int32_t(house) / chosen.perRow % chosen.perRow - chosen.perRow / 2;
        out.push_back(worldItemPacket(designs::kFirstHouse + house, uint16_t(0x4000 + fixture::kSampleHouseMulti), 1,
            uint16_t(x + column * chosen.spacing), uint16_t(y + row * chosen.spacing), 0, 0));
    }
    const std::vector<uint8_t> data = designs::designData(chosen.spread);
    for (uint32_t n = 0; n < designCount; ++n)
        out.push_back(designs::designPacket(designs::kFirstHouse + n % houses, n / houses + 1, data));
    if (!chosen.keepsHouses) {
        for (uint32_t house = 0; house < houses; ++house)
            out.push_back(deleteObjectPacket(designs::kFirstHouse + house));
    }
    return out;
}

bool designFloodEndsSession(size_t family) { return designs::families()[family].session != designs::Session::Kept; }

bool designFloodPlants(size_t family)
{
    return designs::families()[family].session == designs::Session::EndedWithPlantedCache;
}

uint64_t plantedCacheMebibytes(uint32_t scale) { return designs::kPlantedMebibytes * scale; }

bool plantDesignCacheFile(const std::string& path, uint64_t mebibytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // Entries of the most records the cache reads in one, each record's
    // line as long as a record's line may be, until the front holds more
    // than the cache reads.
    std::string entry;
    for (size_t n = 0; n < MultiCache::kMaxRecordsPerEntry; ++n)
        entry += "65535\t65535\t-32768\t-32768\t-32768\n";
    std::fputs(" ver 5\n", file);
    uint64_t written = 7;
    for (uint32_t house = 0; written < MultiCache::kMaxFileBytes + entry.size(); ++house) {
        char header[96];
        const int length = std::snprintf(header, sizeof header, "%u\t1\t%zu\t1000\t1000\t0\t50\n",
            unsigned(designs::kFirstHouse + house), MultiCache::kMaxRecordsPerEntry);
        std::fwrite(header, 1, size_t(length), file);
        std::fwrite(entry.data(), 1, entry.size(), file);
        written += uint64_t(length) + entry.size();
    }
    // The rest of the file is a hole.
    const bool made = std::fseek(file, long(mebibytes << 20) - 1, SEEK_SET) == 0 && std::fputc('\n', file) != EOF;
    return std::fclose(file) == 0 && made;
}

} // namespace test
