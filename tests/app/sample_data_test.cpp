// The sample data set ./run.sh starts the client on, read back from the
// files the generator writes: every tile the test server's stage places
// (the facet's statics, the multis' pieces, the things it sends) has its
// name in the string table, as a click on it asks for it; every button art
// the windows of the stage show carries a word or a sign that says what it
// does; the horse's picture menu offers pictures of what it names.

#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_marks.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_trade_art.h"
#include "support/stage_reading.h"
#include "support/stage_spells.h"
#include "support/stage_world.h"
#include "support/temp_dir.h"
#include "text/cliloc_table.h"
#include "world/item_graphics.h"
#include "world/tile_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using test::WirePacket;

constexpr uint16_t kFirstMultiGraphic = 0x4000;
constexpr uint32_t kOwnPaperdollBit = 0x80000000;
constexpr uint8_t kUseRequest = 0x06;

uint16_t le16(const std::string& bytes, size_t at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}
int32_t le32(const std::string& bytes, size_t at)
{
    return int32_t(uint32_t(le16(bytes, at)) | uint32_t(le16(bytes, at + 2)) << 16);
}

// The graphics of every record of an index and data pair whose records are
// `size` bytes each, the graphic their first word.
void collectIndexedGraphics(const std::string& index, const std::string& data, size_t size, std::set<uint16_t>& out)
{
    for (size_t entry = 0; entry + 12 <= index.size(); entry += 12) {
        const int32_t offset = le32(index, entry);
        const int32_t length = le32(index, entry + 4);
        if (offset < 0 || length <= 0 || size_t(offset) + size_t(length) > data.size())
            continue;
        for (size_t at = size_t(offset); at + size <= size_t(offset) + size_t(length); at += size)
            out.insert(le16(data, at));
    }
}

// The things a client sees in the stage's packets: on the ground (0x1A),
// worn (0x2E and within 0x78), in containers (0x25 and 0x3C); with every
// serial seen, by the container it was put in.
struct SentThings {
    std::set<uint16_t> graphics;
    std::set<uint32_t> serials;
};

void readThings(const std::vector<WirePacket>& packets, const std::set<uint32_t>& skippedContainers, SentThings& out)
{
    auto thing = [&](uint32_t serial, uint16_t graphic, uint32_t container) {
        out.serials.insert(serial & 0x7FFFFFFF);
        if (graphic < kFirstMultiGraphic && !skippedContainers.count(container))
            out.graphics.insert(graphic);
    };
    for (const WirePacket& packet : packets) {
        switch (packet[0]) {
        case 0x1A:
            thing(test::be32At(packet, 3), test::be16At(packet, 7) & 0x7FFF, 0);
            break;
        case 0x2E:
            thing(test::be32At(packet, 1), test::be16At(packet, 5), 0);
            break;
        case 0x25:
            thing(test::be32At(packet, 1), test::be16At(packet, 5), test::be32At(packet, 14));
            break;
        case 0x3C:
            for (size_t at = 5; at + 19 <= packet.size(); at += 19)
                thing(test::be32At(packet, at), test::be16At(packet, at + 4), test::be32At(packet, at + 13));
            break;
        case 0x78: {
            out.serials.insert(test::be32At(packet, 3));
            size_t at = 19;
            while (at + 4 <= packet.size() && test::be32At(packet, at) != 0) {
                const uint16_t graphic = test::be16At(packet, at + 4);
                thing(test::be32At(packet, at), graphic & 0x7FFF, 0);
                at += (graphic & 0x8000) ? 9 : 7;
            }
            break;
        }
        default:
            break;
        }
    }
}

WirePacket useRequest(uint32_t serial)
{
    return { kUseRequest, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial) };
}

