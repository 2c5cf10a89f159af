// The game area's edges (their geometry and the drag that moves the game
// area) and the name plates of the all-names overlay.

#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "fixtures/font_writers.h"
#include "fixtures/sample_window_art.h"
#include "gfx/colour_tables.h"
#include "gump/click_owners.h"
#include "support/window_placement.h"
#include "text/unicode_font.h"
#include "windows/game_area_edges.h"
#include "windows/name_plate_gump.h"
#include "windows/race_change_gump.h"
#include "windows/window_services.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;

class RecordingPlacement final : public GameViewPlacement {
public:
    void setGameViewOffset(int32_t x, int32_t y) override { offsets.push_back({ x, y }); }
    std::vector<std::pair<int32_t, int32_t>> offsets;
};

// A client area of 800 x 600, larger than the game area: the game area as
// the desktop has it, or of the size and at the place given.
class Edges : public windows_test::WindowDesktop {
protected:
    Edges() = default;
    Edges(int32_t gameWidth, int32_t gameHeight, int32_t gameViewX, int32_t gameViewY)
        : m_gameWidth(gameWidth)
        , m_gameHeight(gameHeight)
        , m_gameViewX(gameViewX)
        , m_gameViewY(gameViewY)
    {
    }

    void SetUp() override
    {
        GumpScreen screen = gumpScreen();
        screen.width = 800;
        screen.height = 600;
        if (m_gameWidth > 0) {
            screen.gameWidth = m_gameWidth;
            screen.gameHeight = m_gameHeight;
            screen.gameViewX = m_gameViewX;
            screen.gameViewY = m_gameViewY;
        }
        gumpSetScreen(screen);
        new WorldViewGump(true);
    }

    // Presses `gump` at its point (localX, localY) through the program's
    // pointer step, carries it by (dx, dy) in four moves with a step between
    // each, and lets go.
    void drag(CGump& gump, int32_t localX, int32_t localY, int32_t dx, int32_t dy)
    {
        gump_test::ClickDriver driver(pointer, clock);
        int32_t x = localX;
        int32_t y = localY;
        gump.localToScreen(x, y);
        ASSERT_EQ(gumpHitTest(x, y, nullptr, true), &gump) << "(" << x << "," << y << ")";
        driver.moveTo(x, y);
        driver.press(x, y, ClickCounter::Button::Left);
        driver.wait(gump_test::ClickDriver::kUpdateMs);
        for (int32_t step = 1; step <= 4; ++step)
            driver.moveTo(x + dx * step / 4, y + dy * step / 4);
        driver.wait(gump_test::ClickDriver::kUpdateMs);
        driver.release(x + dx, y + dy, ClickCounter::Button::Left);
        driver.wait(gump_test::ClickDriver::kUpdateMs);
    }

    RecordingPlacement placement;
    ScopedService<GameViewPlacement> scopedPlacement { placement };

private:
    int32_t m_gameWidth = 0;
    int32_t m_gameHeight = 0;
    int32_t m_gameViewX = 0;
    int32_t m_gameViewY = 0;
};

TEST_F(Edges, FrameTheGameAreaFromOutside)
{
    GameAreaEdgeGump* top = gameAreaEdge(GameAreaEdgeGump::Top);
    GameAreaEdgeGump* bottom = gameAreaEdge(GameAreaEdgeGump::Bottom);
    GameAreaEdgeGump* left = gameAreaEdge(GameAreaEdgeGump::Left);
    GameAreaEdgeGump* right = gameAreaEdge(GameAreaEdgeGump::Right);
    ASSERT_TRUE(top && bottom && left && right);
    // Art 2700 is 64 x 6, art 2701 6 x 64.
    EXPECT_EQ(top->width(), 640 + 2 * 6);
    EXPECT_EQ(top->height(), 6);
    EXPECT_EQ(top->x(), -6);
    EXPECT_EQ(top->y(), -6);
    EXPECT_EQ(bottom->y(), 480);
    EXPECT_EQ(left->x(), -6);
    EXPECT_EQ(left->height(), 480);
    EXPECT_EQ(right->x(), 640);
    EXPECT_TRUE(top->isInGameView());
    EXPECT_FALSE(top->isClosableByCloseAll());
}

