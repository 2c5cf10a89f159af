#pragma once
// What the tests of the windows through which the player answers the server
// share: the game windows' desktop over the sample world with these windows'
// services and packet handlers in place, a vendor standing next to the
// player with his two sale containers, and packets dispatched as the
// network hands them over.

#include "windows/windows_test_support.h"

#include "fixtures/language_files.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "text/cliloc_table.h"
#include "windows/shopping_list.h"
#include "windows/trade_window_services.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <memory>
#include <string>
#include <vector>

namespace windows_test {

inline constexpr uint32_t kVendor = 0x00000505;
inline constexpr uint32_t kStockBox = 0x40000510;
inline constexpr uint32_t kSingleBox = 0x40000511;
inline constexpr uint32_t kFirstGood = 0x40000520;

// The vendor's sell list (0x9E): one stack of boards of the player's, five
// of them at 3 gold each.
inline std::vector<uint8_t> boardSellListPacket()
{
    return fixture::ServerPacket(0x9E)
        .u32(kVendor)
        .u16(1)
        .u32(0x40000900)
        .u16(fixture::kSampleBoardsGraphic)
        .u16(0)
        .u16(5)
        .u16(3)
        .u16(6)
        .text("board", 6)
        .bytes();
}

// The server's text query (0xAB) of the serial, id 7: a text entry of at
// most `limit` characters (style 1), or a number entry of at most `limit`
// (style 2), with Cancel or without.
inline std::vector<uint8_t> textQueryPacket(
    bool cancelAllowed, uint32_t limit, uint32_t serial = 0x40000001, uint8_t style = 1)
{
    return fixture::ServerPacket(0xAB)
        .u32(serial)
        .u16(7)
        .u16(5)
        .text("Name", 5)
        .u8(cancelAllowed ? 1 : 0)
        .u8(style)
        .u32(limit)
        .u16(4)
        .text("Max", 4)
        .bytes();
}

class TradeWindows : public WindowDesktop {
protected:
    TradeWindows()
    {
        registerTradeWindowHandlers();
        // The stage's menu texts, a numbered item name and a property line.
        std::vector<std::pair<int32_t, std::string>> messages = fixture::sampleTradeMessages();
        messages.push_back({ 1020000, "a ham" });
        messages.push_back({ 1042971, "~1_VAL~" });
        messages.push_back({ 1050039, "~1_NUMBER~ ~2_ITEMNAME~" });
        const std::string image = fixture::clilocImage(messages);
        auto table = std::make_unique<ClilocTable>();
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
    }
    ~TradeWindows() override
    {
        closeAllGumps();
        clearPacketHandlers();
        setClilocTable(nullptr);
    }

    void dispatch(const std::vector<uint8_t>& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }

    // The server opens a secure trade (0x6F command 0) with `trader`: the
    // player's box, the trader's box and the trader's name.
    void openSecureTrade(uint32_t trader, uint32_t ownBox, uint32_t traderBox, const std::string& name)
    {
        dispatch(fixture::ServerPacket(0x6F)
                     .u8(0)
                     .u32(trader)
                     .u32(ownBox)
                     .u32(traderBox)
                     .u8(1)
                     .bytes(std::vector<uint8_t>(name.begin(), name.end()))
                     .fill(30 - name.size(), 0)
                     .bytes());
    }

    // The vendor beside the player, his containers worn in layers 26 and 27.
    Mobile* addVendor()
    {
        Mobile* vendor = addMobile(kVendor, player()->x + 1, player()->y + 1);
        equip(kVendor, kStockBox, fixture::kSampleTradeBoxGraphic, kStockLayer);
        equip(kVendor, kSingleBox, fixture::kSampleTradeBoxGraphic, kSingleLayer);
        return vendor;
    }
    // A good in a sale container, priced and named by the buy list.
    Item* addGood(uint32_t serial, uint32_t box, uint16_t graphic, uint16_t amount, uint32_t price, std::string name)
    {
        Item* good = addToContainer(serial, graphic, 10, 10, box, amount);
        if (good) {
            good->price = price;
            good->nameText = std::move(name);
        }
        return good;
    }
    // Every top-level gump, deleted.
    static void closeAllGumps()
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
    }
    static CGump* findTopLevel(GumpKind kind)
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (gump->is(kind))
                return gump;
        }
        return nullptr;
    }
    static CGump* findTopLevel(const char* typeName)
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (std::string_view(gump->typeName()) == typeName)
                return gump;
        }
        return nullptr;
    }
    // A left click at a client point: press, then release a moment later.
    void clickAt(int32_t x, int32_t y)
    {
        pointAt(x, y);
        pressLeft(x, y);
        advance(60);
        releaseLeft(x, y);
    }
    void doubleClickAt(int32_t x, int32_t y)
    {
        clickAt(x, y);
        advance(60);
        clickAt(x, y);
    }
    // The client point of a local point of a gump.
    static void screenPoint(CGump* gump, int32_t& x, int32_t& y) { gump->localToScreen(x, y); }

    TradeWindowServices tradeServices;
};

} // namespace windows_test
