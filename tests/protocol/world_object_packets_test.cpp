// The world object packets through the dispatcher: what each one changes in
// the world model, what it asks of windows, and the bytes the client sends
// back after a login confirmation.

#include "data/settings_registry.h"
#include "gump/desktop_file.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "net/network_pump.h"
#include "protocol/container_packets.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "protocol/shard_world_state.h"
#include "protocol/world_object_packets.h"
#include "text/localization.h"
#include "world/container_item.h"
#include "world/cell_grid.h"
#include "world/object_interaction.h"
#include "world/tile_data.h"
#include "net/packet_table.h"
#include "support/world_packets.h"
#include "world_packet_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using test::fixedPacket;
using test::kCentreX;
using test::kCentreY;
using test::kPlayerSerial;
using test::ServerPacket;
using Bytes = std::vector<uint8_t>;

// A mobile's serial for the other-than-player tests. It appears big-endian as 0x00, 0x00, 0x0B,
// 0x01 at the end of the click and status replies checked below.
constexpr uint32_t kWorldOther = 0x00000B01;
// The item serial most tests create, move or delete. Its hex form 40000101 is what the window log
// records, for example in closeTargetBarsShowing.
constexpr uint32_t kPacketItem = 0x40000101;

// Adds nothing to the shared fixture. Every test here relies on its dispatch, snapshot, sent,
// player and window log, and starts from a world where the player stands at kCentreX, kCentreY.
class WorldObjectPackets : public test::WorldPacketTest { };

// Builds a login confirmation that differs only in the player's fields. The two trailing words are
// the same in every call, so no test here depends on them.
Bytes loginConfirm(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int16_t z, uint8_t direction)
{
    return test::loginConfirmPacket(serial, body, x, y, z, direction, 7168, 4096);
}

// 0x1B ----------------------------------------------------------------------

TEST_F(WorldObjectPackets, LoginConfirmPlacesThePlayerAndSendsFivePacketsInOrder)
{
    // The name, the language code and mapFiles are set before the packet because the title, the
    // fourth reply and the fifth reply are built from them while the confirmation is handled.
    loginSession().playerName = "Aldric";
    setLanguageCode("ENU");
    state.shell.mapFiles = 0x1F03;
    dispatch(loginConfirm(0x00001234, 0x4191, 1500, 1600, -5, 0x82));

    EXPECT_EQ(playerSerial(), 0x1234u);
    PlayerMobile& self = *player();
    EXPECT_EQ(self.serial, 0x1234u);
    EXPECT_EQ(self.graphic, 0x0191);
    EXPECT_EQ(self.x, 1500);
    EXPECT_EQ(self.y, 1600);
    EXPECT_EQ(self.z, -5);
    EXPECT_EQ(self.direction, 2);
    EXPECT_TRUE(self.isPlaced());
    EXPECT_EQ(mapView().centreX, 1500);
    EXPECT_TRUE(inWorldFlag());
    EXPECT_TRUE(connection->isConfirmed());
    EXPECT_EQ(session->playerSerial, 0x1234u);
    // Handling the confirmation resets the world exactly once before the player is placed, and
    // worldResets counts those resets.
    EXPECT_EQ(state.gameState.worldResets, 1);
    ASSERT_EQ(state.shell.titles.size(), 1u);
    // The title joins the name set above with the shown shard's name. That is why a confirmation
    // on another shard (next test) adds no title.
    EXPECT_EQ(state.shell.titles[0], u"Aldric (Test Shard)");
    ASSERT_EQ(state.messages.lines.size(), 2u);
    EXPECT_EQ(state.messages.lines[0].text, "Login confirm on Test Shard");
    EXPECT_EQ(state.messages.lines[0].hue, 55);
    EXPECT_EQ(state.messages.lines[1].text, "Welcome to Vardun Online!");

    // sent() drains what the connection wrote. The five replies must come in this order, and a
    // sixth would fail the size check.
    std::vector<Bytes> replies = sent();
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0], (Bytes { 0x34, 0xED, 0xED, 0xED, 0xED, 0x05, 0x00, 0x00, 0x12, 0x34 }));
    EXPECT_EQ(replies[1], (Bytes { 0xBD, 0x00, 0x0A, '5', '.', '0', '.', '1', 'c', 0x00 }));
    // This has the same layout as buildScreenSizePacket's output (see ScreenSize below): header
    // 0xBF, 0x00, 0x0D, 0x00, 0x05, then 640 as 00 00 02 80 and 480 as 00 00 01 E0.
    EXPECT_EQ(replies[2], (Bytes { 0xBF, 0x00, 0x0D, 0x00, 0x05, 0x00, 0x00, 0x02, 0x80, 0x00, 0x00, 0x01, 0xE0 }));
    // Carries the code given to setLanguageCode as three bytes followed by a terminating zero.
    EXPECT_EQ(replies[3], (Bytes { 0xBF, 0x00, 0x09, 0x00, 0x0B, 'E', 'N', 'U', 0x00 }));
    EXPECT_EQ(replies[4], (Bytes { 0xBF, 0x00, 0x0A, 0x00, 0x0F, 0x0A, 0x00, 0x00, 0x00, 0x03 }));
    EXPECT_EQ(windows.calls, (std::vector<std::string> { "clearSkillRequest" }));
    EXPECT_TRUE(state.screens.saw("closeFrontEndBoxes")) << "every front-end box, not only the waiting one";
}

// A second session whose own connection gets the confirmation. Only that session's fields change;
// the shown world, the player, the in-world flag and the outgoing replies stay as they were. Only
// the message log gains a line.
TEST_F(WorldObjectPackets, LoginConfirmOfAShardBehindKeepsItInTheSession)
{
    // The connection is handed to addShardSession and the test never deletes it.
    auto* behind = new GameConnection;
    behind->setCompressed(true);
    ShardSession* other = addShardSession("Behind", behind);
    std::string before = snapshot();
    dispatch(loginConfirm(0x00005555, 400, 2000, 2100, 7, 1), behind);
    EXPECT_EQ(other->playerSerial, 0x5555u);
    EXPECT_EQ(other->x, 2000);
    EXPECT_EQ(other->z, 7);
    EXPECT_TRUE(behind->isConfirmed());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(playerSerial(), kPlayerSerial);
    EXPECT_FALSE(inWorldFlag());
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(state.messages.lines.size(), 1u);
    EXPECT_EQ(state.messages.lines[0].text, "Login confirm on Behind");
    EXPECT_TRUE(state.shell.titles.empty()) << "the title is the shown shard's";
}

// One row of settings text with the width and height that text must yield.
struct ScreenSizeCase {
    const char* name;
    const char* text;
    uint32_t width;
    uint32_t height;
};

// A plain parameterized test with no world fixture. parseScreenSize and buildScreenSizePacket are
// used as free functions.
class ScreenSize : public testing::TestWithParam<ScreenSizeCase> { };

