/*
 * Builds and paints the messenger's message and address lists as framed, scrollable controls whose
 * rows are child gumps recreated on each redraw. A redraw of an allocated face repaints the frame,
 * deletes every row, then, under the store lock, builds rows only for positions inside the visible
 * band. It also records the scrollable height that the scroll bar and scroll handlers clamp
 * against. The message list groups runs of the store, expands the group holding the first selected
 * message and keeps its selection as ids. The address list keeps a copy of the selected entry and
 * finds it again on each lookup. A row press hands the pointer to the window before telling the
 * list, because the redraw that follows deletes the row.
 */
#include "messenger/message_lists.h"

#include "gump/entry_core.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_window.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"

#include <algorithm>

namespace {

// Art ids for the frame's nine-patch set and for the pieces whose sizes give the list insets and
// the scroll bar width.
constexpr int32_t kListFrameBase = 3500;
constexpr int32_t kFrameTopArt = 3501;
constexpr int32_t kFrameLeftArt = 3503;
constexpr int32_t kScrollArrowArt = 252;
// At most this many rows of each kind: headers up to the expanded group,
// its messages, the headers after it; and address rows.
constexpr int32_t kMaxRowsOfKind = 500;
constexpr uint32_t kStatusStyle = 4;
constexpr uint32_t kColumnTitleStyle = 36;
constexpr uint32_t kDateMeasureStyle = 2;
constexpr uint16_t kNotAvailableColour = 0x3C00;
constexpr uint16_t kGreyColour = 0x3DEF;
constexpr uint16_t kListTextColour = 1;
constexpr size_t kColumnTitleLength = 66;
constexpr int32_t kGroupCellX = 15;
constexpr int32_t kFromCellOffset = 30;

// Rounds a positive height up to whole rows, e.g. 19 becomes 36 and 36 stays 36; zero or negative
// gives 1, so the content height is never 0 or less.
int32_t roundUpToRows(int32_t height)
{
    return height > 0 ? (height + kListRowHeight - 1) / kListRowHeight * kListRowHeight : 1;
}

void drawListText(GumpPage& face, std::u16string_view text, int32_t x, int32_t y, uint32_t style, uint16_t colour,
    const TextClip& clip)
{
    // Copied so the drawing call gets a null-terminated string; the style is pushed and popped
    // around the one line so it does not carry over to later text.
    const std::u16string line(text);
    pushUnicodeStyle(style);
    // The colours are 5-5-5; a 5-6-5 page takes them in its own form.
    drawUnicodeTextLine(face.surface(), line.c_str(), x, y, colourInPixelFormat(colour), clip);
    popUnicodeStyle();
}

std::u16string columnTitle(std::u16string_view name)
{
    std::u16string title(name);
    // Pads a short name with spaces to 66 characters; a longer name is left whole, never cut.
    title.resize(std::max(title.size(), kColumnTitleLength), u' ');
    return title;
}

// True for Shift alone; Shift together with Control or Alt counts as a plain press in
// messageRowPressed.
bool isShiftOnly()
{
    GumpPointer& keys = service<GumpPointer>();
    return keys.isShiftHeld() && !keys.isControlHeld() && !keys.isAltHeld();
}

} // namespace

std::u16string messageGroupText(int32_t count, const MessageRecord& first)
{
    // Groups by recipient when the first record has one, otherwise by sender, as
    // rebuildMessageRows does; count 3 with an empty toName gives "3 Messages from " plus
    // fromName, and count 1 takes the singular.
    const bool byRecipient = !first.toName.empty();
    std::u16string text = messengerDecimal(count);
    if (byRecipient)
        text += count == 1 ? u" Message for " : u" Messages for ";
    else
        text += count == 1 ? u" Message from " : u" Messages from ";
    text += byRecipient ? first.toName : first.fromName;
    return text;
}

MessengerList::MessengerList(MessengerWindow* window)
{
    setTypeName("messenger list");
    // The scroll bar is a child kept apart from m_rows, so deleteRows never closes it.
    m_scrollBar = GumpHandle(new ScrollBar(this));
    gumpLink(this, window);
}

std::vector<CGump*> MessengerList::rows() const
{
    std::vector<CGump*> built;
    for (const GumpHandle& row : m_rows) {
        // Handles whose gump has been closed yield null and are skipped.
        if (CGump* gump = row.get())
            built.push_back(gump);
    }
    return built;
}

