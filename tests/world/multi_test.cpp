// Multi component lists from multi.mul, the placement preview, and the
// cache of house designs with its file.
#include "world_fixture.h"

#include "data/data_files.h"
#include "fixtures/byte_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "platform/message_box.h"
#include "world/map_view.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/seasons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace test;

// Graphic of each test multi's first record, which the house item itself takes.
constexpr uint16_t kSign = 0x0BD2;
// Graphic of the shown piece of multi 1.
constexpr uint16_t kPiece = 0x0080;
constexpr uint32_t kHouse = 0x40000100;
// Spring shows graphic 3371 for a static of graphic 3348.
constexpr uint16_t kSeasonal = 3348;
constexpr uint16_t kSpringSubstitute = 3371;

// Writes one 12-byte little-endian record of three signed 16-bit offsets and a 32-bit flags word.
// A negative offset keeps its two's-complement bits, so -2 is written as 0xFFFE. Flags 1 marks a
// shown record and 0 a hidden one.
std::string multiRecord(uint16_t graphic, int16_t x, int16_t y, int16_t z, uint32_t flags)
{
    return fixture::le16(graphic) + fixture::le16(uint16_t(x)) + fixture::le16(uint16_t(y))
        + fixture::le16(uint16_t(z)) + fixture::le32(flags);
}

class MultiTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        fixture::writeRequiredDataFiles(client.root(), "client", { "multi.idx", "multi.mul" });
        // Multi 0 has no record; multi 1: the item's own record, a shown
        // piece and a hidden one; multi 2: one shown piece; multi 3: a piece
        // the spring season stands another graphic for.
        fixture::writeIndexedPair(client.root(), "client", "multi.idx", "multi.mul",
            { { std::nullopt, 0 },
                { multiRecord(kSign, 9, 9, 9, 1) + multiRecord(kPiece, 1, -2, 3, 1) + multiRecord(kWallGraphic, 2, 2, 0, 0),
                    0 },
                { multiRecord(kSign, 0, 0, 0, 1) + multiRecord(kFlatGraphic, -1, 0, 0, 1), 0 },
                { multiRecord(kSign, 0, 0, 0, 1) + multiRecord(kSeasonal, 1, 1, 0, 1), 0 } });
        // The data files are installed, reset and loaded, and only then is the component service
        // installed to build lists from them.
        files = std::make_unique<DataFiles>();
        installDataFiles(files.get());
        files->reset();
        files->load();
        installWorldService<MultiComponents>(&service);
    }

    void TearDown() override
    {
        // Clears cached designs and restores the default limit, since several tests lower or raise
        // the limit.
        multiCache().clear();
        multiCache().setLimit(MultiCache::kDefaultLimit);
        // The items give their lists back to the service that made them.
        WorldTest::TearDown();
        installWorldService<MultiComponents>(nullptr);
        installDataFiles(nullptr);
    }

    Item* house(int32_t x, int32_t y, int32_t multiId = 1)
    {
        // An object graphic of 0x4000 plus the multi id makes the item a multi. For example, multi
        // 1 is sent as 0x4001. Each call resends the same serial kHouse.
        onObjectPacket(kHouse, uint16_t(0x4000 + multiId), 0, 1, x, y, 0, 0, 0, 0);
        return findItemBySerial(kHouse);
    }

    fixture::ClientDirectory client;
    // Records message boxes so none is shown while the data files load; boxGuard, declared after
    // it, installs it for the fixture's lifetime.
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink boxGuard { boxes };
    std::unique_ptr<DataFiles> files;
    MultiComponentService service;
};

