// Text from a server or a data file cut into lines: CR, LF and CR LF each
// end one line, in narrow and in wide text.

#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CutCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class CutAtLineEnds : public testing::TestWithParam<CutCase> { };

TEST_P(CutAtLineEnds, EachLineEndEndsOneLine)
{
    const CutCase& c = GetParam();
    std::vector<std::string> narrow;
    for (const std::string_view line : cutAtLineEnds(std::string_view(c.text)))
        narrow.emplace_back(line);
    EXPECT_EQ(narrow, c.lines);
    // The same text in wide units cuts the same way.
    const std::u16string wideText(c.text.begin(), c.text.end());
    std::vector<std::string> wide;
    for (const std::u16string_view line : cutAtLineEnds(std::u16string_view(wideText)))
        wide.emplace_back(line.begin(), line.end());
    EXPECT_EQ(wide, c.lines);
    // Turned into line feeds, the text cuts at them into the same lines.
    std::string joined;
    for (size_t i = 0; i < c.lines.size(); ++i)
        joined += (i ? "\n" : "") + c.lines[i];
    EXPECT_EQ(withLineFeeds(c.text), joined);
}

INSTANTIATE_TEST_SUITE_P(Texts, CutAtLineEnds,
    testing::Values(CutCase { "NoLineEnd", "one", { "one" } }, CutCase { "Empty", "", { "" } },
        CutCase { "CarriageReturns", "one\rtwo\rthree", { "one", "two", "three" } },
        CutCase { "LineFeeds", "one\ntwo\nthree", { "one", "two", "three" } },
        CutCase { "CarriageReturnLineFeeds", "one\r\ntwo\r\nthree", { "one", "two", "three" } },
        CutCase { "AFinalLineEndLeavesAnEmptyLastLine", "one\r\n", { "one", "" } },
        CutCase { "EmptyLinesBetweenLineEnds", "one\r\n\r\ntwo\n\nthree\r\rfour", { "one", "", "two", "", "three", "", "four" } },
        CutCase { "ALineFeedThenACarriageReturnAreTwo", "one\n\rtwo", { "one", "", "two" } },
        CutCase { "OtherControlCharactersStay", "a\tb\fc", { "a\tb\fc" } }),
    [](const testing::TestParamInfo<CutCase>& row) { return std::string(row.param.name); });

TEST(LineEndLength, CountsTheUnitsOfTheLineEndAtAPlace)
{
    EXPECT_EQ(lineEndLength(std::string_view("a\r\nb"), 1), 2u);
    EXPECT_EQ(lineEndLength(std::string_view("a\rb"), 1), 1u);
    EXPECT_EQ(lineEndLength(std::string_view("a\nb"), 1), 1u);
    EXPECT_EQ(lineEndLength(std::string_view("a\r"), 1), 1u);
    EXPECT_EQ(lineEndLength(std::string_view("ab"), 1), 0u);
    EXPECT_EQ(lineEndLength(std::string_view("ab"), 5), 0u);
    EXPECT_EQ(lineEndLength(std::u16string_view(u"a\r\n"), 1), 2u);
}

} // namespace
