// Fights, mobile events, effects, sound, music, light, weather, time,
// sequencing and seasons through the dispatcher: what each packet changes
// and asks for, and what it refuses.

#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "data/data_files.h"
#include "data/settings_registry.h"
#include "data/view_range.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "gump/weather.h"
#include "protocol/combat_packets.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/body_table_writer.h"
#include "fixtures/facet_writer.h"
#include "world/land_tile.h"
#include "world/map_view.h"
#include "world/body_tables.h"
#include "world/cell_grid.h"
#include "world/light_pass.h"
#include "world/recorded_sequence.h"
#include "world_packet_fixture.h"

namespace {

using test::fixedPacket;
using test::kPlayerSerial;
using test::ServerPacket;
using Calls = std::vector<std::string>;

// Serial of the other mobile in these tests. A test that needs it to exist adds it with addMobile;
// otherwise it stands for a serial the client does not know.
constexpr uint32_t kCombatOther = 0x00000B01;
// Item serial, placed with dropItem, so tests can check that an item's serial is never taken as a
// mobile source or target.
constexpr uint32_t kCombatItem = 0x40000101;

// Fixture shared by the combat, effect and season tests. It adds teardown of the effect state that
// the dispatched packets leave behind, and a way to list the live missile gumps.
class CombatEffects : public test::WorldPacketTest {
protected:
    // Missile gumps, weather, an open effect recording and stored sequences are all global, so
    // they are cleared before the base fixture tears the world down. Otherwise they would carry
    // over into the next test.
    void TearDown() override
    {
        missileGumpsCloseAll();
        stopWeather();
        if (isEffectRecordingActive())
            stopEffectRecording(1);
        deleteAllRecordedSequences();
        test::WorldPacketTest::TearDown();
    }

    // Walks the gump list from its head through next() and keeps the missile gumps in that order.
    // Because new gumps are linked at the head, the newest missile comes first.
    static std::vector<MissileGump*> missiles()
    {
        std::vector<MissileGump*> found;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (gump->is(GumpKind::Missile))
                found.push_back(static_cast<MissileGump*>(gump));
        }
        return found;
    }
};

// Death, attacks, the combatant ---------------------------------------------

TEST_F(CombatEffects, DeathScreenFadesUnlessItIsTheResurrection)
{
    // A nonzero byte is the resurrection. It makes no window call and starts no fade.
    dispatch(fixedPacket(0x2C).u8(1).bytes());
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(state.shell.deathFades, 0);
    // The player is put in war mode first, so the death must also clear the request to stay in it.
    player()->warMode = 1;
    dispatch(fixedPacket(0x2C).u8(0).bytes());
    EXPECT_EQ(windows.calls, (Calls { "playerDied" }));
    EXPECT_EQ(state.shell.deathFades, 1);
    EXPECT_TRUE(stepQueue().deathScreen);
    // The player asks to leave war mode.
    EXPECT_EQ(warModeState().warModeRequested, 0);
    // War-mode state is global, so it is reset here to keep it out of later tests.
    warModeState() = WarModeState {};
}

TEST_F(CombatEffects, SwingAttackAndCombatant)
{
    Mobile* mobile = addMobile(kCombatOther, 1002, 1002);
    ASSERT_NE(mobile, nullptr);
    // The swing packet names the player as attacker and the other mobile as defender. It sets the
    // step queue's combatant to the defender.
    dispatch(fixedPacket(0x2F).u8(0).u32(kPlayerSerial).u32(kCombatOther).bytes());
    EXPECT_EQ(stepQueue().combatantSerial, kCombatOther);

    dispatch(fixedPacket(0x30).u32(kCombatOther).bytes());
    EXPECT_EQ(player()->attackTarget, kCombatOther);
    // A serial with no mobile behind it clears the attack target rather than keeping the last one.
    dispatch(fixedPacket(0x30).u32(0x0000C0DE).bytes());
    EXPECT_EQ(player()->attackTarget, 0u);

    // The combatant packet stores any serial, known or not, and zero clears it. Only the known
    // mobile's serial is reported to the windows, once.
    dispatch(fixedPacket(0xAA).u32(kCombatOther).bytes());
    dispatch(fixedPacket(0xAA).u32(0x0000C0DE).bytes());
    EXPECT_EQ(combatantSerial(), 0x0000C0DEu);
    dispatch(fixedPacket(0xAA).u32(0).bytes());
    EXPECT_EQ(combatantSerial(), 0u);
    EXPECT_EQ(windows.calls, (Calls { "combatant 00000B01" }));
}