TEST_F(MultiTest, TheFirstRecordIsTheItemAndOnlyShownRecordsArePieces)
{
    std::vector<MultiRecord> records;
    // Multi 0 has no record in the index, so the lookup fails.
    EXPECT_FALSE(getMultiComponents(0, records));
    ASSERT_TRUE(getMultiComponents(1, records));
    // Every record is returned, including the item's own and the hidden one.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].y, -2);
    // The shown piece at offset (1, -2, 3) lands at x kCentreX + 3, y kCentreY - 2, z 3. The
    // hidden record and the first one make no piece.
    Item* item = house(kCentreX + 2, kCentreY);
    ASSERT_TRUE(item && item->multi());
    EXPECT_EQ(item->graphic, kSign);
    const auto& components = item->multi()->components();
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].object->graphic, kPiece);
    EXPECT_EQ(components[0].object->x, kCentreX + 3);
    EXPECT_EQ(components[0].object->y, kCentreY - 2);
    EXPECT_EQ(components[0].object->z, 3);
    EXPECT_TRUE(components[0].object->isMultiPart());
    EXPECT_EQ(item->multi()->extent(), 2);
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(MultiTest, MovingRebuildingAndSharing)
{
    Item* item = house(kCentreX + 2, kCentreY);
    ASSERT_TRUE(item && item->multi());
    MultiComponentList* list = item->multi();
    StaticObject* piece = list->components()[0].object;
    // Counts world object destructions, to show which updates build pieces again.
    uint64_t destroyed = worldObjectDestructions();
    // Same position and same multi id: the list and its piece stay untouched.
    updateMultiPosition(*item, kCentreX + 2, kCentreY, 0, 1);
    EXPECT_EQ(item->multi(), list) << "same position: nothing";
    EXPECT_EQ(worldObjectDestructions(), destroyed);
    // The list is kept and its piece shifted by the move of (+2, +1, +2): x kCentreX + 5, y
    // kCentreY - 1, z 3 + 2 = 5.
    updateMultiPosition(*item, kCentreX + 4, kCentreY + 1, 2, 1);
    EXPECT_EQ(item->multi(), list) << "same multi: the list is kept";
    EXPECT_EQ(piece->x, kCentreX + 5);
    EXPECT_EQ(piece->y, kCentreY - 1);
    EXPECT_EQ(piece->z, 5);
    uint64_t beforeRebuild = worldObjectDestructions();
    // A different multi id builds the pieces from multi 2, destroying exactly the one old piece.
    updateMultiPosition(*item, kCentreX + 4, kCentreY + 1, 2, 2);
    ASSERT_NE(item->multi(), nullptr);
    EXPECT_EQ(item->multi()->components()[0].object->graphic, kFlatGraphic);
    EXPECT_EQ(worldObjectDestructions(), beforeRebuild + 1) << "another multi: the old piece went first";
    StaticObject* kept = item->multi()->components()[0].object;
    // Marks the list shared before the item is destroyed; its piece must stay a valid world
    // object.
    item->multi()->setShared(true);
    item->destroy();
    EXPECT_TRUE(isValidWorldObject(kept)) << "a shared list's pieces survive it";
    EXPECT_EQ(checkWorldInvariants(), "");
}

// A house built while a season stands another graphic for one of its pieces
// keeps the design's graphic: it draws it, and the design's edits find it.
TEST_F(MultiTest, APieceKeepsItsGraphicWhateverTheSeason)
{
    // Sets spring for this test and restores season 1 when it ends, even on a failed assertion.
    struct Spring {
        Spring() { setSeason(0); }
        ~Spring() { setSeason(1); }
    } spring;
    // Checks that spring really substitutes here, so the rest of the test covers the substituted
    // case.
    ASSERT_EQ(itemGraphicForSeason(kSeasonal, 0), kSpringSubstitute) << "the fixture's season substitutes";
    Item* item = house(kCentreX + 2, kCentreY, 3);
    ASSERT_TRUE(item && item->multi());
    MultiComponentList* list = item->multi();
    ASSERT_EQ(list->components().size(), 1u);
    const StaticObject* piece = list->components()[0].object;
    EXPECT_EQ(piece->graphic, kSeasonal);
    EXPECT_EQ(piece->drawGraphic, kSeasonal);
    // The piece is found and removed by its design graphic at 1, 1, 0, not by the spring graphic.
    EXPECT_NE(list->find(1, 1, 0, kSeasonal), nullptr);
    EXPECT_TRUE(list->remove(DesignRecord { kSeasonal, 0, 1, 1, 0 }));
    EXPECT_TRUE(list->components().empty());
    // A design from the server's records too.
    const DesignRecord records[] = { { kSign, 0, 0, 0, 0 }, { kSeasonal, 0, -1, 1, 0 } };
    applyDesignRecords(*item, records);
    ASSERT_TRUE(item->multi() && !item->multi()->components().empty());
    EXPECT_NE(item->multi()->find(-1, 1, 0, kSeasonal), nullptr);
    EXPECT_EQ(checkWorldInvariants(), "");
}

