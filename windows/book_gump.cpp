/*
 * Shows a book as a window of two-page spreads, with title and author entries on the cover spread,
 * and sends the player's edits to the server. A writable book keeps every page in m_pages; a
 * read-only one keeps only two buffers, which showSpread empties and asks the server to fill again
 * for each spread, and receivePage stores the replies. Edits change the pages in memory and mark
 * them dirty, and flushEdits sends the marked header and pages when a spread turns and when the
 * window is destroyed. Incoming pages or headers never overwrite marked ones. Presses and releases
 * go through m_clicks, whose hover-tick expiry decides between a single click, which turns one
 * spread, and a hold, which drags the window.
 */
#include "windows/book_gump.h"

#include "core/wide_text.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/unicode_input_control.h"
#include "net/client_packets.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"
#include "windows/window_packets.h"
#include "world/object_manager.h"
#include "world/world_services.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int32_t kBookTextFont = 1;
// Font measured for the line height that sizes, places and counts the page lines.
constexpr int32_t kLineHeightFont = 4;
// 5-5-5 colours, drawn in the page's pixel form.
constexpr uint16_t kBookTextColour = 0xC8C6;
constexpr uint16_t kBookLabelColour = 0xA106;
constexpr uint16_t kBookCaretColour = 0x9821;
// Hue given to both header entries.
constexpr int32_t kEntryHue = 1;
// The caret is an underscore drawn this many pixels below its line's top.
constexpr int32_t kBookCaretDrop = 4;
// Horizontal centres of the left and right page numbers, drawn at kNumberY.
constexpr int32_t kLeftNumberX = 116;
constexpr int32_t kRightNumberX = 302;
constexpr int32_t kNumberY = 202;

// Decodes into a zero-filled buffer of the given number of code units and keeps the text up to the
// first zero unit, so longer text is cut to fit.
std::u16string fromUtf8(std::string_view text, int32_t units)
{
    const std::string copy(text);
    std::vector<char16_t> wide(size_t(units), u'\0');
    utf8ToWide(wide.data(), copy.c_str(), units);
    return std::u16string(wide.data());
}

// At most size - 1 bytes of whole UTF-8 sequences.
std::string toUtf8(const std::u16string& text, int32_t size)
{
    std::vector<char> bytes(size_t(size), '\0');
    wideToUtf8(bytes.data(), text.c_str(), size);
    return std::string(bytes.data());
}

// Played when the window opens and closes and each time showSpread turns a spread.
void playPageSound() { worldService<WorldSounds>().playSound(BookGump::kPageSound, 0, 0, false, 0, false); }

template <typename Build>
bool buildAndSendBook(Build build)
{
    // A page of 20 lines of at most 239 bytes and their ends.
    std::vector<uint8_t> storage(8 * 1024);
    // Nothing is sent when the builder fails; the result tells whether the packet was built and
    // sent.
    PacketBuffer packet(storage.data(), storage.size());
    return build(packet) && sendWindowPacket(packet);
}

} // namespace

