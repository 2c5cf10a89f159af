/*
 * Loads IFF string tables into StringFile objects and keeps each loaded file in a process-wide
 * cache. Each table is a DATA/LANG form holding an INFO chunk and then TEXT, COLR, FONT, POSN,
 * TIME and TKEY chunks with one entry per text. findStringFile first looks in the cache under the
 * requested, current and default language codes. Only when that fails does it load the file,
 * trying the same codes in the working and language folders. StringFileParser fills the file's
 * arrays, sized by the INFO count, and collects diagnostics on the file instead of failing.
 * freeStringFiles destroys every cached file, so no pointer handed out survives it.
 */
#include "text/string_file.h"

#include "core/byte_cursor.h"
#include "core/error_report.h"
#include "data/file_manager.h"
#include "platform/ascii_text.h"
#include "text/iff_reader.h"
#include "text/localization.h"

#include <algorithm>

namespace {

// A file is found again under what its INFO says of it and under the
// language of the file name it was read from and the table it was asked
// for: a file whose INFO names another language or table (or none, when it
// is damaged) would otherwise never be found again, and every request would
// read it anew and keep another copy.
struct CachedStringFile {
    std::string language; // the code in the name of the file read
    // The table name the caller asked for, not the one from INFO.
    std::string tableName;
    std::unique_ptr<StringFile> file;
};

// New files are inserted at the front; the cache owns them, so erasing an entry destroys its file.
std::vector<CachedStringFile> g_cache; // head first

constexpr size_t kInfoTextBytes = 512;

std::string firstThree(const std::string& code)
{
    return code.substr(0, 3);
}

// A file matches on its name ignoring case and on the first three characters of the language plus
// the table name, taken either from its INFO or from the cache key.
StringFile* findInCache(const std::string& name, const std::string& language, const std::string& tableName)
{
    std::string code = firstThree(language);
    auto matches = [&code, &tableName](const std::string& fileLanguage, const std::string& fileTable) {
        return platform::equalIgnoringAsciiCase(fileLanguage, code)
            && platform::equalIgnoringAsciiCase(fileTable, tableName);
    };
    for (const CachedStringFile& entry : g_cache) {
        const StringFile& file = *entry.file;
        if (platform::equalIgnoringAsciiCase(file.name(), name)
            && (matches(file.language(), file.tableName()) || matches(entry.language, entry.tableName)))
            return entry.file.get();
    }
    return nullptr;
}

} // namespace

// Walks one string file image into a StringFile.
class StringFileParser {
public:
    StringFileParser(StringFile& file, const uint8_t* data, size_t size)
        : m_file(file)
        , m_reader(data, size)
    {
        m_reader.setFileName(file.m_name.c_str());
    }

    // INFO must directly follow the two forms, otherwise the file stays empty. After that, each
    // element is dispatched by tag, and only an element that cannot be entered stops the walk.
    void parse()
    {
        if (!m_reader.enterForm(iffTag("DATA")) || !m_reader.enterForm(iffTag("LANG"))) {
            report("Cannot find FORM DATA/LANG.");
            return;
        }
        if (!readInfo())
            return;
        while (!m_reader.atEnd()) {
            uint32_t tag = m_reader.peekTag();
            if (tag == 0) {
                report("Unexpected End of File");
                break;
            }
            bool ok = true;
            if (tag == iffTag("TEXT"))
                ok = readTexts();
            else if (tag == iffTag("COLR"))
                ok = readColours();
            else if (tag == iffTag("FONT"))
                ok = readIntegers(tag, 1, { &m_file.m_fonts });
            else if (tag == iffTag("POSN"))
                ok = readIntegers(tag, 2, { &m_file.m_x, &m_file.m_y });
            else if (tag == iffTag("TIME"))
                ok = readIntegers(tag, 2, { &m_file.m_timeStart, &m_file.m_timeEnd });
            else if (tag == iffTag("TKEY"))
                ok = readKeys();
            else
                ok = skipElement(tag);
            if (!ok)
                break;
        }
        // The forms are exited even after the walk broke off early.
        m_reader.exitForm(iffTag("LANG"));
        m_reader.exitForm(iffTag("DATA"));
    }

private:
    // Copies the reader's composed line into the file's own diagnostics.
    void report(const char* message)
    {
        m_reader.composeDiagnostic(message);
        m_file.m_diagnostics.push_back(m_reader.lastDiagnostic());
    }

