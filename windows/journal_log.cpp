/*
 * Implements the scroll view shared by the text-log gumps. The constructor registers it as a
 * JournalView and the destructor unregisters it, so journal callbacks reach it for its whole life.
 * Its position is m_firstSequence plus m_offset rows hidden above the area, and firstIndex turns
 * that back into an index into the journal's deque. layoutToNewest, scrollByArrow, onSlider and
 * pageAt move the position. syncThumb mirrors the position onto the thumb from the cached line
 * heights, and the subclass's redrawText paints through drawLines. Presses go to m_presses, which
 * decides between dragging, paging ticks and release.
 */
#include "windows/journal_log.h"

#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"

#include <algorithm>

namespace {

// The scroll column, from the window's right edge.
constexpr int32_t kColumnLeftFromRight = 48;
// The scroll column runs from width - 48 to width - 25, inclusive.
constexpr int32_t kColumnRightFromRight = 25;
// The press point is raised by this many rows before it is compared with the thumb's y.
constexpr int32_t kPagingPressLift = 8;
// layoutToNewest fills 4 rows less than the area's height.
constexpr int32_t kAreaPadding = 4;

} // namespace

JournalLogGump::JournalLogGump(int32_t x, int32_t y, int32_t pageCount, int32_t width, int32_t height)
    : CGump(x, y, nullptr, pageCount, width, height)
{
    journal().addView(this);
}

JournalLogGump::~JournalLogGump() { journal().removeView(this); }

void JournalLogGump::attachScrollControls(Thumb* scrollThumb, Button* lock)
{
    gumpLink(scrollThumb, this);
    // Thumb and lock are kept as handles, and the accessors below return null when the handle
    // resolves to nothing, so callers test before use.
    m_thumb = GumpHandle(scrollThumb);
    lock->setCallback(onLockToggled);
    gumpLink(lock, this);
    m_lock = GumpHandle(lock);
}

Thumb* JournalLogGump::thumb() const { return static_cast<Thumb*>(m_thumb.get()); }

Button* JournalLogGump::lockToggle() const { return static_cast<Button*>(m_lock.get()); }

bool JournalLogGump::isScrollLocked() const
{
    const Button* lock = lockToggle();
    // The lock toggle's page 1 means locked. Without a lock, the view is never locked.
    return lock && lock->currentPage() == 1;
}

void JournalLogGump::setScrollLock(bool on)
{
    if (Button* lock = lockToggle())
        lock->setCurrentPage(on ? 1 : 0);
}

void JournalLogGump::onLockToggled(CGump* parent)
{
    auto* view = static_cast<JournalLogGump*>(parent);
    // Turning the lock on changes nothing. Turning it off jumps back to the newest line.
    if (view->isScrollLocked())
        return;
    view->layoutToNewest();
    view->syncThumb();
    view->redrawText();
}

int32_t JournalLogGump::entryHeight(const JournalEntry& entry) const
{
    int32_t height = 0;
    if (entry.wide) {
        int32_t maxWidth = 0, zero = 0;
        // Both branches wrap to the text area's width and return the wrapped height in rows.
        measureUnicodeTextWrapped(entry.text.c_str(), m_area.width(), maxWidth, height, zero);
    } else {
        int32_t maxWidth = 0, baseline = 0;
        wrapAsciiText(kAsciiFont, entry.narrow.c_str(), m_area.width(), maxWidth, height, baseline, 0);
    }
    // An empty line still takes a row, so that no total is ever 0.
    return std::max(height, 1);
}

const std::deque<int32_t>& JournalLogGump::lineHeights() const
{
    const std::deque<JournalEntry>& entries = journal().entries();
    // The journal numbers its lines one after another and never again, so a
    // line's place in the journal follows from its sequence number.
    if (entries.empty() || m_area.width() != m_heightsWidth || m_heightsFrom > entries.front().sequence
        || m_heightsFrom + m_heights.size() > entries.back().sequence + 1)
        m_heights.clear();
    // The width is recorded so the next call can tell whether the cached heights still fit the
    // area.
    m_heightsWidth = m_area.width();
    // Drops heights of lines the journal has since removed from its front. For example, a cache
    // for sequences 10 to 14 with a journal now holding 12 to 16 pops two heights and starts at
    // 12.
    while (!m_heights.empty() && m_heightsFrom < entries.front().sequence) {
        m_heights.pop_front();
        ++m_heightsFrom;
    }
    // After this, m_heights[i] belongs to entries[i], since both start at the same sequence.
    if (m_heights.empty())
        m_heightsFrom = entries.empty() ? 0 : entries.front().sequence;
    // Only lines beyond the cache are measured. In the example above, entries 3 and 4 (sequences
    // 15 and 16) are appended.
    for (size_t i = m_heights.size(); i < entries.size(); ++i)
        m_heights.push_back(entryHeight(entries[i]));
    return m_heights;
}

