/*
 * Loads the ten definition tables, one per slot, each from a text file in the client directory
 * whose lines map an id to a list of alternative ids and a hue. DefTable::load reads the text
 * through readLine and parseLine and keeps the first accepted line for each id. The subclasses
 * override add to refuse lines for ids that already have their own sound or art data. BodyDefTable
 * overrides contains so that a body converted by an enabled animation set is left alone. translate
 * answers a lookup by drawing one alternative, createDefTables builds every slot, and defTable
 * hands the tables out until destroyDefTables.
 */
#include "data/def_tables.h"
#include "platform/ascii_text.h"

#include "core/process_random.h"
#include "data/client_file_path.h"
#include "data/data_files.h"
#include "data/file_bounds.h"
#include "platform/file_system.h"

#include <climits>

namespace {

// Lines longer than this are split by readLine, so the rest of a long line is parsed as a line of
// its own.
constexpr size_t kMaxLineLength = 254;
// Item records checked by ArtDefTable::load; an item number plus kFirstStaticArt is its static art
// id, so these 16384 items reach art ids up to 0x7FFF.
constexpr uint16_t kItemRecordCount = 16384;
constexpr uint16_t kConvertedBodyLimit = 2048;
// A sound whose own index entry gives a length of this or less counts as having no data of its
// own, so a def line may replace it.
constexpr int32_t kTinySoundLength = 40;

// Reads a decimal at `at` (optionally signed), held to the 32-bit range as
// the C library's conversions do; advances past the digits.
int32_t readDecimal(std::string_view line, size_t& at)
{
    bool negative = false;
    // A sign with no digits after it is consumed and yields 0.
    if (at < line.size() && (line[at] == '-' || line[at] == '+'))
        negative = line[at++] == '-';
    int64_t value = 0;
    while (at < line.size() && platform::isAsciiDigit(line[at])) {
        value = value * 10 + (line[at++] - '0');
        // Clamping at INT32_MAX + 1 keeps the sum from overflowing on long digit runs and still
        // lets -2147483648 come out exact; a positive result is held at INT32_MAX below, e.g.
        // "99999999999" gives 2147483647.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        return int32_t(-value);
    return int32_t(value > INT32_MAX ? INT32_MAX : value);
}

// Reads one line of at most 254 characters from `at`; a longer line goes on
// as the next one. CR, LF and CR LF each end one line. False at the end of
// the text.
bool readLine(std::string_view text, size_t& at, std::string_view& line)
{
    const size_t begin = at;
    while (at < text.size() && at - begin < kMaxLineLength) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            line = text.substr(begin, at - begin);
            ++at;
            // CR LF counts as one end, so it does not yield an extra empty line; a lone CR or LF
            // each ends a line, so a blank line gives an empty view.
            if (c == '\r' && at < text.size() && text[at] == '\n')
                ++at;
            return true;
        }
        ++at;
    }
    line = text.substr(begin, at - begin);
    // Reached on the length cap or at the end of the text; false only when nothing was left to
    // read.
    return at > begin;
}

const char* const kDefFileNames[kDefSlotCount] = {
    "sound.def",
    "gump.def",
    "anim1.def",
    "anim2.def",
    "anim3.def",
    "anim4.def",
    "art.def",
    "texterr.def",
    "body.def",
    "corpse.def",
};

std::unique_ptr<DefTable> g_tables[kDefSlotCount];

} // namespace

// Accepts lines of the form id {a, b, ...} hue with an optional trailing '#' comment; e.g. "100
// {101, 102} 0" gives id 100, alternatives 101 and 102, hue 0. Blank lines, comment lines and
// anything malformed give nothing.
std::optional<std::pair<uint16_t, DefEntry>> DefTable::parseLine(std::string_view line)
{
    size_t at = 0;
    while (at < line.size() && platform::isAsciiSpace(line[at]))
        ++at;
    if (at == line.size() || line[at] == '#')
        return std::nullopt;
    bool signedStart
        = (line[at] == '-' || line[at] == '+') && at + 1 < line.size() && platform::isAsciiDigit(line[at + 1]);
    if (!platform::isAsciiDigit(line[at]) && !signedStart)
        return std::nullopt;
    // The id is cut to 16 bits, so "-1" becomes 65535 and 65536 becomes 0.
    auto id = uint16_t(readDecimal(line, at));

    // Any text between the id and the opening brace is skipped.
    at = line.find('{', at);
    if (at == std::string_view::npos)
        return std::nullopt;
    ++at;
    DefEntry entry;
    if (at < line.size() && line[at] == '}') {
        // An empty list: accepted, and translate leaves such an id alone.
    } else {
        // A sign inside the braces is skipped as a non-digit, so alternatives are read unsigned;
        // numbers must be separated by commas, since "1 2}" stops at the 2 and fails the brace
        // check, and one comma right before the brace is allowed.
        for (;;) {
            while (at < line.size() && !platform::isAsciiDigit(line[at]))
                ++at;
            if (at == line.size())
                return std::nullopt;
            entry.alternatives.push_back(uint16_t(readDecimal(line, at)));
            while (at < line.size() && line[at] != ',' && line[at] != '}' && !platform::isAsciiDigit(line[at]))
                ++at;
            if (at < line.size() && line[at] == ',') {
                if (at + 1 < line.size() && line[at + 1] == '}') {
                    ++at;
                    break;
                }
                ++at;
                continue;
            }
            break;
        }
    }
    if (at == line.size() || line[at] != '}')
        return std::nullopt;
    ++at;

    // The hue may be negative, so a minus sign also marks where it starts.
    while (at < line.size() && !platform::isAsciiDigit(line[at]) && line[at] != '-')
        ++at;
    if (at == line.size())
        return std::nullopt;
    entry.hue = readDecimal(line, at);
    while (at < line.size() && (platform::isAsciiDigit(line[at]) || line[at] == '-'))
        ++at;
    while (at < line.size() && platform::isAsciiSpace(line[at]))
        ++at;
    // Only spaces or a '#' comment may follow the hue; any other trailing text rejects the whole
    // line.
    if (at < line.size() && line[at] != '#')
        return std::nullopt;
    return std::make_pair(id, std::move(entry));
}

