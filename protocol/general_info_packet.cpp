/*
 * Decodes the sub-commands of the 0xBF general-information packet and builds the client's own 0xBF
 * requests. handleGeneralInfo reads the sub-command word, drops most sub-commands from a shard
 * that is not shown, and dispatches the rest to a reader per sub-command. Each reader reads its
 * fields and acts only while reader.ok() holds. For a shard behind the shown one, state such as
 * step keys, facet, difference counts and movement flags goes into currentSession() rather than
 * onto the live player or map. Each send helper fills a PacketStorage<32> through
 * buildGeneralInfoPacket and sends it only if the buffer has not failed and a game connection
 * exists.
 */
#include "protocol/general_info_packet.h"

#include "core/wide_text.h"
#include "data/difference_lists.h"
#include "data/server_features.h"
#include "data/settings_registry.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/property_cache.h"
#include "net/buffered_connection.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "net/shard_sessions.h"
#include "protocol/combat_packets.h"
#include "protocol/packet_reader.h"
#include "protocol/packet_session.h"
#include "protocol/property_revisions.h"
#include "protocol/window_walks.h"
#include "protocol/world_object_packets.h"
#include "protocol/world_packet_windows.h"
#include "world/facets.h"
#include "world/house_designer_view.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/object_manager.h"

#include <span>

