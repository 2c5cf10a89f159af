// Every source file of the program that reads a file past the bounded
// readers, found where it opens, maps or reads one: the bounded readers
// (readWhole, readManagedFile, readManagedTextLines, readBoundedPath and
// readBoundedStream) take the kind of the file and read no more than its
// bound (data/file_bounds.h), so any other read of a file is listed here with
// what bounds it or why it needs no bound. A new reader fails here until it
// reads through its kind's bound or has its row.

#include "program_sources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct RawReader {
    const char* file;
    const char* why;
};

constexpr RawReader kRawReaders[] = {
    { "data/file_bounds.cpp", "the bounded reader itself" },
    { "data/managed_files.cpp", "reads the lines of a file one chunk at a time, within its kind's bound" },
    { "data/file_manager.cpp",
        "the file manager's own reads, which its callers bound; readWhole reads within the kind's" },
    { "data/client_file_path.cpp", "opens a start-up file only to tell a missing one from an empty one" },
    { "data/post_patch.cpp", "opens the patch command file, which it reads within its kind's bound" },
    { "world/body_tables.cpp", "opens the body tables, which it reads within their kind's bound" },
    { "world/tile_data.cpp", "opens the tile data to rewrite a group in it" },
    { "data/data_files.cpp",
        "maps the indexed data files, reads back one index entry to rewrite it and a fixed 2,000 bytes of "
        "animation information" },
    { "text/unicode_font.cpp", "maps the Unicode fonts" },
    { "windows/course_map.cpp", "maps the map picture" },
    { "world/light_files.cpp", "maps the light shapes" },
    { "audio/music_stream.cpp", "maps the piece of music it streams" },
    { "world/multi_cache.cpp",
        "reads the program's own design cache in blocks, no further than a full cache (MultiCache::kMaxFileBytes)" },
    { "windows/journal.cpp", "appends to the journal's log and reads nothing" },
    { "protocol/transfer_log.cpp", "appends to the transfer log and reads back only the notice at its end" },
};

// The calls that open, map or read a file other than through the bounded
// readers.
constexpr const char* kRawCalls[] = { "fread(", "fgetc(", "fgets(", "std::ifstream", "fopen(", "openRegularFile(",
    "FileMapping::open(", "MappedFile>(", "MappedFile file(", "files.open(", "fileManager().open(", "files.openPath(",
    "fileManager().openPath(" };

TEST(FileReaderBounds, EveryReadPastTheBoundedReadersIsListedWithItsBound)
{
    const std::vector<program_sources::SourceLine> lines = program_sources::programLines();
    ASSERT_FALSE(lines.empty()) << "the build names no sources";
    const std::set<std::string> found = program_sources::filesCalling(lines, kRawCalls);
    std::set<std::string> listed;
    for (const RawReader& reader : kRawReaders)
        EXPECT_TRUE(listed.insert(reader.file).second) << reader.file << " is listed twice";
    const std::string unlisted = program_sources::filesMissingFrom(found, listed);
    const std::string gone = program_sources::filesMissingFrom(listed, found);
    EXPECT_EQ(unlisted, "") << "reads of a file past the bounded readers, without their row";
    EXPECT_EQ(gone, "") << "rows without their read";
}

} // namespace
