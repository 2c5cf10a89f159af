#pragma once
// The window families that open one window for each thing a packet names,
// for the flood phase of the hostile run (support/hostile_flood.h). A
// family's burst first makes its things as a server makes them, each with a
// serial of its own (items on the ground beside the player, mobiles next to
// him, a trade's two boxes, a board's message), then sends one opener for
// each, more of them than the family's bound. The server-described windows
// come with the largest layouts a packet carries: a plain layout that fills
// the packet, and a compressed one that unpacks to the largest block the
// client takes, each full of elements as large as the screen and of
// elements a hundred thousand pixels wide at the far end of the int32 range.

#include "support/world_packets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct OpenerFamily {
    // The burst's name in the report: the opener's id and what it opens.
    std::string name;
    // The type name of the family's windows, and how many may stand open.
    std::string window;
    int32_t cap;
};

// Every family the flood opens one window per serial of.
const std::vector<OpenerFamily>& openerFamilies();

// The burst of family `family` for the player `player` (of body `body`):
// the player put back at (x, y), where the earlier bursts may have moved
// him, the family's things beside him, then its openers.
std::vector<WirePacket> openerBurst(size_t family, uint32_t player, uint16_t body, uint16_t x, uint16_t y);

} // namespace test
