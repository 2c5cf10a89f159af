// Windows a server opens as often as it likes, or sizes by its texts, as its
// packets open them: the families that open a window for each thing a
// packet names stand open to their bound, the lowest closing as a player's
// close would (a trade cancelled), never the window of the container a new
// one lies in but when every window holds it (then its nearest holder's
// closes); every tip goes to the one tip window; each menu and
// each text query replaces the one open, which answers as cancelled; a
// notice the server repeats is shown once; a context menu whose entry text
// is wider than the screen, or than any page, is held to the screen and its
// entries are still chosen by a click; a string picker whose choices would
// make it taller than the screen, or than any page, is held to the screen
// with its OK in reach, and a click on a choice and on OK answers.

#include "trade_windows_fixture.h"

#include "core/wide_text.h"
#include "data/server_features.h"
#include "gump/toggle_control.h"
#include "gump/gump_manager.h"
#include "windows/status_window_services.h"
#include "windows/skill_window_services.h"
#include "windows/shop_gump.h"
#include "windows/skill_gump.h"
#include "support/hostile_traffic.h"
#include "gump/window_families.h"
#include "gump/generic_gump_packets.h"
#include "gump/entry_core.h"
#include "gump/generic_gump.h"
#include "gump/input_control.h"
#include "gump/gump_test_support.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "windows/context_menu.h"
#include "windows/course_map.h"
#include "fixtures/facet_writer.h"
#include "fixtures/zlib_payload.h"
#include "fixtures/sample_reading_art.h"
#include "support/reading_window_packets.h"
#include "support/window_placement.h"
#include "support/world_packets.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/container_gump.h"
#include "windows/hue_gump.h"
#include "windows/menu_pickers.h"
#include "windows/gm_page_queue.h"
#include "windows/incoming_speech.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "windows/skill_packets.h"
#include "windows/reading_window_services.h"
#include "windows/server_window_packets.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/text_window_services.h"
#include "windows/text_query_gump.h"
#include "windows/tips_gump.h"
#include "windows/trade_gump.h"
#include "windows/window_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using fixture::ServerPacket;

constexpr uint32_t kAsker = 0x00000301;
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// A text wider than the screen, though a page could hold it.
constexpr int32_t kWideText = 3006301;

class ServerSizedWindows : public windows_test::TradeWindows {
protected:
    ServerSizedWindows()
    {
        registerProtocolHandlers();
        registerTradeWindowHandlers();
        storeCharacterListFlags(0x08);
        addMobile(kAsker, player()->x - 1, player()->y + 1);
        std::vector<std::pair<int32_t, std::string>> messages = fixture::sampleTradeMessages();
        messages.push_back({ kWideText, std::string(150, 'W') });
        const std::string image = fixture::clilocImage(messages);
        auto table = std::make_unique<ClilocTable>();
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
    }
    ~ServerSizedWindows() override { storeCharacterListFlags(0); }

    static int32_t countTopLevel(const char* typeName)
    {
        int32_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += std::string_view(gump->typeName()) == typeName ? 1 : 0;
        return count;
    }
    static void expectWholeOnScreen(CGump* gump)
    {
        EXPECT_GE(gump->x(), 0);
        EXPECT_GE(gump->y(), 0);
        EXPECT_LE(gump->x() + gump->width(), kScreenWidth);
        EXPECT_LE(gump->y() + gump->height(), kScreenHeight);
    }
    // The packets the client sent with this id since the last call.
    std::vector<windows_test::Bytes> sentWithId(uint8_t id)
    {
        std::vector<windows_test::Bytes> found;
        for (windows_test::Bytes& packet : takePackets()) {
            if (!packet.empty() && packet[0] == id)
                found.push_back(std::move(packet));
        }
        return found;
    }

    TextWindowServices textServices;
};

std::vector<uint8_t> tipPacket(uint32_t number, const std::string& text)
{
    return ServerPacket(0xA6).u8(0).u32(number).u16(uint16_t(text.size())).text(text, text.size()).bytes();
}

TEST_F(ServerSizedWindows, EveryTipTheServerSendsGoesToTheOneTipWindow)
{
    dispatch(tipPacket(1, "The first tip."));
    ASSERT_EQ(countTopLevel("tips gump"), 1);
    CGump* tip = findTopLevel("tips gump");
    const int32_t x = tip->x();
    const int32_t y = tip->y();
    for (uint32_t number = 2; number <= 60; ++number)
        dispatch(tipPacket(number, "Tip number " + std::to_string(number) + "."));
    EXPECT_EQ(countTopLevel("tips gump"), 1) << "one window, however many tips come";
    ASSERT_TRUE(isValidGump(tip));
    EXPECT_EQ(static_cast<TipsGump*>(tip)->lines(), (std::vector<std::string> { "Tip number 60." }));
    EXPECT_EQ(tip->x(), x);
    EXPECT_EQ(tip->y(), y);
}

// A tip or a notice sent again while the player writes in a query raises the
// one window of its kind, as a new window would open, over the query: the
// keyboard stays with the query, whose text goes on where it was.
TEST_F(ServerSizedWindows, ATipSentAgainLeavesTheKeyboardWithTheQueryBeingWrittenIn)
{
    const std::vector<uint8_t> notice = ServerPacket(0xA6).u8(2).u32(7).u16(9).text("A notice.", 9).bytes();
    for (const std::vector<uint8_t>& again : { tipPacket(1, "The first tip."), notice }) {
        dispatch(again);
        dispatch(windows_test::textQueryPacket(false, 12, 0x40000050));
        CGump* typing = gumpFocus();
        ASSERT_NE(typing, nullptr);
        typing->onKey('a');
        dispatch(again);
        dispatch(tipPacket(2, "The second tip."));
        ASSERT_EQ(gumpFocus(), typing) << "after tip type " << int(again[3]);
        gumpFocus()->onKey('b');
        ASSERT_EQ(countTopLevel("Stringquery gump"), 1);
        auto* query = static_cast<StringQueryGump*>(findTopLevel("Stringquery gump"));
        EXPECT_EQ(wideToUtf8String(query->entry()->shownString().c_str()), "ab");
        gumpFocus()->onKey(GumpKey::kEnter);
    }
}

// A tip, or a notice, that comes while the window of its kind lies
// minimised brings that window back from its icon, at the front, showing
// the new text: left on its icon the text would never be seen.
TEST_F(ServerSizedWindows, ATipOrNoticeThatComesWhileItsWindowIsMinimisedIsShown)
{
    for (const uint8_t type : { uint8_t(0), uint8_t(2) }) {
        SCOPED_TRACE(type == 0 ? "tip" : "notice");
        const auto tipOfType = [type](uint32_t number, const std::string& text) {
            return ServerPacket(0xA6).u8(type).u32(number).u16(uint16_t(text.size())).text(text, text.size()).bytes();
        };
        dispatch(tipOfType(1, "The first text."));
        auto* window = static_cast<TipsGump*>(gumpListHead());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->is(GumpKind::TipsWindow));
        ASSERT_EQ(window->isTip(), type == 0);
        window->minimize();
        ASSERT_TRUE(window->isMinimised());
        dispatch(tipOfType(2, "The second text."));
        ASSERT_TRUE(isValidGump(window));
        EXPECT_FALSE(window->isMinimised()) << "left on its icon";
        EXPECT_EQ(gumpListHead(), window) << "not raised";
        EXPECT_EQ(window->lines(), (std::vector<std::string> { "The second text." }));
        closeAllGumps();
    }
}

