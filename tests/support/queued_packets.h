#pragma once
// The packets a connection has queued for its server and not sent yet, whole
// and in order, for the tests that look at what the client says without a
// server listening. Main thread only.

#include <cstdint>
#include <vector>

class GameConnection;

namespace test {

// A packet cut short at the end of the queue is left out.
std::vector<std::vector<uint8_t>> queuedPackets(const GameConnection& connection);

} // namespace test