TEST_P(ScreenSize, ReadsTheSettingTextOrFallsBack)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // The rows show that text which is empty, has no height, is zero, or is negative or not a
    // number leaves 640 by 480. Only well-formed positive pairs are taken.
    parseScreenSize(GetParam().text, width, height);
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, GetParam().height);
    // Thirty-two bytes of storage is more than the 13 the packet needs. A false return would mean
    // the packet did not fit.
    PacketStorage<32> packet;
    ASSERT_TRUE(buildScreenSizePacket(packet, width, height));
    // Five fixed bytes: the id, a length of 13 (5 + 4 + 4), and the two bytes 0x00, 0x05.
    Bytes expected { 0xBF, 0x00, 0x0D, 0x00, 0x05 };
    // Each value is appended as four big-endian bytes. For example 800 becomes 00 00 03 20, and
    // 600 becomes 00 00 02 58.
    for (uint32_t value : { width, height }) {
        for (int shift = 24; shift >= 0; shift -= 8)
            expected.push_back(uint8_t(value >> shift));
    }
    EXPECT_EQ(Bytes(packet.data(), packet.data() + packet.length()), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ScreenSize,
    testing::Values(ScreenSizeCase { "Default", "640x480", 640, 480 }, ScreenSizeCase { "Larger", "800x600", 800, 600 },
        ScreenSizeCase { "Empty", "", 640, 480 }, ScreenSizeCase { "Words", "wide", 640, 480 },
        ScreenSizeCase { "NoHeight", "1024x", 640, 480 }, ScreenSizeCase { "Zero", "0x0", 640, 480 },
        ScreenSizeCase { "Negative", "-5x600", 640, 480 }),
    [](const testing::TestParamInfo<ScreenSizeCase>& row) { return std::string(row.param.name); });

// 0x4F, 0x76 ----------------------------------------------------------------

TEST_F(WorldObjectPackets, OverallLightStoresANewLevelOnly)
{
    dispatch(fixedPacket(0x4F).u8(12).bytes());
    EXPECT_EQ(lightLevels().global, 12);
    // The level is already 12, so setting it again reports no change. The store happens only when
    // the level differs.
    EXPECT_FALSE(setGlobalLightLevel(12));
    // Zero is a valid level and is stored like any other value.
    dispatch(fixedPacket(0x4F).u8(0).bytes());
    EXPECT_EQ(lightLevels().global, 0);
}

TEST_F(WorldObjectPackets, NewSubserverStoresTheAreaAndKeepsThePosition)
{
    // The test checks region (the byte), left (the first word after it) and height (the last
    // word). The three leading words leave the view's centre and the in-world flag untouched.
    dispatch(fixedPacket(0x76).u16(1).u16(2).u16(3).u8(1).u16(10).u16(20).u16(300).u16(400).bytes());
    EXPECT_EQ(serverMapArea().region, 1);
    EXPECT_EQ(serverMapArea().left, 10);
    EXPECT_EQ(serverMapArea().height, 400);
    EXPECT_EQ(mapView().centreX, kCentreX);
    EXPECT_EQ(mapView().positionFacet, 1);
    EXPECT_TRUE(inWorldFlag());
}

// 0x1A ----------------------------------------------------------------------

struct WorldItemCase {
    // One 0x1A packet with every optional field given a value. Only those whose flag bit is set
    // reach the bytes.
    const char* name;
    uint32_t serialWord;
    uint16_t graphicWord;
    uint16_t amount;
    uint8_t increment;
    uint16_t xWord;
    uint16_t yWord;
    uint8_t direction;
    int8_t z;
    uint16_t hue;
    uint8_t flags;
    size_t size; // the whole packet
};

class WorldItemFlags : public test::WorldPacketTest, public testing::WithParamInterface<WorldItemCase> {
protected:
    // Writes the fields in packet order, each optional one right after the word whose bit
    // announces it. For "None" that makes 1 id + 2 length + 4 + 2 + 2 + 2 + 1 = 14 bytes, and
    // "All" adds 2 + 1 + 1 + 2 + 1 to reach 21.
    static Bytes build(const WorldItemCase& row)
    {
        ServerPacket packet(0x1A);
        packet.u32(row.serialWord).u16(row.graphicWord);
        if (row.serialWord & 0x80000000)
            packet.u16(row.amount);
        // Graphic bit 15 announces a signed increment byte, stored as graphicOffset.
        if (row.graphicWord & 0x8000)
            packet.u8(row.increment);
        packet.u16(row.xWord).u16(row.yWord);
        // X bit 15 announces a direction byte placed before z.
        if (row.xWord & 0x8000)
            packet.u8(row.direction);
        packet.u8(uint8_t(row.z));
        if (row.yWord & 0x8000)
            packet.u16(row.hue);
        if (row.yWord & 0x4000)
            packet.u8(row.flags);
        return packet.bytes();
    }
};

TEST_P(WorldItemFlags, EachOptionalFieldIsReadOnlyWhenItsBitIsSet)
{
    const WorldItemCase& row = GetParam();
    Bytes bytes = build(row);
    EXPECT_EQ(bytes.size(), row.size);
    dispatch(bytes);
    // The serial is looked up with bit 31 cleared. The flag bit is never part of the item's
    // identity.
    Item* item = findItemBySerial(row.serialWord & 0x7FFFFFFF);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->graphic, row.graphicWord & 0x7FFF);
    EXPECT_EQ(item->amount, (row.serialWord & 0x80000000) ? row.amount : 1);
    EXPECT_EQ(item->graphicOffset, (row.graphicWord & 0x8000) ? int8_t(row.increment) : 0);
    EXPECT_EQ(item->x, row.xWord & 0x7FFF);
    EXPECT_EQ(item->y, row.yWord & 0x3FFF);
    EXPECT_EQ(item->z, row.z);
    EXPECT_EQ(item->direction, (row.xWord & 0x8000) ? row.direction : 0);
    EXPECT_EQ(item->baseHue, (row.yWord & 0x8000) ? row.hue : 0);
    EXPECT_EQ(item->flags, (row.yWord & 0x4000) ? row.flags : 0);

    // The same packet one byte short is refused whole.
    Item* old = findItemBySerial(row.serialWord & 0x7FFFFFFF);
    // Destroys the item first, so that a truncated packet which was wrongly accepted would show up
    // as a new item in the snapshot.
    old->destroy();
    std::string before = snapshot();
    // Skips the id and the two length bytes, drops the last byte, and rewraps the rest under a
    // fresh length. The result is a packet exactly one byte short of what its flags require.
    dispatch(ServerPacket(0x1A).bytes(Bytes(bytes.begin() + 3, bytes.end() - 1)).bytes());
    EXPECT_EQ(snapshot(), before);
}

// The plain graphic under a shorter local name, used wherever the item's kind does not matter.
constexpr uint16_t kShirt = test::kPlainGraphic;

