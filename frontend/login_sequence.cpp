/*
 * Runs the front end's side of the login road. logIn takes the account name and password from the
 * login window. When no connection is open it first draws a waiting message and connects to the
 * login server, and then beginAccountLogin sends the account login. Playing or creating a
 * character builds a client-info block, which raises the stored login count each time, and sends
 * its packet behind a waiting message. The account name and password reach the settings only
 * outside game-room mode. reconnectFromCharacterSelection repeats the connect and login steps, and
 * sendDisconnectAndFlush sends a disconnect and flushes the connection's queue.
 */
#include "frontend/login_sequence.h"

#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "frontend/front_end_shell.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/new_character_record.h"
#include "platform/sockets.h"
#include "protocol/login_road.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "text/unicode_font.h"

#include <limits>
#include <string>

namespace {

// The whole screen drawn and shown at once: a blocking connect follows.
void redrawWholeScreenNow()
{
    const GumpScreen& screen = gumpScreen();
    gumpRedrawRect(ScreenRect { 0, 0, screen.width, screen.height }, true);
}

void hideWindow(const GumpHandle& handle)
{
    // When the handle gives no window, nothing happens.
    if (CGump* window = handle.get())
        window->setVisible(false);
}

} // namespace

void storeRememberedPassword(bool remember, const std::string& password)
{
    // Not remembering clears the stored password as well as the flag, so a password written by an
    // earlier login does not stay in the settings.
    if (!remember) {
        setConfigValue(ConfigKeyKind::RememberAcctPW, "no");
        setConfigValue(ConfigKeyKind::AcctPassword, "");
        return;
    }
    // A remembered password is only ever written scrambled.
    std::string stored;
    // In game-room mode the stored password stays empty while the flag still reads yes.
    if (!igrSessions().isIgrMode()) {
        stored = password;
        shiftScrambleText(stored);
    }
    setConfigValue(ConfigKeyKind::AcctPassword, stored);
    setConfigValue(ConfigKeyKind::RememberAcctPW, "yes");
}

void logIn(AcctLoginGump& window)
{
    LoginSession& session = loginSession();
    FrontEndRecords& records = frontEnd();
    // The last name is cleared, and the name and password are taken fresh from the window on every
    // attempt.
    session.accountLastName.clear();
    session.accountName = window.accountText();
    session.password = window.passwordText();
    // The login window has no remember control: nothing is remembered.
    const bool remember = false;
    records.notRemembered = !remember;

    // The global queue is turned off both in the settings registry and in the config file before
    // the login goes out.
    settings().setBoolSetting(u"GlobalQueue", 0);
    setConfigValue(ConfigKeyKind::GlobalQueue, "off");

    // Later steps reach the window only through this handle, which is checked before the window is
    // hidden at the end.
    GumpHandle login(&window);
    if (!gameConnectionIsOpen()) {
        window.setVisible(false);
        makeCurrentWaiting(kConnectingText, records.mainMenu.get(), true, true, false);
        redrawWholeScreenNow();
        // On a failed connect the waiting message goes and an error message is shown over the
        // login window; nothing is stored and no login is sent.
        if (!connectLoginServer()) {
            deleteCurrentWaiting();
            showMessage(std::string(kConnectFailedText), login.get(), false);
            return;
        }
        deleteCurrentWaiting();
    }
    beginAccountLogin();
    // The account name is saved for the next start only outside game-room mode.
    if (!igrSessions().isIgrMode()) {
        setConfigValue(ConfigKeyKind::AcctID, session.accountName);
        configFiles().setAccountName(session.accountName);
    }
    // With remember fixed at false, this writes "no" and an empty password.
    storeRememberedPassword(remember, session.password);
    records.rememberPassword = remember;
    if (CGump* still = login.get())
        still->setVisible(false);
}

void beginAccountLogin()
{
    // A login on a connection that stayed open (back from the shard list)
    // starts the road again as a fresh connect does.
    loginSession().loginInProgress = true;
    deleteCurrentWaiting();
    makeCurrentWaiting(kVerifyingText, frontEnd().loginWindow.get(), true, true, false);
    ensureGameConnection();
    // Without a connection after ensureGameConnection no login packet is sent, but the waiting
    // message stays.
    if (GameConnection* connection = currentGameConnection())
        sendAccountLogin(*connection);
}

