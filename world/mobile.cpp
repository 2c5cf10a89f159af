/*
 * Keeps every mobile in a global list and ties its life to the world grid, animations, dying links
 * and equipment. Construction pushes the mobile onto the list; destruction unlinks it from the
 * grid, its animation, its follower and its held items, in that order, before leaving the list.
 * Server steps go into a bounded queue that drops repeats and jumps straight to the newest
 * position when full. Animations re-place a placed mobile after their fields change, and death
 * turns the serial into a dying one and plays a one-shot fall. PlayerMobile changes the base cell,
 * drawn height, anchor and notoriety handling, and keeps a small table of walk keys.
 */
#include "world/mobile.h"

#include "data/data_files.h"
#include "gfx/art_cache.h"
#include "world/body_tables.h"
#include "world/circle_of_transparency.h"
#include "world/dying_links.h"
#include "world/effect_calls.h"
#include "world/map_view.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/sitting_mobiles.h"
#include "world/step_rules.h"
#include "world/visibility.h"
#include "world/walking.h"
#include "world/world_clock.h"
#include "world/world_screen.h"
#include "world/world_services.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

struct MountBody {
    int32_t graphic;
    int32_t body;
};

constexpr std::array<MountBody, 41> kMountBodies { {
    { 16016, 276 }, { 16017, 277 }, { 16018, 284 }, { 16020, 243 }, { 16021, 169 }, { 16023, 195 }, { 16024, 194 },
    { 16026, 193 }, { 16027, 192 }, { 16028, 191 }, { 16029, 192 }, { 16030, 190 }, { 16032, 226 }, { 16033, 228 },
    { 16034, 204 }, { 16035, 210 }, { 16036, 218 }, { 16037, 219 }, { 16038, 220 }, { 16039, 116 }, { 16040, 117 },
    { 16041, 114 }, { 16042, 115 }, { 16043, 170 }, { 16044, 171 }, { 16045, 132 }, { 16047, 120 }, { 16048, 121 },
    { 16049, 119 }, { 16050, 118 }, { 16051, 144 }, { 16052, 122 }, { 16053, 177 }, { 16054, 178 }, { 16055, 179 },
    { 16056, 188 }, { 16058, 187 }, { 16059, 793 }, { 16060, 791 }, { 16061, 794 }, { 16062, 799 },
} };

constexpr int32_t kUnlistedMountBody = 200;
// Riders of these mounts reach half a cell above their base line.
constexpr std::array<int32_t, 5> kTallMounts { 16016, 16020, 16024, 16061, 16062 };

bool isTallMount(int32_t graphic)
{
    for (int32_t mount : kTallMounts) {
        if (mount == graphic)
            return true;
    }
    return false;
}

} // namespace

// Linear search; the first matching graphic wins and any graphic not listed gets
// kUnlistedMountBody.
int32_t mountGraphicToBody(int32_t graphic)
{
    for (const MountBody& mount : kMountBodies) {
        if (mount.graphic == graphic)
            return mount.body;
    }
    return kUnlistedMountBody;
}

int32_t walkFramesForBody(int32_t body) { return animInfo(body).first; }

int32_t runFramesForBody(int32_t body) { return animInfo(body).second; }

MobileList& mobileList()
{
    static MobileList list;
    return list;
}

int32_t mobileCount() { return int32_t(mobileList().size()); }

// Pushed to the front, so the list runs newest first; the move clock starts at creation.
Mobile::Mobile(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset)
    : ContainerItem(itemSerial, itemGraphic, itemGraphicOffset, true)
{
    mobileList().pushFront(this);
    lastMoveTime = worldTimeMs();
}

Mobile::~Mobile()
{
    announceDestruction();
    beginMobileDestruction(*this);
    removeDyingLinks(0, serial, true);
    removeFromGrid();
    if (animatingMarker >= 0 || animationRunning)
        worldService<MobileAnimator>().stopMobileAnimation(*this, true);
    // Only another mobile's destruction clears the player's follow, and only if the player follows
    // this serial.
    if (PlayerMobile* self = player(); self && self != this && self->followSerial == serial) {
        self->following = 0;
        self->followSerial = 0;
    }
    detach();
    // What it wears, then what it carries, go from one loop.
    std::vector<Item*> held;
    // Worn items and contents are gathered into one vector and then destroyed together.
    releaseLayerItems(0, kLayerCount, held);
    releaseContents(held);
    destroyReleasedItems(held);
    mobileList().remove(this);
    endMobileDestruction(*this);
}

