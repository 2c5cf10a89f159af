#pragma once
// The windows that the world packets open, refresh and close but that are
// built above this layer: one small interface per concern (the status and
// target bars, the shop's gold, the name plates, the party, the context
// menu, the help system and its mail, the spellbook, the weapon ability,
// damage numbers, the race change, the equipment popup, the house designer,
// the course map, and what a death or a move closes), each installed by the
// one window family that answers it. The handlers parse every field and
// hand plain values over; each base class does nothing, which is what runs
// until its family is installed. Reached through service<S>() of
// core/installed_service.h.
//
// Main thread only. The installed objects are not owned.

#include "core/installed_service.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CGump;

// The status values of one mobile as packet 0x11 delivers them; the status
// window keeps a copy of the whole record.
struct StatusRecord {
    std::string name; // at most 29 characters
    uint8_t kind = 0;
    uint16_t strength = 0;
    uint16_t dexterity = 0;
    uint16_t intelligence = 0;
    uint16_t hits = 0;
    uint16_t maxHits = 0;
    uint16_t stamina = 0;
    uint16_t maxStamina = 0;
    uint16_t mana = 0;
    uint16_t maxMana = 0;
    uint32_t gold = 0;
    uint16_t valueB = 0;
    uint16_t maxValueB = 0;
    uint16_t valueA = 0;
    uint16_t statCap = 0;
    uint8_t followers = 0;
    uint8_t maxFollowers = 0;
    std::array<uint16_t, 5> extended {};
    uint16_t rangeHigh = 0;
    uint16_t rangeLow = 0;
    uint32_t tithing = 0;

    bool operator==(const StatusRecord&) const = default;
};

// The process-wide record packet 0x11 fills.
StatusRecord& statusRecord();

// The status bars and the target bars.
class StatusWindows {
public:
    virtual ~StatusWindows() = default;
    // Every status window owned by the mobile takes a copy of the record,
    // opens its name entry when `rename` is set and redraws.
    virtual void statusRecordArrived(uint32_t /*serial*/, const StatusRecord&, bool /*rename*/, bool /*isPlayer*/) { }
    // Target bars showing the mobile take its hits.
    virtual void targetBarHits(uint32_t /*serial*/, int32_t /*hits*/, int32_t /*maxHits*/) { }
    // Every target bar closes (a status record of an unknown serial).
    virtual void closeTargetBars() { }
    // The target gumps of kinds 1, 2 and 3 close when they show `serial`
    // (the object is being deleted).
    virtual void closeTargetBarsShowing(uint32_t /*serial*/) { }
    // The first status window of the mobile takes its six vital values.
    virtual void vitalValuesChanged(uint32_t /*serial*/, const std::array<int32_t, 6>& /*hitsManaStamina*/) { }
    // Strength, dexterity and intelligence lock states 0..2 of the mobile's status window.
    virtual void statLocksChanged(uint32_t /*serial*/, uint8_t, uint8_t, uint8_t) { }
    // The combatant target bar shows the mobile.
    virtual void showCombatant(uint32_t /*serial*/) { }
    // The last-target bar shows the mobile (the player answered a target
    // cursor with it); a last-target bar showing it already stays.
    virtual void showLastTarget(uint32_t /*serial*/) { }
};

// The open shops: the player's status record gives them the gold the bill
// is checked against.
class ShopGoldWindows {
public:
    virtual ~ShopGoldWindows() = default;
    virtual void playerGold(uint32_t /*gold*/) { }
};

// The name plates of the all-names overlay.
class NamePlateNames {
public:
    virtual ~NamePlateNames() = default;
    // The name plate of the mobile shows the name.
    virtual void showNamePlateName(uint32_t /*serial*/, std::string_view /*name*/) { }
};

// The skill window the next full skill list opens.
class SkillWindowRequests {
public:
    virtual ~SkillWindowRequests() = default;
    // The request flag is cleared (a new login).
    virtual void clearSkillWindowRequest() { }
};

// The party's table, its window and its chat.
class PartyWindows {
public:
    virtual ~PartyWindows() = default;
    // The party sub-protocol's payload (after the sub-command word).
    virtual void partyMessage(std::span<const uint8_t>) { }
    // The player left the world: the party ends as a first login finds it.
    virtual void partyEnded() { }
    // The party table's row of the member takes the name.
    virtual void partyMemberName(uint32_t /*serial*/, std::string_view /*name*/) { }
};

// One entry of a context menu.
struct ContextMenuEntry {
    uint16_t tag = 0;
    uint32_t textId = 0; // the localized message number
    uint16_t flags = 0;
    uint16_t hue = 0; // flags & 0x20

    bool operator==(const ContextMenuEntry&) const = default;
};

// The equipment-information popup of servers without property lists.
struct EquipInfo {
    uint32_t serial = 0;
    uint32_t nameText = 0;
    // A crafter entry was given (its name may be empty).
    bool hasCrafter = false;
    std::string crafter;
    bool identified = true;
    // Text number and value of up to ten attributes.
    std::vector<std::pair<uint32_t, uint16_t>> attributes;
};

// The messenger's mail sender, kind text "Help Email".
class HelpMailWindows {
public:
    virtual ~HelpMailWindows() = default;
    virtual void composeMail(const std::u16string& /*address*/, const std::u16string& /*name*/,
        const std::u16string& /*subject*/, const std::u16string& /*body*/)
    {
    }
};