std::vector<uint8_t> menuPacket(uint32_t serial, uint16_t menuId, uint16_t firstGraphic)
{
    ServerPacket menu(0x7C);
    menu.u32(serial).u16(menuId).u8(4).text("Pick", 4).u8(2);
    menu.u16(firstGraphic).u16(0).u8(3).text("one", 3);
    menu.u16(0).u16(0).u8(3).text("two", 3);
    return menu.bytes();
}

std::vector<uint8_t> cancelledMenu(uint32_t serial, uint16_t menuId)
{
    return ServerPacket(0x7D, ServerPacket::Length::Fixed).u32(serial).u16(menuId).u16(0).u16(0).u16(0).bytes();
}

// The families a server opens one window each per serial of, fed objects the
// world holds and then their openers, as a server would send them.
class WindowFamilies : public ServerSizedWindows {
public:
    WindowFamilies()
    {
        initSpellTables();
        registerServerWindowHandlers();
        registerPaperdollHandlers();
        registerGenericGumpHandlers();
        takePackets();
    }

    // What the rows open the player's own windows with.
    void serverSends(const windows_test::Bytes& packet) { dispatch(packet); }
    // The player's press on the asker, and the request of its context menu.
    void askForContextMenu()
    {
        pointer.pressX = 300;
        pointer.pressY = 200;
        requestContextMenu(kAsker);
        takePackets();
    }
    ContainerItem* backpack() { return playerBackpack(); }
    // A single click at a local point of a window, taken once the
    // double-click time has passed.
    void clickIn(CGump* window, int32_t x, int32_t y)
    {
        window->localToScreen(x, y);
        clickAt(x, y);
        advance(kDoubleClickMs + 10);
    }

protected:
    ReadingWindowServices readingServices;
    SpellWindowServices spellServices;
    StatusWindowServices statusServices;
    SkillWindowServices skillServices;
};

using windows_test::Bytes;
using Packets = std::vector<Bytes>;

constexpr uint16_t kBackpackGraphic = 0x0E75;
constexpr uint16_t kSpellbookGraphic = 3643;
constexpr uint16_t kContainerArt = 60;

uint32_t familyItem(uint32_t index) { return 0x40002000 + index * 2; }
uint32_t familyMobile(uint32_t index) { return 0x00002000 + index; }
Bytes groundItem(uint32_t serial, uint16_t graphic)
{
    return test::worldItemPacket(serial, graphic, 1, uint16_t(fixture::kSampleCentreX + 2),
        uint16_t(fixture::kSampleCentreY + 1), 0, 0);
}
// Side by side on four tiles: one tile takes no more than kMaxMobilesPerTile.
Bytes familyMobilePacket(uint32_t index)
{
    return test::mobileIncomingPacket(familyMobile(index), 400, uint16_t(fixture::kSampleCentreX + 1 + index % 4),
        uint16_t(fixture::kSampleCentreY + 2), 0, 0, 1, {});
}

CGump* findFamilyWindow(GumpKind kind, uint32_t serial)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(kind) && gump->ownerSerial() == serial)
            return gump;
        if (gump->is(GumpKind::HuePicker) && static_cast<HueGump*>(gump)->serialOfRequest() == serial)
            return gump;
    }
    return nullptr;
}

// The windows on the desktop that say they are of the family.
int32_t familyCount(WindowFamily family)
{
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        count += gump->boundFamily() == family ? 1 : 0;
    return count;
}

uint32_t messageOf(uint32_t index) { return familyItem(index) + 1; }

// The other characters' skill lists carry no serial: window `index` shows
// its index plus one as its first skill's value.
Bytes otherSkills(uint32_t index)
{
    return ServerPacket(0x3A).u8(1).u16(1).u16(uint16_t(index + 1)).u16(0).u8(0).u16(0).bytes();
}
CGump* otherSkillWindow(uint32_t index)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->boundFamily() == WindowFamily::OtherSkillWindows
            && static_cast<SkillGump*>(gump)->shownValue(0) == int32_t(index + 1))
            return gump;
    }
    return nullptr;
}

struct FamilyCase {
    WindowFamily family;
    // The things window `index` shows, made as the server makes them, and
    // the packet that opens it.
    Packets (*things)(uint32_t index);
    Bytes (*opener)(uint32_t index);
    // The window of thing `index`, or null.
    CGump* (*find)(uint32_t index);
    // What closing the lowest sends: the trade's cancel or the dye request's
    // answer, with the first window's index.
    Bytes (*closeSends)(uint32_t index);
    // The family's window the player owns, opened as the player opens it;
    // null for a family of which the player owns none.
    CGump* (*openOwn)(WindowFamilies& desk);
};

