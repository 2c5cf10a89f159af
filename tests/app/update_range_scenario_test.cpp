// The update range as the player changes it with his macro keys, in the
// running program against the test server's stage, which has given the
// player a range of 5: the colouring of what lies beyond it is switched off
// by its key and the world beyond is drawn again at once; two ranges asked
// for a tick apart leave as one request now and the other once the interval
// has passed, so the word the macro says next reaches the server behind the
// first request alone.

#include "data/view_range.h"
#include "fixtures/server_packet.h"
#include "gfx/screen_rect.h"
#include "platform/clock.h"
#include "support/shown_picture.h"
#include "support/stage_part.h"
#include "support/stage_world.h"
#include "support/world_packets.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
namespace update_range {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint8_t kGivenRange = 5;
constexpr uint32_t kIntervalMs = 750;
// Pixels that change when the colouring goes: the world beyond five tiles
// covers most of the game area.
constexpr int64_t kRecolouredAtLeast = 10000;

// One key asks for two ranges and says a word, an action a tick.
constexpr const char* kMacros = "F7 0 0 0\r\nSetUpdateRange 10\r\nSetUpdateRange 12\r\nSay mark\r\n########\r\n"
                                "F9 0 0 0\r\nToggleRangeColor\r\n########\r\n";

struct FunctionKey {
    uint16_t virtualKey;
    int32_t scanCode;
};
constexpr FunctionKey kF7 { 0x76, 65 };
constexpr FunctionKey kF9 { 0x78, 67 };

// The stage's share: the range it gives the player, and the ranges the
// client asked for before the player said "mark", in the order the server
// read them.
class RangeStagePart final : public test::StagePart {
public:
    void enter(test::StageWorld&, std::vector<test::WirePacket>& out) override
    {
        out.push_back(fixture::ServerPacket(0xC8, fixture::ServerPacket::Length::Fixed).u8(kGivenRange).bytes());
    }
    bool answer(test::StageWorld&, const test::WirePacket& packet, std::vector<test::WirePacket>&) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (packet[0] == 0xC8 && packet.size() > 1)
            m_asked += (m_asked.empty() ? "" : " ") + std::to_string(packet[1]);
        if ((packet[0] == 0xAD || packet[0] == 0x03) && test::spokenText(packet) == u"mark")
            m_beforeMark = m_asked;
        return false;
    }

    std::string beforeMark() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_beforeMark;
    }

private:
    mutable std::mutex m_lock;
    std::string m_asked;
    std::string m_beforeMark = "-";
};

class UpdateRangeSession final : public StageScenario {
public:
    UpdateRangeSession(test::StageWorld& stage, StageLog& log, RangeStagePart& part)
        : StageScenario(stage)
        , m_log(log)
        , m_part(part)
    {
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    void press(FunctionKey key)
    {
        const uint32_t keyData = 1u | (uint32_t(key.scanCode) << 16);
        post({ platform::MessageKind::KeyDown, key.virtualKey, keyData, 0, 0 });
        post({ platform::MessageKind::KeyUp, key.virtualKey, keyData | (3u << 30), 0, 0 });
    }

    void addSteps() override
    {
        // The range the stage gave is the player's; the automatic range
        // asks for 18 once, and the server leaves the player at 5.
        step("the world at range 5", nullptr, [this] {
            if (!m_shown.settled(m_log.count(0xC8) == 1, display()))
                return false;
            m_before = test::shownPicture(display());
            m_firstAskedAt = platform::clock().tickMs();
            return true;
        });
        step(
            "the colouring switched off", [this] { press(kF9); },
            [this] {
                if (!m_shown.settled(!isRangeColorOn(), display()))
                    return false;
                const int64_t changed = test::differingPixels(m_before, test::shownPicture(display()));
                say(std::string("the world beyond the range drawn again: ")
                    + (changed >= kRecolouredAtLeast ? "yes" : "no (" + std::to_string(changed) + " pixels)"));
                return true;
            });
        step("the interval since the first request", nullptr,
            [this] { return platform::clock().tickMs() - m_firstAskedAt > 2 * kIntervalMs; });
        step(
            "two ranges and a word",
            [this] {
                press(kF7);
                m_pressedAt = platform::clock().tickMs();
            },
            [this] {
                if (m_part.beforeMark() == "-")
                    return false;
                say("before the word the server read ranges " + m_part.beforeMark());
                return true;
            });
        step("the second range", nullptr, [this] {
            if (m_log.count(0xC8) < 3)
                return false;
            say("then " + std::to_string(m_log.last(0xC8)[1])
                + ", the interval after: " + (platform::clock().tickMs() - m_pressedAt >= kIntervalMs ? "yes" : "no"));
            return true;
        });
        addQuitStep();
    }

    StageLog& m_log;
    RangeStagePart& m_part;
    test::ScreenSettle m_shown;
    test::ShownPicture m_before;
    uint32_t m_firstAskedAt = 0;
    uint32_t m_pressedAt = 0;
};

[[noreturn]] void playUpdateRange(const std::string& directory)
{
    auto owned = std::make_unique<RangeStagePart>();
    RangeStagePart& part = *owned;
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::move(owned));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    UpdateRangeSession session(stage, log, part);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessUpdateRange : public app_test::HeadlessClientTest {
protected:
    HeadlessUpdateRange()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kMacros);
    }
};

TEST_F(HeadlessUpdateRange, TheColouringKeyRedrawsTheWorldAndASecondRangeWaitsForTheInterval)
{
    EXPECT_EXIT(playUpdateRange(client.path()), ::testing::ExitedWithCode(0),
        "the world beyond the range drawn again: yes\n"
        "before the word the server read ranges 18 10\n"
        "then 12, the interval after: yes\n");
}

} // namespace update_range
} // namespace
