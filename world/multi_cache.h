#pragma once
// The cache of customised house designs the client has seen, most recently
// used first, so that a house met again is drawn at once. Each entry is the
// design of one house item at the position it had when stored; the house
// designer edits entries piece by piece. The cache is written to and read
// from the per-character text file "Multicache.dat" with the desktop layout.
// One global instance; main thread only.

#include "world/multi_components.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

struct MultiCacheEntry {
    static constexpr int32_t kMaxUses = 50;

    MultiCacheEntry(uint32_t houseSerial, int32_t designRevision, size_t count, int32_t atX, int32_t atY, int32_t atZ)
        : serial(houseSerial)
        , revision(designRevision)
        , x(int16_t(atX))
        , y(int16_t(atY))
        , z(atZ)
        , records(count)
    {
    }

    int32_t uses = 1;
    // Given by the cache when the entry goes in, never 0: what a house's
    // pieces remember they were built from (a new entry for the same house
    // and revision is another design).
    uint64_t design = 0;
    uint32_t serial = 0;
    int32_t revision = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t z = 0;
    std::vector<DesignRecord> records;
};

class MultiCache {
public:
    static constexpr int32_t kDefaultLimit = 300;
    static constexpr int32_t kFileVersion = 5;
    // A design larger than this in the file is refused: no house holds as
    // many pieces, and the count would otherwise size an allocation.
    static constexpr size_t kMaxRecordsPerEntry = 65536;
    // The most records the cache keeps over all its entries: the default
    // 300 designs of 1,750 pieces each (most houses of a real shard have a
    // few hundred, the largest a few thousand). The limit of entries alone
    // would let a server fill the cache with 300 designs of as many pieces
    // as a packet carries, kept in memory and written out and read back at
    // every logout and login; past this total entries go as the limit trims
    // them (the least used outside the newest tenth, the one nearer the
    // back on a tie) until the total fits. A design trimmed is asked from
    // the server again when its house is met.
    static constexpr size_t kMaxRecords = size_t(1) << 19;
    // The most entries, whatever the setting asks: an entry costs its own
    // memory beside its records.
    static constexpr int32_t kMaxEntries = 4096;
    // The most bytes of the file read: what a file of kMaxRecords records
    // in kMaxEntries entries written by save() holds at most (a record's
    // line is at most 34 bytes, a header's 72). What lies past them was not
    // written by this cache and is not read, so that a planted file cannot
    // hold the loop for longer than a full one.
    static constexpr size_t kMaxFileBytes = kMaxRecords * 34 + size_t(kMaxEntries) * 72 + 16;

    // The entry of the house with `serial` at its current position; a hit
    // counts one use and moves the entry to the front.
    MultiCacheEntry* find(uint32_t serial);
    void insert(std::unique_ptr<MultiCacheEntry> entry, bool atFront);
    void remove(uint32_t serial);
    // Removes one entry: the least used outside the newest tenth (at least
    // one entry is spared), the one nearer the back on a tie.
    void trim();
    // A limit of 0 or less keeps one entry, one above kMaxEntries keeps that
    // many.
    void setLimit(int32_t limit);
    int32_t limit() const { return m_limit; }
    // The records of every entry together.
    size_t recordCount() const { return m_recordCount; }
    // The work the bounds have cost so far: each entry a trim looked at, and
    // each entry a load placed or took. A load costs at most twice the
    // entries of its file, whatever the limit.
    uint64_t trimSteps() const { return m_trimSteps; }
    // Builds the house's pieces from its cached design, when both exist;
    // pieces already built from this entry at its revision, all of them, stay.
    bool applyToHouse(uint32_t serial);
    // The designer's edits; each raises the revision. Removing a record that
    // is not in the design changes nothing (false).
    bool addComponent(uint32_t serial, const DesignRecord& record);
    bool removeComponent(uint32_t serial, const DesignRecord& record);
    void clear()
    {
        m_entries.clear();
        m_recordCount = 0;
    }

    // Writes the file at `path`, or "Multicache.dat" in the working
    // directory when that cannot be opened; each entry loses one use.
    bool save(const std::string& path);
    // Empties the cache and reads it back from `path` (or the working
    // directory's file), at most kMaxFileBytes of it; a missing file leaves
    // it empty. Both read and write the file in blocks, with numbers
    // converted by hand: a full cache takes a fraction of a second. The
    // cache is held to its bounds as each entry is read, as insert() holds
    // it, but without a walk of the cache per entry: one pass over the file.
    bool load(const std::string& path);

    size_t size() const { return m_entries.size(); }
    const std::list<std::unique_ptr<MultiCacheEntry>>& entries() const { return m_entries; }

private:
    class LoadedEntries;

    std::list<std::unique_ptr<MultiCacheEntry>>::iterator findAtHouse(uint32_t serial);
    std::list<std::unique_ptr<MultiCacheEntry>>::iterator erase(
        std::list<std::unique_ptr<MultiCacheEntry>>::iterator entry);
    // Trims while the cache holds more entries than its limit or more
    // records than kMaxRecords.
    void trimToBounds();
    // The newest entries a trim spares: a tenth of the limit, at least one.
    size_t sparedCount() const;

    std::list<std::unique_ptr<MultiCacheEntry>> m_entries;
    int32_t m_limit = kDefaultLimit;
    size_t m_recordCount = 0;
    uint64_t m_nextDesign = 1;
    uint64_t m_trimSteps = 0;
};

MultiCache& multiCache();

// "Desktop/<account>/<shard>/<character>/Multicache.dat".
std::string multiCacheFilePath(const std::string& account, const std::string& shard, const std::string& character);
