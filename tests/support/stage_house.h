#pragma once
// The house designer's share of the stage (tests/support/stage_house.cpp):
// the player's own customizable house and the design mode a "design" speech
// starts.

#include "support/stage_part.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace test {

inline constexpr uint32_t kStageHouseSerial = 0x40000500;
// The house's own design puts a lintel over its porch, where design mode
// takes the player, and a gable (a roof piece that is also a wall) on its
// south wall, just below the lintel's height, from the house's cell.
inline constexpr int32_t kStageHouseLintelZ = 20;
inline constexpr int32_t kStageHouseGableX = 2;
inline constexpr int32_t kStageHouseGableY = 2;
inline constexpr int32_t kStageHouseGableZ = 17;

std::unique_ptr<StagePart> makeStageHouse();
// The design sub-commands the stage has received since the last character
// entered, in order (any thread).
std::vector<uint16_t> stageHouseCommands();

} // namespace test
