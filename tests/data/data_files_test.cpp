/*
 * Checks the data-file layer: the fixed table of numbered files, loading a client folder whose
 * file names match in any case, bounds-checked reads of fixed-size and indexed records, writes
 * that update, append or delete indexed records, art writes sized by their own headers,
 * single-file mapping, and the fatal or quiet handling of missing, empty, pipe and directory
 * files. Most tests use DataFilesTest, which writes a small client folder in SetUp and loads it
 * through load() with message boxes captured in a recording sink. Death tests run the code in a
 * child process and match its exit code and standard error. The last test checks the animinfo
 * table's fallbacks.
 */
#include "data/data_files.h"

#include "core/error_report.h"
#include "core/exit_started.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "platform/file_system.h"
#include "platform/instance_marker.h"
#include "platform/message_box.h"
#include "platform/process_exit.h"
#include "support/hang_guard.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using fixture::IndexedRecord;

// Copies exactly length bytes, so records holding zero bytes still compare whole; callers pass
// only lengths that a successful lookup reported, or the fixed 196.
std::string bytesAt(const uint8_t* p, int32_t length)
{
    return std::string(reinterpret_cast<const char*>(p), size_t(length));
}

// A client directory holding every required file, three terrain blocks, an
// art pair and the optional animation set 1 (rows 35/36); the table loaded.
class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every required file is written first, since a missing one ends the process in load; the
        // calls after it replace some files with known contents.
        fixture::writeRequiredDataFiles(m_client.root(), "client");
        // Three 196-byte terrain records filled with 'a', 'b' and 'c', 588 bytes in all, so the
        // letter shows which record a read returned.
        m_client.write("map0.mul", std::string(196, 'a') + std::string(196, 'b') + std::string(196, 'c'));
        // Four art entries, each given as record text and extra value; entry 1 has no record but
        // still carries extra 11.
        fixture::writeIndexedPair(m_client.root(), "client", "artidx.mul", "art.mul",
            { { "zero", 10 }, { std::nullopt, 11 }, { "two!", 12 }, { "three", 13 } });
        fixture::writeIndexedPair(m_client.root(), "client", "anim.idx", "anim.mul", { { "main", 1 } });
        // Upper- and mixed-case names, so loading must match the table's lower-case names without
        // regard to case.
        fixture::writeIndexedPair(m_client.root(), "client", "ANIM2.IDX", "Anim2.mul", { { "set one", 2 } });
    }

    void load()
    {
        // While the sink is in scope, boxes shown during load are recorded in m_boxes instead of
        // being displayed.
        platform::ScopedMessageBoxSink sink(m_boxes);
        m_files.reset();
        m_files.load();
    }

    std::string lookup(int index, int data, int32_t n)
    {
        // -7 is never written by a lookup: if it survives, the lookup returned before touching
        // length, whereas an entry found without a record writes 0.
        int32_t length = -7;
        uint32_t extra = 0;
        const uint8_t* record = m_files.lookupIndexedRecord(index, data, n, length, extra);
        if (!record)
            return "null/" + std::to_string(length) + "/" + std::to_string(extra);
        // A hit reads as the record's bytes and the extra, e.g. "zero/10"; a miss reads as
        // "null/length/extra".
        return bytesAt(record, length) + "/" + std::to_string(extra);
    }

    fixture::ClientDirectory m_client;
    platform::RecordingMessageBoxSink m_boxes;
    DataFiles m_files;
};

