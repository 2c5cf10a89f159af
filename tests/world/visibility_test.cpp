// What hides parts of the world: roofs and ceilings over the player, the
// cover over mobiles, trees in front of the player; and the circle of
// transparency.
#include "animation_fixture.h"
#include "world_fixture.h"

#include "fixtures/art_writer.h"
#include "fixtures/byte_writer.h"
#include "fixtures/data_file_writer.h"
#include "gfx/pixel_spans.h"
#include "gfx/terrain_art.h"
#include "fixtures/facet_writer.h"
#include "world/land_tile.h"
#include "world/circle_of_transparency.h"
#include "world/house_designer_view.h"
#include "world/visibility.h"
#include "world/world_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace test;

constexpr uint16_t kRoofGraphic = 0x05F4;
constexpr uint16_t kCeilingGraphic = 0x0495;
constexpr uint16_t kGroupTree = 3400;

class VisibilityTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        setItemTile(kRoofGraphic, kTileRoof, 3);
        setItemTile(kCeilingGraphic, kTileSurface, 1);
        for (int32_t graphic = 3397; graphic <= 3404; ++graphic)
            setItemTile(graphic, kTileFoliage, 20);
        visibilityState() = VisibilityState {};
    }

    void TearDown() override
    {
        for (StaticObject* object : made)
            object->destroy();
        visibilityState() = VisibilityState {};
        WorldTest::TearDown();
    }

    StaticObject* put(uint16_t graphic, int32_t x, int32_t y, int32_t z)
    {
        StaticObject* object = allocStatic(graphic);
        object->enterWorldAt(x, y, z);
        made.push_back(object);
        return object;
    }

    std::vector<StaticObject*> made;
};

// What the server sends one cell down-left of the player and 20 higher, its
// picture reaching one column right, into the player's cell (a lying body's
// does); a container: a corpse or a mobile.
ContainerItem* reachingInFromDownLeft(uint32_t serial, uint16_t graphic, uint16_t amount)
{
    onObjectPacket(serial, graphic, 0, amount, kCentreX - 1, kCentreY + 1, 20, 0, 0, 0);
    Item* found = findItemBySerial(serial);
    if (!found || !(found->isCorpse() || found->isMobile()))
        return nullptr;
    ContainerItem* object = static_cast<ContainerItem*>(found);
    object->setCellReach(1);
    object->place();
    return object;
}

constexpr uint16_t kCorpseGraphic = 0x2006;
constexpr uint16_t kManBody = 400;

TEST_F(VisibilityTest, ACeilingOverThePlayerCutsJustAboveIt)
{
    ASSERT_TRUE(reachingInFromDownLeft(0x40000777, kCorpseGraphic, kManBody));
    updateRoofLimits();
    EXPECT_EQ(visibilityState().roofCutZ, 127) << "nothing above, a body of the next cell reaching in";
    StaticObject* ceiling = put(kCeilingGraphic, kCentreX, kCentreY, 15);
    StaticObject* above = put(kPlainGraphic, kCentreX + 3, kCentreY, 40);
    updateRoofLimits();
    EXPECT_EQ(visibilityState().roofCutZ, 16);
    EXPECT_FALSE(ceiling->isHidden()) << "just below the cut";
    EXPECT_TRUE(above->isHidden());
    EXPECT_FALSE(put(kPlainGraphic, kCentreX + 3, kCentreY, 5)->isHidden());
}

// What links into the player's cell from the cell down-left of him stands in
// another cell: no ceiling over him, and no roof goes.
struct LinkedFromElsewhereCase {
    const char* name;
    uint32_t serial;
    uint16_t graphic;
    uint16_t amount;
};

class LinkedFromElsewhere : public VisibilityTest, public testing::WithParamInterface<LinkedFromElsewhereCase> { };

