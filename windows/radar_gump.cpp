/*
 * Builds the radar picture and lays it into the window's frame art. rebuildImage compares the
 * player's cell, the light level and the facet with the last build and, when they differ or a
 * rebuild is forced, buildPicture fills m_picture (one 16-bit colour per cell) and m_heights (the
 * top height drawn at each cell). drawLand writes every cell; drawStatics and drawWorldItems then
 * overwrite a cell only when their top reaches the height already recorded there. compose copies
 * the picture into page 0 wherever the frame holds the key colour, while page 1 is the minimised
 * face. tick rebuilds at most every 500 ms and blinks the centre pixel.
 */
#include "windows/radar_gump.h"

#include "data/def_tables.h"
#include "data/file_manager.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "platform/clock.h"
#include "world/item.h"
#include "world/item_graphics.h"
#include "world/light_pass.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/seasons.h"
#include "world/static_object.h"
#include "world/terrain_blocks.h"
#include "world/tile_data.h"
#include "world/world_settings.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The darkest 5-6-5 colour that is not 0 (green's lowest bit): black the
// page does not take for see-through.
constexpr uint16_t kOpaqueBlack565 = 0x0020;

// Set by the constructor and cleared by the destructor only while it still names that window;
// openRadarGump also checks the pointer with isValidGump before handing it out.
RadarGump* g_openRadar = nullptr;

// `position` moved by `delta` and held inside [low, high], where a side the
// window stands past already holds at where it stands.
int32_t boundedMove(int32_t position, int32_t delta, int32_t low, int32_t high)
{
    // Worked in 64 bits so position + delta cannot overflow. Example: position 100, delta -300,
    // low -100, high 500 gives -200, held at -100. A window already at -150 gets a low bound of
    // -150 instead, so it stays there rather than jumping back to -100.
    const int64_t moved = int64_t(position) + delta;
    return int32_t(std::clamp<int64_t>(moved, std::min<int64_t>(low, position), std::max<int64_t>(high, position)));
}

// The blob a tree's foliage leaves on the radar, three shapes.
struct RadarOffset {
    int8_t dx;
    int8_t dy;
};
// Each shape has 17 offsets, the first being the foliage's own cell; drawStatics picks the shape
// from the cell's coordinates, top and graphic, mod 3.
constexpr RadarOffset kRadarBlobs[3][17] = {
    { { 0, 0 }, { 0, -2 }, { 1, -2 }, { -2, -1 }, { -1, -1 }, { 0, -1 }, { 1, -1 }, { 2, -1 }, { -1, 0 }, { 1, 0 },
        { 2, 0 }, { -2, 1 }, { -1, 1 }, { 0, 1 }, { 1, 1 }, { -1, 2 }, { 0, 2 } },
    { { 0, 0 }, { -1, -2 }, { 0, -2 }, { -1, -1 }, { 0, -1 }, { 1, -1 }, { 2, -1 }, { -2, 0 }, { -1, 0 }, { 1, 0 },
        { 2, 0 }, { -2, 1 }, { -1, 1 }, { 0, 1 }, { 1, 1 }, { 0, 2 }, { 1, 2 } },
    { { 0, 0 }, { -1, -2 }, { 1, -2 }, { -2, -1 }, { -1, -1 }, { 0, -1 }, { 1, -1 }, { 2, -1 }, { -1, 0 }, { 1, 0 },
        { -2, 1 }, { -1, 1 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { -1, 2 }, { 1, 2 } },
};

struct RadarRange {
    int32_t first;
    int32_t last;
};
// Statics drawn brighter than their colour says (lamps, crystals, signs).
constexpr RadarRange kRadarBrightStatics[] = { { 4846, 4892 }, { 4974, 4974 }, { 4990, 4994 }, { 5465, 5465 },
    { 6039, 6044 }, { 8710, 8748 }, { 8762, 8777 }, { 11070, 11109 }, { 12950, 12953 }, { 13371, 13420 },
    { 13422, 13445 }, { 13456, 13483 }, { 13493, 13525 }, { 13549, 13616 } };
// Land that keeps its colour whatever its slope.
constexpr RadarRange kRadarUnshadedLand[] = { { 168, 171 }, { 310, 311 }, { 500, 503 } };

// Both ends of each range are included.
bool radarInRanges(std::span<const RadarRange> ranges, int32_t value)
{
    return std::any_of(
        ranges.begin(), ranges.end(), [value](const RadarRange& r) { return value >= r.first && value <= r.last; });
}

// Each 5-bit channel times f / 1000, f first limited so that no channel
// passes 31; truncated.
uint16_t radarScale(uint16_t colour, int32_t f)
{
    // Example: red 20, green 10, blue 5 and f 1280 stay under the limit (31000 / 20 = 1550) and
    // give 25, 12, 6. With red 28, f is cut to 31000 / 28 = 1107, so red becomes 30. A negative f
    // becomes 0, which gives black.
    const int32_t red = redOf(colour);
    const int32_t green = greenOf(colour);
    const int32_t blue = blueOf(colour);
    const int32_t largest = std::max({ red, green, blue });
    if (largest != 0)
        f = std::min(f, 31000 / largest);
    f = std::max(f, 0);
    return uint16_t(((red * f / 1000) << kRedShift) | ((green * f / 1000) << kGreenShift) | (blue * f / 1000));
}

uint16_t radarRemappedLand(uint16_t id)
{
    // Land ids pass through the Art definition table only when it exists and lists the id;
    // otherwise the id is returned unchanged.
    const DefTable* table = defTable(DefSlot::Art);
    return table && table->contains(id) ? table->translate(id, 0) : id;
}

} // namespace

