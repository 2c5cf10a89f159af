// The book window's caret editor: typing, joining and splitting lines, and
// the flow of lines from page to page of a writable book.

#include "windows/book_gump.h"

#include "gump/entry_core.h"
#include "text/unicode_font.h"
#include "windows/bulletin_message.h"

#include <algorithm>

namespace {

// Selected by onKey for the whole of each key's edit, so every width check the edit makes runs
// with it; it holds the same number as the font the pages are drawn in.
constexpr int32_t kEditFont = 1;

} // namespace

// Puts the caret back on a side and position that exist. With no text on the caret's side, or the
// caret on the left of the cover spread, it moves to the left page when off the cover, or on the
// cover to the right page when page 1 exists. The line may be one past the last, the fresh line
// typing would start, except on a full page: with 3 lines and room for 8 the highest allowed line
// is 3, with 8 of 8 it is 7. The column ends at the line's length, 0 on a fresh line.
void BookGump::clampCaret()
{
    const BookPage* text = textPage(caretPageNumber());
    if (!text || (m_caretOnLeft && m_currentPage == 0)) {
        m_caretOnLeft = m_currentPage != 0 || !textPage(1);
        text = textPage(caretPageNumber());
    }
    const int32_t count = text ? text->lineCount() : 0;
    m_caretLine = std::clamp(m_caretLine, 0, std::max(std::min(count, pageCapacity() - 1), 0));
    const int32_t length
        = text && m_caretLine < count ? int32_t(text->lines[size_t(m_caretLine)].size()) : 0;
    m_caretColumn = std::clamp(m_caretColumn, 0, length);
}

// Turns spreads until the page is shown, then puts the caret on it; a page outside 1 to
// m_pageCount is ignored. Spreads start at even numbers, the left page being m_currentPage, so
// from spread 0 page 5 takes two turns, to spread 4, and lands on its right side. Each turn sends
// pending edits and plays the page sound; line and column are stored as given and clamped later by
// onKey.
void BookGump::moveCaretTo(int32_t pageNumber, int32_t line, int32_t column)
{
    if (pageNumber < 1 || pageNumber > m_pageCount)
        return;
    // The second test stops at the last spread, where nextSpread changes nothing and this loop
    // would otherwise never end.
    while (pageNumber > m_currentPage + 1 && m_currentPage + 1 < m_pageCount)
        nextSpread();
    while (pageNumber < m_currentPage)
        previousSpread();
    m_caretOnLeft = pageNumber == m_currentPage;
    m_caretLine = line;
    m_caretColumn = column;
}

void BookGump::onKey(uint32_t code)
{
    // Edits only an editable page, and never the left side of the cover spread, which holds the
    // title and author instead of text.
    if (!isEditable() || !editablePage(caretPageNumber()) || (m_caretOnLeft && m_currentPage == 0))
        return;
    // A turned page sends edits and plays sounds; if the window no longer exists when the edit
    // returns, nothing below may touch it.
    GumpHandle self(this);
    {
        ScopedUnicodeFont font(kEditFont);
        switch (code) {
        case GumpKey::kBackspace:
            backspace();
            break;
        case GumpKey::kEnter:
            enter();
            break;
        // Delete steps right and then erases backwards: mid-line that removes the next character,
        // at a line's end it joins the next line onto this one.
        case GumpKey::kDelete:
            moveCaret(GumpKey::kRight);
            clampCaret();
            backspace();
            break;
        case GumpKey::kPageUp:
        case GumpKey::kPageDown:
        case GumpKey::kEnd:
        case GumpKey::kHome:
        case GumpKey::kLeft:
        case GumpKey::kUp:
        case GumpKey::kRight:
        case GumpKey::kDown:
            moveCaret(code);
            break;
        default:
            // Only the space and characters of the basic plane that the font has a glyph for are
            // typed; any other key returns before the clamp and redraw.
            if (code == u' ' || (code > 0x20 && code <= 0xFFFF && hasUnicodeGlyph(char16_t(code))))
                insertCharacter(char16_t(code));
            else
                return;
            break;
        }
    }
    if (!self)
        return;
    clampCaret();
    redraw();
}

