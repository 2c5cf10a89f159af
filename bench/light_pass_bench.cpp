// The world frame of the sample facet at night with three lights, against the
// same frame by day (the light pass then leaves every pixel as drawn),
// measured in the same loop; and a night frame over a heap of lamps (as many
// as a server may pile on the tiles round the player) split into the 256
// small dirty rectangles of a busy frame, against the same area as one.

#include "bench/bench_timing.h"
#include "fixtures/facet_writer.h"
#include "fixtures/light_writer.h"
#include "fixtures/sample_world.h"
#include "world/light_files.h"
#include "world/light_pass.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_drawing.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::span<const uint8_t> bytesOf(const std::string& text)
{
    return { reinterpret_cast<const uint8_t*>(text.data()), text.size() };
}

void nightFrameAgainstDay(benchmark::State& state)
{
    fixture::SampleWorld world;
    fixture::LightFileBytes files
        = fixture::lightFileBytes({ fixture::roundLight(0, 121, 31), fixture::roundLight(4, 81, 26) });
    lightFiles().load(bytesOf(files.index), bytesOf(files.data));
    int32_t group = TileData::kFirstItemGroup + 3629 / 32;
    TileDataItemGroup data;
    for (int32_t i = 0; i < 32; ++i)
        data.records[size_t(i)] = tileData().item(3629 / 32 * 32 + i);
    data.records[size_t(3629 % 32)].flags = kTileLightSource;
    ItemGroupChange change;
    tileData().applyItemGroup(group, data, change);
    onObjectPacket(0x40000301, 3629, 0, 1, fixture::kSampleCentreX - 2, fixture::kSampleCentreY + 1, 0, 0, 0, 0);
    onObjectPacket(0x40000302, 3629, 0, 1, fixture::kSampleCentreX + 3, fixture::kSampleCentreY + 2, 0, 4, 0, 0);
    onObjectPacket(0x40000303, 3629, 0, 1, fixture::kSampleCentreX - 1, fixture::kSampleCentreY - 4, 0, 4, 0, 0);
    world.centreView(800, 600);
    BackBuffer buffer;
    buffer.create(800, 600, BufferFormat::Rgb555);
    WorldFrameDrawer drawer;
    Clock::duration nightTime {}, dayTime {};
    for (auto _ : state) {
        lightLevels().global = 22;
        Clock::time_point start = Clock::now();
        buffer.invalidateWholeScreen();
        buffer.renderWorldDirtyRects(&drawer);
        benchmark::DoNotOptimize(buffer.pixels());
        Clock::time_point middle = Clock::now();
        lightLevels().global = 0;
        buffer.invalidateWholeScreen();
        buffer.renderWorldDirtyRects(&drawer);
        benchmark::DoNotOptimize(buffer.pixels());
        Clock::time_point end = Clock::now();
        nightTime += middle - start;
        dayTime += end - middle;
    }
    double iterations = double(state.iterations());
    state.counters["night_us"] = elapsedNanoseconds(nightTime) / iterations / 1000;
    state.counters["day_us"] = elapsedNanoseconds(dayTime) / iterations / 1000;
    state.counters["ratio"]
        = elapsedNanoseconds(dayTime) > 0 ? elapsedNanoseconds(nightTime) / elapsedNanoseconds(dayTime) : 0;
    lightLevels() = LightLevels {};
    lightFiles().clear();
}
BENCHMARK(nightFrameAgainstDay)->Unit(benchmark::kMicrosecond);

void lampHeapInManyRectangles(benchmark::State& state)
{
    fixture::SampleWorld world;
    // Lamps of a graphic that is a light source whatever its tile data says,
    // and that the coloured pass lights with shape 2.
    constexpr uint16_t kLamp = 15874;
    fixture::LightFileBytes files = fixture::lightFileBytes({ fixture::roundLight(2, 121, 31) });
    lightFiles().load(bytesOf(files.index), bytesOf(files.data));
    const int32_t perTile = int32_t(state.range(0));
    uint32_t serial = 0x40001000;
    for (int32_t dy = -7; dy <= 7; ++dy)
        for (int32_t dx = -7; dx <= 7; ++dx)
            for (int32_t k = 0; k < perTile; ++k)
                onObjectPacket(serial++, kLamp, 0, 1, fixture::kSampleCentreX + dx, fixture::kSampleCentreY + dy, 0,
                    0, 0, 0);
    world.centreView(800, 600);
    BackBuffer buffer;
    buffer.create(800, 600, BufferFormat::Rgb555);
    WorldFrameDrawer drawer;
    buffer.renderWorldDirtyRects(&drawer);
    lightLevels().global = 25;
    Clock::duration manyTime {}, oneTime {};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                ScreenRect r { x * 50, y * 37, x * 50 + 50, y * 37 + 37 };
                buffer.invalidateScreenRect(&r);
            }
        buffer.renderWorldDirtyRects(&drawer);
        benchmark::DoNotOptimize(buffer.pixels());
        Clock::time_point middle = Clock::now();
        ScreenRect whole { 0, 0, 800, 592 };
        buffer.invalidateScreenRect(&whole);
        buffer.renderWorldDirtyRects(&drawer);
        benchmark::DoNotOptimize(buffer.pixels());
        Clock::time_point end = Clock::now();
        manyTime += middle - start;
        oneTime += end - middle;
    }
    double iterations = double(state.iterations());
    state.counters["lamps"] = double(serial - 0x40001000);
    state.counters["many_rects_ms"] = elapsedNanoseconds(manyTime) / iterations / 1e6;
    state.counters["one_rect_ms"] = elapsedNanoseconds(oneTime) / iterations / 1e6;
    state.counters["ratio"]
        = elapsedNanoseconds(oneTime) > 0 ? elapsedNanoseconds(manyTime) / elapsedNanoseconds(oneTime) : 0;
    lightLevels() = LightLevels {};
    lightFiles().clear();
}
// 16 and 64 lamps on each of the 15 x 15 tiles.
BENCHMARK(lampHeapInManyRectangles)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
