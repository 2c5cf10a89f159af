// Every kind of file the client reads has its bound (data/file_bounds.h),
// walked here from the program's own table of kinds: for each kind a file of
// that kind is read by the program's reader of it, once within the bound,
// once just past its bytes and once with more empty lines than the kind
// allows (a binary kind: more line feeds than its bytes). Within the bound
// the reader takes the first record and the last; past it, a kind that cuts
// takes the first and not the one behind the bound, a kind that refuses
// takes neither, and the client says which file it cut or passed over.

#include "data/config_file.h"
#include "data/difference_lists.h"
#include "data/file_bounds.h"
#include "data/player_lists.h"
#include "data/post_patch.h"
#include "data/skill_groups.h"
#include "gump/desktop_file.h"
#include "platform/process_table.h"
#include "platform/virtual_keys.h"
#include "text/cliloc_table.h"
#include "windows/macro_files.h"
#include "world/body_tables.h"

#include "fixtures/client_directory.h"
#include "fixtures/sample_options_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string le16(uint16_t value) { return { char(value & 0xFF), char(value >> 8) }; }
std::string le32(uint32_t value) { return le16(uint16_t(value)) + le16(uint16_t(value >> 16)); }

// What the kind's reader was given: whether the record at the front and the
// one placed behind the bound were taken.
struct Taken {
    bool first = false;
    bool last = false;
};

// One kind's file and its reader. `first` and `last` are records the reader
// takes when the file holds them within the bound; `filler` is what the
// reader passes over between them. A `last` the reader could never see
// (one behind a table's fixed count) is left empty.
struct KindProbe {
    FileKind kind;
    std::string file;
    std::string first;
    std::string filler;
    std::string last;
    std::function<Taken()> read;
};

std::string clilocEntry(int32_t id, const std::string& text)
{
    return le32(uint32_t(id)) + std::string(1, '\0') + le16(uint16_t(text.size())) + text;
}

std::string ignoreEntry(const char* name, uint32_t serial)
{
    IgnoreEntry entry;
    std::snprintf(entry.name.data(), entry.name.size(), "%s", name);
    entry.serial = serial;
    return ignoreListBytes({ entry });
}

std::string twoSkillGroups()
{
    SkillGroupTable table;
    table.addGroup("Mending");
    return skillGroupBytes(table);
}

// A process table with nothing running: the launcher a patch waits for has
// ended already.
class NoProcesses final : public platform::ProcessTable {
public:
    bool list(std::vector<platform::ProcessEntry>& out) override
    {
        out.clear();
        return true;
    }
    bool isRunning(int32_t) override { return false; }
    bool requestEnd(int32_t) override { return true; }
    bool forceEnd(int32_t) override { return true; }
};

constexpr uint32_t kFirstBlock = 7;
constexpr uint32_t kFillerBlock = 8;
constexpr uint32_t kLastBlock = 9;

