// The house designer as a player uses it: the real program runs headless on
// the sample data against the test server's stage, where the player stands
// in his own house. The house's design comes when the client asks for its
// revision; saying "design" opens the design window, whose help button
// shows its topic in the help window; the floors button and a
// piece of its page choose what to place, and a click in the world places it
// on the house at once and tells the server once, and a drag over three
// cells places a piece on each of them; the floor buttons take the
// player up to floor 2 and down again, its view button dims and hides that
// floor, and a floor piece goes where the pointer shows it on floor 2 and
// is erased there again; the actions button shows the design actions and Commit keeps the design on the
// server, which ends design mode and sends the new design. Designing again, a piece placed and
// Revert bring the kept design back; a right click closes the window, which
// tells the server the player left design mode. The house's gable, a roof
// piece that is also a wall, stands outside design mode; in design mode,
// with the player on the porch under its lintel, it is cut with every roof
// near the ceiling, and it stands again once he has left.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "fixtures/client_directory.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_house.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "housing/house_design_gump.h"
#include "housing/house_designer.h"
#include "messenger/context_help_window.h"
#include "messenger/help_index.h"
#include "orderly_cleanups.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "protocol/protocol_text.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/stage_house.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The tooltips of the design window's controls the language files lack
// (such a lookup shows its error text).
int32_t missingTooltips(CGump* window)
{
    int32_t missing = 0;
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
        if (child->tooltipId() != kNoTooltip && clilocText(child->tooltipId()).starts_with(u"Error ("))
            ++missing;
    }
    return missing;
}

using platform::MessageKind;
// Local points of the design window's buttons and picker cells.
constexpr int32_t kFloorsButtonX = 70 + 8;
constexpr int32_t kFloorsButtonY = 40 + 8;
constexpr int32_t kActionsButtonX = 69 + 8;
constexpr int32_t kActionsButtonY = 100 + 8;
constexpr int32_t kSecondCellX = 132 + 47 + 20;
constexpr int32_t kSecondCellY = 36 + 20;
constexpr int32_t kCommitX = 390 + 30;
constexpr int32_t kCommitY = 50 + 10;
constexpr int32_t kRevertX = 390 + 30;
constexpr int32_t kRevertY = 90 + 10;
constexpr int32_t kFirstCellX = 132 + 20;
constexpr uint16_t kPlacedPiece = fixture::kSampleRoof;
constexpr uint16_t kUpperFloorPiece = fixture::kSampleFloor;
// The picture that marks an empty cell of an upper floor while designing.
constexpr uint16_t kFloorMarker = 1174;
// Floor 2 of a house at z 0 lies at z 27; a height is drawn 4 pixels a unit
// higher.
constexpr int32_t kSecondFloorZ = 27;
constexpr int32_t kPixelsPerZ = 4;
constexpr uint16_t kHighlightHue = 52;
constexpr uint16_t kRefusedHue = 38;
constexpr int32_t kEraseX = 9 + 8;
constexpr int32_t kEraseY = 100 + 8;
// The design window's help button, where the window puts it.
constexpr int32_t kHelpButtonX = 460 + 6;
constexpr int32_t kHelpButtonY = 18 + 6;
// The face of the floor-2 button while the player is on that floor.
constexpr int32_t kLitFloor = 22259;

