#pragma once
// Item: a world object the server names by a 32-bit serial (bit 30 set for
// items, clear for mobiles). Every item is in the global item list from its
// creation to its destruction, and is in exactly one of four places:
// detached (nowhere yet), in the world, in a container's content list, or
// worn in one layer slot of a mobile. The container link names the parent in
// the last two cases. Moving an item always leaves the old place before the
// new one is entered, and a move that would put an item inside itself is
// refused, so the parent links never form a cycle; nor may items nest deeper
// than kMaxContainerDepth, so every walk up the parent links is short.
// Destroying a container destroys what it holds, level after level from one
// loop, never by a call per level. Plain items come from a pool of 64-object
// blocks. Main thread only.

#include "world/static_object.h"
#include "world/status_values.h"

#include <cstdint>
#include <map>
#include <string>

class ContainerItem;
class Mobile;
class MultiComponentList;

// The server's status flags of an object.
enum ObjectFlag : uint8_t {
    kObjectLiftable = 0x20,
    kObjectWarMode = 0x40,
    kObjectHidden = 0x80,
};

constexpr uint32_t kItemSerialBit = 0x40000000;
constexpr uint32_t kDyingSerialBit = 0x80000000;
constexpr int32_t kLayerCount = 30;
// How many containers may hold an item, one inside another; a mobile holds
// what it wears and carries, so the player's backpack lies at depth 1 and a
// bag in it at depth 2. A character nests a few levels (a pouch in a bag in
// the backpack); the desktop file writes and reopens open containers down to
// this depth. A move or a new item that would lie deeper is refused.
constexpr int32_t kMaxContainerDepth = 64;
// The most items a sorted container (a vendor's stock, a book case) passes
// over to find a new item's place. A real one holds a few hundred; one that
// holds more and gets its items out of order takes an item where the walk
// stopped, so that one item never costs a walk of thousands.
constexpr int32_t kMaxSortWalk = 1024;

class Item : public StaticObject {
public:
    Item(uint32_t itemSerial, uint16_t itemGraphic, int8_t itemGraphicOffset);
    ~Item() override;

    // Gives a plain item back to the item pool.
    void destroy() override;
    bool isDynamic() const override { return true; }
    void leaveWorld() override;
    bool dropsWhenOffGrid() const override { return m_multi == nullptr; }
    void enterWorldAt(int32_t atX, int32_t atY, int32_t atZ) override;
    bool isWorn() const override;
    bool isLiftable() const override;
    // True from the moment the windows are told it goes: it is still found
    // by its serial then, but a window must not take it (again) as its own,
    // since its address is the next item's once it has gone.
    bool isGoing() const { return m_destructionAnnounced; }
    void anchorPoint(int32_t& anchorX, int32_t& anchorY) const override;
    // Measured from the outermost parent, widened by a multi's extent.
    bool isWithinRangeOf(int32_t range, int32_t atX, int32_t atY) const override;
    bool rangesFromOwnCell() const override { return false; }

    // Puts the item into `container` at a position inside it, keeping the
    // container's order. False (and nothing changed) when the container is
    // not a container, is this item, or lies inside it, when the item is the
    // player, and when the item or what it holds would lie deeper than
    // kMaxContainerDepth.
    bool enterContainer(ContainerItem& container, int32_t atX, int32_t atY, int32_t atZ);
    // Puts the item into layer `layer` of `mobile`. An item already in that
    // slot is destroyed (the server gave the slot to this one). False (and
    // nothing changed) for a layer outside 0..29, for the mobile itself or
    // one of its parents, for the player, and for an item that would lie
    // (or hold items) deeper than kMaxContainerDepth.
    bool equipOn(Mobile& mobile, int32_t layer);
    // Whether `container` is one of the item's ancestors.
    bool isInside(const Item& container) const;
    // The outermost parent (the item itself when it has none).
    const Item& outermost() const;
    // How many containers hold the item (0 for one in the world).
    int32_t depth() const;
    // How many levels of items lie inside it: 0 when it holds nothing, 1
    // when it holds items that hold nothing, and so on.
    int32_t heldDepth() const;
    // Whether something holding items `heldLevels` levels deep may lie
    // inside this item within kMaxContainerDepth (0 for an item that holds
    // nothing).
    bool hasRoomInside(int32_t heldLevels = 0) const;
    // Whether the item, and everything inside it, would lie within
    // kMaxContainerDepth inside `container`.
    bool fitsInside(const Item& container) const { return container.hasRoomInside(heldDepth()); }

