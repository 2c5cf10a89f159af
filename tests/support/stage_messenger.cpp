/*
 * A loopback test peer that speaks the messenger's line protocol: UTF-16LE lines, each ended by a
 * zero 16-bit unit. The threaded constructor delegates to the pumped one and then loops pumpOnce
 * on its own thread; otherwise the owner calls pump. Each round polls the listener and every
 * client, accepts newcomers, flushes queued output, reads and splits complete lines, records them,
 * and when answering hands each one to answer, which dispatches on its first two units. All shared
 * state (clients, received lines, mailbox, book) is guarded by m_lock, and the public getters
 * return copies. Sending only queues bytes; they leave on a later round once the socket is
 * writable.
 */
#include "support/stage_messenger.h"

#include <algorithm>
#include <span>

namespace test {

namespace {

// The threaded loop waits at most this long per round, so it notices m_stop within about one poll
// after the destructor sets it.
constexpr uint32_t kPollMs = 5;
constexpr char16_t kDomain[] = u"@messenger.vardun.net";

// Widens each char to one unit; it is used here on decimal digits, which are ASCII.
std::u16string toWide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string decimal(int32_t value) { return toWide(std::to_string(value)); }

// Reads leading decimal digits, stopping at the first non-digit: "101" gives 101, "12x" gives 12,
// and an empty or non-digit start gives 0. Past 100000000 no further digit is taken, so value*10+9
// peaks at 1000000009 and stays inside int32_t.
int32_t leadingNumber(std::u16string_view text)
{
    int32_t value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9' || value > 100000000)
            break;
        value = value * 10 + (unit - u'0');
    }
    return value;
}

// The text between `open` and `close` in `line`, empty when missing.
std::u16string between(std::u16string_view line, char16_t open, char16_t close)
{
    const size_t start = line.find(open);
    if (start == std::u16string_view::npos)
        return {};
    // Without a closing character, substr with npos takes the rest of the line: "<abc" gives
    // "abc".
    const size_t end = line.find(close, start + 1);
    return std::u16string(line.substr(start + 1, end == std::u16string_view::npos ? end : end - start - 1));
}

std::u16string_view withoutLineEnd(std::u16string_view text)
{
    // Strips any run of trailing CR and LF units, so "7 Ivo\r\n" compares equal to "7 Ivo".
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
        text.remove_suffix(1);
    return text;
}

// The line of `text` that starts with `name`, without the name and its end.
std::u16string headerValue(std::u16string_view text, std::u16string_view name)
{
    // Walks the CRLF-separated lines and returns the first match. The last line, which has no
    // CRLF, is checked too, and no match gives an empty string.
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(u"\r\n", at);
        const std::u16string_view line = text.substr(at, end == std::u16string_view::npos ? end : end - at);
        if (line.starts_with(name))
            return std::u16string(line.substr(name.size()));
        if (end == std::u16string_view::npos)
            break;
        at = end + 2;
    }
    return {};
}

} // namespace

