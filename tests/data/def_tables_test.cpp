/*
 * Checks the def-table readers. A grammar table drives DefTable::parseLine one case at a time.
 * Fixture tests then write def files into a temporary client directory and load them into DefTable
 * and its sound, art and body variants. FakeWorld stands in for the game state that the art and
 * body tables consult: existing art, items with partial hue, enabled animation sets and body
 * conversions. The sound tests install a DataFiles built from a written soundidx.mul before
 * loading and put the previous one back afterwards, so loading has to happen between those two
 * calls. The last tests fill the per-slot tables with createDefTables and clear them with
 * destroyDefTables.
 */
#include "data/def_tables.h"

#include "core/process_random.h"
#include "data/data_files.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/text_file_writer.h"
#include "support/line_end_rows.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>

namespace {

// One row of the grammar table. When isEntry is false, the id, alternatives and hue are never
// compared, because the test returns once parsing has refused the line.
struct ParseCase {
    const char* label;
    const char* line;
    bool isEntry;
    uint16_t id;
    std::vector<uint16_t> alternatives;
    int32_t hue;
};

class DefLineGrammar : public ::testing::TestWithParam<ParseCase> { };

TEST_P(DefLineGrammar, ParsesOrRefuses)
{
    const ParseCase& c = GetParam();
    auto parsed = DefTable::parseLine(c.line);
    // Stops on a mismatch, so a line that is wrongly accepted is not also compared against the
    // zeroed fields of a refusal row.
    ASSERT_EQ(parsed.has_value(), c.isEntry);
    if (!parsed)
        return;
    EXPECT_EQ(parsed->first, c.id);
    EXPECT_EQ(parsed->second.alternatives, c.alternatives);
    EXPECT_EQ(parsed->second.hue, c.hue);
}

// The accepted rows pin how numbers are narrowed. The id keeps its low 16 bits: -1 gives 0xFFFF,
// and 65537 gives 65537 - 65536 = 1. An out-of-range list value is held at 0xFFFF and an
// out-of-range hue at INT32_MIN or INT32_MAX. The refused rows show that list items take a comma
// with no blank after it, and that only a comment may follow the hue.
const ParseCase kParseCases[] = {
    { "TwoAlternatives", "1234 {1235, 1236} 0", true, 1234, { 1235, 1236 }, 0 },
    { "TrailingCommaAndComment", "7 {8,} 33 # a comment", true, 7, { 8 }, 33 },
    { "LeadingBlanksAndCrLf", " \t12 {13} 5\r", true, 12, { 13 }, 5 },
    { "EmptyList", "9 {} 1", true, 9, {}, 1 },
    { "NegativeHue", "9 {1} -25", true, 9, { 1 }, -25 },
    { "NegativeIdKeepsItsPattern", "-1 {2} 0", true, 0xFFFF, { 2 }, 0 },
    { "IdWrapsTo16Bits", "65537 {2} 0", true, 1, { 2 }, 0 },
    { "MinusInListIsSkipped", "3 {-4} 0", true, 3, { 4 }, 0 },
    { "TextBeforeBraceSkipped", "3 anything {4} 0", true, 3, { 4 }, 0 },
    { "HugeNumbersAreHeld", "3 {99999999999999999999} -99999999999999999999", true, 3, { 0xFFFF }, INT32_MIN },
    { "HugeHue", "3 {4} 99999999999999999999", true, 3, { 4 }, INT32_MAX },
    { "Comment", "# 1 {2} 3", false, 0, {}, 0 },
    { "Blank", "   ", false, 0, {}, 0 },
    { "Empty", "", false, 0, {}, 0 },
    { "TextAfterHue", "12 {13} 0 x", false, 0, {}, 0 },
    { "NoId", "x 12 {13} 0", false, 0, {}, 0 },
    { "NoBrace", "12 13 0", false, 0, {}, 0 },
    { "NoDigitInList", "12 {a} 0", false, 0, {}, 0 },
    { "UnclosedList", "12 {13 0", false, 0, {}, 0 },
    { "BlankSeparatedList", "12 {13 14} 0", false, 0, {}, 0 },
    { "CommaThenBlank", "12 {13, } 0", false, 0, {}, 0 },
    { "NoHue", "12 {13}", false, 0, {}, 0 },
    { "NoHueAfterBlanks", "12 {13}   ", false, 0, {}, 0 },
};

// The label becomes the gtest test name, so each label must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DefLineGrammar, ::testing::ValuesIn(kParseCases),
    [](const ::testing::TestParamInfo<ParseCase>& entry) { return std::string(entry.param.label); });

