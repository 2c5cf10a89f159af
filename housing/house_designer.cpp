/*
 * Keeps the shared house designer's state for the house being customized: the house serial, bounds
 * and base height, the chosen tool and piece, component counts and budgets, per-floor view modes,
 * hover marks, and preview pieces over empty floor cells. Floor n spans base+20n-13 to base+20n+6,
 * and the house bounds are the multi's record extent moved to the house item's position.
 * beginCustomizing opens the window and builds the checker, counts and preview pieces; design
 * packets refresh these, and endCustomizing or exitDesign clears it all. Placement runs through
 * the game's targeting with answerDesignTarget as the callback, and a commit reaches the server
 * only when any checker present finds every floor legal.
 */
#include "housing/house_designer.h"

#include "data/client_services.h"
#include "housing/house_design_packets.h"
#include "housing/house_piece.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace housing {

namespace {

// Hue and font of the notice shown when commitDesign refuses an illegal design.
constexpr uint16_t kIllegalHue = 946;
constexpr uint16_t kIllegalFont = 1;
constexpr const char* kNotLegal = "House not legal, not committing!";

// Preview pieces are tinted by the floor they mark.
uint16_t previewHue(int32_t z, int32_t baseZ)
{
    // The bands match floorZRange for floors 2, 3 and 4. For example, z = base+47 falls in floor
    // 3's band and gets 86; heights outside all three bands get 0.
    int32_t d = z - baseZ;
    if (d >= 27 && d <= 46)
        return 81;
    if (d >= 47 && d <= 66)
        return 86;
    if (d >= 67 && d <= 86)
        return 91;
    return 0;
}

// The rectangle the records' offsets span; false when there are none.
bool recordsExtent(const std::vector<MultiRecord>& records, HouseBounds& out)
{
    if (records.empty())
        return false;
    // The extent starts at the first record, so a single record gives a zero-size rectangle at its
    // offset.
    out = { records[0].x, records[0].y, records[0].x, records[0].y };
    for (const MultiRecord& record : records) {
        out.minX = std::min<int32_t>(out.minX, record.x);
        out.minY = std::min<int32_t>(out.minY, record.y);
        out.maxX = std::max<int32_t>(out.maxX, record.x);
        out.maxY = std::max<int32_t>(out.maxY, record.y);
    }
    return true;
}

// The design cursor's answer. A plain function, not a closure: the pending
// target's callback is then known to be the designer's by its address.
void answerDesignTarget(const std::optional<TargetChoice>& choice) { houseDesigner().onDesignTarget(choice); }

} // namespace

PieceTileAttributes WorldPieceTiles::attributes(uint16_t id) const
{
    // Height and flags come straight from the tile data entry for the id.
    const TileDataItem& item = tileData().item(id);
    return { item.height, item.flags };
}

HouseDesigner& houseDesigner()
{
    // One designer is made on first use and shared by every caller.
    static HouseDesigner designer;
    return designer;
}

bool multiExtent(int32_t multiId, HouseBounds& out)
{
    std::vector<MultiRecord> records;
    // False when the multi's components cannot be read or the list is empty.
    return getMultiComponents(multiId, records) && recordsExtent(records, out);
}

bool multiRecordExtent(const Item& house, HouseBounds& out)
{
    const MultiComponentList* list = house.multi();
    return list && multiExtent(list->multiId(), out);
}

bool computeHouseBounds(const Item& house, HouseBounds& out)
{
    HouseBounds own;
    if (!multiRecordExtent(house, own))
        return false;
    // maxY gains one row past the records, which is the front row: canPlaceAt allows the front
    // stair tool only on y == maxY and other tools only below it. For example, records spanning y
    // -3 to 3 on a house at y 100 give bounds 97 to 104.
    out = { own.minX + house.x, own.minY + house.y, own.maxX + house.x, own.maxY + 1 + house.y };
    return true;
}

