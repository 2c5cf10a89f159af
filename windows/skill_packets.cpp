#include "windows/skill_packets.h"

#include "data/settings_registry.h"
#include "data/skill_names.h"
#include "data/skill_values.h"
#include "gump/gump_manager.h"
#include "net/packet_dispatcher.h"
#include "protocol/packet_reader.h"
#include "windows/skill_gump.h"
#include "windows/system_text.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint8_t kOneSkill = 0xFF;
constexpr uint8_t kOneSkillWithCap = 0xDF;
constexpr uint8_t kSkillNames = 0xFE;
constexpr uint16_t kReportHue = 88;
constexpr uint16_t kReportFont = 3;
constexpr int32_t kOtherWindowX = 100;
constexpr int32_t kOtherWindowY = 100;

struct SkillEntry {
    int32_t skill = 0;
    uint16_t value = 0;
    uint16_t base = 0;
    uint8_t lock = 0;
    uint16_t cap = SkillValues::kDefaultCap;
};

std::array<int32_t, SkillValues::kCount>& changeSums()
{
    static std::array<int32_t, SkillValues::kCount> sums {};
    return sums;
}

// Value, base value, lock state and (with `withCap`) the cap; false for a
// lock state that is none of the three.
bool readSkillFields(PacketReader& reader, SkillEntry& entry, bool withCap)
{
    entry.value = reader.u16();
    entry.base = reader.u16();
    entry.lock = reader.u8();
    entry.cap = withCap ? reader.u16() : SkillValues::kDefaultCap;
    return entry.lock <= SkillValues::kLastLockState;
}

void handleOneSkill(PacketReader& reader, bool withCap)
{
    SkillEntry entry;
    entry.skill = reader.u16();
    if (!readSkillFields(reader, entry, withCap) || !reader.ok() || entry.skill >= SkillValues::kCount)
        return;
    reportSkillChange(entry.skill, entry.value);
    const SkillValues before = skillValues();
    skillValues().set(entry.skill, entry.value, entry.base, entry.lock, entry.cap);
    SkillGump* open = playerSkillGump();
    // The values it shows, sent again, cost no new picture.
    if (open && skillValues() == before && !open->showsOwnValues())
        return;
    if (open) {
        open->setListMode(false);
        open->setSkill(entry.skill, entry.value, entry.base, entry.lock, entry.cap);
        open->rebuild();
    }
}

void handleSkillNames(PacketReader& reader)
{
    const uint16_t count = reader.u16();
    if (!reader.ok() || count > SkillNameTable::kMaxSkills)
        return;
    SkillNameTable table;
    for (int32_t number = 0; number < count; ++number) {
        const uint8_t flags = reader.u8();
        const uint8_t length = reader.u8();
        std::string name = reader.fixedText(length, SkillNameTable::kMaxNameLength);
        if (!reader.ok())
            return;
        table.setSkill(number, flags, name);
    }
    table.count = count;
    table.sortIndex();
    skillNameTable() = std::move(table);
}

// An open window of another mobile's list that shows exactly these entries.
SkillGump* otherWindowShowing(const std::vector<SkillEntry>& entries)
{
    std::array<const SkillEntry*, SkillValues::kCount> listed {};
    for (const SkillEntry& entry : entries)
        listed[size_t(entry.skill)] = &entry;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!gump->is(GumpKind::SkillGump) || !static_cast<SkillGump*>(gump)->isReadOnly())
            continue;
        auto* window = static_cast<SkillGump*>(gump);
        bool same = true;
        for (int32_t skill = 0; skill < SkillValues::kCount && same; ++skill) {
            const SkillEntry* entry = listed[size_t(skill)];
            same = entry ? window->showsSkill(skill, entry->value, entry->base, entry->lock, entry->cap)
                         : window->showsSkill(skill, 0, 0, 0, 0);
        }
        if (same)
            return window;
    }
    return nullptr;
}

