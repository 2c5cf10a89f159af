#pragma once
// The house design families of the flood phase (support/hostile_flood.h).
// Each burst puts custom houses round the player (world items of the sample
// house multi), sends them whole designs (0xD8) with as many pieces as a
// packet carries, each house many times over, and deletes the houses at the
// end, so that the families after it start from the world as it was. The
// families differ in where the pieces stand: many houses two cells apart
// whose pieces pile up on the same cells, one house whose pieces all stand
// on one cell, and one house whose pieces each stand on a cell of their own.

#include "support/world_packets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The families' names, in the order of their bursts.
const std::vector<std::string>& designFloodFamilies();

// The burst of family `family` for the player standing at (x, y).
std::vector<WirePacket> designFloodBurst(size_t family, uint16_t x, uint16_t y);

} // namespace test
