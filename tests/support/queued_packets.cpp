/*
 * Walks a connection's unsent send buffer, cutting packets by the length packetLength gives at
 * each start; a zero length, or one reaching past the fill, ends the walk.
 */
#include "support/queued_packets.h"

#include "net/game_connection.h"
#include "net/packet_table.h"

namespace test {

std::vector<std::vector<uint8_t>> queuedPackets(const GameConnection& connection)
{
    std::vector<std::vector<uint8_t>> packets;
    const uint8_t* bytes = connection.queuedBytes();
    const uint32_t fill = connection.sendFill();
    for (uint32_t at = 0; at < fill;) {
        const uint32_t length = packetLength(bytes + at);
        if (length == 0 || at + length > fill)
            break;
        packets.emplace_back(bytes + at, bytes + at + length);
        at += length;
    }
    return packets;
}

} // namespace test