// The data-file table row by row: each number's file name, record size (-1
// for records of varying size) and whether the client needs it; no number
// outside the table has a row.
TEST(DataFileTable, EveryNumberNamesItsFileRecordSizeAndNeed)
{
    struct Row {
        int number;
        const char* name;
        int32_t recordSize;
        bool required;
    };
    // Rows run in number order from 0 to 48; the count is checked against kDataFileCount before
    // any row is compared.
    const Row rows[] = {
        { 0, "map0.mul", 196, true },
        { 1, "staidx0.mul", 12, true },
        { 2, "statics0.mul", -1, true },
        { 3, "artidx.mul", 12, true },
        { 4, "art.mul", -1, true },
        { 5, "anim.idx", 12, true },
        { 6, "anim.mul", -1, true },
        { 7, "soundidx.mul", 12, true },
        { 8, "sound.mul", -1, true },
        { 9, "texidx.mul", 12, true },
        { 10, "texmaps.mul", -1, true },
        { 11, "gumpidx.mul", 12, true },
        { 12, "gumpart.mul", -1, true },
        { 13, "multi.idx", 12, true },
        { 14, "multi.mul", -1, true },
        { 15, "skills.idx", 12, true },
        { 16, "skills.mul", -1, true },
        { 17, "stadifi0.mul", 12, false },
        { 18, "stadif0.mul", -1, false },
        { 19, "stadifi1.mul", 12, false },
        { 20, "stadif1.mul", -1, false },
        { 21, "stadifi2.mul", 12, false },
        { 22, "stadif2.mul", -1, false },
        { 23, "stadifi3.mul", 12, false },
        { 24, "stadif3.mul", -1, false },
        { 25, "stadifi4.mul", 12, false },
        { 26, "stadif4.mul", -1, false },
        { 27, "mapdif0.mul", 196, false },
        { 28, "mapdif1.mul", 196, false },
        { 29, "mapdif2.mul", 196, false },
        { 30, "mapdif3.mul", 196, false },
        { 31, "mapdif4.mul", 196, false },
        { 32, "map2.mul", 196, false },
        { 33, "staidx2.mul", 12, false },
        { 34, "statics2.mul", -1, false },
        { 35, "anim2.idx", 12, false },
        { 36, "anim2.mul", -1, false },
        { 37, "anim3.idx", 12, false },
        { 38, "anim3.mul", -1, false },
        { 39, "map3.mul", 196, false },
        { 40, "staidx3.mul", 12, false },
        { 41, "statics3.mul", -1, false },
        { 42, "anim4.idx", 12, false },
        { 43, "anim4.mul", -1, false },
        { 44, "map4.mul", 196, false },
        { 45, "staidx4.mul", 12, false },
        { 46, "statics4.mul", -1, false },
        { 47, "anim5.idx", 12, false },
        { 48, "anim5.mul", -1, false },
    };
    ASSERT_EQ(std::size(rows), size_t(kDataFileCount));
    for (const Row& row : rows) {
        // Adds the row number to every failure message in this iteration.
        SCOPED_TRACE(row.number);
        const DataFileRow* shown = dataFileRow(row.number);
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->name, row.name);
        EXPECT_EQ(shown->recordSize, row.recordSize);
        EXPECT_EQ(shown->required, row.required);
    }
    // Both numbers just outside the table, -1 and kDataFileCount, have no row.
    EXPECT_EQ(dataFileRow(-1), nullptr);
    EXPECT_EQ(dataFileRow(kDataFileCount), nullptr);
}

TEST_F(DataFilesTest, ProbesAndMapsWithNamesInAnyCase)
{
    load();
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(m_files.isPresent(kArtIndexFile));
    // Written as "ANIM2.IDX" and "Anim2.mul", found all the same.
    EXPECT_TRUE(m_files.isPresent(35));
    EXPECT_TRUE(m_files.isPresent(36));
    // A missing optional row: absent, silently, and every lookup misses.
    EXPECT_FALSE(m_files.isPresent(30));
    // A fixed read of an absent row returns null instead of reading.
    EXPECT_EQ(m_files.getFixedRecord(30, 0), nullptr);
    // Rows 17 and 18, an index and its data, were never written: length stays -7, so the lookup
    // stops before writing its outputs.
    EXPECT_EQ(lookup(17, 18, 0), "null/-7/0");
    // The cache file lives in the client folder as cache0.vo.
    EXPECT_EQ(m_files.cacheFilePath(), m_client.path() + "/cache0.vo");
}

// One fixed-record read: file row, record number, and the byte that fills the whole 196-byte
// record, or 0 when null is expected.
struct FixedCase {
    const char* label;
    int file;
    int32_t n;
    char expected; // 0: null
};

class FixedRecord : public DataFilesTest, public ::testing::WithParamInterface<FixedCase> { };