// Layout of the block: bytes 5 and 6 hold the map file mask, low byte first; byte 9 holds the sync
// flag; bytes 10 to 13 hold the login count, high byte first; byte 14 holds the profession; all
// other bytes are zero. A mask of 0x1234 gives 0x34, then 0x12.
std::array<uint8_t, kClientInfoSize> nextClientInfoBlock(uint8_t syncFlag, uint8_t profession)
{
    std::array<uint8_t, kClientInfoSize> block {};
    const uint16_t mask = clientShell().mapFileMask();
    block[5] = uint8_t(mask & 0xFF);
    block[6] = uint8_t(mask >> 8);
    block[9] = syncFlag;
    ConfigFiles& files = configFiles();
    // The count comes from the settings file: at its largest it stays there
    // rather than wrap round.
    const int32_t stored = files.loginCount();
    const int32_t count = stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;
    files.setLoginCount(count);
    setConfigValueGlobal(ConfigKeyKind::ClientLogin, std::to_string(count));
    // A stored count of 257 becomes 258 and is sent as 00 00 01 02.
    const uint32_t wire = uint32_t(count);
    block[10] = uint8_t(wire >> 24);
    block[11] = uint8_t(wire >> 16);
    block[12] = uint8_t(wire >> 8);
    block[13] = uint8_t(wire);
    block[14] = profession;
    return block;
}

void sendPlayCharacter(const std::string& name, int32_t slot)
{
    deleteCurrentWaiting();
    makeCurrentWaiting(kEnteringText, frontEnd().characterSelection.get(), true, true, false);
    // Playing an existing character passes profession 0; the login count still rises by one.
    const std::array<uint8_t, kClientInfoSize> block = nextClientInfoBlock(serverConfigStore().syncFlag(), 0);
    PacketStorage<96> packet;
    // If the packet can't be built nothing is sent, though the waiting message and the resize
    // change still take effect.
    if (buildPlayCharacterPacket(packet, name.c_str(), block.data(), uint32_t(slot), platform::localIPv4Address()))
        sendPacket(packet);
    service<FrontEndShell>().setAllowWindowResize(true);
}

NewCharacterRecord& newCharacterRecord()
{
    // One record for the whole process, shared by every caller.
    static NewCharacterRecord record;
    return record;
}

void sendCreateCharacter(const NewCharacterRecord& record, CGump* startLocationWindow)
{
    deleteCurrentWaiting();
    makeCurrentWaiting(kCreatingText, startLocationWindow, true, true, true);
    pushUnicodeStyle(0);
    // The sync flag is set to 1 before the block is built, so byte 9 of the block is 1 for every
    // creation.
    serverConfigStore().setSyncFlag(1);
    const std::array<uint8_t, kClientInfoSize> block
        = nextClientInfoBlock(serverConfigStore().syncFlag(), uint8_t(record.professionId));
    PacketStorage<128> packet;
    if (buildCreateCharacterPacket(packet, record, block.data(), platform::localIPv4Address()))
        sendPacket(packet);
}

void reconnectFromCharacterSelection()
{
    FrontEndRecords& records = frontEnd();
    // If the connection is still open after closing, the connect step is skipped and the login
    // goes out on that connection.
    closeGameConnection();
    if (!gameConnectionIsOpen()) {
        hideWindow(records.characterSelection);
        makeCurrentWaiting(kConnectingText, records.mainMenu.get(), true, true, false);
        redrawWholeScreenNow();
        const bool connected = connectLoginServer();
        deleteCurrentWaiting();
        if (!connected) {
            // Nothing would answer an account login now: the road stops at
            // the message, which gives the selection back when closed.
            showMessage(std::string(kConnectFailedText), records.characterSelection.get(), false);
            return;
        }
    }
    beginAccountLogin();
}

void sendDisconnectAndFlush()
{
    PacketStorage<8> packet;
    if (buildDisconnectPacket(packet))
        sendPacket(packet);
    // Flushing is skipped when there is no open connection; the disconnect packet then only sits
    // queued.
    GameConnection* connection = currentGameConnection();
    if (!connection || !connection->isOpen())
        return;
    connection->flushAll();
}
