// Mobiles and corpses drawn from the sample animations: goldens of dressed,
// mounted and sitting figures and a corpse, the plain path against a
// per-pixel reference, the hue rules, bounds, layer orders and picking.
#include "animation_fixture.h"
#include "world_fixture.h"

#include "fixtures/art_writer.h"
#include "gfx/art_image.h"
#include "world/body_animation.h"
#include "world/dying_links.h"
#include "world/mobile_drawing.h"
#include "world/mobile_services.h"

#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

// A plain human body of solid frames, and a shadowless monster body.
constexpr int32_t kBlockBody = 410;
constexpr int32_t kShadowlessBody = 21;
constexpr int32_t kBlockWidth = 20;
constexpr int32_t kBlockHeight = 40;
// A cover worn in layer 22 that hides the other garments.
constexpr uint16_t kCoverGraphic = 8270;
constexpr int32_t kCoverAnimation = 439;
constexpr uint32_t kFigureSerial = 0x00000400;

// Registers body 410 as HUMAN and body 21 as MONSTER on top of the sample types, so body 410 takes
// human record numbers and body 21 takes the plain body*110+direction numbering used in
// drawingAnimations.
std::string drawingMobTypes() { return fixture::sampleMobTypes() + "410 HUMAN 0\n21 MONSTER 0\n"; }

// Builds the animation file the fixture installs: the sample animations plus solid block frames
// for the two test bodies and the cover. Only directions 0 to 4 are written; the mirrored
// reference at facing 1 in the plain-path test shows a facing drawn from one of these.
fixture::AnimationFileWriter drawingAnimations()
{
    fixture::AnimationFileWriter animations;
    fixture::addSampleAnimations(animations);
    for (int32_t direction = 0; direction < 5; ++direction) {
        // Actions 0 and 4 of the block body get the same 20 by 40 block.
        for (int32_t action : { 0, 4 })
            animations.setRecord(fixture::humanRecordNumber(kBlockBody, action, direction),
                blockRecord(10, kBlockWidth, kBlockHeight));
        // Action 0 of the shadowless body sits at body*110+direction; for direction 2 that is
        // 21*110+2 = 2312. Its frame is 40 wide and 30 high.
        animations.setRecord(kShadowlessBody * 110 + direction, blockRecord(10, 40, 30));
        // The cover has a frame in standing action 0 and in 23, 24 and 25, which the mount tests
        // show are rider actions. It is therefore drawn whether or not its wearer rides.
        for (int32_t action : { 0, 23, 24, 25 })
            animations.setRecord(fixture::humanRecordNumber(kCoverAnimation, action, direction),
                blockRecord(10, 16, 30));
    }
    return animations;
}

// Test double for the highlight service. Each answer is read from a public field that a hue case
// sets, and zero in every field means nothing is highlighted.
class FakeHighlights final : public MobileHighlights {
public:
    bool isTargetCursorUp() override { return targetUp; }
    uint32_t combatantSerial() override { return combatant; }
    // A zero `marked` matches no serial, so a mobile whose serial is 0 is never taken as marked by
    // default.
    bool isMarkedSerial(uint32_t serial) override { return marked != 0 && serial == marked; }
    uint32_t gmCustomerSerial() override { return customer; }

    bool targetUp = false;
    uint32_t combatant = 0;
    uint32_t marked = 0;
    uint32_t customer = 0;
};

class MobileDrawingTest : public WorldTest {
protected:
    // Installs the animations with an empty body.def, so no body-table hue applies unless a test
    // reinstalls them. It also gives the cover graphic a tile whose animation id is the cover
    // animation, with quality 22 to match the layer the cover is worn in.
    void SetUp() override
    {
        WorldTest::SetUp();
        installed = std::make_unique<InstalledAnimations>(
            drawingAnimations(), drawingMobTypes(), std::map<std::string, std::string> { { "body.def", "" } });
        setSampleFigureTiles();
        TileDataItem cover;
        cover.animationId = uint16_t(kCoverAnimation);
        cover.quality = 22;
        setTileRecord(kCoverGraphic, cover);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the animations go first, then the world.
        installed.reset();
        WorldTest::TearDown();
    }

    // Every figure shares one fixed serial, so a test that wants a second figure must destroy the
    // first, as the plain-path test does. Returns null if addMobile fails, and callers ASSERT on
    // that.
    Mobile* figure(int32_t body, uint8_t facing)
    {
        Mobile* mobile = addMobile(kFigureSerial, kCentreX + 2, kCentreY + 2, uint16_t(body));
        if (mobile) {
            mobile->direction = facing;
            // place() is called after each change of direction, graphic or equipment, because
            // screenRect and the drawn picture are read from the state it computes.
            mobile->place();
        }
        return mobile;
    }
    // Each garment takes the next serial from m_nextItem, so no two items collide. The ASSERT
    // returns only from this helper, so the calling test goes on after a failed equip.
    void wear(Mobile& mobile, uint16_t graphic, int32_t layer, uint16_t hue = 0)
    {
        ASSERT_TRUE(equipItemOnMobile(mobile.serial, m_nextItem++, graphic, layer, hue));
        mobile.place();
    }
    // Dresses a figure in four sample garments. The shirt has hue 0x0021 and the hair 0x0050,
    // while the trousers and hat are left unhued.
    void dress(Mobile& mobile)
    {
        wear(mobile, fixture::kSampleShirt.graphic, fixture::kSampleShirt.layer, 0x0021);
        wear(mobile, fixture::kSampleTrousers.graphic, fixture::kSampleTrousers.layer);
        wear(mobile, fixture::kSampleHair.graphic, fixture::kSampleHair.layer, 0x0050);
        wear(mobile, fixture::kSampleHat.graphic, fixture::kSampleHat.layer);
    }
    // The mobile drawn with its anchor at (x, y) of the canvas.
    static void drawAt(Mobile& mobile, TestCanvas& canvas, int32_t x, int32_t y)
    {
        showAnchorAt(mobile, x, y);
        mobile.draw(canvas.target(), canvas.whole());
    }
    // Eight pictures side by side, one per facing.
    TestCanvas eightFacings(Mobile& mobile, int32_t anchorRow)
    {
        TestCanvas canvas(8 * 80, 110);
        for (uint8_t facing = 0; facing < 8; ++facing) {
            mobile.direction = facing;
            mobile.place();
            drawAt(mobile, canvas, 40 + 80 * facing, anchorRow);
        }
        return canvas;
    }

