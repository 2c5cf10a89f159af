// The help in the running program: the real client runs headless against
// the test server with the sample data's help index. At the main menu the
// player presses F1, which opens the Context Help window on the index that
// start-up read; a click on the first topic's link shows that topic, whose
// text reads against the view; its own link to the second topic by number
// shows that one; Back goes back to the first topic and then the index; Search opens
// the search entry, where the words the player types show whole and read
// against it; a right click closes the window. In the world the menubar's
// Help button asks the server for help, and the stage answers as a shard
// does, with its help menu: the player sees what help there is, and a
// choice in it (being stuck) is answered.

#include "app/client_scenario.h"
#include "app/scenario_runner.h"
#include "fixtures/client_directory.h"
#include "gump/generic_gump.h"
#include "gump/gump.h"
#include "gump/button.h"
#include "gfx/hue_table.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "messenger/context_help_window.h"
#include "messenger/help_index.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/hostile_traffic.h"
#include "support/stage_cue.h"
#include "support/stage_help.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "gump/unicode_input_control.h"
#include "text/html_document.h"
#include "text/unicode_font.h"
#include "windows/menubar.h"

#include "headless_client_fixture.h"
#include "help_window_links.h"
#include "stage_scenario.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::MessageKind;
using test::findGump;
using test::findMessage;

// Longest a step may run, counted from when the step before it finished, before the session prints
// "stuck at" with the step's name and closes the window; the missing "the window closed" line then
// makes the expected output fail to match.
constexpr uint32_t kHelpStepLimitMs = 30000;
// A step's done check is first tried only this long after its act ran, which gives the posted keys
// or clicks time to be handled before the result is judged.
constexpr uint32_t kHelpInputMs = 2 * test::kClickPressMs;
// Settling checks count passes in a row on which their condition held, resetting to zero on any
// pass where it fails, and pass only once the count exceeds this, so seven passes in a row.
constexpr int32_t kHelpSettleUpdates = 6;
// A column of the help window's face, left of its view.
constexpr int32_t kHelpFacePoint = 17;
// Words of the first topic's text, typed into the search entry.
constexpr char kSearchWords[] = "walk pointer";

// One step of HelpSession. act runs once, on the step's first pass, and may be empty; done is
// polled on later passes until it returns true.
struct HelpStep {
    const char* name;
    std::function<void()> act;
    std::function<bool()> done;
};

// Joins the text runs of the help window's document, writing each newline as a slash and narrowing
// each UTF-16 unit to a char; the result is empty when there is no window, view or document. The
// expected outputs match these slash-joined lines.
std::string shownTexts()
{
    ContextHelpGump* window = contextHelpWindow();
    HtmlDocument* document = window && window->view() ? window->view()->document() : nullptr;
    std::string text;
    if (document) {
        for (const HtmlRun& run : document->runs())
            for (char16_t c : run.text)
                text.push_back(c == u'\n' ? '/' : char(c));
    }
    return text;
}

// Drives the client with its own step list and timing, and writes what the player would see to
// stderr, where the test's patterns match it in order.
class HelpSession final : public ClientScenario {
public:
    // The casts assume the session runs headless. The steps are built here because their lambdas
    // capture the window and display pointers set just above.
    void started(ClientSession& session) override
    {
        m_window = &static_cast<platform::HeadlessWindow&>(session.window);
        m_display = &static_cast<platform::HeadlessDisplay&>(session.display);
        buildSteps();
        m_stepStart = platform::clock().tickMs();
    }