const std::vector<KindProbe>& kindProbes()
{
    static const std::vector<KindProbe> probes = {
        { FileKind::TextTable, "mobtypes.txt", "400 HUMAN 0\n", "#" + std::string(198, '-') + "\n", "401 HUMAN 0\n",
            [] {
                bodyTypes() = BodyTypeTable {};
                loadBodyTypes();
                return Taken { bodyTypes().isListed(400), bodyTypes().isListed(401) };
            } },
        { FileKind::BinaryTable, "cliloc.enu", le16(2) + le32(1) + clilocEntry(500000, "first"),
            clilocEntry(500002, std::string(60000, 'f')), clilocEntry(500001, "last"),
            [] {
                ClilocTable table;
                table.loadFile("cliloc.enu");
                return Taken { table.contains(500000), table.contains(500001) };
            } },
        { FileKind::DifferenceList, "mapdifl0.mul", le32(kFirstBlock), le32(kFillerBlock), le32(kLastBlock),
            [] {
                DifferenceLists lists;
                lists.setLimits(0, 0, 0x7FFFFFFF);
                lists.load();
                return Taken { lists.lookupMapDif(kFirstBlock, 0) >= 0, lists.lookupMapDif(kLastBlock, 0) >= 0 };
            } },
        { FileKind::Settings, "vo.cfg", "LoginServer=first.example,2593\r\n", "#" + std::string(198, '-') + "\r\n",
            "EditServer=last.example,2593\r\n",
            [] {
                std::string login;
                std::string edit;
                lookupConfigValue(ConfigKeyKind::LoginServer, login);
                lookupConfigValue(ConfigKeyKind::EditServer, edit);
                return Taken { login == "first.example,2593", edit == "last.example,2593" };
            } },
        { FileKind::PlayerFile, "ignore.lst", ignoreEntry("Mallory", 0x1234), ignoreEntry("Filler", 0x5678), "",
            [] {
                playerLists().ignore.clear();
                loadPlayerLists();
                const std::vector<IgnoreEntry>& ignore = playerLists().ignore;
                return Taken { !ignore.empty() && ignore.front().serial == 0x1234, false };
            } },
        { FileKind::Layout, "Desktop/acct/Shard/Hero/desktop.vos", std::string(16, '\0'), std::string(64, '\0'), "",
            [] {
                ConfigFiles& files = configFiles();
                files.setAccountName("acct");
                files.setShardName("Shard");
                files.setCharacterName("Hero");
                desktopOpen();
                const bool read = !desktopLoginFlags().firstTimeLayout;
                files.setShardName("");
                files.setCharacterName("");
                return Taken { read, false };
            } },
        { FileKind::Macros, "macros.txt", "F2 0 0 0\r\nSay first\r\n########\r\n",
            "F3 0 0 0\r\nSay " + std::string(180, 'f') + "\r\n########\r\n", "F4 0 0 0\r\nSay last\r\n########\r\n",
            [] {
                // The names its key lines are read with.
                std::ofstream(macro::kKeyNamesFile, std::ios::binary) << fixture::sampleKeyNamesFile();
                macro::loadMacros();
                Taken taken;
                for (const macro::MacroRecord& record : macro::macroList().macros) {
                    taken.first = taken.first || record.virtualKey == platform::vk::function(2);
                    taken.last = taken.last || record.virtualKey == platform::vk::function(4);
                }
                return taken;
            } },
        { FileKind::KeyNames, "keynames.txt", "Firstkey\r\n", std::string(200, 'k') + "\r\n", "",
            [] {
                macro::loadMacros();
                const std::optional<std::string>& name = macro::macroList().keyNames[0];
                return Taken { name && *name == "Firstkey", false };
            } },
        { FileKind::SkillGroups, "skillgrp.mul", twoSkillGroups(), std::string(64, '\0'), "",
            [] {
                loadSkillGroupsFile();
                return Taken { skillGroupTable().count == 2 && skillGroupTable().names[1] == "Mending", false };
            } },
        // Read from the working directory, as the step before start-up reads it.
        { FileKind::PatchCommands, "patpat.def", "changepatchnumber first 5\n",
            "nothing " + std::string(190, 'n') + "\n", "changepatchnumber last 6\n",
            [] {
                std::ofstream(kVersionInfoFile) << "first 1\nlast 2\n";
                NoProcesses processes;
                PostPatchEnvironment environment { processes,
                    [](const std::string&, const std::vector<std::string>&, const std::string&) { return true; },
                    "/nowhere/" };
                runPostPatchStep(environment);
                std::ifstream list(kVersionInfoFile);
                const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
                return Taken { text.find("first 5") != std::string::npos, text.find("last 6") != std::string::npos };
            } },
    };
    return probes;
}

enum class Form { Within, PastItsBytes, ManyEmptyLines };

struct FileCase {
    size_t probe;
    Form form;
};

// The file of a case: the first record, then the filler (within the bound
// one piece of it; past the bytes as many as take the file past them; for
// the lines as many empty lines as the kind has, or line feeds as it has
// bytes), then the last record.
std::string caseFile(const KindProbe& probe, Form form)
{
    const FileBound& bound = fileBound(probe.kind);
    std::string file = probe.first;
    switch (form) {
    case Form::Within:
        file += probe.filler;
        break;
    case Form::PastItsBytes:
        file.reserve(bound.maxBytes + probe.filler.size() + probe.last.size());
        while (file.size() <= bound.maxBytes)
            file += probe.filler;
        break;
    case Form::ManyEmptyLines:
        if (bound.maxLines > 0) {
            for (size_t line = 0; line < bound.maxLines; ++line)
                file += "\r\n";
        } else {
            file.append(bound.maxBytes + 1, '\n');
        }
        break;
    }
    return file + probe.last;
}

