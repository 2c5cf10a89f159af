/*
 * Checks SettingsRegistry: its six tables of setting rows and their defaults, lookup of a setting
 * by the beginning of its name, and restart rows reached only with a trailing "$". It also covers
 * setters that act through the display, sound and window services, and the savers that rewrite
 * vo.cfg. RegistryTest registers one RecordingServices for all three service interfaces and reads
 * its call log; SettingsFixture supplies the registry, the file manager and a client directory.
 * The saver tests expect lines that name no setting kept above a single separator, followed by
 * every boolean and only those other settings that differ from their defaults.
 */
#include "data/player_lists.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "settings_fixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the settings asked of the display, sound and window services.
class RecordingServices final : public DisplaySettingsService,
                                public SoundSettingsService,
                                public WindowSettingsService {
public:
    void setDisplayMode(bool on) override { calls.push_back(on ? "display full" : "display window"); }
    // Lets ANewModeWhileFullScreenSwitchesOutAndBackIn make the registry see a full-screen
    // display.
    bool isFullScreen() override { return fullScreen; }
    void setGameWindowSize(int32_t w, int32_t h) override
    {
        calls.push_back("game " + std::to_string(w) + "x" + std::to_string(h));
    }
    void setFullScreenRes(std::string_view text) override { calls.push_back("res " + std::string(text)); }
    void setShadedFonts(bool on) override { calls.push_back(on ? "shaded on" : "shaded off"); }
    // Setters with empty bodies record nothing, so the call log holds only the calls the tests
    // compare.
    void setUse565(bool) override { }
    void setCensoredBloodColour(uint16_t) override { }
    void setEditServerMode(bool) override { }
    void toggleSound(bool on) override { calls.push_back(on ? "sound on" : "sound off"); }
    void toggleMusic(bool on) override { calls.push_back(on ? "music on" : "music off"); }
    void setSoundVolume(uint8_t v) override { calls.push_back("sound volume " + std::to_string(v)); }
    void setMusicVolume(uint8_t v) override { calls.push_back("music volume " + std::to_string(v)); }
    void switchHelpPopupsOff() override { calls.push_back("popups off"); }
    void setHelpPopupSticky(bool) override { }
    void setHelpPopupPersistent(bool) override { }
    void setHelpPopupTextColour(int32_t) override { }
    void setHelpPopupDelay(int32_t) override { }
    void setHelpPopupFont(int32_t) override { }
    void setToolTipFont(int32_t) override { }
    void setItemPropsMode(int32_t mode) override { calls.push_back("item props " + std::to_string(mode)); }
    void setPartySpeechHue(int32_t) override { }
    void relayoutGameArea() override { calls.push_back("relayout"); }

    bool fullScreen = false;
    std::vector<std::string> calls;
};

// The three guards register m_services for each test's life; they are declared after it, so they
// are destroyed before it.
class RegistryTest : public SettingsFixture {
protected:
    RegistryTest()
        : m_display(m_services)
        , m_sound(m_services)
        , m_window(m_services)
    {
    }
    RecordingServices m_services;
    ScopedService<DisplaySettingsService> m_display;
    ScopedService<SoundSettingsService> m_sound;
    ScopedListener<WindowSettingsService> m_window;
};

// Pinning each table's size makes an added or dropped row fail here before any row-by-row test.
TEST_F(RegistryTest, TablesHoldTheirRowsAtTheirDefaults)
{
    EXPECT_EQ(m_settings.boolRows().size(), 45u);
    EXPECT_EQ(m_settings.restartRows().size(), 9u);
    EXPECT_EQ(m_settings.colourRows().size(), 28u);
    EXPECT_EQ(m_settings.integerRows().size(), 9u);
    EXPECT_EQ(m_settings.fontRows().size(), 4u);
    EXPECT_EQ(m_settings.stringRows().size(), 4u);
    EXPECT_EQ(m_settings.getBoolSetting(u"ObscenityFilter"), 1);
    EXPECT_EQ(m_settings.getBoolSetting(u"ShadedFonts"), 0);
    EXPECT_EQ(m_settings.getColourSetting(u"HighlightColorCanAttack"), 946);
    EXPECT_EQ(m_settings.getIntSetting(u"HouseCacheSize"), 300);
    EXPECT_EQ(m_settings.getFontSetting(u"ChatFontNumber"), 2);
    EXPECT_EQ(m_settings.getStringSetting(u"ItemPropsMode"), "Follow Mouse");
}

