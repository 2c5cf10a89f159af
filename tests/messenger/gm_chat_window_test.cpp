// The GM chat window as a GM's request opens it over the messenger
// connection: the "/i" lines of its opening, typed lines as "/m", the GM's
// lines in its chat text, both ways of closing it, and its layout.

#include "gump/gump_manager.h"
#include "gump/text_list.h"
#include "messenger/gm_chat_window.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_test_support.h"
#include "messenger/messenger_windows.h"
#include "support/messenger_desktop.h"
#include "fixtures/sample_data_writer.h"
#include "gump/gump_painters.h"
#include "gump/button.h"
#include "messenger/messenger_services.h"
#include "protocol/protocol_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GmChatTest : public test::MessengerDesktop {
protected:
    void TearDown() override
    {
        if (GmChatWindow* window = gmChatWindow())
            closeGump(window);
        gmChatPlacement() = {};
    }
    // The messenger prompts on the desktop.
    static std::vector<MessengerPromptWindow*> prompts()
    {
        std::vector<MessengerPromptWindow*> shown;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (std::string_view(gump->typeName()) == "messenger prompt")
                shown.push_back(static_cast<MessengerPromptWindow*>(gump));
        return shown;
    }
    // A click on the prompt's OK button.
    void clickOk(MessengerPromptWindow& prompt)
    {
        Button* ok = prompt.messengerButton(MessengerButton::Ok);
        ASSERT_NE(ok, nullptr);
        int32_t x = 2, y = 2;
        ok->localToScreen(x, y);
        click(x, y);
    }
    messenger_test::RecordingNotices notices;
    messenger_test::Loopback loopback;
    MessengerServices m_services;
};

TEST_F(GmChatTest, AcceptingSendsTheJoinLineTwiceAndTypedLinesGoOut)
{
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/i 0 \r\n", u"/i 0 \r\n" }));
    closeGump(window);
    loopback.takeSent();

    handleMessengerLine(u"/i  7 Kendra");
    service<GmChatWindows>().open();
    window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/i 7 Kendra\r\n", u"/i 7 Kendra\r\n" }));
    EXPECT_EQ(window->titleList()->lines().back().text, u"VARDUN ONLINE GM CHAT");

    TextList* entry = window->entryLine();
    int32_t x = entry->width() / 2, y = entry->height() / 2;
    entry->localToScreen(x, y);
    click(x, y);
    ASSERT_EQ(gumpFocus(), entry);
    for (char16_t c : std::u16string(u"my horse is stuck"))
        gumpFocus()->onKey(c);
    gumpFocus()->onKey(13);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/m 7 Kendra my horse is stuck\r\n" }));
    EXPECT_TRUE(entry->editText().empty());
}

TEST_F(GmChatTest, TheGmsLinesShowInTheOrdinaryColoursAndAnEndClosesTheWindow)
{
    handleMessengerLine(u"/i  7 Kendra");
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    loopback.takeSent();
    handleMessengerLine(u"/m  7 Kendra Where are you?");
    const TextListLine& line = window->chatList()->lines().back();
    EXPECT_EQ(line.text, u"Kendra: Where are you?");
    EXPECT_EQ(line.colour, 0x7FE0);
    EXPECT_EQ(line.highlightColour, 0x3DE0);
    EXPECT_EQ(line.highlightEnd, 5);
    handleMessengerLine(u"/e  7 Kendra");
    EXPECT_EQ(gmChatWindow(), nullptr);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/e 7 Kendra\r\n" }));
    handleMessengerLine(u"/m  7 Kendra late");
}

// A clicked line of the GM goes for translation, its answer to the chat.
TEST_F(GmChatTest, AClickedLineGoesForTranslation)
{
    messenger_test::RecordingTranslations translations;
    handleMessengerLine(u"/i  7 Kendra");
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    handleMessengerLine(u"/m  7 Kendra Where is your horse?");
    TextList* chat = window->chatList();
    int32_t x = chat->width() / 2;
    int32_t y = chat->height() + chat->maxScroll() - chat->scrollPos() - chat->lines().back().height / 2;
    chat->localToScreen(x, y);
    click(x, y);
    ASSERT_EQ(translations.requests.size(), 1u);
    EXPECT_EQ(translations.requests[0].language, "ENU");
    EXPECT_EQ(translations.requests[0].prefix, u"");
    EXPECT_EQ(translations.requests[0].text, u"Kendra: Where is your horse?");
    EXPECT_EQ(translations.requests[0].receiver, chat);
}

