// The tip window's previous and next buttons in the running program against
// the test server's stage: the server sends a tip of the day, and each
// button asks it for the tip before or after the one shown (0xA7 with the
// tip's number and the direction) and closes the window.

#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "support/stage_cue.h"
#include "windows/tips_gump.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// These are the x positions of the previous and next buttons inside the tips window. clickButton
// matches a child on exactly this value.
constexpr int32_t kPreviousButtonX = 35;
constexpr int32_t kNextButtonX = 251;

test::WirePacket tipPacket(uint32_t number, const std::string& text)
{
    // The packet is a 0xA6 with a zero byte, the tip's number as 32 bits, the text's byte length
    // as 16 bits and then the text. So "Look both ways." sends a length of 15.
    return fixture::ServerPacket(0xA6).u8(0).u32(number).u16(uint16_t(text.size())).text(text, text.size()).bytes();
}

TipsGump* tipWindow()
{
    // The tip window is found by its kind, taking the first in the list and stopping at the first
    // gump that is not valid.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::TipsWindow))
            return static_cast<TipsGump*>(gump);
    }
    return nullptr;
}

class TipRequestSession final : public StageScenario {
public:
    TipRequestSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Clicks 4 pixels into the first child at buttonX. It does nothing at all when no tip is shown
    // or no child sits at that x.
    void clickButton(int32_t buttonX)
    {
        TipsGump* tip = tipWindow();
        for (CGump* child = tip ? tip->firstChild() : nullptr; child; child = child->next()) {
            if (child->x() == buttonX) {
                int32_t x = 4, y = 4;
                child->localToScreen(x, y);
                click(x, y);
                return;
            }
        }
    }

    // Each call adds a pair of steps: type the cue word, then press one button. requests is the
    // total count of 0xA7 packets expected so far, because the log keeps every packet from the
    // start.
    void addButtonSteps(const char* word, const char* button, int32_t buttonX, size_t requests)
    {
        step("a tip", [this, word] { type(std::string(word) + "\r"); }, [this] { return settled(tipWindow() != nullptr); });
        step(
            button, [this, buttonX] { clickButton(buttonX); },
            [this, button, requests] {
                // Both things must happen: enough requests logged and the window gone. The
                // window's absence is also passed through settled.
                if (m_log.count(0xA7) < requests || !settled(tipWindow() == nullptr))
                    return false;
                const test::WirePacket request = m_log.last(0xA7);
                // A 4-byte request is read as a big-endian 16-bit number at offset 1 and a
                // direction byte at offset 3. Any other size prints -1 for both. Pressing previous
                // on tip 7 is expected to give "tip 7 direction 0".
                say(std::string(button) + ": " + std::to_string(m_log.count(0xA7)) + " requests, the last for tip "
                    + std::to_string(request.size() == 4 ? test::be16At(request, 1) : -1) + " direction "
                    + std::to_string(request.size() == 4 ? request[3] : -1) + ", the window closed");
                return true;
            });
    }

    void addSteps() override
    {
        // Previous is pressed on tip 7 and gives the first request. Next is pressed on tip 9 and
        // gives the second, so the counts run 1 and then 2.
        addButtonSteps("tip", "previous", kPreviousButtonX, 1);
        addButtonSteps("another", "next", kNextButtonX, 2);
        addQuitStep();
    }

    StageLog& m_log;
};

[[noreturn]] void playTipRequests(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"tip", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { tipPacket(7, "Look both ways.") };
    });
    // A second cue is added beside the first, so each typed word brings its own tip with its own
    // number.
    parts.push_back(std::make_unique<test::StageCue>(u"another", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { tipPacket(9, "Mind the gap.") };
    }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    TipRequestSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessTipRequests : public app_test::HeadlessClientTest {
protected:
    HeadlessTipRequests()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessTipRequests, PreviousAndNextAskTheServerForTheTipBeforeAndAfter)
{
    EXPECT_EXIT(playTipRequests(client.path()), ::testing::ExitedWithCode(0),
        "previous: 1 requests, the last for tip 7 direction 0, the window closed\n"
        "next: 2 requests, the last for tip 9 direction 1, the window closed\n$");
}

} // namespace
