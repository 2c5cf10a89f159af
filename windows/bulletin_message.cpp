/*
 * Builds and runs the window that shows one bulletin-board message or composes a new one. Page 1
 * holds the static art and header text painted by drawBackground. redrawText copies that page into
 * page 0 before painting the body lines and caret. In compose mode keys go to the MessageBody, and
 * the buttons, the thumb and onSlider all share its firstShown; placeThumb keeps the thumb in step
 * after a scroll. post sends the subject and body to the server and closes the window, while reply
 * opens a compose window on the message's board.
 */
#include "windows/bulletin_message.h"

#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"
#include "gump/unicode_input_control.h"
#include "net/client_packets.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"
#include "windows/bulletin_board.h"
#include "windows/window_packets.h"
#include "windows/window_services.h"
#include "world/item.h"
#include "world/object_manager.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kComposeArt = 2179;
constexpr int32_t kBulletinFrameArt = 2091;
constexpr int32_t kDividerArt = 2101;
constexpr int32_t kMessageThumbArt = 2088;
constexpr int32_t kGripHoverArt = 2095;
constexpr int32_t kMessageUpArt = 2084;
constexpr int32_t kMessageDownArt = 2085;
constexpr int32_t kPostArt = 2182;
constexpr int32_t kReplyArt = 2180;
constexpr int32_t kBulletinLabelFont = 9;
constexpr int32_t kSubjectMaxChars = 60;
constexpr int32_t kSubjectHue = 8;
constexpr int32_t kDividerY = 110;
constexpr uint8_t kPostAction = 5;
// The body's caret: an underscore a few pixels below the line's top.
constexpr int32_t kMessageCaretDrop = 3;

// Height of the resize grip's art; the text bottom and the lower buttons are placed relative to
// it.
int32_t gripHeight()
{
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(BBMessageGump::kGripArt, width, height);
    return height;
}

// Width of the text in whichever Unicode font is currently selected, so callers select the board
// font first; the copy supplies the terminator the measuring call reads.
int32_t unicodeWidth(std::u16string_view text)
{
    const std::u16string copy(text);
    return measureUnicodeString(copy.c_str());
}

// Keeps at most units - 1 characters, e.g. 29 of a 40-character author with kAuthorUnits 30; units
// of 0 or less give an empty string.
std::u16string clipped(std::u16string_view text, int32_t units)
{
    // Room for the terminator the fields were made with.
    return std::u16string(text.substr(0, size_t(std::max(units - 1, 0))));
}

} // namespace

BBMessageGump::BBMessageGump(uint32_t owner, uint32_t replyTo, std::u16string_view author,
    std::u16string_view subject, std::u16string_view time, bool compose)
    : CGump(0, 0, nullptr, 2, 0, kHeight)
    , m_compose(compose)
    , m_replyTo(replyTo)
    , m_author(clipped(author, kAuthorUnits))
    , m_subject(clipped(subject, kSubjectUnits))
    , m_time(clipped(time, kTimeUnits))
{
    setTypeName("bbmsg gump");
    addKind(GumpKind::BulletinMessage);
    setOwnerSerial(owner);
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    getGumpArtSize(kBackgroundArt, artWidth, artHeight);
    setSize(artWidth, kHeight);
    setMinimisedSize(artWidth, kHeight);
    int32_t unusedWidth = 0;
    // Line step and baseline come from measuring "Aq" in the label font; the step is kept at least
    // 1 so the row division in onLeftDown never divides by zero.
    measureAsciiText(kBulletinLabelFont, "Aq", unusedWidth, m_lineStep, m_baseline);
    m_lineStep = std::max(m_lineStep, 1);
    // Linked at the top level with no parent, before any child is linked under it.
    gumpLink(this, nullptr);
    const int32_t grip = gripHeight();
    // Body text stops 50 pixels above the grip; with the 300-pixel height and a grip g pixels
    // high, that is 250 - g.
    m_textBottom = height() - grip - 50;
    drawBackground();
    if (m_compose) {
        ScopedUnicodeFont font(kBoardFont);
        // The entry starts 4 pixels right of the "Subject:" label, measured in the board font the
        // header is drawn in, and fills the width left up to kRight.
        const int32_t labelWidth = unicodeWidth(u"Subject:");
        auto* entry = new UnicodeInputControl(kLeft + labelWidth + 4, m_baseline + 74,
            EntrySize { kRight - kLeft - labelWidth - 4, 20 }, 0, kSubjectMaxChars, kBulletinLabelFont, kSubjectHue, true,
            false);
        entry->options.fitToWidth = true;
        entry->setText(m_subject);
        gumpLink(entry, this);
        // Puts the entry's caret after the preset subject, such as a reply's "RE: " text, before
        // the entry takes the focus.
        entry->onKey(GumpKey::kEnd);
        m_subjectEntry = GumpHandle(entry);
        gumpSetFocus(entry);
    }
    // The thumb's track runs from the body top to the text bottom; resize lengthens it by the
    // height change.
    auto* thumb = new Thumb(254, kBodyTop, true, m_textBottom, kMessageThumbArt);
    gumpLink(thumb, this);
    thumb->setPosition(0, 1);
    m_thumb = GumpHandle(thumb);
    auto* gripButton = new Button(139, height() - gripHeight() - 3, ButtonBehaviour::ClickOnRelease, 0,
        onParent<&BBMessageGump::openResizeFrame>, kGripArt, kGripArt, false);
    gripButton->setHoverArt(kGripHoverArt);
    gumpLink(gripButton, this);
    gumpLink(new Button(246, 106, ButtonBehaviour::RepeatOnPress, 0, onParent<&BBMessageGump::scrollUp>, kMessageUpArt,
                 kMessageUpArt, false),
        this);
    gumpLink(new Button(246, height() - gripHeight() - 52, ButtonBehaviour::RepeatOnPress, 0,
                 onParent<&BBMessageGump::scrollDown>, kMessageDownArt, kMessageDownArt, false),
        this);
    // One action button in the same place: post in compose mode, reply in read mode.
    auto* action = m_compose
        ? new Button(37, height() - gripHeight() - 24, ButtonBehaviour::ClickOnRelease, 0,
              onParent<&BBMessageGump::post>, kPostArt, kPostArt, false)
        : new Button(37, height() - gripHeight() - 24, ButtonBehaviour::ClickOnRelease, 0,
              onParent<&BBMessageGump::reply>, kReplyArt, kReplyArt, false);
    // The whole rectangle takes the press.
    action->setPixelHitTest(false);
    gumpLink(action, this);
    // Paints page 0 once both pages exist; a compose window starts with an empty body.
    redrawText();
}

