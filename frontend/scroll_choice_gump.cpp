/*
 * Implements a framed, scrolling list of up to kMaxRows text rows that the player picks one row
 * from. The constructor builds the thumb, the two repeating arrows and, in the shard layout, a
 * sort label and three sort buttons, then paints the page once. Rows live in parallel fixed arrays
 * filled by addItem; every change of hover, scroll position or sort repaints the whole page
 * through redrawList. Presses go through ChoiceClick, whose hover ticks call choose. choose either
 * fills the target control or clears m_shardPickPending and selects a shard, and that flag decides
 * what the destructor does when the list closes.
 */
#include "frontend/scroll_choice_gump.h"

#include "frontend/front_end_flow.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/shard_list_gump.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "gump/thumb.h"
#include "gump/unicode_input_control.h"
#include "net/game_connection.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "protocol/protocol_text.h"
#include "text/ascii_font.h"

#include <algorithm>

namespace {

constexpr int32_t kScrollChoiceThumbArt = 254;
constexpr int32_t kUpArt = 250;
constexpr int32_t kDownArt = 252;
constexpr int32_t kColumnTopArt = 257;
constexpr int32_t kColumnBottomArt = 255;
constexpr int32_t kColumnMiddleArt = 256;
constexpr int32_t kScrollChoiceTitleFont = 6;
constexpr int32_t kTitleLineSpacing = 14;
constexpr int32_t kSortLabelCliloc = 1044580;
// Marker columns, indexed by mark slot 0..2, the same slots the time zone, load and ping sorts
// write.
constexpr std::array<int32_t, 3> kMarkerX = { 26, 40, 54 };

// Each button uses art for its normal face, art + 1 for pressed and art + 2 for hover.
struct SortButton {
    int32_t x;
    int32_t art;
    int32_t tooltip;
    GumpCallback callback;
};

// Adapts a static sort that takes a list to the button callback signature; the cast is unchecked,
// so it may only receive a ScrollChoiceGump, and these buttons are linked to the list itself.
template <void (*Sort)(ScrollChoiceGump&)>
void sortList(CGump* list)
{
    Sort(*static_cast<ScrollChoiceGump*>(list));
}

// Button order matches the mark slots: time zone 0, load 1, ping 2.
constexpr std::array<SortButton, 3> kSortButtons = { {
    { 80, 2363, 100060, sortList<ShardListGump::sortByTimeZone> },
    { 188, 2366, 100059, sortList<ShardListGump::sortByLoad> },
    { 296, 2369, 100058, sortList<ShardListGump::sortByPing> },
} };

} // namespace

// The track ends 68 pixels above the bottom in the shard layout, clearing the sort row at height -
// 40, and 20 pixels above otherwise; a height of 316 gives a track from 1 to 248.
ScrollChoiceGump::ScrollChoiceGump(CGump* listener, int32_t frameArt, int32_t x, int32_t y, int32_t width,
    int32_t height, InputControl* target, bool shardLayout, bool wideText)
    : ScrollChoiceGump(listener, frameArt, x, y, width, height, target, shardLayout, wideText, 1,
          shardLayout ? height - 68 : height - 20)
{
}

