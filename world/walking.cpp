/*
 * Predicts the player's own steps, animates them at once and reconciles them with the server's
 * confirmations, all through the one static StepQueue. Step requests (pointer, keyboard, war
 * facing) go through requestStep, and server-driven steps through onServerStep. Each tests the
 * move from the predicted position, fills the next queue entry, sends or self-acknowledges it
 * under the current sequence, then advances the sequence. Acknowledgements either mark an entry or
 * drop an already-animated head, while an unknown or out-of-order one triggers a resync that
 * empties and blocks the queue until resyncPlayerPosition and clearResyncSent reopen it.
 * updateWalking, called once per frame, animates the entry at animIndex frame by frame, moves the
 * player object when the step completes, scrolls the view and removes an entry once it is both
 * shown and acknowledged.
 */
#include "world/walking.h"

#include "core/process_random.h"
#include "data/player_lists.h"
#include "data/settings_registry.h"
#include "net/client_packets.h"
#include "net/packet_table.h"
#include "platform/clock.h"
#include "world/house_designer_view.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/step_rules.h"
#include "world/visibility.h"
#include "world/world_clock.h"
#include "world/world_screen.h"
#include "world/world_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Set on auto-repeated key events; walkByKey drops such a repeat while a step is still queued or
// shown.
constexpr uint32_t kKeyRepeatFlag = 0x40000000;
// A step at least this far down is drawn as a fall, and each full 11 of height adds two frames in
// framesPerStep.
constexpr int32_t kDropHeight = 11;
// A fall of 22 or more plays the "ouch" text and sound, but only for a living player.
constexpr int32_t kOuchHeight = 22;
// War-mode facing waits this many seconds after the last step request or server step.
constexpr uint32_t kWarFacingPauseSeconds = 3;

uint32_t nowSeconds() { return platform::clock().unixSeconds(); }

void sendMoveRequest(const StepEntry& entry, uint32_t key)
{
    std::array<uint8_t, 8> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    // Low three bits carry the direction and bit 7 the run flag, so direction 2 while running
    // gives 0x82.
    uint8_t direction = uint8_t(entry.direction | (entry.run ? 0x80 : 0));
    // When the packet cannot be built nothing goes out, but the caller has already queued the
    // entry.
    if (buildMoveRequestPacket(packet, direction, entry.sequence, key))
        sendWorldPacket(packet);
}

// Empties the queue and blocks walking until the server places the player;
// the request goes out once until then.
void resync()
{
    StepQueue& queue = stepQueue();
    // Only the first resync since the last clearResyncSent sends a packet; later calls just empty
    // and block the queue again.
    if (!queue.resyncSent) {
        std::array<uint8_t, 4> storage {};
        PacketBuffer packet(storage.data(), storage.size());
        if (buildMoveResyncPacket(packet))
            sendWorldPacket(packet);
        queue.resyncSent = true;
    }
    queue.blocked = true;
    // Zeroing both count and animIndex discards shown and unshown entries alike; the player object
    // stays where the last completed step left it.
    queue.animIndex = 0;
    queue.count = 0;
}

void removeEntry(int32_t index)
{
    StepQueue& queue = stepQueue();
    // Shifts the later entries down one slot, which keeps their order and the meaning of animIndex
    // for entries after the removed one.
    std::copy(queue.entries.begin() + index + 1, queue.entries.begin() + queue.count, queue.entries.begin() + index);
    --queue.count;
}

void advanceSequence()
{
    StepQueue& queue = stepQueue();
    // Wraps 255 to 1 and skips 0, so 254, 255, 1, 2 follow one another, and 0 is only used first
    // after a reset.
    queue.sequence = queue.sequence == 255 ? 1 : uint8_t(queue.sequence + 1);
}

