/*
 * Draws Unicode text into a TextSurface with the glyphs and style state of the Unicode font code.
 * LinePainter narrows the caller's clip to the surface once and writes every pixel through plot,
 * so glyph bits, bold doubling, italic slant, shadow or outline edges and underlines are all
 * clipped alike. drawLine walks a string, applying caret colour codes and a selection colour per
 * character; the public line and wrapped drawers set its options from the global flags, and the
 * wrapped ones lay lines out with wrapUnicodeLines, one line height apart. The ellipsis drawer
 * turns the tail into dots once the next glyph and the dots would pass the clip's right edge.
 */
#include "text/unicode_font.h"

#include "gfx/colour_tables.h"
#include "gfx/hue_table.h"

#include <algorithm>

namespace {

// The colours of the caret codes in 5-5-5 and in 5-6-5.
struct ColourCode {
    char16_t letter;
    uint16_t colour555;
    uint16_t colour565;
};
// Letters that follow '^' to switch colour; the 5-6-5 value is used when that pixel format is set.
constexpr ColourCode kColourCodes[] = {
    { u'F', 0x319B, 0x633B },
    { u'L', 0x7FE0, 0xFFE0 },
    { u'M', 0x7C00, 0xF800 },
    { u'R', 0x4A52, 0x94B2 },
};

// Hue 54's colour 30: text in it shows '^' as it is.
constexpr int32_t kLiteralCaretHue = 54;
constexpr int32_t kLiteralCaretLevel = 30;

// Row of the underline below the line's top.
constexpr int32_t kUnderlineRow = 14;

struct LineOptions {
    bool colourCodes = false;
    bool tight = false;
    bool selection = false;
    uint16_t selectionColour = 0;
    int32_t selectionStart = 0;
    // An inclusive range of character indexes drawn in selectionColour; the default end of -1
    // selects nothing.
    int32_t selectionEnd = -1;
};

// Positions here are 64-bit: a line may start anywhere in 32 bits, and the
// glyph offsets and advances added to it must not wrap round into the clip.
class LinePainter {
public:
    LinePainter(const TextSurface& surface, const TextClip& clip)
        : m_surface(surface)
        , m_area(clipToSurface(clip, surface))
    {
    }

    void plot(int64_t x, int64_t y, uint16_t colour)
    {
        // The area lies inside the surface, so a point passing this test indexes within the width
        // x height pixels.
        if (x >= m_area.left && x < m_area.right && y >= m_area.top && y < m_area.bottom)
            m_surface.pixels[size_t(x) + size_t(m_surface.pitch) * size_t(y)] = colour;
    }

    // The underline is clipped like the glyph pixels.
    void underline(int64_t x, int64_t y, int32_t advance, uint16_t colour)
    {
        if (!isUnicodeUnderline())
            return;
        for (int32_t i = 0; i < advance; ++i)
            plot(x + i, y + kUnderlineRow, colour);
    }

    void glyph(int64_t x, int64_t y, const uint8_t* rows, int32_t xOffset, int32_t yOffset, int32_t width,
        int32_t height, uint16_t colour, bool tight, GlyphEdge edge = GlyphEdge::None)
    {
        bool italic = isUnicodeItalic();
        bool bold = isUnicodeBold();
        // Halving keeps each channel to its own bits in the page's form; on
        // a 5-6-5 page the 5-5-5 mask in that form halves a colour as the
        // 5-5-5 page would.
        const uint16_t halfMask = colourInPixelFormat(kShadowMask);
        size_t rowBytes = (size_t(width) + 7) / 8;
        if (edge != GlyphEdge::None)
            edges(x, y, rows, xOffset, yOffset, width, height, edge == GlyphEdge::Outline);
        for (int32_t r = 0; r < height; ++r) {
            const uint8_t* row = rows + rowBytes * size_t(r);
            // Italic shifts each row right by half its distance from the bottom: in a 12-row glyph
            // the top row moves 5 pixels and the bottom row none.
            int32_t shift = italic ? (height - r - 1) / 2 : 0;
            bool firstInRow = true;
            for (int32_t c = 0; c < width; ++c) {
                if (!(row[c / 8] & (0x80 >> (c % 8))))
                    continue;
                uint16_t ink = colour;
                // With tight spacing the leftmost ink pixel of each row is drawn at half
                // intensity.
                if (tight && firstInRow)
                    ink = uint16_t((colour >> 1) & halfMask);
                firstInRow = false;
                int64_t px = x + xOffset + c + shift;
                int64_t py = y + yOffset + r;
                plot(px, py, ink);
                // Bold repeats each pixel one to the right, the extra pixel styleExtra adds to the
                // advance.
                if (bold)
                    plot(px + 1, py, ink);
            }
        }
    }

private:
    // The value-1 pixels beside the ink, drawn before the ink so that ink
    // always wins: right and below for a shadow; left and above as well for
    // an outline, where the neighbour is not ink itself.
    void edges(int64_t x, int64_t y, const uint8_t* rows, int32_t xOffset, int32_t yOffset, int32_t width,
        int32_t height, bool outline)
    {
        bool italic = isUnicodeItalic();
        size_t rowBytes = (size_t(width) + 7) / 8;
        auto inked = [&](int32_t c, int32_t r) {
            return c >= 0 && r >= 0 && c < width && r < height && (rows[rowBytes * size_t(r) + size_t(c / 8)] & (0x80 >> (c % 8)));
        };
        for (int32_t r = 0; r < height; ++r) {
            int32_t shift = italic ? (height - r - 1) / 2 : 0;
            for (int32_t c = 0; c < width; ++c) {
                if (!inked(c, r))
                    continue;
                int64_t px = x + xOffset + c + shift;
                int64_t py = y + yOffset + r;
                plot(px + 1, py, 1);
                plot(px, py + 1, 1);
                if (outline) {
                    if (!inked(c - 1, r))
                        plot(px - 1, py, 1);
                    if (!inked(c, r - 1))
                        plot(px, py - 1, 1);
                }
            }
        }
    }

