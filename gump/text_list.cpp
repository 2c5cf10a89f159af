/*
 * Implements a scrolling list of text lines in which the newest line also serves as the edit line.
 * Each line keeps its measured height. m_maxScroll is the total height minus the view height, and
 * m_scrollPos the current offset, so lines lay out bottom-up from height + m_maxScroll -
 * m_scrollPos. Changes to lines or scroll generally report the range to the control parent and
 * repaint the whole page in redraw. FontScope swaps the global font settings in for measuring,
 * drawing and glyph checks, then restores them.
 */
#include "gump/text_list.h"

#include "data/config_key_rules.h"
#include "data/settings_registry.h"
#include "gfx/gump_art.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "text/localization.h"
#include "text/unicode_font.h"

#include <algorithm>
#include <climits>

namespace {

// The chat set's fixed blank width.
constexpr int32_t kChatSetBlankWidth = 6;
constexpr int32_t kTextInset = 2;
constexpr uint16_t kCaretColour = 0x7FFF;
// Wide enough that a line that is not wrapped never is.
constexpr int32_t kNoWrapWidth = INT32_MAX / 4;
constexpr size_t kTagLength = 3;

bool isBlankWidthValid(int32_t width) { return width >= 1 && width <= 20; }

} // namespace

// A scoped guard: it saves the global font, blank width and tight flag, applies this list's
// choices, and puts the saved values back on destruction.
class TextList::FontScope {
public:
    explicit FontScope(const TextList& list)
        : m_font(getUnicodeFont())
        , m_blank(getSpaceWidth())
        , m_tight(getUnicodeTightFlag())
    {
        const bool chat = list.controlSet() == ControlSet::Chat;
        // Lists marked for popup help use the popup help font setting; the rest use the chat font.
        selectUnicodeFont(settings().getFontSetting(WString(list.m_popupHelpFont ? u"PopupHelpTextFont" : u"ChatFontNumber")));
        // A blank width the settings give outside 1..20 is not taken.
        const int32_t blank = chat ? kChatSetBlankWidth : configValues().chatSpaceWidth;
        if (isBlankWidthValid(blank) && blank != m_blank)
            setSpaceWidth(blank);
        // The chat set always draws without the tight flag; other sets follow the chatAntiAlias
        // setting.
        setUnicodeTightFlag(chat ? false : configValues().chatAntiAlias);
    }
    ~FontScope()
    {
        selectUnicodeFont(m_font);
        // The old blank width goes back only when it changed and was itself within 1..20.
        if (getSpaceWidth() != m_blank && isBlankWidthValid(m_blank))
            setSpaceWidth(m_blank);
        setUnicodeTightFlag(m_tight);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    int32_t m_font;
    int32_t m_blank;
    bool m_tight;
};

TextList::TextList(CGump* parent, bool wrap, bool selectable, int32_t maxLines, int32_t listId, int32_t background,
    ControlSet set)
    : ControlGump(set)
    , m_listId(listId)
    , m_wrap(wrap)
    , m_selectable(selectable)
    , m_maxLines(std::max(maxLines, 1))
    , m_background(background)
{
    setTypeName("text list");
    // A null parent leaves the list unlinked.
    if (parent)
        gumpLink(this, parent);
}

// The height a line takes: wrapped to the width less 4 when wrapping, otherwise a single line. It
// is never below kMinLineHeight, so an empty line still takes room.
int32_t TextList::measureHeight(const std::u16string& text)
{
    FontScope font(*this);
    int32_t measuredWidth = 0;
    int32_t height = 0;
    int32_t zero = 0;
    if (m_wrap)
        measureUnicodeTextWrapped(text.c_str(), width() - 4, measuredWidth, height, zero);
    else
        measureUnicodeText(text.c_str(), measuredWidth, height, zero);
    return std::max(height, kMinLineHeight);
}

void TextList::report()
{
    if (ControlGump* owner = controlParent())
        owner->setScrollRange(m_scrollPos, m_maxScroll, m_listId);
}

void TextList::setGeometry(int32_t x, int32_t y, int32_t width, int32_t height)
{
    setLocation(x, y);
    resizePage(width, height);
    GumpHandle self(this);
    remeasureAll();
    // The handle is checked because report() lets the parent react, and that may destroy this list
    // before the redraw.
    if (self)
        redraw();
}

void TextList::addLine(std::u16string_view text, int32_t colour, int32_t highlightColour, int32_t highlightStart,
    int32_t highlightEnd, std::string_view tag)
{
    // Whether the view shows the newest line is decided before the oldest
    // makes room, so a view at the bottom stays there. A view that shows
    // the newest line elsewhere (a list laid out at its top while its lines
    // fit) keeps showing it too, scrolling once the lines pass its bottom
    // (a line taller than the view shows from its top): only the player's
    // scroll away from the newest line stops the list following new lines.
    const bool atBottom = isAtBottom();
    const bool showsNewest = m_scrollPos >= m_maxScroll;
    // At the limit the oldest line goes first, and both scroll values shrink by its height.
    // Dropping a 14-pixel line from maxScroll 100 and pos 30 leaves 86 and 16.
    if (lineCount() >= m_maxLines) {
        const int32_t dropped = m_lines.front().height;
        m_lines.pop_front();
        m_maxScroll -= dropped;
        m_scrollPos = std::max(0, m_scrollPos - dropped);
    }
    TextListLine line;
    line.text.assign(text);
    line.colour = colour;
    line.highlightColour = highlightColour;
    line.highlightStart = highlightStart;
    line.highlightEnd = highlightEnd;
    line.tag.assign(tag.substr(0, kTagLength));
    line.height = measureHeight(line.text);
    // For example, at maxScroll 100 in a 200-pixel view, a 300-pixel line sets pos to min(400,
    // 300) = 300 while maxScroll becomes 400, so the line's top sits at the view's top.
    if (atBottom)
        m_scrollPos = m_maxScroll + line.height;
    else if (showsNewest)
        m_scrollPos = std::max(m_scrollPos, std::min(m_maxScroll + line.height, m_maxScroll + height()));
    m_maxScroll += line.height;
    m_lines.push_back(std::move(line));
    GumpHandle self(this);
    report();
    if (self)
        redraw();
}

// Restyles the first line with the same text in place, without remeasuring it since the text is
// unchanged. Only when no line matches is the text added as a new line.
void TextList::updateLine(std::u16string_view text, int32_t colour, int32_t highlightColour, int32_t highlightStart,
    int32_t highlightEnd, std::string_view tag)
{
    for (TextListLine& line : m_lines) {
        if (line.text == text) {
            line.colour = colour;
            line.highlightColour = highlightColour;
            line.highlightStart = highlightStart;
            line.highlightEnd = highlightEnd;
            line.tag.assign(tag.substr(0, kTagLength));
            redraw();
            return;
        }
    }
    addLine(text, colour, highlightColour, highlightStart, highlightEnd);
}

// Removes only the first line with that text. Whether the view is at the bottom is checked before
// m_maxScroll shrinks.
void TextList::removeLine(std::u16string_view text)
{
    auto found = std::find_if(m_lines.begin(), m_lines.end(), [&](const TextListLine& line) { return line.text == text; });
    if (found == m_lines.end())
        return;
    const int32_t removed = found->height;
    m_lines.erase(found);
    if (isAtBottom())
        m_scrollPos -= removed;
    m_maxScroll -= removed;
    GumpHandle self(this);
    report();
    if (self)
        redraw();
}

// Subtracting each height leaves m_maxScroll as it would be with no lines, and the position goes
// to 0, which is reported as such.
void TextList::clear()
{
    for (const TextListLine& line : m_lines)
        m_maxScroll -= line.height;
    m_lines.clear();
    m_scrollPos = 0;
    GumpHandle self(this);
    if (ControlGump* owner = controlParent())
        owner->setScrollRange(0, m_maxScroll, m_listId);
    if (self)
        redraw();
}

// Remeasuring sets both values to total - height, which puts the newest line at the view's bottom.
// Lines of 14, 14 and 20 in a 100-pixel view give -52.
void TextList::remeasureAll()
{
    int32_t total = 0;
    for (TextListLine& line : m_lines) {
        line.height = measureHeight(line.text);
        total += line.height;
    }
    m_maxScroll = total - height();
    m_scrollPos = m_maxScroll;
    report();
}

// Only the edit line is remeasured; the other heights are taken as current. The view is set back
// to the newest line.
void TextList::remeasureEditLine()
{
    if (m_lines.empty())
        return;
    m_lines.back().height = measureHeight(m_lines.back().text);
    int32_t total = 0;
    for (const TextListLine& line : m_lines)
        total += line.height;
    m_maxScroll = total - height();
    m_scrollPos = m_maxScroll;
    report();
}

void TextList::setScrollPos(int32_t position)
{
    m_scrollPos = position;
    GumpHandle self(this);
    report();
    if (self)
        redraw();
}

void TextList::scrollTo(int32_t position, int32_t range, CGump*)
{
    if (m_maxScroll <= 0 || range <= 0)
        return;
    // Maps the scrollbar's position proportionally: 30 of 60 with maxScroll 200 gives 100. The
    // 64-bit product keeps large values from overflowing. Unlike setScrollPos, nothing is reported
    // back.
    m_scrollPos = int32_t(int64_t(position) * m_maxScroll / range);
    redraw();
}

void TextList::scrollStep(int32_t direction, CGump*)
{
    const int32_t before = m_scrollPos;
    // Any nonzero direction moves down by kScrollStep; zero moves up.
    int32_t position = m_scrollPos + (direction != 0 ? kScrollStep : -kScrollStep);
    // Not below 0, then not past the maximum: while the content is shorter
    // than the view the maximum (negative) wins.
    position = std::min(std::max(position, 0), m_maxScroll);
    m_scrollPos = position;
    // A step that changes nothing, such as one at either end, neither reports nor redraws.
    if (m_scrollPos == before)
        return;
    GumpHandle self(this);
    report();
    if (self)
        redraw();
}

void TextList::syncEditCursor()
{
    m_editCursor = m_lines.empty() ? 0 : int32_t(m_lines.back().text.size());
    redraw();
}

const std::u16string& TextList::editText() const
{
    static const std::u16string kEmpty;
    // The static empty string keeps the returned reference valid when there are no lines.
    return m_lines.empty() ? kEmpty : m_lines.back().text;
}

int32_t TextList::editLineHeight() const { return m_lines.empty() ? 0 : m_lines.back().height; }

int32_t TextList::measureEditLine()
{
    FontScope font(*this);
    int32_t measuredWidth = 0;
    int32_t height = 0;
    int32_t zero = 0;
    measureUnicodeText(editText().c_str(), measuredWidth, height, zero);
    // Empty text measures 0; otherwise 4 pixels are added to the width.
    return measuredWidth == 0 ? 0 : measuredWidth + 4;
}

void TextList::setEditText(std::u16string_view text) { changeEditText(text, false); }

void TextList::appendEditText(std::u16string_view text) { changeEditText(text, true); }

void TextList::changeEditText(std::u16string_view text, bool append)
{
    if (m_lines.empty())
        return;
    std::u16string& line = m_lines.back().text;
    // A '$' at the end of the given text submits the line without it.
    const bool submit = !text.empty() && text.back() == u'$';
    if (submit)
        text.remove_suffix(1);
    if (!append)
        line.clear();
    // The line holds no more than typing could put into it.
    const size_t room = size_t(kMaxEditLength) - std::min(line.size(), size_t(kMaxEditLength));
    line.append(text.substr(0, room));
    remeasureEditLine();
    if (submit)
        onKey(13);
    else
        redraw();
}

// Walks from the newest line upward with the same bottom-up layout as redraw. It returns the line
// under the pointer with its top in `top`, or nullptr when the pointer is outside the list or over
// empty space above the lines.
const TextListLine* TextList::lineAtCursor(int32_t& top)
{
    top = 0;
    int32_t x = 0;
    int32_t y = 0;
    service<GumpPointer>().pointerPosition(x, y);
    screenToLocal(x, y);
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return nullptr;
    int32_t bottom = height() + m_maxScroll - m_scrollPos;
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        const int32_t lineTop = bottom - line->height;
        if (y >= lineTop && y < bottom) {
            top = lineTop;
            return &*line;
        }
        // Once a line reaches above the view, older lines cannot be under the pointer.
        if (lineTop < 0)
            return nullptr;
        bottom = lineTop;
    }
    return nullptr;
}

