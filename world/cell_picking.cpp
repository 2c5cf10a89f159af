/*
 * Answers which world object lies under a game-area point, along with related position questions.
 * pickAt remembers the last question together with everything its answer read, and reuses that
 * answer while all of it still matches. Otherwise it calls searchAt, which walks the draw order
 * from front to back and each cell's list from top to bottom, testing land against a diamond and
 * items against their art pixels. findLandAt finds the land tile whose centre is nearest the
 * point, topObjectAt gives the top object of a cell, and topZAt gives the highest surface at a
 * world cell.
 */
#include "world/cell_picking.h"

#include "gfx/art_image.h"
#include "world/cell_grid.h"
#include "world/circle_of_transparency.h"
#include "world/container_item.h"
#include "world/house_designer_view.h"
#include "world/item_graphics.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/static_object.h"
#include "world/terrain_blocks.h"
#include "world/tile_data.h"
#include "world/world_screen.h"
#include "world/world_object.h"
#include "world/world_services.h"
#include "world/world_settings.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kLastBody = 1000;

// Only objects with an item tile are passed in, which is why the object can be treated as a
// StaticObject. dx and dy are the point's offset within the object's screen rectangle, and px and
// py are the point in world pixels, which corpses and mobiles use in their own hit tests.
bool isPickableItem(const WorldObject& object, int32_t dx, int32_t dy, int32_t px, int32_t py)
{
    // The circle keeps what it fades from the pointer, except while the
    // player stands in the house he designs.
    if (worldObjectSettings().useCircleTrans && isInCircleOfTransparency(object)
        && !worldService<HouseDesignerView>().isPlayerInDesign())
        return false;
    const auto& item = static_cast<const StaticObject&>(object);
    if (item.drawFlags == 4 || item.drawFlags == 8)
        return false;
    // A corpse can be picked only when its amount is below kLastBody and its own hit test meets
    // the point.
    if (item.isCorpse())
        return item.amount < kLastBody && static_cast<const Corpse&>(item).hitTest(px, py);
    if (item.isMobile()) {
        if (item.graphic >= kLastBody)
            return false;
        return static_cast<const Mobile&>(item).hitTest(px, py);
    }
    if (isHiddenItemGraphic(item.graphic))
        return false;
    const ArtImage* image = item.iconImage();
    // An item with no icon image is tested against the land diamond instead of its pixels.
    if (!image)
        return isInLandDiamond(dx, dy);
    if (getArtPixel(image, dx, dy) != 0)
        return true;
    // An item drawn doubled has a second copy 5 pixels right and down, so the point is also tested
    // 5 pixels back into the image.
    return item.isDrawnDoubled() && getArtPixel(image, dx - 5, dy - 5) != 0;
}

} // namespace

// dx and dy are offsets into the tile's rectangle. The two sums measure along the tile's
// diagonals, and the point is inside when both lie strictly between 20 and 66. For dx = dy = 22,
// down is 44 and across is 43, which is inside. For dx = dy = 0, down is 0, which is outside.
bool isInLandDiamond(int32_t dx, int32_t dy)
{
    int32_t down = dx + dy;
    int32_t across = dy - dx + 43;
    return down > 20 && down < 66 && across > 20 && across < 66;
}

WorldObject* WorldCellGrid::pickAt(int32_t x, int32_t y, bool ignoreLand) const
{
    const WorldScreen& screen = worldScreen();
    const MapView& view = mapView();
    PickMemo now;
    now.valid = true;
    now.x = x;
    now.y = y;
    now.ignoreLand = ignoreLand;
    now.viewPixelX = screen.viewPixelX;
    now.viewPixelY = screen.viewPixelY;
    now.cornerX = m_cornerX;
    now.cornerY = m_cornerY;
    now.changes = worldChangesAtPoint(x, y);
    now.destructions = worldObjectDestructions();
    now.playerUnderground = view.playerUnderground;
    now.undergroundCeilingZ = view.undergroundCeilingZ;
    now.circleOfTransparency = worldObjectSettings().useCircleTrans;
    now.circleBounds = circleOfTransparency().bounds();
    now.playerInDesign = worldService<HouseDesignerView>().isPlayerInDesign();
    // found is copied from the memo so that the comparison matches on the inputs alone.
    now.found = m_pickMemo.found;
    // Without a back buffer no redraw request is counted: nothing tells
    // that the cells stayed as they were.
    if (now.changes.buffer && now == m_pickMemo)
        return m_pickMemo.found;
    now.found = searchAt(x, y, ignoreLand);
    // The memo is rewritten after every search, even one that found nothing.
    m_pickMemo = now;
    return now.found;
}

