/*
 * Tests how string files are loaded, cached and read. Tests write images built by StringFileWriter
 * into the fixture's client directory and look them up with findStringFile, or they parse an image
 * directly with StringFile::loadImage. The fixture sets the language code to "deu" before each
 * test. After each test it calls freeStringFiles and clears the code, so a lookup cannot be
 * answered by a file that an earlier test loaded. The lookup tests cover language fallback,
 * caching and reload. The direct parses cover key lists, time ranges, per-text arrays, and how far
 * damaged images are read.
 */
#include "fixtures/client_directory.h"
#include "fixtures/language_files.h"
#include "text/localization.h"
#include "text/string_file.h"

#include <gtest/gtest.h>

namespace {

using fixture::StringFileWriter;

// Turns a null result into the text "<null>", so EXPECT_EQ can compare a missing string like any
// other string.
std::u16string text(const WString* value)
{
    return value ? std::u16string(value->c_str()) : std::u16string(u"<null>");
}

// Builds three texts of character size 1 with three TIME ranges. The first two ranges overlap
// between 500 and 1000, and the time tests below depend on that overlap.
std::string introImage(const std::string& language = "enu")
{
    return StringFileWriter(language, 1, "intro", 3)
        .texts({ u"a", u"bb", u"ccc" })
        .pairs("TIME", { { 0, 1000 }, { 500, 2000 }, { 3000, 4000 } })
        .image();
}

// Matches by substring, so a case can give only part of a diagnostic line, as "Not enough data"
// does.
bool hasDiagnostic(const StringFile& file, const std::string& message)
{
    for (const std::string& line : file.diagnostics())
        if (line.find(message) != std::string::npos)
            return true;
    return false;
}

class StringFileTest : public ::testing::Test {
protected:
    void SetUp() override { setLanguageCode("deu"); }
    void TearDown() override
    {
        // Freeing the cache here stops a file cached by one test from answering another test's
        // lookup, which would make the pointer comparisons below pass or fail by accident.
        freeStringFiles();
        setLanguageCode("");
    }
    fixture::ClientDirectory m_data;
};

TEST_F(StringFileTest, EnglishServesAMissingLanguage)
{
    // Only the English file is on disk, so the German request is served by it and the file reports
    // "enu" as its language.
    m_data.write("intro.enu", introImage());
    StringFile* file = findStringFile("intro", "deu", "intro", false, false, false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->language(), "enu");
    EXPECT_EQ(file->count(), 3);
    EXPECT_EQ(text(file->getString(1)), u"bb");
    // Index 3 is one past the three texts and -1 is below them. Both give null.
    EXPECT_EQ(text(file->getString(3)), u"<null>");
    EXPECT_EQ(text(file->getString(-1)), u"<null>");
    // The same request again returns the same cached object.
    EXPECT_EQ(findStringFile("intro", "deu", "intro", false, false, false), file);
    // This lookup, with its last flag set, does not find the fallback copy under "deu".
    EXPECT_EQ(findLoadedStringFile("intro", "deu", "intro", true), nullptr);
    // With the last flag set, findStringFile does not fall back to intro.enu and returns null.
    EXPECT_EQ(findStringFile("intro", "deu", "intro", false, false, true), nullptr);
}

TEST_F(StringFileTest, FileIsCachedUnderItsOwnLanguageAndTheOneAskedFor)
{
    // The file is stored under language/ with the German name, but its own header says "enu".
    m_data.write("language/intro.deu", introImage("enu"));
    StringFile* file = findStringFile("intro", "deu", "intro", false, false, true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(findLoadedStringFile("intro", "deu", "intro", true), file);
    // The one loaded copy is found under its header's language and under the requested language,
    // but not under a third language.
    EXPECT_EQ(findLoadedStringFile("intro", "enu", "intro", true), file);
    EXPECT_EQ(findLoadedStringFile("intro", "fra", "intro", true), nullptr);
}

// A file that says something else of itself than what it was asked for by
// is read once: every later request finds the same copy.
struct MislabelledFile {
    std::string name;
    std::string image;
};

std::string mislabelledName(const testing::TestParamInfo<MislabelledFile>& info) { return info.param.name; }
void PrintTo(const MislabelledFile& row, std::ostream* out) { *out << row.name; }

class MislabelledStringFile : public StringFileTest, public testing::WithParamInterface<MislabelledFile> { };

TEST_P(MislabelledStringFile, IsReadOnceWhateverItSaysOfItself)
{
    m_data.write("intro.enu", GetParam().image);
    StringFile* first = findStringFile("intro", "enu", "intro", false, false, false);
    ASSERT_NE(first, nullptr);
    // Each of the three later requests must return the first pointer. So a file whose header
    // disagrees with the request must still be cached where the next identical lookup finds it.
    for (int32_t request = 0; request < 3; ++request)
        EXPECT_EQ(findStringFile("intro", "enu", "intro", false, false, false), first);
}

// The three images differ from the request in different ways: the header names "usa", the header
// names table "outro" instead of "intro", or the bytes hold no IFF form at all. Even the garbage
// image yields a non-null file.
INSTANTIATE_TEST_SUITE_P(Labels, MislabelledStringFile,
    testing::Values(MislabelledFile { "AnotherLanguage", introImage("usa") },
        MislabelledFile { "AnotherTable", StringFileWriter("enu", 1, "outro", 1).texts({ u"x" }).image() },
        MislabelledFile { "NoInfoAtAll", "not a string file" }),
    mislabelledName);

TEST_F(StringFileTest, ReloadReadsTheFileAgain)
{
    m_data.write("intro.enu", introImage());
    StringFile* first = findStringFile("intro", "enu", "intro", false, false, false);
    ASSERT_NE(first, nullptr);
    // Overwrites the file on disk. Only the reload flag in the next call makes the lookup read it
    // again.
    m_data.write("intro.enu", StringFileWriter("enu", 1, "intro", 1).texts({ u"new" }).image());
    StringFile* second = findStringFile("intro", "enu", "intro", true, false, false);
    ASSERT_NE(second, nullptr);
    // Text 0 of the rewritten one-text image shows that the file was parsed again.
    EXPECT_EQ(text(second->getString(0)), u"new");
    // A name with no file returns null when the report flag is off. The death test below turns
    // that flag on.
    EXPECT_EQ(findStringFile("missing", "enu", "missing", false, false, false), nullptr);
}

using StringFileDeathTest = StringFileTest;

TEST_F(StringFileDeathTest, AMissingFileAskedForWithReportIsFatal)
{
    // With the report flag set, a missing file ends the process with exit code 1. The empty
    // pattern accepts any output.
    EXPECT_EXIT(findStringFile("missing", "enu", "missing", false, true, false), ::testing::ExitedWithCode(1), "");
}

TEST(StringFile, KeyListsMapKeysToTexts)
{
    StringFile file;
    // Each key entry pairs a text index with the keys that name it. Text 2 gets keys 5 and 9, text
    // 0 gets key 1, and text 1 gets no key.
    std::string image = StringFileWriter("enu", 1, "tooltips", 3)
                            .texts({ u"zero", u"one", u"two" })
                            .keys({ { 2, { 5, 9 } }, { 0, { 1 } }, { 1, {} } })
                            .image();
    ASSERT_TRUE(file.loadImage("tooltips", reinterpret_cast<const uint8_t*>(image.data()), image.size()));
    EXPECT_EQ(text(file.getString(5)), u"two");
    EXPECT_EQ(text(file.getString(9)), u"two");
    EXPECT_EQ(text(file.getString(1)), u"zero");
    // Once a key list exists, lookups go by key. So 2, a valid position that no key names, gives
    // null.
    EXPECT_EQ(text(file.getString(2)), u"<null>");
    EXPECT_TRUE(file.diagnostics().empty());
}

TEST(StringFile, FindByTimeTakesTheFirstRangeHoldingT)
{
    StringFile file;
    std::string image = introImage();
    file.loadImage("intro", reinterpret_cast<const uint8_t*>(image.data()), image.size());
    int32_t index = 0;
    // 700 lies in both [0,1000] and [500,2000]. The first range wins and gives text 0.
    EXPECT_EQ(text(file.findByTime(700, index)), u"a");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(text(file.findByTime(1500, index)), u"bb");
    EXPECT_EQ(index, 1);
    // 2500 falls between the second range's end (2000) and the third range's start (3000). Nothing
    // is found and the index is set to -1.
    EXPECT_EQ(file.findByTime(2500, index), nullptr);
    EXPECT_EQ(index, -1);
    // The range ends are kept in file order, so the third end is 4000.
    EXPECT_EQ(file.timeEnds()[2], 4000);
}

// A time range names its text by the text's place, even in a file whose key
// lists give the texts other numbers.
TEST(StringFile, FindByTimeIgnoresTheKeyLists)
{
    StringFile file;
    std::string image = StringFileWriter("enu", 1, "intro", 3)
                            .texts({ u"a", u"bb", u"ccc" })
                            .pairs("TIME", { { 0, 1000 }, { 1001, 2000 }, { 2001, 3000 } })
                            .keys({ { 2, { 0 } }, { 0, { 1 } } })
                            .image();
    // The key list gives text 2 key 0 and text 0 key 1. The time lookups below still return texts
    // by position.
    ASSERT_TRUE(file.loadImage("intro", reinterpret_cast<const uint8_t*>(image.data()), image.size()));
    int32_t index = 0;
    EXPECT_EQ(text(file.findByTime(500, index)), u"a");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(text(file.findByTime(1500, index)), u"bb");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(text(file.findByTime(2500, index)), u"ccc");
    EXPECT_EQ(index, 2);
    // The keys still serve look-ups by number.
    EXPECT_EQ(text(file.getString(0)), u"ccc");
}

TEST(StringFile, WideTextsAndPerTextArrays)
{
    StringFile file;
    // Character size 2 reads two bytes per unit, so the ideograph survives. The second text is
    // empty rather than missing.
    std::string image = StringFileWriter("jpn", 2, "chat", 2)
                            .texts({ u"\u4E00x", u"" })
                            .integers("COLR", { 255, 128, 1, 0, 0, 2 })
                            .integers("FONT", { 3, 4 })
                            .pairs("POSN", { { 10, 20 }, { 30, 40 } })
                            .image();
    file.loadImage("chat", reinterpret_cast<const uint8_t*>(image.data()), image.size());
    EXPECT_EQ(file.characterSize(), 2);
    EXPECT_EQ(text(file.getString(0)), u"\u4E00x");
    EXPECT_EQ(text(file.getString(1)), u"");
    // COLR packs three integers into one value per text. For example, 255, 128, 1 become 0xFF8001,
    // and 0, 0, 2 become 2.
    EXPECT_EQ(file.colours(), (std::vector<int32_t> { 0xFF8001, 2 }));
    EXPECT_EQ(file.fonts(), (std::vector<int32_t> { 3, 4 }));
    // positionsY keeps only the second member of each POSN pair.
    EXPECT_EQ(file.positionsY(), (std::vector<int32_t> { 20, 40 }));
    EXPECT_TRUE(file.diagnostics().empty());
}

// Damaged files: read as far as they are sound, never past a chunk, never
// sized by a count the file cannot hold.
struct BadStringFile {
    const char* name;
    std::string image;
    int32_t count;
    std::u16string lastText; // text at count - 1
    // The substring expected among the diagnostics. An empty string skips the check.
    const char* diagnostic;
};

std::string withCount(int32_t count, const std::vector<std::u16string>& texts)
{
    return StringFileWriter("enu", 1, "intro", count).texts(texts).image();
}

class StringFileBadInput : public ::testing::TestWithParam<BadStringFile> { };

TEST_P(StringFileBadInput, ReadsWhatIsSound)
{
    const BadStringFile& bad = GetParam();
    StringFile file;
    // A damaged image still loads: loadImage returns true and keeps what it could read.
    EXPECT_TRUE(file.loadImage("intro", reinterpret_cast<const uint8_t*>(bad.image.data()), bad.image.size()));
    EXPECT_EQ(file.count(), bad.count);
    if (bad.count > 0) {
        EXPECT_EQ(text(file.getString(bad.count - 1)), bad.lastText);
    }
    if (bad.diagnostic[0]) {
        EXPECT_TRUE(hasDiagnostic(file, bad.diagnostic)) << bad.diagnostic;
    }
    // In every case, the slot just past the reported count gives null.
    EXPECT_EQ(file.getString(bad.count), nullptr);
}

std::string oversizedChunk()
{
    std::string image = withCount(1, { u"a" });
    // The TEXT chunk claims far more than the file holds.
    size_t text = image.find("TEXT");
    // The four bytes after a chunk's tag hold its size, most significant byte first. Writing 0x7F
    // into the top byte makes the size run past the end of the image.
    image[text + 4] = 0x7F;
    return image;
}

// Two texts under a count of 3 keep the count and leave slot 2 null. Extra texts beyond a count of
// 1 are dropped. Zero and negative counts give 0. A count larger than the image can hold is cut to
// 10 here, with slot 9 empty. A short TIME chunk still leaves both texts readable. A refused key
// chunk makes text 0 unreachable. When a TEXT chunk repeats, the later one ("b") is kept, with no
// diagnostic checked.
INSTANTIATE_TEST_SUITE_P(Table, StringFileBadInput,
    ::testing::Values(
        BadStringFile { "OneTextTooFew", withCount(3, { u"a", u"bb" }), 3, u"<null>", "NOT ENOUGH DATA! Check string count." },
        BadStringFile { "OneTextTooMany", withCount(1, { u"a", u"bb" }), 1, u"a", "TOO MUCH DATA! Check string count." },
        BadStringFile { "CountZero", withCount(0, { u"a" }), 0, u"", "stringCount <= 0." },
        BadStringFile { "CountNegative", withCount(-5, { u"a" }), 0, u"", "stringCount <= 0." },
        BadStringFile { "CountHuge", withCount(0x7FFFFFFF, { u"a" }), 10, u"<null>", "stringCount larger than the file." },
        BadStringFile { "TimeShorterThanCount",
            StringFileWriter("enu", 1, "intro", 2).texts({ u"a", u"b" }).pairs("TIME", { { 1, 2 } }).image(), 2, u"b",
            "Not enough data" },
        BadStringFile { "KeyCountOverLimit",
            StringFileWriter("enu", 1, "intro", 1).texts({ u"a" }).integers("TKEY", { 0, 5000, 1 }).image(), 1,
            u"<null>", "Bad key count in CHUNK TKEY." },
        BadStringFile { "KeyCountPastChunk",
            StringFileWriter("enu", 1, "intro", 1).texts({ u"a" }).integers("TKEY", { 0, 3, 1 }).image(), 1,
            u"<null>", "Bad key count in CHUNK TKEY." },
        BadStringFile { "KeyTextIndexOutside",
            StringFileWriter("enu", 1, "intro", 1).texts({ u"a" }).keys({ { 7, { 0 } } }).image(), 1, u"<null>",
            "Bad text index in CHUNK TKEY." },
        BadStringFile { "IllegalCharacterSize", StringFileWriter("enu", 3, "intro", 1).texts({ u"a" }).image(), 1,
            u"<null>", "Illegal character size." },
        BadStringFile { "RepeatedChunk",
            StringFileWriter("enu", 1, "intro", 1).texts({ u"a" }).texts({ u"b" }).image(), 1, u"b", "" },
        BadStringFile { "ChunkPastTheEnd", oversizedChunk(), 1, u"<null>", "" },
        BadStringFile { "NoInfo", fixture::IffWriter().beginForm("DATA").beginForm("LANG").endForm().endForm().image(),
            0, u"", "Cannot find CHUNK INFO." },
        BadStringFile { "NotAnIffFile", std::string("garbage"), 0, u"", "Cannot find FORM" }),
    [](const ::testing::TestParamInfo<BadStringFile>& p) { return std::string(p.param.name); });

} // namespace