TEST_F(GmChatTest, TheCloseButtonEndsTheSessionAndARightClickDoesNot)
{
    handleMessengerLine(u"/i  3 Brom");
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    loopback.takeSent();
    int32_t x = window->width() / 2, y = 2;
    window->localToScreen(x, y);
    pressRight(x, y);
    releaseRight(x, y);
    ASSERT_EQ(gmChatWindow(), window);
    // The button's release lets the pointer go, as the program's mouse code does.
    pointer.capture = nullptr;
    CGump* close = window->closeButton();
    x = close->width() / 2;
    y = close->height() / 2;
    close->localToScreen(x, y);
    click(x, y);
    EXPECT_EQ(gmChatWindow(), nullptr);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/e 3 Brom\r\n" }));
}

TEST_F(GmChatTest, TheEntrySeparatorNeverRisesAbove90)
{
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    window->resize(300, 200, false);
    EXPECT_EQ(window->piece(3)->y(), 90);
    window->resize(300, 400, false);
    EXPECT_EQ(window->piece(3)->y(), 400 - kGmChatEntryHeight);
    EXPECT_GT(window->entryLine()->y(), window->piece(3)->y());
}

// A service that repeats its request line after line keeps one prompt on
// the screen, and the prompt's OK opens the session asked for last.
TEST_F(GmChatTest, RepeatedRequestsKeepOnePromptThatOpensTheLastSession)
{
    constexpr int32_t kRequests = 400;
    for (int32_t i = 1; i <= kRequests; ++i)
        loopback.peer.send(u"/i  " + messengerDecimal(i) + u" Kendra" + messengerDecimal(i));
    ASSERT_TRUE(loopback.pumpUntil([] { return gmChatOffer().sessionId == kRequests; }));
    const std::vector<MessengerPromptWindow*> shown = prompts();
    ASSERT_EQ(shown.size(), 1u);
    clickOk(*shown[0]);
    ASSERT_NE(gmChatWindow(), nullptr);
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/i 400 Kendra400\r\n", u"/i 400 Kendra400\r\n" }));
}

// A GM name as long as a line may hold is kept to 499 units from the
// request, and the window it opens keeps and sends 255 of them.
TEST_F(GmChatTest, ALongGmNameIsCutWhereItIsKept)
{
    const std::u16string name(600, u'n');
    loopback.peer.send(u"/i  7 " + name);
    ASSERT_TRUE(loopback.pumpUntil([] { return gmChatOffer().sessionId == 7; }));
    EXPECT_EQ(gmChatOffer().name, name.substr(0, 499));
    const std::vector<MessengerPromptWindow*> shown = prompts();
    ASSERT_EQ(shown.size(), 1u);
    clickOk(*shown[0]);
    ASSERT_NE(gmChatWindow(), nullptr);
    EXPECT_EQ(gmChatWindow()->gmName(), name.substr(0, 255));
    const std::u16string join = u"/i 7 " + name.substr(0, 255) + u"\r\n";
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { join, join }));
}

// The chat keeps its place for the next session of the same character; the
// logout road forgets it, so the next character's chat opens where a first
// one does.
TEST_F(GmChatTest, ThePlaceKeptForTheNextChatGoesWithTheCharacter)
{
    openGmChatWindow();
    ASSERT_NE(gmChatWindow(), nullptr);
    const int32_t firstX = gmChatWindow()->x();
    const int32_t firstY = gmChatWindow()->y();
    // A place and size where the window lies whole on the screen.
    gmChatWindow()->resize(300, 200, false);
    gmChatWindow()->setLocation(333, 222);
    closeGump(gmChatWindow());
    openGmChatWindow();
    ASSERT_NE(gmChatWindow(), nullptr);
    EXPECT_EQ(gmChatWindow()->x(), 333);
    EXPECT_EQ(gmChatWindow()->y(), 222);

    gumpCloseAllButPersistent();
    messengerLink().restart();
    // The next character's messenger connection.
    ASSERT_TRUE(messengerSocket()->connectTo(0x7F000001u, loopback.peer.port()));
    openGmChatWindow();
    ASSERT_NE(gmChatWindow(), nullptr);
    EXPECT_EQ(gmChatWindow()->x(), firstX);
    EXPECT_EQ(gmChatWindow()->y(), firstY);
}