// The colour table row by row, in its order: each name's default, whether it
// holds a hue (written in decimal) or a 5-5-5 colour (written "#rrggbb"), and
// the place of its line in a saved file once every row differs from its
// default.
TEST_F(RegistryTest, EveryColourRowHasItsDefaultKindAndPlace)
{
    // One colour row; hue says whether the value saves in decimal or as a #rrggbb form of a 5-5-5
    // colour.
    struct Row {
        const char16_t* name;
        bool hue;
        int32_t defaultValue;
    };
    const Row rows[] = {
        { u"ChatColorInput", false, 0x7BDE },
        { u"ChatColorMenuOption", false, 0x7FE0 },
        { u"ChatColorName", false, 0x3DE0 },
        { u"ChatColorText", false, 0x7FE0 },
        { u"ChatColorMutedName", false, 0x000F },
        { u"ChatColorMutedText", false, 0x001F },
        { u"ChatColorOpsName", false, 0x3C0F },
        { u"ChatColorOpsText", false, 0x7C1F },
        { u"ChatColorSelfName", false, 0x3DEF },
        { u"ChatColorSelfText", false, 0x7FFF },
        { u"ChatColorSystemMessage", false, 0x03E0 },
        { u"ChatColorTextBackground", false, 0 },
        { u"ChatColorInputBackground", false, 0 },
        { u"ChatColorUserListBackground", false, 0 },
        { u"ChatColorConferenceMenuBackground", false, 0x0C63 },
        { u"ChatColorCommandMenuBackground", false, 0x0C63 },
        { u"ChatColorDialogBackground", false, 0 },
        { u"ToolTipTextColor", false, 0x7FFF },
        { u"HighlightColorInnocent", true, 89 },
        { u"HighlightColorFriend", true, 63 },
        { u"HighlightColorCanAttack", true, 946 },
        { u"HighlightColorCriminal", true, 946 },
        { u"HighlightColorEnemy", true, 144 },
        { u"HighlightColorMurderer", true, 34 },
        { u"PopupHelpTextColor", false, 0x7FFF },
        { u"PartyMessageColor", true, 144 },
        { u"GuildChatColor", true, 63 },
        { u"AllianceChatColor", true, 89 },
    };
    // The table below must list every colour row in registry order, or the order check after the
    // loop cannot hold.
    ASSERT_EQ(m_settings.colourRows().size(), std::size(rows));
    // A value of its own for each row, none a default: hues 1001 on, colours
    // with a red field of 1 on (written #080000, #100000, ...).
    std::vector<std::string> lines;
    int32_t index = 0;
    for (const Row& row : rows) {
        ++index;
        const std::string name(row.name, row.name + std::char_traits<char16_t>::length(row.name));
        SCOPED_TRACE(name);
        EXPECT_TRUE(m_settings.isColourSetting(row.name));
        EXPECT_EQ(m_settings.getColourSetting(row.name), row.defaultValue);
        EXPECT_EQ(m_settings.getColourSettingDefault(row.name), row.defaultValue);
        char line[64];
        if (row.hue) {
            // A hue row gets 1000 plus its place: HighlightColorInnocent, the 19th row, gets 1019
            // and saves as HighlightColorInnocent=1019.
            m_settings.setColourSetting(row.name, 1000 + index);
            std::snprintf(line, sizeof line, "%s=%d\r\n", name.c_str(), 1000 + index);
        } else {
            // A colour row gets its place in the top five bits of the 15, which saves as a red
            // byte of place times 8. ChatColorInput, the first row, is 0x0400 and saves as
            // #080000; PopupHelpTextColor, the 25th, is 0x6400 and saves as #c80000.
            m_settings.setColourSetting(row.name, index << 10);
            std::snprintf(line, sizeof line, "%s=#%02x0000\r\n", name.c_str(), index << 3);
        }
        lines.push_back(line);
    }
    const std::string saved = m_settings.savedFileText({}, false, false);
    // Each expected line must appear later in the saved text than the one before it, so the colour
    // lines follow table order.
    size_t last = 0;
    for (const std::string& line : lines) {
        const size_t at = saved.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) {
            EXPECT_GT(at, last) << line << " comes after the row before it";
            last = at;
        }
    }
}

