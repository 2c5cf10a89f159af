/*
 * Holds the rows as handles in m_rows, top to bottom, with m_firstShown the index of the row at
 * the top of the view. Every change of rows or scroll ends in relayout, and a removal also tells
 * the parent. removeRow shifts m_marked and m_firstShown so that they keep naming the same rows. A
 * press on the list moves its parent window, and a press held past the click timer counts as a
 * drag.
 */
#include "gump/edit_list_base.h"

#include "gump/gump_manager.h"
#include "gump/gump_services.h"

#include <algorithm>
#include <cstdlib>

// A negative maxRows becomes 0, which makes isFull true at once. The arrows stay hidden until
// relayout finds something to scroll.
EditListBase::EditListBase(int32_t x, int32_t y, int32_t pages, int32_t width, int32_t height, int32_t maxRows,
    int32_t rowX, int32_t rowTop, int32_t rowHeight)
    : CGump(x, y, nullptr, pages, width, height)
    , m_maxRows(std::max(maxRows, 0))
    , m_rowX(rowX)
    , m_rowTop(rowTop)
    , m_rowHeight(rowHeight)
{
    page(0)->allocate(this->width(), this->height());
    auto* up = new Button(this->width() - 14, 8, ButtonBehaviour::RepeatOnPress, 0, onParent<&EditListBase::scrollUp>,
        kUpArt, 0, false);
    up->setHoverArt(kUpArt + 1);
    up->setVisible(false);
    gumpLink(up, this);
    auto* down = new Button(this->width() - 14, this->height() - 20, ButtonBehaviour::RepeatOnPress, 0,
        onParent<&EditListBase::scrollDown>, kDownArt, 0, false);
    down->setHoverArt(kDownArt + 1);
    down->setVisible(false);
    gumpLink(down, this);
    m_up = GumpHandle(up);
    m_down = GumpHandle(down);
}

CGump* EditListBase::rowGump(int32_t row) const
{
    // Any index out of range, -1 included, gives nullptr, so callers pass -1 for no row.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_rows[size_t(row)].get();
}

int32_t EditListBase::rowOf(const CGump* entry) const
{
    for (int32_t row = 0; entry && row < rowCount(); ++row) {
        if (m_rows[size_t(row)].get() == entry)
            return row;
    }
    return -1;
}

void EditListBase::appendRow(CGump* entry)
{
    gumpLink(entry, this);
    m_rows.emplace_back(entry);
    // A row as wide as the list reaches under the arrows: they stay above
    // every row, drawn over it and taking the clicks there, or the first
    // row shown would cover the up arrow.
    for (const GumpHandle& arrow : { m_down, m_up }) {
        if (CGump* button = arrow.get()) {
            gumpUnlink(button);
            gumpLink(button, this);
        }
    }
}

void EditListBase::relayout()
{
    for (int32_t row = 0; row < rowCount(); ++row) {
        CGump* entry = rowGump(row);
        if (!entry)
            continue;
        const int32_t y = rowY(row - m_firstShown);
        entry->setLocation(m_rowX, y);
        // A row shows only when it lies wholly below rowTop and within the height: with rowTop 10,
        // rowHeight 20 and height 100, a row at y 80 shows but one at y 90 does not.
        entry->setVisible(y >= m_rowTop && y + m_rowHeight <= height());
    }
    if (Button* up = upButton())
        up->setVisible(m_firstShown > 0);
    if (Button* down = downButton())
        down->setVisible(m_firstShown + 1 < rowCount());
    paintBackground();
}

void EditListBase::notifyParent()
{
    if (CGump* owner = parent())
        owner->onControlChanged(this);
}

void EditListBase::removeRow(int32_t row)
{
    CGump* entry = rowGump(row);
    if (!entry)
        return;
    // With row 3 marked, removing row 1 moves the mark to 2.
    if (m_marked == row)
        m_marked = -1;
    else if (m_marked > row)
        --m_marked;
    // A row above the view takes the first shown index down with it, so the
    // rows shown stay where they are; the first shown row itself hands the
    // top to the row before it or to the one after it, by the list's kind.
    if (row < m_firstShown || (row == m_firstShown && stepsBackFromRemovedFirstRow()))
        --m_firstShown;
    m_rows.erase(m_rows.begin() + row);
    closeGump(entry);
    // An empty list makes min give -1, which max lifts back to 0.
    m_firstShown = std::max(0, std::min(m_firstShown, rowCount() - 1));
    relayout();
    notifyParent();
}

void EditListBase::removeEmptiedRow(int32_t row)
{
    // The neighbour is chosen before the removal: row 0 hands the caret to row 1 and any other row
    // to the row above. A lone row hands it to no one and just goes.
    if (CGump* next = rowGump(row > 0 ? row - 1 : row + 1)) {
        gumpReleaseFocus();
        gumpSetFocus(next);
        moveCaretToEnd(*next);
        showEntry(*next);
        if (next->y() < kScrollBackAboveY && m_firstShown > 0)
            scrollUp();
    }
    removeRow(row);
}

void EditListBase::scrollUp()
{
    if (m_firstShown <= 0)
        return;
    --m_firstShown;
    relayout();
}

void EditListBase::scrollDown()
{
    if (m_firstShown + 1 >= rowCount())
        return;
    ++m_firstShown;
    relayout();
}

void EditListBase::forgetMark()
{
    if (CGump* previous = rowGump(m_marked))
        unmarkEntry(*previous);
    m_marked = -1;
}

void EditListBase::onFocusLost() { forgetMark(); }

void EditListBase::onKey(uint32_t code)
{
    // The last row never goes this way: with 3 rows, Delete on marked row 2 does nothing.
    if (code == GumpKey::kDelete && deletesMarkedRow() && m_marked >= 0 && m_marked < rowCount() - 1)
        removeRow(m_marked);
}

void EditListBase::onTab()
{
    const int32_t row = rowOf(gumpFocus());
    // Focus outside the rows, or on the last row, finds no next row.
    CGump* next = rowGump(row >= 0 ? row + 1 : -1);
    if (!next)
        return;
    gumpReleaseFocus();
    gumpSetFocus(next);
    showEntry(*next);
    if (next->y() + m_rowHeight > height())
        scrollDown();
}

bool EditListBase::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void EditListBase::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    setDragAnchor(x, y);
    m_pressed = true;
    m_clicks.press();
}

void EditListBase::onDrag(int32_t x, int32_t y)
{
    if (!m_pressed)
        return;
    const int32_t dx = x - dragAnchorX();
    const int32_t dy = y - dragAnchorY();
    // The window follows every drag event while the list is pressed. The threshold only marks the
    // gesture as a drag, which also ends the click count.
    if (std::abs(dx) > kDragThreshold || std::abs(dy) > kDragThreshold) {
        m_dragged = true;
        m_clicks.reset();
    }
    if (CGump* window = parent())
        window->moveBy(dx, dy, true, nullptr, true);
}

void EditListBase::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    // After a single click the count is kept, so the next press can make a double click.
    if (m_dragged || m_clicks.clickState == 2) {
        m_dragged = false;
        m_clicks.reset();
    }
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void EditListBase::onHoverTick()
{
    // A press held past the click timer counts as a drag even without movement.
    if (m_clicks.expire() && m_pressed)
        m_dragged = true;
}

void EditListBase::onRightUp(int32_t, int32_t)
{
    if (CGump* owner = parent())
        owner->onRightUp(0, 0);
}
