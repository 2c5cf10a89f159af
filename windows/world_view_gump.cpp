/*
 * Turns the pointer input that reaches the game area into actions on the world. Left presses run
 * through m_clicks: a first press remembers the item under it (m_pressSerial), and later it
 * becomes a drag, a single click or a double click, settled by the release, a hover tick or a move
 * past the threshold. Right presses walk toward the pointer on hover ticks, and a double right
 * click searches a path. Hovering keeps two highlight slots and the item-properties display in
 * step with what lies under the pointer. completeTarget and the confirm functions route targets
 * through an optional yes/no question, carrying the mobile's serial across it.
 */
#include "windows/world_view_gump.h"

#include "data/settings_registry.h"
#include "data/targeting.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "protocol/target_cursor.h"
#include "windows/game_area_edges.h"
#include "windows/speech_services.h"
#include "windows/window_packets.h"
#include "world/body_animation.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/house_designer_view.h"
#include "world/container_item.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/path_walk.h"
#include "world/target_choice.h"
#include "world/world_screen.h"

#include <array>

namespace {

// Hue and font of the notices that notice() shows over the player's head.
constexpr uint16_t kWorldNoticeHue = 946;
constexpr uint16_t kWorldNoticeFont = 3;
constexpr uint16_t kInnocentHue = 89;

// A player whose notoriety equals this is not asked before a harmful target (see
// asksBeforeTargeting).
constexpr int32_t kCriminalNotoriety = 4;
constexpr const char* kCriminalWarning = "This may flag you criminal!";

// Set by the constructor and cleared by the destructor only while it still names that instance;
// worldViewGump() also checks isValidGump before handing it out.
WorldViewGump* g_worldView = nullptr;

// Cell offsets {x, y} for protocol directions, indexed by direction & 7: 0 is {0,-1}, so north
// lowers y, and 3 is {1,1}.
constexpr std::array<std::array<int32_t, 2>, 8> kDirectionSteps { { { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 },
    { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 } } };

// Does nothing when there is no player.
void notice(std::string_view text)
{
    if (PlayerMobile* self = player())
        showOverheadText(*self, text, kWorldNoticeHue, kWorldNoticeFont, 0, false);
}

// Only objects that are both dynamic and have an item tile count; a static with an item tile gives
// null here and is labelled by singleClick instead.
Item* asDynamicItem(WorldObject* object)
{
    return object && object->isDynamic() && object->hasItemTile() ? static_cast<Item*>(object) : nullptr;
}

Mobile* asMobile(WorldObject* object) { return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr; }

// A missing player counts as not in war mode.
bool isPlayerInWarMode()
{
    const PlayerMobile* self = player();
    return self && self->warMode != 0;
}

// The dynamic object under a game-view point, or null.
WorldObject* dynamicObjectAt(int32_t x, int32_t y)
{
    // A non-dynamic pick is dropped, so statics never become press or hover objects.
    WorldObject* object = worldCellGrid().pickAt(x, y, true);
    return object && object->isDynamic() ? object : nullptr;
}

void releaseCaptureOf(CGump* gump) { service<GumpPointer>().clearPointerCaptureIf(gump); }

// Every corpse of the tile of `corpse`, at its height, is opened.
void openCorpsesOfTile(Item& corpse)
{
    // Walking back along cellPrev reaches the head of the cell's list, so corpses listed before
    // this one are found too.
    WorldObject* first = &corpse;
    while (first->cellPrev())
        first = first->cellPrev();
    const int32_t x = corpse.x;
    const int32_t y = corpse.y;
    const int32_t z = corpse.z;
    std::vector<uint32_t> serials;
    // x, y and z must all match: a corpse in the same cell at another height stays shut.
    for (WorldObject* object = first; object; object = object->cellNext()) {
        Item* item = asDynamicItem(object);
        if (item && item->isCorpse() && item->x == x && item->y == y && item->z == z)
            serials.push_back(item->serial);
    }
    // Using one may change the cell: each is looked up again.
    for (uint32_t serial : serials) {
        if (Item* item = findItemBySerial(serial))
            useObject(*item);
    }
}

void confirmAttack(Mobile& mobile)
{
    // The serial travels with the question, so a yes attacks that mobile; the text is the criminal
    // warning only when notorietyWarnings() flags criminal.
    service<YesNoQuestions>().ask(QuestionKind::Attack,
        notorietyWarnings().criminal ? kCriminalWarning : "This will lower notoriety !", mobile.serial);
}

// A harmful target on an innocent (unless the player is a criminal already),
// or a beneficial one on a criminal, an enemy or a murderer, asks first.
bool asksBeforeTargeting(const Mobile& mobile, TargetIntent intent, TargetQuestionScope scope)
{
    // A neutral intent, or NotorietyQuery turned off, never asks.
    if (intent == TargetIntent::Neutral || !settings().getBoolSetting(u"NotorietyQuery"))
        return false;
    // With RuledFacet it asks only where getCurrentFacetFlag() is set; AnyFacet skips this check.
    if (scope == TargetQuestionScope::RuledFacet && !getCurrentFacetFlag())
        return false;
    // Harmful: it asks unless the player has kCriminalNotoriety or notorietyNot1() holds for the
    // mobile.
    if (intent == TargetIntent::Harmful) {
        const PlayerMobile* self = player();
        return !(self && self->getNotoriety() == kCriminalNotoriety) && !mobile.notorietyNot1();
    }
    // Beneficial: it asks unless notorietyOutside4To6() holds.
    return !mobile.notorietyOutside4To6();
}

// The house designer's tools that place at the pointer act at a press and
// on every move of a drag: its target takes the pointer, with no object.
void paintDesignAtPointer()
{
    // With a null object completeTarget never reaches the question and goes straight to the
    // callback.
    if (worldService<HouseDesignerView>().paintsAtPointer())
        completeTarget(nullptr);
}

// The object (or none) goes to the target callback; a server cursor's
// answer puts a targeted mobile in the last target's bar.
void handToTarget(WorldObject* object)
{
    // A null object leaves the choice empty, and the callback receives that as no target.
    std::optional<TargetChoice> choice;
    if (object)
        choice = targetChoiceOf(*object);
    // The callback may end the targeting and with it itself: it runs from a
    // copy.
    auto callback = targetingState().callback;
    callback(choice);
    // The object is redrawn only if it still exists after the callback.
    if (object && isValidWorldObject(object))
        object->invalidate();
}

} // namespace