// The restart, integer, font and string tables row by row: each name's
// value at the start and its default (a restart row reached with "$").
TEST_F(RegistryTest, EveryRestartIntegerFontAndStringRowHasItsDefault)
{
    // Restart rows are looked up with their trailing "$"; each pair is the row's value at startup,
    // equal to its default.
    const std::pair<const char16_t*, uint8_t> restarts[] = {
        { u"Sound8Bit$", 0 },
        { u"ReverseSpeakers$", 0 },
        { u"UnicodeSpeech$", 0 },
        { u"MouseThread$", 1 },
        { u"PageFlip$", 1 },
        { u"GDIFullScreen$", 0 },
        { u"Use565$", 0 },
        { u"EnableMessenger$", 1 },
        { u"VOMessengerPing$", 1 },
    };
    ASSERT_EQ(m_settings.restartRows().size(), std::size(restarts));
    // At startup every row holds its default, so the value and the default read the same.
    for (const auto& [name, value] : restarts) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_EQ(m_settings.getBoolSetting(name), value);
        EXPECT_EQ(m_settings.getBoolSettingDefault(name), value);
    }
    const std::pair<const char16_t*, int32_t> integers[] = {
        { u"SkillReportDiff", 10 },
        { u"SoundVol", 255 },
        { u"MusicVol", 255 },
        { u"BarkTimeModifier", 100 },
        { u"CircleTransRadius", 64 },
        { u"ToolTipPreDelay", 1000 },
        { u"PopupHelpPreDelay", 1000 },
        { u"QuestionFlags", 0 },
        { u"HouseCacheSize", 300 },
    };
    ASSERT_EQ(m_settings.integerRows().size(), std::size(integers));
    for (const auto& [name, value] : integers) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_EQ(m_settings.getIntSetting(name), value);
        EXPECT_EQ(m_settings.getIntSettingDefault(name), value);
    }
    const std::pair<const char16_t*, int32_t> fonts[] = {
        { u"ChatFontNumber", 2 },
        { u"BarkFontNumber", 0 },
        { u"PopupHelpTextFont", 1 },
        { u"ToolTipFont", 1 },
    };
    ASSERT_EQ(m_settings.fontRows().size(), std::size(fonts));
    for (const auto& [name, value] : fonts) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_EQ(m_settings.getFontSetting(name), value);
        EXPECT_EQ(m_settings.getFontSettingDefault(name), value);
    }
    const std::pair<const char16_t*, const char*> texts[] = {
        { u"FullScreenRes", "640x480" },
        { u"GamePlayWindowSize", "640x480" },
        { u"Language", "English" },
        { u"ItemPropsMode", "Follow Mouse" },
    };
    ASSERT_EQ(m_settings.stringRows().size(), std::size(texts));
    for (const auto& [name, value] : texts) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_EQ(m_settings.getStringSetting(name), value);
        EXPECT_EQ(m_settings.getStringSettingDefault(name), value);
    }
}

// A name matches when it is a leading part of a row's name in the same case: "Foot" finds
// Footsteps, "footsteps" differs in case, and "FootstepsX" is longer than any row's name.
TEST_F(RegistryTest, NamesMatchByBeginningCaseSensitively)
{
    EXPECT_TRUE(m_settings.isBoolSetting(u"Foot"));
    EXPECT_FALSE(m_settings.isBoolSetting(u"footsteps"));
    EXPECT_FALSE(m_settings.isBoolSetting(u"FootstepsX"));
    // The first matching row in table order: "Sound" before "Sound8Bit".
    m_settings.setBoolSetting(u"So", 0);
    EXPECT_EQ(m_settings.getBoolSetting(u"Sound"), 0);
    // An unknown name reads as 0, or as an empty string for text.
    EXPECT_EQ(m_settings.getIntSetting(u"Nope"), 0);
    EXPECT_EQ(m_settings.getStringSetting(u"Nope"), "");
}

