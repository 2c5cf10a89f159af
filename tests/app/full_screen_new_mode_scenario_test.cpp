// A new full-screen mode while the player plays full screen, as the running
// program meets it against the test server's stage: the character's
// full-screen mode is 640x480 and Alt+Enter takes the display there; the
// options window's game area of 800x600, chosen with the pointer and taken
// with Okay, makes the game area 800x600 and raises the full-screen mode to
// 800x600, and the display leaves full screen and enters it again in the
// new mode. The runtime debug messages tell each switch in the system text.

#include "app/main_window.h"
#include "fixtures/language_files.h"
#include "platform/clock.h"
#include "platform/virtual_keys.h"
#include "support/window_input.h"
#include "windows/journal.h"
#include "windows/option_items.h"
#include "windows/options_gump.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace full_screen_mode {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The system lines that tell of a display-mode switch, one per line.
std::string switchLines() { return app_test::journalLinesStartingWith("Switching to "); }

class NewModeSession final : public StageScenario {
public:
    NewModeSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    // A click on the options window, at a point of the window.
    void clickWindow(int32_t x, int32_t y)
    {
        if (OptionsGump* window = openOptionsWindow()) {
            window->localToScreen(x, y);
            click(x, y);
        }
    }
    // A click that is over once its release has come.
    void clickStep(const char* name, std::function<void()> clicking)
    {
        step(
            name,
            [this, clicking] {
                m_clickedAt = platform::clock().tickMs();
                clicking();
            },
            [this] { return settled(platform::clock().tickMs() - m_clickedAt > 4 * test::kClickPressMs); });
    }

    void addSteps() override
    {
        // Alt held, Enter pressed and let go, Alt let go once the switch is done.
        step(
            "Alt+Enter in the world",
            [this] {
                window().setKeyHeld(platform::vk::kAlt, true);
                post({ MessageKind::SysKeyDown, platform::vk::kReturn, 1u | platform::kKeyDataAltHeld, 0, 0 });
                post({ MessageKind::SysKeyUp, platform::vk::kReturn,
                    1u | platform::kKeyDataAltHeld | platform::kKeyDataWasDown | platform::kKeyDataReleased, 0, 0 });
            },
            [this] {
                if (!settled(main().fullScreenActive()))
                    return false;
                window().setKeyHeld(platform::vk::kAlt, false);
                return true;
            });
        step(
            "the options window", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
        // The game area's row is the tab's only one: its lower line is 800x600.
        clickStep("800x600 chosen", [this] {
            OptionsGump* window = openOptionsWindow();
            const std::vector<OptionItem*> rows = window ? window->tabRows() : std::vector<OptionItem*> {};
            if (rows.empty())
                return;
            clickWindow(OptionItem::kControlX + 3, OptionsGump::kRowsTop + rows.front()->height() - 4);
        });
        clickStep("Okay", [this] { clickWindow(453 + 5, OptionsGump::kButtonY + 5); });
        step("the new mode", nullptr, [this] {
            const std::string told = switchLines();
            if (!settled(openOptionsWindow() == nullptr && told.find("800x600") != std::string::npos))
                return false;
            const std::string windowed = std::to_string(main().clientWidth()) + "x" + std::to_string(main().clientHeight());
            say(std::string(main().fullScreenActive() ? "full screen" : "windowed") + " at " + windowed
                + ", the game area " + std::to_string(main().gameWidth()) + "x" + std::to_string(main().gameHeight()));
            say("told:\n" + told);
            return true;
        });
        addQuitStep();
    }

    uint32_t m_clickedAt = 0;
};

class HeadlessFullScreenMode : public app_test::HeadlessClientTest {
protected:
    HeadlessFullScreenMode()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg",
            "MouseThread=off\r\nFullScreenRes=640x480\r\nGamePlayWindowSize=640x480\r\n"
            "RuntimeDebugMsg=on\r\n");
        const std::vector<std::u16string> texts { u"Some changes take effect when the game starts again.", u"##",
            u"#TAB0", u"General", u"How the game plays.", u"Game area", u"#RADIO[640x480|800x600]%GamePlayWindowSize" };
        client.write(
            "options.enu", fixture::StringFileWriter("enu", 2, "options", int32_t(texts.size())).texts(texts).image());
    }
};

TEST_F(HeadlessFullScreenMode, AGameAreaOf800ChosenInTheOptionsSwitchesOutAndBackInTheNewMode)
{
    EXPECT_EXIT(app_test::playStageSession<NewModeSession>(client.path()), ::testing::ExitedWithCode(0),
        "full screen at 800x600, the game area 800x600\ntold:\nSwitching to Full Screen Mode 640x480\n"
        "Switching to Windowed Mode [0-9]+x[0-9]+\nSwitching to Full Screen Mode 800x600\n");
}

} // namespace full_screen_mode
} // namespace
