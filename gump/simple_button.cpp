/*
 * Implements the three-art button: the pressed and hovered flags choose the art that currentArt
 * returns, and drawing, the page face and the look key all use that choice. A press repaints the
 * face. A release drops pointer capture and repaints before reporting the event code to the
 * listener, if one is set.
 */
#include "gump/simple_button.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"

namespace {

// Where the page face holds its art.
constexpr int32_t kFaceArtX = 10;
constexpr int32_t kFaceArtY = 7;

} // namespace

SimpleButton::SimpleButton()
    : CGump(0, 0, nullptr, 1, 0, 0)
{
    setTypeName("Simple button");
}

void SimpleButton::setArts(int32_t normalArt, int32_t hoverArt, int32_t pressedArt)
{
    m_normalArt = normalArt;
    m_hoverArt = hoverArt;
    m_pressedArt = pressedArt;
}

void SimpleButton::setListener(SimpleButtonListener* listener, int32_t eventCode)
{
    m_listener = listener;
    m_eventCode = eventCode;
}

int32_t SimpleButton::currentArt() const
{
    if (m_pressed)
        return m_pressedArt;
    return m_hovered ? m_hoverArt : m_normalArt;
}

void SimpleButton::paintFace()
{
    GumpPage* face = page(0);
    if (!face)
        return;
    // Allocating clears the page.
    face->allocate(width(), height());
    // If the allocation does not hold, nothing is drawn and the face stays blank.
    if (!face->isAllocated())
        return;
    drawGumpArt(copySpanTransparent, currentArt(), face->target(), kFaceArtX, kFaceArtY);
}

void SimpleButton::draw(GumpCanvas& canvas)
{
    // Drawing is skipped when hidden or when the button's screen rectangle misses the canvas clip.
    if (!isVisible() || screenRect().intersected(canvas.clip()).isEmpty())
        return;
    int32_t x = 0;
    int32_t y = 0;
    localToScreen(x, y);
    drawGumpArtClipped(copySpanTransparent, currentArt(), canvas.target(), &canvas.clip(), x, y);
}

bool SimpleButton::lookKey(uint64_t& key)
{
    // Only the art sets the key, so two states that show the same art share one look.
    key = uint32_t(currentArt());
    return true;
}

void SimpleButton::onLeftDown(int32_t, int32_t)
{
    m_pressed = true;
    paintFace();
}

void SimpleButton::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    // Capture is released and the face repainted before the listener runs.
    service<GumpPointer>().clearPointerCaptureIf(this);
    paintFace();
    if (m_listener)
        m_listener->onButtonEvent(m_eventCode);
}
