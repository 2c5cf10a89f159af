// The macro files: key lines scanned from their end, '+' lines of UTF-16
// units (with the blank repair), the argument kinds read and written back,
// the ten-action bound, and the character's file on disk.

#include "windows/macro_files.h"

#include "key_names_file.h"

#include "data/settings_fixture.h"
#include "data/skill_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace, where the macro names would meet
// others of the same spelling.
namespace {
namespace macro_files {

using namespace macro;

// A spell table of three spells.
class ThreeSpells final : public SpellNames {
public:
    // ThreeSpells answers ids 5, 42 and 101 for indices 0, 1 and anything else, so the three-spell
    // count covers every id it can give; any other id is named "Bad Spell", which the UnknownSpell
    // row expects the writer to emit for argument 0.
    int32_t spellCount() override { return 3; }
    int32_t spellIdByIndex(int32_t index) override { return index == 0 ? 5 : index == 1 ? 42 : 101; }
    std::string spellName(int32_t id) override
    {
        return id == 5 ? "Magic Arrow" : id == 42 ? "Energy Bolt" : id == 101 ? "Animate Dead" : "Bad Spell";
    }
};

// The key names as "keynames.txt" gives them: the built-in names.
KeyNameTable builtInKeyNames()
{
    // Every scan code from 0 to kKeyNameCount - 1 gets its built-in name, so F1 (scan 59) and Num
    // 1 (scan 79) both resolve when a written file is read back.
    KeyNameTable names {};
    for (int32_t scan = 0; scan < kKeyNameCount; ++scan)
        names[size_t(scan)] = std::string(keyNameForScanCode(scan));
    return names;
}

// A '+' line as the writer stores it, before the text stream's CR LF.
std::string wideLine(std::u16string_view text)
{
    std::string line = "+";
    for (char16_t unit : text) {
        line.push_back(char(unit & 0xFF));
        line.push_back(char(unit >> 8));
    }
    return line;
}

// Installs ThreeSpells as the SpellNames service for the whole of each test, so spell names and
// ids resolve against these three.
class MacroFilesTest : public ::testing::Test {
protected:
    MacroFilesTest()
        : m_spells(m_spellTable)
    {
    }
    // Declared before m_spells so the table is built before the scoped service refers to it and is
    // destroyed after it, since members are destroyed in reverse order.
    ThreeSpells m_spellTable;
    ScopedService<SpellNames> m_spells;
};

TEST_F(MacroFilesTest, KeyLinesActionsAndUnknownNamesAreReadAsTheFileGivesThem)
{
    // Only scan codes 59 and 79 have names here, so the F2 key line matches nothing and its macro
    // is not read.
    KeyNameTable keyNames {};
    keyNames[59] = "F1";
    keyNames[79] = "Num 1";
    // Traced: "F1 0 0 1" gives control 0, alt 0, shift 1; "Num 1 1 0 0" gives control 1; the wide
    // CastSpell line resolves to id 5; Walk NE gives 2; "Bogus" ends that macro, so "Say never
    // read" is dropped; the F2 block and the short "F1 0 1" line give no macro, leaving two.
    const std::string file = "F1 0 0 1\r\n"
                             "Say hello  world\r\n"
                             "########\r\n"
                             "\r\n"
                             "Num 1 1 0 0\r\n"
        + wideLine(u"CastSpell Magic Arrow") + "\r\n"
        + "Walk NE\r\n"
          "Bogus\r\n"
          "Say never read\r\n"
          "########\r\n"
          "F2 0 0 0\r\n"
          "Say unknown key\r\n"
          "########\r\n"
          "F1 0 1\r\n"
          "Say too few flags\r\n"
          "########\r\n";
    const std::vector<MacroRecord> macros = parseMacroFile(file, keyNames);
    ASSERT_EQ(macros.size(), 2u);

    const MacroRecord& f1 = macros[0];
    // F1's virtual key comes from its scan code, and keyData keeps that scan code above bit 16: 59
    // << 16 is 0x3B0000.
    EXPECT_EQ(f1.virtualKey, 0x70u);
    EXPECT_EQ(f1.keyData, 59u << 16);
    EXPECT_FALSE(f1.control);
    EXPECT_FALSE(f1.alt);
    EXPECT_TRUE(f1.shift);
    ASSERT_EQ(f1.count, 1);
    EXPECT_EQ(f1.actions[0].action, kSay);
    // The two blanks in "hello  world" are read as one.
    EXPECT_EQ(f1.actions[0].text, u"hello world");

    // The name ends in a digit: only the last three '0'/'1' are flags.
    const MacroRecord& num1 = macros[1];
    // scanCode() reads 79 back out of keyData, and Num 1's virtual key is 0x23.
    EXPECT_EQ(num1.scanCode(), 79);
    EXPECT_EQ(num1.virtualKey, 0x23u);
    EXPECT_TRUE(num1.control);
    EXPECT_FALSE(num1.shift);
    // The unknown action ends the macro: what came before it stays.
    ASSERT_EQ(num1.count, 2);
    EXPECT_EQ(num1.actions[0].action, kCastSpell);
    EXPECT_EQ(num1.actions[0].argument, 5);
    EXPECT_EQ(num1.actions[1].action, kWalk);
    EXPECT_EQ(num1.actions[1].argument, 2);
}

TEST_F(MacroFilesTest, WithoutKeyNamesNoMacroIsRead)
{
    // With an empty name table no key line can match, so even a well-formed F1 block gives no
    // macro.
    EXPECT_TRUE(parseMacroFile("F1 0 0 0\r\nSay hi\r\n########\r\n", KeyNameTable {}).empty());
}

// One row per argument kind: the line as read, the action, argument and text it must give, and the
// line formatMacroAction must write back.
struct RoundTripCase {
    const char* name;
    const char* line;
    int32_t action;
    int32_t argument;
    std::u16string text;
    const char* written;
};

class MacroRoundTrip : public MacroFilesTest, public ::testing::WithParamInterface<RoundTripCase> { };

TEST_P(MacroRoundTrip, ALineReadsToItsArgumentAndIsWrittenBackSo)
{
    const RoundTripCase& c = GetParam();
    MacroAction action;
    ASSERT_TRUE(parseMacroAction(c.line, action));
    EXPECT_EQ(action.action, c.action);
    EXPECT_EQ(action.argument, c.argument);
    EXPECT_EQ(action.text, c.text);
    const std::u16string written = formatMacroAction(action);
    // The expected line is ASCII, widened one char per unit so that it can be compared with the
    // writer's UTF-16 output.
    EXPECT_EQ(written, std::u16string(c.written, c.written + std::char_traits<char>::length(c.written)));

    // Saved and loaded, the action is the same.
    MacroRecord record;
    // Wraps the parsed action as the only action of an F1 macro, so the key line written names a
    // built-in key and the file reads back as exactly one record.
    record.keyData = 59u << 16;
    record.virtualKey = 0x70;
    record.count = 1;
    record.actions[0] = action;
    const std::vector<MacroRecord> back = parseMacroFile(formatMacroFile({ record }), builtInKeyNames());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].count, 1);
    EXPECT_EQ(back[0].actions[0].action, action.action);
    EXPECT_EQ(back[0].actions[0].argument, action.argument);
    EXPECT_EQ(back[0].actions[0].text, action.text);
}

