// A server's text query holds the clicks, in the running program against the
// test server's stage: while the query is up, a click on the menubar's
// paperdoll button reaches nothing behind it; once Enter has answered the
// query, the same click opens the paperdoll. The server hears one request
// for the paperdoll in all.

#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/text_query_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace modal_query {

using app_test::StageLog;
using app_test::StageScenario;

// The id the query carries; the answer to it is counted below as packet 0xAC.
constexpr uint16_t kQueryId = 0x51;
// The double click the paperdoll button sends for the player.
constexpr uint8_t kOpenRequest = 0x06;

// Both strings are written with one more byte than their characters, and each length field counts
// that byte: "Name your horse" has 15 characters, so its field holds 16.
test::WirePacket queryPacket()
{
    const std::string title = "Name your horse";
    const std::string description = "A name";
    return fixture::ServerPacket(0xAB)
        .u32(fixture::kSceneHorseSerial)
        .u16(kQueryId)
        .u16(uint16_t(title.size() + 1))
        .text(title, title.size() + 1)
        .u8(0)
        .u8(StringQueryGump::kTextStyle)
        .u32(20)
        .u16(uint16_t(description.size() + 1))
        .text(description, description.size() + 1)
        .bytes();
}

// Null once the query has been answered and closed.
CGump* openQuery() { return test::findGump("Stringquery gump"); }

// False while there is no player yet, as well as when his paperdoll is not open.
bool paperdollOpen() { return player() && findPaperdoll(*player()); }

class ModalQuerySession final : public StageScenario {
public:
    ModalQuerySession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void clickPaperdollButton()
    {
        clickMiddleOf(static_cast<Menubar*>(gumpManager().menubar)->button(kMenubarPaperdoll));
    }

    void addSteps() override
    {
        step(
            "the server's query", [this] { m_server->sendToWorldSoon({ queryPacket() }); },
            [this] { return settled(openQuery() != nullptr); });
        step(
            "the menubar's paperdoll button while the query is up",
            [this] {
                // The request count before the click is the baseline; the last step reports the
                // difference, so requests sent earlier in the session are not counted.
                m_requestsBefore = m_log.count(kOpenRequest);
                // The step waits until the window's left-button release has been taken, so the
                // check runs only after the whole click went through the program, not before the
                // click reached it.
                window().watchTaken([this](const platform::WindowMessage& message) {
                    m_released = m_released || message.kind == platform::MessageKind::LeftButtonUp;
                });
                clickPaperdollButton();
            },
            [this] {
                if (!settled(m_released))
                    return false;
                // The watcher captures this and is dropped as soon as it has done its job.
                window().watchTaken(nullptr);
                say(std::string("with the query up the paperdoll ") + (paperdollOpen() ? "opens" : "stays closed"));
                return true;
            });
        step(
            "the query answered", [this] { type("\r"); },
            [this] { return openQuery() == nullptr && m_log.count(0xAC) == 1; });
        step(
            "the menubar's paperdoll button after the answer", [this] { clickPaperdollButton(); },
            [this] {
                if (!paperdollOpen())
                    return false;
                say("after the answer the paperdoll opens; the server heard "
                    + std::to_string(m_log.count(kOpenRequest) - m_requestsBefore) + " request for it");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_requestsBefore = 0;
    bool m_released = false;
};

class HeadlessModalQuery : public app_test::HeadlessClientTest {
protected:
    HeadlessModalQuery()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessModalQuery, TheServersQueryHoldsTheClicksUntilItIsAnswered)
{
    // The "$" anchors the match at the end of the output, so nothing may follow the two lines.
    EXPECT_EXIT(app_test::playStageSession<ModalQuerySession>(client.path()), ::testing::ExitedWithCode(0),
        "with the query up the paperdoll stays closed\n"
        "after the answer the paperdoll opens; the server heard 1 request for it\n$");
}

} // namespace modal_query
} // namespace
