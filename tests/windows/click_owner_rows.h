/*
 * Sets up a desk on which each kind of game window that counts double clicks can be opened, and a
 * table of named openers that build one window each. ClickOwners extends the trade-window desk:
 * its constructor registers the packet handlers, spell tables, paperdoll handlers and radar
 * services before any opener runs, and puts a second mobile beside the player for the rows that
 * need someone else. Each OwnerRow's opener either dispatches the server's packets, calls a
 * factory by window kind, or calls a window's own opener, then finds and returns the window. The
 * destructor undoes the state that some rows leave behind.
 */
#pragma once
// Every game window that counts double clicks, opened as the program opens
// it (the server's packets through the dispatcher, the factory of window
// kinds, the program's own openers): the desk the windows are opened on and
// the table of openers, a row per window.
#include "windows/trade_windows_fixture.h"

#include "fixtures/sample_window_art.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_spell_art.h"
#include "gump/click_owners.h"
#include "data/settings_registry.h"
#include "gump/generic_gump.h"
#include "gump/gump_factory.h"
#include "gump/property_cache.h"
#include "protocol/protocol_handlers.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "windows/ability_book_gump.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/container_gump.h"
#include "windows/course_map.h"
#include "windows/fighting_style_gump.h"
#include "windows/icon_gumps.h"
#include "windows/item_property_gump.h"
#include "windows/options_gump.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "windows/radar_gump.h"
#include "windows/reading_window_services.h"
#include "windows/server_window_packets.h"
#include "windows/shop_gump.h"
#include "windows/skill_window_services.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/status_window_services.h"
#include "windows/text_window_services.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace click_owners {

using fixture::ServerPacket;

// kOther is the mobile added beside the player; the other serials, each with bit 0x40000000 set,
// are items the rows show or add, and all are distinct so rows never reuse one object.
constexpr uint32_t kOther = 0x00000611;
constexpr uint32_t kPouch = 0x40000611;
constexpr uint32_t kBook = 0x40000612;
constexpr uint32_t kSpellbook = 0x40000613;
constexpr uint32_t kBoard = 0x40000614;
constexpr uint32_t kMessage = 0x40000615;
constexpr uint32_t kMap = 0x40000616;
constexpr uint32_t kCoins = 0x40000617;

class ClickOwners : public windows_test::TradeWindows {
public:
    ClickOwners()
    {
        // Every row runs with the property icon setting on; the ItemPropertiesIcon row returns
        // that icon, and the property state is reset after the setting so no earlier window state
        // carries over.
        settings().setBoolSetting(u"ItemPropsIcon", 1);
        itemPropertyState() = ItemPropertyState {};
        // Without these registrations the dispatched packets would reach no handler and the rows
        // that open by packet would find nothing.
        registerProtocolHandlers();
        registerTradeWindowHandlers();
        initSpellTables();
        registerServerWindowHandlers();
        registerPaperdollHandlers();
        installRadarServices();
        // The mobile stands one tile east and one south of the player, close enough for the
        // Paperdoll, Profile, StatusBar, OverheadText and NamePlate rows to find and show him.
        addMobile(kOther, player()->x + 1, player()->y + 1);
        takePackets();
    }

    ~ClickOwners() override
    {
        // Teardown reverses what rows may leave: the radar services, the all-names mode the
        // NamePlate row turns on, every property window (closed one at a time until none is found)
        // and the coins' property list added by ItemPropertiesIcon.
        uninstallRadarServices();
        showAllNames(false);
        while (CGump* window = findItemPropertyGump())
            closeGump(window);
        propertyListDrop(kCoins);
    }

    using TradeWindows::addItem;
    using TradeWindows::addMobile;
    using TradeWindows::advance;
    using TradeWindows::dispatch;
    using TradeWindows::equip;
    using TradeWindows::openSecureTrade;

