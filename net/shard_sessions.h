#pragma once
// Shard sessions: every login or game connection the pump drives belongs to
// one ShardSession in sessionList. The session whose connection is the
// current game connection is the shard the player sees; the others stay
// logged in behind it, each keeping its own saved player state, and can be
// switched to. What a session change means for the world, the windows and
// the login road is asked of the ShardSessionHost that the protocol layer
// installs at start-up.
//
// Main thread only; no locks. Sessions are owned by sessionList and freed
// when their connection is lost; their connections are deleted at the start
// of the next pump pass, never while the pump or a handler may hold them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/difference_lists.h"
#include "net/game_connection.h"

class GameConnectionHandler;

// The fewest marked serials a session holds before the marks of deleted
// objects are dropped.
inline constexpr size_t kMarkedSerialsFloor = 1024;

// What a shard's server set for its world beyond the player's place, kept
// with its session while another shard is shown: saved when the shard is
// left, put back when it is shown again, so that each acts for the shard
// that sent it and for no other. A shard behind the shown one that tells
// its difference counts, its movement flags or its character-list flags
// tells them here. The defaults are what a world starts with.
struct ShardWorldValues {
    // Per facet, the counts of the statics and terrain difference lists.
    std::array<std::array<uint32_t, 2>, kDifferenceFacetCount> differenceLimits {};
    // The overall light level and the player's own light (0x4E).
    int32_t globalLight { 0 };
    int32_t personalLight { 0 };
    // The weather: mode (255 none), the particles it aims at, its strength,
    // and the frames counted toward its next fading.
    int32_t weatherMode { 255 };
    int32_t weatherTarget { 0 };
    int32_t weatherIntensity { 0 };
    int32_t weatherFade { 0 };
    // The player's movement flags (0xBF 0x26).
    uint8_t movementFlags { 0 };
    // The form the property lists are asked for in.
    int32_t propertyRequestForm { 0 };
    // The character list's flags, once the shard has sent its list.
    bool listFlagsTold { false };
    uint32_t listFlags { 0 };
};

struct ShardSession {
    std::string name; // compared without regard to case
    // A number no other session of this run has had. The shard menu names
    // its entries by it: the choice comes later, when the socket handle of a
    // session lost meanwhile may belong to another connection.
    int32_t menuId { 0 };
    GameConnection* connection { nullptr }; // owned; deleted through scheduleConnectionDelete
    uint32_t playerSerial { 0xFFFFFFFF }; // until the login is confirmed
    int16_t x { 0 };
    int16_t y { 0 };
    int16_t z { 0 };
    uint16_t facet { 0 };
    int32_t season { 0 };
    // Two values of the login confirmation kept for the session.
    uint8_t confirmByte { 0 };
    uint32_t confirmValue { 0 };
    std::array<char, 20> playerName {};
    uint8_t updateRange { 18 };
    // The step keys of the shard's player while another shard is shown (a
    // shard behind may send them); 0 marks a free slot.
    std::array<uint32_t, 5> walkKeys {};
    ShardWorldValues world;
    // The serials the server marked (0xC4). Their objects may be deleted
    // with the mark left, so once the set reaches semiVisiblePruneAt the
    // marks no object holds go, and the next pass waits for twice what
    // stayed (never fewer than kMarkedSerialsFloor): the set stays within
    // twice the world's objects, and each pass is paid for by the marks
    // that came before it.
    std::set<uint32_t> semiVisible;
    size_t semiVisiblePruneAt { kMarkedSerialsFloor };
    bool closeRequested { false }; // the next pump pass closes the connection
    int32_t autoSwitchRequest { -1 };
    bool deferredConnect { false };
    uint32_t deferredAddress { 0 }; // host order
    uint16_t deferredPort { 0 };
};

// One entry of the shard menu.
struct ShardMenuEntry {
    std::string label;
    int32_t menuId { 0 }; // the entry's command id: the session's menuId
    bool greyed { false };
};

// What the sessions ask of the layers above them.
class ShardSessionHost {
public:
    virtual ~ShardSessionHost() = default;

    // The login road: the reconnect a relay asked for, the account login on
    // a further shard's new connection, and the login server in use.
    virtual void deferredGameConnect(uint32_t address, uint16_t port) = 0;
    virtual void sendAccountLogin(GameConnection& connection) = 0;
    virtual bool loginServerInUse(uint32_t& address, uint16_t& port) = 0;
    virtual bool isLoginFlowActive() = 0;
    virtual bool hasEnteredWorld() = 0;
    virtual const std::string& accountName() = 0;

