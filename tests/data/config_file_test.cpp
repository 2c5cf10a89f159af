/*
 * Exercises the settings files: the line grammar and key names, line splitting both in memory and
 * in chunked file reads, reading a file into a rules object, rewriting one key byte for byte,
 * bounds on oversized files, whole-file replacement, save failures, per-character copies and the
 * folder paths built from account, shard and character names. ConfigFilesTest connects a
 * ConfigFiles object to RecordingRules, which logs each applied key and flags per-character reads.
 * Most tests therefore compare that log, or the file bytes read back from the fixture's client
 * directory.
 */
#include "data/config_file.h"
#include "data/client_services.h"
#include "data/managed_files.h"

#include "fixtures/client_directory.h"
#include "fixtures/text_file_writer.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "support/hang_guard.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// ---- Grammar -------------------------------------------------------------------

struct GrammarCase {
    const char* label;
    const char* line;
    // When hasKey is false the line yields nothing, and key and value are not checked.
    bool hasKey;
    const char* key;
    const char* value;
};

class ConfigLineGrammar : public ::testing::TestWithParam<GrammarCase> { };

TEST_P(ConfigLineGrammar, SplitsKeyAndValue)
{
    const GrammarCase& c = GetParam();
    std::string_view key;
    std::string_view value;
    // ASSERT stops the case here, so key and value are only compared when a key was expected and
    // found.
    ASSERT_EQ(parseConfigLine(c.line, key, value), c.hasKey);
    if (!c.hasKey)
        return;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value);
}

// Leading blanks and equals signs are skipped. The key ends at '=', a blank or a tab, and that one
// separator is consumed, so "Sound = on" keeps "= on" as its value. A tab right after the
// separator is skipped, and the value then runs to the next tab, keeping blanks. A separator line
// is a key like any other.
const GrammarCase kGrammarCases[] = {
    { "Plain", "Sound=on", true, "Sound", "on" },
    { "BlanksInsideTheValueStay", "PlayerName=Some Name", true, "PlayerName", "Some Name" },
    { "BlanksAroundEqualsKeepTheEquals", "Sound = on", true, "Sound", "= on" },
    { "LeadingBlanksSkipped", " \t\fSound=on", true, "Sound", "on" },
    { "TabSeparator", "Sound\ton", true, "Sound", "on" },
    { "ValueEndsAtTab", "Sound=\ton\tmore", true, "Sound", "on" },
    { "EmptyValue", "Sound=", true, "Sound", "" },
    { "KeyOnly", "Sound", true, "Sound", "" },
    { "LeadingEqualsSkipped", "=Sound=on", true, "Sound", "on" },
    { "SeparatorLine", ";------------------------------", true, ";------------------------------", "" },
    { "Blank", "  \t ", false, "", "" },
    { "Empty", "", false, "", "" },
};

INSTANTIATE_TEST_SUITE_P(Cases, ConfigLineGrammar, ::testing::ValuesIn(kGrammarCases),
    [](const ::testing::TestParamInfo<GrammarCase>& entry) { return std::string(entry.param.label); });

TEST(ConfigKeys, NamesMatchWithoutRegardToCase)
{
    // Lookup ignores case. configKeyName returns the table's own spelling, which itself varies
    // ("use565", "CdRomDataPath"), and rewrites use that spelling.
    EXPECT_EQ(findConfigKey("sound"), ConfigKeyKind::Sound);
    EXPECT_EQ(findConfigKey("USE565"), ConfigKeyKind::Use565);
    EXPECT_EQ(findConfigKey("IgnoreAllianceChat"), ConfigKeyKind::IgnoreAllianceChat);
    EXPECT_FALSE(findConfigKey("Foo").has_value());
    EXPECT_STREQ(configKeyName(ConfigKeyKind::Use565), "use565");
    EXPECT_STREQ(configKeyName(ConfigKeyKind::CdRomDataPath), "CdRomDataPath");
}

struct LineCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
};

class TextLines : public ::testing::TestWithParam<LineCase> { };