TEST_F(CombatEffects, AttackEndedRecordsEndWithThePacket)
{
    // Each record's count announces more than the packet holds.
    std::string before = snapshot();
    dispatch(ServerPacket(0x31).u32(kCombatOther).u8(255).u32(1).u8(255).bytes());
    // A packet that ends right after the serial must change nothing either.
    dispatch(ServerPacket(0x31).u32(kCombatOther).bytes());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CombatEffects, DamageNumbersInThePlayersHueOrTheOthers)
{
    // Zero damage shows no number. 300 on the other mobile shows in hue 33, and 4 on the player
    // shows in hue 52.
    dispatch(fixedPacket(0x0B).u32(kCombatOther).u16(0).bytes());
    dispatch(fixedPacket(0x0B).u32(kCombatOther).u16(300).bytes());
    dispatch(fixedPacket(0x0B).u32(kPlayerSerial).u16(4).bytes());
    EXPECT_EQ(windows.calls, (Calls { "damage 00000B01 300 hue 33", "damage 00000AA1 4 hue 52" }));
}

TEST_F(CombatEffects, FollowWithNoFollowerStopsFollowing)
{
    Mobile* mobile = addMobile(kCombatOther, 1002, 1002);
    ASSERT_NE(mobile, nullptr);
    dispatch(fixedPacket(0x15).u32(kPlayerSerial).u32(kCombatOther).bytes());
    EXPECT_TRUE(stepQueue().serverFollow);
    // A zero first serial leaves following on. Only a zero second serial turns serverFollow off.
    dispatch(fixedPacket(0x15).u32(0).u32(kCombatOther).bytes());
    EXPECT_TRUE(stepQueue().serverFollow);
    dispatch(fixedPacket(0x15).u32(kPlayerSerial).u32(0).bytes());
    EXPECT_FALSE(stepQueue().serverFollow);
    // The three packets produce four overhead texts, two on each mobile, in the order the packets
    // came.
    EXPECT_EQ(overheads.texts,
        (Calls { "00000B01 Now following. hue 0 font 3", "00000AA1 No longer following. hue 0 font 3",
            "00000B01 Now following. hue 0 font 3", "00000AA1 No longer following. hue 0 font 3" }));
}

// The death table row by row, through the dispatcher: a mobile of each body
// kind (monster 50, sea monster 150, animal 200, human 400) falls with a fall
// value of 0 and of 1, and plays its row's action once, forwards, for its
// row's frames.
TEST_F(CombatEffects, EveryBodyKindFallsWithTheActionOfItsRow)
{
    // The body table is global, so it is saved, replaced by one that names exactly four bodies,
    // and restored at the end of the test.
    BodyTypeTable previous = bodyTypes();
    bodyTypes() = BodyTypeTable();
    bodyTypes().load(fixture::mobTypesText(
        { { 50, "MONSTER", 0 }, { 150, "SEA_MONSTER", 0 }, { 200, "ANIMAL", 0 }, { 400, "HUMAN", 0 } }));
    // Expected outcome for one body: the action when the fall value is 0, the action for any other
    // fall value, and the frame count.
    struct Row {
        uint16_t body;
        int32_t actionFallZero;
        int32_t actionFallOther;
        int32_t frames;
    };
    const Row rows[] = {
        { 50, 2, 3, 5 },
        { 150, 8, 8, 15 },
        { 200, 8, 12, 5 },
        { 400, 21, 22, 5 },
        // A body no line names counts as equipment: the other row.
        { 300, 21, 22, 5 },
    };
    // Each case gets a fresh serial, so no mobile from an earlier case is reused.
    uint32_t serial = 0x00000C01;
    for (const Row& row : rows) {
        for (uint32_t fall : { 0u, 1u }) {
            SCOPED_TRACE("body " + std::to_string(row.body) + " fall " + std::to_string(fall));
            Mobile* mobile = addMobile(serial, 1002, 1002, row.body);
            ASSERT_NE(mobile, nullptr);
            // The death packet carries the mobile's serial, a zero second field and the fall
            // value.
            dispatch(fixedPacket(0xAF).u32(serial).u32(0).u32(fall).bytes());
            EXPECT_TRUE(mobile->dying);
            EXPECT_EQ(mobile->action, fall == 0 ? row.actionFallZero : row.actionFallOther);
            EXPECT_EQ(mobile->frameCount, row.frames);
            EXPECT_EQ(mobile->repeatCount, 1);
            EXPECT_EQ(mobile->backward, 0);
            // The mobile is destroyed after each case, so only one dying mobile exists at a time.
            mobile->destroy();
            ++serial;
        }
    }
    bodyTypes() = previous;
}

