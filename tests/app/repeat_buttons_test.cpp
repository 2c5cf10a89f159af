// Every button of the windows that hold a repeating button (the bill's + and
// -, the scroll arrows of every kind of scroll bar and list, the macro and
// tip pages' arrows, the fighting style's nudges), and of the windows whose
// arrows only click (the skills, the status page's stat locks, the amount
// chooser): each window opened as the program opens it (a server packet
// through the dispatcher, the factory of window kinds, the program's own
// opener), its buttons found by walking the window, each pressed at a point
// the framework's hit test gives to it, the pointer updated every 20 ms of
// the fake clock with the hover ticks the program runs. A press as long as an
// ordinary click (150 ms) fires every button once; a press held for a second
// fires a clicking button once and repeats a repeating one. Which buttons a
// window holds comes from the window itself, so a button added to it is
// checked by construction; which kinds of window are walked is said for
// every kind of the framework's list, so a new kind must say whether it holds
// such buttons.

#include "windows/trade_windows_fixture.h"

#include "data/config_key_rules.h"
#include "data/player_lists.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_window_art.h"
#include "frontend/scroll_choice_gump.h"
#include "gump/button.h"
#include "gump/click_owners.h"
#include "gump/edit_list_base.h"
#include "gump/gump_factory.h"
#include "protocol/protocol_handlers.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/container_gump.h"
#include "windows/fighting_style_gump.h"
#include "windows/help_text_popup.h"
#include "windows/macro_editor.h"
#include "windows/macro_files.h"
#include "windows/options_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_table.h"
#include "windows/party_words.h"
#include "windows/reading_window_services.h"
#include "windows/server_window_packets.h"
#include "windows/shop_gump.h"
#include "windows/skill_window_services.h"
#include "windows/status_window_services.h"
#include "windows/text_window_services.h"

#include "kind_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace repeat_buttons {

using fixture::ServerPacket;

constexpr uint32_t kClickMs = 150;
constexpr uint32_t kHoldMs = 1000;
constexpr uint32_t kBoard = 0x40000811;
constexpr uint32_t kStack = 0x40000812;

// Every firing of a button under test, whatever the button.
int32_t g_fires = 0;
void countFiring(CGump*) { ++g_fires; }

class RepeatButtons : public windows_test::TradeWindows {
public:
    RepeatButtons()
    {
        registerProtocolHandlers();
        registerServerWindowHandlers();
        partyTable().init();
        takePackets();
    }
    ~RepeatButtons() override
    {
        playerLists() = PlayerLists {};
        closeGump(currentPartyChat());
        partyTable().init();
        resetHelpPopups();
        configValues().popupHelpEnabledGiven = false;
        macro::freeMacros();
    }

