/*
 * Keeps a table of spells, built once from spellRows() into a map ordered by id, holding each
 * spell's name, reagents and generated words of power, and answers lookups by id. Ids not in the
 * table get "Bad Spell" for text and 0 for numbers. Book kind, circle, icon art and name text id
 * all come from one table of id ranges. Mana and minimum skill come from per-book arrays, indexed
 * by the id's offset from the range's first id. extendedSpellMode() decides both where a spellbook
 * item's spells are read from and which packet castSpell builds, while the active marks and the
 * last spell are process-wide state read by the spellbook windows.
 */
#include "windows/spell_table.h"

#include "data/server_features.h"
#include "net/buffered_connection.h"
#include "net/client_packets.h"
#include "windows/spell_tables.h"
#include "windows/window_packets.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Returned by the three text lookups for any id not in the table; it points at static storage, so
// the returned view stays valid.
constexpr std::string_view kBadSpell = "Bad Spell";

struct SpellRecord {
    std::string name;
    std::string reagents;
    std::string words;
};

// Filled only by initSpellTables; every lookup made before that finds nothing and answers the
// fallbacks.
std::map<int32_t, SpellRecord>& spellTable()
{
    static std::map<int32_t, SpellRecord> table;
    return table;
}

// Keyed by the id cut to 16 bits; a lookup through isSpellActive inserts a false entry for an id
// never marked.
std::map<uint16_t, bool>& activeSpells()
{
    static std::map<uint16_t, bool> flags;
    return flags;
}

int32_t& lastSpellId()
{
    static int32_t spell = 0;
    return spell;
}

const SpellRecord* findSpell(int32_t spell)
{
    auto found = spellTable().find(spell);
    return found == spellTable().end() ? nullptr : &found->second;
}

// The words of power are made of these syllables, two or three per spell.
constexpr std::array<const char*, 16> kWordSyllables { "Ka", "Velo", "Sar", "Dun", "Mir", "Tol", "Esh", "Ran",
    "Qel", "Oth", "Bri", "Nal", "Hesk", "Ure", "Zim", "Fal" };

// The words come from the id alone. The id times a fixed odd constant, modulo 2^32, gives a seed.
// Its top four bits pick the first syllable and the next four the second; the four after those add
// a third only when the id is a multiple of 3. Spell 3: seed 3668339987, fields 13, 10 and 10,
// giving "Ure Bri Bri".
std::string wordsOfPower(int32_t spell)
{
    uint32_t seed = uint32_t(spell) * 2654435761u;
    std::string words = kWordSyllables[seed >> 28];
    words += ' ';
    words += kWordSyllables[(seed >> 24) & 15];
    if (spell % 3 == 0) {
        words += ' ';
        words += kWordSyllables[(seed >> 20) & 15];
    }
    return words;
}

// One row per book kind: the inclusive id range, how many spells make one circle, and the offsets
// added to an id for its icon art and its name text id.
struct KindRange {
    uint8_t kind;
    int32_t first;
    int32_t last;
    int32_t circleSize;
    int32_t iconOffset;
    int32_t nameCliloc;
};

constexpr std::array<KindRange, 6> kKindRanges { {
    { 1, 1, 64, 8, 2239, 3002010 },
    { 2, 101, 117, 8, 20379, 1060408 },
    { 3, 201, 210, 5, 20535, 1060384 },
    { 5, 401, 406, 3, 21103, 1060194 },
    { 6, 501, 508, 4, 20747, 1060109 },
    { 7, 601, 616, 8, 22399, 1070425 },
} };

// The first matching range wins; ids between the ranges (65 to 100, for one) get null.
const KindRange* kindRangeOf(int32_t spell)
{
    for (const KindRange& range : kKindRanges) {
        if (spell >= range.first && spell <= range.last)
            return &range;
    }
    return nullptr;
}

// Mage mana is indexed by circle; the other books by the offset from their first id.
constexpr std::array<int32_t, 8> kMageCircleMana { 4, 6, 9, 11, 14, 20, 40, 50 };
constexpr std::array<int32_t, 17> kNecroMana { 23, 13, 11, 7, 11, 11, 23, 17, 5, 17, 29, 17, 23, 41, 23, 17, 40 };
constexpr std::array<int32_t, 10> kPaladinMana { 10, 10, 10, 10, 15, 20, 10, 20, 20, 10 };
constexpr std::array<int32_t, 6> kBushidoMana { 0, 10, 10, 5, 5, 10 };
constexpr std::array<int32_t, 8> kNinjitsuMana { 20, 30, 0, 25, 20, 30, 15, 10 };
constexpr std::array<int32_t, 16> kWeavingMana { 24, 24, 32, 24, 32, 24, 10, 10, 34, 50, 40, 40, 32, 50, 70, 50 };

