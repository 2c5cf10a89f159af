#pragma once
// The race change's share of the test server's stage
// (stage_race_change.cpp): saying "race" brings the window that restyles
// the player, and the stage notes the answer.

#include "support/stage_part.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace test {

// One answer of the race change window as the stage heard it: cancelled,
// or the five values as they came (hues one above the picker's).
struct StageRaceChoice {
    bool cancelled = false;
    uint16_t skinHue = 0;
    uint16_t hair = 0;
    uint16_t hairHue = 0;
    uint16_t facialHair = 0;
    uint16_t facialHairHue = 0;
};

std::unique_ptr<StagePart> makeStageRaceChange();
// The answers the stage has heard since the last character entered, in
// order (any thread).
std::vector<StageRaceChoice> stageRaceChoices();

} // namespace test
