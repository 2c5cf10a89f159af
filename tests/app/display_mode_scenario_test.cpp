// The display mode switched by the player in the world, as the running
// program does it against the test server's stage: Alt+Enter goes to full
// screen in the character's mode and back to the window, and with the
// runtime debug messages on each switch says so in the system text. The
// keys come as an SDL keyboard reports them: Alt down, Enter down and up,
// Alt up, one event to a pass of the loop.

#include "app/main_window.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "support/test_shard_server.h"
#include "windows/journal.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// The system lines that tell of a display-mode switch, one per line.
std::string switchLines() { return app_test::journalLinesStartingWith("Switching to "); }

class DisplayModeSession final : public StageScenario {
public:
    DisplayModeSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    void altEnter()
    {
        const uint32_t alt = test::sdl_mod::kLeftAlt;
        for (const platform::KeyStroke& stroke : test::sdlChord(platform::vk::kReturn, alt, nullptr))
            m_strokes.push_back(stroke);
    }

    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

    void addSteps() override
    {
        step(
            "Alt+Enter in the world",
            [this] {
                m_windowed = std::to_string(main().clientWidth()) + "x" + std::to_string(main().clientHeight());
                altEnter();
            },
            [this] { return settled(m_strokes.empty() && main().fullScreenActive()); });
        step(
            "Alt+Enter again", [this] { altEnter(); },
            [this] {
                if (!settled(m_strokes.empty() && !main().fullScreenActive()))
                    return false;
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
    test::StrokesOnePerPass m_strokes;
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
