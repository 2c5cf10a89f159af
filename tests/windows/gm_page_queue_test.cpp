// The GM page-queue tools as the server works them: the queue count, a
// call's details in the call view, the GM's menu actions and resolutions,
// and the escalation window's text and packets.

#include "fixtures/server_packet.h"
#include "core/wide_text.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/html_view.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "protocol/shard_world_state.h"
#include "protocol/session_host.h"
#include "protocol/session_packets.h"
#include "net/packet_dispatcher.h"
#include "windows/escalate_gump.h"
#include "windows/gm_page_queue.h"
#include "windows/windows_test_support.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "support/png_writer.h"
#include "support/world_packets.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;
using windows_test::hexOf;

// The call's scene lies below sea level: a z read or spoken unsigned shows.
constexpr int32_t kCallZ = -5;

Bytes callPacket(uint32_t id, uint32_t age, uint32_t type, const std::string& escalatedId = "",
    const std::string& server = "Stage", bool sameServer = true)
{
    ServerPacket packet(0xC3);
    packet.u32(0).u32(id).u32(11).u32(22).u32(0x1234);
    if (id == 0xFFFFFFF0) {
        packet.u8(uint8_t(escalatedId.size())).bytes(Bytes(escalatedId.begin(), escalatedId.end())).u8(1);
        packet.u8(5).bytes({ 'L', 'e', 'g', 'a', 'l' });
    }
    packet.u8(4).bytes({ 'A', 'n', 'n', 'a' }).u16(0).u8(uint8_t(server.size())).bytes(Bytes(server.begin(), server.end()));
    packet.u32(age).u16(0).u32(100).u32(200).u32(uint32_t(kCallZ)).u32(1).u32(2).u32(0).u32(type).u8(sameServer ? 1 : 0);
    packet.bytes({ 'e', 'n', 'u' }).u16(2).bytes({ 'h', 0, 'i', 0 });
    return packet.bytes();
}

class GmPageQueue : public windows_test::WindowDesktop {
protected:
    GmPageQueue() { registerGmPageQueueHandlers(); }
    // The call view's part of the HTML views, as start-up installs it.
    ScopedService<HtmlViewGmTools> scopedLinks { gmPageQueueLinks() };
    ~GmPageQueue() override { forgetGmCallView(); }
    static void deliver(const Bytes& packet) { registeredPacketHandler(packet[0])(packet.data()); }

