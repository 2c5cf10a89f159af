/*
 * Tests KeyStore, which keeps registry-style keys with DWORD and string values in a text file of
 * bracketed sections and name=type:value lines. Each test gets a fresh temporary folder with a
 * store on config/registry.ini inside it; writes go to the file, so another store on the same path
 * reads them back. The tests pin what reads and failed writes do to a missing file, how key and
 * value names compare, that odd text survives a round trip, that hand-written lines are kept and
 * broken values ignored, how line ends are read, the size limit, and swapping the process-wide
 * store.
 */
#include "platform/key_store.h"

#include "support/line_end_rows.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Two key paths, the second nested below the first, so tests can tell a parent's values from a
// child's.
const std::string kMakerKey = "SOFTWARE\\Halcyr Worlds Online";
const std::string kProductKey = "SOFTWARE\\Halcyr Worlds Online\\Vardun Online\\1.0";

class KeyStoreTest : public ::testing::Test {
protected:
    test::TempDir m_directory;
    // Declared after m_directory, so the temporary folder exists before the store is given a path
    // inside it.
    platform::KeyStore m_store { m_directory.file("config/registry.ini") };
};

TEST_F(KeyStoreTest, ReadingNeverCreatesAKeyOrTheFile)
{
    // The outputs start with values that failed reads must leave alone: 7 and "kept".
    uint32_t number = 7;
    std::string text = "kept";
    EXPECT_FALSE(m_store.keyExists(kMakerKey));
    EXPECT_FALSE(m_store.readDword(kMakerKey, "HarvestStage", number));
    EXPECT_FALSE(m_store.readString(kProductKey, "InstCDPath", text));
    // Writes to a key never created fail as well: writing a value does not create its key.
    EXPECT_FALSE(m_store.writeDword(kMakerKey, "HarvestStage", 3));
    EXPECT_FALSE(m_store.writeString(kMakerKey, "noid", "x"));
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(m_store.keyExists(kMakerKey));
    EXPECT_TRUE(test::TempDir::read(m_store.filePath()).empty());
}

TEST_F(KeyStoreTest, ValuesSurviveANewStoreOnTheSameFile)
{
    ASSERT_TRUE(m_store.createKey(kMakerKey));
    ASSERT_TRUE(m_store.createKey(kProductKey));
    EXPECT_TRUE(m_store.writeDword(kMakerKey, "HarvestStage", 28));
    // 0xFFFFFFFF, the largest DWORD, round-trips unchanged.
    EXPECT_TRUE(m_store.writeDword(kMakerKey, "UniqueInstanceId", 0xFFFFFFFFu));
    EXPECT_TRUE(m_store.writeString(kProductKey, "InstCDPath", "C:\\Games\\Vardun\\"));
    // A second write to the same name replaces the first, so 29 is read back, not 28.
    EXPECT_TRUE(m_store.writeDword(kMakerKey, "HarvestStage", 29));

    platform::KeyStore reopened(m_store.filePath());
    uint32_t number = 0;
    EXPECT_TRUE(reopened.readDword(kMakerKey, "HarvestStage", number));
    EXPECT_EQ(number, 29u);
    EXPECT_TRUE(reopened.readDword(kMakerKey, "UniqueInstanceId", number));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    std::string text;
    EXPECT_TRUE(reopened.readString(kProductKey, "InstCDPath", text));
    EXPECT_EQ(text, "C:\\Games\\Vardun\\");
    // The product key lives below the maker key but holds its own values.
    EXPECT_FALSE(reopened.readDword(kProductKey, "HarvestStage", number));
}

TEST_F(KeyStoreTest, NamesMatchWithoutRegardToCaseAndTrailingSeparator)
{
    ASSERT_TRUE(m_store.createKey(kProductKey));
    EXPECT_TRUE(m_store.keyExists("software\\halcyr worlds online\\vardun online\\1.0\\"));
    EXPECT_TRUE(m_store.writeString(kProductKey + "\\", "NoID", "abc"));
    std::string text;
    EXPECT_TRUE(m_store.readString(kProductKey, "noid", text));
    EXPECT_EQ(text, "abc");
    // NOID, NoID and noid name one value: writing NOID replaces "abc" rather than adding a second
    // value.
    EXPECT_TRUE(m_store.writeString(kProductKey, "NOID", "def"));
    EXPECT_TRUE(m_store.readString(kProductKey, "noid", text));
    EXPECT_EQ(text, "def");
    // A parent key is a key of its own: creating a child does not make it.
    EXPECT_FALSE(m_store.keyExists(kMakerKey));
}

