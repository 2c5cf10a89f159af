/*
 * Builds and runs the vendor trade window in buy or sell mode, together with its bill window. Rows
 * are never stored: rows() rebuilds them on each call from the vendor's two sale containers (the
 * vendor found again by serial) or from the sell records, and factsOf reads each row's picture,
 * name, price and amount from the same sources. A press selects a row and a double click feeds the
 * ShoppingList, after which the bill recomputes its total and both windows redraw. sendTransaction
 * sets m_waiting until transactionAccepted clears it, and while it is set onItemChanged leaves the
 * list alone; the destructor sets it too before emptying the sale containers.
 */
#include "windows/shop_gump.h"

#include "data/client_services.h"
#include "data/targeting.h"
#include "gfx/art_cache.h"
#include "gump/button.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/thumb.h"
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "windows/bill_gump.h"
#include "windows/item_pictures.h"
#include "windows/item_property_gump.h"
#include "windows/world_view_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/tile_data.h"

#include <algorithm>
#include <cstdio>

namespace {

// The scroll thumb sits at (236, 66) and slides down a 188-pixel track, so its lowest position is
// y 254.
constexpr int32_t kShopThumbX = 236;
constexpr int32_t kShopThumbY = 66;
constexpr int32_t kShopThumbTrack = 188;
// Rows start 8 pixels below the list's top edge, so the first row is drawn at y 66.
constexpr int32_t kRowsStart = 8;
constexpr int32_t kShopRowTextX = 60;
constexpr int32_t kCountFont = 9;
constexpr int32_t kCountHue = 543;
constexpr int32_t kSelectedCountHue = 33;
// The count is drawn this far above the bottom of its row: a 44-pixel row starting at y 66 puts it
// at y 81.
constexpr int32_t kCountFromBottom = 29;
constexpr int32_t kSeparatorLeftArt = 57;
constexpr int32_t kSeparatorMiddleArt = 58;
constexpr int32_t kSeparatorRightArt = 59;
// The spare-word counter stops rising here; the step is already 10 from a counter of 50, so the
// cap only keeps the counter bounded.
constexpr int32_t kRepeatLimit = 100;
// Passed unchanged as the flag byte of the buy request.
constexpr uint8_t kBuyFlag = 2;
constexpr uint16_t kMessageHue = 0;
constexpr uint16_t kMessageFont = 0;
// The rows' views: read-only, no frame, no scroll bar.

// The list area shrunk by 2 on every side: where rows are drawn.
constexpr ScreenRect kShopInnerArea { ShopGump::kListLeft + 2, ShopGump::kListTop + 2, ShopGump::kListRight - 2,
    ShopGump::kListBottom - 2 };

} // namespace

ShopGump::ShopGump(int32_t x, int32_t y, Mobile& vendor)
    : DialogWindow(x, y, &vendor)
    , m_mode(Mode::Buy)
    , m_vendorSerial(vendor.serial)
{
    // build reads m_mode to pick the background art and the bill's mode, so the members must be
    // set first.
    build();
}

// Sell mode: the records are moved in, and rows and list nodes refer to them by position, so their
// order must stay fixed while the window is open.
ShopGump::ShopGump(int32_t x, int32_t y, Mobile& vendor, std::vector<SellRecord> records)
    : DialogWindow(x, y, &vendor)
    , m_mode(Mode::Sell)
    , m_vendorSerial(vendor.serial)
    , m_records(std::move(records))
{
    build();
}

void ShopGump::build()
{
    setTypeName("shop gump");
    addKind(GumpKind::ShopGump);
    // The gold reported before the shop opened; later reports reach setGold.
    if (const PlayerMobile* self = player())
        m_gold = self->reportedGold;
    // The page is sized from the background art; refreshRows paints that art again before each
    // pass, which wipes the earlier rows.
    makePageFromArt(m_mode == Mode::Buy ? kBuyArt : kSellArt);
    // A fixed pool of kRowViews text views is made once, hidden; refreshRows hands them out in row
    // order, so at most ten rows show text at a time.
    for (HtmlView*& view : m_rows) {
        view = new HtmlView(this, 0, kTradeRowViewFlags, false, true);
        view->setRect(0, 0, kRowTextWidth, 1);
        view->setText(u" ", 0x7FFF);
        view->setVisible(false);
    }
    // The thumb starts at position 0 of a range of 1; placeThumb later gives it the real row
    // count.
    m_thumb = new Thumb(kShopThumbX, kShopThumbY, true, kShopThumbY + kShopThumbTrack, kThumbArt);
    m_thumb->setPosition(0, 1);
    gumpLink(m_thumb, this);
    // The two hot spots over the arrows repeat while held, moving the list one row per repeat.
    gumpLink(Button::hotSpot(232, 48, 251, 61, ButtonBehaviour::RepeatOnPress, 0, scrollUp, false), this);
    gumpLink(Button::hotSpot(234, 192, 252, 206, ButtonBehaviour::RepeatOnPress, 0, scrollDown, false), this);
    refreshRows();
    // The bill is placed at the fixed offset and linked without a parent, making it a top-level
    // window; the shop reaches it only through the handle and checks for null at each use.
    auto* bill = new BillGump(x() + kBillOffsetX, y() + kBillOffsetY, *this, m_mode == Mode::Sell);
    gumpLink(bill, nullptr);
    m_bill = GumpHandle(bill);
}

