#pragma once
// A clock whose time is a pure function of what the program's main thread
// waited for: each sleep and each wait on sockets of the thread that made it
// moves it by exactly the time asked, however long the wait really lasted
// (a socket wait polls once and returns at once). So a run whose input and
// server answers come at the same passes sees the same times, whatever the
// machine's load: the random player's replays rest on it. Time runs as fast
// as the main thread can pass, usually much faster than real time. On other
// threads sleeps and waits are real and leave the clock alone. Safe to read
// from any thread.

#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace test {

class StepClock final : public platform::Clock {
public:
    explicit StepClock(uint32_t startTickMs)
        : m_owner(std::this_thread::get_id())
        , m_startTick(startTickMs)
    {
    }

    uint32_t tickMs() const override { return m_startTick + uint32_t(m_elapsedMs.load()); }
    uint64_t highResCounter() const override { return m_elapsedMs.load() * 1000; }
    uint64_t highResFrequency() const override { return 1000000; }
    uint32_t systemMs() const override { return tickMs(); }
    uint32_t unixSeconds() const override { return 1700000000u + uint32_t(m_elapsedMs.load() / 1000); }
    void sleepMs(uint32_t milliseconds) override
    {
        if (std::this_thread::get_id() == m_owner)
            m_elapsedMs += milliseconds;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    int32_t runWait(uint32_t milliseconds, platform::InterruptibleWait& wait) override
    {
        if (std::this_thread::get_id() != m_owner)
            return wait.block(milliseconds);
        const int32_t result = wait.block(0);
        m_elapsedMs += milliseconds;
        return result;
    }
    // Milliseconds since the clock was made, in its own time.
    uint64_t elapsedMs() const { return m_elapsedMs.load(); }

private:
    std::thread::id m_owner;
    uint32_t m_startTick;
    std::atomic<uint64_t> m_elapsedMs { 0 };
};

} // namespace test
