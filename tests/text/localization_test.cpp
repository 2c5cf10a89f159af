/*
 * Checks how initLocalization picks the language and how strings are looked up afterwards. The
 * language comes from the configured code first, then the LANG locale, then English. The language
 * list is read from an IFF file of CODE chunks, and cliloc messages and string files fall back to
 * English. Some string tables are loaded at start-up and the rest on demand, and parseLanguageList
 * is fed malformed lists. Each test gets a client directory holding a three-language list, English
 * and German cliloc tables and an English intro file. Locale variables are cleared, and
 * localization is shut down when the fixture is destroyed.
 */
#include "fixtures/client_directory.h"
#include "fixtures/language_files.h"
#include "support/scoped_environment.h"
#include "text/cliloc_table.h"
#include "text/localization.h"
#include "text/string_file.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using fixture::LanguageCodeRecord;

// Builds the list from three CODE chunks inside the DATA, LANG and WIN3 forms. An XTRA chunk sits
// between them and must be skipped. "ENU" is in upper case, and French's tag is '?'.
std::string languageListFile()
{
    fixture::IffWriter writer;
    writer.beginForm("DATA").beginForm("LANG").beginForm("WIN3");
    writer.chunk("CODE", fixture::codeChunkPayload({ "ENU", 'e', "English", "United States" }));
    writer.chunk("CODE", fixture::codeChunkPayload({ "deu", 'd', "German", "Germany" }));
    writer.chunk("XTRA", "ignored");
    writer.chunk("CODE", fixture::codeChunkPayload({ "fra", '?', "French", "France" }));
    writer.endForm().endForm().endForm();
    return writer.image();
}

class LocalizationTest : public ::testing::Test {
protected:
    // Each locale variable is scoped with a null value, so the host's locale cannot choose the
    // language unless a test sets LANG itself.
    LocalizationTest()
        : m_all("LC_ALL", nullptr)
        , m_messages("LC_MESSAGES", nullptr)
        , m_lang("LANG", nullptr)
    {
        m_data.write("language/langcode.iff", languageListFile());
        // English has both ids and German only 1000001, so a German lookup of 1000002 must fall
        // back to English.
        m_data.write("cliloc.enu", fixture::clilocImage({ { 1000001, "sword" }, { 1000002, "shield" } }));
        m_data.write("cliloc.deu", fixture::clilocImage({ { 1000001, "Schwert" } }));
        m_data.write("intro.enu", fixture::StringFileWriter("enu", 1, "intro", 1).texts({ u"hello" }).image());
    }
    // Shutting down here lets the next test's initLocalization start from nothing.
    ~LocalizationTest() override { shutdownLocalization(); }

    // The config file uses CRLF line ends.
    void configure(const std::string& code) { m_data.write("vo.cfg", "UserLanguageCodeString=" + code + "\r\n"); }

    std::u16string message(int32_t id)
    {
        WString out;
        getClilocString(out, id, 0);
        return out.c_str();
    }

    test::ScopedEnvironment m_all;
    test::ScopedEnvironment m_messages;
    test::ScopedEnvironment m_lang;
    fixture::ClientDirectory m_data;
};

TEST_F(LocalizationTest, ConfiguredCodeWinsAndKeepsItsCase)
{
    // LANG names French, but the configured "DEU" takes precedence. getLanguageCode keeps the
    // configured case, while the matched entry's code is lower case.
    test::ScopedEnvironment lang("LANG", "fr_FR.UTF-8");
    configure("DEU");
    initLocalization();
    ASSERT_TRUE(isLocalizationReady());
    EXPECT_EQ(getLanguageCode(), "DEU");
    ASSERT_NE(getCurrentLanguageInfo(), nullptr);
    EXPECT_EQ(getCurrentLanguageInfo()->code, "deu");
    EXPECT_EQ(getLanguageName(), "German");
    EXPECT_EQ(message(1000001), u"Schwert");
    EXPECT_EQ(message(1000002), u"shield");
    // The English string file serves the missing German one.
    StringFile* intro = findLoadedStringFile("intro", getLanguageCode(), "intro", false);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->language(), "enu");
}

