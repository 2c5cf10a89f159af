#pragma once
// Presses counted towards a double click: the one rule by which every
// window and control tells a double click from two single clicks. A press
// notes its time; a second press within kDoubleClickMs of the first makes a
// double click; the time passing forgets a first press. Every counter names
// the window it counts for and stands in the list of those that live, so
// that the pointer's hover tick forgets a first press its window left
// pending (gumpHoverTick), whatever the window does with its own hover
// tick. Main thread only; times are tick-count milliseconds compared
// unsigned.

#include <cstdint>
#include <vector>

class CGump;

// How long two presses may lie apart to make a double click. The desktop
// gives no setting of its own here, so this is the usual default.
inline constexpr uint32_t kDoubleClickMs = 500;

class ClickCounter {
public:
    // The button whose presses a counter counts.
    enum class Button : uint8_t {
        Left,
        Right,
    };

    explicit ClickCounter(CGump& owner, Button button = Button::Left);
    ~ClickCounter();
    ClickCounter(const ClickCounter&) = delete;
    ClickCounter& operator=(const ClickCounter&) = delete;

    // 0 idle, 1 after a first press, 2 after a second within the time.
    int32_t clickState = 0;
    // When the first press came.
    uint32_t pressTime = 0;

    // A press. A first press older than the double-click time is forgotten
    // here too, not only by a hover tick: the pointer may have rested on
    // another window meanwhile, so that no hover tick reached this one.
    void press();
    // A first press waits longer than the double-click time.
    bool firstPressExpired() const;
    // On the hover tick: true when a first press just ran out of time.
    bool expire();
    void reset() { clickState = 0; }

    CGump& owner() const { return m_owner; }
    Button button() const { return m_button; }
    // Every counter that lives, in no particular order.
    static const std::vector<ClickCounter*>& live();

private:
    CGump& m_owner;
    Button m_button;
};
