// Every control that repeats while the left button is held on it goes on
// repeating until it reaches its end, however long the press lasts: the real
// program runs headless on the sample data against the test server's stage,
// each window is opened as a player opens it (a word the stage answers with
// the packets that open it, a button, a double click), the control's point
// is pressed through the window's message queue, and the button stays down
// for five seconds of the program's clock while the loop runs its passes and
// the pointer wanders a pixel or two and rests, as a hand does. After the
// release the window shows the control's end: the first or the last line of
// the text, the first or the last row of the list, the amount at its bound.
// Which controls a walked window holds is read from the window itself, so a
// repeating button added to one must have a row; which kinds of window are
// walked is said for every kind of the framework's list.

#include "app/main_window.h"
#include "data/player_lists.h"
#include "fixtures/language_files.h"
#include "fixtures/sample_layout.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/server_packet.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/button.h"
#include "gump/control_gump.h"
#include "gump/edit_list_base.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "gump/thumb.h"
#include "gump/unicode_edit_list.h"
#include "mahjong/mahjong_board_gump.h"
#include "messenger/chat_window.h"
#include "platform/clock.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "support/fast_clock.h"
#include "support/hostile_traffic.h"
#include "support/reading_window_packets.h"
#include "support/stage_cue.h"
#include "support/stage_mahjong.h"
#include "support/stage_reading.h"
#include "support/stage_trade.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "windows/bill_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/edit_list_gump.h"
#include "windows/fighting_style_gump.h"
#include "windows/help_text_popup.h"
#include "windows/journal.h"
#include "windows/journal_gump.h"
#include "windows/macro_editor.h"
#include "windows/menu_pickers.h"
#include "windows/menubar.h"
#include "windows/options_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_table.h"
#include "windows/shop_gump.h"
#include "windows/shopping_list.h"
#include "windows/skill_gump.h"
#include "windows/text_log_gump.h"
#include "windows/tips_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "kind_rows.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace held_repeat {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;
using platform::MessageKind;

// How long each control is held, on the program's clock.
constexpr uint32_t kHoldMs = 5000;
// The session's pace against real time: it waits on the clock, and on a
// stage that answers at once.
constexpr uint32_t kSpeedUp = 25;

// The lines the stage sends for the text windows to scroll through: short
// ones for the journal window, then a journal's worth of long ones for the
// mahjong board's log, whose scroll column is pressed where their text
// reaches into it.
constexpr int32_t kJournalLines = 30;
constexpr int32_t kLongLines = 100;
constexpr int32_t kTipLines = 90;
constexpr int32_t kTipPreviousArt = 2508;
constexpr int32_t kTipNextArt = 2509;
// The goods the vendor offers when asked for his wares, and those of them
// the player puts on the bill.
constexpr int32_t kWares = 12;
constexpr uint32_t kFirstWare = 0x40000A80;
constexpr uint16_t kWareStock = 150;
constexpr int32_t kBilledWares = 6;

// The words the stage answers with the packets that open or fill a window.
constexpr char16_t kLinesWord[] = u"chatter";
constexpr char16_t kLongLinesWord[] = u"ramble";
constexpr char16_t kTipWord[] = u"longtip";
constexpr char16_t kWaresWord[] = u"wares";
constexpr char16_t kPictureMenuWord[] = u"pictures";
constexpr char16_t kPostingsWord[] = u"postings";
constexpr char16_t kLongPostWord[] = u"longpost";
constexpr char16_t kPartyTalkWord[] = u"partytalk";
constexpr char16_t kHelpTextWord[] = u"lecture";
constexpr char16_t kHtmlGumpWord[] = u"htmlgump";

// A picture menu of more pictures than it shows, a board of more postings
// than it lists and a posting longer than its window, party chat longer
// than its window, and a help text and a server gump's text longer than
// their views.
constexpr int32_t kPictures = 9;
constexpr int32_t kPostings = 16;
constexpr uint32_t kFirstPosting = 0x40000B00;
constexpr int32_t kPostLines = 40;
constexpr int32_t kPartyLines = 40;
constexpr uint32_t kHtmlGumpSerial = 0x40000C00;
// Lines said in the conference chat (the robot says each back), and the
// users who join it.
constexpr int32_t kChatLines = 20;
constexpr int32_t kChatCloseArt = 2708;
constexpr int32_t kCrowd = 30;

// The player's macros, all but the first of many actions, and his lists of
// ignored names and filtered words, as he left them in the last run.
constexpr int32_t kMacros = 5;
constexpr int32_t kMacroActions = 8;
constexpr int32_t kListedNames = 12;

std::vector<test::WirePacket> chatterPackets(test::StageWorld&)
{
    std::vector<test::WirePacket> packets;
    for (int32_t i = 1; i <= kJournalLines; ++i)
        packets.push_back(test::systemLinePacket("Line " + std::to_string(i) + " of the chatter the stage sends."));
    return packets;
}

std::vector<test::WirePacket> ramblePackets(test::StageWorld&)
{
    std::vector<test::WirePacket> packets;
    for (int32_t i = 1; i <= kLongLines; ++i) {
        std::string line = "Ramble " + std::to_string(i) + ":";
        while (line.size() < 120)
            line += " MM";
        packets.push_back(test::systemLinePacket(line));
    }
    return packets;
}

std::vector<test::WirePacket> longTipPackets(test::StageWorld&)
{
    std::string text;
    for (int32_t i = 1; i <= kTipLines; ++i)
        text += "Tip line " + std::to_string(i) + "\r";
    return { ServerPacket(0xA6).u8(0).u32(11).u16(uint16_t(text.size())).text(text, text.size()).bytes() };
}

// The vendor's stock box filled with the wares, their prices and names, and
// his buy window.
std::vector<test::WirePacket> waresPackets(test::StageWorld& stage)
{
    std::vector<test::ContentEntry> contents;
    for (int32_t i = 0; i < kWares; ++i) {
        const uint32_t serial = kFirstWare + uint32_t(i);
        const uint16_t graphic = fixture::kSampleGoodsGraphics[size_t(i) % fixture::kSampleGoodsGraphics.size()];
        stage.addContainedThing(serial, graphic, uint16_t(kWareStock + i), test::kStageStockBoxSerial, 20 + i, 30);
        contents.push_back({ serial, graphic, uint16_t(kWareStock + i), uint16_t(20 + i), 30 });
    }
    ServerPacket list(0x74);
    list.u32(test::kStageStockBoxSerial).u8(uint8_t(kWares));
    // As the stage's own list: the last ware first.
    for (int32_t i = kWares; i-- > 0;) {
        const std::string name = "ware " + std::to_string(i + 1);
        list.u32(uint32_t(3 + i)).u8(uint8_t(name.size() + 1)).text(name, name.size() + 1);
    }
    return { test::containerContentsPacket(test::kStageStockBoxSerial, contents), list.bytes(),
        ServerPacket(0x24, ServerPacket::Length::Fixed).u32(test::kStageVendorSerial).u16(0x30).bytes() };
}

std::vector<test::WirePacket> pictureMenuPackets(test::StageWorld&)
{
    ServerPacket menu(0x7C);
    menu.u32(fixture::kSceneHorseSerial).u16(7).u8(4).text("Pick", 4).u8(uint8_t(kPictures));
    for (int32_t i = 0; i < kPictures; ++i) {
        const std::string name = "choice " + std::to_string(i + 1);
        menu.u16(fixture::kSampleGoodsGraphics[size_t(i) % fixture::kSampleGoodsGraphics.size()])
            .u16(0)
            .u8(uint8_t(name.size()))
            .text(name, name.size());
    }
    return { menu.bytes() };
}

// The board's postings as items in it, the board, and their summaries.
std::vector<test::WirePacket> postingsPackets(test::StageWorld&)
{
    std::vector<test::ContentEntry> contents;
    for (int32_t i = 0; i < kPostings; ++i)
        contents.push_back({ kFirstPosting + uint32_t(i), 0x0EB0, 1, uint16_t(20 + i), 10 });
    std::vector<test::WirePacket> packets { test::containerContentsPacket(test::kStageBoard, contents),
        test::boardOpenPacket(test::kStageBoard, "The Stage Board") };
    for (int32_t i = 0; i < kPostings; ++i)
        packets.push_back(test::boardSummaryPacket(
            test::kStageBoard, kFirstPosting + uint32_t(i), 0, "Mirela", "Notice " + std::to_string(i + 1), "noon"));
    return packets;
}

