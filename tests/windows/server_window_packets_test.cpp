// The reading windows' server packets through the dispatcher, with their
// bad-input tables: every packet cut short at every byte, counts larger than
// what follows, and values out of range are refused whole or bounded, with
// nothing changed and no crash; and the web page packet, which only ever
// hands an http or https address to the browser.

#include "reading_desktop.h"

#include "data/settings_services.h"
#include "data/targeting.h"
#include "fixtures/facet_writer.h"
#include "fixtures/language_files.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/server_packet.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "protocol/container_packets.h"
#include "protocol/world_packet_windows.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "text/localization.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/course_map.h"
#include "windows/help_text_popup.h"
#include "windows/quest_pointer.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;

// Serials of the objects the packets name. The book, board and sign stand in the world, the map
// lies in the player's backpack, and kMessage is the message item that openBoardWithMessage places
// inside the board.
constexpr uint32_t kPacketBook = 0x40000501;
constexpr uint32_t kPacketBoard = 0x40000503;
constexpr uint32_t kPacketSign = 0x40000504;
constexpr uint32_t kPacketMap = 0x40000505;
constexpr uint32_t kMessage = 0x40000601;

// The set-up a case needs before its packet goes. Packets that only act on an open writable book,
// a board holding a message, or an open course map need that target first, or they would be
// refused for the wrong reason.
enum class Prepared { Nothing, WritableBook, BoardWithMessage, OpenMap };