void Mobile::destroyLayerItems(int32_t firstLayer, int32_t endLayer)
{
    std::vector<Item*> worn;
    releaseLayerItems(firstLayer, endLayer, worn);
    destroyReleasedItems(worn);
}

void Mobile::releaseLayerItems(int32_t firstLayer, int32_t endLayer, std::vector<Item*>& out)
{
    // The range is clamped to the layer array: (-3, 100) visits every layer from 0 up to
    // kLayerCount - 1.
    for (int32_t index = std::max(firstLayer, 0); index < endLayer && index < kLayerCount; ++index) {
        // Leaving empties the slot.
        if (Item* item = m_layers[size_t(index)]) {
            item->detach();
            out.push_back(item);
        }
    }
}

void Mobile::invalidateWithEquipment()
{
    if (!isPlaced())
        return;
    // Only drawn layers are checked, and only items linked as light sources have their light
    // invalidated.
    for (int32_t index = 0; index < kDrawnLayerCount; ++index) {
        Item* item = m_layers[size_t(index)];
        if (item && LightSourceList::isLinked(item))
            worldService<WorldLights>().invalidateLight(*item);
    }
    if (isPlayer())
        invalidateCircleOfTransparency();
}

void Mobile::place()
{
    // Removed first so placing again never inserts twice; a mobile with placeable 0 therefore ends
    // up out of the grid.
    if (isPlaced())
        removeFromGrid();
    if (placeable == 0)
        return;
    placeWithDepthKey(z + 1);
    if (isSliced()) {
        Item* mount = layerItem(kMountLayer);
        // Slices are made taller when the mount's graphic is one of kTallMounts.
        createSlices(mount && isTallMount(mount->graphic));
    }
    playFootsteps();
}

void Mobile::removeFromGrid()
{
    if (!isPlaced())
        return;
    destroySlices();
    WorldObject::removeFromGrid();
}

void Mobile::baseCell(int32_t& cellX, int32_t& cellY) const
{
    cellX = x;
    cellY = y;
    // Once the step is shown (countdown 0) the mobile is linked at its own cell.
    if (stepCountdown == 0)
        return;
    // Linked toward the cell it comes from until the step is shown.
    switch (direction & 7) {
    case 0:
    case 1:
        ++cellY;
        break;
    case 5:
    case 6:
        ++cellX;
        break;
    case 7:
        // Direction 7 moves both: (100, 200) links at (101, 201).
        ++cellX;
        ++cellY;
        break;
    default:
        break;
    }
}

bool Mobile::isSliced() const
{
    if (bodyTypes().isAnimalLike(graphic))
        return true;
    Item* mount = layerItem(kMountLayer);
    // Sliced when its own body is animal-like, or when mounted on a mount whose body is.
    return isMounted() && mount && bodyTypes().isAnimalLike(mountGraphicToBody(mount->graphic));
}

bool Mobile::isHidden() const { return isMobileHidden(*this); }

const ArtImage* Mobile::iconImage() const
{
    int32_t figurine = getFigurineGraphic(graphic);
    return figurine ? getArtImage(kFirstStaticArt + figurine) : nullptr;
}

void Mobile::anchorPoint(int32_t& anchorX, int32_t& anchorY) const
{
    // With x 10, y 20, map width 7168 and no offsets, anchorX is (10 - 20 + 7168) * 22 + 1 =
    // 157477; with drawZ 5, anchorY is 30 * 22 - 20 + 20 = 660.
    anchorX = (x - y + mapView().mapWidth) * 22 - offsetX + 1;
    anchorY = (x + y) * 22 - drawZ * 4 - offsetY + 20;
}

void Mobile::updateDrawZ() { drawZ = mobileDrawnHeight(*this); }

bool Mobile::isDead() const
{
    return graphic == 402 || graphic == 403 || graphic == 607 || graphic == 608 || deadFlag != 0;
}

void Mobile::setNotoriety(int32_t value)
{
    notoriety = value;
    invalidate();
}

int32_t Mobile::getNotoriety() const
{
    // Values of 100 and up carry an extra mark: reading one clears the criminal warning, and 103
    // reads as 3.
    if (notoriety >= 100)
        notorietyWarnings().criminal = false;
    return notoriety % 100;
}

