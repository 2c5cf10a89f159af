/*
 * An in-memory display whose surface is one vector sized for 32-bit pixels. beginFrame hands that
 * vector out as the frame's surface, resizing it to the frame first, and endFrame records the
 * rectangles shown, clamped to the surface, and counts the present. m_needsWholeFrame is set by
 * every resize and by any change of surface format, frame format or frame size, and only a
 * completed endFrame clears it. endFrame returns false unless a beginFrame succeeded since the
 * last one.
 */
#include "platform/headless/headless_display.h"

#include <algorithm>
#include <cstring>

namespace platform {

HeadlessDisplay::HeadlessDisplay(int32_t width, int32_t height)
    : m_width(0)
    , m_height(0)
{
    resize(width, height);
}

void HeadlessDisplay::resize(int32_t width, int32_t height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // The element count for 32-bit pixels; a 16-bit surface uses the first half of the same
    // storage.
    const size_t count = static_cast<size_t>(m_width) * m_height;
    // A far smaller surface gives the memory of the larger one back, as a
    // window system's surface of the new size would.
    if (count < m_pixels.capacity() / 2)
        std::vector<uint32_t>(count, 0).swap(m_pixels);
    else
        m_pixels.assign(count, 0);
    m_needsWholeFrame = true;
}

uint32_t HeadlessDisplay::pixel(int32_t x, int32_t y) const
{
    // For 16-bit surfaces the pitch is width * 2, so the same index counts 2-byte steps; memcpy
    // reads the 16-bit value without casting the 32-bit storage.
    size_t index = static_cast<size_t>(y) * m_width + x;
    if (m_surfaceFormat == SurfaceFormat::Xrgb8888)
        return m_pixels[index];
    uint16_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(m_pixels.data()) + index * 2, 2);
    return value;
}

bool HeadlessDisplay::beginFrame(int32_t width, int32_t height, PixelFormat16 frameFormat, FrameSurface& surface)
{
    // A display built or left at zero width or height refuses every frame and never resizes, since
    // resizing happens only below this check.
    if (width <= 0 || height <= 0 || m_width == 0 || m_height == 0)
        return false;
    // The surface is the client area, which the frames follow when the
    // window grows or shrinks.
    if (width != m_width || height != m_height)
        resize(width, height);
    SurfaceFormat format = m_forcedFormat.value_or(
        frameFormat == PixelFormat16::Rgb565 ? SurfaceFormat::Rgb565 : SurfaceFormat::Rgb555);
    // With no forced format, a frame that switches from Rgb565 to Rgb555 also switches the surface
    // format, so the whole frame has to be written again.
    if (format != m_surfaceFormat || frameFormat != m_frameFormat || width != m_frameWidth || height != m_frameHeight)
        m_needsWholeFrame = true;
    m_surfaceFormat = format;
    m_frameFormat = frameFormat;
    m_frameWidth = width;
    m_frameHeight = height;
    surface.pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
    surface.pitch = m_width * bytesPerPixel(format);
    surface.width = std::min(width, m_width);
    surface.height = std::min(height, m_height);
    surface.format = format;
    surface.needsWholeFrame = m_needsWholeFrame;
    m_frameOpen = true;
    return true;
}

bool HeadlessDisplay::endFrame(std::span<const ScreenRect> rects)
{
    if (!m_frameOpen)
        return false;
    m_frameOpen = false;
    // The surface follows the frame's size, so this is normally the whole frame; rectangles
    // outside it, or empty after clamping, are dropped.
    const ScreenRect limit { 0, 0, std::min(m_frameWidth, m_width), std::min(m_frameHeight, m_height) };
    m_lastCopied.clear();
    for (const ScreenRect& rect : rects) {
        ScreenRect r = rect.intersected(limit);
        if (!r.isEmpty())
            m_lastCopied.push_back(r);
    }
    // After a present the surface matches the frame, so the next frame may write only what
    // changed.
    m_needsWholeFrame = false;
    ++m_presentCount;
    return true;
}

std::unique_ptr<Display> createHeadlessDisplay(int32_t width, int32_t height)
{
    return std::make_unique<HeadlessDisplay>(width, height);
}

} // namespace platform
