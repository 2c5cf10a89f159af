// The messenger windows as the player works them, over the sample data's
// pictures and a connection to a recording peer: the mail list's groups,
// selection and scrolling, reading, replying, deleting mail and cards, the
// send window, the address book, the web page window, the prompts and the
// desktop layout's records.

#include "core/wide_text.h"
#include "messenger/chat_window.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/control_gump.h"
#include "messenger/gm_chat_window.h"
#include "messenger/message_store.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_test_state.h"
#include "protocol/server_requests.h"
#include "gump/desktop_file.h"
#include "gump/desktop_services.h"
#include "gump/entry_core.h"
#include "gump/desktop_records.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/mail_windows.h"
#include "gump/prompt_windows.h"
#include "gump/text_list.h"
#include "messenger/message_lists.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_test_support.h"
#include "messenger/messenger_windows.h"
#include "protocol/login_state.h"
#include "support/messenger_desktop.h"
#include "support/scoped_environment.h"
#include "support/window_placement.h"
#include "text/html_document.h"

#include "protocol/protocol_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

namespace {

using messenger_test::Loopback;


// Builds one mail in the list format the "/s" answer carries: id, To, From, Date, Subject with the
// id appended, and Read. mailBlock(7, "Aldric", "Kendra", 3, 0, "Lunch") has the subject "Lunch
// 7", which is why replies read "Re: Lunch 7". An empty `to` gives a header that reads "from" the
// sender.
std::u16string mailBlock(int32_t id, std::string_view to, std::string_view from, int32_t day, int32_t read = 0,
    std::string_view subject = "Hello")
{
    // Each piece is widened separately and joined into one UTF-16 block ending in CRLF, so blocks
    // can simply be appended to form a list.
    return bytesToWideString(std::to_string(id)) + u"\r\nTo: <" + bytesToWideString(to) + u"@x> \"" + bytesToWideString(to) + u"\" ()\r\nFrom: <" + bytesToWideString(from)
        + u"@x> \"" + bytesToWideString(from) + u"\" (f)\r\nDate: Mon Feb " + bytesToWideString(std::to_string(day))
        + u" 10:00:00 2003 GMT\r\nSubject: " + bytesToWideString(subject) + u" " + bytesToWideString(std::to_string(id)) + u"\r\nRead: "
        + bytesToWideString(std::to_string(read)) + u"\r\n";
}

// Stands in for the GM chat windows: it counts opens and closes and keeps every line handed to it.
// window() returns whatever the test puts in `shown`, which decides whether a chat counts as open.
class GmChatDouble final : public GmChatWindows {
public:
    CGump* window() override { return shown; }
    void open() override { ++opened; }
    void addLine(std::u16string_view line) override { lines.emplace_back(line); }
    void close() override { ++closed; }

    // Set by a test to a gump standing in for an open chat; reset to null before that gump is
    // closed.
    CGump* shown = nullptr;
    int32_t opened = 0;
    int32_t closed = 0;
    std::vector<std::u16string> lines;
};

// The shared fixture: a UTC time zone, recorded notices, a loopback peer and the GM chat double.
// Members are built in declaration order, so TZ is set before any notice or connection exists.
class MessengerWindows : public test::MessengerDesktop {
protected:
    // Runs after the members are built, so tzset reads the TZ=UTC that `zone` has just set, and
    // mail dates are read in UTC.
    MessengerWindows() { tzset(); }

    // The "Messages" window opened as the program opens it, with the list
    // the service answers.
    MessageListWindow* openMessages(const std::u16string& list)
    {
        // Opens the window the way the program does; that also queues "/s " on the connection,
        // which tests later see as the first sent line.
        toggleMessageListWindow();
        // The list is answered as a received "/s" line, just as if the peer had sent it.
        handleMessengerLine(u"/s\r\n" + list);
        // The window as it stands after the answer, or null if none opened.
        return messageListWindow();
    }
    void clickButton(MessengerWindow* window, int32_t kind)
    {
        Button* button = window->messengerButton(kind);
        ASSERT_NE(button, nullptr);
        // (2, 2) lies inside any button, and is turned into screen coordinates so the click goes
        // through the desktop hit test like a player's would.
        int32_t x = 2;
        int32_t y = 2;
        button->localToScreen(x, y);
        click(x, y);
    }
    // A press on a row of the list, in its first cell.
    void clickRow(CGump* row, bool shift = false, bool control = false)
    {
        int32_t x = 40;
        int32_t y = 9;
        row->localToScreen(x, y);
        // The modifiers apply to this click only. They are cleared afterwards so later clicks are
        // plain.
        pointer.shift = shift;
        pointer.control = control;
        click(x, y);
        // Cleared even when neither modifier was asked for, so no state is left behind.
        pointer.shift = pointer.control = false;
    }
    // rows() holds only the rows that currently exist. Picking by type name separates the group
    // headers from the mail rows.
    std::vector<GroupRow*> groupRows(MessageListControl* list)
    {
        std::vector<GroupRow*> rows;
        for (CGump* row : list->rows())
            if (std::string_view(row->typeName()) == "group row")
                rows.push_back(static_cast<GroupRow*>(row));
        return rows;
    }
    // Same filter as groupRows, for the rows of an opened group.
    std::vector<MessageRow*> messageRows(MessageListControl* list)
    {
        std::vector<MessageRow*> rows;
        for (CGump* row : list->rows())
            if (std::string_view(row->typeName()) == "message row")
                rows.push_back(static_cast<MessageRow*>(row));
        return rows;
    }
    // The first window of that type the window opened over itself.
    static CGump* childNamed(CGump* window, std::string_view type)
    {
        for (CGump* child = window->firstChild(); child; child = child->next())
            if (std::string_view(child->typeName()) == type)
                return child;
        return nullptr;
    }
    // Null when the window has not asked anything, which several tests check.
    static MessengerPromptWindow* promptOf(CGump* window)
    {
        return static_cast<MessengerPromptWindow*>(childNamed(window, "messenger prompt"));
    }
    static MessengerNoticeWindow* noticeOf(CGump* window)
    {
        return static_cast<MessengerNoticeWindow*>(childNamed(window, "messenger notice"));
    }

    // Holds TZ=UTC for the fixture's life and puts the previous value back when it is destroyed.
    test::ScopedEnvironment zone { "TZ", "UTC" };
    messenger_test::RecordingNotices notices;
    // Every fixture has a connected peer, so tests can check exactly what lines were sent.
    Loopback loopback;
    GmChatDouble gmChat;
    // Registers gmChat as the GM chat service for as long as the fixture lives.
    ScopedService<GmChatWindows> scopedChat { gmChat };
};

// Five mails for Kendra and one for Brom give two headers. No mail rows exist until a group is
// opened, and pressing the open header again closes it.
TEST_F(MessengerWindows, GroupsShowOneHeaderPerRecipientUntilOneIsOpened)
{
    std::u16string list;
    for (int32_t i = 0; i < 5; ++i)
        list += mailBlock(10 + i, "Kendra", "Ilsa", 3 + i);
    list += mailBlock(20, "Brom", "Ilsa", 9);
    MessageListWindow* window = openMessages(list);
    ASSERT_NE(window, nullptr);
    // Opening the window asked for the list once, with "/s ".
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/s \r\n" }));
    MessageListControl* control = window->list();
    std::vector<GroupRow*> headers = groupRows(control);
    ASSERT_EQ(headers.size(), 2u);
    // Headers come Brom first, then Kendra, and the count picks between "Message" and "Messages".
    EXPECT_EQ(headers[0]->text(), u"1 Message for Brom");
    EXPECT_EQ(headers[1]->text(), u"5 Messages for Kendra");
    EXPECT_TRUE(messageRows(control).empty());

    // Opening a group selects its first mail (id 10) and builds its five rows.
    clickRow(headers[1]);
    EXPECT_EQ(control->selectedId(), 10);
    EXPECT_EQ(messageRows(control).size(), 5u);
    EXPECT_TRUE(groupRows(control)[1]->isExpanded());
    // The rows are rebuilt after the click, so the header is fetched again before it is pressed a
    // second time.
    clickRow(groupRows(control)[1]);
    // Closing the group drops the selection to 0 and removes its mail rows.
    EXPECT_EQ(control->selectedId(), 0);
    EXPECT_TRUE(messageRows(control).empty());
}

// The four words of a group's header: one message or more, for the named
// recipient, or from the sender when the mail names no recipient.
TEST_F(MessengerWindows, EveryGroupHeaderFormReadsAsItsRowSays)
{
    // One header case: who the mails are to and from, how many there are, and the words expected.
    struct HeaderRow {
        std::string_view to;
        std::string_view from;
        int32_t mails;
        std::u16string header;
    };
    const HeaderRow rows[] = {
        { "Brom", "Ilsa", 1, u"1 Message for Brom" },
        { "Kendra", "Ilsa", 2, u"2 Messages for Kendra" },
        { "", "Ilsa", 1, u"1 Message from Ilsa" },
        { "", "Brom", 3, u"3 Messages from Brom" },
    };
    // Opened on an empty list. Each row then sends its own list, which replaces the previous one,
    // so exactly one header is left each time.
    MessageListWindow* window = openMessages(u"");
    ASSERT_NE(window, nullptr);
    for (const HeaderRow& row : rows) {
        SCOPED_TRACE(std::string(row.to) + " / " + std::string(row.from));
        std::u16string list;
        for (int32_t i = 0; i < row.mails; ++i)
            list += mailBlock(30 + i, row.to, row.from, 3 + i);
        // The "/s" line replaces the stored mail, so the earlier row's mails are gone.
        handleMessengerLine(u"/s\r\n" + list);
        const std::vector<GroupRow*> headers = groupRows(window->list());
        ASSERT_EQ(headers.size(), 1u);
        EXPECT_EQ(headers[0]->text(), row.header);
    }
}

// The row classes row by row: the cells of each (place, size and flags,
// read or unread), and which part of a selected row is inverted.
TEST_F(MessengerWindows, EveryRowClassHasItsRowsCellsAndHighlight)
{
    // Mail 10 is read and mail 11 is unread, both to Kendra, so they fall into a single group.
    MessageListControl* control
        = openMessages(mailBlock(10, "Kendra", "Ilsa", 3, 1) + mailBlock(11, "Kendra", "Brom", 4, 0))->list();
    const std::vector<GroupRow*> headers = groupRows(control);
    ASSERT_EQ(headers.size(), 1u);
    // Cell places are relative to the list's left edge, and widths end before its right edge.
    const int32_t width = control->listRight() - control->listLeft();
    // Every cell is 18 pixels high at y 0. The flag values are compared as given and not decoded.
    auto expectCell = [](MessengerListRow* row, size_t index, int32_t x, int32_t w, uint32_t flags) {
        HtmlView* cell = row->cell(index);
        ASSERT_NE(cell, nullptr) << index;
        EXPECT_EQ(cell->x(), x) << index;
        EXPECT_EQ(cell->y(), 0) << index;
        EXPECT_EQ(cell->width(), w) << index;
        EXPECT_EQ(cell->height(), 18) << index;
        EXPECT_EQ(cell->flags(), flags) << index;
    };
    // A group holding an unread message reads unread.
    expectCell(headers[0], 0, 15, width - 17, 4535);
    // A group row has a single cell.
    EXPECT_EQ(headers[0]->cell(1), nullptr);
    clickRow(headers[0]);
    const std::vector<MessageRow*> mails = messageRows(control);
    ASSERT_EQ(mails.size(), 2u);
    // The From cell starts 30 pixels past the From column. Each cell ends 2 pixels before the next
    // column starts.
    const int32_t from = control->fromX() - control->listLeft() + 30;
    const int32_t subject = control->subjectX() - control->listLeft();
    const int32_t date = control->dateX() - control->listLeft();
    for (size_t i = 0; i < mails.size(); ++i) {
        SCOPED_TRACE(i);
        // Read mail 10 takes 439 and unread mail 11 takes 4535, the same as the unread header.
        const uint32_t flags = mails[i]->messageId() == 10 ? 439 : 4535;
        expectCell(mails[i], 0, from, subject - from - 2, flags);
        expectCell(mails[i], 1, subject, date - subject - 2, flags);
        expectCell(mails[i], 2, date, width - date - 2, flags);
    }
    // The selected message is inverted from its From column on.
    MessageRow* selected = mails[0]->isSelected() ? mails[0] : mails[1];
    ASSERT_TRUE(selected->isSelected());
    // Sampled at y 1: a zero pixel just left of the From cell and non-zero ones from there to the
    // right edge.
    EXPECT_EQ(selected->page(0)->pixel(from - 1, 1), 0);
    EXPECT_NE(selected->page(0)->pixel(from, 1), 0);
    EXPECT_NE(selected->page(0)->pixel(width - 1, 1), 0);

    // Two address entries arrive, then the Addresses button opens the book from the list window.
    handleMessengerLine(u"/b\r\n<kendra@x> \"Kendra\" (friend)\r\n<brom@x> \"Brom\" (smith)\r\n.\r\n");
    clickButton(messageListWindow(), MessengerButton::Addresses);
    AddressBookWindow* book = addressBookWindow();
    ASSERT_NE(book, nullptr);
    std::vector<CGump*> rows = book->list()->rows();
    ASSERT_EQ(rows.size(), 2u);
    // Rows are fetched again after the selection click, which rebuilds them.
    clickRow(rows[1]);
    rows = book->list()->rows();
    const int32_t bookWidth = book->list()->listRight() - book->list()->listLeft();
    for (CGump* row : rows)
        expectCell(static_cast<MessengerListRow*>(row), 0, 2, bookWidth - 2, 439);
    auto* chosen = static_cast<MessengerListRow*>(rows[1]);
    ASSERT_TRUE(chosen->isSelected());
    EXPECT_NE(chosen->page(0)->pixel(0, 1), 0) << "the selected address row is inverted whole";
    EXPECT_EQ(static_cast<MessengerListRow*>(rows[0])->page(0)->pixel(0, 1), 0);
}

// Shift extends from the last plain press. Control with shift starts a new selection from the
// clicked row, and a later shift extends from there.
TEST_F(MessengerWindows, ShiftExtendsTheSelectionAndControlShiftDoesNot)
{
    std::u16string list;
    for (int32_t i = 0; i < 5; ++i)
        list += mailBlock(10 + i, "Kendra", "Ilsa", 3 + i);
    MessageListControl* control = openMessages(list)->list();
    clickRow(groupRows(control)[0]);
    clickRow(messageRows(control)[1]);
    clickRow(messageRows(control)[3], true);
    // Row 1 is the anchor; shift on row 3 selects ids 11 to 13.
    EXPECT_EQ(control->selectedIds(), (std::vector<int32_t> { 11, 12, 13 }));
    // The selected rows are inverted from the From column on.
    MessageRow* selected = messageRows(control)[2];
    EXPECT_TRUE(selected->isSelected());
    EXPECT_FALSE(messageRows(control)[4]->isSelected());
    clickRow(messageRows(control)[4], true, true);
    // Control with shift drops the range and keeps only 14, which becomes the new anchor.
    EXPECT_EQ(control->selectedIds(), (std::vector<int32_t> { 14 }));
    clickRow(messageRows(control)[0], true);
    // Shift on row 0 now runs from 14 back to 10 and selects all five mails.
    EXPECT_EQ(control->selectedIds(), (std::vector<int32_t> { 10, 11, 12, 13, 14 }));
}

TEST_F(MessengerWindows, TheListShowsWhileItWaits)
{
    MessageListWindow* window = openMessages(mailBlock(1, "A", "B", 3));
    ASSERT_EQ(groupRows(window->list()).size(), 1u);
    // A "/p" line sets the status to Waiting, and the list shows no rows while it waits.
    handleMessengerLine(u"/p");
    redrawMessageListControl();
    EXPECT_EQ(messengerState().status, MessengerStatus::Waiting);
    EXPECT_TRUE(window->list()->rows().empty());
    // Without a connection the list is not available, whatever it waited for.
    messengerState().socket.reset();
    redrawMessageListControl();
    EXPECT_EQ(messengerState().status, MessengerStatus::NotAvailable);
}

// Forty recipients give forty headers, far more than the band shows. Repeated steps stop at the
// content height, and offsets stay whole rows.
TEST_F(MessengerWindows, ScrollingStopsAtTheContentHeight)
{
    std::u16string list;
    for (int32_t i = 0; i < 40; ++i)
        list += mailBlock(100 + i, "R" + std::to_string(100 + i), "B", 3);
    MessageListControl* control = openMessages(list)->list();
    const int32_t content = control->contentHeight();
    ASSERT_GT(content, 0);
    // The content height is a whole number of rows.
    EXPECT_EQ(content % kListRowHeight, 0);
    for (int32_t i = 0; i < 100; ++i)
        control->scrollStep(1, nullptr);
    // A hundred single steps are more than enough to reach the end, and the offset is clamped to
    // the content height.
    EXPECT_EQ(control->scrollOffset(), content);
    // Only the rows inside the band exist, each 18 pixels below the last.
    const std::vector<GroupRow*> rows = groupRows(control);
    ASSERT_FALSE(rows.empty());
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->y(), rows[i - 1]->y() + kListRowHeight);
    // Only rows inside the band exist, and the first one sits at least one row below the list's
    // top.
    EXPECT_GE(rows.front()->y(), control->listTop() + kListRowHeight);
    EXPECT_LE(rows.back()->y() + kListRowHeight, control->listBottom());
    control->scrollTo(50, 100, nullptr);
    // Half-way is rounded down to a whole row: content 702 gives 351, less 9, which is 342.
    EXPECT_EQ(control->scrollOffset(), content / 2 - (content / 2) % kListRowHeight);
    control->scrollStep(0, nullptr);
    // Another step keeps the offset on a row boundary.
    EXPECT_EQ(control->scrollOffset() % kListRowHeight, 0);
}

