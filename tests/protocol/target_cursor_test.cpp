// The server's target cursor through the dispatcher: the answers for each
// kind of pick (golden bytes), the flag echoed once and then 0, the cancel
// from either side, the last target, and the placement previews of 0x99 and
// 0xB4; every packet cut short changes nothing.

#include "world_packet_fixture.h"

#include "core/process_random.h"
#include "data/targeting.h"
#include "fixtures/server_packet.h"
#include "protocol/target_cursor.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/target_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using test::fixedPacket;
using test::ServerPacket;

constexpr uint32_t kCursor = 0x01020304;
constexpr uint32_t kMobile = 0x00000777;
constexpr uint32_t kItem = 0x40000555;

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

// Builds the server's fixed 0x6C target packet of 19 bytes: id, cursor type, cursor id, flag, then
// 12 zero bytes where the answer's serial and position go.
std::vector<uint8_t> targetCursor(uint8_t type, uint32_t cursor, uint8_t flag)
{
    return fixedPacket(0x6C).u8(type).u32(cursor).u8(flag).bytes(std::vector<uint8_t>(12, 0)).bytes();
}

class TargetCursor : public test::WorldPacketTest {
protected:
    // The base fixture's SetUp runs first. The handler table is then emptied and refilled so that
    // only the protocol handlers answer. The cursor and the last target are state shared across
    // tests, so they are reset before each test, and the preview is hooked in for 0x99 and 0xB4 to
    // fill.
    void SetUp() override
    {
        WorldPacketTest::SetUp();
        clearPacketHandlers();
        registerProtocolHandlers();
        serverTargetCursor() = {};
        lastTarget() = {};
        setMultiPreview(&preview);
    }
    // Undoes SetUp in reverse: the preview is unhooked before its pieces are deleted, and the
    // targeting, cursor and last-target state are cleared so that the next test starts neutral.
    void TearDown() override
    {
        setMultiPreview(nullptr);
        preview.deletePieces();
        targetingState() = TargetingState {};
        serverTargetCursor() = {};
        lastTarget() = {};
        clearPacketHandlers();
        WorldPacketTest::TearDown();
    }

    // The one packet the client answered with, as hex.
    std::string answer()
    {
        std::vector<std::vector<uint8_t>> packets = sent();
        // On a mismatch this gives the count instead of hex, so a failure shows whether nothing or
        // too much was sent.
        return packets.size() == 1 ? hex(packets[0]) : "packets: " + std::to_string(packets.size());
    }

    MultiPreview preview;
};

// One golden case: the pick handed to the callback, the exact answer bytes as hex, and what the
// last target should become.
struct PickCase {
    const char* name;
    TargetChoice choice;
    const char* answer;
    LastTargetKind lastKind;
    uint32_t lastSerial;
};

class TargetAnswers : public TargetCursor, public testing::WithParamInterface<PickCase> { };

TEST_P(TargetAnswers, EchoTheCursorAndNameWhatWasPicked)
{
    const PickCase& pick = GetParam();
    // Cursor type 1 with flag 2. The test expects the flag to map to Beneficial and to be echoed
    // once in the answer.
    dispatch(targetCursor(1, kCursor, 2));
    ASSERT_TRUE(targetingState().targetingActive);
    EXPECT_EQ(targetingState().intent, TargetIntent::Beneficial);
    ASSERT_TRUE(targetingState().callback);
    targetingState().callback(pick.choice);
    EXPECT_EQ(answer(), pick.answer);
    EXPECT_FALSE(targetingState().targetingActive);
    // After an answer the stored flag drops to 0, so a later cancel echoes 0 rather than 2.
    EXPECT_EQ(serverTargetCursor().cursorFlag, 0) << "the flag is echoed once";
    EXPECT_EQ(lastTarget().kind, pick.lastKind);
    EXPECT_EQ(lastTarget().serial, pick.lastSerial);
}

// Every choice has the same x 1001, y 1002 and z -3. Only kind, serial and graphic differ between
// the golden strings.
TargetChoice choiceOf(TargetKind kind, uint32_t serial, bool mobile, bool isPlayer, uint16_t graphic)
{
    TargetChoice choice;
    choice.kind = kind;
    choice.serial = serial;
    choice.isMobile = mobile;
    choice.isPlayer = isPlayer;
    choice.x = 1001;
    choice.y = 1002;
    choice.z = -3;
    choice.graphic = graphic;
    return choice;
}