    // Each pass does at most one thing: it runs the current act, advances to the next step, or
    // gives up on a stuck step. For example, a step that acts at 1000 ms is first checked at 1000
    // ms plus kHelpInputMs.
    void updated() override
    {
        // After the session has ended, or once every step is done, later passes do nothing while
        // the posted Close is handled.
        if (m_ended || m_index >= m_steps.size())
            return;
        const uint32_t now = platform::clock().tickMs();
        HelpStep& step = m_steps[m_index];
        // Returning straight after the act means done is never checked on the same pass that
        // posted the input.
        if (!m_acted) {
            m_acted = true;
            m_actTime = now;
            if (step.act)
                step.act();
            return;
        }
        if (now - m_actTime >= kHelpInputMs && step.done()) {
            ++m_index;
            m_acted = false;
            // Restarting the clock here gives every step the full kHelpStepLimitMs of its own.
            m_stepStart = now;
            return;
        }
        if (now - m_stepStart > kHelpStepLimitMs) {
            std::fprintf(stderr, "stuck at: %s\n", step.name);
            m_ended = true;
            // Posting Close, rather than exiting directly, lets the client shut down through its
            // own loop.
            m_window->postMessage({ MessageKind::Close, 0, 0, 0, 0 });
        }
    }

private:
    void buildSteps()
    {
        // There is no act; the step waits until the main menu shows with the splash gone and no
        // message up, on more than kHelpSettleUpdates passes in a row.
        m_steps.push_back({ "the main menu", nullptr, [this] {
                               const bool shown = findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage();
                               m_settle = shown ? m_settle + 1 : 0;
                               return m_settle > kHelpSettleUpdates;
                           } });
        // F1 needs no further input: done prints the index as soon as the help window exists.
        m_steps.push_back({ "F1", [this] { test::pressKey(*m_window, platform::vk::kF1); },
            [] {
                if (!contextHelpWindow())
                    return false;
                std::fprintf(stderr, "F1 shows: %s\n", shownTexts().c_str());
                return true;
            } });
        m_steps.push_back({ "the first topic",
            [this] {
                // If the link cannot be found, nothing is clicked, and the step waits until its
                // time limit runs out.
                int32_t x = 0, y = 0;
                if (app_test::helpLinkPoint(u"?1", x, y))
                    test::clickAt(*m_window, x, y);
            },
            [] {
                // The front of the history is the page on show; the first topic carries the value
                // 1.
                if (helpState().history.empty() || helpState().history.front().value != 1)
                    return false;
                std::fprintf(stderr, "the link shows: %s\n", shownTexts().substr(0, 40).c_str());
                return true;
            } });
        // The view draws its text in colour 0, which lets the window's face
        // behind it show through: the words stand in the face's colour on
        // the view's background.
        m_steps.push_back({ "the topic read", nullptr, [this] {
                               // A few passes go by so the topic is drawn before the picture is
                               // sampled. m_settle is cleared afterwards because later steps count
                               // with it too.
                               if (++m_settle <= kHelpSettleUpdates)
                                   return false;
                               m_settle = 0;
                               ContextHelpGump* window = contextHelpWindow();
                               HtmlView* view = window->view();
                               const test::ShownPicture shown = test::shownPicture(*m_display);
                               // The face colour is sampled at column kHelpFacePoint, halfway down
                               // the window, and then mapped to screen coordinates.
                               int32_t faceX = kHelpFacePoint, faceY = window->height() / 2;
                               window->localToScreen(faceX, faceY);
                               int32_t left = view->textRect().left, top = view->textRect().top;
                               int32_t right = view->textRect().right, bottom = view->textRect().bottom;
                               // Each corner of the text rectangle is mapped to the screen on its
                               // own, so the contrast test spans exactly the view's text area.
                               view->localToScreen(left, top);
                               view->localToScreen(right, bottom);
                               const double contrast
                                   = test::textContrast(shown, left, top, right, bottom, shown.at(faceX, faceY));
                               std::fprintf(stderr, "the topic's text reads: %s\n",
                                   contrast >= test::kReadableContrast ? "yes" : "no");
                               return true;
                           } });
        // The topic's text links to another topic by its number.
        m_steps.push_back({ "the topic's link to another",
            [this] {
                int32_t x = 0, y = 0;
                if (app_test::helpLinkPoint(u"?Topic2", x, y))
                    test::clickAt(*m_window, x, y);
            },
            [] {
                if (helpState().history.empty() || helpState().history.front().value != 2)
                    return false;
                std::fprintf(stderr, "its link shows: %s\n", shownTexts().substr(0, 20).c_str());
                return true;
            } });
        m_steps.push_back({ "Back to the first topic",
            [this] {
                CGump* back = contextHelpWindow()->button(ContextHelpCommand::kBack);
                int32_t x = back->width() / 2, y = back->height() / 2;
                back->localToScreen(x, y);
                test::clickAt(*m_window, x, y);
            },
            [] { return helpState().history.front().value == 1; } });
        // The second Back leaves the topics and returns to the index page.
        m_steps.push_back({ "Back",
            [this] {
                CGump* back = contextHelpWindow()->button(ContextHelpCommand::kBack);
                int32_t x = back->width() / 2, y = back->height() / 2;
                back->localToScreen(x, y);
                test::clickAt(*m_window, x, y);
            },
            [] { return helpState().history.front().kind == HelpPageKind::kIndex; } });
        m_steps.push_back({ "Search",
            [this] {
                CGump* search = contextHelpWindow()->button(ContextHelpCommand::kSearch);
                int32_t x = search->width() / 2, y = search->height() / 2;
                search->localToScreen(x, y);
                test::clickAt(*m_window, x, y);
            },
            [] { return contextHelpWindow()->searchEntry() != nullptr; } });
        m_steps.push_back({ "words typed into the entry", [this] { test::typeText(*m_window, kSearchWords); },
            [this] {
                UnicodeInputControl* entry = contextHelpWindow()->searchEntry();
                const test::ShownPicture shown = test::shownPicture(*m_display);
                // The typed words in the entry's colour: from their first
                // inked column to their last, as wide as the words are.
                const ScreenRect rect = entry->screenRect();
                // Starting with first at the right edge and last one short of the left edge means
                // no matching pixel gives a span of minus the entry's width, so whole comes out
                // false.
                int32_t first = rect.right;
                int32_t last = rect.left - 1;
                // Both loops are clipped to the picture, so an entry that reaches past the screen
                // edge is never read out of bounds.
                for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, shown.height); ++y) {
                    for (int32_t x = std::max(rect.left, 0); x < std::min(rect.right, shown.width); ++x) {
                        // Only the low 15 bits of the shown pixel and the entry's colour are
                        // compared.
                        if ((shown.at(x, y) & 0x7FFF) == (entry->colour() & 0x7FFF)) {
                            first = std::min(first, x);
                            last = std::max(last, x);
                        }
                    }
                }
                const std::string typed = kSearchWords;
                const std::u16string words(typed.begin(), typed.end());
                int32_t width = 0;
                {
                    ScopedUnicodeFont font(entry->font());
                    width = measureUnicodeString(words.c_str());
                }
                // The words count as whole when the inked span is at least four fifths of their
                // measured width; for a width of 100, the span must reach 80 columns.
                const bool whole = last - first + 1 >= width * 4 / 5;
                m_settle = whole ? m_settle + 1 : 0;
                // The step waits for whole to hold on more than kHelpSettleUpdates passes in a
                // row, but 2000 ms after the typing it reports anyway, so a failure prints "no"
                // instead of getting stuck.
                if (m_settle <= kHelpSettleUpdates && platform::clock().tickMs() - m_actTime < 2000)
                    return false;
                const double contrast
                    = test::textContrast(shown, rect.left, rect.top, rect.right, rect.bottom, entry->colour());
                std::fprintf(stderr, "the typed words show whole: %s, and read: %s\n", whole ? "yes" : "no",
                    contrast >= test::kReadableContrast ? "yes" : "no");
                m_settle = 0;
                return true;
            } });
        // A second click on Search takes the entry away; done waits for that and then prints what
        // the search found.
        m_steps.push_back({ "Search again",
            [this] {
                CGump* search = contextHelpWindow()->button(ContextHelpCommand::kSearch);
                int32_t x = search->width() / 2, y = search->height() / 2;
                search->localToScreen(x, y);
                test::clickAt(*m_window, x, y);
            },
            [] {
                if (contextHelpWindow()->searchEntry() != nullptr)
                    return false;
                std::fprintf(stderr, "the search shows: %s\n", shownTexts().c_str());
                return true;
            } });
        m_steps.push_back({ "a right click",
            [this] {
                ContextHelpGump* window = contextHelpWindow();
                // The point lies 10 pixels inside the window's corner. The mouse is moved there
                // first so that the right press lands on the window.
                const int32_t x = window->x() + 10, y = window->y() + 10;
                m_window->postMessage({ MessageKind::MouseMove, 0, 0, x, y });
                m_window->postMessage({ MessageKind::RightButtonDown, 2, 0, x, y });
                m_window->postMessage({ MessageKind::RightButtonUp, 0, 0, x, y });
            },
            [] { return contextHelpWindow() == nullptr; } });
        // The last step prints the closing line and posts Close; m_ended stops every later pass.
        m_steps.push_back({ "quitting", nullptr, [this] {
                               std::fprintf(stderr, "the window closed\n");
                               m_ended = true;
                               m_window->postMessage({ MessageKind::Close, 0, 0, 0, 0 });
                               return true;
                           } });
    }

    platform::HeadlessWindow* m_window = nullptr;
    platform::HeadlessDisplay* m_display = nullptr;
    std::vector<HelpStep> m_steps;
    size_t m_index = 0;
    bool m_acted = false;
    bool m_ended = false;
    int32_t m_settle = 0;
    uint32_t m_stepStart = 0;
    uint32_t m_actTime = 0;
};