    // The call view's right button, as the mouse code delivers it.
    void openCallMenu()
    {
        HtmlView* view = gmCallView();
        ASSERT_NE(view, nullptr);
        int32_t x = view->width() / 2, y = view->height() / 2;
        view->localToScreen(x, y);
        pressRight(x, y);
        releaseRight(x, y);
    }
    // The lines of the open menu's lists, the top one first.
    static std::vector<PopupList*> menuLists()
    {
        std::vector<PopupList*> lists;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (std::string_view(gump->typeName()) == "pointer menu")
                for (CGump* child = gump->lastChild(); child; child = child->previous())
                    lists.push_back(static_cast<PopupList*>(child));
        return lists;
    }
    static std::vector<std::u16string> linesOf(PopupList* list)
    {
        std::vector<std::u16string> texts;
        for (const TextListLine& line : list->list()->lines())
            texts.push_back(line.text);
        return texts;
    }
    void clickAt(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    // A click on the menu line that reads `text`, in whichever list shows it;
    // the list's down arrow brings a line below its foot into view first.
    void chooseLine(std::u16string_view text)
    {
        for (PopupList* popup : menuLists()) {
            TextList* list = popup->list();
            for (int32_t press = 0; press < 40; ++press) {
                int32_t top = list->height() + list->maxScroll() - list->scrollPos();
                for (const TextListLine& line : list->lines())
                    top -= line.height;
                for (const TextListLine& line : list->lines()) {
                    if (line.text == text && top >= 0 && top + line.height <= list->height()) {
                        clickAt(list, list->width() / 2, top + line.height / 2);
                        return;
                    }
                    if (line.text == text)
                        break;
                    top += line.height;
                }
                if (top < 0 || std::none_of(list->lines().begin(), list->lines().end(),
                                   [&](const TextListLine& line) { return line.text == text; }))
                    break;
                CGump* arrow = popup->scrollBar()->parts().downButton();
                clickAt(arrow, arrow->width() / 2, arrow->height() / 2);
            }
        }
        FAIL() << "no menu line reads " << std::string(text.begin(), text.end());
    }
};

struct AgeCase {
    uint32_t seconds;
    const char* text;
};

class GmCallAge : public testing::TestWithParam<AgeCase> { };

TEST_P(GmCallAge, ReadsInHoursMinutesAndSeconds) { EXPECT_EQ(gmCallAge(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Ages, GmCallAge,
    testing::Values(AgeCase { 3725, "1h 2m 5s" }, AgeCase { 59, "59s" }, AgeCase { 60, "60s" },
        AgeCase { 61, "1m 1s" }, AgeCase { 3600, "60m 0s" }),
    [](const testing::TestParamInfo<AgeCase>& row) { return std::to_string(row.param.seconds); });

TEST(GmQueueCount, OneAndNoneHaveTheirOwnSentences)
{
    EXPECT_EQ(gmQueueCountText(0), "There are currently 0 calls in the global queue that you can answer.");
    EXPECT_EQ(gmQueueCountText(1), "There is currently 1 call in the global queue that you can answer.");
    EXPECT_EQ(gmQueueCountText(7), "There are currently 7 calls in the global queue that you can answer.");
}

TEST_F(GmPageQueue, ACallShowsItsDetailsAndHighlightsTheCustomer)
{
    deliver(callPacket(42, 3725, 5));
    HtmlView* view = gmCallView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->gmMenu);
    EXPECT_EQ(view->x(), 10);
    EXPECT_EQ(currentGmCall().idText, "42");
    const std::u16string html = gmCallHtml(currentGmCall());
    EXPECT_NE(html.find(u"Customer: Anna 22 (11) <BR>"), std::u16string::npos);
    EXPECT_NE(html.find(u"Coords: Stage (100,200,-5) map "), std::u16string::npos);
    EXPECT_NE(html.find(u"ID: 42<BR>Rank: 2  Volume: 1<BR>Type: UNKNOWN<BR>Call Time: 1h 2m 5s<BR><BR>[enu] hi"),
        std::u16string::npos);
    EXPECT_EQ(gmHighlightedCustomer(), 0x1234u);
}

TEST_F(GmPageQueue, CutCallsAreRefusedWhole)
{
    const Bytes call = callPacket(42, 10, 0);
    for (size_t cut = 1; cut + 3 <= call.size(); ++cut) {
        Bytes bytes(call.begin(), call.end() - Bytes::difference_type(cut));
        bytes[1] = uint8_t(bytes.size() >> 8);
        bytes[2] = uint8_t(bytes.size());
        deliver(bytes);
        ASSERT_EQ(gmCallView(), nullptr) << "cut by " << cut;
    }
    // A message count past the packet's end is refused too.
    Bytes oversized = call;
    oversized[oversized.size() - 6] = 0x7F;
    deliver(oversized);
    EXPECT_EQ(gmCallView(), nullptr);
}

TEST_F(GmPageQueue, LostPetClosesTheCallWithItsCode)
{
    deliver(callPacket(42, 10, 0));
    takePackets();
    openCallMenu();
    chooseLine(u"Done  >");
    chooseLine(u"Lost Pet");
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1][0], 0x12);
    EXPECT_EQ(sent[1][3], 0x6B);
    EXPECT_EQ(hexOf(sent[2]), "12 00 07 DB 33 35 00");
    EXPECT_EQ(gmCallView(), nullptr);
    EXPECT_EQ(gmHighlightedCustomer(), 0u);
}