INSTANTIATE_TEST_SUITE_P(Flags, WorldItemFlags,
    testing::Values(WorldItemCase { "None", kPacketItem, kShirt, 0, 0, 1001, 1002, 0, 3, 0, 0, 14 },
        WorldItemCase { "Amount", kPacketItem | 0x80000000, kShirt, 25, 0, 1001, 1002, 0, 3, 0, 0, 16 },
        WorldItemCase { "Increment", kPacketItem, kShirt | 0x8000, 0, 2, 1001, 1002, 0, 3, 0, 0, 15 },
        WorldItemCase { "Direction", kPacketItem, kShirt, 0, 0, 1001 | 0x8000, 1002, 5, -3, 0, 0, 15 },
        WorldItemCase { "Hue", kPacketItem, kShirt, 0, 0, 1001, 1002 | 0x8000, 0, 3, 0x0021, 0, 16 },
        WorldItemCase { "Flags", kPacketItem, kShirt, 0, 0, 1001, 1002 | 0x4000, 0, 3, 0, 0x20, 15 },
        WorldItemCase { "All", kPacketItem | 0x80000000, kShirt | 0x8000, 7, 1, 1001 | 0x8000, 1002 | 0xC000, 4, 9, 0x0022,
            0x20, 21 }),
    [](const testing::TestParamInfo<WorldItemCase>& row) { return std::string(row.param.name); });

TEST_F(WorldObjectPackets, WorldItemNamingThePlayerIsIgnored)
{
    std::string before = snapshot();
    // A 0x1A that names the player's serial with no flag bits set must neither make an item nor
    // change the player.
    dispatch(ServerPacket(0x1A).u32(kPlayerSerial).u16(kShirt).u16(1001).u16(1002).u8(0).bytes());
    EXPECT_EQ(snapshot(), before);
}

// 0x78, 0xD3, 0x77, 0xD2 ----------------------------------------------------

ServerPacket incoming(uint32_t serial, uint16_t body, bool extended = false)
{
    // Builds the mobile header shared by 0x78 and its extended form 0xD3. The extended form
    // carries three more words. Callers append equipment entries and, usually, the zero serial
    // that ends them.
    ServerPacket packet(extended ? 0xD3 : 0x78);
    packet.u32(serial).u16(body).u16(1003).u16(1004).u8(0).u8(2).u16(0x0033).u8(0).u8(3);
    if (extended)
        packet.u16(1).u16(2).u16(3);
    return packet;
}

TEST_F(WorldObjectPackets, MobileIncomingEquipsWithAndWithoutHue)
{
    ServerPacket packet = incoming(kWorldOther, test::kHumanBody);
    packet.u32(0x40000201).u16(kShirt).u8(5);
    // Graphic bit 15 on an entry announces a hue word after the layer byte. Layer 21 therefore
    // gets hue 0x0044, while the entry without the bit keeps hue 0.
    packet.u32(0x40000202).u16(test::kBackpackGraphic | 0x8000).u8(21).u16(0x0044);
    // The zero serial ends the equipment list.
    packet.u32(0);
    dispatch(packet.bytes());
    Item* object = findItemBySerial(kWorldOther);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->isMobile());
    auto* mobile = static_cast<Mobile*>(object);
    EXPECT_EQ(mobile->notoriety, 3);
    EXPECT_TRUE(mobile->isPlaced());
    ASSERT_NE(mobile->layerItem(5), nullptr);
    EXPECT_EQ(mobile->layerItem(5)->serial, 0x40000201u);
    EXPECT_EQ(mobile->layerItem(5)->baseHue, 0);
    ASSERT_NE(mobile->layerItem(21), nullptr);
    EXPECT_EQ(mobile->layerItem(21)->graphic, test::kBackpackGraphic);
    EXPECT_EQ(mobile->layerItem(21)->baseHue, 0x0044);
    // A backpack graphic makes the worn item a container, which is what lets chains of containers
    // hang from a mobile.
    EXPECT_TRUE(mobile->layerItem(21)->isContainer());
}

TEST_F(WorldObjectPackets, MobileIncomingListsStopAtTheEndMarkOrTheEndOfThePacket)
{
    // The first equipment serial is the end mark: nothing is worn.
    dispatch(incoming(kWorldOther, test::kHumanBody).u32(0).u32(0x40000201).u16(kShirt).u8(5).bytes());
    auto* mobile = static_cast<Mobile*>(findItemBySerial(kWorldOther));
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->layerItem(5), nullptr);

    // No end mark and a last entry cut in half: the whole entries are worn.
    ServerPacket cut = incoming(kWorldOther + 1, test::kHumanBody, true);
    // The second entry sets graphic bit 15 but ends before its hue word. The parser keeps the
    // whole first entry and drops the cut one, and it does not even create the cut entry's item.
    cut.u32(0x40000301).u16(kShirt).u8(6).u32(0x40000302).u16(kShirt | 0x8000).u8(7);
    dispatch(cut.bytes());
    auto* second = static_cast<Mobile*>(findItemBySerial(kWorldOther + 1));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->layerItem(6), nullptr);
    EXPECT_EQ(second->layerItem(7), nullptr);
    EXPECT_EQ(findItemBySerial(0x40000302), nullptr);

    // A header cut short makes nothing.
    std::string before = snapshot();
    // truncatedBy(3) cuts into the fixed header, so not even the mobile itself is made.
    dispatch(incoming(kWorldOther + 2, test::kHumanBody).truncatedBy(3));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorldObjectPackets, MobileIncomingForThePlayerTakesOnlyItsLookAndEquipment)
{
    // For the player, the incoming packet takes the body and equipment only. Its x and y of 1003,
    // 1004 leave the player at kCentreX, kCentreY.
    dispatch(incoming(kPlayerSerial, 401).u32(0x40000401).u16(kShirt).u8(5).u32(0).bytes());
    PlayerMobile& self = *player();
    EXPECT_EQ(self.graphic, 401);
    EXPECT_EQ(self.x, kCentreX);
    EXPECT_EQ(self.y, kCentreY);
    ASSERT_NE(self.layerItem(5), nullptr);
    EXPECT_TRUE(self.isPlaced());
}

TEST_F(WorldObjectPackets, IncomingNamesAreAskedForOnlyForNewVisibleMobiles)
{
    settings().setBoolSetting(u"ShowIncomingNames", 1);
    // Sends the same mobile twice. Only the first arrival counts as new, so exactly one name
    // request goes out.
    dispatch(incoming(kWorldOther, test::kHumanBody).u32(0).bytes());
    dispatch(incoming(kWorldOther, test::kHumanBody).u32(0).bytes());
    std::vector<Bytes> clicks = sent();
    // Restored before the assertions, so an ASSERT that returns early does not leave the setting
    // on for later tests.
    settings().setBoolSetting(u"ShowIncomingNames", 0);
    ASSERT_EQ(clicks.size(), 1u);
    // A single click packet, 0x09, followed by kWorldOther's serial.
    EXPECT_EQ(clicks[0], (Bytes { 0x09, 0x00, 0x00, 0x0B, 0x01 }));
}

// The world as the windows see it: enough for the factory to find the
// window that shows a mobile.
class MobilesForWindows final : public GumpWorld {
public:
    // Any non-null object counts as valid, so the factory can follow the window's owner without a
    // real world lookup.
    bool isValidObject(WorldObject* object) override { return object != nullptr; }
    bool isPlayer(WorldObject* object) override { return object && object->isPlayer(); }
    bool isMobile(WorldObject* object) override { return object && object->isMobile(); }
    // Corpse, container and liftable checks answer no, serials are 0 and there are no parents. The
    // status lookup needs none of these.
    bool isCorpse(WorldObject*) override { return false; }
    bool isContainer(WorldObject*) override { return false; }
    bool isLiftableItem(WorldObject*) override { return false; }
    uint32_t serialOf(WorldObject*) override { return 0; }
    WorldObject* parentObject(WorldObject*) override { return nullptr; }
    void forgetOpenGump(WorldObject*, CGump*) override { }
    std::vector<NameCandidate> nameCandidates(const ScreenRect&) override { return {}; }
};

