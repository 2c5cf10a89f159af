/*
 * Gathers the process-wide setup of the protocol tests into one object that a fixture holds by
 * value. The recording classes implement the service interfaces with no logic beyond appending to
 * public vectors, bumping counters or returning fields a test sets beforehand. A test arranges
 * those fields, calls a handler, then reads the records. ProtocolTestState's constructor installs
 * the doubles and keeps the pointers the installers return. Its destructor first destroys the live
 * network objects, then puts those pointers back and resets the login globals, so no test sees
 * another's state.
 */
#pragma once
// The process-wide state the protocol tests touch, set up and torn down in
// one place: recording doubles of the services the handlers reach, the
// sessions' routing and host, the registered handlers, a client directory
// for the settings files, and the login road's globals reset afterwards.

#include "core/listener_list.h"
#include "data/client_services.h"
#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "fixtures/client_directory.h"
#include "net/buffered_connection.h"
#include "net/game_connection.h"
#include "net/network_pump.h"
#include "net/packet_dispatcher.h"
#include "net/ping_monitor.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_services.h"
#include "protocol/session_host.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// The login road's screens as a log of what was asked of them. Their answers
// follow the front end's: the current waiting box (the progress of a step)
// is the front end's own, never made through these screens, so a test sets
// waitingShown for it; a message put up by showWaiting is shown until the
// test says otherwise.
class RecordingScreens final : public LoginScreens {
public:
    // Only deleteWaiting and closeFrontEndBoxes clear waitingShown; nothing in this class sets it.
    bool isWaitingShown() override { return waitingShown; }
    bool isMessageShown() override { return messageShown; }
    void deleteWaiting() override
    {
        waitingShown = false;
        log.push_back("deleteWaiting");
    }
    void closeFrontEndBoxes() override
    {
        waitingShown = false;
        log.push_back("closeFrontEndBoxes");
    }
    // Keeps the whole message, not just its name in log, so lastMessage can expose its text,
    // covered window and returnToMenu flag to the checks.
    void showWaiting(const WaitingMessage& message) override
    {
        messageShown = true;
        messages.push_back(message);
        log.push_back("showWaiting");
    }
    void enterWorldOnWaitingButton() override { log.push_back("enterWorldOnWaitingButton"); }
    void leaveWorldOnWaitingButton() override { log.push_back("leaveWorldOnWaitingButton"); }
    // loginWindow starts true, so handlers see a login window unless the test clears the field.
    bool hasLoginWindow() override { return loginWindow; }
    void hideLoginWindow() override { log.push_back("hideLoginWindow"); }
    void focusLoginWindow() override { log.push_back("focusLoginWindow"); }
    void openShardList() override { log.push_back("openShardList"); }
    void openShardChoice() override { log.push_back("openShardChoice"); }
    bool hasCharacterSelection() override { return selectionOpen; }
    // Empties characters on each open, so the list holds only what was added since the latest
    // open: open, add two, open again leaves none.
    void openCharacterSelection() override
    {
        selectionOpen = true;
        characters.clear();
        log.push_back("openCharacterSelection");
    }
    void closeCharacterSelection() override
    {
        selectionOpen = false;
        log.push_back("closeCharacterSelection");
    }
    // Not logged; appends a (name, key) pair, keeping duplicates and call order.
    void addCharacter(const std::string& name, int32_t key) override { characters.push_back({ name, key }); }
    void removeCharacter(int32_t key) override
    {
        // Removes every entry with that key, duplicates included; an unknown key leaves the list
        // as it was.
        std::erase_if(characters, [key](const auto& entry) { return entry.second == key; });
    }
    // Only logged: the characters list is not touched, so a test checks this removal through saw.
    void removeSelectedCharacter() override { log.push_back("removeSelectedCharacter"); }
    void presentCharacterSelection() override { log.push_back("presentCharacterSelection"); }
    void showCharacterSelection() override { log.push_back("showCharacterSelection"); }
    void playSelectedCharacter() override { log.push_back("playSelectedCharacter"); }
    void closeWindowsForLoginError() override { log.push_back("closeWindowsForLoginError"); }
    void closeAllButPersistent() override { log.push_back("closeAllButPersistent"); }
    void openMainMenu() override { log.push_back("openMainMenu"); }
    void logoutToMainMenu() override { log.push_back("logoutToMainMenu"); }
    void quitGame() override { log.push_back("quitGame"); }

