/*
 * Builds, ticks and ends the missile gumps that carry graphical effects. Each factory checks the
 * live count, constructs a gump and sets its art range or animation. A moving, homing or fixed
 * set-up then computes the screen position and per-tick steps, and for every kind except an effect
 * riding on a mobile it creates a MissileWorldObject placed in the cell grid. tick() moves the
 * screen position and the world object together, steps the image, and deletes the gump on arrival
 * or expiry, building an explosion when asked. Effects fixed on a mobile have no world object:
 * they live in a shared per-mobile list that attachedEffects() reads, and the mobile is re-placed
 * when their image changes.
 */
#include "gump/missile_gump.h"

#include "data/targeting.h"
#include "gump/gump_manager.h"
#include "world/anim_data.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/recorded_sequence.h"
#include "world/tile_data.h"
#include "world/world_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

// Pixels added to the projected y when a location is projected lifted; every caller except
// lightning asks for the lift.
constexpr int32_t kProjectionLift = 43;

// Raised by each constructor and lowered by each destructor, so it counts every gump alive, linked
// or not; hasRoom() compares it with kMaxLive.
int32_t g_liveMissiles = 0;

// Fixed effects riding on each mobile, in attach order, in a function-local static built on first
// use. fixedOnMobile appends, and the destructor removes and erases a mobile's entry once its list
// is empty.
std::unordered_map<const Mobile*, std::vector<MissileGump*>>& attachedLists()
{
    static std::unordered_map<const Mobile*, std::vector<MissileGump*>> lists;
    return lists;
}

// A world location on screen (game-area pixels).
void projectLocation(int32_t x, int32_t y, int32_t z, bool lifted, int32_t& screenX, int32_t& screenY)
{
    const WorldScreen& screen = worldScreen();
    // Isometric projection: each cell step moves 22 pixels across and down, and each z unit raises
    // 4 pixels. E.g. x 5, y 3, z 2, mapWidth 10, scroll 0,0, lifted: screenX (5-3+10)*22 = 264,
    // screenY 8*22 - 8 + 43 = 211.
    screenX = (x - y + mapView().mapWidth) * 22 - screen.viewPixelX;
    screenY = (x + y) * 22 - z * 4 - screen.viewPixelY + (lifted ? kProjectionLift : 0);
}

// The centre of a mobile's picture on screen.
void projectMobile(const Mobile& mobile, int32_t& screenX, int32_t& screenY)
{
    const WorldScreen& screen = worldScreen();
    const ScreenRect& rect = mobile.screenRect;
    // The rect's midpoint less the view scroll, the same game-area pixels that projectLocation
    // yields.
    screenX = (rect.left + rect.right) / 2 - screen.viewPixelX;
    screenY = (rect.top + rect.bottom) / 2 - screen.viewPixelY;
}

// The ticks of a counter kept as a byte: one below 0 is 255.
int32_t countDown(int32_t& ticks)
{
    // Returns the value before the decrement, so a caller testing for 1 acts on the tick that
    // brings the counter to 0; a counter starting at 0 wraps to 255 first and so runs 256 ticks.
    int32_t was = ticks;
    ticks = was == 0 ? 255 : was - 1;
    return was;
}

void placeAgain(Mobile& mobile)
{
    // Takes the mobile out of the cell grid and places it again after its attached effects change;
    // an unplaced mobile or one being destroyed is left alone.
    if (mobile.isPlaced() && !isMobileBeingDestroyed(&mobile)) {
        mobile.removeFromGrid();
        mobile.place();
    }
}

} // namespace

// E.g. pi/2 gives 64 and -pi/2 gives -64, so a full turn spans 256 units.
int32_t angleToByte(double radians) { return int32_t(std::trunc(radians * 128.0 / std::numbers::pi)); }

const std::vector<MissileGump*>& attachedEffects(const Mobile& mobile)
{
    static const std::vector<MissileGump*> none;
    // A mobile with no entry gets a shared empty vector, so callers need no null check; attaching
    // or ending effects alters the returned list.
    auto found = attachedLists().find(&mobile);
    return found == attachedLists().end() ? none : found->second;
}