// What an acknowledgement of `sequence` does to the queue and the view centre.
void acknowledge(uint8_t sequence)
{
    StepQueue& queue = stepQueue();
    int32_t found = -1;
    // At most four entries are queued, so a sequence number matches at most one of them.
    for (int32_t i = 0; i < queue.count; ++i) {
        if (queue.entries[size_t(i)].sequence == sequence) {
            found = i;
            break;
        }
    }
    // A sequence not in the queue (already removed, or never queued) cannot be matched to a
    // prediction, so the queue is rebuilt from the server.
    if (found < 0) {
        resync();
        return;
    }
    StepEntry& entry = queue.entries[size_t(found)];
    // The view centre tracks the server-confirmed position; a turn leaves it where it is.
    if (entry.isMove())
        moveMapViewCentre(directionDx(entry.direction), directionDy(entry.direction), entry.z);
    // A step not yet animated is only marked; updateWalking removes it when its animation
    // completes.
    if (found >= queue.animIndex) {
        entry.acknowledged = true;
    } else if (found == 0) {
        removeEntry(0);
        --queue.animIndex;
    } else {
        // An animated step confirmed out of order: the prediction is lost.
        resync();
    }
}

// A true modulo for negatives: wrapped(-1, 5) is ((-1 % 5) + 5) % 5 = 4; a size of 0 or less
// returns the value unchanged.
int32_t wrapped(int32_t value, int32_t size) { return size > 0 ? ((value % size) + size) % size : value; }

// The position the queued steps will have brought the player to: the server's
// position (the view centre) advanced by every move it has not confirmed.
void predictedPosition(int32_t& x, int32_t& y, int32_t& z)
{
    const StepQueue& queue = stepQueue();
    const MapView& view = mapView();
    x = view.centreX;
    y = view.centreY;
    z = view.centreZ;
    // Coordinates wrap only while the player's x lies below the view's wrap width.
    bool wraps = player() && player()->x < view.wrapWidth;
    for (int32_t i = 0; i < queue.count; ++i) {
        const StepEntry& entry = queue.entries[size_t(i)];
        // Acknowledged moves are already in the view centre, and turns do not change the position.
        if (!entry.isMove() || entry.acknowledged)
            continue;
        x += directionDx(entry.direction);
        y += directionDy(entry.direction);
        // The predicted height is the z of the last unconfirmed move.
        z = entry.z;
        if (wraps) {
            x = wrapped(x, view.wrapWidth);
            y = wrapped(y, view.wrapHeight);
        }
    }
}

// Fills the next entry and counts it; the sequence is not advanced.
StepEntry& queueEntry(int32_t direction, int32_t newZ, bool run, int32_t startZ)
{
    StepQueue& queue = stepQueue();
    PlayerMobile& self = *player();
    // The caller must keep count below kMaxSteps: requestStep refuses a full queue and
    // onServerStep resyncs it first.
    StepEntry& entry = queue.entries[size_t(queue.count)];
    entry = StepEntry {};
    entry.sequence = queue.sequence;
    entry.run = run;
    // The previous facing comes from the last queued entry, or the player's facing if none, so a
    // new direction first queues a turn and only a repeat of it moves.
    entry.previousFacing = queue.count == 0 ? uint8_t(self.direction & 7)
                                            : queue.entries[size_t(queue.count - 1)].direction;
    entry.requestTime = platform::clock().tickMs();
    entry.z = int8_t(newZ);
    entry.direction = uint8_t(direction & 7);
    // Turns never drop; a move from z 20 to z 5 falls 15, which is at least 11, so it is marked as
    // a drop.
    entry.drop = entry.isMove() && startZ - newZ >= kDropHeight;
    ++queue.count;
    return entry;
}

void showOverPlayer(std::string_view text, uint16_t hue, uint16_t font)
{
    if (PlayerMobile* self = player())
        showOverheadText(*self, text, hue, font, 0, false);
}

// The player lands after a drop of 22 or more.
void sayOuch()
{
    const PlayerMobile& self = *player();
    const SpeechStyle& style = speechStyle();
    showOverPlayer("ouch!", style.speechHue, style.speechFont);
    // Picks one of five consecutive sound ids, 331 to 335 or 340 to 344 depending on the body.
    int32_t first = self.isBody401or606() ? 331 : 340;
    // The player's own sound: centred, full volume, once, no pitch jitter.
    worldService<WorldSounds>().playSound(first + nextRandom() % 5, 0, 0, false, 0, false);
}