    // A point of the button that the hit test gives to it.
    static bool reach(Button& button, int32_t& x, int32_t& y)
    {
        const ScreenRect rect = button.screenRect();
        for (int32_t py = rect.top; py < rect.bottom; ++py) {
            for (int32_t px = rect.left; px < rect.right; ++px) {
                if (gumpHitTest(px, py, nullptr, true) == &button) {
                    x = px, y = py;
                    return true;
                }
            }
        }
        return false;
    }
    // A click on the button, doing what it does.
    void clickButton(Button* button)
    {
        int32_t x = 0, y = 0;
        if (button && reach(*button, x, y))
            clickAt(x, y);
    }
    // The options window on a tab, its lists scrolled down a row (so that
    // both arrows of each show), the word list opened by its button.
    CGump* openOptionsOn(int32_t tab)
    {
        auto* options = static_cast<OptionsGump*>(gumpOpenByKind(nullptr, gump_kind::kOptions, nullptr, false, false));
        if (!options)
            return nullptr;
        options->selectTab(tab);
        std::vector<CGump*> lists;
        for (CGump* child = options->firstChild(); child; child = child->next())
            lists.push_back(child);
        for (CGump* child : lists) {
            if (child->is(GumpKind::UnicodeEditList) && child->group() != options->group())
                clickButton(static_cast<Button*>(findWordsButton(*options)));
        }
        for (CGump* child : lists) {
            if (child->is(GumpKind::EditList) || child->is(GumpKind::UnicodeEditList))
                clickButton(static_cast<EditListBase*>(child)->downButton());
            else if (std::string_view(child->typeName()) == "macro list gump")
                clickButton(static_cast<MacroListGump*>(child)->downButton());
        }
        return options;
    }
    static CGump* findWordsButton(OptionsGump& options)
    {
        for (CGump* child = options.firstChild(); child; child = child->next()) {
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->id() == OptionsGump::kEditWordsCommand
                && static_cast<Button*>(child)->passesId())
                return child;
        }
        return nullptr;
    }

    using TradeWindows::addItem;
    using TradeWindows::dispatch;
    using WindowDesktop::pointAt;

    static CGump* topLevel(const char* typeName) { return findTopLevel(typeName); }
    // The vendor's buy window over a good, and the good in the bill.
    ShopGump* openShopWithABill()
    {
        addVendor();
        addGood(windows_test::kFirstGood, windows_test::kStockBox, fixture::kSampleGoodsGraphics[0], 20, 5, "fish steak");
        dispatch(ServerPacket(0x74).u32(windows_test::kStockBox).u8(1).u32(5).u8(11).text("fish steak", 11).bytes());
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(windows_test::kVendor).u16(0x30).bytes());
        ShopGump* shop = findShopGump(windows_test::kVendor);
        if (!shop)
            return nullptr;
        int32_t x = ShopGump::kListLeft + 80, y = ShopGump::kListTop + 20;
        shop->localToScreen(x, y);
        doubleClickAt(x, y);
        return shop;
    }

    // A stack of coins in the backpack, dragged out of its window and let
    // go: the chooser asks how many.
    CGump* openAmountChooser()
    {
        ContainerItem* pack = playerBackpack();
        addToContainer(kStack, fixture::kSampleCoinGraphic, 60, 80, pack->serial, 40);
        auto* window = static_cast<ContainerGump*>(openContainerGump(pack->serial, 60));
        if (!window)
            return nullptr;
        window->moveTo(300, 200, true, nullptr, false);
        int32_t x = -1, y = -1;
        for (int32_t dy = 0; dy < 40 && x < 0; ++dy)
            for (int32_t dx = 0; dx < 40 && x < 0; ++dx)
                if (window->itemSerialAt(60 + dx, 80 + dy) == kStack)
                    x = 60 + dx, y = 80 + dy;
        if (x < 0)
            return nullptr;
        screenPoint(window, x, y);
        pointAt(x, y);
        pressLeft(x, y);
        advance(30);
        pointAt(x - 200, y - 150);
        releaseLeft(x - 200, y - 150);
        return findTopLevel(GumpKind::StackGump);
    }
    // The player in a party with a figure beside him, and its chat.
    CGump* openPartyChatWindow()
    {
        constexpr uint32_t kLeader = 0x00000C21;
        addMobile(kLeader, player()->x - 1, player()->y);
        dispatch(ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(kLeader).u32(player()->serial).bytes());
        service<PartyState>().openPartyChat();
        return currentPartyChat();
    }

    ReadingWindowServices readingServices;
    TextWindowServices textServices;
    StatusWindowServices statusServices;
    SkillWindowServices skillServices;
    windows_test::InWorldSession session;
    ScopedService<GameSession> scopedSession { session };
};

// One window that holds buttons, opened as the program opens it, and how
// many of its buttons repeat and click at least (a window that shows fewer
// was not opened as meant).
struct WindowRow {
    const char* name;
    CGump* (*open)(RepeatButtons& desk);
    int32_t repeating;
    int32_t clicking;
};

// A failure names the row, not its bytes.
void PrintTo(const WindowRow& row, std::ostream* out) { *out << row.name; }

std::string text(size_t lines)
{
    std::string all;
    for (size_t i = 0; i < lines; ++i)
        all += "A line of the text, long enough to take a row of its own. ";
    return all;
}