// A house of the facet or the world left does not stand on the next one,
// its pieces too far off to stand in the world among them; the player stays
// in the world to be placed there on a facet change.
struct HouseLeftCase {
    const char* name;
    // The house's cell east of the player: at 18 its piece, 19 away, is out
    // of the world.
    int32_t dx;
    // Leaves the facet or the world after the house is built.
    void (*leave)();
    // Whether the player stays attached to the world after the leave.
    bool playerStays;
};

class HousesLeft : public MultiTest, public testing::WithParamInterface<HouseLeftCase> { };

TEST_P(HousesLeft, TakeEveryPieceWithThem)
{
    const HouseLeftCase& row = GetParam();
    Item* item = house(kCentreX + row.dx, kCentreY);
    ASSERT_TRUE(item && item->multi());
    StaticObject* piece = item->multi()->components()[0].object;
    // Detaches objects too far from the player; at dx 17 the piece is 18 cells away and stays, at
    // 18 it is 19 away and is detached.
    updateWorldObjects();
    ASSERT_EQ(piece->isDetached(), row.dx > 17);
    row.leave();
    EXPECT_EQ(findItemBySerial(kHouse), nullptr);
    EXPECT_EQ(worldLists().multiParts.head(), nullptr) << "no piece of it is left";
    EXPECT_FALSE(isValidWorldObject(piece));
    EXPECT_EQ(!player()->isDetached(), row.playerStays);
    EXPECT_EQ(checkWorldInvariants(), "");
}

// The near and far facet changes keep the player in the world; leaving the session detaches the
// player too. Each row's name field names its test.
INSTANTIATE_TEST_SUITE_P(MultiTest, HousesLeft,
    testing::Values(HouseLeftCase { "NearOnAFacetChange", 2, [] { setFacet(1); }, true },
        HouseLeftCase { "FarOnAFacetChange", 18, [] { setFacet(1); }, true },
        HouseLeftCase { "FarOnLeavingTheWorld", 18, resetWorldObjectsForSession, false }),
    [](const testing::TestParamInfo<HouseLeftCase>& param) { return std::string(param.param.name); });