BookGump::BookGump(int32_t x, int32_t y, int32_t art, uint32_t book, std::string_view titleUtf8,
    std::string_view authorUtf8, int32_t pageCount, bool writable, bool editable, int32_t headerKind)
    : CGump(x, y, nullptr, 1, 0, 0)
    , m_writable(writable)
    , m_editable(editable)
    , m_pageCount(std::max(pageCount, 0))
    , m_title(fromUtf8(titleUtf8, kTitleUnits))
    , m_author(fromUtf8(authorUtf8, kAuthorUnits))
    , m_headerKind(headerKind)
{
    setTypeName("book gump");
    addKind(GumpKind::Book);
    setOwnerSerial(book);
    setArtId(-1);
    // The window takes the size of the given art, and its face page is allocated at that size for
    // redraw to paint on.
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    getGumpArtSize(art, artWidth, artHeight);
    setSize(artWidth, artHeight);
    page(0)->allocate(artWidth, artHeight);
    int32_t unusedWidth = 0;
    int32_t baseline = 0;
    int32_t lineHeight = 1;
    // "Aq" spans a capital and a descender, so its height covers a full line.
    measureAsciiText(kLineHeightFont, "Aq", unusedWidth, lineHeight, baseline);
    lineHeight = std::max(lineHeight, 1);
    // One height for a page's lines, where they are drawn, how many fit and
    // which one a click lands on: the measured height, but never less than a
    // line of the text's font, so that no line reaches into the next one's
    // place.
    m_pageLineHeight = std::max(lineHeight, kDrawnLineHeight);
    // A writable book holds every page, indexed from page 1; a read-only one holds two buffers,
    // for the left and right page of the shown spread.
    m_pages.resize(m_writable ? size_t(m_pageCount) : 2);
    gumpLink(this, nullptr);
    const bool entriesEditable = isEditable();
    // The title entry is two lines tall and wraps; both entries accept typing only when the book
    // is editable.
    auto* titleEntry = new UnicodeInputControl(kLeftTextX, 62, EntrySize { 157, 2 * lineHeight + 8 }, 0,
        kTitleUnits - 1, kBookTextFont, kEntryHue, entriesEditable, false);
    titleEntry->options.multiLine = true;
    // The header packet carries the title and the author in UTF-8 fields of
    // as many bytes as characters: a letter past the field is refused where
    // it is typed instead of being cut from what is sent.
    titleEntry->options.maxUtf8Bytes = kTitleUnits - 1;
    titleEntry->setText(m_title);
    gumpLink(titleEntry, this);
    m_titleEntry = GumpHandle(titleEntry);
    auto* authorEntry = new UnicodeInputControl(kLeftTextX, 156, EntrySize { 157, lineHeight + 4 }, 0,
        kAuthorUnits - 1, kBookTextFont, kEntryHue, entriesEditable, false);
    authorEntry->options.maxUtf8Bytes = kAuthorUnits - 1;
    authorEntry->setText(m_author);
    gumpLink(authorEntry, this);
    m_authorEntry = GumpHandle(authorEntry);
    titleEntry->redraw();
    authorEntry->redraw();
    redraw();
    // A read-only book asks for its first page at once, as the cover spread shows page 1 on its
    // right.
    if (!m_writable && m_pageCount >= 1)
        requestPage(1);
    playPageSound();
}

BookGump::~BookGump()
{
    // Unsent edits go out before the window is destroyed.
    flushEdits();
    playPageSound();
}

// True only for an editable book with a header or page change that has not been sent yet.
bool BookGump::isPlayersOwn()
{
    if (!isEditable())
        return false;
    return m_headerDirty || std::any_of(m_pages.begin(), m_pages.end(), [](const BookPage& page) { return page.dirty; });
}

UnicodeInputControl* BookGump::titleEntry() const { return static_cast<UnicodeInputControl*>(m_titleEntry.get()); }
UnicodeInputControl* BookGump::authorEntry() const
{
    return static_cast<UnicodeInputControl*>(m_authorEntry.get());
}

// Lines that fit in the text area, rounded down so a partial line is not counted, and never more
// than kMaxLines.
int32_t BookGump::pageCapacity() const { return std::min(BookPage::kMaxLines, kPageTextHeight / m_pageLineHeight); }

// Page 0 is the cover and has no text. In a read-only book only the two shown pages exist, buffer
// 0 the left one and buffer 1 the right, and any other number gives null.
const BookPage* BookGump::textPage(int32_t number) const
{
    if (m_writable)
        return number >= 1 && number <= m_pageCount ? &m_pages[size_t(number - 1)] : nullptr;
    if (number == m_currentPage && number != 0)
        return &m_pages[0];
    if (number == m_currentPage + 1 && number <= m_pageCount)
        return &m_pages[1];
    return nullptr;
}

BookPage* BookGump::editablePage(int32_t number)
{
    // Null whenever the book cannot be edited, so every edit step that asks for a page is refused
    // there.
    return isEditable() ? const_cast<BookPage*>(textPage(number)) : nullptr;
}

void BookGump::setHeader(std::string_view titleUtf8, std::string_view authorUtf8)
{
    // A header the player is writing stays his until the close sends it: the
    // server's stored one, sent again, would otherwise go back as his edit.
    if (m_headerDirty)
        return;
    std::u16string title = fromUtf8(titleUtf8, kTitleUnits - 1);
    std::u16string author = fromUtf8(authorUtf8, kAuthorUnits - 1);
    // The header it shows, sent again, costs no new picture.
    if (title == m_title && author == m_author)
        return;
    m_title = std::move(title);
    m_author = std::move(author);
    if (UnicodeInputControl* entry = titleEntry()) {
        entry->setText(m_title);
        entry->redraw();
    }
    if (UnicodeInputControl* entry = authorEntry()) {
        entry->setText(m_author);
        entry->redraw();
    }
    redraw();
}

