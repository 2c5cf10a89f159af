// A shard behind the one the player sees, met in the whole program:
// headless against the test server's stage, once the world is shown, a
// second shard's session is made as the speech line's command makes it, and
// every id of the dispatcher's table comes on its connection: first on its
// login connection (secondary and not yet compressed), then on the game
// connection of a shard logged in behind (compressed), as the hostile
// traffic makes its packets (well formed where it can; the ids a logged-in
// shard behind may deliver, each with a well-formed packet of its own where
// the traffic makes none). None of them may open or close a window of the
// shown world, move its focus, its capture or its modal window, answer on the
// shown shard's connection, or change the shown world's session: the
// player's and the shard's names, the window title, the player, its place,
// facet, season and update range, the property lists. What a shard behind
// sends acts on its own session alone (the whitelisted ids keep their
// shard's data in its session for when it is shown). Last, every id the
// dispatcher keeps from a logged-in shard behind goes straight to its
// handler: none but the semi-visible marks may keep data in that shard's
// session, since the program never delivers it.

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "fixtures/server_packet.h"
#include "net/dispatcher_tables.h"
#include "net/packet_dispatcher.h"
#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "support/hostile_traffic.h"
#include "support/huffman_encoder.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/seasons.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The packets of each id: as many kinds as the traffic makes.
constexpr size_t kKindsPerId = 4;

// What the player sees of the shown world's windows: the desktop's windows
// in order, less the texts and effects that come and go by themselves.
struct ShownState {
    std::vector<CGump*> windows;
    CGump* focus = nullptr;
    CGump* modal = nullptr;
    CGump* capture = nullptr;

    static ShownState now()
    {
        ShownState state;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::OverheadText) || gump->is(GumpKind::DamageNumbers) || gump->is(GumpKind::Missile)
                || std::string_view(gump->typeName()) == "weather gump")
                continue;
            state.windows.push_back(gump);
        }
        state.focus = gumpFocus();
        state.modal = gumpModal();
        state.capture = service<GumpPointer>().pointerCapture();
        return state;
    }
    bool operator==(const ShownState&) const = default;
};

// The ids whose windows show whatever shard sends them, and why.
struct ShownFromAnyShard {
    uint8_t id;
    const char* why;
};
constexpr ShownFromAnyShard kShownFromAnyShard[] = {
    { 0xC3, "a GM call: the page queue spans the shards, and the call names the server it is on" },
};

bool isShownFromAnyShard(uint8_t id)
{
    for (const ShownFromAnyShard& row : kShownFromAnyShard) {
        if (row.id == id)
            return true;
    }
    return false;
}

// The shown world's session: what a packet of another shard must leave.
struct ShownSession {
    std::string account;
    std::string shard;
    std::string playerName;
    std::u16string title;
    uint32_t serial = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t facet = 0;
    int32_t season = 0;
    int32_t range = 0;
    size_t propertyLists = 0;

    static ShownSession now(const std::u16string& title)
    {
        ShownSession shown;
        const LoginSession& login = loginSession();
        shown.account = login.accountName;
        shown.shard = login.shardName;
        shown.playerName = login.playerName;
        shown.title = title;
        if (const PlayerMobile* self = player()) {
            shown.serial = self->serial;
            shown.x = self->x;
            shown.y = self->y;
            shown.z = self->z;
            shown.range = self->getUpdateRange();
        }
        shown.facet = mapView().currentFacet;
        shown.season = getSeason();
        shown.propertyLists = propertyCache().lists.size();
        return shown;
    }
    // The names of what differs.
    std::string changedFrom(const ShownSession& before) const
    {
        std::string changed;
        const auto note = [&](bool differs, const char* name) {
            if (differs)
                changed += std::string(changed.empty() ? "" : ", ") + name;
        };
        note(account != before.account, "account name");
        note(shard != before.shard, "shard name");
        note(playerName != before.playerName, "player name");
        note(title != before.title, "window title");
        note(serial != before.serial, "player serial");
        note(x != before.x || y != before.y || z != before.z, "player place");
        note(facet != before.facet, "facet");
        note(season != before.season, "season");
        note(range != before.range, "update range");
        note(propertyLists != before.propertyLists, "property lists");
        return changed;
    }
};

