/*
 * Finds each block's bytes through the difference lookup first, falling back to the base map or
 * statics file, and decodes cells and statics records from them. getTerrainZ is the only reader
 * that also passes each block to the optional digest check, whose table, enable flag, set of
 * checked blocks and digest count live in one static shared with the setters at the end. Corner
 * heights and slope classification are built on getTerrainZ, so they wrap and feed the check as it
 * does.
 */
#include "world/terrain_blocks.h"

#include "core/byte_cursor.h"
#include "data/data_files.h"
#include "data/difference_lists.h"
#include "net/client_packets.h"
#include "world/facets.h"
#include "world/map_view.h"
#include "world/seasons.h"
#include "world/world_services.h"

#include <nettle/md5.h>

#include <array>
#include <cstdlib>
#include <set>

namespace {

// Cell n of a block, with n = (y & 7) * 8 + (x & 7), starts at byte 4 + 3 * n; cell (1, 2) of its
// block is n = 17, at byte 55.
constexpr int32_t kBlockHeaderBytes = 4;
constexpr int32_t kCellBytes = 3;

struct TerrainCheck {
    bool enabled = false;
    std::vector<uint8_t> table;
    // Block numbers already digested; the result of insert lets each block be checked at most once
    // per run, even after a mismatch was sent.
    std::set<int32_t> checkedBlocks;
    int64_t digests = 0;
};

TerrainCheck& terrainCheck()
{
    static TerrainCheck check;
    return check;
}

// The cell's three bytes inside a block; the block is always 196 bytes.
TerrainCell cellOf(std::span<const uint8_t> block, int32_t x, int32_t y)
{
    size_t at = size_t(kBlockHeaderBytes + kCellBytes * ((y & 7) * 8 + (x & 7)));
    return { uint16_t(block[at] | (block[at + 1] << 8)), int8_t(block[at + 2]) };
}

void checkTerrainBlock(int32_t block, std::span<const uint8_t> bytes)
{
    TerrainCheck& check = terrainCheck();
    // The block is marked as checked before the table size is tested, so a block past the end of
    // the table is never tried again.
    if (!check.enabled || check.table.empty() || !check.checkedBlocks.insert(block).second)
        return;
    // Each table byte holds two four-bit values: the high nibble for the even block of the pair,
    // the low nibble for the odd one, so block 7 uses the low nibble of byte 3.
    size_t tableByte = size_t(block) / 2;
    if (tableByte >= check.table.size())
        return;
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, bytes.size(), bytes.data());
    std::array<uint8_t, MD5_DIGEST_SIZE> digest {};
    md5_digest(&context, digest.size(), digest.data());
    ++check.digests;
    uint8_t expected = check.table[tableByte];
    bool even = (block & 1) == 0;
    uint8_t wanted = even ? uint8_t(expected >> 4) : uint8_t(expected & 15);
    // The digest nibble compared also depends on parity: the low four bits of digest byte 2 for
    // even blocks, of digest byte 4 for odd ones.
    uint8_t got = even ? uint8_t(digest[2] & 15) : uint8_t(digest[4] & 15);
    if (wanted == got)
        return;
    // A differing block goes into a packet built in a 256-byte local buffer, sent only when
    // buildMapBlockPacket succeeds.
    std::array<uint8_t, 256> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    if (buildMapBlockPacket(packet, uint32_t(block), 0, bytes.data()))
        sendWorldPacket(packet);
}

} // namespace

int32_t terrainBlockNumber(int32_t x, int32_t y)
{
    const MapView& view = mapView();
    if (x < 0 || y < 0 || x >= view.mapWidth || y >= view.mapHeight)
        return -1;
    // Blocks run column by column: x / 8 picks the column and each column holds blocksHigh blocks;
    // with blocksHigh 512, cell (17, 40) is block 2 * 512 + 5 = 1029.
    return (x >> 3) * view.blocksHigh + (y >> 3);
}

std::span<const uint8_t> getTerrainBlock(int32_t block)
{
    const MapView& view = mapView();
    if (block < 0 || !isValidFacet(view.currentFacet))
        return {};
    const FacetInfo& facet = facetInfo(view.currentFacet);
    const uint8_t* bytes = nullptr;
    // When the difference lists name the block, the record number they return indexes the
    // difference file instead of the base map file.
    int32_t difRecord = lookupMapDif(uint32_t(block), view.currentFacet);
    if (difRecord >= 0)
        bytes = getFixedRecord(facet.mapDifFile, difRecord);
    else
        bytes = getFixedRecord(facet.mapFile, block);
    if (!bytes)
        return {};
    // The span always claims kTerrainBlockBytes bytes from the record pointer.
    return { bytes, size_t(kTerrainBlockBytes) };
}