// Rows 2 to 4 hold ids 32 to 34. The prompt keeps those ids, so a list that arrives in another
// order before OK does not change which mails are deleted.
TEST_F(MessengerWindows, DeletingRowsThreeToFiveDeletesThoseMailsInOrder)
{
    std::u16string list;
    for (int32_t i = 0; i < 6; ++i)
        list += mailBlock(30 + i, "Kendra", "Ilsa", 3 + i);
    MessageListWindow* window = openMessages(list);
    MessageListControl* control = window->list();
    clickRow(groupRows(control)[0]);
    // The group was opened first, so rows 2 and 4 exist to be pressed.
    clickRow(messageRows(control)[2]);
    clickRow(messageRows(control)[4], true);
    // Drops the lines sent so far, so only the deletes are compared.
    loopback.takeSent();
    clickButton(window, MessengerButton::Delete);
    MessengerPromptWindow* prompt = promptOf(window);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->code(), PromptCode::DeleteMany);
    // A new list arrives while the question is up, in another order: the
    // answer still deletes the mails the player selected.
    std::u16string reordered;
    for (int32_t i = 5; i >= 0; --i)
        reordered += mailBlock(30 + i, i % 2 ? "Kendra" : "Brom", "Ilsa", 3 + i);
    // The list is replaced while the question is still up, newest first and with mixed recipients.
    handleMessengerLine(u"/s\r\n" + reordered);
    clickButton(prompt, MessengerButton::Ok);
    // One "/o" per mail, in ascending id order, and nothing else is sent.
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/o 32\r\n", u"/o 33\r\n", u"/o 34\r\n" }));
    // Three of the six mails are left; 32 is gone and 35 is kept.
    EXPECT_EQ(messageStore().size(), 3u);
    EXPECT_EQ(findMessage(32), -1);
    EXPECT_NE(findMessage(35), -1);
}

// Mail 7 has no stored body, so Reply only asks for it. Each press asks again, and nothing opens
// until the body arrives.
TEST_F(MessengerWindows, ReplyingWithoutABodyAsksForItFirst)
{
    MessageListWindow* window = openMessages(mailBlock(7, "Aldric", "Kendra", 3, 0, "Lunch"));
    MessageListControl* control = window->list();
    clickRow(groupRows(control)[0]);
    loopback.takeSent();
    clickButton(window, MessengerButton::Reply);
    clickButton(window, MessengerButton::Reply);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/r 7\r\n", u"/r 7\r\n" }));
    // No send window while the body is still missing.
    EXPECT_EQ(sendWindow(), nullptr);
    // The body answer opens the reply: Reply mode, a "Re:" subject from the mail's subject, at x
    // 0, and at least 450 wide.
    handleMessengerLine(u"/r\r\n7\r\nTo: <a>\r\n\r\nSee you at noon.\r\n.\r\n");
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->mode(), MailEditWindow::Mode::Reply);
    EXPECT_EQ(reply->title(), u"Reply To Message");
    EXPECT_EQ(reply->subject()->text(), u"Re: Lunch 7");
    EXPECT_EQ(reply->x(), 0);
    EXPECT_EQ(reply->width(), window->width() < 450 ? 450 : window->width());
    // Answering marks the mail read.
    EXPECT_EQ(findMessageRecord(7)->readState, 1);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/j 7 1\r\n" }));
    composeAll();
    // While the reply is open, Reply and New on the list window are disabled after the next
    // compose.
    EXPECT_TRUE(window->messengerButton(MessengerButton::Reply)->isDisabled());
    EXPECT_TRUE(window->messengerButton(MessengerButton::New)->isDisabled());
}

// Two presses on Reply ask twice; the first answer opens the reply, and
// neither the late second answer nor a body nobody asked for closes what
// the player has written since.
TEST_F(MessengerWindows, LateOrUnaskedBodiesLeaveTheReplyBeingWritten)
{
    MessageListWindow* window
        = openMessages(mailBlock(7, "Aldric", "Kendra", 3, 0, "Lunch") + mailBlock(8, "Aldric", "Brom", 4));
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Reply);
    clickButton(window, MessengerButton::Reply);
    const std::u16string body = u"/r\r\n7\r\nTo: <a>\r\n\r\nSee you at noon.\r\n.\r\n";
    handleMessengerLine(body);
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    // Text typed now must survive the later answers.
    type(reply->body(), u"Dear Kendra");
    handleMessengerLine(body);
    handleMessengerLine(u"/r\r\n8\r\nTo: <a>\r\n\r\nHammers.\r\n.\r\n");
    // Still the same window: neither answer replaced it or opened another.
    ASSERT_EQ(sendWindow(), reply);
    EXPECT_TRUE(reply->outgoingBody().starts_with(u"Dear Kendra"));
    EXPECT_EQ(promptOf(reply), nullptr);
    // The unasked body is stored against mail 8 even though nothing asked for it.
    EXPECT_EQ(findMessageRecord(8)->body, u"Hammers.") << "the unasked body is kept";
    // An unasked body does not open a reader.
    EXPECT_EQ(readMessageWindow(), nullptr);
}

// A peer may send bodies nobody asked for, each as long as a line may be:
// the bodies held keep a total, the oldest stored going first, and a mail
// whose body went is asked for again when the player opens it.
TEST_F(MessengerWindows, BodiesKeepATotalAndOneThatWentIsAskedForAgain)
{
    // Forty mails, each later given a body close to a full line. The total held must stay under
    // kMaxStoredBodyUnits, so older bodies are dropped.
    constexpr int32_t kMails = 40;
    std::u16string list;
    for (int32_t id = 1; id <= kMails; ++id)
        list += mailBlock(id, "Aldric", "Kendra", id % 28 + 1);
    MessageListWindow* window = openMessages(list);
    MessageListControl* control = window->list();
    clickRow(groupRows(control)[0]);
    ASSERT_FALSE(messageRows(control).empty());
    // The first row's mail is stored first, so it is the oldest when bodies start to be dropped.
    const int32_t first = messageRows(control)[0]->messageId();
    std::vector<int32_t> order { first };
    for (int32_t id = 1; id <= kMails; ++id)
        if (id != first)
            order.push_back(id);
    // Leaves 64 units of the line for the command, the id and the header lines.
    const std::u16string filler(size_t(kMaxMessengerLineUnits) - 64, u'x');
    int64_t most = 0;
    // Stores the bodies in `order`, the first row's mail first, then every other id.
    for (int32_t id : order) {
        handleMessengerLine(u"/r\r\n" + messengerDecimal(id) + u"\r\nTo: <a>\r\n\r\n" + filler);
        // Each new body is kept at least until the next one arrives.
        ASSERT_TRUE(findMessageRecord(id)->bodyLoaded) << id;
        int64_t held = 0;
        for (const MessageRecord& record : messageStore())
            held += int64_t(record.body.size());
        // The peak over every step is tracked, not only the total after the last body.
        most = std::max(most, held);
    }
    EXPECT_LE(most, kMaxStoredBodyUnits);
    // The oldest body was dropped and the newest one is still held.
    EXPECT_FALSE(findMessageRecord(first)->bodyLoaded) << "the body stored first goes first";
    EXPECT_TRUE(findMessageRecord(order.back())->bodyLoaded);

    loopback.takeSent();
    // The first row is already selected, so pressing it reads the mail. With its body gone, that
    // sends "/r" for it again.
    clickRow(messageRows(control)[0]);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/r " + messengerDecimal(first) + u"\r\n" }));
    handleMessengerLine(u"/r\r\n" + messengerDecimal(first) + u"\r\nTo: <a>\r\n\r\nThe road is open.");
    ReadMessageWindow* reader = readMessageWindow();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->messageId(), first);
    // The reader shows the body that was asked for again, not the filler that was dropped.
    EXPECT_TRUE(reader->body()->text() == u"The road is open.") << "the body asked for, not the one let go";
}

// Opening the group already selected mail 8, so the next press on its row reads it. Reading marks
// it read, and deleting from the reader removes it and closes the reader.
TEST_F(MessengerWindows, ASecondPressOnTheSelectedRowReadsIt)
{
    MessageListWindow* window = openMessages(mailBlock(8, "Aldric", "Kendra", 3, 0, "News"));
    MessageListControl* control = window->list();
    clickRow(groupRows(control)[0]);
    loopback.takeSent();
    clickRow(messageRows(control)[0]);
    // Without a stored body, the read press sends "/r 8" first.
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/r 8\r\n" }));
    handleMessengerLine(u"/r\r\n8\r\nTo: <a>\r\n\r\nThe road is open.\r\n.\r\n");
    ReadMessageWindow* reader = readMessageWindow();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->messageId(), 8);
    EXPECT_EQ(reader->body()->text(), u"The road is open.");
    // The reader opening sends the read mark "/j 8 1".
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/j 8 1\r\n" }));
    // Deleting from the reader deletes this mail and closes it.
    clickButton(reader, MessengerButton::Delete);
    // The delete question is a child of the reader, not of the list window.
    MessengerPromptWindow* prompt = promptOf(reader);
    ASSERT_NE(prompt, nullptr);
    clickButton(prompt, MessengerButton::Ok);
    // OK closes the reader, sends "/o 8", and removes the mail from the store.
    EXPECT_EQ(readMessageWindow(), nullptr);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/o 8\r\n" }));
    EXPECT_TRUE(messageStore().empty());
}

