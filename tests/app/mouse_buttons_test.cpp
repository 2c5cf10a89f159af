#include "gump/mouse_buttons.h"
#include "app/pointer.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct FakeGump {
    explicit FakeGump(std::string gumpName, int32_t x = 0, int32_t y = 0, int32_t w = 100, int32_t h = 100)
        : name(std::move(gumpName))
        , left(x)
        , top(y)
        , width(w)
        , height(h)
    {
    }
    std::string name;
    int32_t left = 0, top = 0, width = 100, height = 100;
    bool valid = true;
    // Another gump made at the same address has another mark.
    uint64_t mark = 1;
    bool visible = true;
    bool bark = false;
    bool wantsLeave = false;
    bool keepsCapture = false;
    // What the gump's release handler does besides being recorded.
    std::function<void()> onRelease;
    // What its leave notice does besides being recorded.
    std::function<void()> onLeave;
    FakeGump* parent = nullptr;
    std::map<std::pair<int32_t, int32_t>, uint32_t> items; // container items by local point
};

CGump* handle(FakeGump& gump) { return reinterpret_cast<CGump*>(&gump); }
FakeGump& fake(CGump* gump) { return *reinterpret_cast<FakeGump*>(gump); }

struct FakeItem {
    explicit FakeItem(uint32_t itemSerial)
        : serial(itemSerial)
    {
    }
    uint32_t serial;
    bool valid = true;
};

WorldObject* handle(FakeItem& item) { return reinterpret_cast<WorldObject*>(&item); }