const FamilyCase kFamilies[] = {
    { WindowFamily::Containers, [](uint32_t i) { return Packets { groundItem(familyItem(i), kBackpackGraphic) }; },
        [](uint32_t i) { return test::openContainerPacket(familyItem(i), kContainerArt); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::ContainerGump, familyItem(i)); }, nullptr,
        // The backpack, as the paperdoll's backpack opens it.
        [](WindowFamilies& desk) {
            const uint32_t backpack = desk.backpack()->serial;
            desk.serverSends(test::openContainerPacket(backpack, kContainerArt));
            return findFamilyWindow(GumpKind::ContainerGump, backpack);
        } },
    { WindowFamily::Spellbooks, [](uint32_t i) { return Packets { groundItem(familyItem(i), kSpellbookGraphic) }; },
        [](uint32_t i) { return test::openContainerPacket(familyItem(i), 0xFFFF); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::Spellbook, familyItem(i)); }, nullptr, nullptr },
    { WindowFamily::Paperdolls, [](uint32_t i) { return Packets { familyMobilePacket(i) }; },
        [](uint32_t i) { return test::openPaperdollPacket(familyMobile(i), "Someone", 0); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::Paperdoll, familyMobile(i)); }, nullptr,
        [](WindowFamilies& desk) {
            desk.serverSends(test::openPaperdollPacket(playerSerial(), "Me", 0));
            return findFamilyWindow(GumpKind::Paperdoll, playerSerial());
        } },
    { WindowFamily::Books, [](uint32_t i) { return Packets { groundItem(familyItem(i), fixture::kSampleBookGraphic) }; },
        [](uint32_t i) { return test::bookHeaderTextPacket(familyItem(i), false, false, 4, "Title", "Author"); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::Book, familyItem(i)); }, nullptr,
        // A blank book the player writes a letter into.
        [](WindowFamilies& desk) -> CGump* {
            constexpr uint32_t kOwnBook = 0x40001F10;
            desk.serverSends(groundItem(kOwnBook, fixture::kSampleBookGraphic));
            desk.serverSends(test::bookHeaderPacket(kOwnBook, true, true, 4, "", ""));
            CGump* book = findFamilyWindow(GumpKind::Book, kOwnBook);
            if (!book)
                return nullptr;
            // The first page, right of the title.
            desk.clickIn(book, BookGump::kRightTextX + 4, BookGump::kTextTop + 4);
            if (CGump* focus = gumpFocus())
                focus->onKey('H');
            return book;
        } },
    { WindowFamily::Boards, [](uint32_t i) { return Packets { groundItem(familyItem(i), fixture::kSampleBoardGraphic) }; },
        [](uint32_t i) { return test::boardOpenPacket(familyItem(i), "Board"); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::BulletinBoard, familyItem(i)); }, nullptr, nullptr },
    { WindowFamily::BoardMessages,
        [](uint32_t i) {
            return Packets { groundItem(familyItem(i), fixture::kSampleBoardGraphic),
                test::containerItemPacket(familyItem(i), { messageOf(i), fixture::kSampleMessageGraphic, 1, 10, 10 }, 0) };
        },
        [](uint32_t i) { return test::boardMessagePacket(familyItem(i), messageOf(i), "Aldo", "Hi", "noon", { "a" }); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::BulletinMessage, messageOf(i)); }, nullptr,
        // A message the player writes on a board, as its Post opens it.
        [](WindowFamilies& desk) -> CGump* {
            constexpr uint32_t kOwnBoard = 0x40001F20;
            desk.serverSends(groundItem(kOwnBoard, fixture::kSampleBoardGraphic));
            desk.serverSends(test::boardOpenPacket(kOwnBoard, "Mine"));
            BulletinBoardGump* board = findBulletinBoard(kOwnBoard);
            if (!board)
                return nullptr;
            board->composeMessage(0, u"");
            for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
                if (gump->is(GumpKind::BulletinMessage) && static_cast<BBMessageGump*>(gump)->isCompose())
                    return gump;
            }
            return nullptr;
        } },
    // Each trade's two boxes are containers the server made for it.
    { WindowFamily::Trades,
        [](uint32_t i) {
            return Packets { familyMobilePacket(i), groundItem(familyItem(i), fixture::kSampleTradeBoxGraphic),
                groundItem(familyItem(i) + 1, fixture::kSampleTradeBoxGraphic) };
        },
        [](uint32_t i) {
            return ServerPacket(0x6F)
                .u8(0)
                .u32(familyMobile(i))
                .u32(familyItem(i))
                .u32(familyItem(i) + 1)
                .u8(1)
                .text("Someone", 30)
                .bytes();
        },
        [](uint32_t i) { return findFamilyWindow(GumpKind::Trade, familyMobile(i)); },
        [](uint32_t i) { return ServerPacket(0x6F).u8(1).u32(familyItem(i)).u32(0).u32(0).u8(0).bytes(); }, nullptr },
    { WindowFamily::DyeRequests, [](uint32_t i) { return Packets { groundItem(familyItem(i), kBackpackGraphic) }; },
        [](uint32_t i) {
            return ServerPacket(0x95, ServerPacket::Length::Fixed).u32(familyItem(i)).u16(7).u16(kBackpackGraphic).bytes();
        },
        [](uint32_t i) { return findFamilyWindow(GumpKind::HuePicker, familyItem(i)); },
        [](uint32_t i) { return ServerPacket(0x95, ServerPacket::Length::Fixed).u32(familyItem(i)).u16(7).u16(3).bytes(); },
        nullptr },
    { WindowFamily::Profiles, [](uint32_t i) { return Packets { familyMobilePacket(i) }; },
        [](uint32_t i) {
            return ServerPacket(0xB8)
                .u32(familyMobile(i))
                .text("Someone", 8)
                .unicode(u"Titled")
                .unicode(u"A profile.")
                .bytes();
        },
        [](uint32_t i) { return findFamilyWindow(GumpKind::Profile, familyMobile(i)); }, nullptr,
        // The player's own, as the server answers his paperdoll's scroll.
        [](WindowFamilies& desk) {
            desk.serverSends(
                ServerPacket(0xB8).u32(playerSerial()).text("Me", 3).unicode(u"Mine").unicode(u"My profile.").bytes());
            return findFamilyWindow(GumpKind::Profile, playerSerial());
        } },
    { WindowFamily::Signs, [](uint32_t i) { return Packets { groundItem(familyItem(i), fixture::kSampleSignGraphic) }; },
        [](uint32_t i) { return test::signPacket(familyItem(i), uint16_t(fixture::kSampleSignArt), "A sign", "here"); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::Sign, familyItem(i)); }, nullptr, nullptr },
    { WindowFamily::CourseMaps, [](uint32_t i) { return Packets { groundItem(familyItem(i), fixture::kSampleMapGraphic) }; },
        [](uint32_t i) { return test::courseMapPacket(familyItem(i), 5021, { 1000, 1000, 1200, 1200, 200, 200 }); },
        [](uint32_t i) { return findFamilyWindow(GumpKind::CourseGump, familyItem(i)); }, nullptr, nullptr },
    { WindowFamily::Gumps, [](uint32_t i) { return Packets { familyMobilePacket(i) }; },
        [](uint32_t i) {
            return test::genericGumpPacket(familyMobile(i), 0x464C0000 + i, 20, 20, "{resizepic 0 0 5054 100 100}", {});
        },
        [](uint32_t i) -> CGump* {
            for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
                if (gump->is(GumpKind::GenericGump) && static_cast<GenericGump*>(gump)->senderSerial() == familyMobile(i))
                    return gump;
            }
            return nullptr;
        },
        nullptr, nullptr },
    { WindowFamily::OtherSkillWindows, [](uint32_t) { return Packets {}; }, otherSkills, otherSkillWindow, nullptr,
        nullptr },
    // Each vendor's sell list, of one of the player's things.
    { WindowFamily::Shops, [](uint32_t i) { return Packets { familyMobilePacket(i) }; },
        [](uint32_t i) {
            return ServerPacket(0x9E)
                .u32(familyMobile(i))
                .u16(1)
                .u32(familyItem(i))
                .u16(kBackpackGraphic)
                .u16(0)
                .u16(1)
                .u16(uint16_t(i + 1))
                .u16(4)
                .text("bag", 4)
                .bytes();
        },
        [](uint32_t i) -> CGump* { return findShopGump(familyMobile(i)); }, nullptr, nullptr },
};

const FamilyCase* familyCase(WindowFamily family)
{
    for (const FamilyCase& row : kFamilies) {
        if (row.family == family)
            return &row;
    }
    return nullptr;
}

// Every family of the program's table of bounds.
std::vector<WindowFamily> boundFamilies()
{
    std::vector<WindowFamily> families;
    for (const WindowFamilyBound& bound : kWindowFamilyBounds)
        families.push_back(bound.family);
    return families;
}

std::string familyName(const testing::TestParamInfo<WindowFamily>& row)
{
    return kWindowFamilyBounds[size_t(row.param)].name;
}

class EachWindowFamily : public WindowFamilies, public testing::WithParamInterface<WindowFamily> {
protected:
    // The things of windows 0 to count - 1, then their openers.
    void openFamily(const FamilyCase& family, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            for (const Bytes& packet : family.things(i))
                dispatch(packet);
        }
        takePackets();
        for (uint32_t i = 0; i < count; ++i)
            dispatch(family.opener(i));
    }
};

// One window more than the bound: the first, lowest on the desktop, makes
// room, sending what its close sends (a trade the cancel of a right click,
// a dye request the answer of its OK).
TEST_P(EachWindowFamily, StandsOpenToItsBoundTheLowestClosing)
{
    const FamilyCase* family = familyCase(GetParam());
    ASSERT_NE(family, nullptr) << "no openers for the family";
    const int32_t cap = windowFamilyCap(GetParam());
    const uint32_t count = uint32_t(cap) + 1;
    openFamily(*family, count);
    EXPECT_EQ(familyCount(GetParam()), cap);
    EXPECT_EQ(family->find(0), nullptr) << "the first made room";
    EXPECT_NE(family->find(1), nullptr);
    EXPECT_NE(family->find(count - 1), nullptr);
    const Bytes closing = family->closeSends ? family->closeSends(0) : Bytes();
    const std::vector<Bytes> sent = closing.empty() ? std::vector<Bytes>() : sentWithId(closing[0]);
    if (!closing.empty()) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(windows_test::hexOf(sent[0]), windows_test::hexOf(closing));
    }
}

