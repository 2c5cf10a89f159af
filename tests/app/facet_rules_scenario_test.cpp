// The first facet's rules on another facet, in the running program against
// the test server's stage: the player enters on the second facet, where the
// rules do not hold of themselves, with a character list whose flags make
// every facet follow them. A double click on the innocent woman in war mode
// then asks first, as it would on the first facet. Without those flags the
// second facet is not ruled: a harmful cursor answered with a click on her
// words goes out at once, while one answered with a click on her body still
// asks.

#include "app/main_window.h"
#include "data/targeting.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "platform/virtual_keys.h"
#include "support/stage_cue.h"
#include "support/stage_world.h"
#include "support/window_input.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "windows/overhead_text.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The general info packet in each test carries this value, so the player enters on facet 1, which
// is the "facet 1" in the expected lines.
constexpr uint8_t kSecondFacet = 1;
// Only the first test ORs this into the character list flags; playUnruledTargets leaves it clear,
// so there the second facet is not ruled.
constexpr uint32_t kEveryFacetRuledFlag = 0x04;

// Holds Tab to reach war mode, then double-clicks the woman and reports which of two outcomes came
// first: a YesNo gump or a logged 0x05 packet.
class FacetRulesSession final : public StageScenario {
public:
    FacetRulesSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void addSteps() override
    {
        // The key-down is posted once; the step completes only when the player mobile exists and
        // its war mode is nonzero.
        step(
            "Tab held", [this] { post({ MessageKind::KeyDown, platform::vk::kTab, test::kTabPressKeyData, 0, 0 }); },
            [] { return player() && player()->warMode != 0; });
        step(
            "the woman attacked",
            [this] {
                int32_t x = 0, y = 0;
                // worldObjectPoint turns the woman's object into a screen point inside the game
                // area's width and height, which the double click then uses.
                test::worldObjectPoint(findObjectBySerial(fixture::kSceneWomanSerial),
                    m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), 2, x, y);
                doubleClick(x, y);
            },
            [this] {
                const bool asked = test::findGump("YesNo gump") != nullptr;
                // Waits until either outcome holds and the screen has settled; without the 0x05
                // count, an attack that skips the question would never end this step.
                if (!settled(asked || m_log.count(0x05) > 0))
                    return false;
                say("on facet " + std::to_string(mapView().currentFacet) + " the attack "
                    + (asked ? "asks first" : "goes out at once"));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
};

constexpr uint32_t kHarmfulCursor = 0x00D4D4D4;
constexpr uint8_t kHarmfulFlag = 1;

// Reads the newest 0x6C packet, and only if more arrived than `before` and it is at least 11
// bytes; bytes 7 to 10 form a big-endian serial, so bytes 00 00 12 34 give 0x1234, compared
// against the woman's serial.
std::string answered(const StageLog& log, size_t before)
{
    const test::WirePacket answer = log.last(0x6C);
    const bool hers = log.count(0x6C) > before && answer.size() >= 11
        && (uint32_t(answer[7]) << 24 | uint32_t(answer[8]) << 16 | uint32_t(answer[9]) << 8 | answer[10])
            == fixture::kSceneWomanSerial;
    return hers ? "goes out at once with her" : "goes out with someone else";
}

class UnruledTargetSession final : public StageScenario {
public:
    UnruledTargetSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Null when her serial is not in the object manager or the object is not a mobile, so
    // newestText gets null rather than a wrong cast.
    static Mobile* woman()
    {
        WorldObject* object = findObjectBySerial(fixture::kSceneWomanSerial);
        return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
    }

    // A click on `where` with a harmful cursor up: the line tells whether it
    // asked first or answered the cursor.
    void addTargetSteps(const char* name, const char* what, std::function<void()> where)
    {
        // The settle test compares against m_answersBefore, taken by the step before, so only a
        // 0x6C sent after this click counts as an answer.
        step(name, std::move(where), [this, what] {
            const bool asked = test::findGump("YesNo gump") != nullptr;
            if (!settled(asked || m_log.count(0x6C) > m_answersBefore))
                return false;
            say(std::string("on facet ") + std::to_string(mapView().currentFacet) + " a harmful cursor on " + what
                + (asked ? " asks first" : " " + answered(m_log, m_answersBefore)));
            return true;
        });
    }

    void addSteps() override
    {
        // Typing "harm" fires the cue that sends the harmful cursor; once targeting is active,
        // "hail" is typed once so the woman's words appear, and the baseline count is refreshed
        // each pass until both hold.
        step("a harmful cursor, then she speaks", [this] { type("harm\r"); },
            [this] {
                if (targetingState().targetingActive && !m_spoke) {
                    m_spoke = true;
                    type("hail\r");
                }
                m_answersBefore = m_log.count(0x6C);
                return settled(targetingState().targetingActive && newestText(woman()) != nullptr);
            });
        addTargetSteps("her words clicked", "her words", [this] {
            // A pixel of a letter: the words take the pointer only there.
            BarkGump* words = newestText(woman());
            GumpPage* face = words ? words->page(0) : nullptr;
            // Scans the page's pixels row by row for the first nonzero one; index i maps to (i %
            // width, i / width), so with width 40, i = 85 gives (5, 2).
            for (int32_t i = 0; face && i < int32_t(face->pixels.size()); ++i) {
                if (face->pixels[size_t(i)] != 0) {
                    int32_t x = 0, y = 0;
                    pointOf(words, i % face->width, i / face->width, x, y);
                    click(x, y);
                    return;
                }
            }
        });
        // A second cursor is needed because the first was answered; the baseline is read again so
        // the earlier answer is not counted.
        step("another harmful cursor", [this] { type("harm\r"); },
            [this] {
                m_answersBefore = m_log.count(0x6C);
                return settled(targetingState().targetingActive);
            });
        addTargetSteps("her body clicked", "her body", [this] {
            int32_t x = 0, y = 0;
            findOnScreen(fixture::kSceneWomanSerial, x, y);
            click(x, y);
        });
        addQuitStep();
    }

    StageLog& m_log;
    // The 0x6C count taken just before a target click; answered and the settle test compare
    // against it.
    size_t m_answersBefore = 0;
    // Keeps the "hail" line to a single send across the repeated checks of its step.
    bool m_spoke = false;
};

std::vector<test::WirePacket> harmfulCursor(test::StageWorld&)
{
    // One fixed-length 0x6C packet: a zero byte, the cursor value, the harmful flag, then twelve
    // zero bytes.
    return { fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed)
                 .u8(0)
                 .u32(kHarmfulCursor)
                 .u8(kHarmfulFlag)
                 .fill(12, 0)
                 .bytes() };
}

std::vector<test::WirePacket> womanWarns(test::StageWorld&)
{
    // Takes the woman's graphic from the sample scene so the speech packet matches her; returns no
    // packets if the scene lacks her serial.
    for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries()) {
        if (entry.serial == fixture::kSceneWomanSerial)
            return { test::asciiSpeechPacket(
                fixture::kSceneWomanSerial, entry.graphic, 0, 0x3B2, 3, "Mirela", "Stand back.") };
    }
    return {};
}

