// Every file the server may keep for the player (the numbered files of the
// server-stored configuration) is read by the program with a bound and
// written back by it from what it read. Each, holding more than its reader
// keeps (entries or words past the bound, a file past its size bound, a line
// longer than the program reads), is read and saved as the program does:
// the file afterwards still holds all it held, either written back with
// the rest kept or not written over at all.

#include "data/config_file.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "data/settings_fixture.h"
#include "data/skill_groups.h"
#include "windows/macro_files.h"

#include "key_names_file.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace capped_rewrites {

struct CappedFile {
    const char* name;
    // The plain name the program reads and writes while no character is
    // chosen.
    const char* plainName;
    // A file holding more than the reader keeps.
    std::string (*pastTheBound)();
    // Reads the file and saves it again, as the program does.
    std::function<void(fixture::ClientDirectory&)> readAndSave;
};

void PrintTo(const CappedFile& file, std::ostream* out) { *out << file.name; }

void put32(std::string& bytes, int32_t value)
{
    for (int32_t shift = 0; shift < 32; shift += 8)
        bytes.push_back(char(uint32_t(value) >> shift));
}

// Five entries more than the list keeps.
std::string longIgnoreList()
{
    std::string bytes;
    for (size_t entry = 0; entry < kMaxIgnoreEntries + 5; ++entry) {
        std::string name = "Name" + std::to_string(entry);
        name.resize(kIgnoreNameSize, '\0');
        bytes += name;
        put32(bytes, int32_t(0x100 + entry));
    }
    return bytes;
}

// The file's own form: each unit of a word with 13 added, little-endian,
// and after each word a line feed with 13 added (23).
std::string filterWordFile(const std::vector<std::u16string>& words)
{
    std::string bytes;
    for (const std::u16string& word : words) {
        for (char16_t unit : word) {
            const char16_t stored = char16_t(unit + 13);
            bytes.push_back(char(stored & 0xFF));
            bytes.push_back(char(stored >> 8));
        }
        bytes.push_back(char(23));
        bytes.push_back(0);
    }
    return bytes;
}

// Distinct short words.
std::vector<std::u16string> filterWords(size_t count)
{
    std::vector<std::u16string> words;
    for (size_t word = 0; word < count; ++word)
        words.push_back(u"word" + std::u16string(1, char16_t(u'a' + word % 26)) + char16_t(u'a' + word / 26));
    return words;
}

// Ten words more than the list keeps, each short enough to be kept whole.
std::string longFilterList() { return filterWordFile(filterWords(kMaxFilterWords + 10)); }

// A few words, one longer than a word is kept.
std::string longFilterWord()
{
    std::vector<std::u16string> words = filterWords(3);
    words.insert(words.begin() + 1, std::u16string(kMaxFilterWordLength + 10, u'z'));
    return filterWordFile(words);
}

// A settings line far longer than a line the program reads.
std::string longSettingsLine()
{
    return "SoundVol=20\r\nSomeOtherProgram=" + std::string(1000, 'v') + "\r\nMusicVol=30\r\n";
}

std::string characterData()
{
    CharacterHues hues;
    for (size_t slot = 0; slot < kCharacterSlots; ++slot) {
        hues.speech[slot] = uint16_t(100 + slot);
        hues.emote[slot] = uint16_t(200 + slot);
    }
    return characterDataBytes(hues);
}

// Two groups more than the table holds, each holding skills.
std::string manySkillGroups()
{
    constexpr int32_t kGroups = SkillGroupTable::kMaxGroups + 2;
    std::string bytes;
    put32(bytes, kGroups);
    for (int32_t group = 1; group < kGroups; ++group) {
        std::string name = "Group " + std::to_string(group);
        name.resize(SkillGroupTable::kNameField, '\0');
        bytes += name;
    }
    for (int32_t skill = 0; skill < SkillGroupTable::kSkillCount; ++skill)
        put32(bytes, skill % kGroups);
    return bytes;
}

// Past the size the reader takes: a file of groups and the rest.
std::string hugeSkillGroups() { return manySkillGroups() + std::string(70 * 1024, 'x'); }

// Past the size the reader takes: one macro and the rest.
std::string hugeMacros() { return std::string((1u << 20) + 16, 'm'); }

