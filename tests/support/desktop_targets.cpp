/*
 * Builds snapshots of what a player can aim at, from the program's own gump list and world
 * picking. readDesktop walks the gump list from its head and keeps the windows that pass
 * isPlayerWindow and have a non-empty rectangle. For each window it collects nested controls, a
 * server gump's text entries on the shown page, and the middles of a container's items, and it
 * notes where the modal window landed. readWorld samples the game area on a grid and groups the
 * hits by world object. It then gives each object the sampled point nearest the middle of its
 * hits, and it lists the points where nothing was found.
 */
#include "support/desktop_targets.h"

#include "gump/generic_gump.h"
#include "gump/gump_manager.h"
#include "windows/container_gump.h"
#include "world/cell_picking.h"
#include "world/container_item.h"
#include "world/world_object.h"

#include <iterator>
#include <map>
#include <string_view>

namespace test {

namespace {

// How deep the controls of a window are looked for.
constexpr int32_t kControlDepth = 6;
// At most this many controls of one window are kept (a long list's rows).
constexpr size_t kMaxControls = 400;

// Walks depth-first, adding each visible child with a non-empty rectangle before that child's own
// children; at depth 1 only direct children are added. An invisible child's whole subtree is
// skipped, and once the cap is reached every remaining child is skipped, though the loop still
// runs to the end of the chain.
void addControls(CGump& parent, int32_t depth, WindowTargets& window)
{
    // The walk also stops at the first child that isValidGump rejects, not only at the end of the
    // chain.
    for (CGump* child = parent.firstChild(); child && isValidGump(child); child = child->next()) {
        if (!child->isVisible() || window.controls.size() >= kMaxControls)
            continue;
        const ScreenRect rect = child->screenRect();
        if (rect.right > rect.left && rect.bottom > rect.top)
            window.controls.push_back({ rect, child->typeName() });
        if (depth > 1)
            addControls(*child, depth - 1, window);
    }
}

// A server gump's text entries are parts of the gump, not gumps of their
// own: each one shown on the gump's page (or its group's) is a control.
void addTextEntries(
    GenericGump& gump, const std::vector<std::unique_ptr<GenericGumpElement>>& elements, int32_t page,
    WindowTargets& window)
{
    for (const std::unique_ptr<GenericGumpElement>& element : elements) {
        // An inactive element is skipped together with its children, because the recursion below
        // comes after this continue.
        if (!element->isActiveOn(page) || window.controls.size() >= kMaxControls)
            continue;
        if (element->kind == ElementKind::TextEntry && element->width > 0 && element->height > 0) {
            int32_t x = element->x;
            int32_t y = element->y;
            // Element coordinates are local to the gump and are converted in place before the
            // rectangle is built.
            gump.localToScreen(x, y);
            window.controls.push_back({ { x, y, x + element->width, y + element->height }, "server gump's TextEntry" });
        }
        // Children are checked against the element's own currentPage, so a group's entries show
        // according to the group's page rather than the gump's.
        addTextEntries(gump, element->children, element->currentPage, window);
    }
}

void addItems(ContainerGump& gump, WindowTargets& window)
{
    ContainerItem* container = gump.container();
    // A container window with no container behind it adds no items.
    if (!container)
        return;
    for (Item* item = container->contents().head(); item; item = ContentList::next(item)) {
        const ScreenRect area = gump.itemRect(*item);
        if (area.right <= area.left || area.bottom <= area.top)
            continue;
        // The middle is taken in local coordinates and only then converted: left 10 and right 31
        // give x 20 by integer division.
        int32_t x = (area.left + area.right) / 2;
        int32_t y = (area.top + area.bottom) / 2;
        gump.localToScreen(x, y);
        window.items.push_back({ x, y });
    }
}

// The names of GumpKind's values, in its order; a kind added past them
// shows as its number.
constexpr const char* kKindNames[] = {
    "GenericGump", "WorldView", "GameAreaEdge", "SpeechLine", "Paperdoll", "PartyGump", "PartyChat", "ContextHelp",
    "OverheadText", "DamageNumbers", "DragGump", "ChatWindow", "GmChatWindow", "ChatControl", "MessengerWindow",
    "MessengerList", "MessengerWebPage", "ControlGump", "ContainerGump", "TextWindow", "TipsWindow", "Thumb",
    "StackGump", "ShopGump", "BillGump", "Button", "StatusGump", "TargetGump", "SkillGump", "CourseGump",
    "CharCreation", "RaceChange", "OptionsGump", "ToggleControl", "InputControl", "UnicodeInputControl", "Book",
    "Spellbook", "AbilityBook", "MacroCommand", "BulletinBoard", "BulletinLine", "BulletinMessage", "FightingStyle",
    "Missile", "Sign", "HuePicker", "EditList", "UnicodeEditList", "SpellIcon", "SkillIcon", "AbilityIcon",
    "WaitingGump", "Radar", "Trade", "Tooltip", "Profile", "Escalate", "PointerGump", "SkillLock", "EquipInfo",
    "HouseDesign", "ItemProperties", "ItemPropertiesIcon", "ListBox", "MahjongBoard", "TextGump", "NamePlate",
    "AcctLogin"
};

} // namespace

std::string gumpKindName(int32_t kind)
{
    // Only in-range kinds index the table: 3 gives "SpeechLine", while -1 or a kind past the table
    // gives "kind -1" and so on.
    if (kind >= 0 && size_t(kind) < std::size(kKindNames))
        return kKindNames[kind];
    return "kind " + std::to_string(kind);
}

std::string windowLabel(CGump& gump)
{
    std::string label = std::string(gump.typeName()) + " [";
    bool first = true;
    // Every kind below GumpKind::Count is asked in enum order, so the label lists each kind the
    // gump answers true to, comma-separated; a gump that answers none gives "[]".
    for (int32_t kind = 0; kind < int32_t(GumpKind::Count); ++kind) {
        if (!gump.is(GumpKind(kind)))
            continue;
        label += (first ? "" : ",") + gumpKindName(kind);
        first = false;
    }
    return label + "]";
}

bool isPlayerWindow(CGump& gump)
{
    if (!gump.isVisible())
        return false;
    // A window of any of these kinds is left out, even when it is visible.
    for (GumpKind kind : { GumpKind::WorldView, GumpKind::OverheadText, GumpKind::DamageNumbers, GumpKind::Tooltip,
             GumpKind::PointerGump, GumpKind::DragGump, GumpKind::Missile }) {
        if (gump.is(kind))
            return false;
    }
    // The rain and snow falling over the game area are no window either.
    return std::string_view(gump.typeName()) != "weather gump";
}

DesktopView readDesktop(int32_t clientWidth, int32_t clientHeight, const ScreenRect& gameArea)
{
    DesktopView view;
    view.clientWidth = clientWidth;
    view.clientHeight = clientHeight;
    view.gameArea = gameArea;
    // The modal gump is fetched once; if it is filtered out below, view.modal stays -1.
    CGump* modal = gumpModal();
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!isPlayerWindow(*gump))
            continue;
        WindowTargets window;
        window.gump = GumpHandle(gump);
        window.typeName = gump->typeName();
        window.rect = gump->screenRect();
        // Windows with zero or negative area are dropped before any controls are gathered.
        if (window.rect.right <= window.rect.left || window.rect.bottom <= window.rect.top)
            continue;
        addControls(*gump, kControlDepth, window);
        if (gump->is(GumpKind::GenericGump)) {
            // The downcast rests on the kind check just above; the same holds for the container
            // cast below.
            auto& server = static_cast<GenericGump&>(*gump);
            addTextEntries(server, server.elements(), server.shownPage(), window);
        }
        if (gump->is(GumpKind::ContainerGump))
            addItems(static_cast<ContainerGump&>(*gump), window);
        if (gump == modal)
            view.modal = int32_t(view.windows.size());
        view.windows.push_back(std::move(window));
    }
    return view;
}

