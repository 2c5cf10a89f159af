/*
 * Keeps four frame strips around the game view, one for each side, recorded in a file-static table
 * indexed by side & 3. layout sizes and places a strip against the current game area and tiles its
 * face from horizontal or vertical art; relayoutGameAreaEdges reruns it for every live strip.
 * Dragging a strip with the left button moves the game view within the screen and pulls the
 * windows placed in it back within reach.
 */
#include "windows/game_area_edges.h"

#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "windows/window_services.h"
#include "world/world_screen.h"

#include <array>

namespace {

// The destructor clears an entry only if it still names that strip. Lookups also check isValidGump
// before returning an entry.
std::array<GameAreaEdgeGump*, 4> g_edges {};

} // namespace

GameAreaEdgeGump::GameAreaEdgeGump(int32_t side)
    : CGump(0, 0, nullptr, 1, 0, 0)
    , m_side(side)
{
    setTypeName("GameAreaEdgeGump");
    addKind(GumpKind::GameAreaEdge);
    layout();
    // Each strip records itself and links itself as a top-level gump during construction.
    g_edges[size_t(side & 3)] = this;
    gumpLink(this, nullptr);
}

GameAreaEdgeGump::~GameAreaEdgeGump()
{
    if (g_edges[size_t(m_side & 3)] == this)
        g_edges[size_t(m_side & 3)] = nullptr;
}

void GameAreaEdgeGump::layout()
{
    int32_t w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    getGumpArtSize(kHorizontalArt, w0, h0);
    getGumpArtSize(kVerticalArt, w1, h1);
    const GumpScreen& screen = gumpScreen();
    const int32_t gameWidth = screen.gameWidth;
    const int32_t gameHeight = screen.gameHeight;
    const bool horizontal = m_side == Top || m_side == Bottom;
    // Horizontal strips span the game width plus one vertical strip's width on each side, so they
    // cover the corners. For example, with gameWidth 640 and w1 10, the top strip is 660 wide and
    // sits at x -10.
    int32_t width = horizontal ? gameWidth + 2 * w1 : w1;
    int32_t height = horizontal ? h0 : gameHeight;
    int32_t x = m_side == Right ? gameWidth : -w1;
    int32_t y = m_side == Top ? -h0 : m_side == Bottom ? gameHeight : 0;
    setLocation(x, y);
    setSize(width, height);
    GumpPage* face = page(0);
    // The face buffer is rebuilt at the new size. If allocation fails, the strip keeps its new
    // size and location but gets no art.
    face->release();
    face->allocate(width, height);
    markLookChanged();
    if (!face->isAllocated())
        return;
    const BlitTarget target = face->target();
    const int32_t art = horizontal ? kHorizontalArt : kVerticalArt;
    const int32_t step = horizontal ? w0 : h1;
    const int32_t length = horizontal ? width : height;
    // The step > 0 guard stops the tiling loop from running forever when the art reports no size.
    for (int32_t at = 0; step > 0 && at < length; at += step)
        drawGumpArt(copySpan, art, target, horizontal ? at : 0, horizontal ? 0 : at);
}

void GameAreaEdgeGump::onLeftDown(int32_t x, int32_t y)
{
    const GumpScreen& screen = gumpScreen();
    m_grabX = x - screen.gameViewX;
    m_grabY = y - screen.gameViewY;
    m_dragging = true;
}

void GameAreaEdgeGump::onRightDown(int32_t x, int32_t y)
{
    const GumpScreen& screen = gumpScreen();
    m_grabX = x - screen.gameViewX;
    m_grabY = y - screen.gameViewY;
    // A right press records the grab point but does not start a drag.
    m_dragging = false;
}

void GameAreaEdgeGump::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void GameAreaEdgeGump::onRightUp(int32_t, int32_t) { service<GumpPointer>().clearPointerCaptureIf(this); }

void GameAreaEdgeGump::onDrag(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    GumpScreen screen = gumpScreen();
    int32_t dx = x - screen.gameViewX - m_grabX;
    int32_t dy = y - screen.gameViewY - m_grabY;
    // The moved view is clamped to the screen. For example, with screen width 800, gameWidth 640,
    // gameViewX 150 and dx 20, the sum is 810, which is over 800, so dx becomes 800-150-640 = 10.
    if (screen.gameViewX + dx < 0)
        dx = -screen.gameViewX;
    if (screen.gameViewY + dy < 0)
        dy = -screen.gameViewY;
    if (screen.gameWidth + screen.gameViewX + dx > screen.width)
        dx = screen.width - screen.gameViewX - screen.gameWidth;
    if (screen.gameHeight + screen.gameViewY + dy > screen.height)
        dy = screen.height - screen.gameViewY - screen.gameHeight;
    if (dx == 0 && dy == 0)
        return;
    m_grabX -= dx;
    m_grabY -= dy;
    screen.gameViewX += dx;
    screen.gameViewY += dy;
    gumpSetScreen(screen);
    // The new offset goes both to the gump screen and to the game view placement service.
    service<GameViewPlacement>().setGameViewOffset(screen.gameViewX, screen.gameViewY);
    // The windows placed in the game area move with it; one that stood past
    // the game area's side (a race change window dragged there) may be carried
    // past the client area's and is brought back within reach.
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->isInGameView() && !gump->is(GumpKind::GameAreaEdge))
            gump->pullWithinReach();
    }
    // The whole screen is invalidated because the view and the windows in it have moved.
    invalidateWholeScreen();
}

void createGameAreaEdges()
{
    // Only sides without a valid strip are built, so calling this again makes no duplicates.
    for (int32_t side = GameAreaEdgeGump::Top; side <= GameAreaEdgeGump::Right; ++side) {
        if (!isValidGump(g_edges[size_t(side)]))
            new GameAreaEdgeGump(side);
    }
}

void relayoutGameAreaEdges()
{
    for (GameAreaEdgeGump* edge : g_edges) {
        if (isValidGump(edge))
            edge->layout();
    }
}

GameAreaEdgeGump* gameAreaEdge(int32_t side)
{
    // The side is masked with & 3, so any int32 value indexes inside the table.
    GameAreaEdgeGump* edge = g_edges[size_t(side & 3)];
    return isValidGump(edge) ? edge : nullptr;
}
