#include "world/multi_cache.h"

#include "platform/file_system.h"
#include "world/item.h"
#include "world/object_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kFileName = "Multicache.dat";
// A line holds at most this many characters; a longer one is read as lines
// of that many.
constexpr size_t kMaxLine = 255;
constexpr size_t kBlockBytes = 1 << 20;

// The lines of a file, read in blocks, at most `limit` bytes of it. A line
// ends at a line feed and holds at most kMaxLine characters; what follows
// a carriage return, a line feed or a zero byte in it is not part of it.
class LineBlocks {
public:
    LineBlocks(FILE* file, size_t limit)
        : m_file(file)
        , m_left(limit)
    {
    }

    std::optional<std::string_view> next()
    {
        // A line that runs past the block is completed from the next one.
        if (!holdsWholeLine()) {
            m_block.erase(0, m_at);
            m_at = 0;
            while (!holdsWholeLine() && refill()) { }
        }
        if (m_at == m_block.size())
            return std::nullopt;
        const size_t start = m_at;
        size_t end = start;
        while (end < m_block.size() && end - start < kMaxLine && m_block[end] != '\n')
            ++end;
        m_at = end < m_block.size() && m_block[end] == '\n' ? end + 1 : end;
        std::string_view line(m_block.data() + start, end - start);
        return line.substr(0, std::min(line.size(), line.find_first_of(std::string_view("\r\n\0", 3))));
    }

private:
    bool holdsWholeLine() const
    {
        const size_t left = m_block.size() - m_at;
        return left >= kMaxLine || std::memchr(m_block.data() + m_at, '\n', left) != nullptr;
    }

    // Appends the next block; false when nothing more may be read.
    bool refill()
    {
        const size_t wanted = std::min(kBlockBytes, m_left);
        if (wanted == 0)
            return false;
        const size_t kept = m_block.size();
        m_block.resize(kept + wanted);
        const size_t got = std::fread(m_block.data() + kept, 1, wanted, m_file);
        m_block.resize(kept + got);
        m_left = got < wanted ? 0 : m_left - got;
        return got > 0;
    }

    FILE* m_file;
    size_t m_left;
    std::string m_block;
    size_t m_at = 0;
};

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One decimal number after blanks, as the C library's "%ld" reads it (a
// value past the range is held at its end); false when none stands there.
bool readNumber(std::string_view text, size_t& at, long& value)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    size_t digit = at;
    const bool negative = digit < text.size() && text[digit] == '-';
    if (digit < text.size() && (text[digit] == '-' || text[digit] == '+'))
        ++digit;
    if (digit >= text.size() || text[digit] < '0' || text[digit] > '9')
        return false;
    constexpr unsigned long kLimit = static_cast<unsigned long>(std::numeric_limits<long>::max());
    unsigned long magnitude = 0;
    for (; digit < text.size() && text[digit] >= '0' && text[digit] <= '9'; ++digit) {
        const unsigned long next = magnitude * 10 + unsigned(text[digit] - '0');
        magnitude = magnitude > (kLimit + 1) / 10 || next > kLimit + 1 ? kLimit + 1 : next;
    }
    if (negative)
        value = magnitude > kLimit ? std::numeric_limits<long>::min() : -long(magnitude);
    else
        value = magnitude > kLimit ? std::numeric_limits<long>::max() : long(magnitude);
    at = digit;
    return true;
}

// Up to `count` numbers apart by blanks, as "%ld\t%ld..." reads them: how
// many were read before the first that is not there.
int readNumbers(std::string_view text, long* fields, int count)
{
    size_t at = 0;
    for (int n = 0; n < count; ++n) {
        if (!readNumber(text, at, fields[n]))
            return n;
    }
    return count;
}

// " ver %ld": blanks, "ver", blanks, a number.
bool readVersionLine(std::string_view text, long& version)
{
    size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (text.substr(at, 3) != "ver")
        return false;
    at += 3;
    return readNumber(text, at, version);
}

// Text written in blocks: numbers as decimal digits, fields apart by tabs.
class TextBlocks {
public:
    // The block grows with what is written, up to kBlockBytes: a small
    // cache writes a small block.
    explicit TextBlocks(FILE* file)
        : m_file(file)
    {
    }

    TextBlocks& text(std::string_view text)
    {
        m_block.append(text);
        return *this;
    }
    template <typename Number>
    TextBlocks& number(Number value)
    {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        m_block.append(digits, written.ptr);
        return *this;
    }
    TextBlocks& tab()
    {
        m_block.push_back('\t');
        return *this;
    }
    void end()
    {
        m_block.push_back('\n');
        if (m_block.size() >= kBlockBytes)
            flush();
    }
    void flush()
    {
        std::fwrite(m_block.data(), 1, m_block.size(), m_file);
        m_block.clear();
    }

private:
    FILE* m_file;
    std::string m_block;
};

