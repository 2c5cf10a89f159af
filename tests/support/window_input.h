#pragma once
// Input as a player gives it, through the headless window's message queue,
// for the tests and long runs that drive the whole program. Main thread only.

#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

namespace test {

// How long a click holds the button down (client milliseconds).
inline constexpr uint32_t kClickPressMs = 120;
// The key data of a first press of Tab: one repeat, its scan code.
inline constexpr uint32_t kTabPressKeyData = 1u | (15u << 16);

inline void typeText(platform::Window& window, const std::string& text)
{
    for (char c : text)
        window.postMessage({ platform::MessageKind::Char, uint32_t(uint8_t(c)), 0, 0, 0 });
}

inline void pressKey(platform::Window& window, uint16_t virtualKey)
{
    window.postMessage({ platform::MessageKind::KeyDown, virtualKey, 1, 0, 0 });
    window.postMessage({ platform::MessageKind::KeyUp, virtualKey,
        platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
}

// A click as a hand makes it: the button stays down a moment.
inline void clickAt(platform::HeadlessWindow& window, int32_t x, int32_t y)
{
    using platform::MessageKind;
    window.postMessage({ MessageKind::MouseMove, 0, 0, x, y });
    window.postMessage({ MessageKind::LeftButtonDown, 1, 0, x, y });
    window.scheduleMessage(platform::clock().tickMs() + kClickPressMs, { MessageKind::LeftButtonUp, 0, 0, x, y });
}

// Both clicks go into the queue at once: the loop takes them in one pass, so
// a slow frame cannot stretch them apart.
inline void doubleClickAt(platform::HeadlessWindow& window, int32_t x, int32_t y)
{
    using platform::MessageKind;
    window.postMessage({ MessageKind::MouseMove, 0, 0, x, y });
    for (int i = 0; i < 2; ++i) {
        window.postMessage({ MessageKind::LeftButtonDown, 1, 0, x, y });
        window.postMessage({ MessageKind::LeftButtonUp, 0, 0, x, y });
    }
}

// A double click as a hand makes it: each press held a moment and the
// loop running its passes between the four button messages, the pointer
// still throughout.
inline void heldDoubleClickAt(platform::HeadlessWindow& window, int32_t x, int32_t y)
{
    using platform::MessageKind;
    const uint32_t now = platform::clock().tickMs();
    window.postMessage({ MessageKind::MouseMove, 0, 0, x, y });
    window.postMessage({ MessageKind::LeftButtonDown, 1, 0, x, y });
    window.scheduleMessage(now + 60, { MessageKind::LeftButtonUp, 0, 0, x, y });
    window.scheduleMessage(now + 180, { MessageKind::LeftButtonDown, 1, 0, x, y });
    window.scheduleMessage(now + 240, { MessageKind::LeftButtonUp, 0, 0, x, y });
}

// A drag as a hand makes it: the left button pressed at (x, y), the pointer
// moved through (viaX, viaY) to (toX, toY) and let go there, a tenth of a
// second apart each. Returns the client time the button goes up.
inline uint32_t dragAt(platform::HeadlessWindow& window, int32_t x, int32_t y, int32_t viaX, int32_t viaY, int32_t toX,
    int32_t toY)
{
    using platform::MessageKind;
    const uint32_t now = platform::clock().tickMs();
    window.postMessage({ MessageKind::MouseMove, 0, 0, x, y });
    window.postMessage({ MessageKind::LeftButtonDown, 1, 0, x, y });
    window.scheduleMessage(now + 100, { MessageKind::MouseMove, 1, 0, viaX, viaY });
    window.scheduleMessage(now + 200, { MessageKind::MouseMove, 1, 0, toX, toY });
    window.scheduleMessage(now + 300, { MessageKind::LeftButtonUp, 0, 0, toX, toY });
    return now + 300;
}

} // namespace test
