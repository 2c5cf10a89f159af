/*
 * Tests FrameRenderer by giving it FrameServices whose callbacks only append a name to `calls`, so
 * each test reads back which services one frame used and in what order. `connected` and `shown`
 * feed the two query services. The tests cover the plain frame, the frames with no connection or
 * while hidden, and the death fade's frame counts. A last test checks centreInGameArea's integer
 * halving.
 */
#include "app/frame_render.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class FrameRender : public ::testing::Test {
protected:
    FrameRender()
        : renderer(services())
    {
    }
    // Each lambda captures `this` and reads `connected` or `shown` when it is called, so a test
    // can change those flags after the renderer is built.
    FrameServices services()
    {
        FrameServices s;
        s.hasGameConnection = [this] { return connected; };
        s.isShown = [this] { return shown; };
        s.renderWorldDirtyRects = [this] { calls.push_back("world"); };
        s.redrawAllGumps = [this] { calls.push_back("gumps"); };
        s.refreshSpeechLine = [this] { calls.push_back("speech"); };
        s.darkenGameArea = [this] { calls.push_back("darken"); };
        s.showDeathText = [this] { calls.push_back("dead text"); };
        s.invalidateWholeScreen = [this] { calls.push_back("invalidate"); };
        s.sendResurrectionChoice = [this] { calls.push_back("choice 2"); };
        return s;
    }
    int countOf(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }

    bool connected = true;
    bool shown = true;
    std::vector<std::string> calls;
    FrameRenderer renderer;
};

TEST_F(FrameRender, NothingWithoutAGameConnection)
{
    connected = false;
    renderer.renderFrame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(FrameRender, PlainFrameDrawsWorldThenGumpsThenSpeechLine)
{
    renderer.renderFrame();
    EXPECT_EQ(calls, (std::vector<std::string> { "world", "gumps", "speech" }));
}

TEST_F(FrameRender, DeathFadeShowsTheTextAt16AndSendsTheChoiceAt32)
{
    renderer.startDeathFade();
    std::vector<int> textFrames;
    std::vector<int> choiceFrames;
    // Forty frames run past the choice at 31, so the frames after it show whether the fade has
    // ended and the plain frame is back.
    for (int frame = 1; frame <= 40; ++frame) {
        calls.clear();
        renderer.renderFrame();
        if (countOf("dead text"))
            textFrames.push_back(frame);
        if (countOf("choice 2"))
            choiceFrames.push_back(frame);
        // Through frame 31 every frame darkens the game area and draws no world.
        if (frame <= 31) {
            EXPECT_EQ(countOf("darken"), 1) << frame;
            EXPECT_EQ(countOf("world"), 0) << frame;
        }
    }
    // The counter starts at 1, so frame 15 makes it 16 and frame 31 makes it 32.
    EXPECT_EQ(textFrames, (std::vector<int> { 15 }));
    EXPECT_EQ(choiceFrames, (std::vector<int> { 31 }));
    EXPECT_EQ(renderer.deathFadeCounter(), 0);
    EXPECT_EQ(calls, (std::vector<std::string> { "world", "gumps", "speech" }));
}

TEST_F(FrameRender, HiddenDrawsNothing)
{
    shown = false;
    renderer.renderFrame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(FrameRender, HiddenDeathFadeStillCountsAndSendsTheChoiceOnTime)
{
    renderer.startDeathFade();
    shown = false;
    std::vector<int> choiceFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        calls.clear();
        renderer.renderFrame();
        if (countOf("choice 2"))
            choiceFrames.push_back(frame);
        // While hidden the fade still advances but draws nothing.
        EXPECT_EQ(countOf("darken") + countOf("world") + countOf("gumps") + countOf("speech"), 0) << frame;
    }
    EXPECT_EQ(choiceFrames, (std::vector<int> { 31 }));
    EXPECT_EQ(renderer.deathFadeCounter(), 0);
}

TEST(DeathText, CentredWithHalvesRoundedTowardZero)
{
    int32_t x = 0;
    int32_t y = 0;
    // Each size is halved on its own: 640/2 - 101/2 = 320 - 50 = 270, and 480/2 - 33/2 = 240 - 16
    // = 224.
    centreInGameArea(640, 480, 101, 33, x, y);
    EXPECT_EQ(x, 270);
    EXPECT_EQ(y, 224);
}

} // namespace
