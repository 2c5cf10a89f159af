#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

class StandardErrorSink final : public MessageBoxSink {
public:
    void show(const std::string& caption, const std::string& text, MessageBoxIcon) override
    {
        printMessageBox(caption, text);
    }
};

MessageBoxSink* g_installedSink = nullptr;

// A word cut short keeps this many bytes at each end (the end of a path
// names its file).
constexpr size_t kShortWordEnds = 12;
constexpr std::string_view kLeftOut = "...";

// Whether a byte starts a UTF-8 letter (rather than continuing one).
bool startsLetter(char byte) { return (uint8_t(byte) & 0xC0) != 0x80; }

// The text's lines, each CR, LF or CR LF one line end.
std::vector<std::string_view> textLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    // A line end at the very end ends the last line; no empty line follows.
    if (start < text.size() || lines.empty())
        lines.push_back(text.substr(start));
    return lines;
}

// The most bytes of `word` (whole letters, at least one) that fit the width.
size_t fittingPrefix(std::string_view word, int32_t width, const BoxTextMeasure& measure)
{
    std::vector<size_t> ends;
    for (size_t at = 1; at <= word.size(); ++at) {
        if (at == word.size() || startsLetter(word[at]))
            ends.push_back(at);
    }
    // The first end always counts: a line holds one letter whatever its width.
    size_t low = 0;
    size_t high = ends.size() - 1;
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (measure(word.substr(0, ends[middle])) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return ends[low];
}

// One line of the text laid out in lines no wider than the width.
void wrapLine(std::string_view line, int32_t width, const BoxTextMeasure& measure, std::vector<std::string>& out)
{
    const size_t first = out.size();
    std::string current;
    size_t at = 0;
    while (at < line.size()) {
        const size_t wordStart = line.find_first_not_of(' ', at);
        if (wordStart == std::string_view::npos)
            break;
        const size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
        const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
        std::string joined = current;
        joined.append(line.substr(at, wordStart - at)).append(word);
        if (measure(joined) <= width) {
            current = std::move(joined);
            at = wordEnd;
        } else if (!current.empty()) {
            // The word starts the next line; the spaces before it go.
            out.push_back(std::move(current));
            current.clear();
            at = wordStart;
        } else {
            // A word wider than a whole line goes on over the next.
            const size_t cut = fittingPrefix(word, width, measure);
            out.emplace_back(word.substr(0, cut));
            at = wordStart + cut;
        }
    }
    if (!current.empty() || out.size() == first)
        out.push_back(std::move(current));
}

std::vector<std::string> wrapText(std::string_view text, int32_t width, const BoxTextMeasure& measure)
{
    std::vector<std::string> lines;
    for (std::string_view line : textLines(text))
        wrapLine(line, width, measure, lines);
    return lines;
}

// The text with each word longer than `kept` bytes at both ends and the
// mark between them keeping only those ends.
std::string shortenWords(std::string_view text, size_t kept)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find_first_of(" \r\n", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (word.size() > 2 * kept + kLeftOut.size()) {
            size_t head = kept;
            while (head > 0 && !startsLetter(word[head]))
                --head;
            size_t tail = word.size() - kept;
            while (tail < word.size() && !startsLetter(word[tail]))
                ++tail;
            out.append(word.substr(0, head)).append(kLeftOut).append(word.substr(tail));
        } else {
            out.append(word);
        }
        if (end < text.size())
            out.push_back(text[end]);
        at = end + 1;
    }
    return out;
}

size_t longestWord(std::string_view text)
{
    size_t longest = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find_first_of(" \r\n", at), text.size());
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    return longest;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (&line != &lines.front())
            text.push_back('\n');
        text.append(line);
    }
    return text;
}

MessageBoxSink& defaultSink()
{
    static StandardErrorSink standardError;
    static MessageBoxSink* chosen = nullptr;
    if (!chosen) {
        chosen = displayMessageBoxSink();
        if (!chosen)
            chosen = &standardError;
    }
    return *chosen;
}

} // namespace

void printMessageBox(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

void showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    MessageBoxSink& sink = g_installedSink ? *g_installedSink : defaultSink();
    sink.show(caption, text, icon);
}

FittedBoxText fitBoxText(std::string_view text, const BoxTextRoom& room, const BoxTextMeasure& measure)
{
    const int32_t width = std::max(room.width, 1);
    const size_t lines = size_t(std::max(room.lines, 1));
    std::vector<std::string> laid = wrapText(text, width, measure);
    if (laid.size() <= lines)
        return { joinLines(laid), false };

    // Too long for the screen: the long words lose their middles, as little
    // of them as lets the text fit.
    size_t low = kShortWordEnds;
    size_t high = longestWord(text) / 2;
    if (low <= high && wrapText(shortenWords(text, low), width, measure).size() <= lines) {
        while (low < high) {
            const size_t middle = (low + high + 1) / 2;
            if (wrapText(shortenWords(text, middle), width, measure).size() <= lines)
                low = middle;
            else
                high = middle - 1;
        }
        return { joinLines(wrapText(shortenWords(text, low), width, measure)), true };
    }

    // Still too long: the lines past the room are left out, and the last
    // line shown says so.
    laid = wrapText(shortenWords(text, kShortWordEnds), width, measure);
    laid.resize(lines);
    std::string& last = laid.back();
    while (!last.empty() && measure(last + std::string(kLeftOut)) > width) {
        // The last letter goes, however many bytes it has.
        size_t letter = last.size() - 1;
        while (letter > 0 && !startsLetter(last[letter]))
            --letter;
        last.erase(letter);
    }
    last.append(kLeftOut);
    return { joinLines(laid), true };
}

MessageBoxSink* installMessageBoxSink(MessageBoxSink* sink)
{
    MessageBoxSink* previous = g_installedSink;
    g_installedSink = sink;
    return previous;
}

} // namespace platform