// The lines of text held in memory and of a file read a chunk at a time.
TEST_P(TextLines, EndAtAnyLineEndAndAreCut)
{
    std::vector<std::string> held;
    TextLineSpan line;
    // Each call fills line with the text and line.next, the offset past its line end. The loop
    // stops when nextTextLine returns false.
    for (size_t at = 0; nextTextLine(GetParam().bytes, at, line); at = line.next)
        held.emplace_back(line.text);
    EXPECT_EQ(held, GetParam().lines);

    fixture::ClientDirectory client;
    // The same bytes go through the file reader, which must give the same lines as the in-memory
    // splitter.
    client.write("lines.txt", GetParam().bytes);
    std::vector<std::string> read;
    ASSERT_TRUE(readManagedTextLines(
        "lines.txt", FileKind::Settings, [&read](std::string_view text) { read.emplace_back(text); }));
    EXPECT_EQ(read, GetParam().lines);
}

// Where the file's reader takes its chunks: a line end cut in two by them
// is still one.
constexpr size_t kChunk = 4096;

// Here LF CR ends one line, while LF LF and CR CR end two. A final line end adds no empty line,
// and an empty text has no lines. A line longer than 254 bytes is cut to 254 and the rest dropped.
// In the AcrossChunks rows the line end's first byte sits at offset 4095, the last byte of the
// first chunk, so the pair straddles the chunk boundary.
const LineCase kLineCases[] = {
    { "CrLf", "a\r\nb\r\n", { "a", "b" } },
    { "LfCr", "a\n\rb", { "a", "b" } },
    { "Cr", "a\rb\r", { "a", "b" } },
    { "Lf", "a\nb\n", { "a", "b" } },
    { "TwoLfAreTwoLines", "a\n\nb", { "a", "", "b" } },
    { "CrCrAreTwoLines", "a\r\rb", { "a", "", "b" } },
    { "NoFinalLineEnd", "a\r\nlast", { "a", "last" } },
    { "LongLineCutRestDropped", std::string(300, 'x') + "\r\nnext", { std::string(254, 'x'), "next" } },
    { "Empty", "", {} },
    { "CrLfAcrossChunks", std::string(kChunk - 1, 'x') + "\r\nb", { std::string(254, 'x'), "b" } },
    { "LfCrAcrossChunks", "a\n" + std::string(kChunk - 3, 'x') + "\n\rb",
        { "a", std::string(254, 'x'), "b" } },
    { "CrCrAcrossChunks", std::string(kChunk - 1, 'x') + "\r\rb", { std::string(254, 'x'), "", "b" } },
    { "LineEndLastInTheFirstChunk", std::string(kChunk - 1, 'x') + "\n", { std::string(254, 'x') } },
};

INSTANTIATE_TEST_SUITE_P(Cases, TextLines, ::testing::ValuesIn(kLineCases),
    [](const ::testing::TestParamInfo<LineCase>& entry) { return std::string(entry.param.label); });

// ---- Reading -------------------------------------------------------------------

// Boxes on standard error, where a death test can see them.
class StandardErrorBoxes final : public platform::MessageBoxSink {
public:
    void show(const std::string& caption, const std::string& text, platform::MessageBoxIcon) override
    {
        // Writes "[caption] text", so the death test below can match the "fatal: " caption
        // together with its text.
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    }
};

// Logs every call into applied in order. isServerStoredMode answers from serverStored, so a test
// can switch which file a per-character read uses.
class RecordingRules : public ConfigKeyRules {
public:
    void applyConfigKey(ConfigKeyKind kind, const std::string& value, bool perCharacter) override
    {
        // The name comes from configKeyName, not from the file: the line "sound=ON" logs as
        // "Sound=ON", and as "Sound=ON (pc)" when read per character.
        applied.push_back(std::string(configKeyName(kind)) + "=" + value + (perCharacter ? " (pc)" : ""));
    }
    bool isServerStoredMode() override { return serverStored; }
    void resetSettingsToDefaults() override { applied.push_back("reset"); }
    void switchObscenityFilterOff() override { applied.push_back("filter off"); }

    bool serverStored = false;
    std::vector<std::string> applied;
};

class ConfigFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every key read from here on is reported to m_rules.
        m_files.setRules(&m_rules);
        // Not a first play: the obscenity rule stays out of the way.
        m_files.setLoginCount(5);
    }
    // All three names together make up the per-character folder that characterDirectory spells
    // out. A test must still create that folder or write into it.
    void chooseCharacter()
    {
        m_files.setAccountName("acct");
        m_files.setShardName("Shard One");
        m_files.setCharacterName("Hero");
    }
    std::string characterDirectory() const { return "Desktop/acct/Shard One/Hero"; }

    fixture::ClientDirectory m_client;
    RecordingRules m_rules;
    ConfigFiles m_files;
};

