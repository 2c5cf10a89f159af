/*
 * Keeps the gump framework's shared state in one GumpManager singleton: the doubly linked desktop
 * list with head as the top, per-kind window indexes, focus, hover, modal, tooltip tables,
 * all-names plates, master ids and positions, and frame counters. gumpLink and gumpUnlink rewire
 * the list. GumpListCursor walks it while gumps close underneath, because advancePast moves live
 * cursors off a gump about to go. gumpManagerUpdate destroys windows that failed to build, expires
 * timed text, ticks the radar and then the rest, and raises damage numbers bottom up. Startup must
 * run before use, and shutdown deletes every gump and resets the state.
 */
#include "gump/gump_manager.h"

#include "gfx/back_buffer.h"
#include "gump/button.h"
#include "gump/click_counter.h"
#include "gump/window_families.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "platform/clock.h"
#include "text/cliloc_table.h"
#include "text/localization.h"
#include "text/string_file.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Walks the desktop from the top (or from the bottom), surviving any
// destruction on the way, and hands each gump to `visit`.
template <typename Visit>
void walkDesktop(Visit visit, GumpListCursor::Direction direction = GumpListCursor::Direction::Down)
{
    // Down starts at head, the top gump, and Up starts at tail. The cursor registers itself, so
    // closing the visited gump cannot strand the walk.
    GumpManager& manager = gumpManager();
    GumpListCursor cursor(direction == GumpListCursor::Direction::Down ? manager.head : manager.tail, direction);
    while (CGump* gump = cursor.take())
        visit(gump);
}

// Closes every top-level gump `shouldClose` picks.
template <typename Pick>
void closeDesktopGumps(Pick shouldClose)
{
    walkDesktop([&shouldClose](CGump* gump) {
        if (shouldClose(gump))
            closeGump(gump);
    });
}

bool isAnyOf(CGump* gump, std::initializer_list<GumpKind> kinds)
{
    // A gump carries a set of kinds, so this is true when any one of them is among `kinds`.
    return std::any_of(kinds.begin(), kinds.end(), [gump](GumpKind kind) { return gump->is(kind); });
}

uint32_t masterOf(const GumpManager& manager, uint32_t typeId)
{
    // A type id with no recorded master is its own master. For example, with 7 mapped to 3,
    // looking up 7 reads and writes the position held under 3.
    auto found = manager.masterGumps.find(typeId);
    return found == manager.masterGumps.end() ? typeId : found->second;
}

// A server names its type ids and master ids freely: past the bound a new
// one is not remembered (its gump keeps its own id as its master and opens
// where its packet says), and what is held stays.
template <typename Map> void putBounded(Map& map, uint32_t key, const typename Map::mapped_type& value)
{
    // Updating a key already held never grows the map, so it is allowed even at the bound.
    auto found = map.find(key);
    if (found != map.end())
        found->second = value;
    else if (map.size() < kMaxMasterEntries)
        map.emplace(key, value);
}

// Windows whose pages could not be made: gumpLink leaves them out of the
// desktop, and they are destroyed at the next update, when the code that
// made them is done with them.
std::vector<GumpHandle>& unmadeWindows()
{
    // The list holds handles rather than raw pointers, so a window that has been closed some other
    // way in the meantime reads back as null.
    static std::vector<GumpHandle> windows;
    return windows;
}

void destroyUnmadeWindows()
{
    // The list is swapped out first, so any window that fails while these close waits for the next
    // round instead of changing the vector under the loop.
    std::vector<GumpHandle> windows;
    windows.swap(unmadeWindows());
    for (const GumpHandle& window : windows)
        closeGump(window.get());
}

} // namespace

// Pushes this cursor onto the manager's chain of live cursors. m_outer keeps the cursor it covers.
GumpListCursor::GumpListCursor(CGump* first, Direction direction)
    : m_next(first)
    , m_direction(direction)
    , m_outer(gumpManager().cursors)
{
    gumpManager().cursors = this;
}

