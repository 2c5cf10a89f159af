/*
 * Checks how world objects are named, coloured, drawn, listed and pooled. Parameterised tables
 * send single inputs through one function each: hue normalisation, the choice of pixel-span
 * operation, articles and plurals, and the choice of icon art by amount. The StaticObjectTest
 * fixture installs a two-entry cliloc table after the base world setup and removes it before the
 * base teardown. The remaining tests place objects in the world and check the grid keys, the
 * screen rectangle, membership of the foliage, light and animation lists, pool counts and frame
 * stepping.
 */
#include "world_fixture.h"

#include "fixtures/language_files.h"
#include "text/cliloc_table.h"

#include "world/anim_data.h"
#include "world/item_drawing.h"
#include "world/item_graphics.h"
#include "world/overhead_texts.h"
#include "world/static_object.h"

#include <memory>
#include <string>

namespace test {
namespace {

// One row of the hue table: the raw hue, the value normalizeHue should return, and the table entry
// hueEntryIndex should return, where -1 means no entry.
struct NormalizeHueCase {
    const char* name;
    uint16_t hue;
    uint16_t normalized;
    int32_t entry;
};

class NormalizeHueTable : public testing::TestWithParam<NormalizeHueCase> { };

// Both functions read the same raw hue, so each row checks that the kept value and the table index
// agree.
TEST_P(NormalizeHueTable, KeepsTheModesAndBoundsTheNumber)
{
    const NormalizeHueCase& c = GetParam();
    EXPECT_EQ(normalizeHue(c.hue), c.normalized);
    EXPECT_EQ(hueEntryIndex(c.hue), c.entry);
}

// The rows show that numbers 1 to 2999 index entry number - 1, so 5 gives 4 and 2999 gives 2998. A
// number of zero gives -1 whatever the mode bits. A number of 3000 or more becomes 1 while 0x8000
// and 0x4000 are kept, so 0x8000 | 3500 gives 0x8001 and 0xFFFF gives 0xC001, both at entry 0.
INSTANTIATE_TEST_SUITE_P(Hues, NormalizeHueTable,
    testing::Values(NormalizeHueCase { "None", 0, 0, -1 }, NormalizeHueCase { "PartialNone", 0x8000, 0x8000, -1 },
        NormalizeHueCase { "Five", 5, 5, 4 }, NormalizeHueCase { "Last", 2999, 2999, 2998 },
        NormalizeHueCase { "ThreeThousand", 3000, 1, 0 },
        NormalizeHueCase { "PartialOutOfRange", 0x8000 | 3500, 0x8001, 0 },
        NormalizeHueCase { "BothModesOutOfRange", 0xC000 | 4000, 0xC001, 0 },
        // The mode bits never reach the table index.
        NormalizeHueCase { "PartialHue", 0x8021, 0x8021, 0x20 }, NormalizeHueCase { "ShadeMode", 0x4021, 0x4021, 0x20 },
        NormalizeHueCase { "AllBits", 0xFFFF, 0xC001, 0 }),
    [](const testing::TestParamInfo<NormalizeHueCase>& param) { return std::string(param.param.name); });

// The expected result is a function pointer compared by address. nullptr is the expected result
// for mode 32.
struct SpanCase {
    const char* name;
    int32_t mode;
    PixelSpanFn expected;
};

class ItemSpanTable : public testing::TestWithParam<SpanCase> { };

TEST_P(ItemSpanTable, PicksTheSpanOperationByMode) { EXPECT_EQ(chooseItemSpan(GetParam().mode), GetParam().expected); }

// The rows show that value 2 picks the hued span and 8 the 75% blend, with 10 combining both.
// Adding 0x20000 turns a translucent blend into the 25% one but leaves a hued one alone. Adding
// 0x40000 switches a hue to the partial hue and does not change a lone 75% blend. A value matching
// no row falls back to copySpan.
INSTANTIATE_TEST_SUITE_P(Modes, ItemSpanTable,
    testing::Values(SpanCase { "Plain", 0, copySpan }, SpanCase { "Hued", 2, hueSpanOpaque },
        SpanCase { "HuedFoliage", 0x20002, hueSpanOpaque }, SpanCase { "Translucent", 8, blendSpan75Opaque },
        SpanCase { "TranslucentPartial", 0x40008, blendSpan75Opaque },
        SpanCase { "HuedTranslucent", 10, hueBlendSpan75Opaque }, SpanCase { "CensoredBlood", 16, bloodRecolourSpan },
        SpanCase { "OmittedBlood", 32, nullptr }, SpanCase { "TranslucentFoliage", 0x20008, blendSpan25Opaque },
        SpanCase { "EverythingTranslucent", 0x60008, blendSpan25Opaque },
        SpanCase { "PartialHue", 0x40002, partialHueSpanOpaque },
        SpanCase { "PartialHueFoliage", 0x60002, partialHueSpanOpaque },
        SpanCase { "PartialHueTranslucent", 0x4000A, partialHueBlendSpan75Opaque },
        SpanCase { "UnknownMode", 0x12345, copySpan }),
    [](const testing::TestParamInfo<SpanCase>& param) { return std::string(param.param.name); });

// Each test gets a fresh cliloc table. TearDown clears it before the base teardown, in the reverse
// order of SetUp.
class StaticObjectTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        auto table = std::make_unique<ClilocTable>();
        // Keys are 1020000 plus the graphic, as the coin entry is built. 1023827 is that key for
        // graphic 3827, which the scroll test uses.
        std::string image = fixture::clilocImage({ { 1020000 + kCoinGraphic, "Gold Coin" }, { 1023827, "Scroll" } });
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
    }
    void TearDown() override
    {
        setClilocTable(nullptr);
        WorldTest::TearDown();
    }
};