Item* findHouseAtPoint(int32_t x, int32_t y)
{
    // Returns the owner of the first listed multi whose bounds, front row included, contain the
    // point.
    for (Item* item = itemList().head(); item; item = ItemList::next(item)) {
        HouseBounds bounds;
        if (item->multi() && computeHouseBounds(*item, bounds) && x >= bounds.minX && x <= bounds.maxX
            && y >= bounds.minY && y <= bounds.maxY)
            return &item->multi()->owner();
    }
    return nullptr;
}

HouseDesigner::HouseDesigner() = default;

// At exit the world has gone before the designer; its pieces went with it.
HouseDesigner::~HouseDesigner() = default;

DesignWindowLink& HouseDesigner::window()
{
    static DesignWindowLink none;
    // Without a link, calls go to a default DesignWindowLink.
    return m_window ? *m_window : none;
}

Item* HouseDesigner::house() { return m_houseSerial ? findItemBySerial(m_houseSerial) : nullptr; }

int32_t HouseDesigner::houseBaseZ()
{
    // The base z is cached from the house item the first time one is found. It stays kUnknownZ
    // while there is no house, and setHouseSerial and setTool reset it.
    if (m_baseZ == kUnknownZ)
        if (Item* item = house())
            m_baseZ = item->z;
    return m_baseZ;
}

bool HouseDesigner::houseBounds(HouseBounds& out)
{
    // Bounds are cached once found. A failure is not cached, so a house that appears later is
    // picked up on the next call.
    if (!m_boundsCached) {
        Item* item = house();
        if (!item || !computeHouseBounds(*item, m_bounds))
            return false;
        m_boundsCached = true;
    }
    out = m_bounds;
    return true;
}

bool HouseDesigner::isPlayerInDesign()
{
    // The player must be inside the bounds, front row included, while a tool other than kNoDesign
    // is set.
    if (!m_houseSerial || m_tool == kNoDesign || !house())
        return false;
    const PlayerMobile* self = player();
    HouseBounds bounds;
    return self && houseBounds(bounds) && self->x >= bounds.minX && self->x <= bounds.maxX && self->y >= bounds.minY
        && self->y <= bounds.maxY;
}

int32_t HouseDesigner::floorOfPlayer()
{
    if (!isPlayerInDesign())
        return 0;
    // For example, a player 30 units above the base is on floor 2, and anything under 7 units
    // counts as floor 0.
    int32_t d = player()->z - houseBaseZ();
    if (d < 7)
        return 0;
    if (d < 27)
        return 1;
    if (d < 47)
        return 2;
    if (d < 67)
        return 3;
    return 4;
}

void HouseDesigner::floorZRange(int32_t floor, int32_t& low, int32_t& high)
{
    // Floor -1 means the player's floor.
    if (floor == -1)
        floor = floorOfPlayer();
    int32_t base = houseBaseZ();
    if (base == kUnknownZ) {
        low = high = 0;
    } else if (floor <= 0) {
        low = base;
        high = base + 6;
    } else {
        // For example, floor 2 over base 10 gives 37 to 56, which meets floor 1's high of 26 and
        // floor 3's low of 57.
        low = base + 20 * floor - 13;
        high = base + 20 * floor + 6;
    }
}

int32_t HouseDesigner::floorLowZ(int32_t floor)
{
    int32_t low = 0;
    int32_t high = 0;
    floorZRange(floor, low, high);
    return low;
}

int32_t HouseDesigner::floorCount()
{
    HouseBounds bounds;
    // A house whose bounds are unknown is treated as having 3 floors.
    if (!houseBounds(bounds))
        return 3;
    int32_t width = std::abs(bounds.maxX - bounds.minX) + 1;
    int32_t depth = std::abs(bounds.maxY - bounds.minY);
    // Depth leaves out the front row that computeHouseBounds added, while width counts both edges.
    // A house 14 cells wide or 14 rows deep has 4 floors.
    return width > 13 || depth > 13 ? 4 : 3;
}

