// The main loop's longest gaps where the work follows from what a server put
// in the world or in a file the client reads. The whole client runs headless
// in this process on the sample data set (with light shapes of 128 pixels)
// against the test login and game server on loopback, as the hostile run
// does, and one of:
//
//   world_stalls --lights N [--walk-seconds S]
//       At night (overall light 31, personal 0), N light items (graphics
//       0x3E02..0x3E0B) on the 17 x 17 tiles round the player; the player
//       stands for S seconds, then walks for S seconds with the arrow keys.
//       Printed: the passes and the longest gap of each (the figure: the
//       longer).
//   world_stalls --cache N [--cache-size LIMIT]
//       The character's design cache file holds N designs of one piece
//       each (its front, up to what the reader reads), read at the world
//       entry, with HouseCacheSize=LIMIT in the settings. Printed: the
//       longest gap up to the first pass in the world (run it with 0 for the
//       world entry alone).
//   world_stalls --leave N [--lists] [--speech] [--close]
//       N items on the 17 x 17 tiles round the player, each with a property
//       list (--lists), each having spoken (--speech); then the player logs
//       out (the desktop written, then the way back to the main menu), or
//       with --close closes the window. Printed: the longest gap of the
//       logout, or the time from the close to the program's end.
//
// It fails (non-zero exit) when a gap is past its bound: 500 ms for the
// lights and the cache, 1,000 ms for leaving the world.

#include "fixtures/light_writer.h"
#include "fixtures/sample_journal_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "frontend/front_end_flow.h"
#include "gump/desktop_file.h"
#include "platform/virtual_keys.h"
#include "support/long_run.h"
#include "support/world_packets.h"
#include "world/item.h"
#include "world/multi_cache.h"
#include "world/static_object.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kReach = 8;
constexpr uint32_t kFirstItem = 0x40C00000;
constexpr uint16_t kFirstLightGraphic = 0x3E02;
constexpr int32_t kLightSize = 128;
constexpr uint32_t kLightsBoundMs = 500;
constexpr uint32_t kCacheBoundMs = 500;
constexpr uint32_t kLeaveBoundMs = 1000;
constexpr uint32_t kSettleMs = 2000;
constexpr uint32_t kStepEveryMs = 400;
constexpr uint16_t kHumanBody = 400;

enum class Mode { None, Lights, Cache, Leave };

long long millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

struct Options {
    Mode mode { Mode::None };
    uint32_t count { 0 };
    uint32_t walkSeconds { 8 };
    int32_t cacheSize { -1 };
    bool lists { false };
    bool speech { false };
    bool close { false };
};

int usage()
{
    std::fprintf(stderr, "usage: world_stalls --lights N [--walk-seconds S]\n"
                         "       world_stalls --cache N [--cache-size LIMIT]\n"
                         "       world_stalls --leave N [--lists] [--speech] [--close]\n");
    return 2;
}

// Tile `index` of the 17 x 17 square round (x, y), row by row, again and again.
void tileOf(uint32_t index, uint16_t x, uint16_t y, uint16_t& atX, uint16_t& atY)
{
    constexpr uint32_t kSide = 2 * kReach + 1;
    const uint32_t tile = index % (kSide * kSide);
    atX = uint16_t(x - kReach + int32_t(tile % kSide));
    atY = uint16_t(y - kReach + int32_t(tile / kSide));
}

test::WirePacket propertyListPacket(uint32_t serial, uint32_t n)
{
    fixture::ServerPacket packet(0xD6);
    packet.u16(1).u32(serial).u16(0).u32(n + 1);
    auto line = [&packet](uint32_t message, const std::u16string& text) {
        packet.u32(message).u16(uint16_t(text.size() * 2));
        for (char16_t unit : text)
            packet.u8(uint8_t(unit & 0xFF)).u8(uint8_t(unit >> 8));
    };
    line(fixture::kSamplePlainLineText, u"a thing " + std::u16string(1, char16_t(u'a' + n % 26)));
    line(fixture::kSampleSecondLineText, u"weight: 1 stone");
    packet.u32(0);
    return packet.bytes();
}

std::vector<test::WirePacket> worldPackets(const Options& options, const test::TestShardConfig& config)
{
    std::vector<test::WirePacket> out;
    if (options.mode == Mode::Lights) {
        out.push_back(test::overallLightPacket(31));
        out.push_back(test::personalLightPacket(config.playerSerial, 0));
    }
    for (uint32_t n = 0; n < options.count; ++n) {
        uint16_t x = 0;
        uint16_t y = 0;
        tileOf(n, config.playerX, config.playerY, x, y);
        const uint32_t serial = kFirstItem + n;
        const uint16_t graphic
            = options.mode == Mode::Lights ? uint16_t(kFirstLightGraphic + n % 10) : fixture::kSampleCoinGraphic;
        out.push_back(test::worldItemPacket(serial, graphic, 1, x, y, int8_t(n % 20), 0));
        if (options.lists)
            out.push_back(propertyListPacket(serial, n));
        if (options.speech)
            out.push_back(test::asciiSpeechPacket(serial, 0, 0, 0x3B2, 3, "a thing", "here " + std::to_string(n)));
    }
    return out;
}

