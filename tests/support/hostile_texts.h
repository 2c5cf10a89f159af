#pragma once
// The overhead text families of the flood phase (support/hostile_flood.h):
// every mobile the world may hold stands round the player and says lines of
// about 210 characters, three each (times the scale); then the server
// deletes them all. The desktop holds its total of texts whoever said them,
// and a pass of the loop costs what the screen shows rather than what was
// said: the first family's world is drawn a while before its count.

#include "support/world_packets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The families' names, in the order of their bursts.
const std::vector<std::string>& textFloodFamilies();

// The burst of family `family` for the player at (x, y) comes in parts, sent
// one after the other (so that the server never holds the megabytes of a
// whole burst): how many, and part `part`. `scale` multiplies the lines each
// mobile says.
uint32_t textFloodParts(size_t family, uint32_t scale = 1);
std::vector<WirePacket> textFloodPart(size_t family, uint32_t part, uint16_t x, uint16_t y);

// Whether the family's world is drawn a while before its count.
bool textFloodSettles(size_t family);

// Main thread: the overhead texts on the desktop now.
int32_t overheadTextWindows();

} // namespace test