ShopGump::~ShopGump()
{
    // Set first: the items this window removes below must not come back to it.
    m_waiting = true;
    // Only buy mode empties the vendor's stock and single-item containers, and only when both are
    // present as containers.
    if (m_mode == Mode::Buy) {
        Mobile* seller = vendor();
        Item* stock = seller ? seller->layerItem(kStockLayer) : nullptr;
        Item* single = seller ? seller->layerItem(kSingleLayer) : nullptr;
        if (stock && single && stock->isContainer() && single->isContainer()) {
            emptyContainer(*static_cast<ContainerItem*>(stock));
            emptyContainer(*static_cast<ContainerItem*>(single));
        }
    }
    // The bill closes with the shop, through whatever the handle still holds.
    closeGump(m_bill.get());
}

// Looked up by serial on each call: a vendor that has left the world, or a serial now naming a
// non-mobile, yields null, so every caller must check it.
Mobile* ShopGump::vendor() const
{
    Item* found = findItemBySerial(m_vendorSerial);
    return found && found->isMobile() ? static_cast<Mobile*>(found) : nullptr;
}

BillGump* ShopGump::bill() const { return static_cast<BillGump*>(m_bill.get()); }

CGump* ShopGump::partnerGump() { return m_bill.get(); }

// The factory opens a vendor's buy list: a sell list of the vendor is not it.
bool ShopGump::showsFactoryKind(int32_t kind) const { return kind != gump_kind::kShop || m_mode == Mode::Buy; }

// While the bill is being signed, scrolling and double clicks are ignored.
bool ShopGump::isBillSigning() const
{
    const BillGump* shown = bill();
    return shown && shown->isSigning();
}

// Sell rows carry their record position and the stock layer; buy rows carry the layer and serial
// of each item of the stock container, then the single-item container, with record index -1. A
// missing vendor gives no rows.
std::vector<ShopGump::Row> ShopGump::rows() const
{
    std::vector<Row> all;
    if (m_mode == Mode::Sell) {
        for (size_t i = 0; i < m_records.size(); ++i)
            all.push_back({ kStockLayer, m_records[i].serial, int32_t(i) });
        return all;
    }
    if (const Mobile* seller = vendor()) {
        for (const VendorRow& row : vendorRows(*seller))
            all.push_back({ row.layer, row.item->serial, -1 });
    }
    return all;
}

int32_t ShopGump::rowCount() const { return int32_t(rows().size()); }

// A row whose record or item can no longer be found gets empty facts: no image, empty name, price
// and amount 0. Sell pictures come from static art by the record's graphic; buy rows use the
// item's icon, and a single-item row offers 1.
ShopGump::RowFacts ShopGump::factsOf(const Row& row) const
{
    RowFacts facts;
    if (m_mode == Mode::Sell) {
        if (row.recordIndex < 0 || size_t(row.recordIndex) >= m_records.size())
            return facts;
        const SellRecord& record = m_records[size_t(row.recordIndex)];
        facts.image = getArtImage(ArtImageCache::kStaticArtBase + record.graphic);
        facts.name = record.name;
        facts.price = record.price;
        facts.amount = record.amount;
        facts.hue = record.hue;
        facts.graphic = record.graphic;
        return facts;
    }
    const Mobile* seller = vendor();
    const Item* item = seller ? vendorItem(*seller, row.layer, row.serial) : nullptr;
    if (!item)
        return facts;
    facts.image = item->iconImage();
    facts.name = item->nameText;
    facts.price = item->price;
    facts.amount = offeredAmount(row.layer, *item);
    facts.hue = item->hue;
    facts.graphic = item->graphic;
    return facts;
}

