#include "windows/trade_window_services.h"

#include "windows/program_services.h"

#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "net/packet_dispatcher.h"
#include "protocol/world_packet_windows.h"
#include "windows/amount_chooser.h"
#include "windows/bill_gump.h"
#include "windows/context_menu.h"
#include "windows/dye_and_tip_packets.h"
#include "windows/menu_pickers.h"
#include "windows/shop_gump.h"
#include "windows/text_query_gump.h"
#include "windows/trade_gump.h"
#include "windows/vendor_packets.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/world_services.h"

#include <utility>
#include <vector>

namespace {

std::vector<ShopGump*> openShops()
{
    std::vector<ShopGump*> shops;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::ShopGump))
            shops.push_back(static_cast<ShopGump*>(gump));
    }
    return shops;
}

// The vendor whose sale container holds `container`, or 0.
uint32_t vendorOf(const Item& container)
{
    const Item* wearer = container.container();
    if (!wearer || !wearer->isMobile() || (container.layer != kStockLayer && container.layer != kSingleLayer))
        return 0;
    return wearer->serial;
}

void vendorItemChanged(const Item& container, const Item& item)
{
    if (const uint32_t vendor = vendorOf(container)) {
        if (ShopGump* shop = findShopGump(vendor))
            shop->onItemChanged(item.serial);
    }
}

class Shops final : public ShopFactory {
public:
    CGump* createShop(WorldObject* vendor, int32_t x, int32_t y) override
    {
        if (!isValidWorldObject(vendor) || !vendor->isMobile())
            return nullptr;
        return new ShopGump(x, y, *static_cast<Mobile*>(vendor));
    }
};

// The chooser opens under the pointer of the drag that asked for it and
// holds the pointer until the button comes up: it follows the pointer, and
// the release that ends the drag is its own, not a click on the stack. A
// drag near the screen's edge opens it whole on the screen, moved in by as
// little as it takes, its OK in reach; it follows the pointer from there.
class StackChoosers final : public StackChooserFactory {
public:
    CGump* createStackChooser(WorldObject* item, int32_t x, int32_t y) override
    {
        const bool isItem = isValidWorldObject(item) && item->isDynamic() && item->hasItemTile();
        auto* chooser = new StackGump(x, y, isItem ? static_cast<Item*>(item) : nullptr);
        chooser->placeWholeOnScreen();
        int32_t pointerX = 0;
        int32_t pointerY = 0;
        service<GumpPointer>().pointerPosition(pointerX, pointerY);
        chooser->setDragAnchor(pointerX - chooser->x(), pointerY - chooser->y());
        service<GumpPointer>().setPointerCapture(chooser);
        return chooser;
    }
};

// A vendor's items coming and going reach its shop's shopping list.
class VendorContainerViews final : public ContainerViews {
public:
    void itemEntered(ContainerItem& container, Item& item) override
    {
        vendorItemChanged(container, item);
    }
    void itemLeft(Item& parent, Item& item) override
    {
        vendorItemChanged(parent, item);
    }
};

// The windows owned by an object that goes: a vendor's shop, a partner's
// trade (cancelled first), the amount chooser of a stack.
class TradeObjectViews final : public ObjectViews {
public:
    // A hidden partner's trade stays: closing it would drop both trade
    // containers on this side without the server's word.
    void mobileHidden(Mobile& mobile) override
    {
        closeOwned(mobile);
    }
    void objectDestroyed(Item& item) override
    {
        if (item.isMobile())
            cancelTradeWith(item.serial);
        closeOwned(item);
    }

private:
    static void closeOwned(Item& item)
    {
        // Asked for each object that goes: the shops and the amount
        // choosers alone are walked.
        std::vector<GumpHandle> owned;
        for (GumpKind kind : { GumpKind::ShopGump, GumpKind::StackGump }) {
            for (CGump* gump : gumpWindowsOfKind(kind)) {
                if (isValidGump(gump) && gump->owner() == &item && !(kind == GumpKind::StackGump && gump->is(GumpKind::ShopGump)))
                    owned.emplace_back(gump);
            }
        }
        for (const GumpHandle& gump : owned)
            closeGump(gump.get());
    }

};

// The player's gold reaches the open shops' bills.
class ShopGold final : public ShopGoldWindows {
public:
    void playerGold(uint32_t gold) override
    {
        for (ShopGump* shop : openShops())
            shop->setGold(gold);
    }
};

// The shop's and the bill's rows keep the lists of their items and follow
// them as they arrive.
class ShopListings final : public PropertyListShops {
public:
    bool isListedByShop(uint32_t serial) override
    {
        for (ShopGump* shop : openShops()) {
            const BillGump* bill = shop->bill();
            if (shop->findItem(serial) || (bill && bill->findItem(serial)))
                return true;
        }
        return false;
    }
};

class ShopPropertyViews final : public PropertyListViews {
public:
    void propertyListArrived(uint32_t serial) override
    {
        for (ShopGump* shop : openShops()) {
            BillGump* bill = shop->bill();
            if (shop->findItem(serial))
                shop->refreshRows();
            if (bill && bill->findItem(serial))
                bill->refreshRows();
        }
    }
};

class ContextMenus final : public ContextMenuWindows {
public:
    void contextMenu(uint32_t serial, const std::vector<ContextMenuEntry>& entries) override
    {
        showContextMenu(serial, entries);
    }
};

} // namespace

struct TradeWindowServices::Objects {
    InstalledService<ShopFactory, Shops> shops;
    InstalledService<StackChooserFactory, StackChoosers> stackChoosers;
    InstalledListener<ContainerViews, VendorContainerViews> containers;
    InstalledListener<ObjectViews, TradeObjectViews> objects;
    InstalledService<ShopGoldWindows, ShopGold> gold;
    InstalledService<PropertyListShops, ShopListings> listings;
    InstalledListener<PropertyListViews, ShopPropertyViews> propertyViews;
    InstalledService<ContextMenuWindows, ContextMenus> contextMenus;
};

TradeWindowServices::TradeWindowServices()
    : m_objects(std::make_unique<Objects>())
{
    registerTradeWindowHandlers();
}

TradeWindowServices::~TradeWindowServices() = default;

void registerTradeWindowHandlers()
{
    registerPacketHandler(0x74, handleBuyList);
    registerPacketHandler(0x9E, handleSellList);
    registerPacketHandler(0x3B, handleBuyResult);
    registerPacketHandler(0x6F, handleSecureTrade);
    registerPacketHandler(0x7C, handleItemListMenu);
    registerPacketHandler(0xAB, handleTextEntryGump);
    registerPacketHandler(0x95, handleHuePicker);
    registerPacketHandler(0xA6, handleTipWindow);
}

void installTradeWindowServices() { installProgramServices<TradeWindowServices>(); }

void uninstallTradeWindowServices() { uninstallProgramServices<TradeWindowServices>(); }
