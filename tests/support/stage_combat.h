#pragma once
// The fight's share of the test server's stage (stage_combat.cpp): an
// attack on a figure of the stage makes it the player's combatant.

#include "support/stage_part.h"

#include <memory>

namespace test {

std::unique_ptr<StagePart> makeStageCombat();

} // namespace test
