/*
 * Fills the one shared skill name table from the indexed skill records. loadSkillNames clears the
 * table, walks index entries 0..54 and hands each present record to setSkill at the next free
 * slot, which raises count by one. Only after all records are in does sortIndex order the
 * alphabetical index, since it sorts just the first count slots.
 */
#include "data/skill_names.h"

#include "data/data_files.h"

#include <algorithm>

namespace {

constexpr int kSkillNamesIndexFile = 15;
constexpr int kSkillNamesDataFile = 16;

// Byte order, letter case counted: capitals sort before small letters.
bool lessByBytes(std::string_view a, std::string_view b)
{
    // Bytes compare as unsigned, so letters above 0x7F sort after plain ASCII whatever the sign of
    // char. "Zoo" sorts before "apple" because 'Z' is 0x5A and 'a' is 0x61.
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return uint8_t(x) < uint8_t(y); });
}

} // namespace

void SkillNameTable::setSkill(int32_t number, uint8_t useFlag, std::string_view name)
{
    if (number < 0 || number >= kMaxSkills)
        return;
    names[size_t(number)] = std::string(name.substr(0, std::min(name.size(), kMaxNameLength)));
    usable[size_t(number)] = useFlag;
    count = std::max(count, number + 1);
}

void SkillNameTable::sortIndex()
{
    // Every entry starts as its own number, including those past count; the stable sort then keeps
    // equal names in skill-number order.
    for (int32_t i = 0; i < kMaxSkills; ++i)
        alphabetical[size_t(i)] = uint8_t(i);
    std::stable_sort(alphabetical.begin(), alphabetical.begin() + count,
        [this](uint8_t a, uint8_t b) { return lessByBytes(names[a], names[b]); });
}

std::string_view SkillNameTable::nameOf(int32_t number) const
{
    if (number < 0 || number >= count)
        return {};
    return names[size_t(number)];
}

SkillNameTable& skillNameTable()
{
    static SkillNameTable table;
    return table;
}

int32_t loadSkillNames()
{
    SkillNameTable& table = skillNameTable();
    table = SkillNameTable {};
    for (int32_t number = 0; number < SkillNameTable::kMaxSkills; ++number) {
        int32_t length = 0;
        uint32_t extra = 0;
        const uint8_t* record = lookupIndexedRecord(kSkillNamesIndexFile, kSkillNamesDataFile, number, length, extra);
        // A missing (or empty) record takes no slot: the later skills move
        // down one.
        if (!record || length < 1)
            continue;
        // The name ends at its NUL or at the record's end, whichever is first.
        const char* text = reinterpret_cast<const char*>(record + 1);
        // The first byte is the use flag, so a record of length 1 gives an empty name, and the
        // search for the NUL never runs past the record.
        const size_t room = size_t(length - 1);
        const std::string_view name(text, std::find(text, text + room, '\0') - text);
        table.setSkill(table.count, record[0], name);
    }
    table.sortIndex();
    return table.count;
}