MissileGump::MissileGump(uint32_t targetXY, int32_t hue, int32_t renderMode)
    : CGump(0, 0, nullptr, 0, 0, 0)
    , m_targetXY(targetXY)
    , m_hue(hue)
    , m_renderMode(renderMode)
{
    setTypeName("missile gump");
    addKind(GumpKind::Missile);
    ++g_liveMissiles;
}

MissileGump::~MissileGump()
{
    --g_liveMissiles;
    // The world object belongs to the gump and goes first, before the mobile is re-placed or the
    // sequence advanced.
    delete m_worldObject;
    m_worldObject = nullptr;
    // Only a fixed effect on a mobile sits in the attached lists; homing flights also hold
    // m_targetObject but are not fixed, so they skip this.
    if (m_fixed && m_targetObject) {
        auto found = attachedLists().find(m_targetObject);
        if (found != attachedLists().end()) {
            std::erase(found->second, this);
            if (found->second.empty())
                attachedLists().erase(found);
        }
        // Re-placed only after this gump has left its list, so anything reading attachedEffects()
        // during the re-placing no longer finds it.
        placeAgain(*m_targetObject);
    }
    RecordedSequence* sequence = m_sequence.get();
    // The handle is cleared before advance() runs, so during the advance this gump no longer holds
    // the sequence.
    m_sequence = SequenceHandle();
    if (sequence)
        sequence->advance();
}

void MissileGump::link() { gumpLink(this, nullptr); }

int32_t MissileGump::liveCount() { return g_liveMissiles; }

bool MissileGump::hasRoom()
{
    // A server decides how many effects it sends, and every one is ticked,
    // re-placed and drawn while it lasts (a flight across the facet lasts
    // hours): past the bound a further effect is not built, as when memory
    // runs out. An effect is a passing picture, and more than a screen can
    // show lose nothing a player would miss.
    return g_liveMissiles < kMaxLive;
}

EffectPicture MissileGump::picture() const
{
    return { x(), y(), m_currentArt, m_angle, m_lightning, m_hue, m_renderMode };
}

void MissileGump::forgetWorldObject(const MissileWorldObject* object)
{
    // Only the gump's own object is forgotten; with it gone, the next tick() deletes the gump
    // unless it rides on a mobile.
    if (m_worldObject == object)
        m_worldObject = nullptr;
}

void MissileGump::setUpArt(int32_t art, bool singleImage)
{
    const AnimDataRecord& animation = animDataTable().record(art);
    // Animated art: m_lastArt becomes a frame index starting at 0, the first image is the art plus
    // its first frame offset, and the first wait is the record's startDelay.
    if (animation.frameCount != 0) {
        m_animated = true;
        m_frameDelay = animation.startDelay;
        m_firstArt = art;
        m_lastArt = 0;
        m_currentArt = art + animation.frameOffsets[0];
        return;
    }
    // Still art covers art through art + quality - 1, e.g. quality 3 gives three images starting
    // at art.
    m_firstArt = art;
    m_currentArt = art;
    // Layer bytes 0 and 1 both mean the art alone.
    m_lastArt = singleImage ? art : art + std::max(tileData().item(art).quality - 1, 0);
}

void MissileGump::createWorldObject(double atX, double atY, double atZ)
{
    m_worldObject = new MissileWorldObject(*this, atX, atY, atZ);
    m_worldObject->place();
}

void MissileGump::setAngleFromStep()
{
    // atan2 on screen steps (y grows downward), turned to the byte scale, shifted half a circle
    // and wrapped: a rightward step gives 0 - 128, masked to 128; a downward step gives 64 - 128,
    // masked to 192.
    m_angle = (angleToByte(std::atan2(m_stepY, m_stepX)) - 128) & 255;
}