bool parseRadarColours(std::span<const uint8_t> bytes, RadarColours& colours)
{
    // The size check also keeps the loop in range: the table has kRadarColourCount entries, and
    // each one reads the two bytes at 2 * i and 2 * i + 1.
    if (bytes.size() != size_t(kRadarColourFileBytes))
        return false;
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

// The cells of one rebuild: the picture's top-left cell and the facet's
// wrapping, as they were when the rebuild began.
struct RadarGump::Window {
    int32_t left = 0;
    int32_t top = 0;
    // True when the player stands at or past wrapWidth. The land then does not wrap, and
    // drawStatics only reads blocks beyond the last wrapping one.
    bool beyond = false;
    int32_t wrapWidth = 0;
    int32_t wrapHeight = 0;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t blocksWide = 0;
    int32_t blocksHigh = 0;
    int32_t playerX = 0;
};

// The order matters: the colour table, the picture buffers and both pages must be ready before
// rebuildImage, which compose needs page 0 for. m_force starts true, so this first rebuild always
// builds.
RadarGump::RadarGump(int32_t x, int32_t y, int32_t face)
    : CGump(x, y, nullptr, 2, 0, 0)
    , m_face(face)
{
    setTypeName("radar gump");
    addKind(GumpKind::Radar);
    // A missing or damaged file leaves every colour 0: a black picture.
    std::vector<uint8_t> bytes;
    fileManager().readWhole(kRadarColourFileName, bytes, FileKind::BinaryTable);
    parseRadarColours(bytes, m_colours);
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(face, width, height);
    setSize(width, height);
    setMinimisedSize(kMinimisedWidth, kMinimisedHeight);
    // One cell per two pixels each way, so a 200 by 200 frame holds a 100 by 100 cell picture.
    m_pictureWidth = width / 2;
    m_pictureHeight = height / 2;
    m_picture.assign(size_t(m_pictureWidth) * size_t(m_pictureHeight), 0);
    m_heights.assign(m_picture.size(), 0);
    page(0)->allocate(width, height);
    page(1)->allocate(kMinimisedWidth, kMinimisedHeight);
    // The fill is not 0, so containsPoint counts the whole minimised face as a hit.
    std::fill(page(1)->pixels.begin(), page(1)->pixels.end(), kMinimisedFill);
    g_openRadar = this;
    rebuildImage();
}

RadarGump::~RadarGump()
{
    // A radar constructed after this one has already taken the slot and keeps it.
    if (g_openRadar == this)
        g_openRadar = nullptr;
}

RadarGump* openRadarGump() { return isValidGump(g_openRadar) ? g_openRadar : nullptr; }

// The key colour follows the pixel format of the gump art, as convert and blinkPlayer do.
uint16_t RadarGump::keyColour() const { return isGumpArt565() ? kKeyColour565 : kKeyColour555; }

void RadarGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // The page shown follows the minimised state on every draw.
    setCurrentPage(isMinimised() ? 1 : 0);
    drawPage(canvas);
    drawChildren(canvas);
}