class FileBounds : public ::testing::TestWithParam<FileCase> {
protected:
    FileBounds()
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_client.path());
    }
    ~FileBounds() override { std::filesystem::current_path(m_previous); }

    fixture::ClientDirectory m_client;
    std::filesystem::path m_previous;
};

TEST_P(FileBounds, AFilePastItsKindsBoundIsCutOrRefusedAndNamed)
{
    const KindProbe& probe = kindProbes()[GetParam().probe];
    const FileBound& bound = fileBound(probe.kind);
    const Form form = GetParam().form;
    m_client.write(probe.file, caseFile(probe, form));
    testing::internal::CaptureStderr();
    const Taken taken = probe.read();
    const std::string said = testing::internal::GetCapturedStderr();

    const std::string name = std::filesystem::path(probe.file).filename().string();
    if (form == Form::Within) {
        EXPECT_TRUE(taken.first) << "the reader takes the first record of a file within the bound";
        EXPECT_EQ(taken.last, !probe.last.empty()) << "the reader takes the last record of a file within the bound";
        EXPECT_EQ(said.find(name), std::string::npos) << said;
        return;
    }
    const bool byLines = form == Form::ManyEmptyLines && bound.maxLines > 0;
    EXPECT_FALSE(taken.last) << "a record behind the bound is not read";
    if (bound.past == PastBound::Cut) {
        EXPECT_TRUE(taken.first) << "the front of a file its kind cuts is read";
        const std::string line = "vardun: cut " + std::string(probe.file) + " after its first ";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_NE(said.find(byLines ? " lines (a " : " bytes (a "), std::string::npos) << said;
    } else {
        EXPECT_FALSE(taken.first) << "nothing of a file its kind refuses is read";
        const std::string line = "vardun: going on without " + std::string(probe.file)
            + (byLines ? " (more than " + std::to_string(bound.maxLines) + " lines)"
                       : " (larger than " + std::to_string(bound.maxBytes) + " bytes)");
        EXPECT_NE(said.find(line), std::string::npos) << said;
    }
}

// Every kind of the program's table, each with its probe and in every form.
std::vector<FileCase> everyKindsCases()
{
    std::vector<FileCase> cases;
    for (const FileBound& bound : fileBounds()) {
        size_t found = kindProbes().size();
        for (size_t probe = 0; probe < kindProbes().size(); ++probe) {
            if (kindProbes()[probe].kind == bound.kind)
                found = probe;
        }
        // A kind without a probe has no case: the walk below says so.
        if (found == kindProbes().size())
            continue;
        for (Form form : { Form::Within, Form::PastItsBytes, Form::ManyEmptyLines })
            cases.push_back({ found, form });
    }
    return cases;
}

TEST(FileBoundKinds, EveryKindHasItsProbe)
{
    for (const FileBound& bound : fileBounds()) {
        size_t probes = 0;
        for (const KindProbe& probe : kindProbes())
            probes += probe.kind == bound.kind;
        EXPECT_EQ(probes, 1u) << "the kind of " << bound.name << " files";
    }
}

std::string caseName(const ::testing::TestParamInfo<FileCase>& info)
{
    static const char* const kForms[] = { "Within", "PastItsBytes", "ManyEmptyLines" };
    std::string name;
    for (char c : std::string(fileBound(kindProbes()[info.param.probe].kind).name)) {
        if (c != ' ')
            name += name.empty() || name.back() == ' ' ? char(std::toupper(uint8_t(c))) : c;
        else
            name += ' ';
    }
    std::erase(name, ' ');
    return name + "_" + kForms[int(info.param.form)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileBounds, ::testing::ValuesIn(everyKindsCases()), caseName);

} // namespace