    // An item on the ground beside the player, as the server shows it.
    void showItem(uint32_t serial, uint16_t graphic)
    {
        // The item lies two tiles east and one south of the player, one tile past kOther, so the
        // item and the mobile never share a tile.
        dispatch(test::worldItemPacket(serial, graphic, 1, uint16_t(player()->x + 2), uint16_t(player()->y + 1), 0, 0));
    }
    static CGump* topLevel(const char* typeName) { return findTopLevel(typeName); }
    static CGump* topLevelOf(GumpKind kind) { return findTopLevel(kind); }
    // The vendor's buy window over his stock of one good.
    ShopGump* openShop()
    {
        // The stock list packet names the stock box with one entry priced 5 and a name field of
        // length 11, which is "fish steak" (10 letters) plus its terminator; the 0x24 packet then
        // opens the window on the vendor. The result is null if no shop window was found.
        addVendor();
        addGood(windows_test::kFirstGood, windows_test::kStockBox, fixture::kSampleGoodsGraphics[0], 20, 5, "fish steak");
        dispatch(ServerPacket(0x74).u32(windows_test::kStockBox).u8(1).u32(5).u8(11).text("fish steak", 11).bytes());
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(windows_test::kVendor).u16(0x30).bytes());
        return findShopGump(windows_test::kVendor);
    }
    // A book's icon dragged out of it and let go where it lies, as the
    // player drops it.
    CGump* droppedIcon(GumpKind kind, int32_t id)
    {
        // The release is at the icon's centre, so the drop lands on the icon itself and it stays
        // where it was dragged; a null icon is returned unchanged.
        IconGump* icon = dragOutIcon(kind, id, 200, 200);
        if (icon)
            releaseLeft(icon->x() + icon->width() / 2, icon->y() + icon->height() / 2);
        return icon;
    }
    // The world's view as entering the world makes it.
    static WorldViewGump* worldView()
    {
        // The view is made with new and handed back; the OverheadText and NamePlate rows make one
        // only so their text has a view to stand in, and drop the pointer.
        auto* view = new WorldViewGump(false);
        view->setVisible(true);
        return view;
    }

    // The services are members so they stay in place for the whole life of the desk.
    ReadingWindowServices readingServices;
    SpellWindowServices spellServices;
    TextWindowServices textServices;
    StatusWindowServices statusServices;
    SkillWindowServices skillServices;
    // In the world, with the server's property lists.
    windows_test::InWorldSession session { true };
    // Declared after session, so it is built after the session it refers to and destroyed before
    // it.
    ScopedService<GameSession> scopedSession { session };
};

// The opener returns the window that owns the clicks, or null when that window did not open.
struct OwnerRow {
    const char* name;
    CGump* (*open)(ClickOwners& desk);
};

// A failure names the row.
inline void PrintTo(const OwnerRow& row, std::ostream* out) { *out << row.name; }

// The menu carries a title of length 4, "Pick", and an entry count of 3, then for each sample
// goods graphic the graphic, a zero field and the three-letter label "one".
std::vector<uint8_t> pictureMenu()
{
    ServerPacket menu(0x7C);
    menu.u32(0x40000001).u16(3).u8(4).text("Pick", 4).u8(3);
    for (uint16_t graphic : fixture::kSampleGoodsGraphics)
        menu.u16(graphic).u16(0).u8(3).text("one", 3);
    return menu.bytes();
}

