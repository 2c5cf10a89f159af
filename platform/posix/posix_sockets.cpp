/*
 * Wraps POSIX IPv4 sockets behind the platform socket API: TCP connect with a bounded wait,
 * listening and accepting, UDP open, bind, send and receive, host name lookup, and a poll over
 * several sockets at once. Addresses and ports cross the interface in host byte order; they are
 * converted to network order only in makeAddress and back to host order in the receive and lookup
 * paths. Each send and receive retries on EINTR and turns its system result into an IoResult
 * through fromSystemResult, so callers see Done, WouldBlock, Closed or Error rather than errno.
 * pollSockets hands its blocking wait to the clock's runWait, which decides how long the real wait
 * lasts.
 */
#include "platform/sockets.h"

#include "platform/clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

sockaddr_in makeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result {};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr.s_addr = htonl(address);
    return result;
}

bool bindTo(int handle, uint32_t address, uint16_t port)
{
    sockaddr_in local = makeAddress(address, port);
    return bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

// poll takes a signed timeout: longer waits are held to the largest it takes.
int pollTimeout(uint32_t timeoutMs) { return int(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeoutMs); }

// POSIX allows these two codes to differ, so both are tested.
bool isWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until `socket` is ready for `events` or the time runs out; false on timeout or error.
bool waitFor(int socket, short events, uint32_t timeoutMs)
{
    pollfd entry { socket, events, 0 };
    for (;;) {
        int ready = poll(&entry, 1, pollTimeout(timeoutMs));
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero is a timeout and negative an error, and both give false. poll reports POLLERR and
        // POLLHUP even when they were not asked for, so true can also mean the socket failed.
        return ready > 0;
    }
}

// Must run directly after the system call, before anything else can overwrite errno.
// zeroMeansClosed is true only for TCP receive, where 0 bytes means the peer shut down; for a
// send, a 0 result is reported as WouldBlock.
IoResult fromSystemResult(ssize_t result, bool zeroMeansClosed)
{
    if (result > 0)
        return { IoStatus::Done, int32_t(result) };
    if (result == 0)
        return { zeroMeansClosed ? IoStatus::Closed : IoStatus::WouldBlock, 0 };
    if (isWouldBlock(errno))
        return { IoStatus::WouldBlock, 0 };
    return { IoStatus::Error, 0 };
}

} // namespace

SocketHandle tcpConnect(uint32_t address, uint16_t port, uint32_t timeoutMs)
{
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return kNoSocket;
    // Connect without blocking so that the wait can be bounded, then return
    // the socket to blocking mode as callers expect.
    if (!setSocketBlocking(handle, false)) {
        close(handle);
        return kNoSocket;
    }
    sockaddr_in target = makeAddress(address, port);
    int result = connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // An interrupted connect goes on in the background, so EINTR is handled like EINPROGRESS and
    // the outcome is read after the wait.
    if (result < 0 && errno != EINPROGRESS && errno != EINTR) {
        close(handle);
        return kNoSocket;
    }
    if (result < 0) {
        int error = 0;
        socklen_t length = sizeof error;
        // Writable only means the attempt finished; SO_ERROR tells whether it succeeded, and a
        // refused connection shows up there rather than from connect. A timeout or any failure
        // closes the socket.
        if (!waitFor(handle, POLLOUT, timeoutMs) || getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) < 0
            || error != 0) {
            close(handle);
            return kNoSocket;
        }
    }
    if (!setSocketBlocking(handle, true)) {
        close(handle);
        return kNoSocket;
    }
    return handle;
}

SocketHandle tcpConnectStart(uint32_t address, uint16_t port)
{
    // The handle comes back while the connection may still be in progress, and it stays
    // non-blocking.
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0)
        return kNoSocket;
    sockaddr_in target = makeAddress(address, port);
    int result = connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (result < 0 && errno != EINPROGRESS && errno != EINTR) {
        close(handle);
        return kNoSocket;
    }
    return handle;
}

SocketHandle tcpListenLoopback(uint16_t port) { return tcpListenOn(INADDR_LOOPBACK, port); }

SocketHandle tcpListenOn(uint32_t address, uint16_t port)
{
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return kNoSocket;
    int one = 1;
    // SO_REUSEADDR lets a restarted listener bind a port whose old connections are still in
    // TIME_WAIT; a failure here is ignored because the bind may still succeed.
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (!bindTo(handle, address, port) || listen(handle, 8) < 0) {
        close(handle);
        return kNoSocket;
    }
    return handle;
}

// After binding port 0 the system picks the port, and this reads it back. 0 means failure, since
// no bound socket has port 0.
uint16_t socketLocalPort(SocketHandle socket)
{
    sockaddr_in local {};
    socklen_t length = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) < 0)
        return 0;
    return ntohs(local.sin_port);
}

SocketHandle tcpAccept(SocketHandle listener, uint32_t timeoutMs)
{
    // The wait bounds the call by timeoutMs; on a timeout kNoSocket is returned without calling
    // accept.
    if (!waitFor(listener, POLLIN, timeoutMs))
        return kNoSocket;
    for (;;) {
        // SOCK_CLOEXEC sets close-on-exec atomically with the accept, as socket() does elsewhere
        // in this file, so a program started by exec does not inherit the connection.
        int handle = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (handle < 0 && errno == EINTR)
            continue;
        return handle < 0 ? kNoSocket : handle;
    }
}

bool setSocketBlocking(SocketHandle socket, bool blocking)
{
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    // Other file status flags are kept; only O_NONBLOCK changes.
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(socket, F_SETFL, flags) == 0;
}

void closeSocket(SocketHandle socket)
{
    if (socket >= 0)
        close(socket);
}

