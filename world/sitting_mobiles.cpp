/*
 * Shows a human mobile standing on a chair cell as a sitting figure. isMobileSitting decides the
 * pose and stores the cell's first chair in the one shared canvas. The facing turn, bounds,
 * drawing and pixel pick all read that stored chair, so isMobileSitting must run for the same
 * mobile before they do. Drawing and picking first render the body frame and, for human bodies,
 * each worn item into the canvas. They then read the canvas through one of four remapping tables
 * that the canvas constructor builds once. Helpers place figures again when a chair enters or
 * leaves a cell or when hidden figures become visible or invisible.
 */
#include "world/sitting_mobiles.h"

#include "data/def_tables.h"
#include "gfx/animation_blitter.h"
#include "world/body_animation.h"
#include "world/body_tables.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/mobile_drawing.h"
#include "world/mobile_services.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/world_screen.h"
#include "world/world_services.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The player body that lets hidden mobiles be seen; bodySeesHiddenFigures and the hidden tests
// below compare against this value.
constexpr int32_t kSeeHiddenBody = 987;
// What the remapping may push a figure beyond its frame: sideways and up,
// and down.
constexpr int32_t kSideMargin = 16;
constexpr int32_t kSittingBottomMargin = 32;

// Odd facings give no bit, so a chair can never allow them; facing 4 gives (4 & 7) / 2 = 2, so bit
// 0x4, matching the layout of ChairEntry::facings.
uint8_t facingBit(int32_t facing) { return (facing & 1) ? 0 : uint8_t(1 << ((facing & 7) / 2)); }

int32_t clampColumn(int32_t column) { return std::clamp(column, 0, SittingCanvas::kWidth - 1); }

// Any row above the canvas reads index 0, the top-left pixel. Rows below clamp to the last row and
// columns clamp to the edges, so row 200, column 70 gives 127 * 64 + 63 = 8191.
uint16_t canvasIndex(int32_t row, int32_t column)
{
    if (row < 0)
        return 0;
    return uint16_t(std::min(row, SittingCanvas::kHeight - 1) * SittingCanvas::kWidth + clampColumn(column));
}

// The source of output (row, column) for facings 0-1 (pair 0) to 6-7 (pair 3).
uint16_t remapSource(int32_t pair, int32_t row, int32_t column)
{
    // Output row r reads source row r - 26, which moves the whole picture 26 rows down; pair 0
    // reads column - 3, which moves it 3 columns right, and pair 3 moves it 3 columns left.
    if (pair == 0 || pair == 3)
        return canvasIndex(row - 26, column + (pair == 0 ? -3 : 3));
    int32_t side = pair == 1 ? -1 : 1;
    // Above row 56 the picture only moves 12 rows down; output row 55 reads row 43, and row 56
    // continues at 44.
    if (row < 56)
        return canvasIndex(row - 12, column);
    if (row < 72) {
        int32_t t = row - 56;
        // Sixteen output rows show source rows 44 to 62, so this band is squeezed while drifting
        // sideways. For pair 1 at row 60, t = 4 reads row 49 at column - 2, which shows those
        // pixels 2 columns to the right.
        return canvasIndex(44 + t + t / 4, column + side * (t / 2));
    }
    // The rest moves as one block, 8 rows down and 8 columns sideways; row 72 reads row 64,
    // skipping row 63.
    return canvasIndex(row - 8, column + side * 8);
}

// The chair object of the mobile's cell that the canvas remembered.
StaticObject* findChairObject(const Mobile& mobile, const ChairEntry* chair)
{
    // Uses the same tests as the scan in isMobileSitting (same cell and position, not a mobile, z
    // within 1). It returns the first object whose graphic maps to the very entry that was
    // remembered.
    for (WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(mobile.x, mobile.y)); object;
         object = object->cellNext()) {
        if (!object->hasItemTile() || object->isMobile() || object->x != mobile.x || object->y != mobile.y
            || std::abs(object->z - mobile.z) > 1)
            continue;
        auto* candidate = static_cast<StaticObject*>(object);
        if (findChair(candidate->graphic) == chair)
            return candidate;
    }
    return nullptr;
}

// The low three bits of the direction, turned to a facing the remembered chair allows.
int32_t sittingFacing(const Mobile& mobile)
{
    int32_t facing = mobile.direction & 7;
    adjustSittingFacing(facing);
    return facing;
}

// frameCount goes straight to the loader; the result is empty when the loader finds no record for
// the body and facing.
std::optional<AnimationFrameRecord> sittingFrame(int32_t body, int32_t facing, uint16_t* frameCount)
{
    int32_t index = 0;
    int32_t frame = 0;
    sittingAnimationIndex(body, facing, index, frame);
    return loadAnimationRecordFrame(index, frame, frameCount);
}