TEST_F(RegistryTest, RestartSettingsAreReachedOnlyWithADollar)
{
    // Without the "$" the restart table is not searched, so MouseThread reads 0 although its row
    // holds 1.
    EXPECT_EQ(m_settings.getBoolSetting(u"MouseThread"), 0);
    EXPECT_EQ(m_settings.getBoolSetting(u"MouseThread$"), 1);
    EXPECT_FALSE(m_settings.isBoolSetting(u"MouseThread"));

    // A restart row keeps two values, the one the program runs with and a pending one. A set
    // raises the restart flag only when it differs from the pending value, and reads return the
    // pending value.
    m_settings.setBoolSetting(u"MouseThread$", 1);
    EXPECT_FALSE(m_settings.settingsRestartNeeded()) << "the same value is no change";
    m_settings.setBoolSetting(u"MouseThread$", 0);
    EXPECT_TRUE(m_settings.settingsRestartNeeded());
    EXPECT_EQ(m_settings.getBoolSetting(u"MouseThread$"), 0) << "the pending value is the effective one";
    EXPECT_EQ(m_settings.restartRow("MouseThread")->value, 1) << "the program value holds for the run";

    // After clearing, going back to 1 counts as a change because it is compared with the pending
    // 0, not the running 1.
    m_settings.clearSettingsRestartNeeded();
    m_settings.setBoolSetting(u"MouseThread$", 1);
    EXPECT_TRUE(m_settings.settingsRestartNeeded()) << "differs from the pending value";
}

// Each setter calls its service in the order the values are set. Setting PopupHelpEnabled to 1
// still yields "popups off", and the test expects "item props 3" for text that names no listed
// mode.
TEST_F(RegistryTest, SettersActThroughTheServices)
{
    m_settings.setBoolSetting(u"Sound", 0);
    m_settings.setBoolSetting(u"Music", 1);
    m_settings.setBoolSetting(u"FullScreen", 1);
    m_settings.setBoolSetting(u"PopupHelpEnabled", 1);
    m_settings.setBoolSetting(u"ShadedFonts", 1);
    m_settings.setIntSetting(u"SoundVol", 200);
    m_settings.setStringSetting(u"ItemPropsMode", u"single click please");
    EXPECT_EQ(m_services.calls,
        (std::vector<std::string> {
            "sound off", "music on", "display full", "popups off", "shaded on", "sound volume 200", "item props 3" }));
    EXPECT_EQ(m_settings.getBoolSetting(u"PopupHelpEnabled"), 1) << "the pop-ups go off, the value is stored";
}

TEST_F(RegistryTest, An800GameAreaRaisesTheFullScreenMode)
{
    // An 800x600 game area sets the game window, lays the game area out again and raises
    // FullScreenRes to the same size, in that order.
    m_settings.setStringSetting(u"GamePlayWindowSize", u"800x600");
    EXPECT_EQ(m_settings.getStringSetting(u"FullScreenRes"), "800x600");
    EXPECT_EQ(m_services.calls, (std::vector<std::string> { "game 800x600", "relayout", "res 800x600" }));
}

TEST_F(RegistryTest, ANewModeWhileFullScreenSwitchesOutAndBackIn)
{
    // While full screen, the first set only applies the mode. The second, differing only in case,
    // switches to a window and back before applying it again.
    m_services.fullScreen = true;
    m_settings.setStringSetting(u"FullScreenRes", u"1024X768");
    m_settings.setStringSetting(u"FullScreenRes", u"1024x768"); // the same, ignoring case
    EXPECT_EQ(m_services.calls,
        (std::vector<std::string> { "res 1024X768", "display window", "display full", "res 1024x768" }));
}

TEST_F(RegistryTest, LongTextsAreCutToTheirRoom)
{
    // 600 characters are cut to kMaxSettingTextLength characters.
    std::u16string text(600, u'x');
    m_settings.setStringSetting(u"Language", WString(text.c_str()));
    EXPECT_EQ(m_settings.getStringSetting(u"Language"), std::string(kMaxSettingTextLength, 'x'));
    // Narrowing keeps the low byte of each character.
    m_settings.setStringSetting(u"Language", u"\u0141a");
    // U+0141 has the low byte 0x41, the letter A, so the text reads back as "Aa".
    EXPECT_EQ(m_settings.getStringSetting(u"Language"), "Aa");
}