const WindowRow kRows[] = {
    // Its + and - for the row, and its scroll hot spots.
    { "Bill",
        [](RepeatButtons& desk) -> CGump* {
            ShopGump* shop = desk.openShopWithABill();
            return shop ? shop->partnerGump() : nullptr;
        },
        4, 0 },
    { "Shop", [](RepeatButtons& desk) -> CGump* { return desk.openShopWithABill(); }, 2, 0 },
    { "Journal",
        [](RepeatButtons&) { return gumpOpenByKind(nullptr, gump_kind::kTextWindow, nullptr, false, false); }, 2, 0 },
    // The arrows of the text, and the previous and next tip.
    { "Tips",
        [](RepeatButtons& desk) {
            const std::string words = text(20);
            desk.dispatch(ServerPacket(0xA6).u8(0).u32(1).u16(uint16_t(words.size())).text(words, words.size()).bytes());
            return desk.topLevel("tips gump");
        },
        4, 0 },
    { "PictureMenu",
        [](RepeatButtons& desk) {
            ServerPacket menu(0x7C);
            menu.u32(0x40000001).u16(3).u8(4).text("Pick", 4).u8(3);
            for (uint16_t graphic : fixture::kSampleGoodsGraphics)
                menu.u16(graphic).u16(0).u8(3).text("one", 3);
            desk.dispatch(menu.bytes());
            return desk.topLevel("objpicker gump");
        },
        2, 0 },
    { "BulletinBoard",
        [](RepeatButtons& desk) -> CGump* {
            desk.addItem(kBoard, fixture::kSampleBoardGraphic, player()->x + 2, player()->y + 1);
            desk.dispatch(test::boardOpenPacket(kBoard, "Board"));
            return findBulletinBoard(kBoard);
        },
        2, 1 },
    { "BulletinMessage",
        [](RepeatButtons& desk) -> CGump* {
            desk.addItem(kBoard, fixture::kSampleBoardGraphic, player()->x + 2, player()->y + 1);
            desk.dispatch(test::boardOpenPacket(kBoard, "Board"));
            BulletinBoardGump* board = findBulletinBoard(kBoard);
            if (!board)
                return nullptr;
            board->composeMessage(0, u"");
            closeGump(board);
            return findMessageWindow(kBoard);
        },
        2, 1 },
    { "FightingStyle", [](RepeatButtons&) -> CGump* { return FightingStyleGump::restoreAt(60, 40, false); }, 4, 0 },
    // The previous and next macro, and the arrows of its list of actions
    // (shown once the macro has more actions than the list shows).
    { "OptionsMacros",
        [](RepeatButtons& desk) -> CGump* {
            macro::MacroRecord record;
            record.virtualKey = 'M';
            record.count = 4;
            for (int32_t i = 0; i < record.count; ++i)
                record.actions[size_t(i)] = { macro::kSay, 0, u"line " + std::u16string(1, char16_t(u'1' + i)) };
            macro::macroList().replace({ record, record });
            return desk.openOptionsOn(OptionsGump::kMacroTab);
        },
        6, 1 },
    // The word list and the ignore list, each with more rows than it shows.
    { "OptionsFilter",
        [](RepeatButtons& desk) -> CGump* {
            for (const char* name : { "Ann", "Bert", "Cyd", "Dora", "Emil" }) {
                IgnoreEntry entry {};
                std::snprintf(entry.name.data(), entry.name.size(), "%s", name);
                playerLists().ignore.push_back(entry);
            }
            for (const char16_t* word : { u"bother", u"drat", u"blast", u"heck", u"fiddle" })
                playerLists().filterWords.push_back(word);
            return desk.openOptionsOn(OptionsGump::kFilterTab);
        },
        6, 1 },
    // A scroll bar of the plain kind, over a help text longer than the popup.
    { "HelpTextPopup",
        [](RepeatButtons& desk) -> CGump* {
            configValues().popupHelpEnabledGiven = true;
            helpPopupSettings().enabled = true;
            desk.addItem(kBoard, fixture::kSampleBoardGraphic, player()->x + 2, player()->y + 1);
            desk.pointAt(200, 200);
            const std::string words = text(30);
            desk.dispatch(test::helpTextPacket(kBoard, std::u16string(words.begin(), words.end())));
            return helpTextPopup();
        },
        2, 0 },
    { "PartyChat", [](RepeatButtons& desk) { return desk.openPartyChatWindow(); }, 2, 0 },
    // The front end's lists: the shard list's kind, with more rows than it shows.
    { "ChoiceList",
        [](RepeatButtons&) -> CGump* {
            auto* list = new ScrollChoiceGump(nullptr, 3500, 100, 100, 200, 150, nullptr, true, false);
            gumpLink(list, nullptr);
            for (int32_t i = 0; i < 30; ++i)
                list->addItem(i, "Shard " + std::to_string(i), 0x7FFF, "10", "20");
            list->redrawList();
            return list;
        },
        2, 0 },
    // Arrows that click, not repeat.
    { "Skills",
        [](RepeatButtons& desk) {
            desk.dispatch(ServerPacket(0x3A).u8(1).u16(1).u16(500).u16(450).u8(0).u16(0).bytes());
            return desk.topLevel("skill gump");
        },
        0, 3 },
    // The player's page with the stat locks the server reports.
    { "StatusLocks",
        [](RepeatButtons& desk) -> CGump* {
            CGump* page = gumpOpenByKind(player(), gump_kind::kStatusBar, nullptr, false, false);
            std::vector<uint8_t> report { 0xBF, 0, 12, 0, 0x19, 2, 0, 0, 0, 0, 0, 0b00011001 };
            for (int shift : { 24, 16, 8, 0 })
                report[size_t(5 + (24 - shift) / 8 + 1)] = uint8_t(player()->serial >> shift);
            desk.dispatch(report);
            return page;
        },
        0, 3 },
    { "AmountChooser",
        [](RepeatButtons& desk) { return desk.openAmountChooser(); },
        0, 1 },
};

