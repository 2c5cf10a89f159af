// The general information packet's sub-commands and the mobile status
// packets through the dispatcher: the model changes and window calls each
// one makes, the background session's share, and the bad-input forms
// (truncated records, counts larger than the packet).

#include "data/difference_lists.h"
#include "data/server_features.h"
#include "data/settings_registry.h"
#include "data/targeting.h"
#include "fixtures/data_file_writer.h"
#include "gump/generic_gump.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/property_cache.h"
#include "net/packet_table.h"
#include "protocol/general_info_packet.h"
#include "protocol/property_revisions.h"
#include "protocol/protocol_services.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/object_manager.h"
#include "world_packet_fixture.h"

#include <array>

namespace {

using test::fixedPacket;
using test::kPlayerSerial;
using test::ServerPacket;
using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

// Drives the general information packet (0xBF) and the mobile status family of server packets
// through the fixture's dispatcher, then checks what each leaves behind: the player's and other
// mobiles' fields, the open windows, the calls recorded on the fake window layer and any bytes
// sent back. Small builders (generalInfo, statusKeys, wornItem, MobileStatus::status) assemble
// packets field by field, and parameterised suites run one body over a table of cases. Each test
// arranges the world, dispatches, then compares. Tests that swap in a global service or setting
// put the earlier one back before they end. The last suite snapshots eight observable effects
// before and after each sub-command, so each row lists exactly what changed. kOther is the serial
// of the extra mobile most tests add.
constexpr uint32_t kOther = 0x00000B01;

// Starts an 0xBF packet whose first field is the 16-bit sub-command; callers chain that
// sub-command's own fields onto the returned packet.
ServerPacket generalInfo(uint16_t sub)
{
    ServerPacket packet(0xBF);
    packet.u16(sub);
    return packet;
}

// Named fixture so the general information tests group under one suite; all setup and helpers come
// from WorldPacketTest.
class GeneralInfo : public test::WorldPacketTest { };

// Step keys ---------------------------------------------------------------

TEST_F(GeneralInfo, StepKeysFillThePlayersSlotsOrTheSessionBehind)
{
    // Sub-command 0x01 carries five 32-bit keys and fills all five slots in order.
    dispatch(generalInfo(0x01).u32(11).u32(12).u32(13).u32(14).u32(15).bytes());
    EXPECT_EQ(player()->walkKeys, (std::array<uint32_t, 5> { 11, 12, 13, 14, 15 }));

    // All five slots in use: one more key is dropped.
    dispatch(generalInfo(0x02).u32(99).bytes());
    // 0x02 writes only into a zero slot, so with every slot non-zero the 99 is dropped rather than
    // overwriting slot 0.
    EXPECT_EQ(player()->walkKeys, (std::array<uint32_t, 5> { 11, 12, 13, 14, 15 }));

    // A second shard session on its own connection; packets dispatched with this connection as
    // source are the background session's, not the shown player's.
    auto* behind = new GameConnection;
    behind->setCompressed(true);
    ShardSession* other = addShardSession("Behind", behind);
    dispatch(generalInfo(0x01).u32(21).u32(22).u32(23).u32(24).u32(25).bytes(), behind);
    EXPECT_EQ(other->walkKeys, (std::array<uint32_t, 5> { 21, 22, 23, 24, 25 }));
    // The shown player's first key, 11 from the first packet, is untouched by the background
    // session's 0x01.
    EXPECT_EQ(player()->walkKeys[0], 11u);
    // A single key from the session behind is not the shown player's.
    other->walkKeys = {};
    dispatch(generalInfo(0x02).u32(31).bytes(), behind);
    // The single key does not reach the background session's own slots either: after the clear
    // above, all five stay zero.
    EXPECT_EQ(other->walkKeys, (std::array<uint32_t, 5> {}));
}

// The rest of the packet is the shown shard's: from a shard behind it no
// window opens or closes, the player's movement stays, and no request goes
// to any server.
TEST_F(GeneralInfo, AShardBehindChangesNoWindowNorThePlayerNorAsksAnything)
{
    // The mobile several of these packets name, so a missing target is not the reason they do
    // nothing.
    addMobile(kOther, 1002, 1002);
    player()->speedMode = 0;
    auto* behind = new GameConnection;
    behind->setCompressed(true);
    addShardSession("Behind", behind);
    // Text dump of the world model; comparing it after all the packets shows that none of them
    // changed the model.
    const std::string before = snapshot();
    // One packet per sub-command that, from the shown shard, would touch a window, the player or
    // the network; each is dispatched with the background connection as its source.
    for (const Bytes& packet : {
             generalInfo(0x04).u32(7).u32(0).bytes(),
             generalInfo(0x10).u32(kOther).u32(1050000).u32(0xFFFFFFFF).bytes(),
             generalInfo(0x14).u16(1).u32(kOther).u8(0).bytes(),
             generalInfo(0x16).u32(2).u32(0).bytes(),
             generalInfo(0x17).u8(2).bytes(),
             generalInfo(0x19).u8(1).u32(kOther).u8(1).bytes(),
             generalInfo(0x1B).u16(1).u32(0x40000001).u16(0x0EFA).u16(1).fill(8, 0xFF).bytes(),
             generalInfo(0x1D).u32(0x40000001).u32(3).bytes(),
             generalInfo(0x20).u32(0x40000001).u8(4).u16(0).u16(0).u16(0).u8(0).bytes(),
             generalInfo(0x21).bytes(),
             generalInfo(0x22).u8(1).u32(kOther).u8(9).bytes(),
             generalInfo(0x25).u16(5).u8(1).bytes(),
             generalInfo(0x26).u8(3).bytes(),
             generalInfo(0x2A).u8(1).u8(2).bytes(),
         })
        dispatch(packet, behind);
    EXPECT_EQ(snapshot(), before);
    // gtest builds the streamed message only when the check fails, so front() is read only when
    // the call list is non-empty.
    EXPECT_TRUE(windows.calls.empty()) << windows.calls.front();
    EXPECT_TRUE(sent().empty());
    // Nothing was queued on the background connection either, so no request went out through it.
    EXPECT_EQ(behind->sendFill(), 0u);

    // The same movement flags from the shown shard are taken.
    dispatch(generalInfo(0x26).u8(3).bytes());
    // The same 0x26 byte from the shown shard sets speedMode to 3, which shows the silence above
    // came from the packets' source, not from their bytes.
    EXPECT_EQ(player()->speedMode, 3);
}

TEST_F(GeneralInfo, SingleStepKeyTakesTheFirstFreeSlot)
{
    // Slots 1, 3 and 4 are free (zero); the key goes to slot 1, the lowest free one, and the 3 in
    // slot 2 is kept.
    player()->walkKeys = { 1, 0, 3, 0, 0 };
    dispatch(generalInfo(0x02).u32(7).bytes());
    EXPECT_EQ(player()->walkKeys, (std::array<uint32_t, 5> { 1, 7, 3, 0, 0 }));
}

// Each sub-command cut short changes nothing and calls nothing.
struct ShortSubCase {
    const char* name;
    Bytes packet;
};

class ShortSubCommand : public test::WorldPacketTest, public testing::WithParamInterface<ShortSubCase> { };

// walkKeys are zeroed so that a step key read from a cut packet would show; every case must leave
// the snapshot, the window calls and the outgoing packets as they were.
TEST_P(ShortSubCommand, ChangesNothing)
{
    addMobile(kOther, 1002, 1002);
    player()->walkKeys = { 0, 0, 0, 0, 0 };
    std::string before = snapshot();
    dispatch(GetParam().packet);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.calls.empty()) << windows.calls.front();
    EXPECT_TRUE(sent().empty());
}

