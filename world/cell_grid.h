#pragma once
// The 64 x 64 ring of cells that holds every placed world object: world cell
// (x, y) lives in grid cell (x & 63, y & 63), and each cell is the head of a
// doubly linked list of objects in draw order, threaded through the objects'
// own cell links. Objects link and unlink themselves (world_object.h); the
// grid keeps the heads, the window's corner (which follows the view centre)
// and the fixed back-to-front order in which the cells are drawn. Drawing,
// picking and the invalidation walkers live in world_drawing.h and
// cell_picking.h. Main thread only.

#include "gfx/screen_rect.h"
#include "world/world_screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class WorldObject;

class WorldCellGrid {
public:
    WorldCellGrid();

    static constexpr int32_t kSide = 64;
    static constexpr int32_t kCellCount = kSide * kSide;
    // The corner after clear(): no window yet.
    static constexpr int32_t kNoCorner = -128;

    static int32_t cellIndex(int32_t cellX, int32_t cellY) { return ((cellY & 63) << 6) | (cellX & 63); }

    WorldObject* head(int32_t index) const { return m_cells[size_t(index)]; }
    void setHead(int32_t index, WorldObject* object) { m_cells[size_t(index)] = object; }

    // A rectangle (world pixels, edges included) that holds the pictures of
    // every object of the cell: a walk over the cells skips the lists of
    // those whose bounds miss what it looks for. Objects report their
    // picture when they are linked and the cell is measured again when one
    // leaves it, so the bounds may be wider than the objects, never narrower.
    const ScreenRect& bounds(int32_t index) const { return m_bounds[size_t(index)]; }
    void growBounds(int32_t index, const ScreenRect& picture);
    void measureBounds(int32_t index);
    // A cell an object left is measured again before the next frame is
    // drawn (tightenBounds), not at each departure: a cell emptied object by
    // object (a world left, a heap dropped out of range) costs one walk of
    // what stays instead of one per object that goes. Until then its bounds
    // may be wider than its objects, as they may be anyway.
    void loosenBounds(int32_t index);
    // Measures every cell loosened since the last call, each once.
    void tightenBounds();
    // The objects walked by measureBounds so far: a count for tests.
    uint64_t measuredObjects() const { return m_measuredObjects; }

    // Calls `visit(gridIndex)` for every cell of the draw order whose bounds
    // meet `rect` (world pixels, edges included), in draw order. The cells
    // of one screen row (one x + y) and of one screen column (one x - y)
    // share a union of their bounds, so whole rows, and the columns outside
    // a narrow rectangle, are passed over without reading their cells.
    template <typename Visit>
    void forEachCellMeeting(const ScreenRect& rect, Visit visit) const;

    // Every cell empty, corner (-128, -128). The objects that were linked are
    // not touched: only for start-up, or once every object is unlinked.
    void clear();

    // Counts the land objects that left the grid (and clear()): while it
    // stands still, every land object seen linked is linked still, where it
    // was seen.
    uint64_t landDepartures() const { return m_landDepartures; }
    void noteLandDeparted() { ++m_landDepartures; }

    // How many linked objects of a cell range from elsewhere than their cell
    // (WorldObject::rangesFromOwnCell): a range walk reads the lists of
    // those cells only where the cell's own place cannot decide. Each
    // object takes back what it added when it is unlinked, so clear()
    // leaves the counts alone.
    void countRangingElsewhere(int32_t index, int32_t change) { m_rangingElsewhere[size_t(index)] += change; }
    bool holdsObjectsRangingElsewhere(int32_t index) const { return m_rangingElsewhere[size_t(index)] != 0; }

