/*
 * Keeps each item in the global item list and in an index of serials, and moves items between four
 * places: detached, the world grid, a container's content list and a mobile's layer slot. Every
 * move starts with detach, which undoes whatever place the item holds and tells the window
 * services once the new state is set. enterContainer and equipOn then link the item to its new
 * parent and add its held depth to the parent's count, and leaveParent takes that count away
 * again. The serial index chains the items of one serial newest first by birth number, so lookups
 * and changeSerial follow the list's order.
 */
#include "world/item.h"

#include "world/container_item.h"
#include "world/mobile.h"
#include "world/tile_data.h"
#include "world/world_services.h"

#include <cstdlib>
#include <unordered_map>

namespace {

constexpr uint16_t kVendorStockGraphic = 11000;
constexpr uint16_t kSortedByYGraphic = 4006;
constexpr int32_t kMaxLiftableWeight = 90;

// The two container graphics whose contents enterContainer keeps in rising order of amount.
bool isBookContainerGraphic(uint16_t graphic) { return graphic == 3834 || graphic == 3643; }

} // namespace

ItemList& itemList()
{
    static ItemList list;
    return list;
}

ItemPool& itemPool()
{
    static ItemPool pool;
    return pool;
}

namespace {

// Each constructor takes the next value, so a larger birth always means a newer item, the same
// order pushFront gives the item list.
uint64_t g_births = 0;

// The newest item of each serial of the item list; older ones of the same
// serial hang from it (a dying mobile keeps its serial with bit 31 set, and
// a serial the server gives again may meet it there).
std::unordered_map<uint32_t, Item*>& serialIndex()
{
    static std::unordered_map<uint32_t, Item*> index;
    return index;
}

} // namespace

Item* newestItemWithSerial(uint32_t serial)
{
    auto found = serialIndex().find(serial);
    if (found == serialIndex().end())
        return nullptr;
    // An item whose serial was written over without changeSerial is not
    // found by the serial it had.
    for (Item* item = found->second; item; item = item->m_olderSameSerial) {
        if (item->serial == serial)
            return item;
    }
    return nullptr;
}

// Puts the item at the front of its serial's chain as the newest. Only the constructor calls it,
// when this item's birth is the largest so far. m_indexedSerial keeps the key, so leaving later
// finds the right map slot even if serial was written over directly.
void Item::joinSerialIndex()
{
    Item*& newest = serialIndex()[serial];
    m_indexedSerial = serial;
    m_indexed = true;
    m_newerSameSerial = nullptr;
    m_olderSameSerial = newest;
    if (newest)
        newest->m_newerSameSerial = this;
    newest = this;
}

// When the item was the newest, the map slot passes to the next older item, or is erased when none
// is left, so the map never holds an empty chain. A second call does nothing.
void Item::leaveSerialIndex()
{
    if (!m_indexed)
        return;
    if (m_olderSameSerial)
        m_olderSameSerial->m_newerSameSerial = m_newerSameSerial;
    if (m_newerSameSerial) {
        m_newerSameSerial->m_olderSameSerial = m_olderSameSerial;
    } else if (m_olderSameSerial) {
        serialIndex()[m_indexedSerial] = m_olderSameSerial;
    } else {
        serialIndex().erase(m_indexedSerial);
    }
    m_indexed = false;
    m_newerSameSerial = nullptr;
    m_olderSameSerial = nullptr;
}

void Item::leaveItemList()
{
    leaveSerialIndex();
    itemList().remove(this);
}

// Example: a serial holds items born 12 and 5, newest first. An item born 9 that changes to it
// walks past 12, stops at 5 and goes between them. An item that was not indexed stays out of the
// index.
void Item::changeSerial(uint32_t newSerial)
{
    const bool indexed = m_indexed;
    leaveSerialIndex();
    serial = newSerial;
    // The item keeps its place by age among the items of its new serial, as
    // in the item list.
    if (!indexed)
        return;
    Item*& newest = serialIndex()[serial];
    m_indexedSerial = serial;
    m_indexed = true;
    Item* newer = nullptr;
    Item* older = newest;
    while (older && older->m_birth > m_birth) {
        newer = older;
        older = older->m_olderSameSerial;
    }
    m_newerSameSerial = newer;
    m_olderSameSerial = older;
    if (older)
        older->m_newerSameSerial = this;
    if (newer)
        newer->m_olderSameSerial = this;
    else
        newest = this;
}

// The flag is needed because a derived destructor calls this before Item's own destructor calls it
// again.
void Item::announceDestruction()
{
    if (m_destructionAnnounced)
        return;
    m_destructionAnnounced = true;
    worldService<ObjectViews>().objectDestroyed(*this);
}

Item* allocItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset)
{
    return itemPool().allocate(serial, graphic, graphicOffset);
}

// Only the low 14 bits of the graphic are kept. By the time the constructor returns, the item
// heads the list and is the newest of its serial, so it can be found at once.
Item::Item(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset)
    : serial(itemSerial)
{
    graphic = itemGraphic & 0x3FFF;
    graphicOffset = itemGraphicOffset;
    drawGraphic = remappedDrawGraphic(graphic);
    m_birth = ++g_births;
    itemList().pushFront(this);
    joinSerialIndex();
}

