// The server-stored settings polled on the game clock, in the running program
// against the test server's stage on a shard that keeps the settings: the
// player's macros file is edited while he plays, and the next poll sends it,
// alone, five minutes of game time after the last exchange and not before;
// an ignore list edited at the same time, too large for one request, stays.
// The idle minutes pass on a clock sped up further once he is in the world.

#include "app/scenario_runner.h"
#include "data/server_config_store.h"
#include "platform/clock.h"
#include "support/fast_clock.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace settings_poll {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kServerStoredSettingsFlag = 0x2;
constexpr uint8_t kConfigFilePacket = 0xD0;
// The macros file's travelling number.
constexpr uint8_t kMacrosNumber = 11;
// How much faster than real time the idle minutes pass.
constexpr uint32_t kIdleSpeedUp = 60;
// The pace of the stage's sessions.
constexpr uint32_t kPlaySpeedUp = 5;
constexpr uint32_t kFiveMinutesMs = 300000;
// The idle time passes in steps of this much game time, past the five minutes.
constexpr uint32_t kIdleStepMs = 25000;
constexpr uint32_t kIdleSteps = 13;

// An ignore list edited too: names that hardly compress, so many that even
// compressed they do not fit one request (the file itself is well within the
// bound of a player's file); the poll leaves it out.
std::string tooLargeIgnoreList()
{
    std::string names;
    uint32_t seed = 12345;
    while (names.size() < 12000) {
        for (int letter = 0; letter < 10; ++letter) {
            seed = seed * 1103515245u + 12345u;
            names += char('a' + (seed >> 16) % 26);
        }
        names += "\r\n";
    }
    return names;
}

class SettingsPollSession final : public StageScenario {
public:
    SettingsPollSession(test::StageWorld& stage, StageLog& log, test::FastClock& clock, std::string directory)
        : StageScenario(stage)
        , m_log(log)
        , m_clock(clock)
        , m_directory(std::move(directory))
    {
    }

private:
    // The numbers of the files the client sent since the edit.
    std::string sentNumbers() const
    {
        std::string numbers;
        const std::vector<test::WirePacket> sent = m_log.all(kConfigFilePacket);
        for (size_t i = m_sentBefore; i < sent.size(); ++i)
            numbers += (numbers.empty() ? "" : " ") + (sent[i].size() > 3 ? std::to_string(sent[i][3]) : "?");
        return numbers;
    }

    void addSteps() override
    {
        step("the settings kept by the server", nullptr,
            [this] { return settled(serverConfigStore().isEnabled() && player() != nullptr); });
        step(
            "the macros edited",
            [this] {
                std::filesystem::create_directories(m_directory + "/Desktop/common");
                std::ofstream(m_directory + "/Desktop/common/macros.txt", std::ios::binary)
                    << "F7 0 0 0\r\nOpen Journal\r\n########\r\n";
                std::ofstream(m_directory + "/ignore.lst", std::ios::binary) << tooLargeIgnoreList();
                m_sentBefore = m_log.count(kConfigFilePacket);
                m_lastExchange = serverConfigStore().lastPollTime();
                m_clock.setSpeedUp(kIdleSpeedUp);
            },
            [] { return true; });
        // The minutes pass in steps shorter than a step may wait.
        for (uint32_t minutes = 1; minutes <= kIdleSteps; ++minutes) {
            step("a while passes", nullptr, [this, minutes] {
                return m_log.count(kConfigFilePacket) != m_sentBefore
                    || platform::clock().tickMs() - m_lastExchange >= minutes * kIdleStepMs;
            });
        }
        step("the file sent", nullptr,
            [this] {
                if (m_log.count(kConfigFilePacket) == m_sentBefore)
                    return false;
                m_clock.setSpeedUp(kPlaySpeedUp);
                const uint32_t after = platform::clock().tickMs() - m_lastExchange;
                say("sent " + sentNumbers() + " "
                    + (after < kFiveMinutesMs             ? "before five minutes (" + std::to_string(after) + " ms)"
                            : after < kFiveMinutesMs + 30000 ? "five minutes after the last exchange"
                                                             : "late (" + std::to_string(after) + " ms)"));
                return true;
            });
        // The close sends the files and waits for the server's confirmation;
        // the server goes away instead.
        step("one close of the window", [this] { post({ platform::MessageKind::Close, 0, 0, 0, 0 }); },
            [this] { return settled(serverConfigStore().isQuitPending()); });
        step("the server goes away", [this] { m_server->dropClientsSoon(); }, [] { return false; });
    }

    StageLog& m_log;
    test::FastClock& m_clock;
    std::string m_directory;
    size_t m_sentBefore = 0;
    uint32_t m_lastExchange = 0;
};

[[noreturn]] void playSettingsPoll(const std::string& directory)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    test::FastClock clock(5000, kPlaySpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    test::StageWorld stage;
    StageLog log;
    log.attach(server, stage);
    SettingsPollSession session(stage, log, clock, directory);
    session.attachServer(server);
    const int code = test::runClientAgainstServer(server, directory, session);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessSettingsPoll : public app_test::HeadlessClientTest {
protected:
    HeadlessSettingsPoll()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessSettingsPoll, AnEditedFileIsSentAloneFiveMinutesAfterTheLastExchange)
{
    EXPECT_EXIT(playSettingsPoll(client.path()), ::testing::ExitedWithCode(0),
        "sent 11 five minutes after the last exchange\n");
}

} // namespace settings_poll
} // namespace