// The player's own window of the family open first (the lowest once the
// others come), then one window more than the bound of others: the
// player's window stays, and the lowest of the others make room.
TEST_P(EachWindowFamily, SparesThePlayersOwnWindowTheLowestOfTheOthersClosing)
{
    const FamilyCase* family = familyCase(GetParam());
    ASSERT_NE(family, nullptr) << "no openers for the family";
    if (!family->openOwn)
        GTEST_SKIP() << "the player owns no window of this family";
    CGump* own = family->openOwn(*this);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->isPlayersOwn());
    const GumpHandle ownStays(own);
    const int32_t cap = windowFamilyCap(GetParam());
    const uint32_t count = uint32_t(cap) + 1;
    openFamily(*family, count);
    EXPECT_TRUE(ownStays) << "the player's own window closed";
    EXPECT_EQ(familyCount(GetParam()), cap);
    EXPECT_EQ(family->find(0), nullptr) << "the lowest of the others made room";
    EXPECT_NE(family->find(count - 1), nullptr);
}

// The window stands at the front: first on the desktop, or second behind
// the partner raised with it (a shop's bill).
bool standsInFront(CGump* window)
{
    CGump* head = gumpListHead();
    return head == window || (head && head->next() == window && window->partnerGump() == head);
}

// A window of the family, minimised as its minimise button lays it down,
// and its opener sent again as the server sends it: the window comes back
// from its icon at the front, or it would take the packet unseen. A family
// whose windows have no icon to lie down on is never minimised.
TEST_P(EachWindowFamily, AMinimisedWindowComesBackFromItsIconWhenItsOpenerComesAgain)
{
    const FamilyCase* family = familyCase(GetParam());
    ASSERT_NE(family, nullptr) << "no openers for the family";
    openFamily(*family, 1);
    CGump* window = family->find(0);
    ASSERT_NE(window, nullptr);
    if (window->minimisedWidth() <= 0 || window->minimisedHeight() <= 0)
        GTEST_SKIP() << window->typeName() << " has no icon to lie down on";
    window->minimize();
    ASSERT_TRUE(window->isMinimised());
    dispatch(family->opener(0));
    CGump* again = family->find(0);
    ASSERT_NE(again, nullptr) << "the opener sent again closed the window";
    EXPECT_FALSE(again->isMinimised()) << again->typeName() << " left on its icon";
    EXPECT_TRUE(standsInFront(again)) << again->typeName() << " not raised";
}

INSTANTIATE_TEST_SUITE_P(OnePerSerial, EachWindowFamily, testing::ValuesIn(boundFamilies()), familyName);

// The backpack's window is the lowest when the bound is met, and a pouch in
// the backpack opens: closing the backpack's window would forget the pouch,
// so the next lowest makes room instead.
TEST_F(WindowFamilies, AContainerInsideTheLowestWindowLeavesThatWindowOpen)
{
    const uint32_t backpack = playerBackpack()->serial;
    constexpr uint32_t kPouch = 0x40001F00;
    dispatch(test::openContainerPacket(backpack, kContainerArt));
    for (uint32_t i = 1; i < uint32_t(ContainerGump::kMaxOpen); ++i) {
        dispatch(groundItem(familyItem(i), kBackpackGraphic));
        dispatch(test::openContainerPacket(familyItem(i), kContainerArt));
    }
    ASSERT_EQ(windows_test::topLevelCount(GumpKind::ContainerGump), ContainerGump::kMaxOpen);
    dispatch(test::containerItemPacket(backpack, { kPouch, kBackpackGraphic, 1, 30, 30 }, 0));
    dispatch(test::openContainerPacket(kPouch, kContainerArt));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ContainerGump), ContainerGump::kMaxOpen);
    EXPECT_NE(findFamilyWindow(GumpKind::ContainerGump, backpack), nullptr);
    EXPECT_NE(findFamilyWindow(GumpKind::ContainerGump, kPouch), nullptr);
    EXPECT_EQ(findFamilyWindow(GumpKind::ContainerGump, familyItem(1)), nullptr) << "the next lowest made room";
}

// A chain of containers on the ground, each inside the one before, opened
// in turn from the outermost: every open window holds the container asked
// for, so none may go as the lowest. Once the bound is met the window of its
// nearest holder closes, forgetting (as the player's close does) the
// container asked for, and the windows stay within their bound; a chain
// longer than containers may nest ends where they stop.
struct ContainerChain {
    const char* name;
    int32_t levels;
};

class ContainerChains : public WindowFamilies, public testing::WithParamInterface<ContainerChain> { };

TEST_P(ContainerChains, OpenedInTurnStandWithinTheBound)
{
    const int32_t levels = GetParam().levels;
    dispatch(groundItem(familyItem(0), kBackpackGraphic));
    for (int32_t level = 1; level <= levels; ++level) {
        const test::ContentEntry entry { familyItem(uint32_t(level)), kBackpackGraphic, 1, 30, 30 };
        dispatch(test::containerItemPacket(familyItem(uint32_t(level) - 1), entry, 0));
    }
    for (int32_t level = 0; level <= levels; ++level)
        dispatch(test::openContainerPacket(familyItem(uint32_t(level)), kContainerArt));
    constexpr uint32_t kHolder = uint32_t(ContainerGump::kMaxOpen) - 1;
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::ContainerGump), ContainerGump::kMaxOpen - 1);
    EXPECT_NE(findFamilyWindow(GumpKind::ContainerGump, familyItem(0)), nullptr);
    EXPECT_NE(findFamilyWindow(GumpKind::ContainerGump, familyItem(kHolder - 1)), nullptr);
    EXPECT_EQ(findFamilyWindow(GumpKind::ContainerGump, familyItem(kHolder)), nullptr) << "the nearest holder closed";
    EXPECT_NE(findItemBySerial(familyItem(kHolder)), nullptr);
    EXPECT_EQ(findItemBySerial(familyItem(kHolder + 1)), nullptr) << "forgotten with its holder's contents";
}

INSTANTIATE_TEST_SUITE_P(Depths, ContainerChains,
    testing::Values(ContainerChain { "AsDeepAsContainersNest", kMaxContainerDepth },
        ContainerChain { "FourTimesTheBoundOfWindows", 4 * ContainerGump::kMaxOpen }),
    [](const testing::TestParamInfo<ContainerChain>& row) { return std::string(row.param.name); });

TEST_F(ServerSizedWindows, EachMenuReplacesTheOpenPickerWhichAnswersAsCancelled)
{
    struct Step {
        uint32_t serial;
        uint16_t firstGraphic;
        const char* opens;
    };
    const Step steps[] = { { 0x40000011, 0, "stringpicker gump" }, { 0x40000012, 0, "stringpicker gump" },
        { 0x40000013, uint16_t(fixture::kSampleGoodsGraphics[0]), "objpicker gump" },
        { 0x40000014, 0, "stringpicker gump" } };
    const Step* previous = nullptr;
    for (const Step& step : steps) {
        dispatch(menuPacket(step.serial, 3, step.firstGraphic));
        EXPECT_EQ(countTopLevel("stringpicker gump") + countTopLevel("objpicker gump"), 1) << step.serial;
        CGump* picker = findTopLevel(step.opens);
        ASSERT_NE(picker, nullptr) << step.serial;
        EXPECT_EQ(gumpModal(), step.firstGraphic == 0 ? picker : nullptr);
        const std::vector<windows_test::Bytes> sent = sentWithId(0x7D);
        if (!previous) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u) << step.serial;
            EXPECT_EQ(windows_test::hexOf(sent[0]), windows_test::hexOf(cancelledMenu(previous->serial, 3)));
        }
        previous = &step;
    }
}

