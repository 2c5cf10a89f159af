// Every editor that holds text the player types, up to a bound, as the player
// meets it: the window opened as the program opens it (a server packet
// through the dispatcher, a button, the speech line), the text filled past
// its bound with keys through the main window's queue, then the keys that
// would push written text out (Enter, a key over a selection, a character
// in front). The new input is refused and nothing written is lost; a book's
// closing sends every line the player wrote.
//
// The window kinds come from the framework's own list of kinds: each kind is
// either one of the editors below or holds no typed text, so a new kind must
// say which it is.

#include "app/gump_desktop.h"
#include "app/main_window.h"
#include "app/speech_wiring.h"
#include "data/player_lists.h"
#include "data/settings_registry.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/server_packet.h"
#include "gump/text_list.h"
#include "gump/entry_core.h"
#include "gump/generic_gump.h"
#include "gump/generic_gump_packets.h"
#include "gump/html_view.h"
#include "gump/input_control.h"
#include "gump/gump_factory.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "messenger/chat_window.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_windows.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "platform/virtual_keys.h"
#include "support/reading_window_packets.h"
#include "support/narrow_text.h"
#include "windows/amount_chooser.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/edit_list_gump.h"
#include "windows/escalate_gump.h"
#include "windows/gm_page_queue.h"
#include "windows/macro_editor.h"
#include "windows/macro_files.h"
#include "windows/options_gump.h"
#include "windows/profile_gump.h"
#include "windows/reading_desktop.h"
#include "windows/speech_entry.h"
#include "windows/trade_windows_fixture.h"
#include "world/mobile.h"

#include "kind_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace vk = platform::vk;
using platform::MessageKind;
using windows_test::Bytes;

constexpr uint32_t kBook = 0x40000501;
constexpr uint32_t kBoard = 0x40000503;
constexpr uint32_t kQuerySerial = 0x40000001;
constexpr uint32_t kGumpSender = 0x01020304;

using test::narrow;

// Words of `letter` five long, a blank between them: text that wraps.
std::u16string words(size_t count, char16_t letter)
{
    std::u16string text;
    for (size_t i = 0; i < count; ++i)
        text += i % 6 == 5 ? u' ' : letter;
    return text;
}

// The server's gump with one limited text entry of `limit` characters.
Bytes gumpWithAnEntry(uint16_t limit)
{
    const std::string layout = "{resizepic 0 0 3600 300 100}{textentrylimited 20 30 200 18 0 8 0 "
        + std::to_string(limit) + "}";
    return fixture::ServerPacket(0xB0)
        .u32(kGumpSender)
        .u32(0xABCD)
        .u32(40)
        .u32(40)
        .u16(uint16_t(layout.size() + 1))
        .text(layout, layout.size() + 1)
        .u16(1)
        .u16(0)
        .bytes();
}

class Editors : public windows_test::ReadingDesktop {
protected:
    Editors()
    {
        registerGenericGumpHandlers();
        registerProfileHandler();
        registerTradeWindowHandlers();
        addItem(kBook, fixture::kSampleBookGraphic, fixture::kSampleCentreX + 1, fixture::kSampleCentreY);
        addItem(kBoard, fixture::kSampleBoardGraphic, fixture::kSampleCentreX + 2, fixture::kSampleCentreY);
        GumpDesktop::wireWindowServices(services, m_noDesktop);
        wireSpeechWindowServices(services, m_mainPointer);
        services.isInGame = [] { return true; };
        main = std::make_unique<MainWindow>(window, services, WindowSettings {});
        m_mainPointer = main.get();
    }
    ~Editors() override
    {
        m_mainPointer = nullptr;
        main.reset();
        speechEntry().setLine(u"", 0);
        htmlCutBuffer().clear();
    }

