/*
 * The window for escalating a game master call. It is a framed, resizable text window showing a
 * fixed prompt, a divider and an editable text, scrolled by a thumb, with Escalate and Cancel
 * buttons and a grip at the bottom. The constructor makes the children and paints. paint lays out
 * page 0, works out the scroll range m_total, and repaints itself once it has changed m_scroll.
 * Keys edit m_text at m_caret, and a single click starts editing. escalate builds one of two
 * packet forms depending on the call taken at construction, sends it, drops the shared call view
 * only if it still shows that call, and closes the window.
 */
#include "windows/escalate_gump.h"

#include "core/wide_text.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/thumb.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "platform/clock.h"
#include "protocol/session_packets.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/gm_page_queue.h"
#include "windows/window_services.h"

#include <algorithm>

namespace {

constexpr int32_t kEscalateBackArt = 2080;
constexpr int32_t kEscalateIconArt = 2516;
constexpr int32_t kEscalateThumbArt = 31;
// The divider under the prompt: left end, repeated middle, right end.
constexpr int32_t kEscalateDividerArt = 92;
constexpr int32_t kEscalateGripArt = 2094;
// The strip starts where the minimise button of the text windows ends.
constexpr int32_t kEscalateStripTopArt = 2093;
// Both resize and the grip's resize frame hold the window to at least this height.
constexpr int32_t kEscalateMinHeight = 220;
constexpr int32_t kEscalateScreenMargin = 20;
constexpr uint16_t kEscalateInk = 0x0860;
constexpr uint8_t kEscalateCommand = 0xEF;
constexpr char16_t kEscalatePrompt[] = u"Enter call escalation text to be passed to the GQ menu.";

// The framed text windows' limits: the width stays, and the bottom may come
// down to 20 pixels above the screen's.
void escalateGripPressed(CGump* window)
{
    // Minimum and maximum width are both the current width, so only the height can change. For
    // example, with a screen 600 high and the window at y 90, the height may reach 600 - 90 - 20 =
    // 490.
    service<ResizeFrames>().openResizeFrame(window, window->width(), kEscalateMinHeight, window->width(),
        gumpScreen().height - window->y() - kEscalateScreenMargin);
}

Button* escalateButton(CGump* window, int32_t x, int32_t y, int32_t up, int32_t id)
{
    // The button shows `up` at rest, up + 1 when pressed and up + 2 under the pointer. Its id is
    // passed on, so onCommand can tell kEscalate from kCancel.
    auto* made = new Button(x, y, ButtonBehaviour::ClickOnRelease, 0, forwardButtonToOwner, up, up + 1, false);
    made->setHoverArt(up + 2);
    made->setId(id);
    made->setPassId(true);
    gumpLink(made, window);
    return made;
}

} // namespace

// The width is the background art's width, kept at no less than 1.
EscalateGump::EscalateGump(int32_t resolution)
    : CGump(170, 90, nullptr, 2, std::max(gumpArtSize(kEscalateBackArt).width, 1), kHeight)
    , m_resolution(resolution)
    , m_call(currentGmCall())
    , m_callView(gmCallView())
{
    setTypeName("escalate gump");
    addKind(GumpKind::Escalate);
    const GumpArtSize icon = gumpArtSize(kEscalateIconArt);
    setMinimisedSize(icon.width, icon.height);
    const int32_t gripHeight = gumpArtSize(kEscalateGripArt).height;
    // The thumb's track runs from y 72 to 56 pixels above the grip.
    auto* thumb = new Thumb(256, 72, true, kHeight - gripHeight - 56, kEscalateThumbArt);
    gumpLink(thumb, this);
    m_thumb = GumpHandle(thumb);
    m_escalate = GumpHandle(escalateButton(this, 65, 240, 2074, kEscalate));
    m_cancel = GumpHandle(escalateButton(this, 190, 240, 2071, kCancel));
    auto* grip = new Button(137, kHeight - gripHeight - 3, ButtonBehaviour::ClickOnRelease, 0, escalateGripPressed,
        kEscalateGripArt, kEscalateGripArt + 1, false);
    gumpLink(grip, this);
    m_grip = GumpHandle(grip);
    paint();
    gumpLink(this, nullptr);
}

// Every child goes with the window.
EscalateGump::~EscalateGump() { deleteChildren(); }

CGump* EscalateGump::button(int32_t id) const
{
    // Any id other than the two buttons' gives null.
    return id == kEscalate ? m_escalate.get() : id == kCancel ? m_cancel.get() : nullptr;
}

