// The messenger's windows as the screen shows them, drawn from the sample
// data's pictures and fonts: a golden of each window opened the way the
// player opens it, and the mail list's scrolling checked pixel by pixel
// against the same list unscrolled.

#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "messenger/message_lists.h"
#include "messenger/message_store.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_test_support.h"
#include "messenger/messenger_windows.h"
#include "support/messenger_desktop.h"
#include "support/png_writer.h"
#include "support/scoped_environment.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

std::u16string pictureDecimal(int32_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string pictureMail(int32_t id, std::u16string_view from, int32_t day, int32_t read)
{
    const std::u16string number = pictureDecimal(id);
    const std::u16string dayText = pictureDecimal(day);
    return number + u"\r\nTo: <aldric@x> \"Aldric\" ()\r\nFrom: <f@x> \"" + std::u16string(from)
        + u"\" ()\r\nDate: Mon Feb " + dayText + u" 10:00:00 2003 GMT\r\nSubject: Letter " + number + u"\r\nRead: "
        + (read ? u"1" : u"0") + u"\r\n";
}

class MessengerPictures : public test::MessengerDesktop {
public:
    MessengerPictures() { tzset(); }

    // The "Messages" window as the program opens it, its list answered and
    // the first group opened by a press on its header.
    MessageListWindow* openList(int32_t mails)
    {
        std::u16string list;
        for (int32_t i = 0; i < mails; ++i)
            list += pictureMail(10 + i, i % 3 ? u"Kendra" : u"Brom", 1 + i % 27, i % 2);
        toggleMessageListWindow();
        handleMessengerLine(u"/s\r\n" + list);
        MessageListWindow* window = messageListWindow();
        for (CGump* row : window->list()->rows()) {
            if (std::string_view(row->typeName()) == "group row") {
                int32_t x = 40, y = 9;
                row->localToScreen(x, y);
                click(x, y);
                break;
            }
        }
        return window;
    }
    void clickButton(MessengerWindow* window, int32_t kind)
    {
        Button* button = window->messengerButton(kind);
        ASSERT_NE(button, nullptr);
        int32_t x = button->width() / 2, y = button->height() / 2;
        button->localToScreen(x, y);
        click(x, y);
    }

protected:
    test::ScopedEnvironment zone { "TZ", "UTC" };
    messenger_test::RecordingNotices notices;
    messenger_test::Loopback loopback;
};

struct WindowPicture {
    const char* name;
    std::function<void(MessengerPictures&)> open;
    uint64_t hash;
};

class EachWindow : public MessengerPictures, public testing::WithParamInterface<WindowPicture> { };

TEST_P(EachWindow, LooksAsRecorded)
{
    GetParam().open(*this);
    composeAll();
    const std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath(std::string("messenger_") + GetParam().name + ".png"), picture.data(),
        640, 480, 640);
    const uint64_t hash = test::surfaceHash(picture.data(), 640, 480, 640);
    EXPECT_EQ(hash, GetParam().hash) << std::hex << hash;
}

INSTANTIATE_TEST_SUITE_P(Messenger, EachWindow,
    testing::Values(
        WindowPicture { "Messages", [](MessengerPictures& desk) { desk.openList(6); }, 0xcf0d17f366683737ull },
        WindowPicture { "ReadMessage",
            [](MessengerPictures& desk) {
                MessageListWindow* window = desk.openList(3);
                storeMessageBody(u"10\r\n\r\nThe lantern inn keeps a room for you.");
                const int32_t id = window->list()->selectedId();
                window->onCommand(kReadCommand);
                ASSERT_NE(readMessageWindow(), nullptr) << id;
            },
            0x5c6b923d9f52d55dull },
        WindowPicture { "Addresses",
            [](MessengerPictures& desk) {
                handleMessengerLine(u"/b\r\n<s@x> \"Support\" (\x01)\r\n<k@x> \"Kendra\" (friend)\r\n"
                                    u"<b@x> \"Brom\" (smith)\r\n.\r\n");
                MessageListWindow* window = desk.openList(1);
                desk.clickButton(window, MessengerButton::Addresses);
            },
            0xddd13a0d0e8d388bull },
        WindowPicture { "Send",
            [](MessengerPictures& desk) {
                MessageListWindow* window = desk.openList(1);
                desk.clickButton(window, MessengerButton::New);
            },
            0x20c8ce40afcf9722ull },
        WindowPicture { "WebPage",
            [](MessengerPictures&) {
                toggleWebPageWindow();
                handleMessengerLine(u"/h\r\n<HTML><HEAD><TITLE>Stage Pages</TITLE></HEAD><BODY>The stage's pages: "
                                    u"<A HREF=\"news.htm\" INT>news</A>.</BODY></HTML>");
            },
            0x0c63dd74df26c73dull },
        WindowPicture { "Prompt",
            [](MessengerPictures& desk) {
                MessageListWindow* window = desk.openList(2);
                desk.clickButton(window, MessengerButton::Delete);
            },
            0xc60cd0d63d1ab53eull }),
    [](const testing::TestParamInfo<WindowPicture>& row) { return std::string(row.param.name); });