    InstalledTestHues hues;
    std::unique_ptr<InstalledAnimations> installed;
    // The first item serial handed out by wear(); it increases by one per garment.
    uint32_t m_nextItem = 0x40000500;
};

// The PNG is saved before the hash check, so the picture can be inspected whenever the 64-bit hash
// differs from the golden.
void expectGolden(const TestCanvas& canvas, const std::string& name, uint64_t golden)
{
    canvas.save(name + ".png");
    EXPECT_EQ(canvas.hash(), golden) << name << ": the picture changed (see pictures/" << name << ".png)";
}

TEST_F(MobileDrawingTest, GoldenDressedFigureInEightFacings)
{
    Mobile* man = figure(fixture::kSampleManBody, 0);
    ASSERT_TRUE(man);
    dress(*man);
    // frameCounter is fixed so the animation frame, and with it the golden hash, does not depend
    // on timing.
    man->frameCounter = 3;
    expectGolden(eightFacings(*man, 90), "dressed_figure", 16098208524020190033ull);
}

TEST_F(MobileDrawingTest, GoldenMountedFigureInEightFacings)
{
    Mobile* man = figure(fixture::kSampleManBody, 0);
    ASSERT_TRUE(man);
    dress(*man);
    wear(*man, fixture::kSampleMountGraphic, Mobile::kMountLayer, 0x0005);
    man->frameCounter = 1;
    expectGolden(eightFacings(*man, 100), "mounted_figure", 3915575270855842271ull);
}

TEST_F(MobileDrawingTest, GoldenCorpses)
{
    // Two corpses share one 240 by 60 canvas, with their anchors at x = 60 and x = 180 and both at
    // row 45.
    TestCanvas canvas(240, 60);
    // Creates the corpse from an object packet that carries the body number after the graphic,
    // then looks it up by serial. It uses EXPECT because the lambda returns a value, and each
    // caller ASSERTs on null.
    auto lay = [&](uint32_t serial, int32_t body, uint8_t direction) {
        onObjectPacket(serial, Corpse::kCorpseGraphic, 0, uint16_t(body), kCentreX + 3, kCentreY + 3, 0, direction, 0, 0);
        auto* corpse = static_cast<Corpse*>(findItemBySerial(serial));
        EXPECT_TRUE(corpse && corpse->isCorpse());
        return corpse;
    };
    Corpse* human = lay(0x40000700, fixture::kSampleManBody, 4);
    ASSERT_TRUE(human);
    // The garments the body wore lie in the corpse.
    uint32_t itemSerial = 0x40000710;
    for (const fixture::SampleGarment& garment : fixture::kSampleGarments) {
        // Each garment goes into the corpse as a container item with hue 0x0030. setLayerSerial
        // then records the layer it lay in, so the corpse draws it on the body.
        ASSERT_TRUE(addItemToContainer(itemSerial, garment.graphic, 0, 1, 0, 0, human->serial, 0x0030));
        human->setLayerSerial(garment.layer, itemSerial++);
    }
    // place() runs after all the layers are set, so the corpse's picture includes them.
    human->place();
    Corpse* horse = lay(0x40000701, fixture::kSampleHorseBody, 0x81);
    ASSERT_TRUE(horse);
    for (auto [corpse, x] : { std::pair { human, 60 }, std::pair { horse, 180 } }) {
        // Recomputes the corpse's anchor from its cell: when x equals y, anchorX = 22*mapWidth +
        // 1. The view is then scrolled so this anchor lands at (x, 45) on the canvas.
        int32_t anchorX = (corpse->x - corpse->y + mapView().mapWidth) * 22 + 1;
        int32_t anchorY = (corpse->x + corpse->y) * 22 - corpse->z * 4 + 20;
        worldScreen().viewPixelX = anchorX - x;
        worldScreen().viewPixelY = anchorY - 45;
        corpse->draw(canvas.target(), canvas.whole());
    }
    expectGolden(canvas, "corpses", 1452932716234876205ull);
}

// The plain path, a hue-less body and its shadow, pixel by pixel.
TEST_F(MobileDrawingTest, PlainFigureMatchesThePerPixelReference)
{
    // Facing 4 is drawn unmirrored and facing 1 mirrored.
    for (uint8_t facing : { 4, 1 }) {
        Mobile* mobile = figure(kBlockBody, facing);
        ASSERT_TRUE(mobile);
        TestCanvas drawn(80, 80);
        drawAt(*mobile, drawn, 40, 60);
        TestCanvas expected(80, 80);
        bool mirrored = facing == 1;
        // Each block row has 18 opaque pixels, and dx = 1 - 10 = -9. Unmirrored, a row starts at
        // 40 - 9 = 31; mirrored, it starts at 40 + 9 - 18 = 31 as well, because the run is
        // centred.
        int32_t count = kBlockWidth - 2;
        int32_t dx = 1 - kBlockWidth / 2;
        for (int32_t dy = -kBlockHeight; dy < 0; ++dy) {
            // The shadow: even rows at half height, leaning right.
            int32_t first = (mirrored ? 40 - dx - count : 40 + dx) - dy / 2;
            // Odd dy rows add nothing, so only 20 shadow rows, y = 40 to 59, are darkened.
            for (int32_t i = 0; i < count && dy % 2 == 0; ++i)
                expected.at(first + i, 60 + dy / 2) = uint16_t((expected.at(first + i, 60 + dy / 2) >> 1) & 0x3DEF);
        }
        // The body is drawn after the shadow and overwrites it. It fills rows 20 to 59 and columns
        // 31 to 48 with 0x0421; the anchor row 60 itself is left untouched.
        for (int32_t dy = -kBlockHeight; dy < 0; ++dy)
            for (int32_t i = 0; i < count; ++i)
                expected.at((mirrored ? 40 - dx - count : 40 + dx) + i, 60 + dy) = 0x0421;
        EXPECT_EQ(drawn.pixels, expected.pixels) << "facing " << int(facing);
        // Frees the fixed serial for the next facing.
        mobile->destroy();
    }
}