// Each row is one field or a few bytes short of a valid form. StepKeysFour has four keys where
// 0x01 needs five, StepKeyHalf a 16-bit value where a 32-bit key goes, and Mail 200 bytes where
// the valid form has 32+32+32+128 = 224. Spellbook has seven content bytes where the valid form
// has eight, and ContextMenuHugeCount claims 255 entries with none sent. NoSubCommand has one byte
// where the 16-bit sub-command goes, and Unknown uses a sub-command with no handler.
INSTANTIATE_TEST_SUITE_P(Truncated, ShortSubCommand,
    testing::Values(ShortSubCase { "NoSubCommand", ServerPacket(0xBF).u8(0x01).bytes() },
        ShortSubCase { "StepKeysFour", generalInfo(0x01).u32(1).u32(2).u32(3).u32(4).bytes() },
        ShortSubCase { "StepKeyHalf", generalInfo(0x02).u16(1).bytes() },
        ShortSubCase { "Mail", generalInfo(0x03).fill(200, 'a').bytes() },
        ShortSubCase { "CloseGeneric", generalInfo(0x04).u32(1).bytes() },
        ShortSubCase { "Facet", generalInfo(0x08).bytes() },
        ShortSubCase { "ContextMenuEntryCut", generalInfo(0x14).u16(1).u32(kOther).u8(2).u16(1).u16(2).u16(0).u16(5).bytes() },
        ShortSubCase { "ContextMenuHugeCount", generalInfo(0x14).u16(1).u32(kOther).u8(255).bytes() },
        ShortSubCase { "CloseByKind", generalInfo(0x16).u32(2).bytes() },
        ShortSubCase { "HelpTopic", generalInfo(0x17).u8(1).u32(5).bytes() },
        ShortSubCase { "DeadFlag", generalInfo(0x19).u8(1).u32(kOther).bytes() },
        ShortSubCase { "Spellbook", generalInfo(0x1B).u16(1).u32(0x40000001).u16(0x0EFA).u16(1).fill(7, 0xFF).bytes() },
        ShortSubCase { "HouseRevision", generalInfo(0x1D).u32(0x40000001).bytes() },
        ShortSubCase { "HouseCommand", generalInfo(0x20).u32(0x40000001).u8(1).u16(5).u16(1).u16(1).bytes() },
        ShortSubCase { "Damage", generalInfo(0x22).u8(1).u32(kOther).bytes() },
        ShortSubCase { "SpellToggle", generalInfo(0x25).u16(5).bytes() },
        ShortSubCase { "MovementFlags", generalInfo(0x26).bytes() },
        ShortSubCase { "RaceChange", generalInfo(0x2A).u8(1).bytes() },
        ShortSubCase { "Unknown", generalInfo(0x7777).u32(1).bytes() }),
    [](const testing::TestParamInfo<ShortSubCase>& row) { return std::string(row.param.name); });

// Facet change ------------------------------------------------------------

// The player keeps its place in the world and what it wears across the
// change; the server's player update then puts it back into the grid and the
// new facet's land is loaded round it.
TEST_F(GeneralInfo, AFacetChangeKeepsThePlayerWhoseUpdateLoadsTheNewFacet)
{
    // 0x2E puts an item on layer 5 of the player, so the test can see that worn items survive the
    // facet change.
    dispatch(fixedPacket(0x2E).u32(0x40000201).u16(test::kPlainGraphic).u8(0).u8(5).u32(kPlayerSerial).u16(0).bytes());
    ASSERT_NE(player()->layerItem(5), nullptr);
    // Sub-command 0x08 switching to facet 1.
    dispatch(generalInfo(0x08).u8(1).bytes());
    EXPECT_EQ(mapView().currentFacet, 1);
    PlayerMobile& self = *player();
    // The player object itself survives the change and stays attached.
    EXPECT_FALSE(self.isDetached());
    EXPECT_NE(self.layerItem(5), nullptr) << "the player's own equipment is no map object";
    // 0x20 is the player's own update; its position 1010,1020 is what places the player again and
    // centres the view, and the land round it comes from the new facet.
    dispatch(fixedPacket(0x20).u32(kPlayerSerial).u16(test::kHumanBody).u8(0).u16(0).u8(0).u16(1010).u16(1020)
                 .u16(1).u8(2).u8(0).bytes());
    EXPECT_TRUE(self.isPlaced());
    EXPECT_EQ(mapView().centreX, 1010);
    EXPECT_TRUE(hasLandAt(1010, 1020));
}

// Difference lists, equipment information ---------------------------------

TEST_F(GeneralInfo, LongCountsEndWhereThePacketEnds)
{
    // A facet count of 2^32 - 1 with two pairs behind it, and an older
    // equipment list with no end mark: both finish at the packet's end.
    dispatch(generalInfo(0x18).u32(0xFFFFFFFF).u32(1).u32(2).u32(3).u32(4).bytes());
    // Count 7 with exactly seven pairs behind it, so this form ends on its count rather than at
    // the packet's end.
    dispatch(generalInfo(0x18).u32(7).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).u32(7).u32(8).u32(9).u32(10)
                 .u32(11).u32(12).u32(13).u32(14).bytes());
    // Added after the two 0x18 packets so that the 0x10 below names a known mobile.
    addMobile(kOther, 1002, 1002);
    // One whole attribute (1060000 with value 12), then a lone 1060001 with no value and no
    // 0xFFFFFFFF end mark; the half entry is dropped, and the call lists only the whole one.
    dispatch(generalInfo(0x10).u32(kOther).u32(1050000).u32(1060000).u16(12).u32(1060001).bytes());
    EXPECT_EQ(windows.calls, (Calls { "equipInfo 00000B01 1050000 crafter '' 1060000=12" }));
}

// Both forms of the counts read the ten list files when a count changes and
// not when the server repeats them: a list file replaced behind the client
// is read only by the next change.
TEST_F(GeneralInfo, RepeatedDifferenceCountsReadNoListFileAgain)
{
    // A local lists object is installed for this test; installDifferenceLists returns the previous
    // one, which is put back at the end.
    DifferenceLists lists;
    DifferenceLists* previous = installDifferenceLists(&lists);
    // Facet 1 uses one terrain entry, facet 2 one statics entry; the two
    // pairs past the fifth facet are read and dropped.
    const std::vector<Bytes> forms {
        generalInfo(0x18).u32(7).u32(0).u32(0).u32(0).u32(1).u32(1).u32(0).u32(0).u32(0).u32(0).u32(0).u32(9)
            .u32(9).u32(9).u32(9).bytes(),
        generalInfo(0x11).u32(0).u32(0).u32(0).u32(1).bytes(),
    };
    // Facet 1 then uses two.
    const std::vector<Bytes> changed {
        generalInfo(0x18).u32(2).u32(0).u32(0).u32(0).u32(2).bytes(),
        generalInfo(0x11).u32(0).u32(0).u32(0).u32(2).bytes(),
    };
    // Each round writes the list files, sends the form, replaces the files, repeats the same form
    // three times and then sends a changed count; the lookups show which file contents the lists
    // hold at each step.
    for (size_t form = 0; form < forms.size(); ++form) {
        SCOPED_TRACE(form == 0 ? "0x18" : "0x11");
        // Before the first read, the facet 2 statics file holds entry 40 and the facet 1 terrain
        // file holds entries 40 and 41.
        state.directory.write("stadifl2.mul", fixture::differenceList({ 40 }));
        state.directory.write("mapdifl1.mul", fixture::differenceList({ 40, 41 }));
        dispatch(forms[form]);
        EXPECT_EQ(lists.lookupMapDif(40, 1), 0);
        // Entry 41 is at index 1, past the count of one that the packet gave facet 1's terrain, so
        // it is not found.
        EXPECT_EQ(lists.lookupMapDif(41, 1), -1);
        if (form == 0) {
            EXPECT_EQ(lists.lookupStaticsDif(40, 2), 0);
        }
        // New contents that only a fresh read would expose: 40 would vanish, and 50 and 51 would
        // appear.
        state.directory.write("stadifl2.mul", fixture::differenceList({ 50 }));
        state.directory.write("mapdifl1.mul", fixture::differenceList({ 50, 51 }));
        for (int32_t i = 0; i < 3; ++i)
            dispatch(forms[form]);
        // Still 40 at index 0: the three repeated counts left the old file contents in place.
        EXPECT_EQ(lists.lookupMapDif(40, 1), 0) << "a repeat read the list files again";
        EXPECT_EQ(lists.lookupStaticsDif(40, 2), 0);
        dispatch(changed[form]);
        EXPECT_EQ(lists.lookupMapDif(40, 1), -1) << "a change reads them";
        // With the count now two, both entries of the rewritten file are used, and 51 sits at
        // index 1.
        EXPECT_EQ(lists.lookupMapDif(51, 1), 1);
        EXPECT_EQ(lists.lookupStaticsDif(50, 2), 0);
    }
    // Restores whatever lists object was installed before the test.
    installDifferenceLists(previous);
}

