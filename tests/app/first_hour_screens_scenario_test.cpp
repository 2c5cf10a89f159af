// The screens of a new player's first hour read as a player sees them, in
// the running program against the test server, checked on the shown
// picture: a window's labels show whole and nothing touches them (no field,
// frame or swatch crosses one), the logout question reads as one sentence,
// and the style lists of character creation and the race change show as
// many rows as their box holds, mark that more rows follow, and scroll to
// the last one while the pointer rests below them.

#include "app/main_window.h"
#include "fixtures/sample_scene.h"
#include "frontend/choice_panels.h"
#include "gump/button.h"
#include "gump/input_control.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/list_box.h"
#include "platform/headless/headless_display.h"
#include "support/drawn_pattern.h"
#include "support/shown_picture.h"
#include "support/world_player.h"
#include "windows/context_menu.h"
#include "windows/paperdoll_gump.h"
#include "windows/race_change_gump.h"
#include "windows/text_query_gump.h"
#include "world/mobile.h"

#include "creation_screens.h"
#include "headless_client_fixture.h"
#include "stage_scenario.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace first_hour_screens {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using app_test::openListBox;
using platform::MessageKind;

// The labels of the race change and of the appearance screen's colour
// panels, and the style lists' rows: font and hue, as the player reads them.
constexpr int32_t kLabelFont = 9;
// The hue the labels are looked for in; a label drawn in any other hue is reported as not whole.
constexpr int32_t kLabelHue = 1153;
constexpr int32_t kListFont = 1;
constexpr int32_t kListHue = 902;
// The hue of a row under the pointer; shownList looks for each name in both hues, so the
// highlighted row still counts as shown.
constexpr int32_t kListHighlightHue = 33;
// The style lists' frame: its top and bottom edges take rows from the box.
constexpr int32_t kListArt = 3000;
// The query's description and the question box's text.
constexpr int32_t kQueryFont = 2;
constexpr int32_t kQuestionFont = 1;
constexpr int32_t kDialogHue = 902;
// The width the question box wraps its text at, given to drawnAsciiText so the expected pattern
// breaks into lines where the box breaks it.
constexpr int32_t kQuestionWidth = 115;
// The art of the question box's No button, found by childButtonWithArt when the question is
// answered.
constexpr int32_t kNoArt = 2071;
// Room a label keeps round it, in pixels.
constexpr int32_t kLabelRoom = 2;
// Where the pointer rests while a screen is measured: over nothing.
constexpr int32_t kRestX = 630;
constexpr int32_t kRestY = 5;

// Reports say yes or no so the expected stderr of the EXPECT_EXIT tests can match them word for
// word.
std::string yesNo(bool value) { return value ? "yes" : "no"; }

// The cast holds only while the session draws to a headless display, which the HeadlessClientTest
// fixture runs the client on.
test::ShownPicture shown(ClientSession& session)
{
    return test::shownPicture(static_cast<platform::HeadlessDisplay&>(session.display));
}

// Each label of a window: whether it shows whole inside the window and
// nothing touches it.
std::string labelReport(const test::ShownPicture& picture, CGump* window, int32_t font, int32_t hue,
    const std::vector<std::string>& labels)
{
    // Each label is searched for only inside the window's own rectangle: not found there gives
    // "not whole", found but with a foreign pixel within kLabelRoom gives "touched". Entries are
    // joined by "; " in the order given, which is the order the expected stderr lists them.
    std::string report;
    for (const std::string& label : labels) {
        const test::DrawnPattern text = test::drawnAsciiText(font, hue, label);
        const std::optional<ScreenRect> at = test::findDrawn(picture, window->screenRect(), text);
        report += (report.empty() ? "" : "; ") + label + ": "
            + (!at ? "not whole" : test::standsClear(picture, *at, text, kLabelRoom) ? "clear" : "touched");
    }
    return report;
}

// A style list as its picture shows it: which of its names show whole in
// its box (in its own hue or highlighted) with nothing touching them, and
// whether the arrows show.
struct ShownList {
    std::vector<int32_t> rows; // the items shown, in item order
    bool allClear = true;
    bool upArrow = false;
    bool downArrow = false;
    int32_t holds = 0; // the rows the box holds inside its frame
};

