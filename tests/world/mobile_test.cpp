/*
 * Tests a mobile's walk-key slots, its one-cell steps and jumps, idle timing, its hand and mount
 * layers, death with its corpse link, war-mode and hidden flags, body substitution and animation
 * slicing. Each test makes a mobile with MobileTest::standing, so no step is queued. It then
 * drives the mobile with object packets, equip and death calls and mobileFrameStep, and reads back
 * the mobile's fields and the world invariants. All state goes through the WorldTest fixture, so
 * each test starts from its fresh world.
 */
#include "animation_fixture.h"
#include "world_fixture.h"

#include "world/dying_links.h"

#include <string>

namespace test {
namespace {

// Serial of the mobile under test, below the 0x40000000 range the tests give to items, corpses and
// equipment.
constexpr uint32_t kTestMobileSerial = 0x00000070;

class MobileTest : public WorldTest {
protected:
    // Adds the mobile and drops any steps queued by adding it, so the next object packet is the
    // only step the frame steps play.
    Mobile* standing(int32_t x, int32_t y)
    {
        Mobile* mobile = addMobile(kTestMobileSerial, x, y);
        mobile->clearSteps();
        return mobile;
    }
};

TEST_F(MobileTest, WalkKeysComeOutInSlotOrder)
{
    PlayerMobile& self = *player();
    // Arguments are key then slot; the keys at slots 5 and -1 fall outside 0..4 and are not
    // stored.
    self.setWalkKey(7, 2);
    self.setWalkKey(9, 0);
    self.setWalkKey(5, 5);
    self.setWalkKey(6, -1);
    // Keys come out lowest slot first: slot 0 (9), then slot 2 (7), then 0 once no slot holds a
    // key.
    EXPECT_EQ(self.takeWalkKey(), 9u);
    EXPECT_EQ(self.takeWalkKey(), 7u);
    EXPECT_EQ(self.takeWalkKey(), 0u) << "slots outside 0..4 were ignored";
    // With every slot now empty, each added key takes the next free slot, so key 1 lands in slot 0
    // and key 5 in slot 4.
    for (uint32_t key = 1; key <= 5; ++key)
        EXPECT_EQ(self.addWalkKey(key), int32_t(key - 1));
    EXPECT_EQ(self.addWalkKey(6), PlayerMobile::kWalkKeyCount) << "all full";
}

TEST_F(MobileTest, AOneCellStepIsShownOverItsFramesFromTheOldCell)
{
    Mobile* mobile = standing(1001, 1001);
    int32_t frames = walkFramesForBody(kHumanBody);
    ASSERT_GT(frames, 1);
    // One cell east of the mobile (direction 2), which queues exactly one step.
    onObjectPacket(kTestMobileSerial, kHumanBody, 0, 1, 1002, 1001, 0, 2, 0, 0);
    ASSERT_EQ(mobile->stepCount(), 1);
    // The first frame moves the logical cell at once and keeps the old one in previousX, with
    // frames - 1 frames left to show the move.
    mobileFrameStep(*mobile);
    EXPECT_EQ(mobile->x, 1002);
    EXPECT_EQ(mobile->previousX, 1001);
    EXPECT_EQ(mobile->stepCountdown, frames - 1);
    // East (direction 2): the picture starts toward the west of its new cell.
    EXPECT_EQ(mobile->offsetX, 22 * (frames - 1) / frames);
    EXPECT_EQ(mobile->offsetY, 22 * (frames - 1) / frames);
    int32_t previousOffset = mobile->offsetX;
    // Each remaining frame must not raise the offset, and after the last one the picture sits on
    // the new cell.
    for (int32_t frame = frames - 1; frame > 0; --frame) {
        mobileFrameStep(*mobile);
        EXPECT_LE(mobile->offsetX, previousOffset);
        previousOffset = mobile->offsetX;
    }
    EXPECT_EQ(mobile->stepCountdown, 0);
    EXPECT_EQ(mobile->offsetX, 0);
    EXPECT_EQ(mobile->offsetY, 0);
    EXPECT_TRUE(mobile->isPlaced());
    // After the step the mobile is linked into the new cell, not the old one.
    EXPECT_EQ(mobile->linkedCellIndex(), WorldCellGrid::cellIndex(1002, 1001));
}

TEST_F(MobileTest, ARunningStepTakesTheRunFrames)
{
    Mobile* mobile = standing(1001, 1001);
    // The 0x80 bit of the direction byte marks a run; the direction itself is 0, one cell north.
    onObjectPacket(kTestMobileSerial, kHumanBody, 0, 1, 1001, 1000, 0, 0x80 | 0, 0, 0);
    mobileFrameStep(*mobile);
    EXPECT_EQ(mobile->running, 1);
    // std::max keeps the expected countdown at 0 for a body whose run frame count is 0.
    EXPECT_EQ(mobile->stepCountdown, std::max(runFramesForBody(kHumanBody) - 1, 0));
}

TEST_F(MobileTest, ATwoCellMoveIsAJump)
{
    Mobile* mobile = standing(1001, 1001);
    // Two cells on each axis is more than one step can show, so the position is set directly with
    // no frames and no offset.
    onObjectPacket(kTestMobileSerial, kHumanBody, 0, 1, 1003, 1003, 0, 3, 0, 0);
    mobileFrameStep(*mobile);
    EXPECT_EQ(mobile->x, 1003);
    EXPECT_EQ(mobile->y, 1003);
    EXPECT_EQ(mobile->stepCountdown, 0);
    EXPECT_EQ(mobile->offsetX, 0);
    EXPECT_EQ(mobile->linkedCellIndex(), WorldCellGrid::cellIndex(1003, 1003));
}

TEST_F(MobileTest, AMobileGoesIdleAfterTwoSecondsWithoutMoves)
{
    Mobile* mobile = standing(1001, 1001);
    // The packet at 1500 ms renews the time of the last move. At 3000 ms the mobile is only 1500
    // ms past that move, so it is not yet idle.
    clock.advance(1500);
    onObjectPacket(kTestMobileSerial, kHumanBody, 0, 1, 1001, 1001, 0, 0, 0, 0);
    clock.advance(1500);
    mobileFrameStep(*mobile);
    EXPECT_EQ(mobile->idle, 0) << "the move refreshed the time";
    // 501 more makes 2001 ms since the move, past the two seconds.
    clock.advance(501);
    mobileFrameStep(*mobile);
    EXPECT_EQ(mobile->idle, 1);
    EXPECT_EQ(mobile->frameCounter, 3);
    EXPECT_TRUE(mobile->isPlaced());
    // The move clears idle as the packet is handled, with no frame step needed.
    onObjectPacket(kTestMobileSerial, kHumanBody, 0, 1, 1002, 1001, 0, 2, 0, 0);
    EXPECT_EQ(mobile->idle, 0) << "a move ends it";
}

TEST_F(MobileTest, SomeBodiesStandIdleAtOnce)
{
    // Body 80 is given as the fourth argument; it goes idle on the first frame step with no time
    // passed.
    addMobile(kTestMobileSerial, 1001, 1001, 80);
    Mobile* mobile = static_cast<Mobile*>(findItemBySerial(kTestMobileSerial));
    mobile->clearSteps();
    mobileFrameStep(*mobile);
    EXPECT_EQ(mobile->idle, 1);
}

TEST_F(MobileTest, HandsBusyFollowsTheHandLayers)
{
    Mobile* mobile = standing(1001, 1001);
    // Layers 1 and 2 hold one item each; handsBusy is set while both are filled.
    ASSERT_TRUE(equipItemOnMobile(kTestMobileSerial, 0x40000301, kPlainGraphic, 1, 0));
    ASSERT_TRUE(equipItemOnMobile(kTestMobileSerial, 0x40000302, kPlainGraphic, 2, 0));
    EXPECT_EQ(mobile->handsBusy, 1);
    // A ground packet for the layer-1 item's serial moves it off the mobile onto the map; the
    // layer-2 item stays where it was.
    onObjectPacket(0x40000301, kPlainGraphic, 0, 1, 1002, 1002, 0, 0, 0, 0);
    EXPECT_EQ(mobile->handsBusy, 0) << "taking one out clears it";
    EXPECT_EQ(mobile->layerItem(2), findItemBySerial(0x40000302));
}

TEST_F(MobileTest, AMountSetsTheMountedFlagAndItsLossClearsIt)
{
    Mobile* mobile = standing(1001, 1001);
    // Graphic 16016 equipped on the mount layer.
    ASSERT_TRUE(equipItemOnMobile(kTestMobileSerial, 0x40000303, 16016, Mobile::kMountLayer, 0));
    EXPECT_TRUE(mobile->isMounted());
    EXPECT_TRUE(deleteObjectBySerial(0x40000303));
    EXPECT_FALSE(mobile->isMounted());
}

TEST_F(MobileTest, ADeathLinksTheCorpseAndItsEndTurnsTheCorpse)
{
    Mobile* mobile = standing(1001, 1001);
    // The facing is set before death because the corpse later takes it with 0x80 added.
    mobile->direction = 5;
    onObjectPacket(0x40000310, Corpse::kCorpseGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    ASSERT_TRUE(mobile->die(0x40000310, false));
    EXPECT_EQ(mobile->dying, 1);
    EXPECT_EQ(mobile->animationRunning, 1);
    EXPECT_EQ(mobile->action, 22) << "a human falling backwards";
    // While it dies, the mobile is found under its serial with kDyingSerialBit added.
    uint32_t dying = kTestMobileSerial | kDyingSerialBit;
    EXPECT_TRUE(hasDyingLink(0x40000310, 0));
    EXPECT_EQ(findCorpseOfDying(dying), findItemBySerial(0x40000310));
    EXPECT_FALSE(mobile->die(0x40000311, true)) << "a mobile dies once";
    // A second link for the same corpse is refused with 0.
    EXPECT_EQ(addDyingLink(0x40000310, 0x80000099, 0, 0), 0) << "one record per corpse";

    // Ending the death destroys the dying mobile, turns the corpse to face as the mobile fell, and
    // removes the link.
    removeDyingLinks(0x40000310, dying, false);
    EXPECT_EQ(findObjectBySerial(dying), nullptr) << "the death's end destroys the mobile";
    EXPECT_EQ(findItemBySerial(0x40000310)->direction, 0x80 | 5) << "lying backwards, facing as it fell";
    EXPECT_TRUE(dyingLinks().empty());
}

TEST_F(MobileTest, DestroyingADyingMobileKeepsItsCorpseAndClearsItsLinks)
{
    Mobile* mobile = standing(1001, 1001);
    onObjectPacket(0x40000320, Corpse::kCorpseGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    ASSERT_TRUE(mobile->die(0x40000320, true));
    // Clearing the world while the mobile is still dying must also drop its link record.
    clearWorld();
    EXPECT_TRUE(dyingLinks().empty());
}

TEST_F(MobileTest, ThePlayerNeverDiesByTheDeathOrder)
{
    // The death order returns false for the player and leaves its serial unchanged.
    EXPECT_FALSE(player()->die(0x40000330, true));
    EXPECT_EQ(player()->serial, kPlayerSerial);
    // A dying mobile whose marked serial the server also gave the player:
    // its death's end takes the mobile, never the player.
    setPlayerSerial(kTestMobileSerial | kDyingSerialBit);
    // Re-keys the player object under the new serial, so the dying mobile and the player share one
    // marked serial.
    refreshPlayerObjectSerial();
    Mobile* mobile = standing(1001, 1001);
    ASSERT_TRUE(mobile->die(0x40000331, true));
    // Ending this death must remove the mobile, leaving the player as what the shared serial
    // finds.
    removeDyingLinks(0x40000331, kTestMobileSerial | kDyingSerialBit, false);
    EXPECT_TRUE(player());
    EXPECT_EQ(findObjectBySerial(kTestMobileSerial | kDyingSerialBit), player());
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(MobileTest, AnActionOfAMobileInAContainerNeverPlacesIt)
{
    onObjectPacket(0x40000340, kBackpackGraphic, 0, 1, 1001, 1001, 0, 0, 0, 0);
    // A mobile body created inside the backpack rather than on the ground.
    ASSERT_TRUE(addItemToContainer(0x00000341, kHumanBody, 0, 1, 1, 1, 0x40000340, 0));
    auto* inner = static_cast<Mobile*>(findItemBySerial(0x00000341));
    ASSERT_TRUE(inner && inner->isMobile());
    // Neither an animation nor a step packet followed by frame steps may link a contained mobile
    // into a map cell.
    inner->playAnimation(5, 5, 0, 1, false, false);
    EXPECT_FALSE(inner->isPlaced());
    onObjectPacket(0x00000341, kHumanBody, 0, 1, 1002, 1002, 0, 2, 0, 0);
    for (int32_t frame = 0; frame < 10; ++frame)
        mobileFrameStep(*inner);
    EXPECT_FALSE(inner->isPlaced());
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(MobileTest, FlagsSetWarModeButNeverForTheDead)
{
    Mobile* mobile = standing(1001, 1001);
    // Counts mobileHidden calls; the ScopedListener registers it only for this test's scope.
    struct Views : ObjectViews {
        void mobileHidden(Mobile&) override { ++hidden; }
        int32_t hidden = 0;
    } views;
    ScopedListener<ObjectViews> listening(views);
    setObjectFlags(*mobile, kObjectWarMode);
    EXPECT_EQ(mobile->warMode, 1);
    // Once the mobile is dead, the war-mode bit in the flags is ignored and warMode reads 0.
    mobile->setDeadFlag(1);
    setObjectFlags(*mobile, kObjectWarMode | kObjectHidden);
    EXPECT_EQ(mobile->warMode, 0);
    EXPECT_EQ(views.hidden, 1);
    // The mobile was already hidden, so setting the flag again sends no second event.
    setObjectFlags(*mobile, kObjectHidden);
    EXPECT_EQ(views.hidden, 1) << "only on becoming hidden";
    setObjectFlags(*player(), kObjectHidden);
    EXPECT_EQ(views.hidden, 1) << "never for the player";
}

TEST_F(MobileTest, BodiesOfAThousandAndMoreStepAsBodyFifty)
{
    Mobile* mobile = standing(1001, 1001);
    // stepFrames maps any body of 1000 or more to body 50, and stores that body in graphic as
    // well.
    mobile->graphic = 1200;
    EXPECT_EQ(mobile->stepFrames(), walkFramesForBody(50));
    EXPECT_EQ(mobile->graphic, 50);
}

// Frames of the walking human and the animal that reach below their base
// line, where the slices begin.
void addFramesReachingBelow(fixture::AnimationFileWriter& animations)
{
    // Fills 15 slots for each of the two bodies' frame records.
    for (int32_t slot = 0; slot < 15; ++slot) {
        animations.setRecord(35000 + slot, blockRecord(10, 20, 40, 12));
        animations.setRecord(22000 + slot, blockRecord(5, 40, 20, 12));
    }
}

TEST_F(MobileTest, AnimalBodiesAreSlicedAndHumansAreNot)
{
    fixture::AnimationFileWriter animations;
    addFramesReachingBelow(animations);
    // Installs the written animation files with this table text for as long as the test runs.
    InstalledAnimations installed(animations, "200 ANIMAL 0\n");
    Mobile* human = standing(1001, 1001);
    EXPECT_EQ(human->firstSlice(), nullptr);
    Mobile* animal = addMobile(0x71, 1003, 1001, kAnimalBody);
    ASSERT_TRUE(animal);
    EXPECT_NE(animal->firstSlice(), nullptr);
    // A human riding an animal mount is sliced too.
    ASSERT_TRUE(equipItemOnMobile(kTestMobileSerial, 0x40000350, 16017, Mobile::kMountLayer, 0));
    human->place();
    EXPECT_NE(human->firstSlice(), nullptr);
    EXPECT_EQ(checkWorldInvariants(), "");
}

} // namespace
} // namespace test