// The book holds Brom only. Deleting a card for Kendra's mail sends no card line, only "/s ", and
// drops the mail; Brom's card goes with a "/v" line.
TEST_F(MessengerWindows, DeletingACardWithoutAnEntrySendsNoCardLine)
{
    handleMessengerLine(u"/b\r\n<Brom@x> \"Brom\" (smith)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(40, "Aldric", "Kendra", 3) + mailBlock(41, "Aldric", "Brom", 4));
    MessageListControl* control = window->list();
    clickRow(groupRows(control)[0]);
    loopback.takeSent();
    clickButton(window, MessengerButton::DeleteCard);
    clickButton(promptOf(window), MessengerButton::Ok);
    // The list is asked for again after the delete.
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/s \r\n" }));
    EXPECT_EQ(findMessage(40), -1);
    // The book still holds Brom's entry.
    ASSERT_EQ(addressBook().size(), 1u);
    // The service answers the request; Brom gave a card: it goes, with his
    // mail.
    handleMessengerLine(u"/s\r\n" + mailBlock(41, "Aldric", "Brom", 4));
    clickRow(groupRows(control)[0]);
    clickButton(window, MessengerButton::DeleteCard);
    clickButton(promptOf(window), MessengerButton::Ok);
    // "/v" carries Brom's whole entry as the book holds it, followed by "/s ".
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/v <Brom@x> \"Brom\" (smith)\r\n", u"/s \r\n" }));
    EXPECT_TRUE(addressBook().empty());
}

// New opens an empty send window. It can send only once a recipient, a subject and a body are all
// set, and Send queues one "/x" line and closes the window.
TEST_F(MessengerWindows, TheSendWindowSendsOnlyAWrittenMailToAChosenRecipient)
{
    // The player and shard names plus the account id make up the From line of the sent mail.
    loginSession().playerName = "Aldric";
    loginSession().shardName = "Test Shard";
    messengerState().accountId = 55;
    handleMessengerLine(u"/b\r\n<kendra@x> \"Kendra\" (friend)\r\n.\r\n");
    MessageListWindow* window = openMessages(u"");
    clickButton(window, MessengerButton::New);
    MailEditWindow* mail = sendWindow();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->mode(), MailEditWindow::Mode::Send);
    EXPECT_FALSE(mail->canSend());
    // The recipient line opens the picker over the address book.
    int32_t lineX = 30;
    int32_t lineY = 10;
    mail->recipientLine()->localToScreen(lineX, lineY);
    click(lineX, lineY);
    RecipientPickerWindow* picker = recipientPickerWindow();
    ASSERT_NE(picker, nullptr);
    std::vector<CGump*> rows = picker->list()->rows();
    ASSERT_EQ(rows.size(), 1u);
    clickRow(rows[0]);
    clickButton(picker, MessengerButton::Ok);
    // OK on the picker closes it and sets the recipient from the chosen entry.
    EXPECT_EQ(recipientPickerWindow(), nullptr);
    ASSERT_TRUE(mail->recipient());
    EXPECT_EQ(mail->recipient()->name, u"Kendra");
    // A recipient alone is not enough to send.
    EXPECT_FALSE(mail->canSend());
    type(mail->subject(), u"Hi");
    type(mail->body(), u"Meet me");
    EXPECT_TRUE(mail->canSend());
    loopback.takeSent();
    clickButton(mail, MessengerButton::Send);
    EXPECT_EQ(sendWindow(), nullptr);
    // One line holds the headers, a blank line, the body and a final CRLF. To is the book entry as
    // stored; From is built from account 55, the player name and the shard name.
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/x\r\nTo: <kendra@x> \"Kendra\" (friend)\r\nFrom: <55@messenger.vardun.net> "
                                       u"\"Aldric of Test Shard\"\r\nSubject: Hi\r\n\r\nMeet me\r\n" }));
    // Restores the default login session so later tests see no names.
    loginSession() = LoginSession();
}

// Mail 9's body is stored before Reply, so the reply opens at once with the quote included.
// Turning Include off leaves only the typed text.
TEST_F(MessengerWindows, AReplyKeepsItsQuoteWhileTheIncludeToggleIsOn)
{
    handleMessengerLine(u"/b\r\n<Kendra@x> \"Kendra\" (f)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    // Stores the body directly, so Reply needs no "/r" request.
    storeMessageBody(u"9\r\n\r\nThe plan.");
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Reply);
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(reply->recipient());
    EXPECT_TRUE(reply->includesOriginal());
    type(reply->body(), u"Yes.");
    // The player's text, then the quoted blocks.
    const std::u16string body = reply->outgoingBody();
    // The typed text comes first, then "<BQ>", then the quote, ending with "\n</BQ>".
    EXPECT_TRUE(body.starts_with(u"Yes.<BQ>")) << std::string(body.begin(), body.end());
    EXPECT_NE(body.find(u"The plan."), std::u16string::npos);
    EXPECT_TRUE(body.ends_with(u"\n</BQ>"));
    clickButton(reply, MessengerButton::Include);
    EXPECT_FALSE(reply->includesOriginal());
    // With Include off, the outgoing body is exactly what was typed.
    EXPECT_EQ(reply->outgoingBody(), u"Yes.");
    // Once the quote is dropped, the body's document carries kFirstRunOnly.
    EXPECT_NE(reply->body()->document()->flags & HtmlFlag::kFirstRunOnly, 0u);
}

// A reply's body starts as the placeholder over the quote: untouched, Send
// stays disabled and sends nothing; once written, the mail carries the
// player's words and never the placeholder.
TEST_F(MessengerWindows, AnUntouchedReplyKeepsSendDisabledAndNeverMailsThePlaceholder)
{
    handleMessengerLine(u"/b\r\n<Kendra@x> \"Kendra\" (f)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    storeMessageBody(u"9\r\n\r\nThe plan.");
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Reply);
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(reply->recipient());
    // The disabled state is read after a compose.
    composeAll();
    EXPECT_TRUE(reply->messengerButton(MessengerButton::Send)->isDisabled());
    loopback.takeSent();
    clickButton(reply, MessengerButton::Send);
    // A press on the disabled Send keeps the window open and queues no line.
    ASSERT_EQ(sendWindow(), reply);
    EXPECT_TRUE(loopback.takeSent().empty());

    type(reply->body(), u"Yes.");
    composeAll();
    EXPECT_FALSE(reply->messengerButton(MessengerButton::Send)->isDisabled());
    clickButton(reply, MessengerButton::Send);
    EXPECT_EQ(sendWindow(), nullptr);
    const std::vector<std::u16string> sent = loopback.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The typed text starts the body right after the blank line, followed by the quote.
    EXPECT_NE(sent[0].find(u"\r\n\r\nYes.<BQ>"), std::u16string::npos);
    EXPECT_EQ(sent[0].find(u"[Enter message body here.]"), std::u16string::npos);
}

// A forward goes to whom the player chooses: its recipient line opens the
// picker; untouched, Send stays disabled; once the body is written the mail
// leaves with the quote.
TEST_F(MessengerWindows, AForwardIsSentToTheRecipientChosenOnItsRecipientLine)
{
    messengerState().accountId = 55;
    handleMessengerLine(u"/b\r\n<kendra@x> \"Kendra\" (f)\r\n<brom@x> \"Brom\" (smith)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    storeMessageBody(u"9\r\n\r\nThe plan.");
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Forward);
    MailEditWindow* forward = sendWindow();
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->mode(), MailEditWindow::Mode::Forward);
    ASSERT_NE(forward->recipientLine(), nullptr);
    int32_t lineX = 30;
    int32_t lineY = 10;
    forward->recipientLine()->localToScreen(lineX, lineY);
    click(lineX, lineY);
    RecipientPickerWindow* picker = recipientPickerWindow();
    ASSERT_NE(picker, nullptr);
    std::vector<CGump*> rows = picker->list()->rows();
    ASSERT_EQ(rows.size(), 2u);
    // The book is in name order: Brom, then Kendra.
    clickRow(rows[0]);
    clickButton(picker, MessengerButton::Ok);
    ASSERT_TRUE(forward->recipient());
    EXPECT_EQ(forward->recipient()->name, u"Brom");
    // Untouched, the body is the placeholder over the quote: nothing to send.
    composeAll();
    EXPECT_TRUE(forward->messengerButton(MessengerButton::Send)->isDisabled());
    loopback.takeSent();
    clickButton(forward, MessengerButton::Send);
    ASSERT_EQ(sendWindow(), forward);
    EXPECT_TRUE(loopback.takeSent().empty());
    type(forward->body(), u"See below.");
    composeAll();
    ASSERT_FALSE(forward->messengerButton(MessengerButton::Send)->isDisabled());
    loopback.takeSent();
    clickButton(forward, MessengerButton::Send);
    EXPECT_EQ(sendWindow(), nullptr);
    const std::vector<std::u16string> sent = loopback.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // To is Brom's entry from the book, not the sender of the mail being forwarded.
    EXPECT_TRUE(sent[0].starts_with(u"/x\r\nTo: <brom@x> \"Brom\" (smith)\r\n")) << std::string(sent[0].begin(), sent[0].end());
    // The forwarded subject is "Fwd: " plus the mail's subject, "Plans 9".
    EXPECT_NE(sent[0].find(u"Subject: Fwd: Plans 9\r\n"), std::u16string::npos);
    EXPECT_NE(sent[0].find(u"\r\n\r\nSee below.<BQ>"), std::u16string::npos);
}

// A mail from someone who is not in the address book can still be answered:
// the reply goes back to the address and name it came from.
TEST_F(MessengerWindows, AReplyToASenderOutsideTheAddressBookGoesBackToTheSender)
{
    messengerState().accountId = 55;
    handleMessengerLine(u"/b\r\n<brom@x> \"Brom\" (smith)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    storeMessageBody(u"9\r\n\r\nThe plan.");
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Reply);
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->mode(), MailEditWindow::Mode::Reply);
    type(reply->body(), u"Yes.");
    composeAll();
    ASSERT_FALSE(reply->messengerButton(MessengerButton::Send)->isDisabled());
    loopback.takeSent();
    clickButton(reply, MessengerButton::Send);
    EXPECT_EQ(sendWindow(), nullptr);
    const std::vector<std::u16string> sent = loopback.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].starts_with(u"/x\r\nTo: <Kendra@x> \"Kendra\" (dummy)\r\n")) << std::string(sent[0].begin(), sent[0].end());
}