// Returns the page for editing and, the first time an edit touches it, stores a copy of it in the
// undo record. Later calls for the same page keep that first copy, so taking back restores the
// page as it was before the whole edit.
BookPage* BookGump::changingPage(int32_t number, EditUndo& undo)
{
    BookPage* page = editablePage(number);
    if (!page)
        return nullptr;
    const bool kept = std::any_of(
        undo.pages.begin(), undo.pages.end(), [number](const auto& before) { return before.first == number; });
    if (!kept)
        undo.pages.emplace_back(number, *page);
    return page;
}

// Puts every recorded page back, empties the record and returns the caret to the line and column
// it had when the edit began.
void BookGump::takeBack(EditUndo& undo)
{
    for (auto& [number, before] : undo.pages)
        if (BookPage* page = editablePage(number))
            *page = std::move(before);
    undo.pages.clear();
    m_caretLine = undo.caretLine;
    m_caretColumn = undo.caretColumn;
}

void BookGump::insertCharacter(char16_t character)
{
    const int32_t number = caretPageNumber();
    EditUndo undo { {}, m_caretLine, m_caretColumn };
    BookPage& text = *changingPage(number, undo);
    // A caret on the fresh line past the last gets a real line, except on a full page, where the
    // character is dropped.
    if (m_caretLine >= text.lineCount()) {
        if (text.lineCount() >= pageCapacity())
            return;
        text.lines.emplace_back();
        m_caretLine = text.lineCount() - 1;
    }
    std::u16string& line = text.lines[size_t(m_caretLine)];
    m_caretColumn = std::min(m_caretColumn, int32_t(line.size()));
    line.insert(size_t(m_caretColumn), 1, character);
    ++m_caretColumn;
    text.dirty = true;
    // Typing can push text on to later pages; when the last page cannot hold it, rewrapFrom
    // refuses and every change of this keystroke is taken back.
    if (!rewrapFrom(number, m_caretLine, undo))
        takeBack(undo);
}

// Splits over-long lines from the given one onward, carrying each cut-off tail to the front of the
// line below, or of the next page's first line when the page is full, and repeating on the line
// that received it until a line fits. The caret is followed in local copies and placed once at the
// end, which may turn the spread. Example: a split keeping 20 characters with the caret at column
// 23 puts it at column 3 of the next line.
bool BookGump::rewrapFrom(int32_t pageNumber, int32_t line, EditUndo& undo)
{
    int32_t caretPage = caretPageNumber();
    int32_t caretLine = m_caretLine;
    int32_t caretColumn = m_caretColumn;
    for (;;) {
        BookPage* text = changingPage(pageNumber, undo);
        if (!text || line >= text->lineCount())
            break;
        std::u16string& current = text->lines[size_t(line)];
        const int32_t keep = wrappedKeepLength(current, kTextWidth, kMaxLineChars);
        // A negative length means the line fits whole, which ends the walk.
        if (keep < 0)
            break;
        // There is room on this page when a line below exists to take the tail or the page still
        // has a free line to add.
        const bool hasRoomBelow = line + 1 < text->lineCount() || text->lineCount() < pageCapacity();
        BookPage* next = hasRoomBelow ? nullptr : changingPage(pageNumber + 1, undo);
        // The last page of the book: what does not fit would be lost, so the
        // edit is refused instead.
        if (!hasRoomBelow && !next)
            return false;
        std::u16string tail = current.substr(size_t(keep));
        current.resize(size_t(keep));
        text->dirty = true;
        const bool caretInTail = caretPage == pageNumber && caretLine == line && caretColumn >= keep;
        if (hasRoomBelow) {
            if (line + 1 >= text->lineCount())
                text->lines.emplace_back();
            text->lines[size_t(line + 1)].insert(0, tail);
            if (caretInTail) {
                caretLine = line + 1;
                caretColumn -= keep;
            }
            ++line;
            continue;
        }
        if (next->lines.empty())
            next->lines.emplace_back();
        next->lines.front().insert(0, tail);
        next->dirty = true;
        if (caretInTail) {
            caretPage = pageNumber + 1;
            caretLine = 0;
            caretColumn -= keep;
        }
        ++pageNumber;
        line = 0;
    }
    moveCaretTo(caretPage, caretLine, caretColumn);
    return true;
}