// The hues of a sitting figure; `drawn` is false for a hidden mobile the
// player cannot see.
struct SittingHues {
    bool drawn = true;
    // When set, forcedHue replaces the base hue for the body and every item's own hue.
    bool forced = false;
    uint16_t forcedHue = 0;
    uint16_t body = 0;
    // Set when the player's and the mobile's death states differ. Items are then drawn grey even
    // over a forced hue.
    bool grey = false;

    uint16_t equipment(const Item& item, uint16_t itemHue) const
    {
        if (grey)
            return kMobileGreyHue;
        return withPartialHue(item, forced ? forcedHue : itemHue);
    }
};

// Each later force call overrides the earlier one, so the priority is hidden grey, then notoriety
// under the pointer, then marked, then customer. The death-state grey is applied last and wins
// over all of them for the body.
SittingHues sittingHues(const Mobile& mobile, bool withHighlights)
{
    SittingHues hues;
    const PlayerMobile* self = player();
    auto force = [&hues](uint16_t hue) {
        hues.forced = true;
        hues.forcedHue = hue;
    };
    // A hidden non-player mobile is drawn only when the player's body is kSeeHiddenBody. Every
    // hidden mobile drawn is grey.
    if (mobile.flags & kObjectHidden) {
        if (!mobile.isPlayer() && (!self || self->graphic != kSeeHiddenBody))
            hues.drawn = false;
        force(kMobileGreyHue);
    }
    uint16_t base = bodyBaseHue(mobile.graphic, mobile.baseHue);
    if (withHighlights && !mobile.isPlayer()) {
        MobileHighlights& highlights = worldService<MobileHighlights>();
        if (worldScreen().objectUnderPointer == &mobile)
            force(getNotorietyHue(&mobile));
        if (highlights.isMarkedSerial(mobile.serial))
            force(kMobileMarkedHue);
        uint32_t customer = highlights.gmCustomerSerial();
        // Customer hue is chosen from the hue so far: if that is the marked hue the combined
        // marked-customer hue is used, otherwise the plain customer hue.
        if (customer != 0 && mobile.serial == customer)
            force((hues.forced ? hues.forcedHue : base) == kMobileMarkedHue ? kMobileMarkedCustomerHue
                                                                            : kMobileCustomerHue);
    }
    hues.body = hues.forced ? hues.forcedHue : base;
    bool playerDead = self && self->isDead();
    if (playerDead != mobile.isDead()) {
        hues.body = kMobileGreyHue;
        hues.grey = true;
    }
    return hues;
}

// An alternate order for layer 13 wins first; set animation ids on layer 19 or 13 pick the normal
// equipment order; anything else uses the sitting order.
const LayerOrder& sittingOrderFor(const Mobile& mobile, int32_t facing)
{
    const Item* layer19 = mobile.layerItem(19);
    const Item* layer13 = mobile.layerItem(13);
    if (usesAlternateLayerOrder(layer13))
        return equipmentLayerOrder(facing, true);
    if ((layer19 && itemAnimationId(*layer19) == 528) || (layer13 && itemAnimationId(*layer13) == 538))
        return equipmentLayerOrder(facing, false);
    return sittingLayerOrder(facing);
}

// Calls `visit`(item, animation id, hue) for each worn item the sitting
// figure shows, in drawing order.
template <typename Visit>
void forEachSittingEquipment(const Mobile& mobile, int32_t facing, Visit visit)
{
    const Item* cover = mobile.layerItem(kMobileCoverLayer);
    bool hairCovered = cover && cover->drawGraphic == kMobileCoverOnlyGraphic;
    EquipmentRules& rules = worldService<EquipmentRules>();
    const LayerOrder& order = sittingOrderFor(mobile, facing);
    const DefTable* bodyDef = defTable(DefSlot::Body);
    for (size_t entry = 1; entry < order.size(); ++entry) {
        int32_t layer = order[entry];
        const Item* item = mobile.layerItem(layer);
        // Skips the backpack, empty layers, layers the equipment rules hide, and hair when the
        // cover layer's item draws the cover-only graphic.
        if (layer == Mobile::kBackpackLayer || !item || rules.isEquipmentLayerHidden(layer, mobile)
            || (hairCovered && isHairLayerItem(item)))
            continue;
        int32_t animation = itemAnimationId(*item);
        // Only animation ids in 400 to 999 are drawn, the same range isMobileSitting accepts for
        // bodies.
        if (animation < 400 || animation > 999)
            continue;
        uint16_t hue = item->hue;
        // Only an item with hue 0 takes the hue of the body def entry for its animation; a nonzero
        // item hue is kept.
        if (hue == 0 && bodyDef && bodyDef->contains(uint16_t(animation))) {
            if (const DefEntry* remapEntry = bodyDef->getEntry(uint16_t(animation)))
                hue = uint16_t(remapEntry->hue);
        }
        visit(*item, equipConv().getConvertedEquipGraphic(mobile.graphic, animation), hue);
    }
}