TEST_F(WorldObjectPackets, IncomingMobileShownInAWindowAsksForItsStatus)
{
    MobilesForWindows world;
    ScopedService<GumpWorld> worldGuard { world };
    // The mobile must exist before the packet so that the window can be owned by it. The packet
    // then arrives as an update of a known, shown mobile.
    Mobile* mobile = addMobile(kWorldOther, 1002, 1002);
    ASSERT_NE(mobile, nullptr);
    auto* window = new CGump;
    window->setOwner(mobile);
    // Linking puts the window in the list that is searched for a window showing the mobile.
    gumpLink(window, nullptr);
    dispatch(incoming(kWorldOther, test::kHumanBody).u32(0).bytes());
    // The window is closed before the second dispatch, so that dispatch finds the mobile shown
    // nowhere.
    closeGump(window);
    std::vector<Bytes> replies = sent();
    ASSERT_EQ(replies.size(), 1u);
    // Same shape as the first login reply, with 0x04 where that one has 0x05 and kWorldOther's
    // serial at the end.
    EXPECT_EQ(replies[0], (Bytes { 0x34, 0xED, 0xED, 0xED, 0xED, 0x04, 0x00, 0x00, 0x0B, 0x01 }));

    // Shown nowhere: nothing is asked.
    dispatch(incoming(kWorldOther, test::kHumanBody).u32(0).bytes());
    EXPECT_TRUE(sent().empty());
}

TEST_F(WorldObjectPackets, MobileMovingQueuesAStepForOthersAndLooksForThePlayer)
{
    Mobile* mobile = addMobile(kWorldOther, 1002, 1002);
    ASSERT_NE(mobile, nullptr);
    // The step count is taken before the packet. The move from (1002, 1002) to (1003, 1002) must
    // add exactly one queued step rather than jump the mobile there.
    int32_t steps = mobile->stepCount();
    dispatch(fixedPacket(0x77)
                 .u32(kWorldOther)
                 .u16(test::kHumanBody)
                 .u16(1003)
                 .u16(1002)
                 .u8(0)
                 .u8(2)
                 .u16(0)
                 .u8(0)
                 .u8(6)
                 .bytes());
    EXPECT_EQ(mobile->stepCount(), steps + 1);
    EXPECT_EQ(mobile->notoriety, 6);

    // For the player, 0x77 takes the graphic and the flags byte (0x40). The position 1200, 1200 is
    // ignored and x stays kCentreX.
    dispatch(fixedPacket(0x77).u32(kPlayerSerial).u16(402).u16(1200).u16(1200).u8(0).u8(2).u16(0).u8(0x40).u8(1).bytes());
    EXPECT_EQ(player()->graphic, 402);
    EXPECT_EQ(player()->x, kCentreX);
    EXPECT_EQ(player()->flags, 0x40);

    // The extended form takes only the player's flags.
    dispatch(fixedPacket(0xD2).u32(kPlayerSerial).u16(403).u16(1200).u16(1200).u8(0).u8(2).u16(0).u8(0).u8(1)
                 .u16(0).u16(0).u16(0).fill(2, 0).bytes());
    EXPECT_EQ(player()->graphic, 402);
    EXPECT_EQ(player()->flags, 0);

    std::string before = snapshot();
    // A serial the world does not know: no mobile is made and nothing changes.
    dispatch(fixedPacket(0x77).u32(0x00000C01).u16(400).u16(1).u16(1).u8(0).u8(0).u16(0).u8(0).u8(0).bytes());
    EXPECT_EQ(snapshot(), before);
}

// 0x1D, 0x20, 0x21, 0x22, 0x97 ----------------------------------------------

TEST_F(WorldObjectPackets, DeleteRemovesObjectsButNeverThePlayer)
{
    // The dragged item is made the deleted one so that the test can show deletion also ends the
    // drag and closes any target bars showing it.
    dropItem(kPacketItem, 1001, 1001);
    dragState().dragging = true;
    dragState().serial = kPacketItem;
    dispatch(fixedPacket(0x1D).u32(kPacketItem).bytes());
    EXPECT_EQ(findItemBySerial(kPacketItem), nullptr);
    EXPECT_FALSE(dragState().dragging);
    EXPECT_EQ(windows.calls, (std::vector<std::string> { "closeTargetBarsShowing 40000101" }));

    std::string before = snapshot();
    // Neither the player's serial nor an unknown one changes anything.
    dispatch(fixedPacket(0x1D).u32(kPlayerSerial).bytes());
    dispatch(fixedPacket(0x1D).u32(0x40009999).bytes());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorldObjectPackets, PlayerUpdateMovesThePlayerAndEndsTheResync)
{
    // Marked as pending so the test can show that 0x20 for the player clears it.
    stepQueue().resyncSent = true;
    // Graphic 0x4190 is stored as 0x0190, and direction 0x83 as 3. The z byte is read as signed,
    // so 0xFC gives -4.
    dispatch(fixedPacket(0x20).u32(kPlayerSerial).u16(0x4190).u8(0).u16(0x0021).u8(0x40).u16(1010).u16(1020).u16(0)
                 .u8(0x83).u8(uint8_t(-4)).bytes());
    PlayerMobile& self = *player();
    EXPECT_EQ(self.x, 1010);
    EXPECT_EQ(self.y, 1020);
    EXPECT_EQ(self.z, -4);
    EXPECT_EQ(self.graphic, 0x0190);
    EXPECT_EQ(self.direction, 3);
    EXPECT_EQ(self.flags, 0x40);
    EXPECT_EQ(self.baseHue, 0x0021);
    EXPECT_EQ(mapView().centreX, 1010);
    EXPECT_FALSE(stepQueue().resyncSent);
    // Moving the player by 0x20 closes the bank box, and does nothing else the window log sees.
    EXPECT_EQ(windows.calls, (std::vector<std::string> { "closeBankBox" }));

    std::string before = snapshot();
    // 0x20 for any serial but the player's is ignored.
    dispatch(fixedPacket(0x20).u32(kWorldOther).u16(400).u8(0).u16(0).u8(0).u16(5).u16(5).u16(0).u8(0).u8(0).bytes());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorldObjectPackets, MoveRejectAndAcknowledgement)
{
    // The player is put back at 1005, 1006. Direction 0x86 is stored as 6 with the high bit
    // dropped.
    dispatch(fixedPacket(0x21).u8(3).u16(1005).u16(1006).u8(0x86).u8(2).bytes());
    EXPECT_EQ(player()->x, 1005);
    EXPECT_EQ(player()->y, 1006);
    EXPECT_EQ(player()->direction, 6);
    // The second byte of 0x22 becomes the player's notoriety.
    dispatch(fixedPacket(0x22).u8(1).u8(4).bytes());
    EXPECT_EQ(player()->notoriety, 4);
}