TEST_F(ConfigFilesTest, ReadsEveryKnownKeyInOrder)
{
    m_client.write("login.cfg",
        fixture::textLines({ "sound=ON", "Foo=bar", "Music=", "LoginServer=login.example.net,7775", "",
                               ";------------------------------", "Sound = on", std::string(260, 'x') },
            "\n", false));
    EXPECT_TRUE(m_files.readConfigFile("login.cfg", false));
    // Foo is unknown, Music has an empty value, and the blank and separator lines match no key, so
    // none of them reach the rules. "Sound = on" arrives as the value "= on". The 260-byte line
    // matches no key either.
    EXPECT_EQ(
        m_rules.applied, (std::vector<std::string> { "Sound=ON", "LoginServer=login.example.net,7775", "Sound== on" }));
    // A missing file reads as false.
    EXPECT_FALSE(m_files.readConfigFile("missing.cfg", false));
}

TEST_F(ConfigFilesTest, APerCharacterCopyCannotChangeAccountKeys)
{
    chooseCharacter();
    m_client.write("vo.cfg", "Sound=program\r\n");
    m_client.write(characterDirectory() + "/VO.CFG",
        fixture::textLines({ "AcctPassword=secret", "ClientLogin=9", "TranslationServer=on", "FullScreen=on",
            "NextLoginKey=1", "Sound=character" }));
    // The file name given is not used for a per-character read. The character's copy is read, and
    // the account keys in it (AcctPassword, ClientLogin, TranslationServer, FullScreen and
    // NextLoginKey here) are skipped, so only Sound is applied.
    EXPECT_TRUE(m_files.readConfigFile("ignored", true));
    EXPECT_EQ(m_rules.applied, (std::vector<std::string> { "Sound=character (pc)" }));

    // Settings stored on the server: the shared copy, after the defaults, and
    // full screen is taken from it.
    m_rules.applied.clear();
    m_rules.serverStored = true;
    m_client.write("Desktop/common/vo.cfg", fixture::textLines({ "FullScreen=on", "AcctPassword=secret" }));
    EXPECT_TRUE(m_files.readConfigFile("ignored", true));
    // AcctPassword is filtered here too. The character copy's Sound is not applied, so in this
    // mode that copy is not read.
    EXPECT_EQ(m_rules.applied, (std::vector<std::string> { "reset", "FullScreen=on (pc)" }));
}

TEST_F(ConfigFilesTest, AMissingCharacterCopyFallsBackToTheProgramFile)
{
    chooseCharacter();
    m_client.write("vo.cfg", fixture::textLines({ "Sound=program", "AcctPassword=secret" }));
    EXPECT_TRUE(m_files.readConfigFile("ignored", true));
    // The per-character rules stay in force for the program file.
    EXPECT_EQ(m_rules.applied, (std::vector<std::string> { "Sound=program (pc)" }));

    m_rules.applied.clear();
    // With no character name there is no per-character copy. The program file is then read without
    // dropping account keys, yet each key is still flagged per character.
    m_files.setCharacterName("");
    EXPECT_TRUE(m_files.readConfigFile("ignored", true));
    EXPECT_EQ(m_rules.applied, (std::vector<std::string> { "Sound=program (pc)", "AcctPassword=secret (pc)" }));
}

TEST_F(ConfigFilesTest, AFirstPlaySwitchesTheObscenityFilterOffOnce)
{
    m_client.write("vo.cfg", "Sound=on\r\n");
    // With a login count of 1, the first read also appends ObscenityFilter=off to the file.
    m_files.setLoginCount(1);
    EXPECT_TRUE(m_files.readConfigFile("vo.cfg", false));
    EXPECT_TRUE(m_files.readConfigFile("vo.cfg", false));
    // The second read finds the line the first one wrote, and nothing more.
    EXPECT_EQ(
        m_rules.applied, (std::vector<std::string> { "Sound=on", "filter off", "Sound=on", "ObscenityFilter=off" }));
    EXPECT_EQ(m_client.read("vo.cfg"), "Sound=on\r\nObscenityFilter=off\r\n");
}

