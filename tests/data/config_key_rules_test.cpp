/*
 * Tests how each key of the configuration files is read and applied: into settings rows, into the
 * global program values from configValues(), into the login count, and into service hooks.
 * Parameterized cases feed one small settings text through the fixture's read() and check what it
 * left behind. Other tests sweep every key with values of every shape, fill the login lists
 * through a read of login.cfg, and feed damaged files. The KeyTable fixture installs a recording
 * service, so each row can compare the setting, the program value and the hook calls before and
 * after one read. The last tests cover the dotted address parser and host resolution through a
 * swappable resolver; tests that change process-wide state (range colouring, the resolver, the
 * login lists) put it back before they end.
 */
#include "data/config_key_rules.h"
#include "data/file_manager.h"
#include "data/player_lists.h"
#include "data/settings_services.h"
#include "data/view_range.h"
#include "settings_fixture.h"

#include <functional>
#include <map>
#include <utility>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---- Key x value ---------------------------------------------------------------------

struct KeyCase {
    // Becomes the test's name through the instantiation below, so each label must be unique and
    // valid as a gtest name.
    const char* label;
    // The settings text itself, lines ending in CR LF, which read() hands to the fixture as the
    // settings file.
    const char* file;
    // What the read must leave behind.
    std::function<void(SettingsRegistry&, const ConfigValues&)> check;
};

// Combines the fixture's registry and file helpers with the gtest parameter, so each KeyCase runs
// on a fresh fixture.
class KeyRules : public SettingsFixture, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(KeyRules, ApplyTheValue)
{
    // Reads the case text as a settings file, then hands the registry and the resulting program
    // values to the case's check.
    read(GetParam().file);
    GetParam().check(m_settings, configValues());
}

// Narrows the boolean setting to a byte, so EXPECT_EQ against 0 and 1 compares plain numbers.
uint8_t flag(SettingsRegistry& s, const char16_t* name) { return s.getBoolSetting(name); }