bool RadarGump::lookKey(uint64_t& key)
{
    // The page is chosen before the key is taken, as in draw.
    setCurrentPage(isMinimised() ? 1 : 0);
    key = faceLookKey();
    return true;
}

bool RadarGump::containsPoint(int32_t x, int32_t y)
{
    GumpPage* shown = page(isMinimised() ? 1 : 0);
    // Pixels of 0 are see-through, so clicks there fall through to what lies beneath; that is why
    // convert never yields 0.
    return shown && shown->isAllocated() && x >= 0 && y >= 0 && x < shown->width && y < shown->height
        && shown->pixel(x, y) != 0;
}

void RadarGump::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    setDragAnchor(x, y);
    m_clicks.press();
}

void RadarGump::onLeftUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    const ClickEvent event = m_clicks.release();
    // Set by onDrag once the pointer moved past the threshold; a release that ends a drag neither
    // opens nor counts as a click, and the flag resets for the next press.
    if (m_clickSuppressed) {
        m_clickSuppressed = false;
        return;
    }
    // The factory closes this window and opens the other face in its place.
    if (event == ClickEvent::Double)
        gumpOpenByKind(nullptr, gump_kind::kRadarLarge, nullptr, false, false);
}

void RadarGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void RadarGump::onDrag(int32_t x, int32_t y)
{
    // Only a drag that began with a left press on this window moves it.
    if (!m_clicks.leftDown)
        return;
    if (WindowClicks::movedBeyondThreshold(x, y, dragAnchorX(), dragAnchorY())) {
        m_clickSuppressed = true;
        // Clearing the click state keeps the press that began a drag from counting toward a double
        // click.
        m_clicks.clickState = 0;
    }
    // Dragged anywhere, but never so far that less than 160 pixels show.
    // The bound holds a move back; it never pushes a radar that stands
    // (the small one at the screen's corner shows less than that), so a
    // press without motion leaves it where it is.
    const GumpScreen& screen = gumpScreen();
    // Example: a screen 800 wide and a window 200 wide give x bounds of -40 and 640, so at least
    // 160 pixels stay on screen.
    const int32_t newX = boundedMove(this->x(), x - dragAnchorX(), kKeepOnScreen - width(), screen.width - kKeepOnScreen);
    const int32_t newY
        = boundedMove(this->y(), y - dragAnchorY(), kKeepOnScreen - height(), screen.height - kKeepOnScreen);
    moveBy(newX - this->x(), newY - this->y(), true, nullptr, false);
}

// Lets the click tracker drop a pending first click once its time is up.
void RadarGump::onHoverTick() { m_clicks.expire(); }

void RadarGump::tick()
{
    tickRadar();
    blinkPlayer();
}

void RadarGump::skipTicks(int32_t count)
{
    // Skipped ticks only advance the blink; any rebuild waits for the next real tick.
    for (int32_t i = 0; i < count; ++i)
        blinkPlayer();
}

