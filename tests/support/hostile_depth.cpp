#include "support/hostile_depth.h"

#include "fixtures/sample_spell_art.h"
#include "fixtures/sample_window_art.h"
#include "windows/container_gump.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>
#include <map>
#include <utility>

namespace test {

// The support files are compiled together: the helpers keep to a namespace
// of their own.
namespace depth {
namespace {

enum class Kind {
    NestedWindows,
    DeepChain,
    DeepChainDeleted,
    ItemHeap,
    MobileHeap,
    ItemSpread,
    MobileSpread,
    SortedBook,
};

struct Family {
    std::string name;
    Kind kind;
    // The serials the burst names: count of them from base on.
    uint32_t base;
    uint32_t count;
};

constexpr uint16_t kContainerArt = 0x3C;
constexpr uint16_t kHumanBody = 400;
constexpr uint16_t kShirtGraphic = 0x1517;
constexpr uint8_t kShirtLayer = 5;
// A mobile's clothes take the serial with the item bit (apart from the
// item families' serials).
constexpr uint32_t kClothesOffset = 0x40000000;

// The heaps lie on the 9 x 9 tiles round the player, the spreads on the
// 31 x 31; the chains start beside the heaps.
constexpr int32_t kHeapReach = 4;
constexpr int32_t kSpreadReach = 15;

const std::vector<Family>& families()
{
    // Each family is several times what its bound keeps, and the chains far
    // deeper than containers may nest: deep enough that destroying the chain
    // level by level overflowed the stack of the sanitized client, and that
    // building it (each item's parents walked, each serial looked up in a
    // list of all) cost the square of its depth.
    static const std::vector<Family> table {
        { "0x25 nested windows", Kind::NestedWindows, 0x40500000, 4 * ContainerGump::kMaxOpen + 1 },
        { "0x25 deep chain", Kind::DeepChain, 0x40600000, 30001 },
        { "0x1D deep chain", Kind::DeepChainDeleted, 0x40600000, 1 },
        { "0x1A item heap", Kind::ItemHeap, 0x40700000, 60000 },
        { "0x78 mobile heap", Kind::MobileHeap, 0x00A00000, 12000 },
        { "0x1A item spread", Kind::ItemSpread, 0x40800000, 80000 },
        { "0x78 mobile spread", Kind::MobileSpread, 0x00B00000, 12000 },
        { "0x25 sorted book", Kind::SortedBook, 0x40900000, 60001 },
    };
    return table;
}

// Tile `index` of the square `reach` round (x, y), row by row, again and
// again.
std::pair<uint16_t, uint16_t> tileOf(uint32_t index, int32_t reach, uint16_t x, uint16_t y)
{
    const uint32_t side = uint32_t(2 * reach + 1);
    const uint32_t tile = index % (side * side);
    return { uint16_t(x - reach + int32_t(tile % side)), uint16_t(y - reach + int32_t(tile / side)) };
}

// A container on the ground beside the heaps, then the rest of the family's
// serials, each a container inside the one before.
void addChain(std::vector<WirePacket>& out, const Family& family, uint16_t x, uint16_t y)
{
    out.push_back(
        worldItemPacket(family.base, fixture::kSampleBackpackGraphic, 1, uint16_t(x + kHeapReach + 2), y, 0, 0));
    for (uint32_t level = 1; level < family.count; ++level) {
        const ContentEntry entry { family.base + level, fixture::kSampleBackpackGraphic, 1,
            uint16_t(40 + level % 60), uint16_t(60 + level % 50) };
        out.push_back(containerItemPacket(family.base + level - 1, entry, 0));
    }
}

// A book beside the heaps, then the rest of the family's serials inside it,
// the first half in the order the book keeps (each after all the others),
// the second against it (each before all the others): whichever end a walk
// for the place starts from, half of them are found at the other.
void addSortedBook(std::vector<WirePacket>& out, const Family& family, uint16_t x, uint16_t y)
{
    out.push_back(
        worldItemPacket(family.base, fixture::kSampleMageBookGraphic, 1, uint16_t(x + kHeapReach + 2), y, 0, 0));
    const uint32_t half = (family.count - 1) / 2;
    for (uint32_t n = 1; n < family.count; ++n) {
        const uint32_t amount = n <= half ? half + n : family.count - n;
        const ContentEntry entry { family.base + n, fixture::kSampleCoinGraphic, uint16_t(amount),
            uint16_t(40 + n % 60), uint16_t(60 + n % 50) };
        out.push_back(containerItemPacket(family.base, entry, 0));
    }
}

void addItems(std::vector<WirePacket>& out, const Family& family, int32_t reach, uint16_t x, uint16_t y)
{
    for (uint32_t i = 0; i < family.count; ++i) {
        const auto [atX, atY] = tileOf(i, reach, x, y);
        out.push_back(worldItemPacket(family.base + i, fixture::kSampleCoinGraphic, 1, atX, atY, int8_t(i % 20),
            uint16_t(1 + i % 1000)));
    }
}

void addMobiles(std::vector<WirePacket>& out, const Family& family, int32_t reach, uint16_t x, uint16_t y)
{
    for (uint32_t i = 0; i < family.count; ++i) {
        const auto [atX, atY] = tileOf(i, reach, x, y);
        const uint32_t serial = family.base + i;
        out.push_back(mobileIncomingPacket(serial, kHumanBody, atX, atY, 0, uint8_t(i % 8), 1,
            { { serial + kClothesOffset, kShirtGraphic, kShirtLayer, 0 } }));
    }
}

} // namespace
} // namespace depth

const std::vector<std::string>& depthFamilies()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const depth::Family& family : depth::families())
            out.push_back(family.name);
        return out;
    }();
    return names;
}