TEST_F(RegistryTest, PercentColoursReachTheCharacterSlotAndThePartyHue)
{
    // With default slot 2, %SpeechHue and %EmoteHue land in slot 2 of the global character hues,
    // and the speech hue also reaches the global speech style. %PartyMessageColor and
    // %GuildChatColor set the same values that their names without "%" read.
    configValues().defaultCharacterSlot = 2;
    m_settings.setColourSetting(u"%SpeechHue", 77);
    m_settings.setColourSetting(u"%EmoteHue", 78);
    m_settings.setColourSetting(u"%PartyMessageColor", 99);
    m_settings.setColourSetting(u"%GuildChatColor", 12);
    EXPECT_EQ(characterHues().speech[2], 77);
    EXPECT_EQ(characterHues().emote[2], 78);
    EXPECT_EQ(speechStyle().speechHue, 77);
    EXPECT_EQ(m_settings.getColourSetting(u"%SpeechHue"), 77);
    EXPECT_EQ(m_settings.getColourSetting(u"PartyMessageColor"), 99);
    EXPECT_EQ(m_settings.getColourSetting(u"GuildChatColor"), 12);
    EXPECT_TRUE(m_settings.isColourSetting(u"%AllianceChatColor"));
    // Both globals are reset so later tests see defaults.
    characterHues() = CharacterHues {};
    speechStyle() = SpeechStyle {};
}

TEST_F(RegistryTest, NewCharacterHueDefaultsAreRandomWithinAThousand)
{
    // Eight defaults for %SpeechHue, each within 1 to 1000, must not all be equal; %GuildChatColor
    // keeps a fixed default of 0.
    std::set<int32_t> seen;
    for (int i = 0; i < 8; ++i) {
        int32_t hue = m_settings.getColourSettingDefault(u"%SpeechHue");
        EXPECT_GE(hue, 1);
        EXPECT_LE(hue, 1000);
        seen.insert(hue);
    }
    EXPECT_GT(seen.size(), 1u);
    EXPECT_EQ(m_settings.getColourSettingDefault(u"%GuildChatColor"), 0);
}

TEST_F(RegistryTest, ResetKeepsRestartAndTextSettings)
{
    // A reset restores boolean and integer rows (Footsteps to 1, SoundVol to 255) but leaves the
    // pending restart value and the language text as they were set.
    m_settings.setBoolSetting(u"Footsteps", 0);
    m_settings.setIntSetting(u"SoundVol", 3);
    m_settings.setBoolSetting(u"Use565$", 1);
    m_settings.setStringSetting(u"Language", u"Deutsch");
    m_settings.resetSettingsToDefaults();
    EXPECT_EQ(m_settings.getBoolSetting(u"Footsteps"), 1);
    EXPECT_EQ(m_settings.getIntSetting(u"SoundVol"), 255);
    EXPECT_EQ(m_settings.getBoolSetting(u"Use565$"), 1);
    EXPECT_EQ(m_settings.getStringSetting(u"Language"), "Deutsch");
}

TEST_F(RegistryTest, ManagedLinesAreWholeNamesAndTheSeparator)
{
    // A managed line is the full separator, or a line whose name, before any "=", is a whole
    // setting name. Leading spaces and case do not matter, restart names count without "$", and
    // "%" names count. A short dash run, an unknown name, AcctPassword and an empty line are not
    // managed.
    EXPECT_TRUE(m_settings.isManagedSettingLine(";------------------------------"));
    EXPECT_TRUE(m_settings.isManagedSettingLine("  sound=on"));
    EXPECT_TRUE(m_settings.isManagedSettingLine("MouseThread=off"));
    EXPECT_TRUE(m_settings.isManagedSettingLine("%SpeechHue=3"));
    EXPECT_TRUE(m_settings.isManagedSettingLine("FullScreenRes"));
    EXPECT_FALSE(m_settings.isManagedSettingLine("Foo=bar"));
    EXPECT_FALSE(m_settings.isManagedSettingLine(";-----"));
    EXPECT_FALSE(m_settings.isManagedSettingLine("AcctPassword=x"));
    EXPECT_FALSE(m_settings.isManagedSettingLine(""));
}

// ---- Savers -----------------------------------------------------------------------