TEST_F(GeneralInfo, EquipmentInformationListsCrafterAttributesAndUnidentified)
{
    addMobile(kOther, 1002, 1002);
    // Sub-command 0x10: object serial, then a first number, then a list of markers and attribute
    // entries.
    ServerPacket packet = generalInfo(0x10);
    // 0xFFFFFFFD introduces a crafter name, given as a 16-bit length followed by that many
    // characters (5 for "Bryna").
    packet.u32(kOther).u32(1050000).u32(0xFFFFFFFD).u16(5).text("Bryna", 5);
    // Twelve attribute entries, 1060000 to 1060011, with values 0 to 11.
    for (uint32_t i = 0; i < 12; ++i)
        packet.u32(1060000 + i).u16(uint16_t(i));
    // 0xFFFFFFFC is the unidentified mark; the entry after it must not show up.
    packet.u32(0xFFFFFFFC).u32(1070000).u16(1);
    dispatch(packet.bytes());
    ASSERT_EQ(windows.calls.size(), 1u);
    // The call puts crafter and unidentified ahead of the attributes, although in the packet the
    // unidentified mark follows them.
    EXPECT_EQ(windows.calls[0].substr(0, 60),
        "equipInfo 00000B01 1050000 crafter 'Bryna' unidentified 1060");
    // At most ten attributes; nothing past the unidentified mark.
    EXPECT_NE(windows.calls[0].find("1060009=9"), std::string::npos);
    // 1060010 would be the eleventh attribute, one past the ten the call keeps.
    EXPECT_EQ(windows.calls[0].find("1060010"), std::string::npos);
    EXPECT_EQ(windows.calls[0].find("1070000"), std::string::npos);

    // A crafter name longer than the packet ends the list; an unknown
    // object shows nothing.
    windows.calls.clear();
    // A length of 0xFFFF with only two characters left: the list ends there, yet the call still
    // goes out with an empty crafter.
    dispatch(generalInfo(0x10).u32(kOther).u32(1).u32(0xFFFFFFFD).u16(0xFFFF).text("ab", 2).bytes());
    // 0x0000C0DE is not in the world, so this packet makes no call.
    dispatch(generalInfo(0x10).u32(0x0000C0DE).u32(1).u32(0xFFFFFFFF).bytes());
    EXPECT_EQ(windows.calls, (Calls { "equipInfo 00000B01 1 crafter ''" }));
}

// Context menu, help, spellbook, damage, race change, party, mail ----------

TEST_F(GeneralInfo, WindowPayloadsAreParsedAndHandedOver)
{
    addMobile(kOther, 1002, 1002);
    // Context menu: a leading 16-bit 1, the owner serial and an entry count of 3, then for each
    // entry an id, a text number and flags; the call shows text number 5 as 3000005.
    ServerPacket menu = generalInfo(0x14);
    menu.u16(1).u32(kOther).u8(3);
    // Flags 0 carry no further field.
    menu.u16(10).u16(5).u16(0x0000);
    // Flags 0x0020 carry a hue after them; 0x0481 appears in the call as 1153.
    menu.u16(11).u16(6).u16(0x0020).u16(0x0481);
    // Flags 0x00E4 include 0x0020 and are followed by three values, of which only the last,
    // 0x0022, shows as the hue (34).
    menu.u16(12).u16(7).u16(0x00E4).u16(1).u16(2).u16(0x0022);
    dispatch(menu.bytes());
    // Help form 1 carries a serial and a byte, form 2 nothing, and form 3 one byte; the call fills
    // the missing fields with 0.
    dispatch(generalInfo(0x17).u8(1).u32(77).u8(1).bytes());
    dispatch(generalInfo(0x17).u8(2).bytes());
    dispatch(generalInfo(0x17).u8(3).u8(9).bytes());
    // Spellbook content: graphic 0x0EFA (3834 in the call) and offset 101, then eight content
    // bytes that the call shows as 129,2, the first byte 0x81 and the last 0x02.
    dispatch(generalInfo(0x1B).u16(1).u32(0x40000001).u16(0x0EFA).u16(101).u8(0x81).fill(6, 0).u8(0x02).bytes());
    dispatch(generalInfo(0x25).u16(12).u8(1).bytes());
    dispatch(generalInfo(0x21).bytes());
    // Zero damage gives no call; 17 on kOther gives hue 33, and damage on the player gives hue 52.
    dispatch(generalInfo(0x22).u8(1).u32(kOther).u8(0).bytes());
    dispatch(generalInfo(0x22).u8(1).u32(kOther).u8(17).bytes());
    dispatch(generalInfo(0x22).u8(1).u32(kPlayerSerial).u8(3).bytes());
    // The second byte 1 and 0 both give "open 2 0"; 0xFF gives "close 2 255".
    dispatch(generalInfo(0x2A).u8(2).u8(1).bytes());
    dispatch(generalInfo(0x2A).u8(2).u8(0).bytes());
    dispatch(generalInfo(0x2A).u8(2).u8(0xFF).bytes());
    // Bytes 1, 2 and 3 come out as "party 3".
    dispatch(generalInfo(0x06).u8(1).u8(2).u8(3).bytes());
    // Mail: four fixed-width text fields of 32, 32, 32 and 128 bytes, joined by | in the call.
    dispatch(generalInfo(0x03).text("gm@shard", 32).text("Staff", 32).text("Help", 32).text("Stuck", 128).bytes());
    EXPECT_EQ(windows.calls,
        (Calls { "contextMenu 00000B01 10:3000005:0 11:3000006:1153 12:3000007:34", "help 1 77 1", "help 2 0 0",
            "help 3 0 9", "spellbook 40000001 3834 101 129,2", "spellToggle 12 on", "resetAbility",
            "damage 00000B01 17 hue 33", "damage 00000AA1 3 hue 52", "raceChange open 2 0", "raceChange open 2 0",
            "raceChange close 2 255", "party 3", "mail gm@shard|Staff|Help|Stuck" }));

    // A menu for an object that is not there is dropped.
    windows.calls.clear();
    // The owner 0x0000C0DE does not exist, so even an empty menu makes no call.
    dispatch(generalInfo(0x14).u16(1).u32(0x0000C0DE).u8(0).bytes());
    EXPECT_TRUE(windows.calls.empty());
}

// Dead flag and stat locks --------------------------------------------------

struct LocksCase {
    const char* name;
    uint8_t level;
    uint8_t locks;
    const char* call; // null: no lock change
};

// Fixture for the dead flag and stat-lock table.
class DeadFlagAndLocks : public test::WorldPacketTest, public testing::WithParamInterface<LocksCase> { };

TEST_P(DeadFlagAndLocks, SetsTheFlagAndTheLocksUnlessOneIsThree)
{
    const LocksCase& row = GetParam();
    Mobile* mobile = addMobile(kOther, 1002, 1002);
    ServerPacket packet = generalInfo(0x19);
    // Form level, mobile serial and dead flag 1; higher levels append more bytes below.
    packet.u8(row.level).u32(kOther).u8(1);
    // Levels 2 and up carry the locks byte; levels 3 and 4 add one and two further bytes.
    if (row.level >= 2)
        packet.u8(row.locks);
    if (row.level >= 3)
        packet.u8(0);
    if (row.level >= 4)
        packet.u8(0);
    dispatch(packet.bytes());
    EXPECT_EQ(mobile->deadFlag, 1);
    // A row without a call expects no window call at all, even though the dead flag was still set.
    EXPECT_EQ(windows.calls, row.call ? Calls { row.call } : Calls {});
    // Form 1 with flag 0 clears the flag again.
    dispatch(generalInfo(0x19).u8(1).u32(kOther).u8(0).bytes());
    EXPECT_EQ(mobile->deadFlag, 0);
}

// Locks are three 2-bit fields, strength in bits 5-4, dexterity in 3-2 and intelligence in 1-0.
// For example 0x19 = 01 10 01 gives "121", 0x02 gives "002" and 0x20 gives "200". Any field equal
// to 3 (0x30, 0x0C, 0x03) makes the whole locks byte ignored.
INSTANTIATE_TEST_SUITE_P(Levels, DeadFlagAndLocks,
    testing::Values(LocksCase { "One", 1, 0, nullptr }, LocksCase { "Two", 2, 0x19, "locks 00000B01 121" },
        LocksCase { "Three", 3, 0x02, "locks 00000B01 002" }, LocksCase { "Four", 4, 0x20, "locks 00000B01 200" },
        LocksCase { "StrengthThree", 2, 0x30, nullptr }, LocksCase { "DexterityThree", 3, 0x0C, nullptr },
        LocksCase { "IntelligenceThree", 4, 0x03, nullptr }),
    [](const testing::TestParamInfo<LocksCase>& row) { return std::string(row.param.name); });

// Closing windows by kind ---------------------------------------------------