TEST_F(CombatEffects, EventsOfUnknownMobilesChangeNothing)
{
    dropItem(kCombatItem, 1001, 1001);
    std::string before = snapshot();
    // The death packet and the animation packet are each sent with a serial nobody has and with an
    // item's serial. None of the four may change the snapshot.
    dispatch(fixedPacket(0xAF).u32(0x0000C0DE).u32(0x40000900).u32(0).bytes());
    dispatch(fixedPacket(0xAF).u32(kCombatItem).u32(0x40000900).u32(0).bytes());
    dispatch(fixedPacket(0x6E).u32(0x0000C0DE).u16(12).u16(5).u16(1).u8(0).u8(0).u8(1).bytes());
    dispatch(fixedPacket(0x6E).u32(kCombatItem).u16(12).u16(5).u16(1).u8(0).u8(0).u8(1).bytes());
    EXPECT_EQ(snapshot(), before);
}

// Effects ------------------------------------------------------------------

ServerPacket effect(uint8_t id, uint8_t type, uint32_t source, uint32_t target, uint16_t graphic)
{
    // Builds an effect packet with these fields in order: type, source and target serials,
    // graphic, source position 1001,1002,-3, target position 1010,1011,4, then seven single bytes.
    // Ids other than 0x70 add hue 0x21 and render mode 2, and 0xC7 adds a further block after
    // that.
    ServerPacket packet = fixedPacket(id);
    packet.u8(type).u32(source).u32(target).u16(graphic).u16(1001).u16(1002).u8(uint8_t(-3)).u16(1010).u16(1011)
        .u8(4).u8(7).u8(0).u8(0).u8(0).u8(1).u8(0);
    if (id != 0x70)
        packet.u32(0x0021).u32(2);
    if (id == 0xC7)
        packet.u16(1).u16(2).u16(3).u32(4).u8(5).u8(6).u8(7);
    return packet;
}

TEST_F(CombatEffects, AnItemSerialCountsAsNoSource)
{
    Mobile* mobile = addMobile(kCombatOther, 1003, 1003);
    dropItem(kCombatItem, 1001, 1001);
    dispatch(effect(0x70, 0, kCombatItem, kCombatOther, 0x36D4).bytes());
    // The roles are reversed: an item target also counts as none, so this missile flies to the
    // packet's target position instead.
    dispatch(effect(0x70, 0, kCombatOther, kCombatItem, 0x36D4).bytes());
    std::vector<MissileGump*> flying = missiles();
    ASSERT_EQ(flying.size(), 2u);
    // The newest is linked on top.
    EXPECT_EQ(flying[1]->targetObject(), mobile);
    EXPECT_EQ(flying[0]->targetObject(), nullptr);
    EXPECT_EQ(flying[0]->targetXY(), packXY(1010, 1011));
    EXPECT_EQ(flying[0]->targetZ(), 4);
    // Packet 0x70 carries no hue field, so the missile has hue 0.
    EXPECT_EQ(flying[0]->hue(), 0);
}

TEST_F(CombatEffects, HuedAndParticleEffects)
{
    // Five effects are sent, yet only two may show. Both are fixed in place with hue 0x21 and
    // render mode 2, taken from the tail that only 0xC0 and 0xC7 carry.
    dispatch(effect(0xC0, 2, 0, 0, 0x3728).bytes());
    dispatch(effect(0xC7, 2, 0, 0, 1).bytes());
    dispatch(effect(0xC7, 2, 0, 0, 0).bytes());
    dispatch(effect(0xC7, 2, 0, 0, 0x3728).bytes());
    dispatch(effect(0x70, 9, 0, 0, 0x3728).bytes());
    std::vector<MissileGump*> shown = missiles();
    ASSERT_EQ(shown.size(), 2u);
    for (MissileGump* missile : shown) {
        EXPECT_TRUE(missile->isFixed());
        EXPECT_EQ(missile->hue(), 0x21);
        EXPECT_EQ(missile->renderMode(), 2);
    }
}

