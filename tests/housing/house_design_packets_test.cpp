// The server's house design (0xD8) read in each compression, and refused
// whole when it lies about its lengths, its count or its place.
#include "fixtures/house_design_writer.h"
#include "housing/house_design_packets.h"
#include "net/packet_table.h"

#include <gtest/gtest.h>

namespace {

using fixture::DesignPacket;
using fixture::DesignPiece;
using housing::DesignRefusal;

// Tests that the server's house design packet is read in each compression and refused whole when
// its lengths, count or place do not hold up, and that the client's design command is built byte
// for byte. Every decode goes through decodePacket, which reads the header first and only then
// decodes the data against the house's raster area. Packets come from the fixture writer through
// design, whose declared count may disagree with the data on purpose. Each refusal case starts
// from a sentinel record in the output vector and checks that it survives, so a refused design can
// never leave part of itself behind.
constexpr uint32_t kDesignHouse = 0x40000123;
// The house multi's own records span x -3..3 and y -3..2.
constexpr housing::RasterArea kArea { -3, -3, 3, 2 };

// A header refusal returns before any decoding. The area defaults to kArea, and passing nullptr
// checks that raster data needs the house's records.
DesignRefusal decodePacket(const std::vector<uint8_t>& packet, std::vector<DesignRecord>& out,
    const housing::RasterArea* area = &kArea)
{
    housing::HouseDesignHeader header;
    std::span<const uint8_t> data;
    DesignRefusal read = housing::readHouseDesignHeader(packet.data(), header, data);
    if (read != DesignRefusal::Accepted)
        return read;
    return housing::decodeHouseDesign(header, data, area, out);
}

// Serial and revision are fixed, so only the compression, the declared count and the data vary
// between cases.
DesignPacket design(uint8_t compression, uint16_t count, std::string data)
{
    DesignPacket packet;
    packet.compression = compression;
    packet.serial = kDesignHouse;
    packet.revision = 7;
    packet.count = count;
    packet.data = std::move(data);
    return packet;
}

const std::vector<DesignPiece> kThreePieces = { { 0x0064, -2, 1, 7 }, { 0x0065, 0, 0, 27 }, { 0x0066, 3, -3, -5 } };
// Each piece becomes a record with the same graphic and offsets, plus a second field that is zero
// throughout these tests.
const std::vector<DesignRecord> kThreeRecords
    = { { 0x0064, 0, -2, 1, 7 }, { 0x0065, 0, 0, 0, 27 }, { 0x0066, 0, 3, -3, -5 } };

TEST(HouseDesignPacket, RawAndZlibRecordsReadTheDeclaredCount)
{
    std::vector<DesignRecord> out;
    ASSERT_EQ(decodePacket(design(0, 3, fixture::fullRecords(kThreePieces)).bytes(), out), DesignRefusal::Accepted);
    EXPECT_EQ(out, kThreeRecords);
    out.clear();
    ASSERT_EQ(decodePacket(design(1, 3, fixture::zlibRecords(fixture::fullRecords(kThreePieces))).bytes(), out),
        DesignRefusal::Accepted);
    EXPECT_EQ(out, kThreeRecords);
    // Fewer than the records present are taken as declared.
    out.clear();
    ASSERT_EQ(decodePacket(design(0, 2, fixture::fullRecords(kThreePieces)).bytes(), out), DesignRefusal::Accepted);
    EXPECT_EQ(out.size(), 2u);
}

TEST(HouseDesignPacket, AnEmptyDesignHoldsNothingAndAnUnknownCompressionIsRefused)
{
    // The sentinel shows that an accepted design replaces what the caller held: compression 2
    // yields no records even though it declares a count of 40.
    std::vector<DesignRecord> out = { { 9, 0, 0, 0, 0 } };
    ASSERT_EQ(decodePacket(design(2, 40, "").bytes(), out), DesignRefusal::Accepted);
    EXPECT_TRUE(out.empty());
    out = { { 9, 0, 0, 0, 0 } };
    EXPECT_EQ(decodePacket(design(4, 0, "").bytes(), out), DesignRefusal::UnknownCompression);
    EXPECT_EQ(out.size(), 1u) << "a refusal leaves the caller's records alone";
}

TEST(HouseDesignPacket, PlaneRecordsTakeTheirLevelsHeight)
{
    // Data opens with a byte giving the number of planes. The first argument of plane picks the
    // record form (0 full records, 1 plane records, 2 raster values). Here the plane record takes
    // level 6's height, 27, while the full record keeps its own z of 50.
    std::string data = std::string(1, char(2)) + fixture::plane(1, 6, fixture::planeRecords({ { 0x0070, 1, 2 } }))
        + fixture::plane(0, 3, fixture::fullRecords({ { 0x0071, -1, -1, 50 } }));
    std::vector<DesignRecord> out;
    ASSERT_EQ(decodePacket(design(3, 2, data).bytes(), out), DesignRefusal::Accepted);
    std::vector<DesignRecord> expected = { { 0x0070, 0, 1, 2, 27 }, { 0x0071, 0, -1, -1, 50 } };
    EXPECT_EQ(out, expected);
}

// The table of plane levels row by row: a plane record of every level takes
// the level's z.
TEST(HouseDesignPacket, EveryPlaneLevelGivesItsRowsHeight)
{
    // Levels 1 to 4 and 5 to 8 share the heights 7, 27, 47 and 67, and levels 9 to 15 give 0. For
    // example, level 6 gives 27.
    const int32_t levelZ[16] = { 0, 7, 27, 47, 67, 7, 27, 47, 67, 0, 0, 0, 0, 0, 0, 0 };
    for (uint8_t level = 0; level < 16; ++level) {
        std::string data = std::string(1, char(1)) + fixture::plane(1, level, fixture::planeRecords({ { 0x0070, 1, 2 } }));
        std::vector<DesignRecord> out;
        ASSERT_EQ(decodePacket(design(3, 1, data).bytes(), out), DesignRefusal::Accepted) << "level " << int(level);
        ASSERT_EQ(out.size(), 1u) << "level " << int(level);
        EXPECT_EQ(out[0].dz, levelZ[level]) << "level " << int(level);
    }
}

TEST(HouseDesignPacket, RastersRunDownColumnsAndTheGroundLevelCoversTheFrontRow)
{
    // Level 0: x -3..3, y -3..3 (the front row included): seven values a column.
    std::vector<uint16_t> ground(7, 0);
    // Index 6 is the seventh value of the first column: x -3 and y 3, the row beyond kArea's y
    // limit of 2. Zero values add no record.
    ground[6] = 0x0080; // the front row of the first column
    // Index 7 starts the second column: x -2 and y -3.
    ground.push_back(0x0081); // the top of the second column
    std::vector<DesignRecord> out;
    std::string data = std::string(1, char(1)) + fixture::plane(2, 0, fixture::rasterValues(ground));
    ASSERT_EQ(decodePacket(design(3, 2, data).bytes(), out), DesignRefusal::Accepted);
    std::vector<DesignRecord> expected = { { 0x0080, 0, -3, 3, 0 }, { 0x0081, 0, -2, -3, 0 } };
    EXPECT_EQ(out, expected);

    // Level 2 skips the first column and row: x -2..3, y -2..2, five a column.
    std::vector<uint16_t> upper(5, 0);
    upper[0] = 0x0090;
    // Index 6 falls in the second column (x -1) at its second row (y -1), and the zero at index 5
    // adds nothing.
    upper.push_back(0);
    upper.push_back(0x0091);
    out.clear();
    data = std::string(1, char(1)) + fixture::plane(2, 2, fixture::rasterValues(upper));
    ASSERT_EQ(decodePacket(design(3, 2, data).bytes(), out), DesignRefusal::Accepted);
    expected = { { 0x0090, 0, -2, -2, 27 }, { 0x0091, 0, -1, -1, 27 } };
    EXPECT_EQ(out, expected);
}

struct BadDesignCase {
    const char* name;
    DesignPacket packet;
    DesignRefusal refusal;
    // When false, the case is decoded with no raster area.
    bool withArea = true;
};

std::string planes(std::initializer_list<std::string> list)
{
    // The first byte is the plane count, truncated to one byte.
    std::string data(1, char(list.size()));
    for (const std::string& one : list)
        data += one;
    return data;
}

std::vector<BadDesignCase> badDesignCases()
{
    std::string three = fixture::fullRecords(kThreePieces);
    std::vector<BadDesignCase> cases;
    cases.push_back({ "RawCountBeyondTheRecords", design(0, 4, three), DesignRefusal::RecordsMissing });
    cases.push_back({ "RawCountAtItsLargest", design(0, 0xFFFF, three), DesignRefusal::RecordsMissing });
    cases.push_back(
        { "ZlibInflatesToMoreThanDeclared", design(1, 2, fixture::zlibRecords(three, 10)), DesignRefusal::InflateFailed });
    cases.push_back(
        { "ZlibInflatesToLessThanDeclared", design(1, 3, fixture::zlibRecords(three, 20)), DesignRefusal::InflateFailed });
    cases.push_back({ "ZlibCountBeyondTheInflatedRecords", design(1, 4, fixture::zlibRecords(three)),
        DesignRefusal::RecordsMissing });
    cases.push_back({ "ZlibStreamBroken", design(1, 3, fixture::zlibRecords(three).replace(6, 4, "wxyz")),
        DesignRefusal::InflateFailed });
    cases.push_back({ "ZlibPackedLengthBeyondTheData", design(1, 3, fixture::zlibRecords(three).substr(0, 12)),
        DesignRefusal::CutShort });
    // The fourth argument of plane declares an inflated length that is 5 more or 5 less than the
    // real records, so the inflate check must refuse both.
    cases.push_back({ "PlaneInflatesToLess",
        design(3, 3, planes({ fixture::plane(0, 1, three, int(three.size()) + 5) })), DesignRefusal::InflateFailed });
    cases.push_back({ "PlaneInflatesToMore",
        design(3, 3, planes({ fixture::plane(0, 1, three, int(three.size()) - 5) })), DesignRefusal::InflateFailed });
    // A single plane holding three records already passes the count of 2.
    cases.push_back({ "PlaneRecordsBeyondTheCount", design(3, 2, planes({ fixture::plane(0, 1, three) })),
        DesignRefusal::TooManyComponents });
    cases.push_back({ "PlanesTogetherBeyondTheCount",
        design(3, 4, planes({ fixture::plane(0, 1, three), fixture::plane(1, 2, fixture::planeRecords(kThreePieces)) })),
        DesignRefusal::TooManyComponents });
    // Full records sent in the plane-record form do not divide into whole plane records.
    cases.push_back({ "PlaneWithAPartRecord", design(3, 3, planes({ fixture::plane(1, 1, three) })),
        DesignRefusal::BadPlaneLength });
    cases.push_back({ "RasterOfOddLength", design(3, 3, planes({ fixture::plane(2, 1, "abc") })),
        DesignRefusal::BadPlaneLength });
    // Level 1 covers 6 columns of 5 rows: 31 values run past the house.
    cases.push_back({ "RasterPastTheHouse",
        design(3, 60, planes({ fixture::plane(2, 1, fixture::rasterValues(std::vector<uint16_t>(31, 5))) })),
        DesignRefusal::OutsideHouse });
    // Thirty nonzero values fill level 1's 6 by 5 cells exactly, one record more than the count of
    // 29.
    cases.push_back({ "RasterBeyondTheCount",
        design(3, 29, planes({ fixture::plane(2, 1, fixture::rasterValues(std::vector<uint16_t>(30, 5))) })),
        DesignRefusal::TooManyComponents });
    cases.push_back({ "RasterWithoutTheHousesRecords",
        design(3, 3, planes({ fixture::plane(2, 1, fixture::rasterValues({ 5 })) })), DesignRefusal::NoRasterArea,
        false });
    // The count byte is overwritten to claim five planes while only one follows.
    cases.push_back({ "MorePlanesThanSent", design(3, 3, planes({ fixture::plane(0, 1, three) }).replace(0, 1, "\x05")),
        DesignRefusal::CutShort });
    cases.push_back({ "PlanesWithoutTheirCount", design(3, 3, ""), DesignRefusal::CutShort });
    DesignPacket longer = design(0, 3, three);
    // The declared data length is one byte more than the packet holds.
    longer.declaredLength = int32_t(three.size()) + 1;
    cases.push_back({ "DataLengthBeyondThePacket", longer, DesignRefusal::CutShort });
    return cases;
}

class BadHouseDesign : public testing::TestWithParam<BadDesignCase> { };

TEST_P(BadHouseDesign, IsRefusedWhole)
{
    const BadDesignCase& bad = GetParam();
    // Graphic 9 is the sentinel that every refusal must leave in place.
    std::vector<DesignRecord> out = { { 9, 0, 1, 1, 1 } };
    EXPECT_EQ(decodePacket(bad.packet.bytes(), out, bad.withArea ? &kArea : nullptr), bad.refusal);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].graphic, 9) << "nothing of a refused design is kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadHouseDesign, testing::ValuesIn(badDesignCases()),
    [](const testing::TestParamInfo<BadDesignCase>& param) { return std::string(param.param.name); });