GumpListCursor::~GumpListCursor()
{
    // Cursors live on the stack and end in the reverse order of their start.
    GumpListCursor** link = &gumpManager().cursors;
    // The loop searches the chain rather than assuming this cursor is on top, so a cursor that
    // ends out of order is still removed without losing the others.
    while (*link && *link != this)
        link = &(*link)->m_outer;
    if (*link)
        *link = m_outer;
}

// m_next moves on before the caller acts on the returned gump, so closing that gump leaves the
// cursor on its neighbour. A dead m_next ends the walk for good.
CGump* GumpListCursor::take()
{
    CGump* gump = m_next;
    if (!gump || !isValidGump(gump)) {
        m_next = nullptr;
        return nullptr;
    }
    m_next = m_direction == Direction::Down ? gump->next() : gump->previous();
    return gump;
}

// Must run while `dying` still has its links, since its next or previous is read here. Each cursor
// about to hand it out steps to its neighbour in that cursor's own direction.
void GumpListCursor::advancePast(CGump* dying)
{
    for (GumpListCursor* cursor = gumpManager().cursors; cursor; cursor = cursor->m_outer) {
        if (cursor->m_next == dying)
            cursor->m_next = cursor->m_direction == Direction::Down ? dying->next() : dying->previous();
    }
}

GumpManager::GumpManager() = default;

// Clears the per-session state. Settings, screen, back buffer, frameFaces, frameNumber and the
// cursor chain are left as they are.
void GumpManager::reset()
{
    head = tail = focus = hovered = modal = menubar = tooltip = nullptr;
    for (std::vector<CGump*>& windows : windowsOfKind)
        windows.clear();
    childrenDeleting = 0;
    bulkClosing = false;
    // Presentation stays off until gumpBackBufferRecreated finds a buffer that exists.
    presentationOff = true;
    presentRect = {};
    restoreQueue.clear();
    composedRects.clear();
    previousComposedRects.clear();
    changedRects.clear();
    looks = GumpLooks();
    tooltipGump = nullptr;
    tooltipText = WString();
    tooltipSince = 0;
    allNamesOn = false;
    allNames.clear();
    masterGumps.clear();
    masterPositions.clear();
    // Cascading windows start again from (16, 16).
    cascadeX = 16;
    cascadeY = 16;
    minimiseCellsX.clear();
    minimiseCellsY.clear();
    tooltipTablesOpened = false;
}

GumpManager& gumpManager()
{
    // Built on first use and kept until the program exits.
    static GumpManager manager;
    return manager;
}

void gumpSystemStartup()
{
    GumpManager& manager = gumpManager();
    // Starting up while gumps are still open first shuts the system down.
    if (manager.head)
        gumpSystemShutdown();
    manager.reset();
    manager.settings = GumpSettings {};
    service<SkillGroups>().loadSkillGroups();
}

void gumpSystemShutdown()
{
    GumpManager& manager = gumpManager();
    manager.bulkClosing = true;
    while (manager.head) {
        CGump* head = manager.head;
        if (!isValidGump(head)) {
            // A list that names a dead gump cannot be walked further.
            manager.head = manager.tail = nullptr;
            break;
        }
        // Each pass deletes the current head, and the loop relies on that deletion unlinking it so
        // that head moves on.
        delete head;
    }
    closeGump(manager.tooltip);
    // Windows that failed to build never joined the list, so they are destroyed here on their own.
    destroyUnmadeWindows();
    manager.reset();
}

void gumpAttachBackBuffer(BackBuffer* buffer)
{
    GumpManager& manager = gumpManager();
    manager.backBuffer = buffer;
    // Saved pixels belong to whichever buffer was attached before. The screen size is taken only
    // from a buffer that exists.
    manager.restoreQueue.clear();
    if (buffer && buffer->exists()) {
        manager.screen.width = buffer->width();
        manager.screen.height = buffer->height();
    }
}

void gumpSetScreen(const GumpScreen& screen) { gumpManager().screen = screen; }

const GumpScreen& gumpScreen() { return gumpManager().screen; }

GumpSettings& gumpSettings() { return gumpManager().settings; }