TEST_F(CombatEffects, AFloodOfEffectsShowsAtMostTheBoundAtATime)
{
    // Every kind counts toward one bound: places, flights, lightning.
    for (int32_t i = 0; i < MissileGump::kMaxLive; ++i)
        dispatch(effect(0x70, uint8_t(i % 2 == 0 ? 2 : 0), 0, 0, 0x3728).bytes());
    Mobile* mobile = addMobile(kCombatOther, 1003, 1003);
    // The bound is already reached, so none of these four shows. That includes type 3, which would
    // otherwise also attach to the mobile.
    for (uint8_t type : { 0, 1, 2, 3 })
        dispatch(effect(0xC0, type, kCombatOther, kCombatOther, 0x3728).bytes());
    EXPECT_EQ(missiles().size(), size_t(MissileGump::kMaxLive));
    EXPECT_TRUE(attachedEffects(*mobile).empty());
    // As effects end, new ones show again.
    missileGumpsCloseAll();
    // Type 3 with a mobile source shows as one missile gump and also as one effect attached to
    // that mobile.
    dispatch(effect(0x70, 3, kCombatOther, 0, 0x3728).bytes());
    EXPECT_EQ(missiles().size(), 1u);
    EXPECT_EQ(attachedEffects(*mobile).size(), 1u);
}

TEST_F(CombatEffects, PositionsPastTheSignedRangeAreHeldAtItsEnd)
{
    // Wire positions are unsigned; the world's are signed 16-bit.
    ServerPacket packet = fixedPacket(0x70);
    // An x of 59626 would wrap to a negative value as signed 16-bit. The effect is placed at 32767
    // instead.
    packet.u8(2).u32(0).u32(0).u16(0x3728).u16(59626).u16(65535).u8(0).u16(59626).u16(65535).u8(0).u8(5).u8(10)
        .u8(0).u8(0).u8(0).u8(0);
    dispatch(packet.bytes());
    ASSERT_EQ(missiles().size(), 1u);
    ASSERT_NE(missiles()[0]->worldObject(), nullptr);
    EXPECT_EQ(missiles()[0]->worldObject()->x, 32767);
}

TEST_F(CombatEffects, SequencingRecordsEffectsAndSoundsUntilItStops)
{
    // Mode 3 with no recording open is refused with a message box. Mode 0 is refused the same way
    // while a recording is already open.
    dispatch(fixedPacket(0x7B).u8(3).bytes());
    EXPECT_EQ(state.messages.waitingBoxes, (Calls { "not sequencing!" }));
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    EXPECT_EQ(state.messages.waitingBoxes, (Calls { "not sequencing!", "already sequencing!" }));
    ASSERT_TRUE(isEffectRecordingActive());
    // While recording, the effect and the sound become two entries instead of a missile and a
    // sound call.
    dispatch(effect(0x70, 2, 0, 0, 0x3728).bytes());
    dispatch(fixedPacket(0x54).u8(1).u16(100).u16(0).u16(1001).u16(1002).u16(0).bytes());
    ASSERT_NE(currentRecordedSequence(), nullptr);
    EXPECT_EQ(currentRecordedSequence()->entryCount(), 2u);
    EXPECT_TRUE(missiles().empty());
    EXPECT_TRUE(sounds.calls.empty());

    // An empty sequence goes as it stops.
    dispatch(fixedPacket(0x7B).u8(2).bytes());
    EXPECT_FALSE(isEffectRecordingActive());
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    dispatch(fixedPacket(0x7B).u8(1).bytes());
    EXPECT_FALSE(isEffectRecordingActive());
}