// After a line is inserted, moves the last line of each over-full page to the front of the next
// one, page after page while each is over capacity. Both pages are recorded in the undo before
// they change.
bool BookGump::pushOverflowFrom(int32_t pageNumber, EditUndo& undo)
{
    for (BookPage* text = editablePage(pageNumber); text && text->lineCount() > pageCapacity();
         text = editablePage(++pageNumber)) {
        BookPage* next = changingPage(pageNumber + 1, undo);
        // The last page would lose its last line: the edit is refused instead.
        if (!next)
            return false;
        changingPage(pageNumber, undo);
        std::u16string last = std::move(text->lines.back());
        text->lines.pop_back();
        text->dirty = true;
        next->lines.insert(next->lines.begin(), std::move(last));
        next->dirty = true;
    }
    return true;
}

// Removes a line and keeps full pages full: if the page held its maximum, the next page's first
// line is copied to its end and then removed from that page in the next pass, continuing while
// each page was full. Nothing is recorded for undo here.
void BookGump::pullLinesUp(int32_t pageNumber, int32_t line)
{
    for (BookPage* text = editablePage(pageNumber); text && line < text->lineCount();) {
        const bool wasFull = text->lineCount() >= pageCapacity();
        text->lines.erase(text->lines.begin() + line);
        text->dirty = true;
        BookPage* next = editablePage(pageNumber + 1);
        if (!wasFull || !next || next->lines.empty())
            break;
        text->lines.push_back(next->lines.front());
        text = next;
        ++pageNumber;
        line = 0;
    }
}

// Erases before the caret. Mid-line it removes one character, clearing a page left with a single
// empty line. At a line's start it joins the line onto the one above, or on a page's first line
// onto the previous page's last line, and splits the result again where it is too long.
void BookGump::backspace()
{
    const int32_t number = caretPageNumber();
    BookPage& text = *editablePage(number);
    const int32_t count = text.lineCount();
    if (m_caretColumn > 0 && m_caretLine < count) {
        text.lines[size_t(m_caretLine)].erase(size_t(m_caretColumn - 1), 1);
        --m_caretColumn;
        text.dirty = true;
        if (count == 1 && text.lines.front().empty())
            text.lines.clear();
        return;
    }
    if (m_caretLine > 0) {
        // The caret sits on the fresh line past the last, which holds no text, so it only moves to
        // the end of the line above.
        if (m_caretLine >= count) {
            --m_caretLine;
            m_caretColumn = int32_t(text.lines[size_t(m_caretLine)].size());
            return;
        }
        // The joined line grows as needed and is split again where it no
        // longer fits.
        std::u16string& above = text.lines[size_t(m_caretLine - 1)];
        const int32_t aboveLength = int32_t(above.size());
        std::u16string joined = above + text.lines[size_t(m_caretLine)];
        const int32_t keep = wrappedKeepLength(joined, kTextWidth, kMaxLineChars);
        text.dirty = true;
        if (keep >= 0) {
            above = joined.substr(0, size_t(keep));
            text.lines[size_t(m_caretLine)] = joined.substr(size_t(keep));
            // The join point fell on the second part, so the caret stays on this line: 30
            // characters above and a split keeping 25 leave it at column 5.
            if (aboveLength > keep) {
                m_caretColumn = aboveLength - keep;
                return;
            }
        } else {
            // The whole join fits above, so this line goes and the lines below move up.
            above = std::move(joined);
            pullLinesUp(number, m_caretLine);
        }
        --m_caretLine;
        m_caretColumn = aboveLength;
        return;
    }
    BookPage* previous = editablePage(number - 1);
    if (!previous)
        return;
    if (previous->lines.empty())
        previous->lines.emplace_back();
    const int32_t last = previous->lineCount() - 1;
    std::u16string& end = previous->lines[size_t(last)];
    const int32_t endLength = int32_t(end.size());
    std::u16string joined = end + (count > 0 ? text.lines.front() : std::u16string());
    const int32_t keep = wrappedKeepLength(joined, kTextWidth, kMaxLineChars);
    previous->dirty = true;
    text.dirty = true;
    if (keep >= 0) {
        end = joined.substr(0, size_t(keep));
        if (count > 0)
            text.lines.front() = joined.substr(size_t(keep));
    } else {
        end = std::move(joined);
        pullLinesUp(number, 0);
    }
    // The caret goes to the join point on the previous page, at most the end of the part kept
    // there.
    moveCaretTo(number - 1, last, std::min(endLength, int32_t(end.size())));
}

