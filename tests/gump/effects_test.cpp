// Graphical effects as missile gumps, tick by tick on a fake clock through the
// gump manager's update: flights to places and at mobiles, arrivals and
// explosions, image cycling, effects riding on mobiles, the factories and the
// recorded sequences they feed.
#include "gump_test_support.h"

#include "fixtures/animation_writer.h"
#include "fixtures/hue_writer.h"
#include "fixtures/sample_figures.h"

#include "gfx/colour_tables.h"

#include "gump/missile_gump.h"
#include "world/anim_data.h"
#include "world/body_tables.h"
#include "world/cell_grid.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/recorded_sequence.h"
#include "world/light_pass.h"
#include "world/tile_data.h"
#include "world/world_drawing.h"
#include "world/world_screen.h"
#include "world/world_services.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// The tile the map view centres on and the player stands at; mobiles, places and flights in every
// test are given as offsets from it.
constexpr int32_t kCentreX = 1000;
constexpr int32_t kCentreY = 1000;
constexpr uint32_t kPlayerSerial = 0x00000AA1;
constexpr uint32_t kTargetSerial = 0x00000061;
constexpr uint32_t kRiderSerial = 0x00000062;
// Each tick advances the fake clock by this many milliseconds before the gump manager updates, so
// tick counts in the tests are 33 ms steps.
constexpr int32_t kTickMs = 33;
// Item art whose tile record quality SetUp sets to 4 and TearDown resets to 0; the art-range cases
// show that value choosing how many consecutive arts a fixed effect cycles through, 100 to 103
// with quality 4.
constexpr uint16_t kRangeArt = 100;

// Overwrites one item's tile quality by rebuilding its whole group of 32 records from the current
// table and applying it; for id 100 the group is 100 / 32 = 3, records 96 to 127, and the changed
// record sits at index 100 % 32 = 4.
void setItemQuality(int32_t id, uint8_t quality)
{
    TileDataItemGroup group;
    // All 32 records are copied from the live table first, so applying the group changes only the
    // one quality.
    for (int32_t i = 0; i < 32; ++i)
        group.records[size_t(i)] = tileData().item(id / 32 * 32 + i);
    group.records[size_t(id % 32)].quality = quality;
    ItemGroupChange change;
    tileData().applyItemGroup(TileData::kFirstItemGroup + id / 32, group, change);
}

// Walks the gump list from its head and keeps the missile gumps in list order; tests read element
// 0 when one effect is expected.
std::vector<MissileGump*> missiles()
{
    std::vector<MissileGump*> found;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(GumpKind::Missile))
            found.push_back(static_cast<MissileGump*>(gump));
    }
    return found;
}

// Fixture: a world with the player at the centre tile, sample animations and body types, the
// effect builder installed, and the tile data and world state restored after each test.
class Effects : public gump_test::Desktop {
protected:
    void SetUp() override
    {
        // Ten 6 by 30 solid pictures, ids 20000 to 20009, in full 5-5-5 red with id % 10 in the
        // low bits; the lightning tests expect these ids and the 6-pixel width.
        for (int32_t id = 20000; id <= 20009; ++id)
            art.add(id, fixture::solidPicture(6, 30, uint16_t(0x7C00 | id % 10)));
        // Mobiles have pictures (homing flights aim at their centres): the
        // sample figures' animations in the same client directory.
        fixture::AnimationFileWriter animations;
        fixture::addSampleAnimations(animations);
        animations.write(client.path());
        art.install();
        // Reset before loading so no body types from an earlier test remain.
        bodyTypes() = BodyTypeTable();
        bodyTypes().load(fixture::sampleMobTypes());
        initWorldObjects();
        worldCellGrid().clear();
        // The draw order is built only when empty, so one that survives clear() is reused by later
        // tests.
        if (worldCellGrid().drawOrder().empty())
            worldCellGrid().buildDrawOrder();
        mapView() = MapView {};
        mapView().centreX = kCentreX;
        mapView().centreY = kCentreY;
        worldScreen() = WorldScreen {};
        // Isometric projection: screen x is (x - y + mapWidth) * 22 and screen y is (x + y) * 22;
        // subtracting 320 and 240 puts the centre tile at the middle of a 640 by 480 view, which
        // is why the first flight's trace runs down column 320.
        worldScreen().viewPixelX = (kCentreX - kCentreY + mapView().mapWidth) * 22 - 320;
        worldScreen().viewPixelY = (kCentreX + kCentreY) * 22 - 240;
        createPlayerObject();
        player()->serial = kPlayerSerial;
        player()->graphic = 400;
        // Registered as the client's player serial as well as set on the object; TearDown sets it
        // back to 0.
        setPlayerSerial(kPlayerSerial);
        player()->enterWorldAt(kCentreX, kCentreY, 0);
        setItemQuality(kRangeArt, 4);
        // Fixes the C random sequence so effects that draw random values repeat from run to run.
        std::srand(7);
    }

    void TearDown() override
    {
        // Effects close before the recorded sequences and the grid are cleared and the world
        // objects reset; the final check fails the test if any world object is still registered.
        missileGumpsCloseAll();
        deleteAllRecordedSequences();
        worldCellGrid().clearAll();
        initWorldObjects();
        setPlayerSerial(0);
        setItemQuality(kRangeArt, 0);
        bodyTypes() = BodyTypeTable();
        EXPECT_EQ(LiveObject<WorldObjectTree>::registry().size(), 0u) << "world objects outlived the test";
    }

    Mobile* mobileAt(uint32_t serial, int32_t x, int32_t y, int32_t z = 0)
    {
        // An object packet with body 400 at the given place; the result is null when no item has
        // the serial or it is not a mobile, so callers assert on it.
        onObjectPacket(serial, 400, 0, 1, x, y, int8_t(z), 0, 0, 0);
        Item* item = findItemBySerial(serial);
        return item && item->isMobile() ? static_cast<Mobile*>(item) : nullptr;
    }

