// The display mode the character's settings keep, as the world entry takes
// it: the settings are kept on the server, the program's own file names no
// full screen, so the road runs windowed; the shared settings file the
// server keeps says full screen, and the player enters the world full
// screen at the character's resolution. The layout the server keeps is
// there, so the entry is no first one (a first one leaves full screen for
// its layout).

#include "app/main_window.h"
#include "data/server_config_store.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "protocol/login_state.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace entry_display_mode {

using platform::MessageKind;
constexpr uint32_t kServerStoredSettingsFlag = 0x2;

class StoredFullScreenSession final : public app_test::StageScenario {
public:
    StoredFullScreenSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    std::string mode() const
    {
        return std::string(main().fullScreenActive() ? "full screen" : "windowed") + " at "
            + std::to_string(main().clientWidth()) + "x" + std::to_string(main().clientHeight());
    }

    void addMainMenuSteps() override
    {
        step("the road", nullptr, [this] {
            say("the main menu: " + std::string(main().fullScreenActive() ? "full screen" : "windowed"));
            return true;
        });
    }

    void addSteps() override
    {
        step("in the world", nullptr, [this] {
            if (!settled(loginSession().loggedIn))
                return false;
            say("in the world: " + mode());
            return true;
        });
        // A close in the world waits for the server to take the settings.
        addCloseTheServerConfirms();
    }
};

class HeadlessEntryDisplayMode : public app_test::HeadlessClientTest {
protected:
    HeadlessEntryDisplayMode()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\r\nFullScreen=off\r\n");
        client.write("Desktop/common/vo.cfg", "FullScreen=on\r\nFullScreenRes=800x600\r\n");
        DesktopEntry bar;
        bar.type = DesktopRecordType::kStatusBar;
        bar.x = 30;
        bar.y = 40;
        const std::vector<uint8_t> layout = joinDesktopFile(fixture::kScenePlayerSerial, { encodeDesktopRecord(bar) });
        client.write(kSharedDesktopFile, std::string(layout.begin(), layout.end()));
    }
};

TEST_F(HeadlessEntryDisplayMode, TheFullScreenTheServerKeepsForTheCharacterIsTakenAtTheEntry)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    EXPECT_EXIT(app_test::playStageSession<StoredFullScreenSession>(client.path(), config),
        ::testing::ExitedWithCode(0), "the main menu: windowed\nin the world: full screen at 800x600\n");
}

} // namespace entry_display_mode
} // namespace
