// Where the main window stands on a desktop whose window manager frames it
// (a title bar and borders) and keeps room for panels at two edges of the
// screen (openbox with margins): the whole program in its real window on an
// X display of the test's own. Every place the program sets or reads the
// window's place or size is walked, and after each the frame, its title bar
// included, stands on the work area: the login screens at start-up, the
// world entered for the first time (the window fills the work area), a
// resize by the window manager, Alt+Enter into full screen and back, a
// move by the window manager, which the layout stores at the close (the
// frame's corner, as the program reads its place) and the next login
// restores (the frame where it was), and the main menu after a log-out.

#include "app/main_window.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "protocol/login_state.h"
#include "support/stage_world.h"
#include "support/world_player.h"
#include "support/x_session.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "real_window_scenario.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::WindowManager;

// Where the window manager moves the frame before the close.
constexpr int32_t kMovedLeft = 150;
constexpr int32_t kMovedTop = 100;
constexpr int32_t kMenubarPaperdollButton = 1;
constexpr int32_t kLogoutArt = 2009;
constexpr int32_t kYesArt = 2074;
// A click that brought nothing is made again after this long.
constexpr uint32_t kRetryMs = 4000;

Button* childButtonWithArt(CGump* window, int32_t upArt)
{
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == upArt)
            return static_cast<Button*>(child);
    }
    return nullptr;
}

class PlaceScenario : public app_test::RealWindowScenario {
public:
    using RealWindowScenario::RealWindowScenario;

protected:
    MainWindow& mainWindow() { return session().mainWindow; }

    void addWorldShown(const char* when)
    {
        addLogin();
        step(when, nullptr, [this, when] {
            if (!settled(!windowId().empty() && findObjectBySerial(fixture::kSceneBackpackSerial)))
                return false;
            reportFrame(when);
            return true;
        });
    }

    // The close button on the frame's title bar; where the player could not
    // reach it, the run still ends (through a task bar's close) so that the
    // rest is seen.
    void addClose()
    {
        step(
            "the close button",
            [this] {
                if (!x().pressCloseButton(windowId())) {
                    std::fprintf(stderr, "the close button is not on the screen\n");
                    x().askWindowManagerToClose(windowId());
                }
            },
            [] { return false; });
    }

    // The frame's corner as the display has it, and as the program reads
    // its place.
    void reportCorner(const char* when)
    {
        test::XWindowPlace place;
        x().place(windowId(), place);
        int32_t left = 0;
        int32_t top = 0;
        mainWindow().getMainWindowPos(left, top);
        std::fprintf(stderr, "%s: the frame at %d,%d, which the program reads as %d,%d\n", when, place.frame.left,
            place.frame.top, left, top);
    }

    static PlayerMobile* player() { return ::player(); }
};

class FirstSession final : public PlaceScenario {
public:
    using PlaceScenario::PlaceScenario;

private:
    void addSteps() override
    {
        step("the login screens", nullptr, [this] {
            if (!settled(!windowId().empty() && test::findGump("MainMenu gump") && !test::findGump("Splash gump")))
                return false;
            reportFrame("the login screens");
            return true;
        });
        addWorldShown("the world entered");
        step(
            "a resize by the window manager",
            [this] { x().xdotool({ "windowsize", "--sync", windowId(), "900", "700" }); },
            [this] {
                if (!settled(mainWindow().clientWidth() == 900 && mainWindow().clientHeight() == 700))
                    return false;
                reportFrame("a resize");
                return true;
            });
        step(
            "Alt+Enter", [this] { x().xdotool({ "key", "alt+Return" }); },
            [this] { return settled(mainWindow().fullScreenActive()); });
        step(
            "Alt+Enter again", [this] { x().xdotool({ "key", "alt+Return" }); },
            [this] {
                if (!settled(!mainWindow().fullScreenActive()))
                    return false;
                reportFrame("back from full screen");
                return true;
            });
        step(
            "a move by the window manager",
            [this] {
                x().xdotool({ "windowmove", "--sync", windowId(), std::to_string(kMovedLeft), std::to_string(kMovedTop) });
            },
            [this] {
                test::XWindowPlace place;
                if (!settled(x().place(windowId(), place) && place.frame.left == kMovedLeft && place.frame.top == kMovedTop))
                    return false;
                reportCorner("moved");
                return true;
            });
        addClose();
    }
};

