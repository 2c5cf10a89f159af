// The body animation lookup as one table: a body, its type and flags, the
// mobile's state and a facing give a record number, a frame and a file set.
// The record numbers are worked out by hand from the three layouts.
#include "animation_fixture.h"
#include "world_fixture.h"

#include "fixtures/body_table_writer.h"
#include "world/body_animation.h"

#include <string>
#include <vector>

namespace test {
namespace {

// Equipment graphics that SetUp gives tile records. The wear bits below put them in hand layers,
// and the hand layers change the human's action.
constexpr uint16_t kTwoHandedGraphic = 0x1400;
constexpr uint16_t kArmedGraphic = 0x1401;
constexpr uint16_t kUnarmedGraphic = 0x1402;
// An item whose animation is the human body's, with the tile flag 0x800000.
constexpr uint16_t kLayerTwoTestGraphic = 0x1403;

// Mob-type lines of body, type word and hex flags. Most bodies carry one flag alone so that a case
// row shows that flag's effect: 51 has only 0x4 and 53 has only 0x400.
const char* const kMobTypes = "400 HUMAN 0\n"
                              "50 MONSTER 0\n"
                              "51 MONSTER 4\n"
                              "52 MONSTER 8\n"
                              "53 MONSTER 400\n"
                              "54 MONSTER 40\n"
                              "55 MONSTER 80\n"
                              "56 MONSTER 200\n"
                              "57 MONSTER 20\n"
                              "58 MONSTER 0\n"
                              "60 MONSTER 0\n"
                              "200 ANIMAL 0\n"
                              "201 ANIMAL 20\n"
                              "150 SEA_MONSTER 0\n"
                              "300 MONSTER 0\n"
                              "61 MONSTER 0\n"
                              "202 ANIMAL 0\n"
                              "410 HUMAN 40\n";

// Bits of LookupCase::wear. The test equips one item for each set bit, so kMount | kLayerTwoTest
// wears a mount and the flagged item together.
enum Wear : uint8_t {
    kNothing = 0,
    kMount = 1,
    kTwoHanded = 2,
    kArmed = 4,
    kUnarmed = 8,
    kLayerTwoTest = 16,
};

// One lookup row. The inputs set up the mobile and the AnimationState, and the last four fields
// are what resolveMobileAnimation must give back. Rows with a server frame of 0 or more are driven
// by `action`; rows with -1 are driven by the still, running and war flags.
struct LookupCase {
    const char* name;
    int32_t body;
    int32_t facing;
    bool still;
    bool running;
    bool war;
    bool dead;
    uint8_t wear;
    int32_t stepCounter;
    int32_t serverFrame;
    int32_t action;
    int32_t repetition;
    // Expected:
    int32_t record;
    int32_t frame;
    // The body whose files are read after body.def or a conversion: 60 reads as 200 through
    // body.def, and 300 reads as 77 through conversion column 2.
    int32_t fileBody;
    // The file set left selected after the lookup. It is 0 unless an enabled conversion column
    // applied.
    uint8_t set;
};

// name, body, facing, still, running, war, dead, wear, counter, server frame, action, repetition ->
// record, frame, file body, set
const LookupCase kLookupCases[] = {
    { "BodyZero", 0, 4, false, false, false, false, kNothing, 5, -1, 0, 0, 0, 0, 0, 0 },
    { "HumanStandsInPeace", 400, 4, true, false, false, false, kNothing, 7, -1, 0, 0, 35021, 0, 400, 0 },
    { "HumanWalks", 400, 4, false, false, false, false, kNothing, 12, -1, 0, 0, 35001, 3, 400, 0 },
    { "HumanRuns", 400, 4, false, true, false, false, kNothing, 20, -1, 0, 0, 35011, 2, 400, 0 },
    { "HumanRunsArmed", 400, 4, false, true, false, false, kArmed, 20, -1, 0, 0, 35016, 2, 400, 0 },
    { "HumanRunsHoldingAnUnarmedItem", 400, 4, false, true, false, false, kUnarmed, 20, -1, 0, 0, 35011, 2, 400,
        0 },
    { "HumanWalksArmed", 400, 4, false, false, false, false, kArmed, 12, -1, 0, 0, 35006, 3, 400, 0 },
    { "HumanStandsInWar", 400, 4, true, false, true, false, kNothing, 7, -1, 0, 0, 35036, 0, 400, 0 },
    { "HumanStandsInWarTwoHanded", 400, 4, true, false, true, false, kTwoHanded, 7, -1, 0, 0, 35041, 0, 400, 0 },
    { "HumanWalksInWar", 400, 4, false, false, true, false, kNothing, 12, -1, 0, 0, 35076, 3, 400, 0 },
    { "DeadHumanInWarStands", 400, 4, true, false, true, true, kNothing, 7, -1, 0, 0, 35021, 0, 400, 0 },
    { "MountedHumanStands", 400, 4, true, false, false, false, kMount, 7, -1, 0, 0, 35126, 0, 400, 0 },
    { "MountedHumanWalksFramesZeroToThree", 400, 4, false, false, false, false, kMount, 6, -1, 0, 0, 35116, 2, 400,
        0 },
    { "MountedHumanRuns", 400, 4, false, true, false, false, kMount, 7, -1, 0, 0, 35121, 3, 400, 0 },
    { "FacingThree", 400, 3, false, false, false, false, kNothing, 0, -1, 0, 0, 35000, 0, 400, 0 },
    { "FacingFive", 400, 5, false, false, false, false, kNothing, 0, -1, 0, 0, 35002, 0, 400, 0 },
    { "FacingOneReadsFacingFive", 400, 1, false, false, false, false, kNothing, 0, -1, 0, 0, 35002, 0, 400, 0 },
    { "FacingZeroReadsFacingSix", 400, 0, false, false, false, false, kNothing, 0, -1, 0, 0, 35003, 0, 400, 0 },
    { "FacingSeven", 400, 7, false, false, false, false, kNothing, 0, -1, 0, 0, 35004, 0, 400, 0 },
    { "ServerActionFortyOnAHuman", 400, 4, false, false, false, false, kNothing, 0, 3, 40, 0, 35001, 0, 400, 0 },
    { "ServerActionWithARepetition", 400, 4, false, false, false, false, kNothing, 0, 2, 5, 1, 35031, 2, 400, 0 },
    { "MonsterDrawnAsHumanPlaysActionTwoAsTwentyOne", 50, 4, false, false, false, false, kNothing, 0, 1, 2, 0, 35106,
        1, 400, 0 },
    { "MonsterDrawnAsHumanWalksAsAHuman", 50, 4, false, false, false, false, kNothing, 12, -1, 0, 0, 35001, 3, 400,
        0 },
    { "MonsterDrawnAsAnimalConvertsActionOne", 60, 4, false, false, false, false, kNothing, 0, 0, 1, 0, 22011, 0, 200,
        0 },
    { "AnimalStands", 200, 4, true, false, false, false, kNothing, 6, -1, 0, 0, 22011, 0, 200, 0 },
    { "AnimalWalks", 200, 4, false, false, false, false, kNothing, 6, -1, 0, 0, 22001, 2, 200, 0 },
    { "AnimalRuns", 200, 4, false, true, false, false, kNothing, 6, -1, 0, 0, 22006, 2, 200, 0 },
    { "AnimalWithFlag20WalksLikeAMonster", 201, 4, false, false, false, false, kNothing, 12, -1, 0, 0, 22111, 3, 201,
        0 },
    { "SeaMonsterStands", 150, 4, true, false, false, false, kNothing, 12, -1, 0, 0, 16511, 0, 150, 0 },
    { "SeaMonsterRuns", 150, 4, false, true, false, false, kNothing, 12, -1, 0, 0, 16506, 3, 150, 0 },
    { "MonsterStands", 57, 4, true, false, false, false, kNothing, 12, -1, 0, 0, 6276, 0, 57, 0 },
    { "MonsterWithFlag4StandsInActionEight", 51, 4, true, false, false, false, kNothing, 7, -1, 0, 0, 5651, 2, 51, 0 },
    { "MonsterWithFlag8RunsInAction19", 52, 4, false, true, false, false, kNothing, 12, -1, 0, 0, 5816, 3, 52, 0 },
    { "MonsterWithFlag400UsesTheLongLayout", 53, 4, false, false, false, false, kNothing, 12, -1, 0, 0, -25724, 3, 53,
        0 },
    { "MonsterWithFlag40UsesTheShortLayout", 54, 4, true, false, false, false, kNothing, 12, -1, 0, 0, 12521, 0, 54,
        0 },
    { "ActionTwelveOnAMonsterIsFour", 58, 4, false, false, false, false, kNothing, 0, 0, 12, 0, 6401, 0, 58, 0 },
    { "ActionTwelveOnAnAnimalIsFive", 200, 4, false, false, false, false, kNothing, 0, 0, 12, 0, 22026, 0, 200, 0 },
    { "MonsterActionRemappedByItsTable", 58, 4, false, false, false, false, kNothing, 0, 0, 6, 0, 6416, 0, 58, 0 },
    { "MonsterActionAbove21IsOne", 58, 4, false, false, false, false, kNothing, 0, 0, 25, 0, 6386, 0, 58, 0 },
    { "Flag80TurnsFourIntoFive", 55, 4, false, false, false, false, kNothing, 0, 0, 4, 0, 6076, 0, 55, 0 },
    { "Flag200TurnsTenIntoFour", 56, 4, false, false, false, false, kNothing, 0, 0, 10, 0, 6181, 0, 56, 0 },
    { "Flag20TurnsOneInto19", 57, 4, false, false, false, false, kNothing, 0, 0, 1, 0, 6366, 0, 57, 0 },
    { "Flag40TakesTheAnimalColumn", 54, 4, false, false, false, false, kNothing, 0, 0, 3, 0, 12571, 0, 54, 0 },
    { "EnabledSetWithItsOwnBody", 300, 4, false, false, false, false, kNothing, 0, -1, 0, 0, 8471, 0, 77, 2 },
    { "BodyAbove2047NeverConverts", 2100, 4, false, false, false, false, kNothing, 0, -1, 0, 0, 332501, 0, 2100, 0 },
    // The state-action rows the cases above leave out.
    { "SeaMonsterWalks", 150, 4, false, false, false, false, kNothing, 12, -1, 0, 0, 16501, 3, 150, 0 },
    { "MonsterWithFlag40Walks", 54, 4, false, false, false, false, kNothing, 13, -1, 0, 0, 12511, 1, 54, 0 },
    { "MonsterWithFlag40Runs", 54, 4, false, true, false, false, kNothing, 13, -1, 0, 0, 12516, 1, 54, 0 },
    { "MonsterRunsWithoutFlag8", 58, 4, false, true, false, false, kNothing, 12, -1, 0, 0, 6381, 3, 58, 0 },
    { "MountedHumanStandsWithTheLayerTwoTest", 400, 4, true, false, false, false, kMount | kLayerTwoTest, 7, -1, 0, 0,
        35141, 1, 400, 0 },
    { "HumanStandsInPeaceWithTheLayerTwoTest", 400, 4, true, false, false, false, kLayerTwoTest, 7, -1, 0, 0, 35001,
        7, 400, 0 },
    { "HumanStandsInWarWithTheLayerTwoTest", 400, 4, true, false, true, false, kLayerTwoTest, 7, -1, 0, 0, 35011, 7,
        400, 0 },
};

// Fixture for the table, facing and corpse tests. It installs the def tables, body conversions and
// equipment tiles that the cases read, and TearDown undoes each of them so no test sees another
// test's tables.
class BodyAnimationLookup : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Only file sets 2 and 3 are enabled. Body 300's column-2 entry therefore applies, while
        // body 60's column-1 entry is ignored and 60 falls through to body.def.
        defTableWorld().setAnimSetRule([](int set) { return set == 2 || set == 3; });
        // Body 300 becomes 77 in column 2, 2100 becomes 5 in column 3 and 60 becomes 9 in column
        // 1. BodyAbove2047NeverConverts shows that 2100 keeps its body even though column 3 is
        // enabled.
        bodyConversions().load(fixture::bodyConvText({ { 300, { -1, 77, -1, -1 } }, { 2100, { -1, -1, 5, -1 } },
            { 60, { 9, -1, -1, -1 } } }));
        // body.def draws 50 as 400, 60 as 200, 61 as 150 and 202 as 58, and corpse.def draws 70 as
        // 400. anim3.def remaps action 6 to 7, which gives MonsterActionRemappedByItsTable its
        // record of 58 × 110 + 5 × 7 + 1 = 6416.
        installed = std::make_unique<InstalledAnimations>(fixture::AnimationFileWriter {}, kMobTypes,
            std::map<std::string, std::string> { { "body.def", "50 {400} 0\n60 {200} 0\n61 {150} 0\n202 {58} 0\n" },
                { "corpse.def", "70 {400} 0\n" }, { "anim3.def", "6 {7} 0\n" } });
        setTileRecord(kTwoHandedGraphic, tile(611));
        setTileRecord(kArmedGraphic, tile(600));
        setTileRecord(kUnarmedGraphic, tile(576));
        // Shares the human animation id but carries 0x800000. The LayerTwoTest rows show that flag
        // moving a standing human to another action: 35001 in peace instead of 35021.
        TileDataItem layerTwo = tile(400);
        layerTwo.flags = 0x800000;
        setTileRecord(kLayerTwoTestGraphic, layerTwo);
    }
    void TearDown() override
    {
        // Torn down in reverse order of SetUp, with the base fixture last.
        installed.reset();
        bodyConversions() = BodyConversionTable();
        defTableWorld().setAnimSetRule({});
        WorldTest::TearDown();
    }
    // A tile record with only the animation id set; every other field keeps its default.
    static TileDataItem tile(int32_t animation)
    {
        TileDataItem item;
        item.animationId = uint16_t(animation);
        return item;
    }