class CutHouseDesign : public testing::TestWithParam<int> { };

TEST_P(CutHouseDesign, IsRefusedAtEveryByte)
{
    std::string three = fixture::fullRecords(kThreePieces);
    std::vector<DesignPacket> packets = { design(0, 3, three), design(1, 3, fixture::zlibRecords(three)),
        design(2, 0, ""), design(3, 3, planes({ fixture::plane(1, 2, fixture::planeRecords(kThreePieces)) })) };
    std::vector<uint8_t> whole = packets[size_t(GetParam())].bytes();
    // Cuts start at 3 so the packet id and length word are always kept. Rewriting the big-endian
    // length word makes each cut packet consistent with itself, so the refusal must come from the
    // content.
    for (size_t cut = 3; cut < whole.size(); ++cut) {
        // The server sends the short packet with a length word that matches it.
        std::vector<uint8_t> packet(whole.begin(), whole.begin() + long(cut));
        packet[1] = uint8_t(cut >> 8);
        packet[2] = uint8_t(cut & 0xFF);
        std::vector<DesignRecord> out;
        EXPECT_NE(decodePacket(packet, out), DesignRefusal::Accepted) << "cut at " << cut;
        EXPECT_TRUE(out.empty());
    }
    std::vector<DesignRecord> out;
    // The whole packet is decoded too, so every refusal above is owed to the cut alone.
    EXPECT_EQ(decodePacket(whole, out), DesignRefusal::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Compressions, CutHouseDesign, testing::Range(0, 4),
    [](const testing::TestParamInfo<int>& param) { return "Compression" + std::to_string(param.param); });

TEST(HouseDesignCommand, CarriesThePlayerTheSubCommandAndNumberArguments)
{
    PacketStorage<64> buffer;
    ASSERT_TRUE(housing::buildDesignCommand(
        buffer, 0x00000AA1, housing::DesignCommand::EraseComponent, { 0x0064, uint32_t(-2), 3, 7 }));
    std::vector<uint8_t> bytes(buffer.data(), buffer.data() + buffer.length());
    // The layout is 0xD7, a 30-byte length, the player serial and sub-command 5. Each number
    // argument follows as a zero byte and a big-endian 32-bit value (-2 becomes FF FF FF FE), and
    // a closing 0x0A ends the packet.
    std::vector<uint8_t> expected = { 0xD7, 0, 30, 0, 0, 0x0A, 0xA1, 0, 5, 0, 0, 0, 0, 0x64, 0, 0xFF, 0xFF, 0xFF, 0xFE,
        0, 0, 0, 0, 3, 0, 0, 0, 0, 7, 0x0A };
    EXPECT_EQ(bytes, expected);
    ASSERT_TRUE(housing::buildDesignCommand(buffer, 0x00000AA1, housing::DesignCommand::Commit, {}));
    // With no arguments the command is 1 + 2 + 4 + 2 + 1 = 10 bytes.
    EXPECT_EQ(buffer.length(), 10u);
}

} // namespace