    // The most house pieces (multi parts) one cell holds. A piece is linked
    // into its cell's list by a walk of that list, and every object of a
    // cell is drawn whenever the cell is: without a bound, a server piling
    // the pieces of large designs onto a few cells (the pieces of one
    // design, or of many houses close together, or offsets 64 cells apart,
    // which share a cell of the ring) makes each piece cost a walk of
    // thousands and each frame a drawing of them all. The tallest house a
    // server lets a player design stands about thirty pieces on one cell
    // (floors, walls, stairs and roofs of five levels), and houses do not
    // share cells; past the bound a piece stays out of the world (detached,
    // as a piece out of range is) and comes in when its cell has room and
    // the player is near. Counted as pieces are linked and unlinked, so
    // clear() leaves the counts alone.
    static constexpr int32_t kMaxMultiPartsPerCell = 128;
    void countMultiPart(int32_t index, int32_t change) { m_multiParts[size_t(index)] += change; }
    int32_t multiPartCount(int32_t index) const { return m_multiParts[size_t(index)]; }
    bool hasRoomForMultiPart(int32_t index) const { return m_multiParts[size_t(index)] < kMaxMultiPartsPerCell; }
    // How many items and mobiles (the objects a server sends), and how many
    // mobiles among them, are linked into a cell: the object manager holds a
    // tile to kMaxObjectsPerTile and kMaxMobilesPerTile with them. Counted
    // as they are linked and unlinked, so clear() leaves the counts alone.
    void countItem(int32_t index, int32_t change) { m_items[size_t(index)] += change; }
    int32_t itemCount(int32_t index) const { return m_items[size_t(index)]; }
    void countMobile(int32_t index, int32_t change) { m_mobiles[size_t(index)] += change; }
    int32_t mobileCount(int32_t index) const { return m_mobiles[size_t(index)]; }

    int32_t cornerX() const { return m_cornerX; }
    int32_t cornerY() const { return m_cornerY; }
    void setCorner(int32_t x, int32_t y) { moveCorner(x, y); }

    // The index of the cell whose head is `object`, or -1; a walk of all
    // 4096 heads, for an object whose position changed while it was linked.
    int32_t findHead(const WorldObject* object) const;

    // The ring corner: the grid cell that holds the corner's world cell.
    int32_t ringCornerX() const { return m_cornerX & 63; }
    int32_t ringCornerY() const { return m_cornerY & 63; }

    // Makes the back-to-front order: every relative cell (x, y) with
    // |x - y| <= 29 and 31 <= x + y <= 97, by x + y, then by x.
    void buildDrawOrder();
    std::span<const uint16_t> drawOrder() const { return m_drawOrder; }
    // The grid cell index of draw-order entry `relative` (relative y * 64 + x).
    int32_t gridIndexOfRelative(int32_t relative) const
    {
        return cellIndex(m_cornerX + (relative & 63), m_cornerY + (relative >> 6));
    }

    // Moves the window so that the view centre is 32 cells from its corner,
    // evicting the columns and rows that leave it; handles the facet's wrap.
    void follow();
    // Evicts the dynamic objects and the land of one cell (statics, house
    // pieces and preview pieces stay). The player is placed again at once,
    // and the whole screen redrawn.
    void clearCell(int32_t cellX, int32_t cellY);
    void clearAll();

    // The object under game-area point (x, y), topmost first; land only
    // when `ignoreLand` is clear. The same question asked again while
    // nothing was redrawn at the point, the view, the window and the
    // settings the search reads stayed and no object died is answered from
    // memory, without a search: the pointer resting over the world asks it
    // on every pointer update.
    WorldObject* pickAt(int32_t x, int32_t y, bool ignoreLand) const;
    // How many times pickAt searched the cells.
    uint64_t pickSearches() const { return m_pickSearches; }
    // The land tile whose centre lies nearest the game-area point.
    WorldObject* findLandAt(int32_t x, int32_t y) const;
    // The top object of world cell (x, y), for walking.
    WorldObject* topObjectAt(int32_t x, int32_t y) const;

private:
    std::array<bool, kCellCount> m_loose {};
    std::vector<uint16_t> m_looseCells;
    uint64_t m_measuredObjects = 0;
    // Relative x + y of the draw order runs 31..97, x - y -29..29.
    static constexpr int32_t kFirstRow = 31;
    static constexpr int32_t kRowCount = 67;
    static constexpr int32_t kColumnReach = 29;
    static constexpr int32_t kColumnCount = 2 * kColumnReach + 1;

