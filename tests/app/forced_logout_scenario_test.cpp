// The server logs the player out while a macro of the player's waits out its
// delay. The real program runs headless against the test server's stage,
// pumped on the client's own thread so that the log-out comes within the
// delay however loaded the machine. The box that tells of the log-out goes
// up at once, and the player is out of the game from then on, not only once
// the box is answered: when the macro's delay ends while the box is up, its
// Open Status opens nothing.

#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "platform/window.h"
#include "support/world_player.h"
#include "windows/macro_runner.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace forced_logout {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint16_t kF2 = 0x71;
constexpr int32_t kF2ScanCode = 60;
// The reason of the log-out the server forces.
constexpr uint8_t kForcedLogout = 9;

constexpr const char* kMacros = "F2 0 0 0\r\nDelay 30\r\nOpen Status\r\n########\r\n";

// The first box shown from the top, or null.
WaitingGump* topBox()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::WaitingGump) && gump->isVisible())
            return static_cast<WaitingGump*>(gump);
    return nullptr;
}

// Any status window shown, the player's or another's.
bool statusShown()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::StatusGump))
            return true;
    return false;
}

class ForcedLogoutSession final : public StageScenario {
public:
    ForcedLogoutSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the macro key",
            [this] {
                const uint32_t keyData = 1u | (uint32_t(kF2ScanCode) << 16);
                post({ platform::MessageKind::KeyDown, kF2, keyData, 0, 0 });
                post({ platform::MessageKind::KeyUp, kF2, keyData | (3u << 30), 0, 0 });
            },
            [] { return macro::macroRunState().running && !statusShown(); });
        step(
            "the server's log-out",
            [this] {
                m_server->sendToWorldSoon(
                    { fixture::ServerPacket(0x53, fixture::ServerPacket::Length::Fixed).u8(kForcedLogout).bytes() });
            },
            [] {
                WaitingGump* box = topBox();
                if (!box)
                    return false;
                say(std::string("the box: \"") + test::messageText(*box) + "\", the macro "
                    + (macro::macroRunState().running ? "still waiting" : "ended"));
                return true;
            });
        step("the macro's end", nullptr, [] {
            if (macro::macroRunState().running)
                return false;
            say(std::string("while the box is up the macro's Open Status opens ")
                + (statusShown() ? "the status" : "nothing"));
            return true;
        });
        addQuitStep();
    }
};

class HeadlessForcedLogout : public app_test::HeadlessClientTest {
protected:
    HeadlessForcedLogout()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kMacros);
    }
};

TEST_F(HeadlessForcedLogout, AMacroWaitingWhenTheServerLogsThePlayerOutActsNoMoreInTheGame)
{
    EXPECT_EXIT(app_test::playStageSessionWithMessenger<ForcedLogoutSession>(
                    client.path(), app_test::MessengerPump::ClientThread),
        ::testing::ExitedWithCode(0),
        "the box: \"You have been logged out by the server.\", the macro still waiting\n"
        "while the box is up the macro's Open Status opens nothing\n");
}

} // namespace
} // namespace forced_logout
