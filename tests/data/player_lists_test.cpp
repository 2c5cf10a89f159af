/*
 * Tests for the player list files, character hue data, speech keywords and character name rules.
 * Byte layouts are built by hand and fed to each parser, and most writers are checked by reading
 * their output back in. The two fixture tests go through files written on `m_client` and the
 * program's shared lists and styles, and they reset that shared state at the end so later tests
 * start from the defaults.
 */
#include "data/character_names.h"
#include "data/player_lists.h"
#include "fixtures/byte_writer.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Makes a byte view over the string without copying it, so the string must outlive the span.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return { reinterpret_cast<const uint8_t*>(text.data()), text.size() };
}

// ---- Ignore list ---------------------------------------------------------------------

std::string ignoreRecord(const std::string& name, uint32_t serial, char filler = '\0')
{
    // One ignore record is 34 bytes: a 30-byte name field, then the serial in 4 bytes, low byte
    // first. For example, 0x40001234 is stored as 34 12 00 40.
    std::string record(30, filler);
    record.replace(0, name.size(), name);
    // With a filler other than NUL, a name shorter than 30 is left without a terminator.
    if (name.size() < 30 && filler == '\0')
        record[name.size()] = '\0';
    for (int i = 0; i < 4; ++i)
        record.push_back(char((serial >> (8 * i)) & 0xFF));
    return record;
}

TEST(IgnoreList, ReadsWholeRecordsAndEndsEveryName)
{
    // The 30-character name fills its whole field with no NUL. The two trailing bytes are too few
    // for a record and must be dropped.
    std::string bytes = ignoreRecord("Troll", 0x40001234) + ignoreRecord(std::string(30, 'N'), 7) + "\x01\x02";
    std::vector<IgnoreEntry> entries = parseIgnoreList(bytesOf(bytes));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].name.data(), "Troll");
    EXPECT_EQ(entries[0].serial, 0x40001234u);
    // Only 29 characters survive, because the last byte of the field is forced to the terminator.
    EXPECT_EQ(std::string(entries[1].name.data()), std::string(29, 'N')) << "a name without terminator is ended";
}

TEST(IgnoreList, HoldsTwentyAtMostAndRoundTrips)
{
    std::string bytes;
    // 25 records are written against a limit of 20.
    for (uint32_t i = 0; i < 25; ++i)
        bytes += ignoreRecord("p" + std::to_string(i), i);
    std::vector<IgnoreEntry> entries = parseIgnoreList(bytesOf(bytes));
    ASSERT_EQ(entries.size(), kMaxIgnoreEntries);
    std::string written = ignoreListBytes(entries);
    // Writing the 20 kept entries must reproduce the first 20 input records exactly, which is 680
    // bytes.
    EXPECT_EQ(written, bytes.substr(0, 20 * 34));
    EXPECT_TRUE(parseIgnoreList({}).empty());
}

// ---- Filter words --------------------------------------------------------------------

TEST(FilterWords, StoredShiftedByThirteen)
{
    // "ab" as the file holds it: 6E 00 6F 00 17 00.
    const std::string ab("\x6E\x00\x6F\x00\x17\x00", 6);
    // Each UTF-16 unit is raised by 13 and stored low byte first. For example, 'a' 0x61 becomes 6E
    // 00, and the ending LF 0x0A becomes 17 00, so every word carries a shifted line end.
    EXPECT_EQ(filterWordBytes({ u"ab" }), ab);
    EXPECT_EQ(parseFilterWords(bytesOf(ab)), (std::vector<std::u16string> { u"ab" }));
}

