// The gump factory: container tables, reuse of open windows, shops, the
// container cascade and the minimise grid.
#include "gump_test_support.h"

#include "gump/gump_factory.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gump_test::Desktop;
using gump_test::fakeObject;
using gump_test::PageGump;

// One spot-check row: a container graphic, the art it must open and the item area that art must
// give. The name becomes the test's suffix, so each name must be unique and a valid identifier.
struct ContainerCase {
    const char* name;
    uint16_t graphic;
    int32_t art;
    ScreenRect area;
};

// The fixture holds no state of its own; each row reaches the test through GetParam().
class ContainerTables : public testing::TestWithParam<ContainerCase> { };

// Chains the two lookups: the graphic must give the row's art, and that same art must give the
// row's area, so a row fails if either table disagrees.
TEST_P(ContainerTables, GraphicToArtToItemArea)
{
    EXPECT_EQ(containerGumpForGraphic(GetParam().graphic), GetParam().art);
    EXPECT_EQ(containerItemArea(GetParam().art), GetParam().area);
}

// The rows cover a lone graphic, both ends of a two-graphic range, an art whose area other arts
// share, and two graphics in no range. The last of those is at the top of the uint16_t range, and
// both fall back to art 9 and its area.
INSTANTIATE_TEST_SUITE_P(Rows, ContainerTables,
    testing::Values(ContainerCase { "Backpack", 0xE75, 60, { 44, 65, 186, 159 } },
        ContainerCase { "FirstOfARange", 0x1AD6, 62, { 33, 36, 142, 148 } },
        ContainerCase { "LastOfARange", 0x1AD7, 62, { 33, 36, 142, 148 } },
        ContainerCase { "SharedArea", 0xE42, 73, { 18, 105, 162, 178 } },
        ContainerCase { "TheRangeOfArts", 0x2818, 268, { 10, 10, 160, 105 } },
        ContainerCase { "Largest", 0x261B, 10851, { 60, 33, 460, 348 } },
        ContainerCase { "Unknown", 0x0001, 9, { 20, 85, 124, 196 } },
        ContainerCase { "HighestGraphic", 0xFFFF, 9, { 20, 85, 124, 196 } }),
    [](const testing::TestParamInfo<ContainerCase>& param) { return std::string(param.param.name); });

// 12345 is in no row of the area table below, so it must get the default rectangle.
TEST(ContainerTables, AnArtWithoutAreaGivesTheDefault)
{
    EXPECT_EQ(containerItemArea(12345), (ScreenRect { 0, 0, 200, 200 }));
}

// The two container tables row by row, as the table gives them: every
// graphic of every range opens its row's art and every graphic of no range
// opens art 9; every art of a row lays its items in the row's area and every
// other art in {0, 0, 200, 200}. The items of a container lie inside the area
// its window's art names.
struct GraphicRange {
    // Both ends are inclusive: {0xE77, 0xE78} covers two graphics, and a single graphic is written
    // with first equal to last.
    uint16_t first;
    uint16_t last;
};
// One art and every graphic range that opens it. A graphic listed in two rows with different arts
// would make one of the two rows fail.
struct ContainerArtRow {
    const char* name;
    int32_t art;
    std::vector<GraphicRange> graphics;
};