// Runs of blanks collapse in text; a bare "Say" writes "Say " with its trailing blank; Delay and
// range numbers stay text with argument 0; an unknown direction reads 0 and writes NW; "Spellbook"
// reads as window 5 and writes MageSpellbook; a missing hand is 2 (RightHand); virtue names match
// in any case, and a missing virtue is 1 (Honor); WresStun reads as SecondaryAbility; LastTarget
// drops its argument.
INSTANTIATE_TEST_SUITE_P(Kinds, MacroRoundTrip,
    ::testing::Values(RoundTripCase { "Text", "Yell  run   away", kYell, 0, u"run away", "Yell run away" },
        RoundTripCase { "EmptyText", "Say", kSay, 0, u"", "Say " },
        RoundTripCase { "Delay", "Delay 10", kDelay, 0, u"10", "Delay 10" },
        RoundTripCase { "SignedRange", "ModifyUpdateRange -3", kModifyUpdateRange, 0, u"-3", "ModifyUpdateRange -3" },
        RoundTripCase { "Direction", "Walk SW", kWalk, 6, u"", "Walk SW" },
        RoundTripCase { "UnknownDirection", "Walk up", kWalk, 0, u"", "Walk NW" },
        RoundTripCase { "Window", "Close Journal", kClose, 3, u"", "Close Journal" },
        RoundTripCase { "OldSpellbookName", "Open Spellbook", kOpen, 5, u"", "Open MageSpellbook" },
        RoundTripCase { "Spell", "CastSpell Energy Bolt", kCastSpell, 42, u"", "CastSpell Energy Bolt" },
        RoundTripCase { "UnknownSpell", "CastSpell Fly", kCastSpell, 0, u"", "CastSpell Bad Spell" },
        RoundTripCase { "LeftHand", "Arm/Disarm LeftHand", kArmDisarm, 1, u"", "Arm/Disarm LeftHand" },
        RoundTripCase { "NoHand", "Arm/Disarm", kArmDisarm, 2, u"", "Arm/Disarm RightHand" },
        RoundTripCase { "Virtue", "InvokeVirtue valor", kInvokeVirtue, 3, u"", "InvokeVirtue Valor" },
        RoundTripCase { "UnknownVirtue", "InvokeVirtue", kInvokeVirtue, 1, u"", "InvokeVirtue Honor" },
        RoundTripCase { "OldAbilityName", "WresStun", kSecondaryAbility, 0, u"", "SecondaryAbility " },
        RoundTripCase { "NoArgument", "LastTarget ignored", kLastTarget, 0, u"", "LastTarget " }),
    [](const ::testing::TestParamInfo<RoundTripCase>& row) { return std::string(row.param.name); });

