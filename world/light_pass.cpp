#include "world/light_pass.h"

#include "gfx/colour_tables.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/light_files.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/tile_data.h"
#include "world/map_view.h"
#include "world/world_screen.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace {

constexpr int32_t kBlockWidth = 64;
constexpr int32_t kBlockHeight = 48;
constexpr int32_t kNoLight = 100;
constexpr int32_t kFixedLightId = 2;
// The sources one gathering looks at for what hides them, nearest first,
// when more than kMaxFrameLights reach the area: each is a cell walked (once
// a gathering), and past the nearest this many the rest are dropped even if
// all of those were hidden.
constexpr size_t kMaxExaminedLights = 4 * kMaxFrameLights;

bool hasFixedLightId(int32_t graphic)
{
    return (graphic >= 0x3E02 && graphic <= 0x3E0B) || (graphic >= 0x3914 && graphic <= 0x3929);
}

// The object whose place the light shines from: the wearer of a worn light.
const WorldObject& placedObjectOf(const StaticObject& source)
{
    if (source.isDynamic()) {
        if (const Item* holder = static_cast<const Item&>(source).container())
            return *holder;
    }
    return source;
}

int32_t lightIdOf(const StaticObject& source, bool sourceIsPlaced, bool tileLayerRule, bool fixedIds)
{
    const TileDataItem& tile = tileData().item(source.tileIndex());
    int32_t id = sourceIsPlaced ? source.direction : tile.tileExtra;
    if (tileLayerRule && (tile.flags & kTileWall))
        id = tile.quality;
    if (fixedIds && hasFixedLightId(source.graphic))
        id = kFixedLightId;
    return id;
}

// The light's anchor in world pixels.
void lightAnchor(const WorldObject& placed, int32_t& x, int32_t& y)
{
    if (placed.isMobile()) {
        const auto& mobile = static_cast<const Mobile&>(placed);
        x = 22 * (mapView().mapWidth + mobile.x - mobile.y) + 1;
        y = 22 * (mobile.x + mobile.y) + 4 * (5 - mobile.drawZ);
        if (mobile.isPlayer()) {
            x += worldScreen().stepOffsetX;
            y += worldScreen().stepOffsetY;
        } else {
            x -= mobile.offsetX;
            y -= mobile.offsetY;
        }
        return;
    }
    x = placed.columnKey * 22;
    y = placed.rowKey * 22 - 4 * placed.z + 43;
}

ScreenRect shapeRect(const LightShape& shape, int32_t anchorX, int32_t anchorY)
{
    int32_t left = anchorX - (shape.width >> 1);
    int32_t top = anchorY - (shape.height >> 1) - 22;
    return { left, top, left + shape.width, top + shape.height };
}

// What may hide a light: the highest top (or none) of the objects of the
// cell (x, y) that are not mobiles, slices or hidden and are land or not
// see-through. Many sources may stand on one cell: its objects are walked
// once a gathering of the frame's sources, whatever stands on it.
class OcclusionTops {
public:
    void startGathering() { ++m_stamp; }

    int32_t topAt(int32_t x, int32_t y)
    {
        const int32_t index = WorldCellGrid::cellIndex(x, y);
        Memo& memo = m_memo[size_t(index)];
        if (memo.stamp == m_stamp && memo.x == x && memo.y == y)
            return memo.top;
        int32_t top = kNothing;
        for (const WorldObject* object = worldCellGrid().head(index); object; object = object->cellNext()) {
            ++lightPassWork().occlusionObjects;
            if (object->x != x || object->y != y)
                continue;
            if (object->isMobile() || object->isSlice() || object->isHidden())
                continue;
            if (object->isLand() || !(object->tileFlags() & kTileSeeThrough))
                top = std::max(top, object->topZ());
        }
        memo = { m_stamp, x, y, top };
        return top;
    }

private:
    static constexpr int32_t kNothing = std::numeric_limits<int32_t>::min();
    struct Memo {
        uint64_t stamp = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t top = kNothing;
    };

