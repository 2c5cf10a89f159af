/*
 * Chooses the window backend (SDL, unless headless mode is asked for or SDL gives no window) and
 * drops the Char messages at the head of a queue.
 */
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool headlessRequested()
{
    const char* headless = std::getenv("VARDUN_HEADLESS");
    // Unset, empty or "0" means no; any other value, such as "1", asks for headless.
    return headless && *headless && std::strcmp(headless, "0") != 0;
}

void dropLeadingCharMessages(std::deque<WindowMessage>& queue)
{
    while (!queue.empty() && queue.front().kind == MessageKind::Char)
        queue.pop_front();
}

std::unique_ptr<Window> createWindow()
{
    if (!headlessRequested()) {
        if (std::unique_ptr<Window> window = createSdlWindow())
            return window;
    }
    return createHeadlessWindow();
}

} // namespace platform
