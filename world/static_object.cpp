/*
 * Manages static world objects, which come from a pool with a season-adjusted graphic and defaults
 * from tile data. Hues are normalized, and the art def table may remap the drawn graphic and a
 * zero hue. enterWorldAt links an object into the world list, places it in the cell grid and joins
 * the animated, foliage and light lists; leaveWorld undoes all of this. The detached flag records
 * which state holds, and the destructor checks it. Placing or removing a chair places the still
 * figures on its cell again, so sitting poses follow the chair.
 */
#include "world/static_object.h"

#include "data/def_tables.h"
#include "gfx/art_cache.h"
#include "world/cell_grid.h"
#include "world/item_graphics.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/seasons.h"
#include "world/sitting_mobiles.h"
#include "world/tile_data.h"
#include "world/visibility.h"
#include "world/world_services.h"
#include "world/world_settings.h"

namespace {

constexpr int32_t kStaticArtBase = 0x4000;
constexpr uint16_t kHueNumberMask = 0x3FFF;
// The top two bits are the mode; the low fourteen are the hue number.
constexpr uint16_t kHueModeMask = 0xC000;
constexpr int32_t kMaxHueNumber = 3000;
constexpr int32_t kCensoredFleshArt = 24871;

bool isWinterCanopyExempt(int32_t graphic) { return graphic == 1 || (graphic >= 15935 && graphic <= 16108); }

} // namespace

WorldLists& worldLists()
{
    static WorldLists lists;
    return lists;
}

StaticPool& staticPool()
{
    static StaticPool pool;
    return pool;
}

// Number 0 keeps only the 0x8000 bit. A number of 3000 or more becomes 1 with its mode bits, so
// 0x8BB8 (number 3000) becomes 0x8001.
uint16_t normalizeHue(uint16_t hue)
{
    uint16_t number = hue & kHueNumberMask;
    if (number == 0)
        return hue & 0x8000;
    if (number >= kMaxHueNumber)
        return uint16_t((hue & kHueModeMask) | 1);
    return hue;
}

int32_t hueEntryIndex(uint16_t hue)
{
    // The mode bits select how a hue is applied, never which one: an index
    // built with them would lie far past the 3000 entries of the table.
    int32_t number = normalizeHue(hue) & kHueNumberMask;
    // Hue 0x4005 gives index 4; a hue whose number is 0 gives -1.
    return number == 0 ? -1 : number - 1;
}

// -1 when there is no art table, no entry for the art id, or a null entry.
int32_t artRemapHue(int32_t graphic)
{
    const DefTable* table = defTable(DefSlot::Art);
    if (!table)
        return -1;
    uint16_t artId = uint16_t((graphic & 0x3FFF) + kStaticArtBase);
    if (!table->contains(artId))
        return -1;
    const DefEntry* entry = table->getEntry(artId);
    return entry ? entry->hue : -1;
}

uint16_t remappedDrawGraphic(int32_t graphic)
{
    const DefTable* table = defTable(DefSlot::Art);
    uint16_t artId = uint16_t((graphic & 0x3FFF) + kStaticArtBase);
    if (!table || !table->contains(artId))
        return uint16_t(graphic & 0x3FFF);
    // A translated id is masked back to fourteen bits, like the untranslated path.
    return uint16_t(table->translate(artId, 0) & 0x3FFF);
}

bool isLightSourceObject(int32_t graphic, int32_t tileIndex)
{
    return (tileData().item(tileIndex).flags & kTileLightSource) || (graphic >= 15874 && graphic <= 15883)
        || (graphic >= 14612 && graphic <= 14633);
}

StaticObject* allocStatic(int32_t graphic)
{
    const PlayerMobile* self = player();
    // The season is taken at the player's x, or 0 with no player.
    int32_t seasonal = itemGraphicForSeason(graphic, self ? self->x : 0) & 0x3FFF;
    StaticObject* object = staticPool().allocate();
    const TileDataItem& tile = tileData().item(seasonal);
    object->graphic = uint16_t(seasonal);
    // Amount comes from the low 16 bits of the tile's extra6; extra12 becomes the base hue.
    object->amount = uint16_t(tile.extra6 & 0xFFFF);
    object->applyGraphicAndHue(tile.extra12);
    return object;
}

