// Every spell of every book, with its name and reagents as the books list
// them, walked through the table the spellbook and the macros read.
#include "windows/spell_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected row of the spell table: the spell's id, its name as the table must give it, and its
// reagents in the order the table must list them.
struct SpellRowCase {
    int32_t id;
    // Empty for every spell from id 201 upwards, so those ids must answer an empty reagent string.
    const char* name;
    std::vector<const char*> reagents;
};

// The 120 rows run in ascending id order, and EveryOtherIdIsABadSpell depends on that order to
// walk ids and rows side by side. Ids between the books' ranges (65 to 100, 118 to 200, 211 to 400
// and so on) are absent and must answer as unknown ones.
const SpellRowCase kSpellRows[] = {
    { 1, "Clumsy", { "Bloodmoss", "Nightshade" } },
    { 2, "Create Food", { "Garlic", "Ginseng", "Mandrake Root" } },
    { 3, "Feeblemind", { "Ginseng", "Nightshade" } },
    { 4, "Heal", { "Garlic", "Ginseng", "Spiders' Silk" } },
    { 5, "Magic Arrow", { "Sulfurous Ash" } },
    { 6, "Night Sight", { "Spiders' Silk", "Sulfurous Ash" } },
    { 7, "Reactive Armor", { "Garlic", "Sulfurous Ash", "Spiders' Silk" } },
    { 8, "Weaken", { "Garlic", "Nightshade" } },
    { 9, "Agility", { "Bloodmoss", "Mandrake Root" } },
    { 10, "Cunning", { "Mandrake Root", "Nightshade" } },
    { 11, "Cure", { "Garlic", "Ginseng" } },
    { 12, "Harm", { "Nightshade", "Spiders' Silk" } },
    { 13, "Magic Trap", { "Garlic", "Sulfurous Ash", "Spiders' Silk" } },
    { 14, "Magic Untrap", { "Bloodmoss", "Sulfurous Ash" } },
    { 15, "Protection", { "Garlic", "Ginseng", "Sulfurous Ash" } },
    { 16, "Strength", { "Mandrake Root", "Nightshade" } },
    { 17, "Bless", { "Garlic", "Mandrake Root" } },
    { 18, "Fireball", { "Black Pearl" } },
    { 19, "Magic Lock", { "Sulfurous Ash", "Bloodmoss", "Garlic" } },
    { 20, "Poison", { "Nightshade" } },
    { 21, "Telekinesis", { "Bloodmoss", "Mandrake Root" } },
    { 22, "Teleport", { "Bloodmoss", "Mandrake Root" } },
    { 23, "Unlock", { "Bloodmoss", "Sulfurous Ash" } },
    { 24, "Wall of Stone", { "Bloodmoss", "Garlic" } },
    { 25, "Arch Cure", { "Garlic", "Ginseng", "Mandrake Root" } },
    { 26, "Arch Protection", { "Garlic", "Ginseng", "Mandrake Root", "Sulfurous Ash" } },
    { 27, "Curse", { "Garlic", "Nightshade", "Sulfurous Ash" } },
    { 28, "Fire Field", { "Black Pearl", "Spiders' Silk", "Sulfurous Ash" } },
    { 29, "Greater Heal", { "Garlic", "Ginseng", "Mandrake Root", "Spiders' Silk" } },
    { 30, "Lightning", { "Mandrake Root", "Sulfurous Ash" } },
    { 31, "Mana Drain", { "Black Pearl", "Mandrake Root", "Spiders' Silk" } },
    { 32, "Recall", { "Black Pearl", "Bloodmoss", "Mandrake Root" } },
    { 33, "Blade Spirits", { "Black Pearl", "Mandrake Root", "Nightshade" } },
    { 34, "Dispel Field", { "Garlic", "Black Pearl", "Spiders' Silk", "Sulfurous Ash" } },
    { 35, "Incognito", { "Bloodmoss", "Garlic", "Nightshade" } },
    { 36, "Magic Reflection", { "Garlic", "Mandrake Root", "Spiders' Silk" } },
    { 37, "Mind Blast", { "Black Pearl", "Mandrake Root", "Nightshade", "Sulfurous Ash" } },
    { 38, "Paralyze", { "Garlic", "Mandrake Root", "Spiders' Silk" } },
    { 39, "Poison Field", { "Black Pearl", "Nightshade", "Spiders' Silk" } },
    { 40, "Summ. Creature", { "Bloodmoss", "Mandrake Root", "Spiders' Silk" } },
    { 41, "Dispel", { "Garlic", "Mandrake Root", "Sulfurous Ash" } },
    { 42, "Energy Bolt", { "Black Pearl", "Nightshade" } },
    { 43, "Explosion", { "Bloodmoss", "Mandrake Root" } },
    { 44, "Invisibility", { "Bloodmoss", "Nightshade" } },
    { 45, "Mark", { "Black Pearl", "Bloodmoss", "Mandrake Root" } },
    { 46, "Mass Curse", { "Garlic", "Mandrake Root", "Nightshade", "Sulfurous Ash" } },
    { 47, "Paralyze Field", { "Black Pearl", "Ginseng", "Spiders' Silk" } },
    { 48, "Reveal", { "Bloodmoss", "Sulfurous Ash" } },
    { 49, "Chain Lightning", { "Black Pearl", "Mandrake Root", "Bloodmoss", "Sulfurous Ash" } },
    { 50, "Energy Field", { "Black Pearl", "Mandrake Root", "Spiders' Silk", "Sulfurous Ash" } },
    { 51, "Flame Strike", { "Spiders' Silk", "Sulfurous Ash" } },
    { 52, "Gate Travel", { "Black Pearl", "Mandrake Root", "Sulfurous Ash" } },
    { 53, "Mana Vampire", { "Black Pearl", "Bloodmoss", "Mandrake Root", "Spiders' Silk" } },
    { 54, "Mass Dispel", { "Black Pearl", "Garlic", "Mandrake Root", "Sulfurous Ash" } },
    { 55, "Meteor Swarm", { "Bloodmoss", "Spiders' Silk", "Mandrake Root", "Sulfurous Ash" } },
    { 56, "Polymorph", { "Bloodmoss", "Mandrake Root", "Spiders' Silk" } },
    { 57, "Earthquake", { "Bloodmoss", "Ginseng", "Mandrake Root", "Sulfurous Ash" } },
    { 58, "Energy Vortex", { "Black Pearl", "Bloodmoss", "Mandrake Root", "Nightshade" } },
    { 59, "Resurrection", { "Bloodmoss", "Garlic", "Ginseng" } },
    { 60, "Air Elemental", { "Bloodmoss", "Mandrake Root", "Spiders' Silk" } },
    { 61, "Summon Daemon", { "Bloodmoss", "Mandrake Root", "Spiders' Silk", "Sulfurous Ash" } },
    { 62, "Earth Elemental", { "Bloodmoss", "Mandrake Root", "Spiders' Silk" } },
    { 63, "Fire Elemental", { "Bloodmoss", "Mandrake Root", "Spiders' Silk", "Sulfurous Ash" } },
    { 64, "Water Elemental", { "Bloodmoss", "Mandrake Root", "Spiders' Silk" } },
    { 101, "Animate Dead", { "Daemon Blood", "Grave Dust" } },
    { 102, "Blood Oath", { "Daemon Blood" } },
    { 103, "Corpse Skin", { "Batwing", "Grave Dust" } },
    { 104, "Curse Weapon", { "Pig Iron" } },
    { 105, "Evil Omen", { "Batwing", "Nox Crystal" } },
    { 106, "Horrific Beast", { "Batwing", "Daemon Blood" } },
    { 107, "Lich Form", { "Nox Crystal", "Daemon Blood", "Grave Dust" } },
    { 108, "Mind Rot", { "Batwing", "Daemon Blood", "Pig Iron" } },
    { 109, "Pain Spike", { "Grave Dust", "Pig Iron" } },
    { 110, "Poison Strike", { "Nox Crystal" } },
    { 111, "Strangle", { "Nox Crystal", "Daemon Blood" } },
    { 112, "Summon Familiar", { "Batwing", "Grave Dust", "Daemon Blood" } },
    { 113, "Vampiric Embrace", { "Batwing", "Nox Crystal", "Pig Iron" } },
    { 114, "Vengeful Spirit", { "Batwing", "Grave Dust", "Pig Iron" } },
    { 115, "Wither", { "Nox Crystal", "Grave Dust", "Pig Iron" } },
    { 116, "Wraith Form", { "Nox Crystal", "Pig Iron" } },
    { 117, "Exorcism", { "Nox Crystal", "Grave Dust" } },
    { 201, "Cleanse by Fire", {  } },
    { 202, "Close Wounds", {  } },
    { 203, "Consecrate Weapon", {  } },
    { 204, "Dispel Evil", {  } },
    { 205, "Divine Fury", {  } },
    { 206, "Enemy of One", {  } },
    { 207, "Holy Light", {  } },
    { 208, "Noble Sacrifice", {  } },
    { 209, "Remove Curse", {  } },
    { 210, "Sacred Journey", {  } },
    { 401, "Honorable Execution", {  } },
    { 402, "Confidence", {  } },
    { 403, "Evasion", {  } },
    { 404, "Counter Attack", {  } },
    { 405, "Lightning Strike", {  } },
    { 406, "Momentum Strike", {  } },
    { 501, "Focus Attack", {  } },
    { 502, "Death Strike", {  } },
    { 503, "Animal Form", {  } },
    { 504, "Ki Attack", {  } },
    { 505, "Surprise Attack", {  } },
    { 506, "Backstab", {  } },
    { 507, "Shadowjump", {  } },
    { 508, "Mirror Image", {  } },
    { 601, "Arcane Circle", {  } },
    { 602, "Gift of Renewal", {  } },
    { 603, "Immolating Weapon", {  } },
    { 604, "Attunement", {  } },
    { 605, "Thunderstorm", {  } },
    { 606, "Nature's Fury", {  } },
    { 607, "Summon Fey", {  } },
    { 608, "Summon Fiend", {  } },
    { 609, "Reaper Form", {  } },
    { 610, "Wildfire", {  } },
    { 611, "Essence of Wind", {  } },
    { 612, "Dryad Allure", {  } },
    { 613, "Ethereal Voyage", {  } },
    { 614, "Word of Death", {  } },
    { 615, "Gift of Life", {  } },
};

