#pragma once
// A scrolling column of Unicode entries, one name per row (the options
// window's name lists). The last row is always empty (or reads "(new)" in a
// select-only list): typing into it makes it a row and adds a new last row;
// emptying another row removes it and hands the caret to the row above.
// Two repeating arrows scroll the column by a row; rows show only while they
// fit the list. In a select-only list the rows are picked by a click and
// Delete removes the picked one. Pressing the list itself (not a row) drags
// its parent window. The parent hears onControlChanged (list) after every
// change of the rows. The list owns its entries. Main thread only.

#include "gump/edit_list_base.h"
#include "gump/unicode_input_control.h"

#include <cstdint>
#include <string>
#include <string_view>

class UnicodeEditList : public EditListBase {
public:
    static constexpr int32_t kRowSpacing = 29;
    static constexpr int32_t kFirstRowY = 7;
    static constexpr int32_t kEntryX = 10;
    static constexpr int32_t kEntryWidth = 136;
    static constexpr int32_t kEntryFont = 1;
    static constexpr int32_t kEntryHue = 902;

    // Sized by `art`, which is its background; rows are added by addEntry.
    UnicodeEditList(int32_t x, int32_t y, int32_t art, int32_t maxRows, int32_t entryMaxLength);

    // Appends a row (ignored once maxRows are held); the text is cut to what
    // an entry holds.
    void addEntry(std::u16string_view text, int32_t value);
    void addEntryAnsi(std::string_view text, int32_t value);

    void draw(GumpCanvas& canvas) override;
    void onControlChanged(CGump* control) override;
    void onControlPressed(CGump* control) override;

    bool selectOnly = false;

    UnicodeInputControl* rowEntry(int32_t row) const { return static_cast<UnicodeInputControl*>(rowGump(row)); }
    int32_t selectedRow() const { return m_marked; }

private:
    int32_t rowY(int32_t place) const override { return kFirstRowY + kRowSpacing * place; }
    void paintBackground() override;
    void showEntry(CGump& entry) override;
    void moveCaretToEnd(CGump& entry) override;
    void unmarkEntry(CGump& entry) override;
    bool deletesMarkedRow() const override { return selectOnly; }
    bool stepsBackFromRemovedFirstRow() const override { return true; }

    int32_t m_art;
    int32_t m_entryMaxLength;
    uint16_t m_selectedColour = 0;
};
