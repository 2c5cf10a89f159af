// A macro on Shift and a function key in the running program, against the
// test server's stage, pressed through the platform's key events as an SDL
// keyboard reports them (the left Shift held round F4): the macro of Shift+F4
// speaks, and the macro of F4 alone does not. F4 alone runs its own macro,
// though the Shift one comes first in the list; a second press of a macro's
// key while it waits ends the wait, and it goes on with its next action.

#include "platform/clock.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
namespace shift_macro {

using app_test::StageLog;
using app_test::StageScenario;

// Long enough after the key for a macro it ran to speak and be heard back.
constexpr uint32_t kActingMs = 1500;

class ShiftMacroSession final : public StageScenario {
public:
    ShiftMacroSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "Shift+F4",
            [this] {
                test::deliverStrokes(
                    window(), test::sdlChord(platform::vk::function(4), test::sdl_mod::kLeftShift, nullptr));
                m_pressedAt = platform::clock().tickMs();
            },
            [this] {
                if (platform::clock().tickMs() - m_pressedAt < kActingMs)
                    return false;
                const bool shifted = app_test::journalHolds("Hail with Shift");
                const bool plain = app_test::journalHolds("Hail without Shift");
                say(std::string("Shift+F4: ") + (shifted ? "the Shift macro" : "no Shift macro") + ", "
                    + (plain ? "the plain macro" : "no plain macro"));
                return true;
            });
        addQuitStep();
    }

    uint32_t m_pressedAt = 0;
};

class HeadlessShiftMacro : public app_test::HeadlessClientTest {
protected:
    HeadlessShiftMacro()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt",
            "F4 0 0 1\r\nSay Hail with Shift\r\n########\r\nF4 0 0 0\r\nSay Hail without Shift\r\n########\r\n");
    }
};

TEST_F(HeadlessShiftMacro, ShiftAndAFunctionKeyRunTheShiftMacroAlone)
{
    EXPECT_EXIT(app_test::playStageSession<ShiftMacroSession>(client.path()), ::testing::ExitedWithCode(0),
        "Shift\\+F4: the Shift macro, no plain macro\n$");
}

// F4 without Shift; then F6 twice, its macro waiting thousands of frames
// between its two lines.
class PlainAndWaitSession final : public StageScenario {
public:
    PlainAndWaitSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addKeyStep(const char* name, uint16_t key, std::function<std::string()> heard)
    {
        step(
            name,
            [this, key] {
                test::deliverStrokes(window(), test::sdlChord(key, 0, nullptr));
                m_pressedAt = platform::clock().tickMs();
            },
            [this, name, heard] {
                if (platform::clock().tickMs() - m_pressedAt < kActingMs)
                    return false;
                say(std::string(name) + ": " + heard());
                return true;
            });
    }

    void addSteps() override
    {
        addKeyStep("F4", platform::vk::function(4), [] {
            return std::string(app_test::journalHolds("Hail without Shift") ? "the plain macro" : "no plain macro")
                + ", " + (app_test::journalHolds("Hail with Shift") ? "the Shift macro" : "no Shift macro");
        });
        addKeyStep("F6", platform::vk::function(6), [] {
            return std::string(app_test::journalHolds("Before the wait") ? "before" : "nothing") + ", "
                + (app_test::journalHolds("After the wait") ? "after" : "still waiting");
        });
        addKeyStep("F6 again", platform::vk::function(6),
            [] { return std::string(app_test::journalHolds("After the wait") ? "after" : "still waiting"); });
        addQuitStep();
    }

    uint32_t m_pressedAt = 0;
};

class HeadlessPlainMacro : public app_test::HeadlessClientTest {
protected:
    HeadlessPlainMacro()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt",
            "F4 0 0 1\r\nSay Hail with Shift\r\n########\r\nF4 0 0 0\r\nSay Hail without Shift\r\n########\r\n"
            "F6 0 0 0\r\nSay Before the wait\r\nDelay 5000\r\nSay After the wait\r\n########\r\n");
    }
};

TEST_F(HeadlessPlainMacro, APlainKeyRunsItsOwnMacroAndASecondPressEndsAMacrosWait)
{
    EXPECT_EXIT(app_test::playStageSession<PlainAndWaitSession>(client.path()), ::testing::ExitedWithCode(0),
        "F4: the plain macro, no Shift macro\n"
        "F6: before, still waiting\n"
        "F6 again: after\n$");
}

} // namespace shift_macro
} // namespace