    // What the window's queue holds, handled as the program's loop does.
    void pump()
    {
        platform::WindowMessage message;
        while (window.peekMessage(message))
            main->handleMessage(message);
    }
    void typeCharacter(char16_t unit)
    {
        window.postMessage({ MessageKind::Char, unit, 0, 0, 0 });
        pump();
    }
    // A key as the platform gives it: down, the character it types (Enter's
    // carriage return), up.
    void pressKey(uint16_t key)
    {
        window.postMessage({ MessageKind::KeyDown, key, 1, 0, 0 });
        if (key == vk::kReturn)
            window.postMessage({ MessageKind::Char, 13, 0, 0, 0 });
        window.postMessage(
            { MessageKind::KeyUp, key, platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
        pump();
    }
    void pressShifted(uint16_t key)
    {
        pointer.shift = true;
        window.setKeyHeld(vk::kShift, true);
        pressKey(key);
        window.setKeyHeld(vk::kShift, false);
        pointer.shift = false;
    }
    // A click at a point of a gump, taken as a single click.
    void clickOn(CGump* gump, int32_t x, int32_t y)
    {
        ASSERT_NE(gump, nullptr);
        gump->localToScreen(x, y);
        click(x, y);
    }
    void rightClickOn(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        pressRight(x, y);
        releaseRight(x, y);
    }

    BookGump* openWritableBook(uint16_t pages)
    {
        dispatch(test::bookHeaderPacket(kBook, true, true, pages, "", ""));
        return findBookGump(kBook);
    }
    // The last page of a two-page book, on the left of the second spread,
    // with the caret.
    BookGump* openLastPage()
    {
        BookGump* book = openWritableBook(2);
        clickOn(book, 400, 5);
        clickOn(book, BookGump::kLeftTextX + 2, BookGump::kTextTop + 2);
        return book;
    }
    static std::u16string pageText(const BookGump& book, int32_t number)
    {
        std::u16string all;
        const BookPage* page = book.textPage(number);
        for (int32_t line = 0; page && line < page->lineCount(); ++line)
            all += page->lines[size_t(line)] + u"\n";
        return all;
    }

    platform::HeadlessWindow window;
    WindowServices services;
    std::unique_ptr<MainWindow> main;

private:
    std::unique_ptr<GumpDesktop> m_noDesktop;
    MainWindow* m_mainPointer = nullptr;
};

// The item's own case: Enter on a full last page would push the page's last
// line off the book. It is refused wherever the caret stands, and the close
// sends the page with every line the player wrote.
TEST_F(Editors, EnterOnAFullLastPageOfABookIsRefusedAndTheCloseSendsEveryLine)
{
    BookGump* book = openLastPage();
    ASSERT_EQ(gumpFocus(), book);
    const int32_t capacity = book->pageCapacity();
    std::vector<std::string> written;
    for (int32_t line = 0; line < capacity; ++line) {
        written.push_back("line " + std::to_string(line));
        for (char c : written.back())
            typeCharacter(char16_t(c));
        if (line + 1 < capacity)
            pressKey(vk::kReturn);
    }
    ASSERT_EQ(book->textPage(2)->lineCount(), capacity);
    const std::u16string full = pageText(*book, 2);
    pressKey(vk::kReturn);
    EXPECT_EQ(pageText(*book, 2), full) << "Enter at the end of the last line";
    pressKey(vk::kHome);
    pressKey(vk::kUp);
    pressKey(vk::kReturn);
    EXPECT_EQ(pageText(*book, 2), full) << "Enter at the start of a line above";
    EXPECT_EQ(book->currentPage(), 2);

    takePackets();
    rightClickOn(book, 200, 230);
    ASSERT_EQ(findBookGump(kBook), nullptr);
    std::vector<Bytes> pages = takePacketsWithId(0x66);
    ASSERT_EQ(pages.size(), 1u);
    const Bytes& sent = pages[0];
    // Serial, one page, page 2, then the line count and the lines, each
    // ended by a 0.
    ASSERT_GE(sent.size(), 13u);
    EXPECT_EQ(sent[10], 2);
    EXPECT_EQ(size_t(sent[11] << 8 | sent[12]), written.size());
    std::vector<std::string> lines(1);
    for (size_t at = 13; at < sent.size(); ++at) {
        if (sent[at] == 0)
            lines.emplace_back();
        else
            lines.back().push_back(char(sent[at]));
    }
    lines.pop_back();
    EXPECT_EQ(lines, written);
}

// One editor: how it is opened and its text given the keys, what is typed
// into it past its bound, the keys tried once it is full (each refused, or
// taken where the text still has room without losing any of it), and the
// text it holds.
class EditorRows;
struct FullKey {
    void (EditorRows::*press)();
    bool refused;
};
struct EditorRow {
    const char* name;
    void (EditorRows::*open)();
    std::u16string typed;
    std::vector<FullKey> pastTheBound;
    std::u16string (EditorRows::*written)();
};

// The text without its line breaks: wrapping moves words from line to line,
// the characters stay in order.
std::u16string unbroken(const std::u16string& text)
{
    std::u16string flat;
    for (char16_t c : text)
        if (c != u'\n')
            flat += c;
    return flat;
}

// Whether every character of `before` is still in `after`, in order.
bool keepsEveryCharacter(const std::u16string& before, const std::u16string& after)
{
    size_t found = 0;
    for (char16_t c : after)
        if (found < before.size() && before[found] == c)
            ++found;
    return found == before.size();
}

class EditorRows : public Editors, public testing::WithParamInterface<EditorRow> {
public:
    EditorRows()
        : m_previousSettings(installSettings(&m_settings))
    {
        registerChatHandlers();
        loginSession().loggedIn = true;
    }
    ~EditorRows() override
    {
        if (ChatWindow* chat = chatWindow())
            closeGump(chat);
        if (CGump* options = openOptionsWindow())
            closeGump(options);
        loginSession().loggedIn = false;
        if (m_tradeServices)
            uninstallTradeWindowServices();
        macro::freeMacros();
        playerLists() = PlayerLists {};
        installSettings(m_previousSettings);
    }

    // Book pages: the last page's left side.
    void openBookPages() { m_book = GumpHandle(openLastPage()); }
    std::u16string bookPages() { return book() ? pageText(*book(), 2) : u"<closed>"; }
    void openBookTitle()
    {
        m_book = GumpHandle(openWritableBook(2));
        clickOn(book(), 60, 70);
        ASSERT_EQ(gumpFocus(), book()->titleEntry());
    }
    std::u16string bookTitle() { return book() ? book()->titleEntry()->text() : u"<closed>"; }
    void openBookAuthor()
    {
        m_book = GumpHandle(openWritableBook(2));
        int32_t x = 2;
        int32_t y = 2;
        book()->authorEntry()->localToScreen(x, y);
        click(x, y);
        ASSERT_EQ(gumpFocus(), book()->authorEntry());
    }
    std::u16string bookAuthor() { return book() ? book()->authorEntry()->text() : u"<closed>"; }

    // The player's own profile, as the server sends it.
    void openProfile()
    {
        Bytes packet { 0xB8, 0, 0 };
        const uint32_t serial = player()->serial;
        for (int shift : { 24, 16, 8, 0 })
            packet.push_back(uint8_t(serial >> shift));
        for (char c : std::string("Me"))
            packet.push_back(uint8_t(c));
        packet.insert(packet.end(), { 0, 0, 0, 0, 'H', 0, 'i', 0, 0 });
        packet[1] = uint8_t(packet.size() >> 8);
        packet[2] = uint8_t(packet.size());
        dispatch(packet);
        ProfileGump* profile = findProfileGump(serial);
        ASSERT_NE(profile, nullptr);
        clickOn(profile, 100, 150);
        ASSERT_TRUE(profile->isEditing());
        pressKey(vk::kEnd);
    }
    std::u16string profileText()
    {
        ProfileGump* profile = findProfileGump(player()->serial);
        return profile ? profile->profileText() : u"<closed>";
    }

    // A new posting on the board: its subject and its body.
    void openBoardSubject()
    {
        dispatch(test::boardOpenPacket(kBoard, "Town Board"));
        ASSERT_NE(findBulletinBoard(kBoard), nullptr);
        findBulletinBoard(kBoard)->composeMessage(0, u"");
        BBMessageGump* posting = findMessageWindow(kBoard);
        ASSERT_NE(posting, nullptr);
        int32_t x = 2;
        int32_t y = 2;
        posting->subjectEntry()->localToScreen(x, y);
        click(x, y);
        ASSERT_EQ(gumpFocus(), posting->subjectEntry());
    }
    std::u16string boardSubject()
    {
        BBMessageGump* posting = findMessageWindow(kBoard);
        return posting ? posting->subjectEntry()->text() : u"<closed>";
    }
    void openBoardBody()
    {
        dispatch(test::boardOpenPacket(kBoard, "Town Board"));
        findBulletinBoard(kBoard)->composeMessage(0, u"");
        BBMessageGump* posting = findMessageWindow(kBoard);
        ASSERT_NE(posting, nullptr);
        clickOn(posting, BBMessageGump::kLeft + 2, BBMessageGump::kBodyTop + 2);
        ASSERT_EQ(gumpFocus(), posting);
    }
    std::u16string boardBody()
    {
        BBMessageGump* posting = findMessageWindow(kBoard);
        if (!posting)
            return u"<closed>";
        std::u16string all;
        for (const std::u16string& line : posting->body().lines)
            all += line + u"\n";
        return all;
    }

    // A new mail from the "Messages" window's New button.
    void openMail()
    {
        toggleMessageListWindow();
        MessageListWindow* list = messageListWindow();
        ASSERT_NE(list, nullptr);
        Button* button = list->messengerButton(MessengerButton::New);
        ASSERT_NE(button, nullptr);
        clickOn(button, 2, 2);
        ASSERT_NE(sendWindow(), nullptr);
    }
    void focusView(HtmlView* view)
    {
        ASSERT_NE(view, nullptr);
        clickOn(view, view->width() / 2, view->height() / 2);
        ASSERT_EQ(gumpFocus(), view);
    }
    void openMailSubject()
    {
        openMail();
        focusView(sendWindow()->subject());
    }
    std::u16string mailSubject() { return sendWindow() ? sendWindow()->subject()->text() : u"<closed>"; }
    // The body filled at once by pastes of the cut buffer: up to its bound,
    // then a few more at its end, which a text at its bound still takes.
    void openMailBody()
    {
        openMail();
        focusView(sendWindow()->body());
        htmlCutBuffer() = std::u16string(HtmlView::kTextLimit, u'b');
        pressShifted(vk::kInsert);
        htmlCutBuffer() = u"0123456789";
        pressShifted(vk::kInsert);
        ASSERT_EQ(mailBody().size(), size_t(HtmlView::kTextLimit + 10));
    }
    std::u16string mailBody() { return sendWindow() ? sendWindow()->body()->text() : u"<closed>"; }

    // The server's text query, a text of 12 characters or a number up to 500.
    void openQuery(uint8_t style)
    {
        dispatch(windows_test::textQueryPacket(true, style == 1 ? 12 : 500, kQuerySerial, style));
        InputControl* entry = queryEntry();
        ASSERT_NE(entry, nullptr);
        int32_t x = 4;
        int32_t y = 4;
        entry->localToScreen(x, y);
        click(x, y);
        ASSERT_EQ(gumpFocus(), entry);
    }
    void openQueryText() { openQuery(1); }
    void openQueryNumber() { openQuery(2); }
    static InputControl* queryEntry()
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (std::string_view(gump->typeName()) == "Stringquery gump")
                for (CGump* child = gump->firstChild(); child; child = child->next())
                    if (child->is(GumpKind::InputControl))
                        return static_cast<InputControl*>(child);
        return nullptr;
    }
    std::u16string queryText()
    {
        InputControl* entry = queryEntry();
        return entry ? entry->text() : u"<closed>";
    }
    // The number typed so far; nothing while it is 0.
    std::u16string queryNumber()
    {
        InputControl* entry = queryEntry();
        if (!entry)
            return u"<closed>";
        const std::string digits = entry->value() != 0 ? std::to_string(entry->value()) : "";
        return std::u16string(digits.begin(), digits.end());
    }

    // A server's gump with a text entry of 20 characters.
    void openGumpEntry()
    {
        dispatch(gumpWithAnEntry(20));
        GenericGump* gump = serverGump();
        ASSERT_NE(gump, nullptr);
        clickOn(gump, 25, 35);
        ASSERT_EQ(gumpFocus(), gump);
    }
    static GenericGump* serverGump()
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (gump->is(GumpKind::GenericGump))
                return static_cast<GenericGump*>(gump);
        return nullptr;
    }
    std::u16string gumpEntry()
    {
        GenericGump* gump = serverGump();
        return gump && gump->focusedEntry() ? gump->focusedEntry()->text : u"<closed>";
    }

