/*
 * Tests the scanner and field readers for text tables. The scanner gives one line per CR, LF or CR
 * LF, with everything from '#' cut away. LineFields reads one field at a time: signed decimals
 * that clamp at the 32-bit limits, hexadecimal runs that keep their low 32 bits, words, and single
 * characters. Each field case then reads a word to show where the reader stopped.
 */
#include "data/text_table_scanner.h"

#include "support/line_end_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls nextLine until it returns false and copies each view into a string, so the result can be
// compared as plain text.
std::vector<std::string> linesOf(std::string_view text)
{
    TextTableScanner scanner(text);
    std::vector<std::string> lines;
    std::string_view line;
    while (scanner.nextLine(line))
        lines.emplace_back(line);
    return lines;
}

TEST(TextTableScanner, CutsCommentsAndLineEnds)
{
    // A line that is all comment stays as an empty line. Text before '#' keeps its trailing blank,
    // and a last line with no end still counts.
    EXPECT_EQ(linesOf("1 a\r\n# all comment\r\n2 b # tail\n3"),
        (std::vector<std::string> { "1 a", "", "2 b ", "3" }));
    // A line end at the very end of the text adds no empty line after it.
    EXPECT_EQ(linesOf("x #\r\n"), (std::vector<std::string> { "x " }));
    EXPECT_TRUE(linesOf("").empty());
}

// CR, LF and CR LF each end one line, whatever system wrote the file: no
// line end leaves an empty line of its own or stays in a line.
class TableLineEnds : public testing::TestWithParam<test::LineEndRow> { };

TEST_P(TableLineEnds, EachEndsOneLine)
{
    const std::string end = GetParam().lineEnd;
    // Two ends in a row must give exactly one empty line, so CR LF must be read as one end and not
    // two.
    EXPECT_EQ(linesOf("1 a" + end + end + "2 b # tail" + end + "3"),
        (std::vector<std::string> { "1 a", "", "2 b ", "3" }));
}

INSTANTIATE_TEST_SUITE_P(Files, TableLineEnds, testing::ValuesIn(test::lineEndRows()), test::lineEndRowName);

// The fields come from files: numbers that do not fit, signs without digits
// and prefixes without digits must neither wrap nor be taken as numbers.
struct IntCase {
    const char* name;
    const char* line;
    bool read;
    int32_t value;
    // What the next word is after the number; empty when none is left.
    const char* rest;
};

class LineFieldsInt : public testing::TestWithParam<IntCase> { };

TEST_P(LineFieldsInt, ReadsOrRefuses)
{
    const IntCase& c = GetParam();
    LineFields fields(c.line);
    // No case reads -12345, so a value that was not touched shows up here.
    int32_t value = -12345;
    EXPECT_EQ(fields.readInt(value), c.read);
    EXPECT_EQ(value, c.read ? c.value : -12345) << "a refused field leaves the value alone";
    std::string_view word;
    // For example, "12x" leaves "x", and "- 5" leaves the lone sign unread as the next word.
    fields.readWord(word);
    EXPECT_EQ(word, c.rest);
}

// Runs too long for 32 bits clamp to INT32_MAX or INT32_MIN rather than wrapping, while
// -2147483648 itself is read exactly.
INSTANTIATE_TEST_SUITE_P(Fields, LineFieldsInt,
    testing::Values(IntCase { "Plain", "  42 next", true, 42, "next" },
        IntCase { "Signs", "-7", true, -7, "" }, IntCase { "PlusSign", "+7", true, 7, "" },
        IntCase { "StopsAtOtherCharacter", "12x", true, 12, "x" },
        IntCase { "TooLargeClamps", "99999999999999999999", true, INT32_MAX, "" },
        IntCase { "TooSmallClamps", "-99999999999999999999", true, INT32_MIN, "" },
        IntCase { "MostNegative", "-2147483648", true, INT32_MIN, "" },
        IntCase { "SignAlone", "- 5", false, 0, "-" }, IntCase { "Word", "abc", false, 0, "abc" },
        IntCase { "Empty", "", false, 0, "" }),
    [](const testing::TestParamInfo<IntCase>& caseInfo) { return std::string(caseInfo.param.name); });

struct HexCase {
    const char* name;
    const char* line;
    bool read;
    uint32_t value;
    const char* rest;
};

class LineFieldsHex : public testing::TestWithParam<HexCase> { };

TEST_P(LineFieldsHex, ReadsOrRefuses)
{
    const HexCase& c = GetParam();
    LineFields fields(c.line);
    uint32_t value = 0xDEAD;
    EXPECT_EQ(fields.readHex(value), c.read);
    EXPECT_EQ(value, c.read ? c.value : 0xDEADu);
    std::string_view word;
    fields.readWord(word);
    EXPECT_EQ(word, c.rest);
}

// "0x" reads its leading 0 and leaves "x". "123456789" has nine digits, so the top 1 is dropped,
// giving 0x23456789.
INSTANTIATE_TEST_SUITE_P(Fields, LineFieldsHex,
    testing::Values(HexCase { "Prefixed", "0x1F end", true, 0x1F, "end" },
        HexCase { "UpperPrefixAndDigits", "0XaBc", true, 0xABC, "" }, HexCase { "Bare", "ff", true, 0xFF, "" },
        HexCase { "PrefixWithoutDigitsIsAZero", "0x", true, 0, "x" },
        HexCase { "LongRunKeepsTheLow32Bits", "123456789", true, 0x23456789, "" },
        HexCase { "NotHex", "g1", false, 0, "g1" }, HexCase { "Empty", "   ", false, 0, "" }),
    [](const testing::TestParamInfo<HexCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LineFields, CharDoesNotSkipBlanks)
{
    LineFields fields("1 x2");
    int32_t value = 0;
    ASSERT_TRUE(fields.readInt(value));
    // readChar does not skip the blank after 1, so 'x' fails against the space. readWord then
    // skips the blank and reads "x2".
    EXPECT_FALSE(fields.readChar('x'));
    std::string_view word;
    ASSERT_TRUE(fields.readWord(word));
    EXPECT_EQ(word, "x2");
    EXPECT_FALSE(fields.readChar('x')) << "at the end of the line";
}

} // namespace
