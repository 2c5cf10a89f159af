/*
 * Draws and drives the two small choice lists of character creation. CPanelChoiceGump paints its
 * rows into its own page-0 pixel buffer and repaints in full on each added row and each hover
 * change. It maps a point to a row by dividing by the row font's line height. A press tells the
 * listener through the shared click timing; a chosen row writes its value and text into the target
 * input control, runs that control's kind action, then tells the listener about the target and
 * about the panel. SkillChoiceList only narrows the scrolling list: it records the chosen row and
 * hides itself on a choice or a right click.
 */
#include "frontend/choice_panels.h"

#include "frontend/creation_sliders.h"
#include "gump/entry_core.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "text/ascii_font.h"

#include <algorithm>

namespace {

// Hue used for a row added with colour 0.
constexpr int32_t kDefaultRowHue = 902;
// The rows stand inside the panel's margin, and from its top rows down: a
// colour panel's swatch is drawn 14 pixels down the panel, below its label.
constexpr int32_t kPanelMargin = 10;
constexpr int32_t kPanelTop = 2;

// One row's height is the measured height of a sample with a capital and a descender in the row
// font. It is at least 1, so rowAt never divides by zero.
int32_t panelRowHeight()
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(CPanelChoiceGump::kRowFont, "Aq", width, height, baseline);
    return std::max(height, 1);
}

} // namespace

CPanelChoiceGump::CPanelChoiceGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* listener,
    InputControl* target, int32_t frameArt, bool)
    : CGump(x, y, nullptr, 1, width, height)
    , m_listener(listener)
    , m_target(target)
    , m_listRect { kPanelMargin, kPanelTop, width - kPanelMargin, height - kPanelMargin }
{
    setTypeName("CPanelChoiceGump");
    setArtId(-1);
    (void)frameArt;
    // The panel draws only from its own buffer; drawChoicePanel returns early if this allocation
    // fails.
    page(0)->allocate(width, height);
    drawChoicePanel();
}

bool CPanelChoiceGump::addItem(int32_t value, const std::string& text, uint16_t colour)
{
    // A full panel refuses the row rather than dropping an old one. The three vectors always grow
    // together, so a row index is valid in each.
    if (count() >= ScrollChoiceGump::kMaxRows)
        return false;
    m_values.push_back(value);
    m_colours.push_back(colour);
    m_texts.push_back(text.substr(0, ScrollChoiceGump::kMaxRowText));
    drawChoicePanel();
    return true;
}

void CPanelChoiceGump::drawChoicePanel()
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    // Cleared first so that no pixels of a longer text painted earlier remain under a row.
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    int32_t baseline = 0;
    measureAsciiText(kRowFont, "Aq", textWidth, textHeight, baseline);
    const int32_t height = panelRowHeight();
    const TextSurface surface = face->surface();
    // Rows stack one row height apart from the top of the list rect. A row that would start at or
    // below its bottom is not drawn, but it stays in the lists.
    for (int32_t row = 0, top = m_listRect.top; row < count() && top < m_listRect.bottom; ++row, top += height) {
        int32_t hue = m_colours[size_t(row)] ? m_colours[size_t(row)] : kDefaultRowHue;
        if (row == m_hovered || m_highlight)
            hue = kHighlightHue;
        drawAsciiText(m_listRect.left, top + baseline, kRowFont, hue, m_texts[size_t(row)].c_str(), surface, m_listRect);
    }
}

int32_t CPanelChoiceGump::rowAt(int32_t x, int32_t y) const
{
    if (!m_listRect.contains(x, y))
        return -1;
    // Example: with a row height of 12, y = 30 gives (30 - 2) / 12 = row 2. A point below the last
    // row gives -1.
    const int32_t row = (y - m_listRect.top) / panelRowHeight();
    return row < count() ? row : -1;
}

void CPanelChoiceGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawOwnBuffer(canvas);
    drawChildren(canvas);
}

void CPanelChoiceGump::onMouseOver(int32_t x, int32_t y)
{
    service<GumpPointer>().setCursorForGumpType(0);
    // Entering the panel turns the highlight on, which forces one repaint; after that, only a
    // change of hovered row repaints.
    bool repaint = !m_highlight;
    m_highlight = true;
    const int32_t row = rowAt(x, y);
    if (row != m_hovered) {
        m_hovered = row;
        repaint = true;
    }
    if (repaint)
        drawChoicePanel();
}

void CPanelChoiceGump::onMouseLeave()
{
    m_hovered = -1;
    m_highlight = false;
    // The click count is reset, so a click sequence does not carry over into the next visit.
    m_click.clicks.reset();
    drawChoicePanel();
}

void CPanelChoiceGump::onLeftDown(int32_t x, int32_t y)
{
    // Only a press the click timing accepts is passed on, and the listener hears of it before any
    // choice is made.
    if (!m_click.press(*this, x, y))
        return;
    if (CGump* listener = m_listener.get())
        listener->onControlChanged(this);
}

void CPanelChoiceGump::onLeftUp(int32_t, int32_t)
{
    m_click.release(m_held);
}

void CPanelChoiceGump::onRightUp(int32_t, int32_t) { service<GumpPointer>().setPointerCapture(nullptr); }

void CPanelChoiceGump::onHoverTick()
{
    // The choice is made on the hover tick once the click timing allows it, at the point where the
    // press was anchored.
    if (m_click.hoverTick(m_held))
        choose(dragAnchorX(), dragAnchorY());
}

void CPanelChoiceGump::choose(int32_t x, int32_t y)
{
    const int32_t row = rowAt(x, y);
    if (row < 0)
        return;
    // The handle shows whether the panel still exists after the target and listener have run. The
    // second notice is sent only if it does.
    GumpHandle self(this);
    if (auto* target = static_cast<InputControl*>(m_target.get())) {
        target->setValue(m_values[size_t(row)]);
        target->setNarrowText(m_texts[size_t(row)]);
        target->kindAction();
        if (CGump* listener = m_listener.get())
            listener->onControlChanged(target);
    }
    if (!self)
        return;
    if (CGump* listener = m_listener.get())
        listener->onControlChanged(this);
}

SkillChoiceList::SkillChoiceList(CreationEventListener* listener, int32_t frameArt, int32_t width, int32_t height)
    : ScrollChoiceGump(nullptr, frameArt, 0, 0, width, height, nullptr, false, false, 0, height - 21)
    , m_events(listener)
{
    // The list rect is 20 pixels in from each side, 10 from the top and 25 from the bottom.
    setListRect({ 20, 10, width - 20, height - 25 });
    setRowFont(kRowFont);
    redrawList();
}

void SkillChoiceList::draw(GumpCanvas& canvas)
{
    if (isVisible())
        ScrollChoiceGump::draw(canvas);
}

void SkillChoiceList::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().setPointerCapture(nullptr);
    setVisible(false);
}

void SkillChoiceList::choose(int32_t x, int32_t y)
{
    const int32_t row = rowAt(x, y, false);
    if (row < 0)
        return;
    // The row is set before hiding and raising kChosenEvent, so the handler can read it through
    // chosenRow.
    m_chosenRow = row;
    setVisible(false);
    if (m_events)
        m_events->onCreationEvent(kChosenEvent);
}