    std::unique_ptr<InstalledAnimations> installed;
};

// Runs once for each kLookupCases row, and the instantiation below names each run after its row.
class BodyAnimationTable : public BodyAnimationLookup, public testing::WithParamInterface<LookupCase> { };

TEST_P(BodyAnimationTable, GivesTheRecordFrameAndSet)
{
    const LookupCase& c = GetParam();
    // Carries the war and death flags and the equipment. The body looked up comes from the case,
    // not from this mobile.
    Mobile* mobile = addMobile(0x200, 1001, 1001);
    ASSERT_TRUE(mobile);
    mobile->warMode = c.war ? 1 : 0;
    mobile->deadFlag = c.dead ? 1 : 0;
    // Each equipped item takes the next serial, so items worn on one mobile never share a serial.
    uint32_t serial = 0x40000300;
    auto wear = [&](uint16_t graphic, int32_t layer) {
        ASSERT_TRUE(equipItemOnMobile(mobile->serial, serial++, graphic, layer, 0));
    };
    if (c.wear & kMount)
        wear(16016, Mobile::kMountLayer);
    if (c.wear & kTwoHanded)
        wear(kTwoHandedGraphic, Mobile::kHandLayerOne);
    if (c.wear & kArmed)
        wear(kArmedGraphic, Mobile::kHandLayerTwo);
    if (c.wear & kUnarmed)
        wear(kUnarmedGraphic, Mobile::kHandLayerTwo);
    if (c.wear & kLayerTwoTest)
        wear(kLayerTwoTestGraphic, Mobile::kHandLayerTwo);

    AnimationState state;
    state.directionByte = uint8_t(c.facing);
    state.stepCounter = c.stepCounter;
    state.serverFrame = c.serverFrame;
    state.action = c.action;
    state.repetition = c.repetition;
    state.running = c.running;
    state.standingStill = c.still;
    // Selects set 4 before every lookup. The expected sets, mostly 0, then show that the lookup
    // replaced it instead of keeping it.
    setAnimationFileSet(4);
    // Start at -1 so that a lookup that never writes them fails every row, including BodyZero,
    // which expects 0.
    int32_t record = -1;
    int32_t frame = -1;
    int32_t fileBody = resolveMobileAnimation(c.body, state, mobile, record, frame);
    EXPECT_EQ(record, c.record);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(fileBody, c.fileBody);
    EXPECT_EQ(dataFiles().animationFileSet(), c.set);
}

