#include "gfx/back_buffer.h"

#include "gfx/surface_pixels.h"

#include <algorithm>
#include <cstring>

BackBuffer::BackBuffer()
{
    m_presentRects.reserve(DirtyRectList::kRaisedLimit);
}

void BackBuffer::create(int32_t gameWidth, int32_t gameHeight, BufferFormat format)
{
    if (gameWidth <= 0 || gameHeight <= 0)
        return;
    m_gameWidth = gameWidth;
    m_gameHeight = gameHeight;
    if (m_nextWidth >= 0) {
        m_width = m_nextWidth;
        m_height = m_nextHeight;
        m_nextWidth = m_nextHeight = -1;
    }
    m_width = std::max(m_width, gameWidth);
    m_height = std::max(m_height, gameHeight);
    m_format = format;
    const size_t count = static_cast<size_t>(pixelCount());
    // A buffer made far smaller gives the memory of the larger one back; a
    // small change of size keeps it, so that dragging a window's edge does
    // not reallocate at every step.
    if (count < m_pixels.capacity() / 2)
        std::vector<uint16_t>(count, 0).swap(m_pixels);
    else
        m_pixels.assign(count, 0);
    m_dirty.setArea(gameWidth, gameHeight);
    // The old entries and ring start describe the old buffer; they must go
    // even when the whole-screen invalidation below is held back (during the
    // dead-screen fade, which ends with one of its own).
    m_dirty.clear();
    m_ringStart = 0;
    m_fullRedrawPending = false;
    m_wholePictureChanged = true;
    ++m_watchChanges;
    invalidateWholeScreen();
}

void BackBuffer::resetSizeTo(int32_t width, int32_t height)
{
    m_nextWidth = std::max(width, 0);
    m_nextHeight = std::max(height, 0);
}

void BackBuffer::release()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_dirty.clear();
    m_ringStart = 0;
    m_wholePictureChanged = true;
    ++m_watchChanges;
}

int64_t BackBuffer::ringIndex(int32_t x, int32_t y) const
{
    int64_t n = pixelCount();
    int64_t index = (m_ringStart + static_cast<int64_t>(y) * m_width + x) % n;
    return index < 0 ? index + n : index;
}

uint64_t BackBuffer::changesAtPoint(int32_t x, int32_t y)
{
    if (x != m_watchX || y != m_watchY) {
        m_watchX = x;
        m_watchY = y;
        ++m_watchChanges;
    }
    return m_watchChanges;
}

void BackBuffer::noteRedrawAt(const ScreenRect& rect)
{
    // A pixel wider on every side than the request: whatever edge rule its
    // maker drew by, the point counts as inside.
    if (int64_t(m_watchX) >= int64_t(rect.left) - 1 && int64_t(m_watchX) <= rect.right
        && int64_t(m_watchY) >= int64_t(rect.top) - 1 && int64_t(m_watchY) <= rect.bottom)
        ++m_watchChanges;
}

void BackBuffer::invalidateScreenRect(const ScreenRect* rect)
{
    if (rect)
        noteRedrawAt(*rect);
    if (!rect || !exists() || m_fullRedrawPending || m_deadScreenFade)
        return;
    ScreenRect r = rect->intersected({ 0, 0, m_gameWidth, m_gameHeight });
    if (r.isEmpty())
        return;

    int64_t first = static_cast<int64_t>(r.top) * m_width + r.left;
    int64_t last = static_cast<int64_t>(r.bottom - 1) * m_width + r.right - 1;
    int64_t wrap = pixelCount() - m_ringStart;
    if ((first < wrap) == (last < wrap)) {
        addDirtyRect(r);
        return;
    }

    // The rectangle runs over the wrap point, which sits at row R, column K:
    // cut it into the pieces before and after it.
    int32_t row = static_cast<int32_t>(wrap / m_width);
    int32_t column = static_cast<int32_t>(wrap % m_width);
    if (column > r.left && column < r.right) {
        addDirtyRect({ r.left, r.top, column, row + 1 });
        addDirtyRect({ column, r.top, r.right, row });
        addDirtyRect({ column, row, r.right, r.bottom });
        addDirtyRect({ r.left, row + 1, column, r.bottom });
    } else if (column <= r.left) {
        addDirtyRect({ r.left, r.top, r.right, row });
        addDirtyRect({ r.left, row, r.right, r.bottom });
    } else {
        addDirtyRect({ r.left, r.top, r.right, row + 1 });
        addDirtyRect({ r.left, row + 1, r.right, r.bottom });
    }
}