// Every boolean, then only what differs from its default; one separator.
TEST_F(RegistryTest, SaverGoldenFile)
{
    // The old file mixes lines of no setting, a line ending in a bare LF, an earlier separator,
    // old managed lines and trailing blank lines.
    m_client.write("vo.cfg",
        "Foo=bar\r\n"
        "LoginServer=10.0.0.1,7775\n"
        ";------------------------------\r\n"
        "Sound=off\r\n"
        "SoundVol=17\r\n"
        "\r\n\r\n");
    // MusicVol is set to its default of 255, so no MusicVol line may appear in the output.
    m_settings.setIntSetting(u"SoundVol", 200);
    m_settings.setIntSetting(u"MusicVol", 255);
    m_settings.setColourSetting(u"ChatColorInput", 0x7C00);
    m_settings.setColourSetting(u"HighlightColorEnemy", 5);
    // MouseThread$ set to 0, off its default of 1, saves as MouseThread=off without the "$".
    m_settings.setBoolSetting(u"MouseThread$", 0);
    m_settings.setBoolSetting(u"Footsteps", 0);
    m_settings.setFontSetting(u"ToolTipFont", 2);
    m_settings.setStringSetting(u"Language", u"Deutsch");
    saveGlobalSettings();
    // The unknown lines stay with CRLF endings, and the old managed lines and blanks go. Then come
    // one separator, every boolean, and the changed rows table by table: restart, colour (0x7C00
    // as #f80000, hue 5 as 5), integer, font, string.
    const char* expected
        = "Foo=bar\r\n"
          "LoginServer=10.0.0.1,7775\r\n"
          ";------------------------------\r\n"
          "Sound=on\r\nMusic=on\r\nFootsteps=off\r\nAllowPathfind=on\r\nHoldTabForCombat=on\r\n"
          "OffsetGumps=on\r\nAutoArrangeMinimized=on\r\nAssumePlayAsGhost=off\r\nUseCircleTrans=off\r\n"
          "ScaleBarkTimes=on\r\nFrameSkipping=off\r\nNotorietyQuery=on\r\nShowIntroAnim=off\r\n"
          "OrderCacheOnStartup=off\r\nSaveJournal=off\r\nJournalSaveUnicode=off\r\n"
          "RememberAcctPW=off\r\nGlobalQueue=off\r\nFilterPWOn=off\r\nObscenityFilter=on\r\n"
          "FullScreen=off\r\nUseToolTips=on\r\nPopupHelpEnabled=on\r\nPopupHelpSticky=off\r\n"
          "PopupHelpPersistant=on\r\nTranslationServer=off\r\nTranslationServerAutomatic=on\r\n"
          "ColoredLighting=on\r\nShadedFonts=off\r\nShowIncomingNames=on\r\nStatReport=on\r\n"
          "DarkNights=off\r\nAlwaysRun=off\r\nNewbieDesktop=off\r\nTreeCanopies=off\r\n"
          "Desolation=on\r\nCombatMusic=on\r\nColorOutOfRange=on\r\nShiftForContext=off\r\n"
          "DisableMenubar=off\r\nItemPropsIcon=on\r\nCollectMetrics=on\r\nObjectHandles=on\r\n"
          "IgnoreGuildChat=off\r\nIgnoreAllianceChat=off\r\n"
          "MouseThread=off\r\n"
          "ChatColorInput=#f80000\r\n"
          "HighlightColorEnemy=5\r\n"
          "SoundVol=200\r\n"
          "ToolTipFont=2\r\n"
          "Language=Deutsch\r\n";
    EXPECT_EQ(m_client.read("vo.cfg"), expected);
    // Saving again changes nothing: one separator, never a second.
    saveGlobalSettings();
    EXPECT_EQ(m_client.read("vo.cfg"), expected);
}

TEST_F(RegistryTest, SaverLeavesTheAccountOutWhileThePasswordIsForgotten)
{
    // With the password to be forgotten, AcctPassword, RememberAcctPW and NumPassTries are left
    // out, so AcctID=me becomes the first line.
    m_client.write("vo.cfg", "AcctPassword=abc\r\nAcctID=me\r\nNumPassTries=2\r\n");
    m_files.setForgetAccountPassword(true);
    saveGlobalSettings();
    std::string saved = m_client.read("vo.cfg");
    EXPECT_EQ(saved.substr(0, 11), "AcctID=me\r\n");
    EXPECT_EQ(saved.find("AcctPassword"), std::string::npos);
    EXPECT_EQ(saved.find("RememberAcctPW"), std::string::npos);
    EXPECT_EQ(saved.find("NumPassTries"), std::string::npos);
}

