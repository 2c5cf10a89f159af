// What the screen shows of the program's real window under a window manager
// (openbox), on an X display of the test's own, after each thing a window
// manager and the desktop do to a window: a minimise and a restore, an
// unmap and a map, another window over it and gone again, the keyboard
// taken by another window and given back, the window lowered under another
// and raised, another desktop and back, the screen saver, a move, and long
// stretches with nothing to do. Each time, once the window is viewable
// again, the screen shows the program's picture: the pixels the display
// reads of the window are the ones it reads after the program was asked to
// show its whole picture again (as an expose asks), never black or stale.

#include "app/main_window.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_scene.h"
#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "support/stage_world.h"
#include "support/x_session.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "real_window_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::WindowManager;

// Updates and milliseconds the program is given after an action before the
// screen is read: the loop handles what the action made in these.
constexpr int32_t kUpdatesAfter = 10;
constexpr uint32_t kTimeAfterMs = 700;
constexpr uint32_t kIdleMs = 12000;
// How long, and for how many reads, the screen may differ from the
// program's picture. The reads come after an update and before its frame:
// a window the update changed (the quest arrow's flash, a mobile's step)
// differs until that frame shows it, so a read may differ once or twice
// running, never at every update. On a loaded machine an update can come
// seconds after the one before: the time alone would judge one read.
constexpr uint32_t kMatchLimitMs = 3000;
constexpr int32_t kMatchReads = 6;

struct PictureCompare {
    size_t differing = 0;
    size_t black = 0;
    // The box round the differing pixels.
    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    int32_t right = -1;
    int32_t bottom = -1;

    std::string box() const
    {
        return std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + ","
            + std::to_string(bottom);
    }
};

PictureCompare compare(const test::XPicture& shown, const test::XPicture& truth)
{
    PictureCompare result;
    if (shown.width != truth.width || shown.height != truth.height) {
        result.differing = size_t(-1);
        return result;
    }
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        if (shown.pixels[i] != truth.pixels[i]) {
            ++result.differing;
            if (shown.pixels[i] == 0)
                ++result.black;
            const int32_t x = int32_t(i % size_t(shown.width));
            const int32_t y = int32_t(i / size_t(shown.width));
            result.left = std::min(result.left, x);
            result.top = std::min(result.top, y);
            result.right = std::max(result.right, x + 1);
            result.bottom = std::max(result.bottom, y + 1);
        }
    }
    return result;
}

class PictureScenario final : public app_test::RealWindowScenario {
public:
    explicit PictureScenario(const test::XSession& x)
        : RealWindowScenario(x)
    {
    }

private:
    struct Action {
        const char* name;
        std::function<void()> act;
    };

    void addSteps() override
    {
        addLogin();
        step("the world shown", nullptr, [this] {
            return settled(!windowId().empty() && findObjectBySerial(fixture::kSceneBackpackSerial) && waited(2000));
        });
        // The pointer rests in a corner of the window for the rest.
        step(
            "the pointer at rest", [this] { x().xdotool({ "mousemove", "--window", windowId(), "3", "3" }); },
            [this] { return waited(1000); });

        std::vector<Action> actions {
            { "a minimise and a restore",
                [this] {
                    x().xdotool({ "windowminimize", "--sync", windowId() });
                    x().xdotool({ "windowactivate", "--sync", windowId() });
                } },
            { "an unmap and a map",
                [this] {
                    x().xdotool({ "windowunmap", "--sync", windowId() });
                    x().xdotool({ "windowmap", "--sync", windowId() });
                } },
            { "a window over it and gone",
                [this] {
                    test::XOwnWindow over(x().display(), "Over it", 300, 250, 500, 400);
                    waitMs(300);
                } },
            { "the keyboard taken and given back",
                [this] {
                    test::XOwnWindow other(x().display(), "Another program", 1000, 900, 300, 200);
                    x().xdotool({ "windowactivate", "--sync", other.id() });
                    x().xdotool({ "windowactivate", "--sync", windowId() });
                } },
            { "lowered under another window and raised",
                [this] {
                    test::XOwnWindow other(x().display(), "Another program", 200, 200, 700, 500);
                    waitMs(300);
                    x().xdotool({ "windowraise", windowId() });
                    x().xdotool({ "windowactivate", "--sync", windowId() });
                    waitMs(300);
                } },
            { "another desktop and back",
                [this] {
                    x().xdotool({ "set_desktop", "1" });
                    waitMs(300);
                    x().xdotool({ "set_desktop", "0" });
                } },
            { "the screen saver",
                [this] {
                    x().screenSaver(true);
                    waitMs(500);
                    x().screenSaver(false);
                } },
            { "a move by the window manager",
                [this] { x().xdotool({ "windowmove", "--sync", windowId(), "40", "30" }); } },
        };
        for (const Action& action : actions)
            addActionSteps(action);
        step("a long stretch with nothing to do", [this] { m_since = platform::clock().tickMs(); },
            [this] { return waited(kIdleMs); });
        addCheck("a long stretch with nothing to do");
        step("the end", [this] { endRun(0); }, [] { return false; });
    }

