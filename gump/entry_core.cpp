/*
 * Holds the editing logic both entries share. onKey sorts a key into a caret move, a deletion or
 * typing by mode, and every edit that changes text or value ends in redraw and then notifyChanged.
 * A number mode keeps its input in m_value and shows its decimal digits, with the caret counting
 * digits. paintBackground and paintText are the painting steps, reading the options flags, the
 * focus and the hover state. Each call out to the parent is followed by a GumpHandle check,
 * because the parent may close the entry.
 */
#include "gump/entry_core.h"

#include "core/wide_text.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"

#include <algorithm>

namespace {

// The view moves back this many characters when the caret leaves it on the left.
constexpr int32_t kScrollBackStep = 8;
// The art of a focused entry that shows differently while unfocused.
constexpr int32_t kFocusedArt = 2444;
constexpr int32_t kUnfocusedArt = 2443;

// The drop-down arrows of the combo look and the arts they go with.
constexpr int32_t kComboArtWide = 2445;
constexpr int32_t kComboArtNarrow = 2446;
constexpr int32_t kEntryArrowArt = 2437;
constexpr int32_t kSmallArrowArt = 5009;

bool isDigit(uint32_t code) { return code >= '0' && code <= '9'; }
bool isLetter(uint32_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

} // namespace

EntrySize entrySizeOfArt(const EntryArt& art)
{
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(art.art, width, height);
    // The art gets one more pixel of height, and a width override replaces the width and makes it
    // a three-slice: art 40 by 20 with override 100 gives 100 by 21, three-sliced.
    return { art.widthOverride != 0 ? art.widthOverride : width, height + 1, art.widthOverride != 0 };
}

// The mode is clamped to 0..255. Only mode 1 starts its caret at 1; the shown-number modes, 3 and
// above, start it at 0.
TextEntryCore::TextEntryCore(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode, int32_t maxLength,
    int32_t capacity)
    : CGump(x, y, nullptr, 1, width, height)
    , m_mode(std::clamp(mode, 0, 255))
    , m_maxLength(maxLength)
    , m_capacity(capacity)
{
    // The number modes show "0" with the caret after it.
    m_caret = m_mode == 1 ? 1 : 0;
    page(0)->allocate(width, height);
}

void TextEntryCore::draw(GumpCanvas& canvas)
{
    drawOwnBuffer(canvas);
    drawChildren(canvas);
}

bool TextEntryCore::lookKey(uint64_t& key)
{
    key = faceLookKey();
    return true;
}

bool TextEntryCore::containsPoint(int32_t x, int32_t y) { return containsPointInBuffer(x, y); }

bool TextEntryCore::hasFocus() { return gumpFocus() == this; }

void TextEntryCore::setText(std::u16string_view text)
{
    m_text.assign(text.substr(0, size_t(textCapacity())));
}

std::u16string TextEntryCore::shownString() const
{
    if (isNumberMode()) {
        // 34 units hold any 32-bit value in base 10 with its sign and terminator.
        char16_t digits[34];
        intToWstr(m_value, digits, 10);
        return digits;
    }
    if (options.password)
        return std::u16string(m_text.size(), u'*');
    return m_text;
}

int32_t TextEntryCore::backgroundArt() const
{
    // The first set art wins, in this order: selected, hovered, empty, then read only. The
    // read-only art is used even when it is 0.
    if (options.selected && options.selectedArt)
        return options.selectedArt;
    if (m_hovered && options.hoverArt)
        return options.hoverArt;
    if (m_text.empty() && options.emptyArt)
        return options.emptyArt;
    if (options.readOnly)
        return options.readOnlyArt;
    return artId();
}

bool TextEntryCore::notifyChanged()
{
    // The handle is taken before the call, so the result tells whether the parent closed the
    // entry.
    GumpHandle self(this);
    if (CGump* owner = parent())
        owner->onControlChanged(this);
    return bool(self);
}

void TextEntryCore::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    if (CGump* owner = parent()) {
        owner->bringToFront(false);
        if (!self)
            return;
        owner = parent();
        if (owner)
            owner->onControlPressed(this);
        if (!self)
            return;
    }
    if (options.editable && !options.readOnly) {
        gumpReleaseFocus();
        if (!self)
            return;
        gumpSetFocus(this);
        // The caret goes under the pointer. Number modes put it at the end. Text puts it after the
        // characters of the visible run that fit in x - 1 pixels, or at the character at the point
        // in wrapped text, counted from the first shown one.
        const std::u16string shown = shownString();
        if (isNumberMode()) {
            m_caret = int32_t(shown.size());
        } else {
            m_firstShown = std::clamp(m_firstShown, 0, int32_t(shown.size()));
            const std::u16string visible = shown.substr(size_t(m_firstShown));
            const int32_t within = options.multiLine ? charInBox(visible, width() - 6, x - 1, y)
                                                     : fitChars(visible, x - 1);
            m_caret = m_firstShown + within;
        }
        redraw();
    } else if (m_mode == 2 && !options.readOnly) {
        if (CGump* owner = parent())
            owner->onControlActivated(this);
        if (!self)
            return;
    }
    // Every press the entry survives reaches this point, editable or not, so any entry counts
    // clicks and can see a long press.
    m_pressed = true;
    m_clicks.press();
    setDragAnchor(x, y);
}