class ReadingPackets : public windows_test::ReadingDesktop {
protected:
    // The book, board and sign stand one x step apart beside the sample centre, so each has its
    // own tile. The map is put in the backpack, where map packets look for it.
    ReadingPackets()
    {
        addItem(kPacketBook, fixture::kSampleBookGraphic, fixture::kSampleCentreX + 1, fixture::kSampleCentreY);
        addItem(kPacketBoard, fixture::kSampleBoardGraphic, fixture::kSampleCentreX + 2, fixture::kSampleCentreY);
        addItem(kPacketSign, fixture::kSampleSignGraphic, fixture::kSampleCentreX + 3, fixture::kSampleCentreY);
        addToContainer(kPacketMap, fixture::kSampleMapGraphic, 60, 60, playerBackpack()->serial);
        // Board requests and web page limits go back to their defaults, and the help popups are
        // reset, so nothing an earlier test left behind changes what a packet does here.
        boardRequest() = BoardRequest {};
        serverWebPages() = ServerWebPages {};
        resetHelpPopups();
        // Help texts show: the client runs in German.
        initLocalization();
        // A language list holding only the German entry is parsed first. The code is then set and
        // chosen last, so the choice sees both the list and the code.
        const std::string image = fixture::languageListImage({ { "deu", 'd', "German", "Germany" } });
        parseLanguageList(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setLanguageCode("deu");
        chooseLanguage();
    }
    // Pairs with initLocalization in the constructor, so every test starts with localization from
    // nothing.
    ~ReadingPackets() override { shutdownLocalization(); }

    // Everything the packets can change, as one text.
    static std::string state()
    {
        // Windows are listed in list order with a mark for hidden ones, so a window added,
        // removed, raised or hidden changes the text. The book adds its title length and then each
        // line's length, page by page from 1 to pageCount; pages with no text are skipped. For
        // example, a one-letter title whose page 1 holds "alpha" and "beta" gives "book 1:5,4,".
        std::ostringstream out;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            out << gump->typeName() << (gump->isVisible() ? "" : "(hidden)") << ";";
        if (BookGump* book = findBookGump(kPacketBook)) {
            out << "book " << book->title().size() << ":";
            for (int32_t page = 1; page <= book->pageCount(); ++page) {
                if (const BookPage* text = book->textPage(page))
                    for (const std::u16string& line : text->lines)
                        out << line.size() << ",";
            }
        }
        if (BulletinBoardGump* board = findBulletinBoard(kPacketBoard))
            out << "board lines " << board->lines().size() << ";";
        if (BBMessageGump* message = findMessageWindow(kMessage))
            out << "message lines " << message->body().lineCount() << ";";
        if (Item* map = findItemBySerial(kPacketMap))
            out << "pins " << static_cast<MapItem*>(map)->plotPointCount() << ";";
        if (PointerGump* arrow = pointerGump())
            out << "arrow " << arrow->targetX() << "," << arrow->targetY() << ";";
        if (helpTextPopup())
            out << "help;";
        return out.str();
    }
    // Each Prepared value maps to one set-up. Nothing leaves the world as the constructor made it.
    void prepare(Prepared what)
    {
        switch (what) {
        case Prepared::Nothing:
            break;
        case Prepared::WritableBook:
            openBookWritable();
            break;
        case Prepared::BoardWithMessage:
            openBoardWithMessage();
            break;
        case Prepared::OpenMap:
            // Opens the window directly with the art and area that
            // RepeatedMapPacketsOpenSixteenCourseMapsAtMost sends in its packet, so plot packets
            // find an open course map.
            service<CourseMapWindows>().openCourseMap(kPacketMap, 5021, { 1000, 1000, 1200, 1200, 100, 80 });
            break;
        }
    }
    // Sent through the dispatcher, like any server packet, so the book window exists exactly as
    // the page packets expect.
    void openBookWritable() { dispatch(test::bookHeaderPacket(kPacketBook, true, true, 4, "T", "A")); }
    void openBoardWithMessage()
    {
        // The board window is opened first, then the message item is put in the board's container.
        // No message window exists until a message packet comes.
        dispatch(test::boardOpenPacket(kPacketBoard, "Board"));
        addToContainer(kMessage, fixture::kSampleMessageGraphic, 10, 10, kPacketBoard);
    }
};


// One row of a packet table. The packet is complete; prepared names what must exist for it to take
// effect.
struct PacketCase {
    const char* name;
    Prepared prepared;
    Bytes packet;
    // Cuts of up to this many bytes still leave a whole, shorter packet (a
    // text that runs to the packet's end).
    size_t wholeWhenCutBy = 0;
};

// The whole packet with its last `cut` bytes gone and its length word saying so.
Bytes cutBy(const Bytes& whole, size_t cut)
{
    // Precondition: the packet keeps at least its three header bytes, which the test loop
    // guarantees. Bytes 1 and 2 hold the length high byte first. For example, a 20-byte packet cut
    // by 5 keeps 15 bytes, and its length word becomes 00 0F.
    Bytes shorter(whole.begin(), whole.end() - std::ptrdiff_t(cut));
    shorter[1] = uint8_t(shorter.size() >> 8);
    shorter[2] = uint8_t(shorter.size());
    return shorter;
}

// Every row here is a packet that does change state when whole, so the unchanged state of its cut
// versions means something.
std::vector<PacketCase> wholePackets()
{
    // The help text runs to the packet's end, so any cut that keeps the 3-byte header and the
    // 4-byte serial is still a valid, shorter help text. Only cuts that leave 6 bytes or fewer
    // must be refused.
    const Bytes help = test::helpTextPacket(kPacketSign, u"Ein Schild.");
    return {
        { "BookHeaderText", Prepared::Nothing, test::bookHeaderTextPacket(kPacketBook, false, false, 3, "Title", "Author") },
        { "BookPages", Prepared::WritableBook,
            test::bookPagesPacket(kPacketBook, { { 1, { "alpha", "beta" } }, { 2, { "gamma" } } }) },
        { "BoardOpen", Prepared::Nothing, test::boardOpenPacket(kPacketBoard, "Board") },
        { "BoardSummary", Prepared::BoardWithMessage,
            test::boardSummaryPacket(kPacketBoard, kMessage, 0, "Aldo", "Subject", "noon") },
        { "BoardMessage", Prepared::BoardWithMessage,
            test::boardMessagePacket(kPacketBoard, kMessage, "Aldo", "Subject", "noon", { "one", "two" }) },
        { "Sign", Prepared::Nothing, test::signPacket(kPacketSign, 260, "first", "second") },
        { "HelpText", Prepared::Nothing, help, help.size() - 3 - 4 },
    };
}

class WholePackets : public ReadingPackets, public testing::WithParamInterface<PacketCase> { };

// The cuts run from just past wholeWhenCutBy until only the 3-byte header is left. A 20-byte
// packet with no whole cuts is tried at 19 bytes down to 3. ASSERT stops at the first cut that
// changes anything and names it. The final whole packet must change state; otherwise an unchanged
// state would prove nothing.
TEST_P(WholePackets, CutAtAnyByteAreRefusedWhole)
{
    const PacketCase& c = GetParam();
    prepare(c.prepared);
    const std::string before = state();
    for (size_t cut = c.wholeWhenCutBy + 1; cut + 3 <= c.packet.size(); ++cut) {
        dispatch(cutBy(c.packet, cut));
        ASSERT_EQ(state(), before) << "cut by " << cut;
    }
    dispatch(c.packet);
    EXPECT_NE(state(), before);
}

INSTANTIATE_TEST_SUITE_P(Reading, WholePackets, testing::ValuesIn(wholePackets()),
    [](const testing::TestParamInfo<PacketCase>& row) { return std::string(row.param.name); });

std::vector<PacketCase> refusedPackets()
{
    // The page packet loses only its last byte, with its length word rewritten, so the last line's
    // text stops one byte early.
    Bytes lineWithoutEnd = test::bookPagesPacket(kPacketBook, { { 1, { "alpha", "beta" } } });
    lineWithoutEnd = cutBy(lineWithoutEnd, 1);
    // Each row's counts or lengths are larger than the bytes that follow (0xFFFF or 255 and the
    // like), or it names a command, action, object or window that does not exist. Either way, the
    // whole packet must be dropped.
    return {
        { "PagesPromisedBeyondThePacket", Prepared::WritableBook,
            ServerPacket(0x66).u32(kPacketBook).u16(0xFFFF).u16(1).u16(1).text("a", 2).bytes() },
        { "LinesPromisedBeyondThePacket", Prepared::WritableBook,
            ServerPacket(0x66).u32(kPacketBook).u16(1).u16(1).u16(0xFFFF).text("a", 2).text("b", 2).bytes() },
        { "LineWithoutItsEnd", Prepared::WritableBook, lineWithoutEnd },
        { "TitleLongerThanThePacket", Prepared::Nothing,
            ServerPacket(0xD4).u32(kPacketBook).u8(0).u8(0).u16(2).u16(0xFFFF).text("T", 2).u16(2).text("A", 2).bytes() },
        { "PairsBeyondThePacket", Prepared::BoardWithMessage,
            ServerPacket(0x71).u8(2).u32(kPacketBoard).u32(kMessage).u8(1).u8(0).u8(1).u8(0).u8(1).u8(0)
                .u16(0).u16(0).u8(255).u16(1).u16(2).u8(0).bytes() },
        { "BodyLinesBeyondThePacket", Prepared::BoardWithMessage,
            ServerPacket(0x71).u8(2).u32(kPacketBoard).u32(kMessage).u8(1).u8(0).u8(1).u8(0).u8(1).u8(0)
                .u16(0).u16(0).u8(0).u8(255).u8(2).text("a", 2).bytes() },
        { "BodyLineLongerThanThePacket", Prepared::BoardWithMessage,
            ServerPacket(0x71).u8(2).u32(kPacketBoard).u32(kMessage).u8(1).u8(0).u8(1).u8(0).u8(1).u8(0)
                .u16(0).u16(0).u8(0).u8(1).u8(200).text("ab", 3).bytes() },
        { "SignTextLongerThanThePacket", Prepared::Nothing,
            ServerPacket(0x8B).u32(kPacketSign).u16(260).u16(1).u8(0).u16(0xFFFF).text("x", 2).bytes() },
        { "UnknownBoardCommand", Prepared::BoardWithMessage,
            ServerPacket(0x71).u8(9).u32(kPacketBoard).u32(kMessage).bytes() },
        { "SummaryOfAnUnknownMessage", Prepared::BoardWithMessage,
            test::boardSummaryPacket(kPacketBoard, 0x40007777, 0, "Aldo", "Subject", "noon") },
        { "MessageOfAnUnknownItem", Prepared::BoardWithMessage,
            test::boardMessagePacket(kPacketBoard, 0x40007777, "Aldo", "Subject", "noon", { "one" }) },
        { "BookOfAnUnknownObject", Prepared::Nothing, test::bookHeaderPacket(0x40007777, true, true, 4, "T", "A") },
        { "HelpOfAnUnknownObject", Prepared::Nothing, test::helpTextPacket(0x40007777, u"Nichts.") },
        { "PinOfAMapWithoutWindow", Prepared::Nothing, test::mapPlotPacket(kPacketMap, 1, 0, 10, 10) },
        { "UnknownMapAction", Prepared::OpenMap, test::mapPlotPacket(kPacketMap, 9, 0, 10, 10) },
        { "MapActionZero", Prepared::OpenMap, test::mapPlotPacket(kPacketMap, 0, 0, 10, 10) },
        { "RemovingAPinThatIsNotThere", Prepared::OpenMap, test::mapPlotPacket(kPacketMap, 4, 200, 0, 0) },
    };
}

class RefusedPackets : public ReadingPackets, public testing::WithParamInterface<PacketCase> { };

TEST_P(RefusedPackets, ChangeNothing)
{
    // A single dispatch: any change at all, even a partial one, fails the row.
    const PacketCase& c = GetParam();
    prepare(c.prepared);
    const std::string before = state();
    dispatch(c.packet);
    EXPECT_EQ(state(), before);
}

INSTANTIATE_TEST_SUITE_P(Reading, RefusedPackets, testing::ValuesIn(refusedPackets()),
    [](const testing::TestParamInfo<PacketCase>& row) { return std::string(row.param.name); });

TEST_F(ReadingPackets, AnEmptyBodyLineIsAnEmptyLine)
{
    openBoardWithMessage();
    // The body holds three lines. The first has length 0 and no bytes, the second has length 2
    // over "a" written into two bytes, and the third has length 1 over one zero byte.
    dispatch(ServerPacket(0x71).u8(2).u32(kPacketBoard).u32(kMessage).u8(1).u8(0).u8(1).u8(0).u8(1).u8(0)
                 .u16(0).u16(0).u8(0).u8(3).u8(0).u8(2).text("a", 2).u8(1).u8(0).bytes());
    BBMessageGump* message = findMessageWindow(kMessage);
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->body().lineCount(), 3);
    // A zero length and a lone terminator both give an empty line, not a refused packet.
    EXPECT_EQ(message->body().lines[0], u"");
    // The length byte counts the NUL: the character before it is kept.
    EXPECT_EQ(message->body().lines[1], u"a");
    EXPECT_EQ(message->body().lines[2], u"");
}

