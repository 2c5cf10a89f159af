/*
 * Reads the profession tree from the text of "prof.txt" into ProfessionRecords and answers lookups
 * on it. parseProfessions cuts the text into lines, starts a record at each Begin line, hands each
 * line up to End to readKey, then links every child to its parent by name. loadProfessions fills
 * the shared professionList() once, and findProfession and skillNumberFromName map names to
 * indexes in that list and in the skill name list. isSkillNameOffered decides from server
 * features, character list flags and the edit server which skills creation may offer.
 */
#include "frontend/profession_list.h"

#include "core/text_lines.h"
#include "data/config_key_rules.h"
#include "data/file_manager.h"
#include "data/server_features.h"
#include "data/skill_names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kWordSeparators = " \t\r\n";
constexpr const char* kValueSeparators = " \t\r\n\"";
constexpr const char* kChildSeparators = " ,.\t\r\n\"";

constexpr int32_t kNecromancyListFlag = 5;
constexpr int32_t kSamuraiListFlag = 7;

// Compares byte by byte after tolower; strings of different length never match.
bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
    });
}

// Splits a line into words on the separators, as one reads it left to right.
class WordReader {
public:
    explicit WordReader(std::string_view line)
        : m_line(line)
    {
    }
    // Skips any separators, then returns the run up to the next one; at the line's end it returns
    // an empty view, which ends the Children loop. With kChildSeparators, Children "a, b." yields
    // a, then b.
    std::string_view next(const char* separators)
    {
        while (m_at < m_line.size() && std::strchr(separators, m_line[m_at]))
            ++m_at;
        const size_t start = m_at;
        while (m_at < m_line.size() && !std::strchr(separators, m_line[m_at]))
            ++m_at;
        return m_line.substr(start, m_at - start);
    }
    // The text up to the next '"' after any blanks and quotes.
    std::string_view quoted()
    {
        while (m_at < m_line.size() && (m_line[m_at] == '"' || m_line[m_at] == ' ' || m_line[m_at] == '\t'))
            ++m_at;
        const size_t start = m_at;
        while (m_at < m_line.size() && m_line[m_at] != '"' && m_line[m_at] != '\r' && m_line[m_at] != '\n')
            ++m_at;
        return m_line.substr(start, m_at - start);
    }

private:
    std::string_view m_line;
    size_t m_at = 0;
};

// strtol stops at the first non-digit and gives 0 when there are none, so a missing value reads as
// 0.
int32_t professionNumber(std::string_view word)
{
    const std::string text(word);
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

// Children are cut to the same length as names, so the two still match in linkProfessionParents.
std::string cutName(std::string_view word)
{
    return std::string(word.substr(0, std::min(word.size(), ProfessionRecord::kMaxNameLength)));
}

void readKey(ProfessionRecord& record, std::string_view line)
{
    WordReader reader(line);
    // The first word picks the key in any case; a line with an unknown key or no words leaves the
    // record as it is.
    const std::string_view key = reader.next(kWordSeparators);
    if (equalNoCase(key, "Name")) {
        record.name = cutName(reader.next(kValueSeparators));
    } else if (equalNoCase(key, "TrueName")) {
        record.trueName = cutName(reader.quoted());
    } else if (equalNoCase(key, "Desc")) {
        record.id = professionNumber(reader.next(kWordSeparators));
    } else if (equalNoCase(key, "NameId")) {
        record.nameTextId = professionNumber(reader.next(kWordSeparators));
    } else if (equalNoCase(key, "DescId")) {
        record.descriptionTextId = professionNumber(reader.next(kWordSeparators));
    } else if (equalNoCase(key, "TopLevel")) {
        // Any word but true makes the record not top level; likewise any Type but Category makes
        // it a profession.
        record.topLevel = equalNoCase(reader.next(kWordSeparators), "true");
    } else if (equalNoCase(key, "Gump")) {
        record.buttonArt = professionNumber(reader.next(kWordSeparators));
    } else if (equalNoCase(key, "Type")) {
        record.category = equalNoCase(reader.next(kWordSeparators), "Category");
    } else if (equalNoCase(key, "Children")) {
        for (std::string_view child = reader.next(kChildSeparators); !child.empty();
             child = reader.next(kChildSeparators))
            record.children.push_back(cutName(child));
    } else if (equalNoCase(key, "Skill")) {
        const int32_t number = skillNumberFromName(reader.next(kValueSeparators));
        const int32_t value = professionNumber(reader.next(kValueSeparators));
        // A line that names no skill this client knows is passed over as a
        // line of an unknown key is: no skill goes out as a number the server
        // does not have.
        if (number < 0)
            return;
        record.skills.push_back({ uint16_t(number), uint16_t(value) });
    } else if (equalNoCase(key, "Stat")) {
        const std::string_view stat = reader.next(kValueSeparators);
        // A Stat line naming none of Str, Dex or Int is read and dropped.
        const int16_t value = int16_t(professionNumber(reader.next(kValueSeparators)));
        if (equalNoCase(stat, "Str"))
            record.strength = value;
        else if (equalNoCase(stat, "Dex"))
            record.dexterity = value;
        else if (equalNoCase(stat, "Int"))
            record.intelligence = value;
    }
}

} // namespace

