#pragma once
// The program's own sources, line by line, for the tests that look for a
// shape in them: every .cpp and .h of the folders the library is built
// from, without the lines that are only a comment.

#include <cstdint>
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

// The tests of one folder of tests/ (e.g. "net"), or of all of them when
// `folder` is empty, read whole.
std::string testSources(const std::string& folder);

} // namespace program_sources
