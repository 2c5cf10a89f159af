/*
 * Implements the resize outline: a gump laid over a target window that follows the drag and, on
 * release, hands the size to the window. startWindowResize and startSplitResize make one only when
 * the window has none, link it into the gump list and give it the pointer capture. Each drag goes
 * through setOutlineSize, which clamps to the limits resizeLimitsFor or the caller chose; onLeftUp
 * releases the capture, resizes the target and closes the outline. resizeOutlineFrames offers the
 * same start through the ResizeFrames interface.
 */
#include "windows/resize_gump.h"

#include "gfx/colour_tables.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "text/text_surface.h"
#include "windows/window_services.h"

#include <algorithm>
#include <string_view>

namespace {

// Minimum sizes by window kind, and the gap kept above the screen's bottom.
constexpr int32_t kTextWindowMinHeight = 220;
constexpr int32_t kBoardMessageMinHeight = 260;
constexpr int32_t kScreenBottomMargin = 20;
constexpr int32_t kResizeChatMinWidth = 93;
constexpr int32_t kResizeChatMinHeight = 98;

// White in the screen's own pixel format.
uint16_t outlineColour() { return isTextPixelFormat565() ? uint16_t(0xFFFF) : packRgb(255, 255, 255); }

// Rounds an odd value up to the next even one: 93 becomes 94, 94 stays 94.
int32_t evenUp(int32_t value) { return value + (value & 1); }

// Example: value 300, low 220, high 180 gives min(300, 180) = 180, then max(180, 220) = 220.
int32_t clampOrMin(int32_t value, int32_t low, int32_t high)
{
    // A window low on the screen may have its maximum below its minimum:
    // the minimum wins.
    return std::max(std::min(value, high), low);
}

// Draws one pixel high, clipped to the target's bounds: a row above or below them draws nothing,
// and x runs from max(x, left) to before min(x + length, right).
void fillRow(const BlitTarget& target, int32_t x, int32_t y, int32_t length)
{
    if (y < target.bounds.top || y >= target.bounds.bottom)
        return;
    const uint16_t colour = outlineColour();
    for (int32_t px = std::max(x, target.bounds.left); px < std::min(x + length, target.bounds.right); ++px)
        *target.at(px, y) = colour;
}

// The same clipping as fillRow, turned to a vertical line.
void fillColumn(const BlitTarget& target, int32_t x, int32_t y, int32_t length)
{
    if (x < target.bounds.left || x >= target.bounds.right)
        return;
    const uint16_t colour = outlineColour();
    for (int32_t py = std::max(y, target.bounds.top); py < std::min(y + length, target.bounds.bottom); ++py)
        *target.at(x, py) = colour;
}

// Walks the gump list from its head, stopping at the first invalid gump; outlines are known by the
// type name their constructor sets, and the first whose target is `window` is returned.
ResizeGump* outlineOn(const CGump& window)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->typeName() == std::string_view("resize gump")
            && static_cast<ResizeGump*>(gump)->target() == &window)
            return static_cast<ResizeGump*>(gump);
    }
    return nullptr;
}

} // namespace

// Chat-like windows may shrink to 93 by 98 and grow to the screen's right and bottom edges. Every
// other window keeps its width (minimum equals maximum) and grows down to 20 pixels above the
// bottom. Example: screen height 600 and window y 400 give a maximum of 180 below the minimum of
// 220, and clampOrMin keeps 220.
ResizeLimits resizeLimitsFor(CGump& window, int32_t screenWidth, int32_t screenHeight)
{
    if (window.is(GumpKind::ChatWindow) || window.is(GumpKind::GmChatWindow) || window.is(GumpKind::MessengerWindow)
        || window.is(GumpKind::PartyGump) || window.is(GumpKind::PartyChat))
        return { kResizeChatMinWidth, kResizeChatMinHeight, screenWidth - window.x(), screenHeight - window.y() };
    const int32_t minHeight = window.is(GumpKind::BulletinMessage) ? kBoardMessageMinHeight : kTextWindowMinHeight;
    return { window.width(), minHeight, window.width(), screenHeight - window.y() - kScreenBottomMargin };
}

