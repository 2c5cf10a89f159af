#include "app/frame_present.h"

#include "app/main_window.h"
#include "app/pointer.h"
#include "gfx/surface_pixels.h"
#include "platform/display.h"

#include <algorithm>
#include <mutex>

WindowPresenter::WindowPresenter(platform::Display& display, MainWindow& window)
    : m_display(display)
    , m_window(window)
{
}

void WindowPresenter::recreateBackBuffer(int32_t clientWidth, int32_t clientHeight)
{
    {
        std::lock_guard<std::mutex> lock(platform::displayLock());
        // The buffer is the client area, at least the game area inside it;
        // it shrinks again when the client area does (leaving full screen).
        m_backBuffer.resetSizeTo(clientWidth, clientHeight);
        m_backBuffer.create(m_window.gameWidth(), m_window.gameHeight(), m_bufferFormat);
    }
    present(PresentKind::Always);
}

bool WindowPresenter::changesSinceShown(std::vector<ScreenRect>& rects, PresentKind kind)
{
    std::lock_guard<std::mutex> lock(platform::displayLock());
    if (!m_backBuffer.exists())
        return false;
    const int32_t width = m_backBuffer.width();
    const int32_t height = m_backBuffer.height();
    const int32_t viewX = m_window.gameViewOffsetX();
    const int32_t viewY = m_window.gameViewOffsetY();
    // The conditions of present's whole picture, but for the display's own
    // (a surface made anew), which it learns only then.
    if (m_backBuffer.pictureStart(viewX, viewY) != m_shownStart || width != m_shownWidth || height != m_shownHeight
        || m_backBuffer.format() != m_shownFormat || m_backBuffer.peekPictureChanges(viewX, viewY, rects))
        return false;
    // The pointer's boxes, when it moved or changed its shape.
    const bool asShown = kind == PresentKind::IfChangedPointerAsShown;
    const ScreenRect pointer
        = asShown ? holdPointerAt(m_shownPointerPlace, width, height) : holdPointerForFrame(width, height);
    if (pointer != m_shownPointer || (!asShown && isCursorDirty())) {
        rects.push_back(m_shownPointer);
        rects.push_back(pointer);
    }
    return true;
}

void WindowPresenter::present(PresentKind kind)
{
    std::lock_guard<std::mutex> lock(platform::displayLock());
    if (!m_backBuffer.exists())
        return;
    // A hidden window is sent nothing; shown again, it takes the whole
    // picture.
    if (!m_window.isShown()) {
        m_shownStart = -1;
        return;
    }
    const int32_t width = m_backBuffer.width();
    const int32_t height = m_backBuffer.height();
    const int32_t viewX = m_window.gameViewOffsetX();
    const int32_t viewY = m_window.gameViewOffsetY();
    const int64_t start = m_backBuffer.pictureStart(viewX, viewY);
    uint16_t* ring = m_backBuffer.pixels();
    const ScreenRect pointer = drawPointerIntoFrame(ring, width, height, start);
    const bool pointerChanged
        = pointer != m_shownPointer || (kind != PresentKind::IfChangedPointerAsShown && isCursorDirty());

    // A moved ring (a scroll, another view offset) moves every pixel.
    bool whole = m_backBuffer.takePictureChanges(viewX, viewY, m_rects) || kind == PresentKind::Always
        || start != m_shownStart || width != m_shownWidth || height != m_shownHeight
        || m_backBuffer.format() != m_shownFormat;
    if (!whole && pointerChanged) {
        // The composition under the pointer may have marked its boxes
        // already: each goes once.
        for (const ScreenRect& box : { m_shownPointer, pointer }) {
            if (std::none_of(m_rects.begin(), m_rects.end(),
                    [&box](const ScreenRect& r) { return box.intersected(r) == box; }))
                m_rects.push_back(box);
        }
    }
    std::erase_if(m_rects, [](const ScreenRect& r) { return r.isEmpty(); });

    bool sent = false;
    platform::FrameSurface surface;
    const platform::PixelFormat16 format = frameFormat();
    if ((whole || !m_rects.empty()) && m_display.beginFrame(width, height, format, surface)) {
        if (whole || surface.needsWholeFrame)
            m_rects.assign(1, ScreenRect { 0, 0, width, height });
        // A surface made anew takes the whole picture, but only the changes
        // may have been composed over: the next frame is composed and sent
        // whole.
        const bool composeWholeNext = surface.needsWholeFrame && !whole;
        m_backBuffer.writePictureRects(start, m_rects, surface);
        m_display.endFrame(m_rects);
        ++m_framesSent;
        m_shownStart = composeWholeNext ? -1 : start;
        m_shownWidth = width;
        m_shownHeight = height;
        m_shownFormat = m_backBuffer.format();
        m_shownPointer = pointer;
        m_shownPointerPlace = lastDrawnPointer();
        sent = true;
    } else if (whole || !m_rects.empty()) {
        // Nothing could be shown: the next present sends the whole picture.
        m_shownStart = -1;
        m_shownPictureKept = false;
    }
    removePointerFromFrame(ring);
    if (sent)
        keepShownPicture(start, m_rects, m_rects.size() == 1 && m_rects[0] == ScreenRect { 0, 0, width, height });
}

