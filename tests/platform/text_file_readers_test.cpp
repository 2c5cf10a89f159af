// Every source file of the program that reads a file, found where it reads
// one: a text file may end its lines with CR, LF or CR LF, whatever system
// wrote it, and each of the three must end one line. A reader of text lines
// is listed with the test that shows it so, with a row for each line end;
// any other reader says why it has none (the file is binary, the program's
// own, or only written). A new reader fails here until it has its row.

#include "program_sources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct FileReader {
    const char* file;
    // "Suite, Name": the test whose rows end the lines with CR, LF and CR
    // LF; null when the file holds no text lines, with why.
    const char* test;
    const char* why;
};

constexpr const char* kBinary = "reads a binary file";

constexpr FileReader kFileReaders[] = {
    { "app/hardware_survey.cpp", "ClientEdition, TheFirstLineNamingAnEditionDecides", nullptr },
    { "audio/digital_music_manager.cpp", "MusicListTable, Parses", nullptr },
    { "data/config_file.cpp", "TextLines, EndAtAnyLineEndAndAreCut", nullptr },
    { "data/settings_registry.cpp", "TextLines, EndAtAnyLineEndAndAreCut", nullptr },
    { "data/def_tables.cpp", "DefLineEnds, EachEndsOneLine", nullptr },
    { "data/post_patch.cpp", "PostPatchCommands, RunAndTheCommandFileIsGone", nullptr },
    // The word list's own form, every unit shifted: a CR or LF, and one of
    // the other kind right after it, end one word.
    { "data/player_lists.cpp", "FilterWords, LineEndsAndLimits", nullptr },
    { "frontend/credits_screen.cpp", "CreditsLineEnds, EachEndsOneLine", nullptr },
    { "frontend/main_menu.cpp", "PatchNumber, TheFirstKnownEditionLineGivesIt", nullptr },
    { "frontend/profession_list.cpp", "ProfessionLineEnds, EachEndsOneLine", nullptr },
    { "housing/component_table.cpp", "TableReadLineEnds, EachEndsOneRead", nullptr },
    { "housing/support_info_table.cpp", "TableReadLineEnds, EachEndsOneRead", nullptr },
    { "messenger/help_index.cpp", "HelpIndexLines, DefineOnlyWholeLines", nullptr },
    { "world/body_tables.cpp", "TableLineEnds, EachEndsOneLine", nullptr },
    // The key names and the 8-bit macro lines are settings lines; inside a
    // '+' line a byte 10 or 13 may be half of a letter, which the macro
    // file's own rule keeps (its tests).
    { "windows/macro_files.cpp", "TextLines, EndAtAnyLineEndAndAreCut", nullptr },
    { "data/data_files.cpp", nullptr, kBinary },
    { "data/difference_lists.cpp", nullptr, kBinary },
    { "data/server_features.cpp", nullptr, kBinary },
    { "data/skill_groups.cpp", nullptr, kBinary },
    { "gfx/colour_tables.cpp", nullptr, kBinary },
    { "gfx/hue_table.cpp", nullptr, kBinary },
    { "gump/desktop_file.cpp", nullptr, kBinary },
    { "text/ascii_font.cpp", nullptr, kBinary },
    { "text/cliloc_table.cpp", nullptr, kBinary },
    { "text/localization.cpp", nullptr, kBinary },
    { "text/string_file.cpp", nullptr, kBinary },
    { "text/unicode_font.cpp", nullptr, kBinary },
    { "windows/radar_gump.cpp", nullptr, kBinary },
    { "world/anim_data.cpp", nullptr, kBinary },
    { "world/tile_data.cpp", nullptr, kBinary },
    { "data/server_config_store.cpp", nullptr,
        "keeps a server-stored file as the bytes it is; the settings and macro readers cut its lines" },
    { "world/multi_cache.cpp", nullptr, "reads the program's own cache, which it writes with LF line ends" },
    { "windows/journal.cpp", nullptr, "appends to the journal's log and reads nothing" },
    { "protocol/transfer_log.cpp", nullptr, "appends to the transfer log and reads nothing" },
    { "data/file_manager.cpp", nullptr, "the file manager: bytes only, no lines" },
    { "data/managed_files.cpp", nullptr, "reads whole files as bytes; its line reader is the settings readers' one" },
    { "data/client_file_path.cpp", nullptr, "reads whole start-up files as bytes for their readers" },
    { "data/file_bounds.cpp", nullptr, "reads bytes for the readers within their kinds' bounds" },
};

// The calls that read a file.
constexpr const char* kReadingCalls[]
    = { "readWhole(", "readManagedFile(", "readManagedTextLines(", "readOptionalStartupFile(",
          "readClientDirectoryFile(", "readBoundedPath(", "readBoundedStream(", "fopen(", "openRegularFile(",
          "std::ifstream", "fileManager().open(", "files.open(", "files.openPath(", "fileManager().openPath(" };

TEST(TextFileReaders, EachEndsALineAtEachOfTheThreeLineEndsOrSaysWhyNot)
{
    const std::vector<program_sources::SourceLine> lines = program_sources::programLines();
    ASSERT_FALSE(lines.empty()) << "the build names no sources";
    const std::set<std::string> found = program_sources::filesCalling(lines, kReadingCalls);
    std::set<std::string> listed;
    for (const FileReader& reader : kFileReaders) {
        EXPECT_TRUE(listed.insert(reader.file).second) << reader.file << " is listed twice";
        EXPECT_TRUE((reader.test != nullptr) != (reader.why != nullptr)) << reader.file;
    }
    const std::string unlisted = program_sources::filesMissingFrom(found, listed);
    const std::string gone = program_sources::filesMissingFrom(listed, found);
    EXPECT_EQ(unlisted, "") << "readers without their row";
    EXPECT_EQ(gone, "") << "rows without their reader";

    const std::string tests = program_sources::testSources("");
    for (const FileReader& reader : kFileReaders) {
        if (reader.test) {
            EXPECT_NE(tests.find(std::string("(") + reader.test + ")"), std::string::npos) << reader.file;
        }
    }
}

} // namespace