int32_t HouseDesigner::componentBudget()
{
    HouseBounds bounds;
    if (!houseBounds(bounds))
        return 0;
    int32_t w = std::abs(bounds.maxX - bounds.minX) + 1;
    int32_t d = std::abs(bounds.maxY - bounds.minY);
    int32_t f = floorCount();
    int32_t inner = (d - 1) * (w - 1);
    // A quarter of the floors' inner cells, rounded toward zero.
    auto extra = int32_t(std::trunc(double(f) * double(inner) / 4.0));
    // For example, width 7, depth 7 and 3 floors give inner 36 and extra 27, so 3 × (36 + 28 - 4)
    // + 27 + 14 + 21 - 5 = 237.
    return f * (inner + 2 * (w + d) - 4) + extra + 2 * d + 3 * w - 5;
}

bool HouseDesigner::isLoweredComponent(int32_t id) { return isLoweredComponentId(id); }

bool HouseDesigner::isStairPiece(int32_t id) const
{
    if (id <= 0)
        return false;
    // A piece counts as a stair if it appears in any row of the catalogue's stairs table.
    for (const ComponentRow& row : m_catalogue.table(ComponentKind::Stairs).rows())
        if (std::find(row.pieces.begin(), row.pieces.end(), id) != row.pieces.end())
            return true;
    return false;
}

bool HouseDesigner::inFloorWindow(uint16_t id, int32_t z, int32_t low, int32_t high) const
{
    if (isRoof(id)) {
        // Roofs are matched 3 units lower, or 6 for lowered ones. For example, the window 37 to 56
        // becomes 34 to 53 for a roof.
        int32_t shift = isLoweredComponentId(id) ? 6 : 3;
        low -= shift;
        high -= shift;
    }
    return z >= low && z <= high;
}

std::vector<DesignRecord> HouseDesigner::houseRecords()
{
    std::vector<DesignRecord> records;
    Item* item = house();
    if (!item || !item->multi())
        return records;
    for (const MultiComponent& component : item->multi()->components()) {
        // Missing objects and fixed pieces at or below kFixedFirstPiece are left out, so both
        // counts and checks see only designable pieces.
        if (!component.object || component.object->graphic <= kFixedFirstPiece)
            continue;
        records.push_back({ component.object->graphic, component.object->baseHue, component.dx, component.dy,
            int16_t(component.dz) });
    }
    return records;
}

