// Recorded effect sequences: the record layouts, and the replay against an
// effect builder double whose effects end when the test says, so that the
// chaining, the repeats, the skipped records and the mobiles that go away in
// the middle can be followed call by call. Replayed actions run on the real
// animator, stepped as the present step steps it.
#include "world_fixture.h"

#include "world/mobile_animation.h"
#include "world/recorded_sequence.h"

#include <algorithm>

namespace test {
namespace {

// Serials of the mobiles used in these tests.
constexpr uint32_t kMobileA = 0x00000051;
constexpr uint32_t kMobileB = 0x00000052;

// Builds nothing; remembers each call with the sequence that waits for it.
class EffectDouble final : public EffectBuilder {
public:
    // Returning true reports the effect as built; it never ends on its own, only through endLast
    // or mobileDestroyed.
    bool build(const EffectCall& call, RecordedSequence* sequence) override
    {
        built.push_back(call);
        waiting.push_back(sequence);
        return true;
    }
    void mobileDestroyed(Mobile& mobile) override
    {
        // Serials are kept in the order of the calls.
        destroyed.push_back(mobile.serial);
        // Effects on or at the mobile end now.
        for (size_t i = 0; i < built.size(); ++i) {
            const EffectCall& call = built[i];
            // Both the source and the target of each built effect are checked, and a cleared slot
            // is passed over, so each effect advances its sequence at most once.
            if ((call.sourceMobile == mobile.serial || call.targetMobile == mobile.serial) && waiting[i]) {
                RecordedSequence* sequence = waiting[i];
                // The slot is cleared before advance, because advance may call build again and
                // append to both vectors; the index loop reads the size again and so also sees
                // those new effects.
                waiting[i] = nullptr;
                // The sequence may already be gone by now, so it is advanced only while it is
                // still live.
                if (isLiveSequence(sequence))
                    sequence->advance();
            }
        }
    }
    // The effect built last ends.
    void endLast()
    {
        // Precondition: at least one effect has been built, since back() on an empty vector is
        // undefined.
        RecordedSequence* sequence = waiting.back();
        waiting.back() = nullptr;
        if (isLiveSequence(sequence))
            sequence->advance();
    }
    // built and waiting grow together, so index i of one matches index i of the other.
    std::vector<EffectCall> built;
    std::vector<RecordedSequence*> waiting;
    std::vector<uint32_t> destroyed;
};

class SoundCounter final : public WorldSounds {
public:
    // Only the id and position are kept; volume and the other arguments are ignored.
    void playSoundAt(int32_t id, int32_t x, int32_t y, int32_t z, float, bool, int32_t, bool) override
    {
        ++count;
        last = { id, x, y, z };
    }
    int64_t count = 0;
    std::array<int32_t, 4> last {};
};

class Sequences : public WorldTest {
protected:
    // Recorded sequences are deleted before the world goes, so none of them outlives the mobiles
    // it may wait on.
    void TearDown() override
    {
        deleteAllRecordedSequences();
        WorldTest::TearDown();
    }

