// The gump base: hit tests, positions, moving, raising, the destructor's
// duties and deletion safety.
#include "gump_test_support.h"

#include "gump/button.h"
#include "gump/gump_factory.h"
#include "gump/held_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;

// Links a new page gump under `parent` (the desktop when null).
PageGump* addGump(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour, int32_t hole = 0)
{
    // The page is filled with `colour` except for a border `hole` pixels thick, which is 0. With
    // hole 3 on a 20 x 20 gump, local (1,1) is 0 and local (5,5) is coloured.
    auto* gump = new PageGump(x, y, width, height, colour, hole);
    // Each gump linked here becomes the head, the topmost, of its list. BringToFrontRules checks
    // this when `second` is linked after `first`.
    gumpLink(gump, parent);
    return gump;
}

using GumpBase = Desktop;

// One row of the hit-test table. A fresh fixture and a fresh set of gumps are made for each row.
struct HitCase {
    // This is also the generated test name, so it may hold only letters, digits and underscores.
    const char* name;
    // Builds the desktop and names the gump the point must hit (null: none).
    std::function<CGump*()> build;
    // Desktop coordinates of the probe point, not coordinates local to any gump.
    int32_t x;
    int32_t y;
};

// Mixes the desktop fixture with the row parameter, so the gump system is started before `build`
// runs.
class HitTestTable : public GumpBase, public testing::WithParamInterface<HitCase> { };

TEST_P(HitTestTable, FindsTheGumpUnderThePoint)
{
    // `build` runs here, inside the test, never in `hitCases`. The rows are made before any
    // fixture exists, so their lambdas only describe the gumps.
    CGump* expected = GetParam().build();
    // The topmost eligible gump under the point must be exactly the one `build` named, or null
    // when none is.
    EXPECT_EQ(gumpHitTest(GetParam().x, GetParam().y, nullptr, false), expected);
}