void MissileGump::setUpMoving(int32_t sourceX, int32_t sourceY, int32_t sourceZ, int32_t sourceScreenX,
    int32_t sourceScreenY, int32_t speed, bool fixedDirection, bool explode)
{
    int32_t targetX = unpackX(m_targetXY);
    int32_t targetY = unpackY(m_targetXY);
    projectLocation(targetX, targetY, m_targetZ, true, m_targetScreenX, m_targetScreenY);
    double dx = m_targetScreenX - sourceScreenX;
    double dy = m_targetScreenY - sourceScreenY;
    // The step count is the truncated screen distance divided by speed*2 + 10, itself truncated.
    // E.g. 300 pixels at speed 5: 300 / 20 = 15 steps of dx/15, dy/15 each.
    int32_t steps = int32_t(std::trunc(std::sqrt(dx * dx + dy * dy))) / (speed * 2 + 10);
    // A target nearer than one step is reached on the first tick.
    int32_t divisor = std::max(steps, 1);
    m_stepX = dx / divisor;
    m_stepY = dy / divisor;
    m_posX = sourceScreenX;
    m_posY = sourceScreenY;
    setLocation(int32_t(m_posX), int32_t(m_posY));
    if (!fixedDirection)
        setAngleFromStep();
    m_turnToTarget = !fixedDirection;
    // Counted down once per tick after each move; 15 steps give a counter of 16, so flyToLocation
    // deletes the gump on its sixteenth tick.
    m_ticksLeft = steps == 0 ? 1 : steps + 1;
    if (!m_animated)
        m_frameDelay = 1;
    // The same formula homing flights use; here the steps above set the pace, and this value is
    // only stored.
    m_speed = (speed + 3) * 2;
    m_explode = explode;
    createWorldObject(sourceX, sourceY, sourceZ);
    // The world steps share the screen divisor, so the world object reaches the target cell on the
    // same tick the screen position reaches the target point.
    m_worldObject->stepX = double(targetX - sourceX) / divisor;
    m_worldObject->stepY = double(targetY - sourceY) / divisor;
    m_worldObject->stepZ = double(m_targetZ - sourceZ) / divisor;
}

// Points the homing flight from the current position at the target: a
// screen step of `speed` pixels, and the world step that keeps pace with it.
void MissileGump::aimAt(int32_t targetX, int32_t targetY, int32_t targetZ)
{
    double dx = m_targetScreenX - m_posX;
    double dy = m_targetScreenY - m_posY;
    double length = std::sqrt(dx * dx + dy * dy);
    // Speed over length is the part of the way one tick covers, in either
    // axis: it stays defined when the target is straight above or below.
    double share = length > 0 ? m_speed / length : 0;
    // E.g. dx 30, dy 40, length 50, m_speed 16: share 0.32 and a screen step of 9.6, 12.8; the
    // world step covers the same 0.32 of the remaining world distance.
    m_stepX = dx * share;
    m_stepY = dy * share;
    if (m_worldObject) {
        m_worldObject->stepX = (targetX - m_worldObject->worldX) * share;
        m_worldObject->stepY = (targetY - m_worldObject->worldY) * share;
        m_worldObject->stepZ = (targetZ - m_worldObject->worldZ) * share;
    }
}

void MissileGump::setUpFixed(int32_t speed, int32_t duration, bool backward, bool pingPong)
{
    m_fixed = true;
    // Only the low byte of the duration counts; a duration of 0 gives a counter of 0, which
    // countDown wraps, so the effect runs 256 ticks.
    m_ticksLeft = duration & 0xFF;
    if (!m_animated)
        m_frameDelay = (11 - speed) & 0xFF;
    m_backward = backward;
    m_pingPong = pingPong;
    // A fixed effect neither turns nor moves.
    m_angle = 0;
    m_speed = 0;
}

MissileGump* MissileGump::movingLocationToLocation(uint32_t sourceXY, int32_t sourceZ, uint32_t targetXY,
    int32_t targetZ, int32_t art, int32_t speed, bool fixedDirection, bool explode, int32_t hue, int32_t renderMode)
{
    if (!hasRoom())
        return nullptr;
    auto* gump = new MissileGump(targetXY, hue, renderMode);
    gump->m_targetZ = targetZ;
    // With fixedDirection the art is a single image, and setUpMoving leaves the angle at 0.
    gump->setUpArt(art, fixedDirection);
    int32_t sourceX = unpackX(sourceXY);
    int32_t sourceY = unpackY(sourceXY);
    int32_t screenX = 0;
    int32_t screenY = 0;
    projectLocation(sourceX, sourceY, sourceZ, true, screenX, screenY);
    gump->setUpMoving(sourceX, sourceY, sourceZ, screenX, screenY, speed, fixedDirection, explode);
    return gump;
}

