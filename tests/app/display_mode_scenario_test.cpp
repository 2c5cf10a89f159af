// The display mode switched by the player in the world, as the running
// program does it against the test server's stage: Alt+Enter goes to full
// screen in the character's mode and back to the window, and with the
// runtime debug messages on each switch says so in the system text.

#include "app/main_window.h"
#include "platform/virtual_keys.h"
#include "support/test_shard_server.h"
#include "windows/journal.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The system lines that tell of a display-mode switch, one per line.
std::string switchLines()
{
    std::string lines;
    for (const JournalEntry& entry : journal().entries()) {
        if (!entry.wide && entry.narrow.rfind("Switching to ", 0) == 0)
            lines += entry.narrow + "\n";
    }
    return lines;
}

class DisplayModeSession final : public StageScenario {
public:
    DisplayModeSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    // Alt held, Enter pressed and let go; Alt is let go by the next step,
    // once the switch has happened.
    void altEnter()
    {
        window().setKeyHeld(platform::vk::kAlt, true);
        post({ MessageKind::SysKeyDown, platform::vk::kReturn, 1u | platform::kKeyDataAltHeld, 0, 0 });
        post({ MessageKind::SysKeyUp, platform::vk::kReturn,
            1u | platform::kKeyDataAltHeld | platform::kKeyDataWasDown | platform::kKeyDataReleased, 0, 0 });
    }

    void addSteps() override
    {
        step(
            "Alt+Enter in the world",
            [this] {
                m_windowed = std::to_string(main().clientWidth()) + "x" + std::to_string(main().clientHeight());
                altEnter();
            },
            [this] { return settled(main().fullScreenActive()); });
        step(
            "Alt+Enter again",
            [this] {
                window().setKeyHeld(platform::vk::kAlt, false);
                altEnter();
            },
            [this] {
                if (!settled(!main().fullScreenActive()))
                    return false;
                window().setKeyHeld(platform::vk::kAlt, false);
                // Back to the window's size before the first switch.
                const std::string told = switchLines();
                say(told == "Switching to Full Screen Mode 800x600\nSwitching to Windowed Mode " + m_windowed + "\n"
                        ? "both switches told with their sizes"
                        : "told:\n" + told + "the window was " + m_windowed);
                return true;
            });
        addQuitStep();
    }

    std::string m_windowed;
};

class HeadlessDisplayMode : public app_test::HeadlessClientTest {
protected:
    HeadlessDisplayMode()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\nFullScreenRes=800x600\nRuntimeDebugMsg=on\n");
    }
};

TEST_F(HeadlessDisplayMode, EachSwitchSaysItsModeWithTheRuntimeDebugMessagesOn)
{
    EXPECT_EXIT(app_test::playStageSession<DisplayModeSession>(client.path()), ::testing::ExitedWithCode(0),
        "both switches told with their sizes\n");
}

} // namespace
