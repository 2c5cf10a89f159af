/*
 * Handles edit-server packets. The art, multi, skills and tile-data patches are written into the
 * client's data files, and only while editServerMode() is on. The statics, map, hue and region
 * patches and the skip handlers only read their fields and drop them. Reading goes through the
 * packetGet* calls with a shared offset; each call returns false when its field is not in the
 * packet. Multi records are rewritten little-endian before they are stored. Tile-data groups are
 * decoded from big-endian, written, and then reported to shardWorldState so the world can refresh
 * what changed.
 */
#include "protocol/edit_server_packets.h"

#include "data/data_files.h"
#include "net/buffered_connection.h"
#include "net/packet_table.h"
#include "protocol/protocol_services.h"
#include "world/terrain_blocks.h"
#include "world/tile_data.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The bytes from `offset` to the end of a variable packet.
int32_t bytesToEnd(const uint8_t* packet, int32_t offset) { return int32_t(packetLength(packet)) - 3 - offset; }

// Reads fields of the given sizes one after another, stopping at the first
// that is not there; a wild count in a dropped packet never reads further.
void readAndDrop(const uint8_t* packet, int32_t& offset, std::initializer_list<int32_t> sizes)
{
    for (int32_t size : sizes) {
        const uint8_t* bytes = nullptr;
        if (!packetGetBytes(packet, offset, bytes, size))
            return;
    }
}

// Low byte first: 0x1234 is stored as 34 12.
void putLittle16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void putLittle32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low half first, so 0x11223344 is stored as 44 33 22 11.
    putLittle16(out, uint16_t(value));
    putLittle16(out, uint16_t(value >> 16));
}

// Copies exactly name.size() bytes and adds no terminator; the record must hold that many bytes
// from this point.
void readPatchName(const uint8_t* bytes, TileName& name) { std::memcpy(name.data(), bytes, name.size()); }

uint32_t big32(const uint8_t* bytes)
{
    // Big-endian: the bytes 12 34 56 78 give 0x12345678.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint16_t big16(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }

void applyLandGroup(int32_t group, const uint8_t* bytes)
{
    TileDataLandGroup data;
    data.header = big32(bytes);
    const uint8_t* record = bytes + 4;
    // Each land record holds 4 bytes of flags, 2 of texture id, then the name, and the next one
    // starts kLandRecordBytes later. handleTileDataPatch has already checked that the whole group
    // is in the packet.
    for (TileDataLand& land : data.records) {
        land.flags = big32(record);
        land.textureId = big16(record + 4);
        readPatchName(record + 6, land.name);
        record += TileData::kLandRecordBytes;
    }
    std::vector<int32_t> changed = writeTileDataLandGroup(group, data);
    // Only the changed land indices are passed on; the item list is empty and nothing is rebuilt.
    shardWorldState().tileDataReplaced(changed, {}, false);
}

void applyItemGroup(int32_t group, const uint8_t* bytes)
{
    TileDataItemGroup data;
    data.header = big32(bytes);
    const uint8_t* record = bytes + 4;
    for (TileDataItem& item : data.records) {
        // Item record offsets: flags 0-3, weight 4, quality 5, extra6 6-9, animation 10-11,
        // extra12 12-13, tileExtra 14-15, height 16, name from 17.
        item.flags = big32(record);
        item.weight = record[4];
        item.quality = record[5];
        item.extra6 = big32(record + 6);
        item.animationId = big16(record + 10);
        item.extra12 = big16(record + 12);
        item.tileExtra = big16(record + 14);
        item.height = record[16];
        readPatchName(record + 17, item.name);
        record += TileData::kItemRecordBytes;
    }
    ItemGroupChange change;
    // The world is told only when the write reports success, with the graphics and lists the
    // change names.
    if (writeTileDataItemGroup(group, data, change))
        shardWorldState().tileDataReplaced({}, change.refreshGraphics, change.rebuildLists);
}

} // namespace

void handleArtPatch(const uint8_t* packet)
{
    int32_t at = 0;
    uint32_t id = 0;
    uint32_t extra = 0;
    uint32_t flag = 0;
    // Nothing is written unless all three longs are read and edit-server mode is on.
    if (!packetGetLong(packet, at, id) || !packetGetLong(packet, at, extra) || !packetGetLong(packet, at, flag)
        || !editServerMode())
        return;
    const uint8_t* image = nullptr;
    // The remaining length is packetLength minus 3 minus the offset; for example, a 20-byte packet
    // at offset 12 leaves 5.
    int32_t length = bytesToEnd(packet, at);
    // A zero or negative length leaves image null, and the record is written with size 0.
    if (length > 0)
        packetGetBytes(packet, at, image, length);
    // The id is taken as a signed number: one of 2^31 or more is refused
    // with the rest outside 0..0xFFFF.
    bool deleteRecord = flag == 0xFFFFFFFFu;
    dataFiles().writeArtRecord(image, image ? size_t(length) : 0, int32_t(id), deleteRecord ? -1 : 0, extra);
}