    // One update of the gump manager, 33 ms later.
    void tick()
    {
        // Clock first, then update, so each update sees 33 ms more time.
        clock.advance(kTickMs);
        gumpManagerUpdate();
    }

    // One line per effect state: screen position, art shown, ticks left and world coordinates,
    // zeros when there is no world object; snprintf truncates past 160 characters.
    static std::string describe(const MissileGump& gump)
    {
        char line[160];
        const MissileWorldObject* object = gump.worldObject();
        std::snprintf(line, sizeof line, "at %d,%d art %d left %d world %.2f,%.2f,%.2f", gump.x(), gump.y(),
            gump.currentArt(), gump.ticksLeft(), object ? object->worldX : 0.0, object ? object->worldY : 0.0,
            object ? object->worldZ : 0.0);
        return line;
    }

    // The builder the tests query directly; effectsGuard hands it to the world services as the
    // EffectBuilder while the fixture lives.
    MissileEffects effects;
    ScopedWorldService<EffectBuilder> effectsGuard { effects };
};

TEST_F(Effects, ALocationFlightOf100PixelsTakesTenStepsAndEndsOnTheEleventhTick)
{
    // Straight down the screen: 25 height units are 100 pixels.
    createEffectEx(0, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 25, packXY(kCentreX, kCentreY), 0, 0,
        0, 0, 0, 1, 0);
    // From z 25 down to z 0 on the same tile: 25 units at 4 pixels each make 100 pixels.
    ASSERT_EQ(missiles().size(), 1u);
    MissileGump& effect = *missiles()[0];
    EXPECT_EQ(effect.angle(), 0) << "a fixed direction never turns";
    EXPECT_DOUBLE_EQ(effect.stepX(), 0);
    // stepX is 0 because start and end share a tile; stepY 10 turns 100 pixels into 100 / 10 = 10
    // steps.
    EXPECT_DOUBLE_EQ(effect.stepY(), 10);
    // The trace starts with the state before any tick: 11 ticks left and world z 25.
    std::vector<std::string> trace { describe(effect) };
    // Each tick moves 10 pixels down the screen and lowers world z by 25 / 10 = 2.5, counting
    // ticks left down from 11 to 1.
    for (int32_t i = 0; i < 10; ++i) {
        tick();
        ASSERT_EQ(missiles().size(), 1u) << "tick " << i + 1;
        trace.push_back(describe(*missiles()[0]));
    }
    // With 1 tick left and world z at 0 the eleventh tick deletes it; its last flag is 0, unlike
    // the flights below that end in an explosion, so nothing stays.
    tick();
    EXPECT_TRUE(missiles().empty()) << "deleted on its eleventh tick";
    EXPECT_EQ(trace, (std::vector<std::string> {
                         "at 320,183 art 100 left 11 world 1000.00,1000.00,25.00",
                         "at 320,193 art 100 left 10 world 1000.00,1000.00,22.50",
                         "at 320,203 art 100 left 9 world 1000.00,1000.00,20.00",
                         "at 320,213 art 100 left 8 world 1000.00,1000.00,17.50",
                         "at 320,223 art 100 left 7 world 1000.00,1000.00,15.00",
                         "at 320,233 art 100 left 6 world 1000.00,1000.00,12.50",
                         "at 320,243 art 100 left 5 world 1000.00,1000.00,10.00",
                         "at 320,253 art 100 left 4 world 1000.00,1000.00,7.50",
                         "at 320,263 art 100 left 3 world 1000.00,1000.00,5.00",
                         "at 320,273 art 100 left 2 world 1000.00,1000.00,2.50",
                         "at 320,283 art 100 left 1 world 1000.00,1000.00,0.00",
                     }));
}

TEST_F(Effects, AFlightShorterThanOneStepArrivesAtOnce)
{
    // From z 1 to z 0 on one tile is 4 pixels, less than one step; the 1 before the hue asks for
    // an explosion, and 0x21 and 2 are the hue and render mode.
    createEffect(0, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 1, packXY(kCentreX, kCentreY), 0, 0, 0,
        0, 0, 0, 1, 0x21, 2);
    ASSERT_EQ(missiles().size(), 1u);
    // The step must stay a number even for a flight shorter than one step.
    EXPECT_FALSE(std::isnan(missiles()[0]->stepY()));
    tick();
    std::vector<MissileGump*> left = missiles();
    ASSERT_EQ(left.size(), 1u) << "only its explosion";
    EXPECT_TRUE(left[0]->isFixed());
    EXPECT_EQ(left[0]->currentArt(), MissileGump::kLocationExplosionArt);
    ASSERT_NE(left[0]->worldObject(), nullptr);
    EXPECT_EQ(left[0]->worldObject()->z, 0) << "at the target's own height";
    EXPECT_EQ(left[0]->hue(), 0x21) << "the explosion takes the effect's hue and render mode";
    EXPECT_EQ(left[0]->renderMode(), 2);
    // The explosion gets 13 ticks of its own.
    EXPECT_EQ(left[0]->ticksLeft(), 13);
}

