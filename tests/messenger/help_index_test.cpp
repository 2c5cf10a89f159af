/*
 * Tests the help index. `parseHelpIndex` reads tab-separated lines of a topic number and three
 * text ids (title, search words, body), plus any related topic numbers, into `helpState().topics`.
 * The page builders then turn those topics into link markup using the strings of a small cliloc
 * table. The fixture empties the help state and installs that table before each test, and removes
 * both afterwards, so no topics or history cross between tests.
 */
#include "messenger/help_index.h"

#include "fixtures/language_files.h"
#include "text/cliloc_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HelpIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHelp();
        // Ids 1001-1003, 1011-1013 and 1021-1023 form three triples of title, search words and
        // body. 3010007 is the label of a topic page's related link, and 3010011 is the text shown
        // when a search finds nothing.
        const std::string image = fixture::clilocImage({
            { 1001, "Walking" },
            { 1002, "move feet" },
            { 1003, "Click to walk." },
            { 1011, "Fishing" },
            { 1012, "pole water" },
            { 1013, "Use a <B>pole</B>." },
            { 1021, "Secrets" },
            { 1022, "hidden" },
            { 1023, "Not in the index." },
            { 3010007, "Related" },
            { 3010011, "No topics found." },
        });
        auto table = std::make_unique<ClilocTable>();
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
    }
    void TearDown() override
    {
        setClilocTable(nullptr);
        resetHelp();
    }
};

// One parse input, the topic numbers it should define in ascending order, and the subset of those
// defined by lines starting with '@', which keep the topic off the index.
struct HelpLineCase {
    const char* name;
    std::string text;
    std::vector<int32_t> defined; // topics defined with ids, ascending
    std::vector<int32_t> unlisted;
};

class HelpIndexLines : public HelpIndexTest, public ::testing::WithParamInterface<HelpLineCase> { };

TEST_P(HelpIndexLines, DefineOnlyWholeLines)
{
    parseHelpIndex(GetParam().text);
    std::vector<int32_t> defined;
    std::vector<int32_t> unlisted;
    // Related fields can create entries without a definition, so only entries with a title id
    // count as defined.
    for (const auto& [number, topic] : helpState().topics) {
        if (topic.titleId == 0)
            continue;
        defined.push_back(number);
        if (!topic.listed)
            unlisted.push_back(number);
    }
    EXPECT_EQ(defined, GetParam().defined);
    EXPECT_EQ(unlisted, GetParam().unlisted);
}

// Topic 5 followed by 600 digit units defines nothing. The leftover digits, read as a line of
// their own, hold too few fields to define anything either.
const std::string kLongLine = "5\t1001\t1002\t1003\t" + std::string(600, '7') + "\n";

