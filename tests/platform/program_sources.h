#pragma once
// The program's own sources, line by line, for the tests that look for a
// shape in them: every .cpp and .h of the folders the library is built
// from, without the lines that are only a comment.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace program_sources {

struct SourceLine {
    std::string file; // relative to the source tree, e.g. "net/connection.cpp"
    int32_t number;
    std::string text;
};

// Empty when the build did not name the source tree.
std::vector<SourceLine> programLines();

// The .cpp files of `lines` with a line that holds one of `calls`, leaving
// out the platform layer: it reads the operating system's own files (and
// its stand-in for the registry), not the game's, each within a bound of
// its own.
std::set<std::string> filesCalling(const std::vector<SourceLine>& lines, std::span<const char* const> calls);

// The files of `files` that `others` lacks, each after a space; empty when
// it has them all.
std::string filesMissingFrom(const std::set<std::string>& files, const std::set<std::string>& others);

// The tests of one folder of tests/ (e.g. "net"), or of all of them when
// `folder` is empty, read whole.
std::string testSources(const std::string& folder);

} // namespace program_sources