std::vector<test::WirePacket> longPostPackets(test::StageWorld&)
{
    std::vector<std::string> body;
    for (int32_t i = 1; i <= kPostLines; ++i)
        body.push_back("Line " + std::to_string(i) + " of the notice.");
    return { test::boardMessagePacket(test::kStageBoard, kFirstPosting, "Mirela", "Notice 1", "noon", body) };
}

// The woman, in the player's party, says many things in party chat.
std::vector<test::WirePacket> partyTalkPackets(test::StageWorld&)
{
    std::vector<test::WirePacket> packets;
    for (int32_t i = 1; i <= kPartyLines; ++i) {
        const std::string text = "Party line " + std::to_string(i);
        packets.push_back(ServerPacket(0xBF)
                              .u16(6)
                              .u8(4)
                              .u32(fixture::kSceneWomanSerial)
                              .unicode(std::u16string(text.begin(), text.end()))
                              .bytes());
    }
    return packets;
}

std::u16string longText(const char* what, int32_t lines)
{
    std::string text;
    for (int32_t i = 1; i <= lines; ++i)
        text += std::string(what) + " " + std::to_string(i) + " goes on a while. ";
    return std::u16string(text.begin(), text.end());
}

// The users who join the conference.
std::vector<test::WirePacket> crowdPackets(test::StageWorld&)
{
    std::vector<test::WirePacket> packets;
    for (int32_t i = 1; i <= kCrowd; ++i) {
        const std::string name = "0Guest" + std::to_string(i);
        packets.push_back(ServerPacket(0xB2)
                              .u16(1006)
                              .fill(4, 0)
                              .unicode(std::u16string(name.begin(), name.end()))
                              .unicode(u"")
                              .bytes());
    }
    return packets;
}

// The shards the login server lists beside the stage's own, and the arrows
// of a list of choices.
constexpr int32_t kMoreShards = 24;
constexpr int32_t kChoiceUpArt = 250;
constexpr int32_t kChoiceDownArt = 252;

// A crowd joins the conference when the player says its word in the chat
// (asked before the stage's own chat answers the line).
class ChatCrowd final : public test::StagePart {
public:
    bool answer(test::StageWorld& stage, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet.empty() || packet[0] != 0xB3)
            return false;
        std::string letters;
        for (uint8_t byte : packet)
            if (byte >= 'a' && byte <= 'z')
                letters.push_back(char(byte));
        if (letters.find("crowd") != std::string::npos) {
            std::vector<test::WirePacket> crowd = crowdPackets(stage);
            out.insert(out.end(), crowd.begin(), crowd.end());
        }
        return false;
    }
};

std::vector<test::WirePacket> helpTextPackets(test::StageWorld&)
{
    return { test::helpTextPacket(test::kStageBoard, longText("Help sentence", 30)) };
}

std::vector<test::WirePacket> htmlGumpPackets(test::StageWorld&)
{
    return { test::genericGumpPacket(kHtmlGumpSerial, 0x4711, 60, 60,
        "{ resizepic 0 0 3500 260 200 }{ htmlgump 20 20 220 150 0 1 1 }", { longText("Gump sentence", 40) }) };
}

CGump* topLevelOfKind(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(kind) && gump->isVisible())
            return gump;
    }
    return nullptr;
}

// A window's repeating button by its up art (0: a hot spot, told by its
// place), or null.
Button* repeatingButton(CGump* window, int32_t upArt, int32_t x = -1, int32_t y = -1)
{
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
        if (!child->is(GumpKind::Button) || !child->isVisible())
            continue;
        auto* button = static_cast<Button*>(child);
        if (button->behaviour() != ButtonBehaviour::RepeatOnPress || button->upArt() != upArt)
            continue;
        if (x < 0 || (button->x() == x && button->y() == y))
            return button;
    }
    return nullptr;
}

// The middle of a control, on the screen.
bool middleOf(CGump* control, int32_t& x, int32_t& y)
{
    if (!control)
        return false;
    x = control->width() / 2;
    y = control->height() / 2;
    control->localToScreen(x, y);
    return true;
}

// --- The windows and where their controls have brought them.

JournalGump* journalWindow() { return static_cast<JournalGump*>(topLevelOfKind(GumpKind::TextWindow)); }
TipsGump* tipWindow() { return static_cast<TipsGump*>(topLevelOfKind(GumpKind::TipsWindow)); }
JournalLogGump* mahjongLog()
{
    auto* board = static_cast<mahjong::MahjongBoardGump*>(topLevelOfKind(GumpKind::MahjongBoard));
    CGump* log = board ? board->textLog() : nullptr;
    return log ? static_cast<JournalLogGump*>(log) : nullptr;
}
ShopGump* vendorShop() { return findShopGump(test::kStageVendorSerial); }
BillGump* vendorBill() { return vendorShop() ? vendorShop()->bill() : nullptr; }

// A journal view's first shown pixel row, counted from the oldest line's
// first, and the last it can show first (the newest line's last row).
int32_t journalRow(JournalLogGump& view)
{
    const JournalEntry* first = view.firstVisible();
    int32_t row = 0;
    for (const JournalEntry& entry : journal().entries()) {
        if (&entry == first)
            return row + view.offset();
        row += view.entryHeight(entry);
    }
    return row;
}
int32_t journalLastRow(JournalLogGump& view)
{
    int32_t rows = 0;
    for (const JournalEntry& entry : journal().entries())
        rows += view.entryHeight(entry);
    return rows - 1;
}

// Where the left button went down last, on the screen.
int32_t g_pressX = 0;
int32_t g_pressY = 0;

// A press in a text window's scroll column pages until the thumb reaches the
// press point (8 pixels above it, within the thumb's track): how many pixels
// the thumb is short of that.
constexpr int32_t kColumnLeftFromRight = 48;
constexpr int32_t kColumnRightFromRight = 25;
constexpr int32_t kPressLift = 8;
enum class Column { Top, Bottom };
int32_t thumbShortfall(CGump* view, Thumb* knob)
{
    int32_t x = g_pressX, y = g_pressY;
    view->screenToLocal(x, y);
    const int32_t target = std::clamp(y - kPressLift, knob->minY(), std::max(knob->minY(), knob->maxY()));
    return std::abs(knob->y() - target);
}
// The topmost (or lowest) point of the scroll column between `top` and
// `bottom` (local) that the hit test gives to the view itself: the log on
// the mahjong board lets the board's art show through where it draws no
// text, and there a press is the board's.
bool columnPoint(CGump* view, int32_t top, int32_t bottom, Column end, int32_t& x, int32_t& y)
{
    if (!view)
        return false;
    for (int32_t row = 0; row <= bottom - top; ++row) {
        const int32_t ly = end == Column::Top ? top + row : bottom - row;
        for (int32_t lx = view->width() - kColumnRightFromRight; lx >= view->width() - kColumnLeftFromRight; --lx) {
            int32_t sx = lx, sy = ly;
            view->localToScreen(sx, sy);
            if (gumpHitTest(sx, sy, nullptr, true) == view) {
                x = sx, y = sy;
                return true;
            }
        }
    }
    return false;
}
bool journalColumnPoint(JournalLogGump* view, Column end, int32_t& x, int32_t& y)
{
    return view && columnPoint(view, view->textArea().top, view->textArea().bottom, end, x, y);
}
// The tip's text lies from 68 pixels below its top to 78 above its bottom.
bool tipColumnPoint(TipsGump* tips, Column end, int32_t& x, int32_t& y)
{
    return tips && columnPoint(tips, 68, tips->height() - 78, end, x, y);
}

// The ware of the bill's first row when its button was found: its quantity
// (0 once off the bill), and the most it may reach.
uint32_t g_billedWare = 0;
const ShoppingNode* billedWare()
{
    ShopGump* shop = vendorShop();
    return shop ? shop->shoppingList().find(g_billedWare, -1) : nullptr;
}
int32_t billQuantity() { return billedWare() ? billedWare()->quantity : 0; }
int32_t billLimit() { return billedWare() ? vendorShop()->limitOf(*billedWare()) : -1; }
// The "+" or "-" of the bill's first row.
Button* billRowButton(int32_t art)
{
    BillGump* bill = vendorBill();
    ShopGump* shop = vendorShop();
    if (!bill || shop->shoppingList().nodes().empty())
        return nullptr;
    g_billedWare = shop->shoppingList().nodes()[size_t(bill->firstVisible())].serial;
    Button* found = nullptr;
    for (CGump* child = bill ? bill->firstChild() : nullptr; child; child = child->next()) {
        if (child->is(GumpKind::Button) && child->isVisible() && static_cast<Button*>(child)->upArt() == art
            && (!found || child->y() < found->y()))
            found = static_cast<Button*>(child);
    }
    return found;
}

