// Tick times the program keeps in fields, read from the program's own
// sources (every folder the library is built from): each comparison that
// tells whether a tick time is reached by the sign of a 32-bit difference,
// directly or through a function that does so with its argument, is listed
// with the fields it compares. A field the program clears to 0 (0 standing
// for none) must not be compared so: a cleared field is no time, and read
// as one it is reached or not by the half of the tick range the clock
// stands in. Such a field goes through platform::dueReached or
// platform::duePending, which take 0 for none. The due-time helpers
// themselves are checked at both halves and at the wrap.

#include "platform/clock.h"

#include "program_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace tick_times {

using program_sources::programLines;
using program_sources::SourceLine;

// The last name of an operand ("state.pendingTime" gives "pendingTime");
// empty when the operand ends in a call or is no name.
std::string fieldOf(const std::string& operand)
{
    static const std::regex name(R"(([A-Za-z_]\w*)\s*$)");
    std::smatch match;
    return std::regex_search(operand, match, name) ? match[1].str() : std::string();
}

// The arguments of the call whose '(' is at `open`, split at its own commas.
std::vector<std::string> argumentsAt(const std::string& text, size_t open)
{
    std::vector<std::string> arguments(1);
    int32_t depth = 0;
    for (size_t at = open + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '(')
            ++depth;
        if (c == ')' && depth-- == 0)
            return arguments;
        if (c == ',' && depth == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(c);
    }
    return {};
}

struct TickComparison {
    std::string where;
    std::string comparator;
    std::string field;
};

std::vector<TickComparison> tickComparisons(const std::vector<SourceLine>& lines)
{
    static const std::regex signedDifference(R"(int32_t\(([^;]*?) - ([^;]*?)\)\s*(>=|<=|>|<)\s*0\b)");
    static const std::regex signature(R"(\b(\w+)\(([^()]*)\)\s*(const\s*)?\{)");
    std::vector<TickComparison> found;
    // Functions that compare their own parameter: name and parameter index.
    std::vector<std::pair<std::string, size_t>> wrappers;
    for (const SourceLine& line : lines) {
        std::smatch match;
        const bool againstZero = line.text.find(") >= 0") != std::string::npos
            || line.text.find(") > 0") != std::string::npos || line.text.find(") <= 0") != std::string::npos
            || line.text.find(") < 0") != std::string::npos;
        if (!againstZero || line.text.find("int32_t(") == std::string::npos
            || !std::regex_search(line.text, match, signedDifference))
            continue;
        const std::string where = line.file + ":" + std::to_string(line.number);
        std::smatch function;
        std::vector<std::string> parameters;
        if (std::regex_search(line.text, function, signature))
            parameters = argumentsAt(function[0].str(), function[0].str().find('('));
        std::vector<std::string> terms;
        for (const std::string& operand : { match[1].str(), match[2].str() }) {
            // "a - b - c" keeps its terms apart too.
            std::string rest = operand;
            for (size_t minus; (minus = rest.find(" - ")) != std::string::npos; rest = rest.substr(minus + 3))
                terms.push_back(fieldOf(rest.substr(0, minus)));
            terms.push_back(fieldOf(rest));
        }
        for (const std::string& field : terms) {
            if (field.empty())
                continue;
            // A function comparing its own parameter: its callers' arguments
            // are what it compares.
            bool parameter = false;
            for (size_t index = 0; index < parameters.size(); ++index) {
                if (fieldOf(parameters[index]) == field) {
                    wrappers.emplace_back(function[1].str(), index);
                    parameter = true;
                }
            }
            if (!parameter)
                found.push_back({ where, "a signed difference", field });
        }
    }
    for (const auto& [name, index] : wrappers) {
        const std::regex call("\\b" + name + "\\s*\\(");
        for (const SourceLine& line : lines) {
            std::smatch definition;
            if (line.text.find(name) == std::string::npos
                || (std::regex_search(line.text, definition, signature) && definition[1].str() == name))
                continue;
            for (auto it = std::sregex_iterator(line.text.begin(), line.text.end(), call); it != std::sregex_iterator();
                 ++it) {
                const size_t open = size_t(it->position() + it->length() - 1);
                const std::vector<std::string> arguments = argumentsAt(line.text, open);
                if (index < arguments.size())
                    found.push_back({ line.file + ":" + std::to_string(line.number), name + "()",
                        fieldOf(arguments[index]) });
            }
        }
    }
    return found;
}

