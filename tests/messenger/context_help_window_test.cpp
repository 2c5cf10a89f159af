// The Context Help window as the player and the server work it: F1's
// opening, the help links of HTML views, the Back, Index, Recent and Search
// buttons, the right click and the server's help control.

#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/unicode_input_control.h"
#include "messenger/context_help_window.h"
#include "messenger/help_index.h"
#include "messenger/messenger_links.h"
#include "protocol/world_packet_windows.h"
#include "fixtures/language_files.h"
#include "support/messenger_desktop.h"
#include "text/cliloc_table.h"
#include "text/html_document.h"
#include "text/text_surface.h"
#include "gump/button.h"
#include "gump/gump_painters.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Each test starts with a small string table, a three-topic help index and one index page in the
// history. TearDown closes the window, resets the help state and drops the table, so no test sees
// another's history, highlight or strings.
class ContextHelpWindowTest : public test::MessengerDesktop {
protected:
    void SetUp() override
    {
        test::MessengerDesktop::SetUp();
        // Numbers 1001, 1011 and 1021 are the titles named in the index below; 1022 holds
        // "hidden", the word the search test finds.
        const std::string image = fixture::clilocImage({ { 1001, "Walking" }, { 1011, "Fishing" }, { 1021, "Secrets" },
            { 1022, "hidden" }, { 1023, "Not in the index." }, { 3010011, "No topics found." } });
        auto table = std::make_unique<ClilocTable>();
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
        resetHelp();
        // Each index row is tab-separated. Topic 1's row carries a fifth field, 2, and topic 3's
        // row begins with "@"; the search still finds topic 3 by its 1022 text.
        parseHelpIndex("1\t1001\t1002\t1003\t2\n2\t1011\t1012\t1013\n@3\t1021\t1022\t1023\n");
        // With the index pushed as the newest page, the first F1 shows the index page, which
        // F1OpensTheNewestPageOnceAndLinksLeadOn expects.
        pushHelpPage(HelpPageKind::kIndex, 0, u"");
        // The highlight is shared state; ATopicForAClosedWindowHighlightsTheButtonUntilF1 expects
        // it off at the start.
        helpButtonHighlighted() = false;
    }
    void TearDown() override
    {
        if (ContextHelpGump* window = contextHelpWindow())
            closeGump(window);
        resetHelp();
        setClilocTable(nullptr);
        test::MessengerDesktop::TearDown();
    }
    // The texts and link targets of a document: what the view shows of a page.
    static std::u16string summary(const HtmlDocument* document)
    {
        std::u16string text;
        for (const HtmlRun& run : document->runs())
            text += run.text + u"|";
        for (const HtmlLink& link : document->links())
            text += link.href + u"|";
        return text;
    }
    // Returns the marker "<closed>" rather than dereferencing a missing window, view or document,
    // so a closed window fails a comparison instead of crashing.
    static std::u16string shownText()
    {
        ContextHelpGump* window = contextHelpWindow();
        if (!window || !window->view() || !window->view()->document())
            return u"<closed>";
        return summary(window->view()->document());
    }
    // Parses the expected HTML with the open view's own flags, so both sides of a comparison are
    // parsed the same way. It needs the window open.
    static std::u16string page(const std::u16string& html)
    {
        HtmlDocument document(html, contextHelpWindow()->view()->flags(), 0);
        return summary(&document);
    }
    // Clicks the button's centre after converting it to screen coordinates. The ASSERT ends only
    // this helper, not the calling test.
    void clickButton(int32_t command)
    {
        CGump* button = contextHelpWindow()->button(command);
        ASSERT_TRUE(button && button->isVisible());
        int32_t x = button->width() / 2;
        int32_t y = button->height() / 2;
        button->localToScreen(x, y);
        click(x, y);
    }
    MessengerServices m_services;
};

