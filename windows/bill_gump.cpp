/*
 * Implements the bill that goes with a shop window: it lists the shop's shopping nodes with
 * quantities, names, and per-row plus and minus buttons, and it shows the price total, plus the
 * player's gold when buying. The list itself lives in the paired ShopGump; every redraw reads it
 * through nodes(), and an empty list is used once the shop is gone. refreshRows repaints the face
 * and then calls placeRowButtons, which keeps one keyed button pair per node. Scrolling, the
 * slider and the clear hot spot all funnel back into refreshRows. startSigning begins an animation
 * that tick grows column by column until the name is fully written, and then the shop sends the
 * transaction; row edits, scrolling and clearing are ignored while it runs.
 */
#include "windows/bill_gump.h"

#include "data/config_file.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/thumb.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"
#include "windows/item_property_gump.h"
#include "windows/shop_gump.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kBillThumbX = 236;
constexpr int32_t kBillThumbY = 66;
constexpr int32_t kBillThumbTrack = 154;
constexpr int32_t kBillNumberFont = 9;
constexpr int32_t kQuantityHue = 543;
constexpr int32_t kBillTotalHue = 902;
constexpr int32_t kQuantityEnd = 27;
constexpr int32_t kBillRowTextX = 37;
constexpr int32_t kRowTextWidth = 130;
constexpr int32_t kButtonsStart = 10;
constexpr int32_t kButtonHeight = 17;
constexpr int32_t kTotalsTop = 171;
constexpr int32_t kSellTotalTop = 172;
constexpr int32_t kBuyTotalX = 70;
constexpr int32_t kGoldX = 188;
constexpr int32_t kSignatureHue = 902;
// The wrap width used when measuring rows with localized names for hit testing.
constexpr int32_t kBillHitWrapWidth = 100;
constexpr char kNoName[] = "NoName";

// Where rows are drawn: the list area shrunk by 2 on every side.
constexpr ScreenRect kBillInnerArea { BillGump::kListLeft + 2, BillGump::kListTop + 2, BillGump::kListRight - 2,
    BillGump::kListBottom - 2 };

} // namespace

// Builds the face art for selling or buying, a fixed pool of hidden row views, the thumb, and the
// scroll, sign and clear hot spots, then paints the first state.
BillGump::BillGump(int32_t x, int32_t y, ShopGump& shop, bool sell)
    : DialogWindow(x, y, nullptr)
    , m_shop(&shop)
    , m_sell(sell)
{
    setTypeName("bill gump");
    addKind(GumpKind::BillGump);
    makePageFromArt(sell ? kSellArt : kBuyArt);
    // The row views are reused for each refresh; rows past the pool size get a quantity but no
    // text.
    for (HtmlView*& view : m_rows) {
        view = new HtmlView(this, 0, kTradeRowViewFlags, false, true);
        view->setRect(0, 0, kRowTextWidth, kRowHeight);
        // Each view starts with one space of text and stays hidden until refreshRows fills it.
        view->setText(u" ", 0x7FFF);
        view->setVisible(false);
    }
    // The thumb runs vertically from y 66 down to 220.
    m_thumb = new Thumb(kBillThumbX, kBillThumbY, true, kBillThumbY + kBillThumbTrack, kThumbArt);
    gumpLink(m_thumb, this);
    gumpLink(Button::hotSpot(232, 50, 251, 62, ButtonBehaviour::RepeatOnPress, 0, scrollUp, false), this);
    gumpLink(Button::hotSpot(232, 156, 251, 171, ButtonBehaviour::RepeatOnPress, 0, scrollDown, false), this);
    // The hot spot at (34,196) starts signing, and the one at (207,200) empties the list; both act
    // when the click is released.
    gumpLink(Button::hotSpot(34, 196, 54, 218, ButtonBehaviour::ClickOnRelease, 0, onParent<&BillGump::startSigning>,
                 false),
        this);
    gumpLink(Button::hotSpot(207, 200, 223, 215, ButtonBehaviour::ClickOnRelease, 0, onParent<&BillGump::clearList>,
                 false),
        this);
    // The thumb is placed and the total computed before the first paint, so the totals line shows
    // the current sum.
    placeThumb();
    computeTotal();
    refreshRows();
}