std::vector<ProfessionRecord> parseProfessions(std::string_view file)
{
    // The file may end its lines with CR, LF or CR LF; each is read as the
    // one line feed the lines below end at.
    const std::string lineFeeds = withLineFeeds(file);
    const std::string_view text = lineFeeds;
    std::vector<ProfessionRecord> records;
    ProfessionRecord current;
    bool begun = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Lines are cut to kMaxProfessionLine before any test.
        line = line.substr(0, std::min(line.size(), kMaxProfessionLine));
        // Begin and End are found anywhere in the line, Begin tested first. A new Begin drops an
        // unfinished record, an End without a Begin adds nothing, and lines outside a block are
        // ignored.
        if (line.find("Begin") != std::string_view::npos) {
            current = ProfessionRecord {};
            begun = true;
        } else if (line.find("End") != std::string_view::npos) {
            if (begun)
                records.push_back(current);
            begun = false;
        } else if (begun) {
            readKey(current, line);
        }
    }
    linkProfessionParents(records);
    return records;
}

void linkProfessionParents(std::vector<ProfessionRecord>& records)
{
    // When two records list the same child, the later owner becomes its parent; child names that
    // match no record are left for findProfession to report.
    for (size_t owner = 0; owner < records.size(); ++owner) {
        for (const std::string& child : records[owner].children) {
            auto found = std::find_if(records.begin(), records.end(),
                [&child](const ProfessionRecord& record) { return equalNoCase(record.name, child); });
            if (found != records.end())
                found->parent = int32_t(owner);
        }
    }
}

// One list for the whole program, empty until loadProfessions reads the file.
std::vector<ProfessionRecord>& professionList()
{
    static std::vector<ProfessionRecord> list;
    return list;
}

void loadProfessions()
{
    std::vector<ProfessionRecord>& list = professionList();
    // Loads only once; a failed or empty read leaves the list empty, so the next call tries again.
    if (!list.empty())
        return;
    std::vector<uint8_t> bytes;
    if (fileManager().readWhole("prof.txt", bytes, FileKind::TextTable) <= 0)
        return;
    list = parseProfessions(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int32_t findProfession(std::string_view name)
{
    const std::vector<ProfessionRecord>& list = professionList();
    for (size_t i = 0; i < list.size(); ++i)
        if (equalNoCase(list[i].name, name))
            return int32_t(i);
    return -1;
}

// A skill's position in this list is the number skillNumberFromName returns and Skill lines store.
const std::vector<std::string_view>& professionSkillNames()
{
    static const std::vector<std::string_view> names = { "Alchemy", "Anatomy", "AnimalLore", "ItemID", "ArmsLore",
        "Parrying", "Begging", "Blacksmith", "Bowcraft", "Peacemaking", "Camping", "Carpentry", "Cartography",
        "Cooking", "DetectHidden", "Enticement", "EvaluateIntelligence", "Healing", "Fishing", "ForensicEvaluation",
        "Herding", "Hiding", "Provocation", "Inscription", "Lockpicking", "Magery", "ResistingSpells", "Tactics",
        "Snooping", "Musicianship", "Poisoning", "Archery", "SpiritSpeak", "Stealing", "Tailoring", "AnimalTaming",
        "TasteIdentification", "Tinkering", "Tracking", "Veterinary", "Swordsmanship", "MaceFighting", "Fencing",
        "Wrestling", "Lumberjacking", "Mining", "Meditation", "Stealth", "Disarm", "Necromancy", "Focus", "Chivalry",
        "Bushido", "Ninjitsu", "Spellweaving" };
    return names;
}

int32_t skillNumberFromName(std::string_view name)
{
    const std::vector<std::string_view>& names = professionSkillNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (equalNoCase(names[i], name))
            return int32_t(i);
    return -1;
}

bool isSkillNameOffered(std::string_view name)
{
    // These three are never offered.
    if (equalNoCase(name, "stealth") || equalNoCase(name, "remove trap") || equalNoCase(name, "spellweaving"))
        return false;
    const bool editServer = configValues().editServer.address != 0;
    const bool necromancyListed = characterListFlag(kNecromancyListFlag) || editServer;
    // Necromancy and chivalry need the necromancy feature plus list flag 5 or an edit server;
    // focus is held back only when neither the flag nor an edit server is set.
    if (!(hasServerFeature(kProfessionNecromancyFeature) && necromancyListed)) {
        if (equalNoCase(name, "necromancy") || equalNoCase(name, "chivalry"))
            return false;
        if (!necromancyListed && equalNoCase(name, "focus"))
            return false;
    }
    const bool samuraiListed = characterListFlag(kSamuraiListFlag) || editServer;
    // Bushido and ninjitsu need the samurai feature plus list flag 7 or an edit server.
    if (!(hasServerFeature(kProfessionSamuraiFeature) && samuraiListed)) {
        if (equalNoCase(name, "bushido") || equalNoCase(name, "ninjitsu"))
            return false;
    }
    return true;
}

// Goes by the skill's name in the loaded name table, so the rules above match on names.
bool isSkillOffered(int32_t skillNumber) { return isSkillNameOffered(skillNameTable().nameOf(skillNumber)); }