// Renders the figure and its equipment into the canvas; false when the
// body has no sitting frame.
bool renderFigure(const Mobile& mobile, int32_t facing, const SittingHues& hues, uint16_t* frameCount)
{
    // The canvas is cleared on each call, so its contents belong only to the last figure rendered.
    // The body goes in first, and each item drawn after it covers it.
    SittingCanvas& canvas = sittingCanvas();
    canvas.clear();
    bool mirrored = storedFacing(facing).mirrored;
    std::optional<AnimationFrameRecord> body = sittingFrame(mobile.graphic, facing, frameCount);
    if (!body)
        return false;
    canvas.renderFrame(hues.body, *body, mirrored);
    // A non-human body shows only its body frame.
    if (bodyTypes().getBodyType(remappedBody(mobile.graphic)) != BodyType::Human)
        return true;
    forEachSittingEquipment(mobile, facing, [&](const Item& item, int32_t animation, uint16_t hue) {
        if (auto frame = sittingFrame(animation, facing, frameCount))
            canvas.renderFrame(hues.equipment(item, hue), *frame, mirrored);
    });
    return true;
}

// The canvas's top-left in world pixels, the chair's shift included.
void canvasOrigin(const Mobile& mobile, int32_t facing, int32_t& left, int32_t& top)
{
    // The canvas anchor (32, 80) sits on the mobile's anchor. Anchor (500, 300) with a chair shift
    // of 4 gives left 468 and top 300 - 80 + 4 = 224.
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    mobile.anchorPoint(anchorX, anchorY);
    const ChairEntry* chair = sittingCanvas().chair;
    left = anchorX - SittingCanvas::kAnchorColumn;
    top = anchorY - SittingCanvas::kAnchorRow + (chair ? chair->shiftFor(facing) : 0);
}

} // namespace

SittingCanvas::SittingCanvas()
{
    // Stores, for every facing pair and output pixel, the canvas index it shows, so drawing is a
    // table lookup over 4 × 8192 entries.
    for (int32_t pair = 0; pair < 4; ++pair) {
        for (int32_t row = 0; row < kHeight; ++row) {
            for (int32_t column = 0; column < kWidth; ++column)
                m_remap[size_t(pair)][size_t(row * kWidth + column)] = remapSource(pair, row, column);
        }
    }
}

void SittingCanvas::renderFrame(uint16_t hueWord, const AnimationFrameRecord& frame, bool mirrored)
{
    // The canvas itself is the target, with its width as the row pitch.
    BlitTarget target = BlitTarget::surface(m_pixels.data(), kWidth, kHeight, kWidth);
    // Art hues have no shade mode.
    FrameHue hue = frameHueOf(uint16_t(hueWord & ~0x4000));
    hue.shade = false;
    // Each frame's anchor lands on the canvas anchor, so the body and items line up.
    blitFrameRuns(target, target.bounds, mirrored, hue, kAnchorColumn, kAnchorRow, frame.palette, frame.pixelData);
}

SittingCanvas& sittingCanvas()
{
    // Built on first use, which also builds the remapping tables.
    static SittingCanvas canvas;
    return canvas;
}

bool isMobileSitting(const Mobile& mobile)
{
    // Only a placed, living, unmounted body in 400 to 999 that is not mid-step can sit.
    if (!mobile.isPlaced() || mobile.graphic < 400 || mobile.graphic > 999 || mobile.isDead()
        || mobile.stepCountdown != 0 || mobile.layerItem(Mobile::kMountLayer))
        return false;
    if (bodyTypes().getBodyType(remappedBody(mobile.graphic)) != BodyType::Human)
        return false;
    const PlayerMobile* self = mobile.isPlayer() ? static_cast<const PlayerMobile*>(&mobile) : nullptr;
    // The player with steps still queued does not sit.
    if (self && self->stepsQueued)
        return false;
    bool rememberedChair = false;
    for (WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(mobile.x, mobile.y)); object;
         object = object->cellNext()) {
        if (!object->hasItemTile() || object->isMobile() || object->x != mobile.x || object->y != mobile.y
            || std::abs(object->z - mobile.z) > 1)
            continue;
        const ChairEntry* chair = findChair(static_cast<StaticObject*>(object)->graphic);
        if (!chair)
            continue;
        // The first chair of the cell is the one remembered, also when the
        // mobile sits on a later one.
        if (!rememberedChair) {
            rememberedChair = true;
            sittingCanvas().chair = chair;
        }
        // A still-only chair seats only the player whose standing flag is set. For any other
        // mobile the scan goes on to later chairs in the cell.
        if (!(chair->facings & kChairStillOnly) || (self && self->standing))
            return true;
    }
    return false;
}