namespace {

// kHouseDesignRequest and the last four values are sub-commands this client sends. All the others
// are received and dispatched in handleGeneralInfo.
enum Sub : uint16_t {
    kStepKeys = 0x01,
    kStepKey = 0x02,
    kHelpMail = 0x03,
    kCloseGeneric = 0x04,
    kParty = 0x06,
    kFacet = 0x08,
    kPropertyRevision = 0x10,
    kDifferenceCounts = 0x11,
    kContextMenu = 0x14,
    kCloseByKind = 0x16,
    kHelpControl = 0x17,
    kDifferenceList = 0x18,
    kDeadAndLocks = 0x19,
    kSpellbook = 0x1B,
    kHouseRevision = 0x1D,
    kHouseDesignRequest = 0x1E,
    kHouseCommand = 0x20,
    kAbilityReset = 0x21,
    kDamage = 0x22,
    kSpellToggle = 0x25,
    kMovementFlags = 0x26,
    kIgnoredText = 0x27,
    kRaceChange = 0x2A,
    kUsePrimary = 0x09,
    kUseSecondary = 0x0A,
    kPointerClick = 0x07,
    kStatusBarClosed = 0x0C,
};

// One key for each walk-key slot the player has.
constexpr int32_t kStepKeyCount = PlayerMobile::kWalkKeyCount;
// Tags with special meaning in the equipment list. Any other tag is an attribute followed by a u16
// value.
constexpr uint32_t kEndOfList = 0xFFFFFFFF;
constexpr uint32_t kCrafterEntry = 0xFFFFFFFD;
constexpr uint32_t kUnidentifiedEntry = 0xFFFFFFFC;
// Attributes beyond this count are still read, so the list stays aligned, but they are not kept.
constexpr size_t kMaxEquipAttributes = 10;
// Context-menu text ids are this base plus the u16 on the wire: for example, 14 gives 3000014.
constexpr uint32_t kContextMenuTextBase = 3000000;
using InfoRequestStorage = PacketStorage<32>;

// Reads exactly size bytes as text and widens them.
std::u16string widenField(PacketReader& reader, int32_t size)
{
    return bytesToWideString(reader.fixedText(size, size_t(size)));
}

// All keys are read before any is used, so a short packet changes nothing. On the shown shard the
// keys go into the player's slots by index, and with no player they are dropped. A shard behind
// the shown one gets the whole array in its session.
void stepKeys(PacketReader& reader)
{
    std::array<uint32_t, kStepKeyCount> keys {};
    for (uint32_t& key : keys)
        key = reader.u32();
    if (!reader.ok())
        return;
    if (fromShownShard()) {
        if (PlayerMobile* self = player()) {
            for (int32_t i = 0; i < kStepKeyCount; ++i)
                self->setWalkKey(keys[size_t(i)], i);
        }
        return;
    }
    currentSession()->walkKeys = keys;
}

// This runs only for the shown shard. With a player, the key is added through addWalkKey. Without
// one, it fills the first zero slot of the session's keys, and it is dropped when no slot is zero.
void stepKey(PacketReader& reader)
{
    uint32_t key = reader.u32();
    if (!reader.ok() || !fromShownShard())
        return;
    if (PlayerMobile* self = player()) {
        self->addWalkKey(key);
        return;
    }
    if (ShardSession* session = currentSession()) {
        for (uint32_t& slot : session->walkKeys) {
            if (slot == 0) {
                slot = key;
                return;
            }
        }
    }
}

// Four fixed-size text fields of 32, 32, 32 and 128 bytes, in this order.
void helpMail(PacketReader& reader)
{
    std::u16string address = widenField(reader, 32);
    std::u16string name = widenField(reader, 32);
    std::u16string subject = widenField(reader, 32);
    std::u16string body = widenField(reader, 128);
    if (reader.ok())
        service<HelpMailWindows>().composeMail(address, name, subject, body);
}

// For a shard behind the shown one, the facet is kept in its session. setFacet is then called with
// the map view's current facet, so the shown map keeps the facet it had.
void facetChange(PacketReader& reader)
{
    uint8_t facet = reader.u8();
    // Only a facet of the table can be shown: another would leave the map
    // without sizes and files.
    if (!reader.ok() || !isValidFacet(facet))
        return;
    if (fromShownShard()) {
        setFacet(facet);
        return;
    }
    currentSession()->facet = facet;
    setFacet(mapView().currentFacet);
}

// The older list that servers without property lists send instead of a
// revision. It ends at its end mark, at the unidentified mark, or where
// the packet ends, whichever comes first.
void equipmentInformation(PacketReader& reader)
{
    // The serial and the name text come before the list. Nothing is shown if either is missing.
    EquipInfo info;
    info.serial = reader.u32();
    info.nameText = reader.u32();
    if (!reader.ok())
        return;
    for (;;) {
        uint32_t tag = reader.u32();
        if (!reader.ok() || tag == kEndOfList)
            break;
        if (tag == kUnidentifiedEntry) {
            info.identified = false;
            break;
        }
        // A crafter entry carries a u16 length and then that many bytes of text, not a value.
        if (tag == kCrafterEntry) {
            uint16_t length = reader.u16();
            std::string crafter = reader.fixedText(length, length);
            if (!reader.ok())
                break;
            info.hasCrafter = true;
            info.crafter = crafter;
            continue;
        }
        // The value is read even after the cap is reached, so the next tag lines up.
        uint16_t value = reader.u16();
        if (!reader.ok())
            break;
        if (info.attributes.size() < kMaxEquipAttributes)
            info.attributes.push_back({ tag, value });
    }
    // The window opens only for an object the client knows.
    if (findObjectBySerial(info.serial))
        service<EquipInfoWindows>().showEquipInfo(info);
}

// Without character-list flag 5 and outside edit-server mode, the same bytes are read as the older
// equipment list. Otherwise the request form is reset to 0, and the serial and revision go to
// refreshStalePropertyList.
void propertyRevision(PacketReader& reader)
{
    if (!characterListFlag(5) && !editServerMode()) {
        equipmentInformation(reader);
        return;
    }
    setPropertyRequestForm(0);
    uint32_t serial = reader.u32();
    uint32_t revision = reader.u32();
    if (reader.ok())
        refreshStalePropertyList(serial, revision);
}

// The counts of one facet's difference lists, as the server told them: in
// force for the shard shown (true when they changed); a shard behind it
// keeps them in its session until it is shown.
bool storeDifferenceCounts(int facet, uint32_t statics, uint32_t map)
{
    // The facet indexes differenceLimits directly. Callers pass 0 or 1, or an index below
    // kDifferenceFacetCount.
    if (!fromShownShard()) {
        currentSession()->world.differenceLimits[size_t(facet)] = { statics, map };
        return false;
    }
    return differenceLists().setLimits(facet, statics, map);
}

// On the wire, the statics counts of facets 0 and 1 come first and the two map counts follow. Both
// stores run before the test, so facet 1 is stored even when facet 0 already changed.
void differenceCounts(PacketReader& reader)
{
    uint32_t statics0 = reader.u32();
    uint32_t statics1 = reader.u32();
    uint32_t map0 = reader.u32();
    uint32_t map1 = reader.u32();
    if (!reader.ok())
        return;
    // The ten list files are read again only for counts that changed: a
    // server repeating its counts costs no file reads.
    const bool first = storeDifferenceCounts(0, statics0, map0);
    const bool second = storeDifferenceCounts(1, statics1, map1);
    if (first || second)
        loadDifferenceLists();
}

// Pairs at an index at or above kDifferenceFacetCount are read but ignored.
void differenceList(PacketReader& reader)
{
    uint32_t count = reader.u32();
    if (!reader.ok())
        return;
    // The count is the server's word; the pairs end where the packet does.
    bool changed = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t statics = reader.u32();
        uint32_t map = reader.u32();
        if (!reader.ok())
            break;
        if (i < uint32_t(kDifferenceFacetCount) && storeDifferenceCounts(int(i), statics, map))
            changed = true;
    }
    // As for the two-facet form: the same counts again read no file.
    if (changed)
        loadDifferenceLists();
}

