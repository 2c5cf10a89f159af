/*
 * Turns the numbered client commands into CR LF–terminated lines and queues them on the messenger
 * connection. It builds mail text from a MailAddressing record and either sends it at once or
 * opens the compose window. Each received line first passes isAcceptableMessengerLine, then
 * handleMessengerLine dispatches it on its first two units to the web page, GM chat, address book,
 * mail list or notice area. messengerRequests() is shared state: a body request must be recorded
 * in it before the "/r" answer arrives, or that body is only stored. gmChatOffer() keeps the
 * session the last "/i" offered, for the prompt's OK to open.
 */
#include "messenger/messenger_protocol.h"

#include "core/wide_text.h"
#include "data/client_services.h"
#include "gump/gump_manager.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_services.h"
#include "messenger/messenger_windows.h"
#include "protocol/login_state.h"

#include <algorithm>

namespace {

// Every outgoing line ends with this, and a mail also uses it after "/x" and between its header
// lines.
constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr std::u16string_view kGmEndedText = u"The GM has ended this chat session.";
constexpr std::u16string_view kGmRequestText = u"A GM is requesting a chat session.";
constexpr std::u16string_view kPageFailedText = u"Cannot load the requested page.";
// Narrow text, because it goes to windowNotices' addSystemMessage rather than to the UTF-16
// MessengerNotices service.
constexpr char kNewMessageText[] = "You have a new message.";
constexpr uint16_t kMessengerNoticeHue = 43;
constexpr uint16_t kMessengerSystemFont = 3;
// Size of the GM request prompt and the session-ended notice; both are centred by taking half of
// this off a midpoint.
constexpr int32_t kSmallPromptWidth = 150;
constexpr int32_t kSmallPromptHeight = 100;

// The two-character prefix and whether it carries an argument.
struct CommandForm {
    std::u16string_view prefix;
    bool takesArgument;
};

// Each prefix is two characters and a blank. Any number not listed, Echo included, falls to "ECHO:
// " with its argument. SendMail never reaches here because buildMessengerCommand handles it first.
// A command flagged false drops its argument, so RequestList always yields "/s " and CR LF.
CommandForm commandForm(int32_t command)
{
    switch (command) {
    case MessengerCommand::GetPage:
        return { u"/g ", true };
    case MessengerCommand::RequestAddressBook:
        return { u"/b ", false };
    case MessengerCommand::EditAddress:
        return { u"/a ", true };
    case MessengerCommand::GiveCard:
        return { u"/d ", true };
    case MessengerCommand::DeleteCard:
        return { u"/v ", true };
    case MessengerCommand::RequestBody:
        return { u"/r ", true };
    case MessengerCommand::DeleteMessage:
        return { u"/o ", true };
    case MessengerCommand::RequestList:
        return { u"/s ", false };
    case MessengerCommand::GmChatJoin:
        return { u"/i ", true };
    case MessengerCommand::GmChatEnd:
        return { u"/e ", true };
    case MessengerCommand::GmChatLine:
        return { u"/m ", true };
    case MessengerCommand::ListClosed:
        return { u"/y ", false };
    case MessengerCommand::MarkRead:
        return { u"/j ", true };
    case MessengerCommand::Query:
        return { u"/q ", true };
    default:
        return { u"ECHO: ", true };
    }
}

// Only the first two units of `command` are compared with the start of `line`, so whatever follows
// the command in the line does not affect the match.
bool sameCommand(std::u16string_view line, std::u16string_view command)
{
    return startsWithNoCase(line, command.substr(0, 2));
}

// The argument from `start`, empty for a line shorter than that.
std::u16string_view argumentFrom(std::u16string_view line, size_t start)
{
    // For a six-unit line "/hXYab" and start 4, this gives "ab". A line of four units or fewer
    // gives an empty argument.
    return line.size() > start ? line.substr(start) : std::u16string_view();
}

// Each byte becomes one UTF-16 unit.
std::u16string widen(std::string_view bytes) { return bytesToWideString(bytes); }

// Tab and the line ends, and the codes 1 to 5 that mark fixed address-book
// entries in their descriptions.
bool isLineControl(char16_t unit)
{
    // Any other unit below 0x20 makes isAcceptableMessengerLine refuse the whole line.
    return unit == u'\t' || unit == u'\r' || unit == u'\n' || (unit >= 1 && unit <= 5);
}

// A high unit is only valid when a low unit follows it; isAcceptableMessengerLine enforces this
// pairing.
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// "/i": the session number at the argument's start (each sign before the
// digits turns it round), and the name after the first blank that follows.
void offerGmChat(std::u16string_view argument)
{
    // Written before the prompt check, so while a prompt is already open a repeated "/i" still
    // replaces the offer that the open prompt's OK will use.
    GmChatOffer& offer = gmChatOffer();
    bool negative = false;
    size_t at = 0;
    // Each '-' flips the sign and each '+' leaves it, so "--7" gives 7 and "-+7" gives -7.
    while (at < argument.size() && (argument[at] == u'+' || argument[at] == u'-'))
        negative ^= argument[at++] == u'-';
    int64_t value = 0;
    // Clamped at each step, so the 64-bit value cannot overflow: "99999999999" becomes 2147483647,
    // and with a leading '-' it becomes -2147483647.
    while (at < argument.size() && argument[at] >= u'0' && argument[at] <= u'9')
        value = std::min<int64_t>(value * 10 + (argument[at++] - u'0'), INT32_MAX);
    offer.sessionId = int32_t(negative ? -value : value);
    // The search starts where the digits end. "12 Ann Lee" gives the name "Ann Lee", and an
    // argument with no blank gives an empty name.
    const size_t blank = argument.find(u' ', at);
    const std::u16string_view name = blank == std::u16string_view::npos ? std::u16string_view()
                                                                        : argument.substr(blank + 1);
    offer.name.assign(name.substr(0, size_t(kMaxGmChatNameUnits)));
    // One request prompt at a time: its OK opens the session offered last,
    // so a further request only comes to the front in the open prompt. A
    // service repeating "/i" would otherwise stack a window per line.
    static GumpHandle prompt;
    if (CGump* open = prompt.get()) {
        open->bringToFront(false);
        return;
    }
    const GumpScreen& screen = gumpScreen();
    // Centred on the screen, with no parent window.
    prompt = GumpHandle(openMessengerPrompt(nullptr, screen.width / 2 - kSmallPromptWidth / 2,
        screen.height / 2 - kSmallPromptHeight / 2, kSmallPromptWidth, kSmallPromptHeight, PromptCode::GmChatRequest,
        kGmRequestText, false));
}

void gmChatEnded()
{
    GmChatWindows& chat = service<GmChatWindows>();
    CGump* window = chat.window();
    if (!window)
        return;
    // Converting (0,0) gives the chat window's screen corner. The notice is centred on that
    // window, and opened before close() while the window's place and size can still be read.
    int32_t x = 0;
    int32_t y = 0;
    window->localToScreen(x, y);
    openMessengerNotice(nullptr, x + window->width() / 2 - kSmallPromptWidth / 2,
        y + window->height() / 2 - kSmallPromptHeight / 2, kSmallPromptWidth, kSmallPromptHeight, 0, kGmEndedText);
    chat.close();
}

void mailListArrived(std::u16string_view list)
{
    // The old list is emptied before parsing, so mail missing from the new list disappears.
    resetMessageList();
    parseMessageList(list);
    messengerState().status = MessengerStatus::ListReceived;
    refreshMessengerWindows();
    // Runs on every "/s", so each list that holds unread mail repeats the notice.
    if (countUnreadMessages() > 0)
        windowNotices().addSystemMessage(0, kMessengerSystemFont, kNewMessageText);
}

// "/r": the body is stored, and the window that asked for it opens.
void bodyArrived(std::u16string_view argument)
{
    CGump* list = messageListWindow();
    // With the list window closed, the body is not even stored.
    if (!list)
        return;
    const int32_t index = storeMessageBody(argument);
    // A negative index means storeMessageBody kept nothing.
    if (index < 0)
        return;
    const int32_t id = messageStore()[size_t(index)].id;
    MessengerRequestState& pending = messengerRequests();
    if (pending.pendingBodyAction == BodyAction::None || pending.requestedId != id)
        return;
    // Answered: the answer to a second press, or a body nobody asked for,
    // only stores its text.
    const MessengerRequestState request = pending;
    pending.pendingBodyAction = BodyAction::None;
    pending.requestedId = 0;
    switch (request.pendingBodyAction) {
    case BodyAction::Reply:
    case BodyAction::Forward: {
        // Uses the list window if the request came from the list, else the reader window if it
        // came from the reader; otherwise nothing opens.
        CGump* over = request.bodyRequestFromList ? list
                                                  : (request.bodyRequestFromReader ? readMessageWindow() : nullptr);
        // A mail being written is never closed by another one opening.
        if (!over || sendWindow())
            return;
        const bool reply = request.pendingBodyAction == BodyAction::Reply;
        // A reply passes the mail id as the reply target and 0 as the forward id, and a forward
        // does the reverse. The editor opens at (0,0) with the size of `over`, covering it.
        openMailEditWindow(over, 0, 0, over->width(), over->height(), std::nullopt, reply ? id : 0, reply ? 0 : id);
        return;
    }
    case BodyAction::Read:
        // A Read request opens the reader only when it came from the list.
        if (request.bodyRequestFromList)
            openReadMessageWindow(list, 0, 0, list->width(), list->height(), id);
        return;
    default:
        return;
    }
}

} // namespace