class HouseDesignSession final : public app_test::SteppedScenario {
private:
    static Item* house() { return findItemBySerial(test::kStageHouseSerial); }
    static bool houseHas(int32_t dx, int32_t dy, int32_t dz, uint16_t graphic)
    {
        Item* item = house();
        return item && item->multi() && item->multi()->find(dx, dy, dz, graphic);
    }
    // The pieces the client has asked the server to place.
    static size_t placesHeard()
    {
        std::vector<uint16_t> heard = test::stageHouseCommands();
        return size_t(std::count(heard.begin(), heard.end(), uint16_t(6)));
    }
    static bool stageHeard(uint16_t command)
    {
        std::vector<uint16_t> heard = test::stageHouseCommands();
        return std::find(heard.begin(), heard.end(), command) != heard.end();
    }
    // What the game area shows of the house's gable once the screen has
    // settled: "drawn" when its colour shows where it stands, "cut" when it
    // does not, "out of sight" when its place is not in the clear game area.
    bool gableSeen(const char* when)
    {
        const auto& display = static_cast<const platform::HeadlessDisplay&>(m_session->display);
        Item* item = house();
        MultiComponent* gable = item && item->multi() ? item->multi()->find(test::kStageHouseGableX,
                                    test::kStageHouseGableY, test::kStageHouseGableZ, fixture::kSampleHouseGable)
                                                      : nullptr;
        if (!m_screen.settled(gable && gable->object, display))
            return false;
        const WorldScreen& view = worldScreen();
        const GumpScreen& screen = gumpScreen();
        const ScreenRect& world = gable->object->screenRect;
        const ScreenRect at { world.left - view.viewPixelX + screen.gameViewX,
            world.top - view.viewPixelY + screen.gameViewY, world.right - view.viewPixelX + screen.gameViewX,
            world.bottom - view.viewPixelY + screen.gameViewY };
        bool clear = at.left >= screen.gameViewX && at.top >= screen.gameViewY
            && at.right <= screen.gameViewX + m_session->mainWindow.gameWidth()
            && at.bottom <= screen.gameViewY + m_session->mainWindow.gameHeight();
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            clear = clear && !(gump->isVisible() && gump->screenRect().overlaps(at));
        const test::ShownPicture picture = test::shownPicture(display);
        int32_t shown = 0;
        for (int32_t y = std::max(at.top, 0); y < std::min(at.bottom, picture.height); ++y)
            for (int32_t x = std::max(at.left, 0); x < std::min(at.right, picture.width); ++x)
                shown += picture.at(x, y) == fixture::kSampleHouseGableColour ? 1 : 0;
        std::fprintf(stderr, "%s the gable is %s\n", when, !clear ? "out of sight" : shown ? "drawn" : "cut");
        return true;
    }
    // The held button of the last click has come up.
    void press(int32_t x, int32_t y)
    {
        m_clickedAt = platform::clock().tickMs();
        click(x, y);
    }
    bool released() const { return platform::clock().tickMs() - m_clickedAt > 2 * test::kClickPressMs; }
    void clickWindow(int32_t x, int32_t y)
    {
        housing::HouseDesignGump* window = housing::houseDesignGump();
        window->localToScreen(x, y);
        press(x, y);
    }
    // The game-area point, below the design window, where the land of cell
    // (x, y) is drawn; false when it is not in sight.
    bool landPoint(int32_t x, int32_t y, int32_t& atX, int32_t& atY) const
    {
        return test::landCellPoint(
            x, y, m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), 240, atX, atY);
    }
    // Clicks the game-area point of the land cell (dx, dy) from the player.
    void clickCellBesidePlayer(int32_t dx, int32_t dy)
    {
        const PlayerMobile* self = player();
        int32_t px = 0;
        int32_t py = 0;
        if (landPoint(self->x + dx, self->y + dy, px, py))
            press(px, py);
    }
    // Clicks a button of the design window a little inside its corner.
    void clickButton(CGump* button) { clickWindow(button->x() + 6, button->y() + 6); }
    // The preview piece of the empty floor cell (x, y, z), if the designer
    // shows one there.
    static const StaticObject* floorMarkerAt(int32_t x, int32_t y, int32_t z)
    {
        for (WorldObject* object = worldCellGrid().head(worldCellGrid().cellIndex(x, y)); object;
             object = object->cellNext())
            if (object->x == x && object->y == y && object->z == z && object->hasItemTile() && !object->isMobile()
                && static_cast<const StaticObject*>(object)->graphic == kFloorMarker)
                return static_cast<const StaticObject*>(object);
        return nullptr;
    }
    void rightClick(int32_t x, int32_t y)
    {
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::RightButtonDown, 2, 0, x, y });
        post({ MessageKind::RightButtonUp, 0, 0, x, y });
    }
    // Cells beside the house's porch, where design mode puts the player, in
    // the house's own coordinates (the porch lies outside the north wall).
    static int32_t besideX(int32_t dx) { return dx; }
    static int32_t besideY(int32_t dy = 0) { return dy - 4; }
    static bool onThePorch() { return player()->x == house()->x && player()->y == house()->y + besideY(); }

    void addSteps() override
    {
        addLoginRoad();
        step("the house and its design", nullptr, [this] {
            Item* item = house();
            MultiCacheEntry* design = multiCache().find(test::kStageHouseSerial);
            if (!settled(loginSession().loggedIn && item && item->multi() && design))
                return false;
            // The support table was read at start-up, before any design.
            std::fprintf(stderr, "house design received: %zu records; %zu support records\n", design->records.size(),
                housing::houseDesigner().supportTable().size());
            return true;
        });
        step("the gable outside design mode", nullptr, [this] { return gableSeen("outside design mode"); });
        step(
            "design mode from speech", [this] { type("design\r"); },
            [] {
                housing::HouseDesigner& designer = housing::houseDesigner();
                if (!housing::houseDesignGump() || !designer.isPlayerInDesign() || !onThePorch())
                    return false;
                std::fprintf(stderr, "design window open: %d floors, budget %d/%d\n", designer.floorCount(),
                    designer.componentBudget(), designer.specialBudget());
                std::fprintf(stderr, "tooltips it lacks: %d\n", missingTooltips(housing::houseDesignGump()));
                return true;
            });
        step("the gable in design mode", nullptr, [this] { return gableSeen("in design mode, on the porch,"); });
        step(
            "the design window's help", [this] { clickWindow(kHelpButtonX, kHelpButtonY); },
            [this] {
                ContextHelpGump* help = contextHelpWindow();
                if (!released() || !settled(help && help->isVisible()) || helpState().history.empty())
                    return false;
                const HelpPage& shown = helpState().history.front();
                std::fprintf(stderr, "its help button shows %s %d in the help window\n",
                    shown.kind == HelpPageKind::kTopic ? "topic" : "another page", shown.value);
                return true;
            });
        step(
            "the help window closed",
            [this] {
                const ScreenRect rect = contextHelpWindow()->screenRect();
                rightClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            },
            [] { return !contextHelpWindow() && housing::houseDesignGump(); });
        step(
            "the floors page", [this] { clickWindow(kFloorsButtonX, kFloorsButtonY); },
            [this] {
                housing::HouseDesignGump* window = housing::houseDesignGump();
                return released() && window && window->panel() == housing::HouseDesignGump::kFloorPanel;
            });
        step(
            "a piece of the floors page", [this] { clickWindow(kSecondCellX, kSecondCellY); },
            [this] { return housing::houseDesigner().currentComponent() == kPlacedPiece && released(); });
        step(
            "the piece placed in the world", [this] { clickCellBesidePlayer(1, 2); },
            [this] {
                if (!released() || !houseHas(besideX(1), besideY(2), 0, kPlacedPiece) || !stageHeard(6))
                    return false;
                std::fprintf(stderr, "piece placed at %d,%d and sent %zu\n", besideX(1), besideY(2), placesHeard());
                return true;
            });
        step(
            "a drag over three cells beside the player",
            [this] {
                m_placesHeard = placesHeard();
                const PlayerMobile* self = player();
                std::pair<int32_t, int32_t> points[3];
                for (int32_t n = 0; n < 3; ++n)
                    landPoint(self->x + n - 1, self->y + 3, points[n].first, points[n].second);
                m_clickedAt = test::dragAt(window(), points[0].first, points[0].second, points[1].first,
                    points[1].second, points[2].first, points[2].second);
            },
            [this] {
                bool placed = released() && placesHeard() - m_placesHeard >= 3;
                for (int32_t dx = -1; dx <= 1; ++dx)
                    placed = placed && houseHas(besideX(dx), besideY(3), 0, kPlacedPiece);
                if (!settled(placed))
                    return false;
                std::fprintf(stderr, "a drag placed %zu pieces and sent %zu\n", size_t(3),
                    placesHeard() - m_placesHeard);
                return true;
            });
        addUpperFloorSteps();
        step(
            "the design actions", [this] { clickWindow(kActionsButtonX, kActionsButtonY); },
            [this] {
                housing::HouseDesignGump* window = housing::houseDesignGump();
                return released() && window && window->panel() == housing::HouseDesignGump::kActionPanel;
            });
        step(
            "the design committed",
            [this] { clickWindow(kCommitX, kCommitY); },
            [] {
                MultiCacheEntry* design = multiCache().find(test::kStageHouseSerial);
                if (housing::houseDesignGump() || !stageHeard(4) || !stageHeard(12) || !design
                    || design->revision != 2 || !houseHas(besideX(1), besideY(2), 0, kPlacedPiece))
                    return false;
                std::fprintf(stderr, "committed; the server's design keeps the piece\n");
                return true;
            });
        step(
            "designing again", [this] { type("design\r"); },
            [] { return housing::houseDesignGump() != nullptr && housing::houseDesigner().isPlayerInDesign(); });
        step(
            "the floors page again", [this] { clickWindow(kFloorsButtonX, kFloorsButtonY); },
            [this] {
                housing::HouseDesignGump* window = housing::houseDesignGump();
                return released() && window && window->panel() == housing::HouseDesignGump::kFloorPanel;
            });
        step(
            "the same piece again", [this] { clickWindow(kSecondCellX, kSecondCellY); },
            [this] { return housing::houseDesigner().currentComponent() == kPlacedPiece && released(); });
        step(
            "a second piece placed", [this] { clickCellBesidePlayer(2, 2); },
            [this] { return released() && houseHas(besideX(2), besideY(2), 0, kPlacedPiece); });
        step(
            "the design actions", [this] { clickWindow(kActionsButtonX, kActionsButtonY); },
            [this] {
                housing::HouseDesignGump* window = housing::houseDesignGump();
                return released() && window && window->panel() == housing::HouseDesignGump::kActionPanel;
            });
        step(
            "reverted",
            [this] { clickWindow(kRevertX, kRevertY); },
            [] {
                if (!stageHeard(26) || !stageHeard(15) || houseHas(besideX(2), besideY(2), 0, kPlacedPiece)
                    || !houseHas(besideX(1), besideY(2), 0, kPlacedPiece))
                    return false;
                std::fprintf(stderr, "reverted to the kept design\n");
                return true;
            });
        step(
            "the window closed",
            [this] {
                const test::ShownPicture picture
                    = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
                test::keepPicture(picture, "house_design_session.png");
                housing::HouseDesignGump* window = housing::houseDesignGump();
                rightClick(window->x() + 20, window->y() + 30);
            },
            [] {
                // The server answers the exit by taking the player back from
                // the porch: once he is back it has heard the exit, however
                // late its thread came to read it.
                if (housing::houseDesignGump() || housing::houseDesigner().isDesigning() || onThePorch())
                    return false;
                std::vector<uint16_t> heard = test::stageHouseCommands();
                std::fprintf(stderr, "left design mode; the server heard %zu exits\n",
                    size_t(std::count(heard.begin(), heard.end(), uint16_t(12))));
                return true;
            });
        step("the gable after design mode", nullptr, [this] {
            if (!gableSeen("after design mode"))
                return false;
            end();
            return true;
        });
    }

    // The floor buttons take the player up to floor 2, whose view button
    // then dims and hides its pieces; a floor piece goes where the pointer
    // shows it on that floor; the small floor-1 button takes him down again.
    void addUpperFloorSteps()
    {
        step(
            "floor 2 chosen", [this] { clickButton(housing::houseDesignGump()->floorButton(2)); },
            [this] {
                housing::HouseDesignGump* window = housing::houseDesignGump();
                if (!released() || !window || !stageHeard(18) || player()->z != kSecondFloorZ
                    || housing::houseDesigner().floorOfPlayer() != 2 || window->floorButton(2)->upArt() != kLitFloor)
                    return false;
                std::fprintf(stderr, "floor 2 chosen: the player stands at z %d, its button lit with %d\n",
                    player()->z, window->floorButton(2)->upArt());
                return true;
            });
        step(
            "floor 2 dimmed", [this] { clickButton(housing::houseDesignGump()->viewButton(2)); },
            [this] { return released() && housing::houseDesigner().floorViewMode(2) == 1; });
        step(
            "floor 2 hidden", [this] { clickButton(housing::houseDesignGump()->viewButton(2)); },
            [this] {
                if (!released() || housing::houseDesigner().floorViewMode(2) != 2)
                    return false;
                std::fprintf(stderr, "floor 2 view mode 2, its button showing %d\n",
                    housing::houseDesignGump()->viewButton(2)->upArt());
                return true;
            });
        step(
            "the floors page on floor 2", [this] { clickWindow(kFloorsButtonX, kFloorsButtonY); },
            [this] {
                housing::HouseDesignGump* window = housing::houseDesignGump();
                return released() && window && window->panel() == housing::HouseDesignGump::kFloorPanel;
            });
        step(
            "a floor piece", [this] { clickWindow(kFirstCellX, kSecondCellY); },
            [this] { return housing::houseDesigner().currentComponent() == kUpperFloorPiece && released(); });
        step(
            "the pointer over an empty cell of floor 2",
            [this] {
                // The cell inside the house east of its sign; floor 2 draws it
                // above its land.
                int32_t px = 0;
                int32_t py = 0;
                if (landPoint(house()->x + 1, house()->y, px, py))
                    m_pointAt = { px, py - kSecondFloorZ * kPixelsPerZ };
                post({ MessageKind::MouseMove, 0, 0, m_pointAt.first, m_pointAt.second });
            },
            [] {
                MultiPreview* preview = multiPreview();
                const StaticObject* marker = floorMarkerAt(house()->x + 1, house()->y, kSecondFloorZ);
                if (!preview || !marker || marker->hue != kHighlightHue)
                    return false;
                // The preview stands where the pointer shows it: the frames
                // build its pieces on that cell (and remove them once drawn).
                return preview->lastX() == house()->x + 1 && preview->lastY() == house()->y;
            });
        step(
            "the pointer over the design window",
            [this] {
                const MultiPreview* preview = multiPreview();
                m_previewCell = { preview->lastX(), preview->lastY() };
                housing::HouseDesignGump* window = housing::houseDesignGump();
                post({ MessageKind::MouseMove, 0, 0, window->x() + 20, window->y() + 30 });
            },
            [this] {
                // A few frames drawn with the pointer on the window.
                if (!settled(true))
                    return false;
                const MultiPreview* preview = multiPreview();
                const bool stayed = preview->lastX() == m_previewCell.first && preview->lastY() == m_previewCell.second;
                std::fprintf(stderr, "the pointer on the design window %s the preview\n", stayed ? "leaves" : "moves");
                return true;
            });
        step(
            "a floor piece placed on floor 2", [this] { press(m_pointAt.first, m_pointAt.second); },
            [this] {
                if (!released() || !houseHas(1, 0, kSecondFloorZ, kUpperFloorPiece))
                    return false;
                std::fprintf(stderr, "a floor piece placed on floor 2 at 1,0 where the pointer shows it\n");
                return true;
            });
        step(
            "the erase tool", [this] { clickWindow(kEraseX, kEraseY); },
            [this] { return released() && housing::houseDesigner().tool() == housing::kEraseTool; });
        step(
            "the floor-2 piece marked for erasing",
            [this] { post({ MessageKind::MouseMove, 0, 0, m_pointAt.first, m_pointAt.second }); },
            [] {
                const std::vector<housing::ComponentMark>& marks = housing::houseDesigner().marks();
                return marks.size() == 1 && marks[0].id == kUpperFloorPiece && marks[0].hue == kRefusedHue
                    && marks[0].z == kSecondFloorZ;
            });
        step(
            "the floor-2 piece erased", [this] { press(m_pointAt.first, m_pointAt.second); },
            [this] {
                if (!released() || houseHas(1, 0, kSecondFloorZ, kUpperFloorPiece) || !stageHeard(5))
                    return false;
                std::fprintf(stderr, "the floor-2 piece marked under the pointer and erased\n");
                return true;
            });
        step(
            "floor 1 chosen by the small button",
            [this] { clickButton(housing::houseDesignGump()->smallFloorButton(1)); },
            [this] {
                return released() && player()->z == 7 && housing::houseDesigner().floorOfPlayer() == 1
                    && housing::houseDesigner().floorViewMode(2) == 0;
            });
    }

    test::ScreenSettle m_screen;
    uint32_t m_clickedAt { 0 };
    size_t m_placesHeard { 0 };
    std::pair<int32_t, int32_t> m_pointAt { 0, 0 };
    std::pair<int32_t, int32_t> m_previewCell { 0, 0 };
};

} // namespace