// --- More windows and where their controls have brought them.

ScrollChoiceGump* shardList()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string_view(gump->typeName()) == "ShardList gump")
            return static_cast<ShardListGump*>(gump)->list();
    }
    return nullptr;
}

// The list a combo field opened (it lives on the desktop), or null.
ListBoxControl* openList() { return static_cast<ListBoxControl*>(topLevelOfKind(GumpKind::ListBox)); }
// The rows the macro editor's lists show.
constexpr int32_t kMacroListRows = 10;

ObjPickerGump* pictureMenu()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string_view(gump->typeName()) == "objpicker gump")
            return static_cast<ObjPickerGump*>(gump);
    }
    return nullptr;
}
BulletinBoardGump* stageBoard() { return findBulletinBoard(test::kStageBoard); }
int32_t boardTopIndex()
{
    const std::vector<BBLineGump*> lines = stageBoard()->lines();
    const auto top = std::find(lines.begin(), lines.end(), stageBoard()->topLine());
    return int32_t(top - lines.begin());
}
BBMessageGump* longPost() { return findMessageWindow(kFirstPosting); }
FightingStyleGump* fightingStyle() { return FightingStyleGump::current(); }
OptionsGump* optionsWindow() { return static_cast<OptionsGump*>(topLevelOfKind(GumpKind::OptionsGump)); }
ScrollBarGump* optionsBar()
{
    for (CGump* child = optionsWindow() ? optionsWindow()->firstChild() : nullptr; child; child = child->next()) {
        if (std::string_view(child->typeName()) == "scroll bar gump")
            return static_cast<ScrollBarGump*>(child);
    }
    return nullptr;
}
HtmlView* htmlChild(CGump* gump)
{
    for (CGump* child = gump ? gump->firstChild() : nullptr; child; child = child->next()) {
        if (std::string_view(child->typeName()).find("html") != std::string_view::npos)
            return static_cast<HtmlView*>(child);
    }
    return nullptr;
}
HtmlView* gumpText() { return htmlChild(topLevelOfKind(GumpKind::GenericGump)); }
HtmlView* contextHelpText() { return htmlChild(topLevelOfKind(GumpKind::ContextHelp)); }

// The conference chat's scroll bar beside one of its lists: the one whose
// left edge is nearest the list's.
ScrollBar* chatBar(int32_t listId)
{
    ChatWindow* chat = chatWindow();
    TextList* lines = chat ? chat->list(listId) : nullptr;
    ScrollBar* nearest = nullptr;
    for (CGump* child = lines ? chat->firstChild() : nullptr; child; child = child->next()) {
        if (std::string_view(child->typeName()) != "scroll bar")
            continue;
        if (!nearest || std::abs(child->x() - lines->x()) < std::abs(nearest->x() - lines->x()))
            nearest = static_cast<ScrollBar*>(child);
    }
    return nearest;
}

// A point of the control that the hit test gives to it: its middle where
// that is one, else the first found row by row.
bool reach(CGump* control, int32_t& x, int32_t& y)
{
    if (!control || !control->isVisible())
        return false;
    if (middleOf(control, x, y) && gumpHitTest(x, y, nullptr, true) == control)
        return true;
    const ScreenRect rect = control->screenRect();
    for (int32_t py = rect.top; py < rect.bottom; ++py) {
        for (int32_t px = rect.left; px < rect.right; ++px) {
            if (gumpHitTest(px, py, nullptr, true) == control) {
                x = px, y = py;
                return true;
            }
        }
    }
    return false;
}

// A scroll bar's track above or below its thumb: a point the hit test gives
// to the bar, halfway between the thumb and the arrow.
enum class Track { Above, Below };
template <typename Bar> bool trackPoint(Bar* bar, Track side, int32_t& x, int32_t& y)
{
    Thumb* knob = bar ? bar->parts().thumb() : nullptr;
    Button* arrow = bar ? (side == Track::Above ? bar->parts().upButton() : bar->parts().downButton()) : nullptr;
    if (!knob || !arrow)
        return false;
    x = bar->width() / 2;
    y = side == Track::Above ? (arrow->y() + arrow->height() + knob->y()) / 2
                             : (knob->y() + knob->height() + arrow->y()) / 2;
    bar->localToScreen(x, y);
    return gumpHitTest(x, y, nullptr, true) == bar;
}
// Where a list's or a text view's arrows stop scrolling down.
int32_t scrollEnd(TextList* list) { return list->maxScroll(); }
int32_t scrollEnd(HtmlView* view) { return view->contentHeight(); }
TextList* framedText(FramedList* frame) { return frame ? frame->list() : nullptr; }
ScrollBar* framedBar(FramedList* frame) { return frame ? frame->scrollBar() : nullptr; }

// A position of a window that is not (or no longer) there.
constexpr int32_t kGone = INT32_MIN;

bool isRepeatingButton(CGump& gump)
{
    return gump.is(GumpKind::Button) && static_cast<Button&>(gump).behaviour() == ButtonBehaviour::RepeatOnPress;
}
bool isScrollBar(CGump& gump)
{
    const std::string_view type = gump.typeName();
    return type == "scroll bar" || type == "scroll bar gump";
}
// A control by its window, its parent, its place and its art.
std::string controlName(CGump& control)
{
    CGump* window = &control;
    while (window->parent())
        window = window->parent();
    std::string name = std::string(window->typeName()) + ": " + control.typeName();
    if (control.parent() && control.parent() != window)
        name += " of " + std::string(control.parent()->typeName()) + " at " + std::to_string(control.parent()->x())
            + "," + std::to_string(control.parent()->y());
    // The buttons of a list's rows are one control, told apart from others
    // by their column and art; a hot spot, which has no art, by its place.
    const int32_t art = control.is(GumpKind::Button) ? static_cast<Button&>(control).upArt() : 0;
    name += " at " + std::to_string(control.x()) + (art ? "" : "," + std::to_string(control.y()));
    if (art)
        name += " art " + std::to_string(art);
    return name;
}
// Every repeating button inside the gump and the track of every scroll bar.
void collectRepeating(CGump& gump, std::set<std::string>& found)
{
    for (CGump* child = gump.firstChild(); child; child = child->next()) {
        if (isRepeatingButton(*child))
            found.insert(controlName(*child));
        else if (isScrollBar(*child))
            found.insert(controlName(*child) + " track");
        collectRepeating(*child, found);
    }
}

// --- The table.

class HeldRepeatSession;

// One control: the steps that open its window (none: an earlier row left it
// open), the point pressed, where the window stands and where its end is.
// A control whose press goes on to a point beyond it (an open list, a row
// dragged out of its list) names where the pointer rests.
struct HeldRow {
    const char* name;
    void (*addOpenSteps)(HeldRepeatSession& session);
    bool (*point)(int32_t& x, int32_t& y);
    int32_t (*position)();
    int32_t (*end)();
    bool (*restPoint)(int32_t& x, int32_t& y) = nullptr;
};

void addChatterAndJournalSteps(HeldRepeatSession& session);
void addTipSteps(HeldRepeatSession& session);
void addWaresSteps(HeldRepeatSession& session);
void addBillSteps(HeldRepeatSession& session);
void addPictureMenuSteps(HeldRepeatSession& session);
void addBoardSteps(HeldRepeatSession& session);
void addLongPostSteps(HeldRepeatSession& session);
void addFightingStyleSteps(HeldRepeatSession& session);
void addOptionsSteps(HeldRepeatSession& session);
void addContextHelpSteps(HeldRepeatSession& session);
void addOptionsMacroSteps(HeldRepeatSession& session);
void addOptionsFilterSteps(HeldRepeatSession& session);
void addWordListSteps(HeldRepeatSession& session);
void addPartyChatSteps(HeldRepeatSession& session);
void addHelpTextSteps(HeldRepeatSession& session);
void addHtmlGumpSteps(HeldRepeatSession& session);
void addMahjongBoardSteps(HeldRepeatSession& session);
void addSkillSteps(HeldRepeatSession& session);
void addShardListSteps(HeldRepeatSession& session);
void addChatSteps(HeldRepeatSession& session);
void addChatUsersSteps(HeldRepeatSession& session);
void addChatInputSteps(HeldRepeatSession& session);

