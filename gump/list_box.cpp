/*
 * Implements the combo-box drop-down lists. A list starts hidden and is filled by addItem, which
 * grows it per row and widens it for long names. showListBox then makes it visible, links it to
 * the desktop, gives it the pointer capture and highlights the row under the pointer. Dragging
 * moves the highlight through the virtual rowAt, and hover ticks scroll a scrollable list when the
 * pointer is above or below it. The choice goes through chooseForOwner into the owner entry, after
 * which the list closes itself. SizedListBoxControl overrides the geometry and painting to use a
 * nine-piece frame, and it chooses on the press instead of the release.
 */
#include "gump/list_box.h"

#include "core/wide_text.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "text/ascii_font.h"

#include <algorithm>

namespace {

// The middle pieces between a list's top and bottom art.
constexpr int32_t kMiddlePieces = 3;
constexpr int32_t kHighlightedHue = 33;

// The baseline the font reports for a sample string. It places each row's text a fixed distance
// below the row's top.
int32_t fontBaseline(int32_t font)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(font, "Aq", width, height, baseline);
    return baseline;
}

} // namespace

// Starts as tall as only the top piece (art) and the bottom piece (art + 4). Each item adds a row,
// and a clamped visibleRows of 0 makes the list non-scrolling.
ListBoxControl::ListBoxControl(int32_t x, int32_t y, int32_t art, int32_t font, int32_t hue, int32_t visibleRows)
    : CGump(x, y, nullptr, 1, gumpArtSize(art).width, gumpArtSize(art).height + gumpArtSize(art + 4).height)
    , m_art(art)
    , m_font(font)
    , m_hue(hue)
    , m_visibleRows(std::clamp(visibleRows, 0, 255))
{
    setTypeName("ListBoxControl gump");
    addKind(GumpKind::ListBox);
    setVisible(false);
}

void ListBoxControl::addItem(int32_t value, std::string_view name)
{
    if (itemCount() >= kMaxItems)
        return;
    // Decided before the push. For example, with visibleRows 5, items 1 to 5 each add 14 pixels
    // and the 6th adds none.
    const bool full = isScrollable() && itemCount() >= m_visibleRows;
    m_values.push_back(value);
    m_names.emplace_back(name.substr(0, size_t(kMaxNameLength)));
    if (!full)
        setSize(width(), height() + kRowHeight);
    if (y() < 0)
        setLocation(x(), 0);
    int32_t nameWidth = 0;
    int32_t unusedHeight = 0;
    int32_t unusedBaseline = 0;
    measureAsciiText(m_font, m_names.back().c_str(), nameWidth, unusedHeight, unusedBaseline);
    // Keeps 12 pixels of room beside the name. For example, at width 100 a name 110 wide gives a
    // growth of 22, a new width of 122 and a move 11 to the left, so the list stays centred.
    if (nameWidth > width() - 12) {
        const int32_t growth = nameWidth + 12 - width();
        setSize(nameWidth + 12, height());
        setLocation(x() - growth / 2, y());
    }
}

void ListBoxControl::draw(GumpCanvas& canvas) { drawOwnBuffer(canvas); }

bool ListBoxControl::containsPoint(int32_t x, int32_t y) { return containsPointInBuffer(x, y); }

int32_t ListBoxControl::pageRows() const { return isScrollable() ? m_visibleRows : itemCount(); }

// For example, 10 items, 4 visible rows and a first row of 8 give min(4, 2) = 2 shown rows.
int32_t ListBoxControl::shownRows() const { return std::min(pageRows(), std::max(0, itemCount() - m_firstRow)); }

void ListBoxControl::drawScrollArrows(GumpPage& face, int32_t top, int32_t bottom)
{
    // Each arrow sits flush against a point 12 pixels in from the right edge.
    if (m_firstRow > 0)
        drawGumpArt(
            copySpanTransparent, kUpArrowArt, face.target(), width() - 12 - gumpArtSize(kUpArrowArt).width, top);
    if (m_firstRow + pageRows() < itemCount()) {
        const GumpArtSize arrow = gumpArtSize(kDownArrowArt);
        drawGumpArt(copySpanTransparent, kDownArrowArt, face.target(), width() - 12 - arrow.width, bottom - arrow.height);
    }
}