// The action vocabulary row by row: a file line naming the action reads as
// the row's number, the number's name and argument kind are the row's; the
// window names of Open, Close, Minimize and Maximize read as their index.
struct ActionRow {
    int32_t number;
    const char* name;
    ArgumentKind kind;
};

// Numbers 1 to 49 in order, one row each; the test below checks that 50 has no name.
const ActionRow kActionRows[] = {
    { 1, "Say", ArgumentKind::Text },
    { 2, "Emote", ArgumentKind::Text },
    { 3, "Whisper", ArgumentKind::Text },
    { 4, "Yell", ArgumentKind::Text },
    { 5, "Walk", ArgumentKind::Direction },
    { 6, "War/Peace", ArgumentKind::None },
    { 7, "Paste", ArgumentKind::None },
    { 8, "Open", ArgumentKind::Window },
    { 9, "Close", ArgumentKind::Window },
    { 10, "Minimize", ArgumentKind::Window },
    { 11, "Maximize", ArgumentKind::Window },
    { 12, "OpenDoor", ArgumentKind::None },
    { 13, "UseSkill", ArgumentKind::Skill },
    { 14, "LastSkill", ArgumentKind::None },
    { 15, "CastSpell", ArgumentKind::Spell },
    { 16, "LastSpell", ArgumentKind::None },
    { 17, "LastObject", ArgumentKind::None },
    { 18, "Bow", ArgumentKind::None },
    { 19, "Salute", ArgumentKind::None },
    { 20, "QuitGame", ArgumentKind::None },
    { 21, "AllNames", ArgumentKind::None },
    { 22, "LastTarget", ArgumentKind::None },
    { 23, "TargetSelf", ArgumentKind::None },
    { 24, "Arm/Disarm", ArgumentKind::Hand },
    { 25, "WaitForTarg", ArgumentKind::None },
    { 26, "TargetNext", ArgumentKind::None },
    { 27, "AttackLast", ArgumentKind::None },
    { 28, "Delay", ArgumentKind::Text },
    { 29, "CircleTrans", ArgumentKind::None },
    { 30, "Command", ArgumentKind::None },
    { 31, "CloseGumps", ArgumentKind::None },
    { 32, "AlwaysRun", ArgumentKind::None },
    { 33, "SaveDesktop", ArgumentKind::None },
    { 34, "KillGumpOpen", ArgumentKind::None },
    { 35, "PrimaryAbility", ArgumentKind::None },
    { 36, "SecondaryAbility", ArgumentKind::None },
    { 37, "EquipLastWeapon", ArgumentKind::None },
    { 38, "SetUpdateRange", ArgumentKind::Text },
    { 39, "ModifyUpdateRange", ArgumentKind::Text },
    { 40, "IncreaseUpdateRange", ArgumentKind::None },
    { 41, "DecreaseUpdateRange", ArgumentKind::None },
    { 42, "MaxUpdateRange", ArgumentKind::None },
    { 43, "MinUpdateRange", ArgumentKind::None },
    { 44, "DefaultUpdateRange", ArgumentKind::None },
    { 45, "UpdateRangeInfo", ArgumentKind::None },
    { 46, "EnableRangeColor", ArgumentKind::None },
    { 47, "DisableRangeColor", ArgumentKind::None },
    { 48, "ToggleRangeColor", ArgumentKind::None },
    { 49, "InvokeVirtue", ArgumentKind::Virtue },
};