TEST_P(LinkedFromElsewhere, IsNoCeilingOverThePlayer)
{
    StaticObject* farRoof = put(kRoofGraphic, kCentreX + 6, kCentreY - 6, 40);
    StaticObject* tall = put(kPlainGraphic, kCentreX - 4, kCentreY + 2, 25);
    const LinkedFromElsewhereCase& row = GetParam();
    ContainerItem* object = reachingInFromDownLeft(row.serial, row.graphic, row.amount);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->linkedCellIndex(), WorldCellGrid::cellIndex(kCentreX, kCentreY)) << "linked with the player";
    updateRoofLimits();
    EXPECT_EQ(visibilityState().roofCutZ, 127);
    EXPECT_FALSE(farRoof->isHidden());
    EXPECT_FALSE(tall->isHidden());
}

INSTANTIATE_TEST_SUITE_P(VisibilityTest, LinkedFromElsewhere,
    testing::Values(LinkedFromElsewhereCase { "ALyingBody", 0x40000777, kCorpseGraphic, kManBody },
        LinkedFromElsewhereCase { "AMobile", 0x00000BB7, kManBody, 1 }),
    [](const testing::TestParamInfo<LinkedFromElsewhereCase>& param) { return std::string(param.param.name); });

TEST_F(VisibilityTest, ARoofInFrontSpreadsToTheLowestTouchingRoof)
{
    put(kRoofGraphic, kCentreX + 1, kCentreY + 1, 30);
    put(kRoofGraphic, kCentreX + 2, kCentreY + 1, 26);
    put(kRoofGraphic, kCentreX + 3, kCentreY + 1, 22);
    put(kRoofGraphic, kCentreX + 5, kCentreY + 1, 18) /* not touching */;
    put(kRoofGraphic, kCentreX + 2, kCentreY + 2, 40) /* too far above its neighbour */;
    updateRoofLimits();
    EXPECT_EQ(visibilityState().roofTopZ, 22);
    EXPECT_EQ(visibilityState().roofCutZ, 22);
}

// While the player designs a house every roof near the ceiling is cut, walls
// among them, so the floor being built shows.
class DesigningInside final : public HouseDesignerView {
public:
    bool isDesigning() override { return true; }
    bool isPlayerInDesign() override { return true; }
    bool isLoweredComponent(int32_t graphic) override { return graphic == kLoweredRoofWall; }

    static constexpr uint16_t kRoofWall = 0x05F6;
    static constexpr uint16_t kLoweredRoofWall = 0x05F7;
};

TEST_F(VisibilityTest, WhileDesigningEveryRoofNearTheCeilingIsCut)
{
    setItemTile(DesigningInside::kRoofWall, kTileRoof | kTileWall, 3);
    setItemTile(DesigningInside::kLoweredRoofWall, kTileRoof | kTileWall, 3);
    DesigningInside designing;
    ScopedWorldService<HouseDesignerView> guard { designing };
    put(kCeilingGraphic, kCentreX, kCentreY, 20);
    updateRoofLimits();
    ASSERT_EQ(visibilityState().roofCutZ, 20);
    auto piece = [&](uint16_t graphic, int32_t dx, int32_t z) {
        StaticObject* object = put(graphic, kCentreX + dx, kCentreY - 3, z);
        object->markMultiPart();
        return object;
    };
    EXPECT_TRUE(piece(kRoofGraphic, 1, 17)->isHidden());
    EXPECT_TRUE(piece(DesigningInside::kRoofWall, 2, 17)->isHidden());
    EXPECT_FALSE(piece(DesigningInside::kRoofWall, 3, 16)->isHidden()) << "below the margin";
    EXPECT_TRUE(piece(DesigningInside::kLoweredRoofWall, 4, 14)->isHidden()) << "a lowered piece, 6 under";
    EXPECT_FALSE(piece(DesigningInside::kLoweredRoofWall, 5, 13)->isHidden());
}

// A mobile is hidden under a cover 20 or more above it in each of the cells
// (x, y), (x + 1, y + 1), (x + 1, y), (x, y + 1) and (x + 2, y + 2): with
// every one of them covered but one, it is shown.
struct CoverCell {
    const char* name;
    int32_t dx;
    int32_t dy;
};
constexpr CoverCell kCoverCells[] = {
    { "OwnCell", 0, 0 },
    { "OneDownBoth", 1, 1 },
    { "OneAlongX", 1, 0 },
    { "OneAlongY", 0, 1 },
    { "TwoDownBoth", 2, 2 },
};

