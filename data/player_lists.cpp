/*
 * Keeps the player's lists, the character hues and the speech keyword table in function-local
 * statics, each reached through its accessor. Each file form has a parser from bytes, and the
 * forms that are saved also have a writer back to bytes. Loaders read through the file manager and
 * feed the parsers; savers write the writers' output through the managed-file functions. A list
 * file that held more than its parser kept is flagged at load and left unwritten at save.
 */
#include "data/player_lists.h"

#include "core/byte_cursor.h"
#include "core/byte_writer.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/file_manager.h"
#include "data/managed_files.h"
#include "data/server_config_store.h"

#include <cstring>

namespace {

constexpr const char* kIgnoreFile = "ignore.lst";
constexpr const char* kFilterFile = "vobscene.lst";
constexpr const char* kCharacterDataFile = "chardata.mul";
constexpr const char* kSpeechFile = "speech.mul";
constexpr const char* kCharacterDataHeader = " ver 1\n";
constexpr size_t kCharacterDataHeaderSize = 7;
// Five speech hues and five emote hues of two bytes each: 5 × 2 × 2 = 20 bytes, with no header.
constexpr size_t kOldCharacterDataSize = 20;
constexpr size_t kOldFormSlots = 5;
// Every unit of the filter word file is stored shifted by this much.
constexpr char16_t kFilterShift = 13;

std::function<void(const std::vector<std::u16string>&)>& filterWordsListener()
{
    static std::function<void(const std::vector<std::u16string>&)> listener;
    return listener;
}

std::vector<SpeechKeyword>& keywordTable()
{
    static std::vector<SpeechKeyword> table;
    return table;
}

std::vector<uint8_t> readBytes(const std::string& name, FileKind kind)
{
    std::vector<uint8_t> bytes;
    fileManager().readWhole(name, bytes, kind);
    return bytes;
}

} // namespace

PlayerLists& playerLists()
{
    static PlayerLists lists;
    return lists;
}

std::vector<IgnoreEntry> parseIgnoreList(std::span<const uint8_t> bytes, bool* heldMore)
{
    std::vector<IgnoreEntry> entries;
    ByteCursor cursor(bytes);
    // Each entry is the 30-byte name followed by the 32-bit serial, 34 bytes in all. Reading stops
    // at 20 entries, or at the first entry that is incomplete, which is dropped.
    constexpr size_t kEntryBytes = kIgnoreNameSize + 4;
    while (entries.size() < kMaxIgnoreEntries) {
        IgnoreEntry entry;
        std::array<uint8_t, kIgnoreNameSize> name {};
        cursor.readBytes(name);
        entry.serial = cursor.readU32();
        if (cursor.failed())
            break;
        std::memcpy(entry.name.data(), name.data(), name.size());
        // The file may hold a name without its terminator.
        entry.name.back() = '\0';
        entries.push_back(entry);
    }
    if (heldMore)
        *heldMore = bytes.size() > entries.size() * kEntryBytes;
    return entries;
}

std::string ignoreListBytes(const std::vector<IgnoreEntry>& entries)
{
    ByteWriter writer;
    for (const IgnoreEntry& entry : entries) {
        writer.raw(std::span<const char>(entry.name.data(), entry.name.size()));
        writer.u32(entry.serial);
    }
    return std::string(writer.bytes().begin(), writer.bytes().end());
}

