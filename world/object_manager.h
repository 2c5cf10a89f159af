#pragma once
// The object manager: the one place where the client's copy of the world
// changes on the server's word. The packet handlers decode the wire and call
// these operations with plain values; the windows read objects through
// findObjectBySerial. Every operation either applies the server's order or
// refuses it, and leaves the model consistent either way: no object in two
// places, no item inside itself, no pointer to a destroyed object kept by
// the model. Main thread only; times are tick-count milliseconds.

#include <cstdint>

class Item;
class Mobile;
class PlayerMobile;
class WorldObject;

// The one player object; null before start-up created it and after shutdown.
PlayerMobile* player();

// The serial the server confirmed for the player at login; container and
// item orders that name it mean the player.
uint32_t playerSerial();
// The player object exists and is dead.
bool isPlayerDead();
void setPlayerSerial(uint32_t serial);
// Every 100 passes of the main loop: the player object takes the serial the
// server announced, when that is set and differs. Another object holding it
// is destroyed first: two objects never share a serial.
void refreshPlayerObjectSerial();

// The bounds of what the world holds. A busy shard shows a few thousand
// objects (a crowded town: a few hundred characters and creatures with
// what they wear, the houses' furnishings, the open containers), a pile of
// a few dozen items on a tile and a handful of characters standing on one;
// the bounds stand well above all of these, and hold the work of a frame:
// every object is walked once a frame, every mobile steps and is drawn with
// its clothes, and every object of a cell is drawn, and each mobile looks
// through its cells (for a roof above it, a chair under it), whenever the
// cell is redrawn. Past a bound the object is dropped (a runtime debug line
// says so): a new item or mobile once the world holds kMaxWorldObjects
// (items, mobiles, corpses and multis alike, in the world, in containers
// or worn), a new mobile once it holds kMaxMobiles mobiles, a new object on
// a tile (its cell of the grid) that holds kMaxObjectsPerTile objects, a
// new mobile on one that holds kMaxMobilesPerTile mobiles, an item the
// server moves onto a full tile and a mobile it moves onto a tile full of
// mobiles. The player is never dropped.
inline constexpr int32_t kMaxWorldObjects = 65536;
inline constexpr int32_t kMaxMobiles = 4096;
inline constexpr int32_t kMaxObjectsPerTile = 256;
inline constexpr int32_t kMaxMobilesPerTile = 32;

// The player, or the newest item of the item list with that serial.
WorldObject* findObjectBySerial(uint32_t serial);
// The same, as an item (every object the server names is one).
Item* findItemBySerial(uint32_t serial);

// The class a new object of this serial and graphic is made of: a serial
// without the item bit makes a mobile, any other the graphic's item class.
enum class ObjectClass : uint8_t { Mobile, Corpse, MapItem, Spellbook, Container, Plain };
ObjectClass chooseObjectClass(uint32_t serial, uint16_t graphic);
ObjectClass chooseItemClass(uint16_t graphic);
// A new object of that class, detached, in the item list.
Item* createObject(uint32_t serial, uint16_t graphic, int8_t graphicOffset);
// A new item of the graphic's class whatever the serial (worn items and a
// refused drag put back are never mobiles).
Item* createItemObject(uint32_t serial, uint16_t graphic, int8_t graphicOffset);

// Object packets (world item, mobile moving, mobile incoming): creates or
// updates one item or mobile in the world. Refused (false) for the player's
// serial: the player moves by its own packets. Past the bounds above the
// object is dropped (false): a new one is not made, and an item moved onto
// a full tile, or a mobile onto a tile full of mobiles (but one whose death
// is still playing), is destroyed.
bool onObjectPacket(uint32_t serial, uint16_t graphic, int8_t graphicOffset, uint16_t amount, int32_t x, int32_t y,
    int8_t z, uint8_t direction, uint16_t hue, uint8_t flags);

// Container packets: creates an item inside a container, replacing an object
// with the same serial. Refused (false) when the container is unknown or not
// a container, and when the serial is the container's own, one of its
// parents' or the player's: destroying that object would take the container
// with it. Dropped (false, and the object it would replace destroyed) when
// the item would lie deeper than kMaxContainerDepth and when the world is
// full.
bool addItemToContainer(uint32_t serial, uint16_t graphic, int8_t graphicOffset, uint16_t amount, int32_t x,
    int32_t y, uint32_t containerSerial, uint16_t hue);

// Equipment of a mobile from the server: the item with `itemSerial` (found
// and taken from where it was, or made by its graphic) goes into `layer`.
// Refused (false) for an unknown mobile, a layer outside 0..29, and an item
// that is the mobile, one of its parents, or the player. Dropped (false,
// and a found item destroyed) when the item, or what it holds, would lie
// deeper than kMaxContainerDepth, and a new one when the world is full.
bool equipItemOnMobile(uint32_t mobileSerial, uint32_t itemSerial, uint16_t graphic, int32_t layer, uint16_t hue);

// The server's delete order. Refused (false) for unknown serials, the player
// and a dying mobile whose death is still linked to its corpse.
bool deleteObjectBySerial(uint32_t serial);

// Every frame: multi parts in and out of the world, objects out of range
// destroyed, the mobiles' frame steps, the tile animations.
void updateWorldObjects();
// The animated statics and items shown take their next frame when it is due.
void stepTileAnimations();
// After the server rewrote tile records that turn lights or animations on or
// off: the light and animated lists are made anew from the tile flags of
// everything in the world and of what the mobiles wear.
void rebuildLightAndAnimatedLists();
// Destroys what fell out of the update range.
void dropOutOfRangeObjects();
// The range shrank: the next frame drops what fell out of it, once however
// many times the range changed since, so that a packet changing it costs
// nothing that grows with the world.
void requestOutOfRangeDrop();
// How many times the item list has been walked whole (frames, drops,
// resets): what the work of a packet is counted by.
uint64_t itemListWalks();
// Empties the world (the player stays, without its equipment).
void clearWorld();
// Empties the world of every object but the player, which keeps its place in
// the world and what it wears and carries (a facet change).
void clearWorldBesidesPlayer();

// The part of the world resets (at login, on connect, when the session ends)
// that the objects own: the world cleared, the update range reset, nothing
// being dragged.
void resetWorldObjectsForSession();

// Start-up: every list empty, the drag state and the kept texts cleared; the
// tile tables are loaded by the tile-data step.
void initWorldObjects();
// Start-up: the one player object, with serial 0.
PlayerMobile* createPlayerObject();
// Shutdown: deletes the player object.
void deletePlayerObject();
// Called by the player's destructor.
void forgetPlayerObject(const PlayerMobile* object);