FILE* openEither(const std::string& path, const char* mode)
{
    std::string real = platform::resolvePath(path, true).value_or(path);
    FILE* file = std::fopen(real.c_str(), mode);
    if (!file)
        file = std::fopen(kFileName, mode);
    // The blocks are the buffer: the file's own would be one more allocation
    // and one more copy of each byte.
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

} // namespace

MultiCache& multiCache()
{
    static MultiCache cache;
    return cache;
}

std::string multiCacheFilePath(const std::string& account, const std::string& shard, const std::string& character)
{
    return "Desktop/" + account + "/" + shard + "/" + character + "/" + kFileName;
}

std::list<std::unique_ptr<MultiCacheEntry>>::iterator MultiCache::findAtHouse(uint32_t serial)
{
    const WorldObject* house = findObjectBySerial(serial);
    if (!house)
        return m_entries.end();
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const std::unique_ptr<MultiCacheEntry>& entry) {
        return entry->serial == serial && entry->x == house->x && entry->y == house->y && entry->z == house->z;
    });
}

MultiCacheEntry* MultiCache::find(uint32_t serial)
{
    auto found = findAtHouse(serial);
    if (found == m_entries.end())
        return nullptr;
    MultiCacheEntry& entry = **found;
    entry.uses = std::min(entry.uses + 1, MultiCacheEntry::kMaxUses);
    m_entries.splice(m_entries.begin(), m_entries, found);
    return &entry;
}

void MultiCache::insert(std::unique_ptr<MultiCacheEntry> entry, bool atFront)
{
    m_recordCount += entry->records.size();
    entry->design = m_nextDesign++;
    if (atFront)
        m_entries.push_front(std::move(entry));
    else
        m_entries.push_back(std::move(entry));
    trimToBounds();
}

std::list<std::unique_ptr<MultiCacheEntry>>::iterator MultiCache::erase(
    std::list<std::unique_ptr<MultiCacheEntry>>::iterator entry)
{
    m_recordCount -= (*entry)->records.size();
    return m_entries.erase(entry);
}

void MultiCache::remove(uint32_t serial)
{
    auto found = findAtHouse(serial);
    if (found != m_entries.end())
        erase(found);
}

void MultiCache::trim()
{
    if (m_entries.empty())
        return;
    const size_t spared = sparedCount();
    if (m_entries.size() <= spared) {
        ++m_trimSteps;
        erase(std::prev(m_entries.end()));
        return;
    }
    auto victim = m_entries.end();
    auto it = std::next(m_entries.begin(), ptrdiff_t(spared));
    for (; it != m_entries.end(); ++it) {
        ++m_trimSteps;
        if (victim == m_entries.end() || (*it)->uses <= (*victim)->uses)
            victim = it;
    }
    erase(victim);
}

void MultiCache::trimToBounds()
{
    while (m_entries.size() > size_t(m_limit) || m_recordCount > kMaxRecords)
        trim();
}

size_t MultiCache::sparedCount() const { return std::max<size_t>(1, size_t(double(m_limit) * 0.1)); }

// The entries of a load, each put in at the back and the cache held to its
// bounds after each, as insert() does, but without a walk of the cache per
// entry (a file of many small entries would cost the entries times the
// limit). The entries the trim spares, the first tenth of the limit, are
// kept apart; the others wait in a heap in the order the trim takes them
// (the fewest uses first, of those the one nearer the back). What the trims
// would take is taken as it comes, so the entries held stay within the
// limit however long the file.
class MultiCache::LoadedEntries {
public:
    explicit LoadedEntries(MultiCache& cache)
        : m_cache(cache)
        , m_spared(cache.sparedCount())
    {
    }

    void add(std::unique_ptr<MultiCacheEntry> entry)
    {
        m_cache.m_recordCount += entry->records.size();
        entry->design = m_cache.m_nextDesign++;
        const size_t position = m_read.size();
        if (m_held < m_spared) {
            m_front.push_back(position);
        } else {
            m_candidates.push_back({ entry->uses, position });
            std::push_heap(m_candidates.begin(), m_candidates.end(), takenLater);
        }
        ++m_cache.m_trimSteps;
        m_read.push_back(std::move(entry));
        ++m_held;
        while (m_held > size_t(m_cache.m_limit) || m_cache.m_recordCount > kMaxRecords)
            takeOne();
    }

    // The survivors in the file's order.
    void finish()
    {
        for (std::unique_ptr<MultiCacheEntry>& entry : m_read) {
            if (entry)
                m_cache.m_entries.push_back(std::move(entry));
        }
    }

private:
    using Candidate = std::pair<int32_t, size_t>; // uses, position in the file

    // The heap's top is the one the trim takes: the fewest uses, then the
    // latest.
    static bool takenLater(const Candidate& a, const Candidate& b)
    {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    }

