// The profession file, the skill names of its Skill lines and the skill
// filter of the skill list.

#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "frontend/profession_list.h"
#include "support/line_end_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A category whose Children use every separator, a top-level profession
// with Desc 4, three Skill lines and three Stat lines, and a child name that
// names no record.
constexpr const char* kFixture = "Begin\n"
                                 "\tName\tFighters\n"
                                 "\tTrueName\t\"the fighters\"\n"
                                 "\tType\tCategory\n"
                                 "\tTopLevel\tTRUE\n"
                                 "\tChildren\tPaladin, Samurai.\"Ghost\"\tlast\n"
                                 "End\n"
                                 "Begin\r\n"
                                 "\tName\t\"Paladin\"\r\n"
                                 "\tDesc\t4\r\n"
                                 "\tTopLevel\ttrue\r\n"
                                 "\tGump\t5591\r\n"
                                 "\tNameId\t1061180\r\n"
                                 "\tDescId\t1061181\r\n"
                                 "\tSkill\tchivalry\t30\r\n"
                                 "\tSkill\tSwordsmanship\t50\r\n"
                                 "\tSkill\tTactics\t20\r\n"
                                 "\tStat\tstr\t45\r\n"
                                 "\tStat\tDEX\t20\r\n"
                                 "\tStat\tInt\t15\r\n"
                                 "\tUnknownKey\t7\r\n"
                                 "End\r\n"
                                 "Begin\n"
                                 "\tName\tSamurai\n"
                                 "\tDesc\t6\n"
                                 "End\n"
                                 "\tName\tOrphan\n"
                                 "End\n";

// The fixture mixes LF and CR LF blocks in one text. The trailing "Name Orphan" block has no
// Begin, so only three records come out. The UnknownKey line is passed over without harm.
TEST(ProfessionFile, ReadsTheFixture)
{
    const std::vector<ProfessionRecord> records = parseProfessions(kFixture);
    ASSERT_EQ(records.size(), 3u);
    const ProfessionRecord& category = records[0];
    EXPECT_EQ(category.name, "Fighters");
    // The quotes around a TrueName are dropped, so "the fighters" is stored without them.
    EXPECT_EQ(category.trueName, "the fighters");
    EXPECT_TRUE(category.category);
    EXPECT_TRUE(category.topLevel);
    // The comma with its space, the full stop, the quotes and the tab each split the Children
    // value. No empty name is left between them, so four names come out.
    EXPECT_EQ(category.children, (std::vector<std::string> { "Paladin", "Samurai", "Ghost", "last" }));
    // A record named in no Children list keeps parent -1. Paladin and Samurai get parent 0 because
    // the category at index 0 names them.
    EXPECT_EQ(category.parent, -1);

    const ProfessionRecord& paladin = records[1];
    EXPECT_EQ(paladin.name, "Paladin");
    EXPECT_EQ(paladin.id, 4);
    EXPECT_TRUE(paladin.topLevel);
    EXPECT_FALSE(paladin.category);
    EXPECT_EQ(paladin.buttonArt, 5591);
    EXPECT_EQ(paladin.nameTextId, 1061180);
    EXPECT_EQ(paladin.descriptionTextId, 1061181);
    ASSERT_EQ(paladin.skills.size(), 3u);
    // Skill names are matched to numbers ignoring case. The lowercase "chivalry" still gives 51,
    // as Swordsmanship gives 40 and Tactics 27.
    EXPECT_EQ(paladin.skills[0].number, 51);
    EXPECT_EQ(paladin.skills[0].value, 30);
    EXPECT_EQ(paladin.skills[1].number, 40);
    EXPECT_EQ(paladin.skills[2].number, 27);
    // Stat keys are also matched ignoring case: str, DEX and Int each land in their field.
    EXPECT_EQ(paladin.strength, 45);
    EXPECT_EQ(paladin.dexterity, 20);
    EXPECT_EQ(paladin.intelligence, 15);
    EXPECT_EQ(paladin.parent, 0);

    // Samurai has no TopLevel line, so it stays false. "Ghost" and "last" name no record and
    // create none.
    EXPECT_EQ(records[2].name, "Samurai");
    EXPECT_EQ(records[2].parent, 0);
    EXPECT_FALSE(records[2].topLevel);
}

