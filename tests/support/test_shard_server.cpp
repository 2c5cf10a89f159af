/*
 * A loopback test server that plays both the login server and the game server of the protocol for
 * a client under test. pump() polls the two listeners, a UDP echo for ping probes and every
 * client; readFrom() takes a client's four-byte seed, deciphers what follows and cuts the inbox
 * into packets, which handlePacket() routes to the login, edit-login or game handlers. Each
 * handler records what it saw in m_events, logs progress with reach(), and sends its usual answer
 * unless a one-shot or periodic answer set for that step goes instead. Clients are only flagged
 * closing mid-pump and erased at its end, so handlers may flag them freely.
 */
#include "support/test_shard_server.h"
#include "support/world_packets.h"

#include "fixtures/server_packet.h"
#include "net/packet_table.h"
#include "net/ping_monitor.h"

#include <algorithm>

namespace test {

namespace {

using Packet = std::vector<uint8_t>;
using fixture::ServerPacket;

// Width of the account, password and character name fields in the login packets; fieldText() stops
// at the first zero inside it.
constexpr size_t kTextField = 30;
// Reason bytes sent in the 0x82 refusal packet, one for each refusal case below.
constexpr uint8_t kDeniedBadAccount = 0;
constexpr uint8_t kDeniedBadPassword = 3;
constexpr uint8_t kDeniedShardFull = 2;
constexpr uint8_t kDeniedInUse = 1;
// send() waits on a full socket in kSendStepMs polls until kSendWaitMs of counted waiting has
// passed, then gives the client up.
constexpr uint32_t kSendWaitMs = 2000;
constexpr uint32_t kSendStepMs = 10;

// Reads four bytes as a big-endian value: bytes 01 02 03 04 give 0x01020304.
uint32_t big32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Takes a zero-padded fixed-width field as text, up to the first zero byte, or the whole width
// when there is none.
std::string fieldText(const uint8_t* bytes, size_t width)
{
    size_t length = 0;
    while (length < width && bytes[length])
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

} // namespace

// One accepted connection. game decides which handler its packets go to; seeded turns true once
// four seed bytes are in (at once for plain clients); inbox holds deciphered bytes not yet cut
// into packets; account is set by a successful login; closing marks it for removal at the end of
// pump().
struct TestShardServer::Client {
    platform::SocketHandle socket { platform::kNoSocket };
    bool game { false };
    // An edit server's client: no seed, no cipher, no compression.
    bool plain { false };
    bool seeded { false };
    std::vector<uint8_t> seed;
    std::vector<uint8_t> inbox;
    ServerStreamCodec codec;
    const TestAccountSpec* account { nullptr };
    bool inWorld { false };
    bool closing { false };
};

// Returns the length of the first whole packet, 0 when more bytes are needed, and -1 when the id
// is unknown or the length cannot be valid. A variable packet carries its length big-endian in
// bytes 1 and 2: 0x00 0x0A means ten bytes, so the call returns 0 until ten are there.
int64_t clientPacketLength(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return 0;
    uint8_t id = bytes[0];
    if (!packetIsKnown(id))
        return -1;
    uint32_t length = packetFixedLength(id);
    if (packetIsVariable(id)) {
        if (bytes.size() < 3)
            return 0;
        length = uint32_t(bytes[1]) << 8 | bytes[2];
        // A length below three could not hold its own id and length.
        if (length < 3)
            return -1;
    }
    // A fixed packet whose table length is zero is treated as not of this protocol.
    if (length == 0)
        return -1;
    return bytes.size() >= length ? int64_t(length) : 0;
}

const char* serverStepName(ServerStep step)
{
    switch (step) {
    case ServerStep::LoginSeed:
        return "LoginSeed";
    case ServerStep::AccountLogin:
        return "AccountLogin";
    case ServerStep::ShardList:
        return "ShardList";
    case ServerStep::ShardSelect:
        return "ShardSelect";
    case ServerStep::Relay:
        return "Relay";
    case ServerStep::GameSeed:
        return "GameSeed";
    case ServerStep::GameLogin:
        return "GameLogin";
    case ServerStep::CharacterList:
        return "CharacterList";
    case ServerStep::PlayCharacter:
        return "PlayCharacter";
    case ServerStep::CreateCharacter:
        return "CreateCharacter";
    case ServerStep::WorldEntry:
        return "WorldEntry";
    case ServerStep::DeleteCharacter:
        return "DeleteCharacter";
    }
    return "?";
}

// True when the step was reached at least once, wherever it stands in the log.
bool ServerEvents::reached(ServerStep step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }

// A listener that fails to open stays kNoSocket with its port left unset, which isListening()
// reports.
TestShardServer::TestShardServer(TestShardConfig config)
    : m_config(std::move(config))
{
    m_loginListener = platform::tcpListenLoopback(m_config.loginPort);
    // When the machine's own IPv4 address equals kLoginAddress, the game listener takes the next
    // address up.
    if (platform::localIPv4Address() == kLoginAddress)
        m_gameAddress = kLoginAddress + 1;
    m_gameListener = platform::tcpListenOn(m_gameAddress, m_config.gamePort);
    if (m_loginListener != platform::kNoSocket)
        m_loginPort = platform::socketLocalPort(m_loginListener);
    if (m_gameListener != platform::kNoSocket)
        m_gamePort = platform::socketLocalPort(m_gameListener);
    openPingEcho();
}

TestShardServer::~TestShardServer()
{
    // Clients are closed before the listeners and the ping echo.
    closeClients();
    platform::closeSocket(m_loginListener);
    platform::closeSocket(m_gameListener);
    platform::closeSocket(m_pingEcho);
}

bool TestShardServer::isListening() const
{
    return m_loginListener != platform::kNoSocket && m_gameListener != platform::kNoSocket;
}

void TestShardServer::closeClients()
{
    for (std::unique_ptr<Client>& client : m_clients)
        platform::closeSocket(client->socket);
    m_clients.clear();
}

// Pumps in 50 ms polls, so a raised stop is seen once the current pump returns.
void TestShardServer::run(const std::atomic<bool>& stop)
{
    while (!stop)
        pump(50);
}

void TestShardServer::openPingEcho()
{
    // The echo binds the ping monitor's probe port on the game address; when the bind fails the
    // socket stays kNoSocket and pump() tries again.
    m_pingEcho = platform::udpOpenOn(m_gameAddress, PingMonitor::kProbePort);
}

void TestShardServer::echoPings()
{
    // A probe is 40 bytes; anything up to this size goes back as it came.
    uint8_t datagram[64];
    // Drains every waiting datagram, sending each back to its sender; the loop ends at the first
    // receive that does not complete.
    for (;;) {
        uint32_t address = 0;
        uint16_t port = 0;
        const platform::IoResult got = platform::udpReceiveFrom(m_pingEcho, datagram, sizeof datagram, &address, &port);
        if (got.status != platform::IoStatus::Done)
            return;
        platform::udpSendTo(m_pingEcho, address, port, datagram, size_t(got.count));
    }
}

// Queues a one-shot answer; several for one step are used in the order they were added, one per
// request.
void TestShardServer::answerAt(ServerStep step, std::vector<Packet> packets)
{
    m_answers.emplace_back(step, std::move(packets));
}

// May be called from any thread: the packets wait under m_soonLock until the next pump() sends
// them to the clients in the world, and m_soonQueued counts the calls.
void TestShardServer::sendToWorldSoon(std::vector<Packet> packets)
{
    std::lock_guard<std::mutex> hold(m_soonLock);
    m_worldSoon.insert(m_worldSoon.end(), std::make_move_iterator(packets.begin()),
        std::make_move_iterator(packets.end()));
    ++m_soonQueued;
}

// One-shot answers from answerAt() win and are used up. Otherwise the step's request count is
// raised and a road answer with every = 3 fires on the third, sixth and later requests. The count
// only rises when no one-shot matched. False means nothing was sent and the caller gives its usual
// answer.
bool TestShardServer::sendSetAnswer(Client& client, ServerStep step)
{
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->first == step) {
            const std::vector<Packet> packets = std::move(it->second);
            m_answers.erase(it);
            send(client, packets);
            return true;
        }
    }
    const uint32_t request = ++m_stepRequests[size_t(step)];
    for (const TestRoadAnswer& answer : m_config.roadAnswers) {
        if (answer.step == step && answer.every > 0 && request % answer.every == 0) {
            send(client, answer.packets);
            return true;
        }
    }
    return false;
}