// Declared noreturn, so playAgainstStage has to end the process; EXPECT_EXIT then checks the exit
// code and the stderr this session wrote.
[[noreturn]] void helpAgainstStage(const fixture::ClientDirectory& client)
{
    HelpSession session;
    app_test::playAgainstStage(client, session, false);
}

// The help menu the server sent, or null.
GenericGump* serversHelpMenu()
{
    // Walks the gump list from its head and stops at the end or at the first gump that is not
    // valid.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::GenericGump) && static_cast<GenericGump*>(gump)->typeId() == test::kStageHelpGump)
            return static_cast<GenericGump*>(gump);
    }
    return nullptr;
}

class MenubarHelpSession final : public app_test::SteppedScenario {
private:
    // The steps treat menubar button 6 as its Help button.
    static Menubar* menubar() { return static_cast<Menubar*>(test::findGump("menubar")); }
    // Takes a point local to the gump, converts it to screen coordinates and clicks there.
    void clickLocal(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        click(x, y);
    }
    // The menu's texts in order, and whether each reads on the menu's face.
    void tellMenu(GenericGump& menu)
    {
        // The picture is taken once, and every text of the menu is checked against that same
        // frame.
        const test::ShownPicture shown = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        // Every text is checked against one ink, taken from the first entry of the hue table.
        const uint16_t ink = hueTable().entry(0).colours[30];
        std::string texts;
        bool read = true;
        for (const auto& element : menu.elements()) {
            if (element->kind != ElementKind::Text)
                continue;
            // The texts are joined with " / " in element order, and each UTF-16 unit is narrowed
            // to a char.
            texts += (texts.empty() ? "" : " / ") + std::string(element->text.begin(), element->text.end());
            int32_t left = element->x, top = element->y;
            int32_t right = element->x + element->width, bottom = element->y + element->height;
            menu.localToScreen(left, top);
            menu.localToScreen(right, bottom);
            // One text below kReadableContrast is enough to make the whole menu report that its
            // words do not read.
            read = read && test::textContrast(shown, left, top, right, bottom, ink) >= test::kReadableContrast;
        }
        test::keepPicture(shown, "menubar_help.png");
        const ScreenRect rect = menu.screenRect();
        // Counts as on screen only when the menu is visible and its whole rectangle lies inside
        // the picture, below the menubar's height.
        const bool onScreen = rect.left >= 0 && rect.top >= Menubar::kHeight && rect.right <= shown.width
            && rect.bottom <= shown.height && menu.isVisible();
        std::fprintf(stderr, "Help shows: %s\nshown whole below the menubar: %s, its words read: %s\n", texts.c_str(),
            onScreen ? "yes" : "no", read ? "yes" : "no");
    }

