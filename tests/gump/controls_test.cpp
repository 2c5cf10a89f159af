// Buttons, label buttons, thumbs and toggles.
#include "gump_test_support.h"

#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/simple_button.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "text/text_surface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;

// A window that counts what its controls tell it.
class Window : public PageGump {
public:
    // Placed so that a control at (10, 10) inside it lands at screen (110, 110), the area the
    // pixel-format test reads back.
    Window()
        : PageGump(100, 100, 200, 150, 0x0001)
    {
    }
    // Counts the change notices its controls send; a toggle sends one when a release flips it, a
    // disabled one sends none.
    void onControlChanged(CGump*) override { ++changes; }
    // Its face is its page, which the tests never paint again.
    bool lookKey(uint64_t& key) override
    {
        // Answering a key taken from its page makes the window's own look stay the same, so in the
        // recomposition test only the control's rectangle can show up among the changed ones.
        key = faceLookKey();
        return true;
    }
    // Keeps only the latest drag report; the dragged-thumb test reads position 50 of range 92 from
    // here.
    void onSlider(int32_t position, int32_t range, CGump*) override
    {
        lastPosition = position;
        lastRange = range;
        ++slides;
    }
    // Only the position is kept, so `releasedAt` tells where the thumb stood when it was let go.
    void onSliderReleased(int32_t position, int32_t, CGump*) override { releasedAt = position; }
    // Filled by `forwardButtonToOwner` when the button passes its id.
    void onCommand(int32_t id) override { commands.push_back(id); }
    // The target that buttons built with `onParent<&Window::fired>` call.
    void fired() { ++fires; }

    int32_t changes = 0;
    int32_t slides = 0;
    // -1 means no slider report has come yet; real reports are never negative in these tests.
    int32_t lastPosition = -1;
    int32_t lastRange = -1;
    int32_t releasedAt = -1;
    int32_t fires = 0;
    std::vector<int32_t> commands;
};

class Controls : public Desktop {
protected:
    // The window is linked with no parent, as a top-level entry of the gump list, before any test
    // adds controls.
    Controls()
    {
        window = new Window;
        gumpLink(window, nullptr);
    }

    // Links the control under the window and hands it back with its own type, so a test can build,
    // add and use it in one line.
    template <typename Control>
    Control* add(Control* control)
    {
        gumpLink(control, window);
        return control;
    }

    Window* window;
};

TEST_F(Controls, ARepeatingButtonFiresOnPressThenAfterTheRepeatDelayOnEveryTick)
{
    // A repeating button fires once on the press itself, before any time has passed.
    Button* button = add(new Button(0, 0, ButtonBehaviour::RepeatOnPress, 0, onParent<&Window::fired>, 100, 101, false));
    button->onLeftDown(1, 1);
    EXPECT_EQ(window->fires, 1);
    EXPECT_EQ(button->currentPage(), 1);
    // Many ticks before the delay is over (a fast machine runs its pointer
    // updates a few milliseconds apart) do not repeat.
    for (int tick = 0; tick < 40; ++tick) {
        clock.advance(Button::kRepeatDelayMs / 40 - 1);
        button->onHoverTick();
    }
    EXPECT_EQ(window->fires, 1) << "the delay";
    // Moves the clock the rest of the way so that the time since the press equals the delay
    // exactly; for a delay of 400 ms the steps would be 9 ms, 360 in all, then this 40.
    clock.advance(Button::kRepeatDelayMs - 40 * (Button::kRepeatDelayMs / 40 - 1));
    button->onHoverTick();
    // Firing at exactly the delay shows the test is "at least the delay", not "more than it".
    EXPECT_EQ(window->fires, 2);
    button->onHoverTick();
    // Once the delay is over, every tick fires with no further time needed.
    EXPECT_EQ(window->fires, 3);
    // Hovered and captured at once, it gets two ticks per update.
    button->onHoverTick();
    button->onHoverTick();
    EXPECT_EQ(window->fires, 5);
    button->onLeftUp(1, 1);
    EXPECT_EQ(window->fires, 5) << "the release does not fire";
    // Page 1 is the pressed face and page 0 the up face.
    EXPECT_EQ(button->currentPage(), 0);
    button->onHoverTick();
    EXPECT_EQ(window->fires, 5);
    // A new press waits the whole delay again.
    button->onLeftDown(1, 1);
    clock.advance(Button::kRepeatDelayMs - 1);
    button->onHoverTick();
    // The press fired (5 to 6), but delay minus 1 ms is short of the delay, so the tick adds
    // nothing.
    EXPECT_EQ(window->fires, 6);
    button->onLeftUp(1, 1);
}