// The context menu of an object.
class ContextMenuWindows {
public:
    virtual ~ContextMenuWindows() = default;
    virtual void contextMenu(uint32_t /*serial*/, const std::vector<ContextMenuEntry>&) { }
};

// The help system's window.
class HelpWindows {
public:
    virtual ~HelpWindows() = default;
    // Help control: command 1 opens `topic` (force flag), 2 resets the page
    // state, 3 places the window by keypad position, 4 and 5 set flags.
    virtual void helpControl(uint8_t /*command*/, uint32_t /*topic*/, uint8_t /*value*/) { }
};

// The spellbook windows and their spells.
class SpellbookWindows {
public:
    virtual ~SpellbookWindows() = default;
    // Bit j of byte i marks spell first + 8 i + j present.
    virtual void spellbookContent(uint32_t /*serial*/, uint16_t /*graphic*/, uint16_t /*firstSpell*/,
        const std::array<uint8_t, 8>& /*bits*/)
    {
    }
    virtual void spellToggle(uint16_t /*spell*/, bool /*highlighted*/) { }
    // The spellbook window of the book (redrawn when one is open); the
    // window, or null when none shows.
    virtual CGump* openSpellbook(uint32_t /*serial*/) { return nullptr; }
    // The paladin spellbooks redraw (the tithing value changed).
    virtual void redrawTithingBooks() { }
};

// The combat ability book and icons.
class WeaponAbilityWindows {
public:
    virtual ~WeaponAbilityWindows() = default;
    // The armed weapon ability goes back to none; the book and icons redraw.
    virtual void resetWeaponAbility() { }
};

// The damage numbers rising over mobiles.
class DamageWindows {
public:
    virtual ~DamageWindows() = default;
    // A rising damage number over the mobile (hue 52 for the player, else 33).
    virtual void showDamage(uint32_t /*serial*/, uint16_t /*damage*/, uint16_t /*hue*/) { }
};

// The race change window.
class RaceChangeWindows {
public:
    virtual ~RaceChangeWindows() = default;
    // Any open race-change window closes; a new one opens when `open`.
    virtual void raceChange(bool /*open*/, uint8_t /*first*/, uint8_t /*second*/) { }
};

// The equipment-information popup.
class EquipInfoWindows {
public:
    virtual ~EquipInfoWindows() = default;
    // The popup composes and shows itself.
    virtual void showEquipInfo(const EquipInfo&) { }
};

// The house designer's part of the house packets.
class HouseDesignWindows {
public:
    virtual ~HouseDesignWindows() = default;
    // The designed house, or 0 when the player designs none.
    virtual uint32_t designedHouse() { return 0; }
    // A new revision of the designed house: floors refreshed, the pieces
    // above the player hidden, the window redrawn.
    virtual void designRevised() { }
    virtual void addComponent(uint32_t /*house*/, uint16_t /*graphic*/, int32_t, int32_t, int32_t) { }
    virtual void removeComponent(uint32_t /*house*/, uint16_t /*graphic*/, int32_t, int32_t, int32_t) { }
    virtual void beginCustomizing(uint32_t /*house*/) { }
    virtual void endCustomizing(uint32_t /*house*/) { }
};

// What a death and a move close beyond the world model.
class WorldEventWindows {
public:
    virtual ~WorldEventWindows() = default;
    // The player died: the dragged item's window closes, every window
    // attached to a world object and every overhead text closes, and the
    // world fades out ("You are dead.", then the resurrection choice).
    virtual void playerDied() { }
    // The container window of the bank box closes (the player was moved).
    virtual void closeBankBox() { }
};

// The course map window of a map item.
class CourseMapWindows {
public:
    virtual ~CourseMapWindows() = default;
    virtual void openCourseMap(uint32_t /*serial*/, uint16_t /*art*/, const std::array<uint16_t, 6>& /*area*/) { }
};

template <> struct ServiceFallback<StatusWindows> {
    using Type = StatusWindows;
};
template <> struct ServiceFallback<ShopGoldWindows> {
    using Type = ShopGoldWindows;
};
template <> struct ServiceFallback<NamePlateNames> {
    using Type = NamePlateNames;
};
template <> struct ServiceFallback<SkillWindowRequests> {
    using Type = SkillWindowRequests;
};
template <> struct ServiceFallback<PartyWindows> {
    using Type = PartyWindows;
};
template <> struct ServiceFallback<HelpMailWindows> {
    using Type = HelpMailWindows;
};
template <> struct ServiceFallback<ContextMenuWindows> {
    using Type = ContextMenuWindows;
};
template <> struct ServiceFallback<HelpWindows> {
    using Type = HelpWindows;
};
template <> struct ServiceFallback<SpellbookWindows> {
    using Type = SpellbookWindows;
};
template <> struct ServiceFallback<WeaponAbilityWindows> {
    using Type = WeaponAbilityWindows;
};
template <> struct ServiceFallback<DamageWindows> {
    using Type = DamageWindows;
};
template <> struct ServiceFallback<RaceChangeWindows> {
    using Type = RaceChangeWindows;
};
template <> struct ServiceFallback<EquipInfoWindows> {
    using Type = EquipInfoWindows;
};
template <> struct ServiceFallback<HouseDesignWindows> {
    using Type = HouseDesignWindows;
};
template <> struct ServiceFallback<WorldEventWindows> {
    using Type = WorldEventWindows;
};
template <> struct ServiceFallback<CourseMapWindows> {
    using Type = CourseMapWindows;
};