    void addActionSteps(const Action& action)
    {
        step(action.name, action.act, [] { return true; });
        addCheck(action.name);
    }

    // Once the window is viewable and the program has had its time, the
    // screen is read; then, with no pass of the loop between, the program
    // is asked to show its whole picture (as a Paint asks), and the screen
    // is read again: the two must match. Mobiles move and animate meanwhile,
    // so a picture read between a frame drawn and the same frame shown is
    // read again, until the two match or the limit is reached.
    void addCheck(const std::string& name)
    {
        step(
            name + ": the program's turn",
            [this] {
                m_since = platform::clock().tickMs();
                m_updates = 0;
            },
            [this] {
                test::XWindowPlace place;
                return settled(x().place(windowId(), place) && place.viewable)
                    && waitedUpdates(kUpdatesAfter) && waited(kTimeAfterMs);
            });
        step(
            name + ": compared",
            [this] {
                m_since = platform::clock().tickMs();
                m_reads = 0;
            },
            [this, name] {
                test::XPicture shown;
                test::XPicture whole;
                const bool read = x().picture(windowId(), shown);
                session().desktop.composeAndPresent(PresentKind::Always);
                const bool readAgain = read && x().picture(windowId(), whole);
                const PictureCompare difference = readAgain ? compare(shown, whole) : PictureCompare {};
                if (readAgain && difference.differing == 0) {
                    std::fprintf(stderr, "%s: the window shows the program's picture\n", name.c_str());
                    return true;
                }
                if (++m_reads < kMatchReads || !waited(kMatchLimitMs))
                    return false;
                if (!readAgain)
                    std::fprintf(stderr, "%s: the window's pixels could not be read\n", name.c_str());
                else
                    std::fprintf(stderr,
                        "%s: the window shows %zu pixels (%zu black, in %s) other than the program's picture\n",
                        name.c_str(), difference.differing, difference.black, difference.box().c_str());
                return true;
            });
    }

    bool waited(uint32_t ms) const { return platform::clock().tickMs() - m_since >= ms; }
    bool waitedUpdates(int32_t count) { return ++m_updates >= count; }
    void waitMs(uint32_t ms)
    {
        const uint32_t start = platform::clock().tickMs();
        while (platform::clock().tickMs() - start < ms)
            platform::clock().sleepMs(20);
    }

    static PlayerMobile* player() { return ::player(); }

    uint32_t m_since = 0;
    int32_t m_updates = 0;
    int32_t m_reads = 0;
};

[[noreturn]] void watchThePicture(const fixture::ClientDirectory& client, const test::XSession& x)
{
    PictureScenario scenario(x);
    app_test::runInRealWindow(client, x, scenario, test::stageShardConfig());
}

TEST(WindowPictureUnderX, AViewableWindowShowsTheProgramsPictureAfterEachThingTheDesktopDoes)
{
    test::XSession x(WindowManager::Openbox);
    ASSERT_EQ(x.failure(), "");
    fixture::ClientDirectory client;
    fixture::writeSampleDataSet(client.path());
    client.write("vo.cfg", "MouseThread=off\n");
    EXPECT_EXIT(watchThePicture(client, x), ::testing::ExitedWithCode(0),
        "a minimise and a restore: the window shows the program's picture\n"
        "an unmap and a map: the window shows the program's picture\n"
        "a window over it and gone: the window shows the program's picture\n"
        "the keyboard taken and given back: the window shows the program's picture\n"
        "lowered under another window and raised: the window shows the program's picture\n"
        "another desktop and back: the window shows the program's picture\n"
        "the screen saver: the window shows the program's picture\n"
        "a move by the window manager: the window shows the program's picture\n"
        "a long stretch with nothing to do: the window shows the program's picture\n");
}

} // namespace