constexpr std::array<int32_t, 17> kNecroSkill { 40, 20, 20, 0, 20, 40, 70, 30, 20, 50, 65, 30, 99, 80, 60, 20, 80 };
constexpr std::array<int32_t, 10> kPaladinSkill { 5, 0, 15, 35, 25, 45, 55, 65, 5, 15 };
constexpr std::array<int32_t, 6> kBushidoSkill { 25, 25, 60, 40, 50, 70 };
constexpr std::array<int32_t, 8> kNinjitsuSkill { 60, 85, 0, 80, 30, 20, 50, 40 };
constexpr std::array<int32_t, 16> kWeavingSkill { 0, 0, 10, 0, 10, 0, 38, 38, 24, 66, 52, 52, 24, 80, 38, 24 };

template <size_t N>
int32_t rowOf(const std::array<int32_t, N>& rows, int32_t spell, int32_t first)
{
    // The offset from the book's first id; an offset outside the array answers 0 rather than
    // reading past it.
    int32_t index = spell - first;
    return index >= 0 && index < int32_t(N) ? rows[size_t(index)] : 0;
}

} // namespace

void initSpellTables()
{
    std::map<int32_t, SpellRecord>& table = spellTable();
    // The early return keeps later calls from rebuilding; within one build a repeated row id
    // replaces the earlier row.
    if (!table.empty())
        return;
    for (const SpellRow& row : spellRows())
        table[row.id] = SpellRecord { row.name, row.reagents, wordsOfPower(row.id) };
}

int32_t spellCount() { return int32_t(spellTable().size()); }

int32_t spellIdByIndex(int32_t index)
{
    if (index < 0 || index >= spellCount())
        return -1;
    // std::next on a map steps through index entries one by one, so the cost grows with the index.
    return std::next(spellTable().begin(), index)->first;
}

std::string_view spellName(int32_t spell)
{
    const SpellRecord* record = findSpell(spell);
    return record ? std::string_view(record->name) : kBadSpell;
}

std::string_view spellReagents(int32_t spell)
{
    const SpellRecord* record = findSpell(spell);
    return record ? std::string_view(record->reagents) : kBadSpell;
}

std::string_view spellWords(int32_t spell)
{
    const SpellRecord* record = findSpell(spell);
    return record ? std::string_view(record->words) : kBadSpell;
}

uint8_t spellbookKindForGraphic(int32_t graphic)
{
    switch (graphic) {
    case 3643:
    case 3834:
        return 1;
    case 8787:
        return 2;
    case 8786:
        return 3;
    case 9100:
        return 5;
    case 9120:
        return 6;
    case 11600:
        return 7;
    default:
        return 0;
    }
}

uint8_t spellBookKind(int32_t spell)
{
    const KindRange* range = kindRangeOf(spell);
    return range ? range->kind : kNoSpellBook;
}

// Kind 1 has eight index pages, kind 2 four, and every other kind, unknown ones included, two.
int32_t spellbookIndexPages(uint8_t kind)
{
    if (kind == 1)
        return 8;
    return kind == 2 ? 4 : 2;
}

int32_t spellCircle(int32_t spell)
{
    const KindRange* range = kindRangeOf(spell);
    // Spell 20 gives (20 - 1) / 8 + 1 = 3; paladin spell 206 gives (206 - 201) / 5 + 1 = 2; ids in
    // no range count as circle 1.
    return range ? (spell - range->first) / range->circleSize + 1 : 1;
}

int32_t spellManaCost(int32_t spell)
{
    switch (spellBookKind(spell)) {
    case 1:
        // Spells 1 to 64 give indexes 0 to 7, one mana cost per circle of eight.
        return kMageCircleMana[size_t((spell - 1) / 8)];
    case 2:
        return rowOf(kNecroMana, spell, 101);
    case 3:
        return rowOf(kPaladinMana, spell, 201);
    case 5:
        return rowOf(kBushidoMana, spell, 401);
    case 6:
        return rowOf(kNinjitsuMana, spell, 501);
    case 7:
        return rowOf(kWeavingMana, spell, 601);
    default:
        return 0;
    }
}

int32_t spellTithingCost(int32_t spell)
{
    // Only the range 201 to 210 costs tithing: 30 for 208, 15 for 210, 10 for the rest.
    if (spell < 201 || spell > 210)
        return 0;
    if (spell == 208)
        return 30;
    return spell == 210 ? 15 : 10;
}

int32_t spellMinSkill(int32_t spell)
{
    // Kind 1 falls to the default, so mage spells report a minimum skill of 0.
    switch (spellBookKind(spell)) {
    case 2:
        return rowOf(kNecroSkill, spell, 101);
    case 3:
        return rowOf(kPaladinSkill, spell, 201);
    case 5:
        return rowOf(kBushidoSkill, spell, 401);
    case 6:
        return rowOf(kNinjitsuSkill, spell, 501);
    case 7:
        return rowOf(kWeavingSkill, spell, 601);
    default:
        return 0;
    }
}

int32_t spellIconArt(int32_t spell)
{
    const KindRange* range = kindRangeOf(spell);
    return range ? spell + range->iconOffset : 0;
}

int32_t spellIconArtForIcon(int32_t spell)
{
    uint8_t kind = spellBookKind(spell);
    // Kinds 5 and 6 take the art 32 past their book art; unknown ids still get 0 from
    // spellIconArt, so the result is 0 for them.
    return kind == 5 || kind == 6 ? spellIconArt(spell) + 32 : spellIconArt(spell);
}

