/*
 * Reads a system line as it was drawn, for the system lines' table. The colours on a line window's
 * first page are compared with those its byte font's glyphs and its hue's ramp would give, both
 * turned into the page's pixel format, and the match is written as a short reading of face, font
 * and hue. expectedReading writes the reading a row's notice names in the same words, so the
 * scenario compares plain strings.
 */
#include "system_lines.h"

#include "gfx/hue_table.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "windows/journal.h"
#include "windows/overhead_text.h"

#include <set>

namespace system_lines {

namespace {

// The distinct nonzero pixels of the bark's first page; empty when that page is missing or not
// allocated.
std::set<uint16_t> pageColours(BarkGump& bark)
{
    std::set<uint16_t> colours;
    GumpPage* face = bark.page(0);
    if (face && face->isAllocated()) {
        for (uint16_t pixel : face->pixels) {
            if (pixel != 0)
                colours.insert(pixel);
        }
    }
    return colours;
}

// The colours the glyphs of `text` hold in the byte font, as a page shows them.
std::set<uint16_t> glyphColours(uint16_t font, const std::string& text)
{
    std::set<uint16_t> colours;
    const AsciiFont* loaded = asciiFont(font);
    for (unsigned char code : text) {
        // Codes below kAsciiFirstCode have no glyph, so the glyph index is the code less
        // kAsciiFirstCode; every code is skipped when the font is not loaded.
        if (!loaded || code < kAsciiFirstCode)
            continue;
        for (uint16_t pixel : loaded->glyphs[code - kAsciiFirstCode].pixels) {
            if (pixel != 0)
                colours.insert(colourInPixelFormat(pixel));
        }
    }
    return colours;
}

// The colours of a hue's ramp (hue h is entry h - 1 of the table), as a page
// shows them.
std::set<uint16_t> rampColours(uint16_t hue)
{
    std::set<uint16_t> colours;
    // Hue 0 has no ramp: the set stays empty.
    if (hue == 0)
        return colours;
    for (uint16_t colour : hueTable().entry(hue - 1).colours)
        colours.insert(colourInPixelFormat(colour));
    return colours;
}

// An empty `some` is within anything.
bool within(const std::set<uint16_t>& some, const std::set<uint16_t>& all)
{
    for (uint16_t colour : some) {
        if (!all.contains(colour))
            return false;
    }
    return true;
}

} // namespace

std::string narrowed(std::u16string_view text)
{
    std::string out;
    // One byte a unit: 0xE9 stays 0xE9, while 0x20AC becomes '?'.
    for (char16_t unit : text)
        out.push_back(unit < 0x100 ? char(unit) : '?');
    return out;
}

std::string windowText(BarkGump& window)
{
    return window.isAsciiBark() ? window.text() : narrowed(static_cast<UnicodeBarkGump&>(window).wideText());
}

std::string readWindow(BarkGump& bark, const LineCaller& row)
{
    const std::set<uint16_t> colours = pageColours(bark);
    if (colours.empty())
        return "nothing drawn";
    if (bark.isAsciiBark()) {
        std::string read = "8-bit window, font " + std::to_string(bark.font()) + ", ";
        std::set<uint16_t> glyphs = glyphColours(bark.font(), bark.text());
        // Tried before the hue, so a page using only the glyphs' own colours reads that way
        // whatever hue the row names.
        if (within(colours, glyphs))
            return read + "the glyphs' own colours";
        // The ramp joins the glyph colours, so a page mixing both still reads as hued.
        for (uint16_t colour : rampColours(row.hue))
            glyphs.insert(colour);
        if (row.hue != 0 && within(colours, glyphs))
            return read + "hue " + std::to_string(row.hue);
        return read + "other colours";
    }
    // Its text in one colour of the hue, and an outline round it (hue 0 has
    // no entry of its own: the table's first stands in).
    const int32_t entry = row.hue == 0 ? 0 : row.hue - 1;
    const uint16_t colour = colourInPixelFormat(hueTable().entry(entry).colours[UnicodeBarkGump::kTextColourIndex]);
    // Exactly two colours, one of them the hue's text colour; the other is taken as the outline.
    if (colours.size() == 2 && colours.contains(colour))
        return "UTF-16 window, outlined, hue " + std::to_string(row.hue);
    return "UTF-16 window, " + std::to_string(colours.size()) + " colours not of hue " + std::to_string(row.hue);
}

std::string readJournal(const JournalEntry& entry)
{
    return std::string(entry.wide ? "UTF-16" : "8-bit") + " line, hue " + std::to_string(entry.hue);
}

std::string expectedReading(const LineCaller& row)
{
    // Worded exactly as readWindow and readJournal, since the test compares the joined strings.
    if (row.face == Face::Unicode)
        return "UTF-16 window, outlined, hue " + std::to_string(row.hue) + "; journal: UTF-16 line, hue "
            + std::to_string(row.hue);
    return "8-bit window, font " + std::to_string(row.font) + ", "
        + (row.hue == 0 ? std::string("the glyphs' own colours") : "hue " + std::to_string(row.hue))
        + "; journal: 8-bit line, hue " + std::to_string(row.hue);
}

} // namespace system_lines