// A query the player has not written in answers as cancelled when another
// comes and makes way for it. One he writes in keeps what he typed: the
// queries after it wait, each opening when the one before is answered, and
// one sent again while it waits waits once. So for each kind of entry: a
// text keeps its letters, a number entry its digits (which it holds as its
// value, not as text).
struct QueryEntryCase {
    const char* name;
    uint8_t style;
    // The longest text, or the largest number.
    uint32_t limit;
    const char* typed;
    // What an entry the player left alone answers.
    const char* untouched;
};

class TextQueriesOfEachStyle : public ServerSizedWindows, public testing::WithParamInterface<QueryEntryCase> { };

TEST_P(TextQueriesOfEachStyle, EachReplacesAnUntouchedOneAndWaitsForOneBeingWrittenIn)
{
    const QueryEntryCase& row = GetParam();
    const auto query = [&row](uint32_t serial) { return windows_test::textQueryPacket(false, row.limit, serial, row.style); };
    const auto reply = [](uint32_t serial, uint8_t button, const std::string& text) {
        return windows_test::hexOf(ServerPacket(0xAC)
                                       .u32(serial)
                                       .u16(7)
                                       .u8(button)
                                       .u16(uint16_t(text.size() + 1))
                                       .text(text, text.size() + 1)
                                       .bytes());
    };
    const auto openSerialIs = [&query](uint32_t serial) {
        return countTopLevel("Stringquery gump") == 1 && gumpModal() == findTopLevel("Stringquery gump")
            && static_cast<StringQueryGump*>(gumpModal())->isFromRequest(query(serial).data());
    };
    dispatch(query(0x40000021));
    dispatch(query(0x40000022));
    EXPECT_TRUE(openSerialIs(0x40000022));
    std::vector<windows_test::Bytes> sent = sentWithId(0xAC);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(windows_test::hexOf(sent[0]), reply(0x40000021, 0, row.untouched));

    for (char typed : std::string(row.typed))
        gumpFocus()->onKey(uint32_t(typed));
    dispatch(query(0x40000023));
    dispatch(query(0x40000024));
    dispatch(query(0x40000023));
    EXPECT_TRUE(openSerialIs(0x40000022)) << "the query being written in stays";
    EXPECT_EQ(wideToUtf8String(static_cast<StringQueryGump*>(gumpModal())->entry()->shownString().c_str()), row.typed);
    EXPECT_TRUE(sentWithId(0xAC).empty());

    gumpFocus()->onKey(GumpKey::kEnter);
    EXPECT_TRUE(openSerialIs(0x40000023));
    sent = sentWithId(0xAC);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(windows_test::hexOf(sent[0]), reply(0x40000022, 1, row.typed));
    gumpFocus()->onKey(GumpKey::kEnter);
    EXPECT_TRUE(openSerialIs(0x40000024));
    gumpFocus()->onKey(GumpKey::kEnter);
    EXPECT_EQ(countTopLevel("Stringquery gump"), 0) << "the query sent again while it waited waited once";
    sent = sentWithId(0xAC);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(windows_test::hexOf(sent[0]), reply(0x40000023, 1, row.untouched));
    EXPECT_EQ(windows_test::hexOf(sent[1]), reply(0x40000024, 1, row.untouched));
}

INSTANTIATE_TEST_SUITE_P(Styles, TextQueriesOfEachStyle,
    testing::Values(QueryEntryCase { "Text", StringQueryGump::kTextStyle, 12, "Bob", "" },
        QueryEntryCase { "Number", StringQueryGump::kNumberStyle, 1000, "42", "0" }),
    [](const testing::TestParamInfo<QueryEntryCase>& row) { return std::string(row.param.name); });

// Queries without end while the player writes: eight wait; past them the
// oldest, never shown, answers as cancelled.
TEST_F(ServerSizedWindows, QueriesWithoutEndWhileThePlayerWritesKeepEightWaiting)
{
    dispatch(windows_test::textQueryPacket(false, 12, 0x40000040));
    gumpFocus()->onKey('x');
    for (uint32_t serial = 0x40000041; serial <= 0x4000004A; ++serial)
        dispatch(windows_test::textQueryPacket(false, 12, serial));
    std::vector<uint32_t> cancelled;
    for (const windows_test::Bytes& packet : sentWithId(0xAC)) {
        ASSERT_EQ(packet[9], 0) << "as cancelled";
        cancelled.push_back(uint32_t(packet[3]) << 24 | uint32_t(packet[4]) << 16 | uint32_t(packet[5]) << 8 | packet[6]);
    }
    EXPECT_EQ(cancelled, (std::vector<uint32_t> { 0x40000041, 0x40000042 }));
    int32_t opened = 0;
    while (countTopLevel("Stringquery gump") == 1 && opened < 20) {
        gumpFocus()->onKey(GumpKey::kEnter);
        ++opened;
    }
    EXPECT_EQ(opened, 9) << "the one written in and the eight that waited";
}

// On a desktop whose data lack the query's art, a query would be a modal
// window of no pixels, taking every click: it is not opened.
class QueryWithoutItsArt : public gump_test::Desktop {
protected:
    QueryWithoutItsArt()
    {
        registerTradeWindowHandlers();
        createGameConnection();
    }
    ~QueryWithoutItsArt() override
    {
        destroyAllConnections();
        clearPacketHandlers();
    }
};

TEST_F(QueryWithoutItsArt, IsNotOpenedAndTheClicksReachTheWindows)
{
    auto* window = new gump_test::PageGump(0, 0, 100, 100, 0x0111);
    gumpLink(window, nullptr);
    const std::vector<uint8_t> query = windows_test::textQueryPacket(false, 12, 0x40000031);
    dispatchGamePacket(*currentGameConnection(), query.data());
    EXPECT_EQ(gumpModal(), nullptr);
    EXPECT_EQ(gumpHitTest(10, 10, nullptr, true), window);
    gumpManagerUpdate();
    EXPECT_EQ(gumpListHead(), window);
    EXPECT_EQ(window->next(), nullptr) << "nothing else is left on the desktop";
}

TEST_F(ServerSizedWindows, ANoticeTheServerRepeatsIsShownOnce)
{
    const std::vector<uint8_t> start = ServerPacket(0x7B, ServerPacket::Length::Fixed).u8(0).bytes();
    for (int32_t i = 0; i < 40; ++i)
        dispatch(start);
    int32_t boxes = 0;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(GumpKind::WaitingGump)) {
            ++boxes;
            EXPECT_EQ(static_cast<WaitingGump*>(gump)->narrowText(), "already sequencing!");
        }
    }
    EXPECT_EQ(boxes, 1);
    dispatch(ServerPacket(0x7B, ServerPacket::Length::Fixed).u8(1).bytes());
}

struct WideEntryCase {
    const char* name;
    int32_t text;
};

class WideContextMenus : public ServerSizedWindows, public testing::WithParamInterface<WideEntryCase> { };

