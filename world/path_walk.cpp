/*
 * Walks the player along a path found by the path search, one requested step per frame.
 * startPathWalk links the nodes forward and fills the single PathWalkState; walkPathStep then
 * reads the current node, turns toward the next node or moves onto it, and requests the step.
 * Server path requests pass through a static countdown, so only some of them search, from the view
 * centre. Following a mobile frees the earlier nodes and searches from the player's own position;
 * either search that finds a goal starts a new walk.
 */
#include "world/path_walk.h"

#include "data/client_services.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/path_search.h"
#include "world/step_rules.h"
#include "world/walking.h"

#include <cstdio>

namespace {

constexpr int32_t kMaxPendingPathSteps = 3;
constexpr int32_t kServerPathfindEvery = 20;
constexpr int32_t kServerPathLimit = 500;
constexpr int32_t kFollowPathLimit = 100;
// A follow that finds no path is told as an ordinary system line.
constexpr uint16_t kFollowNoticeHue = 0;
constexpr uint16_t kFollowNoticeFont = 3;

int32_t& serverPathfindCountdown()
{
    static int32_t countdown = kServerPathfindEvery;
    return countdown;
}

void showPathNotice(const char* text)
{
    if (PlayerMobile* self = player())
        showOverheadText(*self, text, 0, 3, 0, false);
}

// The direction whose one-cell step goes from (x, y) to (toX, toY); -1 for none.
int32_t directionBetween(int32_t x, int32_t y, int32_t toX, int32_t toY)
{
    for (int32_t d = 0; d < 8; ++d) {
        if (x + kDirectionDx[size_t(d)] == toX && y + kDirectionDy[size_t(d)] == toY)
            return d;
    }
    return -1;
}

} // namespace

PathWalkState& pathWalkState()
{
    static PathWalkState state;
    return state;
}

void startPathWalk(PathNode* goal)
{
    PathWalkState& walk = pathWalkState();
    PathNode* start = linkPathForward(goal);
    // When no forward path can be linked, the earlier walk state stays as it was.
    if (!start)
        return;
    walk.active = true;
    walk.startNode = start;
    walk.currentNode = start;
    walk.goalNode = goal;
    walk.currentX = start->x;
    walk.currentY = start->y;
    walk.goalX = goal->x;
    walk.goalY = goal->y;
    walk.goalZ = goal->z;
    // The low three bits give a facing of 0 to 7.
    walk.currentFacing = player() ? player()->direction & 7 : 0;
    start->direction = walk.currentFacing;
}

void stopPathWalk() { pathWalkState() = PathWalkState {}; }

void walkPathStep()
{
    PathWalkState& walk = pathWalkState();
    // Steps are held back while three or more are already queued.
    if (!walk.active || !walk.currentNode || stepQueue().count >= kMaxPendingPathSteps)
        return;
    PathNode* node = walk.currentNode;
    walk.currentX = node->x;
    walk.currentY = node->y;
    walk.currentFacing = node->direction;
    PathNode* next = node->next;
    if (!next) {
        // The last node has been reached: the search's nodes are freed.
        freePathNodes();
        return;
    }
    int32_t direction = directionBetween(node->x, node->y, next->x, next->y);
    // A step in the direction already faced moves on to the next node; any
    // other only turns the player this frame.
    if (direction == node->direction)
        walk.currentNode = next;
    // The direction is stored on whichever node is now current. For example, a node facing 2 whose
    // next node lies in direction 4 is set to 4 and requests a step; on the next frame 4 matches,
    // so the walk moves on to that node.
    walk.currentNode->direction = direction;
    // A next node more than one cell away gives -1: no step is requested, but the stored -1
    // matches on the next frame, which moves on to it.
    if (direction < 0)
        return;
    // The step request takes the direction one higher, with 7 wrapping to 0.
    requestStep((direction + 1) & 7, -1, true);
}

void onServerPathfind(int32_t x, int32_t y, int32_t z)
{
    int32_t& countdown = serverPathfindCountdown();
    // From 20, the first request leaves 19 and returns; the 19th brings it to 1 and is served, and
    // the count starts again at 20.
    if (--countdown > 1)
        return;
    countdown = kServerPathfindEvery;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", x, y, z);
    showPathNotice(text);
    const MapView& view = mapView();
    PathNode* goal = findPath(view.centreX, view.centreY, view.centreZ, x, y, z, kServerPathLimit, 1);
    if (!goal)
        return;
    // The coordinates are shown first whatever the search finds; the second notice appears only
    // when a path exists.
    startPathWalk(goal);
    std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", x, y, z);
    showPathNotice(text);
}

void resetServerPathfindCountdown() { serverPathfindCountdown() = kServerPathfindEvery; }

int32_t serverPathRequestsUntilServed() { return serverPathfindCountdown() - 1; }

void PathFollower::followMoved(Mobile&, int32_t goalX, int32_t goalY, int32_t goalZ)
{
    const PlayerMobile* self = player();
    if (!self)
        return;
    // The nodes of any earlier search are freed before a new one starts.
    freePathNodes();
    PathNode* goal = findPath(self->x, self->y, self->z, goalX, goalY, goalZ, kFollowPathLimit, 1);
    if (!goal) {
        windowNotices().addSystemMessage(kFollowNoticeHue, kFollowNoticeFont, "Can't get there (follow)");
        return;
    }
    startPathWalk(goal);
}