// A gump manager and world picker that record every call they get.
class FakeTargets final : public PointerTargets, public PointerWorld {
public:
    bool isValid(CGump* gump) override { return fake(gump).valid; }
    uint64_t lifeMark(CGump* gump) override { return fake(gump).valid ? fake(gump).mark : 0; }
    void toLocal(CGump* gump, int32_t& x, int32_t& y) override
    {
        x -= fake(gump).left;
        y -= fake(gump).top;
    }
    CGump* parentOf(CGump* gump) override { return fake(gump).parent ? handle(*fake(gump).parent) : nullptr; }
    CGump* hitTest(int32_t x, int32_t y, GumpHitMode mode) override
    {
        for (FakeGump* gump : stack) {
            if (mode == GumpHitMode::SkipBarks && gump->bark)
                continue;
            if (inside(*gump, x, y))
                return handle(*gump);
        }
        return nullptr;
    }
    CGump* modalGump() override { return modal ? handle(*modal) : nullptr; }
    std::vector<CGump*> topLevelGumps() override
    {
        std::vector<CGump*> list;
        for (FakeGump* gump : stack)
            list.push_back(handle(*gump));
        return list;
    }
    bool isVisible(CGump* gump) override { return fake(gump).visible; }
    bool containsPoint(CGump* gump, int32_t x, int32_t y) override { return inside(fake(gump), x, y); }
    bool isBark(CGump* gump) override { return fake(gump).bark; }
    CGump* childAt(CGump* gump, int32_t, int32_t) override { return gump; }
    bool wantsLeaveNotice(CGump* gump) override { return fake(gump).wantsLeave; }
    bool keepsCapture(CGump* gump) override { return fake(gump).keepsCapture; }
    uint32_t containerItemAt(CGump* gump, int32_t x, int32_t y) override
    {
        auto found = fake(gump).items.find({ x, y });
        return found == fake(gump).items.end() ? 0 : found->second;
    }
    CGump* hoveredGump() override { return hovered; }
    void setHoveredGump(CGump* gump) override { hovered = gump; }
    void leftDown(CGump* gump, int32_t x, int32_t y) override { record("leftDown", gump, x, y); }
    void leftUp(CGump* gump, int32_t x, int32_t y) override
    {
        record("leftUp", gump, x, y);
        if (fake(gump).onRelease)
            fake(gump).onRelease();
    }
    void rightDown(CGump* gump, int32_t x, int32_t y) override { record("rightDown", gump, x, y); }
    void rightUp(CGump* gump, int32_t x, int32_t y) override
    {
        record("rightUp", gump, x, y);
        if (fake(gump).onRelease)
            fake(gump).onRelease();
    }
    void drag(CGump* gump, int32_t x, int32_t y) override { record("drag", gump, x, y); }
    void mouseOver(CGump* gump, int32_t x, int32_t y) override { record("mouseOver", gump, x, y); }
    void mouseLeave(CGump* gump) override
    {
        record("mouseLeave", gump, 0, 0);
        if (fake(gump).onLeave)
            fake(gump).onLeave();
    }
    void hoverTick(CGump* gump) override
    {
        if (recordHoverTicks)
            record("hoverTick", gump, 0, 0);
    }
    CGump* helpPopup() override { return popup ? handle(*popup) : nullptr; }
    void helpPopupRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height) override
    {
        left = popup->left, top = popup->top, width = popup->width, height = popup->height;
    }
    void closeHelpPopup() override
    {
        ++popupCloses;
        popup = nullptr;
    }
    void closeContextPopupUnlessOn(int32_t, int32_t) override { }
    uint32_t pickDynamicObjectAt(int32_t x, int32_t y) override
    {
        auto found = world.find({ x, y });
        return found == world.end() ? 0 : found->second;
    }
    WorldObject* pickHoverItem(int32_t, int32_t) override { return hoverItem ? handle(*hoverItem) : nullptr; }
    bool isValidObject(WorldObject* object) override { return reinterpret_cast<FakeItem*>(object)->valid; }
    uint32_t serialOf(WorldObject* object) override { return reinterpret_cast<FakeItem*>(object)->serial; }
    void sendObjectHelpRequest(uint32_t serial) override { helpRequests.push_back(serial); }
    CGump* highlightedWindow() override { return nullptr; }
    void clearHighlight() override { }
    bool isShiftHeld() override { return shift; }
    // The pointer's place is the program's own pointer.
    void pointerPosition(int32_t& x, int32_t& y) override { getPointerPosition(x, y); }
    void movePointer(int32_t x, int32_t y) override { movePointerTo(x, y); }

    static bool inside(const FakeGump& g, int32_t x, int32_t y)
    {
        return x >= g.left && x < g.left + g.width && y >= g.top && y < g.top + g.height;
    }
    void record(const char* what, CGump* gump, int32_t x, int32_t y)
    {
        calls.push_back(std::string(what) + " " + fake(gump).name + " " + std::to_string(x) + "," + std::to_string(y));
    }

    std::vector<FakeGump*> stack; // topmost first
    FakeGump* modal = nullptr;
    FakeGump* popup = nullptr;
    CGump* hovered = nullptr;
    FakeItem* hoverItem = nullptr;
    std::map<std::pair<int32_t, int32_t>, uint32_t> world;
    std::vector<std::string> calls;
    std::vector<uint32_t> helpRequests;
    int popupCloses = 0;
    bool shift = false;
    bool recordHoverTicks = false;
};

class Buttons : public ::testing::Test {
protected:
    Buttons()
        : clock(1000)
        , guard(clock)
        , world(targets)
        , buttons(targets)
    {
        initPointerState();
    }
    ~Buttons() override { releasePointerState(); }
    // One input tick with the pointer at (x, y), then `ms` pass.
    void tick(int32_t x, int32_t y, uint32_t ms = 50)
    {
        movePointerTo(x, y);
        buttons.updatePointer();
        clock.advance(ms);
    }

    platform::FakeClock clock;
    platform::ScopedClock guard;
    FakeTargets targets;
    ScopedService<PointerWorld> world;
    MouseButtons buttons;
};