// Found by the dispatcher fuzzer: a position answer that came before the
// login confirmation put the player into the cell grid, which then held an
// object no world list held.
struct EarlyPositionCase {
    const char* name;
    Bytes packet;
};

class PositionBeforeLoginConfirm : public test::WorldPacketTest,
                                   public testing::WithParamInterface<EarlyPositionCase> { };

// Builds the player the way start-up does, known by serial but detached, without the fixture's
// placed player.
TEST_P(PositionBeforeLoginConfirm, LeavesThePlayerOutOfTheGrid)
{
    // The player object as start-up makes it: known, but not in the world.
    resetWorld();
    // createPlayerObject alone leaves the player detached. The serial is set on both the object
    // and the lookup, so the packets below address it.
    createPlayerObject();
    player()->serial = kPlayerSerial;
    player()->graphic = test::kHumanBody;
    setPlayerSerial(kPlayerSerial);
    ASSERT_TRUE(player()->isDetached());
    dispatch(GetParam().packet);
    // Neither packet may place the player. Placing it would put it in the grid while no world list
    // holds it.
    EXPECT_FALSE(player()->isPlaced());
    EXPECT_TRUE(player()->isDetached());
}

INSTANTIATE_TEST_SUITE_P(Packets, PositionBeforeLoginConfirm,
    testing::Values(
        EarlyPositionCase { "MoveReject", fixedPacket(0x21).u8(0x21).u16(0x2121).u16(0).u8(0).u8(0).bytes() },
        EarlyPositionCase { "PlayerUpdate",
            fixedPacket(0x20).u32(kPlayerSerial).u16(400).u8(0).u16(0).u8(0).u16(1010).u16(1020).u16(0).u8(2).u8(0)
                .bytes() }),
    [](const testing::TestParamInfo<EarlyPositionCase>& row) { return std::string(row.param.name); });

TEST_F(WorldObjectPackets, ServerStepIsAskedOfTheWalkingCode)
{
    // The player stands facing north: a step east first turns it, queued as
    // the server's own and taken as acknowledged.
    player()->direction = 0;
    // 0x97 queues the step as already acknowledged. Nothing is sent, because the step is the
    // server's own.
    dispatch(fixedPacket(0x97).u8(2).bytes());
    ASSERT_EQ(stepQueue().count, 1);
    EXPECT_EQ(stepQueue().entries[0].direction, 2);
    EXPECT_TRUE(stepQueue().entries[0].acknowledged);
    EXPECT_TRUE(sink.packets.empty());
    // Not a direction: refused.
    dispatch(fixedPacket(0x97).u8(9).bytes());
    EXPECT_EQ(stepQueue().count, 1);
}

// 0xC4, 0x39 ----------------------------------------------------------------

TEST_F(WorldObjectPackets, SemiVisibleSerialsAreKeptPerSession)
{
    dropItem(kPacketItem, 1001, 1001);
    // A mark for an unknown serial (0x40009999) is not kept.
    dispatch(fixedPacket(0xC4).u32(kPacketItem).u8(1).bytes());
    dispatch(fixedPacket(0xC4).u32(0x40009999).u8(1).bytes());
    EXPECT_EQ(session->semiVisible, (std::set<uint32_t> { kPacketItem }));
    dispatch(fixedPacket(0xC4).u32(kPacketItem).u8(0).bytes());
    EXPECT_TRUE(session->semiVisible.empty());
    dispatch(fixedPacket(0xC4).u32(kPacketItem).u8(1).bytes());
    // A zero flag with the serial 0xFFFFFFFF clears every mark, not just one.
    dispatch(fixedPacket(0xC4).u32(0xFFFFFFFF).u8(0).bytes());
    EXPECT_TRUE(session->semiVisible.empty());
}

TEST_F(WorldObjectPackets, MarksOfDeletedObjectsCannotPileUp)
{
    dropItem(kPacketItem, 1001, 1001);
    dispatch(fixedPacket(0xC4).u32(kPacketItem).u8(1).bytes());
    // A server that marks objects and deletes them, over and over.
    for (uint32_t round = 0; round < 3 * kMarkedSerialsFloor; ++round) {
        const uint32_t serial = 0x40100000u + round;
        dispatch(test::worldItemPacket(serial, 0x0EED, 1, 1001, 1001, 0, 0));
        dispatch(fixedPacket(0xC4).u32(serial).u8(1).bytes());
        dispatch(fixedPacket(0x1D).u32(serial).bytes());
    }
    EXPECT_LE(session->semiVisible.size(), kMarkedSerialsFloor);
    EXPECT_EQ(session->semiVisible.count(kPacketItem), 1u) << "an object still in the world keeps its mark";
}

TEST_F(WorldObjectPackets, GroupNoticesShowOverTheirObjects)
{
    addMobile(kWorldOther, 1002, 1002);
    // Two notices over the player's serial: (0, 0) reads as an illegal group and (0, 1) as a
    // removal. The serial pair names kWorldOther, so its notice shows over that mobile.
    dispatch(fixedPacket(0x39).u32(0).u32(0).bytes());
    dispatch(fixedPacket(0x39).u32(0).u32(1).bytes());
    dispatch(fixedPacket(0x39).u32(kPlayerSerial).u32(kWorldOther).bytes());
    // An unknown second serial adds no text, which is why only three lines are expected.
    dispatch(fixedPacket(0x39).u32(kPlayerSerial).u32(0x0000C0FF).bytes());
    EXPECT_EQ(overheads.texts,
        (std::vector<std::string> { "00000AA1 Illegal group. hue 0 font 3", "00000AA1 Removed from group. hue 0 font 3",
            "00000B01 Now grouped. hue 0 font 3" }));
}

// 0x24, 0x25, 0x3C, 0x89, 0x90 ----------------------------------------------

TEST_F(WorldObjectPackets, ContainerItemGoesIntoItsContainer)
{
    Item* pack = dropItem(0x40000500, 1001, 1001, test::kBackpackGraphic);
    ASSERT_TRUE(pack->isContainer());
    // Fields after the id: serial, graphic, a zero byte, amount 3, x 40, y 50, container serial
    // and hue.
    dispatch(fixedPacket(0x25).u32(kPacketItem).u16(kShirt).u8(0).u16(3).u16(40).u16(50).u32(0x40000500).u16(0x0021).bytes());
    Item* item = findItemBySerial(kPacketItem);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->container(), pack);
    EXPECT_EQ(item->amount, 3);
    EXPECT_EQ(item->x, 40);

    // An unknown container takes nothing.
    std::string before = snapshot();
    // The container 0x40009999 is unknown, so the item is not made anywhere.
    dispatch(fixedPacket(0x25).u32(kPacketItem + 1).u16(kShirt).u8(0).u16(1).u16(1).u16(1).u32(0x40009999).u16(0).bytes());
    EXPECT_EQ(snapshot(), before);
}

// Starts a 0x3C with only its entry count. Callers append the entries, or none at all.
ServerPacket contents(uint16_t count)
{
    ServerPacket packet(0x3C);
    packet.u16(count);
    return packet;
}

