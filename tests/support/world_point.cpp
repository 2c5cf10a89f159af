/*
 * Finds screen points a headless test player can press: the grid point nearest the middle of the
 * pixels where picking returns a given world object, the centre of an item in the sample scene's
 * backpack window, and the first drawn point of a land cell. Each reads the current world screen,
 * cell grid and gump state, so the answer holds only for the frame as it stands.
 */
#include "support/world_point.h"

#include "fixtures/sample_scene.h"
#include "windows/container_gump.h"
#include "world/cell_grid.h"
#include "world/cell_picking.h"
#include "world/container_item.h"
#include "world/object_manager.h"
#include "world/world_object.h"
#include "world/world_screen.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace test {

bool worldObjectPoint(const WorldObject* wanted, int32_t width, int32_t height, int32_t step, int32_t& x, int32_t& y)
{
    x = y = -1;
    if (!wanted || step <= 0)
        return false;
    // Picking finds an object only where its drawn box covers the point, so
    // only the grid's points in that box are asked (the same points, and the
    // same answer, as a walk over the whole game area, which under the
    // address sanitizer took most of a whole-client test's time).
    const WorldScreen& screen = worldScreen();
    const ScreenRect& box = wanted->screenRect;
    // Rounds a coordinate up to the next multiple of step and clamps negatives to 0: with step 4,
    // 9 gives 12 and -5 gives 0.
    const auto firstOnGrid = [step](int32_t from) { return from <= 0 ? 0 : (from + step - 1) / step * step; };
    // The drawn box is in world screen pixels; taking away the view offset gives game area
    // coordinates, which are then clipped to width and height.
    const int32_t top = firstOnGrid(box.top - screen.viewPixelY);
    const int32_t left = firstOnGrid(box.left - screen.viewPixelX);
    const int32_t bottom = std::min(height, box.bottom - screen.viewPixelY);
    const int32_t right = std::min(width, box.right - screen.viewPixelX);
    std::vector<std::pair<int32_t, int32_t>> points;
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (int32_t py = top; py < bottom; py += step) {
        for (int32_t px = left; px < right; px += step) {
            if (pickWorldObjectAt(px, py) == wanted) {
                points.push_back({ px, py });
                sumX += px;
                sumY += py;
            }
        }
    }
    if (points.empty())
        return false;
    // The middle is the average of the hit points, not of the box: hits at (10,20), (14,20) and
    // (18,20) give (14,20), which is chosen.
    const int64_t middleX = sumX / int64_t(points.size());
    const int64_t middleY = sumY / int64_t(points.size());
    int64_t nearest = -1;
    for (const auto& [px, py] : points) {
        const int64_t distance = (px - middleX) * (px - middleX) + (py - middleY) * (py - middleY);
        // Strict less-than keeps the first point in row order when two are equally near.
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            x = px;
            y = py;
        }
    }
    return true;
}

ContainerGump* sceneBackpackWindow()
{
    Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
    return pack && pack->isContainer() ? findContainerGump(static_cast<ContainerItem&>(*pack)) : nullptr;
}

bool backpackItemPoint(uint32_t serial, int32_t& x, int32_t& y)
{
    ContainerGump* window = sceneBackpackWindow();
    Item* item = findItemBySerial(serial);
    if (!window || !item)
        return false;
    // The rectangle is in the window's own coordinates; localToScreen turns the middle into a
    // screen point.
    const ScreenRect area = window->itemRect(*item);
    x = (area.left + area.right) / 2;
    y = (area.top + area.bottom) / 2;
    window->localToScreen(x, y);
    return true;
}

bool landCellPoint(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fromY, int32_t& atX, int32_t& atY)
{
    // Only every second pixel is tried, so a land drawn one pixel wide or tall can be missed.
    for (int32_t py = fromY; py < height; py += 2)
        for (int32_t px = 0; px < width; px += 2)
            if (WorldObject* land = worldCellGrid().findLandAt(px, py); land && land->x == x && land->y == y) {
                atX = px;
                atY = py;
                return true;
            }
    return false;
}

} // namespace test