bool HouseDesigner::canPlaceAt(int32_t x, int32_t y)
{
    HouseBounds b;
    Item* item = house();
    if (!item || !houseBounds(b))
        return false;
    int32_t budget = componentBudget();
    int32_t plain = m_componentCount - m_specialCount;
    if (m_tool == kFrontStairTool)
        return x > b.minX && x <= b.maxX && y == b.maxY && floorOfPlayer() <= 1 && plain < budget;
    if (m_tool == kStaircaseTool) {
        std::vector<MultiRecord> records;
        HouseBounds own;
        // No staircase can be placed from the top floor.
        if (floorOfPlayer() == floorCount() || !getMultiComponents(m_currentComponent, records)
            || !recordsExtent(records, own))
            return false;
        // The footprint must lie strictly inside the west and north edges, and north of the front
        // row.
        if (!(x + own.minX > b.minX && y + own.minY > b.minY && x + own.maxX <= b.maxX && y + own.maxY < b.maxY))
            return false;
        // The staircase adds its records minus one. For example, with budget 100, plain 95 and 6
        // records, 100 >= 100 is refused.
        if (plain + int32_t(records.size()) - 1 >= budget)
            return false;
        int32_t low = 0;
        // Without a base height the window is 0 to 20; otherwise it is the player's floor plus 20
        // more units.
        int32_t high = 20;
        if (houseBaseZ() != kUnknownZ) {
            floorZRange(-1, low, high);
            high += 20;
        }
        for (const DesignRecord& piece : houseRecords()) {
            int32_t px = item->x + piece.dx;
            int32_t py = item->y + piece.dy;
            int32_t pz = item->z + piece.dz;
            // Any tall piece inside the footprint and the height window blocks the staircase; flat
            // pieces do not.
            if (!isFlat(piece.graphic) && px >= x + own.minX && px <= x + own.maxX && py >= y + own.minY
                && py <= y + own.maxY && pz >= low && pz <= high)
                return false;
        }
        return true;
    }
    if (m_tool != kPlacePieceTool && m_tool != kWallTool)
        return false;
    // Pieces and walls go anywhere inside the bounds except the front row.
    if (x < b.minX || x > b.maxX || y < b.minY || y >= b.maxY)
        return false;
    const PlayerMobile* self = player();
    int32_t playerZ = self ? self->z : 0;
    auto current = uint16_t(m_currentComponent);
    const DesignRecord* flat = nullptr;
    const DesignRecord* tall = nullptr;
    std::vector<DesignRecord> records = houseRecords();
    for (const DesignRecord& piece : records) {
        // Only pieces exactly at the player's z on this cell count. Of each kind, flat non-roof
        // and the rest, the last found is kept.
        if (item->x + piece.dx != x || item->y + piece.dy != y || item->z + piece.dz != playerZ)
            continue;
        if (isStairPiece(piece.graphic))
            return false;
        if (isFlat(piece.graphic) && !isRoof(piece.graphic))
            flat = &piece;
        else
            tall = &piece;
    }
    bool special = m_catalogue.isDoorOrTeleporter(current);
    auto sameClass = [&](uint16_t other) { return m_catalogue.isDoorOrTeleporter(other) == special; };
    bool edgeDecides = false;
    // Swapping a floor-slot flat piece for a floor-slot piece of the same class is allowed
    // outright, with no budget or edge checks.
    if (flat && occupiesFloorSlot(m_tiles, flat->graphic) && occupiesFloorSlot(m_tiles, current)
        && sameClass(flat->graphic))
        return true;
    // Swapping a tall piece for another non-floor-slot piece of the same class keeps the count, so
    // the budget is not checked.
    if (tall && !occupiesFloorSlot(m_tiles, tall->graphic) && !occupiesFloorSlot(m_tiles, current)
        && sameClass(tall->graphic))
        edgeDecides = true;
    if (!edgeDecides) {
        // Doors and teleporters are measured against specialBudget(); all other pieces against
        // componentBudget().
        bool allowed = special ? m_specialCount < specialBudget() : plain < budget;
        if (!allowed)
            return false;
    }
    // Cells off the west column and the north row need no support check; edge cells ask m_support
    // by position.
    if (x != b.minX && y != b.minY)
        return true;
    if (x == b.minX && y == b.minY)
        return m_support.mayStandOnCorner(current);
    if (x == b.minX)
        return m_support.mayStandOnWestColumn(current);
    return m_support.mayStandOnNorthRow(current);
}

bool HouseDesigner::hidesObject(const StaticObject& object)
{
    if (!isDesigning() || object.isPreviewPiece())
        return false;
    const PlayerMobile* self = player();
    // Objects up to 5 units above the player stay visible.
    if (!self || object.z <= self->z + 5)
        return false;
    // Only a house piece can be a piece of the designed house.
    if (!object.isMultiPart())
        return true;
    Item* item = house();
    if (item && item->multi())
        for (const MultiComponent& component : item->multi()->components())
            if (component.object == &object)
                return false;
    return true;
}

int32_t HouseDesigner::componentHue(const StaticObject& object)
{
    // -1 means no override hue. A negative tool gives none at all.
    if (m_tool < 0)
        return -1;
    // A hover mark wins over the unsupported hue, and marks are used only while the player is
    // inside the design.
    if (!m_marks.empty() && isPlayerInDesign())
        for (const ComponentMark& mark : m_marks)
            if (mark.x == object.x && mark.y == object.y && mark.z == object.z && mark.id == object.graphic)
                return mark.hue;
    if (HousePlacementChecker* shown = checker();
        shown && !shown->isSupported(object.graphic, object.x, object.y, object.z))
        return kUnsupportedHue;
    return -1;
}

void HouseDesigner::markCheckerStale() { m_checkerStale = true; }

HousePlacementChecker* HouseDesigner::checker()
{
    // The checker is refilled from houseRecords() only when it exists and has been marked stale.
    if (!m_checker || !m_checkerStale)
        return m_checker.get();
    m_checkerStale = false;
    m_checker->clear();
    for (const DesignRecord& piece : houseRecords())
        m_checker->fileComponent(piece.dx, piece.dy, piece.dz, piece.graphic);
    m_checker->rebuildSupport();
    return m_checker.get();
}