// A reply quoting a long mail under a few thousand typed characters is
// longer than a line can be: Send keeps the window and its text and says
// why; without the quote the same text goes out.
TEST_F(MessengerWindows, AMailTooLongToSendKeepsItsWindowAndSaysWhy)
{
    handleMessengerLine(u"/b\r\n<Kendra@x> \"Kendra\" (f)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Reply);
    // The body answer opens the reply with that long body as its quote.
    handleMessengerLine(u"/r\r\n9\r\nTo: <a>\r\n\r\n" + std::u16string(29000, u'q'));
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    // The player pastes a long text cut from elsewhere under the quote.
    type(reply->body(), u"Yes.");
    // Shift with Insert pastes htmlCutBuffer into the focused editor.
    const std::u16string pasted(4000, u'w');
    htmlCutBuffer() = pasted;
    pointer.shift = true;
    gumpFocus()->onKey(GumpKey::kInsert);
    // Shift is cleared so later keys and clicks are plain.
    pointer.shift = false;
    const std::u16string typed = u"Yes." + pasted;
    loopback.takeSent();
    clickButton(reply, MessengerButton::Send);
    // The window stays and nothing is queued.
    ASSERT_EQ(sendWindow(), reply);
    EXPECT_TRUE(loopback.takeSent().empty());
    MessengerNoticeWindow* notice = noticeOf(reply);
    ASSERT_NE(notice, nullptr);
    // The notice is a child of the reply window.
    EXPECT_EQ(notice->bodyText(), u"This message is too long to send. Please shorten it.");
    clickButton(notice, MessengerButton::Ok);
    // Include is turned off, and Send is pressed again.
    clickButton(reply, MessengerButton::Include);
    clickButton(reply, MessengerButton::Send);
    EXPECT_EQ(sendWindow(), nullptr);
    const std::vector<std::u16string> sent = loopback.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The line ends with exactly the typed text, the pasted part included.
    EXPECT_TRUE(sent[0].ends_with(u"\r\n\r\n" + typed + u"\r\n"));
}

// Without a connection to queue it on, a written reply stays too.
TEST_F(MessengerWindows, AMailWithNoConnectionToGoOnKeepsItsWindow)
{
    handleMessengerLine(u"/b\r\n<Kendra@x> \"Kendra\" (f)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    clickRow(groupRows(window->list())[0]);
    clickButton(window, MessengerButton::Reply);
    handleMessengerLine(u"/r\r\n9\r\nTo: <a>\r\n\r\nThe plan.");
    MailEditWindow* reply = sendWindow();
    ASSERT_NE(reply, nullptr);
    type(reply->body(), u"Yes.");
    // Removes the messenger connection before Send.
    deleteMessengerSocket();
    clickButton(reply, MessengerButton::Send);
    ASSERT_EQ(sendWindow(), reply);
    // The typed text is still at the start of the outgoing body.
    EXPECT_EQ(reply->outgoingBody().substr(0, 4), u"Yes.");
    MessengerNoticeWindow* notice = noticeOf(reply);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->bodyText(),
        u"This message could not be sent. Please try again later.");
}

// Cancel on a send window asks first. Answering the question with Cancel keeps the window;
// answering with OK discards it.
TEST_F(MessengerWindows, CancellingASendWindowAsksFirst)
{
    MessageListWindow* window = openMessages(u"");
    clickButton(window, MessengerButton::New);
    MailEditWindow* mail = sendWindow();
    clickButton(mail, MessengerButton::Cancel);
    MessengerPromptWindow* prompt = promptOf(mail);
    ASSERT_NE(prompt, nullptr);
    clickButton(prompt, MessengerButton::Cancel);
    // The window answered Cancel is still the send window.
    EXPECT_EQ(sendWindow(), mail);
    clickButton(mail, MessengerButton::Cancel);
    clickButton(promptOf(mail), MessengerButton::Ok);
    EXPECT_EQ(sendWindow(), nullptr);
}

// Every question a messenger window asks before it deletes or discards, in
// its own words, each asked by pressing its button as the player does.
enum class Asker { ListDeleteOne, ListDeleteMany, ListCardOne, ListCardsMany, ReaderDelete, ReaderCard, BookCard,
    SendCancel };

// One question case: its test name, the window that asks, the prompt code expected, and its exact
// words.
struct QuestionCase {
    const char* name;
    Asker asker;
    int32_t code;
    const char16_t* text;
};

// Runs AskInTheirOwnWords for each QuestionCase row.
class MessengerQuestions : public MessengerWindows, public testing::WithParamInterface<QuestionCase> {
protected:
    // The window, after one of its buttons was pressed (none: nothing).
    MessengerWindow* pressed(MessengerWindow* window, int32_t button)
    {
        if (window)
            clickButton(window, button);
        return window;
    }
    // The window that asks, after its button was pressed.
    CGump* ask(Asker asker)
    {
        // The book holds Kendra, so every card question can name her and her description.
        handleMessengerLine(u"/b\r\n<kendra@x> \"Kendra\" (friend)\r\n.\r\n");
        std::u16string list;
        // Six mails all from Kendra, in one group, so rows 2 and 4 exist.
        for (int32_t i = 0; i < 6; ++i)
            list += mailBlock(30 + i, "Aldric", "Kendra", 3 + i);
        MessageListWindow* window = openMessages(list);
        MessageListControl* control = window->list();
        switch (asker) {
        case Asker::ListDeleteOne:
        case Asker::ListCardOne:
        case Asker::ListDeleteMany:
        case Asker::ListCardsMany: {
            // The many cases extend from row 2 to row 4 with shift, so the window asks about three
            // mails.
            const bool many = asker == Asker::ListDeleteMany || asker == Asker::ListCardsMany;
            clickRow(groupRows(control)[0]);
            clickRow(messageRows(control)[2]);
            if (many)
                clickRow(messageRows(control)[4], true);
            const bool card = asker == Asker::ListCardOne || asker == Asker::ListCardsMany;
            clickButton(window, card ? MessengerButton::DeleteCard : MessengerButton::Delete);
            return window;
        }
        case Asker::ReaderDelete:
        case Asker::ReaderCard: {
            clickRow(groupRows(control)[0]);
            clickRow(messageRows(control)[0]);
            // The first press on the selected row 0 already asked for the body. Those lines are
            // dropped so the second press's request can be read.
            loopback.takeSent();
            clickRow(messageRows(control)[0]);
            // The body asked for comes back: "/r <id>" is the request.
            std::u16string id;
            // The id is taken from the "/r" request that went out, so the answer matches whichever
            // mail the row holds.
            for (const std::u16string& line : loopback.takeSent())
                if (line.rfind(u"/r ", 0) == 0)
                    id = line.substr(3, line.find(u'\r') - 3);
            // The body answer opens the reader, whose button is then pressed.
            handleMessengerLine(u"/r\r\n" + id + u"\r\nTo: <a>\r\n\r\nBody.\r\n.\r\n");
            return pressed(
                readMessageWindow(), asker == Asker::ReaderCard ? MessengerButton::DeleteCard : MessengerButton::Delete);
        }
        case Asker::BookCard: {
            clickButton(window, MessengerButton::Addresses);
            AddressBookWindow* book = addressBookWindow();
            // Row 0 is Kendra, the only entry; a missing book passes null on to the test's ASSERT.
            if (book)
                clickRow(book->list()->rows()[0]);
            return pressed(book, MessengerButton::DeleteCard);
        }
        case Asker::SendCancel:
            clickButton(window, MessengerButton::New);
            return pressed(sendWindow(), MessengerButton::Cancel);
        }
        // Reached only for an Asker value no case handles.
        return nullptr;
    }
};

TEST_P(MessengerQuestions, AskInTheirOwnWords)
{
    CGump* asking = ask(GetParam().asker);
    ASSERT_NE(asking, nullptr);
    MessengerPromptWindow* prompt = promptOf(asking);
    ASSERT_NE(prompt, nullptr);
    // The prompt's code and its words must both match the row.
    EXPECT_EQ(prompt->code(), GetParam().code);
    EXPECT_EQ(prompt->bodyText(), GetParam().text);
}

// The address book's card question also names the description "friend"; the list and reader name
// only Kendra.
INSTANTIATE_TEST_SUITE_P(Windows, MessengerQuestions,
    testing::Values(QuestionCase { "ListDeleteOne", Asker::ListDeleteOne, PromptCode::DeleteOne,
                        u"Are you sure you want to delete this message?" },
        QuestionCase { "ListDeleteMany", Asker::ListDeleteMany, PromptCode::DeleteMany,
            u"Are you sure you want to delete these messages?" },
        QuestionCase { "ListCardOne", Asker::ListCardOne, PromptCode::DeleteCard,
            u"This will permanently delete the greeting card you gave Kendra. Are you sure you want to do this?" },
        QuestionCase { "ListCardsMany", Asker::ListCardsMany, PromptCode::DeleteCards,
            u"This will permanently delete all of these greeting cards. Are you sure you want to do this?" },
        QuestionCase { "ReaderDelete", Asker::ReaderDelete, PromptCode::DeleteOne,
            u"Are you sure you want to delete this message?" },
        QuestionCase { "ReaderCard", Asker::ReaderCard, PromptCode::DeleteCard,
            u"This will permanently delete the greeting card you gave Kendra. Are you sure you want to do this?" },
        QuestionCase { "AddressBookCard", Asker::BookCard, PromptCode::DeleteCard,
            u"This will permanently delete the greeting card you gave Kendra (friend). Are you sure you want to do "
            u"this?" },
        QuestionCase { "UnsentMail", Asker::SendCancel, PromptCode::Discard,
            u"You have not sent this message. Are you sure you want to discard it?" }),
    [](const testing::TestParamInfo<QuestionCase>& row) { return std::string(row.param.name); });

// The send window in each of its modes: its title, the recipient line, and
// the subject and the body's own text it opens with (an answered mail's
// quote follows that text as a block of its own).
struct SendModeCase {
    // The button pressed on the "Messages" window.
    const char* name;
    int32_t button; // on the "Messages" window, with the one mail selected
    // The title the send window opens with.
    const char16_t* title;
    // Null for Reply, whose window has no recipient line at all.
    const char16_t* recipientLine; // nullptr: a reply has none
    // The placeholder for a new mail, or the "Re:" or "Fwd:" subject.
    const char16_t* subject;
    // The body's own text. A reply or forward ends it with a blank line before the quote block.
    const char16_t* body;
};

// Runs EachOpensWithItsTitleSubjectAndBody for each SendModeCase row.
class SendModes : public MessengerWindows, public testing::WithParamInterface<SendModeCase> { };

TEST_P(SendModes, EachOpensWithItsTitleSubjectAndBody)
{
    handleMessengerLine(u"/b\r\n<kendra@x> \"Kendra\" (f)\r\n.\r\n");
    MessageListWindow* window = openMessages(mailBlock(9, "Aldric", "Kendra", 3, 0, "Plans"));
    // With the body stored, Reply and Forward open at once without a "/r" request.
    storeMessageBody(u"9\r\n\r\nThe plan.");
    clickRow(groupRows(window->list())[0]);
    clickButton(window, GetParam().button);
    MailEditWindow* mail = sendWindow();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->title(), GetParam().title);
    // A recipient line, when one exists, shows the row's placeholder text.
    if (GetParam().recipientLine) {
        ASSERT_NE(mail->recipientLine(), nullptr);
        EXPECT_EQ(mail->recipientLine()->text(), GetParam().recipientLine);
    } else {
        EXPECT_EQ(mail->recipientLine(), nullptr);
    }
    EXPECT_EQ(mail->subject()->text(), GetParam().subject);
    EXPECT_EQ(mail->body()->text(), GetParam().body);
}

// New ends its body with one line break, while Reply and Forward end theirs with a blank line.
INSTANTIATE_TEST_SUITE_P(Modes, SendModes,
    testing::Values(SendModeCase { "New", MessengerButton::New, u"Send Message", u"[Click here to select recipient.]",
                        u"[Enter message subject here.]", u"[Enter message body here.]\n" },
        SendModeCase { "Reply", MessengerButton::Reply, u"Reply To Message", nullptr, u"Re: Plans 9",
            u"[Enter message body here.]\n\n" },
        SendModeCase { "Forward", MessengerButton::Forward, u"Forward Message", u"[Click here to select recipient.]",
            u"Fwd: Plans 9", u"[Enter message body here.]\n\n" }),
    [](const testing::TestParamInfo<SendModeCase>& row) { return std::string(row.param.name); });

// The first entry, with its control-character description, can be neither edited nor deleted.
// Kendra's description is edited and sent with "/a", her card deleted with "/v" and "/s ", and
// closing the list closes the book and sends "/y ".
TEST_F(MessengerWindows, TheAddressBookEditsAndDeletesCards)
{
    messengerState().accountId = 3;
    handleMessengerLine(u"/b\r\n<s@x> \"Support\" (\x01)\r\n<kendra@x> \"Kendra\" (friend)\r\n.\r\n");
    MessageListWindow* window = openMessages(u"");
    clickButton(window, MessengerButton::Addresses);
    AddressBookWindow* book = addressBookWindow();
    ASSERT_NE(book, nullptr);
    // The Support entry comes first and Kendra second.
    std::vector<CGump*> rows = book->list()->rows();
    ASSERT_EQ(rows.size(), 2u);
    // The fixed entry can be neither edited nor deleted.
    clickRow(rows[0]);
    // The disabled states are read after a compose.
    composeAll();
    EXPECT_TRUE(book->messengerButton(MessengerButton::Edit)->isDisabled());
    EXPECT_TRUE(book->messengerButton(MessengerButton::DeleteCard)->isDisabled());
    clickRow(book->list()->rows()[1]);
    composeAll();
    EXPECT_FALSE(book->messengerButton(MessengerButton::Edit)->isDisabled());
    clickButton(book, MessengerButton::Edit);
    auto* editor = static_cast<DescriptionEditWindow*>(childNamed(book, "description editor"));
    ASSERT_NE(editor, nullptr);
    // Types nothing, which leaves the editor focused on the existing description "friend".
    type(editor->editor(), u"");
    // End moves to the end of "friend", so the typed words are added after it.
    gumpFocus()->onKey(GumpKey::kEnd);
    for (char16_t c : std::u16string_view(u" and baker"))
        gumpFocus()->onKey(c);
    loopback.takeSent();
    clickButton(editor, MessengerButton::Ok);
    // The store holds the new description as soon as OK is pressed.
    EXPECT_EQ(addressBook()[1].description, u"friend and baker");
    // "/a" carries the account address built from id 3, followed by the updated entry.
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/a <3@messenger.vardun.net> <kendra@x> \"Kendra\" (friend and baker)\r\n" }));
    clickButton(book, MessengerButton::DeleteCard);
    MessengerPromptWindow* prompt = promptOf(book);
    ASSERT_NE(prompt, nullptr);
    clickButton(prompt, MessengerButton::Ok);
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/v <kendra@x> \"Kendra\" (friend and baker)\r\n", u"/s \r\n" }));
    EXPECT_EQ(addressBook().size(), 1u);
    // Closing the mail list closes the book it opened.
    closeGump(window);
    EXPECT_EQ(addressBookWindow(), nullptr);
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/y \r\n" }));
}

// Opening the web page window asks for the default page and shows "LOADING". An "/h" line sets the
// title, "/F" shows the failure text, and Back asks for the first page once; after that Back is
// disabled and sends nothing.
TEST_F(MessengerWindows, TheWebPageWindowLoadsPagesAndGoesBack)
{
    toggleWebPageWindow();
    WebPageWindow* page = webPageWindow();
    ASSERT_NE(page, nullptr);
    // The title reads "LOADING" until the first page arrives.
    EXPECT_EQ(page->title(), u"LOADING");
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/g http://messenger.vardun.net/default.htm\r\n" }));
    handleMessengerLine(u"/h\r\n<HTML><HEAD><TITLE>Town News</TITLE></HEAD><BODY>Fair on Sunday</BODY></HTML>");
    // The title comes from the page's TITLE element.
    EXPECT_EQ(page->title(), u"Town News");
    handleMessengerLine(u"/F");
    EXPECT_EQ(page->pageView()->text(), u"Cannot load the requested page.");
    // Back asks for the page before the failure, the default page.
    clickButton(page, MessengerButton::Back);
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/g http://messenger.vardun.net/default.htm\r\n" }));
    composeAll();
    // With no page left to go back to, Back is disabled after a compose and a press sends nothing.
    EXPECT_TRUE(page->messengerButton(MessengerButton::Back)->isDisabled());
    clickButton(page, MessengerButton::Back);
    EXPECT_TRUE(loopback.takeSent().empty());
}