void MessengerList::place(int32_t x, int32_t y, int32_t width, int32_t height)
{
    setLocation(x, y);
    resizePage(width, height);
    // The top piece's height serves as both the top and bottom inset and the left piece's width as
    // both side insets; the right side also gives up the scroll bar column.
    const int32_t top = gumpArtSize(kFrameTopArt).height;
    const int32_t side = gumpArtSize(kFrameLeftArt).width;
    const int32_t bar = gumpArtSize(kScrollArrowArt).width;
    m_left = side;
    m_top = top;
    m_right = this->width() - bar - side;
    m_bottom = this->height() - top;
    if (ScrollBar* scroll = scrollBar()) {
        // The scroll bar shows only when the height exceeds two top insets; with a top inset of
        // 10, a list 20 high hides it.
        const bool room = top < this->height() - top;
        scroll->setVisible(room);
        if (room)
            scroll->setGeometry(this->width() - bar, 0, this->height());
    }
}

void MessengerList::paintFrame()
{
    GumpPage& face = *page(0);
    // The whole face is cleared before the frame is drawn, and the frame leaves out the scroll bar
    // column.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawNinePatchRecord(0, 0, face.width - gumpArtSize(kScrollArrowArt).width, face.height, kListFrameBase, face, true);
    // What the redraw paints over the frame comes in the same update.
    markLookChanged();
}

void MessengerList::deleteRows()
{
    // Each row gump is closed before its handle is dropped, so a rebuild starts from no rows.
    for (GumpHandle& row : m_rows)
        closeGump(row.get());
    m_rows.clear();
}

void MessengerList::setContentHeight(int32_t rowsHeight)
{
    // Stores how far the rows overflow the list area, rounded up to rows: with m_top 10, m_bottom
    // 200 and 378 pixels of rows, 378 + 10 - 200 = 188 becomes 198. Rows that fit give 1. The
    // result is the largest scroll offset the handlers allow.
    m_contentHeight = roundUpToRows(rowsHeight + m_top - m_bottom);
}

void MessengerList::syncScrollBar()
{
    if (ScrollBar* scroll = scrollBar())
        scroll->setThumbPosition(m_scrollOffset, m_contentHeight);
}

void MessengerList::scrollTo(int32_t position, int32_t range, CGump*)
{
    if (m_contentHeight <= 0 || range <= 0)
        return;
    // Maps the bar position onto the content height in 64 bits so the product cannot overflow;
    // position 50 of range 100 with height 198 gives 99, which is snapped down to the row boundary
    // 90.
    const int64_t offset = int64_t(position) * m_contentHeight / range;
    m_scrollOffset = int32_t(std::clamp<int64_t>(offset, 0, m_contentHeight));
    m_scrollOffset -= m_scrollOffset % kListRowHeight;
    syncScrollBar();
    redraw();
}

void MessengerList::scrollStep(int32_t direction, CGump*)
{
    const int32_t before = m_scrollOffset;
    // Any nonzero direction moves down one row, zero moves up one row.
    const int32_t moved = m_scrollOffset + (direction != 0 ? kListRowHeight : -kListRowHeight);
    const int32_t clamped = std::clamp(moved, 0, std::max(m_contentHeight, 0));
    // At either end the clamp leaves the offset unchanged, and then no redraw is done.
    if (clamped == before)
        return;
    m_scrollOffset = clamped - clamped % kListRowHeight;
    syncScrollBar();
    redraw();
}

// Presses and drags on the list's own area, outside any row, go on to the window.
void MessengerList::onLeftDown(int32_t x, int32_t y) { passToParent(&CGump::onLeftDown, x, y); }
void MessengerList::onLeftUp(int32_t x, int32_t y) { passToParent(&CGump::onLeftUp, x, y); }
void MessengerList::onRightUp(int32_t x, int32_t y) { passToParent(&CGump::onRightUp, x, y); }
void MessengerList::onDrag(int32_t x, int32_t y) { passToParent(&CGump::onDrag, x, y); }

void MessengerList::onKey(uint32_t code)
{
    // Escape gives up keyboard focus; other keys are ignored.
    if (code == GumpKey::kEscape)
        gumpReleaseFocus();
}

MessageListControl::MessageListControl(MessengerWindow* window)
    : MessengerList(window)
{
    setTypeName("message list");
}

