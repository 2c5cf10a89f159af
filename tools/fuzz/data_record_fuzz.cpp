// Index + data record lookups (and one record write) over an arbitrary index
// and data file pair: the art pair and the main animation pair get the same
// bytes, the first terrain file the data bytes, and the pair of animation set
// 1 both parts as they are.
//   byte 0: bit 0..2 animation set to select, bit 3 write a record
//   bytes 1-2: where the index ends and the data begins
//   bytes 3-6: the entry number and extra value of the write
//
// The loader refuses an empty required file (it cannot be mapped) by ending
// the process, so each required file the input feeds starts with a fixed
// part: the indexes with one entry, entry 0, naming the data files' fixed
// first byte, the data files with that byte. The input's index entries are
// thus entries 1 on and their offsets count from the fixed byte. The optional
// animation set 1 takes the parts bare: an empty one is passed over. Every
// other file of the table is present with one byte, so that no run ends for
// a missing file. Every record handed out must lie wholly inside its data
// file, and a written record must read back as written.
#include "data/data_files.h"
#include "fuzz_byte_reader.h"
#include "fuzz_client_directory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace data_record_fuzz {
namespace {

volatile uint32_t g_sink;

// Entry 0 of every fed index: offset 0, length 1, extra 0x11223344.
constexpr uint8_t kHeadEntry[kIndexEntrySize] = { 0, 0, 0, 0, 1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11 };
constexpr uint8_t kHeadByte = 0xA5;

void touch(const uint8_t* record, int32_t length)
{
    uint32_t sum = 0;
    for (int32_t i = 0; record && i < length; ++i)
        sum += record[i];
    g_sink = sum;
}

// Where `record` lies in the data file's mapping, by address: unrelated
// pointers are not compared directly. -1 when outside it (its end included).
int64_t placeIn(const DataFiles& files, int dataFile, const uint8_t* record)
{
    const uint8_t* base = files.base(dataFile);
    if (!base || !record)
        return -1;
    const uintptr_t at = reinterpret_cast<uintptr_t>(record);
    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    if (at < start || at - start > files.mappedSize(dataFile))
        return -1;
    return int64_t(at - start);
}

// A record handed out lies wholly inside the data file's mapping.
void checkInside(const DataFiles& files, int dataFile, const uint8_t* record, int32_t length)
{
    if (!record)
        return;
    const int64_t place = placeIn(files, dataFile, record);
    fuzz::require(place >= 0 && length >= 0 && uint64_t(place) + uint64_t(length) <= files.mappedSize(dataFile));
}

// An animation lookup reads the main pair or a selected set's pair.
void checkInsideAnimation(const DataFiles& files, const uint8_t* record, int32_t length)
{
    if (!record)
        return;
    for (int dataFile : { int(kAnimFile), 36, 38, 43, 48 }) {
        if (placeIn(files, dataFile, record) >= 0) {
            checkInside(files, dataFile, record, length);
            return;
        }
    }
    fuzz::require(false);
}

// Each animation lookup selects `set` first, as the callers do: a selection
// holds for one lookup.
void lookUpEverything(DataFiles& files, int32_t entries, uint8_t set)
{
    for (int32_t n = -2; n <= entries + 1; ++n) {
        int32_t length = 0;
        uint32_t extra = 0;
        const uint8_t* art = files.lookupIndexedRecord(kArtIndexFile, kArtFile, n, length, extra);
        checkInside(files, kArtFile, art, length);
        touch(art, length);
        files.setAnimationFileSet(set);
        const uint8_t* anim = files.lookupIndexedRecord(kAnimIndexFile, kAnimFile, n, length, extra);
        checkInsideAnimation(files, anim, length);
        touch(anim, length);
    }
    for (int32_t n : { INT32_MIN, -1, INT32_MAX, 0x40000000, 0x1555556 }) {
        int32_t length = 0;
        uint32_t extra = 0;
        touch(files.lookupIndexedRecord(kArtIndexFile, kArtFile, n, length, extra), length);
        touch(files.getFixedRecord(kMap0File, n), 196);
    }
    for (int32_t n = 0; n < 4; ++n) {
        const uint8_t* cell = files.getFixedRecord(kMap0File, n);
        checkInside(files, kMap0File, cell, 196);
        touch(cell, 196);
    }
}

void writeWithHead(const fuzz::ClientDirectory& client, const char* name, const uint8_t* head, size_t headSize,
    const uint8_t* bytes, size_t size)
{
    std::string whole(reinterpret_cast<const char*>(head), headSize);
    whole.append(reinterpret_cast<const char*>(bytes), size);
    client.write(name, whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const fuzz::ClientDirectory& client = fuzz::ClientDirectory::get();
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        for (int file = 0; file < kDataFileCount; ++file)
            client.write(dataFileRow(file)->name, "x");
    }
    uint8_t flags = data[0];
    size_t split = fuzz::le16(data + 1);
    uint32_t writeAt = fuzz::le16(data + 3);
    uint32_t extra = fuzz::le16(data + 5);
    data += 7;
    size -= 7;
    if (split > size)
        split = size;
    const uint8_t* index = data;
    const uint8_t* records = data + split;
    size_t recordBytes = size - split;
    for (const char* name : { "artidx.mul", "anim.idx" })
        writeWithHead(client, name, kHeadEntry, sizeof kHeadEntry, index, split);
    for (const char* name : { "art.mul", "anim.mul", "map0.mul" })
        writeWithHead(client, name, &kHeadByte, 1, records, recordBytes);
    client.write("anim2.idx", index, split);
    client.write("anim2.mul", records, recordBytes);

    auto files = std::make_unique<DataFiles>();
    files->reset();
    files->load();
    const uint8_t set = uint8_t(flags & 7);
    int32_t entries = 1 + int32_t(split / kIndexEntrySize);
    lookUpEverything(*files, entries, set);

    if (flags & 8) {
        // A record from the data bytes, written at an entry near the index.
        int32_t n = int32_t(writeAt % uint32_t(entries + 8)) - 1;
        int32_t length = int32_t(recordBytes % 64);
        const bool written = files->writeIndexedRecord(kArtIndexFile, kArtFile, n, extra, records, length);
        fuzz::require(!written || n >= 0);
        if (written) {
            int32_t readLength = -1;
            uint32_t readExtra = 0;
            const uint8_t* read = files->lookupIndexedRecord(kArtIndexFile, kArtFile, n, readLength, readExtra);
            fuzz::require(readExtra == extra);
            if (length > 0)
                fuzz::require(read && readLength == length && std::memcmp(read, records, size_t(length)) == 0);
            else
                fuzz::require(!read && readLength == 0);
        }
        lookUpEverything(*files, entries + 8, set);
    }
    return 0;
}

} // namespace data_record_fuzz