void TextEntryCore::onHoverTick()
{
    if (m_clicks.expire() && m_pressed)
        m_longPress = true;
}

void TextEntryCore::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    // A long press swallows its release: no double-click action follows and the count starts over.
    if (m_longPress) {
        m_longPress = false;
        m_clicks.reset();
        service<GumpPointer>().clearPointerCaptureIf(this);
        return;
    }
    if (m_clicks.clickState == 2) {
        m_clicks.reset();
        GumpHandle self(this);
        onDoubleClickReleased();
        if (!self)
            return;
        if (CGump* owner = parent())
            owner->onControlReleased(this);
        if (!self)
            return;
    }
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void TextEntryCore::onRightUp(int32_t x, int32_t y)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    CGump* owner = parent();
    if (!owner)
        return;
    localToScreen(x, y);
    owner->screenToLocal(x, y);
    owner->onRightUp(x, y);
}

void TextEntryCore::onMouseOver(int32_t x, int32_t y)
{
    // The base sets the pointer shape of gump type 0.
    CGump::onMouseOver(x, y);
    // Only the step from outside to inside redraws, and only when hovering changes the face.
    if (m_hovered)
        return;
    m_hovered = true;
    if (hoverChangesFace())
        redraw();
}

void TextEntryCore::onMouseLeave()
{
    CGump::onMouseLeave();
    m_clicks.reset();
    if (!m_hovered)
        return;
    m_hovered = false;
    if (hoverChangesFace())
        redraw();
}

void TextEntryCore::onFocusLost()
{
    // The focused art swaps back before the redraw, which now draws no caret.
    if (artId() == kFocusedArt)
        setArtId(kUnfocusedArt);
    kindAction();
}

void TextEntryCore::keepCaretShownAfterLeftStep()
{
    // With first shown 10 and the caret stepping to 9, the view starts at 2; from first shown 5 it
    // starts at 0.
    if (m_caret < m_firstShown)
        m_firstShown = std::max(0, m_firstShown - kScrollBackStep);
}

void TextEntryCore::scrollToCaret()
{
    if (options.fitToWidth)
        return;
    const std::u16string shown = shownString();
    const int32_t length = int32_t(shown.size());
    m_firstShown = std::clamp(m_firstShown, 0, length);
    const int32_t caret = std::clamp(m_caret, 0, length);
    const int32_t fitting = fitChars(shown.substr(size_t(m_firstShown)), width() - 12);
    if (m_firstShown + fitting > caret)
        return;
    const int32_t hiddenStart = m_firstShown + fitting;
    // The overflow is the width of the hidden characters up to the caret, and leading characters
    // drop off until it is paid. With 6-pixel characters, 10 fitting and the caret at 12, an
    // overflow of 12 drops 2. At least the last character stays shown.
    int32_t overflow = measureChars(caret - hiddenStart, shown.substr(size_t(hiddenStart)));
    while (overflow > 0 && m_firstShown < length - 1) {
        overflow -= charWidth(shown[size_t(m_firstShown)]);
        ++m_firstShown;
    }
}

void TextEntryCore::backspace()
{
    if (isNumberMode()) {
        if (m_value == 0)
            return;
        // Dividing by 10 drops the last digit: 123 becomes 12, and the caret steps from 3 to 2 but
        // never below 1.
        m_value /= 10;
        if (m_caret > 1)
            --m_caret;
    } else {
        if (m_text.empty())
            return;
        m_caret = std::clamp(m_caret, 0, int32_t(m_text.size()));
        // At the start there is nothing before the caret to remove.
        if (m_caret == 0)
            return;
        m_text.erase(size_t(m_caret) - 1, 1);
        --m_caret;
    }
    keepCaretShownAfterLeftStep();
    redraw();
    notifyChanged();
}

