/*
 * Checks that the world objects' data agrees with itself and reports the first broken rule as a
 * message; an empty string means every rule held. checkWorldInvariants first walks the global
 * lists, then each item's parent chain and slot, then each container's contents, layers and
 * slices. Every object reached is collected into one set. The cell grid is then checked against
 * that set, and the live-object registry must hold exactly the objects in it. checkCellGrid runs
 * only the per-cell checks, without reachability, and each check returns at its first fault, so
 * later rules are tested only once earlier ones passed.
 */
#include "world/world_invariants.h"

#include "world/cell_grid.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Formats the fault with the object's address; snprintf cuts any text past 159 characters, so the
// result always fits the buffer.
std::string describe(const char* what, const void* object)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s (object %p)", what, object);
    return text;
}

// Like describe, but names the item by serial in eight hex digits; a null item prints serial 0.
std::string describeItem(const char* what, const Item* item)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s (serial 0x%08X)", what, item ? unsigned(item->serial) : 0u);
    return text;
}

// Walks a list both ways; false when a link disagrees, a member is not
// live, or the length is not its count.
template <typename List, typename T>
std::string checkList(const List& list, const char* name, std::unordered_set<const WorldObject*>* members)
{
    // Returns an empty string when the walk agrees, else a message naming the first fault.
    // members, when given, collects every member so that a repeat is caught and the caller can use
    // the set afterwards.
    const T* previous = nullptr;
    size_t count = 0;
    for (const T* object = list.head(); object; object = List::next(object)) {
        if (!isValidWorldObject(object))
            return describe((std::string(name) + ": a member is not alive").c_str(), object);
        if (List::prev(object) != previous || !List::isLinked(object))
            return describe((std::string(name) + ": broken links").c_str(), object);
        if (members && !members->insert(object).second)
            return describe((std::string(name) + ": a member is listed twice").c_str(), object);
        previous = object;
        // Once more members were seen than size() reports, the walk stops instead of circling a
        // cyclic list forever.
        if (++count > list.size())
            return std::string(name) + ": longer than its count (a loop?)";
    }
    // After a full walk previous is the last member, or null for an empty list, and must equal the
    // tail.
    if (previous != list.tail())
        return std::string(name) + ": the tail is not the last member";
    if (count != list.size())
        return std::string(name) + ": shorter than its count";
    return {};
}

// The objects some owner reaches; add answers false for one already in the set, which callers
// report as reached twice.
struct Reachable {
    std::unordered_set<const WorldObject*> objects;

    bool add(const WorldObject* object) { return objects.insert(object).second; }
};

// A chain that meets item again is a loop through it. A loop among the parents alone never meets
// item, so the limit (the caller passes the item list's size) ends the climb: a chain longer than
// that must repeat an item.
std::string checkParentChain(const Item* item, size_t limit)
{
    size_t steps = 0;
    for (const Item* parent = item->container(); parent; parent = parent->container()) {
        if (parent == item)
            return describeItem("an item is inside itself", item);
        if (!isValidWorldObject(parent))
            return describeItem("an item's parent is not alive", item);
        if (++steps > limit)
            return describeItem("a parent chain does not end", item);
    }
    return {};
}

// For a root item, exactly one of "in the world list" and "detached" holds, and a placed root must
// be in the world list.
std::string checkPlace(const Item* item, const std::unordered_set<const WorldObject*>& inWorld)
{
    const Item* parent = item->container();
    bool listedInWorld = inWorld.count(item) != 0;
    if (!parent) {
        if (listedInWorld == item->isDetached())
            return describeItem("the detached mark disagrees with the world list", item);
        if (item->isPlaced() && !listedInWorld)
            return describeItem("a placed item is not in the world", item);
        return {};
    }
    // A contained item carries no world state at all.
    if (listedInWorld || item->isPlaced() || item->isDetached())
        return describeItem("a contained item is also in the world", item);
    if (!parent->isContainer())
        return describeItem("an item's parent is not a container", item);
    // The contents are walked to the end rather than stopped at the first match, so a second entry
    // of the same item is found.
    bool inContents = false;
    for (const Item* content = static_cast<const ContainerItem*>(parent)->contents().head(); content;
         content = ContentList::next(content)) {
        if (content == item) {
            if (inContents)
                return describeItem("an item is twice in one content list", item);
            inContents = true;
        }
    }
    // Worn means the parent is a mobile whose slot for the item's layer holds it; exactly one of
    // worn and inContents must be true, and the message tells the two failing cases apart by
    // inContents.
    bool worn = parent->isMobile() && static_cast<const Mobile*>(parent)->layerItem(item->layer) == item;
    if (inContents == worn)
        return describeItem(inContents ? "an item is both worn and in the contents" : "an item is in no slot of its parent",
            item);
    return {};
}

