// A crowd of things arriving at once, in the running program: the real
// client runs headless against the test server's stage, which puts a shirt
// on every cell round the player in one go, more pieces of the screen to
// redraw than one frame keeps apart; and a larger crowd, more pieces than
// the world's list of places to redraw holds. The game area then shows what
// a whole redraw draws.

#include "fixtures/facet_writer.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/test_shard_server.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_world.h"
#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
namespace crowded_frame {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kFirstShirt = 0x40000C00;
// The shirts lie on every cell of a square this many cells round the player
// but his own: 224 shirts, whose pieces the world's redraw list still holds
// apart; and 360, whose pieces it cannot.
constexpr int32_t kReach = 7;
constexpr int32_t kOverflowingReach = 9;

constexpr uint32_t shirtCount(int32_t reach) { return uint32_t((2 * reach + 1) * (2 * reach + 1) - 1); }

class CrowdPart final : public test::StagePart {
public:
    explicit CrowdPart(int32_t reach)
        : m_reach(reach)
    {
    }
    void serials(std::vector<test::StageSerials>& out) const override
    {
        out.push_back({ kFirstShirt, shirtCount(m_reach), "the crowd of shirts" });
    }

private:
    int32_t m_reach;
};

class CrowdSession final : public StageScenario {
public:
    CrowdSession(test::StageWorld& stage, StageLog&, int32_t reach)
        : StageScenario(stage)
        , m_reach(reach)
    {
    }

private:
    test::ShownPicture shown() { return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display)); }

    // How many pixels of the game area differ between the pictures.
    int32_t gameAreaChanges(const test::ShownPicture& a, const test::ShownPicture& b) const
    {
        int32_t changed = 0;
        for (int32_t y = 0; y < m_session->mainWindow.gameHeight(); ++y) {
            for (int32_t x = 0; x < m_session->mainWindow.gameWidth(); ++x) {
                if (a.at(x, y) != b.at(x, y))
                    ++changed;
            }
        }
        return changed;
    }

    void addSteps() override
    {
        step(
            "the crowd put down",
            [this] {
                std::vector<std::vector<uint8_t>> packets;
                uint32_t serial = kFirstShirt;
                for (int32_t dy = -m_reach; dy <= m_reach; ++dy) {
                    for (int32_t dx = -m_reach; dx <= m_reach; ++dx) {
                        if (dx == 0 && dy == 0)
                            continue;
                        packets.push_back(test::worldItemPacket(serial++, fixture::kSampleShirt.graphic, 1,
                            uint16_t(fixture::kSampleCentreX + dx), uint16_t(fixture::kSampleCentreY + dy), 0, 0));
                    }
                }
                m_server->sendToWorldSoon(std::move(packets));
            },
            [this] { return settled(findObjectBySerial(kFirstShirt + shirtCount(m_reach) - 1) != nullptr); });
        step(
            "the whole game area drawn again",
            [this] {
                m_crowded = shown();
                invalidateWholeScreen();
            },
            [this] {
                if (!settled(true))
                    return false;
                say("pixels unlike a whole redraw: " + std::to_string(gameAreaChanges(m_crowded, shown())));
                return true;
            });
        addQuitStep();
    }

    int32_t m_reach;
    test::ShownPicture m_crowded;
};

[[noreturn]] void playCrowd(const std::string& directory, int32_t reach)
{
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::make_unique<CrowdPart>(reach));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    CrowdSession session(stage, log, reach);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessCrowdedFrame : public app_test::HeadlessClientTest {
protected:
    HeadlessCrowdedFrame()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessCrowdedFrame, ThingsArrivingAtOnceAreDrawnAsAWholeRedrawDrawsThem)
{
    EXPECT_EXIT(playCrowd(client.path(), kReach), ::testing::ExitedWithCode(0), "pixels unlike a whole redraw: 0\n$");
}

// More places to redraw than the list holds make the frame a whole redraw.
TEST_F(HeadlessCrowdedFrame, MoreThingsThanTheRedrawListHoldsAreDrawnAsAWholeRedrawDrawsThem)
{
    EXPECT_EXIT(
        playCrowd(client.path(), kOverflowingReach), ::testing::ExitedWithCode(0), "pixels unlike a whole redraw: 0\n$");
}

} // namespace crowded_frame
} // namespace