TEST_F(Buttons, LeftPressCapturesTheGumpUntilItsReleaseWhereverThePointerIs)
{
    FakeGump window { "window", 10, 20, 100, 100 };
    targets.stack = { &window };
    buttons.onLeftButtonDown(15, 30);
    EXPECT_EQ(buttons.captureGump(), handle(window));
    buttons.onLeftButtonUp(200, 300);
    EXPECT_EQ(targets.calls, (std::vector<std::string> { "leftDown window 5,10", "leftUp window 190,280" }));
    EXPECT_EQ(buttons.captureGump(), nullptr);
}

// What a gump does with the capture while it handles the release of the
// button that gave it, and who holds the capture afterwards.
enum class OnRelease : uint8_t { Nothing, LetsGo, TakesItAgain, GivesItToAnother, Keeps };

struct ReleaseCase {
    const char* name;
    bool rightButton; // pressed and released
    OnRelease handler;
    bool otherButtonHeld; // the other button pressed before the release and still down
    const char* holderAfter; // "" for none
};

class CaptureAfterRelease : public Buttons, public testing::WithParamInterface<ReleaseCase> { };

// A press captures the gump under it for as long as its button is down; the
// release gives the capture back unless the gump took it again, handed it on,
// or keeps it on purpose; with the other button still down it waits for that
// one. A click on a window that never lets go leaves the next press free to
// reach another window.
TEST_P(CaptureAfterRelease, GoesBackOnceTheButtonsAreUpUnlessTheGumpKeepsIt)
{
    const ReleaseCase& c = GetParam();
    FakeGump window { "window", 0, 0, 100, 100 };
    FakeGump list { "list", 0, 200, 50, 50 };
    FakeGump other { "other", 300, 0, 100, 100 };
    targets.stack = { &window, &list, &other };
    window.keepsCapture = c.handler == OnRelease::Keeps;
    window.onRelease = [&] {
        if (c.handler == OnRelease::LetsGo)
            buttons.releasePointerCaptureIf(handle(window));
        else if (c.handler == OnRelease::TakesItAgain)
            buttons.setPointerCapture(handle(window));
        else if (c.handler == OnRelease::GivesItToAnother)
            buttons.setPointerCapture(handle(list));
    };
    auto press = [&](bool right) { right ? buttons.onRightButtonDown(10, 10) : buttons.onLeftButtonDown(10, 10); };
    auto release = [&](bool right) { right ? buttons.onRightButtonUp(10, 10) : buttons.onLeftButtonUp(10, 10); };
    press(c.rightButton);
    if (c.otherButtonHeld)
        press(!c.rightButton);
    release(c.rightButton);
    FakeGump* holder = buttons.captureGump() ? &fake(buttons.captureGump()) : nullptr;
    EXPECT_EQ(holder ? holder->name : std::string(), c.holderAfter);
    if (c.otherButtonHeld) {
        release(!c.rightButton);
        EXPECT_EQ(buttons.captureGump(), nullptr);
    }
    if (!holder) {
        targets.calls.clear();
        buttons.onLeftButtonDown(310, 10);
        EXPECT_EQ(targets.calls, (std::vector<std::string> { "leftDown other 10,10" }));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureAfterRelease,
    testing::Values(ReleaseCase { "LeftReleaseOfAGumpThatDoesNothing", false, OnRelease::Nothing, false, "" },
        ReleaseCase { "RightReleaseOfAGumpThatDoesNothing", true, OnRelease::Nothing, false, "" },
        ReleaseCase { "AGumpThatLetsGo", false, OnRelease::LetsGo, false, "" },
        ReleaseCase { "AGumpThatTakesItAgain", false, OnRelease::TakesItAgain, false, "window" },
        ReleaseCase { "AGumpThatOpensAListForThePointer", false, OnRelease::GivesItToAnother, false, "list" },
        ReleaseCase { "AGumpThatKeepsIt", false, OnRelease::Keeps, false, "window" },
        ReleaseCase { "RightStillDownAfterTheLeftRelease", false, OnRelease::Nothing, true, "window" },
        ReleaseCase { "LeftStillDownAfterTheRightRelease", true, OnRelease::Nothing, true, "window" }),
    [](const testing::TestParamInfo<ReleaseCase>& param) { return std::string(param.param.name); });

TEST_F(Buttons, CaptureOfAnInvalidGumpIsDropped)
{
    FakeGump window { "window" };
    buttons.setPointerCapture(handle(window));
    window.valid = false;
    buttons.onLeftButtonUp(5, 5);
    EXPECT_EQ(buttons.captureGump(), nullptr);
    EXPECT_TRUE(targets.calls.empty());
    buttons.setPointerCapture(handle(window));
    EXPECT_EQ(buttons.captureGump(), nullptr);
}

TEST_F(Buttons, LeftPressRecordsTheObjectUnderIt)
{
    targets.world[{ 300, 300 }] = 0x40000123;
    buttons.onLeftButtonDown(300, 300);
    EXPECT_EQ(buttons.getPressedObject(), 0x40000123u);
    int32_t x = 0;
    int32_t y = 0;
    buttons.getPressPosition(x, y);
    EXPECT_EQ(x, 300);
    buttons.onLeftButtonUp(300, 300);
    buttons.onLeftButtonDown(301, 300); // nothing (or a static) there
    EXPECT_EQ(buttons.getPressedObject(), 0u);

    FakeGump bag { "bag", 0, 0, 50, 50 };
    bag.items[{ 5, 6 }] = 0x40000777;
    targets.stack = { &bag };
    buttons.onLeftButtonUp(0, 0);
    buttons.releasePointerCaptureIf(buttons.captureGump());
    buttons.onLeftButtonDown(5, 6);
    EXPECT_EQ(buttons.getPressedObject(), 0x40000777u);
}

TEST_F(Buttons, RightPressOverABarkFallsThrough)
{
    FakeGump bark { "bark", 0, 0, 100, 100 };
    bark.bark = true;
    FakeGump below { "below", 0, 0, 200, 200 };
    targets.stack = { &bark, &below };
    buttons.onRightButtonDown(10, 10);
    EXPECT_EQ(targets.calls, (std::vector<std::string> { "rightDown below 10,10" }));
}

TEST_F(Buttons, RightPressWithAModalGumpGoesOnlyToIt)
{
    FakeGump modal { "modal", 50, 50, 10, 10 };
    FakeGump other { "other", 0, 0, 200, 200 };
    targets.stack = { &other };
    targets.modal = &modal;
    EXPECT_EQ(buttons.findRightClickGump(5, 5), nullptr);
    EXPECT_EQ(buttons.findRightClickGump(55, 55), handle(modal));
}

TEST_F(Buttons, HelpPopupClosesOnlyOnAReleaseStrictlyInside)
{
    FakeGump popup { "popup", 100, 100, 50, 50 };
    targets.popup = &popup;
    buttons.onRightButtonUp(100, 120); // on the border
    EXPECT_EQ(targets.popupCloses, 0);
    buttons.onRightButtonUp(101, 120);
    EXPECT_EQ(targets.popupCloses, 1);
}

struct PopupHoverCase {
    const char* name;
    int32_t x, y; // pointer position at the input tick
    bool sticky;
    bool captureOnChild;
    bool closes;
};

class PopupHover : public testing::TestWithParam<PopupHoverCase> { };

// At each input tick the help popup goes once the pointer is off it, unless
// it is sticky or a child of it holds the capture.
TEST_P(PopupHover, ClosesWhenThePointerLeavesIt)
{
    const PopupHoverCase& c = GetParam();
    platform::FakeClock clock(1000);
    platform::ScopedClock guard(clock);
    initPointerState();
    FakeTargets targets;
    ScopedService<PointerWorld> world(targets);
    MouseButtons buttons(targets);
    FakeGump popup { "popup", 100, 100, 50, 50 };
    FakeGump child { "child", 110, 110, 10, 10 };
    child.parent = &popup;
    targets.popup = &popup;
    buttons.hoverHelpSettings().sticky = c.sticky;
    if (c.captureOnChild)
        buttons.setPointerCapture(handle(child));
    movePointerTo(c.x, c.y);
    buttons.updatePointer();
    EXPECT_EQ(targets.popupCloses, c.closes ? 1 : 0);
    releasePointerState();
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupHover,
    testing::Values(PopupHoverCase { "Inside", 120, 120, false, false, false },
        PopupHoverCase { "OnTheBorder", 100, 120, false, false, true },
        PopupHoverCase { "Outside", 300, 300, false, false, true },
        PopupHoverCase { "OutsideButSticky", 300, 300, true, false, false },
        PopupHoverCase { "OutsideWhileAChildHoldsTheCapture", 300, 300, false, true, false }),
    [](const testing::TestParamInfo<PopupHoverCase>& param) { return std::string(param.param.name); });

TEST_F(Buttons, LeftReleaseOnAHelpPopupChildUsesClientCoordinatesAndEndsTheCapture)
{
    FakeGump popup { "popup", 100, 100, 50, 50 };
    FakeGump child { "child", 110, 110, 10, 10 };
    child.parent = &popup;
    targets.popup = &popup;
    buttons.setPointerCapture(handle(child));
    buttons.onLeftButtonUp(112, 113);
    EXPECT_EQ(targets.calls, (std::vector<std::string> { "leftUp child 112,113" }));
    EXPECT_EQ(buttons.captureGump(), nullptr);
}

TEST_F(Buttons, Resting1000MsOnAnItemSendsOneHelpRequest)
{
    FakeItem item { 0x40000042 };
    targets.hoverItem = &item;
    for (int i = 0; i < 60; ++i)
        tick(200, 200);
    EXPECT_EQ(targets.helpRequests, (std::vector<uint32_t> { 0x40000042 }));
}

TEST_F(Buttons, MovingInTheWaitDoesNotRestartIt)
{
    FakeItem item { 7 };
    targets.hoverItem = &item;
    tick(200, 200); // state 0 -> 1 at t = 1000
    for (int i = 0; i < 19; ++i)
        tick(200 + i, 200); // moving for 950 ms
    EXPECT_TRUE(targets.helpRequests.empty());
    tick(300, 300); // t = 2000: moved, so the position is stored
    tick(300, 300); // standing still, 1050 ms after the wait began
    tick(300, 300);
    EXPECT_EQ(targets.helpRequests, (std::vector<uint32_t> { 7 }));
}

TEST_F(Buttons, NoResendForTheSameItemUntilItIsForgotten)
{
    FakeItem item { 9 };
    targets.hoverItem = &item;
    for (int i = 0; i < 150; ++i)
        tick(200, 200);
    EXPECT_EQ(targets.helpRequests, (std::vector<uint32_t> { 9 }));
    targets.hoverItem = nullptr; // the pointer leaves it
    tick(200, 200);
    targets.hoverItem = &item;
    for (int i = 0; i < 60; ++i)
        tick(200, 200);
    EXPECT_EQ(targets.helpRequests, (std::vector<uint32_t> { 9, 9 }));
    // The item goes and another is made in its place (the pools hand a
    // freed slot to the next object): the pointer rests on a new item.
    item = FakeItem { 10 };
    for (int i = 0; i < 60; ++i)
        tick(200, 200);
    EXPECT_EQ(targets.helpRequests, (std::vector<uint32_t> { 9, 9, 10 }));
}

// While the wait runs, the remembered item goes: it is no longer valid, or
// another item far away is made at its address, and the pointer now rests on
// the one beneath it. No request names the item that went or the far one.
enum class HoverItemGoes : uint8_t { NoLongerValid, AnotherMadeInItsPlace };

class HoverItemGone : public Buttons, public testing::WithParamInterface<HoverItemGoes> { };

TEST_P(HoverItemGone, IsForgottenWithoutARequest)
{
    FakeItem top { 11 };
    FakeItem beneath { 12 };
    targets.hoverItem = &top;
    tick(200, 200);
    targets.hoverItem = &beneath;
    if (GetParam() == HoverItemGoes::NoLongerValid)
        top.valid = false;
    else
        top = FakeItem { 13 };
    for (int i = 0; i < 60; ++i)
        tick(200, 200);
    EXPECT_EQ(targets.helpRequests, std::vector<uint32_t> {});
    for (int i = 0; i < 60; ++i)
        tick(200, 200);
    EXPECT_EQ(targets.helpRequests, (std::vector<uint32_t> { 12 }));
}

INSTANTIATE_TEST_SUITE_P(Cases, HoverItemGone,
    testing::Values(HoverItemGoes::NoLongerValid, HoverItemGoes::AnotherMadeInItsPlace),
    [](const testing::TestParamInfo<HoverItemGoes>& param) {
        return std::string(param.param == HoverItemGoes::NoLongerValid ? "NoLongerValid" : "AnotherMadeInItsPlace");
    });

TEST_F(Buttons, LeaveNoticeAndHoverMove)
{
    FakeGump left { "left", 0, 0, 50, 50 };
    left.wantsLeave = true;
    FakeGump right { "right", 100, 0, 50, 50 };
    targets.stack = { &left, &right };
    tick(10, 10);
    targets.calls.clear();
    tick(110, 10);
    EXPECT_EQ(targets.calls,
        (std::vector<std::string> { "mouseOver left -1,-1", "mouseLeave left 0,0", "mouseOver right 10,10" }));
}

// The leave notice of the gump the pointer left may close the gump it
// arrives at (leaving an item takes the property icon down), or close it and
// make another at its address: the gone gump is told nothing, the new one
// nothing it did not ask for, and the pointer finds what lies there at the
// next tick.
enum class OnLeave : uint8_t { ClosesTheArrival, PutsAnotherInItsPlace };

class ArrivalClosedByTheLeave : public Buttons, public testing::WithParamInterface<OnLeave> { };

TEST_P(ArrivalClosedByTheLeave, IsToldNothing)
{
    FakeGump left { "left", 0, 0, 50, 50 };
    FakeGump icon { "icon", 100, 0, 50, 50 };
    FakeGump ground { "ground", 0, 0, 400, 400 };
    targets.stack = { &left, &icon, &ground };
    targets.recordHoverTicks = true;
    left.onLeave = [&] {
        if (GetParam() == OnLeave::ClosesTheArrival) {
            icon.valid = false;
            targets.stack = { &left, &ground };
        } else {
            icon.mark = 2;
        }
    };
    tick(10, 10);
    targets.calls.clear();
    tick(110, 10);
    EXPECT_EQ(targets.calls, (std::vector<std::string> { "mouseLeave left 0,0" }));
    targets.calls.clear();
    tick(110, 10);
    const char* below = GetParam() == OnLeave::ClosesTheArrival ? "ground" : "icon";
    EXPECT_EQ(targets.calls,
        (std::vector<std::string> {
            std::string("mouseOver ") + below + " " + (GetParam() == OnLeave::ClosesTheArrival ? "110" : "10") + ",10",
            std::string("hoverTick ") + below + " 0,0" }));
}

INSTANTIATE_TEST_SUITE_P(Leaves, ArrivalClosedByTheLeave,
    testing::Values(OnLeave::ClosesTheArrival, OnLeave::PutsAnotherInItsPlace),
    [](const testing::TestParamInfo<OnLeave>& param) {
        return std::string(param.param == OnLeave::ClosesTheArrival ? "ClosesTheArrival" : "PutsAnotherInItsPlace");
    });

} // namespace