// What the main menu's restart leaves of the account that went: nothing of
// its number, mail, address book or connection.
TEST_F(MessengerWindows, StartingAgainLeavesNothingOfTheLastAccount)
{
    // Registers the program's messenger links for the test's scope.
    MessengerServices links;
    messengerState().accountId = 7;
    openMessages(mailBlock(7, "Aldric", "Kendra", 3));
    handleMessengerLine(u"/b\r\n<k@x> \"Kendra\" (friend)\r\n.\r\n");
    ASSERT_EQ(addressBook().size(), 1u);
    ASSERT_TRUE(isMessengerOpen());
    // Restarting follows the logout path: the windows are closed first, then the messenger starts
    // again.
    gumpCloseAllButPersistent();
    messengerLink().restart();
    // After the restart the account id is -1 and the mail and the book are empty.
    EXPECT_EQ(messengerState().accountId, -1);
    EXPECT_TRUE(messageStore().empty());
    EXPECT_TRUE(addressBook().empty());
    // A connection exists again, but the messenger window is not open.
    ASSERT_NE(messengerSocket(), nullptr);
    EXPECT_FALSE(isMessengerOpen());
}

// A link followed in the page asks for its page; Back then asks for the page
// the link was on, at the first press.
TEST_F(MessengerWindows, BackAfterALinkAsksForThePageTheLinkWasOn)
{
    // The program's links: a followed messenger link asks for its page.
    MessengerServices links;
    toggleWebPageWindow();
    WebPageWindow* page = webPageWindow();
    ASSERT_NE(page, nullptr);
    loopback.takeSent();
    // One internal link to "news.htm".
    handleMessengerLine(u"/h\r\n<HTML><BODY>Read the <A HREF=\"news.htm\" INT>news</A> today</BODY></HTML>");
    composeAll();
    HtmlDocument* document = page->pageView()->document();
    ASSERT_NE(document, nullptr);
    // The page must have been composed for the link to have hit rectangles.
    ASSERT_EQ(document->links().size(), 1u);
    ASSERT_FALSE(document->links()[0].rects.empty());
    const HtmlHitRect& link = document->links()[0].rects[0];
    // One pixel inside the link's first rectangle, turned into screen coordinates.
    int32_t x = link.left + 1;
    int32_t y = link.top + 1;
    page->pageView()->localToScreen(x, y);
    click(x, y);
    // Following the link asks for its page by its href as written.
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/g news.htm\r\n" }));
    handleMessengerLine(u"/h\r\n<HTML><BODY>Fair on Sunday</BODY></HTML>");
    composeAll();
    // Back asks for the page the link was on, at the first press.
    clickButton(page, MessengerButton::Back);
    EXPECT_EQ(loopback.takeSent(),
        (std::vector<std::u16string> { u"/g http://messenger.vardun.net/default.htm\r\n" }));

    // The character leaves: the logout road closes the windows and starts the
    // messenger again. The next character's window holds only its first page,
    // and the page followed before is not drawn as visited.
    gumpCloseAllButPersistent();
    messengerLink().restart();
    // The restart empties the page history, so "news.htm" is not drawn as visited.
    EXPECT_FALSE(pageHistoryContains(u"news.htm"));
    toggleWebPageWindow();
    // A fresh window holds only its first page in the history.
    EXPECT_EQ(pageHistory().count, 1);
}

// "/i" offers a chat and its prompt opens as a top-level gump. OK opens the chat. While a chat is
// shown, further offers change nothing, "/m" lines go to it, and "/e" closes it with a notice
// centred over it.
TEST_F(MessengerWindows, AGmRequestAsksThePlayerAndOpensTheChatOnOk)
{
    handleMessengerLine(u"/ixx42 Kendra the Wise");
    // The session id 42 and the name are parsed from the offer line.
    EXPECT_EQ(gmChatOffer().sessionId, 42);
    EXPECT_EQ(gmChatOffer().name, u"Kendra the Wise");
    MessengerPromptWindow* prompt = nullptr;
    // The prompt has no parent, so it is found by scanning the top-level gumps.
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (std::string_view(gump->typeName()) == "messenger prompt")
            prompt = static_cast<MessengerPromptWindow*>(gump);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->code(), PromptCode::GmChatRequest);
    EXPECT_EQ(prompt->bodyText(), u"A GM is requesting a chat session.");
    clickButton(prompt, MessengerButton::Ok);
    EXPECT_EQ(gmChat.opened, 1);
    // While the chat is open further requests change nothing, its lines go
    // to it, and the end closes it after a notice.
    auto* chatWindow = new MessengerNoticeWindow(nullptr, 100, 100, 200, 200, 0, u"");
    gmChat.shown = chatWindow;
    handleMessengerLine(u"/i  7 Other");
    // The new offer is ignored; the offer stays 42.
    EXPECT_EQ(gmChatOffer().sessionId, 42);
    handleMessengerLine(u"/m  42 Kendra hello");
    // The chat line is handed on exactly as received.
    EXPECT_EQ(gmChat.lines, (std::vector<std::u16string> { u"/m  42 Kendra hello" }));
    handleMessengerLine(u"/e");
    EXPECT_EQ(gmChat.closed, 1);
    // The notice stands over the chat window's middle.
    MessengerNoticeWindow* notice = nullptr;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (gump != chatWindow && std::string_view(gump->typeName()) == "messenger notice")
            notice = static_cast<MessengerNoticeWindow*>(gump);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->bodyText(), u"The GM has ended this chat session.");
    // The 150 x 100 notice is centred over the chat: 100 + 200 / 2 - 150 / 2 = 125, and 100 + 100
    // - 50 = 150.
    EXPECT_EQ(notice->x(), 100 + 100 - 75);
    EXPECT_EQ(notice->y(), 100 + 100 - 50);
    // Cleared before teardown, so the double no longer refers to a gump that is about to go.
    gmChat.shown = nullptr;
}

// A plain gump as a prompt's parent: 500 x 400 at (10, 10) with a filled page. It records each
// answer code, and returns false while keepAsking is set, which keeps the prompt open.
class AnyParent final : public CGump {
public:
    AnyParent()
        : CGump(10, 10, nullptr, 1, 500, 400)
    {
        // The page is allocated and filled so the parent has something to draw over.
        page(0)->allocate(500, 400);
        std::fill(page(0)->pixels.begin(), page(0)->pixels.end(), uint16_t(0x1234));
    }
    // Returns true only when keepAsking is false; the prompt test shows that true lets the prompt
    // close.
    bool onMessengerEvent(int32_t code, int32_t, int32_t) override
    {
        answers.push_back(code);
        return keepAsking == false;
    }
    std::vector<int32_t> answers;
    bool keepAsking = false;
};

// A prompt opened through the PromptWindows service answers a parent that is not a messenger
// window. It stays open while the parent returns false, and Cancel closes it without asking.
TEST_F(MessengerWindows, ThePromptAnswersAnyParent)
{
    MessengerServices messengerServices;
    auto* parent = new AnyParent;
    // The parent is linked as a top-level gump before the prompt is opened over it.
    gumpLink(parent, nullptr);
    GumpHandle prompt(
        service<PromptWindows>().openPrompt(parent, 215, 260, 240, 140, 0, u"<B>Leave the table?</B>", true));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt.get()->parent(), parent);
    EXPECT_EQ(prompt.get()->x(), 215);
    // The last argument true asks for HTML text, and such a prompt uses frame kind 1.
    EXPECT_EQ(static_cast<MessengerPromptWindow*>(prompt.get())->frameKind(), 1);
    parent->keepAsking = true;
    clickButton(static_cast<MessengerWindow*>(prompt.get()), MessengerButton::Ok);
    // The parent kept the prompt open, so the handle still holds it.
    EXPECT_TRUE(prompt);
    parent->keepAsking = false;
    clickButton(static_cast<MessengerWindow*>(prompt.get()), MessengerButton::Ok);
    EXPECT_FALSE(prompt);
    // Both OK presses reached the parent, each with code 0.
    EXPECT_EQ(parent->answers, (std::vector<int32_t> { 0, 0 }));
    // Cancel closes it without asking.
    prompt = GumpHandle(service<PromptWindows>().openPrompt(parent, 0, 0, 240, 140, 0, u"Leave?", false));
    clickButton(static_cast<MessengerWindow*>(prompt.get()), MessengerButton::Cancel);
    EXPECT_FALSE(prompt);
    // Cancel added no answer.
    EXPECT_EQ(parent->answers.size(), 2u);
    closeGump(parent);
}

// A parent that records the answers its prompts give.
class AnsweredWindow final : public MessengerWindow {
public:
    AnsweredWindow()
        : MessengerWindow(0)
    {
        finishWindow(nullptr, 20, 20, 500, 400);
    }
    bool onPromptAnswer(int32_t code, const std::u16string& text, int32_t) override
    {
        answers.push_back({ code, text });
        return true;
    }
    std::vector<std::pair<int32_t, std::u16string>> answers;
};

// The small windows row by row: what each is built with, its buttons and
// their places, its least size, and what OK and Cancel do.
TEST_F(MessengerWindows, EverySmallWindowHasItsRowsButtonsSizeAndAnswers)
{
    auto* parent = new AnsweredWindow;
    GumpHandle parentHeld(parent);
    // Codes 1, 2 and anything else: left at the corner plus 5, centred, or right at the corner
    // plus 5.
    auto place = [](MessengerWindow* window, int32_t kind, int32_t code) {
        const Button* button = window->messengerButton(kind);
        const int32_t w = window->width();
        const int32_t b = button->width();
        const int32_t l = window->frameCornerWidth();
        // Code 1 gives 24 + 5 = 29; code 2 on a 150-wide window with a 40-wide button gives 55.
        return code == 1 ? l + 5 : code == 2 ? (w - b) / 2 : w - b - l - 5;
    };
    struct SmallWindowRow {
        const char* name;
        std::function<MessengerWindow*()> open;
        int32_t frameKind;
        bool cancel;
        int32_t okCode;
        int32_t minWidth, minHeight;
        std::u16string title;
        std::u16string answer;
        int32_t code;
    };
    // Prompts and the description editor have both buttons; the notice has only a centred OK. The
    // editor answers with its text, "a smith".
    const SmallWindowRow rows[] = {
        { "prompt", [&] { return new MessengerPromptWindow(parent, 10, 10, 60, 40, 8, u"Sure?", false); }, 0, true, 1,
            150, 100, u"", u"", 8 },
        { "html prompt", [&] { return new MessengerPromptWindow(parent, 10, 10, 60, 40, 9, u"<B>Sure?</B>", true); }, 1,
            true, 1, 150, 100, u"", u"", 9 },
        { "notice", [&] { return new MessengerNoticeWindow(parent, 10, 10, 60, 40, 4, u"Done."); }, 0, false, 2, 150,
            100, u"", u"", 4 },
        { "description", [&] { return new DescriptionEditWindow(parent, 10, 10, 60, 40, 11, u"Brom", u"a smith"); }, 0,
            true, 1, 150, 75, u"Edit Description", u"a smith", 11 },
    };
    for (const SmallWindowRow& row : rows) {
        for (bool ok : { true, false }) {
            // A notice has no Cancel, so its Cancel pass is skipped.
            if (!ok && !row.cancel)
                continue;
            SCOPED_TRACE(testing::Message() << row.name << (ok ? " OK" : " Cancel"));
            parent->answers.clear();
            MessengerWindow* window = row.open();
            // The handle reads false once a press has destroyed the window.
            GumpHandle held(window);
            EXPECT_EQ(window->frameKind(), row.frameKind);
            // The asked 60 x 40 is raised to the row's least size.
            EXPECT_EQ(window->width(), row.minWidth);
            EXPECT_EQ(window->height(), row.minHeight);
            EXPECT_EQ(window->title(), row.title);
            Button* okButton = window->messengerButton(MessengerButton::Ok);
            ASSERT_NE(okButton, nullptr);
            EXPECT_EQ(okButton->x(), place(window, MessengerButton::Ok, row.okCode));
            Button* cancelButton = window->messengerButton(MessengerButton::Cancel);
            ASSERT_EQ(cancelButton != nullptr, row.cancel);
            if (cancelButton) {
                EXPECT_EQ(cancelButton->x(), place(window, MessengerButton::Cancel, 5));
            }
            clickButton(window, ok ? MessengerButton::Ok : MessengerButton::Cancel);
            // Either button closes the window.
            EXPECT_FALSE(held);
            if (ok) {
                ASSERT_EQ(parent->answers.size(), 1u);
                EXPECT_EQ(parent->answers[0].first, row.code);
                // OK answers with the row's code, and with the editor's text where there is one.
                EXPECT_EQ(parent->answers[0].second, row.answer);
            } else {
                EXPECT_TRUE(parent->answers.empty());
            }
        }
    }
    closeGump(parent);
}

