/*
 * Tests that settings read from a client directory's vo.cfg reach the typed settings and the parts
 * that use them. Those parts include font drawing, blood recolouring, edit-server mode, pixel
 * forms, the display switch, menu commands, sound, music, gumps and the world view. Each test runs
 * in a SettingsRead fixture, which installs its own registry and config files for the test and
 * puts back the previous ones afterwards. The Use565 tests show that a read made after
 * attachSettingsToWindow only records a value for the next start, while a read made before it is
 * taken over. Two parameterised suites cover the window key rules and the start-up steps that run
 * after the one read.
 */
#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "app/main_window.h"
#include "app/settings_wiring.h"
#include "app/sound_startup.h"
#include "app/world_view_wiring.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "core/listener_list.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/config_keys.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "fixtures/client_directory.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_manager.h"
#include "net/buffered_connection.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/recording_notices.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "world/circle_of_transparency.h"
#include "world/multi_cache.h"
#include "world/world_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// A fresh registry, program values and settings files, with the program's
// own rules and services installed, over a client directory of its own.
class SettingsRead : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_settings and m_files exist before their
    // addresses are installed; each install returns the previous pointer, which is kept for the
    // destructor.
    SettingsRead()
        : m_previousSettings(installSettings(&m_settings))
        , m_previousFiles(installConfigFiles(&m_files))
    {
        // Values are cleared before the services are installed, so every test starts from the
        // program's defaults rather than from an earlier test's reads.
        resetConfigValues();
        installSettingsServices();
        m_files.setLoginCount(10);
    }
    // Steps run roughly in reverse of construction: the window wiring lets go of this registry
    // before the previous registry and files are restored, and then every global a read can switch
    // (shaded fonts, pixel forms, edit-server mode, blood colour) is set back to off.
    ~SettingsRead() override
    {
        detachSettingsFromWindow();
        installConfigFiles(m_previousFiles);
        installSettings(m_previousSettings);
        resetConfigValues();
        setAsciiShadedFonts(false);
        setTextPixelFormat565(false);
        setGumpArt565(false);
        setEditServerMode(false);
        setCensoredBloodColour(0);
    }
    // Writes the text as vo.cfg in the test's own directory and reads it; a failed read stops only
    // this helper, as a fatal gtest assertion in a void function returns from that function.
    void read(const std::string& text)
    {
        m_client.write("vo.cfg", text);
        ASSERT_TRUE(readConfigFile("vo.cfg", true));
    }

    fixture::ClientDirectory m_client;
    SettingsRegistry m_settings;
    // The registry and files that were installed before this test, put back by the destructor.
    SettingsRegistry* m_previousSettings;
    ConfigFiles m_files;
    ConfigFiles* m_previousFiles;
};

// The speech style the start-up state gives before the character data
// replaces the hues: hue 995 and font 3 for speech and for emotes.
TEST_F(SettingsRead, StartUpSpeechAndEmoteStyleIs995AndFont3)
{
    // Non-default values are set first, so the checks prove installSettingsServices overwrites the
    // style rather than finding it untouched.
    speechStyle() = { 1, 2, 3, 4 };
    installSettingsServices();
    EXPECT_EQ(speechStyle().speechHue, 995);
    EXPECT_EQ(speechStyle().speechFont, 3);
    EXPECT_EQ(speechStyle().emoteHue, 995);
    EXPECT_EQ(speechStyle().emoteFont, 3);
}

// One row of the key-rule table: name becomes the test's suffix, file is the config text, and the
// rest are the expected window settings.
struct WindowSettingsCase {
    const char* name;
    const char* file;
    bool allowWindowResize;
    bool holdTabForCombat;
    bool objectHandles;
    bool mouseThread;
    const char* gameSize;
};

class WindowSettingsFromFile : public SettingsRead, public ::testing::WithParamInterface<WindowSettingsCase> { };