// What a shard's session keeps of its own world for when it is shown.
std::string sessionData(const ShardSession& session)
{
    std::string data = std::to_string(session.playerSerial) + " " + std::to_string(session.x) + ","
        + std::to_string(session.y) + "," + std::to_string(session.z) + " facet " + std::to_string(session.facet)
        + " season " + std::to_string(session.season) + " range " + std::to_string(session.updateRange) + " "
        + std::to_string(session.confirmByte) + "/" + std::to_string(session.confirmValue) + " "
        + std::string(session.playerName.data(), session.playerName.size()) + " marks "
        + std::to_string(session.semiVisible.size()) + " keys";
    for (uint32_t key : session.walkKeys)
        data += " " + std::to_string(key);
    return data;
}

using fixture::ServerPacket;

// Well-formed packets of each id a logged-in shard behind may deliver (the
// traffic's may be noise): an id added to the whitelist needs a row here.
std::vector<test::WirePacket> ownPackets(uint8_t id, uint32_t player)
{
    switch (id) {
    case 0x1B: // its login confirmed, somewhere else
        return { ServerPacket(0x1B, ServerPacket::Length::Fixed)
                     .u32(0x00005555)
                     .u32(0)
                     .u16(400)
                     .u16(2000)
                     .u16(2100)
                     .u16(7)
                     .u8(2)
                     .u8(1)
                     .u32(0)
                     .u16(0)
                     .u16(0)
                     .u16(6144)
                     .u16(4096)
                     .fill(6, 0)
                     .bytes() };
    case 0x73: // a keep-alive
        return { ServerPacket(0x73, ServerPacket::Length::Fixed).u8(9).bytes() };
    case 0x8C: // a relay to its game server
        return { ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(0x7F000001).u16(2593).u32(0x1234).bytes() };
    case 0xA9: { // its character list: one character, and a start place
        ServerPacket list(0xA9);
        list.u8(1).text("Second", 30).text("", 30).fill(4 * 60, 0);
        list.u8(1).u8(0).text("Town", 31).text("Inn", 31).u32(0);
        return { list.bytes() };
    }
    case 0xBD: // the version asked
        return { ServerPacket(0xBD).bytes() };
    case 0xBE: // the assistant's version asked
        return { ServerPacket(0xBE).u32(player).bytes() };
    case 0xBC: // its season
        return { ServerPacket(0xBC, ServerPacket::Length::Fixed).u8(3).u8(0).bytes() };
    case 0xBF: // its step keys and its facet, the general information it keeps
        return { ServerPacket(0xBF).u16(1).u32(11).u32(12).u32(13).u32(14).u32(15).u32(16).bytes(),
            ServerPacket(0xBF).u16(8).u8(1).bytes() };
    case 0xC3: { // a GM's call
        ServerPacket call(0xC3);
        call.u32(0).u32(4).u32(1).u32(2).u32(player).u8(4).fill(4, 'n');
        call.u16(0).u8(5).fill(5, 's').u32(100).u16(3);
        call.fill(28, 0).u8(1).fill(3, 'e').u16(3).fill(6, 'h');
        return { call.bytes() };
    }
    case 0xC8: // its update range
        return { ServerPacket(0xC8, ServerPacket::Length::Fixed).u8(5).bytes() };
    case 0xCB: // the GM queue's count
        return { ServerPacket(0xCB, ServerPacket::Length::Fixed).u16(0).u32(3).bytes() };
    default:
        return {};
    }
}

std::string hexId(uint8_t id)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[id >> 4] + digits[id & 15];
}