// The MailWindows service opens the list window at x 120. Called again on a minimised window, it
// restores the window and asks for the list once more.
TEST_F(MessengerWindows, TheMailActionsOpenAndRestoreTheMessagesWindow)
{
    MessengerServices messengerServices;
    EXPECT_EQ(service<MailWindows>().messageListWindow(), nullptr);
    service<MailWindows>().showMessageList();
    CGump* window = service<MailWindows>().messageListWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, messageListWindow());
    EXPECT_EQ(window->x(), 120);
    window->minimize();
    loopback.takeSent();
    service<MailWindows>().showMessageList();
    EXPECT_FALSE(window->isMinimised());
    // Restoring asks for the list again with "/s ".
    EXPECT_EQ(loopback.takeSent(), (std::vector<std::u16string> { u"/s \r\n" }));
    closeGump(window);
}

// Layout records open the list and web page windows at their saved rects, the web page one
// minimised. The writer records only those two, saving the layout drops mail and book, and without
// a connection no record opens a window.
TEST_F(MessengerWindows, TheLayoutKeepsTheWindowsAndReopensThemOverAnOpenConnection)
{
    MessengerServices messengerServices;
    // x, y, width, height, minimised, and a final flag.
    DesktopWindowRect rect { 30, 40, 420, 330, 0, true };
    ASSERT_TRUE(service<DesktopChatWindows>().restoreMessengerWindow(DesktopRecordType::kMessageList, rect));
    MessageListWindow* window = messageListWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x(), 30);
    EXPECT_EQ(window->width(), 420);
    rect = { 5, 6, 500, 400, 1, true };
    ASSERT_TRUE(service<DesktopChatWindows>().restoreMessengerWindow(DesktopRecordType::kWebPage, rect));
    ASSERT_NE(webPageWindow(), nullptr);
    EXPECT_TRUE(webPageWindow()->isMinimised());

    // The writer finds both, and no other messenger window.
    clickButton(window, MessengerButton::New);
    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(desktopLayoutBytes(), image));
    std::vector<DesktopEntry> messenger;
    // Only records that decode and are of the two messenger types are collected.
    for (const DesktopRecord& stored : image.records) {
        DesktopEntry entry;
        if (decodeDesktopRecord(stored, entry)
            && (entry.type == DesktopRecordType::kMessageList || entry.type == DesktopRecordType::kWebPage))
            messenger.push_back(entry);
    }
    ASSERT_EQ(messenger.size(), 2u);
    for (const DesktopEntry& entry : messenger) {
        if (entry.type == DesktopRecordType::kMessageList) {
            // The list window's record keeps its place and size.
            EXPECT_EQ(entry.x, 30);
            EXPECT_EQ(entry.height, 330);
        } else {
            EXPECT_EQ(entry.minimised, 1);
            EXPECT_EQ(entry.width, 500);
        }
    }
    // Writing the layout drops the mail and the book.
    parseAddressEntry(u"<a@x> \"A\" ()");
    // Saving the window data empties the book and leaves the status at Processing.
    service<DesktopWindowData>().saveWindowData();
    EXPECT_TRUE(addressBook().empty());
    EXPECT_EQ(messengerState().status, MessengerStatus::Processing);

    // Without a connection the record waits for a later layout.
    closeGump(window);
    messengerState().socket.reset();
    // With no connection, restoring returns false and opens no window.
    EXPECT_FALSE(service<DesktopChatWindows>().restoreMessengerWindow(DesktopRecordType::kMessageList, rect));
    EXPECT_EQ(messageListWindow(), nullptr);
}

// Each line the client sends over the messenger connection, sent by the
// control its row names, worked as the player works it; the row's setting-up
// goes before the lines are taken, so what the control sends is all there is.
class SentBy;

// `prepare` is optional and runs before the sent lines are drained. `act` then does what the row
// names, and `lines` is every line it must send, in order.
struct SenderRow {
    const char* name;
    void (*prepare)(SentBy&);
    void (*act)(SentBy&);
    std::vector<std::u16string> lines;
};

// Registers the protocol handlers and sets up a logged-in player, account 55 and a book of Brom
// then Kendra. The destructor closes the GM chat before all other gumps and resets handlers,
// placement and login.
class SentBy : public MessengerWindows, public testing::WithParamInterface<SenderRow> {
public:
    SentBy()
    {
        clearPacketHandlers();
        registerProtocolHandlers();
        loginSession().playerName = "Aldric";
        loginSession().shardName = "Test Shard";
        messengerState().accountId = 55;
        handleMessengerLine(u"/b\r\n<Brom@x> \"Brom\" (smith)\r\n<kendra@x> \"Kendra\" (friend)\r\n.\r\n");
    }
    ~SentBy() override
    {
        // The GM chat window is closed before the rest, then every remaining top-level gump.
        if (GmChatWindow* chat = gmChatWindow())
            closeGump(chat);
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        gmChatPlacement() = {};
        clearPacketHandlers();
        loginSession() = LoginSession();
    }

    // The "Messages" window over two mails, Kendra's 7 and Brom's 8, the
    // group of Aldric's mail opened.
    MessageListWindow* messages()
    {
        if (MessageListWindow* open = messageListWindow())
            return open;
        MessageListWindow* window = openMessages(
            mailBlock(7, "Aldric", "kendra", 3, 0, "Lunch") + mailBlock(8, "Aldric", "Brom", 4, 0, "Hammers"));
        clickRow(groupRows(window->list())[0]);
        return window;
    }
    // Mail `id` selected in the open group (opening the group selected its
    // first mail).
    void select(int32_t id)
    {
        // Presses only when another mail is selected, since a press on the selected one would read
        // it.
        if (messages()->list()->selectedId() != id)
            pressRow(id);
    }
    // A second press on the selected row reads it.
    void read(int32_t id)
    {
        // Selects first, so the second press reads.
        select(id);
        pressRow(id);
    }
    void pressRow(int32_t id)
    {
        for (MessageRow* row : messageRows(messages()->list()))
            if (row->messageId() == id)
                return clickRow(row);
        ADD_FAILURE() << "no row for mail " << id;
    }
    // Brom's mail read: its body here, its reader open.
    void reader()
    {
        messages();
        // Stores Brom's body first, so reading opens the reader without a "/r" request.
        storeMessageBody(u"8\r\n\r\nHammers for sale.");
        read(8);
        ASSERT_NE(readMessageWindow(), nullptr);
    }
    // A new mail to Kendra, picked from the address book, written.
    void writeNewMail()
    {
        press(messages(), MessengerButton::New);
        MailEditWindow* mail = sendWindow();
        ASSERT_NE(mail, nullptr);
        clickGumpButton(mail->recipientLine());
        ASSERT_NE(recipientPickerWindow(), nullptr);
        // Row 1 of the picker is Kendra.
        clickRow(recipientPickerWindow()->list()->rows().at(1));
        press(recipientPickerWindow(), MessengerButton::Ok);
        type(mail->subject(), u"Hi");
        type(mail->body(), u"Meet me");
    }
    void press(MessengerWindow* window, int32_t kind)
    {
        ASSERT_NE(window, nullptr);
        clickButton(window, kind);
    }
    // OK on the question the window asked.
    void pressOk(MessengerWindow* window)
    {
        ASSERT_NE(window, nullptr);
        press(promptOf(window), MessengerButton::Ok);
    }
    AddressBookWindow* book()
    {
        clickButton(messages(), MessengerButton::Addresses);
        return addressBookWindow();
    }
    void selectCard(size_t index) { clickRow(addressBookWindow()->list()->rows()[index]); }
    WebPageWindow* webPage()
    {
        // Opened through a layout record that is not minimised; that asks for the default page.
        DesktopWindowRect rect { 5, 6, 500, 400, 0, true };
        service<DesktopChatWindows>().restoreMessengerWindow(DesktopRecordType::kWebPage, rect);
        return webPageWindow();
    }
    void pageShows(std::u16string_view html)
    {
        handleMessengerLine(u"/h\r\n" + std::u16string(html));
        // Composed so that links have hit rectangles.
        composeAll();
    }
    void clickFirstLink()
    {
        HtmlView* view = webPageWindow()->pageView();
        // at() throws rather than reading past the end when the page has no link.
        const HtmlHitRect& link = view->document()->links().at(0).rects.at(0);
        int32_t x = link.left + 1;
        int32_t y = link.top + 1;
        view->localToScreen(x, y);
        click(x, y);
    }
    void clickGumpButton(CGump* control)
    {
        // Clicks the control's centre through the desktop hit test.
        int32_t x = control->width() / 2;
        int32_t y = control->height() / 2;
        control->localToScreen(x, y);
        click(x, y);
    }
    // The GM's request, accepted on its prompt.
    void acceptGmChat()
    {
        // The offer line opens the prompt; OK on it is what joins the chat.
        handleMessengerLine(u"/ixx42 Kendra");
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (std::string_view(gump->typeName()) == "messenger prompt") {
                clickButton(static_cast<MessengerWindow*>(gump), MessengerButton::Ok);
                return;
            }
    }
    void typeIntoGmChat(std::u16string_view text)
    {
        TextList* entry = gmChatWindow()->entryLine();
        // Clicking the entry line focuses it; each character is keyed in and Enter (13) sends the
        // line.
        clickGumpButton(entry);
        for (char16_t c : text)
            gumpFocus()->onKey(c);
        gumpFocus()->onKey(13);
    }
    // The server's help mail (0xBF 3): address, name, subject, body.
    void helpMailArrives()
    {
        // A 0xBF packet with subcommand 3 and four fixed-width text fields: address, name, subject
        // and body.
        const windows_test::Bytes packet = fixture::ServerPacket(0xBF)
                                               .u16(3)
                                               .text("help@x", 32)
                                               .text("Help Desk", 32)
                                               .text("Page 12", 32)
                                               .text("Stuck in a wall.", 128)
                                               .bytes();
        // Handled through the game connection; the mail it causes goes out on the messenger
        // connection with the description "dummy".
        dispatchGamePacket(*currentGameConnection(), packet.data());
    }

    using MessengerDesktop::type;
    using MessengerWindows::loopback;
    using MessengerWindows::promptOf;
    using MessengerWindows::childNamed;
    // Whether the player is in the world.
    test::RecordingGameState presence;
    // Registers `presence` as the game state, so a row can put the player in the world.
    ScopedService<GameStateService> scopedPresence { presence };
    MessengerServices messengerServices;
};

// gtest prints a failing row by its name instead of dumping its bytes.
void PrintTo(const SenderRow& row, std::ostream* out) { *out << row.name; }

TEST_P(SentBy, EachLineGoesOutFromTheControlItsRowNames)
{
    // The row's set-up runs first, and its lines are drained, so only what `act` sends is
    // compared.
    const SenderRow& row = GetParam();
    if (row.prepare)
        row.prepare(*this);
    loopback.takeSent();
    row.act(*this);
    EXPECT_EQ(loopback.takeSent(), row.lines);
}

// Sent whenever the web page window opens or goes back to the first page.
const std::u16string kDefaultPage = u"/g http://messenger.vardun.net/default.htm\r\n";
// Brom's entry as the book holds it, in the "/v" card delete.
const std::u16string kBromCard = u"/v <Brom@x> \"Brom\" (smith)\r\n";

