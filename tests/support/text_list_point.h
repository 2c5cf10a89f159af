#pragma once
// Where a headless player points to reach a line of a text list as it shows
// now: the newest line's bottom is the list's height plus its scroll maximum
// less its position, and each older line stands on the one after it.

#include "gump/text_list.h"

#include <cstdint>

namespace test {

// The screen point in the middle of line `index` (oldest first).
inline void textListLinePoint(TextList& list, int32_t index, int32_t& x, int32_t& y)
{
    int32_t bottom = list.height() + list.maxScroll() - list.scrollPos();
    for (int32_t line = list.lineCount() - 1; line > index; --line)
        bottom -= list.lines()[size_t(line)].height;
    x = list.width() / 2;
    y = bottom - list.lines()[size_t(index)].height / 2;
    list.localToScreen(x, y);
}

} // namespace test