    const TextSurface& m_surface;
    TextClip m_area;
};

bool isLiteralCaretColour(uint16_t colour)
{
    const HueEntry* hue = textHueEntry(kLiteralCaretHue);
    return hue && hue->colours[kLiteralCaretLevel] == colour;
}

void drawLine(const TextSurface& surface, const char16_t* text, int64_t x, int64_t y, uint16_t lineColour,
    const TextClip& clip, const LineOptions& options)
{
    if (!text || !surface.pixels)
        return;
    LinePainter painter(surface, clip);
    uint16_t current = lineColour;
    for (int32_t i = 0; text[i]; ++i) {
        char16_t c = text[i];
        uint16_t colour = current;
        // The colour is chosen before any code is read, so a code changes the colour from the next
        // drawn character on.
        if (options.selection && i >= options.selectionStart && i <= options.selectionEnd)
            colour = options.selectionColour;
        if (c == u' ') {
            int32_t advance = getSpaceWidth();
            painter.underline(x, y, advance, colour);
            x += advance;
            continue;
        }
        // Codes are read only when enabled and the current colour is not the literal-caret colour.
        // '^' and a code letter switch colour, "^n" restores the line colour, and while a code
        // colour is active any other non-null letter is dropped together with its '^'; otherwise
        // '^' is drawn.
        if (options.colourCodes && c == u'^' && !isLiteralCaretColour(current)) {
            char16_t letter = text[i + 1];
            const ColourCode* code = nullptr;
            for (const ColourCode& candidate : kColourCodes)
                if (candidate.letter == letter)
                    code = &candidate;
            if (code) {
                current = isTextPixelFormat565() ? code->colour565 : code->colour555;
                ++i;
                continue;
            }
            if (letter == u'n') {
                current = lineColour;
                ++i;
                continue;
            }
            if (current != lineColour && letter) {
                ++i;
                continue;
            }
        }
        int32_t xOffset = 0, yOffset = 0, width = 0, height = 0;
        const uint8_t* rows = getUnicodeGlyph(c, xOffset, yOffset, width, height);
        // Characters without a glyph are skipped and take no space, matching unicodeDrawnAdvance.
        if (!rows)
            continue;
        painter.glyph(x, y, rows, xOffset, yOffset, width, height, colour, options.tight);
        int32_t advance = unicodeDrawnAdvance(c);
        painter.underline(x, y, advance, colour);
        x += advance;
    }
}

} // namespace

// Returns the advance taken, 0 when nothing is drawn; only this drawer offers shadow or outline
// edges.
int32_t drawUnicodeGlyph(const TextSurface& surface, const TextClip& clip, char16_t code, int32_t x, int32_t y,
    uint16_t colour, GlyphEdge edge)
{
    if (!surface.pixels)
        return 0;
    LinePainter painter(surface, clip);
    if (code == u' ') {
        int32_t advance = getSpaceWidth();
        painter.underline(x, y, advance, colour);
        return advance;
    }
    int32_t xOffset = 0, yOffset = 0, width = 0, height = 0;
    const uint8_t* rows = getUnicodeGlyph(code, xOffset, yOffset, width, height);
    if (!rows)
        return 0;
    painter.glyph(x, y, rows, xOffset, yOffset, width, height, colour, getUnicodeTightFlag(), edge);
    int32_t advance = unicodeDrawnAdvance(code);
    painter.underline(x, y, advance, colour);
    return advance;
}

