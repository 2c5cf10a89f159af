/*
 * Keeps the view of the map round the player: the facet shown with its size and wrap bounds, a
 * window of 8 x 8 blocks of statics read into the world, and a square of land cells round the
 * centre. Setting or moving the position calls loadMapWindow, which makes the cell grid follow,
 * reads statics for new window places and destroys those left behind, fills land cells that lack
 * land, rebuilds the radar and checks whether the player is underground. In the wrapping part of a
 * facet, crossing its edge moves every object and every window place by the wrap size. Changing
 * facet clears the grid and the window and resets the world around the player.
 */
#include "world/map_view.h"

#include "data/data_files.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/land_tile.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/terrain_blocks.h"
#include "world/tile_data.h"
#include "world/update_range.h"
#include "world/world_drawing.h"
#include "world/world_reset.h"
#include "world/world_screen.h"
#include "world/world_services.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kMissingStaticGraphic = 1;

bool isPlayerInWorld()
{
    const PlayerMobile* self = player();
    return self && !self->isDetached();
}

void forgetWindow(MapView& view)
{
    // The window and the land square become unknown, so the next load re-checks every land cell; a
    // slot holding -1 is free.
    view.windowBlockX = MapView::kNoWindow;
    view.windowBlockY = MapView::kNoWindow;
    view.positionFacet = -1;
    view.blockWindow.fill(-1);
    view.landSquareWhole = false;
}

bool inWindow(int32_t blockX, int32_t blockY, int32_t cornerX, int32_t cornerY)
{
    return blockX >= cornerX && blockX < cornerX + MapView::kWindowBlocks && blockY >= cornerY
        && blockY < cornerY + MapView::kWindowBlocks;
}

void createStatics(int32_t block, int32_t blockX, int32_t blockY)
{
    for (const StaticRecord& record : getStaticsBlock(block)) {
        // Graphics at or beyond kFirstStaticArt are made with kMissingStaticGraphic instead.
        int32_t graphic = record.graphic >= kFirstStaticArt ? kMissingStaticGraphic : record.graphic;
        StaticObject* object = allocStatic(graphic);
        const TileDataItem& tile = tileData().item(object->graphic);
        // For a light source, direction holds the tile's quality; the light pass reads direction
        // as the light id of a placed source.
        if (tile.flags & kTileLightSource)
            object->direction = tile.quality;
        object->applyGraphicAndHue(normalizeHue(record.hue));
        object->baseHue = record.hue;
        // A cell is its block times 8 plus the record's offset: block column 3 with record x 5
        // gives cell 29.
        object->enterWorldAt(blockX * 8 + record.x, blockY * 8 + record.y, record.z);
    }
}

// A window slot's key: the block's place as the window numbers it (column
// and row before any wrapping), so that a block read wrapped sits at its
// place beside the seam. Never -1, the free slot's mark.
constexpr int32_t kPlaceBias = 4096;

// The key decodes back exactly while each coordinate lies in -4096..4095. For example, place (2,
// 3) gives 4098 * 8192 + 4099; dividing by 8192 gives 4098, less the bias 2, and the remainder
// 4099 gives 3.
int32_t placeKey(int32_t placeX, int32_t placeY) { return (placeX + kPlaceBias) * 8192 + (placeY + kPlaceBias); }
int32_t placeXOf(int32_t key) { return key / 8192 - kPlaceBias; }
int32_t placeYOf(int32_t key) { return key % 8192 - kPlaceBias; }

// The block read at a place of the window, or -1 for none. Round a centre
// in the wrapping part the columns and rows wrap as land does; elsewhere a
// place outside the facet has none.
int32_t blockAtPlace(const MapView& view, int32_t placeX, int32_t placeY)
{
    if (view.centreX < view.wrapWidth) {
        const int32_t wrapColumns = view.wrapWidth / 8;
        const int32_t wrapRows = view.wrapHeight / 8;
        if (wrapColumns <= 0 || wrapRows <= 0)
            return -1;
        // This folds into 0..wrapColumns-1 even for negative places: with 640 columns, place -1
        // gives ((-1 % 640) + 640) % 640 = 639.
        placeX = ((placeX % wrapColumns) + wrapColumns) % wrapColumns;
        placeY = ((placeY % wrapRows) + wrapRows) % wrapRows;
    }
    if (placeX < 0 || placeX >= view.blocksWide || placeY < 0 || placeY >= view.blocksHigh)
        return -1;
    // Blocks are numbered column by column: column times blocksHigh plus row.
    return placeX * view.blocksHigh + placeY;
}