void RadarGump::tickRadar()
{
    const uint32_t now = platform::clock().tickMs();
    // The unsigned subtraction still gives the right interval when the tick count wraps.
    if (now - m_lastRebuild < kRebuildIntervalMs)
        return;
    rebuildImage();
    // Stamped even when rebuildImage found nothing changed, so the key is compared at most once
    // per interval.
    m_lastRebuild = now;
}

void RadarGump::rebuildImage()
{
    const PlayerMobile* self = player();
    const LightLevels& levels = lightLevels();
    // Example: global 20 and personal 5 give level 15; a dead player always gets 0. The level
    // selects the column of the shade tables in convert.
    const int32_t light = isPlayerDead() ? 0 : std::clamp(levels.global - levels.personal, 0, 31);
    // Without a player the key uses cell (0, 0).
    const int32_t x = self ? self->x : 0;
    const int32_t y = self ? self->y : 0;
    const int32_t facet = mapView().currentFacet;
    if (!m_force && x == m_keyX && y == m_keyY && light == m_keyLight && facet == m_keyFacet)
        return;
    m_keyX = x;
    m_keyY = y;
    m_keyLight = light;
    m_keyFacet = facet;
    m_force = false;
    m_light = light;
    buildPicture();
    // rebuildImage is also called directly (from the constructor, for one), so the stamp restarts
    // the interval there too.
    m_lastRebuild = platform::clock().tickMs();
}

void RadarGump::buildPicture()
{
    // Counts only real builds, not calls that returned early.
    ++m_buildCount;
    const MapView& view = mapView();
    Window window;
    // The picture is centred on the player: a picture 100 wide and player x 1000 give left 950,
    // putting the player at column 50.
    window.left = m_keyX - m_pictureWidth / 2;
    window.top = m_keyY - m_pictureHeight / 2;
    window.wrapWidth = view.wrapWidth;
    window.wrapHeight = view.wrapHeight;
    window.mapWidth = view.mapWidth;
    window.mapHeight = view.mapHeight;
    window.blocksWide = view.blocksWide;
    window.blocksHigh = view.blocksHigh;
    window.beyond = m_keyX >= view.wrapWidth;
    window.playerX = m_keyX;
    // Cleared first so a build without a player leaves no heights from the last one.
    std::fill(m_heights.begin(), m_heights.end(), int16_t(0));
    if (player()) {
        drawLand(window);
        drawStatics(window);
        drawWorldItems(window);
    } else {
        // Without a player the whole picture is key colour, so compose leaves the frame's key area
        // as it was.
        std::fill(m_picture.begin(), m_picture.end(), keyColour());
    }
    compose();
}

// Each channel's shaded value is read at the current light level and the three are combined with
// OR. For 5-6-5, red and green move up one bit while blue stays.
uint16_t RadarGump::convert(uint16_t colour) const
{
    const ColourTables& tables = colourTables();
    const size_t level = size_t(m_light);
    const uint32_t red = tables.shadeRed[redOf(colour)][level];
    const uint32_t green = tables.shadeGreen[greenOf(colour)][level];
    const uint32_t blue = tables.shadeValue[blueOf(colour)][level];
    // The page takes 0 for see-through: 5-5-5 keeps black by its unused top
    // bit, 5-6-5, which has none, by the darkest colour that is not 0.
    if (isGumpArt565()) {
        const uint16_t colour565 = uint16_t(((green | red) << 1) | blue);
        return colour565 != 0 ? colour565 : kOpaqueBlack565;
    }
    // The top bit keeps a black result from becoming 0, which the page reads as see-through.
    return uint16_t(green | red | blue | 0x8000);
}