std::string checkContainer(const ContainerItem* container, Reachable& reachable)
{
    // Each child and slice is added to reachable here, so an object held in two places fails add.
    std::string fault = checkList<ContentList, Item>(container->contents(), "content list", nullptr);
    if (!fault.empty())
        return fault;
    // Held depth: none without children, else one more than the deepest
    // child's.
    int32_t deepestChild = -1;
    for (const Item* content = container->contents().head(); content; content = ContentList::next(content)) {
        if (content->container() != container)
            return describeItem("a content item names another parent", content);
        if (!reachable.add(content))
            return describeItem("an item is reachable from two places", content);
        deepestChild = std::max(deepestChild, content->heldDepth());
    }
    if (container->isMobile()) {
        const auto* mobile = static_cast<const Mobile*>(container);
        // Worn items sit in layer slots, not in the content list: each must point back to this
        // mobile, lie in the slot of its own layer and be linked into no content list.
        for (int32_t layer = 0; layer < kLayerCount; ++layer) {
            const Item* worn = mobile->layerItem(layer);
            if (!worn)
                continue;
            if (!isValidWorldObject(worn))
                return describeItem("a layer holds a dead item", mobile);
            if (worn->container() != mobile || worn->layer != layer || ContentList::isLinked(worn))
                return describeItem("a worn item disagrees with its slot", worn);
            if (!reachable.add(worn))
                return describeItem("an item is reachable from two places", worn);
            deepestChild = std::max(deepestChild, worn->heldDepth());
        }
    }
    // Starting deepestChild at -1 makes an empty container's expected depth 0; children of depths
    // 0 and 2 give 3.
    if (container->heldDepth() != deepestChild + 1)
        return describeItem("a container's held depth is wrong", container);
    for (const TallObjectSlice* slice = container->firstSlice(); slice; slice = slice->nextSlice()) {
        if (!isValidWorldObject(slice) || slice->owner() != container)
            return describeItem("a slice list is broken", container);
        if (!reachable.add(slice))
            return describeItem("a slice is listed twice", container);
    }
    return {};
}

// With reachable null only the cell structure is checked. linked collects every object met in any
// cell, for checkGrid.
std::string checkCells(const Reachable* reachable, std::unordered_set<const WorldObject*>& linked)
{
    const WorldCellGrid& grid = worldCellGrid();
    for (int32_t index = 0; index < WorldCellGrid::kCellCount; ++index) {
        const WorldObject* previous = nullptr;
        const WorldObject* previousSorted = nullptr;
        int32_t multiParts = 0;
        int32_t items = 0;
        int32_t mobiles = 0;
        for (const WorldObject* object = grid.head(index); object; object = object->cellNext()) {
            // A dead object is reported before any of its fields are read.
            if (!isValidWorldObject(object))
                return describe("a cell holds a dead object", object);
            if (object->hasItemTile() && static_cast<const StaticObject*>(object)->isMultiPart())
                ++multiParts;
            if (object->isDynamic() && object->hasItemTile())
                ++items;
            if (object->isMobile())
                ++mobiles;
            if (reachable && !reachable->objects.count(object))
                return describe("a cell holds an object no list reaches", object);
            // Links must run back to the previous entry, and only placed objects may sit in a
            // cell.
            if (object->cellPrev() != previous || !object->isPlaced())
                return describe("a cell's links are broken", object);
            if (!linked.insert(object).second)
                return describe("an object is in two cells (or twice in one)", object);
            // Slices take the key of the land they stand before; everything
            // else keeps its cell sorted by key.
            if (!object->isSlice()) {
                // Equal keys pass; only a falling key is a fault: keys 4, 4, 7 pass, while 4, 7, 5
                // fail at 5.
                if (previousSorted && previousSorted->depthKey > object->depthKey)
                    return describe("a cell is out of order", object);
                previousSorted = object;
            }
            previous = object;
        }
        // The grid's own per-cell counters must match what the walk counted; the message points at
        // the cell's head.
        if (multiParts != grid.multiPartCount(index))
            return describe("a cell's count of house pieces is wrong", grid.head(index));
        if (multiParts > WorldCellGrid::kMaxMultiPartsPerCell)
            return describe("a cell holds more house pieces than its bound", grid.head(index));
        if (items != grid.itemCount(index) || mobiles != grid.mobileCount(index))
            return describe("a cell's count of items or mobiles is wrong", grid.head(index));
    }
    return {};
}

// Runs the cell checks with reachability, then the converse: each reachable placed object must
// have been met in some cell.
std::string checkGrid(const Reachable& reachable)
{
    std::unordered_set<const WorldObject*> linked;
    std::string fault = checkCells(&reachable, linked);
    if (!fault.empty())
        return fault;
    for (const WorldObject* object : reachable.objects) {
        if (object->isPlaced() && !linked.count(object))
            return describe("a placed object is in no cell", object);
    }
    return {};
}

} // namespace