void loadStaticsWindow()
{
    MapView& view = mapView();
    // The window is kWindowBlocks square, with its corner at the block kLandRadius cells up and
    // left of the centre; if that corner has not moved, nothing is read or destroyed.
    int32_t cornerX = (view.centreX - MapView::kLandRadius) >> 3;
    int32_t cornerY = (view.centreY - MapView::kLandRadius) >> 3;
    if (cornerX == view.windowBlockX && cornerY == view.windowBlockY)
        return;
    WorldList& world = worldLists().world;
    // The next object is taken before destroy unlinks this one. Dynamic, multi-part and preview
    // objects stay; only map statics outside the new window go.
    for (StaticObject* object = world.head(); object;) {
        StaticObject* next = WorldList::next(object);
        if (!object->isDynamic() && !object->isMultiPart() && !object->isPreviewPiece()
            && !inWindow(object->x >> 3, object->y >> 3, cornerX, cornerY))
            object->destroy();
        object = next;
    }
    // Slots whose place has left the window are freed for the new places.
    for (int32_t& slot : view.blockWindow) {
        if (slot >= 0 && !inWindow(placeXOf(slot), placeYOf(slot), cornerX, cornerY))
            slot = -1;
    }
    for (int32_t placeY = cornerY; placeY < cornerY + MapView::kWindowBlocks; ++placeY) {
        for (int32_t placeX = cornerX; placeX < cornerX + MapView::kWindowBlocks; ++placeX) {
            const int32_t block = blockAtPlace(view, placeX, placeY);
            if (block < 0)
                continue;
            const int32_t key = placeKey(placeX, placeY);
            if (std::find(view.blockWindow.begin(), view.blockWindow.end(), key) != view.blockWindow.end())
                continue;
            auto freeSlot = std::find(view.blockWindow.begin(), view.blockWindow.end(), -1);
            // With no slot free the block is not read; since the corner is recorded below, it is
            // not tried again until the corner moves.
            if (freeSlot == view.blockWindow.end())
                continue;
            *freeSlot = key;
            createStatics(block, placeX, placeY);
        }
    }
    view.windowBlockX = cornerX;
    view.windowBlockY = cornerY;
}

// The wrap moved every object by (dx, dy) cells: the window's places move
// with the statics read into them, so nothing is read again.
void shiftStaticsWindow(MapView& view, int32_t dx, int32_t dy)
{
    if (view.windowBlockX == MapView::kNoWindow)
        return;
    // The corner and each slot move by dx / 8 blocks, so the keys still name the places of the
    // moved statics and the next load does not read them again.
    view.windowBlockX += dx / 8;
    view.windowBlockY += dy / 8;
    for (int32_t& slot : view.blockWindow) {
        if (slot >= 0)
            slot = placeKey(placeXOf(slot) + dx / 8, placeYOf(slot) + dy / 8);
    }
    view.landSquareWhole = false;
}