// A design cache file of `entries` designs of one piece each, cut at what
// the reader reads.
std::string cacheFile(uint32_t entries)
{
    std::string file = " ver 5\n";
    char line[96];
    for (uint32_t n = 0; n < entries && file.size() < MultiCache::kMaxFileBytes; ++n) {
        const int length = std::snprintf(line, sizeof line, "%u\t1\t1\t%u\t%u\t0\t%u\n1200\t0\t0\t0\t0\n",
            unsigned(kFirstItem + n), unsigned(1000 + n % 50), unsigned(1200 + n % 50), unsigned(1 + n % 50));
        file.append(line, size_t(length));
    }
    return file;
}

size_t countOf(const ItemList& list)
{
    size_t count = 0;
    for (const Item* item = list.head(); item; item = ItemList::next(item))
        ++count;
    return count;
}

size_t lightCount()
{
    size_t count = 0;
    for (const StaticObject* light = worldLists().lightSources.head(); light; light = LightSourceList::next(light))
        ++count;
    return count;
}

// The player's part, on the main thread in the world.
class Driver {
public:
    explicit Driver(const Options& options)
        : m_options(options)
    {
    }

    void step(test::WorldPlayer& player, uint32_t now)
    {
        ++m_passes;
        switch (m_options.mode) {
        case Mode::Lights:
            lights(player, now);
            break;
        case Mode::Cache:
            m_figureMs = player.takeLongestGapMs();
            std::printf("world entry: the cache holds %zu designs (%zu pieces), limit %d\n", multiCache().size(),
                multiCache().recordCount(), multiCache().limit());
            player.finish();
            break;
        case Mode::Leave:
            leave(player, now);
            break;
        case Mode::None:
            break;
        }
    }

    uint32_t figureMs() const { return m_figureMs; }
    Clock::time_point closedAt() const { return m_closedAt; }

private:
    // Counts the objects every half second; true once there are enough.
    bool loaded(uint32_t now)
    {
        if (m_loadedAt != 0)
            return true;
        if (int32_t(now - m_nextCount) < 0)
            return false;
        m_nextCount = now + 500;
        const size_t have = m_options.mode == Mode::Lights ? lightCount() : countOf(itemList());
        if (have < m_options.count)
            return false;
        std::printf("%zu %s in the world\n", have, m_options.mode == Mode::Lights ? "light sources" : "items");
        m_loadedAt = now;
        return true;
    }

    void lights(test::WorldPlayer& player, uint32_t now)
    {
        if (!loaded(now))
            return;
        const uint32_t span = m_options.walkSeconds * 1000;
        if (m_phase == 0 && now - m_loadedAt >= kSettleMs) {
            player.takeLongestGapMs();
            m_phase = 1;
            m_phaseAt = now;
            m_passes = 0;
            return;
        }
        if (m_phase == 1 && now - m_phaseAt >= span) {
            m_figureMs = player.takeLongestGapMs();
            std::printf("standing: %u passes in %u ms, longest gap %u ms\n", m_passes, now - m_phaseAt, m_figureMs);
            m_phase = 2;
            m_phaseAt = now;
            m_passes = 0;
            m_nextStep = now;
            return;
        }
        if (m_phase != 2)
            return;
        if (now - m_phaseAt >= span) {
            const uint32_t walkingGapMs = player.takeLongestGapMs();
            m_figureMs = std::max(m_figureMs, walkingGapMs);
            std::printf("walking: %u passes in %u ms, %u steps asked, longest gap %u ms\n", m_passes,
                now - m_phaseAt, m_steps, walkingGapMs);
            player.finish();
            m_phase = 3;
            return;
        }
        if (int32_t(now - m_nextStep) >= 0) {
            // A square of four steps a side, round the lights.
            static constexpr uint16_t kSides[]
                = { platform::vk::kRight, platform::vk::kDown, platform::vk::kLeft, platform::vk::kUp };
            player.pressKey(kSides[(m_steps / 4) % 4]);
            ++m_steps;
            m_nextStep = now + kStepEveryMs;
        }
    }