// Everything the stage shows a character: what entering sends, and what a
// double click on each thing and figure seen brings (a container's
// contents, the vendor's goods), until nothing new comes.
std::set<uint16_t> stageGraphics()
{
    // A board's postings and a spellbook's spells are listed by their own
    // texts, never shown or named as things.
    const std::set<uint32_t> skipped { test::kStageBoard, test::kStageSpellbookSerial };
    test::StageWorld stage;
    SentThings seen;
    readThings(stage.enter("Tester", "tester"), skipped, seen);
    std::set<uint32_t> used;
    for (bool more = true; more;) {
        more = false;
        const std::set<uint32_t> serials = seen.serials;
        for (uint32_t serial : serials) {
            if (!used.insert(serial).second)
                continue;
            more = true;
            const uint32_t asked = serial == fixture::kScenePlayerSerial ? serial | kOwnPaperdollBit : serial;
            readThings(stage.answer(useRequest(asked)), skipped, seen);
        }
    }
    return seen.graphics;
}

class SampleTileNames : public testing::Test {
protected:
    SampleTileNames()
    {
        fixture::writeSampleDataSet(client.path());
        loadTileData();
        names.loadFile("cliloc.enu");
    }
    ~SampleTileNames() override { tileData() = *std::make_unique<TileData>(); }

    // The graphics without a message, and those whose message is not the
    // tile's own name in the singular.
    std::string unnamed(const std::set<uint16_t>& graphics) const
    {
        std::string missing;
        for (uint16_t graphic : graphics) {
            const std::string* text = names.utf8Text(fixture::kFirstTileNameMessage + graphic);
            const std::string_view tileName = tileNameText(tileData().item(graphic).name);
            if (!text || text->empty() || *text != getItemName(graphic, false) || tileName.empty())
                missing += " " + std::to_string(graphic) + (text ? " (" + *text + ")" : "");
        }
        return missing;
    }

    fixture::ClientDirectory client;
    ClilocTable names;
};

TEST_F(SampleTileNames, EveryStaticOfTheFacetHasItsName)
{
    std::set<uint16_t> statics;
    collectIndexedGraphics(client.read("staidx0.mul"), client.read("statics0.mul"), 7, statics);
    ASSERT_FALSE(statics.empty());
    EXPECT_EQ(unnamed(statics), "");
}

TEST_F(SampleTileNames, EveryPieceOfEveryMultiHasItsName)
{
    std::set<uint16_t> pieces;
    collectIndexedGraphics(client.read("multi.idx"), client.read("multi.mul"), 12, pieces);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(unnamed(pieces), "");
}

TEST_F(SampleTileNames, EveryThingTheStageSendsHasItsName)
{
    const std::set<uint16_t> things = stageGraphics();
    ASSERT_GT(things.size(), 10u);
    EXPECT_EQ(unnamed(things), "");
}

// A piece of button art and the mark it must show, within a rectangle of
// it for the spots a window's own art carries.
struct ButtonMarkCase {
    const char* name;
    int32_t art;
    fixture::Mark mark;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
};

class SampleButtonMarks : public testing::TestWithParam<ButtonMarkCase> { };

TEST_P(SampleButtonMarks, ShowWhatTheButtonDoes)
{
    static const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleGumpArt();
    const ButtonMarkCase& row = GetParam();
    const auto found = art.find(row.art);
    ASSERT_NE(found, art.end());
    EXPECT_TRUE(fixture::holdsMark(found->second, row.mark, row.left, row.top, row.right, row.bottom));
}

using fixture::textMark;

