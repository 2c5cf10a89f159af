// The journal: the 100-line list and the views that follow it, the prefixes
// the text windows give speech lines, the journal file in both of its forms,
// and the system messages that feed it.

#include "data/config_file.h"
#include "data/config_keys.h"
#include "data/server_config_store.h"
#include "fixtures/client_directory.h"
#include "speech_fixture.h"
#include "world/overhead_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace test {
namespace {

// A view that shows the journal from a first visible line on, as the journal
// windows do.
class FollowingView final : public JournalView {
public:
    void journalLineDropping(const JournalEntry& entry) override
    {
        ++dropped;
        if (firstVisible == entry.sequence)
            firstVisible = entry.sequence + 1;
    }
    void journalLineAdded(const JournalEntry& entry) override
    {
        ++added;
        lastAdded = entry.sequence;
    }
    uint64_t firstVisible = 0;
    uint64_t lastAdded = 0;
    int dropped = 0;
    int added = 0;
};

class JournalTest : public SpeechTest {
protected:
    void TearDown() override
    {
        journal().closeFile();
        SpeechTest::TearDown();
    }
    // `name` is taken, as the settings file gives it, relative to the client
    // directory.
    void saveTo(const std::string& name, bool sixteenBit)
    {
        settingsKeyRules().applyConfigKey(ConfigKeyKind::JournalSaveFile, name, false);
        settingsKeyRules().applyConfigKey(ConfigKeyKind::JournalSaveUnicode, sixteenBit ? "on" : "off", false);
    }
    std::string clientFile(const std::string& name) const { return m_client.path() + "/" + name; }
    fixture::ClientDirectory m_client;
};

TEST_F(JournalTest, The101stLineDropsTheOldestAndMovesTheViewOn)
{
    FollowingView view;
    journal().addView(&view);
    for (int i = 0; i < 100; ++i)
        journal().addText("line " + std::to_string(i), uint16_t(i));
    view.firstVisible = journal().entries().front().sequence;
    uint64_t second = journal().entries()[1].sequence;
    journal().addTextWide(u"line 100", 0x1234);
    journal().removeView(&view);
    EXPECT_EQ(journal().entries().size(), kMaxJournalEntries);
    EXPECT_EQ(journal().entries().front().narrow, "line 1");
    EXPECT_EQ(journal().entries().back().text, u"line 100");
    EXPECT_EQ(journal().entries().back().hue, 0x1234);
    EXPECT_EQ(view.firstVisible, second);
    EXPECT_EQ(view.dropped, 1);
    EXPECT_EQ(view.added, 101);
    EXPECT_EQ(journal().find(second - 1), nullptr);
    ASSERT_NE(journal().find(second), nullptr);
    EXPECT_EQ(journal().find(second)->narrow, "line 1");
}

TEST_F(JournalTest, WindowTextsTakeThePrefixStateAndResetIt)
{
    journal().setPrefix(JournalPrefix::Speaker, std::string_view("Mira\0junk", 9));
    journal().addWindowText("hi", 0);
    journal().addWindowText("plain", 0);
    journal().setPrefix(JournalPrefix::YouSee);
    journal().addWindowTextWide(u"a bag", 0);
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "Mira: hi", "plain", "You see: a bag" }));
    EXPECT_EQ(journal().speakerName(), "");
}

TEST_F(JournalTest, LinesAreBoundedInLength)
{
    journal().addText(std::string(5000, 'a'), 0);
    journal().addTextWide(std::u16string(5000, u'b'), 0);
    EXPECT_EQ(journal().entries()[0].narrow.size(), kMaxJournalLineLength);
    EXPECT_EQ(journal().entries()[1].text.size(), kMaxJournalLineLength);
}

struct FileCase {
    const char* name;
    bool sixteenBit;
    bool wide;
    std::u16string text;
    std::string bytes;
};

class JournalFileBytes : public testing::TestWithParam<FileCase> { };

