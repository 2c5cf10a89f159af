/*
 * Paints and edits the rows of the ruled name list. EditListBase keeps the rows, their scrolling
 * and the mark, and calls back here for row positions, the background and the steps that need an
 * InputControl. addRow makes each entry, appends it and lays the rows out again. onControlChanged
 * turns typing in the last row into a name with a fresh "(new)" row below it, and removes any
 * other row once it is emptied. onControlPressed highlights the pressed row and keeps its old hue
 * in m_savedHue, so that unmarkEntry can put that hue back.
 */
#include "windows/edit_list_gump.h"

#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/input_control.h"

#include <algorithm>

namespace {

// The ruled area is painted down to the last shown row plus this margin.
constexpr int32_t kRuledMargin = 9;

} // namespace

// The list takes the size of its background art, and its face is painted before the constructor
// returns.
EditListGump::EditListGump(int32_t x, int32_t y, int32_t art, int32_t maxRows)
    : EditListBase(x, y, 1, gumpArtSize(art).width, gumpArtSize(art).height, maxRows, kEntryX, kTopLine, kEntryHeight)
    , m_art(art)
{
    setTypeName("edit list gump");
    addKind(GumpKind::EditList);
    paintBackground();
}

// Places past the fourth follow kEntryHeight * place + kTopLine, so place 0 is 3, place 1 is 20
// and place 5 is 88. Places 2 to 4 use the art's own lines (38, 55, 73) instead of 37, 54 and 71.
int32_t EditListGump::lineY(int32_t place)
{
    // The ruled lines of the art are not evenly spaced at the top.
    switch (place) {
    case 2:
        return 38;
    case 3:
        return 55;
    case 4:
        return 73;
    default:
        return kEntryHeight * place + kTopLine;
    }
}

// The cast relies on every row being an InputControl made by addRow; when rowGump gives null, the
// result is null too.
InputControl* EditListGump::rowEntry(int32_t row) const { return static_cast<InputControl*>(rowGump(row)); }

void EditListGump::paintBackground()
{
    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    // The page is zeroed first because both arts are copied transparently and would otherwise
    // leave the earlier picture showing through.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawGumpArt(copySpanTransparent, m_art, face.target(), 0, 0);
    const int32_t shown = rowCount() - firstShownIndex();
    if (shown <= 0)
        return;
    // With 3 rows counted from the first shown one, the ruled art is clipped to 17 * 3 + 9 = 60
    // pixels, and never to more than the page's height.
    const ScreenRect ruled { 0, 0, face.width, std::min(face.height, kEntryHeight * shown + kRuledMargin) };
    drawGumpArtClipped(copySpanTransparent, m_art + 1, face.target(), &ruled, 0, 0);
    markLookChanged();
}

void EditListGump::showEntry(CGump& entry) { static_cast<InputControl&>(entry).redraw(); }

void EditListGump::moveCaretToEnd(CGump& entry)
{
    auto& row = static_cast<InputControl&>(entry);
    row.setCaret(int32_t(row.text().size()));
}

void EditListGump::unmarkEntry(CGump& entry)
{
    auto& marked = static_cast<InputControl&>(entry);
    marked.setHue(m_savedHue);
    marked.redraw();
}

void EditListGump::addRow(std::string_view text, int32_t number)
{
    if (isFull())
        return;
    // Each new entry sits at the next row's y and is handed to the list by appendRow. The text is
    // cut to 29 characters, so a longer name never exceeds the entry's limit.
    auto* entry = new InputControl(kEntryX, nextRowY(), EntrySize { kEntryWidth, kEntryHeight, false },
        int32_t(EntryMode::Text), kMaxNameLength, kEntryFont, kEntryHue, true, false);
    appendRow(entry);
    entry->setNarrowText(text.substr(0, size_t(kMaxNameLength)));
    entry->setValue(number);
    entry->redraw();
    relayout();
}

void EditListGump::onControlChanged(CGump* control)
{
    const int32_t row = rowOf(control);
    InputControl* entry = rowEntry(row);
    if (!entry) {
        notifyParent();
        return;
    }
    const std::string text = entry->narrowText();
    const bool isLast = row == rowCount() - 1;
    if (isLast && !text.empty() && text != kNewRowText) {
        GumpHandle self(this);
        addRow(kNewRowText, 0);
        // The parent hears of the change only if the list still exists once the new row has been
        // added.
        if (self)
            notifyParent();
        return;
    }
    // The last row is never removed here, so an emptied new-name row stays where it is.
    if (!isLast && text.empty()) {
        removeEmptiedRow(row);
        return;
    }
    // An edited row goes back to the plain entry hue, which drops the highlight.
    entry->setHue(kEntryHue);
    entry->redraw();
    notifyParent();
}

void EditListGump::onControlPressed(CGump* control)
{
    forgetMark();
    const int32_t row = rowOf(control);
    if (InputControl* entry = rowEntry(row)) {
        m_marked = row;
        // The hue kept here is the one unmarkEntry restores when the mark goes.
        m_savedHue = entry->hue();
        entry->setHue(kHighlightHue);
        // The new-name row is typed into from empty.
        if (row == rowCount() - 1 && entry->narrowText() == kNewRowText) {
            entry->setNarrowText("");
            entry->setCaret(0);
        }
        entry->redraw();
    }
    // The focus goes to the list rather than to the entry, and the highlight lasts until the list
    // loses it.
    gumpSetFocus(this);
}
