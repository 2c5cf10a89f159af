/*
 * Builds the identity row list 0..count-1 and maps a table row back to its list position by linear
 * search, giving -1 when it is absent.
 */
#include "gump/style_list.h"

// A count of 0 or less gives an empty list.
std::vector<int32_t> everyStyleRow(int32_t count)
{
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < count; ++row)
        rows.push_back(row);
    return rows;
}

int32_t styleListPosition(const std::vector<int32_t>& rows, int32_t row)
{
    for (size_t position = 0; position < rows.size(); ++position) {
        if (rows[position] == row)
            return int32_t(position);
    }
    return -1;
}