    // The escalation of a call, from the page queue's menu.
    void openEscalation()
    {
        EscalateGump* escalation = openEscalateGump(GmAction::kEscalate);
        ASSERT_NE(escalation, nullptr);
        m_escalation = GumpHandle(escalation);
        clickOn(escalation, 40, 60);
        ASSERT_EQ(gumpFocus(), escalation);
    }
    std::u16string escalationText()
    {
        auto* escalation = static_cast<EscalateGump*>(m_escalation.get());
        return escalation ? escalation->text() : u"<closed>";
    }

    // The speech line, which the keys reach while no window holds the focus;
    // in party mode its bound is lower.
    void openSpeechLine() { ASSERT_EQ(gumpFocus(), nullptr); }
    void openPartyLine()
    {
        openSpeechLine();
        typeCharacter(u'/');
    }
    std::u16string speechLine() { return speechEntry().text(); }

    // The options window as its button opens it, on one of its pages.
    OptionsGump* openOptionsOn(int32_t tab)
    {
        gumpOpenByKind(nullptr, gump_kind::kOptions, nullptr, false, false);
        OptionsGump* options = openOptionsWindow();
        if (options)
            options->selectTab(tab);
        return options;
    }
    // A macro's Say line: the action chosen from the row's list, then its
    // text field clicked.
    void openMacroText()
    {
        OptionsGump* options = openOptionsOn(OptionsGump::kMacroTab);
        ASSERT_NE(options, nullptr);
        MacroCmdGump* row = options->actionList()->rows().front();
        row->choose(row->actionField(), macro::kSay);
        row = options->actionList()->rows().front();
        ASSERT_NE(row->textField(), nullptr);
        int32_t x = 4;
        int32_t y = 4;
        row->textField()->localToScreen(x, y);
        click(x, y);
        ASSERT_EQ(gumpFocus(), row->textField());
    }
    std::u16string macroText()
    {
        OptionsGump* options = openOptionsWindow();
        MacroCmdGump* row = options ? options->actionList()->rows().front() : nullptr;
        return row && row->textField() ? row->textField()->text() : u"<closed>";
    }
    // The new row of the filter page's word list and of its ignore list.
    void focusRow(CGump* entry)
    {
        ASSERT_NE(entry, nullptr);
        int32_t x = 4;
        int32_t y = 4;
        entry->localToScreen(x, y);
        // The first press may only mark the row; the next gives it the caret.
        for (int press = 0; press < 2 && gumpFocus() != entry; ++press) {
            pressLeft(x, y);
            releaseLeft(x, y);
            advance(kDoubleClickMs + 10);
        }
        ASSERT_EQ(gumpFocus(), entry);
    }
    UnicodeEditList* wordList()
    {
        OptionsGump* options = openOptionsWindow();
        return options ? options->wordList() : nullptr;
    }
    void openWordListRow()
    {
        ASSERT_NE(openOptionsOn(OptionsGump::kFilterTab), nullptr);
        focusRow(wordList()->rowEntry(0));
    }
    std::u16string wordListRow() { return wordList() ? wordList()->rowEntry(0)->text() : u"<closed>"; }
    EditListGump* ignoreList()
    {
        OptionsGump* options = openOptionsWindow();
        return options ? options->ignoreList() : nullptr;
    }
    void openIgnoreListRow()
    {
        ASSERT_NE(openOptionsOn(OptionsGump::kFilterTab), nullptr);
        focusRow(ignoreList()->rowEntry(0));
    }
    std::u16string ignoreListRow() { return ignoreList() ? ignoreList()->rowEntry(0)->text() : u"<closed>"; }

