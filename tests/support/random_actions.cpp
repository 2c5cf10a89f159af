/*
 * Plans the random player's input one step at a time and lays it out as timed entries on a
 * timeline that later feeds the headless window. Each step, plan draws from a StepRandom built
 * from the seed, a stream and the step number alone. It first deals with what earlier steps left
 * pending: a held button or key, the logout road, an item on the pointer or a word to answer.
 * Otherwise it picks one action by a per-mille roll. The aim helpers turn the step's desktop view
 * into a screen point and a label for the plan's text, using a world scan cached for
 * kWorldScanSteps steps. InputTimeline::run hands due entries to the window or runs them,
 * schedules pointer messages due before the next update on the window's own clock, and records
 * which buttons are down and whether a batch held only typing.
 */
#include "support/random_actions.h"

#include "gump/gump_manager.h"
#include "support/window_events.h"
#include "windows/drag_gump.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace test {

namespace {

using platform::MessageKind;

// The stream of the step numbers (another stream picks the logins).
constexpr uint64_t kStepStream = 1;

// The share of pointer actions (per mille) that aim at the window opened
// last, whatever it is: the deep end of what the last action opened.
constexpr uint32_t kLastOpenedShare = 250;
// With a modal window up, this share of pointer actions aims at it.
constexpr uint32_t kModalShare = 850;
// The world's objects are looked for again after this many steps.
constexpr uint64_t kWorldScanSteps = 20;
// The grid the world's objects are looked for on, in pixels.
constexpr int32_t kWorldScanGrid = 12;
// The logout road is given up after this many steps.
constexpr uint64_t kLogoutRoadSteps = 8;
// The client's double-click time, which the double clicks straddle.
constexpr uint32_t kDoubleClickMs = 500;

// Scrambles 64 bits: the added constant, the xor-shifts and the multiplications by odd constants
// can each be undone, so distinct inputs always give distinct outputs.
uint64_t mix(uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

std::string pointText(TargetPoint point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

// Width and height are kept at least 1, so an empty or inverted rectangle never passes zero to
// below and still yields a point offset from its left-top corner.
TargetPoint pointIn(StepRandom& random, const ScreenRect& rect)
{
    const int32_t width = std::max(rect.right - rect.left, 1);
    const int32_t height = std::max(rect.bottom - rect.top, 1);
    return { rect.left + int32_t(random.below(uint32_t(width))), rect.top + int32_t(random.below(uint32_t(height))) };
}

// Matches by the gump pointer behind the handle, so a window closed since the handle was taken (a
// null get) or absent from this step's desktop gives null, and aim then picks another target.
const WindowTargets* findWindow(const DesktopView& desktop, const GumpHandle& handle)
{
    CGump* wanted = handle.get();
    if (!wanted)
        return nullptr;
    for (const WindowTargets& window : desktop.windows) {
        if (window.gump.get() == wanted)
            return &window;
    }
    return nullptr;
}

} // namespace

// Entries are keyed by their time and a running sequence number, so entries due at the same time
// run in the order they were added: a click's press and release at one time keep the press first.
void InputTimeline::message(uint64_t at, const platform::WindowMessage& message)
{
    m_entries[{ at, m_sequence++ }] = Entry { message, nullptr };
}

void InputTimeline::call(uint64_t at, std::function<void()> work)
{
    m_entries[{ at, m_sequence++ }] = Entry { std::nullopt, std::move(work) };
}

void InputTimeline::typing(uint64_t at, std::function<void()> work, char16_t typed)
{
    m_entries[{ at, m_sequence++ }] = Entry { std::nullopt, std::move(work), true, typed };
}

// Books an entry as it leaves the timeline: bit 1 of m_buttonsDown is the left button and bit 2
// the right, set on a press and cleared on a release. A typing entry adds its character to the
// batch's typed text (none when typed is zero), while any other entry marks the batch as holding
// other input, so the checks can tell whether the batch was typing alone.
void InputTimeline::handedOver(const Entry& entry)
{
    m_batchAny = true;
    if (entry.message) {
        switch (entry.message->kind) {
        case MessageKind::LeftButtonDown:
            m_buttonsDown |= 1;
            break;
        case MessageKind::LeftButtonUp:
            m_buttonsDown &= uint8_t(~1);
            break;
        case MessageKind::RightButtonDown:
            m_buttonsDown |= 2;
            break;
        case MessageKind::RightButtonUp:
            m_buttonsDown &= uint8_t(~2);
            break;
        default:
            break;
        }
    }
    if (entry.typing) {
        if (entry.typed)
            m_batchTyped.push_back(entry.typed);
    } else {
        m_batchOther = true;
    }
}

// Each call starts a new batch. Entries due at or before now leave the map one by one and are
// posted or run; begin is taken afresh each turn, so anything a run call adds at or before now is
// handed over in this same pass. The loop stops at the first later entry that is a call, or that
// is due at or after nextUpdate, so a call such as a rest's empty one holds back everything queued
// behind it.
void InputTimeline::run(uint64_t now, uint32_t tick, uint64_t nextUpdate)
{
    m_batchTyped.clear();
    m_batchOther = false;
    m_batchAny = false;
    while (!m_entries.empty()) {
        auto first = m_entries.begin();
        const uint64_t at = first->first.first;
        Entry entry = std::move(first->second);
        if (at <= now) {
            m_entries.erase(first);
            handedOver(entry);
            if (entry.message)
                m_window.postMessage(*entry.message);
            else if (entry.work)
                entry.work();
            continue;
        }
        // Pointer messages before the next update keep their own time, as
        // long as nothing that must wait for an update comes first.
        if (!entry.message || at >= nextUpdate) {
            // The entry was moved out above, so it is moved back before it is left in the map.
            first->second = std::move(entry);
            return;
        }
        m_entries.erase(first);
        handedOver(entry);
        // The message goes on the window's own clock at its offset from now: with now 1000, tick
        // 5000 and nextUpdate 1016, a move at 1010 is scheduled for tick 5010, while one at 1020
        // waits for a later run.
        m_window.scheduleMessage(tick + uint32_t(at - now), *entry.message);
    }
}

// A step's numbers depend only on the seed, the stream and the step, so one step can be replayed
// without replaying those before it.
StepRandom::StepRandom(uint64_t seed, uint64_t stream, uint64_t step)
    : m_state(mix(mix(seed) ^ mix(stream * 0x100000001B3ull) ^ step))
{
}

// Counter-based: each call advances the state by a fixed odd constant and returns the scrambled
// counter, leaving the stored state itself unscrambled.
uint64_t StepRandom::next()
{
    m_state += 0x9E3779B97F4A7C15ull;
    return mix(m_state);
}

RandomActions::RandomActions(
    uint64_t seed, platform::HeadlessWindow& window, SdlInputMirror& keys, InputTimeline& timeline)
    : m_seed(seed)
    , m_window(window)
    , m_keys(keys)
    , m_timeline(timeline)
{
}

void RandomActions::moveAt(uint64_t at, TargetPoint point)
{
    m_timeline.message(at, { MessageKind::MouseMove, 0, 0, point.x, point.y });
}

// Presses and releases 80 ms apart at the rectangle's centre, found by integer halving: a
// rectangle from (10,20) to (111,60) gives (60,40).
TargetPoint RandomActions::clickMiddle(uint64_t at, const ScreenRect& rect, bool left)
{
    const TargetPoint point { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
    moveAt(at, point);
    buttonAt(at, left, true, point);
    buttonAt(at + 80, left, false, point);
    return point;
}

void RandomActions::buttonAt(uint64_t at, bool left, bool down, TargetPoint point)
{
    const MessageKind kind = left ? (down ? MessageKind::LeftButtonDown : MessageKind::LeftButtonUp)
                                  : (down ? MessageKind::RightButtonDown : MessageKind::RightButtonUp);
    m_timeline.message(at, { kind, 0, 0, point.x, point.y });
}

// Scans the game area on a kWorldScanGrid-pixel grid only when nothing is cached or
// kWorldScanSteps steps have passed: a scan taken at step 5 serves steps 5 to 24, and step 25
// scans again.
const WorldView& RandomActions::world(const StepScene& scene)
{
    if (m_worldScannedAt == 0 || scene.step >= m_worldScannedAt + kWorldScanSteps) {
        m_world = readWorld(scene.desktop.gameArea, kWorldScanGrid);
        m_worldScannedAt = scene.step;
    }
    return m_world;
}

// Shares of the roll out of 100: 0 to 54 a random control, up to 74 an item, up to 84 a point by
// an edge, and the rest anywhere in the window. A window without controls lets rolls under 55 fall
// to the item test, and one without items sends them on to the edge test.
RandomActions::Aim RandomActions::aimInWindow(StepRandom& random, const WindowTargets& window, const char* role)
{
    const std::string name = std::string(role) + " '" + window.typeName + "'";
    const uint32_t roll = random.below(100);
    if (roll < 55 && !window.controls.empty()) {
        const auto& [rect, type] = window.controls[random.below(uint32_t(window.controls.size()))];
        return { pointIn(random, rect), name + " control '" + type + "'" };
    }
    if (roll < 75 && !window.items.empty())
        return { window.items[random.below(uint32_t(window.items.size()))], name + " item" };
    if (roll < 85) {
        // Just inside or just outside one of its edges.
        TargetPoint point = pointIn(random, window.rect);
        // The chosen coordinate is set to the edge plus an offset from between(-2, 1), the other
        // one left where pointIn put it, so the point lies a pixel or two to one side or the other
        // of that edge.
        const int32_t off = random.between(-2, 1);
        switch (random.below(4)) {
        case 0: point.x = window.rect.left + off; break;
        case 1: point.x = window.rect.right + off; break;
        case 2: point.y = window.rect.top + off; break;
        default: point.y = window.rect.bottom + off; break;
        }
        return { point, name + " edge" };
    }
    return { pointIn(random, window.rect), name };
}

// Dynamic objects are picked with 70% chance, or always with objectsOnly. Otherwise any object,
// scenery included, is picked with 30%, then an empty cell of the scan with 70%, and last a random
// point in the game area. With no dynamic objects, objectsOnly falls through to the same chain.
// The number in the label is the object's index in the scan.
RandomActions::Aim RandomActions::aimAtWorld(StepRandom& random, const StepScene& scene, bool objectsOnly)
{
    const WorldView& shown = world(scene);
    // The things the server sent are what answers a click; the map's own
    // scenery is the ground between them.
    std::vector<uint32_t> things;
    for (uint32_t i = 0; i < shown.objects.size(); ++i) {
        if (shown.objects[i].dynamic)
            things.push_back(i);
    }
    if (!things.empty() && (objectsOnly || random.chance(700))) {
        const uint32_t which = things[random.below(uint32_t(things.size()))];
        const WorldTarget& object = shown.objects[which];
        return { object.point, std::string(object.mobile ? "figure #" : "thing #") + std::to_string(which) };
    }
    if (!shown.objects.empty() && random.chance(300)) {
        const uint32_t which = random.below(uint32_t(shown.objects.size()));
        return { shown.objects[which].point, "scenery #" + std::to_string(which) };
    }
    if (!shown.empty.empty() && random.chance(700))
        return { shown.empty[random.below(uint32_t(shown.empty.size()))], "world ground" };
    return { pointIn(random, scene.desktop.gameArea), "game area" };
}

// Tries up to 24 random points in the client area for one outside the game area and under no
// window, then falls back to any point in the client area, so a crowded desktop still gets an aim.
RandomActions::Aim RandomActions::aimAtDesktop(StepRandom& random, const StepScene& scene)
{
    const ScreenRect client { 0, 0, scene.desktop.clientWidth, scene.desktop.clientHeight };
    const ScreenRect& game = scene.desktop.gameArea;
    for (int tries = 0; tries < 24; ++tries) {
        const TargetPoint point = pointIn(random, client);
        const bool inGame
            = point.x >= game.left && point.x < game.right && point.y >= game.top && point.y < game.bottom;
        if (!inGame && !gumpHitTest(point.x, point.y, nullptr, false))
            return { point, "desktop" };
    }
    return { pointIn(random, client), "client area" };
}

// Starts from a point in a band 80 pixels wide round the client area and then forces one
// coordinate out past one side, so the point lies outside: with width 800, case 1 puts x from 800
// up to about 880 while y may fall anywhere in the band.
RandomActions::Aim RandomActions::aimOffWindow(StepRandom& random, const StepScene& scene)
{
    const int32_t width = scene.desktop.clientWidth;
    const int32_t height = scene.desktop.clientHeight;
    TargetPoint point { random.between(-80, width + 80), random.between(-80, height + 80) };
    switch (random.below(4)) {
    case 0: point.x = random.between(-80, -1); break;
    case 1: point.x = random.between(width, width + 80); break;
    case 2: point.y = random.between(-80, -1); break;
    default: point.y = random.between(height, height + 80); break;
    }
    return { point, "off the window" };
}

// The order sets the shares: a modal window takes 85% of aims, then the window opened last takes
// 25% of the rest while it is still up, then a Rest aims at an item in a container 40% of the
// time. The roll out of 1000 then gives 0 to 379 a window, up to 499 an item, up to 899 the world
// (objects only for a Rest), and the rest anywhere in the client area; only a Drop sends rolls
// from 950 on to the bare desktop. Empty lists let a roll fall to the next band.
RandomActions::Aim RandomActions::aim(StepRandom& random, const StepScene& scene, AimFor use)
{
    const DesktopView& desktop = scene.desktop;
    // modal is an index into the desktop's windows, negative when no modal window is up.
    if (desktop.modal >= 0 && random.chance(kModalShare))
        return aimInWindow(random, desktop.windows[size_t(desktop.modal)], "modal");
    if (random.chance(kLastOpenedShare)) {
        if (const WindowTargets* last = findWindow(desktop, scene.lastOpened))
            return aimInWindow(random, *last, "last opened");
    }
    std::vector<const WindowTargets*> holders;
    for (const WindowTargets& window : desktop.windows) {
        if (!window.items.empty())
            holders.push_back(&window);
    }
    // A rest is where the windows that follow the pointer show (names,
    // property lists): it rests on the items in containers a good share.
    const auto anItem = [&random, &holders]() -> Aim {
        const WindowTargets& window = *holders[random.below(uint32_t(holders.size()))];
        return { window.items[random.below(uint32_t(window.items.size()))],
            std::string("item in '") + window.typeName + "'" };
    };
    if (use == AimFor::Rest && !holders.empty() && random.chance(400))
        return anItem();
    const uint32_t roll = random.below(1000);
    if (roll < 380 && !desktop.windows.empty()) {
        // The rims round the game area are windows too, but thin ones
        // that do little: they get a small share.
        std::vector<const WindowTargets*> windows;
        for (const WindowTargets& window : desktop.windows) {
            if (std::string_view(window.typeName) != "GameAreaEdgeGump" || random.chance(100))
                windows.push_back(&window);
        }
        if (!windows.empty())
            return aimInWindow(random, *windows[random.below(uint32_t(windows.size()))], "window");
    }
    if (roll < 500 && !holders.empty())
        return anItem();
    if (roll < 900)
        return aimAtWorld(random, scene, use == AimFor::Rest);
    if (roll < 950 || use != AimFor::Drop)
        return { pointIn(random, ScreenRect { 0, 0, desktop.clientWidth, desktop.clientHeight }), "anywhere" };
    return aimAtDesktop(random, scene);
}

// Rebuilds its StepRandom from the step number, so a step's choices depend only on the seed, the
// step and the state carried between steps. Pending work comes before any new action, in this
// order: letting go of a held button (when its step is due, else 35%), then of a held key (due,
// else 30%), the logout road, dropping a dragged item (25%), moving while a button is held, and
// saying a pending answer word.
StepPlan RandomActions::plan(const StepScene& scene)
{
    StepRandom random(m_seed, kStepStream, scene.step);
    StepPlan plan;
    // A held button or key is let go in time.
    if (m_heldButton && (scene.step >= m_releaseButtonBy || random.chance(350))) {
        whileHeld(random, scene, plan);
        return plan;
    }
    if (m_heldKey && (scene.step >= m_releaseKeyBy || random.chance(300))) {
        keyAt(scene.now, false, m_heldKey, m_heldScancode);
        plan.kind = "key let go";
        plan.text = "let go of the held key";
        m_heldKey = 0;
        return plan;
    }
    if (m_logoutPhase > 0 && logoutRoad(scene, plan))
        return plan;
    // An item on the pointer goes only where it can be dropped (the client
    // refuses the ground past three cells, or out of sight): a player puts
    // it down at their feet now and then, or it would stay there for good.
    if (dragGump() && random.chance(250)) {
        dropAtFeet(random, scene, plan);
        return plan;
    }
    // With a button held and no release chosen, the step only moves the pointer, slowly or fast at
    // even odds, so the press travels before its release.
    if (m_heldButton) {
        move(random, scene, random.chance(500), plan);
        return plan;
    }
    if (!m_answerWord.empty()) {
        // exchange empties the answer word as it is taken, so it is said only once.
        say(random, scene, plan, std::exchange(m_answerWord, std::string()));
        return plan;
    }

    // Per-mille shares: 130 left clicks, 45 right clicks, 80 double clicks at any aim and 35 at
    // world objects, 95 drags, 40 slow and 30 fast moves, 50 rests, 20 held presses, and so on.
    // Rolls 915 to 917 start the logout road, and rolls from 960 on are left clicks. For example,
    // a roll of 300 is a drag.
    const uint32_t roll = random.below(1000);
    if (roll < 130)
        click(random, scene, true, plan);
    else if (roll < 175)
        click(random, scene, false, plan);
    else if (roll < 255)
        doubleClick(random, scene, aim(random, scene, AimFor::Click), plan);
    else if (roll < 290)
        doubleClick(random, scene, aimAtWorld(random, scene, true), plan);
    else if (roll < 385)
        drag(random, scene, plan);
    else if (roll < 425)
        move(random, scene, true, plan);
    else if (roll < 455)
        move(random, scene, false, plan);
    else if (roll < 505)
        rest(random, scene, plan);
    else if (roll < 525)
        pressOnly(random, scene, plan);
    else if (roll < 575)
        typeLetters(random, scene, plan);
    else if (roll < 650)
        specialKey(random, scene, plan);
    else if (roll < 700)
        functionKey(random, scene, plan);
    else if (roll < 780)
        chord(random, scene, plan);
    else if (roll < 805)
        foreignText(random, scene, plan);
    else if (roll < 820)
        paste(random, scene, plan);
    else if (roll < 880)
        say(random, scene, plan);
    else if (roll < 890)
        resize(random, scene, plan);
    else if (roll < 900)
        focus(random, scene, plan);
    else if (roll < 915)
        holdKey(random, scene, plan);
    else if (roll < 918) {
        // The road starts at phase 1 and is timed from this step, so it is given up
        // kLogoutRoadSteps steps later.
        m_logoutPhase = 1;
        m_logoutSince = scene.step;
        if (!logoutRoad(scene, plan))
            click(random, scene, true, plan);
    } else if (roll < 960)
        closeWindow(random, scene, plan);
    else
        click(random, scene, true, plan);
    return plan;
}

// Uses the first scanned object flagged as the player. The point is scattered round the figure's
// point, with y from 20 above to 50 below, and is pressed and released 40 ms apart. With no player
// figure in the scan, the step becomes an ordinary left click.
void RandomActions::dropAtFeet(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    for (const WorldTarget& object : world(scene).objects) {
        if (!object.player)
            continue;
        const TargetPoint point { object.point.x + random.between(-50, 50), object.point.y + random.between(-20, 50) };
        moveAt(scene.now, point);
        buttonAt(scene.now, true, true, point);
        buttonAt(scene.now + 40, true, false, point);
        plan.kind = "drop at the feet";
        plan.text = "click " + pointText(point) + " by the player's figure with an item on the pointer";
        return;
    }
    click(random, scene, true, plan);
}

void RandomActions::closeWindow(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    // A right click in the middle of a window's face closes most windows
    // (the race change, the house designer's design mode, a book...): a
    // player tidies up, and a window left open forever would keep the rest
    // of the stage out of reach.
    std::vector<const WindowTargets*> windows;
    for (const WindowTargets& window : scene.desktop.windows) {
        const std::string_view type = window.typeName;
        if (type != "GameAreaEdgeGump" && type != "menubar")
            windows.push_back(&window);
    }
    if (windows.empty()) {
        click(random, scene, false, plan);
        return;
    }
    const WindowTargets& window = *windows[random.below(uint32_t(windows.size()))];
    const TargetPoint point = clickMiddle(scene.now, window.rect, false);
    plan.kind = "close";
    plan.text = "right click " + pointText(point) + " in the middle of '" + window.typeName + "'";
}

// The hold is drawn from kHolds: 0 puts the press and release at the same time, kept in that order
// by the timeline, and 700 outlasts kDoubleClickMs.
void RandomActions::click(StepRandom& random, const StepScene& scene, bool left, StepPlan& plan)
{
    const Aim target = aim(random, scene, AimFor::Click);
    static constexpr std::array<uint32_t, 5> kHolds = { 0, 30, 120, 300, 700 };
    const uint32_t hold = kHolds[random.below(uint32_t(kHolds.size()))];
    moveAt(scene.now, target.point);
    buttonAt(scene.now, left, true, target.point);
    buttonAt(scene.now + hold, left, false, target.point);
    plan.kind = left ? "click" : "right click";
    plan.text = plan.kind + " " + pointText(target.point) + " on " + target.what + ", held " + std::to_string(hold)
        + " ms";
}

// Four button messages at the target: presses at now and now + gap, each released after hold,
// which is half the gap capped at 40 ms. A gap of 60 gives releases at 30 and 90; a gap of 900
// gives 40 and 940; a gap of 0 puts all four at one time, in down, up, down, up order.
void RandomActions::doubleClick(StepRandom& random, const StepScene& scene, const Aim& target, StepPlan& plan)
{
    // Inside the double-click time, at it and just past it.
    static constexpr std::array<uint32_t, 9> kGaps
        = { 0, 60, 200, 450, kDoubleClickMs - 1, kDoubleClickMs, kDoubleClickMs + 1, 560, 900 };
    const uint32_t gap = kGaps[random.below(uint32_t(kGaps.size()))];
    const uint32_t hold = gap == 0 ? 0 : std::min<uint32_t>(40, gap / 2);
    moveAt(scene.now, target.point);
    buttonAt(scene.now, true, true, target.point);
    buttonAt(scene.now + hold, true, false, target.point);
    buttonAt(scene.now + gap, true, true, target.point);
    buttonAt(scene.now + gap + hold, true, false, target.point);
    plan.kind = "double click";
    plan.text = "double click " + pointText(target.point) + " on " + target.what + ", clicks " + std::to_string(gap)
        + " ms apart";
}

// Destinations out of 100: 0 to 29 a random window, up to 54 the world, up to 69 the bare desktop,
// up to 84 off the window, and the rest aim's Drop choice; with no windows, rolls under 30 go to
// the world too. The press is at the start point, and the moves follow every stepMs after it.
void RandomActions::drag(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const Aim from = aim(random, scene, AimFor::Click);
    Aim to;
    const uint32_t roll = random.below(100);
    if (roll < 30 && !scene.desktop.windows.empty()) {
        const WindowTargets& window
            = scene.desktop.windows[random.below(uint32_t(scene.desktop.windows.size()))];
        to = aimInWindow(random, window, "window");
    } else if (roll < 55) {
        to = aimAtWorld(random, scene, false);
    } else if (roll < 70) {
        to = aimAtDesktop(random, scene);
    } else if (roll < 85) {
        to = aimOffWindow(random, scene);
    } else {
        to = aim(random, scene, AimFor::Drop);
    }
    const int32_t moves = random.between(1, 8);
    const uint32_t stepMs = uint32_t(random.between(10, 80));
    moveAt(scene.now, from.point);
    buttonAt(scene.now, true, true, from.point);
    uint64_t at = scene.now;
    for (int32_t i = 1; i <= moves; ++i) {
        at += stepMs;
        // Each move is the straight-line point at i/moves of the way, by integer division,
        // jittered by up to 3 pixels; the last move lands exactly on the target. From (0,0) to
        // (100,50) in 4 moves, the first lies near (25,12).
        const TargetPoint via { from.point.x + (to.point.x - from.point.x) * i / moves + random.between(-3, 3),
            from.point.y + (to.point.y - from.point.y) * i / moves + random.between(-3, 3) };
        moveAt(at, i == moves ? to.point : via);
    }
    // The release is at the target, 0 to 200 ms after the last move.
    buttonAt(at + random.between(0, 200), true, false, to.point);
    plan.kind = "drag";
    plan.text = "drag " + pointText(from.point) + " on " + from.what + " to " + pointText(to.point) + " on " + to.what
        + " in " + std::to_string(moves) + " moves";
}

// The path starts from the cursor position the window reports. With a button held, the aim is off
// the window 30% of the time, so a press can be carried out of the client area.
void RandomActions::move(StepRandom& random, const StepScene& scene, bool slow, StepPlan& plan)
{
    Aim to = m_heldButton && random.chance(300) ? aimOffWindow(random, scene) : aim(random, scene, AimFor::Click);
    int32_t fromX = 0, fromY = 0;
    m_window.cursorPosition(fromX, fromY);
    if (!slow) {
        // Now and then from just inside a window to just outside it.
        if (!scene.desktop.windows.empty() && random.chance(300)) {
            const WindowTargets& window
                = scene.desktop.windows[random.below(uint32_t(scene.desktop.windows.size()))];
            // Crosses the window's left edge in two moves 20 ms apart: one pixel right of the left
            // edge at mid-height, then one pixel left of it.
            const TargetPoint inside { window.rect.left + 1, (window.rect.top + window.rect.bottom) / 2 };
            moveAt(scene.now, inside);
            to = { { window.rect.left - 1, inside.y }, "across the left edge of '" + std::string(window.typeName) + "'" };
            moveAt(scene.now + 20, to.point);
        } else {
            moveAt(scene.now, to.point);
        }
        plan.kind = "fast move";
        plan.text = "move to " + pointText(to.point) + " on " + to.what;
        return;
    }
    const int32_t moves = random.between(3, 12);
    const uint32_t stepMs = uint32_t(random.between(15, 60));
    // Interpolates from the cursor to the target in 3 to 12 evenly timed moves, the first one
    // stepMs after now and the last exactly on the target.
    for (int32_t i = 1; i <= moves; ++i) {
        moveAt(scene.now + uint64_t(i) * stepMs,
            { fromX + (to.point.x - fromX) * i / moves, fromY + (to.point.y - fromY) * i / moves });
    }
    plan.kind = "slow move";
    plan.text = "move from " + pointText({ fromX, fromY }) + " to " + pointText(to.point) + " on " + to.what + " in "
        + std::to_string(moves) + " moves";
}

// The empty call due at the rest's end is not a message, so InputTimeline::run stops there and
// hands over nothing queued after it before then; the pointer sits still for 350 to 1800 ms.
void RandomActions::rest(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const Aim target = aim(random, scene, AimFor::Rest);
    const uint32_t restMs = uint32_t(random.between(350, 1800));
    moveAt(scene.now, target.point);
    // Nothing else comes until the rest is over.
    m_timeline.call(scene.now + restMs, [] { });
    plan.kind = "rest";
    plan.text = "rest " + std::to_string(restMs) + " ms at " + pointText(target.point) + " on " + target.what;
}

// Presses without releasing, left 70% of the time. It records the button (1 left, 2 right) and the
// step by which plan must let it go, at least one step later.
void RandomActions::pressOnly(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const Aim target = aim(random, scene, AimFor::Click);
    const bool left = random.chance(700);
    moveAt(scene.now, target.point);
    buttonAt(scene.now, left, true, target.point);
    m_heldButton = left ? 1 : 2;
    m_releaseButtonBy = scene.step + 1 + random.below(kMostStepsHeld);
    plan.kind = "press";
    plan.text = std::string(left ? "press left" : "press right") + " at " + pointText(target.point) + " on "
        + target.what;
}

// Ends a held press: it moves to a Drop aim, or off the window 25% of the time, and releases there
// 30 ms later. Clearing m_heldButton stops plan from moving with the button down.
void RandomActions::whileHeld(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const bool left = m_heldButton == 1;
    const Aim target = random.chance(250) ? aimOffWindow(random, scene) : aim(random, scene, AimFor::Drop);
    moveAt(scene.now, target.point);
    buttonAt(scene.now + 30, left, false, target.point);
    m_heldButton = 0;
    plan.kind = "release";
    plan.text = std::string(left ? "release left" : "release right") + " at " + pointText(target.point) + " on "
        + target.what;
}

// Of the sizes, 60% come from a fixed list and the rest fall anywhere from 200 x 150 to 1400 x
// 1100. The size is set by a call on the timeline at the step's time, not straight away.
void RandomActions::resize(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    static constexpr std::array<std::pair<int32_t, int32_t>, 5> kSizes
        = { { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 1024 }, { 500, 300 } } };
    int32_t width = 0, height = 0;
    if (random.chance(600)) {
        std::tie(width, height) = kSizes[random.below(uint32_t(kSizes.size()))];
    } else {
        width = random.between(200, 1400);
        height = random.between(150, 1100);
    }
    m_timeline.call(scene.now, [this, width, height] { m_window.setClientSize(width, height); });
    plan.kind = "resize";
    plan.text = "resize the window to " + std::to_string(width) + " x " + std::to_string(height);
}

// Loses the focus now and regains it 50 to 2500 ms later, both as calls on the timeline; with
// m_heldKey cleared, plan sends no later key-up for that key.
void RandomActions::focus(StepRandom& random, const StepScene& scene, StepPlan& plan)
{
    const uint32_t awayMs = uint32_t(random.between(50, 2500));
    m_timeline.call(scene.now, [this] { m_keys.focusLost(); });
    m_timeline.call(scene.now + awayMs, [this] { m_keys.focusGained(); });
    // Whatever the player held went with the focus.
    m_heldKey = 0;
    plan.kind = "focus";
    plan.text = "focus lost for " + std::to_string(awayMs) + " ms";
}

// One step of the way out, tried in this order: press Yes on an open YesNo window, right-click
// away any other modal window, press the open paperdoll's button, else open the paperdoll. It
// returns false, so that plan picks a normal action, once the road has run too long or when
// nothing could be done this step.
bool RandomActions::logoutRoad(const StepScene& scene, StepPlan& plan)
{
    // The phase and the start step carry over between steps: a road started at step 10 may act on
    // steps 10 to 18, and step 19 gives up and resets the phase.
    if (scene.step > m_logoutSince + kLogoutRoadSteps) {
        m_logoutPhase = 0;
        return false;
    }
    plan.kind = "logout road";
    // The question is up: Yes.
    for (const WindowTargets& window : scene.desktop.windows) {
        CGump* gump = window.gump.get();
        if (!gump || std::string_view(window.typeName) != "YesNo gump")
            continue;
        for (CGump* child = gump->firstChild(); child && isValidGump(child); child = child->next()) {
            // The Yes button is taken to be the child placed at (100, 75) in the YesNo window;
            // resetting the phase ends the road after this click.
            if (child->x() != 100 || child->y() != 75)
                continue;
            plan.text = "logout: Yes " + pointText(clickMiddle(scene.now, child->screenRect(), true));
            m_logoutPhase = 0;
            return true;
        }
    }
    // Another question or a modal window stands in the way: closed first.
    if (scene.desktop.modal >= 0) {
        const WindowTargets& modal = scene.desktop.windows[size_t(scene.desktop.modal)];
        if (modal.gump.get()) {
            // The phase stays as it is, so the next step tries the road again once the modal
            // window is gone.
            const TargetPoint point = clickMiddle(scene.now, modal.rect, false);
            plan.text = "logout: right click " + pointText(point) + " on the modal '" + modal.typeName + "'";
            return true;
        }
    }
    // The paperdoll is open: its Log Out button.
    PlayerMobile* self = player();
    PaperdollGump* doll = self ? findPaperdoll(*self) : nullptr;
    if (doll) {
        for (CGump* child = doll->firstChild(); child && isValidGump(child); child = child->next()) {
            // A visible child whose art id is from 2009 to 2011 is taken as the button.
            if (child->artId() < 2009 || child->artId() > 2011 || !child->isVisible())
                continue;
            plan.text = "logout: the paperdoll's Log Out " + pointText(clickMiddle(scene.now, child->screenRect(), true));
            return true;
        }
    }
    // The paperdoll: F2 (the sample macros), else a double click on the
    // player's own figure (a focused key box takes F2).
    if (m_logoutPhase % 2 == 1) {
        // Odd phases press F2 for 60 ms and even ones double-click the player's figure; each
        // advances the phase, so the two ways alternate while the paperdoll stays shut.
        const sdl::Key key = sdl::function(2);
        keyAt(scene.now, true, key.code, key.scancode);
        keyAt(scene.now + 60, false, key.code, key.scancode);
        plan.text = "logout: F2 for the paperdoll";
        ++m_logoutPhase;
        return true;
    }
    for (const WorldTarget& object : world(scene).objects) {
        if (!object.player)
            continue;
        moveAt(scene.now, object.point);
        // Two presses 80 ms apart, each held 30 ms, well within kDoubleClickMs.
        for (uint64_t at : { scene.now, scene.now + 80 }) {
            buttonAt(at, true, true, object.point);
            buttonAt(at + 30, true, false, object.point);
        }
        plan.text = "logout: double click the player's figure " + pointText(object.point);
        ++m_logoutPhase;
        return true;
    }
    // With no player figure in the scan, the phase still advances, so the next step tries F2.
    ++m_logoutPhase;
    return false;
}

// Lets go of what the player was holding. Each button the timeline counts as down is released at
// the cursor's current place, and the held button and key are forgotten. A call releases the
// mirrored keys and regains the focus if it is lost, and the logout road is dropped.
void RandomActions::releaseAll(uint64_t now)
{
    // What the cleared timeline would have let go, a button pressed, keys
    // of a chord or a paste and the focus lost, is let go now.
    int32_t x = 0, y = 0;
    m_window.cursorPosition(x, y);
    for (const bool left : { true, false }) {
        if (m_timeline.buttonDown(left))
            buttonAt(now, left, false, { x, y });
    }
    m_heldButton = 0;
    m_heldKey = 0;
    m_timeline.call(now, [this] {
        m_keys.releaseKeys();
        if (!m_keys.focused())
            m_keys.focusGained();
    });
    m_logoutPhase = 0;
}

} // namespace test
