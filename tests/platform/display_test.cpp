/*
 * Exercises the display presenters: the headless one checked pixel by pixel, and the SDL one on
 * SDL's dummy driver. Each frame is opened with beginFrame, written through the returned
 * FrameSurface and closed with endFrame and the rectangles to show. needsWholeFrame is set on the
 * first frame and after a change of size or format. Otherwise only the shown rectangles change,
 * and the headless display keeps its earlier pixels elsewhere.
 */
#include "platform/display.h"
#include "platform/headless/headless_display.h"

#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace platform {
namespace {

// Writes `value + y * 64 + x` into every pixel of the rectangles, as a
// presenter writes into an open surface.
void writeRects(const FrameSurface& surface, std::span<const ScreenRect> rects, uint16_t value)
{
    // Only the right and bottom edges are clamped to the surface: on an 8x6 surface, {6,4,20,20}
    // writes columns 6 to 7 of rows 4 to 5. No rectangle passed here starts below zero.
    for (const ScreenRect& rect : rects)
        for (int32_t y = rect.top; y < std::min(rect.bottom, surface.height); ++y)
            for (int32_t x = rect.left; x < std::min(rect.right, surface.width); ++x) {
                // Value 0 at (7,5) gives 5*64+7 = 327, which the first test reads back. The sum
                // wraps in 16 bits.
                uint16_t pixel = uint16_t(value + y * 64 + x);
                // Offsets are in bytes, two per 16-bit pixel; memcpy stores without relying on the
                // byte pointer's alignment.
                std::memcpy(surface.pixels + y * surface.pitch + x * 2, &pixel, 2);
            }
}

TEST(HeadlessDisplay, FirstFrameWholeThenOnlyTheShownRects)
{
    HeadlessDisplay display(8, 6);
    FrameSurface surface;
    ASSERT_TRUE(display.beginFrame(8, 6, PixelFormat16::Rgb555, surface));
    EXPECT_TRUE(surface.needsWholeFrame);
    EXPECT_EQ(surface.format, SurfaceFormat::Rgb555);
    ScreenRect whole[] = { { 0, 0, 8, 6 } };
    writeRects(surface, whole, 0);
    ASSERT_TRUE(display.endFrame(whole));
    // Only a whole frame that reached the display puts 327 in its last pixel.
    EXPECT_EQ(display.pixel(7, 5), 5u * 64 + 7);

    ASSERT_TRUE(display.beginFrame(8, 6, PixelFormat16::Rgb555, surface));
    EXPECT_FALSE(surface.needsWholeFrame);
    ScreenRect rects[] = { { 1, 1, 3, 2 }, { 6, 4, 20, 20 } };
    writeRects(surface, rects, 1000);
    ASSERT_TRUE(display.endFrame(rects));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            bool shown = rects[0].contains(x, y) || rects[1].contains(x, y);
            // Pixels outside both rectangles still hold the first frame's 0 + y*64 + x.
            ASSERT_EQ(display.pixel(x, y), uint32_t((shown ? 1000 : 0) + y * 64 + x)) << x << "," << y;
        }
    EXPECT_EQ(display.lastCopiedRects()[1], (ScreenRect { 6, 4, 8, 6 })) << "clamped to the frame";

    // The size is the same, but a new pixel format needs a whole frame.
    ASSERT_TRUE(display.beginFrame(8, 6, PixelFormat16::Rgb565, surface));
    EXPECT_TRUE(surface.needsWholeFrame) << "a new format is written whole";
    EXPECT_EQ(surface.format, SurfaceFormat::Rgb565);
    ASSERT_TRUE(display.endFrame(whole));
    EXPECT_EQ(display.presentedFormat(), PixelFormat16::Rgb565);
    // The frame was closed just above, so a second endFrame has nothing to close.
    EXPECT_FALSE(display.endFrame(whole)) << "no frame is open";
    EXPECT_FALSE(display.beginFrame(0, 6, PixelFormat16::Rgb555, surface));
}