INSTANTIATE_TEST_SUITE_P(Commands, SentBy,
    testing::Values(
        SenderRow { "PageOnOpeningTheWebPageWindow", nullptr, [](SentBy& desk) { desk.webPage(); }, { kDefaultPage } },
        SenderRow { "PageOnBack",
            [](SentBy& desk) {
                // Opening the window already sent the default page request, before the lines were
                // drained.
                desk.webPage();
                desk.pageShows(u"<HTML><BODY>Fair on Sunday</BODY></HTML>");
            },
            [](SentBy& desk) { desk.press(webPageWindow(), MessengerButton::Back); }, { kDefaultPage } },
        SenderRow { "PageOfAFollowedLink",
            [](SentBy& desk) {
                // A page with one internal link, composed so that the link can be clicked.
                desk.webPage();
                desk.pageShows(u"<HTML><BODY>Read the <A HREF=\"news.htm\" INT>news</A> today</BODY></HTML>");
            },
            [](SentBy& desk) { desk.clickFirstLink(); }, { u"/g news.htm\r\n" } },
        SenderRow { "AddressBookAfterAChangeNotice", nullptr,
            [](SentBy&) {
                // A mail with the subject NEW_ADDRESS is deleted with "/o 5", and the book is
                // asked for again with "/b ".
                handleMessengerLine(u"/s\r\n5\r\nFrom: \"0\"<0@0>(0)\r\nSubject: NEW_ADDRESS\r\n"
                    + mailBlock(6, "Aldric", "Brom", 4));
            },
            { u"/o 5\r\n", u"/b \r\n" } },
        SenderRow { "EditAddressOnConfirmingADescription",
            [](SentBy& desk) {
                // Row 1 of the book is Kendra; her description is edited to "friend and baker"
                // before OK is pressed.
                desk.book();
                desk.selectCard(1);
                desk.press(addressBookWindow(), MessengerButton::Edit);
                auto* editor = static_cast<DescriptionEditWindow*>(SentBy::childNamed(addressBookWindow(), "description editor"));
                desk.type(editor->editor(), u"");
                gumpFocus()->onKey(GumpKey::kEnd);
                for (char16_t c : std::u16string_view(u" and baker"))
                    gumpFocus()->onKey(c);
            },
            [](SentBy& desk) {
                // The editor is found again because the earlier pointer belongs to `prepare`.
                desk.press(static_cast<MessengerWindow*>(SentBy::childNamed(addressBookWindow(), "description editor")),
                    MessengerButton::Ok);
            },
            { u"/a <55@messenger.vardun.net> <kendra@x> \"Kendra\" (friend and baker)\r\n" } },
        SenderRow { "DeleteCardFromTheMessagesWindow", [](SentBy& desk) { desk.select(8); },
            [](SentBy& desk) {
                // Deleting Brom's card sends "/v" and then "/s ".
                desk.press(desk.messages(), MessengerButton::DeleteCard);
                desk.pressOk(desk.messages());
            },
            { kBromCard, u"/s \r\n" } },
        SenderRow { "DeleteCardFromTheReadMessageWindow", [](SentBy& desk) { desk.reader(); },
            [](SentBy& desk) {
                // The reader shows Brom's mail 8, so its card is Brom's.
                desk.press(readMessageWindow(), MessengerButton::DeleteCard);
                desk.pressOk(readMessageWindow());
            },
            { kBromCard, u"/s \r\n" } },
        SenderRow { "DeleteCardFromTheAddressesWindow",
            [](SentBy& desk) {
                desk.book();
                // Book row 0 is Brom.
                desk.selectCard(0);
            },
            [](SentBy& desk) {
                desk.press(addressBookWindow(), MessengerButton::DeleteCard);
                desk.pressOk(addressBookWindow());
            },
            { kBromCard, u"/s \r\n" } },
        SenderRow { "BodyBeforeReplyFromTheMessagesWindow", [](SentBy& desk) { desk.select(7); },
            [](SentBy& desk) { desk.press(desk.messages(), MessengerButton::Reply); }, { u"/r 7\r\n" } },
        SenderRow { "BodyBeforeForwardFromTheMessagesWindow", [](SentBy& desk) { desk.select(8); },
            [](SentBy& desk) { desk.press(desk.messages(), MessengerButton::Forward); }, { u"/r 8\r\n" } },
        SenderRow { "BodyBeforeReadingFromTheMessagesWindow", [](SentBy& desk) { desk.select(8); },
            [](SentBy& desk) { desk.pressRow(8); }, { u"/r 8\r\n" } },
        SenderRow { "BodyBeforeReplyFromTheReadMessageWindow",
            [](SentBy& desk) {
                // Opens the reader over mail 8 with its body stored.
                desk.reader();
                // A new list: the reader's mail is known again without its body.
                handleMessengerLine(u"/s\r\n" + mailBlock(8, "Aldric", "Brom", 4, 1, "Hammers"));
            },
            [](SentBy& desk) { desk.press(readMessageWindow(), MessengerButton::Reply); }, { u"/r 8\r\n" } },
        SenderRow { "MailFromTheSendWindow",
            [](SentBy& desk) { desk.writeNewMail(); },
            [](SentBy& desk) { desk.press(sendWindow(), MessengerButton::Send); },
            { u"/x\r\nTo: <kendra@x> \"Kendra\" (friend)\r\nFrom: <55@messenger.vardun.net> \"Aldric of Test "
              u"Shard\"\r\nSubject: Hi\r\n\r\nMeet me\r\n" } },
        SenderRow { "MailFromTheServersHelpMail", nullptr, [](SentBy& desk) { desk.helpMailArrives(); },
            { u"/x\r\nTo: <help@x> \"Help Desk\" (dummy)\r\nFrom: <55@messenger.vardun.net> \"Aldric of Test "
              u"Shard\"\r\nSubject: Page 12\r\n\r\nStuck in a wall.\r\n" } },
        SenderRow { "DeleteFromTheMessagesWindow", [](SentBy& desk) { desk.select(7); },
            [](SentBy& desk) {
                // One "/o" for the selected mail 7.
                desk.press(desk.messages(), MessengerButton::Delete);
                desk.pressOk(desk.messages());
            },
            { u"/o 7\r\n" } },
        SenderRow { "DeleteFromTheReadMessageWindow", [](SentBy& desk) { desk.reader(); },
            [](SentBy& desk) {
                // Deleting from the reader deletes its mail 8.
                desk.press(readMessageWindow(), MessengerButton::Delete);
                desk.pressOk(readMessageWindow());
            },
            { u"/o 8\r\n" } },
        SenderRow { "ListOnOpeningTheMessagesWindow", nullptr,
            [](SentBy&) { service<MailWindows>().showMessageList(); }, { u"/s \r\n" } },
        SenderRow { "ListInAnswerToNewMail", nullptr, [](SentBy&) { handleMessengerLine(u"/p"); }, { u"/s \r\n" } },
        SenderRow { "ListAfterADeadBody", [](SentBy& desk) { desk.select(8); },
            [](SentBy& desk) {
                // The read press asks for the body, and a "DEAD" answer makes the client ask for
                // the list.
                desk.pressRow(8);
                handleMessengerLine(u"/r\r\n8\r\nDEAD\r\n");
            },
            { u"/r 8\r\n", u"/s \r\n" } },
        SenderRow { "JoinWhenTheGmChatWindowIsBuiltAndFromItsOpener", nullptr,
            [](SentBy& desk) { desk.acceptGmChat(); }, { u"/i 42 Kendra\r\n", u"/i 42 Kendra\r\n" } },
        SenderRow { "EndWhenTheGmChatWindowCloses", [](SentBy& desk) { desk.acceptGmChat(); },
            [](SentBy& desk) { desk.clickGumpButton(gmChatWindow()->closeButton()); }, { u"/e 42 Kendra\r\n" } },
        SenderRow { "ChatLineTypedInTheGmChatWindow", [](SentBy& desk) { desk.acceptGmChat(); },
            [](SentBy& desk) { desk.typeIntoGmChat(u"my horse is stuck"); }, { u"/m 42 Kendra my horse is stuck\r\n" } },
        SenderRow { "ClosedWhenTheMessagesWindowCloses", [](SentBy& desk) { desk.messages(); },
            [](SentBy& desk) { desk.press(desk.messages(), MessengerButton::Close); }, { u"/y \r\n" } },
        SenderRow { "ReadMarkOnOpeningAMail",
            [](SentBy& desk) {
                // The body is stored before the read press, so only the read mark is sent.
                desk.messages();
                storeMessageBody(u"8\r\n\r\nHammers for sale.");
                desk.select(8);
            },
            [](SentBy& desk) { desk.pressRow(8); }, { u"/j 8 1\r\n" } },
        SenderRow { "ReadMarkOnAnsweringAMail",
            [](SentBy& desk) {
                // With the body stored, Reply sends only the read mark.
                desk.messages();
                storeMessageBody(u"7\r\n\r\nNoon?");
                desk.select(7);
            },
            [](SentBy& desk) { desk.press(desk.messages(), MessengerButton::Reply); }, { u"/j 7 1\r\n" } },
        SenderRow { "LeavingWhenTheWebPageWindowClosesInTheWorld",
            [](SentBy& desk) {
                desk.webPage();
                // In the world, closing the web page window sends a leaving line; outside it,
                // nothing is sent.
                desk.presence.inGame = true;
            },
            [](SentBy& desk) { desk.press(webPageWindow(), MessengerButton::Close); }, { u"ECHO: leaving\r\n" } },
        SenderRow { "NothingWhenTheWebPageWindowClosesOutsideTheWorld", [](SentBy& desk) { desk.webPage(); },
            [](SentBy& desk) { desk.press(webPageWindow(), MessengerButton::Close); }, {} }),
    [](const testing::TestParamInfo<SenderRow>& row) { return std::string(row.param.name); });


// The messenger's windows, opened on the desktop the program gives them,
// their requests going out on the game connection.
class ButtonDesk : public MessengerWindows {
public:
    // Installs NetServerRequests so requests go out on the game connection, and marks the player
    // logged in. The previous requests service is kept to be put back.
    ButtonDesk()
        : m_previousRequests(installServerRequests(&m_requests))
    {
        loginSession().loggedIn = true;
    }
    // Puts the requests service back, closes every gump, and resets the login and both chat
    // placements.
    ~ButtonDesk() override
    {
        installServerRequests(m_previousRequests);
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        loginSession() = LoginSession();
        chatPlacement() = {};
        gmChatPlacement() = {};
    }

    MessengerServices messengerServices;

private:
    NetServerRequests m_requests;
    ServerRequests* m_previousRequests;
};

// The shared "forward to owner" action, row by row over windows that bind
// it: the button, clicked through the hit test, leaves its id as its
// window's last command and the window does what that command is.
struct OwnerRow {
    const char* name;
    CGump* (*open)(ButtonDesk&);
    Button* (*button)(CGump& window);
    bool (*done)(CGump& window);
};

// gtest prints a failing row by its name.
void PrintTo(const OwnerRow& row, std::ostream* out) { *out << row.name; }

class OwnerButtons : public ButtonDesk, public testing::WithParamInterface<OwnerRow> { };

// The button must pass its id. The last command is set to -1 and the action checked as not yet
// done, then a click through the hit test must leave the button's id and do the action.
TEST_P(OwnerButtons, PassTheirIdToTheirWindow)
{
    const OwnerRow& row = GetParam();
    CGump* window = row.open(*this);
    ASSERT_NE(window, nullptr);
    Button* button = row.button(*window);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->passesId());
    window->setLastCommandId(-1);
    EXPECT_FALSE(row.done(*window));
    clickMiddle(*button);
    EXPECT_EQ(window->lastCommandId(), button->id());
    EXPECT_TRUE(row.done(*window));
}

CGump* messagesWindow(ButtonDesk&)
{
    service<MailWindows>().showMessageList();
    return messageListWindow();
}

// A 0xB2 packet built from the fields shown opens the conference chat.
CGump* conferenceChat(ButtonDesk&)
{
    const windows_test::Bytes open
        = fixture::ServerPacket(0xB2).u16(1005).text("", 4).unicode(u"Tester").unicode(u"").bytes();
    dispatchGamePacket(*currentGameConnection(), open.data());
    return chatWindow();
}

// The messages window with more groups than it shows: its list's scroll
// bar, the arrows' window.
CGump* messageListScrollBar(ButtonDesk&)
{
    service<MailWindows>().showMessageList();
    std::u16string list;
    for (int32_t i = 0; i < 40; ++i)
        list += mailBlock(100 + i, "R" + std::to_string(100 + i), "B", 3);
    handleMessengerLine(u"/s\r\n" + list);
    MessageListWindow* window = messageListWindow();
    return window ? window->list()->scrollBar() : nullptr;
}

// The scroll bar's parent is the list, whose offset shows how far the arrows scrolled.
int32_t scrolledBy(CGump& bar) { return static_cast<MessengerList*>(bar.parent())->scrollOffset(); }