TEST_F(ReadingPackets, RepeatedWindowsDoNotPileUp)
{
    openBoardWithMessage();
    const Bytes message = test::boardMessagePacket(kPacketBoard, kMessage, "Aldo", "Subject", "noon", { "one" });
    dispatch(message);
    // The same message twice leaves a single message window.
    dispatch(message);
    int32_t messages = 0;
    int32_t signs = 0;
    for (int32_t i = 0; i < 40; ++i)
        dispatch(test::signPacket(0x40008000 + uint32_t(i), 260, "", "Who knows"));
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        messages += gump->is(GumpKind::BulletinMessage) ? 1 : 0;
        signs += gump->is(GumpKind::Sign) ? 1 : 0;
    }
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(signs, 16);
}

// A message the server sends again as it was leaves its open window as it
// is (brought to the front); the message changed is shown anew.
TEST_F(ReadingPackets, TheSameMessageAgainKeepsItsWindow)
{
    openBoardWithMessage();
    const Bytes message
        = test::boardMessagePacket(kPacketBoard, kMessage, "Aldo", "Subject", "noon", { "one", "two", "three" });
    dispatch(message);
    // The handle turns false once its window is destroyed, which the changed message below relies
    // on.
    const GumpHandle shown(findMessageWindow(kMessage));
    ASSERT_TRUE(shown);
    // Scrolling sets firstShown to 1. A window rebuilt by a repeat would start again at the top.
    static_cast<BBMessageGump*>(shown.get())->scrollDown();
    // A sign window goes on top of the message, so bringing the message window back to the front
    // can be seen.
    dispatch(test::signPacket(kPacketSign, 260, "", "Over it"));
    for (int32_t i = 0; i < 20; ++i)
        dispatch(message);
    ASSERT_TRUE(shown) << "a repeat made the window again";
    EXPECT_EQ(static_cast<BBMessageGump*>(shown.get())->body().firstShown, 1) << "the player's place is kept";
    EXPECT_EQ(gumpListHead(), shown.get()) << "brought to the front";

    // The last line changes from "three" to "four", so the message counts as a different one and
    // its window is replaced.
    dispatch(test::boardMessagePacket(kPacketBoard, kMessage, "Aldo", "Subject", "noon", { "one", "two", "four" }));
    EXPECT_FALSE(shown);
    BBMessageGump* window = findMessageWindow(kMessage);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->body().lines.back(), u"four");
}

