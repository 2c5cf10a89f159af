// The windows that make a resize outline from their grip, row by row: each
// window as the program builds it, its grip pressed, and the outline it makes
// (on the window, at the window's size, within the row's limits).

#include "windows/windows_test_support.h"

#include "gump/button.h"
#include "gump/gump_manager.h"
#include "support/window_placement.h"
#include "windows/bulletin_message.h"
#include "windows/escalate_gump.h"
#include "windows/journal_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/profile_gump.h"
#include "windows/resize_gump.h"
#include "windows/skill_gump.h"
#include "windows/skill_window_services.h"
#include "windows/text_window_services.h"
#include "windows/tips_gump.h"
#include "windows/window_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct GripRow {
    const char* name;
    std::function<CGump*()> open;
    int32_t grip;
    // The limits from the window: true for the framed text windows (the
    // window's width, the least height, 20 above the screen's bottom),
    // false for the chat windows (93 x 98 up to the screen's edges).
    bool framed;
    int32_t minHeight;
};

class ResizeGrips : public windows_test::WindowDesktop {
protected:
    // The outline the program puts up for the windows that ask for one.
    ResizeGrips() { m_previousFrames = installService<ResizeFrames>(&resizeOutlineFrames()); }
    ~ResizeGrips() override { installService<ResizeFrames>(m_previousFrames); }

    // The grip of `window`: its button of the grip's art.
    static Button* gripOf(CGump* window, int32_t art)
    {
        for (CGump* child = window->firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == art)
                return static_cast<Button*>(child);
        return nullptr;
    }
    // Opens the row's window and finds its grip.
    static ::testing::AssertionResult openRow(const GripRow& row, CGump*& window, Button*& grip)
    {
        window = row.open();
        if (!window)
            return ::testing::AssertionFailure() << "the window did not open";
        grip = gripOf(window, row.grip);
        if (!grip)
            return ::testing::AssertionFailure() << "the window has no grip of art " << row.grip;
        return ::testing::AssertionSuccess();
    }
    // A point of the screen where the hit test gives the pointer to `grip`
    // (a button takes presses on its drawn pixels), the one nearest its
    // middle; false when none of its pixels on the screen does.
    static bool gripPoint(Button& grip, int32_t& x, int32_t& y)
    {
        const GumpScreen& screen = gumpScreen();
        int64_t nearest = -1;
        for (int32_t gy = 0; gy < grip.height(); ++gy) {
            for (int32_t gx = 0; gx < grip.width(); ++gx) {
                int32_t sx = gx;
                int32_t sy = gy;
                grip.localToScreen(sx, sy);
                if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height
                    || gumpHitTest(sx, sy, nullptr, true) != &grip)
                    continue;
                const int64_t dx = gx - grip.width() / 2;
                const int64_t dy = gy - grip.height() / 2;
                if (nearest < 0 || dx * dx + dy * dy < nearest) {
                    nearest = dx * dx + dy * dy;
                    x = sx;
                    y = sy;
                }
            }
        }
        return nearest >= 0;
    }
    // Clicks the grip at (x, y) through the pointer: some grips put the
    // outline up as they are pressed, and the release ends it; the others as
    // they are let go, and the next click ends it. True when the button is
    // still held.
    bool takeOutline(int32_t x, int32_t y)
    {
        advance(1000);
        pointAt(x, y);
        pressLeft(x, y);
        const bool held = outline() != nullptr;
        if (!held)
            releaseLeft(x, y);
        return held;
    }
    // Lets the outline go at (x, y), where the pointer stands.
    void letOutlineGo(int32_t x, int32_t y, bool held)
    {
        if (!held)
            pressLeft(x, y);
        releaseLeft(x, y);
    }
    static ResizeGump* outline()
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (std::string(gump->typeName()) == "resize gump")
                return static_cast<ResizeGump*>(gump);
        return nullptr;
    }

    TextWindowServices textServices;
    SkillWindowServices skillServices;

private:
    ResizeFrames* m_previousFrames = nullptr;
};