// The player's movement flags: on the player of the shard shown, in the
// session of a shard behind it.
void movementFlags(PacketReader& reader)
{
    uint8_t flags = reader.u8();
    if (!reader.ok())
        return;
    if (!fromShownShard()) {
        currentSession()->world.movementFlags = flags;
        return;
    }
    if (PlayerMobile* self = player())
        self->speedMode = flags;
}

// The first u16 is skipped. Each entry has a tag, a text offset and flags. Flags 0x84 and 0x40
// each add a u16 that is skipped, and flag 0x20 adds a hue. If any entry is cut short, the whole
// menu is dropped, and an unknown serial shows nothing.
void contextMenu(PacketReader& reader)
{
    reader.u16();
    uint32_t serial = reader.u32();
    uint8_t count = reader.u8();
    if (!reader.ok() || !findObjectBySerial(serial))
        return;
    std::vector<ContextMenuEntry> entries;
    for (uint8_t i = 0; i < count; ++i) {
        ContextMenuEntry entry;
        entry.tag = reader.u16();
        entry.textId = kContextMenuTextBase + reader.u16();
        entry.flags = reader.u16();
        if (entry.flags & 0x84)
            reader.u16();
        if (entry.flags & 0x40)
            reader.u16();
        if (entry.flags & 0x20)
            entry.hue = reader.u16();
        if (!reader.ok())
            return;
        entries.push_back(entry);
    }
    service<ContextMenuWindows>().contextMenu(serial, entries);
}

// Command 1 carries a topic and a value, and commands 3 to 5 carry only a value. Other commands
// carry no fields, so topic and value stay 0.
void helpControl(PacketReader& reader)
{
    uint8_t command = reader.u8();
    uint32_t topic = 0;
    uint8_t value = 0;
    if (command == 1) {
        topic = reader.u32();
        value = reader.u8();
    } else if (command >= 3 && command <= 5) {
        value = reader.u8();
    }
    if (reader.ok())
        service<HelpWindows>().helpControl(command, topic, value);
}

// The dead flag is applied before the level is checked, so it still takes effect when the lock
// byte is missing.
void deadFlagAndLocks(PacketReader& reader)
{
    uint8_t level = reader.u8();
    uint32_t serial = reader.u32();
    uint8_t flag = reader.u8();
    if (!reader.ok())
        return;
    // The player's serial resolves to the player. Any other serial is looked up as an item, and
    // the flag is applied only when the result is a mobile.
    Item* object = isPlayerSerial(serial) ? player() : findItemBySerial(serial);
    Mobile* mobile = object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
    if (mobile)
        mobile->setDeadFlag(flag != 0);
    if (level < 2)
        return;
    uint8_t locks = reader.u8();
    if (!reader.ok())
        return;
    // Two bits for each stat: strength in bits 4–5, dexterity in bits 2–3, intelligence in bits
    // 0–1. For example, 0x24 gives 2, 1 and 0. If any stat reads 3, the update is dropped.
    uint8_t strength = (locks >> 4) & 3;
    uint8_t dexterity = (locks >> 2) & 3;
    uint8_t intelligence = locks & 3;
    if (mobile && strength != 3 && dexterity != 3 && intelligence != 3)
        service<StatusWindows>().statLocksChanged(serial, strength, dexterity, intelligence);
}