    // INFO holds, in order: the language string, the character size, a reserved int32, the table
    // name, another reserved int32, and the text count.
    bool readInfo()
    {
        if (!m_reader.enterChunk(iffTag("INFO"))) {
            report("Cannot find CHUNK INFO.");
            return false;
        }
        char language[kInfoTextBytes];
        char tableName[kInfoTextBytes];
        m_reader.readString(language, sizeof language);
        m_file.m_characterSize = m_reader.readInt32(false);
        m_reader.readInt32(false); // reserved
        m_reader.readString(tableName, sizeof tableName);
        m_reader.readInt32(false); // reserved
        int32_t count = m_reader.readInt32(false);
        m_file.m_language = language;
        m_file.m_tableName = tableName;
        if (m_reader.remaining() > 0)
            report("Extra data in CHUNK INFO.");
        m_reader.exitChunk(iffTag("INFO"), false);
        if (m_file.m_characterSize != 1 && m_file.m_characterSize != 2)
            report("Illegal character size.");
        // A count of zero or less becomes 0, leaving every per-text array empty.
        if (count <= 0) {
            report("stringCount <= 0.");
            count = 0;
        }
        // Each text takes at least its terminator in the file, so a count
        // beyond the file's size cannot be true; it must not size the arrays.
        int32_t limit = std::min(m_reader.remaining(), 1 << 24);
        if (count > limit) {
            report("stringCount larger than the file.");
            count = limit;
        }
        // Every slot starts null; getString treats a null slot as absent, so texts never filled
        // return nullptr.
        m_file.m_texts.assign(size_t(count), WString(static_cast<const char16_t*>(nullptr)));
        return true;
    }

    // Texts are read in order, each up to a zero unit of one or two bytes as INFO says. An
    // unterminated text stops the fill and leaves the later slots null, and with an illegal size
    // the chunk is skipped entirely.
    bool readTexts()
    {
        if (!m_reader.enterChunk(iffTag("TEXT")))
            return false;
        // The texts are parsed in place, bounded by the chunk.
        ByteCursor payload({ m_reader.dataPointer(), size_t(m_reader.dataEnd() - m_reader.dataPointer()) });
        size_t unitSize = size_t(m_file.m_characterSize);
        if (unitSize == 1 || unitSize == 2) {
            for (WString& text : m_file.m_texts) {
                std::u16string units;
                bool terminated = false;
                while (payload.remaining() >= unitSize) {
                    char16_t unit = unitSize == 1 ? char16_t(payload.readU8()) : char16_t(payload.readU16());
                    if (unit == 0) {
                        terminated = true;
                        break;
                    }
                    units += unit;
                }
                if (!terminated) {
                    report("NOT ENOUGH DATA! Check string count.");
                    break;
                }
                text.assign(units.c_str());
            }
            // A full unit left over means the chunk holds more texts than the count.
            if (payload.remaining() >= unitSize)
                report("TOO MUCH DATA! Check string count.");
        }
        m_reader.exitChunk(iffTag("TEXT"), false);
        return true;
    }

    // Records of `fields` int32 each, one per text, into the given arrays
    // (replacing any earlier chunk of the same kind). Records the chunk does
    // not hold stay 0.
    bool readIntegers(uint32_t tag, int32_t fields, std::initializer_list<std::vector<int32_t>*> arrays)
    {
        if (!m_reader.enterChunk(tag))
            return false;
        for (std::vector<int32_t>* array : arrays)
            array->assign(m_file.m_texts.size(), 0);
        // Only whole records count, capped at the text count; POSN records are 8 bytes, so 20
        // bytes give 2 records. Each record's fields go to the arrays in list order, for POSN x
        // then y.
        int32_t records = std::min<int32_t>(m_reader.remaining() / (4 * fields), int32_t(m_file.m_texts.size()));
        if (records < int32_t(m_file.m_texts.size()))
            report("At end of CHUNK. Not enough data ?");
        for (int32_t i = 0; i < records; ++i)
            for (std::vector<int32_t>* array : arrays)
                (*array)[size_t(i)] = m_reader.readInt32(false);
        m_reader.exitChunk(tag, true);
        noteReaderDiagnostic();
        return true;
    }