ScrollChoiceGump::ScrollChoiceGump(CGump* listener, int32_t frameArt, int32_t x, int32_t y, int32_t width,
    int32_t height, InputControl* target, bool shardLayout, bool wideText, int32_t trackTop, int32_t trackBottom)
    : CGump(x, y, nullptr, 1, width, height)
    , m_listener(listener)
    , m_target(target)
    , m_frameArt(frameArt)
    , m_shardLayout(shardLayout)
    , m_choosesShard(shardLayout)
    , m_wideText(wideText)
    , m_scrollColumnX(width - 19)
    , m_trackTop(trackTop)
    , m_trackBottom(trackBottom)
{
    setTypeName("scrollchoice gump");
    page(0)->allocate(width, height);
    if (shardLayout) {
        // Rects are left, top, right, bottom; with width 400 and height 316, the rows span
        // 74..250, round trip 260..310 and loss 320..370, all from 10 to 249.
        m_listRect = { 74, 10, width - 150, height - 67 };
        m_secondRect = { width - 140, 10, width - 90, height - 67 };
        m_thirdRect = { width - 80, 10, width - 30, height - 67 };
    } else {
        m_listRect = { 20, 10, width - 20, height - 30 };
    }

    // The thumb runs from 21 pixels below the up arrow down to the down arrow at m_trackBottom.
    m_thumb = new Thumb(width - 20, m_trackTop + 21, true, m_trackBottom, kScrollChoiceThumbArt);
    gumpLink(m_thumb, this);
    // RepeatOnPress keeps scrolling one row at a time while the arrow is held.
    auto* up = new Button(width - 20, m_trackTop, ButtonBehaviour::RepeatOnPress, 0,
        onParent<&ScrollChoiceGump::scrollUp>, kUpArt, kUpArt + 1, false);
    up->setHoverArt(kUpArt);
    gumpLink(up, this);
    auto* down = new Button(width - 20, m_trackBottom, ButtonBehaviour::RepeatOnPress, 0,
        onParent<&ScrollChoiceGump::scrollDown>, kDownArt, kDownArt + 1, false);
    down->setHoverArt(kDownArt);
    gumpLink(down, this);

    if (shardLayout) {
        auto* label = new UnicodeInputControl(
            0, height - 40, EntrySize { 160, 30, false }, int32_t(EntryMode::Text), 30, 1, 0, false, false);
        label->options.readOnly = true;
        label->setText(clilocText(kSortLabelCliloc));
        label->redraw();
        gumpLink(label, this);
        for (const SortButton& sort : kSortButtons) {
            auto* button = new Button(sort.x, height - 40, ButtonBehaviour::ClickOnRelease, 0, sort.callback,
                sort.art, sort.art + 1, false);
            button->setHoverArt(sort.art + 2);
            button->setTooltipId(sort.tooltip);
            gumpLink(button, this);
        }
    }
    // Paints once so the page buffer has content before the first draw.
    redrawList();
}

ScrollChoiceGump::~ScrollChoiceGump()
{
    // During a bulk close, none of the listener or login handling below runs.
    if (gumpManager().bulkClosing)
        return;
    CGump* listener = m_listener.get();
    // The listener hears of the close only when this list feeds a target control.
    if (listener && m_target)
        listener->onChoiceListClosed();
    if (!m_choosesShard || m_quietClose)
        return;
    // Still pending means no row was chosen, for example after a right click.
    if (m_shardPickPending) {
        // Closed without a choice: back to the main menu, off the road. The
        // menu under the list had hidden its login window for the road; a
        // fresh one shows it again.
        openNewMainMenu();
        closeGameConnection();
        loginSession().loginInProgress = false;
        clientShell().setWindowTitle(u"");
        return;
    }
    // A shard was chosen from the shard layout, so the connecting message replaces the list.
    if (m_shardLayout)
        makeCurrentWaiting(kConnectingText, nullptr, false, true, true);
}

bool ScrollChoiceGump::addItem(
    int32_t value, const std::string& text, uint16_t colour, const std::string& second, const std::string& third)
{
    // Once full, rows are refused rather than overwriting; each column is cut to kMaxRowText
    // characters.
    if (m_count >= kMaxRows)
        return false;
    const size_t row = size_t(m_count);
    m_values[row] = value;
    m_colours[row] = colour;
    m_texts[row] = text.substr(0, kMaxRowText);
    m_second[row] = second.substr(0, kMaxRowText);
    m_third[row] = third.substr(0, kMaxRowText);
    ++m_count;
    return true;
}

void ScrollChoiceGump::clearTexts()
{
    // Only the strings are emptied; m_count, values and colours stay, and clearItems in turn
    // resets only the count.
    for (int32_t row = 0; row < kMaxRows; ++row) {
        m_texts[size_t(row)].clear();
        m_second[size_t(row)].clear();
        m_third[size_t(row)].clear();
    }
}

int32_t ScrollChoiceGump::rowHeight() const
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    // Measures "Aq" to get a height covering both ascenders and descenders; the floor of 1 keeps
    // the division in rowAt from dividing by zero.
    measureAsciiText(m_rowFont, "Aq", width, height, baseline);
    return std::max(height, 1);
}

void ScrollChoiceGump::redrawList()
{
    GumpPage& face = *page(0);
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    // In the shard layout the frame stops 45 pixels short, leaving the sort row outside it.
    drawNinePatchRecord(0, 0, width() - 20, m_shardLayout ? height() - 45 : height(), m_frameArt, face, true);
    drawScrollColumn(face);
    if (!m_title.empty()) {
        drawAsciiTextWrapped(28, height() - 88, kScrollChoiceTitleFont, 0, m_title.c_str(), width() - 40, face.surface(),
            wholeSurface(face.surface()), 0, kTitleLineSpacing, false);
    }
    drawRows(face);
}

