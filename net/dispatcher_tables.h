#pragma once
// The dispatcher's constant tables.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kHandledPacketIdCount = 130;
inline constexpr size_t kSecondaryWhitelistSize = 14;
inline constexpr size_t kLoginRoadWhitelistSize = 5;

extern const std::array<uint8_t, kHandledPacketIdCount> kHandledPacketIds;
extern const std::array<uint8_t, kSecondaryWhitelistSize> kSecondaryWhitelist;
// What a login server sends a shard logging in behind the shown one, on its
// login connection: a refusal, the shard list, the relay to the game server
// (and the pause).
extern const std::array<uint8_t, kLoginRoadWhitelistSize> kLoginRoadWhitelist;
