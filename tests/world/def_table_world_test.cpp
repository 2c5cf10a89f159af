/*
 * Tests of the world view that the def tables read, run against art files written and mapped here:
 * which art ids can be drawn, which art.def lines are kept, clearing an item's partial hue, and
 * body conversions under the front end's animation-set rule. The fixture writes a client
 * directory, installs its own data files and loads them; its destructor restores whatever set was
 * installed before. The art image cache is emptied at both ends so no image outlives its files.
 * Tests that change tile data or the body conversions put them back empty before they end.
 */
#include "data/data_files.h"
#include "data/def_tables.h"
#include "fixtures/art_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/text_file_writer.h"
#include "gfx/art_cache.h"
#include "gfx/art_image.h"
#include "platform/message_box.h"
#include "world/body_tables.h"
#include "world/def_table_world.h"
#include "world/tile_data.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An art file with land entry 5, a good static 0x4001 and a damaged static
// 0x4002, mapped for the test.
class ArtFromDataFiles : public ::testing::Test {
protected:
    ArtFromDataFiles()
    {
        fixture::writeRequiredDataFiles(client.root(), "client");
        // Ids 0 to 0x4002 have a slot, so 0x4003 is past the end of the file.
        std::vector<fixture::IndexedRecord> records(0x4003);
        records[5] = { std::string(44 * 44, 'x'), 0 };
        std::vector<uint8_t> image = fixture::artRecord(3, { { { 0, { 1, 2, 3 } } } });
        records[0x4001] = { std::string(image.begin(), image.end()), 0 };
        // Three bytes are too short to be a run-length image, so this record counts as damaged.
        records[0x4002] = { std::string("\x01\x02\x03", 3), 0 };
        fixture::writeIndexedPair(client.root(), "client", "artidx.mul", "art.mul", records);
        // The previously installed set is kept so the destructor can restore it.
        previous = installDataFiles(&files);
        files.reset();
        files.load();
        artImageCache().clear();
    }
    ~ArtFromDataFiles() override
    {
        artImageCache().clear();
        installDataFiles(previous);
    }

    fixture::ClientDirectory client;
    platform::RecordingMessageBoxSink boxes;
    // Members are built in order, so the recording sink exists before this scope points message
    // boxes at it and outlives it.
    platform::ScopedMessageBoxSink sink { boxes };
    DataFiles files;
    DataFiles* previous = nullptr;
};

TEST_F(ArtFromDataFiles, LandAndStaticArtCountOnlyWhenTheyCanBeDrawn)
{
    DataDefTableWorld world;
    EXPECT_TRUE(world.hasArtImage(5));
    EXPECT_FALSE(world.hasArtImage(6));
    EXPECT_TRUE(world.hasArtImage(0x4001));
    EXPECT_FALSE(world.hasArtImage(0x4002)) << "a damaged record cannot be drawn";
    EXPECT_FALSE(world.hasArtImage(0x4003));
}

// The art table read against these files and the tile data: a line is kept
// only for art the files cannot draw, and a partial hue goes from an item
// whose replacement lacks it.
TEST_F(ArtFromDataFiles, ArtDefLinesAreKeptOnlyForArtTheFilesCannotDraw)
{
    TileDataItemGroup group;
    // Record 1 is item 1, drawn as static 0x4001; record 2 is item 2, static 0x4002.
    group.records[1].flags = kTilePartialHue;
    group.records[2].flags = kTilePartialHue | kTileStackable;
    ItemGroupChange change;
    ASSERT_TRUE(tileData().applyItemGroup(TileData::kFirstItemGroup, group, change));

    DataDefTableWorld world;
    ArtDefTable table(world);
    // Each line maps an id to a replacement: 6 to 5, 0x4001 to 0x4002, 0x4002 to 0x4003 and 0x4003
    // to 0x4001.
    table.load(client.write("art.def",
        fixture::textLines({ "5 {7} 0", "6 {5} 0", "16385 {16386} 0", "16386 {16387} 0", "16387 {16385} 0" })));
    EXPECT_FALSE(table.contains(5)) << "land art the file holds";
    EXPECT_TRUE(table.contains(6)) << "land art past the file";
    EXPECT_FALSE(table.contains(0x4001)) << "a static the file holds";
    EXPECT_TRUE(table.contains(0x4002)) << "a damaged static";
    EXPECT_TRUE(table.contains(0x4003)) << "a static past the file";
    EXPECT_EQ(tileData().item(1).flags, uint32_t(kTilePartialHue)) << "drawn as it is: it keeps its hue";
    EXPECT_EQ(tileData().item(2).flags, uint32_t(kTileStackable)) << "drawn as item 3, which has no partial hue";

    // An empty group puts the tile data back for later tests.
    ASSERT_TRUE(tileData().applyItemGroup(TileData::kFirstItemGroup, TileDataItemGroup {}, change));
}

