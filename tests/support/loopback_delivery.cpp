#include "support/loopback_delivery.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace test {

namespace {

// The kernel's TCP states, as TCP_INFO gives them.
enum : uint8_t {
    kSynSent = 2,
    kSynReceived = 3,
    kFinWait1 = 4,
    kLastAck = 9,
    kListen = 10,
    kClosing = 11,
};

struct End {
    uint64_t local;
    uint64_t peer; // 0 for a listening end
    uint8_t state;
    uint64_t sent;
    uint64_t received;
    // A listening end: the connections waiting to be accepted.
    uint32_t waiting;
};

uint64_t addressKey(const sockaddr_in& address)
{
    return (uint64_t(address.sin_addr.s_addr) << 16) | address.sin_port;
}

// Every TCP end of this process on IPv4, with its figures.
std::vector<End> tcpEnds()
{
    std::vector<End> ends;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return ends;
    while (dirent* entry = readdir(folder)) {
        char* last = nullptr;
        const long descriptor = std::strtol(entry->d_name, &last, 10);
        if (!last || *last != '\0' || last == entry->d_name || descriptor == dirfd(folder))
            continue;
        struct stat status { };
        if (fstat(int(descriptor), &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        tcp_info info { };
        socklen_t infoSize = sizeof info;
        sockaddr_in local { };
        socklen_t localSize = sizeof local;
        if (getsockopt(int(descriptor), IPPROTO_TCP, TCP_INFO, &info, &infoSize) != 0
            || getsockname(int(descriptor), reinterpret_cast<sockaddr*>(&local), &localSize) != 0
            || local.sin_family != AF_INET)
            continue;
        sockaddr_in peer { };
        socklen_t peerSize = sizeof peer;
        const bool connected = getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
        ends.push_back({ addressKey(local), connected ? addressKey(peer) : 0, info.tcpi_state, info.tcpi_bytes_sent,
            info.tcpi_bytes_received, info.tcpi_state == kListen ? uint32_t(info.tcpi_unacked) : 0u });
    }
    closedir(folder);
    return ends;
}

bool settled(uint8_t state)
{
    switch (state) {
    case kSynSent:
    case kSynReceived:
    case kFinWait1:
    case kClosing:
    case kLastAck:
        return false;
    default:
        return true;
    }
}

// Every handshake, byte and ending sent between two ends of this process
// has arrived: no end is half-way through opening or closing, each
// connection to a listener of this process is either accepted (its other
// end is here) or waits in the listener's queue, and each end received
// what its other end sent.
bool delivered()
{
    const std::vector<End> ends = tcpEnds();
    for (const End& end : ends) {
        if (!settled(end.state))
            return false;
        if (end.state != kListen)
            continue;
        uint32_t dialled = 0;
        uint32_t accepted = 0;
        for (const End& other : ends) {
            if (other.state == kListen)
                continue;
            dialled += other.peer == end.local;
            accepted += other.local == end.local;
        }
        if (dialled != accepted + end.waiting)
            return false;
    }
    for (const End& end : ends) {
        for (const End& other : ends) {
            if (end.peer && other.local == end.peer && other.peer == end.local && end.sent != other.received)
                return false;
        }
    }
    return true;
}

} // namespace

bool awaitLoopbackDelivery(uint32_t limitMs)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!delivered()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

} // namespace test
