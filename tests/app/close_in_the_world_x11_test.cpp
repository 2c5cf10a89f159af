// One close of the real window in the world, on a shard that keeps the
// player's settings (the character list's flag 0x02): the whole program in
// its window on an X display of the test's own, closed as the desktop closes
// it (the close button on the title bar under a window manager; the close
// request alone without one). The close is one quit request: the changed
// settings files go up to the shard, the logout request follows them, and
// the program ends once the shard has answered it. The shard's log shows
// what it received.

#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "protocol/login_state.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/x_session.h"

#include "real_window_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::WindowManager;

constexpr uint32_t kServerStoredSettingsFlag = 0x2;

class CloseInTheWorld final : public app_test::RealWindowScenario {
public:
    CloseInTheWorld(const test::XSession& x, WindowManager manager)
        : RealWindowScenario(x)
        , m_managed(manager != WindowManager::None)
    {
    }

private:
    void addSteps() override
    {
        addLogin();
        step("the world shown", nullptr, [this] { return settled(!windowId().empty()); });
        step(
            "the window closed by the desktop",
            [this] {
                const bool asked
                    = m_managed ? x().pressCloseButton(windowId()) : x().sendDeleteRequest(windowId());
                std::fprintf(stderr, "%s\n",
                    asked ? "the window closed"
                          : "the window cannot be closed: its close button is not on the screen");
                if (!asked)
                    endRun(app_test::kStuckExitCode);
            },
            // The program ends by itself once the shard has answered.
            [] { return false; });
    }

    bool m_managed;
};

[[noreturn]] void closeInTheWorld(const fixture::ClientDirectory& client, const test::XSession& x, WindowManager manager)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    // The shard sends the shared settings file, which the player's
    // session then changes by the layout it writes at the close.
    config.worldPackets.push_back(
        fixture::ServerPacket(0xD0).u8(3).bytes(fixture::zlibCompressed("AlwaysRun=on\r\n")).bytes());
    CloseInTheWorld scenario(x, manager);
    app_test::runInRealWindow(client, x, scenario, config, [](test::TestShardServer& server, test::StageWorld& stage) {
        // The shard's log, written as the packets arrive; the logout is
        // answered as a shard answers it.
        server.setGamePacketHook([&stage](const test::WirePacket& packet) -> std::vector<test::WirePacket> {
            if (packet.size() >= 4 && packet[0] == 0xD0) {
                std::fprintf(stderr, "shard: settings file %d\n", int(packet[3]));
                return {};
            }
            if (!packet.empty() && packet[0] == 0xD1) {
                std::fprintf(stderr, "shard: logout request, answered\n");
                return { fixture::ServerPacket(0xD1, fixture::ServerPacket::Length::Fixed).u8(1).bytes() };
            }
            return stage.answer(packet);
        });
    });
}

class WholeClientClose : public ::testing::TestWithParam<WindowManager> { };

TEST_P(WholeClientClose, OneCloseInTheWorldSendsTheSettingsAndTheLogoutAndEndsOnTheShardsAnswer)
{
    test::XSession x(GetParam());
    ASSERT_EQ(x.failure(), "");
    fixture::ClientDirectory client;
    fixture::writeSampleDataSet(client.path());
    client.write("vo.cfg", "MouseThread=off\n");
    // The layout (file 9) goes up before the logout request, and the
    // program ends on the shard's answer with its usual code.
    EXPECT_EXIT(closeInTheWorld(client, x, GetParam()), ::testing::ExitedWithCode(0),
        "the window closed\n(shard: settings file [0-9]+\n)*shard: settings file 9\n(shard: settings file [0-9]+\n)*"
        "shard: logout request, answered\n");
}

INSTANTIATE_TEST_SUITE_P(Desktops, WholeClientClose, ::testing::Values(WindowManager::None, WindowManager::Openbox),
    [](const ::testing::TestParamInfo<WindowManager>& param) {
        return std::string(test::windowManagerName(param.param));
    });

} // namespace