// One 3C entry, laid out like the body of 0x25: serial, graphic, byte, amount, x, y, container and
// hue.
void addContentEntry(ServerPacket& packet, uint32_t serial, uint32_t container)
{
    packet.u32(serial).u16(kShirt).u8(0).u16(1).u16(10).u16(20).u32(container).u16(0);
}

TEST_F(WorldObjectPackets, ContainerContentsReplaceWhatWasThereAndEndWithThePacket)
{
    Item* pack = dropItem(0x40000500, 1001, 1001, test::kBackpackGraphic);
    ASSERT_TRUE(addItemToContainer(0x40000600, kShirt, 0, 1, 5, 5, 0x40000500, 0));

    // Three entries announced, two sent: the old content goes, two come in.
    ServerPacket packet = contents(3);
    addContentEntry(packet, 0x40000601, 0x40000500);
    addContentEntry(packet, 0x40000602, 0x40000500);
    dispatch(packet.bytes());
    EXPECT_EQ(findItemBySerial(0x40000600), nullptr);
    ASSERT_NE(findItemBySerial(0x40000601), nullptr);
    EXPECT_EQ(findItemBySerial(0x40000602)->container(), pack);

    // The largest count with nothing after it changes nothing.
    std::string before = snapshot();
    // 0xFFFF entries announced and none sent. The existing content must stay, so nothing is
    // cleared before an entry is read.
    dispatch(contents(0xFFFF).bytes());
    // One entry cut after its graphic, followed by a header cut by one byte. Neither may change
    // anything.
    ServerPacket half = contents(1);
    half.u32(0x40000603).u16(kShirt);
    dispatch(half.bytes());
    dispatch(contents(0).truncatedBy(1));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorldObjectPackets, CorpseEquipmentFillsTheLayerTable)
{
    // The corpse is made directly so that 0x89 has a known target.
    ASSERT_TRUE(onObjectPacket(0x40000700, Corpse::kCorpseGraphic, 0, 400, 1001, 1001, 0, 0, 0, 0));
    auto* corpse = static_cast<Corpse*>(findItemBySerial(0x40000700));
    ASSERT_TRUE(corpse->isCorpse());
    ServerPacket packet(0x89);
    // Entries are (layer, serial) pairs ending at layer 0. Layer 200 has no check here. The (6, 1)
    // pair after the end mark is never read.
    packet.u32(0x40000700).u8(5).u32(0x40000701).u8(200).u32(0x40000702).u8(21).u32(0x40000703).u8(0).u8(6).u32(1);
    dispatch(packet.bytes());
    EXPECT_EQ(corpse->layerSerial(5), 0x40000701u);
    EXPECT_EQ(corpse->layerSerial(21), 0x40000703u);
    EXPECT_EQ(corpse->layerSerial(6), 0u);

    // An entry cut in half is dropped.
    ServerPacket cut(0x89);
    // An entry whose serial stops after two bytes leaves layer 7 empty.
    cut.u32(0x40000700).u8(7).u16(0x4000);
    dispatch(cut.bytes());
    EXPECT_EQ(corpse->layerSerial(7), 0u);

    // At most forty entries are read, however many follow.
    ServerPacket many(0x89);
    many.u32(0x40000700);
    // All forty entries use layer 1, so the last one wins: 0x40000800 + 40 = 0x40000828. The 41st
    // entry, for layer 2, is beyond the limit.
    for (uint32_t i = 1; i <= 40; ++i)
        many.u8(1).u32(0x40000800 + i);
    many.u8(2).u32(0x40000899).u8(0);
    dispatch(many.bytes());
    EXPECT_EQ(corpse->layerSerial(1), 0x40000828u);
    EXPECT_EQ(corpse->layerSerial(2), 0u);
}

TEST_F(WorldObjectPackets, OpenContainerAndCourseMapReachTheirWindows)
{
    dropItem(0x40000800, 1001, 1001, test::kSpellbookGraphic);
    dropItem(0x40000801, 1001, 1001, test::kMapGraphic);
    // 0x24 with 0xFFFF on the spellbook opens it. On the unknown serial it logs nothing.
    dispatch(fixedPacket(0x24).u32(0x40000800).u16(0xFFFF).bytes());
    dispatch(fixedPacket(0x24).u32(0x40009999).u16(0xFFFF).bytes());
    // Of the three 0x90 packets, only 5021 naming the map item reaches the course map call. 5020,
    // and 5021 naming the spellbook, log nothing.
    dispatch(fixedPacket(0x90).u32(0x40000801).u16(5021).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).bytes());
    dispatch(fixedPacket(0x90).u32(0x40000801).u16(5020).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).bytes());
    dispatch(fixedPacket(0x90).u32(0x40000800).u16(5021).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).bytes());
    EXPECT_EQ(windows.calls, (std::vector<std::string> { "openSpellbook 40000800", "courseMap 40000801 5021 1-6" }));
}

// The desktop file of the player with a container at (33, 44) and a
// spellbook at (55, 66), written little-endian field by field.
Bytes desktopWithContainerAndBook(uint32_t pack, uint32_t book)
{
    // Builds the file as plain bytes, with each u32 stored low byte first.
    Bytes bytes;
    auto u8 = [&](uint32_t value) { bytes.push_back(uint8_t(value)); };
    auto u32 = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            u8(value >> shift);
    };
    u32(kPlayerSerial);
    // A container record: type, x, y, serial, then one zero byte.
    u8(DesktopRecordType::kContainer);
    u32(33);
    u32(44);
    u32(pack);
    u8(0);
    // A spellbook record: type, x, y, two zero bytes, then the serial.
    u8(DesktopRecordType::kSpellbook);
    u32(55);
    u32(66);
    u8(0);
    u8(0);
    u32(book);
    return bytes;
}

// The container windows the factory makes, and nothing else.
class ContainerWindows final : public ContainerWindowFactory {
public:
    // Marked as a container window and owned by the object, which is how the desktop file and the
    // test find it.
    class Window final : public CGump {
    public:
        explicit Window(WorldObject* owner)
        {
            addKind(GumpKind::ContainerGump);
            setOwner(owner);
        }
    };

    // Ignores the other arguments and places the window at the given x and y, so the test can
    // check that the file's position arrived.
    CGump* createContainer(WorldObject* owner, int32_t, int32_t x, int32_t y, int32_t, int32_t) override
    {
        auto* window = new Window(owner);
        window->setLocation(x, y);
        return window;
    }
};