TEST_P(FixedRecord, LiesWhollyInsideTheFile)
{
    load();
    const FixedCase& c = GetParam();
    const uint8_t* record = m_files.getFixedRecord(c.file, c.n);
    if (!c.expected) {
        EXPECT_EQ(record, nullptr);
        return;
    }
    ASSERT_NE(record, nullptr);
    // All 196 bytes are compared, so a read starting at a wrong offset would mix two letters.
    EXPECT_EQ(bytesAt(record, 196), std::string(196, c.expected));
}

// Record n of map0.mul starts at n x 196: record 0 is the 'a' block, and record 3 would span bytes
// 588 to 784 of a 588-byte file; art.mul has records of varying size, so it has no fixed records;
// row 49 is one past the table.
const FixedCase kFixedCases[] = {
    { "First", kMap0File, 0, 'a' },
    // 0x7FFFFFFF x 196 leaves the 32-bit range.
    { "PastTheEnd", kMap0File, 3, 0 },
    { "Negative", kMap0File, -1, 0 },
    // 0x7FFFFFFF x 196 wraps in 32 bits to a small offset.
    { "ProductWouldWrap", kMap0File, 0x7FFFFFFF, 0 },
    // 0x40000000 x 196 is 0 in 32 bits: record 0 would be returned.
    { "WrapsToZeroIn32Bits", kMap0File, 0x40000000, 0 },
    { "VariableRow", kArtFile, 0, 0 },
    { "NoSuchRow", 49, 0, 0 },
    { "NegativeRow", -1, 0, 0 },
};

// Each case is named by its label, so a failure names the case, e.g.
// Cases/FixedRecord/WrapsToZeroIn32Bits.
INSTANTIATE_TEST_SUITE_P(Cases, FixedRecord, ::testing::ValuesIn(kFixedCases),
    [](const ::testing::TestParamInfo<FixedCase>& entry) { return std::string(entry.param.label); });

struct IndexedCase {
    const char* label;
    int32_t n;
    const char* expected;
};

class IndexedRecordLookup : public DataFilesTest, public ::testing::WithParamInterface<IndexedCase> { };

TEST_P(IndexedRecordLookup, ChecksTheEntryAndTheRecord)
{
    // Entries 4.. are damaged: past the data, negative length, huge offset.
    std::string index = fixture::idxEntry(0, 4, 10) + fixture::idxEntry(-1, 9, 11) + fixture::idxEntry(4, 4, 12)
        + fixture::idxEntry(8, 5, 13) + fixture::idxEntry(10, 4, 14) + fixture::idxEntry(0, -1, 15)
        + fixture::idxEntry(0x7FFFFFF0, 0x20, 16);
    // Seven 12-byte entries take 84 bytes; entry 7 would need bytes 84 to 95, but the index ends
    // at 86.
    m_client.write("artidx.mul", index + "\x01\x02"); // and a truncated entry
    // 13 bytes: "zero" at 0, "two!" at 4 and "three" at 8, which ends exactly at 13.
    m_client.write("art.mul", "zerotwo!three");
    load();
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, GetParam().n), GetParam().expected);
}

// Entry 3 ends at 8 + 5 = 13, the size of the data, and is served; entry 4 ends at 14 and is
// refused. Refused entries still report length 0 and their extra, while reads that never reach a
// whole entry leave -7 and 0.
const IndexedCase kIndexedCases[] = {
    { "First", 0, "zero/10" },
    { "AbsentStillGivesExtra", 1, "null/0/11" },
    { "Middle", 2, "two!/12" },
    { "EndsAtTheEndOfData", 3, "three/13" },
    { "ReachesPastTheData", 4, "null/0/14" },
    { "NegativeLength", 5, "null/0/15" },
    { "OffsetFarPastTheData", 6, "null/0/16" },
    { "TruncatedEntry", 7, "null/-7/0" },
    { "PastTheIndex", 8, "null/-7/0" },
    { "Negative", -1, "null/-7/0" },
    { "Huge", 0x7FFFFFFF, "null/-7/0" },
};