void ScrollChoiceGump::drawScrollColumn(GumpPage& face)
{
    const int32_t x = m_scrollColumnX - 1;
    const int32_t top = gumpArtSize(kUpArt).height;
    const GumpArtSize topPiece = gumpArtSize(kColumnTopArt);
    const GumpArtSize bottomPiece = gumpArtSize(kColumnBottomArt);
    drawGumpArt(copySpanTransparent, kColumnTopArt, face.target(), x, top);
    // The bottom piece ends at the down arrow's top; the top piece starts below the up arrow's
    // height.
    const int32_t bottom = m_trackBottom - bottomPiece.height;
    drawGumpArt(copySpanTransparent, kColumnBottomArt, face.target(), x, bottom);
    const GumpArtSize middle = gumpArtSize(kColumnMiddleArt);
    if (!middle.exists())
        return;
    // The middle piece repeats between the two ends, the last one cut.
    const ScreenRect between { x, top + topPiece.height, x + middle.width, bottom };
    // Tiles the middle piece; a 100 pixel gap with a 30 pixel piece takes four draws, the last
    // clipped to 10 pixels by between.
    for (int32_t y = between.top; y < between.bottom; y += middle.height)
        drawGumpArtClipped(copySpanTransparent, kColumnMiddleArt, face.target(), &between, x, y);
}

void ScrollChoiceGump::drawRows(GumpPage& face)
{
    const int32_t height = rowHeight();
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    int32_t baseline = 0;
    measureAsciiText(m_rowFont, "Aq", textWidth, textHeight, baseline);
    const TextSurface surface = face.surface();
    // Rows are drawn from the first visible one until the list's bottom; a row that starts inside
    // but runs past it is clipped by the rect.
    for (int32_t row = std::max(m_firstVisible, 0), top = m_listRect.top; row < m_count && top < m_listRect.bottom;
         ++row, top += height) {
        const size_t at = size_t(row);
        if (m_shardLayout) {
            for (size_t which = 0; which < m_marks.size(); ++which) {
                // Every visible row whose value equals a mark gets that slot's marker; a slot of
                // -1 marks nothing.
                if (m_marks[which] != -1 && m_values[at] == m_marks[which])
                    drawGumpArt(copySpanTransparent, kFirstMarkerArt + int32_t(which), face.target(), kMarkerX[which],
                        top);
            }
        }
        // Colour 0 stands for the default hue; hovering overrides either.
        int32_t hue = m_colours[at] ? m_colours[at] : kDefaultRowHue;
        if (row == m_hovered)
            hue = m_shardLayout ? kShardHoverHue : kHoverHue;
        // Text is drawn on its baseline; the row's top is where its tallest
        // letter begins.
        const int32_t y = top + baseline;
        drawAsciiText(m_listRect.left, y, m_rowFont, hue, m_texts[at].c_str(), surface, m_listRect);
        if (m_shardLayout) {
            drawAsciiText(m_secondRect.left, y, m_rowFont, hue, m_second[at].c_str(), surface, m_secondRect);
            drawAsciiText(m_thirdRect.left, y, m_rowFont, hue, m_third[at].c_str(), surface, m_thirdRect);
        }
    }
}

void ScrollChoiceGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawOwnBuffer(canvas);
    drawChildren(canvas);
}

int32_t ScrollChoiceGump::rowAt(int32_t x, int32_t y, bool forHover) const
{
    ScreenRect area = m_listRect;
    if (forHover && m_shardLayout)
        area.right = m_thirdRect.right;
    if (!area.contains(x, y))
        return -1;
    // With m_firstVisible 3, top 10 and rows 12 high, y = 40 gives 3 + 30 / 12 = 5.
    const int32_t row = m_firstVisible + (y - area.top) / rowHeight();
    return row >= 0 && row < m_count ? row : -1;
}

void ScrollChoiceGump::onMouseOver(int32_t x, int32_t y)
{
    service<GumpPointer>().setCursorForGumpType(0);
    const int32_t row = rowAt(x, y, true);
    // Repaints only when the hovered row changes, not on every mouse move.
    if (row != m_hovered) {
        m_hovered = row;
        redrawList();
    }
}