// The player actions of the call menu row by row: the command each speaks
// for the call's customer (or the GM himself), and "Close" closes the view.
TEST_F(GmPageQueue, EveryPlayerActionSpeaksItsRowsCommand)
{
    const std::u16string self = u"=fl #" + bytesToWideString(std::to_string(player()->serial));
    const std::pair<std::u16string_view, std::u16string> rows[] = {
        { u"Find Player", u"=go #4660" },
        { u"Goto Scene", u"=tp (100 200 -5) v" },
        { u"Transfer", u"=tr #4660" },
        { u"Jail", u"=ip #4660" },
        { u"See Skills", u"=ss 4660" },
        { u"Follow", u"=fl #4660" },
        { u"Stop Follow", self },
    };
    for (const auto& [line, spoken] : rows) {
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        deliver(callPacket(42, 10, 0));
        takePackets();
        openCallMenu();
        chooseLine(u"Player  >");
        chooseLine(line);
        const std::vector<Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(test::spokenText(sent[0]), spoken);
        EXPECT_NE(gmCallView(), nullptr);
    }
    openCallMenu();
    chooseLine(u"Close");
    EXPECT_TRUE(takePackets().empty());
    EXPECT_EQ(gmCallView(), nullptr);
}

// The resolutions of "Done" row by row: each closes the call with its code.
TEST_F(GmPageQueue, EveryResolutionClosesTheCallWithItsRowsCode)
{
    const std::pair<std::u16string_view, int32_t> rows[] = { { u"General Game Play", 22 },
        { u"Harassment - Verbal", 17 }, { u"Harassment - Physical", 18 }, { u"Harassment - Invalid", 19 },
        { u"AFK Pager", 36 }, { u"Ancillary Service", 28 }, { u"Bug Report", 24 }, { u"Exploiting", 34 },
        { u"Hacked Account", 32 }, { u"Hot Issue 1", 29 }, { u"Hot Issue 2", 30 }, { u"Illegal Name", 23 },
        { u"Known Issue", 37 }, { u"Lost Item", 27 }, { u"Lost Pet", 35 }, { u"Other", 31 },
        { u"Scam via Exploit", 33 }, { u"Stuck - Invalid", 21 }, { u"Stuck - Valid", 20 },
        { u"Third Party Program Use", 26 }, { u"Unattended Macroing", 25 } };
    for (const auto& [line, code] : rows) {
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        deliver(callPacket(42, 10, 0));
        takePackets();
        openCallMenu();
        chooseLine(u"Done  >");
        chooseLine(line);
        const std::vector<Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 3u);
        const std::string digits = std::to_string(code);
        EXPECT_EQ(sent[2], (Bytes { 0x12, 0x00, 0x07, 0xDB, uint8_t(digits[0]), uint8_t(digits[1]), 0x00 }));
        EXPECT_EQ(gmCallView(), nullptr);
    }
}

// The call types row by row: the word each code shows in the call view.
TEST_F(GmPageQueue, EveryCallTypeShowsItsRowsWord)
{
    const std::pair<uint32_t, std::u16string_view> rows[] = { { 0, u"STUCK" }, { 1, u"OTHER" }, { 2, u"HARASSMENT" },
        { 3, u"ADVICE" }, { 4, u"TRANSFER" }, { 8, u"HELPME" }, { 5, u"UNKNOWN" }, { 7, u"UNKNOWN" },
        { 9, u"UNKNOWN" } };
    for (const auto& [code, word] : rows) {
        deliver(callPacket(42, 10, code));
        ASSERT_NE(gmCallView(), nullptr);
        EXPECT_NE(gmCallHtml(currentGmCall()).find(u"Type: " + std::u16string(word) + u"<BR>"), std::u16string::npos)
            << "type " << code;
    }
}

