// The house designer's hover: where the chosen tool would act under the
// pointer, the pieces it would replace or erase marked, the empty floor
// cell lit, and the preview tinted by whether the piece may go there.
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "housing/house_designer.h"
#include "housing/house_piece.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"

namespace housing {

namespace {

// A floor's height is drawn this many pixels a unit higher.
constexpr int32_t kPixelsPerZ = 4;
// The pieces a staircase would cover reach this far above the floor.
constexpr int32_t kStaircaseReach = 20;

// The pointer's place in the game area.
void pointerInGameArea(int32_t& x, int32_t& y)
{
    // The GumpPointer service gives screen coordinates; subtracting the game view's origin makes
    // them relative to the game area.
    service<GumpPointer>().pointerPosition(x, y);
    const GumpScreen& screen = gumpScreen();
    x -= screen.gameViewX;
    y -= screen.gameViewY;
}

} // namespace

int32_t HouseDesigner::floorPixelOffset()
{
    const PlayerMobile* self = player();
    int32_t base = houseBaseZ();
    // Returns zero without a player or a known base. Otherwise it is 4 pixels per unit of draw
    // height above the base, so a drawZ 27 above the base gives 108.
    if (!self || base == kUnknownZ)
        return 0;
    return (self->drawZ - base) * kPixelsPerZ;
}

bool HouseDesigner::placementCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY)
{
    // The land is looked up that many pixels lower, so a pointer over a raised floor finds the
    // ground cell beneath it.
    const WorldObject* land = worldCellGrid().findLandAt(x, y + floorPixelOffset());
    if (!land)
        return false;
    cellX = land->x;
    cellY = land->y;
    return true;
}

bool HouseDesigner::pointerCell(int32_t& cellX, int32_t& cellY)
{
    int32_t x = 0;
    int32_t y = 0;
    pointerInGameArea(x, y);
    return placementCell(x, y, cellX, cellY);
}

void HouseDesigner::applyToolAtCursor(bool force)
{
    int32_t x = 0;
    int32_t y = 0;
    pointerInGameArea(x, y);
    hoverAt(x, y, force);
}

void HouseDesigner::hoverAt(int32_t x, int32_t y, bool force)
{
    Item* item = house();
    // Nothing happens without a house that has a multi, and tools other than the erase and
    // placement ones do nothing here.
    if (!item || !item->multi())
        return;
    if (m_tool == kEraseTool)
        eraseHover(x, y, force);
    else if (isDesignPlacementTool(m_tool))
        placementHover(x, y, force);
}

void HouseDesigner::eraseWindow(int32_t& low, int32_t& high)
{
    // Floors 0 and 1 both end up as base to base+26: floor 1's low of base+7 drops to the base,
    // and floor 0's high of base+6 rises to base+26.
    floorZRange(-1, low, high);
    int32_t floor = floorOfPlayer();
    if (floor == 1)
        low = houseBaseZ();
    else if (floor == 0)
        high = houseBaseZ() + 26;
}

void HouseDesigner::remark(const std::function<int32_t(const StaticObject&, const ComponentMark*)>& hueOf)
{
    Item* item = house();
    std::vector<ComponentMark> marks;
    if (item && item->multi()) {
        for (const MultiComponent& component : item->multi()->components()) {
            StaticObject* piece = component.object;
            // Only pieces past kFixedFirstPiece can carry a mark.
            if (!piece || piece->graphic <= kFixedFirstPiece)
                continue;
            ComponentMark place { piece->graphic, 0, int16_t(piece->x), int16_t(piece->y), int16_t(piece->z) };
            const ComponentMark* old = nullptr;
            // The old mark is matched by id and position; if several match, the last one is used.
            for (const ComponentMark& mark : m_marks)
                if (mark.id == place.id && mark.x == place.x && mark.y == place.y && mark.z == place.z)
                    old = &mark;
            int32_t hue = hueOf(*piece, old);
            if (hue >= 0) {
                place.hue = uint16_t(hue);
                marks.push_back(place);
            }
            // Only pieces whose hue changed are redrawn, including pieces that just lost their
            // mark (new -1 against an old hue).
            if (hue != (old ? int32_t(old->hue) : -1))
                piece->invalidate();
        }
    }
    m_marks = std::move(marks);
}