TEST_P(JournalFileBytes, AreTheTextStreamsOrUtf16)
{
    const FileCase& c = GetParam();
    JournalEntry entry;
    entry.wide = c.wide;
    if (c.wide)
        entry.text = c.text;
    else
        for (char16_t unit : c.text)
            entry.narrow.push_back(char(unit));
    EXPECT_EQ(journalFileBytes(entry, c.sixteenBit), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Lines, JournalFileBytes,
    testing::Values(FileCase { "EmptyEightBit", false, false, u"", std::string("\r\n") },
        FileCase { "EmptySixteenBit", true, false, u"", std::string("\r\0\n\0", 4) },
        FileCase { "EmptyWideSixteenBit", true, true, u"", std::string("\r\0\n\0", 4) },
        FileCase { "LineFeedsInsideBecomeCrLf", false, false, u"a\nb", std::string("a\r\nb\r\n") },
        FileCase { "SixteenBitKeepsLineFeedsAsTheyAre", true, false, u"a\nb",
            std::string("a\0\n\0b\0\r\0\n\0", 10) },
        FileCase { "HighCharactersDroppedInEightBit", false, true, u"caf\u00E9 \u4E00ok", std::string("caf ok\r\n") },
        FileCase { "HighCharactersKeptInSixteenBit", true, true, u"\u00E9\u4E00",
            std::string("\xE9\0\0\x4E\r\0\n\0", 8) },
        FileCase { "BytesWidenedInSixteenBit", true, false, u"\u00E9", std::string("\xE9\0\r\0\n\0", 6) }),
    [](const testing::TestParamInfo<FileCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(JournalTest, EveryLineIsAppendedToTheFileAsItArrives)
{
    m_client.write("journal.txt", "earlier\r\n");
    saveTo("journal.txt", false);
    addSystemMessage(0, 3, "Welcome");
    journal().addTextWide(u"", 0);
    EXPECT_EQ(m_client.read("journal.txt"), "earlier\r\nWelcome\r\n\r\n");
}

TEST_F(JournalTest, TheFileStaysTheOneFirstOpened)
{
    saveTo("first.txt", true);
    journal().addText("a", 0);
    saveTo("second.txt", true);
    journal().addText("b", 0);
    EXPECT_EQ(m_client.read("first.txt"), std::string("a\0\r\0\n\0b\0\r\0\n\0", 12));
    EXPECT_FALSE(std::filesystem::exists(clientFile("second.txt")));
}

TEST_F(JournalTest, AFileThatCannotBeOpenedIsTriedAgainWithTheNextLine)
{
    saveTo("later/journal.txt", false);
    journal().addText("lost", 0);
    EXPECT_EQ(journal().entries().size(), 1u) << "the list keeps the line";
    std::filesystem::create_directory(clientFile("later"));
    journal().addText("kept", 0);
    EXPECT_EQ(m_client.read("later/journal.txt"), "kept\r\n");
}

// Saving is on exactly when a journal file was named: a per-character
// settings read in server-stored mode puts every setting back to its default,
// SaveJournal with them, before the first line is written.
TEST_F(JournalTest, APerCharacterSettingsReadKeepsSaving)
{
    saveTo("journal.txt", false);
    ConfigFiles files;
    files.setRules(&settingsKeyRules());
    files.setShardName("Shard");
    files.setCharacterName("Hero");
    serverConfigStore().setEnabled(true);
    files.readConfigFile("vo.cfg", true);
    serverConfigStore().setEnabled(false);
    ASSERT_EQ(m_settings.getBoolSetting(u"SaveJournal"), 0) << "the read put the settings back to defaults";
    journal().addText("in the world", 0);
    EXPECT_EQ(m_client.read("journal.txt"), "in the world\r\n");
}

// The player's settings file names the journal: it is kept inside the
// client's folder, and a name that leads out of it is never opened.
struct JournalNameCase {
    const char* label;
    // "<root>" stands for the folder that holds the client directory.
    std::string name;
    // Where the lines go, under the client directory; null: nowhere.
    const char* written;
};

class JournalFileName : public JournalTest, public testing::WithParamInterface<JournalNameCase> { };

TEST_P(JournalFileName, StaysInsideTheClientFolder)
{
    std::string name = GetParam().name;
    if (name.rfind("<root>", 0) == 0)
        name.replace(0, 6, m_client.root().path());
    std::filesystem::create_directory(clientFile("logs"));
    // A folder named as the drive is, so that a drive name opened as it
    // stands would make a file there.
    std::filesystem::create_directory(clientFile("C:"));
    m_client.write("vo.cfg", "JournalSaveFile=" + name + "\r\n");
    ConfigFiles files;
    files.setRules(&settingsKeyRules());
    ASSERT_TRUE(files.readConfigFile("vo.cfg", true));
    // Every file under the folder that holds the client directory.
    auto filesUnderRoot = [this] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_client.root().path()))
            if (!entry.is_directory())
                found.insert(entry.path().string());
        return found;
    };
    const std::set<std::string> before = filesUnderRoot();
    // Run from the client directory, so that a name opened as it stands
    // would land among the files looked at here.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_client.path());
    addSystemMessage(0, 3, "Welcome");
    std::filesystem::current_path(workingFolder);
    std::set<std::string> after = filesUnderRoot();
    if (GetParam().written) {
        EXPECT_EQ(m_client.read(GetParam().written), "Welcome\r\n");
        after.erase(clientFile(GetParam().written));
    }
    EXPECT_EQ(after, before) << "no other file is made";
    EXPECT_EQ(journal().entries().size(), 1u) << "the list keeps the line";
}