class KindWindow final : public CGump {
public:
    // Test window whose only state is a kind plus an owner, given either as an object pointer or
    // as a serial; close-by-kind is checked against both.
    KindWindow(GumpKind kind, WorldObject* owner, uint32_t ownerSerial)
    {
        addKind(kind);
        setOwner(owner);
        setOwnerSerial(ownerSerial);
    }
};

TEST_F(GeneralInfo, CloseByKindWithSerialZeroOrAnOwner)
{
    Mobile* mobile = addMobile(kOther, 1002, 1002);
    // Each window is linked into the gump list with no parent.
    auto open = [](GumpKind kind, WorldObject* owner, uint32_t serial) {
        auto* window = new KindWindow(kind, owner, serial);
        gumpLink(window, nullptr);
        return window;
    };
    open(GumpKind::StatusGump, mobile, 0);
    open(GumpKind::StatusGump, player(), 0);
    open(GumpKind::Profile, nullptr, kOther);
    open(GumpKind::Profile, nullptr, 0x0000C0DE);
    open(GumpKind::Paperdoll, mobile, 0);
    // Counts linked windows of a kind, taking only those that isValidGump accepts.
    auto count = [](GumpKind kind) {
        int32_t found = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            found += gump->is(kind) && isValidGump(gump) ? 1 : 0;
        return found;
    };
    // Kind 2 with kOther closes kOther's status window and leaves the player's, so one remains.
    dispatch(generalInfo(0x16).u32(2).u32(kOther).bytes());
    EXPECT_EQ(count(GumpKind::StatusGump), 1);
    // Kind 8 matches the profile whose owner serial is kOther; the one for 0x0000C0DE remains.
    dispatch(generalInfo(0x16).u32(8).u32(kOther).bytes());
    EXPECT_EQ(count(GumpKind::Profile), 1);
    // Kind codes 13 and 0 close none of the windows here.
    dispatch(generalInfo(0x16).u32(13).u32(0).bytes());
    dispatch(generalInfo(0x16).u32(0).u32(0).bytes());
    EXPECT_EQ(count(GumpKind::Paperdoll), 1);
    // Serial 0 closes every window of the kind, whatever its owner.
    dispatch(generalInfo(0x16).u32(8).u32(0).bytes());
    dispatch(generalInfo(0x16).u32(2).u32(0).bytes());
    EXPECT_EQ(count(GumpKind::Profile), 0);
    EXPECT_EQ(count(GumpKind::StatusGump), 0);
    EXPECT_EQ(count(GumpKind::Paperdoll), 1);
    // Kind 1 closes the paperdoll.
    dispatch(generalInfo(0x16).u32(1).u32(0).bytes());
    EXPECT_EQ(count(GumpKind::Paperdoll), 0);
}

// Property revisions -------------------------------------------------------

TEST_F(GeneralInfo, RevisionsReachThePropertyListCache)
{
    // The program installs the real cache; a revision the cache lacks is
    // queued for a request, one it holds is not.
    PropertyListRevisions* kept = installPropertyListRevisions(propertyCacheRevisions());
    // Character-list flags are stored for the test and cleared again at the end; propertyListReset
    // empties the cache, so only the entry added next is known.
    storeCharacterListFlags(0x20);
    propertyListReset();
    // A cached property list for 0x40000301 at revision 4.
    propertyListAddEntry(0x40000301, 4, 500001, u"");
    // 0x10 carrying only a serial and a revision acts as a revision notice; 0x40000302 is not
    // cached, so it is queued.
    dispatch(generalInfo(0x10).u32(0x40000302).u32(1).bytes());
    // Revision 4 matches the cached one, so nothing is queued for 0x40000301.
    dispatch(generalInfo(0x10).u32(0x40000301).u32(4).bytes());
    EXPECT_EQ(propertyCache().pending.count(0x40000302), 1u);
    EXPECT_EQ(propertyCache().pending.count(0x40000301), 0u);
    // Revisions that arrive through 0xBF leave the request form at 0.
    EXPECT_EQ(propertyCache().requestForm, 0);

    // The packet of its own sets the batch form.
    dispatch(fixedPacket(0xDC).u32(0x40000303).u32(2).bytes());
    EXPECT_EQ(propertyCache().pending.count(0x40000303), 1u);
    EXPECT_EQ(propertyCache().requestForm, 1);
    // Empties the cache, resets the request form and restores the flags and the previous revisions
    // object, leaving later tests a clean start.
    propertyListReset();
    setPropertyRequestForm(0);
    storeCharacterListFlags(0);
    installPropertyListRevisions(kept);
}

// Movement flags, the house design request ---------------------------------

TEST_F(GeneralInfo, MovementFlagsAndTheHouseDesignRequest)
{
    // 0x26 sets the player's speed mode directly from its byte.
    dispatch(generalInfo(0x26).u8(3).bytes());
    EXPECT_EQ(player()->speedMode, 3);

    // No cached design: the client asks for it.
    dispatch(generalInfo(0x1D).u32(0x40000123).u32(4).bytes());
    std::vector<Bytes> replies = sent();
    ASSERT_EQ(replies.size(), 1u);
    // The request is a nine-byte 0xBF with sub-command 0x1E followed by the house serial.
    EXPECT_EQ(replies[0], (Bytes { 0xBF, 0x00, 0x09, 0x00, 0x1E, 0x40, 0x00, 0x01, 0x23 }));
}

// A house whose cached design has the revision the server names is built
// from it once: the same revision again (a server repeating itself) rebuilds
// none of its pieces, while a new design of the same revision does.
TEST_F(GeneralInfo, ARepeatedHouseRevisionRebuildsNothing)
{
    constexpr uint32_t kHouse = 0x40000124;
    constexpr int32_t kRevision = 7;
    // Marks the components built by the first notice; a rebuilt component would come without it.
    constexpr uint16_t kMarkHue = 0x55;
    // The program's own keeper of component lists, which frees them.
    MultiComponentService lists;
    ScopedWorldService<MultiComponents> listsGuard(lists);
    // Creates the house item from an object packet's fields; the call's result shows the object
    // was accepted.
    ASSERT_TRUE(onObjectPacket(kHouse, 0x4001, 0, 1, 1002, 1000, 0, 0, 0, 0));
    Item* house = findItemBySerial(kHouse);
    ASSERT_NE(house, nullptr);
    auto cacheDesign = [&](uint16_t graphic) {
        // A cached design for the house at the revision the notices name, with three records at
        // the house's position; the second and third records use the given graphic.
        auto entry = std::make_unique<MultiCacheEntry>(kHouse, kRevision, 3, house->x, house->y, house->z);
        entry->records = { { 1, 0, 0, 0, 0 }, { graphic, 0, 1, 0, 0 }, { graphic, 0, 0, 1, 0 } };
        // The old entry is removed first, so the inserted design replaces whatever the cache held
        // for the house.
        multiCache().remove(kHouse);
        multiCache().insert(std::move(entry), true);
    };
    // A 0x1D notice naming the house and its revision; the same bytes are dispatched four times.
    const std::vector<uint8_t> revision = generalInfo(0x1D).u32(kHouse).u32(uint32_t(kRevision)).bytes();
    cacheDesign(0x0080);
    dispatch(revision);
    // The first notice builds three components from the three cached records.
    ASSERT_NE(house->multi(), nullptr);
    ASSERT_EQ(house->multi()->components().size(), 3u);
    // A mark on each piece built: a piece made again comes without it.
    for (const MultiComponent& component : house->multi()->components())
        component.object->baseHue = kMarkHue;

    dispatch(revision);
    dispatch(revision);
    ASSERT_EQ(house->multi()->components().size(), 3u);
    for (const MultiComponent& component : house->multi()->components())
        EXPECT_EQ(component.object->baseHue, kMarkHue) << "no piece destroyed and made again";

    // Same revision, different graphic in the cache: the next notice rebuilds, which shows in the
    // second component's graphic.
    cacheDesign(0x0081);
    dispatch(revision);
    EXPECT_EQ(house->multi()->components()[1].object->graphic, 0x0081) << "a new design is built";
    // The cached design answered every notice, so no design request went out.
    EXPECT_TRUE(sent().empty());
    // Removes the house through a standalone 0x1D while the component service guard is still
    // alive, then empties the cache for later tests.
    dispatch(fixedPacket(0x1D).u32(kHouse).bytes());
    multiCache().clear();
}

