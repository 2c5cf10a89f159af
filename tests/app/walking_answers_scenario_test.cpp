// Steps the server answers in ways a plain walk never meets, in the running
// program: the real client runs headless against the test server's stage,
// whose player enters standing thirty high over the ground, greeted by a
// recorded show of one sound, which plays at once when the recording ends.
// The first step off that height is a fall: the player lands with "ouch!"
// over his head. The next step the server answers with the acknowledgement
// of a step the client never asked for: the client asks once to be placed
// again, walks no more until the server places it, and then walks on; the
// name of a thing of the land the player clicked follows it on the screen
// as the view scrolls, and the strips the step's scroll brought in at the
// edges are drawn as a whole redraw draws them. The player's steps sound
// his footsteps on the sound channels.

#include "audio/sound_effects.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/virtual_keys.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "windows/overhead_text.h"
#include "app/client_scenario.h"
#include "app/main_window.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/cell_picking.h"
#include "world/walking.h"
#include "world/world_screen.h"

#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_scene.h"
#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {
namespace walking_answers {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kStartHeight = 30;
// The step requests before the one answered out of turn: a turn and the fall.
constexpr int32_t kPlainRequests = 2;
// How deep the bands along the game area's edges are that a step's scroll
// brings in.
constexpr int32_t kEdgeBand = 30;
// The two sounds of a walker's footsteps.
constexpr uint16_t kFootstepSoundA = 299;
constexpr uint16_t kFootstepSoundB = 300;

// The stage with the player raised on entry and greeted by the show, and a
// server that answers the third step request with the acknowledgement of
// another and places the player again when asked.
class RaisedStart final : public test::StagePart {
public:
    void enter(test::StageWorld& stage, std::vector<test::WirePacket>& out) override
    {
        int32_t x = 0, y = 0;
        stage.cellOf(stage.playerSerial(), x, y);
        stage.placePlayer(x, y, out, kStartHeight);
        out.push_back(test::sequencePacket(0));
        out.push_back(test::soundPacket(1, uint16_t(fixture::kSampleLongSound), uint16_t(x), uint16_t(y), 0));
        out.push_back(test::sequencePacket(1));
    }

    bool answer(test::StageWorld& stage, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet.size() >= 3 && packet[0] == 0x02 && m_requests++ == kPlainRequests) {
            out.push_back(test::walkAcceptedPacket(uint8_t(packet[2] + 7), 1));
            return true;
        }
        if (!packet.empty() && packet[0] == 0x22) {
            int32_t x = 0, y = 0;
            stage.cellOf(stage.playerSerial(), x, y);
            stage.placePlayer(x, y, out);
            return true;
        }
        return false;
    }

private:
    int32_t m_requests = 0;
};

BarkGump* overheadText(std::string_view text)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(GumpKind::OverheadText) && static_cast<BarkGump*>(gump)->text() == text)
            return static_cast<BarkGump*>(gump);
    }
    return nullptr;
}

class ResyncSession final : public StageScenario {
public:
    ResyncSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // One press of the Right key, and the stage's answer to it.
    void addStep(const char* name, std::function<bool()> answered, std::function<void()> then)
    {
        step(
            name, [this] { test::pressKey(window(), platform::vk::kRight); },
            [answered, then, this] {
                noteFootsteps();
                if (!settled(answered() && isWalkIdle()))
                    return false;
                then();
                return true;
            });
    }

    void addSteps() override
    {
        addStep(
            "the turn", [this] { return m_stage.counts().turns == 1; }, [] { });
        addStep(
            "the fall", [this] { return m_stage.counts().stepsTaken == 1 && player()->z == 0; },
            [this] {
                say(std::string("the show's sound played: ") + (m_showHeard ? "yes" : "no"));
                say(std::string("ouch! over the player: ") + (overheadText("ouch!") ? "yes" : "no"));
            });
        addStep(
            "the step answered out of turn", [this] { return m_log.count(0x22) > 0; }, [] { });
        step(
            "a thing of the land named",
            [this] {
                int32_t x = 0, y = 0;
                if (staticOnScreen(x, y))
                    click(x, y);
            },
            [this] {
                const BarkGump* name = textOver(m_thing);
                if (!settled(name != nullptr))
                    return false;
                m_nameX = name->x() + worldScreen().viewPixelX;
                m_nameY = name->y() + worldScreen().viewPixelY;
                return true;
            });
        // East: a step that scrolls the view on both axes.
        step(
            "turning east", [this] { test::pressKey(window(), platform::vk::kPageDown); },
            [this] { return settled(m_stage.counts().turns == 2 && isWalkIdle()); });
        step("walking again", [this] { test::pressKey(window(), platform::vk::kPageDown); },
            [this] {
                noteFootsteps();
                if (!settled(m_stage.counts().stepsTaken == 2 && isWalkIdle()))
                    return false;
                // Where the name stands in the world's pixels: unchanged when
                // it moved on the screen as the view did.
                const BarkGump* name = textOver(m_thing);
                say(std::string("its name followed the view: ")
                    + (name && name->x() + worldScreen().viewPixelX == m_nameX
                                && name->y() + worldScreen().viewPixelY == m_nameY
                            ? "yes"
                            : "no"));
                say("asked to be placed again: " + std::to_string(m_log.count(0x22)));
                say(std::string("the steps sounded footsteps: ") + (m_footstepHeard ? "yes" : "no"));
                return true;
            });
        // Each frame of that step scrolled the view on both axes: the
        // strips that came in at the bottom and the side are drawn as a
        // whole composition draws them.
        step(
            "the whole game area drawn again",
            [this] {
                m_walked = shown();
                invalidateWholeScreen();
            },
            [this] {
                if (!settled(true))
                    return false;
                say("pixels of the edges unlike a whole redraw: " + std::to_string(edgeChanges(m_walked, shown())));
                return true;
            });
        addQuitStep();
    }