TEST_F(CombatEffects, SequencingRecordsTheServersAnimationsAndLetsADeathPlay)
{
    Mobile* mobile = addMobile(kCombatOther, 1003, 1003);
    // Mode 0 opens a recording, so the animation packet becomes its first entry rather than
    // starting at once.
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    dispatch(fixedPacket(0x6E).u32(kCombatOther).u16(12).u16(5).u16(1).u8(0).u8(0).u8(1).bytes());
    ASSERT_NE(currentRecordedSequence(), nullptr);
    EXPECT_EQ(currentRecordedSequence()->entryCount(), 1u);
    EXPECT_FALSE(mobile->animationRunning) << "the server's animation waits for the show";
    // The mobile dies while the show is recorded: its fall is the client's
    // own action and plays at once, so the dying mobile goes in time.
    dispatch(fixedPacket(0xAF).u32(kCombatOther).u32(0).u32(0).bytes());
    // The death adds no entry: the recording still holds just the one animation.
    EXPECT_EQ(currentRecordedSequence()->entryCount(), 1u);
    EXPECT_TRUE(mobile->animationRunning);
    EXPECT_TRUE(mobile->dying);
}

TEST_F(CombatEffects, ARecordingThatIsNeverStoppedKeepsOnlyItsLatestRecords)
{
    const size_t sent = RecordedSequence::kMaxEntries + 10;
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    // Each sound's x is its own index, so the calls played at the stop show which records were
    // kept.
    for (size_t i = 0; i < sent; ++i)
        dispatch(fixedPacket(0x54).u8(1).u16(100).u16(0).u16(uint16_t(i)).u16(1002).u16(0).bytes());
    ASSERT_NE(currentRecordedSequence(), nullptr);
    EXPECT_EQ(currentRecordedSequence()->entryCount(), RecordedSequence::kMaxEntries);
    dispatch(fixedPacket(0x7B).u8(1).bytes());
    ASSERT_EQ(sounds.calls.size(), RecordedSequence::kMaxEntries);
    // With kMaxEntries + 10 records sent, records 0 to 9 are dropped, and the first sound played
    // is the one whose x is 10.
    EXPECT_EQ(sounds.calls.front(), "soundAt 100 10,1002,0") << "the oldest records went";
    EXPECT_EQ(sounds.calls.back(), "soundAt 100 " + std::to_string(sent - 1) + ",1002,0");
}

// A show of distinct sounds repeated 255 times plays them all at one instant,
// where only a few channels sound: it plays no more than one pass's worth,
// as many as the sound packets it was recorded from would.
TEST_F(CombatEffects, AShowOfSoundsPlaysAtOnceNoMoreThanItsRecordsHold)
{
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    for (uint16_t id = 100; id < 140; ++id)
        dispatch(fixedPacket(0x54).u8(1).u16(id).u16(0).u16(1001).u16(1002).u16(0).bytes());
    // Mode 255 here both stops the recording and plays it. The sound calls are capped at
    // kMaxEntries no matter how many passes the byte asks for.
    dispatch(fixedPacket(0x7B).u8(255).bytes());
    EXPECT_EQ(sounds.calls.size(), RecordedSequence::kMaxEntries);
    EXPECT_EQ(sounds.calls.front(), "soundAt 100 1001,1002,0");
    // The played show is deleted, which lets the next mode 0 open a new recording instead of being
    // refused.
    EXPECT_EQ(currentRecordedSequence(), nullptr);
    dispatch(fixedPacket(0x7B).u8(0).bytes());
    EXPECT_TRUE(isEffectRecordingActive()) << "the show is over: a new one records";
}

// Sound, music, light, weather, time ---------------------------------------

TEST_F(CombatEffects, SoundModesAndTheHighestId)
{
    // Mode 0 sets the ambient sound and makes no positional call.
    dispatch(fixedPacket(0x54).u8(0).u16(2000).u16(0).u16(1001).u16(1002).u16(0).bytes());
    EXPECT_EQ(soundEffects().ambient().current.id, 2000);
    // 1489 plays nothing, while 1488 plays, with its z of 0xFFFE read as signed -2. So 1488 is the
    // highest id that still sounds.
    dispatch(fixedPacket(0x54).u8(1).u16(1489).u16(0).u16(1001).u16(1002).u16(0).bytes());
    dispatch(fixedPacket(0x54).u8(1).u16(1488).u16(0).u16(1001).u16(1002).u16(uint16_t(-2)).bytes());
    EXPECT_EQ(sounds.calls, (Calls { "soundAt 1488 1001,1002,-2" }));
    // The ambient loop is global, so it is set back to 0 before the next test.
    soundEffects().playAmbientLoop(0);
}