TEST_F(MacroFilesTest, EveryActionOfTheVocabularyReadsAsItsNumber)
{
    // Each row is checked three ways: the number's name, the number's argument kind, and the bare
    // name parsed back to the number.
    for (const ActionRow& row : kActionRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(actionName(row.number), row.name);
        EXPECT_EQ(argumentKind(row.number), row.kind);
        MacroAction action;
        ASSERT_TRUE(parseMacroAction(row.name, action));
        EXPECT_EQ(action.action, row.number);
    }
    EXPECT_TRUE(actionName(50).empty());
    // Window names in index order, 0 to 19: Journal is 3 and MageSpellbook 5, matching the Close
    // and Open rows of the round trip.
    const char* const windows[] = { "Configuration", "Paperdoll", "Status", "Journal", "Skills", "MageSpellbook", "Chat",
        "Backpack", "Overview", "Mail", "PartyManifest", "PartyChat", "NecroSpellbook", "PaladinSpellbook", "CombatBook",
        "BushidoSpellbook", "NinjitsuSpellbook", "Guild", "SpellWeavingSpellbook", "QuestLog" };
    for (int32_t index = 0; index < int32_t(std::size(windows)); ++index) {
        SCOPED_TRACE(windows[index]);
        EXPECT_EQ(windowName(index), windows[index]);
        MacroAction action;
        // Each window name is read after "Maximize " and gives back its own index.
        ASSERT_TRUE(parseMacroAction(std::string("Maximize ") + windows[index], action));
        EXPECT_EQ(action.action, kMaximize);
        EXPECT_EQ(action.argument, index);
    }
}

TEST_F(MacroFilesTest, UnknownActionsAndCaseAreRefused)
{
    MacroAction action;
    action.action = kSay;
    // Action names match case exactly, and a refused line leaves kNone in place of the kSay set
    // before it.
    EXPECT_FALSE(parseMacroAction("say hi", action));
    EXPECT_EQ(action.action, kNone);
    EXPECT_FALSE(parseMacroAction("", action));
    // A '+' with no units after it is refused, just as an empty line is.
    EXPECT_FALSE(parseMacroAction("+", action));
}

TEST_F(MacroFilesTest, AWideLineWhoseZeroBytesBecameBlanksIsRepaired)
{
    MacroAction action;
    // Read in pairs after the '+', "S a y   h i " gives the units S, a, y, a blank, h and i once
    // each blank standing in for a zero high byte is taken back to zero, that is "Say hi".
    ASSERT_TRUE(parseMacroAction("+S a y   h i ", action));
    EXPECT_EQ(action.action, kSay);
    EXPECT_EQ(action.text, u"hi");
    // Units past Latin-1 survive the wide form.
    ASSERT_TRUE(parseMacroAction(wideLine(u"Say \u4F60\u597D"), action));
    EXPECT_EQ(action.text, u"\u4F60\u597D");
}

