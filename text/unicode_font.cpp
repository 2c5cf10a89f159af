/*
 * Loads up to three font files and answers glyph, width, line-break and caret questions from them,
 * all through one file-scoped state. A font's bytes start with an offset table indexed by
 * character code, 4 bytes per code; an entry points past the table to a header of four signed
 * bytes (x offset, y offset, width, height) followed by 1-bit rows padded to whole bytes. Most
 * queries call ensureLoaded first, so the files are read on first use. The font and style flags
 * set by pushUnicodeStyle shape every advance. Wrapping builds on findUnicodeLineBreak, and
 * wrapped measurement and caret placement build on the wrapped lines.
 */
#include "text/unicode_font.h"

#include "core/byte_cursor.h"
#include "core/text_lines.h"
#include "core/wide_text.h"
#include "data/client_file_path.h"
#include "data/data_files.h"
#include "data/file_manager.h"
#include "platform/message_box.h"

#include <algorithm>
#include <memory>

namespace {

struct FontBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct UnicodeTextState {
    // Bytes of each font, null where absent; glyph look-ups read only these.
    FontBytes fonts[kUnicodeFontCount];
    // Owns the mapping behind a font read by loadUnicodeFonts; installUnicodeFont resets it, so
    // bytes installed directly are not owned here.
    std::unique_ptr<MappedFile> mappings[kUnicodeFontCount];
    int32_t font = 0;
    uint32_t style = 0;
    // One level of saving: a second pushUnicodeStyle before popUnicodeStyle overwrites the first
    // saved pair.
    int32_t savedFont = 0;
    uint32_t savedStyle = 0;
    // Advance of a blank, which skips the glyph look-up everywhere in this file.
    int32_t blankWidth = 8;
    bool tight = false;
    bool colourCodes = false;
    bool loaded = false;
};

UnicodeTextState g_state;

bool isPresent(int32_t font)
{
    return font >= 0 && font < kUnicodeFontCount && g_state.fonts[font].data;
}

int32_t presentOrZero(int32_t font)
{
    // Falls back to font 0, which may itself be absent; lookUpGlyph then finds no data and reports
    // no glyph.
    return isPresent(font) ? font : 0;
}

void ensureLoaded()
{
    if (!g_state.loaded)
        loadUnicodeFonts();
}

struct GlyphView {
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* rows = nullptr;
    bool present = false;
};

// The glyph of code in the current font, checked against the file: its
// offset must lie after the table and its rows inside the file, and its sizes
// must not be negative.
GlyphView lookUpGlyph(char16_t code)
{
    GlyphView glyph;
    const FontBytes& font = g_state.fonts[presentOrZero(g_state.font)];
    if (!font.data)
        return glyph;
    ByteCursor cursor({ font.data, font.size });
    // The entry for a code sits at code * 4; an offset that points into the table or past the file
    // gives no glyph.
    cursor.seek(size_t(code) * 4);
    int32_t offset = cursor.readI32();
    if (offset <= 0 || size_t(offset) < kUnicodeOffsetTableSize || !cursor.seek(size_t(offset)))
        return glyph;
    int32_t xOffset = cursor.readI8();
    int32_t yOffset = cursor.readI8();
    int32_t width = cursor.readI8();
    int32_t height = cursor.readI8();
    if (cursor.failed() || width < 0 || height < 0)
        return glyph;
    // Example: width 10 needs 2 bytes per row, so a 10 x 12 glyph needs 24 bytes after its header.
    size_t rowBytes = (size_t(width) + 7) / 8;
    if (rowBytes * size_t(height) > cursor.remaining())
        return glyph;
    glyph.xOffset = xOffset;
    glyph.yOffset = yOffset;
    glyph.width = width;
    glyph.height = height;
    glyph.rows = font.data + cursor.position();
    glyph.present = true;
    return glyph;
}

int32_t styleExtra()
{
    // Bold and italic each widen a glyph by one pixel when drawn, so each adds one to the advance.
    return (isUnicodeBold() ? 1 : 0) + (isUnicodeItalic() ? 1 : 0);
}

// An absent glyph reads as an empty one here: 1 pixel plus the style's extra.
int32_t glyphAdvance(const GlyphView& glyph)
{
    // Example: x offset 1, width 6, bold, not tight: 1 + 6 + 1 + 1 = 9 pixels.
    return glyph.xOffset + glyph.width + 1 - (g_state.tight ? 1 : 0) + styleExtra();
}

} // namespace