    void takeOne()
    {
        size_t victim = 0;
        // All that is held is spared: the trim takes the back one. (Only
        // the spared are held then: the others went first.)
        if (m_held <= m_spared) {
            victim = m_front.back();
            m_front.pop_back();
        } else {
            std::pop_heap(m_candidates.begin(), m_candidates.end(), takenLater);
            victim = m_candidates.back().second;
            m_candidates.pop_back();
        }
        ++m_cache.m_trimSteps;
        m_cache.m_recordCount -= m_read[victim]->records.size();
        m_read[victim].reset();
        --m_held;
    }

    MultiCache& m_cache;
    size_t m_spared;
    size_t m_held = 0;
    std::vector<std::unique_ptr<MultiCacheEntry>> m_read;
    std::vector<size_t> m_front;
    std::vector<Candidate> m_candidates;
};

void MultiCache::setLimit(int32_t limit)
{
    m_limit = std::clamp(limit, 1, kMaxEntries);
    trimToBounds();
}

bool MultiCache::applyToHouse(uint32_t serial)
{
    Item* house = findItemBySerial(serial);
    if (!house)
        return false;
    MultiCacheEntry* entry = find(serial);
    if (!entry)
        return false;
    // A server may repeat the revision of a house it already sent: building
    // every piece again each time would cost in proportion to the house.
    // A house cut short by the world's bound on pieces is built again.
    const MultiComponentList* built = house->multi();
    if (built && built->isBuiltFrom(entry->design, entry->revision)
        && built->components().size() == entry->records.size())
        return true;
    applyDesignRecords(*house, entry->records);
    if (MultiComponentList* list = house->multi())
        list->setDesign(entry->design, entry->revision);
    return true;
}

bool MultiCache::addComponent(uint32_t serial, const DesignRecord& record)
{
    MultiCacheEntry* entry = find(serial);
    if (!entry)
        return false;
    ++entry->revision;
    entry->records.push_back(record);
    ++m_recordCount;
    // The edited entry stands at the front, among the newest, which the
    // trim spares.
    trimToBounds();
    return true;
}

bool MultiCache::removeComponent(uint32_t serial, const DesignRecord& record)
{
    MultiCacheEntry* entry = find(serial);
    if (!entry)
        return false;
    auto found = std::find(entry->records.begin(), entry->records.end(), record);
    if (found == entry->records.end())
        return false;
    ++entry->revision;
    entry->records.erase(found);
    --m_recordCount;
    return true;
}

bool MultiCache::save(const std::string& path)
{
    FILE* file = openEither(path, "w");
    if (!file)
        return false;
    TextBlocks out(file);
    out.text(" ver ").number(kFileVersion).end();
    for (const std::unique_ptr<MultiCacheEntry>& entry : m_entries) {
        --entry->uses;
        out.number(entry->serial).tab().number(entry->revision).tab().number(entry->records.size()).tab();
        out.number(entry->x).tab().number(entry->y).tab().number(entry->z).tab().number(entry->uses).end();
        for (const DesignRecord& record : entry->records) {
            out.number(record.graphic).tab().number(record.hue).tab().number(record.dx).tab();
            out.number(record.dy).tab().number(record.dz).end();
        }
    }
    out.flush();
    bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

bool MultiCache::load(const std::string& path)
{
    clear();
    FILE* file = openEither(path, "r");
    if (!file)
        return false;
    // A small file is read in a block of its own size, not in one of the
    // largest a file may fill.
    size_t limit = kMaxFileBytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 0)
            limit = std::min(limit, size_t(size));
        std::rewind(file);
    }
    LineBlocks lines(file, limit);
    LoadedEntries loaded(*this);
    std::unique_ptr<MultiCacheEntry> entry;
    size_t filled = 0;
    while (std::optional<std::string_view> line = lines.next()) {
        if (line->empty())
            continue;
        long version = 0;
        if (readVersionLine(*line, version)) {
            if (version < kFileVersion)
                break;
            continue;
        }
        long fields[7] = { 0, 0, 0, 0, 0, 0, 1 };
        if (!entry) {
            int read = readNumbers(*line, fields, 7);
            // A count beyond any real house is a damaged file: the line is
            // ignored like any other that does not parse.
            if (read < 3 || fields[2] <= 0 || size_t(fields[2]) > kMaxRecordsPerEntry)
                continue;
            entry = std::make_unique<MultiCacheEntry>(uint32_t(fields[0]), int32_t(fields[1]), size_t(fields[2]),
                int32_t(fields[3]), int32_t(fields[4]), int32_t(fields[5]));
            if (read >= 7)
                entry->uses = int32_t(fields[6]);
            filled = 0;
            continue;
        }
        if (readNumbers(*line, fields, 5) != 5)
            continue;
        entry->records[filled++] = { uint16_t(fields[0]), uint16_t(fields[1]), int16_t(fields[2]), int16_t(fields[3]),
            int16_t(fields[4]) };
        if (filled == entry->records.size())
            loaded.add(std::move(entry));
    }
    // An entry cut short by the end of the file is dropped (freed with the
    // pointer), never inserted half empty.
    std::fclose(file);
    loaded.finish();
    return true;
}