// In "LeadingBlanksAndTrailingText", blanks are skipped and "1001x" stops at the 'x' as 1001, so
// topic 4 is defined. 99999999999999 is held at INT32_MAX. A zero text id or fewer than four
// fields defines nothing. A later plain line for the same number replaces an '@' line, so topic 1
// ends up listed.
INSTANTIATE_TEST_SUITE_P(Lines, HelpIndexLines,
    ::testing::Values(HelpLineCase { "Plain", "1\t1001\t1002\t1003\n2\t1011\t1012\t1013", { 1, 2 }, {} },
        HelpLineCase { "Comment", "#1\t1001\t1002\t1003\n", {}, {} },
        HelpLineCase { "AtIsUnlisted", "@3\t1021\t1022\t1023\n", { 3 }, { 3 } },
        HelpLineCase { "BlanksAreNoSeparators", "1 1001 1002 1003\n", {}, {} },
        HelpLineCase { "ZeroIdDefinesNothing", "1\t1001\t0\t1003\n", {}, {} },
        HelpLineCase { "TooFewFields", "1\t1001\t1002\n", {}, {} },
        HelpLineCase { "NonNumeric", "x\t1001\t1002\t1003\n1\tabc\t1002\t1003\n", {}, {} },
        HelpLineCase { "LeadingBlanksAndTrailingText", "  4\t 1001x\t1002\t1003\r\n", { 4 }, {} },
        HelpLineCase { "HugeNumbersHeld", "99999999999999\t1001\t1002\t1003\n", { INT32_MAX }, {} },
        HelpLineCase { "EmptyAndBinary", std::string("\n\n\0\t\xff\n", 6), {}, {} },
        // The rest of an over-long line reads as a line of its own.
        HelpLineCase { "OverlongLineSkipped", kLongLine + "6\t1001\t1002\t1003\n", { 6 }, {} },
        HelpLineCase { "RedefinedKeepsLast", "@1\t1001\t1002\t1003\n1\t1011\t1012\t1013\n", { 1 }, {} },
        // CR, LF and CR LF each end one line, whatever system wrote the file.
        HelpLineCase { "CarriageReturnsEndLines", "1\t1001\t1002\t1003\r@2\t1011\t1012\t1013\r", { 1, 2 }, { 2 } },
        HelpLineCase { "LineFeedsEndLines", "1\t1001\t1002\t1003\n@2\t1011\t1012\t1013\n", { 1, 2 }, { 2 } },
        HelpLineCase { "CarriageReturnLineFeedsEndOneLineEach",
            "1\t1001\t1002\t1003\r\n\r\n@2\t1011\t1012\t1013\r\n", { 1, 2 }, { 2 } }),
    [](const ::testing::TestParamInfo<HelpLineCase>& lineCase) { return std::string(lineCase.param.name); });

// Every field after the fourth is a related topic number, appended in order with duplicates kept.
// "7\t0\t...\t9" creates topic 7 with title 0 and related {9}, while the line for topic 0 creates
// no entry.
TEST_F(HelpIndexTest, RelatedFieldsAppendEvenWithoutADefinition)
{
    parseHelpIndex("7\t0\t1002\t1003\t9\n1\t1001\t1002\t1003\t2\t2\n0\t0\t0\t0\t5\n");
    ASSERT_TRUE(helpState().topics.contains(7));
    EXPECT_EQ(helpState().topics[7].titleId, 0);
    EXPECT_EQ(helpState().topics[7].related, std::vector<int32_t>({ 9 }));
    EXPECT_EQ(helpState().topics[1].related, std::vector<int32_t>({ 2, 2 }));
    EXPECT_FALSE(helpState().topics.contains(0));
    // A redefinition starts the related list afresh.
    parseHelpIndex("1\t1001\t1002\t1003\n");
    EXPECT_TRUE(helpState().topics[1].related.empty());
}

TEST_F(HelpIndexTest, PagesCarryTheirLinks)
{
    parseHelpIndex("1\t1001\t1002\t1003\t2\n2\t1011\t1012\t1013\n@3\t1021\t1022\t1023\n");
    // The index lists only topics not marked '@'. A topic with related topics gets a "[+]" link to
    // its related page before its title link; one without is indented by three spaces instead.
    EXPECT_EQ(buildHelpIndexPage(),
        u"<A HREF=\"?RelatedTopics1\">[+]</A> <A HREF=\"?1\">Walking</A><BR>"
        u"   <A HREF=\"?2\">Fishing</A><BR>");
    // The title is upper-cased and underlined, and the 3010007 related link appears only when
    // related topics exist. Unlisted topic 3 still renders, and unknown topic 40 gives an empty
    // page without creating an entry.
    EXPECT_EQ(buildHelpTopicPage(1), u"<U>WALKING</U> <A HREF=\"?RelatedTopics1\">Related</A><BR>Click to walk.");
    EXPECT_EQ(buildHelpTopicPage(3), u"<U>SECRETS</U><BR>Not in the index.");
    EXPECT_EQ(buildHelpTopicPage(40), u"");
    EXPECT_EQ(buildRelatedTopicsPage(1), u"<A HREF=\"?1\">WALKING</A><BR>   <A HREF=\"?2\">Fishing</A><BR>");
    EXPECT_FALSE(helpState().topics.contains(40));
}

