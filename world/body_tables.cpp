/*
 * Parses three text tables of body data into lookups and answers queries on them. BodyTypeTable
 * maps a body number to a kind, taken from the first letter of a word, and to hex flags.
 * BodyConversionTable maps a body to one alternative body per set, with -1 where there is none.
 * EquipConvTable maps a body and an item graphic to a replacement graphic, gump and hue. Each
 * table has one process-wide instance, reached through bodyTypes(), bodyConversions() and
 * equipConv(), and the load functions at the end read the files through the file manager and feed
 * their text to those instances.
 */
#include "world/body_tables.h"

#include "data/text_table_scanner.h"

#include "data/client_file_path.h"
#include "data/file_manager.h"

#include <memory>
#include <string>
#include <vector>

// Each line holds a body number, a word and hex flags. A line is skipped when a field is missing,
// when the body is outside 1..kBodyCount-1, or when the word does not start with M, S, A, H or E
// in either case. The table is not cleared first, so a later load only overwrites the bodies it
// lists, and a later line for the same body replaces an earlier one. For example, "400 human 1000"
// stores body 400 as Human, with its flags read as hex.
void BodyTypeTable::load(std::string_view text)
{
    TextTableScanner scanner(text);
    std::string_view line;
    while (scanner.nextLine(line)) {
        LineFields fields(line);
        int32_t body = 0;
        std::string_view word;
        uint32_t flags = 0;
        if (!fields.readInt(body) || !fields.readWord(word) || !fields.readHex(flags))
            continue;
        if (body < 1 || body >= kBodyCount)
            continue;
        BodyType type;
        switch (word[0]) {
        case 'M':
        case 'm':
            type = BodyType::Monster;
            break;
        case 'S':
        case 's':
            type = BodyType::SeaMonster;
            break;
        case 'A':
        case 'a':
            type = BodyType::Animal;
            break;
        case 'H':
        case 'h':
            type = BodyType::Human;
            break;
        case 'E':
        case 'e':
            type = BodyType::Equipment;
            break;
        default:
            continue;
        }
        m_entries[body] = { true, type, flags };
    }
}

// Any body outside 0..kBodyCount-1 is answered from slot 0, which load never fills because it
// rejects body 0.
const BodyTypeTable::Entry& BodyTypeTable::entry(int32_t body) const
{
    return m_entries[body >= 0 && body < kBodyCount ? body : 0];
}

BodyType BodyTypeTable::getBodyType(int32_t body) const
{
    const Entry& e = entry(body);
    // A body that no line listed counts as Equipment.
    return e.listed ? e.type : BodyType::Equipment;
}

bool BodyTypeTable::hasFlag(int32_t body, uint32_t flag) const
{
    const Entry& e = entry(body);
    return e.listed && (e.flags & flag);
}

bool BodyTypeTable::isHuman(int32_t body) const
{
    const Entry& e = entry(body);
    return e.listed && e.type == BodyType::Human;
}

bool BodyTypeTable::isAnimal(int32_t body) const
{
    const Entry& e = entry(body);
    return e.listed && e.type == BodyType::Animal;
}

bool BodyTypeTable::isHumanLike(int32_t body) const
{
    const Entry& e = entry(body);
    // Unlike the other two tests, the Equipment test does not look at listed, so it reads whatever
    // type the entry holds.
    return (e.listed && e.type == BodyType::Human) || e.type == BodyType::Equipment
        || (e.listed && (e.flags & 0x1000));
}

bool BodyTypeTable::isAnimalLike(int32_t body) const
{
    const Entry& e = entry(body);
    // Every body up to 399 counts as animal-like whether it is listed or not, and so does any
    // negative body.
    return body <= 399
        || (e.listed && (e.type == BodyType::Animal || e.type == BodyType::Monster || (e.flags & 0x2000)));
}

// Every body starts with -1 in each set. alternative() returns the same -1 for bad arguments, so
// callers can read -1 as "no alternative".
BodyConversionTable::BodyConversionTable()
{
    for (auto& sets : m_alternatives)
        sets.fill(-1);
}

// A line needs the body and all kSetCount set values. A short line, or one whose body is out of
// range, is dropped whole, so a row is never half written. Bodies that no line lists keep what
// they had.
void BodyConversionTable::load(std::string_view text)
{
    TextTableScanner scanner(text);
    std::string_view line;
    while (scanner.nextLine(line)) {
        LineFields fields(line);
        int32_t body = 0;
        std::array<int32_t, kSetCount> sets {};
        bool complete = fields.readInt(body);
        // Because && short-circuits, no more fields are read from a line once one read fails.
        for (int32_t& set : sets)
            complete = complete && fields.readInt(set);
        if (complete && body >= 0 && body < kBodyCount)
            m_alternatives[body] = sets;
    }
}

