#pragma once
// The help request's share of the test server's stage (stage_help.cpp): the
// help menu a shard answers the menubar's Help button with, its answers to
// the choices in it, and the form a page to a game master is written in.

#include "support/stage_part.h"

#include <cstdint>
#include <memory>

namespace test {

// The server gump of the help menu (its type id), and the buttons in it.
inline constexpr uint32_t kStageHelpGump = 0x0000A11D;
inline constexpr uint32_t kStageHelpHowToPlay = 1;
inline constexpr uint32_t kStageHelpStuck = 2;
inline constexpr uint32_t kStageHelpPage = 3;
// The page's form (its type id): a line to write the page in, and its Send
// button.
inline constexpr uint32_t kStageHelpPageForm = 0x0000A11E;
inline constexpr uint32_t kStageHelpPageEntry = 1;
inline constexpr uint32_t kStageHelpPageSend = 1;
// What the stage says to each choice (to the page once it is sent).
inline constexpr char kStageHelpHowToPlayLine[]
    = "To walk, hold the right mouse button where you want to go; double-click a thing to use it.";
inline constexpr char kStageHelpStuckLine[] = "You are moved to a safe place.";
inline constexpr char kStageHelpPageLine[] = "Your page is queued: a game master will come to you.";

std::unique_ptr<StagePart> makeStageHelp();

} // namespace test