struct HueCase {
    const char* name;
    // Changes the mobile and the fake highlights before the draw.
    void (*setup)(Mobile& mobile, FakeHighlights& highlights);
    // Expected hue number, 0 for the palette's own colour.
    int32_t hue;
};

void warAndPointer(Mobile& mobile, FakeHighlights&)
{
    player()->warMode = 1;
    worldScreen().objectUnderPointer = &mobile;
}

// Each case starts from base hue 33 and notoriety 3. Read together, the table sets a precedence.
// The pointer alone keeps the own hue, but war mode or an open target gives 946. Hidden gives 995,
// even for a combatant. Marked beats both hidden and dead and gives 8. A marked customer gives
// 368. Customer gives 53, even while the player's graphic is 402.
const HueCase kHueCases[] = {
    { "OwnHue", [](Mobile&, FakeHighlights&) {}, 33 },
    { "UnderThePointerInPeace", [](Mobile& m, FakeHighlights&) { worldScreen().objectUnderPointer = &m; }, 33 },
    { "UnderThePointerInWar", warAndPointer, 946 },
    { "UnderThePointerWhileTargeting",
        [](Mobile& m, FakeHighlights& h) {
            h.targetUp = true;
            worldScreen().objectUnderPointer = &m;
        },
        946 },
    { "Combatant", [](Mobile& m, FakeHighlights& h) { h.combatant = m.serial; }, 946 },
    { "StatusBarUnderThePointer", [](Mobile& m, FakeHighlights&) { player()->highlightedSerial = m.serial; }, 946 },
    { "Hidden", [](Mobile& m, FakeHighlights&) { m.flags |= kObjectHidden; }, 995 },
    { "HiddenCombatant",
        [](Mobile& m, FakeHighlights& h) {
            h.combatant = m.serial;
            m.flags |= kObjectHidden;
        },
        995 },
    { "HiddenButMarked",
        [](Mobile& m, FakeHighlights& h) {
            m.flags |= kObjectHidden;
            h.marked = m.serial;
        },
        8 },
    { "MarkedCustomer",
        [](Mobile& m, FakeHighlights& h) {
            h.marked = m.serial;
            h.customer = m.serial;
        },
        368 },
    { "Customer", [](Mobile& m, FakeHighlights& h) { h.customer = m.serial; }, 53 },
    { "Dead", [](Mobile& m, FakeHighlights&) { m.deadFlag = 1; }, 995 },
    { "DeadButMarked",
        [](Mobile& m, FakeHighlights& h) {
            m.deadFlag = 1;
            h.marked = m.serial;
        },
        8 },
    { "PlayerDead", [](Mobile&, FakeHighlights&) { player()->graphic = 402; }, 995 },
    { "PlayerDeadCustomer",
        [](Mobile& m, FakeHighlights& h) {
            player()->graphic = 402;
            h.customer = m.serial;
        },
        53 },
};

class MobileHueRules : public MobileDrawingTest, public testing::WithParamInterface<HueCase> { };

// One parameterised draw per hue case; the case's setup runs after the fixed base hue and
// notoriety are set.
TEST_P(MobileHueRules, PickTheBodyHue)
{
    Mobile* mobile = figure(kBlockBody, 4);
    ASSERT_TRUE(mobile);
    mobile->baseHue = 33;
    mobile->notoriety = 3;
    FakeHighlights highlights;
    // The fake highlights are installed only for this test's scope.
    ScopedWorldService<MobileHighlights> guard(highlights);
    GetParam().setup(*mobile, highlights);
    TestCanvas canvas(60, 60);
    drawAt(*mobile, canvas, 30, 55);
    // Hue numbers are looked up at index hue-1, so 33 reads index 32. Case 0 expects 0x0421, the
    // raw colour the block frames carry. The sample (30, 30) lies inside the body block at rows 15
    // to 54 and columns 21 to 38, where the body covers the shadow.
    uint16_t expected = GetParam().hue == 0 ? uint16_t(0x0421) : testHueColour(GetParam().hue - 1, 1);
    EXPECT_EQ(canvas.at(30, 30), expected);
}

