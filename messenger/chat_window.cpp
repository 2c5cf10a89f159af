/*
 * Builds, lays out and drives the conference chat window: text lists, scroll bars, popups,
 * buttons, grips and frame pieces, all held by handles and placed by layout() from the window's
 * size and its split. Server-driven calls change the lists, while mouse, key and popup callbacks
 * turn the user's choices into input text or ChatDialog boxes. Those dialogs report back through
 * childClosedWithText. Every outgoing line passes through sendChatPacket under the session held in
 * m_opener. The constructor records the window in a function-local pointer and the destructor
 * clears it, after saving the window's place in chatPlacement for the next window.
 */
#include "messenger/chat_window.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "messenger/chat_text.h"
#include "messenger/context_help_window.h"
#include "messenger/messenger_services.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "protocol/login_state.h"

#include <algorithm>

namespace {

// Art ids of the window's pieces. Their pixel sizes are read with gumpArtSize whenever layout or a
// popup needs them.
constexpr int32_t kChatEdgeArt = 2700;
constexpr int32_t kChatSideArt = 2701;
constexpr int32_t kChatArrowArt = 252;
constexpr int32_t kChatArrowDownArt = 253;
constexpr int32_t kChatBackingArt = 256;
constexpr int32_t kChatGripArt = 2703;
constexpr int32_t kChatCloseArt = 2708;
constexpr int32_t kChatHelpArt = 2710;
// Smallest window size that setSize calls here and the corner grip allow.
constexpr int32_t kChatMinWidth = 93;
constexpr int32_t kChatMinHeight = 98;
// splitX and splitY never return less than these, however small the window is.
constexpr int32_t kChatMinSplitX = 34;
constexpr int32_t kChatMinSplitY = 90;
// The divider's outline: at least this wide and high, and this far short of
// the window's right and bottom edges.
constexpr int32_t kChatSplitMinWidth = 39;
constexpr int32_t kChatSplitMinHeight = 80;
constexpr int32_t kChatSplitRightRoom = 60;
constexpr int32_t kChatSplitBottomRoom = 8;

// The menu and command texts of the command popup, by entry number.
constexpr std::pair<int32_t, int32_t> kChatCommandEntries[10]
    = { { 3, 68 }, { 4, 71 }, { 5, 84 }, { 6, 83 }, { 7, 80 }, { 9, 72 }, { 10, 73 }, { 11, 75 }, { 12, 76 },
          { 14, 85 } };

// Set by the constructor and cleared by the destructor, so chatWindow() returns null while no
// window exists.
ChatWindow*& currentChatWindow()
{
    static ChatWindow* window = nullptr;
    return window;
}

GumpArtSize chatArt(int32_t art) { return gumpArtSize(art); }

bool endsInDollar(std::u16string_view text) { return !text.empty() && text.back() == u'$'; }

void chatHelpPressed(CGump*) { openOrRaiseContextHelp(); }

// The corner grip may grow the window only up to the screen's right and bottom edges, measured
// from the window's screen origin. For example, a window at screen x 100 on an 800-wide screen may
// be at most 700 wide.
void chatGripPressed(CGump* window)
{
    int32_t x = 0;
    int32_t y = 0;
    window->localToScreen(x, y);
    const GumpScreen& screen = gumpScreen();
    service<ResizeHandles>().beginResize(
        window, { kChatMinWidth, kChatMinHeight, screen.width - x, screen.height - y });
}

// The divider may be dragged no closer than kChatSplitRightRoom to the right edge and
// kChatSplitBottomRoom to the bottom edge, and its outline no smaller than the split minimums.
void chatSplitGripPressed(CGump* window)
{
    auto* chat = static_cast<ChatWindow*>(window);
    service<ResizeHandles>().beginSplitResize(chat, chat->splitX(), chat->splitY(),
        { kChatSplitMinWidth, kChatSplitMinHeight, chat->width() - kChatSplitRightRoom,
            chat->height() - kChatSplitBottomRoom });
}

Button* makeChatButton(CGump* window, int32_t upArt, int32_t downArt, GumpCallback callback, int32_t id)
{
    // Every chat button is made this way. Only the second arrow gets a nonzero id, 1, which
    // distinguishes it from the first arrow, id 0.
    auto* button = new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, callback, upArt, downArt, false);
    button->setId(id);
    button->setPassId(true);
    gumpLink(button, window);
    return button;
}

