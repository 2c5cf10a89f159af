// Every key of the accelerator table pressed on the keyboard of the running
// program in the world, against the test server's stage, and met as the
// player meets it: the platform's key events as an SDL keyboard reports them
// (each modifier key down, the key down and up, the modifiers up), one event
// to a pass of the loop, so the held Ctrl and Alt come from the keys
// themselves. Ctrl+Alt+M and Ctrl+Alt+S switch the music and the
// sound, Alt+Enter switches full screen on and off, Alt+O opens the options,
// Alt+R the radar, Alt+B asks the server for the spellbook of the first kind,
// and Ctrl+Q, which quits only outside the world, leaves the program running.

#include "app/main_window.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "data/settings_registry.h"
#include "gump/gump.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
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
    // The text an X display reports with the key-down (its own letter under
    // the left Alt), or null.
    const char* text = nullptr;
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
        uint32_t modifiers = 0;
        if (chord.control)
            modifiers |= test::sdl_mod::kLeftControl;
        if (chord.alt)
            modifiers |= test::sdl_mod::kLeftAlt;
        for (const platform::KeyStroke& stroke : test::sdlChord(chord.key, modifiers, chord.text))
            m_strokes.push_back(stroke);
    }

    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

    // The chord pressed once the world has settled; `met` says what the
    // player sees once it is (or null while it is not yet), and the keys
    // are all back up.
    void addChordStep(Chord chord, std::function<const char*()> met)
    {
        step(
            chord.name, [this, chord] { press(chord); },
            [this, chord, met] {
                const char* seen = met();
                if (!seen || !m_strokes.empty() || !settled(true))
                    return false;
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
        addChordStep({ "Alt+O", platform::vk::letter('O'), false, true, "o" },
            [] { return openOptionsWindow() ? "the options open" : nullptr; });
        addChordStep({ "Alt+R", platform::vk::letter('R'), false, true, "r" },
            [] { return openRadarGump() ? "the radar open" : nullptr; });
        addChordStep({ "Alt+B", platform::vk::letter('B'), false, true, "b" }, [this] {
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
    test::StrokesOnePerPass m_strokes;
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

// Every command of the menu and accelerator table, posted to the main
// window's queue in the world as the accelerators and the menu post it, each
// with what the player meets. 40001 comes last: in the world it starts the
// quit, and the program ends (a command that did nothing would leave the
// step stuck and the open gumps listed after the last line).

class CommandsSession final : public StageScenario {
public:
    CommandsSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // What the command `id` did, against what was there before it; null
    // while it has not (yet).
    const char* seen(uint16_t id)
    {
        SettingsRegistry& registry = settings();
        switch (id) {
        case 40004:
        case 40125:
            return openOptionsWindow() ? "the options open" : nullptr;
        case 40043:
        case 40089:
            return m_session->mainWindow.fullScreenActive() != m_fullScreenWas ? "the display mode switched" : nullptr;
        case 40073:
            return musicSystem().isMusicOn() != m_musicWas ? "the music switched" : nullptr;
        case 40074:
            return soundEffects().isSoundOn() != m_soundWas ? "the sound switched" : nullptr;
        case 40115:
            return m_log.count(0x72) > m_warRequestsWere ? "war mode asked for" : nullptr;
        case 40116:
            return m_log.count(0x12) > m_textCommandsWere && m_log.lastCommandText() == "1"
                ? "the spellbook of the first kind asked for"
                : nullptr;
        case 40120:
            return openRadarGump() ? "the radar open" : nullptr;
        case 40124:
            return (registry.getBoolSetting(u"ObscenityFilter") != 0) != m_filterWas ? "the obscenity filter inverted"
                                                                                     : nullptr;
        case 40140:
            return m_log.count(0x9B) > m_helpRequestsWere ? "the help request sent" : nullptr;
        case 40143:
            return (registry.getBoolSetting(u"Footsteps") != 0) != m_footstepsWas ? "the footsteps inverted" : nullptr;
        default:
            return nullptr;
        }
    }

    void note()
    {
        m_fullScreenWas = m_session->mainWindow.fullScreenActive();
        m_musicWas = musicSystem().isMusicOn();
        m_soundWas = soundEffects().isSoundOn();
        m_filterWas = settings().getBoolSetting(u"ObscenityFilter") != 0;
        m_footstepsWas = settings().getBoolSetting(u"Footsteps") != 0;
        m_warRequestsWere = m_log.count(0x72);
        m_textCommandsWere = m_log.count(0x12);
        m_helpRequestsWere = m_log.count(0x9B);
        if (OptionsGump* options = openOptionsWindow())
            closeGump(options);
        if (RadarGump* radar = openRadarGump())
            closeGump(radar);
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] { return settled(true); });
        for (uint16_t id : { 40004, 40125, 40043, 40089, 40073, 40074, 40115, 40116, 40120, 40124, 40140, 40143 }) {
            step(
                "a command",
                [this, id] {
                    note();
                    post({ MessageKind::Command, id, 0, 0, 0 });
                },
                [this, id] {
                    const char* met = seen(id);
                    if (!met || !settled(true))
                        return false;
                    say(std::to_string(id) + ": " + met);
                    return true;
                });
        }
        step("40001", [this] { post({ MessageKind::Command, 40001, 0, 0, 0 }); }, [] { return false; });
    }

    StageLog& m_log;
    bool m_fullScreenWas = false;
    bool m_musicWas = false;
    bool m_soundWas = false;
    bool m_filterWas = false;
    bool m_footstepsWas = false;
    size_t m_warRequestsWere = 0;
    size_t m_textCommandsWere = 0;
    size_t m_helpRequestsWere = 0;
};

TEST_F(HeadlessAccelerators, EveryCommandOfTheTableDoesWhatItsRowSays)
{
    EXPECT_EXIT(app_test::playStageSession<CommandsSession>(client.path()), ::testing::ExitedWithCode(0),
        "40004: the options open\n"
        "40125: the options open\n"
        "40043: the display mode switched\n"
        "40089: the display mode switched\n"
        "40073: the music switched\n"
        "40074: the sound switched\n"
        "40115: war mode asked for\n"
        "40116: the spellbook of the first kind asked for\n"
        "40120: the radar open\n"
        "40124: the obscenity filter inverted\n"
        "40140: the help request sent\n"
        "40143: the footsteps inverted\n$");
}

} // namespace