    std::array<Memo, WorldCellGrid::kCellCount> m_memo {};
    uint64_t m_stamp = 0;
};

OcclusionTops& occlusionTops()
{
    static OcclusionTops tops;
    return tops;
}

// Something on the cell diagonally in front of the light rises above it.
bool isOccluded(const WorldObject& placed)
{
    const int32_t top = occlusionTops().topAt(placed.x + 1, placed.y + 1);
    return top > placed.z + 4;
}

// A source that reaches the area, before its occlusion test.
struct LightCandidate {
    VisibleLight light;
    const WorldObject* placed = nullptr;
    // From the anchor to the centre of the area, squared; then the order of
    // the light list, so that the choice does not depend on the heap.
    int64_t distance = 0;
    size_t order = 0;
};

// The heap's top is the nearest.
bool fartherThan(const LightCandidate& a, const LightCandidate& b)
{
    return a.distance != b.distance ? a.distance > b.distance : a.order > b.order;
}

// The sources whose light reaches `area` (game-area pixels); the cell walk
// of the occlusion test is left for those alone. Past kMaxFrameLights of
// them, the nearest to the centre of the area are kept (see the bound).
void collectLights(bool coloured, const ScreenRect& area, std::vector<VisibleLight>& out)
{
    out.clear();
    static std::vector<LightCandidate> candidates;
    candidates.clear();
    occlusionTops().startGathering();
    const WorldScreen& screen = worldScreen();
    const int64_t centreX = (int64_t(area.left) + area.right) / 2;
    const int64_t centreY = (int64_t(area.top) + area.bottom) / 2;
    for (const StaticObject* source = worldLists().lightSources.head(); source;
         source = LightSourceList::next(source)) {
        ++lightPassWork().sourcesWalked;
        const WorldObject& placed = placedObjectOf(*source);
        if (placed.isHidden() || !placed.isPlaced())
            continue;
        int32_t id = lightIdOf(*source, &placed == source, coloured, coloured);
        if (id >= kNoLight)
            continue;
        const LightShape* shape = lightFiles().shape(id);
        if (!shape)
            continue;
        int32_t x = 0;
        int32_t y = 0;
        lightAnchor(placed, x, y);
        LightCandidate candidate;
        candidate.light.shape = shape;
        candidate.light.rect = shapeRect(*shape, x - screen.viewPixelX, y - screen.viewPixelY);
        if (!candidate.light.rect.overlaps(area))
            continue;
        candidate.light.op = &lightOperator(coloured ? lightOperatorCode(source->graphic) : 666);
        candidate.placed = &placed;
        const int64_t dx = x - screen.viewPixelX - centreX;
        const int64_t dy = y - screen.viewPixelY - centreY;
        candidate.distance = dx * dx + dy * dy;
        candidate.order = candidates.size();
        candidates.push_back(candidate);
    }
    if (candidates.size() <= kMaxFrameLights) {
        for (const LightCandidate& candidate : candidates) {
            if (!isOccluded(*candidate.placed))
                out.push_back(candidate.light);
        }
    } else {
        // Nearest first, until the bound is drawn; the sources past the
        // nearest kMaxExaminedLights are not looked at either, though all of
        // those were hidden: each is a cell walked.
        std::make_heap(candidates.begin(), candidates.end(), fartherThan);
        for (size_t examined = 0;
             !candidates.empty() && out.size() < kMaxFrameLights && examined < kMaxExaminedLights; ++examined) {
            std::pop_heap(candidates.begin(), candidates.end(), fartherThan);
            const LightCandidate& nearest = candidates.back();
            if (!isOccluded(*nearest.placed))
                out.push_back(nearest.light);
            candidates.pop_back();
        }
    }
    lightPassWork().lightsKept += out.size();
}

