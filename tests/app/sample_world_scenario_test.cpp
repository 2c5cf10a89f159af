// The sample world a newcomer meets on ./run.sh, in the running program
// against the test server's stage: the first-time layout's fighting style
// window leaves the player and the figures beside him in view, and its
// buttons carry their words; a line the player says is drawn in its hue's
// own colour, which the sample hues tell apart from the neighbouring
// hue's; the windows the program opens at the top of the screen (the
// course map, the journal from the menubar, a book, the horse's picture
// menu) open below the menubar, where their tops can be reached. On the
// 1024 x 768 screen ./run.sh opens, the first entering's windows and the
// tip of the day the stage greets with cover nothing of one another nor of
// the world, the speech line shows whole at the world's bottom left, and
// the tip shows its lines as the server's text was cut, at its words.

#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_layout.h"
#include "fixtures/sample_scene.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "support/drawn_pattern.h"
#include "support/shown_picture.h"
#include "support/stage_reading.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "windows/book_gump.h"
#include "windows/container_gump.h"
#include "windows/context_menu.h"
#include "windows/course_map.h"
#include "windows/fighting_style_gump.h"
#include "windows/menubar.h"
#include "windows/overhead_text.h"
#include "windows/speech_line_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/dialog_window.h"
#include "windows/tips_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>


namespace {

using app_test::StageLog;
using app_test::StageScenario;

std::string yesNo(bool value) { return value ? "yes" : "no"; }

bool clearOfMenubar(CGump* window)
{
    CGump* bar = gumpManager().menubar;
    return window && bar && !rectIntersects(window->screenRect(), bar->screenRect());
}

// The colours a rectangle of the screen shows.
std::set<uint16_t> coloursIn(const test::ShownPicture& picture, const ScreenRect& rect)
{
    std::set<uint16_t> colours;
    for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, picture.height); ++y)
        for (int32_t x = std::max(rect.left, 0); x < std::min(rect.right, picture.width); ++x)
            colours.insert(uint16_t(picture.at(x, y) & 0x7FFF));
    return colours;
}

class SampleWorldSession final : public StageScenario {
public:
    SampleWorldSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    StaticObject* m_clicked = nullptr;

    test::ShownPicture shown()
    {
        return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    }

    // Whether the world point of the figure lies outside the window.
    bool leavesInView(CGump* window, uint32_t figure)
    {
        int32_t x = 0, y = 0;
        findOnScreen(figure, x, y);
        const ScreenRect rect = window->screenRect();
        return x >= 0 && !(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom);
    }

    // Clicks a static of the graphic that shows in the game area, and says
    // the name shown over it.
    void nameStatic(const char* name, uint16_t graphic)
    {
        step(
            name,
            [this, graphic] {
                m_clicked = nullptr;
                for (StaticObject* object = worldLists().world.head(); object && !m_clicked;
                     object = WorldList::next(object)) {
                    int32_t x = 0, y = 0;
                    if (!object->isDynamic() && object->graphic == graphic
                        && test::worldObjectPoint(object, m_session->mainWindow.gameWidth(),
                            m_session->mainWindow.gameHeight(), 4, x, y)) {
                        m_clicked = object;
                        click(x, y);
                    }
                }
            },
            [this, name] {
                BarkGump* label = m_clicked ? newestText(m_clicked) : nullptr;
                if (!label)
                    return false;
                std::string text;
                if (label->isAsciiBark())
                    text = label->text();
                else
                    for (char16_t unit : static_cast<UnicodeBarkGump*>(label)->wideText())
                        text += char(unit);
                say(std::string(name) + " is named: " + text);
                return true;
            });
    }

    void closeByRightClick(const char* name, std::function<CGump*()> window)
    {
        step(name,
            [this, window] {
                CGump* shown = window();
                int32_t x = 0, y = 0;
                pointOf(shown, shown->width() / 2, shown->height() / 2, x, y);
                rightClick(x, y);
            },
            [window] { return window() == nullptr; });
    }