// Every graphic listed here is also marked by the default-art test below, so adding a range here
// takes those graphics out of that test's check for art 9.
const ContainerArtRow kContainerArtRows[] = {
    { "Art60", 60, { { 0x9B0, 0x9B0 }, { 0x9B2, 0x9B2 }, { 0xE75, 0xE75 }, { 0xE79, 0xE79 } } },
    { "Art61", 61, { { 0xE76, 0xE76 } } },
    { "Art62", 62, { { 0xE77, 0xE78 }, { 0xE7B, 0xE7B }, { 0xE7F, 0xE7F }, { 0xE83, 0xE83 }, { 0xFAB, 0xFAB }, { 0xFAE, 0xFAE }, { 0x1008, 0x1008 }, { 0x154D, 0x154D }, { 0x1940, 0x1940 }, { 0x1AD6, 0x1AD7 } } },
    { "Art63", 63, { { 0xE7A, 0xE7A }, { 0x24D5, 0x24D6 }, { 0x24D9, 0x24DA } } },
    { "Art65", 65, { { 0x990, 0x990 }, { 0x9AC, 0x9AC }, { 0x9B1, 0x9B1 }, { 0x24D7, 0x24D8 }, { 0x24DD, 0x24DD } } },
    { "Art66", 66, { { 0xE40, 0xE41 } } },
    { "Art67", 67, { { 0x9AA, 0x9AA }, { 0xE7D, 0xE7D } } },
    { "Art68", 68, { { 0x9A9, 0x9A9 }, { 0xE3C, 0xE3F }, { 0xE7E, 0xE7E } } },
    { "Art71", 71, { { 0x2AF8, 0x2AF8 } } },
    { "Art72", 72, { { 0xA30, 0xA33 }, { 0xA38, 0xA3B } } },
    { "Art73", 73, { { 0xE42, 0xE43 } } },
    { "Art74", 74, { { 0x9AB, 0x9AB }, { 0xE7C, 0xE7C } } },
    { "Art75", 75, { { 0x9A8, 0x9A8 }, { 0xE80, 0xE80 } } },
    { "Art76", 76, { { 0x3E65, 0x3E65 }, { 0x3E93, 0x3E93 }, { 0x3EAE, 0x3EAE }, { 0x3EB9, 0x3EB9 } } },
    { "Art77", 77, { { 0xA97, 0xA9E } } },
    { "Art78", 78, { { 0xA4C, 0xA4D }, { 0xA50, 0xA51 } } },
    { "Art79", 79, { { 0xA4E, 0xA4F }, { 0xA52, 0xA53 } } },
    { "Art81", 81, { { 0xA2C, 0xA2F }, { 0xA34, 0xA37 }, { 0xA3C, 0xA4B } } },
    { "Art82", 82, { { 0x1E5E, 0x1E5E } } },
    { "Art258", 258, { { 0x232A, 0x232B } } },
    { "Art260", 260, { { 0x285B, 0x285C }, { 0x30DF, 0x30E2 } } },
    { "Art262", 262, { { 0x2859, 0x285A } } },
    { "Art263", 263, { { 0x2857, 0x2858 }, { 0x3084, 0x3087 } } },
    { "Art264", 264, { { 0x24DB, 0x24DC }, { 0x2FB7, 0x2FB7 } } },
    { "Art265", 265, { { 0x280B, 0x280E } } },
    { "Art266", 266, { { 0x280F, 0x2810 } } },
    { "Art267", 267, { { 0x2811, 0x2814 } } },
    { "Art268", 268, { { 0x2815, 0x2818 }, { 0x2D05, 0x2D0C }, { 0x2DE9, 0x2DEA }, { 0x2DEF, 0x2DF6 }, { 0x3098, 0x309B }, { 0x30E3, 0x30E6 } } },
    { "Art1156", 1156, { { 0x2AC0, 0x2AC0 }, { 0x2AC3, 0x2AC3 } } },
    { "Art2330", 2330, { { 0xFA6, 0xFA6 } } },
    { "Art2350", 2350, { { 0xE1C, 0xE1C }, { 0xFAD, 0xFAD } } },
    { "Art10851", 10851, { { 0x261B, 0x261B } } },
};

class ContainerArtTable : public testing::TestWithParam<ContainerArtRow> { };

// The counter is int32_t so that a range ending at 0xFFFF stops instead of wrapping round forever.
// std::hex prints a failing graphic the way the table writes it.
TEST_P(ContainerArtTable, EveryGraphicOfTheRowOpensItsArt)
{
    for (const GraphicRange& range : GetParam().graphics)
        for (int32_t graphic = range.first; graphic <= range.last; ++graphic)
            EXPECT_EQ(containerGumpForGraphic(uint16_t(graphic)), GetParam().art) << std::hex << graphic;
}

INSTANTIATE_TEST_SUITE_P(Rows, ContainerArtTable, testing::ValuesIn(kContainerArtRows),
    [](const testing::TestParamInfo<ContainerArtRow>& row) { return std::string(row.param.name); });

