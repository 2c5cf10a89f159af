/*
 * Keeps one process-wide language state: a list of language entries read from a langcode IFF
 * image, the chosen three-letter code, and the index of the current entry. initLocalization seeds
 * the list with the built-in English entry and reads the image from the language folder, or else
 * the working folder. It then picks a code from the system locale and lets a configured code
 * override it. Finally it loads the cliloc table and the start-up string files for that code.
 * chooseLanguage must run after the list is filled because it stores an index into it, and
 * shutdownLocalization resets everything so start-up can run again.
 */
#include "text/localization.h"

#include "core/error_report.h"
#include "data/config_file.h"
#include "data/file_manager.h"
#include "platform/ascii_text.h"
#include "platform/locale.h"
#include "text/cliloc_table.h"
#include "text/iff_reader.h"
#include "text/string_file.h"

#include <cstring>

namespace {

struct LocalizationState {
    std::vector<LanguageEntry> languages; // head (newest) first
    std::string code;
    // -1 means no entry is chosen; the index holds only while the list is unchanged, since
    // readCodeChunk inserts at the front and shifts every later entry.
    int32_t current = -1; // index into languages
    // Set only at the very end of initLocalization, so repeated start-up calls return early.
    bool done = false;
};

LocalizationState g_localization;

// CODE chunks larger than this are reported and skipped without being read.
constexpr size_t kMaxCodeChunkBytes = 1024;
// Size of each fixed buffer a CODE chunk's string fields are read into.
constexpr size_t kCodeTextBytes = 512;

// The tables every screen needs from the start.
const char* const kStartupStringFiles[] = { "intro", "gt_0000", "gt_1010", "gt_2000", "gt_2310", "gt_2400", "gt_5000",
    "gt_5400", "chat", "optnvogw" };

// Pushed first at start-up, so a lookup of "enu" finds an entry even when no langcode.iff is read;
// a parsed CODE "enu" entry is inserted ahead of it and wins.
const LanguageEntry kDefaultEntry { "enu", 'e', "English", "United States" };

std::string lowerCode(const char* text)
{
    // Keeps at most the first three characters, fewer when a zero comes earlier, so "ENUS" keeps
    // "ENU" before folding.
    std::string code(text, strnlen(text, 3));
    for (char& c : code)
        c = platform::foldAsciiCase(c);
    return code;
}

const LanguageEntry* findEntry(const std::string& code)
{
    // Scans from the head and compares ignoring ASCII case, so a newer entry from the file wins
    // over an older one with the same code.
    for (const LanguageEntry& entry : g_localization.languages) {
        if (platform::equalIgnoringAsciiCase(entry.code, code))
            return &entry;
    }
    return nullptr;
}

const LanguageEntry* defaultEntry()
{
    // Null only when the list holds no "enu" entry, as after shutdown clears it.
    return findEntry(kDefaultEntry.code);
}

// One CODE chunk: code, tag (int32, low byte a character), name, country.
bool readCodeChunk(IffReader& reader)
{
    char code[kCodeTextBytes];
    char name[kCodeTextBytes];
    char country[kCodeTextBytes];
    // Clears the failure flag so an earlier chunk's failure cannot reject this one; all four reads
    // run before the single check below.
    reader.clearReadFailure();
    reader.readString(code, sizeof code);
    int32_t tag = reader.readInt32(false);
    reader.readString(name, sizeof name);
    reader.readString(country, sizeof country);
    if (reader.readFailed()) {
        reader.composeDiagnostic("Ignoring damaged CHUNK CODE.");
        return false;
    }
    LanguageEntry entry;
    entry.code = lowerCode(code);
    // Only the low byte of the tag counts, so 0x00000066 gives 'f'; a '?' there is stored as 0,
    // meaning no tag.
    entry.tag = char(tag & 0xFF) == '?' ? 0 : char(tag & 0xFF);
    entry.name = name;
    entry.country = country;
    // Front insertion shifts every existing entry, which is why chooseLanguage must run only after
    // parsing.
    g_localization.languages.insert(g_localization.languages.begin(), std::move(entry));
    return true;
}

} // namespace

// Returns false when the enclosing forms are missing, when an element cannot be entered, or when a
// CODE chunk is damaged. Damaged and oversized chunks are skipped and the walk goes on, and
// entries read before a failure stay in the list.
bool parseLanguageList(const uint8_t* data, size_t size)
{
    IffReader reader(data, size);
    reader.setFileName("langcode.iff");
    // A file without its three enclosing FORMs is not read at all.
    if (!reader.enterForm(iffTag("DATA")) || !reader.enterForm(iffTag("LANG")) || !reader.enterForm(iffTag("WIN3")))
        return false;
    bool sound = true;
    while (!reader.atEnd()) {
        // A zero tag is taken as a truncated image and ends the walk.
        uint32_t tag = reader.peekTag();
        if (tag == 0) {
            reader.composeDiagnostic("Very Strange Error. Maybe Premature EOF?");
            sound = false;
            break;
        }
        if (tag == iffTag("CODE")) {
            if (!reader.enterChunk(tag)) {
                sound = false;
                break;
            }
            // An oversized chunk is only reported, not counted as a failure.
            if (size_t(reader.lastChunkSize()) > kMaxCodeChunkBytes)
                reader.composeDiagnostic("Ignoring Unusually large CHUNK CODE.");
            else if (!readCodeChunk(reader))
                sound = false;
            reader.exitChunk(tag, false);
            continue;
        }
        // Any other element is reported and skipped whole; only a failure to enter it stops the
        // walk.
        reader.composeDiagnostic("Ignoring Unexpected FORM or CHUNK.");
        if (!reader.enterChunk(tag)) {
            sound = false;
            break;
        }
        reader.exitChunk(tag, false);
    }
    return sound;
}