// Keeps the world state in plain containers that tests set directly. clearItemPartialHue erases
// from partialHue, so a test can read afterwards which items lost the bit. bodyConversion gives -1
// for any (body, column) pair that was never registered.
class FakeWorld : public DefTableWorld {
public:
    bool hasArtImage(uint16_t artId) override { return existingArt.count(artId) != 0; }
    bool itemHasPartialHue(uint16_t item) override { return partialHue.count(item) != 0; }
    void clearItemPartialHue(uint16_t item) override { partialHue.erase(item); }
    bool isAnimSetEnabled(int set) override { return enabledSets.count(set) != 0; }
    int32_t bodyConversion(uint16_t body, int column) override
    {
        auto found = conversions.find({ body, column });
        return found == conversions.end() ? -1 : found->second;
    }

    std::set<uint16_t> existingArt;
    std::set<uint16_t> partialHue;
    std::set<int> enabledSets;
    std::map<std::pair<uint16_t, int>, int32_t> conversions;
};

// write builds a file from the given lines inside the fixture's client directory and returns its
// path, which load then takes.
class DefTablesTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<std::string>& lines)
    {
        return m_client.write(name, fixture::textLines(lines));
    }
    fixture::ClientDirectory m_client;
    FakeWorld m_world;
};

TEST_F(DefTablesTest, TheFirstLineForAnIdWins)
{
    DefTable table;
    // Of the two lines for id 5, only the first is kept. The comment and "bad line" are refused,
    // which leaves two entries and none for id 7.
    table.load(write("gump.def", { "# remaps", "5 {50} 1", "5 {60} 2", "6 {61,62} 3", "bad line" }));
    ASSERT_EQ(table.size(), 2u);
    ASSERT_NE(table.getEntry(5), nullptr);
    EXPECT_EQ(table.getEntry(5)->alternatives, std::vector<uint16_t> { 50 });
    EXPECT_EQ(table.getEntry(5)->hue, 1);
    EXPECT_EQ(table.getEntry(7), nullptr);
}

TEST_F(DefTablesTest, ALongLineGoesOnAsTheNextLine)
{
    // 254 characters, then "8 {9} 0" on the same physical line.
    std::string first = "1 {2} 0" + std::string(247, ' ');
    ASSERT_EQ(first.size(), 254u);
    DefTable table;
    // Both ids are found. Text after a hue would make the grammar refuse the line, so the part
    // after the first 254 characters must have been parsed as a line of its own.
    table.load(write("gump.def", { first + "8 {9} 0" }));
    EXPECT_TRUE(table.contains(1));
    EXPECT_TRUE(table.contains(8));
}

// CR, LF and CR LF each end one line, whatever system wrote the file.
class DefLineEnds : public DefTablesTest, public ::testing::WithParamInterface<test::LineEndRow> { };

TEST_P(DefLineEnds, EachEndsOneLine)
{
    const std::string end = GetParam().lineEnd;
    DefTable table;
    // The doubled end after the first line makes an empty line, which must be passed over. The
    // last line has no end at all and must still be read.
    table.load(m_client.write("gump.def", "5 {50} 1" + end + end + "6 {61,62} 3" + end + "7 {70} 4"));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.getEntry(5)->hue, 1);
    EXPECT_EQ(table.getEntry(6)->alternatives, (std::vector<uint16_t> { 61, 62 }));
    EXPECT_EQ(table.getEntry(7)->hue, 4);
}

INSTANTIATE_TEST_SUITE_P(Files, DefLineEnds, ::testing::ValuesIn(test::lineEndRows()), test::lineEndRowName);

TEST_F(DefTablesTest, AMissingFileGivesAnEmptyTable)
{
    DefTable table;
    table.load(m_client.path() + "/none.def");
    EXPECT_EQ(table.size(), 0u);
    // With no file the table is empty, and translate returns the id it was given.
    EXPECT_EQ(table.translate(5, 0), 5);
}