void handleMultiPatch(const uint8_t* packet)
{
    int32_t at = 0;
    uint32_t id = 0;
    uint32_t extra = 0;
    if (!packetGetLong(packet, at, id) || !packetGetLong(packet, at, extra) || !editServerMode())
        return;
    // Whole component records only; the file keeps them little-endian.
    int32_t records = bytesToEnd(packet, at) / kMultiRecordBytes;
    std::vector<uint8_t> converted;
    converted.reserve(size_t(records) * kMultiRecordBytes);
    for (int32_t i = 0; i < records; ++i) {
        uint16_t fields[4] = {};
        uint32_t flags = 0;
        for (uint16_t& field : fields)
            packetGetShort(packet, at, field);
        packetGetLong(packet, at, flags);
        for (uint16_t field : fields)
            putLittle16(converted, field);
        putLittle32(converted, flags);
    }
    // An id with its top bit set is negative as int32_t, and nothing is written.
    if (int32_t(id) >= 0)
        writeIndexedRecord(
            kMultiIndexFile, kMultiDataFile, int32_t(id), extra, converted.data(), int32_t(converted.size()));
}

void handleSkillsPatch(const uint8_t* packet)
{
    int32_t at = 0;
    uint8_t number = 0;
    uint32_t extra = 0;
    if (!packetGetByte(packet, at, number) || !packetGetLong(packet, at, extra) || !editServerMode())
        return;
    const uint8_t* record = nullptr;
    int32_t length = bytesToEnd(packet, at);
    // A packet that cannot supply the remaining bytes writes nothing.
    if (length > 0 && !packetGetBytes(packet, at, record, length))
        return;
    writeIndexedRecord(kSkillsIndexFile, kSkillsDataFile, number, extra, record, length > 0 ? length : 0);
}

void handleTileDataPatch(const uint8_t* packet)
{
    int32_t at = 0;
    uint32_t tileNumber = 0;
    if (!packetGetLong(packet, at, tileNumber) || !editServerMode())
        return;
    // The group must be there whole: a shorter packet changes nothing.
    bool land = tileNumber < kFirstItemTileGroup;
    int32_t groupBytes = int32_t(land ? TileData::kLandGroupBytes : TileData::kItemGroupBytes);
    const uint8_t* bytes = nullptr;
    if (!packetGetBytes(packet, at, bytes, groupBytes))
        return;
    if (land)
        applyLandGroup(int32_t(tileNumber), bytes);
    else if (tileNumber <= uint32_t(TileData::kLastItemGroup))
        applyItemGroup(int32_t(tileNumber), bytes);
}

void handleStaticsPatch(const uint8_t* packet)
{
    int32_t at = 0;
    uint32_t block = 0;
    uint32_t count = 0;
    uint32_t unused = 0;
    // No edit-server check here, because nothing is written; the entries are only consumed.
    if (!packetGetLong(packet, at, block) || !packetGetLong(packet, at, count) || !packetGetLong(packet, at, unused))
        return;
    // The count comes from the server; the entries end where the packet does.
    for (uint32_t i = 0; i < count; ++i) {
        int32_t before = at;
        readAndDrop(packet, at, { 2, 1, 1, 1, 2 });
        // An entry is 2+1+1+1+2 = 7 bytes. Fewer than 7 means the packet has ended, so the loop
        // stops even when the count is larger.
        if (at - before < 7)
            return;
    }
}

void handleMapPatch(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 4 });
    // 64 entries of 2+1 bytes, read between two longs.
    for (int i = 0; i < 64; ++i)
        readAndDrop(packet, at, { 2, 1 });
    readAndDrop(packet, at, { 4 });
}

void handleHuesPatch(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 4, 4 });
    // Eight hue records of 64+2+2+20 = 88 bytes follow the two leading longs.
    for (int hue = 0; hue < 8; ++hue)
        readAndDrop(packet, at, { 64, 2, 2, 20 });
}

void handleRegionPatch(const uint8_t* packet)
{
    int32_t at = 0;
    // One fixed-layout region record is read field by field and dropped.
    readAndDrop(packet, at, { 40, 4, 2, 2, 2, 2, 2, 2, 4, 40, 2, 2, 2, 1, 2 });
}

void skipEditBlockPacket(const uint8_t* packet)
{
    int32_t at = 0;
    // Two longs and a 544-byte block are read and discarded; readAndDrop stops at the first
    // missing field.
    readAndDrop(packet, at, { 4, 4, 544 });
}

void skipNineLongPacket(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 4, 4, 4, 4, 4, 4, 4, 4, 4 });
}

void skipLongPacket(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 4 });
}

void skipOneBytePacket(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 1 });
}

void skipTwoBytePacket(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 1, 1 });
}

void skipTwoLongPacket(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 4, 4 });
}

void skipByteLongPacket(const uint8_t* packet)
{
    int32_t at = 0;
    readAndDrop(packet, at, { 1, 4 });
}

// Reads nothing from the packet; its arrival alone enables the terrain check.
void handleTerrainCheckOn(const uint8_t*) { setTerrainCheckEnabled(true); }