TEST_F(Effects, AHomingFlightEndsOnlyWithin24PixelsOfItsTarget)
{
    // The flight starts from a place, not a mobile, ten tiles from the target along each axis.
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 6, kCentreY - 6);
    ASSERT_NE(target, nullptr);
    createEffectEx(0, nullptr, target, kRangeArt, packXY(kCentreX - 4, kCentreY + 4), 0, 0, 0, 2, 0, 0, 0, 0, 1);
    ASSERT_EQ(missiles().size(), 1u);
    MissileGump* effect = missiles()[0];
    EXPECT_EQ(effect->targetObject(), target);
    double speed = std::hypot(effect->stepX(), effect->stepY());
    // Speed argument 2 gives a step length of (2 + 3) * 2 = 10 pixels per tick.
    EXPECT_NEAR(speed, (2 + 3) * 2, 1e-9);
    int32_t ticks = 0;
    // The 200-tick cap stops the loop if the flight never arrives.
    while (!missiles().empty() && ticks < 200) {
        MissileGump* flying = missiles()[0];
        int32_t dx = std::abs(flying->targetScreenX() - flying->x());
        int32_t dy = std::abs(flying->targetScreenY() - flying->y());
        // Nearness is taken before the tick, per axis in screen pixels, from the target's current
        // screen point.
        bool near = dx <= 24 && dy <= 24;
        if (!flying->isFixed()) {
            tick();
            ++ticks;
            // After the tick the flight is gone or has become its fixed explosion exactly when it
            // was near.
            EXPECT_EQ(missiles().empty() || missiles()[0]->isFixed(), near) << "tick " << ticks;
        } else {
            break;
        }
    }
    ASSERT_EQ(missiles().size(), 1u) << "its explosion";
    MissileGump* blast = missiles()[0];
    EXPECT_EQ(blast->currentArt(), MissileGump::kHomingExplosionArt);
    ASSERT_NE(blast->worldObject(), nullptr);
    EXPECT_EQ(blast->worldObject()->z, target->z + 1) << "one above the target";
    EXPECT_EQ(unpackX(blast->targetXY()), target->x);
    // More than ten ticks shows the flight ran until it arrived and was not cut short.
    EXPECT_GT(ticks, 10) << "a homing flight never runs out of ticks";
}