TEST_F(CombatEffects, MusicWordCarriesTheIdAndTheMode)
{
    // The low 12 bits of the word are the id, and bit 0x1000 marks a one-shot. So 0x0007 is a base
    // request for id 7, and 0x1005 is a one-shot for id 5.
    dispatch(fixedPacket(0x6D).u16(0x0007).bytes());
    ASSERT_FALSE(musicSystem().stack().empty());
    EXPECT_EQ(musicSystem().stack().front().kind, MusicRequestKind::Base);
    EXPECT_EQ(musicSystem().stack().front().id, 7);
    dispatch(fixedPacket(0x6D).u16(0x1005).bytes());
    EXPECT_EQ(musicSystem().stack().back().kind, MusicRequestKind::OneShot);
    EXPECT_EQ(musicSystem().stack().back().id, 5);
    // Id 0xFFF means no music. With the one-shot bit set, 0x1FFF leaves no one-shot request on the
    // stack.
    dispatch(fixedPacket(0x6D).u16(0x0FFF).bytes());
    EXPECT_EQ(musicSystem().stack().front().id, kNoMusic);
    dispatch(fixedPacket(0x6D).u16(0x1FFF).bytes());
    for (const MusicRequest& request : musicSystem().stack())
        EXPECT_NE(request.kind, MusicRequestKind::OneShot);
}

TEST_F(CombatEffects, PersonalLightOnlyForThePlayer)
{
    // A light packet for any mobile other than the player leaves the player's modifier alone.
    dispatch(fixedPacket(0x4E).u32(kCombatOther).u8(9).bytes());
    EXPECT_EQ(player()->lightModifier, 0);
    dispatch(fixedPacket(0x4E).u32(kPlayerSerial).u8(9).bytes());
    EXPECT_EQ(player()->lightModifier, 9);
}

TEST_F(CombatEffects, WeatherAndGameTime)
{
    // Type 2 is snow. A count of 200 is held at kMaxParticles.
    dispatch(fixedPacket(0x65).u8(2).u8(200).u8(uint8_t(-5)).bytes());
    EXPECT_EQ(weatherState().mode, WeatherMode::Snow);
    EXPECT_EQ(weatherState().target, WeatherState::kMaxParticles);
    // Hour, minute and second are shown as plain numbers, so a second of 5 stays "5" with no
    // padding.
    dispatch(fixedPacket(0x5B).u8(12).u8(30).u8(5).bytes());
    EXPECT_EQ(state.shell.gameTime, "12:30:5");
}

// Type 254 keeps the count (uncapped) and the signed value and leaves the
// weather that is shown as it was.
TEST_F(CombatEffects, WeatherType254KeepsItsCountAndValueAndChangesNothingShown)
{
    dispatch(fixedPacket(0x65).u8(2).u8(10).u8(0).bytes());
    // The particle count for ten flakes of snow is taken first, so type 254 can be shown to leave
    // it unchanged.
    const int32_t flakes = weatherParticleCount();
    dispatch(fixedPacket(0x65).u8(254).u8(200).u8(uint8_t(-5)).bytes());
    EXPECT_EQ(weatherState().storedCount, 200);
    EXPECT_EQ(weatherState().storedValue, -5);
    EXPECT_EQ(weatherState().mode, WeatherMode::Snow);
    EXPECT_EQ(weatherState().target, 10);
    EXPECT_EQ(weatherState().intensity, 10);
    EXPECT_EQ(weatherParticleCount(), flakes);
}

// Seasons --------------------------------------------------------------------

// The land round the player is a tile that winter replaces, and beside the
// player stands a plant that seasons 0, 2 and 4 replace: what the world shows
// after the packet tells in which season the map was last loaded.
constexpr uint16_t kWinterLand = 196;
// The land tile the winter season shows in place of kWinterLand, as the Winter row expects.
constexpr uint16_t kSnowLand = 282;
constexpr uint16_t kSeasonalPlant = 3239;
// Facet size in 8x8 blocks: 896 columns of 512 blocks. A block's index is (x >> 3) * 512 + (y >>
// 3), as SetUp computes it.
constexpr int32_t kFacetBlocks = 896 * 512;