    // The conference chat, as the server opens it, with its input line.
    void openChatInput()
    {
        Bytes packet = fixture::ServerPacket(0xB2).u16(1005).text("", 4).unicode(u"Tester").unicode(u"").bytes();
        dispatch(packet);
        ChatWindow* chat = chatWindow();
        ASSERT_NE(chat, nullptr);
        TextList* input = chat->list(ChatList::kInput);
        clickOn(input, 4, 4);
        ASSERT_EQ(gumpFocus(), input);
    }
    std::u16string chatInput()
    {
        ChatWindow* chat = chatWindow();
        return chat ? chat->list(ChatList::kInput)->editText() : u"<closed>";
    }

    // The amount asked for when a stack of 50 is dragged: the first digit
    // replaces the whole stack's amount, the others follow it.
    void openStackAmount()
    {
        installTradeWindowServices();
        m_tradeServices = true;
        Item* stack = addItem(0x40000700, 0x0EED, player()->x + 1, player()->y, 50);
        auto* chooser = static_cast<StackGump*>(
            service<StackChooserFactory>().createStackChooser(stack, 100, 100));
        ASSERT_NE(chooser, nullptr);
        gumpLink(chooser, nullptr);
        m_chooser = GumpHandle(chooser);
        ASSERT_EQ(gumpFocus(), chooser);
        typeCharacter(u'1');
    }
    std::u16string stackAmount()
    {
        auto* chooser = static_cast<StackGump*>(m_chooser.get());
        return chooser ? std::u16string(chooser->text().begin(), chooser->text().end()) : u"<closed>";
    }