TEST_F(Edges, DraggingMovesTheGameAreaKeptInsideTheClientArea)
{
    GameAreaEdgeGump* right = gameAreaEdge(GameAreaEdgeGump::Right);
    // Grab the right edge and pull it 30 pixels right and 10 down.
    right->onLeftDown(2, 100);
    right->onDrag(32, 110);
    EXPECT_EQ(gumpScreen().gameViewX, 30);
    EXPECT_EQ(gumpScreen().gameViewY, 10);
    // Far to the left: the offset stops at 0.
    int32_t x = 2 - gumpScreen().gameViewX;
    right->onDrag(x - 500, 110 - gumpScreen().gameViewY);
    EXPECT_EQ(gumpScreen().gameViewX, 0);
    // Far to the right: the game area ends at the client's right border.
    right->onDrag(2 + 1000, 100);
    EXPECT_EQ(gumpScreen().gameViewX + 640, 800);
    ASSERT_FALSE(placement.offsets.empty());
    EXPECT_EQ(placement.offsets.back().first, 160);
    // A right press takes the grab point again and ends the drag.
    right->onRightDown(2, 100);
    right->onDrag(2 - 200, 100);
    EXPECT_EQ(gumpScreen().gameViewX, 160);
}

// A race change window stands in the game area's coordinates: opened as the
// server's request opens it and dragged through the pointer past the game
// area's right side, then carried by the game area moved to the client
// area's right, it is left within reach, and a drag of it is bounded by where
// it stands on the screen.
TEST_F(Edges, AWindowOfTheGameAreaMovedWithItStaysWithinReach)
{
    RaceChangeGump* race = openRaceChange(true, 0, 0);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->isInGameView());
    drag(*race, 20, 20, 650 - race->x(), 0);
    ASSERT_EQ(race->x(), 650) << "past the game area's right side, within the client area";
    ASSERT_EQ(test::partOutOfReach(*race, 800, 600), "");
    const int32_t topBefore = race->y();
    GameAreaEdgeGump* right = gameAreaEdge(GameAreaEdgeGump::Right);
    ASSERT_NE(right, nullptr);
    drag(*right, 2, 100, 400, 0);
    ASSERT_EQ(gumpScreen().gameViewX, 160);
    EXPECT_EQ(test::partOutOfReach(*race, 800, 600), "");
    int32_t left = 0;
    int32_t top = 0;
    race->localToScreen(left, top);
    EXPECT_EQ(left, 750) << "pulled back to the 50 pixels a move keeps";
    EXPECT_EQ(top, topBefore) << "the game area moved along x alone";
    // Dragged further right by its face: held at the same bound.
    drag(*race, 20, 20, 200, 0);
    EXPECT_EQ(test::partOutOfReach(*race, 800, 600), "");
    closeGump(race);
}

// A game area half the client area's size each way, in the middle of it:
// the game area can be carried 200 pixels either way along x and 150 along y.
class SmallGameArea : public Edges {
protected:
    SmallGameArea()
        : Edges(400, 300, 200, 150)
    {
    }
};

// A race change window dragged to each corner of the client area, outside
// the game area, and the game area then carried by its edge to each corner
// of the client area, along both axes at once: the window goes with the game
// area and stays within the player's reach (a random player's run saw one
// carried from (548,34) to (811,135), past the right of an 800 x 600 client
// area).
TEST_F(SmallGameArea, AWindowOfTheGameAreaStaysWithinReachWhereverTheGameAreaIsCarried)
{
    struct Corner {
        const char* name;
        bool right;
        bool bottom;
    };
    const Corner kCorners[] = {
        { "top left", false, false },
        { "top right", true, false },
        { "bottom left", false, true },
        { "bottom right", true, true },
    };
    for (const Corner& windowCorner : kCorners) {
        for (const Corner& areaCorner : kCorners) {
            SCOPED_TRACE(std::string("window at the ") + windowCorner.name + ", game area carried to the "
                + areaCorner.name);
            GumpScreen screen = gumpScreen();
            screen.gameViewX = 200;
            screen.gameViewY = 150;
            gumpSetScreen(screen);
            RaceChangeGump* race = openRaceChange(true, 0, 0);
            ASSERT_NE(race, nullptr);
            ASSERT_TRUE(race->isInGameView());
            // Within the client area, 60 pixels of it showing past the
            // corner's two sides.
            int32_t left = 0;
            int32_t top = 0;
            race->localToScreen(left, top);
            const int32_t toX = windowCorner.right ? 800 - 60 : 60 - race->width();
            const int32_t toY = windowCorner.bottom ? 600 - 60 : 60 - race->height();
            drag(*race, 20, 20, toX - left, toY - top);
            left = top = 0;
            race->localToScreen(left, top);
            ASSERT_EQ(left, toX);
            ASSERT_EQ(top, toY);
            GameAreaEdgeGump* edge = gameAreaEdge(GameAreaEdgeGump::Right);
            ASSERT_NE(edge, nullptr);
            drag(*edge, 2, 100, areaCorner.right ? 300 : -300, areaCorner.bottom ? 200 : -200);
            EXPECT_EQ(gumpScreen().gameViewX, areaCorner.right ? 400 : 0);
            EXPECT_EQ(gumpScreen().gameViewY, areaCorner.bottom ? 300 : 0);
            EXPECT_EQ(test::partOutOfReach(*race, 800, 600), "");
            closeGump(race);
        }
    }
}

