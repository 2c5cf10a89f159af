#pragma once
// The stage's own life (stage_life.cpp): what a live shard does round the
// player while he plays, for a driver that plays the stage on its clock
// (StageWorld::play). A part of every stage; silent unless played.

#include "support/stage_part.h"

#include <cstdint>
#include <memory>

namespace test {

// The sparring partner, what he wears and wields, and the first of his
// corpses (one serial a cycle).
inline constexpr uint32_t kStageLifePartnerSerial = 0x00000310;
inline constexpr uint32_t kStageLifeShirtSerial = 0x40000800;
inline constexpr uint32_t kStageLifeBladeSerial = 0x40000801;
inline constexpr uint32_t kStageLifeCorpseSerial = 0x40000900;

std::unique_ptr<StagePart> makeStageLife();

} // namespace test