// The view's right button opens "Player", "Done" and "Close" between
// separators; "Player" opens the actions on the customer, whose commands are
// spoken as the GM's speech.
TEST_F(GmPageQueue, TheCallMenuOpensThePlayerActionsBesideIt)
{
    deliver(callPacket(42, 10, 0));
    takePackets();
    openCallMenu();
    std::vector<PopupList*> lists = menuLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(linesOf(lists[0]),
        (std::vector<std::u16string> { u"Player  >", u"----------", u"Done  >", u"----------", u"Close" }));
    chooseLine(u"Player  >");
    lists = menuLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(linesOf(lists[1]),
        (std::vector<std::u16string> {
            u"Find Player", u"Goto Scene", u"Transfer", u"Jail", u"See Skills", u"Follow", u"Stop Follow" }));
    chooseLine(u"Find Player");
    EXPECT_TRUE(menuLists().empty());
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0xAD);
    EXPECT_EQ(test::spokenText(sent[0]), u"=go #4660");
}

// "Done" lists the resolutions between separators, with "Escalate" last; a
// resolution closes the call with its code (not the action of the same
// number), and the customer is drawn again without the mark.
TEST_F(GmPageQueue, AResolutionFromTheDoneMenuClosesTheCallAndRedrawsTheCustomer)
{
    Mobile* customer = addMobile(0x1234, 1010, 1010);
    ASSERT_NE(customer, nullptr);
    setWorldBackBuffer(&buffer);
    deliver(callPacket(42, 10, 0));
    ASSERT_EQ(gmHighlightedCustomer(), 0x1234u);
    openCallMenu();
    chooseLine(u"Done  >");
    const std::vector<PopupList*> lists = menuLists();
    ASSERT_EQ(lists.size(), 2u);
    const std::vector<std::u16string> done = linesOf(lists[1]);
    ASSERT_EQ(done.size(), 24u);
    EXPECT_EQ(done[0], u"General Game Play");
    EXPECT_EQ(done[4], u"----------");
    EXPECT_EQ(done[19], u"Stuck - Valid");
    EXPECT_EQ(done[22], u"----------");
    EXPECT_EQ(done[23], u"Escalate");
    takePackets();
    buffer.renderWorldDirtyRects(nullptr);
    const uint64_t before = buffer.changesAtPoint(customer->screenRect.left - worldScreen().viewPixelX + 1,
        customer->screenRect.top - worldScreen().viewPixelY + 1);
    chooseLine(u"Stuck - Valid");
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(test::spokenText(sent[0]).substr(0, 5), u"=fl #");
    EXPECT_EQ(sent[1][3], 0x6B);
    EXPECT_EQ(hexOf(sent[2]), "12 00 07 DB 32 30 00");
    EXPECT_EQ(gmCallView(), nullptr);
    EXPECT_EQ(gmHighlightedCustomer(), 0u);
    EXPECT_NE(buffer.changesAtPoint(customer->screenRect.left - worldScreen().viewPixelX + 1,
                  customer->screenRect.top - worldScreen().viewPixelY + 1),
        before)
        << "the customer is drawn again";
    setWorldBackBuffer(nullptr);
}

// A call on another shard the client is connected to keeps where the player
// stands in the shown shard's session before the jump.
TEST_F(GmPageQueue, ACallOnAnotherShardKeepsThePlayersPlaceBeforeTheJump)
{
    ShardSessionHost* previous = installProtocolSessionHost();
    ShardWorldState* previousWorld = installShardWorldState(worldShardState());
    loginSession().shardName = "Stage";
    ShardSession* shown = addShardSession("Stage", currentGameConnection());
    addShardSession("Far", nullptr);
    ASSERT_NE(player(), nullptr);
    ASSERT_NE(player()->x, 0);
    takePackets();
    deliver(callPacket(42, 10, 0, "", "FAR", false));
    EXPECT_EQ(shown->x, player()->x);
    EXPECT_EQ(shown->y, player()->y);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(test::spokenText(sent[0]).substr(0, 4), u"=tp ");
    shown->connection = nullptr;
    destroyAllSessions();
    installShardWorldState(previousWorld);
    setShardSessionHost(previous);
    loginSession() = LoginSession();
}