// Takes effect only at the next chooseLanguage call.
void setLanguageCode(const std::string& code) { g_localization.code = code.substr(0, 3); }

// An empty stored code falls back to the system code, then to "enu"; a code missing from the list
// is replaced by "enu". current becomes -1 only when even the English entry is absent.
void chooseLanguage()
{
    if (g_localization.code.empty()) {
        g_localization.code = platform::systemLanguageCode().substr(0, 3);
        if (g_localization.code.empty())
            g_localization.code = kDefaultEntry.code;
    }
    const LanguageEntry* entry = findEntry(g_localization.code);
    if (!entry) {
        g_localization.code = kDefaultEntry.code;
        entry = defaultEntry();
    }
    // The index is the found entry's offset within the vector.
    g_localization.current = entry ? int32_t(entry - g_localization.languages.data()) : -1;
}

void loadStringTables()
{
    auto table = std::make_unique<ClilocTable>();
    table->loadFile("cliloc.enu");
    // The English table is always loaded first; another language's file is loaded into the same
    // table only when the code is not "enu".
    if (g_localization.code.compare(0, 3, "enu") != 0)
        table->loadFile("cliloc." + g_localization.code);
    setClilocTable(std::move(table));
    // Each start-up table is asked for under its own name as table name, with no reload, no report
    // when absent, and non-exact lookup so it can fall back to the current and English codes.
    for (const char* name : kStartupStringFiles)
        findStringFile(name, g_localization.code, name, false, false, false);
}

void initLocalization()
{
    if (g_localization.done)
        return;
    // Resetting discards any language list parsed before start-up began.
    g_localization = LocalizationState {};
    g_localization.languages.push_back(kDefaultEntry);
    std::vector<uint8_t> image;
    // A result of zero or less counts as not found, and the working folder is tried next; the
    // parse result below is ignored, so a partly read list is still used.
    if (fileManager().readWhole("language\\langcode.iff", image, FileKind::BinaryTable) <= 0)
        fileManager().readWhole("langcode.iff", image, FileKind::BinaryTable);
    if (!image.empty())
        parseLanguageList(image.data(), image.size());
    chooseLanguage();
    // A configured code wins over the system language, even an unknown one
    // (which then gives English).
    std::string configured;
    if (lookupConfigValue(ConfigKeyKind::UserLanguageCodeString, configured) && !configured.empty()) {
        setLanguageCode(configured);
        chooseLanguage();
    }
    loadStringTables();
    g_localization.done = true;
}

void shutdownLocalization()
{
    // Also clears a language list read before start-up finished.
    setClilocTable(nullptr);
    freeStringFiles();
    g_localization = LocalizationState {};
}

bool isLocalizationReady() { return g_localization.done; }

const std::vector<LanguageEntry>& languageList() { return g_localization.languages; }

const std::string& getLanguageCode() { return g_localization.code; }

const LanguageEntry* getCurrentLanguageInfo()
{
    // Checked because current may be -1 or lie beyond a list changed since it was chosen.
    if (g_localization.current < 0 || g_localization.current >= int32_t(g_localization.languages.size()))
        return nullptr;
    return &g_localization.languages[size_t(g_localization.current)];
}

const std::string& getLanguageName()
{
    // Looks up by the stored code, not by the current index.
    if (const LanguageEntry* entry = findEntry(g_localization.code))
        return entry->name;
    const LanguageEntry* fallback = defaultEntry();
    if (!fallback)
        reportFatal("No language entry for '%s'.", g_localization.code.c_str());
    return fallback->name;
}

// A null code gives the current entry's tag, or 0 when none is chosen; an unknown code gives the
// English tag, or 'e' when the list has no English entry.
char getLanguageTag(const char* code)
{
    if (!code) {
        const LanguageEntry* current = getCurrentLanguageInfo();
        return current ? current->tag : 0;
    }
    if (const LanguageEntry* entry = findEntry(code))
        return entry->tag;
    const LanguageEntry* fallback = defaultEntry();
    return fallback ? fallback->tag : 'e';
}

const std::string& getDefaultLanguageCode()
{
    // The default entry is made first at start-up and never removed; before
    // start-up its code is still the answer.
    return kDefaultEntry.code;
}