// Items are walked in ascending order, so rows come out in item order. Each name is tried in the
// plain hue and then the highlight hue; the break stops a name being counted twice.
ShownList shownList(const test::ShownPicture& picture, ListBoxControl& list)
{
    ShownList seen;
    const ScreenRect box = list.screenRect();
    for (int32_t item = 0; item < list.itemCount(); ++item) {
        for (int32_t hue : { kListHue, kListHighlightHue }) {
            const test::DrawnPattern name = test::drawnAsciiText(kListFont, hue, list.itemName(item));
            if (const std::optional<ScreenRect> at = test::findDrawn(picture, box, name)) {
                seen.rows.push_back(item);
                // Rows are checked with one pixel of room, tighter than the labels' kLabelRoom,
                // because rows sit close to each other and to the frame.
                seen.allClear = seen.allClear && test::standsClear(picture, *at, name, 1);
                break;
            }
        }
    }
    seen.upArrow = test::findDrawn(picture, box, test::drawnGumpArt(ListBoxControl::kUpArrowArt)).has_value();
    seen.downArrow = test::findDrawn(picture, box, test::drawnGumpArt(ListBoxControl::kDownArrowArt)).has_value();
    // The box's height less its top and bottom frame edges, divided by the row height and rounded
    // down: a box 100 high, with edges summing to 10 and rows of 18, holds 90 / 18 = 5 rows.
    const int32_t frame = gumpArtSize(kListArt + 1).height + gumpArtSize(kListArt + 7).height;
    seen.holds = (list.height() - frame) / ListBoxControl::kRowHeight;
    return seen;
}

std::string rowsReport(const ShownList& seen, const ListBoxControl& list)
{
    // Shown rows are one run when the last index less the first, plus one, equals their count:
    // rows 5 to 9 give 9 - 5 + 1 = 5. An empty set is never one run.
    const bool consecutive
        = !seen.rows.empty() && seen.rows.back() - seen.rows.front() + 1 == int32_t(seen.rows.size());
    return std::to_string(list.itemCount()) + " styles, " + std::to_string(seen.rows.size()) + " rows shown ("
        + (consecutive ? "in order" : "not one run") + ", clear of the frame: " + yesNo(seen.allClear)
        + "), the box holds " + std::to_string(seen.holds) + "; the up arrow shown: " + yesNo(seen.upArrow)
        + ", the down arrow: " + yesNo(seen.downArrow);
}