std::vector<StaticRecord> getStaticsBlock(int32_t block)
{
    std::vector<StaticRecord> records;
    const MapView& view = mapView();
    if (block < 0 || !isValidFacet(view.currentFacet))
        return records;
    const FacetInfo& facet = facetInfo(view.currentFacet);
    int32_t length = 0;
    uint32_t extra = 0;
    const uint8_t* data = nullptr;
    int32_t difRecord = lookupStaticsDif(uint32_t(block), view.currentFacet);
    if (difRecord >= 0)
        data = lookupIndexedRecord(facet.staticsDifIndexFile, facet.staticsDifFile, difRecord, length, extra);
    else
        data = lookupIndexedRecord(facet.staticsIndexFile, facet.staticsFile, block, length, extra);
    if (!data || length <= 0)
        return records;
    ByteCursor cursor(std::span<const uint8_t>(data, size_t(length)));
    // Each record is read as 2 + 1 + 1 + 1 + 2 bytes; the integer division drops a trailing
    // partial record when the length is not a multiple of 7.
    records.reserve(size_t(length / kStaticRecordBytes));
    for (int32_t n = length / kStaticRecordBytes; n > 0; --n) {
        StaticRecord record;
        record.graphic = cursor.readU16();
        record.x = cursor.readU8();
        record.y = cursor.readU8();
        record.z = cursor.readI8();
        record.hue = cursor.readU16();
        records.push_back(record);
    }
    return records;
}

bool readTerrainCell(int32_t x, int32_t y, TerrainCell& cell)
{
    int32_t block = terrainBlockNumber(x, y);
    std::span<const uint8_t> bytes = getTerrainBlock(block);
    if (bytes.empty())
        return false;
    cell = cellOf(bytes, x, y);
    return true;
}

int32_t getTerrainZ(int32_t x, int32_t y)
{
    const MapView& view = mapView();
    // Coordinates wrap by one map width or height only; a value more than one map outside stays
    // off the map, terrainBlockNumber gives -1 and the result is 0.
    if (x < 0)
        x += view.mapWidth;
    else if (x >= view.mapWidth)
        x -= view.mapWidth;
    if (y < 0)
        y += view.mapHeight;
    else if (y >= view.mapHeight)
        y -= view.mapHeight;
    int32_t block = terrainBlockNumber(x, y);
    std::span<const uint8_t> bytes = getTerrainBlock(block);
    if (bytes.empty())
        return 0;
    checkTerrainBlock(block, bytes);
    return cellOf(bytes, x, y).z;
}

std::array<int8_t, 4> getCellCornerHeights(int32_t x, int32_t y)
{
    const MapView& view = mapView();
    // Only the cell itself is range-checked; the +1 corners on the last row or column wrap inside
    // getTerrainZ.
    if (x < 0 || y < 0 || x >= view.mapWidth || y >= view.mapHeight)
        return { 0, 0, 0, 0 };
    return { int8_t(getTerrainZ(x, y)), int8_t(getTerrainZ(x + 1, y)), int8_t(getTerrainZ(x + 1, y + 1)),
        int8_t(getTerrainZ(x, y + 1)) };
}

int32_t getLandTileId(int32_t x, int32_t y)
{
    TerrainCell cell;
    if (!readTerrainCell(x, y, cell))
        return kMissingLandId;
    // A missing block or off-map cell returns kMissingLandId without the seasonal substitution.
    return landTileForSeason(cell.landId);
}

int32_t classifyTerrainSlope(int32_t x, int32_t y, int32_t threshold, int32_t& roughness)
{
    // a and b are the diagonal (x, y) to (x + 1, y + 1); c and d are the other diagonal, (x, y +
    // 1) and (x + 1, y).
    int32_t a = getTerrainZ(x, y);
    int32_t b = getTerrainZ(x + 1, y + 1);
    int32_t c = getTerrainZ(x, y + 1);
    int32_t d = getTerrainZ(x + 1, y);
    roughness = std::abs(a - b) + std::abs(c - d);
    int32_t t = threshold;
    // Only differences above the threshold count. With threshold 2, a 10, b 5 and c = d gives 1;
    // with c 10 and d 5 both diagonals exceed it, the result is 2 and roughness is 5 + 5 = 10. A
    // flat cell gives 0.
    if (a - b > t) {
        if (c == d)
            return 1;
        return c - d > t ? 2 : 0;
    }
    if (b - a > t) {
        if (c == d)
            return 5;
        if (c - d > t)
            return 4;
        return d - c > t ? 6 : 0;
    }
    if (d - c > t)
        return 7;
    return c - d > t ? 3 : 0;
}

void setTerrainCheckTable(std::vector<uint8_t> table) { terrainCheck().table = std::move(table); }

void setTerrainCheckEnabled(bool enabled) { terrainCheck().enabled = enabled; }

bool isTerrainCheckEnabled() { return terrainCheck().enabled; }

int64_t terrainCheckDigestCount() { return terrainCheck().digests; }

// Clearing the checked set along with the table lets a later table check every block again from
// the start.
void resetTerrainCheck()
{
    TerrainCheck& check = terrainCheck();
    check.enabled = false;
    check.table.clear();
    check.checkedBlocks.clear();
    check.digests = 0;
}