IoResult socketSend(SocketHandle socket, const uint8_t* data, size_t count)
{
    // An empty buffer returns before send, because a 0 result would otherwise reach
    // fromSystemResult and read as WouldBlock.
    if (count == 0)
        return { IoStatus::Done, 0 };
    for (;;) {
        // MSG_NOSIGNAL: a peer that went away must give an error, not kill the process.
        ssize_t result = send(socket, data, count, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
            continue;
        return fromSystemResult(result, false);
    }
}

IoResult socketReceive(SocketHandle socket, uint8_t* data, size_t count)
{
    for (;;) {
        ssize_t result = recv(socket, data, count, 0);
        if (result < 0 && errno == EINTR)
            continue;
        return fromSystemResult(result, true);
    }
}

int32_t pollSockets(std::span<SocketPoll> sockets, uint32_t timeoutMs)
{
    std::vector<pollfd> entries(sockets.size());
    for (size_t i = 0; i < sockets.size(); ++i) {
        // POLLPRI is always requested, so out-of-band data is reported as an exception even on
        // sockets that want neither reading nor writing.
        short events = POLLPRI;
        if (sockets[i].wantRead)
            events |= POLLIN;
        if (sockets[i].wantWrite)
            events |= POLLOUT;
        entries[i] = { sockets[i].socket, events, 0 };
    }
    // The wait goes through the clock, which decides how long it lasts.
    struct SocketWait final : InterruptibleWait {
        // Holds a reference to the pollfd array owned by pollSockets, which outlives the runWait
        // call that uses it.
        explicit SocketWait(std::vector<pollfd>& polled)
            : entries(polled)
        {
        }
        // realMs is the real time the clock chose to block. The result is poll's count of ready
        // entries, or -1 on error.
        int32_t block(uint32_t realMs) override
        {
            int ready;
            do
                ready = poll(entries.data(), entries.size(), pollTimeout(realMs));
            while (ready < 0 && errno == EINTR);
            return ready;
        }
        std::vector<pollfd>& entries;
    };
    SocketWait wait(entries);
    const int32_t ready = clock().runWait(timeoutMs, wait);
    for (size_t i = 0; i < sockets.size(); ++i) {
        // revents is read only when something was ready; on a timeout or an error every flag below
        // comes out false.
        short got = ready > 0 ? entries[i].revents : 0;
        // Errors, hangups and invalid handles count as readable, so the caller's next receive
        // reports the condition instead of the socket looking idle.
        sockets[i].readable = (got & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0;
        sockets[i].writable = (got & POLLOUT) != 0;
        sockets[i].exception = (got & POLLPRI) != 0;
    }
    // Every negative result becomes -1.
    return ready < 0 ? -1 : ready;
}

SocketHandle udpOpen(uint16_t port) { return udpOpenOn(INADDR_ANY, port); }

SocketHandle udpOpenOn(uint32_t address, uint16_t port)
{
    SocketHandle handle = udpOpenUnbound();
    if (handle != kNoSocket && !bindTo(handle, address, port)) {
        close(handle);
        return kNoSocket;
    }
    return handle;
}

SocketHandle udpOpenUnbound()
{
    // UDP sockets are non-blocking from the start, so a receive with nothing queued gives
    // WouldBlock rather than waiting.
    int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return handle < 0 ? kNoSocket : handle;
}

bool udpBind(SocketHandle socket, uint16_t port) { return bindTo(socket, INADDR_ANY, port); }

IoResult udpSendTo(SocketHandle socket, uint32_t address, uint16_t port, const uint8_t* data, size_t count)
{
    sockaddr_in target = makeAddress(address, port);
    for (;;) {
        ssize_t result
            = sendto(socket, data, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        if (result < 0 && errno == EINTR)
            continue;
        // Sending an empty datagram reports Done, not the WouldBlock that fromSystemResult would
        // give for a 0 result.
        if (result == 0 && count == 0)
            return { IoStatus::Done, 0 };
        return fromSystemResult(result, false);
    }
}

IoResult udpReceiveFrom(SocketHandle socket, uint8_t* data, size_t count, uint32_t* fromAddress, uint16_t* fromPort)
{
    for (;;) {
        sockaddr_in sender {};
        socklen_t length = sizeof sender;
        ssize_t result = recvfrom(socket, data, count, 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (result < 0 && errno == EINTR)
            continue;
        // The sender fields are filled only when a datagram was actually read.
        if (result >= 0) {
            if (fromAddress)
                *fromAddress = ntohl(sender.sin_addr.s_addr);
            if (fromPort)
                *fromPort = ntohs(sender.sin_port);
            // An empty datagram is still a datagram.
            return { IoStatus::Done, int32_t(result) };
        }
        return fromSystemResult(result, false);
    }
}

// Only IPv4 results are kept, in host byte order and in the resolver's order. Asking for
// SOCK_STREAM alone keeps each address from appearing once per socket type.
std::vector<uint32_t> resolveHostAddresses(const char* name)
{
    std::vector<uint32_t> addresses;
    if (!name || !*name)
        return addresses;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return addresses;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        // The length check guarantees the cast reads a complete sockaddr_in.
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in))
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
    }
    freeaddrinfo(found);
    return addresses;
}

bool resolveHostName(const char* name, uint32_t* address)
{
    std::vector<uint32_t> addresses = resolveHostAddresses(name);
    if (addresses.empty())
        return false;
    *address = addresses.front();
    return true;
}

uint32_t localIPv4Address()
{
    // Zero-filling the buffer and passing one byte less keep the name terminated even when
    // gethostname truncates it.
    char name[256] {};
    if (gethostname(name, sizeof name - 1) != 0)
        return 0;
    uint32_t address = 0;
    // Returns 0 on failure, and otherwise the first address that the machine's own host name
    // resolves to.
    return resolveHostName(name, &address) ? address : 0;
}

} // namespace platform