// Sell rows match by record position alone; buy rows need serial and layer, since the layer is
// what finds the item again.
bool ShopGump::isSelected(const Row& row) const
{
    return m_mode == Mode::Sell ? row.recordIndex == m_selectedIndex
                                : row.serial == m_selectedSerial && row.layer == m_selectedLayer;
}

// The node's fields are turned back into a row, so a node whose item has gone prices at 0.
uint32_t ShopGump::priceOf(const ShoppingNode& node) const
{
    return factsOf({ node.layer, node.serial, node.recordIndex }).price;
}

std::u16string ShopGump::textOf(const ShoppingNode& node) const
{
    const RowFacts facts = factsOf({ node.layer, node.serial, node.recordIndex });
    return vendorRowText(node.serial, facts.name, facts.price);
}

std::string ShopGump::nameOf(const ShoppingNode& node) const
{
    return factsOf({ node.layer, node.serial, node.recordIndex }).name;
}

// The limit is what the row offers now, so a change of stock changes what addToList allows.
int32_t ShopGump::limitOf(const ShoppingNode& node) const
{
    return factsOf({ node.layer, node.serial, node.recordIndex }).amount;
}

// End pieces go at the list's left and right edges and the middle art is tiled between them, with
// transparency, at the same top.
void ShopGump::drawSeparator(int32_t top)
{
    GumpPage& face = *page(0);
    const GumpArtSize left = gumpArtSize(kSeparatorLeftArt);
    const GumpArtSize right = gumpArtSize(kSeparatorRightArt);
    const GumpArtSize piece = gumpArtSize(kSeparatorMiddleArt);
    drawArt(kSeparatorLeftArt, kListLeft, top);
    const ScreenRect middle { kListLeft + left.width, top, kListRight - right.width, top + piece.height };
    tileGumpArtArea(copySpanTransparent, kSeparatorMiddleArt, face, middle, middle.left, top);
    drawArt(kSeparatorRightArt, kListRight - right.width, top);
}

// Nothing is drawn until the page has pixels. Each pass repaints the background and walks the rows
// from m_firstVisible until the top reaches the inner bottom (234); a separator precedes every row
// but the first, only when a full 18 pixels remain. Example: a first row 44 high starts at 66, the
// separator takes 110 to 128 and the next row starts at 128.
void ShopGump::refreshRows()
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    for (HtmlView* view : m_rows)
        view->setVisible(false);
    drawArt(m_mode == Mode::Buy ? kBuyArt : kSellArt, 0, 0);
    const std::vector<Row> all = rows();
    int32_t top = kListTop + kRowsStart;
    int32_t views = 0;
    bool first = true;
    for (size_t i = size_t(std::max(0, m_firstVisible)); i < all.size() && top < kShopInnerArea.bottom; ++i) {
        const Row& row = all[i];
        if (!first && kShopInnerArea.bottom - top >= kSeparatorHeight) {
            drawSeparator(top);
            top += kSeparatorHeight;
        }
        first = false;
        const RowFacts facts = factsOf(row);
        const int32_t artHeight = facts.image ? facts.image->height() : kMinimumRowHeight;
        const std::u16string text = vendorRowText(row.serial, facts.name, facts.price);
        const int32_t textHeight = htmlTextHeight(text, kRowTextWidth);
        // The row is as tall as its art, its text or 44, whichever is largest, while the text view
        // is cut at the inner bottom.
        const int32_t rowHeight = std::max({ artHeight, textHeight, kMinimumRowHeight });
        const int32_t shownHeight = std::min(textHeight, kShopInnerArea.bottom - (top + 2));
        const bool selected = isSelected(row);
        // A row whose text is cut to nothing, or that comes after the tenth view, still gets its
        // count and picture but no text.
        if (shownHeight > 0 && views < kRowViews) {
            HtmlView* view = m_rows[size_t(views++)];
            view->setRect(kListLeft + kShopRowTextX, top + 2, kRowTextWidth, shownHeight);
            view->setText(text, selected ? kSelectedColour : kRowColour);
            view->setVisible(true);
        }
        // The count shows what is still offered: 20 offered with 5 already listed shows 15.
        int32_t left = facts.amount;
        if (const ShoppingNode* listed = m_list.find(row.serial, row.recordIndex))
            left -= listed->quantity;
        const std::string count = std::to_string(left);
        drawAsciiLine(*face, kCountFont, selected ? kSelectedCountHue : kCountHue,
            kListRight - asciiLineWidth(kCountFont, count), top + rowHeight - kCountFromBottom, count);
        // An art shorter than its text is placed by the text's height.
        const int32_t placedBy = std::max(artHeight, shownHeight);
        // A short row's picture is centred in 44 pixels: art 20 high with text 14 high starts 12
        // below the row's top.
        const int32_t artTop = placedBy < kMinimumRowHeight ? top + (kMinimumRowHeight - placedBy) / 2 : top;
        PixelSpanFn span = windowItemSpan(facts.hue, tileData().item(facts.graphic).flags, facts.graphic, false);
        drawItemPicture(*face, facts.image, span, kListLeft, artTop, kShopInnerArea);
        top += rowHeight;
    }
    // A closing separator follows the last row if it fits.
    if (kShopInnerArea.bottom - top >= kSeparatorHeight)
        drawSeparator(top);
}

