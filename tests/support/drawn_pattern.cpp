/*
 * Renders ASCII text or gump art the way the program draws it into a scratch 16-bit buffer
 * prefilled with kUndrawn, then crops the result to the drawn bounding box. findDrawn slides that
 * pattern over a region of a shown picture, matching only the drawn pixels. standsClear then
 * checks that the pixels around a found match are all one colour.
 */
#include "support/drawn_pattern.h"

#include "gfx/blit_target.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_painters.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"

#include <algorithm>

namespace test {

namespace {

// Cuts a drawing to the rectangle of what it drew.
DrawnPattern cutToDrawn(const std::vector<uint16_t>& pixels, int32_t width, int32_t height)
{
    // The bounds start inverted, so the first drawn pixel sets all four; one pixel at (3,2) gives
    // left 3, top 2, right 4, bottom 3, a 1×1 pattern.
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (pixels[size_t(y) * size_t(width) + size_t(x)] != DrawnPattern::kUndrawn) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    DrawnPattern pattern;
    // Nothing drawn leaves left at width and right at 0, giving an empty pattern of width 0.
    if (left >= right)
        return pattern;
    pattern.width = right - left;
    pattern.height = bottom - top;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            pattern.pixels.push_back(pixels[size_t(y) * size_t(width) + size_t(x)]);
    return pattern;
}

bool showsAt(const ShownPicture& picture, int32_t left, int32_t top, const DrawnPattern& pattern)
{
    for (int32_t y = 0; y < pattern.height; ++y)
        for (int32_t x = 0; x < pattern.width; ++x)
            if (pattern.drawsAt(x, y) && (picture.at(left + x, top + y) & 0x7FFF) != (pattern.at(x, y) & 0x7FFF))
                return false;
    return true;
}

} // namespace

DrawnPattern drawnAsciiText(int32_t font, int32_t hue, const std::string& text, int32_t wrapWidth)
{
    int32_t width = 0, height = 0, baseline = 0;
    if (wrapWidth > 0)
        wrapAsciiText(font, text.c_str(), wrapWidth, width, height, baseline, 0);
    else
        measureAsciiText(font, text.c_str(), width, height, baseline);
    // A text that measures zero still gets a one-pixel buffer to draw into.
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint16_t> pixels(size_t(width) * size_t(height), DrawnPattern::kUndrawn);
    const TextSurface surface { pixels.data(), width, width, height };
    if (wrapWidth > 0)
        drawAsciiTextWrapped(0, 0, font, hue, text.c_str(), wrapWidth, surface, wholeSurface(surface), 0, 0, false);
    else
        drawAsciiText(0, baseline, font, hue, text.c_str(), surface, wholeSurface(surface));
    return cutToDrawn(pixels, width, height);
}

DrawnPattern drawnAsciiTexts(int32_t font, int32_t hue, const std::vector<PlacedText>& texts)
{
    // Starting with left 0 and right 1 keeps x 0 inside a canvas at least one pixel wide. Texts at
    // x -5 (width 10) and x 20 (width 8) give left -5, right 28 and width 33; they are drawn at x
    // 0 and 25.
    int32_t left = 0, right = 1, height = 1, baseline = 0;
    for (const PlacedText& placed : texts) {
        int32_t width = 0, textHeight = 0, textBaseline = 0;
        measureAsciiText(font, placed.text.c_str(), width, textHeight, textBaseline);
        left = std::min(left, placed.x);
        right = std::max(right, placed.x + width);
        height = std::max(height, textHeight);
        baseline = std::max(baseline, textBaseline);
    }
    // Room below the baseline for whatever a glyph draws there.
    const int32_t width = right - left;
    // The canvas height becomes the tallest text's height plus the largest baseline, and every
    // text is drawn on that one baseline.
    height += baseline;
    std::vector<uint16_t> pixels(size_t(width) * size_t(height), DrawnPattern::kUndrawn);
    const TextSurface surface { pixels.data(), width, width, height };
    for (const PlacedText& placed : texts)
        drawAsciiText(placed.x - left, baseline, font, hue, placed.text.c_str(), surface, wholeSurface(surface));
    return cutToDrawn(pixels, width, height);
}

DrawnPattern drawnGumpArt(int32_t art)
{
    const GumpArtSize size = gumpArtSize(art);
    const int32_t width = std::max(size.width, 1);
    const int32_t height = std::max(size.height, 1);
    std::vector<uint16_t> pixels(size_t(width) * size_t(height), DrawnPattern::kUndrawn);
    // With the transparent span copier, pixels the art leaves transparent stay kUndrawn and are
    // cropped away.
    drawGumpArt(copySpanTransparent, art, BlitTarget::surface(pixels.data(), width, height, width), 0, 0);
    return cutToDrawn(pixels, width, height);
}

std::optional<ScreenRect> findDrawn(const ShownPicture& picture, const ScreenRect& region, const DrawnPattern& pattern)
{
    // An empty pattern is never reported as found.
    if (pattern.width == 0)
        return std::nullopt;
    const int32_t left = std::max(region.left, 0);
    const int32_t top = std::max(region.top, 0);
    // right and bottom are the last top-left corners at which the pattern still fits inside both
    // the region and the picture. For picture width 640, region right 700 and pattern width 40,
    // the last x is 600; a pattern wider than that space gives no positions at all.
    const int32_t right = std::min(region.right, picture.width) - pattern.width;
    const int32_t bottom = std::min(region.bottom, picture.height) - pattern.height;
    // The row-by-row scan returns the first match, which is the uppermost and then leftmost one.
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (showsAt(picture, x, y, pattern))
                return ScreenRect { x, y, x + pattern.width, y + pattern.height };
    return std::nullopt;
}

bool standsClear(const ShownPicture& picture, const ScreenRect& at, const DrawnPattern& pattern, int32_t margin)
{
    // The first non-pattern pixel in the scanned box sets the face, and every later one must match
    // it in its low 15 bits. Undrawn pixels inside `at` count as well, and the box is clamped to
    // the picture.
    bool hasFace = false;
    uint16_t face = 0;
    for (int32_t y = std::max(at.top - margin, 0); y < std::min(at.bottom + margin, picture.height); ++y)
        for (int32_t x = std::max(at.left - margin, 0); x < std::min(at.right + margin, picture.width); ++x) {
            const bool inside = x >= at.left && x < at.right && y >= at.top && y < at.bottom;
            if (inside && pattern.drawsAt(x - at.left, y - at.top))
                continue;
            const uint16_t colour = picture.at(x, y) & 0x7FFF;
            if (hasFace && colour != face)
                return false;
            face = colour;
            hasFace = true;
        }
    return true;
}

} // namespace test
