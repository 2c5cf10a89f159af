// The death fade in the running program against the test server's stage:
// the player dies, and while the world darkens under "You are dead." a heap
// of 300 things lands round him. Their redraw requests are dropped (the
// darkened picture is neither redrawn in pieces nor cleared), and when the
// fade ends the whole game area is redrawn.

#include "app/frame_present.h"
#include "app/main_window.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_scene.h"
#include "gfx/back_buffer.h"
#include "support/stage_cue.h"
#include "windows/speech_services.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kFirstHeapSerial = 0x40500000;
constexpr int32_t kHeapSize = 300;
constexpr int32_t kHeapSide = 15;

uint16_t heapGraphic()
{
    for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries())
        if (entry.kind == fixture::SceneEntryKind::Ground)
            return entry.graphic;
    return 0;
}

std::vector<test::WirePacket> heapPackets(test::StageWorld&)
{
    std::vector<test::WirePacket> heap;
    for (int32_t i = 0; i < kHeapSize; ++i) {
        const int32_t x = fixture::kSampleCentreX - kHeapSide / 2 + i % kHeapSide;
        const int32_t y = fixture::kSampleCentreY - kHeapSide / 2 + (i / kHeapSide) % kHeapSide;
        heap.push_back(test::worldItemPacket(
            kFirstHeapSerial + uint32_t(i), heapGraphic(), 1, uint16_t(x), uint16_t(y), int8_t(i / 225 * 5), 0));
    }
    return heap;
}

class DeathFadeSession final : public StageScenario {
public:
    DeathFadeSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    BackBuffer& buffer() { return m_session->presenter.backBuffer(); }
    static bool fading() { return service<DeathFade>().isRunning(); }

    size_t colours()
    {
        const BackBuffer& back = buffer();
        std::set<uint16_t> seen(back.pixels(), back.pixels() + size_t(back.width()) * size_t(back.height()));
        return seen.size();
    }

    void addSteps() override
    {
        step("the player dies", [this] { type("die\r"); },
            [this] {
                if (!fading())
                    return false;
                m_dirtyAtDeath = buffer().dirtyRects().size();
                return true;
            });
        step("a heap lands while the world fades", [this] { type("heap\r"); },
            [this] {
                if (!findObjectBySerial(kFirstHeapSerial + kHeapSize - 1))
                    return false;
                const bool guarded = fading() && buffer().dirtyRects().size() == m_dirtyAtDeath
                    && !buffer().isFullRedrawPending() && colours() > 16;
                say(std::string("during the fade the picture is ") + (guarded ? "left alone" : "redrawn or cleared")
                    + (fading() ? "" : " (the fade was over)"));
                return true;
            });
        step("the fade ends", nullptr, [this] {
            if (fading())
                return false;
            const ScreenRect whole { 0, 0, m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight() };
            const auto dirty = buffer().dirtyRects();
            const bool redrawn = buffer().isFullRedrawPending() || !buffer().presentRects().empty();
            const bool all = (dirty.size() == 1 && dirty[0] == whole)
                || (buffer().presentRects().size() == 1 && buffer().presentRects()[0] == whole);
            say(std::string("after the fade the game area is ") + (redrawn && all ? "redrawn whole" : "not redrawn"));
            return true;
        });
        addQuitStep();
    }

    size_t m_dirtyAtDeath = 0;
};

[[noreturn]] void playDeathFade(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"die", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::deathScreenPacket(0) };
    });
    parts.push_back(std::make_unique<test::StageCue>(u"heap", heapPackets));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    DeathFadeSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessDeathFade : public app_test::HeadlessClientTest {
protected:
    HeadlessDeathFade()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessDeathFade, RedrawRequestsWaitForTheEndOfTheFadeWhichRedrawsTheWholeGameArea)
{
    EXPECT_EXIT(playDeathFade(client.path()), ::testing::ExitedWithCode(0),
        "during the fade the picture is left alone\n"
        "after the fade the game area is redrawn whole\n$");
}

} // namespace
