/*
 * Finds, reuses or creates the windows the game asks for by kind and owner, and keeps the grid of
 * places for minimised windows. A request first looks for an open window of the same owner through
 * a depth-first search of the gump list, then applies each kind's own reuse rule, and only then
 * builds a new window through the matching factory service and links it under the given parent.
 * Containers share a cascade position kept in the manager between calls, and minimised windows
 * claim and free cells recorded in two parallel coordinate lists in the manager.
 */
#include "gump/gump_factory.h"

#include "core/message_boxes.h"
#include "gfx/gump_art.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kCascadeStep = 16;
constexpr int32_t kCascadeMargin = 16;
constexpr int32_t kCellWidth = 96;
constexpr int32_t kCellHeight = 64;
constexpr int32_t kGridStart = 16;
constexpr int32_t kOptionsArtFirst = 5000;
constexpr int32_t kOptionsArtSecond = 5001;

// Raised and restored when minimised, where it stands: an existing window
// asked for again. The server shows an open window again whenever what it
// shows changes (a paperdoll after its war button, a container after a drop),
// so the asking need not move it, and a window the player left hanging past
// an edge keeps its place (every move kept a grip of it on the screen).
CGump* reuse(CGump* gump)
{
    GumpHandle handle(gump);
    gump->raiseReopened(false);
    return handle.get();
}

// Only the top-level list is walked, not children; the walk stops at the first invalid gump.
CGump* findTopLevel(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(kind))
            return gump;
    }
    return nullptr;
}

// Course and stack gumps match whatever is wanted. A container window matches only when no
// paperdoll, shop or status is asked for. For a mobile each wanted flag matches its own kind, and
// with no flag any other window of it matches; e.g. wantStatus with a Paperdoll gives false.
bool ownerMatches(CGump* gump, WorldObject* object, bool wantPaperdoll, bool wantShop, bool wantStatus)
{
    GumpWorld& world = service<GumpWorld>();
    if (gump->owner() == object) {
        if (gump->is(GumpKind::CourseGump) || gump->is(GumpKind::StackGump))
            return true;
        bool wantsAny = wantPaperdoll || wantShop || wantStatus;
        if (world.isContainer(object) && !wantsAny && gump->is(GumpKind::ContainerGump))
            return true;
        if (world.isMobile(object)) {
            if (wantPaperdoll && gump->is(GumpKind::Paperdoll))
                return true;
            if (wantShop && gump->is(GumpKind::ShopGump))
                return true;
            if (wantStatus && gump->is(GumpKind::StatusGump))
                return true;
            if (!wantsAny && !gump->is(GumpKind::Paperdoll) && !gump->is(GumpKind::ShopGump)
                && !gump->is(GumpKind::StatusGump))
                return true;
        }
        return false;
    }
    // Status bars that lost their object still show its serial.
    return !gump->owner() && gump->ownerSerial() == world.serialOf(object) && world.isMobile(object)
        && gump->is(GumpKind::StatusGump);
}

CGump* openRadarInPlaceOf(CGump* radar)
{
    RadarFactory& radars = service<RadarFactory>();
    const int32_t x = radar->x();
    const int32_t y = radar->y();
    // The face is chosen from the open radar's size value, not from the kind asked for, so asking
    // again swaps large and small.
    const int32_t face = radars.radarSizeValue(radar) > 100 ? gump_kind::kRadarSmall : gump_kind::kRadarLarge;
    // The old radar is closed before the new one is made, so a failed creation leaves no radar at
    // all.
    closeGump(radar);
    CGump* swapped = radars.createRadar(face, 0, 0);
    if (!isValidGump(swapped))
        return nullptr;
    gumpLink(swapped, nullptr);
    swapped->moveTo(x, y, true, nullptr, false);
    swapped->clampToScreen();
    return swapped;
}

CGump* createOptionsWindow()
{
    OptionsWindowFactory& options = service<OptionsWindowFactory>();
    int32_t width = 0;
    int32_t height = 0;
    // Both art pieces must exist; the second call overwrites the sizes, which are not used
    // further.
    if (!getGumpArtSize(kOptionsArtFirst, width, height) || !getGumpArtSize(kOptionsArtSecond, width, height)) {
        showMessageBox("Missing ClientCfg GUMP art!", "Error", AfterBox::Return);
        return nullptr;
    }
    // Without an options record no new window is made when one is already open; those open are
    // only pulled back onto the screen.
    if (!options.hasOptionsRecord()) {
        bool strays = false;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::OptionsGump)) {
                gump->clampToScreen();
                strays = true;
            }
        }
        if (strays)
            return nullptr;
    }
    return options.createOptionsWindow();
}

