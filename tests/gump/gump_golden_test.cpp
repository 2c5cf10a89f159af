// Pictures of the framework, each checked against a per-pixel reference
// built from the test arts and kept as a golden hash (the PNG is written to
// the build's pictures folder for a person to look at).
#include "gump_test_support.h"

#include "fixtures/hue_writer.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "support/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;

// The test arts, as addStandardArt makes them.
fixture::GumpArtPicture framePiece(int32_t index)
{
    // The centre piece (index 4) is 3×4 and every other piece 7×5, which is why the reference
    // below uses a corner of 7 by 5; each index gets its own pattern value, so a piece drawn in
    // another piece's place changes the picture.
    return fixture::patternPicture(index == 4 ? 3 : 7, index == 4 ? 4 : 5, uint16_t(0x0800 + index * 0x0C71));
}

fixture::GumpArtPicture buttonArt(int32_t offset)
{
    // Offset N is the art made for id 100 + N: the reference pairs the normal, pressed, hover and
    // flash states with offsets 0 to 3.
    return fixture::patternPicture(10, 10, uint16_t(0x0100 + offset * 0x1111));
}

// Paints a piece at the tiles (startX + i * w, startY + j * h) inside `band`,
// pixel by pixel, colour-keyed.
void paintTiles(std::vector<uint16_t>& picture, int32_t width, const fixture::GumpArtPicture& art,
    const ScreenRect& band, int32_t startX, int32_t startY)
{
    // The band bounds the painting and the start anchors the tiling, so a band narrower than a
    // whole number of tiles ends on a cut tile.
    for (int32_t y = band.top; y < band.bottom; ++y) {
        for (int32_t x = band.left; x < band.right; ++x) {
            if (x < startX || y < startY)
                continue;
            // Tiles repeat by modulo from the start: with startX 9 and an art width of 3, x = 13
            // reads column (13 - 9) % 3 = 1.
            uint16_t pixel = art.at((x - startX) % art.width, (y - startY) % art.height);
            // A zero pixel is the colour key and leaves what is under it.
            if (pixel)
                picture[size_t(y) * size_t(width) + size_t(x)] = pixel;
        }
    }
}

using Golden = Desktop;

TEST_F(Golden, NinePieceFrame)
{
    constexpr int32_t kWidth = 64;
    constexpr int32_t kHeight = 48;
    constexpr int32_t kLeft = 2;
    constexpr int32_t kTop = 3;
    constexpr int32_t kFrameWidth = 55;
    constexpr int32_t kFrameHeight = 41;
    auto* gump = new CGump(0, 0, nullptr, 1, kWidth, kHeight);
    gump->page(0)->allocate(kWidth, kHeight);
    const int32_t arts[9] = { 300, 301, 302, 303, 304, 305, 306, 307, 308 };
    // The arts are given corners and edges in reading order: 0 top-left, 1 top, 2 top-right, 3
    // left, 4 centre, 5 right, 6 bottom-left, 7 bottom, 8 bottom-right, as the reference below
    // pairs them.
    gump->drawNinePatchFrame(kLeft, kTop, kFrameWidth, kFrameHeight, arts, true, 0, 0);
    const std::vector<uint16_t>& drawn = gump->page(0)->pixels;

    // Pixels outside the frame stay 0, as the freshly allocated page is expected to hold them.
    std::vector<uint16_t> expected(size_t(kWidth * kHeight), 0);
    const int32_t right = kLeft + kFrameWidth;
    const int32_t bottom = kTop + kFrameHeight;
    const int32_t corner = 7;
    const int32_t cornerHeight = 5;
    // The bands do not overlap, so the order does not matter; the centre is 41 wide and 31 high,
    // 13 whole tiles of 3 plus 2 columns and 7 of 4 plus 3 rows, so both cut edges are checked.
    paintTiles(expected, kWidth, framePiece(4), { kLeft + corner, kTop + cornerHeight, right - corner, bottom - cornerHeight },
        kLeft + corner, kTop + cornerHeight);
    // The top edge is 41 wide, five tiles of 7 and six columns of the sixth.
    paintTiles(expected, kWidth, framePiece(1), { kLeft + corner, kTop, right - corner, kTop + cornerHeight }, kLeft + corner,
        kTop);
    paintTiles(expected, kWidth, framePiece(7), { kLeft + corner, bottom - cornerHeight, right - corner, bottom },
        kLeft + corner, bottom - cornerHeight);
    paintTiles(expected, kWidth, framePiece(3), { kLeft, kTop + cornerHeight, kLeft + corner, bottom - cornerHeight }, kLeft,
        kTop + cornerHeight);
    paintTiles(expected, kWidth, framePiece(5), { right - corner, kTop + cornerHeight, right, bottom - cornerHeight },
        right - corner, kTop + cornerHeight);
    paintTiles(expected, kWidth, framePiece(0), { kLeft, kTop, kLeft + corner, kTop + cornerHeight }, kLeft, kTop);
    paintTiles(expected, kWidth, framePiece(2), { right - corner, kTop, right, kTop + cornerHeight }, right - corner, kTop);
    paintTiles(expected, kWidth, framePiece(6), { kLeft, bottom - cornerHeight, kLeft + corner, bottom }, kLeft,
        bottom - cornerHeight);
    paintTiles(expected, kWidth, framePiece(8), { right - corner, bottom - cornerHeight, right, bottom }, right - corner,
        bottom - cornerHeight);

    // The PNG is written before the checks so a failing picture can still be looked at.
    test::writeSurfacePng(test::picturePath("nine_piece_frame.png"), drawn.data(), kWidth, kHeight, kWidth);
    EXPECT_EQ(drawn, expected);
    // The hash pins the exact picture: were the drawing and the reference to change together, this
    // check would still fail.
    EXPECT_EQ(test::surfaceHash(drawn.data(), kWidth, kHeight, kWidth), 0x21db90c16b02d039ull)
        << "picture changed; see " << test::picturePath("nine_piece_frame.png");
    // The gump was never linked, so it is deleted directly.
    delete gump;
}