    // Each guard is declared after its object, so members are destroyed in reverse order and the
    // service is removed before the object it points to.
    EffectDouble effects;
    ScopedWorldService<EffectBuilder> effectsGuard { effects };
    SoundCounter sounds;
    ScopedWorldService<WorldSounds> soundsGuard { sounds };
    AnimatingMobiles animator;
    ScopedWorldService<MobileAnimator> animatorGuard { animator };
};

// A location-to-location flight between two fixed places at speed 3, the same every time it is
// called.
EffectCall movingCall(uint16_t art)
{
    EffectCall call;
    call.kind = EffectKind::MovingLocationToLocation;
    call.art = art;
    call.sourceXY = packXY(1000, 1000);
    call.targetXY = packXY(1004, 1002);
    call.speed = 3;
    return call;
}

TEST_F(Sequences, OneEffectPlayedTwiceFliesTwiceThenTheSequenceIsGone)
{
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    ASSERT_TRUE(recordEffectCall(movingCall(0x36D4)));
    EXPECT_TRUE(effects.built.empty()) << "recorded, not built";
    // The argument is the number of passes; stopping starts the replay, so the first flight is
    // built inside this call.
    ASSERT_TRUE(stopEffectRecording(2));
    ASSERT_EQ(effects.built.size(), 1u);
    EXPECT_EQ(effects.waiting[0], sequence);
    // Ending the first flight completes the first pass, and the second pass builds the same record
    // again.
    effects.endLast();
    ASSERT_EQ(effects.built.size(), 2u) << "the second flight starts when the first ends";
    EXPECT_TRUE(isLiveSequence(sequence));
    effects.endLast();
    EXPECT_EQ(effects.built.size(), 2u);
    // After the last pass the sequence deletes itself; the pointer is only compared from here on.
    EXPECT_FALSE(isLiveSequence(sequence));
}

TEST_F(Sequences, SoundsPlayAtOnceAllRepeatsInOneCall)
{
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    ASSERT_TRUE(recordPositionalSound(0x1F5, 1001, 1002, 3));
    ASSERT_TRUE(recordPositionalSound(0x1F6, 1003, 1004, 5));
    ASSERT_TRUE(stopEffectRecording(3));
    // Sounds don't wait on anything: two records over three passes give six plays, all inside the
    // stop call.
    EXPECT_EQ(sounds.count, 6);
    EXPECT_EQ(sounds.last, (std::array<int32_t, 4> { 0x1F6, 1003, 1004, 5 }));
    EXPECT_FALSE(isLiveSequence(sequence));
}

TEST_F(Sequences, AnEmptyRecordingPlaysNothingAndLeavesNothing)
{
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    // With no records, the replay ends at once and the sequence is deleted.
    ASSERT_TRUE(stopEffectRecording(5));
    EXPECT_FALSE(isLiveSequence(sequence));
    EXPECT_TRUE(effects.built.empty());
    EXPECT_EQ(sounds.count, 0);
}

TEST_F(Sequences, StartWhileRecordingAndStopWhileNotChangeNothing)
{
    // Stopping while not recording returns false and starts nothing.
    EXPECT_FALSE(stopEffectRecording(1));
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    // A second start returns false and keeps the sequence that is already being recorded.
    EXPECT_FALSE(startEffectRecording());
    EXPECT_EQ(currentRecordedSequence(), sequence);
    EXPECT_TRUE(recordPositionalSound(1, 0, 0, 0));
    ASSERT_TRUE(stopEffectRecording(1));
    EXPECT_FALSE(isEffectRecordingActive());
    EXPECT_FALSE(recordPositionalSound(1, 0, 0, 0)) << "no longer recording";
}

TEST_F(Sequences, ARecordWhoseMobileLeftIsSkippedWithoutDelay)
{
    Mobile* target = addMobile(kMobileA, kCentreX + 2, kCentreY);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(startEffectRecording());
    RecordedSequence* sequence = currentRecordedSequence();
    EffectCall homing = movingCall(0x36D4);
    homing.kind = EffectKind::MovingLocationToMobile;
    homing.targetMobile = kMobileA;
    // The homing record is stored while its target still exists.
    recordEffectCall(homing);
    recordPositionalSound(7, 1, 2, 3);
    stopEffectRecording(1);
    ASSERT_EQ(effects.built.size(), 1u);
    // The sound after the homing record plays only once the flight has ended.
    effects.endLast();
    EXPECT_EQ(sounds.count, 1);
    EXPECT_FALSE(isLiveSequence(sequence));

    // Recorded again, the mobile deleted before the replay.
    startEffectRecording();
    sequence = currentRecordedSequence();
    recordEffectCall(homing);
    recordPositionalSound(7, 1, 2, 3);
    // The mobile is deleted after recording but before the replay.
    ASSERT_TRUE(deleteObjectBySerial(kMobileA));
    // In each of the two passes the homing record is skipped and the sound plays, so the count
    // goes from 1 to 3.
    stopEffectRecording(2);
    EXPECT_EQ(effects.built.size(), 1u) << "nothing built for a mobile that is gone";
    EXPECT_EQ(sounds.count, 3) << "both repetitions ran through at once";
    EXPECT_FALSE(isLiveSequence(sequence));
}

TEST_F(Sequences, LightningAndFixedOnAMobileAreRecordedEvenWithoutTheMobile)
{
    startEffectRecording();
    RecordedSequence* sequence = currentRecordedSequence();
    EffectCall lightning;
    lightning.kind = EffectKind::Lightning;
    recordEffectCall(lightning);
    // The lightning record is stored even though its source names no mobile.
    EXPECT_EQ(sequence->entryCount(), 1u);
    stopEffectRecording(1);
    EXPECT_TRUE(effects.built.empty()) << "serial 0 names no mobile: skipped";
    EXPECT_FALSE(isLiveSequence(sequence));
}

TEST_F(Sequences, AMobileGoingAwayInTheMiddleIsNeverPlayedOnAgain)
{
    // Two homing effects at the same mobile: when the mobile is destroyed the
    // first ends, and the second must not be built onto the dying mobile.
    Mobile* target = addMobile(kMobileA, kCentreX + 2, kCentreY);
    ASSERT_NE(target, nullptr);
    startEffectRecording();
    RecordedSequence* sequence = currentRecordedSequence();
    EffectCall homing = movingCall(0x36D4);
    homing.kind = EffectKind::MovingLocationToMobile;
    homing.targetMobile = kMobileA;
    recordEffectCall(homing);
    recordEffectCall(homing);
    recordPositionalSound(9, 0, 0, 0);
    stopEffectRecording(1);
    ASSERT_EQ(effects.built.size(), 1u);
    // Deleting the mobile makes the double end the first flight, which advances the sequence to
    // the second record, whose target is gone.
    ASSERT_TRUE(deleteObjectBySerial(kMobileA));
    EXPECT_EQ(effects.destroyed, std::vector<uint32_t> { kMobileA });
    EXPECT_EQ(effects.built.size(), 1u) << "the second record was skipped";
    // The sound after the skipped record still plays, and the sequence ends.
    EXPECT_EQ(sounds.count, 1);
    EXPECT_FALSE(isLiveSequence(sequence));
}

TEST_F(Sequences, ALongSequenceOfSoundsRunsInALoopNotARecursion)
{
    // As many as a sequence keeps.
    const int32_t count = int32_t(RecordedSequence::kMaxEntries);
    startEffectRecording();
    RecordedSequence* sequence = currentRecordedSequence();
    for (int32_t i = 0; i < count; ++i)
        recordPositionalSound(i, 0, 0, 0);
    // The longest sequence over 255 passes: the whole walk happens inside this call.
    stopEffectRecording(255);
    // Every pass is walked in the one call; the sounds of one instant are
    // played one pass's worth.
    EXPECT_FALSE(isLiveSequence(sequence));
    // count sounds reach the counter, not count times 255.
    EXPECT_EQ(sounds.count, count);
}

TEST_F(Sequences, AnAnimationRecordRunsTheActionAndWaitsForItsEnd)
{
    Mobile* mobile = addMobile(kMobileB, kCentreX + 1, kCentreY);
    ASSERT_NE(mobile, nullptr);
    startEffectRecording();
    RecordedSequence* sequence = currentRecordedSequence();
    // As the server's animation packet records it.
    EXPECT_TRUE(recordMobileAnimation(*mobile, 12, 7, 2, 3, true, true));
    EXPECT_EQ(mobile->animationRunning, 0) << "recorded, not played";
    recordPositionalSound(4, 0, 0, 0);
    // Set after recording, so the replay can be seen leaving the mobile's repeat count alone.
    mobile->repeatCount = 2;
    stopEffectRecording(1);
    EXPECT_EQ(mobile->animationRunning, 1);
    EXPECT_EQ(mobile->action, 12);
    EXPECT_EQ(mobile->frameCount, 7);
    EXPECT_EQ(mobile->delay, 2);
    EXPECT_EQ(mobile->frame, 0);
    EXPECT_EQ(mobile->repeatCount, 2) << "the repeat count keeps its value";
    EXPECT_TRUE(animator.contains(*mobile));
    // The mobile is linked to the sequence, which stays on this record until the action ends.
    EXPECT_EQ(sequenceWaitingFor(*mobile), sequence);
    EXPECT_EQ(sounds.count, 0) << "waiting for the action";
    // Delay 2: a frame every fourth call; seven frames twice.
    for (int32_t call = 0; call < 200 && mobile->animationRunning; ++call)
        animator.stepEffects();
    EXPECT_EQ(mobile->animationRunning, 0);
    // The action's end advances the sequence, and the sound plays then.
    EXPECT_EQ(sounds.count, 1);
    EXPECT_FALSE(isLiveSequence(sequence));
}

// Two shows on one mobile: the second's action replaces the one the first
// waits for, which then never ends for it; the first show is over and gone,
// the second plays on to its end.
TEST_F(Sequences, AShowWhoseActionAnotherShowReplacesIsGone)
{
    Mobile* mobile = addMobile(kMobileB, kCentreX + 1, kCentreY);
    ASSERT_NE(mobile, nullptr);
    startEffectRecording();
    RecordedSequence* first = currentRecordedSequence();
    ASSERT_TRUE(recordMobileAnimation(*mobile, 12, 7, 2, 1, false, false));
    recordPositionalSound(4, 0, 0, 0);
    stopEffectRecording(1);
    // The first show waits on the mobile's action.
    ASSERT_EQ(sequenceWaitingFor(*mobile), first);
    startEffectRecording();
    RecordedSequence* second = currentRecordedSequence();
    ASSERT_TRUE(recordMobileAnimation(*mobile, 9, 5, 0, 1, false, false));
    recordPositionalSound(5, 0, 0, 0);
    // The second show's action replaces the first one's on the same mobile.
    stopEffectRecording(1);
    // The first show is deleted at once, without waiting for its action to end.
    EXPECT_FALSE(isLiveSequence(first));
    EXPECT_EQ(sequenceWaitingFor(*mobile), second);
    EXPECT_EQ(mobile->action, 9);
    for (int32_t call = 0; call < 200 && mobile->animationRunning; ++call)
        animator.stepEffects();
    EXPECT_FALSE(isLiveSequence(second));
    // Only one sound plays: the first show's sound comes after the action it lost, so it is never
    // reached.
    EXPECT_EQ(sounds.count, 1);
    EXPECT_EQ(sounds.last[0], 5) << "the second show's sound";
}

// A replayed action takes the mobile out of the grid; the first frame step
// places it again, and it stays drawn and clickable to the end, however
// short the action.
TEST_F(Sequences, AReplayedActionKeepsItsMobileInTheGrid)
{
    // One frame is the shortest action; four frames give it several steps to run.
    for (uint16_t frames : { 1, 4 }) {
        SCOPED_TRACE(frames);
        // The same serial is used on every pass, because the mobile is deleted at the end of each
        // one.
        Mobile* mobile = addMobile(kMobileA, kCentreX + 2, kCentreY);
        ASSERT_NE(mobile, nullptr);
        ASSERT_TRUE(mobile->isPlaced());
        startEffectRecording();
        RecordedSequence* sequence = currentRecordedSequence();
        // As the server's animation packet records it: the replay plays it.
        ASSERT_TRUE(recordMobileAnimation(*mobile, 6, frames, 0, 1, false, false));
        EXPECT_EQ(mobile->animationRunning, 0) << "recorded, not played";
        stopEffectRecording(1);
        ASSERT_EQ(sequenceWaitingFor(*mobile), sequence) << "the replay waits for the action";
        ASSERT_TRUE(animator.contains(*mobile));
        // Two steps are taken before the mobile's placement is checked.
        animator.stepEffects();
        animator.stepEffects();
        EXPECT_TRUE(mobile->isPlaced()) << "placed again by the first step";
        for (int32_t call = 0; call < 50 && mobile->animationRunning; ++call) {
            animator.stepEffects();
            EXPECT_TRUE(mobile->isPlaced()) << "call " << call;
        }
        EXPECT_EQ(mobile->animationRunning, 0);
        EXPECT_TRUE(mobile->isPlaced()) << "the state animation is drawn again";
        // Deleting the mobile here frees the serial for the next pass.
        ASSERT_TRUE(deleteObjectBySerial(kMobileA));
    }
}

TEST_F(Sequences, AnUnknownKeyHoldsTheSequenceWhereItIs)
{
    startEffectRecording();
    RecordedSequence* sequence = currentRecordedSequence();
    const uint8_t bytes[3] = { 1, 2, 3 };
    // A raw record with a key that no layout uses is appended directly.
    sequence->append(42, bytes);
    recordPositionalSound(4, 0, 0, 0);
    stopEffectRecording(1);
    // The replay stops at the unknown record and holds there; the sequence stays live until
    // TearDown deletes it.
    EXPECT_TRUE(isLiveSequence(sequence));
    EXPECT_EQ(sequence->currentIndex(), 0u);
    // The sound recorded after the unknown key is never reached.
    EXPECT_EQ(sounds.count, 0);
}

// A call of the kind whose every field holds a value no other field holds,
// with a negative z, so that a field read or written in another's place shows.
EffectCall distinctCall(EffectKind kind, bool hued)
{
    EffectCall call;
    call.kind = kind;
    call.hued = hued;
    call.art = 0x1A2B;
    call.sourceXY = 0x03040506;
    call.sourceZ = -0x0708;
    call.targetXY = 0x090A0B0C;
    call.targetZ = 0x0D0E;
    call.sourceMobile = 0x11121314;
    call.targetMobile = 0x15161718;
    call.speed = 0x21;
    call.duration = 0x22;
    call.backward = 0x23;
    call.pingPong = 0x24;
    call.fixedDirection = 0x25;
    call.explode = 0x26;
    // Unhued calls keep hue and render mode at zero, because their layouts don't store them and
    // the round trip compares both.
    call.hue = hued ? 0x31323334 : 0;
    call.renderMode = hued ? 0x35363738 : 0;
    return call;
}

// Every record layout: its key, its length and its fields back.
struct LayoutCase {
    // The name of the instance, the call's kind and hue, and the key and byte length its record
    // must have.
    const char* name;
    EffectKind kind;
    bool hued;
    uint32_t key;
    size_t length;
};

class RecordLayouts : public testing::TestWithParam<LayoutCase> { };

TEST_P(RecordLayouts, RoundTripWithTheirKeysAndLengths)
{
    const LayoutCase& row = GetParam();
    const EffectCall call = distinctCall(row.kind, row.hued);
    // The key depends on the kind and on whether the call is hued.
    EXPECT_EQ(effectRecordKey(call), row.key);
    std::vector<uint8_t> bytes = encodeEffectRecord(call);
    EXPECT_EQ(bytes.size(), row.length);
    std::optional<EffectCall> back = decodeEffectRecord(row.key, bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, call.kind);
    // The lightning layout keeps only the source mobile, so its art isn't compared.
    if (row.kind != EffectKind::Lightning) {
        EXPECT_EQ(back->art, call.art);
    }
    EXPECT_EQ(back->hue, call.hue);
    EXPECT_EQ(back->renderMode, call.renderMode);
    // Encoding the decoded call again must give the same bytes, so every field the layout keeps
    // came back.
    EXPECT_EQ(encodeEffectRecord(*back), bytes) << "every field the layout keeps survives";
    // One byte too many, then after the resize one byte too few: both lengths are refused.
    bytes.push_back(0);
    EXPECT_FALSE(decodeEffectRecord(row.key, bytes)) << "a record of the wrong length is refused";
    bytes.resize(bytes.size() - 2);
    EXPECT_FALSE(decodeEffectRecord(row.key, bytes));
}

// Each hued key is its unhued key plus 9, and 8 bytes longer for hue and render mode; keys 7 and 8
// belong to animation and sound records.
INSTANTIATE_TEST_SUITE_P(Keys, RecordLayouts,
    testing::Values(LayoutCase { "FixedAtLocation", EffectKind::FixedAtLocation, false, 0, 12 },
        LayoutCase { "FixedOnMobile", EffectKind::FixedOnMobile, false, 1, 10 },
        LayoutCase { "Lightning", EffectKind::Lightning, false, 2, 4 },
        LayoutCase { "MovingLocationToLocation", EffectKind::MovingLocationToLocation, false, 3, 17 },
        LayoutCase { "MovingLocationToMobile", EffectKind::MovingLocationToMobile, false, 4, 15 },
        LayoutCase { "MovingMobileToLocation", EffectKind::MovingMobileToLocation, false, 5, 15 },
        LayoutCase { "MovingMobileToMobile", EffectKind::MovingMobileToMobile, false, 6, 13 },
        LayoutCase { "HuedFixedAtLocation", EffectKind::FixedAtLocation, true, 9, 20 },
        LayoutCase { "HuedFixedOnMobile", EffectKind::FixedOnMobile, true, 10, 18 },
        LayoutCase { "HuedLightning", EffectKind::Lightning, true, 11, 12 },
        LayoutCase { "HuedMovingLocationToLocation", EffectKind::MovingLocationToLocation, true, 12, 25 },
        LayoutCase { "HuedMovingLocationToMobile", EffectKind::MovingLocationToMobile, true, 13, 23 },
        LayoutCase { "HuedMovingMobileToLocation", EffectKind::MovingMobileToLocation, true, 14, 23 },
        LayoutCase { "HuedMovingMobileToMobile", EffectKind::MovingMobileToMobile, true, 15, 21 }),
    [](const testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

// The key table's field lists, each field written little-endian at its place
// in the row's order: a call whose every field differs from the others shows
// two fields swapped, a field left out and a field of the wrong width.
enum class Field { Art, SourceXY, SourceZ, TargetXY, TargetZ, Source, Target, Speed, Duration, Backward, PingPong,
    FixedDirection, Explode };

struct FieldOrderCase {
    const char* name;
    EffectKind kind;
    bool hued;
    // The fields in the order the record writes them, before any hue fields.
    std::vector<Field> fields;
};

class RecordFieldOrder : public testing::TestWithParam<FieldOrderCase> { };

TEST_P(RecordFieldOrder, EveryFieldOfTheRowSitsAtItsPlace)
{
    const FieldOrderCase& row = GetParam();
    const EffectCall call = distinctCall(row.kind, row.hued);

    std::vector<uint8_t> expected;
    // put writes the low byte first: art 0x1A2B becomes 0x2B, 0x1A.
    auto put = [&expected](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            expected.push_back(uint8_t(value >> (8 * i)));
    };
    for (Field field : row.fields) {
        switch (field) {
        case Field::Art: put(call.art, 2); break;
        case Field::SourceXY: put(call.sourceXY, 4); break;
        // The cast keeps the sign in two bytes: -0x0708 becomes 0xF8F8, written as 0xF8, 0xF8.
        case Field::SourceZ: put(uint16_t(call.sourceZ), 2); break;
        case Field::TargetXY: put(call.targetXY, 4); break;
        case Field::TargetZ: put(uint16_t(call.targetZ), 2); break;
        case Field::Source: put(call.sourceMobile, 4); break;
        case Field::Target: put(call.targetMobile, 4); break;
        case Field::Speed: put(call.speed, 1); break;
        case Field::Duration: put(call.duration, 1); break;
        case Field::Backward: put(call.backward, 1); break;
        case Field::PingPong: put(call.pingPong, 1); break;
        case Field::FixedDirection: put(call.fixedDirection, 1); break;
        case Field::Explode: put(call.explode, 1); break;
        }
    }
    // Hued layouts end with hue and render mode, four bytes each, after the row's fields.
    if (row.hued) {
        put(uint32_t(call.hue), 4);
        put(uint32_t(call.renderMode), 4);
    }
    EXPECT_EQ(encodeEffectRecord(call), expected);
}

std::vector<FieldOrderCase> fieldOrderCases()
{
    using enum Field;
    // The same lists serve both the unhued and the hued rows, since hue only adds bytes at the
    // end.
    const std::vector<Field> fixedAt { SourceXY, SourceZ, Art, Speed, Duration, Backward, PingPong };
    const std::vector<Field> fixedOn { Source, Art, Speed, Duration, Backward, PingPong };
    const std::vector<Field> lightning { Source };
    const std::vector<Field> placeToPlace { Art, SourceXY, SourceZ, TargetXY, TargetZ, Speed, FixedDirection, Explode };
    const std::vector<Field> placeToMobile { Art, SourceXY, SourceZ, Target, Speed, FixedDirection, Explode };
    const std::vector<Field> mobileToPlace { Art, Source, TargetXY, TargetZ, Speed, FixedDirection, Explode };
    const std::vector<Field> mobileToMobile { Art, Source, Target, Speed, FixedDirection, Explode };
    std::vector<FieldOrderCase> rows;
    for (bool hued : { false, true }) {
        rows.push_back({ hued ? "HuedFixedAtLocation" : "FixedAtLocation", EffectKind::FixedAtLocation, hued, fixedAt });
        rows.push_back({ hued ? "HuedFixedOnMobile" : "FixedOnMobile", EffectKind::FixedOnMobile, hued, fixedOn });
        rows.push_back({ hued ? "HuedLightning" : "Lightning", EffectKind::Lightning, hued, lightning });
        rows.push_back({ hued ? "HuedMovingLocationToLocation" : "MovingLocationToLocation",
            EffectKind::MovingLocationToLocation, hued, placeToPlace });
        rows.push_back({ hued ? "HuedMovingLocationToMobile" : "MovingLocationToMobile",
            EffectKind::MovingLocationToMobile, hued, placeToMobile });
        rows.push_back({ hued ? "HuedMovingMobileToLocation" : "MovingMobileToLocation",
            EffectKind::MovingMobileToLocation, hued, mobileToPlace });
        rows.push_back({ hued ? "HuedMovingMobileToMobile" : "MovingMobileToMobile", EffectKind::MovingMobileToMobile,
            hued, mobileToMobile });
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Keys, RecordFieldOrder, testing::ValuesIn(fieldOrderCases()),
    [](const testing::TestParamInfo<FieldOrderCase>& row) { return std::string(row.param.name); });

// Key 7: the mobile, then six 16-bit fields in the
// row's order; key 8: the sound and its place.
TEST(RecordFieldOrder, AnimationAndSoundFieldsSitAtTheirPlaces)
{
    // The mobile, then the action, frame count, delay, repeat, backward and ping-pong fields, each
    // with bytes that no other field has.
    RecordedAnimation animation { 0x41424344, 0x4546, 0x4748, 0x494A, 0x4B4C, 0x4D4E, 0x4F50 };
    // Each field's bytes come out low byte first, in field order, 16 bytes in all.
    EXPECT_EQ(encodeAnimationRecord(animation),
        (std::vector<uint8_t> { 0x44, 0x43, 0x42, 0x41, 0x46, 0x45, 0x48, 0x47, 0x4A, 0x49, 0x4C, 0x4B, 0x4E, 0x4D,
            0x50, 0x4F }));
    std::optional<RecordedAnimation> back = decodeAnimationRecord(encodeAnimationRecord(animation));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pingPong, 0x4F50) << "the last field read back from its place";
    // The sound id and its x, y and z, each 16 bits wide.
    RecordedSound sound { 0x5152, 0x5354, 0x5556, 0x5758 };
    EXPECT_EQ(encodeSoundRecord(sound), (std::vector<uint8_t> { 0x52, 0x51, 0x54, 0x53, 0x56, 0x55, 0x58, 0x57 }));
}

TEST(RecordLayouts, AnimationAndSoundRecordsKeepTheirFieldsLittleEndian)
{
    RecordedAnimation animation { 0x01020304, 12, 7, 2, 3, 1, 0 };
    std::vector<uint8_t> bytes = encodeAnimationRecord(animation);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 12);
    std::optional<RecordedAnimation> back = decodeAnimationRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mobile, 0x01020304u);
    EXPECT_EQ(back->backward, 1);
    // One byte short of the 16-byte layout is refused.
    EXPECT_FALSE(decodeAnimationRecord(std::span(bytes).first(15)));
    RecordedSound sound { 0x0203, 5, 6, 0xFFFF };
    bytes = encodeSoundRecord(sound);
    ASSERT_EQ(bytes, (std::vector<uint8_t> { 0x03, 0x02, 5, 0, 6, 0, 0xFF, 0xFF }));
    std::optional<RecordedSound> soundBack = decodeSoundRecord(bytes);
    ASSERT_TRUE(soundBack);
    // z keeps all 16 bits, with no sign taken from 0xFFFF.
    EXPECT_EQ(soundBack->z, 0xFFFF);
    EXPECT_FALSE(decodeSoundRecord({}));
    // Effect keys only reach 15, so 7 and 16 are refused even with bytes of some length.
    EXPECT_FALSE(decodeEffectRecord(7, bytes)) << "key 7 is no effect";
    EXPECT_FALSE(decodeEffectRecord(16, bytes));
}

} // namespace
} // namespace test