// The string tables every screen needs are read at start-up; the others only
// when a window first asks for them.
struct StartupTableCase {
    const char* name;
    bool atStartUp;
};

class StartupTables : public LocalizationTest, public testing::WithParamInterface<StartupTableCase> { };

TEST_P(StartupTables, AreReadAtStartUpAndTheOthersWhenAskedFor)
{
    const char* name = GetParam().name;
    // An English table with this name is written before init, so whether it is loaded afterwards
    // shows when it is read.
    m_data.write(std::string(name) + ".enu", fixture::StringFileWriter("enu", 1, name, 1).texts({ u"text" }).image());
    initLocalization();
    ASSERT_TRUE(isLocalizationReady());
    EXPECT_EQ(findLoadedStringFile(name, getLanguageCode(), name, false) != nullptr, GetParam().atStartUp);
}

INSTANTIATE_TEST_SUITE_P(Tables, StartupTables,
    testing::Values(StartupTableCase { "intro", true }, StartupTableCase { "gt_0000", true },
        StartupTableCase { "gt_1010", true }, StartupTableCase { "gt_2000", true }, StartupTableCase { "gt_2310", true },
        StartupTableCase { "gt_2400", true }, StartupTableCase { "gt_5000", true }, StartupTableCase { "gt_5400", true },
        StartupTableCase { "chat", true }, StartupTableCase { "optnvogw", true }, StartupTableCase { "gt_4000", false },
        StartupTableCase { "tooltips", false }, StartupTableCase { "options", false },
        StartupTableCase { "professn", false }),
    [](const testing::TestParamInfo<StartupTableCase>& row) { return std::string(row.param.name); });

// An unknown configured code goes straight to English; LANG is not consulted.
TEST_F(LocalizationTest, UnknownConfiguredCodeGivesEnglishNotTheSystemLanguage)
{
    test::ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    configure("xyz");
    initLocalization();
    EXPECT_EQ(getLanguageCode(), "enu");
    EXPECT_EQ(getLanguageName(), "English");
    EXPECT_EQ(message(1000001), u"sword");
}

TEST_F(LocalizationTest, SystemLanguageWithoutConfiguration)
{
    // The region counts: de_AT is not matched to "deu" and gives English, while de_DE gives
    // German.
    test::ScopedEnvironment lang("LANG", "de_AT.UTF-8"); // "dea" is not in the list
    initLocalization();
    EXPECT_EQ(getLanguageCode(), "enu");
    // Shutdown is needed before initLocalization can choose again.
    shutdownLocalization();
    test::ScopedEnvironment german("LANG", "de_DE.UTF-8");
    initLocalization();
    EXPECT_EQ(getLanguageCode(), "deu");
    EXPECT_EQ(message(1000001), u"Schwert");
}

TEST_F(LocalizationTest, NoLocaleAndNoConfigurationGivesEnglish)
{
    initLocalization();
    EXPECT_EQ(getLanguageCode(), "enu");
    // A null code asks for the current language's tag, here English's 'e'.
    EXPECT_EQ(getLanguageTag(nullptr), 'e');
}

TEST_F(LocalizationTest, LanguageListAndTags)
{
    configure("fra");
    initLocalization();
    const std::vector<LanguageEntry>& list = languageList();
    // Three entries come from the file and one is the default.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].code, "fra"); // newest first
    EXPECT_EQ(list[1].code, "deu");
    EXPECT_EQ(list[2].code, "enu"); // codes are lower-cased
    EXPECT_EQ(list[3].code, "enu"); // the default entry is last
    // French's '?' tag reads as 0, and an unknown code gets the default language's 'e'.
    EXPECT_EQ(getLanguageTag(nullptr), 0); // '?' means no tag
    EXPECT_EQ(getLanguageTag("DEU"), 'd');
    EXPECT_EQ(getLanguageTag("xyz"), 'e');
    EXPECT_EQ(getDefaultLanguageCode(), "enu");
}