MessengerRequestState& messengerRequests()
{
    // One state object, shared by every caller for the program's run.
    static MessengerRequestState state;
    return state;
}

GmChatOffer& gmChatOffer()
{
    static GmChatOffer offer;
    return offer;
}

std::u16string messengerDecimal(int64_t value)
{
    return bytesToWideString(std::to_string(value));
}

std::u16string buildMessengerCommand(int32_t command, std::u16string_view argument)
{
    std::u16string line;
    if (command == MessengerCommand::SendMail) {
        // The extra 8 units of space hold "/x" and the two line ends.
        line.reserve(argument.size() + 8);
        line.append(u"/x").append(kLineEnd).append(argument).append(kLineEnd);
        return line;
    }
    const CommandForm form = commandForm(command);
    line.append(form.prefix);
    if (form.takesArgument)
        line.append(argument);
    line.append(kLineEnd);
    return line;
}

int32_t sendMessengerCommand(int32_t command, std::u16string_view argument)
{
    MessengerConnection* socket = messengerSocket();
    if (!socket)
        return 0;
    // Set before the queue is tried, so it stays set even if the queue has no room.
    if (command == MessengerCommand::RequestList)
        messengerState().status = MessengerStatus::Waiting;
    return socket->queueMessage(buildMessengerCommand(command, argument));
}