void MessageListControl::layoutMessageList(
    int32_t x, int32_t y, int32_t width, int32_t height, int32_t fromX, int32_t subjectX, int32_t dateX)
{
    place(x, y, width, height);
    pushUnicodeStyle(kDateMeasureStyle);
    // Width of a sample date plus spacing in the date style, used to place the default Subject and
    // Date columns.
    const int32_t dateWidth = measureUnicodeString(u"12/30/99    ");
    popUnicodeStyle();
    // By default From sits at the left edge, Date one date width from the right, and Subject
    // halfway between the left edge and that point; left 8, right 300 and date width 80 give
    // Subject 114 and Date 220.
    m_fromX = fromX == -1 ? m_left : fromX;
    m_subjectX = subjectX == -1 ? (m_left + m_right - dateWidth) / 2 : subjectX;
    m_dateX = dateX == -1 ? m_right - dateWidth : dateX;
    // Negative column positions are moved to small positive ones.
    if (m_subjectX < 0)
        m_subjectX = 1;
    if (m_dateX < 0)
        m_dateX = 2;
    redraw();
}

void MessageListControl::drawStatusLine()
{
    GumpPage& face = *page(0);
    const TextClip clip { m_left, m_top, m_right, m_top + kListRowHeight };
    const MessengerState& state = messengerState();
    // The three states other than ListReceived show only their status text and build no rows.
    switch (state.status) {
    case MessengerStatus::NotAvailable:
        drawListText(face, u"Vardun Messenger not available", m_fromX + 2, m_top, kStatusStyle, kNotAvailableColour,
            clip);
        return;
    case MessengerStatus::Waiting:
        drawListText(face, u"Waiting for messages...", m_fromX + 2, m_top, kStatusStyle, kGreyColour, clip);
        return;
    case MessengerStatus::Processing:
        drawListText(face, u"Processing...", m_fromX + 2, m_top, kStatusStyle, kGreyColour, clip);
        return;
    case MessengerStatus::ListReceived:
        break;
    }
    if (messageStore().empty()) {
        drawListText(face, u"You have no messages.", m_fromX + 2, m_top, kStatusStyle, kListTextColour, clip);
        return;
    }
    // Column titles take the first line at the column positions, and the rows are built below it.
    drawListText(face, columnTitle(u"From"), m_fromX + 2, m_top, kColumnTitleStyle, kGreyColour, clip);
    drawListText(face, columnTitle(u"Subject"), m_subjectX + 2, m_top, kColumnTitleStyle, kGreyColour, clip);
    drawListText(face, columnTitle(u"Date"), m_dateX + 2, m_top, kColumnTitleStyle, kGreyColour, clip);
    rebuildMessageRows();
}

void MessageListControl::redraw()
{
    // With no allocated face the call does nothing, not even the status change below.
    if (!page(0)->isAllocated())
        return;
    paintFrame();
    // A closed connection forces the shared status to NotAvailable before the status line reads
    // it.
    if (!isMessengerOpen())
        messengerState().status = MessengerStatus::NotAvailable;
    deleteRows();
    drawStatusLine();
    // Comes last because the rebuild inside drawStatusLine sets the content height this uses.
    syncScrollBar();
}

bool MessageListControl::selectedRange(int32_t& first, int32_t& last) const
{
    first = last = -1;
    // An id of 0 or less means no selection, and a start id no longer in the store also counts as
    // nothing selected.
    const int32_t start = m_selectionStart > 0 ? findMessage(m_selectionStart) : -1;
    if (start < 0)
        return false;
    const int32_t end = m_selectionEnd > 0 ? findMessage(m_selectionEnd) : -1;
    // An end id that is gone collapses the range to the start; otherwise the two ids may lie in
    // either order and are sorted as indexes.
    first = end < 0 ? start : std::min(start, end);
    last = end < 0 ? start : std::max(start, end);
    return true;
}

std::vector<int32_t> MessageListControl::selectedIds() const
{
    std::vector<int32_t> ids;
    int32_t first = 0;
    int32_t last = 0;
    if (!selectedRange(first, last))
        return ids;
    const std::vector<MessageRecord>& store = messageStore();
    for (int32_t index = first; index <= last; ++index)
        ids.push_back(store[size_t(index)].id);
    return ids;
}

int32_t MessageListControl::selectedId() const
{
    int32_t first = 0;
    int32_t last = 0;
    return selectedRange(first, last) ? messageStore()[size_t(first)].id : 0;
}

void MessageListControl::clearSelection() { m_selectionStart = m_selectionEnd = 0; }

