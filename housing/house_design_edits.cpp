// The house designer's edits: the design click of each tool, what it sends
// and how the client's own copy of the house follows at once.
#include "housing/house_design_packets.h"
#include "housing/house_designer.h"
#include "housing/house_piece.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/tile_data.h"

namespace housing {

namespace {

// The span above a new piece's height in which older pieces give way to it.
constexpr int32_t kPieceWindow = 20;
constexpr int32_t kStaircaseWindow = 40;

} // namespace

// Runs the current tool on a design click. The placing tools read the pointer's cell themselves,
// while erase and pick need the chosen object and do nothing when the choice is empty. With no
// house item left, the serial is cleared so that later edits find no house.
void HouseDesigner::onDesignTarget(const std::optional<TargetChoice>& choice)
{
    if (!house()) {
        m_houseSerial = 0;
        return;
    }
    switch (m_tool) {
    case kPlacePieceTool:
    case kWallTool:
    case kFrontStairTool:
        placePiece();
        break;
    case kStaircaseTool:
        placeStaircase();
        break;
    case kEraseTool:
        if (choice)
            erasePiece(*choice);
        break;
    case kPickTool:
        if (choice)
            pickPiece(*choice);
        break;
    default:
        break;
    }
}

// Places one piece under the pointer. It tells the server first, then edits the local copy through
// predictPlacement, so the piece shows before any reply.
void HouseDesigner::placePiece()
{
    // The tool is armed again first, so it stays on for the next click even when this one places
    // nothing.
    beginPlacement();
    Item* item = house();
    int32_t x = 0;
    int32_t y = 0;
    if (!item || m_currentComponent <= 0 || !pointerCell(x, y))
        return;
    if (!canPlaceAt(x, y)) {
        // The refusal shows: the preview turns to the warning hue and the
        // marks come back.
        applyToolAtCursor(true);
        return;
    }
    auto id = uint16_t(m_currentComponent);
    int32_t relX = x - item->x;
    int32_t relY = y - item->y;
    // Front stairs stand on the house's base height, or 0 when that height is unknown; every other
    // piece goes on the low height of the floor being designed.
    int32_t z = m_tool == kFrontStairTool ? (houseBaseZ() == kUnknownZ ? 0 : houseBaseZ()) : floorLowZ(-1);
    int32_t relZ = z - item->z;
    // On the roof page the piece sits m_heightAdjust above the floor, less 3 for lowered ids; an
    // adjust of 6 on a lowered id gives 3. addComponent applies the same shift, which is why the
    // lookup below adds it.
    int32_t adjust = m_heightAdjust - (isLoweredComponentId(id) ? 3 : 0);
    // The piece is there already (at its height on the roof page): the
    // release of the press that placed it, or a drag held still, places
    // nothing more.
    if (item->multi() && item->multi()->find(relX, relY, relZ + (m_heightMode ? adjust : 0), id))
        return;
    if (m_heightMode) {
        // Negative offsets go out as their 32-bit unsigned patterns, so a cell left of or above
        // the house's origin keeps its value.
        sendDesignCommand(DesignCommand::PlaceComponentAtHeight, { id, uint32_t(relX), uint32_t(relY), uint32_t(adjust) });
    } else {
        sendDesignCommand(DesignCommand::PlaceComponent, { id, uint32_t(relX), uint32_t(relY) });
    }
    // The prediction gets the unshifted relZ, because addComponent adds the roof shift itself.
    predictPlacement(id, relX, relY, relZ, kPieceWindow);
}

// Places a whole staircase, with each record of its multi giving a step's offset from the pointer
// cell. The server gets one command carrying the multi id, while the local copy gets one predicted
// piece per record. Each piece uses a window of 40, so it replaces more of what stood there.
void HouseDesigner::placeStaircase()
{
    beginStairsPlacement();
    Item* item = house();
    int32_t x = 0;
    int32_t y = 0;
    std::vector<MultiRecord> records;
    if (!item || !pointerCell(x, y) || !getMultiComponents(m_currentComponent, records))
        return;
    if (!canPlaceAt(x, y)) {
        applyToolAtCursor(true);
        return;
    }
    int32_t relX = x - item->x;
    int32_t relY = y - item->y;
    int32_t relZ = floorLowZ(-1) - item->z;
    sendDesignCommand(DesignCommand::PlaceStairs, { uint32_t(m_currentComponent), uint32_t(relX), uint32_t(relY) });
    // Every record of the staircase is a step, whatever its shown flag.
    for (const MultiRecord& record : records)
        predictPlacement(record.graphic, relX + record.x, relY + record.y, relZ + record.z, kStaircaseWindow);
}

// At one cell, removes the older pieces the new one overlaps, then adds the new piece with hue 0.
// An older piece goes when its height lies from z to z + window - 1 (from z - 3 for a roof) and it
// is of a compatible sort. With z 20 and window 20, pieces at 20 to 39 qualify, and a roof also at
// 17 to 19.
void HouseDesigner::predictPlacement(uint16_t id, int32_t x, int32_t y, int32_t z, int32_t window)
{
    bool newRoof = isRoof(id);
    bool newWall = hasTileFlag(id, kTileWall);
    bool newFlat = isFlat(id);
    for (const DesignRecord& old : houseRecords()) {
        if (old.dx != x || old.dy != y)
            continue;
        int32_t low = isRoof(old.graphic) ? z - 3 : z;
        if (old.dz < low || old.dz > z + window - 1)
            continue;
        // Roofs and walls never displace each other, and flat pieces only replace flat ones, so a
        // wall set on a floor tile keeps the tile.
        bool compatible = !(newRoof && hasTileFlag(old.graphic, kTileWall))
            && !(newWall && isRoof(old.graphic)) && newFlat == isFlat(old.graphic);
        if (compatible)
            removeComponent(m_houseSerial, old);
    }
    // addComponent refuses a duplicate or a full list, so the piece may still not appear.
    addComponent(m_houseSerial, { id, 0, int16_t(x), int16_t(y), int16_t(z) });
}

// Erases the chosen piece when it lies within the erase window, sends the roof or plain erase
// command and removes the piece locally. A stair piece can take its whole staircase with it, and
// an erased first-floor floor is replaced by the ground tile.
void HouseDesigner::erasePiece(const TargetChoice& choice)
{
    // The erase tool stays armed.
    beginEraseTool();
    Item* item = house();
    // Graphics up to kFixedFirstPiece and the ground floor piece itself are never erased.
    if (!item || !item->multi() || choice.graphic <= kFixedFirstPiece || choice.graphic == kGroundFloorPiece)
        return;
    // This is read before anything is removed, since both branches at the end depend on it.
    int32_t floor = floorOfPlayer();
    int32_t low = 0;
    int32_t high = 0;
    eraseWindow(low, high);
    if (!inFloorWindow(choice.graphic, choice.z, low, high))
        return;
    DesignRecord record { choice.graphic, 0, int16_t(choice.x - item->x), int16_t(choice.y - item->y),
        int16_t(choice.z - item->z) };
    // The chosen object must match a piece of the house at exactly this offset and graphic;
    // anything else is ignored.
    const MultiComponent* found = item->multi()->find(record.dx, record.dy, record.dz, record.graphic);
    if (!found || !found->object)
        return;
    // The record takes the piece's own hue, so removeComponent and the cache get the piece as
    // shown rather than with hue 0.
    record.hue = found->object->baseHue;
    bool roof = isRoof(record.graphic);
    sendDesignCommand(roof ? DesignCommand::EraseRoofComponent : DesignCommand::EraseComponent,
        { record.graphic, uint32_t(int32_t(record.dx)), uint32_t(int32_t(record.dy)), uint32_t(int32_t(record.dz)) });
    removeComponent(m_houseSerial, record);
    HouseBounds bounds;
    // On the first floor, a stair piece in the house's maxY row is erased alone. On any other
    // floor, or in any other row, the rest of its staircase goes too. choice.z is a world height,
    // as removeStaircase expects.
    if (isStairPiece(record.graphic) && (floor > 1 || (houseBounds(bounds) && choice.y != bounds.maxY)))
        removeStaircase(record.graphic, record.dx, record.dy, choice.z);
    if (floor == 1 && isFlat(record.graphic) && !roof)
        addComponent(m_houseSerial, { kGroundFloorPiece, 0, record.dx, record.dy, record.dz });
}

// Removes the four-cell staircase that a stair piece belongs to. The step number is the piece's
// rise above the floor's low height in fives, so a low of 27 and a z of 37 give step 2. A piece
// without a direction is followed upward until a directed stair piece is found.
void HouseDesigner::removeStaircase(uint16_t id, int32_t x, int32_t y, int32_t z)
{
    int32_t direction = m_catalogue.stairPieceDirection(id);
    if (direction < 0)
        return;
    Item* item = house();
    if (!item)
        return;
    int32_t low = 0;
    int32_t high = 0;
    floorZRange(-1, low, high);
    int32_t step = (z - low) / 5;
    // The search climbs 5 at a time on the same cell, and gives up at step 3 or when no non-flat
    // stair piece sits just above.
    while (direction == 0) {
        if (step >= 3)
            return;
        int32_t next = -1;
        for (const DesignRecord& piece : houseRecords())
            if (piece.dx == x && piece.dy == y && item->z + piece.dz == z + 5 && !isFlat(piece.graphic)
                && isStairPiece(piece.graphic))
                next = m_catalogue.stairPieceDirection(piece.graphic);
        if (next < 0)
            return;
        direction = next;
        z += 5;
        ++step;
    }
    int32_t cx = x;
    int32_t cy = y;
    int32_t dx = 0;
    int32_t dy = 0;
    // The step number moves the start cell back against the walk. With direction 1, step 2 and y
    // 5, the walk covers y 7, 6, 5 and 4.
    switch (direction) {
    case 1:
        cy = y + step;
        dy = -1;
        break;
    case 3:
        cy = y - step;
        dy = 1;
        break;
    case 2:
        cx = x - step;
        dx = 1;
        break;
    default:
        cx = x + step;
        dx = -1;
        break;
    }
    for (int32_t cell = 0; cell < 4; ++cell, cx += dx, cy += dy) {
        for (const DesignRecord& piece : houseRecords())
            if (piece.dx == cx && piece.dy == cy && !isFlat(piece.graphic) && piece.dz >= low - item->z
                && piece.dz <= high - item->z)
                removeComponent(m_houseSerial, piece);
        // On the first floor, each cleared cell also gets the ground floor piece at the floor's
        // low height.
        if (floorOfPlayer() == 1)
            addComponent(m_houseSerial, { kGroundFloorPiece, 0, int16_t(cx), int16_t(cy), int16_t(low - item->z) });
    }
}

// Finds where the chosen graphic sits in the catalogue and lets an open window show it. Mobiles,
// graphic 0 and graphics the catalogue does not list are ignored.
void HouseDesigner::pickPiece(const TargetChoice& choice)
{
    ComponentLocation location;
    if (choice.isMobile || choice.graphic == 0 || !m_catalogue.locateComponent(choice.graphic, location))
        return;
    if (window().isOpen())
        window().showFoundComponent(choice.graphic, location);
}

// Adds a piece to a house's component list, the multi cache and the world. The counters and the
// checker change only for the house being designed.
void HouseDesigner::addComponent(uint32_t serial, DesignRecord record)
{
    Item* item = findItemBySerial(serial);
    if (!item || !item->multi())
        return;
    MultiComponentList& list = *item->multi();
    // A full list takes no more pieces (see kMaxComponents).
    if (list.isFull() || list.find(record.dx, record.dy, record.dz, record.graphic))
        return;
    int16_t unshiftedZ = record.dz;
    // While height mode is on, every caller's piece is lifted by the roof adjust (less 3 for
    // lowered ids), which is the same shift placePiece sends.
    if (m_heightMode)
        record.dz = int16_t(record.dz + m_heightAdjust - (isLoweredComponentId(record.graphic) ? 3 : 0));
    list.append(makeMultiPiece(record.graphic, record.hue), record.dx, record.dy, record.dz);
    multiCache().addComponent(serial, record);
    // A flat piece replaces the preview marker at its spot, found at the unshifted height where
    // the marker stands.
    if (isFlat(record.graphic))
        deletePreviewPiecesAt(item->x + record.dx, item->y + record.dy, item->z + unshiftedZ);
    // Only the new piece enters the world: a server adding pieces one by one
    // costs no re-placing of the whole house each time.
    if (list.isPlaced())
        list.placeNewest(item->x, item->y, item->z);
    else
        list.placeAt(item->x, item->y, item->z);
    if (serial != m_houseSerial)
        return;
    ++m_componentCount;
    if (m_catalogue.isDoorOrTeleporter(record.graphic))
        ++m_specialCount;
    markCheckerStale();
}

// Removes one piece from a house's list, cache and world; nothing else happens when the list holds
// no such record. For the designed house it updates the counters and may put back an upper-floor
// marker.
void HouseDesigner::removeComponent(uint32_t serial, const DesignRecord& record)
{
    Item* item = findItemBySerial(serial);
    if (!item || !item->multi() || !item->multi()->remove(record))
        return;
    multiCache().removeComponent(serial, record);
    // The piece left the world with its object; the others stay in place.
    if (item->multi()->isPlaced())
        worldService<RadarView>().radarStale();
    else
        item->multi()->placeAt(item->x, item->y, item->z);
    if (serial != m_houseSerial)
        return;
    if (isFlat(record.graphic)) {
        // An empty upper-floor cell gets its marker back.
        int32_t z = item->z + record.dz;
        HouseBounds b;
        int32_t relative = z - houseBaseZ();
        int32_t x = item->x + record.dx;
        int32_t y = item->y + record.dy;
        // A marker returns only at 27, 47, 67 and so on above the base, up to 20 * floorCount -
        // 13, and strictly inside the bounds, though x may equal maxX. With 3 floors the limit is
        // 47, so only 27 and 47 qualify.
        if (houseBounds(b) && relative >= 27 && (relative - 27) % 20 == 0 && relative <= 20 * floorCount() - 13
            && x > b.minX && x <= b.maxX && y > b.minY && y < b.maxY)
            addPreviewPiece(x, y, z);
    }
    --m_componentCount;
    if (m_catalogue.isDoorOrTeleporter(record.graphic))
        --m_specialCount;
    markCheckerStale();
}

} // namespace housing
