/*
 * Checks the wide-text helpers against fixed inputs: number parsing and printing, UTF-8 decoding
 * and encoding into bounded buffers, case folding, comparison and search, bounded copies and
 * appends, and narrowing to bytes. Parameterized suites carry the table-driven cases, and each
 * suite's name generator turns a row into its test name. The single tests pin edge cases such as
 * null pointers, zero sizes and sequences cut by a terminator. No test shares state with another.
 */
#include "core/wide_text.h"

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// One row: the text given to both parsers, with decimal the result expected from wstrToInt and hex
// the result expected from hexToInt.
struct NumberCase {
    const char* name;
    const char16_t* text;
    int32_t decimal;
    int32_t hex;
};

class WideNumberParsing : public ::testing::TestWithParam<NumberCase> { };

// In these rows both parsers share one sign rule. Every minus met before the first unit that is
// neither a sign nor a digit flips the sign, and every plus is skipped, so "--5" gives 5 and "1-2"
// gives -12. A null or empty text gives 0.
TEST_P(WideNumberParsing, ReadsSignsAndDigitsUpToTheFirstOtherUnit)
{
    EXPECT_EQ(wstrToInt(GetParam().text), GetParam().decimal);
    EXPECT_EQ(hexToInt(GetParam().text), GetParam().hex);
}

// LongRunWraps: 4294967297 is 2^32 + 1, so a 32-bit decimal accumulation wraps to 1. Read as hex,
// the same ten digits keep only their low eight, 0x94967297.
INSTANTIATE_TEST_SUITE_P(Texts, WideNumberParsing,
    ::testing::Values(NumberCase { "DigitsThenLetters", u"12abc", 12, 0x12abc },
        NumberCase { "MinusPlusDigit", u"-+7", -7, -7 }, NumberCase { "MinusInsideDigitsFlipsTheSign", u"1-2", -12, -0x12 },
        NumberCase { "PlusInsideDigitsIsSkipped", u"1+2x3", 12, 0x12 },
        NumberCase { "TwoMinuses", u"--5", 5, 5 }, NumberCase { "Empty", u"", 0, 0 },
        NumberCase { "NotANumber", u"x9", 0, 0 }, NumberCase { "Null", nullptr, 0, 0 },
        NumberCase { "LongRunWraps", u"4294967297", 1, int32_t(0x94967297u) },
        NumberCase { "SignAfterTheLastDigit", u"7-", -7, -7 }),
    [](const ::testing::TestParamInfo<NumberCase>& param) { return std::string(param.param.name); });

// The saturated parser clamps the magnitude to INT_MAX on both sides, so a large negative gives
// -INT_MAX, not INT_MIN. Short of overflow it keeps the same sign rule, so "2-1" gives -21.
TEST(WideText, SaturatedNumbersStopAtTheLargestValue)
{
    EXPECT_EQ(wstrToIntSaturated(u"4294967297"), INT_MAX);
    EXPECT_EQ(wstrToIntSaturated(u"-99999999999"), -INT_MAX);
    EXPECT_EQ(wstrToIntSaturated(u"2-1"), -21);
    EXPECT_EQ(wstrToIntSaturated(nullptr), 0);
}

