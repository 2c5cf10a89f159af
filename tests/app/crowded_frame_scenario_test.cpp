// A crowd of things arriving at once, in the running program: the real
// client runs headless against the test server's stage, which puts a shirt
// on every cell round the player in one go, more pieces of the screen to
// redraw than one frame keeps apart. The game area then shows what a whole
// redraw draws.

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
// The shirts lie on every cell of this square round the player but his own.
constexpr int32_t kReach = 7;
constexpr uint32_t kShirtCount = (2 * kReach + 1) * (2 * kReach + 1) - 1;

class CrowdPart final : public test::StagePart {
public:
    void serials(std::vector<test::StageSerials>& out) const override
    {
        out.push_back({ kFirstShirt, kShirtCount, "the crowd of shirts" });
    }
};

class CrowdSession final : public StageScenario {
public:
    CrowdSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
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
                for (int32_t dy = -kReach; dy <= kReach; ++dy) {
                    for (int32_t dx = -kReach; dx <= kReach; ++dx) {
                        if (dx == 0 && dy == 0)
                            continue;
                        packets.push_back(test::worldItemPacket(serial++, fixture::kSampleShirt.graphic, 1,
                            uint16_t(fixture::kSampleCentreX + dx), uint16_t(fixture::kSampleCentreY + dy), 0, 0));
                    }
                }
                m_server->sendToWorldSoon(std::move(packets));
            },
            [this] { return settled(findObjectBySerial(kFirstShirt + kShirtCount - 1) != nullptr); });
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

    test::ShownPicture m_crowded;
};

class HeadlessCrowdedFrame : public app_test::HeadlessClientTest {
protected:
    HeadlessCrowdedFrame()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessCrowdedFrame, ThingsArrivingAtOnceAreDrawnAsAWholeRedrawDrawsThem)
{
    EXPECT_EXIT(
        [this] {
            std::vector<std::unique_ptr<test::StagePart>> parts;
            parts.push_back(std::make_unique<CrowdPart>());
            test::StageWorld stage(std::move(parts));
            StageLog log;
            CrowdSession session(stage, log);
            app_test::playStageScenario(client.path(), stage, log, session);
        }(),
        ::testing::ExitedWithCode(0), "pixels unlike a whole redraw: 0\n$");
}

} // namespace crowded_frame
} // namespace
