// The placement preview in the running program against the test server's
// stage: the server asks where to place a building, whose pieces follow the
// pointer over the world. They are in the world only while a frame draws
// them, so a click that answers the server's question names what lies under
// the pointer, never a piece of the preview.

#include "data/targeting.h"
#include "fixtures/byte_writer.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/sample_house.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "support/stage_cue.h"
#include "world/multi_preview.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// The multi after the sample set's: a square of board piles round its centre.
constexpr int32_t kBoardsMulti = 3;
constexpr int16_t kBoardsSide = 5;
constexpr uint32_t kPlacementCursor = 0x00B1D000;
constexpr int32_t kPlacePointX = 320;
constexpr int32_t kPlacePointY = 300;

std::string boardsMultiBytes()
{
    std::string bytes;
    for (int16_t y = 0; y < kBoardsSide; ++y)
        for (int16_t x = 0; x < kBoardsSide; ++x)
            bytes += fixture::le16(fixture::kSampleBoardsGraphic) + fixture::le16(uint16_t(x - kBoardsSide / 2))
                + fixture::le16(uint16_t(y - kBoardsSide / 2)) + fixture::le16(0) + fixture::le32(1);
    return bytes;
}

class PreviewSession final : public StageScenario {
public:
    PreviewSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void addSteps() override
    {
        step("the pointer over the world", [this] { moveTo(kPlacePointX, kPlacePointY); }, [this] { return settled(true); });
        step("the server asks where to place the building", [this] { type("place\r"); },
            [this] {
                MultiPreview* preview = multiPreview();
                return settled(targetingState().targetingActive && preview && preview->hasDesign());
            });
        step("a click where the preview stands", [this] { click(kPlacePointX, kPlacePointY); },
            [this] {
                const test::WirePacket answer = m_log.last(0x6C);
                if (answer.size() < 19 || test::be32At(answer, 2) != kPlacementCursor)
                    return false;
                const bool piece
                    = test::be32At(answer, 7) == 0 && test::be16At(answer, 17) == fixture::kSampleBoardsGraphic;
                say(std::string("the placement answer names ") + (piece ? "a piece of the preview" : "the world"));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
};

[[noreturn]] void playPreview(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"place", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { fixture::ServerPacket(0x99, fixture::ServerPacket::Length::Fixed)
                .u8(1)
                .u32(kPlacementCursor)
                .fill(12, 0)
                .u16(uint16_t(kBoardsMulti))
                .u16(0)
                .u16(0)
                .u16(0)
                .bytes() };
    }));
    StageLog log;
    PreviewSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessPlacementPreview : public app_test::HeadlessClientTest {
protected:
    HeadlessPlacementPreview()
        : HeadlessClientTest("600000")
    {
        fixture::writeIndexedPair(client.root(), "client", "multi.idx", "multi.mul",
            { {}, { fixture::sampleHouseMultiBytes() }, { fixture::sampleHouseMultiRecord() }, { boardsMultiBytes() } });
    }
};

TEST_F(HeadlessPlacementPreview, AClickThatPlacesTheBuildingNamesTheWorldNotThePreview)
{
    EXPECT_EXIT(playPreview(client.path()), ::testing::ExitedWithCode(0),
        "the placement answer names the world\n$");
}

} // namespace