    void addSteps() override
    {
        addLoginRoad();
        step("the menubar", nullptr, [this] { return settled(menubar() && menubar()->button(6)); });
        step(
            "the menubar's Help",
            [this] {
                LabelButton* help = menubar()->button(6);
                clickLocal(help, help->width() / 2, help->height() / 2);
            },
            [this] {
                // The menu has to stay up for several passes before it is described, so a
                // half-built gump is never reported.
                GenericGump* menu = serversHelpMenu();
                if (!settled(menu != nullptr))
                    return false;
                tellMenu(*menu);
                return true;
            });
        step(
            "I am stuck",
            [this] {
                GenericGump* menu = serversHelpMenu();
                // Clicks the centre of every button element whose id equals the stage's stuck
                // choice.
                for (const auto& element : menu->elements()) {
                    if (element->isButton() && uint32_t(element->id) == test::kStageHelpStuck)
                        clickLocal(menu, element->x + element->width / 2, element->y + element->height / 2);
                }
            },
            [this] {
                // Done once the menu has closed and the journal holds the stage's answer.
                if (serversHelpMenu() || !journalHolds(test::kStageHelpStuckLine))
                    return false;
                std::fprintf(stderr, "server: %s\n", test::kStageHelpStuckLine);
                end();
                return true;
            });
    }
};