TEST_F(ReadingPackets, AFarArrowTargetStaysOnTheScreen)
{
    // The target sits at the largest coordinates a 16-bit value can hold, far off any screen. One
    // tick places the arrow. The four checks require at least one pixel of it on the screen along
    // each axis.
    dispatch(test::questPointerPacket(1, 0xFFFF, 0xFFFF));
    PointerGump* arrow = pointerGump();
    ASSERT_NE(arrow, nullptr);
    arrow->tick();
    const GumpScreen& screen = gumpScreen();
    EXPECT_LT(arrow->x(), screen.width);
    EXPECT_LT(arrow->y(), screen.height);
    EXPECT_GT(arrow->x() + arrow->width(), 0);
    EXPECT_GT(arrow->y() + arrow->height(), 0);
}

struct WebPageCase {
    const char* name;
    const char* url;
    bool opened;
    // What the browser is given; null: the address as the server sent it.
    const char* given = nullptr;
};

// Records only the display mode and starts in full screen, so a page that opens must be seen
// switching full screen off. The other settings do nothing.
class FullScreenDisplay final : public DisplaySettingsService {
public:
    void setDisplayMode(bool on) override { fullScreen = on; }
    bool isFullScreen() override { return fullScreen; }
    void setGameWindowSize(int32_t, int32_t) override { }
    void setFullScreenRes(std::string_view) override { }
    void setShadedFonts(bool) override { }
    void setUse565(bool) override { }
    void setCensoredBloodColour(uint16_t) override { }
    void setEditServerMode(bool) override { }
    bool fullScreen = true;
};