// Scrolling moves the rows by whole rows and leaves the status line where it
// is: the scrolled list is the unscrolled one shifted up, pixel for pixel,
// and no row is drawn past the list's bottom.
TEST_F(MessengerPictures, ScrollingShiftsTheRowsByWholeRows)
{
    MessageListWindow* window = openList(40);
    MessageListControl* list = window->list();
    ASSERT_GT(list->contentHeight(), list->listBottom() - list->listTop());
    composeAll();
    const std::vector<uint16_t> before = screenPicture();
    constexpr int32_t kSteps = 3;
    for (int32_t i = 0; i < kSteps; ++i)
        list->scrollStep(1, nullptr);
    ASSERT_EQ(list->scrollOffset(), kSteps * kListRowHeight);
    composeAll();
    const std::vector<uint16_t> after = screenPicture();

    int32_t left = list->listLeft(), top = list->listTop();
    list->localToScreen(left, top);
    const int32_t width = list->listRight() - list->listLeft();
    const int32_t height = list->listBottom() - list->listTop();
    const int32_t shift = kSteps * kListRowHeight;
    // Whole rows fit below the status line; the rest of the list stays empty.
    const int32_t rowsShown = (height - kListRowHeight) / kListRowHeight;
    const int32_t rowsBottom = top + kListRowHeight + rowsShown * kListRowHeight;
    auto at = [](const std::vector<uint16_t>& picture, int32_t x, int32_t y) { return picture[size_t(y) * 640 + x]; };
    int32_t differing = 0;
    for (int32_t x = left; x < left + width; ++x) {
        for (int32_t y = top; y < top + kListRowHeight; ++y)
            differing += at(after, x, y) != at(before, x, y);
        // (The list's bottom border shows through the last row's last line.)
        for (int32_t y = top + kListRowHeight; y + shift < rowsBottom - 1; ++y)
            differing += at(after, x, y) != at(before, x, y + shift);
        for (int32_t y = rowsBottom; y < top + height; ++y)
            differing += at(after, x, y) != at(before, x, y);
    }
    EXPECT_EQ(differing, 0);
    // And the picture did move: the rows that came in differ from the ones
    // that left.
    int32_t moved = 0;
    for (int32_t x = left; x < left + width; ++x)
        for (int32_t y = top + kListRowHeight; y < rowsBottom; ++y)
            moved += at(after, x, y) != at(before, x, y);
    EXPECT_GT(moved, 0);
}

// The status line and the column titles are drawn in 5-5-5 colours; on a
// 5-6-5 screen (what the Use565 setting switches) they show in that form,
// not read as 5-6-5: the unavailable service's dark red, the grey of the
// waiting line and of the titles.
class MessengerStatusColours : public test::MessengerDesktop {
protected:
    MessengerStatusColours() { tzset(); }
    ~MessengerStatusColours() override
    {
        setTextPixelFormat565(false);
        setGumpArt565(false);
    }
    // The pixels of the status row of the "Messages" window's list.
    std::vector<uint16_t> statusRow()
    {
        composeAll();
        MessageListControl* list = messageListWindow()->list();
        std::vector<uint16_t> pixels;
        for (int32_t y = list->listTop(); y < list->listTop() + kListRowHeight; ++y) {
            for (int32_t x = list->listLeft(); x < list->listRight(); ++x) {
                int32_t screenX = x, screenY = y;
                list->localToScreen(screenX, screenY);
                pixels.push_back(screenPixel(screenX, screenY));
            }
        }
        return pixels;
    }

    test::ScopedEnvironment zone { "TZ", "UTC" };
    messenger_test::RecordingNotices notices;
    std::optional<messenger_test::Loopback> loopback;
};

