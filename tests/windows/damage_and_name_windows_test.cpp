// The world packets' damage numbers and name-plate names reach their windows:
// packets through the real dispatcher, with the services the program
// installs at start-up.

#include "windows/windows_test_support.h"

#include "fixtures/server_packet.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "windows/damage_and_name_windows.h"
#include "windows/damage_numbers.h"
#include "windows/name_plate_gump.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixture::ServerPacket;

constexpr uint32_t kOther = 0x00000901;

class WorldPacketWindows : public windows_test::WindowDesktop {
protected:
    WorldPacketWindows()
    {
        clearPacketHandlers();
        registerProtocolHandlers();
        // A world view is made and shown before any packet arrives; the fixture keeps no pointer
        // to it.
        auto* view = new WorldViewGump(false);
        view->setVisible(true);
    }
    // Handlers are cleared again so the ones registered here do not reach the next test.
    ~WorldPacketWindows() override { clearPacketHandlers(); }

    // Raw bytes go through the real dispatcher on the current connection, so each packet reaches
    // the handlers the constructor registered.
    static void dispatch(const std::vector<uint8_t>& bytes)
    {
        dispatchGamePacket(*currentGameConnection(), bytes.data());
    }

    // Walks the whole gump list from its head and keeps every damage-number window, in list order.
    static std::vector<DamageNumbersGump*> damageNumbers()
    {
        std::vector<DamageNumbersGump*> found;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (gump->is(GumpKind::DamageNumbers))
                found.push_back(static_cast<DamageNumbersGump*>(gump));
        }
        return found;
    }

    // Members are built before the constructor body runs and destroyed after the destructor's, so
    // both services cover every packet a test dispatches.
    ScopedService<DamageWindows> scopedDamage { damageNumberWindows() };
    ScopedService<NamePlateNames> scopedNames { namePlateNameWindows() };
};

// One row per packet form: the builder is given the target's serial, and the row holds the hue and
// text the number must show.
struct DamageCase {
    const char* name;
    bool onPlayer;
    std::vector<uint8_t> (*packet)(uint32_t serial);
    uint16_t hue;
    const char* text;
};

class DamagePackets : public WorldPacketWindows, public testing::WithParamInterface<DamageCase> { };

TEST_P(DamagePackets, ShowARisingNumberOverTheMobile)
{
    const DamageCase& row = GetParam();
    Mobile* other = addMobile(kOther, player()->x + 1, player()->y + 1);
    ASSERT_NE(other, nullptr);
    // The row picks the target: the player, or the mobile one tile off diagonally.
    const uint32_t serial = row.onPlayer ? player()->serial : other->serial;
    // No damage shows nothing.
    dispatch(ServerPacket(0x0B, ServerPacket::Length::Fixed).u32(serial).u16(0).bytes());
    EXPECT_TRUE(damageNumbers().empty());
    // Both builders carry an amount of 37, so every row expects the text "37"; only the target
    // changes the hue, 52 on the player and 33 on another.
    dispatch(row.packet(serial));
    std::vector<DamageNumbersGump*> shown = damageNumbers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->serial(), serial);
    EXPECT_EQ(shown[0]->text(), row.text);
    EXPECT_EQ(shown[0]->hue(), row.hue);
}

// The 0x0B form: a serial and a 16-bit amount.
std::vector<uint8_t> damageWord(uint32_t serial)
{
    return ServerPacket(0x0B, ServerPacket::Length::Fixed).u32(serial).u16(37).bytes();
}

// The 0xBF form: subcommand 0x22, a byte 1, the serial and an 8-bit amount.
std::vector<uint8_t> generalInfoDamage(uint32_t serial)
{
    return ServerPacket(0xBF).u16(0x22).u8(1).u32(serial).u8(37).bytes();
}

INSTANTIATE_TEST_SUITE_P(WorldPacketWindows, DamagePackets,
    testing::Values(DamageCase { "DamageOnAnother", false, damageWord, 33, "37" },
        DamageCase { "DamageOnThePlayer", true, damageWord, 52, "37" },
        DamageCase { "GeneralInfoDamageOnAnother", false, generalInfoDamage, 33, "37" }),
    [](const testing::TestParamInfo<DamageCase>& row) { return std::string(row.param.name); });

// A server hitting more mobiles at once than the numbers' bound: each new
// number makes room by the oldest, so the newest hits show.
TEST_F(WorldPacketWindows, DamageNumbersPastTheirBoundMakeRoomByTheOldest)
{
    constexpr uint32_t kFirstHit = 0x00100000;
    // Eight more hits than the bound, each on its own serial, so eight numbers must be dropped.
    constexpr uint32_t kHits = uint32_t(DamageNumbersGump::kMaxShown) + 8;
    for (uint32_t hit = 0; hit < kHits; ++hit)
        dispatch(damageWord(kFirstHit + hit));
    const std::vector<DamageNumbersGump*> shown = damageNumbers();
    ASSERT_EQ(shown.size(), DamageNumbersGump::kMaxShown);
    // Starts above every serial sent, so the minimum below is always one that is shown; after
    // eight evictions it is kFirstHit + 8.
    uint32_t oldest = kFirstHit + kHits;
    for (const DamageNumbersGump* number : shown)
        oldest = std::min(oldest, number->serial());
    EXPECT_EQ(oldest, kFirstHit + 8) << "the first hits went";
}

TEST_F(WorldPacketWindows, ANameAnswerFillsTheOpenNamePlate)
{
    Mobile* other = addMobile(kOther, player()->x + 1, player()->y + 1);
    ASSERT_NE(other, nullptr);
    auto* plate = new NamePlateGump(*other);
    gumpLink(plate, nullptr);
    plate->followMobile();
    ASSERT_TRUE(isValidGump(plate));
    // Registered under the mobile's serial, which is how the 0x98 answer finds this plate; erased
    // at the end so the entry does not outlive the test.
    gumpManager().allNames[other->serial] = plate;
    // A copy of the page before any answer, to compare against.
    const std::vector<uint16_t> blank = plate->page(0)->pixels;

    // An answer for another mobile leaves the plate as it is.
    dispatch(ServerPacket(0x98).u32(0x00000902).text("Someone", 30).bytes());
    EXPECT_EQ(plate->page(0)->pixels, blank);

    dispatch(ServerPacket(0x98).u32(kOther).text("Bob", 30).bytes());
    const std::vector<uint16_t>& drawn = plate->page(0)->pixels;
    EXPECT_NE(drawn, blank) << "the name is drawn";
    // Besides changing pixels, at least one of them must be the name colour.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), NamePlateGump::kNameColour), drawn.end());
    gumpManager().allNames.erase(other->serial);
}

} // namespace