TEST_F(Controls, AClickButtonFiresOnReleaseEvenAwayFromIt)
{
    Button* button = add(new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, onParent<&Window::fired>, 100, 101, false));
    // The capture is set by hand so the release can be seen giving it back.
    pointer.capture = button;
    button->onLeftDown(1, 1);
    EXPECT_EQ(button->currentPage(), 1);
    EXPECT_EQ(window->fires, 0);
    // A release far outside the button still fires, because the press started on it.
    button->onLeftUp(500, 500);
    EXPECT_EQ(window->fires, 1);
    EXPECT_EQ(button->currentPage(), 0);
    EXPECT_EQ(pointer.capture, nullptr);
}

TEST_F(Controls, TheDefaultCallbackPassesTheButtonsId)
{
    Button* button = add(new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, forwardButtonToOwner, 100, 101, false));
    // With the id passed, the default callback hands 42 to the window's `onCommand`.
    button->setId(42);
    button->setPassId(true);
    button->onLeftDown(0, 0);
    button->onLeftUp(0, 0);
    EXPECT_EQ(window->commands, (std::vector<int32_t> { 42 }));
}

TEST_F(Controls, ADisabledToggleNeitherFlipsNorReports)
{
    Button* button = add(new Button(0, 0, ButtonBehaviour::Toggle, 0, onParent<&Window::fired>, 100, 101, false));
    button->setDisabled(true);
    button->onLeftDown(0, 0);
    // The press is still recorded while disabled, which is why the release after re-enabling flips
    // it without a new press.
    EXPECT_TRUE(button->isPressed()) << "a disabled button still takes the press";
    button->onLeftUp(0, 0);
    EXPECT_EQ(button->currentPage(), 0);
    EXPECT_EQ(window->changes, 0);
    EXPECT_EQ(window->fires, 0);
    button->setDisabled(false);
    // No new press: the press from before the disabling still counts.
    button->onLeftUp(0, 0);
    EXPECT_EQ(button->currentPage(), 1);
    EXPECT_EQ(window->changes, 1);
    EXPECT_EQ(window->fires, 1);

    ToggleControl* toggle = add(new ToggleControl(0, 30, 200, 201, 1, 0, "label", false, 202, 203));
    toggle->setDisabled(true);
    toggle->onLeftDown(0, 0);
    // Disabled, the release neither checks the toggle nor sends a change notice.
    toggle->onLeftUp(0, 0);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(window->changes, 1);
    toggle->setDisabled(false);
    toggle->onLeftUp(0, 0);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(window->changes, 2);
}

TEST_F(Controls, ButtonHitTests)
{
    Button* button = add(new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, nullptr, 100, 101, false));
    // The width comes from up art 100.
    EXPECT_EQ(button->width(), 10);
    EXPECT_FALSE(button->containsPoint(0, 0)) << "the up art's transparent corner";
    EXPECT_TRUE(button->containsPoint(1, 0));
    // x 10 lies just past a width of 10.
    EXPECT_FALSE(button->containsPoint(10, 1));
    // With pixel testing off, the whole rectangle counts, transparent corner included.
    button->setPixelHitTest(false);
    EXPECT_TRUE(button->containsPoint(0, 0));

    // Corners (10, 20) to (14, 29) inclusive: 14 − 10 + 1 = 5 wide, rounded up to 6; 29 − 20 + 1 =
    // 10 high.
    Button* spot = Button::hotSpot(10, 20, 14, 29, ButtonBehaviour::ClickOnRelease, 0, nullptr, false);
    add(spot);
    EXPECT_EQ(spot->width(), 6) << "5 wide, made even";
    EXPECT_EQ(spot->height(), 10);
    EXPECT_TRUE(spot->containsPoint(0, 0)) << "a hot spot is hit by its rectangle";
}