int32_t sendMessengerCommandAscii(int32_t command, std::string_view argument)
{
    return sendMessengerCommand(command, widen(argument));
}

bool messengerLineFits(int32_t command, std::u16string_view argument)
{
    // One unit is added for the terminating NUL, then units are doubled into bytes. "/s " plus CR
    // LF is 5 units, so 6 units, so 12 bytes against kSendQueueSize.
    const int64_t units = int64_t(buildMessengerCommand(command, argument).size()) + 1;
    return units * 2 <= MessengerConnection::kSendQueueSize;
}

std::u16string messengerSenderName(bool signWithAccount)
{
    const LoginSession& session = loginSession();
    if (signWithAccount)
        return widen(session.accountName);
    // An empty shard name gives, for example, "Ann of Nowhere".
    const std::u16string shard = session.shardName.empty() ? u"Nowhere" : widen(session.shardName);
    return widen(session.playerName) + u" of " + shard;
}

std::u16string buildMailText(const MailAddressing& to, std::u16string_view subject, std::u16string_view body)
{
    // An empty senderId falls back to the account number from messengerState.
    const std::u16string sender = to.senderId.empty() ? messengerDecimal(messengerState().accountId) : to.senderId;
    std::u16string text;
    text.reserve(body.size() + 256);
    // Gives a first line such as: To: <addr> "name" (comment).
    text.append(u"To: <").append(to.address).append(u"> \"").append(to.name).append(u"\" (").append(to.comment);
    text.append(u")").append(kLineEnd);
    text.append(u"From: <").append(sender).append(u"@").append(kMessengerMailDomain).append(u"> \"");
    text.append(messengerSenderName(to.signWithAccount)).append(u"\"").append(kLineEnd);
    text.append(u"Subject: ").append(subject == kSubjectPlaceholder ? std::u16string_view() : subject);
    text.append(kLineEnd).append(kLineEnd);
    text.append(body);
    return text;
}