void HouseDesigner::recountComponents()
{
    m_componentCount = 0;
    m_specialCount = 0;
    for (const DesignRecord& piece : houseRecords()) {
        ++m_componentCount;
        if (m_catalogue.isDoorOrTeleporter(piece.graphic))
            ++m_specialCount;
    }
    // Setting the shown counts to -1 makes the next countsChanged() report true.
    m_shownComponentCount = -1;
    m_shownSpecialCount = -1;
}

bool HouseDesigner::countsChanged()
{
    // Returns true once for each change, then remembers the counts it reported.
    if (m_componentCount == m_shownComponentCount && m_specialCount == m_shownSpecialCount)
        return false;
    m_shownComponentCount = m_componentCount;
    m_shownSpecialCount = m_specialCount;
    return true;
}

void HouseDesigner::loadTables()
{
    m_catalogue.load();
    m_support.load();
}

void HouseDesigner::beginCustomizing(uint32_t serial)
{
    // The server naming again the house whose design window is open changes
    // nothing: the window, the tables and the checker stay as they are.
    if (serial != 0 && serial == m_beganSerial && m_houseSerial != 0 && window().isOpen())
        return;
    // A design still open ends first (and tells the server).
    window().close();
    m_beganSerial = serial;
    // The catalogue is reloaded on every begin.
    m_catalogue.load();
    m_houseSerial = serial;
    m_componentCount = 0;
    m_specialCount = 0;
    m_shownComponentCount = -1;
    m_shownSpecialCount = -1;
    m_boundsCached = false;
    m_checker.reset();
    // The window designs the house the player stands in, which may not be
    // the one the server named: the checker, the counts and the preview
    // pieces are made for the house it takes on.
    window().open();
    HouseBounds bounds;
    // Without bounds, no checker is built, and checker() and componentHue then give no support
    // checks.
    if (houseBounds(bounds)) {
        Item* item = house();
        m_support.load();
        HouseFrame frame { item ? item->x : 0, item ? item->y : 0, item ? item->z : 0, bounds.minX, bounds.maxX,
            bounds.minY, bounds.maxY, floorCount() };
        // The checker gets the house item's position, the bounds and the floor count.
        m_checker = std::make_unique<HousePlacementChecker>(m_support, m_tiles, frame);
    }
    // The checker, counts and preview pieces are built after the window has opened, for the house
    // it took on.
    recountComponents();
    markCheckerStale();
    rebuildPreviewPieces();
    window().redraw();
    invalidateWholeScreen();
}

void HouseDesigner::setHouseSerial(uint32_t serial)
{
    if (serial == m_houseSerial)
        return;
    // Nothing known of the other house holds for this one.
    m_houseSerial = serial;
    m_boundsCached = false;
    m_baseZ = kUnknownZ;
}

void HouseDesigner::resetDesignState()
{
    m_houseSerial = 0;
    m_beganSerial = 0;
    m_componentCount = 0;
    m_specialCount = 0;
    m_shownComponentCount = -1;
    m_shownSpecialCount = -1;
    m_boundsCached = false;
    m_checker.reset();
    // Pieces go at a height only while the window shows the roof page: the
    // server's own additions to the house stay where it puts them.
    m_heightMode = false;
    // Preview pieces are deleted while the world still holds them.
    deletePreviewPieces();
    invalidateWholeScreen();
}

void HouseDesigner::forgetRoofHeight()
{
    // Also used apart from a full reset, to drop the height offset and height mode together.
    m_heightAdjust = 0;
    m_heightMode = false;
}

void HouseDesigner::exitDesign()
{
    resetDesignState();
    // The exit command is sent only while a player exists.
    if (player())
        sendDesignCommand(DesignCommand::ExitDesign);
}

void HouseDesigner::endCustomizing()
{
    // Unlike exitDesign, the window is closed first instead of a command being sent here.
    window().close();
    resetDesignState();
}