TEST_F(GeneralInfo, SendersBuildTheirRequests)
{
    // Each sender returns true when its request is built and queued.
    ASSERT_TRUE(sendUsePrimaryAbility());
    ASSERT_TRUE(sendUseSecondaryAbility());
    ASSERT_TRUE(sendPointerClick(5));
    ASSERT_TRUE(sendStatusBarClosed(0x00000B01));
    // Each reply is an 0xBF whose 16-bit length counts all its bytes: five for abilities 0x09 and
    // 0x0A, six for pointer click 0x07 with its byte, nine for status-bar close 0x0C with a
    // serial.
    EXPECT_EQ(sent(),
        (std::vector<Bytes> { { 0xBF, 0x00, 0x05, 0x00, 0x09 }, { 0xBF, 0x00, 0x05, 0x00, 0x0A },
            { 0xBF, 0x00, 0x06, 0x00, 0x07, 0x01 }, { 0xBF, 0x00, 0x09, 0x00, 0x0C, 0x00, 0x00, 0x0B, 0x01 } }));
}

// Mobile status -------------------------------------------------------------

class MobileStatus : public test::WorldPacketTest {
protected:
    // Builds an 0x11 packet with serial, a 30-byte name, hits 40 of 50, a zero byte and the level;
    // level 0 ends there. Level 1 adds the sex/race byte, the three stats, stamina 21/22, mana
    // 31/32, gold 1234 and two more fields. Level 5 then adds 500 and race 2; levels 2 and up add
    // stat cap 260, 3 and up followers 2/6, and 4 a block ending in tithing 999.
    static ServerPacket status(uint32_t serial, const char* name, uint8_t level, uint16_t strength = 100,
        uint16_t dexterity = 60, uint16_t intelligence = 70)
    {
        ServerPacket packet(0x11);
        packet.u32(serial).text(name, 30).u16(40).u16(50).u8(0).u8(level);
        if (level == 0)
            return packet;
        packet.u8(1).u16(strength).u16(dexterity).u16(intelligence).u16(21).u16(22).u16(31).u16(32).u32(1234).u16(7).u16(8);
        if (level >= 5)
            packet.u16(500).u8(2);
        if (level >= 2)
            packet.u16(260);
        if (level >= 3)
            packet.u8(2).u8(6);
        if (level >= 4)
            packet.u16(1).u16(2).u16(3).u16(4).u16(0xFFFF).u16(10).u16(20).u32(999);
        return packet;
    }
};

// The record values expected at one level; fields the level does not carry keep the defaults shown
// in level 0 and 1 rows.
struct StatusLevelCase {
    const char* name;
    uint8_t level;
    uint16_t maxValueB;
    uint16_t statCap;
    uint8_t maxFollowers;
    uint32_t tithing;
};

class StatusLevels : public MobileStatus, public testing::WithParamInterface<StatusLevelCase> { };