platform::PixelFormat16 WindowPresenter::frameFormat() const
{
    return m_backBuffer.format() == BufferFormat::Rgb565 ? platform::PixelFormat16::Rgb565
                                                         : platform::PixelFormat16::Rgb555;
}

void WindowPresenter::keepShownPicture(int64_t start, std::span<const ScreenRect> rects, bool whole)
{
    const int32_t width = m_backBuffer.width();
    const int32_t height = m_backBuffer.height();
    if (!whole && !m_shownPictureKept)
        return;
    const size_t count = size_t(width) * size_t(height);
    // The copy of a far larger picture gives its memory back.
    if (count < m_shownPicture.capacity() / 2)
        std::vector<uint16_t>(count).swap(m_shownPicture);
    else
        m_shownPicture.resize(count);
    // The copy is a surface in the picture's own format.
    platform::FrameSurface copy;
    copy.pixels = reinterpret_cast<uint8_t*>(m_shownPicture.data());
    copy.pitch = width * int32_t(sizeof(uint16_t));
    copy.width = width;
    copy.height = height;
    copy.format = frameFormat() == platform::PixelFormat16::Rgb565 ? platform::SurfaceFormat::Rgb565
                                                                   : platform::SurfaceFormat::Rgb555;
    m_backBuffer.writePictureRects(start, rects, copy);
    m_shownPictureKept = true;
}

bool WindowPresenter::presentPointerMove()
{
    std::lock_guard<std::mutex> lock(platform::displayLock());
    const int32_t width = m_backBuffer.width();
    const int32_t height = m_backBuffer.height();
    if (!m_backBuffer.exists() || !m_window.isShown() || !m_shownPictureKept || m_shownStart < 0
        || width != m_shownWidth || height != m_shownHeight || m_backBuffer.format() != m_shownFormat
        || m_shownPicture.size() != size_t(width) * size_t(height))
        return false;
    uint16_t* picture = m_shownPicture.data();
    const ScreenRect pointer = drawPointerIntoFrame(picture, width, height, 0);
    if (pointer == m_shownPointer && !isCursorDirty()) {
        removePointerFromFrame(picture);
        return true;
    }
    m_rects.clear();
    for (const ScreenRect& box : { m_shownPointer, pointer }) {
        if (!box.isEmpty())
            m_rects.push_back(box);
    }
    platform::FrameSurface surface;
    const platform::PixelFormat16 format = frameFormat();
    if (m_display.beginFrame(width, height, format, surface)) {
        // A surface made anew takes the picture whole, which the copy is.
        if (surface.needsWholeFrame)
            m_rects.assign(1, ScreenRect { 0, 0, width, height });
        writeRingRects(picture, width, height, 0, m_backBuffer.format(), m_rects, surface);
        m_display.endFrame(m_rects);
        ++m_framesSent;
        m_shownPointer = pointer;
        m_shownPointerPlace = lastDrawnPointer();
    } else {
        m_shownStart = -1;
        m_shownPictureKept = false;
    }
    removePointerFromFrame(picture);
    return true;
}