void TextList::redraw()
{
    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    // All that follows is painted in this call, before any look is read.
    markLookChanged();
    // A negative background names a gump art to tile. An art without a usable size switches the
    // list to colour 0 from then on.
    if (m_background < 0) {
        int32_t artWidth = 0;
        int32_t artHeight = 0;
        if (getGumpArtSize(-m_background, artWidth, artHeight) && artHeight > 0)
            tileOpaque(-m_background, face, 0, 0, face.width, face.height);
        else
            m_background = 0;
    }
    if (m_background >= 0) {
        // Zero or above is a 5-5-5 colour that fills the page.
        std::fill(face.pixels.begin(), face.pixels.end(), colourInPixelFormat(uint16_t(m_background)));
    }
    FontScope font(*this);
    const TextSurface surface = face.surface();
    const TextClip clip { kTextInset, 0, face.width - kTextInset, face.height };
    const int32_t wrapWidth = face.width - 2 * kTextInset;
    int32_t bottom = face.height + m_maxScroll - m_scrollPos;
    int32_t newestTop = 0;
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        const int32_t top = bottom - line->height;
        // The newest line's top is kept for placing the caret after the loop.
        if (line == m_lines.rbegin())
            newestTop = top;
        if (top < face.height) {
            // Lines keep their 5-5-5 colours; the page takes them in its own form.
            const uint16_t colour = colourInPixelFormat(uint16_t(line->colour));
            const uint16_t highlight = colourInPixelFormat(uint16_t(line->highlightColour));
            if (m_wrap)
                drawUnicodeTextWrappedSelected(surface, wrapWidth, line->text.c_str(), kTextInset, top, colour, clip,
                    highlight, line->highlightStart, line->highlightEnd);
            else
                drawUnicodeTextLineSelected(surface, line->text.c_str(), kTextInset, top, colour, clip, highlight,
                    line->highlightStart, line->highlightEnd);
        }
        // A line reaching above the view hides every older line, so the walk stops.
        if (top < 0)
            break;
        bottom = top;
    }
    // The caret shows only while editing (cursor 0 or more) and while the newest line's top lies
    // inside the page.
    if (m_editCursor >= 0 && !m_lines.empty() && newestTop >= 0 && newestTop < face.height) {
        const std::u16string& text = m_lines.back().text;
        int32_t caretX = 0;
        int32_t caretY = 0;
        unicodeCaretPosition(std::min(m_editCursor, int32_t(text.size())), text.c_str(),
            m_wrap ? wrapWidth : kNoWrapWidth, caretX, caretY);
        drawUnicodeTextLine(
            surface, u"_", kTextInset + caretX, newestTop + caretY, colourInPixelFormat(kCaretColour), clip);
    }
    if (!m_selectable)
        return;
    int32_t top = 0;
    const TextListLine* hovered = lineAtCursor(top);
    if (!hovered)
        return;
    // Inverts every pixel of the hovered line's rows between the insets. The mask matches the
    // pixel format, so only colour bits flip.
    const uint16_t mask = isTextPixelFormat565() ? 0xFFFF : 0x7FFF;
    for (int32_t y = std::max(top, 0); y < std::min(top + hovered->height, face.height); ++y)
        for (int32_t x = kTextInset; x < face.width - kTextInset; ++x)
            face.pixels[size_t(y) * size_t(face.width) + size_t(x)] ^= mask;
}

