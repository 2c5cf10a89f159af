#include "support/run_watch.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fstream>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

// The sanitizer runtime's count of the bytes the program holds, present only
// in a process that runs under it (asked at run time: this code itself may be
// unchecked and linked into a checked program).
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace test {

namespace {

uint64_t liveHeapKb()
{
    if (__sanitizer_get_current_allocated_bytes)
        return uint64_t(__sanitizer_get_current_allocated_bytes()) / 1024;
    const struct mallinfo2 info = mallinfo2();
    // Small chunks in use, and the large ones mapped on their own.
    return uint64_t(info.uordblks + info.hblkhd) / 1024;
}

pthread_t g_watchedThread;
clockid_t g_watchedClock;
bool g_haveWatchedClock = false;

// The watched thread's processor time in milliseconds, or 0 when it cannot
// be read.
uint64_t watchedThreadMs()
{
    timespec spent {};
    if (!g_haveWatchedClock || clock_gettime(g_watchedClock, &spent) != 0)
        return 0;
    return uint64_t(spent.tv_sec) * 1000 + uint64_t(spent.tv_nsec) / 1000000;
}
std::atomic<bool> g_backtraceDone { false };
std::atomic<bool> g_silenced { false };

// Runs on the main thread when the watchdog asks: where the loop is stuck.
void printBacktrace(int)
{
    void* frames[64];
    int count = backtrace(frames, 64);
    static const char kHeader[] = "main thread backtrace:\n";
    ssize_t ignored = write(STDERR_FILENO, kHeader, sizeof kHeader - 1);
    (void)ignored;
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    g_backtraceDone = true;
}

uint64_t fieldKb(const std::string& line)
{
    uint64_t value = 0;
    for (char c : line) {
        if (c >= '0' && c <= '9')
            value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

} // namespace

void silenceLoopWatchdogs() { g_silenced = true; }

bool readOwnMemory(MemoryFigures& figures)
{
    std::ifstream status("/proc/self/status");
    if (!status)
        return false;
    std::string line;
    bool sawResident = false;
    bool sawPeak = false;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            figures.residentKb = fieldKb(line);
            sawResident = true;
        } else if (line.rfind("VmHWM:", 0) == 0) {
            figures.peakKb = fieldKb(line);
            sawPeak = true;
        }
    }
    figures.heapKb = liveHeapKb();
    return sawResident && sawPeak;
}

LoopWatchdog::LoopWatchdog(uint32_t stallMs, std::string what)
    : m_stallMs(stallMs)
    , m_what(std::move(what))
{
    g_watchedThread = pthread_self();
    g_haveWatchedClock = pthread_getcpuclockid(g_watchedThread, &g_watchedClock) == 0;
    struct sigaction action {};
    action.sa_handler = printBacktrace;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    m_thread = std::thread([this] { watch(); });
}

LoopWatchdog::~LoopWatchdog()
{
    m_stop = true;
    m_thread.join();
}

void LoopWatchdog::watch()
{
    // Named, so that a measure of the client's own threads can leave it out.
    pthread_setname_np(pthread_self(), kWatchdogThreadName);
    using Clock = std::chrono::steady_clock;
    uint64_t lastBeats = beats();
    Clock::time_point lastChange = Clock::now();
    uint64_t busyAtChange = watchedThreadMs();
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        uint64_t now = beats();
        Clock::time_point at = Clock::now();
        const uint64_t busy = watchedThreadMs();
        uint32_t gap = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(at - lastChange).count());
        if (gap > m_longestGap)
            m_longestGap = gap;
        if (now != lastBeats) {
            lastBeats = now;
            lastChange = at;
            busyAtChange = busy;
            continue;
        }
        const uint32_t busyGap = uint32_t(busy - busyAtChange);
        // Without a readable processor clock the clock's time stands for it.
        const bool spun = g_haveWatchedClock ? busyGap >= m_stallMs : gap >= m_stallMs;
        if ((!spun && gap < kBlockedStallFactor * m_stallMs) || g_silenced)
            continue;
        std::fprintf(stderr,
            "FAIL: hang: %s made no pass for %u ms, %u ms of its thread's processor time (after %llu passes; it "
            "was %s)\n",
            m_what.c_str(), gap, busyGap, static_cast<unsigned long long>(now), m_state.load());
        std::fflush(stderr);
        pthread_kill(g_watchedThread, SIGUSR2);
        for (int i = 0; i < 20 && !g_backtraceDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::fflush(nullptr);
        _exit(kHangExitCode);
    }
}

} // namespace test