// ---- Writing, byte for byte -------------------------------------------------------

struct RewriteCase {
    const char* label;
    std::string before;
    ConfigKeyKind kind;
    const char* value;
    // When set, account keys are removed from the file instead of written.
    bool forgetAccountPassword;
    std::string after;
};

class GlobalRewrite : public ConfigFilesTest, public ::testing::WithParamInterface<RewriteCase> { };

TEST_P(GlobalRewrite, ChangesOneLineAndKeepsEveryOtherByte)
{
    const RewriteCase& c = GetParam();
    m_client.write("vo.cfg", c.before);
    m_files.setForgetAccountPassword(c.forgetAccountPassword);
    // Writes into the program's vo.cfg whatever character is chosen.
    m_files.setConfigValueGlobal(c.kind, c.value);
    EXPECT_EQ(m_client.read("vo.cfg"), c.after);
}

// Three lines: the first has blanks around '=', and the last has no line end.
const std::string kFixture = "Sound = on\r\nFoo=bar\r\nMusicVol=200";

// A replaced line becomes the table's key name, '=', the value and CR LF, whatever spelling and
// line end it had. Every other line keeps its bytes and line end, and only the first matching line
// is replaced. A missing key is appended, with CR LF added first when the last line had none. With
// forgetAccountPassword set, account keys are removed and never appended.
const RewriteCase kRewriteCases[] = {
    { "InPlace", kFixture, ConfigKeyKind::Sound, "off", false, "Sound=off\r\nFoo=bar\r\nMusicVol=200" },
    { "LastLineWithoutLineEnd", kFixture, ConfigKeyKind::MusicVol, "100", false,
        "Sound = on\r\nFoo=bar\r\nMusicVol=100\r\n" },
    { "AppendAfterLastLineWithoutLineEnd", kFixture, ConfigKeyKind::Music, "on", false,
        "Sound = on\r\nFoo=bar\r\nMusicVol=200\r\nMusic=on\r\n" },
    { "AppendAfterLineEnd", "Foo=bar\n", ConfigKeyKind::Music, "on", false, "Foo=bar\nMusic=on\r\n" },
    { "KeyNamedAnyCaseWrittenAsInTable", "a\r\nmusicvol=1\r\nb\r\n", ConfigKeyKind::MusicVol, "2", false,
        "a\r\nMusicVol=2\r\nb\r\n" },
    { "OtherLineEndsKept", "A=1\n\rFoo=bar\rSound=on\n\rTail", ConfigKeyKind::Sound, "off", false,
        "A=1\n\rFoo=bar\rSound=off\r\nTail" },
    { "FirstOfTwoReplaced", "Sound=a\r\nSound=b\r\n", ConfigKeyKind::Sound, "c", false, "Sound=c\r\nSound=b\r\n" },
    { "AccountKeyRemoved", "AcctID=me\r\nAcctPassword=xyz\nSound=on\r\n", ConfigKeyKind::AcctPassword, "", true,
        "AcctID=me\r\nSound=on\r\n" },
    { "AbsentAccountKeyNotAppended", "AcctID=me\r\n", ConfigKeyKind::NumPassTries, "-1", true, "AcctID=me\r\n" },
    { "AccountKeyKeptWithoutForget", "AcctPassword=xyz\r\n", ConfigKeyKind::AcctPassword, "abc", false,
        "AcctPassword=abc\r\n" },
    { "EmptyFile", "", ConfigKeyKind::Sound, "on", false, "Sound=on\r\n" },
};

INSTANTIATE_TEST_SUITE_P(Cases, GlobalRewrite, ::testing::ValuesIn(kRewriteCases),
    [](const ::testing::TestParamInfo<RewriteCase>& entry) { return std::string(entry.param.label); });

// A settings file past the bound of its kind (data/file_bounds.h): a key
// written reads no more of it than the bound and writes back its front with
// the key, so that each later write costs no more than the bound either; a
// key that stood only behind the bound is added to the front, whose last
// line makes room for it, and the next read finds it.
struct PastBoundCase {
    const char* label;
    bool manyLines;
    ConfigKeyKind kind;
    const char* line;
    const char* written;
};

class GlobalRewritePastTheBound : public ConfigFilesTest, public ::testing::WithParamInterface<PastBoundCase> { };