// The arrival test's edge: a target 24 pixels away along either axis is
// reached on the first tick, one 25 away is flown at first.
TEST_F(Effects, AHomingFlightArrivesWithin24PixelsAndNotAt25)
{
    // Screen-pixel offsets from the source's rectangle centre to the target's; arrivesAtOnce tells
    // whether one tick ends the flight.
    struct Case {
        int32_t dx;
        int32_t dy;
        bool arrivesAtOnce;
    };
    // The test is per axis: (-24, 24) arrives because both offsets are within 24, while (-25, 24)
    // does not because x is 25 away.
    for (Case c : { Case { 24, 0, true }, { -24, 24, true }, { 0, -24, true }, { 25, 0, false }, { 0, 25, false },
             { -25, 24, false } }) {
        Mobile* source = mobileAt(kRiderSerial, kCentreX + 2, kCentreY);
        Mobile* target = mobileAt(kTargetSerial, kCentreX + 4, kCentreY);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        const int32_t centreX = (source->screenRect.left + source->screenRect.right) / 2 + c.dx;
        const int32_t centreY = (source->screenRect.top + source->screenRect.bottom) / 2 + c.dy;
        // The target's rectangle is overwritten with a 20 by 20 box centred on the offset point,
        // so its centre lies exactly dx, dy from the source's.
        target->screenRect = { centreX - 10, centreY - 10, centreX + 10, centreY + 10 };
        createEffectEx(0, source, target, kRangeArt, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(missiles().size(), 1u);
        tick();
        EXPECT_EQ(missiles().empty(), c.arrivesAtOnce) << c.dx << "," << c.dy;
        // Closed after each case so the next one starts from an empty list.
        missileGumpsCloseAll();
    }
}

TEST_F(Effects, AHomingFlightTurnsWhenItsTargetMoves)
{
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 8, kCentreY);
    ASSERT_NE(target, nullptr);
    // The flight starts from a place 12 tiles from the target along x.
    createEffectEx(0, nullptr, target, kRangeArt, packXY(kCentreX - 4, kCentreY), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    MissileGump* effect = missiles()[0];
    int32_t firstAngle = effect->angle();
    double firstStepX = effect->stepX();
    // The first tick flies toward the target's first place.
    tick();
    // The target steps south: the flight is aimed again and turns.
    target->removeFromGrid();
    target->y = int16_t(kCentreY + 6);
    target->place();
    tick();
    ASSERT_FALSE(missiles().empty());
    // After the second tick the angle, the x step and the stored target place all follow the new
    // position.
    EXPECT_NE(missiles()[0]->angle(), firstAngle);
    EXPECT_NE(missiles()[0]->stepX(), firstStepX);
    EXPECT_EQ(unpackY(missiles()[0]->targetXY()), kCentreY + 6);
}

TEST_F(Effects, AHomingFlightStraightDownTheScreenFlies)
{
    // Source and target share their screen column: x - y is the same.
    Mobile* source = mobileAt(kRiderSerial, kCentreX - 3, kCentreY - 3);
    // 997 - 997 = 0 and 1004 - 1004 = 0, so both mobiles project to the same screen x and the
    // screen step along x is 0.
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 4, kCentreY + 4);
    ASSERT_TRUE(source && target);
    createEffectEx(0, source, target, kRangeArt, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    MissileGump* effect = missiles()[0];
    EXPECT_EQ(effect->targetScreenX(), effect->x());
    ASSERT_NE(effect->worldObject(), nullptr);
    // With a zero screen step along x, the world step must still be finite and positive, since
    // world x grows from 997 to 1004.
    EXPECT_TRUE(std::isfinite(effect->worldObject()->stepX));
    EXPECT_GT(effect->worldObject()->stepX, 0) << "the world step keeps pace with the screen step";
    // Up to 100 ticks for the flight to arrive and end.
    for (int32_t i = 0; i < 100 && !missiles().empty(); ++i)
        tick();
    EXPECT_TRUE(missiles().empty());
}

TEST_F(Effects, AHomingFlightThatStartsOnItsTargetArrivesAtOnce)
{
    Mobile* source = mobileAt(kRiderSerial, kCentreX + 2, kCentreY);
    ASSERT_NE(source, nullptr);
    // Source and target are the same mobile, so the flight starts on its target and both steps are
    // 0.
    createEffectEx(0, source, source, kRangeArt, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0);
    ASSERT_EQ(missiles().size(), 1u);
    EXPECT_EQ(missiles()[0]->stepX(), 0);
    EXPECT_EQ(missiles()[0]->stepY(), 0);
    // It arrives on the first tick and, with its last flag 0, leaves no explosion.
    tick();
    EXPECT_TRUE(missiles().empty());
}

TEST_F(Effects, AFixedEffectsImagesFollowItsSpeed)
{
    // A fixed effect at the centre with duration 40, longer than the 18 ticks watched; the lambda
    // records the ticks on which its art changes.
    auto changesOver = [this](int32_t speed) {
        MissileGump* effect
            = MissileGump::fixedAtLocation(packXY(kCentreX, kCentreY), 0, kRangeArt, speed, 40, false, false);
        effect->link();
        std::vector<int32_t> changes;
        int32_t shown = effect->currentArt();
        for (int32_t t = 1; t <= 18; ++t) {
            tick();
            if (effect->currentArt() != shown)
                changes.push_back(t);
            shown = effect->currentArt();
        }
        // Closed inside the lambda so each speed is measured alone.
        closeGump(effect);
        return changes;
    };
    EXPECT_EQ(changesOver(10).size(), 18u) << "speed 10: every tick";
    // Speed 10 changes the art on every tick, speed 5 only on ticks 6, 12 and 18.
    EXPECT_EQ(changesOver(5), (std::vector<int32_t> { 6, 12, 18 })) << "speed 5: every sixth tick";
    // Duration 1 with the same speed, to check the shortest life.
    MissileGump* brief = MissileGump::fixedAtLocation(packXY(kCentreX, kCentreY), 0, kRangeArt, 10, 1, false, false);
    brief->link();
    tick();
    EXPECT_TRUE(missiles().empty()) << "duration 1 ends on the first tick";
}

// A fixed effect walks the arts its tile record's layer byte gives (0 and 1
// mean the art alone) forward, backward or up and down, and never shows an
// art outside them.
struct ArtRangeCase {
    // The case name, used as the test's suffix and, through PrintTo, in failure messages.
    const char* name;
    // The tile quality set on kRangeArt for this case.
    uint8_t layer;
    bool backward;
    bool pingPong;
    // The expected art at creation and after each of eight ticks: nine values.
    std::vector<int32_t> shown;
    friend void PrintTo(const ArtRangeCase& row, std::ostream* out) { *out << row.name; }
};

class EffectArtRange : public Effects, public testing::WithParamInterface<ArtRangeCase> { };

TEST_P(EffectArtRange, ARangeIsWalkedUpAndDownOrRoundAgain)
{
    const ArtRangeCase& row = GetParam();
    // Overrides the quality 4 set in SetUp; TearDown resets it to 0.
    setItemQuality(kRangeArt, row.layer);
    MissileGump* effect
        = MissileGump::fixedAtLocation(packXY(kCentreX, kCentreY), 0, kRangeArt, 10, 100, row.backward, row.pingPong);
    ASSERT_NE(effect, nullptr);
    effect->link();
    std::vector<int32_t> arts { effect->currentArt() };
    for (int32_t t = 0; t < 8; ++t) {
        tick();
        arts.push_back(effect->currentArt());
    }
    closeGump(effect);
    EXPECT_EQ(arts, row.shown);
}

std::vector<ArtRangeCase> artRangeCases()
{
    // Qualities 0 and 1 stay on art 100; quality 2 alternates 100 and 101 in every direction mode.
    const std::vector<int32_t> still(9, 100);
    const std::vector<int32_t> two { 100, 101, 100, 101, 100, 101, 100, 101, 100 };
    // With four arts, forward cycles 100 to 103; backward goes 100, 103, 102, 101; ping-pong turns
    // at 103 and at 100, and backward ping-pong yields the same sequence.
    return {
        { "Layer0Forward", 0, false, false, still },
        { "Layer0Backward", 0, true, false, still },
        { "Layer0PingPong", 0, false, true, still },
        { "Layer0BackwardPingPong", 0, true, true, still },
        { "Layer1Forward", 1, false, false, still },
        { "Layer1Backward", 1, true, false, still },
        { "Layer1PingPong", 1, false, true, still },
        { "Layer1BackwardPingPong", 1, true, true, still },
        { "Layer2Forward", 2, false, false, two },
        { "Layer2Backward", 2, true, false, two },
        { "Layer2PingPong", 2, false, true, two },
        { "Layer2BackwardPingPong", 2, true, true, two },
        { "Layer4Forward", 4, false, false, { 100, 101, 102, 103, 100, 101, 102, 103, 100 } },
        { "Layer4Backward", 4, true, false, { 100, 103, 102, 101, 100, 103, 102, 101, 100 } },
        { "Layer4PingPong", 4, false, true, { 100, 101, 102, 103, 102, 101, 100, 101, 102 } },
        { "Layer4BackwardPingPong", 4, true, true, { 100, 101, 102, 103, 102, 101, 100, 101, 102 } },
    };
}

// Each instantiated test is named after its case.
INSTANTIATE_TEST_SUITE_P(Layers, EffectArtRange, testing::ValuesIn(artRangeCases()),
    [](const testing::TestParamInfo<ArtRangeCase>& row) { return std::string(row.param.name); });

TEST_F(Effects, AnAnimatedArtIsSteppedByItsAnimation)
{
    // A 16384-entry animation table where only graphic 150 (kRangeArt + 50) animates: three frames
    // at offsets 0, 2 and 5, interval 2, start delay 1.
    ASSERT_TRUE(animDataTable().load(fixture::animDataFile(16384, [](int32_t graphic) {
        fixture::AnimDataEntry entry;
        if (graphic == kRangeArt + 50) {
            entry.frameCount = 3;
            entry.frameOffsets[1] = 2;
            entry.frameOffsets[2] = 5;
            entry.interval = 2;
            entry.startDelay = 1;
        }
        return entry;
    })));
    // The two zeros pass false for backward and ping-pong.
    MissileGump* effect = MissileGump::fixedAtLocation(packXY(kCentreX, kCentreY), 0, kRangeArt + 50, 10, 50, 0, 0);
    effect->link();
    // Graphic 150 has an animation entry, so the effect steps through its frames instead of a
    // tile-quality range.
    ASSERT_TRUE(effect->isAnimated());
    std::vector<int32_t> arts { effect->currentArt() };
    // Traced: 150 until the first tick, then 152 and 155 for two ticks each, then back to 150,
    // giving 150, 152, 152, 155, 155, 150, 150, 152.
    for (int32_t t = 0; t < 7; ++t) {
        tick();
        arts.push_back(effect->currentArt());
    }
    // The start delay first, then the frame interval between frames.
    EXPECT_EQ(arts, (std::vector<int32_t> { 150, 152, 152, 155, 155, 150, 150, 152 }));
    closeGump(effect);
    // Reset so later tests see no animation data.
    animDataTable() = AnimDataTable();
}

TEST_F(Effects, LightningFlashesThroughItsGumpArtForSixTicks)
{
    // Lightning at a place one tile along x from the centre, at z 3.
    MissileGump* flash = MissileGump::lightningAtLocation(packXY(kCentreX + 1, kCentreY), 3);
    flash->link();
    ASSERT_NE(flash->worldObject(), nullptr);
    // For five ticks it shows one of the ten SetUp arts and stays listed.
    for (int32_t t = 0; t < 5; ++t) {
        EXPECT_GE(flash->currentArt(), 20000);
        EXPECT_LE(flash->currentArt(), 20009);
        EXPECT_TRUE(flash->picture().lightning);
        tick();
        ASSERT_EQ(missiles().size(), 1u);
    }
    EXPECT_EQ(flash->worldObject()->screenRect.width(), 6) << "the gump art's size";
    // The sixth tick removes it.
    tick();
    EXPECT_TRUE(missiles().empty());
}

// The world is drawn in 5-5-5 and widened to 5-6-5 by the light pass: a
// lightning drawn in the world frame shows in the 5-6-5 frame as its 5-5-5
// frame widened, its red (31 in the fixture's art) kept whole.
TEST_F(Effects, ALightningIn565ShowsAsIts555FrameWidened)
{
    // Draws one world frame holding one lightning; the pixel form and the light pass output are
    // switched together, and seeding 11 before each frame makes both frames pick the same arts.
    auto frame = [](bool is565) {
        gump_test::ScopedPixelForm form(is565);
        lightPassSettings().to565 = is565;
        std::srand(11);
        MissileGump* flash = MissileGump::lightningAtLocation(packXY(kCentreX + 1, kCentreY), 0);
        flash->link();
        std::vector<uint16_t> pixels(640 * 480, 0);
        WorldFrameDrawer().drawWorldRect(
            BlitTarget::surface(pixels.data(), 640, 480, 640), ScreenRect { 0, 0, 640, 480 });
        closeGump(flash);
        // Settings reset so the next frame and later tests start from the defaults.
        lightPassSettings() = LightPassSettings {};
        return pixels;
    };
    const std::vector<uint16_t> narrow = frame(false);
    const std::vector<uint16_t> wide = frame(true);
    int32_t lit = 0;
    int32_t wrong = 0;
    for (size_t i = 0; i < narrow.size(); ++i) {
        // 0x7C00 masks the 5-5-5 red bits; a value of at least 0x4000 means red 16 or more, so the
        // lightning's red 31 is counted.
        lit += (narrow[i] & 0x7C00) >= 0x4000;
        // Every pixel, lit or not, must equal its 5-5-5 value widened.
        wrong += wide[i] != convert555To565(narrow[i]);
    }
    EXPECT_GT(lit, 0) << "the lightning's red shows in the 5-5-5 frame";
    EXPECT_EQ(wrong, 0) << "pixels of the 5-6-5 frame that are not the 5-5-5 frame widened";
}

TEST_F(Effects, AnEffectRidingOnAMobileIsListedWithItAndLeavesIt)
{
    Mobile* rider = mobileAt(kRiderSerial, kCentreX + 1, kCentreY + 1);
    ASSERT_NE(rider, nullptr);
    // Kind 3 rides on the rider: speed 10, duration 3, hue 0x55; the second, with art 101, lasts 9
    // ticks.
    createEffect(3, rider, nullptr, kRangeArt, 0, 0, 0, 0, 10, 3, 0, 0, 0, 0, 0x55, 0);
    createEffect(3, rider, nullptr, kRangeArt + 1, 0, 0, 0, 0, 10, 9, 0, 0, 0, 0, 0, 0);
    // Both are listed on the rider in creation order.
    ASSERT_EQ(attachedEffects(*rider).size(), 2u);
    EXPECT_EQ(attachedEffects(*rider)[0]->worldObject(), nullptr) << "drawn by the mobile itself";
    std::vector<EffectPicture> pictures;
    // The rider's pictures come from the builder in the same order, the first carrying its hue.
    effects.attachedPictures(*rider, pictures);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].hue, 0x55);
    EXPECT_EQ(pictures[1].art, kRangeArt + 1);
    // Three ticks end only the three-tick effect.
    for (int32_t t = 0; t < 3; ++t)
        tick();
    ASSERT_EQ(attachedEffects(*rider).size(), 1u) << "the first ended and unlinked itself";
    EXPECT_EQ(attachedEffects(*rider)[0]->currentArt(), kRangeArt + 1) << "a range of one image";
    // The rider stays placed when an attached effect unlinks itself.
    EXPECT_TRUE(rider->isPlaced());
}