TEST_F(Golden, ButtonsInEachState)
{
    // Hue 0x3C0 (entry 960) recolours by the red channel: colour i of its
    // ramp is 0x2000 | i. Every other entry has a ramp of its own, so that
    // a lookup one entry off shows.
    std::vector<uint8_t> hues = fixture::hueFile(3000, [](int32_t entry) {
        fixture::HueRamp ramp;
        for (int32_t i = 0; i < 32; ++i)
            ramp.colours[size_t(i)] = entry == 960 ? uint16_t(0x2000 | i) : fixture::testHueColour(entry, i);
        return ramp;
    });
    ASSERT_TRUE(hueTable().load(hues));

    auto* window = new PageGump(0, 0, 80, 12, 0x0001);
    // Not colour-keyed, so the 0x0001 background is part of the drawn picture and of the
    // reference.
    window->colourKeyed = false;
    window->page(0)->pixels.assign(size_t(80 * 12), 0x0001);
    gumpLink(window, nullptr);
    auto button = [window](int32_t x, int32_t page) {
        // Every button has normal art 100 and pressed art 101, is 10 pixels square at y = 1 and
        // sits 11 pixels from the next.
        auto* made = new Button(x, 1, ButtonBehaviour::Toggle, page, nullptr, 100, 101, false);
        made->setHoverArt(102);
        made->setFlashArt(103);
        gumpLink(made, window);
        return made;
    };
    button(1, 0);
    // Page 1 makes this toggle show its pressed art, buttonArt(1), as the reference expects.
    button(12, 1);
    button(23, 0)->onMouseOver(0, 0);
    Button* flashing = button(34, 0);
    // Eleven ticks are enough to turn the flash on; the assertion stops the test if they are not.
    for (int i = 0; i < 11; ++i)
        flashing->tick();
    ASSERT_TRUE(flashing->isFlashOn());
    button(45, 0)->setDisabled(true);
    // Disabled buttons keep showing their normal or pressed art, only hued.
    button(56, 1)->setDisabled(true);
    Button* disabledHover = button(67, 0);
    disabledHover->setDisabled(true);
    // Hover after disabling must not switch the art.
    disabledHover->onMouseOver(0, 0);

    gumpRedrawRect({ 0, 0, 80, 12 }, false);
    std::vector<uint16_t> drawn;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 80; ++x)
            drawn.push_back(screenPixel(x, y));

    // The reference: each button shows one art at (x, 1), disabled arts
    // through the hue by red.
    std::vector<uint16_t> expected(size_t(80 * 12), 0x0001);
    auto paint = [&expected](int32_t left, const fixture::GumpArtPicture& picture, bool disabled) {
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                uint16_t pixel = picture.at(x, y);
                if (!pixel)
                    continue;
                if (disabled && pixel != 1)
                    pixel = uint16_t(0x2000 | ((pixel >> 10) & 31));
                expected[size_t(1 + y) * 80 + size_t(left + x)] = pixel;
            }
        }
    };
    paint(1, buttonArt(0), false);
    paint(12, buttonArt(1), false);
    paint(23, buttonArt(2), false);
    paint(34, buttonArt(3), false);
    paint(45, buttonArt(0), true);
    paint(56, buttonArt(1), true);
    paint(67, buttonArt(0), true) /* the hover art is never shown disabled */;

    test::writeSurfacePng(test::picturePath("buttons.png"), drawn.data(), 80, 12, 80);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(test::surfaceHash(drawn.data(), 80, 12, 80), 0xbd8c47925e1c52cfull)
        << "picture changed; see " << test::picturePath("buttons.png");
    gumpRedrawRect({}, true);
    // A default table replaces the loaded one so later tests do not see these hues.
    hueTable() = HueTable();
}

} // namespace
