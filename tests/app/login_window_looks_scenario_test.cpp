// The login window's looks over time, in the running program against the
// test server's stage. The player rests the pointer on a link button at the
// screen's left and on the account entry just past the point where tooltips
// turn: the first tooltip is drawn right of the pointer, the second left of
// it, as read from the picture shown. Then the player fills in the account
// and the password: the arrow that logs in flashes its lit face, counted in
// the gump layer's updates, the game's own clock for it.

#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/world_player.h"

#include "fixtures/language_files.h"
#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
namespace login_window_looks {

using test::findGump;

// The account link button, well left of the turn, and the account entry a
// few pixels past it (its box starts at x 328).
constexpr int32_t kButtonRestX = 24;
constexpr int32_t kButtonRestY = 152;
constexpr int32_t kEntryRestX = 331;
constexpr int32_t kEntryRestY = 362;
// The tooltip's delay, long enough for the pointer's arrival to be shown
// well before it runs out, and the rest, longer, on the game clock.
constexpr const char* kDelaySetting = "ToolTipPreDelay=3000\n";
constexpr uint32_t kRestMs = 4000;
// The pointer's own picture is left out of the comparison.
constexpr int32_t kPointerSpare = 24;
// The arrow's lightings read: three whole cycles between them.
constexpr size_t kLightings = 4;

class LoginWindowSession final : public app_test::SteppedScenario {
private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    static CGump* login()
    {
        CGump* window = frontEnd().loginWindow.get();
        return isValidGump(window) && window->isVisible() ? window : nullptr;
    }

    static Button* arrow()
    {
        CGump* login = LoginWindowSession::login();
        for (CGump* child = login ? login->firstChild() : nullptr; child; child = child->next()) {
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == AcctLoginGump::kArrowArt)
                return static_cast<Button*>(child);
        }
        return nullptr;
    }

    void addSteps() override
    {
        step("the login window", nullptr, [this] {
            return settled(login() && !findGump("Splash gump") && !test::findMessage());
        });
        addRestSteps("the link button", kButtonRestX, kButtonRestY);
        addRestSteps("the account entry", kEntryRestX, kEntryRestY);
        step(
            "the account and the password",
            [this] {
                click(420, 365);
                type("tester\tsecret");
            },
            [this] {
                Button* button = arrow();
                if (!button || button->flashArt() == 0)
                    return false;
                m_phases.push_back(button->isFlashOn());
                if (lightings().size() < kLightings && m_phases.size() < 200)
                    return false;
                std::fprintf(stderr, "the arrow: %s\n", cycles().c_str());
                return true;
            });
        step("the end", [this] { end(); }, [] { return false; });
    }

    // The pointer moved onto (x, y) and left there past the tooltip's delay;
    // the side of the pointer the picture then shows the tooltip on.
    void addRestSteps(const char* name, int32_t x, int32_t y)
    {
        step(
            name,
            [this, x, y] {
                post({ platform::MessageKind::MouseMove, 0, 0, x, y });
            },
            [this] {
                if (!settled(true))
                    return false;
                m_before = test::shownPicture(display());
                m_restedAt = platform::clock().tickMs();
                return true;
            });
        step("resting there", nullptr, [this, name, x, y] {
            if (platform::clock().tickMs() - m_restedAt < kRestMs)
                return false;
            std::fprintf(stderr, "resting on %s: %s\n", name, sideOfChange(x, y).c_str());
            return true;
        });
    }

    // Where the picture changed since m_before round the pointer at (x, y):
    // left or right of it, or nowhere.
    std::string sideOfChange(int32_t x, int32_t y)
    {
        const test::ShownPicture after = test::shownPicture(display());
        int32_t left = after.width;
        int32_t right = -1;
        for (int32_t row = std::max(y - 40, 0); row < std::min(y + 20, after.height); ++row) {
            for (int32_t column = std::max(x - 200, 0); column < std::min(x + 200, after.width); ++column) {
                const bool pointer = column >= x - kPointerSpare && column < x + kPointerSpare
                    && row >= y - kPointerSpare && row < y + kPointerSpare;
                if (pointer || after.at(column, row) == m_before.at(column, row))
                    continue;
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
        if (right < 0)
            return "no tooltip";
        return (left + right) / 2 < x ? "the tooltip left of the pointer" : "the tooltip right of the pointer";
    }

    // The updates at which the arrow lit up.
    std::vector<size_t> lightings() const
    {
        std::vector<size_t> found;
        for (size_t i = 1; i < m_phases.size(); ++i) {
            if (m_phases[i] && !m_phases[i - 1])
                found.push_back(i);
        }
        return found;
    }

    // Each whole cycle between two lightings, as "lit L of P" updates.
    std::string cycles() const
    {
        const std::vector<size_t> lightings = this->lightings();
        std::string text;
        for (size_t n = 1; n < lightings.size(); ++n) {
            size_t lit = 0;
            for (size_t i = lightings[n - 1]; i < lightings[n]; ++i)
                lit += m_phases[i] ? 1 : 0;
            text += (n > 1 ? ", lit " : "lit ") + std::to_string(lit) + " of "
                + std::to_string(lightings[n] - lightings[n - 1]);
        }
        return text.empty() ? "never lit" : text;
    }

    test::ShownPicture m_before;
    uint32_t m_restedAt = 0;
    std::vector<bool> m_phases;
};

class HeadlessLoginWindowLooks : public app_test::HeadlessClientTest {
protected:
    HeadlessLoginWindowLooks()
        : HeadlessClientTest("600000")
    {
        // The front end's tooltips from 100000 on: the account link's first,
        // the account entry's eleventh.
        std::vector<std::u16string> tips(11);
        for (size_t i = 0; i < tips.size(); ++i)
            tips[i] = u"Tip " + std::u16string(1, char16_t(u'a' + i));
        tips[0] = u"Your account";
        tips[10] = u"The account name";
        client.write("vo.cfg", std::string("MouseThread=off\n") + kDelaySetting);
        client.write("tooltips.enu", fixture::StringFileWriter("enu", 2, "tooltips", int32_t(tips.size())).texts(tips).image());
    }
};

TEST_F(HeadlessLoginWindowLooks, TooltipsTurnPastTheirPointAndTheFilledArrowFlashes)
{
    LoginWindowSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "resting on the link button: the tooltip right of the pointer\n"
        "resting on the account entry: the tooltip left of the pointer\n"
        "the arrow: lit 7 of 19, lit 7 of 19, lit 7 of 19\n");
}

} // namespace login_window_looks
} // namespace