    void addSteps() override
    {
        step("the fighting style window of the first entering", nullptr, [this] {
            FightingStyleGump* style = FightingStyleGump::current();
            if (!settled(style != nullptr && findObjectBySerial(fixture::kSceneHorseSerial)))
                return false;
            say("it leaves the player, the woman and the horse in view: "
                + yesNo(leavesInView(style, fixture::kScenePlayerSerial)
                    && leavesInView(style, fixture::kSceneWomanSerial)
                    && leavesInView(style, fixture::kSceneHorseSerial)));
            // A button that carries a word (or the style buttons' mark) shows
            // more than its face's colour.
            const test::ShownPicture picture = shown();
            int32_t buttons = 0;
            int32_t worded = 0;
            for (CGump* child = style->firstChild(); child; child = child->next()) {
                if (!child->is(GumpKind::Button) || static_cast<Button*>(child)->upArt() <= 0)
                    continue;
                ++buttons;
                worded += coloursIn(picture, child->screenRect()).size() > 1 ? 1 : 0;
            }
            say(std::to_string(buttons) + " buttons, " + std::to_string(worded) + " of them with a word or a mark");
            return true;
        });
        step("a line said", [this] { type("Hail, stage\r"); },
            [this] {
                BarkGump* line = player() ? newestText(player()) : nullptr;
                if (!settled(line != nullptr && !line->isAsciiBark()))
                    return false;
                // A hue number h names record h - 1 of the table; the line is
                // drawn in that record's text colour.
                const int32_t hue = line->hue();
                const uint16_t own = hueTable().entry(hue - 1).colours[UnicodeBarkGump::kTextColourIndex] & 0x7FFF;
                const uint16_t next = hueTable().entry(hue).colours[UnicodeBarkGump::kTextColourIndex] & 0x7FFF;
                const std::set<uint16_t> colours = coloursIn(shown(), line->screenRect());
                say("the sample hues tell records h - 1 and h apart: " + yesNo(own != next));
                say("the line shows record h - 1: " + yesNo(colours.count(own) != 0)
                    + ", record h: " + yesNo(colours.count(next) != 0));
                return true;
            });
        nameStatic("the house's wall", fixture::kSampleWallB);
        nameStatic("the house's roof", fixture::kSampleRoof);
        nameStatic("a tree", fixture::kSampleLeaves);
        addOpenBackpackSteps();
        step("the course map",
            [this] {
                CGump* pack = test::sceneBackpackWindow();
                Item* map = findItemBySerial(test::kStageMap);
                if (pack && map)
                    doubleClick(pack->x() + map->x + 4, pack->y() + map->y + 4);
            },
            [] {
                CourseGump* course = findCourseGump(test::kStageMap);
                if (!course)
                    return false;
                say("the course map opens clear of the menubar: " + yesNo(clearOfMenubar(course)));
                return true;
            });
        // The map, the backpack and the paperdoll go again, leaving the
        // world in view.
        closeByRightClick("the map closed", [] { return findCourseGump(test::kStageMap); });
        closeByRightClick("the backpack closed", [] { return test::sceneBackpackWindow(); });
        closeByRightClick("the paperdoll closed", [] { return player() ? findPaperdoll(*player()) : nullptr; });
        step("the journal from the menubar",
            [this] {
                auto* bar = static_cast<Menubar*>(gumpManager().menubar);
                int32_t x = 0, y = 0;
                pointOf(bar->button(3), 10, 10, x, y);
                click(x, y);
            },
            [] {
                CGump* journal = test::findGump("text gump");
                if (!journal)
                    return false;
                say("the journal opens clear of the menubar: " + yesNo(clearOfMenubar(journal)));
                return true;
            });
        closeByRightClick("the journal closed", [] { return test::findGump("text gump"); });
        step(
            "the chronicle", [this] { doubleClickOnScreen(test::kStageChronicle); },
            [] {
                BookGump* book = findBookGump(test::kStageChronicle);
                if (!book)
                    return false;
                say("the book opens clear of the menubar: " + yesNo(clearOfMenubar(book)));
                return true;
            });
        step("the horse's context menu",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneHorseSerial, x, y);
                click(x, y);
            },
            [] { return contextMenuGump() != nullptr; });
        step("its saddle menu",
            [this] {
                ContextMenuGump* menu = contextMenuGump();
                int32_t x = 0, y = 0;
                pointOf(menu, ContextMenuGump::kMargin + 4, ContextMenuGump::kMargin + menu->lineHeight() / 2, x, y);
                click(x, y);
            },
            [] {
                CGump* picker = test::findGump("objpicker gump");
                if (!picker)
                    return false;
                say("the picture menu opens clear of the menubar: " + yesNo(clearOfMenubar(picker)));
                return true;
            });
        addQuitStep();
    }
};

// The first entering of the world on ./run.sh's screen, greeted with the tip
// of the day.
class FirstEntrySession final : public StageScenario {
public:
    FirstEntrySession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
        stage.setGreetingTip(true);
    }

    void started(ClientSession& session) override
    {
        StageScenario::started(session);
        window().setScreen(1024, 768, 24);
    }