// The wide entry comes first, a short one after it: both are shown within
// the screen, and a click on the short one's row sends its tag.
TEST_P(WideContextMenus, AreHeldToTheScreenAndTheirRowsAnswerClicks)
{
    pointer.pressX = 300;
    pointer.pressY = 200;
    requestContextMenu(kAsker);
    takePackets();
    dispatch(ServerPacket(0xBF)
                 .u16(0x14)
                 .u16(1)
                 .u32(kAsker)
                 .u8(2)
                 .u16(1)
                 .u16(uint16_t(GetParam().text - 3000000))
                 .u16(0)
                 .u16(2)
                 .u16(uint16_t(fixture::kSampleBuyText - 3000000))
                 .u16(0)
                 .bytes());
    ContextMenuGump* popup = contextMenuGump();
    ASSERT_NE(popup, nullptr);
    expectWholeOnScreen(popup);
    const int32_t x = popup->x() + ContextMenuGump::kMargin + 4;
    const int32_t y = popup->y() + ContextMenuGump::kMargin + popup->lineHeight() + popup->lineHeight() / 2;
    clickAt(x, y);
    const std::vector<windows_test::Bytes> sent = sentWithId(0xBF);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(windows_test::hexOf(sent[0]), "BF 00 0B 00 15 00 00 03 01 00 02");
    EXPECT_FALSE(isContextMenuOpen());
}

INSTANTIATE_TEST_SUITE_P(Entries, WideContextMenus,
    testing::Values(WideEntryCase { "WiderThanTheScreen", kWideText },
        WideEntryCase { "WiderThanAnyPage", fixture::kSampleEndlessText }),
    [](const testing::TestParamInfo<WideEntryCase>& entry) { return entry.param.name; });

struct TallMenuCase {
    const char* name;
    int32_t count;
    size_t nameLength;
};

class TallStringPickers : public ServerSizedWindows, public testing::WithParamInterface<TallMenuCase> { };

TEST_P(TallStringPickers, AreHeldToTheScreenWithTheirOkInReach)
{
    ServerPacket menu(0x7C);
    menu.u32(0x40000001).u16(3).u8(9).text("Pick one.", 9).u8(uint8_t(GetParam().count));
    for (int32_t i = 0; i < GetParam().count; ++i) {
        const std::string name = std::to_string(i) + std::string(GetParam().nameLength, 'n');
        menu.u16(uint16_t(100 + i)).u16(0).u8(uint8_t(name.size())).text(name, name.size());
    }
    // The first choice's graphic is 0: the string picker.
    std::vector<uint8_t> bytes = menu.bytes();
    const size_t firstGraphic = 3 + 4 + 2 + 1 + 9 + 1;
    bytes[firstGraphic] = 0;
    bytes[firstGraphic + 1] = 0;
    dispatch(bytes);
    auto* picker = static_cast<StringPickerGump*>(findTopLevel("stringpicker gump"));
    ASSERT_NE(picker, nullptr);
    expectWholeOnScreen(picker);
    ASSERT_FALSE(picker->boxes().empty());
    EXPECT_EQ(gumpModal(), picker);

    // The second choice's box, then OK (at 160 from the left, 44 above the bottom).
    CGump* box = picker->boxes().size() > 1 ? picker->boxes()[1] : picker->boxes()[0];
    const uint16_t index = picker->boxes().size() > 1 ? 2 : 1;
    clickAt(picker->x() + box->x() + 4, picker->y() + box->y() + 4);
    clickAt(picker->x() + 160 + 8, picker->y() + picker->height() - 44 + 8);
    const std::vector<windows_test::Bytes> sent = sentWithId(0x7D);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(windows_test::hexOf(sent[0]),
        windows_test::hexOf(ServerPacket(0x7D, ServerPacket::Length::Fixed)
                                .u32(0x40000001)
                                .u16(3)
                                .u16(index)
                                .u16(uint16_t(index == 1 ? 0 : 101))
                                .u16(0)
                                .bytes()));
    EXPECT_EQ(findTopLevel("stringpicker gump"), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Menus, TallStringPickers,
    testing::Values(TallMenuCase { "TallerThanTheScreen", 40, 4 }, TallMenuCase { "TallerThanAnyPage", 250, 240 }),
    [](const testing::TestParamInfo<TallMenuCase>& menu) { return menu.param.name; });


// Every window whose size a server's packet decides, opened as the packet
// opens it with the packet's texts and counts at their largest, on the
// smallest client area and on the README's desktop with the menubar over
// the world: the window is held to the screen in its width and its height,
// every control it shows with it, and, laid on its icon where the player
// can lay it there, it comes back as whole from a double click there. The
// rows go by the packet that opens the window; the table of the window
// packets the program registers is walked below, so that a new window
// packet names its largest opener or says why it has none.
struct LargestWindowCase {
    const char* name;
    uint8_t id;
    // Sends what makes the window as large as its packet can.
    void (*open)(WindowFamilies& desk);
    // The window's type name; null for the context menu, found as its own.
    const char* typeName;
    // Why the player cannot lay the window on an icon, though it has one;
    // null where he can.
    const char* laidDownByNothing = nullptr;
};

constexpr uint32_t kLargestThing = 0x40003000;

// A text of `length` characters of the widest letter, broken into lines of
// `line` characters (none for 0).
std::string widestText(size_t length, size_t line)
{
    std::string text;
    while (text.size() < length)
        text += line != 0 && text.size() % (line + 1) == line ? '\n' : 'W';
    return text;
}

Bytes largestMenu(uint16_t firstGraphic)
{
    const std::string title = widestText(255, 8);
    ServerPacket menu(0x7C);
    menu.u32(kLargestThing).u16(3).u8(uint8_t(title.size())).text(title, title.size()).u8(250);
    // As many choices as a packet's length holds.
    for (int32_t i = 0; i < 250; ++i) {
        const std::string name = widestText(250, i % 2 == 0 ? 0 : 8);
        menu.u16(i == 0 ? firstGraphic : uint16_t(0x0E75)).u16(0).u8(uint8_t(name.size())).text(name, name.size());
    }
    return menu.bytes();
}

const LargestWindowCase kLargestWindows[] = {
    { "ContextMenu", 0xBF,
        [](WindowFamilies& desk) {
            desk.askForContextMenu();
            ServerPacket answer(0xBF);
            answer.u16(0x14).u16(1).u32(kAsker).u8(255);
            for (uint16_t i = 0; i < 255; ++i)
                answer.u16(i).u16(uint16_t((i % 2 == 0 ? kWideText : fixture::kSampleEndlessText) - 3000000)).u16(0);
            desk.serverSends(answer.bytes());
        },
        nullptr },
    { "StringPicker", 0x7C, [](WindowFamilies& desk) { desk.serverSends(largestMenu(0)); }, "stringpicker gump" },
    { "ObjectPicker", 0x7C, [](WindowFamilies& desk) { desk.serverSends(largestMenu(0x0E75)); }, "objpicker gump" },
    { "GenericGump", 0xB0,
        [](WindowFamilies& desk) {
            desk.serverSends(test::genericGumpPacket(kLargestThing, 0x464C0001, 0, 0,
                "{resizepic 0 0 5054 65000 65000}{text 0 60000 0 0}{htmlgump 0 0 65000 65000 0 1 1}",
                { std::u16string(2000, u'W') }));
        },
        "generic gump" },
    { "TextQuery", 0xAB,
        [](WindowFamilies& desk) {
            const std::string text = widestText(4000, 40);
            desk.serverSends(ServerPacket(0xAB)
                                 .u32(kLargestThing)
                                 .u16(7)
                                 .u16(uint16_t(text.size()))
                                 .text(text, text.size())
                                 .u8(1)
                                 .u8(1)
                                 .u32(0xFFFFFFFF)
                                 .u16(uint16_t(text.size()))
                                 .text(text, text.size())
                                 .bytes());
        },
        "Stringquery gump" },
    { "Tip", 0xA6, [](WindowFamilies& desk) { desk.serverSends(tipPacket(1, widestText(20000, 30))); }, "tips gump" },
    { "SellList", 0x9E,
        [](WindowFamilies& desk) {
            desk.serverSends(familyMobilePacket(0));
            const std::string name = widestText(200, 0);
            ServerPacket list(0x9E);
            list.u32(familyMobile(0)).u16(250);
            for (uint32_t i = 0; i < 250; ++i) {
                desk.serverSends(test::containerItemPacket(desk.backpack()->serial,
                    { kLargestThing + 2 * i, kBackpackGraphic, 1, 10, 10 }, 0));
                list.u32(kLargestThing + 2 * i).u16(kBackpackGraphic).u16(0).u16(1).u16(9999).u16(uint16_t(name.size()));
                list.text(name, name.size());
            }
            desk.serverSends(list.bytes());
        },
        "shop gump" },
    { "BoardMessage", 0x71,
        [](WindowFamilies& desk) {
            desk.serverSends(groundItem(kLargestThing, fixture::kSampleBoardGraphic));
            desk.serverSends(test::containerItemPacket(
                kLargestThing, { kLargestThing + 1, fixture::kSampleMessageGraphic, 1, 10, 10 }, 0));
            desk.serverSends(test::boardMessagePacket(kLargestThing, kLargestThing + 1, widestText(200, 0),
                widestText(200, 0), widestText(200, 0), std::vector<std::string>(200, widestText(200, 0))));
        },
        "bbmsg gump", "none of its controls minimises it" },
    { "Sign", 0x8B,
        [](WindowFamilies& desk) {
            desk.serverSends(groundItem(kLargestThing, fixture::kSampleSignGraphic));
            desk.serverSends(test::signPacket(kLargestThing, uint16_t(fixture::kSampleSignArt), widestText(255, 0),
                widestText(255, 4)));
        },
        "sign gump" },
    { "UnicodeSpeech", 0xAE,
        [](WindowFamilies& desk) {
            registerSpeechHandlers();
            std::u16string text;
            for (char letter : widestText(20000, 30))
                text += char16_t(letter);
            desk.serverSends(test::unicodeSpeechPacket(kAsker, 400, 0, 0x3B2, 3, "Someone", text));
        },
        "unicode bark gump" },
    { "Speech", 0x1C,
        [](WindowFamilies& desk) {
            registerSpeechHandlers();
            desk.serverSends(test::asciiSpeechPacket(kAsker, 400, 0, 0x3B2, 3, "Someone", widestText(20000, 30)));
        },
        "bark gump" },
    { "Profile", 0xB8,
        [](WindowFamilies& desk) {
            desk.serverSends(familyMobilePacket(0));
            std::u16string text;
            for (char letter : widestText(12000, 30))
                text += char16_t(letter);
            const std::string title = widestText(255, 4);
            desk.serverSends(ServerPacket(0xB8)
                                 .u32(familyMobile(0))
                                 .text(title, title.size() + 1)
                                 .unicode(text)
                                 .unicode(text)
                                 .bytes());
        },
        "profile gump" },
    { "CourseMap", 0x90,
        [](WindowFamilies& desk) {
            desk.serverSends(groundItem(kLargestThing, fixture::kSampleMapGraphic));
            desk.serverSends(test::courseMapPacket(kLargestThing, 5021,
                { 0, 0, 6000, 4000, uint16_t(CourseGump::kMaxMapSide), uint16_t(CourseGump::kMaxMapSide) }));
        },
        "Course gump", "none of its controls minimises it" },
};

// The window packets the program registers that open no window a packet
// sizes, and why.
const std::pair<uint8_t, const char*> kWindowPacketsOfFixedSize[] = {
    { 0xC1, "speech of a numbered text: its overhead text as 0x1C's, the text the program's own" },
    { 0xCC, "speech of a numbered text" },
    { 0xB7, "a help popup: its own size, the text scrolled" },
    { 0x9A, "a prompt: the speech line's text" },
    { 0xC2, "a prompt" },
    { 0x3A, "a skill list: the skill window's art, its list scrolled" },
    { 0x3B, "the buy result closes a shop" },
    { 0x74, "a buy list: the shop's art, its list scrolled (the sell list is the row)" },
    { 0x6F, "a trade: the trade window's art" },
    { 0x95, "a hue request: the hue grid's art" },
    { 0x56, "a course map's plot: the map opened by 0x90 (a row)" },
    { 0x66, "book pages: the book's art" },
    { 0x93, "a book: its art" },
    { 0xD4, "a book: its art" },
    { 0x71, "a board: its art (its message is a row)" },
    { 0x88, "a paperdoll: its art" },
    { 0xA5, "a web page: opens no window" },
    { 0xBA, "the quest arrow: one picture" },
    { 0xDD, "a compressed gump: the generic gump's row" },
    { 0xCB, "the page queue's count: a line of the journal" },
    { 0xC3, "a page call: the view of the player's kept size" },
};

void PrintTo(const LargestWindowCase& row, std::ostream* out) { *out << row.name; }

// The screens the windows are opened on: the smallest client area, and the
// README's desktop.
struct ScreenCase {
    const char* name;
    int32_t width;
    int32_t height;
};
void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }
constexpr ScreenCase kSizedScreens[] = { { "OnTheSmallestWindow", kScreenWidth, kScreenHeight },
    { "OnTheReadmeDesktop", 1024, 768 } };