// One row of the season table. It gives the season set before the packet, the Desolation setting,
// the packet's season and override bytes, and the season expected after.
struct SeasonCase {
    const char* name;
    int32_t before;
    bool desolation;
    uint8_t season;
    uint8_t override;
    int32_t after;
    bool resets; // the world around the player is loaded again
    uint16_t land; // the land under the player afterwards
    uint16_t plant; // the plant beside the player afterwards
};

// Gives the fixture a one-block facet on disk: winter land under the player and a seasonal plant
// one tile east of the player. This lets each row see what a reload of the map shows.
class Seasons : public CombatEffects, public testing::WithParamInterface<SeasonCase> {
protected:
    void SetUp() override
    {
        CombatEffects::SetUp();
        fixture::writeRequiredDataFiles(client.root(), "client", { "map0.mul", "staidx0.mul", "statics0.mul" });
        // The block index for the player's centre tile: 512 blocks per column, 8 tiles per block.
        const int32_t block = (test::kCentreX >> 3) * 512 + (test::kCentreY >> 3);
        fixture::FacetFiles facet;
        facet.terrain[block]
            = fixture::terrainBlock([](int32_t, int32_t) { return TerrainCell { kWinterLand, 0 }; });
        // The plant's position is stored relative to its block, as the low three bits of x + 1 and
        // of y.
        facet.statics[block] = { { kSeasonalPlant, uint8_t((test::kCentreX + 1) & 7), uint8_t(test::kCentreY & 7), 0, 0 } };
        ASSERT_TRUE(fixture::writeFacetFiles(client.path(), facet, kFacetBlocks));
        // A fresh DataFiles table is installed and loaded, so the world reads the facet just
        // written rather than any earlier one.
        files = std::make_unique<DataFiles>();
        installDataFiles(files.get());
        files->reset();
        files->load();
    }
    void TearDown() override
    {
        // The cell grid still holds land from the facet, so it is cleared before the base
        // teardown. The data files are uninstalled after it.
        worldCellGrid().clearAll();
        CombatEffects::TearDown();
        installDataFiles(nullptr);
    }

    static int32_t landUnderThePlayer()
    {
        // Walks the objects in the player's cell and returns the graphic of the first land tile
        // that is not stretched, or -1 if there is none.
        for (WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(test::kCentreX, test::kCentreY));
             object; object = object->cellNext()) {
            if (object->isLand() && !object->isStretchedLand())
                return static_cast<LandTile*>(object)->graphic;
        }
        return -1;
    }
    static int32_t plantBesideThePlayer()
    {
        // Walks the world list for a static, non-dynamic object at the tile east of the player.
        // Returns its graphic, or -1 if none is there.
        for (StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object)) {
            if (!object->isDynamic() && object->x == test::kCentreX + 1 && object->y == test::kCentreY)
                return object->graphic;
        }
        return -1;
    }

    fixture::ClientDirectory client;
    std::unique_ptr<DataFiles> files;
};

TEST_P(Seasons, CurrentSession)
{
    const SeasonCase& row = GetParam();
    // Desolation is a global setting, so its value is kept here and restored right after the
    // packet is handled.
    int32_t kept = settings().getBoolSetting(u"Desolation");
    settings().setBoolSetting(u"Desolation", row.desolation ? 1 : 0);
    setSeason(row.before);
    state.gameState.inGame = true;
    // The map stands around the player as the season before loaded it.
    setPlayerPosition(test::kCentreX, test::kCentreY, 0, 0);
    // Placing the player loads the block, so land must already be there before the packet arrives.
    ASSERT_NE(landUnderThePlayer(), -1);
    dropItem(kCombatItem, 1001, 1001);
    // The walking state, the light levels and the player's own light are
    // things a reset clears.
    stepQueue().serverFollow = true;
    lightLevels() = LightLevels { 10, 4 };
    player()->lightModifier = 4;
    dispatch(fixedPacket(0xBC).u8(row.season).u8(row.override).bytes());
    settings().setBoolSetting(u"Desolation", kept);
    EXPECT_EQ(getSeason(), row.after);
    // A reset turns serverFollow off and zeroes both light levels and the player's own light. A
    // kept map leaves all of them as set.
    EXPECT_EQ(stepQueue().serverFollow, !row.resets);
    EXPECT_EQ(lightLevels().global, row.resets ? 0 : 10);
    EXPECT_EQ(lightLevels().personal, row.resets ? 0 : 4);
    EXPECT_EQ(player()->lightModifier, row.resets ? 0 : 4);
    // The lights are cleared here so they do not carry over into the next row.
    resetLightLevels();
    player()->lightModifier = 0;
    EXPECT_EQ(landUnderThePlayer(), row.land);
    EXPECT_EQ(plantBesideThePlayer(), row.plant);
    // The player is back where it stood, and dynamic objects outlive a reset.
    EXPECT_TRUE(player()->isPlaced());
    EXPECT_EQ(player()->x, test::kCentreX);
    EXPECT_NE(findItemBySerial(kCombatItem), nullptr);
    // A sound plays only when the map is reloaded into season 4.
    EXPECT_EQ(sounds.calls, row.resets && row.after == 4 ? Calls { "soundAt 581 1000,1000,0" } : Calls {});
}