void MessageListControl::messageRowPressed(int32_t id)
{
    const int32_t row = findMessage(id);
    if (row < 0)
        return;
    int32_t first = 0;
    int32_t last = 0;
    const bool selected = selectedRange(first, last);
    // Shift extends from the lowest selected row: with rows 3 to 5 selected, a Shift press on row
    // 1 selects 1 to 3, and one on row 7 selects 3 to 7.
    if (isShiftOnly() && selected) {
        if (row < first) {
            m_selectionEnd = messageStore()[size_t(first)].id;
            m_selectionStart = id;
        } else {
            m_selectionStart = messageStore()[size_t(first)].id;
            m_selectionEnd = id;
        }
    } else if (!selected || first != row || last != row) {
        m_selectionStart = m_selectionEnd = id;
    } else {
        // A press on the only selected row asks the window to read it; if that command closes this
        // list, the handle turns null and the redraw is skipped.
        GumpHandle self(this);
        if (CGump* window = parent())
            window->onCommand(kReadCommand);
        if (!self)
            return;
    }
    redraw();
}

void MessageListControl::groupRowPressed(int32_t firstId, bool expanded)
{
    // The expanded group follows the first selected message, so clearing the selection collapses
    // the group and selecting its first message expands it.
    if (expanded)
        clearSelection();
    else
        m_selectionStart = m_selectionEnd = firstId;
    redraw();
}

void MessageListControl::rebuildMessageRows()
{
    deleteRows();
    // Held for the whole rebuild, so the store stays the same between grouping and building the
    // rows.
    std::lock_guard guard(messengerStoreLock());
    const std::vector<MessageRecord>& store = messageStore();
    // Groups as [begin, end) of the store.
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < store.size(); ++i) {
        // A group is a run of equal toName; among records with an empty toName, a change of
        // fromName also starts one. Records (empty, A), (empty, A), (empty, B) make the groups
        // [0,2) and [2,3).
        const bool starts = i == 0 || store[i].toName != store[i - 1].toName
            || (store[i - 1].toName.empty() && store[i].fromName != store[i - 1].fromName);
        if (starts)
            groups.emplace_back(i, i + 1);
        else
            groups.back().second = i + 1;
    }
    int32_t first = 0;
    int32_t last = 0;
    const bool selected = selectedRange(first, last);
    int32_t expanded = -1;
    // Only the group holding the first selected index expands; with no selection, none does.
    for (size_t g = 0; selected && g < groups.size(); ++g) {
        if (size_t(first) >= groups[g].first && size_t(first) < groups[g].second)
            expanded = int32_t(g);
    }
    const int32_t visibleTop = m_top + kListRowHeight;
    // Rows start one line below the top, under the titles, shifted up by the scroll offset; a row
    // is built only if it lies wholly between the titles and the bottom edge.
    int32_t y = m_top - m_scrollOffset + kListRowHeight;
    int32_t counted = 0;
    int32_t headersBefore = 0;
    int32_t headersAfter = 0;
    auto visible = [&](int32_t rowY) { return rowY >= visibleTop && rowY + kListRowHeight <= m_bottom; };
    for (size_t g = 0; g < groups.size(); ++g) {
        // Headers are capped separately at 500 up to and including the expanded group and at 500
        // after it; a skipped header adds no height.
        const bool after = expanded >= 0 && int32_t(g) > expanded;
        int32_t& headers = after ? headersAfter : headersBefore;
        if (headers >= kMaxRowsOfKind)
            continue;
        ++headers;
        const auto [begin, end] = groups[g];
        // The header gets the read flags only when the smallest readState in its group is nonzero.
        int32_t lowestRead = store[begin].readState;
        for (size_t i = begin; i < end; ++i)
            lowestRead = std::min(lowestRead, store[i].readState);
        const bool isExpanded = int32_t(g) == expanded;
        // Rows outside the band are not built but still advance y and the count, so the content
        // height covers the whole list.
        if (visible(y)) {
            addRow(new GroupRow(this, y, store[begin].id, messageGroupText(int32_t(end - begin), store[begin]),
                lowestRead != 0, isExpanded));
        }
        y += kListRowHeight;
        ++counted;
        if (!isExpanded)
            continue;
        for (size_t i = begin; i < end && i - begin < size_t(kMaxRowsOfKind); ++i) {
            if (visible(y)) {
                const bool rowSelected = int32_t(i) >= first && int32_t(i) <= last;
                addRow(new MessageRow(this, y, store[i], rowSelected));
            }
            y += kListRowHeight;
            ++counted;
        }
    }
    // The extra row is the title line.
    setContentHeight(counted * kListRowHeight + kListRowHeight);
}

