/*
 * Places world objects into cells of the cell grid in draw order, takes them out again and answers
 * range questions; it also implements the slices that draw one band of a tall owner. Placing sets
 * the row and column keys and finds the base cell shifted by the cell reach. It then links the
 * object where its depth key belongs, updates the cell's counters and bounds, and asks for a
 * redraw. Removal undoes the same steps, using flags recorded at link time. A global count of
 * destructions and a flag raised while a slice draws its owner are read by other code through
 * worldObjectDestructions and isDrawingSlice.
 */
#include "world/world_object.h"

#include "world/cell_grid.h"
#include "world/container_item.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/world_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Counts every WorldObject destructor run.
uint64_t g_destructions = 0;
bool g_drawingSlice = false;

} // namespace

uint64_t worldObjectDestructions() { return g_destructions; }

WorldObject::WorldObject() = default;

// Inside this destructor the derived parts are already gone, so removeFromGrid and the isHidden it
// asks are WorldObject's own; the flags recorded at link time let it undo the cell counters
// without the derived predicates.
WorldObject::~WorldObject()
{
    ++g_destructions;
    if (m_placed)
        removeFromGrid();
    screenRect = {};
}

void WorldObject::destroy() { delete this; }

void WorldObject::place() { placeWithDepthKey(z); }

// Unlinks first so the old cell's counters and bounds are undone before the keys change. Example:
// x 10, y 30 with map width 100 give row key 40 and column key 80.
void WorldObject::placeWithDepthKey(int32_t key)
{
    if (m_placed)
        removeFromGrid();
    depthKey = key;
    rowKey = x + y;
    columnKey = x - y + mapView().mapWidth;
    int32_t cellX = 0;
    int32_t cellY = 0;
    baseCell(cellX, cellY);
    insertIntoCell(cellX, cellY);
}

// The shift keeps x + y, the screen row, and raises x - y by twice the reach: reach 2 from base
// (100, 200) gives cell (102, 198).
void WorldObject::linkCell(int32_t& cellX, int32_t& cellY) const
{
    baseCell(cellX, cellY);
    cellX += cellReach();
    cellY -= cellReach();
}

void WorldObject::insertIntoCell(int32_t cellX, int32_t cellY)
{
    // The qualified call skips any override of removeFromGrid.
    if (m_placed)
        WorldObject::removeFromGrid();
    // A picture that reaches right of its cell is drawn with the cells of its
    // screen row that it overlaps: that many cells further right.
    int32_t reach = cellReach();
    linkIntoCellList(WorldCellGrid::cellIndex(cellX + reach, cellY - reach));
    // m_placed must be set before invalidate, which does nothing for an unplaced object, and
    // before isHidden, whose default answers from it; bounds are computed before the cell's bounds
    // grow by them.
    m_placed = true;
    computeBounds();
    worldCellGrid().growBounds(m_cellIndex, screenRect);
    if (!isHidden())
        invalidate();
}

void WorldObject::linkIntoCellList(int32_t cellIndex)
{
    WorldCellGrid& grid = worldCellGrid();
    WorldObject* previous = nullptr;
    WorldObject* current = grid.head(cellIndex);
    bool multiPart = false;
    if (isSlice()) {
        // A slice goes before the cell's land and takes its key.
        while (current && !current->isLand()) {
            previous = current;
            current = current->m_cellNext;
        }
        // With no land in the cell the slice goes last and keeps its own key.
        if (current)
            depthKey = current->depthKey;
    } else {
        bool land = isLand();
        // Flat pieces of a multi go before everything of their own key.
        bool flatMultiPart = false;
        if (hasItemTile()) {
            const auto* piece = static_cast<const StaticObject*>(this);
            multiPart = piece->isMultiPart();
            flatMultiPart = multiPart && piece->tileHeight() <= 1;
        }
        // A lower key is always passed. On an equal key a flat house piece stops at once, land
        // passes only land, and anything else passes all. Example with keys 5, 10 (item), 10
        // (mobile): land of key 10 goes before the item, an item of key 10 after the mobile.
        while (current) {
            bool passes = current->depthKey < depthKey;
            if (current->depthKey == depthKey)
                passes = !flatMultiPart && !(land && !current->isLand());
            if (!passes)
                break;
            previous = current;
            current = current->m_cellNext;
        }
    }
    // Each counter joined is remembered so that removal decrements the same counters, whatever the
    // predicates answer later.
    m_cellIndex = cellIndex;
    m_linkedAsLand = isLand();
    m_linkedRangingElsewhere = !rangesFromOwnCell();
    if (m_linkedRangingElsewhere)
        grid.countRangingElsewhere(cellIndex, 1);
    m_linkedAsMultiPart = multiPart;
    if (multiPart)
        grid.countMultiPart(cellIndex, 1);
    m_linkedAsItem = isDynamic() && hasItemTile();
    if (m_linkedAsItem)
        grid.countItem(cellIndex, 1);
    m_linkedAsMobile = isMobile();
    if (m_linkedAsMobile)
        grid.countMobile(cellIndex, 1);
    m_cellPrev = previous;
    m_cellNext = previous ? previous->m_cellNext : grid.head(cellIndex);
    if (previous)
        previous->m_cellNext = this;
    else
        grid.setHead(cellIndex, this);
    if (m_cellNext)
        m_cellNext->m_cellPrev = this;
}

