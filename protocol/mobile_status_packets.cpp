/*
 * Applies the server's mobile status packets to the world and the windows: full status records,
 * vital updates, status-value sets, names and worn items. Each handler reads its whole layout
 * through PacketReader and acts only when reader.ok() still holds, so a short packet changes
 * nothing. handleStatusInfo decodes a record whose fields grow with its level byte, keeps it in
 * the shared statusRecord() and, for the player, reports stat changes and tithing. The three vital
 * handlers share vitalPair, and the two status-value handlers share statusFlags, which differ only
 * in whether the old values are cleared first.
 */
#include "protocol/mobile_status_packets.h"

#include "core/wide_text.h"
#include "data/client_services.h"
#include "data/settings_registry.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "protocol/packet_reader.h"
#include "protocol/protocol_text.h"
#include "protocol/world_object_packets.h"
#include "protocol/world_packet_windows.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <cstdio>

namespace {

// The name fills a 30-byte field, and at most 29 characters of it are kept.
constexpr int32_t kNameField = 30;
constexpr size_t kNameLength = 29;
constexpr uint16_t kStatReportHue = 368;
constexpr uint16_t kDefaultStatCap = 225;
constexpr uint8_t kDefaultMaxFollowers = 5;
// rememberedStats holds strength, dexterity and intelligence in slots 0 to 2, so tithing takes the
// slot after them.
constexpr size_t kTithingSlot = 3;

enum class VitalPair : uint8_t { Hits, Mana, Stamina };

// The six values in current/maximum order for hits, mana and stamina, as vitalValuesChanged
// receives them.
std::array<int32_t, 6> vitalsOf(const Mobile& mobile)
{
    return { mobile.hits, mobile.maxHits, mobile.mana, mobile.maxMana, mobile.stamina, mobile.maxStamina };
}

// The record's fields past the name and hits, as far as the level carries
// them; missing levels take their defaults.
void readStatusLevels(PacketReader& reader, uint8_t level, StatusRecord& record, uint8_t& race)
{
    record.kind = reader.u8();
    record.strength = reader.u16();
    record.dexterity = reader.u16();
    record.intelligence = reader.u16();
    record.stamina = reader.u16();
    record.maxStamina = reader.u16();
    record.mana = reader.u16();
    record.maxMana = reader.u16();
    record.gold = reader.u32();
    record.valueA = reader.u16();
    record.valueB = reader.u16();
    // Only level 5 and above carry maxValueB and the race byte.
    if (level >= 5) {
        record.maxValueB = reader.u16();
        race = reader.u8();
    } else {
        // The derived maximum cuts strength times 7 to 16 bits before halving; for strength 100
        // this gives 700 / 2 + 40 = 390.
        record.maxValueB = uint16_t(uint16_t(record.strength * 7) / 2 + 40);
        race = 0;
    }
    // Level 1 records carry no stat cap, so they get 225.
    record.statCap = level >= 2 ? reader.u16() : kDefaultStatCap;
    if (level >= 3) {
        record.followers = reader.u8();
        record.maxFollowers = reader.u8();
    } else {
        record.followers = 0;
        record.maxFollowers = kDefaultMaxFollowers;
    }
    // Below level 4 the extended values, range and tithing keep what the freshly constructed
    // record holds.
    if (level >= 4) {
        for (uint16_t& value : record.extended)
            value = reader.u16();
        record.rangeLow = reader.u16();
        record.rangeHigh = reader.u16();
        record.tithing = reader.u32();
    }
}

// The StatReport lines for the player's changed strength, dexterity and
// intelligence; nothing on the first report.
void reportStatChanges(PlayerMobile& self, const StatusRecord& record)
{
    static const char* const kTexts[] = {
        "Your strength has changed by %d.  It is now %d.",
        "Your dexterity has changed by %d.  It is now %d.",
        "Your intelligence has changed by %d.  It is now %d.",
    };
    const int32_t values[] = { record.strength, record.dexterity, record.intelligence };
    bool report = settings().getBoolSetting(u"StatReport") != 0;
    for (size_t i = 0; i < 3; ++i) {
        int32_t old = self.rememberedStats[i];
        // A remembered value of -1 means no earlier report, so nothing is said. Each value is
        // stored even while StatReport is off, so turning the setting on later compares against
        // the latest stats and not against stale ones.
        if (report && old != -1 && old != values[i]) {
            char text[96];
            // With old strength 50 and new 53, this prints "changed by 3.  It is now 53."
            std::snprintf(text, sizeof text, kTexts[i], values[i] - old, values[i]);
            windowNotices().addSystemMessage(kStatReportHue, kSystemMessageFont, text);
        }
        self.rememberedStats[i] = values[i];
    }
}

void vitalPair(const uint8_t* packet, VitalPair pair)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    uint16_t maximum = reader.u16();
    uint16_t current = reader.u16();
    // The mobile is looked up only when all three fields fit.
    Mobile* mobile = reader.ok() ? packetMobile(serial) : nullptr;
    if (!mobile)
        return;
    switch (pair) {
    case VitalPair::Hits:
        mobile->hits = current;
        mobile->maxHits = maximum;
        // Only the hits pair also updates the target bar.
        service<StatusWindows>().targetBarHits(serial, current, maximum);
        break;
    case VitalPair::Mana:
        mobile->mana = current;
        mobile->maxMana = maximum;
        break;
    case VitalPair::Stamina:
        mobile->stamina = current;
        mobile->maxStamina = maximum;
        break;
    }
    // After any pair changes, all six values go to the windows.
    service<StatusWindows>().vitalValuesChanged(serial, vitalsOf(*mobile));
}

