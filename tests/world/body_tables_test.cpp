/*
 * Checks the body tables loaded from text built by the body_table_writer helpers, and the season
 * substitution tables. BodyTypeTable is loaded from mob-type lines, and its type and flag queries
 * are asked of listed, malformed and unlisted bodies. BodyConversionTable and EquipConvTable are
 * checked on well-formed and short lines, on out-of-range lookups and, for EquipConvTable, on
 * reloads. The season tests change a global season through setSeason, so SeasonTest puts season 1
 * back after each one; SortedForLookup only reads the tables.
 */
#include "world/body_tables.h"
#include "world/season_tables.h"
#include "world/seasons.h"

#include "fixtures/body_table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(BodyTypes, FirstLetterOfTheWordSetsTheType)
{
    auto table = std::make_unique<BodyTypeTable>();
    // Rows of body, word and flags, then raw lines appended as they stand. The raw lines test what
    // the parser rejects: no flags, only a body, a commented line, non-hex flags, an overlong line
    // and an overlong word.
    table->load(fixture::mobTypesText(
        {
            { 400, "human", 0x10 },
            { 401, "Hat", 0x2 },
            { 402, "ANIMAL", 0x2000 },
            { 403, "sea_monster", 0 },
            { 404, "EQUIPMENT", 0x1000 },
            { 405, "Zebra", 0x1 },
            { 2048, "MONSTER", 0x1 },
            { 0, "MONSTER", 0x1 },
        },
        { "406 MONSTER", "407", "# 408 HUMAN 1", "409 HUMAN zz", std::string(5000, 'x'),
            "410 " + std::string(3000, 'M') + " 4000" }));
    EXPECT_EQ(table->getBodyType(400), BodyType::Human);
    EXPECT_TRUE(table->hasFlag(400, 0x10));
    // Only the first letter of the word is read, so "Hat" is human, while "Zebra" starts no known
    // type and its line is dropped.
    EXPECT_EQ(table->getBodyType(401), BodyType::Human) << "Hat counts as human";
    EXPECT_EQ(table->getBodyType(403), BodyType::SeaMonster);
    EXPECT_TRUE(table->isAnimal(402));
    EXPECT_TRUE(table->isAnimalLike(402));
    EXPECT_TRUE(table->isHumanLike(404));
    EXPECT_FALSE(table->isListed(405)) << "an unknown word";
    EXPECT_FALSE(table->isListed(406)) << "no flags field";
    EXPECT_FALSE(table->isListed(408)) << "commented out";
    EXPECT_FALSE(table->isListed(409)) << "flags not hexadecimal";
    // The 3000-letter word is cut at its line, and the line's flags still parse as hex: 4000 is
    // 0x4000.
    EXPECT_EQ(table->getBodyType(410), BodyType::Monster) << "a very long word is bounded by its line";
    EXPECT_TRUE(table->hasFlag(410, 0x4000));
    EXPECT_FALSE(table->isListed(0)) << "body 0 is out of range and answers for every unknown id";
    // Any unlisted id, whether past the table or negative, answers Equipment.
    EXPECT_EQ(table->getBodyType(99999), BodyType::Equipment);
    EXPECT_EQ(table->getBodyType(-5), BodyType::Equipment);
}

TEST(BodyTypes, UnlistedBodiesFailEveryTestButSmallOnesAreAnimalLike)
{
    auto table = std::make_unique<BodyTypeTable>();
    EXPECT_EQ(table->getBodyType(300), BodyType::Equipment);
    // Every flag bit that the row-by-row test below checks.
    for (uint32_t flag : { 0x1u, 0x2u, 0x4u, 0x8u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x4000u })
        EXPECT_FALSE(table->hasFlag(300, flag));
    EXPECT_FALSE(table->isHumanLike(300));
    // Among unlisted bodies, 399 is still animal-like and 400 is not; this is the boundary.
    EXPECT_TRUE(table->isAnimalLike(399));
    EXPECT_FALSE(table->isAnimalLike(400));
}

