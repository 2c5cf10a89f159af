#pragma once
// A further shard's game server beside the test server's stage: a scripted
// peer on loopback whose session the running program keeps as it keeps any
// shard's. Its stream is compressed from the start, as a game server's is,
// so that the program takes it for a shard logged in behind the shown one;
// its login confirmation shows it when a switch was asked for (as a connect
// by name that asks for one does), and leaves it behind otherwise. Its
// server may go away, and the program then loses it as any connection.

#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "support/test_server_peer.h"
#include "support/world_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

class PeerShard {
public:
    // `switchOnLogin`: the login confirmation shows the shard. `body`: the
    // player's body it confirms.
    explicit PeerShard(std::string name, bool switchOnLogin = true, uint16_t body = 0x190)
        : m_name(std::move(name))
        , m_switchOnLogin(switchOnLogin)
        , m_body(body)
    {
    }

    bool connect()
    {
        auto* connection = new GameConnection;
        connection->setGameServer(true);
        connection->setSecondary(true);
        m_connection = connection;
        m_session = addShardSession(m_name, connection);
        if (!m_session)
            return false;
        if (m_switchOnLogin)
            m_session->autoSwitchRequest = 1;
        uint32_t seed = 0;
        if (!connection->connect(test::TestServerPeer::address(), m_peer.port()) || !m_peer.accept()
            || !m_peer.readSeed(seed, true))
            return false;
        connection->setCompressed(true);
        return true;
    }
    void send(const std::vector<test::WirePacket>& packets) { m_peer.sendCompressed(packets); }
    // The login confirmation of the player where he stands, on facet
    // `facet`, with the serial `serial` (0: the player's own).
    void confirmLogin(uint8_t facet = 0, uint32_t serial = 0) { send({ loginConfirmation(facet, serial) }); }
    test::WirePacket loginConfirmation(uint8_t facet = 0, uint32_t serial = 0) const
    {
        const PlayerMobile* self = player();
        test::WirePacket packet = test::loginConfirmPacket(serial ? serial : self ? self->serial : 1, m_body,
            uint16_t(self ? self->x : 1000), uint16_t(self ? self->y : 1000), 0, 2, 6144, 4096);
        // The byte after the direction names the facet.
        packet[18] = facet;
        return packet;
    }
    bool isShown() const { return isLiveSession(m_session) && currentGameConnection() == m_connection; }
    bool isConfirmed() const { return isLiveSession(m_session) && m_connection->isConfirmed(); }
    bool isGone() const { return !isLiveSession(m_session); }
    ShardSession* session() const { return isLiveSession(m_session) ? m_session : nullptr; }
    // Everything the client sent it so far, deciphered.
    const std::vector<uint8_t>& received()
    {
        std::vector<uint8_t> more = m_peer.readAvailable(0);
        m_peer.gameDecipher(more);
        m_received.insert(m_received.end(), more.begin(), more.end());
        return m_received;
    }
    // The server goes away.
    void drop() { m_peer.closeConnection(); }

private:
    std::string m_name;
    bool m_switchOnLogin;
    uint16_t m_body;
    test::TestServerPeer m_peer;
    ShardSession* m_session = nullptr;
    GameConnection* m_connection = nullptr;
    std::vector<uint8_t> m_received;
};

} // namespace app_test