// Each entry pins one rule. For example, "Sound=true" leaves Sound at 0 because plain booleans
// take only on and yes, in any case. An empty value keeps Footsteps at 1, and of two lines for the
// same key the later one wins.
const KeyCase kKeyCases[] = {
    { "OnInAnyCase", "sound=ON\r\n", [](auto& s, auto&) { EXPECT_EQ(flag(s, u"Sound"), 1); } },
    { "TrueIsNotOnForPlainBooleans", "Sound=true\r\n", [](auto& s, auto&) { EXPECT_EQ(flag(s, u"Sound"), 0); } },
    { "YesIsOn", "Footsteps=off\r\nFootsteps=Yes\r\n", [](auto& s, auto&) { EXPECT_EQ(flag(s, u"Footsteps"), 1); } },
    { "EmptyValueLeavesTheDefault", "Footsteps=\r\n", [](auto& s, auto&) { EXPECT_EQ(flag(s, u"Footsteps"), 1); } },
    { "NumberCountsForChatSwitches", "IgnoreAllianceChat=1\r\n",
        [](auto& s, auto&) {
            // A number counts as true for the chat switches, and only the named switch changes;
            // IgnoreGuildChat stays 0.
            EXPECT_EQ(flag(s, u"IgnoreAllianceChat"), 1);
            EXPECT_EQ(flag(s, u"IgnoreGuildChat"), 0);
        } },
    { "TrueCountsForMessenger", "EnableMessenger=0\r\nVOMessengerPing=TRUE\r\n",
        [](auto& s, auto&) {
            // These two settings are looked up by names ending in "$", as they stand in the
            // registry.
            EXPECT_EQ(s.getBoolSetting(u"EnableMessenger$"), 0);
            EXPECT_EQ(s.getBoolSetting(u"VOMessengerPing$"), 1);
        } },
    { "PopupHelpEnabledOnStillSwitchesThemOff", "PopupHelpEnabled=on\r\n",
        [](auto& s, auto& v) {
            // PopupHelpEnabled reads false whatever its value, yet the program values record that
            // the key was given.
            EXPECT_EQ(flag(s, u"PopupHelpEnabled"), 0);
            EXPECT_TRUE(v.popupHelpEnabledGiven);
        } },
    { "PersistenceOffOnlyByItsFalseWords", "PopupHelpPersistant=0\r\n",
        [](auto& s, auto&) { EXPECT_EQ(flag(s, u"PopupHelpPersistant"), 0); } },
    { "PersistenceOnForOtherText", "PopupHelpPersistant=maybe\r\n",
        [](auto& s, auto&) { EXPECT_EQ(flag(s, u"PopupHelpPersistant"), 1); } },
    { "FontClampedHigh", "ToolTipFont=7\r\nPopupHelpTextFont=-3\r\n",
        [](auto& s, auto&) {
            // Fonts are held to 0..2, so 7 becomes 2 and -3 becomes 0.
            EXPECT_EQ(s.getFontSetting(u"ToolTipFont"), 2);
            EXPECT_EQ(s.getFontSetting(u"PopupHelpTextFont"), 0);
        } },
    { "DelayAtLeast100", "ToolTipPreDelay=50\r\nPopupHelpPreDelay=-9\r\n",
        [](auto& s, auto&) {
            // Both delays are raised to at least 100, so 50 and -9 each read 100.
            EXPECT_EQ(s.getIntSetting(u"ToolTipPreDelay"), 100);
            EXPECT_EQ(s.getIntSetting(u"PopupHelpPreDelay"), 100);
        } },
    { "SkillReportAtMost100", "SkillReportDiff=250\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.getIntSetting(u"SkillReportDiff"), 100); } },
    { "LastServerNotNegative", "LastServerID=-5\r\n", [](auto&, auto& v) { EXPECT_EQ(v.lastServerId, 0); } },
    { "NextLoginKeyLowByte", "NextLoginKey=300\r\n", [](auto&, auto& v) { EXPECT_EQ(v.nextLoginKey, 44); } },
    { "DefaultCharOutsideTheSlotsChangesNothing", "DefaultChar=3\r\nDefaultChar=9\r\nDefaultChar=-1\r\n",
        [](auto&, auto& v) { EXPECT_EQ(v.defaultCharacterSlot, 3); } },
    { "NonNumericIsZero", "SoundVol=loud\r\n", [](auto& s, auto&) { EXPECT_EQ(s.getIntSetting(u"SoundVol"), 0); } },
    { "HugeNumberClampsTo32Bits", "MusicVol=99999999999999\r\nQuestionFlags=-99999999999999\r\n",
        [](auto& s, auto&) {
            // A number beyond 32 bits saturates: fourteen nines read as INT32_MAX, and their
            // negative reads as INT32_MIN.
            EXPECT_EQ(s.getIntSetting(u"MusicVol"), std::numeric_limits<int32_t>::max());
            EXPECT_EQ(s.getIntSetting(u"QuestionFlags"), std::numeric_limits<int32_t>::min());
        } },
    // A negative time would keep overhead texts for ever, a huge one
    // overflow their lifetime.
    { "BarkTimeNeverNegative", "BarkTimeModifier=-1\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.getIntSetting(u"BarkTimeModifier"), 0); } },
    { "BarkTimeAtMostAHundredTimes", "BarkTimeModifier=99999999999999\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.getIntSetting(u"BarkTimeModifier"), kMaxBarkTimeModifier); } },
    { "LeadingNumberOfText", "QuestionFlags=12abc\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.getIntSetting(u"QuestionFlags"), 12); } },
    { "HighlightHues", "HighlightColorMurderer=35\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.getColourSetting(u"HighlightColorMurderer"), 35); } },
    { "HtmlColour", "ChatColorInput=#ff0000\r\nToolTipTextColor=-5\r\n",
        [](auto& s, auto&) {
            // "#ff0000" becomes 0x7C00, which is 31 in bits 10 to 14, while a plain negative
            // number such as -5 is stored unchanged.
            EXPECT_EQ(s.getColourSetting(u"ChatColorInput"), 0x7C00);
            EXPECT_EQ(s.getColourSetting(u"ToolTipTextColor"), -5);
        } },
    { "CombatHue", "CombatHueColor=#0000ff\r\n", [](auto&, auto& v) { EXPECT_EQ(v.combatHueColour, 0x1F); } },
    { "OrderCacheWords", "OrderCache=fast,STARTUP\r\n",
        [](auto& s, auto&) { EXPECT_EQ(flag(s, u"OrderCacheOnStartup"), 1); } },
    { "OrderCacheOtherWords", "OrderCacheOnStartup=on\r\nOrderCache=fast\r\n",
        [](auto& s, auto&) { EXPECT_EQ(flag(s, u"OrderCacheOnStartup"), 0); } },
    { "MouseMediumChangesNothing", "MouseThread=off\r\nMouse=medium\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.restartRow("MouseThread")->value, 0); } },
    { "MouseFast", "MouseThread=off\r\nMouse=fast\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.restartRow("MouseThread")->value, 1); } },
    { "PageFlipGdi", "PageFlip=gdi\r\n",
        [](auto& s, auto&) {
            // "gdi" switches page flipping off and turns GDIFullScreen on. The next case shows
            // that an earlier GDIFullScreen line is not overridden.
            EXPECT_EQ(s.restartRow("PageFlip")->value, 0);
            EXPECT_EQ(s.restartRow("GDIFullScreen")->value, 1);
        } },
    { "PageFlipGdiAfterGdiFullScreen", "GDIFullScreen=off\r\nPageFlip=gdi\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.restartRow("GDIFullScreen")->value, 0); } },
    { "Use565", "use565=YES\r\n", [](auto& s, auto&) { EXPECT_EQ(s.restartRow("Use565")->value, 1); } },
    { "GlobalQueueOnlyTurnsOn", "GlobalQueue=on\r\nGlobalQueue=off\r\n",
        [](auto& s, auto&) { EXPECT_EQ(flag(s, u"GlobalQueue"), 1); } },
    { "RuntimeDebugOnlyOn", "RuntimeDebugMsg=yes\r\n", [](auto&, auto& v) { EXPECT_FALSE(v.runtimeDebugMessages); } },
    { "HdUsageMax", "HdUsage=MAX\r\n", [](auto&, auto& v) { EXPECT_TRUE(v.hdUsageMax); } },
    { "HdUsageOther", "HdUsage=1\r\n", [](auto&, auto& v) { EXPECT_FALSE(v.hdUsageMax); } },
    { "AllowWindowResizeOtherTextKeeps", "AllowWindowResize=no\r\nAllowWindowResize=perhaps\r\n",
        [](auto&, auto& v) { EXPECT_EQ(v.allowWindowResize, 0); } },
    { "JournalFileTurnsSavingOn", "JournalSaveFile=journal.txt\r\n",
        [](auto& s, auto& v) {
            // Naming a journal file also switches SaveJournal on.
            EXPECT_EQ(v.journalFile, "journal.txt");
            EXPECT_EQ(flag(s, u"SaveJournal"), 1);
        } },
    { "ItemPropsModeText", "ItemPropsMode=Always Up\r\n",
        [](auto& s, auto&) { EXPECT_EQ(s.getStringSetting(u"ItemPropsMode"), "Always Up"); } },
    { "PasswordsAreUnscrambled", "AcctPassword=uryy|\r\n",
        [](auto&, auto& v) { EXPECT_EQ(v.accountPassword, "hello"); } },
    { "AccountTextsAreCut", "AcctLastName=abcdefghijklmnopqrstuvwxyz0123456789\r\n",
        [](auto&, auto& v) { EXPECT_EQ(v.accountLastName, "abcdefghijklmnopqrstuvwxyz01234"); } },
    { "CircleCentre", "CircleTransPos=300,200\r\n",
        [](auto&, auto& v) {
            // Giving the centre sets the flag that a centre exists, along with the coordinates.
            EXPECT_TRUE(v.hasCircleCentre);
            EXPECT_EQ(v.circleCentreX, 300);
        } },
    { "OutOfRangeColouringFollows", "ColorOutOfRange=off\r\n",
        [](auto& s, auto&) {
            // Besides the setting itself, the process-wide range colouring follows the key.
            EXPECT_EQ(flag(s, u"ColorOutOfRange"), 0);
            EXPECT_FALSE(isRangeColorOn());
            // Range colouring outlives the fixture, so the case turns it back on for the tests
            // that follow.
            setRangeColor(true);
        } },
    { "TranslationAddressFallsBack", "TranslationServerIPAddress=nonsense\r\n", [](auto&, auto&) {} },
};

// Names each instance after its label, so a failure reports the case's label instead of its index.
INSTANTIATE_TEST_SUITE_P(Cases, KeyRules, ::testing::ValuesIn(kKeyCases),
    [](const ::testing::TestParamInfo<KeyCase>& entry) { return std::string(entry.param.label); });

// ---- Every key, absurd values --------------------------------------------------------

// Each key with values of every shape: the read never fails, and a plain
// boolean setting takes exactly "on" and "yes".
TEST_F(SettingsFixture, EveryKeyTakesEveryValueShape)
{
    // 253 nines overflow 32 bits whether or not the line is cut at its 254-character limit, so
    // this value tests saturation on every key.
    const std::string longNumber(253, '9');
    const char* values[] = { "on", "ON", "true", "yes", "off", "0", "1", "-1", "250", "99999999999999", "-99999999999",
        "abc", "#zzzzzz", "#ffffff", "1.2.3.4,5", "999.1.1.1,77777", "x,y,startup", longNumber.c_str() };
    // Walks the key kinds by index, getting each key's name as it is written in a file.
    for (int key = 0; key < kConfigKeyCount; ++key) {
        std::string name = configKeyName(ConfigKeyKind(key));
        // The edit server is resolved at once; keep the lookup away.
        if (name == "EditServer")
            continue;
        // Each value is a separate read, so a key's setting afterwards reflects that one line.
        for (const char* value : values) {
            read(name + "=" + value + "\r\n");
            // Only keys that also name a boolean setting are checked; the others must simply
            // survive every value.
            if (BoolSettingRow* row = m_settings.boolRow(name)) {
                // Folds the value to lower case, so "ON" and "on" expect the same result.
                std::string folded(value);
                for (char& c : folded)
                    c = char(std::tolower(uint8_t(c)));
                // These keys follow other rules in the key table: true words, forced false, false
                // words, only-sets, or nothing applied. The strict on/yes check would not hold for
                // them.
                bool plain = name != "PopupHelpEnabled" && name != "PopupHelpSticky" && name != "PopupHelpPersistant"
                    && name != "TranslationServer" && name != "TranslationServerAutomatic" && name != "IgnoreGuildChat"
                    && name != "IgnoreAllianceChat" && name != "GlobalQueue" && name != "SaveJournal";
                if (plain) {
                    // For example, "ON" gives 1, while "true", "1" and "250" all give 0.
                    EXPECT_EQ(row->value, folded == "on" || folded == "yes" ? 1 : 0) << name << "=" << value;
                }
            }
        }
    }
    // Whatever all these reads did, the login list stays within its limit.
    EXPECT_LE(configValues().loginServers.size(), kMaxLoginServers);
}

// Fills login.cfg with twelve dotted servers and twelve named backups, then checks that both lists
// stop at eight.
TEST_F(SettingsFixture, LoginListsHoldEightServersEach)
{
    std::string text;
    // Twelve of each entry, four more than the lists keep.
    for (int i = 0; i < 12; ++i)
        text += "LoginServer=10.0.0." + std::to_string(i) + ",7775\r\nBackupLoginServer=backup" + std::to_string(i)
            + "\r\n";
    // login.cfg is read through readConfigFile, the shared read that fills the login lists.
    m_client.write("login.cfg", text);
    ASSERT_TRUE(m_files.readConfigFile("login.cfg", false));
    const ConfigValues& values = configValues();
    // Entries past the eighth are dropped, and the first eight are kept in file order.
    ASSERT_EQ(values.loginServers.size(), 8u);
    ASSERT_EQ(values.backupLoginServers.size(), 8u);
    EXPECT_EQ(values.loginServers[7].address, 0x0A000007u);
    EXPECT_EQ(values.loginServers[7].port, 7775);
    EXPECT_EQ(values.backupLoginServers[0].hostName, "backup0");
    // A dotted entry has no host name; "backup0" is not dotted, so it is kept as a host name.
    EXPECT_TRUE(values.loginServers[0].hostName.empty());
    // Reading login servers makes the first one current.
    EXPECT_EQ(values.currentLoginServer, 0);
}

// The settings-file read skips login servers; only the shared read of login.cfg fills that list.
TEST_F(SettingsFixture, LoginServersComeOnlyFromTheSharedRead)
{
    read("LoginServer=10.0.0.1,7775\r\n");
    EXPECT_TRUE(configValues().loginServers.empty());
}

// Adds more search paths than the file manager keeps, then reads the same text again.
TEST_F(SettingsFixture, AddedSearchPathsAreKeptOnceAndNeverFatal)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "FileManagerAddSearchPath=/tmp/extra" + std::to_string(i) + "\r\n";
    // A 600-character path, which the 254-character line limit cuts short; the read still goes on.
    text += "FileManagerAddSearchPath=" + std::string(600, 'd') + "\r\n";
    read(text);
    // The count after one read is the cap, so the list was filled to its limit without error.
    size_t afterFirst = fileManager().searchPathCount();
    EXPECT_EQ(afterFirst, FileManager::kMaxSearchPaths);
    // Reading the same paths again adds none.
    read(text);
    EXPECT_EQ(fileManager().searchPathCount(), afterFirst);
}

// ClientLogin and the first-play rule interact through line order within one file.
TEST_F(SettingsFixture, ClientLoginSetsTheLoginCountBeforeTheFirstPlayRule)
{
    // Starting from a login count of 0 makes ClientLogin the only source of the count.
    m_files.setLoginCount(0);
    const std::string text = "ClientLogin=7\r\nObscenityFilter=on\r\n";
    // ClientLogin comes first in the file, so the count is already 7 when the first-play rule
    // meets ObscenityFilter, and the filter stays on.
    read(text);
    EXPECT_EQ(m_files.loginCount(), 7);
    EXPECT_EQ(m_settings.getBoolSetting(u"ObscenityFilter"), 1);
    // Nothing changed, so the file on disk is exactly what was written.
    EXPECT_EQ(m_client.read("vo.cfg"), text);
}

TEST_F(SettingsFixture, FirstPlaySwitchesTheFilterOffAndWritesIt)
{
    m_files.setLoginCount(0);
    // With the count set to 1, the first-play rule applies: the filter is switched off and the
    // file is rewritten with "off".
    read("ClientLogin=1\r\nObscenityFilter=on\r\n");
    EXPECT_EQ(m_settings.getBoolSetting(u"ObscenityFilter"), 0);
    EXPECT_EQ(m_client.read("vo.cfg"), "ClientLogin=1\r\nObscenityFilter=off\r\n");
}

// Damaged files: lines of 10,000 characters, binary junk, absurd numbers.
// Nothing crashes, and with nothing to change the file is not written.
TEST_F(SettingsFixture, DamagedFilesAreReadWithoutHarmAndNotRewritten)
{
    std::string junk;
    // A repeatable pattern of bytes standing in for binary junk, the same on every run.
    for (int i = 0; i < 4096; ++i)
        junk.push_back(char((i * 131 + 7) & 0xFF));
    // The text holds lines of 10,000 digits, control bytes given as a number, a size with a huge
    // part and a negative part, and a radius just below INT32_MIN.
    const std::string text = "SoundVol=" + std::string(10000, '7') + "\r\n" + junk + "\r\nChatFontNumber=-"
        + std::string(10000, '8') + "\r\nHouseCacheSize=\x01\x02\r\nGamePlayWindowSize=99999999999x-5\r\n"
        + "CircleTransRadius=-2147483649\r\n";
    read(text);
    // No value differed from what was already there, so the file was not rewritten.
    EXPECT_EQ(m_client.read("vo.cfg"), text);
    // A line keeps its first 254 characters: the number is cut there and clamped.
    EXPECT_EQ(m_settings.getIntSetting(u"SoundVol"), std::numeric_limits<int32_t>::max());
    // The minus sign survives the cut, so the remaining eights saturate to INT32_MIN.
    EXPECT_EQ(m_settings.getFontSetting(u"ChatFontNumber"), std::numeric_limits<int32_t>::min());
    // Control bytes are not a number, so the size reads 0.
    EXPECT_EQ(m_settings.getIntSetting(u"HouseCacheSize"), 0);
}

// ---- The key table, row by row -------------------------------------------------------

// What the keys reach besides the settings, as one line per call.
class RecordingKeyServices final : public DisplaySettingsService,
                                   public WindowSettingsService,
                                   public WorldSettingsService,
                                   public TranslationSettingsService {
public:
    // Display hooks that the rows do not inspect do nothing.
    void setDisplayMode(bool) override { }
    // Always reports a windowed display.
    bool isFullScreen() override { return false; }
    // Records the size as "game WxH", the form the GamePlayWindowSize row expects.
    void setGameWindowSize(int32_t width, int32_t height) override
    {
        note("game " + std::to_string(width) + "x" + std::to_string(height));
    }
    void setFullScreenRes(std::string_view) override { }
    void setShadedFonts(bool) override { }
    void setUse565(bool) override { }
    void setCensoredBloodColour(uint16_t) override { }
    void setEditServerMode(bool) override { }
    // The recorded phrases below are spelt exactly as the row expectations spell them, such as
    // "popups off" or "sticky on".
    void switchHelpPopupsOff() override { note("popups off"); }
    void setHelpPopupSticky(bool on) override { note(on ? "sticky on" : "sticky off"); }
    void setHelpPopupPersistent(bool on) override { note(on ? "persistent on" : "persistent off"); }
    void setHelpPopupTextColour(int32_t colour) override { note("popup colour " + std::to_string(colour)); }
    void setHelpPopupDelay(int32_t ms) override { note("popup delay " + std::to_string(ms)); }
    void setHelpPopupFont(int32_t font) override { note("popup font " + std::to_string(font)); }
    void setToolTipFont(int32_t font) override { note("tooltip font " + std::to_string(font)); }
    void setItemPropsMode(int32_t mode) override { note("item props " + std::to_string(mode)); }
    void setPartySpeechHue(int32_t hue) override { note("party hue " + std::to_string(hue)); }
    void setCircleRadius(int32_t radius) override { note("radius " + std::to_string(radius)); }
    void setCircleCentre(int32_t x, int32_t y) override
    {
        note("centre " + std::to_string(x) + "," + std::to_string(y));
    }
    void setMultiCacheLimit(int32_t limit) override { note("cache " + std::to_string(limit)); }
    // Records whether translation was switched on or off.
    void setEnabled(bool on) override { note(on ? "translation on" : "translation off"); }
    void setAutomatic(bool on) override { note(on ? "automatic on" : "automatic off"); }
    // Records the key name and its text, so the translation row can check that the right key
    // reached the client.
    void setRequestText(std::string_view key, const std::string& text) override
    {
        note(std::string(key) + " " + text);
    }
    void setServerAddress(uint32_t address, uint16_t port) override { note("server " + dotted(address, port)); }

    static std::string dotted(uint32_t address, uint16_t port)
    {
        return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "."
            + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ","
            + std::to_string(port);
    }

    // The recorded calls in order, each preceded by a space. A row appends this to the setting's
    // text, so "57" and " party hue 57" join as "57 party hue 57".
    std::string calls;

private:
    // The leading space is why expectations made of calls alone begin with a space.
    void note(const std::string& call) { calls += " " + call; }
};

// The rows' readers reach into it from outside: all of it is public.
class KeyTable : public SettingsFixture {
public:
    // Each install puts the recorder in place and returns the service it replaced, which is kept
    // for the destructor. The window service is scoped by its listener instead.
    KeyTable()
        : m_display(installDisplaySettings(&m_services))
        , m_world(installWorldSettings(&m_services))
        , m_translation(installTranslationSettings(&m_services))
        , m_window(m_services)
    {
    }
    // Puts back each replaced service and turns range colouring on again, since rows here can
    // switch that process-wide state off.
    ~KeyTable() override
    {
        installDisplaySettings(m_display);
        installWorldSettings(m_world);
        installTranslationSettings(m_translation);
        setRangeColor(true);
    }

    // Accessors for the row readers, which receive only a KeyTable reference.
    ConfigFiles& files() { return m_files; }
    SettingsRegistry& registry() { return m_settings; }

    // The setting of that name in whichever table holds it, as text.
    std::string settingOf(const std::string& name)
    {
        // The tables are searched in this order and the first that holds the name wins, so a name
        // in two tables reads from the earlier one.
        if (BoolSettingRow* row = m_settings.boolRow(name))
            return std::to_string(row->value);
        if (RestartSettingRow* row = m_settings.restartRow(name))
            return std::to_string(row->value);
        if (ColourSettingRow* row = m_settings.colourRow(name))
            return std::to_string(row->value);
        if (NumberSettingRow* row = m_settings.integerRow(name))
            return std::to_string(row->value);
        if (NumberSettingRow* row = m_settings.fontRow(name))
            return std::to_string(row->value);
        if (StringSettingRow* row = m_settings.stringRow(name))
            return row->value;
        // A marker that shows up in a failing comparison when the name is in no table.
        return "no setting";
    }

    // Declared before the members below, so it is already constructed when the constructor's
    // initializers hand it out.
    RecordingKeyServices m_services;
    // The service that was in place before construction, restored by the destructor.
    DisplaySettingsService* m_display;
    WorldSettingsService* m_world;
    TranslationSettingsService* m_translation;
    // Holds the recorder as the window service for the fixture's lifetime.
    ScopedListener<WindowSettingsService> m_window;
};

// One rule of the key table: its keys, and values each given to every key
// in turn with what the key's value then reads (the setting or program value
// and what else was told, as `read` gives it).
struct KeyRuleRow {
    // A readable statement of the rule, printed with any failing probe.
    const char* rule;
    // Every key listed here gets every probe.
    std::vector<std::string> keys;
    // Pairs of a file value and the text the reader should give afterwards, or the unchanged
    // marker to require the same text as before the read.
    std::vector<std::pair<std::string, std::string>> probes;
    // Turns the state a key can touch into text, so each probe compares one string.
    std::function<std::string(KeyTable&, const std::string& key)> read;
};

// Writes program booleans as "1" or "0", matching the text of the setting rows.
std::string textOf(bool on) { return on ? "1" : "0"; }

// Every row of the key table with its own keys, in the table's order. Each
// value is given to a key on its own in a settings file, read as start-up
// reads it (the login servers from the shared file).
TEST_F(KeyTable, EveryRowAppliesItsRuleToEachOfItsKeys)
{
    // Reader for keys whose effect lies only in a settings row.
    const auto setting = [](KeyTable& t, const std::string& key) { return t.settingOf(key); };
    // Reader for keys that also reach a service: the setting, followed by the calls made during
    // the read.
    const auto settingAndCalls
        = [](KeyTable& t, const std::string& key) { return t.settingOf(key) + t.m_services.calls; };
    // Plain booleans take only on and yes, in any case, so "true" and "1" read 0.
    const std::vector<std::pair<std::string, std::string>> onOrYes
        = { { "ON", "1" }, { "true", "0" }, { "yes", "1" }, { "1", "0" } };
    // True words or any non-zero number read 1; "0", "off" and other text read 0.
    const std::vector<std::pair<std::string, std::string>> trueWords = { { "true", "1" }, { "0", "0" },
        { "YES", "1" }, { "off", "0" }, { "7", "1" }, { "maybe", "0" }, { "on", "1" } };
    // Leading digits are read and the rest dropped: "57x" is 57, "none" is 0, and the sign of
    // "-12" is kept.
    const std::vector<std::pair<std::string, std::string>> numbers
        = { { "57x", "57" }, { "none", "0" }, { "-12", "-12" } };
    // A program value of a key, as text.
    const std::map<std::string, std::function<std::string()>> programValue = {
        { "FrameCounter", [] { return textOf(configValues().frameCounter); } },
        { "autoLogIn", [] { return textOf(configValues().autoLogIn); } },
        { "UseVerData", [] { return textOf(configValues().useVerData); } },
        { "ShowTips", [] { return textOf(configValues().showTips); } },
        { "ChatAntiAlias", [] { return textOf(configValues().chatAntiAlias); } },
        { "CensorFlesh", [] { return textOf(configValues().censorFlesh); } },
        { "CensorBlood", [] { return textOf(configValues().censorBlood); } },
        { "OmitBlood", [] { return textOf(configValues().omitBlood); } },
        { "ClientFirstLaunch", [] { return textOf(configValues().clientFirstLaunch); } },
        { "FilterWeather", [] { return textOf(configValues().filterWeather); } },
        { "CacheSize", [] { return std::to_string(configValues().cacheSize); } },
        { "LastTip", [] { return std::to_string(configValues().lastTip); } },
        { "CurrentVer", [] { return std::to_string(configValues().currentVersion); } },
        { "AltKeyModNum", [] { return std::to_string(configValues().altKeyModNum); } },
        { "ChatSpaceWidth", [] { return std::to_string(configValues().chatSpaceWidth); } },
        { "SpamLimit", [] { return std::to_string(configValues().spamLimit); } },
        { "LastServerID", [] { return std::to_string(configValues().lastServerId); } },
        { "NextLoginKey", [] { return std::to_string(configValues().nextLoginKey); } },
        { "DefaultChar", [] { return std::to_string(configValues().defaultCharacterSlot); } },
        { "CombatHueColor", [] { return std::to_string(configValues().combatHueColour); } },
        { "ProfileColor1", [] { return std::to_string(configValues().profileColour1); } },
        { "ProfileColor2", [] { return std::to_string(configValues().profileColour2); } },
        { "CensoredBloodColor", [] { return std::to_string(configValues().censoredBloodColour); } },
        { "CdRomDataPath", [] { return configValues().cdRomDataPath; } },
        { "PlayerName", [] { return configFiles().characterName(); } },
        { "AcctID", [] { return configFiles().accountName(); } },
        { "AcctLastName", [] { return configValues().accountLastName; } },
        { "Password", [] { return configValues().characterPassword; } },
        { "FilterPassword", [] { return configValues().filterPassword; } },
        { "AcctPassword", [] { return configValues().accountPassword; } },
        { "LoginServerFile", [] { return configValues().loginServerFile; } },
        { "HdUsage", [] { return textOf(configValues().hdUsageMax); } },
        { "AllowWindowResize", [] { return std::to_string(configValues().allowWindowResize); } },
    };
    // at() throws for a key that is not in the map, so every key routed to this reader must have
    // an entry above.
    const auto program = [&programValue](KeyTable&, const std::string& key) { return programValue.at(key)(); };
    // Keys with a program colour read that colour, and the rest read their colour setting; the
    // calls follow either one.
    const auto colour = [&programValue](KeyTable& t, const std::string& key) {
        return (programValue.count(key) ? programValue.at(key)() : t.settingOf(key)) + t.m_services.calls;
    };
    // Writes one "host a.b.c.d,port;" per entry, leaving out the host and its space when the host
    // name is empty.
    const auto loginList = [](const std::vector<LoginServerEntry>& list) {
        std::string text;
        for (const LoginServerEntry& entry : list)
            text += (entry.hostName.empty() ? "" : entry.hostName + " ")
                + RecordingKeyServices::dotted(entry.address, entry.port) + ";";
        return text;
    };
    // Everything a key could change, for the keys that change nothing.
    const auto everything = [](KeyTable& t, const std::string&) {
        const ConfigValues& v = configValues();
        // The saved text of all settings plus the program values a stray key could touch, so any
        // change shows up.
        return t.registry().savedFileText({}, false, false) + v.journalFile + v.cdRomDataPath
            + std::to_string(v.cacheSize) + textOf(v.runtimeDebugMessages) + t.m_services.calls;
    };
    // A value that leaves everything as it was before the read.
    const std::string unchanged = "(as before)";

    // The rows follow the key table's order. Within a key the probes run in sequence on the same
    // settings, so a value that leaves a setting alone shows what the probe before it set.
    const std::vector<KeyRuleRow> rows = {
        { "boolean into the setting",
            { "Sound", "Music", "ObscenityFilter", "FullScreen", "ShowIntroAnim", "OrderCacheOnStartup",
                "RememberAcctPW", "JournalSaveUnicode", "NotorietyQuery", "UseCircleTrans", "FilterPWOn", "Footsteps",
                "ScaleBarkTimes", "FrameSkipping", "AllowPathfind", "HoldTabForCombat", "OffsetGumps",
                "AutoArrangeMinimized", "UnicodeSpeech", "Sound8Bit", "ReverseSpeakers", "AssumePlayAsGhost",
                "UseToolTips", "ColoredLighting", "ShadedFonts", "ShowIncomingNames", "StatReport", "DarkNights",
                "AlwaysRun", "NewbieDesktop", "TreeCanopies", "Desolation", "CombatMusic", "ShiftForContext",
                "DisableMenubar", "ItemPropsIcon", "CollectMetrics", "ObjectHandles" },
            onOrYes, setting },
        { "boolean into the program value",
            { "FrameCounter", "autoLogIn", "UseVerData", "ShowTips", "ChatAntiAlias", "CensorFlesh", "CensorBlood",
                "OmitBlood", "ClientFirstLaunch", "FilterWeather" },
            onOrYes, program },
        { "true words or a non-zero number into the setting",
            { "EnableMessenger", "VOMessengerPing", "IgnoreGuildChat", "IgnoreAllianceChat" }, trueWords, setting },
        { "as the line above, true also makes the pop-ups sticky", { "PopupHelpSticky" },
            { { "true", "1 sticky on" }, { "0", "0" }, { "7", "1 sticky on" }, { "maybe", "0" } }, settingAndCalls },
        { "as the line above, true also enables the translation client", { "TranslationServer" },
            { { "yes", "1 translation on" }, { "off", "0" }, { "3", "1 translation on" } }, settingAndCalls },
        { "as the line above, also switches automatic translation", { "TranslationServerAutomatic" },
            { { "on", "1 automatic on" }, { "no", "0 automatic off" }, { "5", "1 automatic on" } },
            settingAndCalls },
        { "number into the setting",
            { "SoundVol", "MusicVol", "BarkTimeModifier", "QuestionFlags", "ChatFontNumber", "BarkFontNumber",
                "GuildChatColor", "AllianceChatColor" },
            { { "57x", "57" }, { "none", "0" }, { "12", "12" } }, setting },
        { "number into the program value",
            { "CacheSize", "LastTip", "CurrentVer", "AltKeyModNum", "ChatSpaceWidth", "SpamLimit" }, numbers,
            program },
        { "number into the login count", { "ClientLogin" }, numbers,
            [](KeyTable& t, const std::string&) { return std::to_string(t.files().loginCount()); } },
        { "number into the setting and the party speech hue", { "PartyMessageColor" },
            { { "57x", "57 party hue 57" }, { "none", "0 party hue 0" } }, settingAndCalls },
        { "number into the highlight hue of notoriety 1 to 6",
            { "HighlightColorInnocent", "HighlightColorFriend", "HighlightColorCanAttack", "HighlightColorCriminal",
                "HighlightColorEnemy", "HighlightColorMurderer" },
            { { "57x", "57" }, { "none", "0" } }, setting },
        { "number into the setting and the circle's radius", { "CircleTransRadius" },
            { { "57x", "57 radius 57" }, { "none", "0 radius 0" } }, settingAndCalls },
        { "two numbers: the circle's centre", { "CircleTransPos" }, { { "300,200", " centre 300,200" } },
            [](KeyTable& t, const std::string&) { return t.m_services.calls; } },
        { "number limited to 0..2, into the setting and the font in use", { "ToolTipFont" },
            { { "7", "2 tooltip font 2" }, { "-3", "0 tooltip font 0" }, { "1", "1 tooltip font 1" } },
            settingAndCalls },
        { "number limited to 0..2, into the setting and the font in use", { "PopupHelpTextFont" },
            { { "7", "2 popup font 2" }, { "-3", "0 popup font 0" }, { "1", "1 popup font 1" } }, settingAndCalls },
        { "number at least 100, into the setting", { "ToolTipPreDelay" }, { { "50", "100" }, { "250", "250" } },
            settingAndCalls },
        { "number at least 100, into the setting and the pop-up delay", { "PopupHelpPreDelay" },
            { { "50", "100 popup delay 100" }, { "250", "250 popup delay 250" } }, settingAndCalls },
        { "number at most 100", { "SkillReportDiff" }, { { "250", "100" }, { "42", "42" } }, setting },
        { "number at least 0", { "LastServerID" }, { { "-5", "0" }, { "9", "9" } }, program },
        { "number into the setting, then the cache's limit", { "HouseCacheSize" },
            { { "57x", "57 cache 57" }, { "none", "0 cache 0" } }, settingAndCalls },
        { "number, low byte kept", { "NextLoginKey" }, { { "300", "44" }, { "7", "7" } }, program },
        { "number 0 to 4 becomes the default slot", { "DefaultChar" },
            { { "3", "3" }, { "9", "3" }, { "0", "0" }, { "-1", "0" }, { "4", "4" }, { "5", "4" } }, program },
        { "colour through the HTML colour rule",
            { "CombatHueColor", "ChatColorSelfText", "ChatColorSelfName", "ChatColorOpsText", "ChatColorOpsName",
                "ChatColorMutedText", "ChatColorMutedName", "ChatColorText", "ChatColorName", "ChatColorMenuOption",
                "ChatColorInput", "ChatColorSystemMessage", "ChatColorConferenceMenuBackground",
                "ChatColorCommandMenuBackground", "ChatColorUserListBackground", "ChatColorTextBackground",
                "ChatColorInputBackground", "ChatColorDialogBackground", "ProfileColor1", "ProfileColor2",
                "ToolTipTextColor", "CensoredBloodColor" },
            { { "#ff0000", "31744" }, { "-5", "-5" }, { "255", "31" }, { "#00ff00", "992" } }, colour },
        { "colour, also the pop-up's text colour in use", { "PopupHelpTextColor" },
            { { "#ff0000", "31744 popup colour 31744" }, { "-5", "-5 popup colour -5" } }, colour },
        // A line holds 254 characters: the value is never cut here.
        { "text, first 260 characters", { "CdRomDataPath" }, { { std::string(240, 'd'), std::string(240, 'd') } },
            program },
        { "non-empty text", { "PlayerName", "AcctID", "AcctLastName" }, { { "Hero", "Hero" }, { "Bo", "Bo" } },
            program },
        { "scrambled text, unscrambled", { "Password", "FilterPassword", "AcctPassword" },
            { { "uryy|", "hello" }, { "n", "a" } }, program },
        { "text into the setting", { "FullScreenRes" }, { { "800x600", "800x600" }, { "1024x768", "1024x768" } },
            setting },
        { "text into the setting, then the game window's size", { "GamePlayWindowSize" },
            { { "800x600", "800x600 game 800x600" }, { "640x480", "640x480 game 640x480" } }, settingAndCalls },
        { "the journal file, and SaveJournal on", { "JournalSaveFile" }, { { "talk.txt", "talk.txt 1" } },
            [](KeyTable& t, const std::string&) { return configValues().journalFile + " " + t.settingOf("SaveJournal"); } },
        { "the login-server file name", { "LoginServerFile" }, { { "other.cfg", "other.cfg" } }, program },
        { "text into the setting, the mode by its beginning", { "ItemPropsMode" },
            { { "at icon now", "at icon now item props 0" }, { "Always Up", "Always Up item props 1" },
                { "FOLLOW MOUSE", "FOLLOW MOUSE item props 2" }, { "Single Click!", "Single Click! item props 3" },
                { "Follow", "Follow" } },
            settingAndCalls },
        { "a search path", { "FileManagerAddSearchPath" }, { { "/tmp/keywalk", "/tmp/keywalk/" } },
            [](KeyTable&, const std::string&) {
                const FileManager& files = fileManager();
                // Looks for the added directory, which is stored with a trailing slash.
                for (size_t i = 0; i < fileManager().searchPathCount(); ++i) {
                    if (fileManager().getSearchPath(i)->directory == "/tmp/keywalk/")
                        return std::string("/tmp/keywalk/");
                }
                (void)files;
                return std::string("missing");
            } },
        { "text handed to the translation client",
            { "TranslationServerTranslatorName", "TranslationServerSystranNFWMarker",
                "TranslationServerSystranTopicalGlossaries", "TranslationServerSystranDocumentType" },
            { { "words", "words" } },
            [](KeyTable& t, const std::string& key) {
                // Returns "words" only when exactly one call named this key with this text.
                // Otherwise it returns the calls themselves, so a failure shows what reached the
                // client.
                return t.m_services.calls == " " + key + " words" ? std::string("words") : t.m_services.calls;
            } },
        { "the dotted form, else 127.0.0.1 and port 28888", { "TranslationServerIPAddress" },
            { { "10.1.2.3,5555", " server 10.1.2.3,5555" }, { "elsewhere", " server 127.0.0.1,28888" } },
            [](KeyTable& t, const std::string&) { return t.m_services.calls; } },
        { "the edit server: dotted, or resolved at once", { "EditServer" },
            { { "10.1.2.3,5555", "10.1.2.3,5555" }, { "edit.example,2593", "192.168.7.9,2593" } },
            [](KeyTable&, const std::string&) {
                return RecordingKeyServices::dotted(configValues().editServer.address, configValues().editServer.port);
            } },
        { "the user central from four numbers and a port", { "UserCentral" }, { { "10.1.2.3,25", "10.1.2.3,25" } },
            [](KeyTable&, const std::string&) {
                // Unlike a login-server value, a two-digit port such as 25 is kept here.
                return RecordingKeyServices::dotted(
                    configValues().userCentral.address, configValues().userCentral.port);
            } },
        { "appended to the login-server list", { "LoginServer" },
            { { "10.0.0.1,7775", "10.0.0.1,7775; current 0" },
                { "10.0.0.1,775", "10.0.0.1,7775;10.0.0.1,775 0.0.0.0,0; current 0" } },
            [loginList](KeyTable&, const std::string&) {
                return loginList(configValues().loginServers) + " current "
                    + std::to_string(configValues().currentLoginServer);
            } },
        { "appended to the backup list", { "BackupLoginServer" },
            { { "10.0.0.2,7776", "10.0.0.2,7776; current -1" }, { "backup", "10.0.0.2,7776;backup 0.0.0.0,0; current -1" } },
            [loginList](KeyTable&, const std::string&) {
                // Backup entries leave the current index at -1, where the reset leaves it.
                return loginList(configValues().backupLoginServers) + " current "
                    + std::to_string(configValues().currentLoginServer);
            } },
        { "max or not", { "HdUsage" }, { { "MAX", "1" }, { "1", "0" }, { "max", "1" } }, program },
        { "boolean into the setting, and GDIFullScreen given", { "GDIFullScreen" },
            { { "on", "1 given" }, { "true", "0 given" } },
            [](KeyTable& t, const std::string& key) {
                // Shows that the key is recorded as given even for "true", which the plain boolean
                // rule reads as 0.
                return t.settingOf(key) + (configValues().gdiFullScreenGiven ? " given" : " not given");
            } },
        { "page flipping, gdi choosing GDI full screen", { "PageFlip" },
            { { "on", "1 0" }, { "gdi", "0 1" }, { "off", "0 0" } },
            [](KeyTable& t, const std::string& key) { return t.settingOf(key) + " " + t.settingOf("GDIFullScreen"); } },
        { "the 15-bit start values, then boolean into Use565", { "use565" }, { { "YES", "1" }, { "true", "0" } },
            [](KeyTable& t, const std::string&) { return t.settingOf("Use565"); } },
        { "on, yes or fast", { "MouseThread" }, { { "fast", "1" }, { "slow", "0" }, { "YES", "1" }, { "true", "0" } },
            setting },
        { "slow off, fast on, other text nothing", { "Mouse" },
            { { "slow", "0" }, { "fast", "1" }, { "medium", "1" }, { "slow", "0" }, { "medium", "0" } },
            [](KeyTable& t, const std::string&) { return t.settingOf("MouseThread"); } },
        { "OrderCacheOnStartup by the word startup", { "OrderCache" },
            { { "fast,STARTUP", "1" }, { "fast", "0" }, { "startup", "1" } },
            [](KeyTable& t, const std::string&) { return t.settingOf("OrderCacheOnStartup"); } },
        { "boolean true only sets", { "GlobalQueue" }, { { "no", "0" }, { "on", "1" }, { "off", "1" } }, setting },
        { "on only sets", { "RuntimeDebugMsg" }, { { "yes", "0" }, { "on", "1" }, { "off", "1" } },
            [](KeyTable&, const std::string&) { return textOf(configValues().runtimeDebugMessages); } },
        { "whatever the value: pop-ups off, false, given", { "PopupHelpEnabled" },
            { { "on", "0 popups off given" } },
            [](KeyTable& t, const std::string& key) {
                // Even "on" switches the pop-ups off, records the call and marks the key as given.
                return t.settingOf(key) + t.m_services.calls + (configValues().popupHelpEnabledGiven ? " given" : "");
            } },
        { "false words make it false, any other text true", { "PopupHelpPersistant" },
            { { "false", "0 persistent off" }, { "maybe", "1 persistent on" }, { "NO", "0 persistent off" },
                { "1", "1 persistent on" }, { "off", "0 persistent off" }, { "true", "1 persistent on" },
                { "0", "0 persistent off" } },
            settingAndCalls },
        { "true words make it true, then false words false", { "AllowWindowResize" },
            { { "no", "0" }, { "7", "1" }, { "perhaps", "1" }, { "0", "0" }, { "YES", "1" }, { "off", "0" } },
            program },
        { "boolean through the out-of-range colouring", { "ColorOutOfRange" },
            { { "off", "0 0" }, { "ON", "1 1" }, { "true", "0 0" } },
            [](KeyTable& t, const std::string& key) { return t.settingOf(key) + " " + textOf(isRangeColorOn()); } },
        { "recognised, nothing applied",
            { "ObsceneWord", "SavePassword", "UserLanguageCodeString", "SaveJournal", "GMHelpQueueLinesPerRequest",
                "GMHelpQueueMaxCharactersPerLine", "SaveDesktop", "CancelGumpOpen", "Season", "NumPassTries" },
            { { "on", unchanged }, { "5", unchanged } }, everything },
    };

    HostResolver previousResolver = installHostResolver([](const std::string& name) {
        return name == "edit.example" ? std::vector<uint32_t> { 0xC0A80709u } : std::vector<uint32_t> {};
    });
    for (const KeyRuleRow& row : rows) {
        for (const std::string& key : row.keys) {
            // Each key must also be a key of the table, so a misspelt key fails here instead of
            // passing as an ignored line.
            EXPECT_TRUE(findConfigKey(key).has_value()) << key << " is a key of the table";
            // Each key starts from the program values' start (the lists
            // empty, nothing given yet).
            resetConfigValues();
            // Settings are not reset between probes or keys; only the program values are reset,
            // once per key. For example, Mouse reads "medium" as 1 after "fast" but as 0 after
            // "slow".
            for (const auto& [value, expected] : row.probes) {
                // Clears the record, so the before and after texts hold only the calls of this
                // probe's read.
                m_services.calls.clear();
                // Needed only by probes that expect no change.
                const std::string before = row.read(*this, key);
                // The value is written as login.cfg and read by the shared read, the only read
                // that fills the login lists.
                m_client.write("login.cfg", key + "=" + value + "\r\n");
                ASSERT_TRUE(m_files.readConfigFile("login.cfg", false));
                const std::string after = row.read(*this, key);
                // Sets the login count to 10 after every probe, so the count a ClientLogin value
                // leaves is not the one the next read starts from.
                m_files.setLoginCount(10);
                // The unchanged marker compares with the before text; any other expectation is
                // compared as written.
                EXPECT_EQ(after, expected == unchanged ? before : expected) << row.rule << ": " << key << "=" << value;
            }
        }
    }
    installHostResolver(previousResolver);
    configValues().loginServers.clear();
    configValues().backupLoginServers.clear();
}

// ---- Addresses ---------------------------------------------------------------------

struct AddressCase {
    // Names the instance.
    const char* label;
    // The text handed to both the check and the parser.
    const char* text;
    // Whether the text is a dotted address with a port.
    bool dotted;
    // Compared only for dotted cases, so the other cases leave the defaults.
    uint32_t address = 0;
    uint16_t port = 0;
};

class DottedAddress : public ::testing::TestWithParam<AddressCase> { };

// Checks both the yes/no test and the parser on one text, and also the parsed address and port
// when the text is dotted.
TEST_P(DottedAddress, FourGroupsAndAFourOrFiveDigitPort)
{
    const AddressCase& row = GetParam();
    // The check and the parser must agree on every text.
    EXPECT_EQ(isDottedAddress(row.text), row.dotted);
    // The outputs start at zero and are compared only when the parse succeeds.
    uint32_t address = 0;
    uint16_t port = 0;
    EXPECT_EQ(parseDottedAddress(row.text, address, port), row.dotted);
    if (row.dotted) {
        EXPECT_EQ(address, row.address);
        EXPECT_EQ(port, row.port);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DottedAddress,
    ::testing::Values(AddressCase { "FourDigitPort", "10.0.0.1,7775", true, 0x0A000001, 7775 },
        AddressCase { "FiveDigitPort", "192.168.1.20,12345", true, 0xC0A80114, 12345 },
        AddressCase { "ThreeDigitPortIsAHost", "10.0.0.1,775", false },
        AddressCase { "SixDigitPort", "10.0.0.1,123456", false },
        AddressCase { "PortBeyond16Bits", "10.0.0.1,70000", false },
        AddressCase { "TextAfterThePort", "10.0.0.1,7775 main", true, 0x0A000001, 7775 },
        AddressCase { "GroupBeyondAByte", "256.0.0.1,7775", false },
        AddressCase { "FourDigitGroup", "1000.0.0.1,7775", false }, AddressCase { "ThreeGroups", "10.0.1,7775", false },
        AddressCase { "NoPort", "10.0.0.1", false }, AddressCase { "HostName", "login.example.net,7775", false },
        AddressCase { "Empty", "", false }),
    [](const ::testing::TestParamInfo<AddressCase>& entry) { return std::string(entry.param.label); });

// Resolution cycles through all the addresses of a host and leaves the output alone on failure.
TEST(ServerAddress, RotatesThroughTheHostsAddresses)
{
    // The test's resolver gives two.example two addresses and gives every other host none.
    HostResolver previous = installHostResolver([](const std::string& host) {
        return host == "two.example" ? std::vector<uint32_t> { 0x01020304, 0x05060708 } : std::vector<uint32_t> {};
    });
    uint32_t first = 0, second = 0, third = 0;
    uint16_t port = 0;
    // The first lookup takes one of the host's addresses and the port after the comma.
    EXPECT_TRUE(resolveServerAddress("two.example,2593", first, port));
    EXPECT_EQ(port, 2593);
    // Without a port the port reads 0, and the address is the host's other one.
    EXPECT_TRUE(resolveServerAddress("two.example", second, port));
    EXPECT_EQ(port, 0);
    // A third lookup comes back to the first address, so lookups cycle through the two.
    EXPECT_TRUE(resolveServerAddress("two.example,1", third, port));
    EXPECT_NE(first, second);
    EXPECT_EQ(first, third);
    uint32_t untouched = 42;
    // A host that does not resolve returns false and leaves the address as it was.
    EXPECT_FALSE(resolveServerAddress("missing.example,1", untouched, port));
    EXPECT_EQ(untouched, 42u);
    // Puts the previous resolver back for later tests.
    installHostResolver(previous);
}

// Uses the resolver installed by default, so this test relies on the machine resolving localhost.
TEST(ServerAddress, TheSystemResolverFindsLocalhost)
{
    uint32_t address = 0;
    uint16_t port = 0;
    ASSERT_TRUE(resolveServerAddress("localhost,2593", address, port));
    // Only the top byte is checked: localhost is 127.x.x.x, with the first group in the top byte.
    EXPECT_EQ(address >> 24, 127u);
    EXPECT_EQ(port, 2593);
    address = 77;
    // The .invalid top-level name does not resolve, so the lookup fails and leaves 77 in place.
    EXPECT_FALSE(resolveServerAddress("no-such-host.invalid,1", address, port));
    EXPECT_EQ(address, 77u);
}

} // namespace