std::vector<std::u16string> parseFilterWords(std::span<const uint8_t> bytes, bool* heldMore)
{
    std::vector<std::u16string> words;
    bool cut = false;
    size_t at = 0;
    auto readUnit = [&](char16_t& unit) {
        if (at + 2 > bytes.size())
            return false;
        // Units are little-endian pairs of bytes, and each stored unit is the letter plus
        // kFilterShift.
        unit = char16_t(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return true;
    };
    while (at + 2 <= bytes.size()) {
        std::u16string word;
        char16_t unit = 0;
        while (readUnit(unit)) {
            char16_t plain = char16_t(unit - kFilterShift);
            if (plain == u'\n' || plain == u'\r') {
                // A raw line end of the other kind right after it belongs to
                // this line end; anything else starts the next word.
                char16_t next = 0;
                size_t before = at;
                // When the unit after a line end does not belong to it, at is moved back so that
                // the next word starts with that unit.
                if (readUnit(next) && !((next == u'\n' || next == u'\r') && next != plain))
                    at = before;
                break;
            }
            // Past kMaxFilterLineLength the rest of the line is still read but dropped, so the
            // next word starts after its line end.
            if (word.size() < kMaxFilterLineLength)
                word.push_back(plain);
            else
                cut = true;
        }
        if (word.empty())
            continue;
        // A longer line is kept as its first 29 characters; this loss, like every other one, marks
        // the file as holding more.
        if (word.size() > kMaxFilterWordLength) {
            word.resize(kMaxFilterWordLength);
            cut = true;
        }
        if (words.size() < kMaxFilterWords)
            words.push_back(std::move(word));
        else
            cut = true;
    }
    // A last odd byte is no letter.
    if (heldMore)
        *heldMore = cut || at < bytes.size();
    return words;
}

std::string filterWordBytes(const std::vector<std::u16string>& words)
{
    ByteWriter writer;
    for (const std::u16string& word : words) {
        for (char16_t unit : word)
            writer.u16(char16_t(unit + kFilterShift));
        // Each word is ended by a shifted LF, so the word "ab" is written as the units 'a' + 13,
        // 'b' + 13 and 23.
        writer.u16(char16_t(u'\n' + kFilterShift));
    }
    return std::string(writer.bytes().begin(), writer.bytes().end());
}

void loadPlayerLists()
{
    PlayerLists& lists = playerLists();
    lists.ignore = parseIgnoreList(readBytes(kIgnoreFile, FileKind::PlayerFile), &lists.ignoreFileHeldMore);
    // The filter words go through replaceFilterWords so that the listener is told of the loaded
    // list too.
    replaceFilterWords(parseFilterWords(readBytes(kFilterFile, FileKind::PlayerFile), &lists.filterFileHeldMore));
}

void replaceFilterWords(std::vector<std::u16string> words)
{
    PlayerLists& lists = playerLists();
    lists.filterWords = std::move(words);
    if (filterWordsListener())
        filterWordsListener()(lists.filterWords);
}

bool savePlayerList(int which)
{
    const PlayerLists& lists = playerLists();
    if (which != 0 && which != 1)
        return false;
    const char* name = which == 0 ? kFilterFile : kIgnoreFile;
    // A file flagged at load is never overwritten, so the entries its list could not hold are not
    // lost.
    if (which == 0 ? lists.filterFileHeldMore : lists.ignoreFileHeldMore) {
        reportUnreadFileKept(name);
        return false;
    }
    return saveManagedFile(name, which == 0 ? filterWordBytes(lists.filterWords) : ignoreListBytes(lists.ignore));
}

bool isIgnored(uint32_t serial)
{
    for (const IgnoreEntry& entry : playerLists().ignore) {
        if (entry.serial == serial)
            return true;
    }
    return false;
}

void setFilterWordsListener(std::function<void(const std::vector<std::u16string>&)> listener)
{
    filterWordsListener() = std::move(listener);
}

// The printable ASCII characters keep the form stored files have always
// held them in (32..126 become 33..127); the bytes above 127 turn within
// 128..255, 127 takes the one place left (32) and the control bytes stay:
// every byte an entry takes reads back as it was typed.
void shiftScrambleText(std::string& text)
{
    for (char& c : text) {
        const unsigned value = uint8_t(c);
        if (value >= 32 && value < 127)
            c = char(value + 13 >= 128 ? value - 82 : value + 13);
        else if (value >= 128)
            c = char(128 + ((value - 128 + 13) & 127));
        else if (value == 127)
            c = char(32);
    }
}

void unshiftScrambleText(std::string& text)
{
    for (char& c : text) {
        const unsigned value = uint8_t(c);
        if (value > 32 && value < 128) {
            const unsigned back = value - 13;
            // A value below 32 after the step back came from the wrapped range: 40 gives 27, and
            // 27 + 95 is 122 again.
            c = char(back < 32 ? back + 95 : back);
        } else if (value >= 128) {
            // The unsigned wrap is masked back into 0..127: for 135, (7 - 13) & 127 is 122, so 250
            // comes back.
            c = char(128 + ((value - 128 - 13) & 127));
        } else if (value == 32) {
            c = char(127);
        }
    }
}

CharacterHues& characterHues()
{
    static CharacterHues hues;
    return hues;
}

SpeechStyle& speechStyle()
{
    static SpeechStyle style;
    return style;
}

bool parseCharacterData(std::span<const uint8_t> bytes, CharacterHues& hues)
{
    // The hues are parsed into a copy, so a short or unknown file leaves the caller's hues
    // untouched.
    CharacterHues read = hues;
    ByteCursor cursor(bytes);
    size_t slots = kCharacterSlots;
    // Only exactly 20 bytes take the old form: its five slots are read and the sixth keeps the
    // value it had. Any other size needs the header and then 24 bytes, 31 bytes in all; any bytes
    // after those are ignored.
    if (bytes.size() == kOldCharacterDataSize) {
        slots = kOldFormSlots;
    } else {
        if (bytes.size() < kCharacterDataHeaderSize
            || std::memcmp(bytes.data(), kCharacterDataHeader, kCharacterDataHeaderSize) != 0)
            return false;
        cursor.skip(kCharacterDataHeaderSize);
    }
    for (size_t slot = 0; slot < slots; ++slot)
        read.speech[slot] = cursor.readU16();
    for (size_t slot = 0; slot < slots; ++slot)
        read.emote[slot] = cursor.readU16();
    if (cursor.failed())
        return false;
    hues = read;
    return true;
}

std::string characterDataBytes(const CharacterHues& hues)
{
    ByteWriter writer;
    writer.raw(std::span<const char>(kCharacterDataHeader, kCharacterDataHeaderSize));
    for (uint16_t hue : hues.speech)
        writer.u16(hue);
    for (uint16_t hue : hues.emote)
        writer.u16(hue);
    return std::string(writer.bytes().begin(), writer.bytes().end());
}

std::string characterDataPath() { return characterFilePath(kCharacterDataFile, 5); }

void loadCharacterData()
{
    std::string path = characterDataPath();
    std::string bytes;
    // When the per-character file cannot be read, the plain file is tried instead, unless the path
    // already is the plain name.
    if (!readManagedFile(path, bytes, FileKind::PlayerFile) && path != kCharacterDataFile)
        readManagedFile(kCharacterDataFile, bytes, FileKind::PlayerFile);
    // Whether the bytes parse is not checked. On failure the hues keep what they held, which is
    // the defaults at first.
    parseCharacterData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), characterHues());
    int32_t slot = configValues().defaultCharacterSlot;
    if (slot >= 0 && size_t(slot) < kCharacterSlots) {
        speechStyle().speechHue = characterHues().speech[size_t(slot)];
        speechStyle().emoteHue = characterHues().emote[size_t(slot)];
    }
}