// The complement of the table: marks every listed graphic, then walks all 65536 graphics and
// demands art 9 from each unmarked one. ASSERT ends the test at the first wrong graphic instead of
// reporting thousands.
TEST(ContainerArtTable, EveryGraphicOfNoRowOpensTheDefaultArt)
{
    // One flag per possible uint16_t graphic.
    std::vector<bool> listed(0x10000, false);
    for (const ContainerArtRow& row : kContainerArtRows)
        for (const GraphicRange& range : row.graphics)
            for (int32_t graphic = range.first; graphic <= range.last; ++graphic)
                listed[size_t(graphic)] = true;
    for (int32_t graphic = 0; graphic < 0x10000; ++graphic)
        if (!listed[size_t(graphic)]) {
            ASSERT_EQ(containerGumpForGraphic(uint16_t(graphic)), 9) << std::hex << graphic;
        }
}

// Several arts may share one area, so a row lists all of them with a single rectangle.
struct ContainerAreaRow {
    const char* name;
    std::vector<int32_t> arts;
    ScreenRect area;
};

// Arts 7, 64, 269 and 270 have an area here though no graphic in the art table opens them, and 9
// is the art every unlisted graphic opens. Every art the art table names has a row here.
const ContainerAreaRow kContainerAreaRows[] = {
    { "Arts7", { 7 }, { 30, 30, 270, 170 } },
    { "Arts9", { 9 }, { 20, 85, 124, 196 } },
    { "Arts60", { 60 }, { 44, 65, 186, 159 } },
    { "Arts61", { 61 }, { 29, 34, 137, 128 } },
    { "Arts62", { 62 }, { 33, 36, 142, 148 } },
    { "Arts63", { 63 }, { 19, 47, 182, 123 } },
    { "Arts64", { 64 }, { 16, 38, 152, 125 } },
    { "Arts65", { 65 }, { 35, 38, 145, 116 } },
    { "Arts66And73And74", { 66, 73, 74 }, { 18, 105, 162, 178 } },
    { "Arts67And75", { 67, 75 }, { 16, 51, 184, 124 } },
    { "Arts68", { 68 }, { 20, 10, 170, 100 } },
    { "Arts71", { 71 }, { 16, 10, 148, 138 } },
    { "Arts72And81", { 72, 81 }, { 16, 10, 154, 94 } },
    { "Arts76", { 76 }, { 46, 74, 196, 184 } },
    { "Arts77", { 77 }, { 76, 12, 140, 68 } },
    { "Arts78And79", { 78, 79 }, { 24, 96, 196, 152 } },
    { "Arts82", { 82 }, { 0, 0, 110, 62 } },
    { "Arts258", { 258 }, { 35, 10, 190, 95 } },
    { "Arts260To270", { 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270 }, { 10, 10, 160, 105 } },
    { "Arts1156", { 1156 }, { 0, 45, 175, 125 } },
    { "Arts2330", { 2330 }, { 0, 0, 282, 230 } },
    { "Arts2350", { 2350 }, { 0, 0, 282, 210 } },
    { "Arts10851", { 10851 }, { 60, 33, 460, 348 } },
};

class ContainerAreaTable : public testing::TestWithParam<ContainerAreaRow> { };

// Each art of the row is checked on its own and named in the failure message.
TEST_P(ContainerAreaTable, EveryArtOfTheRowLaysItsItemsInTheArea)
{
    for (int32_t art : GetParam().arts)
        EXPECT_EQ(containerItemArea(art), GetParam().area) << art;
}

INSTANTIATE_TEST_SUITE_P(Rows, ContainerAreaTable, testing::ValuesIn(kContainerAreaRows),
    [](const testing::TestParamInfo<ContainerAreaRow>& row) { return std::string(row.param.name); });

// The same complement check for the area table, over arts 0 to 65535; negative arts and arts above
// that range are not probed.
TEST(ContainerAreaTable, EveryArtOfNoRowTakesTheDefaultArea)
{
    std::vector<bool> listed(0x10000, false);
    for (const ContainerAreaRow& row : kContainerAreaRows)
        for (int32_t art : row.arts)
            listed[size_t(art)] = true;
    for (int32_t art = 0; art < 0x10000; ++art)
        if (!listed[size_t(art)]) {
            ASSERT_EQ(containerItemArea(art), (ScreenRect { 0, 0, 200, 200 })) << art;
        }
}

