/*
 * Gathers the program's own source text for the tests that search it. programLines walks each
 * comma-separated folder under the source tree and keeps every .cpp and .h line that is neither
 * blank nor a whole-line comment, with its file and true line number. filesCalling picks from
 * those lines the non-platform .cpp files that hold any of the given call texts, and
 * filesMissingFrom lists the files one set has that another lacks. testSources reads the .cpp
 * files of one tests/ folder whole, one after another.
 */
#include "program_sources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// The build names the source tree and the folders the library is built
// from; a compile without them finds no sources, which the tests refuse.
#ifndef VARDUN_SOURCE_DIR
#define VARDUN_SOURCE_DIR ""
#endif
#ifndef VARDUN_SOURCE_FOLDERS
#define VARDUN_SOURCE_FOLDERS ""
#endif

namespace program_sources {

std::vector<SourceLine> programLines()
{
    std::vector<SourceLine> lines;
    // An empty folder list makes the first getline fail, so no folder is walked and the result is
    // empty.
    std::stringstream folders(VARDUN_SOURCE_FOLDERS);
    std::string folder;
    while (std::getline(folders, folder, ',')) {
        const std::filesystem::path root = std::filesystem::path(VARDUN_SOURCE_DIR) / folder;
        // A named folder that does not exist is skipped here, before the directory iterator is
        // built on it.
        if (!std::filesystem::is_directory(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            // The path is kept relative to the tree, e.g. "net/connection.cpp", because
            // filesCalling tests it against the "platform/" prefix.
            const std::string file = std::filesystem::relative(entry.path(), VARDUN_SOURCE_DIR).string();
            std::ifstream in(entry.path());
            std::string text;
            for (int32_t number = 1; std::getline(in, text); ++number) {
                // A line is kept when its first non-blank text does not start with "//". Code with
                // a trailing comment and the lines of a block comment stay, and the number counts
                // every line read.
                const size_t code = text.find_first_not_of(" \t");
                if (code != std::string::npos && text.compare(code, 2, "//") != 0)
                    lines.push_back({ file, number, text });
            }
        }
    }
    return lines;
}

std::set<std::string> filesCalling(const std::vector<SourceLine>& lines, std::span<const char* const> calls)
{
    std::set<std::string> found;
    for (const SourceLine& line : lines) {
        if (line.file.starts_with("platform/") || !line.file.ends_with(".cpp"))
            continue;
        for (const char* call : calls) {
            // The test is a plain substring match, so a call text inside a longer name or a string
            // also counts. The set keeps a file once however many calls it matches.
            if (line.text.find(call) != std::string::npos)
                found.insert(line.file);
        }
    }
    return found;
}

std::string filesMissingFrom(const std::set<std::string>& files, const std::set<std::string>& others)
{
    std::string missing;
    for (const std::string& file : files) {
        // For example, files {a.cpp, b.cpp} and others {a.cpp} give " b.cpp".
        if (!others.count(file))
            missing += " " + file;
    }
    return missing;
}

std::string testSources(const std::string& folder)
{
    std::string all;
    const std::filesystem::path root = std::filesystem::path(VARDUN_SOURCE_DIR) / "tests" / folder;
    if (!std::filesystem::is_directory(root))
        return all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        // The files are appended back to back with nothing between them, in the order the iterator
        // yields them.
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

} // namespace program_sources