    // The serial the server names a dying mobile by (bit 31 set) or the
    // player's confirmed one: lookups by serial follow the change.
    void changeSerial(uint32_t newSerial);

    // Leaves whatever place it is in (world, container or layer) and becomes
    // detached, even when placeable is 0.
    void detach();

    // Kind 1 or 2: every status window of the object is redrawn.
    void refreshStatusBars(int32_t kind);

    Item* container() const { return m_container; }
    MultiComponentList* multi() const { return m_multi; }
    // Sets the multi item at (x, y, z) as multi `multiId`: its component list
    // is built when missing or made for another id, and its pieces placed.
    void setMultiPosition(int32_t atX, int32_t atY, int32_t atZ, int32_t multiId);
    // Gives the item a new component list (null: none), releasing the old.
    void replaceMulti(MultiComponentList* list);

    uint32_t serial = 0;
    // The server flags: 0x20 liftable, 0x40 war mode, 0x80 hidden.
    uint8_t flags = 0;
    // The layer while worn.
    uint8_t layer = 0;
    // The player's own light as the server last sent it.
    int32_t lightModifier = 0;
    // The name the server gave (a vendor's buy list names its items).
    std::string nameText;
    // A vendor item's price, from the buy list (0: none).
    uint32_t price = 0;
    // Filled by the status-flag packet, read by the status bar.
    StatusValues statusFlags;

    ListHook<Item> itemLink;
    ListHook<Item> contentLink;

protected:
    // Parent bookkeeping for the container classes; only Item and its
    // container classes move items between parents.
    friend class ContainerItem;
    friend class Mobile;
    Item* m_container = nullptr;
    MultiComponentList* m_multi = nullptr;

    // Leaves the item list, and so every lookup by serial.
    void leaveItemList();
    // Tells the window families the object goes, once. A class derived from
    // Item calls it first in its own destructor, so that they see the object
    // as what it is (a mobile, with its windows and its trade), not as the
    // plain item the base destructor is left with.
    void announceDestruction();

private:
    friend Item* newestItemWithSerial(uint32_t serial);
    void releaseMulti();
    void leaveParent();
    void joinSerialIndex();
    void leaveSerialIndex();

    // The items of one serial, newest first, from the index of serials;
    // the birth number orders them as the item list does.
    uint64_t m_birth = 0;
    uint32_t m_indexedSerial = 0;
    bool m_indexed = false;
    bool m_destructionAnnounced = false;
    Item* m_newerSameSerial = nullptr;
    Item* m_olderSameSerial = nullptr;
};

using ItemList = IntrusiveList<Item, &Item::itemLink>;
// Every item from its creation to its destruction, newest first.
ItemList& itemList();
// The newest item of the item list with that serial, or null; found through
// an index of serials kept with the list, so a lookup costs the same however
// many items the world holds.
Item* newestItemWithSerial(uint32_t serial);

using ItemPool = ObjectPool<Item, 64>;
ItemPool& itemPool();

// A plain item from the pool at the head of the item list; amount, hues and
// position are the caller's.
Item* allocItem(uint32_t serial, uint16_t graphic, int8_t graphicOffset);

// Stores the server flags. A mobile other than the player that becomes
// hidden loses every window it owns; a mobile's war mode follows bit 0x40,
// never while it is dead.
void setObjectFlags(Item& object, uint8_t flags);
// The personal-light packet: only for the player, by each change of value.
void setLightModifier(Item& object, int32_t value);