// A conference belongs to the shard whose server opened it: its lines go
// there whichever shard is shown.
void sendChatPacket(const OpeningSession& opener, std::u16string_view line)
{
    const ScopedSendTarget answering = opener.answering();
    PacketStorage<4096> packet;
    // Nothing is sent when building the packet reports failure.
    if (buildChatLinePacket(packet, line))
        sendPacket(packet);
}

} // namespace

ChatWindow* chatWindow() { return currentChatWindow(); }

ChatPlacement& chatPlacement()
{
    static ChatPlacement placement;
    return placement;
}

void endConferenceChat()
{
    // The window keeps its place as it closes: it closes first.
    if (ChatWindow* window = chatWindow())
        closeGump(window);
    // The reset comes after the close, so it also discards the placement the destructor has just
    // written.
    chatPlacement() = ChatPlacement();
}

// The conference chat window and its dialog are of the first control set
// (the family's tooltip); only the GM chat window and the chat lists' pieces
// are of the second.
ChatWindow::ChatWindow(int32_t x, int32_t y, int32_t width, int32_t height, std::u16string_view ownName)
    : LaidDownWindow(ControlSet::First)
    , m_ownName(ownName)
{
    setTypeName("normal gump");
    addKind(GumpKind::ChatWindow);
    // The window is registered before any child is built, so chatWindow() already returns it
    // during construction.
    currentChatWindow() = this;
    // Only the split of an earlier window is reused here. Position and size always come from the
    // arguments.
    if (chatPlacement().saved) {
        m_userListWidth = chatPlacement().userListWidth;
        m_inputHeight = chatPlacement().inputHeight;
    }
    const GumpArtSize icon = chatArt(kChatIconArt);
    setMinimisedSize(icon.width, icon.height);
    for (GumpHandle& piece : m_frame)
        piece = GumpHandle(new TextPane2(this));
    m_help = GumpHandle(makeChatButton(this, kChatHelpArt, kChatHelpArt + 1, chatHelpPressed, 0));
    m_close = GumpHandle(makeChatButton(this, kChatCloseArt, kChatCloseArt + 1, closeButtonParent, 0));
    for (int32_t which = 0; which < 2; ++which)
        m_arrows[size_t(which)]
            = GumpHandle(makeChatButton(this, kChatArrowArt, kChatArrowDownArt, forwardButtonToOwner, which));
    for (GumpHandle& bar : m_bars)
        bar = GumpHandle(new ScrollBar2(this));
    // This background is used for the conference line; openPopup reads the same setting again for
    // its popup.
    const int32_t menuBackground = chatSettingColour(u"ChatColorConferenceMenuBackground");
    m_lists[ChatList::kConference] = GumpHandle(new TextList2(this, false, false, 1, ChatList::kConference, menuBackground));
    m_lists[ChatList::kCommand] = GumpHandle(new TextList2(
        this, false, false, 1, ChatList::kCommand, chatSettingColour(u"ChatColorCommandMenuBackground")));
    m_lists[ChatList::kMessages] = GumpHandle(new TextList2(
        this, true, false, kMessageLines, ChatList::kMessages, chatSettingColour(u"ChatColorTextBackground")));
    m_lists[ChatList::kInput] = GumpHandle(
        new TextList2(this, true, false, kInputLines, ChatList::kInput, chatSettingColour(u"ChatColorInputBackground")));
    m_lists[ChatList::kUsers] = GumpHandle(
        new TextList2(this, false, true, kUserLines, ChatList::kUsers, chatSettingColour(u"ChatColorUserListBackground")));
    m_grip = GumpHandle(makeChatButton(this, kChatGripArt, kChatGripArt, chatGripPressed, 0));
    m_splitGrip = GumpHandle(makeChatButton(this, kChatGripArt, kChatGripArt, chatSplitGripPressed, 0));

    // Index 0 is the new-conference item. addConference and removeConference start at index 1, so
    // this item is never matched or removed.
    m_conferences.push_back({ {}, chatEntry(0) });
    // kChatCommandEntries and m_commands both have ten slots. Each slot takes its menu text and
    // its command text from the two entry numbers of its row.
    for (size_t i = 0; i < m_commands.size(); ++i)
        m_commands[i] = { chatEntry(kChatCommandEntries[i].first), chatEntry(kChatCommandEntries[i].second) };

    // A system line is the first message shown. The input list then gets its single empty line in
    // the input colour.
    addSystemLine(chatEntry(94));
    list(ChatList::kInput)->addLine(u"", chatSettingColour(u"ChatColorInput"), 0, -1, -1);
    const int32_t option = chatSettingColour(u"ChatColorMenuOption");
    list(ChatList::kConference)->addLine(chatEntry(1), option, 0, -1, -1);
    list(ChatList::kCommand)->addLine(chatEntry(2), option, 0, -1, -1);

    setLocation(x, y);
    setRestorePosition(x, y);
    // Sizes below the minimum are raised. layout() must follow setSize because every child's
    // position is derived from the window's size.
    setSize(std::max(width, kChatMinWidth), std::max(height, kChatMinHeight));
    layout();
    gumpLink(this, nullptr);
}