void TextList::onLeftDown(int32_t x, int32_t y)
{
    // A non-selectable list passes clicks on to its parent.
    if (!m_selectable)
        passToParent(&CGump::onLeftDown, x, y);
}

void TextList::onLeftUp(int32_t x, int32_t y)
{
    if (!m_selectable) {
        passToParent(&CGump::onLeftUp, x, y);
        return;
    }
    service<GumpPointer>().clearPointerCaptureIf(this);
    int32_t top = 0;
    const TextListLine* line = lineAtCursor(top);
    ControlGump* owner = controlParent();
    if (line && owner) {
        // A copy is passed, so the owner gets text that stays valid even if it changes the list's
        // lines.
        const std::u16string text = line->text;
        owner->notify(text, this);
    }
}

void TextList::onMouseOver(int32_t x, int32_t y)
{
    CGump::onMouseOver(x, y);
    if (m_selectable)
        redraw();
}

void TextList::onMouseLeave()
{
    CGump::onMouseLeave();
    if (m_selectable)
        redraw();
}

void TextList::onDrag(int32_t x, int32_t y)
{
    if (m_selectable)
        redraw();
    else
        passToParent(&CGump::onDrag, x, y);
}

void TextList::onRightUp(int32_t x, int32_t y) { passToParent(&CGump::onRightUp, x, y); }