WorldViewGump* worldViewGump() { return isValidGump(g_worldView) ? g_worldView : nullptr; }

// It registers itself as the instance, links in with no parent and starts hidden.
WorldViewGump::WorldViewGump(bool withEdges)
    : CGump(0, 0, nullptr, 1, 0, 0)
{
    setTypeName("map gump");
    addKind(GumpKind::WorldView);
    g_worldView = this;
    gumpLink(this, nullptr);
    if (withEdges)
        createGameAreaEdges();
    setVisible(false);
}

WorldViewGump::~WorldViewGump()
{
    // Highlights go first, so no object is left drawn highlighted after the view is gone.
    clearHighlights();
    // A newer view that has replaced the global is left in place.
    if (g_worldView == this)
        g_worldView = nullptr;
}

// Points are game-view pixels: (0,0) up to gameWidth and gameHeight, both exclusive.
bool WorldViewGump::containsPoint(int32_t x, int32_t y)
{
    const GumpScreen& screen = gumpScreen();
    return x >= 0 && x < screen.gameWidth && y >= 0 && y < screen.gameHeight;
}

WorldObject* WorldViewGump::pressObject(int32_t x, int32_t y)
{
    // The item remembered at the first press wins over what now lies under (x, y), so a drag or
    // double click acts on what was pressed; once that serial is gone it falls back to a fresh
    // pick.
    if (m_pressSerial)
        if (WorldObject* object = findObjectBySerial(m_pressSerial))
            return object;
    return dynamicObjectAt(x, y);
}

void WorldViewGump::onLeftDown(int32_t x, int32_t y)
{
    gumpReleaseFocus();
    // A placement preview the server sent goes at the press; the house
    // designer's own stays, and the press is a press like any other: it
    // starts a click or a drag, and a target the server asks for meanwhile
    // gets what the click picks.
    if (MultiPreview* preview = multiPreview())
        preview->clearIfTemporary();
    m_clicks.press();
    // Only the first press of a sequence records an item; a mobile leaves m_pressSerial at 0 and
    // is picked again later.
    if (m_clicks.clickState == 1) {
        WorldObject* object = dynamicObjectAt(x, y);
        Item* item = asDynamicItem(object);
        m_pressSerial = item ? item->serial : 0;
    }
    // The anchor is the press point that resolvePendingClick and onDrag measure from.
    setDragAnchor(x, y);
    paintDesignAtPointer();
}

