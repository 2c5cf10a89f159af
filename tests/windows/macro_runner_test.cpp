// The macro runner stepped frame by frame as the game tick steps it: one
// action a frame, Delay and WaitForTarg holding, LastTarget retried, a key
// during a wait ending it, a reload ending the run; and the actions' own
// rules (speech types, the most range, Arm/Disarm's pause, TargetNext's
// wrap).

#include "windows/macro_runner.h"

#include "data/targeting.h"
#include "speech_fixture.h"
#include "windows/windows_test_support.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/walking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace macro;

// Records each text command as "type:text" and each update-range request, and reports success for
// every request along with a live game connection.
class RecordingCommands final : public ServerRequests {
public:
    bool hasGameConnection() override { return true; }
    bool sendUpdateRange(uint8_t range) override
    {
        ranges.push_back(range);
        return true;
    }
    bool sendWarMode(uint8_t, const std::array<uint8_t, 3>&) override { return true; }
    bool sendResurrectionChoice(uint8_t) override { return true; }
    bool sendTextCommand(uint8_t type, std::string_view text) override
    {
        // Bow, for example, is recorded as "199:bow".
        commands.push_back(std::to_string(type) + ":" + std::string(text));
        return true;
    }
    bool sendConfigFile(uint8_t, std::span<const uint8_t>) override { return true; }
    bool sendLogoutConfirm() override { return true; }
    std::vector<std::string> commands;
    std::vector<int32_t> ranges;
};

MacroAction act(int32_t action, int32_t argument = 0, std::u16string text = {})
{
    MacroAction a;
    a.action = action;
    a.argument = argument;
    a.text = std::move(text);
    return a;
}

// Puts the key's scan code above bit 16, as the file reader does, and appends the actions in
// order, so count ends equal to their number.
MacroRecord bind(uint16_t virtualKey, std::vector<MacroAction> actions)
{
    MacroRecord record;
    record.virtualKey = virtualKey;
    record.keyData = uint32_t(scanCodeForVirtualKey(virtualKey)) << 16;
    for (MacroAction& a : actions)
        record.actions[size_t(record.count++)] = std::move(a);
    return record;
}

class MacroRunnerTest : public test::SpeechTest {
protected:
    // Installs the recorder in place of the current requests and clears the run state, the macro
    // memory and the target cursor, so nothing carries over from an earlier test.
    void SetUp() override
    {
        test::SpeechTest::SetUp();
        m_previousRequests = installServerRequests(&requests);
        macroRunState() = MacroRunState {};
        macroMemory() = MacroMemory {};
        targetingState().targetingActive = false;
    }
    // Undoes SetUp in reverse order, putting the previous ServerRequests back last, just before
    // the base fixture tears down.
    void TearDown() override
    {
        freeMacros();
        macroRunState() = MacroRunState {};
        macroMemory() = MacroMemory {};
        targetingState().targetingActive = false;
        installServerRequests(m_previousRequests);
        test::SpeechTest::TearDown();
    }
    void setMacros(std::vector<MacroRecord> macros) { macroList().replace(std::move(macros)); }
    // Frames until the macro stops (at most `limit`).
    int framesUntilStopped(int limit)
    {
        int frames = 0;
        while (macroRunState().running && frames < limit) {
            runMacroStep();
            ++frames;
        }
        return frames;
    }

    RecordingCommands requests;
    ServerRequests* m_previousRequests = nullptr;
};

struct FrameCase {
    const char* name;
    std::vector<MacroAction> actions;
    bool cursorUp;
    int frames;
};

class MacroFrames : public MacroRunnerTest, public ::testing::WithParamInterface<FrameCase> { };

TEST_P(MacroFrames, TheMacroRunsForItsFrames)
{
    const FrameCase& c = GetParam();
    setMacros({ bind(0x70, c.actions) });
    // Sets whether a target cursor is up before the macro starts.
    targetingState().targetingActive = c.cursorUp;
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    EXPECT_EQ(framesUntilStopped(500), c.frames);
}

// Frame counts: DelayTen is 1 + 11 + 1 = 13; WaitForTarg giving up is 1 + 100 + the Bow's frame =
// 102; with the cursor already up the wait ends soon, and the run takes 3 frames.
INSTANTIATE_TEST_SUITE_P(Script, MacroFrames,
    ::testing::Values(
        // One try a frame; the eleventh failure stops it.
        FrameCase { "LastTargetWithoutACursor", { act(kLastTarget) }, false, 11 },
        FrameCase { "LastTargetWithACursor", { act(kLastTarget) }, true, 1 },
        // The delay's frame, eleven frames held, then the next action.
        FrameCase { "DelayTen", { act(kDelay, 0, u"10"), act(kBow) }, false, 13 },
        // The wait's frame, then 100 frames of waiting before it gives up.
        FrameCase { "WaitForTargetGivesUp", { act(kWaitForTarg), act(kBow) }, false, 102 },
        FrameCase { "WaitForTargetWithACursor", { act(kWaitForTarg), act(kBow) }, true, 3 }),
    [](const ::testing::TestParamInfo<FrameCase>& row) { return std::string(row.param.name); });

