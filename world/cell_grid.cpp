#include "world/cell_grid.h"

#include "world/map_view.h"
#include "world/world_object.h"
#include "world/world_screen.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The bounds of a cell without objects: nothing meets them.
constexpr ScreenRect kNoCellBounds { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };

} // namespace

WorldCellGrid::WorldCellGrid() { m_bounds.fill(kNoCellBounds); }

void WorldCellGrid::growBounds(int32_t index, const ScreenRect& picture)
{
    // A picture without pixels still counts where it stands: an object whose
    // edges only touch a rectangle is drawn into it.
    ScreenRect& bounds = m_bounds[size_t(index)];
    bounds = { std::min(bounds.left, picture.left), std::min(bounds.top, picture.top),
        std::max(bounds.right, picture.right), std::max(bounds.bottom, picture.bottom) };
    if (!m_reachStale)
        growReach(index, picture);
}

void WorldCellGrid::measureBounds(int32_t index)
{
    // The unions may stay wider than the cell is now.
    m_bounds[size_t(index)] = kNoCellBounds;
    for (const WorldObject* object = m_cells[size_t(index)]; object; object = object->cellNext()) {
        ++m_measuredObjects;
        growBounds(index, object->screenRect);
    }
}

void WorldCellGrid::loosenBounds(int32_t index)
{
    if (m_loose[size_t(index)])
        return;
    m_loose[size_t(index)] = true;
    m_looseCells.push_back(uint16_t(index));
}

void WorldCellGrid::tightenBounds()
{
    for (uint16_t index : m_looseCells) {
        m_loose[index] = false;
        measureBounds(index);
    }
    m_looseCells.clear();
}

void WorldCellGrid::clear()
{
    m_pickMemo.valid = false;
    m_cells.fill(nullptr);
    m_bounds.fill(kNoCellBounds);
    m_loose.fill(false);
    m_looseCells.clear();
    m_cornerX = kNoCorner;
    m_cornerY = kNoCorner;
    m_reachStale = true;
    ++m_landDepartures;
}

int32_t WorldCellGrid::findHead(const WorldObject* object) const
{
    for (int32_t index = 0; index < kCellCount; ++index) {
        if (m_cells[size_t(index)] == object)
            return index;
    }
    return -1;
}

void WorldCellGrid::buildDrawOrder()
{
    m_pickMemo.valid = false;
    m_drawOrder.clear();
    // Anti-diagonals back to front; within one, left to right.
    for (int32_t sum = 31; sum <= 97; ++sum) {
        for (int32_t x = 0; x < kSide; ++x) {
            int32_t y = sum - x;
            if (y < 0 || y >= kSide || std::abs(x - y) > 29)
                continue;
            m_drawOrder.push_back(uint16_t(y * kSide + x));
        }
    }
    // Where each row starts, for the walks that pass over whole rows.
    size_t at = 0;
    for (int32_t row = 0; row <= kRowCount; ++row) {
        while (at < m_drawOrder.size()) {
            const int32_t relative = m_drawOrder[at];
            if ((relative & 63) + (relative >> 6) >= kFirstRow + row)
                break;
            ++at;
        }
        m_rowStarts[size_t(row)] = uint16_t(at);
    }
    m_reachStale = true;
}

namespace {

// The columns [first, last] of relative row y that the draw order holds:
// |x - y| <= 29 and 31 <= x + y <= 97 (empty outside the grid's rows).
void drawOrderColumnsOfLine(int32_t y, int32_t& first, int32_t& last)
{
    first = std::max({ 0, y - 29, 31 - y });
    last = std::min({ 63, y + 29, 97 - y });
    if (y < 0 || y > 63)
        last = first - 1;
}

} // namespace

void WorldCellGrid::growReach(int32_t index, const ScreenRect& picture) const
{
    const int32_t x = ((index & 63) - m_cornerX) & 63;
    const int32_t y = ((index >> 6) - m_cornerY) & 63;
    if (std::abs(x - y) > kColumnReach || x + y < kFirstRow || x + y >= kFirstRow + kRowCount)
        return;
    widenReach(size_t(x + y - kFirstRow), size_t(x - y + kColumnReach), picture);
}

void WorldCellGrid::widenReach(size_t row, size_t column, const ScreenRect& picture) const
{
    m_rowTops[row] = std::min(m_rowTops[row], picture.top);
    m_rowBottoms[row] = std::max(m_rowBottoms[row], picture.bottom);
    m_columnLefts[column] = std::min(m_columnLefts[column], picture.left);
    m_columnRights[column] = std::max(m_columnRights[column], picture.right);
}

void WorldCellGrid::shiftReach(int32_t dx, int32_t dy)
{
    // A cell keeps its world place: what was relative (x + dx, y + dy) is
    // relative (x, y) now, its row moved by dx + dy and its column by
    // dx - dy. Rows and columns new at an end start empty.
    auto carry = [](auto& values, int32_t shift, int32_t empty) {
        const int32_t count = int32_t(values.size());
        auto old = values;
        for (int32_t i = 0; i < count; ++i)
            values[size_t(i)] = i + shift >= 0 && i + shift < count ? old[size_t(i + shift)] : empty;
    };
    carry(m_rowTops, dx + dy, INT32_MAX);
    carry(m_rowBottoms, dx + dy, INT32_MIN);
    carry(m_columnLefts, dx - dy, INT32_MAX);
    carry(m_columnRights, dx - dy, INT32_MIN);
    // The cells of each relative row that the old draw order did not hold.
    for (int32_t y = 0; y < kSide; ++y) {
        int32_t first = 0;
        int32_t last = 0;
        drawOrderColumnsOfLine(y, first, last);
        int32_t oldFirst = 0;
        int32_t oldLast = 0;
        drawOrderColumnsOfLine(y + dy, oldFirst, oldLast);
        oldFirst -= dx;
        oldLast -= dx;
        for (int32_t x = first; x <= last; ++x) {
            if (oldFirst <= oldLast && x >= oldFirst && x <= oldLast) {
                x = oldLast;
                continue;
            }
            const int32_t index = cellIndex(m_cornerX + x, m_cornerY + y);
            growReach(index, m_bounds[size_t(index)]);
        }
    }
    ++m_shiftsSinceMeasure;
}