TEST_P(WindowSettingsFromFile, KeyRulesAndDefaults)
{
    read(GetParam().file);
    WindowSettings window = readWindowSettings();
    EXPECT_EQ(window.allowWindowResize, GetParam().allowWindowResize);
    EXPECT_EQ(window.holdTabForCombat, GetParam().holdTabForCombat);
    EXPECT_EQ(window.objectHandles, GetParam().objectHandles);
    EXPECT_EQ(window.mouseThread, GetParam().mouseThread);
    // FullScreen is expected off in every row, including the row whose file says FullScreen=1,
    // because that switch takes only on or yes.
    EXPECT_FALSE(window.fullScreen);
    EXPECT_EQ(window.gamePlayWindowSize, GetParam().gameSize);
}

// The rows show each key's own rule. AllowWindowResize turns off only for 0 or NO, so "maybe"
// keeps it on. HoldTabForCombat=true and ObjectHandles=off both turn off. MouseThread stays on for
// "fast" but turns off for "off", or for "on" together with Mouse=slow.
INSTANTIATE_TEST_SUITE_P(Cases, WindowSettingsFromFile,
    ::testing::Values(WindowSettingsCase { "Defaults", "", true, true, true, true, "640x480" },
        WindowSettingsCase { "ResizeOffByZero", "AllowWindowResize=0\n", false, true, true, true, "640x480" },
        WindowSettingsCase { "ResizeOffByNo", "AllowWindowResize=NO\n", false, true, true, true, "640x480" },
        WindowSettingsCase { "ResizeOtherTextKeepsIt", "AllowWindowResize=maybe\n", true, true, true, true, "640x480" },
        WindowSettingsCase { "SwitchesTakeOnlyOnOrYes", "HoldTabForCombat=true\nObjectHandles=off\nFullScreen=1\n",
            true, false, false, true, "640x480" },
        WindowSettingsCase { "MouseThreadFast", "MouseThread=fast\n", true, true, true, true, "640x480" },
        WindowSettingsCase { "MouseThreadOff", "MouseThread=off\n", true, true, true, false, "640x480" },
        WindowSettingsCase { "MouseSlow", "MouseThread=on\nMouse=slow\n", true, true, true, false, "640x480" },
        WindowSettingsCase { "GameSize", "GamePlayWindowSize=800x600\n", true, true, true, true, "800x600" }),
    [](const ::testing::TestParamInfo<WindowSettingsCase>& param) { return std::string(param.param.name); });

// ---- Consumers follow a settings read ---------------------------------------------

TEST_F(SettingsRead, ShadedFontsReachTheFontDrawing)
{
    // Each read replaces the last, so the second read turns the font drawing off again.
    read("ShadedFonts=on\n");
    EXPECT_TRUE(asciiShadedFonts());
    read("ShadedFonts=off\n");
    EXPECT_FALSE(asciiShadedFonts());
}

// While settings are kept on the server, a read starts from the defaults: a
// file that does not name ShadedFonts leaves it off, in the drawing too.
TEST_F(SettingsRead, ShadedFontsFollowTheDefaultsOfAServerStoredRead)
{
    read("ShadedFonts=on\n");
    ASSERT_TRUE(asciiShadedFonts());
    // The store is enabled only around the second read, so that read starts from the defaults and
    // the earlier ShadedFonts=on is dropped.
    serverConfigStore().setEnabled(true);
    read("Footsteps=on\n");
    serverConfigStore().setEnabled(false);
    EXPECT_EQ(settings().getBoolSetting(u"ShadedFonts"), 0);
    EXPECT_FALSE(asciiShadedFonts());
}

TEST_F(SettingsRead, CensoredBloodColourReachesTheBloodSpans)
{
    read("CensoredBloodColor=#00ff00\n");
    // In 5-5-5 form 0x7C00 is full red and 0x03E0 is full green, so the red input pixel comes out
    // in the colour read, #00ff00.
    uint16_t red = 0x7C00;
    uint16_t out = 0;
    bloodRecolourSpan(&out, &red, 1);
    EXPECT_EQ(out, 0x03E0);
}

TEST_F(SettingsRead, EditServerAddressPutsConnectionsInEditServerMode)
{
    read("EditServer=10.0.0.2,2593\n");
    EXPECT_TRUE(editServerMode());
    EXPECT_EQ(configValues().editServer.address, 0x0A000002u);
    EXPECT_EQ(configValues().editServer.port, 2593);
}