// The steps that open a style list from its field, measure its rows,
// scroll it to its end with the pointer resting below it, and choose the
// last style; shared by the world's race change and character creation.
template <typename Scenario> class StyleListSteps {
public:
    // The field is reached through a function, so it is asked for only when a step runs, after its
    // window has opened.
    StyleListSteps(Scenario& scenario, std::string name, std::string pictures, std::function<TextEntry*()> field)
        : m_scenario(scenario)
        , m_name(std::move(name))
        , m_pictures(std::move(pictures))
        , m_field(std::move(field))
    {
    }

    // `click` clicks a screen point, `settled` waits for a state to hold a
    // while, `post` moves the pointer.
    template <typename Click, typename Settled, typename Post>
    void add(Click click, Settled settled, Post post)
    {
        // Clicks five pixels inside the field's top-left corner; the step is done once a list box
        // is open and has stayed so long enough for settled.
        m_scenario.stepOf((m_name + ": the list opened").c_str(),
            [this, click] {
                const ScreenRect field = m_field()->screenRect();
                click(field.left + 5, field.top + 5);
            },
            [settled] { return settled(openListBox() != nullptr); });
        // The pointer beside the list, clear of its names.
        m_scenario.stepOf((m_name + ": the list's rows").c_str(),
            [post] {
                const ScreenRect box = openListBox()->screenRect();
                post(box.right + 20, (box.top + box.bottom) / 2);
            },
            [this, settled] {
                // Keeps a picture of the open list and stores how many rows show; the next step
                // reads m_shownRows to tell when the list has scrolled to its end.
                auto* list = static_cast<ListBoxControl*>(openListBox());
                if (!settled(list != nullptr))
                    return false;
                const test::ShownPicture picture = shown(m_scenario.session());
                test::keepPicture(picture, m_pictures + "_list.png");
                const ShownList seen = shownList(picture, *list);
                m_shownRows = int32_t(seen.rows.size());
                std::fprintf(stderr, "%s's list: %s\n", m_name.c_str(), rowsReport(seen, *list).c_str());
                return true;
            });
        m_scenario.stepOf((m_name + ": the pointer below the list").c_str(),
            [post] {
                auto* list = static_cast<ListBoxControl*>(openListBox());
                const ScreenRect box = list->screenRect();
                post(box.left + 10, box.bottom + 10);
            },
            [this, settled] {
                auto* list = static_cast<ListBoxControl*>(openListBox());
                // Done once the first shown row plus the rows shown reaches the item count: with
                // 10 styles and 5 rows shown, once firstRow is 5. The last style's name is kept
                // for the final step to compare.
                if (!settled(list && list->firstRow() + m_shownRows >= list->itemCount()))
                    return false;
                test::keepPicture(shown(m_scenario.session()), m_pictures + "_list_scrolled.png");
                const ShownList seen = shownList(shown(m_scenario.session()), *list);
                const bool last = !seen.rows.empty() && seen.rows.back() == list->itemCount() - 1;
                std::fprintf(stderr, "%s's list scrolled: the last style shows: %s, %s\n", m_name.c_str(),
                    yesNo(last).c_str(), rowsReport(seen, *list).c_str());
                m_last = list->itemName(list->itemCount() - 1);
                return true;
            });
        m_scenario.stepOf((m_name + ": the pointer on the lowest row").c_str(),
            [post] {
                const ScreenRect box = openListBox()->screenRect();
                const int32_t frame = gumpArtSize(kListArt + 7).height;
                // Half a row above the inside of the bottom frame edge, the middle of the lowest
                // row; it highlights the last style only once the list has scrolled to its end.
                post(box.left + 10, box.bottom - frame - ListBoxControl::kRowHeight / 2);
            },
            [settled] {
                auto* list = static_cast<ListBoxControl*>(openListBox());
                return settled(list && list->highlighted() == list->itemCount() - 1);
            });
        m_scenario.stepOf((m_name + ": the last style chosen").c_str(),
            [click] {
                const ScreenRect box = openListBox()->screenRect();
                const int32_t frame = gumpArtSize(kListArt + 7).height;
                // Clicks the same point as the step before, so the highlighted last style is the
                // one chosen; the step is done when the list has closed.
                click(box.left + 10, box.bottom - frame - ListBoxControl::kRowHeight / 2);
            },
            [this, settled] {
                if (!settled(openListBox() == nullptr))
                    return false;
                // The field's text is compared with the name kept while the list was scrolled.
                std::fprintf(stderr, "%s's field shows the last style: %s\n", m_name.c_str(),
                    yesNo(m_field()->narrowText() == m_last).c_str());
                return true;
            });
    }

private:
    // The scenario must outlive these steps. m_shownRows and m_last carry values from one step to
    // the next, so the steps work only in the order add registers them.
    Scenario& m_scenario;
    std::string m_name;
    std::string m_pictures;
    std::function<TextEntry*()> m_field;
    int32_t m_shownRows = 0;
    std::string m_last;
};