BBMessageGump::~BBMessageGump() = default;

UnicodeInputControl* BBMessageGump::subjectEntry() const
{
    return static_cast<UnicodeInputControl*>(m_subjectEntry.get());
}

void BBMessageGump::drawBackground()
{
    // Both pages are sized to the current height first, because resize calls this after changing
    // it; page 1 keeps the static layer that redrawText copies under the body each time.
    for (int32_t index : { 0, 1 })
        page(index)->allocate(width(), height());
    GumpPage& back = *page(1);
    if (!back.isAllocated())
        return;
    const int32_t grip = gripHeight();
    drawVerticalGumpStrip(kBackgroundArt, 2, back, 0, grip);
    if (m_compose)
        drawGumpArt(copySpanTransparent, kComposeArt, back.target(), 97, 12);
    drawGumpArt(copySpanTransparent, kBulletinFrameArt, back.target(), kLeft, 34);
    drawGumpArt(copySpanTransparent, kBulletinFrameArt, back.target(), kLeft, height() - grip - 48);
    ScopedUnicodeFont font(kBoardFont);
    const TextSurface surface = back.surface();
    const TextClip header { 0, 0, kRight, height() };
    const uint16_t colour = colourInPixelFormat(kBoardTextColour);
    struct Field {
        const char16_t* label;
        const std::u16string* value;
        int32_t y;
    };
    // In compose mode the subject value is left out because the subject entry stands over that
    // place.
    const Field fields[] = { { u"Author:", &m_author, 40 }, { u"Time:", &m_time, 58 },
        { u"Subject:", m_compose ? nullptr : &m_subject, 76 } };
    for (const Field& field : fields) {
        drawUnicodeTextLine(surface, field.label, kLeft, m_baseline + field.y, colour, header);
        if (field.value)
            drawUnicodeTextLine(surface, field.value->c_str(), kLeft + measureUnicodeString(field.label) + 4,
                m_baseline + field.y, colour, header);
    }
    int32_t dividerWidth = 0;
    int32_t dividerHeight = 0;
    getGumpArtSize(kDividerArt, dividerWidth, dividerHeight);
    const ScreenRect textArea { kLeft, 0, kRight + 1, height() };
    // The divider tiles from kLeft to kRight; the clip stops the last tile from passing kRight +
    // 1, and a zero art width ends the loop instead of never advancing.
    for (int32_t x = kLeft; dividerWidth > 0 && x <= kRight; x += dividerWidth)
        drawGumpArtClipped(copySpanTransparent, kDividerArt, back.target(), &textArea, x, kDividerY);
}

// Body and text start at the same row, so the scroll tests in MessageBody measure from kBodyTop.
MessageBody::View BBMessageGump::view() const { return { kBodyTop, kBodyTop, m_textBottom, m_lineStep }; }