// Traced rows: with Desolation on, a season 1 packet leaves season 4 in place with no reload,
// unless the override byte is 1. With Desolation off, a season 4 packet keeps season 2 yet still
// reloads. A season of 9 becomes 0.
INSTANTIATE_TEST_SUITE_P(Table, Seasons,
    testing::Values(SeasonCase { "Same", 2, false, 2, 0, 2, false, kWinterLand, 3144 },
        SeasonCase { "Winter", 0, false, 3, 0, 3, true, kSnowLand, kSeasonalPlant },
        SeasonCase { "DesolationBlocks", 4, true, 1, 0, 4, false, kWinterLand, 7068 },
        SeasonCase { "DesolationOverridden", 4, true, 1, 1, 1, true, kWinterLand, kSeasonalPlant },
        SeasonCase { "DesolationOff", 2, false, 4, 0, 2, true, kWinterLand, 3144 },
        SeasonCase { "DesolationOn", 2, true, 4, 0, 4, true, kWinterLand, 7068 },
        SeasonCase { "PastTheLast", 3, false, 9, 0, 0, true, kWinterLand, 3204 }),
    [](const testing::TestParamInfo<SeasonCase>& row) { return std::string(row.param.name); });

// The season a logged-in shard behind the shown one sends, as the dispatcher
// hands it over: kept in that shard's session for when it is shown.
TEST_F(CombatEffects, SeasonOfAShardBehindIsKeptInItsSession)
{
    // A secondary, compressed connection stands for a logged-in shard that is not the one shown.
    // Packets dispatched on it reach its own session.
    auto* behind = new GameConnection;
    behind->setSecondary(true);
    behind->setCompressed(true);
    ShardSession* other = addShardSession("Behind", behind);
    other->season = 1;
    setSeason(2);
    int32_t kept = settings().getBoolSetting(u"Desolation");
    settings().setBoolSetting(u"Desolation", 0);
    dispatch(fixedPacket(0xBC).u8(3).u8(0).bytes(), behind);
    EXPECT_EQ(other->season, 3);
    EXPECT_EQ(getSeason(), 2);
    // A season past the last becomes 0, just as it does for the shown shard.
    dispatch(fixedPacket(0xBC).u8(7).u8(0).bytes(), behind);
    EXPECT_EQ(other->season, 0);
    // With Desolation off, season 4 is refused, and the session keeps 0.
    dispatch(fixedPacket(0xBC).u8(4).u8(0).bytes(), behind);
    EXPECT_EQ(other->season, 0);

    // While the shown season is the desolation, the shard behind keeps its
    // own unless it was the desolation too and the packet overrides.
    setSeason(4);
    dispatch(fixedPacket(0xBC).u8(1).u8(1).bytes(), behind);
    EXPECT_EQ(other->season, 0);
    other->season = 4;
    dispatch(fixedPacket(0xBC).u8(1).u8(0).bytes(), behind);
    EXPECT_EQ(other->season, 4);
    dispatch(fixedPacket(0xBC).u8(1).u8(1).bytes(), behind);
    EXPECT_EQ(other->season, 1);
    settings().setBoolSetting(u"Desolation", kept);
}

} // namespace