// Unlike unicodeCharAdvance, a missing glyph advances 0 here, matching the drawing code, which
// skips it; this function does not call ensureLoaded.
int32_t unicodeDrawnAdvance(char16_t code)
{
    if (code == u' ')
        return g_state.blankWidth;
    GlyphView glyph = lookUpGlyph(code);
    return glyph.present ? glyphAdvance(glyph) : 0;
}

void loadUnicodeFonts()
{
    unloadUnicodeFonts();
    static const char* const kNames[kUnicodeFontCount] = { "unifont.mul", "unifont1.mul", "unifont2.mul" };
    FileManager& files = fileManager();
    for (int32_t font = 0; font < kUnicodeFontCount; ++font) {
        // The stream only finds where the file manager resolves the name; the path is read from
        // its open-file list before the stream is closed.
        FILE* stream = files.open(kNames[font], "rb");
        if (!stream) {
            notePassedOverFiles({ kNames[font] }, "missing");
            continue;
        }
        std::string path;
        for (const OpenFileEntry& entry : files.openFiles()) {
            if (entry.handle == stream)
                path = entry.path;
        }
        files.close(stream);
        // Mapped where the file manager found it; a failed mapping shows its
        // error box and leaves the font absent.
        auto mapping = std::make_unique<MappedFile>(path);
        // installUnicodeFont resets the slot's mapping before storing the bytes, so the new
        // mapping is moved in only after it succeeds; otherwise it is destroyed here.
        if (mapping->map(true) && installUnicodeFont(font, mapping->base(), mapping->size()))
            g_state.mappings[font] = std::move(mapping);
    }
    g_state.loaded = true;
}

void unloadUnicodeFonts()
{
    for (int32_t font = 0; font < kUnicodeFontCount; ++font) {
        g_state.fonts[font] = {};
        g_state.mappings[font].reset();
    }
    g_state.loaded = false;
}

bool areUnicodeFontsLoaded()
{
    return g_state.loaded;
}

bool hasAnyUnicodeFont()
{
    ensureLoaded();
    for (const FontBytes& font : g_state.fonts) {
        if (font.data)
            return true;
    }
    return false;
}

bool installUnicodeFont(int32_t font, const uint8_t* data, size_t size)
{
    if (font < 0 || font >= kUnicodeFontCount)
        return false;
    g_state.mappings[font].reset();
    g_state.fonts[font] = {};
    // Marks the state loaded even when the bytes are refused, so a later ensureLoaded does not
    // replace directly installed fonts with the files.
    g_state.loaded = true;
    // The size must cover the offset table, since glyph offsets are only accepted past it.
    if (!data || size < kUnicodeOffsetTableSize)
        return false;
    g_state.fonts[font] = { data, size };
    return true;
}

void selectUnicodeFont(int32_t font)
{
    g_state.font = presentOrZero(font);
}

int32_t getUnicodeFont()
{
    return g_state.font;
}

void pushUnicodeStyle(uint32_t style)
{
    g_state.savedFont = g_state.font;
    g_state.savedStyle = g_state.style;
    g_state.style = style;
    // Small selects font 2, big and heading styles font 0, any other style font 1; an absent font
    // falls back to 0.
    int32_t font = 1;
    if (style & UnicodeStyle::kSmall)
        font = 2;
    else if (style & (UnicodeStyle::kBig | UnicodeStyle::kH1 | UnicodeStyle::kH2 | UnicodeStyle::kH3))
        font = 0;
    g_state.font = presentOrZero(font);
}

void popUnicodeStyle()
{
    g_state.font = presentOrZero(g_state.savedFont);
    g_state.style = g_state.savedStyle;
}

uint32_t getUnicodeStyle()
{
    return g_state.style;
}

bool isUnicodeAlignRight()
{
    return g_state.style & UnicodeStyle::kAlignRight;
}

bool isUnicodeAlignCentre()
{
    return g_state.style & UnicodeStyle::kCentred;
}

