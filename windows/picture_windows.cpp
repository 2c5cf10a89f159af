/*
 * Implements two picture windows and the lookups for sign windows. DumbGump fills its page once at
 * construction from the given pixels and an optional gump art, and each draw blits that page, or
 * the item art in item art mode, when visible and inside the clip. SignGump renders its art and
 * word-wrapped text into its page once, then only moves and closes. The find functions walk the
 * gump list for sign windows.
 */
#include "windows/picture_windows.h"

#include "gfx/art_blitter.h"
#include "gfx/art_cache.h"
#include "gfx/gump_art.h"
#include "gump/gump_canvas.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "text/ascii_font.h"

#include <algorithm>
#include <string>

DumbGump::DumbGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t itemArtId, const uint16_t* pixels,
    int32_t gumpArt)
    : CGump(x, y, nullptr, 1, width, height)
    , m_itemArtId(itemArtId)
{
    setTypeName("dumb gump");
    GumpPage* face = page(0);
    face->allocate(width, height);
    // pixels must hold as many values as the page, width times height.
    if (pixels && face->isAllocated())
        std::copy(pixels, pixels + face->pixels.size(), face->pixels.begin());
    // The art is drawn over any copied pixels.
    if (gumpArt != -1 && face->isAllocated())
        drawGumpArt(copySpan, gumpArt, face->target(), 0, 0);
}

void DumbGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    int32_t x = 0;
    int32_t y = 0;
    localToScreen(x, y);
    // Skipped when its screen rectangle misses the clip.
    if (!ScreenRect { x, y, x + width(), y + height() }.overlaps(canvas.clip()))
        return;
    // Item art mode ignores the page entirely.
    if (m_itemArtMode) {
        blitArtClipped(copySpan, getArtImage(m_itemArtId), canvas.target(), &canvas.clip(), x, y);
        return;
    }
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    drawImageClipped(m_translucent ? blendSpan75 : copySpanTransparent, face->pixels.data(), face->width,
        face->height, canvas.target(), &canvas.clip(), x, y);
}

SignGump::SignGump(int32_t x, int32_t y, int32_t art, std::string_view text, uint32_t ownerSerial)
    : CGump(x, y, nullptr, 1, 0, 0)
    , m_packetSerial(ownerSerial)
    , m_art(art)
    , m_text(text)
{
    setTypeName("sign gump");
    addKind(GumpKind::Sign);
    setOwnerSerial(ownerSerial);
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    getGumpArtSize(art, artWidth, artHeight);
    // The window takes the art's size.
    setSize(artWidth, artHeight);
    GumpPage* face = page(0);
    face->allocate(artWidth, artHeight);
    if (!face->isAllocated())
        return;
    drawGumpArt(copySpan, art, face->target(), 0, 0);
    // The content rectangle of the art is inclusive.
    const ScreenRect area = containerItemArea(art);
    // Inclusive to exclusive: an area from x 20 to 120 clips at 121 and wraps at 101 pixels.
    const TextClip clip { area.left, area.top, area.right + 1, area.bottom + 1 };
    // Copied so the text is zero-terminated for c_str.
    const std::string shown(text);
    drawAsciiTextWrapped(area.left, area.top, kTextFont, kTextHue, shown.c_str(), area.right - area.left + 1,
        face->surface(), clip, 0, 0, false);
}

void SignGump::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    m_dragging = true;
    setDragAnchor(x, y);
}

void SignGump::onDrag(int32_t x, int32_t y)
{
    if (m_dragging)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void SignGump::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void SignGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

SignGump* findOwnerlessSign(uint32_t serial, int32_t art, std::string_view text)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        // Only signs with no owner serial and the same packet serial, art and text match.
        if (gump->is(GumpKind::Sign) && gump->ownerSerial() == 0 && static_cast<SignGump*>(gump)->shows(serial, art, text))
            return static_cast<SignGump*>(gump);
    }
    return nullptr;
}

SignGump* findSignGump(uint32_t serial)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        // The first sign in list order with that owner serial is returned.
        if (gump->is(GumpKind::Sign) && gump->ownerSerial() == serial)
            return static_cast<SignGump*>(gump);
    }
    return nullptr;
}