void TestShardServer::pump(uint32_t waitMs)
{
    // A drop asked for from outside is carried out here, on the server's thread, before anything
    // touches the clients.
    if (m_dropClients.exchange(false))
        closeClients();
    std::vector<Packet> soon;
    uint64_t queued = 0;
    {
        std::lock_guard<std::mutex> hold(m_soonLock);
        // The swap takes the whole queue under the lock and sends it outside it, so callers of
        // sendToWorldSoon() never wait on a socket.
        soon.swap(m_worldSoon);
        queued = m_soonQueued.load();
    }
    if (!soon.empty())
        sendToWorld(soon);
    // Records how many queued calls this pump has passed on; calls made after the swap are counted
    // by a later pump.
    m_soonSent = queued;
    // The port may have been held by a client's own monitor a moment ago.
    if (m_pingEcho == platform::kNoSocket)
        openPingEcho();
    std::vector<platform::SocketPoll> polls;
    // The three listener entries always sit at indices 0 to 2, even for a missing socket, so the
    // fixed indices below stay right; a missing one is not asked to read.
    for (platform::SocketHandle listener : { m_loginListener, m_gameListener, m_pingEcho }) {
        platform::SocketPoll entry;
        entry.socket = listener;
        entry.wantRead = listener != platform::kNoSocket;
        polls.push_back(entry);
    }
    for (const std::unique_ptr<Client>& client : m_clients) {
        platform::SocketPoll entry;
        entry.socket = client->socket;
        entry.wantRead = true;
        polls.push_back(entry);
    }
    // On a timeout or a failed poll nothing else happens this pump, and flagged clients wait for a
    // later one.
    if (platform::pollSockets(polls, waitMs) <= 0)
        return;
    if (polls[0].readable)
        acceptFrom(m_loginListener, false);
    if (polls[1].readable)
        acceptFrom(m_gameListener, true);
    if (polls[2].readable && m_pingEcho != platform::kNoSocket)
        echoPings();
    constexpr size_t kListeners = 3;
    // Clients accepted just above were not polled; existing bounds the loop to those that were,
    // which lead m_clients in poll order.
    size_t existing = polls.size() - kListeners;
    for (size_t i = 0; i < existing && i < m_clients.size(); ++i) {
        if (polls[i + kListeners].readable)
            readFrom(*m_clients[i]);
    }
    // Flagged clients are closed and erased only here, after all reads, so the indices above
    // stayed valid while handlers flagged them.
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if ((*it)->closing) {
            platform::closeSocket((*it)->socket);
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

void TestShardServer::acceptFrom(platform::SocketHandle listener, bool game)
{
    platform::SocketHandle socket = platform::tcpAccept(listener, 0);
    if (socket == platform::kNoSocket)
        return;
    // Nonblocking, so readFrom() can drain until WouldBlock and send() can poll when the socket is
    // full.
    platform::setSocketBlocking(socket, false);
    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->game = game;
    // Plain clients skip the seed and the cipher entirely.
    if (!game && m_config.editServer) {
        // The edit server's login connection is the game connection too.
        client->game = true;
        client->plain = true;
        client->seeded = true;
    }
    m_clients.push_back(std::move(client));
}

void TestShardServer::readFrom(Client& client)
{
    uint8_t chunk[4096];
    // What a client sent before it closed is still read: its last words (a
    // disconnect notice) come with the close.
    bool ended = false;
    for (;;) {
        platform::IoResult result = platform::socketReceive(client.socket, chunk, sizeof chunk);
        if (result.status == platform::IoStatus::WouldBlock)
            break;
        if (result.status != platform::IoStatus::Done) {
            ended = true;
            break;
        }
        size_t at = 0;
        size_t count = size_t(result.count);
        // The first four bytes are the seed, in the clear.
        while (!client.seeded && client.seed.size() < 4 && at < count)
            client.seed.push_back(chunk[at++]);
        if (!client.seeded && client.seed.size() == 4) {
            client.seeded = true;
            uint32_t seed = big32(client.seed.data());
            // The codec starts from the seed and the connection kind before any byte after the
            // seed is deciphered.
            client.codec.start(seed, client.game);
            if (client.game)
                m_events.gameSeed = seed;
            else
                m_events.loginSeed = seed;
            reach(client, client.game ? ServerStep::GameSeed : ServerStep::LoginSeed);
            // reach() flags the client when the test asked for a drop after this step; nothing
            // more is read then.
            if (client.closing)
                return;
        }
        if (at >= count)
            continue;
        uint8_t* bytes = chunk + at;
        size_t length = count - at;
        // Plain bytes pass untouched; others are deciphered in place with the cipher of their
        // connection.
        if (client.game && !client.plain)
            client.codec.gameDecipher(bytes, length);
        else if (!client.plain)
            client.codec.loginDecipher(bytes, length);
        client.inbox.insert(client.inbox.end(), bytes, bytes + length);
    }
    // Whole packets are cut from the front of the inbox and handled in order; a partial one waits
    // for more bytes, and a handler that flags the client stops the loop.
    while (!client.closing) {
        int64_t length = clientPacketLength(client.inbox);
        if (length < 0) {
            client.closing = true; // not a packet of this protocol
            return;
        }
        if (length == 0)
            break;
        Packet packet(client.inbox.begin(), client.inbox.begin() + length);
        client.inbox.erase(client.inbox.begin(), client.inbox.begin() + length);
        handlePacket(client, packet);
    }
    if (ended)
        client.closing = true;
}

// Every step reached is logged in order; a drop set for this step flags the client, so it is
// closed at the end of the pump as though the server hung up.
void TestShardServer::reach(Client& client, ServerStep step)
{
    m_events.steps.push_back(step);
    if (m_dropAfter == int32_t(step))
        client.closing = true;
}

void TestShardServer::send(Client& client, const std::vector<Packet>& packets)
{
    if (client.closing)
        return;
    Packet stream;
    // Game packets are compressed together into one stream; login and plain streams are the
    // packets back to back.
    if (client.game && !client.plain) {
        stream = client.codec.compress(packets);
    } else {
        for (const Packet& packet : packets)
            stream.insert(stream.end(), packet.begin(), packet.end());
    }
    size_t sent = 0;
    uint32_t waited = 0;
    while (sent < stream.size()) {
        platform::IoResult result = platform::socketSend(client.socket, stream.data() + sent, stream.size() - sent);
        if (result.status == platform::IoStatus::Done) {
            sent += size_t(result.count);
            continue;
        }
        // A socket error, or a socket still full after 200 polls of 10 ms, gives the client up;
        // the wait is counted per poll, not measured.
        if (result.status != platform::IoStatus::WouldBlock || waited >= kSendWaitMs) {
            client.closing = true;
            return;
        }
        platform::SocketPoll entry;
        entry.socket = client.socket;
        entry.wantWrite = true;
        platform::pollSockets({ &entry, 1 }, kSendStepMs);
        waited += kSendStepMs;
    }
}

// Reaches every game connection with a logged-in account, whether or not it has entered the world.
void TestShardServer::sendToGame(const std::vector<Packet>& packets)
{
    for (const std::unique_ptr<Client>& client : m_clients) {
        if (client->game && client->account)
            send(*client, packets);
    }
}

// Returns how many clients were sent to; one that send() gives up on is still counted.
size_t TestShardServer::sendToWorld(const std::vector<Packet>& packets)
{
    size_t count = 0;
    for (const std::unique_ptr<Client>& client : m_clients) {
        if (client->game && client->inWorld && !client->closing) {
            send(*client, packets);
            ++count;
        }
    }
    return count;
}

size_t TestShardServer::worldClientCount() const
{
    return size_t(std::count_if(m_clients.begin(), m_clients.end(),
        [](const std::unique_ptr<Client>& client) { return client->game && client->inWorld && !client->closing; }));
}

const TestAccountSpec* TestShardServer::findAccount(const std::string& name) const
{
    for (const TestAccountSpec& account : m_config.accounts) {
        if (account.name == name)
            return &account;
    }
    return nullptr;
}

const TestAccountSpec* TestShardServer::accountForLogin(const std::string& name, const std::string& password)
{
    // A configured account is returned whatever password came; the caller checks it. With
    // acceptAnyAccount, an unknown non-empty name gets a new account with the first configured
    // account's characters, kept for later logins by that name.
    if (const TestAccountSpec* account = findAccount(name))
        return account;
    if (!m_config.acceptAnyAccount || name.empty())
        return nullptr;
    for (const std::unique_ptr<TestAccountSpec>& made : m_madeAccounts) {
        if (made->name == name) {
            // A made-up account takes any password every time, not only the
            // one it first came with: a newcomer has no password to remember.
            made->password = password;
            return made.get();
        }
    }
    auto made = std::make_unique<TestAccountSpec>();
    made->name = name;
    made->password = password;
    if (!m_config.accounts.empty())
        made->characters = m_config.accounts.front().characters;
    m_madeAccounts.push_back(std::move(made));
    return m_madeAccounts.back().get();
}

void TestShardServer::handlePacket(Client& client, const Packet& packet)
{
    // Keep-alives are handled before routing, so they work on login, game and plain connections
    // alike.
    if (packet[0] == 0x73) {
        // The keep-alive is answered in kind on either server.
        ++m_events.keepAlives;
        // The reply carries the request's second byte, or 0 when the request is a single byte.
        send(client, { ServerPacket(0x73, ServerPacket::Length::Fixed).u8(packet.size() > 1 ? packet[1] : 0).bytes() });
        return;
    }
    if (packet[0] == 0x01) {
        // Only counted; the connection stays until the client closes it.
        ++m_disconnects;
        return;
    }
    // On an edit server the login packets come over the plain connection and get the combined
    // list; everything else goes by connection kind.
    if (client.plain && (packet[0] == 0x80 || packet[0] == 0xCF))
        handleEditLogin(client, packet);
    else if (client.game)
        handleGamePacket(client, packet);
    else
        handleLoginPacket(client, packet);
}

// Every listed shard, the main one first, sends the client to the same game address; moreShards
// only change the id, name, fill and zone shown.
std::vector<uint8_t> TestShardServer::shardListPacket() const
{
    ServerPacket list(0xA8);
    list.u8(m_config.nextLoginKey).u16(uint16_t(1 + m_config.moreShards.size()));
    list.u16(m_config.shardId)
        .text(m_config.shardName, 32)
        .u8(m_config.shardPercentFull)
        .u8(uint8_t(m_config.shardTimeZone))
        .u32(m_gameAddress);
    for (const TestShardSpec& shard : m_config.moreShards)
        list.u16(shard.id).text(shard.name, 32).u8(shard.percentFull).u8(uint8_t(shard.timeZone)).u32(m_gameAddress);
    return list.bytes();
}

// A shard that lists no characters relays with its own key, relayKey plus its id (relayKey 100 and
// id 3 give 103), so the game login can tell it apart.
uint32_t TestShardServer::emptyListKey(const TestShardSpec& shard) const { return m_config.relayKey + shard.id; }

// True when another client not being closed is in the world on the same account; accounts are
// compared by address.
bool TestShardServer::accountInWorld(const TestAccountSpec* account) const
{
    for (const std::unique_ptr<Client>& other : m_clients) {
        if (other->inWorld && !other->closing && other->account == account)
            return true;
    }
    return false;
}

void TestShardServer::handleLoginPacket(Client& client, const Packet& packet)
{
    uint8_t id = packet[0];
    if (id == 0x80 || id == 0xCF) {
        const TestAccountSpec* account = takeAccountLogin(client, packet);
        if (!account)
            return;
        // Checked after the credentials and before any set answer; refusal sends 0x82 and leaves
        // the client unlogged.
        if (m_config.refuseAccountInUse && accountInWorld(account)) {
            ++m_events.refusals;
            send(client, { ServerPacket(0x82, ServerPacket::Length::Fixed).u8(kDeniedInUse).bytes() });
            return;
        }
        client.account = account;
        if (sendSetAnswer(client, ServerStep::AccountLogin))
            return;
        send(client, { shardListPacket() });
        reach(client, ServerStep::ShardList);
    } else if (id == 0xA0 && client.account) {
        // The id is big-endian in bytes 1 and 2; the last entry of moreShards with that id is
        // chosen, and the main shard's id or an unknown one leaves chosen null.
        m_events.selectedShard = uint16_t(packet[1] << 8 | packet[2]);
        reach(client, ServerStep::ShardSelect);
        const TestShardSpec* chosen = nullptr;
        for (const TestShardSpec& shard : m_config.moreShards) {
            if (shard.id == m_events.selectedShard)
                chosen = &shard;
        }
        // shardFull refuses every selection, whatever shard is chosen.
        if (m_config.shardFull || (chosen && chosen->full)) {
            ++m_events.refusals;
            send(client, { ServerPacket(0x82, ServerPacket::Length::Fixed).u8(kDeniedShardFull).bytes() });
            return;
        }
        if (sendSetAnswer(client, ServerStep::ShardSelect))
            return;
        send(client,
            { ServerPacket(0x8C, ServerPacket::Length::Fixed)
                    .u32(m_gameAddress)
                    .u16(m_gamePort)
                    .u32(chosen && chosen->listsNoCharacters ? emptyListKey(*chosen) : m_config.relayKey)
                    .bytes() });
        reach(client, ServerStep::Relay);
    } else if (id == 0xD9) {
        // Metrics reports are kept whole and get no answer.
        m_events.metricsReports.push_back(packet);
    }
}

const TestAccountSpec* TestShardServer::takeAccountLogin(Client& client, const Packet& packet)
{
    // Name in bytes 1 to 30, password in 31 to 60, login key at byte 61.
    m_events.account = fieldText(&packet[1], kTextField);
    m_events.password = fieldText(&packet[31], kTextField);
    m_events.loginKey = packet[61];
    reach(client, ServerStep::AccountLogin);
    const TestAccountSpec* account = accountForLogin(m_events.account, m_events.password);
    // A made-up account always carries the password just given, so only a configured account is
    // refused for its password.
    if (!account || account->password != m_events.password) {
        ++m_events.refusals;
        uint8_t reason = account ? kDeniedBadPassword : kDeniedBadAccount;
        send(client, { ServerPacket(0x82, ServerPacket::Length::Fixed).u8(reason).bytes() });
        return nullptr;
    }
    return account;
}

void TestShardServer::handleEditLogin(Client& client, const Packet& packet)
{
    const TestAccountSpec* account = takeAccountLogin(client, packet);
    if (!account)
        return;
    client.account = account;
    if (sendSetAnswer(client, ServerStep::AccountLogin))
        return;
    send(client, { combinedListPacket(*account) });
    reach(client, ServerStep::CharacterList);
}

std::vector<uint8_t> TestShardServer::combinedListPacket(const TestAccountSpec& account) const
{
    std::vector<std::string> characters = charactersOf(account);
    // At most six characters are listed, in at least five name-and-password entries padded with
    // empty ones: two characters give five entries, three empty; seven give six entries and leave
    // the seventh out.
    size_t count = std::min<size_t>(characters.size(), 6);
    ServerPacket list(0x81);
    list.u8(uint8_t(count)).u8(m_config.nextLoginKey);
    for (size_t i = 0; i < std::max<size_t>(count, 5); ++i) {
        const bool hasPassword = i < count && i < account.characterPasswords.size();
        list.text(i < count ? characters[i] : std::string(), 30)
            .text(hasPassword ? account.characterPasswords[i] : std::string(), 30);
    }
    list.u8(1).u8(uint8_t(m_config.shardId)).text(m_config.shardName, 16);
    list.u8(uint8_t(m_config.startLocations.size()));
    for (size_t i = 0; i < m_config.startLocations.size(); ++i)
        list.u8(uint8_t(i)).text(m_config.startLocations[i].first, 31).text(m_config.startLocations[i].second, 31);
    return list.bytes();
}

std::vector<std::string> TestShardServer::charactersOf(const TestAccountSpec& account) const
{
    // Created characters follow the configured ones; a deleted name is blanked wherever it stands
    // rather than removed, so later slots keep their numbers.
    std::vector<std::string> characters = account.characters;
    for (const auto& [owner, name] : m_createdCharacters)
        if (owner == account.name)
            characters.push_back(name);
    for (const auto& [owner, name] : m_deletedCharacters) {
        if (owner != account.name)
            continue;
        for (std::string& character : characters)
            if (character == name)
                character.clear();
    }
    return characters;
}

std::vector<uint8_t> TestShardServer::characterListPacket(const TestAccountSpec& account) const
{
    std::vector<std::string> characters = charactersOf(account);
    size_t count = std::min<size_t>(characters.size(), 6);
    ServerPacket list(0xA9);
    list.u8(uint8_t(count));
    // Never fewer than five entries.
    size_t entries = std::max<size_t>(count, 5);
    for (size_t i = 0; i < entries; ++i) {
        const bool hasPassword = i < count && i < account.characterPasswords.size();
        list.text(i < count ? characters[i] : std::string(), 30)
            .text(hasPassword ? account.characterPasswords[i] : std::string(), 30);
    }
    list.u8(uint8_t(m_config.startLocations.size()));
    for (size_t i = 0; i < m_config.startLocations.size(); ++i)
        list.u8(uint8_t(i)).text(m_config.startLocations[i].first, 31).text(m_config.startLocations[i].second, 31);
    list.u32(m_config.characterListFlags);
    return list.bytes();
}

std::vector<uint8_t> TestShardServer::characterListUpdatePacket(const TestAccountSpec& account) const
{
    std::vector<std::string> characters = charactersOf(account);
    size_t count = std::min<size_t>(characters.size(), 6);
    ServerPacket list(0x86);
    list.u8(uint8_t(count));
    for (size_t i = 0; i < std::max<size_t>(count, 5); ++i) {
        const bool hasPassword = i < count && i < account.characterPasswords.size();
        list.text(i < count ? characters[i] : std::string(), 30)
            .text(hasPassword ? account.characterPasswords[i] : std::string(), 30);
    }
    return list.bytes();
}

void TestShardServer::handleGamePacket(Client& client, const Packet& packet)
{
    uint8_t id = packet[0];
    if (id == 0x91) {
        // Login key in bytes 1 to 4, big-endian, then the name and password fields.
        m_events.gameLoginKey = big32(&packet[1]);
        std::string name = fieldText(&packet[5], kTextField);
        std::string password = fieldText(&packet[35], kTextField);
        reach(client, ServerStep::GameLogin);
        const TestAccountSpec* account = accountForLogin(name, password);
        bool emptyList = false;
        // A key matching the relay key of any shard that lists no characters takes the empty-list
        // path, which skips the set answers and the features packet.
        for (const TestShardSpec& shard : m_config.moreShards)
            emptyList = emptyList || (shard.listsNoCharacters && m_events.gameLoginKey == emptyListKey(shard));
        if (emptyList && account && account->password == password) {
            client.account = account;
            TestAccountSpec none = *account;
            none.characters.clear();
            send(client, { characterListPacket(none) });
            reach(client, ServerStep::CharacterList);
            return;
        }
        // Any other key must equal the main relay key.
        if (m_events.gameLoginKey != m_config.relayKey || !account || account->password != password) {
            ++m_events.refusals;
            send(client, { ServerPacket(0x82, ServerPacket::Length::Fixed).u8(kDeniedBadPassword).bytes() });
            return;
        }
        client.account = account;
        if (sendSetAnswer(client, ServerStep::GameLogin))
            return;
        // The features packet goes only when the config gives any, ahead of the list.
        if (m_config.features)
            send(client, { ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(m_config.features).bytes() });
        send(client, { characterListPacket(*account) });
        reach(client, ServerStep::CharacterList);
    } else if (id == 0x00 && client.account && packet.size() >= 40) {
        // A create request: the character joins the account's list, which
        // goes back as the answer.
        m_events.createRequest = packet;
        // The new character's name starts at byte 10 of the create request.
        m_events.createdName = fieldText(&packet[10], kTextField);
        m_createdCharacters.emplace_back(client.account->name, m_events.createdName);
        reach(client, ServerStep::CreateCharacter);
        if (!sendSetAnswer(client, ServerStep::CreateCharacter))
            send(client, { characterListPacket(*client.account) });
    } else if (id == 0x83 && client.account && packet.size() >= 35) {
        // A delete request names the slot; the slot stays, empty, and the
        // new list goes back (0x86).
        const uint32_t slot = big32(&packet[31]);
        reach(client, ServerStep::DeleteCharacter);
        // A set answer replaces the update; with answerDeletions off the request gets no answer at
        // all.
        if (sendSetAnswer(client, ServerStep::DeleteCharacter) || !m_config.answerDeletions)
            return;
        const std::vector<std::string> characters = charactersOf(*client.account);
        // The name is recorded as deleted only when deletionsRemove is on and the slot holds one;
        // an out-of-range or empty slot still gets the unchanged list back.
        if (slot < characters.size() && !characters[slot].empty() && m_config.deletionsRemove)
            m_deletedCharacters.emplace_back(client.account->name, characters[slot]);
        send(client, { characterListUpdatePacket(*client.account) });
    } else if (id == 0x5D && client.account) {
        // Name from byte 5, slot big-endian from byte 65.
        m_events.playedName = fieldText(&packet[5], kTextField);
        m_events.playedSlot = big32(&packet[65]);
        reach(client, ServerStep::PlayCharacter);
        if (sendSetAnswer(client, ServerStep::PlayCharacter))
            return;
        Packet confirm = loginConfirmPacket(m_config.playerSerial, m_config.playerBody, m_config.playerX,
            m_config.playerY, int16_t(m_config.playerZ), 0, 7168, 4096);
        // The confirm and 0x55 go in one batch, then the configured world packets, then whatever
        // the hook gives for the chosen name.
        send(client, { confirm, ServerPacket(0x55, ServerPacket::Length::Fixed).bytes() });
        if (!m_config.worldPackets.empty())
            send(client, m_config.worldPackets);
        if (m_worldEntryHook)
            send(client, m_worldEntryHook(m_events.playedName));
        // Set only after the entry packets are sent, so sendToWorld() and worldClientCount() do
        // not count the client before that.
        client.inWorld = true;
        reach(client, ServerStep::WorldEntry);
    } else if (m_gamePacketHook && client.inWorld) {
        std::vector<Packet> replies = m_gamePacketHook(packet);
        if (!replies.empty())
            send(client, replies);
    }
}

} // namespace test