void ScrollChoiceGump::onMouseLeave()
{
    if (m_hovered != -1) {
        m_hovered = -1;
        redrawList();
    }
    // Leaving drops any half-made click, so a later press starts afresh.
    m_click.clicks.reset();
}

void ChoiceClick::release(bool& held)
{
    pressPending = false;
    // A single unfinished click survives release so that a second press can still make it a double
    // click.
    if (held || clicks.clickState == 2)
        clicks.reset();
    held = false;
    service<GumpPointer>().setPointerCapture(nullptr);
}

bool ChoiceClick::press(CGump& gump, int32_t x, int32_t y)
{
    gump.setDragAnchor(x, y);
    pressPending = true;
    hoverTicks = 1;
    // The handle is taken before bringToFront, which can close the gump; after a close, clicks is
    // left untouched.
    GumpHandle self(&gump);
    gump.bringToFront(false);
    if (!self)
        return false;
    clicks.press();
    return true;
}

bool ChoiceClick::hoverTick(bool& held)
{
    // Once the double-click time runs out with the button still down, the press counts as held.
    if (clicks.expire() && pressPending)
        held = true;
    if (!pressPending)
        return false;
    // press sets hoverTicks to 1, so the first tick raises it to 2 and chooses; after the reset,
    // every second tick chooses again.
    if (++hoverTicks >= 2) {
        hoverTicks = 0;
        return true;
    }
    return false;
}

void ScrollChoiceGump::onLeftDown(int32_t x, int32_t y)
{
    if (!m_click.press(*this, x, y))
        return;
}

void ScrollChoiceGump::onLeftUp(int32_t, int32_t)
{
    m_click.release(m_held);
}

void ScrollChoiceGump::onRightUp(int32_t, int32_t)
{
    if (!m_rightClickCloses)
        return;
    service<GumpPointer>().setPointerCapture(nullptr);
    // Marks the close as made without a choice, so the destructor returns to the main menu for a
    // shard chooser.
    m_shardPickPending = 1;
    closeGump(this);
}

void ScrollChoiceGump::onHoverTick()
{
    if (m_click.hoverTick(m_held))
        choose(dragAnchorX(), dragAnchorY());
}

void ScrollChoiceGump::onSlider(int32_t position, int32_t range, CGump*)
{
    if (range <= 0 || m_count <= 0)
        return;
    // Widened to 64 bits before multiplying; position 50, range 100 and 20 rows gives row 10,
    // clamped to 0..m_count - 1.
    m_firstVisible = std::clamp(int32_t(int64_t(position) * m_count / range), 0, m_count - 1);
    redrawList();
}

void ScrollChoiceGump::scrollUp()
{
    if (m_firstVisible <= 0)
        return;
    --m_firstVisible;
    redrawList();
    // The arrows move the thumb to match; the slider path does not, as the thumb already sits
    // there.
    m_thumb->setPosition(m_firstVisible, m_count);
}

void ScrollChoiceGump::scrollDown()
{
    // Scrolling stops once the last row is at the top.
    if (m_firstVisible >= m_count - 1)
        return;
    ++m_firstVisible;
    redrawList();
    m_thumb->setPosition(m_firstVisible, m_count);
}

void ScrollChoiceGump::choose(int32_t x, int32_t y)
{
    const int32_t row = rowAt(x, y, false);
    if (row < 0)
        return;
    const int32_t value = m_values[size_t(row)];
    if (auto* target = static_cast<InputControl*>(m_target.get())) {
        // The target, its action and the listener may close this list, so the handle is checked
        // before closing.
        GumpHandle self(this);
        target->setValue(value);
        target->setNarrowText(m_texts[size_t(row)]);
        target->kindAction();
        if (CGump* listener = m_listener.get())
            listener->onControlChanged(target);
        if (self)
            closeGump(this);
        return;
    }
    // Cleared before selectShard so the destructor sees a choice and does not return to the main
    // menu.
    m_shardPickPending = 0;
    loginSession().shardName = m_texts[size_t(row)];
    // The shard list window goes with the choice; a list of its own (the
    // combined list of older servers) goes itself, which ends its modal hold.
    CGump* listener = m_listener.get();
    // The shard list window closes with the choice; a list with another listener or none closes
    // itself.
    CGump* window = listener && listener == frontEnd().shardListWindow.get() ? listener : this;
    selectShard(window, value);
}