    // The row and column unions, made again when they were dropped (the
    // corner jumped, the draw order was built, the grid cleared, or enough
    // steps went by). Between measures they only grow: a growing cell
    // widens its row and column, a shrinking one leaves them as wide as they
    // were, and a corner moved by one cell each way carries them over and
    // takes in the cells that came into the draw order.
    void measureReach() const;
    void moveCorner(int32_t x, int32_t y);
    void growReach(int32_t index, const ScreenRect& picture) const;
    void widenReach(size_t row, size_t column, const ScreenRect& picture) const;
    void shiftReach(int32_t dx, int32_t dy);
    // Corner moves carried over since the last measure; at kShiftsPerMeasure
    // the unions are measured again, so that what left a row stops
    // counting for it.
    static constexpr int32_t kShiftsPerMeasure = 32;
    mutable int32_t m_shiftsSinceMeasure = 0;

    WorldObject* searchAt(int32_t x, int32_t y, bool ignoreLand) const;

    // The last pick and everything its answer depended on.
    struct PickMemo {
        bool valid = false;
        int32_t x = 0;
        int32_t y = 0;
        bool ignoreLand = false;
        int32_t viewPixelX = 0;
        int32_t viewPixelY = 0;
        int32_t cornerX = 0;
        int32_t cornerY = 0;
        WorldPointChanges changes;
        uint64_t destructions = 0;
        bool playerUnderground = false;
        int32_t undergroundCeilingZ = 0;
        bool circleOfTransparency = false;
        ScreenRect circleBounds;
        bool playerInDesign = false;
        WorldObject* found = nullptr;
        bool operator==(const PickMemo&) const = default;
    };

    std::array<WorldObject*, kCellCount> m_cells {};
    std::array<ScreenRect, kCellCount> m_bounds;
    std::vector<uint16_t> m_drawOrder;
    int32_t m_cornerX = kNoCorner;
    int32_t m_cornerY = kNoCorner;
    // Where each screen row starts in the draw order (one past the end last).
    std::array<uint16_t, kRowCount + 1> m_rowStarts {};
    // Top and bottom of each row's bounds, left and right of each column's.
    mutable std::array<int32_t, kRowCount> m_rowTops {};
    mutable std::array<int32_t, kRowCount> m_rowBottoms {};
    mutable std::array<int32_t, kColumnCount> m_columnLefts {};
    mutable std::array<int32_t, kColumnCount> m_columnRights {};
    mutable bool m_reachStale = true;
    uint64_t m_landDepartures = 0;
    std::array<int32_t, kCellCount> m_rangingElsewhere {};
    std::array<int32_t, kCellCount> m_multiParts {};
    std::array<int32_t, kCellCount> m_items {};
    std::array<int32_t, kCellCount> m_mobiles {};
    mutable PickMemo m_pickMemo;
    mutable uint64_t m_pickSearches = 0;
};

template <typename Visit>
void WorldCellGrid::forEachCellMeeting(const ScreenRect& rect, Visit visit) const
{
    if (m_drawOrder.empty())
        return;
    if (m_reachStale)
        measureReach();
    // One bit per column that meets the rectangle's width.
    uint64_t columns = 0;
    for (int32_t column = 0; column < kColumnCount; ++column) {
        if (m_columnLefts[size_t(column)] <= rect.right && m_columnRights[size_t(column)] >= rect.left)
            columns |= uint64_t(1) << column;
    }
    if (columns == 0)
        return;
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (m_rowTops[size_t(row)] > rect.bottom || m_rowBottoms[size_t(row)] < rect.top)
            continue;
        for (int32_t at = m_rowStarts[size_t(row)]; at < m_rowStarts[size_t(row) + 1]; ++at) {
            const int32_t relative = m_drawOrder[size_t(at)];
            const int32_t x = relative & 63;
            const int32_t y = relative >> 6;
            if ((columns >> (x - y + kColumnReach) & 1) == 0)
                continue;
            const int32_t index = cellIndex(m_cornerX + x, m_cornerY + y);
            const ScreenRect& bounds = m_bounds[size_t(index)];
            if (bounds.top <= rect.bottom && bounds.bottom >= rect.top && bounds.left <= rect.right
                && bounds.right >= rect.left)
                visit(index);
        }
    }
}

WorldCellGrid& worldCellGrid();
