#pragma once
// A column of 8-bit name entries on ruled lines (the options window's ignore
// list): one row per name, each keeping a number beside its text, then a
// "(new)" row. Typing into the last row makes it a name and adds a new last
// row; emptying another row removes it and hands the caret to the row above.
// A pressed row is highlighted until the list loses the focus, and Delete
// removes it (never the last row). Two repeating arrows scroll the column by
// a row; rows show only while they fit the list. Pressing the list itself
// drags its parent window. The parent hears onControlChanged (list) after
// every change of the rows. The list owns its entries. Main thread only.

#include "gump/edit_list_base.h"

#include <cstdint>
#include <string>
#include <string_view>

class InputControl;

class EditListGump final : public EditListBase {
public:
    static constexpr int32_t kEntryX = 10;
    static constexpr int32_t kEntryWidth = 136;
    static constexpr int32_t kEntryHeight = 17;
    static constexpr int32_t kMaxNameLength = 29;
    static constexpr int32_t kEntryFont = 1;
    static constexpr int32_t kEntryHue = 902;
    static constexpr int32_t kHighlightHue = 88;
    static constexpr int32_t kTopLine = 3;
    static constexpr char kNewRowText[] = "(new)";

    // Sized by `art`, its background; the art after it is the ruled area.
    EditListGump(int32_t x, int32_t y, int32_t art, int32_t maxRows);

    // Appends a row (nothing once the row limit is held).
    void addRow(std::string_view text, int32_t number);
    // The y of the ruled line `place` rows below the first shown one.
    static int32_t lineY(int32_t place);

    void onControlChanged(CGump* control) override;
    void onControlPressed(CGump* control) override;

    InputControl* rowEntry(int32_t row) const;
    int32_t highlightedRow() const { return m_marked; }

private:
    int32_t rowY(int32_t place) const override { return lineY(place); }
    void paintBackground() override;
    void showEntry(CGump& entry) override;
    void moveCaretToEnd(CGump& entry) override;
    void unmarkEntry(CGump& entry) override;

    int32_t m_art;
    int32_t m_savedHue = kEntryHue;
};
