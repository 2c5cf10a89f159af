#pragma once
// The depth and density attacks of the flood phase of the hostile run
// (support/hostile_flood.h): where the work grows with how deep things nest
// or how many share a place, rather than with the windows opened.
//   - "0x25 nested windows": a chain of containers, each in the one before,
//     then an opener for each in order: the container windows stay within
//     their cap though every open one holds the next.
//   - "0x25 deep chain": a chain far deeper than containers may nest; the
//     world keeps it to the bound, and each packet costs what it carries.
//   - "0x1D deep chain": the chain's outermost container deleted: what it
//     holds goes without the stack growing with the depth.
//   - "0x1A item heap", "0x78 mobile heap": ever more items, then mobiles
//     (each dressed), on the tiles round the player: no tile holds more
//     than its bound, and the frames that draw them stay short.
//   - "0x1A item spread", "0x78 mobile spread": more items, then mobiles,
//     than the world may hold, over the tiles in view.
//   - "0x25 sorted book": sixty thousand items into a book, which keeps its
//     contents in order, half in that order and half against it: each item
//     costs a walk of at most kMaxSortWalk of them.
// Each family's burst first deletes what the family before it made, so that
// each meets its own bound alone. depthBurst() runs on the server's thread,
// depthFigures() on the client's main thread once the burst was taken.

#include "support/world_packets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The families, in the order the phase sends them.
const std::vector<std::string>& depthFamilies();

// The burst of family `family` for the player `player` (of body `body`) at
// (x, y), where the earlier bursts may have moved him: he is put back first.
std::vector<WirePacket> depthBurst(size_t family, uint32_t player, uint16_t body, uint16_t x, uint16_t y);

// What the last family left, deleted as a server deletes it, one object a
// packet, what is held before what holds it: the bursts after the families
// (and the world's end at a logout) start from the world as it was.
std::vector<WirePacket> depthCleanup();

struct DepthFigures {
    // The items of the world (in it, in containers and worn; mobiles too),
    // and the mobiles among them.
    int32_t items { 0 };
    int32_t mobiles { 0 };
    // The most objects (and mobiles) one tile of the world holds.
    int32_t fullestTile { 0 };
    int32_t mostMobilesOnTile { 0 };
    // The deepest nesting: the containers round the most deeply held item.
    int32_t deepest { 0 };
};
// Main thread: the figures of the world now.
DepthFigures depthFigures();

// Empty, or the bounds the figures are past.
std::string depthCheck(const DepthFigures& figures);

} // namespace test