// Names each instance after its case, for example Precedence/MobileHueRules.PickTheBodyHue/Hidden.
INSTANTIATE_TEST_SUITE_P(Precedence, MobileHueRules, testing::ValuesIn(kHueCases),
    [](const testing::TestParamInfo<HueCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MobileDrawingTest, TheBodyTableGivesAnUnhuedBodyItsHue)
{
    // The old animation set is released before a new one is built with a body.def that gives body
    // 410 the hue 77.
    installed.reset();
    installed = std::make_unique<InstalledAnimations>(drawingAnimations(), drawingMobTypes(),
        std::map<std::string, std::string> { { "body.def", "410 {410} 77\n" } });
    Mobile* mobile = figure(kBlockBody, 4);
    ASSERT_TRUE(mobile);
    TestCanvas canvas(60, 60);
    drawAt(*mobile, canvas, 30, 55);
    // Hue 77 is read at index 76. A base hue of 5 set on the mobile then wins over the table,
    // giving index 4.
    EXPECT_EQ(canvas.at(30, 30), testHueColour(76, 1));
    mobile->baseHue = 5;
    drawAt(*mobile, canvas, 30, 55);
    EXPECT_EQ(canvas.at(30, 30), testHueColour(4, 1));
}

// With anchor (ax, ay), left = ax - 11. The expected rect runs from left - 20 to left + 20 + 20
// across and from ay - 41 to ay down, so it is 60 wide: the frame, the 20-pixel shadow lean and 20
// more on the left.
TEST_F(MobileDrawingTest, BoundsOfBodiesShadowsAndEffects)
{
    Mobile* mobile = figure(kBlockBody, 4);
    ASSERT_TRUE(mobile);
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    mobile->anchorPoint(anchorX, anchorY);
    // The frame's rectangle, then the shadow: right by half the height, left by 20.
    int32_t left = anchorX - kBlockWidth / 2 - 1;
    EXPECT_EQ(mobile->screenRect,
        (ScreenRect { left - 20, anchorY - 1 - kBlockHeight, left + kBlockWidth + kBlockHeight / 2, anchorY }));

    // A graphic with no animation records collapses the rect to the anchor point, which is empty.
    mobile->graphic = 1000;
    mobile->place();
    mobile->anchorPoint(anchorX, anchorY);
    EXPECT_EQ(mobile->screenRect, (ScreenRect { anchorX, anchorY, anchorX, anchorY }));
    EXPECT_TRUE(mobile->screenRect.isEmpty());

    // A 60-pixel effect over a 40-pixel body without a shadow.
    struct Effects final : AttachedEffects {
        const ArtImage* effectImage(const Mobile&, int32_t index) override
        {
            return index == 0 ? image.get() : nullptr;
        }
        std::unique_ptr<ArtImage> image
            = ArtImage::parse(fixture::artRecordFromPixels(60, 4, std::vector<uint16_t>(240, 0x7FFF)));
    } effects;
    ScopedWorldService<AttachedEffects> guard(effects);
    mobile->graphic = kShadowlessBody;
    mobile->place();
    mobile->anchorPoint(anchorX, anchorY);
    // The body is 40 wide, so its left edge is ax - 21. The 60-wide effect extends (60 - 40) / 2 =
    // 10 past each side, giving left = ax - 31, width 60 and effectGrowX 10. Being 4 high against
    // a 30-high body, it adds nothing upward.
    EXPECT_EQ(mobile->screenRect.left, anchorX - 20 - 1 - 10);
    EXPECT_EQ(mobile->screenRect.width(), 60);
    EXPECT_EQ(mobile->effectGrowX, 10);
    EXPECT_EQ(mobile->effectGrowY, 0) << "the effect is lower than the body";
}

// A low body is cut at its base line; the effects on it are not.
TEST_F(MobileDrawingTest, EffectsOnALowBodyAreNotCutAtItsBaseLine)
{
    // Records the clip each effect draw receives, so the test can check it is not narrowed.
    struct Effects final : AttachedEffects {
        const ArtImage* effectImage(const Mobile&, int32_t index) override
        {
            return index == 0 ? image.get() : nullptr;
        }
        void drawEffect(const Mobile&, int32_t, const ScreenRect&, const BlitTarget&, const ScreenRect& clip) override
        {
            clips.push_back(clip);
        }
        std::unique_ptr<ArtImage> image
            = ArtImage::parse(fixture::artRecordFromPixels(20, 90, std::vector<uint16_t>(20 * 90, 0x7FFF)));
        std::vector<ScreenRect> clips;
    } effects;
    ScopedWorldService<AttachedEffects> guard(effects);
    Mobile* monster = figure(kShadowlessBody, 4);
    ASSERT_TRUE(monster);
    TestCanvas canvas(120, 200);
    drawAt(*monster, canvas, 60, 100);
    ASSERT_EQ(effects.clips.size(), 1u);
    // The base line lies inside the canvas, so a clip cut at that line would be smaller than
    // canvas.whole(). The check therefore shows the effect was not cut.
    EXPECT_GT(monster->baseY - worldScreen().viewPixelY, 0) << "the base line lies inside the canvas";
    EXPECT_EQ(effects.clips[0], canvas.whole());
}

// Unlike another mobile, whose rect extends 20 to the left in the bounds test, the player's left
// edge stays at ax - 11. Its right side grows by the 20-pixel shadow, and while hidden even that
// is gone, leaving right = left + 20.
TEST_F(MobileDrawingTest, ThePlayerWidensOnlyItsRightSideAndNotWhileHidden)
{
    PlayerMobile* self = player();
    self->graphic = kBlockBody;
    self->direction = 4;
    self->place();
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    self->anchorPoint(anchorX, anchorY);
    int32_t left = anchorX - kBlockWidth / 2 - 1;
    EXPECT_EQ(self->screenRect.left, left);
    EXPECT_EQ(self->screenRect.right, left + kBlockWidth + kBlockHeight / 2);
    setObjectFlags(*self, kObjectHidden);
    self->place();
    EXPECT_EQ(self->screenRect.right, left + kBlockWidth);
}

TEST_F(MobileDrawingTest, AMountOfItem16016LiftsTheRiderOnePixel)
{
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    wear(*man, fixture::kSampleMountGraphic, Mobile::kMountLayer);
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    man->anchorPoint(anchorX, anchorY);
    // The state is read back from the mobile, so the action the drawing chose can be checked.
    AnimationState state = animationStateOf(*man);
    auto rider = getAnimationFrame(man->graphic, state, man);
    ASSERT_TRUE(rider);
    EXPECT_EQ(state.action, 23) << "a mounted human walks in action 23";
    // The rect's top is ay - 1 - centreY - 1 - height of the rider frame; the second "- 1" is the
    // one-pixel lift reported below.
    EXPECT_EQ(man->screenRect.top, anchorY - 1 - rider->centreY - 1 - rider->height);
    MountChoice mount = chooseMount(*man, state.action);
    EXPECT_EQ(mount.body, fixture::kSampleHorseBody);
    EXPECT_EQ(mount.riderLift, 1);
    EXPECT_EQ(mount.action, 0) << "an animal mount walks while its rider does";
    // The rider's pixels are one row higher than the same frame unlifted.
    TestCanvas canvas(100, 100);
    drawAt(*man, canvas, 50, 95);
    // A point 15 pixels above the anchor lies on the horse, so picking counts the mount's pixels
    // as the figure.
    EXPECT_TRUE(man->hitTest(anchorX, anchorY - 15)) << "the horse's body";
}

// The mount item graphics and the bodies they stand for, every pair of the
// table; every other graphic gives body 200.
struct MountBodyPair {
    // Item graphic of the mount.
    int32_t graphic;
    int32_t body;
};

// 41 pairs. Two graphics, 16027 and 16029, both name body 192.
const MountBodyPair kMountBodyPairs[] = {
    { 16016, 276 },
    { 16030, 190 },
    { 16041, 114 },
    { 16052, 122 },
    { 16017, 277 },
    { 16032, 226 },
    { 16042, 115 },
    { 16053, 177 },
    { 16018, 284 },
    { 16033, 228 },
    { 16043, 170 },
    { 16054, 178 },
    { 16020, 243 },
    { 16034, 204 },
    { 16044, 171 },
    { 16055, 179 },
    { 16021, 169 },
    { 16035, 210 },
    { 16045, 132 },
    { 16056, 188 },
    { 16023, 195 },
    { 16036, 218 },
    { 16047, 120 },
    { 16058, 187 },
    { 16024, 194 },
    { 16037, 219 },
    { 16048, 121 },
    { 16059, 793 },
    { 16026, 193 },
    { 16038, 220 },
    { 16049, 119 },
    { 16060, 791 },
    { 16027, 192 },
    { 16039, 116 },
    { 16050, 118 },
    { 16061, 794 },
    { 16028, 191 },
    { 16040, 117 },
    { 16051, 144 },
    { 16062, 799 },
    { 16029, 192 },
};

// Checks all 65536 graphics against the table, with 200 as the default. The ASSERT stops at the
// first mismatch, so one bad graphic reports once instead of thousands of times.
TEST(MountBodyTable, EveryListedGraphicNamesItsBodyAndEveryOtherGives200)
{
    std::vector<int32_t> expected(0x10000, 200);
    for (const MountBodyPair& pair : kMountBodyPairs)
        expected[size_t(pair.graphic)] = pair.body;
    for (int32_t graphic = 0; graphic < 0x10000; ++graphic)
        ASSERT_EQ(mountGraphicToBody(graphic), expected[size_t(graphic)]) << graphic;
}

// The mount table row by row: a rider on each mount item is drawn on the
// row's body and lifted by the row's amount; no other graphic has a row.
struct MountTableRow {
    int32_t graphic;
    int32_t body;
    // Rows from 16060, 16023 and 16021 carry -5, so the lift can be negative.
    int32_t riderLift;
};

// 19 rows. The row for 16021 names body 791, while the pair table above gives 169; MountRules
// checks both.
const MountTableRow kMountTableRows[] = {
    { 16045, 132, 4 },
    { 16052, 122, 9 },
    { 16056, 188, 7 },
    { 16058, 187, 7 },
    { 16059, 793, 9 },
    { 16060, 791, -5 },
    { 16061, 794, 1 },
    { 16062, 799, 1 },
    { 16028, 191, 4 },
    { 16027, 192, 9 },
    { 16029, 192, 9 },
    { 16026, 193, 7 },
    { 16023, 195, -5 },
    { 16024, 194, 1 },
    { 16020, 243, 1 },
    { 16021, 791, -5 },
    { 16016, 276, 1 },
    { 16017, 277, 0 },
    { 16018, 284, 9 },
};

class MountTable : public MobileDrawingTest, public testing::WithParamInterface<MountTableRow> { };

TEST_P(MountTable, ARiderOnTheMountIsDrawnOnItsBodyAndLifted)
{
    const MountTableRow& row = GetParam();
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    wear(*man, uint16_t(row.graphic), Mobile::kMountLayer);
    // Only the body and the lift are checked, so rider action 0 is passed.
    const MountChoice mount = chooseMount(*man, 0);
    EXPECT_EQ(mount.body, row.body);
    EXPECT_EQ(mount.riderLift, row.riderLift);
}

INSTANTIATE_TEST_SUITE_P(Rows, MountTable, testing::ValuesIn(kMountTableRows),
    [](const testing::TestParamInfo<MountTableRow>& row) { return "Graphic" + std::to_string(row.param.graphic); });

// The complement of the parameterised rows: together they cover every graphic from 0 to 65535.
TEST(MountTableRows, NoOtherGraphicHasARow)
{
    std::vector<bool> listed(0x10000, false);
    for (const MountTableRow& row : kMountTableRows)
        listed[size_t(row.graphic)] = true;
    for (int32_t graphic = 0; graphic < 0x10000; ++graphic) {
        if (!listed[size_t(graphic)]) {
            ASSERT_EQ(findMountRow(graphic), nullptr) << graphic;
        }
    }
}

// 16019 is in neither table, so it gets the default body 200 and no row.
TEST_F(MobileDrawingTest, MountRules)
{
    EXPECT_EQ(mountGraphicToBody(16019), 200);
    EXPECT_EQ(mountGraphicToBody(16021), 169);
    ASSERT_TRUE(findMountRow(16021));
    EXPECT_EQ(findMountRow(16021)->body, 791) << "the drawing's table differs";
    EXPECT_EQ(findMountRow(16045)->riderLift, 4);
    EXPECT_EQ(findMountRow(16019), nullptr);

    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    wear(*man, fixture::kSampleMountGraphic, Mobile::kMountLayer);
    struct ActionCase {
        int32_t rider;
        int32_t mount;
    };
    // Rider actions map to mount actions as follows: 23 to 0, 24 to 1, 25 to 2, 5 to 2, 26 to 5
    // and 9 to 9. Action 30 maps to 13, and that mount is not drawn.
    for (ActionCase c : { ActionCase { 23, 0 }, { 24, 1 }, { 25, 2 }, { 5, 2 }, { 26, 5 }, { 9, 9 }, { 30, 13 } })
        EXPECT_EQ(chooseMount(*man, c.rider).action, c.mount) << c.rider;
    EXPECT_FALSE(chooseMount(*man, 30).isDrawn());

    // A mount in the table whose body is no animal: the rider's action capped at 13.
    TileDataItem plain;
    // 16017 keeps its table row but gets a default tile record, which puts it on the not-drawn
    // path below.
    setTileRecord(16017, plain);
    ASSERT_TRUE(equipItemOnMobile(man->serial, 0x40000600, 16017, Mobile::kMountLayer, 0));
    EXPECT_EQ(chooseMount(*man, 23).action, 13) << "not drawn";
    EXPECT_FALSE(chooseMount(*man, 23).isDrawn());
    // Action 7 is already below the cap of 13, so it passes through unchanged.
    EXPECT_EQ(chooseMount(*man, 7).action, 7);
    // Not in the table: its tile's animation id, no lift, the rider's action.
    TileDataItem unlisted;
    // 16100 has no row, so its body comes from the tile's animation id, 211, with no lift and the
    // rider's own action.
    unlisted.animationId = 211;
    setTileRecord(16100, unlisted);
    ASSERT_TRUE(equipItemOnMobile(man->serial, 0x40000601, 16100, Mobile::kMountLayer, 0));
    MountChoice other = chooseMount(*man, 23);
    EXPECT_EQ(other.body, 211);
    EXPECT_EQ(other.riderLift, 0);
    EXPECT_EQ(other.action, 23);
}

TEST_F(MobileDrawingTest, MountBoundsOfAFortyPixelFrame)
{
    fixture::AnimationFileWriter animations;
    // One frame in every action 0 to 2 and direction 0 to 4 of the sample horse, with a palette
    // whose every entry is 1.
    fixture::AnimFrameData frame { 10, 0, 40, 20, fixture::frameRunBytes({ { -9, -5, { 1, 1 } } }) };
    for (int32_t action = 0; action < 3; ++action)
        for (int32_t direction = 0; direction < 5; ++direction)
            animations.setRecord(fixture::animalRecordNumber(fixture::kSampleHorseBody, action, direction),
                fixture::animationRecord([](int) { return uint16_t(1); }, { frame }));
    // This set exists only for this test's body and is released when the test returns.
    InstalledAnimations withFrame(animations, drawingMobTypes());
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    wear(*man, fixture::kSampleMountGraphic, Mobile::kMountLayer);
    ScreenRect rect;
    int32_t lift = 0;
    // With the anchor at (1000, 500) the mount spans 990 to 1050 across and 480 to 500 down, 60 by
    // 20, with the table's lift of 1. Mirroring at direction 1 moves the left edge to 970.
    ASSERT_TRUE(computeMountBounds(*man, 23, 1000, 500, rect, lift));
    EXPECT_EQ(rect, (ScreenRect { 990, 480, 1050, 500 }));
    EXPECT_EQ(lift, 1);
    man->direction = 1;
    ASSERT_TRUE(computeMountBounds(*man, 23, 1000, 500, rect, lift));
    EXPECT_EQ(rect.left, 1000 - 30) << "mirrored";
}

TEST_F(MobileDrawingTest, ACoverInLayer22IsDrawnAlone)
{
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    wear(*man, kCoverGraphic, 22, 0x0010);
    TestCanvas coverOnly(80, 80);
    drawAt(*man, coverOnly, 40, 70);
    dress(*man);
    TestCanvas dressed(80, 80);
    drawAt(*man, dressed, 40, 70);
    // The garments added after the cover change no pixel, so the cover hides every layer it covers
    // here.
    EXPECT_EQ(dressed.pixels, coverOnly.pixels);
}

TEST_F(MobileDrawingTest, LayerOrders)
{
    // 25 layers each. Facings 1, 2, 4 and 5 move layer 2 to the end. Facing 3 moves layer 20 to
    // second place. The alternate order (true) moves layer 13 to just after 25, or after 20 at
    // facing 3.
    const LayerOrder standard { 25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21,
        20 };
    for (int32_t facing : { 0, 6, 7 })
        EXPECT_EQ(equipmentLayerOrder(facing, false), standard) << facing;
    for (int32_t facing : { 1, 2, 4, 5 })
        EXPECT_EQ(equipmentLayerOrder(facing, false),
            (LayerOrder { 25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2 }));
    EXPECT_EQ(equipmentLayerOrder(3, false),
        (LayerOrder { 25, 20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21 }));
    EXPECT_EQ(equipmentLayerOrder(0, true),
        (LayerOrder { 25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20 }));
    EXPECT_EQ(equipmentLayerOrder(3, true),
        (LayerOrder { 25, 20, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21 }));

    // The alternate order: an item of animation 921-925 in layer 13, with
    // the character list's flag or an edit server.
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    TileDataItem cloak;
    cloak.animationId = 922;
    setTileRecord(0x1515, cloak);
    wear(*man, 0x1515, 13);
    EXPECT_FALSE(usesAlternateLayerOrder(man->layerItem(13)));
    struct Rules final : EquipmentRules {
        bool allowsAlternateLayerOrder() override { return true; }
    } rules;
    ScopedWorldService<EquipmentRules> guard(rules);
    EXPECT_TRUE(usesAlternateLayerOrder(man->layerItem(13)));
    // A null item never selects the alternate order.
    EXPECT_FALSE(usesAlternateLayerOrder(nullptr));
}

TEST_F(MobileDrawingTest, HiddenLayersAreLeftOut)
{
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    wear(*man, fixture::kSampleTrousers.graphic, fixture::kSampleTrousers.layer);
    TestCanvas bare(80, 80);
    TestCanvas withHat(80, 80);
    // The bare picture is drawn before the hat is worn and before the rules are installed, so it
    // is the reference with no hat at all.
    drawAt(*man, bare, 40, 70);
    wear(*man, fixture::kSampleHat.graphic, fixture::kSampleHat.layer);
    struct Rules final : EquipmentRules {
        bool isEquipmentLayerHidden(int32_t layer, const Mobile&) override { return layer == 6; }
    } rules;
    ScopedWorldService<EquipmentRules> guard(rules);
    drawAt(*man, withHat, 40, 70);
    EXPECT_EQ(withHat.pixels, bare.pixels) << "the covered hat is not drawn";
}

// With anchor (ax, ay) the block covers rows ay - 40 to ay - 1 and columns from ax - 9. The anchor
// row, the column ax + 20 and the row ay - 41 fall outside it.
TEST_F(MobileDrawingTest, PickingFollowsThePixels)
{
    Mobile* man = figure(kBlockBody, 4);
    ASSERT_TRUE(man);
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    man->anchorPoint(anchorX, anchorY);
    EXPECT_TRUE(man->hitTest(anchorX, anchorY - 1));
    EXPECT_TRUE(man->hitTest(anchorX - kBlockWidth / 2 + 1, anchorY - kBlockHeight));
    EXPECT_FALSE(man->hitTest(anchorX, anchorY)) << "below the feet";
    EXPECT_FALSE(man->hitTest(anchorX + kBlockWidth, anchorY - 5));
    EXPECT_FALSE(man->hitTest(anchorX, anchorY - kBlockHeight - 1));
    // Hit testing follows the graphic even without place(): a body with no frames is never hit.
    man->graphic = 1000;
    EXPECT_FALSE(man->hitTest(anchorX, anchorY - 1));
}

// What a player sees is what the pointer takes: over a dressed rider in
// every facing and a corpse, every pixel the picture's body, mount or
// garments cover picks the figure through the grid, and no other pixel does
// (the shadow included). The covered pixels are read off the picture itself:
// drawn over two backgrounds that differ everywhere, a pixel the figure
// covers is the same in both.
TEST_F(MobileDrawingTest, EveryCoveredPixelAndNoOtherPicksTheFigure)
{
    // The grid's draw order is built only if it is empty, then follow() is called, so that pickAt
    // sees the current objects.
    if (worldCellGrid().drawOrder().empty())
        worldCellGrid().buildDrawOrder();
    worldCellGrid().follow();
    constexpr int32_t kSide = 120;
    // Draws the object on a blank canvas and on its exact inverse. An opaque figure pixel
    // overwrites both alike, so equal pixels mark coverage. The shadow is worked out from the
    // background, so it stays different and is left out of the mask.
    auto covered = [](WorldObject& object) {
        TestCanvas first(kSide, kSide);
        TestCanvas second(kSide, kSide);
        // Each pixel is XORed with 0x7FFF, so every pixel of the second canvas differs from the
        // blank first one.
        for (uint16_t& pixel : second.pixels)
            pixel = uint16_t(pixel ^ 0x7FFF);
        object.draw(first.target(), first.whole());
        object.draw(second.target(), second.whole());
        std::vector<bool> mask(first.pixels.size());
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = first.pixels[i] == second.pixels[i];
        return mask;
    };
    // Compares the mask with pickAt at every pixel and reports at most five mismatches. The count
    // of more than 200 keeps an empty drawing from passing with no pixel covered and none picked.
    auto expectPickedWhereCovered = [&](WorldObject& object, const std::string& what) {
        const std::vector<bool> mask = covered(object);
        int32_t coveredCount = 0;
        int32_t wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const bool drawn = mask[size_t(y * kSide + x)];
                coveredCount += drawn ? 1 : 0;
                const bool picked = worldCellGrid().pickAt(x, y, true) == &object;
                if (drawn != picked && wrong++ < 5)
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") " << (drawn ? "drawn" : "not drawn")
                                  << " but " << (picked ? "picked" : "not picked");
            }
        }
        EXPECT_GT(coveredCount, 200) << what;
        EXPECT_EQ(wrong, 0) << what;
    };
    Mobile* man = figure(fixture::kSampleManBody, 0);
    ASSERT_TRUE(man);
    dress(*man);
    wear(*man, fixture::kSampleMountGraphic, Mobile::kMountLayer, 0x0005);
    man->frameCounter = 1;
    for (uint8_t facing = 0; facing < 8; ++facing) {
        man->direction = facing;
        man->place();
        // Anchors the rider at (60, 110), low in the canvas, so the mount and the rider above it
        // fit.
        showAnchorAt(*man, kSide / 2, kSide - 10);
        expectPickedWhereCovered(*man, "rider facing " + std::to_string(facing));
    }
    man->destroy();
    // The same corpse serial is reused, so each corpse is destroyed before the next packet.
    for (uint8_t direction : { 0x00, 0x04, 0x81 }) {
        onObjectPacket(0x40000700, Corpse::kCorpseGraphic, 0, uint16_t(fixture::kSampleManBody), kCentreX + 3,
            kCentreY + 3, 0, direction, 0, 0);
        auto* corpse = static_cast<Corpse*>(findItemBySerial(0x40000700));
        ASSERT_TRUE(corpse && corpse->isCorpse());
        int32_t anchorX = (corpse->x - corpse->y + mapView().mapWidth) * 22 + 1;
        int32_t anchorY = (corpse->x + corpse->y) * 22 - corpse->z * 4 + 20;
        worldScreen().viewPixelX = anchorX - kSide / 2;
        // The corpse's anchor lands at the canvas centre, (60, 60).
        worldScreen().viewPixelY = anchorY - kSide / 2;
        expectPickedWhereCovered(*corpse, "corpse direction " + std::to_string(direction));
        corpse->destroy();
    }
}