// Points outside the list area, edges included, give -1. Each row from the first visible adds its
// hit height plus a separator, and the first row whose total covers the distance below kListTop is
// hit. Example: two rows of 44 cover y 58 to 120 and 121 to 182. The index counts from the start
// of rows(), not from the first visible row.
int32_t ShopGump::rowAt(int32_t x, int32_t y) const
{
    if (x < kListLeft || x > kListRight || y < kListTop || y > kListBottom)
        return -1;
    const std::vector<Row> all = rows();
    const int32_t distance = y - kListTop;
    int32_t reach = 0;
    for (size_t i = size_t(std::max(0, m_firstVisible)); i < all.size(); ++i) {
        const Row& row = all[i];
        const RowFacts facts = factsOf(row);
        const int32_t artHeight = facts.image ? facts.image->height() : kMinimumRowHeight;
        const int32_t textHeight = vendorRowHitHeight(row.serial, facts.name, facts.price);
        reach += std::max({ artHeight, textHeight, kMinimumRowHeight }) + kSeparatorHeight;
        if (reach >= distance)
            return int32_t(i);
    }
    return -1;
}

// Matches by serial alone, so in sell mode it searches the records' serials.
bool ShopGump::findItem(uint32_t serial) const
{
    for (const Row& row : rows()) {
        if (row.serial == serial)
            return true;
    }
    return false;
}

// An index outside the current rows is ignored; serial, layer and record position are all kept so
// the selection survives scrolling.
void ShopGump::select(int32_t rowIndex)
{
    const std::vector<Row> all = rows();
    if (rowIndex < 0 || size_t(rowIndex) >= all.size())
        return;
    m_selectedSerial = all[size_t(rowIndex)].serial;
    m_selectedLayer = all[size_t(rowIndex)].layer;
    m_selectedIndex = all[size_t(rowIndex)].recordIndex;
    refreshRows();
}

// The step follows the counter as read, before it rises: the call that reads 9 steps 1 and the
// next, reading 10, steps 2.
int32_t ShopGump::repeatStep(CGump& window)
{
    const int32_t counter = window.spareWord();
    window.setSpareWord(std::min(counter + 1, kRepeatLimit));
    if (counter < 10)
        return 1;
    if (counter < 20)
        return 2;
    if (counter < 50)
        return 5;
    return 10;
}

// The row's current offer is passed as the limit, so the list never holds more than the vendor
// shows; the shop redraws too because its counts subtract the list.
void ShopGump::addToList(uint8_t layer, uint32_t serial, int32_t recordIndex, int32_t delta)
{
    m_list.change(layer, serial, recordIndex, limitOf({ layer, serial, recordIndex, 0 }), delta);
    if (BillGump* shown = bill()) {
        shown->computeTotal();
        shown->refreshRows();
    }
    refreshRows();
}

// An empty list sends nothing. The buffer allows 16 bytes plus 8 per node, and quantities are cut
// to 16 bits. The shop waits only when the packet was both built and sent, so a failure leaves it
// free to try again.
void ShopGump::sendTransaction()
{
    if (m_list.empty())
        return;
    std::vector<uint8_t> storage(16 + m_list.size() * 8);
    PacketBuffer packet(storage.data(), storage.size());
    bool built = false;
    if (m_mode == Mode::Buy) {
        std::vector<BuyRow> bought;
        for (const ShoppingNode& node : m_list.nodes())
            bought.push_back({ node.layer, node.serial, uint16_t(node.quantity) });
        built = buildBuyItemsPacket(packet, m_vendorSerial, kBuyFlag, bought);
    } else {
        std::vector<SellRow> sold;
        for (const ShoppingNode& node : m_list.nodes())
            sold.push_back({ node.serial, uint16_t(node.quantity) });
        built = buildSellItemsPacket(packet, m_vendorSerial, sold);
    }
    if (built && sendPacket(packet))
        m_waiting = true;
}