// The windows are told first, while the item is still whole. Leaving the item list comes last, so
// the item is found by its serial until the end.
Item::~Item()
{
    announceDestruction();
    detach();
    releaseMulti();
    worldLists().multiParts.remove(this);
    leaveItemList();
}

void Item::destroy() { itemPool().release(this); }

void Item::setMultiPosition(int32_t atX, int32_t atY, int32_t atZ, int32_t multiId)
{
    worldService<MultiComponents>().updatePosition(*this, atX, atY, atZ, multiId);
}

// Passing the list the item already owns does nothing, so a kept list is never released.
void Item::replaceMulti(MultiComponentList* list)
{
    if (list == m_multi)
        return;
    releaseMulti();
    m_multi = list;
}

void Item::releaseMulti()
{
    if (!m_multi)
        return;
    MultiComponentList* multi = m_multi;
    m_multi = nullptr;
    worldService<MultiComponents>().release(multi);
}

bool Item::isWorn() const
{
    return m_container && m_container->isMobile() && static_cast<const Mobile*>(m_container)->layerItem(layer) == this;
}

// Example: an item without flag 0x20 whose tile weight is 90 is liftable; one of weight 91 is not.
bool Item::isLiftable() const
{
    return (flags & kObjectLiftable) || tileData().item(tileIndex()).weight <= kMaxLiftableWeight;
}

// Each axis is checked on its own, which makes the range a square, measured from the outermost
// parent's cell. Example: range 2, bag at (12, 11), query at (10, 10): the distances are 2 and 1,
// so the item is within range.
bool Item::isWithinRangeOf(int32_t range, int32_t atX, int32_t atY) const
{
    if (isPlayer())
        return true;
    if (m_multi)
        range += worldService<MultiComponents>().extent(m_multi);
    const Item& top = outermost();
    return std::abs(atX - top.x) <= range && std::abs(atY - top.y) <= range;
}

void Item::anchorPoint(int32_t& anchorX, int32_t& anchorY) const { StaticObject::anchorPoint(anchorX, anchorY); }

bool Item::isInside(const Item& container) const
{
    for (const Item* parent = m_container; parent; parent = parent->m_container) {
        if (parent == &container)
            return true;
    }
    return false;
}

const Item& Item::outermost() const
{
    const Item* top = this;
    while (top->m_container)
        top = top->m_container;
    return *top;
}

int32_t Item::depth() const
{
    int32_t levels = 0;
    for (const Item* parent = m_container; parent; parent = parent->m_container)
        ++levels;
    return levels;
}

// Only the container classes keep a held depth; any other item counts 0.
int32_t Item::heldDepth() const
{
    return isContainer() ? static_cast<const ContainerItem*>(this)->m_heldDepth : 0;
}

// Example: a container at depth 63 takes an empty item (63 + 1 + 0 = 64) but refuses a bag that
// holds items (63 + 1 + 1 = 65).
bool Item::hasRoomInside(int32_t heldLevels) const { return depth() + 1 + heldLevels <= kMaxContainerDepth; }

void Item::leaveWorld()
{
    // An object kept out of the grid on purpose stays where it is when asked
    // to leave; moves and destruction detach it all the same.
    if (placeable == 0)
        return;
    detach();
}

// The caller must make sure there is a parent. A listed item leaves the content list; a worn one
// leaves its layer slot, clearing the mobile's hands or mounted state for those layers. Either way
// the parent's held-depth count loses this item's levels.
void Item::leaveParent()
{
    Item* parent = m_container;
    if (ContentList::isLinked(this)) {
        static_cast<ContainerItem*>(parent)->m_contents.remove(this);
    } else if (parent->isMobile()) {
        auto* wearer = static_cast<Mobile*>(parent);
        if (layer < kLayerCount && wearer->m_layers[layer] == this) {
            wearer->m_layers[layer] = nullptr;
            if (layer == Mobile::kHandLayerOne || layer == Mobile::kHandLayerTwo)
                wearer->handsBusy = 0;
            if (layer == Mobile::kMountLayer)
                wearer->mounted = 0;
            worldService<PaperdollViews>().layersChanged(*wearer);
        }
    }
    static_cast<ContainerItem*>(parent)->countChild(heldDepth(), -1);
    m_container = nullptr;
}

// The parent is saved first because leaveParent clears m_container. The container views are told
// about that saved parent only after detached is set. A player in the world has no parent, so it
// takes its light modifier out of the personal light instead.
void Item::detach()
{
    if (detached)
        return;
    Item* parent = m_container;
    if (parent && parent->isMobile())
        parent->invalidate();
    if (isPlaced())
        removeFromGrid();
    leaveTileLists();
    if (parent) {
        if (parent->isCorpse())
            parent->invalidate();
        leaveParent();
    } else if (lightModifier != 0 && isPlayer()) {
        worldService<WorldLights>().changePersonalLight(-lightModifier);
    }
    worldLists().world.remove(this);
    detached = true;
    worldService<ObjectViews>().objectLeftWorld(*this);
    if (parent)
        worldService<ContainerViews>().itemLeft(*parent, *this);
}

