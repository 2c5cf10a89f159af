/*
 * Implements the line-end rule once as templates over the character type, then exposes narrow and
 * UTF-16 overloads. Both walkers test each position with lineEndLengthOf, so CR LF, lone CR and
 * lone LF are handled alike.
 */
#include "core/text_lines.h"

namespace {

template <class Char>
size_t lineEndLengthOf(std::basic_string_view<Char> text, size_t at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == Char('\n'))
        return 1;
    if (text[at] != Char('\r'))
        return 0;
    return at + 1 < text.size() && text[at + 1] == Char('\n') ? 2 : 1;
}

template <class Char>
std::vector<std::basic_string_view<Char>> linesOf(std::basic_string_view<Char> text)
{
    std::vector<std::basic_string_view<Char>> lines;
    size_t start = 0;
    // Trace "a\r\nb": 'a' gives 0 and steps on; CR LF gives 2, pushing "a" and moving start past
    // both units; the last push adds "b".
    for (size_t at = 0; at < text.size();) {
        const size_t end = lineEndLengthOf(text, at);
        if (end == 0) {
            ++at;
            continue;
        }
        lines.push_back(text.substr(start, at - start));
        at += end;
        start = at;
    }
    // Runs even when the text ends in a line end or is empty, which gives the empty last line.
    lines.push_back(text.substr(start));
    return lines;
}

template <class Char>
std::basic_string<Char> lineFeedsOf(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t end = lineEndLengthOf(text, at);
        out.push_back(end ? Char('\n') : text[at]);
        // A CR LF is consumed whole, so "\r\r\n" becomes two LFs, one for the lone CR and one for
        // the pair.
        at += end ? end : 1;
    }
    return out;
}

} // namespace

size_t lineEndLength(std::string_view text, size_t at) { return lineEndLengthOf(text, at); }
size_t lineEndLength(std::u16string_view text, size_t at) { return lineEndLengthOf(text, at); }
std::vector<std::string_view> cutAtLineEnds(std::string_view text) { return linesOf(text); }
std::vector<std::u16string_view> cutAtLineEnds(std::u16string_view text) { return linesOf(text); }
std::string withLineFeeds(std::string_view text) { return lineFeedsOf(text); }
std::u16string withLineFeeds(std::u16string_view text) { return lineFeedsOf(text); }
