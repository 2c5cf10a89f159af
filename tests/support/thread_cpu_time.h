#pragma once
// The calling thread's own processor time: what its work cost, which a
// machine busy with other programs does not stretch as it stretches the
// clock's time.

#include <ctime>

namespace test {

inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace test