void gumpBackBufferRecreated()
{
    GumpManager& manager = gumpManager();
    // The saved pixels describe the old buffer.
    manager.restoreQueue.clear();
    if (manager.backBuffer && manager.backBuffer->exists()) {
        manager.screen.width = manager.backBuffer->width();
        manager.screen.height = manager.backBuffer->height();
        manager.presentationOff = false;
        // The queue is sized for one full screen. For example, 800 by 600 gives 480000 pixels, and
        // the size_t arithmetic keeps large screens from overflowing int32.
        manager.restoreQueue.fitScreen(size_t(manager.screen.width) * size_t(manager.screen.height));
    }
}

void gumpAttachBackBufferAsScreen(BackBuffer& buffer)
{
    gumpAttachBackBuffer(&buffer);
    // The recreate step runs after the attach so that the size and the restore queue come from
    // this buffer. The screen is then replaced whole, so every field not set here takes
    // GumpScreen's default.
    gumpBackBufferRecreated();
    GumpScreen screen;
    screen.width = buffer.width();
    screen.height = buffer.height();
    screen.gameWidth = buffer.gameWidth();
    screen.gameHeight = buffer.gameHeight();
    gumpSetScreen(screen);
}

// Keeps the game view inside the screen and returns whether anything moved. Negative offsets
// become 0, and an offset that would push the view past the right or bottom edge is pulled back.
// For example, width 800, gameWidth 640 and x 300 gives 160, and a view wider than the screen
// gives 0.
bool clampGameViewOffset(int32_t& x, int32_t& y, const GumpScreen& screen)
{
    int32_t newX = std::max(x, 0);
    int32_t newY = std::max(y, 0);
    if (newX + screen.gameWidth > screen.width)
        newX = std::max(screen.width - screen.gameWidth, 0);
    if (newY + screen.gameHeight > screen.height)
        newY = std::max(screen.height - screen.gameHeight, 0);
    bool changed = newX != x || newY != y;
    x = newX;
    y = newY;
    return changed;
}

namespace {

// While an item is held its picture is the pointer's own: a window linked or
// raised meanwhile (a refused drop raises the container window under it, a
// packet opens or raises a window) goes under the picture, never over it.
void raiseHeldPicture()
{
    GumpManager& manager = gumpManager();
    for (CGump* gump = manager.head; gump; gump = gump->next()) {
        if (!gump->is(GumpKind::DragGump))
            continue;
        // Relinking at the desktop puts the picture at the head. Only the first drag gump found is
        // raised.
        if (gump != manager.head)
            gumpLink(gump, nullptr);
        return;
    }
}

} // namespace

// Puts gump first among parent's children, or at the top of the desktop when parent is null, after
// unlinking it from wherever it was. Returns false when it is not linked.
bool gumpLink(CGump* gump, CGump* parent)
{
    if (!isValidGump(gump) || (parent && !isValidGump(parent)))
        return false;
    if (!parent && gump->hasFailedPage()) {
        unmadeWindows().emplace_back(gump);
        return false;
    }
    // A gump never becomes its own ancestor.
    for (CGump* ancestor = parent; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == gump)
            return false;
    }
    GumpManager& manager = gumpManager();
    // The head test catches a lone top-level gump whose links are all null.
    if (gump->m_parent || gump->m_next || gump->m_previous || manager.head == gump)
        gumpUnlink(gump);
    CGump*& first = parent ? parent->m_firstChild : manager.head;
    CGump*& last = parent ? parent->m_lastChild : manager.tail;
    gump->m_parent = parent;
    gump->m_previous = nullptr;
    gump->m_next = first;
    if (first)
        first->m_previous = gump;
    first = gump;
    if (!last)
        last = gump;
    // Only top-level gumps are filed by kind, so gumpWindowsOfKind lists desktop windows only.
    if (!parent) {
        gump->m_filed = true;
        for (size_t kind = 0; kind < size_t(GumpKind::Count); ++kind) {
            if (gump->m_kinds.test(kind))
                gumpFileKind(gump, GumpKind(kind));
        }
    }
    if (!parent && !gump->is(GumpKind::DragGump))
        raiseHeldPicture();
    return true;
}