bool BookGump::receivePage(int32_t pageNumber, const std::vector<std::u16string>& lines)
{
    BookPage* target = nullptr;
    if (m_writable) {
        // Page 0 counts as the first page.
        const int32_t index = std::max(pageNumber, 1) - 1;
        if (index < m_pageCount)
            target = &m_pages[size_t(index)];
    } else {
        // A read-only page lands in the buffer of its offset from the left page: on spread 4, page
        // 5 goes to buffer 1, while page 7 gives 3 and is refused.
        const int32_t buffer = pageNumber >= m_currentPage ? pageNumber - m_currentPage : 0;
        if (buffer < 2)
            target = &m_pages[size_t(buffer)];
    }
    if (!target)
        return false;
    // A page the player has written on stays as he wrote it until the close
    // sends it.
    if (target->dirty)
        return true;
    // Lines past kMaxLines are dropped.
    const std::vector<std::u16string> kept(
        lines.begin(), lines.begin() + std::min<ptrdiff_t>(ptrdiff_t(lines.size()), BookPage::kMaxLines));
    // The page it holds, sent again, costs no new picture.
    if (kept == target->lines)
        return true;
    target->lines = kept;
    // Only a page of the shown spread is redrawn; a read-only buffer always belongs to it.
    if (!m_writable || pageNumber == m_currentPage || pageNumber == m_currentPage + 1) {
        clampCaret();
        redraw();
    }
    return true;
}

void BookGump::requestPage(int32_t number)
{
    // A page is asked of the shard the book is of, whichever shard is shown.
    const ScopedSendTarget answering = m_opener.answering();
    buildAndSendBook([&](PacketBuffer& p) { return buildBookPageRequestPacket(p, bookSerial(), uint16_t(number)); });
}

void BookGump::flushEdits()
{
    // Nothing is sent for a read-only book, or once the book's object is no longer found.
    if (!m_writable || !findObjectBySerial(bookSerial()))
        return;
    const ScopedSendTarget answering = m_opener.answering();
    if (m_headerDirty) {
        // The entries' text, cut to one unit less than its field, becomes the header; toUtf8 then
        // fits each string into its byte field.
        if (UnicodeInputControl* entry = titleEntry())
            m_title = entry->text().substr(0, kTitleUnits - 1);
        if (UnicodeInputControl* entry = authorEntry())
            m_author = entry->text().substr(0, kAuthorUnits - 1);
        const std::string title = toUtf8(m_title, kTitleUnits);
        const std::string author = toUtf8(m_author, kAuthorUnits);
        buildAndSendBook([&](PacketBuffer& p) {
            // Header kind 1 selects the builder taking terminated strings; any other kind selects
            // the text form.
            return m_headerKind == 1 ? buildBookHeaderPacket(p, bookSerial(), title.c_str(), author.c_str())
                                     : buildBookHeaderTextPacket(p, bookSerial(), title, author);
        });
        m_headerDirty = false;
    }
    // Each dirty page is sent in its own packet and then marked clean.
    for (int32_t number = 1; number <= m_pageCount; ++number) {
        BookPage& text = m_pages[size_t(number - 1)];
        if (!text.dirty)
            continue;
        std::vector<std::u16string_view> lines(text.lines.begin(), text.lines.end());
        buildAndSendBook(
            [&](PacketBuffer& p) { return buildBookPagePacket(p, bookSerial(), uint16_t(number), lines); });
        text.dirty = false;
    }
}

void BookGump::onControlChanged(CGump* control)
{
    if (control && (control == titleEntry() || control == authorEntry()))
        m_headerDirty = true;
}

