// Every cache that keeps what a data reader loaded, by the data file the item
// comes from (each file of the data-file table, and the string files the
// program finds by name): an item asked for under a key is found again under
// that key, the same copy, read once, even where another key's item holds
// the same bytes or the item names something else of itself. A file whose
// items are read from its mapping at each use keeps nothing to find again.

#include "data/data_files.h"
#include "fixtures/art_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/language_files.h"
#include "fixtures/loaded_data_files.h"
#include "gfx/art_cache.h"
#include "gfx/terrain_art.h"
#include "text/localization.h"
#include "text/string_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace data_caches {

// Ids of the records asked for: the second holds the same bytes as the first.
constexpr int32_t kFirst = 5;
constexpr int32_t kTwin = 6;

class DataCaches : public testing::Test {
protected:
    void SetUp() override
    {
        fixture::writeRequiredDataFiles(client.root(), "client", { "artidx.mul", "art.mul", "texidx.mul", "texmaps.mul" });
        const std::vector<uint8_t> art = fixture::artRecord(3, { { { 0, std::vector<uint16_t>(3, 0x7FFF) } } });
        const std::string land(size_t(kLandArtPixels) * 2, '\x11');
        std::vector<fixture::IndexedRecord> artRecords(size_t(kFirstStaticArt + kTwin + 1));
        artRecords[size_t(kFirst)] = artRecords[size_t(kTwin)] = { land, 0 };
        artRecords[size_t(kFirstStaticArt + kFirst)] = artRecords[size_t(kFirstStaticArt + kTwin)]
            = { std::string(art.begin(), art.end()), 0 };
        fixture::writeIndexedPair(client.root(), "client", "artidx.mul", "art.mul", artRecords);
        std::vector<fixture::IndexedRecord> textures(size_t(kTwin + 1));
        textures[size_t(kFirst)] = textures[size_t(kTwin)] = { std::string(64 * 64 * 2, '\x22'), 0 };
        fixture::writeIndexedPair(client.root(), "client", "texidx.mul", "texmaps.mul", textures);
        loaded = std::make_unique<fixture::LoadedDataFiles>();
        artImageCache().clear();
        terrainArtCache().clear();
    }
    void TearDown() override
    {
        artImageCache().clear();
        terrainArtCache().clear();
        freeStringFiles();
        setLanguageCode("");
        loaded.reset();
    }

    fixture::ClientDirectory client;
    std::unique_ptr<fixture::LoadedDataFiles> loaded;
};

// Asks `ask` for the first key twice, then for its twin, then for the first
// again: one copy for the first whatever came between, another for the twin.
template <typename Loaded> void expectFoundAgain(const std::function<Loaded(int32_t)>& ask)
{
    const Loaded first = ask(kFirst);
    ASSERT_NE(first, nullptr) << "nothing loaded";
    EXPECT_EQ(ask(kFirst), first) << "asked again under its key";
    const Loaded twin = ask(kTwin);
    EXPECT_NE(twin, nullptr);
    EXPECT_NE(twin, first) << "the twin's bytes are its own copy";
    EXPECT_EQ(ask(kFirst), first) << "found under its key after the twin";
    EXPECT_EQ(ask(kTwin), twin);
}

struct CachedData {
    // The data file the cache keeps items of.
    const char* file;
    const char* cache;
    std::function<void(fixture::ClientDirectory&)> check;
};

void PrintTo(const CachedData& row, std::ostream* out) { *out << row.cache; }

std::vector<CachedData> cachedData()
{
    return {
        { "art.mul", "StaticArt",
            [](fixture::ClientDirectory&) {
                expectFoundAgain<const ArtImage*>(
                    [](int32_t id) { return artImageCache().getArtImage(kFirstStaticArt + id); });
            } },
        { "art.mul", "LandArt",
            [](fixture::ClientDirectory&) {
                expectFoundAgain<const uint16_t*>([](int32_t id) { return terrainArtCache().landArt(id); });
            } },
        { "texmaps.mul", "Textures",
            [](fixture::ClientDirectory&) {
                expectFoundAgain<const uint16_t*>([](int32_t id) { return terrainArtCache().texture(id).pixels; });
            } },
        // Not a file of the table: found by name and language. A file that
        // says it is of another language, or another table, is found again
        // under the language it was asked for.
        { nullptr, "StringFiles",
            [](fixture::ClientDirectory& strings) {
                setLanguageCode("deu");
                strings.write("intro.deu", fixture::StringFileWriter("usa", 1, "outro", 1).texts({ u"x" }).image());
                strings.write("gumps.deu", fixture::StringFileWriter("usa", 1, "outro", 1).texts({ u"y" }).image());
                expectFoundAgain<StringFile*>([](int32_t id) {
                    const std::string name = id == kFirst ? "intro" : "gumps";
                    return findStringFile(name, "deu", name, false, false, false);
                });
            } },
    };
}

// The files of the table whose items are read from the mapping at each use,
// with no cache between.
const char* const kReadAtEachUse[] = { "map0.mul", "staidx0.mul", "statics0.mul", "artidx.mul", "anim.idx",
    "anim.mul", "soundidx.mul", "sound.mul", "texidx.mul", "gumpidx.mul", "gumpart.mul", "multi.idx", "multi.mul",
    "skills.idx", "skills.mul", "stadifi0.mul", "stadif0.mul", "stadifi1.mul", "stadif1.mul", "stadifi2.mul",
    "stadif2.mul", "stadifi3.mul", "stadif3.mul", "stadifi4.mul", "stadif4.mul", "mapdif0.mul", "mapdif1.mul",
    "mapdif2.mul", "mapdif3.mul", "mapdif4.mul", "map2.mul", "staidx2.mul", "statics2.mul", "anim2.idx",
    "anim2.mul", "anim3.idx", "anim3.mul", "map3.mul", "staidx3.mul", "statics3.mul", "anim4.idx", "anim4.mul",
    "map4.mul", "staidx4.mul", "statics4.mul", "anim5.idx", "anim5.mul" };

// Each file of the data-file table names the cache of its items or is read
// at each use, so that a new file is placed before it is kept.
TEST(DataCacheFiles, EveryDataFileNamesItsCacheOrNone)
{
    const std::vector<CachedData> rows = cachedData();
    for (int file = 0; file < kDataFileCount; ++file) {
        const std::string name = dataFileRow(file)->name;
        int32_t named = 0;
        for (const CachedData& row : rows)
            named += row.file && name == row.file ? 1 : 0;
        for (const char* uncached : kReadAtEachUse)
            named += name == uncached ? 1 : 0;
        EXPECT_GE(named, 1) << "data file " << file << " (" << name << ") names no cache";
    }
}

class EachDataCache : public DataCaches, public testing::WithParamInterface<CachedData> { };

TEST_P(EachDataCache, FindsAnItemAgainUnderTheKeyItWasAskedBy) { GetParam().check(client); }

INSTANTIATE_TEST_SUITE_P(Caches, EachDataCache, testing::ValuesIn(cachedData()),
    [](const testing::TestParamInfo<CachedData>& row) { return std::string(row.param.cache); });

}
} // namespace
