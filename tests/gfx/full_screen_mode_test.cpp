#include "gfx/full_screen_mode.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct ModeCase {
    const char* name;
    bool inWorld;
    const char* fullScreenRes;
    std::pair<int32_t, int32_t> screen;
    std::pair<int32_t, int32_t> expected;
};

class FullScreenMode : public testing::TestWithParam<ModeCase> { };

TEST_P(FullScreenMode, ChoosesTheModeAndFallsBack)
{
    const ModeCase& c = GetParam();
    int32_t width = 0;
    int32_t height = 0;
    chooseFullScreenMode(c.inWorld, c.fullScreenRes, c.screen.first, c.screen.second, width, height);
    EXPECT_EQ(std::make_pair(width, height), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, FullScreenMode,
    testing::Values(ModeCase { "InWorld", true, "800x600", { 1024, 768 }, { 800, 600 } },
        ModeCase { "OutsideTheWorld", false, "800x600", { 1024, 768 }, { 640, 480 } },
        ModeCase { "TheWholeScreen", true, "1024x768", { 1024, 768 }, { 1024, 768 } },
        ModeCase { "LargerThanTheScreenFallsBack", true, "1280x1024", { 1024, 768 }, { 640, 480 } },
        ModeCase { "TallerThanTheScreenFallsBack", true, "800x800", { 1024, 768 }, { 640, 480 } },
        ModeCase { "AnUnknownScreenTakesTheSetting", true, "1280x1024", { 0, 0 }, { 1280, 1024 } },
        ModeCase { "Unparsable", true, "wide", { 1024, 768 }, { 640, 480 } },
        ModeCase { "AbsurdSize", true, "100000x100000", { 0, 0 }, { 640, 480 } },
        ModeCase { "BelowTheGameSize", true, "320x200", { 1024, 768 }, { 640, 480 } }),
    [](const testing::TestParamInfo<ModeCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FullScreenRes, ParsesLikeTheSettingsFileWritesIt)
{
    int32_t w = 0, h = 0;
    EXPECT_TRUE(parseFullScreenRes(" 1024x768", w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_TRUE(parseFullScreenRes("800x600 trailing", w, h));
    EXPECT_EQ(w, 800);
    EXPECT_FALSE(parseFullScreenRes("800 x600", w, h));
    EXPECT_FALSE(parseFullScreenRes("800x", w, h));
    EXPECT_FALSE(parseFullScreenRes("", w, h));
    EXPECT_EQ(w, 800) << "a refused text leaves the values alone";
}

} // namespace