int32_t ListBoxControl::stripLeft() const
{
    const GumpArtSize topPiece = gumpArtSize(m_art);
    // A list grown for a long name puts half of the extra width on each side of its art strip.
    return width() > topPiece.width ? (width() - topPiece.width) / 2 : 0;
}

void ListBoxControl::textArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    const GumpArtSize topPiece = gumpArtSize(m_art);
    const GumpArtSize bottomPiece = gumpArtSize(m_art + 4);
    left = stripLeft() + 6;
    right = width() - 6;
    top = topPiece.height;
    bottom = height() - bottomPiece.height;
}

// Every redraw paints the whole face: one row alone would look the same.
void ListBoxControl::redraw(int32_t)
{
    GumpPage& face = *page(0);
    if (face.width != width() || face.height != height())
        face.allocate(width(), height());
    if (!face.isAllocated())
        return;
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawVerticalGumpStrip(m_art, kMiddlePieces, face, 0, 0, stripLeft());
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    textArea(left, top, right, bottom);
    // The bar is drawn only when the highlighted row is in the shown window. It spans the width
    // less the same margin on both sides.
    if (m_highlighted >= m_firstRow && m_highlighted < m_firstRow + shownRows())
        drawHighlightBar(left, top + kRowHeight * (m_highlighted - m_firstRow), width() - 2 * left, kHighlightArt, face);
    const TextClip clip { left, top, right, bottom };
    const int32_t baseline = fontBaseline(m_font);
    for (int32_t r = 0; r < shownRows(); ++r) {
        drawAsciiTextClipped(left, top + kRowHeight * r + baseline + 1, m_font, m_hue,
            m_names[size_t(m_firstRow + r)].c_str(), face.surface(), clip);
    }
    if (isScrollable())
        drawScrollArrows(face, top, bottom);
}

int32_t ListBoxControl::rowAt(int32_t x, int32_t y)
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    textArea(left, top, right, bottom);
    // Anything outside the shown rows, including blank space below them, gives -1, so releasing
    // there chooses nothing.
    if (x < left || x >= right || y < top || y >= top + kRowHeight * shownRows())
        return -1;
    return m_firstRow + (y - top) / kRowHeight;
}

void ListBoxControl::onDrag(int32_t x, int32_t y)
{
    const int32_t row = rowAt(x, y);
    // Repaints only when the highlight actually changes row.
    if (row == m_highlighted)
        return;
    const int32_t old = m_highlighted;
    m_highlighted = row;
    redraw(old);
    redraw(row);
}

void ListBoxControl::onHoverTick()
{
    if (!isScrollable())
        return;
    int32_t x = 0;
    int32_t y = 0;
    service<GumpPointer>().pointerPosition(x, y);
    screenToLocal(x, y);
    // Each tick moves at most one row, so holding the pointer above or below the list keeps
    // scrolling it tick by tick until an end is reached.
    if (y < 0 && m_firstRow > 0)
        --m_firstRow;
    else if (y > height() && m_firstRow + pageRows() < itemCount())
        ++m_firstRow;
    redraw(-1);
}

void ListBoxControl::chooseForOwner(int32_t row)
{
    TextEntryCore* entry = owner();
    // The owner handle is empty once its entry is gone, so a list whose entry has closed chooses
    // nothing.
    if (!entry || row < 0 || row >= itemCount())
        return;
    entry->setValue(m_values[size_t(row)]);
    entry->setText(bytesToWideString(m_names[size_t(row)]));
    entry->redraw();
    if (CGump* window = entry->parent())
        window->onControlChanged(entry);
}