void BBMessageGump::redrawText()
{
    GumpPage* shown = page(0);
    GumpPage* back = page(1);
    if (!shown || !back || !shown->isAllocated() || !back->isAllocated())
        return;
    // Restoring the back page first erases the previous body text and caret.
    shown->pixels = back->pixels;
    ScopedUnicodeFont font(kBoardFont);
    const TextSurface surface = shown->surface();
    const TextClip area { kLeft, kBodyTop, kRight + 1, m_textBottom };
    const uint16_t colour = colourInPixelFormat(kBoardTextColour);
    int32_t y = kBodyTop;
    // Rows are drawn from firstShown while a whole step still fits above the text bottom: with
    // step 15 and text bottom 230, rows stand at 120, 135 … 210, and 225 is not drawn.
    for (int32_t row = m_body.firstShown; row < m_body.lineCount() && y + m_lineStep < m_textBottom; ++row) {
        drawUnicodeTextEllipsis(surface, m_body.lines[size_t(row)].c_str(), kLeft, y, colour, area);
        y += m_lineStep;
    }
    // The caret shows only while this window holds the focus; a click in the body takes the focus
    // from the subject entry, and onFocusLost redraws without the caret.
    if (gumpFocus() != this)
        return;
    // The row offset counts from firstShown, so a caret scrolled out of view lies outside the clip
    // area.
    const int32_t caretY = kBodyTop + (m_body.caretLine - m_body.firstShown) * m_lineStep + kMessageCaretDrop;
    const std::u16string text(m_body.caretText());
    // X is the width of the first caretColumn characters of the caret's line; on the spare line
    // the text is empty.
    const int32_t caretX = kLeft + measureUnicodeChars(m_body.caretColumn, text.c_str());
    drawUnicodeTextLine(surface, u"_", caretX, caretY, colour, area);
}

void BBMessageGump::addBodyLine(std::u16string_view text)
{
    // Lines past the 80th are dropped and each kept line is cut to 80 characters; showsMessage
    // applies the same cuts when comparing.
    if (m_body.lineCount() >= kMaxReadLines)
        return;
    m_body.lines.emplace_back(text.substr(0, size_t(MessageBody::kMaxLineChars)));
}

bool BBMessageGump::showsMessage(uint32_t replyTo, std::u16string_view author, std::u16string_view subject,
    std::u16string_view time, const std::vector<std::u16string>& lines) const
{
    // Texts are compared after the same clipping the constructor applies, so a repeat of an open
    // message with identical texts matches; a compose window never matches.
    if (m_compose || m_replyTo != replyTo || m_author != clipped(author, kAuthorUnits)
        || m_subject != clipped(subject, kSubjectUnits) || m_time != clipped(time, kTimeUnits))
        return false;
    // Only the first kMaxReadLines server lines can have been kept, so the count is checked
    // against that bound.
    const size_t kept = std::min(lines.size(), size_t(kMaxReadLines));
    if (m_body.lines.size() != kept)
        return false;
    for (size_t i = 0; i < kept; ++i) {
        if (m_body.lines[i] != std::u16string_view(lines[i]).substr(0, size_t(MessageBody::kMaxLineChars)))
            return false;
    }
    return true;
}

void BBMessageGump::placeThumb()
{
    // The thumb shows firstShown out of lineCount lines.
    if (auto* thumb = static_cast<Thumb*>(m_thumb.get()))
        thumb->setPosition(m_body.firstShown, m_body.lineCount());
}

void BBMessageGump::scrollUp()
{
    if (m_body.firstShown <= 0)
        return;
    --m_body.firstShown;
    redrawText();
    placeThumb();
}

void BBMessageGump::scrollDown()
{
    // The last line stays in view at the top, as the thumb leaves it.
    if (m_body.firstShown >= m_body.lineCount() - 1)
        return;
    // With no lines the bound above is -1, so an empty body never scrolls down.
    ++m_body.firstShown;
    redrawText();
    placeThumb();
}

void BBMessageGump::onSlider(int32_t position, int32_t range, CGump*)
{
    // An empty body or range leaves the view alone, which also keeps the division below from
    // dividing by zero.
    if (m_body.lineCount() == 0 || range <= 0)
        return;
    // Maps the position proportionally in 64 bits: position 50 of range 100 over 10 lines gives
    // row 5, clamped to 0..9. The thumb is not moved back, since it already stands there.
    m_body.firstShown = std::clamp(int32_t(int64_t(position) * m_body.lineCount() / range), 0, m_body.lineCount() - 1);
    redrawText();
}

