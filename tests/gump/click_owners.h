#pragma once
// The check every window that counts double clicks takes: its click
// counters are the program's own list of counters (ClickCounter::live(),
// each naming the window it counts for), and for each one a point of its
// window that a click reaches is found through the framework's hit test.
// There two clicks farther apart than the double-click time must stay two
// single clicks (no counter of the window at a second press), and two
// within it must make a double click (the counter at its second press),
// which shows the point reaches the counter. The pointer is the program's
// own mouse-button code (MouseButtons over the gump list): the gump under a
// press takes the capture, the release goes to the capture and gives it back
// (unless the gump keeps or took it), and every 20 ms of the fake clock its
// pointer step runs: the capture's drag handler, the leave and over notices
// and the hover ticks. Main thread only.

#include "gump/click_counter.h"
#include "gump/gump.h"
#include "gump/gump_list_targets.h"
#include "gump/gump_manager.h"
#include "gump/mouse_buttons.h"
#include "gump/gump_test_support.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace gump_test {

// Whether `gump` is `window` or lies inside it.
inline bool isWithin(const CGump& window, const CGump* gump)
{
    for (; gump; gump = gump->parent()) {
        if (gump == &window)
            return true;
    }
    return false;
}

// The counters that live now of `window` and the windows inside it.
inline std::vector<ClickCounter*> clickCountersOf(const CGump& window)
{
    std::vector<ClickCounter*> found;
    for (ClickCounter* counter : ClickCounter::live()) {
        if (isWithin(window, &counter->owner()))
            found.push_back(counter);
    }
    return found;
}

inline bool isLiveCounter(const ClickCounter* counter)
{
    const std::vector<ClickCounter*>& live = ClickCounter::live();
    return std::find(live.begin(), live.end(), counter) != live.end();
}

// The program's mouse buttons over the gump list, the pointer placed by the
// test: the buttons' capture, press point and held state are the test
// pointer's for the driver's life.
class ClickDriver {
public:
    static constexpr uint32_t kUpdateMs = 20;
    static constexpr uint32_t kHoldMs = 40;

    ClickDriver(TestPointer& pointer, platform::FakeClock& clock)
        : m_pointer(pointer)
        , m_clock(clock)
        , m_targets(pointer)
        , m_buttons(m_targets)
    {
        adoptTestCapture();
        m_pointer.buttons = &m_buttons;
    }
    ~ClickDriver()
    {
        m_pointer.buttons = nullptr;
        show();
    }
    ClickDriver(const ClickDriver&) = delete;
    ClickDriver& operator=(const ClickDriver&) = delete;

    // One pointer step at (x, y), as the program runs it each input tick.
    void moveTo(int32_t x, int32_t y)
    {
        adoptTestCapture();
        m_pointer.x = x;
        m_pointer.y = y;
        m_buttons.updatePointer();
        show();
    }
    // The fake clock runs on, a pointer step each 20 ms.
    void wait(uint32_t milliseconds)
    {
        while (milliseconds > 0) {
            const uint32_t step = std::min(milliseconds, kUpdateMs);
            m_clock.advance(step);
            milliseconds -= step;
            moveTo(m_pointer.x, m_pointer.y);
        }
    }
    void press(int32_t x, int32_t y, ClickCounter::Button button)
    {
        adoptTestCapture();
        if (button == ClickCounter::Button::Left)
            m_buttons.onLeftButtonDown(x, y);
        else
            m_buttons.onRightButtonDown(x, y);
        show();
    }
    void release(int32_t x, int32_t y, ClickCounter::Button button)
    {
        adoptTestCapture();
        if (button == ClickCounter::Button::Left)
            m_buttons.onLeftButtonUp(x, y);
        else
            m_buttons.onRightButtonUp(x, y);
        show();
    }
    // A press, held a moment, and its release.
    void click(int32_t x, int32_t y, ClickCounter::Button button)
    {
        press(x, y, button);
        wait(kHoldMs);
        release(x, y, button);
    }
    // Two clicks at a point, the second press `gapMs` after the first.
    void doubleClick(int32_t x, int32_t y, ClickCounter::Button button, uint32_t gapMs = kHoldMs * 3)
    {
        click(x, y, button);
        wait(gapMs - kHoldMs);
        click(x, y, button);
    }
    MouseButtons& buttons() { return m_buttons; }
    // The object help requests the pointer step sent (serials).
    const std::vector<uint32_t>& helpRequests() const { return m_targets.helpRequests; }

private:
    class Targets final : public GumpListTargets {
    public:
        explicit Targets(TestPointer& pointer)
            : m_pointer(pointer)
        {
        }
        void sendObjectHelpRequest(uint32_t serial) override { helpRequests.push_back(serial); }
        bool isShiftHeld() override { return m_pointer.shift; }
        void pointerPosition(int32_t& x, int32_t& y) override { x = m_pointer.x, y = m_pointer.y; }
        void movePointer(int32_t x, int32_t y) override { m_pointer.x = x, m_pointer.y = y; }

        std::vector<uint32_t> helpRequests;

    private:
        TestPointer& m_pointer;
    };