[[noreturn]] void playUnruledTargets(const std::string& directory)
{
    // The stage gets two cues, "harm" and "hail"; the character list flags keep their defaults, so
    // facet 1 is unruled here.
    auto parts = test::stagePartsWithCue(u"harm", harmfulCursor);
    parts.push_back(std::make_unique<test::StageCue>(u"hail", womanWarns));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    UnruledTargetSession session(stage, log);
    test::TestShardConfig config = test::stageShardConfig();
    config.worldPackets.push_back(test::generalInfoPacket(8, { kSecondFacet }));
    app_test::playStageScenario(directory, stage, log, session, config);
}

class HeadlessFacetRules : public app_test::HeadlessClientTest {
protected:
    HeadlessFacetRules()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessFacetRules, TheAttackQuestionIsAskedOnTheSecondFacetWhenTheListRulesEveryFacet)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kEveryFacetRuledFlag;
    config.worldPackets.push_back(test::generalInfoPacket(8, { kSecondFacet }));
    EXPECT_EXIT(app_test::playStageSession<FacetRulesSession>(client.path(), config), ::testing::ExitedWithCode(0),
        "on facet 1 the attack asks first\n$");
}

TEST_F(HeadlessFacetRules, OnAnUnruledFacetAHarmfulCursorOnHerWordsGoesOutAtOnceAndOnHerBodyAsks)
{
    // The body click asks even on the unruled facet, while the words click sends her serial in the
    // answer.
    EXPECT_EXIT(playUnruledTargets(client.path()), ::testing::ExitedWithCode(0),
        "on facet 1 a harmful cursor on her words goes out at once with her\n"
        "on facet 1 a harmful cursor on her body asks first\n$");
}

} // namespace
