// Windows that do not change are not composed again: the real program runs
// headless on the sample data against the test server's stage. At the main
// menu the pointer moves over the background, away from the login window's
// entries and labels, every update: each present composes and sends the
// pointer's boxes and nothing else, no entry. In the world the player opens
// the paperdoll from the menubar and the status from the paperdoll's button,
// as a player does, and rests the pointer beside them: while the world lives
// on (the player's idle actions, the quest arrow's flash), neither window is
// composed or sent again.

#include "app/pointer.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/headless/headless_display.h"
#include "support/world_player.h"
#include "windows/menubar.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {
namespace unchanged_windows {

using platform::MessageKind;

// Updates the pointer moves at the main menu, and the world is watched.
constexpr int32_t kMovingUpdates = 30;
constexpr int32_t kIdleUpdates = 60;
// The main menu's background, left of and above the login window.
constexpr int32_t kMenuX = 60;
constexpr int32_t kMenuY = 60;
// The pointer's step there, to and fro.
constexpr int32_t kStepX = 7;
constexpr int32_t kStepY = 5;
// The paperdoll's status button, by its place in the paperdoll.
constexpr int32_t kStatusButtonY = 233;

bool covers(const ScreenRect& outer, const ScreenRect& inner)
{
    return !inner.isEmpty() && inner.intersected(outer) == inner;
}

bool holdsBox(std::span<const ScreenRect> rects, const ScreenRect& box)
{
    for (const ScreenRect& rect : rects) {
        if (covers(rect, box))
            return true;
    }
    return false;
}

// Every shown gump of the type below `gump`, its own children first.
void collect(CGump* gump, const char* typeName, std::vector<CGump*>& found)
{
    for (CGump* child = gump->firstChild(); child && isValidGump(child); child = child->next()) {
        if (!child->isVisible())
            continue;
        if (std::string(child->typeName()) == typeName)
            found.push_back(child);
        collect(child, typeName, found);
    }
}

std::vector<CGump*> shownGumps(const char* typeName)
{
    std::vector<CGump*> found;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!gump->isVisible())
            continue;
        if (std::string(gump->typeName()) == typeName)
            found.push_back(gump);
        collect(gump, typeName, found);
    }
    return found;
}

ScreenRect centreOf(const ScreenRect& rect)
{
    const int32_t x = (rect.left + rect.right) / 2;
    const int32_t y = (rect.top + rect.bottom) / 2;
    return { x, y, x + 1, y + 1 };
}

class UnchangedWindowsSession final : public app_test::SteppedScenario {
private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // How many of the boxes the last present composed or sent whole, when
    // one present came since the last look; counts unseen presents.
    int32_t boxesInNewPresent(const std::vector<ScreenRect>& boxes)
    {
        const int32_t count = display().presentCount();
        int32_t held = 0;
        if (count > m_presents + 1) {
            ++m_unseen;
        } else if (count == m_presents + 1) {
            const std::vector<ScreenRect> composed = gumpChangedScreenRects();
            const std::span<const ScreenRect> sent = display().lastCopiedRects();
            for (const ScreenRect& box : boxes)
                held += holdsBox(sent, box) || holdsBox(composed, box);
            ++m_seen;
        }
        m_presents = count;
        return held;
    }

    // Whether every rectangle the last present composed or sent lies where
    // the pointer's image can be, at either end of its step.
    bool newPresentWithin(const ScreenRect& area)
    {
        for (const ScreenRect& rect : gumpChangedScreenRects())
            if (!rect.isEmpty() && !covers(area, rect))
                return false;
        for (const ScreenRect& rect : display().lastCopiedRects())
            if (!rect.isEmpty() && !covers(area, rect))
                return false;
        return true;
    }

    static std::vector<ScreenRect> boxesOf(const std::vector<CGump*>& gumps)
    {
        std::vector<ScreenRect> boxes;
        for (CGump* gump : gumps)
            boxes.push_back(gump->composedBounds());
        return boxes;
    }

    void clickCentre(CGump* gump)
    {
        const ScreenRect centre = centreOf(gump->composedBounds());
        click(centre.left, centre.top);
    }