// Once the screen shows, the pages every window drew are in the run's pixel
// form: Use565 read then (the character's own file, one the server stores)
// waits for the next start and switches no form now, either way.
TEST_F(SettingsRead, Use565ReadOnceTheScreenShowsWaitsForTheNextStart)
{
    for (bool startedIn565 : { false, true }) {
        SCOPED_TRACE(startedIn565 ? "started in 5-6-5" : "started in 5-5-5");
        // Reading before the attach sets the form this run starts in.
        read(startedIn565 ? "use565=on\n" : "use565=off\n");
        platform::HeadlessWindow window;
        platform::HeadlessDisplay display(640, 480);
        MainWindow main(window, {}, {});
        WindowPresenter presenter(display, main);
        attachSettingsToWindow(main, presenter);
        const BufferFormat form = startedIn565 ? BufferFormat::Rgb565 : BufferFormat::Rgb555;

        // The opposite value, read after the attach, must change neither the text, the gump art
        // nor a recreated back buffer.
        read(startedIn565 ? "use565=off\n" : "use565=on\n");
        EXPECT_EQ(isTextPixelFormat565(), startedIn565);
        EXPECT_EQ(isGumpArt565(), startedIn565);
        presenter.recreateBackBuffer(640, 480);
        EXPECT_EQ(presenter.backBuffer().format(), form);
        // The restart row holds the run's value in value and the value pending for the next start
        // in effective().
        const RestartSettingRow* row = settings().restartRow("Use565");
        EXPECT_EQ(row->value, startedIn565 ? 1 : 0) << "the run's value";
        EXPECT_EQ(row->effective(), startedIn565 ? 0 : 1) << "kept for the next start";

        // Reading the starting value again clears the pending change.
        read(startedIn565 ? "use565=on\n" : "use565=off\n");
        EXPECT_EQ(row->effective(), startedIn565 ? 1 : 0) << "back to the run's value";
        // The window and presenter end with this iteration, so the wiring is detached before they
        // go.
        detachSettingsFromWindow();
    }
}

// Every key of the settings table, read from a file with each of the words
// that turn a setting on or off once the screen shows: none of them switches
// a pixel form the drawn pages, the text and the back buffer are in.
TEST_F(SettingsRead, NoKeyReadOnceTheScreenShowsSwitchesThePixelForm)
{
    platform::HeadlessWindow window;
    platform::HeadlessDisplay display(640, 480);
    MainWindow main(window, {}, {});
    WindowPresenter presenter(display, main);
    // The attach comes before any read, and the fixture has cleared Use565, so the run's form is
    // 5-5-5 and every key word below must leave it so.
    attachSettingsToWindow(main, presenter);
    // Walks every key kind by index up to kConfigKeyCount, pairing each with each of the words
    // "on", "yes", "1" and "true".
    for (int kind = 0; kind < kConfigKeyCount; ++kind) {
        const std::string name = configKeyName(ConfigKeyKind(kind));
        for (const char* word : { "on", "yes", "1", "true" }) {
            SCOPED_TRACE(name + "=" + word);
            read(name + "=" + word + "\n");
            EXPECT_FALSE(isTextPixelFormat565());
            EXPECT_FALSE(isGumpArt565());
            presenter.recreateBackBuffer(640, 480);
            EXPECT_EQ(presenter.backBuffer().format(), BufferFormat::Rgb555);
        }
    }
}

// Here the read comes before attachSettingsToWindow, so the attach takes the 5-6-5 form over.
TEST_F(SettingsRead, Use565ReadBeforeTheWindowIsTakenOverWhenItAttaches)
{
    read("use565=yes\n");
    platform::HeadlessWindow window;
    platform::HeadlessDisplay display(640, 480);
    MainWindow main(window, {}, {});
    WindowPresenter presenter(display, main);
    attachSettingsToWindow(main, presenter);
    presenter.recreateBackBuffer(640, 480);
    EXPECT_EQ(presenter.backBuffer().format(), BufferFormat::Rgb565);
}