// Servers resend houses and boats constantly: a repeat keeps the item's
// own graphic and its pieces, and a new multi id (a boat that turned)
// rebuilds them.
TEST_F(MultiTest, RepeatedObjectPacketsKeepTheMultiAndANewIdRebuildsIt)
{
    Item* item = house(kCentreX + 2, kCentreY);
    ASSERT_TRUE(item && item->multi());
    StaticObject* piece = item->multi()->components()[0].object;
    uint64_t destroyed = worldObjectDestructions();
    // An identical packet returns the same item, and its graphic, placement and piece are all
    // kept.
    ASSERT_EQ(house(kCentreX + 2, kCentreY), item);
    EXPECT_EQ(item->graphic, kSign) << "not hidden again by the repeat";
    EXPECT_TRUE(item->isPlaced());
    EXPECT_EQ(worldObjectDestructions(), destroyed);
    EXPECT_EQ(item->multi()->components()[0].object, piece);

    destroyed = worldObjectDestructions();
    // Multi 2's piece at offset -1 from the new x kCentreX + 3 lands at kCentreX + 2.
    ASSERT_EQ(house(kCentreX + 3, kCentreY, 2), item);
    ASSERT_NE(item->multi(), nullptr);
    EXPECT_EQ(item->multi()->multiId(), 2);
    ASSERT_EQ(item->multi()->components().size(), 1u);
    EXPECT_EQ(item->multi()->components()[0].object->graphic, kFlatGraphic) << "the other multi's pieces";
    EXPECT_EQ(item->multi()->components()[0].object->x, kCentreX + 2);
    EXPECT_EQ(worldObjectDestructions(), destroyed + 1) << "the old piece went";
    EXPECT_EQ(item->graphic, kSign);
    EXPECT_EQ(item->x, kCentreX + 3);
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(MultiTest, ConvertsRecordsFromNetworkByteOrder)
{
    // 13 bytes: one 12-byte record and one stray byte. Fields are read big-endian, so the bytes FF
    // FE read as a signed 16-bit value give x = -2, and 80 00 gives z = -32768.
    const uint8_t bytes[] = { 0x12, 0x34, 0xFF, 0xFE, 0x00, 0x03, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAA };
    std::vector<MultiRecord> records = convertMultiRecords(bytes);
    ASSERT_EQ(records.size(), 1u) << "the trailing partial record is left out";
    EXPECT_EQ(records[0].graphic, 0x1234);
    EXPECT_EQ(records[0].x, -2);
    EXPECT_EQ(records[0].y, 3);
    EXPECT_EQ(records[0].z, -32768);
    EXPECT_EQ(records[0].flags, 1u);
}

TEST_F(MultiTest, ThePreviewFollowsThePointerAndClearsOnlyWhatItLoaded)
{
    MultiPreview preview;
    // Registers the local preview globally; it is unset again at the end, before the preview goes
    // out of scope.
    setMultiPreview(&preview);
    EXPECT_FALSE(preview.clearIfTemporary()) << "nothing loaded";
    // Loads every record of multi 1, the item's own and the hidden one included.
    ASSERT_TRUE(preview.loadFromMulti(1, 9, 9, 9));
    EXPECT_EQ(preview.kind(), "multi");
    ASSERT_EQ(preview.components().size(), 3u) << "every record, shown or not";
    // Placing the preview under the pointer cell builds its pieces, one per component.
    preview.update(kCentreX + 3, kCentreY + 3);
    EXPECT_EQ(preview.lastX(), kCentreX + 3);
    int32_t pieces = 0;
    for (const MultiPreviewPiece* piece = preview.pieces().head(); piece; piece = PreviewPieceList::next(piece)) {
        ++pieces;
        EXPECT_TRUE(piece->isPreviewPiece());
        EXPECT_FALSE(piece->isDynamic());
    }
    EXPECT_EQ(pieces, 3);
    // A second move of the pointer must shift the pieces without breaking the world invariants.
    preview.update(kCentreX + 4, kCentreY + 3);
    EXPECT_EQ(checkWorldInvariants(), "");
    // A preview loaded here is freed and the call returns false; true means a design set from
    // outside was kept.
    EXPECT_FALSE(preview.clearIfTemporary()) << "loaded: freed";
    EXPECT_FALSE(preview.hasDesign());
    preview.setDesign("objlist", { PreviewComponent {} });
    EXPECT_TRUE(preview.clearIfTemporary()) << "a design not loaded here stays";
    const uint16_t words[] = { 5, 0, 7, 0, 12, 0, 13, 0, 1, 0, 99 };
    // Only whole records of the word buffer become components.
    preview.loadFromPacket(4, words, 10, 10, 0);
    ASSERT_EQ(preview.components().size(), 1u) << "only whole records";
    EXPECT_EQ(preview.components()[0].dx, 2);
    EXPECT_EQ(preview.components()[0].hue, 7);
    // Removes the pieces from the world before the preview is unregistered.
    preview.deletePieces();
    setMultiPreview(nullptr);
}

// The design cache: the file round trip and its damaged forms.
class MultiCacheTest : public MultiTest {
protected:
    // Builds a one-record design with the given serial, uses and position; the record is kPiece at
    // 1, 1, 0.
    static std::unique_ptr<MultiCacheEntry> entry(uint32_t serial, int32_t uses, int32_t x = 0, int32_t y = 0)
    {
        auto made = std::make_unique<MultiCacheEntry>(serial, 1, 1, x, y, 0);
        made->uses = uses;
        made->records[0] = { kPiece, 0, 1, 1, 0 };
        return made;
    }

    // The cache file lives in the test's client directory, so each test writes its own copy.
    std::string path() const { return client.root().file("Multicache.dat"); }
};

TEST_F(MultiCacheTest, TrimmingSparesTheNewestAndTakesTheLeastUsedNearestTheBack)
{
    MultiCache& cache = multiCache();
    // Ten entries appended at the back fill the limit; serials 4 and 7 are the least used, at 1
    // use each.
    cache.setLimit(10);
    for (uint32_t serial = 1; serial <= 10; ++serial)
        cache.insert(entry(serial, serial == 4 || serial == 7 ? 1 : 5), false);
    // Inserting serial 11 at the front passes the limit of 10; it is spared, and of the tie at 1
    // use the entry nearer the back, serial 7, is taken.
    cache.insert(entry(11, 0), true);
    ASSERT_EQ(cache.size(), 10u);
    std::vector<uint32_t> serials;
    for (const auto& kept : cache.entries())
        serials.push_back(kept->serial);
    EXPECT_EQ(serials.front(), 11u) << "the newest is spared";
    EXPECT_EQ(std::count(serials.begin(), serials.end(), 7u), 0) << "the tie nearer the back went";
    EXPECT_EQ(std::count(serials.begin(), serials.end(), 4u), 1);
}

TEST_F(MultiCacheTest, AHouseThatMovedMissesAndEditsRaiseTheRevision)
{
    Item* item = house(kCentreX + 2, kCentreY);
    ASSERT_TRUE(item);
    MultiCache& cache = multiCache();
    // Caches a design at the house's position, so the house matches it.
    cache.insert(entry(kHouse, 1, kCentreX + 2, kCentreY), true);
    ASSERT_NE(cache.find(kHouse), nullptr);
    DesignRecord absent { 0x1111, 0, 5, 5, 5 };
    // Removing a record the design lacks fails and leaves the records and revision 1 unchanged.
    EXPECT_FALSE(cache.removeComponent(kHouse, absent)) << "an absent record leaves the design";
    EXPECT_EQ(cache.find(kHouse)->records.size(), 1u);
    EXPECT_EQ(cache.find(kHouse)->revision, 1);
    EXPECT_TRUE(cache.addComponent(kHouse, absent));
    // Each successful edit raises the revision by one: an add and a remove take 1 to 3.
    EXPECT_TRUE(cache.removeComponent(kHouse, { kPiece, 0, 1, 1, 0 }));
    EXPECT_EQ(cache.find(kHouse)->revision, 3);
    // Applying the design gives the house only the record left, graphic 0x1111.
    EXPECT_TRUE(cache.applyToHouse(kHouse));
    ASSERT_EQ(item->multi()->components().size(), 1u);
    EXPECT_EQ(item->multi()->components()[0].object->graphic, 0x1111);
    // Once the house has moved from the cached position, find misses it.
    item->moveTo(kCentreX + 3, kCentreY, 0);
    EXPECT_EQ(cache.find(kHouse), nullptr) << "moved since it was cached";
    EXPECT_EQ(checkWorldInvariants(), "");
}

TEST_F(MultiCacheTest, TwoSavesLowerTheUsesByTwo)
{
    MultiCache& cache = multiCache();
    cache.insert(entry(5, 9), false);
    // Each save lowers the stored uses by one, so 9 is read back as 7.
    ASSERT_TRUE(cache.save(path()));
    ASSERT_TRUE(cache.save(path()));
    ASSERT_TRUE(cache.load(path()));
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.entries().front()->uses, 7);
    EXPECT_EQ(cache.entries().front()->records[0], (DesignRecord { kPiece, 0, 1, 1, 0 }));
}