TEST_F(MacroRunnerTest, AMacroKeyDuringADelayEndsTheWaitAndTheMacroGoesOn)
{
    // The 50-frame delay is reached by the second step; F2's key then clears delayActive without
    // starting F2, so Bow finishes in one frame and no salute is sent.
    setMacros({ bind(0x70, { act(kDelay, 0, u"50"), act(kBow) }), bind(0x71, { act(kSalute) }) });
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    runMacroStep();
    runMacroStep();
    EXPECT_TRUE(macroRunState().delayActive);
    // Another macro's key only cancels the wait.
    ASSERT_TRUE(startMacroForKey(0x71, false, false, false));
    EXPECT_FALSE(macroRunState().delayActive);
    EXPECT_EQ(framesUntilStopped(10), 1);
    EXPECT_EQ(requests.commands, (std::vector<std::string> { "199:bow" }));
}

TEST_F(MacroRunnerTest, KeysMatchWithTheirModifiersInListOrder)
{
    // Two macros share key 0x70, and the first also needs shift: an unshifted press matches only
    // the second (salute), a shifted one the first (bow), and 0x71 matches neither.
    setMacros({ bind(0x70, { act(kBow) }), bind(0x70, { act(kSalute) }) });
    macroList().macros[0].shift = true;
    EXPECT_FALSE(startMacroForKey(0x71, false, false, false));
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    framesUntilStopped(5);
    ASSERT_TRUE(startMacroForKey(0x70, false, false, true));
    framesUntilStopped(5);
    EXPECT_EQ(requests.commands, (std::vector<std::string> { "199:salute", "199:bow" }));
}

TEST_F(MacroRunnerTest, AReloadDuringARunEndsItWithoutReadingTheOldRecord)
{
    // One step sends the first Bow; the list is then replaced mid-run, and the next step stops the
    // run without sending the other two.
    setMacros({ bind(0x70, { act(kBow), act(kBow), act(kBow) }) });
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    runMacroStep();
    setMacros({});
    runMacroStep();
    EXPECT_FALSE(macroRunState().running);
    EXPECT_EQ(requests.commands.size(), 1u);
}

TEST_F(MacroRunnerTest, SpeechActionsSendTheirTypesAndCommandsTheirTexts)
{
    setMacros({ bind(0x70,
        { act(kSay, 0, u"hi"), act(kYell, 0, u"HEY"), act(kUseSkill, 21), act(kInvokeVirtue, 3), act(kOpenDoor),
            act(kLastSkill) }) });
    // The six actions take one frame each: the two speech actions go out as packets in sent, and
    // three commands are recorded, with nothing recorded for LastSkill here.
    lastSkillUsed() = -1;
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    EXPECT_EQ(framesUntilStopped(20), 6);
    ASSERT_EQ(sent.size(), 2u);
    // The speech packet's type byte follows its id and length.
    EXPECT_EQ(sent[0][3], 0);
    EXPECT_EQ(sent[1][3], 9);
    EXPECT_EQ(requests.commands, (std::vector<std::string> { "36:21 0", "244:3", "88:" }));
}

// From the least range, MaxUpdateRange and DefaultUpdateRange both ask the
// server for the most.
TEST_F(MacroRunnerTest, MaxAndDefaultUpdateRangeAskForTheMost)
{
    // MinUpdateRange asks for 5; then Max or Default asks for 18, the most.
    for (int32_t action : { macro::kMaxUpdateRange, macro::kDefaultUpdateRange }) {
        SCOPED_TRACE(action);
        requests.ranges.clear();
        setMacros({ bind(0x70, { act(macro::kMinUpdateRange), act(action) }) });
        ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
        // Each change waits out the pause between two range requests.
        for (int frame = 0; frame < 5 && macroRunState().running; ++frame) {
            // Advancing the clock past kUpdateRangeSendIntervalMs each frame keeps the pause
            // between range requests from holding back either one.
            clock.advance(kUpdateRangeSendIntervalMs + 1);
            runMacroStep();
        }
        EXPECT_EQ(requests.ranges, (std::vector<int32_t> { 5, 18 }));
    }
}