CGump* createContainer(WorldObject* owner, int32_t art, int32_t artWidth, int32_t artHeight)
{
    GumpManager& manager = gumpManager();
    const GumpScreen& screen = gumpScreen();
    // By default the window sits 10 pixels in from the top right corner.
    int32_t x = screen.width - artWidth - 10;
    int32_t y = 10;
    if (manager.settings.offsetGumps) {
        manager.cascadeX += kCascadeStep;
        manager.cascadeY += kCascadeStep;
        // Each container steps 16 down and right and wraps to 16 once its art would come within 16
        // of an edge: screen 640 wide, art 200, cascadeX 416 becomes 432, and 632 >= 624 makes it
        // 16.
        if (manager.cascadeX + artWidth >= screen.width - kCascadeMargin)
            manager.cascadeX = kCascadeMargin;
        if (manager.cascadeY + artHeight >= screen.height - kCascadeMargin)
            manager.cascadeY = kCascadeMargin;
        x = manager.cascadeX;
        y = manager.cascadeY;
    }
    return service<ContainerWindowFactory>().createContainer(owner, art, x, y, artWidth, artHeight);
}

} // namespace

const NamedGumpKind* findNamedGumpKind(int32_t kind)
{
    // The first row of that kind wins; null when none has it.
    for (const NamedGumpKind& row : kNamedGumpKinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

CGump* gumpFindForObject(WorldObject* object, bool wantPaperdoll, bool wantShop, CGump* first, bool wantStatus)
{
    if (!object)
        return nullptr;
    // Depth-first: each window is tried before its children, which are searched without the status
    // flag.
    for (CGump* gump = first; gump; gump = gump->next()) {
        // An invalid gump ends the whole search, not just this branch.
        if (!isValidGump(gump))
            return nullptr;
        if (ownerMatches(gump, object, wantPaperdoll, wantShop, wantStatus))
            return gump;
        if (CGump* found = gumpFindForObject(object, wantPaperdoll, wantShop, gump->firstChild(), false))
            return found;
    }
    return nullptr;
}

CGump* gumpFindPaperdollOrContainer(WorldObject* item)
{
    GumpWorld& world = service<GumpWorld>();
    WorldObject* holder = item ? world.parentObject(item) : nullptr;
    if (!holder)
        return nullptr;
    // A mobile's item belongs to its paperdoll; any other holder's to the window found with no
    // flag, such as its container.
    if (world.isMobile(holder))
        return gumpFindForObject(holder, true, false, gumpListHead(), false);
    return gumpFindForObject(holder, false, false, gumpListHead(), false);
}

CGump* gumpOpenByKind(WorldObject* owner, int32_t kind, CGump* parent, bool containerFlag, bool extra)
{
    if (owner) {
        CGump* found = gumpFindForObject(
            owner, kind == gump_kind::kPaperdoll, kind == gump_kind::kShop, gumpListHead(), extra);
        // A found window is reused only when it shows the kind asked for; otherwise the kind's own
        // rules below decide.
        if (found && found->showsFactoryKind(kind))
            return reuse(found);
    }

    switch (kind) {
    case gump_kind::kOptions:
        if (CGump* options = service<OptionsWindowFactory>().optionsWindow(); isValidGump(options))
            return reuse(options);
        break;
    case gump_kind::kRadarLarge:
    case gump_kind::kRadarSmall:
        if (CGump* radar = findTopLevel(GumpKind::Radar))
            return openRadarInPlaceOf(radar);
        break;
    case gump_kind::kAbilityBook:
        if (CGump* book = findTopLevel(GumpKind::AbilityBook))
            return reuse(book);
        break;
    case gump_kind::kShop:
        // Every open shop is closed before a new one is made, even when a null owner then makes
        // nothing.
        while (CGump* shop = findTopLevel(GumpKind::ShopGump))
            closeGump(shop);
        break;
    default:
        break;
    }

    int32_t artWidth = 0;
    int32_t artHeight = 0;
    getGumpArtSize(kind, artWidth, artHeight);
    const int32_t screenWidth = gumpScreen().width;
    CGump* created = nullptr;
    switch (kind) {
    case gump_kind::kTextWindow:
        // A journal of its own each time, at the newest line: the player
        // may keep one where he reads back and another following.
        created = service<TextWindowFactory>().createTextWindow(0, 0);
        break;
    case gump_kind::kStatusBar:
        // The search with the status flag also finds bars that lost their object but keep its
        // serial.
        if (CGump* bar = gumpFindForObject(owner, false, false, gumpListHead(), true)) {
            service<StatusBarFactory>().reslotStatusBar(bar);
            // Validity is checked again after reslotting, before the bar is touched.
            if (!isValidGump(bar))
                return nullptr;
            bar->setVisible(true);
            bar->clampToScreen();
            return bar;
        }
        created = service<StatusBarFactory>().createStatusBar(owner, service<GumpWorld>().isPlayer(owner));
        break;
    case gump_kind::kPaperdoll:
        // Placed by the kind's art; the paperdoll takes its own size from its
        // face.
        created = service<PaperdollFactory>().createPaperdoll(owner, screenWidth - artWidth, 0);
        break;
    case gump_kind::kShop:
        if (!owner)
            return nullptr;
        created = service<ShopFactory>().createShop(owner, 150, 5);
        break;
    case gump_kind::kStackChooser: {
        int32_t x = 0;
        int32_t y = 0;
        service<GumpPointer>().pointerPosition(x, y);
        // The chooser is placed up and left of the pointer, by 50 and 37 pixels.
        created = service<StackChooserFactory>().createStackChooser(owner, x - 50, y - 37);
        break;
    }
    case gump_kind::kOptions:
        created = createOptionsWindow();
        break;
    case gump_kind::kRadarLarge:
    case gump_kind::kRadarSmall:
        created = service<RadarFactory>().createRadar(kind, 0, 0);
        break;
    case gump_kind::kAbilityBook:
        // The book links and places itself.
        return service<AbilityBookFactory>().createAbilityBook(-1, -1);
    default:
        // An unknown kind that is not a container has no face to show.
        if (!containerFlag)
            return nullptr;
        created = createContainer(owner, kind, artWidth, artHeight);
        break;
    }
    if (!isValidGump(created))
        return nullptr;
    // Only a valid new window is linked, under `parent` (null for the top level).
    gumpLink(created, parent);
    return created;
}

bool minimiseGridTakeCell(int32_t& x, int32_t& y)
{
    GumpManager& manager = gumpManager();
    const GumpScreen& screen = gumpScreen();
    // A screen 128 pixels wide or less has no column at all.
    if (screen.width - 112 <= 16)
        return false;
    // Cells are taken column by column, top to bottom: on a 640 by 480 screen the columns start at
    // 16, 112, up to 496 (below 528) and the rows at 16, 80, up to 336 (below 400); the first cell
    // not in the lists is claimed.
    for (int32_t cellX = kGridStart; cellX < screen.width - 112; cellX += kCellWidth) {
        for (int32_t cellY = kGridStart; cellY < screen.height - 80; cellY += kCellHeight) {
            bool taken = false;
            // The lists are parallel: entry i of each holds one claimed cell.
            for (size_t i = 0; i < manager.minimiseCellsX.size(); ++i) {
                if (manager.minimiseCellsX[i] == cellX && manager.minimiseCellsY[i] == cellY) {
                    taken = true;
                    break;
                }
            }
            if (taken)
                continue;
            manager.minimiseCellsX.push_back(cellX);
            manager.minimiseCellsY.push_back(cellY);
            x = cellX;
            y = cellY;
            return true;
        }
    }
    // Every cell is claimed.
    return false;
}

void minimiseGridFreeCell(int32_t x, int32_t y)
{
    GumpManager& manager = gumpManager();
    // Only the first matching entry is removed; a cell not claimed changes nothing.
    for (size_t i = 0; i < manager.minimiseCellsX.size(); ++i) {
        if (manager.minimiseCellsX[i] == x && manager.minimiseCellsY[i] == y) {
            manager.minimiseCellsX.erase(manager.minimiseCellsX.begin() + ptrdiff_t(i));
            manager.minimiseCellsY.erase(manager.minimiseCellsY.begin() + ptrdiff_t(i));
            return;
        }
    }
}

void minimizeClearingPage(CGump* gump, int32_t page)
{
    if (!isValidGump(gump))
        return;
    // A page that does not exist is skipped; the window is minimised either way.
    if (GumpPage* cleared = gump->page(page))
        std::fill(cleared->pixels.begin(), cleared->pixels.end(), uint16_t(0));
    gump->minimize();
}