    bool readColours()
    {
        if (!m_reader.enterChunk(iffTag("COLR")))
            return false;
        m_file.m_colours.assign(m_file.m_texts.size(), 0);
        int32_t records = std::min<int32_t>(m_reader.remaining() / 12, int32_t(m_file.m_texts.size()));
        if (records < int32_t(m_file.m_texts.size()))
            report("At end of CHUNK. Not enough data ?");
        for (int32_t i = 0; i < records; ++i) {
            int32_t red = m_reader.readInt32(false);
            int32_t green = m_reader.readInt32(false);
            int32_t blue = m_reader.readInt32(false);
            // Packs three int32 values as red*65536 + green*256 + blue, so 255, 128, 0 gives
            // 0xFF8000.
            m_file.m_colours[size_t(i)] = int32_t(uint32_t(red) * 65536u + uint32_t(green) * 256u + uint32_t(blue));
        }
        m_reader.exitChunk(iffTag("COLR"), true);
        noteReaderDiagnostic();
        return true;
    }

    bool readKeys()
    {
        if (!m_reader.enterChunk(iffTag("TKEY")))
            return false;
        m_file.m_keys.clear();
        // Set even when no record is kept; getString then resolves every index through the keys,
        // so such a file returns nullptr for every index.
        m_file.m_hasKeys = true;
        for (size_t record = 0; record < m_file.m_texts.size(); ++record) {
            if (m_reader.remaining() < 8) {
                report("At end of CHUNK. Not enough data ?");
                break;
            }
            StringFile::KeyRecord keys;
            keys.textIndex = m_reader.readInt32(false);
            int32_t keyCount = m_reader.readInt32(false);
            // The count is bounded by kMaxKeysPerRecord and by the remaining bytes before
            // resizing; a bad count ends the chunk.
            if (keyCount < 0 || keyCount > StringFile::kMaxKeysPerRecord || keyCount > m_reader.remaining() / 4) {
                report("Bad key count in CHUNK TKEY.");
                break;
            }
            keys.keys.resize(size_t(keyCount));
            for (int32_t& key : keys.keys)
                key = m_reader.readInt32(false);
            // A record with a bad text index is read fully and then dropped, and the walk goes on
            // with the next one.
            if (keys.textIndex < 0 || keys.textIndex >= int32_t(m_file.m_texts.size())) {
                report("Bad text index in CHUNK TKEY.");
                continue;
            }
            m_file.m_keys.push_back(std::move(keys));
        }
        m_reader.exitChunk(iffTag("TKEY"), true);
        noteReaderDiagnostic();
        return true;
    }

    // Returns false only when the element cannot be entered.
    bool skipElement(uint32_t tag)
    {
        report("Ignoring Unexpected FORM or CHUNK.");
        if (!m_reader.enterChunk(tag))
            return false;
        m_reader.exitChunk(tag, false);
        return true;
    }

    // Keeps a line the reader composed itself (an exit that found extra data).
    void noteReaderDiagnostic()
    {
        // Adds the reader's latest line only when the reader composed new ones since the last
        // check and that line is not the one report just kept, so it is not recorded twice.
        if (m_reader.diagnosticCount() > m_reportedCount && (m_file.m_diagnostics.empty()
                || m_file.m_diagnostics.back() != m_reader.lastDiagnostic()))
            m_file.m_diagnostics.push_back(m_reader.lastDiagnostic());
        m_reportedCount = m_reader.diagnosticCount();
    }

    StringFile& m_file;
    IffReader m_reader;
    // The reader's diagnostic count at the last check.
    int32_t m_reportedCount = 0;
};