ChatWindow::~ChatWindow()
{
    ChatPlacement& placement = chatPlacement();
    // A minimised window records its restore position rather than where its icon sits, so the next
    // window opens where this one would have been restored.
    placement = { isMinimised() ? restoreX() : x(), isMinimised() ? restoreY() : y(), width(), height(),
        m_userListWidth, m_inputHeight, isMinimised(), true };
    currentChatWindow() = nullptr;
    // The closing "X" line goes out only while logged in, through the session that opened the
    // window.
    if (loginSession().loggedIn)
        sendChatPacket(m_opener, u"X");
    deleteChildren();
}

TextList* ChatWindow::list(int32_t which) const { return static_cast<TextList*>(m_lists[size_t(which)].get()); }

PopupList* ChatWindow::popup(int32_t which) const { return static_cast<PopupList*>(m_popups[size_t(which)].get()); }

// The split stays where the divider's own grip could have put it: a kept
// split (a layout's record, a window made smaller to fit the screen) of a
// user list or an input line thinner than that would lay them, and the
// grips, past the window's edge.
int32_t ChatWindow::splitX() const
{
    // For example, width 640 and user list 200 give min(440, 580) = 440. A kept user list of 20
    // gives min(620, 580) = 580. A 90-wide window gives max(min(-110, 30), 34) = 34.
    return std::max(std::min(width() - m_userListWidth, width() - kChatSplitRightRoom), kChatMinSplitX);
}

int32_t ChatWindow::splitY() const
{
    // The same rule vertically. For example, height 480 and input 120 give 360, while an input of
    // 2 gives 480 - 8 = 472.
    return std::max(std::min(height() - m_inputHeight, height() - kChatSplitBottomRoom), kChatMinSplitY);
}

// Both values are stored as given. Clamping happens only when splitX and splitY read them.
void ChatWindow::setSplit(int32_t userListWidth, int32_t inputHeight)
{
    m_userListWidth = userListWidth;
    m_inputHeight = inputHeight;
    layout();
}