// The first u16 is skipped. Then come the book's serial, its graphic, the first spell number and
// an 8-byte bit mask of spells.
void spellbookContent(PacketReader& reader)
{
    reader.u16();
    uint32_t serial = reader.u32();
    uint16_t graphic = reader.u16();
    uint16_t first = reader.u16();
    std::array<uint8_t, 8> bits {};
    for (uint8_t& byte : bits)
        byte = reader.u8();
    if (reader.ok())
        service<SpellbookWindows>().spellbookContent(serial, graphic, first, bits);
}

// A cached design with the same revision is applied to the house. Otherwise any stale copy is
// removed and the design is requested from the server. In either case, a player who is designing
// this very house is told that its design was revised.
void houseRevision(PacketReader& reader)
{
    uint32_t house = reader.u32();
    uint32_t revision = reader.u32();
    if (!reader.ok())
        return;
    MultiCache& cache = multiCache();
    MultiCacheEntry* cached = cache.find(house);
    if (cached && cached->revision == int32_t(revision)) {
        cache.applyToHouse(house);
    } else {
        if (cached)
            cache.remove(house);
        sendHouseDesignRequest(house);
    }
    HouseDesignWindows& designer = service<HouseDesignWindows>();
    if (worldService<HouseDesignerView>().isPlayerInDesign() && designer.designedHouse() == house)
        designer.designRevised();
}

// Commands 1 and 2 add and remove a piece through the designer. Command 3 removes the piece from
// the item's multi itself and then sets the multi position again with the same coordinates and
// multi id. Commands 4 and 5 begin and end customizing, and every other command is ignored.
void houseCommand(PacketReader& reader)
{
    uint32_t house = reader.u32();
    uint8_t command = reader.u8();
    uint16_t graphic = reader.u16();
    // The piece's place is an offset from the house: west and north of its
    // centre are negative.
    int32_t x = reader.i16();
    int32_t y = reader.i16();
    int32_t z = reader.i8();
    if (!reader.ok())
        return;
    HouseDesignWindows& designer = service<HouseDesignWindows>();
    switch (command) {
    case 1:
        designer.addComponent(house, graphic, x, y, z);
        break;
    case 2:
        designer.removeComponent(house, graphic, x, y, z);
        break;
    case 3:
        if (Item* object = findItemBySerial(house); object && object->multi()) {
            object->multi()->removeAt(x, y, z);
            object->setMultiPosition(object->x, object->y, object->z, object->multi()->multiId());
        }
        break;
    case 4:
        designer.beginCustomizing(house);
        break;
    case 5:
        designer.endCustomizing(house);
        break;
    default:
        break;
    }
}

// The first byte is skipped, and an amount of 0 shows no number.
void damage(PacketReader& reader)
{
    reader.u8();
    uint32_t serial = reader.u32();
    uint8_t amount = reader.u8();
    if (!reader.ok() || amount == 0)
        return;
    showDamageNumber(serial, amount);
}

// With the top bit clear, the window opens and a nonzero second value is lowered by one: for
// example, 3 becomes 2, while 0 stays 0. When the window closes, the second value is passed on
// unchanged, top bit included.
void raceChange(PacketReader& reader)
{
    uint8_t first = reader.u8();
    uint8_t second = reader.u8();
    if (!reader.ok())
        return;
    // A second choice with its top bit set only closes the window.
    bool open = (second & 0x80) == 0;
    if (second > 0 && open)
        --second;
    service<RaceChangeWindows>().raceChange(open, first, second);
}

// The checks short-circuit: a failed buffer or a missing connection returns false without sending
// anything.
bool sendIfConnected(const PacketBuffer& buffer)
{
    return !buffer.failed() && currentGameConnection() && sendPacket(buffer);
}

} // namespace

// Writes the 0xBF packet id and then the sub-command word. It returns false once the buffer has
// failed.
bool buildGeneralInfoPacket(PacketBuffer& buffer, uint16_t subCommand)
{
    packetBegin(buffer, 0xBF);
    packetPutShort(buffer, subCommand);
    return !buffer.failed();
}