uint16_t RadarGump::huedColour(int32_t graphic, uint16_t hue) const
{
    // Statics and items sit at 0x4000 + graphic; the 14-bit mask keeps the index inside the table.
    // A hue of 0, or one without an entry, keeps the table colour; otherwise the colour's red
    // channel picks the shade from the hue's colours.
    uint16_t colour = m_colours[size_t(0x4000 + (graphic & 0x3FFF))];
    const int32_t index = hue == 0 ? -1 : hueEntryIndex(hue);
    if (index >= 0) {
        colour = hueTable().entry(index).colours[redOf(colour)];
        if (colour == 0x7FFF)
            colour = kPaleWhite;
    }
    return colour;
}

void RadarGump::plot(int32_t column, int32_t row, uint16_t colour)
{
    // No bounds check here: every caller tests column and row first.
    m_picture[size_t(row) * size_t(m_pictureWidth) + size_t(column)] = colour;
}

void RadarGump::drawLand(const Window& window)
{
    for (int32_t row = 0; row < m_pictureHeight; ++row) {
        for (int32_t column = 0; column < m_pictureWidth; ++column) {
            int32_t x = window.left + column;
            int32_t y = window.top + row;
            bool inside = true;
            if (!window.beyond) {
                // Wraps by one facet width at most. Example: wrapWidth 6144 turns x = -10 into
                // 6134 and x = 6150 into 6.
                x += x < 0 ? window.wrapWidth : (x >= window.wrapWidth ? -window.wrapWidth : 0);
                y += y < 0 ? window.wrapHeight : (y >= window.wrapHeight ? -window.wrapHeight : 0);
                // A picture wider than the facet itself still stays on it.
                inside = x >= 0 && x < window.wrapWidth && y >= 0 && y < window.wrapHeight;
            } else {
                // Beyond the wrapping part nothing wraps; only cells from wrapWidth up to mapWidth
                // count.
                inside = x >= window.wrapWidth && x < window.mapWidth && y >= 0 && y < window.mapHeight;
            }
            // Cells off the facet keep kMissingLandId and skip the remap; a cell that cannot be
            // read takes land id 0.
            uint16_t id = kMissingLandId;
            int32_t z = 0;
            if (inside) {
                TerrainCell cell;
                if (readTerrainCell(x, y, cell)) {
                    id = cell.landId;
                    z = cell.z;
                } else {
                    id = 0;
                }
                id = radarRemappedLand(id);
            }
            const size_t at = size_t(row) * size_t(m_pictureWidth) + size_t(column);
            m_heights[at] = int16_t(z);
            // Ids past the land entries take the key colour unconverted, so the frame's key shows
            // there.
            if (id > 0x3FFF) {
                m_picture[at] = keyColour();
                continue;
            }
            uint16_t colour = m_colours[id];
            if (id == 2 || colour == 0x7FFF)
                colour = kPaleWhite;
            if (!radarInRanges(kRadarUnshadedLand, id)) {
                int32_t steepness = 0;
                // Slope classes of 5 and up brighten, and 1 to 4 darken, by 20 per step of
                // steepness, capped at 20. Steepness 10 gives a factor of 1200 or 800; the cap
                // gives 1400 or 600.
                const int32_t slope = classifyTerrainSlope(x, y, 2, steepness);
                steepness = std::min(steepness, 20);
                if (slope >= 5)
                    colour = radarScale(colour, 1000 + 20 * steepness);
                else if (slope >= 1)
                    colour = radarScale(colour, 1000 - 20 * steepness);
            }
            m_picture[at] = convert(colour);
        }
    }
}