TEST_F(GmChatTest, NoWindowOpensWithoutAMessengerConnection)
{
    deleteMessengerSocket();
    openGmChatWindow();
    EXPECT_EQ(gmChatWindow(), nullptr);
}

// The frame pieces row by row at a size whose entry separator follows the
// height: each piece's place, its length along its orientation, and the art
// its strip is tiled from.
TEST_F(GmChatTest, EveryFramePieceLiesWhereItsRowSays)
{
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    const int32_t width = 420;
    const int32_t height = 330;
    window->resize(width, height, false);
    static const auto pictures = fixture::sampleGumpArt();
    const int32_t ah = gumpArtSize(2700).height;
    const int32_t bw = gumpArtSize(2701).width;
    const int32_t ch = gumpArtSize(252).height;
    const int32_t s = std::max(height - 120, 90);
    struct FramePieceRow {
        const char* name;
        bool vertical;
        int32_t art;
        int32_t x, y, length;
    };
    const FramePieceRow rows[] = {
        { "top edge", false, 2700, 0, 0, width },
        { "bottom edge", false, 2700, 0, height - ah, width },
        { "title separator", false, 2700, bw, ah + ch, width - 2 * bw },
        { "entry separator", false, 2700, bw, s, width - 2 * bw },
        { "left edge", true, 2701, 0, ah, height - 2 * ah },
        { "right edge", true, 2701, width - bw, ah, height - 2 * ah },
        { "title backing", true, 256, bw, ah, ch },
    };
    for (size_t index = 0; index < std::size(rows); ++index) {
        const FramePieceRow& row = rows[index];
        SCOPED_TRACE(row.name);
        CGump* piece = window->piece(index);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->x(), row.x);
        EXPECT_EQ(piece->y(), row.y);
        const GumpArtSize art = gumpArtSize(row.art);
        const GumpPage& face = *piece->page(0);
        EXPECT_EQ(face.width, row.vertical ? art.width : row.length);
        EXPECT_EQ(face.height, row.vertical ? row.length : art.height);
        const auto picture = pictures.find(row.art);
        ASSERT_NE(picture, pictures.end());
        EXPECT_EQ(face.pixel(1, 1), picture->second.at(1, 1));
    }
}

// The GM chat's grip, as the table of resize grips has the chat windows:
// 93 x 98 up to the screen's right and bottom edges.
TEST_F(GmChatTest, TheGripAsksForTheChatWindowsOutline)
{
    struct AskedResize final : ResizeHandles {
        void beginResize(CGump* window, const ResizeLimits& limits) override { asked.push_back({ window, limits }); }
        std::vector<std::pair<CGump*, ResizeLimits>> asked;
    } resizes;
    ResizeHandles* previous = installService<ResizeHandles>(&resizes);
    openGmChatWindow();
    GmChatWindow* window = gmChatWindow();
    ASSERT_NE(window, nullptr);
    window->moveTo(40, 30, true, nullptr, false);
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == 2703) {
            child->onLeftDown(1, 1);
            child->onLeftUp(1, 1);
        }
    }
    ASSERT_EQ(resizes.asked.size(), 1u);
    EXPECT_EQ(resizes.asked[0].first, window);
    EXPECT_EQ(resizes.asked[0].second.minWidth, 93);
    EXPECT_EQ(resizes.asked[0].second.minHeight, 98);
    EXPECT_EQ(resizes.asked[0].second.maxWidth, 640 - 40);
    EXPECT_EQ(resizes.asked[0].second.maxHeight, 480 - 30);
    installService<ResizeHandles>(previous);
}

} // namespace
