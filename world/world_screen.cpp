/*
 * Keeps the world's link to the program's back buffer and turns the world's redraw, scroll and
 * clear requests into back-buffer calls. Rectangles arrive in world pixels and are shifted by the
 * view origin into game-area pixels. Each call does nothing, or answers empty, while no buffer is
 * linked.
 */
#include "world/world_screen.h"

#include "gfx/back_buffer.h"

#include <cstdlib>

namespace {

BackBuffer* g_backBuffer = nullptr;

} // namespace

WorldScreen& worldScreen()
{
    static WorldScreen screen;
    return screen;
}

void setWorldBackBuffer(BackBuffer* buffer) { g_backBuffer = buffer; }

void invalidateWorldRect(const ScreenRect& rect)
{
    if (!g_backBuffer || rect.isEmpty())
        return;
    const WorldScreen& screen = worldScreen();
    // The view origin is subtracted from each edge: with viewPixelX 480, a left edge of 500
    // becomes 20 in the game area.
    ScreenRect shifted { rect.left - screen.viewPixelX, rect.top - screen.viewPixelY, rect.right - screen.viewPixelX,
        rect.bottom - screen.viewPixelY };
    g_backBuffer->invalidateScreenRect(&shifted);
}

void invalidateWholeScreen()
{
    if (g_backBuffer)
        g_backBuffer->invalidateWholeScreen();
}

void scrollWorldContent(int32_t dx, int32_t dy)
{
    if (!g_backBuffer)
        return;
    // With a buffer 400 pixels high, a dy of 199 scrolls the ring, while a dy of 200 redraws the
    // whole screen.
    if (std::abs(dx) < g_backBuffer->width() && std::abs(dy) < g_backBuffer->height() / 2)
        g_backBuffer->scrollWorldView(dx, dy);
    else
        g_backBuffer->invalidateWholeScreen();
}

WorldPointChanges worldChangesAtPoint(int32_t x, int32_t y)
{
    if (!g_backBuffer)
        return {};
    // The buffer is part of the answer, so counts taken under different buffers never compare
    // equal.
    return { g_backBuffer, g_backBuffer->changesAtPoint(x, y) };
}

ScreenRect worldGameArea()
{
    if (!g_backBuffer)
        return {};
    return { 0, 0, g_backBuffer->gameWidth(), g_backBuffer->gameHeight() };
}

void clearWorldBackBuffer()
{
    if (g_backBuffer)
        g_backBuffer->clearBackBufferRing();
}