struct CacheFile {
    const char* name;
    const char* text;
    size_t entries;
};

class MultiCacheFiles : public MultiCacheTest, public testing::WithParamInterface<CacheFile> { };

TEST_P(MultiCacheFiles, LoadWhatIsWhole)
{
    {
        std::ofstream out(path());
        out << GetParam().text;
    }
    // Serial 99 is in the cache before the load. Even the Empty row gives 0, so a load replaces
    // the entries rather than adding to them. The load's result is ignored because damaged rows
    // may fail.
    multiCache().insert(entry(99, 1), true);
    multiCache().load(path());
    EXPECT_EQ(multiCache().size(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Damaged, MultiCacheFiles,
    testing::Values(CacheFile { "Whole", " ver 5\n1\t2\t2\t10\t20\t0\t4\n1\t0\t0\t0\t0\n2\t0\t1\t0\t0\n", 1 },
        CacheFile { "OldVersion", " ver 4\n1\t2\t1\t10\t20\t0\t4\n1\t0\t0\t0\t0\n", 0 },
        CacheFile { "SixFieldHeader", " ver 5\n1\t2\t1\t10\t20\t0\n\n1\t0\t0\t0\t0\n", 1 },
        CacheFile { "TruncatedEntry", " ver 5\n1\t2\t3\t10\t20\t0\t4\n1\t0\t0\t0\t0\n", 0 },
        CacheFile { "HugeCount", " ver 5\n1\t2\t2000000000\t10\t20\t0\t4\n1\t0\t0\t0\t0\n", 0 },
        CacheFile { "NegativeCount", " ver 5\n1\t2\t-3\t10\t20\t0\t4\n", 0 },
        CacheFile { "Garbage", " ver 5\nhello\n\n1\t2\t1\t1\t1\t1\t1\nx\n3\t3\t3\t3\t3\n", 1 },
        CacheFile { "Empty", "", 0 },
        CacheFile { "CarriageReturns", " ver 5\r\n1\t2\t1\t10\t20\t0\t4\r\n1\t0\t0\t0\t0\r\n", 1 },
        CacheFile { "SpacesAndSigns", "ver5\n+1 2   1 10 20 0 4\n 1 0 0 0 -0\n", 1 },
        CacheFile { "RunTogetherNumbers", " ver 5\n1+2+1\n1+0-0-0+0\n", 1 },
        CacheFile { "OverlongLine",
            " ver 5\n1\t2\t1\t10\t20\t0\t4\n1\t0\t0\t0\t0                                                    "
            "                                                                                                      "
            "                                                                                                 \n",
            1 }),
    [](const testing::TestParamInfo<CacheFile>& row) { return std::string(row.param.name); });

// A file of more designs than the cache keeps, read with a limit: the load
// keeps exactly what inserting the entries one by one at the back keeps (the
// trims after each), but places and takes each entry at most once, never a
// walk of the cache per entry.
struct CacheLoadCase {
    const char* name;
    uint32_t entries;
    uint32_t records;
    int32_t limit;
};

class MultiCacheLoads : public MultiCacheTest, public testing::WithParamInterface<CacheLoadCase> {
protected:
    // Gives each serial a use count from 0 to 12 that varies from serial to serial, so trims have
    // ties and different counts to choose among.
    static int32_t usesOf(uint32_t serial) { return int32_t(serial * 7919 % 13); }
};

TEST_P(MultiCacheLoads, KeepWhatTheTrimsKeepInOnePass)
{
    const CacheLoadCase& row = GetParam();
    MultiCache& cache = multiCache();
    cache.setLimit(row.limit);
    {
        std::ofstream out(path());
        out << " ver 5\n";
        // Writes the same entries that the loop below inserts. Each record's x cycles with n % 7.
        for (uint32_t serial = 1; serial <= row.entries; ++serial) {
            out << serial << "\t1\t" << row.records << "\t0\t0\t0\t" << usesOf(serial) << "\n";
            for (uint32_t n = 0; n < row.records; ++n)
                out << kPiece << "\t0\t" << n % 7 << "\t1\t0\n";
        }
    }
    // Inserting the entries one by one at the back, trimming after each, gives the order and
    // record total the load must match.
    for (uint32_t serial = 1; serial <= row.entries; ++serial) {
        auto made = std::make_unique<MultiCacheEntry>(serial, 1, row.records, 0, 0, 0);
        made->uses = usesOf(serial);
        cache.insert(std::move(made), false);
    }
    std::vector<uint32_t> kept;
    for (const auto& entry : cache.entries())
        kept.push_back(entry->serial);
    const size_t keptRecords = cache.recordCount();

    // Trim steps are counted around the load alone, allowing two per entry: one placing and one
    // taking.
    const uint64_t steps = cache.trimSteps();
    ASSERT_TRUE(cache.load(path()));
    EXPECT_LE(cache.trimSteps() - steps, 2ull * row.entries) << "each entry placed and taken at most once";
    std::vector<uint32_t> loaded;
    for (const auto& entry : cache.entries()) {
        loaded.push_back(entry->serial);
        ASSERT_EQ(entry->records.size(), row.records);
    }
    EXPECT_EQ(loaded, kept);
    EXPECT_EQ(cache.recordCount(), keptRecords);
    // Whatever the case, the total records kept stay within the cache's bound.
    EXPECT_LE(cache.recordCount(), MultiCache::kMaxRecords);
}

INSTANTIATE_TEST_SUITE_P(Bounds, MultiCacheLoads,
    testing::Values(CacheLoadCase { "ManySmallDesignsAtTheLargestLimit", 6000, 1, MultiCache::kMaxEntries },
        CacheLoadCase { "ManySmallDesignsAtASmallLimit", 3000, 1, 40 },
        // Past the total of pieces with the trim's spared tenth holding
        // them all (the newest goes), and with a limit whose spared tenth
        // holds two (the least used of the rest go).
        CacheLoadCase { "DesignsPastThePiecesAllSpared", 11, 50000, 300 },
        CacheLoadCase { "DesignsPastThePieces", 11, 50000, 20 }),
    [](const testing::TestParamInfo<CacheLoadCase>& row) { return std::string(row.param.name); });

// A file past what a full cache writes: what lies beyond the bytes a full
// cache may hold is not read, however the file goes on (the hole between is
// read as nothing).
TEST_F(MultiCacheTest, WhatLiesPastAFullFilesBytesIsNotRead)
{
    {
        // Binary mode keeps offsets exact; seeking past the end leaves a hole before the second
        // entry.
        std::ofstream out(path(), std::ios::binary);
        out << " ver 5\n1\t2\t1\t10\t20\t0\t4\n1\t0\t0\t0\t0\n";
        out.seekp(std::streamoff(MultiCache::kMaxFileBytes + 1000));
        out << "\n2\t2\t1\t10\t20\t0\t4\n1\t0\t0\t0\t0\n";
    }
    ASSERT_TRUE(multiCache().load(path()));
    ASSERT_EQ(multiCache().size(), 1u);
    EXPECT_EQ(multiCache().entries().front()->serial, 1u);
}

// A setting past the bound of entries keeps that many.
TEST_F(MultiCacheTest, TheLimitOfEntriesIsHeldToItsBound)
{
    // A limit past kMaxEntries is held to kMaxEntries, and one below 1 is raised to 1.
    multiCache().setLimit(1 << 20);
    EXPECT_EQ(multiCache().limit(), MultiCache::kMaxEntries);
    multiCache().setLimit(-5);
    EXPECT_EQ(multiCache().limit(), 1);
}

} // namespace
