// A light that comes and goes in the dark, in the running program: the real
// client runs headless against the test server's stage, on the sample data
// with a round light shape added, and the server makes the night fall once
// the player is in the world. A lantern is then put on the ground a few
// cells from the player: its glow is drawn round it at once, beyond its own
// picture, as a whole redraw draws it. When the server takes the lantern away, the glow goes with it
// and the ground round it is as dark as before.

#include "fixtures/facet_writer.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/test_shard_server.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include "fixtures/light_writer.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_world.h"
#include "app/client_scenario.h"
#include "app/main_window.h"
#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace lamp_light {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kLamp = 0x40000B01;
// A lantern: one of the graphics that give light whatever their tile says.
constexpr uint16_t kLampGraphic = 0x3914;
// The lamp's cell from the player's, clear of every figure.
constexpr int32_t kLampDx = 3;
constexpr int32_t kLampDy = -2;
// The night's level, and the glow's shape (id 0, what a placed item without
// a light id of its own shows).
constexpr uint8_t kNight = 26;
constexpr int32_t kGlowSize = 121;
constexpr int8_t kGlowStrength = 31;
// The ring looked at round the lamp's point: out to kRingOuter pixels, its
// own picture (within kRingInner) left out.
constexpr int32_t kRingOuter = 48;
constexpr int32_t kRingInner = 24;

class LampPart final : public test::StagePart {
public:
    void serials(std::vector<test::StageSerials>& out) const override { out.push_back({ kLamp, 1, "the lamp" }); }
};

class LampSession final : public StageScenario {
public:
    LampSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    test::ShownPicture shown() { return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display)); }

    // How many pixels of the ring round (m_x, m_y) differ between the two
    // pictures.
    int32_t ringChanges(const test::ShownPicture& before, const test::ShownPicture& after) const
    {
        int32_t changed = 0;
        for (int32_t y = m_y - kRingOuter; y <= m_y + kRingOuter; ++y) {
            for (int32_t x = m_x - kRingOuter; x <= m_x + kRingOuter; ++x) {
                const bool inner = std::abs(x - m_x) <= kRingInner && std::abs(y - m_y) <= kRingInner;
                if (inner || x < 0 || y < 0 || x >= before.width || y >= before.height)
                    continue;
                if (before.at(x, y) != after.at(x, y))
                    ++changed;
            }
        }
        return changed;
    }

    void addSteps() override
    {
        step(
            "the night",
            [this] {
                m_dark = shown();
                m_server->sendToWorldSoon({ test::overallLightPacket(kNight),
                    test::personalLightPacket(fixture::kScenePlayerSerial, 0) });
            },
            [this] {
                const test::ShownPicture now = shown();
                if (!settled(test::differingPixels(m_dark, now) > 0))
                    return false;
                m_dark = now;
                return true;
            });
        step(
            "the lamp put down",
            [this] {
                m_server->sendToWorldSoon({ test::worldItemPacket(kLamp, kLampGraphic, 1,
                    uint16_t(fixture::kSampleCentreX + kLampDx), uint16_t(fixture::kSampleCentreY + kLampDy), 0, 0) });
            },
            [this] {
                // The player stands in the middle of the game area; a cell
                // is 44 pixels wide and 44 high on the screen.
                m_x = m_session->mainWindow.gameWidth() / 2 + (kLampDx - kLampDy) * 22;
                m_y = m_session->mainWindow.gameHeight() / 2 + (kLampDx + kLampDy) * 22;
                if (!settled(findObjectBySerial(kLamp) != nullptr))
                    return false;
                say(std::string("the glow round the lamp drawn: ") + (ringChanges(m_dark, shown()) > 0 ? "yes" : "no"));
                return true;
            });
        // What shows round it is what a whole redraw draws.
        step(
            "the whole game area drawn again",
            [this] {
                m_lit = shown();
                invalidateWholeScreen();
            },
            [this] {
                if (!settled(true))
                    return false;
                say("pixels round it unlike a whole redraw: " + std::to_string(ringChanges(m_lit, shown())));
                return true;
            });
        step(
            "the lamp taken away", [this] { m_server->sendToWorldSoon({ test::deleteObjectPacket(kLamp) }); },
            [this] {
                if (!settled(findObjectBySerial(kLamp) == nullptr))
                    return false;
                say("pixels round it left lit: " + std::to_string(ringChanges(m_dark, shown())));
                return true;
            });
        addQuitStep();
    }

    test::ShownPicture m_dark;
    test::ShownPicture m_lit;
    int32_t m_x = -1;
    int32_t m_y = -1;
};

class HeadlessLampLight : public app_test::HeadlessClientTest {
protected:
    HeadlessLampLight()
        : HeadlessClientTest("600000")
    {
        // Shape 2 is the one the coloured lights give such a lantern.
        const fixture::LightFileBytes files = fixture::lightFileBytes(
            { fixture::roundLight(0, kGlowSize, kGlowStrength), fixture::roundLight(2, kGlowSize, kGlowStrength) });
        client.write("lightidx.mul", files.index);
        client.write("light.mul", files.data);
    }
};

TEST_F(HeadlessLampLight, ALampPutDownInTheDarkGlowsAndTakesItsGlowAway)
{
    EXPECT_EXIT(
        [this] {
            std::vector<std::unique_ptr<test::StagePart>> parts;
            parts.push_back(std::make_unique<LampPart>());
            test::StageWorld stage(std::move(parts));
            StageLog log;
            LampSession session(stage, log);
            app_test::playStageScenario(client.path(), stage, log, session);
        }(),
        ::testing::ExitedWithCode(0),
        "the glow round the lamp drawn: yes\n"
        "pixels round it unlike a whole redraw: 0\n"
        "pixels round it left lit: 0\n$");
}

} // namespace lamp_light
} // namespace