TEST(HeadlessDisplay, ASetSurfaceFormatIsKeptAndTheShownRectanglesClampedToTheFrame)
{
    HeadlessDisplay display(8, 6);
    // The set format overrides the requested 16-bit one: four bytes a pixel, so a pitch of 32 for
    // 8 columns.
    display.setSurfaceFormat(SurfaceFormat::Xrgb8888);
    FrameSurface surface;
    ASSERT_TRUE(display.beginFrame(8, 4, PixelFormat16::Rgb555, surface));
    EXPECT_EQ(surface.format, SurfaceFormat::Xrgb8888);
    EXPECT_EQ(surface.width, 8);
    EXPECT_EQ(surface.height, 4);
    EXPECT_EQ(surface.pitch, 8 * 4);
    uint32_t white = 0xFFFFFF;
    // The byte offset 3*32 + 7*4 = 124 is the last pixel of the frame's last row.
    std::memcpy(surface.pixels + 3 * surface.pitch + 7 * 4, &white, 4);
    ScreenRect whole[] = { { 0, 0, 10, 4 } };
    ASSERT_TRUE(display.endFrame(whole));
    EXPECT_EQ(display.pixel(7, 3), white);
    // The right edge of 10 is cut to the frame's 8.
    EXPECT_EQ(display.lastCopiedRects()[0], (ScreenRect { 0, 0, 8, 4 }));
    EXPECT_EQ(display.frameWidth(), 8);
}

// A window's client area follows the frames when the program grows or
// shrinks the window: every pixel of a larger frame is shown, and none is
// read past the surface.
TEST(HeadlessDisplay, InAWindowTheSurfaceTakesEachFramesSize)
{
    HeadlessDisplay display(8, 6);
    FrameSurface surface;
    // The frame is larger than the display's 8x6, and the surface follows it.
    ASSERT_TRUE(display.beginFrame(12, 9, PixelFormat16::Rgb555, surface));
    EXPECT_TRUE(surface.needsWholeFrame);
    EXPECT_EQ(surface.width, 12);
    EXPECT_EQ(surface.height, 9);
    EXPECT_EQ(surface.pitch, 12 * 2);
    const uint16_t corner = 0x7C00;
    // The byte offset 8*24 + 11*2 = 214 is the frame's last pixel.
    std::memcpy(surface.pixels + 8 * surface.pitch + 11 * 2, &corner, 2);
    ScreenRect whole[] = { { 0, 0, 12, 9 } };
    ASSERT_TRUE(display.endFrame(whole));
    EXPECT_EQ(display.width(), 12);
    EXPECT_EQ(display.height(), 9);
    EXPECT_EQ(display.pixel(11, 8), corner);
    // The display shrinks to 4x3 and needs a whole frame. The 12x9 rectangle passed to endFrame
    // must be clamped to it.
    ASSERT_TRUE(display.beginFrame(4, 3, PixelFormat16::Rgb555, surface));
    EXPECT_TRUE(surface.needsWholeFrame);
    EXPECT_EQ(display.width(), 4);
    ASSERT_TRUE(display.endFrame(whole));
}

TEST(SdlDisplay, PresentsOnTheDummyVideoDriver)
{
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    auto display = createSdlDisplay("test", 32, 24);
    // A machine without an SDL video driver skips the test rather than failing it.
    if (!display)
        GTEST_SKIP() << "no SDL video driver";
    ScreenRect whole[] = { { 0, 0, 32, 24 } };
    // The second rectangle passes every edge of the 32x24 frame, including to negative
    // coordinates.
    ScreenRect rects[] = { { 2, 2, 10, 10 }, { -5, -5, 100, 100 } };
    FrameSurface surface;
    ASSERT_TRUE(display->beginFrame(32, 24, PixelFormat16::Rgb555, surface));
    EXPECT_TRUE(surface.needsWholeFrame);
    EXPECT_EQ(surface.width, 32);
    EXPECT_GE(surface.pitch, 32 * bytesPerPixel(surface.format));
    // The pitch may exceed width times bytes per pixel, so each row is filled from its own start.
    for (int32_t y = 0; y < surface.height; ++y)
        std::memset(surface.pixels + y * surface.pitch, 0x5A, size_t(surface.width * bytesPerPixel(surface.format)));
    EXPECT_TRUE(display->endFrame(whole));
    ASSERT_TRUE(display->beginFrame(32, 24, PixelFormat16::Rgb555, surface));
    EXPECT_FALSE(surface.needsWholeFrame);
    EXPECT_TRUE(display->endFrame(rects));
    ASSERT_TRUE(display->beginFrame(16, 12, PixelFormat16::Rgb565, surface));
    EXPECT_TRUE(surface.needsWholeFrame) << "a new frame size";
    EXPECT_TRUE(display->endFrame(rects));
    // A zero width gives no display.
    EXPECT_FALSE(createSdlDisplay("test", 0, 24));
}

} // namespace
} // namespace platform