// The windows the factory opens, made as page gumps of their kind.
class FactoryTestWindows final : public TextWindowFactory,
                                 public StatusBarFactory,
                                 public PaperdollFactory,
                                 public ShopFactory,
                                 public StackChooserFactory,
                                 public OptionsWindowFactory,
                                 public RadarFactory,
                                 public AbilityBookFactory,
                                 public ContainerWindowFactory {
public:
    // Every window the factory asks for is a plain page gump tagged with its kind and owner. The
    // count in made lets a test tell a reused window from a new one. Size defaults to 50 by 40
    // unless the caller passes one, as createContainer does.
    CGump* make(GumpKind kind, WorldObject* owner, int32_t x, int32_t y, int32_t width = 50, int32_t height = 40)
    {
        auto* gump = new PageGump(x, y, width, height, 0x0333);
        gump->addKind(kind);
        gump->setOwner(owner);
        ++made;
        return gump;
    }
    CGump* createTextWindow(int32_t x, int32_t y) override { return make(GumpKind::TextWindow, nullptr, x, y); }
    // Status bars always start at 0,0, and the bool is ignored.
    CGump* createStatusBar(WorldObject* owner, bool) override { return make(GumpKind::StatusGump, owner, 0, 0); }
    // Only counts the call; the bar is not moved.
    void reslotStatusBar(CGump*) override { ++reslotted; }
    CGump* createPaperdoll(WorldObject* owner, int32_t x, int32_t y) override
    {
        return make(GumpKind::Paperdoll, owner, x, y);
    }
    // The vendor becomes the shop window's owner.
    CGump* createShop(WorldObject* vendor, int32_t x, int32_t y) override { return make(GumpKind::ShopGump, vendor, x, y); }
    CGump* createStackChooser(WorldObject* item, int32_t x, int32_t y) override
    {
        return make(GumpKind::StackGump, item, x, y);
    }
    // Returns the window from the last createOptionsWindow call, or null before the first.
    CGump* optionsWindow() override { return options; }
    // Always reports a record, so the refusal in the options test below does not come from a
    // missing record here.
    bool hasOptionsRecord() override { return true; }
    CGump* createOptionsWindow() override
    {
        options = make(GumpKind::OptionsGump, nullptr, 0, 0);
        return options;
    }
    // A radar gets art id -1 and keeps its face number in its serial, which the radar test reads
    // back to tell the faces apart.
    CGump* createRadar(int32_t face, int32_t x, int32_t y) override
    {
        CGump* radar = make(GumpKind::Radar, nullptr, x, y);
        radar->setArtId(-1);
        radar->setSerial(uint32_t(face));
        return radar;
    }
    // A radar whose serial is 5010 reports 50; every other radar reports 200.
    int32_t radarSizeValue(CGump* radar) override { return radar->serial() == 5010 ? 50 : 200; }
    // No ability book can be made through these windows.
    CGump* createAbilityBook(int32_t, int32_t) override { return nullptr; }
    // The art is kept in the serial so a test can read which art a container window got, as the
    // reuse test checks for 60.
    CGump* createContainer(WorldObject* owner, int32_t art, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        CGump* container = make(GumpKind::ContainerGump, owner, x, y, width, height);
        container->setSerial(uint32_t(art));
        return container;
    }

    // Set by createOptionsWindow and returned by optionsWindow.
    CGump* options = nullptr;
    // Incremented by every make call.
    int32_t made = 0;
    // Counted by reslotStatusBar.
    int32_t reslotted = 0;
};

// Each ScopedService puts windows in place for one factory interface while the fixture lives. They
// are declared after windows, so they are built after it and torn down before it, and windows
// outlives all of them.
class GumpFactory : public Desktop {
protected:
    FactoryTestWindows windows;
    ScopedService<TextWindowFactory> scopedTexts { windows };
    ScopedService<StatusBarFactory> scopedStatusBars { windows };
    ScopedService<PaperdollFactory> scopedPaperdolls { windows };
    ScopedService<ShopFactory> scopedShops { windows };
    ScopedService<StackChooserFactory> scopedStackChoosers { windows };
    ScopedService<OptionsWindowFactory> scopedOptions { windows };
    ScopedService<RadarFactory> scopedRadars { windows };
    ScopedService<AbilityBookFactory> scopedAbilityBooks { windows };
    ScopedService<ContainerWindowFactory> scopedContainers { windows };
};