bool BBMessageGump::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void BBMessageGump::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    m_leftDown = true;
    setDragAnchor(x, y);
    // Any press can start a drag; only a press in a compose window's body area also places the
    // caret.
    if (!m_compose || x < kLeft || x > kRight || y < kBodyTop || y >= m_textBottom)
        return;
    gumpSetFocus(this);
    // The clicked row counts from the top of the view and is capped at the spare line: step 15, y
    // 150 and firstShown 2 give row 4, or lineCount if the body is shorter.
    m_body.caretLine = std::min(m_body.firstShown + (y - kBodyTop) / m_lineStep, m_body.lineCount());
    ScopedUnicodeFont font(kBoardFont);
    const std::u16string text(m_body.caretText());
    // The column is how many characters fit in the pixels left of the click, in the font the text
    // is drawn in.
    m_body.caretColumn = text.empty() ? 0 : fitUnicodeChars(text.c_str(), x - kLeft);
    redrawText();
}

void BBMessageGump::onDrag(int32_t x, int32_t y)
{
    if (m_leftDown)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void BBMessageGump::onLeftUp(int32_t, int32_t)
{
    m_leftDown = false;
    // Releases the pointer capture only when this window holds it.
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void BBMessageGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void BBMessageGump::onKey(uint32_t code)
{
    if (!m_compose)
        return;
    bool scrolled = false;
    {
        ScopedUnicodeFont font(kBoardFont);
        scrolled = m_body.key(code, view());
    }
    redrawText();
    // The thumb moves only when the key changed firstShown.
    if (scrolled)
        placeThumb();
}

void BBMessageGump::post()
{
    std::u16string subject;
    if (UnicodeInputControl* entry = subjectEntry())
        subject = entry->text();
    // Views into the body's lines, which stay alive while the packet is built.
    std::vector<std::u16string_view> lines(m_body.lines.begin(), m_body.lines.end());
    // Room for 79 lines of up to 240 UTF-8 bytes each.
    std::vector<uint8_t> storage(24 * 1024);
    PacketBuffer packet(storage.data(), storage.size());
    // In compose mode the owner is the board, and m_replyTo is 0 for a new message. The window
    // closes whether or not the packet could be built.
    if (buildBulletinBoardPostPacket(packet, kPostAction, ownerSerial(), m_replyTo, subject, lines))
        sendWindowPacket(packet);
    closeGump(this);
}

void BBMessageGump::reply()
{
    // In read mode the owner is the message item and its container is the board; a reply is
    // composed only while that board's window is open.
    Item* message = findItemBySerial(ownerSerial());
    Item* board = message ? message->container() : nullptr;
    BulletinBoardGump* boardWindow = board ? findBulletinBoard(board->serial) : nullptr;
    if (!boardWindow)
        return;
    // A reply to a reply carries the subject once more; it is cut to the
    // subject's room instead of growing with every level.
    std::u16string subject = u"RE: " + m_subject;
    subject.resize(std::min<size_t>(subject.size(), kSubjectUnits - 1));
    // A message that is itself a reply passes on its own reply-to serial, so the new reply has the
    // same parent; otherwise the reply answers this message.
    boardWindow->composeMessage(m_replyTo != 0 ? m_replyTo : ownerSerial(), subject);
}

void BBMessageGump::openResizeFrame()
{
    // Width stays fixed (the minimum and maximum are equal); height may range from kMinHeight up
    // to 20 pixels above the screen's bottom edge.
    service<ResizeFrames>().openResizeFrame(this, width(), kMinHeight, width(), gumpScreen().height - y() - 20);
}

void BBMessageGump::resize(int32_t, int32_t newHeight, bool)
{
    const int32_t oldHeight = height();
    const int32_t change = newHeight - oldHeight;
    // Children below the old middle move with the bottom edge: going from 300 to 400 high, a
    // button at y 250 moves to 350, while the up button at 106 stays. The thumb lengthens its
    // track by the change instead.
    forEachChildBottomUp([&](CGump* child) {
        if (child->is(GumpKind::Thumb)) {
            auto* thumb = static_cast<Thumb*>(child);
            thumb->setRange(thumb->minX(), thumb->maxX(), thumb->minY(), thumb->maxY() + change);
        } else if (child->y() > oldHeight / 2) {
            child->setLocation(child->x(), child->y() + change);
        }
    });
    setSize(width(), newHeight);
    setMinimisedSize(width(), newHeight);
    // The text bottom follows the new height before the pages are reallocated and repainted.
    m_textBottom = newHeight - gripHeight() - 50;
    drawBackground();
    redrawText();
}

BBMessageGump* findMessageWindow(uint32_t owner)
{
    // Walks the manager's list from its head, stopping at an invalid link, and returns the first
    // message window with that owner.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::BulletinMessage) && gump->ownerSerial() == owner)
            return static_cast<BBMessageGump*>(gump);
    }
    return nullptr;
}