// The full-screen switch shows the FullScreenRes mode while in the world, and
// 640x480 outside it.
TEST_F(SettingsRead, FullScreenResChoosesTheModeOfTheSwitch)
{
    // The services read inGame by reference, so changing it later changes what the window is told.
    bool inGame = true;
    platform::HeadlessWindow window;
    WindowServices services;
    services.isInGame = [&] { return inGame; };
    MainWindow main(window, services, {});
    platform::HeadlessDisplay display(640, 480);
    WindowPresenter presenter(display, main);
    attachSettingsToWindow(main, presenter);
    // The window must exist before the display switch can change its size.
    ASSERT_TRUE(main.create("", ""));
    read("FullScreenRes=1024x768\n");

    // Toggles the display mode and pumps the posted messages, so the client size reflects the
    // switch.
    auto clientAfterSwitch = [&] {
        main.toggleDisplayMode();
        platform::WindowMessage message;
        while (window.peekMessage(message))
            main.handleMessage(message);
        return std::make_pair(main.clientWidth(), main.clientHeight());
    };
    EXPECT_EQ(clientAfterSwitch(), std::make_pair(1024, 768));
    // The second switch returns to the window; its size is not checked.
    clientAfterSwitch(); // back to the window
    inGame = false;
    EXPECT_EQ(clientAfterSwitch(), std::make_pair(640, 480));
}

TEST_F(SettingsRead, MenuCommandsInvertObscenityFilterAndFootsteps)
{
    // Each command inverts its setting: on becomes 0 and off becomes 1. The music command returns
    // false, since the settings commands do not run it.
    read("ObscenityFilter=on\nFootsteps=off\n");
    EXPECT_TRUE(runSettingsCommand(command::kToggleObscenityFilter));
    EXPECT_TRUE(runSettingsCommand(command::kToggleFootsteps));
    EXPECT_EQ(m_settings.getBoolSetting(u"ObscenityFilter"), 0);
    EXPECT_EQ(m_settings.getBoolSetting(u"Footsteps"), 1);
    EXPECT_FALSE(runSettingsCommand(command::kToggleMusic));
}

TEST_F(SettingsRead, DisplaySwitchKeepsTheSettingAndSavesTheFile)
{
    read("Foo=bar\nFullScreen=off\n");
    // The save keeps unknown keys such as Foo in place, writes CRLF line ends and sets
    // FullScreen=on.
    saveFullScreenSetting(true);
    std::string saved = m_client.read("vo.cfg");
    EXPECT_EQ(saved.substr(0, 9), "Foo=bar\r\n");
    EXPECT_NE(saved.find("\r\nFullScreen=on\r\n"), std::string::npos);
}