using LargestOnScreen = std::tuple<LargestWindowCase, ScreenCase>;

std::string largestWindowName(const testing::TestParamInfo<LargestOnScreen>& row)
{
    return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
}

// With the screen of the case, the game area in its top left corner, and the
// menubar standing over it as in the world.
class LargestServerSizedWindows : public WindowFamilies, public testing::WithParamInterface<LargestOnScreen> {
protected:
    LargestServerSizedWindows()
    {
        const ScreenCase& screen = std::get<1>(GetParam());
        buffer.resetSizeTo(screen.width, screen.height);
        buffer.create(640, 480, BufferFormat::Rgb555);
        buffer.renderWorldDirtyRects(nullptr);
        gumpAttachBackBufferAsScreen(buffer);
        fillWorld();
        composeAll();
    }
};

// A point of the window's face on the screen where a press takes the window
// itself; false when none.
bool ownPoint(CGump& window, int32_t& x, int32_t& y)
{
    const GumpScreen& screen = gumpScreen();
    const ScreenRect rect = window.screenRect();
    for (y = std::max(rect.top, 0); y < std::min(rect.bottom, screen.height); y += 2) {
        for (x = std::max(rect.left, 0); x < std::min(rect.right, screen.width); x += 2) {
            if (gumpHitTest(x, y, nullptr, true) == &window)
                return true;
        }
    }
    return false;
}

TEST_P(LargestServerSizedWindows, AreHeldToTheScreenInBothSides)
{
    const LargestWindowCase& row = std::get<0>(GetParam());
    const GumpScreen& screen = gumpScreen();
    ASSERT_EQ(screen.width, std::get<1>(GetParam()).width);
    ASSERT_TRUE(isValidGump(gumpManager().menubar) && gumpManager().menubar->isVisible()) << "the menubar";
    row.open(*this);
    CGump* window = row.typeName ? findTopLevel(row.typeName) : contextMenuGump();
    ASSERT_NE(window, nullptr) << "the packet opened no window";
    EXPECT_LE(window->width(), screen.width) << "the width";
    EXPECT_LE(window->height(), screen.height) << "the height";
    EXPECT_EQ(test::partOffScreen(*window, screen.width, screen.height), "") << "the window and its controls";
    if (window->minimisedWidth() <= 0 || window->minimisedHeight() <= 0 || row.laidDownByNothing)
        return;
    // Laid on its icon and double-clicked there, it comes back as whole.
    RecordProperty("backFromItsIcon", window->typeName());
    const GumpHandle kept(window);
    window->minimize();
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(ownPoint(*window, x, y)) << "no point of its icon takes a press";
    advance(kDoubleClickMs + 10);
    doubleClickAt(x, y);
    ASSERT_TRUE(kept.get()) << "closed from its icon";
    ASSERT_FALSE(window->isMinimised()) << "left on its icon";
    EXPECT_EQ(test::partOffScreen(*window, screen.width, screen.height), "") << "back from its icon";
}

