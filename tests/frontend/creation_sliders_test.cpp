// The stat and skill sliders: the redistribution's worked cases as a table,
// random move sequences that must keep every invariant, and the knob's
// track.

#include "front_end_test_support.h"

#include "frontend/creation_sliders.h"
#include "gump/gump_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace {

using front_end_test::Screens;

// Keeps every code the group reports, in order, so a test can check both how many events one move
// raised and which code they carried.
struct Listener final : CreationEventListener {
    void onCreationEvent(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// Three sliders in one group, as the profession window makes them.
struct Trio {
    // The group reports code 11 when the first slider's kind is 1 and 12 otherwise. The three
    // sliders take the kinds firstKind, firstKind + 1 and firstKind + 2. Each slider gets its
    // range and value and has its knob placed before it joins the group, so the group starts from
    // the given values.
    Trio(int32_t minimum, int32_t maximum, int32_t total, int32_t fillTarget, std::array<int32_t, 3> values,
        int32_t firstKind)
        : group(total, fillTarget, firstKind == 1 ? 11 : 12, &listener)
    {
        for (int32_t i = 0; i < 3; ++i) {
            auto* slider = new SliderGump();
            slider->setKind(firstKind + i);
            slider->setRange(minimum, maximum);
            slider->setValue(values[size_t(i)]);
            slider->placeKnob();
            gumpLink(slider, nullptr);
            group.addMember(slider);
            sliders[size_t(i)] = slider;
        }
    }
    // Each slider was linked into the gump list by the constructor, so each is closed here rather
    // than left for the fixture.
    ~Trio()
    {
        for (SliderGump* slider : sliders)
            closeGump(slider);
    }
    std::array<int32_t, 3> values() const { return { sliders[0]->value(), sliders[1]->value(), sliders[2]->value() }; }
    // The value is set on the slider first, and the group is told afterwards which kind moved. The
    // group then redistributes starting from that new value.
    void move(int32_t which, int32_t value)
    {
        sliders[size_t(which)]->setValue(value);
        group.onSliderMoved(sliders[size_t(which)]->kind());
    }

    // The listener is declared before the group, so it is built before the group that takes its
    // address and is destroyed after it.
    Listener listener;
    SliderGroup group;
    // These sliders are not owned by the array; ~Trio closes them.
    std::array<SliderGump*, 3> sliders {};
};

// moved is an index from 0 to 2, to is the value that slider is set to, and expected holds all
// three values after the group has redistributed.
struct WorkedCase {
    const char* name;
    int32_t minimum;
    int32_t maximum;
    int32_t total;
    int32_t fillTarget;
    std::array<int32_t, 3> start;
    int32_t moved;
    int32_t to;
    std::array<int32_t, 3> expected;
};

class WorkedCases : public Screens, public ::testing::WithParamInterface<WorkedCase> { };

// Each case uses first kind 1, so exactly one event with code 11 must follow the move, and
// lastMovedKind must be 1 plus the moved index.
TEST_P(WorkedCases, TheOthersGiveOrTakeTheDifference)
{
    const WorkedCase& c = GetParam();
    Trio trio(c.minimum, c.maximum, c.total, c.fillTarget, c.start, 1);
    trio.move(c.moved, c.to);
    EXPECT_EQ(trio.values(), c.expected);
    ASSERT_EQ(trio.listener.codes.size(), 1u);
    EXPECT_EQ(trio.listener.codes[0], 11);
    EXPECT_EQ(trio.group.lastMovedKind(), 1 + c.moved);
}

// StrengthTo20 traced: the values 60, 10, 10 sum to 80. Moving the first slider to 20 frees 40,
// which is split 20 and 20, giving 20, 30, 30. In the fill cases the fill target of 90 exceeds the
// total of 80.
INSTANTIATE_TEST_SUITE_P(Cases, WorkedCases,
    ::testing::Values(WorkedCase { "StrengthDownSplitsEvenly", 10, 60, 80, 80, { 60, 10, 10 }, 0, 10, { 10, 35, 35 } },
        WorkedCase { "StrengthTo20", 10, 60, 80, 80, { 60, 10, 10 }, 0, 20, { 20, 30, 30 } },
        WorkedCase { "AtTheMinimumBGivesAll", 10, 60, 80, 80, { 10, 35, 35 }, 1, 60, { 10, 60, 10 } },
        WorkedCase { "AtTheMaximumBTakesNothing", 0, 50, 100, 100, { 50, 50, 0 }, 0, 0, { 0, 50, 50 } },
        WorkedCase { "ThirdAtMaximumFirstTakesAll", 0, 50, 100, 100, { 0, 50, 50 }, 1, 40, { 10, 40, 50 } },
        WorkedCase { "OddDifferenceBTakesTheLargerShare", 10, 60, 80, 80, { 60, 10, 10 }, 0, 25, { 25, 27, 28 } },
        WorkedCase { "PositiveDifferenceBothGive", 10, 60, 80, 80, { 20, 30, 30 }, 0, 40, { 40, 20, 20 } },
        WorkedCase { "FillStepGoesToTheFirstWithRoom", 10, 60, 80, 90, { 60, 10, 10 }, 0, 60, { 60, 20, 10 } },
        WorkedCase { "FillStepSkipsTooLittleRoom", 10, 60, 80, 90, { 10, 55, 15 }, 0, 10, { 10, 55, 25 } }),
    [](const ::testing::TestParamInfo<WorkedCase>& param) { return std::string(param.param.name); });

class SliderProperties : public Screens { };

// Random moves, by value and by knob position, in any order: every value
// stays inside its slider's range and the group keeps its total.
TEST_F(SliderProperties, RandomMoveSequencesKeepEveryInvariant)
{
    // A fixed seed makes the sequence repeat, so the step number in a failure message points to
    // the same move on every run.
    std::mt19937 random(20261210);
    struct Kind {
        int32_t minimum, maximum, total, firstKind;
        std::array<int32_t, 3> start;
    };
    // The second setup starts kinds at 4, so its group reports code 12 and spans the kinds 4 to 6.
    for (const Kind& kind : { Kind { 10, 60, 80, 1, { 60, 10, 10 } }, Kind { 0, 50, 100, 4, { 50, 50, 0 } } }) {
        Trio trio(kind.minimum, kind.maximum, kind.total, kind.total, kind.start, kind.firstKind);
        for (int32_t step = 0; step < 3000; ++step) {
            // Values are drawn from -20 to 69 and knob positions from -20 to 119. Both reach past
            // each slider's range, so clamping is exercised on both sides.
            const int32_t which = int32_t(random() % 3);
            if (random() % 2)
                trio.move(which, int32_t(random() % 90) - 20);
            else
                trio.sliders[size_t(which)]->onKnobMoved(int32_t(random() % 140) - 20);
            // All invariants are checked after every single move, not only at the end. The values
            // must stay in range, the knob must stay on the track, and the sum must equal the
            // total.
            int32_t sum = 0;
            for (SliderGump* slider : trio.sliders) {
                ASSERT_GE(slider->value(), kind.minimum) << "step " << step;
                ASSERT_LE(slider->value(), kind.maximum) << "step " << step;
                ASSERT_GE(slider->knob()->x(), 0);
                ASSERT_LE(slider->knob()->x(), SliderGump::kTrackLength);
                sum += slider->value();
            }
            ASSERT_EQ(sum, kind.total) << "step " << step;
        }
    }
}

TEST_F(SliderProperties, TheKnobIsHeldOnTheTrack)
{
    // Without a group the knob stays where the drag put it.
    auto* slider = new SliderGump();
    slider->setRange(10, 60);
    slider->setValue(30);
    gumpLink(slider, nullptr);
    SliderKnob& knob = *slider->knob();
    // Dragging 500 pixels right and then 900 pixels left pushes the knob past each end of the
    // track. It must stop at width minus knob width on the right and at 0 on the left.
    knob.onLeftDown(2, 2);
    knob.onDrag(2 + 500, 2);
    EXPECT_EQ(knob.x(), slider->width() - knob.width());
    EXPECT_LE(slider->value(), slider->maximum());
    knob.onDrag(2 - 900, 2);
    EXPECT_EQ(knob.x(), 0);
    EXPECT_EQ(slider->value(), slider->minimum());
    // Releasing the button must end the drag.
    knob.onLeftUp(0, 0);
    EXPECT_FALSE(knob.isDragging());
    closeGump(slider);

    // In a group every knob is placed again after the move.
    Trio trio(10, 60, 80, 80, { 60, 10, 10 }, 1);
    // Dragging the first of 60, 10, 10 to the left end reads as the minimum, 10. The freed 50 is
    // split evenly, 35 and 35, the same result as the first worked case.
    SliderKnob& grouped = *trio.sliders[0]->knob();
    grouped.onLeftDown(2, 2);
    grouped.onDrag(2 - 900, 2);
    EXPECT_EQ(trio.values(), (std::array<int32_t, 3> { 10, 35, 35 }));
    EXPECT_EQ(grouped.x(), 0) << "the minimum stands at the start of the track";
}

// The knob is placed on the scale its value is read from: the minimum at the
// start of the track, the maximum at its end, and between them the first
// pixel that reads back as the value.
TEST_F(SliderProperties, PlacingTheKnobUsesTheScaleTheValueIsReadFrom)
{
    // Two ranges are tried so that a nonzero minimum is covered as well as a zero one.
    for (const auto& [minimum, maximum] : { std::pair { 10, 60 }, std::pair { 0, 50 } }) {
        auto* standalone = new SliderGump();
        gumpLink(standalone, nullptr);
        SliderGump& slider = *standalone;
        slider.setRange(minimum, maximum);
        slider.setValue(maximum);
        // The maximum must sit at 96 minus the knob width, the last position the knob can take.
        const int32_t track = 96 - slider.knobWidth();
        slider.placeKnob();
        EXPECT_EQ(slider.knob()->x(), track) << minimum;
        slider.setValue(minimum);
        slider.placeKnob();
        EXPECT_EQ(slider.knob()->x(), 0) << minimum;
        // Each value is placed and then read back from the knob's x. The pixel just before must
        // read as value minus 1, which proves placement uses the first pixel of the value.
        for (int32_t value = minimum; value <= maximum; ++value) {
            slider.setValue(value);
            slider.placeKnob();
            const int32_t x = slider.knob()->x();
            slider.onKnobMoved(x);
            EXPECT_EQ(slider.value(), value) << "read back at x " << x;
            if (x > 0) {
                slider.onKnobMoved(x - 1);
                EXPECT_EQ(slider.value(), value - 1) << "the pixel before, at x " << x - 1;
            }
        }
        closeGump(standalone);
    }
}

} // namespace