TEST_F(DefTablesTest, TranslateReseedsAndTakesThirtyEightModN)
{
    DefTable table;
    // translate takes alternatives[38 mod n]. With five alternatives, 38 mod 5 = 3 picks the
    // fourth, 13. With one alternative, index 0 is always chosen.
    table.load(write("gump.def", { "1 {10} 0", "2 {10,11} 0", "3 {10,11,12} 0", "4 {10,11,12,13,14} 0", "5 {} 0" }));
    EXPECT_EQ(table.translate(1, 0), 10);
    EXPECT_EQ(table.translate(2, 0), 10); // 38 mod 2
    EXPECT_EQ(table.translate(3, 0), 12); // 38 mod 3
    EXPECT_EQ(table.translate(4, 0), 13); // 38 mod 5
    // The draw after a translate continues the reseeded sequence.
    EXPECT_EQ(nextRandom(), 7719);
    // An empty list has nothing to choose from.
    EXPECT_EQ(table.translate(5, 0), 5);
    // An id with no entry also comes back unchanged.
    EXPECT_EQ(table.translate(6, 0), 6);
    // Reseeding to 1 checks the first draw and leaves the process-wide generator in a known state
    // for whatever runs next.
    seedRandom(1);
    EXPECT_EQ(nextRandom(), 41);
}

TEST_F(DefTablesTest, SoundLinesAreTakenOnlyForMissingOrTinySounds)
{
    fixture::writeRequiredDataFiles(m_client.root(), "client");
    // Ids 0 and 1 differ only in length, 40 against 41, which puts the tiny-sound boundary between
    // them. Id 2 has offset -1 and id 3 has length 0.
    m_client.write("soundidx.mul",
        fixture::idxEntry(0, 40, 0) + fixture::idxEntry(0, 41, 0) + fixture::idxEntry(-1, 500, 0)
            + fixture::idxEntry(0, 0, 0));
    DataFiles files;
    // installDataFiles returns the DataFiles it replaces. The sound table reads the installed one
    // while loading, so the previous one goes back only after load.
    DataFiles* previous = installDataFiles(&files);
    files.reset();
    files.load();
    SoundDefTable table;
    table.load(write("sound.def", { "0 {100} 0", "1 {101} 0", "2 {102} 0", "3 {103} 0", "9 {109} 0" }));
    installDataFiles(previous);
    EXPECT_TRUE(table.contains(0)); // length 40
    EXPECT_FALSE(table.contains(1)); // length 41: the sound exists
    EXPECT_TRUE(table.contains(2)); // offset -1
    // A length of 0 counts as tiny, so id 3 is kept.
    EXPECT_TRUE(table.contains(3));
    EXPECT_TRUE(table.contains(9)); // beyond the index: missing
}

TEST_F(DefTablesTest, ArtLinesOnlyForMissingImagesAndPartialHueFollowsTheReplacement)
{
    // Only 0x4001 (16385) exists, so its line is refused and the following ids count as missing.
    m_world.existingArt = { 0x4001 };
    m_world.partialHue = { 1, 2, 3, 4, 50 };
    ArtDefTable table(m_world);
    table.load(write("art.def",
        {
            "16385 {16400} 0", // 0x4001 exists: ignored
            "16386 {16434} 0", // item 2 -> item 50, which has the bit
            "16387 {16435} 0", // item 3 -> item 51, which lacks it
            "16388 {100} 0", // item 4 -> land art: skipped safely
        }));
    EXPECT_FALSE(table.contains(0x4001));
    EXPECT_TRUE(table.contains(0x4002));
    // Item 3 lost the bit because its replacement, 16435 - 0x4000 = 51, lacks it. Item 2 keeps the
    // bit because item 50 has it. Item 4, whose replacement is art below 0x4000, and item 1, which
    // has no line, are left as they were.
    EXPECT_EQ(m_world.partialHue, (std::set<uint16_t> { 1, 2, 4, 50 }));
}

TEST_F(DefTablesTest, BodiesServedByAnEnabledConversionAreNotRemapped)
{
    // Body 400 converts through column 2 and body 401 through column 3. Only set 2 is enabled, so
    // at first only 400 counts as served.
    m_world.conversions[{ 400, 2 }] = 7;
    m_world.conversions[{ 401, 3 }] = 8;
    m_world.enabledSets = { 2 };
    BodyDefTable table(m_world);
    table.load(write("body.def", { "400 {1} 5", "400 {2} 6", "401 {3} 0", "3000 {4} 0" }));
    // contains and translate both treat 400 as absent, while getEntry still returns the stored
    // entry.
    EXPECT_FALSE(table.contains(400));
    EXPECT_EQ(table.translate(400, 0), 400);
    // Loading used the plain rule: the first line for 400 is the entry.
    ASSERT_NE(table.getEntry(400), nullptr);
    EXPECT_EQ(table.getEntry(400)->hue, 5);
    EXPECT_TRUE(table.contains(401)); // set 3 not enabled
    EXPECT_TRUE(table.contains(3000));
    // contains consults the world on every call, so enabling set 3 after loading hides the entry
    // for 401 without reloading.
    m_world.enabledSets = { 3 };
    EXPECT_FALSE(table.contains(401));
}