void drawUnicodeTextLine(const TextSurface& surface, const char16_t* text, int32_t x, int32_t y, uint16_t colour,
    const TextClip& clip)
{
    LineOptions options;
    options.colourCodes = getUnicodeColourCodes();
    options.tight = getUnicodeTightFlag();
    drawLine(surface, text, x, y, colour, clip, options);
}

void drawUnicodeTextLineSelected(const TextSurface& surface, const char16_t* text, int32_t x, int32_t y,
    uint16_t colour, const TextClip& clip, uint16_t selectionColour, int32_t selectionStart, int32_t selectionEnd)
{
    LineOptions options;
    // Colour codes stay off here, so carets are drawn as typed.
    options.tight = getUnicodeTightFlag();
    options.selection = true;
    options.selectionColour = selectionColour;
    options.selectionStart = selectionStart;
    options.selectionEnd = selectionEnd;
    drawLine(surface, text, x, y, colour, clip, options);
}

void drawUnicodeTextEllipsis(const TextSurface& surface, const char16_t* text, int32_t x, int32_t y, uint16_t colour,
    const TextClip& clip)
{
    if (!text || !surface.pixels)
        return;
    int32_t sum = 0, lineHeight = 0, zero = 0;
    measureUnicodeText(text, sum, lineHeight, zero);
    // When the whole measured text fits between x and the clip's right edge it is drawn as an
    // ordinary line, colour codes included.
    if (int64_t(clip.right) - x >= sum) {
        drawUnicodeTextLine(surface, text, x, y, colour, clip);
        return;
    }
    int32_t dotsWidth = measureUnicodeString(u"...");
    int32_t extra = (isUnicodeBold() ? 1 : 0) + (isUnicodeItalic() ? 1 : 0);
    LinePainter painter(surface, clip);
    int64_t penX = x;
    bool cutting = false;
    int32_t dots = 0;
    for (int32_t i = 0; text[i] && dots < 3; ++i) {
        char16_t c = text[i];
        int32_t xOffset = 0, yOffset = 0, width = 0, height = 0;
        getUnicodeGlyph(c, xOffset, yOffset, width, height);
        // Cutting starts at the first character whose glyph plus the dots' width would pass the
        // right edge; that character and the ones after it become dots, up to three, fewer if the
        // text ends first.
        if (!cutting && penX + xOffset + width + dotsWidth > clip.right)
            cutting = true;
        if (cutting) {
            c = u'.';
            ++dots;
        }
        const uint8_t* rows = getUnicodeGlyph(c, xOffset, yOffset, width, height);
        if (c != u' ' && !rows)
            continue;
        if (rows)
            painter.glyph(penX, y, rows, xOffset, yOffset, width, height, colour, false);
        // This advance ignores the tight flag; for a blank, whose reported width is the space
        // width, it comes to that width plus 1 and the style extra.
        int32_t advance = xOffset + width + 1 + extra;
        painter.underline(penX, y, advance, colour);
        penX += advance;
    }
}

void drawUnicodeTextWrapped(const TextSurface& surface, int32_t width, const char16_t* text, int32_t x, int32_t y,
    uint16_t colour, const TextClip& clip, bool centre)
{
    int64_t top = y;
    for (const UnicodeWrappedLine& line : wrapUnicodeLines(text, width)) {
        int64_t lineX = x;
        if (centre) {
            int32_t lineWidth = 0, height = 0, zero = 0;
            measureUnicodeText(line.text.c_str(), lineWidth, height, zero);
            // Example: width 200 and a 120-pixel line start 40 pixels right of x.
            lineX = int64_t(x) + (int64_t(width) - lineWidth) / 2;
        }
        // Tops are summed in 64 bits and clamped, so lines far below a large y stay off the
        // surface instead of wrapping round onto it.
        drawUnicodeTextLine(surface, line.text.c_str(), clampedPosition(lineX), clampedPosition(top), colour, clip);
        top += kUnicodeLineHeight;
    }
}

void drawUnicodeTextWrappedSelected(const TextSurface& surface, int32_t width, const char16_t* text, int32_t x,
    int32_t y, uint16_t colour, const TextClip& clip, uint16_t selectionColour, int32_t selectionStart,
    int32_t selectionEnd)
{
    int64_t top = y;
    for (const UnicodeWrappedLine& line : wrapUnicodeLines(text, width)) {
        // Selection indexes are shifted into each line's own numbering; an index on a dropped
        // blank or line end matches no drawn character.
        drawUnicodeTextLineSelected(surface, line.text.c_str(), x, clampedPosition(top), colour, clip, selectionColour,
            selectionStart - line.sourceStart, selectionEnd - line.sourceStart);
        top += kUnicodeLineHeight;
    }
}