StaticObject::StaticObject()
{
    // x and y stay -1 until the object enters the world.
    x = -1;
    y = -1;
}

StaticObject::~StaticObject()
{
    // Leaves the world only if still attached; also drops it from the multi parts list and deletes
    // its overhead texts.
    if (!detached)
        StaticObject::leaveWorld();
    worldLists().multiParts.remove(this);
    worldService<OverheadTextViews>().deleteAll(*this);
}

void StaticObject::destroy() { staticPool().release(this); }

void StaticObject::applyGraphicAndHue(uint16_t newBaseHue)
{
    drawGraphic = remappedDrawGraphic(graphic);
    baseHue = newBaseHue;
    // The def-table hue is used only when the base hue is 0; a nonzero base hue is kept.
    int32_t remapHue = newBaseHue == 0 ? artRemapHue(graphic) : -1;
    hue = remapHue >= 0 ? uint16_t(remapHue) : newBaseHue;
}

uint32_t StaticObject::tileFlags() const { return tileData().item(tileIndex()).flags; }

int32_t StaticObject::tileHeight() const { return tileData().item(tileIndex()).height; }

int32_t StaticObject::tileExtra() const { return tileData().item(tileIndex()).tileExtra; }

int32_t StaticObject::topZ() const
{
    int32_t height = tileHeight();
    // A bridge counts half its height, so z 10 with height 6 gives 13.
    if (tileFlags() & kTileBridge)
        height /= 2;
    return z + height;
}

// A background tile sorts one below its z and a tile with height one above. A background tile with
// height therefore keeps z.
int32_t StaticObject::staticDepthKey() const
{
    int32_t key = z;
    if (tileFlags() & kTileBackground)
        --key;
    if (tileHeight() > 0)
        ++key;
    return key;
}

bool StaticObject::isKeptOutOfAFullCell() const
{
    return isMultiPart() && !worldCellGrid().hasRoomForMultiPart(WorldCellGrid::cellIndex(x, y));
}

void StaticObject::place()
{
    // Removing first keeps a second placement from linking the object twice.
    if (isPlaced())
        removeFromGrid();
    if (placeable == 0)
        return;
    // Entering the world keeps a house piece out of a full cell; a piece
    // placed again while in the world (its picture or its season changed)
    // is held to the same bound.
    if (isKeptOutOfAFullCell())
        return;
    placeWithDepthKey(staticDepthKey());
    // A chair that is placed has the still figures on its cell placed again.
    seatMoved();
}

void StaticObject::removeFromGrid()
{
    if (!isPlaced())
        return;
    WorldObject::removeFromGrid();
    // Runs after removal, so figures are placed again without this chair.
    seatMoved();
}

void StaticObject::seatMoved()
{
    if (findChair(graphic))
        placeStillFiguresOnCellAgain(x, y);
}

bool StaticObject::isHidden() const { return isStaticHidden(*this); }

bool StaticObject::isWithinRangeOf(int32_t range, int32_t atX, int32_t atY) const
{
    return WorldObject::isWithinRangeOf(range, atX, atY);
}

bool StaticObject::hasAmountArt() const { return isAmountArtGraphic(graphic); }

bool StaticObject::isDrawnDoubled() const { return (tileFlags() & kTileStackable) && !hasAmountArt() && amount > 1; }

int32_t StaticObject::iconArtId() const
{
    // A draw graphic above 0x4000 has no icon and gives -1.
    if (drawGraphic > 0x4000)
        return -1;
    if (worldObjectSettings().censorFlesh && isFleshGraphic(tileIndex()))
        return kCensoredFleshArt;
    int32_t picture = drawGraphic + graphicOffset;
    if (hasAmountArt())
        picture = drawGraphic + (amount <= 1 ? 0 : amount <= 5 ? 1 : 2);
    return kStaticArtBase + picture;
}

