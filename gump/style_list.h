#pragma once
// The style fields of character creation and the race change: a field opens
// a list of the names of the style rows the wearer may choose, and the
// position chosen in that list names a row of the style table, whose item
// the choice keeps. Main thread only.

#include "gump/entry_core.h"
#include "gump/list_box.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Every row of a table of `count` rows: a field anyone may choose from.
std::vector<int32_t> everyStyleRow(int32_t count);

// The position of table row `row` among `rows`: the value its list gives it,
// and so the value a field showing that row holds (a list closes without a
// change on a press of the field's own value). -1 when `rows` lacks it.
int32_t styleListPosition(const std::vector<int32_t>& rows, int32_t row);

// A style list's box grows by a row for each of its first four styles, to
// 86 pixels: inside a frame whose top and bottom edges take at most 16 of
// them it holds five rows, and the list scrolls through the rest.
inline constexpr int32_t kStyleListGrowthRows = 4;

// Opens the field's list `offsetX` right of it: the names of `rows` of
// `table`, each under its position among them.
template <typename Table>
void openStyleList(TextEntryCore& field, int32_t offsetX, int32_t art, int32_t width, int32_t hue, const Table& table,
    const std::vector<int32_t>& rows)
{
    int32_t x = 0;
    int32_t y = 0;
    field.localToScreen(x, y);
    auto* list = new SizedListBoxControl(x + offsetX, y, art, width, 30, 1, hue, kStyleListGrowthRows);
    for (size_t i = 0; i < rows.size(); ++i)
        list->addItem(int32_t(i), table[size_t(rows[i])].name);
    showListBox(list, &field);
}

// The choice at `position` of the list: its row and that row's item; nothing
// changes for a position outside the rows.
template <typename Table, typename Item>
void takeStyleChoice(const Table& table, const std::vector<int32_t>& rows, int32_t position, int32_t& row, Item& item)
{
    if (position < 0 || size_t(position) >= rows.size())
        return;
    row = rows[size_t(position)];
    item = Item(table[size_t(row)].itemId);
}