[[noreturn]] void menubarHelpAgainstStage(const fixture::ClientDirectory& client)
{
    MenubarHelpSession session;
    app_test::playAgainstStage(client, session, false);
}

// A server's gump whose text links to a help topic by number, forced: the
// help window, closed until then, opens on that topic.
constexpr uint32_t kGuideGumpSerial = 0x01020305;
// The type id that guideGump looks for; guideView returns the view of that gump's first HTML
// element.
constexpr uint32_t kGuideGumpType = 0x4E1D;
constexpr char16_t kGuideLink[] = u"?ForceTopic3";

GenericGump* guideGump()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::GenericGump) && static_cast<GenericGump*>(gump)->typeId() == kGuideGumpType)
            return static_cast<GenericGump*>(gump);
    }
    return nullptr;
}

HtmlView* guideView()
{
    GenericGump* gump = guideGump();
    if (!gump)
        return nullptr;
    for (const auto& element : gump->elements()) {
        if (element->kind == ElementKind::Html)
            return static_cast<HtmlElement&>(*element).view();
    }
    return nullptr;
}

class GuideLinkSession final : public app_test::StageScenario {
public:
    GuideLinkSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        // Typing "guide" and Enter as speech sets off the stage's cue. Done also requires the help
        // window to still be closed, so that its later opening is shown to come from the link.
        step("the server's guide", [this] { type("guide\r"); },
            [this] {
                int32_t x = 0, y = 0;
                return settled(app_test::viewLinkPoint(guideView(), kGuideLink, x, y)) && !contextHelpWindow();
            });
        step("its link",
            [this] {
                int32_t x = 0, y = 0;
                if (app_test::viewLinkPoint(guideView(), kGuideLink, x, y))
                    click(x, y);
            },
            [] {
                // The history's front value of 3 is the forced third topic.
                if (!contextHelpWindow() || helpState().history.empty() || helpState().history.front().value != 3)
                    return false;
                say("the guide's link opens the help on: " + shownTexts().substr(0, 20));
                return true;
            });
        addQuitStep();
    }
};

[[noreturn]] void guideAgainstStage(const std::string& directory)
{
    // The stage answers the spoken "guide" with one generic gump: a resized background and an HTML
    // area whose text holds the link to topic 3.
    test::StageWorld stage(test::stagePartsWithCue(u"guide", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::genericGumpPacket(kGuideGumpSerial, kGuideGumpType, 300, 300,
            "{resizepic 0 0 5054 240 60}{htmlgump 10 10 220 40 0 0 0}",
            { std::u16string(u"Read the <A HREF=\"") + kGuideLink + u"\">guide</A>" }) };
    }));
    app_test::StageLog log;
    GuideLinkSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessHelp : public app_test::HeadlessClientTest {
protected:
    HeadlessHelp()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessHelp, F1OpensTheIndexALinkShowsATopicBackReturnsAndARightClickCloses)
{
    // The expected text is a regular expression, which is why the brackets, plus sign and question
    // mark are escaped, and why [^\n]* accepts any rest of a line.
    EXPECT_EXIT(helpAgainstStage(client), ::testing::ExitedWithCode(0),
        "F1 shows: \\[\\+\\] Moving about/   Speaking/   Your backpack/   Asking for help/\n"
        "the link shows: MOVING ABOUT Related topics/Hold the rig\n"
        "the topic's text reads: yes\n"
        "its link shows: SPEAKING/[^\n]*\n"
        "the typed words show whole: yes, and read: yes\n"
        "the search shows: Moving about/\n"
        "the window closed\n");
}

TEST_F(HeadlessHelp, TheMenubarsHelpButtonShowsTheServersHelpMenuAndAChoiceIsAnswered)
{
    EXPECT_EXIT(menubarHelpAgainstStage(client), ::testing::ExitedWithCode(0),
        "Help shows: Help / What do you need help with\\? / How do I play\\? / I am stuck / Page a game master\n"
        "shown whole below the menubar: yes, its words read: yes\n"
        "server: You are moved to a safe place.\n");
}

TEST_F(HeadlessHelp, AServersLinkToAForcedTopicOpensTheHelpOnIt)
{
    EXPECT_EXIT(guideAgainstStage(client.path()), ::testing::ExitedWithCode(0),
        "the guide's link opens the help on: YOUR BACKPACK[^\n]*\n$");
}

} // namespace