AddressListControl::AddressListControl(MessengerWindow* window)
    : MessengerList(window)
{
    setTypeName("address list");
}

void AddressListControl::layoutAddressList(int32_t x, int32_t y, int32_t width, int32_t height)
{
    place(x, y, width, height);
    redraw();
}

void AddressListControl::redraw()
{
    if (!page(0)->isAllocated())
        return;
    paintFrame();
    rebuildAddressRows();
    syncScrollBar();
}

// m_selected is a copy that is looked up in the current book on each call, so a removed entry
// reads as no selection.
int32_t AddressListControl::selectedIndex() const { return m_selected ? findAddress(*m_selected) : -1; }

const AddressEntry* AddressListControl::selectedEntry() const
{
    const int32_t index = selectedIndex();
    // Points into the book's vector, so it should be held only until the book next changes.
    return index < 0 ? nullptr : &addressBook()[size_t(index)];
}

void AddressListControl::select(const AddressEntry& entry)
{
    m_selected = entry;
    redraw();
}

void AddressListControl::rebuildAddressRows()
{
    deleteRows();
    std::lock_guard guard(messengerStoreLock());
    const std::vector<AddressEntry>& book = addressBook();
    const int32_t shown = std::min<int32_t>(int32_t(book.size()), kMaxRowsOfKind);
    const int32_t selected = selectedIndex();
    for (int32_t i = 0; i < shown; ++i) {
        // There is no title line here, so the first entry sits at the top of the list area; at
        // most 500 entries count toward the content height.
        const int32_t y = m_top - m_scrollOffset + kListRowHeight * i;
        if (y >= m_top && y + kListRowHeight <= m_bottom)
            addRow(new AddressRow(this, y, book[size_t(i)], i == selected));
    }
    setContentHeight(shown * kListRowHeight);
}

MessengerListRow::MessengerListRow(
    MessengerList* list, int32_t x, int32_t y, int32_t width, bool selected, int32_t invertFrom)
    : m_selected(selected)
{
    setTypeName("messenger row");
    setLocation(x, y);
    resizePage(width, kListRowHeight);
    if (selected) {
        GumpPage& face = *page(0);
        // Inverts within the pixel format: 16 bits for 5-6-5 and 15 bits for 5-5-5.
        const uint16_t mask = isTextPixelFormat565() ? 0xFFFF : 0x7FFF;
        for (int32_t row = 0; row < face.height; ++row) {
            // Only columns from invertFrom on are inverted, and a negative start counts as 0.
            for (int32_t column = std::max(invertFrom, 0); column < face.width; ++column) {
                uint16_t& pixel = face.pixels[size_t(row) * size_t(face.width) + size_t(column)];
                pixel = uint16_t(~pixel & mask);
                // A pixel that inverts to 0 is stored as 1, so no highlighted pixel is left at 0.
                if (pixel == 0)
                    pixel = 1;
            }
        }
    }
    gumpLink(this, list);
}

MessengerList* MessengerListRow::list() const { return static_cast<MessengerList*>(parent()); }

HtmlView* MessengerListRow::cell(size_t index) const
{
    // Null for an index past the cells added so far.
    return index < m_cells.size() ? static_cast<HtmlView*>(m_cells[index].get()) : nullptr;
}

void MessengerListRow::addCell(int32_t x, int32_t width, const std::u16string& text, uint32_t flags)
{
    auto* view = new HtmlView(this, 0, flags, false, true);
    view->placeholderPending = false;
    // Each cell spans the row's height, and its width is kept at least 1 even when columns
    // overlap.
    view->setRect(x, 0, std::max(width, 1), kListRowHeight);
    view->setText(text, kListTextColour);
    m_cells.emplace_back(view);
}

void MessengerListRow::draw(GumpCanvas& canvas)
{
    // The face is drawn first and the cells on top of it.
    drawOwnBuffer(canvas);
    drawChildren(canvas);
}

