#pragma once
// How a forked child of the test stands, asked without waiting.

#include <sys/types.h>
#include <sys/wait.h>

namespace test {

// The child's exit code once it has ended, -1 while it runs, -2 when it
// ended otherwise.
inline int endedWith(pid_t child)
{
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == 0)
        return -1;
    return ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

} // namespace test