// The rows of a scroll bar of the plain kind over a list (`bar` and `text`
// give them): its arrows and its track on either side of its thumb, from
// the list's top down and back, or from its bottom up and back.
#define SCROLL_BAR_ROW(name, open, bar, text, point, end)                                                              \
    {                                                                                                                  \
        name, open, [](int32_t& x, int32_t& y) { return point; }, [] { return (text)->scrollPos(); },                  \
            [] { return end; }                                                                                         \
    }
#define DOWN_ROWS(prefix, open, bar, text)                                                                             \
    SCROLL_BAR_ROW(prefix "DownArrow", open, bar, text, reach((bar)->parts().downButton(), x, y), scrollEnd(text)),    \
        SCROLL_BAR_ROW(prefix "UpArrow", nullptr, bar, text, reach((bar)->parts().upButton(), x, y), 0)
#define TRACK_ROWS_FROM_TOP(prefix, bar, text)                                                                         \
    SCROLL_BAR_ROW(                                                                                                    \
        prefix "TrackBelowTheThumb", nullptr, bar, text, trackPoint(bar, Track::Below, x, y), scrollEnd(text)),        \
        SCROLL_BAR_ROW(prefix "TrackAboveTheThumb", nullptr, bar, text, trackPoint(bar, Track::Above, x, y), 0)
#define SCROLL_ROWS_FROM_TOP(prefix, open, bar, text)                                                                  \
    DOWN_ROWS(prefix, open, bar, text), TRACK_ROWS_FROM_TOP(prefix, bar, text)
#define SCROLL_ROWS_FROM_BOTTOM(prefix, open, bar, text)                                                               \
    SCROLL_BAR_ROW(prefix "UpArrow", open, bar, text, reach((bar)->parts().upButton(), x, y), 0),                      \
        SCROLL_BAR_ROW(                                                                                                \
            prefix "DownArrow", nullptr, bar, text, reach((bar)->parts().downButton(), x, y), scrollEnd(text)),        \
        SCROLL_BAR_ROW(prefix "TrackAboveTheThumb", nullptr, bar, text, trackPoint(bar, Track::Above, x, y), 0),       \
        SCROLL_BAR_ROW(                                                                                                \
            prefix "TrackBelowTheThumb", nullptr, bar, text, trackPoint(bar, Track::Below, x, y), scrollEnd(text))

const HeldRow kRows[] = {
    // The journal, opened on its newest line after the stage's chatter.
    { "JournalUpArrow", addChatterAndJournalSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(journalWindow(), JournalGump::kUpArt), x, y); },
        [] { return journalRow(*journalWindow()); }, [] { return 0; } },
    { "JournalDownArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(journalWindow(), JournalGump::kDownArt), x, y); },
        [] { return journalRow(*journalWindow()); }, [] { return journalLastRow(*journalWindow()); } },
    { "JournalColumnAboveTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return journalColumnPoint(journalWindow(), Column::Top, x, y); },
        [] { return thumbShortfall(journalWindow(), journalWindow()->thumb()); }, [] { return 0; } },
    { "JournalColumnBelowTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return journalColumnPoint(journalWindow(), Column::Bottom, x, y); },
        [] { return thumbShortfall(journalWindow(), journalWindow()->thumb()); }, [] { return 0; } },
    // A tip of many lines, opened on its first.
    { "TipDownArrow", addTipSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(tipWindow(), JournalGump::kDownArt), x, y); },
        [] { return tipWindow()->firstLine(); }, [] { return int32_t(tipWindow()->lines().size()) - 1; } },
    { "TipUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(tipWindow(), JournalGump::kUpArt), x, y); },
        [] { return tipWindow()->firstLine(); }, [] { return 0; } },
    { "TipColumnBelowTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return tipColumnPoint(tipWindow(), Column::Bottom, x, y); },
        [] { return tipWindow()->firstLine(); }, [] { return int32_t(tipWindow()->lines().size()) - 1; } },
    { "TipColumnAboveTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return tipColumnPoint(tipWindow(), Column::Top, x, y); },
        [] { return tipWindow()->firstLine(); }, [] { return 0; } },
    // The previous and next tip: asked for once, the window closes.
    { "TipPreviousButton", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(tipWindow(), kTipPreviousArt), x, y); },
        [] { return int32_t(tipWindow() != nullptr); }, [] { return 0; } },
    { "TipNextButton", addTipSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(tipWindow(), kTipNextArt), x, y); },
        [] { return int32_t(tipWindow() != nullptr); }, [] { return 0; } },
    // The vendor's wares, opened on the first.
    { "ShopScrollDown", addWaresSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(vendorShop(), 0, 234, 192), x, y); },
        [] { return vendorShop()->firstVisible(); }, [] { return kWares - 1; } },
    { "ShopScrollUp", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(vendorShop(), 0, 232, 48), x, y); },
        [] { return vendorShop()->firstVisible(); }, [] { return 0; } },
    // The bill with several wares on it, shown from the first.
    { "BillScrollDown", addBillSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(vendorBill(), 0, 232, 156), x, y); },
        [] { return vendorBill()->firstVisible(); }, [] { return kBilledWares - 1; } },
    { "BillScrollUp", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(vendorBill(), 0, 232, 50), x, y); },
        [] { return vendorBill()->firstVisible(); }, [] { return 0; } },
    // The ware of the bill's first row: up to the vendor's stock, and back
    // off the bill.
    { "BillPlus", nullptr, [](int32_t& x, int32_t& y) { return reach(billRowButton(BillGump::kPlusArt), x, y); },
        [] { return billQuantity(); }, billLimit },
    { "BillMinus", nullptr, [](int32_t& x, int32_t& y) { return reach(billRowButton(BillGump::kMinusArt), x, y); },
        [] { return billQuantity(); }, [] { return 0; } },
    // A menu of pictures, shown from the first.
    { "PictureMenuRightArrow", addPictureMenuSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(pictureMenu(), 0, 261, 61), x, y); },
        [] { return pictureMenu()->firstVisible(); }, [] { return kPictures - 1; } },
    { "PictureMenuLeftArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(pictureMenu(), 0, 22, 61), x, y); },
        [] { return pictureMenu()->firstVisible(); }, [] { return 0; } },
    // The board's postings, listed from the first.
    { "BoardDownArrow", addBoardSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(stageBoard(), 0, 356, 320), x, y); }, boardTopIndex,
        [] { return int32_t(stageBoard()->lines().size()) - 1; } },
    { "BoardUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(stageBoard(), 0, 356, 144), x, y); }, boardTopIndex,
        [] { return 0; } },
    // A long posting, read from its first line.
    { "PostingDownArrow", addLongPostSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(longPost(), JournalGump::kDownArt), x, y); },
        [] { return longPost()->body().firstShown; }, [] { return longPost()->body().lineCount() - 1; } },
    { "PostingUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(longPost(), JournalGump::kUpArt), x, y); },
        [] { return longPost()->body().firstShown; }, [] { return 0; } },
    // The fighting style's sliders, each nudged to either end.
    { "FightingStyleFirstSliderRight", addFightingStyleSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(fightingStyle(), 0, 198, 108), x, y); },
        [] { return fightingStyle()->thumbA()->x(); }, [] { return fightingStyle()->thumbA()->maxX(); } },
    { "FightingStyleFirstSliderLeft", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(fightingStyle(), 0, 81, 108), x, y); },
        [] { return fightingStyle()->thumbA()->x(); }, [] { return fightingStyle()->thumbA()->minX(); } },
    { "FightingStyleSecondSliderRight", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(fightingStyle(), 0, 198, 150), x, y); },
        [] { return fightingStyle()->thumbB()->x(); }, [] { return fightingStyle()->thumbB()->maxX(); } },
    { "FightingStyleSecondSliderLeft", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(fightingStyle(), 0, 81, 150), x, y); },
        [] { return fightingStyle()->thumbB()->x(); }, [] { return fightingStyle()->thumbB()->minX(); } },
    // A help text, shown from its top.
    SCROLL_ROWS_FROM_TOP("HelpText", addHelpTextSteps, framedBar(helpTextPopup()), framedText(helpTextPopup())),
    // A server gump's text view, shown from its top.
    SCROLL_ROWS_FROM_TOP("GumpText", addHtmlGumpSteps, gumpText()->scrollBar(), gumpText()),
    // The context help window's text, from its top.
    SCROLL_ROWS_FROM_TOP("ContextHelp", addContextHelpSteps, contextHelpText()->scrollBar(), contextHelpText()),
    // The options window's rows on its first tab, from the first, by its
    // scroll bar.
    { "OptionsRowsDownArrow", addOptionsSteps,
        [](int32_t& x, int32_t& y) { return reach(optionsBar()->parts().downButton(), x, y); },
        [] { return optionsWindow()->firstVisibleRow(); }, [] { return optionsWindow()->rowCount(); } },
    { "OptionsRowsUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(optionsBar()->parts().upButton(), x, y); },
        [] { return optionsWindow()->firstVisibleRow(); }, [] { return 0; } },
    { "OptionsRowsTrackBelowTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return trackPoint(optionsBar(), Track::Below, x, y); },
        [] { return optionsWindow()->firstVisibleRow(); }, [] { return optionsWindow()->rowCount(); } },
    { "OptionsRowsTrackAboveTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return trackPoint(optionsBar(), Track::Above, x, y); },
        [] { return optionsWindow()->firstVisibleRow(); }, [] { return 0; } },
    // Its macros, shown from the first, and the actions of the last, from
    // its first.
    { "OptionsNextMacro", addOptionsMacroSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(optionsWindow(), 2469), x, y); },
        [] { return optionsWindow()->currentMacro(); }, [] { return kMacros - 1; } },
    { "MacroActionsDownArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(optionsWindow()->actionList()->downButton(), x, y); },
        [] { return optionsWindow()->actionList()->rowsAbove(); },
        [] { return int32_t(optionsWindow()->actionList()->rows().size()) - 1; } },
    { "MacroActionsUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(optionsWindow()->actionList()->upButton(), x, y); },
        [] { return optionsWindow()->actionList()->rowsAbove(); }, [] { return 0; } },
    // The first action's list of actions, open while the button is held
    // below it.
    { "MacroActionListBelow", nullptr,
        [](int32_t& x, int32_t& y) {
            MacroListGump* list = optionsWindow()->actionList();
            return !list->rows().empty() && reach(list->rows().front()->actionField(), x, y);
        },
        [] { return openList() ? openList()->firstRow() : kGone; },
        [] { return openList() ? openList()->itemCount() - openList()->shownRows() : kGone; },
        [](int32_t&, int32_t& y) {
            y += 40 + 14 * kMacroListRows;
            return true;
        } },
    { "OptionsPreviousMacro", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(optionsWindow(), 2466), x, y); },
        [] { return optionsWindow()->currentMacro(); }, [] { return 0; } },
    // Its lists of ignored names and filtered words, from their first rows.
    { "IgnoredNamesDownArrow", addOptionsFilterSteps,
        [](int32_t& x, int32_t& y) { return reach(optionsWindow()->ignoreList()->downButton(), x, y); },
        [] { return optionsWindow()->ignoreList()->firstShownIndex(); },
        [] { return optionsWindow()->ignoreList()->rowCount() - 1; } },
    { "IgnoredNamesUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(optionsWindow()->ignoreList()->upButton(), x, y); },
        [] { return optionsWindow()->ignoreList()->firstShownIndex(); }, [] { return 0; } },
    { "FilterWordsDownArrow", addWordListSteps,
        [](int32_t& x, int32_t& y) { return reach(optionsWindow()->wordList()->downButton(), x, y); },
        [] { return optionsWindow()->wordList()->firstShownIndex(); },
        [] { return optionsWindow()->wordList()->rowCount() - 1; } },
    { "FilterWordsUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(optionsWindow()->wordList()->upButton(), x, y); },
        [] { return optionsWindow()->wordList()->firstShownIndex(); }, [] { return 0; } },
    // The party chat, which shows its newest line: its scroll bar of the
    // plain kind.
    SCROLL_ROWS_FROM_BOTTOM(
        "PartyChat", addPartyChatSteps, framedBar(currentPartyChat()), framedText(currentPartyChat())),
    // The conference chat's messages and its users, each list showing the
    // newest.
    SCROLL_ROWS_FROM_BOTTOM(
        "ChatMessages", addChatSteps, chatBar(ChatList::kMessages), chatWindow()->list(ChatList::kMessages)),
    SCROLL_ROWS_FROM_BOTTOM(
        "ChatUsers", addChatUsersSteps, chatBar(ChatList::kUsers), chatWindow()->list(ChatList::kUsers)),
    // A skill of the first group, opened, dragged below the list, which
    // scrolls on under it.
    { "SkillDraggedBelowTheList", addSkillSteps,
        [](int32_t& x, int32_t& y) {
            SkillGump* window = playerSkillGump();
            if (!window || window->topRow() != 0 || window->rows().size() < 2)
                return false;
            x = SkillGump::kListLeft + 40;
            y = SkillGump::kListTop + SkillGump::kRowHeight + SkillGump::kRowHeight / 2;
            window->localToScreen(x, y);
            return gumpHitTest(x, y, nullptr, true) == window;
        },
        [] { return playerSkillGump()->topRow(); }, [] { return int32_t(playerSkillGump()->rows().size()) - 1; },
        [](int32_t&, int32_t& y) {
            int32_t bottom = playerSkillGump()->listBottom() + 10;
            int32_t left = 0;
            playerSkillGump()->localToScreen(left, bottom);
            y = bottom;
            return true;
        } },
    // The mahjong board's log, opened on the newest line.
    { "MahjongLogColumnAboveTheThumb", addMahjongBoardSteps,
        [](int32_t& x, int32_t& y) { return journalColumnPoint(mahjongLog(), Column::Top, x, y); },
        [] { return thumbShortfall(mahjongLog(), mahjongLog()->thumb()); }, [] { return 0; } },
    { "MahjongLogColumnBelowTheThumb", nullptr,
        [](int32_t& x, int32_t& y) { return journalColumnPoint(mahjongLog(), Column::Bottom, x, y); },
        [] { return thumbShortfall(mahjongLog(), mahjongLog()->thumb()); }, [] { return 0; } },
    // Logged out, on the way in again: the list of shards, from the first.
    { "ShardListDownArrow", addShardListSteps,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(shardList(), kChoiceDownArt), x, y); },
        [] { return shardList()->firstVisible(); }, [] { return shardList()->count() - 1; } },
    { "ShardListUpArrow", nullptr,
        [](int32_t& x, int32_t& y) { return reach(repeatingButton(shardList(), kChoiceUpArt), x, y); },
        [] { return shardList()->firstVisible(); }, [] { return 0; } },
};