// CR, LF and CR LF each end one line, whatever system wrote the file: the
// fixture reads the same with each.
class ProfessionLineEnds : public ::testing::TestWithParam<test::LineEndRow> { };

// Every LF of the fixture becomes the row's line end. The CR LF lines then turn into CR CR (for
// CR) or CR CR LF (for CR LF), so these rows also show that an empty line between two ends is
// harmless.
TEST_P(ProfessionLineEnds, EachEndsOneLine)
{
    std::string text;
    for (char c : std::string(kFixture))
        text += c == '\n' ? std::string(GetParam().lineEnd) : std::string(1, c);
    const std::vector<ProfessionRecord> records = parseProfessions(text);
    const std::vector<ProfessionRecord> expected = parseProfessions(kFixture);
    // Only a sample of fields is compared. The records must agree in count and order first, or the
    // loop would pair the wrong ones.
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].name, expected[i].name);
        EXPECT_EQ(records[i].trueName, expected[i].trueName);
        EXPECT_EQ(records[i].children, expected[i].children);
        EXPECT_EQ(records[i].skills.size(), expected[i].skills.size());
        EXPECT_EQ(records[i].strength, expected[i].strength);
        EXPECT_EQ(records[i].descriptionTextId, expected[i].descriptionTextId);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProfessionLineEnds, ::testing::ValuesIn(test::lineEndRows()), test::lineEndRowName);

TEST(ProfessionFile, LongNamesAreCutToTheirFields)
{
    const std::string longName(300, 'n');
    // A space, not a tab, separates key and value here. Both 300-character values must be cut down
    // to the field limit rather than overflow.
    const std::string text = "Begin\nName " + longName + "\nTrueName \"" + longName + "\"\nEnd\n";
    const std::vector<ProfessionRecord> records = parseProfessions(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name.size(), ProfessionRecord::kMaxNameLength);
    EXPECT_EQ(records[0].trueName.size(), ProfessionRecord::kMaxNameLength);
}

struct BadFile {
    const char* name;
    const char* text;
    size_t records;
};

class ProfessionBadInput : public ::testing::TestWithParam<BadFile> { };