TEST_F(KeyStoreTest, AwkwardTextRoundTrips)
{
    ASSERT_TRUE(m_store.createKey(kProductKey));
    // The text holds '=', a '%' before hex digits, CR and LF, a bracketed name and NUL bytes, each
    // of which a raw write could take for line structure or cut short; the length arguments keep
    // the NULs in the string.
    const std::string awkward = std::string("a=b%41\r\n[x]\n", 13) + std::string(1, '\0') + "end";
    EXPECT_TRUE(m_store.writeString(kProductKey, "name=with%equals", awkward));
    // An empty value name is allowed and is kept apart from the other names.
    EXPECT_TRUE(m_store.writeString(kProductKey, "", "default value"));
    std::string text;
    EXPECT_TRUE(m_store.readString(kProductKey, "name=with%equals", text));
    EXPECT_EQ(text, awkward);
    EXPECT_TRUE(m_store.readString(kProductKey, "", text));
    EXPECT_EQ(text, "default value");
    // The text did not open a section of its own.
    EXPECT_FALSE(m_store.keyExists("x"));
}

TEST_F(KeyStoreTest, TypesAreKeptApart)
{
    ASSERT_TRUE(m_store.createKey(kMakerKey));
    // A name holds one type: the DWORD 12 is not read as a string, nor the string "12" as a DWORD.
    ASSERT_TRUE(m_store.writeDword(kMakerKey, "LastHarvestTime", 12));
    ASSERT_TRUE(m_store.writeString(kMakerKey, "Text", "12"));
    uint32_t number = 0;
    std::string text;
    EXPECT_FALSE(m_store.readString(kMakerKey, "LastHarvestTime", text));
    EXPECT_FALSE(m_store.readDword(kMakerKey, "Text", number));
}

TEST_F(KeyStoreTest, UnusableKeyPathsAreRefused)
{
    // An empty path, a lone separator, and paths holding a newline or a carriage return are all
    // refused.
    for (const std::string& key : { std::string(), std::string("\\"), std::string("a\nb"), std::string("a\rb") })
        EXPECT_FALSE(m_store.createKey(key)) << key;
}

TEST_F(KeyStoreTest, ForeignLinesAreKeptAndBrokenValuesIgnored)
{
    m_directory.write("config/registry.ini",
        "; written by hand\r\n"
        "[SOFTWARE\\Halcyr Worlds Online]\r\n"
        "HarvestStage=dword:123456789\r\n"
        "Overflow=dword:fffffffff\r\n"
        "Empty=dword:\r\n"
        "NotHex=dword:12g4\r\n"
        "BadEscape=string:abc%4\r\n"
        "Unknown=qword:1\r\n"
        "just words\r\n"
        "Good=dword:0000002A\r\n");
    uint32_t number = 5;
    std::string text;
    // Each of these fails: 123456789 and fffffffff have nine hex digits, more than a DWORD holds;
    // the value is empty or has a non-hex g; or the type is qword.
    for (const char* name : { "HarvestStage", "Overflow", "Empty", "NotHex", "Unknown" })
        EXPECT_FALSE(m_store.readDword(kMakerKey, name, number)) << name;
    EXPECT_FALSE(m_store.readString(kMakerKey, "BadEscape", text));
    // The failed reads left number at its starting 5.
    EXPECT_EQ(number, 5u);
    EXPECT_TRUE(m_store.readDword(kMakerKey, "Good", number));
    // 0000002A is hex, so it reads as 42.
    EXPECT_EQ(number, 42u);

    // Rewriting for HarvestStage keeps the comment, the stray line and Good, with each CRLF
    // written back as a bare LF.
    ASSERT_TRUE(m_store.writeDword(kMakerKey, "HarvestStage", 1));
    std::string rewritten = test::TempDir::read(m_store.filePath());
    EXPECT_NE(rewritten.find("; written by hand\n"), std::string::npos);
    EXPECT_NE(rewritten.find("just words\n"), std::string::npos);
    EXPECT_NE(rewritten.find("Good=dword:0000002A\n"), std::string::npos);
    EXPECT_TRUE(m_store.readDword(kMakerKey, "HarvestStage", number));
    EXPECT_EQ(number, 1u);
}