TEST_P(GlobalRewritePastTheBound, WritesTheFrontOfTheFileWithTheKey)
{
    const PastBoundCase& c = GetParam();
    // The settings bound gives both maxLines and maxBytes, and each half of the test crosses one
    // of them.
    const FileBound& bound = fileBound(FileKind::Settings);
    std::string file = "Sound = on\r\nFoo=bar\r\n";
    size_t frontEnd = 0;
    if (c.manyLines) {
        // Two lines, then empty ones up to the bound's count, then the rest.
        for (size_t line = 2; line < bound.maxLines; ++line)
            file += "\r\n";
        frontEnd = file.size();
        file += "\r\n\r\n";
    } else {
        // Lines up to a few bytes short of the bound, then the rest.
        const std::string filler = ";" + std::string(98, '-') + "\r\n";
        while (file.size() + filler.size() <= bound.maxBytes)
            file += filler;
        // This line adds 1 + (maxBytes - size - 8) + 2 bytes, so the front ends at maxBytes - 5.
        // The next filler crosses the bound, and "MusicVol=100\r\n", 14 bytes, would not fit in
        // the 5 left.
        file += ";" + std::string(bound.maxBytes - file.size() - 8, '-') + "\r\n";
        frontEnd = file.size();
        file += filler;
    }
    file += "MusicVol=200\r\n";
    m_client.write("vo.cfg", file);

    testing::internal::CaptureStderr();
    m_files.setConfigValueGlobal(c.kind, c.written);
    const std::string said = testing::internal::GetCapturedStderr();
    std::string front = file.substr(0, frontEnd);
    if (c.kind == ConfigKeyKind::Sound) {
        front.replace(0, std::string("Sound = on\r\n").size(), std::string(c.line) + "\r\n");
    } else {
        // A key found only behind the bound takes the place of the front's last line, which starts
        // after the second-to-last LF.
        front.resize(front.rfind('\n', front.size() - 2) + 1);
        front += std::string(c.line) + "\r\n";
    }
    // Compared whole, shown by its ends: the file is a megabyte long.
    const std::string written = m_client.read("vo.cfg");
    EXPECT_TRUE(written == front) << written.size() << " bytes, not " << front.size() << "; they end \""
                                  << written.substr(written.size() - std::min<size_t>(written.size(), 40)) << "\"";
    // The cut is reported on standard error and names the file.
    EXPECT_NE(said.find("vardun: cut vo.cfg after its first "), std::string::npos) << said;
    std::string value;
    // A later lookup finds the key with its new value.
    EXPECT_TRUE(m_files.lookupConfigValue(c.kind, value));
    EXPECT_EQ(value, c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalRewritePastTheBound,
    ::testing::Values(PastBoundCase { "InPlacePastTheBytes", false, ConfigKeyKind::Sound, "Sound=off", "off" },
        PastBoundCase { "BehindTheBytes", false, ConfigKeyKind::MusicVol, "MusicVol=100", "100" },
        PastBoundCase { "InPlacePastTheLines", true, ConfigKeyKind::Sound, "Sound=off", "off" },
        PastBoundCase { "BehindTheLines", true, ConfigKeyKind::MusicVol, "MusicVol=100", "100" }),
    [](const ::testing::TestParamInfo<PastBoundCase>& entry) { return std::string(entry.param.label); });

TEST_F(ConfigFilesTest, AMissingProgramFileIsCreatedInTheClientDirectory)
{
    // With no vo.cfg, the write creates a file holding just the one line.
    m_files.setConfigValueGlobal(ConfigKeyKind::ClientFirstLaunch, "no");
    EXPECT_EQ(m_client.read("vo.cfg"), "ClientFirstLaunch=no\r\n");
}

TEST_F(ConfigFilesTest, ARewriteLeavesNoOtherFileBehind)
{
    m_client.write("vo.cfg", kFixture);
    m_files.setConfigValueGlobal(ConfigKeyKind::Sound, "off");
    m_files.setConfigValueGlobal(ConfigKeyKind::Music, "on");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_client.path()))
        names.push_back(entry.path().filename().string());
    // Rewrites leave no temporary file in the client directory.
    EXPECT_EQ(names, std::vector<std::string> { "vo.cfg" });
}

