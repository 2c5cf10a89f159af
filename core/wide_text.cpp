/*
 * Implements the UTF-16 routines over zero-terminated buffers, with orEmpty turning null input
 * into the empty text. Comparisons fold only ASCII capitals through foldAsciiCapital, while the
 * search lowers both sides with the wider wcharToLower. The three number readers share
 * parseSignedNumber and differ only in radix, digit test and overflow policy. All UTF-8 output is
 * produced by encodeUtf8, and utf8SequenceAt is the strict reader that reportTextToUtf8String uses
 * to decide whether a text passes through unchanged or is widened byte by byte.
 */
#include "core/wide_text.h"
#include "platform/ascii_text.h"

#include <algorithm>

namespace {

// Only ASCII capitals fold, so wstrCompareNoCase and its N form treat accented capitals and small
// letters as different.
char16_t foldAsciiCapital(char16_t unit) { return (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit; }

int compareUnits(char16_t a, char16_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

const char16_t* orEmpty(const char16_t* text) { return text ? text : u""; }

enum class Overflow {
    Wrap,
    Saturate,
};

// Signs and digits may come in any order until the first other unit: every
// '-' flips the sign wherever it stands, so "1-2" reads -12.
template <typename DigitValue>
int32_t parseSignedNumber(const char16_t* text, uint32_t radix, DigitValue digitValue, Overflow overflow)
{
    if (!text)
        return 0;
    // The largest int32_t magnitude; saturated is clamped to it after every digit, so with radix
    // 10 or 16 it never exceeds 0x7FFFFFFF * 16 + 15 and the uint64_t cannot overflow.
    constexpr uint64_t kLargest = 0x7FFFFFFF;
    bool negative = false;
    // Unsigned arithmetic wraps where a long digit run would overflow.
    uint32_t value = 0;
    uint64_t saturated = 0;
    for (; *text; ++text) {
        if (*text == u'+')
            continue;
        if (*text == u'-') {
            negative = !negative;
            continue;
        }
        int digit = digitValue(*text);
        if (digit < 0)
            break;
        // Wrap example: "4294967297" leaves value at 1, since 2^32 falls off, while the saturated
        // copy stops at 2147483647.
        value = value * radix + uint32_t(digit);
        saturated = std::min(saturated * radix + uint64_t(digit), kLargest);
    }
    if (overflow == Overflow::Saturate)
        return negative ? -int32_t(saturated) : int32_t(saturated);
    // Negating the unsigned value lets a magnitude of 2^31 become the most negative int32_t
    // without signed overflow.
    return int32_t(negative ? 0u - value : value);
}

int decimalDigit(char16_t unit) { return isDigitChar(unit) ? unit - u'0' : -1; }

// Counts by UTF-16 unit alone, matching what encodeUtf8 writes for units below 0x10000; a
// surrogate counts as its own three bytes.
int32_t utf8SequenceLength(char16_t unit) { return unit < 0x80 ? 1 : (unit < 0x800 ? 2 : 3); }

// Writes the 1 to 4 bytes of codePoint to out; returns how many.
int32_t encodeUtf8(uint32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = char(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = char(0xC0 | (codePoint >> 6));
        out[1] = char(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = char(0xE0 | (codePoint >> 12));
        out[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = char(0x80 | (codePoint & 0x3F));
        return 3;
    }
    // Only reached for code points from 0x10000, which come from the joined surrogate pairs of
    // wideToUtf8String.
    out[0] = char(0xF0 | (codePoint >> 18));
    out[1] = char(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = char(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = char(0x80 | (codePoint & 0x3F));
    return 4;
}

void appendUtf8(std::string& out, uint32_t codePoint)
{
    char bytes[4];
    out.append(bytes, size_t(encodeUtf8(codePoint, bytes)));
}

} // namespace

int32_t wstrLen(const char16_t* text)
{
    if (!text)
        return 0;
    int32_t length = 0;
    while (text[length])
        ++length;
    return length;
}

int wstrCompare(const char16_t* a, const char16_t* b)
{
    a = orEmpty(a);
    b = orEmpty(b);
    for (;; ++a, ++b) {
        // Stops at the first difference or the shared terminator; a shorter text compares lower
        // because its 0 is the smallest unit.
        if (*a != *b || !*a)
            return compareUnits(*a, *b);
    }
}

int wstrCompareNoCase(const char16_t* a, const char16_t* b)
{
    a = orEmpty(a);
    b = orEmpty(b);
    for (;; ++a, ++b) {
        char16_t left = foldAsciiCapital(*a);
        char16_t right = foldAsciiCapital(*b);
        if (left != right || !left)
            return compareUnits(left, right);
    }
}

int wstrCompareNoCaseN(const char16_t* a, const char16_t* b, int32_t n)
{
    a = orEmpty(a);
    b = orEmpty(b);
    for (int32_t i = 0; i < n; ++i) {
        char16_t left = foldAsciiCapital(a[i]);
        char16_t right = foldAsciiCapital(b[i]);
        if (left != right)
            return compareUnits(left, right);
        // Both texts ended together within the first n units, so they are equal.
        if (!left)
            return 0;
    }
    return 0;
}

void wstrCopy(char16_t* destination, const char16_t* source)
{
    source = orEmpty(source);
    // The do-while writes the terminator too, so destination needs wstrLen(source) + 1 units.
    do
        *destination++ = *source;
    while (*source++);
}

void wstrCopyN(char16_t* destination, const char16_t* source, int32_t n)
{
    if (!destination || !source)
        return;
    int32_t i = 0;
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    // Written even when n is 0 or less, which leaves destination empty.
    destination[i] = 0;
}

std::unique_ptr<char16_t[]> wstrDup(const char16_t* text)
{
    if (!text)
        return nullptr;
    // Room for every unit plus the terminator that wstrCopy writes.
    auto copy = std::make_unique<char16_t[]>(size_t(wstrLen(text)) + 1);
    wstrCopy(copy.get(), text);
    return copy;
}

// destination must already be terminated; the source is written over its terminator, as in
// wstrCatAscii.
void wstrCat(char16_t* destination, const char16_t* source) { wstrCopy(destination + wstrLen(destination), source); }

void wstrCatN(char16_t* destination, const char16_t* source, int32_t size)
{
    if (!destination || size <= 0)
        return;
    int32_t used = wstrLen(destination);
    // When the existing text already fills the buffer it is cut to size - 1 units.
    if (used >= size) {
        destination[size - 1] = 0;
        return;
    }
    // Example: size 8 holding "abc" appends at most 4 units of "defgh", giving "abcdefg" with the
    // terminator in the last unit.
    wstrCopyN(destination + used, orEmpty(source), size - 1 - used);
}

void wstrCatAscii(char16_t* destination, const char* bytes) { asciiToWide(destination + wstrLen(destination), bytes); }

void asciiToWide(char16_t* destination, const char* bytes)
{
    if (!bytes)
        bytes = "";
    do
        *destination++ = byteToWide(*bytes);
    while (*bytes++);
}

void asciiToWideN(char16_t* destination, const char* bytes, int32_t n)
{
    if (!destination || !bytes)
        return;
    int32_t i = 0;
    for (; i < n && bytes[i]; ++i)
        destination[i] = byteToWide(bytes[i]);
    destination[i] = 0;
}

void bytesToWide(char16_t* destination, const char* bytes) { asciiToWide(destination, bytes); }

void wideToAscii(char* destination, const char16_t* text)
{
    text = orEmpty(text);
    // Units above 0xFF lose their high byte, so 0x141 is written as 0x41.
    do
        *destination++ = char(*text & 0xFF);
    while (*text++);
}

void wideToAsciiDropHigh(char* destination, const char16_t* text)
{
    // Destination needs at most wstrLen(text) + 1 bytes; dropped units only shorten the result.
    for (text = orEmpty(text); *text; ++text) {
        if (*text < 0x80)
            *destination++ = char(*text);
    }
    *destination = 0;
}

char16_t byteToWide(int value) { return char16_t(value & 0xFF); }

// A unit has a byte exactly when widening that byte gives the unit back.
int32_t codePageByteOf(char16_t unit) { return byteToWide(unit) == unit ? int32_t(unit) : -1; }

std::u16string bytesToWideString(std::string_view bytes)
{
    std::u16string wide;
    wide.reserve(bytes.size());
    for (char byte : bytes)
        wide.push_back(byteToWide(uint8_t(byte)));
    return wide;
}

std::string lowBytesOf(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t unit : text)
        bytes.push_back(char(uint8_t(unit)));
    return bytes;
}

bool isBlankChar(char16_t unit) { return unit == u' '; }

bool isDigitChar(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

char16_t wcharToUpper(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? char16_t(unit - 32) : unit; }

char16_t wcharToLower(char16_t unit)
{
    // Code-page 437 letters that reach us as units 0x80..0x9A.
    static constexpr char16_t kPairs[][2] = {
        { 0x80, 0xC7 }, { 0x81, 0xFC }, { 0x82, 0xE9 }, { 0x83, 0xE3 }, { 0x84, 0xE4 },
        { 0x85, 0xE0 }, { 0x87, 0xE7 }, { 0x88, 0xEA }, { 0x89, 0xEB }, { 0x8A, 0xE8 },
        { 0x8B, 0xEF }, { 0x8C, 0xEE }, { 0x8E, 0xC4 }, { 0x90, 0xEB }, { 0x93, 0xF4 },
        { 0x94, 0xF6 }, { 0x96, 0xFB }, { 0x97, 0xF9 }, { 0x99, 0xD6 }, { 0x9A, 0xDC },
    };
    // Most units lie outside that run: the filters lower every unit of a text.
    if (unit >= 0x80 && unit <= 0x9A) {
        // A listed unit is replaced by its partner, and the partner then goes through the tests
        // below like any other unit.
        for (const auto& pair : kPairs) {
            if (unit == pair[0]) {
                unit = pair[1];
                break;
            }
        }
    }
    // ASCII capitals and the run 0xC0..0xDD are lowered by adding 32: 0xC9 becomes 0xE9.
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDD))
        return char16_t(unit + 32);
    // Latin Extended-A pairs each upper-case letter with the unit after it,
    // but the pairs start on an even unit in some runs and on an odd one in
    // others; kra (0x138) and 0x149 have no other case, and the lower case
    // of Y with diaeresis is in Latin-1.
    if ((unit >= 0x100 && unit <= 0x137) || (unit >= 0x14A && unit <= 0x177))
        return char16_t(unit | 1);
    // In these runs rounding up to even gives the unit after an odd capital, so 0x139 becomes
    // 0x13A while 0x13A stays.
    if ((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E))
        return char16_t((unit + 1) & ~1);
    if (unit == 0x178)
        return 0xFF;
    return unit;
}

int32_t wstrToInt(const char16_t* text) { return parseSignedNumber(text, 10, decimalDigit, Overflow::Wrap); }

int32_t wstrToIntSaturated(const char16_t* text)
{
    return parseSignedNumber(text, 10, decimalDigit, Overflow::Saturate);
}

// Digits come from platform::hexDigitValue; '-' still flips the sign, so "-ff" reads -255.
int32_t hexToInt(const char16_t* text)
{
    return parseSignedNumber(
        text, 16, [](char16_t unit) { return platform::hexDigitValue(unit); }, Overflow::Wrap);
}

int32_t intToWstr(int32_t value, char16_t* destination, int radix)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (radix < 2 || radix > 36) {
        destination[0] = 0;
        return 0;
    }
    int32_t written = 0;
    // The magnitude is taken unsigned so that the most negative value works.
    uint32_t magnitude = uint32_t(value);
    if (value < 0) {
        destination[written++] = u'-';
        // Example: -10 in radix 16 gives magnitude 10 and the text "-a", returning 2.
        magnitude = 0u - magnitude;
    }
    // 32 is the digit count of 0x80000000 in radix 2; with '-' and the terminator that makes the
    // 34 units the header asks for.
    char16_t reversed[32];
    int32_t count = 0;
    do {
        reversed[count++] = char16_t(kDigits[magnitude % uint32_t(radix)]);
        magnitude /= uint32_t(radix);
    } while (magnitude);
    while (count)
        destination[written++] = reversed[--count];
    destination[written] = 0;
    return written;
}

void utf8ToWide(char16_t* destination, const char* bytes, int32_t max)
{
    if (!destination || max <= 0)
        return;
    destination[0] = 0;
    if (!bytes)
        return;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    int32_t written = 0;
    // The arithmetic is 16-bit: the high bits of the lead byte fall off, which
    // is what leaves only the payload bits for well-formed input.
    while (written < max - 1 && *in) {
        uint16_t lead = *in++;
        uint16_t unit = lead;
        // Any lead from 0xE0 up takes the next two bytes; a terminator among them ends decoding
        // instead of being read past.
        if (lead >= 0xE0) {
            if (!in[0] || !in[1])
                break;
            unit = uint16_t((lead << 12) | uint16_t((in[0] + 896) << 6) | uint16_t(in[1] - 128));
            in += 2;
        } else if (lead >= 0x80) {
            if (!in[0])
                break;
            unit = uint16_t(uint16_t((lead + 832) << 6) | uint16_t(in[0] - 128));
            in += 1;
        }
        destination[written++] = unit;
    }
    destination[written] = 0;
    destination[max - 1] = 0;
}

int32_t wideToUtf8(char* destination, const char16_t* text, int32_t size)
{
    if (!text)
        return 0;
    // Sizing call: destination is not touched and may be null.
    if (size == 0) {
        int32_t needed = 1;
        for (; *text; ++text)
            needed += utf8SequenceLength(*text);
        return needed;
    }
    if (!destination || size < 0)
        return 0;
    int32_t used = 0;
    for (; *text; ++text) {
        char16_t unit = *text;
        int32_t length = utf8SequenceLength(unit);
        // A sequence goes in only whole and with room left for the terminator.
        if (used + length + 1 > size)
            break;
        // Example: size 4 and "a" then 0xE9: 'a' uses 1, then 1 + 2 + 1 = 4 still fits, so 3 bytes
        // and the terminator are written and 4 is returned.
        used += encodeUtf8(unit, destination + used);
    }
    // The loop leaves used at most size - 1, so the terminator always fits.
    destination[used++] = 0;
    return used;
}

int32_t wstrFindNoCase(const char16_t* pattern, const char16_t* text)
{
    int32_t patternLength = wstrLen(pattern);
    int32_t textLength = wstrLen(text);
    if (patternLength == 0 || patternLength > textLength)
        return -1;
    // Tries every start where the whole pattern still fits, comparing unit by unit after lowering;
    // the first full match wins.
    for (int32_t start = 0; start + patternLength <= textLength; ++start) {
        int32_t i = 0;
        while (i < patternLength && wcharToLower(text[start + i]) == wcharToLower(pattern[i]))
            ++i;
        if (i == patternLength)
            return start;
    }
    return -1;
}

std::string wideToUtf8String(const char16_t* text)
{
    std::string out;
    for (text = orEmpty(text); *text; ++text) {
        uint32_t unit = *text;
        // Reading text[1] stays in bounds: after a high surrogate it is at worst the terminator,
        // which fails the low-surrogate test. Example: D83D DE00 joins to 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(text[1]) - 0xDC00));
            ++text;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string narrowToUtf8String(const char* bytes)
{
    std::string out;
    for (; bytes && *bytes; ++bytes)
        appendUtf8(out, static_cast<unsigned char>(*bytes));
    return out;
}

size_t utf8SequenceAt(std::string_view text, size_t at, uint32_t& codePoint)
{
    // at must be below text.size(); only the lead is read before the length check.
    const uint8_t lead = uint8_t(text[at]);
    size_t length = 0;
    uint32_t lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they can only start overlong forms, and leads above 0xF4
    // would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC, and returns 3.
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = uint8_t(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past the last one.
    if (codePoint < lowest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

std::string reportTextToUtf8String(const char* bytes)
{
    const std::string_view text = bytes ? bytes : "";
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = utf8SequenceAt(text, at, codePoint);
        // One bad sequence widens the whole text byte by byte, never a mix of the two treatments.
        if (length == 0)
            return narrowToUtf8String(bytes);
        at += length;
    }
    return std::string(text);
}

size_t utf8CutSequenceStart(std::string_view text)
{
    // A sequence is at most 4 bytes: its lead lies among the last 3.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const uint8_t byte = uint8_t(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        // needed is computed for any byte, but only a lead 0xC2..0xF4 whose sequence needs more
        // bytes than remain counts as cut. Example: a text ending E2 82 gives size - 2; one ending
        // in an ASCII byte gives size.
        const size_t needed = byte >= 0xF0 ? 4 : (byte >= 0xE0 ? 3 : 2);
        return byte >= 0xC2 && byte <= 0xF4 && back < needed ? text.size() - back : text.size();
    }
    // Three trailing continuation bytes are left alone: a lead four back would already have its
    // whole sequence.
    return text.size();
}