void loadLandSquare()
{
    MapView& view = mapView();
    const WorldCellGrid& grid = worldCellGrid();
    constexpr int32_t kSide = 2 * MapView::kLandRadius + 1;
    const int32_t left = view.centreX - MapView::kLandRadius;
    const int32_t top = view.centreY - MapView::kLandRadius;
    // landDepartures counts land leaving the grid; a change since the last whole square means
    // cells inside it may have lost their land.
    const uint64_t departures = grid.landDepartures();
    // No land has left the grid since the last square was found whole: its
    // cells have their land still.
    const bool known = view.landSquareWhole && view.landSquareDepartures == departures;
    const auto wasWhole = [&view, known](int32_t x, int32_t y) {
        return known && x >= view.landSquareX && x < view.landSquareX + kSide && y >= view.landSquareY
            && y < view.landSquareY + kSide;
    };
    bool whole = true;
    for (int32_t y = top; y < top + kSide; ++y) {
        for (int32_t x = left; x < left + kSide; ++x) {
            if (wasWhole(x, y) || hasLandAt(x, y))
                continue;
            // Beyond the wrapping part land is read at the cell itself; inside it, land is read at
            // the wrapped position and kept at (x, y).
            if (view.centreX >= view.wrapWidth)
                createLandTile(x, y);
            else
                createWrappedLandTile(x, y);
            // The square is only whole if every tile made here is really found in its cell
            // afterwards.
            whole = whole && hasLandAt(x, y);
        }
    }
    // If land left the grid during this fill, the square is not trusted on the next call.
    view.landSquareWhole = whole && grid.landDepartures() == departures;
    view.landSquareX = left;
    view.landSquareY = top;
    view.landSquareDepartures = departures;
}

const WorldObject* landInCell(int32_t x, int32_t y)
{
    for (const WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
         object = object->cellNext()) {
        if (object->isLand())
            return object;
    }
    return nullptr;
}

void updateUnderground()
{
    MapView& view = mapView();
    // The first land object in the chain of the centre's cell gives the ground height, or 0 when
    // none is found.
    const WorldObject* land = landInCell(view.centreX, view.centreY);
    int32_t landZ = land ? land->z : 0;
    int32_t ceiling = view.centreZ + 16;
    // The player is underground when centreZ + 16 lies below the land: at centreZ -20 over land at
    // 0, the ceiling is -4. Entering clears the back buffer; a changed ceiling or leaving only
    // redraws the screen.
    if (ceiling < landZ) {
        if (!view.playerUnderground) {
            clearWorldBackBuffer();
            view.playerUnderground = true;
            view.undergroundCeilingZ = ceiling;
            invalidateWholeScreen();
        } else if (ceiling != view.undergroundCeilingZ) {
            view.undergroundCeilingZ = ceiling;
            invalidateWholeScreen();
        }
    } else if (view.playerUnderground) {
        view.playerUnderground = false;
        invalidateWholeScreen();
    }
}

} // namespace

MapView& mapView()
{
    static MapView view;
    return view;
}

void initMapView()
{
    MapView& view = mapView();
    // The view is reset before the window is forgotten, so the slots hold -1 rather than default
    // values.
    view = MapView {};
    forgetWindow(view);
}

void forgetMapWindow() { forgetWindow(mapView()); }

void resetMapView()
{
    forgetWindow(mapView());
    worldCellGrid().clearAll();
}

void setFacet(int32_t facet)
{
    MapView& view = mapView();
    // Setting the facet already shown resets nothing.
    if (facet == view.currentFacet)
        return;
    view.currentFacet = facet;
    const FacetInfo& info = facetInfo(facet);
    view.mapWidth = info.width;
    view.mapHeight = info.height;
    view.blocksWide = info.width / 8;
    view.blocksHigh = info.height / 8;
    view.wrapWidth = info.wrapWidth;
    view.wrapHeight = info.wrapHeight;
    resetMapView();
    worldService<MapViewServices>().resetWalkState();
    // What the map files put into the world goes, and so does every object
    // the server sent for the facet left (its houses too); the player stays
    // in the world with what it wears and carries, for the server's player
    // update to put back into the grid and load the new facet round it.
    resetWorld();
    clearWorldBesidesPlayer();
}

void setPlayerPosition(int32_t x, int32_t y, int32_t z, int32_t facet)
{
    invalidateWholeScreen();
    MapView& view = mapView();
    // An x of -1 keeps the old centre but still records the facet and redraws the screen.
    if (x != -1) {
        view.centreX = x;
        view.centreY = y;
        view.centreZ = z;
    }
    view.positionFacet = facet;
    if (isPlayerInWorld() && x != -1) {
        loadMapWindow();
        worldService<MapViewServices>().closeMissileGumps();
    }
}

