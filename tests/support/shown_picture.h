#pragma once
// What a headless display shows, read back as one picture, for the tests
// that run the whole program and keep what it showed: as a PNG beside the
// build for a person to look at, and as a hash for a golden.

#include "platform/headless/headless_display.h"
#include "gfx/screen_rect.h"
#include "support/png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace test {

struct ShownPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels; // row by row, `width` apart

    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads the picture back. The reading and the helpers below that go over
// every pixel live in the support library, which is optimised as the client
// code is: the test programs' own sources are not, and a whole-screen pass
// compiled unoptimised costs a headless session more than the program does.
ShownPicture shownPicture(const platform::HeadlessDisplay& display);

// Writes the picture as `fileName` in the pictures folder and returns its hash.
uint64_t keepPicture(const ShownPicture& picture, const std::string& fileName);

// How many pixels of `a` differ from those of `b` (all of them when the
// sizes differ), leaving out the pixels inside any of `leftOut`.
int64_t differingPixels(const ShownPicture& a, const ShownPicture& b, std::span<const ScreenRect> leftOut = {});

// The contrast ratio from which text reads well.
inline constexpr double kReadableContrast = 3.0;

// How well text of a 5-5-5 colour reads in a rectangle of a picture (left,
// top inclusive; right, bottom exclusive): the contrast ratio, from 1 to 21,
// between the colour's luminance and that of the rectangle's commonest other
// colour, the background the text stands on. 0 when the rectangle holds no
// pixel of the colour.
double textContrast(
    const ShownPicture& picture, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t textColour);

// Whether a screen a test waits for has settled, judged by what the display
// shows rather than by a count of updates: once the awaited state holds, the
// display must present the same picture twice, or present nothing while
// several frames are composed (an unchanged screen sends nothing, so the
// picture shown is the screen). A frame presented before the
// state was reached, or while the program was still filling the screen,
// does not count, however slowly the frames come. Main thread only.
class ScreenSettle {
public:
    bool settled(bool state, const platform::HeadlessDisplay& display);

private:
    // Looks (one an update, a frame every other update) without a present
    // after which an unchanging screen counts as shown.
    static constexpr int32_t kQuietLooks = 8;
    int32_t m_seenPresent = -1;
    int32_t m_quietLooks = 0;
    bool m_hasHash = false;
    uint64_t m_hash = 0;
};

} // namespace test
