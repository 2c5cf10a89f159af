// The numeric keypad in the running program, against the test server's
// stage, pressed through the platform's key events as an SDL keyboard
// reports them (the keypad's scancodes and key codes, the NumLock state, the
// text the display types with a key). With NumLock off the keypad is the
// navigation block: its Home, End, Left, Right and Delete move the caret of
// the login window's account entry and delete in it (the account that logs
// in is the one they made), and in the world its eight keys around 5 walk
// where the navigation block's keys walk. With NumLock on it types digits
// (and its operators their signs) into the speech line, walks nowhere, and
// keypad Enter says the line; Shift turns a digit key back into its
// navigation key.

#include "platform/clock.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/sdl_chords.h"
#include "support/world_packets.h"
#include "windows/speech_entry.h"
#include "world/walking.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace keypad_keys {

using app_test::StageLog;
using app_test::StageScenario;
namespace sdl_mod = test::sdl_mod;

// SDL's scancodes of the keys pressed here.
constexpr int32_t kKeypad0 = 98;
constexpr int32_t kKeypadPeriod = 99;
constexpr int32_t kKeypadEnter = 88;
constexpr int32_t kKeypadPlus = 87;
constexpr int32_t keypadDigit(int32_t digit) { return digit == 0 ? kKeypad0 : 88 + digit; }

// How long a key that walks nowhere is given before it counts as walking
// nowhere.
constexpr uint32_t kWalkWaitMs = 2000;

// The rose of eight directions: the navigation block's key and the keypad
// key NumLock off makes the same key, Up first and on clockwise.
struct RoseKey {
    const char* name;
    int32_t blockScancode;
    int32_t keypad;
};
constexpr RoseKey kRose[] = {
    { "Up", 82, 8 },
    { "Page Up", 75, 9 },
    { "Right", 79, 6 },
    { "Page Down", 78, 3 },
    { "Down", 81, 2 },
    { "End", 77, 1 },
    { "Left", 80, 4 },
    { "Home", 74, 7 },
};

class KeypadSession final : public StageScenario {
public:
    KeypadSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void press(int32_t scancode, uint32_t sdlModifiers)
    {
        // The display types a key's text only where it types one: the
        // keypad's digits with NumLock on and not with Shift.
        const bool typing = (sdlModifiers & sdl_mod::kNumLock) && !(sdlModifiers & sdl_mod::kLeftShift);
        test::deliverStrokes(window(), test::sdlKeyPress(scancode, sdlModifiers, typing));
    }

    // The account entry has the keyboard: "ester", Home, "t", End, "xy",
    // three times Left, Right and twice Delete make "tester" only where each
    // key moves the caret or deletes as it should; then the password and
    // keypad Enter.
    void typeLogin() override
    {
        type("ester");
        press(keypadDigit(7), 0);
        type("t");
        press(keypadDigit(1), 0);
        type("xy");
        for (int i = 0; i < 3; ++i)
            press(keypadDigit(4), 0);
        press(keypadDigit(6), 0);
        for (int i = 0; i < 2; ++i)
            press(kKeypadPeriod, 0);
        type("\tsecret");
        press(kKeypadEnter, 0);
    }

    // A step that presses a key and reports the walk requests it sent.
    void addWalkStep(const char* name, std::string said, int32_t scancode, uint32_t sdlModifiers)
    {
        step(
            name,
            [this, scancode, sdlModifiers] {
                m_walksBefore = m_log.count(0x02);
                m_pressedAt = platform::clock().tickMs();
                press(scancode, sdlModifiers);
            },
            [this, said] {
                const bool walked = m_log.count(0x02) > m_walksBefore && isWalkIdle() && stepQueue().count == 0;
                if (!walked && platform::clock().tickMs() - m_pressedAt < kWalkWaitMs)
                    return false;
                if (!settled(true))
                    return false;
                std::string directions;
                const std::vector<test::WirePacket> walks = m_log.all(0x02);
                for (size_t i = m_walksBefore; i < walks.size(); ++i)
                    directions += " " + std::to_string(walks[i].size() > 1 ? walks[i][1] & 0x07 : -1);
                say(said + ":" + (directions.empty() ? std::string(" no walk") : directions));
                return true;
            });
    }

    void addSteps() override
    {
        step("the account typed", nullptr, [this] {
            if (!settled(true))
                return false;
            say("logged in as \"" + loginSession().accountName + "\"");
            return true;
        });
        for (const RoseKey& key : kRose) {
            addWalkStep(key.name, key.name, key.blockScancode, 0);
            addWalkStep(key.name, "keypad " + std::to_string(key.keypad), keypadDigit(key.keypad), 0);
        }
        addWalkStep("Shift and keypad 8 with NumLock on", "Shift and keypad 8 with NumLock on", keypadDigit(8),
            sdl_mod::kNumLock | sdl_mod::kLeftShift);
        step(
            "digits with NumLock on",
            [this] {
                m_walksBefore = m_log.count(0x02);
                m_saidBefore = m_log.count(0xAD) + m_log.count(0x03);
                for (int32_t scancode : { keypadDigit(1), keypadDigit(2), kKeypadPlus, keypadDigit(3) })
                    press(scancode, sdl_mod::kNumLock);
                press(kKeypadEnter, sdl_mod::kNumLock);
            },
            [this] {
                if (m_log.count(0xAD) + m_log.count(0x03) == m_saidBefore)
                    return false;
                const test::WirePacket said = m_log.count(0xAD) ? m_log.last(0xAD) : m_log.last(0x03);
                say("said \"" + platform::utf16ToUtf8(test::spokenText(said)) + "\", "
                    + std::to_string(m_log.count(0x02) - m_walksBefore) + " walk requests");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_walksBefore = 0;
    size_t m_saidBefore = 0;
    uint32_t m_pressedAt = 0;
};

class HeadlessKeypad : public app_test::HeadlessClientTest {
protected:
    HeadlessKeypad()
        : HeadlessClientTest("600000")
    {
    }
};

// A walk request carries the world direction, the screen direction less one
// (Up, screen direction 0, is north-west, 7). Down and End both step south
// here: the step south-east is blocked where the player then stands, and the
// walk goes round it.
TEST_F(HeadlessKeypad, MovesTheCaretAndWalksWithNumLockOffAndTypesDigitsWithItOn)
{
    EXPECT_EXIT(app_test::playStageSession<KeypadSession>(client.path()), ::testing::ExitedWithCode(0),
        "logged in as \"tester\"\n"
        "Up: 7\nkeypad 8: 7\n"
        "Page Up: 0\nkeypad 9: 0\n"
        "Right: 1\nkeypad 6: 1\n"
        "Page Down: 2\nkeypad 3: 2\n"
        "Down: 4\nkeypad 2: 4\n"
        "End: 4\nkeypad 1: 4\n"
        "Left: 5\nkeypad 4: 5\n"
        "Home: 6\nkeypad 7: 6\n"
        "Shift and keypad 8 with NumLock on: 7\n"
        "said \"12\\+3\", 0 walk requests\n"
        "$");
}

} // namespace keypad_keys
} // namespace
