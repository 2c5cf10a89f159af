/*
 * Builds, moves and edits the static pieces that make up a multi item. A list is filled from the
 * multi.mul records of a multi id (attachMultiComponents through buildFromRecords) or from cached
 * design records (applyDesignRecords). Each piece is made by makeMultiPiece and appended only
 * while isFull allows, a bound per list and one over the whole world. updateMultiPosition, which
 * the item service calls, swaps the list when the multi id changes, builds one when there is none,
 * and places every piece at the item's position. find, remove, removeAt and placeNewest change a
 * placed list in place without rebuilding it.
 */
#include "world/multi_components.h"

#include "core/byte_cursor.h"
#include "data/data_files.h"
#include "world/item.h"
#include "world/map_view.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Big-endian: the byte at `at` is the high half, so bytes 0x12 0x34 read as 0x1234.
uint16_t readBigU16(std::span<const uint8_t> bytes, size_t at) { return uint16_t((bytes[at] << 8) | bytes[at + 1]); }

} // namespace

StaticObject* makeMultiPiece(uint16_t graphic, uint16_t hue)
{
    StaticObject* object = allocStatic(graphic);
    // A piece is the design's graphic whatever the season: the season's
    // substitute would draw one thing and be found as another, so that an
    // edit of the design by its graphic misses the piece.
    object->graphic = uint16_t(graphic & 0x3FFF);
    object->drawGraphic = remappedDrawGraphic(graphic);
    object->baseHue = hue;
    object->hue = hue;
    object->markMultiPart();
    // Each piece goes to the front of the world's multi-part list, whose size isFull checks
    // against kMaxWorldPieces.
    worldLists().multiParts.pushFront(object);
    return object;
}

namespace {

// A new list of the item's multi records: the first gives the item its own
// picture and hue, the shown ones become pieces.
MultiComponentList* buildFromRecords(Item& item, int32_t multiId, const std::vector<MultiRecord>& records)
{
    auto* list = new MultiComponentList(item);
    list->setMultiId(multiId);
    bool first = true;
    for (const MultiRecord& record : records) {
        // The first record stands for the item itself, whatever its flags: it never becomes a
        // piece, and the item's hue is reset to 0.
        if (first) {
            first = false;
            item.graphic = record.graphic;
            item.drawGraphic = remappedDrawGraphic(record.graphic);
            item.baseHue = 0;
            item.hue = 0;
            continue;
        }
        // Only flags of exactly 1 are shown; 0, or any other bit set beside the 1, skips the
        // record.
        if (record.flags != 1)
            continue;
        // Stops at the first record that does not fit, so a full world keeps the records nearest
        // the front.
        if (list->isFull())
            break;
        list->append(makeMultiPiece(record.graphic, 0), record.x, record.y, record.z);
    }
    // Left unplaced, so updateMultiPosition places every piece even when the item's position has
    // not changed.
    list->setPlaced(false);
    return list;
}

} // namespace

void MultiComponentList::append(StaticObject* object, int32_t dx, int32_t dy, int32_t dz)
{
    m_components.push_back({ object, int16_t(dx), int16_t(dy), dz });
    // The extent is the largest absolute x or y offset appended so far, with dz not counted:
    // pieces at (-7, 3) and (2, 5) give 7.
    m_extent = std::max({ m_extent, std::abs(dx), std::abs(dy) });
}

bool MultiComponentList::isFull() const
{
    return m_components.size() >= kMaxComponents || worldLists().multiParts.size() >= kMaxWorldPieces;
}

void MultiComponentList::placeAt(int32_t x, int32_t y, int32_t z)
{
    for (const MultiComponent& component : m_components) {
        // A piece already in the world leaves it before entering again, so it is never entered
        // twice; a new piece enters directly.
        if (!component.object->isDetached())
            component.object->leaveWorld();
        component.object->enterWorldAt(x + component.dx, y + component.dy, z + component.dz);
    }
    m_placed = true;
    // A full radar rebuild, where placeNewest only marks the radar stale.
    worldService<RadarView>().rebuildRadar();
}

void MultiComponentList::placeNewest(int32_t x, int32_t y, int32_t z)
{
    if (m_components.empty())
        return;
    // Only the back of the vector is placed, so this must follow the append of the piece it should
    // show.
    const MultiComponent& component = m_components.back();
    if (!component.object->isDetached())
        component.object->leaveWorld();
    component.object->enterWorldAt(x + component.dx, y + component.dy, z + component.dz);
    worldService<RadarView>().radarStale();
}

MultiComponent* MultiComponentList::find(int32_t dx, int32_t dy, int32_t dz, uint16_t graphic)
{
    for (MultiComponent& component : m_components) {
        // Compares the masked graphic that makeMultiPiece stored and ignores hue, unlike remove.
        if (component.dx == dx && component.dy == dy && component.dz == dz && component.object->graphic == graphic)
            return &component;
    }
    return nullptr;
}

bool MultiComponentList::remove(const DesignRecord& record)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        // Also matches baseHue, the raw hue the piece was made with; only the first match goes, so
        // a record present twice takes two calls.
        if (it->dx == record.dx && it->dy == record.dy && it->dz == record.dz && it->object->graphic == record.graphic
            && it->object->baseHue == record.hue) {
            StaticObject* object = it->object;
            m_components.erase(it);
            object->destroy();
            return true;
        }
    }
    return false;
}