bool bodySeesHiddenFigures(int32_t body) { return body == kSeeHiddenBody; }

namespace {

// Placing again moves a figure within its cell list, so the figures are
// collected first and each placed once.
template <typename Wanted> void placeFiguresAgain(int32_t firstIndex, int32_t endIndex, Wanted wanted)
{
    std::vector<Mobile*> figures;
    const WorldCellGrid& grid = worldCellGrid();
    // Cell indexes from firstIndex up to but not including endIndex.
    for (int32_t index = firstIndex; index < endIndex; ++index) {
        for (WorldObject* object = grid.head(index); object; object = object->cellNext()) {
            if (object->isMobile() && wanted(*static_cast<Mobile*>(object)))
                figures.push_back(static_cast<Mobile*>(object));
        }
    }
    for (Mobile* figure : figures)
        figure->place();
}

} // namespace

void placeStillFiguresOnCellAgain(int32_t x, int32_t y)
{
    const int32_t index = WorldCellGrid::cellIndex(x, y);
    // Only this cell's list is scanned; mobiles still mid-step are left as placed.
    placeFiguresAgain(index, index + 1,
        [x, y](const Mobile& mobile) { return mobile.x == x && mobile.y == y && mobile.stepCountdown == 0; });
}

void placeHiddenFiguresAgain()
{
    // Every cell is scanned; the player is never placed again here.
    placeFiguresAgain(0, WorldCellGrid::kCellCount, [](const Mobile& mobile) { return !mobile.isPlayer() && (mobile.flags & kObjectHidden) != 0; });
}

void adjustSittingFacing(int32_t& facing)
{
    const ChairEntry* chair = sittingCanvas().chair;
    int32_t wanted = facing & 7;
    // With no chair the facing is left as given.
    if (!chair)
        return;
    // Tries the wanted facing, then neighbours alternating sides. For wanted 1 with only facing 4
    // allowed, the candidates are 1, 2, 0, 3, 7, then 4, which is taken.
    for (int32_t step : { 0, 1, -1, 2, -2, 3, -3 }) {
        int32_t candidate = (wanted + step + 8) & 7;
        if (chair->facings & facingBit(candidate)) {
            facing = candidate;
            return;
        }
    }
    // A chair allowing no facing turns the figure to the opposite side.
    facing = (wanted + 4) & 7;
}

void sittingAnimationIndex(int32_t body, int32_t facing, int32_t& outIndex, int32_t& outFrame)
{
    int32_t shown = ghostBodyAnimation(remappedBody(body));
    int32_t fileBody = selectAnimationFileSet(shown);
    // Action 25 is used for facings 0 and 6, action 4 for the others.
    int32_t action = (facing == 0 || facing == 6) ? 25 : 4;
    // The stored direction is used for the record, since mirrored facings share one; the frame is
    // always 0.
    outIndex = animationRecordNumber(RecordLayout::Long, fileBody, action, storedFacing(facing).direction);
    outFrame = 0;
}

