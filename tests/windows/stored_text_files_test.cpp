// Every file the server may keep for the player (the numbered files of the
// server-stored configuration) holds 8-bit text, 16-bit text or no text at
// all. Each that holds 16-bit text, written by the program and read back by
// it, keeps whole every letter whose low or high byte is a line feed or a
// carriage return: no reader takes such a byte for the end of a line.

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
namespace stored_text_files {

// Letters whose low or high byte is a line feed (0x0A) or a carriage return
// (0x0D): Ċ, č, Њ, ช, ഊ, ਊ, ਏ, ക.
constexpr std::u16string_view kLetters = u"\u010A\u010D\u040A\u0E0A\u0D0A\u0A0A\u0A0F\u0D15";

enum class Holds : uint8_t {
    NoText,
    EightBitText,
    SixteenBitText,
};

struct StoredFile {
    const char* name;
    Holds holds;
    // For a file of 16-bit text: writes kLetters into the file and reads it
    // back as the program does, checking what it kept.
    std::function<void(fixture::ClientDirectory&)> roundTrip;
};

void PrintTo(const StoredFile& file, std::ostream* out) { *out << file.name; }

void macrosRoundTrip(fixture::ClientDirectory& client)
{
    using namespace macro;
    client.write(kKeyNamesFile, windows_test::builtInKeyNamesFile());
    loadMacros();
    MacroRecord record;
    record.keyData = 59u << 16;
    record.virtualKey = virtualKeyForScanCode(59);
    record.count = 2;
    record.actions[0].action = kSay;
    record.actions[0].text = std::u16string(kLetters);
    record.actions[1].action = kBow;
    macroList().replace({ record });
    ASSERT_TRUE(saveMacros());
    loadMacros();
    ASSERT_EQ(macroList().macros.size(), 1u);
    ASSERT_EQ(macroList().macros[0].count, 2);
    EXPECT_EQ(macroList().macros[0].actions[0].text, kLetters);
    EXPECT_EQ(macroList().macros[0].actions[1].action, kBow);
    freeMacros();
}

void filterWordsRoundTrip(fixture::ClientDirectory&)
{
    replaceFilterWords({ std::u16string(kLetters), u"next" });
    ASSERT_TRUE(savePlayerList(0));
    replaceFilterWords({});
    loadPlayerLists();
    EXPECT_EQ(playerLists().filterWords, (std::vector<std::u16string> { std::u16string(kLetters), u"next" }));
    replaceFilterWords({});
}

// The program writes the groups' names in 8 bits; it reads the 16-bit form
// another program writes, name fields of fixed size with no line ends: the
// group numbers after the names are read where the file has them.
void skillGroupsRoundTrip(fixture::ClientDirectory& client)
{
    std::string file;
    const auto put32 = [&file](int32_t value) {
        for (int32_t shift = 0; shift < 32; shift += 8)
            file.push_back(char(uint32_t(value) >> shift));
    };
    put32(-1);
    put32(3);
    for (std::u16string_view name : { kLetters, std::u16string_view(u"B") }) {
        for (size_t unit = 0; unit < SkillGroupTable::kNameField; ++unit) {
            const char16_t letter = unit < name.size() ? name[unit] : 0;
            file.push_back(char(letter & 0xFF));
            file.push_back(char(letter >> 8));
        }
    }
    for (int32_t skill = 0; skill < SkillGroupTable::kSkillCount; ++skill)
        put32(skill % 3);
    client.write("skillgrp.mul", file);
    ASSERT_TRUE(loadSkillGroupsFile());
    const SkillGroupTable& table = skillGroupTable();
    EXPECT_EQ(table.count, 3);
    for (int32_t skill = 0; skill < SkillGroupTable::kSkillCount; ++skill)
        EXPECT_EQ(table.groupOf(skill), skill % 3) << "skill " << skill;
    skillGroupTable().reset();
}

const std::vector<StoredFile>& storedFiles()
{
    static const std::vector<StoredFile> files {
        { "ignore.lst", Holds::EightBitText, nullptr },
        { "vobscene.lst", Holds::SixteenBitText, filterWordsRoundTrip },
        { "Desktop\\common\\vo.cfg", Holds::EightBitText, nullptr },
        { "Desktop\\common\\chardata.mul", Holds::NoText, nullptr },
        { "Desktop\\common\\skillgrp.mul", Holds::SixteenBitText, skillGroupsRoundTrip },
        { "Desktop\\common\\desktop.vos", Holds::NoText, nullptr },
        { "Desktop\\common\\macros.txt", Holds::SixteenBitText, macrosRoundTrip },
    };
    return files;
}

// Each file the store names has its row here, so that a new one is
// classified (and, holding 16-bit text, round-tripped) before it is kept.
TEST(StoredFiles, EveryFileOfTheStoreIsClassified)
{
    for (int number = 0; number < ServerConfigStore::kFileCount; ++number) {
        const std::string name = ServerConfigStore::fileName(number);
        const auto row = std::find_if(storedFiles().begin(), storedFiles().end(),
            [&name](const StoredFile& file) { return name == file.name; });
        ASSERT_NE(row, storedFiles().end()) << "file " << number << " (" << name << ") has no row";
        EXPECT_EQ(row->holds == Holds::SixteenBitText, bool(row->roundTrip)) << name;
    }
}

class SixteenBitTextFiles : public SettingsFixture, public testing::WithParamInterface<StoredFile> { };

TEST_P(SixteenBitTextFiles, KeepLettersWhoseBytesAreLineEnds) { GetParam().roundTrip(m_client); }

std::vector<StoredFile> sixteenBitFiles()
{
    std::vector<StoredFile> rows;
    for (const StoredFile& file : storedFiles()) {
        if (file.holds == Holds::SixteenBitText)
            rows.push_back(file);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(StoredFiles, SixteenBitTextFiles, testing::ValuesIn(sixteenBitFiles()),
    [](const testing::TestParamInfo<StoredFile>& row) { return test::lettersAndDigitsOf(row.param.name); });

}
} // namespace