#undef SCROLL_ROWS_FROM_BOTTOM
#undef SCROLL_ROWS_FROM_TOP
#undef TRACK_ROWS_FROM_TOP
#undef DOWN_ROWS
#undef SCROLL_BAR_ROW

class HeldRepeatSession final : public StageScenario {
public:
    HeldRepeatSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    using StageScenario::addLogOutSteps;
    using StageScenario::click;
    using StageScenario::doubleClick;
    using StageScenario::findOnScreen;
    using StageScenario::post;
    using StageScenario::rightClick;
    using StageScenario::settled;
    using StageScenario::step;
    using StageScenario::type;
    using StageScenario::window;

    void started(ClientSession& session) override
    {
        fastClock().setSpeedUp(kSpeedUp);
        StageScenario::started(session);
    }

private:
    // The clock the stage's sessions run on: while a press is held the
    // program sees its time pass as ever, and the test does not wait for it.
    static test::FastClock& fastClock() { return static_cast<test::FastClock&>(platform::clock()); }

    // The left button down at the point for kHoldMs, the pointer a pixel
    // off now and then and resting between, as a hand holds it; moved on to
    // the row's resting point first where it has one.
    void hold(const HeldRow& row, int32_t x, int32_t y)
    {
        const uint32_t now = platform::clock().tickMs();
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::LeftButtonDown, 1, 0, x, y });
        int32_t restX = x, restY = y;
        if (row.restPoint && row.restPoint(restX, restY)) {
            window().scheduleMessage(now + 100, { MessageKind::MouseMove, 1, 0, (x + restX) / 2, (y + restY) / 2 });
            window().scheduleMessage(now + 200, { MessageKind::MouseMove, 1, 0, restX, restY });
            x = restX;
            y = restY;
        }
        window().scheduleMessage(now + 150, { MessageKind::MouseMove, 1, 0, x + 1, y });
        window().scheduleMessage(now + 1600, { MessageKind::MouseMove, 1, 0, x, y });
        window().scheduleMessage(now + 2900, { MessageKind::MouseMove, 1, 0, x, y + 1 });
        window().scheduleMessage(now + 3400, { MessageKind::MouseMove, 1, 0, x, y });
        window().scheduleMessage(now + kHoldMs, { MessageKind::LeftButtonUp, 0, 0, x, y });
        m_releaseAt = now + kHoldMs;
    }

    void addRowSteps(const HeldRow& row)
    {
        if (row.addOpenSteps)
            row.addOpenSteps(*this);
        step(
            row.name, [] { fastClock().setWaitless(true); },
            [this, &row] {
                int32_t x = 0, y = 0;
                return settled(row.point(x, y));
            });
        step(
            row.name,
            [this, &row] {
                int32_t x = 0, y = 0;
                row.point(x, y);
                g_pressX = x;
                g_pressY = y;
                noteHeld(x, y);
                m_start = row.position();
                m_reached = m_start;
                m_end = row.end();
                hold(row, x, y);
            },
            [this, &row] {
                // A window the release closes (an open list) shows its end
                // up to the release.
                if (const int32_t now = row.position(); now != kGone) {
                    m_reached = now;
                    m_end = row.end();
                }
                if (int32_t(platform::clock().tickMs() - m_releaseAt) < 0 || !settled(true))
                    return false;
                fastClock().setWaitless(false);
                const int32_t reached = m_reached;
                const int32_t end = m_end;
                if (m_start == end)
                    say(std::string(row.name) + ": was at its end before the press");
                else if (reached == end)
                    say(std::string(row.name) + ": repeated to its end");
                else
                    say(std::string(row.name) + ": stopped at " + std::to_string(reached) + " (from "
                        + std::to_string(m_start) + "), short of its end at " + std::to_string(end));
                return true;
            });
    }

    // The control the hit test gives the press to, and every repeating
    // control of its window.
    void noteHeld(int32_t x, int32_t y)
    {
        CGump* hit = gumpHitTest(x, y, nullptr, true);
        if (!hit)
            return;
        if (isRepeatingButton(*hit))
            m_held.insert(controlName(*hit));
        else if (isScrollBar(*hit))
            m_held.insert(controlName(*hit) + " track");
        CGump* window = hit;
        while (window->parent())
            window = window->parent();
        collectRepeating(*window, m_walked);
    }

    void addSteps() override
    {
        for (const HeldRow& row : kRows)
            addRowSteps(row);
        step("the repeating controls of the walked windows", nullptr, [this] {
            std::string missed;
            for (const std::string& control : m_walked) {
                if (!m_held.count(control))
                    missed += "\n  " + control;
            }
            say(std::to_string(m_walked.size()) + " repeating controls in the walked windows, not held:"
                + (missed.empty() ? std::string(" none") : missed));
            return true;
        });
        addQuitStep();
    }

    uint32_t m_releaseAt = 0;
    int32_t m_start = 0;
    int32_t m_reached = 0;
    int32_t m_end = 0;
    std::set<std::string> m_walked;
    std::set<std::string> m_held;
};