void ChatWindow::layout()
{
    // Every position derives from the edge art's height e, the side art's width v, the arrow's
    // size and the split point. Pieces 0 to 3 are the outer frame, 4 and 5 the rules under the
    // arrow row and above the input, 6 the divider, and 7 and 8 the backings behind the two
    // arrows.
    const int32_t e = chatArt(kChatEdgeArt).height;
    const int32_t v = chatArt(kChatSideArt).width;
    const GumpArtSize arrow = chatArt(kChatArrowArt);
    const int32_t aw = arrow.width;
    const int32_t ah = arrow.height;
    const int32_t w = width();
    const int32_t h = height();
    const int32_t sx = splitX();
    const int32_t sy = splitY();
    auto piece = [this](size_t index) { return static_cast<TextPane*>(m_frame[index].get()); };
    piece(0)->setGeometry(false, kChatEdgeArt, 0, 0, w);
    piece(1)->setGeometry(false, kChatEdgeArt, 0, h - e, w);
    piece(2)->setGeometry(true, kChatSideArt, 0, e, h - 2 * e);
    piece(3)->setGeometry(true, kChatSideArt, w - v, e, h - 2 * e);
    piece(4)->setGeometry(false, kChatEdgeArt, v, e + ah, w - 2 * v);
    piece(5)->setGeometry(false, kChatEdgeArt, v, sy, sx - v);
    piece(6)->setGeometry(true, kChatSideArt, sx, e, h - 2 * e);
    piece(7)->setGeometry(true, kChatBackingArt, v, e, ah);
    piece(8)->setGeometry(true, kChatBackingArt, sx + v, e, ah);

    CGump* close = m_close.get();
    close->setLocation(w - close->width() - v, e);
    CGump* help = m_help.get();
    help->setLocation(close->x() - help->width(), e);
    m_arrows[0].get()->setLocation(v, e);
    m_arrows[1].get()->setLocation(sx + v, e);
    list(ChatList::kConference)->setGeometry(v + aw, e, sx - aw - v, ah);
    // The width is clamped to 0 so that, in a narrow window where the help button sits left of
    // this point, the command line is not given a negative width.
    list(ChatList::kCommand)->setGeometry(sx + aw + v, e, std::max(help->x() - (sx + aw + v), 0), ah);
    static_cast<ScrollBar*>(m_bars[0].get())->setGeometry(v, 2 * e + ah, sy - 2 * e - ah);
    list(ChatList::kMessages)->setGeometry(v + aw, 2 * e + ah, sx - aw - v, sy - 2 * e - ah);
    // The input fills the space from one edge height below the split down to the bottom frame.
    list(ChatList::kInput)->setGeometry(v, sy + e, sx - v, h - 2 * e - sy);
    static_cast<ScrollBar*>(m_bars[1].get())->setGeometry(sx + v, 2 * e + ah, h - 3 * e - ah);
    list(ChatList::kUsers)->setGeometry(sx + aw + v, 2 * e + ah, w - 2 * v - sx - aw, h - 3 * e - ah);
    CGump* grip = m_grip.get();
    grip->setLocation(w - grip->width() - v, h - grip->height() - e);
    CGump* splitGrip = m_splitGrip.get();
    // The divider's grip sits just up and to the left of the split point, so it moves with splitX
    // and splitY.
    splitGrip->setLocation(sx - splitGrip->width(), sy - splitGrip->height());
    // An open command popup follows the divider, while the conference popup stays at x 0.
    if (PopupList* commands = popup(1))
        commands->setLocation(sx, e + ah);
}

void ChatWindow::addConference(std::u16string_view name, bool hasPassword)
{
    // A conference with a password ends its display text in a blank, and one without a password
    // ends it in '$'.
    const char16_t mark = hasPassword ? u' ' : u'$';
    // For a known name only its mark is updated in place, so repeated announcements never add
    // duplicates.
    for (size_t i = 1; i < m_conferences.size(); ++i) {
        ChatConference& conference = m_conferences[i];
        if (conference.name == name) {
            if (!conference.display.empty())
                conference.display.back() = mark;
            return;
        }
    }
    // Every new name the server sends would add an element: past the bound
    // the list takes no more until the server removes some.
    if (m_conferences.size() > kMaxConferences)
        return;
    // The display text is entry 65, then the quoted name, then the mark. For example, name Foo
    // without a password gives entry 65 followed by "Foo"$.
    std::u16string display = chatEntry(65);
    display += u'"';
    display += name;
    display += u'"';
    display += mark;
    m_conferences.push_back({ std::u16string(name), std::move(display) });
}