INSTANTIATE_TEST_SUITE_P(Lookup, BodyAnimationTable, testing::ValuesIn(kLookupCases),
    [](const testing::TestParamInfo<LookupCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Facings 0 to 2 are drawn as mirrors of 6, 5 and 4, sharing their stored direction.
TEST_F(BodyAnimationLookup, MirroredFacingsAreZeroToTwo)
{
    for (int32_t facing = 0; facing < 8; ++facing)
        EXPECT_EQ(storedFacing(facing).mirrored, facing <= 2) << facing;
    EXPECT_EQ(storedFacing(1).direction, storedFacing(5).direction);
    EXPECT_EQ(storedFacing(0).direction, storedFacing(6).direction);
    EXPECT_EQ(storedFacing(2).direction, storedFacing(4).direction);
}

// The facing table row by row: each facing's stored direction and mirror.
TEST_F(BodyAnimationLookup, EveryFacingHasTheStoredDirectionOfItsRow)
{
    // Facing 4 stores direction 1, which is the + 1 in every facing-4 record above (35001, 6276 =
    // 57 × 110 + 5 + 1).
    const int32_t stored[8] = { 3, 2, 1, 0, 1, 2, 3, 4 };
    const bool mirrored[8] = { true, true, true, false, false, false, false, false };
    for (int32_t facing = 0; facing < 8; ++facing) {
        EXPECT_EQ(storedFacing(facing).direction, stored[facing]) << facing;
        EXPECT_EQ(storedFacing(facing).mirrored, mirrored[facing]) << facing;
    }
}

// The type-conversion table cell by cell, as a server action reaches it: a
// monster drawn with a human body (body 50 as 400), a monster drawn with a
// sea monster's (61 as 150), an animal drawn with a monster's (202 as 58);
// the monster-to-animal column through a human body flagged 0x40 (410),
// which reads that column for every action. A sea monster keeps actions up
// to 8 and a monster up to 21 before the conversion, so the cells past them
// are never read; nor are actions 6 and 12 of the animal-to-monster column:
// the monster's own table (anim3.def) remaps 6 before, and a monster plays
// 12 as 4.
TEST_F(BodyAnimationLookup, EveryCellOfTheTypeConversionTableAsTheServerActionsReachIt)
{
    // A: from monster to human, to animal, to sea monster; from animal to
    // monster. Row 22 stands for every other action.
    const int32_t table[23][4] = {
        { 0, 0, 0, 0 },
        { 4, 2, 2, 19 },
        { 21, 8, 8, 1 },
        { 22, 12, 8, 11 },
        { 9, 5, 5, 1 },
        { 11, 6, 6, 4 },
        { 13, 5, 5, 5 },
        { 18, 5, 5, 10 },
        { 19, 5, 5, 2 },
        { 9, 5, 5, 17 },
        { 20, 7, 7, 18 },
        { 4, 3, 2, 10 },
        { 16, 5, 5, 3 },
        { 17, 5, 5, 1 },
        { 16, 5, 5, 1 },
        { 30, 2, 2, 1 },
        { 30, 2, 2, 1 },
        { 5, 9, 3, 1 },
        { 6, 10, 4, 1 },
        { 1, 1, 1, 1 },
        { 4, 2, 2, 1 },
        { 20, 7, 7, 1 },
        { 4, 2, 2, 1 },
    };
    struct Column {
        const char* name;
        int32_t body;
        // The record of action 0 at facing 4 (stored direction 1).
        int32_t recordOfActionZero;
        int32_t lastRow;
    };
    // Bases are 35000 + 1 for body 50 drawn as 400, and 410 is 10 bodies past 400 in the
    // 175-a-body layout. Bodies 61 (as 150) and 202 (as 58) use the 110-a-body layout.
    const Column columns[4] = {
        { "monster to human", 50, 35000 + 1, 22 },
        { "monster to animal (flag 0x40)", 410, 35000 + 10 * 175 + 1, 22 },
        { "monster to sea monster", 61, 150 * 110 + 1, 8 },
        { "animal to monster", 202, 58 * 110 + 1, 21 },
    };
    // A mobile with no equipment, so no hand item changes the converted action.
    Mobile* mobile = addMobile(0x203, 1001, 1001);
    ASSERT_TRUE(mobile);
    for (int32_t column = 0; column < 4; ++column) {
        for (int32_t row = 0; row <= columns[column].lastRow; ++row) {
            // These are the cells the comment above says are never reached.
            if (column == 3 && (row == 6 || row == 12))
                continue;
            // Row 22: actions 22 and 34 both.
            for (int32_t action : row == 22 ? std::vector<int32_t> { 22, 34 } : std::vector<int32_t> { row }) {
                AnimationState state;
                state.directionByte = 4;
                // A server frame of 0 or more makes `action` a server action, and the expected
                // frame is this frame unchanged.
                state.serverFrame = 2;
                state.action = action;
                int32_t record = -1;
                int32_t frame = -1;
                resolveMobileAnimation(columns[column].body, state, mobile, record, frame);
                // For example, body 61 with action 3 reads row 3 in the sea-monster column: 16501
                // + 5 × 8 = 16541.
                EXPECT_EQ(record, columns[column].recordOfActionZero + 5 * table[row][column])
                    << columns[column].name << ", action " << action;
                EXPECT_EQ(frame, 2);
            }
        }
    }
}

TEST_F(BodyAnimationLookup, AConvertedServerActionIsHandedOnButNotConvertedTwice)
{
    // Body 50, which body.def draws as 400, so server action 2 converts to 21.
    Mobile* mobile = addMobile(0x201, 1001, 1001, 50);
    ASSERT_TRUE(mobile);
    mobile->direction = 4;
    mobile->action = 2;
    mobile->animationRunning = 1;
    mobile->frame = 1;
    // Three rounds: if 21 were written back to the mobile, round two would convert 21 again (row
    // 21 of that column gives 20) and read 35101 instead of 35106.
    for (int round = 0; round < 3; ++round) {
        // Built afresh from the mobile each round, so only what the mobile keeps carries over.
        AnimationState state = animationStateOf(*mobile);
        int32_t record = 0;
        int32_t frame = 0;
        resolveMobileAnimation(mobile->graphic, state, mobile, record, frame);
        EXPECT_EQ(state.action, 21) << "the mount and the equipment follow the converted action";
        EXPECT_EQ(record, 35106) << "round " << round;
        EXPECT_EQ(mobile->action, 2) << "the mobile keeps the server's action";
    }
}

TEST_F(BodyAnimationLookup, TheStateActionIsHandedOn)
{
    AnimationState state;
    state.standingStill = true;
    state.action = 17;
    int32_t record = 0;
    int32_t frame = 0;
    // A null mobile is accepted. Standing still replaces action 17 with 4, the same action
    // HumanStandsInPeace reads (35021).
    resolveMobileAnimation(400, state, nullptr, record, frame);
    EXPECT_EQ(state.action, 4);
}

// A corpse lookup takes only a body and a direction byte.
struct CorpseCase {
    const char* name;
    int32_t body;
    uint8_t directionByte;
    int32_t record;
    int32_t frame;
};

// 0x84 is facing 4 with the high bit set, and it reads the action after the forward one: body 58
// gives 58 × 110 + 5 × 2 + 1 = 6391, then 6396. Body 70 reads as 400 through corpse.def at facing
// 3 (stored 0): 35000 + 5 × 21 = 35105.
const CorpseCase kCorpseCases[] = {
    { "MonsterFellForwards", 58, 4, 6391, 3 },
    { "MonsterFellBackwards", 58, 0x84, 6396, 3 },
    { "HumanFellForwards", 400, 4, 35106, 5 },
    { "HumanFellBackwards", 400, 0x84, 35111, 5 },
    { "Animal", 200, 4, 22041, 5 },
    { "AnimalFellBackwards", 200, 0x84, 22061, 5 },
    { "SeaMonster", 150, 0x84, 16541, 5 },
    { "MonsterWithFlag40", 54, 4, 12551, 5 },
    { "RemappedByTheCorpseTable", 70, 3, 35105, 5 },
};

class CorpseAnimationTable : public BodyAnimationLookup, public testing::WithParamInterface<CorpseCase> { };

TEST_P(CorpseAnimationTable, GivesTheDeathFrame)
{
    const CorpseCase& c = GetParam();
    int32_t record = 0;
    int32_t frame = 0;
    resolveCorpseAnimation(c.body, c.directionByte, record, frame);
    EXPECT_EQ(record, c.record);
    EXPECT_EQ(frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(Lookup, CorpseAnimationTable, testing::ValuesIn(kCorpseCases),
    [](const testing::TestParamInfo<CorpseCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BodyAnimationLookup, NotorietyHues)
{
    Mobile* mobile = addMobile(0x202, 1001, 1001);
    ASSERT_TRUE(mobile);
    // Indexed by notoriety: 0 and anything past 8 give hue 0.
    const std::vector<uint16_t> expected { 0, 89, 63, 946, 946, 144, 34, 53, 1, 0, 0 };
    for (int32_t notoriety = 0; notoriety < int32_t(expected.size()); ++notoriety) {
        mobile->notoriety = notoriety;
        EXPECT_EQ(getNotorietyHue(mobile), expected[size_t(notoriety)]) << notoriety;
    }
    // 103 gives the same hue as 3.
    mobile->notoriety = 103;
    EXPECT_EQ(getNotorietyHue(mobile), 946) << "counted modulo 100";
    EXPECT_EQ(getNotorietyHue(nullptr), 0);
}

TEST_F(BodyAnimationLookup, TheLoaderRefusesNegativeRecordsAndTellsTheFrameCount)
{
    fixture::AnimationFileWriter animations;
    // The only record written. It has 7 frames, which is the count expected below.
    animations.setRecord(35001, blockRecord(7, 10, 10));
    // Installed without def files, so body 400 reads its own records.
    InstalledAnimations withFrames(animations, kMobTypes);
    AnimationState state;
    state.directionByte = 4;
    uint16_t count = 0;
    // Facing 4, walking at step 0, is record 35000 + 1 = 35001, frame 0.
    EXPECT_TRUE(getAnimationFrame(400, state, nullptr, &count)) << "facing 4 walking, frame 0";
    EXPECT_EQ(count, 7);
    // A step counter of 8 asks for a frame past the record's 7.
    state.stepCounter = 8;
    count = 0;
    EXPECT_FALSE(getAnimationFrame(400, state, nullptr, &count)) << "frame 8 of 7";
    EXPECT_EQ(count, 7) << "the count comes from the record all the same";
    // Body 53's flag 0x400 gives record −25724. That record is refused, and the set chosen here
    // must still be cleared.
    setAnimationFileSet(3);
    EXPECT_FALSE(getAnimationFrame(53, state, nullptr)) << "a negative record number";
    EXPECT_EQ(dataFiles().animationFileSet(), 0) << "no set is left over for the next lookup";
}

} // namespace
} // namespace test