    // The thing of the land (a static with an item tile, no server object)
    // nearest the middle of the game area, and a client point over it;
    // false when none shows.
    bool staticOnScreen(int32_t& x, int32_t& y)
    {
        constexpr int32_t kSearchStep = 8;
        constexpr int32_t kPointStep = 3;
        const int32_t width = m_session->mainWindow.gameWidth();
        const int32_t height = m_session->mainWindow.gameHeight();
        int64_t nearestDistance = 0;
        m_thing = nullptr;
        for (int32_t py = 0; py < height; py += kSearchStep) {
            for (int32_t px = 0; px < width; px += kSearchStep) {
                const WorldObject* object = pickWorldObjectAt(px, py);
                if (!object || object->isDynamic() || !object->hasItemTile())
                    continue;
                const int64_t dx = px - width / 2;
                const int64_t dy = py - height / 2;
                if (!m_thing || dx * dx + dy * dy < nearestDistance) {
                    m_thing = object;
                    nearestDistance = dx * dx + dy * dy;
                }
            }
        }
        return test::worldObjectPoint(m_thing, width, height, kPointStep, x, y);
    }
    // The text over that thing, or null (the thing is only compared).
    static BarkGump* textOver(const WorldObject* thing)
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (thing && gump->is(GumpKind::OverheadText) && static_cast<BarkGump*>(gump)->overheadOwner() == thing)
                return static_cast<BarkGump*>(gump);
        }
        return nullptr;
    }

    test::ShownPicture shown()
    {
        return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    }
    // How many pixels differ between the pictures in the bands along the
    // game area's bottom and right edges.
    int32_t edgeChanges(const test::ShownPicture& a, const test::ShownPicture& b) const
    {
        const int32_t width = m_session->mainWindow.gameWidth();
        const int32_t height = m_session->mainWindow.gameHeight();
        int32_t changed = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool edge = y >= height - kEdgeBand || x >= width - kEdgeBand;
                if (edge && a.at(x, y) != b.at(x, y))
                    ++changed;
            }
        }
        return changed;
    }

    // What the sound channels play now.
    void noteFootsteps()
    {
        for (int index = 0; index < kSoundChannelCount; ++index) {
            const SoundChannel* channel = soundEffects().channel(index);
            if (channel && (channel->soundId == kFootstepSoundA || channel->soundId == kFootstepSoundB))
                m_footstepHeard = true;
            if (channel && channel->soundId == fixture::kSampleLongSound)
                m_showHeard = true;
        }
    }

    StageLog& m_log;
    bool m_footstepHeard = false;
    bool m_showHeard = false;
    const WorldObject* m_thing = nullptr;
    test::ShownPicture m_walked;
    int32_t m_nameX = 0;
    int32_t m_nameY = 0;
};

class HeadlessWalkingAnswers : public app_test::HeadlessClientTest {
protected:
    HeadlessWalkingAnswers()
        : HeadlessClientTest("600000")
    {
        // The sample data hold no footsteps: a fifth of a second of quiet each.
        const std::string quiet(kSoundRecordHeaderBytes + 8820, '\0');
        client.addIndexedRecord("soundidx.mul", "sound.mul", kFootstepSoundA, quiet);
        client.addIndexedRecord("soundidx.mul", "sound.mul", kFootstepSoundB, quiet);
    }
};

TEST_F(HeadlessWalkingAnswers, StepsSoundAFallSaysOuchTextsFollowTheViewAndAStepAnsweredOutOfTurnResyncsOnce)
{
    EXPECT_EXIT(
        [this] {
            std::vector<std::unique_ptr<test::StagePart>> parts;
            parts.push_back(std::make_unique<RaisedStart>());
            test::StageWorld stage(std::move(parts));
            StageLog log;
            ResyncSession session(stage, log);
            app_test::playStageScenario(client.path(), stage, log, session);
        }(),
        ::testing::ExitedWithCode(0),
        "the show's sound played: yes\n"
        "ouch! over the player: yes\n"
        "its name followed the view: yes\n"
        "asked to be placed again: 1\n"
        "the steps sounded footsteps: yes\n"
        "pixels of the edges unlike a whole redraw: 0\n$");
}

} // namespace walking_answers
} // namespace