// Detaches the gump and takes it off every kind list. On a gump that is not linked it only clears
// its fields.
void gumpUnlink(CGump* gump)
{
    GumpManager& manager = gumpManager();
    CGump* parent = gump->m_parent;
    CGump*& first = parent ? parent->m_firstChild : manager.head;
    CGump*& last = parent ? parent->m_lastChild : manager.tail;
    if (first == gump)
        first = gump->m_next;
    if (last == gump)
        last = gump->m_previous;
    if (gump->m_previous)
        gump->m_previous->m_next = gump->m_next;
    if (gump->m_next)
        gump->m_next->m_previous = gump->m_previous;
    gump->m_next = gump->m_previous = gump->m_parent = nullptr;
    gump->m_filed = false;
    // The any() check ends the scan as soon as the last filed kind has been cleared.
    for (size_t kind = 0; gump->m_filedKinds.any() && kind < size_t(GumpKind::Count); ++kind) {
        if (!gump->m_filedKinds.test(kind))
            continue;
        gump->m_filedKinds.reset(kind);
        std::vector<CGump*>& windows = manager.windowsOfKind[kind];
        auto found = std::find(windows.begin(), windows.end(), gump);
        if (found != windows.end()) {
            *found = windows.back();
            windows.pop_back();
        }
    }
}

// Does nothing for a gump that is not filed at the top level or is already filed under kind, so
// each kind list holds a gump at most once.
void gumpFileKind(CGump* gump, GumpKind kind)
{
    if (!gump->m_filed || gump->m_filedKinds.test(size_t(kind)))
        return;
    gump->m_filedKinds.set(size_t(kind));
    gumpManager().windowsOfKind[size_t(kind)].push_back(gump);
}

std::span<CGump* const> gumpWindowsOfKind(GumpKind kind) { return gumpManager().windowsOfKind[size_t(kind)]; }

CGump* gumpListHead() { return gumpManager().head; }

CGump* gumpListTail() { return gumpManager().tail; }

// The old focus is released, with its focus-lost call, before the new one is set. A dead gump
// leaves nothing focused.
void gumpSetFocus(CGump* gump)
{
    GumpManager& manager = gumpManager();
    if (manager.focus == gump)
        return;
    gumpReleaseFocus();
    manager.focus = isValidGump(gump) ? gump : nullptr;
    service<SpeechLine>().refresh();
}

void gumpReleaseFocus()
{
    GumpManager& manager = gumpManager();
    CGump* gump = manager.focus;
    if (!gump)
        return;
    manager.focus = nullptr;
    // While children are being deleted only the pointer is dropped: there is no focus-lost call
    // and no speech line refresh.
    if (manager.childrenDeleting > 0)
        return;
    if (isValidGump(gump))
        gump->onFocusLost();
    if (service<GameSession>().isInWorld())
        service<SpeechLine>().refresh();
}

void gumpReleaseFocusIfHidden()
{
    CGump* focus = gumpFocus();
    if (focus && !focus->isShown())
        gumpReleaseFocus();
}

CGump* gumpFocus()
{
    GumpManager& manager = gumpManager();
    // A dead focus is forgotten here rather than returned. The hovered and modal getters below do
    // the same.
    if (manager.focus && !isValidGump(manager.focus))
        manager.focus = nullptr;
    return manager.focus;
}

CGump* gumpHovered()
{
    GumpManager& manager = gumpManager();
    if (manager.hovered && !isValidGump(manager.hovered))
        manager.hovered = nullptr;
    return manager.hovered;
}

void gumpSetHovered(CGump* gump) { gumpManager().hovered = isValidGump(gump) ? gump : nullptr; }

void gumpHoverTick(CGump* gump)
{
    if (!isValidGump(gump))
        return;
    gump->onHoverTick();
    // The tick may have closed the gump, and its counters with it.
    if (!isValidGump(gump))
        return;
    // Every live click counter owned by this gump is expired after the gump's own tick.
    for (ClickCounter* counter : ClickCounter::live()) {
        if (&counter->owner() == gump)
            counter->expire();
    }
}

CGump* gumpModal()
{
    GumpManager& manager = gumpManager();
    if (manager.modal && !isValidGump(manager.modal))
        manager.modal = nullptr;
    return manager.modal;
}

