// Every window that composes only while its look changes shows each change a
// player can see: the real program runs headless on the sample data against
// the test server's stage. Row by row, one window's look is changed the way
// the program meets it (a key typed, a packet of the server, a scroll, a
// hover, a click, a timer); once nothing on the desktop has appeared, gone,
// moved or changed its look key for a few updates, the picture shown is
// compared, pixel for pixel, with the one the program shows after composing
// the whole picture, as for a window uncovered on the desktop. A window whose
// look moved without its look key stays stale on the screen and differs.
// All rows share one session: the login window's rows at the main menu, the
// rest in the world.
//
// Throughout, every shown gump that answers a look key is noted by its type
// (its type name and its kinds): the session ends by naming each keyed type
// it saw that no row changed and that is not one whose look never changes
// after it is made; a window that comes to keep a look key must be walked
// here too. A type said never to change is watched to hold to that.

#include "app/frame_present.h"
#include "app/main_window.h"
#include "data/skill_values.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "fixtures/language_files.h"
#include "frontend/main_menu.h"
#include "gfx/screen_rect.h"
#include "gump/button.h"
#include "gump/control_gump.h"
#include "gump/text_list.h"
#include "gump/thumb.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/input_control.h"
#include "gump/toggle_control.h"
#include "gump/unicode_input_control.h"
#include "mahjong/mahjong_board_gump.h"
#include "messenger/chat_window.h"
#include "messenger/context_help_window.h"
#include "messenger/gm_chat_window.h"
#include "messenger/help_index.h"
#include "messenger/message_lists.h"
#include "messenger/messenger_window.h"
#include "messenger/messenger_windows.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "support/desktop_targets.h"
#include "support/shown_picture.h"
#include "support/stage_mahjong.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "windows/container_gump.h"
#include "windows/journal_gump.h"
#include "windows/menubar.h"
#include "windows/option_items.h"
#include "windows/options_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_table.h"
#include "windows/quest_pointer.h"
#include "windows/radar_gump.h"
#include "windows/shop_gump.h"
#include "windows/skill_gump.h"
#include "windows/skill_lock_button.h"
#include "windows/status_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "help_window_links.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace look_keys {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// Updates in a row in which no shown gump appeared, went, moved or changed
// its look key before the picture is compared; a frame must have been sent
// since the last such change too, so that it has been composed (the radar's
// centre blinks every five updates).
constexpr int32_t kStillUpdates = 2;
// How long a row waits for its change to show in the program's state
// before it compares anyway, and at least, for a click's release to be
// taken (client milliseconds).
constexpr uint32_t kLandingMs = 4000;
constexpr uint32_t kActingMs = 400;
// How long overhead texts may take to expire.
constexpr uint32_t kExpiryMs = 25000;
// The login window's account entry and its arrow.
constexpr int32_t kAccountX = 420;
constexpr int32_t kAccountY = 357;
// The full status page's minimise spot, in its own pixels.
constexpr int32_t kMinimiseSpotX = 396;
constexpr int32_t kMinimiseSpotY = 157;
// The paperdoll's options button, in its own pixels; where a press takes
// an options row's control (a box from its top, a slider from the row's
// top), and another tab's spot.
constexpr int32_t kOptionsButtonX = 185 + 10;
constexpr int32_t kOptionsButtonY = 71 + 4;
constexpr int32_t kControlPressX = 3;
constexpr int32_t kSliderPress = 30;
constexpr int32_t kOtherOptionsTab = 1;
constexpr int32_t kTabPressX = 20;
constexpr int32_t kTabPressY = 30;
// Where a press takes a messenger list's row, from its left.
constexpr int32_t kRowPressX = 40;
// Where the pointer rests while a row is read: the game area's lower left,
// away from every window the rows open.
constexpr int32_t kRestX = 30;
constexpr int32_t kRestY = 440;
// The values the server reports in the rows, each told apart from the
// stage's own.
constexpr uint16_t kReportedHits = 61;
constexpr uint16_t kBarHits = 23;
constexpr char kReportedTitle[] = "Tester the Watched";
constexpr char kReportedLine[] = "A line the journal shows.";
constexpr int32_t kJournalLines = 30;
constexpr uint16_t kReportedSkill = 3;
constexpr uint16_t kReportedSkillValue = 777;
constexpr uint32_t kPackedItemSerial = 0x40000581;
constexpr uint16_t kPackedX = 70;
constexpr uint16_t kPackedY = 80;
constexpr uint16_t kWomanHue = 0x0030;
constexpr uint16_t kNarrowFont = 3;
constexpr char kFirstTip[] = "A tip of the stage.";
constexpr char kSecondTip[] = "Another tip, in its place.";
// The party chat's lines once the player said four to the party: its
// title, and each line with the woman's answer.
constexpr int32_t kPartyChatLines = 9;
// The sample macros' keys of the party chat, the mail and the chat, and
// how far the party chat's grip is dragged.
constexpr int32_t kPartyChatKey = 11;
constexpr int32_t kMailKey = 9;
constexpr int32_t kChatKey = 8;
constexpr int32_t kPartyGrowth = 60;

// A gump's type as the walk names it: its type name and the kinds of the
// framework's list it is.
std::string typeOf(CGump& gump)
{
    std::string kinds;
    for (int32_t kind = 0; kind < int32_t(GumpKind::Count); ++kind) {
        if (gump.is(GumpKind(kind)))
            kinds += (kinds.empty() ? "" : ",") + test::gumpKindName(kind);
    }
    return std::string(gump.typeName()) + (kinds.empty() ? "" : " [" + kinds + "]");
}