void TextList::onHoverTick()
{
    if (CGump* owner = parent())
        owner->onHoverTick();
}

void TextList::onFocusLost()
{
    // Chat lists keep their cursor when focus goes; others hide it by setting -1.
    if (controlSet() == ControlSet::Chat)
        return;
    m_editCursor = -1;
    redraw();
}

void TextList::onKey(uint32_t code)
{
    // Escape releases focus even when no line is being edited.
    if (code == 27) {
        gumpReleaseFocus();
        return;
    }
    if (m_lines.empty() || m_editCursor < 0)
        return;
    std::u16string& text = m_lines.back().text;
    // Clamps a cursor left past the end after the text shrank.
    m_editCursor = std::min(m_editCursor, int32_t(text.size()));
    auto deleteAtCursor = [&]() {
        if (m_editCursor < int32_t(text.size())) {
            text.erase(size_t(m_editCursor), 1);
            remeasureEditLine();
        }
    };
    switch (code) {
    case 8:
        if (m_editCursor >= 1) {
            --m_editCursor;
            deleteAtCursor();
        }
        break;
    // Tab is ignored, though the list still redraws.
    case 9:
        break;
    case 13: {
        GumpHandle self(this);
        ControlGump* owner = controlParent();
        // The edit line is copied because addLine may drop the oldest line: with m_maxLines 1 that
        // is the edit line itself.
        const TextListLine edit = m_lines.back();
        // With no owner the line counts as accepted. The handle is checked because submitText may
        // destroy the list.
        const bool accepted = owner ? owner->submitText(edit.text, this) : true;
        if (!self)
            return;
        if (accepted) {
            m_editCursor = 0;
            // An accepted line stays as history, and a new empty edit line takes its colours and
            // highlight.
            addLine(u"", edit.colour, edit.highlightColour, edit.highlightStart, edit.highlightEnd);
            if (!self)
                return;
        }
        break;
    }
    case GumpKey::kEnd:
    case GumpKey::kDown:
        m_editCursor = int32_t(text.size());
        break;
    case GumpKey::kHome:
    case GumpKey::kUp:
        m_editCursor = 0;
        break;
    case GumpKey::kLeft:
        if (m_editCursor >= 1)
            --m_editCursor;
        break;
    case GumpKey::kRight:
        if (m_editCursor < int32_t(text.size()))
            ++m_editCursor;
        break;
    case GumpKey::kDelete:
        deleteAtCursor();
        break;
    default: {
        bool typeable = false;
        {
            FontScope font(*this);
            // Refuses codes beyond 0xFFFF and characters the list's own font has no glyph for; the
            // scope makes that font current for the check.
            typeable = code <= 0xFFFF && hasUnicodeGlyph(char16_t(code));
        }
        if (!typeable || int32_t(text.size()) >= kMaxEditLength)
            return;
        text.insert(size_t(m_editCursor), 1, char16_t(code));
        ++m_editCursor;
        remeasureEditLine();
        break;
    }
    }
    redraw();
}

// Adds "name: text", or whichever part is present, in the ChatColorText colour with no highlight.
// The tag is the first three characters of the language code. When both parts are empty, nothing
// is added.
void appendSpeakerLine(TextList& list, std::u16string_view name, std::u16string_view text)
{
    if (name.empty() && text.empty())
        return;
    std::u16string line;
    if (!name.empty()) {
        line.assign(name);
        line += u": ";
    }
    line.append(text);
    const std::string& language = getLanguageCode();
    list.addLine(line, settings().getColourSetting(WString(u"ChatColorText")), 0, -1, -1,
        std::string_view(language).substr(0, 3));
}