TEST_F(ArtFromDataFiles, ArtOrDefaultMasksTheIdAndFallsBackToArtZero)
{
    EXPECT_EQ(getArtOrDefault(0x4001), getArtImage(0x4001));
    // 0x8000 | 0x4001 is 0xC001, which is taken as 0x4001.
    EXPECT_EQ(getArtOrDefault(0x8000 | 0x4001), getArtImage(0x4001)) << "the top bit is not part of the id";
    // Art 0 is a land entry, which is no run-length image.
    EXPECT_EQ(getArtOrDefault(0x4003), nullptr);

}

TEST(DataDefTableWorld, ClearingPartialHueChangesOnlyThatItemInMemory)
{
    TileDataItemGroup group;
    group.records[1].flags = kTilePartialHue | kTileStackable;
    group.records[1].weight = 7;
    group.records[2].flags = kTilePartialHue;
    ItemGroupChange change;
    // Records 1 and 2 of the group after the first are read back as items 33 and 34.
    ASSERT_TRUE(tileData().applyItemGroup(TileData::kFirstItemGroup + 1, group, change));

    DataDefTableWorld world;
    EXPECT_TRUE(world.itemHasPartialHue(33));
    world.clearItemPartialHue(33);
    EXPECT_FALSE(world.itemHasPartialHue(33));
    EXPECT_EQ(tileData().item(33).flags, uint32_t(kTileStackable));
    EXPECT_EQ(tileData().item(33).weight, 7);
    EXPECT_TRUE(world.itemHasPartialHue(34));
    // kItemCount is one past the last item, so this call must change nothing.
    world.clearItemPartialHue(uint16_t(TileData::kItemCount)); // past the table: nothing

    ASSERT_TRUE(tileData().applyItemGroup(TileData::kFirstItemGroup + 1, TileDataItemGroup {}, change));
}

TEST(DataDefTableWorld, BodyConversionAndTheFrontEndsAnimationSetRule)
{
    // For body 400, animation set 1 gives -1, meaning no conversion, and set 2 gives 401.
    bodyConversions().load("400 -1 401 -1 -1\n");
    DataDefTableWorld world;
    EXPECT_EQ(world.bodyConversion(400, 2), 401);
    EXPECT_EQ(world.bodyConversion(400, 1), -1);
    EXPECT_FALSE(world.isAnimSetEnabled(2)) << "no set counts before the front end says";
    world.setAnimSetRule([](int set) { return set == 2; });
    EXPECT_TRUE(world.isAnimSetEnabled(2));
    EXPECT_FALSE(world.isAnimSetEnabled(1));

    // A body the enabled set converts is never remapped by body.def.
    BodyDefTable bodies(world);
    bodies.add(400, DefEntry { { 9 }, 0 });
    bodies.load("");
    // With set 2 enabled, 400 converts to 401 there, so the entry mapping it to 9 is not applied.
    EXPECT_EQ(bodies.translate(400, 0), 400);
    world.setAnimSetRule(nullptr);
    EXPECT_EQ(bodies.translate(400, 0), 9);
    // An empty table is put back for later tests.
    bodyConversions() = BodyConversionTable();
}

} // namespace
