/*
 * Keeps a process-wide list of live counters, joined by construction and left by destruction, and
 * runs the press state machine. It goes from idle 0 to a first press at 1, with its time, to a
 * second press in time at 2.
 */
#include "gump/click_counter.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

std::vector<ClickCounter*>& liveCounters()
{
    static std::vector<ClickCounter*> counters;
    return counters;
}

} // namespace

ClickCounter::ClickCounter(CGump& owner, Button button)
    : m_owner(owner)
    , m_button(button)
{
    liveCounters().push_back(this);
}

ClickCounter::~ClickCounter()
{
    // Swapped with the last: the order means nothing.
    std::vector<ClickCounter*>& counters = liveCounters();
    auto found = std::find(counters.begin(), counters.end(), this);
    if (found != counters.end()) {
        *found = counters.back();
        counters.pop_back();
    }
}

const std::vector<ClickCounter*>& ClickCounter::live() { return liveCounters(); }

void ClickCounter::press()
{
    // A press after a double click, or after the first press expired, starts a new first press.
    if (clickState == 1 && !firstPressExpired()) {
        clickState = 2;
        return;
    }
    clickState = 1;
    pressTime = platform::clock().tickMs();
}

bool ClickCounter::firstPressExpired() const
{
    // Only a pending first press can expire. Pressed at 1000, it expires from 1501 on, since the
    // test is strictly greater.
    return clickState == 1 && platform::clock().tickMs() - pressTime > kDoubleClickMs;
}

bool ClickCounter::expire()
{
    if (!firstPressExpired())
        return false;
    clickState = 0;
    return true;
}