void gumpSetModal(CGump* gump)
{
    // Only a live top-level gump with no failed page can be modal. Anything else clears the modal
    // gump.
    const bool shown = isValidGump(gump) && !gump->parent() && !gump->hasFailedPage();
    gumpManager().modal = shown ? gump : nullptr;
}

void gumpClearModalIf(CGump* gump)
{
    GumpManager& manager = gumpManager();
    if (manager.modal == gump)
        manager.modal = nullptr;
}

// True for equip info and for overhead text above a mobile or corpse. Hit tests never pass through
// these.
bool gumpIsSpecialOwner(CGump* overheadText)
{
    if (!isValidGump(overheadText))
        return false;
    if (overheadText->is(GumpKind::EquipInfo))
        return true;
    WorldObject* owner = overheadText->overheadOwner();
    GumpWorld& world = service<GumpWorld>();
    return owner && (world.isMobile(owner) || world.isCorpse(owner));
}

CGump* gumpHitTest(int32_t x, int32_t y, CGump* excluded, bool passThrough)
{
    // A modal gump takes every hit, and a point outside it hits nothing even where other gumps
    // lie.
    if (CGump* modal = gumpModal()) {
        int32_t localX = x;
        int32_t localY = y;
        modal->screenToLocal(localX, localY);
        return modal->containsPoint(localX, localY) ? modal->findChildAt(localX, localY, excluded) : nullptr;
    }
    for (CGump* gump = gumpManager().head; gump; gump = gump->next()) {
        // A dead gump ends the search, since its next link cannot be followed.
        if (!isValidGump(gump))
            return nullptr;
        if (gump == excluded || !gump->isVisible())
            continue;
        int32_t localX = x;
        int32_t localY = y;
        gump->screenToLocal(localX, localY);
        if (!gump->containsPoint(localX, localY))
            continue;
        // With passThrough set, plain overhead text is skipped so the gump beneath it is hit.
        if (!passThrough || !gump->is(GumpKind::OverheadText) || gumpIsSpecialOwner(gump))
            return gump->findChildAt(localX, localY, excluded);
    }
    return nullptr;
}

void gumpExpireTimed()
{
    // Equip info and overhead text whose time has passed, measured against the current millisecond
    // tick, are closed.
    const uint32_t now = platform::clock().tickMs();
    closeDesktopGumps([now](CGump* gump) {
        return (gump->is(GumpKind::EquipInfo) || gump->is(GumpKind::OverheadText)) && gump->hasExpired(now);
    });
}

void gumpManagerUpdate()
{
    // Windows left over from the previous update are destroyed first, now that the code that made
    // them has returned.
    destroyUnmadeWindows();
    gumpExpireTimed();
    // The radar's step (its rebuild when due, then the blink) comes before
    // the other gumps tick; there is one radar at most.
    CGump* radar = nullptr;
    // The loop stops at the first radar, and the later walk skips radars so it ticks only once.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump) && !radar; gump = gump->next())
        radar = gump->is(GumpKind::Radar) ? gump : nullptr;
    if (radar)
        radar->tick();
    walkDesktop([](CGump* gump) {
        if (!gump->is(GumpKind::Radar))
            gump->tick();
    });
    // Damage numbers rise in a separate walk from the bottom up.
    walkDesktop(
        [](CGump* gump) {
            if (gump->is(GumpKind::DamageNumbers))
                gump->riseStep();
        },
        GumpListCursor::Direction::Up);
    service<ItemProperties>().tickItemProperties();
    GumpPointer& pointer = service<GumpPointer>();
    // All names turn off as soon as Control and Shift are no longer both held.
    if (gumpManager().allNamesOn && !(pointer.isControlHeld() && pointer.isShiftHeld()))
        showAllNames(false);
}

void gumpFrameStep()
{
    // Steps the world effects and every face registered with gumpFollowFrames, then counts the
    // frame. Because no face is made or closed here, the vector can be walked directly.
    GumpManager& manager = gumpManager();
    service<WorldEffects>().stepEffects();
    // A face's turn changes only its own look: nothing is made or closed.
    for (LabelButton* face : manager.frameFaces)
        face->tick();
    ++manager.frameNumber;
}