    // The keys tried once the text is full.
    void enter() { pressKey(vk::kReturn); }
    void homeThenEnter()
    {
        pressKey(vk::kHome);
        pressKey(vk::kReturn);
    }
    void upThenEnter()
    {
        pressKey(vk::kUp);
        pressKey(vk::kReturn);
    }
    void homeThenCharacter()
    {
        pressKey(vk::kHome);
        typeCharacter(u'x');
    }
    void characterOverASelection()
    {
        pressKey(vk::kEnd);
        pressShifted(vk::kLeft);
        typeCharacter(u'x');
    }
    void pasteOverASelection()
    {
        htmlCutBuffer() = u"pasted";
        pressKey(vk::kEnd);
        pressShifted(vk::kLeft);
        pressShifted(vk::kInsert);
    }
    void carriageReturnCharacter() { typeCharacter(13); }

private:
    BookGump* book() { return static_cast<BookGump*>(m_book.get()); }

    GumpHandle m_book;
    GumpHandle m_escalation;
    GumpHandle m_chooser;
    bool m_tradeServices = false;
    SettingsRegistry m_settings;
    SettingsRegistry* m_previousSettings;
};

TEST_P(EditorRows, RefuseWhatPassesTheirBoundAndKeepWhatWasWritten)
{
    const EditorRow& row = GetParam();
    (this->*row.open)();
    if (HasFatalFailure())
        return;
    int32_t refused = 0;
    for (size_t i = 0; i < row.typed.size(); ++i) {
        const std::u16string before = (this->*row.written)();
        typeCharacter(row.typed[i]);
        const std::u16string after = (this->*row.written)();
        if (after == before) {
            ++refused;
            continue;
        }
        ASSERT_EQ(narrow(unbroken(after)), narrow(unbroken(before) + row.typed[i])) << "key " << i;
    }
    EXPECT_GT(refused, 0) << "the text reached its bound";
    for (const FullKey& key : row.pastTheBound) {
        const std::u16string full = (this->*row.written)();
        (this->*key.press)();
        const std::u16string after = (this->*row.written)();
        if (key.refused)
            EXPECT_EQ(narrow(after), narrow(full));
        else
            EXPECT_TRUE(keepsEveryCharacter(unbroken(full), unbroken(after))) << narrow(after);
    }
}