void sayWord(HeldRepeatSession& session, const char16_t* word)
{
    session.type(std::string(word, word + std::char_traits<char16_t>::length(word)) + "\r");
}

// A right click in the middle of a window, which closes it.
void closeByRightClick(HeldRepeatSession& session, CGump* window)
{
    int32_t x = 0, y = 0;
    if (middleOf(window, x, y))
        session.rightClick(x, y);
}

void clickAt(HeldRepeatSession& session, CGump* window, int32_t localX, int32_t localY)
{
    if (!window)
        return;
    window->localToScreen(localX, localY);
    session.click(localX, localY);
}

void addChatterAndJournalSteps(HeldRepeatSession& session)
{
    session.step(
        "the stage's chatter", [&session] { sayWord(session, kLinesWord); },
        [] { return app_test::journalHolds("Line " + std::to_string(kJournalLines) + " of the chatter"); });
    session.step(
        "the journal from the menubar",
        [&session] {
            CGump* bar = gumpManager().menubar;
            int32_t x = 0, y = 0;
            if (isValidGump(bar) && middleOf(static_cast<Menubar*>(bar)->button(3), x, y))
                session.click(x, y);
        },
        [] { return journalWindow() != nullptr; });
}

void addTipSteps(HeldRepeatSession& session)
{
    session.step(
        "the journal closed", [&session] { closeByRightClick(session, journalWindow()); },
        [] { return journalWindow() == nullptr; });
    session.step(
        "a long tip", [&session] { sayWord(session, kTipWord); },
        [] { return tipWindow() && int32_t(tipWindow()->lines().size()) >= kTipLines; });
}

void addWaresSteps(HeldRepeatSession& session)
{
    session.step(
        "the vendor's wares", [&session] { sayWord(session, kWaresWord); },
        [] { return vendorShop() && vendorShop()->rowView(0) && vendorShop()->rowView(0)->isVisible(); });
}

// The wares shown first and those shown after three clicks on the list's
// down arrow, each put on the bill by a double click on its row.
void addBillSteps(HeldRepeatSession& session)
{
    for (int32_t ware = 0; ware < kBilledWares; ++ware) {
        if (ware == kBilledWares / 2) {
            for (int32_t i = 0; i < kBilledWares / 2; ++i) {
                session.step(
                    "the wares scrolled a row",
                    [&session] {
                        int32_t x = 0, y = 0;
                        if (reach(repeatingButton(vendorShop(), 0, 234, 192), x, y))
                            session.click(x, y);
                    },
                    [&session, i] { return session.settled(vendorShop()->firstVisible() == i + 1); });
            }
        }
        const int32_t row = ware % (kBilledWares / 2);
        session.step(
            "a ware on the bill",
            [&session, row] {
                int32_t x = ShopGump::kListLeft + 80;
                int32_t y = ShopGump::kListTop + 20 + row * (ShopGump::kMinimumRowHeight + ShopGump::kSeparatorHeight);
                vendorShop()->localToScreen(x, y);
                session.doubleClick(x, y);
            },
            [&session, ware] {
                return session.settled(vendorBill() && int32_t(vendorShop()->shoppingList().size()) == ware + 1);
            });
    }
}

void addPictureMenuSteps(HeldRepeatSession& session)
{
    session.step(
        "the shop closed", [&session] { closeByRightClick(session, vendorShop()); },
        [] { return vendorShop() == nullptr; });
    session.step(
        "a menu of pictures", [&session] { sayWord(session, kPictureMenuWord); },
        [] { return pictureMenu() != nullptr; });
}

void addBoardSteps(HeldRepeatSession& session)
{
    session.step(
        "the menu closed", [&session] { closeByRightClick(session, pictureMenu()); },
        [] { return pictureMenu() == nullptr; });
    session.step(
        "the board's postings", [&session] { sayWord(session, kPostingsWord); },
        [] { return stageBoard() && int32_t(stageBoard()->lines().size()) >= kPostings; });
}

// The posting is read while the board stands: a board closed lets go of
// its postings.
void addLongPostSteps(HeldRepeatSession& session)
{
    session.step(
        "a long posting", [&session] { sayWord(session, kLongPostWord); },
        [] { return longPost() && longPost()->body().lineCount() == kPostLines; });
}

// The window the layout of the last run left open, its second style chosen,
// which shows both sliders.
void addFightingStyleSteps(HeldRepeatSession& session)
{
    session.step(
        "the posting closed", [&session] { closeByRightClick(session, longPost()); },
        [] { return longPost() == nullptr; });
    session.step(
        "the board closed", [&session] { closeByRightClick(session, stageBoard()); },
        [] { return stageBoard() == nullptr; });
    session.step(
        "the second fighting style", [&session] { clickAt(session, fightingStyle(), 151 + 5, 64 + 5); },
        [] { return fightingStyle() && fightingStyle()->thumbB() && fightingStyle()->thumbB()->isVisible(); });
}

void clickTab(HeldRepeatSession& session, int32_t tab)
{
    int32_t x = 0, y = 0;
    if (optionsWindow() && OptionsGump::tabPlace(tab, optionsWindow()->width(), x, y))
        clickAt(session, optionsWindow(), x + 5, y + 5);
}

// The menubar's "< ? >" button.
void addContextHelpSteps(HeldRepeatSession& session)
{
    session.step(
        "the server gump closed", [&session] { closeByRightClick(session, topLevelOfKind(GumpKind::GenericGump)); },
        [] { return topLevelOfKind(GumpKind::GenericGump) == nullptr; });
    session.step(
        "the context help",
        [&session] {
            CGump* bar = gumpManager().menubar;
            int32_t x = 0, y = 0;
            if (isValidGump(bar) && middleOf(static_cast<Menubar*>(bar)->button(7), x, y))
                session.click(x, y);
        },
        [] { return contextHelpText() && contextHelpText()->scrollBar(); });
}

