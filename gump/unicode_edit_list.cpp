/*
 * Builds the list's rows as UnicodeInputControl entries spaced kRowSpacing apart and leaves row
 * bookkeeping (appending, removing, marking) to EditListBase, supplying the painting and entry
 * hooks it calls back. A change in a row does one of three things: it adds a fresh last row, it
 * drops an emptied row, or it just tells the parent. A press marks the row in the selected hue and
 * takes the focus. Face page 0 holds the background art, with the filled part drawn over it.
 */
#include "gump/unicode_edit_list.h"

#include "core/wide_text.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"

#include <algorithm>

namespace {

// A select-only list's last row, which cannot be picked for deletion.
constexpr char16_t kNewRowText[] = u"(new)";
// The picked row of a select-only list is drawn in this hue's colour.
constexpr int32_t kSelectedHue = 33;
// The filled part of the column is painted with the art one below the
// list's, down to the last row plus this margin.
constexpr int32_t kFilledMargin = 13;
// Widening of 8-bit text stops at this many characters.
constexpr size_t kMaxAnsiLength = 1023;

// Reads one axis of the art's size; the constructor calls it once for the width and once for the
// height, so the list takes its background's size.
int32_t artSizeOf(int32_t art, bool wantWidth) { return wantWidth ? gumpArtSize(art).width : gumpArtSize(art).height; }

} // namespace

// The entry length is clamped to 0..kCapacity-1, so a negative value becomes 0 and an oversized
// one becomes kCapacity-1.
UnicodeEditList::UnicodeEditList(int32_t x, int32_t y, int32_t art, int32_t maxRows, int32_t entryMaxLength)
    : EditListBase(x, y, 2, artSizeOf(art, true), artSizeOf(art, false), maxRows, kEntryX, kFirstRowY, kRowSpacing)
    , m_art(art)
    , m_entryMaxLength(std::clamp(entryMaxLength, 0, UnicodeInputControl::kCapacity - 1))
{
    setTypeName("unicode edit list gump");
    addKind(GumpKind::UnicodeEditList);
    // Paints the face at once; while rowCount() is 0, paintBackground stops after the base art.
    paintBackground();
}

void UnicodeEditList::paintBackground()
{
    GumpPage& face = *page(0);
    // Nothing is painted while page 0 has no pixels.
    if (!face.isAllocated())
        return;
    // Clears to 0 first so that transparent spans of the art leave no stale pixels.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawGumpArt(copySpanTransparent, m_art, face.target(), 0, 0);
    if (rowCount() == 0)
        return;
    // For example, with 3 rows and firstShownIndex() 0 the filled height is 3*29+13 = 100; with
    // firstShownIndex() 1 it is 2*29+13 = 71.
    const ScreenRect filled { 0, 0, face.width, (rowCount() - firstShownIndex()) * kRowSpacing + kFilledMargin };
    // Art m_art - 1 is clipped to that rectangle, so below it the column keeps the plain art.
    drawGumpArtClipped(copySpanTransparent, m_art - 1, face.target(), &filled, 0, 0);
}

void UnicodeEditList::showEntry(CGump& entry) { static_cast<UnicodeInputControl&>(entry).render(); }

// Sends an End key so the entry's own key handling puts the caret after its text.
void UnicodeEditList::moveCaretToEnd(CGump& entry) { entry.onKey(GumpKey::kEnd); }

// Restores the colour saved in m_selectedColour when the row was pressed.
void UnicodeEditList::unmarkEntry(CGump& entry)
{
    auto& marked = static_cast<UnicodeInputControl&>(entry);
    marked.setColour(m_selectedColour);
    marked.render();
}

void UnicodeEditList::addEntry(std::u16string_view text, int32_t value)
{
    if (isFull())
        return;
    // The editable argument is !selectOnly, so rows of a select-only list are made not editable.
    auto* entry = new UnicodeInputControl(kEntryX, nextRowY(), EntrySize { kEntryWidth, kRowSpacing, false }, 0,
        m_entryMaxLength, kEntryFont, kEntryHue, !selectOnly, false);
    appendRow(entry);
    entry->setText(text);
    entry->setValue(value);
    entry->render();
    relayout();
}

void UnicodeEditList::addEntryAnsi(std::string_view text, int32_t value)
{
    // Cuts the text to kMaxAnsiLength bytes before widening; addEntry's entry then applies its own
    // length limit.
    addEntry(bytesToWideString(text.substr(0, kMaxAnsiLength)), value);
}

void UnicodeEditList::onControlChanged(CGump* control)
{
    const int32_t row = rowOf(control);
    UnicodeInputControl* entry = rowEntry(row);
    // A control with no row entry still reports the change to the parent.
    if (!entry) {
        notifyParent();
        return;
    }
    const bool isLast = row == rowCount() - 1;
    // Text typed into the last row keeps a trailing spare row: an empty one, or "(new)" in a
    // select-only list.
    if (isLast && !entry->text().empty()) {
        // The handle is checked after addEntry so that the parent is told only while this list
        // still exists.
        GumpHandle self(this);
        addEntry(selectOnly ? kNewRowText : u"", 0);
        if (self)
            notifyParent();
        return;
    }
    // An emptied row that is not last goes to removeEmptiedRow, and no notify is sent from here.
    if (!isLast && entry->text().empty()) {
        removeEmptiedRow(row);
        return;
    }
    notifyParent();
}

void UnicodeEditList::onControlPressed(CGump* control)
{
    forgetMark();
    const int32_t row = rowOf(control);
    if (UnicodeInputControl* entry = rowEntry(row)) {
        m_marked = row;
        // Saves the entry's own colour so that unmarkEntry can put it back.
        m_selectedColour = entry->colour();
        const HueEntry* hue = textHueEntry(kSelectedHue);
        // When hue 33 is missing from the table, the mark falls back to 0x7FFF.
        entry->setColour(hue ? hue->colours[1] : 0x7FFF);
        entry->render();
    }
    // Taking the focus releases any other holder first.
    gumpSetFocus(this);
}

void UnicodeEditList::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // Page 1 is drawn while minimised, page 0 otherwise.
    setCurrentPage(isMinimised() ? 1 : 0);
    drawPage(canvas);
    drawChildren(canvas);
}
