// The display mode switched by the player in the world, as the running
// program does it against the test server's stage: Alt+Enter goes to full
// screen in the character's mode and back to the window, and with the
// runtime debug messages on each switch says so in the system text. The
// keys come as an SDL keyboard reports them: Alt down, Enter down and up,
// Alt up, one event to a pass of the loop.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "support/test_shard_server.h"
#include "windows/journal.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "scenario_runner.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// A player who starts the program with the FullScreen setting on: once the
// front end's first screen is up the display is still in full screen, both
// as the main window holds it and as the window was told, and the settings
// file keeps FullScreen on. The first screen's own way out of full screen
// and back, told by the runtime debug messages, goes back to the size the
// window was made with (the switch at creation comes before the journal).
class FullScreenAtStart final : public ClientScenario {
public:
    void started(ClientSession&) override { }
    void finished(ClientSession& session) override
    {
        const auto& window = static_cast<const platform::HeadlessWindow&>(session.window);
        std::fprintf(stderr, "main window %s, window %s\ntold:\n%s",
            session.mainWindow.fullScreenActive() ? "full screen" : "windowed",
            window.fullScreen() ? "full screen" : "windowed", switchLines().c_str());
        std::fflush(nullptr);
    }
};

class HeadlessFullScreenAtStart : public app_test::HeadlessClientTest {
protected:
    HeadlessFullScreenAtStart()
        : HeadlessClientTest("400") // the window closes once the splash is up
    {
        client.write("vo.cfg", "MouseThread=off\nFullScreen=on\nRuntimeDebugMsg=on\n");
    }
};

TEST_F(HeadlessFullScreenAtStart, TheSettingOnAtStartLeavesTheFrontEndInFullScreenAndKeepsTheSetting)
{
    FullScreenAtStart scenario;
    EXPECT_EXIT(test::runScenarioAndExit(client.path(), scenario), ::testing::ExitedWithCode(0),
        "main window full screen, window full screen\ntold:\n"
        "Switching to Windowed Mode 640x480\nSwitching to Full Screen Mode 640x480\n");
    const std::string saved = "\n" + client.read("vo.cfg");
    const size_t row = saved.find("\nFullScreen=");
    ASSERT_NE(row, std::string::npos);
    EXPECT_EQ(saved.substr(row + 1, saved.find_first_of("\r\n", row + 1) - row - 1), "FullScreen=on");
}

} // namespace