// The simple button's rectangle leaves out its left and top edges; it shows
// its pressed art while held, its hover art while the pointer is over it,
// and tells its listener its code on the release.
TEST_F(Controls, ASimpleButtonLeavesOutItsLeftAndTopEdgesAndReportsOnTheRelease)
{
    struct Listener final : SimpleButtonListener {
        void onButtonEvent(int32_t code) override { codes.push_back(code); }
        std::vector<int32_t> codes;
    } listener;
    SimpleButton* button = add(new SimpleButton());
    button->setSize(20, 10);
    // Row 0 and column 0 are outside; the last row and column inside the 20 by 10 size are in.
    EXPECT_FALSE(button->containsPoint(0, 5));
    EXPECT_FALSE(button->containsPoint(5, 0));
    EXPECT_TRUE(button->containsPoint(1, 1));
    EXPECT_TRUE(button->containsPoint(19, 9));
    EXPECT_FALSE(button->containsPoint(20, 5));
    button->setListener(&listener, 7);
    // The three arts are up, hover and pressed, in that order, as the checks below read them.
    button->setArts(100, 101, 102);
    pointer.capture = button;
    button->onLeftDown(3, 3);
    EXPECT_EQ(button->currentArt(), 102);
    EXPECT_TRUE(listener.codes.empty()) << "nothing on the press";
    button->onLeftUp(3, 3);
    EXPECT_EQ(button->currentArt(), 100);
    EXPECT_EQ(pointer.capture, nullptr);
    button->onMouseOver(3, 3);
    EXPECT_EQ(button->currentArt(), 101);
    button->onMouseLeave();
    EXPECT_EQ(button->currentArt(), 100);
    // One code for one press and release; hovering and leaving add none.
    EXPECT_EQ(listener.codes, std::vector<int32_t> { 7 });
}

TEST_F(Controls, TheFlashCycleIsOnForTwoOfTwelveTicks)
{
    Button* button = add(new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, nullptr, 100, 101, false));
    std::string phases;
    // Two full cycles of 12: the 11th and 12th ticks of each are on.
    for (int i = 0; i < 24; ++i) {
        button->tick();
        phases += button->isFlashOn() ? '1' : '0';
    }
    EXPECT_EQ(phases, "000000000011000000000011");
}

struct ThumbCase {
    const char* name;
    int32_t pos;
    int32_t range;
    int32_t expectedY;
};

class ThumbPositions : public Controls, public testing::WithParamInterface<ThumbCase> { };

