#pragma once
// The line ends a text from a server or a data file may use, as the rows of
// the tests that show each of them ends one line: CR, LF and CR LF (and LF
// CR where the settings reader's rule makes that one line end too).

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

struct LineEndRow {
    const char* name;
    const char* lineEnd;
};

inline std::vector<LineEndRow> lineEndRows(bool withLineFeedCarriageReturn = false)
{
    std::vector<LineEndRow> rows { { "CarriageReturns", "\r" }, { "LineFeeds", "\n" },
        { "CarriageReturnLineFeeds", "\r\n" } };
    if (withLineFeedCarriageReturn)
        rows.push_back({ "LineFeedCarriageReturns", "\n\r" });
    return rows;
}

inline std::string lineEndRowName(const testing::TestParamInfo<LineEndRow>& row) { return row.param.name; }

} // namespace test
