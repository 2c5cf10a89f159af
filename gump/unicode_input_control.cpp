/*
 * Supplies TextEntryCore's measuring and drawing hooks for a Unicode text entry that uses Unicode
 * font 1. Each measuring hook that builds an EntryFont selects that font only for its own call and
 * restores the previous font on return. baselineOffset, drawLine, drawWrapped, drawCaret,
 * lineWidth and wrappedCaret select no font themselves and use whichever one is current, such as
 * the one render's EntryFont sets. render repaints page 0's background and then the text in the
 * hue's colour 1, converted to the page's pixel format. Cut text instead goes through the ASCII
 * font m_font in m_hue.
 */
#include "gump/unicode_input_control.h"

#include "core/wide_text.h"
#include "gfx/hue_table.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"

namespace {

// Unicode font 1 for the life of the object; the caller's font comes back.
class EntryFont {
public:
    // Saves the current font before switching; the destructor puts it back, so nested scopes
    // restore in reverse order.
    EntryFont()
        : m_previous(getUnicodeFont())
    {
        selectUnicodeFont(UnicodeInputControl::kUnicodeFont);
    }
    ~EntryFont() { selectUnicodeFont(m_previous); }
    // Not copyable, so a saved font is restored by exactly one object.
    EntryFont(const EntryFont&) = delete;
    EntryFont& operator=(const EntryFont&) = delete;

private:
    int32_t m_previous;
};

// Colour 1 of a hue; hues outside the table draw white.
uint16_t hueColour(int32_t hue)
{
    const HueEntry* entry = textHueEntry(hue);
    return entry ? entry->colours[1] : uint16_t(0x7FFF);
}

} // namespace

// Delegates to the size constructor with the art's size, then switches to the art background and
// renders again so the face shows the art.
UnicodeInputControl::UnicodeInputControl(int32_t x, int32_t y, const EntryArt& art, int32_t mode, int32_t maxLength,
    int32_t font, int32_t hue, bool editable, bool centred)
    : UnicodeInputControl(x, y, entrySizeOfArt(art), mode, maxLength, font, hue, editable, centred)
{
    useArtBackground(art);
    render();
}

// Width and height pass through uint16_t, so a negative size wraps around; for example -1 becomes
// 65535.
UnicodeInputControl::UnicodeInputControl(int32_t x, int32_t y, const EntrySize& size, int32_t mode,
    int32_t maxLength, int32_t font, int32_t hue, bool editable, bool centred)
    : TextEntryCore(x, y, int32_t(uint16_t(size.width)), int32_t(uint16_t(size.height)), mode, maxLength, kCapacity)
    , m_font(font)
    , m_hue(hue)
    , m_colour(hueColour(hue))
{
    setTypeName("UnicodeInputControl gump");
    addKind(GumpKind::UnicodeInputControl);
    startSizeForm(editable, centred, size.threeSlice);
    render();
}

void UnicodeInputControl::render()
{
    if (!page(0)->isAllocated())
        return;
    EntryFont font;
    paintBackground();
    // The colours are kept 5-5-5; the page takes them in its own form.
    const uint16_t ink = colourInPixelFormat(m_colour);
    // In number mode, paintText's second colour comes from kNumberCaretHue; otherwise both colours
    // are the same ink.
    paintText(ink, isNumberMode() ? colourInPixelFormat(hueColour(kNumberCaretHue)) : ink);
}

int32_t UnicodeInputControl::measureChars(int32_t count, const std::u16string& text)
{
    EntryFont font;
    return measureUnicodeChars(count, text.c_str());
}

int32_t UnicodeInputControl::fitChars(const std::u16string& text, int32_t width)
{
    EntryFont font;
    return fitUnicodeChars(text.c_str(), width);
}

int32_t UnicodeInputControl::charWidth(char16_t unit)
{
    EntryFont font;
    return unicodeCharAdvance(unit);
}