TEST_F(ConfigFilesTest, ARewriteReplacesTheFileInsteadOfTruncatingIt)
{
    // A second name for the old file: a rewrite in place would change what it
    // reads, while a whole new file renamed over the old one leaves it as it
    // was, which is what keeps a crash halfway from losing the settings.
    std::string file = m_client.write("vo.cfg", kFixture);
    // The hard link still names the old file's data after vo.cfg is replaced.
    std::filesystem::create_hard_link(file, m_client.path() + "/old.cfg");
    m_files.setConfigValueGlobal(ConfigKeyKind::Sound, "off");
    m_files.setConfigValueGlobal(ConfigKeyKind::Music, "on");
    EXPECT_EQ(m_client.read("old.cfg"), kFixture);
    EXPECT_EQ(m_client.read("vo.cfg"), "Sound=off\r\nFoo=bar\r\nMusicVol=200\r\nMusic=on\r\n");
}

// A disk with little room left: for as long as it lives, no file may grow
// past 1 KiB (a limit that binds root too, whom a read-only folder would not
// stop).
class FullDisk {
public:
    static constexpr rlim_t kRoom = 1024;
    FullDisk()
    {
        // RLIMIT_FSIZE caps the size of any file this process writes. With SIGXFSZ ignored, a
        // write past the cap fails with an error instead of ending the process. The destructor
        // puts back both the limit and the old handler.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_previous;
        tight.rlim_cur = kRoom;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_previous {};
    void (*m_previousSignal)(int) = nullptr;
};

TEST_F(ConfigFilesTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    // Settings longer than the room left.
    const std::string settingsText = kFixture + "\r\n" + std::string(2 * FullDisk::kRoom, ';');
    m_client.write("vo.cfg", settingsText);
    test::RecordingNotices notices;
    // The notices object hears window notices only while this guard lives.
    ScopedListener<WindowNotices> listening(notices);
    testing::internal::CaptureStderr();
    {
        // The limit ends with this block, before the file is read back and the capture is
        // collected.
        FullDisk full;
        m_files.setConfigValueGlobal(ConfigKeyKind::Sound, "off");
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_client.read("vo.cfg"), settingsText);
    const std::string said = "Could not save vo.cfg; the file was left as it was.";
    // The same sentence must reach the window notices and standard error.
    EXPECT_EQ(notices.messages, std::vector<std::string> { said });
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
}

// A settings file kept elsewhere and linked into the client directory stays
// linked after a rewrite, and the file it names has the new line.
TEST_F(ConfigFilesTest, ARewriteThroughASymbolicLinkKeepsTheLink)
{
    // root() lies outside the client directory, so the link points out of it.
    std::string kept = m_client.root().write("kept/vo.cfg", kFixture);
    std::string link = m_client.path() + "/vo.cfg";
    std::filesystem::create_directories(m_client.path());
    std::filesystem::create_symlink(kept, link);
    m_files.setConfigValueGlobal(ConfigKeyKind::Sound, "off");
    m_files.setConfigValueGlobal(ConfigKeyKind::Music, "on");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::TempDir::read(kept), "Sound=off\r\nFoo=bar\r\nMusicVol=200\r\nMusic=on\r\n");
}