TEST(NameFitting, ShortensWithAnEllipsisButKeepsFourCharactersWhole)
{
    std::string face = fixture::UnicodeFontWriter().addTestFace().bytes();
    installUnicodeFont(1, reinterpret_cast<const uint8_t*>(face.data()), face.size());
    selectUnicodeFont(1);
    EXPECT_EQ(fitNameWithEllipsis(u"Bob", 137), u"Bob");
    EXPECT_EQ(fitNameWithEllipsis(u"ABCD", 1), u"ABCD");
    EXPECT_EQ(fitNameWithEllipsis(u"ABCDEFGH", 1), u"A...");
    const std::u16string fitted = fitNameWithEllipsis(u"Alexander the Magnificent of Vardun", 100);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), u"...");
    int32_t width = 0, height = 0, zero = 0;
    measureUnicodeText(fitted.c_str(), width, height, zero);
    EXPECT_LE(width, 100);
    unloadUnicodeFonts();
}

class NamePlates : public windows_test::WindowDesktop {
protected:
    NamePlates()
    {
        view = new WorldViewGump(false);
        view->setVisible(true);
    }
    NamePlateGump* plateOver(WorldObject& object)
    {
        auto* plate = new NamePlateGump(object);
        gumpLink(plate, nullptr);
        plate->followMobile();
        return isValidGump(plate) ? plate : nullptr;
    }
    WorldViewGump* view = nullptr;
};

TEST_F(NamePlates, AMobilesPlateAsksForItsNameAndDrawsTheAnswer)
{
    Mobile* other = addMobile(0x00000901, player()->x + 1, player()->y + 1);
    takePackets();
    NamePlateGump* plate = plateOver(*other);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(hexOf(takePackets().at(0)), "98 00 07 00 00 09 01");
    EXPECT_EQ(plate->width(), 142);
    EXPECT_EQ(plate->height(), 20);
    const GumpPage* face = plate->page(0);
    std::vector<uint16_t> before = face->pixels;
    gumpManager().allNames[other->serial] = plate;
    showMobileNameOnPlate(other->serial, "Bob");
    EXPECT_NE(face->pixels, before) << "the name is drawn";
    bool white = false;
    for (uint16_t p : face->pixels)
        white |= p == NamePlateGump::kNameColour;
    EXPECT_TRUE(white);
}

// The plate's frame and the name drawn in white: on a 5-6-5 screen each
// pixel of the plate is its 5-5-5 pixel in that form.
TEST_F(NamePlates, APlateShowsItsNameInTheScreensPixelForm)
{
    Mobile* other = addMobile(0x00000901, player()->x + 1, player()->y + 1);
    std::vector<uint16_t> faces[2];
    for (bool is565 : { false, true }) {
        windows_test::ScopedPixelForm form(is565);
        NamePlateGump* plate = plateOver(*other);
        ASSERT_NE(plate, nullptr);
        gumpManager().allNames[other->serial] = plate;
        showMobileNameOnPlate(other->serial, "Bob");
        faces[is565] = plate->page(0)->pixels;
        gumpManager().allNames.erase(other->serial);
        closeGump(plate);
    }
    ASSERT_EQ(faces[0].size(), faces[1].size());
    int32_t off = 0;
    for (size_t i = 0; i < faces[0].size(); ++i)
        off += faces[1][i] != convert555To565(faces[0][i]) ? 1 : 0;
    EXPECT_NE(std::count(faces[0].begin(), faces[0].end(), NamePlateGump::kNameColour), 0);
    EXPECT_EQ(off, 0);
}