// The buttons of the windows the stage opens, art by art as their windows
// place them; where two windows share an art, the mark reads in both.
INSTANTIATE_TEST_SUITE_P(Art, SampleButtonMarks,
    testing::Values(ButtonMarkCase { "BoardReply", 2180, textMark("Reply") },
        ButtonMarkCase { "BoardPost", 2182, textMark("Post") },
        ButtonMarkCase { "BillRaise", 55, textMark("+") }, ButtonMarkCase { "BillLower", 56, textMark("-") },
        ButtonMarkCase { "BillAccept", 2161, textMark("OK"), 34, 196, 54, 218 },
        ButtonMarkCase { "SellBillAccept", 2163, textMark("OK"), 34, 196, 54, 218 },
        ButtonMarkCase { "BillClear", 2161, fixture::crossMark(), 207, 200, 223, 215 },
        ButtonMarkCase { "AmountChooserOk", 2141, textMark("OK") },
        ButtonMarkCase { "PictureMenuLeft", 2320, fixture::leftArrowMark(), 22, 61, 36, 80 },
        ButtonMarkCase { "PictureMenuRight", 2320, fixture::rightArrowMark(), 261, 61, 275, 80 },
        ButtonMarkCase { "StringPickerOk", 5042, textMark("OK") },
        ButtonMarkCase { "StringPickerCancel", 5200, textMark("Cancel") },
        ButtonMarkCase { "ContextMenuMore", 5602, fixture::moreMark() },
        ButtonMarkCase { "PartyLeaveAndMailReply", 4014, fixture::leftArrowMark() },
        ButtonMarkCase { "PartyAddAndMailNames", 4008, fixture::personMark() },
        ButtonMarkCase { "PartyLootOffAndDeleteCard", 4002, fixture::crossMark() },
        ButtonMarkCase { "PartyLootOn", 4009, fixture::tickMark() },
        ButtonMarkCase { "PartyKick", 4017, textMark("Remove") }, ButtonMarkCase { "PartyTell", 4029, textMark("Send") },
        ButtonMarkCase { "PartyOk", 249, textMark("OK") }, ButtonMarkCase { "CourseMapEdit", 5016, textMark("Edit") },
        ButtonMarkCase { "CourseMapEditing", 5017, textMark("Edit") },
        ButtonMarkCase { "CourseMapClear", 5018, textMark("Clear") },
        ButtonMarkCase { "FightingStyleApply", 2122, textMark("Apply") },
        ButtonMarkCase { "SideAccount", 5519, textMark("Account") },
        ButtonMarkCase { "SideRegister", 5522, textMark("Register") },
        ButtonMarkCase { "SideSupport", 5525, textMark("Support") },
        ButtonMarkCase { "SideCredits", 5507, textMark("Credits") },
        ButtonMarkCase { "SideIntro", 5510, textMark("Intro") },
        ButtonMarkCase { "FightingStyleOk", 2128, textMark("OK") }),
    [](const testing::TestParamInfo<ButtonMarkCase>& param) { return std::string(param.param.name); });

// The menu the stage's horse offers for its saddle (the context menu's
// choice, as the client sends it).
TEST(SamplePictureMenu, OffersAPictureOfEachSaddleItNames)
{
    test::StageWorld stage;
    stage.enter("Tester", "tester");
    constexpr uint8_t kSaddleTag = 1;
    const uint32_t horse = fixture::kSceneHorseSerial;
    const WirePacket choice { 0xBF, 0x00, 0x0B, 0x00, 0x15, uint8_t(horse >> 24), uint8_t(horse >> 16),
        uint8_t(horse >> 8), uint8_t(horse), 0x00, kSaddleTag };
    std::vector<uint16_t> graphics;
    for (const WirePacket& packet : stage.answer(choice)) {
        if (packet[0] != 0x7C)
            continue;
        size_t at = 9;
        at += 1 + packet[at];
        const uint8_t count = packet[at++];
        for (uint8_t i = 0; i < count && at + 5 <= packet.size(); ++i) {
            graphics.push_back(test::be16At(packet, at));
            at += 5 + packet[at + 4];
        }
    }
    ASSERT_EQ(graphics.size(), 2u);
    const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleTradeItemArt();
    std::set<uint16_t> distinct(graphics.begin(), graphics.end());
    EXPECT_EQ(distinct.size(), graphics.size());
    for (uint16_t graphic : graphics) {
        const auto picture = art.find(0x4000 + graphic);
        ASSERT_NE(picture, art.end()) << graphic;
        // Wide and tall enough to be seen for what it is in the menu's strip.
        EXPECT_GE(picture->second.width, 30) << graphic;
        EXPECT_GE(picture->second.height, 24) << graphic;
    }
}