void handleSkillList(PacketReader& reader, uint8_t type)
{
    const bool withCap = type == 2 || type == 3;
    std::vector<SkillEntry> entries;
    // At most 55 entries are read; a longer list is read no further. An entry
    // the tables cannot hold (a lock state the window cannot show, a number
    // past the table) is dropped alone; a list cut short stores nothing.
    bool whole = true;
    for (int32_t read = 0; read < SkillValues::kCount && whole; ++read) {
        SkillEntry entry;
        const uint16_t number = reader.u16();
        if (number == 0 && reader.ok())
            break;
        const bool known = readSkillFields(reader, entry, withCap);
        whole = reader.ok();
        if (!whole || !known || number > SkillValues::kCount)
            continue;
        entry.skill = number - 1;
        entries.push_back(entry);
    }

    // A window the player asked for is drawn whatever the list holds, so no
    // later list opens it unasked.
    bool changed = isSkillGumpRequested();
    if (changed) {
        raiseOrCreatePlayerSkillGump();
        setSkillGumpRequested(false);
    }
    if (!whole)
        return;
    SkillGump* player = playerSkillGump();
    if (type == 0 || type == 2) {
        SkillValues& values = skillValues();
        const SkillValues before = values;
        const bool listMode = player && player->showsOwnValues();
        values.clear();
        for (const SkillEntry& entry : entries) {
            values.set(entry.skill, entry.value, entry.base, entry.lock, entry.cap);
            if (player) {
                player->setListMode(false);
                player->setSkill(entry.skill, entry.value, entry.base, entry.lock, entry.cap);
            }
        }
        // The list it shows, sent again, costs no new picture.
        changed = changed || values != before || listMode;
    } else if (SkillGump* shown = type == 1 || type == 3 ? otherWindowShowing(entries) : nullptr) {
        // The same list of another's, sent again, opens no second window:
        // the one showing it comes to the front, back from its icon.
        shown->raiseReopened(false);
    } else if (type == 1 || type == 3) {
        // Windows past the bound are dropped on purpose: a server could
        // otherwise open them without end.
        gumpMakeRoomFor(WindowFamily::OtherSkillWindows);
        auto* other = new SkillGump(kOtherWindowX, kOtherWindowY, true);
        gumpLink(other, nullptr);
        for (const SkillEntry& entry : entries)
            other->setSkill(entry.skill, entry.value, entry.base, entry.lock, entry.cap);
        other->setListMode(true);
        other->rebuild();
        changed = true;
    }
    if (player && changed)
        player->rebuild();
}

} // namespace

void handleSkills(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint8_t type = reader.u8();
    if (!reader.ok())
        return;
    switch (type) {
    case kOneSkill:
    case kOneSkillWithCap:
        handleOneSkill(reader, type == kOneSkillWithCap);
        break;
    case kSkillNames:
        handleSkillNames(reader);
        break;
    default:
        handleSkillList(reader, type);
        break;
    }
}

void registerSkillHandler() { registerPacketHandler(0x3A, handleSkills); }

void reportSkillChange(int32_t skill, int32_t newValue)
{
    if (skill < 0 || skill >= SkillValues::kCount)
        return;
    const int32_t change = newValue - int32_t(skillValues().value[size_t(skill)]);
    if (change == 0)
        return;
    int32_t& sum = changeSums()[size_t(skill)];
    sum += change;
    if (std::abs(sum) < settings().getIntSetting(u"SkillReportDiff"))
        return;
    sum = 0;
    const std::string name(skillNameTable().nameOf(skill));
    char text[160];
    std::snprintf(text, sizeof text, "Your skill in %s has %s by %.1f%%.  It is now %.1f%%.", name.c_str(),
        change > 0 ? "increased" : "decreased", std::abs(change) / 10.0, newValue / 10.0);
    addSystemMessage(kReportHue, kReportFont, text);
}

int32_t pendingSkillChange(int32_t skill)
{
    return skill >= 0 && skill < SkillValues::kCount ? changeSums()[size_t(skill)] : 0;
}

void resetSkillChangeReports() { changeSums().fill(0); }