void WorldObject::removeFromGrid()
{
    if (!m_placed)
        return;
    // Invalidated while still placed, so the old rectangle is redrawn.
    if (!isHidden())
        invalidate();
    if (m_cellPrev) {
        m_cellPrev->m_cellNext = m_cellNext;
    } else {
        // The head of the cell it was linked into; should that cell's head be
        // another object, the whole grid is searched so that no cell keeps
        // pointing at this one.
        WorldCellGrid& grid = worldCellGrid();
        int32_t index = m_cellIndex;
        // findHead may return a negative index, and then no cell's head is changed.
        if (grid.head(index) != this)
            index = grid.findHead(this);
        if (index >= 0) {
            grid.setHead(index, m_cellNext);
            // A head found in another cell has that cell's bounds measured again.
            if (index != m_cellIndex)
                grid.measureBounds(index);
        }
    }
    if (m_cellNext)
        m_cellNext->m_cellPrev = m_cellPrev;
    m_cellNext = nullptr;
    m_cellPrev = nullptr;
    m_placed = false;
    // Counters are undone from the link-time flags, against m_cellIndex.
    if (m_linkedAsLand)
        worldCellGrid().noteLandDeparted();
    if (m_linkedRangingElsewhere)
        worldCellGrid().countRangingElsewhere(m_cellIndex, -1);
    if (m_linkedAsMultiPart)
        worldCellGrid().countMultiPart(m_cellIndex, -1);
    if (m_linkedAsItem)
        worldCellGrid().countItem(m_cellIndex, -1);
    if (m_linkedAsMobile)
        worldCellGrid().countMobile(m_cellIndex, -1);
    worldCellGrid().loosenBounds(m_cellIndex);
}

int32_t WorldObject::zToward(int32_t) const { return z; }

bool WorldObject::isWithinRangeOf(int32_t range, int32_t atX, int32_t atY) const
{
    // A square, not a circle: with range 18 and the object at (100, 100), the point (118, 82) is
    // within and (119, 100) is not.
    return std::abs(atX - x) <= range && std::abs(atY - y) <= range;
}

bool WorldObject::isWithinRangeOfPlayer(int32_t range) const
{
    return isWithinRangeOf(range, mapView().centreX, mapView().centreY);
}

bool WorldObject::isInUpdateRange() const
{
    const PlayerMobile* self = player();
    return isWithinRangeOfPlayer(self ? self->getUpdateRange() : PlayerMobile::kDefaultUpdateRange);
}

void WorldObject::invalidate() const
{
    if (m_placed)
        invalidateWorldRect(screenRect);
}

bool compareCellEntries(const WorldObject* a, const WorldObject* b)
{
    // True when a sorts before b.
    if (a->baseZ() != b->baseZ())
        return a->baseZ() < b->baseZ();
    return a->topZ() < b->topZ();
}

TallObjectSlice::TallObjectSlice(
    ContainerItem& owner, int32_t bandTop, int32_t bandBottom, int32_t cellX, int32_t cellY)
    : m_owner(&owner)
    , m_cellX(cellX)
    , m_cellY(cellY)
    , m_bandTop(bandTop)
    , m_bandBottom(bandBottom)
{
    // The slice stands at its owner's position; its horizontal extent is taken from the owner's
    // screenRect as it is now.
    x = owner.x;
    y = owner.y;
    z = owner.z;
    screenRect = { owner.screenRect.left, bandTop, owner.screenRect.right, bandBottom };
}

TallObjectSlice::~TallObjectSlice()
{
    // A slice destroyed by anyone but its owner leaves the owner's list.
    if (m_owner)
        m_owner->unlinkSlice(*this);
}

void TallObjectSlice::draw(const BlitTarget& target, const ScreenRect& dirty)
{
    if (!m_owner)
        return;
    // Only the band: what stands in front of the owner's lower part is
    // drawn after this slice, and over it.
    const WorldScreen& screen = worldScreen();
    ScreenRect band = dirty;
    // The band is in world pixels and dirty in game-area pixels, hence the view offset: band top
    // 500 with viewPixelY 300 becomes 200.
    band.top = std::max(band.top, m_bandTop - screen.viewPixelY);
    band.bottom = std::min(band.bottom, m_bandBottom - screen.viewPixelY);
    if (band.isEmpty())
        return;
    // The flag lets the owner's draw tell a band draw from a full one.
    g_drawingSlice = true;
    m_owner->draw(target, band);
    g_drawingSlice = false;
}

bool isDrawingSlice() { return g_drawingSlice; }

bool TallObjectSlice::isHidden() const { return !isPlaced() || !m_owner || m_owner->isHidden(); }