void saveCharacterData()
{
    std::string bytes = characterDataBytes(characterHues());
    std::string path = characterDataPath();
    // The per-character path is tried first, with its folder made when needed, then the plain
    // file. The per-character path is reported only when both fail.
    if (writeManagedFileInItsFolder(path, bytes)
        || (path != kCharacterDataFile && writeManagedFile(kCharacterDataFile, bytes)))
        return;
    reportSaveFailure(path);
}

std::vector<SpeechKeyword> parseSpeechKeywords(std::span<const uint8_t> bytes)
{
    std::vector<SpeechKeyword> table;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        // Each record is a big-endian signed 16-bit id and a length of the same form, then that
        // many text bytes. For example, 00 05 00 03 'b' 'o' 'w' gives id 5 and "bow".
        int32_t id = int16_t(uint16_t(bytes[at] << 8 | bytes[at + 1]));
        int32_t length = int16_t(uint16_t(bytes[at + 2] << 8 | bytes[at + 3]));
        at += 4;
        if (length < 0 || size_t(length) > bytes.size() - at)
            break;
        table.push_back({ std::string(reinterpret_cast<const char*>(bytes.data() + at), size_t(length)), id });
        at += size_t(length);
    }
    return table;
}

const std::vector<SpeechKeyword>& speechKeywords() { return keywordTable(); }

void loadSpeechKeywords() { keywordTable() = parseSpeechKeywords(readBytes(kSpeechFile, FileKind::BinaryTable)); }

void freeSpeechKeywords()
{
    keywordTable().clear();
    keywordTable().shrink_to_fit();
}