// The body-type queries row by row, over bodies that tell each row's
// conditions apart: 500 human, 501 animal, 502 monster, 503 sea monster, 504
// equipment, 505 a monster with flag 0x1000, 506 a sea monster with flag
// 0x2000, 507 each of the flag bits in turn, 600 unlisted, 399 unlisted.
TEST(BodyTypes, EveryQueryAnswersAsItsRowSays)
{
    auto table = std::make_unique<BodyTypeTable>();
    std::vector<fixture::MobTypeLine> lines = { { 500, "HUMAN", 0 }, { 501, "ANIMAL", 0 }, { 502, "MONSTER", 0 },
        { 503, "SEA_MONSTER", 0 }, { 504, "EQUIPMENT", 0 }, { 505, "MONSTER", 0x1000 },
        { 506, "SEA_MONSTER", 0x2000 } };
    const uint32_t flagBits[] = { 0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x4000 };
    for (size_t i = 0; i < std::size(flagBits); ++i)
        lines.push_back({ int32_t(700 + i), "EQUIPMENT", flagBits[i] });
    table->load(fixture::mobTypesText(lines));
    struct Row {
        const char* query;
        std::function<bool(int32_t)> ask;
        std::vector<int32_t> yes;
        std::vector<int32_t> no;
    };
    // Types are asked by number: 500 (human) is 3, 501 (animal) is 2, monsters are 0, sea monsters
    // are 1, and equipment and unlisted bodies are 4.
    const Row rows[] = {
        { "type 3 when listed", [&](int32_t b) { return table->getBodyType(b) == BodyType(3); }, { 500 }, { 600, 504 } },
        { "type 2 when listed", [&](int32_t b) { return table->getBodyType(b) == BodyType(2); }, { 501 }, { 600 } },
        { "type 0 when listed", [&](int32_t b) { return table->getBodyType(b) == BodyType(0); }, { 502, 505 },
            { 600, 399 } },
        { "type 1 when listed", [&](int32_t b) { return table->getBodyType(b) == BodyType(1); }, { 503, 506 },
            { 600 } },
        { "type 4 unlisted", [&](int32_t b) { return table->getBodyType(b) == BodyType(4); }, { 504, 600, 399 },
            { 500 } },
        { "is human", [&](int32_t b) { return table->isHuman(b); }, { 500 }, { 501, 504, 505, 600 } },
        { "is animal", [&](int32_t b) { return table->isAnimal(b); }, { 501 }, { 500, 502, 506, 399 } },
        { "human-like", [&](int32_t b) { return table->isHumanLike(b); }, { 500, 504, 505 },
            { 501, 502, 503, 506, 600 } },
        { "animal-like", [&](int32_t b) { return table->isAnimalLike(b); }, { 399, 1, 501, 502, 505, 506 },
            { 400, 500, 503, 504, 600 } },
    };
    for (const Row& row : rows) {
        for (int32_t body : row.yes)
            EXPECT_TRUE(row.ask(body)) << row.query << ": body " << body;
        for (int32_t body : row.no)
            EXPECT_FALSE(row.ask(body)) << row.query << ": body " << body;
    }
    // Each flag test: true for the body listed with that bit alone, false
    // for the others and for an unlisted body.
    for (size_t i = 0; i < std::size(flagBits); ++i) {
        // Flag bit i is asked of every single-bit body j, so the answer must be true only on the
        // diagonal.
        for (size_t j = 0; j < std::size(flagBits); ++j)
            EXPECT_EQ(table->hasFlag(int32_t(700 + j), flagBits[i]), i == j) << std::hex << flagBits[i];
        EXPECT_FALSE(table->hasFlag(600, flagBits[i]));
    }
}

TEST(BodyConversions, FiveNumbersOrNothing)
{
    auto table = std::make_unique<BodyConversionTable>();
    table->load(fixture::bodyConvText({ { 10, { 20, -1, 30, 40 } }, { 16384, { 1, 2, 3, 4 } } },
        { "11 1 2 3", "12 5 6 7 8 # trailing comment", "-1 1 1 1 1" }));
    EXPECT_EQ(table->alternative(10, 1), 20);
    EXPECT_EQ(table->alternative(10, 2), -1);
    EXPECT_EQ(table->alternative(10, 4), 40);
    EXPECT_EQ(table->alternative(11, 1), -1) << "short line";
    EXPECT_EQ(table->alternative(12, 3), 7);
    // Column 5 and body 16384 both lie outside the table and answer -1.
    EXPECT_EQ(table->alternative(10, 5), -1);
    EXPECT_EQ(table->alternative(16384, 1), -1);
}

TEST(EquipConv, GraphicAndGump)
{
    auto table = std::make_unique<EquipConvTable>();
    // Rows of body, graphic, converted graphic, gump and hue. "401 1 2 3" is too short and is
    // dropped.
    table->load(fixture::equipConvText(
        { { 400, 5000, 5100, 0, 0x10 }, { 400, 5001, 5101, -1, 0 }, { 400, 5002, 5102, 60123, 0 } },
        { "401 1 2 3" }));
    EXPECT_EQ(table->getConvertedEquipGraphic(400, 5000), 5100);
    EXPECT_EQ(table->getConvertedEquipGraphic(400, 7), 7);
    EXPECT_EQ(table->find(400, 5000)->hue, 0x10u);
    // Gump 0 gives 50000 plus the original graphic (5000). Gump -1 below gives 50000 plus the
    // converted graphic (5101), and an unlisted pair gives 50000 plus the graphic asked.
    EXPECT_EQ(table->getGump(400, 5000), 55000) << "gump 0";
    EXPECT_EQ(table->getGump(400, 5001), 55101) << "gump -1";
    EXPECT_EQ(table->getGump(400, 5002), 60123);
    EXPECT_EQ(table->getGump(402, 5000), 55000) << "unlisted pair";
    EXPECT_EQ(table->find(401, 1), nullptr);
    table->load("400 6000 2147483647 -1 0");
    // Adding 50000 to INT32_MAX would overflow, so the answer stops at INT32_MAX.
    EXPECT_EQ(table->getGump(400, 6000), INT32_MAX) << "a converted graphic at the top of the range saturates";
    EXPECT_EQ(table->getGump(400, INT32_MAX), INT32_MAX);
    table->load("");
    EXPECT_EQ(table->find(400, 5000), nullptr) << "a reload starts empty";
}