BillGump::~BillGump() = default;

// m_shop is the partner handle, and shop() reads it as a ShopGump.
ShopGump* BillGump::shop() const { return static_cast<ShopGump*>(m_shop.get()); }

CGump* BillGump::partnerGump() { return m_shop.get(); }

const std::vector<ShoppingNode>& BillGump::nodes() const
{
    // The static empty list gives callers a reference that stays valid when the shop is gone.
    static const std::vector<ShoppingNode> kNone;
    const ShopGump* owner = shop();
    return owner ? owner->shoppingList().nodes() : kNone;
}

void BillGump::computeTotal()
{
    const ShopGump* owner = shop();
    uint64_t total = 0;
    // With no shop, nodes() is empty, so the loop never reads owner.
    for (const ShoppingNode& node : nodes())
        total += uint64_t(owner->priceOf(node)) * uint32_t(node.quantity);
    // The sum is taken in 64 bits and capped at UINT32_MAX, so a large price times quantity
    // saturates instead of wrapping.
    m_total = uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

bool BillGump::findItem(uint32_t serial) const
{
    // Matches by serial only, unlike RowButtons::isFor, which also needs the record index.
    return std::any_of(nodes().begin(), nodes().end(), [serial](const ShoppingNode& node) { return node.serial == serial; });
}

void BillGump::refreshRows()
{
    GumpPage* face = page(0);
    const ShopGump* owner = shop();
    if (!face || !face->isAllocated() || !owner)
        return;
    // All views are hidden first, so views left over from a longer or scrolled list do not linger.
    for (HtmlView* view : m_rows)
        view->setVisible(false);
    // Repainting the base art erases the numbers and signature drawn on the last refresh.
    drawArt(m_sell ? kSellArt : kBuyArt, 0, 0);
    const std::vector<ShoppingNode>& listed = nodes();
    int32_t views = 0;
    int32_t top = kListTop + 2;
    // Rows start at the first visible node and stop once a row top reaches the inner area's
    // bottom.
    for (size_t i = size_t(m_firstVisible); i < listed.size() && top < kBillInnerArea.bottom; ++i, top += kRowHeight) {
        const std::string quantity = std::to_string(listed[i].quantity);
        // Quantities are right-aligned so they end 27 pixels into the list; a 12-pixel number
        // starts at kListLeft + 15, and wide numbers never start left of the inner edge.
        const int32_t x = std::max(kListLeft + 2, kListLeft + kQuantityEnd - asciiLineWidth(kBillNumberFont, quantity));
        drawAsciiLine(*face, kBillNumberFont, kQuantityHue, x, top + 4, quantity);
        // Only the first kRowViews visible rows get a text view.
        if (views < kRowViews) {
            HtmlView* view = m_rows[size_t(views++)];
            view->setRect(kListLeft + kBillRowTextX, top, kRowTextWidth, kRowHeight);
            view->setText(owner->textOf(listed[i]), ShopGump::kRowColour);
            view->setVisible(true);
        }
    }
    const std::string total = std::to_string(m_total);
    // A sell bill shows only its total at the gold position, and a buy bill shows the total at x
    // 70 and the player's gold beside it.
    if (m_sell) {
        drawAsciiLine(*face, kBillNumberFont, kBillTotalHue, kGoldX, kSellTotalTop, total);
    } else {
        drawAsciiLine(*face, kBillNumberFont, kBillTotalHue, kBuyTotalX, kTotalsTop, total);
        drawAsciiLine(*face, kBillNumberFont, kBillTotalHue, kGoldX, kTotalsTop, std::to_string(owner->gold()));
    }
    // Buttons are placed after the text, and the partial signature is redrawn last, since the art
    // above wiped it.
    placeRowButtons();
    if (m_signing)
        drawSignature();
}

bool BillGump::RowButtons::isFor(const ShoppingNode& node) const
{
    // Serial and record index together name a row, so two nodes with one serial and different
    // records get separate buttons.
    return node.serial == serial && node.recordIndex == recordIndex;
}

void BillGump::placeRowButtons()
{
    const std::vector<ShoppingNode>& listed = nodes();
    // The buttons of rows that left the list go with them.
    std::erase_if(m_buttons, [&listed](const RowButtons& row) {
        const bool kept
            = std::any_of(listed.begin(), listed.end(), [&row](const ShoppingNode& node) { return row.isFor(node); });
        if (!kept) {
            closeGump(row.plus);
            closeGump(row.minus);
        }
        return !kept;
    });
    // Keys of the button pairs that end up visible in this pass.
    std::vector<int32_t> placed;
    int32_t top = kListTop + kButtonsStart;
    // Unlike refreshRows, this loop visits every node from the first visible one, so rows below
    // the list area also get button pairs, which are hidden.
    for (size_t i = size_t(m_firstVisible); i < listed.size(); ++i, top += kRowHeight) {
        const ShoppingNode& node = listed[i];
        auto found
            = std::find_if(m_buttons.begin(), m_buttons.end(), [&node](const RowButtons& row) { return row.isFor(node); });
        if (found == m_buttons.end()) {
            // Each new pair gets a fresh key from the counter, so a key is never reused for a
            // different row.
            RowButtons row { node.serial, node.recordIndex, m_nextButtonKey++, nullptr, nullptr };
            row.plus = new Button(kListRight - 42, top, ButtonBehaviour::RepeatOnPress, 0, rowPlus, kPlusArt, kPlusArt,
                false);
            row.minus = new Button(kListRight - 22, top, ButtonBehaviour::RepeatOnPress, 0, rowMinus, kMinusArt,
                kMinusArt, false);
            for (Button* button : { row.plus, row.minus }) {
                // Both buttons carry the row key as their id and pass it on, so changeRow can find
                // the row through lastCommandId.
                button->setId(row.key);
                button->setPassId(true);
                gumpLink(button, this);
            }
            m_buttons.push_back(row);
            found = m_buttons.end() - 1;
        }
        // A pair is shown while its top is still inside the list area, and its height is cut to
        // min(17, bottom - top), so a button at the bottom edge is drawn shorter.
        const bool shown = top <= kBillInnerArea.bottom;
        for (Button* button : { found->plus, found->minus }) {
            button->setLocation(button->x(), top);
            button->setSize(button->width(), std::min(kButtonHeight, kBillInnerArea.bottom - top));
            button->setVisible(shown);
        }
        if (shown)
            placed.push_back(found->key);
    }
    // The rows scrolled out of view keep their buttons hidden.
    for (RowButtons& row : m_buttons) {
        if (std::find(placed.begin(), placed.end(), row.key) == placed.end()) {
            row.plus->setVisible(false);
            row.minus->setVisible(false);
        }
    }
}

void BillGump::changeRow(int32_t sign)
{
    ShopGump* owner = shop();
    if (!owner || m_signing)
        return;
    // The pressed button's id is the row key set in placeRowButtons.
    const int32_t key = lastCommandId();
    auto row = std::find_if(m_buttons.begin(), m_buttons.end(), [key](const RowButtons& one) { return one.key == key; });
    if (row == m_buttons.end())
        return;
    for (const ShoppingNode& node : nodes()) {
        if (row->isFor(node)) {
            // The node is copied before addToList runs, because the call edits the shopping list
            // that the reference points into.
            const ShoppingNode picked = node;
            owner->addToList(picked.layer, picked.serial, picked.recordIndex, sign * ShopGump::repeatStep(*this));
            return;
        }
    }
}

void BillGump::rowPlus(CGump* bill) { static_cast<BillGump*>(bill)->changeRow(1); }

void BillGump::rowMinus(CGump* bill) { static_cast<BillGump*>(bill)->changeRow(-1); }

void BillGump::placeThumb()
{
    const int32_t count = int32_t(nodes().size());
    // The range is at least 1, so an empty list still gives the thumb a nonzero range.
    m_thumb->setPosition(m_firstVisible, std::max(1, count));
}

void BillGump::scrollBy(int32_t step)
{
    if (m_signing)
        return;
    const int32_t count = int32_t(nodes().size());
    // Keeps the first row from 0 to count - 1: with 5 rows and the first at 4, scrolling down
    // leaves it at 4.
    m_firstVisible = std::clamp(m_firstVisible + step, 0, std::max(0, count - 1));
    placeThumb();
    refreshRows();
}

void BillGump::scrollUp(CGump* bill) { static_cast<BillGump*>(bill)->scrollBy(-1); }

void BillGump::scrollDown(CGump* bill) { static_cast<BillGump*>(bill)->scrollBy(1); }

void BillGump::onSlider(int32_t position, int32_t range, CGump*)
{
    const int32_t count = int32_t(nodes().size());
    // An empty bill has no first row: it stays 0.
    const int32_t first = range > 0 ? int32_t(int64_t(position) * count / range) : 0;
    // The thumb position is scaled in 64 bits: position 77 of range 154 with 10 rows picks row 5,
    // clamped as in scrollBy.
    m_firstVisible = std::clamp(first, 0, std::max(0, count - 1));
    refreshRows();
}

void BillGump::startSigning()
{
    // Signing does not restart while it is running, and never starts on an empty bill.
    if (m_signing || nodes().empty())
        return;
    m_signing = true;
    m_revealed = 0;
}

void BillGump::clearList()
{
    ShopGump* owner = shop();
    if (!owner || m_signing)
        return;
    // The nodes are copied first, since removing each one by its negative quantity changes the
    // shop's list while it is looped over.
    const std::vector<ShoppingNode> listed = nodes();
    for (const ShoppingNode& node : listed)
        owner->addToList(node.layer, node.serial, node.recordIndex, -node.quantity);
    m_firstVisible = 0;
    // Scrolling goes back to the top, and the shop's rows are refreshed as well as the bill's.
    m_thumb->setPosition(0, 1);
    owner->refreshRows();
    refreshRows();
}

void BillGump::drawSignature()
{
    GumpPage* face = page(0);
    std::string name = configFiles().characterName();
    if (name.empty())
        name = kNoName;
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(kSignatureFont, name.c_str(), width, height, baseline);
    // The signature is at most kSignatureWidest wide, with two extra pixels beyond the measured
    // text width.
    const int32_t full = std::min(width + 2, kSignatureWidest);
    if (!face || full <= 0 || height <= 0)
        return;
    // The name is drawn into a cleared scratch buffer of exactly full × height, so only its
    // nonzero pixels are copied.
    std::vector<uint16_t> scratch(size_t(full) * size_t(height), 0);
    const TextSurface surface { scratch.data(), full, full, height };
    drawAsciiText(0, baseline, kSignatureFont, kSignatureHue, name.c_str(), surface, wholeSurface(surface));
    // Only the first m_revealed columns are copied, clipped to the face, so the name appears from
    // left to right as tick grows it.
    const int32_t shown = std::min(m_revealed, full);
    for (int32_t row = 0; row < height && kSignatureY + row < face->height; ++row) {
        for (int32_t column = 0; column < shown && kSignatureX + column < face->width; ++column) {
            const uint16_t pixel = scratch[size_t(row) * size_t(full) + size_t(column)];
            if (pixel)
                face->pixels[size_t(kSignatureY + row) * size_t(face->width) + size_t(kSignatureX + column)] = pixel;
        }
    }
}

void BillGump::tick()
{
    if (!m_signing)
        return;
    std::string name = configFiles().characterName();
    if (name.empty())
        name = kNoName;
    // Uses the same capped width as drawSignature, so the reveal stops where the drawn name ends.
    const int32_t full = std::min(asciiLineWidth(kSignatureFont, name) + 2, kSignatureWidest);
    // grown is kept unclamped, so signing ends on the tick where m_revealed plus kSignatureStep
    // reaches the full width; with a width of 50, that tick sets m_revealed to 50 and sends.
    const int32_t grown = m_revealed + kSignatureStep;
    m_revealed = std::min(grown, full);
    drawSignature();
    if (grown < full)
        return;
    // Signing is turned off before the transaction is sent, so a later tick cannot send it a
    // second time.
    m_signing = false;
    if (ShopGump* owner = shop())
        owner->sendTransaction();
}

uint32_t BillGump::serialAt(int32_t x, int32_t y) const
{
    const ShopGump* owner = shop();
    // 0 means no row: the point is outside the inner columns or past the last row.
    if (!owner || x < kListLeft + 2 || x >= kListRight - 2)
        return 0;
    const std::vector<ShoppingNode>& listed = nodes();
    int32_t top = kListTop + 2;
    for (size_t i = size_t(m_firstVisible); i < listed.size() && top < kBillInnerArea.bottom; ++i) {
        int32_t height = kRowHeight;
        // A row whose item has a localized name is as tall as its text wrapped at 100 pixels, when
        // that is taller than kRowHeight, and later rows move down by that height.
        if (hasLocalizedName(listed[i].serial, owner->nameOf(listed[i]))) {
            const std::u16string text = owner->textOf(listed[i]);
            int32_t widest = 0;
            int32_t measured = 0;
            int32_t zero = 0;
            measureUnicodeTextWrapped(text.c_str(), kBillHitWrapWidth, widest, measured, zero);
            if (measured > kRowHeight)
                height = measured;
        }
        if (y >= top && y < top + height)
            return listed[i].serial;
        top += height;
    }
    return 0;
}

void BillGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    // The row views stay inside the list area.
    int32_t left = kListLeft;
    int32_t top = kListTop;
    localToScreen(left, top);
    BlitTarget narrowed = canvas.target();
    // The list area is turned into screen coordinates and intersected with the current clip, so
    // row views cannot paint outside the list.
    narrowed.bounds = canvas.clip().intersected(
        { left, top, left + (kListRight - kListLeft), top + (kListBottom - kListTop) });
    GumpCanvas listCanvas(narrowed, nullptr, nullptr, canvas.screenWidth(), canvas.screenHeight());
    forEachChildBottomUp([this, &canvas, &listCanvas](CGump* child) {
        // Only the pooled row views use the narrowed canvas; buttons, the thumb and other children
        // draw normally.
        const bool rowView = std::find(m_rows.begin(), m_rows.end(), child) != m_rows.end();
        child->draw(rowView ? listCanvas : canvas);
    });
}