TEST_F(ContextHelpWindowTest, F1OpensTheNewestPageOnceAndLinksLeadOn)
{
    openOrRaiseContextHelp();
    ContextHelpGump* window = contextHelpWindow();
    ASSERT_NE(window, nullptr);
    // The window opens horizontally centred: x is half of what the screen width leaves after the
    // window's width.
    EXPECT_EQ(window->x(), (gumpScreen().width - kContextHelpWidth) / 2);
    EXPECT_EQ(shownText(), page(buildHelpIndexPage()));
    ASSERT_NE(window->view()->document(), nullptr);
    EXPECT_EQ(window->view()->document()->linkColour, 31);
    // A second F1 raises the open window instead of opening another.
    openOrRaiseContextHelp();
    EXPECT_EQ(contextHelpWindow(), window);

    HtmlHelpLinks& links = service<HtmlHelpLinks>();
    EXPECT_TRUE(links.passToContextHelp(u"?RelatedTopics1"));
    EXPECT_EQ(shownText(), page(buildRelatedTopicsPage(1)));
    // "?0" leaves the related-topics page showing.
    links.passToContextHelp(u"?0");
    EXPECT_EQ(shownText(), page(buildRelatedTopicsPage(1)));
    // "?-3" still becomes the newest history entry, with value -3, and shows an empty page.
    links.passToContextHelp(u"?-3");
    EXPECT_EQ(helpState().history.front().value, -3);
    EXPECT_EQ(shownText(), page(u""));
    links.passToContextHelp(u"?index");
    EXPECT_EQ(shownText(), page(buildHelpIndexPage()));
    // Passing false opens topic 2 in the open window.
    links.openHelpTopic(2, false);
    EXPECT_EQ(shownText(), page(buildHelpTopicPage(2)));
}

TEST_F(ContextHelpWindowTest, ATopicForAClosedWindowHighlightsTheButtonUntilF1)
{
    // With no window open, a topic only lights the help button. F1 then opens that topic and
    // clears the light.
    service<HtmlHelpLinks>().openHelpTopic(2, false);
    EXPECT_EQ(contextHelpWindow(), nullptr);
    EXPECT_TRUE(helpButtonHighlighted());
    openOrRaiseContextHelp();
    EXPECT_FALSE(helpButtonHighlighted());
    EXPECT_EQ(shownText(), page(buildHelpTopicPage(2)));
    // A "?" link reaches the open window, and a closed one opens nothing.
    EXPECT_TRUE(service<HtmlHelpLinks>().passToContextHelp(u"?Index"));
    EXPECT_EQ(shownText(), page(buildHelpIndexPage()));
    closeGump(contextHelpWindow());
    // passToContextHelp reports false and opens nothing once the window is closed.
    EXPECT_FALSE(service<HtmlHelpLinks>().passToContextHelp(u"?Index"));
    EXPECT_EQ(contextHelpWindow(), nullptr);
}