private:
    void addSteps() override
    {
        step("the first entering's windows and the tip", nullptr, [this] {
            auto* tip = static_cast<TipsGump*>(test::findGump("tips gump"));
            std::vector<CGump*> windows { tip, FightingStyleGump::current(), test::findGump("web page gump"),
                test::findGump("messages gump") };
            if (!settled(std::find(windows.begin(), windows.end(), nullptr) == windows.end()))
                return false;
            m_windows = windows;
            bool apart = true;
            bool onScreen = true;
            bool clearOfWorld = true;
            const GumpScreen& screen = gumpScreen();
            for (size_t i = 0; i < windows.size(); ++i) {
                const ScreenRect rect = windows[i]->screenRect();
                onScreen = onScreen && rect.left >= 0 && rect.top >= 0 && rect.right <= screen.width
                    && rect.bottom <= screen.height;
                clearOfWorld = clearOfWorld && !rectIntersects(rect, world());
                for (size_t j = i + 1; j < windows.size(); ++j)
                    apart = apart && !rectIntersects(rect, windows[j]->screenRect());
            }
            test::keepPicture(shown(), "first_entering.png");
            say(std::to_string(windows.size()) + " windows on a screen of " + std::to_string(screen.width) + " x "
                + std::to_string(screen.height) + ", none covering another: " + yesNo(apart)
                + ", all on the screen: " + yesNo(onScreen) + ", none over the world: " + yesNo(clearOfWorld));
            // Docked below the game area, 5 rows down, and as tall as the
            // rows left there.
            say("the tip stands at (" + std::to_string(tip->x()) + ", " + std::to_string(tip->y()) + "), "
                + std::to_string(tip->height()) + " rows high");
            // The text area runs from x 38 to 49 short of the right edge (made
            // odd); a line wider than it would be cut again, a word apart.
            const int32_t right = tip->width() - 49;
            const int32_t areaWidth = (right % 2 == 0 ? right - 1 : right) - 38;
            bool fits = !tip->lines().empty();
            for (const std::string& line : tip->lines())
                fits = fits && asciiLineWidth(TipsGump::kFont, line) <= areaWidth;
            say(std::to_string(tip->lines().size()) + " tip lines, each within its text area: " + yesNo(fits));
            return true;
        });
        // What the player types shows in the speech line at the world's
        // bottom left, whole and clear of the windows.
        step("a line typed", [this] { type("Hail"); },
            [this] {
                SpeechLineGump* line = speechLineGump();
                if (!settled(line && line->text().rfind("Hail", 0) == 0))
                    return false;
                const test::ShownPicture picture = shown();
                test::keepPicture(picture, "first_entering_speech.png");
                const test::DrawnPattern text = test::drawnAsciiText(line->font(), line->hue(), line->shownText());
                const std::optional<ScreenRect> at = test::findDrawn(picture, world(), text);
                bool clear = at.has_value();
                for (CGump* window : m_windows)
                    clear = clear && !rectIntersects(*at, window->screenRect());
                say("the speech line shows whole in the world, clear of the windows: " + yesNo(clear));
                return true;
            });
        addQuitStep();
    }

    // The game area on the screen.
    ScreenRect world() const
    {
        return { 0, 0, m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight() };
    }
    test::ShownPicture shown()
    {
        return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    }

    std::vector<CGump*> m_windows;
};

class SampleWorld : public app_test::HeadlessClientTest {
protected:
    SampleWorld()
        : HeadlessClientTest("600000")
    {
        client.write(kFirstTimeDesktopFile, fixture::sampleNewcomerLayout());
    }
};

TEST_F(SampleWorld, TheNewcomersWindowsReadAndOpenWhereTheyCanBeUsed)
{
    EXPECT_EXIT(app_test::playStageSession<SampleWorldSession>(client.path()), ::testing::ExitedWithCode(0),
        "it leaves the player, the woman and the horse in view: yes\n"
        "6 buttons, 6 of them with a word or a mark\n"
        "the sample hues tell records h - 1 and h apart: yes\n"
        "the line shows record h - 1: yes, record h: no\n"
        "the house's wall is named: wall\n"
        "the house's roof is named: roof\n"
        "a tree is named: leaves\n"
        "the course map opens clear of the menubar: yes\n"
        "the journal opens clear of the menubar: yes\n"
        "the book opens clear of the menubar: yes\n"
        "the picture menu opens clear of the menubar: yes\n");
}

TEST_F(SampleWorld, TheFirstEnteringsWindowsAndTheTipCoverNothingOfOneAnotherNorOfTheWorld)
{
    EXPECT_EXIT(app_test::playStageSessionWithMessenger<FirstEntrySession>(client.path()), ::testing::ExitedWithCode(0),
        "4 windows on a screen of 1024 x 740, none covering another: yes, all on the screen: yes, none over the "
        "world: yes\n"
        "the tip stands at \\(450, 485\\), 255 rows high\n"
        "4 tip lines, each within its text area: yes\n"
        "the speech line shows whole in the world, clear of the windows: yes\n");
}

} // namespace