int32_t UnicodeInputControl::charInBox(const std::u16string& text, int32_t width, int32_t x, int32_t y)
{
    EntryFont font;
    return fitUnicodeTextBox(text.c_str(), width, x, y);
}

bool UnicodeInputControl::overflowsBox(const std::u16string& textWithCaret)
{
    EntryFont font;
    int32_t measuredWidth = 0;
    int32_t measuredHeight = 0;
    int32_t zero = 0;
    if (options.multiLine) {
        // In multi-line mode the text wraps at the width less 6 and overflows once the height
        // reaches the box height (>=); a 20-high box overflows at a measured 20.
        measureUnicodeTextWrapped(textWithCaret.c_str(), width() - 6, measuredWidth, measuredHeight, zero);
        return measuredHeight >= height();
    }
    measureUnicodeText(textWithCaret.c_str(), measuredWidth, measuredHeight, zero);
    // A single line overflows once its width reaches width()-6; a 100-wide box overflows at 94.
    return measuredWidth >= width() - 6;
}

bool UnicodeInputControl::hasGlyph(uint32_t code)
{
    EntryFont font;
    // Code points above 0xFFFF are refused without a lookup, since a char16_t cannot hold them.
    return code <= 0xFFFF && hasUnicodeGlyph(char16_t(code));
}

int32_t UnicodeInputControl::baselineOffset()
{
    int32_t unusedWidth = 0;
    int32_t unusedHeight = 0;
    int32_t offset = 0;
    // The third output of measuring "Aq" becomes the offset.
    measureUnicodeText(u"Aq", unusedWidth, unusedHeight, offset);
    return offset;
}

void UnicodeInputControl::drawLine(int32_t x, int32_t y, const std::u16string& text, int32_t ink, const TextClip& clip)
{
    // The ink is narrowed to 16 bits for the font call.
    drawUnicodeTextLine(page(0)->surface(), text.c_str(), x, y, uint16_t(ink), clip);
}

void UnicodeInputControl::drawWrapped(
    int32_t x, int32_t y, const std::u16string& text, int32_t wrapWidth, int32_t ink, const TextClip& clip)
{
    drawUnicodeTextWrapped(page(0)->surface(), wrapWidth, text.c_str(), x, y, uint16_t(ink), clip, false);
}

void UnicodeInputControl::drawCut(int32_t x, int32_t y, const std::u16string& text, int32_t, const TextClip& clip)
{
    // Cut text goes through the ASCII font, on its own baseline, in the hue.
    int32_t unusedWidth = 0;
    int32_t unusedHeight = 0;
    int32_t baseline = 0;
    // The baseline comes from measuring "Aq" in m_font, and the ink argument is unused because the
    // text is drawn in m_hue.
    measureAsciiText(m_font, "Aq", unusedWidth, unusedHeight, baseline);
    drawWideTextAsciiFont(x, y + baseline, m_font, m_hue, text.c_str(), page(0)->surface(), clip);
}

void UnicodeInputControl::drawCaret(int32_t x, int32_t y, int32_t ink, const TextClip& clip)
{
    // The caret is an underscore glyph drawn at the given position.
    drawUnicodeTextLine(page(0)->surface(), u"_", x, y, uint16_t(ink), clip);
}

int32_t UnicodeInputControl::lineWidth(const std::u16string& text)
{
    int32_t measuredWidth = 0;
    int32_t measuredHeight = 0;
    int32_t zero = 0;
    measureUnicodeText(text.c_str(), measuredWidth, measuredHeight, zero);
    return measuredWidth;
}

void UnicodeInputControl::wrappedCaret(
    int32_t index, const std::u16string& text, int32_t wrapWidth, int32_t& x, int32_t& y)
{
    // Gets the x and y of character `index` in the text wrapped at wrapWidth from the Unicode
    // font.
    unicodeCaretPosition(index, text.c_str(), wrapWidth, x, y);
}