// Reopening a container the desktop already shows must return that same window, restored from
// minimised and moved to the head of the list, without a second make call.
TEST_F(GumpFactory, AnOpenContainerIsReusedRaisedAndRestored)
{
    WorldObject* bag = fakeObject(3);
    world.containers.insert(bag);
    CGump* first = gumpOpenByKind(bag, 60, nullptr, true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->serial(), 60u);
    EXPECT_EQ(first->width(), 150) << "the size of the kind's art";
    // Another gump is linked above so the container is no longer at the head; the last check then
    // shows that reopening raised it.
    gumpLink(new PageGump(0, 0, 10, 10, 0x0001), nullptr);
    first->minimize();
    CGump* again = gumpOpenByKind(bag, 60, nullptr, true, false);
    EXPECT_EQ(again, first);
    // One make call in all, so the second open reused the window.
    EXPECT_EQ(windows.made, 1);
    EXPECT_FALSE(first->isMinimised());
    EXPECT_EQ(gumpListHead(), first);
}

// Only the fourth window's place is checked; the first three just move the cascade on.
TEST_F(GumpFactory, TheFourthCascadedContainerLandsAt80And80)
{
    for (int i = 0; i < 4; ++i) {
        WorldObject* bag = fakeObject(10 + i);
        world.containers.insert(bag);
        CGump* container = gumpOpenByKind(bag, 9, nullptr, true, false);
        ASSERT_NE(container, nullptr);
        if (i == 3) {
            EXPECT_EQ(container->x(), 80);
            EXPECT_EQ(container->y(), 80);
        }
    }
}

// With the cascade at 480,100 the next x would be 496. 496 plus the 150 width of art 60 passes 640
// - 16 = 624, so x starts again at 16 while y still steps on to 116.
TEST_F(GumpFactory, TheCascadeStartsAgainAtTheEdgeAndTheSettingCanTurnItOff)
{
    gumpManager().cascadeX = 480;
    gumpManager().cascadeY = 100;
    CGump* wide = gumpOpenByKind(fakeObject(20), 60, nullptr, true, false);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->x(), 16) << "496 + 150 reaches past 640 - 16";
    EXPECT_EQ(wide->y(), 116);
    // With offsetGumps off the cascade is skipped: the window sits 10 from the right edge, at 640
    // - 150 - 10 = 480, and 10 from the top.
    gumpSettings().offsetGumps = false;
    CGump* fixed = gumpOpenByKind(fakeObject(21), 60, nullptr, true, false);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->x(), 640 - 150 - 10);
    EXPECT_EQ(fixed->y(), 10);
}

// Only one shop stays open: opening one for a new vendor closes any other shop.
TEST_F(GumpFactory, OpeningAShopClosesTheOthers)
{
    WorldObject* vendor = fakeObject(30);
    WorldObject* other = fakeObject(31);
    // The handle empties when its gump is closed, which is how the later check sees the first shop
    // go.
    GumpHandle first(gumpOpenByKind(other, gump_kind::kShop, nullptr, false, false));
    ASSERT_TRUE(first);
    CGump* shop = gumpOpenByKind(vendor, gump_kind::kShop, nullptr, false, false);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(shop->x(), 150);
    EXPECT_EQ(shop->y(), 5);
    // With no vendor nothing is made, and null comes back.
    EXPECT_EQ(gumpOpenByKind(nullptr, gump_kind::kShop, nullptr, false, false), nullptr) << "a shop needs a vendor";
}

// A paperdoll and a status bar open for one mobile. Each flag set passed to gumpFindForObject must
// pick its own window, and asking again for the paperdoll reuses it.
TEST_F(GumpFactory, MobilesFindTheWindowOfTheKindAsked)
{
    WorldObject* mobile = fakeObject(40);
    world.mobiles.insert(mobile);
    CGump* paperdoll = gumpOpenByKind(mobile, gump_kind::kPaperdoll, nullptr, false, false);
    ASSERT_NE(paperdoll, nullptr);
    // 640 - 120 = 520, from the width the kind's art gives.
    EXPECT_EQ(paperdoll->x(), 640 - 120) << "placed by the kind's art";
    CGump* status = gumpOpenByKind(mobile, gump_kind::kStatusBar, nullptr, false, true);
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status, paperdoll);
    EXPECT_EQ(gumpFindForObject(mobile, true, false, gumpListHead(), false), paperdoll);
    EXPECT_EQ(gumpFindForObject(mobile, false, false, gumpListHead(), true), status);
    EXPECT_EQ(gumpOpenByKind(mobile, gump_kind::kPaperdoll, nullptr, false, false), paperdoll);
    EXPECT_EQ(windows.made, 2);
}