// Each row of kSpellRows becomes one test instance through GetParam().
class SpellRows : public testing::TestWithParam<SpellRowCase> { };

TEST_P(SpellRows, EveryIdHasTheNameAndReagentsOfItsRow)
{
    // Each instance sets the tables up itself, so its lookups don't depend on another test having
    // run first.
    initSpellTables();
    const SpellRowCase& row = GetParam();
    // Checks the name against the row by id alone. The index order is checked separately, in
    // EveryOtherIdIsABadSpell.
    EXPECT_EQ(spellName(row.id), row.name);
    // Builds the one string the table is expected to give: the row's reagents joined by newlines,
    // with no newline before the first or after the last.
    std::string reagents;
    // The separator depends on whether anything has been appended yet, so only the first reagent
    // goes in without one. For example, { "Bloodmoss", "Nightshade" } becomes
    // "Bloodmoss\nNightshade", and an empty list stays "".
    for (const char* reagent : row.reagents)
        reagents += (reagents.empty() ? "" : "\n") + std::string(reagent);
    // A spell with reagents must answer the joined string exactly, in the same order. A spell with
    // none must answer the empty string.
    EXPECT_EQ(spellReagents(row.id), reagents);
}

// Each instance is named after its spell, for example Spell401. Because every id in kSpellRows is
// distinct, the generated names are unique, which the test framework requires.
INSTANTIATE_TEST_SUITE_P(Books, SpellRows, testing::ValuesIn(kSpellRows),
    [](const testing::TestParamInfo<SpellRowCase>& row) { return "Spell" + std::to_string(row.param.id); });