// A failure names the row, not its bytes.
void PrintTo(const CoverCell& cell, std::ostream* out) { *out << cell.name; }

class MobileCover : public VisibilityTest, public testing::WithParamInterface<CoverCell> { };

TEST_P(MobileCover, AMobileIsHiddenOnlyWhenAllFiveCellsAreCovered)
{
    Mobile* mobile = addMobile(0x00000BB1, kCentreX + 4, kCentreY + 4);
    ASSERT_TRUE(mobile);
    const CoverCell& open = GetParam();
    for (const CoverCell& cell : kCoverCells) {
        if (cell.dx != open.dx || cell.dy != open.dy)
            put(kCeilingGraphic, mobile->x + cell.dx, mobile->y + cell.dy, 20);
    }
    EXPECT_FALSE(mobile->isHidden()) << "shown while cell " << open.dx << "," << open.dy << " is open";
    put(kCeilingGraphic, mobile->x + open.dx, mobile->y + open.dy, 20);
    EXPECT_TRUE(mobile->isHidden()) << "hidden once every cell is covered";
    EXPECT_FALSE(player()->isHidden()) << "the player keeps the base rule";
}

INSTANTIATE_TEST_SUITE_P(OpenCells, MobileCover, testing::ValuesIn(kCoverCells),
    [](const testing::TestParamInfo<CoverCell>& row) { return std::string(row.param.name); });

TEST_F(VisibilityTest, TreesInFrontOfThePlayerHideByGroup)
{
    // Trees cover the player when their pictures overlap its picture and
    // they stand in front of it.
    StaticObject* lone = put(kTreeGraphic, kCentreX + 1, kCentreY, 0);
    StaticObject* behind = put(kTreeGraphic, kCentreX - 1, kCentreY, 0);
    StaticObject* member = put(kGroupTree, kCentreX, kCentreY + 1, 0);
    StaticObject* partner = put(kGroupTree + 1, kCentreX + 1, kCentreY, 0);
    StaticObject* stranger = put(kGroupTree + 3, kCentreX - 2, kCentreY + 3, 0);
    // One cell from the partner and one graphic apart, as the member is, but
    // one screen row back, on the player's own row.
    StaticObject* otherRow = put(kGroupTree + 2, kCentreX + 1, kCentreY - 1, 0);
    // The player's picture (none is drawn here: no animation is installed)
    // is made to cover the place where the lone tree stands.
    player()->screenRect = lone->screenRect;
    updateRoofLimits();
    EXPECT_TRUE(lone->isHidden());
    EXPECT_FALSE(behind->isHidden());
    EXPECT_TRUE(member->isHidden());
    EXPECT_TRUE(partner->isHidden()) << "one cell from the member, one graphic apart, same row";
    EXPECT_FALSE(otherRow->isHidden()) << "one cell from the partner, one graphic apart, another row";
    EXPECT_FALSE(stranger->isHidden());
    // The state is cached until the next recomputation.
    player()->enterWorldAt(kCentreX + 10, kCentreY, 0);
    EXPECT_TRUE(lone->isHidden());
    updateRoofLimits();
    EXPECT_FALSE(lone->isHidden());
    EXPECT_EQ(foliageGroupOf(3405), 1);
    EXPECT_EQ(foliageGroupOf(3412), -1);
}