INSTANTIATE_TEST_SUITE_P(Names, JournalFileName,
    testing::Values(JournalNameCase { "InTheClientFolder", "journal.txt", "journal.txt" },
        JournalNameCase { "InAFolderOfIt", "logs\\journal.txt", "logs/journal.txt" },
        JournalNameCase { "Absolute", "<root>/outside.txt", nullptr },
        JournalNameCase { "ClimbingOut", "../outside.txt", nullptr },
        JournalNameCase { "ClimbingOutOfAFolder", "logs/../../outside.txt", nullptr },
        JournalNameCase { "ADrive", "C:\\outside.txt", nullptr }),
    [](const testing::TestParamInfo<JournalNameCase>& row) { return std::string(row.param.label); });

// The journal's settings keys, each read from the player's settings file as
// the program reads it, then a system message: the key's kind in the key
// table, and what the message leaves in the client's folder.
struct JournalKeyRow {
    const char* name;
    const char* key;
    int32_t kind;
    std::string settings;
    // The journal file's bytes; empty: no file is written.
    std::string written;
};

void PrintTo(const JournalKeyRow& row, std::ostream* out) { *out << row.name; }

class JournalKeys : public JournalTest, public testing::WithParamInterface<JournalKeyRow> { };

TEST_P(JournalKeys, DoWhatTheirRowSays)
{
    const JournalKeyRow& row = GetParam();
    const std::optional<ConfigKeyKind> kind = findConfigKey(row.key);
    ASSERT_TRUE(kind.has_value());
    // Kinds count from 1 in the key table's order.
    EXPECT_EQ(int32_t(*kind) + 1, row.kind);
    m_client.write("vo.cfg", row.settings);
    ConfigFiles files;
    files.setRules(&settingsKeyRules());
    ASSERT_TRUE(files.readConfigFile("vo.cfg", true));
    addSystemMessage(0, 3, "Hi");
    std::set<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(m_client.path()))
        if (entry.path().filename() != "vo.cfg" && !entry.is_directory())
            made.insert(entry.path().filename().string());
    if (row.written.empty()) {
        EXPECT_TRUE(made.empty());
    } else {
        EXPECT_EQ(made, std::set<std::string> { "journal.txt" });
        EXPECT_EQ(m_client.read("journal.txt"), row.written);
    }
}

const std::string kWideHi { "H\0i\0\r\0\n\0", 8 };