class SeasonTest : public testing::Test {
protected:
    // The season is global, so each test puts season 1 back for the next one.
    void TearDown() override { setSeason(1); }
};

TEST_F(SeasonTest, SeasonFourAppliesOnlyWestOfTheSeasonalLands)
{
    setSeason(4);
    // The second argument is an x position. Season 4 applies only below 6144, and
    // getSeasonAtPlayer reports season 1 from 6144 on.
    EXPECT_EQ(itemGraphicForSeason(3239, 6143), 7068);
    EXPECT_EQ(itemGraphicForSeason(3239, 6144), 3239);
    EXPECT_EQ(getSeasonAtPlayer(6143), 4);
    EXPECT_EQ(getSeasonAtPlayer(6144), 1);
    // Land tiles change only in season 3, so season 4 leaves 196 as it is.
    EXPECT_EQ(landTileForSeason(196), 196);
}

TEST_F(SeasonTest, SubstitutionsPerSeason)
{
    setSeason(3);
    EXPECT_EQ(landTileForSeason(196), 282);
    EXPECT_EQ(landTileForSeason(807), 916);
    EXPECT_EQ(landTileForSeason(3), 3);
    EXPECT_EQ(landTileForSeason(-1), -1);
    EXPECT_EQ(itemGraphicForSeason(3239, 0), 3239);
    setSeason(0);
    EXPECT_EQ(itemGraphicForSeason(3348, 0), 3371);
    EXPECT_EQ(landTileForSeason(196), 196);
    setSeason(2);
    EXPECT_EQ(itemGraphicForSeason(3213, 0), 3270);
    setSeason(9);
    // Season 9 is ignored, so the season set before it (2) stays.
    EXPECT_EQ(getSeason(), 2) << "an unknown season is ignored";
}