NotorietyWarnings& notorietyWarnings()
{
    static NotorietyWarnings warnings;
    return warnings;
}

bool Mobile::notorietyNot1() const { return getNotoriety() != 1; }

bool Mobile::notorietyOutside4To6() const
{
    int32_t value = getNotoriety();
    return value < 4 || value > 6;
}

void Mobile::setDeadFlag(int32_t value)
{
    deadFlag = value;
    invalidate();
}

void Mobile::playAnimation(int32_t animationAction, int32_t animationFrameCount, int32_t animationDelay,
    int32_t animationRepeatCount, bool animationBackward, bool animationPingPong)
{
    lastMoveTime = worldTimeMs();
    bool wasPlaced = isPlaced();
    // Out of the grid while the animation fields change; only a mobile that was placed goes back
    // in.
    removeFromGrid();
    action = uint16_t(animationAction);
    frameCount = uint16_t(animationFrameCount);
    delay = uint16_t(animationDelay);
    repeatCount = uint16_t(animationRepeatCount);
    backward = animationBackward ? 1 : 0;
    pingPong = animationPingPong ? 1 : 0;
    animationRunning = 1;
    tickCounter = 0;
    // Backward starts on the last frame; an action of no frames on its one
    // image, never past it.
    frame = animationBackward && frameCount > 0 ? uint16_t(frameCount - 1) : 0;
    // Backward play counts repetitions down from repeatCount - 1.
    repetition = animationBackward ? uint16_t(repeatCount - 1) : 0;
    worldService<MobileAnimator>().registerAnimatingMobile(*this);
    // Only a mobile that was in the grid goes back into it: one in a
    // container or out of the world stays out.
    if (wasPlaced)
        place();
}

void Mobile::stopAnimation()
{
    if (!animationRunning)
        return;
    animationRunning = 0;
    worldService<MobileAnimator>().stopMobileAnimation(*this, false);
}

bool Mobile::die(uint32_t corpseSerial, bool fallForward)
{
    // The player's death comes by its own packets, and a mobile dies once.
    if (isPlayer() || (serial & kDyingSerialBit))
        return false;
    // The dying bit marks it, so a second call returns false.
    changeSerial(serial | kDyingSerialBit);
    if (corpseSerial != 0)
        addDyingLink(corpseSerial, serial, direction & 7, fallForward ? 1 : 0);
    // Falling forward plays 21 and backward 22, over 5 frames; monster and animal bodies use their
    // own pair, and a sea monster plays 8 over 15 frames.
    int32_t deathAction = fallForward ? 21 : 22;
    int32_t frames = 5;
    switch (bodyTypes().getBodyType(graphic)) {
    case BodyType::Monster:
        deathAction = fallForward ? 2 : 3;
        break;
    case BodyType::SeaMonster:
        deathAction = 8;
        frames = 15;
        break;
    case BodyType::Animal:
        deathAction = fallForward ? 8 : 12;
        break;
    default:
        break;
    }
    playAnimation(deathAction, frames, 0, 1, false, false);
    dying = 1;
    return true;
}

int32_t Mobile::stepFrames()
{
    // A body of 1000 or above is replaced by 50 for good.
    if (graphic >= 1000)
        graphic = 50;
    if (highStep)
        return walkFramesForBody(graphic) + (highStepDz / 11) * 2;
    if (running)
        return runFramesForBody(graphic);
    return walkFramesForBody(graphic);
}

void Mobile::lastQueuedPosition(int32_t& atX, int32_t& atY) const
{
    if (m_stepCount > 0) {
        atX = m_steps[size_t(m_stepCount - 1)].x;
        atY = m_steps[size_t(m_stepCount - 1)].y;
        return;
    }
    atX = x;
    atY = y;
}

bool Mobile::isWithinRangeOf(int32_t range, int32_t atX, int32_t atY) const
{
    // With steps queued, range is a square around the last queued position rather than the current
    // cell.
    if (m_stepCount == 0)
        return Item::isWithinRangeOf(range, atX, atY);
    int32_t lastX = 0;
    int32_t lastY = 0;
    lastQueuedPosition(lastX, lastY);
    return std::abs(atX - lastX) <= range && std::abs(atY - lastY) <= range;
}