INSTANTIATE_TEST_SUITE_P(Journal, JournalKeys,
    testing::Values(JournalKeyRow { "SaveJournalHasNoEffect", "SaveJournal", 43, "SaveJournal=on\r\n", "" },
        JournalKeyRow {
            "JournalSaveFileTurnsSavingOn", "JournalSaveFile", 44, "JournalSaveFile=journal.txt\r\n", "Hi\r\n" },
        JournalKeyRow { "JournalSaveUnicodeOn", "JournalSaveUnicode", 45,
            "JournalSaveFile=journal.txt\r\nJournalSaveUnicode=oN\r\n", kWideHi },
        JournalKeyRow { "JournalSaveUnicodeYes", "JournalSaveUnicode", 45,
            "JournalSaveFile=journal.txt\r\nJournalSaveUnicode=YES\r\n", kWideHi },
        JournalKeyRow { "JournalSaveUnicodeTrueIsAnyOther", "JournalSaveUnicode", 45,
            "JournalSaveFile=journal.txt\r\nJournalSaveUnicode=true\r\n", "Hi\r\n" },
        JournalKeyRow { "JournalSaveUnicodeOneIsAnyOther", "JournalSaveUnicode", 45,
            "JournalSaveFile=journal.txt\r\nJournalSaveUnicode=1\r\n", "Hi\r\n" }),
    [](const testing::TestParamInfo<JournalKeyRow>& row) { return std::string(row.param.name); });

TEST_F(JournalTest, NoFileWithoutAName)
{
    m_settings.setBoolSetting(u"SaveJournal", 1);
    journal().addText("nowhere", 0);
    EXPECT_EQ(journal().entries().size(), 1u);
}

TEST_F(JournalTest, ASystemMessageInAnUnloadedFontShowsAndJournalsNothing)
{
    EXPECT_FALSE(addSystemMessage(0, 5, "lost"));
    EXPECT_TRUE(windows.texts.empty());
    EXPECT_TRUE(journal().entries().empty());
    EXPECT_TRUE(addSystemMessage(33, 3, "shown"));
    ASSERT_EQ(windows.texts.size(), 1u);
    EXPECT_EQ(windows.texts[0].hue, 33);
    EXPECT_EQ(journal().entries()[0].hue, 33);
}

TEST_F(JournalTest, SystemMessagesOfEveryLayerComeHere)
{
    windowNotices().addSystemMessage(0, 3, "from below");
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "from below" }));
}

// The system text listens for the system messages alone: the other notices
// are the other listeners' own, whichever was installed first.
TEST_F(JournalTest, TheOtherWindowNoticesReachTheOtherListeners)
{
    class Recording final : public WindowNotices {
    public:
        void showWaitingBox(std::string_view) override { ++boxes; }
        void reloadMacros() override { ++reloads; }
        int boxes = 0;
        int reloads = 0;
    } recording;
    uninstallSystemTextServices();
    ScopedListener<WindowNotices> listening { recording };
    installSystemTextServices();
    windowNotices().showWaitingBox("wait");
    windowNotices().reloadMacros();
    windowNotices().addSystemMessage(0, 3, "mine");
    EXPECT_EQ(recording.boxes, 1);
    EXPECT_EQ(recording.reloads, 1);
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "mine" }));
}

TEST_F(JournalTest, TheWorldsTextsAreJournaledWithTheirPrefix)
{
    Mobile* speaker = addMobile(0x00000B01, kCentreX + 1, kCentreY);
    ASSERT_NE(speaker, nullptr);
    WorldMessages& messages = worldService<WorldMessages>();
    messages.prefixNextNameWithYouSee();
    showOverheadText(*speaker, "a horse", 0, 3, 0, false);
    showOverheadText(*speaker, "Now following.", 0, 3, 0, false);
    windowNotices().addSystemMessage(0, 3, "It begins to rain.");
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "You see: a horse", "Now following.", "It begins to rain." }));
    ASSERT_EQ(windows.texts.size(), 3u);
    EXPECT_EQ(windows.texts[0].kind, "ascii");
    EXPECT_EQ(windows.texts[2].kind, "system") << "a system line is the 8-bit bark";
}

} // namespace
} // namespace test