void MultiComponentList::removeAt(int32_t dx, int32_t dy, int32_t dz)
{
    // Objects are gathered and destroyed only after erase_if has compacted the vector, so no
    // destroy runs while the vector is being rewritten.
    std::vector<StaticObject*> removed;
    std::erase_if(m_components, [&](const MultiComponent& component) {
        bool match = component.dx == dx && component.dy == dy && component.dz == dz;
        if (match)
            removed.push_back(component.object);
        return match;
    });
    for (StaticObject* object : removed)
        object->destroy();
}

void MultiComponentList::destroy()
{
    std::vector<MultiComponent> components;
    // Swapped out first, so the list is already empty while its pieces are destroyed; a shared
    // list only forgets its pieces.
    components.swap(m_components);
    if (!m_shared) {
        for (const MultiComponent& component : components)
            component.object->destroy();
    }
    m_placed = false;
    m_multiId = -1;
    m_extent = 0;
}

bool getMultiComponents(int32_t multiId, std::vector<MultiRecord>& records)
{
    records.clear();
    int32_t length = 0;
    uint32_t extra = 0;
    // A negative id reads nothing and fails like a missing entry.
    const uint8_t* data = multiId >= 0 ? lookupIndexedRecord(kMultiIndexFile, kMultiDataFile, multiId, length, extra)
                                       : nullptr;
    if (!data || length < 0)
        return false;
    ByteCursor cursor(std::span<const uint8_t>(data, size_t(length)));
    // Whole records only: a length of 30 gives 2 records of 12 bytes, and its last 6 bytes are
    // ignored.
    records.reserve(size_t(length / kMultiRecordBytes));
    for (int32_t n = length / kMultiRecordBytes; n > 0; --n) {
        MultiRecord record;
        record.graphic = cursor.readU16();
        record.x = cursor.readI16();
        record.y = cursor.readI16();
        record.z = cursor.readI16();
        record.flags = cursor.readU32();
        records.push_back(record);
    }
    return true;
}

bool attachMultiComponents(int32_t multiId, Item& item)
{
    std::vector<MultiRecord> records;
    if (!getMultiComponents(multiId, records))
        return false;
    item.replaceMulti(nullptr);
    item.replaceMulti(buildFromRecords(item, multiId, records));
    return true;
}

void applyDesignRecords(Item& item, std::span<const DesignRecord> records)
{
    // The multi id survives the rebuild, so a later updateMultiPosition with the same id keeps
    // this design instead of rebuilding from multi.mul.
    int32_t multiId = item.multi() ? item.multi()->multiId() : -1;
    item.replaceMulti(nullptr);
    auto* list = new MultiComponentList(item);
    list->setMultiId(multiId);
    for (const DesignRecord& record : records) {
        if (list->isFull())
            break;
        list->append(makeMultiPiece(record.graphic, record.hue), record.dx, record.dy, record.dz);
    }
    item.replaceMulti(list);
    // The item is moved to its own position and every piece placed there, so the new design shows
    // without waiting for a move.
    item.moveTo(item.x, item.y, item.z);
    list->placeAt(item.x, item.y, item.z);
}

void updateMultiPosition(Item& item, int32_t x, int32_t y, int32_t z, int32_t multiId)
{
    // A different id drops the old list, and any design applied to it; the same id keeps the list,
    // whatever it was built from.
    if (item.multi() && item.multi()->multiId() != multiId)
        item.replaceMulti(nullptr);
    if (!item.multi())
        attachMultiComponents(multiId, item);
    MultiComponentList* list = item.multi();
    // There is no list when multi.mul has no entry for the id; the item still moves, on its own.
    if (!list) {
        item.moveTo(x, y, z);
        return;
    }
    // Skips only when nothing would change: list and item both placed, item attached, and the same
    // coordinates sent again, such as (100, 200, 0) twice.
    if (list->isPlaced() && item.isPlaced() && !item.isDetached() && item.x == x && item.y == y && item.z == z)
        return;
    item.moveTo(x, y, z);
    list->placeAt(x, y, z);
}

std::vector<MultiRecord> convertMultiRecords(std::span<const uint8_t> data)
{
    std::vector<MultiRecord> records;
    // A trailing partial record is dropped: 25 bytes give 2 records.
    size_t count = data.size() / size_t(kMultiRecordBytes);
    records.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        size_t at = n * size_t(kMultiRecordBytes);
        MultiRecord record;
        record.graphic = readBigU16(data, at);
        record.x = int16_t(readBigU16(data, at + 2));
        record.y = int16_t(readBigU16(data, at + 4));
        record.z = int16_t(readBigU16(data, at + 6));
        // Flags are a big-endian 32-bit value read in two halves: bytes 00 00 00 01 give 1, the
        // shown value.
        record.flags = (uint32_t(readBigU16(data, at + 8)) << 16) | readBigU16(data, at + 10);
        records.push_back(record);
    }
    return records;
}

void MultiComponentService::updatePosition(Item& item, int32_t x, int32_t y, int32_t z, int32_t multiId)
{
    updateMultiPosition(item, x, y, z, multiId);
}

void MultiComponentService::release(MultiComponentList* list) { delete list; }

// A null list has extent 0.
int32_t MultiComponentService::extent(const MultiComponentList* list) { return list ? list->extent() : 0; }

void MultiComponentService::setShared(MultiComponentList* list)
{
    if (list)
        list->setShared(true);
}