void Mobile::queueStep(const MobileStep& step)
{
    lastMoveTime = worldTimeMs();
    // The jump sets the countdown to 1 so the base cell links back one step until it is shown.
    if (m_stepCount == kMaxQueuedSteps) {
        // Too far behind: the mobile jumps to the newest position.
        bool wasPlaced = isPlaced();
        removeFromGrid();
        x = step.x;
        y = step.y;
        z = step.z;
        direction = step.direction & 0x7F;
        stepCountdown = 1;
        graphic = step.graphic & 0x3FFF;
        applyGraphicAndHue(normalizeHue(step.hue));
        m_stepCount = 0;
        setObjectFlags(*this, step.flags);
        idle = 0;
        if (wasPlaced)
            place();
        return;
    }
    if (idle) {
        idle = 0;
        if (isPlaced())
            place();
    }
    bool same;
    if (m_stepCount > 0) {
        const MobileStep& last = m_steps[size_t(m_stepCount - 1)];
        same = last.x == step.x && last.y == step.y && last.z == step.z && last.direction == step.direction
            && last.graphic == step.graphic && last.hue == step.hue && last.flags == step.flags;
    } else {
        // With an empty queue the step is compared with the current state, its 0x80 direction bit
        // against running; a step matching what it would follow is dropped.
        same = x == step.x && y == step.y && z == step.z && (direction & 0x7F) == (step.direction & 0x7F)
            && (running != 0) == ((step.direction & 0x80) != 0) && graphic == step.graphic && baseHue == step.hue
            && flags == step.flags;
    }
    if (!same)
        m_steps[size_t(m_stepCount++)] = step;
}

PlayerMobile::PlayerMobile(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset)
    : Mobile(itemSerial, itemGraphic, itemGraphicOffset)
{
}

PlayerMobile::~PlayerMobile() { forgetPlayerObject(this); }

void PlayerMobile::place()
{
    Mobile::place();
    const bool seesHidden = bodySeesHiddenFigures(graphic);
    // Hidden figures are placed again only when the body's ability to see them changes.
    if (seesHidden != m_placedSeeingHidden) {
        m_placedSeeingHidden = seesHidden;
        placeHiddenFiguresAgain();
    }
}

void PlayerMobile::baseCell(int32_t& cellX, int32_t& cellY) const
{
    cellX = x;
    cellY = y;
    // The player's cell shifts only while steps are queued: facing 3 at (100, 200) links at (101,
    // 201).
    if (!stepsQueued)
        return;
    switch (direction & 7) {
    case 1:
    case 2:
        ++cellX;
        break;
    case 3:
        ++cellX;
        ++cellY;
        break;
    case 4:
    case 5:
        ++cellY;
        break;
    default:
        break;
    }
}

void PlayerMobile::updateDrawZ()
{
    drawZ = playerDrawnHeight();
    // The view position follows the player's new drawn height.
    updateViewPosition();
}

void PlayerMobile::setNotoriety(int32_t value)
{
    notoriety = value;
    // A change to the player's notoriety redraws every mobile in the list.
    for (Mobile* mobile = mobileList().head(); mobile; mobile = MobileList::next(mobile))
        mobile->invalidate();
}

void PlayerMobile::anchorPoint(int32_t& anchorX, int32_t& anchorY) const
{
    anchorX = (x - y + mapView().mapWidth) * 22 + 1 + worldScreen().stepOffsetX;
    anchorY = baseY + worldScreen().stepOffsetY;
}

void PlayerMobile::setWalkKey(uint32_t key, int32_t index)
{
    // An index outside the table is ignored.
    if (index >= 0 && index < kWalkKeyCount)
        walkKeys[size_t(index)] = key;
}

int32_t PlayerMobile::addWalkKey(uint32_t key)
{
    // A zero key marks a free slot; when none is free the table size is returned.
    for (int32_t index = 0; index < kWalkKeyCount; ++index) {
        if (walkKeys[size_t(index)] == 0) {
            walkKeys[size_t(index)] = key;
            return index;
        }
    }
    return kWalkKeyCount;
}

uint32_t PlayerMobile::takeWalkKey()
{
    // Takes the first non-zero key in slot order and frees its slot; 0 when the table is empty.
    for (uint32_t& key : walkKeys) {
        if (key != 0) {
            uint32_t taken = key;
            key = 0;
            return taken;
        }
    }
    return 0;
}