TEST_P(StatusLevels, FillTheRecordAsFarAsTheLevelCarries)
{
    const StatusLevelCase& row = GetParam();
    Mobile* mobile = addMobile(kOther, 1002, 1002);
    // The same packet fills the status record at every level, including level 0.
    dispatch(status(kOther, "Orsolya", row.level).bytes());
    const StatusRecord& record = statusRecord();
    EXPECT_EQ(record.name, "Orsolya");
    EXPECT_EQ(record.hits, 40);
    EXPECT_EQ(record.maxValueB, row.maxValueB);
    EXPECT_EQ(record.statCap, row.statCap);
    EXPECT_EQ(record.maxFollowers, row.maxFollowers);
    EXPECT_EQ(record.tithing, row.tithing);
    // A level-0 record fills the status record but leaves the mobile's own fields at zero.
    EXPECT_EQ(mobile->hits, row.level ? 40 : 0);
    EXPECT_EQ(mobile->mana, row.level ? 31 : 0);
    EXPECT_EQ(mobile->maxStamina, row.level ? 22 : 0);
    EXPECT_EQ(mobile->race, row.level >= 5 ? 2 : 0) << "the mobile keeps the race byte";
    EXPECT_EQ(mobile->female, row.level ? 1 : 0) << "the low bit of the sex/race byte";
    // Both calls appear at every level; the target bar shows hits over max.
    EXPECT_EQ(windows.calls, (Calls { "targetBar 00000B01 40/50", "status 00000B01 Orsolya" }));

    // One byte short: refused whole, the record stays.
    windows.calls.clear();
    // One byte short of any level's full length is refused as a whole, so the name stays Orsolya
    // and no call is made.
    dispatch(status(kOther, "Other", row.level).truncatedBy(1));
    EXPECT_EQ(statusRecord().name, "Orsolya");
    EXPECT_TRUE(windows.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, StatusLevels,
    testing::Values(StatusLevelCase { "Zero", 0, 0, 0, 5, 0 }, StatusLevelCase { "One", 1, 390, 225, 5, 0 },
        StatusLevelCase { "Three", 3, 390, 260, 6, 0 }, StatusLevelCase { "Four", 4, 390, 260, 6, 999 },
        StatusLevelCase { "Five", 5, 500, 260, 6, 999 }),
    [](const testing::TestParamInfo<StatusLevelCase>& row) { return std::string(row.param.name); });

TEST_F(MobileStatus, NamesWithoutTheirEndAreCutAndUnknownSerialsCloseTargetBars)
{
    ServerPacket packet(0x11);
    // A name field of 30 'n' with no terminating zero, then hits 1 of 2, a byte of 1 where the
    // other tests send 0, and level 0.
    packet.u32(0x0000C0DE).fill(30, 'n').u16(1).u16(2).u8(1).u8(0);
    dispatch(packet.bytes());
    // Cut to 29 characters, one less than the field.
    EXPECT_EQ(statusRecord().name, std::string(29, 'n'));
    // The serial is not in the world, so target bars are closed instead of updated; the status
    // call carries the "rename" marker, which the other tests, with 0 in that byte, do not show.
    EXPECT_EQ(windows.calls, (Calls { "closeTargetBars", "status 0000C0DE " + std::string(29, 'n') + " rename" }));

    // 0x98 cuts its name the same way; a field cut short by the packet's end
    // is refused.
    windows.calls.clear();
    // A plate on the stack registered for kOther, so that 0x98 replies for it reach a name plate;
    // it is erased again before it goes out of scope.
    CGump plate;
    gumpManager().allNames[kOther] = &plate;
    // A full 30-byte field gives a 29-character name; the 29-byte field after it is cut by the
    // packet's end and gives nothing.
    dispatch(ServerPacket(0x98).u32(kOther).fill(30, 'm').bytes());
    dispatch(ServerPacket(0x98).u32(kOther).fill(29, 'm').bytes());
    gumpManager().allNames.erase(kOther);
    EXPECT_EQ(windows.calls, (Calls { "namePlate 00000B01 " + std::string(29, 'm') }));
}

// A text entry that waits for a picked mobile takes that mobile's name only;
// the name plates' replies for other mobiles pass it by.
TEST_F(MobileStatus, APickedEntryTakesOnlyItsOwnMobilesName)
{
    // A text entry set to pick a mobile; two press-and-release pairs start the pick, which leaves
    // it pending with a targeting callback.
    auto* entry = new InputControl(10, 10, EntrySize { 200, 20, false }, 1, 50, 0, 0, false, false);
    entry->options.pickMobile = true;
    gumpLink(entry, nullptr);
    for (int press = 0; press < 2; ++press) {
        entry->onLeftDown(5, 5);
        entry->onLeftUp(5, 5);
    }
    ASSERT_EQ(pendingPickEntry(), entry);
    ASSERT_TRUE(targetingState().callback);
    TargetChoice mobile;
    mobile.isMobile = true;
    mobile.serial = kOther;
    // Picking kOther writes "(mobile)" into the entry until that mobile's name arrives.
    targetingState().callback(mobile);
    // A plate reply for kOther + 1 leaves both the text and the pending entry alone.
    dispatch(ServerPacket(0x98).u32(kOther + 1).text("Someone else", 30).bytes());
    EXPECT_EQ(entry->narrowText(), "(mobile)");
    EXPECT_EQ(pendingPickEntry(), entry);
    dispatch(ServerPacket(0x98).u32(kOther).text("Picked", 30).bytes());
    EXPECT_EQ(entry->narrowText(), "Picked");
    // Its own mobile's name replaces the text and ends the pending pick.
    EXPECT_EQ(pendingPickEntry(), nullptr);
    closeGump(entry);
}

TEST_F(MobileStatus, StatChangesAreReportedAfterTheFirstRecord)
{
    // The setting is saved and restored right after the dispatches, so other tests see their own
    // value.
    int32_t kept = settings().getBoolSetting(u"StatReport");
    settings().setBoolSetting(u"StatReport", 1);
    // First record for the player: there is nothing to compare against, so no line is written.
    dispatch(status(kPlayerSerial, "Me", 1, 45).bytes());
    EXPECT_TRUE(state.messages.lines.empty());
    // Strength 45 to 50 gives one line with a change of 5 and hue 368; the new value is
    // remembered.
    dispatch(status(kPlayerSerial, "Me", 1, 50).bytes());
    settings().setBoolSetting(u"StatReport", kept);
    ASSERT_EQ(state.messages.lines.size(), 1u);
    EXPECT_EQ(state.messages.lines[0].text, "Your strength has changed by 5.  It is now 50.");
    EXPECT_EQ(state.messages.lines[0].hue, 368);
    EXPECT_EQ(player()->rememberedStats[0], 50);
    EXPECT_EQ(windows.calls.back(), "status 00000AA1 Me player");
}

// Each of the three stats says its own sentence when it changes.
struct StatChangeCase {
    const char* name;
    // Stats in packet order; each row changes exactly one of them.
    std::array<uint16_t, 3> before; // strength, dexterity, intelligence
    std::array<uint16_t, 3> after;
    const char* said;
};

class StatChanges : public MobileStatus, public testing::WithParamInterface<StatChangeCase> { };

// The first record only seeds the remembered stats, so only the second can report, with a single
// line.
TEST_P(StatChanges, EveryStatSaysItsOwnSentence)
{
    const StatChangeCase& row = GetParam();
    int32_t kept = settings().getBoolSetting(u"StatReport");
    settings().setBoolSetting(u"StatReport", 1);
    dispatch(status(kPlayerSerial, "Me", 1, row.before[0], row.before[1], row.before[2]).bytes());
    dispatch(status(kPlayerSerial, "Me", 1, row.after[0], row.after[1], row.after[2]).bytes());
    settings().setBoolSetting(u"StatReport", kept);
    ASSERT_EQ(state.messages.lines.size(), 1u);
    EXPECT_EQ(state.messages.lines[0].text, row.said);
    EXPECT_EQ(state.messages.lines[0].hue, 368);
}

// Dexterity going from 60 to 57 reports -3, and intelligence from 70 to 71 reports 1.
INSTANTIATE_TEST_SUITE_P(Stats, StatChanges,
    testing::Values(StatChangeCase { "Strength", { 45, 60, 70 }, { 50, 60, 70 },
                        "Your strength has changed by 5.  It is now 50." },
        StatChangeCase { "Dexterity", { 45, 60, 70 }, { 45, 57, 70 }, "Your dexterity has changed by -3.  It is now 57." },
        StatChangeCase { "Intelligence", { 45, 60, 70 }, { 45, 60, 71 },
            "Your intelligence has changed by 1.  It is now 71." }),
    [](const testing::TestParamInfo<StatChangeCase>& row) { return std::string(row.param.name); });

// The open shops check their bill against the player's own gold: another
// mobile's record, or one cut short, gives them nothing.
TEST_F(MobileStatus, OnlyThePlayersOwnRecordGivesTheShopsTheirGold)
{
    // A local ShopGoldWindows that records each gold value handed over, installed only for this
    // test's scope.
    struct Shops final : ShopGoldWindows {
        void playerGold(uint32_t gold) override { golds.push_back(gold); }
        std::vector<uint32_t> golds;
    } shops;
    ScopedService<ShopGoldWindows> shopsGuard { shops };
    addMobile(kOther, 1002, 1002);
    dispatch(status(kOther, "Orsolya", 1).bytes());
    // The player's record cut by one byte gives nothing, like another mobile's full record.
    dispatch(status(kPlayerSerial, "Me", 1).truncatedBy(1));
    EXPECT_TRUE(shops.golds.empty());
    dispatch(status(kPlayerSerial, "Me", 1).bytes());
    // 1234 is the gold field that status() writes.
    EXPECT_EQ(shops.golds, std::vector<uint32_t> { 1234 });
}

TEST_F(MobileStatus, VitalPairsAndOnlyHitsReachTheTargetBar)
{
    Mobile* mobile = addMobile(kOther, 1002, 1002);
    // Each vital pair is max then current, so 0xA1 with 90, 80 shows as 80/90 on the bar.
    dispatch(fixedPacket(0xA1).u32(kOther).u16(90).u16(80).bytes());
    // Mana and stamina pairs update only the vitals call; the bar shows hits alone.
    dispatch(fixedPacket(0xA2).u32(kOther).u16(70).u16(60).bytes());
    dispatch(fixedPacket(0xA3).u32(kOther).u16(50).u16(40).bytes());
    EXPECT_EQ(windows.calls,
        (Calls { "targetBar 00000B01 80/90", "vitals 00000B01 80 90 0 0 10 0", "vitals 00000B01 80 90 60 70 10 0",
            "vitals 00000B01 80 90 60 70 40 50" }));
    windows.calls.clear();
    // 0x2D carries all three pairs, max before current: hits 9/8, mana 7/6, stamina 5/4.
    dispatch(fixedPacket(0x2D).u32(kOther).u16(9).u16(8).u16(7).u16(6).u16(5).u16(4).bytes());
    EXPECT_EQ(mobile->maxHits, 9);
    EXPECT_EQ(mobile->stamina, 4);
    EXPECT_EQ(windows.calls, (Calls { "targetBar 00000B01 8/9", "vitals 00000B01 8 9 6 7 4 5" }));

    // Unknown serials: nothing.
    std::string before = snapshot();
    windows.calls.clear();
    // 0x0000C0DE is not in the world: the model and the window calls stay as they were.
    dispatch(fixedPacket(0xA2).u32(0x0000C0DE).u16(1).u16(1).bytes());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(windows.calls.empty());
}

// A 0x17 setting `count` keys from `first` on, each to 1.
ServerPacket statusKeys(uint32_t serial, uint16_t first, uint16_t count)
{
    // 0x17 merge packet: serial, entry count, then key and value for each entry.
    ServerPacket packet(0x17);
    packet.u32(serial).u16(count);
    for (uint16_t i = 0; i < count; ++i)
        packet.u16(uint16_t(first + i)).u8(1);
    return packet;
}

TEST_F(MobileStatus, StatusFlagsReplaceOrMerge)
{
    Mobile* mobile = addMobile(kOther, 1002, 1002);
    // 0x16 replaces the whole map with its two entries, 1→1 and 3→4.
    dispatch(ServerPacket(0x16).u32(kOther).u16(2).u16(1).u8(1).u16(3).u8(4).bytes());
    EXPECT_EQ(mobile->statusFlags, (std::map<uint16_t, uint8_t> { { 1, 1 }, { 3, 4 } }));
    // A merge with no entries leaves both keys.
    dispatch(ServerPacket(0x17).u32(kOther).u16(0).bytes());
    EXPECT_EQ(mobile->statusFlags.size(), 2u);
    // A merged value of 0 removes key 1, and key 5 is added with 9.
    dispatch(ServerPacket(0x17).u32(kOther).u16(2).u16(1).u8(0).u16(5).u8(9).bytes());
    EXPECT_EQ(mobile->statusFlags, (std::map<uint16_t, uint8_t> { { 3, 4 }, { 5, 9 } }));
    // A replacement with count 0 empties the map.
    dispatch(ServerPacket(0x16).u32(kOther).u16(0).bytes());
    EXPECT_TRUE(mobile->statusFlags.empty());

    // A count larger than the entries sent: the whole ones are taken.
    dispatch(ServerPacket(0x17).u32(kOther).u16(0xFFFF).u16(7).u8(1).u16(8).bytes());
    EXPECT_EQ(mobile->statusFlags, (std::map<uint16_t, uint8_t> { { 7, 1 } }));

    // Merged keys stop at the object's bound; a replacement starts it again.
    dispatch(statusKeys(kOther, 1000, StatusValues::kMaxPerObject).bytes());
    EXPECT_EQ(mobile->statusFlags.size(), StatusValues::kMaxPerObject);
    EXPECT_EQ(mobile->statusFlags.value(7), 1) << "kept";
    EXPECT_EQ(mobile->statusFlags.value(1000 + StatusValues::kMaxPerObject - 2), 1);
    EXPECT_EQ(mobile->statusFlags.value(1000 + StatusValues::kMaxPerObject - 1), 0) << "past the bound";
    // A replacement clears the map before taking its one entry, so the bound applies afresh.
    dispatch(ServerPacket(0x16).u32(kOther).u16(1).u16(9).u8(2).bytes());
    EXPECT_EQ(mobile->statusFlags, (std::map<uint16_t, uint8_t> { { 9, 2 } }));
    std::string before = snapshot();
    // A count field cut to one byte is refused and changes nothing.
    dispatch(ServerPacket(0x16).u32(kOther).u8(0).bytes());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MobileStatus, StatusValuesAreBoundedPerObjectAndForTheWorld)
{
    constexpr size_t kPerObject = StatusValues::kMaxPerObject;
    // Eight more items than the world bound can fill at kPerObject each, so the last items find no
    // room.
    constexpr int32_t kItems = int32_t(StatusValues::kMaxInWorld / kPerObject) + 8;
    Mobile* mobile = addMobile(kOther, 1002, 1002);
    std::vector<Item*> items;
    for (int32_t n = 0; n < kItems; ++n) {
        const uint32_t serial = 0x40001000u + uint32_t(n);
        // Items are spread over rows of 24 cells starting at 990,990.
        items.push_back(dropItem(serial, 990 + n % 24, 990 + n / 24));
        ASSERT_NE(items.back(), nullptr);
        // Each item is offered three times its own bound, starting at a distinct key.
        dispatch(statusKeys(serial, uint16_t(100 + n), 3 * kPerObject).bytes());
        ASSERT_LE(items.back()->statusFlags.size(), kPerObject);
    }
    size_t held = 0;
    for (Item* item : items)
        held += item->statusFlags.size();
    EXPECT_EQ(held, StatusValues::kMaxInWorld);
    EXPECT_LE(StatusValues::heldInWorld(), StatusValues::kMaxInWorld);
    EXPECT_TRUE(items.back()->statusFlags.empty()) << "past the world's bound";

    // The keys the bar reads are always taken.
    dispatch(statusKeys(kOther, 1, 2).bytes());
    EXPECT_EQ(mobile->statusFlags, (std::map<uint16_t, uint8_t> { { 1, 1 }, { 2, 1 } }));

    // What one object lets go another may take.
    dispatch(ServerPacket(0x16).u32(items.front()->serial).u16(0).bytes());
    EXPECT_TRUE(items.front()->statusFlags.empty());
    // The freed room lets the last item, empty before, take a full kPerObject.
    dispatch(statusKeys(items.back()->serial, 7, 3 * kPerObject).bytes());
    EXPECT_EQ(items.back()->statusFlags.size(), kPerObject);
}

TEST_F(MobileStatus, WornItemOfAnUnknownWearerChangesNothing)
{
    addMobile(kOther, 1002, 1002);
    std::string before = snapshot();
    // Wearer 0x0000C0DE is not in the world; neither the item nor any mobile is created or
    // changed.
    dispatch(fixedPacket(0x2E).u32(0x40000202).u16(test::kPlainGraphic).u8(0).u8(6).u32(0x0000C0DE).u16(0).bytes());
    EXPECT_EQ(snapshot(), before);
}

// Where the item named by a worn-item packet is before the packet: nowhere
// yet, or somewhere the packet takes it from.
enum class WornFrom : uint8_t { Nowhere, Ground, SameLayerOtherGraphic, OtherLayer, OtherMobile };

// One starting place for the worn item, with its printed name.
struct WornItemPlace {
    const char* name;
    WornFrom from;
};

// Makes gtest print the row's name instead of raw bytes in failure output.
void PrintTo(const WornItemPlace& row, std::ostream* out) { *out << row.name; }

constexpr uint32_t kWornSerial = 0x40000201;
constexpr uint32_t kOtherWearer = 0x00000B02;
constexpr uint8_t kWornLayer = 5;
constexpr uint8_t kOtherLayer = 6;
constexpr uint16_t kWornGraphic = test::kHeavyGraphic;
constexpr uint16_t kWornHue = 0x0021;
constexpr uint8_t kWornAmount = 3;

// 0x2E for kWornSerial: serial, graphic, amount, layer, wearer, hue.
Bytes wornItem(uint16_t graphic, uint8_t amount, uint8_t layer, uint32_t wearer, uint16_t hue)
{
    return fixedPacket(0x2E).u32(kWornSerial).u16(graphic).u8(amount).u8(layer).u32(wearer).u16(hue).bytes();
}

class WornItemDressesAKnownWearer : public MobileStatus, public testing::WithParamInterface<WornItemPlace> {
protected:
    // Puts the item where the row says before the packet under test: dropped on the ground, worn
    // by kOther on the same or another layer with the plain graphic, or worn by kOtherWearer.
    void placeItem(WornFrom from)
    {
        switch (from) {
        case WornFrom::Nowhere:
            break;
        case WornFrom::Ground:
            ASSERT_NE(dropItem(kWornSerial, 1003, 1002), nullptr);
            break;
        case WornFrom::SameLayerOtherGraphic:
            dispatch(wornItem(test::kPlainGraphic, 1, kWornLayer, kOther, 0));
            break;
        case WornFrom::OtherLayer:
            dispatch(wornItem(test::kPlainGraphic, 1, kOtherLayer, kOther, 0));
            break;
        case WornFrom::OtherMobile:
            dispatch(wornItem(test::kPlainGraphic, 1, kWornLayer, kOtherWearer, 0));
            break;
        }
        if (from != WornFrom::Nowhere) {
            ASSERT_NE(findItemBySerial(kWornSerial), nullptr);
        }
    }
};

TEST_P(WornItemDressesAKnownWearer, TheItemIsWornThereAlone)
{
    Mobile* wearer = addMobile(kOther, 1002, 1002);
    Mobile* other = addMobile(kOtherWearer, 1004, 1002);
    ASSERT_NE(wearer, nullptr);
    ASSERT_NE(other, nullptr);
    placeItem(GetParam().from);
    // The same serial now arrives with the heavy graphic, amount 3, layer 5, wearer kOther and hue
    // 0x21.
    dispatch(wornItem(kWornGraphic, kWornAmount, kWornLayer, kOther, kWornHue));
    Item* item = findItemBySerial(kWornSerial);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(wearer->layerItem(kWornLayer), item);
    EXPECT_EQ(item->container(), wearer);
    EXPECT_FALSE(item->isPlaced()) << "it lies on the ground still";
    EXPECT_EQ(item->graphic, kWornGraphic);
    EXPECT_EQ(item->drawGraphic, kWornGraphic);
    EXPECT_EQ(item->amount, kWornAmount);
    // The hue is stored normalised, not as sent.
    EXPECT_EQ(item->hue, normalizeHue(kWornHue));
    EXPECT_EQ(wearer->layerItem(kOtherLayer), nullptr) << "it is worn twice";
    EXPECT_EQ(other->layerItem(kWornLayer), nullptr) << "its last wearer wears it still";
    // Exactly one item with this serial must be in the item list, so the packet moved the existing
    // item rather than adding a second one.
    size_t named = 0;
    for (Item* each = itemList().head(); each; each = ItemList::next(each))
        named += each->serial == kWornSerial ? 1 : 0;
    EXPECT_EQ(named, 1u);
}

INSTANTIATE_TEST_SUITE_P(Places, WornItemDressesAKnownWearer,
    testing::Values(WornItemPlace { "New", WornFrom::Nowhere }, WornItemPlace { "LyingOnTheGround", WornFrom::Ground },
        WornItemPlace { "WornThereWithAnotherGraphic", WornFrom::SameLayerOtherGraphic },
        WornItemPlace { "WornOnAnotherLayer", WornFrom::OtherLayer },
        WornItemPlace { "WornByAnotherMobile", WornFrom::OtherMobile }),
    [](const testing::TestParamInfo<WornItemPlace>& placeInfo) { return std::string(placeInfo.param.name); });

} // namespace