// Resets the whole object first so a reload keeps no old arrays; damage shows only in the
// diagnostics, never in the result.
bool StringFile::loadImage(const std::string& name, const uint8_t* data, size_t size)
{
    *this = StringFile {};
    m_name = name;
    StringFileParser parser(*this, data, size);
    parser.parse();
    return true;
}

// Tries the requested code, then, unless exact, the current and default codes, each first in the
// working folder and then under "language\\". For "intro" with "deu" it tries "intro.deu", then
// "language\\intro.deu", and so on, and the first read with a positive size wins.
bool StringFile::load(const std::string& name, const std::string& language, bool exact)
{
    std::vector<std::string> codes { language };
    if (!exact) {
        codes.push_back(getLanguageCode());
        codes.push_back(getDefaultLanguageCode());
    }
    std::vector<uint8_t> image;
    for (const std::string& code : codes) {
        for (const std::string& prefix : { std::string(), std::string("language\\") }) {
            if (fileManager().readWhole(prefix + name + "." + code, image, FileKind::BinaryTable) > 0) {
                const bool loaded = loadImage(name, image.data(), image.size());
                // Records the code actually used, which becomes the file's cache key.
                m_fileCode = firstThree(code);
                return loaded;
            }
        }
    }
    return false;
}

// With TKEY data, the index is a key: the first record listing it supplies the text index. Without
// it, the index addresses the texts directly.
const WString* StringFile::getString(int32_t index) const
{
    if (m_hasKeys) {
        const KeyRecord* match = nullptr;
        for (const KeyRecord& record : m_keys) {
            if (std::find(record.keys.begin(), record.keys.end(), index) != record.keys.end()) {
                match = &record;
                break;
            }
        }
        if (!match)
            return nullptr;
        index = match->textIndex;
    }
    if (index < 0 || index >= count() || m_texts[size_t(index)].isNull())
        return nullptr;
    return &m_texts[size_t(index)];
}

// Finds the first text whose inclusive start-end range holds t. index is set even when that slot
// is null, and -1 when no range holds t.
const WString* StringFile::findByTime(int32_t t, int32_t& index) const
{
    index = -1;
    for (size_t i = 0; i < m_timeStart.size() && i < m_timeEnd.size(); ++i) {
        if (m_timeStart[i] <= t && t <= m_timeEnd[i]) {
            // The range belongs to the text in its place; key lists number
            // texts for look-ups only.
            index = int32_t(i);
            return i < m_texts.size() && !m_texts[i].isNull() ? &m_texts[i] : nullptr;
        }
    }
    return nullptr;
}

// With exact set, only the requested code is tried.
StringFile* findLoadedStringFile(const std::string& name, const std::string& language,
    const std::string& tableName, bool exact)
{
    if (StringFile* file = findInCache(name, language, tableName))
        return file;
    if (exact)
        return nullptr;
    if (StringFile* file = findInCache(name, getLanguageCode(), tableName))
        return file;
    return findInCache(name, getDefaultLanguageCode(), tableName);
}

StringFile* findStringFile(const std::string& name, const std::string& language, const std::string& tableName,
    bool reload, bool reportMissing, bool exact)
{
    // The entry to drop is searched non-exactly even when exact is set; erasing it destroys the
    // file, so pointers returned for it earlier are no longer valid.
    if (reload) {
        if (StringFile* cached = findLoadedStringFile(name, language, tableName, false)) {
            g_cache.erase(std::find_if(g_cache.begin(), g_cache.end(),
                [cached](const CachedStringFile& entry) { return entry.file.get() == cached; }));
        }
    }
    if (StringFile* cached = findLoadedStringFile(name, language, tableName, exact))
        return cached;
    auto file = std::make_unique<StringFile>();
    if (file->load(name, language, exact))
        return g_cache.insert(g_cache.begin(), { file->fileCode(), tableName, std::move(file) })->file.get();
    if (reportMissing)
        reportFatal("%s", "");
    return nullptr;
}

void freeStringFiles()
{
    g_cache.clear();
}