// Each case checks only how many records survive. A stray End before any Begin is ignored. A Begin
// that never meets End yields nothing. Keys without values and an unknown skill still leave their
// record. A last End with no newline still closes its record.
TEST_P(ProfessionBadInput, IsReadWithoutHarm)
{
    const BadFile& bad = GetParam();
    EXPECT_EQ(parseProfessions(bad.text).size(), bad.records);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfessionBadInput,
    ::testing::Values(BadFile { "Empty", "", 0 }, BadFile { "EndBeforeBegin", "End\nBegin\nName A\nEnd\n", 1 },
        BadFile { "NoEnd", "Begin\nName A\n", 0 }, BadFile { "KeysWithoutValues", "Begin\nName\nSkill\nStat\nDesc\nEnd\n", 1 },
        BadFile { "UnknownSkill", "Begin\nSkill Juggling 50\nEnd\n", 1 },
        BadFile { "NoNewlineAtEnd", "Begin\nName A\nEnd", 1 }),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

// A skill's number is its index in professionSkillNames, which holds 55 names, 0 through 54.
// Lookups ignore case, and an unknown or empty name gives -1.
TEST(SkillNames, NumbersFollowTheListAndIgnoreCase)
{
    EXPECT_EQ(skillNumberFromName("Alchemy"), 0);
    EXPECT_EQ(skillNumberFromName("evaluateintelligence"), 16);
    EXPECT_EQ(skillNumberFromName("Spellweaving"), 54);
    EXPECT_EQ(skillNumberFromName("Juggling"), -1);
    EXPECT_EQ(skillNumberFromName(""), -1);
    EXPECT_EQ(professionSkillNames().size(), 55u);
}

struct OfferCase {
    const char* name;
    uint32_t features;
    bool flag5;
    bool flag7;
    bool editServer;
    const char* skill;
    bool offered;
};

class SkillOffer : public ::testing::TestWithParam<OfferCase> {
protected:
    // The features, the character list flags and the settings are shared state. They are cleared
    // after each case so the next one starts from zero.
    void TearDown() override
    {
        setServerFeatures(0);
        storeCharacterListFlags(0);
        resetConfigValues();
    }
};

TEST_P(SkillOffer, FollowsTheFeaturesFlagsAndEditServer)
{
    const OfferCase& c = GetParam();
    setServerFeatures(c.features);
    // flag5 sets bit 5 (0x20) of the character list flags and flag7 sets bit 7 (0x80). Any nonzero
    // edit server address counts as present; 0x7F000001 is 127.0.0.1.
    storeCharacterListFlags((c.flag5 ? 0x20u : 0u) | (c.flag7 ? 0x80u : 0u));
    resetConfigValues();
    if (c.editServer)
        configValues().editServer.address = 0x7F000001;
    EXPECT_EQ(isSkillNameOffered(c.skill), c.offered);
}

// The table pins the rules. Stealth, Remove Trap and Spellweaving are never offered, even with
// every feature bit set. Necromancy and Chivalry need feature 0x10 and also flag bit 5 or an edit
// server. Focus needs only flag bit 5 or an edit server, with no feature. Bushido and Ninjitsu
// need feature 0x40 and also flag bit 7 or an edit server. Flag bit 5 does not open them.
INSTANTIATE_TEST_SUITE_P(Cases, SkillOffer,
    ::testing::Values(OfferCase { "StealthNever", 0xFF, true, true, true, "Stealth", false },
        OfferCase { "RemoveTrapNever", 0xFF, true, true, true, "remove trap", false },
        OfferCase { "SpellweavingNever", 0xFF, true, true, true, "Spellweaving", false },
        OfferCase { "OrdinarySkill", 0, false, false, false, "Alchemy", true },
        OfferCase { "NecromancyNoFlagWithFeature", 0x10, false, false, false, "Necromancy", false },
        OfferCase { "ChivalryNoFlagWithFeature", 0x10, false, false, false, "Chivalry", false },
        OfferCase { "FocusNoFlagWithFeature", 0x10, false, false, false, "Focus", false },
        OfferCase { "NecromancyFlagNoFeature", 0, true, false, false, "Necromancy", false },
        OfferCase { "FocusFlagNoFeature", 0, true, false, false, "Focus", true },
        OfferCase { "NecromancyBoth", 0x10, true, false, false, "Necromancy", true },
        OfferCase { "ChivalryBoth", 0x10, true, false, false, "chivalry", true },
        OfferCase { "NecromancyEditServer", 0x10, false, false, true, "Necromancy", true },
        OfferCase { "FocusEditServerNoFeature", 0, false, false, true, "Focus", true },
        OfferCase { "BushidoNoFeature", 0, false, true, false, "Bushido", false },
        OfferCase { "BushidoNoFlag", 0x40, false, false, false, "Bushido", false },
        OfferCase { "BushidoBoth", 0x40, false, true, false, "Bushido", true },
        OfferCase { "NinjitsuEditServer", 0x40, false, false, true, "Ninjitsu", true },
        OfferCase { "NinjitsuFlag5Only", 0x40, true, false, false, "Ninjitsu", false }),
    [](const ::testing::TestParamInfo<OfferCase>& param) { return std::string(param.param.name); });

} // namespace