// Every button of the window and of the controls inside it.
void collectButtons(CGump& gump, std::vector<Button*>& found)
{
    for (CGump* child = gump.firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::Button))
            found.push_back(static_cast<Button*>(child));
        collectButtons(*child, found);
    }
}

std::string describe(const Button& button)
{
    const char* kind = button.behaviour() == ButtonBehaviour::RepeatOnPress ? "repeating"
        : button.behaviour() == ButtonBehaviour::Toggle                   ? "toggle"
                                                                          : "clicking";
    return std::string(kind) + " " + button.parent()->typeName() + " art " + std::to_string(button.upArt()) + " at "
        + std::to_string(button.x()) + "," + std::to_string(button.y());
}

class EachWindow : public RepeatButtons, public testing::WithParamInterface<WindowRow> {
protected:
    // The firings of one press held `holdMs` at the point.
    int32_t firingsOfAPress(gump_test::ClickDriver& driver, int32_t x, int32_t y, uint32_t holdMs)
    {
        driver.moveTo(x, y);
        g_fires = 0;
        driver.press(x, y, ClickCounter::Button::Left);
        driver.wait(holdMs);
        driver.release(x, y, ClickCounter::Button::Left);
        driver.wait(kDoubleClickMs + gump_test::ClickDriver::kUpdateMs);
        return g_fires;
    }
};

TEST_P(EachWindow, AnOrdinaryClickFiresEveryButtonOnceAndAHeldPressRepeatsOnlyARepeatingOne)
{
    const WindowRow& row = GetParam();
    CGump* window = row.open(*this);
    ASSERT_NE(window, nullptr);
    GumpHandle held(window);
    window->bringToFront(false);
    std::vector<Button*> buttons;
    collectButtons(*window, buttons);
    gump_test::ClickDriver driver(pointer, clock);
    int32_t repeating = 0;
    int32_t clicking = 0;
    std::string checked;
    std::string passedOver;
    for (Button* button : buttons) {
        GumpHandle alive(button);
        int32_t x = 0, y = 0;
        if (button->behaviour() == ButtonBehaviour::Toggle || button->isDisabled() || !reach(*button, x, y)) {
            passedOver += (passedOver.empty() ? "" : "; ") + describe(*button);
            continue;
        }
        const std::string name = describe(*button);
        const bool repeats = button->behaviour() == ButtonBehaviour::RepeatOnPress;
        // Only the firings are counted: what a button does would change
        // the window under the next press.
        button->setCallback(countFiring);
        EXPECT_EQ(firingsOfAPress(driver, x, y, kClickMs), 1) << name << ": a " << kClickMs << " ms press";
        const int32_t held1s = firingsOfAPress(driver, x, y, kHoldMs);
        if (repeats)
            EXPECT_GT(held1s, 1) << name << ": a " << kHoldMs << " ms press";
        else
            EXPECT_EQ(held1s, 1) << name << ": a " << kHoldMs << " ms press";
        ASSERT_TRUE(alive.get() && held.get()) << name << " closed its window";
        (repeats ? repeating : clicking) += 1;
        checked += (checked.empty() ? "" : "; ") + name;
    }
    EXPECT_GE(repeating, row.repeating) << "repeating buttons reached";
    EXPECT_GE(clicking, row.clicking) << "clicking buttons reached";
    std::printf("%s: checked %s\n  passed over (toggles, disabled, hidden or covered): %s\n", row.name,
        checked.c_str(), passedOver.empty() ? "none" : passedOver.c_str());
}

INSTANTIATE_TEST_SUITE_P(Windows, EachWindow, testing::ValuesIn(kRows),
    [](const testing::TestParamInfo<WindowRow>& row) { return std::string(row.param.name); });