// Once the GM has switched to another shard, that shard is the one the
// client is on: its calls mark the customer where the GM stands, and a call
// on the shard the GM logged in to first is the one that needs the jump.
TEST_F(GmPageQueue, TheShardTheGmSwitchedToIsTheOneTheClientIsOn)
{
    ShardSessionHost* previous = installProtocolSessionHost();
    ShardWorldState* previousWorld = installShardWorldState(worldShardState());
    loginSession().shardName = "Stage";
    addShardSession("Stage", nullptr);
    ShardSession* shown = addShardSession("Far", currentGameConnection());
    takePackets();
    deliver(callPacket(42, 10, 0, "", "FAR", false));
    EXPECT_TRUE(takePackets().empty()) << "no jump on the shard the GM is on";
    EXPECT_EQ(gmHighlightedCustomer(), 0x1234u);
    deliver(callPacket(43, 10, 0, "", "stage", false));
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(test::spokenText(sent[0]).substr(0, 4), u"=tp ");
    shown->connection = nullptr;
    destroyAllSessions();
    installShardWorldState(previousWorld);
    setShardSessionHost(previous);
    loginSession() = LoginSession();
}

TEST_F(GmPageQueue, EscalatingOpensTheWindowAndKeepsTheView)
{
    deliver(callPacket(42, 10, 0));
    openCallMenu();
    chooseLine(u"Done  >");
    chooseLine(u"Escalate");
    ASSERT_NE(gmCallView(), nullptr);
    auto* window = static_cast<EscalateGump*>(gumpListHead());
    ASSERT_TRUE(window->is(GumpKind::Escalate));
    takePackets();
    for (char16_t c : std::u16string(u"xab"))
        window->onKey(c);
    window->onKey(GumpKey::kHome);
    window->onKey(GumpKey::kDelete);
    EXPECT_EQ(window->text(), u"ab");
    window->onCommand(EscalateGump::kEscalate);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "12 00 0D EF 31 34 00 00 04 61 00 62 00");
    EXPECT_EQ(gmCallView(), nullptr);
}

TEST_F(GmPageQueue, AnEscalatedCallEscalatesThroughTheQueueCommand)
{
    deliver(callPacket(0xFFFFFFF0, 10, 0, "Q7"));
    EXPECT_EQ(currentGmCall().typeText, "Legal");
    auto* window = openEscalateGump(GmAction::kEscalate);
    window->onKey(u'z');
    takePackets();
    window->onCommand(EscalateGump::kEscalate);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]),
        "12 00 1F F7 51 37 00 00 08 45 53 43 41 4C 41 54 45 00 06 31 00 34 00 00 00 00 04 7A 00 00 00");
}

// The escalation window belongs to the call it was opened for. A new call
// comes before the GM escalates, into the view he closed first or into the
// one he kept open: the new call's view stays, and the escalation names the
// first call.
class GmEscalationOfAnEarlierCall : public GmPageQueue, public testing::WithParamInterface<bool> { };

TEST_P(GmEscalationOfAnEarlierCall, NamesItsOwnCallAndLeavesTheNewCallsView)
{
    const bool viewClosedFirst = GetParam();
    deliver(callPacket(0xFFFFFFF0, 10, 0, "E-77"));
    openCallMenu();
    chooseLine(u"Done  >");
    chooseLine(u"Escalate");
    auto* window = static_cast<EscalateGump*>(gumpListHead());
    ASSERT_TRUE(window->is(GumpKind::Escalate));
    if (viewClosedFirst) {
        runGmAction(GmAction::kClose);
        ASSERT_EQ(gmCallView(), nullptr);
    }
    deliver(callPacket(43, 10, 0));
    ASSERT_NE(gmCallView(), nullptr);
    takePackets();
    window->onKey(u'x');
    CGump* button = window->button(EscalateGump::kEscalate);
    clickAt(button, button->width() / 2, button->height() / 2);
    PacketStorage<1024> expected;
    ASSERT_TRUE(buildGmQueueCommandPacket(expected, "E-77", "ESCALATE", u"14", u"x"));
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), hexOf(Bytes(expected.data(), expected.data() + expected.length())));
    EXPECT_NE(gmCallView(), nullptr) << "call 43's view stays";
    EXPECT_EQ(currentGmCall().idText, "43");
}