    // The world of the shard shown, and the player state each session keeps.
    virtual void leaveShardWorld() = 0;
    virtual void saveSessionState(ShardSession& session) = 0;
    virtual void restoreSessionState(const ShardSession& session) = 0;

    // What the player sees and hears of it.
    virtual void addSystemMessage(const std::string& text) = 0;
    virtual void sendSpeechUnthrottled(const std::string& text) = 0;
    virtual void setWindowTitle(const std::u16string& title) = 0;
    // Whether a message of the road (a refusal, a forced logout, a lost
    // connection) is shown; a box that only shows the progress of a step is
    // none.
    virtual bool isMessageShown() = 0;
    virtual void dropHeldItem() = 0;
    // The message of a lost connection, in place of any progress box, and,
    // when it is closed, the way back to the main menu.
    virtual void showConnectionLost() = 0;
    // The way back to the main menu from the messages already shown.
    virtual void leaveWorldOnWaitingButton() = 0;
    virtual void renderFrame() = 0;
    // The shard menu at the pointer. `chosen` gets the menuId of the entry
    // the player picks, later, and is not called when the menu is closed
    // without a choice.
    virtual void chooseShard(const std::vector<ShardMenuEntry>& entries, std::function<void(int32_t)> chosen) = 0;

    virtual void pollMessenger() = 0;
};

// Installs the host; returns the previous one. Without one the sessions do
// only their own bookkeeping.
ShardSessionHost* setShardSessionHost(ShardSessionHost* host);
ShardSessionHost* shardSessionHost();

const std::vector<ShardSession*>& sessionList();
// Appends a new session for `connection` (which it then owns).
ShardSession* addShardSession(const std::string& name, GameConnection* connection);
// The session being pumped or dispatched; null outside the pump and the
// dispatcher (and the login road's connect, which makes its new session
// current).
ShardSession* currentSession();
void setCurrentSession(ShardSession* session);
ShardSession* sessionForConnection(const GameConnection* connection);
bool isLiveSession(const ShardSession* session);
// The session of the current game connection, or null.
ShardSession* shownSession();
// Ends a session at once: its connection is closed and scheduled for
// deletion, the session is removed and freed (and is no longer current).
void discardSession(ShardSession* session);
// At shutdown: frees every session and schedules its connection's deletion.
void destroyAllSessions();

// The lost-connection step of every game connection.
void shardConnectionLost(GameConnection& connection);

void requestDeferredConnect(uint32_t address, uint16_t port);
void switchToShard(int32_t socketHandle);
void connectShardByName(const std::string& name, int32_t autoSwitchValue);
void closeShardFromMenu();
// Shows the shard menu; `chosen` gets the picked session's menuId. The
// menu's entries are made now (and the shown shard's state saved); a choice
// made later is looked up anew, so a session gone meanwhile is no choice.
void shardPopupMenu(bool greyCurrent, std::function<void(int32_t)> chosen);
// The live session the menu named `menuId`, or null.
ShardSession* sessionForMenuId(int32_t menuId);
void leaveShardWorld();
void activateSession(ShardSession& session);

// The shard whose packet opened a window: the session current when it is
// made. Its answers go on that session's connection whichever shard is
// shown by then, and nowhere once that session has ended; a window made
// outside any session answers on the current connection.
class OpeningSession {
public:
    OpeningSession();
    // The opening session while it lives; null for none or once ended.
    ShardSession* session() const;
    GameConnection* connection() const;
    // Whether `asking` may speak for the window: its own session, or any
    // when either side has none.
    bool isAskedBy(const ShardSession* asking) const;
    // For its lifetime the program's send steps answer this shard.
    ScopedSendTarget answering() const { return ScopedSendTarget(connection()); }
    // The session it names has ended: what it opened answers nowhere.
    bool hasEnded() const { return m_menuId != 0 && session() == nullptr; }
    // Both name the same shard (or both none).
    bool operator==(const OpeningSession&) const = default;

private:
    int32_t m_menuId = 0;
};
void saveSessionState();

// Routes every game connection's losses to shardConnectionLost and its
// packets to the dispatcher. Returns the handler it replaced.
GameConnectionHandler* installSessionRouting();
