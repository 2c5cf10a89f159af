#include "app/cursor_art.h"
#include "app/pointer.h"
#include "data/data_files.h"
#include "fixtures/art_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "gfx/art_cache.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// A client directory whose art file holds `records` (static art id n at index
// entry 0x4000 + n), with the data files loaded from it.
class CursorArtFiles {
public:
    explicit CursorArtFiles(const std::vector<fixture::IndexedRecord>& records)
        : m_sink(m_boxes)
    {
        fixture::writeRequiredDataFiles(m_client.root(), "client");
        fixture::writeIndexedPair(m_client.root(), "client", "artidx.mul", "art.mul", records);
        m_previous = installDataFiles(&m_files);
        m_files.reset();
        m_files.load();
        artImageCache().clear();
    }
    ~CursorArtFiles()
    {
        artImageCache().clear();
        installDataFiles(m_previous);
    }

private:
    fixture::ClientDirectory m_client;
    platform::RecordingMessageBoxSink m_boxes;
    platform::ScopedMessageBoxSink m_sink;
    DataFiles m_files;
    DataFiles* m_previous = nullptr;
};

TEST(ArtFileCursorSource, CopiesTheStaticArtDenselyAndRefusesMissingArt)
{
    std::vector<fixture::IndexedRecord> records(0x6054);
    std::vector<uint8_t> image = fixture::artRecord(3, { { { 0, { 1, 2, 3 } } } });
    records[0x6053] = { std::string(image.begin(), image.end()), 0 };
    CursorArtFiles files(records);

    ArtFileCursorSource source;
    CursorArt art;
    ASSERT_TRUE(source.cursorArt(0x6053, art));
    EXPECT_EQ(art.width, 3);
    EXPECT_EQ(art.pixels, (std::vector<uint16_t> { 1, 2, 3 }));
    // Neither 0x6054 nor the fallback art 0 exists.
    EXPECT_FALSE(source.cursorArt(0x6054, art));
}

// A small record that declares width x height: every row points at the one
// shared end mark, so it holds no pixel at all.
std::string sharedRowsRecord(uint16_t width, uint16_t height)
{
    std::string bytes(4, '\0');
    auto u16 = [&bytes](uint16_t value) {
        bytes += char(value & 0xFF);
        bytes += char(value >> 8);
    };
    u16(width);
    u16(height);
    for (uint32_t row = 0; row < height; ++row)
        u16(0);
    u16(0);
    u16(0);
    return bytes;
}

struct CursorSizeCase {
    const char* name;
    uint16_t width;
    uint16_t height;
    bool accepted;
};

class CursorArtSize : public ::testing::TestWithParam<CursorSizeCase> { };