bool isUnicodeItalic()
{
    return g_state.style & UnicodeStyle::kItalicGroup;
}

bool isUnicodeBold()
{
    return g_state.style & UnicodeStyle::kBoldGroup;
}

bool isUnicodeUnderline()
{
    return g_state.style & UnicodeStyle::kUnderlineGroup;
}

int32_t getSpaceWidth()
{
    return g_state.blankWidth;
}

void setSpaceWidth(int32_t width)
{
    // A width outside 1..20 is reported in a message box but still stored.
    if (width < 1 || width > 20)
        platform::showMessageBox("", "Unreasonable width of space character.");
    g_state.blankWidth = width;
}

void setUnicodeTightFlag(bool on)
{
    g_state.tight = on;
}

bool getUnicodeTightFlag()
{
    return g_state.tight;
}

void setUnicodeColourCodes(bool on)
{
    g_state.colourCodes = on;
}

bool getUnicodeColourCodes()
{
    return g_state.colourCodes;
}

const uint8_t* getUnicodeGlyph(char16_t code, int32_t& xOffset, int32_t& yOffset, int32_t& width, int32_t& height)
{
    ensureLoaded();
    xOffset = yOffset = width = height = 0;
    // A blank gives null with width set to the blank width, so callers tell a blank from a missing
    // glyph by the code, not by the pointer.
    if (code == u' ') {
        width = g_state.blankWidth;
        return nullptr;
    }
    GlyphView glyph = lookUpGlyph(code);
    if (!glyph.present)
        return nullptr;
    xOffset = glyph.xOffset;
    yOffset = glyph.yOffset;
    width = glyph.width;
    height = glyph.height;
    return glyph.rows;
}

bool hasUnicodeGlyph(char16_t code)
{
    ensureLoaded();
    return code == u' ' || lookUpGlyph(code).present;
}

int32_t unicodeCharAdvance(char16_t code)
{
    ensureLoaded();
    if (code == u' ')
        return g_state.blankWidth;
    // Used for measuring and breaking; a missing glyph still takes space here, unlike
    // unicodeDrawnAdvance.
    return glyphAdvance(lookUpGlyph(code));
}

int32_t measureUnicodeString(const char16_t* text)
{
    return measureUnicodeChars(wstrLen(text), text);
}

int32_t measureUnicodeChars(int32_t count, const char16_t* text)
{
    int32_t width = 0;
    // Stops at count or at the first null character, whichever comes first.
    for (int32_t i = 0; text && i < count && text[i]; ++i)
        width += unicodeCharAdvance(text[i]);
    return width;
}

void measureUnicodeText(const char16_t* text, int32_t& width, int32_t& height, int32_t& zero)
{
    // Uses drawn advances, so a missing glyph counts 0; the text is taken as one line, so height
    // is the fixed line height and zero is always 0.
    ensureLoaded();
    width = 0;
    for (int32_t i = 0; text && text[i]; ++i)
        width += unicodeDrawnAdvance(text[i]);
    height = kUnicodeLineHeight;
    zero = 0;
}

// Returns the index of the last character of the first line, -1 for an empty first line, or -2
// when no break is needed. Example with every advance 5 and width 12 on "ab cd": a sums 5, b 10,
// the blank at index 2 makes index 1 a candidate, and 15 exceeds 12, so 1 is returned and the line
// is "ab".
int32_t findUnicodeLineBreak(const char16_t* text, int32_t width)
{
    ensureLoaded();
    int32_t sum = 0;
    int32_t candidate = -1;
    bool hasCandidate = false;
    for (int32_t i = 0; text && text[i]; ++i) {
        char16_t c = text[i];
        // Breaks are taken only from index 2 on, so a line broken at a candidate keeps at least
        // two characters.
        if (i >= 2 && (c == u' ' || canBreakBetween(text[i - 1], c))) {
            candidate = i - 1;
            hasCandidate = true;
        }
        // A line end ends the line before it whatever the width; at index 0 it yields -1, an empty
        // line.
        if (c == u'\n' || c == u'\r')
            return i - 1;
        sum += unicodeCharAdvance(c);
        if (sum > width) {
            if (hasCandidate)
                return candidate;
            return i > 0 ? i - 1 : -2;
        }
    }
    return -2;
}

