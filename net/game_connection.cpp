/*
 * Keeps the process-wide state behind the connections: the installed handler, the current
 * connection, a send redirect and a deferred-delete list. GameConnection forwards each loss and
 * packet to the handler and drops them while none is installed. sendPacket prefers the redirect
 * target over the current connection. ScopedSendTarget saves and restores the previous redirect,
 * so nested scopes unwind in reverse order. Deletions are queued without duplicates and carried
 * out later, which also clears the current pointer if it was among them.
 */
#include "net/game_connection.h"

#include "net/packet_table.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

GameConnectionHandler* g_handler = nullptr;
GameConnection* g_current = nullptr;
std::vector<GameConnection*> g_deferredDelete;

} // namespace

GameConnectionHandler* setGameConnectionHandler(GameConnectionHandler* handler)
{
    GameConnectionHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

void GameConnection::onConnectionLost(const char16_t* reason)
{
    if (g_handler)
        g_handler->connectionLost(*this, reason);
}

void GameConnection::dispatchPacket(const uint8_t* packet)
{
    if (g_handler)
        g_handler->dispatchPacket(*this, packet);
}

GameConnection* currentGameConnection() { return g_current; }

void setCurrentGameConnection(GameConnection* connection) { g_current = connection; }

bool createGameConnection()
{
    // nothrow new yields null instead of throwing; the previous current connection is overwritten,
    // not deleted.
    g_current = new (std::nothrow) GameConnection;
    return g_current != nullptr;
}

bool ensureGameConnection() { return g_current || createGameConnection(); }

void closeGameConnection()
{
    if (g_current && g_current->isOpen())
        g_current->close();
}

bool gameConnectionIsOpen() { return g_current && g_current->isOpen(); }

bool isGameConnected() { return gameConnectionIsOpen(); }

namespace {
bool g_redirected = false;
GameConnection* g_sendTarget = nullptr;
} // namespace

bool sendPacket(const PacketBuffer& packet)
{
    // While redirected, a null target sends nothing, even when a current connection exists.
    GameConnection* target = g_redirected ? g_sendTarget : g_current;
    return target && target->queuePacket(packet);
}

ScopedSendTarget::ScopedSendTarget(GameConnection* target)
    : m_wasRedirected(g_redirected)
    , m_previous(g_sendTarget)
{
    g_redirected = true;
    g_sendTarget = target;
}

ScopedSendTarget::~ScopedSendTarget()
{
    g_redirected = m_wasRedirected;
    g_sendTarget = m_previous;
}

void scheduleConnectionDelete(GameConnection* connection)
{
    // Each pointer is queued once, so no connection is deleted twice.
    if (connection && std::find(g_deferredDelete.begin(), g_deferredDelete.end(), connection) == g_deferredDelete.end())
        g_deferredDelete.push_back(connection);
}

void deleteScheduledConnections()
{
    std::vector<GameConnection*> doomed;
    // Swapping first means anything scheduled during the loop lands in the fresh list for the next
    // call.
    doomed.swap(g_deferredDelete);
    for (GameConnection* connection : doomed) {
        if (connection == g_current)
            g_current = nullptr;
        delete connection;
    }
}

void destroyAllConnections()
{
    deleteScheduledConnections();
    // Scheduled ones go first; any that was current has already been nulled, so it is not deleted
    // again here.
    releaseGameConnectionAtExit();
}

void releaseGameConnectionAtExit()
{
    if (!g_current)
        return;
    if (g_current->isOpen())
        g_current->close();
    delete g_current;
    g_current = nullptr;
}