// A hidden tree is drawn see-through by its own tile record (its graphic
// plus its offset), which reads translucent only while it is drawn.
TEST_F(VisibilityTest, AHiddenTreeIsDrawnSeeThroughByItsOwnTileRecord)
{
    constexpr uint16_t kArtColour = 0x7C00;
    constexpr uint16_t kOffsetTreeGraphic = 3396;
    setItemTile(kOffsetTreeGraphic, 0, 20);
    const std::vector<uint8_t> art = fixture::artRecordFromPixels(44, 60, std::vector<uint16_t>(44 * 60, kArtColour));
    fixture::AnimationFileWriter animations;
    animations.setRecord(0, fixture::blockRecord(1, 2, 2));
    // The picture, like the tile record, is the graphic's plus the offset.
    InstalledAnimations installed(animations, "", artFiles({ { 0x4000 + kOffsetTreeGraphic + 1, art } }));
    if (worldCellGrid().drawOrder().empty())
        worldCellGrid().buildDrawOrder();
    worldCellGrid().follow();
    StaticObject* tree = allocStatic(kOffsetTreeGraphic);
    tree->graphicOffset = 1;
    tree->enterWorldAt(kCentreX + 1, kCentreY, 0);
    made.push_back(tree);
    ASSERT_EQ(tree->tileFlags(), kTileFoliage) << "record 3397 is the tree's";
    player()->screenRect = tree->screenRect;
    updateRoofLimits();
    ASSERT_TRUE(tree->isHidden());

    TestCanvas canvas(120, 120);
    worldScreen().viewPixelX = tree->screenRect.left - 30;
    worldScreen().viewPixelY = tree->screenRect.top - 30;
    drawCellsInRect(canvas.target(), canvas.whole());
    const uint16_t middle = canvas.at(30 + 22, 30 + 30);
    EXPECT_NE(middle, kArtColour) << "not drawn opaque";
    EXPECT_NE(middle, TestCanvas::background(52, 60)) << "but drawn";
    EXPECT_EQ(tileData().item(kOffsetTreeGraphic + 1).flags, kTileFoliage) << "the record reads as before";
    EXPECT_EQ(tileData().item(kOffsetTreeGraphic).flags, 0u);
    EXPECT_FALSE(tileData().setItemFlags(TileData::kItemCount, kTileTranslucent)) << "no record past the table";
}

TEST_F(VisibilityTest, WithoutAPlayerEveryStaticIsHidden)
{
    StaticObject* wall = put(kWallGraphic, kCentreX + 2, kCentreY, 0);
    EXPECT_FALSE(wall->isHidden());
    deletePlayerObject();
    EXPECT_TRUE(wall->isHidden());
    updateRoofLimits();
    EXPECT_EQ(visibilityState().roofCutZ, 127);
}

// A land of the row stretched over its corners rather than flat.
constexpr int32_t kStretched = INT32_MIN;

// The underground cut as the world is drawn: whether an object shows is
// whether the picture changes when it leaves the grid. Land 3 has its art
// and texture 5, the plain graphic its art, and body 400 its frames; the
// ceiling is 20.
struct UndergroundCase {
    const char* name;
    // The land of the cell: flat at z, or stretched over the four corners.
    int32_t landZ;
    std::array<int8_t, 4> corners;
    // What stands on it; the subject whose showing is checked.
    enum Subject { Land, Static, Mobile } subject;
    int32_t subjectZ;
    bool shown;
};

class UndergroundDrawing : public VisibilityTest, public testing::WithParamInterface<UndergroundCase> {
protected:
    static constexpr int32_t kCeiling = 20;
    static constexpr uint16_t kLand = 3;
    static constexpr uint16_t kTexture = 5;