size_t JournalLogGump::firstIndex() const
{
    const std::deque<JournalEntry>& entries = journal().entries();
    // A first sequence that was already dropped maps to index 0. One past the newest line maps to
    // the last index. For example, front sequence 100 and first sequence 105 give index 5.
    if (entries.empty() || m_firstSequence < entries.front().sequence)
        return 0;
    return std::min(size_t(m_firstSequence - entries.front().sequence), entries.size() - 1);
}

const JournalEntry* JournalLogGump::firstVisible() const
{
    const std::deque<JournalEntry>& entries = journal().entries();
    return entries.empty() ? nullptr : &entries[firstIndex()];
}

void JournalLogGump::setFirst(size_t index, int32_t offset)
{
    const std::deque<JournalEntry>& entries = journal().entries();
    if (entries.empty()) {
        m_firstSequence = 0;
        m_offset = 0;
        return;
    }
    index = std::min(index, entries.size() - 1);
    // The sequence is stored rather than the index, so lines dropped from the front do not shift
    // the view.
    m_firstSequence = entries[index].sequence;
    m_offset = offset;
}

void JournalLogGump::layoutToNewest()
{
    const std::deque<JournalEntry>& entries = journal().entries();
    if (entries.empty()) {
        setFirst(0, 0);
        return;
    }
    size_t index = entries.size() - 1;
    // Starts at the newest line's last row and climbs line by line, using up the room. For
    // example, with room 7 and a 12-row line, offset 11 becomes 11 - 7 = 4 rows hidden, which
    // leaves 8 rows showing.
    int32_t offset = entryHeight(entries[index]) - 1;
    int32_t room = std::max(m_area.bottom - m_area.top - kAreaPadding, 0);
    while (room != 0) {
        if (room >= offset + 1) {
            // When the whole journal fits, the view starts at the first line's top.
            if (index == 0) {
                offset = 0;
                break;
            }
            room -= offset + 1;
            --index;
            offset = entryHeight(entries[index]) - 1;
        } else {
            offset = room < offset ? offset - room : 0;
            break;
        }
    }
    setFirst(index, offset);
}

void JournalLogGump::syncThumb()
{
    Thumb* knob = thumb();
    if (!knob)
        return;
    const std::deque<int32_t>& heights = lineHeights();
    const size_t first = firstIndex();
    // above counts the rows before the first visible one, including m_offset. For example, heights
    // 12, 12 and 24 with first 2 and offset 5 give above 29 of total 48.
    int64_t above = 0;
    int64_t total = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (i < first)
            above += heights[i];
        total += heights[i];
    }
    if (!heights.empty())
        above += m_offset;
    // Heights are bounded (100 lines of at most a few thousand rows).
    knob->setPosition(int32_t(std::min<int64_t>(above, total)), int32_t(total));
}

void JournalLogGump::scrollByArrow(int32_t pixels)
{
    // Any arrow press turns the lock on, so new lines stop pulling the view down.
    setScrollLock(true);
    const std::deque<JournalEntry>& entries = journal().entries();
    if (!entries.empty()) {
        size_t index = firstIndex();
        int32_t offset = m_offset + pixels;
        // Walks down across line boundaries, so offset 10 in a 12-row line plus 6 becomes row 4 of
        // the next line. The walk stops at the newest line's last row.
        while (offset >= entryHeight(entries[index])) {
            if (index + 1 == entries.size()) {
                offset = entryHeight(entries[index]) - 1;
                break;
            }
            offset -= entryHeight(entries[index]);
            ++index;
        }
        // Walks upward the same way and stops at the first line's top.
        while (offset < 0) {
            if (index == 0) {
                offset = 0;
                break;
            }
            --index;
            offset += entryHeight(entries[index]);
        }
        setFirst(index, offset);
    }
    syncThumb();
    redrawText();
}

void JournalLogGump::onSlider(int32_t position, int32_t range, CGump*)
{
    setScrollLock(true);
    const std::deque<JournalEntry>& entries = journal().entries();
    if (entries.empty())
        return;
    // Positions at or below 1 snap to the top, and positions at or past the range snap to the
    // newest line's last row.
    if (position <= 1 || range <= 0) {
        setFirst(0, 0);
    } else if (position >= range) {
        setFirst(entries.size() - 1, entryHeight(entries.back()) - 1);
    } else {
        const std::deque<int32_t>& heights = lineHeights();
        int64_t sum = 0;
        const size_t count = heights.size();
        for (size_t i = 0; i < count; ++i)
            sum += heights[i];
        // Maps the thumb's share onto the sum of the heights. For example, sum 300, range 200 and
        // position 100 give target 150, and heights 100 and 100 give index 1, offset 50.
        int64_t target = int64_t(position) * sum / range;
        size_t index = 0;
        int32_t offset = 0;
        while (target > 0 && index < count) {
            if (target < heights[index]) {
                offset = int32_t(target);
                break;
            }
            target -= heights[index];
            if (index + 1 == count)
                break;
            ++index;
        }
        setFirst(index, offset);
    }
    // syncThumb is not called, since the thumb reported this position itself.
    redrawText();
}

