// A rider on the sample horse, in the running program against the test
// server's stage: the server sends a man sitting on the horse beside the
// player, then has him ride at a run (the rider's action 24). The horse
// under him must run too: its legs reach out as far as its own running
// record draws them, farther than its walk does. The stride is read from
// the picture the program presents: round a rider's feet, the horse's
// hooves are the only pixels of their colour (a standing figure's shoes
// share it, a rider's legs do not), and in a side view the span of the
// bottom row of hooves is 29 pixels standing, 33 at the walk's widest and
// 37 at the run's widest (25 for either when the legs swing in).

#include "fixtures/facet_writer.h"
#include "fixtures/sample_figures.h"
#include "gump/gump_manager.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kRider = 0x00000E51;
constexpr uint32_t kRiderMount = 0x40000E52;
// Two cells east of the player and two north: the same screen row, to the
// right of him.
constexpr int32_t kRiderDx = 2;
constexpr int32_t kRiderDy = -2;
// Facing east: a side view, drawn from the record's stored direction 1.
constexpr uint8_t kRiderFacing = 2;
constexpr uint16_t kRunningRider = 24;
constexpr uint16_t kRiderFrames = 5;
// Each frame stays for a few drawn frames, so that every one is presented.
constexpr uint8_t kFrameDelay = 2;
// The sample figures' hoof colour (their dark brown).
constexpr uint16_t kHoofColour = uint16_t(10 << 10 | 6 << 5 | 3);

class MountedRiderSession final : public StageScenario {
public:
    MountedRiderSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static Mobile* rider()
    {
        WorldObject* object = findObjectBySerial(kRider);
        return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
    }
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // The span of the lowest row of hoof pixels under the rider, or 0.
    int32_t hoofSpan()
    {
        const Mobile* man = rider();
        if (!man)
            return 0;
        int32_t anchorX = 0, anchorY = 0;
        man->anchorPoint(anchorX, anchorY);
        const WorldScreen& world = worldScreen();
        const GumpScreen& screen = gumpScreen();
        const int32_t x0 = anchorX - world.viewPixelX + screen.gameViewX;
        const int32_t y0 = anchorY - world.viewPixelY + screen.gameViewY;
        const test::ShownPicture picture = test::shownPicture(display());
        for (int32_t y = std::min(y0 + 2, picture.height - 1); y >= std::max(y0 - 8, 0); --y) {
            int32_t left = -1, right = -1;
            for (int32_t x = std::max(x0 - 40, 0); x < std::min(x0 + 40, picture.width); ++x) {
                if (picture.at(x, y) != kHoofColour)
                    continue;
                if (left < 0)
                    left = x;
                right = x;
            }
            if (left >= 0)
                return right - left + 1;
        }
        return 0;
    }

    void addSteps() override
    {
        step(
            "a rider beside the player", [this] { type("ride\r"); },
            [this] {
                const Mobile* man = rider();
                return settled(man && man->layerItem(Mobile::kMountLayer) && hoofSpan() > 0);
            });
        step(
            "the rider runs", [this] { type("gallop\r"); },
            [this] {
                const Mobile* man = rider();
                if (!man)
                    return false;
                if (man->animationRunning) {
                    m_running = true;
                    if (const int32_t span = hoofSpan())
                        m_spans.insert(span);
                    return false;
                }
                if (!m_running)
                    return false;
                std::string seen;
                for (int32_t span : m_spans)
                    seen += " " + std::to_string(span);
                say("the horse's hooves apart:" + seen);
                return true;
            });
        addQuitStep();
    }

    bool m_running = false;
    std::set<int32_t> m_spans;
};

[[noreturn]] void playMountedRider(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"ride", [](test::StageWorld&) {
        const uint16_t x = uint16_t(fixture::kSampleCentreX + kRiderDx);
        const uint16_t y = uint16_t(fixture::kSampleCentreY + kRiderDy);
        return std::vector<test::WirePacket> { test::mobileIncomingPacket(kRider, uint16_t(fixture::kSampleManBody), x,
            y, 0, kRiderFacing, 1,
            { { kRiderMount, fixture::kSampleMountGraphic, uint8_t(Mobile::kMountLayer), 0 } }) };
    });
    parts.push_back(std::make_unique<test::StageCue>(u"gallop", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::animationPacket(
            kRider, kRunningRider, kRiderFrames, 1, false, false, kFrameDelay) };
    }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    MountedRiderSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessMountedRider : public app_test::HeadlessClientTest {
protected:
    HeadlessMountedRider()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessMountedRider, TheServersRunningRiderRidesARunningHorse)
{
    EXPECT_EXIT(playMountedRider(client.path()), ::testing::ExitedWithCode(0), "the horse's hooves apart: 25 29 37\n$");
}

} // namespace
