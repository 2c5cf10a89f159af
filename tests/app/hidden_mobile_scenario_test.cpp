// A mobile that becomes hidden, in the running program against the test
// server's stage: the player answers the server's target cursor with the
// woman (her target bar hangs under her), drags her status bar out of the
// world, opens her paperdoll with a double click and his own from the
// menubar, and she speaks. Then the server sends her flags, and the
// player's, with the hidden bit: her paperdoll, her text and her target bar
// close; her status bar stays, as does everything of the player's.

#include "data/targeting.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "support/stage_cue.h"
#include "support/window_input.h"
#include "windows/menubar.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kHidingWoman = fixture::kSceneWomanSerial;
constexpr uint32_t kHidingAimCursor = 0x00B2B2B2;
constexpr uint8_t kHiddenFlag = 0x80;

// Her serial ties the session's clicks and checks to the stage cues that speak for her and flag
// her hidden.
class HiddenMobileSession final : public StageScenario {
public:
    HiddenMobileSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // Null both when no object has her serial and when the object is not a mobile, so the cast
    // only ever sees a mobile.
    static Mobile* woman()
    {
        WorldObject* object = findObjectBySerial(kHidingWoman);
        return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
    }
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    void pointAtWoman(int32_t& x, int32_t& y) { findOnScreen(kHidingWoman, x, y); }

    // The steps run in this order, each action followed by a wait on its condition. The target bar
    // needs the cursor from "aim" still active, and the hide check needs every window opened
    // before it.
    void addSteps() override
    {
        step("the server asks for a target", [this] { type("aim\r"); },
            [] { return targetingState().targetingActive; });
        step("her target bar",
            [this] {
                int32_t x = 0, y = 0;
                pointAtWoman(x, y);
                // This click answers the server's target cursor, and the answer is what raises her
                // target bar.
                click(x, y);
            },
            [] { return findTargetGump(kHidingWoman) != nullptr; });
        step("her status bar dragged out of the world",
            [this] {
                int32_t x = 0, y = 0;
                pointAtWoman(x, y);
                // The drag starts on her and moves 10 pixels so it counts as a drag. It is
                // released at 560,420, which puts her status bar outside the world.
                test::dragAt(window(), x, y, x + 10, y + 10, 560, 420);
            },
            [this] { return settled(findStatusGumpOf(kHidingWoman) != nullptr); });
        step("her paperdoll",
            [this] {
                int32_t x = 0, y = 0;
                pointAtWoman(x, y);
                doubleClick(x, y);
            },
            [] { return woman() && findPaperdoll(*woman()); });
        step("his paperdoll from the menubar",
            [this] {
                int32_t x = 0, y = 0;
                menubar()->bringToFront(false);
                // This point lies 10 pixels inside the menubar button at index 1, the one the step
                // opens his paperdoll with.
                pointOf(menubar()->button(1), 10, 10, x, y);
                click(x, y);
            },
            [] { return player() && findPaperdoll(*player()); });
        step("she speaks", [this] { type("hail\r"); }, [] { return woman() && newestText(woman()); });
        step("she and he are hidden", [this] { type("hide\r"); },
            [this] {
                const Mobile* her = woman();
                // This waits until both her flags and the player's carry the hidden bit, and only
                // then reads which windows survived.
                if (!settled(her && (her->flags & kHiddenFlag) && player() && (player()->flags & kHiddenFlag)))
                    return false;
                // These two lines must match, word for word, the pattern the test expects on
                // stderr.
                say(std::string("her paperdoll ") + (findPaperdoll(*her) ? "stays" : "closed") + ", her text "
                    + (newestText(her) ? "stays" : "closed") + ", her target bar "
                    + (findTargetGump(kHidingWoman) ? "stays" : "closed"));
                say(std::string("her status bar ") + (findStatusGumpOf(kHidingWoman) ? "stays" : "closed")
                    + ", his paperdoll " + (findPaperdoll(*player()) ? "stays" : "closed"));
                return true;
            });
        addQuitStep();
    }
};

// Her speech needs her graphic, taken from the sample scene entry with her serial. If she has no
// entry, no packet is sent and the "she speaks" step never completes.
std::vector<test::WirePacket> womanSpeaks(test::StageWorld&)
{
    for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries()) {
        if (entry.serial == kHidingWoman)
            return { test::asciiSpeechPacket(kHidingWoman, entry.graphic, 0, 0x3B2, 3, "Mirela", "Well met.") };
    }
    return {};
}

// Both flag packets go out in one answer to "hide": hers first, then the player's.
std::vector<test::WirePacket> bothHide(test::StageWorld& stage)
{
    std::vector<test::WirePacket> out;
    stage.flagFigure(kHidingWoman, kHiddenFlag, out);
    stage.flagFigure(stage.playerSerial(), kHiddenFlag, out);
    return out;
}

// The "aim" cue answers with a fixed-length 0x6C packet: a zero byte, the cursor id, another zero
// byte and twelve zero bytes.
[[noreturn]] void playHiddenMobile(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"aim", [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed).u8(0).u32(kHidingAimCursor).u8(0).fill(12, 0).bytes()
        };
    });
    // Each cue fires on the text typed in the session, so "hail" and "hide" here must match the
    // type() calls in the steps.
    parts.push_back(std::make_unique<test::StageCue>(u"hail", womanSpeaks));
    parts.push_back(std::make_unique<test::StageCue>(u"hide", bothHide));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    HiddenMobileSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessHiddenMobile : public app_test::HeadlessClientTest {
protected:
    HeadlessHiddenMobile()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessHiddenMobile, AHiddenMobileLosesItsPaperdollTextsAndTargetBarButKeepsItsStatusBar)
{
    // The session runs in a child process that must exit with code 0. Its stderr must end, through
    // the $ anchor, with exactly the two reported lines.
    EXPECT_EXIT(playHiddenMobile(client.path()), ::testing::ExitedWithCode(0),
        "her paperdoll closed, her text closed, her target bar closed\n"
        "her status bar stays, his paperdoll stays\n$");
}

} // namespace