class WebPages : public ReadingPackets, public testing::WithParamInterface<WebPageCase> {
protected:
    // The opener records each address and reports success. The previous opener is restored in the
    // destructor, so later tests get it back.
    WebPages()
        : previousOpener(installUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        }))
    {
    }
    ~WebPages() override { installUrlOpener(previousOpener); }

    // display is declared before scopedDisplay, which refers to it, so it is built first and
    // destroyed last.
    FullScreenDisplay display;
    ScopedService<DisplaySettingsService> scopedDisplay { display };
    std::vector<std::string> opened;
    UrlOpener previousOpener;
};

TEST_P(WebPages, OnlyWebAddressesReachTheBrowserAndLeaveFullScreen)
{
    const WebPageCase& c = GetParam();
    dispatch(test::webPagePacket(c.url));
    std::vector<std::string> expected;
    if (c.opened)
        expected.push_back(c.given ? c.given : c.url);
    EXPECT_EQ(opened, expected);
    // Full screen is left only when a page actually opened.
    EXPECT_EQ(display.fullScreen, !c.opened);
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebPages,
    testing::Values(WebPageCase { "Http", "http://example.com/news?a=1", true },
        WebPageCase { "HttpsInCapitals", "HTTPS://EXAMPLE.COM", true },
        WebPageCase { "LocalFile", "file:///etc/passwd", false }, WebPageCase { "Script", "javascript:alert(1)", false },
        WebPageCase { "Program", "steam://run/1", false }, WebPageCase { "Option", "--help http://x", false },
        WebPageCase { "SchemeAlone", "http://", false }, WebPageCase { "Empty", "", false },
        // A server's text may end its line or carry blanks around the
        // address, and name a site by its bare "www." host.
        WebPageCase { "LineEnded", "http://example.com/\r\n", true, "http://example.com/" },
        WebPageCase { "Blanks", " https://example.com\t", true, "https://example.com" },
        WebPageCase { "BareHost", "www.example.com/news", true, "http://www.example.com/news" },
        WebPageCase { "BareHostInCapitals", "WWW.EXAMPLE.COM\n", true, "http://WWW.EXAMPLE.COM" },
        WebPageCase { "WwwAlone", "www.", false }, WebPageCase { "LineEndInside", "http://exa\nmple.com", false }),
    [](const testing::TestParamInfo<WebPageCase>& row) { return std::string(row.param.name); });

