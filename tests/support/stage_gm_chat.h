#pragma once
// The GM chat's part of the test server's stage (stage_gm_chat.cpp): saying
// "gm" has the stage's game master ask for a chat over the messenger.

#include "support/stage_part.h"

#include <memory>

namespace test {

std::unique_ptr<StagePart> makeStageGmChat();

} // namespace test