bool sendUsePrimaryAbility()
{
    InfoRequestStorage buffer;
    buildGeneralInfoPacket(buffer, kUsePrimary);
    return sendIfConnected(buffer);
}

bool sendUseSecondaryAbility()
{
    InfoRequestStorage buffer;
    buildGeneralInfoPacket(buffer, kUseSecondary);
    return sendIfConnected(buffer);
}

// Any nonzero flag is sent as 1.
bool sendPointerClick(uint8_t flag)
{
    InfoRequestStorage buffer;
    buildGeneralInfoPacket(buffer, kPointerClick);
    packetPutByte(buffer, flag != 0 ? 1 : 0);
    return sendIfConnected(buffer);
}

bool sendStatusBarClosed(uint32_t serial)
{
    InfoRequestStorage buffer;
    buildGeneralInfoPacket(buffer, kStatusBarClosed);
    packetPutLong(buffer, serial);
    return sendIfConnected(buffer);
}

bool sendHouseDesignRequest(uint32_t house)
{
    InfoRequestStorage buffer;
    buildGeneralInfoPacket(buffer, kHouseDesignRequest);
    packetPutLong(buffer, house);
    return sendIfConnected(buffer);
}

// After the sub-command word, each case reads its own fields from the same reader. kAbilityReset
// carries no fields, and unknown sub-commands are ignored.
void handleGeneralInfo(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint16_t sub = reader.u16();
    if (!reader.ok())
        return;
    // A shard behind the shown one keeps its own step keys, facet,
    // difference counts and movement flags for when it is shown. The rest is
    // about the shown world, its windows and its answers: from another shard
    // it would close or open the player's windows and send requests to the
    // shown shard's server.
    if (!fromShownShard() && sub != kStepKeys && sub != kStepKey && sub != kFacet && sub != kDifferenceCounts
        && sub != kDifferenceList && sub != kMovementFlags)
        return;
    switch (sub) {
    case kStepKeys:
        stepKeys(reader);
        break;
    case kStepKey:
        stepKey(reader);
        break;
    case kHelpMail:
        helpMail(reader);
        break;
    case kCloseGeneric: {
        // The u32 after the type id is read only so that reader.ok() covers it.
        uint32_t typeId = reader.u32();
        reader.u32();
        if (reader.ok())
            genericGumpCloseById(typeId);
        break;
    }
    case kParty: {
        // The rest of the packet, from the reader's offset to its end, goes to the party window
        // unparsed.
        int32_t left = reader.remaining();
        const uint8_t* bytes = nullptr;
        int32_t at = reader.offset();
        if (left >= 0 && packetGetBytes(packet, at, bytes, left))
            service<PartyWindows>().partyMessage({ bytes, size_t(left) });
        break;
    }
    case kFacet:
        facetChange(reader);
        break;
    case kPropertyRevision:
        propertyRevision(reader);
        break;
    case kDifferenceCounts:
        differenceCounts(reader);
        break;
    case kContextMenu:
        contextMenu(reader);
        break;
    case kCloseByKind: {
        uint32_t kind = reader.u32();
        uint32_t serial = reader.u32();
        if (reader.ok())
            closeWindowsByKind(kind, serial);
        break;
    }
    case kHelpControl:
        helpControl(reader);
        break;
    case kDifferenceList:
        differenceList(reader);
        break;
    case kDeadAndLocks:
        deadFlagAndLocks(reader);
        break;
    case kSpellbook:
        spellbookContent(reader);
        break;
    case kHouseRevision:
        houseRevision(reader);
        break;
    case kHouseCommand:
        houseCommand(reader);
        break;
    case kAbilityReset:
        service<WeaponAbilityWindows>().resetWeaponAbility();
        break;
    case kDamage:
        damage(reader);
        break;
    case kSpellToggle: {
        uint16_t spell = reader.u16();
        uint8_t flag = reader.u8();
        if (reader.ok())
            service<SpellbookWindows>().spellToggle(spell, flag != 0);
        break;
    }
    case kMovementFlags:
        movementFlags(reader);
        break;
    case kIgnoredText:
        // Read by the servers' own tools; nothing here uses it.
        break;
    case kRaceChange:
        raceChange(reader);
        break;
    default:
        break;
    }
}