int32_t ambientDarkness(bool coloured)
{
    const PlayerMobile* self = player();
    if (self && self->isDead())
        return 0;
    const LightLevels& levels = lightLevels();
    bool darkNights = lightPassSettings().darkNights;
    return coloured ? ambientDarknessColoured(levels.global, levels.personal, darkNights)
                    : ambientDarknessPlain(levels.global, levels.personal, darkNights);
}

// Subtracts the block's lights from its darkness: `channels` bytes per pixel.
template <int Channels>
void subtractLights(const std::vector<VisibleLight>& lights, std::span<const uint32_t> blockLights,
    const ScreenRect& block, uint8_t* darkness)
{
    const int32_t blockWidth = block.width();
    for (uint32_t index : blockLights) {
        const VisibleLight& light = lights[index];
        ScreenRect part = light.rect.intersected(block);
        if (part.isEmpty())
            continue;
        ++lightPassWork().blockLights;
        const LightShape& shape = *light.shape;
        const LightOperator& op = *light.op;
        for (int32_t y = part.top; y < part.bottom; ++y) {
            const uint8_t* strength = shape.strengths.data() + size_t(y - light.rect.top) * size_t(shape.width)
                + size_t(part.left - light.rect.left);
            uint8_t* dark = darkness + (size_t(y - block.top) * size_t(blockWidth) + size_t(part.left - block.left)) * Channels;
            for (int32_t x = part.left; x < part.right; ++x, ++strength, dark += Channels) {
                uint8_t v = *strength;
                dark[0] = uint8_t(std::max(dark[0] - op.red[v], 0));
                if constexpr (Channels == 3) {
                    dark[1] = uint8_t(std::max(dark[1] - op.green[v], 0));
                    dark[2] = uint8_t(std::max(dark[2] - op.blue[v], 0));
                }
            }
        }
    }
}

// Scales each pixel of the block by its darkness; `channels` 3 gives each
// channel its own darkness, 1 one for all. In 5-6-5 one darkness (the first)
// serves all three and the pixel is written as 5-6-5.
template <int Channels>
void applyBlock(const BlitTarget& target, const ScreenRect& block, const uint8_t* darkness, bool to565)
{
    const auto& shade = colourTables().shade;
    for (int32_t y = block.top; y < block.bottom; ++y) {
        uint16_t* pixel = target.at(block.left, y);
        for (int32_t x = block.left; x < block.right; ++x, ++pixel, darkness += Channels) {
            uint16_t p = *pixel;
            uint32_t red = (p >> 10) & 31;
            uint32_t green = (p >> 5) & 31;
            uint32_t blue = p & 31;
            if (to565) {
                const auto& row = shade[darkness[0]];
                *pixel = uint16_t((row[red] << 11) | (row[green] << 6) | row[blue]);
                continue;
            }
            uint8_t dr = darkness[0];
            uint8_t dg = Channels == 3 ? darkness[1] : dr;
            uint8_t db = Channels == 3 ? darkness[2] : dr;
            // No darkness leaves the pixel as drawn.
            if ((dr | dg | db) == 0)
                continue;
            *pixel = uint16_t((shade[dr][red] << 10) | (shade[dg][green] << 5) | shade[db][blue]);
        }
    }
}

// A block that no light reaches: one darkness for every pixel and channel.
void applyUniformBlock(const BlitTarget& target, const ScreenRect& block, uint8_t darkness, bool to565)
{
    const auto& row = colourTables().shade[darkness];
    const int shift = to565 ? 11 : 10;
    const int greenShift = to565 ? 6 : 5;
    for (int32_t y = block.top; y < block.bottom; ++y) {
        uint16_t* pixel = target.at(block.left, y);
        for (int32_t x = block.left; x < block.right; ++x, ++pixel) {
            uint16_t p = *pixel;
            *pixel = uint16_t((row[(p >> 10) & 31] << shift) | (row[(p >> 5) & 31] << greenShift) | row[p & 31]);
        }
    }
}