WorldView readWorld(const ScreenRect& gameArea, int32_t step)
{
    WorldView view;
    struct Found {
        const WorldObject* object = nullptr;
        int64_t sumX = 0;
        int64_t sumY = 0;
        std::vector<TargetPoint> points;
    };
    std::vector<Found> found;
    std::map<const WorldObject*, size_t> index;
    const int32_t width = gameArea.right - gameArea.left;
    const int32_t height = gameArea.bottom - gameArea.top;
    // Samples start half a step in, so step 20 over a width of 100 gives x = 10, 30, 50, 70, 90.
    // The step must be above zero, or the loops never advance.
    for (int32_t y = step / 2; y < height; y += step) {
        for (int32_t x = step / 2; x < width; x += step) {
            const TargetPoint point { gameArea.left + x, gameArea.top + y };
            // Picking takes coordinates relative to the game area, while the stored points are in
            // client pixels.
            const WorldObject* object = pickWorldObjectAt(x, y);
            if (!object) {
                view.empty.push_back(point);
                continue;
            }
            // The map only remembers each object's slot in `found`, so the output keeps the order
            // in which the grid first met each object.
            auto [at, added] = index.try_emplace(object, found.size());
            if (added)
                found.push_back({ object, 0, 0, {} });
            Found& one = found[at->second];
            one.sumX += point.x;
            one.sumY += point.y;
            one.points.push_back(point);
        }
    }
    for (const Found& one : found) {
        // points is never empty here, because a Found is created only right before its first point
        // is pushed.
        const int64_t middleX = one.sumX / int64_t(one.points.size());
        const int64_t middleY = one.sumY / int64_t(one.points.size());
        TargetPoint best = one.points.front();
        int64_t nearest = -1;
        for (const TargetPoint& point : one.points) {
            const int64_t distance
                = (point.x - middleX) * (point.x - middleX) + (point.y - middleY) * (point.y - middleY);
            // Strict less-than keeps the earliest point on ties. Hits at (10,10), (30,10) and
            // (50,10) have their middle at (30,10), which is then chosen. The chosen point is
            // always one where picking found the object, even when the mean lies outside its
            // shape.
            if (nearest < 0 || distance < nearest) {
                nearest = distance;
                best = point;
            }
        }
        view.objects.push_back({ one.object->isMobile(), one.object->isDynamic(), one.object->isPlayer(), best });
    }
    return view;
}

} // namespace test