// A named pipe (or anything but a regular file) in place of a settings file
// is a file that cannot be opened, found out at once instead of blocking the
// start for ever.
TEST_F(ConfigFilesTest, APipeInPlaceOfASettingsFileCannotBeOpened)
{
    test::HangGuard guard(10);
    std::filesystem::create_directories(m_client.path());
    ASSERT_EQ(mkfifo((m_client.path() + "/vo.cfg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((m_client.path() + "/login.cfg").c_str(), 0600), 0);
    // A directory is another thing in place of a regular file.
    std::filesystem::create_directories(m_client.path() + "/servers.cfg");
    EXPECT_FALSE(m_files.readConfigFile("vo.cfg", true));
    EXPECT_FALSE(m_files.readConfigFile("login.cfg", false));
    EXPECT_FALSE(m_files.readConfigFile("servers.cfg", false));
    std::string value;
    // Lookup refuses the pipe as well, and nothing reaches the rules.
    EXPECT_FALSE(m_files.lookupConfigValue(ConfigKeyKind::Sound, value));
    EXPECT_TRUE(m_rules.applied.empty());
}

using ConfigFilesDeathTest = ConfigFilesTest;

// When the file to write is a pipe the write cannot be made: the stop names
// the file instead of showing an empty box.
TEST_F(ConfigFilesDeathTest, AWriteThatFindsAPipeStopsWithItsName)
{
    std::filesystem::create_directories(m_client.path());
    ASSERT_EQ(mkfifo((m_client.path() + "/vo.cfg").c_str(), 0600), 0);
    // The write runs in a child process, which must exit with code 1 after showing the fatal box
    // with the file's name.
    EXPECT_EXIT(
        {
            test::HangGuard guard(10);
            StandardErrorBoxes boxes;
            platform::ScopedMessageBoxSink sink(boxes);
            m_files.setConfigValueGlobal(ConfigKeyKind::Sound, "off");
        },
        ::testing::ExitedWithCode(1), "\\[fatal: \\] The settings file vo.cfg cannot be written");
}

TEST_F(ConfigFilesTest, TheFirstCharacterWriteCopiesTheProgramFile)
{
    chooseCharacter();
    m_client.write("vo.cfg", kFixture);
    platform::makeDirectories(m_client.path() + "/" + characterDirectory());
    m_files.setConfigValue(ConfigKeyKind::Sound, "off");
    // The first write copies the program file into the character folder with the change made,
    // keeping its last line without a line end. The program file stays as it was.
    EXPECT_EQ(m_client.read(characterDirectory() + "/vo.cfg"), "Sound=off\r\nFoo=bar\r\nMusicVol=200");
    EXPECT_EQ(m_client.read("vo.cfg"), kFixture);

    // Account keys are removed from the character's copy.
    m_client.write(characterDirectory() + "/vo.cfg", "AcctPassword=x\r\nSound=off\r\n");
    // The account key is removed from the character's copy even though forgetting the password was
    // not asked for.
    m_files.setConfigValue(ConfigKeyKind::AcctPassword, "y");
    EXPECT_EQ(m_client.read(characterDirectory() + "/vo.cfg"), "Sound=off\r\n");
}

TEST_F(ConfigFilesTest, WithoutTheCharacterFolderTheProgramFileIsWritten)
{
    chooseCharacter();
    m_client.write("vo.cfg", kFixture);
    m_files.setConfigValue(ConfigKeyKind::Music, "on");
    // With no character folder on disk, the program file takes the value, with CR LF added after
    // its last line.
    EXPECT_EQ(m_client.read("vo.cfg"), kFixture + "\r\nMusic=on\r\n");
}

// A value held for a save point goes to the file of the character it was
// held for, once, with the last value given: before another character's
// names take its place, and before a new read of the settings, which would
// otherwise give back the value it replaced.
TEST_F(ConfigFilesTest, HeldValuesReachTheFileTheyWereHeldFor)
{
    chooseCharacter();
    m_client.write("vo.cfg", kFixture);
    m_client.write(characterDirectory() + "/vo.cfg", "LastTip=1\r\n");
    m_files.setConfigValueLater(ConfigKeyKind::LastTip, "5");
    m_files.setConfigValueLater(ConfigKeyKind::LastTip, "6");
    // Both held values stay in memory, and the later one replaces the earlier.
    EXPECT_EQ(m_client.read(characterDirectory() + "/vo.cfg"), "LastTip=1\r\n") << "held, not written";
    platform::makeDirectories(m_client.path() + "/Desktop/acct/Shard One/Other");
    // Changing the character name first writes the held value, the last one given (6), to the
    // previous character's file.
    m_files.setCharacterName("Other");
    EXPECT_EQ(m_client.read(characterDirectory() + "/vo.cfg"), "LastTip=6\r\n");
    // Nothing is left held, so Other gets no file.
    m_files.writeHeldValues();
    EXPECT_FALSE(std::filesystem::exists(m_client.path() + "/Desktop/acct/Shard One/Other/vo.cfg"))
        << "written again for the next character";

    m_client.write("Desktop/acct/Shard One/Other/vo.cfg", "CurrentVer=3\r\n");
    m_files.setConfigValueLater(ConfigKeyKind::CurrentVer, "9");
    // The read first writes the held CurrentVer=9, so the rules see 9 and not the 3 it replaced.
    EXPECT_TRUE(m_files.readConfigFile("ignored", true));
    EXPECT_EQ(m_rules.applied, std::vector<std::string> { "CurrentVer=9 (pc)" });
}

TEST_F(ConfigFilesTest, LookupTakesTheFirstWordOfTheLastLine)
{
    m_client.write("vo.cfg", fixture::textLines({ "UserLanguageCodeString=DEU", "UserLanguageCodeString=ENU x" }));
    std::string value = "kept";
    // The last matching line wins, and the value ends at its first blank.
    EXPECT_TRUE(m_files.lookupConfigValue(ConfigKeyKind::UserLanguageCodeString, value));
    EXPECT_EQ(value, "ENU");
    // On a miss, the value passed in is left unchanged.
    EXPECT_FALSE(m_files.lookupConfigValue(ConfigKeyKind::Sound, value));
    EXPECT_EQ(value, "ENU");

    chooseCharacter();
    m_client.write(characterDirectory() + "/vo.cfg", "UserLanguageCodeString=FRA\r\n");
    // Once a character is chosen, the character's copy answers.
    EXPECT_TRUE(m_files.lookupConfigValue(ConfigKeyKind::UserLanguageCodeString, value));
    EXPECT_EQ(value, "FRA");
}

// ---- Names in paths -------------------------------------------------------------

struct PathCase {
    const char* label;
    const char* account;
    const char* shard;
    const char* character;
    const char* expected; // null: no per-character path
};

class PerCharacterPath : public ::testing::TestWithParam<PathCase> { };

TEST_P(PerCharacterPath, NoNameLeadsOutOfTheDesktopFolder)
{
    const PathCase& c = GetParam();
    ConfigFiles files;
    files.setAccountName(c.account);
    files.setShardName(c.shard);
    files.setCharacterName(c.character);
    std::optional<std::string> path = files.perCharacterPath("vo.cfg");
    if (!c.expected) {
        // gtest builds this message only when the check fails, and then the path has a value to
        // print.
        EXPECT_FALSE(path.has_value()) << *path;
        return;
    }
    EXPECT_EQ(path.value_or("?"), c.expected);
}

// Each name is turned into one folder inside Desktop, as the rows show. '/' and '\\' become '_',
// so "a/b\\c" gives "a_b_c_". A name that is empty or only dots gives no path. The character name
// is cut to 29 characters: 26 letters and "012".
const PathCase kPathCases[] = {
    { "Plain", "acct", "Shard One", "Hero", "Desktop/acct/Shard One/Hero/vo.cfg" },
    { "ShardClimbsOut", "acct", "../../../etc", "Hero", "Desktop/acct/etc_/Hero/vo.cfg" },
    { "AccountWithSeparators", "a/b\\c", "Shard", "Hero", "Desktop/a_b_c_/Shard/Hero/vo.cfg" },
    { "ShardDotDot", "acct", "..", "Hero", nullptr },
    { "CharacterDot", "acct", "Shard", ".", nullptr },
    { "AccountDotDot", "..", "Shard", "Hero", nullptr },
    { "NoShard", "acct", "", "Hero", nullptr },
    { "NoCharacter", "acct", "Shard", "", nullptr },
    { "CharacterCutAt29", "acct", "Shard", "abcdefghijklmnopqrstuvwxyz0123456789",
        "Desktop/acct/Shard/abcdefghijklmnopqrstuvwxyz012/vo.cfg" },
    { "TrailingBlank", "acct", "Shard ", "Hero ", "Desktop/acct/Shard_/Hero_/vo.cfg" },
};

INSTANTIATE_TEST_SUITE_P(Cases, PerCharacterPath, ::testing::ValuesIn(kPathCases),
    [](const ::testing::TestParamInfo<PathCase>& entry) { return std::string(entry.param.label); });

TEST_F(ConfigFilesTest, AServerSentShardNameCannotPlaceAFileOutsideTheClient)
{
    m_files.setAccountName("acct");
    m_files.setShardName("../..");
    m_files.setCharacterName("Hero");
    m_client.write("vo.cfg", "Sound=on\r\n");
    // With this shard name the write falls back to the program file.
    m_files.setConfigValue(ConfigKeyKind::Sound, "off");
    EXPECT_EQ(m_client.read("vo.cfg"), "Sound=off\r\n");
}

} // namespace