INSTANTIATE_TEST_SUITE_P(Openers, LargestServerSizedWindows,
    testing::Combine(testing::ValuesIn(kLargestWindows), testing::ValuesIn(kSizedScreens)), largestWindowName);

// The ids of the packets the window folders register a handler for, with
// only those handlers registered.
std::vector<uint8_t> windowPacketIds()
{
    clearPacketHandlers();
    registerGenericGumpHandlers();
    registerTradeWindowHandlers();
    registerServerWindowHandlers();
    registerPaperdollHandlers();
    registerProfileHandler();
    registerSkillHandler();
    registerSpeechHandlers();
    registerGmPageQueueHandlers();
    std::vector<uint8_t> ids;
    for (int32_t id = 0; id < 256; ++id) {
        if (registeredPacketHandler(uint8_t(id)))
            ids.push_back(uint8_t(id));
    }
    return ids;
}

// Every packet the window folders register a handler for is the opener of
// a row above or says why its window's size is not the packet's.
TEST_F(WindowFamilies, EveryWindowPacketHasItsLargestOpenerOrSaysWhyNone)
{
    for (const uint8_t id : windowPacketIds()) {
        bool named = false;
        for (const LargestWindowCase& row : kLargestWindows)
            named = named || row.id == id;
        for (const auto& [fixed, why] : kWindowPacketsOfFixedSize)
            named = named || fixed == id;
        EXPECT_TRUE(named) << "packet 0x" << std::hex << int(id) << " names no largest opener";
    }
}

// A server gump opens at the place its packet gives: honoured where the gump
// fits there, moved in by as little as it takes where it would stand past
// the screen's edge (a shard laid out for a larger screen), for both of the
// packets that carry a gump's place.
struct ServerPlace {
    const char* name;
    bool compressed;
    int32_t x;
    int32_t y;
    int32_t placedX;
    int32_t placedY;
};

constexpr char kPlacedLayout[] = "{resizepic 0 0 5054 200 150}";

Bytes placedGump(bool compressed, int32_t x, int32_t y)
{
    if (!compressed)
        return test::genericGumpPacket(kAsker, 0x464C0100, uint32_t(x), uint32_t(y), kPlacedLayout, {});
    // A block: the unpacked size, then the packed bytes.
    auto block = [](const std::string& bytes) {
        std::vector<uint8_t> out { uint8_t(bytes.size() >> 24), uint8_t(bytes.size() >> 16),
            uint8_t(bytes.size() >> 8), uint8_t(bytes.size()) };
        const std::vector<uint8_t> stream = fixture::zlibCompressed(bytes);
        out.insert(out.end(), stream.begin(), stream.end());
        return out;
    };
    const std::vector<uint8_t> layout = block(std::string(kPlacedLayout, sizeof kPlacedLayout));
    const std::vector<uint8_t> lines = block(std::string { 0, 1, 0, 'x' });
    ServerPacket packet(0xDD);
    packet.u32(kAsker).u32(0x464C0100).u32(uint32_t(x)).u32(uint32_t(y));
    packet.u32(uint32_t(layout.size())).bytes(layout);
    packet.u32(1).u32(uint32_t(lines.size())).bytes(lines);
    return packet.bytes();
}

class ServerPlacedGumps : public WindowFamilies, public testing::WithParamInterface<ServerPlace> { };

TEST_P(ServerPlacedGumps, OpenWholeOnTheScreen)
{
    const ServerPlace& row = GetParam();
    serverSends(placedGump(row.compressed, row.x, row.y));
    CGump* gump = findTopLevel("generic gump");
    ASSERT_NE(gump, nullptr);
    ASSERT_EQ(gump->width(), 200);
    ASSERT_EQ(gump->height(), 150);
    EXPECT_EQ(gump->x(), row.placedX);
    EXPECT_EQ(gump->y(), row.placedY);
    expectWholeOnScreen(gump);
}

INSTANTIATE_TEST_SUITE_P(Places, ServerPlacedGumps,
    testing::Values(ServerPlace { "ThatFits", false, 100, 80, 100, 80 },
        ServerPlace { "AtTheCorner", false, 440, 330, 440, 330 },
        ServerPlace { "OfALargerScreen", false, 1500, 1100, 440, 330 },
        ServerPlace { "AboveAndLeft", false, -50, -40, 0, 0 },
        ServerPlace { "CompressedThatFits", true, 100, 80, 100, 80 },
        ServerPlace { "CompressedOfALargerScreen", true, 900, 700, 440, 330 }),
    [](const testing::TestParamInfo<ServerPlace>& row) { return std::string(row.param.name); });

// Every packet the window folders register a handler for either opens
// a family's windows (walked above, row by row of the family table, each
// minimised and sent its opener again), opens the windows of the open
// packet's kinds (walked by the server-opened kinds' test), is a row of
// its own above, or says why no window it raises, refills or reopens can
// lie minimised: a new window packet must say which. (The chat's packets
// are walked by the messenger's tests.)
const std::pair<uint8_t, const char*> kPacketsThatFindNoIcon[] = {
    { 0x1C, "speech: an overhead text and a journal line; the journal is not raised by a line" },
    { 0xAE, "speech: as 0x1C" },
    { 0xC1, "speech of a numbered text: as 0x1C" },
    { 0xCC, "speech of a numbered text: as 0x1C" },
    { 0x9A, "a prompt: the speech line, which has no icon" },
    { 0xC2, "a prompt: as 0x9A" },
    { 0xC3, "a page call: the GM's view, which has no icon" },
    { 0xCB, "the page queue's count: a line of the journal" },
    { 0x56, "a course map's plot: refills the map 0x90 opened (the family's row) without raising it" },
    { 0x66, "book pages: refill a book, which has no icon" },
    { 0xA5, "a web page: opens no window" },
    { 0x93, "a book's older header: the Books family's window, as 0xD4 (the row) opens it" },
    { 0xDD, "a compressed gump: the Gumps family's window, as 0xB0 (the row) opens it" },
    { 0xB7, "a help popup: stands at the pointer, no icon" },
    { 0xBA, "the quest arrow: one picture" },
    { 0x3B, "the buy result closes a shop" },
    { 0x74, "a buy list: the shop window, which has no icon (its sell list is the Shops family's row)" },
    { 0x7C, "a menu: replaces the open picker, which has no icon" },
    { 0xAB, "a text query: replaces the open query, which has no icon" },
};

TEST_F(WindowFamilies, EveryWindowPacketComesBackFromAnIconOrSaysWhyNoneCanLieThere)
{
    std::set<uint8_t> walked;
    for (const FamilyCase& row : kFamilies)
        walked.insert(row.opener(0)[0]);
    // The open packet: every kind of the factory's table it may open.
    walked.insert(0x24);
    // The tips and the notices.
    walked.insert(0xA6);
    for (const uint8_t id : windowPacketIds()) {
        bool named = walked.count(id) != 0;
        for (const auto& [none, why] : kPacketsThatFindNoIcon)
            named = named || none == id;
        EXPECT_TRUE(named) << "packet 0x" << std::hex << int(id) << " names no row";
    }
}

} // namespace