// Golden layout: 6C, type (01 for land or static, 00 for an object), cursor 01020304, flag 02,
// serial, x 03E9 (1001), y 03EA (1002), z FFFD (-3), graphic. Picking the own player still answers
// with its serial 00000AA1 but leaves no last target.
INSTANTIATE_TEST_SUITE_P(Picks, TargetAnswers,
    testing::Values(
        PickCase { "Land", choiceOf(TargetKind::Land, 0, false, false, 0), "6C0101020304020000000003E903EAFFFD0000",
            LastTargetKind::Land, 0 },
        PickCase { "Item", choiceOf(TargetKind::Object, kItem, false, false, 0x0EED),
            "6C0001020304024000055503E903EAFFFD0EED", LastTargetKind::Object, kItem },
        PickCase { "Mobile", choiceOf(TargetKind::Object, kMobile, true, false, 0x0190),
            "6C0001020304020000077703E903EAFFFD0190", LastTargetKind::Object, kMobile },
        PickCase { "Player", choiceOf(TargetKind::Object, test::kPlayerSerial, true, true, 0x0190),
            "6C00010203040200000AA103E903EAFFFD0190", LastTargetKind::None, kNoLastTarget },
        PickCase { "Static", choiceOf(TargetKind::Static, 0, false, false, 0x0080),
            "6C0101020304020000000003E903EAFFFD0080", LastTargetKind::Static, 0 }),
    [](const testing::TestParamInfo<PickCase>& pick) { return pick.param.name; });

// The cursor flag is the intent the world view asks about; an unknown flag
// is neutral, and the intent goes back to neutral with the answer.
TEST_F(TargetCursor, TheFlagSetsTheIntentUntilTheAnswer)
{
    // Flag 7 is outside 0 to 2 and falls back to Neutral.
    const std::pair<uint8_t, TargetIntent> flags[] = { { 0, TargetIntent::Neutral }, { 1, TargetIntent::Harmful },
        { 2, TargetIntent::Beneficial }, { 7, TargetIntent::Neutral } };
    for (const auto& [flag, intent] : flags) {
        dispatch(targetCursor(0, kCursor, flag));
        EXPECT_EQ(targetingState().intent, intent) << int(flag);
        // The cancel also ends each round, so the next cursor packet starts from an idle state.
        sendTargetCancel();
        EXPECT_EQ(targetingState().intent, TargetIntent::Neutral) << int(flag);
    }
}

TEST_F(TargetCursor, NoObjectSendsNothingAndKeepsTargeting)
{
    dispatch(targetCursor(0, kCursor, 1));
    // An empty pick sends nothing and leaves the cursor up, so the player can still pick.
    targetingState().callback(std::nullopt);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(targetingState().targetingActive);
}

// The windows keep a bar that shows the mobile already; the answer cannot
// know whether the previous last target's bar closed since.
TEST_F(TargetCursor, EveryAnswerNamingAMobileAsksForItsLastTargetBar)
{
    // The same mobile is answered twice, then an item, then the mobile again. Three bar requests
    // are expected: one for each mobile answer and none for the item.
    for (int i = 0; i < 2; ++i) {
        dispatch(targetCursor(0, kCursor, 1));
        targetingState().callback(choiceOf(TargetKind::Object, kMobile, true, false, 0x190));
    }
    dispatch(targetCursor(0, kCursor, 1));
    targetingState().callback(choiceOf(TargetKind::Object, kItem, false, false, 0xEED));
    dispatch(targetCursor(0, kCursor, 1));
    targetingState().callback(choiceOf(TargetKind::Object, kMobile, true, false, 0x190));
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "lastTarget 00000777"), 3)
        << "the same mobile again asks again; an item asks for none";
    EXPECT_EQ(std::count_if(windows.calls.begin(), windows.calls.end(),
                  [](const std::string& call) { return call.starts_with("lastTarget"); }),
        3);
    EXPECT_EQ(lastTarget().serial, kMobile);
}

TEST_F(TargetCursor, TheServersCancelEchoesWhatWasStoredAndTheNextCancelEchoesFlagZero)
{
    dispatch(targetCursor(0, kCursor, 1));
    // A second 0x6C with flag 3 while a cursor is up is handled as the server's cancel. The
    // expected answer carries the first cursor 01020304 and its flag 01, not the new packet's
    // values, with serial 0 and position FFFF FFFF.
    dispatch(targetCursor(0, 0x0A0B0C0D, 3));
    EXPECT_EQ(answer(), "6C00010203040100000000FFFFFFFF00000000") << "the stored cursor and flag";
    EXPECT_FALSE(targetingState().targetingActive);
    EXPECT_FALSE(targetingState().callback);
    // With no cursor up, the same packet is still answered, but the stored flag has already gone
    // to 0.
    dispatch(targetCursor(0, 0x0A0B0C0D, 3));
    EXPECT_EQ(answer(), "6C00010203040000000000FFFFFFFF00000000") << "a cancel with no cursor up still answers";
}