TEST_F(RegistryTest, SaverCreatesNoMissingFile)
{
    // With no vo.cfg in the client directory, the save creates none.
    saveGlobalSettings();
    EXPECT_FALSE(std::filesystem::exists(m_client.path() + "/vo.cfg"));
}

// settings file -> registry -> saver -> file: lines of no setting are kept
// byte for byte, the values come back as they were read.
TEST_F(RegistryTest, RoundTripKeepsUnknownLinesAndValues)
{
    const std::string unknown = "# my notes = keep\r\nLoginServer=login.example.net,7775\r\nAcctID=Someone Else\r\n"
                                "Foo Bar\tBaz\r\n";
    // The fixture's read takes this text as the settings file; MouseThread=fast and the lower-case
    // use565=on must both read back as 1 below.
    read(unknown
        + "Footsteps=off\r\nSoundVol=42\r\nChatColorText=#102030\r\nGamePlayWindowSize=800x600\r\n"
          "MouseThread=fast\r\nuse565=on\r\n");
    saveGlobalSettings();
    std::string first = m_client.read("vo.cfg");
    EXPECT_EQ(first.substr(0, unknown.size()), unknown);

    // A second registry is installed only for reading the saved file. The first is then put back,
    // so the next save writes from m_settings.
    SettingsRegistry again;
    SettingsRegistry* previous = installSettings(&again);
    ASSERT_TRUE(m_files.readConfigFile("vo.cfg", true));
    installSettings(previous);
    EXPECT_EQ(again.getBoolSetting(u"Footsteps"), 0);
    EXPECT_EQ(again.getIntSetting(u"SoundVol"), 42);
    // The comparison is against what m_settings read rather than a literal, so only the round trip
    // is tested.
    EXPECT_EQ(again.getColourSetting(u"ChatColorText"), m_settings.getColourSetting(u"ChatColorText"));
    EXPECT_EQ(again.getStringSetting(u"GamePlayWindowSize"), "800x600");
    EXPECT_EQ(again.restartRow("Use565")->value, 1);
    EXPECT_EQ(again.restartRow("MouseThread")->value, 1);
    // Saving from m_settings again must reproduce the first save byte for byte.
    saveGlobalSettings();
    EXPECT_EQ(m_client.read("vo.cfg"), first);
}

// A settings file damaged or planted with thousands of blank lines: a save
// reads it in one pass and keeps a bounded part of it, the player's own lines
// behind the flood included, then the settings; saving again changes
// nothing. (A file past the bound of its kind is cut where the bound ends,
// as every reader of its kind cuts it.)
struct HugeFileCase {
    const char* name;
    bool characterFile;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const HugeFileCase& fileCase, std::ostream* out) { *out << fileCase.name; }

class HugeSettingsFile : public RegistryTest, public ::testing::WithParamInterface<HugeFileCase> { };