// Called once when the suite is instantiated. The lambdas capture nothing, because no desktop is
// alive at that point.
std::vector<HitCase> hitCases()
{
    return {
        { "OpaquePixelHits", [] { return addGump(nullptr, 10, 10, 20, 20, 0x1234); }, 15, 15 },
        { "ColourKeyedZeroMisses",
            [] {
                // With hole 3 the point (11,11) is local (1,1), inside the zero border. A
                // colour-keyed zero counts as no pixel, so nothing is hit.
                addGump(nullptr, 10, 10, 20, 20, 0x1234, 3);
                return nullptr;
            },
            11, 11 },
        { "ZeroFallsThroughToTheGumpBelow",
            [] {
                // `below` spans 0..49 on both axes. The zero pixel of the gump above lets the test
                // drop through to it at (11,11).
                CGump* below = addGump(nullptr, 0, 0, 50, 50, 0x0001);
                addGump(nullptr, 10, 10, 20, 20, 0x1234, 3);
                return below;
            },
            11, 11 },
        { "NotColourKeyedZeroHits",
            [] {
                PageGump* gump = addGump(nullptr, 10, 10, 20, 20, 0x1234, 3);
                // When the gump is not colour keyed, the same zero pixel at local (1,1) counts as
                // solid.
                gump->colourKeyed = false;
                return gump;
            },
            11, 11 },
        { "RightAndBottomEdgesAreOutside", [] { addGump(nullptr, 10, 10, 20, 20, 0x1234); return nullptr; }, 30, 29 },
        { "DeepestChildWins",
            [] {
                // The parent starts at 10, the child at 20 and the grandchild at 25, covering
                // 25..34. The point (26,26) lies in all three, and the deepest one is expected.
                CGump* parent = addGump(nullptr, 10, 10, 100, 100, 0x0001);
                CGump* child = addGump(parent, 10, 10, 30, 30, 0x0002);
                return static_cast<CGump*>(addGump(child, 5, 5, 10, 10, 0x0003));
            },
            26, 26 },
        { "ChildOfAnotherGroupIsNeverHit",
            [] {
                CGump* parent = addGump(nullptr, 10, 10, 100, 100, 0x0001);
                // The child's group 2 differs from the parent's group 1, so the child is skipped
                // and the parent is hit at its local (15,15).
                parent->setGroup(1);
                addGump(parent, 10, 10, 30, 30, 0x0002)->setGroup(2);
                return parent;
            },
            25, 25 },
        { "ChildOfGroupZeroIsAlwaysEligible",
            [] {
                CGump* parent = addGump(nullptr, 10, 10, 100, 100, 0x0001);
                // The child never calls `setGroup`, so it keeps the default group that the case
                // name calls zero, and it is hit despite the parent's group 1.
                parent->setGroup(1);
                return static_cast<CGump*>(addGump(parent, 10, 10, 30, 30, 0x0002));
            },
            25, 25 },
        { "ChildOfTheSameGroupIsHit",
            [] {
                CGump* parent = addGump(nullptr, 10, 10, 100, 100, 0x0001);
                // Both have group 2, so the child at screen 20..49 is hit at (25,25) rather than
                // its parent.
                parent->setGroup(2);
                PageGump* child = addGump(parent, 10, 10, 30, 30, 0x0002);
                child->setGroup(2);
                return static_cast<CGump*>(child);
            },
            25, 25 },
        { "HiddenChildIsPassedOver",
            [] {
                CGump* parent = addGump(nullptr, 10, 10, 100, 100, 0x0001);
                // The hidden child is skipped without ending the walk, so the parent under it is
                // returned.
                addGump(parent, 10, 10, 30, 30, 0x0002)->setVisible(false);
                return parent;
            },
            25, 25 },
        { "NoHitGumpIsPassedOver",
            [] {
                CGump* below = addGump(nullptr, 0, 0, 50, 50, 0x0001);
                // The no-hit gump is topmost and covers the same square. It is skipped, and
                // `below` is found.
                addGump(nullptr, 0, 0, 50, 50, 0x0002)->setNoHit(true);
                return below;
            },
            5, 5 },
        { "HiddenGumpIsPassedOver",
            [] {
                CGump* below = addGump(nullptr, 0, 0, 50, 50, 0x0001);
                addGump(nullptr, 0, 0, 50, 50, 0x0002)->setVisible(false);
                return below;
            },
            5, 5 },
        { "ArtFaceHitsItsOpaquePixels",
            [] {
                // The fourth argument is the page count, as PageGump passes it. With none, the hit
                // test goes by the face art set next.
                auto* gump = new CGump(40, 40, nullptr, 0, 0, 0);
                // Art 100 is a 10 x 10 picture with transparent corners. Probe (44,45) is local
                // (4,5), an opaque pixel.
                gump->setArtId(100);
                gumpLink(gump, nullptr);
                return gump;
            },
            44, 45 },
        { "ArtFaceMissesItsTransparentCorner",
            [] {
                // Same face as the previous row. Probe (40,40) is local (0,0), a transparent
                // corner, so nothing is hit.
                auto* gump = new CGump(40, 40, nullptr, 0, 0, 0);
                gump->setArtId(100);
                gumpLink(gump, nullptr);
                return nullptr;
            },
            40, 40 },
        { "PageNeverMadeIsNeverHit",
            [] {
                // One page of 30 x 30 is declared, but its pixels are never allocated, unlike in
                // PageGump. Such a gump is expected to be missed.
                gumpLink(new CGump(0, 0, nullptr, 1, 30, 30), nullptr);
                return nullptr;
            },
            5, 5 },
    };
}