namespace {

// The general information packet's sub-commands row by row, each through the
// dispatcher with every effect a row may have read before and after: the
// row's own effect shows, and no other.
struct SubCommandRow {
    const char* name;
    Bytes packet;
    // Each changed effect as "name=value", in the order observe() reads them.
    std::vector<std::string> changed;
    // What the effect list cannot read (the stored difference counts).
    bool (*holds)() = nullptr;
};

// Makes gtest print the row's name in failure output.
void PrintTo(const SubCommandRow& row, std::ostream* out) { *out << row.name; }

class SubCommandRows : public test::WorldPacketTest, public testing::WithParamInterface<SubCommandRow> {
protected:
    // Reads eight effects as name and value pairs in a fixed order: window calls joined by ';',
    // every sent byte as hex, the player's five keys, the current facet, the speed mode, kOther's
    // dead flag (or -1 when it is gone), and the counts of valid generic and paperdoll windows.
    std::vector<std::pair<std::string, std::string>> observe()
    {
        std::string calls;
        for (const std::string& call : windows.calls)
            calls += call + ";";
        std::string packets;
        for (const Bytes& packet : sent())
            for (uint8_t byte : packet) {
                char text[4];
                std::snprintf(text, sizeof text, "%02X ", byte);
                packets += text;
            }
        std::string keys;
        for (uint32_t key : player()->walkKeys)
            keys += std::to_string(key) + ",";
        // The other mobile is found by its serial each time: a facet change
        // clears the world and frees it.
        const WorldObject* found = findObjectBySerial(kOther);
        const Mobile* other = found && found->isMobile() ? static_cast<const Mobile*>(found) : nullptr;
        int32_t generic = 0;
        int32_t paperdolls = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            generic += gump->is(GumpKind::GenericGump) && isValidGump(gump);
            paperdolls += gump->is(GumpKind::Paperdoll) && isValidGump(gump);
        }
        // The order here is the order a row's changed list must follow.
        return { { "calls", calls }, { "sent", packets }, { "keys", keys },
            { "facet", std::to_string(mapView().currentFacet) }, { "speed", std::to_string(player()->speedMode) },
            { "dead", std::to_string(other ? other->deadFlag : -1) }, { "generic", std::to_string(generic) },
            { "paperdolls", std::to_string(paperdolls) } };
    }
};