void BackBuffer::addDirtyRect(const ScreenRect& rect)
{
    if (m_fullRedrawPending)
        return;
    if (!m_dirty.add(rect))
        invalidateWholeScreen();
}

void BackBuffer::invalidateWholeScreen()
{
    ++m_watchChanges;
    if (m_fullRedrawPending || m_deadScreenFade || !exists())
        return;
    m_ringStart = 0;
    m_dirty.clear();
    m_dirty.add({ 0, 0, m_gameWidth, m_gameHeight });
    m_fullRedrawPending = true;
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    m_wholePictureChanged = true;
}

void BackBuffer::resetBackgroundAndRedraw()
{
    m_fullRedrawPending = false;
    invalidateWholeScreen();
}

void BackBuffer::clearGameRect(const ScreenRect& rect)
{
    ScreenRect r = rect.intersected({ 0, 0, m_gameWidth, m_gameHeight });
    if (r.isEmpty())
        return;
    int64_t n = pixelCount();
    for (int32_t y = r.top; y < r.bottom; ++y) {
        int64_t start = ringIndex(r.left, y);
        int64_t count = r.width();
        // A row of the game area may continue at the array's start.
        int64_t first = std::min(count, n - start);
        std::fill_n(m_pixels.data() + start, first, 0);
        std::fill_n(m_pixels.data(), count - first, 0);
    }
}

void BackBuffer::clearBackBufferRing()
{
    ++m_watchChanges;
    if (!exists())
        return;
    clearGameRect({ 0, 0, m_gameWidth, m_gameHeight });
    markGameAreaChanged({ 0, 0, m_gameWidth, m_gameHeight });
}

void BackBuffer::scrollWorldView(int32_t dx, int32_t dy)
{
    if (dx != 0 || dy != 0)
        ++m_watchChanges;
    if (m_fullRedrawPending || !exists() || (dx == 0 && dy == 0))
        return;
    const int32_t w = m_gameWidth;
    const int32_t h = m_gameHeight;
    // A jump of a whole screen or more leaves nothing to keep; the strips
    // below would not even lie inside the game area.
    if (dx <= -w || dx >= w || dy <= -h || dy >= h) {
        invalidateWholeScreen();
        return;
    }

    // Clear what leaves the game area: it comes back in at the other side.
    if (dx > 0)
        clearGameRect({ w - dx, 0, w, h });
    else if (dx < 0)
        clearGameRect({ 0, 0, -dx, h });
    if (dy > 0)
        clearGameRect({ 0, h - dy, w, h });
    else if (dy < 0)
        clearGameRect({ 0, 0, w, -dy });

    int64_t n = pixelCount();
    m_ringStart -= dx + static_cast<int64_t>(dy) * m_width;
    if (m_ringStart > n)
        m_ringStart -= n;
    else if (m_ringStart < 0)
        m_ringStart += n;

    // Entries keep their array positions, so none comes to straddle the wrap.
    m_dirty.moveAndClamp(dx, dy);

    ScreenRect strips[2];
    int stripCount = 0;
    if (dx < 0) {
        strips[stripCount++] = { w + dx, 0, w, h };
        if (dy < 0)
            strips[stripCount++] = { 0, h + dy, w + dx, h };
        else if (dy > 0)
            strips[stripCount++] = { 0, 0, w + dx, dy };
    } else if (dx > 0) {
        strips[stripCount++] = { 0, 0, dx, h };
        if (dy < 0)
            strips[stripCount++] = { dx, h + dy, w, h };
        else if (dy > 0)
            strips[stripCount++] = { dx, 0, w, dy };
    } else if (dy < 0) {
        strips[stripCount++] = { 0, h + dy, w, h };
    } else {
        strips[stripCount++] = { 0, 0, w, dy };
    }
    for (int i = 0; i < stripCount; ++i)
        invalidateScreenRect(&strips[i]);
}

