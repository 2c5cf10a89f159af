// Every key of the accelerator table pressed through the main window of the
// running program in the world, against the test server's stage, and met as
// the player meets it: Ctrl+Alt+M and Ctrl+Alt+S switch the music and the
// sound, Alt+Enter switches full screen on and off, Alt+O opens the options,
// Alt+R the radar, Alt+B asks the server for the spellbook of the first kind,
// and Ctrl+Q, which quits only outside the world, leaves the program running.

#include "app/main_window.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "platform/virtual_keys.h"
#include "support/stage_spells.h"
#include "support/test_shard_server.h"
#include "windows/options_gump.h"
#include "windows/radar_gump.h"
#include "windows/spellbook_gump.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

struct Chord {
    const char* name;
    uint16_t key;
    bool control;
    bool alt;
};

class AcceleratorsSession final : public StageScenario {
public:
    AcceleratorsSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void press(const Chord& chord)
    {
        window().setKeyHeld(platform::vk::kControl, chord.control);
        window().setKeyHeld(platform::vk::kAlt, chord.alt);
        post({ chord.control ? MessageKind::KeyDown : MessageKind::SysKeyDown, chord.key, 1, 0, 0 });
    }

    // The chord pressed once the world has settled; `met` says what the
    // player sees once it is (or null while it is not yet).
    void addChordStep(Chord chord, std::function<const char*()> met)
    {
        step(
            chord.name, [this, chord] { press(chord); },
            [this, chord, met] {
                const char* seen = met();
                if (!seen || !settled(true))
                    return false;
                window().setKeyHeld(platform::vk::kControl, false);
                window().setKeyHeld(platform::vk::kAlt, false);
                say(std::string(chord.name) + ": " + seen);
                return true;
            });
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] {
            m_musicWas = musicSystem().isMusicOn();
            m_soundWas = soundEffects().isSoundOn();
            return settled(true);
        });
        addChordStep({ "Ctrl+Alt+M", platform::vk::letter('M'), true, true },
            [this] { return musicSystem().isMusicOn() != m_musicWas ? "the music switched" : nullptr; });
        addChordStep({ "Ctrl+Alt+S", platform::vk::letter('S'), true, true },
            [this] { return soundEffects().isSoundOn() != m_soundWas ? "the sound switched" : nullptr; });
        addChordStep({ "Alt+Enter", platform::vk::kReturn, false, true },
            [this] { return m_session->mainWindow.fullScreenActive() ? "full screen" : nullptr; });
        addChordStep({ "Alt+Enter again", platform::vk::kReturn, false, true },
            [this] { return m_session->mainWindow.fullScreenActive() ? nullptr : "in a window"; });
        addChordStep({ "Alt+O", platform::vk::letter('O'), false, true },
            [] { return openOptionsWindow() ? "the options open" : nullptr; });
        addChordStep({ "Alt+R", platform::vk::letter('R'), false, true },
            [] { return openRadarGump() ? "the radar open" : nullptr; });
        addChordStep({ "Alt+B", platform::vk::letter('B'), false, true }, [this] {
            return m_log.count(0x12) > 0 && m_log.lastCommandText() == "1"
                    && SpellbookGump::findFor(test::kStageSpellbookSerial)
                ? "the spellbook of the first kind asked for and open"
                : nullptr;
        });
        addChordStep({ "Ctrl+Q", platform::vk::letter('Q'), true, false },
            [this] { return window().exists() ? "still in the world" : nullptr; });
        addQuitStep();
    }

    StageLog& m_log;
    bool m_musicWas = false;
    bool m_soundWas = false;
};

class HeadlessAccelerators : public app_test::HeadlessClientTest {
protected:
    HeadlessAccelerators()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessAccelerators, EveryKeyOfTheTableRunsItsCommandInTheWorld)
{
    EXPECT_EXIT(app_test::playStageSession<AcceleratorsSession>(client.path()), ::testing::ExitedWithCode(0),
        "Ctrl\\+Alt\\+M: the music switched\n"
        "Ctrl\\+Alt\\+S: the sound switched\n"
        "Alt\\+Enter: full screen\n"
        "Alt\\+Enter again: in a window\n"
        "Alt\\+O: the options open\n"
        "Alt\\+R: the radar open\n"
        "Alt\\+B: the spellbook of the first kind asked for and open\n"
        "Ctrl\\+Q: still in the world\n$");
}

} // namespace