void WorldCellGrid::measureReach() const
{
    m_rowTops.fill(INT32_MAX);
    m_rowBottoms.fill(INT32_MIN);
    m_columnLefts.fill(INT32_MAX);
    m_columnRights.fill(INT32_MIN);
    m_shiftsSinceMeasure = 0;
    if (m_drawOrder.empty()) {
        m_reachStale = false;
        return;
    }
    // The cells of the draw order taken in the grid's memory order, a run
    // of neighbours per relative row: after a scroll this is the first walk
    // and the bounds are no longer in the cache. Relative row y holds the
    // x with |x - y| <= 29 and 31 <= x + y <= 97.
    for (int32_t y = 0; y < kSide; ++y) {
        const int32_t fromX = std::max({ 0, y - kColumnReach, kFirstRow - y });
        const int32_t toX = std::min({ kSide - 1, y + kColumnReach, kFirstRow + kRowCount - 1 - y });
        const ScreenRect* line = m_bounds.data() + size_t(((m_cornerY + y) & 63) << 6);
        for (int32_t x = fromX; x <= toX; ++x) {
            const ScreenRect& bounds = line[size_t((m_cornerX + x) & 63)];
            widenReach(size_t(x + y - kFirstRow), size_t(x - y + kColumnReach), bounds);
        }
    }
    m_reachStale = false;
}

void WorldCellGrid::follow()
{
    const MapView& view = mapView();
    int32_t newX = view.centreX - 32;
    int32_t newY = view.centreY - 32;
    int32_t oldX = m_cornerX;
    int32_t oldY = m_cornerY;
    if (newX == oldX && newY == oldY)
        return;
    // Crossing the wrap seam: the old corner is taken on the same side of
    // the seam as the new one, so that only the cells that really leave the
    // window are evicted.
    if (oldX + 32 < view.wrapWidth) {
        if (oldX >= view.wrapWidth - 64 && newX < 0)
            oldX -= view.wrapWidth;
        else if (oldX < 0 && newX > view.wrapWidth - 64)
            oldX += view.wrapWidth;
        if (oldY >= view.wrapHeight - 64 && newY < 0)
            oldY -= view.wrapHeight;
        else if (oldY < 0 && newY > view.wrapHeight - 64)
            oldY += view.wrapHeight;
    }
    int32_t dx = newX - oldX;
    int32_t dy = newY - oldY;
    if (std::abs(dx) >= kSide || std::abs(dy) >= kSide) {
        clearAll();
    } else {
        for (int32_t column = std::min(oldX, newX); column < std::max(oldX, newX); ++column) {
            for (int32_t row = 0; row < kSide; ++row)
                clearCell(column & 63, row);
        }
        for (int32_t row = std::min(oldY, newY); row < std::max(oldY, newY); ++row) {
            for (int32_t column = 0; column < kSide; ++column)
                clearCell(column, row & 63);
        }
    }
    moveCorner(newX, newY);
}

void WorldCellGrid::moveCorner(int32_t x, int32_t y)
{
    const int64_t dx = int64_t(x) - m_cornerX;
    const int64_t dy = int64_t(y) - m_cornerY;
    m_cornerX = x;
    m_cornerY = y;
    if (m_reachStale || m_drawOrder.empty() || std::abs(dx) > 1 || std::abs(dy) > 1
        || m_shiftsSinceMeasure >= kShiftsPerMeasure) {
        m_reachStale = true;
        return;
    }
    if (dx != 0 || dy != 0)
        shiftReach(int32_t(dx), int32_t(dy));
}

void WorldCellGrid::clearCell(int32_t cellX, int32_t cellY)
{
    m_pickMemo.valid = false;
    int32_t index = cellIndex(cellX, cellY);
    WorldObject* evictedPlayer = nullptr;
    WorldObject* object = m_cells[size_t(index)];
    while (object) {
        WorldObject* next = object->cellNext();
        if (!object->isDynamic() && !object->isLand()) {
            object = next;
            continue;
        }
        uint64_t destructions = worldObjectDestructions();
        object->removeFromGrid();
        if (object->isPlayer()) {
            invalidateWholeScreen();
            evictedPlayer = object;
        } else if (object->dropsWhenOffGrid()) {
            object->destroy();
        }
        // Unlinking or destroying a tall object takes its slices with it,
        // which may have been the next ones here: start the cell over (what
        // was evicted is gone from it, so the walk still ends).
        object = destructions == worldObjectDestructions() ? next : m_cells[size_t(index)];
    }
    if (evictedPlayer)
        evictedPlayer->place();
}

void WorldCellGrid::clearAll()
{
    m_pickMemo.valid = false;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x)
            clearCell(x, y);
    }
}

WorldCellGrid& worldCellGrid()
{
    static WorldCellGrid grid;
    return grid;
}