// Each opener ends by looking up its window rather than trusting a return value, so a null result
// means the window did not appear.
const OwnerRow kRows[] = {
    { "PictureMenu",
        [](ClickOwners& desk) {
            desk.dispatch(pictureMenu());
            return desk.topLevel("objpicker gump");
        } },
    { "Container",
        [](ClickOwners& desk) -> CGump* {
            desk.showItem(kPouch, 0x0E75);
            desk.dispatch(test::openContainerPacket(kPouch, 0x3C));
            return desk.topLevel("container gump");
        } },
    { "Paperdoll",
        [](ClickOwners& desk) -> CGump* {
            desk.dispatch(test::openPaperdollPacket(kOther, "Someone", 0));
            return desk.topLevel("paperdoll gump");
        } },
    { "Book",
        [](ClickOwners& desk) -> CGump* {
            desk.showItem(kBook, fixture::kSampleBookGraphic);
            desk.dispatch(test::bookHeaderTextPacket(kBook, false, false, 4, "Title", "Author"));
            return findBookGump(kBook);
        } },
    { "Spellbook",
        [](ClickOwners& desk) -> CGump* {
            desk.showItem(kSpellbook, fixture::kSampleMageBookGraphic);
            desk.dispatch(test::openContainerPacket(kSpellbook, 0xFFFF));
            return SpellbookGump::findFor(kSpellbook);
        } },
    { "AbilityBook", [](ClickOwners&) -> CGump* { return AbilityBookGump::open(); } },
    { "SpellIcon", [](ClickOwners& desk) { return desk.droppedIcon(GumpKind::SpellIcon, 1); } },
    { "BoardLine",
        [](ClickOwners& desk) -> CGump* {
            desk.showItem(kBoard, fixture::kSampleBoardGraphic);
            desk.dispatch(test::boardOpenPacket(kBoard, "Board"));
            desk.dispatch(test::containerItemPacket(kBoard, { kMessage, fixture::kSampleMessageGraphic, 1, 10, 10 }, 0));
            desk.dispatch(test::boardSummaryPacket(kBoard, kMessage, 0, "Aldo", "Hail", "noon"));
            BulletinBoardGump* board = findBulletinBoard(kBoard);
            // The row's owner is the board's line for the message, not the board window; a missing
            // board gives null.
            return board ? board->lineFor(kMessage) : nullptr;
        } },
    { "CourseMap",
        [](ClickOwners& desk) -> CGump* {
            desk.showItem(kMap, fixture::kSampleMapGraphic);
            desk.dispatch(test::courseMapPacket(kMap, 5021, { 1000, 1000, 1200, 1200, 200, 200 }));
            return findCourseGump(kMap);
        } },
    { "Journal", [](ClickOwners&) { return gumpOpenByKind(nullptr, gump_kind::kTextWindow, nullptr, false, false); } },
    { "Tips",
        [](ClickOwners& desk) {
            const std::string text = "A tip of the day.";
            // The tips text is sent with its length as a 16-bit count and no terminator, so the
            // count is the text's own size.
            desk.dispatch(ServerPacket(0xA6).u8(0).u32(1).u16(uint16_t(text.size())).text(text, text.size()).bytes());
            return desk.topLevel("tips gump");
        } },
    // The filter tab's word list and ignore list, as its tab shows them.
    { "OptionsFilterLists",
        [](ClickOwners&) -> CGump* {
            // The factory result is cast to OptionsGump for this kind and null-checked before the
            // filter tab is chosen.
            auto* options = static_cast<OptionsGump*>(
                gumpOpenByKind(nullptr, gump_kind::kOptions, nullptr, false, false));
            if (options)
                options->selectTab(OptionsGump::kFilterTab);
            return options;
        } },
    { "Radar", [](ClickOwners&) { return gumpOpenByKind(nullptr, gump_kind::kRadarSmall, nullptr, false, false); } },
    { "OtherSkills",
        [](ClickOwners& desk) {
            desk.dispatch(ServerPacket(0x3A).u8(1).u16(1).u16(500).u16(450).u8(0).u16(0).bytes());
            return desk.topLevel("skill gump");
        } },
    { "Profile",
        [](ClickOwners& desk) {
            desk.dispatch(
                ServerPacket(0xB8).u32(kOther).text("Someone", 8).unicode(u"Titled").unicode(u"A profile.").bytes());
            return desk.topLevel("profile gump");
        } },
    { "StatusBar",
        [](ClickOwners&) {
            // The status bar is opened for kOther, found by serial, so it shows the other mobile
            // rather than the player.
            return gumpOpenByKind(findObjectBySerial(kOther), gump_kind::kStatusBar, nullptr, false, true);
        } },
    { "FightingStyle", [](ClickOwners&) -> CGump* { return FightingStyleGump::restoreAt(60, 40, false); } },
    { "Shop", [](ClickOwners& desk) -> CGump* { return desk.openShop(); } },
    { "Bill",
        [](ClickOwners& desk) -> CGump* {
            ShopGump* shop = desk.openShop();
            return shop ? shop->partnerGump() : nullptr;
        } },
    { "WorldView", [](ClickOwners&) -> CGump* { return ClickOwners::worldView(); } },
    // What a mobile says stands over him, where a double click reaches him.
    { "OverheadText",
        [](ClickOwners&) -> CGump* {
            ClickOwners::worldView();
            // The cast is not checked; kOther was added as a mobile by the constructor, so the
            // lookup finds him.
            auto* speaker = static_cast<Mobile*>(findObjectBySerial(kOther));
            showOverheadText(*speaker, "Hail", 946, 3, 0, false);
            return newestText(speaker);
        } },
    { "NamePlate",
        [](ClickOwners&) -> CGump* {
            ClickOwners::worldView();
            showAllNames(true);
            return allNamesFind(kOther);
        } },
    // The property window lying minimised, as the single-click mode keeps it.
    { "ItemProperties",
        [](ClickOwners&) -> CGump* {
            // Single-click mode is chosen before the window is ensured, and the window is then
            // moved to a fixed place so the row returns it at a known position.
            setItemPropsMode(item_props::kSingleClick, false);
            ensureItemPropertyWindow();
            ItemPropertyGump* window = findItemPropertyGump();
            if (window)
                window->moveTo(100, 100, true, nullptr, false);
            return window;
        } },
    // The icon that holds the window's place while the window follows the
    // pointer, shown for an item the pointer rests on.
    { "ItemPropertiesIcon",
        [](ClickOwners& desk) -> CGump* {
            // The coins lie one tile east of the player, on a different tile from kOther, and get
            // one property entry before the follow-mouse mode is chosen.
            desk.addItem(kCoins, fixture::kSampleCoinGraphic, player()->x + 1, player()->y, 5);
            propertyListAddEntry(kCoins, 1, 1042971, u"5 coins");
            setItemPropsMode(item_props::kFollowMouse, false);
            ensureItemPropertyWindow();
            service<ItemProperties>().showItemProperties(kCoins, false, true);
            // The clock moves on 400 before the tick, so the tick runs with time passed since the
            // show request; only then is the window's icon looked up.
            desk.advance(400);
            service<ItemProperties>().tickItemProperties();
            ItemPropertyGump* window = findItemPropertyGump();
            return window ? window->icon() : nullptr;
        } },
    // A virtue's picture in a gump the server describes.
    { "VirtueItem",
        [](ClickOwners&) -> CGump* {
            // The layout holds one picture with the virtue item class, and the gump is tied to
            // kOther's serial.
            return openGenericGump(50, 50, "{gumppic 10 10 60 hue=1153 class=virtueGUMPitem}", {}, kOther, 0x461);
        } },
    { "TextQueryEntry",
        [](ClickOwners& desk) -> CGump* {
            desk.dispatch(windows_test::textQueryPacket(true, 20));
            // The query packet moves the focus to its text entry, so the focused window is the
            // row's owner.
            return gumpFocus();
        } },
};

} // namespace click_owners
} // namespace