void RadarGump::drawStatics(const Window& window)
{
    // Statics do not wrap: only the blocks under the picture, on the map.
    constexpr int32_t kLastWrappingBlockX = 5112;
    // Whole blocks of 8 cells. Example: left 950 and width 100 give blocks 118 to 130; both ends
    // are clamped to the map's blocks.
    const int32_t firstX = std::max(window.left / 8, 0);
    const int32_t firstY = std::max(window.top / 8, 0);
    const int32_t lastX = std::min(window.left / 8 + m_pictureWidth / 8, window.blocksWide - 1);
    const int32_t lastY = std::min(window.top / 8 + m_pictureHeight / 8, window.blocksHigh - 1);
    const int32_t season = getSeasonAtPlayer(window.playerX);
    // With bare trees, foliage is not drawn as a blob and takes the ordinary static path below.
    const bool bareTrees = (season == 3 || season == 4) && !worldObjectSettings().treeCanopies;
    for (int32_t blockX = firstX; blockX <= lastX; ++blockX) {
        // Blocks past the last wrapping one belong only to the beyond part, and the others only to
        // the wrapping part, so each build draws just the side the player is on.
        if ((blockX * 8 > kLastWrappingBlockX) != window.beyond)
            continue;
        for (int32_t blockY = firstY; blockY <= lastY; ++blockY) {
            // Blocks are numbered column by column: blockX * blocksHigh + blockY.
            for (const StaticRecord& record : getStaticsBlock(blockX * window.blocksHigh + blockY)) {
                const int32_t graphic = remappedDrawGraphic(record.graphic);
                if (isHiddenItemGraphic(graphic))
                    continue;
                const TileDataItem& tile = tileData().item(graphic);
                // A static's top decides the height contest: z plus the tile height, one higher
                // for roofs and one lower for walls.
                int32_t top = record.z + tile.height;
                if (tile.flags & kTileRoof)
                    ++top;
                if (tile.flags & kTileWall)
                    --top;
                int32_t column = blockX * 8 + record.x - window.left;
                int32_t row = blockY * 8 + record.y - window.top;
                if ((tile.flags & kTileFoliage) && !bareTrees) {
                    const int32_t cellSum = blockY * 8 + record.y + top + blockX * 8 + record.x + graphic;
                    // Folds a negative remainder back into 0 to 2: a sum of -4 gives -1, then 2.
                    const int32_t pattern = ((cellSum % 3) + 3) % 3;
                    const uint16_t leaves = huedColour(graphic, record.hue);
                    for (const RadarOffset& offset : kRadarBlobs[pattern]) {
                        const int32_t c = column + offset.dx;
                        const int32_t r = row + offset.dy;
                        if (c < 0 || r < 0 || c >= m_pictureWidth || r >= m_pictureHeight)
                            continue;
                        m_heights[size_t(r) * size_t(m_pictureWidth) + size_t(c)] = 255;
                        // Foliage claims each cell at height 255 with no height test, and each
                        // offset is shaded by 1000 + 200 * (dy - dx). Offset (1, -2) gives 400
                        // (darker); (-1, 2) gives 1600 (brighter, within the channel limit).
                        plot(c, r, convert(radarScale(leaves, 1000 + 200 * (offset.dy - offset.dx))));
                    }
                    continue;
                }
                if (tile.flags & kTileRoof) {
                    // Roofs are drawn one cell up and to the left of their own cell.
                    --column;
                    --row;
                }
                if (column < 0 || row < 0 || column >= m_pictureWidth || row >= m_pictureHeight)
                    continue;
                int16_t& height = m_heights[size_t(row) * size_t(m_pictureWidth) + size_t(column)];
                // An equal top overwrites, so among statics of the same height the later one wins.
                if (top < height)
                    continue;
                height = int16_t(top);
                uint16_t colour = huedColour(graphic, record.hue);
                if (radarInRanges(kRadarBrightStatics, graphic))
                    colour = radarScale(colour, 1280);
                // The brightening steps compound: a bright static of height 10 is scaled by 1280
                // and then by 1600, each step held at the channel limit.
                if (tile.height >= 1 && tile.height <= 19)
                    colour = radarScale(colour, 1000 + 60 * tile.height);
                plot(column, row, convert(colour));
            }
        }
    }
}

