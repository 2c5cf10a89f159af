#pragma once
// The status windows' part of the test server's stage (stage_status.cpp).

#include "support/stage_part.h"

#include <cstdint>
#include <memory>

namespace test {

// The player's gold and weight in the full status the stage sends on
// entering and for every status request.
inline constexpr uint32_t kStagePlayerGold = 1234;
inline constexpr uint16_t kStagePlayerWeight = 140;

std::unique_ptr<StagePart> makeStageStatus();

} // namespace test