MissileGump* MissileGump::movingMobileToLocation(Mobile* source, uint32_t targetXY, int32_t targetZ, int32_t art,
    int32_t speed, bool fixedDirection, bool explode, int32_t hue, int32_t renderMode)
{
    if (!source || !hasRoom())
        return nullptr;
    auto* gump = new MissileGump(targetXY, hue, renderMode);
    gump->m_targetZ = targetZ;
    gump->setUpArt(art, fixedDirection);
    int32_t screenX = 0;
    int32_t screenY = 0;
    projectMobile(*source, screenX, screenY);
    gump->setUpMoving(source->x, source->y, source->z, screenX, screenY, speed, fixedDirection, explode);
    return gump;
}

MissileGump* MissileGump::homingGump(
    Mobile& target, int32_t art, int32_t speed, bool fixedDirection, bool explode, int32_t hue, int32_t renderMode)
{
    // Makes no count check of its own; both callers check first. The target's current cell is
    // packed as the first target location.
    auto* gump = new MissileGump(packXY(target.x, target.y), hue, renderMode);
    gump->setUpArt(art, fixedDirection);
    gump->m_speed = (speed + 3) * 2;
    gump->m_explode = explode;
    gump->m_turnToTarget = !fixedDirection;
    return gump;
}

MissileGump* MissileGump::movingLocationToMobile(uint32_t sourceXY, int32_t sourceZ, Mobile* target, int32_t art,
    int32_t speed, bool fixedDirection, bool explode, int32_t hue, int32_t renderMode)
{
    if (!target || !hasRoom())
        return nullptr;
    MissileGump* gump = homingGump(*target, art, speed, fixedDirection, explode, hue, renderMode);
    int32_t sourceX = unpackX(sourceXY);
    int32_t sourceY = unpackY(sourceXY);
    int32_t screenX = 0;
    int32_t screenY = 0;
    projectLocation(sourceX, sourceY, sourceZ, true, screenX, screenY);
    gump->startHoming(*target, sourceX, sourceY, sourceZ, screenX, screenY);
    return gump;
}

MissileGump* MissileGump::movingMobileToMobile(Mobile* source, Mobile* target, int32_t art, int32_t speed,
    bool fixedDirection, bool explode, int32_t hue, int32_t renderMode)
{
    if (!source || !target || !hasRoom())
        return nullptr;
    MissileGump* gump = homingGump(*target, art, speed, fixedDirection, explode, hue, renderMode);
    int32_t screenX = 0;
    int32_t screenY = 0;
    projectMobile(*source, screenX, screenY);
    gump->startHoming(*target, source->x, source->y, source->z, screenX, screenY);
    return gump;
}

MissileGump* MissileGump::fixedAtLocation(uint32_t xy, int32_t z, int32_t art, int32_t speed, int32_t duration,
    bool backward, bool pingPong, int32_t hue, int32_t renderMode)
{
    if (!hasRoom())
        return nullptr;
    auto* gump = new MissileGump(xy, hue, renderMode);
    gump->setUpArt(art, false);
    gump->setUpFixed(speed, duration, backward, pingPong);
    int32_t screenX = 0;
    int32_t screenY = 0;
    projectLocation(unpackX(xy), unpackY(xy), z, true, screenX, screenY);
    gump->m_posX = screenX;
    gump->m_posY = screenY;
    gump->setLocation(screenX, screenY);
    gump->createWorldObject(unpackX(xy), unpackY(xy), z);
    return gump;
}

MissileGump* MissileGump::fixedOnMobile(Mobile* mobile, int32_t art, int32_t speed, int32_t duration, bool backward,
    bool pingPong, int32_t hue, int32_t renderMode)
{
    if (!mobile || !hasRoom())
        return nullptr;
    auto* gump = new MissileGump(0, hue, renderMode);
    gump->setUpArt(art, false);
    gump->setUpFixed(speed, duration, backward, pingPong);
    gump->m_targetObject = mobile;
    // No world object is created: the effect is drawn through the mobile, which reads this list,
    // and its gump position stays at 0, 0.
    attachedLists()[mobile].push_back(gump);
    return gump;
}

