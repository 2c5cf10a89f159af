#include "windows/context_menu.h"

#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "protocol/protocol_text.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/window_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>

namespace {

constexpr int32_t kMoreGap = 10;
constexpr int32_t kMoreRise = 5;
constexpr int32_t kScreenMargin = 10;

std::vector<ContextMenuEntry>& storedEntries()
{
    static std::vector<ContextMenuEntry> entries;
    return entries;
}

GumpHandle& openPopup()
{
    static GumpHandle popup;
    return popup;
}

void redrawObject(uint32_t serial)
{
    if (WorldObject* object = findObjectBySerial(serial))
        object->invalidate();
}

// Where a popup of the given size opens: at the press point, moved in to end
// 10 pixels inside a screen edge it would cross, never above or left of 0.
int32_t placeAlong(int32_t press, int32_t size, int32_t screen)
{
    int32_t at = press;
    if (at + size >= screen)
        at = screen - size - kScreenMargin;
    return std::max(at, 0);
}

} // namespace

ContextMenuGump::ContextMenuGump(uint32_t ownerSerial, Form form)
    : m_form(form)
    , m_ownerSerial(ownerSerial)
{
    setOwnerSerial(ownerSerial);
    int32_t unusedWidth = 0;
    int32_t zero = 0;
    measureUnicodeText(u"jL", unusedWidth, m_lineHeight, zero);
    bool hidden = false;
    for (const ContextMenuEntry& entry : storedEntries()) {
        if (form == Form::Compact && (entry.flags & kSecondaryFlag)) {
            hidden = true;
            continue;
        }
        m_shown.push_back(entry);
        m_tags.push_back(entry.tag);
    }
    // Up to 255 entries come, each a line: the popup is held to the
    // screen's height too, and the rows past what it holds are left out (the
    // server's list is cut there on purpose, as no pointer could reach them).
    int32_t moreHeight = 0;
    if (hidden) {
        m_more = new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, onParent<&ContextMenuGump::askForFullForm>,
            kMoreArt, kMorePressedArt, false);
        static_cast<Button*>(m_more)->setHoverArt(kMorePressedArt);
        moreHeight = m_more->height() + kMargin;
    }
    const int32_t screenHeight = std::min(gumpScreen().height, GumpPage::kMaxSide);
    const int32_t rowsHeld
        = std::max((screenHeight - 2 * kMargin - 2 * kScreenMargin - moreHeight) / std::max(m_lineHeight, 1), 1);
    if (int32_t(m_shown.size()) > rowsHeld) {
        m_shown.resize(size_t(rowsHeld));
        m_tags.resize(size_t(rowsHeld));
    }
    for (const ContextMenuEntry& entry : m_shown) {
        const std::u16string text = clilocText(int32_t(entry.textId));
        m_widest = std::max(m_widest, measureUnicodeString(text.c_str()));
    }
    // The texts come from the language file by the server's index, of any
    // length: the popup is held to the screen's width, and a longer entry is
    // cut with an ellipsis.
    const int32_t screenWidth = std::min(gumpScreen().width, GumpPage::kMaxSide);
    m_widestShown = std::max(screenWidth - 2 * kMargin - 2 * kScreenMargin, 1);
    m_cut = m_widest > m_widestShown;
    m_widest = std::min(m_widest, m_widestShown);
    m_textHeight = int32_t(m_shown.size()) * m_lineHeight;
    const int32_t width = m_widest + 2 * kMargin;
    const int32_t height = m_textHeight + 2 * kMargin + moreHeight;
    if (m_more) {
        m_more->setLocation(kMargin + kMoreGap, m_textHeight + 2 * kMargin - kMoreRise);
        gumpLink(m_more, this);
    }
    setSize(width, height);
    setPageCount(1);
    // The frame is half see-through: every pixel of an odd column and an odd
    // row is left out.
    m_normal.allocate(width, height);
    m_highlighted.allocate(width, height);
    if (!m_normal.isAllocated() || !m_highlighted.isAllocated()) {
        // A font's rows can still make it too tall: the popup is not shown.
        page(0)->failed = true;
        return;
    }
    drawNinePatch(kFrameArt, m_normal, true);
    for (int32_t y = 1; y < height; y += 2)
        for (int32_t x = 1; x < width; x += 2)
            m_normal.pixels[size_t(y) * size_t(width) + size_t(x)] = 0;
    paintTexts(m_normal);
    std::fill(m_highlighted.pixels.begin(), m_highlighted.pixels.end(), colourInPixelFormat(kHighlightColour));
    paintTexts(m_highlighted);
    *page(0) = m_normal;
    int32_t pressX = 0;
    int32_t pressY = 0;
    contextMenuPressPoint(pressX, pressY);
    const GumpScreen& screen = gumpScreen();
    setLocation(placeAlong(pressX, width, screen.width), placeAlong(pressY, height, screen.height));
}

ContextMenuGump::~ContextMenuGump()
{
    if (openPopup().get() == this)
        openPopup() = GumpHandle();
}