TEST_P(ThumbPositions, SetPositionMapsOntoTheTrack)
{
    // Track from y 10 to 110, thumb 6 high: y runs 10..104.
    Thumb* thumb = add(new Thumb(0, 10, true, 110, 254));
    // Range 0 or a negative position puts the thumb at the top of the track, and a position past
    // the range stops at the bottom, 104.
    thumb->setPosition(GetParam().pos, GetParam().range);
    EXPECT_EQ(thumb->y(), GetParam().expectedY);
    EXPECT_EQ(thumb->x(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbPositions,
    testing::Values(ThumbCase { "RangeZeroIsTheMinimum", 5, 0, 10 }, ThumbCase { "ZeroIsTheMinimum", 0, 50, 10 },
        ThumbCase { "RangeIsTheMaximum", 50, 50, 104 }, ThumbCase { "JustBelowTheMaximum", 49, 50, 103 },
        ThumbCase { "Half", 25, 50, 57 }, ThumbCase { "PastTheRangeStops", 80, 50, 104 },
        ThumbCase { "NegativeStops", -5, 50, 10 }),
    [](const testing::TestParamInfo<ThumbCase>& param) { return std::string(param.param.name); });

TEST_F(Controls, ADraggedThumbStopsAtItsEndsAndReports)
{
    // A horizontal thumb on a track from x 20 to 120; it can stand from 20 to 112, a range of 112
    // − 20 = 92.
    Thumb* thumb = add(new Thumb(20, 0, false, 120, 254));
    thumb->onLeftDown(2, 2);
    // Dragged 50 pixels right of the press point (2 to 52): x 20 + 50 = 70, reported as position
    // 50 of 92.
    thumb->onDrag(52, 2);
    EXPECT_EQ(thumb->x(), 70);
    EXPECT_EQ(window->lastPosition, 50);
    EXPECT_EQ(window->lastRange, 92);
    thumb->onDrag(500, 2);
    EXPECT_EQ(thumb->x(), 112);
    thumb->onDrag(-500, 2);
    EXPECT_EQ(thumb->x(), 20);
    thumb->onLeftUp(0, 0);
    // The last drag left it at the left end, so the release reports 0.
    EXPECT_EQ(window->releasedAt, 0);
    EXPECT_FALSE(thumb->isDragging());
    thumb->onDrag(52, 2);
    EXPECT_EQ(thumb->x(), 20) << "no drag after the release";
}

TEST_F(Controls, SyncingToAnEmptyTextListLeavesTheThumbAtTheTop)
{
    Thumb* thumb = add(new Thumb(0, 10, true, 110, 254));
    thumb->setPosition(50, 50);
    // An empty list moves the thumb back to the top even though it was set to the bottom just
    // before.
    thumb->syncToTextList({}, 0, 0, 100, 0);
    EXPECT_EQ(thumb->y(), 10);
}

TEST_F(Controls, LabelCentringClampsToZero)
{
    LabelButton* label = add(new LabelButton(0, 0, ButtonBehaviour::ClickOnRelease, 0, nullptr, 100, 101, false));
    label->setText(WString(u"a label far wider than its button"));
    // Centring text wider than the button would give a negative offset, which is clamped to 0.
    EXPECT_EQ(label->labelX(), 0);
    EXPECT_EQ(label->labelY(), 0) << "10 pixels high";
    label->setText(WString(u""));
    // Empty text centres at half the 10-pixel width.
    EXPECT_EQ(label->labelX(), 5);
}

// A label button's words are drawn in 5-5-5 colours (its own, the pressed
// yellow); on a 5-6-5 screen (the switch the Use565 setting turns) the face
// shows them in that form, as it shows its art.
TEST_F(Controls, ALabelButtonShowsItsWordsInTheScreensPixelFormat)
{
    // Up art 500 and pressed art 501 are single-colour 60 by 20 pictures, so any other colour in
    // the read area comes from the words.
    art.add(500, fixture::solidPicture(60, 20, 0x0842));
    art.add(501, fixture::solidPicture(60, 20, 0x1084));
    art.install();
    for (bool is565 : { false, true }) {
        setTextPixelFormat565(is565);
        setGumpArt565(is565);
        auto shown = [is565](uint16_t colour) {
            // Keeps the low five bits and moves the upper ten left by one: 0x7C1F becomes 0xF81F,
            // and 0x0842 becomes 0x1082.
            return is565 ? uint16_t((colour & 0x001F) | ((colour & 0x7FE0) << 1)) : colour;
        };
        auto* label = add(new LabelButton(10, 10, ButtonBehaviour::ClickOnRelease, 0, nullptr, 500, 501, false));
        label->setText(WString(u"ab"));
        label->setLabelColour(0x7C1F);
        // The frame as it is shown: composed, read, and the world put back.
        auto screenInks = [this] {
            std::set<uint16_t> found;
            // Pixels are read inside the present hook, after composing and before the world is put
            // back; the area covers the 60 by 20 label at (110, 110).
            presenter.onPresent = [this, &found] {
                for (int32_t y = 110; y < 130; ++y)
                    for (int32_t x = 110; x < 170; ++x)
                        found.insert(screenPixel(x, y));
            };
            composeAll(true);
            presenter.onPresent = nullptr;
            return found;
        };
        // Up, the face shows the art colour and the label's own colour.
        EXPECT_EQ(screenInks(), (std::set<uint16_t> { shown(0x0842), shown(0x7C1F) })) << "up, 565 " << is565;
        label->onLeftDown(1, 1);
        // Pressed, the art changes to 501 and the words to the pressed yellow.
        EXPECT_EQ(screenInks(), (std::set<uint16_t> { shown(0x1084), shown(0x7FE0) })) << "pressed, 565 " << is565;
        // Closed so the next format's label does not draw over it.
        closeGump(label);
    }
    // The pixel formats are global and go back to 5-5-5 for the tests that follow.
    setTextPixelFormat565(false);
    setGumpArt565(false);
}

TEST_F(Controls, AToggleControlIsOnePixelWiderWhenItsWidthIsOdd)
{
    ToggleControl* toggle = add(new ToggleControl(0, 0, 200, 201, 99, 0, "", false, 202, 203));
    // No font 99: the label measures 0; 9 + 0 + 4 = 13 becomes 14.
    EXPECT_EQ(toggle->width(), 14);
    EXPECT_EQ(toggle->height(), 9);
}

TEST_F(Controls, PressingAControlRaisesItsWindow)
{
    // A second top-level window; the press must bring the control's window back to the head of the
    // list.
    auto* other = new PageGump(0, 0, 10, 10, 0x0002);
    gumpLink(other, nullptr);
    Button* button = add(new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, nullptr, 100, 101, false));
    button->onLeftDown(1, 1);
    EXPECT_EQ(gumpListHead(), window);
    other->bringToFront(false);
    // Once the window is of text kind, pressing its control leaves the other window at the head.
    window->addKind(GumpKind::TextGump);
    button->onLeftDown(1, 1);
    EXPECT_EQ(gumpListHead(), other) << "the mahjong text log is not raised";
}

} // namespace