TEST_F(TargetCursor, ThePlayersCancelEndsAPlacementTarget)
{
    // 0xB4 layout as these tests use it: flag byte, cursor, base x 10, y 20, z 0, a component
    // count of 1, then for each component its graphic, hue, x, y and z.
    dispatch(ServerPacket(0xB4).u8(1).u32(kCursor).u16(10).u16(20).u16(0).u16(1).u16(0x80).u16(5).u16(12).u16(21).u16(3).bytes());
    ASSERT_TRUE(preview.hasDesign());
    // A placement switches the target type to location, and the cancel puts it back to object.
    EXPECT_EQ(targetingState().targetType, kLocationTargetType);
    sendTargetCancel();
    EXPECT_EQ(answer(), "6C00010203040000000000FFFFFFFF00000000");
    EXPECT_FALSE(targetingState().targetingActive);
    EXPECT_EQ(targetingState().targetType, kObjectTargetType);
}

TEST_F(TargetCursor, AnObjectListBuildsThePreviewOffTheBasePoint)
{
    // The components are stored relative to the base (10, 20, 5). The first, at (12, 21, 6) with
    // hue 7, becomes dx 2, dy 1, dz 1. The second lies on the base point, so its offsets are 0.
    dispatch(ServerPacket(0xB4)
                 .u8(1)
                 .u32(kCursor)
                 .u16(10)
                 .u16(20)
                 .u16(5)
                 .u16(2)
                 .u16(0x80)
                 .u16(7)
                 .u16(12)
                 .u16(21)
                 .u16(6)
                 .u16(0x81)
                 .u16(0)
                 .u16(10)
                 .u16(20)
                 .u16(5)
                 .bytes());
    ASSERT_TRUE(targetingState().targetingActive);
    EXPECT_EQ(preview.kind(), "objlist");
    ASSERT_EQ(preview.components().size(), 2u);
    EXPECT_EQ(preview.components()[0].dx, 2);
    EXPECT_EQ(preview.components()[0].dy, 1);
    EXPECT_EQ(preview.components()[0].dz, 1);
    EXPECT_EQ(preview.components()[0].hue, 7);
    EXPECT_EQ(preview.components()[1].graphic, 0x81);
    EXPECT_EQ(preview.components()[1].dx, 0);
}

TEST_F(TargetCursor, AnEmptyObjectListGivesAnEmptyPreview)
{
    // A count of 0 still yields a design of kind objlist, just with no components.
    dispatch(ServerPacket(0xB4).u8(1).u32(kCursor).u16(10).u16(20).u16(5).u16(0).bytes());
    EXPECT_TRUE(targetingState().targetingActive);
    EXPECT_TRUE(preview.hasDesign());
    EXPECT_EQ(preview.kind(), "objlist");
    EXPECT_TRUE(preview.components().empty());
}

TEST_F(TargetCursor, AHousePlacementKeepsTheStoredFlagAndAnswersALocation)
{
    dispatch(targetCursor(0, kCursor, 1));
    targetingState().callback(choiceOf(TargetKind::Land, 0, false, false, 0));
    // Drops the land answer so that answer() later sees only the placement's reply. That answer
    // also left the flag at 0, so the flag is set to 2 by hand to show that 0x99 keeps it.
    sent();
    serverTargetCursor().cursorFlag = 2;
    // No multi files here: targeting begins with no design to show.
    dispatch(fixedPacket(0x99).u8(1).u32(0x11223344).u32(0).u16(0).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u16(0).bytes());
    ASSERT_TRUE(targetingState().targetingActive);
    EXPECT_EQ(serverTargetCursor().cursorFlag, 2);
    targetingState().callback(choiceOf(TargetKind::Land, 0, false, false, 0));
    // The answer echoes the 0x99 packet's cursor 11223344 with the kept flag 02 and type 01, a
    // location.
    EXPECT_EQ(answer(), "6C0111223344020000000003E903EAFFFD0000");
}