// Cursors are decoded densely: art larger than a cursor can be is refused as
// damaged before anything is decoded (a 131 KB record may declare 65535 x
// 65535, which would be 8 GB of pixels).
TEST_P(CursorArtSize, LargerThanACursorIsDamagedArt)
{
    std::vector<fixture::IndexedRecord> records(0x6054);
    records[0x6053] = { sharedRowsRecord(GetParam().width, GetParam().height), 0 };
    CursorArtFiles files(records);
    ArtFileCursorSource source;
    CursorArt art;
    EXPECT_EQ(source.cursorArt(0x6053, art), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(art.pixels, std::vector<uint16_t>(size_t(GetParam().width) * GetParam().height, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CursorArtSize,
    ::testing::Values(CursorSizeCase { "LargestCursor", 256, 256, true },
        CursorSizeCase { "OneColumnTooWide", 257, 4, false }, CursorSizeCase { "OneRowTooTall", 4, 257, false },
        CursorSizeCase { "Large", 16384, 16384, false }, CursorSizeCase { "Largest", 65535, 65535, false }),
    [](const ::testing::TestParamInfo<CursorSizeCase>& param) { return std::string(param.param.name); });

// A cursor picture whose rows start with see-through pixels, at a column
// that differs from row to row and from image to image, and hold two runs:
// art id 24659 + i is 9 + i % 5 wide (odd widths lose their last column when
// loaded) and 7 + i % 3 high. The hotspot marker is the middle pixel of row
// 0's first run, at column 3, and the first opaque pixel of row 4.
constexpr int32_t kHotspotX = 3;
constexpr int32_t kHotspotY = 4;

struct CursorPicture {
    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
};

CursorPicture cursorPicture(int32_t index)
{
    CursorPicture picture { 9 + index % 5, 7 + index % 3, {} };
    picture.pixels.assign(size_t(picture.width * picture.height), 0);
    for (int32_t y = 0; y < picture.height; ++y) {
        uint16_t* row = picture.pixels.data() + size_t(y * picture.width);
        const int32_t lead = y == 0 ? 2 : (y * 3 + index) % 5;
        const int32_t firstRun = y == 0 ? 3 : 1 + (y + index) % 3;
        const int32_t secondStart = lead + firstRun + 1 + index % 2;
        for (int32_t x = lead; x < picture.width; ++x) {
            if (x >= lead + firstRun && x < secondStart)
                continue;
            // Never 0 (see-through) and never the marker's green.
            row[x] = uint16_t(0x7C00 | ((index & 15) << 5) | ((x + 3 * y) & 31));
        }
        if (y == 0)
            row[kHotspotX] = kHotspotMarker;
        if (y == kHotspotY)
            row[lead] = kHotspotMarker;
    }
    return picture;
}

// The pointer as the program draws it from the art files: every cursor kind
// that shows an image, in war and in peace (each of the images the kinds
// show), loaded from art records written from the pictures above and drawn
// into a frame, compared pixel by pixel with the picture itself put where
// the hotspot places it.
TEST(ArtFileCursorSource, EveryDrawnPointerShowsItsArtPixelForPixel)
{
    // A cursor's art id is its record's index in the art file.
    std::vector<fixture::IndexedRecord> records(kFirstCursorArt + kCursorImageCount);
    std::vector<CursorPicture> pictures;
    for (int32_t i = 0; i < kCursorImageCount; ++i) {
        pictures.push_back(cursorPicture(i));
        const std::vector<uint8_t> image
            = fixture::artRecordFromPixels(uint16_t(pictures[size_t(i)].width), uint16_t(pictures[size_t(i)].height),
                pictures[size_t(i)].pixels);
        records[size_t(kFirstCursorArt + i)] = { std::string(image.begin(), image.end()), 0 };
    }
    CursorArtFiles files(records);
    ArtFileCursorSource source;

    constexpr int32_t kFrameWidth = 160;
    constexpr int32_t kFrameHeight = 120;
    constexpr int32_t kPointerX = 70;
    constexpr int32_t kPointerY = 50;
    constexpr uint16_t kBackground = 0x0421;
    int32_t drawnKinds = 0;
    for (bool war : { true, false }) {
        for (int32_t kind = 1; kind < kPeaceKindOffset; ++kind) {
            SCOPED_TRACE(std::string(war ? "war" : "peace") + " kind " + std::to_string(kind));
            initPointerState();
            setPointerGameArea(0, 0, kFrameWidth, kFrameHeight);
            PointerServices services;
            services.isInGame = [] { return true; };
            services.isWarMode = [war] { return war; };
            services.currentFacet = [] { return 0; };
            services.greyOf = [](uint16_t pixel) { return pixel; };
            setPointerServices(services);
            loadCursors(source, 0, false);
            setCursorKind(kind);
            setPointerDrawingAllowed(true);
            notePointerMoved(kPointerX, kPointerY);
            std::vector<uint16_t> frame(size_t(kFrameWidth * kFrameHeight), kBackground);
            drawPointerIntoFrame(frame.data(), kFrameWidth, kFrameHeight, 0);

            const int32_t shown = cursorKindRow(war ? kind : kind + kPeaceKindOffset).firstArt - kFirstCursorArt;
            ASSERT_GE(shown, 0);
            ASSERT_LT(shown, kCursorImageCount);
            const CursorPicture& picture = pictures[size_t(shown)];
            const int32_t left = kPointerX - kHotspotX;
            const int32_t top = kPointerY - kHotspotY;
            int32_t wrong = 0;
            for (int32_t y = 0; y < kFrameHeight; ++y) {
                for (int32_t x = 0; x < kFrameWidth; ++x) {
                    uint16_t expected = kBackground;
                    const int32_t column = x - left;
                    const int32_t row = y - top;
                    if (column >= 0 && column < (picture.width & ~1) && row >= 0 && row < picture.height) {
                        const uint16_t pixel = picture.pixels[size_t(row * picture.width + column)];
                        if (pixel)
                            expected = pixel;
                    }
                    if (frame[size_t(y * kFrameWidth + x)] != expected && ++wrong <= 3)
                        ADD_FAILURE() << "pixel (" << column << ", " << row << ") of image " << shown;
                }
            }
            EXPECT_EQ(wrong, 0);
            removePointerFromFrame(frame.data());
            EXPECT_EQ(std::count(frame.begin(), frame.end(), kBackground), std::ptrdiff_t(frame.size()));
            setPointerServices({});
            releasePointerState();
            ++drawnKinds;
        }
    }
    EXPECT_EQ(drawnKinds, 44);
}

} // namespace