void ChatWindow::removeConference(std::u16string_view name)
{
    // Fewer than two elements means only the new-conference item is left.
    if (m_conferences.size() < 2)
        return;
    auto found = std::find_if(m_conferences.begin() + 1, m_conferences.end(),
        [name](const ChatConference& conference) { return conference.name == name; });
    if (found != m_conferences.end())
        m_conferences.erase(found);
}

void ChatWindow::addSpeechLine(
    std::u16string_view text, int32_t type, int32_t nameStart, int32_t nameEnd, std::string_view language)
{
    const ChatColours colours = chatColoursOf(type);
    list(ChatList::kMessages)->addLine(text, colours.text, colours.name, nameStart, nameEnd, language);
}

void ChatWindow::addSystemLine(std::u16string_view text)
{
    const int32_t colour = chatSettingColour(u"ChatColorSystemMessage");
    list(ChatList::kMessages)->addLine(text, colour, colour, -1, -1);
}

void ChatWindow::setConferenceLine(std::u16string_view text)
{
    TextList* line = list(ChatList::kConference);
    line->clear();
    line->addLine(text, chatSettingColour(u"ChatColorMenuOption"), 0, -1, -1);
}

void ChatWindow::alert()
{
    // Alerting has effect only while minimised. laidDownArt and lookKey then show the alert icon
    // until a restore or reopen clears the flag.
    if (isMinimised() && !m_alerted)
        m_alerted = true;
}

void ChatWindow::openPopup(int32_t which)
{
    if (which != 0 && which != 1)
        return;
    // This toggles: an open popup is closed and no new one is made.
    if (PopupList* open = popup(which)) {
        closeGump(open);
        return;
    }
    // Items are rebuilt from the current lists on every open, so conferences added since the last
    // open appear.
    std::vector<std::u16string> items;
    if (which == 0) {
        for (const ChatConference& conference : m_conferences)
            items.push_back(conference.display);
    } else {
        for (const ChatCommand& command : m_commands)
            items.push_back(command.menu);
    }
    const int32_t background = chatSettingColour(
        which == 0 ? u"ChatColorConferenceMenuBackground" : u"ChatColorCommandMenuBackground");
    auto* made = new PopupList(this, items, background);
    // The handle is kept so that a later call closes this popup and forgetGump can clear it when
    // the popup dies.
    m_popups[size_t(which)] = GumpHandle(made);
    const int32_t e = chatArt(kChatEdgeArt).height;
    const int32_t ah = chatArt(kChatArrowArt).height;
    made->setLocation(which == 0 ? 0 : splitX(), e + ah);
}

void ChatWindow::focusInput()
{
    TextList* input = list(ChatList::kInput);
    gumpSetFocus(input);
    input->syncEditCursor();
}

