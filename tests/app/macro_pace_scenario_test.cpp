// The pace of the player's macros in the running program, counted in game
// frames between what the test server's stage receives. The server is pumped
// on the client's own thread at every update, so each packet is read in the
// update after the frame that sent it, whatever the machine's load: the frame
// number read then tells the frames apart. One macro bows, waits with Delay 5
// and salutes: the runner does one action a frame and a delay holds its
// length and one frame more, so the salute comes 8 frames after the bow.
// Another puts the sword away with Arm/Disarm, waits 17 and tries Arm/Disarm
// on four frames in a row: the pause after the first is 22 frames, so the
// first two tries are refused with "You must wait to perform another
// action." and the third takes the sword back, 22 frames after it went.

#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "windows/journal.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace macro_pace {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

struct MacroKey {
    uint16_t virtualKey;
    int32_t scanCode;
};
constexpr MacroKey kF2 { 0x71, 60 };
constexpr MacroKey kF3 { 0x72, 61 };

constexpr const char* kMacros = "F2 0 0 0\r\nBow\r\nDelay 5\r\nSalute\r\n########\r\n"
                                "F3 0 0 0\r\nArm/Disarm RightHand\r\nDelay 17\r\nArm/Disarm RightHand\r\n"
                                "Arm/Disarm RightHand\r\nArm/Disarm RightHand\r\nArm/Disarm RightHand\r\n########\r\n";

constexpr const char* kWaitNotice = "You must wait to perform another action.";

// The packets whose arrival frames the session keeps: text commands, lifts,
// drops and wear requests.
constexpr std::array<uint8_t, 4> kWatched { 0x12, 0x07, 0x08, 0x13 };

size_t noticesInJournal()
{
    size_t count = 0;
    for (const JournalEntry& entry : journal().entries())
        count += !entry.wide && entry.narrow == kWaitNotice;
    return count;
}

class MacroPaceSession final : public StageScenario {
public:
    MacroPaceSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

    void updated() override
    {
        StageScenario::updated();
        noteArrivals();
    }

private:
    // The frame number read in the update a packet arrived in, for each
    // watched packet in the order it came.
    void noteArrivals()
    {
        for (size_t i = 0; i < kWatched.size(); ++i) {
            while (m_frames[i].size() < m_log.count(kWatched[i]))
                m_frames[i].push_back(gumpFrameNumber());
        }
    }
    const std::vector<uint32_t>& framesOf(uint8_t id) const
    {
        for (size_t i = 0; i < kWatched.size(); ++i)
            if (kWatched[i] == id)
                return m_frames[i];
        return m_frames[0];
    }

    void press(MacroKey key)
    {
        const uint32_t keyData = 1u | (uint32_t(key.scanCode) << 16);
        post({ platform::MessageKind::KeyDown, key.virtualKey, keyData, 0, 0 });
        post({ platform::MessageKind::KeyUp, key.virtualKey, keyData | (3u << 30), 0, 0 });
    }

    void addSteps() override
    {
        step(
            "the delay macro",
            [this] {
                m_commandsBefore = m_log.count(0x12);
                press(kF2);
            },
            [this] {
                const std::vector<uint32_t>& commands = framesOf(0x12);
                if (commands.size() < m_commandsBefore + 2)
                    return false;
                say("Delay 5: the salute " + std::to_string(commands[m_commandsBefore + 1] - commands[m_commandsBefore])
                    + " frames after the bow");
                return true;
            });
        step(
            "the arm macro",
            [this] {
                m_noticesBefore = noticesInJournal();
                press(kF3);
            },
            [this] {
                const std::vector<uint32_t>& drops = framesOf(0x08);
                const std::vector<uint32_t>& wears = framesOf(0x13);
                // The last try comes a frame after the one that acts.
                if (drops.empty() || wears.empty() || gumpFrameNumber() < wears.front() + 2)
                    return false;
                say("Arm/Disarm: the sword worn again " + std::to_string(wears.front() - drops.front())
                    + " frames after it was put away, after " + std::to_string(noticesInJournal() - m_noticesBefore)
                    + " refusals; " + std::to_string(drops.size()) + " drop, " + std::to_string(wears.size())
                    + " wear");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    std::array<std::vector<uint32_t>, kWatched.size()> m_frames;
    size_t m_commandsBefore = 0;
    size_t m_noticesBefore = 0;
};

class HeadlessMacroPace : public app_test::HeadlessClientTest {
protected:
    HeadlessMacroPace()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kMacros);
    }
};

TEST_F(HeadlessMacroPace, ADelayHoldsItsFramesAndArmDisarmWaitsOutItsPause)
{
    EXPECT_EXIT(app_test::playStageSessionWithMessenger<MacroPaceSession>(
                    client.path(), app_test::MessengerPump::ClientThread),
        ::testing::ExitedWithCode(0),
        "Delay 5: the salute 8 frames after the bow\n"
        "Arm/Disarm: the sword worn again 22 frames after it was put away, after 3 refusals; 1 drop, 1 wear\n");
}

} // namespace
} // namespace macro_pace