TEST_F(MacroRunnerTest, OutOfTheGameTheGameActionsDoNothing)
{
    // With inGame false, each of the three actions still uses up its frame but sends no packet and
    // no command.
    test::RecordingGameState outOfGame;
    outOfGame.inGame = false;
    GameStateService* inGame = installGameState(&outOfGame);
    setMacros({ bind(0x70, { act(kSay, 0, u"hi"), act(kBow), act(kLastTarget) }) });
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    EXPECT_EQ(framesUntilStopped(20), 3);
    installGameState(inGame);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(requests.commands.empty());
}

TEST_F(MacroRunnerTest, ArmDisarmWaitsTwentyTwoFramesAndForgetsAWeaponThatWentAway)
{
    // Toggling an empty hand with nothing remembered starts the cooldown at kArmCooldownFrames; a
    // second toggle during it leaves it there, and each lowerMacroDelay call takes one off, down
    // to 0.
    toggleArmDisarm(kRightHand);
    // Nothing in the hand and nothing remembered.
    EXPECT_EQ(macroMemory().armCooldown, kArmCooldownFrames);
    toggleArmDisarm(kRightHand);
    EXPECT_EQ(macroMemory().armCooldown, kArmCooldownFrames);
    for (int i = 0; i < kArmCooldownFrames; ++i)
        lowerMacroDelay();
    EXPECT_EQ(macroMemory().armCooldown, 0);
    // A weapon remembered that no longer exists is forgotten.
    macroMemory().rememberedWeapon[kRightHand] = 0x40001234;
    toggleArmDisarm(kRightHand);
    EXPECT_EQ(macroMemory().rememberedWeapon[kRightHand], 0u);
}

TEST_F(MacroRunnerTest, TargetNextCyclesTheMobilesAndWrapsToTheFirst)
{
    std::vector<uint32_t> serials;
    // Three mobiles stand one tile east of the centre; four calls visit three different serials
    // and then come back to the first.
    for (uint32_t serial : { 0x201u, 0x202u, 0x203u }) {
        Item* mobile = createObject(serial, test::kHumanBody, 0);
        ASSERT_NE(mobile, nullptr);
        mobile->enterWorldAt(test::kCentreX + 1, test::kCentreY, 0);
    }
    std::vector<uint32_t> chosen;
    for (int i = 0; i < 4; ++i) {
        targetNext();
        chosen.push_back(macroMemory().nextTarget);
    }
    EXPECT_EQ(chosen[3], chosen[0]);
    EXPECT_NE(chosen[0], chosen[1]);
    EXPECT_NE(chosen[1], chosen[2]);
    EXPECT_NE(chosen[0], chosen[2]);
}

// The Walk action asks for a step that runs or walks by the pointer's
// distance from the centre, as the pointer's own walking does: on the
// sample world's land, a step east with the pointer far from the centre
// runs and with the pointer near it walks.
struct MacroWalkCase {
    const char* name;
    bool pointerFar;
    bool runs;
};

// Lets each row decide whether the pointer counts as far from the centre.
class PointerDistance final : public WalkingViews {
public:
    bool isPointerFarFromCentre() override { return far; }
    bool far = false;
};

class MacroWalk : public windows_test::WindowDesktop, public testing::WithParamInterface<MacroWalkCase> {
protected:
    // Puts the game state in game and clears the run state; the destructor restores the previous
    // game state and frees the macros.
    MacroWalk()
    {
        macroRunState() = MacroRunState {};
        inGame.inGame = true;
        m_previousGameState = installGameState(&inGame);
    }
    ~MacroWalk() override
    {
        installGameState(m_previousGameState);
        freeMacros();
        macroRunState() = MacroRunState {};
    }
    PointerDistance distance;
    ScopedWorldService<WalkingViews> scopedDistance { distance };
    test::RecordingGameState inGame;
    GameStateService* m_previousGameState = nullptr;
};

TEST_P(MacroWalk, StepsByThePointersDistance)
{
    distance.far = GetParam().pointerFar;
    // A step packet (id 0x02) carries the direction in the low three bits of its second byte, one
    // less than the screen direction (3 gives 2), with bit 0x80 set for a run.
    constexpr int32_t kScreenEast = 3;
    macroList().replace({ bind(0x70, { act(kWalk, kScreenEast) }) });
    // Drains the packets sent so far, so only the macro's own step is counted.
    takePackets();
    ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
    runMacroStep();
    std::vector<windows_test::Bytes> steps;
    for (windows_test::Bytes& packet : takePackets()) {
        if (packet.at(0) == 0x02)
            steps.push_back(packet);
    }
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].at(1) & 0x07, kScreenEast - 1);
    EXPECT_EQ((steps[0].at(1) & 0x80) != 0, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Macros, MacroWalk,
    testing::Values(MacroWalkCase { "PointerFarRuns", true, true }, MacroWalkCase { "PointerNearWalks", false, false }),
    [](const testing::TestParamInfo<MacroWalkCase>& row) { return std::string(row.param.name); });

} // namespace
