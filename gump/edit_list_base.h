#pragma once
// What the options window's two name lists share (the Unicode word list,
// gump/unicode_edit_list.h, and the 8-bit ignore list,
// windows/edit_list_gump.h): a scrolling column of entry rows the list owns,
// two repeating arrows that scroll it by a row, rows shown only while they
// fit, one marked row (pressed or picked) that Delete removes (never the last
// row) and that takes back its look when the list loses the focus, an
// emptied row that hands the caret to its neighbour and goes, Tab to the next
// row, and a press on the list itself (not a row) that drags its parent
// window. The parent hears onControlChanged (list) after every change of the
// rows. Each list makes its own entries and paints its own background.
// Main thread only.

#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump.h"

#include <cstdint>
#include <vector>

class EditListBase : public CGump {
public:
    static constexpr int32_t kUpArt = 2435;
    static constexpr int32_t kDownArt = 2437;
    // A drag starts past this many pixels from the press.
    static constexpr int32_t kDragThreshold = 4;

    void removeRow(int32_t row);
    void scrollUp();
    void scrollDown();

    bool containsPoint(int32_t x, int32_t y) override;
    void onLeftDown(int32_t x, int32_t y) override;
    void onLeftUp(int32_t x, int32_t y) override;
    void onRightUp(int32_t x, int32_t y) override;
    void onDrag(int32_t x, int32_t y) override;
    void onHoverTick() override;
    void onKey(uint32_t code) override;
    void onTab() override;
    void onFocusLost() override;

    int32_t rowCount() const { return int32_t(m_rows.size()); }
    int32_t firstShownIndex() const { return m_firstShown; }
    Button* upButton() const { return static_cast<Button*>(m_up.get()); }
    Button* downButton() const { return static_cast<Button*>(m_down.get()); }
    bool isDragged() const { return m_dragged; }
    int32_t clickState() const { return m_clicks.clickState; }

protected:
    // Sized `width` by `height` with its first page allocated. Rows stand at
    // `rowX`; a row shows while it lies from `rowTop` down and `rowHeight` of
    // it fits.
    EditListBase(int32_t x, int32_t y, int32_t pages, int32_t width, int32_t height, int32_t maxRows, int32_t rowX,
        int32_t rowTop, int32_t rowHeight);

    // The y of the row `place` rows below the first shown one.
    virtual int32_t rowY(int32_t place) const = 0;
    // Paints the background for the rows held and the first shown one.
    virtual void paintBackground() = 0;
    // Draws the entry again after its text, caret or look changed.
    virtual void showEntry(CGump& entry) = 0;
    virtual void moveCaretToEnd(CGump& entry) = 0;
    // The marked entry takes back the look it had before it was marked.
    virtual void unmarkEntry(CGump& entry) = 0;
    // Whether Delete removes the marked row.
    virtual bool deletesMarkedRow() const { return true; }
    // Which row shows first once the first shown row goes: the one before
    // it (true), or the one after it, which closes up into its place.
    virtual bool stepsBackFromRemovedFirstRow() const { return false; }

    bool isFull() const { return rowCount() >= m_maxRows; }
    // The y a row appended now takes.
    int32_t nextRowY() const { return rowY(rowCount() - m_firstShown); }
    // Links a made entry under the list as its new last row.
    void appendRow(CGump* entry);
    CGump* rowGump(int32_t row) const;
    int32_t rowOf(const CGump* entry) const;
    // Places every row at its y for the first shown row, shows those that
    // fit, sets the arrows and repaints the background.
    void relayout();
    void notifyParent();
    void forgetMark();
    // The emptied row goes; the caret goes to the row above it, or below when
    // there is none.
    void removeEmptiedRow(int32_t row);

    // The pressed or picked row, -1 for none.
    int32_t m_marked = -1;

private:
    // A row that takes the caret above this y brings the row above into view.
    static constexpr int32_t kScrollBackAboveY = 8;

    int32_t m_maxRows;
    int32_t m_rowX;
    int32_t m_rowTop;
    int32_t m_rowHeight;
    int32_t m_firstShown = 0;
    std::vector<GumpHandle> m_rows;
    GumpHandle m_up;
    GumpHandle m_down;
    bool m_pressed = false;
    bool m_dragged = false;
    ClickCounter m_clicks { *this };
};