// What one shown gump looked like to the framework in an update.
struct ShownLook {
    uint64_t id;
    ScreenRect bounds;
    bool keyed;
    uint64_t key;
    std::string type;

    bool operator==(const ShownLook& other) const
    {
        return id == other.id && bounds == other.bounds && keyed == other.keyed && key == other.key;
    }
};

void gatherLooks(CGump* gump, std::vector<ShownLook>& looks)
{
    if (!isValidGump(gump) || !gump->isVisible())
        return;
    ShownLook look { gump->instanceId(), gump->composedBounds(), false, 0, typeOf(*gump) };
    look.keyed = gump->lookKey(look.key);
    looks.push_back(look);
    for (CGump* child = gump->firstChild(); child && isValidGump(child); child = child->next())
        gatherLooks(child, looks);
}

std::vector<ShownLook> shownLooks()
{
    std::vector<ShownLook> looks;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        gatherLooks(gump, looks);
    return looks;
}

// The first shown descendant of the gump with this type name.
CGump* findChild(CGump* gump, const char* typeName)
{
    for (CGump* child = gump ? gump->firstChild() : nullptr; child && isValidGump(child); child = child->next()) {
        if (!child->isVisible())
            continue;
        if (std::string(child->typeName()) == typeName)
            return child;
        if (CGump* found = findChild(child, typeName))
            return found;
    }
    return nullptr;
}

// The first shown gump of the desktop with this type name, its windows'
// children among them.
CGump* findShown(const char* typeName)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!gump->isVisible())
            continue;
        if (std::string(gump->typeName()) == typeName)
            return gump;
        if (CGump* found = findChild(gump, typeName))
            return found;
    }
    return nullptr;
}

Menubar* menubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

StatusGump* statusWindow() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }

ContainerGump* backpackWindow()
{
    Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
    return pack && pack->isContainer() ? findContainerGump(static_cast<ContainerItem&>(*pack)) : nullptr;
}

ShopGump* shop() { return findShopGump(test::kStageVendorSerial); }

SkillLockButton* firstLock()
{
    return static_cast<SkillLockButton*>(findChild(playerSkillGump(), "skill lock button"));
}

test::WirePacket tipPacket(const std::string& text)
{
    return fixture::ServerPacket(0xA6).u8(0).u32(1).u16(uint16_t(text.size())).text(text, text.size()).bytes();
}

// The keyed types whose look is made once and never changes after: what a
// row could change of them is none.
const std::map<std::string, const char*>& unchangingTypes()
{
    static const std::map<std::string, const char*> types {
        { "MainMenu gump", "its face is drawn once, when the screen is made" },
        { "AcctLogin gump [AcctLogin]", "its frame is drawn once; its entries and arrow answer for themselves" },
        { "map gump [WorldView]", "it has no pixels of its own" },
        { "GameAreaEdgeGump [GameAreaEdge]", "drawn for the game area's size, which the session keeps" },
    };
    return types;
}