void BillGump::onLeftDown(int32_t x, int32_t y)
{
    // Pressing on the bill also raises its shop, so the two windows stay next to each other in the
    // stacking order.
    DialogWindow::onLeftDown(x, y);
    if (ShopGump* owner = shop())
        owner->bringToFront(false);
    m_clicks.press();
}

void BillGump::onLeftUp(int32_t x, int32_t y)
{
    // A click already cancelled by a hold or a drag is dropped here; a clickState of 2 is reset as
    // well.
    if (m_clickSuppressed) {
        m_clickSuppressed = false;
        m_clicks.clickState = 0;
    } else if (m_clicks.clickState == 2) {
        m_clicks.clickState = 0;
    }
    m_clicks.leftDown = false;
    DialogWindow::onLeftUp(x, y);
}

// A row counts its goods itself: the property title leaves the amount out.
void BillGump::onHoverTick()
{
    // A hold cancels the pending click, and an expired single click on a row shows that item's
    // properties.
    const ClickEvent event = m_clicks.expire();
    if (event == ClickEvent::Hold)
        m_clickSuppressed = true;
    else if (event == ClickEvent::Single && m_hoverSerial)
        service<ItemProperties>().showItemProperties(m_hoverSerial, true, false);
}

void BillGump::onMouseOver(int32_t x, int32_t y)
{
    DialogWindow::onMouseOver(x, y);
    // The hovered row's serial is found with the same row heights that serialAt computes.
    hoverRowProperties(m_hoverSerial, serialAt(x, y));
}

void BillGump::onDrag(int32_t x, int32_t y)
{
    // Moving past the drag threshold cancels the pending click, so releasing after a drag does not
    // count as a click.
    if (m_clicks.clickState > 0 && WindowClicks::movedBeyondThreshold(x, y, dragAnchorX(), dragAnchorY())) {
        m_clicks.clickState = 0;
        m_clickSuppressed = true;
    }
    // Only a move carries the partner (see ShopGump::onDrag).
    if (ShopGump* owner = shop(); dragWithPointer(x, y) && owner)
        ShopGump::moveTogether(*this, *owner, -ShopGump::kBillOffsetX, -ShopGump::kBillOffsetY);
}