INSTANTIATE_TEST_SUITE_P(Cases, IndexedRecordLookup, ::testing::ValuesIn(kIndexedCases),
    [](const ::testing::TestParamInfo<IndexedCase>& entry) { return std::string(entry.param.label); });

// Optional rows that are missing or empty are passed over with one line each
// kind on standard error, and never read from.
TEST_F(DataFilesTest, OptionalFilesMissingOrEmptyArePassedOverWithALine)
{
    // An empty mapdif0.mul, row 27: found, so it counts as present, but not mapped.
    m_client.write("mapdif0.mul", "");
    // Skipped optional files are reported on standard error rather than in boxes, so stderr is
    // captured around load.
    testing::internal::CaptureStderr();
    load();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(m_files.isPresent(27));
    // An empty file has no base, and a fixed read of it returns null instead of reading.
    EXPECT_EQ(m_files.base(27), nullptr);
    EXPECT_EQ(m_files.getFixedRecord(27, 0), nullptr);
    // Missing optional files are named together on one line, in table order from row 17.
    EXPECT_NE(said.find("going on without stadifi0.mul, stadif0.mul, stadifi1.mul"), std::string::npos) << said;
    EXPECT_NE(said.find("mapdif1.mul"), std::string::npos) << said;
    // anim2.idx was found under another case, so it is not reported as missing.
    EXPECT_EQ(said.find("anim2.idx"), std::string::npos) << said;
    // The empty file gets a line of its own.
    EXPECT_NE(said.find("going on without mapdif0.mul (empty or unreadable)"), std::string::npos) << said;
}

TEST_F(DataFilesTest, AnimationSetRedirectIsTakenOnce)
{
    load();
    // Set 1 is rows 35 and 36, written by SetUp as ANIM2.IDX and Anim2.mul.
    m_files.setAnimationFileSet(1);
    // The first lookup of the main animation index is served from set 1's files, after which the
    // choice falls back to 0.
    EXPECT_EQ(lookup(kAnimIndexFile, kAnimFile, 0), "set one/2");
    EXPECT_EQ(m_files.animationFileSet(), 0);
    EXPECT_EQ(lookup(kAnimIndexFile, kAnimFile, 0), "main/1");
    // Set 2's files are absent: the main files serve and the choice stays.
    m_files.setAnimationFileSet(2);
    EXPECT_EQ(lookup(kAnimIndexFile, kAnimFile, 0), "main/1");
    EXPECT_EQ(m_files.animationFileSet(), 2);
    // Only the main animation index is redirected.
    m_files.setAnimationFileSet(1);
    // An art lookup neither goes to set 1 nor uses up the choice, which stays 1.
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 0), "zero/10");
    EXPECT_EQ(m_files.animationFileSet(), 1);
    // With set 7 chosen, the lookup is still served from the main files.
    m_files.setAnimationFileSet(7);
    EXPECT_EQ(lookup(kAnimIndexFile, kAnimFile, 0), "main/1");
}

TEST_F(DataFilesTest, LookupsStopOnceExitHasStarted)
{
    load();
    // Once exit has started, the lookup returns null and writes 0 to length and extra even for a
    // record that exists. The flag is cleared before the check, so a failed expectation cannot
    // leave it set.
    markExitStarted();
    std::string result = lookup(kArtIndexFile, kArtFile, 0);
    clearExitStarted();
    EXPECT_EQ(result, "null/0/0");
}

TEST_F(DataFilesTest, WritesInPlaceAppendAndDelete)
{
    load();
    const auto* shorter = reinterpret_cast<const uint8_t*>("TWO");
    // Three bytes in place of four fit, so they are written at the old offset 4; only those bytes
    // change, and the '!' stays in art.mul.
    ASSERT_TRUE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, 2, 22, shorter, 3));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 2), "TWO/22");
    EXPECT_EQ(m_client.read("art.mul"), "zeroTWO!three");

    const auto* longer = reinterpret_cast<const uint8_t*>("ZERO-LONGER");
    // Eleven bytes do not fit entry 0's four, so the record is appended at offset 13 and the entry
    // points there; the old bytes remain.
    ASSERT_TRUE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, 0, 20, longer, 11));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 0), "ZERO-LONGER/20");
    EXPECT_EQ(m_client.read("art.mul"), "zeroTWO!threeZERO-LONGER");

    // A null record of length 0 deletes: entry 3, at byte 3 x 12 = 36 of artidx.mul, becomes
    // offset -1 and length 0, with the new extra 33.
    ASSERT_TRUE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, 3, 33, nullptr, 0));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 3), "null/0/33");
    EXPECT_EQ(m_client.read("artidx.mul").substr(36), fixture::idxEntry(-1, 0, 33));
    // The other entries are untouched.
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 1), "null/0/11");
}