TEST(FilterWords, LineEndsAndLimits)
{
    // Encodes any text the way the file does, including the line-end characters.
    auto shifted = [](std::u16string text) {
        std::string bytes;
        for (char16_t unit : text) {
            unit = char16_t(unit + 13);
            bytes.push_back(char(unit & 0xFF));
            bytes.push_back(char(unit >> 8));
        }
        return bytes;
    };
    // A shifted CR, then a raw LF that belongs to it; empty lines are dropped;
    // the last word may end at the end of the file; odd bytes are ignored.
    std::string bytes = shifted(u"one\r") + std::string("\n\0", 2) + shifted(u"\n\ntwo") + "\x01";
    // The raw 0A 00 after the shifted CR is swallowed. The two shifted LFs give an empty line that
    // is skipped. "two" ends at end of data, and the trailing 0x01 is half a unit, so it is
    // ignored.
    EXPECT_EQ(parseFilterWords(bytesOf(bytes)), (std::vector<std::u16string> { u"one", u"two" }));

    std::string many;
    for (int i = 0; i < 130; ++i)
        many += shifted(u"w" + std::u16string(40, u'x') + u"\n");
    std::vector<std::u16string> words = parseFilterWords(bytesOf(many));
    // The count is capped, and the 41-unit word comes back cut to `kMaxFilterWordLength`.
    ASSERT_EQ(words.size(), kMaxFilterWords);
    EXPECT_EQ(words[0].size(), kMaxFilterWordLength);
}

TEST(FilterWords, EmptyListIsAnEmptyFile)
{
    // No words means zero bytes, not a lone line end.
    EXPECT_EQ(filterWordBytes({}), "");
    EXPECT_TRUE(parseFilterWords({}).empty());
}

TEST_F(SettingsFixture, PlayerListsLoadSaveAndReport)
{
    std::vector<std::u16string> heard;
    // The listener is handed the words on each load, which is how `heard` is filled.
    setFilterWordsListener([&](const std::vector<std::u16string>& words) { heard = words; });
    m_client.write("ignore.lst", ignoreRecord("Troll", 77));
    m_client.write("vobscene.lst", filterWordBytes({ u"darn", u"heck" }));
    loadPlayerLists();
    EXPECT_TRUE(isIgnored(77));
    EXPECT_FALSE(isIgnored(78));
    EXPECT_EQ(heard, (std::vector<std::u16string> { u"darn", u"heck" }));
    playerLists().filterWords.push_back(u"drat");
    // Saving list 0 writes the filter words, as the reload below shows with three words. Index 2
    // is refused.
    EXPECT_TRUE(savePlayerList(0));
    EXPECT_FALSE(savePlayerList(2));
    loadPlayerLists();
    EXPECT_EQ(playerLists().filterWords.size(), 3u);
    // Clears the listener and the shared lists so other tests see the defaults.
    setFilterWordsListener(nullptr);
    playerLists() = PlayerLists {};
}

// ---- Password scrambling -------------------------------------------------------------

// The Latin-1 letters too: an 8-bit entry takes every byte from 32 up.
TEST(PasswordScramble, RoundTripsEveryPrintableCharacter)
{
    std::string text;
    // Covers bytes 32 to 255, which is 224 characters.
    for (int c = 32; c < 256; ++c)
        text.push_back(char(c));
    std::string scrambled = text;
    shiftScrambleText(scrambled);
    EXPECT_NE(scrambled, text);
    // ' ' becomes '-' and 'r' (114) becomes 127: the stored files hold them so.
    EXPECT_EQ(scrambled[0], '-');
    EXPECT_EQ(scrambled[114 - 32], '\x7F');
    EXPECT_EQ(scrambled[115 - 32], '!');
    EXPECT_EQ(scrambled[126 - 32], ',');
    unshiftScrambleText(scrambled);
    EXPECT_EQ(scrambled, text);
}

// ---- Character data ------------------------------------------------------------------

TEST(CharacterData, OldFormFillsFiveSlots)
{
    // The old form is 20 bytes with no header: five speech hues, then five emote hues.
    ByteWriter writer;
    for (int i = 0; i < 5; ++i)
        writer.u16(100 + i);
    for (int i = 0; i < 5; ++i)
        writer.u16(200 + i);
    CharacterHues hues;
    ASSERT_TRUE(parseCharacterData(writer.bytes(), hues));
    EXPECT_EQ(hues.speech[4], 104);
    EXPECT_EQ(hues.emote[0], 200);
    // The sixth slot, which the old form lacks, keeps its default.
    EXPECT_EQ(hues.speech[5], kDefaultSpeechHue);
    EXPECT_EQ(hues.emote[5], kDefaultEmoteHue);
}

