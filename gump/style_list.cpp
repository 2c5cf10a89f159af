#include "gump/style_list.h"

std::vector<int32_t> everyStyleRow(int32_t count)
{
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < count; ++row)
        rows.push_back(row);
    return rows;
}