void WorldViewGump::onLeftUp(int32_t x, int32_t y)
{
    // A use or a target below may close gumps; the handle tells whether this one survived before
    // its members are touched again.
    GumpHandle self(this);
    // Shift's state at this release is kept for singleClick's context-menu choice, even when the
    // click is settled later by a hover tick.
    WindowClicks::noteRelease(service<GumpPointer>().isShiftHeld());
    // Read before release(), so the drag state of this press decides.
    const bool wasDragging = m_clicks.dragStarted;
    const ClickEvent event = m_clicks.release();
    // A double click acts on the first press's object; m_pressSerial is cleared before the call,
    // so the next sequence starts fresh.
    if (event == ClickEvent::Double) {
        WorldObject* object = pressObject(x, y);
        m_pressSerial = 0;
        doubleClickObject(object);
    } else if (!wasDragging
        && ((event == ClickEvent::Single && !m_suppressClick) || targetingState().targetingActive)) {
        // With a target cursor a first press targets at its release.
        m_clicks.clickState = 0;
        // clickState was zeroed just before, so onHoverTick does not settle the same press a
        // second time.
        singleClick(x, y);
    }
    if (!self)
        return;
    // The suppression lasts one release: a drag or hold sets it, and it is used up here.
    m_suppressClick = false;
    releaseCaptureOf(this);
}

void WorldViewGump::resolvePendingClick(ClickEvent event)
{
    m_clicks.clickState = 0;
    const int32_t x = dragAnchorX();
    const int32_t y = dragAnchorY();
    WorldObject* object = pressObject(x, y);
    m_pressSerial = 0;
    // A hold counts as a drag and suppresses the click its release would make; with no object
    // under the press, nothing is dragged.
    if (event == ClickEvent::Hold) {
        m_clicks.dragStarted = true;
        m_suppressClick = true;
        if (object)
            startDrag(object);
    } else {
        // The click uses the press point, not where the pointer is now.
        singleClick(x, y);
    }
}

void WorldViewGump::onHoverTick()
{
    GumpHandle self(this);
    // Each tick while the right button is down takes a step toward the pointer; a step queued by
    // the press is still taken once after an early release.
    if (m_rightDown || m_rightStepPending) {
        m_rightStepPending = false;
        service<PlayerWalking>().walkByPointer(service<GumpPointer>().pointerDirection(true), -1);
    }
    m_rightClicks.expire();
    // Checked after the walk, which may have closed this gump.
    if (self && m_clicks.firstPressExpired())
        resolvePendingClick(m_clicks.expire());
}

void WorldViewGump::onDrag(int32_t x, int32_t y)
{
    if (m_clicks.dragStarted) {
        // A drag of the designer's placing tools paints a row of pieces.
        GumpHandle self(this);
        paintDesignAtPointer();
        if (!self)
            return;
    }
    // Moving the right button past the threshold resets its count, so a walk by dragging never
    // becomes a path search.
    if (m_rightDown && m_rightClicks.clickState > 0 && WindowClicks::movedBeyondThreshold(x, y, m_rightPressX, m_rightPressY))
        m_rightClicks.reset();
    // A left press moved past the threshold becomes a drag at once, without waiting for the hold
    // time; the object is picked at the anchor, not at the current point.
    if (m_clicks.leftDown && m_clicks.clickState > 0
        && WindowClicks::movedBeyondThreshold(x, y, dragAnchorX(), dragAnchorY())) {
        GumpHandle self(this);
        m_clicks.clickState = 0;
        m_clicks.dragStarted = true;
        m_suppressClick = true;
        WorldObject* object = pressObject(dragAnchorX(), dragAnchorY());
        m_pressSerial = 0;
        if (object)
            startDrag(object);
        if (!self)
            return;
    }
    m_lastX = x;
    m_lastY = y;
}

// Both the old and the new object are redrawn; an invalid candidate is stored as null.
void WorldViewGump::setHighlight(WorldObject*& slot, WorldObject* candidate)
{
    if (slot == candidate)
        return;
    if (isValidWorldObject(slot))
        slot->invalidate();
    slot = isValidWorldObject(candidate) ? candidate : nullptr;
    if (slot)
        slot->invalidate();
    publishHighlight();
}

void WorldViewGump::publishHighlight()
{
    // The highlighted mobile outranks the hovered item as the world screen's objectUnderPointer.
    WorldObject* shown = highlightedMobile();
    if (!shown)
        shown = hoveredItem();
    worldScreen().objectUnderPointer = shown;
}