TEST_F(LocalizationTest, MissingFilesLeaveEnglishAndTheNotFoundText)
{
    // Here initLocalization is expected to read this empty directory: it holds no list, only a
    // config naming "deu".
    fixture::ClientDirectory empty;
    empty.write("vo.cfg", "UserLanguageCodeString=deu\r\n");
    initLocalization();
    EXPECT_EQ(getLanguageCode(), "enu"); // no list: only English is known
    // A missing id gives a not-found message that ends with the id.
    EXPECT_EQ(message(1000001), u"Error (DudiViruza) : StringId Not Found : 1000001");
}

using LocalizationDeathTest = LocalizationTest;

TEST_F(LocalizationDeathTest, NoLanguageEntryAtAllIsFatal)
{
    // With no entries left, getLanguageName exits the process with code 1 and the message shown.
    shutdownLocalization();
    EXPECT_EXIT(getLanguageName(), ::testing::ExitedWithCode(1), "No language entry");
}

// sound is parseLanguageList's return value.
struct BadList {
    const char* name;
    std::string image;
    bool sound;
    size_t entries; // entries read besides the default one
};

// Wraps the chunks written by body in the same three forms as the real list.
std::string listWith(const std::function<void(fixture::IffWriter&)>& body)
{
    fixture::IffWriter writer;
    writer.beginForm("DATA").beginForm("LANG").beginForm("WIN3");
    body(writer);
    writer.endForm().endForm().endForm();
    return writer.image();
}

class LanguageListBadInput : public ::testing::TestWithParam<BadList> { };

TEST_P(LanguageListBadInput, KeepsTheSoundEntries)
{
    // Shutting down first empties the list, so entries counts only what this parse adds; no
    // default entry is added here.
    shutdownLocalization();
    EXPECT_EQ(parseLanguageList(reinterpret_cast<const uint8_t*>(GetParam().image.data()), GetParam().image.size()),
        GetParam().sound);
    EXPECT_EQ(languageList().size(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageListBadInput,
    ::testing::Values(BadList { "Empty", "", false, 0 },
        BadList { "NoEnclosingForms", fixture::IffWriter().chunk("CODE", fixture::codeChunkPayload({ "deu", 'd', "G", "G" })).image(), false, 0 },
        BadList { "LargeCodeChunkSkipped", listWith([](fixture::IffWriter& w) {
            // A 1025-byte CODE chunk is skipped, the next one is still read, and the parse reports
            // success.
            w.chunk("CODE", std::string(1025, 'x'));
            w.chunk("CODE", fixture::codeChunkPayload({ "deu", 'd', "German", "Germany" }));
        }), true, 1 },
        BadList { "CodeWithoutTerminators", listWith([](fixture::IffWriter& w) {
            w.chunk("CODE", fixture::codeChunkPayload({ "deu", 'd', "German", "Germany" }));
            // A chunk of 600 bytes without terminators fails the parse but keeps the entry read
            // before it.
            w.chunk("CODE", std::string(600, 'x'));
        }), false, 1 },
        BadList { "ZeroTag", listWith([](fixture::IffWriter& w) {
            w.chunk("CODE", fixture::codeChunkPayload({ "deu", 'd', "German", "Germany" }));
            // Eight zero bytes form a chunk header with a zero tag.
            w.bytes(std::string(8, '\0'));
        }), false, 1 },
        BadList { "NegativeSize", listWith([](fixture::IffWriter& w) {
            w.chunk("CODE", fixture::codeChunkPayload({ "deu", 'd', "German", "Germany" }));
            size_t at = w.offset();
            w.chunk("CODE", "abcd");
            // The chunk's size field is patched to -8 after writing.
            w.patchSize(at, -8);
        }), false, 1 }),
    [](const ::testing::TestParamInfo<BadList>& p) { return std::string(p.param.name); });

} // namespace
