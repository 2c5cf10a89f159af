#pragma once
// The skill window's part of the test server's stage (stage_skills.cpp).

#include "support/stage_part.h"

#include <cstdint>
#include <memory>

namespace test {

// The skill the stage raises by 0.1 each time the player uses it (Hiding),
// and its value on entering, in tenths.
inline constexpr int32_t kStageRisingSkill = 21;
inline constexpr uint16_t kStageRisingStart = 500;

// The sum of every skill's value on entering, in tenths: what a skill window
// of the player totals before any skill rose.
int32_t stageSkillsTotal();

std::unique_ptr<StagePart> makeStageSkills();

} // namespace test