TEST_F(DefTablesTest, CreateLoadsTheTenFilesFromTheClientDirectory)
{
    // The names are written in upper and mixed case, while defFileName gives lower case, so the
    // lookup in the client directory ignores case.
    write("GUMP.DEF", { "1 {2} 0" });
    write("Corpse.def", { "3 {4} 9" });
    createDefTables(m_world);
    for (int slot = 0; slot < kDefSlotCount; ++slot)
        EXPECT_NE(defTable(DefSlot(slot)), nullptr) << defFileName(DefSlot(slot));
    EXPECT_EQ(defTable(DefSlot::Gump)->translate(1, 0), 2);
    EXPECT_EQ(defTable(DefSlot::Corpse)->getEntry(3)->hue, 9);
    // A slot whose file is absent still gets a table, just an empty one.
    EXPECT_EQ(defTable(DefSlot::Anim1)->size(), 0u);
    destroyDefTables();
    // After destroyDefTables every slot reads back as nullptr.
    EXPECT_EQ(defTable(DefSlot::Gump), nullptr);
}

// The slot table row by row: each slot's file and the class that reads it.
// Every file holds the same lines: one any table takes, and one each that
// only the sound, art and body classes refuse (a sound that exists, an art
// image that exists, a body an enabled set converts); a slot's class shows in
// which of them it keeps.
TEST_F(DefTablesTest, EverySlotReadsItsFileWithItsClass)
{
    enum class Kind { Plain, Sound, Art, Body };
    struct Row {
        DefSlot slot;
        const char* file;
        Kind kind;
    };
    const Row rows[] = {
        { DefSlot(0), "sound.def", Kind::Sound },
        { DefSlot(1), "gump.def", Kind::Plain },
        { DefSlot(2), "anim1.def", Kind::Plain },
        { DefSlot(3), "anim2.def", Kind::Plain },
        { DefSlot(4), "anim3.def", Kind::Plain },
        { DefSlot(5), "anim4.def", Kind::Plain },
        { DefSlot(6), "art.def", Kind::Art },
        { DefSlot(7), "texterr.def", Kind::Plain },
        { DefSlot(8), "body.def", Kind::Body },
        { DefSlot(9), "corpse.def", Kind::Body },
    };
    // Guards the row table against a change in the slot count, which would leave slots unchecked
    // or index rows past the end of the table.
    ASSERT_EQ(std::size(rows), size_t(kDefSlotCount));
    fixture::writeRequiredDataFiles(m_client.root(), "client");
    // Sound 1 is 41 bytes long: it exists.
    m_client.write("soundidx.mul", fixture::idxEntry(0, 40, 0) + fixture::idxEntry(0, 41, 0));
    DataFiles files;
    DataFiles* previous = installDataFiles(&files);
    files.reset();
    files.load();
    m_world.existingArt = { 0x4001 };
    m_world.conversions[{ 400, 2 }] = 7;
    m_world.enabledSets = { 2 };
    // Each file's first line encodes its slot. Slot 3, for example, writes "100 {203} 3", so a
    // table read from the wrong file shows a different alternative and hue.
    for (int slot = 0; slot < kDefSlotCount; ++slot) {
        // The slot's number in the alternatives and the hue.
        write(rows[slot].file,
            { "100 {" + std::to_string(200 + slot) + "} " + std::to_string(slot), "1 {301} 0", "16385 {302} 0",
                "400 {303} 0" });
    }
    createDefTables(m_world);
    // The data files stay installed through createDefTables, because the sound table reads them
    // while loading.
    installDataFiles(previous);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_STREQ(defFileName(row.slot), row.file);
        const DefTable* table = defTable(row.slot);
        ASSERT_NE(table, nullptr);
        const int slot = int(row.slot);
        EXPECT_EQ(table->translate(100, 0), 200 + slot);
        ASSERT_NE(table->getEntry(100), nullptr);
        EXPECT_EQ(table->getEntry(100)->hue, slot);
        EXPECT_EQ(table->contains(1), row.kind != Kind::Sound);
        EXPECT_EQ(table->contains(0x4001), row.kind != Kind::Art);
        EXPECT_EQ(table->contains(400), row.kind != Kind::Body);
    }
    destroyDefTables();
}

} // namespace