TEST_F(MacroFilesTest, UseSkillMatchesTheLastSkillOfTheName)
{
    // The global skill table is saved here and put back at the end, so the two names set for this
    // test do not reach other tests.
    SkillNameTable saved = skillNameTable();
    skillNameTable() = SkillNameTable {};
    skillNameTable().setSkill(3, 1, "Arms Lore");
    skillNameTable().setSkill(9, 1, "Hiding");
    MacroAction action;
    // The blanks in "Arms   Lore" collapse before matching, so the name finds skill 3; an unlisted
    // name such as Juggling reads as 0.
    ASSERT_TRUE(parseMacroAction("UseSkill Arms   Lore", action));
    EXPECT_EQ(action.argument, 3);
    EXPECT_EQ(formatMacroAction(action), u"UseSkill Arms Lore");
    ASSERT_TRUE(parseMacroAction("UseSkill Juggling", action));
    EXPECT_EQ(action.argument, 0);
    skillNameTable() = saved;
}

TEST_F(MacroFilesTest, WithoutASpellTableTheSpellsNameIsKeptForTheWriter)
{
    // A bare SpellNames gives no table, so the spell id stays 0, but the parsed name is still
    // written back with its blanks collapsed.
    SpellNames none;
    ScopedService<SpellNames> noTable(none);
    MacroAction action;
    ASSERT_TRUE(parseMacroAction("CastSpell Magic  Arrow", action));
    EXPECT_EQ(action.argument, 0);
    EXPECT_EQ(formatMacroAction(action), u"CastSpell Magic Arrow");
}

TEST_F(MacroFilesTest, AMacroHoldsTenActions)
{
    // Twelve Say lines under one key: only the first kMaxActions are kept, so the text of
    // actions[9] is "9", and the surplus lines do not swallow the F2 macro that follows.
    std::string file = "F1 0 0 0\r\n";
    for (int i = 0; i < 12; ++i)
        file += "Say " + std::to_string(i) + "\r\n";
    file += "########\r\nF2 0 0 0\r\nBow\r\n########\r\n";
    const std::vector<MacroRecord> macros = parseMacroFile(file, builtInKeyNames());
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].count, kMaxActions);
    EXPECT_EQ(macros[0].actions[9].text, u"9");
    EXPECT_EQ(macros[1].actions[0].action, kBow);
}

// Works on files through SettingsFixture's m_client and frees the loaded macros afterwards, so the
// global list never carries over into the next test.
class MacroFileOnDisk : public SettingsFixture {
protected:
    MacroFileOnDisk()
        : m_spells(m_spellTable)
    {
    }
    ~MacroFileOnDisk() override { freeMacros(); }
    ThreeSpells m_spellTable;
    ScopedService<SpellNames> m_spells;
};

TEST_F(MacroFileOnDisk, TheCharactersMacrosAreWrittenWithCrLfAndReadBack)
{
    // The key names file is written first, because without names no key line is read.
    m_client.write(kKeyNamesFile, windows_test::builtInKeyNamesFile());
    m_client.write(kMacrosFile, "F1 0 0 1\r\nSay hi\r\n########\r\n");
    loadMacros();
    ASSERT_EQ(macroList().macros.size(), 1u);
    // The generation is kept so the reload further down can be shown to change it.
    const uint32_t generation = macroList().generation;

    MacroRecord record;
    // Num 1 with alt set: its key line is written with flags "0 1 0", in the order control, alt,
    // shift.
    record.keyData = 79u << 16;
    record.virtualKey = virtualKeyForScanCode(79);
    record.alt = true;
    record.count = 1;
    record.actions[0].action = kCastSpell;
    record.actions[0].argument = 101;
    std::vector<MacroRecord> list = macroList().macros;
    list.push_back(record);
    macroList().replace(std::move(list));
    ASSERT_TRUE(saveMacros());
    // Every action line is written in the '+' wide form, even "Say hi", which was read as plain
    // text, and argument 101 is written by its spell name.
    EXPECT_EQ(m_client.read(kMacrosFile),
        "F1 0 0 1\r\n" + wideLine(u"Say hi") + "\r\n########\r\nNum 1 0 1 0\r\n" + wideLine(u"CastSpell Animate Dead")
            + "\r\n########\r\n");

    loadMacros();
    // A reload always gives a new generation number, even when the file's contents are unchanged.
    EXPECT_NE(macroList().generation, generation);
    ASSERT_EQ(macroList().macros.size(), 2u);
    EXPECT_TRUE(macroList().macros[1].alt);
    EXPECT_EQ(macroList().macros[1].actions[0].argument, 101);
}

