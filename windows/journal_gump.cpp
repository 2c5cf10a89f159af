/*
 * Builds the journal window on top of JournalLogGump and keeps its face painted. The constructor
 * sizes the gump and paints the minimised art once into page 1. It places the text area, links the
 * lock, thumb, minimise, resize-grip and arrow buttons, and then lays out to the newest line. Page
 * 0 is reallocated and painted in full by redrawText, frame first and then lines, after every
 * scroll, new line or resize. Resize moves the children while the old size is still set, then
 * applies the new size and recomputes the text area, the layout and the thumb.
 */
#include "windows/journal_gump.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"
#include "windows/resize_gump.h"

#include <algorithm>

namespace {

constexpr int32_t kJournalButtonX = 137;
constexpr int32_t kJournalThumbX = 256;
constexpr int32_t kJournalThumbY = 72;
constexpr int32_t kArrowX = 249;
constexpr int32_t kUpY = 56;
constexpr int32_t kLockX = 233;
constexpr int32_t kJournalTextLeft = 38;
constexpr int32_t kJournalTextTop = 68;
constexpr int32_t kRightMargin = 55;
constexpr int32_t kJournalBottomMargin = 78;
constexpr int32_t kJournalTitleX = 111;
constexpr int32_t kTitleDrop = 10;

int32_t journalArtHeight(int32_t art) { return gumpArtSize(art).height; }

// The arrow callbacks cast their parent to JournalGump, which holds only because the constructor
// links these buttons to a JournalGump.
void onJournalUp(CGump* parent) { static_cast<JournalGump*>(parent)->scrollByArrow(-JournalLogGump::kArrowStep); }

void onJournalDown(CGump* parent) { static_cast<JournalGump*>(parent)->scrollByArrow(JournalLogGump::kArrowStep); }

} // namespace

int32_t textWindowRight(int32_t width, int32_t margin)
{
    const int32_t right = width - margin;
    // Drops an even right edge by one. For example, width 272 and margin 55 give 217, which is
    // kept, while width 273 gives 218, which becomes 217.
    return right % 2 == 0 ? right - 1 : right;
}

void drawTextWindowFrame(GumpPage& page, int32_t titleArt, int32_t titleX, int32_t titleDrop)
{
    if (!page.isAllocated())
        return;
    // Clears the whole page first, so rows painted earlier do not show through the transparent
    // art.
    std::fill(page.pixels.begin(), page.pixels.end(), uint16_t(0));
    const int32_t buttonHeight = journalArtHeight(JournalGump::kMinimiseArt);
    const int32_t grip = journalArtHeight(JournalGump::kGripArt);
    drawVerticalGumpStrip(JournalGump::kFrameArt, 2, page, buttonHeight - 1, grip);
    const BlitTarget target = page.target();
    drawGumpArt(copySpanTransparent, titleArt, target, titleX, buttonHeight + titleDrop);
    drawGumpArt(copySpanTransparent, JournalGump::kRuleArt, target, 30, buttonHeight + 34);
    // This rule is placed from the page's bottom, so it follows the window when its height
    // changes.
    drawGumpArt(copySpanTransparent, JournalGump::kRuleArt, target, 31, page.height - grip - 48);
}

void moveTextWindowChildren(CGump& window, Thumb* knob, int32_t newWidth, int32_t newHeight)
{
    const int32_t dx = newWidth - window.width();
    const int32_t dy = newHeight - window.height();
    // dx, dy and the midpoints come from the old size, so callers must run this before setSize. A
    // child moves only if it lies strictly past the old middle. For example, growing from 300 to
    // 400 high gives dy 100: the down arrow near the bottom moves 100 rows, and the up arrow at y
    // 56 stays.
    const int32_t middleX = window.width() / 2;
    const int32_t middleY = window.height() / 2;
    // The walk stops at the first child that isValidGump rejects.
    for (CGump* child = window.firstChild(); child && isValidGump(child); child = child->next()) {
        if (child == knob)
            continue;
        child->setLocation(child->x() + (child->x() > middleX ? dx : 0), child->y() + (child->y() > middleY ? dy : 0));
    }
    if (knob) {
        knob->setLocation(knob->x() + dx, knob->y());
        // The thumb's track keeps its top and grows its bottom by dy. Both of its x limits shift
        // with it.
        knob->setRange(knob->minX() + dx, knob->maxX() + dx, knob->minY(), knob->maxY() + dy);
    }
}