// The season tables row by row: every substitution each season lists, and
// graphics and land ids the season does not list left as they are.
TEST_F(SeasonTest, EverySubstitutionOfEverySeason)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // "a, b, c -> t" rows as lists of sources, and "a..b -> t" as ranges.
    const auto expand = [](std::vector<std::pair<std::vector<int32_t>, int32_t>> rows) {
        Pairs pairs;
        for (const auto& [from, to] : rows)
            for (int32_t graphic : from)
                pairs.push_back({ graphic, to });
        return pairs;
    };
    // Both ends included: range(3211, 3214) is four graphics.
    const auto range = [](int32_t first, int32_t last) {
        std::vector<int32_t> all;
        for (int32_t i = first; i <= last; ++i)
            all.push_back(i);
        return all;
    };
    Pairs land3 = expand({ { { 196 }, 282 }, { { 197 }, 283 }, { { 198 }, 284 }, { { 199 }, 285 }, { { 206 }, 1472 },
        { { 248 }, 282 }, { { 249 }, 283 }, { { 250 }, 284 }, { { 251 }, 285 }, { { 1521 }, 282 }, { { 1522 }, 283 },
        { { 1523 }, 284 }, { { 1524 }, 285 }, { { 1529 }, 282 }, { { 1530 }, 283 }, { { 1531 }, 284 }, { { 1532 }, 285 },
        { { 1533 }, 283 }, { { 1534 }, 284 }, { { 1535 }, 285 }, { { 1536 }, 283 }, { { 1537 }, 284 }, { { 1538 }, 285 },
        { { 1539 }, 284 }, { { 1540 }, 285 } });
    // Land 804 to 809 become 913 to 918.
    for (int32_t i = 0; i < 6; ++i)
        land3.push_back({ 804 + i, 913 + i });
    const Pairs items0 = expand({ { { 3346 }, 3128 }, { { 3244 }, 3142 }, { { 3245 }, 3144 }, { { 3246, 3253 }, 3146 },
        { { 3248 }, 3149 }, { { 3247 }, 3150 }, { { 3239 }, 3204 }, { { 3345 }, 3207 }, { { 3342 }, 3262 },
        { { 3343 }, 3263 }, { { 3344 }, 3264 }, { { 3340 }, 3369 }, { { 3254, 3341, 3348 }, 3371 }, { { 3347 }, 3375 } });
    const Pairs items2 = expand({ { { 3239 }, 3144 }, { { 3271 }, 3150 }, { range(3211, 3214), 3270 },
        { { 3278 }, 3279 }, { { 3281 }, 3282 }, { { 3284 }, 3285 }, { { 3291 }, 3292 }, { { 3294 }, 3295 },
        { { 3297 }, 3298 }, { { 3300 }, 3301 }, { { 3303 }, 3304 }, { { 3247 }, 3341 }, { { 3253 }, 3344 },
        { { 3254 }, 3371 }, { { 3230, 3305 }, 3391 }, { { 3306 }, 3392 }, { { 3477 }, 3479 }, { { 3481 }, 3483 },
        { { 3244 }, 6943 }, { { 3245 }, 6944 }, { { 3246 }, 6945 }, { { 3204, 3248 }, 6946 } });
    std::vector<int32_t> to7053 = { 3214, 3225, 3244, 3350 };
    for (int32_t graphic : range(3257, 3262))
        to7053.push_back(graphic);
    std::vector<int32_t> to7086 = { 3127, 3128, 3143, 3146, 3147, 3149, 3212, 3213, 3219, 3220, 3224, 3255, 3269, 3344,
        3346, 3347, 3352, 3353, 3373, 3375 };
    for (const auto& [first, last] : { std::pair { 3231, 3236 }, { 3248, 3252 }, { 3340, 3342 } })
        for (int32_t graphic : range(first, last))
            to7086.push_back(graphic);
    const Pairs items4 = expand({ { { 3306 }, 3391 }, { { 3305 }, 3799 }, { { 3230 }, 4482 },
        { { 3345, 3348, 3351 }, 4651 }, { { 3245 }, 6881 }, { { 3271 }, 6925 }, { { 3371 }, 6933 }, { { 3148 }, 6934 },
        { { 3343 }, 6940 }, { { 3204, 3211 }, 7044 }, { to7053, 7053 },
        { { 3141, 3144, 3150, 3205, 3239, 3246, 3247, 3253, 3349, 3369 }, 7068 }, { { 3142, 3145, 3254 }, 7069 },
        { to7086, 7086 }, { { 3256 }, 7402 }, { { 7038 }, 7732 } });
    // Ids that no season lists, from both ends of the range and from between listed runs.
    const std::vector<int32_t> neverListed = { 0, 3, 195, 207, 3126, 3500, 7000, 16383 };

    for (int32_t season = 0; season <= 4; ++season) {
        setSeason(season);
        SCOPED_TRACE("season " + std::to_string(season));
        const Pairs none;
        // Only season 3 has land rows, and season 1 has no rows at all.
        const Pairs& land = season == 3 ? land3 : none;
        const Pairs& items = season == 0 ? items0 : season == 2 ? items2 : season == 4 ? items4 : none;
        for (const auto& [from, to] : land)
            EXPECT_EQ(landTileForSeason(from), to) << "land " << from;
        for (const auto& [from, to] : items)
            EXPECT_EQ(itemGraphicForSeason(from, 6143), to) << "item " << from;
        for (int32_t id : neverListed) {
            EXPECT_EQ(landTileForSeason(id), id) << "land " << id;
            EXPECT_EQ(itemGraphicForSeason(id, 6143), id) << "item " << id;
        }
        // Each season leaves the other seasons' sources it does not list.
        if (season != 3) {
            for (const auto& [from, to] : land3)
                EXPECT_EQ(landTileForSeason(from), from) << "land " << from;
        }
        for (const Pairs* other : { &items0, &items2, &items4 }) {
            for (const auto& [from, to] : *other) {
                const int32_t source = from;
                // A source the current season lists maps to this season's target instead; 3239,
                // for example, is in items0, items2 and items4.
                const bool listed = std::any_of(
                    items.begin(), items.end(), [source](const auto& pair) { return pair.first == source; });
                if (!listed) {
                    EXPECT_EQ(itemGraphicForSeason(from, 6143), from) << "item " << from;
                }
            }
        }
    }
}

TEST(SeasonTables, SortedForLookup)
{
    // Each entry's source must be greater than the one before, so no source is listed twice in a
    // table. The ASSERT stops the test at the first break.
    for (int32_t season = 0; season <= 4; ++season)
        for (auto table : { seasonLandSubstitutions(season), seasonItemSubstitutions(season) })
            for (size_t i = 1; i < table.size(); ++i)
                ASSERT_LT(table[i - 1].from, table[i].from) << "season " << season << " entry " << i;
}

} // namespace