// The whole rectangle counts as a hit, so a press anywhere on the strip selects the row.
bool MessengerListRow::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void MessengerListRow::onLeftDown(int32_t x, int32_t y)
{
    CGump* window = list() ? list()->parent() : nullptr;
    if (!window) {
        pressed();
        return;
    }
    // The point is converted to window coordinates before pressed() runs, because the row may no
    // longer exist afterwards.
    int32_t windowX = x;
    int32_t windowY = y;
    localToScreen(windowX, windowY);
    window->screenToLocal(windowX, windowY);
    // The handle turns null if the press closes the window, and the forward is then skipped.
    GumpHandle windowHandle(window);
    // The rebuild the press causes deletes this row: the window takes the
    // drag and the release from here on.
    service<GumpPointer>().setPointerCapture(window);
    pressed();
    if (CGump* owner = windowHandle.get())
        owner->onLeftDown(windowX, windowY);
}

// Release, right click and drag go to the list, which passes them on to the window.
void MessengerListRow::onLeftUp(int32_t x, int32_t y) { passToParent(&CGump::onLeftUp, x, y); }
void MessengerListRow::onRightUp(int32_t x, int32_t y) { passToParent(&CGump::onRightUp, x, y); }
void MessengerListRow::onDrag(int32_t x, int32_t y) { passToParent(&CGump::onDrag, x, y); }

MessageRow::MessageRow(MessageListControl* list, int32_t y, const MessageRecord& record, bool selected)
    : MessengerListRow(list, list->listLeft(), y, list->listRight() - list->listLeft(), selected,
        list->fromX() - list->listLeft() + kFromCellOffset)
    , m_id(record.id)
{
    setTypeName("message row");
    // Columns are measured from the row, which starts at the list's left edge; From is indented 30
    // pixels, where the inversion also starts, and each cell stops 2 pixels short of the next.
    const int32_t fromColumn = list->fromX() - list->listLeft() + kFromCellOffset;
    const int32_t subjectColumn = list->subjectX() - list->listLeft();
    const int32_t dateColumn = list->dateX() - list->listLeft();
    // A readState of 0 takes the unread flags, and any other value takes the read flags.
    const uint32_t flags = record.readState == 0 ? kUnreadCellFlags : kReadCellFlags;
    addCell(fromColumn, subjectColumn - fromColumn - 2, record.fromName, flags);
    addCell(subjectColumn, dateColumn - subjectColumn - 2, record.subject, flags);
    addCell(dateColumn, width() - dateColumn - 2, record.dateText, flags);
}

void MessageRow::pressed()
{
    // Copied to a local because the call redraws the list, which deletes this row.
    const int32_t id = m_id;
    static_cast<MessageListControl*>(list())->messageRowPressed(id);
}

GroupRow::GroupRow(
    MessageListControl* list, int32_t y, int32_t firstId, const std::u16string& text, bool read, bool expanded)
    : MessengerListRow(list, list->listLeft(), y, list->listRight() - list->listLeft(), false, 0)
    , m_firstId(firstId)
    , m_expanded(expanded)
    , m_text(text)
{
    setTypeName("group row");
    // The mark needs 12 columns and covers pixel rows 6 to 10, each row two pixels narrower than
    // the last: columns 3 to 11 on the first row down to column 7 alone on the last.
    if (expanded && width() >= 12) {
        // The expanded mark: a small triangle pointing down.
        GumpPage& face = *page(0);
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t column = 3 + row; column < 12 - row; ++column)
                face.pixels[size_t(6 + row) * size_t(face.width) + size_t(column)] = kListTextColour;
    }
    // The text cell starts to the right of the mark's columns.
    addCell(kGroupCellX, width() - kGroupCellX - 2, text, read ? kReadCellFlags : kUnreadCellFlags);
}

void GroupRow::pressed()
{
    // Copied to locals because the call redraws the list, which deletes this row.
    const int32_t firstId = m_firstId;
    const bool expanded = m_expanded;
    static_cast<MessageListControl*>(list())->groupRowPressed(firstId, expanded);
}

AddressRow::AddressRow(AddressListControl* list, int32_t y, const AddressEntry& entry, bool selected)
    : MessengerListRow(list, list->listLeft(), y, list->listRight() - list->listLeft(), selected, 0)
    , m_entry(entry)
{
    setTypeName("address row");
    // One cell fills the row, 2 pixels in from its left edge.
    addCell(2, width() - 2, addressEntryLabel(entry), kReadCellFlags);
}

void AddressRow::pressed()
{
    // Copied because select redraws the list, which deletes this row and its entry.
    const AddressEntry entry = m_entry;
    static_cast<AddressListControl*>(list())->select(entry);
}