// Clears the wait, the selected serial and the record position; the selected layer stays, and the
// bill redraws without recomputing its total.
void ShopGump::transactionAccepted()
{
    m_waiting = false;
    m_selectedSerial = 0;
    m_selectedIndex = -1;
    refreshRows();
    if (BillGump* shown = bill())
        shown->refreshRows();
}

// The first visible row is pulled back inside the new row count (0 when empty), so a shorter list
// never starts past its end.
void ShopGump::listChanged()
{
    m_firstVisible = std::clamp(m_firstVisible, 0, std::max(0, rowCount() - 1));
    placeThumb();
    refreshRows();
    if (BillGump* shown = bill()) {
        shown->computeTotal();
        shown->refreshRows();
    }
}

// Only the bill shows the gold, so only it redraws.
void ShopGump::setGold(uint32_t gold)
{
    m_gold = gold;
    if (BillGump* shown = bill())
        shown->refreshRows();
}

// Acts only in buy mode and not while m_waiting is set by a pending request or the destructor. A
// listed single-item row keeps its quantity while the item exists, since it offers 1. Otherwise a
// quantity the item still covers is kept, a shortfall lowers it to the item's amount (removing the
// row at 0), and a vanished item drops its row, each with a system message.
void ShopGump::onItemChanged(uint32_t serial)
{
    if (m_mode != Mode::Buy || m_waiting)
        return;
    const ShoppingNode* node = m_list.find(serial, -1);
    if (!node)
        return;
    const Mobile* seller = vendor();
    const Item* item = seller ? vendorItem(*seller, node->layer, serial) : nullptr;
    if (item && node->layer == kSingleLayer)
        return;
    if (item && item->amount >= node->quantity)
        return;
    if (item) {
        // find returns a pointer into the list's own storage, so the difference is the node's
        // position; the pointer is not used after the list changes.
        const size_t index = size_t(node - m_list.nodes().data());
        m_list.setQuantity(index, item->amount);
        char line[160];
        // snprintf cuts names too long for the 160-byte line.
        std::snprintf(line, sizeof line, "%s dropped to quantity (%d).", item->nameText.c_str(), int(item->amount));
        windowNotices().addSystemMessage(kMessageHue, kMessageFont, line);
        if (item->amount == 0)
            m_list.remove(serial, -1);
    } else {
        m_list.remove(serial, -1);
        windowNotices().addSystemMessage(kMessageHue, kMessageFont, "Item removed from shopping list.");
    }
    if (BillGump* shown = bill()) {
        shown->computeTotal();
        shown->refreshRows();
    }
    refreshRows();
}

// The range is at least 1, so an empty list still gives the thumb a nonzero range.
void ShopGump::placeThumb() { m_thumb->setPosition(m_firstVisible, std::max(1, rowCount())); }

// Example: with 5 rows and the first at 4, a step of +1 keeps it at 4; an empty list stays at 0.
void ShopGump::scrollBy(int32_t step)
{
    if (isBillSigning())
        return;
    const int32_t count = rowCount();
    m_firstVisible = std::clamp(m_firstVisible + step, 0, std::max(0, count - 1));
    placeThumb();
    refreshRows();
}

void ShopGump::scrollUp(CGump* shop) { static_cast<ShopGump*>(shop)->scrollBy(-1); }

void ShopGump::scrollDown(CGump* shop) { static_cast<ShopGump*>(shop)->scrollBy(1); }

// The thumb's position is scaled to a row in 64 bits so the product cannot overflow: position 94
// of a range of 188 with 10 rows gives row 5.
void ShopGump::onSlider(int32_t position, int32_t range, CGump*)
{
    const int32_t count = rowCount();
    // An empty list has no row to show first: the first stays 0.
    const int32_t first = range > 0 ? int32_t(int64_t(position) * count / range) : 0;
    m_firstVisible = std::clamp(first, 0, std::max(0, count - 1));
    refreshRows();
}