    void SetUp() override
    {
        VisibilityTest::SetUp();
        // A picture for the land, the static and the mobile.
        std::string index;
        std::string data;
        const std::string land = fixture::pixelBytes(fixture::landArtPixels([](int32_t, int32_t) { return uint16_t(0x03E0); }));
        const std::vector<uint8_t> item
            = fixture::artRecordFromPixels(44, 60, std::vector<uint16_t>(44 * 60, uint16_t(0x7C00)));
        for (int32_t id = 0; id <= 0x4000 + kPlainGraphic; ++id) {
            const std::string record = id == kLand ? land : id == 0x4000 + kPlainGraphic ? fixture::asString(item) : "";
            index += record.empty() ? fixture::idxEntry(-1, 0, 0) : fixture::idxEntry(int32_t(data.size()), int32_t(record.size()), 0);
            data += record;
        }
        std::string textureIndex;
        for (int32_t id = 0; id < kTexture; ++id)
            textureIndex += fixture::idxEntry(-1, 0, 0);
        textureIndex += fixture::idxEntry(0, 64 * 64 * 2, 0);
        const std::string texture = fixture::pixelBytes(std::vector<uint16_t>(64 * 64, uint16_t(0x001F)));
        fixture::AnimationFileWriter animations;
        for (int32_t direction = 0; direction < 5; ++direction)
            for (int32_t action : { 0, 4 })
                animations.setRecord(fixture::humanRecordNumber(kHumanBody, action, direction), blockRecord(1, 20, 40));
        installed = std::make_unique<InstalledAnimations>(animations, fixture::sampleMobTypes(),
            std::map<std::string, std::string> { { "artidx.mul", index }, { "art.mul", data },
                { "texidx.mul", textureIndex }, { "texmaps.mul", texture }, { "body.def", "" } });
        terrainArtCache().clear();
        TileDataLandGroup group;
        group.records[kLand].textureId = kTexture;
        tileData().applyLandGroup(0, group);
        setItemTile(kPlainGraphic, 0, 5);
        if (worldCellGrid().drawOrder().empty())
            worldCellGrid().buildDrawOrder();
        worldCellGrid().follow();
    }
    void TearDown() override
    {
        worldCellGrid().clearAll();
        tileData().applyLandGroup(0, TileDataLandGroup {});
        terrainArtCache().clear();
        installed.reset();
        VisibilityTest::TearDown();
    }

    // The game area round the cell drawn into a picture, as its hash.
    static uint64_t drawnAround(const WorldObject& object)
    {
        TestCanvas canvas(200, 300);
        worldScreen().viewPixelX = object.screenRect.left - 80;
        worldScreen().viewPixelY = object.screenRect.top - 150;
        drawCellsInRect(canvas.target(), canvas.whole());
        return canvas.hash();
    }
    // Whether the object shows: the picture changes when it leaves the grid.
    static bool isShown(WorldObject& object)
    {
        const uint64_t with = drawnAround(object);
        object.removeFromGrid();
        const uint64_t without = drawnAround(object);
        object.place();
        return with != without;
    }

    std::unique_ptr<InstalledAnimations> installed;
};

TEST_P(UndergroundDrawing, ShowsWhatTheCeilingLeaves)
{
    const UndergroundCase& row = GetParam();
    const int32_t x = kCentreX + 4;
    const int32_t y = kCentreY - 4;
    WorldObject* land = nullptr;
    if (row.landZ == kStretched) {
        StretchedLandTile* stretched = stretchedLandTilePool().allocate(kLand, x, y, row.corners, x, y);
        stretched->place();
        land = stretched;
    } else {
        LandTile* flat = landTilePool().allocate(kLand, x, y, row.landZ);
        flat->place();
        land = flat;
    }
    WorldObject* subject = land;
    if (row.subject == UndergroundCase::Static)
        subject = put(kPlainGraphic, x, y, row.subjectZ);
    if (row.subject == UndergroundCase::Mobile) {
        onObjectPacket(0x00000BB2, kHumanBody, 0, 1, x, y, row.subjectZ, 0, 0, 0);
        subject = findItemBySerial(0x00000BB2);
        ASSERT_NE(subject, nullptr);
    }
    ASSERT_TRUE(isShown(*subject)) << "above ground everything shows";
    mapView().playerUnderground = true;
    mapView().undergroundCeilingZ = kCeiling;
    EXPECT_EQ(isShown(*subject), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Cuts, UndergroundDrawing,
    testing::Values(UndergroundCase { "LandAtTheCeiling", 20, {}, UndergroundCase::Land, 0, true },
        UndergroundCase { "LandAboveTheCeiling", 21, {}, UndergroundCase::Land, 0, false },
        // Split along its top-bottom diagonal: (0, 1, 2) and (2, 3, 0).
        UndergroundCase { "StretchedLandWithOneTriangleAtTheCeiling", kStretched, { 20, 30, 20, 20 },
            UndergroundCase::Land, 0, true },
        UndergroundCase { "StretchedLandWhollyAboveTheCeiling", kStretched, { 21, 30, 21, 21 }, UndergroundCase::Land,
            0, false },
        // The static's height puts it after its cell's land of the same key.
        UndergroundCase { "StaticOverLandBelowTheCeiling", 19, {}, UndergroundCase::Static, 19, true },
        UndergroundCase { "StaticOverLandAtTheCeiling", 20, {}, UndergroundCase::Static, 19, false },
        UndergroundCase { "MobileUnderLandAtTheCeiling", 20, {}, UndergroundCase::Mobile, 20, true },
        UndergroundCase { "MobileUnderLandAboveTheCeiling", 21, {}, UndergroundCase::Mobile, 20, false }),
    [](const testing::TestParamInfo<UndergroundCase>& row) { return std::string(row.param.name); });

class CircleTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        circleOfTransparency().setGameAreaSize(640, 480);
        circleOfTransparency().init();
    }
};