TEST_F(KeyStoreTest, ALineEndingInSeveralCarriageReturnsReadsTheSameAfterARewrite)
{
    // "[Other]\r\r\n" is no section while one carriage return stays on it;
    // written back as "[Other]\r\n" it would turn into one and take the
    // values written after it out of the product key.
    m_directory.write("config/registry.ini",
        "[SOFTWARE\\Halcyr Worlds Online\\Vardun Online\\1.0]\n"
        "[Other]\r\r\n"
        "Kept=dword:00000001\n");
    ASSERT_TRUE(m_store.writeString(kProductKey, "InstCDPath", "/games/"));
    // This second write rewrites the file again after the first, so the [Other] line has been
    // through a rewrite before both reads.
    ASSERT_TRUE(m_store.writeDword(kProductKey, "HarvestStage", 2));
    std::string text;
    uint32_t number = 0;
    EXPECT_TRUE(m_store.readString(kProductKey, "InstCDPath", text));
    EXPECT_EQ(text, "/games/");
    EXPECT_TRUE(m_store.readDword(kProductKey, "HarvestStage", number));
    EXPECT_EQ(number, 2u);
}

// The maker's key is typed into the file by hand, with whatever line ends
// the editor uses and perhaps a blank or a tab around it; the values the
// client writes then land under it, and the other key keeps its value.
class KeyStoreLineEnds : public KeyStoreTest, public ::testing::WithParamInterface<test::LineEndRow> { };

TEST_P(KeyStoreLineEnds, EachEndsOneLineOfAHandWrittenFile)
{
    // The last line has no line end at all, and the maker's key has a blank before its bracket and
    // a tab after it.
    const std::string end = GetParam().lineEnd;
    m_directory.write("config/registry.ini",
        "; by hand" + end + " [SOFTWARE\\Halcyr Worlds Online]\t" + end + "UniqueInstanceId=dword:0000002a" + end
            + "[Other]" + end + "Kept=dword:00000007");
    ASSERT_TRUE(m_store.keyExists(kMakerKey));
    uint32_t number = 0;
    EXPECT_TRUE(m_store.readDword(kMakerKey, "UniqueInstanceId", number));
    EXPECT_EQ(number, 42u);
    ASSERT_TRUE(m_store.writeDword(kMakerKey, "HarvestStage", 21));
    EXPECT_TRUE(m_store.readDword(kMakerKey, "HarvestStage", number));
    EXPECT_EQ(number, 21u);
    EXPECT_TRUE(m_store.readDword(kMakerKey, "UniqueInstanceId", number));
    EXPECT_EQ(number, 42u);
    // Other keeps its own value and gets none of the values written to the maker's key.
    EXPECT_TRUE(m_store.readDword("Other", "Kept", number));
    EXPECT_EQ(number, 7u);
    EXPECT_FALSE(m_store.readDword("Other", "HarvestStage", number));
}

INSTANTIATE_TEST_SUITE_P(Files, KeyStoreLineEnds, ::testing::ValuesIn(test::lineEndRows()), test::lineEndRowName);

TEST_F(KeyStoreTest, AnOversizedFileIsNeitherReadNorReplaced)
{
    // The file holds more than 5 MiB of ';' comment text; the store refuses to read it, so the key
    // looks missing, and createKey fails without replacing the file, whose size stays the same.
    std::string huge = "[SOFTWARE\\Halcyr Worlds Online]\n" + std::string(5 * 1024 * 1024, ';') + "\n";
    m_directory.write("config/registry.ini", huge);
    EXPECT_FALSE(m_store.keyExists(kMakerKey));
    EXPECT_FALSE(m_store.createKey(kProductKey));
    EXPECT_EQ(test::TempDir::read(m_store.filePath()).size(), huge.size());
}

TEST_F(KeyStoreTest, NoTemporaryFileIsLeftBehind)
{
    ASSERT_TRUE(m_store.createKey(kMakerKey));
    ASSERT_TRUE(m_store.writeDword(kMakerKey, "HarvestStage", 2));
    // Counts the regular files in config: only registry.ini may be there, so any file used while
    // writing is gone by then.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_directory.file("config")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(KeyStoreInstall, ReplacesAndRestoresTheProcessStore)
{
    test::TempDir directory;
    // VARDUN_CONFIG_DIR decides the default path: registry.ini inside that folder.
    test::ScopedEnvironment config("VARDUN_CONFIG_DIR", directory.file("cfg").c_str());
    EXPECT_EQ(platform::defaultKeyStorePath(), directory.file("cfg/registry.ini"));

    platform::KeyStore replacement(directory.file("other.ini"));
    // installKeyStore returns the store it replaces, so installing previous again restores the
    // process store and hands back replacement.
    platform::KeyStore* previous = platform::installKeyStore(&replacement);
    EXPECT_EQ(&platform::keyStore(), &replacement);
    EXPECT_EQ(platform::installKeyStore(previous), &replacement);
    EXPECT_NE(&platform::keyStore(), &replacement);
}

} // namespace
