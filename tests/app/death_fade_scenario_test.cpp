// The death fade in the running program against the test server's stage:
// the server's resurrection screen closes the backpack's window and keeps
// the paperdoll; then the player dies, and while the world darkens under "You are dead." a heap
// of 300 things lands round him and the woman beside him speaks. Their
// redraw requests are dropped (the darkened picture is neither redrawn in
// pieces nor cleared), her words show nowhere, and when the fade ends the
// whole game area is redrawn and what she says then shows. Another player dies in a world
// that plays no music of the server's and logs out while the world still
// fades: the death music ends with the world.

#include "app/frame_present.h"
#include "app/main_window.h"
#include "audio/music_player.h"
#include "fixtures/facet_writer.h"
#include "fixtures/midi_writer.h"
#include "fixtures/sample_scene.h"
#include "gfx/back_buffer.h"
#include "gump/gump_manager.h"
#include "protocol/combat_packets.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"
#include "windows/container_gump.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/speech_services.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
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

// What the woman says while the player's world fades, in narrow and in wide
// text, and once it is over.
constexpr const char* kFadingWords = "Rest now";
constexpr const char16_t* kFadingWideWords = u"Farewell";
constexpr const char16_t* kAfterWords = u"Welcome back";
constexpr uint16_t kWomanBody = 0x191;

bool textOverWoman()
{
    const WorldObject* woman = findObjectBySerial(fixture::kSceneWomanSerial);
    for (CGump* gump : gumpWindowsOfKind(GumpKind::OverheadText)) {
        if (woman && static_cast<BarkGump*>(gump)->overheadOwner() == woman)
            return true;
    }
    return false;
}

std::vector<test::WirePacket> heapPackets(test::StageWorld&)
{
    // She speaks first, so that her words have come once the heap's last
    // thing is there.
    std::vector<test::WirePacket> heap { test::asciiSpeechPacket(
                                             fixture::kSceneWomanSerial, kWomanBody, 0, 0x3B2, 3, "Seer", kFadingWords),
        test::unicodeSpeechPacket(fixture::kSceneWomanSerial, kWomanBody, 0, 0x3B2, 3, "Seer", kFadingWideWords) };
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
        addOpenBackpackSteps();
        step(
            "the resurrection screen", [this] { type("rise\r"); },
            [] {
                Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
                if (pack && pack->isContainer() && findContainerGump(static_cast<ContainerItem&>(*pack)))
                    return false;
                say(std::string("the resurrection screen closes the backpack's window; the paperdoll ")
                    + (findPaperdoll(*player()) ? "stays" : "closes"));
                return true;
            });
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
                const bool shown = textOverWoman() || app_test::journalHolds(kFadingWords)
                    || app_test::journalHolds("Farewell");
                say(std::string("her words during the fade ") + (shown ? "show" : "show nowhere")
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
        step("she speaks after the fade", [this] { type("after\r"); },
            [] {
                if (!textOverWoman() || !app_test::journalHolds("Welcome back"))
                    return false;
                say("her words after the fade show");
                return true;
            });
        addQuitStep();
    }

    size_t m_dirtyAtDeath = 0;
};

class LeaveWhileFading final : public StageScenario {
public:
    LeaveWhileFading(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static bool fading() { return service<DeathFade>().isRunning(); }

    void addSteps() override
    {
        step("the player dies to his music", [this] { type("die\r"); },
            [] { return fading() && musicSystem().currentMusicId() == kDeathMusic; });
        addLogOutSteps();
        step("a while at the main menu", nullptr, [this] {
            if (++m_menuUpdates < kMenuUpdates)
                return false;
            say(std::string("at the menu the death music ")
                + (musicSystem().currentMusicId() == kDeathMusic ? "plays" : "is over"));
            return true;
        });
        addQuitStep();
    }

    // Enough updates over the menu for the music to settle.
    static constexpr int32_t kMenuUpdates = 40;
    int32_t m_menuUpdates = 0;
};

std::vector<std::unique_ptr<test::StagePart>> dyingStage()
{
    auto parts = test::stagePartsWithCue(u"die", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::deathScreenPacket(0) };
    });
    parts.push_back(std::make_unique<test::StageCue>(
        u"rise", [](test::StageWorld&) { return std::vector<test::WirePacket> { test::deathScreenPacket(1) }; }));
    parts.push_back(std::make_unique<test::StageCue>(u"heap", heapPackets));
    parts.push_back(std::make_unique<test::StageCue>(u"after", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::unicodeSpeechPacket(
            fixture::kSceneWomanSerial, kWomanBody, 0, 0x3B2, 3, "Seer", kAfterWords) };
    }));
    return parts;
}

// A server that plays no music of its own: the entering packets lose theirs.
class NoMusic final : public test::StagePart {
public:
    void enter(test::StageWorld&, std::vector<test::WirePacket>& out) override
    {
        std::erase_if(out, [](const test::WirePacket& packet) { return !packet.empty() && packet[0] == 0x6D; });
    }
};

template <typename Session>
[[noreturn]] void playDying(const std::string& directory, bool music)
{
    std::vector<std::unique_ptr<test::StagePart>> parts = dyingStage();
    if (!music)
        parts.push_back(std::make_unique<NoMusic>());
    test::StageWorld stage(std::move(parts));
    StageLog log;
    Session session(stage, log);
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
    EXPECT_EXIT(playDying<DeathFadeSession>(client.path(), true), ::testing::ExitedWithCode(0),
        "the resurrection screen closes the backpack's window; the paperdoll stays\n"
        "during the fade the picture is left alone\n"
        "her words during the fade show nowhere\n"
        "after the fade the game area is redrawn whole\n"
        "her words after the fade show\n$");
}

TEST_F(HeadlessDeathFade, LeavingTheWorldWhileItFadesEndsTheDeathMusic)
{
    // A death piece of one note held for half a minute.
    client.write("music/death.mid", fixture::midiFile({ { 0, 96 * 60, 57, 90 } }, 96, 500000, 0));
    EXPECT_EXIT(playDying<LeaveWhileFading>(client.path(), false), ::testing::ExitedWithCode(0),
        "at the menu the death music is over\n$");
}

} // namespace