void BookGump::redraw()
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    // The face is cleared and painted in full each time: the base art, the turn-back corner off
    // the cover, and the turn-forward corner while a page follows the right one.
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    drawGumpArt(copySpan, kArt, face->target(), 0, 0);
    if (m_currentPage != 0)
        drawGumpArt(copySpanTransparent, kArt + 1, face->target(), 0, 0);
    if (m_currentPage + 1 < m_pageCount) {
        int32_t cornerWidth = 0;
        int32_t cornerHeight = 0;
        getGumpArtSize(kArt + 2, cornerWidth, cornerHeight);
        drawGumpArt(copySpanTransparent, kArt + 2, face->target(), width() - cornerWidth, 0);
    }
    ScopedUnicodeFont font(kBookTextFont);
    const TextSurface surface = face->surface();
    // The cover spread's left side shows the "by" label between the title and author entries.
    if (m_currentPage == 0)
        drawUnicodeTextLine(surface, u"by", 41, 132, colourInPixelFormat(kBookLabelColour), wholeSurface(surface));
    const bool focused = gumpFocus() == this;
    // The caret is drawn only while the book has the focus, and only on the side that holds it.
    drawPageText(m_currentPage != 0 ? textPage(m_currentPage) : nullptr, kLeftTextX, focused && m_caretOnLeft);
    drawPageText(textPage(m_currentPage + 1), kRightTextX, focused && !m_caretOnLeft);
    for (const auto& [number, centre] : { std::pair { m_currentPage, kLeftNumberX },
             std::pair { m_currentPage + 1, kRightNumberX } }) {
        if (number == 0 || number > m_pageCount)
            continue;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        const std::u16string text = bytesToWideString(digits);
        // Numbers are centred on their column: a 14-pixel-wide number centred at 116 starts at
        // 109.
        drawUnicodeTextLine(surface, text.c_str(), centre - measureUnicodeString(text.c_str()) / 2, kNumberY,
            colourInPixelFormat(kBookLabelColour), wholeSurface(surface));
    }
}

void BookGump::drawPageText(const BookPage* text, int32_t left, bool caretHere)
{
    if (!text)
        return;
    GumpPage* face = page(0);
    const TextSurface surface = face->surface();
    // Text is clipped to the page's column and the text area's height.
    const TextClip area { left, kTextTop, left + kTextWidth + 1, kTextBottom + 1 };
    for (int32_t line = 0; line < text->lineCount(); ++line) {
        const int32_t y = kTextTop + m_pageLineHeight * line;
        // Only lines that fit whole above the bottom are drawn.
        if (y + m_pageLineHeight > kTextBottom)
            break;
        drawUnicodeTextLine(
            surface, text->lines[size_t(line)].c_str(), left, y, colourInPixelFormat(kBookTextColour), area);
    }
    if (!caretHere || !isEditable())
        return;
    const std::u16string caretText
        = m_caretLine < text->lineCount() ? text->lines[size_t(m_caretLine)] : std::u16string();
    // The caret's x is the width of the characters before the caret column.
    const int32_t x = left + measureUnicodeChars(m_caretColumn, caretText.c_str());
    drawUnicodeTextLine(surface, u"_", x, kTextTop + m_pageLineHeight * m_caretLine + kBookCaretDrop,
        colourInPixelFormat(kBookCaretColour), area);
}

void BookGump::showSpread()
{
    if (UnicodeInputControl* entry = titleEntry())
        entry->setVisible(m_currentPage == 0);
    if (UnicodeInputControl* entry = authorEntry())
        entry->setVisible(m_currentPage == 0);
    // A read-only book drops the old spread's text and asks again for both pages now shown; the
    // replies arrive through receivePage.
    if (!m_writable) {
        for (BookPage& buffer : m_pages)
            buffer.lines.clear();
        if (m_currentPage != 0)
            requestPage(m_currentPage);
        if (m_currentPage + 1 <= m_pageCount)
            requestPage(m_currentPage + 1);
    }
    clampCaret();
    redraw();
    playPageSound();
}

void BookGump::nextSpread()
{
    bringToFront(true);
    // Nothing turns when the right page is the book's last: with 5 pages, spread 4 shows pages 4
    // and 5, and 5 >= 5 stops.
    if (m_currentPage + 1 >= m_pageCount)
        return;
    // Edits are sent before the spread changes.
    flushEdits();
    m_currentPage += 2;
    showSpread();
}

void BookGump::previousSpread()
{
    bringToFront(true);
    if (m_currentPage == 0)
        return;
    flushEdits();
    m_currentPage -= 2;
    showSpread();
}

void BookGump::onSingleClick(int32_t x, int32_t y)
{
    int32_t previousWidth = 0;
    int32_t previousHeight = 0;
    getGumpArtSize(kArt + 1, previousWidth, previousHeight);
    int32_t nextWidth = 0;
    int32_t nextHeight = 0;
    getGumpArtSize(kArt + 2, nextWidth, nextHeight);
    // The turn-back corner is the top-left area of its art's size, the turn-forward corner the
    // top-right area of its own.
    if (x >= 0 && y >= 0 && x < previousWidth && y < previousHeight)
        previousSpread();
    else if (x >= width() - nextWidth && y < nextHeight)
        nextSpread();
}