MissileGump* MissileGump::lightningOnMobile(Mobile* mobile, int32_t hue, int32_t renderMode)
{
    if (!mobile)
        return nullptr;
    // lightningAtLocation does the count check and builds with hue 0 and render mode 0, so those
    // two are set afterwards.
    MissileGump* gump = lightningAtLocation(packXY(mobile->x, mobile->y), mobile->z);
    if (!gump)
        return nullptr;
    gump->m_hue = hue;
    gump->m_renderMode = renderMode;
    return gump;
}

MissileGump* MissileGump::lightningAtLocation(uint32_t xy, int32_t z)
{
    if (!hasRoom())
        return nullptr;
    auto* gump = new MissileGump(xy, 0, 0);
    gump->m_fixed = true;
    gump->m_lightning = true;
    gump->m_firstArt = kLightningFirstArt;
    gump->m_lastArt = kLightningLastArt;
    // Starts on a random art in the range; stepImage keeps choosing at random within first to last
    // art.
    gump->m_currentArt = kLightningFirstArt + randomBelow(10);
    // Six ticks in all: countDown reads 1 on the sixth.
    gump->m_ticksLeft = 6;
    gump->m_frameDelay = 1;
    int32_t screenX = 0;
    int32_t screenY = 0;
    // Lightning is projected without the lift.
    projectLocation(unpackX(xy), unpackY(xy), z, false, screenX, screenY);
    gump->m_posX = screenX;
    gump->m_posY = screenY;
    gump->setLocation(screenX, screenY);
    gump->createWorldObject(unpackX(xy), unpackY(xy), z);
    return gump;
}

void MissileGump::startHoming(
    Mobile& target, int32_t sourceX, int32_t sourceY, int32_t sourceZ, int32_t screenX, int32_t screenY)
{
    m_targetObject = &target;
    m_targetZ = target.z;
    m_seenTargetX = target.x;
    m_seenTargetY = target.y;
    m_seenTargetZ = target.z;
    // The target's screen point is its picture's centre, not its projected cell.
    projectMobile(target, m_targetScreenX, m_targetScreenY);
    m_posX = screenX;
    m_posY = screenY;
    setLocation(screenX, screenY);
    if (!m_animated)
        m_frameDelay = 1;
    // A homing flight ends by distance, never by count.
    m_ticksLeft = 0;
    createWorldObject(sourceX, sourceY, sourceZ);
    // Aimed only after the world object exists, so its world step is set as well.
    aimAt(target.x, target.y, target.z);
    if (m_turnToTarget)
        setAngleFromStep();
}

void MissileGump::shiftMissile(int32_t dx, int32_t dy)
{
    // Every screen coordinate moves by the same amount, so a flight under way keeps its course
    // relative to the world.
    setLocation(x() + dx, y() + dy);
    m_targetScreenX += dx;
    m_targetScreenY += dy;
    m_posX += dx;
    m_posY += dy;
}

bool MissileGump::flyHoming()
{
    Mobile& target = *m_targetObject;
    // Re-aims only when the target's cell changes; otherwise the last steps and the last projected
    // target point stand.
    if (target.x != m_seenTargetX || target.y != m_seenTargetY || target.z != m_seenTargetZ) {
        m_seenTargetX = target.x;
        m_seenTargetY = target.y;
        m_seenTargetZ = target.z;
        m_targetXY = packXY(target.x, target.y);
        m_targetZ = target.z;
        projectMobile(target, m_targetScreenX, m_targetScreenY);
        aimAt(target.x, target.y, target.z);
        if (m_turnToTarget)
            setAngleFromStep();
    }
    // Arrival is a box test: within kArrivalDistance (24) pixels on both axes, e.g. 20 across and
    // 10 down arrives while 30 across does not. It runs before moving, so the arriving tick does
    // not move.
    if (std::abs(m_targetScreenX - x()) <= kArrivalDistance && std::abs(m_targetScreenY - y()) <= kArrivalDistance) {
        if (m_explode) {
            // The blast sits one z above the target, with speed 10 (frame delay 1) and duration 9;
            // with the count full no blast is built.
            if (MissileGump* blast = fixedAtLocation(
                    m_targetXY, m_targetZ + 1, kHomingExplosionArt, 10, 9, false, false, m_hue, m_renderMode))
                blast->link();
        }
        // After delete this no member may be touched; the false return tells tick() to stop at
        // once.
        delete this;
        return false;
    }
    m_posX += m_stepX;
    m_posY += m_stepY;
    setLocation(int32_t(m_posX), int32_t(m_posY));
    return true;
}

