#pragma once
// What a player reads off a shown picture: a line of text (or a piece of
// gump art) drawn as the program draws it, looked for in the picture. A
// text found whole stands unhidden where it was drawn; one that nothing
// touches has only the face it is drawn on round it. For the tests that run
// the whole program; main thread only (the fonts and art are the program's).

#include "gfx/screen_rect.h"
#include "support/shown_picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

// The pixels a drawing leaves, cut to what it drew: kUndrawn where it drew
// nothing.
struct DrawnPattern {
    static constexpr uint16_t kUndrawn = 0xFFFF;

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels; // row by row, `width` apart

    uint16_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool drawsAt(int32_t x, int32_t y) const { return at(x, y) != kUndrawn; }
};

// A line of an ASCII font in a hue, or the text wrapped to `wrapWidth`
// pixels as a window wraps it (0: one line).
DrawnPattern drawnAsciiText(int32_t font, int32_t hue, const std::string& text, int32_t wrapWidth = 0);
// Texts of an ASCII font in a hue drawn along one baseline, each from its x:
// what a window draws where texts meet (a value over a rule).
struct PlacedText {
    int32_t x;
    std::string text;
};
DrawnPattern drawnAsciiTexts(int32_t font, int32_t hue, const std::vector<PlacedText>& texts);
// A gump art as drawn with its transparent pixels left out.
DrawnPattern drawnGumpArt(int32_t art);

// Where the pattern shows whole inside `region` of the picture: the
// rectangle of the picture it covers, the uppermost and then leftmost place
// when it shows twice.
std::optional<ScreenRect> findDrawn(const ShownPicture& picture, const ScreenRect& region, const DrawnPattern& pattern);
// Whether nothing touches the pattern found at `at`: within `margin` pixels
// round it every pixel it did not draw is of one colour, the face it stands
// on (no frame, field or swatch reaches it).
bool standsClear(const ShownPicture& picture, const ScreenRect& at, const DrawnPattern& pattern, int32_t margin);

} // namespace test
