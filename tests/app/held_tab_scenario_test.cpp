// Tab held on the keyboard of the running program in the world, against the
// test server's stage, as an SDL keyboard reports it: the key goes down, the
// keyboard's auto-repeats follow while it is held, one to a pass of the loop,
// and the key comes up. With HoldTabForCombat on, war lasts while the key is
// held and ends at its release: one request each way, whatever the repeats.
// With it off, the press switches war on once and the repeats and the
// release switch nothing. The key's tab character types nothing into the
// speech line either way. The music follows the war mode the key gives: the
// combat music while at war, the stage's own piece again in peace.

#include "audio/music_player.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "windows/speech_entry.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {
namespace held_tab {

using app_test::StageLog;
using app_test::StageScenario;

// How many auto-repeats the keyboard sends while Tab is held.
constexpr int kRepeats = 6;

class HeldTabSession final : public StageScenario {
public:
    HeldTabSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
        const std::vector<platform::KeyStroke> press = test::sdlChord(platform::vk::kTab, 0, nullptr);
        m_down = press.front();
        m_repeat = m_down;
        m_repeat.repeat = true;
        m_up = press.back();
    }

private:
    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

    static bool atWar()
    {
        const Mobile* self = player();
        return self && self->warMode;
    }
    static bool combatMusicPlays() { return musicSystem().appliedKind() == MusicRequestKind::Combat; }

    std::string seen() const
    {
        return std::string(atWar() ? "war" : "peace") + ", " + std::to_string(m_log.count(0x72) - m_requestsBefore)
            + " war requests, line \"" + platform::utf16ToUtf8(speechEntry().text()) + "\", "
            + (combatMusicPlays() ? std::string("combat music") : "music " + std::to_string(musicSystem().appliedId()));
    }

    // The strokes delivered, the world settled and the music gone with the
    // war mode (it looks at the war mode every few passes): what the player
    // meets.
    void addKeyStep(const char* name, std::deque<platform::KeyStroke> strokes)
    {
        step(
            name, [this, strokes] { m_strokes.replace(strokes); },
            [this, name] {
                if (!settled(m_strokes.empty() && combatMusicPlays() == atWar()))
                    return false;
                say(std::string(name) + ": " + seen());
                return true;
            });
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] {
            m_requestsBefore = m_log.count(0x72);
            return settled(player() != nullptr && musicSystem().appliedId() == test::StageWorld::kMusic);
        });
        addKeyStep("Tab down", { m_down });
        addKeyStep("Tab held", std::deque<platform::KeyStroke>(kRepeats, m_repeat));
        addKeyStep("Tab up", { m_up });
        addQuitStep();
    }

    StageLog& m_log;
    platform::KeyStroke m_down;
    platform::KeyStroke m_repeat;
    platform::KeyStroke m_up;
    test::StrokesOnePerPass m_strokes;
    size_t m_requestsBefore = 0;
};

struct HoldCase {
    const char* name;
    const char* settingLine;
    const char* expected;
};

class HeadlessHeldTab : public app_test::HeadlessClientTest, public ::testing::WithParamInterface<HoldCase> {
protected:
    HeadlessHeldTab()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", std::string("MouseThread=off\n") + GetParam().settingLine);
    }
};

TEST_P(HeadlessHeldTab, WarFollowsTheKeyAsTheSettingSays)
{
    EXPECT_EXIT(app_test::playStageSession<HeldTabSession>(client.path()), ::testing::ExitedWithCode(0),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, HeadlessHeldTab,
    ::testing::Values(HoldCase { "HoldForCombat", "HoldTabForCombat=on\n",
                          "Tab down: war, 1 war requests, line \"\", combat music\n"
                          "Tab held: war, 1 war requests, line \"\", combat music\n"
                          "Tab up: peace, 2 war requests, line \"\", music 34\n$" },
        HoldCase { "PressToSwitch", "HoldTabForCombat=off\n",
            "Tab down: war, 1 war requests, line \"\", combat music\n"
            "Tab held: war, 1 war requests, line \"\", combat music\n"
            "Tab up: war, 1 war requests, line \"\", combat music\n$" }),
    [](const ::testing::TestParamInfo<HoldCase>& row) { return std::string(row.param.name); });

} // namespace held_tab
} // namespace