void statusFlags(const uint8_t* packet, bool replace)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    uint16_t count = reader.u16();
    // The player's serial resolves to player(), and any other serial goes through the item lookup.
    Item* object = reader.ok() ? (isPlayerSerial(serial) ? player() : findItemBySerial(serial)) : nullptr;
    if (!object)
        return;
    if (replace) {
        // The entries are copied before clearing, so the bars of every removed key can still be
        // refreshed.
        StatusValues::Entries old = object->statusFlags.entries();
        object->statusFlags.clear();
        for (const auto& [key, value] : old)
            object->refreshStatusBars(key);
    }
    // The count is the server's word; the entries end where the packet does.
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t key = reader.u16();
        uint8_t value = reader.u8();
        if (!reader.ok())
            break;
        // Bars refresh only for keys whose set call returns true.
        if (object->statusFlags.set(key, value))
            object->refreshStatusBars(key);
    }
}

} // namespace

// Holds the last record that was read in full and is shared with the windows. A level-0 record
// takes its maxValueB from here.
StatusRecord& statusRecord()
{
    static StatusRecord record;
    return record;
}

void handleStatusInfo(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    StatusRecord record;
    record.name = reader.fixedText(kNameField, kNameLength);
    record.hits = reader.u16();
    record.maxHits = reader.u16();
    uint8_t rename = reader.u8();
    uint8_t level = reader.u8();
    uint8_t race = 0;
    // A level-0 record carries only the name and hits, so the other fields are defaulted or
    // carried over instead of read.
    if (level == 0) {
        record.maxFollowers = kDefaultMaxFollowers;
        record.maxValueB = statusRecord().maxValueB;
    } else {
        readStatusLevels(reader, level, record, race);
    }
    // A record cut short is refused whole: the windows keep what they show.
    if (!reader.ok())
        return;
    // The shared record is replaced before any window sees it, because statusRecordArrived is
    // handed statusRecord() and not the local copy.
    statusRecord() = record;

    PlayerMobile* self = player();
    bool isSelf = self && isPlayerSerial(serial);
    if (isSelf) {
        self->reportedGold = record.gold;
        self->reportedTithing = record.tithing;
    }
    // Level 0 has no stat fields, so comparing them would report false changes.
    if (isSelf && level >= 1)
        reportStatChanges(*self, record);
    if (isSelf && level >= 4) {
        // Tithing is remembered only when the record carries it, which is level 4 and above.
        self->rememberedStats[kTithingSlot] = int32_t(record.tithing);
        service<SpellbookWindows>().redrawTithingBooks();
    }
    Mobile* mobile = packetMobile(serial);
    // A level-0 record leaves the mobile's sex, race and vitals as they were.
    if (mobile && level != 0) {
        mobile->female = record.kind & 1;
        mobile->race = race;
        mobile->hits = record.hits;
        mobile->maxHits = record.maxHits;
        mobile->mana = record.mana;
        mobile->maxMana = record.maxMana;
        mobile->stamina = record.stamina;
        mobile->maxStamina = record.maxStamina;
    }
    service<PartyWindows>().partyMemberName(serial, record.name);
    StatusWindows& windows = service<StatusWindows>();
    // The target bar follows the mobile while its object is known or it is the player; otherwise
    // the target bars close.
    if (findObjectBySerial(serial) || isSelf)
        windows.targetBarHits(serial, record.hits, record.maxHits);
    else
        windows.closeTargetBars();
    windows.statusRecordArrived(serial, statusRecord(), rename != 0, isSelf);
    if (isSelf)
        service<ShopGoldWindows>().playerGold(record.gold);
}