TEST_F(MessengerStatusColours, TheStatusLineShowsItsColoursOnA565Screen)
{
    struct Case {
        const char* name;
        bool connected;
        bool answered;
        uint16_t colour;
    };
    const Case cases[] = {
        { "not available", false, false, 0x3C00 },
        { "waiting", true, false, 0x3DEF },
        { "column titles", true, true, 0x3DEF },
    };
    for (const Case& row : cases) {
        messenger_test::resetMessenger();
        if (row.connected)
            loopback.emplace();
        setTextPixelFormat565(true);
        setGumpArt565(true);
        toggleMessageListWindow();
        if (row.answered)
            handleMessengerLine(u"/s\r\n" + pictureMail(10, u"Kendra", 3, 1));
        ASSERT_NE(messageListWindow(), nullptr) << row.name;
        const std::vector<uint16_t> pixels = statusRow();
        const uint16_t shown = convert555To565(row.colour);
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), shown), 0) << row.name;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), row.colour), 0) << row.name;
        closeGump(messageListWindow());
        loopback.reset();
    }
}

struct StatusRow {
    const char* name;
    // What sets the status, done the program's way.
    void (*happen)();
    MessengerStatus value;
    // The list's status line; none where the list itself shows.
    const char16_t* text;
};

void PrintTo(const StatusRow& row, std::ostream* out) { *out << row.name; }

class StatusRows : public MessengerStatusColours, public testing::WithParamInterface<StatusRow> {
protected:
    // The status line's drawn pixels: those unlike the row's commonest one.
    static std::vector<bool> ink(const std::vector<uint16_t>& pixels)
    {
        std::vector<uint16_t> sorted = pixels;
        std::sort(sorted.begin(), sorted.end());
        uint16_t background = 0;
        size_t longest = 0;
        for (size_t at = 0; at < sorted.size();) {
            const size_t end = size_t(std::upper_bound(sorted.begin(), sorted.end(), sorted[at]) - sorted.begin());
            if (end - at > longest) {
                longest = end - at;
                background = sorted[at];
            }
            at = end;
        }
        std::vector<bool> drawn;
        for (uint16_t pixel : pixels)
            drawn.push_back(pixel != background);
        return drawn;
    }
};

// Each messenger status is set by what its row says and shows its row's text
// in the "Messages" window's list.
TEST_P(StatusRows, ShowWhatTheirRowSays)
{
    const StatusRow& row = GetParam();
    messenger_test::resetMessenger();
    loopback.emplace();
    toggleMessageListWindow();
    MessageListWindow* window = messageListWindow();
    ASSERT_NE(window, nullptr);
    // A list with a mail in it stands before every row.
    handleMessengerLine(u"/s\r\n" + pictureMail(10, u"Kendra", 3, 1));
    ASSERT_EQ(messengerState().status, MessengerStatus::ListReceived);
    row.happen();
    EXPECT_EQ(messengerState().status, row.value);
    redrawMessageListControl();
    MessageListControl* list = window->list();
    if (!row.text) {
        EXPECT_FALSE(list->rows().empty());
    } else {
        EXPECT_TRUE(list->rows().empty());
        const int32_t width = list->listRight() - list->listLeft();
        std::vector<uint16_t> scratch(size_t(width) * kListRowHeight, 0);
        const TextSurface surface { scratch.data(), width, width, kListRowHeight };
        pushUnicodeStyle(4);
        drawUnicodeTextLine(surface, row.text, list->fromX() + 2 - list->listLeft(), 0, 0x7FFF, wholeSurface(surface));
        popUnicodeStyle();
        EXPECT_EQ(ink(statusRow()), ink(scratch));
    }
    closeGump(window);
    loopback.reset();
}

INSTANTIATE_TEST_SUITE_P(Messenger, StatusRows,
    testing::Values(StatusRow { "NotAvailableOnTheReconnectRule", [] { reconnectMessenger(); },
                        MessengerStatus::NotAvailable, u"Vardun Messenger not available" },
        StatusRow { "WaitingOnAListRequest", [] { sendMessengerCommand(MessengerCommand::RequestList, u""); },
            MessengerStatus::Waiting, u"Waiting for messages..." },
        StatusRow { "WaitingOnTheNewMailNotice", [] { handleMessengerLine(u"/p"); }, MessengerStatus::Waiting,
            u"Waiting for messages..." },
        StatusRow { "ListReceivedShowsTheList", [] { handleMessengerLine(u"/s\r\n" + pictureMail(11, u"Bron", 4, 0)); },
            MessengerStatus::ListReceived, nullptr },
        StatusRow { "ListReceivedEmpty", [] { handleMessengerLine(u"/s"); }, MessengerStatus::ListReceived,
            u"You have no messages." },
        StatusRow { "ProcessingWhileTheOldListIsDropped", [] { resetMessageList(); }, MessengerStatus::Processing,
            u"Processing..." }),
    [](const testing::TestParamInfo<StatusRow>& row) { return std::string(row.param.name); });

} // namespace