// The lights of each 64 x 48 block of an area: each light is listed with
// the blocks it meets and nowhere else, so that a block walks its own lights
// and not every light of the frame.
class BlockLights {
public:
    void index(const std::vector<VisibleLight>& lights, const ScreenRect& area)
    {
        m_area = area;
        m_columns = (area.width() + kBlockWidth - 1) / kBlockWidth;
        const int32_t rows = (area.height() + kBlockHeight - 1) / kBlockHeight;
        m_starts.assign(size_t(m_columns * rows) + 1, 0);
        // Counted, then placed: each block's lights stay in the frame's order.
        forEachPair(lights, [this](uint32_t, size_t block) { ++m_starts[block + 1]; });
        for (size_t block = 1; block < m_starts.size(); ++block)
            m_starts[block] += m_starts[block - 1];
        m_lights.resize(m_starts.back());
        m_filled.assign(m_starts.begin(), m_starts.end() - 1);
        forEachPair(lights, [this](uint32_t light, size_t block) { m_lights[m_filled[block]++] = light; });
    }

    // The lights of the block whose top-left pixel is (left, top).
    std::span<const uint32_t> of(int32_t left, int32_t top) const
    {
        const size_t block = size_t((top - m_area.top) / kBlockHeight * m_columns + (left - m_area.left) / kBlockWidth);
        return { m_lights.data() + m_starts[block], m_starts[block + 1] - m_starts[block] };
    }

private:
    template <typename Visit>
    void forEachPair(const std::vector<VisibleLight>& lights, Visit visit) const
    {
        for (size_t n = 0; n < lights.size(); ++n) {
            const ScreenRect part = lights[n].rect.intersected(m_area);
            if (part.isEmpty())
                continue;
            const int32_t firstColumn = (part.left - m_area.left) / kBlockWidth;
            const int32_t lastColumn = (part.right - 1 - m_area.left) / kBlockWidth;
            const int32_t firstRow = (part.top - m_area.top) / kBlockHeight;
            const int32_t lastRow = (part.bottom - 1 - m_area.top) / kBlockHeight;
            for (int32_t row = firstRow; row <= lastRow; ++row) {
                for (int32_t column = firstColumn; column <= lastColumn; ++column)
                    visit(uint32_t(n), size_t(row * m_columns + column));
            }
        }
    }

    ScreenRect m_area;
    int32_t m_columns = 0;
    std::vector<size_t> m_starts;
    std::vector<size_t> m_filled;
    std::vector<uint32_t> m_lights;
};

// Lights only take darkness away, down to none: without darkness every pixel
// stays as drawn, unless the pass must turn it into 5-6-5.
bool passChangesPixels(bool coloured, bool to565) { return to565 || ambientDarkness(coloured) != 0; }

// `lights` holds at least every source that reaches `rect`.
template <int Channels>
void lightRect(const BlitTarget& target, const ScreenRect& rect, bool to565, const std::vector<VisibleLight>& lights)
{
    ScreenRect area = rect.intersected(target.bounds);
    if (area.isEmpty() || !passChangesPixels(Channels == 3, to565))
        return;
    uint8_t ambient = uint8_t(ambientDarkness(Channels == 3));
    static BlockLights blockLights;
    blockLights.index(lights, area);
    std::array<uint8_t, kBlockWidth * kBlockHeight * Channels> darkness;
    for (int32_t top = area.top; top < area.bottom; top += kBlockHeight) {
        for (int32_t left = area.left; left < area.right; left += kBlockWidth) {
            ScreenRect block { left, top, std::min(left + kBlockWidth, area.right),
                std::min(top + kBlockHeight, area.bottom) };
            const std::span<const uint32_t> meeting = blockLights.of(left, top);
            if (meeting.empty()) {
                applyUniformBlock(target, block, ambient, to565);
                continue;
            }
            size_t used = size_t(block.width()) * size_t(block.height()) * Channels;
            std::fill(darkness.begin(), darkness.begin() + ptrdiff_t(used), ambient);
            subtractLights<Channels>(lights, meeting, block, darkness.data());
            applyBlock<Channels>(target, block, darkness.data(), to565);
        }
    }
}

} // namespace

