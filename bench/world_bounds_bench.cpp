// What one server order costs however much the world holds. serialLookups:
// finding objects by serial (half of them there, half not) in a world of as
// many objects as it may hold, against a plain hash map of the same serials
// (the least an index lookup can cost). deepContainerOrders: container
// orders (0x25) into a container as deep as containers nest, against the
// same orders into one lying on the ground; each order checks the new
// item's parents and depth, and that walk is bounded by the nesting bound.

#include "bench_timing.h"
#include "world/container_item.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The benchmarks are compiled together: the helpers keep to a namespace of
// their own.
namespace world_bounds {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kCentre = 1000;
constexpr int32_t kSide = 31;
constexpr uint32_t kFirstItem = 0x40000100;
constexpr uint16_t kPlainGraphic = 0x1517;
constexpr uint16_t kBagGraphic = 0x0E75;
constexpr int32_t kLookups = 4096;
constexpr int32_t kOrders = 2048;

class BoundsWorld {
public:
    BoundsWorld()
    {
        initWorldObjects();
        mapView().centreX = kCentre;
        mapView().centreY = kCentre;
        createPlayerObject()->enterWorldAt(kCentre, kCentre, 0);
    }
    ~BoundsWorld()
    {
        initWorldObjects();
        deletePlayerObject();
    }
};

// Every other serial of the looked-up range is in the world.
uint32_t lookedUp(int32_t i, int32_t count) { return kFirstItem + uint32_t((i * 7919) % (2 * count)); }

void serialLookups(benchmark::State& state)
{
    BoundsWorld world;
    const int32_t count = kMaxWorldObjects - int32_t(itemList().size());
    std::unordered_map<uint32_t, Item*> reference;
    for (int32_t i = 0; i < count; ++i) {
        Item* item = allocItem(kFirstItem + uint32_t(2 * i), kPlainGraphic, 0);
        item->enterWorldAt(kCentre - kSide / 2 + i % kSide, kCentre - kSide / 2 + (i / kSide) % kSide, i % 20);
        reference.emplace(item->serial, item);
    }
    Clock::duration lookupTime {};
    Clock::duration referenceTime {};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int32_t i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(findItemBySerial(lookedUp(i, count)));
        Clock::time_point middle = Clock::now();
        for (int32_t i = 0; i < kLookups; ++i) {
            auto found = reference.find(lookedUp(i, count));
            benchmark::DoNotOptimize(found == reference.end() ? nullptr : found->second);
        }
        referenceTime += Clock::now() - middle;
        lookupTime += middle - start;
    }
    const double lookups = double(state.iterations()) * kLookups;
    state.counters["objects"] = double(itemList().size());
    state.counters["ns_per_lookup"] = elapsedNanoseconds(lookupTime) / lookups;
    state.counters["map_ns_per_lookup"] = elapsedNanoseconds(referenceTime) / lookups;
    state.counters["ratio"] = elapsedNanoseconds(referenceTime) > 0
        ? elapsedNanoseconds(lookupTime) / elapsedNanoseconds(referenceTime)
        : 0;
    state.SetItemsProcessed(int64_t(lookups));
}

// kOrders container orders into `container`, then its contents go.
Clock::duration ordersInto(ContainerItem& container, uint32_t firstSerial)
{
    Clock::time_point start = Clock::now();
    for (int32_t i = 0; i < kOrders; ++i) {
        addItemToContainer(
            firstSerial + uint32_t(i), kPlainGraphic, 0, 1, 40 + i % 60, 60 + i % 50, container.serial, 0);
    }
    Clock::duration taken = Clock::now() - start;
    emptyContainer(container);
    return taken;
}

void deepContainerOrders(benchmark::State& state)
{
    BoundsWorld world;
    auto* ground = new ContainerItem(0x40F00000, kBagGraphic, 0, true);
    ground->enterWorldAt(kCentre + 1, kCentre, 0);
    auto* deep = new ContainerItem(0x40E00000, kBagGraphic, 0, true);
    deep->enterWorldAt(kCentre - 1, kCentre, 0);
    for (int32_t level = 1; level < kMaxContainerDepth; ++level) {
        auto* inner = new ContainerItem(0x40E00000 + uint32_t(level), kBagGraphic, 0, true);
        inner->enterContainer(*deep, 40, 60, 0);
        deep = inner;
    }
    Clock::duration deepTime {};
    Clock::duration groundTime {};
    for (auto _ : state) {
        deepTime += ordersInto(*deep, 0x40100000);
        groundTime += ordersInto(*ground, 0x40200000);
    }
    const double orders = double(state.iterations()) * kOrders;
    state.counters["depth"] = double(deep->depth() + 1);
    state.counters["ns_per_deep_order"] = elapsedNanoseconds(deepTime) / orders;
    state.counters["ns_per_ground_order"] = elapsedNanoseconds(groundTime) / orders;
    state.counters["ratio"] = elapsedNanoseconds(groundTime) > 0
        ? elapsedNanoseconds(deepTime) / elapsedNanoseconds(groundTime)
        : 0;
    state.SetItemsProcessed(int64_t(orders));
}

} // namespace
} // namespace world_bounds

BENCHMARK(world_bounds::serialLookups)->Name("serialLookups")->Unit(benchmark::kMicrosecond);
BENCHMARK(world_bounds::deepContainerOrders)->Name("deepContainerOrders")->Unit(benchmark::kMicrosecond);