TEST(CharacterData, CurrentFormRoundTripsAndDamagedFormsChangeNothing)
{
    CharacterHues hues;
    hues.speech[5] = 1234;
    hues.emote[2] = 55;
    std::string bytes = characterDataBytes(hues);
    // A 7-byte header followed by 24 bytes of hues, 31 in all.
    EXPECT_EQ(bytes.size(), 31u);
    CharacterHues read;
    ASSERT_TRUE(parseCharacterData(bytesOf(bytes), read));
    EXPECT_EQ(read.speech, hues.speech);
    EXPECT_EQ(read.emote, hues.emote);

    for (const std::string& damaged :
        { bytes.substr(0, 30), std::string(" ver 2\n") + bytes.substr(7), std::string(21, 'x'), std::string() }) {
        CharacterHues untouched;
        EXPECT_FALSE(parseCharacterData(bytesOf(damaged), untouched)) << damaged.size();
        // A failed parse leaves the output untouched.
        EXPECT_EQ(untouched.speech[0], kDefaultSpeechHue);
    }
}

TEST_F(SettingsFixture, CharacterDataOfTheDefaultSlotIsInUse)
{
    CharacterHues hues;
    hues.speech[3] = 321;
    hues.emote[3] = 123;
    m_client.write("chardata.mul", characterDataBytes(hues));
    // `DefaultChar` selects slot 3, whose hues become the active speech style.
    read("DefaultChar=3\r\n");
    loadCharacterData();
    EXPECT_EQ(speechStyle().speechHue, 321);
    EXPECT_EQ(speechStyle().emoteHue, 123);
    characterHues() = CharacterHues {};
    speechStyle() = SpeechStyle {};
}

// ---- Speech keywords -----------------------------------------------------------------

TEST(SpeechKeywords, WholeRecordsOnly)
{
    std::string bytes("\x00\x01\x00\x03"
                      "bank"
                      "\xFF\xFE\x00\x02"
                      "hi",
        12);
    bytes.replace(4, 4, "ban");
    // Each record is a big-endian id, a big-endian length, then the text. The third record claims
    // 9 bytes but only 3 follow, so only two records are whole.
    bytes = std::string("\x00\x01\x00\x03", 4) + "ban" + std::string("\xFF\xFE\x00\x02", 4) + "hi"
        + std::string("\x00\x05\x00\x09", 4) + "cut";
    std::vector<SpeechKeyword> table = parseSpeechKeywords(bytesOf(bytes));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].text, "ban");
    EXPECT_EQ(table[0].id, 1);
    // FF FE read as a signed 16-bit id gives -2.
    EXPECT_EQ(table[1].id, -2) << "the id is sign-extended";
    std::string negative = std::string("\x00\x01\xFF\xFF", 4) + "x";
    // A length of FF FF with one byte after it yields no entry.
    EXPECT_TRUE(parseSpeechKeywords(bytesOf(negative)).empty());
    // Three bytes are fewer than one record header.
    EXPECT_TRUE(parseSpeechKeywords(bytesOf(std::string("\x00\x01\x00", 3))).empty());
}

// ---- Character names -----------------------------------------------------------------

struct NameCase {
    const char* label;
    const char* name;
    // The value `validateCharacterName` is expected to return: 1 refused, 0 accepted.
    int32_t refused;
};

class CharacterName : public ::testing::TestWithParam<NameCase> { };

TEST_P(CharacterName, Rules) { EXPECT_EQ(validateCharacterName(GetParam().name), GetParam().refused); }

