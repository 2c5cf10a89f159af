// A stack dragged with Shift held is taken whole, in the running program:
// the real client runs headless against the test server's stage, the Shift
// keys go in as an SDL keyboard reports them (each key event carrying the
// modifiers held once the key went down or came up, made into the window's
// messages by the SDL backend's translation), and the forty coins on the
// ground by the player are dragged through the pointer's press, moves and
// release. With either Shift key held, and with one held while its twin is
// pressed and let go, the pick-up asks for all forty; with no Shift held,
// and once both were let go, the amount window asks how many (a right click
// closes it, lifting nothing).

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"
#include "support/window_input.h"
#include "world/object_interaction.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace shift_drag {

using app_test::StageLog;
using app_test::StageScenario;

// The forty coins on the ground, a cell from the player.
constexpr uint32_t kCoins = 0x40000401;
constexpr uint16_t kCoinCount = 40;
constexpr int32_t kLeftShift = 225;
constexpr int32_t kRightShift = 229;

using KeyEvent = test::PhysicalKeyEvent;

struct ShiftWay {
    const char* name;
    // The Shift keys' events before the drag, and after it.
    std::vector<KeyEvent> before;
    std::vector<KeyEvent> after;
    // Shift is held at the drag: the whole stack is taken.
    bool whole;
};

const std::vector<ShiftWay>& shiftWays()
{
    static const std::vector<ShiftWay> ways = {
        { "no Shift", {}, {}, false },
        { "the left Shift held", { { kLeftShift, true } }, { { kLeftShift, false } }, true },
        { "the right Shift held", { { kRightShift, true } }, { { kRightShift, false } }, true },
        { "the left Shift held, the right one pressed and let go",
            { { kLeftShift, true }, { kRightShift, true }, { kRightShift, false } }, { { kLeftShift, false } }, true },
        { "the right Shift held, the left one pressed and let go",
            { { kRightShift, true }, { kLeftShift, true }, { kLeftShift, false } }, { { kRightShift, false } }, true },
        { "both Shifts pressed and let go",
            { { kLeftShift, true }, { kRightShift, true }, { kRightShift, false }, { kLeftShift, false } }, {}, false },
    };
    return ways;
}

CGump* amountWindow()
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(GumpKind::StackGump))
            return gump;
    }
    return nullptr;
}

class ShiftDragSession final : public StageScenario {
public:
    ShiftDragSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // The key events as SDL's keyboard sends them: each with the modifiers
    // held once it went down or came up.
    void send(const std::vector<KeyEvent>& events) { m_keyboard.send(window(), events); }

    void addDragSteps(const ShiftWay& way)
    {
        step(
            way.name,
            [this, &way] {
                send(way.before);
                m_liftsBefore = m_log.count(0x07);
                m_dropsBefore = m_log.count(0x08);
                int32_t x = 0, y = 0;
                findOnScreen(kCoins, x, y);
                m_releaseAt = test::dragAt(window(), x, y, x + 12, y + 4, x + 16, y + 6);
            },
            [this, &way] {
                if (int32_t(platform::clock().tickMs() - m_releaseAt) <= 0)
                    return false;
                const bool lifted = m_log.count(0x07) > m_liftsBefore && m_log.count(0x08) > m_dropsBefore;
                if (!settled(lifted || amountWindow()))
                    return false;
                if (lifted) {
                    const test::WirePacket lift = m_log.last(0x07);
                    const int32_t amount = lift.size() >= 7 ? lift[5] << 8 | lift[6] : -1;
                    say(std::string(way.name) + ": lifts " + std::to_string(amount));
                } else {
                    say(std::string(way.name) + ": asks how many");
                }
                send(way.after);
                return true;
            });
        step(
            "the amount window closed",
            [this] {
                if (CGump* chooser = amountWindow()) {
                    const ScreenRect rect = chooser->screenRect();
                    rightClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                }
            },
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(kCoins, x, y);
                return settled(!amountWindow() && !dragState().dragging && x >= 0);
            });
    }

    void addSteps() override
    {
        for (const ShiftWay& way : shiftWays())
            addDragSteps(way);
        addQuitStep();
    }

    StageLog& m_log;
    test::PhysicalKeyboard m_keyboard;
    size_t m_liftsBefore = 0;
    size_t m_dropsBefore = 0;
    uint32_t m_releaseAt = 0;
};

class HeadlessShiftDrag : public app_test::HeadlessClientTest {
protected:
    HeadlessShiftDrag()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessShiftDrag, EitherShiftKeyHeldTakesTheWholeStack)
{
    std::string expected;
    for (const ShiftWay& way : shiftWays())
        expected += std::string(way.name) + (way.whole ? ": lifts " + std::to_string(kCoinCount) : ": asks how many") + "\n";
    EXPECT_EXIT(app_test::playStageSession<ShiftDragSession>(client.path()), ::testing::ExitedWithCode(0),
        expected + "$");
}

} // namespace shift_drag
} // namespace
