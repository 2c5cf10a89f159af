// The long runs' watchdog tells a main loop that hangs from one that a loaded
// machine slows: a loop that spins without a pass burns its stall time of
// processor time and is a hang; a loop that waits (for the cores, the disk)
// is one only after much longer on the clock.

#include "support/run_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using test::kBlockedStallFactor;
using test::kHangExitCode;
using test::LoopWatchdog;

constexpr uint32_t kStallMs = 300;

void sleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST(LoopWatchdog, ALoopThatSpinsWithoutAPassIsAHang)
{
    EXPECT_EXIT(
        {
            LoopWatchdog watchdog(kStallMs, "the spinning loop");
            watchdog.beat();
            volatile uint64_t turns = 0;
            for (;;)
                turns = turns + 1;
        },
        ::testing::ExitedWithCode(kHangExitCode), "the spinning loop made no pass");
}

TEST(LoopWatchdog, ALoopThatWaitsPastItsStallTimeIsNoHangUntilTheClockRunsFar)
{
    // Three stall times of waiting, as a pass held off the cores waits: the
    // loop goes on. The watch ends before the process does: the sanitizer's
    // clean-up at exit alone can take a stall time of processor time.
    EXPECT_EXIT(
        {
            {
                LoopWatchdog watchdog(kStallMs, "the waiting loop");
                watchdog.beat();
                sleepMs(3 * kStallMs);
                watchdog.beat();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // A wait that never ends is a hang all the same.
    EXPECT_EXIT(
        {
            LoopWatchdog watchdog(kStallMs, "the blocked loop");
            watchdog.beat();
            sleepMs(3 * kBlockedStallFactor * kStallMs);
            std::exit(0);
        },
        ::testing::ExitedWithCode(kHangExitCode), "the blocked loop made no pass");
}

} // namespace