// The shop and its bill as the windows place them: the bill 170 to the right
// of the shop and 214 below it (their arts' corners).
constexpr int32_t kBillOffsetX = 170;
constexpr int32_t kBillOffsetY = 214;

TEST(SampleShop, TheBillHidesNothingOfTheShop)
{
    const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleGumpArt();
    for (const auto& [shopArt, billArt] : { std::pair { 2160, 2161 }, std::pair { 2162, 2163 } }) {
        const fixture::GumpArtPicture& shop = art.at(shopArt);
        const fixture::GumpArtPicture& bill = art.at(billArt);
        int32_t hidden = 0;
        for (int32_t y = kBillOffsetY; y < shop.height && y - kBillOffsetY < bill.height; ++y)
            for (int32_t x = kBillOffsetX; x < shop.width && x - kBillOffsetX < bill.width; ++x)
                hidden += shop.at(x, y) != 0 && bill.at(x - kBillOffsetX, y - kBillOffsetY) != 0 ? 1 : 0;
        EXPECT_EQ(hidden, 0) << shopArt;
    }
}

// Brightness on the 0..31 scale of the channels, as the eye weighs them.
double brightness(uint16_t colour)
{
    return 0.3 * ((colour >> 10) & 31) + 0.59 * ((colour >> 5) & 31) + 0.11 * (colour & 31);
}

// The shop's counts stand right-aligned at the list's right edge (x 228),
// the bill's quantities at x 44, up to three digits of six pixels of font
// 9, in hue 543 (a selected shop row's count in hue 33): the glyphs' ink
// (the red level 27 of the font) in those hues must stand out from the
// art's face there, every row down the list.
struct NumberColumnCase {
    const char* name;
    int32_t art;
    int32_t right;
    int32_t top;
    int32_t bottom;
    std::vector<int32_t> hues;
};

class SampleNumberColumns : public testing::TestWithParam<NumberColumnCase> { };

TEST_P(SampleNumberColumns, StandOutFromTheFaceTheyStandOn)
{
    constexpr int32_t kFontInkLevel = 27;
    constexpr int32_t kWidestNumber = 18;
    static const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleGumpArt();
    const NumberColumnCase& row = GetParam();
    const fixture::GumpArtPicture& face = art.at(row.art);
    for (int32_t hue : row.hues) {
        const uint16_t ink = fixture::sampleHueRamp(hue - 1).colours[kFontInkLevel];
        double closest = 31;
        for (int32_t y = row.top; y < row.bottom; ++y)
            for (int32_t x = row.right - kWidestNumber; x < row.right; ++x)
                closest = std::min(closest, std::abs(brightness(face.at(x, y)) - brightness(ink)));
        EXPECT_GE(closest, 10.0) << "hue " << hue;
    }
}

INSTANTIATE_TEST_SUITE_P(Art, SampleNumberColumns,
    testing::Values(NumberColumnCase { "BuyCounts", 2160, 228, 58, 237, { 543, 33 } },
        NumberColumnCase { "SellCounts", 2162, 228, 58, 237, { 543, 33 } },
        NumberColumnCase { "BuyQuantities", 2161, 44, 66, 157, { 543 } },
        NumberColumnCase { "SellQuantities", 2163, 44, 66, 157, { 543 } }),
    [](const testing::TestParamInfo<NumberColumnCase>& param) { return std::string(param.param.name); });