// In the world: the race change, the horse's name query and the logout
// question.
class WorldScreensSession final : public StageScenario {
public:
    WorldScreensSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    // The names go into a deque because push_back on a deque never moves the strings already held,
    // so each c_str handed to step stays valid; a vector's growth could leave earlier pointers
    // dangling.
    void stepOf(const char* name, std::function<void()> act, std::function<bool()> done)
    {
        m_names.push_back(name);
        step(m_names.back().c_str(), std::move(act), std::move(done));
    }
    ClientSession& session() { return *m_session; }

private:
    void addSteps() override
    {
        step(
            "the race change window from speech",
            [this] {
                // The pointer is parked over nothing first, so no hover state changes the picture
                // measured below.
                moveTo(kRestX, kRestY);
                type("race\r");
            },
            [this] {
                RaceChangeGump* window = findRaceChangeGump();
                if (!settled(window != nullptr))
                    return false;
                const test::ShownPicture picture = shown(*m_session);
                test::keepPicture(picture, "race_change_labels.png");
                say("the race change's labels: "
                    + labelReport(picture, window, kLabelFont, kLabelHue,
                        { "Hair Style", "Facial Hair Style", "Skin Tone", "Hair Color", "Facial Hair Color" }));
                return true;
            });
        // The list's steps are registered between the window opening and closing, so they run on
        // an open race change.
        m_raceList.add([this](int32_t x, int32_t y) { click(x, y); }, [this](bool state) { return settled(state); },
            [this](int32_t x, int32_t y) { moveTo(x, y); });
        step(
            "the race change closed",
            [this] {
                moveTo(kRestX, kRestY);
                RaceChangeGump* window = findRaceChangeGump();
                int32_t x = 0, y = 0;
                // pointOf turns a point 20 pixels above the window's bottom middle into screen
                // coordinates; the right-click there closes the window.
                pointOf(window, window->width() / 2, window->height() - 20, x, y);
                rightClick(x, y);
            },
            [this] { return settled(findRaceChangeGump() == nullptr); });

        step(
            "the horse's context menu",
            [this] {
                int32_t x = 0, y = 0;
                // findOnScreen gives the horse's screen position; the click there opens its
                // context menu, which is checked without settled.
                findOnScreen(fixture::kSceneHorseSerial, x, y);
                click(x, y);
            },
            [] { return contextMenuGump() != nullptr; });
        // Its second entry names the horse.
        step(
            "the horse's name query",
            [this] {
                ContextMenuGump* menu = contextMenuGump();
                int32_t x = 0, y = 0;
                // The margin plus one and a half lines is the middle of the menu's second line.
                pointOf(menu, ContextMenuGump::kMargin + 4, ContextMenuGump::kMargin + menu->lineHeight() * 3 / 2, x, y);
                click(x, y);
            },
            [this] { return settled(test::findGump("Stringquery gump") != nullptr); });
        step(
            "the name query read", [this] { moveTo(kRestX, kRestY); },
            [this] {
                CGump* query = test::findGump("Stringquery gump");
                if (!settled(query != nullptr))
                    return false;
                const test::ShownPicture picture = shown(*m_session);
                test::keepPicture(picture, "horse_name_query.png");
                say("the name query's description: "
                    + labelReport(picture, query, kQueryFont, kDialogHue, { "At most twelve letters" }));
                return true;
            });
        // Escape cancels the query; the step is done once it has closed and stayed closed.
        step(
            "the query cancelled", [this] { type("\x1b"); },
            [this] { return settled(test::findGump("Stringquery gump") == nullptr); });

        // These steps open the logout question that the next step reads.
        addLogOutQuestionSteps();
        step(
            "the logout question read", [this] { moveTo(kRestX, kRestY); },
            [this] {
                CGump* question = test::findGump("YesNo gump");
                if (!settled(question != nullptr))
                    return false;
                const test::ShownPicture picture = shown(*m_session);
                test::keepPicture(picture, "logout_question.png");
                // The sentence as the box wraps it, each word a blank apart.
                const test::DrawnPattern sentence
                    = test::drawnAsciiText(kQuestionFont, kDialogHue, "Quit Vardun Online?", kQuestionWidth);
                // The sentence must be found as one drawn block, wrapped at the box's width; a
                // stray line break or a different gap between words gives no match.
                const std::optional<ScreenRect> at = test::findDrawn(picture, question->screenRect(), sentence);
                say("the logout question reads as one sentence: "
                    + yesNo(at && test::standsClear(picture, *at, sentence, kLabelRoom)));
                return true;
            });
        step(
            "the question answered No",
            [this] { clickMiddleOf(childButtonWithArt(test::findGump("YesNo gump"), kNoArt)); },
            [this] { return settled(test::findGump("YesNo gump") == nullptr); });
        addQuitStep();
    }

    std::deque<std::string> m_names;
    // m_names is declared first, so it exists before this member's steps can be added; the helper
    // keeps only a reference to the scenario.
    StyleListSteps<WorldScreensSession> m_raceList { *this, "the race change", "race_change_hair",
        [] { return findRaceChangeGump()->hairField(); } };
};

// Character creation up to the appearance screen: its colour panels'
// labels and its hair style list.
class CreationScreensSession final : public app_test::SteppedScenario {
public:
    // A deque for the same reason as in the world session: the step names' c_str pointers must
    // stay valid as more names are added.
    void stepOf(const char* name, std::function<void()> act, std::function<bool()> done)
    {
        m_names.push_back(name);
        step(m_names.back().c_str(), std::move(act), std::move(done));
    }
    ClientSession& session() { return *m_session; }

private:
    static CharCreationGump* appearance() { return app_test::shownAppearance(); }
    // Posts a pointer move straight to the session's message queue.
    void moveTo(int32_t x, int32_t y) { post({ MessageKind::MouseMove, 0, 0, x, y }); }

