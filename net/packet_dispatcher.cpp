#include "net/packet_dispatcher.h"

#include "core/error_report.h"
#include "net/dispatcher_tables.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "net/shard_sessions.h"

#include <algorithm>
#include <array>

namespace {

struct DispatchTable {
    std::array<PacketHandler, 256> handlers {};
    std::array<uint32_t, 256> unregistered {};
};

DispatchTable& table()
{
    static DispatchTable dispatch;
    return dispatch;
}

bool isHandledId(uint8_t id) { return std::binary_search(kHandledPacketIds.begin(), kHandledPacketIds.end(), id); }

} // namespace

PacketRoute packetRoute(uint8_t id)
{
    if (id == kPausePacketId)
        return PacketRoute::Pause;
    return isHandledId(id) ? PacketRoute::Handler : PacketRoute::Ignored;
}

bool isSecondaryWhitelisted(uint8_t id)
{
    return std::find(kSecondaryWhitelist.begin(), kSecondaryWhitelist.end(), id) != kSecondaryWhitelist.end();
}

bool isLoginRoadWhitelisted(uint8_t id)
{
    return std::find(kLoginRoadWhitelist.begin(), kLoginRoadWhitelist.end(), id) != kLoginRoadWhitelist.end();
}

bool registerPacketHandler(uint8_t id, PacketHandler handler)
{
    if (packetRoute(id) != PacketRoute::Handler)
        return false;
    table().handlers[id] = handler;
    return true;
}

PacketHandler registeredPacketHandler(uint8_t id) { return table().handlers[id]; }

void clearPacketHandlers() { table().handlers.fill(nullptr); }

uint32_t unregisteredPacketCount(uint8_t id) { return table().unregistered[id]; }

void clearUnregisteredPacketCounts() { table().unregistered.fill(0); }

void dispatchGamePacket(GameConnection& connection, const uint8_t* packet)
{
    // The pump reaches connections only through their sessions, so the
    // packet's session is found; a connection fed outside the pump has none.
    ShardSession* session = sessionForConnection(&connection);
    setCurrentSession(session);

    uint8_t id = packet[0];
    // A shard behind the shown one delivers only a few kinds, and what it
    // may not deliver is not counted either: once logged in (its game
    // connection is compressed) those of the whitelist, and before, on its
    // login connection, those of the login road. Whatever else it sent would
    // act on the world and the windows the player sees, which are the shown
    // shard's: a gump opened there would answer the shown shard.
    if (&connection != currentGameConnection()) {
        if (connection.isCompressed() && !isSecondaryWhitelisted(id))
            return;
        if (!connection.isCompressed() && session && !isLoginRoadWhitelisted(id))
            return;
    }
    connection.countReceivedPacket(packet, packetLength(packet));

    switch (packetRoute(id)) {
    case PacketRoute::Pause:
        // A resume (byte 1 = 0) only matters while paused, and the framing
        // handles it there.
        if (packetLength(packet) >= 2 && packet[1] != 0)
            connection.pauseDelivery();
        return;
    case PacketRoute::Ignored:
        return;
    case PacketRoute::Handler:
        break;
    }
    if (PacketHandler handler = table().handlers[id]) {
        handler(packet);
        return;
    }
    // The handler of this id lives in a part of the client not built yet: the
    // framing has already skipped the packet by its length.
    if (table().unregistered[id]++ == 0)
        reportPlain("No handler yet for packet 0x%02X; skipped.\n", unsigned(id));
}