void JournalLogGump::pageAt(int32_t x, int32_t y)
{
    Thumb* knob = thumb();
    const std::deque<JournalEntry>& entries = journal().entries();
    // Presses outside the scroll column or outside the text area's rows are ignored.
    if (!knob || entries.empty() || x < width() - kColumnLeftFromRight || x > width() - kColumnRightFromRight
        || y < m_area.top || y > m_area.bottom)
        return;
    setScrollLock(true);
    const int32_t t = y - kPagingPressLift;
    size_t index = firstIndex();
    // When the press is above the thumb, the view pages up ten lines. Near the top it pages fewer
    // and resets the offset to 0.
    if (t < knob->y()) {
        const size_t steps = std::min<size_t>(kPageEntries, index);
        if (steps < size_t(kPageEntries))
            m_offset = 0;
        setFirst(index - steps, m_offset);
        syncThumb();
        // While the thumb is still at or below the press point, or at the top of its track, the
        // page step stands. Otherwise the thumb is placed at the press point and the view is
        // derived from it.
        if (knob->y() >= t || knob->y() <= knob->minY()) {
            redrawText();
            return;
        }
        knob->setLocation(knob->x(), std::max(t, knob->minY()));
    } else {
        const size_t last = entries.size() - 1;
        // Paging down takes fewer than ten lines only when it reaches the newest line, which is
        // then shown to its last row.
        const size_t steps = std::min<size_t>(kPageEntries, last - index);
        if (steps < size_t(kPageEntries))
            m_offset = entryHeight(entries[last]) - 1;
        setFirst(index + steps, m_offset);
        syncThumb();
        // Until the thumb has come down past the press point, each tick pages
        // on by another ten lines.
        if (knob->y() <= t) {
            redrawText();
            return;
        }
        knob->setLocation(knob->x(), std::min(t, knob->maxY()));
    }
    // The thumb's location within its track becomes a slider position, as if the thumb had been
    // dragged there.
    onSlider(knob->y() - knob->minY(), knob->maxY() - knob->minY(), knob);
}

void JournalLogGump::drawLines(GumpPage& page) const
{
    if (!page.isAllocated())
        return;
    const std::deque<JournalEntry>& entries = journal().entries();
    const TextSurface surface = page.surface();
    // The area's edges are inclusive, so one is added to the right and bottom for the clip.
    const TextClip clip { m_area.left, m_area.top, m_area.right + 1, m_area.bottom + 1 };
    // Starting m_offset rows above the top puts the hidden rows of the first line outside the
    // clip. The loop stops once a line would begin below the area.
    int32_t y = m_area.top - m_offset;
    for (size_t i = firstIndex(); i < entries.size() && y <= m_area.bottom; ++i) {
        const JournalEntry& entry = entries[i];
        if (entry.wide) {
            // Hue h is the table's record h - 1, as for every hued text; its
            // 5-5-5 colour reaches a 5-6-5 page in that page's form.
            const uint16_t colour = colourInPixelFormat(hueTable().entry(entry.hue - 1).colours[kWideColourIndex]);
            drawUnicodeTextWrapped(surface, m_area.width(), entry.text.c_str(), m_area.left, y, colour, clip, false);
        } else {
            drawAsciiTextWrapped(m_area.left, y, kAsciiFont, entry.hue, entry.narrow.c_str(), m_area.width(), surface,
                clip, 0, 0, false);
        }
        y += entryHeight(entry);
    }
}

void JournalLogGump::onLeftDown(int32_t x, int32_t y)
{
    if (raisesOnPress()) {
        // Raising can end this gump, so the handle is checked before any member is touched.
        GumpHandle self(this);
        bringToFront(true);
        if (!self)
            return;
    }
    setDragAnchor(x, y);
    m_presses.press(x, y);
}

void JournalLogGump::onDrag(int32_t x, int32_t y)
{
    int32_t dx = 0, dy = 0;
    if (m_presses.drag(x, y, dx, dy))
        moveWithPointer(dx, dy);
}

void JournalLogGump::onHoverTick()
{
    // Each tick while the button is held in place pages again at the original press point.
    if (m_presses.hoverTick())
        pageAt(m_presses.pressX(), m_presses.pressY());
}

void JournalLogGump::onLeftUp(int32_t, int32_t)
{
    // Restoring after release can end the gump, so the handle guards the capture release.
    GumpHandle self(this);
    if (m_presses.release() && isMinimised())
        restore();
    if (self)
        service<GumpPointer>().clearPointerCaptureIf(this);
}

void JournalLogGump::journalLineDropping(const JournalEntry& entry)
{
    // The next line (or the one arriving now) takes the dropped one's place.
    if (entry.sequence == m_firstSequence)
        ++m_firstSequence;
}

void JournalLogGump::journalLineAdded(const JournalEntry&)
{
    // m_firstSequence is 0 after setFirst saw an empty journal, so the first line to arrive is
    // laid out as the newest even with the lock on.
    if (m_firstSequence == 0 || !isScrollLocked())
        layoutToNewest();
    syncThumb();
    redrawText();
}