// The appearance window's name entry (250, 63, 210 wide) shows the typed
// name from its top (y 65, the entry's margin below it); the pieces its
// window draws below the name at y 73 (1802 at x 240, 1803 at 247, 1804 at
// 463) are the line the name is written on: one unbroken line across the
// entry, thin enough that no dark bar lies below the name.
TEST(SampleNameField, IsALineTheNameIsWrittenOn)
{
    const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleGumpArt();
    const fixture::GumpArtPicture& left = art.at(1802);
    const fixture::GumpArtPicture& middle = art.at(1803);
    const fixture::GumpArtPicture& right = art.at(1804);
    EXPECT_GE(240 + left.width, 247);
    EXPECT_GE(247 + middle.width, 463);
    EXPECT_GE(463 + right.width, 250 + 210);
    for (const fixture::GumpArtPicture* piece : { &left, &middle, &right })
        EXPECT_LE(piece->height, 3);
}

} // namespace

namespace {

// Files unlike one another: a nested name, an empty file, bytes with NULs.
std::vector<fixture::SampleFile> keptFixture()
{
    return { { "tiledata.mul", std::string("\x01\x00\x02\xFF", 4) }, { "empty.txt", "" },
        { "Music/Digital/Config.txt", "first line\r\nsecond\n" } };
}

void expectSameFiles(const std::vector<fixture::SampleFile>& read, const std::vector<fixture::SampleFile>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (size_t at = 0; at < read.size(); ++at) {
        EXPECT_EQ(read[at].name, written[at].name);
        EXPECT_EQ(read[at].bytes, written[at].bytes) << written[at].name;
    }
}

} // namespace

TEST(KeptSampleFiles, AreReadBackExactlyAndReplaceThoseOfAnEarlierBuild)
{
    test::TempDir folder;
    const std::filesystem::path earlier = std::filesystem::path(folder.path()) / "app_tests" / "100-1";
    const std::filesystem::path now = std::filesystem::path(folder.path()) / "app_tests" / "200-2";
    fixture::keepSampleFiles(earlier, { { "old.mul", "old" } });
    // What a process that ended while writing left goes; what a running one
    // (this one's parent) is writing stays.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string endedWriting = now.string() + "." + std::to_string(ended);
    const std::string runningWriting = now.string() + "." + std::to_string(getppid());
    folder.write("app_tests/" + std::filesystem::path(endedWriting).filename().string(), "half");
    folder.write("app_tests/" + std::filesystem::path(runningWriting).filename().string(), "half");
    fixture::keepSampleFiles(now, keptFixture());
    expectSameFiles(fixture::readKeptSampleFiles(now), keptFixture());
    EXPECT_FALSE(std::filesystem::exists(earlier));
    EXPECT_FALSE(std::filesystem::exists(endedWriting));
    EXPECT_TRUE(std::filesystem::exists(runningWriting));
    // Nothing is left of this process's writing under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(now.parent_path()), {}), 2);
}

TEST(KeptSampleFiles, AMissingOrDamagedFileIsReadAsNothing)
{
    test::TempDir folder;
    const std::filesystem::path path = std::filesystem::path(folder.path()) / "kept" / "1-1";
    fixture::keepSampleFiles(path, keptFixture());
    const std::string whole = test::TempDir::read(path.string());
    EXPECT_TRUE(fixture::readKeptSampleFiles(std::filesystem::path(folder.path()) / "none").empty());
    struct Damage {
        const char* what;
        std::string bytes;
    };
    const size_t mark = std::string_view("vardun sample files 1\n").size();
    const Damage damages[] = {
        { "another mark", "vardun sample files 2\n" + whole.substr(mark) },
        { "cut in the count", whole.substr(0, mark + 3) },
        { "cut in a file's sizes", whole.substr(0, mark + 8 + 5) },
        { "cut in the last file's bytes", whole.substr(0, whole.size() - 1) },
        { "a byte after the last file", whole + "x" },
    };
    for (const Damage& damage : damages) {
        folder.write("kept/1-1", damage.bytes);
        EXPECT_TRUE(fixture::readKeptSampleFiles(path).empty()) << damage.what;
    }
}