int32_t framesPerStep(const PlayerMobile& self, const StepQueue& queue)
{
    int32_t walk = walkFramesForBody(self.graphic);
    int32_t run = runFramesForBody(self.graphic);
    int32_t frames;
    // Mounted, or with bit 0 of speedMode set, a step takes half the body's walk or run frames.
    if (self.layerItem(Mobile::kMountLayer) || (self.speedMode & 1))
        frames = (queue.run ? run : walk) / 2;
    else if (queue.falling)
        frames = walk + 2 * ((queue.fallStart - queue.fallEnd) / kDropHeight);
    else
        frames = queue.run ? run : walk;
    // A mount whose animation gives one frame halves to none; every step
    // takes at least one frame.
    return std::max(frames, 1);
}

} // namespace

StepQueue& stepQueue()
{
    static StepQueue queue;
    return queue;
}

bool isWalkIdle()
{
    const StepQueue& queue = stepQueue();
    // Idle means no step still waits for its animation; unacknowledged but already shown steps do
    // not count.
    return !queue.blocked && queue.animIndex == queue.count;
}

bool tryStep(int32_t& direction, int32_t& newZ, bool check)
{
    const StepQueue& queue = stepQueue();
    const PlayerMobile* self = player();
    if (!self)
        return false;
    // Turn detection compares against the direction the queue will end in, not the player's
    // current facing.
    int32_t facing = queue.count > 0 ? queue.entries[size_t(queue.count - 1)].direction : (self->direction & 7);
    direction &= 7;
    // Without the world test, only a turn is reported as a step.
    if (!check)
        return direction != facing;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    predictedPosition(x, y, z);
    newZ = z;
    int32_t stepZ = 0;
    // Even directions are straight steps and need one test; odd ones are diagonals.
    if ((direction & 1) == 0) {
        if (canStepTo(x + directionDx(direction), y + directionDy(direction), z, direction, stepZ)) {
            newZ = stepZ;
            return true;
        }
        // A blocked straight step still succeeds as a turn when it faces a new way; newZ then
        // stays at the predicted z.
        return direction != facing;
    }
    // The neighbouring straight directions: for direction 3 these are 2 and 4.
    int32_t left = (direction - 1) & 7;
    int32_t right = (direction + 1) & 7;
    int32_t diagonalZ = 0;
    int32_t leftZ = 0;
    int32_t rightZ = 0;
    bool diagonal = canStepTo(x + directionDx(direction), y + directionDy(direction), z, direction, diagonalZ);
    bool leftFree = canStepTo(x + directionDx(left), y + directionDy(left), z, left, leftZ);
    bool rightFree = canStepTo(x + directionDx(right), y + directionDy(right), z, right, rightZ);
    // A diagonal is taken only when both straight neighbours are also free, so it never cuts a
    // corner.
    if (diagonal && leftFree && rightFree) {
        newZ = diagonalZ;
        return true;
    }
    // Past a corner: the free side's straight step instead.
    if (rightFree) {
        direction = right;
        newZ = rightZ;
        return true;
    }
    if (leftFree) {
        direction = left;
        newZ = leftZ;
        return true;
    }
    return direction != facing;
}

namespace {

// tryStep, with the height the step starts from (for the drop test).
bool tryStepFromPrediction(int32_t& direction, int32_t& newZ, int32_t& startZ, bool check)
{
    int32_t startX = 0;
    int32_t startY = 0;
    // startZ is the predicted z before the step; tryStep computes the same prediction again for
    // its own tests.
    predictedPosition(startX, startY, startZ);
    newZ = startZ;
    return tryStep(direction, newZ, check);
}

} // namespace

void requestStep(int32_t screenDirection, int32_t run, bool check)
{
    StepQueue& queue = stepQueue();
    // Stamped even when the step is then refused, which still delays the war-mode facing.
    queue.lastStepRequestTime = nowSeconds();
    PlayerMobile* self = player();
    // Refused while blocked, with four entries queued, or while disconnected.
    if (!self || queue.blocked || queue.count == StepQueue::kMaxSteps || !isWorldConnected())
        return;
    // Screen direction to world direction: screen 3 gives world 2, and screen 0 wraps to 7.
    int32_t direction = (screenDirection - 1) & 7;
    int32_t startZ = 0;
    int32_t newZ = 0;
    if (!tryStepFromPrediction(direction, newZ, startZ, check))
        return;
    bool running = run == -1 ? worldService<WalkingViews>().isPointerFarFromCentre() : run != 0;
    // AlwaysRun forces running, but speedMode bit 1 and the stamina check below are applied after
    // it and override it.
    if (settings().getBoolSetting(u"AlwaysRun"))
        running = true;
    if (self->speedMode & 2)
        running = false;
    // A living player with stamina of 1 or less walks; a dead player keeps the chosen run state.
    if (!self->isDead() && self->stamina <= 1)
        running = false;
    // The entry takes the current sequence; the sequence is advanced only after the packet is
    // sent.
    const StepEntry& entry = queueEntry(direction, newZ, running, startZ);
    sendMoveRequest(entry, self->takeWalkKey());
    // Counts requests still awaiting an answer; onMoveAck lowers it and warFacingStep waits for it
    // to reach zero.
    ++queue.sentSteps;
    advanceSequence();
    worldService<StepClosedWindows>().closeWindowsOnStep();
}