INSTANTIATE_TEST_SUITE_P(Views, GmEscalationOfAnEarlierCall, testing::Bool(),
    [](const testing::TestParamInfo<bool>& row) { return row.param ? "ViewClosedFirst" : "ViewKeptOpen"; });

TEST_F(GmPageQueue, TheTextStopsAt255Characters)
{
    auto* window = openEscalateGump(GmAction::kEscalate);
    for (int i = 0; i < 300; ++i)
        window->onKey(u'q');
    EXPECT_EQ(window->text().size(), kMaxEscalationText);
    pressRight(window->x() + 5, window->y() + 5);
    releaseRight(window->x() + 5, window->y() + 5);
    EXPECT_EQ(gumpListHead(), window) << "a right click keeps the window";
    const int32_t buttonY = window->button(EscalateGump::kCancel)->y();
    window->resize(window->width(), 400, false);
    EXPECT_EQ(window->button(EscalateGump::kCancel)->y(), buttonY + 100);
    window->onSlider(5, 0, nullptr);
    window->onCommand(EscalateGump::kCancel);
}

// The escalation window with a text typed, as the GM's menu opens it over
// the call view, drawn from the sample data's pictures and fonts.
TEST_F(GmPageQueue, TheEscalationWindowLooksAsRecorded)
{
    deliver(callPacket(42, 3725, 0));
    openCallMenu();
    chooseLine(u"Done  >");
    chooseLine(u"Escalate");
    auto* window = static_cast<EscalateGump*>(gumpListHead());
    ASSERT_TRUE(window->is(GumpKind::Escalate));
    int32_t x = window->width() / 2, y = 150;
    window->localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    ASSERT_TRUE(window->isEditing());
    for (char16_t c : std::u16string(u"The customer needs a senior GM."))
        gumpFocus()->onKey(c);
    composeAll();
    const std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("windows_Escalate.png"), picture.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(picture.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0x005640ac93b8c6c1ull) << std::hex << hash;
}

// The prompt and the typed text are drawn in a 5-5-5 ink; on a 5-6-5 screen
// (what the Use565 setting switches) they show in that form, not read as
// 5-6-5.
TEST_F(GmPageQueue, TheEscalationWindowShowsItsInkOnA565Screen)
{
    setTextPixelFormat565(true);
    setGumpArt565(true);
    deliver(callPacket(42, 10, 0));
    openCallMenu();
    chooseLine(u"Done  >");
    chooseLine(u"Escalate");
    auto* window = static_cast<EscalateGump*>(gumpListHead());
    ASSERT_TRUE(window->is(GumpKind::Escalate));
    int32_t x = window->width() / 2, y = 150;
    window->localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    constexpr uint16_t kInk = 0x0860;
    // The window's pixels in the ink as shown and as stored; the strip's art
    // may hold the shown value too, so the typed words must add to it.
    auto count = [&](int32_t& converted, int32_t& asStored) {
        composeAll();
        converted = asStored = 0;
        for (int32_t row = 0; row < window->height(); ++row) {
            for (int32_t column = 0; column < window->width(); ++column) {
                const uint16_t pixel = screenPixel(window->x() + column, window->y() + row);
                converted += pixel == convert555To565(kInk);
                asStored += pixel == kInk;
            }
        }
    };
    int32_t convertedBefore = 0, asStoredBefore = 0;
    count(convertedBefore, asStoredBefore);
    for (char16_t c : std::u16string(u"Senior GM."))
        gumpFocus()->onKey(c);
    int32_t converted = 0, asStored = 0;
    count(converted, asStored);
    window->onCommand(EscalateGump::kCancel);
    setTextPixelFormat565(false);
    setGumpArt565(false);
    EXPECT_GT(converted, convertedBefore);
    EXPECT_EQ(asStoredBefore, 0);
    EXPECT_EQ(asStored, 0);
}