WorldObject* WorldCellGrid::searchAt(int32_t x, int32_t y, bool ignoreLand) const
{
    ++m_pickSearches;
    const WorldScreen& screen = worldScreen();
    int32_t px = x + screen.viewPixelX;
    int32_t py = y + screen.viewPixelY;
    const MapView& view = mapView();
    std::span<const uint16_t> order = drawOrder();
    // The draw order is walked backwards, so the cells drawn last, in front, are tried first. A
    // cell whose bounds miss the point is passed over without reading its list.
    for (size_t entry = order.size(); entry-- > 0;) {
        const int32_t index = gridIndexOfRelative(order[entry]);
        WorldObject* object = head(index);
        if (!object || !bounds(index).contains(px, py))
            continue;
        // The list is kept in draw order, so its tail is the topmost object; the walk then climbs
        // back toward the head.
        while (object->cellNext())
            object = object->cellNext();
        for (; object; object = object->cellPrev()) {
            if (!object->screenRect.contains(px, py))
                continue;
            // Hidden objects, slices and effects never answer a pick.
            if (object->isHidden() || object->isSlice() || object->isEffect())
                continue;
            int32_t dx = px - object->screenRect.left;
            int32_t dy = py - object->screenRect.top;
            if (object->isLand()) {
                // All land is passed over when ignoreLand is set. Underground, land above the
                // ceiling height is passed over as well.
                if (ignoreLand || (view.playerUnderground && object->z > view.undergroundCeilingZ))
                    continue;
                if (isInLandDiamond(dx, dy))
                    return object;
                continue;
            }
            if (!object->hasItemTile())
                continue;
            if (isPickableItem(*object, dx, dy, px, py))
                return object;
        }
    }
    return nullptr;
}

// Each land tile whose rectangle holds the point is scored by the Manhattan distance to its
// rectangle's centre. For a box 0..44 by 0..44 and the point (30, 10), the centre is (22, 22),
// giving 8 + 12 = 20. The strict comparison keeps the first of equal scores, which is the one in
// the frontmost cell.
WorldObject* WorldCellGrid::findLandAt(int32_t x, int32_t y) const
{
    const WorldScreen& screen = worldScreen();
    int32_t px = x + screen.viewPixelX;
    int32_t py = y + screen.viewPixelY;
    const MapView& view = mapView();
    WorldObject* best = nullptr;
    int32_t bestDistance = 9999;
    std::span<const uint16_t> order = drawOrder();
    for (size_t entry = order.size(); entry-- > 0;) {
        const int32_t index = gridIndexOfRelative(order[entry]);
        if (!bounds(index).contains(px, py))
            continue;
        for (WorldObject* object = head(index); object; object = object->cellNext()) {
            if (!object->isLand() || !object->screenRect.contains(px, py))
                continue;
            if (view.playerUnderground && object->z > view.undergroundCeilingZ)
                continue;
            const ScreenRect& box = object->screenRect;
            int32_t distance = std::abs(px - (box.left + box.right) / 2) + std::abs(py - (box.top + box.bottom) / 2);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = object;
            }
        }
    }
    return best;
}

WorldObject* WorldCellGrid::topObjectAt(int32_t x, int32_t y) const
{
    // cellIndex keeps only the low six bits of x and y, so world cells 64 apart read the same
    // list.
    WorldObject* last = head(cellIndex(x, y));
    if (!last)
        return nullptr;
    while (last->cellNext())
        last = last->cellNext();
    WorldObject* before = last->cellPrev();
    // A floor laid over a roof piece of a house: the roof is what is walked on.
    if (before && (before->tileFlags() & kTileRoof) && before->hasItemTile()
        && static_cast<const StaticObject*>(before)->isMultiPart() && (last->tileFlags() & kTileSurface))
        return before;
    return last;
}

WorldObject* pickWorldObjectAt(int32_t screenX, int32_t screenY)
{
    // Land is always ignored here, and an object that isValidWorldObject rejects becomes null.
    WorldObject* object = worldCellGrid().pickAt(screenX, screenY, true);
    return object && isValidWorldObject(object) ? object : nullptr;
}

int32_t topZAt(int32_t x, int32_t y)
{
    int32_t top = 0;
    // Above ground, the search starts from the mean of corner heights 1 and 3, truncated by
    // integer division, so corners 5 and 8 give 6. Underground, it starts from 0.
    if (!mapView().playerUnderground) {
        std::array<int8_t, 4> corners = getCellCornerHeights(x, y);
        top = (corners[1] + corners[3]) / 2;
    }
    // The whole world list is walked, not just one cell. The top is raised to z plus tile height
    // for each visible object on exactly this cell, so an object at z 10 with height 5 lifts the
    // top to 15.
    for (const StaticObject* object = worldLists().world.head(); object; object = WorldList::next(object)) {
        if (object->x != x || object->y != y || object->isHidden())
            continue;
        top = std::max(top, int32_t(object->z) + object->tileHeight());
    }
    return top == -127 ? 0 : top;
}