// Letters whose low or high byte is a line feed or a carriage return, in the
// texts of a macro the player saves: the file written and read again gives
// every text whole, the actions after them and the next macro, and the file
// counts as read whole, so the next save writes it again.
struct LineEndByteCase {
    const char* name;
    char16_t letter;
};

class LineEndBytes : public MacroFileOnDisk, public testing::WithParamInterface<LineEndByteCase> { };

TEST_P(LineEndBytes, AreSavedAndReadBackInTheirTexts)
{
    // The letters' bytes include 0x0A or 0x0D as the low byte (as in 0x010A), as the high byte (as
    // in 0x0A0F or 0x0D15), or as both (as in 0x0A0A).
    const char16_t letter = GetParam().letter;
    m_client.write(kKeyNamesFile, windows_test::builtInKeyNamesFile());
    loadMacros();
    MacroRecord record;
    record.keyData = 59u << 16;
    record.virtualKey = virtualKeyForScanCode(59);
    // The letter is placed at the start and end of one text and doubled in a second, with a Bow
    // after them and a second macro after that, so a line split at any of these bytes would show
    // up.
    record.count = 3;
    record.actions[0].action = kSay;
    record.actions[0].text = std::u16string(1, letter) + u"a" + letter;
    record.actions[1].action = kEmote;
    record.actions[1].text = std::u16string(2, letter);
    record.actions[2].action = kBow;
    MacroRecord next;
    next.keyData = 60u << 16;
    next.virtualKey = virtualKeyForScanCode(60);
    next.count = 1;
    next.actions[0].action = kYell;
    next.actions[0].text = std::u16string(1, letter);
    macroList().replace({ record, next });
    ASSERT_TRUE(saveMacros());

    loadMacros();
    const std::vector<MacroRecord>& back = macroList().macros;
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(back[0].count, 3);
    EXPECT_EQ(back[0].actions[0].text, record.actions[0].text);
    EXPECT_EQ(back[0].actions[1].text, record.actions[1].text);
    EXPECT_EQ(back[0].actions[2].action, kBow);
    ASSERT_EQ(back[1].count, 1);
    EXPECT_EQ(back[1].actions[0].text, next.actions[0].text);
    // An empty unreadFiles means the file counted as read whole, so the next save is not held
    // back.
    EXPECT_TRUE(macroList().unreadFiles.empty());
    EXPECT_TRUE(saveMacros());
}

INSTANTIATE_TEST_SUITE_P(Macros, LineEndBytes,
    testing::Values(LineEndByteCase { "LatinCWithDotAbove", u'\u010A' }, LineEndByteCase { "LatinCWithCaron", u'\u010D' },
        LineEndByteCase { "CyrillicNje", u'\u040A' }, LineEndByteCase { "ThaiCho", u'\u0E0A' },
        LineEndByteCase { "MalayalamUu", u'\u0D0A' }, LineEndByteCase { "GurmukhiUu", u'\u0A0A' },
        LineEndByteCase { "GurmukhiEe", u'\u0A0F' }, LineEndByteCase { "MalayalamKa", u'\u0D15' }),
    [](const testing::TestParamInfo<LineEndByteCase>& row) { return std::string(row.param.name); });

// No macros file is written, so loading gives an empty list and no failure.
TEST_F(MacroFileOnDisk, AMissingFileGivesAnEmptyList)
{
    m_client.write(kKeyNamesFile, windows_test::builtInKeyNamesFile());
    loadMacros();
    EXPECT_TRUE(macroList().macros.empty());
}

} // namespace macro_files
} // namespace