    void addSteps() override
    {
        addNewCharacterRoad();
        // The step has no act of its own: its check clicks the plain profession once the
        // professions show and it is there, and is done when the appearance screen has opened.
        step("a profession", nullptr, [this] {
            actOnScreen(app_test::shownProfessions() && app_test::plainProfession(), [this] {
                const ScreenRect button = app_test::plainProfession()->screenRect();
                click(button.left + 10, button.top + 10);
            });
            return appearance() != nullptr;
        });
        step(
            "the appearance screen", [this] { moveTo(kRestX, kRestY); },
            [this] {
                if (!settled(appearance() != nullptr))
                    return false;
                const test::ShownPicture picture = shown(*m_session);
                test::keepPicture(picture, "appearance_labels.png");
                // The style fields' labels, then the colour panels' from the top.
                std::vector<CGump*> panels;
                // Only visible colour panels count, sorted by their y so their labels go from the
                // top down; each panel's first text is taken as its label.
                for (CGump* child = appearance()->firstChild(); child; child = child->next())
                    if (std::string_view(child->typeName()) == "CPanelChoiceGump" && child->isVisible())
                        panels.push_back(child);
                std::sort(panels.begin(), panels.end(), [](CGump* a, CGump* b) { return a->y() < b->y(); });
                std::vector<std::string> labels { "Hair Style", "Facial Hair Style" };
                for (CGump* panel : panels)
                    labels.push_back(static_cast<CPanelChoiceGump*>(panel)->textAt(0));
                std::fprintf(stderr, "the appearance's labels: %s\n",
                    labelReport(picture, appearance(), kLabelFont, kLabelHue, labels).c_str());
                return true;
            });
        // The hair list's steps run after the labels have been measured, so opening the list
        // cannot cover a label.
        m_hairList.add([this](int32_t x, int32_t y) { click(x, y); }, [this](bool state) { return settled(state); },
            [this](int32_t x, int32_t y) { moveTo(x, y); });
        // Ends the session once the hair list has closed.
        step("closing", nullptr, [this] {
            end();
            return true;
        });
    }

    std::deque<std::string> m_names;
    StyleListSteps<CreationScreensSession> m_hairList { *this, "the appearance", "appearance_hair",
        [] { return appearance()->hairSelector(); } };
};

class FirstHourScreens : public app_test::HeadlessClientTest {
protected:
    FirstHourScreens()
        : HeadlessClientTest("600000")
    {
    }
};

// Marked noreturn because playing against the stage ends the process; EXPECT_EXIT runs it in a
// child and checks its exit code and stderr.
[[noreturn]] void playCreation(const fixture::ClientDirectory& client)
{
    CreationScreensSession session;
    app_test::playAgainstStage(client, session, false);
}

TEST_F(FirstHourScreens, TheWorldsLabelsStandClearTheLogoutQuestionReadsAndTheRaceChangesStylesScroll)
{
    // The expected stderr is a regular expression, so its brackets are escaped; its lines come in
    // the order the steps write them: labels, the list before and after scrolling, the chosen
    // style, the query, then the question.
    EXPECT_EXIT(app_test::playStageSession<WorldScreensSession>(client.path()), ::testing::ExitedWithCode(0),
        "the race change's labels: Hair Style: clear; Facial Hair Style: clear; Skin Tone: clear; Hair Color: clear; "
        "Facial Hair Color: clear\n"
        "the race change's list: 10 styles, 5 rows shown \\(in order, clear of the frame: yes\\), the box holds 5; "
        "the up arrow shown: no, the down arrow: yes\n"
        "the race change's list scrolled: the last style shows: yes, 10 styles, 5 rows shown \\(in order, clear of the "
        "frame: yes\\), the box holds 5; the up arrow shown: yes, the down arrow: no\n"
        "the race change's field shows the last style: yes\n"
        "the name query's description: At most twelve letters: clear\n"
        "the logout question reads as one sentence: yes\n");
}

TEST_F(FirstHourScreens, TheAppearancesLabelsStandClearAndItsHairStylesScroll)
{
    // The labels come in the order the step builds them: the two style fields, then the colour
    // panels from the top.
    EXPECT_EXIT(playCreation(client), ::testing::ExitedWithCode(0),
        "the appearance's labels: Hair Style: clear; Facial Hair Style: clear; Skin Tone: clear; Shirt Color: clear; "
        "Pants Color: clear; Hair Color: clear; Facial Hair Color: clear\n"
        "the appearance's list: 10 styles, 5 rows shown \\(in order, clear of the frame: yes\\), the box holds 5; "
        "the up arrow shown: no, the down arrow: yes\n"
        "the appearance's list scrolled: the last style shows: yes, 10 styles, 5 rows shown \\(in order, clear of the "
        "frame: yes\\), the box holds 5; the up arrow shown: yes, the down arrow: no\n"
        "the appearance's field shows the last style: yes\n");
}

} // namespace
} // namespace first_hour_screens