    void leave(test::WorldPlayer& player, uint32_t now)
    {
        if (m_phase == 3) {
            m_figureMs = std::max(m_figureMs, player.takeLongestGapMs());
            std::printf("logout: longest gap %u ms (back in the world with %zu items)\n", m_figureMs,
                countOf(itemList()));
            player.finish();
            m_phase = 4;
            return;
        }
        if (!loaded(now) || m_phase != 0 || now - m_loadedAt < kSettleMs)
            return;
        player.takeLongestGapMs();
        if (m_options.close) {
            m_closedAt = Clock::now();
            player.finish();
            m_phase = 4;
            return;
        }
        // The logout question writes the desktop first, the answer leaves.
        const Clock::time_point start = Clock::now();
        desktopWrite();
        const Clock::time_point written = Clock::now();
        m_figureMs = player.takeLongestGapMs();
        logoutToMainMenu();
        std::printf("the desktop written in %lld ms, the logout itself took %lld ms\n", millisecondsBetween(start, written),
            millisecondsBetween(written, Clock::now()));
        m_phase = 3;
    }

    Options m_options;
    uint32_t m_passes { 0 };
    uint32_t m_nextCount { 0 };
    uint32_t m_loadedAt { 0 };
    int32_t m_phase { 0 };
    uint32_t m_phaseAt { 0 };
    uint32_t m_nextStep { 0 };
    uint32_t m_steps { 0 };
    uint32_t m_figureMs { 0 };
    Clock::time_point m_closedAt {};
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--lists" || argument == "--speech" || argument == "--close") {
            (argument == "--lists" ? options.lists : argument == "--speech" ? options.speech : options.close) = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const uint32_t value = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        if (argument == "--lights" || argument == "--cache" || argument == "--leave") {
            options.mode = argument == "--lights" ? Mode::Lights : argument == "--cache" ? Mode::Cache : Mode::Leave;
            options.count = value;
        } else if (argument == "--walk-seconds")
            options.walkSeconds = value;
        else if (argument == "--cache-size")
            options.cacheSize = int32_t(value);
        else
            return usage();
    }
    if (options.mode == Mode::None || options.walkSeconds == 0)
        return usage();

    test::TestShardServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "FAIL: the test server cannot listen on loopback\n");
        return 1;
    }
    const test::TestShardConfig& config = server.config();
    // Steps are always taken; nothing else is answered.
    server.setGamePacketHook([](const std::vector<uint8_t>& packet) {
        std::vector<test::WirePacket> out;
        if (packet.size() >= 3 && packet[0] == 0x02)
            out.push_back(test::walkAcceptedPacket(packet[2], 1));
        return out;
    });
    bool sent = options.mode == Mode::Cache;
    auto serve = [&](test::TestShardServer& shard) {
        if (sent || shard.worldClientCount() == 0)
            return;
        sent = true;
        shard.sendToWorld(worldPackets(options, config));
    };

    test::LongRunOptions run;
    run.worldSeconds = 600;
    run.referenceMs = 0;
    run.stallMs = 60000;
    if (options.mode == Mode::Lights) {
        std::vector<fixture::LightShapeData> shapes;
        for (int32_t id = 0; id < 32; ++id)
            shapes.push_back(fixture::roundLight(id, kLightSize, 31));
        const fixture::LightFileBytes files = fixture::lightFileBytes(shapes);
        run.clientFiles = { { "lightidx.mul", files.index }, { "light.mul", files.data } };
    }
    if (options.mode == Mode::Cache) {
        run.clientFiles = { { "Desktop/tester/Test Shard/Aldric/Multicache.dat", cacheFile(options.count) } };
        if (options.cacheSize >= 0)
            run.clientFiles.push_back({ "vo.cfg", "MouseThread=off\nHouseCacheSize=" + std::to_string(options.cacheSize) + "\n" });
    }
    Driver driver(options);
    test::LongRunResult result = test::runClientLong(
        run, server, serve, [&driver](test::WorldPlayer& player, uint32_t now) { driver.step(player, now); });
    uint32_t figure = driver.figureMs();
    if (options.mode == Mode::Leave && options.close) {
        figure = uint32_t(millisecondsBetween(driver.closedAt(), Clock::now()));
        std::printf("close: %u ms from the close to the program's end\n", figure);
    }
    const uint32_t bound
        = options.mode == Mode::Lights ? kLightsBoundMs : options.mode == Mode::Cache ? kCacheBoundMs : kLeaveBoundMs;
    std::printf("figure %u ms, bound %u ms; the run's longest gap %u ms\n", figure, bound, result.longestGapMs);
    if (!result.failure.empty()) {
        std::printf("FAIL: %s\n", result.failure.c_str());
        return 1;
    }
    if (figure > bound) {
        std::printf("FAIL: %u ms past the bound of %u ms\n", figure, bound);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