// The table holds these spells and no others: every id between the rows
// answers as an unknown one.
TEST(SpellRowsOnly, EveryOtherIdIsABadSpell)
{
    // Sets the tables up here as well, because this test may run on its own without any SpellRows
    // instance before it.
    initSpellTables();
    // Stops at once if the table's size differs from the row count. Otherwise the index checks
    // below could read past the table's end or test a table that holds other spells.
    ASSERT_EQ(spellCount(), int32_t(std::size(kSpellRows)));
    // A cursor into kSpellRows that moves forward only when the walk reaches the id of the row it
    // points at.
    size_t next = 0;
    // The range 0 to 700 covers every book's ids and the gaps around them, including 0 and 616,
    // which is one past the last weaving spell listed.
    for (int32_t id = 0; id <= 700; ++id) {
        // On a row's id, the table's entry at the cursor's index must be that same id, so index
        // order matches id order. For example, at id 101 the cursor is 64, and spellIdByIndex(64)
        // must be 101.
        if (next < std::size(kSpellRows) && kSpellRows[next].id == id) {
            EXPECT_EQ(spellIdByIndex(int32_t(next)), id);
            ++next;
            // Skips the unknown-name check for ids the table holds.
            continue;
        }
        // Every id that isn't a row's id must answer "Bad Spell". The id is streamed into the
        // failure message so a failing id can be identified. For example, at id 65 the cursor
        // still points at row 101, so ids 65 to 100 all land here.
        EXPECT_EQ(spellName(id), "Bad Spell") << id;
    }
    // Confirms the cursor reached the end, so every row was met within the walk. A row out of
    // ascending order would stall the cursor and fail this check.
    EXPECT_EQ(next, std::size(kSpellRows));
}

} // namespace