// One item is renamed by changing its amount. The cliloc name appends " : amount" only above one,
// so 500 coins read "Gold Coin : 500" and one coin reads plain.
TEST_F(StaticObjectTest, NamesTakeTheirArticleAndPluralFromTheTile)
{
    Item* coins = allocItem(0x40000100, kCoinGraphic, 0);
    coins->amount = 1;
    EXPECT_EQ(getObjectName(*coins), "a Gold Coin");
    coins->amount = 500;
    EXPECT_EQ(getObjectName(*coins), "Gold Coins") << "no article in the plural";
    EXPECT_EQ(getObjectClilocName(*coins), u"Gold Coin : 500");
    coins->amount = 1;
    EXPECT_EQ(getObjectClilocName(*coins), u"Gold Coin");

    EXPECT_EQ(getItemName(kLeafGraphic, false), "a leaf");
    EXPECT_EQ(getItemName(kLeafGraphic, true), "leaves");
    // The tile name for this graphic has no singular part, so the singular shows neither an ending
    // nor an article.
    EXPECT_EQ(getItemName(kStackGraphic, false), "arrow") << "no singular ending given";
    coins->destroy();
}

// The article comes from the two top bits of the tile's flag word, and only
// in the singular.
struct ArticleCase {
    const char* name;
    uint32_t flags;
    bool plural;
    const char* shown;
};

class ArticleTable : public WorldTest, public testing::WithParamInterface<ArticleCase> { };

TEST_P(ArticleTable, ComesFromTheTileFlags)
{
    // A graphic number of the test's own, so the tile written here takes effect without touching
    // the fixture's tiles.
    constexpr uint16_t kNamedGraphic = 0x1A20;
    // The text between the percent signs appears only in the plural: the rows expect "apple"
    // singular and "apples" plural.
    setItemTile(kNamedGraphic, GetParam().flags, 0, 1, "apple%s%");
    EXPECT_EQ(getItemName(kNamedGraphic, GetParam().plural), GetParam().shown);
}

// Flag value 0x4000 gives "a", 0x8000 "an" and 0xC000 "the", and other flag bits such as
// kTileStackable do not change the article. With plural set, 0x8000 still yields no article.
INSTANTIATE_TEST_SUITE_P(Flags, ArticleTable,
    testing::Values(ArticleCase { "None", 0, false, "apple" }, ArticleCase { "A", 0x4000, false, "a apple" },
        ArticleCase { "An", 0x8000, false, "an apple" }, ArticleCase { "The", 0xC000, false, "the apple" },
        ArticleCase { "TheWithOtherFlags", 0xC000 | kTileStackable, false, "the apple" },
        ArticleCase { "NoneInThePlural", 0x8000, true, "apples" }),
    [](const testing::TestParamInfo<ArticleCase>& param) { return std::string(param.param.name); });