// Both width limits are made even here, so a minimum of 93 becomes 94 and an odd window width of
// 301 allows 302.
ResizeGump::ResizeGump(CGump& target, int32_t width, int32_t height, const ResizeLimits& limits, int32_t value)
    : CGump(target.x(), target.y(), nullptr, 0, 0, 0)
    , m_target(&target)
    , m_limits { evenUp(limits.minWidth), limits.minHeight, evenUp(limits.maxWidth), limits.maxHeight }
    , m_value(value)
{
    setTypeName("resize gump");
    // Only a plain resize (value 0) raises its minimums; a split outline keeps the limits it was
    // given.
    if (m_value == 0) {
        // A window dragged partly past the left or top edge keeps its grip
        // there only by its size: made smaller from its right and bottom
        // edges, it would be taken wholly off the screen.
        int32_t left = 0;
        int32_t top = 0;
        // Turning the window's local (0, 0) into screen coordinates gives its top-left corner,
        // negative when it lies past the left or top edge.
        target.localToScreen(left, top);
        if (left < 0)
            m_limits.minWidth = std::max(m_limits.minWidth, evenUp(kKeptOnScreen - left));
        if (top < 0)
            m_limits.minHeight = std::max(m_limits.minHeight, kKeptOnScreen - top);
    }
    // It starts at the window's size; the pointer moves it from the next
    // frame on (the window's own press point is not the grip's).
    setOutlineSize(width, height);
}

void ResizeGump::setOutlineSize(int32_t newWidth, int32_t newHeight)
{
    // Width is clamped and then made even, so with even limits it stays inside them: 151 within
    // [94, 302] becomes 152. Height is clamped only.
    setSize(evenUp(clampOrMin(newWidth, m_limits.minWidth, m_limits.maxWidth)),
        clampOrMin(newHeight, m_limits.minHeight, m_limits.maxHeight));
}

void ResizeGump::draw(GumpCanvas& canvas)
{
    // Lines are one pixel wide: for width 100 the top row covers 99 pixels from left, and the
    // right column sits at left + 98; the bottom row and left column are placed the same way.
    int32_t left = 0, top = 0;
    localToScreen(left, top);
    const BlitTarget& target = canvas.target();
    fillRow(target, left, top, width() - 1);
    fillColumn(target, left + width() - 2, top, height() - 1);
    fillRow(target, left, top + height() - 2, width() - 1);
    fillColumn(target, left, top, height() - 1);
}

// Returns false for every point, so the outline takes no hits by position; its input arrives
// through the pointer capture set when it opens.
bool ResizeGump::containsPoint(int32_t, int32_t) { return false; }

void ResizeGump::onMouseOver(int32_t, int32_t) { }

// The drag position is taken as the new width and height, then clamped.
void ResizeGump::onDrag(int32_t x, int32_t y) { setOutlineSize(x, y); }

// Close-all leaves an outline open while the drag lasts.
bool ResizeGump::isClosableByCloseAll() { return false; }

void ResizeGump::onLeftUp(int32_t, int32_t)
{
    // The capture is released only if this outline still holds it.
    service<GumpPointer>().clearPointerCaptureIf(this);
    // An empty handle means the target is gone; then the outline just closes. A nonzero value
    // marks the resize as a split.
    if (CGump* window = m_target.get())
        window->resize(width(), height(), m_value != 0);
    closeGump(this);
}

void startWindowResize(CGump& window)
{
    // The limits come from the screen's current size.
    const GumpScreen& screen = gumpScreen();
    startWindowResize(window, resizeLimitsFor(window, screen.width, screen.height));
}

void startWindowResize(CGump& window, const ResizeLimits& limits)
{
    // A second grip press on the same window adds no outline.
    if (outlineOn(window))
        return;
    // Starts at the window's own size with value 0, the plain resize.
    auto* outline = new ResizeGump(window, window.width(), window.height(), limits, 0);
    gumpLink(outline, nullptr);
    service<GumpPointer>().setPointerCapture(outline);
}

void startSplitResize(CGump& window, int32_t width, int32_t height, const ResizeLimits& limits)
{
    if (outlineOn(window))
        return;
    // Value 1 makes onLeftUp pass the split flag to the window's resize.
    auto* outline = new ResizeGump(window, width, height, limits, 1);
    gumpLink(outline, nullptr);
    service<GumpPointer>().setPointerCapture(outline);
}

namespace {

class OutlineResizeFrames final : public ResizeFrames {
public:
    // A null target opens nothing; the four numbers go in as minimum width, minimum height,
    // maximum width, maximum height.
    void openResizeFrame(CGump* target, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
        int32_t maxHeight) override
    {
        if (target)
            startWindowResize(*target, { minWidth, minHeight, maxWidth, maxHeight });
    }
};

} // namespace

ResizeFrames& resizeOutlineFrames()
{
    // One instance serves every caller for the program's run.
    static OutlineResizeFrames frames;
    return frames;
}