// A world object as the world view hands it over.
TEST_F(TargetCursor, PickedWorldObjectsNameTheirKind)
{
    // Builds a real item through the object packet path, so the conversion is checked on world
    // state and not on a hand-made choice.
    onObjectPacket(kItem, test::kPlainGraphic, 0, 1, 1001, 1002, 4, 0, 0, 0);
    Item* item = findItemBySerial(kItem);
    ASSERT_NE(item, nullptr);
    TargetChoice choice = targetChoiceOf(*item);
    EXPECT_EQ(choice.kind, TargetKind::Object);
    EXPECT_EQ(choice.serial, kItem);
    EXPECT_EQ(choice.graphic, test::kPlainGraphic);
    EXPECT_EQ(choice.z, 4);
    EXPECT_FALSE(choice.isMobile);
    choice = targetChoiceOf(*player());
    EXPECT_TRUE(choice.isPlayer);
    EXPECT_TRUE(choice.isMobile);
}

// The object list cut short at every byte (the fixed packets are framed
// whole) is refused whole: no targeting, no answer, no preview.
struct CutCase {
    const char* name;
    std::vector<uint8_t> packet;
};

class TargetPacketsCut : public TargetCursor, public testing::WithParamInterface<CutCase> { };

TEST_P(TargetPacketsCut, AtEveryByteChangeNothing)
{
    const std::vector<uint8_t>& whole = GetParam().packet;
    // Cuts start at 3 because the first three bytes are the id and the length word. The length is
    // rewritten to the cut so the frame stays consistent and only the body is short. The whole
    // packet itself is never dispatched.
    for (size_t cut = 3; cut < whole.size(); ++cut) {
        std::vector<uint8_t> shortened(whole.begin(), whole.begin() + cut);
        shortened[1] = uint8_t(cut >> 8);
        shortened[2] = uint8_t(cut);
        dispatch(shortened);
        EXPECT_FALSE(targetingState().targetingActive) << "cut at " << cut;
        EXPECT_FALSE(preview.hasDesign()) << "cut at " << cut;
        EXPECT_TRUE(sent().empty()) << "cut at " << cut;
    }
}

// The second case claims 0xFFFF components but carries only one, so the count alone must not let
// the parse read past the body.
INSTANTIATE_TEST_SUITE_P(Packets, TargetPacketsCut,
    testing::Values(CutCase { "ObjectList",
                        ServerPacket(0xB4).u8(1).u32(kCursor).u16(1).u16(2).u16(3).u16(2).u16(0x80).u16(0).u16(1).u16(2)
                            .u16(3).u16(0x81).u16(0).u16(1).u16(2).u16(3).bytes() },
        CutCase { "ObjectListHugeCount",
            ServerPacket(0xB4).u8(1).u32(kCursor).u16(1).u16(2).u16(3).u16(0xFFFF).u16(0x80).u16(0).u16(1).u16(2).u16(3)
                .bytes() }),
    [](const testing::TestParamInfo<CutCase>& cut) { return cut.param.name; });

// Mobiles that have stood still long enough now and then play an idle
// action, but not while the player places a building.
TEST_F(TargetCursor, StandingMobilesPlayNoIdleActionWhileAPlacementPreviewIsUp)
{
    Mobile* mobile = addMobile(0x00000071, test::kCentreX + 2, test::kCentreY + 1);
    ASSERT_NE(mobile, nullptr);
    mobile->clearSteps();
    // Moves the test clock forward so that the mobile, whose steps were just cleared, counts as
    // having stood still long enough to idle.
    clock.advance(16000);
    // The frames until the mobile's first idle action, from one seed of the
    // process random; -1 when none comes.
    auto framesUntilIdleAction = [mobile] {
        seedRandom(12345);
        for (int32_t frame = 0; frame < 3000; ++frame) {
            updateWorldObjects();
            if (mobile->animationRunning)
                return frame;
        }
        return -1;
    };
    dispatch(ServerPacket(0xB4).u8(1).u32(kCursor).u16(10).u16(20).u16(0).u16(1).u16(0x80).u16(5).u16(12).u16(21).u16(3).bytes());
    ASSERT_TRUE(preview.hasDesign());
    EXPECT_EQ(framesUntilIdleAction(), -1);

    // The press on the world that answers the target takes the preview away
    // (the world view does so); then the same draws give an idle action.
    preview.clearIfTemporary();
    ASSERT_FALSE(preview.hasDesign());
    EXPECT_GE(framesUntilIdleAction(), 0);
}

} // namespace