namespace {

[[noreturn]] void playHouseDesign(const fixture::ClientDirectory& client)
{
    HouseDesignSession session;
    app_test::playAgainstStage(client, session);
}

class HeadlessHouseDesign : public app_test::HeadlessClientTest {
protected:
    HeadlessHouseDesign()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessHouseDesign, DesignModePlacesCommitsRevertsAndLeavesAgainstTheServer)
{
    EXPECT_EXIT(playHouseDesign(client), ::testing::ExitedWithCode(0),
        "house design received: 45 records; 2 support records\n"
        "outside design mode the gable is drawn\n"
        "design window open: 3 floors, budget [0-9]+/[0-9]+\n"
        "tooltips it lacks: 0\n"
        "in design mode, on the porch, the gable is cut\n"
        "its help button shows topic 143 in the help window\n"
        "piece placed at [-0-9]+,[-0-9]+ and sent 1\n"
        "a drag placed 3 pieces and sent 3\n"
        "floor 2 chosen: the player stands at z 27, its button lit with 22259\n"
        "floor 2 view mode 2, its button showing 22315\n"
        "the pointer on the design window leaves the preview\n"
        "a floor piece placed on floor 2 at 1,0 where the pointer shows it\n"
        "the floor-2 piece marked under the pointer and erased\n"
        "committed; the server's design keeps the piece\n"
        "reverted to the kept design\n"
        "left design mode; the server heard 2 exits\n"
        "after design mode the gable is drawn\n"
            + app_test::kOrderlyCleanups);
}

} // namespace