// The window stands on the framed strip of the text windows (the journal's):
// below the text area, where nothing else is drawn, its page shows the
// strip's middle and bottom pieces, not the top piece over again.
TEST_F(GmPageQueue, TheEscalationWindowStandsOnTheTextWindowsStrip)
{
    deliver(callPacket(42, 10, 0));
    openCallMenu();
    chooseLine(u"Done  >");
    chooseLine(u"Escalate");
    auto* window = static_cast<EscalateGump*>(gumpListHead());
    ASSERT_TRUE(window->is(GumpKind::Escalate));
    GumpPage strip;
    strip.allocate(window->width(), window->height());
    drawVerticalGumpStrip(2080, 2, strip, gumpArtSize(2093).height - 1, gumpArtSize(2094).height);
    const GumpPage& face = *window->page(0);
    ASSERT_EQ(face.width, strip.width);
    ASSERT_EQ(face.height, strip.height);
    int32_t differing = 0;
    for (int32_t y = window->height() - 70; y < window->height(); ++y)
        for (int32_t x = 0; x < face.width; ++x)
            differing += face.pixels[size_t(y) * size_t(face.width) + size_t(x)]
                != strip.pixels[size_t(y) * size_t(strip.width) + size_t(x)];
    EXPECT_EQ(differing, 0);
    window->onCommand(EscalateGump::kCancel);
}

// Under the prompt the window draws its divider (the left end, the middle
// repeated, the right end) inside the prompt's area.
TEST_F(GmPageQueue, TheEscalationWindowDrawsTheDividerUnderThePrompt)
{
    auto* window = openEscalateGump(GmAction::kEscalate);
    const int32_t w = window->width();
    const int32_t h = window->height();
    int32_t promptWidth = 0, promptHeight = 0, zero = 0;
    measureUnicodeTextWrapped(
        u"Enter call escalation text to be passed to the GQ menu.", w - 160, promptWidth, promptHeight, zero);
    GumpPage divider;
    divider.allocate(w, h);
    drawSeparatorStrip(divider, 92, 40, promptHeight + 35, w - 85, 0, { 90, 60, w - 70, h - 70 });
    const GumpPage& face = *window->page(0);
    int32_t compared = 0;
    int32_t differing = 0;
    for (size_t i = 0; i < divider.pixels.size(); ++i) {
        if (divider.pixels[i] == 0)
            continue;
        ++compared;
        differing += face.pixels[i] != divider.pixels[i];
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(differing, 0);
    window->onCommand(EscalateGump::kCancel);
}

// Made taller, the window keeps its buttons at their distance from the
// bottom: the escalate and cancel buttons' art shows that much lower.
TEST_F(GmPageQueue, TheButtonsFollowTheBottomWhenTheWindowGrows)
{
    auto* window = openEscalateGump(GmAction::kEscalate);
    window->moveBy(0, -60, true, nullptr, false);
    window->resize(window->width(), EscalateGump::kHeight + 80, false);
    composeAll();
    const std::vector<uint16_t> picture = screenPicture();
    int32_t differing = 0;
    int32_t compared = 0;
    for (const auto& [art, left] : { std::pair { 2074, 65 }, std::pair { 2071, 190 } }) {
        int32_t w = 0, h = 0;
        ASSERT_TRUE(getGumpArtSize(art, w, h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint16_t pixel = getGumpArtPixel(art, x, y);
                if (pixel == 0)
                    continue;
                ++compared;
                const int32_t screenX = window->x() + left + x;
                const int32_t screenY = window->y() + 240 + 80 + y;
                differing += picture[size_t(screenY) * 640 + size_t(screenX)] != pixel;
            }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 0);
    window->onCommand(EscalateGump::kCancel);
}

} // namespace