TEST_F(CircleTest, TheRadiusIsClampedAndTheBlendChosenByIt)
{
    CircleOfTransparency& circle = circleOfTransparency();
    EXPECT_EQ(circle.radius(), 64);
    EXPECT_EQ(circle.shift(), 12);
    circle.setRadius(1);
    EXPECT_EQ(circle.radius(), 2);
    circle.setRadius(300);
    EXPECT_EQ(circle.radius(), 256);
    EXPECT_TRUE(circle.blendsByShift());
    circle.setRadius(50);
    EXPECT_FALSE(circle.blendsByShift());
    circle.setCentre(-5, 9000);
    EXPECT_EQ(circle.centreX(), 0);
    EXPECT_EQ(circle.centreY(), 479);
}

TEST_F(CircleTest, TheShiftAndTheDivideBlendAgree)
{
    for (int32_t d2 = 0; d2 <= 4096; d2 += 97) {
        for (uint16_t over : { uint16_t(0x7FFF), uint16_t(0x1234), uint16_t(0x0421) }) {
            uint16_t behind = 0x2D6B;
            EXPECT_EQ(CircleOfTransparency::blendShift(over, behind, d2, 4096, 12),
                CircleOfTransparency::blendDivide(over, behind, d2, 4096, 0));
        }
    }
    const CircleOfTransparency& circle = circleOfTransparency();
    EXPECT_EQ(circle.blend(0x7FFF, 0x0000, 4096), 0x7FFF) << "the rim shows the object";
    EXPECT_EQ(circle.blend(0x7FFF, 0x1234, 0), 0x1234) << "the centre shows what is behind";
}

int g_calls = 0;
void countingCopy(uint16_t* destination, const uint16_t* source, int32_t count)
{
    ++g_calls;
    copySpan(destination, source, count);
}

TEST_F(CircleTest, ARowOutsideTheCircleIsOneCall)
{
    std::vector<uint16_t> row(40, 0x1111);
    std::vector<uint16_t> source(40, 0x7FFF);
    g_calls = 0;
    circleSpan(countingCopy, row.data(), source.data(), 40, 300, 10);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(row[5], 0x7FFF);
    // Through the centre: the middle pixel shows what was there.
    std::vector<uint16_t> middle(40, 0x1111);
    circleSpan(copySpan, middle.data(), source.data(), 40, 300, 240);
    EXPECT_EQ(middle[20], 0x1111);
    // 20 pixels left of the centre: d2 = 400 of 4096.
    EXPECT_EQ(middle[0], CircleOfTransparency::blendShift(0x7FFF, 0x1111, 400, 4096, 12));
}