// Splits the line at the caret and inserts the tail as a new line below it. An over-full page
// sends its last line on to the next page; on the book's last page that is refused and the edit is
// taken back.
void BookGump::enter()
{
    const int32_t number = caretPageNumber();
    EditUndo undo { {}, m_caretLine, m_caretColumn };
    BookPage& text = *changingPage(number, undo);
    if (m_caretLine >= text.lineCount())
        text.lines.emplace_back();
    std::u16string& line = text.lines[size_t(m_caretLine)];
    m_caretColumn = std::min(m_caretColumn, int32_t(line.size()));
    std::u16string tail = line.substr(size_t(m_caretColumn));
    line.resize(size_t(m_caretColumn));
    text.lines.insert(text.lines.begin() + m_caretLine + 1, std::move(tail));
    text.dirty = true;
    if (!pushOverflowFrom(number, undo)) {
        takeBack(undo);
        return;
    }
    // From the page's last slot the new line went on to the next page, so the caret follows it
    // there when that page exists.
    if (m_caretLine + 1 < pageCapacity()) {
        ++m_caretLine;
        m_caretColumn = 0;
    } else if (editablePage(number + 1)) {
        moveCaretTo(number + 1, 0, 0);
    }
}

// Moves the caret by one key without changing text. Right and Down can reach the fresh line one
// past the last while the page has room; Left wraps only within the page.
void BookGump::moveCaret(uint32_t code)
{
    const int32_t number = caretPageNumber();
    const BookPage& text = *textPage(number);
    const int32_t count = text.lineCount();
    const int32_t length = m_caretLine < count ? int32_t(text.lines[size_t(m_caretLine)].size()) : 0;
    const bool hasLeft = m_currentPage != 0;
    switch (code) {
    case GumpKey::kPageUp:
        // Page Up climbs in steps: to the top line, then from the right page to the left, then
        // from the left page to the previous page, which turns the spread.
        if (m_caretLine > 0)
            m_caretLine = 0;
        else if (!m_caretOnLeft && hasLeft)
            m_caretOnLeft = true;
        else if (m_caretOnLeft)
            moveCaretTo(number - 1, 0, m_caretColumn);
        break;
    case GumpKey::kPageDown:
        // Page Down goes to the last line, then to the next page at the same line, capped at that
        // page's last line.
        if (m_caretLine < count - 1) {
            m_caretLine = count - 1;
        } else if (const BookPage* next = textPage(number + 1)) {
            moveCaretTo(number + 1, std::min(m_caretLine, std::max(next->lineCount() - 1, 0)), m_caretColumn);
        }
        break;
    case GumpKey::kEnd:
        m_caretColumn = length;
        break;
    case GumpKey::kHome:
        m_caretColumn = 0;
        break;
    case GumpKey::kLeft:
        if (m_caretColumn > 0) {
            --m_caretColumn;
        } else if (m_caretLine > 0) {
            --m_caretLine;
            m_caretColumn = int32_t(text.lines[size_t(m_caretLine)].size());
        }
        break;
    case GumpKey::kUp:
        if (m_caretLine > 0) {
            --m_caretLine;
        } else if (!m_caretOnLeft && hasLeft) {
            const BookPage* left = textPage(m_currentPage);
            const int32_t leftCount = left ? left->lineCount() : 0;
            m_caretOnLeft = true;
            m_caretLine = leftCount >= pageCapacity() ? leftCount - 1 : leftCount;
        }
        break;
    case GumpKey::kRight:
        if (m_caretColumn < length) {
            ++m_caretColumn;
        } else if (m_caretLine + 1 <= count && m_caretLine + 1 < pageCapacity()) {
            ++m_caretLine;
            m_caretColumn = 0;
        }
        break;
    case GumpKey::kDown:
        if (m_caretLine + 1 <= count && m_caretLine + 1 < pageCapacity())
            ++m_caretLine;
        else if (m_caretOnLeft && textPage(number + 1))
            moveCaretTo(number + 1, 0, m_caretColumn);
        break;
    default:
        break;
    }
}