// The list holds raw pointers, so a face must be removed with gumpStopFollowingFrames before it is
// destroyed.
void gumpFollowFrames(LabelButton* face) { gumpManager().frameFaces.push_back(face); }

void gumpStopFollowingFrames(LabelButton* face) { std::erase(gumpManager().frameFaces, face); }

uint32_t gumpFrameNumber() { return gumpManager().frameNumber; }

void gumpSkipTicks(int32_t count)
{
    if (count <= 0)
        return;
    walkDesktop([count](CGump* gump) { gump->skipTicks(count); });
}

// True if any top-level gump wants every tick. The scan stops at a dead gump.
bool gumpsNeedEveryTick()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->needsEveryTick())
            return true;
    }
    return false;
}

void gumpUpdateOverheads()
{
    walkDesktop([](CGump* gump) {
        // Overhead text attached to another gump is left to that gump. Loose text, damage numbers
        // and name plates follow the view.
        bool looseText = gump->is(GumpKind::OverheadText) && !gump->attachedGump();
        if (looseText || gump->is(GumpKind::DamageNumbers) || gump->is(GumpKind::NamePlate))
            gump->followView();
    });
}

// Party chat, text windows, skills, radar, paperdolls and item properties stay open. A generic
// gump sends its reply first, and if that reply already closed it, the null handle keeps it from
// being closed twice.
void gumpCloseAllClosable()
{
    closeDesktopGumps([](CGump* gump) {
        if (!gump->isClosableByCloseAll()
            || isAnyOf(gump,
                { GumpKind::PartyChat, GumpKind::TextWindow, GumpKind::SkillGump, GumpKind::Radar,
                    GumpKind::Paperdoll, GumpKind::ItemProperties }))
            return false;
        if (gump->is(GumpKind::GenericGump)) {
            GumpHandle handle(gump);
            gump->replyBeforeCloseAll();
            return handle.get() != nullptr;
        }
        return true;
    });
}

void gumpCloseAllClosableKinds()
{
    closeDesktopGumps([](CGump* gump) { return gump->isClosableByCloseAll(); });
}

void gumpCloseWorldGumps()
{
    closeDesktopGumps([](CGump* gump) {
        return gump->isClosableByCloseAll()
            && isAnyOf(gump,
                { GumpKind::ContainerGump, GumpKind::Book, GumpKind::ShopGump, GumpKind::BillGump,
                    GumpKind::Paperdoll, GumpKind::SkillGump, GumpKind::StatusGump, GumpKind::Trade,
                    GumpKind::GenericGump });
    });
}

void gumpCloseObjectGumps()
{
    // The trade window stays: closing it here would drop both trade
    // containers on this side without the server's word, which ends the
    // trade itself and closes the window with its own packet.
    closeDesktopGumps([](CGump* gump) { return gump->owner() != nullptr && !gump->is(GumpKind::Trade); });
}

void gumpCloseAllButPersistent()
{
    closeDesktopGumps([](CGump* gump) {
        return !isAnyOf(
            gump, { GumpKind::WorldView, GumpKind::SpeechLine, GumpKind::GameAreaEdge, GumpKind::PointerGump });
    });
    // Once the gumps are closed, the back buffer's background is reset and the whole screen
    // redrawn.
    if (BackBuffer* buffer = gumpManager().backBuffer)
        buffer->resetBackgroundAndRedraw();
}

void genericGumpCloseById(uint32_t typeId)
{
    walkDesktop([typeId](CGump* gump) {
        if (gump->is(GumpKind::GenericGump))
            gump->closeIfMatches(typeId);
    });
}

void gumpCloseAnswering(CGump* gump)
{
    // The reply may close the gump itself, in which case the handle gives null here.
    GumpHandle alive(gump);
    gump->replyBeforeCloseAll();
    closeGump(alive.get());
}

