/*
 * A journal log window that is linked as a child of a board gump. The constructor adds a scroll
 * thumb and a lock toggle, then lays out the newest lines and syncs the thumb before the first
 * paint. `redrawText` reallocates the face to the current size and repaints the lines. Right
 * clicks and drags are passed on to the board, and the pointer shows the targeting cursor while
 * targeting is active.
 */
#include "windows/text_log_gump.h"

#include "data/targeting.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"

#include <algorithm>

namespace {

constexpr int32_t kLogThumbX = 302;
constexpr int32_t kLogLockX = 305;

} // namespace

TextGump::TextGump(CGump& board)
    : JournalLogGump(kX, kY, 2, kWidth, kHeight)
{
    setTypeName("text gump");
    addKind(GumpKind::TextGump);
    setMinimisedSize(kWidth, kHeight);
    setTextArea({ kMargin, kMargin, kWidth - kMargin, kHeight - kMargin });
    const int32_t thumbHeight = gumpArtSize(kThumbArt).height;
    auto* lock
        = new Button(kLogLockX, kHeight - thumbHeight, ButtonBehaviour::Toggle, 0, nullptr, 0, kLockArt, false);
    attachScrollControls(new Thumb(kLogThumbX, kMargin, true, kHeight - thumbHeight, kThumbArt), lock);
    // Linking under the board makes it the `parent()` that the mouse handlers forward to.
    gumpLink(this, &board);
    layoutToNewest();
    syncThumb();
    redrawText();
}

TextGump::~TextGump() { deleteChildren(); }

void TextGump::redrawText()
{
    GumpPage& face = *page(0);
    // The face is reallocated on each redraw, so it follows the current width and height.
    face.allocate(width(), height());
    markLookChanged();
    if (!face.isAllocated())
        return;
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawLines(face);
}

void TextGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    drawChildren(canvas);
}

bool TextGump::containsPoint(int32_t x, int32_t y) { return faceOrChildContains(page(0), x, y); }

void TextGump::onRightUp(int32_t x, int32_t y)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    if (CGump* board = parent())
        board->onRightUp(x, y);
}

void TextGump::onMouseOver(int32_t, int32_t)
{
    GumpPointer& pointer = service<GumpPointer>();
    // A minimised log keeps the ordinary cursor even while targeting.
    if (targetingState().targetingActive && !isMinimised())
        pointer.setCursorKind(kTargetCursorKind);
    else
        pointer.setCursorKind(0);
}

void TextGump::moveWithPointer(int32_t dx, int32_t dy)
{
    // Dragging the log moves the whole board.
    if (CGump* board = parent())
        board->moveBy(dx, dy, true, nullptr, true);
}