void addOptionsSteps(HeldRepeatSession& session)
{
    session.step(
        "the context help closed", [&session] { closeByRightClick(session, topLevelOfKind(GumpKind::ContextHelp)); },
        [] { return topLevelOfKind(GumpKind::ContextHelp) == nullptr; });
    session.step(
        "the options window",
        [&session] {
            session.post({ MessageKind::Command, command::kOptions, 0, 0, 0 });
        },
        [] { return optionsWindow() != nullptr; });
}

void addOptionsMacroSteps(HeldRepeatSession& session)
{
    session.step(
        "the macro tab", [&session] { clickTab(session, OptionsGump::kMacroTab); },
        [] { return optionsWindow()->group() == OptionsGump::kMacroTab; });
}

void addOptionsFilterSteps(HeldRepeatSession& session)
{
    session.step(
        "the filter tab", [&session] { clickTab(session, OptionsGump::kFilterTab); },
        [] { return optionsWindow()->group() == OptionsGump::kFilterTab; });
}

// The list of words takes the place of its button once that is clicked.
void addWordListSteps(HeldRepeatSession& session)
{
    session.step(
        "the list of words", [&session] { clickAt(session, optionsWindow(), 122 + 5, 141 + 5); },
        [] { return optionsWindow()->wordList()->group() == OptionsGump::kFilterTab; });
}

// Invited by the woman, the invitation taken, the chat opened by its key
// and filled by her.
void addPartyChatSteps(HeldRepeatSession& session)
{
    session.step(
        "the options closed", [&session] { closeByRightClick(session, optionsWindow()); },
        [] { return optionsWindow() == nullptr; });
    session.step(
        "invited to the party", [&session] { session.type("party\r"); },
        [] { return partyTable().isInvitationPending(); });
    session.step(
        "in the party", [&session] { session.type("/accept\r"); },
        [] { return partyTable().memberSerial(0) == fixture::kSceneWomanSerial; });
    session.step(
        "the party chat", [&session] { test::pressKey(session.window(), platform::vk::function(11)); },
        [] { return currentPartyChat() != nullptr; });
    session.step(
        "her talk", [&session] { sayWord(session, kPartyTalkWord); },
        [] { return framedText(currentPartyChat()) && framedText(currentPartyChat())->lineCount() > kPartyLines; });
}

// Shown before the options window's: closing that window gives every
// setting of it again, and giving the help setting at all, whatever its
// value, switches help texts off.
void addHelpTextSteps(HeldRepeatSession& session)
{
    session.step(
        "the fighting style closed", [&session] { closeByRightClick(session, fightingStyle()); },
        [] { return fightingStyle() == nullptr; });
    // The text shows round the pointer and goes when the pointer leaves it.
    session.step(
        "the pointer in the middle",
        [&session] {
            session.post({ MessageKind::MouseMove, 0, 0, 300, 200 });
        },
        [&session] { return session.settled(true); });
    session.step(
        "a long help text", [&session] { sayWord(session, kHelpTextWord); }, [] { return helpTextPopup() != nullptr; });
}

void addHtmlGumpSteps(HeldRepeatSession& session)
{
    session.step(
        "the help text closed", [&session] { closeByRightClick(session, helpTextPopup()); },
        [] { return helpTextPopup() == nullptr; });
    session.step(
        "a server gump with a long text", [&session] { sayWord(session, kHtmlGumpWord); },
        [] { return gumpText() && gumpText()->scrollBar(); });
}

// The conference chat from the menubar, and lines typed into it that the
// stage's robot says back.
void addChatSteps(HeldRepeatSession& session)
{
    session.step(
        "the party chat closed", [&session] { closeByRightClick(session, currentPartyChat()); },
        [] { return currentPartyChat() == nullptr; });
    session.step(
        "the conference chat",
        [&session] {
            CGump* bar = gumpManager().menubar;
            int32_t x = 0, y = 0;
            if (isValidGump(bar) && middleOf(static_cast<Menubar*>(bar)->button(5), x, y))
                session.click(x, y);
        },
        [] { return chatWindow() && chatWindow()->list(ChatList::kUsers)->lineCount() > 1; });
    addChatInputSteps(session);
    session.step(
        "lines said in the chat",
        [&session] {
            for (int32_t i = 1; i <= kChatLines; ++i)
                session.type("chat line " + std::to_string(i) + "\r");
        },
        [] { return chatWindow()->list(ChatList::kMessages)->lineCount() > 2 * kChatLines; });
}

void addChatInputSteps(HeldRepeatSession& session)
{
    session.step(
        "the chat's input line",
        [&session] {
            int32_t x = 0, y = 0;
            if (middleOf(chatWindow()->list(ChatList::kInput), x, y))
                session.click(x, y);
        },
        [&session] { return session.settled(true); });
}

void addChatUsersSteps(HeldRepeatSession& session)
{
    addChatInputSteps(session);
    session.step(
        "a crowd", [&session] { session.type("crowd\r"); },
        [] { return chatWindow()->list(ChatList::kUsers)->lineCount() > kCrowd; });
}

void addShardListSteps(HeldRepeatSession& session)
{
    session.addLogOutSteps();
    // The account entry, clicked past its end, keeps the name the menu shows.
    session.step(
        "the account again",
        [&session] {
            session.click(530, 357);
            session.type("\tsecret\r");
        },
        [] { return shardList() && shardList()->count() > kMoreShards; });
}

// The skill window from the menubar, its first group opened by a click on
// its header.
void addSkillSteps(HeldRepeatSession& session)
{
    session.step(
        "the chat closed by its button",
        [&session] {
            CGump* close = nullptr;
            for (CGump* child = chatWindow() ? chatWindow()->firstChild() : nullptr; child; child = child->next()) {
                if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kChatCloseArt)
                    close = child;
            }
            int32_t x = 0, y = 0;
            if (reach(close, x, y))
                session.click(x, y);
        },
        [] { return chatWindow() == nullptr; });
    session.step(
        "the skill window",
        [&session] {
            CGump* bar = gumpManager().menubar;
            int32_t x = 0, y = 0;
            if (isValidGump(bar) && middleOf(static_cast<Menubar*>(bar)->button(4), x, y))
                session.click(x, y);
        },
        [] { return playerSkillGump() != nullptr; });
    session.step(
        "the first group opened",
        [&session] { clickAt(session, playerSkillGump(), SkillGump::kListLeft + 4, SkillGump::kListTop + 4); },
        [] { return playerSkillGump()->isExpanded(0); });
}

void addMahjongBoardSteps(HeldRepeatSession& session)
{
    session.step(
        "the skill window closed", [&session] { closeByRightClick(session, playerSkillGump()); },
        [] { return playerSkillGump() == nullptr; });
    session.step(
        "the stage rambles", [&session] { sayWord(session, kLongLinesWord); },
        [] { return app_test::journalHolds("Ramble " + std::to_string(kLongLines) + ":"); });
    session.step(
        "the mahjong table",
        [&session] {
            int32_t x = 0, y = 0;
            session.findOnScreen(test::kStageMahjongTable, x, y);
            session.doubleClick(x, y);
        },
        [] { return mahjongLog() != nullptr; });
}

// The player's macros, and his lists of ignored names and filtered words,
// and the layout of the last run with the fighting style window.
void writePlayersFiles(const fixture::ClientDirectory& client)
{
    // F11 opens the party chat, as in the sample set.
    std::string macros = "F11 0 0 0\r\nOpen PartyChat\r\n########\r\n";
    for (int32_t i = 1; i < kMacros; ++i) {
        macros += "F" + std::to_string(2 + i) + " 0 0 0\r\n";
        for (int32_t action = 0; action < kMacroActions; ++action)
            macros += "Open Journal\r\n";
        macros += "########\r\n";
    }
    client.write("macros.txt", macros);
    std::vector<IgnoreEntry> ignored { size_t(kListedNames), IgnoreEntry {} };
    std::vector<std::u16string> words;
    for (int32_t i = 0; i < kListedNames; ++i) {
        std::snprintf(ignored[size_t(i)].name.data(), ignored[size_t(i)].name.size(), "Pest%d", i + 1);
        ignored[size_t(i)].serial = 0x00000A00 + uint32_t(i);
        const std::string word = "bother" + std::to_string(i + 1);
        words.emplace_back(word.begin(), word.end());
    }
    client.write("ignore.lst", ignoreListBytes(ignored));
    client.write("vobscene.lst", filterWordBytes(words));
    client.write("desktop.nwb", fixture::fightingStyleLayout(fixture::kScenePlayerSerial, 330, 200));
}

