/*
 * Gives the messenger's windows that can lie down as an icon their shared behaviour for drawing,
 * hit testing and finding children, switching on isMinimised. Laid down, the icon's art alone is
 * drawn and hit-tested by its pixels; open, each subclass's drawOpen and openContains decide.
 */
#include "messenger/laid_down_window.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"

#include <algorithm>

CGump* LaidDownWindow::findChildAt(int32_t x, int32_t y, CGump* excluded)
{
    if (isMinimised())
        return containsPoint(x, y) ? this : nullptr;
    return CGump::findChildAt(x, y, excluded);
}

void LaidDownWindow::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    if (!isMinimised()) {
        drawOpen(canvas);
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    localToScreen(x, y);
    drawGumpArtClipped(copySpanTransparent, laidDownArt(), canvas.target(), &canvas.clip(), x, y);
}

bool LaidDownWindow::containsPoint(int32_t x, int32_t y)
{
    if (isMinimised())
        return getGumpArtPixel(laidDownArt(), x, y) != 0;
    return openContains(x, y);
}

void LaidDownWindow::moveBelowMenubar()
{
    const int32_t top = y();
    service<MenubarWindow>().moveBelowMenubar(*this);
    // moved is how far the menubar pushed the window down. Both moved and past must be positive
    // for it to shrink: moved 30 and past 10 takes 10 rows off, and moved 0 changes nothing.
    const int32_t moved = y() - top;
    const GumpScreen& screen = gumpScreen();
    const int32_t past = screenRect().bottom - (screen.gameViewY + screen.gameHeight);
    const int32_t shorter = std::min(moved, past);
    if (shorter > 0)
        resize(width(), height() - shorter, false);
}