void stopFollowing()
{
    PlayerMobile* self = player();
    if (!self || !self->following)
        return;
    showOverPlayer("Stopped following.", 3, 0);
    self->following = 0;
    self->followSerial = 0;
}

void walkByPointer(int32_t screenDirection, int32_t run)
{
    stopFollowing();
    if (isWalkIdle())
        requestStep(screenDirection, run, true);
}

void walkByKey(int32_t screenDirection, uint32_t keyFlags, bool controlHeld)
{
    stopFollowing();
    // A first key press may queue up to four steps, but repeats wait until every queued step is
    // shown.
    if ((keyFlags & kKeyRepeatFlag) && !isWalkIdle())
        return;
    requestStep(screenDirection, controlHeld ? 1 : 0, true);
}

void onMoveAck(uint8_t sequence)
{
    StepQueue& queue = stepQueue();
    // Kept at zero or above, since a resync or reset can clear it before late answers arrive.
    if (queue.sentSteps > 0)
        --queue.sentSteps;
    acknowledge(sequence);
}

void onServerStep(uint8_t direction)
{
    StepQueue& queue = stepQueue();
    queue.lastStepRequestTime = nowSeconds();
    // The byte indexes the direction tables: anything but a direction is
    // refused.
    if (queue.blocked || direction > 7 || !player())
        return;
    // A full queue is resynced and left blocked, yet this step is still queued into the emptied
    // queue below.
    if (queue.count == StepQueue::kMaxSteps)
        resync();
    if (!isWorldConnected())
        return;
    int32_t stepDirection = direction;
    int32_t startZ = 0;
    int32_t newZ = 0;
    if (!tryStepFromPrediction(stepDirection, newZ, startZ, true))
        return;
    bool running = worldService<WalkingViews>().isPointerFarFromCentre();
    // A server step is queued like a request, but no packet is sent for it.
    uint8_t sequence = queueEntry(stepDirection, newZ, running, startZ).sequence;
    advanceSequence();
    // Nothing was sent, so nothing is counted as waiting for an answer.
    acknowledge(sequence);
}

void resyncPlayerPosition(int32_t mode, int32_t x, int32_t y, int32_t z)
{
    StepQueue& queue = stepQueue();
    // Every queue field except resyncSent, serverFollow, the death-screen flag and the combatant
    // is reset, and the step offsets are cleared so the player is drawn on its tile.
    queue.sentSteps = 0;
    queue.frame = 0;
    queue.sequence = 0;
    queue.count = 0;
    queue.animIndex = 0;
    queue.blocked = false;
    worldScreen().stepOffsetX = 0;
    worldScreen().stepOffsetY = 0;
    PlayerMobile* self = player();
    if (!self)
        return;
    self->removeFromGrid();
    // Mode -1 takes x and y from the view centre and keeps the player's z.
    if (mode == -1) {
        self->x = int16_t(mapView().centreX);
        self->y = int16_t(mapView().centreY);
    } else {
        setPlayerPosition(x, y, z, mapView().positionFacet);
        self->x = int16_t(x);
        self->y = int16_t(y);
        self->z = int16_t(z);
    }
    // Only a player in the world goes back into the grid: before the login
    // confirmation puts it there, the grid must not hold what no world list
    // holds.
    if (!self->isDetached())
        self->place();
    invalidateWholeScreen();
    self->updateDrawZ();
    updateRoofLimits();
}