// The down arrow scrolls one row; the up arrow, after one step down, goes back to 0.
INSTANTIATE_TEST_SUITE_P(SharedActions, OwnerButtons,
    testing::Values(
        OwnerRow { "MessagesWindowNew", messagesWindow,
            [](CGump& window) { return static_cast<MessengerWindow&>(window).messengerButton(MessengerButton::New); },
            [](CGump&) { return sendWindow() != nullptr; } },
        OwnerRow { "MessagesWindowAddresses", messagesWindow,
            [](CGump& window) {
                return static_cast<MessengerWindow&>(window).messengerButton(MessengerButton::Addresses);
            },
            [](CGump&) { return addressBookWindow() != nullptr; } },
        OwnerRow { "ConferenceChatFirstArrow", conferenceChat,
            [](CGump& window) { return static_cast<Button*>(static_cast<ChatWindow&>(window).arrowButton(0)); },
            [](CGump& window) { return static_cast<ChatWindow&>(window).popup(0) != nullptr; } },
        OwnerRow { "ConferenceChatSecondArrow", conferenceChat,
            [](CGump& window) { return static_cast<Button*>(static_cast<ChatWindow&>(window).arrowButton(1)); },
            [](CGump& window) { return static_cast<ChatWindow&>(window).popup(1) != nullptr; } },
        OwnerRow { "ListScrollBarDownArrow", messageListScrollBar,
            [](CGump& bar) { return static_cast<ScrollBar&>(bar).parts().downButton(); },
            [](CGump& bar) { return scrolledBy(bar) == kListRowHeight; } },
        // One step down first, so that there is a step to go back.
        OwnerRow { "ListScrollBarUpArrow",
            [](ButtonDesk& desk) {
                // One step down first, so the up arrow has a step to undo.
                CGump* bar = messageListScrollBar(desk);
                if (bar)
                    static_cast<MessengerList*>(bar->parent())->scrollStep(1, nullptr);
                return bar;
            },
            [](CGump& bar) { return static_cast<ScrollBar&>(bar).parts().upButton(); },
            [](CGump& bar) { return scrolledBy(bar) == 0; } }),
    [](const testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

} // namespace

namespace {

// What a received line can change, read the same way before and after it.
struct LineEffect {
    std::u16string pageTitle;
    std::u16string pageText;
    int32_t chatClosed = 0;
    std::vector<std::u16string> chatLines;
    int32_t offeredSession = 0;
    int32_t prompts = 0;
    // The field's default; observe() always overwrites it.
    MessengerStatus status = MessengerStatus::ListReceived;
    std::vector<std::u16string> sent;
    std::vector<int32_t> mails;
    bool bodyLoaded = false;
    std::vector<std::u16string> addresses;
    std::vector<std::string> messages;
    std::vector<std::u16string> texts;
    std::vector<uint16_t> textHues;
};

// One received line: its name, the line as sent, whether a chat window is open, and the changes it
// must make to the baseline.
struct ReceivedRow {
    const char* name;
    // Sent in the other case than the command's row has it: the commands
    // are compared without case.
    std::u16string line;
    // When set, a gump stands in for an open GM chat before the line is handled.
    bool chatOpen;
    // Changes the baseline into the expected state; a row that changes nothing leaves it alone.
    void (*expect)(LineEffect&);
};

void PrintTo(const ReceivedRow& row, std::ostream* out) { *out << row.name; }

class ReceivedLines : public MessengerWindows, public testing::WithParamInterface<ReceivedRow> {
protected:
    // Reads every effect. takeSent drains the peer, so `sent` holds only lines since the last
    // call, and bodyLoaded refers to mail 17 only.
    LineEffect observe()
    {
        LineEffect seen;
        seen.pageTitle = webPageWindow()->title();
        seen.pageText = webPageWindow()->pageView()->text();
        seen.chatClosed = gmChat.closed;
        seen.chatLines = gmChat.lines;
        seen.offeredSession = gmChatOffer().sessionId;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            seen.prompts += std::string_view(gump->typeName()) == "messenger prompt";
        seen.status = messengerState().status;
        seen.sent = loopback.takeSent();
        for (const MessageRecord& mail : messageStore())
            seen.mails.push_back(mail.id);
        const MessageRecord* known = findMessageRecord(17);
        seen.bodyLoaded = known && known->bodyLoaded;
        for (const AddressEntry& entry : addressBook())
            seen.addresses.push_back(entry.name);
        seen.messages = notices.messages;
        seen.texts = notices.texts;
        seen.textHues = notices.textHues;
        return seen;
    }
};

// Each received command does what its row of the protocol's table says, and
// nothing else: every other effect is read as it stood before the line.
TEST_P(ReceivedLines, DoWhatTheirRowSays)
{
    const ReceivedRow& row = GetParam();
    toggleWebPageWindow();
    ASSERT_NE(webPageWindow(), nullptr);
    ASSERT_NE(openMessages(mailBlock(17, "A", "B", 3, 1)), nullptr);
    parseAddressEntry(u"<k@x> \"Kept\" ()");
    auto* chatWindow = row.chatOpen ? new MessengerNoticeWindow(nullptr, 100, 100, 200, 200, 0, u"") : nullptr;
    gmChat.shown = chatWindow;
    gmChatOffer().sessionId = 5;
    // Drains the opening requests so the baseline's `sent` is empty.
    loopback.takeSent();
    LineEffect expected = observe();
    // The row writes its expected changes into the baseline.
    row.expect(expected);

    handleMessengerLine(row.line);
    const LineEffect seen = observe();
    EXPECT_EQ(seen.pageTitle, expected.pageTitle);
    EXPECT_EQ(seen.pageText, expected.pageText);
    EXPECT_EQ(seen.chatClosed, expected.chatClosed);
    EXPECT_EQ(seen.chatLines, expected.chatLines);
    EXPECT_EQ(seen.offeredSession, expected.offeredSession);
    EXPECT_EQ(seen.prompts, expected.prompts);
    EXPECT_EQ(seen.status, expected.status);
    EXPECT_EQ(seen.sent, expected.sent);
    EXPECT_EQ(seen.mails, expected.mails);
    EXPECT_EQ(seen.bodyLoaded, expected.bodyLoaded);
    EXPECT_EQ(seen.addresses, expected.addresses);
    EXPECT_EQ(seen.messages, expected.messages);
    EXPECT_EQ(seen.texts, expected.texts);
    EXPECT_EQ(seen.textHues, expected.textHues);
    gmChat.shown = nullptr;
    if (chatWindow)
        closeGump(chatWindow);
}

INSTANTIATE_TEST_SUITE_P(Messenger, ReceivedLines,
    testing::Values(
        ReceivedRow { "Page", u"/H\r\n<HTML><HEAD><TITLE>Town News</TITLE></HEAD><BODY>Fair</BODY></HTML>", false,
            [](LineEffect& e) {
                // The title and text come from the page.
                e.pageTitle = u"Town News";
                e.pageText = u"Fair";
            } },
        ReceivedRow { "PageFailed", u"/F", false,
            [](LineEffect& e) {
                // A text without a title shows the window's own.
                e.pageTitle = u"VARDUN ONLINE";
                // Only the text changes; the title is the window's own.
                e.pageText = u"Cannot load the requested page.";
            } },
        ReceivedRow { "ChatEnded", u"/E  7 Kendra", true, [](LineEffect& e) { e.chatClosed = 1; } },
        ReceivedRow { "ChatRequested", u"/Ixx42 Kendra", false,
            [](LineEffect& e) {
                // The offer replaces session 5 and opens one prompt.
                e.offeredSession = 42;
                e.prompts = 1;
            } },
        ReceivedRow { "ChatRequestedWhileChatting", u"/Ixx42 Kendra", true, [](LineEffect&) {} },
        ReceivedRow {
            "ChatLine", u"/M  7 Kendra hello", true, [](LineEffect& e) { e.chatLines = { u"/M  7 Kendra hello" }; } },
        ReceivedRow { "NewMail", u"/P", false,
            [](LineEffect& e) {
                // New mail sets Waiting and asks for the list.
                e.status = MessengerStatus::Waiting;
                e.sent = { u"/s \r\n" };
            } },
        ReceivedRow { "AddressList", u"/B\r\n<a@x> \"Anna\" (one)\r\n<b@x> \"Bron\" (two)\r\n.\r\n", false,
            [](LineEffect& e) {
                // The book is replaced, not added to, so "Kept" is gone.
                e.addresses = { u"Anna", u"Bron" };
            } },
        ReceivedRow { "MailList", u"/S\r\n5\r\nTo: <a> \"A\" ()\r\nRead: 0\r\n", false,
            [](LineEffect& e) {
                // The list replaces mail 17 with mail 5, and the new-mail line is shown once.
                e.mails = { 5 };
                e.messages = { "You have a new message." };
            } },
        ReceivedRow { "SystemText", u"/k The shard restarts soon.\r\nsecond line", false,
            [](LineEffect& e) {
                // Only the first line of the text is shown, in hue 43.
                e.texts = { u"The shard restarts soon." };
                e.textHues = { 43 };
            } },
        ReceivedRow { "Body", u"/R\r\n17\r\nSubject: Hello 17\r\n\r\nThe body", false,
            [](LineEffect& e) { e.bodyLoaded = true; } },
        ReceivedRow { "AnythingElse", u"/z\r\n<HTML></HTML>", false, [](LineEffect&) {} }),
    [](const testing::TestParamInfo<ReceivedRow>& row) { return std::string(row.param.name); });

// The "Messages" window at a place of the layout, on the screens the program
// runs on: the place the first-time layout gives it (laid out for ./run.sh's
// work area), the screen's far corner, and a place saved on a larger screen.
struct MessagesPlace {
    // A screen size and the saved place of the list window, both in screen pixels.
    const char* name;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t x;
    int32_t y;
};

// The saved size of the list window for every place row.
constexpr int32_t kMessagesWidth = 400;
constexpr int32_t kMessagesHeight = 250;

// The far corner rows put the window flush with the screen edge: 624, 488 on 1024 x 738. A saved
// place of 1500, 1100 lies beyond a 640 x 480 screen.
const MessagesPlace kMessagesPlaces[] = {
    { "FirstTimeLayoutInTheWorkArea", 1024, 738, 20, 485 },
    { "FirstTimeLayoutOnAWholeScreen", 1024, 768, 20, 485 },
    { "FirstTimeLayoutOnTheSmallestScreen", 640, 480, 20, 485 },
    { "FarCornerOfTheWorkArea", 1024, 738, 1024 - kMessagesWidth, 738 - kMessagesHeight },
    { "FarCornerOfTheSmallestScreen", 640, 480, 640 - kMessagesWidth, 480 - kMessagesHeight },
    { "TopLeftOfTheSmallestScreen", 640, 480, 0, 0 },
    { "SavedOnALargerScreen", 640, 480, 1500, 1100 },
};

class MessengerWindowsOverMessages : public MessengerWindows, public testing::WithParamInterface<MessagesPlace> {
protected:
    // The screen takes the row's size with the 640 x 480 game area in its top-left corner, and the
    // list window's place is saved before it opens.
    MessengerWindowsOverMessages()
    {
        loginSession().playerName = "Aldric";
        messengerState().accountId = 55;
        handleMessengerLine(u"/b\r\n<Brom@x> \"Brom\" (smith)\r\n.\r\n");
        // The screen at the row's size, the game area in its top left corner.
        buffer.resetSizeTo(GetParam().screenWidth, GetParam().screenHeight);
        buffer.create(640, 480, BufferFormat::Rgb555);
        buffer.renderWorldDirtyRects(nullptr);
        gumpAttachBackBufferAsScreen(buffer);
        fillWorld();
        keepMessengerWindowPlace(DesktopRecordType::kMessageList,
            { GetParam().x, GetParam().y, kMessagesWidth, kMessagesHeight, false });
    }
    // Closes every gump and forgets the saved places, so the next row starts without them.
    ~MessengerWindowsOverMessages() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        forgetMessengerWindowPlaces();
        loginSession() = LoginSession();
    }

    // Every messenger window on the desktop that lies partly off the screen,
    // with what of it does.
    std::string windowsOffScreen()
    {
        std::vector<CGump*> windows;
        test::collectWindows(
            gumpListHead(), [](CGump& gump) { return gump.is(GumpKind::MessengerWindow); }, windows);
        std::string found;
        for (CGump* window : windows) {
            const std::string off = test::partOffScreen(*window, GetParam().screenWidth, GetParam().screenHeight);
            if (!off.empty())
                found += std::string(found.empty() ? "" : "; ") + window->typeName() + ": " + off;
        }
        return found;
    }
    // Presses the window's button where the player sees it; false when the
    // button lies off the screen, out of the player's reach.
    bool pressInReach(MessengerWindow* window, int32_t kind)
    {
        Button* button = window->messengerButton(kind);
        int32_t x = 2;
        int32_t y = 2;
        button->localToScreen(x, y);
        if (x < 0 || y < 0 || x >= GetParam().screenWidth || y >= GetParam().screenHeight)
            return false;
        click(x, y);
        return true;
    }
    // Every button of the window that opens or asks (all but its frame's
    // own), pressed in turn: each window it opens lies whole on the screen,
    // and is closed again. What each press opened is added to `walked`.
    void pressEachButton(MessengerWindow* window, const char* windowName, std::string& walked)
    {
        const GumpHandle kept(window);
        for (int32_t kind = 0; kind < MessengerButton::Count; ++kind) {
            // The frame's own buttons would move or close the window instead of opening anything.
            if (kind == MessengerButton::Resize || kind == MessengerButton::Minimise || kind == MessengerButton::Close)
                continue;
            if (!kept.get() || !window->messengerButton(kind))
                continue;
            // All gumps before the press, so the ones it opened can be told apart.
            std::set<CGump*> before;
            std::vector<CGump*> windows;
            test::collectWindows(gumpListHead(), [](CGump&) { return true; }, windows);
            before.insert(windows.begin(), windows.end());
            SCOPED_TRACE(std::string(windowName) + " button " + std::to_string(kind));
            ASSERT_TRUE(pressInReach(window, kind)) << "the button lies off the screen";
            EXPECT_EQ(windowsOffScreen(), "");
            windows.clear();
            test::collectWindows(
                gumpListHead(), [](CGump& gump) { return gump.is(GumpKind::MessengerWindow); }, windows);
            for (CGump* opened : windows) {
                if (before.count(opened))
                    continue;
                // Each opened window is named in `walked` as the window, the button kind and the
                // type opened.
                walked += std::string(" ") + windowName + "/" + std::to_string(kind) + ": " + opened->typeName() + ";";
                closeGump(opened);
            }
        }
    }
};

// The "Messages" window opens at its place whole on the screen, and so does
// every window it opens over itself, at its place and with its size (the
// reader a mail opens, the send window, the address book, the questions),
// and every window the reader opens over itself in turn: their buttons in
// the player's reach.
TEST_P(MessengerWindowsOverMessages, OpenWholeOnTheScreen)
{
    // Two mails from Brom. The group is opened and mail 8 read; the loop presses at most twice and
    // stops once the reader opens.
    MessageListWindow* messages
        = openMessages(mailBlock(7, "Aldric", "Brom", 3, 0, "Lunch") + mailBlock(8, "Aldric", "Brom", 4, 0, "Hammers"));
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(windowsOffScreen(), "") << "the Messages window";
    // The group opened, mail 8 selected and read (a second press), its body
    // here.
    clickRow(groupRows(messages->list())[0]);
    // The body is stored, so reading opens the reader at once.
    storeMessageBody(u"8\r\n\r\nHammers for sale.");
    for (int32_t press = 0; press < 2 && !readMessageWindow(); ++press) {
        for (MessageRow* row : messageRows(messages->list()))
            if (row->messageId() == 8)
                clickRow(row);
    }
    ReadMessageWindow* reader = readMessageWindow();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(windowsOffScreen(), "") << "the reader";
    std::string walked;
    pressEachButton(reader, "reader", walked);
    // The reader is closed before the walk over the list window's buttons.
    closeGump(readMessageWindow());
    pressEachButton(messages, "Messages", walked);
    // Saves the walk as a test property.
    RecordProperty("walked", walked);
}

// Runs OpenWholeOnTheScreen at each screen size and place in kMessagesPlaces.
INSTANTIATE_TEST_SUITE_P(Places, MessengerWindowsOverMessages, testing::ValuesIn(kMessagesPlaces),
    [](const testing::TestParamInfo<MessagesPlace>& row) { return std::string(row.param.name); });

} // namespace