void BookGump::onDoubleClick(int32_t x, int32_t y)
{
    int32_t previousWidth = 0;
    int32_t previousHeight = 0;
    getGumpArtSize(kArt + 1, previousWidth, previousHeight);
    int32_t nextWidth = 0;
    int32_t nextHeight = 0;
    getGumpArtSize(kArt + 2, nextWidth, nextHeight);
    int32_t target = m_currentPage;
    if (x >= 0 && y >= 0 && x < previousWidth && y < previousHeight)
        target = 0;
    else if (x >= width() - nextWidth && y < nextHeight)
        target = m_pageCount - (m_pageCount % 2);
    else
        return;
    flushEdits();
    m_currentPage = target;
    showSpread();
}

void BookGump::placeCaret(int32_t x, int32_t y)
{
    // A press outside both text columns or the text area's height leaves the caret where it is.
    if (!isEditable() || y < kTextTop || y > kTextBottom)
        return;
    bool onLeft = false;
    if (x >= kLeftTextX && x <= kLeftTextX + kTextWidth)
        onLeft = true;
    else if (x < kRightTextX || x > kRightTextX + kTextWidth)
        return;
    const int32_t number = m_currentPage + (onLeft ? 0 : 1);
    if ((onLeft && m_currentPage == 0) || !textPage(number))
        return;
    const BookPage& text = *textPage(number);
    gumpSetFocus(this);
    m_caretOnLeft = onLeft;
    int32_t line = std::min((y - kTextTop) / m_pageLineHeight, text.lineCount());
    if (text.lineCount() == 1 && text.lines.front().empty())
        line = 0;
    if ((line + 1) * m_pageLineHeight > kPageTextHeight)
        --line;
    m_caretLine = std::max(line, 0);
    ScopedUnicodeFont font(kBookTextFont);
    const std::u16string caretText
        = m_caretLine < text.lineCount() ? text.lines[size_t(m_caretLine)] : std::u16string();
    // The column is how many characters fit in the distance from the column's left edge.
    m_caretColumn = fitUnicodeChars(caretText.c_str(), x - (onLeft ? kLeftTextX : kRightTextX));
    redraw();
}

void BookGump::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    CGump* focus = gumpFocus();
    const bool hadFocus = focus == this;
    // A press on the book takes the focus from its entries first.
    if (focus && (focus == titleEntry() || focus == authorEntry()))
        gumpReleaseFocus();
    // If the window no longer exists after the focus release, the press stops here.
    if (!self)
        return;
    bringToFront(true);
    setDragAnchor(x, y);
    m_clicks.press();
    placeCaret(x, y);
    // A press that placed no caret still leaves the focus with the book if it had it before.
    if (hadFocus && !gumpFocus()) {
        gumpSetFocus(this);
        redraw();
    }
}

void BookGump::settle(ClickEvent event)
{
    // An expired press still held becomes a drag; one already released becomes a single click at
    // the press point.
    if (event == ClickEvent::Hold)
        m_clicks.dragStarted = true;
    else if (event == ClickEvent::Single)
        onSingleClick(dragAnchorX(), dragAnchorY());
}

void BookGump::onHoverTick() { settle(m_clicks.expire()); }

void BookGump::onLeftUp(int32_t x, int32_t y)
{
    GumpHandle self(this);
    // A hold ends quietly; the release of a second click is the double
    // click. A first click waits for the hover tick.
    if (m_clicks.release() == ClickEvent::Double)
        onDoubleClick(x, y);
    if (self)
        service<GumpPointer>().clearPointerCaptureIf(this);
}

void BookGump::onRightUp(int32_t, int32_t)
{
    // A right click releases the pointer and closes the book.
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void BookGump::onDrag(int32_t x, int32_t y)
{
    // While the left button is down the window follows the pointer by its offset from the press
    // point.
    if (m_clicks.leftDown)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

bool isWrittenBookWindow(const CGump& gump)
{
    // Books of text only: spellbooks and ability books share the book kind and are left out.
    return gump.is(GumpKind::Book) && !gump.is(GumpKind::Spellbook) && !gump.is(GumpKind::AbilityBook);
}

BookGump* findBookGump(uint32_t book)
{
    // Walks the window list until its end or an invalid entry and returns the first text book
    // owned by the given serial.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (isWrittenBookWindow(*gump) && gump->ownerSerial() == book)
            return static_cast<BookGump*>(gump);
    }
    return nullptr;
}