TEST_F(WorldObjectPackets, OpenedWindowsEndTheDesktopFilesRequests)
{
    // Until the server opens each stored container the desktop file asks
    // for it again every few seconds: every opening must be reported.
    constexpr uint32_t kPack = 0x40000500;
    constexpr uint32_t kBook = 0x40000501;
    ContainerWindows factory;
    ScopedService<ContainerWindowFactory> factoryGuard { factory };
    dropItem(kPack, 1001, 1001, test::kBackpackGraphic);
    dropItem(kBook, 1001, 1001, test::kSpellbookGraphic);
    // Reset before reading, so a reopen list left by another test cannot mix with this file.
    desktopReset();
    ASSERT_TRUE(desktopRead(desktopWithContainerAndBook(kPack, kBook)));
    // The list follows the file's order: container first, then spellbook.
    ASSERT_EQ(desktopReopenList(), (std::vector<uint32_t> { kPack, kBook }));

    // Opening the container removes it from the list. The book still waits, so the reopening is
    // not finished.
    dispatch(fixedPacket(0x24).u32(kPack).u16(0x003C).bytes());
    EXPECT_EQ(desktopReopenList(), (std::vector<uint32_t> { kBook }));
    EXPECT_FALSE(desktopReopenFinished());
    // The new window is at the head of the gump list and sits at the file's (33, 44).
    CGump* pack = gumpListHead();
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(pack->is(GumpKind::ContainerGump));
    EXPECT_EQ(pack->x(), 33);
    EXPECT_EQ(pack->y(), 44);

    // The spellbook window takes the place the file kept for it.
    auto* book = new CGump;
    gumpLink(book, nullptr);
    windows.spellbookWindow = book;
    dispatch(fixedPacket(0x24).u32(kBook).u16(0xFFFF).bytes());
    EXPECT_TRUE(desktopReopenList().empty());
    EXPECT_TRUE(desktopReopenFinished());
    EXPECT_EQ(book->x(), 55);
    EXPECT_EQ(book->y(), 66);
    // Windows are closed and the desktop state reset, so later tests start with neither.
    closeGump(book);
    closeGump(pack);
    desktopReset();
}

// The table of packets read and dropped, row by row: each id has its row's
// length in the packet table, and a packet of it (every byte 0x5A) through
// the dispatcher leaves the world as it was and tells the player nothing.
TEST_F(WorldObjectPackets, EveryIgnoredPacketHasItsLengthAndChangesNothing)
{
    // An item and a mobile in the world, so the snapshot would show any packet that touched
    // objects.
    Item* item = dropItem(kPacketItem, 1001, 1002);
    ASSERT_NE(item, nullptr);
    addMobile(0x00000B05, 1003, 1003);
    // 0: variable.
    const std::pair<uint8_t, uint16_t> rows[] = {
        { 0x3E, 37 },
        { 0x3F, 0 },
        { 0x40, 201 },
        { 0x43, 553 },
        { 0x44, 713 },
        { 0x45, 5 },
        { 0x57, 110 },
        { 0x69, 0 },
        { 0x6A, 3 },
        { 0xBB, 9 },
        { 0xC9, 6 },
        { 0xCA, 6 },
    };
    // One snapshot taken before the loop. Every row must leave the world exactly as it was at the
    // start, not just as the previous row left it.
    const std::string before = snapshot();
    for (const auto& [id, length] : rows) {
        SCOPED_TRACE(int(id));
        EXPECT_EQ(packetIsVariable(id), length == 0);
        EXPECT_EQ(packetFixedLength(id), length);
        // Variable packets get a length word from ServerPacket. Fixed ones take length − 1 filler
        // bytes after the id, so for 0x45 that is 1 + 4 = 5 bytes. Variable ones get 40 filler
        // bytes.
        ServerPacket packet = length == 0 ? ServerPacket(id) : fixedPacket(id);
        packet.fill(length == 0 ? 40 : length - 1, 0x5A);
        dispatch(packet.bytes());
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(state.messages.lines.empty());
    }
}

// 0x27, 0x28, 0x29 ----------------------------------------------------------

struct PickUpRejectCase {
    const char* name;
    // The reason byte of 0x27. The row's text is the one message expected, and restores says
    // whether the item comes back to where it lay.
    uint8_t reason;
    const char* text; // null: none
    bool restores;
};

class PickUpReject : public test::WorldPacketTest, public testing::WithParamInterface<PickUpRejectCase> { };