// Counts the family's open windows, and at or above the cap closes the lowest one that is neither
// the player's own nor spared. For example, cap 3 with 3 open closes one and returns true. False
// means every window was protected.
bool gumpMakeRoomFor(WindowFamily family, const std::function<bool(CGump*)>& spared)
{
    int32_t open = 0;
    CGump* lowest = nullptr;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->boundFamily() != family)
            continue;
        ++open;
        // The list runs from the top down: the last one not spared is the
        // lowest of the others.
        if (!gump->isPlayersOwn() && (!spared || !spared(gump)))
            lowest = gump;
    }
    if (open < windowFamilyCap(family))
        return true;
    if (!lowest)
        return false;
    gumpCloseAnswering(lowest);
    return true;
}

// Adds the pixels held by the gump's pages to those of all its live children, recursively.
int64_t gumpHeldPixels(CGump& gump)
{
    int64_t pixels = 0;
    for (int32_t index = 0; index < gump.pageCount(); ++index)
        pixels += int64_t(gump.page(index)->pixels.size());
    for (CGump* child = gump.firstChild(); child && isValidGump(child); child = child->next())
        pixels += gumpHeldPixels(*child);
    return pixels;
}

// Recounts after each close and closes the lowest window of kind that is not the player's own,
// until held plus new pixels fit the budget or none is left. For example, budget 1000 with 400 new
// and windows holding 500 and 300 gives 1200; closing the one holding 300 leaves 900, which fits.
void gumpMakeRoomForPixels(GumpKind kind, int64_t pixels, int64_t budget)
{
    for (;;) {
        int64_t held = pixels;
        CGump* lowest = nullptr;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(kind)) {
                held += gumpHeldPixels(*gump);
                if (!gump->isPlayersOwn())
                    lowest = gump;
            }
        }
        if (held <= budget || !lowest)
            return;
        gumpCloseAnswering(lowest);
    }
}

void missileGumpsShiftBy(int32_t dx, int32_t dy)
{
    walkDesktop([dx, dy](CGump* gump) {
        if (gump->is(GumpKind::Missile))
            gump->shiftMissile(dx, dy);
    });
}

void missileGumpsCloseAll()
{
    closeDesktopGumps([](CGump* gump) { return gump->is(GumpKind::Missile); });
}

// Returns null for a negative id or when no table, and no cliloc string for a large id, holds it.
const WString* gumpTooltipText(int32_t id)
{
    if (id < 0)
        return nullptr;
    struct Table {
        const char* name;
        int32_t base;
    };
    static constexpr Table kTables[] = {
        { "gt_5400", 5400 },
        { "gt_5000", 5000 },
        { "gt_4000", 4000 },
        { "gt_2400", 2400 },
        { "gt_2310", 2310 },
        { "gt_2000", 2000 },
        { "gt_1010", 1010 },
        { "gt_0000", 0 },
        { "tooltips", 100000 },
    };
    GumpManager& manager = gumpManager();
    const std::string& language = getLanguageCode();
    // Every table is opened on the first use; afterwards only the loaded
    // copies are looked up, so a missing file is not searched for again on
    // every frame.
    const bool firstUse = !manager.tooltipTablesOpened;
    manager.tooltipTablesOpened = true;
    if (firstUse) {
        // Opening each file once lets findLoadedStringFile find the loaded copy later.
        for (const Table& table : kTables)
            findStringFile(table.name, language, table.name, false, false, false);
    }
    // Tables run from the highest base down, and the first one whose base the id reaches and whose
    // file holds that entry answers. For example, 5403 is entry 3 of gt_5400. Ids above 100000 try
    // the lower tables before tooltips.
    for (const Table& table : kTables) {
        if (id < table.base)
            continue;
        StringFile* file = findLoadedStringFile(table.name, language, table.name, false);
        if (!file || id - table.base >= file->count())
            continue;
        if (const WString* text = file->getString(id - table.base))
            return text;
    }
    // Ids above 499999 fall back to the cliloc string. The static message is returned by pointer,
    // so it holds only until the next such lookup.
    if (id > 499999) {
        static WString message;
        getClilocString(message, id, 1);
        if (!message.isEmpty())
            return &message;
    }
    return nullptr;
}