void ContextMenuGump::paintTexts(GumpPage& image)
{
    const TextSurface surface = image.surface();
    for (size_t row = 0; row < m_shown.size(); ++row) {
        const ContextMenuEntry& entry = m_shown[row];
        uint16_t colour = kTextColour;
        if (entry.flags & kDisabledFlag)
            colour = kDisabledColour;
        else if (entry.flags & kColouredFlag)
            colour = entry.hue;
        // The colours are 5-5-5; a 5-6-5 screen takes them in its own form.
        colour = colourInPixelFormat(colour);
        const std::u16string text = clilocText(int32_t(entry.textId));
        const int32_t y = kMargin + int32_t(row) * m_lineHeight;
        if (m_cut) {
            const TextClip clip { 0, 0, kMargin + m_widestShown, image.height };
            drawUnicodeTextEllipsis(surface, text.c_str(), kMargin, y, colour, clip);
        } else {
            drawUnicodeTextLine(surface, text.c_str(), kMargin, y, colour, wholeSurface(surface));
        }
    }
}

void ContextMenuGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    drawChildren(canvas);
}

bool ContextMenuGump::containsPoint(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width() && y < height(); }

void ContextMenuGump::showRow(int32_t row)
{
    if (row == m_hovered)
        return;
    m_hovered = row;
    GumpPage& shown = *page(0);
    shown = m_normal;
    if (row < 0)
        return;
    const int32_t top = kMargin + row * m_lineHeight;
    for (int32_t y = top; y < top + m_lineHeight && y < shown.height; ++y)
        for (int32_t x = kMargin; x < kMargin + m_widest && x < shown.width; ++x)
            shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)]
                = m_highlighted.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
}

void ContextMenuGump::onMouseOver(int32_t x, int32_t y)
{
    PlayerMobile* self = player();
    if (self && findObjectBySerial(m_ownerSerial) && self->highlightedSerial != m_ownerSerial) {
        self->highlightedSerial = m_ownerSerial;
        redrawObject(m_ownerSerial);
    }
    const bool inText = y >= kMargin && y < kMargin + m_textHeight && x >= kMargin && x < kMargin + m_widest;
    showRow(inText && m_lineHeight > 0 ? (y - kMargin) / m_lineHeight : -1);
}

void ContextMenuGump::onMouseLeave()
{
    redrawObject(m_ownerSerial);
    showRow(-1);
}

void ContextMenuGump::onLeftUp(int32_t x, int32_t y)
{
    const bool inText = y >= kMargin && y < kMargin + m_textHeight && x >= kMargin && x < kMargin + m_widest;
    if (inText && m_lineHeight > 0) {
        const size_t row = size_t((y - kMargin) / m_lineHeight);
        if (row < m_tags.size() && findObjectBySerial(m_ownerSerial)) {
            PacketStorage<16> packet;
            if (buildContextMenuChoicePacket(packet, m_ownerSerial, m_tags[row]))
                sendPacket(packet);
        }
    }
    closeContextMenu();
}

void ContextMenuGump::onRightUp(int32_t, int32_t) { closeContextMenu(); }

void ContextMenuGump::tick()
{
    if (!m_fullFormAsked)
        return;
    const uint32_t owner = m_ownerSerial;
    closeContextMenu();
    // Placed at the same press point by its own size: taller or wider than
    // the compact form, it still ends inside the screen's edges.
    auto* full = new ContextMenuGump(owner, Form::Full);
    if (gumpLink(full, nullptr))
        openPopup() = GumpHandle(full);
}

const std::vector<ContextMenuEntry>& contextMenuEntries() { return storedEntries(); }

void showContextMenu(uint32_t serial, const std::vector<ContextMenuEntry>& entries)
{
    if (serial != contextMenuRequestedSerial() || !findObjectBySerial(serial))
        return;
    // The same menu again is shown already (in whichever form the player
    // has it): a server repeating it costs no new window each time.
    if (ContextMenuGump* shown = contextMenuGump(); shown && shown->ownerSerial() == serial && storedEntries() == entries)
        return;
    closeContextMenu();
    storedEntries() = entries;
    auto* popup = new ContextMenuGump(serial, ContextMenuGump::Form::Compact);
    if (gumpLink(popup, nullptr))
        openPopup() = GumpHandle(popup);
}

ContextMenuGump* contextMenuGump() { return static_cast<ContextMenuGump*>(openPopup().get()); }

bool isContextMenuOpen() { return contextMenuGump() != nullptr; }

void closeContextMenu()
{
    ContextMenuGump* popup = contextMenuGump();
    openPopup() = GumpHandle();
    if (!popup)
        return;
    const uint32_t owner = popup->ownerSerial();
    PlayerMobile* self = player();
    if (self && self->highlightedSerial == owner)
        self->highlightedSerial = 0;
    redrawObject(owner);
    closeGump(popup);
}

bool contextMenuContains(int32_t x, int32_t y)
{
    ContextMenuGump* popup = contextMenuGump();
    if (!popup)
        return false;
    popup->screenToLocal(x, y);
    return popup->containsPoint(x, y);
}

void closeContextMenuUnlessOn(int32_t x, int32_t y)
{
    if (isContextMenuOpen() && !contextMenuContains(x, y))
        closeContextMenu();
}

void endContextMenus()
{
    closeContextMenu();
    storedEntries().clear();
    forgetContextMenuRequest();
}