void RadarGump::drawWorldItems(const Window& window)
{
    // Walks the whole item list each build; the height test below compares only the item's z, not
    // its tile height.
    for (Item* object = itemList().head(); object; object = ItemList::next(object)) {
        const Item& item = *object;
        // Only items lying in the world: not carried, worn or held aside, and
        // no mobiles (their graphic is a body, not an entry of the table).
        if (item.isMobile() || item.isDetached() || item.container())
            continue;
        const int32_t graphic = remappedDrawGraphic(item.graphic);
        if (isHiddenItemGraphic(graphic))
            continue;
        int32_t column = item.x - window.left;
        int32_t row = item.y - window.top;
        if (tileData().item(graphic).flags & kTileRoof) {
            --column;
            --row;
        }
        if (column < 0 || row < 0 || column >= m_pictureWidth || row >= m_pictureHeight)
            continue;
        int16_t& height = m_heights[size_t(row) * size_t(m_pictureWidth) + size_t(column)];
        if (item.z < height)
            continue;
        height = item.z;
        plot(column, row, convert(huedColour(graphic, item.hue)));
    }
}

void RadarGump::compose()
{
    GumpPage& composite = *page(0);
    if (!composite.isAllocated())
        return;
    // Cleared to 0 (see-through), then the frame art is copied over it, so only the art's pixels
    // are hit-tested.
    std::fill(composite.pixels.begin(), composite.pixels.end(), uint16_t(0));
    drawGumpArt(copySpan, m_face, composite.target(), 0, 0);
    const uint16_t key = keyColour();
    const int32_t width = composite.width;
    const int32_t height = composite.height;
    int32_t passes = 0;
    // Each picture row is written twice (pass 0 and 1), one pixel lower the second time, along a
    // diagonal. With width 200, row 0 column 1 lands at x 100, y 1 and 2; row 1 column 1 at x 99,
    // y 2 and 3. Columns step down-right and rows down-left, which gives the diamond. passes caps
    // the rows written at the page height.
    for (int32_t row = 0; row < m_pictureHeight && passes < height; ++row) {
        for (int32_t pass = 0; pass < 2 && passes < height; ++pass, ++passes) {
            for (int32_t column = 1; column < m_pictureWidth; ++column) {
                const int32_t x = width / 2 - 1 - row + column;
                const int32_t y = row + column + pass;
                // Along a row both x and y only grow, so once the right or bottom edge is passed
                // no later column comes back.
                if (x < 0 || y < 0 || x >= width || y >= height)
                    break;
                uint16_t& pixel = composite.pixels[size_t(y) * size_t(width) + size_t(x)];
                // Only the frame's key-colour pixels take the picture; the frame art elsewhere
                // stays.
                if (pixel == key)
                    pixel = m_picture[size_t(row) * size_t(m_pictureWidth) + size_t(column)];
            }
        }
    }
    // A fresh picture starts with a white centre.
    m_centreWhite = false;
    m_savedCentre = 0;
    // With the counter at kBlinkSteps, the call below passes the threshold at once, saves the new
    // centre and turns it white.
    m_blinkCounter = kBlinkSteps;
    blinkPlayer();
    markLookChanged();
}

void RadarGump::blinkPlayer()
{
    // The counter resets on every fifth call, so the centre changes on every fifth call; the reset
    // happens even when page 0 is not allocated.
    if (++m_blinkCounter < kBlinkSteps)
        return;
    m_blinkCounter = 0;
    GumpPage& composite = *page(0);
    if (!composite.isAllocated())
        return;
    uint16_t& centre
        = composite.pixels[size_t(composite.height / 2) * size_t(composite.width) + size_t(composite.width / 2)];
    if (m_centreWhite) {
        // Puts back the colour saved when the pixel turned white; compose restarts the cycle so a
        // stale colour from an older picture is never restored.
        centre = m_savedCentre;
    } else {
        m_savedCentre = centre;
        // White in the page's own format: all 16 bits for 5-6-5, the low 15 for 5-5-5.
        centre = isGumpArt565() ? 0xFFFF : 0x7FFF;
    }
    m_centreWhite = !m_centreWhite;
    markLookChanged();
}