std::vector<WirePacket> depthBurst(size_t family, uint32_t player, uint16_t body, uint16_t x, uint16_t y)
{
    using depth::Kind;
    std::vector<WirePacket> out { playerUpdatePacket(player, body, 0, 0, x, y, 0, 0) };
    // What the family before left goes first, as a server deletes it, so
    // that each family meets its own bound alone (a deleted mobile takes its
    // clothes along).
    if (family > 0) {
        const depth::Family& before = depth::families()[family - 1];
        for (uint32_t i = 0; i < before.count; ++i)
            out.push_back(deleteObjectPacket(before.base + i));
    }
    const depth::Family& chosen = depth::families()[family];
    switch (chosen.kind) {
    case Kind::NestedWindows:
        depth::addChain(out, chosen, x, y);
        for (uint32_t level = 0; level < chosen.count; ++level)
            out.push_back(openContainerPacket(chosen.base + level, depth::kContainerArt));
        break;
    case Kind::DeepChain:
        depth::addChain(out, chosen, x, y);
        break;
    case Kind::DeepChainDeleted:
        out.push_back(deleteObjectPacket(chosen.base));
        break;
    case Kind::ItemHeap:
        depth::addItems(out, chosen, depth::kHeapReach, x, y);
        break;
    case Kind::MobileHeap:
        depth::addMobiles(out, chosen, depth::kHeapReach, x, y);
        break;
    case Kind::ItemSpread:
        depth::addItems(out, chosen, depth::kSpreadReach, x, y);
        break;
    case Kind::MobileSpread:
        depth::addMobiles(out, chosen, depth::kSpreadReach, x, y);
        break;
    case Kind::SortedBook:
        depth::addSortedBook(out, chosen, x, y);
        break;
    }
    return out;
}

std::vector<WirePacket> depthCleanup()
{
    const depth::Family& last = depth::families().back();
    std::vector<WirePacket> out;
    for (uint32_t i = last.count; i > 0; --i)
        out.push_back(deleteObjectPacket(last.base + i - 1));
    return out;
}

DepthFigures depthFigures()
{
    DepthFigures figures;
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> tiles;
    for (const Item* item = itemList().head(); item; item = ItemList::next(item)) {
        ++figures.items;
        if (item->isMobile())
            ++figures.mobiles;
        int32_t levels = 0;
        for (const Item* parent = item->container(); parent; parent = parent->container())
            ++levels;
        figures.deepest = std::max(figures.deepest, levels);
        if (item->container() || !item->isPlaced())
            continue;
        auto& [objects, mobiles] = tiles[{ item->x, item->y }];
        figures.fullestTile = std::max(figures.fullestTile, ++objects);
        if (item->isMobile())
            figures.mostMobilesOnTile = std::max(figures.mostMobilesOnTile, ++mobiles);
    }
    return figures;
}

std::string depthCheck(const DepthFigures& figures)
{
    std::string past;
    auto check = [&past](const char* what, int32_t value, int32_t bound) {
        if (value > bound)
            past += std::string(past.empty() ? "" : ", ") + what + " " + std::to_string(value) + " (bound "
                + std::to_string(bound) + ")";
    };
    check("items", figures.items, kMaxWorldObjects);
    check("mobiles", figures.mobiles, kMaxMobiles);
    check("objects on a tile", figures.fullestTile, kMaxObjectsPerTile);
    check("mobiles on a tile", figures.mostMobilesOnTile, kMaxMobilesPerTile);
    check("nesting", figures.deepest, kMaxContainerDepth);
    return past;
}

} // namespace test
