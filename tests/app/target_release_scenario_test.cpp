// A target cursor answered by a quick pair of clicks, in the running program
// against the test server's stage: the server asks for a target and the
// player clicks the woman twice in a row. The first click's release already
// answers the cursor with her, so the second is a click of its own, not the
// second half of a double click that would open her paperdoll.

#include "data/targeting.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/click_counter.h"
#include "platform/clock.h"
#include "support/stage_cue.h"
#include "support/window_input.h"
#include "windows/paperdoll_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kReleaseCursor = 0x00C3C3C3;

uint32_t readU32(const test::WirePacket& packet, size_t at)
{
    if (packet.size() < at + 4)
        return 0;
    return uint32_t(packet[at]) << 24 | uint32_t(packet[at + 1]) << 16 | uint32_t(packet[at + 2]) << 8
        | uint32_t(packet[at + 3]);
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

class TargetReleaseSession final : public StageScenario {
public:
    TargetReleaseSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    static Mobile* woman()
    {
        WorldObject* object = findObjectBySerial(fixture::kSceneWomanSerial);
        return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
    }

    void addSteps() override
    {
        step(
            "the server asks for a target", [this] { type("aim\r"); },
            [this] {
                if (!targetingState().targetingActive)
                    return false;
                m_usesBefore = m_log.count(0x06);
                return true;
            });
        step(
            "two quick clicks on the woman",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                test::doubleClickAt(window(), x, y);
                m_clickedAt = platform::clock().tickMs();
            },
            [this] {
                // Both halves are taken in one pass; well past the double
                // click's time whatever they made has gone out. The clock
                // moves only while the program waits, so this is its time.
                if (!settled(platform::clock().tickMs() - m_clickedAt > 3 * kDoubleClickMs))
                    return false;
                const test::WirePacket answer = m_log.last(0x6C);
                say("the cursor " + std::string(targetingState().targetingActive ? "still up" : "answered")
                    + ", answers " + std::to_string(m_log.count(0x6C)) + " with " + hex(readU32(answer, 7)) + ", uses "
                    + std::to_string(m_log.count(0x06) - m_usesBefore) + ", her paperdoll "
                    + (woman() && findPaperdoll(*woman()) ? "open" : "not open"));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_usesBefore = 0;
    uint32_t m_clickedAt = 0;
};

[[noreturn]] void playTargetRelease(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"aim", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed)
                                                   .u8(0)
                                                   .u32(kReleaseCursor)
                                                   .u8(0)
                                                   .fill(12, 0)
                                                   .bytes() };
    }));
    StageLog log;
    TargetReleaseSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessTargetRelease : public app_test::HeadlessClientTest {
protected:
    HeadlessTargetRelease()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessTargetRelease, ATargetCursorIsAnsweredAtTheFirstReleaseSoASecondQuickClickUsesNothing)
{
    char expected[160];
    std::snprintf(expected, sizeof expected,
        "the cursor answered, answers 1 with 0x%08X, uses 0, her paperdoll not open\n", fixture::kSceneWomanSerial);
    EXPECT_EXIT(playTargetRelease(client.path()), ::testing::ExitedWithCode(0), std::string(expected) + "$");
}

} // namespace
