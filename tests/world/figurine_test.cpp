// The figurines that stand for mobiles in icons, row by row: each body the
// table names shows the static art of its figurine, drawn from the art
// files, and a body it does not name shows none.

#include "data/data_files.h"
#include "fixtures/art_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "gfx/art_cache.h"
#include "platform/message_box.h"
#include "world/multi_components.h"
#include "world_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

struct FigurineRow {
    const char* name;
    int32_t body;
    int32_t graphic;
};

// Each figurine's picture is as wide as its graphic modulo 61, plus one, so
// that the picture shown names the graphic it was drawn from.
int32_t pictureWidth(int32_t graphic) { return graphic % 61 + 1; }

const FigurineRow kFigurineRows[] = {
    { "Body1", 1, 8415 },
    { "Body135", 135, 8415 },
    { "Body2", 2, 8408 },
    { "Body18", 18, 8408 },
    { "Body3", 3, 9685 },
    { "Body4", 4, 9613 },
    { "Body753", 753, 9613 },
    { "Body754", 754, 9613 },
    { "Body755", 755, 9613 },
    { "Body758", 758, 9613 },
    { "Body783", 783, 9730 },
    { "Body804", 804, 9730 },
    { "Body807", 807, 9730 },
    { "Body808", 808, 9730 },
    // Bodies outside the table's range have no figurine.
    { "Body0", 0, 0 },
    { "Body809", 809, 0 },
};

class Figurines : public WorldTest, public testing::WithParamInterface<FigurineRow> {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        fixture::writeRequiredDataFiles(client.root(), "client");
        std::vector<fixture::IndexedRecord> records(size_t(kFirstStaticArt + 11673));
        for (const FigurineRow& row : kFigurineRows) {
            if (row.graphic == 0)
                continue;
            const std::vector<uint8_t> image = fixture::artRecord(
                uint16_t(pictureWidth(row.graphic)), { { { 0, std::vector<uint16_t>(1, 0x7FFF) } } });
            records[size_t(kFirstStaticArt + row.graphic)] = { std::string(image.begin(), image.end()), 0 };
        }
        fixture::writeIndexedPair(client.root(), "client", "artidx.mul", "art.mul", records);
        m_previous = installDataFiles(&m_files);
        m_files.reset();
        m_files.load();
        artImageCache().clear();
    }
    void TearDown() override
    {
        artImageCache().clear();
        installDataFiles(m_previous);
        WorldTest::TearDown();
    }

    fixture::ClientDirectory client;
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink sink { boxes };
    DataFiles m_files;
    DataFiles* m_previous = nullptr;
};

TEST_P(Figurines, AMobileShowsTheFigurineOfItsBody)
{
    const FigurineRow& row = GetParam();
    EXPECT_EQ(getFigurineGraphic(row.body), row.graphic);
    Mobile* mobile = addMobile(0x300, kCentreX + 1, kCentreY, uint16_t(row.body));
    ASSERT_NE(mobile, nullptr);
    const ArtImage* shown = mobile->iconImage();
    if (row.graphic == 0) {
        EXPECT_EQ(shown, nullptr);
        return;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), pictureWidth(row.graphic));
}

INSTANTIATE_TEST_SUITE_P(Bodies, Figurines, testing::ValuesIn(kFigurineRows),
    [](const testing::TestParamInfo<FigurineRow>& row) { return std::string(row.param.name); });

} // namespace