// An old entry whose place is not wholly inside the data file, though its
// length would hold the new record: the record is appended, never written at
// -1 or past the end (which would grow the file by a hole).
struct UnusablePlaceCase {
    const char* label;
    int32_t offset;
    int32_t length;
};

class UnusableOldPlace : public DataFilesTest, public ::testing::WithParamInterface<UnusablePlaceCase> { };

TEST_P(UnusableOldPlace, TheRecordIsAppended)
{
    // A one-entry index holding the case's offset and length, with extra 5, over a 4-byte data
    // file.
    m_client.write("artidx.mul", fixture::idxEntry(GetParam().offset, GetParam().length, 5));
    m_client.write("art.mul", "keep");
    load();
    const auto* record = reinterpret_cast<const uint8_t*>("new");
    // For offset 2 and length 100, the old place would end at 102, past the 4 bytes, so "new" goes
    // to offset 4.
    ASSERT_TRUE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, 0, 6, record, 3));
    EXPECT_EQ(m_client.read("art.mul"), "keepnew");
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 0), "new/6");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableOldPlace,
    ::testing::Values(UnusablePlaceCase { "NegativeOffset", -1, 100 },
        UnusablePlaceCase { "OffsetPastTheData", 1000000, 100 }, UnusablePlaceCase { "ReachesPastTheData", 2, 100 }),
    [](const ::testing::TestParamInfo<UnusablePlaceCase>& entry) { return std::string(entry.param.label); });

TEST_F(DataFilesTest, AnEntryPastTheIndexEndGrowsItWithAbsentEntries)
{
    load();
    const auto* record = reinterpret_cast<const uint8_t*>("six");
    // The index holds entries 0 to 3, so writing entry 6 first adds entries 4 and 5 as absent,
    // with extra 0.
    ASSERT_TRUE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, 6, 60, record, 3));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 6), "six/60");
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 4), "null/0/0");
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 5), "null/0/0");
    // Entry numbers -1 and 0x7FFFFFFF are refused, and entry 6, written before, keeps its record.
    EXPECT_FALSE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, -1, 0, record, 3));
    EXPECT_FALSE(m_files.writeIndexedRecord(kArtIndexFile, kArtFile, 0x7FFFFFFF, 0, record, 3));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 6), "six/60");
}

TEST_F(DataFilesTest, AFileThatCannotBeOpenedForUpdateKeepsItsMapping)
{
    load();
    platform::ScopedMessageBoxSink sink(m_boxes);
    // Row 30 was never found, so there is nothing to update.
    const auto* record = reinterpret_cast<const uint8_t*>("x");
    // Row 30 is passed as the data file: the write returns false and the art mapping still serves
    // entry 0.
    EXPECT_FALSE(m_files.writeIndexedRecord(kArtIndexFile, 30, 0, 0, record, 1));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 0), "zero/10");
}

class RecordingArtListener : public ArtRecordListener {
public:
    // Records each listener call in order as text, so the whole sequence can be compared at the
    // end.
    void landArtChanged(uint16_t id) override { changes.push_back("land " + std::to_string(id)); }
    void staticArtChanged(uint16_t graphic) override { changes.push_back("static " + std::to_string(graphic)); }
    std::vector<std::string> changes;
};