// Each vital comes maximum first, then current.
void handleMobileAttributes(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    uint16_t maxHits = reader.u16();
    uint16_t hits = reader.u16();
    uint16_t maxMana = reader.u16();
    uint16_t mana = reader.u16();
    uint16_t maxStamina = reader.u16();
    uint16_t stamina = reader.u16();
    Mobile* mobile = reader.ok() ? packetMobile(serial) : nullptr;
    if (!mobile)
        return;
    mobile->hits = hits;
    mobile->maxHits = maxHits;
    mobile->mana = mana;
    mobile->maxMana = maxMana;
    mobile->stamina = stamina;
    mobile->maxStamina = maxStamina;
    service<StatusWindows>().targetBarHits(serial, hits, maxHits);
    service<StatusWindows>().vitalValuesChanged(serial, vitalsOf(*mobile));
}

void handleHitsUpdate(const uint8_t* packet) { vitalPair(packet, VitalPair::Hits); }

void handleManaUpdate(const uint8_t* packet) { vitalPair(packet, VitalPair::Mana); }

void handleStaminaUpdate(const uint8_t* packet) { vitalPair(packet, VitalPair::Stamina); }

void handleMobileStatusValues(const uint8_t* packet) { statusFlags(packet, true); }

void handleMobileStatusValue(const uint8_t* packet) { statusFlags(packet, false); }

void handleMobileName(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    std::string name = reader.fixedText(kNameField, kNameLength);
    if (!reader.ok())
        return;
    // The entry waits for its own mobile's name: the name plates ask for
    // names too, and their replies must not fill it.
    if (InputControl* entry = pendingPickEntry(); entry && uint32_t(entry->value()) == serial) {
        entry->setText(bytesToWideString(name));
        entry->kindAction();
        // Clearing the pending entry lets only the first matching reply fill it.
        clearPendingPickEntry();
    }
    // Plates show the name only for serials that allNamesFind reports.
    if (allNamesFind(serial))
        service<NamePlateNames>().showNamePlateName(serial, name);
}

void handleWornItem(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t itemSerial = reader.u32();
    uint16_t graphic = reader.u16();
    uint8_t amount = reader.u8();
    uint8_t layer = reader.u8();
    uint32_t wearerSerial = reader.u32();
    uint16_t hue = reader.u16();
    Mobile* wearer = reader.ok() ? packetMobile(wearerSerial) : nullptr;
    if (!wearer)
        return;
    // When equipping fails, the item is left as it was.
    if (!equipItemOnMobile(wearer->serial, itemSerial, graphic, layer, hue))
        return;
    Item* item = findItemBySerial(itemSerial);
    if (!item)
        return;
    // Only the low 14 bits of the graphic are kept; for example 0x4123 becomes 0x0123.
    item->graphic = graphic & 0x3FFF;
    item->amount = amount;
    item->applyGraphicAndHue(normalizeHue(hue));
    if (Mobile* shown = packetMobile(wearerSerial))
        shown->invalidate();
}