bool MissileGump::flyToLocation()
{
    m_posX += m_stepX;
    m_posY += m_stepY;
    setLocation(int32_t(m_posX), int32_t(m_posY));
    // The move comes before the count, so the last tick still moves once before the gump deletes
    // itself.
    if (countDown(m_ticksLeft) == 1) {
        if (m_explode) {
            if (MissileGump* blast = fixedAtLocation(
                    m_targetXY, m_targetZ, kLocationExplosionArt, 10, 13, false, false, m_hue, m_renderMode))
                blast->link();
        }
        delete this;
        return false;
    }
    return true;
}

void MissileGump::stepImage()
{
    // A delay of 1 or 0 advances every tick; a delay of 3 advances every third tick.
    if (++m_frameTicks < m_frameDelay)
        return;
    m_frameTicks = 0;
    if (m_animated) {
        const AnimDataRecord& animation = animDataTable().record(m_firstArt);
        // E.g. frameCount 4 steps the index 0, 1, 2, 3, 0; after the first step the wait becomes
        // the record's interval instead of startDelay.
        m_lastArt = animation.frameCount ? (m_lastArt + 1) % animation.frameCount : 0;
        m_frameDelay = animation.interval;
        m_currentArt = m_firstArt + animation.frameOffsets[size_t(m_lastArt)];
        return;
    }
    if (m_lightning) {
        m_currentArt = m_firstArt + randomBelow(m_lastArt - m_firstArt + 1);
        return;
    }
    // A range of one image has nowhere to turn to.
    if (m_lastArt <= m_firstArt) {
        m_currentArt = m_firstArt;
        return;
    }
    // Ping-pong turns at each end without repeating the end image: range 100 to 102 forward gives
    // 100, 101, 102, 101, 100, 101; without ping-pong it wraps to 100, 101, 102, 100.
    if (m_backward) {
        if (--m_currentArt < m_firstArt) {
            if (m_pingPong) {
                m_currentArt = m_firstArt + 1;
                m_backward = false;
            } else {
                m_currentArt = m_lastArt;
            }
        }
        return;
    }
    if (++m_currentArt > m_lastArt) {
        if (m_pingPong) {
            m_currentArt = m_lastArt - 1;
            m_backward = true;
        } else {
            m_currentArt = m_firstArt;
        }
    }
}

void MissileGump::tick()
{
    // A fixed effect on a mobile is the only kind without a world object; any other gump whose
    // world object was forgotten is deleted here.
    bool carried = m_fixed && m_targetObject;
    if (!m_worldObject && !carried) {
        delete this;
        return;
    }
    if (!m_fixed) {
        // Among flights, only homing ones hold a target mobile.
        bool flying = m_targetObject ? flyHoming() : flyToLocation();
        if (!flying)
            return;
    }
    // The image before stepping, kept so that re-placing happens only when it changed.
    int32_t shownArt = m_currentArt;
    stepImage();
    if (m_fixed) {
        // Fixed effects end by count, and the deletion comes before any re-placing.
        if (countDown(m_ticksLeft) == 1) {
            delete this;
            return;
        }
        if (m_currentArt == shownArt)
            return;
        // A carried effect shows through the mobile, so the mobile itself is re-placed.
        if (!m_worldObject) {
            placeAgain(*m_targetObject);
            return;
        }
        m_worldObject->placeAgain();
        return;
    }
    // A flight moves its world object one step every tick, after the screen move.
    m_worldObject->stepOnce();
}