// A character data file that cannot be written (a folder stands where it
// goes) is left as it was, and the save that Alt+Enter's switch makes tells
// the player so, as every failed save does.
TEST_F(SettingsRead, TheDisplaySwitchSaysWhenTheCharacterDataCouldNotBeSaved)
{
    read("FullScreen=off\n");
    // A folder where chardata.mul should go makes the character data write fail.
    std::filesystem::create_directories(m_client.path() + "/chardata.mul");
    platform::HeadlessWindow window;
    WindowServices services;
    services.saveFullScreenSetting = saveFullScreenSetting;
    MainWindow main(window, services, {});
    platform::HeadlessDisplay display(640, 480);
    WindowPresenter presenter(display, main);
    attachSettingsToWindow(main, presenter);
    ASSERT_TRUE(main.create("", ""));
    test::RecordingNotices notices;
    ScopedListener<WindowNotices> listening(notices);
    // The failed save's stderr output is captured and discarded so that it stays out of the test
    // log.
    testing::internal::CaptureStderr();
    // Holding Alt while posting Return as a system key makes the display switch; each message
    // passes through translateAccelerator before handleMessage.
    window.setKeyHeld(platform::vk::kAlt, true);
    window.postMessage({ platform::MessageKind::SysKeyDown, platform::vk::kReturn, 1, 0, 0 });
    platform::WindowMessage message;
    while (window.peekMessage(message)) {
        main.translateAccelerator(message);
        main.handleMessage(message);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(main.fullScreenActive());
    // vo.cfg is still saved even though the character data is not.
    EXPECT_NE(m_client.read("vo.cfg").find("FullScreen=on"), std::string::npos) << "the settings were saved";
    const std::string said = "Could not save chardata.mul; the file was left as it was.";
    EXPECT_NE(std::find(notices.messages.begin(), notices.messages.end(), said), notices.messages.end());
}

// The settings files are read once, at start-up, into the typed settings;
// the parts that start after that take their values from there, whatever the
// file on disk says by then.
struct ReadOnceCase {
    // started runs one start-up step and checks what it took; restore undoes the global state that
    // step left.
    const char* name;
    const char* file;
    std::function<bool()> started;
    std::function<void()> restore;
};

class SettingsReadOnce : public SettingsRead, public ::testing::WithParamInterface<ReadOnceCase> { };

TEST_P(SettingsReadOnce, LaterStartUpStepsTakeWhatWasRead)
{
    read(GetParam().file);
    // After the read, the file on disk is rewritten with contrary values, so started passes only
    // if the step used what was read.
    m_client.write("vo.cfg", "Sound=on\r\nMusic=on\r\nUseToolTips=on\r\nUseCircleTrans=off\r\n");
    EXPECT_TRUE(GetParam().started());
    // The check is non-fatal, so restore runs even when it fails.
    GetParam().restore();
}

// Puts sound and music back on at volume 255 once a case has turned them off.
void restoreSound()
{
    soundEffects().toggleSound(true);
    soundEffects().setSoundVolume(255);
    musicSystem().toggleMusic(true);
    musicSystem().setMusicVolume(255);
}

// For example, in SoundEffects the read gives Sound=off and SoundVol=40, and then the disk says
// Sound=on; initSoundLayer must still leave sound off at volume 40.
INSTANTIATE_TEST_SUITE_P(Steps, SettingsReadOnce,
    ::testing::Values(
        ReadOnceCase { "SoundEffects", "Sound=off\r\nSoundVol=40\r\n",
            [] {
                initSoundLayer();
                return !soundEffects().isSoundOn() && soundEffects().masterVolume() == 40;
            },
            restoreSound },
        ReadOnceCase { "Music", "Music=off\r\nMusicVol=70\r\n",
            [] {
                musicSystem().initMusic(nullptr, nullptr);
                return !musicSystem().isMusicOn() && musicSystem().musicVolume() == 70;
            },
            restoreSound },
        ReadOnceCase { "GumpSettings",
            "UseToolTips=off\r\nToolTipPreDelay=500\r\nDisableMenubar=on\r\nOffsetGumps=off\r\n"
            "AutoArrangeMinimized=off\r\nItemPropsMode=Single Click\r\n",
            [] {
                GumpSettings gump;
                readGumpSettings(gump);
                // The file's ItemPropsMode "Single Click" is expected to come out as mode 3.
                return !gump.useToolTips && gump.toolTipPreDelayMs == 500 && gump.disableMenubar && !gump.offsetGumps
                    && !gump.autoArrangeMinimized && gump.itemPropsMode == 3;
            },
            [] { } },
        ReadOnceCase { "WorldView", "UseCircleTrans=on\r\nCircleTransRadius=100\r\nHouseCacheSize=50\r\n",
            [] {
                startWorldViewObjects();
                return worldObjectSettings().useCircleTrans && circleOfTransparency().radius() == 100
                    && multiCache().limit() == 50;
            },
            [] {
                // Deletes the world-view objects and returns the circle of transparency, the multi
                // cache limit and useCircleTrans to their defaults.
                deleteWorldViewObjects();
                worldObjectSettings().useCircleTrans = false;
                circleOfTransparency().setRadius(CircleOfTransparency::kDefaultRadius);
                multiCache().setLimit(MultiCache::kDefaultLimit);
            } }),
    [](const ::testing::TestParamInfo<ReadOnceCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