void clearResyncSent()
{
    // Both flags are cleared: walking resumes and the next resync may send a packet again.
    stepQueue().resyncSent = false;
    stepQueue().blocked = false;
}

void setServerFollow(bool on) { stepQueue().serverFollow = on; }

void setDeathScreenShown(bool shown) { stepQueue().deathScreen = shown; }

void setCombatantSerial(uint32_t serial) { stepQueue().combatantSerial = serial; }

void resetWalkState()
{
    // resyncSent and combatantSerial survive this reset; endWalkingSession clears them as well.
    StepQueue& queue = stepQueue();
    queue.count = 0;
    queue.animIndex = 0;
    queue.sequence = 0;
    queue.frame = 0;
    queue.run = false;
    queue.blocked = false;
    queue.serverFollow = false;
    queue.sentSteps = 0;
    queue.falling = false;
    if (PlayerMobile* self = player())
        self->walkFrameCounter = 0;
}

void endWalkingSession()
{
    resetWalkState();
    StepQueue& queue = stepQueue();
    queue.resyncSent = false;
    queue.combatantSerial = 0;
}

void computeStepOffsets(int32_t direction, int32_t frame, int32_t frames, int32_t& offsetX, int32_t& offsetY)
{
    int32_t dx = directionDx(direction);
    int32_t dy = directionDy(direction);
    // Clamping to at least one frame avoids a division by zero.
    frames = std::max(frames, 1);
    // A tile is 44 pixels wide and 22 high in projection: at frame 2 of 4 with dx 1 and dy 0, both
    // offsets are 1 × 22 × 2 / 4 = 11.
    offsetX = (dx - dy) * 22 * frame / frames;
    offsetY = (dx + dy) * 22 * frame / frames;
}

int32_t playerDrawnHeight()
{
    const StepQueue& queue = stepQueue();
    const PlayerMobile& self = *player();
    int32_t fall = 0;
    const int32_t* fallHeight = nullptr;
    if (queue.falling) {
        int32_t frames = queue.framesPerStep;
        // Frames 0 and 1 draw the start height, and later frames interpolate: with a start of 30,
        // an end of 8 and 6 frames, frame 4 gives 30 − 22 × 2 / 4 = 19.
        if (queue.frame <= 1)
            fall = queue.fallStart;
        else if (frames <= 2)
            fall = queue.fallEnd;
        else
            fall = queue.fallStart + (queue.fallEnd - queue.fallStart) * (queue.frame - 2) / (frames - 2);
        fallHeight = &fall;
    }
    int32_t facing = self.direction & 7;
    // From frame 3 on, the player is drawn from the destination tile, counting frames down from 4
    // and facing the opposite way.
    if (queue.frame >= 3 && queue.animIndex < queue.count) {
        const StepEntry& entry = queue.entries[size_t(queue.animIndex)];
        return drawnHeightOver(self.x + directionDx(entry.direction), self.y + directionDy(entry.direction), entry.z,
            4 - queue.frame, oppositeDirection(facing), fallHeight);
    }
    return drawnHeightOver(self.x, self.y, self.z, queue.frame, facing, fallHeight);
}

void updateViewPosition()
{
    const PlayerMobile* self = player();
    if (!self)
        return;
    ScreenRect area = worldGameArea();
    WorldScreen& screen = worldScreen();
    int32_t halfWidth = area.width() / 2;
    int32_t halfHeight = area.height() / 2;
    screen.viewPixelX = (self->x - self->y + mapView().mapWidth) * 22 - (halfWidth - 1) + screen.stepOffsetX;
    screen.viewPixelY = (self->x + self->y) * 22 - 4 * self->drawZ - (halfHeight - 23) + screen.stepOffsetY;
}