void HouseDesigner::setTool(int32_t tool)
{
    if (tool == kNoDesign) {
        // clearViewFlags and clearMarks find the house through m_houseSerial, so the serial is
        // cleared only after them.
        clearViewFlags();
        clearMarks();
        if (targetingState().targetingActive)
            endTargeting();
        if (MultiPreview* preview = multiPreview())
            preview->clearDesign();
        m_baseZ = kUnknownZ;
        m_currentComponent = -1;
        m_houseSerial = 0;
    }
    m_tool = tool;
}

void HouseDesigner::selectFloor(int32_t floor)
{
    // Only floors 1 to 4 are sent.
    if (floor < 1 || floor > 4)
        return;
    sendDesignCommand(DesignCommand::SelectFloor, { uint32_t(floor) });
    // Changing floors puts every floor back to view mode 0 and clears the draw flags.
    m_floorViewModes.fill(0);
    clearViewFlags();
}

void HouseDesigner::adjustHeight(int32_t delta)
{
    m_heightAdjust = std::clamp(m_heightAdjust + delta, kMinHeightAdjust, kMaxHeightAdjust);
    // Placement restarts so the preview takes the new z offset.
    beginPlacement();
    window().redraw();
}

int32_t HouseDesigner::floorViewMode(int32_t floor) const
{
    return floor >= 1 && floor <= 4 ? m_floorViewModes[size_t(floor - 1)] : 0;
}

void HouseDesigner::cycleFloorView(int32_t floor)
{
    if (floor < 1 || floor > 4)
        return;
    int32_t& mode = m_floorViewModes[size_t(floor - 1)];
    // The mode wraps: the last mode goes back to 0.
    mode = (mode + 1) % kFloorViewModeCount;
    applyFloorView(floor, mode, false);
}

void HouseDesigner::refreshFloors()
{
    for (int32_t floor = 1; floor <= 4; ++floor)
        applyFloorView(floor, m_floorViewModes[size_t(floor - 1)], false);
}

void HouseDesigner::clearFloorViewModes() { m_floorViewModes.fill(0); }

void HouseDesigner::applyFloorView(int32_t floor, int32_t mode, bool all)
{
    // Draw flags of tall and flat pieces by mode: 8 dims, 4 hides.
    static constexpr int32_t kTall[kFloorViewModeCount] = { 0, 8, 4, 0, 0, 8, 4 };
    static constexpr int32_t kFlat[kFloorViewModeCount] = { 0, 0, 0, 8, 4, 8, 4 };
    // all ignores the floor and the height window, so every component takes that mode's flags.
    if (mode < 0 || mode >= kFloorViewModeCount || (!all && (floor < 1 || floor > 4)))
        return;
    Item* item = house();
    if (!item || !item->multi())
        return;
    int32_t low = 0;
    int32_t high = 0;
    floorZRange(floor, low, high);
    for (const MultiComponent& component : item->multi()->components()) {
        StaticObject* piece = component.object;
        if (!piece || (!all && !inFloorWindow(piece->graphic, piece->z, low, high)))
            continue;
        int32_t flags = isFlat(piece->graphic) ? kFlat[mode] : kTall[mode];
        // Only pieces whose flags change are redrawn.
        if (piece->drawFlags != flags) {
            piece->drawFlags = flags;
            piece->invalidate();
        }
    }
}

// Mode 0 with all set clears the draw flags of every component.
void HouseDesigner::clearViewFlags() { applyFloorView(0, 0, true); }

void HouseDesigner::clearMarks()
{
    // The last hover's cell and object stand for the marks shown: with the
    // marks gone, the next report marks again whatever lies under the
    // pointer, even the same cell or an object made where one was freed.
    m_lastHoverX = -1;
    m_lastHoverY = -1;
    m_lastHoverObject = nullptr;
    // The lit empty cell goes back to its floor's hue with the marks.
    lightPreviewPiece(nullptr);
    Item* item = house();
    if (m_marks.empty())
        return;
    m_marks.clear();
    if (item && item->multi())
        for (const MultiComponent& component : item->multi()->components())
            if (component.object)
                component.object->invalidate();
}