// A tall static over the circle drawn through the grid, pixel by pixel
// against the blend worked out here: each 5-bit channel is the object's
// weighted by the squared distance from the centre and the pixel behind by
// what is left of the squared radius; outside the rim the object alone. For
// a radius whose square is a power of two and for one whose square is not.
TEST_F(CircleTest, AStaticInTheCircleMatchesThePerPixelBlend)
{
    constexpr int32_t kArtWidth = 44;
    constexpr int32_t kArtHeight = 150;
    constexpr uint16_t kColour = 0x7E1F;
    constexpr int32_t kSide = 200;
    setItemTile(kHeavyGraphic, 0, 5);
    const std::vector<uint8_t> art = fixture::artRecordFromPixels(
        kArtWidth, kArtHeight, std::vector<uint16_t>(size_t(kArtWidth * kArtHeight), kColour));
    fixture::AnimationFileWriter animations;
    animations.setRecord(0, fixture::blockRecord(1, 2, 2));
    InstalledAnimations installed(animations, "", artFiles({ { 0x4000 + kHeavyGraphic, art } }));
    if (worldCellGrid().drawOrder().empty())
        worldCellGrid().buildDrawOrder();
    worldCellGrid().follow();
    worldObjectSettings().useCircleTrans = true;
    StaticObject* pillar = allocStatic(kHeavyGraphic);
    pillar->enterWorldAt(kCentreX + 1, kCentreY + 1, 10);
    CircleOfTransparency& circle = circleOfTransparency();
    circle.setGameAreaSize(kSide, kSide);
    circle.setCentre(kSide / 2 + 7, kSide / 2 - 5);
    const ScreenRect box = pillar->screenRect;
    worldScreen().viewPixelX = box.left - (kSide / 2 - kArtWidth / 2);
    worldScreen().viewPixelY = box.top - (kSide / 2 - kArtHeight / 2);
    for (int32_t radius : { 64, 50, 2 }) {
        circle.setRadius(radius);
        ASSERT_TRUE(isInCircleOfTransparency(*pillar));
        TestCanvas drawn(kSide, kSide);
        drawCellsInRect(drawn.target(), drawn.whole());
        const int32_t r2 = radius * radius;
        int32_t wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const uint16_t behind = TestCanvas::background(x, y);
                uint16_t expected = behind;
                const bool onArt = x >= box.left - worldScreen().viewPixelX && x < box.right - worldScreen().viewPixelX
                    && y >= box.top - worldScreen().viewPixelY && y < box.bottom - worldScreen().viewPixelY;
                if (onArt) {
                    const int32_t d2 = (x - circle.centreX()) * (x - circle.centreX())
                        + (y - circle.centreY()) * (y - circle.centreY());
                    expected = kColour;
                    if (d2 <= r2) {
                        expected = 0;
                        for (int32_t shift : { 10, 5, 0 }) {
                            const int32_t o = (kColour >> shift) & 31;
                            const int32_t b = (behind >> shift) & 31;
                            expected = uint16_t(expected | ((o * d2 + b * (r2 - d2)) / r2) << shift);
                        }
                    }
                }
                if (drawn.at(x, y) != expected && wrong++ < 5)
                    ADD_FAILURE() << "radius " << radius << ", pixel (" << x << ", " << y << "): drawn "
                                  << drawn.at(x, y) << ", reference " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "radius " << radius;
    }
    worldObjectSettings().useCircleTrans = false;
    pillar->destroy();
}

TEST_F(CircleTest, OnlyStaticsRisingMoreThanFiveAboveThePlayerFade)
{
    setItemTile(kHeavyGraphic, 0, 5);
    StaticObject* low = allocStatic(kHeavyGraphic);
    low->enterWorldAt(kCentreX, kCentreY, 0);
    StaticObject* high = allocStatic(kHeavyGraphic);
    high->enterWorldAt(kCentreX, kCentreY, 1);
    worldScreen().viewPixelX = low->screenRect.left - 300;
    worldScreen().viewPixelY = low->screenRect.top - 220;
    EXPECT_FALSE(isInCircleOfTransparency(*low)) << "top exactly five above";
    EXPECT_TRUE(isInCircleOfTransparency(*high));
    Item* item = dropItem(0x40000005, kCentreX, kCentreY, kHeavyGraphic);
    EXPECT_FALSE(isInCircleOfTransparency(*item)) << "only statics fade";
    low->destroy();
    high->destroy();
}

} // namespace