void DefTable::load(const std::string& path)
{
    std::string text;
    // A file that cannot be read leaves the table empty.
    if (!readSomething(readBoundedPath(platform::resolvePath(path).value_or(path), path, FileKind::TextTable, text)))
        return;
    size_t at = 0;
    std::string_view line;
    while (readLine(text, at, line)) {
        auto parsed = parseLine(line);
        // The first accepted line for an id wins; a line that a subclass's add refuses leaves the
        // id open for a later line.
        if (parsed && !contains(parsed->first))
            add(parsed->first, std::move(parsed->second));
    }
}

bool DefTable::contains(uint16_t id) const { return containsPlain(id); }

void DefTable::add(uint16_t id, DefEntry entry) { m_entries[id] = std::move(entry); }

uint16_t DefTable::translate(uint16_t id, uint32_t seed) const
{
    // contains is virtual, so a body that an enabled animation set converts keeps its own id here.
    if (!contains(id))
        return id;
    const DefEntry* entry = getEntry(id);
    // An entry without alternatives has nothing to offer instead.
    if (!entry || entry->alternatives.empty())
        return id;
    // The generator is reseeded with the given seed before the draw, and the alternative is the
    // draw modulo the list length; e.g. a draw of 7 over three alternatives picks index 1.
    seedRandom(seed);
    return entry->alternatives[size_t(nextRandom()) % entry->alternatives.size()];
}

const DefEntry* DefTable::getEntry(uint16_t id) const
{
    auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

void SoundDefTable::add(uint16_t id, DefEntry entry)
{
    // The sound's own index entry: a sound that exists with more than a
    // token length keeps its own data. A sound the index does not reach at
    // all is missing, so the line is taken.
    IdxEntry sound;
    // getFixedRecord yields the sound's 12-byte index record, read here as entry 0 of a buffer
    // exactly one entry long.
    if (readIdxEntry(getFixedRecord(kSoundIndexFile, id), kIndexEntrySize, 0, sound) && sound.offset >= 0
        && sound.length > kTinySoundLength)
        return;
    DefTable::add(id, std::move(entry));
}

void ArtDefTable::add(uint16_t id, DefEntry entry)
{
    if (m_world.hasArtImage(id))
        return;
    DefTable::add(id, std::move(entry));
}

void ArtDefTable::load(const std::string& path)
{
    DefTable::load(path);
    // After the lines are in, an item with a partial hue loses it when its static art is remapped
    // to the art of an item without one. Seed 0 fixes which alternative is compared. An id with no
    // entry translates to itself, whose item has the flag, so it is kept.
    for (uint16_t item = 0; item < kItemRecordCount; ++item) {
        if (!m_world.itemHasPartialHue(item))
            continue;
        uint16_t replacement = translate(uint16_t(item + kFirstStaticArt), 0);
        // A static remapped to land art has no item record to compare with.
        if (replacement < kFirstStaticArt)
            continue;
        if (!m_world.itemHasPartialHue(uint16_t(replacement - kFirstStaticArt)))
            m_world.clearItemPartialHue(item);
    }
}

void BodyDefTable::load(const std::string& path)
{
    DefTable::load(path);
    // Set only after the lines are read, so during loading contains ignores body conversions and
    // every line is judged by the plain check.
    m_loaded = true;
}

bool BodyDefTable::contains(uint16_t id) const
{
    // Once loaded, a body below 2048 that any enabled animation set 1..4 converts (a conversion
    // other than -1) reports no entry, so translate returns it unchanged.
    if (m_loaded && id < kConvertedBodyLimit) {
        for (int set = 1; set <= 4; ++set) {
            if (m_world.isAnimSetEnabled(set) && m_world.bodyConversion(id, set) != -1)
                return false;
        }
    }
    return containsPlain(id);
}

const char* defFileName(DefSlot slot)
{
    auto index = size_t(slot);
    // An out-of-range slot gives an empty name rather than null.
    return index < kDefSlotCount ? kDefFileNames[index] : "";
}

void createDefTables(DefTableWorld& world)
{
    // Body and corpse share the BodyDefTable kind, and every other slot without a subclass gets a
    // plain DefTable; a table already in a slot is replaced. The sound table reads the mapped
    // sound index while it loads, so what it keeps depends on whether the data files are loaded at
    // that time.
    for (int slot = 0; slot < kDefSlotCount; ++slot) {
        std::unique_ptr<DefTable> table;
        switch (DefSlot(slot)) {
        case DefSlot::Sound:
            table = std::make_unique<SoundDefTable>();
            break;
        case DefSlot::Art:
            table = std::make_unique<ArtDefTable>(world);
            break;
        case DefSlot::Body:
        case DefSlot::Corpse:
            table = std::make_unique<BodyDefTable>(world);
            break;
        default:
            table = std::make_unique<DefTable>();
            break;
        }
        table->load(clientFilePath(kDefFileNames[slot]));
        g_tables[slot] = std::move(table);
    }
}

void destroyDefTables()
{
    for (auto& table : g_tables)
        table.reset();
}

DefTable* defTable(DefSlot slot)
{
    auto index = size_t(slot);
    // Null for a slot out of range, and for every slot before createDefTables or after
    // destroyDefTables.
    return index < kDefSlotCount ? g_tables[index].get() : nullptr;
}