void HouseDesigner::startDesignTargeting()
{
    TargetingState& targeting = targetingState();
    targeting.command = {};
    targeting.intent = TargetIntent::Neutral;
    // answerDesignTarget is a plain function so that paintsAtPointer can recognise the designer's
    // target by comparing its address.
    targeting.callback = answerDesignTarget;
    beginTargeting();
}

bool HouseDesigner::paintsAtPointer()
{
    using Answer = void (*)(const std::optional<TargetChoice>&);
    const TargetingState& targeting = targetingState();
    const Answer* answer = targeting.callback.target<Answer>();
    // std::function::target gives the stored function pointer only when one of that type is held;
    // any other callback fails the check.
    if (!targeting.targetingActive || targeting.suspended || !answer || *answer != answerDesignTarget)
        return false;
    // Only the piece, wall and front stair tools paint at the pointer; the staircase tool does
    // not.
    return m_tool == kPlacePieceTool || m_tool == kWallTool || m_tool == kFrontStairTool;
}

void HouseDesigner::beginPlacement()
{
    if (targetingState().targetingActive)
        endTargeting();
    clearMarks();
    startDesignTargeting();
    MultiPreview* preview = multiPreview();
    if (!preview || m_currentComponent < 0)
        return;
    auto id = uint16_t(m_currentComponent);
    // In height mode the preview rises by the adjustment, 3 less for lowered pieces. For example,
    // an adjustment of 5 gives 2 for a lowered piece.
    int32_t offset = m_heightMode ? m_heightAdjust - (isLoweredComponentId(id) ? 3 : 0) : 0;
    preview->setDesign("house design", { { 0, 0, 0, id, 0 } });
    preview->setZOffset(offset);
}

void HouseDesigner::beginStairsPlacement()
{
    if (targetingState().targetingActive)
        endTargeting();
    clearMarks();
    startDesignTargeting();
    MultiPreview* preview = multiPreview();
    std::vector<MultiRecord> records;
    if (!preview || !getMultiComponents(m_currentComponent, records))
        return;
    // Every record of the staircase is a step, whatever its shown flag.
    std::vector<PreviewComponent> pieces;
    for (const MultiRecord& record : records)
        pieces.push_back({ record.x, record.y, record.z, record.graphic, 0 });
    preview->setDesign("house design", std::move(pieces));
    preview->setZOffset(0);
}

void HouseDesigner::beginEraseTool()
{
    cancelPlacement();
    startDesignTargeting();
}

void HouseDesigner::beginPickTool()
{
    cancelPlacement();
    startDesignTargeting();
}

void HouseDesigner::cancelPlacement()
{
    if (targetingState().targetingActive)
        endTargeting();
    // Clearing the callback makes paintsAtPointer false until targeting is started again.
    targetingState().callback = nullptr;
    if (MultiPreview* preview = multiPreview())
        preview->clearDesign();
    clearMarks();
}

void HouseDesigner::backupDesign() { sendDesignCommand(DesignCommand::Backup); }
void HouseDesigner::restoreDesign() { sendDesignCommand(DesignCommand::Restore); }
void HouseDesigner::synchDesign() { sendDesignCommand(DesignCommand::Synch); }
void HouseDesigner::clearDesign() { sendDesignCommand(DesignCommand::Clear); }
void HouseDesigner::revertDesign() { sendDesignCommand(DesignCommand::Revert); }

void HouseDesigner::commitDesign()
{
    // Without a checker the design is sent unchecked. With one, an illegal floor shows the
    // checker's message, if any, and then kNotLegal, and nothing is sent.
    if (HousePlacementChecker* shown = checker()) {
        PlacementVerdict verdict = shown->allFloorsLegal();
        if (!verdict.legal) {
            if (verdict.message)
                windowNotices().addSystemMessage(verdict.hue, uint16_t(verdict.font), verdict.message);
            windowNotices().addSystemMessage(kIllegalHue, kIllegalFont, kNotLegal);
            return;
        }
    }
    sendDesignCommand(DesignCommand::Commit);
}

void HouseDesigner::designReceived(uint32_t serial)
{
    // Only a design for the house being edited, with the player inside it, refreshes anything.
    if (!isPlayerInDesign() || serial != m_houseSerial)
        return;
    refreshFloors();
    recountComponents();
    markCheckerStale();
    rebuildPreviewPieces();
    window().redraw();
}