// Puts the low byte first, then the high byte: "A" becomes 41 00 followed by the 00 00 terminator.
// The reserve covers two bytes per unit plus those two.
std::vector<uint8_t> messengerWireBytes(std::u16string_view line)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(line.size() * 2 + 2);
    for (char16_t unit : line) {
        bytes.push_back(uint8_t(unit & 0xFF));
        bytes.push_back(uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// input holds bytes not yet forming a whole line; output holds queued bytes the socket has not yet
// taken.
struct StageMessenger::Client {
    platform::SocketHandle socket = platform::kNoSocket;
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    // The first list of a connection carries the notice that the address
    // book changed, until the client deletes it.
    bool bookNoticePending = true;
    // The GM greets once per session the client joins ("/i" comes twice).
    bool gmGreeted = false;
};

// The thread starts only when the listener opened, so a peer that is not listening has no thread
// for the destructor to join.
StageMessenger::StageMessenger(bool answering)
    : StageMessenger(answering, PumpedByOwner {})
{
    if (m_listener != platform::kNoSocket)
        m_thread = std::thread([this] { run(); });
}

StageMessenger::StageMessenger(bool answering, PumpedByOwner)
    : m_answering(answering)
{
    // The seeded mails use ids 101 and 102, and m_nextId starts at 103 to follow them. Mail 102 is
    // already marked read.
    m_mailbox.push_back({ 101, u"Aldric", u"aldric" + std::u16string(kDomain), u"Kendra",
        u"kendra" + std::u16string(kDomain), u"Mon Feb  3 10:00:00 2003 EST", u"Welcome to the stage", 0,
        u"The lantern inn keeps a room for you.\r\nCome by before nightfall." });
    m_mailbox.push_back({ 102, u"Aldric", u"aldric" + std::u16string(kDomain), u"Brom",
        u"brom" + std::u16string(kDomain), u"Tue Feb  4 09:30:00 2003 GMT", u"Supplies", 1,
        u"Your sword is mended." });
    m_book.push_back({ u"support" + std::u16string(kDomain), u"Vardun Support", std::u16string(1, char16_t(1)) });
    m_book.push_back({ u"kendra" + std::u16string(kDomain), u"Kendra", u"friend from the inn" });
    m_book.push_back({ u"brom" + std::u16string(kDomain), u"Brom", u"smith" });
    // Port 0 lets the system choose a port, which socketLocalPort then reads back. On failure
    // m_port stays 0, so isListening reports false.
    m_listener = platform::tcpListenLoopback(0);
    if (m_listener == platform::kNoSocket)
        return;
    platform::setSocketBlocking(m_listener, false);
    m_port = platform::socketLocalPort(m_listener);
}

StageMessenger::~StageMessenger()
{
    // The thread is stopped and joined before any socket is closed, so it can no longer touch a
    // client being closed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (auto& client : m_clients)
        platform::closeSocket(client->socket);
    platform::closeSocket(m_listener);
}

size_t StageMessenger::clientCount() const
{
    std::lock_guard guard(m_lock);
    return m_clients.size();
}

std::vector<std::u16string> StageMessenger::received() const
{
    std::lock_guard guard(m_lock);
    return m_received;
}

// Filters a snapshot from received(), so it runs without holding the lock.
std::vector<std::u16string> StageMessenger::receivedStartingWith(std::u16string_view prefix) const
{
    std::vector<std::u16string> lines;
    for (const std::u16string& line : received()) {
        if (line.starts_with(prefix))
            lines.push_back(line);
    }
    return lines;
}

void StageMessenger::send(std::u16string_view line) { sendBytes(messengerWireBytes(line)); }

// Only clients connected now get the bytes. A client that connects later does not.
void StageMessenger::sendBytes(const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(m_lock);
    for (auto& client : m_clients)
        client->output.insert(client->output.end(), bytes.begin(), bytes.end());
}

// Clearing gmGreeted lets the client's next matching "/i" be greeted again. The request carries
// "/i", CRLF and "7 Ivo".
void StageMessenger::requestGmChat()
{
    std::lock_guard guard(m_lock);
    for (auto& client : m_clients) {
        client->gmGreeted = false;
        sendTo(*client, u"/i\r\n" + gmSession());
    }
}

// Any output still queued for these clients is dropped.
void StageMessenger::closeClients()
{
    std::lock_guard guard(m_lock);
    for (auto& client : m_clients)
        platform::closeSocket(client->socket);
    m_clients.clear();
}

std::vector<StageMail> StageMessenger::mailbox() const
{
    std::lock_guard guard(m_lock);
    return m_mailbox;
}

std::vector<StageAddress> StageMessenger::addressBook() const
{
    std::lock_guard guard(m_lock);
    return m_book;
}

std::u16string StageMessenger::mailBlock(const StageMail& mail)
{
    // For example, mail 102 starts "102\r\nTo: <aldric@...> \"Aldric\" ()\r\n" and ends "Read:
    // 1\r\n". Unlike the address list, it has no terminating line.
    return decimal(mail.id) + u"\r\nTo: <" + mail.toAddress + u"> \"" + mail.toName + u"\" ()\r\nFrom: <"
        + mail.fromAddress + u"> \"" + mail.fromName + u"\" ()\r\nDate: " + mail.date + u"\r\nSubject: "
        + mail.subject + u"\r\nRead: " + decimal(mail.read) + u"\r\n";
}

std::u16string StageMessenger::mailListText() const
{
    std::u16string text;
    for (const StageMail& mail : m_mailbox)
        text += mailBlock(mail);
    return text;
}

std::u16string StageMessenger::addressListText() const
{
    std::u16string text;
    for (const StageAddress& entry : m_book)
        text += u"<" + entry.address + u"> \"" + entry.name + u"\" (" + entry.description + u")\r\n";
    // A line holding only "." ends the address list.
    return text + u".\r\n";
}

void StageMessenger::run()
{
    while (!m_stop)
        pumpOnce(kPollMs);
}

void StageMessenger::pump() { pumpOnce(0); }

void StageMessenger::pumpOnce(uint32_t waitMs)
{
    // The socket list is copied under the lock, but the poll runs without it, so send or received
    // from another thread is not blocked for waitMs.
    std::vector<platform::SocketPoll> polls;
    {
        std::lock_guard guard(m_lock);
        polls.push_back({ m_listener, true, false });
        for (auto& client : m_clients)
            polls.push_back({ client->socket, true, !client->output.empty() });
    }
    // Zero means nothing is ready and a negative value means failure; both end the round.
    if (platform::pollSockets(polls, waitMs) <= 0)
        return;
    std::lock_guard guard(m_lock);
    // Entry 0 is always the listener, because it was pushed first.
    if (polls[0].readable)
        accept();
    for (size_t i = 1; i < polls.size(); ++i) {
        // A client may have been closed by closeClients during the poll, so each polled socket is
        // looked up again and skipped if it is gone.
        auto found = std::find_if(m_clients.begin(), m_clients.end(),
            [&](const std::unique_ptr<Client>& client) { return client->socket == polls[i].socket; });
        if (found == m_clients.end())
            continue;
        Client& client = **found;
        if (polls[i].writable && !client.output.empty()) {
            const platform::IoResult sent
                = platform::socketSend(client.socket, client.output.data(), client.output.size());
            // A partial send removes only the count that went out; the rest waits for a later
            // round.
            if (sent.status == platform::IoStatus::Done)
                client.output.erase(client.output.begin(), client.output.begin() + sent.count);
        }
        // Writing comes before reading, so answers queued by this read go out on a later round.
        if (polls[i].readable && !readFrom(client)) {
            platform::closeSocket(client.socket);
            m_clients.erase(found);
        }
    }
}

void StageMessenger::accept()
{
    // A new client is not in this round's poll list and is first served next round. When
    // answering, its first output is the "/K" notice.
    const platform::SocketHandle socket = platform::tcpAccept(m_listener, 0);
    if (socket == platform::kNoSocket)
        return;
    platform::setSocketBlocking(socket, false);
    auto client = std::make_unique<Client>();
    client->socket = socket;
    if (m_answering)
        sendTo(*client, u"/K " + std::u16string(kNotice));
    m_clients.push_back(std::move(client));
}

bool StageMessenger::readFrom(Client& client)
{
    uint8_t buffer[4096];
    const platform::IoResult got = platform::socketReceive(client.socket, buffer, sizeof buffer);
    // WouldBlock means no data yet, and the connection stays. Any other status that is not Done
    // returns false, and pumpOnce then drops the client.
    if (got.status == platform::IoStatus::WouldBlock)
        return true;
    if (got.status != platform::IoStatus::Done)
        return false;
    client.input.insert(client.input.end(), buffer, buffer + got.count);
    size_t start = 0;
    // Scans whole units from offset 0. A terminator is a zero unit at an even offset: 2F 00 73 00
    // 00 00 yields "/s" and moves start to 6.
    for (size_t at = 0; at + 1 < client.input.size(); at += 2) {
        if (client.input[at] != 0 || client.input[at + 1] != 0)
            continue;
        std::u16string line;
        for (size_t i = start; i < at; i += 2)
            line.push_back(char16_t(client.input[i] | (client.input[i + 1] << 8)));
        start = at + 2;
        // Lines are recorded even when the peer is not answering.
        m_received.push_back(line);
        if (m_answering)
            answer(client, line);
    }
    // Bytes of an unfinished line stay in input for the next receive.
    client.input.erase(client.input.begin(), client.input.begin() + std::ptrdiff_t(start));
    return true;
}

void StageMessenger::sendTo(Client& client, std::u16string_view line)
{
    const std::vector<uint8_t> bytes = messengerWireBytes(line);
    client.output.insert(client.output.end(), bytes.begin(), bytes.end());
}

void StageMessenger::answer(Client& client, std::u16string_view line)
{
    const std::u16string_view command = line.substr(0, 2);
    // The argument skips the separator unit at index 2: "/r 101" gives "/r" and "101".
    const std::u16string_view argument = line.size() > 3 ? line.substr(3) : std::u16string_view();
    if (command == u"/s") {
        std::u16string list = mailListText();
        // The notice is added only to this list text, never to m_mailbox, and it stays until this
        // client deletes it.
        if (client.bookNoticePending)
            list += decimal(kBookNoticeId) + u"\r\nFrom: \"0\"<0@0>(0)\r\nSubject: NEW_ADDRESS\r\n";
        sendTo(client, u"/s\r\n" + list);
    } else if (command == u"/b") {
        sendTo(client, u"/b\r\n" + addressListText());
    } else if (command == u"/r") {
        const int32_t id = leadingNumber(argument);
        auto mail = std::find_if(m_mailbox.begin(), m_mailbox.end(), [id](const StageMail& m) { return m.id == id; });
        if (mail == m_mailbox.end())
            sendTo(client, u"/r\r\n" + decimal(id) + u"\r\nDEAD\r\n");
        else
            sendTo(client, u"/r\r\n" + mailBlock(*mail) + u"\r\n" + mail->body + u"\r\n.\r\n");
    } else if (command == u"/x") {
        // The mail text starts at unit 4; min keeps substr in range for shorter lines. The reply
        // mail is stored before "/p" is queued.
        mailReceived(line.substr(std::min<size_t>(line.size(), 4)));
        sendTo(client, u"/p");
    } else if (command == u"/o") {
        const int32_t id = leadingNumber(argument);
        // Deleting id 100 clears the notice for this client only. erase_if then finds no stored
        // mail with that id.
        if (id == kBookNoticeId)
            client.bookNoticePending = false;
        std::erase_if(m_mailbox, [id](const StageMail& m) { return m.id == id; });
    } else if (command == u"/j") {
        const int32_t id = leadingNumber(argument);
        for (StageMail& mail : m_mailbox) {
            if (mail.id == id)
                mail.read = 1;
        }
    } else if (command == u"/v") {
        // Removes every entry whose address matches the text between the first angle brackets.
        const std::u16string address = between(argument, u'<', u'>');
        std::erase_if(m_book, [&](const StageAddress& entry) { return entry.address == address; });
    } else if (command == u"/a") {
        // "<account@domain> <address> "name" (description)"
        const size_t second = argument.find(u'<', 1);
        if (second != std::u16string_view::npos) {
            const std::u16string_view entry = argument.substr(second);
            const std::u16string address = between(entry, u'<', u'>');
            for (StageAddress& stored : m_book) {
                if (stored.address == address)
                    stored.description = between(entry, u'(', u')');
            }
        }
    } else if (command == u"/i") {
        // Greets at most once per session, and only when the argument without its line end is
        // exactly "7 Ivo".
        if (!client.gmGreeted && withoutLineEnd(argument) == gmSession()) {
            client.gmGreeted = true;
            sendTo(client, u"/m\r\n" + gmSession() + u" " + kGmGreeting);
        }
    } else if (command == u"/m") {
        // "session name text": the GM reads the text back.
        const std::u16string prefix = gmSession() + u" ";
        const std::u16string_view said = withoutLineEnd(argument);
        if (said.starts_with(prefix))
            sendTo(client, u"/m\r\n" + prefix + u"You said: " + std::u16string(said.substr(prefix.size())));
    } else if (command == u"/e") {
        // Ending the session lets the next "/i" be greeted again.
        client.gmGreeted = false;
    } else if (command == u"/g") {
        // Dark links: the page is drawn on the light paper of the view.
        sendTo(client, u"/h\r\n<HTML><HEAD><TITLE>" + std::u16string(kPageTitle)
                + u"</TITLE></HEAD><BODY LINK=\"NAVY\" VLINK=\"PURPLE\">The stage's pages: <A HREF=\"news.htm\" "
                  u"INT>news</A>.</BODY></HTML>");
    }
}

// Joins kGmSession and kGmName with a space, giving "7 Ivo".
std::u16string StageMessenger::gmSession() { return decimal(kGmSession) + u" " + kGmName; }

void StageMessenger::mailReceived(std::u16string_view text)
{
    // The mail is answered by its recipient: a new mail back to the sender.
    const std::u16string to = headerValue(text, u"To: ");
    const std::u16string from = headerValue(text, u"From: ");
    StageMail reply;
    // Reply ids continue from 103 and never reuse a deleted id.
    reply.id = m_nextId++;
    // Sender and recipient swap: the reply goes to the From address and comes from the To address.
    // A missing header leaves these fields empty.
    reply.toName = between(from, u'"', u'"');
    reply.toAddress = between(from, u'<', u'>');
    reply.fromName = between(to, u'"', u'"');
    reply.fromAddress = between(to, u'<', u'>');
    reply.date = u"Wed Feb  5 12:00:00 2003 GMT";
    reply.subject = u"Re: " + headerValue(text, u"Subject: ");
    reply.body = u"Thank you for your letter.";
    m_mailbox.push_back(reply);
}

} // namespace test