// Checks the cells alone, so objects reached by no list are not reported.
std::string checkCellGrid()
{
    std::unordered_set<const WorldObject*> linked;
    return checkCells(nullptr, linked);
}

std::string checkWorldInvariants()
{
    WorldLists& lists = worldLists();
    std::unordered_set<const WorldObject*> inWorld;
    // The lists go first and in sequence; the later steps read the sets they fill, so any list
    // fault returns before those steps run.
    std::string fault = checkList<WorldList, StaticObject>(lists.world, "world list", &inWorld);
    if (fault.empty())
        fault = checkList<LightSourceList, StaticObject>(lists.lightSources, "light list", nullptr);
    if (fault.empty())
        fault = checkList<AnimatedList, StaticObject>(lists.animated, "animated list", nullptr);
    if (fault.empty())
        fault = checkList<FoliageList, StaticObject>(lists.foliage, "foliage list", nullptr);
    if (fault.empty())
        fault = checkList<MultiPartList, StaticObject>(lists.multiParts, "multi-part list", nullptr);
    std::unordered_set<const WorldObject*> items;
    if (fault.empty())
        fault = checkList<ItemList, Item>(itemList(), "item list", &items);
    std::unordered_set<const WorldObject*> mobiles;
    if (fault.empty())
        fault = checkList<MobileList, Mobile>(mobileList(), "mobile list", &mobiles);
    if (!fault.empty())
        return fault;

    // Every root of a parent chain is the player, in the world, or detached;
    // everything else is reached once from its parent.
    Reachable reachable;
    for (const WorldObject* object : inWorld)
        reachable.add(object);
    std::unordered_map<uint32_t, const Item*> serials;
    size_t playerCount = 0;
    // First pass: every parent chain must end among live objects before checkPlace reads the
    // parent.
    for (const Item* item = itemList().head(); item; item = ItemList::next(item)) {
        fault = checkParentChain(item, items.size());
        if (fault.empty())
            fault = checkPlace(item, inWorld);
        if (!fault.empty())
            return fault;
        // Only roots are added here; contained items are added by checkContainer through their
        // parent.
        if (!item->container())
            reachable.add(item);
        if (item->isMobile() != (mobiles.count(item) != 0))
            return describeItem("the mobile list disagrees with the item list", item);
        if (item->isPlayer()) {
            ++playerCount;
            if (item != player())
                return describeItem("a player object that is not the player", item);
        }
        // Objects with the dying bit are left out of the serial checks, so a dying object may
        // share a serial with a live one.
        if (!(item->serial & kDyingSerialBit) && !serials.emplace(item->serial, item).second)
            return describeItem("two live objects share a serial", item);
        if (item->depth() > kMaxContainerDepth)
            return describeItem("an item lies deeper than containers may nest", item);
        // The player is found by its own serial first, whatever the index.
        if (!item->isPlayer() && !(item->serial & kDyingSerialBit) && findItemBySerial(item->serial) != item)
            return describeItem("a lookup by serial does not find the item", item);
    }
    if (playerCount > 1)
        return "more than one player object";
    if (player() && !items.count(player()))
        return "the player is not in the item list";
    // Second pass, run only after the first proved every parent chain finite and alive.
    for (const Item* item = itemList().head(); item; item = ItemList::next(item)) {
        if (item->isContainer()) {
            fault = checkContainer(static_cast<const ContainerItem*>(item), reachable);
            if (!fault.empty())
                return fault;
        }
    }
    for (const StaticObject* part = lists.multiParts.head(); part; part = MultiPartList::next(part))
        reachable.add(part);
    // Land and the flying effects (owned by their effect windows) live only
    // in their cells: the grid is what reaches them.
    const WorldCellGrid& grid = worldCellGrid();
    for (int32_t index = 0; index < WorldCellGrid::kCellCount; ++index) {
        for (const WorldObject* object = grid.head(index); object; object = object->cellNext()) {
            if (isValidWorldObject(object) && (object->isLand() || object->isEffect()))
                reachable.add(object);
        }
    }
    fault = checkGrid(reachable);
    if (!fault.empty())
        return fault;

    // Every reachable object must be registered; with the size check after it, a registered object
    // that nothing reaches shows up as a count mismatch.
    const LiveObjectRegistry& registry = LiveObject<WorldObjectTree>::registry();
    for (const WorldObject* object : reachable.objects) {
        if (!registry.contains(static_cast<const LiveObject<WorldObjectTree>*>(object)))
            return describe("a reachable object is not in the registry", object);
    }
    if (registry.size() != reachable.objects.size()) {
        char text[120];
        std::snprintf(text, sizeof text, "the registry holds %zu objects but %zu are reachable", registry.size(),
            reachable.objects.size());
        return text;
    }
    return {};
}
