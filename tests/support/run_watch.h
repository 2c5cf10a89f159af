#pragma once
// The watch kept over a long run of the whole client (tools/hostile_server.cpp,
// tools/soak_run.cpp): a watchdog thread that fails the run when the main
// loop stops advancing, and the process's memory read from /proc.
//
// The main thread calls beat() once per pass of its loop (a gump update);
// the watchdog thread looks every 100 ms. When no beat came while the main
// thread spent the stall time of its own processor time (a loop that spins),
// or for kBlockedStallFactor times the stall time on the clock (a loop that
// waits on something that never comes), it prints the reason and a backtrace
// of the main thread, and ends the process with kHangExitCode. The processor
// time is what a hang burns whatever else the cores run, so a loaded machine,
// which stretches a long pass on the clock, does not make it a hang. Memory
// sizes are in KiB.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace test {

inline constexpr int kHangExitCode = 3;
// A loop that makes no pass and spends no processor time is taken for hung
// after this many times the stall time on the clock.
inline constexpr uint32_t kBlockedStallFactor = 6;
// The name of the watchdog's thread, as /proc shows it.
inline constexpr char kWatchdogThreadName[] = "run watchdog";

struct MemoryFigures {
    uint64_t residentKb = 0; // VmRSS
    uint64_t peakKb = 0; // VmHWM: the peak resident size so far
    // What the allocator has handed out and not been given back: the
    // program's own live memory, without what the allocator keeps (or, under
    // AddressSanitizer, holds in quarantine).
    uint64_t heapKb = 0;
};

// The figures of this process; false when /proc cannot be read.
bool readOwnMemory(MemoryFigures& figures);

// From any thread, even a sanitizer's report: from now on no watchdog fails
// the run (the report itself is no stall of the loop).
void silenceLoopWatchdogs();

class LoopWatchdog {
public:
    // `what` names the loop in the report.
    LoopWatchdog(uint32_t stallMs, std::string what);
    ~LoopWatchdog();
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;

    void beat() { m_beats.fetch_add(1, std::memory_order_relaxed); }
    uint64_t beats() const { return m_beats.load(std::memory_order_relaxed); }
    // A short note of what the main thread is doing, printed with a stall.
    void setState(const char* state) { m_state.store(state, std::memory_order_relaxed); }
    // The longest time between two beats seen so far, in milliseconds.
    uint32_t longestGapMs() const { return m_longestGap.load(std::memory_order_relaxed); }

private:
    void watch();

    uint32_t m_stallMs;
    std::string m_what;
    std::atomic<uint64_t> m_beats { 0 };
    std::atomic<const char*> m_state { "starting" };
    std::atomic<uint32_t> m_longestGap { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace test