void ChatWindow::onPopupChoice(const std::u16string& text, int32_t which)
{
    bool dialogOpened = false;
    TextList* input = list(ChatList::kInput);
    if (which == 0) {
        for (size_t i = 0; i < m_conferences.size(); ++i) {
            if (m_conferences[i].display != text)
                continue;
            // Index 0 is the new-conference item, which asks for a name and a password through a
            // dialog with request -1.
            if (i == 0) {
                const std::u16string password = chatEntry(20);
                new ChatDialog(this, -1, chatEntry(18), chatEntry(19), &password);
                dialogOpened = true;
            } else {
                focusInput();
                input->setEditText(m_conferences[i].display);
            }
            break;
        }
    } else if (which == 1) {
        // Counts the commands before this one that need an argument. The first such command's
        // prompt is entry 96, the second's 97, and so on.
        int32_t asking = 0;
        for (size_t i = 0; i < m_commands.size(); ++i) {
            const ChatCommand& command = m_commands[i];
            // A command text ending in '$' goes into the input as it is. Any other command text
            // asks for an argument first.
            const bool immediate = endsInDollar(command.command);
            if (command.menu == text) {
                if (immediate) {
                    focusInput();
                    input->setEditText(command.command);
                } else {
                    // Request 2i + 1 carries command index i, and childClosedWithText recovers it
                    // as request / 2. For example, command 3 gives request 7, and 7 / 2 = 3.
                    new ChatDialog(this, int32_t(2 * i + 1), chatEntry(96 + asking), u"", nullptr);
                    dialogOpened = true;
                }
                break;
            }
            if (!immediate)
                ++asking;
        }
    }
    // When a dialog opened, the input is not focused here.
    if (!dialogOpened)
        focusInput();
}

void ChatWindow::notify(const std::u16string& text, CGump* sender)
{
    for (int32_t which = 0; which < 2; ++which) {
        PopupList* open = popup(which);
        if (open && (sender == open || sender == open->list())) {
            // A handle to this window is held while the popup closes and its choice is handled.
            GumpHandle self(this);
            closeGump(open);
            onPopupChoice(text, which);
            return;
        }
    }
    // A clicked user name goes into the input. If the input is empty it is preceded by entry 68
    // and followed by a blank; otherwise it is appended to what is already there.
    if (sender == list(ChatList::kUsers)) {
        TextList* input = list(ChatList::kInput);
        focusInput();
        if (input->editText().empty())
            input->appendEditText(chatEntry(68) + text + u" ");
        else
            input->appendEditText(text);
    }
}

void ChatWindow::forgetGump(CGump* dying)
{
    // Only the popup handles are cleared. The other children are held for the window's whole life.
    for (GumpHandle& open : m_popups) {
        if (open.get() == dying)
            open = GumpHandle();
    }
}

void ChatWindow::childClosedWithText(CGump* child, const std::u16string* first, const std::u16string* second)
{
    auto* dialog = static_cast<ChatDialog*>(child);
    const int32_t request = dialog->request();
    const std::u16string one = first ? *first : std::u16string();
    // Request -1 is the name-and-password dialog, whose result goes out at once as 'c', the name
    // and, if a password was given, the password in braces. For example, name Foo with password pw
    // sends "cFoo{pw}".
    if (request == -1) {
        std::u16string line = u"c" + one;
        if (second && !second->empty())
            line += u"{" + *second + u"}";
        sendChatPacket(m_opener, line);
    } else if (request >= 1 && size_t(request / 2) < m_commands.size()) {
        TextList* input = list(ChatList::kInput);
        focusInput();
        input->setEditText(m_commands[size_t(request / 2)].command);
        input->appendEditText(one + (request == 1 ? u" " : u"$"));
    }
    // The input is focused whatever the request, including after the direct send.
    focusInput();
}

void ChatWindow::sendInputLine(const std::u16string& text)
{
    sendChatPacket(m_opener, chatLineToSend(text));
    list(ChatList::kInput)->clear();
}

bool ChatWindow::submitText(const std::u16string& text, CGump* sender)
{
    // Only a submission from the input list is sent. Text from any other list is declined by
    // returning false.
    if (sender != list(ChatList::kInput))
        return false;
    sendInputLine(text);
    return true;
}

ScrollBar* ChatWindow::scrollBarOf(int32_t listId) const
{
    // Bar 0 scrolls the messages and bar 1 the users. The other lists have no bar, so their calls
    // are dropped.
    if (listId == ChatList::kMessages)
        return static_cast<ScrollBar*>(m_bars[0].get());
    if (listId == ChatList::kUsers)
        return static_cast<ScrollBar*>(m_bars[1].get());
    return nullptr;
}

