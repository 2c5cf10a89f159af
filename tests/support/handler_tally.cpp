#include "support/handler_tally.h"

#include "net/packet_dispatcher.h"

#include <cstddef>
#include <utility>

namespace test {

namespace {

constexpr uint8_t kExtendedCommand = 0xBF;

// One process-wide table: a handler is a plain function, so the counter of
// each id is a function of its own that finds the handler it stands for here.
struct Tally {
    std::array<PacketHandler, 256> wrapped {};
    std::array<uint64_t, 256> counts {};
    std::array<bool, 256> registered {};
    std::map<uint16_t, uint64_t> extended;
};

Tally& tally()
{
    static Tally table;
    return table;
}

template <size_t Id>
void countingHandler(const uint8_t* packet)
{
    Tally& table = tally();
    ++table.counts[Id];
    // The dispatcher hands over whole framed packets: an extended command
    // holds its length, then its sub-command when it is long enough.
    if (Id == kExtendedCommand && ((packet[1] << 8) | packet[2]) >= 5)
        ++table.extended[uint16_t((packet[3] << 8) | packet[4])];
    if (PacketHandler handler = table.wrapped[Id])
        handler(packet);
}

template <size_t... Ids>
constexpr std::array<PacketHandler, 256> countingHandlers(std::index_sequence<Ids...>)
{
    return { &countingHandler<Ids>... };
}

constexpr std::array<PacketHandler, 256> kCountingHandlers = countingHandlers(std::make_index_sequence<256>());

} // namespace

HandlerTally::HandlerTally() { tally() = Tally(); }

HandlerTally::~HandlerTally() { unwrap(); }

void HandlerTally::wrap()
{
    Tally& table = tally();
    for (size_t id = 0; id < 256; ++id) {
        const PacketHandler current = registeredPacketHandler(uint8_t(id));
        if (!current || current == kCountingHandlers[id])
            continue;
        table.wrapped[id] = current;
        table.registered[id] = true;
        registerPacketHandler(uint8_t(id), kCountingHandlers[id]);
    }
}

void HandlerTally::unwrap()
{
    Tally& table = tally();
    for (size_t id = 0; id < 256; ++id) {
        if (registeredPacketHandler(uint8_t(id)) == kCountingHandlers[id])
            registerPacketHandler(uint8_t(id), table.wrapped[id]);
    }
}

uint64_t HandlerTally::count(uint8_t id) const { return tally().counts[id]; }

bool HandlerTally::wasRegistered(uint8_t id) const { return tally().registered[id]; }

const std::map<uint16_t, uint64_t>& HandlerTally::extendedCounts() const { return tally().extended; }

} // namespace test
