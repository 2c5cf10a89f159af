// A web page the server has the browser open, met in full screen as a player
// meets it: the real program runs headless against the test server's stage,
// the player switches to full screen with Alt+Enter (key strokes of the main
// window), and the server sends a web page. The display leaves full screen
// and the page goes to the system's opener, a stand-in on PATH that writes
// down what it was given (no browser runs here).

#include "app/main_window.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"
#include "support/reading_window_packets.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/test_shard_server.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace web_page_display {
namespace {

using app_test::StageLog;

constexpr uint8_t kLeftAltScan = 56;
constexpr uint8_t kEnterScan = 28;
constexpr const char* kPage = "http://example.invalid/news";

// The opener's record, set by the test before the program starts.
std::string g_argumentsFile;

class WebPageSession final : public app_test::StageScenario {
public:
    WebPageSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    void altEnter()
    {
        constexpr uint16_t kAlt = platform::key_modifier::kLeftAlt;
        window().deliverKeyStroke({ true, false, platform::vk::kAlt, kLeftAltScan, kAlt, u"", 0 });
        window().deliverKeyStroke({ true, false, platform::vk::kReturn, kEnterScan, kAlt, u"", 0 });
        window().deliverKeyStroke({ false, false, platform::vk::kReturn, kEnterScan, kAlt, u"", 0 });
        window().deliverKeyStroke({ false, false, platform::vk::kAlt, kLeftAltScan, 0, u"", 0 });
    }

    void addSteps() override
    {
        step("Alt+Enter in the world", [this] { altEnter(); }, [this] { return settled(main().fullScreenActive()); });
        step(
            "the web page",
            [this] {
                say("full screen");
                m_server->sendToWorld({ test::webPagePacket(kPage) });
            },
            [this] {
                const std::string given = test::TempDir::read(g_argumentsFile);
                if (given.empty() || !settled(!main().fullScreenActive()))
                    return false;
                say("the page left full screen and reached the opener: " + given);
                return true;
            });
        addQuitStep();
    }
};

class HeadlessWebPage : public app_test::HeadlessClientTest {
protected:
    HeadlessWebPage()
        : HeadlessClientTest("600000")
        , path("PATH", (opener.path() + ":/usr/bin:/bin").c_str())
    {
        client.write("vo.cfg", "MouseThread=off\nFullScreenRes=800x600\n");
        g_argumentsFile = opener.file("args");
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + g_argumentsFile
            + ".tmp\nmv " + g_argumentsFile + ".tmp " + g_argumentsFile + "\n";
        chmod(opener.write("xdg-open", script).c_str(), 0755);
    }

    test::TempDir opener;
    test::ScopedEnvironment path;
};

TEST_F(HeadlessWebPage, AServersWebPageLeavesFullScreenAndReachesTheSystemsOpener)
{
    EXPECT_EXIT(app_test::playStageSession<WebPageSession>(client.path()), ::testing::ExitedWithCode(0),
        std::string("full screen\nthe page left full screen and reached the opener: ") + kPage + "\n");
}

} // namespace
} // namespace web_page_display