// Which rows above walk each kind of window of the framework's list; no
// rows: the kind holds no repeating button (checked by reading where the
// program makes one: the scroll bars, the lists and the windows above).
const app_test::KindRows kKindRows[] = {
    { GumpKind::GenericGump, {} },
    { GumpKind::WorldView, {} },
    { GumpKind::GameAreaEdge, {} },
    { GumpKind::SpeechLine, {} },
    { GumpKind::Paperdoll, {} },
    { GumpKind::PartyGump, {} },
    { GumpKind::PartyChat, { "PartyChat" } },
    // Its view's scroll bar is of the plain kind (HelpTextPopup).
    { GumpKind::ContextHelp, {} },
    { GumpKind::OverheadText, {} },
    { GumpKind::DamageNumbers, {} },
    { GumpKind::DragGump, {} },
    // Their lists' scroll bars are of the plain kind (HelpTextPopup).
    { GumpKind::ChatWindow, {} },
    { GumpKind::GmChatWindow, {} },
    { GumpKind::ChatControl, {} },
    { GumpKind::MessengerWindow, {} },
    { GumpKind::MessengerList, {} },
    { GumpKind::MessengerWebPage, {} },
    // The scroll bars themselves.
    { GumpKind::ControlGump, { "HelpTextPopup", "PartyChat", "OptionsMacros" } },
    { GumpKind::ContainerGump, {} },
    { GumpKind::TextWindow, { "Journal" } },
    { GumpKind::TipsWindow, { "Tips" } },
    { GumpKind::Thumb, {} },
    { GumpKind::StackGump, { "AmountChooser" } },
    { GumpKind::ShopGump, { "Shop" } },
    { GumpKind::BillGump, { "Bill" } },
    { GumpKind::Button, { "Bill", "Shop", "Journal", "Tips", "PictureMenu", "BulletinBoard", "BulletinMessage",
                            "FightingStyle", "OptionsMacros", "OptionsFilter", "HelpTextPopup", "PartyChat",
                            "ChoiceList", "Skills", "StatusLocks", "AmountChooser" } },
    { GumpKind::StatusGump, { "StatusLocks" } },
    { GumpKind::TargetGump, {} },
    { GumpKind::SkillGump, { "Skills" } },
    { GumpKind::CourseGump, {} },
    // Their lists are the front end's choice lists.
    { GumpKind::CharCreation, { "ChoiceList" } },
    { GumpKind::RaceChange, { "ChoiceList" } },
    { GumpKind::OptionsGump, { "OptionsMacros", "OptionsFilter" } },
    { GumpKind::ToggleControl, {} },
    { GumpKind::InputControl, {} },
    { GumpKind::UnicodeInputControl, {} },
    { GumpKind::Book, {} },
    { GumpKind::Spellbook, {} },
    { GumpKind::AbilityBook, {} },
    { GumpKind::MacroCommand, { "OptionsMacros" } },
    { GumpKind::BulletinBoard, { "BulletinBoard" } },
    { GumpKind::BulletinLine, {} },
    { GumpKind::BulletinMessage, { "BulletinMessage" } },
    { GumpKind::FightingStyle, { "FightingStyle" } },
    { GumpKind::Missile, {} },
    { GumpKind::Sign, {} },
    { GumpKind::HuePicker, {} },
    { GumpKind::EditList, { "OptionsFilter" } },
    { GumpKind::UnicodeEditList, { "OptionsFilter" } },
    { GumpKind::SpellIcon, {} },
    { GumpKind::SkillIcon, {} },
    { GumpKind::AbilityIcon, {} },
    { GumpKind::WaitingGump, {} },
    { GumpKind::Radar, {} },
    { GumpKind::Trade, {} },
    { GumpKind::Tooltip, {} },
    { GumpKind::Profile, {} },
    { GumpKind::Escalate, {} },
    { GumpKind::PointerGump, { "PictureMenu" } },
    { GumpKind::SkillLock, {} },
    { GumpKind::EquipInfo, {} },
    { GumpKind::HouseDesign, {} },
    { GumpKind::ItemProperties, {} },
    { GumpKind::ItemPropertiesIcon, {} },
    { GumpKind::ListBox, {} },
    { GumpKind::MahjongBoard, {} },
    { GumpKind::TextGump, {} },
    { GumpKind::NamePlate, {} },
    // The shard list is the front end's choice list.
    { GumpKind::AcctLogin, { "ChoiceList" } },
};

TEST(EveryWindowKind, SaysWhichRowsWalkItsButtons)
{
    std::set<std::string> rows;
    for (const WindowRow& row : kRows)
        rows.insert(row.name);
    app_test::expectEveryKindSaysItsRows(kKindRows, rows);
}

} // namespace repeat_buttons
} // namespace
