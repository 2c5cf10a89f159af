#pragma once
// Counts the server packets each registered handler of the dispatcher was
// given, to show how much of the client a long run reached: every handler
// registered when wrap() runs is put behind a counter that passes the packet
// on to it unchanged. wrap() may run again (on every update of a run): a
// handler registered since, or registered again, is wrapped in turn. The
// extended command (0xBF) is counted by its sub-command too. Main thread
// only, as the dispatcher.

#include <array>
#include <cstdint>
#include <map>

namespace test {

class HandlerTally {
public:
    HandlerTally();
    ~HandlerTally();
    HandlerTally(const HandlerTally&) = delete;
    HandlerTally& operator=(const HandlerTally&) = delete;

    // Wraps every registered handler not wrapped yet.
    void wrap();
    // Gives every wrapped handler back to the dispatcher as it was.
    void unwrap();

    // Packets of the id the handler was given.
    uint64_t count(uint8_t id) const;
    // Whether a handler was registered for the id at some wrap().
    bool wasRegistered(uint8_t id) const;
    // Extended commands by sub-command.
    const std::map<uint16_t, uint64_t>& extendedCounts() const;
};

} // namespace test