int32_t BodyConversionTable::alternative(int32_t body, int32_t set) const
{
    // Sets are numbered from 1: set 1 reads column 0 and set kSetCount reads the last column.
    if (body < 0 || body >= kBodyCount || set < 1 || set > kSetCount)
        return -1;
    return m_alternatives[body][set - 1];
}

// The table is cleared first, so it holds only the last text loaded. A line is the body, the
// source graphic, the converted graphic, the gump and a hex hue. When a (body, graphic) pair
// appears twice, the last line wins.
void EquipConvTable::load(std::string_view text)
{
    m_entries.clear();
    TextTableScanner scanner(text);
    std::string_view line;
    while (scanner.nextLine(line)) {
        LineFields fields(line);
        int32_t body = 0, graphic = 0;
        EquipConvEntry e;
        if (fields.readInt(body) && fields.readInt(graphic) && fields.readInt(e.graphic) && fields.readInt(e.gump)
            && fields.readHex(e.hue))
            m_entries[body][graphic] = e;
    }
}

// The lookup runs in two steps, body first and then graphic. The returned pointer stays valid only
// until the next load clears the map.
const EquipConvEntry* EquipConvTable::find(int32_t body, int32_t graphic) const
{
    auto bodyIt = m_entries.find(body);
    if (bodyIt == m_entries.end())
        return nullptr;
    auto it = bodyIt->second.find(graphic);
    return it == bodyIt->second.end() ? nullptr : &it->second;
}

int32_t EquipConvTable::getConvertedEquipGraphic(int32_t body, int32_t graphic) const
{
    const EquipConvEntry* e = find(body, graphic);
    // Without an entry, the graphic comes back unchanged.
    return e ? e->graphic : graphic;
}

namespace {

// Paperdoll gumps of item graphics start at 50000. A converted graphic comes
// from the file and may be any number: the sum saturates instead of wrapping.
int32_t paperdollGumpOf(int32_t graphic)
{
    int64_t gump = int64_t(graphic) + 50000;
    return gump > INT32_MAX ? INT32_MAX : int32_t(gump);
}

} // namespace

// With no entry, the result is the paperdoll gump of the original graphic. A gump of -1 gives the
// paperdoll gump of the converted graphic, and a positive gump is used as it stands. Zero or any
// other negative falls back to the original graphic. For an entry with converted graphic 5100 and
// gump -1, the result is 55100.
int32_t EquipConvTable::getGump(int32_t body, int32_t graphic) const
{
    const EquipConvEntry* e = find(body, graphic);
    if (!e)
        return paperdollGumpOf(graphic);
    if (e->gump == -1)
        return paperdollGumpOf(e->graphic);
    if (e->gump > 0)
        return e->gump;
    return paperdollGumpOf(graphic);
}

BodyTypeTable& bodyTypes()
{
    // The table is created on the first call and kept for the rest of the program; every later
    // call returns that same object.
    static const std::unique_ptr<BodyTypeTable> table = std::make_unique<BodyTypeTable>();
    return *table;
}

BodyConversionTable& bodyConversions()
{
    static const std::unique_ptr<BodyConversionTable> table = std::make_unique<BodyConversionTable>();
    return *table;
}

EquipConvTable& equipConv()
{
    static const std::unique_ptr<EquipConvTable> table = std::make_unique<EquipConvTable>();
    return *table;
}

namespace {

// Opens the named file through its client file path and reads it as a text table. The stream is
// closed whether or not the read worked. Returns false when the file cannot be opened or the read
// reports failure.
bool readClientDirectoryFile(const char* name, std::string& text)
{
    FileManager& files = fileManager();
    FILE* stream = files.openPath(clientFilePath(name), "rb");
    if (!stream)
        return false;
    const BoundedRead read = readBoundedStream(stream, name, FileKind::TextTable, text);
    files.close(stream);
    // A file that cannot be read counts as a missing one.
    return read != BoundedRead::Failed;
}

} // namespace

bool loadBodyTypes()
{
    std::vector<uint8_t> bytes;
    // A read of zero bytes counts as a missing file and leaves the table as it was.
    if (fileManager().readWhole("mobtypes.txt", bytes, FileKind::TextTable) == 0)
        return false;
    bodyTypes().load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool loadBodyConversions()
{
    std::string text;
    if (!readClientDirectoryFile("bodyconv.def", text))
        return false;
    bodyConversions().load(text);
    return true;
}

bool loadEquipConv()
{
    std::string text;
    if (!readClientDirectoryFile("Equipconv.def", text)) {
        // The table is emptied before the file is looked for.
        equipConv().load({});
        return false;
    }
    equipConv().load(text);
    return true;
}