using Rows = EditorRows;

constexpr bool kRefused = true;
constexpr bool kKept = false;

const EditorRow kEditorRows[] = {
    { "BookPages", &Rows::openBookPages, words(3000, u'z'),
        { { &Rows::enter, kRefused }, { &Rows::homeThenEnter, kRefused }, { &Rows::upThenEnter, kRefused },
            { &Rows::homeThenCharacter, kKept } },
        &Rows::bookPages },
    { "BookTitle", &Rows::openBookTitle, std::u16string(80, u'T'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::bookTitle },
    { "BookAuthor", &Rows::openBookAuthor, std::u16string(40, u'A'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::bookAuthor },
    { "Profile", &Rows::openProfile, std::u16string(600, u'p'),
        { { &Rows::carriageReturnCharacter, kRefused }, { &Rows::homeThenCharacter, kRefused } },
        &Rows::profileText },
    { "BoardSubject", &Rows::openBoardSubject, std::u16string(100, u's'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::boardSubject },
    { "BoardBody", &Rows::openBoardBody, words(6000, u'm'),
        { { &Rows::enter, kRefused }, { &Rows::homeThenCharacter, kKept } }, &Rows::boardBody },
    { "MailSubject", &Rows::openMailSubject, std::u16string(130, u'q'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::mailSubject },
    { "MailBody", &Rows::openMailBody, u"more",
        { { &Rows::characterOverASelection, kRefused }, { &Rows::pasteOverASelection, kRefused },
            { &Rows::enter, kRefused } },
        &Rows::mailBody },
    { "QueryText", &Rows::openQueryText, std::u16string(30, u'n'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::queryText },
    { "QueryNumber", &Rows::openQueryNumber, u"4999", {}, &Rows::queryNumber },
    { "ServerGumpEntry", &Rows::openGumpEntry, std::u16string(40, u'g'), {}, &Rows::gumpEntry },
    { "Escalation", &Rows::openEscalation, std::u16string(300, u'e'),
        { { &Rows::carriageReturnCharacter, kRefused }, { &Rows::homeThenCharacter, kRefused } },
        &Rows::escalationText },
    { "MacroText", &Rows::openMacroText, std::u16string(100, u'w'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::macroText },
    { "WordListRow", &Rows::openWordListRow, std::u16string(100, u'o'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::wordListRow },
    { "IgnoreListRow", &Rows::openIgnoreListRow, std::u16string(60, u'i'),
        { { &Rows::homeThenCharacter, kRefused } }, &Rows::ignoreListRow },
    { "ChatInput", &Rows::openChatInput, std::u16string(1100, u'c'), { { &Rows::homeThenCharacter, kRefused } },
        &Rows::chatInput },
    { "StackAmount", &Rows::openStackAmount, u"2345", {}, &Rows::stackAmount },
    { "SpeechLine", &Rows::openSpeechLine, std::u16string(150, u'a'), {}, &Rows::speechLine },
    { "PartyLine", &Rows::openPartyLine, std::u16string(150, u'a'), {}, &Rows::speechLine },
};

INSTANTIATE_TEST_SUITE_P(Editors, EditorRows, testing::ValuesIn(kEditorRows),
    [](const testing::TestParamInfo<EditorRow>& row) { return std::string(row.param.name); });

// What each kind of window of the framework's list holds of text the player
// types, named by the rows above that fill it past its bound; no rows: it
// holds none. A window whose typed text sits in an entry control of its own
// (a name, a password, a search) is filled by the rows of that control's
// kind: the 8-bit entry (QueryText), the Unicode entry (BookTitle), a chat
// list's edit line (ChatInput), a small HTML entry (MailSubject).
const app_test::KindRows kKindEditors[] = {
    { GumpKind::GenericGump, { "ServerGumpEntry" } },
    { GumpKind::WorldView, {} },
    { GumpKind::GameAreaEdge, {} },
    { GumpKind::SpeechLine, { "SpeechLine", "PartyLine" } },
    { GumpKind::Paperdoll, {} },
    { GumpKind::PartyGump, {} },
    // Its lines are written on the speech line in party mode.
    { GumpKind::PartyChat, { "PartyLine" } },
    // The help's search field.
    { GumpKind::ContextHelp, { "BookTitle" } },
    { GumpKind::OverheadText, {} },
    { GumpKind::DamageNumbers, {} },
    { GumpKind::DragGump, {} },
    { GumpKind::ChatWindow, { "ChatInput" } },
    { GumpKind::GmChatWindow, { "ChatInput" } },
    // The conference dialogs' name and password lines.
    { GumpKind::ChatControl, { "ChatInput" } },
    // The send window, and the description editor of the address book.
    { GumpKind::MessengerWindow, { "MailSubject", "MailBody" } },
    { GumpKind::MessengerList, {} },
    { GumpKind::MessengerWebPage, {} },
    { GumpKind::ControlGump, {} },
    { GumpKind::ContainerGump, {} },
    { GumpKind::TextWindow, {} },
    { GumpKind::TipsWindow, {} },
    { GumpKind::Thumb, {} },
    { GumpKind::StackGump, { "StackAmount" } },
    { GumpKind::ShopGump, {} },
    { GumpKind::BillGump, {} },
    { GumpKind::Button, {} },
    // A pet's new name.
    { GumpKind::StatusGump, { "QueryText" } },
    { GumpKind::TargetGump, {} },
    // A skill group's name.
    { GumpKind::SkillGump, { "QueryText" } },
    { GumpKind::CourseGump, {} },
    // The character's name.
    { GumpKind::CharCreation, { "QueryText" } },
    { GumpKind::RaceChange, {} },
    { GumpKind::OptionsGump, { "MacroText", "WordListRow", "IgnoreListRow" } },
    { GumpKind::ToggleControl, {} },
    { GumpKind::InputControl, { "QueryText", "QueryNumber", "IgnoreListRow" } },
    { GumpKind::UnicodeInputControl, { "BookTitle", "BookAuthor", "BoardSubject", "MacroText", "WordListRow" } },
    { GumpKind::Book, { "BookPages", "BookTitle", "BookAuthor" } },
    { GumpKind::Spellbook, {} },
    { GumpKind::AbilityBook, {} },
    { GumpKind::MacroCommand, { "MacroText" } },
    { GumpKind::BulletinBoard, {} },
    { GumpKind::BulletinLine, {} },
    { GumpKind::BulletinMessage, { "BoardSubject", "BoardBody" } },
    { GumpKind::FightingStyle, {} },
    { GumpKind::Missile, {} },
    { GumpKind::Sign, {} },
    { GumpKind::HuePicker, {} },
    { GumpKind::EditList, { "IgnoreListRow" } },
    { GumpKind::UnicodeEditList, { "WordListRow" } },
    { GumpKind::SpellIcon, {} },
    { GumpKind::SkillIcon, {} },
    { GumpKind::AbilityIcon, {} },
    { GumpKind::WaitingGump, {} },
    { GumpKind::Radar, {} },
    { GumpKind::Trade, {} },
    { GumpKind::Tooltip, {} },
    { GumpKind::Profile, { "Profile" } },
    { GumpKind::Escalate, { "Escalation" } },
    { GumpKind::PointerGump, {} },
    { GumpKind::SkillLock, {} },
    { GumpKind::EquipInfo, {} },
    { GumpKind::HouseDesign, {} },
    { GumpKind::ItemProperties, {} },
    { GumpKind::ItemPropertiesIcon, {} },
    { GumpKind::ListBox, {} },
    { GumpKind::MahjongBoard, {} },
    { GumpKind::TextGump, {} },
    { GumpKind::NamePlate, {} },
    // The account name and password.
    { GumpKind::AcctLogin, { "QueryText" } },
};

TEST(EveryWindowKind, NamesTheEditorRowsOfTheTextItHolds)
{
    std::set<std::string> rows;
    for (const EditorRow& row : kEditorRows)
        rows.insert(row.name);
    app_test::expectEveryKindSaysItsRows(kKindEditors, rows);
}

} // namespace