// The press point is kept for the hover tick's property lookup and the drag threshold; a press on
// a row selects it at once.
void ShopGump::onLeftDown(int32_t x, int32_t y)
{
    DialogWindow::onLeftDown(x, y);
    m_pressX = x;
    m_pressY = y;
    m_clicks.press();
    const int32_t hit = rowAt(x, y);
    if (hit >= 0)
        select(hit);
}

// A release after a hold or a drag is consumed and its click state reset, so it cannot complete a
// double click. A double click adds the selected row by the repeat step; in buy mode with shift
// held it asks for the item's whole amount, which the list caps at the row's offer. The handle
// ensures the base handler runs only if this window still exists.
void ShopGump::onLeftUp(int32_t x, int32_t y)
{
    GumpHandle self(this);
    if (m_clickSuppressed) {
        m_clickSuppressed = false;
        m_clicks.release();
        m_clicks.clickState = 0;
    } else if (m_clicks.release() == ClickEvent::Double && !isBillSigning()) {
        const bool picked = m_mode == Mode::Sell ? m_selectedIndex >= 0 && !m_records.empty() : m_selectedSerial != 0;
        if (picked) {
            int32_t step = repeatStep(*this);
            if (m_mode == Mode::Buy && service<GumpPointer>().isShiftHeld()) {
                const Mobile* seller = vendor();
                const Item* item = seller ? vendorItem(*seller, m_selectedLayer, m_selectedSerial) : nullptr;
                step = item ? item->amount : step;
            }
            addToList(m_selectedLayer, m_selectedSerial, m_mode == Mode::Sell ? m_selectedIndex : -1, step);
        }
    }
    if (self.get())
        DialogWindow::onLeftUp(x, y);
}

uint32_t ShopGump::serialAt(int32_t x, int32_t y) const
{
    const int32_t hit = rowAt(x, y);
    const std::vector<Row> all = rows();
    return hit >= 0 && size_t(hit) < all.size() ? all[size_t(hit)].serial : 0;
}

// A hold marks the next release as consumed. A single click either answers an active target with
// the selected object or shows the properties of the row under the press point.
void ShopGump::onHoverTick()
{
    const ClickEvent event = m_clicks.expire();
    if (event == ClickEvent::Hold) {
        m_clickSuppressed = true;
        return;
    }
    if (event != ClickEvent::Single)
        return;
    if (targetingState().targetingActive && m_selectedSerial) {
        completeTarget(findObjectBySerial(m_selectedSerial));
        return;
    }
    // A row counts its goods itself: the property title leaves the amount out.
    if (const uint32_t serial = serialAt(m_pressX, m_pressY))
        service<ItemProperties>().showItemProperties(serial, true, false);
}

void ShopGump::onMouseOver(int32_t x, int32_t y)
{
    DialogWindow::onMouseOver(x, y);
    // Hover properties follow the row under the pointer, or serial 0 off the rows.
    hoverRowProperties(m_hoverSerial, serialAt(x, y));
}

// Moving past the click threshold cancels the pending click and consumes the release, so the
// release after a drag adds nothing to the list.
void ShopGump::onDrag(int32_t x, int32_t y)
{
    if (m_clicks.clickState > 0 && WindowClicks::movedBeyondThreshold(x, y, m_pressX, m_pressY)) {
        m_clicks.clickState = 0;
        m_clickSuppressed = true;
    }
    // Only a move carries the partner: a press without motion leaves the
    // pair standing, even where the partner stands past its own bound.
    if (BillGump* shown = bill(); dragWithPointer(x, y) && shown)
        moveTogether(*this, *shown, kBillOffsetX, kBillOffsetY);
}

// Example: a shop at x 700 puts the bill's target at 870; if the bill stops at 850, the shop moves
// back by 20 to 680.
void ShopGump::moveTogether(CGump& moved, CGump& partner, int32_t offsetX, int32_t offsetY)
{
    // The partner keeps its own grip on the screen; where it could not
    // follow all the way, the moved window comes back by as much, so neither
    // is carried out of the player's reach.
    const int32_t toX = moved.x() + offsetX;
    const int32_t toY = moved.y() + offsetY;
    partner.moveTo(toX, toY, true, nullptr, true);
    moved.moveBy(partner.x() - toX, partner.y() - toY, true, nullptr, false);
}

// Walks the window list from its head until an invalid entry and returns the vendor's first shop
// window, in either mode.
ShopGump* findShopGump(uint32_t vendorSerial)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::ShopGump) && static_cast<ShopGump*>(gump)->vendorSerial() == vendorSerial)
            return static_cast<ShopGump*>(gump);
    }
    return nullptr;
}
