/*
 * Test doubles for the messenger: a reset of its global state, a loopback connection to a local
 * peer, and recorders installed as the notice and translation services. Loopback resets the
 * messenger, connects a fresh MessengerConnection to its peer and pumps the socket until the peer
 * holds one client. takeSent then uses numbered echo marks to cut the peer's received lines into
 * batches. Each recorder installs itself in its constructor and restores the previous service in
 * its destructor, so nested recorders must be destroyed in reverse order.
 */
#include "messenger/messenger_test_support.h"

#include "messenger/message_store.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_windows.h"
#include "text/html_document.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace messenger_test {

namespace {

constexpr uint32_t kLoopbackAddress = 0x7F000001u;
constexpr auto kPatience = std::chrono::seconds(10);

} // namespace

void resetMessenger()
{
    // The program's own restart empties the stores and forgets the pages and
    // the windows' places, as between two logins; the rest is the tests'.
    restartMessenger();
    // The restart leaves these three alone, so they are reset to defaults here; this also drops
    // any socket held in the state.
    messengerState() = MessengerState();
    messengerRequests() = MessengerRequestState();
    gmChatOffer() = GmChatOffer();
}

Loopback::Loopback(bool answering)
    : peer(answering)
{
    resetMessenger();
    messengerState().socket = std::make_unique<MessengerConnection>();
    messengerSocket()->connectTo(kLoopbackAddress, peer.port());
    // Waits up to kPatience; a timeout is not reported, so later checks of the peer must catch it.
    pumpUntil([this] { return peer.clientCount() == 1; });
}

Loopback::~Loopback() { resetMessenger(); }

bool Loopback::pumpUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // done is checked before any poll, so a condition that already holds returns true at once;
    // false only after kPatience passes.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (MessengerConnection* socket = messengerSocket())
            socket->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::u16string> Loopback::takeSent()
{
    // With m_taken 2 and received lines a, b, c, d, then the echo, the result is c and d, and
    // m_taken becomes 5, past the echo.
    const std::string mark = "mark " + std::to_string(++m_marks);
    const std::u16string echo = u"ECHO: " + std::u16string(mark.begin(), mark.end()) + u"\r\n";
    sendMessengerCommandAscii(MessengerCommand::Echo, mark);
    std::vector<std::u16string> lines;
    pumpUntil([&] {
        lines = peer.received();
        return std::find(lines.begin() + std::ptrdiff_t(std::min(m_taken, lines.size())), lines.end(), echo)
            != lines.end();
    });
    const auto end = std::find(lines.begin() + std::ptrdiff_t(std::min(m_taken, lines.size())), lines.end(), echo);
    std::vector<std::u16string> sent(lines.begin() + std::ptrdiff_t(std::min(m_taken, lines.size())), end);
    m_taken = size_t(end - lines.begin()) + 1;
    return sent;
}

RecordingNotices::RecordingNotices()
    : m_noticesHeard(*this)
    , m_previousText(installService<MessengerNotices>(this))
{
}

RecordingNotices::~RecordingNotices()
{
    installService<MessengerNotices>(m_previousText);
}

void RecordingNotices::addSystemMessage(uint16_t, uint16_t, std::string_view text) { messages.emplace_back(text); }

void RecordingNotices::addSystemText(uint16_t hue, uint16_t, std::u16string_view text)
{
    texts.emplace_back(text);
    textHues.push_back(hue);
}

RecordingTranslations::RecordingTranslations()
    : m_previous(installService<ChatTranslations>(this))
{
}

RecordingTranslations::~RecordingTranslations() { installService<ChatTranslations>(m_previous); }

bool RecordingTranslations::requestTranslation(
    std::string_view language, std::u16string_view prefix, std::u16string_view text, TextList& receiver)
{
    // When not running, the request is refused and nothing is recorded.
    if (!running)
        return false;
    // Only a pointer to receiver is kept, so the caller's TextList must outlive the record.
    requests.push_back({ std::string(language), std::u16string(prefix), std::u16string(text), &receiver });
    return true;
}

} // namespace messenger_test