// Each window that makes an outline from its grip, opened at (60, 40).
std::vector<GripRow> gripRows()
{
    auto linked = [](CGump* window) {
        gumpLink(window, nullptr);
        window->moveTo(60, 40, true, nullptr, false);
        return window;
    };
    return {
        { "skill window", [=] { return linked(new SkillGump(60, 40, false)); }, 2094, true, 220 },
        { "journal window", [=] { return linked(new JournalGump(60, 40)); }, 2094, true, 220 },
        { "tips window", [=] { return linked(new TipsGump(60, 40, { "A tip." }, true)); }, 2094, true, 220 },
        { "escalation window", [] { return static_cast<CGump*>(openEscalateGump(14)); }, 2094, true, 220 },
        { "profile window", [=] { return linked(new ProfileGump(0x1234, u"Title", u"", u"Text")); }, 2094, true, 220 },
        { "board message",
            [=] { return linked(new BBMessageGump(0x40000999, 0, u"Anna", u"Subject", u"Today", false)); },
            BBMessageGump::kGripArt, true, 260 },
        { "party chat", [=] { return linked(new PartyChatGump(60, 40, 200, 100, u"Party Chat")); }, 2703, false, 98 },
    };
}

TEST_F(ResizeGrips, EveryWindowsGripMakesTheOutlineItsRowSays)
{
    for (const GripRow& row : gripRows()) {
        SCOPED_TRACE(row.name);
        CGump* window = nullptr;
        Button* grip = nullptr;
        ASSERT_TRUE(openRow(row, window, grip));
        GumpHandle held(window);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(gripPoint(*grip, x, y)) << "no pixel of the grip on the screen takes the pointer";
        const bool heldOutline = takeOutline(x, y);
        ResizeGump* made = outline();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->target(), window);
        EXPECT_EQ(made->x(), window->x());
        EXPECT_EQ(made->y(), window->y());
        EXPECT_EQ(made->value(), 0);
        const ResizeLimits& limits = made->limits();
        const int32_t evenWidth = window->width() + (window->width() & 1);
        if (row.framed) {
            EXPECT_EQ(limits.minWidth, evenWidth);
            EXPECT_EQ(limits.maxWidth, evenWidth);
            EXPECT_EQ(limits.minHeight, row.minHeight);
            EXPECT_EQ(limits.maxHeight, 480 - window->y() - 20);
        } else {
            EXPECT_EQ(limits.minWidth, 94) << "93, made even";
            EXPECT_EQ(limits.minHeight, 98);
            EXPECT_EQ(limits.maxWidth, 640 - window->x());
            EXPECT_EQ(limits.maxHeight, 480 - window->y());
        }
        letOutlineGo(x, y, heldOutline);
        EXPECT_EQ(outline(), nullptr);
        ASSERT_TRUE(held.get());
        closeGump(window);
    }
}

// Each window dragged up and left until its grip stands by the screen's
// corner, then made as small as it goes by its grip (the outline taken by
// the grip, the pointer's moves past the screen's top left corner, the
// outline let go there): it is left where the player takes it again.
TEST_F(ResizeGrips, EveryWindowDraggedPastTheTopLeftAndShrunkByItsGripStaysWithinReach)
{
    const GumpScreen& screen = gumpScreen();
    for (const GripRow& row : gripRows()) {
        SCOPED_TRACE(row.name);
        CGump* window = nullptr;
        Button* grip = nullptr;
        ASSERT_TRUE(openRow(row, window, grip));
        GumpHandle held(window);
        int32_t x = grip->width() / 2;
        int32_t y = grip->height() / 2;
        grip->localToScreen(x, y);
        // Up and left until the grip stands by the screen's corner.
        window->moveBy(10 - x, 10 - y, true, nullptr, true);
        ASSERT_TRUE(gripPoint(*grip, x, y)) << "no pixel of the grip on the screen takes the pointer";
        const bool heldOutline = takeOutline(x, y);
        ASSERT_NE(outline(), nullptr);
        for (int32_t step = 1; step <= 8; ++step)
            pointAt(x + (-80 - x) * step / 8, y + (-80 - y) * step / 8);
        letOutlineGo(-80, -80, heldOutline);
        EXPECT_EQ(outline(), nullptr);
        ASSERT_TRUE(held.get());
        EXPECT_EQ(test::partOutOfReach(*window, screen.width, screen.height), "");
        closeGump(window);
    }
}

} // namespace