void TextEntryCore::typeDigit(uint32_t code)
{
    if (!isDigit(code))
        return;
    // In 64 bits: the limit may be anything a server asks for.
    const int64_t next = int64_t(m_value) * 10 + int64_t(code - '0');
    // In number modes m_maxLength is the largest value. With 150, typing 5 after 12 gives 125,
    // while typing 1 after 15 gives 151 and is refused.
    if (next > m_maxLength)
        return;
    m_value = int32_t(next);
    ++m_caret;
    redraw();
    notifyChanged();
}

void TextEntryCore::typeCharacter(uint32_t code)
{
    // Only codes that fit in one UTF-16 unit and have a glyph in the entry's font are taken.
    if (code > 0xFFFF || !hasGlyph(code))
        return;
    if (options.nameCharsOnly && !isLetter(code) && !isDigit(code) && code != ' ' && code != '-' && code != '.'
        && code != '\'')
        return;
    if (options.alphanumericOnly && !isLetter(code) && !isDigit(code))
        return;
    // Both bounds hold: a max length of 30 with a capacity of 21 allows 20 units.
    const int32_t limit = std::min(m_maxLength, textCapacity());
    if (int32_t(m_text.size()) >= limit)
        return;
    m_caret = std::clamp(m_caret, 0, int32_t(m_text.size()));
    if (options.maxUtf8Bytes > 0) {
        // The test runs on a copy with the character in place, so a refused character leaves text
        // and caret as they were.
        std::u16string longer = m_text;
        longer.insert(size_t(m_caret), 1, char16_t(code));
        // The count includes the terminator.
        if (wideToUtf8(nullptr, longer.c_str(), 0) - 1 > options.maxUtf8Bytes)
            return;
    }
    m_text.insert(size_t(m_caret), 1, char16_t(code));
    ++m_caret;
    scrollToCaret();
    // '_' stands for the caret drawn after the text. The caret sits just after the new character,
    // so Backspace removes exactly that character.
    if ((options.multiLine || options.fitToWidth) && overflowsBox(m_text + u"_")) {
        // Taken back as by Backspace, which redraws and notifies once.
        backspace();
        return;
    }
    redraw();
    notifyChanged();
}

void TextEntryCore::onKey(uint32_t code)
{
    // A read-only entry ignores every key, Tab, Enter and Escape included.
    if (options.readOnly)
        return;
    CGump* owner = parent();
    const bool text = !isNumberMode();
    // The length is that of the shown string: the digit count in number modes, the mask for a
    // password.
    const int32_t length = int32_t(shownString().size());
    switch (code) {
    case GumpKey::kTab:
        if (owner)
            owner->onTab();
        return;
    case GumpKey::kEnter:
        if (owner)
            owner->onEnter();
        return;
    case GumpKey::kEscape:
        if (owner)
            owner->onEscape();
        return;
    case GumpKey::kHome:
        // Home and the arrow keys act in plain text mode only. End also works in Number and
        // ComboText.
        if (m_mode == 0 && m_caret > 0) {
            m_caret = 0;
            m_firstShown = 0;
            redraw();
        }
        return;
    case GumpKey::kEnd: {
        if (m_mode > 2)
            return;
        if (m_caret != length) {
            m_caret = length;
            scrollToCaret();
            redraw();
        }
        return;
    }
    case GumpKey::kLeft:
        if (m_mode == 0 && m_caret > 0) {
            // A caret past the end is first brought back: caret 9 in 5 characters steps to 4.
            m_caret = std::min(m_caret, length) - 1;
            keepCaretShownAfterLeftStep();
            redraw();
        }
        return;
    case GumpKey::kRight:
        if (m_mode == 0 && m_caret < length) {
            ++m_caret;
            scrollToCaret();
            redraw();
        }
        return;
    case GumpKey::kUp:
    case GumpKey::kDown:
        return;
    case GumpKey::kBackspace:
        backspace();
        return;
    case GumpKey::kDelete:
        // In text, Delete steps over the next character and backspaces it, so the character after
        // the caret goes; at the end it does nothing. In number modes it removes the last digit,
        // as Backspace does.
        if (text) {
            if (m_caret >= length)
                return;
            ++m_caret;
        }
        backspace();
        return;
    default:
        break;
    }
    // Other navigation keys, such as PageUp, lie past 0xFFFF and are no digits, so both typing
    // paths refuse them. Modes 3 and above type nothing.
    if (m_mode == 0 || m_mode == 2)
        typeCharacter(code);
    else if (m_mode == 1)
        typeDigit(code);
}

void TextEntryCore::startSizeForm(bool editable, bool centred, bool threeSlice)
{
    setArtId(0);
    options.editable = editable;
    options.centred = centred;
    options.clearBackground = true;
    options.threeSliceBackground = threeSlice;
}

