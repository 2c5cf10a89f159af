// What a shard behind the shown one sends never shows in the shown world:
// a sign, a help text and a damage number, each on the login connection of
// a shard logging in behind and on the game connection of one logged in,
// through the real dispatcher. The dispatcher keeps them from such a shard
// (the login road's list and the logged-in shard's whitelist hold none of
// them); the same packet on the shown connection shows, so each row can
// tell.

#include "windows/windows_test_support.h"

#include "fixtures/server_packet.h"
#include "gump/gump_manager.h"
#include "gump/window_families.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/shard_sessions.h"
#include "protocol/protocol_handlers.h"
#include "windows/damage_and_name_windows.h"
#include "windows/help_text_popup.h"
#include "windows/server_window_packets.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"

#include <gtest/gtest.h>

namespace {
namespace shard_behind_windows {

using fixture::ServerPacket;

enum class Road { LoginConnection, GameConnection };

struct BehindCase {
    const char* name;
    Road road;
    std::vector<uint8_t> (*packet)(uint32_t playerSerial);
    bool (*shows)();
};

int32_t countOf(bool (*matches)(CGump&))
{
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        count += matches(*gump) ? 1 : 0;
    return count;
}

std::vector<uint8_t> signPacket(uint32_t)
{
    return ServerPacket(0x8B).u32(0x40000B01).u16(260).u16(1).u8(0).u16(5).text("Inn", 5).bytes();
}

std::vector<uint8_t> helpTextPacket(uint32_t playerSerial)
{
    return ServerPacket(0xB7).u32(playerSerial).u16(u'H').u16(u'i').u16(0).bytes();
}

std::vector<uint8_t> damagePacket(uint32_t playerSerial)
{
    return ServerPacket(0x0B, ServerPacket::Length::Fixed).u32(playerSerial).u16(37).bytes();
}

bool signShows()
{
    return countOf([](CGump& gump) { return gump.boundFamily() == WindowFamily::Signs; }) > 0;
}
bool helpTextShows() { return helpTextPopup() != nullptr; }
bool damageShows()
{
    return countOf([](CGump& gump) { return gump.is(GumpKind::DamageNumbers); }) > 0;
}

class ShardBehindWindows : public windows_test::WindowDesktop, public testing::WithParamInterface<BehindCase> {
protected:
    ShardBehindWindows()
    {
        clearPacketHandlers();
        registerProtocolHandlers();
        registerServerWindowHandlers();
        auto* view = new WorldViewGump(false);
        view->setVisible(true);
        // Help popups show whatever the language is.
        checkClientLanguage();
        helpPopupSettings().enabled = true;
    }
    ~ShardBehindWindows() override
    {
        clearPacketHandlers();
        destroyAllSessions();
        resetHelpPopups();
    }

    ScopedService<DamageWindows> scopedDamage { damageNumberWindows() };
};

TEST_P(ShardBehindWindows, WhatItSendsDoesNotShowInTheShownWorld)
{
    const BehindCase& row = GetParam();
    GameConnection* shown = currentGameConnection();
    addShardSession("Shown", shown);
    auto* connection = new GameConnection;
    connection->setSecondary(true);
    connection->setCompressed(row.road == Road::GameConnection);
    addShardSession("Behind", connection);

    const std::vector<uint8_t> packet = row.packet(player()->serial);
    const uint32_t queued = shown->sendFill();
    dispatchGamePacket(*connection, packet.data());
    EXPECT_FALSE(row.shows()) << "a shard behind the shown one showed it";
    EXPECT_EQ(shown->sendFill(), queued);
    EXPECT_FALSE(isLoginRoadWhitelisted(packet[0]));
    EXPECT_FALSE(isSecondaryWhitelisted(packet[0]));

    dispatchGamePacket(*shown, packet.data());
    EXPECT_TRUE(row.shows()) << "the shown shard's own packet shows";
}

const BehindCase kCases[] = {
    { "SignOnTheLoginConnection", Road::LoginConnection, signPacket, signShows },
    { "SignOnTheGameConnection", Road::GameConnection, signPacket, signShows },
    { "HelpTextOnTheLoginConnection", Road::LoginConnection, helpTextPacket, helpTextShows },
    { "HelpTextOnTheGameConnection", Road::GameConnection, helpTextPacket, helpTextShows },
    { "DamageNumberOnTheLoginConnection", Road::LoginConnection, damagePacket, damageShows },
    { "DamageNumberOnTheGameConnection", Road::GameConnection, damagePacket, damageShows },
};

INSTANTIATE_TEST_SUITE_P(Windows, ShardBehindWindows, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<BehindCase>& row) { return std::string(row.param.name); });

} // namespace shard_behind_windows
} // namespace