TEST_F(DataFilesTest, ArtRecordsAreBoundedByTheBytesReceived)
{
    load();
    RecordingArtListener listener;
    m_files.setArtRecordListener(&listener);

    std::string land(2048, 'L');
    // Land art, an id below 0x4000, one byte short of 2048 is refused; all 2048 bytes are stored
    // with extra 7.
    EXPECT_FALSE(m_files.writeArtRecord(reinterpret_cast<const uint8_t*>(land.data()), 2047, 1, 0, 0));
    EXPECT_TRUE(m_files.writeArtRecord(reinterpret_cast<const uint8_t*>(land.data()), land.size(), 1, 0, 7));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 1), land + "/7");

    // A static image: 32-bit value at 0, height at 6; length = value + 2 x height + 8.
    std::string image = fixture::le32(4) + fixture::le16(0) + fixture::le16(2) + "abcdefgh";
    ASSERT_EQ(image.size(), 16u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    // 15 bytes is one short of the 4 + 2 x 2 + 8 = 16 the header declares; 7 bytes cannot even
    // hold the height at offset 6.
    EXPECT_FALSE(m_files.writeArtRecord(bytes, 15, 0x4005, 0, 0));
    EXPECT_FALSE(m_files.writeArtRecord(bytes, 7, 0x4005, 0, 0));
    std::string lying = fixture::le32(0xFFFFFFF0u) + fixture::le16(0) + fixture::le16(0xFFFF) + "abcdefgh";
    // A header declaring far more bytes than the 16 supplied is refused.
    EXPECT_FALSE(m_files.writeArtRecord(reinterpret_cast<const uint8_t*>(lying.data()), lying.size(), 0x4005, 0, 0));
    // Bytes beyond the declared length are accepted and cut off: 19 are given, and only the 16 of
    // image are stored.
    EXPECT_TRUE(m_files.writeArtRecord(bytes, image.size() + 3, 0x4005, 0, 9));
    // Static id 0x4005 is stored as art entry 0x4005 and reported to the listener as static 5.
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 0x4005), image + "/9");

    // A null record deletes the entry, leaving length 0 and extra 3, and is reported to the
    // listener like a write.
    EXPECT_TRUE(m_files.writeArtRecord(nullptr, 0, 0x4005, -1, 3));
    EXPECT_EQ(lookup(kArtIndexFile, kArtFile, 0x4005), "null/0/3");
    // Ids outside 0 to 0xFFFF, here 0x10000 and -1, are refused.
    EXPECT_FALSE(m_files.writeArtRecord(bytes, image.size(), 0x10000, 0, 0));
    EXPECT_FALSE(m_files.writeArtRecord(bytes, image.size(), -1, 0, 0));

    // Only the three accepted writes reached the listener; refused ones were not reported.
    EXPECT_EQ(listener.changes, (std::vector<std::string> { "land 1", "static 5", "static 5" }));
}

TEST_F(DataFilesTest, CloseDeletesTheCacheFile)
{
    load();
    // cache0.vo is written after load, so close is what removes it.
    m_client.write("cache0.vo", "cached");
    m_files.close();
    // close also drops the mappings.
    EXPECT_EQ(m_files.base(kArtFile), nullptr);
    EXPECT_FALSE(platform::fileExists(m_client.path() + "/cache0.vo"));
}

TEST_F(DataFilesTest, TheMappingOutlivesNothingButItsObject)
{
    load();
    // A MappedFile used directly, outside DataFiles; art.mul is the 13-byte file from SetUp.
    MappedFile mapped(m_client.path() + "/art.mul");
    ASSERT_NE(mapped.map(false), nullptr);
    EXPECT_EQ(mapped.size(), 13u);
    mapped.unmap();
    EXPECT_EQ(mapped.base(), nullptr);
    EXPECT_NE(mapped.map(false), nullptr); // the path stays for a later map
    // close forgets the path as well, so a later map returns null.
    mapped.close();
    EXPECT_EQ(mapped.map(true), nullptr);
}