// A server sending pages again and again starts no browser per packet: the
// same page opens again only after a minute, and no page opens within a
// second of the last.
TEST_F(WebPages, ARepeatedPageOpensOnceAndABurstOpensOnePageASecond)
{
    // Twenty copies within the same instant open the page once.
    for (int32_t i = 0; i < 20; ++i)
        dispatch(test::webPagePacket("http://example.com/news"));
    EXPECT_EQ(opened.size(), 1u);
    clock.advance(ServerWebPages::kPageSpacingMs);
    for (int32_t i = 0; i < 20; ++i)
        dispatch(test::webPagePacket("http://example.com/" + std::to_string(i)));
    EXPECT_EQ(opened, (std::vector<std::string> { "http://example.com/news", "http://example.com/0" }));
    // About a minute after "0" opened, it is still refused. "news" opened a second earlier than
    // that, so its minute has run out and it opens again.
    clock.advance(ServerWebPages::kSamePageMs - 1);
    dispatch(test::webPagePacket("http://example.com/0"));
    EXPECT_EQ(opened.size(), 2u) << "the same page within a minute";
    dispatch(test::webPagePacket("http://example.com/news"));
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened.back(), "http://example.com/news");
}

// Without a browser the player is told so in the modal box, which Enter closes.
TEST_F(ReadingPackets, AWebPageWithoutABrowserSaysSoInAModalBox)
{
    // An opener that returns false stands for no browser. The earlier opener is restored at once,
    // so only this dispatch sees it.
    const UrlOpener before = installUrlOpener([](const std::string&) { return false; });
    dispatch(test::webPagePacket("http://example.com/"));
    installUrlOpener(before);
    CGump* modal = gumpModal();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(modal->is(GumpKind::WaitingGump));
    EXPECT_EQ(static_cast<WaitingGump*>(modal)->narrowText(), "Web browser not found!");
    GumpHandle box(modal);
    // 13 is Enter. The box must be destroyed, not hidden, and no modal window may be left.
    modal->onKey(13);
    EXPECT_EQ(box.get(), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
}

// A server may repeat a map's packet without end. The same packet again
// raises the window it opened and builds no other; packets that show the
// map another way each open a course map, sixteen at most, the first making
// room for the seventeenth.
TEST_F(ReadingPackets, RepeatedMapPacketsOpenSixteenCourseMapsAtMost)
{
    // The course map handler is registered here, so this test's map packets reach it through the
    // dispatcher.
    registerPacketHandler(0x90, handleCourseMap);
    const std::array<uint16_t, 6> area { 1000, 1000, 1200, 1200, 100, 80 };
    dispatch(test::courseMapPacket(kPacketMap, 5021, area));
    ASSERT_EQ(windows_test::topLevelCount(GumpKind::CourseGump), 1);
    const GumpHandle first(gumpListHead());
    for (int32_t i = 0; i < 50; ++i)
        dispatch(test::courseMapPacket(kPacketMap, 5021, area));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::CourseGump), 1);
    EXPECT_TRUE(first.get()) << "the same packet built the window again";
    for (int32_t i = 0; i < 16; ++i) {
        std::array<uint16_t, 6> wider = area;
        // The third value of the area becomes 1201 to 1216, which gives sixteen areas unlike the
        // first packet's and unlike each other. With the first window still open that makes
        // seventeen, so one window must close, and the check below shows it was the first.
        wider[2] = uint16_t(area[2] + 1 + i);
        dispatch(test::courseMapPacket(kPacketMap, 5021, wider));
    }
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::CourseGump), 16);
    EXPECT_FALSE(first.get()) << "the first made room";
    // A packet the window refuses (art below 5021) closes none.
    dispatch(test::courseMapPacket(kPacketMap, 5020, area));
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::CourseGump), 16);
}

} // namespace