void EscalateGump::paint()
{
    GumpPage& face = *page(0);
    // The page is allocated at the current size on every paint, so a resized window paints at its
    // new height.
    face.allocate(width(), height());
    // The framed strip of the text windows, laid as the journal lays it: the
    // top piece below the height of their minimise button, the middle pieces
    // repeated, the bottom piece above the grip.
    drawVerticalGumpStrip(kEscalateBackArt, 2, face, gumpArtSize(kEscalateStripTopArt).height - 1,
        gumpArtSize(kEscalateGripArt).height);
    const int32_t w = width();
    const int32_t h = height();
    int32_t promptWidth = 0, promptHeight = 0, zero = 0;
    // The ink is 5-5-5; a 5-6-5 page takes it in its own form.
    const uint16_t ink = colourInPixelFormat(kEscalateInk);
    // The prompt is measured only for its height, which places the divider below it.
    measureUnicodeTextWrapped(kEscalatePrompt, w - 160, promptWidth, promptHeight, zero);
    // The prompt scrolls up with m_scroll and is clipped to the area 60 to h - 70 high and 90 to w
    // - 70 wide.
    drawUnicodeTextWrapped(face.surface(), w - 160, kEscalatePrompt, 90, 61 - m_scroll, ink,
        { 90, 60, w - 70, h - 70 }, false);
    // With a prompt 30 high and no scroll, the divider lies at 65 and the text starts at 115.
    const int32_t divider = promptHeight + 35 - m_scroll;
    drawSeparatorStrip(face, kEscalateDividerArt, 40, divider, w - 85, 0, { 90, 60, w - 70, h - 70 });
    std::u16string shown = m_text;
    // While the text is being edited, an underscore stands at the caret; the clamp keeps the
    // insert point inside the text.
    if (m_editing) {
        const size_t at = size_t(std::clamp(m_caret, 0, int32_t(m_text.size())));
        shown = m_text.substr(0, at);
        shown.push_back(u'_');
        shown.append(m_text, at);
    }
    int32_t textWidth = 0, textHeight = 0;
    measureUnicodeTextWrapped(shown.c_str(), (w - 50) - 40, textWidth, textHeight, zero);
    const int32_t textTop = divider + 50;
    drawUnicodeTextWrapped(face.surface(), (w - 50) - 40, shown.c_str(), 40, textTop, ink,
        { 40, 60, w - 50, h - 70 }, false);
    // m_total is how far the content reaches past the window, never below 0. With h 300, the text
    // at 115 and 250 high, and no scroll, it is 115 + 250 - 300 + 100 = 165.
    m_total = std::max(textTop + textHeight + m_scroll - h + 100, 0);
    // Only text typed at the end that runs below the text area moves the view. With h 300 and the
    // text ending at 250, m_scroll grows by 20. m_typed is cleared before the repaint, so the
    // repaint does not follow again.
    if (m_typed && m_caret == int32_t(m_text.size()) && textTop + textHeight > h - 70) {
        // The caret's line went below the text area: follow it.
        m_typed = false;
        m_scroll += textTop + textHeight - (h - 70);
        if (Thumb* thumb = static_cast<Thumb*>(m_thumb.get()))
            thumb->setPosition(thumb->range(), thumb->range());
        paint();
        return;
    }
    m_typed = false;
    // When the content shrinks, the scroll is pulled back to the new range and the window painted
    // again.
    if (m_scroll > m_total) {
        m_scroll = m_total;
        paint();
        return;
    }
    markLookChanged();
}

void EscalateGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    drawChildren(canvas);
}

// The whole rectangle counts, whatever the art looks like there.
bool EscalateGump::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void EscalateGump::onLeftDown(int32_t x, int32_t y)
{
    setDragAnchor(x, y);
    m_dragging = true;
    bringToFront(true);
    // m_clickState is 1 after a press within the double-click time. The release of such a press
    // starts editing and sets the state to 0. The cast difference against the deadline still
    // compares correctly when the tick count wraps.
    const uint32_t now = platform::clock().tickMs();
    // After a loss of focus (state 2), the next press only resets the state and its release does
    // nothing; the press after that starts editing again.
    if (m_clickState == 2)
        m_clickState = 0;
    else if (m_clickState == 1 && int32_t(m_clickDeadline - now) >= 0)
        m_clickState = 2;
    else {
        m_clickState = 1;
        m_clickDeadline = now + kDoubleClickMs;
    }
}

// Editing begins with the caret at the end, the thumb at the end of its track and the last scroll
// a slider move left.
void EscalateGump::startEditing()
{
    m_editing = true;
    gumpSetFocus(this);
    if (Thumb* thumb = static_cast<Thumb*>(m_thumb.get()))
        thumb->setPosition(thumb->range(), thumb->range());
    m_caret = int32_t(m_text.size());
    m_scroll = m_savedScroll;
    paint();
}

void EscalateGump::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    if (m_clickState == 1) {
        m_clickState = 0;
        if (!m_editing)
            startEditing();
    }
    // Releasing either button gives up the pointer capture.
    service<GumpPointer>().setPointerCapture(nullptr);
}

void EscalateGump::onRightUp(int32_t, int32_t) { service<GumpPointer>().setPointerCapture(nullptr); }