void WorldViewGump::onMouseOver(int32_t x, int32_t y)
{
    if (m_highlightedMobile && !isValidWorldObject(m_highlightedMobile))
        m_highlightedMobile = nullptr;
    const bool targeting = targetingState().targetingActive;
    // The target cursor kind is shown while targeting, otherwise kind 0.
    service<GumpPointer>().setCursorKind(targeting ? kTargetCursorKind : 0);
    m_lastX = x;
    m_lastY = y;
    WorldObject* object = dynamicObjectAt(x, y);
    worldService<HouseDesignerView>().pointerOverWorld(x, y);

    // A mobile, never the player, is highlighted only in war or target mode.
    if (isPlayerInWarMode() || targeting) {
        WorldObject* candidate = object && object->isMobile() && !object->isPlayer() ? object : nullptr;
        setHighlight(m_highlightedMobile, candidate);
    }

    ItemProperties& properties = service<ItemProperties>();
    Item* item = asDynamicItem(object);
    WorldObject* candidate = nullptr;
    // Properties show for liftable items, mobiles, corpses and anything with property-list
    // entries, and are asked for once per serial; only liftable items get the hover highlight.
    if (item
        && (item->isLiftable() || item->isMobile() || item->isCorpse() || propertyListEntryCount(item->serial) != 0)) {
        if (item->serial != m_propertySerial) {
            m_propertySerial = item->serial;
            properties.showItemProperties(item->serial, false, true);
        }
        if (item->isLiftable())
            candidate = item;
    } else if (m_propertySerial) {
        m_propertySerial = 0;
        properties.hideItemProperties();
    }
    setHighlight(m_hoveredItem, candidate);
}

void WorldViewGump::onMouseLeave()
{
    clearHighlights();
    if (m_propertySerial) {
        m_propertySerial = 0;
        service<ItemProperties>().hideItemProperties();
    }
    // A first press still pending when the pointer leaves is settled now: as a hold if the button
    // is still down, otherwise as a click.
    if (m_clicks.clickState == 1)
        resolvePendingClick(m_clicks.leftDown ? ClickEvent::Hold : ClickEvent::Single);
    else
        m_clicks.clickState = 0;
}

void WorldViewGump::singleClick(int32_t x, int32_t y)
{
    TargetingState& targeting = targetingState();
    // A pending target takes the click: the press item first, then a pick whose last argument is
    // false only for location targets.
    if (targeting.targetingActive && targeting.callback) {
        bool locationTarget = targeting.targetType == kLocationTargetType;
        WorldObject* object = nullptr;
        if (m_pressSerial)
            object = findObjectBySerial(m_pressSerial);
        if (!object)
            object = worldCellGrid().pickAt(x, y, !locationTarget);
        completeTarget(object);
        return;
    }
    WorldObject* object = worldCellGrid().pickAt(x, y, true);
    if (!object)
        return;
    GumpPointer& keys = service<GumpPointer>();
    PlayerMobile* self = player();
    // Alt without control on a mobile toggles following: on the player it stops, on another mobile
    // it records the offset, e.g. player at (100,50) and mobile at (98,53) give (2,-3).
    if (keys.isAltHeld() && !keys.isControlHeld() && object->isMobile() && self) {
        if (object->isPlayer()) {
            notice(self->following ? "Stopped following." : "Not following.");
            self->following = 0;
            stopPathWalk();
        } else {
            notice("Now following.");
            self->following = 1;
            self->followSerial = static_cast<Mobile*>(object)->serial;
            self->followOffsetX = self->x - object->x;
            self->followOffsetY = self->y - object->y;
        }
        return;
    }
    Item* item = asDynamicItem(object);
    // Among non-dynamic objects only those with an item tile get a label.
    if (!item) {
        if (object->hasItemTile())
            labelStatic(*static_cast<StaticObject*>(object));
        return;
    }
    // The context menu opens when shift at release matches ShiftForContext (shift held with the
    // setting on, or shift up with it off); the name is asked for either way.
    if (WindowClicks::shiftAtLastRelease() == (settings().getBoolSetting(u"ShiftForContext") != 0))
        requestContextMenu(item->serial);
    requestObjectName(item);
}

