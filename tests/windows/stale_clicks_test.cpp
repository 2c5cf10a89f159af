// A first click whose window the pointer left before the double-click time:
// the hover ticks go to what lies under the pointer now, so the window's own
// tick never forgets the click. Seconds later the pointer comes back and
// presses in the same pass of the loop as its move (no tick between), and
// the press must be a first click again, not the second of a double click.
// Driven through the hit test with the fake clock, on the windows whose
// double click does something at once: the fighting style window's
// minimised face (a double click restores it) and a name plate (a double
// click uses the object).
#include "windows/windows_test_support.h"

#include "data/view_range.h"
#include "fixtures/sample_window_art.h"
#include "gump/gump_manager.h"
#include "windows/fighting_style_gump.h"
#include "windows/name_plate_gump.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace stale_clicks {

constexpr int32_t kAwayX = 5;
constexpr int32_t kAwayY = 470;
constexpr uint32_t kBoards = 0x40000700;

class StaleClicks : public windows_test::WindowDesktop {
public:
    using WindowDesktop::addItem;
    using WindowDesktop::takePackets;

protected:
    StaleClicks() { warModeState() = WarModeState {}; }
    ~StaleClicks() override
    {
        showAllNames(false);
        closeGump(FightingStyleGump::current());
        warModeState() = WarModeState {};
    }
};

struct StaleClickRow {
    const char* name;
    // Opens the window; null when it could not.
    CGump* (*open)(StaleClicks& desk);
    // Whether the window acted on a double click since it opened.
    bool (*doubled)(StaleClicks& desk, CGump* window);
};

const StaleClickRow kStaleClickRows[] = {
    { "FightingStyleFace",
        [](StaleClicks&) -> CGump* { return FightingStyleGump::restoreAt(300, 20, true); },
        [](StaleClicks&, CGump* window) { return !static_cast<FightingStyleGump*>(window)->isMinimised(); } },
    { "NamePlate",
        [](StaleClicks& desk) -> CGump* {
            auto* view = new WorldViewGump(false);
            view->setVisible(true);
            desk.addItem(kBoards, fixture::kSampleBoardsGraphic, player()->x + 2, player()->y);
            showAllNames(true);
            desk.takePackets();
            return allNamesFind(kBoards);
        },
        [](StaleClicks& desk, CGump*) {
            for (const windows_test::Bytes& packet : desk.takePackets()) {
                if (packet.at(0) == 0x06)
                    return true;
            }
            return false;
        } },
};

class EachStaleClick : public StaleClicks, public testing::WithParamInterface<StaleClickRow> { };

TEST_P(EachStaleClick, LeftBehindIsNoHalfOfADoubleClick)
{
    CGump* window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    GumpHandle handle(window);
    int32_t x = 5, y = 5;
    window->localToScreen(x, y);
    ASSERT_EQ(gumpHitTest(x, y, nullptr, false), window);
    pointAt(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    pointAt(kAwayX, kAwayY);
    advance(3000);
    pressLeft(x, y);
    releaseLeft(x, y);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(GetParam().doubled(*this, window)) << "two clicks 3 s apart made a double click";
}

INSTANTIATE_TEST_SUITE_P(Windows, EachStaleClick, testing::ValuesIn(kStaleClickRows),
    [](const testing::TestParamInfo<StaleClickRow>& row) { return std::string(row.param.name); });

} // namespace stale_clicks
} // namespace