// Each control answers the look of its face, so that a composition of what
// changed leaves it alone while it keeps its face and composes it again the
// moment its face changes.
TEST_F(Controls, AControlIsComposedAgainOnlyWhenItsFaceChanges)
{
    // Each case builds a fresh control and then changes its face one way.
    struct Case {
        const char* name;
        CGump* (*make)();
        void (*change)(CGump*);
    };
    auto button = [] { return static_cast<CGump*>(new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, nullptr, 100, 101, false)); };
    auto label = [] {
        auto* made = new LabelButton(0, 0, ButtonBehaviour::ClickOnRelease, 0, nullptr, 100, 101, false);
        // Hover art is given so that hovering has a face to change to.
        made->setHoverArt(101);
        return static_cast<CGump*>(made);
    };
    auto toggle = [] { return static_cast<CGump*>(new ToggleControl(0, 30, 200, 201, 1, 0, "label", false, 202, 203)); };
    auto thumb = [] {
        auto* made = new Thumb(0, 10, true, 110, 254);
        made->setHoverArt(100);
        return static_cast<CGump*>(made);
    };
    const Case cases[] = {
        { "button pressed", button, [](CGump* gump) { gump->onLeftDown(1, 1); } },
        { "button disabled", button, [](CGump* gump) { static_cast<Button*>(gump)->setDisabled(true); } },
        { "button hovered", button,
            [](CGump* gump) {
                static_cast<Button*>(gump)->setHoverArt(101);
                gump->onMouseOver(1, 1);
            } },
        { "button flashing", button,
            [](CGump* gump) {
                // Eleven ticks reach the first on phase of the flash cycle, when the flash art
                // shows.
                static_cast<Button*>(gump)->setFlashArt(101);
                for (int tick = 0; tick < 11; ++tick)
                    gump->tick();
            } },
        { "label button pressed", label, [](CGump* gump) { gump->onLeftDown(1, 1); } },
        { "label button hovered", label, [](CGump* gump) { gump->onMouseOver(1, 1); } },
        { "toggle checked", toggle, [](CGump* gump) { gump->onLeftUp(0, 0); } },
        { "thumb hovered", thumb, [](CGump* gump) { gump->onMouseOver(1, 1); } },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        CGump* control = add(item.make());
        // Compose everything, then clear what changed, so the first check sees a baseline with
        // nothing pending.
        composeAll(true);
        gumpRedrawChanged({});
        EXPECT_TRUE(gumpChangedScreenRects().empty()) << "an unchanged face";
        item.change(control);
        gumpRedrawChanged({});
        const std::vector<ScreenRect> changed = gumpChangedScreenRects();
        // After the change, the control's composed rectangle must be among those drawn again.
        EXPECT_NE(std::find(changed.begin(), changed.end(), control->composedBounds()), changed.end());
        // Closed so each case starts with only the window and its page.
        closeGump(control);
    }
}