TEST_F(DataFilesTest, AMissingFileToMapSaysSoWhenAsked)
{
    platform::ScopedMessageBoxSink sink(m_boxes);
    MappedFile quiet(m_client.path() + "/none.mul");
    // map(false) fails without a box; map(true) shows one with the path and error number, 2 being
    // the POSIX code for a missing file.
    EXPECT_EQ(quiet.map(false), nullptr);
    EXPECT_TRUE(m_boxes.boxes.empty());
    MappedFile loud(m_client.path() + "/none.mul");
    EXPECT_EQ(loud.map(true), nullptr);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Failed to open file " + m_client.path() + "/none.mul: Error 2.");
}

// The player's folders are named in UTF-8 on this system: the box names
// them as they are.
TEST_F(DataFilesTest, TheBoxNamesAFolderOfUtf8AsItIs)
{
    platform::ScopedMessageBoxSink sink(m_boxes);
    // The folder does not exist, so mapping fails with error 2; the box must carry the folder's
    // bytes unchanged.
    const std::string folder = m_client.path() + "/J\xC3\xBCrgen";
    MappedFile loud(folder + "/none.mul");
    EXPECT_EQ(loud.map(true), nullptr);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Failed to open file " + folder + "/none.mul: Error 2.");
}

using DataFilesDeathTest = DataFilesTest;

// Shows boxes on standard error, where a death test can see them.
class StandardErrorSink : public platform::MessageBoxSink {
public:
    void show(const std::string& caption, const std::string& text, platform::MessageBoxIcon) override
    {
        // Each box becomes one line, "[caption] text", which the EXPECT_EXIT pattern is matched
        // against.
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    }
};

TEST_F(DataFilesDeathTest, AMissingRequiredFileIsFatal)
{
    // With texmaps.mul, required row 10, removed, load must end the child with code 1 and a
    // message naming the file.
    std::remove((m_client.path() + "/texmaps.mul").c_str());
    EXPECT_EXIT(
        {
            StandardErrorSink boxes;
            platform::ScopedMessageBoxSink sink(boxes);
            m_files.reset();
            m_files.load();
        },
        ::testing::ExitedWithCode(1), "Failed to open 'texmaps.mul' from HD using a maximum install");
}