class ShardBehindSession final : public app_test::SteppedScenario {
private:
    // Every id of the table on a fresh connection of a shard behind: its
    // login connection, or its game connection once logged in; the ids that
    // acted on the shown world, named.
    std::string floodBehind(bool loggedIn)
    {
        GameConnection* shown = currentGameConnection();
        PlayerMobile* self = player();
        if (!shown || !self)
            return " no world";
        test::HostileTraffic traffic(7);
        std::string acted;
        for (uint8_t id : kHandledPacketIds) {
            const ShownState before = ShownState::now();
            const ShownSession sessionBefore = ShownSession::now(window().title());
            const uint32_t queued = shown->sendFill();
            auto* connection = new GameConnection;
            connection->setSecondary(true);
            connection->setCompressed(loggedIn);
            ShardSession* behind = addShardSession("Behind", connection);
            std::vector<test::WirePacket> packets
                = traffic.floodBurst(id, kKindsPerId, 1, self->serial, uint16_t(self->x), uint16_t(self->y));
            if (loggedIn && isSecondaryWhitelisted(id)) {
                const std::vector<test::WirePacket> own = ownPackets(id, self->serial);
                packets.insert(packets.end(), own.begin(), own.end());
                if (own.empty())
                    acted += " " + hexId(id) + " (delivered, but has no well-formed packet here)";
            }
            for (const test::WirePacket& packet : packets) {
                // A refusal ends the session behind: the rest of its packets
                // have no connection to come on.
                if (!isLiveSession(behind))
                    break;
                // A logged-in shard's stream is compressed as its server sends it.
                std::vector<uint8_t> bytes;
                if (loggedIn)
                    test::huffmanEncodePacket(packet, bytes);
                else
                    bytes = packet;
                connection->receiveBytes(bytes.data(), bytes.size());
            }
            // The pump forgets the session it dispatched for after its pass.
            setCurrentSession(nullptr);
            if (isLiveSession(behind))
                discardSession(behind);
            const ShownState after = ShownState::now();
            if (!(after == before) && !(loggedIn && isShownFromAnyShard(id)))
                acted += " " + hexId(id) + " (windows " + std::to_string(before.windows.size()) + " -> "
                    + std::to_string(after.windows.size()) + ")";
            if (currentGameConnection() != shown || shown->sendFill() != queued)
                acted += " " + hexId(id) + " (answered on the shown shard)";
            const std::string changed = ShownSession::now(window().title()).changedFrom(sessionBefore);
            if (!changed.empty())
                acted += " " + hexId(id) + " (" + changed + ")";
        }
        return acted.empty() ? " none" : acted;
    }

    // Every id the dispatcher keeps from a logged-in shard behind, handed to
    // its handler as the dispatcher would were it delivered: a handler that
    // keeps something in that shard's session has a branch the program never
    // reaches, and the shard loses it. Refusals (a close, a message) are
    // not kept data. The semi-visible marks are the one such branch by
    // design: a shard behind would name objects of the world shown, not of
    // its own, and its marks go with the packets the dispatcher keeps. Their
    // packets mark the player as well as what the traffic draws, so the
    // branch is met whatever serials the draws give.
    std::string undeliveredBranches()
    {
        PlayerMobile* self = player();
        if (!self)
            return " no world";
        test::HostileTraffic traffic(7);
        std::string kept;
        for (uint8_t id : kHandledPacketIds) {
            const PacketHandler handler = registeredPacketHandler(id);
            if (isSecondaryWhitelisted(id) || !handler)
                continue;
            auto* connection = new GameConnection;
            connection->setSecondary(true);
            connection->setCompressed(true);
            ShardSession* behind = addShardSession("Behind", connection);
            const std::string before = sessionData(*behind);
            std::vector<test::WirePacket> burst
                = traffic.floodBurst(id, kKindsPerId, 1, self->serial, uint16_t(self->x), uint16_t(self->y));
            if (id == 0xC4)
                burst.push_back(test::semiVisiblePacket(self->serial, 1));
            for (const test::WirePacket& packet : burst) {
                if (!isLiveSession(behind) || !player())
                    break;
                setCurrentSession(behind);
                handler(packet.data());
                setCurrentSession(nullptr);
            }
            if (isLiveSession(behind)) {
                if (sessionData(*behind) != before)
                    kept += " " + hexId(id);
                discardSession(behind);
            }
            self = player();
            if (!self)
                return kept + " (the world ended)";
        }
        return kept.empty() ? " none" : kept;
    }

    void addSteps() override
    {
        addLoginRoad();
        step("in the world", nullptr, [this] { return settled(loginSession().loggedIn && player() != nullptr); });
        step(
            "every id from a shard logging in behind",
            [this] {
                std::fprintf(stderr, "ids that acted on the shown world:%s\n", floodBehind(false).c_str());
                std::fprintf(stderr, "from a shard logged in behind:%s\n", floodBehind(true).c_str());
                std::fprintf(stderr, "sessions left: %zu\n", sessionList().size());
                std::fprintf(stderr, "kept by a handler, never delivered:%s\n", undeliveredBranches().c_str());
            },
            [this] {
                end();
                return true;
            });
    }
};

[[noreturn]] void playShardBehind(const fixture::ClientDirectory& client)
{
    ShardBehindSession session;
    app_test::playAgainstStage(client, session, false);
}

class HeadlessShardBehind : public app_test::HeadlessClientTest {
protected:
    HeadlessShardBehind()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessShardBehind, NoIdFromAShardBehindActsOnTheShownWorld)
{
    EXPECT_EXIT(playShardBehind(client), ::testing::ExitedWithCode(0),
        "ids that acted on the shown world: none\n"
        "from a shard logged in behind: none\n"
        "sessions left: 1\n"
        "kept by a handler, never delivered: 0xC4\n");
}

} // namespace