    // Linear search for an exact entry anywhere in log; neither its position nor how often it
    // occurs is checked.
    bool saw(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
    // Null when nothing was shown; otherwise the pointer stays valid only until the next
    // showWaiting, since push_back may reallocate messages.
    const WaitingMessage* lastMessage() const { return messages.empty() ? nullptr : &messages.back(); }

    // Method names in call order; tests clear it to look only at what follows.
    std::vector<std::string> log;
    std::vector<WaitingMessage> messages;
    std::vector<std::pair<std::string, int32_t>> characters;
    bool waitingShown { false };
    bool messageShown { false };
    bool loginWindow { true };
    bool selectionOpen { false };
};

// The game windows' system-message area; the rest of what they show is not
// looked at here.
class RecordingMessages final : public WindowNotices {
public:
    // Copies the view into a std::string because the caller's text need not outlive the call.
    void addSystemMessage(uint16_t hue, uint16_t font, std::string_view text) override
    {
        lines.push_back({ std::string(text), hue, font });
    }
    void showWaitingBox(std::string_view text) override { waitingBoxes.emplace_back(text); }
    void clearAbilityIcons() override { }
    void showPlayerWarMode(bool) override { }
    void clearPlacementPreview() override { }
    void reloadSkillGroups() override { ++skillGroupReloads; }
    void reloadMacros() override { }
    struct Line {
        std::string text;
        uint16_t hue;
        uint16_t font;
    };
    std::vector<Line> lines;
    std::vector<std::string> waitingBoxes;
    int32_t skillGroupReloads = 0;
};

// Whether the session has the player in the game, and the world resets it
// asked for.
class RecordingGameState final : public GameStateService {
public:
    bool isInGame() override { return inGame; }
    void setPlayerInGame(bool value) override { inGame = value; }
    // Fixed answers: no player object, an update range of 18, alive and not at war; handlers
    // reading them always get these values.
    bool hasPlayer() override { return false; }
    int32_t playerUpdateRange() override { return 18; }
    bool isPlayerDead() override { return false; }
    bool playerWarFlag() override { return false; }
    void setPlayerWarFlag(bool) override { }
    void redrawRangeColouring() override { }
    void clearWorldViewHighlight() override { }
    // Counts connect resets; leaving the game is expected to cause exactly one.
    void resetWorldForConnect() override { ++worldResets; }
    void requestStopAllIgrSessions() override { }
    bool inGame { false };
    int32_t worldResets { 0 };
};

class RecordingWorld final : public ShardWorldState {
public:
    void leaveShardWorld() override { log.push_back("leave"); }
    // Entries carry the session's name, e.g. "save shown", so a test can read which session was
    // saved or restored and in what order.
    void saveSessionState(ShardSession& session) override { log.push_back("save " + session.name); }
    void restoreSessionState(const ShardSession& session) override { log.push_back("restore " + session.name); }
    void dropHeldItem() override { log.push_back("dropHeldItem"); }
    std::vector<std::string> log;
};

class RecordingSpeech final : public UnthrottledSpeech {
public:
    void sendSpeech(const std::string& text, uint8_t) override { spoken.push_back(text); }
    std::vector<std::string> spoken;
};

class RecordingShell final : public ClientShell {
public:
    void setWindowTitle(const std::u16string& title) override { titles.push_back(title); }
    void renderFrame() override { ++frames; }
    // Answers at once, as a player who picks `menuAnswer` (0: closes the menu).
    void chooseShard(const std::vector<ShardMenuEntry>& entries, std::function<void(int32_t)> chosen) override
    {
        // The menu is recorded before answering, and the callback runs inside this call, so
        // whatever the handler does on a choice has happened by the time chooseShard returns; with
        // menuAnswer 0 the callback is never called.
        menus.push_back(entries);
        if (menuAnswer != 0)
            chosen(menuAnswer);
    }
    uint16_t mapFileMask() override { return mapFiles; }
    void startDeathFade() override { ++deathFades; }
    void setGameTime(int32_t hour, int32_t minute, int32_t second) override
    {
        // No zero padding: hour 9, minute 5, second 30 gives "9:5:30".
        gameTime = std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
    }
    std::vector<std::u16string> titles;
    std::vector<std::vector<ShardMenuEntry>> menus;
    int32_t menuAnswer { 0 };
    int32_t frames { 0 };
    uint16_t mapFiles { 0 };
    int32_t deathFades { 0 };
    std::string gameTime;
};

// Installs the doubles and the network's wiring; undoes all of it.
class ProtocolTestState {
public:
    // Each installer returns the service it replaced, kept in the m_ members for the destructor.
    // The handler table is cleared before registering, so only this run's registrations are in it,
    // and the unregistered-packet counts start at zero after registration.
    ProtocolTestState()
    {
        m_screens = installLoginScreens(&screens);
        m_world = installShardWorldState(&world);
        m_gameState = installGameState(&gameState);
        m_speech = installUnthrottledSpeech(&speech);
        m_shell = installClientShell(&shell);
        m_routing = installSessionRouting();
        m_host = installProtocolSessionHost();
        clearPacketHandlers();
        registerProtocolHandlers();
        clearUnregisteredPacketCounts();
    }
    ~ProtocolTestState()
    {
        // Live pieces go first, while the test's routing and host are still installed; only then
        // are the saved services put back.
        destroyPingMonitor();
        destroyAllSessions();
        destroyAllConnections();
        clearPacketHandlers();
        // The host and routing saved by the constructor come back through these setters rather
        // than the installers.
        setShardSessionHost(m_host);
        setGameConnectionHandler(m_routing);
        installLoginScreens(m_screens);
        installShardWorldState(m_world);
        installGameState(m_gameState);
        installUnthrottledSpeech(m_speech);
        installClientShell(m_shell);
        // Login globals and flags return to default-constructed or zero values so the next test
        // begins from them.
        loginSession() = LoginSession {};
        shardList() = ShardList {};
        characterSlots().clear();
        startLocations() = StartLocationList {};
        resetConfigValues();
        setConnectionSeed(0);
        setEditServerMode(false);
        setInWorldFlag(false);
        setAppQuitting(false);
        setServerFeatures(0);
        storeCharacterListFlags(0);
    }
    // Copying is deleted: two objects would each restore the saved services and reset the globals
    // in their destructors.
    ProtocolTestState(const ProtocolTestState&) = delete;
    ProtocolTestState& operator=(const ProtocolTestState&) = delete;

    // Members are built before the constructor body runs and destroyed after the destructor body,
    // so every double exists while it is installed and outlives the restore.
    fixture::ClientDirectory directory;
    RecordingScreens screens;
    RecordingMessages messages;
    // The scoped listener takes messages by reference; declared after it, it is constructed after
    // messages and destroyed before it.
    ScopedListener<WindowNotices> m_messagesHeard { messages };
    RecordingWorld world;
    RecordingGameState gameState;
    RecordingSpeech speech;
    RecordingShell shell;

private:
    LoginScreens* m_screens;
    ShardWorldState* m_world;
    GameStateService* m_gameState;
    UnthrottledSpeech* m_speech;
    ClientShell* m_shell;
    GameConnectionHandler* m_routing;
    ShardSessionHost* m_host;
};

} // namespace test