TEST_F(MobileDrawingTest, CorpsesWaitForTheDeathActionAndGreyForADeadPlayer)
{
    Mobile* dying = figure(kBlockBody, 4);
    ASSERT_TRUE(dying);
    onObjectPacket(0x40000800, Corpse::kCorpseGraphic, 0, uint16_t(fixture::kSampleManBody), kCentreX + 3,
        kCentreY + 3, 0, 4, 0, 0);
    auto* corpse = static_cast<Corpse*>(findItemBySerial(0x40000800));
    ASSERT_TRUE(corpse && corpse->isCorpse());
    // The mobile dies into the corpse; while that link remains, the corpse draws nothing.
    ASSERT_TRUE(dying->die(corpse->serial, true));
    int32_t anchorX = (corpse->x - corpse->y + mapView().mapWidth) * 22 + 1;
    // This anchor has no z term, so it matches the corpse only while its z is 0.
    int32_t anchorY = (corpse->x + corpse->y) * 22 + 20;
    worldScreen().viewPixelX = anchorX - 40;
    worldScreen().viewPixelY = anchorY - 40;
    TestCanvas hidden(80, 50);
    corpse->draw(hidden.target(), hidden.whole());
    EXPECT_EQ(hidden.pixels, TestCanvas(80, 50).pixels) << "not while its mobile is dying";
    // Once the link is removed, the corpse is drawn.
    removeDyingLinks(corpse->serial, 0, true);
    TestCanvas lying(80, 50);
    corpse->draw(lying.target(), lying.whole());
    EXPECT_NE(lying.pixels, hidden.pixels);
    EXPECT_TRUE(corpse->hitTest(anchorX - 30, anchorY - 12)) << "the body lying toward the left";
    EXPECT_FALSE(corpse->hitTest(anchorX, anchorY + 5));
    // The same player graphic as the PlayerDead hue case.
    player()->graphic = 402;
    TestCanvas grey(80, 50);
    corpse->draw(grey.target(), grey.whole());
    // Every pixel of the body comes from the ramp of hue 995.
    int32_t changed = 0;
    // The hidden canvas is still blank, so every pixel that differs from it belongs to the body.
    // Only the bits under 0x7C1F are compared with hue 995's colour at index 994.
    for (size_t i = 0; i < grey.pixels.size(); ++i) {
        if (grey.pixels[i] == hidden.pixels[i])
            continue;
        ++changed;
        EXPECT_EQ(grey.pixels[i] & 0x7C1F, testHueColour(994, 0) & 0x7C1F) << "pixel " << i;
    }
    EXPECT_GT(changed, 100);
}