const std::vector<CappedFile>& cappedFiles()
{
    static const std::vector<CappedFile> files {
        { "ignore.lst", "ignore.lst", longIgnoreList,
            [](fixture::ClientDirectory&) {
                loadPlayerLists();
                savePlayerList(1);
            } },
        { "vobscene.lst", "vobscene.lst", longFilterList,
            [](fixture::ClientDirectory&) {
                loadPlayerLists();
                savePlayerList(0);
                replaceFilterWords({});
            } },
        { "Desktop\\common\\vo.cfg", "vo.cfg", longSettingsLine,
            [](fixture::ClientDirectory&) {
                readConfigFile("vo.cfg", true);
                setConfigValue(ConfigKeyKind::MusicVol, "31");
                setConfigValue(ConfigKeyKind::MusicVol, "30");
            } },
        { "Desktop\\common\\chardata.mul", "chardata.mul", characterData,
            [](fixture::ClientDirectory&) {
                loadCharacterData();
                saveCharacterData();
                characterHues() = CharacterHues {};
            } },
        { "Desktop\\common\\skillgrp.mul", "skillgrp.mul", manySkillGroups,
            [](fixture::ClientDirectory&) {
                loadSkillGroupsFile();
                saveSkillGroupsFile();
                skillGroupTable().reset();
            } },
        // Written from the windows open, not from what was read: a file
        // past the layout's bound is passed over as if missing and
        // replaced by the next layout (the layout tests hold that).
        { "Desktop\\common\\desktop.vos", nullptr, nullptr, nullptr },
        { "Desktop\\common\\macros.txt", "macros.txt", hugeMacros,
            [](fixture::ClientDirectory& client) {
                client.write(macro::kKeyNamesFile, windows_test::builtInKeyNamesFile());
                macro::loadMacros();
                macro::saveMacros();
                macro::freeMacros();
            } },
    };
    return files;
}

// Reads and saves as the own row of the file does, found by its file.
void readAndSaveAsItsRow(const char* plainName, fixture::ClientDirectory& directory)
{
    for (const CappedFile& file : cappedFiles()) {
        if (std::string_view(file.plainName ? file.plainName : "") == plainName)
            return file.readAndSave(directory);
    }
    ADD_FAILURE() << "no row reads " << plainName;
}

// A file past the size bound of a reader that also bounds what it keeps.
const CappedFile kHugeSkillGroups { "skillgrp.mul past its size", "skillgrp.mul", hugeSkillGroups,
    [](fixture::ClientDirectory& directory) { readAndSaveAsItsRow("skillgrp.mul", directory); } };
// The filter words' other bound: a word longer than a word is kept.
const CappedFile kLongFilterWord { "vobscene.lst with a long word", "vobscene.lst", longFilterWord,
    [](fixture::ClientDirectory& directory) { readAndSaveAsItsRow("vobscene.lst", directory); } };

// Each file the store names has its row, so that a new one is read past its
// bound and saved before it is kept.
TEST(CappedFiles, EveryFileOfTheStoreHasItsRow)
{
    for (int number = 0; number < ServerConfigStore::kFileCount; ++number) {
        const std::string name = ServerConfigStore::fileName(number);
        const auto row = std::find_if(
            cappedFiles().begin(), cappedFiles().end(), [&name](const CappedFile& file) { return name == file.name; });
        ASSERT_NE(row, cappedFiles().end()) << "file " << number << " (" << name << ") has no row";
    }
}

class CappedRewrites : public SettingsFixture, public testing::WithParamInterface<CappedFile> { };

TEST_P(CappedRewrites, KeepWhatTheReaderLeftOut)
{
    const CappedFile& file = GetParam();
    const std::string before = file.pastTheBound();
    m_client.write(file.plainName, before);
    file.readAndSave(m_client);
    const std::string after = m_client.read(file.plainName);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the file lost what its reader left out";
}

// The rows read and saved here, the skill groups past their size and a
// filter word past its length.
std::vector<CappedFile> readHereRows()
{
    std::vector<CappedFile> rows;
    for (const CappedFile& file : cappedFiles()) {
        if (file.readAndSave)
            rows.push_back(file);
    }
    rows.push_back(kHugeSkillGroups);
    rows.push_back(kLongFilterWord);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(StoredFiles, CappedRewrites, testing::ValuesIn(readHereRows()),
    [](const testing::TestParamInfo<CappedFile>& row) { return test::lettersAndDigitsOf(row.param.name); });

}
} // namespace