    void addSteps() override
    {
        step("the main menu, the pointer on its background", nullptr, [this] {
            const bool shown = test::findGump("MainMenu gump") && !test::findGump("Splash gump")
                && !shownGumps("InputControl gump").empty();
            if (shown)
                post({ MessageKind::MouseMove, 0, 0, kMenuX, kMenuY });
            return settled(shown);
        });
        step(
            "the pointer moving at the main menu",
            [this] {
                m_presents = display().presentCount();
                m_updates = 0;
                m_entries = boxesOf(shownGumps("InputControl gump"));
                // The image's box holds its hot point, wherever it lies in it.
                int32_t width = 0;
                int32_t height = 0;
                getCursorImageSize(width, height);
                m_pointerArea = { kMenuX - width, kMenuY - height, kMenuX + kStepX + width, kMenuY + kStepY + height };
            },
            [this] {
                const int32_t seenBefore = m_seen;
                m_entriesComposed += boxesInNewPresent(m_entries);
                if (m_seen > seenBefore && !newPresentWithin(m_pointerArea))
                    ++m_beyondPointer;
                m_away = !m_away;
                post({ MessageKind::MouseMove, 0, 0, kMenuX + (m_away ? kStepX : 0), kMenuY + (m_away ? kStepY : 0) });
                if (++m_updates < kMovingUpdates)
                    return false;
                std::fprintf(stderr,
                    "the pointer moving at the main menu: %s, its %zu entries and labels composed or sent %d times, "
                    "%d presents composed or sent more than the pointer's boxes\n",
                    m_seen > 0 ? "frames presented" : "no frame presented", m_entries.size(), m_entriesComposed,
                    m_beyondPointer);
                m_seen = 0;
                return true;
            });
        addLoginRoad();
        step("the paperdoll from the menubar", nullptr, [this] {
            auto* bar = static_cast<Menubar*>(gumpManager().menubar);
            actOnScreen(isValidGump(bar) && bar->isVisible() && bar->button(1) && player(),
                [this, bar] { clickCentre(bar->button(1)); });
            return test::findGump("paperdoll gump") != nullptr;
        });
        step("the status from the paperdoll", nullptr, [this] {
            CGump* button = nullptr;
            if (CGump* doll = test::findGump("paperdoll gump")) {
                for (CGump* child = doll->firstChild(); child; child = child->next())
                    button = child->y() == kStatusButtonY ? child : button;
            }
            actOnScreen(button != nullptr, [this, button] { clickCentre(button); });
            return test::findGump("status gump") != nullptr;
        });
        step("the pointer beside the windows", nullptr, [this] {
            CGump* doll = test::findGump("paperdoll gump");
            CGump* status = test::findGump("status gump");
            if (!doll || !status)
                return false;
            // The lower right of the game area, or its lower left when a
            // window stands there.
            const GumpScreen& screen = gumpScreen();
            for (int32_t x : { screen.gameViewX + screen.gameWidth - 20, screen.gameViewX + 20 }) {
                const int32_t y = screen.gameViewY + screen.gameHeight - 20;
                if (!doll->composedBounds().contains(x, y) && !status->composedBounds().contains(x, y)) {
                    m_restX = x;
                    m_restY = y;
                }
            }
            post({ MessageKind::MouseMove, 0, 0, m_restX, m_restY });
            return settled(true);
        });
        step(
            "idle in the world with the windows open",
            [this] {
                m_presents = display().presentCount();
                m_updates = 0;
                m_unseen = 0;
                m_windows = boxesOf({ test::findGump("paperdoll gump"), test::findGump("status gump") });
            },
            [this] {
                m_windowsComposed += boxesInNewPresent(m_windows);
                if (++m_updates < kIdleUpdates)
                    return false;
                std::fprintf(stderr,
                    "idle in the world: %s, the paperdoll and the status composed or sent %d times, %d presents "
                    "unseen\n",
                    m_seen > 0 ? "frames presented" : "no frame presented", m_windowsComposed, m_unseen);
                end();
                return true;
            });
    }

    int32_t m_presents = 0;
    int32_t m_updates = 0;
    int32_t m_seen = 0;
    int32_t m_unseen = 0;
    bool m_away = false;
    std::vector<ScreenRect> m_entries;
    ScreenRect m_pointerArea;
    int32_t m_entriesComposed = 0;
    int32_t m_beyondPointer = 0;
    std::vector<ScreenRect> m_windows;
    int32_t m_windowsComposed = 0;
    int32_t m_restX = 0;
    int32_t m_restY = 0;
};

class HeadlessUnchangedWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessUnchangedWindows()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessUnchangedWindows, APointerMovingAtTheMainMenuAndAnIdlePaperdollAndStatusAreNotComposedAgain)
{
    UnchangedWindowsSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "the pointer moving at the main menu: frames presented, its [1-9][0-9]* entries and labels composed or sent 0 "
        "times, 0 presents composed or sent more than the pointer's boxes\n"
        "(.*\n)*idle in the world: frames presented, the paperdoll and the status composed or sent 0 times, 0 "
        "presents unseen\n");
}

} // namespace unchanged_windows
} // namespace