TEST_P(PickUpReject, PutsTheItemBackAndSaysWhy)
{
    const PickUpRejectCase& row = GetParam();
    Item* item = dropItem(kPacketItem, 1001, 1002);
    // Picking up takes the item out of the world and starts the drag. A rejection must end the
    // drag, and for most reasons it must put the item back.
    pickUpItem(*item, 1);
    ASSERT_EQ(findItemBySerial(kPacketItem), nullptr);
    ASSERT_TRUE(dragState().dragging);
    dispatch(fixedPacket(0x27).u8(row.reason).bytes());
    EXPECT_FALSE(dragState().dragging);
    Item* back = findItemBySerial(kPacketItem);
    // Reason 5 ends the drag silently without putting the item back. An unknown reason (200) puts
    // it back without a message.
    EXPECT_EQ(back != nullptr, row.restores);
    if (back) {
        EXPECT_EQ(back->x, 1001);
        EXPECT_EQ(back->y, 1002);
    }
    if (row.text) {
        ASSERT_EQ(state.messages.lines.size(), 1u);
        EXPECT_EQ(state.messages.lines[0].text, row.text);
    } else {
        EXPECT_TRUE(state.messages.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Reasons, PickUpReject,
    testing::Values(PickUpRejectCase { "CannotLift", 0, "You can not pick that up.", true },
        PickUpRejectCase { "TooFar", 1, "That is too far away.", true },
        PickUpRejectCase { "OutOfSight", 2, "That is out of sight.", true },
        PickUpRejectCase { "NotYours", 3, "That item does not belong to you.  You'll have to steal it.", true },
        PickUpRejectCase { "AlreadyHolding", 4, "You are already holding an item.", true },
        PickUpRejectCase { "Silent", 5, nullptr, false }, PickUpRejectCase { "Unknown", 200, nullptr, true }),
    [](const testing::TestParamInfo<PickUpRejectCase>& row) { return std::string(row.param.name); });

TEST_F(WorldObjectPackets, DropAnswersEndThePendingPickUp)
{
    // Both drop answers, 0x28 and the bare 0x29, end a pending drag.
    for (const Bytes& packet : { fixedPacket(0x28).u16(0).u16(0).bytes(), fixedPacket(0x29).bytes() }) {
        dragState().dragging = true;
        dispatch(packet);
        EXPECT_FALSE(dragState().dragging);
    }
}

// 0x41 ----------------------------------------------------------------------

// The edit server rewrites tile records while objects of them stand in the
// world, with the program's own world state behind the shard sessions.
class TileDataEdit : public test::WorldPacketTest {
protected:
    // Puts the fixture's own world state behind the shard sessions, keeping the previous one, and
    // turns on edit-server mode for the 0x41 packets.
    void SetUp() override
    {
        WorldPacketTest::SetUp();
        m_previousWorld = installShardWorldState(worldShardState());
        setEditServerMode(true);
    }
    // Undoes SetUp in reverse order before the base teardown, so the previous world state is back
    // while the fixture cleans up.
    void TearDown() override
    {
        setEditServerMode(false);
        installShardWorldState(m_previousWorld);
        WorldPacketTest::TearDown();
    }

    // The item group holding `id` as the process holds it, with `id`'s
    // flags, height and (when given) name replaced.
    static Bytes itemGroupEdit(int32_t id, uint32_t flags, uint8_t height, const char* name = nullptr)
    {
        // The new name is copied up to the field's size and the rest is left zero. A longer name
        // is cut.
        TileName newName {};
        if (name)
            std::copy(name, name + std::min(std::strlen(name), newName.size()), newName.begin());
        // Records travel in groups of 32. For example, id 70 belongs to group kFirstItemGroup + 2
        // starting at tile 64.
        const int32_t first = id / 32 * 32;
        ServerPacket packet(0x41);
        packet.u32(uint32_t(TileData::kFirstItemGroup + id / 32)).u32(0);
        for (int32_t tile = first; tile < first + 32; ++tile) {
            const TileDataItem& record = tileData().item(tile);
            // Every record of the group is written back from the loaded data, so only id's flags,
            // height and name can differ after the edit.
            packet.u32(tile == id ? flags : record.flags)
                .u8(record.weight)
                .u8(record.quality)
                .u32(record.extra6)
                .u16(record.animationId)
                .u16(record.extra12)
                .u16(record.tileExtra)
                .u8(tile == id ? height : record.height)
                .bytes(tile == id && name ? Bytes(newName.begin(), newName.end())
                                          : Bytes(record.name.begin(), record.name.end()));
        }
        return packet.bytes();
    }

    // The graphics of a world cell's list, head first.
    static std::vector<uint16_t> cellGraphics(int32_t x, int32_t y)
    {
        // Walks the cell's list from its head through cellNext, keeping only non-mobile objects
        // that have an item tile. The order is the cell's draw order.
        std::vector<uint16_t> graphics;
        for (const WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
             object = object->cellNext()) {
            if (object->hasItemTile() && !object->isMobile())
                graphics.push_back(static_cast<const StaticObject*>(object)->graphic);
        }
        return graphics;
    }

private:
    ShardWorldState* m_previousWorld = nullptr;
};

TEST_F(TileDataEdit, ObjectsOfAChangedRecordTakeItsLightAnimationAndPlaceInTheCell)
{
    constexpr uint32_t kRug = 0x40000201;
    constexpr uint32_t kHeldLamp = 0x40000202;
    // Equips a lamp on the player. Held lamps are linked in the light list even though they are
    // not in the world list.
    dispatch(fixedPacket(0x2E).u32(kHeldLamp).u16(test::kLampGraphic).u8(0).u8(2).u32(kPlayerSerial).u16(0).bytes());
    Item* lamp = findItemBySerial(kHeldLamp);
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(LightSourceList::isLinked(lamp));
    dispatch(ServerPacket(0x1A).u32(kPacketItem).u16(kShirt).u16(1001).u16(1002).u8(0).bytes());
    dispatch(ServerPacket(0x1A).u32(kRug).u16(test::kFlatGraphic).u16(1001).u16(1002).u8(0).bytes());
    Item* shirt = findItemBySerial(kPacketItem);
    ASSERT_NE(shirt, nullptr);
    ASSERT_TRUE(shirt->isPlaced());
    // The shirt (height 1) stands after the flat rug of its own z.
    ASSERT_EQ(cellGraphics(1001, 1002), (std::vector<uint16_t> { test::kFlatGraphic, kShirt }));
    ASSERT_FALSE(LightSourceList::isLinked(shirt));

    // Now a flat background light that animates.
    dispatch(itemGroupEdit(kShirt, kTileLightSource | kTileAnimated | kTileBackground, 0));
    EXPECT_TRUE(LightSourceList::isLinked(shirt));
    EXPECT_TRUE(AnimatedList::isLinked(shirt));
    EXPECT_EQ(cellGraphics(1001, 1002), (std::vector<uint16_t> { kShirt, test::kFlatGraphic }));
    // The lamp in the player's hand is not in the world list and still shines.
    EXPECT_TRUE(LightSourceList::isLinked(lamp));

    // And back to a plain shirt: it leaves both lists.
    dispatch(itemGroupEdit(kShirt, 0, 1));
    EXPECT_FALSE(LightSourceList::isLinked(shirt));
    EXPECT_FALSE(AnimatedList::isLinked(shirt));
    EXPECT_EQ(cellGraphics(1001, 1002), (std::vector<uint16_t> { test::kFlatGraphic, kShirt }));
}

// The world's lights as the light pass is told of them: how often each
// object's light was redrawn.
class RecordingLights final : public WorldLights {
public:
    // Counts how often each object's light is invalidated. An object never redrawn has no entry,
    // so an empty map means no redraw at all.
    void invalidateLight(StaticObject& object) override { ++redrawn[&object]; }
    std::map<const StaticObject*, int32_t> redrawn;
};

// The edits the tile records' own test tells apart, as a server sends them
// into a world that holds the objects: a new name leaves the lights and the
// animations as they were, no light redrawn; a record that stops being a
// light takes its objects out of the lights, their light redrawn; one that
// starts to animate puts its objects in the animated list.
TEST_F(TileDataEdit, OnlyAChangeOfLightOrAnimationReachesTheLightsAndAnimations)
{
    constexpr uint32_t kStandingLamp = 0x40000203;
    dispatch(ServerPacket(0x1A).u32(kStandingLamp).u16(test::kLampGraphic).u16(1003).u16(1004).u8(0).bytes());
    dispatch(ServerPacket(0x1A).u32(kPacketItem).u16(kShirt).u16(1001).u16(1002).u8(0).bytes());
    Item* lamp = findItemBySerial(kStandingLamp);
    Item* shirt = findItemBySerial(kPacketItem);
    ASSERT_TRUE(lamp && shirt);
    ASSERT_TRUE(LightSourceList::isLinked(lamp));
    ASSERT_FALSE(AnimatedList::isLinked(shirt));
    RecordingLights lights;
    ScopedWorldService<WorldLights> lightsGuard(lights);

    // The lamp keeps its height, so only the name and then only the flags change between the two
    // edits.
    const uint8_t lampHeight = tileData().item(test::kLampGraphic).height;
    // Same light flag, new name: the lamp stays a light and no light is redrawn.
    dispatch(itemGroupEdit(test::kLampGraphic, kTileLightSource, lampHeight, "brass lamp"));
    EXPECT_EQ(tileNameText(tileData().item(test::kLampGraphic).name), "brass lamp");
    EXPECT_TRUE(LightSourceList::isLinked(lamp));
    EXPECT_TRUE(lights.redrawn.empty()) << "a name changes no light";

    // Clearing the flags unlinks the lamp and redraws its light at least once.
    dispatch(itemGroupEdit(test::kLampGraphic, 0, lampHeight));
    EXPECT_FALSE(LightSourceList::isLinked(lamp));
    EXPECT_GT(lights.redrawn[lamp], 0) << "the light that went out is redrawn";
    EXPECT_FALSE(AnimatedList::isLinked(shirt));

    // Only the animated flag is set, with the shirt's height kept. The shirt enters the animated
    // list but not the light list.
    dispatch(itemGroupEdit(kShirt, kTileAnimated, tileData().item(kShirt).height));
    EXPECT_TRUE(AnimatedList::isLinked(shirt));
    EXPECT_FALSE(LightSourceList::isLinked(shirt));
}

} // namespace