TEST_F(HelpIndexTest, HistoryAndRecentsAreBounded)
{
    // Twenty distinct pushes overrun the recent list: the newest, 20, sits at the front and the
    // oldest kept, 5, at the back.
    for (int32_t topic = 1; topic <= 20; ++topic)
        pushHelpPage(HelpPageKind::kTopic, topic, u"");
    ASSERT_EQ(helpState().recent.size(), kHelpRecentSize);
    EXPECT_EQ(helpState().recent.front(), 20);
    EXPECT_EQ(helpState().recent.back(), 5);
    // Pushing a topic already in the recent list moves it to the front instead of adding a second
    // copy.
    pushHelpPage(HelpPageKind::kTopic, 10, u"");
    EXPECT_EQ(helpState().recent.front(), 10);
    EXPECT_EQ(std::count(helpState().recent.begin(), helpState().recent.end(), 10), 1);
    for (int32_t topic = 21; topic <= 40; ++topic)
        pushHelpPage(HelpPageKind::kTopic, topic, u"");
    EXPECT_EQ(helpState().history.size(), kHelpHistorySize);
    EXPECT_EQ(helpState().history.front().value, 40);
}

TEST_F(HelpIndexTest, BackStopsAtTheLastEntry)
{
    parseHelpIndex("1\t1001\t1002\t1003\n2\t1011\t1012\t1013\n");
    initHelp(); // no file: the topics above stay, the index page is recorded
    pushHelpPage(HelpPageKind::kTopic, 2, u"");
    EXPECT_EQ(renderCurrentHelpPage(), buildHelpTopicPage(2));
    // Back returns the page before the current one. Once only the index page remains, back keeps
    // returning it and never empties history.
    EXPECT_EQ(helpBack(), buildHelpIndexPage());
    EXPECT_EQ(helpState().history.size(), 1u);
    EXPECT_EQ(helpBack(), buildHelpIndexPage());
    EXPECT_EQ(helpState().history.size(), 1u);
}

TEST_F(HelpIndexTest, SearchWordsAreAlternatives)
{
    parseHelpIndex("1\t1001\t1002\t1003\n2\t1011\t1012\t1013\n@3\t1021\t1022\t1023\n");
    // Search words are alternatives matched regardless of case. "POLE feet" finds topic 2 through
    // "pole" and topic 1 through "feet", and the return value counts the results.
    EXPECT_EQ(searchHelp(u"POLE feet"), 2);
    EXPECT_EQ(helpState().results, std::vector<int32_t>({ 2, 1 }));
    // Part of a word is enough: "hid" finds topic 3 through "hidden", although that topic is off
    // the index.
    EXPECT_EQ(searchHelp(u"hid"), 1);
    EXPECT_EQ(buildSearchResultsPage(), u"<A HREF=\"?3\">Secrets</A><BR>");
    EXPECT_EQ(searchHelp(u"zzz"), 0);
    EXPECT_EQ(buildSearchResultsPage(), u"No topics found.");
    EXPECT_EQ(renderHelpPage(HelpPage { HelpPageKind::kSearch, 0, u"" }), u"");
}

TEST(HelpLinkNumber, ReadsSignAndStopsAtOtherCharacters)
{
    // Reads an optional minus sign, then ASCII digits up to the first other unit. "7x9" gives 7;
    // an empty string or a digit outside ASCII gives 0.
    EXPECT_EQ(helpLinkNumber(u"12"), 12);
    EXPECT_EQ(helpLinkNumber(u"-3"), -3);
    EXPECT_EQ(helpLinkNumber(u"0"), 0);
    EXPECT_EQ(helpLinkNumber(u"7x9"), 7);
    EXPECT_EQ(helpLinkNumber(u""), 0);
    EXPECT_EQ(helpLinkNumber(u"\u0663"), 0);
}

} // namespace
