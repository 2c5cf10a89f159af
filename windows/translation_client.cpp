/*
 * Runs one shared client for a translation server on this computer over a non-blocking TCP socket.
 * start connects once; requestTranslation encodes the id, two language words and little-endian
 * UTF-16 text ending in a zero unit, queues it in m_outgoing and flushes. poll keeps sending and
 * then reads replies, which takeReplies splits at the zero unit and deliver matches by id to
 * pending requests and their callbacks. Settings reach the client through
 * ClientTranslationSettings. forgetRequests drops pending requests but keeps their ids, so late
 * replies to them are swallowed instead of being shown as system text.
 */
#include "windows/translation_client.h"

#include "core/message_boxes.h"
#include "data/settings_services.h"
#include "platform/ascii_text.h"
#include "text/localization.h"
#include "windows/speech_packets.h"
#include "windows/system_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Requests carry the id and two language words before the text; replies are read with the id in
// their first four bytes and their text after these twelve.
constexpr size_t kHeaderBytes = 12;
constexpr size_t kReceiveChunk = 1024;
constexpr size_t kMaxNfwMarker = 15;
constexpr const char* kDefaultTranslator = "Systran";

// The code's characters up to its first zero byte, four at most.
std::string codeText(const std::array<char, 4>& code) { return std::string(code.data(), strnlen(code.data(), 4)); }

// Keeps up to three characters and stops at an embedded zero; the fourth byte stays zero so
// codeText ends there.
std::array<char, 4> firstThreeOfCode(std::string_view code)
{
    std::array<char, 4> out {};
    for (size_t i = 0; i < 3 && i < code.size() && code[i]; ++i)
        out[i] = code[i];
    return out;
}

// Low byte first: 0x01020304 appends 04 03 02 01.
void appendLittle32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

uint32_t little32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Applies the translation settings of the settings files to the client.
class ClientTranslationSettings final : public TranslationSettingsService {
public:
    // Turning translation off does nothing here; only enabling reaches the client.
    void setEnabled(bool on) override
    {
        if (on)
            translationClient().enable();
    }
    void setAutomatic(bool on) override { translationClient().setAutomatic(on); }
    void setRequestText(std::string_view key, const std::string& text) override
    {
        TranslationClient& client = translationClient();
        // Glossary and document type take only the first character, or a zero byte when the text
        // is empty.
        if (key == "TranslationServerTranslatorName")
            client.setTranslatorName(text);
        else if (key == "TranslationServerSystranNFWMarker")
            client.setNfwMarker(text);
        else if (key == "TranslationServerSystranTopicalGlossaries")
            client.setGlossary(text.empty() ? '\0' : text[0]);
        else if (key == "TranslationServerSystranDocumentType")
            client.setDocumentType(text.empty() ? '\0' : text[0]);
    }
    void setServerAddress(uint32_t address, uint16_t port) override
    {
        translationClient().setServerAddress(address, port);
    }
};

} // namespace

// The low byte comes from getLanguageTag of up to three characters, and bits 16 to 23 hold the
// third character, so "ENU" puts 'U' above the tag byte. A shorter code leaves the upper part
// zero.
uint32_t translationLanguageWord(std::string_view code)
{
    std::string text(code.substr(0, std::min<size_t>(code.size(), 3)));
    uint32_t third = text.size() >= 3 ? uint8_t(text[2]) : 0;
    return third << 16 | uint8_t(getLanguageTag(text.c_str()));
}

