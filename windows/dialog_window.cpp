/*
 * Provides the shared behaviour of the small movable windows through which the player answers the
 * server, plus helpers for drawing ASCII text and item pictures into a page. A left press sets the
 * drag anchor and raises the window, each drag moves the window by the pointer's offset from that
 * anchor, and a right release closes it. keepRequest stores the whole packet a window came from,
 * so that isFromRequest can recognise a repeat byte for byte. makePageFromArt sizes the window and
 * its page to a piece of art, while drawArt and drawItemPicture draw only into a page that is
 * already allocated.
 */
#include "windows/dialog_window.h"

#include "gfx/art_blitter.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "net/packet_table.h"
#include "text/ascii_font.h"
#include "windows/item_pictures.h"

#include <string>
#include <vector>

DialogWindow::DialogWindow(int32_t x, int32_t y, WorldObject* owner)
    : CGump(x, y, owner, 1, 0, 0)
{
}

void DialogWindow::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // The page is drawn first so that the children show over it.
    drawPage(canvas);
    drawChildren(canvas);
}

void DialogWindow::onLeftDown(int32_t x, int32_t y)
{
    setDragAnchor(x, y);
    // A left press clears any right press, so a drag can start after one.
    m_rightHeld = false;
    bringToFront(false);
}

void DialogWindow::onLeftUp(int32_t, int32_t) { releaseCapture(); }

void DialogWindow::onRightDown(int32_t, int32_t) { m_rightHeld = true; }

void DialogWindow::onRightUp(int32_t, int32_t)
{
    m_rightHeld = false;
    // Capture is released before the window closes.
    releaseCapture();
    closeGump(this);
}

void DialogWindow::onDrag(int32_t x, int32_t y) { dragWithPointer(x, y); }

bool DialogWindow::dragWithPointer(int32_t x, int32_t y)
{
    // A right press anchors nothing, so it moves nothing; a pointer that has
    // not moved leaves the window standing (the screen rule bounds a move,
    // never adds one).
    if (m_rightHeld)
        return false;
    const int32_t fromX = this->x();
    const int32_t fromY = this->y();
    // The window moves by the pointer's offset from the anchor: with the anchor at (10, 5) and the
    // pointer at (14, 5), it moves 4 pixels right.
    moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
    // The position is compared before and after because the move may be clamped to nothing.
    return this->x() != fromX || this->y() != fromY;
}

void DialogWindow::keepRequest(const uint8_t* packet)
{
    // packetLength sets how many bytes are kept, so the later comparison covers the whole packet.
    m_request.assign(reinterpret_cast<const char*>(packet), packetLength(packet));
}

bool DialogWindow::isFromRequest(const uint8_t* packet) const
{
    // An empty request never matches, so a window without one never claims a packet.
    return !m_request.empty() && std::string_view(reinterpret_cast<const char*>(packet), packetLength(packet)) == m_request;
}

bool DialogWindow::makePageFromArt(int32_t art)
{
    int32_t width = 0;
    int32_t height = 0;
    // When the art is missing, the window keeps its size and gets no page.
    if (!getGumpArtSize(art, width, height))
        return false;
    setSize(width, height);
    GumpPage& face = *page(0);
    face.allocate(width, height);
    drawArt(art, 0, 0);
    return true;
}

void DialogWindow::drawArt(int32_t art, int32_t x, int32_t y)
{
    GumpPage* face = page(0);
    // Nothing is drawn until the page has been allocated.
    if (face && face->isAllocated())
        drawGumpArt(copySpanTransparent, art, face->target(), x, y);
}

void DialogWindow::releaseCapture() { service<GumpPointer>().clearPointerCaptureIf(this); }

int32_t asciiBaseline(int32_t font)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(font, "Aq", width, height, baseline);
    return baseline;
}

void drawAsciiLine(GumpPage& page, int32_t font, int32_t hue, int32_t x, int32_t top, std::string_view text)
{
    if (!page.isAllocated())
        return;
    const TextSurface surface = page.surface();
    // drawAsciiText is placed by its baseline, so the font's baseline offset is added to the top.
    drawAsciiText(x, top + asciiBaseline(font), font, hue, std::string(text).c_str(), surface, wholeSurface(surface));
}

int32_t asciiLineWidth(int32_t font, std::string_view text)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(font, std::string(text).c_str(), width, height, baseline);
    return width;
}

void drawItemPicture(
    GumpPage& page, const ArtImage* image, PixelSpanFn span, int32_t x, int32_t y, const ScreenRect& clip)
{
    if (!page.isAllocated() || !image)
        return;
    // The clip is cut down to the page so the blit and the copy stay inside it.
    const ScreenRect area = clip.intersected({ 0, 0, page.width, page.height });
    if (area.isEmpty())
        return;
    if (!isGumpArt565()) {
        blitArtClipped(span, image, page.target(), &area, x, y);
        return;
    }
    // Drawn onto a cleared layer, converted, then laid over the page.
    std::vector<uint16_t> layer(page.pixels.size(), 0);
    blitArtClipped(span, image, BlitTarget::surface(layer.data(), page.width, page.height, page.width), &area, x, y);
    convertPixelsTo565(layer.data(), layer.size());
    for (int32_t row = area.top; row < area.bottom; ++row) {
        // Only the columns of the clipped area are copied, row by row.
        const ptrdiff_t at = ptrdiff_t(row) * page.width + area.left;
        copyPixelsSkippingZero(page.pixels.data() + at, layer.data() + at, area.right - area.left);
    }
}