void WorldViewGump::startDrag(WorldObject* object)
{
    Mobile* mobile = asMobile(object);
    bool inParty = mobile && isPartyMember(mobile->serial);
    // While the player is dead only party members' bars can be pulled off; anything else resets
    // the drag and click state.
    if (isPlayerDead() && !inParty) {
        m_clicks.dragStarted = false;
        m_clicks.clickState = 0;
        return;
    }
    if (mobile) {
        // An existing bar for the mobile is reused; otherwise one is made and linked at the top
        // level.
        CGump* bar = gumpFindForObject(mobile, false, false, gumpListHead(), true);
        if (!bar) {
            // Dragged out of the world, the player's status comes as a bar too.
            bar = service<StatusBarFactory>().createStatusBar(mobile, false);
            if (!isValidGump(bar))
                return;
            gumpLink(bar, nullptr);
        }
        // Only a status gump is carried off; a gump of another kind is left alone.
        if (!bar->is(GumpKind::StatusGump))
            return;
        if (inParty)
            service<StatusBarFactory>().reslotStatusBar(bar);
        // Validity is checked again after reslotting.
        if (!isValidGump(bar))
            return;
        bar->setVisible(true);
        bar->clampToScreen();
        // The bar is anchored at the centre of its minimised size and given the pointer capture,
        // so it follows the pointer; the status request fills it in.
        bar->setDragAnchor(bar->minimisedWidth() / 2, bar->minimisedHeight() / 2);
        service<GumpPointer>().setPointerCapture(bar);
        sendStatusRequest(kStatusBarRequest, mobile->serial);
        return;
    }
    Item* item = asDynamicItem(object);
    // An item is lifted only when it is liftable and no other drag is in progress.
    if (item && !dragState().dragging && item->isLiftable()) {
        m_clicks.dragStarted = false;
        m_clicks.clickState = 0;
        pickUpItem(*item, 0);
    }
}

void WorldViewGump::onRightDown(int32_t x, int32_t y)
{
    m_rightDown = true;
    m_rightClicks.press();
    m_rightPressX = x;
    m_rightPressY = y;
    // The press queues one step, taken by the next hover tick or by the release.
    m_rightStepPending = true;
}

void WorldViewGump::onRightUp(int32_t x, int32_t y)
{
    GumpHandle self(this);
    m_rightDown = false;
    PlayerWalking& walking = service<PlayerWalking>();
    // A second right click within the counter's window searches a path to the release point.
    if (m_rightClicks.clickState == 2) {
        m_rightClicks.reset();
        pathfindToPoint(x, y);
    } else if (m_rightStepPending && m_rightClicks.clickState == 0 && walking.isWalkIdle()) {
        m_rightStepPending = false;
        int32_t direction = service<GumpPointer>().pointerDirection(false);
        if (direction >= 0)
            walking.walkByPointer(direction, -1);
    }
    if (self && !dragState().dragging)
        releaseCaptureOf(this);
}

void WorldViewGump::pathfindToPoint(int32_t x, int32_t y)
{
    PlayerWalking& walking = service<PlayerWalking>();
    if (settings().getBoolSetting(u"AllowPathfind") == 0 || walking.isAwaitingResync())
        return;
    WorldObject* goalObject = worldCellGrid().pickAt(x, y, false);
    PlayerMobile* self = player();
    if (!goalObject || !self)
        return;
    const MapView& view = mapView();
    // The search starts at the map view's centre, moved on by each pending moving step the server
    // has not answered yet; e.g. centre (100,100) with two pending moves in direction 2 starts at
    // (102,100), at the last step's z.
    PathCell start { view.centreX, view.centreY, view.centreZ };
    for (const PendingStep& step : walking.pendingSteps()) {
        if (!step.moves)
            continue;
        const auto& delta = kDirectionSteps[size_t(step.direction & 7)];
        start.x += delta[0];
        start.y += delta[1];
        start.z = step.z;
    }
    PathCell goal { goalObject->x, goalObject->y, goalObject->z };
    // An exact goal is tried first, and only if that fails one reached within one cell.
    if (!walking.walkPathTo(start, goal, kPathSearchLimit, 0) && !walking.walkPathTo(start, goal, kPathSearchLimit, 1)) {
        notice("Can't get there");
        return;
    }
    notice("Pathfinding!");
    releaseCaptureOf(this);
}

void WorldViewGump::objectHelpAt(int32_t x, int32_t y)
{
    // Help is asked for only for a dynamic item.
    if (Item* item = asDynamicItem(worldCellGrid().pickAt(x, y, true)))
        sendObjectHelpRequest(item->serial);
}