void ListBoxControl::onLeftUp(int32_t, int32_t)
{
    // The capture is released and the handle is taken before the choice, because the parent's
    // onControlChanged may close this list.
    service<GumpPointer>().clearPointerCaptureIf(this);
    GumpHandle self(this);
    if (m_highlighted >= 0)
        chooseForOwner(m_highlighted);
    if (self)
        closeGump(this);
}

SizedListBoxControl::SizedListBoxControl(
    int32_t x, int32_t y, int32_t art, int32_t width, int32_t height, int32_t font, int32_t hue, int32_t visibleRows)
    : ListBoxControl(x, y, art, font, hue, visibleRows)
{
    // Replaces the size that the base constructor took from the art.
    setSize(width, height);
}

void SizedListBoxControl::redraw(int32_t row)
{
    GumpPage& face = *page(0);
    // Any change of size forces a full repaint. Otherwise a single row repaints only that row's
    // text, which carries the highlight as hue 33 instead of a bar, so onDrag redraws just the old
    // and new rows.
    const bool whole = row < 0 || face.width != width() || face.height != height();
    if (face.width != width() || face.height != height())
        face.allocate(width(), height());
    if (!face.isAllocated())
        return;
    if (whole)
        m_frame.paint(m_art, face);
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    frameArea(left, top, right, bottom);
    const int32_t baseline = fontBaseline(m_font);
    const TextClip clip { left, top, right, bottom };
    for (int32_t r = 0; r < shownRows(); ++r) {
        const int32_t index = m_firstRow + r;
        if (!whole && index != row)
            continue;
        drawAsciiTextClipped(left, top + kRowHeight * r + baseline + 1, m_font,
            index == m_highlighted ? kHighlightedHue : m_hue, m_names[size_t(index)].c_str(), face.surface(), clip);
    }
    if (whole && isScrollable())
        drawScrollArrows(face, top, bottom);
}

void SizedListBoxControl::frameArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    // The rows' edges are the sizes of the frame pieces at art + 3, art + 1, art + 5 and art + 7.
    left = gumpArtSize(m_art + 3).width;
    top = gumpArtSize(m_art + 1).height;
    right = width() - gumpArtSize(m_art + 5).width;
    bottom = height() - gumpArtSize(m_art + 7).height;
}

int32_t SizedListBoxControl::pageRows() const
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    frameArea(left, top, right, bottom);
    // For example, a frame area 100 pixels tall holds 7 rows of 14.
    return std::max(0, (bottom - top) / kRowHeight);
}

// Anywhere in the box a row is under the pointer: above the rows the first
// shown, below them the last.
int32_t SizedListBoxControl::rowAt(int32_t x, int32_t y)
{
    // An empty list or a point outside the box highlights nothing.
    if (x < 0 || y < 0 || x >= width() || y >= height() || shownRows() == 0)
        return -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    frameArea(left, top, right, bottom);
    return m_firstRow + std::clamp((y - top) / kRowHeight, 0, shownRows() - 1);
}

void SizedListBoxControl::onLeftDown(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    GumpHandle self(this);
    TextEntryCore* entry = owner();
    // Re-picking the value the entry already has skips the notice to its parent, but the list
    // still closes.
    if (m_highlighted >= 0 && entry && m_values[size_t(m_highlighted)] != entry->value())
        chooseForOwner(m_highlighted);
    if (self)
        closeGump(this);
}

// Deliberately empty: the press has already chosen and closed the list, so the base class's
// release choice must not run.
void SizedListBoxControl::onLeftUp(int32_t, int32_t) { }

void showListBox(ListBoxControl* list, TextEntryCore* owner)
{
    list->setVisible(true);
    list->redraw(-1);
    // The owner is set before the capture and the first onDrag, so a row chosen at once already
    // has its entry.
    gumpLink(list, nullptr);
    list->setOwner(owner);
    GumpPointer& pointer = service<GumpPointer>();
    pointer.setPointerCapture(list);
    int32_t x = 0;
    int32_t y = 0;
    pointer.pointerPosition(x, y);
    list->screenToLocal(x, y);
    // The highlight follows the pointer's current position right away, without waiting for it to
    // move.
    list->onDrag(x, y);
}
