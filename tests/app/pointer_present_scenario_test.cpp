// The pointer timer's presents send the pointer's move alone, over the
// picture the screen shows: the real program runs headless on the sample data
// against the test server's stage. At the main menu the pointer crosses the
// login window to and fro, over its buttons and entries (whose looks change
// under it), a move every update. Between the game's frames each move is
// sent as the pointer's two boxes and nothing else; once the pointer rests
// and the screen has settled, the picture shown must be the one a whole
// composition gives: a box sent from a stale picture of the screen would
// stay wrong, since nothing else would send it again.

#include "app/pointer.h"
#include "gump/gump.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <vector>

namespace {
namespace pointer_present {

using platform::MessageKind;

// Updates the pointer crosses the login window for.
constexpr int32_t kMovingUpdates = 60;
// The pointer's path: a zigzag over the login window, this many steps a
// crossing.
constexpr int32_t kStepsACrossing = 10;

class PointerPresentSession final : public app_test::SteppedScenario {
private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // The login window's area, the pointer's path runs inside it.
    static ScreenRect loginWindow()
    {
        CGump* menu = test::findGump("MainMenu gump");
        return menu ? menu->composedBounds() : ScreenRect {};
    }

    void moveAlongPath()
    {
        const ScreenRect area = m_area;
        const int32_t crossing = m_updates / kStepsACrossing;
        const int32_t along = m_updates % kStepsACrossing;
        // Left to right on even crossings, back on odd ones, a band lower
        // each time.
        const int32_t fraction = crossing % 2 == 0 ? along : kStepsACrossing - along;
        const int32_t x = area.left + 8 + (area.width() - 16) * fraction / kStepsACrossing;
        const int32_t y = area.top + 8 + (area.height() - 16) * (crossing * 2 + 1) / 14;
        post({ MessageKind::MouseMove, 0, 0, x, y });
    }

    // A present since the last look that sent only boxes the pointer's image
    // fits in: the pointer's move alone.
    void notePresents()
    {
        const int32_t count = display().presentCount();
        if (count == m_presents + 1) {
            int32_t width = 0;
            int32_t height = 0;
            getCursorImageSize(width, height);
            const std::span<const ScreenRect> sent = display().lastCopiedRects();
            bool pointerOnly = !sent.empty();
            for (const ScreenRect& rect : sent)
                pointerOnly = pointerOnly && rect.width() <= width && rect.height() <= height;
            m_pointerPresents += pointerOnly;
        }
        m_presents = count;
    }

    void addSteps() override
    {
        step("the main menu", nullptr, [this] {
            const bool shown = test::findGump("MainMenu gump") && !test::findGump("Splash gump");
            return m_settle.settled(shown && !loginWindow().isEmpty(), display());
        });
        step(
            "the pointer crossing the login window",
            [this] {
                m_area = loginWindow();
                m_presents = display().presentCount();
                m_updates = 0;
            },
            [this] {
                notePresents();
                moveAlongPath();
                return ++m_updates >= kMovingUpdates;
            });
        step(
            "the pointer at rest",
            [this] {
                post({ MessageKind::MouseMove, 0, 0, m_area.left + m_area.width() / 3, m_area.top + 20 });
                m_settle = {};
            },
            [this] { return m_settle.settled(true, display()); });
        step(
            "the picture composed whole",
            [this] {
                m_restShown = test::shownPicture(display());
                m_presents = display().presentCount();
                // What an uncovered window gets: the whole picture composed.
                post({ MessageKind::Paint, 0, 0, 0, 0 });
            },
            [this] {
                if (display().presentCount() == m_presents)
                    return false;
                const test::ShownPicture whole = test::shownPicture(display());
                int32_t differing = 0;
                for (size_t i = 0; i < whole.pixels.size() && i < m_restShown.pixels.size(); ++i)
                    differing += whole.pixels[i] != m_restShown.pixels[i];
                std::fprintf(stderr, "the pointer's moves: %s; pixels the rest shows otherwise than a whole "
                                     "composition: %d\n",
                    m_pointerPresents > 0 ? "presented alone" : "never presented alone", differing);
                end();
                return true;
            });
    }

    test::ScreenSettle m_settle;
    ScreenRect m_area;
    int32_t m_updates = 0;
    int32_t m_presents = 0;
    int32_t m_pointerPresents = 0;
    test::ShownPicture m_restShown;
};

class HeadlessPointerPresents : public app_test::HeadlessClientTest {
protected:
    HeadlessPointerPresents()
        : HeadlessClientTest("600000")
    {
        // The pointer's own timer, as a new player has it.
        client.write("vo.cfg", "MouseThread=on\n");
    }
};

TEST_F(HeadlessPointerPresents, TheMovesAloneAreSentAndTheRestingPictureIsTheWholeComposition)
{
    PointerPresentSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "the pointer's moves: presented alone; pixels the rest shows otherwise than a whole composition: 0\n");
}

} // namespace pointer_present
} // namespace