void showAllNames(bool on)
{
    GumpManager& manager = gumpManager();
    if (manager.allNamesOn == on)
        return;
    manager.allNamesOn = on;
    if (!on) {
        // Handles are taken and the map cleared before any plate closes, so closing a plate never
        // meets the map mid-walk.
        std::vector<GumpHandle> plates;
        for (const auto& entry : manager.allNames)
            plates.emplace_back(entry.second);
        manager.allNames.clear();
        for (const GumpHandle& plate : plates)
            closeGump(plate.get());
        return;
    }
    const GumpScreen& screen = manager.screen;
    const ScreenRect gameArea { screen.gameViewX, screen.gameViewY, screen.gameViewX + screen.gameWidth,
        screen.gameViewY + screen.gameHeight };
    for (const GumpWorld::NameCandidate& candidate : service<GumpWorld>().nameCandidates(gameArea)) {
        // At most kMaxNamePlates plates are made, and at most one for each serial.
        if (int32_t(manager.allNames.size()) >= kMaxNamePlates)
            break;
        if (manager.allNames.count(candidate.serial))
            continue;
        CGump* plate = service<NamePlates>().createNamePlate(candidate.serial);
        if (!isValidGump(plate))
            continue;
        const ScreenRect& bounds = candidate.bounds;
        // The plate is centred over the candidate's bounds and sits just above their top edge. For
        // example, left 100, right 140 and a plate 30 wide gives x 105.
        plate->setLocation((bounds.left + bounds.right) / 2 - plate->width() / 2, bounds.top - plate->height());
        gumpLink(plate, nullptr);
        manager.allNames[candidate.serial] = plate;
    }
}

// Forgets the entry only when it records this very gump, so a newer plate for the same serial is
// kept.
void allNamesForget(uint32_t serial, CGump* gump)
{
    GumpManager& manager = gumpManager();
    auto found = manager.allNames.find(serial);
    if (found != manager.allNames.end() && found->second == gump)
        manager.allNames.erase(found);
}

CGump* allNamesFind(uint32_t serial)
{
    GumpManager& manager = gumpManager();
    auto found = manager.allNames.find(serial);
    return found != manager.allNames.end() && isValidGump(found->second) ? found->second : nullptr;
}

void masterGumpSet(uint32_t typeId, uint32_t masterId) { putBounded(gumpManager().masterGumps, typeId, masterId); }

void masterGumpStorePosition(uint32_t typeId, int32_t x, int32_t y)
{
    GumpManager& manager = gumpManager();
    // The position is stored under the master id, with the coordinates narrowed to int16_t.
    putBounded(manager.masterPositions, masterOf(manager, typeId), MasterPosition { int16_t(x), int16_t(y), -1 });
}

MasterPosition masterGumpPosition(uint32_t typeId)
{
    GumpManager& manager = gumpManager();
    auto found = manager.masterPositions.find(masterOf(manager, typeId));
    // An id with no stored position gives a default MasterPosition.
    return found == manager.masterPositions.end() ? MasterPosition {} : found->second;
}

void masterGumpMapsClear()
{
    GumpManager& manager = gumpManager();
    manager.masterGumps.clear();
    manager.masterPositions.clear();
}

void sendSingleClick(uint32_t serial)
{
    // The packet is built in 16 bytes of stack storage, and nothing is sent if building fails.
    std::array<uint8_t, 16> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    if (buildSingleClickPacket(packet, serial))
        sendPacket(packet);
}

void requestObjectName(WorldObject* object)
{
    if (!object)
        return;
    GumpWorld& world = service<GumpWorld>();
    ItemProperties& properties = service<ItemProperties>();
    const uint32_t serial = world.serialOf(object);
    // A single click asks for the name when property lists are off, or for an object that is not a
    // liftable item, mobile or corpse and is not eligible. Otherwise properties are shown only in
    // mode 3, and only when entries are known or deferred.
    if (!service<GameSession>().hasObjectPropertyLists()) {
        sendSingleClick(serial);
        return;
    }
    bool listed = world.isLiftableItem(object) || world.isMobile(object) || world.isCorpse(object);
    if (!listed && !propertyListEligible(object)) {
        sendSingleClick(serial);
        return;
    }
    if (gumpSettings().itemPropsMode != 3)
        return;
    if (propertyListEntryCount(serial) != 0 || propertyListIsDeferred(serial))
        properties.showItemProperties(serial, true, true);
}