TEST_F(NamePlates, AClickAsksForTheContextMenuNotTheName)
{
    storeCharacterListFlags(1u << 3);
    Item* boards = addItem(0x40000700, fixture::kSampleBoardsGraphic, player()->x + 2, player()->y);
    NamePlateGump* plate = plateOver(*boards);
    ASSERT_NE(plate, nullptr);
    takePackets();
    const int32_t x = plate->x() + 70;
    const int32_t y = plate->y() + 10;
    pressLeft(x, y);
    releaseLeft(x, y);
    pointAt(x, y);
    EXPECT_TRUE(takePackets().empty());
    advance(501);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "BF 00 09 00 13 40 00 07 00");
    storeCharacterListFlags(0);
}

TEST_F(NamePlates, HoldingPastTheDoubleClickTimeDoesNothing)
{
    storeCharacterListFlags(1u << 3);
    Item* boards = addItem(0x40000700, fixture::kSampleBoardsGraphic, player()->x + 2, player()->y);
    NamePlateGump* plate = plateOver(*boards);
    takePackets();
    const int32_t x = plate->x() + 70;
    const int32_t y = plate->y() + 10;
    pressLeft(x, y);
    pointAt(x, y);
    advance(600);
    releaseLeft(x, y);
    advance(600);
    EXPECT_TRUE(takePackets().empty());
    storeCharacterListFlags(0);
}

TEST_F(NamePlates, ADoubleClickUsesTheObjectAndARightClickCloses)
{
    Item* boards = addItem(0x40000700, fixture::kSampleBoardsGraphic, player()->x + 2, player()->y);
    NamePlateGump* plate = plateOver(*boards);
    takePackets();
    const int32_t x = plate->x() + 70;
    const int32_t y = plate->y() + 10;
    for (int i = 0; i < 2; ++i) {
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    EXPECT_EQ(hexOf(takePackets().at(0)), "06 40 00 07 00");
    GumpHandle handle(plate);
    pressRight(x, y);
    releaseRight(x, y);
    EXPECT_FALSE(handle);
}

TEST_F(NamePlates, APlateFollowsItsMobileAndGoesWhenItWalksOffTheScreen)
{
    Mobile* other = addMobile(0x00000901, player()->x + 1, player()->y + 1);
    NamePlateGump* plate = plateOver(*other);
    ASSERT_NE(plate, nullptr);
    gumpManager().allNames[other->serial] = plate;
    const int32_t y = plate->y();
    other->moveTo(other->x + 1, other->y + 1, other->z);
    worldService<ObjectViews>().mobileMoved(*other, false);
    EXPECT_EQ(plate->y(), y + 44);
    GumpHandle handle(plate);
    other->moveTo(other->x + 30, other->y + 30, other->z);
    worldService<ObjectViews>().mobileMoved(*other, false);
    EXPECT_FALSE(handle);
    EXPECT_EQ(allNamesFind(other->serial), nullptr);
}

TEST_F(NamePlates, TheAllNamesKeysOpenAPlateOverEachObjectOnScreen)
{
    addMobile(0x00000901, player()->x + 1, player()->y + 1);
    addItem(0x40000700, fixture::kSampleBoardsGraphic, player()->x + 2, player()->y);
    addItem(0x40000701, fixture::kSampleBoardsGraphic, player()->x + 40, player()->y);
    showAllNames(true);
    EXPECT_NE(allNamesFind(0x00000901), nullptr);
    EXPECT_NE(allNamesFind(0x40000700), nullptr);
    EXPECT_NE(allNamesFind(player()->serial), nullptr);
    EXPECT_EQ(allNamesFind(0x40000701), nullptr) << "off the screen";
    showAllNames(false);
    EXPECT_EQ(allNamesFind(0x00000901), nullptr);
}

} // namespace