void Item::enterWorldAt(int32_t atX, int32_t atY, int32_t atZ)
{
    detach();
    StaticObject::enterWorldAt(atX, atY, atZ);
    if (isPlayer() && lightModifier != 0)
        worldService<WorldLights>().changePersonalLight(lightModifier);
}

// Every refusal is checked before detach, so a false return leaves the item where it was.
bool Item::enterContainer(ContainerItem& container, int32_t atX, int32_t atY, int32_t atZ)
{
    if (&container == this || container.isInside(*this) || isPlayer() || !fitsInside(container))
        return false;
    detach();
    x = int16_t(atX);
    y = int16_t(atY);
    z = int16_t(atZ);
    ContentList& contents = container.m_contents;
    // The sorted kinds take the item after the last one that comes before it
    // in their order, found by a walk from the end of the order, where
    // contents sent in order arrive; the others take it first.
    auto comesBefore = [this, &container](const Item& other) {
        if (container.graphic == kVendorStockGraphic)
            return other.x < x;
        if (container.graphic == kSortedByYGraphic)
            return other.y > y;
        return other.amount < amount;
    };
    // Example for a vendor's stock ordered by x: the contents sit at x 1, 3 and 5, and a new item
    // arrives at x 4. The walk passes 5, stops at 3, and the item goes before 5. When nothing
    // comes before it, after is null and the item goes first.
    Item* before = contents.head();
    if (container.graphic == kVendorStockGraphic || container.graphic == kSortedByYGraphic
        || isBookContainerGraphic(container.graphic)) {
        Item* after = contents.tail();
        for (int32_t steps = 0; after && !comesBefore(*after) && steps < kMaxSortWalk; ++steps)
            after = ContentList::prev(after);
        before = after ? ContentList::next(after) : contents.head();
    }
    contents.insertBefore(before, this);
    m_container = &container;
    container.countChild(heldDepth(), 1);
    detached = false;
    worldService<ContainerViews>().itemEntered(container, *this);
    // A corpse lying in the world is sorted again with what it now holds.
    if (container.isCorpse() && !container.container() && !container.isDetached())
        container.place();
    return true;
}

bool Item::equipOn(Mobile& mobile, int32_t layerNumber)
{
    if (layerNumber < 0 || layerNumber >= kLayerCount)
        return false;
    if (static_cast<Item*>(&mobile) == this || mobile.isInside(*this) || isPlayer() || !fitsInside(mobile))
        return false;
    detach();
    Item* occupant = mobile.m_layers[size_t(layerNumber)];
    if (occupant)
        occupant->destroy();
    layer = uint8_t(layerNumber);
    mobile.m_layers[size_t(layerNumber)] = this;
    m_container = &mobile;
    mobile.countChild(heldDepth(), 1);
    detached = false;
    if (layerNumber == Mobile::kHandLayerOne || layerNumber == Mobile::kHandLayerTwo)
        mobile.handsBusy = 1;
    if (layerNumber == Mobile::kMountLayer) {
        mobile.mounted = 1;
        // A mount that was playing an action stops it; if that ended its
        // life, the slot was emptied by its destruction.
        if (isMobile() && static_cast<Mobile*>(this)->animationRunning) {
            if (worldService<MobileAnimator>().stopMobileAnimation(*static_cast<Mobile*>(this), false))
                return true;
        }
    }
    // An item in layer 0 is neither added as a light source nor shown on the paperdoll.
    if (layerNumber == 0)
        return true;
    // The isLinked check stops an item that is equipped again from joining the light list twice.
    if (isLightSourceObject(graphic, tileIndex()) && !LightSourceList::isLinked(this)) {
        worldLists().lightSources.pushFront(this);
        worldService<WorldLights>().invalidateLight(*this);
    }
    worldService<PaperdollViews>().layersChanged(mobile);
    return true;
}

void Item::refreshStatusBars(int32_t kind)
{
    if (kind == 1 || kind == 2)
        worldService<ObjectViews>().refreshStatusBars(*this, kind);
}

// The hidden notice fires only on the change from shown to hidden, because object.flags still
// holds the old value until the last line.
void setObjectFlags(Item& object, uint8_t flags)
{
    if (object.isMobile()) {
        auto& mobile = static_cast<Mobile&>(object);
        if (!object.isPlayer() && (flags & kObjectHidden) && !(object.flags & kObjectHidden))
            worldService<ObjectViews>().mobileHidden(mobile);
        mobile.warMode = (flags & kObjectWarMode) && !mobile.isDead() ? 1 : 0;
    }
    object.flags = flags;
}

void setLightModifier(Item& object, int32_t value)
{
    if (!object.isPlayer() || value == object.lightModifier)
        return;
    // Entering and leaving the world add and take away the whole modifier,
    // so a change counts only while the player is in the world.
    if (!object.isDetached() && !object.container())
        worldService<WorldLights>().changePersonalLight(value - object.lightModifier);
    object.lightModifier = value;
}