LightPassWork& lightPassWork()
{
    static LightPassWork work;
    return work;
}

LightLevels& lightLevels()
{
    static LightLevels levels;
    return levels;
}

LightPassSettings& lightPassSettings()
{
    static LightPassSettings settings;
    return settings;
}

bool setGlobalLightLevel(int32_t level)
{
    LightLevels& levels = lightLevels();
    if (levels.global == level)
        return false;
    levels.global = level;
    worldService<RadarView>().rebuildRadar();
    invalidateWholeScreen();
    return true;
}

void resetLightLevels() { lightLevels() = LightLevels {}; }

int32_t ambientDarknessColoured(int32_t global, int32_t personal, bool darkNights)
{
    int32_t d = global - personal;
    if (darkNights && global >= 12 && d >= 12)
        return 30;
    return std::clamp(d, 0, 31);
}

int32_t ambientDarknessPlain(int32_t global, int32_t personal, bool darkNights)
{
    int32_t d = global - personal;
    if (darkNights && global > 12 && d * (d >> 1) > 16)
        return 24;
    return std::clamp(d, 0, 31);
}

void applyLightPassColoured(const BlitTarget& target, const ScreenRect& rect, bool to565)
{
    FrameLights lights;
    lights.applyPass(target, rect, true, to565);
}

void applyLightPassPlain(const BlitTarget& target, const ScreenRect& rect, bool to565)
{
    FrameLights lights;
    lights.applyPass(target, rect, false, to565);
}

void applyLightPass(const BlitTarget& target, const ScreenRect& rect)
{
    FrameLights lights;
    lights.apply(target, rect);
}

void FrameLights::startFrame(const ScreenRect& gameArea)
{
    m_area = gameArea;
    m_inFrame = true;
    m_gathered = false;
}

void FrameLights::endFrame()
{
    m_inFrame = false;
    m_gathered = false;
}

void FrameLights::apply(const BlitTarget& target, const ScreenRect& rect)
{
    const LightPassSettings& settings = lightPassSettings();
    applyPass(target, rect, settings.coloured, settings.to565);
}

void FrameLights::applyPass(const BlitTarget& target, const ScreenRect& rect, bool coloured, bool to565)
{
    if (!passChangesPixels(coloured, to565))
        return;
    if (!m_inFrame || !m_gathered || m_coloured != coloured) {
        collectLights(coloured, m_inFrame ? m_area : rect.intersected(target.bounds), m_lights);
        m_gathered = m_inFrame;
        m_coloured = coloured;
    }
    if (coloured)
        lightRect<3>(target, rect, to565, m_lights);
    else
        lightRect<1>(target, rect, to565, m_lights);
}

ScreenRect lightRectOf(const StaticObject& object)
{
    const WorldObject& placed = placedObjectOf(object);
    int32_t id = lightIdOf(object, &placed == &object, true, false);
    const LightShape* shape = id < kNoLight ? lightFiles().shape(id) : nullptr;
    if (!shape)
        return {};
    int32_t x = 0;
    int32_t y = 0;
    lightAnchor(placed, x, y);
    return shapeRect(*shape, x, y);
}

void invalidateLight(const StaticObject& object) { invalidateWorldRect(lightRectOf(object)); }

void WorldLightService::invalidateLight(StaticObject& object) { ::invalidateLight(object); }

void WorldLightService::changePersonalLight(int32_t delta)
{
    LightLevels& levels = lightLevels();
    levels.personal = std::clamp(levels.personal + delta, 0, 31);
    worldService<RadarView>().rebuildRadar();
    invalidateWholeScreen();
}