INSTANTIATE_TEST_SUITE_P(Cases, CharacterName,
    ::testing::Values(NameCase { "Plain", "Tomas", 0 }, NameCase { "LordPrefix", "Lord Tomas", 1 },
        NameCase { "LordIsABeginningNotAWord", "Lordan", 1 }, NameCase { "TwoSeparators", "Ab  Cd", 1 },
        NameCase { "SeparatorAtTheEnd", "Ab-", 0 }, NameCase { "ReservedWordInsideAWord", "Archery", 0 },
        NameCase { "ReservedWordAfterBlank", "Mister Mage", 1 }, NameCase { "ReservedWordBeforeDash", "Mage-Bob", 1 },
        NameCase { "DigitFirst", "1Bob", 1 }, NameCase { "DigitLater", "Bob2", 1 },
        NameCase { "ApostropheOk", "O'Hara", 0 }, NameCase { "StaffWordAnyCase", "Sir GAMEMASTER", 1 },
        NameCase { "Empty", "", 1 }, NameCase { "HighByte", "Bj\xF6rn", 1 }),
    [](const ::testing::TestParamInfo<NameCase>& entry) { return std::string(entry.param.label); });

// The two reserved lists the name rules give in full, word by word as the
// rules write them; the four names of persons that end the titles are the
// program's own choice. A reserved word is refused alone, in any case after
// a separator, and before one; with a letter after it, it is not the word.
struct ReservedWordCase {
    const char* list;
    const char* word;
};

// Lets gtest print a row as its list and word in failure messages.
void PrintTo(const ReservedWordCase& row, std::ostream* out) { *out << row.list << " " << row.word; }

class ReservedWord : public ::testing::TestWithParam<ReservedWordCase> { };

TEST_P(ReservedWord, IsRefusedAsAWholeWordOnly)
{
    const std::string word = GetParam().word;
    std::string upper = word;
    // The `uint8_t` cast keeps `toupper` away from negative `char` values.
    for (char& c : upper)
        c = char(std::toupper(uint8_t(c)));
    // The four checks are: the word alone, in capitals after a blank, before a dash, and with a
    // letter appended (which must then pass).
    EXPECT_EQ(validateCharacterName(word.c_str()), 1) << word;
    EXPECT_EQ(validateCharacterName(("Sir " + upper).c_str()), 1) << "Sir " << upper;
    EXPECT_EQ(validateCharacterName((word + "-Bob").c_str()), 1) << word << "-Bob";
    EXPECT_EQ(validateCharacterName((word + "s").c_str()), 0) << word << "s";
}

std::vector<ReservedWordCase> reservedWordRows()
{
    std::vector<ReservedWordCase> rows;
    for (const char* word : { "Adept", "Alchemist", "Apprentice", "Archer", "Assassin", "Bard", "Beggar", "Bowyer",
             "Carpenter", "Chef", "Expert", "Fisherman", "Grandmaster", "Healer", "Journeyman", "Mage", "Master",
             "Medium", "Merchant", "Neophyte", "Novice", "Ranger", "Rogue", "Scholar", "Smith", "Tailor", "Tinker",
             "Warrior", "Aldric", "Maelis", "Corvane", "Ysolde" })
        rows.push_back({ "Titles", word });
    for (const char* word : { "Halcyr", "HCY", "invulnerable", "squelched", "frozen", "gamemaster" })
        rows.push_back({ "Staff", word });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Lists, ReservedWord, ::testing::ValuesIn(reservedWordRows()),
    [](const ::testing::TestParamInfo<ReservedWordCase>& entry) {
        // Builds test names such as `Titles_Adept`; each must be unique and contain only letters,
        // digits and underscores.
        return std::string(entry.param.list) + "_" + entry.param.word;
    });

TEST(FindNoCase, FirstOccurrenceIgnoringCase)
{
    // In "a BbAba", index 4 starts "Aba", the first case-blind match. An empty needle matches at
    // 0, and a needle longer than the text gives -1.
    EXPECT_EQ(findNoCase("aba", "a BbAba"), 4);
    EXPECT_EQ(findNoCase("", "abc"), 0);
    EXPECT_EQ(findNoCase("abcd", "abc"), -1);
    EXPECT_EQ(findNoCase("ZZ", "abc"), -1);
    // Apostrophes are allowed in names; underscores are not.
    EXPECT_FALSE(isInvalidNameChar('\''));
    EXPECT_TRUE(isInvalidNameChar('_'));
}

} // namespace