// The title is drawn from the string table as it reads at each draw: a
// title the table gains while the window is open shows at the next frame.
TEST_F(ContextHelpWindowTest, TheTitleIsDrawnAtEveryDraw)
{
    openOrRaiseContextHelp();
    ContextHelpGump* window = contextHelpWindow();
    ASSERT_NE(window, nullptr);
    // The title band is rows y+20 to y+39 across the window's full width.
    auto titleRow = [&] {
        std::vector<uint16_t> pixels;
        for (int32_t y = window->y() + 20; y < window->y() + 40; ++y)
            for (int32_t x = window->x(); x < window->x() + kContextHelpWidth; ++x)
                pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    composeAll();
    const std::vector<uint16_t> untitled = titleRow();
    // Only this table has 3010000, so the second compose must draw a title that the first one
    // could not.
    const std::string image = fixture::clilocImage({ { 1001, "Walking" }, { 1011, "Fishing" }, { 3010000, "Help" } });
    auto table = std::make_unique<ClilocTable>();
    table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    setClilocTable(std::move(table));
    composeAll();
    EXPECT_NE(titleRow(), untitled);
}

// The title's colour is a 5-5-5 one; on a 5-6-5 screen (what the Use565
// setting switches) it shows in that form, not read as 5-6-5.
TEST_F(ContextHelpWindowTest, TheTitleShowsItsColourOnA565Screen)
{
    const std::string image = fixture::clilocImage({ { 1001, "Walking" }, { 3010000, "Help" } });
    auto table = std::make_unique<ClilocTable>();
    table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    setClilocTable(std::move(table));
    // Text and gump art both switch to 5-6-5. They are switched back after the pixel count.
    setTextPixelFormat565(true);
    setGumpArt565(true);
    openOrRaiseContextHelp();
    ContextHelpGump* window = contextHelpWindow();
    ASSERT_NE(window, nullptr);
    composeAll();
    constexpr uint16_t kTitleColour = 902;
    int32_t converted = 0, asStored = 0;
    for (int32_t y = window->y() + 20; y < window->y() + 40; ++y) {
        for (int32_t x = window->x(); x < window->x() + kContextHelpWidth; ++x) {
            // Every title-band pixel is counted twice: once against 902 converted to 5-6-5, once
            // against 902 as stored. Only the converted form may appear.
            converted += screenPixel(x, y) == convert555To565(kTitleColour);
            asStored += screenPixel(x, y) == kTitleColour;
        }
    }
    setTextPixelFormat565(false);
    setGumpArt565(false);
    EXPECT_GT(converted, 0);
    EXPECT_EQ(asStored, 0);
}

TEST_F(ContextHelpWindowTest, ButtonsGoBackListRecentsAndSearch)
{
    // Passing true puts two topic pages in the history, so Back returns from topic 2 to topic 1.
    openHelpTopic(1, true);
    openHelpTopic(2, true);
    clickButton(ContextHelpCommand::kBack);
    EXPECT_EQ(shownText(), page(buildHelpTopicPage(1)));
    clickButton(ContextHelpCommand::kRecent);
    EXPECT_EQ(shownText(), page(buildRecentTopicsPage()));
    clickButton(ContextHelpCommand::kIndex);
    EXPECT_EQ(shownText(), page(buildHelpIndexPage()));

    // The first Search click shows the entry, gives it focus and hides Back. The second runs the
    // typed query, removes the entry and shows Back again.
    clickButton(ContextHelpCommand::kSearch);
    UnicodeInputControl* entry = contextHelpWindow()->searchEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(contextHelpWindow()->button(ContextHelpCommand::kBack)->isVisible());
    ASSERT_EQ(gumpFocus(), entry);
    for (char16_t c : std::u16string_view(u"hidden"))
        gumpFocus()->onKey(c);
    clickButton(ContextHelpCommand::kSearch);
    // Only topic 3 has the text "hidden" (1022), so the results hold 3 alone.
    EXPECT_EQ(helpState().results, std::vector<int32_t>({ 3 }));
    EXPECT_EQ(shownText(), page(buildSearchResultsPage()));
    EXPECT_EQ(contextHelpWindow()->searchEntry(), nullptr);
    EXPECT_TRUE(contextHelpWindow()->button(ContextHelpCommand::kBack)->isVisible());

    // An empty search records an empty query and shows an empty page.
    clickButton(ContextHelpCommand::kSearch);
    clickButton(ContextHelpCommand::kSearch);
    EXPECT_EQ(helpState().history.front().kind, HelpPageKind::kSearch);
    EXPECT_EQ(shownText(), page(u""));
}

TEST_F(ContextHelpWindowTest, TheServerPlacesFixesAndKeepsTheWindow)
{
    HelpWindows& server = service<HelpWindows>();
    // Opens the window on topic 2.
    server.helpControl(1, 2, 1);
    ContextHelpGump* window = contextHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shownText(), page(buildHelpTopicPage(2)));
    // Keypad place 9 is the bottom-right corner: x is the screen width minus the window width, and
    // y the screen height minus the window height.
    server.helpControl(3, 0, 9);
    EXPECT_EQ(window->x(), gumpScreen().width - kContextHelpWidth);
    EXPECT_EQ(window->y(), gumpScreen().height - kContextHelpHeight);
    server.helpControl(3, 0, 0); // no keypad place: stays
    EXPECT_EQ(window->x(), gumpScreen().width - kContextHelpWidth);

    // After this call a drag from inside the window leaves it where it stood.
    server.helpControl(4, 0, 1);
    pressLeft(window->x() + 5, window->y() + 5);
    pointAt(window->x() - 40, window->y() - 40);
    releaseLeft(window->x() - 40, window->y() - 40);
    EXPECT_EQ(window->x(), gumpScreen().width - kContextHelpWidth);

    // While the third value is 1 a right click leaves the window open; after 0 the same right
    // click closes it.
    server.helpControl(5, 0, 1);
    pressRight(window->x() + 5, window->y() + 5);
    releaseRight(window->x() + 5, window->y() + 5);
    ASSERT_EQ(contextHelpWindow(), window);
    server.helpControl(5, 0, 0);
    pressRight(window->x() + 5, window->y() + 5);
    releaseRight(window->x() + 5, window->y() + 5);
    EXPECT_EQ(contextHelpWindow(), nullptr);
}