TextList* ChatWindow::listOfBar(CGump* bar) const
{
    if (bar == m_bars[0].get())
        return list(ChatList::kMessages);
    if (bar == m_bars[1].get())
        return list(ChatList::kUsers);
    return nullptr;
}

void ChatWindow::setScrollRange(int32_t position, int32_t maximum, int32_t sender)
{
    if (ScrollBar* bar = scrollBarOf(sender))
        bar->setThumbPosition(position, maximum);
}

void ChatWindow::scrollTo(int32_t position, int32_t range, CGump* sender)
{
    if (TextList* lines = listOfBar(sender))
        lines->scrollTo(position, range, sender);
}

void ChatWindow::scrollStep(int32_t direction, CGump* sender)
{
    if (TextList* lines = listOfBar(sender))
        lines->scrollStep(direction, sender);
}

void ChatWindow::onLeftDown(int32_t x, int32_t y)
{
    // Every press raises the window and starts a drag. Only while minimised does the press count
    // toward a double click.
    bringToFront(false);
    setDragAnchor(x, y);
    m_dragging = true;
    m_leftHeld = true;
    m_moved = false;
    if (!isMinimised())
        return;
    m_clicks.press();
}

void ChatWindow::onHoverTick()
{
    // A press held beyond the double-click time is a move, not a click.
    if (m_leftHeld && m_clicks.expire())
        m_moved = true;
}

void ChatWindow::onDrag(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    // A drag that returns to the anchor still moves by zero, but does not mark a move.
    if (x != dragAnchorX() || y != dragAnchorY())
        m_moved = true;
    moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void ChatWindow::onLeftUp(int32_t x, int32_t y)
{
    m_dragging = false;
    m_leftHeld = false;
    // Releasing ends any drag and releases pointer capture before the release is handled further.
    service<GumpPointer>().setPointerCapture(nullptr);
    if (isMinimised()) {
        // While minimised, a click state of 2 restores the window and clears the alert. Any other
        // release only ends the drag.
        if (m_clicks.clickState == 2) {
            m_clicks.reset();
            m_alerted = false;
            restore();
        }
        return;
    }
    const TextList* conference = list(ChatList::kConference);
    const TextList* command = list(ChatList::kCommand);
    auto inside = [x, y](const CGump* line) {
        return x >= line->x() && y >= line->y() && x < line->x() + line->width() && y < line->y() + line->height();
    };
    // The hit tests compare the release point with each line's rectangle, in the coordinates the
    // handler receives.
    if (inside(conference)) {
        openPopup(0);
        return;
    }
    if (inside(command)) {
        openPopup(1);
        return;
    }
    focusInput();
    // A clicked message goes to the translation server, unless every line
    // went there as it arrived.
    ChatTranslations& translations = service<ChatTranslations>();
    TextList* messages = list(ChatList::kMessages);
    int32_t top = 0;
    const TextListLine* line = messages->lineAtCursor(top);
    // A click that finds no line under the cursor, or that comes while translations are automatic,
    // sends no request.
    if (line && !translations.isAutomatic()) {
        const TextListLine clicked = *line;
        translations.requestTranslation(clicked.tag, {}, clicked.text, *messages);
    }
}

void ChatWindow::resize(int32_t width, int32_t height, bool split)
{
    if (split) {
        // With split, the width and height are the divider's position, stored as distances from
        // the right and bottom edges. For example, a 640-wide window split at 440 stores 200.
        m_userListWidth = this->width() - width;
        m_inputHeight = this->height() - height;
    } else {
        // Without split, they are the window's new size, raised to the minimum.
        setSize(std::max(width, kChatMinWidth), std::max(height, kChatMinHeight));
    }
    layout();
}

// Keys reaching the window go straight to the input list.
void ChatWindow::onKey(uint32_t code) { list(ChatList::kInput)->onKey(code); }

// openPopup ignores any id other than 0 and 1.
void ChatWindow::onCommand(int32_t id) { openPopup(id); }

void ChatWindow::onFocusLost() { list(ChatList::kInput)->onFocusLost(); }