const ArtImage* StaticObject::iconImage() const
{
    int32_t artId = iconArtId();
    return artId < 0 ? nullptr : getArtImage(artId);
}

void StaticObject::computeBounds()
{
    const ArtImage* image = iconImage();
    if (!image) {
        // No picture: the cell's diamond box.
        screenRect.left = columnKey * 22;
        screenRect.top = rowKey * 22 - z * 4;
        screenRect.right = screenRect.left + 44;
        screenRect.bottom = screenRect.top + 44;
        return;
    }
    bool doubled = isDrawnDoubled();
    int32_t width = image->width() + (doubled ? 5 : 0);
    // Image 30×40 with rowKey 10, z 5 and columnKey 4 gives bottom 243, top 203, left 73 and right
    // 103.
    screenRect.bottom = rowKey * 22 - z * 4 + 43;
    screenRect.top = screenRect.bottom - image->height() - (doubled ? 5 : 0);
    screenRect.left = columnKey * 22 - width / 2;
    screenRect.right = screenRect.left + width;
}

void StaticObject::anchorPoint(int32_t& anchorX, int32_t& anchorY) const
{
    anchorX = (screenRect.left + screenRect.right) / 2;
    anchorY = (screenRect.top + screenRect.bottom) / 2;
}

bool StaticObject::isBareInWinter() const
{
    const PlayerMobile* self = player();
    int32_t season = getSeasonAtPlayer(self ? self->x : 0);
    // Seasons 3 and 4 make foliage bare unless tree canopies are on or the graphic is exempt.
    return (season == 3 || season == 4) && !worldObjectSettings().treeCanopies && !isWinterCanopyExempt(graphic);
}

void StaticObject::joinTileLists()
{
    // A mobile's graphic is a body, not an item tile.
    if (isMobile())
        return;
    WorldLists& lists = worldLists();
    uint32_t ownFlags = tileData().item(graphic).flags;
    // Animation is checked on the object's own graphic; the other flags go through tileIndex.
    if (ownFlags & kTileAnimated)
        lists.animated.pushFront(this);
    if (tileFlags() & kTileFoliage) {
        lists.foliage.pushFront(this);
        // Bare foliage leaves the grid but stays in the foliage list.
        if (isBareInWinter())
            removeFromGrid();
    }
    // A light source is linked once, and its light is invalidated when added.
    if (isLightSourceObject(graphic, tileIndex()) && !LightSourceList::isLinked(this)) {
        lists.lightSources.pushFront(this);
        worldService<WorldLights>().invalidateLight(*this);
    }
}

void StaticObject::leaveTileLists()
{
    WorldLists& lists = worldLists();
    lists.animated.remove(this);
    if (LightSourceList::isLinked(this)) {
        lists.lightSources.remove(this);
        worldService<WorldLights>().invalidateLight(*this);
    }
    lists.foliage.remove(this);
}

void StaticObject::enterWorldAt(int32_t atX, int32_t atY, int32_t atZ)
{
    // An attached object leaves the world first, so it is never linked twice.
    if (!detached)
        leaveWorld();
    x = int16_t(atX);
    y = int16_t(atY);
    z = int16_t(atZ);
    // A house piece whose cell holds its bound of pieces stays out, where
    // it is: the multi parts' step brings it in once there is room.
    if (isKeptOutOfAFullCell())
        return;
    worldLists().world.pushFront(this);
    detached = false;
    place();
    joinTileLists();
}

void StaticObject::leaveWorld()
{
    if (isPlaced())
        removeFromGrid();
    leaveTileLists();
    worldLists().world.remove(this);
    // Set so the destructor and a later enterWorldAt do not leave again.
    detached = true;
}

void StaticObject::moveTo(int32_t atX, int32_t atY, int32_t atZ)
{
    if (!detached)
        leaveWorld();
    // enterWorldAt does the linking and placing.
    enterWorldAt(atX, atY, atZ);
}
