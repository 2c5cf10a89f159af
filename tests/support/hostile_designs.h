#pragma once
// The house design families of the flood phase (support/hostile_flood.h).
// Each burst puts custom houses round the player (world items of the sample
// house multi), sends them whole designs (0xD8) with as many pieces as a
// packet carries, each house many times over, and deletes the houses at the
// end, so that the families after it start from the world as it was. The
// families differ in where the pieces stand: many houses two cells apart
// whose pieces pile up on the same cells, one house whose pieces all stand
// on one cell, and one house whose pieces each stand on a cell of their own.
// Then the totals: thirty houses close together, each with a whole design
// (the world's total of house pieces), and the design cache: four hundred
// houses each with a whole design (the cache's total of records), then the
// session ends (the player saves the desktop with the cache, as a logout
// does, and the server drops the connection), so that the client writes the
// cache and reads it at the next world entry, and ends again with a file
// planted in the cache's place while the client is out (270 MB, its front
// full of entries), which the next entry reads. `scale` multiplies the
// houses (and the planted file).

#include "support/world_packets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The families' names, in the order of their bursts.
const std::vector<std::string>& designFloodFamilies();

// The burst of family `family` for the player standing at (x, y).
std::vector<WirePacket> designFloodBurst(size_t family, uint16_t x, uint16_t y, uint32_t scale = 1);

// Whether the family's burst ends the session (the client logs in again),
// and whether a file is planted in the cache's place while it is out.
bool designFloodEndsSession(size_t family);
bool designFloodPlants(size_t family);

// Writes the planted file at `path`: entries of as many records as the
// cache reads in one, past the most bytes it reads, then a file this many
// MiB long (the rest a hole, which costs no disk). False when it cannot.
bool plantDesignCacheFile(const std::string& path, uint64_t mebibytes);
// The planted file's size for `scale`.
uint64_t plantedCacheMebibytes(uint32_t scale);

} // namespace test