class LookKeysSession final : public StageScenario {
public:
    LookKeysSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    void updated() override
    {
        std::vector<ShownLook> looks = shownLooks();
        for (const ShownLook& look : looks) {
            if (!look.keyed)
                continue;
            m_keyedTypes.insert(look.type);
            // A type said never to change keeps its look key while the rows
            // run.
            const auto last = std::find_if(m_lastLooks.begin(), m_lastLooks.end(),
                [&look](const ShownLook& earlier) { return earlier.id == look.id; });
            if (m_inRow && last != m_lastLooks.end() && last->key != look.key && unchangingTypes().count(look.type))
                m_changedUnchanging.insert(look.type);
        }
        m_stillUpdates = looks == m_lastLooks ? m_stillUpdates + 1 : 0;
        if (m_stillUpdates == 0)
            m_framesAtChange = m_session->presenter.framesSent();
        m_lastLooks = std::move(looks);
        StageScenario::updated();
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // The looks of the shown gumps of these types, by gump.
    static std::map<uint64_t, ShownLook> looksOf(const std::vector<std::string>& types)
    {
        std::map<uint64_t, ShownLook> found;
        for (const ShownLook& look : shownLooks()) {
            if (look.keyed && std::find(types.begin(), types.end(), look.type) != types.end())
                found.emplace(look.id, look);
        }
        return found;
    }

    // One row: `act` makes the change to a gump of each of `types`; once
    // `landed` holds (or a while has passed) and the desktop has stood
    // still, the picture shown is compared with a whole composition. The
    // row says whether the change came, for each of its types whether a
    // gump of it changed its look (appeared, went, moved or took a new look
    // key), and how many pixels differed.
    void row(const char* name, std::vector<std::string> types, std::function<void()> act, std::function<bool()> landed,
        uint32_t landingMs = kLandingMs)
    {
        step(
            name,
            [this, types, act] {
                m_looksBefore = looksOf(types);
                m_actedAt = platform::clock().tickMs();
                m_inRow = true;
                act();
            },
            [this, name, types, landed, landingMs] {
                const uint32_t sinceAct = platform::clock().tickMs() - m_actedAt;
                if (sinceAct < kActingMs || (!landed() && sinceAct <= landingMs) || m_stillUpdates < kStillUpdates
                    || m_session->presenter.framesSent() == m_framesAtChange)
                    return false;
                m_inRow = false;
                // A change that never came shows nothing to compare.
                const bool didLand = landed();
                std::string line = std::string(name) + (didLand ? ":" : ": the change never came;");
                bool allChanged = didLand;
                for (const std::string& type : types) {
                    const bool changed = lookMoved(type);
                    if (changed)
                        m_walkedTypes.insert(type);
                    allChanged = allChanged && changed;
                    line += " " + type + (changed ? " changed," : " unchanged,");
                }
                const test::ShownPicture shown = test::shownPicture(display());
                // What the desktop does for a window uncovered: the whole
                // picture composed and sent.
                m_session->mainWindow.handleMessage({ MessageKind::Paint, 0, 0, 0, 0 });
                const int64_t differing = test::differingPixels(shown, test::shownPicture(display()));
                if (differing != 0)
                    test::keepPicture(shown, std::string("look_keys_") + name + ".png");
                say(line + " " + std::to_string(differing) + " pixels differ from a whole composition");
                ++m_rows;
                if (!allChanged || differing != 0)
                    m_failedRows += std::string(" ") + name;
                return true;
            });
    }

    void send(std::vector<test::WirePacket> packets) { m_server->sendToWorldSoon(std::move(packets)); }
    void rest() { moveTo(kRestX, kRestY); }
    void restStep(const char* name)
    {
        step(
            name, [this] { rest(); }, [this] { return settled(true); });
    }
    void moveOnto(CGump* gump)
    {
        if (!gump)
            return;
        const ScreenRect rect = gump->screenRect();
        moveTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    void clickAt(CGump* gump, int32_t dx, int32_t dy)
    {
        int32_t x = 0, y = 0;
        pointOf(gump, dx, dy, x, y);
        click(x, y);
    }

    // A key as a keyboard sends it: the key, the character it types, the
    // key let go.
    void stroke(uint16_t key, uint16_t character)
    {
        post({ MessageKind::KeyDown, key, 1, 0, 0 });
        if (character)
            post({ MessageKind::Char, character, 1, 0, 0 });
        post({ MessageKind::KeyUp, key, platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
    }
    void erase() { stroke(platform::vk::kBackspace, platform::vk::kBackspace); }

    static Button* loginArrow()
    {
        auto* login = static_cast<AcctLoginGump*>(findShown("AcctLogin gump"));
        return login ? login->arrow() : nullptr;
    }

    // The Context Help window at the main menu: a link followed, Back to the
    // index, words typed into its search entry.
    void addHelpSteps()
    {
        const std::string view = "html gump [ControlGump]";
        const std::string entry = "UnicodeInputControl gump [UnicodeInputControl]";
        step(
            "the help from F1", [this] { stroke(platform::vk::kF1, 0); },
            [] { return contextHelpWindow() != nullptr; });
        restStep("the pointer away from the help");
        row(
            "HelpLinkFollowed", { view },
            [this] {
                int32_t x = 0, y = 0;
                if (app_test::helpLinkPoint(u"?1", x, y))
                    click(x, y);
            },
            [] { return !helpState().history.empty() && helpState().history.front().value == 1; });
        row(
            "HelpBackToTheIndex", { view },
            [this] { clickMiddleOf(contextHelpWindow()->button(ContextHelpCommand::kBack)); },
            [] { return helpState().history.front().kind == HelpPageKind::kIndex; });
        step(
            "the help's search entry",
            [this] { clickMiddleOf(contextHelpWindow()->button(ContextHelpCommand::kSearch)); },
            [] { return contextHelpWindow()->searchEntry() != nullptr; });
        restStep("the pointer away from the search");
        row(
            "HelpSearchLetterTyped", { entry }, [this] { type("w"); }, [] { return true; });
        row(
            "HelpSearchLetterErased", { entry }, [this] { erase(); }, [] { return true; });
        step(
            "the help closed", [this] { rightClickFace(contextHelpWindow()); },
            [] { return contextHelpWindow() == nullptr; });
    }

    // The options window from the paperdoll: a box ticked, a slider moved,
    // the rows scrolled, another tab chosen. The window answers no look key
    // (every composition draws its face), so its own rows compare the
    // picture alone; its thumb answers for itself.
    void addOptionsSteps()
    {
        step(
            "the options from the paperdoll",
            [this] { clickAt(findPaperdoll(*player()), kOptionsButtonX, kOptionsButtonY); },
            [] { return openOptionsWindow() != nullptr; });
        restStep("the pointer at rest by the options");
        row(
            "OptionsBoxTicked", {}, [this] { pressOptionRow(0, 3); }, [this] { return optionsFaceChanged(); });
        row(
            "OptionsSliderMoved", {}, [this] { pressOptionRow(1, kSliderPress); },
            [this] { return optionsFaceChanged(); });
        row(
            "OptionsRowsScrolled", { "Thumb gump [Thumb]" },
            [this] {
                auto* bar = static_cast<ScrollBarGump*>(findChild(openOptionsWindow(), "scroll bar gump"));
                m_faceAtAct = openOptionsWindow()->page(0)->pixels;
                clickMiddleOf(bar ? bar->parts().downButton() : nullptr);
            },
            [this] { return openOptionsWindow()->firstVisibleRow() == 1 && optionsFaceChanged(); });
        row(
            "OptionsTabChosen", {},
            [this] {
                int32_t x = 0, y = 0;
                OptionsGump::tabPlace(kOtherOptionsTab, openOptionsWindow()->width(), x, y);
                m_faceAtAct = openOptionsWindow()->page(0)->pixels;
                clickAt(openOptionsWindow(), x + kTabPressX, y + kTabPressY);
            },
            [this] { return openOptionsWindow()->currentTab() == kOtherOptionsTab && optionsFaceChanged(); });
        step(
            "the options closed", [this] { rightClickFace(openOptionsWindow()); },
            [] { return openOptionsWindow() == nullptr; });
    }
    // A press on the current tab's row `index` of the first shown, `fromTop`
    // pixels below its top, on its control.
    void pressOptionRow(size_t index, int32_t fromTop)
    {
        OptionsGump* options = openOptionsWindow();
        const std::vector<OptionItem*> rows = options->tabRows();
        m_faceAtAct = options->page(0)->pixels;
        int32_t top = OptionsGump::kRowsTop;
        for (size_t i = size_t(options->firstVisibleRow()); i < index && i < rows.size(); ++i)
            top += rows[i]->height();
        clickAt(options, OptionItem::kControlX + kControlPressX, top + fromTop);
    }
    bool optionsFaceChanged() const
    {
        OptionsGump* options = openOptionsWindow();
        return options && options->page(0)->pixels != m_faceAtAct;
    }

    // The messenger's windows from the sample data's F9, against the
    // stage's messenger service: the mail list's group opened, a mail read,
    // a reply whose body takes a letter and loses it, the list minimised to
    // its icon and back, the address book's row chosen; the game master's
    // chat, whose lines come in as the player writes.
    void addMessengerSteps()
    {
        step(
            "the Messages window from its key", [this] { stroke(platform::vk::function(kMailKey), 0); },
            [] { return mailList() && !mailRows("group row").empty(); });
        restStep("the pointer at rest by the Messages window");
        row(
            "MailGroupOpened", { "message list [ControlGump]", "group row [ControlGump]", "message row [ControlGump]" },
            [this] { pressRow(mailRows("group row")[0]); }, [] { return mailRows("message row").size() == 2; });
        row(
            "MailRead", { "read message gump [MessengerWindow,ControlGump]", "message row [ControlGump]" },
            [this] { pressRow(mailRows("message row")[0]); }, [] { return readMessageWindow() != nullptr; });
        row(
            "MailReplyOpened", { "send message gump [MessengerWindow,ControlGump]" },
            [this] { clickMiddleOf(readMessageWindow()->messengerButton(MessengerButton::Reply)); },
            [] { return sendWindow() != nullptr; });
        step(
            "the reply's body", [this] { clickMiddleOf(sendWindow()->body()); },
            [] { return gumpFocus() == sendWindow()->body(); });
        restStep("the pointer at rest by the reply");
        row(
            "MailBodyLetterTyped", { "html gump [ControlGump]" },
            [this] {
                m_bodyBefore = sendWindow()->body()->text();
                type("w");
            },
            [this] { return sendWindow()->body()->text() != m_bodyBefore; });
        row(
            "MailBodyLetterErased", { "html gump [ControlGump]" },
            [this] {
                m_bodyBefore = sendWindow()->body()->text();
                erase();
            },
            [this] { return sendWindow()->body()->text() != m_bodyBefore; });
        step(
            "the reply closed", [this] { clickMiddleOf(sendWindow()->messengerButton(MessengerButton::Close)); },
            [] { return sendWindow() == nullptr; });
        step(
            "the mail closed",
            [this] { clickMiddleOf(readMessageWindow()->messengerButton(MessengerButton::Close)); },
            [] { return readMessageWindow() == nullptr; });
        restStep("the pointer at rest by the mail list");
        row(
            "MailListMinimised", { "messages gump [MessengerWindow,MessengerList,ControlGump]" },
            [this] { clickMiddleOf(messageListWindow()->messengerButton(MessengerButton::Minimise)); },
            [] { return messageListWindow()->isMinimised(); });
        row(
            "MailListRestored", { "messages gump [MessengerWindow,MessengerList,ControlGump]" },
            [this] {
                const ScreenRect icon = messageListWindow()->screenRect();
                test::heldDoubleClickAt(window(), (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
            },
            [] { return !messageListWindow()->isMinimised(); });
        row(
            "AddressBookOpened", { "addresses gump [MessengerWindow,ControlGump]", "address list [ControlGump]" },
            [this] { clickMiddleOf(messageListWindow()->messengerButton(MessengerButton::Addresses)); },
            [] { return addressBookWindow() && !addressBookWindow()->list()->rows().empty(); });
        restStep("the pointer at rest by the address book");
        row(
            "AddressChosen", { "address list [ControlGump]", "address row [ControlGump]" },
            [this] { pressRow(addressBookWindow()->list()->rows()[0]); },
            [] { return addressBookWindow()->list()->selectedIndex() >= 0; });
        step(
            "the address book closed",
            [this] { clickMiddleOf(addressBookWindow()->messengerButton(MessengerButton::Close)); },
            [] { return addressBookWindow() == nullptr; });
        step(
            "the Messages window closed",
            [this] { clickMiddleOf(messageListWindow()->messengerButton(MessengerButton::Close)); },
            [] { return messageListWindow() == nullptr; });

        row(
            "GmChatAsked", { "messenger prompt [MessengerWindow,ControlGump]" }, [this] { type("gm\r"); },
            [] { return findShown("messenger prompt") != nullptr; });
        row(
            "GmChatOpened", { "text list [ChatControl]", "scroll bar [ChatControl]", "text pane [ChatControl]" },
            [this] {
                auto* prompt = static_cast<MessengerWindow*>(findShown("messenger prompt"));
                clickMiddleOf(prompt->messengerButton(MessengerButton::Ok));
            },
            [] { return gmChatWindow() && gmChatWindow()->chatList()->lineCount() > 0; });
        step(
            "the GM chat's entry", [this] { clickMiddleOf(gmChatWindow()->entryLine()); },
            [] { return gumpFocus() == gmChatWindow()->entryLine(); });
        restStep("the pointer at rest by the GM chat");
        row(
            "GmChatLetterTyped", { "text list [ChatControl]" }, [this] { type("m"); },
            [] { return gmChatWindow()->entryLine()->editText() == u"m"; });
        row(
            "GmChatAnswered", { "text list [ChatControl]" }, [this] { type("y horse ran off\r"); },
            [] {
                const auto& lines = gmChatWindow()->chatList()->lines();
                return !lines.empty() && lines.back().text.find(u"my horse ran off") != std::u16string::npos;
            });
        step(
            "the GM chat closed", [this] { clickMiddleOf(gmChatWindow()->closeButton()); },
            [] { return gmChatWindow() == nullptr; });
    }

    // The conference chat from the sample data's F8: its window opens in
    // the lobby, a letter is typed on its input line and a line said there
    // is answered.
    void addChatSteps()
    {
        row(
            "ChatOpened", { "normal gump [ChatWindow,ControlGump]" }, [this] { stroke(platform::vk::function(kChatKey), 0); },
            [] {
                return chatWindow() && chatWindow()->list(ChatList::kUsers)->lineCount() >= 3
                    && chatWindow()->list(ChatList::kMessages)->lineCount() > 0;
            });
        step(
            "the chat's input line", [this] { clickMiddleOf(chatWindow()->list(ChatList::kInput)); },
            [] { return gumpFocus() == chatWindow()->list(ChatList::kInput); });
        restStep("the pointer at rest by the chat");
        row(
            "ChatLetterTyped", { "text list [ChatControl]" }, [this] { type("h"); },
            [] { return chatWindow()->list(ChatList::kInput)->editText() == u"h"; });
        row(
            "ChatLineAnswered", { "text list [ChatControl]" }, [this] { type("ello robot\r"); },
            [] {
                const auto& lines = chatWindow()->list(ChatList::kMessages)->lines();
                return !lines.empty() && lines.back().text == u"Robot: You said: hello robot";
            });
        step(
            "the chat closed", [this] { clickMiddleOf(chatWindow()->closeButton()); },
            [] { return chatWindow() == nullptr; });
    }

    // A press on a list row's first cell.
    void pressRow(CGump* row)
    {
        int32_t x = kRowPressX, y = kListRowHeight / 2;
        row->localToScreen(x, y);
        click(x, y);
    }
    static MessageListControl* mailList()
    {
        MessageListWindow* window = messageListWindow();
        return window ? window->list() : nullptr;
    }
    static std::vector<CGump*> mailRows(const char* typeName)
    {
        std::vector<CGump*> rows;
        if (MessageListControl* list = mailList()) {
            for (CGump* row : list->rows())
                if (std::string(row->typeName()) == typeName)
                    rows.push_back(row);
        }
        return rows;
    }

    void addMainMenuSteps() override
    {
        const std::vector<std::string> entry { "InputControl gump [InputControl]" };
        const std::vector<std::string> button { "Button gump [Button]" };
        step("the main menu", nullptr,
            [this] { return settled(findShown("MainMenu gump") && !findShown("Splash gump") && loginArrow()); });
        row(
            "LoginArrowHovered", button, [this] { moveOnto(loginArrow()); }, [] { return true; });
        addHelpSteps();
        step(
            "the account entry clicked",
            [this] {
                click(kAccountX, kAccountY);
                m_actedAt = platform::clock().tickMs();
            },
            [this] { return platform::clock().tickMs() - m_actedAt > 500 && settled(true); });
        restStep("the pointer away from the login window");
        row(
            "AccountEntryLetterTyped", entry, [this] { type("q"); }, [] { return true; });
        row(
            "PasswordEntryLetterTyped", entry,
            [this] {
                stroke(platform::vk::kTab, '\t');
                type("x");
            },
            [] { return true; });
        // Both entries hold text: the arrow flashes.
        row(
            "LoginArrowFlashes", button, [] {},
            [this] {
                uint64_t key = 0;
                return loginArrow() && loginArrow()->lookKey(key) && m_looksBefore.count(loginArrow()->instanceId())
                    && m_looksBefore.at(loginArrow()->instanceId()).key != key;
            });
        row(
            "PasswordEntryLetterErased", entry, [this] { erase(); }, [] { return true; });
        row(
            "AccountEntryLetterErased", entry,
            [this] {
                stroke(platform::vk::kTab, '\t');
                erase();
            },
            [] { return true; });
    }

    void addSteps() override
    {
        const std::vector<std::string> button { "Button gump [Button]" };
        const std::vector<std::string> speech { "normal gump [SpeechLine]" };
        step(
            "in the world", [this] { rest(); }, [this] { return settled(menubar() != nullptr); });
        row(
            "SpeechLineLetterTyped", speech, [this] { type("a"); }, [] { return true; });
        row(
            "SpeechLineLetterErased", speech, [this] { erase(); }, [] { return true; });
        row(
            "MenubarButtonHovered", button, [this] { moveOnto(menubar()->button(kMenubarJournal)); },
            [] { return true; });
        row(
            "MenubarFolded", { "menubar", "ToggleControl gump [ToggleControl]" },
            [this] { clickMiddleOf(menubar()->toggle()); }, [] { return !menubar()->isUnfolded(); });
        row(
            "MenubarUnfolded", { "menubar", "ToggleControl gump [ToggleControl]" },
            [this] { clickMiddleOf(menubar()->toggle()); }, [] { return menubar()->isUnfolded(); });

        step(
            "the paperdoll from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarPaperdoll)); },
            [] { return player() && findPaperdoll(*player()); });
        step(
            "the status page from the paperdoll",
            [this] { clickAt(findPaperdoll(*player()), kStatusButtonX, kStatusButtonY); },
            [] { return statusWindow() && !statusWindow()->isMinimised(); });
        restStep("the pointer at rest by the status page");
        row(
            "StatusPageHitsReported", { "status gump [StatusGump]" },
            [this] {
                send({ test::statusPacket(fixture::kScenePlayerSerial, m_stage.playerName(), kReportedHits, 90, 60) });
            },
            [] { return statusWindow() && statusWindow()->record().hits == kReportedHits; });
        row(
            "PaperdollTitleReported", { "paperdoll gump [Paperdoll]" },
            [this] { send({ test::openPaperdollPacket(fixture::kScenePlayerSerial, kReportedTitle, 0) }); },
            [] { return player() && findPaperdoll(*player()) && findPaperdoll(*player())->title() == kReportedTitle; });
        step(
            "the status page minimised to its bar", [this] { clickAt(statusWindow(), kMinimiseSpotX, kMinimiseSpotY); },
            [] { return statusWindow() && statusWindow()->isMinimised(); });
        restStep("the pointer at rest by the status bar");
        row(
            "StatusBarHitsReported", { "status gump [StatusGump]" },
            [this] { send({ test::hitsPacket(fixture::kScenePlayerSerial, kBarHits, 90) }); },
            [] { return player() && player()->hits == kBarHits; });

        addOptionsSteps();
        step(
            "the paperdoll closed", [this] { rightClickFace(findPaperdoll(*player())); },
            [] { return !findPaperdoll(*player()); });
        step(
            "the status bar closed", [this] { rightClickFace(statusWindow()); },
            [] { return statusWindow() == nullptr; });
        step(
            "the journal from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarJournal)); },
            [] { return findShown("text gump") != nullptr; });
        restStep("the pointer at rest by the journal");
        row(
            "JournalLinesReported", { "text gump [TextWindow]", "Thumb gump [Thumb]" },
            [this] {
                std::vector<test::WirePacket> lines;
                for (int32_t line = 1; line < kJournalLines; ++line)
                    lines.push_back(test::systemLinePacket("Line " + std::to_string(line) + " of the journal."));
                lines.push_back(test::systemLinePacket(kReportedLine));
                send(lines);
            },
            [] { return app_test::journalHolds(kReportedLine); });
        row(
            "JournalScrolledUp", { "text gump [TextWindow]", "Thumb gump [Thumb]" },
            [this] {
                auto* journal = static_cast<JournalGump*>(findShown("text gump"));
                clickMiddleOf(childButtonWithArt(journal, JournalGump::kUpArt));
            },
            [this] { return lookMoved("Thumb gump [Thumb]"); });
        step(
            "the journal closed", [this] { rightClickFace(findShown("text gump")); },
            [] { return findShown("text gump") == nullptr; });

        step(
            "the skills from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarSkills)); },
            [] { return playerSkillGump() && !playerSkillGump()->isMinimised(); });
        restStep("the pointer at rest by the skills");
        row(
            "SkillValueReported", { "skill gump [SkillGump]" },
            [this] {
                send({ fixture::ServerPacket(0x3A)
                           .u8(0xDF)
                           .u16(kReportedSkill)
                           .u16(kReportedSkillValue)
                           .u16(kReportedSkillValue)
                           .u8(0)
                           .u16(1000)
                           .bytes() });
            },
            [] { return skillValues().value[kReportedSkill] == kReportedSkillValue; });
        row(
            "SkillCapsShown", { "skill gump [SkillGump]", "ToggleControl gump [ToggleControl]" },
            [this] { clickMiddleOf(findChild(playerSkillGump(), "ToggleControl gump")); },
            [this] { return lookMoved("ToggleControl gump [ToggleControl]"); });
        // The first group opened shows its skills' lock buttons.
        const std::string lock = "skill lock button [SkillLock]";
        row(
            "SkillGroupOpened", { "skill gump [SkillGump]" },
            [this] { clickAt(playerSkillGump(), SkillGump::kListLeft + 4, SkillGump::kListTop + 4); },
            [] { return playerSkillGump()->isExpanded(0) && firstLock() != nullptr; });
        restStep("the pointer at rest by the opened group");
        row(
            "SkillLockClicked", { lock },
            [this] {
                m_lockedSkill = firstLock()->skill();
                m_lockBefore = skillValues().lock[size_t(m_lockedSkill)];
                clickMiddleOf(firstLock());
            },
            [this] { return skillValues().lock[size_t(m_lockedSkill)] != m_lockBefore; });
        row(
            "SkillLockReported", { lock },
            [this] {
                const uint16_t value = skillValues().value[size_t(m_lockedSkill)];
                // The next state after the one the click gave.
                m_lockReported = uint8_t((skillValues().lock[size_t(m_lockedSkill)] + 1) % 3);
                send({ fixture::ServerPacket(0x3A)
                           .u8(0xDF)
                           .u16(uint16_t(m_lockedSkill))
                           .u16(value)
                           .u16(value)
                           .u8(m_lockReported)
                           .u16(1000)
                           .bytes() });
            },
            [this] { return skillValues().lock[size_t(m_lockedSkill)] == m_lockReported; });
        step(
            "the skills closed", [this] { rightClickFace(playerSkillGump()); },
            [] { return playerSkillGump() == nullptr; });

        step(
            "the backpack from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarBackpack)); },
            [] { return backpackWindow() != nullptr; });
        restStep("the pointer at rest by the backpack");
        row(
            "BackpackItemReported", { "container gump [ContainerGump]" },
            [this] {
                send({ test::containerItemPacket(fixture::kSceneBackpackSerial,
                    { kPackedItemSerial, fixture::kSampleBoardsGraphic, 1, kPackedX, kPackedY }, 0) });
            },
            [] { return findItemBySerial(kPackedItemSerial) != nullptr; });
        row(
            "BackpackItemHovered", { "container gump [ContainerGump]" },
            [this] {
                int32_t x = kPackedX + 4, y = kPackedY + 4;
                backpackWindow()->localToScreen(x, y);
                moveTo(x, y);
            },
            [] { return true; });
        step(
            "the backpack closed", [this] { rightClickFace(backpackWindow()); },
            [] { return backpackWindow() == nullptr; });

        step(
            "the radar from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarMap)); },
            [] { return openRadarGump() != nullptr; });
        restStep("the pointer at rest by the radar");
        row(
            "RadarCentreBlinks", { "radar gump [Radar]" }, [] {}, [this] { return lookMoved("radar gump [Radar]"); });
        step(
            "the radar closed",
            [this] {
                const ScreenRect rect = openRadarGump()->screenRect();
                rightClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            },
            [] { return openRadarGump() == nullptr; });
        row(
            "QuestArrowFlashes", { "pointer gump [PointerGump]" },
            [this] {
                send({ fixture::ServerPacket(0xBA, fixture::ServerPacket::Length::Fixed)
                           .u8(1)
                           .u16(uint16_t(fixture::kSampleCentreX + 3))
                           .u16(uint16_t(fixture::kSampleCentreY - 2))
                           .bytes() });
            },
            [this] { return lookMoved("pointer gump [PointerGump]"); });
        // The player's lines are wide; the stage's own speech is narrow.
        const std::vector<std::string> barks { "bark gump [OverheadText]", "unicode bark gump [OverheadText]" };
        row(
            "OverheadTextSaid", { barks[1] }, [this] { type("Words over my head.\r"); },
            [this] { return lookMoved("unicode bark gump [OverheadText]"); });
        row(
            "OverheadTextsStacked", { barks[1] }, [this] { type("And more words.\r"); },
            [this] { return lookMoved("unicode bark gump [OverheadText]"); });
        row(
            "NarrowSpeechOverTheWoman", { barks[0] },
            [this] {
                send({ test::asciiSpeechPacket(fixture::kSceneWomanSerial, uint16_t(fixture::kSampleWomanBody), 0,
                    kWomanHue, kNarrowFont, "Mirela", "Narrow words.") });
            },
            [this, barks] { return lookMoved(barks[0]); });
        row(
            "OverheadTextsExpired", barks, [] {},
            [] { return !findShown("bark gump") && !findShown("unicode bark gump"); }, kExpiryMs);

        row(
            "TipShown", { "tips gump [TipsWindow]" }, [this] { send({ tipPacket(kFirstTip) }); },
            [] { return findShown("tips gump") != nullptr; });
        row(
            "TipReplaced", { "tips gump [TipsWindow]" }, [this] { send({ tipPacket(kSecondTip) }); },
            [this] { return lookMoved("tips gump [TipsWindow]"); });
        step(
            "the tip closed",
            [this] {
                CGump* tips = findShown("tips gump");
                const ScreenRect rect = tips ? tips->screenRect() : ScreenRect {};
                rightClick(rect.left + 30, rect.top + 30);
            },
            [] { return findShown("tips gump") == nullptr; });

        step(
            "invited into the party by speaking", [this] { type("party\r"); },
            [] { return partyTable().isInvitationPending(); });
        step(
            "the invitation accepted", [this] { type("/accept\r"); },
            [] { return partyTable().memberName(0).size() > 0; });
        step(
            "the party chat from its key",
            [this] {
                const uint16_t key = platform::vk::function(kPartyChatKey);
                post({ MessageKind::KeyDown, key, 1, 0, 0 });
                post({ MessageKind::KeyUp, key, platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
            },
            [] { return currentPartyChat() != nullptr; });
        restStep("the pointer at rest by the party chat");
        const std::string list = "text list [ControlGump]";
        const std::string scrollBar = "scroll bar [ControlGump]";
        row(
            "PartyChatLineReported", { list }, [this] { type("/Hello party.\r"); },
            [this, list] { return lookMoved(list); });
        // Lines past the window's height: the list follows them to the
        // newest, and its thumb goes down the bar.
        row(
            "PartyChatLinesPastItsHeight", { list, "Thumb gump [Thumb]" },
            [this] { type("/A second line.\r/A third line.\r/A fourth line.\r"); },
            [] {
                const TextList* lines = currentPartyChat()->list();
                return lines->lineCount() == kPartyChatLines && lines->maxScroll() > 0 && lines->scrollPos() == lines->maxScroll();
            });
        row(
            "PartyChatResized", { list, scrollBar, "text pane [ControlGump]" },
            [this] {
                const ScreenRect grip = currentPartyChat()->grip()->screenRect();
                const int32_t x = (grip.left + grip.right) / 2;
                const int32_t y = (grip.top + grip.bottom) / 2;
                test::dragAt(window(), x, y, x + 20, y + 20, x + kPartyGrowth, y + kPartyGrowth);
            },
            [this] { return lookMoved("text pane [ControlGump]"); });
        step(
            "the party chat closed", [this] { rightClickFace(currentPartyChat()); },
            [] { return currentPartyChat() == nullptr; });

        step(
            "the vendor's shop", [this] { doubleClickOnScreen(test::kStageVendorSerial); },
            [] { return shop() != nullptr; });
        restStep("the pointer at rest by the shop");
        row(
            "ShopRowChosen", { "html gump [ControlGump]" }, [this] { clickMiddleOf(findChild(shop(), "html gump")); },
            [this] { return lookMoved("html gump [ControlGump]"); });
        step(
            "the shop closed", [this] { rightClickFace(shop()); }, [] { return shop() == nullptr; });

        addMessengerSteps();
        addChatSteps();

        // The mahjong board's journal log shows the journal's lines.
        step(
            "the mahjong table", [this] { doubleClickOnScreen(test::kStageMahjongTable); },
            [] { return mahjong::openMahjongBoardGump() != nullptr; });
        restStep("the pointer at rest by the board");
        row(
            "MahjongLogLineReported", { "text gump [TextGump]" },
            [this] { send({ test::systemLinePacket("A line the board's log shows.") }); },
            [this] { return lookMoved("text gump [TextGump]"); });

        step("the end", nullptr, [this] {
            std::string unwalked;
            for (const std::string& type : m_keyedTypes) {
                if (!m_walkedTypes.count(type) && !unchangingTypes().count(type))
                    unwalked += " " + type + ";";
            }
            std::string changed;
            for (const std::string& type : m_changedUnchanging)
                changed += " " + type + ";";
            say(std::to_string(m_rows)
                + " rows; rows whose change did not show or did not compose as a whole "
                  "composition does:"
                + (m_failedRows.empty() ? std::string(" none") : m_failedRows));
            say("keyed types not walked:" + (unwalked.empty() ? std::string(" none") : unwalked));
            say("unchanging types that changed:" + (changed.empty() ? std::string(" none") : changed));
            std::string seen;
            for (const std::string& type : m_keyedTypes)
                seen += " " + type + ";";
            say("keyed types seen:" + seen);
            return true;
        });
        addQuitStep();
    }

    // Whether a gump of the type changed its look since the row began.
    bool lookMoved(const std::string& type)
    {
        const std::map<uint64_t, ShownLook> now = looksOf({ type });
        size_t before = 0;
        for (const auto& [id, look] : m_looksBefore)
            before += look.type == type;
        if (now.size() != before)
            return true;
        for (const auto& [id, look] : now) {
            const auto earlier = m_looksBefore.find(id);
            if (earlier == m_looksBefore.end() || !(earlier->second == look))
                return true;
        }
        return false;
    }

    std::vector<ShownLook> m_lastLooks;
    std::vector<uint16_t> m_faceAtAct;
    std::u16string m_bodyBefore;
    int32_t m_lockedSkill = 0;
    uint8_t m_lockBefore = 0;
    uint8_t m_lockReported = 0;
    int32_t m_stillUpdates = 0;
    bool m_inRow = false;
    int32_t m_rows = 0;
    std::string m_failedRows;
    uint64_t m_framesAtChange = 0;
    uint32_t m_actedAt = 0;
    std::map<uint64_t, ShownLook> m_looksBefore;
    std::map<uint64_t, uint64_t> m_firstKeys;
    std::set<std::string> m_keyedTypes;
    std::set<std::string> m_walkedTypes;
    std::set<std::string> m_changedUnchanging;
};

class HeadlessLookKeys : public app_test::HeadlessClientTest {
protected:
    HeadlessLookKeys()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", fixture::sampleWindowMacros());
        // The options window's first tab holds a box, a slider and a row
        // more than it shows at once after a scroll; the second tab a box.
        const std::vector<std::u16string> texts { u"Some changes take effect when the game starts again.", u"##",
            u"#TAB0", u"General", u"How the game plays.", u"Always run", u"#CHECKBOX%AlwaysRun", u"Music volume",
            u"#SLIDER[0-255]%MusicVol", u"Footstep sounds", u"#CHECKBOX%Footsteps", u"##", u"#TAB1", u"Sound",
            u"What is heard.", u"Sound effects", u"#CHECKBOX%Sound" };
        client.write(
            "options.enu", fixture::StringFileWriter("enu", 2, "options", int32_t(texts.size())).texts(texts).image());
    }
};

TEST_F(HeadlessLookKeys, EachChangeOfAWindowsLookShowsAsAWholeCompositionShowsIt)
{
    EXPECT_EXIT(app_test::playStageSessionWithMessenger<LookKeysSession>(client.path()), ::testing::ExitedWithCode(0),
        "[1-9][0-9] rows; rows whose change did not show or did not compose as a whole composition does: none\n"
        "keyed types not walked: none\n"
        "unchanging types that changed: none\n");
}

} // namespace
} // namespace look_keys