void HouseDesigner::designRevised()
{
    refreshFloors();
    hidePreviewPiecesAbovePlayer();
    window().redraw();
}

void HouseDesigner::playerMovedInDesign()
{
    hidePreviewPiecesAbovePlayer();
    window().redraw();
}

void HouseDesigner::addPreviewPiece(int32_t x, int32_t y, int32_t z)
{
    int32_t base = houseBaseZ();
    int32_t low = 0;
    int32_t high = 0;
    floorZRange(1, low, high);
    // Pieces on floor 1 keep hue 0; higher ones are tinted by previewHue.
    uint16_t hue = z >= low && z <= high ? 0 : previewHue(z, base);
    // The designer owns the new piece through m_previewPieces and deletes it in
    // deletePreviewPieces or deletePreviewPiecesAt.
    auto* piece = new HousePiece(x, y, z, hue);
    m_previewPieces.push_back(piece);
    const PlayerMobile* self = player();
    // A piece above the player leaves the world at once; hidePreviewPiecesAbovePlayer brings it
    // back later.
    if (self && z > self->z)
        piece->leaveWorld();
}

void HouseDesigner::deletePreviewPiecesAt(int32_t x, int32_t y, int32_t z)
{
    std::erase_if(m_previewPieces, [&](HousePiece* piece) {
        // Pieces no longer valid are dropped from the list without being deleted.
        if (!isValidWorldObject(piece))
            return true;
        if (piece->homeX != x || piece->homeY != y || piece->homeZ != z)
            return false;
        // The lit pointer is cleared before the piece is deleted, so lightPreviewPiece never
        // restores a hue on freed memory.
        if (piece == m_litPreviewPiece)
            m_litPreviewPiece = nullptr;
        piece->invalidate();
        delete piece;
        return true;
    });
}

void HouseDesigner::deletePreviewPieces()
{
    // A world reset (a new connection) may have taken the pieces already.
    m_litPreviewPiece = nullptr;
    for (HousePiece* piece : m_previewPieces) {
        if (!isValidWorldObject(piece))
            continue;
        piece->invalidate();
        delete piece;
    }
    m_previewPieces.clear();
}

void HouseDesigner::rebuildPreviewPieces()
{
    deletePreviewPieces();
    HouseBounds b;
    Item* item = house();
    if (!item || !houseBounds(b))
        return;
    int32_t base = houseBaseZ();
    // Pieces span floor 2's low up to the top floor's low. With 3 floors, z = base+27 and base+47.
    int32_t top = base + 20 * floorCount() - 13;
    for (int32_t z = base + 27; z <= top; z += 20)
        for (int32_t x = b.minX + 1; x <= b.maxX; ++x)
            for (int32_t y = b.minY + 1; y < b.maxY; ++y)
                addPreviewPiece(x, y, z);
    // Cells that already hold a flat piece of the house lose their preview piece.
    for (const DesignRecord& piece : houseRecords())
        if (isFlat(piece.graphic))
            deletePreviewPiecesAt(item->x + piece.dx, item->y + piece.dy, item->z + piece.dz);
}

void HouseDesigner::hidePreviewPiecesAbovePlayer()
{
    const PlayerMobile* self = player();
    if (!self)
        return;
    // Invalid pieces leave the list first, so the loop below touches only live ones.
    std::erase_if(m_previewPieces, [this](HousePiece* piece) {
        if (isValidWorldObject(piece))
            return false;
        if (piece == m_litPreviewPiece)
            m_litPreviewPiece = nullptr;
        return true;
    });
    for (HousePiece* piece : m_previewPieces) {
        bool above = piece->homeZ > self->z;
        // Pieces above the player are detached, and detached ones at or below the player return to
        // their home cell.
        if (above && !piece->isDetached())
            piece->leaveWorld();
        else if (!above && piece->isDetached())
            piece->enterWorldAt(piece->homeX, piece->homeY, piece->homeZ);
    }
}

} // namespace housing