WorldObject* WorldViewGump::highlightedMobile()
{
    // A stale pointer is dropped when read, so callers never get an object that is no longer
    // valid.
    if (m_highlightedMobile && !isValidWorldObject(m_highlightedMobile))
        m_highlightedMobile = nullptr;
    return m_highlightedMobile;
}

WorldObject* WorldViewGump::hoveredItem()
{
    if (m_hoveredItem && !isValidWorldObject(m_hoveredItem))
        m_hoveredItem = nullptr;
    return m_hoveredItem;
}

void WorldViewGump::clearHighlights()
{
    setHighlight(m_highlightedMobile, nullptr);
    setHighlight(m_hoveredItem, nullptr);
    worldScreen().objectUnderPointer = nullptr;
}

void WorldViewGump::clearHighlightedMobile() { setHighlight(m_highlightedMobile, nullptr); }

void WorldViewGump::forgetObject(const WorldObject* object)
{
    // The slots are nulled without a redraw, since the object is going; the world screen is
    // recomputed only if it still points at that object.
    if (object == m_highlightedMobile)
        m_highlightedMobile = nullptr;
    if (object == m_hoveredItem)
        m_hoveredItem = nullptr;
    if (worldScreen().objectUnderPointer == object)
        publishHighlight();
}

bool isTargetPending()
{
    const TargetingState& targeting = targetingState();
    return targeting.targetingActive && bool(targeting.callback);
}

bool completeTarget(WorldObject* object, TargetQuestionScope scope)
{
    TargetingState& targeting = targetingState();
    if (!targeting.targetingActive || !targeting.callback)
        return false;
    Mobile* mobile = asMobile(object);
    // Non-mobiles, and mobiles that need no question, go to the callback at once and the call
    // answers false.
    if (!mobile || !asksBeforeTargeting(*mobile, targeting.intent, scope)) {
        handToTarget(object);
        return false;
    }
    // Targeting ends while the question is up; the callback waits for the
    // answer.
    targeting.targetingActive = false;
    targeting.intent = TargetIntent::Neutral;
    service<GumpPointer>().setCursorKind(0);
    if (WorldViewGump* view = worldViewGump())
        view->clearHighlightedMobile();
    mobile->invalidate();
    // The mobile's serial travels with the question and comes back in confirmTargetYes.
    service<YesNoQuestions>().ask(QuestionKind::HarmfulTarget, kCriminalWarning, mobile->serial);
    return true;
}

void confirmTargetYes(uint32_t serial)
{
    // With no callback left there is nothing to answer.
    if (!targetingState().callback)
        return;
    // Gone while the question was up: the cursor is answered with a cancel
    // rather than left waiting.
    if (WorldObject* object = findObjectBySerial(serial))
        handToTarget(object);
    else
        sendTargetCancel();
}

void confirmTargetNo()
{
    if (targetingState().callback)
        sendTargetCancel();
}

void doubleClickObject(WorldObject* object)
{
    // Ignored while targeting, so a double click in target mode neither uses nor attacks.
    if (!object || !object->isDynamic() || targetingState().targetingActive)
        return;
    if (object->isPlayer()) {
        auto* self = static_cast<PlayerMobile*>(object);
        // Unmounted, the player's serial is sent with kOwnPaperdollBit; mounted, it is sent plain.
        bool mounted = self->layerItem(Mobile::kMountLayer) != nullptr;
        sendUseRequest(mounted ? self->serial : self->serial | kOwnPaperdollBit);
        return;
    }
    Mobile* mobile = asMobile(object);
    // Outside war mode, a double click on a mobile uses it.
    if (mobile && !isPlayerInWarMode()) {
        sendUseRequest(mobile->serial);
        return;
    }
    if (mobile) {
        // In war mode, a mobile with kInnocentHue asks first when the facet flag and
        // NotorietyQuery are both on; otherwise the attack is sent at once.
        if (getCurrentFacetFlag() && settings().getBoolSetting(u"NotorietyQuery") && getNotorietyHue(mobile) == kInnocentHue)
            confirmAttack(*mobile);
        else
            sendAttackRequest(mobile->serial);
        return;
    }
    Item* item = asDynamicItem(object);
    if (!item)
        return;
    // A corpse opens every corpse in its cell at its height.
    if (item->isCorpse())
        openCorpsesOfTile(*item);
    else
        useObject(*item);
}