// The same stackable tile shape as coins, yet 12 scrolls keep the bare cliloc "Scroll" with no " :
// 12" suffix.
TEST_F(StaticObjectTest, SpellScrollsNeverShowTheirAmount)
{
    setItemTile(3827, kTileStackable, 0, 1, "scroll%s%");
    Item* scrolls = allocItem(0x40000101, 3827, 0);
    scrolls->amount = 12;
    EXPECT_EQ(getObjectClilocName(*scrolls), u"Scroll");
    scrolls->destroy();
}

// art is the expected icon id minus 0x4000. doubled tells whether the item is drawn twice.
struct ArtCase {
    const char* name;
    uint16_t graphic;
    uint16_t amount;
    int32_t art;
    bool doubled;
};

class PictureTable : public WorldTest, public testing::WithParamInterface<ArtCase> { };

TEST_P(PictureTable, ChoosesThePictureByAmount)
{
    const ArtCase& c = GetParam();
    Item* item = allocItem(0x40000102, c.graphic, 0);
    item->amount = c.amount;
    // Item pictures sit 0x4000 past their number in the art index, the same offset the art files
    // in the visibility tests are keyed by.
    EXPECT_EQ(item->iconArtId(), 0x4000 + c.art);
    EXPECT_EQ(item->isDrawnDoubled(), c.doubled);
    item->destroy();
}

// Coins switch picture by amount: 1 gives 3821, 2 to 5 give 3822, and 6 or more give 3823, up to
// 60000. A stackable arrow keeps its own graphic but is drawn doubled from amount 2. A
// non-stackable graphic is never doubled.
INSTANTIATE_TEST_SUITE_P(Amounts, PictureTable,
    testing::Values(ArtCase { "OneCoin", kCoinGraphic, 1, 3821, false },
        ArtCase { "TwoCoins", kCoinGraphic, 2, 3822, false }, ArtCase { "FiveCoins", kCoinGraphic, 5, 3822, false },
        ArtCase { "SixCoins", kCoinGraphic, 6, 3823, false }, ArtCase { "ManyCoins", kCoinGraphic, 60000, 3823, false },
        ArtCase { "OneArrow", kStackGraphic, 1, kStackGraphic, false },
        ArtCase { "TwoArrows", kStackGraphic, 2, kStackGraphic, true },
        ArtCase { "NotStackable", kPlainGraphic, 2, kPlainGraphic, false }),
    [](const testing::TestParamInfo<ArtCase>& param) { return std::string(param.param.name); });

TEST_F(StaticObjectTest, WithoutAPictureTheRectangleIsTheCellsDiamondBox)
{
    StaticObject* object = allocStatic(kPlainGraphic);
    // Traced: x 10, y 4, z 2 gives rowKey 10 + 4 = 14 and columnKey 10 - 4 + mapWidth.
    object->enterWorldAt(10, 4, 2);
    EXPECT_EQ(object->rowKey, 14);
    EXPECT_EQ(object->columnKey, 10 - 4 + mapView().mapWidth);
    // With no art the rectangle is a 44 by 44 box. Left is columnKey * 22. Top is 14 * 22 - 8 =
    // 300 for this z of 2.
    EXPECT_EQ(object->screenRect,
        (ScreenRect { object->columnKey * 22, 14 * 22 - 8, object->columnKey * 22 + 44, 14 * 22 - 8 + 44 }));
    object->destroy();
}

TEST_F(StaticObjectTest, BareTreesLeaveTheGridInWinterButStayListed)
{
    // In season 3 a bare tree stays in the foliage and world lists but is not placed in the grid.
    // treeCanopies then makes the same tree placed.
    setSeason(3);
    StaticObject* tree = allocStatic(kTreeGraphic);
    tree->enterWorldAt(kCentreX + 2, kCentreY, 0);
    EXPECT_FALSE(tree->isPlaced());
    EXPECT_TRUE(FoliageList::isLinked(tree));
    EXPECT_TRUE(WorldList::isLinked(tree));
    tree->destroy();

    worldObjectSettings().treeCanopies = true;
    tree = allocStatic(kTreeGraphic);
    tree->enterWorldAt(kCentreX + 2, kCentreY, 0);
    EXPECT_TRUE(tree->isPlaced()) << "canopies wanted";
    tree->destroy();
    // The season is reset to 0 so later tests start with trees in the grid.
    setSeason(0);
}