void EscalateGump::onDrag(int32_t x, int32_t y)
{
    if (m_dragging)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void EscalateGump::onSlider(int32_t position, int32_t range, CGump*)
{
    // A track of no length scrolls nowhere.
    const int32_t offset = range > 0 ? int32_t(int64_t(position) * m_total / range) : 0;
    if (offset == m_scroll)
        return;
    m_scroll = offset;
    // The scroll is kept so that startEditing, End and Down return to it.
    m_savedScroll = offset;
    paint();
}

void EscalateGump::resize(int32_t, int32_t height, bool)
{
    // The buttons and the grip move down by the growth, so they stay at the bottom. The thumb's
    // track lengthens by the same amount, and the thumb goes to its end.
    height = std::max(height, kEscalateMinHeight);
    const int32_t grow = height - this->height();
    for (GumpHandle* child : { &m_escalate, &m_cancel, &m_grip }) {
        if (CGump* moved = child->get())
            moved->setLocation(moved->x(), moved->y() + grow);
    }
    setSize(width(), height);
    if (Thumb* thumb = static_cast<Thumb*>(m_thumb.get())) {
        thumb->setRange(thumb->minX(), thumb->maxX(), thumb->minY(), thumb->maxY() + grow);
        thumb->setPosition(thumb->range(), thumb->range());
    }
    paint();
}

void EscalateGump::onKey(uint32_t code)
{
    const int32_t length = int32_t(m_text.size());
    switch (code) {
    // Backspace removes the character before the caret.
    case 8:
        if (m_caret > 0) {
            --m_caret;
            m_text.erase(size_t(m_caret), 1);
        }
        break;
    // Tab is ignored and nothing is repainted.
    case 9:
        return;
    // Escape gives up the focus without repainting here.
    case 27:
        gumpReleaseFocus();
        return;
    case GumpKey::kEnd:
    case GumpKey::kDown:
        m_caret = length;
        if (Thumb* thumb = static_cast<Thumb*>(m_thumb.get()))
            thumb->setPosition(thumb->range(), thumb->range());
        m_scroll = m_savedScroll;
        break;
    case GumpKey::kHome:
    case GumpKey::kUp:
        m_caret = 0;
        if (Thumb* thumb = static_cast<Thumb*>(m_thumb.get()))
            thumb->setPosition(0, thumb->range());
        m_scroll = 0;
        break;
    case GumpKey::kLeft:
    case GumpKey::kRight:
    case GumpKey::kDelete:
        stepCaretOrDelete(m_text, m_caret, code);
        break;
    default:
        // Codes from kKeyBase up, and characters with no glyph, are ignored, except 13, which is
        // inserted. Text stops growing at kMaxEscalationText characters.
        if (code >= GumpKey::kKeyBase || (code != 13 && !hasUnicodeGlyph(char16_t(code))))
            return;
        if (m_text.size() >= kMaxEscalationText)
            return;
        m_text.insert(size_t(m_caret), 1, char16_t(code));
        ++m_caret;
        // The flag lets the next paint follow the caret down.
        m_typed = true;
        break;
    }
    paint();
}

void EscalateGump::onFocusLost()
{
    m_editing = false;
    // Setting state 2 makes the first press after the focus loss start nothing.
    m_clickState = 2;
    paint();
}

void EscalateGump::escalate()
{
    // The resolution is sent as decimal text.
    const std::string code = std::to_string(m_resolution);
    const GmCallRecord& call = m_call;
    PacketStorage<2048> packet;
    bool built = false;
    // An escalated call goes as a queue command naming the call's id text. Any other call gets the
    // plain form: the command byte, the code with its terminating zero, the text's length in bytes
    // (6 for three characters) and then the text.
    if (call.isEscalated()) {
        built = buildGmQueueCommandPacket(packet, call.idText.c_str(), "ESCALATE", bytesToWideString(code), m_text);
    } else {
        packetBegin(packet, 0x12);
        packetPutByte(packet, kEscalateCommand);
        packetPutBytes(packet, code.c_str(), code.size() + 1);
        packetPutShort(packet, uint16_t(2 * m_text.size()));
        packetPutWideString(packet, m_text.c_str(), m_text.size());
        built = !packet.failed();
    }
    // A packet that failed to build is not sent, but the window still closes.
    if (built)
        sendPacket(packet);
    // The view is shared by every call: it goes only while it still shows
    // this one.
    const GmCallRecord& shown = currentGmCall();
    // The view is forgotten only while it exists and the current call matches both the call id and
    // the id text.
    if (m_callView.get() && shown.callId == call.callId && shown.idText == call.idText)
        forgetGmCallView();
    closeGump(this);
}

void EscalateGump::onCommand(int32_t id)
{
    // Cancel closes the window and sends nothing.
    if (id == kCancel)
        closeGump(this);
    else if (id == kEscalate)
        escalate();
}

EscalateGump* openEscalateGump(int32_t resolution) { return new EscalateGump(resolution); }