BlitTarget BackBuffer::targetForRect(const ScreenRect& rect)
{
    int64_t n = pixelCount();
    int64_t first = static_cast<int64_t>(rect.top) * m_width + rect.left;
    // Entries past the wrap point are stored from the array's start: their
    // base lies N pixels before ringStart, possibly before the array, which is
    // why it is kept as an index and not as a pointer.
    ptrdiff_t origin = static_cast<ptrdiff_t>(first >= n - m_ringStart ? m_ringStart - n : m_ringStart);
    return { m_pixels.data(), origin, m_width, rect };
}

void BackBuffer::renderWorldDirtyRects(WorldRectDrawer* drawer)
{
    const ScreenRect area { 0, 0, m_gameWidth, m_gameHeight };
    if (drawer && exists()) {
        drawer->beginWorldFrame(area);
        for (const ScreenRect& entry : m_dirty.entries()) {
            ScreenRect rect = entry.intersected(area);
            if (rect.isEmpty())
                continue;
            drawer->drawWorldRect(targetForRect(rect), rect);
        }
        drawer->endWorldFrame();
    }
    std::span<const ScreenRect> entries = m_dirty.entries();
    m_presentRects.assign(entries.begin(), entries.end());
    for (const ScreenRect& entry : entries)
        markGameAreaChanged(entry.intersected(area));
    m_fullRedrawPending = false;
    m_dirty.clear();
}

int64_t BackBuffer::pictureStart(int32_t viewOffsetX, int32_t viewOffsetY) const
{
    return exists() ? ringIndex(-viewOffsetX, -viewOffsetY) : 0;
}

void BackBuffer::writePictureRects(
    int64_t pictureStart, std::span<const ScreenRect> rects, const platform::FrameSurface& surface) const
{
    if (exists())
        writeRingRects(m_pixels.data(), m_width, m_height, pictureStart, m_format, rects, surface);
}

void BackBuffer::markPictureChanged(const ScreenRect& rect) { addPictureChange(m_changedPicture, rect); }

void BackBuffer::markGameAreaChanged(const ScreenRect& rect) { addPictureChange(m_changedGameArea, rect); }

void BackBuffer::replacePictureChanges(std::span<const ScreenRect> rects)
{
    if (m_wholePictureChanged)
        return;
    m_changedPicture.clear();
    m_changedGameArea.clear();
    for (const ScreenRect& rect : rects)
        markPictureChanged(rect);
}

void BackBuffer::addPictureChange(std::vector<ScreenRect>& list, const ScreenRect& rect)
{
    if (m_wholePictureChanged || rect.isEmpty())
        return;
    if (m_changedPicture.size() + m_changedGameArea.size() >= kMaxPictureChanges) {
        m_wholePictureChanged = true;
        return;
    }
    list.push_back(rect);
}

bool BackBuffer::peekPictureChanges(int32_t viewOffsetX, int32_t viewOffsetY, std::vector<ScreenRect>& rects) const
{
    if (m_wholePictureChanged)
        return true;
    rects.insert(rects.end(), m_changedPicture.begin(), m_changedPicture.end());
    for (const ScreenRect& r : m_changedGameArea)
        rects.push_back({ r.left + viewOffsetX, r.top + viewOffsetY, r.right + viewOffsetX, r.bottom + viewOffsetY });
    return false;
}

bool BackBuffer::takePictureChanges(int32_t viewOffsetX, int32_t viewOffsetY, std::vector<ScreenRect>& rects)
{
    rects.clear();
    bool whole = peekPictureChanges(viewOffsetX, viewOffsetY, rects);
    m_changedPicture.clear();
    m_changedGameArea.clear();
    m_wholePictureChanged = false;
    return whole;
}
