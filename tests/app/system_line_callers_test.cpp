// Every call of the system-line services in the program's sources has its
// row in the system lines' table (system_lines_scenario_test.cpp), or is one
// of the few steps that only pass a line on: a new call fails here until the
// table brings its line through the whole program.

#include "platform/program_sources.h"

#include "system_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace system_lines {
namespace {

// The steps through which every system line passes on its way, and the calls
// of them that only hand a line on (each caller's own call is a row above).
struct PassingCall {
    const char* file;
    int32_t calls;
};
constexpr PassingCall kPassingCalls[] = {
    { "data/client_services.h", 1 }, // every family's listener told of a notice
    { "windows/system_text.cpp", 4 }, // the notices' answer, and the three steps to the windows
    { "windows/game_window_services.cpp", 1 }, // the 8-bit window of a system line
    { "protocol/session_host.cpp", 1 }, // the shard sessions' notices
    { "app/messenger_wiring.cpp", 1 }, // the messenger's notices
};

// Whether the line calls a system-line service (not declares or defines it).
bool callsService(const std::string& text)
{
    static const char* const kServices[]
        = { "addSystemMessage(", "addSystemText(", "showSystemBark(", "showSystemText(", "showUnicodeBark(nullptr",
              "showUnicodeText(nullptr", "makeBarkGump(nullptr", "makeUnicodeBarkGump(nullptr" };
    for (const char* service : kServices) {
        const size_t at = text.find(service);
        if (at == std::string::npos)
            continue;
        std::string before = text.substr(0, at);
        while (!before.empty() && (before.back() == ' ' || before.back() == ':'))
            before.pop_back();
        const bool declared = before.ends_with("void") || before.ends_with("bool") || before.ends_with("*");
        if (!declared)
            return true;
    }
    return false;
}

TEST(SystemLineCallers, EveryCallOfTheServicesHasItsRow)
{
    const std::vector<program_sources::SourceLine> lines = program_sources::programLines();
    ASSERT_FALSE(lines.empty()) << "the build names no sources";
    std::map<std::string, std::vector<int32_t>> found;
    for (const program_sources::SourceLine& line : lines) {
        if (!line.file.starts_with("platform/") && callsService(line.text))
            found[line.file].push_back(line.number);
    }
    std::map<std::string, size_t> listed;
    for (const LineCaller& row : lineCallers())
        ++listed[row.file];
    for (const PassingCall& passing : kPassingCalls)
        listed[passing.file] += size_t(passing.calls);
    // Each file whose calls and rows differ, with the lines of its calls.
    std::string differing;
    std::set<std::string> files;
    for (const auto& [file, numbers] : found)
        files.insert(file);
    for (const auto& [file, count] : listed)
        files.insert(file);
    for (const std::string& file : files) {
        const std::vector<int32_t> numbers = found.contains(file) ? found[file] : std::vector<int32_t> {};
        const size_t rows = listed.contains(file) ? listed[file] : 0;
        if (numbers.size() == rows)
            continue;
        differing += file + ": " + std::to_string(rows) + " rows, calls on lines";
        for (int32_t number : numbers)
            differing += " " + std::to_string(number);
        differing += "\n";
    }
    EXPECT_EQ(differing, "") << "a call without its row, or a row without its call";
}

} // namespace
} // namespace system_lines
