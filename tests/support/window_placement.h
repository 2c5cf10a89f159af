#pragma once
// Where a window stands on the screen, as the placement tests read it: the
// window's rectangle on the screen (its icon's while minimised, through its
// parents' places), and what of it lies off the screen. A window opens
// whole on the screen, its controls with it (the grip, the arrows, the
// buttons of its lower edge), whatever size it was kept or given at: one
// larger than the screen is off it too. Main thread only.

#include "gump/gump.h"
#include "gump/gump_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// What of the window lies off a screen of width x height: empty when it
// lies whole on it, and (open) every control it shows does too.
inline std::string partOffScreen(CGump& window, int32_t width, int32_t height)
{
    std::string off;
    auto add = [&off](const std::string& what) { off += (off.empty() ? "" : ", ") + what; };
    auto check = [&add, width, height](CGump& gump, const std::string& whose) {
        const ScreenRect rect = gump.screenRect();
        if (rect.left < 0)
            add(whose + "left edge at " + std::to_string(rect.left));
        if (rect.top < 0)
            add(whose + "top edge at " + std::to_string(rect.top));
        if (rect.right > width)
            add(whose + "right edge at " + std::to_string(rect.right) + " of " + std::to_string(width));
        if (rect.bottom > height)
            add(whose + "bottom edge at " + std::to_string(rect.bottom) + " of " + std::to_string(height));
    };
    check(window, "");
    if (!off.empty() || window.isMinimised())
        return off;
    for (CGump* child = window.firstChild(); child && isValidGump(child); child = child->next()) {
        if (child->isShown() && child->width() > 0 && child->height() > 0)
            check(*child, std::string(child->typeName()) + " at " + std::to_string(child->x()) + ","
                    + std::to_string(child->y()) + ": ");
    }
    return off;
}

// What of a window moved by the player lies out of his reach on a screen of
// width x height: empty when a grip of it, 50 pixels each way (the whole
// where it is smaller), lies on the screen, by which it is taken again.
inline std::string partOutOfReach(CGump& window, int32_t width, int32_t height)
{
    constexpr int64_t kGrip = 50;
    int32_t left = 0;
    int32_t top = 0;
    window.localToScreen(left, top);
    const int64_t wide = window.isMinimised() ? window.minimisedWidth() : window.width();
    const int64_t high = window.isMinimised() ? window.minimisedHeight() : window.height();
    const int64_t shownWide = std::min<int64_t>(int64_t(left) + wide, width) - std::max<int64_t>(left, 0);
    const int64_t shownHigh = std::min<int64_t>(int64_t(top) + high, height) - std::max<int64_t>(top, 0);
    std::string off;
    if (shownWide < std::min(wide, kGrip))
        off += "shown " + std::to_string(std::max<int64_t>(shownWide, 0)) + " of its width at " + std::to_string(left);
    if (shownHigh < std::min(high, kGrip))
        off += std::string(off.empty() ? "" : ", ") + "shown " + std::to_string(std::max<int64_t>(shownHigh, 0))
            + " of its height at " + std::to_string(top);
    return off;
}

// Every window of the tree from `first` (children after their window) that
// `wanted` answers true for.
template <typename Wanted>
void collectWindows(CGump* first, Wanted wanted, std::vector<CGump*>& into)
{
    for (CGump* gump = first; gump && isValidGump(gump); gump = gump->next()) {
        if (wanted(*gump))
            into.push_back(gump);
        collectWindows(gump->firstChild(), wanted, into);
    }
}

} // namespace test