JournalGump::JournalGump(int32_t x, int32_t y)
    : JournalLogGump(x, y, 2, (gumpArtSize(kFrameArt).width + 7) / 8 * 8, kHeight)
{
    setTypeName("text gump");
    addKind(GumpKind::TextWindow);
    // Minimum and maximum width are both the current width, so resize can only change the height.
    setSizeLimits(width(), kMinHeight, width(), -1);
    const GumpArtSize minimised = gumpArtSize(kMinimisedArt);
    setMinimisedSize(minimised.width, minimised.height);
    page(1)->allocate(minimised.width, minimised.height);
    // The minimised art is drawn only if page 1 could be allocated.
    if (page(1)->isAllocated())
        drawGumpArt(copySpanTransparent, kMinimisedArt, page(1)->target(), 0, 0);
    // The text area must exist before layoutToNewest, because line heights are wrapped to its
    // width.
    placeTextArea();

    const int32_t grip = journalArtHeight(kGripArt);
    auto* lock = new Button(kLockX, kHeight - grip - 52, ButtonBehaviour::Toggle, 0, nullptr, 0, kLockArt, false);
    // attachScrollControls links the thumb and the lock and sets the lock's callback, so the lock
    // is not linked here.
    attachScrollControls(new Thumb(kJournalThumbX, kJournalThumbY, true, kHeight - grip - 56, kThumbArt), lock);
    gumpLink(new Button(kJournalButtonX, 0, ButtonBehaviour::ClickOnRelease, 0, [](CGump* parent) { parent->minimize(); },
                 kMinimiseArt, kMinimiseArt, false),
        this);
    auto* resizeGrip = new Button(kJournalButtonX, kHeight - grip - 3, ButtonBehaviour::ClickOnRelease, 0,
        [](CGump* parent) { startWindowResize(*parent); }, kGripArt, kGripPressedArt, false);
    gumpLink(resizeGrip, this);
    gumpLink(new Button(kArrowX, kUpY, ButtonBehaviour::RepeatOnPress, 0, onJournalUp, kUpArt, kUpArt, false), this);
    gumpLink(new Button(kArrowX, kHeight - grip - 52, ButtonBehaviour::RepeatOnPress, 0, onJournalDown, kDownArt,
                 kDownArt, false),
        this);
    // The order matters: the layout picks the first line, syncThumb reads it, and redrawText
    // paints from it.
    layoutToNewest();
    syncThumb();
    redrawText();
}

JournalGump::~JournalGump() { deleteChildren(); }

void JournalGump::placeTextArea()
{
    setTextArea({ kJournalTextLeft, kJournalTextTop, textWindowRight(width(), kRightMargin), height() - kJournalBottomMargin });
}

void JournalGump::redrawText()
{
    GumpPage& face = *page(0);
    // The page is reallocated at the current size on every redraw, so a resize is painted at its
    // new dimensions.
    face.allocate(width(), height());
    markLookChanged();
    drawTextWindowFrame(face, kTitleArt, kJournalTitleX, kTitleDrop);
    drawLines(face);
}

void JournalGump::draw(GumpCanvas& canvas) { drawOpenOrMinimisedPage(canvas); }

bool JournalGump::containsPoint(int32_t x, int32_t y)
{
    // The minimised face stands alone: its children are not shown.
    return isMinimised() ? faceContains(page(1), x, y) : faceOrChildContains(page(0), x, y);
}

void JournalGump::onRightUp(int32_t, int32_t)
{
    // Drops the pointer capture while the gump still exists, then closes it.
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void JournalGump::moveWithPointer(int32_t dx, int32_t dy) { moveBy(dx, dy, true, nullptr, true); }

void JournalGump::resize(int32_t newWidth, int32_t newHeight, bool)
{
    newWidth = std::clamp(newWidth, minWidth(), maxWidth());
    // Width is held fixed by the size limits and height only has a floor, so dx is always 0 here.
    newHeight = std::max(newHeight, kMinHeight);
    moveTextWindowChildren(*this, thumb(), newWidth, newHeight);
    setSize(newWidth, newHeight);
    placeTextArea();
    // With the lock on, the view keeps its first line and offset through the resize.
    if (!isScrollLocked())
        layoutToNewest();
    syncThumb();
    redrawText();
}