void computeSittingBounds(Mobile& mobile)
{
    int32_t facing = sittingFacing(mobile);
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    mobile.anchorPoint(anchorX, anchorY);
    // Cell reach is reset to 0 before the bounds are measured.
    mobile.setCellReach(0);
    const PlayerMobile* self = player();
    // Same test as the drawn flag in sittingHues, so an unseen figure gets a zero-size rectangle
    // at its anchor.
    bool unseen = (mobile.flags & kObjectHidden) && !mobile.isPlayer() && (!self || self->graphic != kSeeHiddenBody);
    std::optional<AnimationFrameRecord> body;
    if (!unseen)
        body = sittingFrame(mobile.graphic, facing, &mobile.frameCount);
    // A body without a sitting frame also gets the zero-size rectangle.
    if (!body) {
        mobile.screenRect = { anchorX, anchorY, anchorX, anchorY };
        return;
    }
    bool mirrored = storedFacing(facing).mirrored;
    // The rectangle is the union of the body frame and every drawn item frame.
    ScreenRect rect = animationFrameRect(*body, anchorX, anchorY, mirrored);
    if (bodyTypes().getBodyType(remappedBody(mobile.graphic)) == BodyType::Human) {
        forEachSittingEquipment(mobile, facing, [&](const Item&, int32_t animation, uint16_t) {
            if (auto frame = sittingFrame(animation, facing, &mobile.frameCount))
                rect = uniteRects(rect, animationFrameRect(*frame, anchorX, anchorY, mirrored));
        });
    }
    // The picture is moved down by the chair's shift: so is its rectangle,
    // or the lowest rows it draws would never be redrawn.
    const ChairEntry* chair = sittingCanvas().chair;
    int32_t shift = chair ? chair->shiftFor(facing) : 0;
    rect.left -= kSideMargin;
    // With shift 5 the top grows by 16 and the bottom by 37; with shift -3 the top grows by 19 and
    // the bottom by 32.
    rect.top -= kSideMargin - std::min(shift, 0);
    rect.right += kSideMargin;
    rect.bottom += kSittingBottomMargin + std::max(shift, 0);
    growForAttachedEffects(mobile, rect);
    mobile.screenRect = rect;
}

void drawSittingMobile(Mobile& mobile, const BlitTarget& target, const ScreenRect& clip)
{
    int32_t facing = sittingFacing(mobile);
    SittingHues hues = sittingHues(mobile, true);
    if (!hues.drawn || !renderFigure(mobile, facing, hues, &mobile.frameCount))
        return;
    int32_t left = 0;
    int32_t top = 0;
    // The canvas origin is in world pixels; subtracting the view origin turns it into target
    // pixels.
    canvasOrigin(mobile, facing, left, top);
    const WorldScreen& screen = worldScreen();
    left -= screen.viewPixelX;
    top -= screen.viewPixelY;
    ScreenRect area = clip.intersected(target.bounds);
    // Limits the copy to the part of the canvas inside both clip and target. With top 100 and area
    // top 120, copying starts at canvas row 20.
    int32_t firstRow = std::max(area.top - top, 0);
    int32_t endRow = std::min(area.bottom - top, SittingCanvas::kHeight);
    int32_t firstColumn = std::max(area.left - left, 0);
    int32_t endColumn = std::min(area.right - left, SittingCanvas::kWidth);
    const SittingCanvas& canvas = sittingCanvas();
    for (int32_t row = firstRow; row < endRow && firstColumn < endColumn; ++row) {
        uint16_t* destination = target.at(left + firstColumn, top + row);
        for (int32_t column = firstColumn; column < endColumn; ++column, ++destination) {
            // A zero pixel is transparent and leaves the target unchanged.
            if (uint16_t pixel = canvas.shownPixel(facing, row, column))
                *destination = pixel;
        }
    }
    const ChairEntry* chair = canvas.chair;
    if (chair && chair->overlap != 0) {
        if (StaticObject* seat = findChairObject(mobile, chair)) {
            // The near part of the chair covers the figure again, never
            // beyond the area being drawn.
            ScreenRect narrowed = clip;
            // For seat rect 100 to 144 (half 22), overlap 6 and view x 0, facing 0 narrows the
            // right edge to 144 - 22 + 6 = 128.
            int32_t half = seat->screenRect.width() / 2;
            if (facing == 0)
                narrowed.right
                    = std::min(narrowed.right, seat->screenRect.right - half + chair->overlap - screen.viewPixelX);
            else
                narrowed.left
                    = std::max(narrowed.left, seat->screenRect.left + half - chair->overlap - screen.viewPixelX);
            if (!narrowed.isEmpty())
                seat->draw(target, narrowed);
        }
    }
    // Attached effects are drawn last, over both figure and chair.
    drawAttachedEffects(mobile, target, clip);
}

// Renders without highlights and without a frame count. x and y are world pixels, so no view
// offset applies, and any point outside the canvas gives 0.
uint16_t sittingPixelAt(const Mobile& mobile, int32_t x, int32_t y)
{
    int32_t facing = sittingFacing(mobile);
    SittingHues hues = sittingHues(mobile, false);
    if (!hues.drawn || !renderFigure(mobile, facing, hues, nullptr))
        return 0;
    int32_t left = 0;
    int32_t top = 0;
    canvasOrigin(mobile, facing, left, top);
    int32_t row = y - top;
    int32_t column = x - left;
    if (row < 0 || row >= SittingCanvas::kHeight || column < 0 || column >= SittingCanvas::kWidth)
        return 0;
    return sittingCanvas().shownPixel(facing, row, column);
}
