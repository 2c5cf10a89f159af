// The clock the whole-client tests run the program under moves only as the
// main thread waits. The program's loop under it and under the system's own
// clock: the same steps in each tick, in the same order, frames on the same
// ticks, the one-second step as often, and the ticks on the same 50 ms
// schedule (exactly under the test clock; under the system clock a tick
// keeps to it within what the machine's sleeps allow). Which tick the
// one-second step falls on is the system clock's jitter: a tick a
// millisecond early leaves it to the next.

#include "app/game_tick.h"
#include "app/main_loop.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "support/fast_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kTicks = 24;
// A system-clock tick further than this from its place on the schedule was
// held up by the machine, not by the loop; such a run is tried again.
constexpr int64_t kDisturbedMs = 20;
constexpr int kAttempts = 8;

struct LoopRun {
    // Each tick's steps, by name, in the order they ran (the one-second
    // step counted apart).
    std::vector<std::string> ticks;
    int32_t seconds = 0;
    // The clock's time of each tick, from the first.
    std::vector<uint32_t> times;
};

// The program's loop on a headless window until kTicks ticks have run,
// under whatever clock is installed.
LoopRun runLoop()
{
    LoopRun run;
    GameTick tick;
    for (size_t i = 0; i < kTickStepCount; ++i) {
        const TickStep step = static_cast<TickStep>(i);
        tick.setStep(step, [&run, step] {
            if (step == TickStep::UpdatePointer) {
                run.times.push_back(platform::clock().tickMs());
                run.ticks.emplace_back();
            }
            if (step == TickStep::AgePendingRecords)
                ++run.seconds;
            else if (!run.ticks.empty())
                run.ticks.back() += std::string(tickStepName(step)) + " ";
        });
    }
    platform::HeadlessWindow window;
    MainLoop loop(window, tick, nullptr);
    loop.start();
    while (run.ticks.size() <= kTicks)
        loop.runPass();
    run.ticks.pop_back(); // the last one may not have run to its end
    run.times.pop_back();
    const uint32_t first = run.times.front();
    for (uint32_t& time : run.times)
        time -= first;
    return run;
}

bool disturbed(const LoopRun& run)
{
    for (size_t i = 0; i < run.times.size(); ++i)
        if (std::abs(int64_t(run.times[i]) - int64_t(i * MainLoop::kTickIntervalMs)) > kDisturbedMs)
            return true;
    return false;
}

TEST(FastClockSchedule, TheLoopRunsTheSameTicksAndFramesAsUnderTheSystemClock)
{
    LoopRun real;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        real = runLoop();
        if (!disturbed(real))
            break;
    }
    ASSERT_FALSE(disturbed(real)) << "the machine held every run under the system clock up";
    test::FastClock fast(5000, 5);
    platform::ScopedClock guard(fast);
    const LoopRun quick = runLoop();

    ASSERT_EQ(quick.ticks.size(), real.ticks.size());
    for (size_t i = 0; i < quick.ticks.size(); ++i)
        EXPECT_EQ(quick.ticks[i], real.ticks[i]) << "tick " << i;
    EXPECT_EQ(quick.seconds, real.seconds) << "the one-second step";
    for (size_t i = 0; i < quick.times.size(); ++i)
        EXPECT_EQ(quick.times[i], i * MainLoop::kTickIntervalMs) << "tick " << i;
}

} // namespace