int32_t spellNameClilocId(int32_t spell)
{
    const KindRange* range = kindRangeOf(spell);
    return range ? spell + range->nameCliloc : 0;
}

int32_t spellDescriptionClilocId(int32_t spell)
{
    // The default also covers ids outside every range, which get this offset added rather than 0.
    switch (spellBookKind(spell)) {
    case 5:
        return spell + 1062862;
    case 6:
        return spell + 1062778;
    case 7:
        return spell + 1071441;
    default:
        return spell + 1061289;
    }
}

bool extendedSpellMode() { return characterListFlag(5) || editServerMode(); }

int32_t spellbookSpellCount(const SpellbookItem& book)
{
    // In the extended mode the count is the spell list's size; otherwise each content item counts
    // as one spell.
    if (extendedSpellMode())
        return int32_t(book.spells.size());
    return int32_t(book.contents().size());
}

int32_t spellbookSpellAt(const SpellbookItem& book, int32_t index)
{
    if (index < 0)
        return -1;
    if (extendedSpellMode())
        return index < int32_t(book.spells.size()) ? book.spells[size_t(index)] : -1;
    // Content items are walked in list order, and each item's amount is taken as its spell id.
    int32_t at = 0;
    for (const Item* item = book.contents().head(); item; item = ContentList::next(item), ++at) {
        if (at == index)
            return item->amount;
    }
    return -1;
}

std::vector<int32_t> spellbookSpells(const SpellbookItem& book)
{
    if (extendedSpellMode())
        return std::vector<int32_t>(book.spells.begin(), book.spells.end());
    std::vector<int32_t> spells;
    spells.reserve(book.contents().size());
    for (const Item* item = book.contents().head(); item; item = ContentList::next(item))
        spells.push_back(item->amount);
    return spells;
}

bool isSpellActive(int32_t spell) { return activeSpells()[uint16_t(spell)]; }

void setSpellActive(int32_t spell, bool active) { activeSpells()[uint16_t(spell)] = active; }

int32_t lastSpell() { return lastSpellId(); }

void setLastSpell(int32_t spell) { lastSpellId() = spell; }

bool castSpell(int32_t spell, uint32_t bookSerial, bool remember)
{
    // The request is built in a 64-byte stack buffer; the text form is at most two ints and a
    // space, which fits its 32 bytes.
    std::array<uint8_t, 64> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    bool built = false;
    if (extendedSpellMode()) {
        built = buildCastSpellPacket(packet, uint16_t(spell), bookSerial);
    } else {
        char text[32];
        // Text command 0x27 carries "spell serial" when a book is named, 0x56 only the spell id
        // otherwise.
        if (bookSerial != 0) {
            std::snprintf(text, sizeof text, "%d %d", int(spell), int(bookSerial));
            built = buildTextCommandPacket(packet, 0x27, text);
        } else {
            std::snprintf(text, sizeof text, "%d", int(spell));
            built = buildTextCommandPacket(packet, 0x56, text);
        }
    }
    // The last spell is set before sending, so it changes even when building or sending fails.
    if (remember)
        setLastSpell(spell);
    return built && sendWindowPacket(packet);
}

bool openSpellbookByKind(uint8_t kind)
{
    // Kinds 1 to 3 send the digits '1' to '3' and kinds 5 to 7 send '4' to '6'; kinds 0 and 4 and
    // any kind past 7 send nothing and return false.
    static constexpr std::array<char, 8> kOpenDigits { 0, '1', '2', '3', 0, '4', '5', '6' };
    if (kind >= kOpenDigits.size() || kOpenDigits[kind] == 0)
        return false;
    char text[2] { kOpenDigits[kind], 0 };
    std::array<uint8_t, 16> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    return buildTextCommandPacket(packet, 0x43, text) && sendWindowPacket(packet);
}

bool fillSpellbookContent(uint32_t serial, uint16_t firstSpell, std::span<const uint8_t, 8> bits)
{
    Item* object = findItemBySerial(serial);
    if (!object || !object->isSpellbook())
        return false;
    std::vector<uint16_t> spells;
    // With firstSpell 1 and bits[0] = 0x05, the rest 0, the list is spells 1 and 3. The list comes
    // out ascending, and each sum is cut to 16 bits.
    for (size_t i = 0; i < bits.size(); ++i) {
        for (int32_t j = 0; j < 8; ++j) {
            if (bits[i] & (1u << j))
                spells.push_back(uint16_t(firstSpell + 8 * i + size_t(j)));
        }
    }
    // A server repeating the record costs the open books no new build.
    auto& book = static_cast<SpellbookItem&>(*object);
    if (book.spells == spells)
        return false;
    book.spells = std::move(spells);
    return true;
}

// Takes the first character of the words and each character right after a space; a run of spaces
// adds nothing more, and an unknown id gives "BS" from "Bad Spell".
std::string spellWordInitials(int32_t spell)
{
    std::string initials;
    std::string_view words = spellWords(spell);
    bool atStart = true;
    for (char c : words) {
        if (atStart && c != ' ')
            initials += c;
        atStart = c == ' ';
    }
    return initials;
}