class SecondSession final : public PlaceScenario {
public:
    using PlaceScenario::PlaceScenario;

private:
    void addSteps() override
    {
        addWorldShown("the world entered again");
        step("the stored place", nullptr, [this] {
            reportCorner("restored");
            return true;
        });
        // The paperdoll from the menubar, its button clicked again now and
        // then until the paperdoll stands.
        step("the paperdoll", nullptr, [this] {
            if (player() && findPaperdoll(*player()))
                return true;
            const uint32_t now = platform::clock().tickMs();
            if (auto* bar = static_cast<Menubar*>(gumpManager().menubar); bar && now - m_clickedAt > kRetryMs) {
                m_clickedAt = now;
                clickOn(bar->button(kMenubarPaperdollButton));
            }
            return false;
        });
        step("the paperdoll's log-out", nullptr, [this] {
            if (!settled(true))
                return false;
            clickOn(childButtonWithArt(findPaperdoll(*player()), kLogoutArt));
            return true;
        });
        step("the question's yes", nullptr, [this] {
            if (CGump* question = test::findGump("YesNo gump")) {
                if (settled(true)) {
                    clickOn(childButtonWithArt(question, kYesArt));
                    return true;
                }
            }
            return false;
        });
        step("the main menu after the log-out", nullptr, [this] {
            if (!settled(!loginSession().loggedIn && test::findGump("MainMenu gump")))
                return false;
            reportFrame("the main menu after the log-out");
            return true;
        });
        addClose();
    }

    uint32_t m_clickedAt = 0;
};

template <typename Session>
[[noreturn]] void play(const fixture::ClientDirectory& client, const test::XSession& x)
{
    Session session(x);
    app_test::runInRealWindow(client, x, session, test::stageShardConfig());
}

// The window record of the layout the close wrote.
bool storedWindowRecord(const fixture::ClientDirectory& client, DesktopEntry& entry)
{
    const std::vector<DesktopEntry> found =
        app_test::writtenLayoutRecords(client.path(), DesktopRecordType::kWindowGeometry);
    if (found.empty())
        return false;
    entry = found.front();
    return true;
}

TEST(WindowPlaceUnderX, TheFrameStaysOnTheWorkAreaWhereverTheProgramPutsTheWindow)
{
    test::XSession x(WindowManager::OpenboxWithPanels);
    ASSERT_EQ(x.failure(), "");
    const test::XArea work = x.workArea();
    ASSERT_EQ(work.left, test::kPanelLeft);
    ASSERT_EQ(work.top, test::kPanelTop);
    fixture::ClientDirectory client;
    fixture::writeSampleDataSet(client.path());
    client.write("vo.cfg", "MouseThread=off\n");
    const std::string moved = std::to_string(kMovedLeft) + "," + std::to_string(kMovedTop);

    EXPECT_EXIT(play<FirstSession>(client, x), ::testing::ExitedWithCode(0),
        "the login screens: the title bar on the work area\n"
        "the world entered: the title bar on the work area\n"
        "a resize: the title bar on the work area\n"
        "back from full screen: the title bar on the work area\n"
        "moved: the frame at "
            + moved + ", which the program reads as " + moved + "\n");
    DesktopEntry stored;
    ASSERT_TRUE(storedWindowRecord(client, stored));
    EXPECT_EQ(stored.windowLeft, kMovedLeft);
    EXPECT_EQ(stored.windowTop, kMovedTop);
    EXPECT_EQ(stored.width, 900);
    EXPECT_EQ(stored.height, 700);

    EXPECT_EXIT(play<SecondSession>(client, x), ::testing::ExitedWithCode(0),
        "the world entered again: the title bar on the work area\n"
        "restored: the frame at "
            + moved + ", which the program reads as " + moved
            + "\n"
              "the main menu after the log-out: the title bar on the work area\n");
}

} // namespace
