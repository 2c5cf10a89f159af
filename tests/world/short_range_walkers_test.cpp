// Every walker of the world that cycles over a range of frames the data or
// a server gives (a mobile's action, forward, backward or there and back;
// an animated tile of the animation table), given a range of one frame or
// of none: it shows the one image at each step and never a frame past it.
// (The effects' art walk is the effect tests' table.)
#include "world_fixture.h"

#include "fixtures/hue_writer.h"
#include "world/anim_data.h"
#include "world/mobile_animation.h"

#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

enum class Walker : uint8_t { MobileAction, TileAnimation };

struct ShortRange {
    const char* name;
    Walker walker;
    int32_t frames;
    bool backward;
    bool pingPong;
};

const ShortRange kShortRanges[] = {
    { "ActionOfOneFrame", Walker::MobileAction, 1, false, false },
    { "ActionOfOneFrameBackward", Walker::MobileAction, 1, true, false },
    { "ActionOfOneFrameThereAndBack", Walker::MobileAction, 1, false, true },
    { "ActionOfOneFrameBackwardThereAndBack", Walker::MobileAction, 1, true, true },
    { "ActionOfNoFrames", Walker::MobileAction, 0, false, false },
    { "ActionOfNoFramesBackward", Walker::MobileAction, 0, true, false },
    { "ActionOfNoFramesThereAndBack", Walker::MobileAction, 0, false, true },
    { "ActionOfNoFramesBackwardThereAndBack", Walker::MobileAction, 0, true, true },
    { "TileOfOneFrame", Walker::TileAnimation, 1, false, false },
    { "TileOfNoFrames", Walker::TileAnimation, 0, false, false },
};

void PrintTo(const ShortRange& row, std::ostream* out) { *out << row.name; }

class ShortRangeWalkers : public WorldTest, public testing::WithParamInterface<ShortRange> {
protected:
    AnimatingMobiles list;
    ScopedWorldService<MobileAnimator> animatorGuard { list };
};

// The frames a mobile's action shows, from its start to its end.
std::vector<int32_t> actionFrames(AnimatingMobiles& list, Mobile& mobile, const ShortRange& range)
{
    // Twice over, so that each turn of the walk is taken.
    mobile.playAnimation(9, range.frames, 0, 2, range.backward, range.pingPong);
    std::vector<int32_t> shown { mobile.frame };
    for (int32_t call = 0; call < 40 && mobile.animationRunning; ++call) {
        list.stepEffects();
        if (mobile.animationRunning)
            shown.push_back(mobile.frame);
    }
    EXPECT_FALSE(mobile.animationRunning) << "the action ends";
    return shown;
}

// The first image's offset of the animated tile; every other offset differs
// from it and from each other, so a step past the range shows another.
constexpr int8_t kTileFirstOffset = 3;

// The offsets an animated tile shows over 40 updates.
std::vector<int32_t> tileOffsets(int32_t frames)
{
    constexpr int32_t kGraphic = 0x1234;
    const std::vector<uint8_t> file = fixture::animDataFile(AnimDataTable::kRecordCount, [frames](int32_t graphic) {
        fixture::AnimDataEntry entry;
        if (graphic == kGraphic) {
            entry.frameOffsets[0] = kTileFirstOffset;
            for (size_t i = 1; i < entry.frameOffsets.size(); ++i)
                entry.frameOffsets[i] = int8_t(10 + i);
            entry.frameCount = uint8_t(frames);
            entry.interval = 1;
        }
        return entry;
    });
    AnimDataTable& table = animDataTable();
    const auto saved = std::make_unique<AnimDataTable>(table);
    EXPECT_TRUE(table.load(file));
    std::vector<int32_t> shown;
    for (int32_t update = 0; update < 40; ++update) {
        table.beginUpdate();
        int8_t offset = -1;
        if (table.stepObject(kGraphic, offset))
            shown.push_back(offset);
    }
    EXPECT_FALSE(shown.empty()) << "the tile was due";
    table = *saved;
    return shown;
}

TEST_P(ShortRangeWalkers, ShowTheOneImageAndNeverAFramePastIt)
{
    const ShortRange& range = GetParam();
    std::vector<int32_t> shown;
    int32_t oneImage = 0;
    if (range.walker == Walker::MobileAction) {
        Mobile* mobile = addMobile(0x100, kCentreX + 1, kCentreY + 1);
        ASSERT_TRUE(mobile);
        shown = actionFrames(list, *mobile, range);
    } else {
        shown = tileOffsets(range.frames);
        oneImage = kTileFirstOffset;
    }
    for (size_t step = 0; step < shown.size(); ++step)
        EXPECT_EQ(shown[step], oneImage) << "step " << step;
}

INSTANTIATE_TEST_SUITE_P(Ranges, ShortRangeWalkers, testing::ValuesIn(kShortRanges),
    [](const testing::TestParamInfo<ShortRange>& row) { return std::string(row.param.name); });

}
} // namespace test