// An empty required file cannot be mapped: start-up ends with the mapping's
// message instead of running on without the data.
TEST_F(DataFilesDeathTest, AnEmptyRequiredFileEndsStartUpWithItsMessage)
{
    m_client.write("art.mul", "");
    // std::exit(0) after load means a load that returned would give code 0, so only a load that
    // ends the process itself passes.
    EXPECT_EXIT(
        {
            StandardErrorSink boxes;
            platform::ScopedMessageBoxSink sink(boxes);
            m_files.reset();
            m_files.load();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Failed to create mapping for file .*/client/art.mul: Error 22.");
}

// A named pipe in place of a required file is a file that cannot be opened,
// found out at once: the probe used to wait for a writer for ever.
TEST_F(DataFilesDeathTest, APipeInPlaceOfARequiredFileIsFatalAtOnce)
{
    std::remove((m_client.path() + "/texmaps.mul").c_str());
    // A named pipe takes the required file's place; mkfifo must succeed or the test stops here.
    ASSERT_EQ(mkfifo((m_client.path() + "/texmaps.mul").c_str(), 0600), 0);
    // The message goes on to name the folder searched and the -r DIR option.
    EXPECT_EXIT(
        {
            test::HangGuard guard(20);
            StandardErrorSink boxes;
            platform::ScopedMessageBoxSink sink(boxes);
            m_files.reset();
            m_files.load();
        },
        ::testing::ExitedWithCode(1),
        "Failed to open 'texmaps.mul' from HD using a maximum install.*\n"
        "The data directory searched was .*/client/. Start the client with -r DIR to name another folder.");
}

// A directory named like a required file is reported as a directory.
TEST_F(DataFilesDeathTest, ADirectoryInPlaceOfARequiredFileIsNamedAsOne)
{
    std::remove((m_client.path() + "/texmaps.mul").c_str());
    // A directory at the required file's path; the message must call it a directory rather than
    // report a plain open failure.
    platform::makeDirectories(m_client.path() + "/texmaps.mul");
    EXPECT_EXIT(
        {
            StandardErrorSink boxes;
            platform::ScopedMessageBoxSink sink(boxes);
            m_files.reset();
            m_files.load();
        },
        ::testing::ExitedWithCode(1), "Failed to open 'texmaps.mul': .*/client/texmaps.mul is a directory, not a file");
}

TEST_F(DataFilesTest, APipeOrADirectoryInPlaceOfAnOptionalFileLeavesItAbsent)
{
    test::HangGuard guard(10);
    // A pipe at row 30 (mapdif3.mul) and a directory at row 22 (stadif2.mul): both are left absent
    // without a box, while required rows still load.
    ASSERT_EQ(mkfifo((m_client.path() + "/mapdif3.mul").c_str(), 0600), 0);
    platform::makeDirectories(m_client.path() + "/stadif2.mul");
    load();
    EXPECT_FALSE(m_files.isPresent(30));
    EXPECT_FALSE(m_files.isPresent(22));
    EXPECT_TRUE(m_files.isPresent(0));
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(DataFilesTest, ADirectoryToMapIsNamedAsOne)
{
    platform::ScopedMessageBoxSink sink(m_boxes);
    platform::makeDirectories(m_client.path() + "/folder.mul");
    MappedFile mapped(m_client.path() + "/folder.mul");
    // Error 21 is the POSIX code for a directory, given after the plain words.
    EXPECT_EQ(mapped.map(true), nullptr);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text,
        "Failed to open file " + m_client.path() + "/folder.mul: it is a directory, not a file (Error 21).");
}

TEST_F(DataFilesDeathTest, AnotherRunningCopyEndsTheProcessWithCodeOne)
{
    // In the child, the marker is held as if by another running copy; reporterOpen must then end
    // the process with code 1, since the std::exit(0) after it would give 0.
    EXPECT_EXIT(
        {
            // The other copy's hold on the reporter's marker.
            bool othersHolding = false;
            auto other = platform::InstanceMarker::join("report", othersHolding);
            reporterOpen();
            m_files.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(DataFilesDeathTest, AnOrderlyExitClosesTheFilesAndDeletesTheCacheFile)
{
    m_client.write("cache0.vo", "cached");
    // The child registers m_files, loads, and exits through orderlyExit(0), which must close the
    // files and delete cache0.vo.
    EXPECT_EXIT(
        {
            installDataFiles(&m_files);
            resetDataFiles();
            m_files.load();
            platform::orderlyExit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The check runs in the parent: the child deleted the file on the disk both share.
    EXPECT_FALSE(platform::fileExists(m_client.path() + "/cache0.vo"));
}

TEST(AnimInfoTest, MissingShortAndDamagedFiles)
{
    // A fresh client folder without animinfo.mul.
    fixture::ClientDirectory client;
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink sink(boxes);

    // With no file, no box appears and every index, in range or not, gets (4, 2).
    loadAnimInfo();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(animInfo(0).first, 4);
    EXPECT_EQ(animInfo(999).second, 2);

    // 20 entries of (7, 3), entry 17's second byte zero, the rest missing.
    std::string bytes;
    // Entries are byte pairs; entry 17 is written as 7, 0.
    for (int i = 0; i < 20; ++i)
        bytes += i == 17 ? std::string("\x07\x00", 2) : std::string("\x07\x03");
    client.write("animinfo.mul", bytes);
    loadAnimInfo();
    // Exactly one "File Error" box, whose text starts with the corruption notice.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "File Error");
    EXPECT_EQ(boxes.boxes[0].text.rfind("Your \"animinfo.mul\" file is corrupted!\n", 0), 0u);
    // Entries before 17 keep their bytes, and entry 17 gets (4, 2), as do entry 20, past the 40
    // bytes written, and out-of-range indexes such as -1 and 1000.
    EXPECT_EQ(animInfo(16).first, 7);
    EXPECT_EQ(animInfo(16).second, 3);
    EXPECT_EQ(animInfo(17).first, 4);
    EXPECT_EQ(animInfo(17).second, 2);
    EXPECT_EQ(animInfo(20).first, 4);
    EXPECT_EQ(animInfo(-1).first, 4);
    EXPECT_EQ(animInfo(1000).second, 2);
}

} // namespace