// Counts characters whose running advance stays strictly below width; example: advances 4, 4, 4
// and width 12 give 2.
int32_t fitUnicodeChars(const char16_t* text, int32_t width)
{
    int32_t sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; text && text[i]; ++i) {
        sum += unicodeCharAdvance(text[i]);
        if (sum >= width)
            break;
        ++count;
    }
    return count;
}

// Each line records its text, where it starts in the source and how many source characters it
// consumes, including a blank or line end left out of its text; caret and selection code map
// source indexes through these.
std::vector<UnicodeWrappedLine> wrapUnicodeLines(const char16_t* text, int32_t width)
{
    std::vector<UnicodeWrappedLine> lines;
    if (!text)
        return lines;
    std::u16string copy(text);
    int32_t start = 0;
    for (;;) {
        const char16_t* rest = copy.c_str() + start;
        int32_t restLength = int32_t(copy.size()) - start;
        int32_t end = findUnicodeLineBreak(rest, width);
        // A line holds at most kUnicodeMaxLineChars characters; a longer one
        // is broken there.
        if (end == -2 && restLength <= kUnicodeMaxLineChars) {
            lines.push_back({ std::u16string(rest, size_t(restLength)), start, restLength });
            break;
        }
        // A text that would fit but is longer than the limit, or a break past the limit, is cut at
        // kUnicodeMaxLineChars characters.
        if (end == -2 || end + 1 > kUnicodeMaxLineChars)
            end = kUnicodeMaxLineChars - 1;
        int32_t next = end + 1;
        // The blank the line broke at goes with it, and so does a line end:
        // CR LF as one, like a lone CR or LF.
        if (next < restLength && rest[next] == u' ')
            ++next;
        else if (next < restLength)
            next += int32_t(lineEndLength(std::u16string_view(rest, size_t(restLength)), size_t(next)));
        lines.push_back({ std::u16string(rest, size_t(end + 1)), start, next });
        start += next;
    }
    return lines;
}

void measureUnicodeTextWrapped(const char16_t* text, int32_t width, int32_t& maxWidth, int32_t& height, int32_t& zero)
{
    ensureLoaded();
    maxWidth = 0;
    zero = 0;
    std::vector<UnicodeWrappedLine> lines = wrapUnicodeLines(text, width);
    for (const UnicodeWrappedLine& line : lines) {
        int32_t lineWidth = 0, unusedHeight = 0, unused = 0;
        measureUnicodeText(line.text.c_str(), lineWidth, unusedHeight, unused);
        maxWidth = std::max(maxWidth, lineWidth);
    }
    height = kUnicodeLineHeight * int32_t(lines.size());
}

// Picks the first line whose consumed range passes index, or the last line, and sums the drawn
// advances before index on it; an index on a dropped blank or line end lands at that line's end.
// Null text leaves x and y at 0.
void unicodeCaretPosition(int32_t index, const char16_t* text, int32_t width, int32_t& x, int32_t& y)
{
    ensureLoaded();
    x = y = 0;
    std::vector<UnicodeWrappedLine> lines = wrapUnicodeLines(text, width);
    for (size_t k = 0; k < lines.size(); ++k) {
        const UnicodeWrappedLine& line = lines[k];
        if (k + 1 == lines.size() || index < line.sourceStart + line.sourceLength) {
            int32_t before = std::clamp(index - line.sourceStart, 0, int32_t(line.text.size()));
            for (int32_t i = 0; i < before; ++i)
                x += unicodeDrawnAdvance(line.text[size_t(i)]);
            y = kUnicodeLineHeight * int32_t(k);
            return;
        }
    }
}

// Returns the largest character count whose caret position lies within maxX and maxY, trying
// lengths from the whole text down; 0 when none fits.
int32_t fitUnicodeTextBox(const char16_t* text, int32_t width, int32_t maxX, int32_t maxY)
{
    for (int32_t n = wstrLen(text); n > 0; --n) {
        int32_t x = 0, y = 0;
        unicodeCaretPosition(n, text, width, x, y);
        if (x <= maxX && y <= maxY)
            return n;
    }
    return 0;
}