TEST(ContextHelpLayout, ButtonArtAndKeypadPlaces)
{
    // Widths 88 and 60 select art 2443. Widths 60 and 50 select 2445 with spacing 25, and 42 + 3 *
    // (width + 25) = 297 gives a width of 60.
    const ContextHelpButtonLayout wide = contextHelpButtonLayout(88, 60);
    EXPECT_EQ(wide.art, 2443);
    const ContextHelpButtonLayout narrow = contextHelpButtonLayout(60, 50);
    EXPECT_EQ(narrow.art, 2445);
    EXPECT_EQ(narrow.spacing, 25);
    EXPECT_EQ(42 + 3 * (narrow.width + narrow.spacing), 297);
    int32_t x = -1;
    int32_t y = -1;
    // At 800 x 600, place 5 centres a 400 x 300 window: (800-400)/2 = 200 and (600-300)/2 = 150.
    ASSERT_TRUE(contextHelpKeypadPlace(5, 800, 600, x, y));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    // A rejected place returns false and keeps x at 200, the value from the previous call.
    EXPECT_FALSE(contextHelpKeypadPlace(10, 800, 600, x, y));
    EXPECT_EQ(x, 200);
}

// The keypad positions row by row: the column and the row each places the
// window in; any other value leaves the place as it is.
TEST(ContextHelpLayout, EveryKeypadPositionPlacesTheWindowInItsColumnAndRow)
{
    const int32_t width = 900;
    const int32_t height = 700;
    // The columns and rows for a 400 x 300 window on a 900 x 700 screen. Place 6, for example, is
    // (500, 200).
    const int32_t left = 0, centre = (width - 400) / 2, right = width - 400;
    const int32_t top = 0, middle = (height - 300) / 2, bottom = height - 300;
    const std::array<std::pair<int32_t, int32_t>, 9> places { { { left, top }, { centre, top }, { right, top },
        { left, middle }, { centre, middle }, { right, middle }, { left, bottom }, { centre, bottom },
        { right, bottom } } };
    for (int32_t position = 1; position <= 9; ++position) {
        int32_t x = -7, y = -7;
        ASSERT_TRUE(contextHelpKeypadPlace(position, width, height, x, y)) << position;
        EXPECT_EQ(std::pair(x, y), places[size_t(position - 1)]) << position;
    }
    // 0, 10 and 255 return false and leave the -7 markers untouched.
    for (int32_t other : { 0, 10, 255 }) {
        int32_t x = -7, y = -7;
        EXPECT_FALSE(contextHelpKeypadPlace(other, width, height, x, y)) << other;
        EXPECT_EQ(std::pair(x, y), std::pair(-7, -7)) << other;
    }
}

// The window's children row by row: the view, the four buttons with their
// labels and commands, and the search entry the fourth one shows.
TEST_F(ContextHelpWindowTest, EveryChildStandsWhereItsRowSays)
{
    openOrRaiseContextHelp();
    ContextHelpGump* window = contextHelpWindow();
    ASSERT_NE(window, nullptr);
    HtmlView* view = window->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->x(), 20);
    EXPECT_EQ(view->y(), 42);
    EXPECT_EQ(view->width(), 362);
    EXPECT_EQ(view->height(), 216);
    EXPECT_EQ(view->flags(), 0x2002u);
    const int32_t w2445 = gumpArtSize(2445).width;
    // Art 2443 is used when four 2445 buttons plus 84 reach 400, otherwise 2445.
    const int32_t art = 4 * w2445 + 84 >= 400 ? 2443 : 2445;
    const int32_t w = gumpArtSize(art).width;
    // Each button starts one step after the last. For a 60-wide art the step is 60 + (19 * 4) / 3
    // = 60 + 25 = 85, matching the spacing of 25 above.
    const int32_t step = w + (79 - w) * 4 / 3;
    for (int32_t command = 0; command < 4; ++command) {
        SCOPED_TRACE(command);
        auto* button = static_cast<LabelButton*>(window->button(command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->x(), 42 + command * step);
        EXPECT_EQ(button->y(), 260);
        EXPECT_EQ(button->upArt(), art);
        EXPECT_EQ(button->downArt(), art);
        EXPECT_EQ(button->hoverArt(), art);
        WString label;
        // Button labels are the strings 3010002 to 3010005, in command order.
        getClilocString(label, 3010002 + command, 0);
        EXPECT_EQ(std::u16string(button->label().c_str()), std::u16string(label.c_str()));
    }
    clickButton(3);
    UnicodeInputControl* entry = window->searchEntry();
    ASSERT_NE(entry, nullptr);
    // The search entry's x is three steps plus 38, less the width of art 3507, which puts it
    // inside the fourth button's area.
    EXPECT_EQ(entry->x(), 3 * step + 38 - gumpArtSize(3507).width);
    EXPECT_EQ(entry->y(), 258);
}

} // namespace
