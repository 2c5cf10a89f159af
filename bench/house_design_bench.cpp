// Whole house designs applied as each 0xD8 applies one: 13,000 tall pieces
// piled onto one cell (where the cell takes its bound of pieces and the rest
// wait out of the world), against as many each on a cell of its own. Each
// reports the time per design and per piece; the piled one also its ratio
// to the spread one, measured in the same iterations.

#include "bench_timing.h"

#include "world/item.h"
#include "world/map_view.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

// The benchmarks are compiled together: this one keeps to a namespace of
// its own.
namespace house_designs {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kPieces = 13000;
constexpr int32_t kCentre = 1000;
constexpr uint16_t kWall = 0x0080;
constexpr uint32_t kHouse = 0x40000100;

// A wall 20 high: a tall piece goes after the pieces of its key in its
// cell, which is where the walk of the cell's list is longest.
void writeWallTile()
{
    TileDataItemGroup group;
    for (int32_t i = 0; i < 32; ++i)
        group.records[size_t(i)] = tileData().item((kWall / 32) * 32 + i);
    group.records[kWall % 32].flags = kTileWall;
    group.records[kWall % 32].height = 20;
    ItemGroupChange change;
    tileData().applyItemGroup(TileData::kFirstItemGroup + kWall / 32, group, change);
}

std::vector<DesignRecord> piledDesign()
{
    std::vector<DesignRecord> records;
    for (int32_t n = 0; n < kPieces; ++n)
        records.push_back({ kWall, 0, 1, 1, int16_t(n % 100) });
    return records;
}

std::vector<DesignRecord> spreadDesign()
{
    std::vector<DesignRecord> records;
    for (int32_t n = 0; n < kPieces; ++n)
        records.push_back({ kWall, 0, int16_t(n % 128 - 64), int16_t(n / 128 - 51), 0 });
    return records;
}

void housesDesignedAgain(benchmark::State& state)
{
    initWorldObjects();
    writeWallTile();
    mapView().centreX = kCentre;
    mapView().centreY = kCentre;
    MultiComponentService multis;
    installWorldService<MultiComponents>(&multis);
    Item* house = allocItem(kHouse, 0x4000, 0);
    house->enterWorldAt(kCentre, kCentre, 0);
    const std::vector<DesignRecord> piled = piledDesign();
    const std::vector<DesignRecord> spread = spreadDesign();
    Clock::duration piledTime {};
    Clock::duration spreadTime {};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        applyDesignRecords(*house, piled);
        Clock::time_point middle = Clock::now();
        applyDesignRecords(*house, spread);
        spreadTime += Clock::now() - middle;
        piledTime += middle - start;
    }
    const double designs = double(state.iterations());
    state.counters["piled_ms_per_design"] = elapsedNanoseconds(piledTime) / designs / 1e6;
    state.counters["spread_ms_per_design"] = elapsedNanoseconds(spreadTime) / designs / 1e6;
    state.counters["piled_ns_per_piece"] = elapsedNanoseconds(piledTime) / designs / kPieces;
    state.counters["ratio"] = spreadTime.count() > 0 ? double(piledTime.count()) / double(spreadTime.count()) : 0;
    house->destroy();
    initWorldObjects();
    installWorldService<MultiComponents>(nullptr);
}

} // namespace
} // namespace house_designs

BENCHMARK(house_designs::housesDesignedAgain)->Unit(benchmark::kMillisecond);