// Steps are played from place(). Counters 1, 6, 7 and 10 give frames 1, 6, 7 and 1, since 10 % 9 =
// 1. Frames 1 and 6 step with 299 and 300, frame 7 is silent and the second frame 1 steps again,
// so three sounds come from four counters.
TEST_F(MobileDrawingTest, FootstepsFollowTheMovementFrame)
{
    struct Sounds final : WorldSounds {
        void playSoundAt(int32_t id, int32_t, int32_t, int32_t, float, bool, int32_t, bool) override
        {
            played.push_back(id);
        }
        std::vector<int32_t> played;
    } sounds;
    Mobile* man = figure(fixture::kSampleManBody, 4);
    ASSERT_TRUE(man);
    ScopedWorldService<WorldSounds> guard(sounds);
    int32_t action = -1;
    int32_t frame = -1;
    // Walking: frame 1 and frame 6 of the cycle step.
    for (int32_t counter : { 1, 6, 7, 10 }) {
        man->frameCounter = counter;
        ASSERT_TRUE(movementActionFrame(*man, action, frame));
        EXPECT_EQ(action, 0);
        EXPECT_EQ(frame, counter % 9);
        man->place();
    }
    EXPECT_EQ(sounds.played, (std::vector<int32_t> { 299, 300, 299 }));
    // Riding at a run: frames 1 and 3 of four.
    wear(*man, fixture::kSampleMountGraphic, Mobile::kMountLayer);
    man->running = 1;
    sounds.played.clear();
    for (int32_t counter : { 1, 2, 3 }) {
        man->frameCounter = counter;
        man->place();
    }
    ASSERT_TRUE(movementActionFrame(*man, action, frame));
    EXPECT_EQ(action, 24);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(sounds.played, (std::vector<int32_t> { 297, 298 }));
    // Choosing the movement frame must leave the data files' animation set at 0.
    EXPECT_EQ(dataFiles().animationFileSet(), 0) << "no set is left over from the choice";
}

} // namespace
} // namespace test