TEST_P(HugeSettingsFile, ASaveKeepsABoundedPartOfIt)
{
    // kMostKeptLines and kLongestBlankRun are the bounds the save is held to; kBlankLines sizes
    // the flood.
    constexpr size_t kBlankLines = 10'000;
    constexpr size_t kMostKeptLines = 1000;
    constexpr size_t kLongestBlankRun = 4;
    std::string file = GetParam().characterFile ? "Desktop/acct/Shard/Hero/vo.cfg" : "vo.cfg";
    if (GetParam().characterFile) {
        m_files.setAccountName("acct");
        m_files.setShardName("Shard");
        m_files.setCharacterName("Hero");
        // The program folder's vo.cfg is written too, as in the per-character save test.
        m_client.write("vo.cfg", "Foo=1\r\n");
    }
    // The planted file has 1 + 10000 + 2 + 3000 × 8 = 34003 lines, since each Mine line is
    // followed by seven blank ones. That is more than the 16384 lines read before the cut, so the
    // cut message is expected.
    std::string planted = "LastServerID=3\r\n";
    planted.reserve(2 * kBlankLines + 100'000);
    for (size_t line = 0; line < kBlankLines; ++line)
        planted += "\r\n";
    planted += "AcctID=me\r\nSoundVol=17\r\n";
    // More lines of no setting than a save keeps, each behind seven blank ones.
    for (int line = 0; line < 3000; ++line)
        planted += "Mine" + std::to_string(line) + "=" + std::to_string(line) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    m_client.write(file, planted);
    m_settings.setBoolSetting(u"Footsteps", 0);

    // The cut is reported on standard error, captured here to check its wording.
    testing::internal::CaptureStderr();
    saveSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("vardun: cut " + file + " after its first 16384 lines"), std::string::npos) << said;
    const std::string saved = m_client.read(file);
    const size_t separator = saved.find(std::string(kSettingsSeparator) + "\r\n");
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(saved.find(kSettingsSeparator, separator + 1), std::string::npos) << "one separator";
    EXPECT_NE(saved.find("\r\nFootsteps=off\r\n", separator), std::string::npos);
    // The old SoundVol line is managed and so dropped, and the registry's SoundVol is at its
    // default, so no SoundVol line remains.
    EXPECT_EQ(saved.find("SoundVol=17"), std::string::npos);

    // The lines kept before the separator: within the bound, no blank run
    // longer than the longest kept, none at the end, the player's own lines
    // behind the flood there in their order.
    std::vector<std::string> kept;
    // Splits the text before the separator at each CRLF into the kept lines.
    for (size_t at = 0; at < separator;) {
        const size_t end = saved.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        kept.push_back(saved.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_LE(kept.size(), kMostKeptLines);
    // More than half the bound must be kept, so a save that keeps almost nothing fails.
    EXPECT_GT(kept.size(), kMostKeptLines / 2);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), "LastServerID=3");
    EXPECT_FALSE(kept.back().empty());
    size_t run = 0;
    size_t longestRun = 0;
    std::vector<std::string> own;
    for (const std::string& line : kept) {
        // run counts consecutive blank lines; longestRun keeps the highest count seen.
        run = line.empty() ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
        if (!line.empty())
            own.push_back(line);
    }
    EXPECT_LE(longestRun, kLongestBlankRun);
    std::vector<std::string> expected { "LastServerID=3", "AcctID=me" };
    // The expected lines are the first two, then Mine0, Mine1 and onward, as many as were kept. So
    // the kept lines are the file's first ones, in order, with none skipped.
    for (size_t line = 0; expected.size() < own.size(); ++line)
        expected.push_back("Mine" + std::to_string(line) + "=" + std::to_string(line));
    EXPECT_EQ(own, expected);

    // A second save reads the file, now within bounds, and must write it back unchanged.
    saveSettings();
    EXPECT_EQ(m_client.read(file), saved);
}

INSTANTIATE_TEST_SUITE_P(Files, HugeSettingsFile,
    ::testing::Values(HugeFileCase { "ProgramFolder", false }, HugeFileCase { "CharacterOwn", true }),
    [](const ::testing::TestParamInfo<HugeFileCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(RegistryTest, PerCharacterSaveNeedsTheCopyAndLeavesTheAccountOut)
{
    m_files.setAccountName("acct");
    m_files.setShardName("Shard");
    m_files.setCharacterName("Hero");
    m_client.write("vo.cfg", "Foo=1\r\n");
    // Without its own vo.cfg the character gets none; a save does not create it.
    saveSettings();
    EXPECT_FALSE(std::filesystem::exists(m_client.path() + "/Desktop/acct/Shard/Hero/vo.cfg"));
    // Once the file exists, a save keeps the player's lines and drops the account lines. It still
    // writes the program folder's vo.cfg with RememberAcctPW=off.
    m_client.write("Desktop/acct/Shard/Hero/vo.cfg", "Mine=1\r\nAcctPassword=x\r\nRememberAcctPW=on\r\n");
    saveSettings();
    std::string own = m_client.read("Desktop/acct/Shard/Hero/vo.cfg");
    EXPECT_EQ(own.substr(0, 8), "Mine=1\r\n");
    EXPECT_EQ(own.find("AcctPassword"), std::string::npos);
    EXPECT_EQ(own.find("RememberAcctPW"), std::string::npos);
    EXPECT_NE(m_client.read("vo.cfg").find("RememberAcctPW=off"), std::string::npos);
}

} // namespace