void HouseDesigner::placementHover(int32_t x, int32_t y, bool force)
{
    int32_t cellX = 0;
    int32_t cellY = 0;
    // The cell hovered last time is ignored unless force is set.
    if (!placementCell(x, y, cellX, cellY) || (!force && cellX == m_lastHoverX && cellY == m_lastHoverY))
        return;
    m_lastHoverX = cellX;
    m_lastHoverY = cellY;
    int32_t floorLow = 0;
    int32_t high = 0;
    floorZRange(-1, floorLow, high);
    int32_t low = floorLow;
    if (m_tool == kFrontStairTool && floorOfPlayer() == 1) {
        // A front-row stair stands on the ground.
        low = houseBaseZ();
        high = low + 6;
    }
    bool staircase = m_tool == kStaircaseTool;
    HouseBounds steps;
    if (staircase) {
        // A staircase also covers pieces up to 20 units above the floor window. If its extent
        // cannot be read, staircase turns false, and marksPieces is then false too, so nothing is
        // marked.
        high += kStaircaseReach;
        if (!multiExtent(m_currentComponent, steps))
            staircase = false;
    }
    // A flat piece replaces nothing: no piece is marked.
    bool marksPieces = staircase || (m_tool != kStaircaseTool && m_currentComponent > 0
        && !isFlat(uint16_t(m_currentComponent)));
    remark([&](const StaticObject& piece, const ComponentMark* old) -> int32_t {
        if (!marksPieces || !inFloorWindow(piece.graphic, piece.z, low, high))
            return -1;
        if (staircase) {
            // Pieces outside the staircase footprint, offset to the hovered cell, stay unmarked.
            if (piece.x < cellX + steps.minX || piece.x > cellX + steps.maxX || piece.y < cellY + steps.minY
                || piece.y > cellY + steps.maxY)
                return -1;
            // Marked already: a tall piece in the way shows in the refusal hue.
            return old && !isFlat(piece.graphic) ? kRefusedHue : kReplacedHue;
        }
        // A single piece marks only a piece on the same cell, and not one with the same graphic as
        // the chosen piece.
        if (piece.x != cellX || piece.y != cellY || piece.graphic == m_currentComponent)
            return -1;
        return kReplacedHue;
    });
    // Where no piece would give way, the empty cell of the floor is lit.
    HousePiece* cell = nullptr;
    // The floor's own low is compared, not the front stair's ground window. If several preview
    // pieces match, the last one is lit.
    if (m_marks.empty())
        for (HousePiece* piece : m_previewPieces)
            if (isValidWorldObject(piece) && piece->homeX == cellX && piece->homeY == cellY
                && piece->homeZ == floorLow)
                cell = piece;
    lightPreviewPiece(cell);
    if (MultiPreview* preview = multiPreview(); preview && preview->hasDesign())
        preview->setHue(canPlaceAt(cellX, cellY) ? 0 : kRefusedHue);
}

void HouseDesigner::eraseHover(int32_t x, int32_t y, bool force)
{
    WorldObject* object = worldCellGrid().pickAt(x, y, true);
    // The same object as last time is ignored unless force is set.
    if (!force && object == m_lastHoverObject)
        return;
    m_lastHoverObject = object;
    int32_t low = 0;
    int32_t high = 0;
    eraseWindow(low, high);
    remark([&](const StaticObject& piece, const ComponentMark*) -> int32_t {
        // Only the picked object can be marked, and only if it lies inside the erase window.
        return &piece == object && inFloorWindow(piece.graphic, piece.z, low, high) ? kRefusedHue : -1;
    });
}

void HouseDesigner::lightPreviewPiece(HousePiece* piece)
{
    // Lighting the already lit piece again is skipped, so its saved hue is not overwritten with
    // kReplacedHue.
    if (piece == m_litPreviewPiece)
        return;
    // The previous piece gets its saved hue back only if it is still a valid world object.
    if (m_litPreviewPiece && isValidWorldObject(m_litPreviewPiece))
        m_litPreviewPiece->setPieceHue(m_savedPreviewHue);
    m_litPreviewPiece = piece;
    if (!piece)
        return;
    m_savedPreviewHue = piece->pieceHue();
    piece->setPieceHue(kReplacedHue);
}

} // namespace housing