int32_t sendMail(const MailAddressing& to, std::u16string_view subject, std::u16string_view body)
{
    return sendMessengerCommand(MessengerCommand::SendMail, buildMailText(to, subject, body));
}

void composeOrSendMail(bool chooseRecipient, std::u16string_view address, std::u16string_view name,
    bool signWithAccount, bool editableSubject, std::u16string_view subject, bool editableBody,
    std::u16string_view body, std::u16string_view title, std::u16string_view senderId)
{
    // Any editable or choosable part sends the player to the compose window. There address, name
    // and title are cut to kMessengerFieldLength, while subject and body stay whole.
    if (chooseRecipient || editableSubject || editableBody) {
        ComposeRequest request;
        request.chooseRecipient = chooseRecipient;
        request.address.assign(address.substr(0, size_t(kMessengerFieldLength)));
        request.name.assign(name.substr(0, size_t(kMessengerFieldLength)));
        request.signWithAccount = signWithAccount;
        request.editableSubject = editableSubject;
        request.subject.assign(subject);
        request.editableBody = editableBody;
        request.body.assign(body);
        request.title.assign(title.substr(0, size_t(kMessengerFieldLength)));
        openComposeWindow(request);
        return;
    }
    MailAddressing to;
    to.address.assign(address);
    to.name.assign(name);
    // sendMail's byte count is not used here.
    to.comment = u"dummy";
    to.signWithAccount = signWithAccount;
    to.senderId.assign(senderId);
    sendMail(to, subject, body);
}

bool isAcceptableMessengerLine(std::u16string_view line)
{
    // Length is checked first, in UTF-16 units, so an over-long line is refused before any unit is
    // examined.
    if (int64_t(line.size()) > kMaxMessengerLineUnits)
        return false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t unit = line[i];
        // 0x7F, the two non-characters and control codes other than tab, CR, LF and 1 to 5 refuse
        // the line. For example, 0x01 passes and 0x06 does not.
        if ((unit < 0x20 && !isLineControl(unit)) || unit == 0x7F || unit == 0xFFFE || unit == 0xFFFF)
            return false;
        if (isHighSurrogate(unit)) {
            if (i + 1 >= line.size() || !isLowSurrogate(line[i + 1]))
                return false;
            // Skips the low unit that was just checked, so a valid pair is looked at once. A low
            // unit met on its own is refused below.
            ++i;
        } else if (isLowSurrogate(unit)) {
            return false;
        }
    }
    return true;
}

void handleMessengerLine(std::u16string_view line)
{
    if (!isAcceptableMessengerLine(line))
        return;
    // The argument follows the command and the two characters after it.
    const std::u16string_view argument = argumentFrom(line, 4);
    if (sameCommand(line, u"/h")) {
        // "/h" and "/f" are dropped when no web page window is open.
        if (isWebPageWindowOpen())
            showWebPage(argument);
    } else if (sameCommand(line, u"/f")) {
        if (isWebPageWindowOpen())
            showWebPage(kPageFailedText);
    } else if (sameCommand(line, u"/e")) {
        gmChatEnded();
    } else if (sameCommand(line, u"/i")) {
        // While a GM chat window is open, a new offer is ignored.
        if (!service<GmChatWindows>().window())
            offerGmChat(argument);
    } else if (sameCommand(line, u"/m")) {
        if (service<GmChatWindows>().window())
            service<GmChatWindows>().addLine(line);
    } else if (sameCommand(line, u"/p")) {
        messengerState().status = MessengerStatus::Waiting;
        // The returned byte count is ignored.
        sendMessengerCommand(MessengerCommand::RequestList, u"");
    } else if (sameCommand(line, u"/b")) {
        resetAddressBook();
        parseAddressList(argument);
    } else if (sameCommand(line, u"/s")) {
        mailListArrived(argument);
    } else if (sameCommand(line, u"/K")) {
        // Unlike every other command, the notice text starts at index 3. It is then cut at
        // whichever of CR or LF comes first; when neither occurs both finds give npos and the
        // whole text stays. Lines with any other command do nothing.
        std::u16string_view text = argumentFrom(line, 3);
        text = text.substr(0, std::min(text.find(u'\r'), text.find(u'\n')));
        service<MessengerNotices>().addSystemText(kMessengerNoticeHue, kMessengerSystemFont, text);
    } else if (sameCommand(line, u"/r")) {
        bodyArrived(argument);
    }
}