void updateWalking()
{
    StepQueue& queue = stepQueue();
    PlayerMobile* self = player();
    if (queue.deathScreen || !self)
        return;
    StepEntry* current = queue.animIndex < queue.count ? &queue.entries[size_t(queue.animIndex)] : nullptr;
    // The fall state is rebuilt every frame from the head unanimated entry, measured from the
    // player's current z.
    queue.falling = current && current->drop;
    if (queue.falling) {
        queue.fallStart = self->z;
        queue.fallEnd = current->z;
    }
    // Changing the standing state removes the player from the grid and places it again, so the
    // grid sees the new state.
    if (self->isPlaced()) {
        if (queue.count == 0 && !self->standing) {
            self->removeFromGrid();
            self->standing = true;
            self->stepsQueued = false;
            self->walkFrameCounter = 3;
            self->place();
        } else if (queue.count > 0 && self->standing) {
            self->removeFromGrid();
            self->standing = false;
            self->stepsQueued = true;
            self->place();
        }
    }
    // While the server makes the player follow, an entry is animated only once it is acknowledged.
    if (!current || (queue.serverFollow && !current->acknowledged))
        return;

    int32_t oldX = self->x;
    int32_t oldY = self->y;
    int32_t oldZ = self->z;
    // What stays at the player's screen place (its lights, the circle) is
    // queued before the scroll carries the old picture away, and again at
    // the new place once it stands there.
    self->invalidate();
    self->invalidateWithEquipment();
    self->removeFromGrid();
    self->lastMoveTime = worldTimeMs();
    ++self->walkFrameCounter;
    ++queue.frame;
    WorldScreen& screen = worldScreen();
    int32_t oldViewX = screen.viewPixelX;
    int32_t oldViewY = screen.viewPixelY;

    int32_t frames = framesPerStep(*self, queue);
    queue.framesPerStep = frames;
    int32_t direction = current->direction;
    // A turn completes in its first frame, while a move completes when its frame count is reached.
    if (queue.frame >= frames || !current->isMove()) {
        if (queue.falling && !self->isDead() && queue.fallStart - queue.fallEnd >= kOuchHeight)
            sayOuch();
        queue.falling = false;
        queue.frame = 0;
        queue.run = current->run;
        self->running = current->run ? 1 : 0;
        self->direction = current->direction;
        if (current->isMove()) {
            self->x = int16_t(self->x + directionDx(direction));
            self->y = int16_t(self->y + directionDy(direction));
            self->z = current->z;
            HouseDesignerView& designer = worldService<HouseDesignerView>();
            if (designer.isPlayerInDesign())
                designer.playerMovedInDesign();
        }
        // A step that is shown and already acknowledged is done; otherwise animIndex moves past it
        // and acknowledge removes it later.
        if (current->acknowledged) {
            removeEntry(queue.animIndex);
        } else {
            ++queue.animIndex;
        }
    }
    // After a completed step the frame is 0, so the offsets return to zero and the player is drawn
    // on its new tile.
    computeStepOffsets(direction, queue.frame, frames, screen.stepOffsetX, screen.stepOffsetY);

    self->updateDrawZ();
    // The scroll is how far the view position changed during this update; viewScrolled is told
    // even when it is zero.
    int32_t scrollX = oldViewX - screen.viewPixelX;
    int32_t scrollY = oldViewY - screen.viewPixelY;
    if (scrollX != 0 || scrollY != 0)
        scrollWorldContent(scrollX, scrollY);
    worldService<WalkingViews>().viewScrolled(scrollX, scrollY);

    self->place();
    self->invalidateWithEquipment();
    // Roof limits are recomputed only when the tile or height actually changed.
    if (self->x != oldX || self->y != oldY || self->z != oldZ)
        updateRoofLimits();
}

void warFacingStep()
{
    const StepQueue& queue = stepQueue();
    PlayerMobile* self = player();
    // War facing runs only when no sent step is still unanswered.
    if (!self || !self->warMode || queue.sentSteps > 0)
        return;
    if (nowSeconds() - queue.lastStepRequestTime < kWarFacingPauseSeconds)
        return;
    WorldObject* target = findObjectBySerial(queue.combatantSerial);
    if (!target || !target->isMobile() || target == self)
        return;
    auto sign = [](int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    int32_t signX = sign(target->x - self->x);
    int32_t signY = sign(target->y - self->y);
    int32_t facing = 7;
    // Only directions 0 to 6 are searched; direction 7 is used when none of them matches the
    // signs.
    for (int32_t d = 0; d < 7; ++d) {
        if (kDirectionDx[size_t(d)] == signX && kDirectionDy[size_t(d)] == signY) {
            facing = d;
            break;
        }
    }
    if (facing != (self->direction & 7))
        requestStep((facing + 1) & 7, 0, false);
}