void moveMapViewCentre(int32_t dx, int32_t dy, int32_t z)
{
    MapView& view = mapView();
    int32_t oldX = view.centreX;
    int32_t oldY = view.centreY;
    view.centreX += dx;
    view.centreY += dy;
    view.centreZ = z;
    // Only a centre that starts inside the wrapping part wraps. With wrapWidth 5120, stepping to x
    // 5120 shifts everything by -5120 to x 0. The old position moves too, so the range redraw
    // below compares both positions in the shifted coordinates.
    if (oldX < view.wrapWidth) {
        int32_t shiftX = 0;
        int32_t shiftY = 0;
        if (view.centreX >= view.wrapWidth)
            shiftX = -view.wrapWidth;
        else if (view.centreX < 0)
            shiftX = view.wrapWidth;
        if (view.centreY >= view.wrapHeight)
            shiftY = -view.wrapHeight;
        else if (view.centreY < 0)
            shiftY = view.wrapHeight;
        if (shiftX != 0 || shiftY != 0) {
            view.centreX += shiftX;
            view.centreY += shiftY;
            oldX += shiftX;
            oldY += shiftY;
            shiftWorldObjects(shiftX, shiftY);
            shiftStaticsWindow(view, shiftX, shiftY);
        }
    }
    if (!isPlayerInWorld())
        return;
    loadMapWindow();
    if (updateRangeState().rangeColoring) {
        int32_t range = currentUpdateRange();
        invalidateObjectsBetween(oldX, oldY, range, view.centreX, view.centreY, range, false);
    }
}

void loadMapWindow()
{
    // Land must be loaded before updateUnderground reads the land at the centre.
    worldCellGrid().follow();
    loadStaticsWindow();
    loadLandSquare();
    worldService<RadarView>().rebuildRadar();
    updateUnderground();
}

int32_t wrappedDistance(int32_t px, int32_t py, int32_t qx, int32_t qy)
{
    const MapView& view = mapView();
    bool pBeyond = px >= view.wrapWidth;
    bool qBeyond = qx >= view.wrapWidth;
    // Of two points, if one lies inside the wrapping part and the other beyond it, 9999 is
    // returned as their distance.
    if (pBeyond != qBeyond)
        return 9999;
    int32_t dx = std::abs(px - qx);
    int32_t dy = std::abs(py - qy);
    if (!pBeyond) {
        // The shorter way round the wrap counts: with wrapWidth 5120, a dx of 5100 becomes 20.
        dx = std::min(dx, view.wrapWidth - dx);
        dy = std::min(dy, view.wrapHeight - dy);
    }
    return std::max(dx, dy);
}

void shiftWorldObjects(int32_t dx, int32_t dy)
{
    WorldCellGrid& grid = worldCellGrid();
    // Objects are gathered first, then all of them are removed before any is placed, because
    // placing changes the chains being walked.
    std::vector<WorldObject*> objects;
    for (int32_t index = 0; index < WorldCellGrid::kCellCount; ++index) {
        for (WorldObject* object = grid.head(index); object; object = object->cellNext()) {
            // Slices are made again by their owners' placing.
            if (!object->isSlice())
                objects.push_back(object);
        }
    }
    for (WorldObject* object : objects) {
        if (!isValidWorldObject(object))
            continue;
        object->removeFromGrid();
        object->x = int16_t(object->x + dx);
        object->y = int16_t(object->y + dy);
    }
    for (WorldObject* object : objects) {
        if (isValidWorldObject(object))
            object->place();
    }
    // The house pieces too far off to stand in the grid keep their place
    // beside their house, to come into the world there.
    for (StaticObject* part = worldLists().multiParts.head(); part; part = MultiPartList::next(part)) {
        // Detached parts are not in the grid, so they are moved here directly.
        if (part->isDetached()) {
            part->x = int16_t(part->x + dx);
            part->y = int16_t(part->y + dy);
        }
    }
}

bool hasLandAt(int32_t x, int32_t y)
{
    for (const WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
         object = object->cellNext()) {
        // A cell index's chain can hold objects of other cells, so the position is compared as the
        // int16_t the object stores.
        if (object->isLand() && object->x == int16_t(x) && object->y == int16_t(y))
            return true;
    }
    return false;
}