[[noreturn]] void playHeldControls(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(kLinesWord, chatterPackets);
    const std::pair<const char16_t*, test::StageCue::Answer> cues[] = { { kLongLinesWord, ramblePackets },
        { kTipWord, longTipPackets }, { kWaresWord, waresPackets }, { kPictureMenuWord, pictureMenuPackets },
        { kPostingsWord, postingsPackets }, { kLongPostWord, longPostPackets }, { kPartyTalkWord, partyTalkPackets },
        { kHelpTextWord, helpTextPackets }, { kHtmlGumpWord, htmlGumpPackets } };
    for (const auto& [word, answer] : cues)
        parts.push_back(std::make_unique<test::StageCue>(word, answer));
    parts.insert(parts.begin(), std::make_unique<ChatCrowd>());
    test::StageWorld stage(std::move(parts));
    StageLog log;
    HeldRepeatSession session(stage, log);
    test::TestShardConfig config = test::stageShardConfig();
    for (int32_t i = 0; i < kMoreShards; ++i)
        config.moreShards.push_back({ "Shard " + std::to_string(i + 1), uint16_t(10 + i), 0, 10 });
    app_test::playStageScenario(directory, stage, log, session, config);
}

class HeadlessHeldRepeat : public app_test::HeadlessClientTest {
protected:
    HeadlessHeldRepeat()
        : HeadlessClientTest("600000")
    {
        writePlayersFiles(client);
        // Help texts pop up for a player whose language is not English.
        client.write("vo.cfg", "MouseThread=off\nUserLanguageCodeString=deu\n");
        client.write("langcode.iff", fixture::languageListImage({ { "deu", 'd', "German", "Germany" } }));
    }
};

std::string expectedLines()
{
    std::string lines;
    for (const HeldRow& row : kRows)
        lines += std::string(row.name) + ": repeated to its end\n";
    return lines + "[0-9]+ repeating controls in the walked windows, not held: none\n";
}

TEST_F(HeadlessHeldRepeat, EveryControlHeldForFiveSecondsRepeatsUntilItsEnd)
{
    EXPECT_EXIT(playHeldControls(client.path()), ::testing::ExitedWithCode(0), expectedLines());
}

std::vector<std::string> rowsStartingWith(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> names;
    for (const HeldRow& row : kRows) {
        for (const char* prefix : prefixes) {
            if (std::string_view(row.name).starts_with(prefix))
                names.push_back(row.name);
        }
    }
    return names;
}

// Which rows above hold a control of each kind of window of the framework's
// list; no rows: the kind holds no control that repeats while a press is
// held (found by reading where the program makes one: the repeating
// buttons, the scroll bars and their tracks, the text windows' scroll
// columns, the open lists, the skill rows dragged past their list), or the
// reason it is not walked here.
const std::vector<app_test::KindRows>& kindRows()
{
    static const std::vector<app_test::KindRows> table {
        { GumpKind::GenericGump, rowsStartingWith({ "GumpText" }) },
        // A held right press walks the player, at the walking's own pace.
        { GumpKind::WorldView, {} },
        { GumpKind::GameAreaEdge, {} },
        { GumpKind::SpeechLine, {} },
        { GumpKind::Paperdoll, {} },
        { GumpKind::PartyGump, {} },
        { GumpKind::PartyChat, rowsStartingWith({ "PartyChat" }) },
        { GumpKind::ContextHelp, rowsStartingWith({ "ContextHelp" }) },
        { GumpKind::OverheadText, {} },
        { GumpKind::DamageNumbers, {} },
        { GumpKind::DragGump, {} },
        { GumpKind::ChatWindow, rowsStartingWith({ "ChatMessages", "ChatUsers" }) },
        // The GM's chat and the messenger's windows open over the messenger
        // service, which this session does not reach: their lists' scroll
        // bars are the chat set's and the plain kind's, their text views the
        // server gump's, each walked above.
        { GumpKind::GmChatWindow, {} },
        { GumpKind::ChatControl, rowsStartingWith({ "ChatMessages", "ChatUsers" }) },
        { GumpKind::MessengerWindow, {} },
        { GumpKind::MessengerList, {} },
        { GumpKind::MessengerWebPage, {} },
        { GumpKind::ControlGump, rowsStartingWith({ "PartyChat", "HelpText", "GumpText", "ContextHelp" }) },
        { GumpKind::ContainerGump, {} },
        { GumpKind::TextWindow, rowsStartingWith({ "Journal" }) },
        { GumpKind::TipsWindow, rowsStartingWith({ "Tip" }) },
        // A thumb is dragged; the presses beside it are the column's and the
        // track's rows.
        { GumpKind::Thumb, {} },
        { GumpKind::StackGump, {} },
        { GumpKind::ShopGump, rowsStartingWith({ "Shop" }) },
        { GumpKind::BillGump, rowsStartingWith({ "Bill" }) },
        { GumpKind::Button,
            rowsStartingWith({ "JournalUpArrow", "JournalDownArrow", "TipUpArrow", "TipDownArrow", "TipPrevious",
                "TipNext", "Shop", "Bill", "PictureMenu", "Board", "Posting", "FightingStyle", "OptionsNextMacro",
                "OptionsPreviousMacro", "MacroActionsDownArrow", "MacroActionsUpArrow", "IgnoredNames", "FilterWords",
                "ShardList" }) },
        // Its stat locks and the skills' scroll buttons step once a click.
        { GumpKind::StatusGump, {} },
        { GumpKind::TargetGump, {} },
        { GumpKind::SkillGump, rowsStartingWith({ "SkillDragged" }) },
        { GumpKind::CourseGump, {} },
        // Character creation's panels and the profession's skills are the
        // shard list's kind of list of choices.
        { GumpKind::CharCreation, {} },
        // The style lists scroll while the pointer rests beyond them with
        // the button up (a press chooses and closes them): the open list's
        // step of the macro editor's row.
        { GumpKind::RaceChange, {} },
        { GumpKind::OptionsGump,
            rowsStartingWith({ "OptionsRows", "OptionsNextMacro", "OptionsPreviousMacro", "MacroAction", "IgnoredNames",
                "FilterWords" }) },
        { GumpKind::ToggleControl, {} },
        { GumpKind::InputControl, rowsStartingWith({ "MacroActionList" }) },
        { GumpKind::UnicodeInputControl, {} },
        { GumpKind::Book, {} },
        { GumpKind::Spellbook, {} },
        { GumpKind::AbilityBook, {} },
        { GumpKind::MacroCommand, rowsStartingWith({ "MacroActionList" }) },
        { GumpKind::BulletinBoard, rowsStartingWith({ "Board" }) },
        { GumpKind::BulletinLine, {} },
        { GumpKind::BulletinMessage, rowsStartingWith({ "Posting" }) },
        { GumpKind::FightingStyle, rowsStartingWith({ "FightingStyle" }) },
        { GumpKind::Missile, {} },
        { GumpKind::Sign, {} },
        // Its shade buttons step once a click.
        { GumpKind::HuePicker, {} },
        { GumpKind::EditList, rowsStartingWith({ "IgnoredNames" }) },
        { GumpKind::UnicodeEditList, rowsStartingWith({ "FilterWords" }) },
        { GumpKind::SpellIcon, {} },
        { GumpKind::SkillIcon, {} },
        { GumpKind::AbilityIcon, {} },
        { GumpKind::WaitingGump, {} },
        { GumpKind::Radar, {} },
        { GumpKind::Trade, {} },
        { GumpKind::Tooltip, {} },
        { GumpKind::Profile, {} },
        { GumpKind::Escalate, {} },
        { GumpKind::PointerGump, {} },
        { GumpKind::SkillLock, {} },
        { GumpKind::EquipInfo, {} },
        // The designer's component text is the server gump's kind of text
        // view; the designer needs a house being designed.
        { GumpKind::HouseDesign, {} },
        { GumpKind::ItemProperties, {} },
        { GumpKind::ItemPropertiesIcon, {} },
        { GumpKind::ListBox, rowsStartingWith({ "MacroActionList" }) },
        { GumpKind::MahjongBoard, rowsStartingWith({ "MahjongLog" }) },
        { GumpKind::TextGump, rowsStartingWith({ "MahjongLog" }) },
        { GumpKind::NamePlate, {} },
        { GumpKind::AcctLogin, rowsStartingWith({ "ShardList" }) },
    };
    return table;
}

TEST(EveryWindowKindHeld, SaysWhichRowsHoldItsRepeatingControls)
{
    std::set<std::string> rows;
    for (const HeldRow& row : kRows)
        rows.insert(row.name);
    app_test::expectEveryKindSaysItsRows(kindRows(), rows);
}

} // namespace held_repeat
} // namespace
