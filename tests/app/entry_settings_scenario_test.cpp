// What entering the world takes from the settings, in the running program
// against the test server's stage: in the world the player switches the
// sound off with Ctrl+Alt+S, which leaves the Sound setting on; logged out
// and in again, the sound is as the setting has it: on.

#include "audio/sound_effects.h"
#include "data/settings_registry.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace entry_settings {

using app_test::StageLog;
using app_test::StageScenario;

class EntrySettingsSession final : public StageScenario {
public:
    EntrySettingsSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

    static std::string sound() { return soundEffects().isSoundOn() ? "the sound on" : "the sound off"; }
    static std::string soundSetting() { return settings().getBoolSetting(u"Sound") != 0 ? "on" : "off"; }

    void addSteps() override
    {
        step("the world", nullptr, [this] {
            if (!settled(true))
                return false;
            say("entered: " + sound());
            return true;
        });
        step("Ctrl+Alt+S",
            [this] {
                m_strokes.replace(test::sdlChord(platform::vk::letter('S'),
                    test::sdl_mod::kLeftControl | test::sdl_mod::kLeftAlt, nullptr));
            },
            [this] {
                if (soundEffects().isSoundOn() || !m_strokes.empty() || !settled(true))
                    return false;
                say("Ctrl+Alt+S: " + sound() + ", its setting " + soundSetting());
                return true;
            });
        addLogOutSteps();
        addLogInAgainSteps("\tsecret\r", 1);
        step("the world again", nullptr, [this] {
            if (!settled(true))
                return false;
            say("entered again: " + sound());
            return true;
        });
        addQuitStep();
    }

    test::StrokesOnePerPass m_strokes;
};

class HeadlessEntrySettings : public app_test::HeadlessClientTest {
protected:
    HeadlessEntrySettings()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessEntrySettings, TheSoundSwitchedOffByItsKeyIsAsTheSettingHasItAtTheNextEntry)
{
    EXPECT_EXIT(app_test::playStageSession<EntrySettingsSession>(client.path()), ::testing::ExitedWithCode(0),
        "entered: the sound on\n"
        "Ctrl\\+Alt\\+S: the sound off, its setting on\n"
        "entered again: the sound on\n$");
}

} // namespace entry_settings
} // namespace