void TextEntryCore::useArtBackground(const EntryArt& art)
{
    setArtId(art.art);
    options.readOnlyArt = art.readOnlyArt;
    options.clearBackground = false;
    options.threeSliceBackground = art.widthOverride != 0;
}

void TextEntryCore::paintBackground()
{
    GumpPage& face = *page(0);
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    if (options.clearBackground)
        return;
    const int32_t art = backgroundArt();
    if (options.threeSliceBackground)
        drawThreeSlice(art, face);
    else
        drawGumpArt(copySpanTransparent, art, face.target(), 0, 0);
}

void TextEntryCore::paintText(int32_t ink, int32_t caretInk)
{
    // Every redraw paints the text (after the background, before an icon)
    // in the same call: the face changed.
    markLookChanged();
    GumpPage& face = *page(0);
    const int32_t marginX = options.marginX;
    const int32_t marginY = options.marginY;
    // Text is clipped to the box inset by the margins on every side.
    const TextClip clip { marginX, marginY, width() - marginX, height() - marginY };
    const std::u16string shown = shownString();
    m_firstShown = std::clamp(m_firstShown, 0, int32_t(shown.size()));
    const std::u16string visible = shown.substr(size_t(m_firstShown));
    const int32_t textY = marginY + baselineOffset();
    const int32_t caretInView = std::clamp(m_caret - m_firstShown, 0, int32_t(visible.size()));
    const int32_t wrapWidth = width() - 2 * marginX;

    if (isNumberMode()) {
        // A focused number shows from its first shown digit, with the caret. Unfocused, the whole
        // number shows; when centred it starts at half of width minus text width, so a 100-wide
        // entry with 40 of text starts at 30.
        if (hasFocus()) {
            drawLine(marginX, textY, visible, ink, clip);
            drawCaret(marginX + measureChars(caretInView, visible), textY + 2, caretInk, clip);
        } else if (options.centred) {
            drawLine((width() - lineWidth(shown)) / 2, textY, shown, ink, clip);
        } else {
            drawLine(marginX, textY, shown, ink, clip);
        }
        return;
    }
    if (hasFocus()) {
        int32_t caretX = 0;
        int32_t caretY = 0;
        // A password never wraps, so its caret is measured on one line.
        if (options.multiLine && !options.password) {
            drawWrapped(marginX, marginY, visible, wrapWidth, ink, clip);
            wrappedCaret(caretInView, visible, wrapWidth, caretX, caretY);
        } else {
            drawLine(marginX, textY, visible, ink, clip);
            caretX = measureChars(caretInView, visible);
        }
        // The caret stands 2 pixels below the text line, moved down by the wrapped row when the
        // text wraps.
        drawCaret(marginX + caretX, textY + caretY + 2, caretInk, clip);
        return;
    }
    // An unfocused password keeps its scroll position and is not centred.
    if (options.password) {
        drawLine(marginX, textY, visible, ink, clip);
    } else if (options.centred) {
        const int32_t textWidth = lineWidth(shown);
        // A read-only entry needs its text narrower than the clip; an editable one also needs room
        // for both margins. Text that does not fit is cut with "...".
        const bool fits = options.readOnly ? textWidth < clip.width() : textWidth + 2 * marginX < width();
        if (fits)
            drawLine((width() - textWidth) / 2, textY, shown, ink, clip);
        else
            drawCut(marginX, textY, shown, ink, clip);
        // Editable centred entries get a drop-down arrow. The two combo arts get the larger arrow,
        // each at its own offset from the right margin; any other art gets the small arrow at the
        // top.
        if (!options.readOnly) {
            if (artId() == kComboArtWide)
                drawGumpArt(copySpanTransparent, kEntryArrowArt, face.target(), width() - marginX - 11, marginY + 2);
            else if (artId() == kComboArtNarrow)
                drawGumpArt(copySpanTransparent, kEntryArrowArt, face.target(), width() - marginX - 15, marginY + 2);
            else
                drawGumpArt(copySpanTransparent, kSmallArrowArt, face.target(), width() - marginX - 9, 1);
        }
    } else if (options.multiLine) {
        drawWrapped(marginX, marginY, visible, wrapWidth, ink, clip);
    } else {
        drawLine(marginX, textY, visible, ink, clip);
    }
}

void stepCaretOrDelete(std::u16string& text, int32_t& caret, uint32_t key)
{
    const int32_t length = int32_t(text.size());
    if (key == GumpKey::kLeft)
        caret = std::max(caret - 1, 0);
    else if (key == GumpKey::kRight)
        caret = std::min(caret + 1, length);
    else if (key == GumpKey::kDelete && caret < length)
        text.erase(size_t(caret), 1);
}
