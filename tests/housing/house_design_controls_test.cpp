// The design window's controls row by row, on a four-floor house being
// designed: each found by the hit test where its row puts it, with its arts
// and tooltip, and a click on it doing what its row says.
#include "gump/button.h"
#include "gump/gump_painters.h"
#include "gump/html_view.h"
#include "gump/toggle_control.h"
#include "housing/designed_house.h"
#include "text/cliloc_table.h"
#include "text/html_document.h"

#include <gtest/gtest.h>

#include <functional>

namespace housing_test {
namespace {

// Records each help topic request with its force flag, in order. It declines every context-help
// text by returning false.
class HelpTopicsAsked final : public HtmlHelpLinks {
public:
    void openHelpTopic(int32_t topic, bool force) override { asked.push_back({ topic, force }); }
    bool passToContextHelp(std::u16string_view) override { return false; }
    std::vector<std::pair<int32_t, bool>> asked;
};

// The fixture uses the wide house multi with the window art drawn. It makes sentCommands public so
// the row checks can read what the client sent.
class DesignWindowControls : public DesignedHouse {
public:
    using DesignedHouse::sentCommands;

protected:
    DesignWindowControls()
    {
        houseMulti = kWideHouseMulti;
        withWindowArt = true;
    }

public:
    // A press and release at a screen point, as the mouse code hands them to
    // the gump the hit test finds there; that gump.
    CGump* clickAt(int32_t x, int32_t y)
    {
        // Returns null without pressing anything when no gump lies under the point.
        CGump* under = gumpHitTest(x, y, nullptr, true);
        if (!under)
            return nullptr;
        int32_t localX = x, localY = y;
        // The press and release take coordinates local to the gump that was found, so the screen
        // point is converted first.
        under->screenToLocal(localX, localY);
        // Down then up on the same gump makes one click, and the control acts on it.
        under->onLeftDown(localX, localY);
        under->onLeftUp(localX, localY);
        return under;
    }
};

// x and y are relative to the window. up and down are a button's up and down arts, or a toggle's
// unchecked and checked arts. toggle chooses which of the two kinds the control must be.
struct DesignControlRow {
    const char* name;
    int32_t x;
    int32_t y;
    int32_t up;
    int32_t down;
    int32_t tooltip;
    bool toggle;
    // Puts the window where the control shows; then checks what its click did.
    std::function<void(housing::HouseDesignGump&)> before;
    std::function<void(housing::HouseDesignGump&, DesignWindowControls&)> after;
};

TEST_F(DesignWindowControls, EachControlStandsWhereItsRowSaysAndDoesWhatItSays)
{
    using housing::HouseDesignGump;
    HelpTopicsAsked help;
    // Every help request in this test reaches the recorder. The previous service is put back at
    // the end.
    HtmlHelpLinks* previousHelp = installService<HtmlHelpLinks>(&help);
    HouseDesignGump* window = housing::houseDesignGump();
    ASSERT_NE(window, nullptr);
    // The rows assume four floors, with one view, floor and small floor row for each.
    ASSERT_EQ(designer().floorCount(), 4);
    // Two door pages, so that the page arrows show.
    designer().catalogue().table(housing::ComponentKind::Doors)
        .loadFromBytes(housing::ComponentKind::Doors,
            fixture::HouseTableFile()
                .row({ 0, kDoorPiece, 0, 0, 0, 0, 0, 0, 0, 0 })
                .row({ 1, kDoorPiece + 1, 0, 0, 0, 0, 0, 0, 0, 0 })
                .text());
    // Brings the height adjustment to zero, so the lower row expects -3 and the raise row then
    // expects 0 again.
    designer().adjustHeight(-designer().heightAdjust());
    // Taken here for its effect: each sends row expects only its own click's command, so anything
    // sent during setup must not remain.
    sentCommands();
    // Centres the back button's art on x 175. For example, an art 40 wide gives 155.
    const int32_t backX = 175 - gumpArtSize(5538).width / 2;
    // Puts the floor button's right edge 6 pixels inside the 640-wide window.
    const int32_t floorX = 640 - gumpArtSize(22256).width - 6;
    // The floor buttons stack downward by this height, starting at y 52 under the top floor's
    // button at 50.
    const int32_t floorHeight = gumpArtSize(22256).height;
    auto none = [](HouseDesignGump&) { };
    auto panel = [](int32_t expected) {
        return [expected](HouseDesignGump& shown, DesignWindowControls&) { EXPECT_EQ(shown.panel(), expected); };
    };
    auto show = [](int32_t which) { return [which](HouseDesignGump& shown) { shown.showPanel(which); }; };
    // The check passes only if exactly one command, with this subcommand and these arguments, was
    // sent since the last call.
    auto sends = [](uint16_t sub, std::vector<int32_t> arguments) {
        return [sub, arguments](HouseDesignGump&, DesignWindowControls& test) {
            EXPECT_EQ(test.sentCommands(), (std::vector<SentCommand> { { sub, arguments } }));
        };
    };
    // One click must leave the floor's view mode at 1.
    auto viewCycles = [](int32_t floor) {
        return [floor](HouseDesignGump&, DesignWindowControls&) { EXPECT_EQ(designer().floorViewMode(floor), 1); };
    };
    auto actions = [](HouseDesignGump& shown) { shown.showActions(); };
    // The rows run in order on one window and one designer, so state carries over. Pick expects
    // the erase toggle left unchecked. Raise undoes lower. Next page, which has no before step,
    // undoes the page that previous page turned to.
    const DesignControlRow rows[] = {
        { "walls", 9, 41, 22100, 22102, 1061016, false, none, panel(0) },
        { "doors", 39, 40, 22103, 22105, 1061017, false, none, panel(3) },
        { "floors", 70, 40, 22106, 22108, 1061018, false, none, panel(2) },
        { "stairs", 9, 72, 22109, 22111, 1061019, false, none, panel(4) },
        { "roofs", 39, 72, 22408, 22410, 1063364, false, none, panel(9) },
        { "decorative pieces", 69, 72, 22115, 22117, 1061021, false, none, panel(5) },
        { "erase", 9, 100, 22118, 22120, 1061022, true, none,
            [](HouseDesignGump& shown, DesignWindowControls& test) {
                EXPECT_EQ(designer().tool(), housing::kEraseTool);
                EXPECT_TRUE(targetingState().targetingActive);
                // A second click inside the erase toggle unchecks it, which returns the tool to
                // idle and ends targeting.
                test.clickAt(shown.x() + 9 + 4, shown.y() + 100 + 4);
                EXPECT_EQ(designer().tool(), housing::kIdleTool);
                EXPECT_FALSE(targetingState().targetingActive);
            } },
        { "pick", 39, 100, 22121, 22123, 1061023, false, none,
            [](HouseDesignGump& shown, DesignWindowControls&) {
                EXPECT_EQ(designer().tool(), housing::kPickTool);
                EXPECT_FALSE(shown.eraseToggle()->isChecked());
            } },
        { "actions", 69, 100, 22124, 22126, 1061024, false, show(HouseDesignGump::kDoorPanel),
            [](HouseDesignGump& shown, DesignWindowControls&) {
                EXPECT_EQ(shown.panel(), HouseDesignGump::kActionPanel);
                // The action panel must show all six action buttons after the click.
                for (int32_t n = 0; n < 6; ++n)
                    EXPECT_TRUE(shown.actionButton(n)->isVisible()) << n;
            } },
        { "alternate", 229, 9, 22059, 22062, 1061026, true, show(1),
            [](HouseDesignGump& shown, DesignWindowControls&) { EXPECT_TRUE(shown.alternateToggle()->isChecked()); } },
        { "back", backX, 5, 22050, 22052, 1061025, false, show(1), panel(0) },
        { "lower", 305, 0, 22411, 22413, 1063393, false, show(8),
            [](HouseDesignGump&, DesignWindowControls&) { EXPECT_EQ(designer().heightAdjust(), -3); } },
        { "raise", 349, 0, 22414, 22416, 1063392, false, show(8),
            [](HouseDesignGump&, DesignWindowControls&) { EXPECT_EQ(designer().heightAdjust(), 0); } },
        { "help", 460, 18, 22153, 22155, 1061037, false, none,
            [&help](HouseDesignGump&, DesignWindowControls&) {
                // The help button must have asked for exactly one topic, 143, with force set.
                EXPECT_EQ(help.asked, (std::vector<std::pair<int32_t, bool>> { { 143, true } }));
            } },
        { "previous page", 110, 63, 22053, 22055, 1061028, false, show(HouseDesignGump::kDoorPanel),
            [](HouseDesignGump& shown, DesignWindowControls&) { EXPECT_EQ(shown.cellIds()[0], kDoorPiece + 1); } },
        { "next page", 510, 63, 22056, 22058, 1061027, false, none,
            [](HouseDesignGump& shown, DesignWindowControls&) { EXPECT_EQ(shown.cellIds()[0], kDoorPiece); } },
        { "floor 4 view", 533, 42, 22300, 22302, 1061032, false, none, viewCycles(4) },
        { "floor 3 view", 533, 64, 22309, 22311, 1061031, false, none, viewCycles(3) },
        { "floor 2 view", 533, 86, 22309, 22311, 1061030, false, none, viewCycles(2) },
        { "floor 1 view", 533, 108, 22318, 22320, 1061029, false, none, viewCycles(1) },
        { "floor 4", floorX, 50, 22250, 22252, 1061036, false, none, sends(18, { 4 }) },
        { "floor 3", floorX, floorHeight + 52, 22256, 22258, 1061035, false, none, sends(18, { 3 }) },
        { "floor 2", floorX, 2 * floorHeight + 52, 22256, 22258, 1061034, false, none, sends(18, { 2 }) },
        { "floor 1", floorX, 3 * floorHeight + 52, 22262, 22264, 1061033, false, none, sends(18, { 1 }) },
        { "small floor 4", 583, 42, 22224, 22228, 1061036, false, none, sends(18, { 4 }) },
        { "small floor 3", 582, 56, 22222, 22226, 1061035, false, none, sends(18, { 3 }) },
        { "small floor 2", 583, 73, 22222, 22226, 1061034, false, none, sends(18, { 2 }) },
        { "small floor 1", 583, 96, 22221, 22225, 1061033, false, none, sends(18, { 1 }) },
        { "Backup", 150, 50, 2445, 2445, 1061041, false, actions, sends(2, {}) },
        { "Restore", 150, 90, 2445, 2445, 1061043, false, actions, sends(3, {}) },
        { "Synch", 270, 50, 2445, 2445, 1061044, false, actions, sends(14, {}) },
        { "Clear", 270, 90, 2445, 2445, 1061045, false, actions, sends(16, {}) },
        { "Commit", 390, 50, 2445, 2445, 1061042, false, actions, sends(4, {}) },
        { "Revert", 390, 90, 2445, 2445, 1061047, false, actions, sends(26, {}) },
    };
    for (const DesignControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.before(*window);
        // The control's up art gives the hit point. A zero width means the art is missing, and
        // every later coordinate would be wrong.
        const GumpArtSize face = gumpArtSize(row.up);
        ASSERT_GT(face.width, 0);
        // Aims at the horizontal middle of the art.
        const int32_t x = window->x() + row.x + face.width / 2;
        // Low on the control, where the window's frame lies under the
        // controls along its top.
        const int32_t y = window->y() + row.y + face.height - 2;
        CGump* control = gumpHitTest(x, y, nullptr, true);
        ASSERT_NE(control, nullptr);
        // The hit must land on a direct child of the window, placed at the row's local
        // coordinates.
        EXPECT_EQ(control->parent(), window);
        EXPECT_EQ(control->x(), row.x);
        EXPECT_EQ(control->y(), row.y);
        EXPECT_EQ(control->tooltipId(), row.tooltip);
        // Toggles are checked against their unchecked and checked arts, buttons against their up
        // and down arts.
        if (row.toggle) {
            ASSERT_TRUE(control->is(GumpKind::ToggleControl));
            EXPECT_EQ(static_cast<ToggleControl*>(control)->uncheckedArt(), row.up);
            EXPECT_EQ(static_cast<ToggleControl*>(control)->checkedArt(), row.down);
        } else {
            ASSERT_TRUE(control->is(GumpKind::Button));
            EXPECT_EQ(static_cast<Button*>(control)->upArt(), row.up);
            EXPECT_EQ(static_cast<Button*>(control)->downArt(), row.down);
        }
        // The click must reach the same control the hit test found before the row's effect is
        // checked.
        ASSERT_EQ(clickAt(x, y), control);
        row.after(*window, *this);
    }
    // The two texts of the stair panel.
    window->showPanel(HouseDesignGump::kStairPanel);
    // Each stair text is given by its top and its text id. The point 45 across and 25 down falls
    // in the middle of its 90 by 50 box.
    for (const auto& [top, id] : { std::pair { 51, 1062113 }, std::pair { 111, 1062114 } }) {
        CGump* view = gumpHitTest(window->x() + 137 + 45, window->y() + top + 25, nullptr, true);
        ASSERT_NE(view, nullptr) << id;
        ASSERT_TRUE(view->is(GumpKind::ControlGump)) << id;
        EXPECT_EQ(view->x(), 137);
        EXPECT_EQ(view->y(), top);
        EXPECT_EQ(view->width(), 90);
        EXPECT_EQ(view->height(), 50);
        WString text;
        // A null string from the lookup compares as empty text.
        getClilocString(text, id, 1);
        EXPECT_EQ(static_cast<HtmlView*>(view)->text(), std::u16string(text.c_str() ? text.c_str() : u"")) << id;
    }
    // Puts back the help service that was installed before this test.
    installService<HtmlHelpLinks>(previousHelp);
}

} // namespace
} // namespace housing_test