TEST_P(SubCommandRows, DoWhatTheirRowSays)
{
    const SubCommandRow& row = GetParam();
    // Windows an earlier row left open (a row may free their owner) would
    // count in this row's windows.
    while (CGump* left = gumpListHead())
        closeGump(left);
    // Each row starts from the same state: kOther present, speed and keys zero, one generic window
    // and one paperdoll, both owned by kOther.
    Mobile* other = addMobile(kOther, 1002, 1002);
    player()->speedMode = 0;
    player()->walkKeys = {};
    // The 7 matches the first value of the CloseGeneric row.
    gumpLink(new GenericGump(10, 10, "{ page 0 }", {}, kOther, 7), nullptr);
    gumpLink(new KindWindow(GumpKind::Paperdoll, other, 0), nullptr);
    const auto before = observe();
    dispatch(row.packet);
    const auto after = observe();
    std::vector<std::string> changed;
    // Pairs are compared by index, which holds because observe always returns them in the same
    // order.
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].second != before[i].second)
            changed.push_back(after[i].first + "=" + after[i].second);
    EXPECT_EQ(changed, row.changed);
    // Only the difference-count rows need this extra check.
    if (row.holds) {
        EXPECT_TRUE(row.holds());
    }
}

// Equipment list with one attribute, closed by the 0xFFFFFFFF end mark.
Bytes equipmentList()
{
    return generalInfo(0x10).u32(kOther).u32(1050000).u32(1060000).u16(12).u32(0xFFFFFFFF).bytes();
}

// A one-entry context menu for kOther, entry 10 with text number 5 and no flags.
Bytes contextMenuPacket()
{
    ServerPacket menu = generalInfo(0x14);
    menu.u16(1).u32(kOther).u8(1);
    menu.u16(10).u16(5).u16(0x0000);
    return menu.bytes();
}

// Six pairs, facet f getting 2100 + f and 2200 + f; the row's check reads only facets 0 to 4, so
// the sixth pair must be read and dropped.
ServerPacket differenceFacets()
{
    ServerPacket packet = generalInfo(0x18);
    packet.u32(6);
    for (uint32_t facet = 0; facet < 6; ++facet)
        packet.u32(2100 + facet).u32(2200 + facet);
    return packet;
}

// The DifferenceCounts row gives facet 0 the first and third values and facet 1 the second and
// fourth, as its check reads them. Its check treats a false setLimits with the same counts as
// proof the packet stored them.
INSTANTIATE_TEST_SUITE_P(GeneralInfo, SubCommandRows,
    testing::Values(SubCommandRow { "StepKeys", generalInfo(0x01).u32(11).u32(12).u32(13).u32(14).u32(15).bytes(),
                        { "keys=11,12,13,14,15," } },
        SubCommandRow { "StepKey", generalInfo(0x02).u32(7).bytes(), { "keys=7,0,0,0,0," } },
        SubCommandRow { "HelpMail",
            generalInfo(0x03).text("gm@shard", 32).text("Staff", 32).text("Help", 32).text("Stuck", 128).bytes(),
            { "calls=mail gm@shard|Staff|Help|Stuck;" } },
        SubCommandRow { "CloseGeneric", generalInfo(0x04).u32(7).u32(3).bytes(), { "generic=0" } },
        SubCommandRow { "Party", generalInfo(0x06).u8(1).u8(2).u8(3).bytes(), { "calls=party 3;" } },
        // The facet change clears the world, the other mobile with it.
        SubCommandRow { "Facet", generalInfo(0x08).u8(1).bytes(), { "facet=1", "dead=-1" } },
        SubCommandRow {
            "EquipmentInformation", equipmentList(), { "calls=equipInfo 00000B01 1050000 crafter '' 1060000=12;" } },
        SubCommandRow { "DifferenceCounts", generalInfo(0x11).u32(1101).u32(1102).u32(1201).u32(1202).bytes(), {},
            [] { return !differenceLists().setLimits(0, 1101, 1201) && !differenceLists().setLimits(1, 1102, 1202); } },
        SubCommandRow { "ContextMenu", contextMenuPacket(), { "calls=contextMenu 00000B01 10:3000005:0;" } },
        SubCommandRow { "CloseByKind", generalInfo(0x16).u32(1).u32(kOther).bytes(), { "paperdolls=0" } },
        SubCommandRow { "HelpControl", generalInfo(0x17).u8(2).bytes(), { "calls=help 2 0 0;" } },
        SubCommandRow { "DifferenceList", differenceFacets().bytes(), {},
            [] {
                // Any true return means a facet's stored counts differed from the packet's pair.
                for (uint32_t facet = 0; facet < 5; ++facet)
                    if (differenceLists().setLimits(int(facet), 2100 + facet, 2200 + facet))
                        return false;
                return true;
            } },
        SubCommandRow { "DeadFlag", generalInfo(0x19).u8(1).u32(kOther).u8(1).bytes(), { "dead=1" } },
        SubCommandRow { "SpellbookContent",
            generalInfo(0x1B).u16(1).u32(0x40000001).u16(0x0EFA).u16(101).u8(0x81).fill(6, 0).u8(0x02).bytes(),
            { "calls=spellbook 40000001 3834 101 129,2;" } },
        SubCommandRow {
            "HouseRevision", generalInfo(0x1D).u32(0x40000123).u32(4).bytes(), { "sent=BF 00 09 00 1E 40 00 01 23 " } },
        SubCommandRow { "HouseCommand",
            generalInfo(0x20).u32(0x40000123).u8(1).u16(0x0064).u16(2).u16(0xFFFD).u8(7).bytes(),
            { "calls=addComponent 40000123 100 2,-3,7;" } },
        SubCommandRow { "AbilityReset", generalInfo(0x21).bytes(), { "calls=resetAbility;" } },
        SubCommandRow {
            "Damage", generalInfo(0x22).u8(1).u32(kOther).u8(17).bytes(), { "calls=damage 00000B01 17 hue 33;" } },
        SubCommandRow { "SpellToggle", generalInfo(0x25).u16(12).u8(1).bytes(), { "calls=spellToggle 12 on;" } },
        SubCommandRow { "MovementFlags", generalInfo(0x26).u8(3).bytes(), { "speed=3" } },
        SubCommandRow { "IgnoredText", generalInfo(0x27).u32(1).text("x", 2).u8(1).u32(2).bytes(), {} },
        SubCommandRow { "RaceChange", generalInfo(0x2A).u8(2).u8(1).bytes(), { "calls=raceChange open 2 0;" } },
        SubCommandRow { "UnusedTwentyNine", generalInfo(0x29).u32(1).bytes(), {} },
        SubCommandRow { "Other", generalInfo(0x7F).u32(1).bytes(), {} }),
    [](const testing::TestParamInfo<SubCommandRow>& row) { return std::string(row.param.name); });

} // namespace
