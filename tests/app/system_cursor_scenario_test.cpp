// The desktop's own cursor over the program's window, as the player meets it
// at the main menu: the program draws its pointer itself, so the desktop's
// cursor is hidden while the mouse is over the client area of the window
// that has the keyboard, shown again when the mouse leaves it, and hidden
// once more when it comes back.

#include "platform/headless/headless_window.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
namespace system_cursor {

using platform::MessageKind;
using test::findGump;

class SystemCursorSession final : public app_test::SteppedScenario {
private:
    void moveStep(const char* name, int32_t x, int32_t y)
    {
        step(
            name, [this, x, y] { post({ MessageKind::MouseMove, 0, 0, x, y }); },
            [this, name] {
                if (!settled(true))
                    return false;
                std::fprintf(stderr, "%s: the desktop's cursor %s\n", name,
                    window().systemCursorShown() ? "shown" : "hidden");
                return true;
            });
    }

    void addSteps() override
    {
        step("the main menu", nullptr,
            [this] { return settled(findGump("MainMenu gump") && !findGump("Splash gump")); });
        moveStep("over the window", 300, 200);
        moveStep("off the window", -40, -30);
        moveStep("back over it", 320, 240);
        step("the end", [this] { end(); }, [] { return false; });
    }
};

class HeadlessSystemCursor : public app_test::HeadlessClientTest {
protected:
    HeadlessSystemCursor()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessSystemCursor, IsHiddenOverTheClientAreaAndShownOffIt)
{
    SystemCursorSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "over the window: the desktop's cursor hidden\noff the window: the desktop's cursor shown\n"
        "back over it: the desktop's cursor hidden\n");
}

} // namespace system_cursor
} // namespace