TEST(WideText, WritesNumbersInAnyRadix)
{
    // Forty units hold the longest case here, INT_MIN in radix 2: a minus, 32 digits and the
    // terminator. The return value counts the units before the terminator, which is why that call
    // returns 33.
    char16_t buffer[40];
    EXPECT_EQ(intToWstr(0, buffer, 10), 1);
    EXPECT_EQ(std::u16string(buffer), u"0");
    intToWstr(-45, buffer, 10);
    EXPECT_EQ(std::u16string(buffer), u"-45");
    intToWstr(INT_MAX, buffer, 10);
    EXPECT_EQ(std::u16string(buffer), u"2147483647");
    EXPECT_EQ(intToWstr(INT_MIN, buffer, 10), 11);
    EXPECT_EQ(std::u16string(buffer), u"-2147483648");
    EXPECT_EQ(intToWstr(INT_MIN, buffer, 2), 33);
    // 35 * 36 + 24 has the base-36 digits 35 and 24, written 'z' and 'o', so letters carry on the
    // digits past 9.
    intToWstr(35 * 36 + 24, buffer, 36);
    EXPECT_EQ(std::u16string(buffer), u"zo");
    // A radix below 2 writes nothing: the call returns 0 and leaves an empty string.
    EXPECT_EQ(intToWstr(5, buffer, 1), 0);
    EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(WideText, DecodesUtf8ByLeadByte)
{
    char16_t buffer[8];
    // The lead byte sets the sequence length: C3 A9 is two bytes giving U+00E9, and E2 82 AC is
    // three bytes giving U+20AC.
    utf8ToWide(buffer, "\xC3\xA9", 8);
    EXPECT_EQ(std::u16string(buffer), u"\u00E9");
    utf8ToWide(buffer, "\xE2\x82\xAC!", 8);
    EXPECT_EQ(std::u16string(buffer), u"\u20AC!");
    // The size counts buffer units including the terminator, so a size of 3 keeps only two
    // letters.
    utf8ToWide(buffer, "abcde", 3);
    EXPECT_EQ(std::u16string(buffer), u"ab");
}

TEST(WideText, Utf8DecodingStopsAtATerminatorInsideASequence)
{
    // Each input ends inside a sequence; the bytes after it must not be read.
    const char cutTwo[] = { 'a', '\xC3', '\0', 'Z', '\0' };
    const char cutThree[] = { 'a', '\xE2', '\x82', '\0', 'Z', '\0' };
    // The buffer is filled with 1 so that a missing terminator would show as extra units in the
    // string read back.
    char16_t buffer[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    utf8ToWide(buffer, cutTwo, 8);
    EXPECT_EQ(std::u16string(buffer), u"a");
    utf8ToWide(buffer, cutThree, 8);
    EXPECT_EQ(std::u16string(buffer), u"a");
    // Reset to 1 so the zero-size call can be seen to write nothing at all, not even a terminator.
    buffer[0] = 1;
    utf8ToWide(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], 1);
    // A null source still writes an empty string.
    utf8ToWide(buffer, nullptr, 8);
    EXPECT_EQ(buffer[0], 0);
}

TEST(WideText, EncodesUtf8WithinTheGivenSize)
{
    // With a null destination and size 0 the call only measures. The count includes the
    // terminator, so U+00E9 gives 2 + 1 and U+007F gives 1 + 1.
    EXPECT_EQ(wideToUtf8(nullptr, u"\u00E9", 0), 3);
    EXPECT_EQ(wideToUtf8(nullptr, u"\u007F", 0), 2);
    EXPECT_EQ(wideToUtf8(nullptr, u"\U0001F600", 0), 7);
    // A null destination with a nonzero size returns 0 instead of measuring.
    EXPECT_EQ(wideToUtf8(nullptr, u"x", 4), 0);
    char buffer[16];
    EXPECT_EQ(wideToUtf8(buffer, nullptr, 16), 0);

    // The size measured first is enough to convert the whole text.
    const char16_t* text = u"a\u00E9\u20AC";
    int32_t needed = wideToUtf8(nullptr, text, 0);
    // 7 is 1 + 2 + 3 bytes for the three letters plus the terminator.
    EXPECT_EQ(needed, 7);
    EXPECT_EQ(wideToUtf8(buffer, text, needed), 7);
    EXPECT_EQ(std::string(buffer), "a\xC3\xA9\xE2\x82\xAC");
    // One byte less drops the whole last sequence, never half of it.
    EXPECT_EQ(wideToUtf8(buffer, text, needed - 1), 4);
    // The 4 returned above counts three bytes and the terminator: size 6 leaves room for five
    // bytes, one too few for the euro sign's three.
    EXPECT_EQ(std::string(buffer), "a\xC3\xA9");
    // Size 1 holds only the terminator, so the result is 1 and the buffer is empty.
    EXPECT_EQ(wideToUtf8(buffer, text, 1), 1);
    EXPECT_EQ(buffer[0], 0);
}

TEST(WideText, FoldsCase)
{
    // Each expectation pins one entry of the folding table as it stands. A unit with no other
    // case, such as 0x20AC, comes back unchanged, and wcharToUpper leaves 0xE9 as it is.
    EXPECT_EQ(wcharToLower(0xD7), 0xF7);
    EXPECT_EQ(wcharToLower(0x130), 0x131);
    EXPECT_EQ(wcharToLower(0x17B), 0x17C);
    EXPECT_EQ(wcharToLower(0x80), 0xE7);
    EXPECT_EQ(wcharToLower(0x8E), 0xE4);
    EXPECT_EQ(wcharToLower(u'Q'), u'q');
    EXPECT_EQ(wcharToLower(0x20AC), 0x20AC);
    EXPECT_EQ(wcharToUpper(u'q'), u'Q');
    EXPECT_EQ(wcharToUpper(0xE9), 0xE9);
}

// Latin Extended-A against the Unicode case pairs, each row a letter and its
// lower case (a letter without another case is its own). The dotted and
// dotless I (0x130, 0x131) are left out: they fold together, as above.
struct CasePair {
    char16_t letter;
    char16_t lower;
};

// gtest finds this overload for CasePair, so a failing row prints as two hex code points instead
// of raw bytes.
void PrintTo(const CasePair& row, std::ostream* out)
{
    *out << std::hex << "U+" << unsigned(row.letter) << " -> U+" << unsigned(row.lower);
}

class LatinExtendedA : public testing::TestWithParam<CasePair> { };

TEST_P(LatinExtendedA, FoldsToItsLowerCase)
{
    // Each row is checked both ways. The letter folds to its lower case, and the lower case folds
    // to itself, which also covers rows such as 0x138 and 0x149 that map to themselves.
    EXPECT_EQ(int(wcharToLower(GetParam().letter)), int(GetParam().lower));
    EXPECT_EQ(int(wcharToLower(GetParam().lower)), int(GetParam().lower));
}

// Up to 0x137 the pairs run even upper to odd lower, and from 0x139 to 0x148 odd upper to even
// lower. 0x178 folds to 0xFF, outside this block.
INSTANTIATE_TEST_SUITE_P(Rows, LatinExtendedA,
    testing::Values(
    CasePair { 0x100, 0x101 },
    CasePair { 0x102, 0x103 },
    CasePair { 0x104, 0x105 },
    CasePair { 0x106, 0x107 },
    CasePair { 0x108, 0x109 },
    CasePair { 0x10A, 0x10B },
    CasePair { 0x10C, 0x10D },
    CasePair { 0x10E, 0x10F },
    CasePair { 0x110, 0x111 },
    CasePair { 0x112, 0x113 },
    CasePair { 0x114, 0x115 },
    CasePair { 0x116, 0x117 },
    CasePair { 0x118, 0x119 },
    CasePair { 0x11A, 0x11B },
    CasePair { 0x11C, 0x11D },
    CasePair { 0x11E, 0x11F },
    CasePair { 0x120, 0x121 },
    CasePair { 0x122, 0x123 },
    CasePair { 0x124, 0x125 },
    CasePair { 0x126, 0x127 },
    CasePair { 0x128, 0x129 },
    CasePair { 0x12A, 0x12B },
    CasePair { 0x12C, 0x12D },
    CasePair { 0x12E, 0x12F },
    CasePair { 0x132, 0x133 },
    CasePair { 0x134, 0x135 },
    CasePair { 0x136, 0x137 },
    CasePair { 0x138, 0x138 },
    CasePair { 0x139, 0x13A },
    CasePair { 0x13B, 0x13C },
    CasePair { 0x13D, 0x13E },
    CasePair { 0x13F, 0x140 },
    CasePair { 0x141, 0x142 },
    CasePair { 0x143, 0x144 },
    CasePair { 0x145, 0x146 },
    CasePair { 0x147, 0x148 },
    CasePair { 0x149, 0x149 },
    CasePair { 0x14A, 0x14B },
    CasePair { 0x14C, 0x14D },
    CasePair { 0x14E, 0x14F },
    CasePair { 0x150, 0x151 },
    CasePair { 0x152, 0x153 },
    CasePair { 0x154, 0x155 },
    CasePair { 0x156, 0x157 },
    CasePair { 0x158, 0x159 },
    CasePair { 0x15A, 0x15B },
    CasePair { 0x15C, 0x15D },
    CasePair { 0x15E, 0x15F },
    CasePair { 0x160, 0x161 },
    CasePair { 0x162, 0x163 },
    CasePair { 0x164, 0x165 },
    CasePair { 0x166, 0x167 },
    CasePair { 0x168, 0x169 },
    CasePair { 0x16A, 0x16B },
    CasePair { 0x16C, 0x16D },
    CasePair { 0x16E, 0x16F },
    CasePair { 0x170, 0x171 },
    CasePair { 0x172, 0x173 },
    CasePair { 0x174, 0x175 },
    CasePair { 0x176, 0x177 },
    CasePair { 0x178, 0xFF },
    CasePair { 0x179, 0x17A },
    CasePair { 0x17B, 0x17C },
    CasePair { 0x17D, 0x17E },
    CasePair { 0x17F, 0x17F }),
    [](const testing::TestParamInfo<CasePair>& row) {
        // Eight chars hold 'U', four hex digits and the terminator. A char16_t never needs more
        // than four digits.
        char name[8];
        std::snprintf(name, sizeof name, "U%04X", unsigned(row.param.letter));
        return std::string(name);
    });

TEST(WideText, ComparesWithAndWithoutCase)
{
    // Results are -1, 0 or 1. A null compares like an empty string, and U+00E9 sorts after 'e' by
    // unit value.
    EXPECT_EQ(wstrCompare(u"abc", u"abd"), -1);
    EXPECT_EQ(wstrCompare(u"\u00E9", u"e"), 1);
    EXPECT_EQ(wstrCompare(u"", nullptr), 0);
    EXPECT_EQ(wstrCompareNoCase(u"Lord", u"LORD"), 0);
    EXPECT_EQ(wstrCompareNoCase(u"Lord", u"LORDS"), -1);
    // The N form compares at most 5 units and stops early when both texts end, so "TI" equals "ti"
    // while "tix", one unit longer, sorts after it.
    EXPECT_EQ(wstrCompareNoCaseN(u"TITLE>", u"title", 5), 0);
    EXPECT_EQ(wstrCompareNoCaseN(u"TI", u"ti", 5), 0);
    EXPECT_EQ(wstrCompareNoCaseN(u"TI", u"tix", 5), -1);
}

TEST(WideText, FindsAPatternIgnoringCase)
{
    // The pattern comes first and the text second. The result is the index of the first match, or
    // -1 when the pattern is empty or longer than the text.
    EXPECT_EQ(wstrFindNoCase(u"DRAGON", u"a red dragon"), 6);
    // A match at 1 shows the search starts again after the partial match at 0.
    EXPECT_EQ(wstrFindNoCase(u"aab", u"aaab"), 1);
    EXPECT_EQ(wstrFindNoCase(u"longer text", u"short"), -1);
    EXPECT_EQ(wstrFindNoCase(u"", u"short"), -1);
    EXPECT_EQ(wstrFindNoCase(u"\u00C9t\u00C9", u"\u00E9t\u00E9"), 0);
}

TEST(WideText, CopiesAndAppendsWithinBounds)
{
    // Filled with 0x7777 so that any unit written past the terminator would show.
    char16_t buffer[8] = { 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777 };
    wstrCopyN(buffer, u"abcdef", 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // The count 6 covers the whole buffer: "abc", two more letters and the terminator fill six
    // units, and buffer[6] keeps its fill.
    wstrCatN(buffer, u"defghij", 6);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(buffer[6], 0x7777);
    wstrCopy(buffer, u"ab");
    wstrCat(buffer, u"c");
    // Each byte is widened on its own, so 0xE9 becomes U+00E9. byteToWide(-23) does the same for a
    // signed char, since -23 is 0xE9 as a byte.
    wstrCatAscii(buffer, "d\xE9");
    EXPECT_EQ(std::u16string(buffer), u"abcd\u00E9");
    asciiToWideN(buffer, "xyz", 2);
    EXPECT_EQ(std::u16string(buffer), u"xy");
    EXPECT_EQ(std::u16string(wstrDup(u"dup").get()), u"dup");
    EXPECT_EQ(wstrDup(nullptr), nullptr);
    EXPECT_EQ(byteToWide(-23), 0xE9);
}

TEST(WideText, NarrowsToBytes)
{
    char bytes[8];
    // wideToAscii keeps the low byte of each unit, so U+0141 becomes 0x41. wideToAsciiDropHigh
    // leaves out both é and €.
    wideToAscii(bytes, u"a\u00E9\u0141");
    EXPECT_EQ(std::string(bytes), "a\xE9\x41");
    wideToAsciiDropHigh(bytes, u"a\u00E9b\u20AC");
    EXPECT_EQ(std::string(bytes), "ab");
}

TEST(WideText, BoundaryConversionsGiveWellFormedUtf8)
{
    EXPECT_EQ(wideToUtf8String(u"\U0001F600"), "\xF0\x9F\x98\x80");
    const char16_t loneSurrogate[] = { u'a', 0xD800, u'b', 0 };
    // The literal is split so that 'b' is not read as part of the \xBD escape. The lone surrogate
    // becomes U+FFFD, EF BF BD.
    EXPECT_EQ(wideToUtf8String(loneSurrogate), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(wideToUtf8String(nullptr), "");
    // Each byte of the narrow text becomes its own code point, so 0xE9 is written as C3 A9.
    EXPECT_EQ(narrowToUtf8String("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
}

} // namespace