// The fields the program sets to 0 in a statement (not where they are
// declared): a member reached through '.' or '->', or a member of its own
// (m_...).
std::set<std::string> clearedFields(const std::vector<SourceLine>& lines)
{
    static const std::regex declaration(R"(^\s*(static\s+)?(const\s+)?[\w:<>]+\s+\w+\s*=\s*0u?\s*;)");
    const auto isName = [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; };
    std::set<std::string> names;
    for (const SourceLine& line : lines) {
        const std::string& text = line.text;
        for (size_t at = text.find(" = 0"); at != std::string::npos; at = text.find(" = 0", at + 1)) {
            size_t end = at + 4;
            if (end < text.size() && text[end] == 'u')
                ++end;
            if (end >= text.size() || text[end] != ';')
                continue;
            size_t start = at;
            while (start > 0 && isName(text[start - 1]))
                --start;
            const std::string name = text.substr(start, at - start);
            const bool member = (start > 0 && text[start - 1] == '.')
                || (start > 1 && text.compare(start - 2, 2, "->") == 0) || name.rfind("m_", 0) == 0;
            if (member && !name.empty() && !std::regex_search(text, declaration))
                names.insert(name);
        }
    }
    return names;
}

TEST(TickTimes, NoFieldClearedToZeroIsComparedAsATime)
{
    const std::vector<SourceLine> lines = programLines();
    ASSERT_FALSE(lines.empty());
    const std::vector<TickComparison> comparisons = tickComparisons(lines);
    const std::set<std::string> cleared = clearedFields(lines);
    // The clock's own comparison stands among them: the search sees.
    EXPECT_NE(std::find_if(comparisons.begin(), comparisons.end(),
                  [](const TickComparison& c) { return c.comparator == "tickReached()"; }),
        comparisons.end());
    for (const TickComparison& comparison : comparisons) {
        if (comparison.field.empty())
            continue;
        const bool isCleared = cleared.count(comparison.field) != 0;
        std::printf("%s: %s of %s%s\n", comparison.where.c_str(), comparison.comparator.c_str(),
            comparison.field.c_str(), isCleared ? " (cleared to 0)" : "");
        EXPECT_FALSE(isCleared) << comparison.where << ": " << comparison.field
                                << " is cleared to 0 and compared as a time by " << comparison.comparator;
    }
}

struct DueCase {
    const char* name;
    uint32_t now;
};

class DueTimes : public testing::TestWithParam<DueCase> { };

// Wherever the clock stands, a cleared due time is neither reached nor
// pending, and a kept one is pending before its tick and reached at it.
TEST_P(DueTimes, TakeZeroForNone)
{
    const uint32_t now = GetParam().now;
    EXPECT_FALSE(platform::dueReached(now, 0));
    EXPECT_FALSE(platform::duePending(now, 0));
    const uint32_t due = platform::dueTick(now + 500);
    EXPECT_NE(due, 0u);
    EXPECT_TRUE(platform::duePending(now, due));
    EXPECT_FALSE(platform::dueReached(now, due));
    EXPECT_TRUE(platform::dueReached(due, due));
    EXPECT_FALSE(platform::duePending(due + 1, due));
}

INSTANTIATE_TEST_SUITE_P(Clock, DueTimes,
    testing::Values(DueCase { "LowTick", 100000 }, DueCase { "UpperHalf", 0x80000000u + 100000 },
        DueCase { "DueFallsOnZero", 0u - 500 }, DueCase { "BeforeTheWrap", 0u - 200 }),
    [](const testing::TestParamInfo<DueCase>& row) { return std::string(row.param.name); });

}
} // namespace
