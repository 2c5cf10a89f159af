/*
 * Loads the help index file into one shared table of topics and builds the help pages from it as
 * HTML-like text, with each topic's title, keywords and body looked up as localised strings by id.
 * parseHelpIndex splits the file into lines and parseHelpLine turns each tab-separated line into a
 * topic and its related numbers. pushHelpPage keeps two lists, newest first: the pages visited and
 * the topics recently opened. renderHelpPage turns a stored page back into text. Links take the
 * forms "?N" for a topic and "?RelatedTopicsN" for its related list, and helpLinkNumber reads N
 * back.
 */
#include "messenger/help_index.h"

#include "core/text_lines.h"
#include "core/wide_text.h"
#include "data/managed_files.h"
#include "text/cliloc_table.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kRelatedLinkText = 3010007;
constexpr int32_t kNoResultsText = 3010011;

// Leading white space skipped, an optional sign, digits up to the first
// other character; a missing or non-numeric field gives 0. Values beyond
// 32 bits are held at the limit rather than wrapping.
int32_t helpFieldNumber(std::string_view field)
{
    // Blanks and the control characters tab to carriage return count as white space.
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (field[i] - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return int32_t(value);
}

void parseHelpLine(std::string_view line)
{
    // Empty lines and lines starting with '#' add nothing; a leading '@' still adds the topic but
    // keeps it off the index page.
    if (line.empty() || line[0] == '#')
        return;
    const bool unlisted = line[0] == '@';
    if (unlisted)
        line.remove_prefix(1);
    std::vector<int32_t> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        // The last field runs to the end of the line, so a line with no tab gives one field and a
        // trailing tab gives a last field of 0.
        fields.push_back(helpFieldNumber(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    fields.resize(std::max<size_t>(fields.size(), 1));
    const int32_t number = fields[0];
    std::map<int32_t, HelpTopic>& topics = helpState().topics;
    // A topic is stored only when its number and its three text ids are all non-zero. The
    // assignment also empties any related list an earlier line gave that number, so the last such
    // line wins.
    if (fields.size() >= 4 && number != 0 && fields[1] != 0 && fields[2] != 0 && fields[3] != 0) {
        HelpTopic& topic = topics[number];
        topic = HelpTopic { fields[1], fields[2], fields[3], !unlisted, {} };
    }
    // Topic 0 is never a topic (opening it does nothing), so its related
    // numbers would only put a dead "?0" entry in the index.
    if (fields.size() > 4 && number != 0) {
        std::vector<int32_t>& related = topics[number].related;
        related.insert(related.end(), fields.begin() + 4, fields.end());
    }
}

std::u16string helpClilocText(int32_t id)
{
    WString text;
    getClilocString(text, id, 0);
    // A string missing from the table comes back as an empty string.
    return text.isNull() ? std::u16string() : std::u16string(text.c_str(), size_t(text.length()));
}

std::u16string asciiCase(std::u16string text, bool upper)
{
    // Only the ASCII letters A-Z and a-z change case; all other characters are kept as they are.
    for (char16_t& c : text) {
        if (upper && c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        else if (!upper && c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return text;
}

std::u16string numberText(int32_t value)
{
    return bytesToWideString(std::to_string(value));
}

std::u16string topicTitle(int32_t topic) { return helpClilocText(helpState().topics[topic].titleId); }

std::u16string topicLink(int32_t topic, const std::u16string& title)
{
    return u"<A HREF=\"?" + numberText(topic) + u"\">" + title + u"</A>";
}

std::u16string relatedLink(int32_t topic, const std::u16string& label)
{
    return u"<A HREF=\"?RelatedTopics" + numberText(topic) + u"\">" + label + u"</A>";
}

// An index or related-topics line: a "[+]" link before topics with related
// topics, three blanks before the others.
std::u16string entryLine(int32_t topic)
{
    // operator[] adds an empty entry for a related number that has no line of its own.
    const bool hasRelated = !helpState().topics[topic].related.empty();
    std::u16string line = hasRelated ? relatedLink(topic, u"[+]") + u" " : u"   ";
    return line + topicLink(topic, topicTitle(topic));
}

std::u16string titledList(const std::vector<int32_t>& numbers, bool onlyKnown)
{
    std::u16string page;
    for (int32_t number : numbers) {
        // Recent topics are filtered this way; search results never are, because searchHelp takes
        // them from the map itself.
        if (onlyKnown && !helpState().topics.contains(number))
            continue;
        page += topicLink(number, topicTitle(number)) + u"<BR>";
    }
    return page;
}

} // namespace

HelpState& helpState()
{
    static HelpState state;
    return state;
}

void resetHelp() { helpState() = HelpState {}; }

void parseHelpIndex(std::string_view file)
{
    // The file may end its lines with CR, LF or CR LF; each is read as the
    // one line feed the reads below look for.
    const std::string lineFeeds = withLineFeeds(file);
    std::string_view text = lineFeeds;
    // Lines are read in pieces of at most 511 characters, so the rest of an
    // over-long line reads as a line of its own.
    constexpr size_t kPiece = kHelpLineLimit + 1;
    while (!text.empty()) {
        // With no line feed left, the rest of the text is one line. For "12\t1\n34", the first
        // length is 5 ("12\t1\n") and the next is 2 ("34").
        size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
        length = std::min(length, kPiece);
        const std::string_view line = text.substr(0, length);
        text.remove_prefix(length);
        // A piece that reaches the full kPiece length is dropped unparsed. This covers the head of
        // an over-long line and also a line that is exactly kHelpLineLimit long plus its line
        // feed.
        if (line.size() > kHelpLineLimit)
            continue;
        parseHelpLine(line.back() == '\n' ? line.substr(0, line.size() - 1) : line);
    }
}

bool loadHelpIndex()
{
    std::string text;
    if (!readManagedFile("helpindx.dat", text, FileKind::TextTable))
        return false;
    parseHelpIndex(text);
    return true;
}

void initHelp()
{
    // Failing to read the file leaves the topic table as it was; the index page is pushed anyway.
    loadHelpIndex();
    pushHelpPage(HelpPageKind::kIndex, 0, u"");
}

void pushHelpPage(int32_t kind, int32_t value, std::u16string_view text)
{
    HelpState& state = helpState();
    if (kind == HelpPageKind::kTopic) {
        // recent holds no duplicates and puts the newest first. With [5,3,8], opening topic 3
        // gives [3,5,8]; when the list is full, the oldest entry at the back is dropped first.
        std::erase(state.recent, value);
        if (state.recent.size() >= kHelpRecentSize)
            state.recent.pop_back();
        state.recent.insert(state.recent.begin(), value);
    }
    // Every kind of page goes into history, newest at the front, up to kHelpHistorySize.
    if (state.history.size() >= kHelpHistorySize)
        state.history.pop_back();
    state.history.insert(state.history.begin(), HelpPage { kind, value, std::u16string(text) });
}

std::u16string renderHelpPage(const HelpPage& page)
{
    switch (page.kind) {
    case HelpPageKind::kIndex:
        return buildHelpIndexPage();
    case HelpPageKind::kTopic:
        return buildHelpTopicPage(page.value);
    case HelpPageKind::kRelated:
        return buildRelatedTopicsPage(page.value);
    case HelpPageKind::kSearch:
        if (page.text.empty())
            return {};
        // A search page runs its query again each time it is rendered, which overwrites the shared
        // results.
        searchHelp(page.text);
        return buildSearchResultsPage();
    default:
        return {};
    }
}

std::u16string renderCurrentHelpPage()
{
    const HelpState& state = helpState();
    return state.history.empty() ? buildHelpIndexPage() : renderHelpPage(state.history.front());
}

std::u16string helpBack()
{
    HelpState& state = helpState();
    // The newest page is never removed: with fewer than two pages, history stays as it is and the
    // index is shown.
    if (state.history.size() < 2)
        return buildHelpIndexPage();
    state.history.erase(state.history.begin());
    return renderHelpPage(state.history.front());
}

std::u16string buildHelpIndexPage()
{
    std::vector<int32_t> listed;
    // std::map visits topics in ascending number order, so the index page is sorted by topic
    // number.
    for (const auto& [number, topic] : helpState().topics) {
        if (topic.listed)
            listed.push_back(number);
    }
    std::u16string page;
    for (int32_t number : listed)
        page += entryLine(number) + u"<BR>";
    return page;
}

std::u16string buildHelpTopicPage(int32_t topic)
{
    const auto found = helpState().topics.find(topic);
    if (found == helpState().topics.end())
        return {};
    const HelpTopic entry = found->second;
    // The title is underlined and upper-cased. A "related" link follows it only when the topic has
    // related numbers, and the body comes after a line break.
    std::u16string page = u"<U>" + asciiCase(helpClilocText(entry.titleId), true) + u"</U>";
    if (!entry.related.empty())
        page += u" " + relatedLink(topic, helpClilocText(kRelatedLinkText));
    return page + u"<BR>" + helpClilocText(entry.bodyId);
}

std::u16string buildRelatedTopicsPage(int32_t topic)
{
    const auto found = helpState().topics.find(topic);
    if (found == helpState().topics.end())
        return {};
    const std::vector<int32_t> related = found->second.related;
    // The page opens with a link back to the topic itself under its upper-cased title, followed by
    // one entry line per related number in file order.
    std::u16string page = topicLink(topic, asciiCase(topicTitle(topic), true)) + u"<BR>";
    for (int32_t number : related)
        page += entryLine(number) + u"<BR>";
    return page;
}

std::u16string buildRecentTopicsPage() { return titledList(helpState().recent, true); }

std::u16string buildSearchResultsPage()
{
    const std::vector<int32_t>& results = helpState().results;
    return results.empty() ? helpClilocText(kNoResultsText) : titledList(results, false);
}

int32_t searchHelp(std::u16string_view query)
{
    HelpState& state = helpState();
    state.results.clear();
    const std::u16string lowered = asciiCase(std::u16string(query), false);
    std::vector<std::u16string> words;
    for (size_t start = 0; start <= lowered.size();) {
        // Words are split on blanks and tabs, and runs of separators give no empty words. For
        // "bank  gold", the words are "bank" and "gold".
        const size_t end = std::min(lowered.find_first_of(u" \t", start), lowered.size());
        if (end > start)
            words.push_back(lowered.substr(start, end - start));
        start = end + 1;
    }
    for (const std::u16string& word : words) {
        for (const auto& [number, topic] : state.topics) {
            // Results are ordered word by word and, within a word, by topic number. A topic that
            // matches more than one word is listed once.
            if (std::find(state.results.begin(), state.results.end(), number) != state.results.end())
                continue;
            for (int32_t id : { topic.titleId, topic.keywordsId, topic.bodyId }) {
                // A match is a case-insensitive substring in the title, the keywords or the body
                // text.
                if (asciiCase(helpClilocText(id), false).find(word) != std::u16string::npos) {
                    state.results.push_back(number);
                    break;
                }
            }
        }
    }
    return int32_t(state.results.size());
}

int32_t helpLinkNumber(std::u16string_view digits)
{
    std::string narrow;
    for (char16_t c : digits.substr(0, 16))
        narrow.push_back(c < 0x80 ? char(c) : 'x');
    return helpFieldNumber(narrow);
}