// Layout is the id, source word and target word, each little-endian, then each UTF-16 unit low
// byte first and a closing zero unit. Text of 3 units yields 12 + 6 + 2 = 20 bytes.
std::vector<uint8_t> encodeTranslationRequest(
    int32_t id, std::string_view source, std::string_view target, std::u16string_view text)
{
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + 2 * (text.size() + 1));
    appendLittle32(out, uint32_t(id));
    appendLittle32(out, translationLanguageWord(source));
    appendLittle32(out, translationLanguageWord(target));
    for (char16_t unit : text) {
        out.push_back(uint8_t(unit & 0xFF));
        out.push_back(uint8_t(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

void TranslationClient::setServerAddress(uint32_t address, uint16_t port)
{
    m_address = address;
    m_port = port;
}

void TranslationClient::setTranslatorName(std::string_view name) { m_translatorName.assign(name); }

void TranslationClient::setNfwMarker(std::string_view marker)
{
    // A marker longer than kMaxNfwMarker characters is cut to that length.
    m_nfwMarker.assign(marker.substr(0, std::min(marker.size(), kMaxNfwMarker)));
}

// Runs once: later calls return the first result until stop resets m_started. A missing address or
// port falls back to the defaults, and any address other than the default is refused with a
// message box.
bool TranslationClient::start()
{
    if (m_started)
        return m_startResult;
    m_started = true;
    m_startResult = false;
    if (!m_enabled)
        return false;
    if (m_address == 0 || m_port == 0) {
        m_address = kDefaultAddress;
        m_port = kDefaultPort;
    }
    if (m_translatorName.empty())
        m_translatorName = kDefaultTranslator;
    if (m_address != kDefaultAddress) {
        showMessageBox("Translation server must be on this computer", "Language Translation Server",
            AfterBox::Return);
        return false;
    }
    m_running = connectToServer();
    m_startResult = m_running;
    return m_startResult;
}

// Clears the target and translator name but not the source or the enabled flag; a later start
// fills in the default translator again.
void TranslationClient::stop()
{
    if (!m_started)
        return;
    closeConnection();
    m_translatorName.clear();
    m_target = {};
    m_started = false;
    m_startResult = false;
}

// Refused when empty, or when the first two letters match the target's regardless of case, as
// "enu" against "ENG". Only the first three characters are stored.
bool TranslationClient::setSourceLanguage(std::string_view code)
{
    if (code.empty() || !code[0])
        return false;
    std::string target = codeText(m_target);
    bool sameAsTarget = code.size() >= 2 && target.size() >= 2
        && platform::foldAsciiCase(code[0]) == platform::foldAsciiCase(target[0])
        && platform::foldAsciiCase(code[1]) == platform::foldAsciiCase(target[1]);
    if (sameAsTarget)
        return false;
    m_source = firstThreeOfCode(code);
    return true;
}

void TranslationClient::setTargetLanguage(std::string_view code)
{
    m_target = firstThreeOfCode(code);
    // The speech language gets the whole code, not the three-character copy.
    setSpeechLanguage(code);
}

int32_t TranslationClient::requestTranslation(std::u16string_view prefix, std::u16string_view text, Callback callback)
{
    // Each -1 means no reply will come; otherwise the caller gets the request id.
    if (!m_started || !m_enabled || !m_running || !m_source[0])
        return -1;
    // A server that stopped reading: the line goes untranslated rather than
    // waiting here without end.
    if (m_outgoing.size() > kMaxUnsentBytes)
        return -1;
    std::string source = codeText(m_source);
    std::string target = codeText(m_target);
    if (target.size() >= 2 && platform::foldAsciiCase(source[0]) == platform::foldAsciiCase(target[0])
        && source.size() >= 2 && platform::foldAsciiCase(source[1]) == platform::foldAsciiCase(target[1]))
        return -1;
    Request request;
    // Ids run from 1 to INT32_MAX and then wrap to 1, so zero and negative ids are never handed
    // out.
    request.id = m_nextId > 0 ? m_nextId : 1;
    m_nextId = request.id == INT32_MAX ? 1 : request.id + 1;
    request.source = m_source;
    request.target = m_target;
    request.prefix.assign(prefix);
    // Text is cut at its first zero unit, since a zero unit ends the message on the wire.
    request.text.assign(text.substr(0, std::min(text.size(), text.find(u'\0'))));
    request.callback = std::move(callback);
    std::vector<uint8_t> message = encodeTranslationRequest(request.id, source, target, request.text);
    m_outgoing.insert(m_outgoing.end(), message.begin(), message.end());
    int32_t id = request.id;
    // Newest first. Past kMaxPendingRequests the oldest is dropped, and a later reply to it
    // reaches deliver as unknown.
    m_pending.push_front(std::move(request));
    if (m_pending.size() > kMaxPendingRequests)
        m_pending.pop_back();
    // Bytes the socket will not take yet stay queued, and the id is still returned.
    if (!flush()) {
        // The server went away: nothing will answer this request.
        m_pending.pop_front();
        return -1;
    }
    return id;
}

// Ids move to m_forgotten, which drops its oldest past kMaxPendingRequests, so replies to them are
// discarded instead of shown.
void TranslationClient::forgetRequests()
{
    for (const Request& request : m_pending)
        m_forgotten.push_back(request.id);
    while (m_forgotten.size() > kMaxPendingRequests)
        m_forgotten.pop_front();
    m_pending.clear();
}

void TranslationClient::poll()
{
    // Queued bytes go out first; reading is skipped when sending closed the connection.
    if (!m_started || !m_enabled || m_socket == platform::kNoSocket)
        return;
    if (!flush())
        return;
    receiveReplies();
}

void TranslationClient::receiveReplies()
{
    uint8_t chunk[kReceiveChunk];
    while (m_socket != platform::kNoSocket) {
        // Reads until the socket would block, splitting each chunk into replies at once; any other
        // status closes the connection.
        platform::IoResult result = platform::socketReceive(m_socket, chunk, sizeof chunk);
        if (result.status == platform::IoStatus::WouldBlock)
            return;
        if (result.status != platform::IoStatus::Done) {
            // The server went away: the client goes quiet.
            closeConnection();
            return;
        }
        m_incoming.insert(m_incoming.end(), chunk, chunk + result.count);
        takeReplies();
    }
}

bool TranslationClient::connectToServer()
{
    // Connects with a timeout, then switches to non-blocking so later sends and reads return
    // WouldBlock instead of waiting. A socket that cannot switch is closed.
    platform::SocketHandle socket = platform::tcpConnect(m_address, m_port, kConnectTimeoutMs);
    if (socket == platform::kNoSocket)
        return false;
    if (!platform::setSocketBlocking(socket, false)) {
        platform::closeSocket(socket);
        return false;
    }
    m_socket = socket;
    return true;
}

void TranslationClient::closeConnection()
{
    // Both buffers go, so partly sent or read messages are lost; pending requests stay.
    if (m_socket != platform::kNoSocket)
        platform::closeSocket(m_socket);
    m_socket = platform::kNoSocket;
    m_running = false;
    m_outgoing.clear();
    m_incoming.clear();
}

bool TranslationClient::flush()
{
    // A send may take only part of a message; the rest waits for the next pass.
    while (!m_outgoing.empty() && m_socket != platform::kNoSocket) {
        platform::IoResult result = platform::socketSend(m_socket, m_outgoing.data(), m_outgoing.size());
        if (result.status == platform::IoStatus::WouldBlock)
            return true;
        if (result.status != platform::IoStatus::Done) {
            // A reset refuses the send; the replies that came before it are
            // still handed on before the client goes quiet.
            receiveReplies();
            closeConnection();
            return false;
        }
        // With 20 bytes queued, a send of 8 leaves the last 12 for the next pass.
        m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + result.count);
    }
    // True while the socket stays open, even with bytes left queued.
    return m_socket != platform::kNoSocket;
}

void TranslationClient::takeReplies()
{
    size_t start = 0;
    for (;;) {
        size_t end = 0;
        // Looks from offset 12 of the reply in two-byte steps for a zero unit. With two text units
        // and then 00 00 after the header, end is start + 18 and the text has two units. An
        // incomplete tail stays in m_incoming for the next chunk.
        for (size_t at = start + kHeaderBytes; at + 1 < m_incoming.size(); at += 2) {
            if (m_incoming[at] == 0 && m_incoming[at + 1] == 0) {
                end = at + 2;
                break;
            }
        }
        if (end == 0)
            break;
        std::u16string text;
        for (size_t at = start + kHeaderBytes; at + 2 < end; at += 2)
            text.push_back(char16_t(m_incoming[at] | m_incoming[at + 1] << 8));
        int32_t id = int32_t(little32(&m_incoming[start]));
        start = end;
        deliver(id, text);
        // Handing on a reply can lead to closeConnection, which empties m_incoming; stopping here
        // keeps start from pointing into a cleared buffer.
        if (m_socket == platform::kNoSocket)
            return;
    }
    m_incoming.erase(m_incoming.begin(), m_incoming.begin() + ptrdiff_t(start));
    // A partial reply that grows past kMaxReplyBytes without its zero unit ends the connection.
    if (m_incoming.size() > kMaxReplyBytes)
        closeConnection();
}

void TranslationClient::deliver(int32_t id, std::u16string_view text)
{
    auto found = std::find_if(m_pending.begin(), m_pending.end(), [id](const Request& r) { return r.id == id; });
    // An unknown id is shown as system text unless it was forgotten, in which case it is swallowed
    // once and removed.
    if (found == m_pending.end()) {
        auto forgotten = std::find(m_forgotten.begin(), m_forgotten.end(), id);
        if (forgotten != m_forgotten.end())
            m_forgotten.erase(forgotten);
        else
            addSystemText(kUnknownReplyHue, kUnknownReplyFont, text, "ENU");
        return;
    }
    // An answered request is done; it leaves the list so that the list stays
    // bounded.
    Request request = std::move(*found);
    m_pending.erase(found);
    request.translated = request.prefix;
    request.translated.append(text);
    if (request.callback)
        request.callback(request.prefix, text);
}

TranslationClient& translationClient()
{
    // One client for the whole program, made on first use.
    static TranslationClient client;
    return client;
}

void initTranslationClient()
{
    TranslationClient& client = translationClient();
    client.start();
    // The target comes from the localization's language code after start, since stop clears it.
    client.setTargetLanguage(getLanguageCode());
}

void installTranslationSettingsService()
{
    // Static, so the pointer given to installTranslationSettings stays valid for the program's
    // run.
    static ClientTranslationSettings service;
    installTranslationSettings(&service);
}