TEST_F(StaticObjectTest, LightSourcesJoinTheLightListOnceAndLeaveIt)
{
    // A light service that only counts invalidations. The scoped guard installs it for the test's
    // lifetime.
    struct Lights : WorldLights {
        void invalidateLight(StaticObject&) override { ++invalidated; }
        int32_t invalidated = 0;
    } lights;
    ScopedWorldService<WorldLights> guard(lights);
    Item* lamp = dropItem(0x40000103, 1001, 1001, kLampGraphic);
    ASSERT_TRUE(lamp);
    EXPECT_TRUE(LightSourceList::isLinked(lamp));
    // A second packet for the same serial moves the lamp one cell along x. The light list must
    // still hold it once, not twice.
    onObjectPacket(0x40000103, kLampGraphic, 0, 1, 1002, 1001, 0, 0, 0, 0);
    EXPECT_EQ(worldLists().lightSources.size(), 1u);
    lamp->destroy();
    EXPECT_TRUE(worldLists().lightSources.isEmpty());
    // The drop, the move and the removal together invalidate at least three times.
    EXPECT_GE(lights.invalidated, 3);
}

TEST_F(StaticObjectTest, PooledObjectsGoBackToTheirPools)
{
    // Counts are taken relative to what earlier setup left in use, not from zero.
    size_t statics = staticPool().inUse();
    size_t items = itemPool().inUse();
    StaticObject* object = allocStatic(kPlainGraphic);
    Item* item = allocItem(0x40000104, kPlainGraphic, 0);
    EXPECT_EQ(staticPool().inUse(), statics + 1);
    EXPECT_EQ(itemPool().inUse(), items + 1);
    // Pool totals are checked to be whole multiples of 512 statics and 64 items.
    EXPECT_EQ(staticPool().total() % 512, 0u);
    EXPECT_EQ(itemPool().total() % 64, 0u);
    object->destroy();
    item->destroy();
    EXPECT_EQ(staticPool().inUse(), statics);
    EXPECT_EQ(itemPool().inUse(), items);
    // A map item is made one by one and never enters the item pool.
    Item* map = createObject(0x40000105, kMapGraphic, 0);
    EXPECT_EQ(itemPool().inUse(), items);
    map->destroy();
    EXPECT_EQ(itemPool().inUse(), items);
}

TEST_F(StaticObjectTest, AnimatedObjectsStepTheirFramesInTheGrid)
{
    constexpr uint16_t kFire = 10;
    setItemTile(kFire, kTileAnimated, 0, 255, "fire");
    // Two groups of eight records; record 10 has three frames, one update apart.
    std::vector<uint8_t> bytes(2 * (4 + 8 * AnimDataTable::kRecordBytes), 0);
    // Traced for record 10: 10 / 8 = 1 skips one whole group, then the 4 header bytes, then 10 % 8
    // = 2 records.
    size_t at = (4 + 8 * AnimDataTable::kRecordBytes) + 4 + (kFire % 8) * AnimDataTable::kRecordBytes;
    bytes[at + 0] = 0;
    bytes[at + 1] = 1;
    bytes[at + 2] = 2;
    bytes[at + 65] = 3; // frame count
    bytes[at + 66] = 1; // interval
    auto table = std::make_unique<AnimDataTable>();
    table->load(bytes);
    // The live table is copied before being overwritten and restored at the end so other tests see
    // the original frames.
    auto saved = std::make_unique<AnimDataTable>(animDataTable());
    animDataTable() = *table;

    StaticObject* first = allocStatic(kFire);
    first->enterWorldAt(kCentreX + 1, kCentreY, 0);
    StaticObject* second = allocStatic(kFire);
    second->enterWorldAt(kCentreX + 2, kCentreY, 0);
    EXPECT_EQ(worldLists().animated.size(), 2u);
    std::vector<int32_t> offsets;
    // With three frames one update apart, the offsets run 1, 2, then wrap to 0, then 1. Both fires
    // read the same record, so they must match after every update.
    for (int32_t update = 0; update < 4; ++update) {
        stepTileAnimations();
        offsets.push_back(first->graphicOffset);
        EXPECT_EQ(first->graphicOffset, second->graphicOffset) << "both advance the shared record once";
        EXPECT_TRUE(first->isPlaced());
    }
    EXPECT_EQ(offsets, (std::vector<int32_t> { 1, 2, 0, 1 }));
    // An empty string means every world invariant checked still holds after the stepping.
    EXPECT_EQ(checkWorldInvariants(), "");
    first->destroy();
    second->destroy();
    animDataTable() = *saved;
}

} // namespace
} // namespace test