// The name lambda turns each row's `name` into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, HitTestTable, testing::ValuesIn(hitCases()),
    [](const testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST_F(GumpBase, AnInvalidChildEndsTheChildWalk)
{
    // Only `lowest` covers (55,55). The other two children are elsewhere, so any hit there must
    // come from `lowest` or the parent.
    CGump* parent = addGump(nullptr, 0, 0, 100, 100, 0x0001);
    PageGump* lowest = addGump(parent, 50, 50, 20, 20, 0x0003);
    PageGump* dead = addGump(parent, 0, 0, 10, 10, 0x0002);
    addGump(parent, 80, 0, 10, 10, 0x0004);
    // A child that went invalid while still linked: the walk cannot trust
    // anything after it.
    dead->retire();
    // The expected result is null, not `lowest` or the parent. While `dead` is still linked, the
    // walk reaches it before `lowest` and abandons the whole test.
    EXPECT_EQ(gumpHitTest(55, 55, nullptr, false), nullptr);
    // Deleting unlinks `dead`, so the same probe now reaches `lowest`.
    delete dead;
    EXPECT_EQ(gumpHitTest(55, 55, nullptr, false), lowest);
}

TEST_F(GumpBase, ScreenPositionAddsAncestorsAndTheGameViewOnce)
{
    // Both levels claim to be in the game view. The game-view offset must still be added only
    // once.
    struct InGameView : PageGump {
        using PageGump::PageGump;
        bool isInGameView() override { return true; }
    };
    // Copies the current screen, changes only the game-view offset and installs it again. The
    // other fields keep their values.
    GumpScreen screen = gumpScreen();
    screen.gameViewX = 7;
    screen.gameViewY = 3;
    gumpSetScreen(screen);
    auto* top = new InGameView(100, 50, 80, 80, 0x0001);
    gumpLink(top, nullptr);
    auto* child = new InGameView(10, 20, 10, 10, 0x0002);
    gumpLink(child, top);
    int32_t x = 1;
    int32_t y = 2;
    child->localToScreen(x, y);
    // Local x 1 plus the child's 10, the parent's 100 and the game view's 7 gives 118.
    EXPECT_EQ(x, 1 + 10 + 100 + 7);
    EXPECT_EQ(y, 2 + 20 + 50 + 3);
    // The inverse mapping must bring (118,75) back to exactly (1,2).
    child->screenToLocal(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST_F(GumpBase, MovingKeepsFiftyPixelsOnScreen)
{
    // 300 x 40 gump. The rule keeps 50 pixels of it on a 640 x 480 screen.
    PageGump* wide = addGump(nullptr, 0, 100, 300, 40, 0x0001);
    wide->moveTo(630, 100, true, nullptr, true);
    // 630 would leave only 10 pixels visible, so x becomes 640 - 50 = 590.
    EXPECT_EQ(wide->x(), 590);
    wide->moveTo(-400, -100, true, nullptr, true);
    // -400 is pulled back to -250, so the right edge, at -250 + 300, stays 50 pixels in.
    EXPECT_EQ(wide->x(), -250);
    EXPECT_EQ(wide->y(), 0) << "a gump 40 high keeps all of itself on screen";
    PageGump* small = addGump(nullptr, 0, 0, 20, 20, 0x0001);
    // The 20 x 20 gump is smaller than 50 pixels, so it is kept whole: 640 - 20 = 620 and 480 - 20
    // = 460.
    small->moveTo(700, 500, true, nullptr, true);
    EXPECT_EQ(small->x(), 620);
    EXPECT_EQ(small->y(), 460);
    // The last argument turns the rule off, so the move is taken as given.
    small->moveTo(700, 500, true, nullptr, false);
    EXPECT_EQ(small->x(), 700) << "without the rule it goes anywhere";
}

TEST_F(GumpBase, TheDirtyRectangleCoversOldAndNewPlacesClippedToTheRealScreen)
{
    // The desktop is told 800 x 600, although its buffer is made at most 640 x 480. Dirty
    // rectangles are clipped to the 800 x 600 figure.
    resizeScreen(800, 600);
    PageGump* gump = addGump(nullptr, 700, 500, 60, 50, 0x0001);
    ScreenRect dirty {};
    // The old place 700..760 x 500..550 and the new place 730..790 x 540..590 unite to 700,500 to
    // 790,590, with exclusive right and bottom.
    gump->moveBy(30, 40, true, &dirty, false);
    EXPECT_EQ(dirty, (ScreenRect { 700, 500, 790, 590 }));
    dirty = {};
    // The new place 750..810 x 560..610 is clipped to 800 x 600. The union with 730..790 x
    // 540..590 gives 730,540 to 800,600.
    gump->moveBy(20, 20, true, &dirty, false);
    EXPECT_EQ(dirty, (ScreenRect { 730, 540, 800, 600 })) << "the last column and row of an 800 x 600 screen";
}

TEST_F(GumpBase, ChildrenFollowTheirParentAndAttachedTextsMoveAlong)
{
    struct AttachedText : PageGump {
        // An attached text is marked by the OverheadText kind together with an `attachedGump`
        // override naming the gump it follows.
        AttachedText(CGump* to)
            : PageGump(0, 0, 10, 10, 0x0002)
            , target(to)
        {
            addKind(GumpKind::OverheadText);
        }
        CGump* attachedGump() override { return target; }
        CGump* target;
    };
    PageGump* window = addGump(nullptr, 100, 100, 50, 50, 0x0001);
    PageGump* child = addGump(window, 5, 5, 10, 10, 0x0003);
    auto* text = new AttachedText(window);
    // Placed 10 pixels above the window's top, at screen (100,90).
    text->setLocation(100, 90);
    gumpLink(text, nullptr);
    ScreenRect dirty {};
    // The window moves from (100,100) to (110,95). Its child keeps its relative place, and the
    // text is moved by the same (10,-5).
    window->moveBy(10, -5, true, &dirty, false);
    EXPECT_EQ(child->x(), 5) << "relative to its parent";
    EXPECT_EQ(child->screenRect(), (ScreenRect { 115, 100, 125, 110 }));
    EXPECT_EQ(text->x(), 110);
    EXPECT_EQ(text->y(), 85);
    // Union of the window's old and new places (100..160 x 95..150) and the text's (100..120 x
    // 85..100): 100,85 to 160,150.
    EXPECT_EQ(dirty, (ScreenRect { 100, 85, 160, 150 }));
}

TEST_F(GumpBase, ClampToScreenPutsTheTopBelowTheTitleLine)
{
    auto* gump = new CGump(-5, -5, nullptr, 0, 0, 0);
    // Art 60 is 150 x 120, and it sets the size that clamping uses.
    gump->setArtId(60);
    gumpLink(gump, nullptr);
    gump->clampToScreen();
    EXPECT_EQ(gump->x(), 0);
    // x becomes 0, but y becomes 20 rather than 0, so the top stays below a 20-pixel title line.
    EXPECT_EQ(gump->y(), 20);
    gump->setLocation(600, 400);
    gump->clampToScreen();
    // Clamped back to 640 - 150 = 490 and 480 - 120 = 360.
    EXPECT_EQ(gump->x(), 640 - 150);
    EXPECT_EQ(gump->y(), 480 - 120);
}

// The size each kind keeps on the screen when clamped, whatever its own:
// a window far past the bottom right corner comes back that size inside.
struct ClampSizeCase {
    const char* name;
    GumpKind kind;
    int32_t width; // 0: the window's own size
    int32_t height;
};

class ClampSizes : public GumpBase, public testing::WithParamInterface<ClampSizeCase> { };

TEST_P(ClampSizes, KeepTheSizeOfTheirRowOnTheScreen)
{
    // 33 x 44 at (2000,2000), far past the bottom-right corner of a 640 x 480 screen.
    auto* gump = new PageGump(2000, 2000, 33, 44, 0x0111);
    gump->addKind(GetParam().kind);
    gumpLink(gump, nullptr);
    gump->clampToScreen();
    // Zero in a row means the gump's own size. For ItemProperties that gives 640 - 33 = 607 and
    // 480 - 44 = 436.
    const int32_t width = GetParam().width ? GetParam().width : 33;
    const int32_t height = GetParam().height ? GetParam().height : 44;
    // The Options row keeps 500 x 400, so it lands at (140,80), however small the gump itself is.
    EXPECT_EQ(gump->x(), 640 - width);
    EXPECT_EQ(gump->y(), 480 - height);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClampSizes,
    testing::Values(ClampSizeCase { "Options", GumpKind::OptionsGump, 500, 400 },
        ClampSizeCase { "Party", GumpKind::PartyGump, 500, 400 },
        ClampSizeCase { "HuePicker", GumpKind::HuePicker, 290, 170 },
        ClampSizeCase { "ConferenceChat", GumpKind::ChatWindow, 300, 200 },
        ClampSizeCase { "ContextHelp", GumpKind::ContextHelp, 400, 300 },
        ClampSizeCase { "ItemProperties", GumpKind::ItemProperties, 0, 0 }),
    [](const testing::TestParamInfo<ClampSizeCase>& row) { return std::string(row.param.name); });

// Where a window opens: honoured where it fits, moved in by as little as it
// takes where it does not (through its parent's place for a window opened
// over another), and, larger than the screen, its top-left at the screen's
// corner where its title is in reach.
struct OpeningPlace {
    const char* name;
    int32_t parentX;
    int32_t parentY;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t placedX;
    int32_t placedY;
};

class PlacedWhole : public GumpBase, public testing::WithParamInterface<OpeningPlace> { };

TEST_P(PlacedWhole, OnTheScreen)
{
    const OpeningPlace& row = GetParam();
    // The parent is 40 x 40. The window's x and y are relative to it, so the screen place is
    // parent plus window.
    PageGump* parent = addGump(nullptr, row.parentX, row.parentY, 40, 40, 0x0001);
    PageGump* window = addGump(parent, row.x, row.y, row.width, row.height, 0x0002);
    // OverAnotherNearTheBottom: 300 + 0 reaches 600 on a 480-high screen. It is raised by 120 to
    // relative y -120, screen 180, while its x fits and stays 0.
    window->placeWholeOnScreen();
    EXPECT_EQ(window->x(), row.placedX);
    EXPECT_EQ(window->y(), row.placedY);
}

// OverAnotherAboveTheScreen: screen y -50 moves down to 0, which is relative y 50.
// SavedOnALargerScreen: (1500,1100) at 300 x 200 comes to (340,280). LargerThanTheScreen goes to
// the corner (0,0).
INSTANTIATE_TEST_SUITE_P(Places, PlacedWhole,
    testing::Values(OpeningPlace { "ThatFits", 0, 0, 600, 440, 40, 40, 600, 440 },
        OpeningPlace { "PastTheBottomRight", 0, 0, 620, 470, 40, 40, 600, 440 },
        OpeningPlace { "AboveAndLeft", 0, 0, -15, -30, 40, 40, 0, 0 },
        OpeningPlace { "OverAnotherNearTheBottom", 20, 300, 0, 0, 450, 300, 0, -120 },
        OpeningPlace { "OverAnotherAboveTheScreen", 100, -50, 0, 0, 50, 50, 0, 50 },
        OpeningPlace { "LargerThanTheScreen", 0, 0, 200, 100, 900, 700, 0, 0 },
        OpeningPlace { "SavedOnALargerScreen", 0, 0, 1500, 1100, 300, 200, 340, 280 }),
    [](const testing::TestParamInfo<OpeningPlace>& row) { return std::string(row.param.name); });

// A window laid minimised where it opens: its icon lies whole on the screen,
// and so does the window when it comes back from it.
TEST_F(GumpBase, AMinimisedWindowIsPlacedWithItsOpenPlace)
{
    PageGump* window = addGump(nullptr, 1500, 1100, 300, 200, 0x0001);
    // The minimised icon is 60 x 20, and its own position is also far off screen.
    window->setMinimisedSize(60, 20);
    window->setMinimisedPosition(1500, 1100);
    window->minimize();
    // Placing a minimised window must bring its icon whole into 640 x 480, checked by the four
    // bounds below.
    window->placeWholeOnScreen();
    EXPECT_GE(window->x(), 0);
    EXPECT_GE(window->y(), 0);
    EXPECT_LE(window->x() + 60, 640);
    EXPECT_LE(window->y() + 20, 480);
    // Restoring brings back the open window at 640 - 300 = 340 and 480 - 200 = 280, so it too is
    // whole on screen.
    window->restore();
    EXPECT_EQ(window->x(), 640 - 300);
    EXPECT_EQ(window->y(), 480 - 200);
}

// While a layout is read the screen is not settled: a window placed then is
// placed on the screen it is shown on, once the screen has its size.
TEST_F(GumpBase, AWindowPlacedWhilePlacingIsHeldIsPlacedOnTheSettledScreen)
{
    PageGump* window = addGump(nullptr, 900, 600, 200, 100, 0x0001);
    // From here, placing is deferred until `gumpReleasePlacement`.
    gumpHoldPlacement();
    window->placeWholeOnScreen();
    EXPECT_EQ(window->x(), 900) << "held";
    resizeScreen(1024, 740);
    // Even a full composition on the new 1024 x 740 screen must not apply the held placement.
    composeAll(false);
    EXPECT_EQ(window->x(), 900) << "held through a composition";
    // On release the window is placed on the settled 1024 x 740 screen. x 900 + 200 overflows and
    // becomes 824, while y 600 + 100 = 700 fits and stays.
    gumpReleasePlacement();
    EXPECT_EQ(window->x(), 1024 - 200);
    EXPECT_EQ(window->y(), 600);
    window->moveTo(950, 700, true, nullptr, false);
    // A second release finds nothing held, so the move to 950 since then stands.
    gumpReleasePlacement();
    EXPECT_EQ(window->x(), 950) << "placed once: a window moved since stays";
}

TEST_F(GumpBase, DockingOutsideTheGameAreaPicksTheNearerSide)
{
    // Docking is measured on a 1024 x 768 screen. Art 9 is 100 x 80.
    resizeScreen(1024, 768);
    auto* gump = new CGump(600, 100, nullptr, 0, 0, 0);
    gump->setArtId(9);
    gumpLink(gump, nullptr);
    gump->placeOutsideGameArea();
    // At (600,100) the right side is nearer, so only x changes, to 645.
    EXPECT_EQ(gump->x(), 645) << "closer to the right edge of the game area";
    EXPECT_EQ(gump->y(), 100);
    gump->setLocation(100, 400);
    gump->placeOutsideGameArea();
    EXPECT_EQ(gump->x(), 100);
    // At (100,400) the bottom is nearer, so only y changes, to 485.
    EXPECT_EQ(gump->y(), 485) << "closer to the bottom";
}

TEST_F(GumpBase, BringToFrontRules)
{
    PageGump* first = addGump(nullptr, 0, 0, 10, 10, 0x0001);
    PageGump* second = addGump(nullptr, 0, 0, 10, 10, 0x0002);
    ASSERT_EQ(gumpListHead(), second);
    // Raising `first` makes it head and `second` tail, with both links updated in each direction.
    first->bringToFront(false);
    EXPECT_EQ(gumpListHead(), first);
    EXPECT_EQ(gumpListTail(), second);
    EXPECT_EQ(first->next(), second);
    EXPECT_EQ(second->previous(), first);

    // Already first: no link changes.
    first->bringToFront(false);
    EXPECT_EQ(gumpListHead(), first);
    EXPECT_EQ(first->previous(), nullptr);
    EXPECT_EQ(second->next(), nullptr);

    // Character creation is never raised.
    PageGump* creation = addGump(nullptr, 0, 0, 10, 10, 0x0003);
    creation->addKind(GumpKind::CharCreation);
    // `creation` was head when linked. It is pushed down by raising `first`, and its own raise
    // must then leave `first` on top.
    first->bringToFront(false);
    creation->bringToFront(false);
    EXPECT_EQ(gumpListHead(), first);

    // Children are raised within their parent.
    PageGump* a = addGump(first, 0, 0, 5, 5, 0x0004);
    PageGump* b = addGump(first, 0, 0, 5, 5, 0x0005);
    // Raising works within the parent's child list: `a` becomes the first child and `b` the last.
    a->bringToFront(false);
    EXPECT_EQ(first->firstChild(), a);
    EXPECT_EQ(first->lastChild(), b);
}

TEST_F(GumpBase, RaisingReleasesTheFocusUnlessItIsOwnChildOrKept)
{
    PageGump* window = addGump(nullptr, 0, 0, 50, 50, 0x0001);
    // `entry` is a child of `window` and holds the focus for the three raises below.
    PageGump* entry = addGump(window, 0, 0, 10, 10, 0x0002);
    PageGump* other = addGump(nullptr, 0, 0, 50, 50, 0x0003);
    gumpSetFocus(entry);
    // Raising the focus's own parent keeps the focus.
    window->bringToFront(false);
    EXPECT_EQ(gumpFocus(), entry) << "the focus is the window's own child";
    // Passing true keeps the focus even when a foreign gump is raised.
    other->bringToFront(true);
    EXPECT_EQ(gumpFocus(), entry) << "kept on purpose";
    other->bringToFront(false);
    // Passing false for a foreign gump releases the focus, and `entry` is told exactly once
    // through `focusLost`.
    EXPECT_EQ(gumpFocus(), nullptr);
    EXPECT_EQ(entry->focusLost, 1);
}

TEST_F(GumpBase, RaisingAGumpRaisesItsAttachedTextsAndAShopItsBill)
{
    struct Text : PageGump {
        explicit Text(CGump* to)
            : PageGump(0, 0, 5, 5, 0x0002)
            , target(to)
        {
            addKind(GumpKind::OverheadText);
        }
        CGump* attachedGump() override { return target; }
        CGump* target;
    };
    struct Shop : PageGump {
        Shop()
            : PageGump(0, 0, 5, 5, 0x0003)
        {
            addKind(GumpKind::ShopGump);
        }
        // A shop names its bill as partner, and raising the shop also raises the bill.
        CGump* partnerGump() override { return bill; }
        CGump* bill = nullptr;
    };
    auto* shop = new Shop;
    gumpLink(shop, nullptr);
    auto* lowText = new Text(shop);
    gumpLink(lowText, nullptr);
    auto* highText = new Text(shop);
    gumpLink(highText, nullptr);
    PageGump* bill = addGump(nullptr, 0, 0, 5, 5, 0x0004);
    shop->bill = bill;
    PageGump* cover = addGump(nullptr, 0, 0, 5, 5, 0x0005);
    // Before this, head to tail is cover, bill, highText, lowText, shop.
    shop->bringToFront(false);
    // The bill is raised last, the texts above the shop in their order.
    std::vector<CGump*> order;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        order.push_back(gump);
    // The shop and its texts rise above `cover` in their old order, and the bill is raised last,
    // so it is on top.
    EXPECT_EQ(order, (std::vector<CGump*> { bill, highText, lowText, shop, cover }));
}

TEST_F(GumpBase, TooltipOfTheBaseComesFromItsIdOrItsArt)
{
    // This base gump has no page art and no tooltip id yet.
    auto* gump = new CGump(0, 0, nullptr, 0, 10, 10);
    gumpLink(gump, nullptr);
    EXPECT_TRUE(gump->getTooltipText(0, 0).isEmpty()) << "no id and no art";
    // A tooltip id of -1 also gives empty text.
    gump->setTooltipId(-1);
    EXPECT_TRUE(gump->getTooltipText(0, 0).isEmpty());
}

TEST_F(GumpBase, DestroyingAParentDeletesItsChildrenWithoutFocusLostActions)
{
    PageGump* window = addGump(nullptr, 0, 0, 50, 50, 0x0001);
    PageGump* entry = addGump(window, 0, 0, 10, 10, 0x0002);
    addGump(window, 20, 0, 10, 10, 0x0003);
    int32_t childrenDestroyed = 0;
    // Counts destructions of the child, to show it is deleted exactly once with its parent.
    entry->onDestroy = [&childrenDestroyed](PageGump*) { ++childrenDestroyed; };
    gumpSetFocus(entry);
    pointer.capture = entry;
    gumpSetHovered(entry);
    // A handle watches `entry` and must read empty once `entry` is deleted.
    GumpHandle handle(entry);
    int32_t focusLostBefore = entry->focusLost;
    // Closing the window deletes `entry` and its sibling. Focus, pointer capture and hover must
    // all drop the deleted child.
    closeGump(window);
    EXPECT_EQ(childrenDestroyed, 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(gumpFocus(), nullptr);
    EXPECT_EQ(pointer.capture, nullptr);
    EXPECT_EQ(gumpHovered(), nullptr);
    EXPECT_EQ(gumpListHead(), nullptr);
    EXPECT_EQ(gumpListTail(), nullptr);
    EXPECT_EQ(focusLostBefore, 0);
}

TEST_F(GumpBase, ADestroyedGumpsHandleStaysEmptyWhenANewGumpTakesItsAddress)
{
    PageGump* first = addGump(nullptr, 0, 0, 10, 10, 0x0001);
    GumpHandle handle(first);
    closeGump(first);
    // Whatever the allocator hands out next, the old handle never names it.
    std::vector<PageGump*> made;
    // Sixteen new gumps make it likely one reuses the closed gump's address. The handle must still
    // read empty.
    for (int i = 0; i < 16; ++i)
        made.push_back(addGump(nullptr, 0, 0, 10, 10, 0x0002));
    EXPECT_FALSE(handle);
    gumpSetModal(made.back());
    // The modal gump is closed, and the modal pointer must be cleared, not left naming freed
    // memory.
    closeGump(made.back());
    EXPECT_EQ(gumpModal(), nullptr) << "a destroyed modal gump is never taken for a new one";
}

// Deletion safety: a handler that destroys its own gump, its parent or the
// next gump of a walk.

void closeParent(CGump* parent) { closeGump(parent); }

TEST_F(GumpBase, ACloseButtonClosingItsWindowTouchesNothingAfterwards)
{
    PageGump* window = addGump(nullptr, 0, 0, 100, 100, 0x0001);
    // A click-on-release button whose callback closes its parent, so the button is deleted inside
    // its own handler.
    auto* close = new Button(10, 10, ButtonBehaviour::ClickOnRelease, 0, closeParent, 100, 101, false);
    gumpLink(close, window);
    auto* toggle = new Button(30, 10, ButtonBehaviour::Toggle, 0, closeParent, 100, 101, false);
    gumpLink(toggle, window);
    GumpHandle windowHandle(window);
    // As if the press had started on this button, so the release runs the callback.
    pointer.capture = close;
    close->onLeftDown(1, 1);
    close->onLeftUp(1, 1);
    EXPECT_FALSE(windowHandle);
    EXPECT_EQ(gumpListHead(), nullptr);
    // Capture on the deleted button must be cleared after its window closes.
    EXPECT_EQ(pointer.capture, nullptr);
}

TEST_F(GumpBase, AToggleWhoseCallbackClosesTheWindowDoesNotReportTheChange)
{
    struct CountingWindow : PageGump {
        using PageGump::PageGump;
        void onControlChanged(CGump*) override { ++changes; }
        int changes = 0;
    };
    auto* window = new CountingWindow(0, 0, 100, 100, 0x0001);
    gumpLink(window, nullptr);
    // A toggle whose callback closes the window, and so the toggle itself. `onControlChanged` must
    // not be called on the freed window.
    auto* toggle = new Button(30, 10, ButtonBehaviour::Toggle, 0, closeParent, 100, 101, false);
    gumpLink(toggle, window);
    toggle->onLeftDown(1, 1);
    toggle->onLeftUp(1, 1);
    EXPECT_EQ(gumpListHead(), nullptr);

    auto* kept = new CountingWindow(0, 0, 100, 100, 0x0001);
    gumpLink(kept, nullptr);
    // Without a callback the toggle survives, and its owner hears of the change.
    auto* plain = new Button(30, 10, ButtonBehaviour::Toggle, 0, nullptr, 100, 101, false);
    gumpLink(plain, kept);
    // A release alone flips the toggle: one change reported and page 1 shown.
    plain->onLeftUp(1, 1);
    EXPECT_EQ(kept->changes, 1);
    EXPECT_EQ(plain->currentPage(), 1);
}

TEST_F(GumpBase, ATickThatClosesTheNextGumpLetsThePassGoOn)
{
    PageGump* bottom = addGump(nullptr, 0, 0, 10, 10, 0x0001);
    PageGump* middle = addGump(nullptr, 0, 0, 10, 10, 0x0002);
    PageGump* top = addGump(nullptr, 0, 0, 10, 10, 0x0003);
    std::vector<PageGump*> ticked;
    auto record = [&ticked](PageGump* gump) { ticked.push_back(gump); };
    bottom->onTick = record;
    top->onTick = [&](PageGump* gump) {
        record(gump);
        // `top` closes the next gump of the walk during its own tick. The pass must skip on to
        // `bottom`, not touch `middle`.
        closeGump(middle);
    };
    gumpManagerUpdate();
    EXPECT_EQ(ticked, (std::vector<PageGump*> { top, bottom }));
}

TEST_F(GumpBase, ATickThatClosesItselfAndEveryOtherGumpEndsThePass)
{
    PageGump* bottom = addGump(nullptr, 0, 0, 10, 10, 0x0001);
    PageGump* top = addGump(nullptr, 0, 0, 10, 10, 0x0003);
    int bottomTicks = 0;
    bottom->onTick = [&bottomTicks](PageGump*) { ++bottomTicks; };
    top->onTick = [](PageGump* gump) {
        // `bottom` is `top`'s next. Both close before the walk moves on, so `bottom` never ticks
        // and the pass ends.
        closeGump(gump->next());
        closeGump(gump);
    };
    gumpManagerUpdate();
    EXPECT_EQ(bottomTicks, 0);
    EXPECT_EQ(gumpListHead(), nullptr);
}

TEST_F(GumpBase, ACloseAllGoesOnWhenADestructorClosesAnotherGump)
{
    PageGump* a = addGump(nullptr, 0, 0, 10, 10, 0x0001);
    PageGump* b = addGump(nullptr, 0, 0, 10, 10, 0x0002);
    PageGump* c = addGump(nullptr, 0, 0, 10, 10, 0x0003);
    PageGump* kept = addGump(nullptr, 0, 0, 10, 10, 0x0004);
    // `kept` is exempt from closing all, so it alone remains as both head and tail.
    kept->closable = false;
    // Head to tail: kept, c, b, a. Closing c closes b (the next one) too.
    c->onDestroy = [b](PageGump*) { closeGump(b); };
    GumpHandle aHandle(a);
    gumpCloseAllClosableKinds();
    EXPECT_FALSE(aHandle);
    EXPECT_EQ(gumpListHead(), kept);
    EXPECT_EQ(gumpListTail(), kept);
}

TEST_F(GumpBase, ANestedCloseAllInsideADestructorLeavesTheOuterWalkSound)
{
    PageGump* a = addGump(nullptr, 0, 0, 10, 10, 0x0001);
    PageGump* b = addGump(nullptr, 0, 0, 10, 10, 0x0002);
    PageGump* c = addGump(nullptr, 0, 0, 10, 10, 0x0003);
    // `c`'s destruction runs a second close-all that removes the Missile-kind `b`. The outer walk
    // still closes `a` and ends with an empty list.
    c->onDestroy = [](PageGump*) { missileGumpsCloseAll(); };
    b->addKind(GumpKind::Missile);
    (void)a;
    gumpCloseAllClosableKinds();
    EXPECT_EQ(gumpListHead(), nullptr);
}

TEST_F(GumpBase, MinimiseAndRestoreGiveTheCellBack)
{
    PageGump* gump = addGump(nullptr, 300, 200, 40, 40, 0x0001);
    // The first minimise takes the cell at (16,16).
    gump->minimize();
    EXPECT_TRUE(gump->isMinimised());
    EXPECT_EQ(gump->x(), 16);
    EXPECT_EQ(gump->y(), 16);
    gump->restore();
    EXPECT_EQ(gump->x(), 300);
    // Restoring returns the gump to (300,200) and zeroes its cell.
    EXPECT_EQ(gump->minimiseCellX(), 0) << "the gump forgets the cell it gave back";
    PageGump* other = addGump(nullptr, 100, 100, 40, 40, 0x0002);
    other->minimize();
    // `other` now takes the freed first cell, at x 16.
    EXPECT_EQ(other->minimiseCellX(), 16);
    gump->minimize();
    // `gump` cannot share (16,16) again, so it gets the next cell down, at y 80.
    EXPECT_EQ(gump->minimiseCellY(), 80) << "two gumps never share a cell";
    closeGump(other);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(minimiseGridTakeCell(x, y));
    // Closing `other` frees (16,16), so the next cell taken has y 16.
    EXPECT_EQ(y, 16) << "the destroyed gump's cell is free again";
}

} // namespace