    // A capture the test set on the pointer by hand becomes the buttons'.
    void adoptTestCapture()
    {
        if (m_pointer.capture != m_buttons.captureGump())
            m_buttons.setPointerCapture(m_pointer.capture);
    }
    // The buttons' state on the test pointer's fields.
    void show()
    {
        m_pointer.capture = m_buttons.captureGump();
        m_buttons.getPressPosition(m_pointer.pressX, m_pointer.pressY);
        m_pointer.held = m_buttons.leftButtonDown() || m_buttons.rightButtonDown();
    }

    TestPointer& m_pointer;
    platform::FakeClock& m_clock;
    Targets m_targets;
    MouseButtons m_buttons;
};

// What the check found of a window's counters.
struct ClickOwnerReport {
    int32_t counters = 0;
    int32_t reached = 0;
    // "owner type (button)" of each counter reached, then of each not.
    std::string reachedOwners;
    std::string unreachedOwners;
};

// The screen points of the counter's window that the hit test gives to it,
// from its middle outwards, `step` pixels apart. A window of no size of its
// own (the world's view, which takes the game area) is looked for over the
// whole screen.
inline std::vector<std::pair<int32_t, int32_t>> pointsReaching(CGump& owner, int32_t step)
{
    ScreenRect rect = owner.screenRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        rect = { 0, 0, gumpScreen().width, gumpScreen().height };
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t y = rect.top; y < rect.bottom; y += step) {
        for (int32_t x = rect.left; x < rect.right; x += step) {
            if (gumpHitTest(x, y, nullptr, true) == &owner)
                points.emplace_back(x, y);
        }
    }
    const int32_t midX = (rect.left + rect.right) / 2;
    const int32_t midY = (rect.top + rect.bottom) / 2;
    std::stable_sort(points.begin(), points.end(), [midX, midY](const auto& a, const auto& b) {
        return std::abs(a.first - midX) + std::abs(a.second - midY) < std::abs(b.first - midX) + std::abs(b.second - midY);
    });
    return points;
}

inline std::string ownerName(const ClickCounter& counter)
{
    return std::string(counter.owner().typeName())
        + (counter.button() == ClickCounter::Button::Left ? " (left)" : " (right)");
}

// Two clicks at a point, `gap` milliseconds apart from press to press; true
// when the counter stood at a second press at the second press. Anything
// pending is forgotten first.
inline bool pairMakesADouble(ClickDriver& driver, const ClickCounter* counter, std::pair<int32_t, int32_t> point,
    uint32_t gap)
{
    const ClickCounter::Button button = counter->button();
    driver.wait(kDoubleClickMs + ClickDriver::kUpdateMs);
    driver.click(point.first, point.second, button);
    driver.wait(gap - ClickDriver::kHoldMs);
    driver.press(point.first, point.second, button);
    const bool second = isLiveCounter(counter) && counter->clickState == 2;
    driver.wait(ClickDriver::kHoldMs / 2);
    driver.release(point.first, point.second, button);
    return second;
}

// Every counter of `window`: at the first of up to `tries` points where a
// quick pair makes a double click, a slow pair (just past the double-click
// time) must not.
inline ClickOwnerReport expectSlowPairsAreTwoSingles(CGump& window, ClickDriver& driver, int32_t tries = 40)
{
    ClickOwnerReport report;
    const std::vector<ClickCounter*> counters = clickCountersOf(window);
    report.counters = int32_t(counters.size());
    for (ClickCounter* counter : counters) {
        if (!isLiveCounter(counter) || !isValidGump(&counter->owner()))
            continue;
        const std::string name = ownerName(*counter);
        std::vector<std::pair<int32_t, int32_t>> points = pointsReaching(counter->owner(), 3);
        // Spread over the window, nearest the middle first.
        std::vector<std::pair<int32_t, int32_t>> chosen;
        const size_t stride = std::max<size_t>(1, points.size() / size_t(tries));
        for (size_t i = 0; i < points.size() && int32_t(chosen.size()) < tries; i += stride)
            chosen.push_back(points[i]);
        bool reached = false;
        for (const auto& point : chosen) {
            if (!isLiveCounter(counter))
                break;
            const bool slowDouble = pairMakesADouble(driver, counter, point, kDoubleClickMs + 1);
            if (!isLiveCounter(counter))
                break;
            if (!pairMakesADouble(driver, counter, point, kDoubleClickMs))
                continue;
            reached = true;
            EXPECT_FALSE(slowDouble) << name << " at (" << point.first << ", " << point.second
                                     << ") took two clicks " << kDoubleClickMs + 1 << " ms apart for a double click";
            break;
        }
        std::string& list = reached ? report.reachedOwners : report.unreachedOwners;
        list += (list.empty() ? "" : ", ") + name;
        report.reached += reached ? 1 : 0;
    }
    return report;
}

// The check of one window: every counter of it, and at least one reached
// (a window opened to be checked that counts no double click where a click
// reaches it shows a wrong row). What was found is printed under `name`.
inline void expectWindowCountsSlowClicksAsSingles(const char* name, CGump* window, ClickDriver& driver)
{
    ASSERT_NE(window, nullptr);
    window->bringToFront(false);
    const ClickOwnerReport report = expectSlowPairsAreTwoSingles(*window, driver);
    EXPECT_GT(report.reached, 0) << "no click counter of the window was reached (" << report.counters
                                 << " found: " << report.unreachedOwners << ")";
    std::printf("%s: %d counters; reached: %s; not reached: %s\n", name, report.counters,
        report.reachedOwners.c_str(), report.unreachedOwners.c_str());
}

} // namespace gump_test