// Opening the radar face already shown swaps it for the other face at the same place rather than
// opening a second radar.
TEST_F(GumpFactory, RadarFacesSwapInPlace)
{
    CGump* small = gumpOpenByKind(nullptr, gump_kind::kRadarSmall, nullptr, false, false);
    ASSERT_NE(small, nullptr);
    // Moved away from where it opened, so the check for 100,60 shows that the swap kept its place.
    small->moveTo(100, 60, true, nullptr, false);
    CGump* swapped = gumpOpenByKind(nullptr, gump_kind::kRadarSmall, nullptr, false, false);
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->serial(), uint32_t(gump_kind::kRadarLarge)) << "a small radar becomes the large face";
    EXPECT_EQ(swapped->x(), 100);
    EXPECT_EQ(swapped->y(), 60);
    CGump* back = gumpOpenByKind(nullptr, gump_kind::kRadarLarge, nullptr, false, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->serial(), uint32_t(gump_kind::kRadarSmall)) << "and the large one becomes the small face";
}

TEST_F(GumpFactory, OptionsNeedTheirArtAndUnknownKindsWithoutFaceAreRefused)
{
    // The sink records message boxes for its scope instead of showing them, so their text and
    // caption can be compared.
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink sink(boxes);
    EXPECT_EQ(gumpOpenByKind(nullptr, gump_kind::kOptions, nullptr, false, false), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Missing ClientCfg GUMP art!");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");

    // Art 60 without an owner is refused as well, and neither call leaves a gump on the desktop.
    EXPECT_EQ(gumpOpenByKind(nullptr, 60, nullptr, false, false), nullptr) << "not a container: no face to show";
    EXPECT_EQ(gumpListHead(), nullptr);
}

// Starting from -1,-1 the grid hands out cells until it is full. On 640 by 480 that is 36 cells,
// column by column: x steps by 96 (16 to 496) and y by 64 (16 to 336), six each way.
TEST_F(GumpFactory, TheMinimiseGridHasSixBySixCellsOn640By480)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    int32_t x = -1;
    int32_t y = -1;
    while (minimiseGridTakeCell(x, y))
        cells.emplace_back(x, y);
    ASSERT_EQ(cells.size(), 36u);
    EXPECT_EQ(cells.front(), (std::pair { 16, 16 }));
    EXPECT_EQ(cells[1], (std::pair { 16, 80 })) << "column by column";
    EXPECT_EQ(cells.back(), (std::pair { 496, 336 }));
    x = 7;
    y = 9;
    // A full grid returns false and leaves x and y as they were given.
    EXPECT_FALSE(minimiseGridTakeCell(x, y));
    EXPECT_EQ(x, 7) << "a full grid leaves the outputs alone";
    EXPECT_EQ(y, 9);

    // A further minimised gump keeps its own minimised position.
    auto* gump = new PageGump(300, 300, 20, 20, 0x0001);
    gumpLink(gump, nullptr);
    // A gump given its own minimised position goes there when minimised, so the full grid is no
    // obstacle.
    gump->setMinimisedPosition(250, 260);
    gump->minimize();
    EXPECT_EQ(gump->x(), 250);
    EXPECT_EQ(gump->y(), 260);
    // Cell x 0 is not a grid column, since the columns start at 16.
    EXPECT_EQ(gump->minimiseCellX(), 0);

    // Freeing one cell makes exactly that cell the next one handed out.
    minimiseGridFreeCell(208, 144);
    ASSERT_TRUE(minimiseGridTakeCell(x, y));
    EXPECT_EQ(x, 208);
    EXPECT_EQ(y, 144);
}

// A larger screen gives a larger grid: 1024 by 768 hands out 110 cells.
TEST_F(GumpFactory, TheGridFollowsTheScreenSize)
{
    resizeScreen(1024, 768);
    int32_t count = 0;
    int32_t x = 0;
    int32_t y = 0;
    while (minimiseGridTakeCell(x, y))
        ++count;
    EXPECT_EQ(count, 10 * 11);
}

} // namespace