TEST_F(Effects, AMobileThatGoesTakesItsEffectsWithIt)
{
    Mobile* rider = mobileAt(kRiderSerial, kCentreX + 1, kCentreY + 1);
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 5, kCentreY);
    ASSERT_TRUE(rider && target);
    // One effect rides on the rider, one flies from it to the target, and one flies from a place
    // at it.
    createEffectEx(3, rider, nullptr, kRangeArt, 0, 0, 0, 0, 10, 30, 0, 0, 0, 0);
    createEffectEx(0, rider, target, kRangeArt, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
    createEffectEx(0, nullptr, rider, kRangeArt, packXY(kCentreX, kCentreY), 0, 0, 0, 1, 0, 0, 0, 0, 0);
    ASSERT_EQ(missiles().size(), 3u);
    // Deleting the rider ends the ride and the flight aimed at it at once, with no tick.
    ASSERT_TRUE(deleteObjectBySerial(kRiderSerial));
    EXPECT_EQ(missiles().size(), 1u) << "the flight from it goes on; the ones on it and at it end";
    // Deleting the target ends the remaining flight.
    ASSERT_TRUE(deleteObjectBySerial(kTargetSerial));
    EXPECT_TRUE(missiles().empty());
}

TEST_F(Effects, TheFactoriesBuildByKindAndRecordWhileRecording)
{
    Mobile* source = mobileAt(kRiderSerial, kCentreX + 1, kCentreY);
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 5, kCentreY);
    // Kind 1 and kind 3 without a source, and kind 9, build nothing.
    createEffectEx(1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    createEffectEx(3, nullptr, nullptr, kRangeArt, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    createEffectEx(9, source, target, kRangeArt, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(missiles().empty()) << "no source for lightning or a ride; kind 9 is nothing";
    // 0x101 counts as kind 1, lightning, which is built because a source is given.
    createEffectEx(0x101, source, target, kRangeArt, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(missiles().size(), 1u) << "only the low eight bits of the kind count";
    EXPECT_TRUE(missiles()[0]->isLightning());

    // While recording, effects are stored in the sequence instead of built.
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    createEffectEx(0, source, target, kRangeArt, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1);
    createEffect(2, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 0, 0, 0, 10, 5, 0, 0, 0, 0, 7, 1);
    // Even the sourceless lightning is recorded, so three calls make three entries.
    createEffectEx(1, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The drag effect is built at once; with the earlier lightning that makes two gumps.
    createDragEffect(kRangeArt, packXY(kCentreX, kCentreY), 0, packXY(kCentreX + 2, kCentreY), 0, 5, 1, 0);
    EXPECT_EQ(missiles().size(), 2u) << "recorded effects wait; the drag effect is never recorded";
    EXPECT_EQ(sequence->entryCount(), 3u);
    // Ends the recording with a play count of 1; TearDown deletes the sequences.
    stopEffectRecording(1);
}

// The constructors row by row, each with a hue and without: what each
// builds (moving, fixed or lightning), what it aims at, and the hue it keeps
// (the location flash takes none).
TEST_F(Effects, EveryConstructorBuildsTheEffectOfItsRowHuedOrPlain)
{
    // Source at z 3, distinct from the places' z 7.
    Mobile* source = mobileAt(kRiderSerial, kCentreX + 1, kCentreY, 3);
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 5, kCentreY);
    const uint32_t from = packXY(kCentreX - 2, kCentreY + 1);
    const uint32_t to = packXY(kCentreX + 6, kCentreY - 3);
    enum class Built { Moving, Fixed, Lightning };
    struct Row {
        const char* kind;
        // Each row's maker takes the hue to pass; the location flash's maker drops it.
        std::function<MissileGump*(int32_t hue)> make;
        Built built;
        Mobile* aimedAt;
        bool takesAHue;
    };
    const Row rows[] = {
        { "moving, location to location",
            [&](int32_t hue) {
                return MissileGump::movingLocationToLocation(from, 7, to, 2, kRangeArt, 5, false, false, hue);
            },
            Built::Moving, nullptr, true },
        { "moving, location to mobile",
            [&](int32_t hue) {
                return MissileGump::movingLocationToMobile(from, 7, target, kRangeArt, 5, false, false, hue);
            },
            Built::Moving, target, true },
        { "moving, mobile to location",
            [&](int32_t hue) {
                return MissileGump::movingMobileToLocation(source, to, 2, kRangeArt, 5, false, false, hue);
            },
            Built::Moving, nullptr, true },
        { "moving, mobile to mobile",
            [&](int32_t hue) {
                return MissileGump::movingMobileToMobile(source, target, kRangeArt, 5, false, false, hue);
            },
            Built::Moving, target, true },
        { "fixed at a location",
            [&](int32_t hue) { return MissileGump::fixedAtLocation(from, 7, kRangeArt, 5, 20, false, false, hue); },
            Built::Fixed, nullptr, true },
        { "fixed on a mobile",
            [&](int32_t hue) { return MissileGump::fixedOnMobile(source, kRangeArt, 5, 20, false, false, hue); },
            Built::Fixed, source, true },
        { "lightning on a mobile", [&](int32_t hue) { return MissileGump::lightningOnMobile(source, hue); },
            Built::Lightning, nullptr, true },
        { "lightning at a location", [&](int32_t) { return MissileGump::lightningAtLocation(from, 7); },
            Built::Lightning, nullptr, false },
    };
    // Each row is built twice, plain and with hue 33, after closing all effects so it stands
    // alone.
    for (const Row& row : rows) {
        for (const int32_t hue : { 0, 33 }) {
            SCOPED_TRACE(std::string(row.kind) + (hue ? ", hued" : ", plain"));
            missileGumpsCloseAll();
            MissileGump* effect = row.make(hue);
            ASSERT_NE(effect, nullptr);
            effect->link();
            EXPECT_EQ(effect->isFixed(), row.built != Built::Moving);
            EXPECT_EQ(effect->isLightning(), row.built == Built::Lightning);
            // The mobile-aimed flights and the effect fixed on a mobile report their mobile; the
            // rest report none.
            EXPECT_EQ(effect->targetObject(), row.aimedAt);
            EXPECT_EQ(effect->hue(), row.takesAHue ? hue : 0);
        }
    }
    missileGumpsCloseAll();
}

// The kind table row by row: each kind with each of its conditions builds
// its effect (moving or fixed or lightning, aimed at the mobile or the place,
// starting from the mobile or the place), and the rows that need a mobile
// build nothing without one, as kinds past the table build nothing at all.
TEST_F(Effects, EveryKindBuildsTheEffectOfItsRow)
{
    // Source at z 3 and the place at z 7, so the start height shows which one was used.
    Mobile* source = mobileAt(kRiderSerial, kCentreX + 1, kCentreY, 3);
    Mobile* target = mobileAt(kTargetSerial, kCentreX + 5, kCentreY);
    const uint32_t from = packXY(kCentreX - 2, kCentreY + 1);
    const uint32_t to = packXY(kCentreX + 6, kCentreY - 3);
    enum class Built { Nothing, Moving, Lightning, FixedAtPlace, FixedOnMobile };
    struct Row {
        int32_t kind;
        Mobile* source;
        Mobile* target;
        Built built;
        Mobile* aimedAt; // the effect's target mobile
        bool startsAtSource; // its world object starts at the source mobile, else at the place
    };
    // Kind 0 always flies, from the source if given and at the target if given; kind 1 needs a
    // source; kind 2 stays at the place whatever mobiles are given; kind 3 rides on the source;
    // kind 4 builds nothing; 0x102 counts as kind 2.
    const Row rows[] = {
        { 0, source, target, Built::Moving, target, true },
        { 0, source, nullptr, Built::Moving, nullptr, true },
        { 0, nullptr, target, Built::Moving, target, false },
        { 0, nullptr, nullptr, Built::Moving, nullptr, false },
        { 1, source, nullptr, Built::Lightning, nullptr, true },
        { 1, nullptr, target, Built::Nothing, nullptr, false },
        { 2, nullptr, nullptr, Built::FixedAtPlace, nullptr, false },
        { 2, source, target, Built::FixedAtPlace, nullptr, false },
        { 3, source, target, Built::FixedOnMobile, source, false },
        { 3, nullptr, target, Built::Nothing, nullptr, false },
        { 4, source, target, Built::Nothing, nullptr, false },
        { 0x102, nullptr, nullptr, Built::FixedAtPlace, nullptr, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + (row.source ? " source" : "") + (row.target ? " target" : ""));
        missileGumpsCloseAll();
        // The same arguments every row: from z 7, to z 2, speed 5, duration 20.
        createEffectEx(row.kind, row.source, row.target, kRangeArt, from, 7, to, 2, 5, 20, 0, 0, 0, 0);
        const std::vector<MissileGump*> built = missiles();
        if (row.built == Built::Nothing) {
            EXPECT_TRUE(built.empty());
            continue;
        }
        ASSERT_EQ(built.size(), 1u);
        const MissileGump& effect = *built[0];
        EXPECT_EQ(effect.isFixed(), row.built != Built::Moving);
        EXPECT_EQ(effect.isLightning(), row.built == Built::Lightning);
        EXPECT_EQ(effect.targetObject(), row.aimedAt);
        const MissileWorldObject* object = effect.worldObject();
        if (row.built == Built::FixedOnMobile) {
            EXPECT_EQ(object, nullptr) << "an effect riding on a mobile has no world object";
            continue;
        }
        ASSERT_NE(object, nullptr);
        // The start comes from the source mobile or the packed from place, compared after
        // truncating the world coordinates to integers.
        const int32_t x = row.startsAtSource ? row.source->x : kCentreX - 2;
        const int32_t y = row.startsAtSource ? row.source->y : kCentreY + 1;
        const int32_t z = row.startsAtSource ? row.source->z : 7;
        EXPECT_EQ(int32_t(object->worldX), x);
        EXPECT_EQ(int32_t(object->worldY), y);
        EXPECT_EQ(int32_t(object->worldZ), z);
        // A flight to a place keeps that place and z 2 as its target.
        if (row.built == Built::Moving && !row.aimedAt) {
            EXPECT_EQ(effect.targetXY(), to);
            EXPECT_EQ(effect.targetZ(), 2);
        }
    }
}

TEST_F(Effects, ARecordedFlightPlayedTwiceFliesTwiceThenTheSequenceIsGone)
{
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    // The 100-pixel flight of the first test, 11 ticks long.
    createEffectEx(0, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 25, packXY(kCentreX, kCentreY), 0, 0,
        0, 0, 0, 1, 0);
    // Recorded, so nothing is built yet.
    EXPECT_TRUE(missiles().empty());
    // A play count of 2 starts the first playback.
    stopEffectRecording(2);
    int32_t flights = 0;
    MissileGump* seen = nullptr;
    // 40 ticks cover two 11-tick flights; a new gump at the head of the list counts as a new
    // flight.
    for (int32_t t = 0; t < 40; ++t) {
        std::vector<MissileGump*> now = missiles();
        if (!now.empty() && now[0] != seen) {
            ++flights;
            seen = now[0];
            EXPECT_EQ(seen->sequence(), sequence);
        }
        tick();
    }
    EXPECT_EQ(flights, 2);
    EXPECT_TRUE(missiles().empty());
    EXPECT_FALSE(isLiveSequence(sequence));
}

TEST_F(Effects, ClosingAllEffectsLetsTheirSequencesGoOn)
{
    startEffectRecording();
    RecordedSequence* sequence = currentRecordedSequence();
    // A fixed effect with speed 10 and duration 100, recorded; the play count is 3.
    createEffectEx(2, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 0, 0, 0, 10, 100, 0, 0, 0, 0);
    stopEffectRecording(3);
    ASSERT_EQ(missiles().size(), 1u);
    // Closing all ends the current repetition, and the sequence starts the next one at once.
    missileGumpsCloseAll();
    ASSERT_EQ(missiles().size(), 1u) << "the next repetition started";
    // The second and third closes end the last two repetitions, after which the sequence is gone.
    missileGumpsCloseAll();
    missileGumpsCloseAll();
    EXPECT_TRUE(missiles().empty());
    EXPECT_FALSE(isLiveSequence(sequence));
}

// An effect that outlives its show (the show ended with the world session)
// leaves alone the next show, though that one may take the ended show's
// place in memory: its end neither ends nor advances it.
TEST_F(Effects, AnEffectWhoseShowHasEndedLeavesTheNextShowAlone)
{
    startEffectRecording();
    createEffectEx(2, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 0, 0, 0, 10, 100, 0, 0, 0, 0);
    stopEffectRecording(1);
    ASSERT_EQ(missiles().size(), 1u);
    // A handle to the first show's effect, which stays listed after its show is deleted.
    const GumpHandle ended(missiles()[0]);
    deleteAllRecordedSequences();
    startEffectRecording();
    RecordedSequence* next = currentRecordedSequence();
    // Two effects recorded in the next show; playing builds only the first, so the list holds the
    // ended show's effect and one of the next.
    createEffectEx(2, nullptr, nullptr, kRangeArt, packXY(kCentreX + 1, kCentreY), 0, 0, 0, 10, 100, 0, 0, 0, 0);
    createEffectEx(2, nullptr, nullptr, kRangeArt, packXY(kCentreX + 2, kCentreY), 0, 0, 0, 10, 100, 0, 0, 0, 0);
    stopEffectRecording(1);
    ASSERT_EQ(missiles().size(), 2u);
    // Closing the old effect must neither end the next show nor move it to its second effect.
    closeGump(ended.get());
    ASSERT_TRUE(isLiveSequence(next)) << "the next show goes on";
    EXPECT_EQ(next->currentIndex(), 0u) << "at its first effect";
    EXPECT_EQ(missiles().size(), 1u);
    EXPECT_EQ(missiles()[0]->sequence(), next);
}

TEST_F(Effects, AScrollOfTheViewMovesEveryEffect)
{
    // A flight from the centre to a place 5 tiles along x.
    createEffectEx(0, nullptr, nullptr, kRangeArt, packXY(kCentreX, kCentreY), 0, packXY(kCentreX + 5, kCentreY), 0,
        0, 0, 0, 0, 0, 0);
    MissileGump* effect = missiles()[0];
    int32_t x = effect->x();
    double posY = effect->posY();
    int32_t targetX = effect->targetScreenX();
    // Shifting all effects by -5 and 7 pixels moves the integer x, the fractional y position and
    // the target's screen x alike.
    missileGumpsShiftBy(-5, 7);
    EXPECT_EQ(effect->x(), x - 5);
    EXPECT_DOUBLE_EQ(effect->posY(), posY + 7);
    EXPECT_EQ(effect->targetScreenX(), targetX - 5);
}

TEST_F(Effects, TheWorldObjectLeavesTheGridWithItsEffect)
{
    MissileGump* effect
        = MissileGump::fixedAtLocation(packXY(kCentreX + 2, kCentreY + 1), 5, kRangeArt, 10, 50, false, false);
    effect->link();
    MissileWorldObject* object = effect->worldObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isPlaced());
    EXPECT_TRUE(object->isEffect());
    EXPECT_EQ(object->x, kCentreX + 2);
    EXPECT_EQ(object->z, 5);
    // Evicted with its cell, the effect ends on its next tick.
    worldCellGrid().clearCell(kCentreX + 2, kCentreY + 1);
    // The world object pointer is cleared at once; the gump itself ends on the next tick.
    EXPECT_EQ(effect->worldObject(), nullptr);
    tick();
    EXPECT_TRUE(missiles().empty());
}

TEST(AngleToByte, TruncatesTowardZero)
{
    EXPECT_EQ(angleToByte(0), 0);
    // pi / 2 maps to 64, so a full turn is 256 units, about 40.74 per radian.
    EXPECT_EQ(angleToByte(std::numbers::pi / 2), 64);
    EXPECT_EQ(angleToByte(-std::numbers::pi / 2), -64);
    // 0.0245 * 40.74 is about 0.998, which truncates to 0.
    EXPECT_EQ(angleToByte(0.0245), 0);
    // -0.0246 * 40.74 is about -1.002, which truncates toward zero to -1, not down to -2.
    EXPECT_EQ(angleToByte(-0.0246), -1);
}

} // namespace
