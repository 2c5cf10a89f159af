/*
 * Tests the session-level packet handlers: login refusal and completion, version and update-range
 * requests, the server-stored settings files and logout replies, property revisions, the GM queue
 * command builder and the transfer log. Each test builds packet bytes with ServerPacket or fixed,
 * then either calls a handler with the start of those bytes or routes them through
 * dispatchGamePacket on a connection added as a shard session. It then reads the recording doubles
 * held by test::ProtocolTestState. StoredSettings swaps in a real ServerConfigStore, and
 * TransferLog runs in a temporary working directory with a fixed clock, the UTC time zone and a
 * two-entry string table. Tests that create world objects or change the update range reset both
 * themselves, at start and end.
 */
#include "data/config_key_rules.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "data/view_range.h"
#include "fixtures/language_files.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "net/packet_dispatcher.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "net/shard_sessions.h"
#include "platform/clock.h"
#include "protocol/protocol_text.h"
#include "protocol/server_requests.h"
#include "protocol/session_packets.h"
#include "protocol_test_state.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "text/cliloc_table.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::ServerPacket;

// Handlers receive only the pointer from .data(), so the returned vector must stay alive through
// the call; the tests pass it as a temporary, which lives until the end of the full expression.
Bytes fixed(uint8_t id, std::initializer_list<uint8_t> payload)
{
    ServerPacket packet(id, ServerPacket::Length::Fixed);
    for (uint8_t byte : payload)
        packet.u8(byte);
    return packet.bytes();
}

class SessionPackets : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test installs the doubles afresh and
    // restores the services when it ends.
    test::ProtocolTestState state;
};

// 0x53 -----------------------------------------------------------------------

struct LoginErrorCase {
    // One row per refusal: reason is the packet's single byte and withSelection opens the
    // character selection first. cliloc, covered and returnToMenu describe the expected message.
    // closesWindows and endsRoad tell whether the windows close and whether loginInProgress and
    // attached are cleared.
    const char* name;
    uint8_t reason;
    bool withSelection;
    int32_t cliloc;
    CoveredWindow covered;
    bool returnToMenu;
    bool closesWindows;
    bool endsRoad;
};

class LoginError : public SessionPackets, public testing::WithParamInterface<LoginErrorCase> { };

TEST_P(LoginError, ClosesShowsAndEndsAsTheReasonSays)
{
    const LoginErrorCase& row = GetParam();
    state.screens.selectionOpen = row.withSelection;
    // Both flags and the in-world flag start set, so endsRoad shows as their clearing and a row
    // that keeps the road must leave them true.
    loginSession().loginInProgress = true;
    loginSession().attached = true;
    setInWorldFlag(true);
    handleLoginError(fixed(0x53, { row.reason }).data());
    ASSERT_NE(state.screens.lastMessage(), nullptr);
    // The text is compared through clilocText, so a row names only the number and the test does
    // not depend on the table's wording.
    EXPECT_EQ(state.screens.lastMessage()->text, clilocText(row.cliloc));
    EXPECT_EQ(state.screens.lastMessage()->covered, row.covered);
    EXPECT_EQ(state.screens.lastMessage()->returnToMenu, row.returnToMenu);
    EXPECT_EQ(state.screens.saw("closeWindowsForLoginError"), row.closesWindows);
    EXPECT_EQ(loginSession().loginInProgress, !row.endsRoad);
    EXPECT_EQ(loginSession().attached, !row.endsRoad);
}

// The name lambda gives each case its row's name, which gtest needs unique and a valid identifier.
// Reasons 3, 4, 8, 11 and 200 all expect the same text. Only 5, 9 and 10 end the road, only 9 and
// 10 both end it and return to the menu, and only 7 keeps the windows open. Reasons 0 and 3 are
// tried with and without a selection: for 0 this changes the text and returnToMenu, for 3 the
// covered window.
INSTANTIATE_TEST_SUITE_P(Reasons, LoginError,
    testing::Values(
        LoginErrorCase { "NoCharacter", 0, true, 3000007, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase {
            "NoCharacterNoSelection", 0, false, 3000008, CoveredWindow::CharacterSelection, true, true, false },
        LoginErrorCase { "Blocked", 1, true, 3000009, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase { "Two", 2, true, 3000006, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase { "Three", 3, true, 3000014, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase { "ThreeNoSelection", 3, false, 3000014, CoveredWindow::MainMenu, false, true, false },
        LoginErrorCase { "Four", 4, true, 3000014, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase { "Idle", 5, true, 3000012, CoveredWindow::MainMenu, false, true, true },
        LoginErrorCase { "Six", 6, true, 3000013, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase {
            "TransferKeepsWindows", 7, true, 3000005, CoveredWindow::CharacterSelection, false, false, false },
        LoginErrorCase { "Eight", 8, true, 3000014, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase { "ForcedLogout", 9, true, 1062848, CoveredWindow::CharacterSelection, true, true, true },
        LoginErrorCase { "Timeout", 10, true, 3000611, CoveredWindow::CharacterSelection, true, true, true },
        LoginErrorCase { "Eleven", 11, true, 3000014, CoveredWindow::CharacterSelection, false, true, false },
        LoginErrorCase { "Large", 200, false, 3000014, CoveredWindow::MainMenu, false, true, false }),
    [](const testing::TestParamInfo<LoginErrorCase>& row) { return std::string(row.param.name); });

TEST_F(SessionPackets, BlockedCharacterLeavesTheSelection)
{
    state.screens.selectionOpen = true;
    // Reason 1 with an open selection removes the selected character, unlike the death test
    // without a selection.
    handleLoginError(fixed(0x53, { 1 }).data());
    EXPECT_TRUE(state.screens.saw("removeSelectedCharacter"));
}

TEST_F(SessionPackets, ForcedLogoutWritesTheDesktopAndLeavesTheWorld)
{
    // A local double counting writeDesktop calls; the installer returns the previous steps, which
    // are put back right after the handler runs and before any check.
    class Steps final : public WorldEntrySteps {
    public:
        void writeDesktop() override { ++written; }
        int written { 0 };
    } steps;
    WorldEntrySteps* previous = installWorldEntrySteps(&steps);
    setInWorldFlag(true);
    state.gameState.inGame = true;
    // Reason 9 is the forced-logout row: it must write the desktop once and clear both the
    // in-world flag and the game state's inGame.
    handleLoginError(fixed(0x53, { 9 }).data());
    installWorldEntrySteps(previous);
    EXPECT_EQ(steps.written, 1);
    EXPECT_FALSE(inWorldFlag());
    EXPECT_FALSE(state.gameState.inGame);
}

TEST_F(SessionPackets, RefusalsThatKeepTheRoadKeepThePlayerInTheGame)
{
    state.gameState.inGame = true;
    handleLoginError(fixed(0x53, { 5 }).data());
    // Reason 5 clears the login road in the table's row, yet inGame must stay true here.
    EXPECT_TRUE(state.gameState.inGame) << "an idle refusal ends the road, not the game";
}

using SessionPacketsDeathTest = SessionPackets;

TEST_F(SessionPacketsDeathTest, BlockedCharacterWithoutASelectionEndsTheProgram)
{
    // The threadsafe style runs the statement in a freshly started copy of the test binary, which
    // builds this test's fixture again there. The handler must exit with code 0; the empty pattern
    // accepts any output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(handleLoginError(fixed(0x53, { 1 }).data()), testing::ExitedWithCode(0), "");
}

// 0x55 -----------------------------------------------------------------------

TEST_F(SessionPackets, LoginCompleteWaitsForTheMessageBoxButton)
{
    // With a waiting box up the handler only arms the box's button to enter the world; neither
    // loggedIn nor inGame changes yet.
    state.screens.waitingShown = true;
    handleLoginComplete(fixed(0x55, {}).data());
    EXPECT_TRUE(state.screens.saw("enterWorldOnWaitingButton"));
    EXPECT_FALSE(loginSession().loggedIn);
    EXPECT_FALSE(state.gameState.inGame);
}

TEST_F(SessionPackets, LoginCompleteWithoutABoxEntersTheWorldAtOnce)
{
    // No box: the world is entered inside the handler, leaving only the persistent windows open.
    handleLoginComplete(fixed(0x55, {}).data());
    EXPECT_TRUE(loginSession().loggedIn);
    EXPECT_TRUE(state.gameState.inGame);
    EXPECT_TRUE(state.screens.saw("closeAllButPersistent"));
}

// In the world a login complete is refused: repeated, it would close the
// player's windows and enter the world again with every packet.
TEST_F(SessionPackets, LoginCompleteInTheWorldIsRefused)
{
    // The first login complete through the dispatcher enters the world. The log is then cleared,
    // so any screen call made by the five repeats shows up.
    auto* connection = new GameConnection;
    connection->setCompressed(true);
    addShardSession("shown", connection);
    setCurrentGameConnection(connection);
    dispatchGamePacket(*connection, fixed(0x55, {}).data());
    ASSERT_TRUE(loginSession().loggedIn);
    state.screens.log.clear();
    for (int32_t i = 0; i < 5; ++i)
        dispatchGamePacket(*connection, fixed(0x55, {}).data());
    // The streamed front() is evaluated only when the check fails, that is, when the log has an
    // entry.
    EXPECT_TRUE(state.screens.log.empty()) << state.screens.log.front();
}

TEST_F(SessionPackets, EnteringTheWorldAppliesTheSoundAndDisplaySettings)
{
    class Sound final : public SoundSettingsService {
    public:
        // The sound double logs toggles and sound volume in call order and ignores music volume,
        // so the expected list fixes the order in which enterGameWorld applies music, sound and
        // volume.
        void toggleSound(bool on) override { log.push_back(on ? "sound on" : "sound off"); }
        void toggleMusic(bool on) override { log.push_back(on ? "music on" : "music off"); }
        void setSoundVolume(uint8_t volume) override { log.push_back("volume " + std::to_string(volume)); }
        void setMusicVolume(uint8_t) override { }
        std::vector<std::string> log;
    } sound;
    class Display final : public DisplaySettingsService {
    public:
        void setDisplayMode(bool fullScreen) override { modes.push_back(fullScreen); }
        bool isFullScreen() override { return false; }
        void setGameWindowSize(int32_t, int32_t) override { }
        void setFullScreenRes(std::string_view) override { }
        void setShadedFonts(bool) override { }
        void setUse565(bool) override { }
        void setCensoredBloodColour(uint16_t) override { }
        void setEditServerMode(bool) override { }
        std::vector<bool> modes;
    } display;
    ScopedService<SoundSettingsService> soundGuard(sound);
    ScopedService<DisplaySettingsService> displayGuard(display);
    SettingsRegistry& registry = settings();
    // Registry rows are global; they are set before entering and reset to defaults right after, so
    // the next test sees default settings.
    registry.boolRow("Sound")->value = 1;
    registry.boolRow("Music")->value = 0;
    registry.boolRow("FullScreen")->value = 0;
    registry.integerRow("SoundVol")->value = 77;
    enterGameWorld();
    registry.resetSettingsToDefaults();
    EXPECT_EQ(sound.log, (std::vector<std::string> { "music off", "sound on", "volume 77" }));
    // FullScreen 0 gives exactly one setDisplayMode(false) call.
    EXPECT_EQ(display.modes, (std::vector<bool> { false }));
}

TEST_F(SessionPackets, LeavingTheGameResetsTheSessionsWorld)
{
    // All four start set, so each cleared value shows leaveGameWorld cleared it, along with one
    // world reset and the player serial back at zero.
    loginSession().loggedIn = true;
    state.gameState.inGame = true;
    setInWorldFlag(true);
    setPlayerSerial(0x1234);
    leaveGameWorld();
    EXPECT_FALSE(loginSession().loggedIn);
    EXPECT_FALSE(state.gameState.inGame);
    EXPECT_FALSE(inWorldFlag());
    EXPECT_EQ(state.gameState.worldResets, 1);
    EXPECT_EQ(playerSerial(), 0u);
}

// Version, range, settings files, logout, property revision ------------------

TEST_F(SessionPackets, AssistVersionReplyCarriesTheValueAndTheText)
{
    PacketStorage<64> reply;
    ASSERT_TRUE(buildAssistVersionReplyPacket(reply, 5));
    Bytes expected = ServerPacket(0xBE).u32(5).bytes();
    for (char c : std::string("5.0.1c"))
        expected.push_back(uint8_t(c));
    expected.push_back(0);
    // The length counts the whole packet: a 3-byte header, the 4-byte value and the six characters
    // with their terminator, 3 + 4 + 7 = 14. Only byte 2 is patched, which is enough while the
    // size stays below 256.
    expected[2] = uint8_t(expected.size());
    EXPECT_EQ(Bytes(reply.data(), reply.data() + reply.length()), expected);
}

TEST_F(SessionPackets, VersionQuestionsAreAnsweredOnTheAskingConnection)
{
    auto* shown = new GameConnection;
    auto* asking = new GameConnection;
    shown->setCompressed(true);
    asking->setCompressed(true);
    addShardSession("shown", shown);
    ShardSession* session = addShardSession("asking", asking);
    // The current connection is shown but the current session is asking, so both replies must go
    // out on asking's connection: the version reply once and the assist reply at 14 bytes, with
    // nothing on shown.
    setCurrentGameConnection(shown);
    setCurrentSession(session);
    handleVersionRequest(ServerPacket(0xBD).bytes().data());
    handleAssistVersionRequest(ServerPacket(0xBE).u32(5).bytes().data());
    EXPECT_EQ(asking->sendIdStats().entries().at(0xBD).count, 1u);
    EXPECT_EQ(asking->sendIdStats().entries().at(0xBE).bytes, 3u + 4u + 7u);
    EXPECT_TRUE(shown->sendIdStats().entries().empty());
}

TEST_F(SessionPackets, UpdateRangeSetsThePlayersRangeAndKeepsTheDesiredOne)
{
    // World objects and the update range are globals the shared state does not reset, so they are
    // reset here before and after.
    initWorldObjects();
    resetUpdateRange();
    handleUpdateRange(fixed(0xC8, { 12 }).data()); // no player yet: nothing to change
    createPlayerObject();
    handleUpdateRange(fixed(0xC8, { 12 }).data());
    EXPECT_EQ(player()->getUpdateRange(), 12);
    // The player's range becomes 12 while the desired range stays at kMaxUpdateRange.
    EXPECT_EQ(updateRangeState().desiredUpdateRange, kMaxUpdateRange);
    initWorldObjects();
    resetUpdateRange();
}

// The server-stored files: the handlers over the real store (the files
// themselves are tested with the store, tests/data).
class StoredSettings : public SessionPackets {
protected:
    // store is declared before m_previous, so it is built before the initializer installs its
    // address; the destructor puts the previous store back.
    StoredSettings()
        : m_previous(installServerConfigStore(&store))
    {
    }
    ~StoredSettings() override { installServerConfigStore(m_previous); }

    ServerConfigStore store;

private:
    ServerConfigStore* m_previous;
};

TEST_F(StoredSettings, LogoutReplyQuitsOrReturnsToTheMenu)
{
    // A pending logout with sync flag 1 returns to the menu, disables the store, clears the
    // pending and sync flags and takes the player out of the game.
    store.setEnabled(true);
    store.setLogoutPending(true);
    store.setSyncFlag(1);
    state.gameState.inGame = true;
    handleLogoutOk(fixed(0xD1, { 1 }).data());
    EXPECT_TRUE(state.screens.saw("logoutToMainMenu"));
    EXPECT_FALSE(state.screens.saw("quitGame"));
    EXPECT_FALSE(store.isEnabled());
    EXPECT_FALSE(store.isLogoutPending());
    EXPECT_EQ(store.syncFlag(), 0);
    EXPECT_FALSE(state.gameState.inGame);

    // With a quit pending the same reply quits and clears that flag; saw searches the whole log,
    // so quitGame was checked absent before this half.
    store.setEnabled(true);
    store.setQuitPending(true);
    handleLogoutOk(fixed(0xD1, { 1 }).data());
    EXPECT_TRUE(state.screens.saw("quitGame"));
    EXPECT_FALSE(store.isQuitPending());
}

TEST_F(StoredSettings, LogoutConfirmationGoesOutOnlyWhileTheServerKeepsTheSettings)
{
    auto* connection = new GameConnection;
    connection->setCompressed(true);
    addShardSession("shown", connection);
    setCurrentGameConnection(connection);
    NetServerRequests requests;
    // While the store is disabled no confirmation is sent and false is returned; once enabled, one
    // 0xD1 goes out on the current connection.
    EXPECT_FALSE(requests.sendLogoutConfirm());
    EXPECT_TRUE(connection->sendIdStats().entries().empty());
    store.setEnabled(true);
    EXPECT_TRUE(requests.sendLogoutConfirm());
    EXPECT_EQ(connection->sendIdStats().entries().at(0xD1).count, 1u);
}

struct LossCase {
    // quit picks a quit over a logout to the menu, messageShown says whether a message was already
    // up, and shown is the screen call expected when the logout goes to the menu instead.
    const char* name;
    bool quit;
    bool messageShown;
    const char* shown;
};

class LossWhileLoggingOut : public StoredSettings, public testing::WithParamInterface<LossCase> {
protected:
    // clock is declared before clockGuard, so the guard is built after it and destroyed before it.
    platform::FakeClock clock { 1000 };
    platform::ScopedClock clockGuard { clock };
};

// The connection of a player in the world is lost while a logout waits for
// the server to confirm the uploaded settings: a quit ends the program at
// once, whether a message was up already or not, as the confirmation
// can never come; a logout to the menu is told the loss as ever, and waits
// no longer, so that the next session's logout uploads its settings again.
TEST_P(LossWhileLoggingOut, EndsAQuitAndTellsALogout)
{
    const LossCase& row = GetParam();
    store.setEnabled(true);
    store.setLogoutPending(true);
    store.setQuitPending(row.quit);
    loginSession().loggedIn = true;
    state.screens.messageShown = row.messageShown;
    auto* connection = new GameConnection;
    addShardSession("shown", connection);
    setCurrentGameConnection(connection);
    // The loss is signalled straight on the connection with an empty text. For a quit the row's
    // screen call must not happen; only for a menu logout is the pending logout checked cleared.
    connection->onConnectionLost(u"");
    EXPECT_EQ(state.screens.saw("quitGame"), row.quit);
    EXPECT_EQ(state.screens.saw(row.shown), !row.quit);
    if (!row.quit) {
        EXPECT_FALSE(store.isLogoutPending());
    }
}

// Each pair differs only in whether a message was up: without one the loss is shown with
// showWaiting, with one the waiting box's button is set to leave the world.
INSTANTIATE_TEST_SUITE_P(Logouts, LossWhileLoggingOut,
    testing::Values(LossCase { "Quit", true, false, "showWaiting" },
        LossCase { "QuitOverAMessage", true, true, "leaveWorldOnWaitingButton" },
        LossCase { "ToTheMenu", false, false, "showWaiting" },
        LossCase { "ToTheMenuOverAMessage", false, true, "leaveWorldOnWaitingButton" }),
    [](const testing::TestParamInfo<LossCase>& row) { return std::string(row.param.name); });

// The files are the shown character's: a shard logging in behind the shown
// one writes none of them. A server sending changing contents of one file
// again and again has it replaced once, and what it sent last is written
// when the spacing is up.
TEST_F(StoredSettings, OnlyTheShownShardsFilesAreWrittenAndChangingRepeatsWait)
{
    // Starts 512 ms below 2^32; the advances below add up to kReceiveSpacingMs, counted from the
    // write of "One".
    platform::FakeClock clock(0xFFFFFE00u);
    platform::ScopedClock clockGuard(clock);
    store.setEnabled(true);
    auto* shown = new GameConnection;
    shown->setCompressed(true);
    addShardSession("shown", shown);
    setCurrentGameConnection(shown);
    auto* behind = new GameConnection;
    // The behind session's connection is marked secondary; the test expects its file never to be
    // written.
    addShardSession("behind", behind)->connection->setSecondary(true);
    const auto file = [](const std::string& text) {
        // Builds a settings-file packet for file number 7 with a zlib-compressed body; path below
        // is where this number lands.
        return ServerPacket(0xD0).u8(7).bytes(fixture::zlibCompressed(text)).bytes();
    };
    const std::string path = state.directory.path() + "/Desktop/common/skillgrp.mul";

    dispatchGamePacket(*behind, file("Behind\r\n").data());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a shard behind wrote the shown character's file";
    EXPECT_EQ(state.messages.skillGroupReloads, 0);

    dispatchGamePacket(*shown, file("One\r\n").data());
    EXPECT_EQ(state.directory.read("Desktop/common/skillgrp.mul"), "One\r\n");
    EXPECT_EQ(state.messages.skillGroupReloads, 1);
    const std::string held = state.directory.path() + "/skillgrp.held";
    // A hard link to the written file: while the store leaves the file in place, path and held
    // name the same file, and equivalent fails as soon as it is replaced by a new one.
    std::filesystem::create_hard_link(path, held);
    // Twenty alternating sends 10 ms apart, 200 ms in all, then a last "Two": the file stays the
    // first one, with no second reload.
    for (int32_t i = 0; i < 20; ++i) {
        dispatchGamePacket(*shown, file(i % 2 == 0 ? "Two\r\n" : "One\r\n").data());
        clock.advance(10);
    }
    dispatchGamePacket(*shown, file("Two\r\n").data());
    EXPECT_TRUE(std::filesystem::equivalent(path, held)) << "a changing repeat replaced the file at once";
    EXPECT_EQ(state.messages.skillGroupReloads, 1);
    // Before the spacing is up the held contents are not written. The next advance brings the time
    // since "One" to exactly kReceiveSpacingMs; then the last contents sent, "Two", are written
    // and reloaded once, and a further call writes nothing.
    store.writeHeldFiles(false);
    EXPECT_EQ(state.directory.read("Desktop/common/skillgrp.mul"), "One\r\n") << "not before its second";
    clock.advance(ServerConfigStore::kReceiveSpacingMs - 200);
    store.writeHeldFiles(false);
    EXPECT_EQ(state.directory.read("Desktop/common/skillgrp.mul"), "Two\r\n");
    EXPECT_EQ(state.messages.skillGroupReloads, 2);
    store.writeHeldFiles(false);
    EXPECT_EQ(state.messages.skillGroupReloads, 2) << "written once";
}

// What a logged-in shard behind the shown one sends of the session's
// packets: the dispatcher keeps all but its update range from it, which it
// keeps for when it is shown; and should one reach its handler, it enters no
// world, ends no logout and asks for no property list.
TEST_F(StoredSettings, ASessionPacketFromAShardBehindLeavesTheShownWorld)
{
    class Revisions final : public PropertyListRevisions {
    public:
        // Counts announcements so the check can show the shard behind caused none.
        void revisionAnnounced(uint32_t, uint32_t) override { ++seen; }
        int32_t seen = 0;
    } revisions;
    PropertyListRevisions* previous = installPropertyListRevisions(&revisions);
    initWorldObjects();
    resetUpdateRange();
    createPlayerObject();
    store.setEnabled(true);
    store.setLogoutPending(true);
    state.gameState.inGame = true;
    loginSession().loggedIn = true;
    auto* shown = new GameConnection;
    shown->setCompressed(true);
    addShardSession("shown", shown);
    setCurrentGameConnection(shown);
    auto* behind = new GameConnection;
    ShardSession* session = addShardSession("behind", behind);
    behind->setSecondary(true);
    behind->setCompressed(true);
    // The player's range before the packets, compared after both passes.
    const uint8_t range = player()->getUpdateRange();

    // Login complete, logout reply, update range 5 and a property revision; the same four go first
    // through the dispatcher, then straight to their registered handlers.
    const std::vector<Bytes> packets { fixed(0x55, {}), fixed(0xD1, { 1 }), fixed(0xC8, { 5 }),
        ServerPacket(0xDC, ServerPacket::Length::Fixed).u32(0x40001234).u32(7).bytes() };
    for (const Bytes& packet : packets)
        dispatchGamePacket(*behind, packet.data());
    // The dispatcher stores the behind shard's range on its session rather than on the player.
    EXPECT_EQ(session->updateRange, 5) << "the shard behind keeps the range it was sent";
    EXPECT_EQ(player()->getUpdateRange(), range);
    // Reset to 18 so the direct 0xC8 call must write 5 again for the later check to pass.
    session->updateRange = 18;
    for (const Bytes& packet : packets) {
        setCurrentSession(session);
        // The packet's first byte is its id, used to fetch the handler; the current session is set
        // only around each call and cleared after it.
        registeredPacketHandler(packet[0])(packet.data());
        setCurrentSession(nullptr);
    }
    // front() runs only if the check fails, when the log has an entry.
    EXPECT_TRUE(state.screens.log.empty()) << state.screens.log.front();
    EXPECT_TRUE(store.isEnabled());
    EXPECT_TRUE(store.isLogoutPending());
    EXPECT_TRUE(state.gameState.inGame);
    EXPECT_EQ(revisions.seen, 0);
    EXPECT_EQ(player()->getUpdateRange(), range);
    EXPECT_EQ(session->updateRange, 5);

    // The same from the shown shard.
    dispatchGamePacket(*shown, fixed(0xC8, { 5 }).data());
    // From the shown shard the same range reaches the player, and the logout reply goes to the
    // menu.
    EXPECT_EQ(player()->getUpdateRange(), 5);
    dispatchGamePacket(*shown, fixed(0xD1, { 1 }).data());
    EXPECT_TRUE(state.screens.saw("logoutToMainMenu"));
    // The previous revisions and the world globals are put back at the end; no ASSERT precedes
    // them that could skip this.
    installPropertyListRevisions(previous);
    initWorldObjects();
    resetUpdateRange();
}

TEST_F(StoredSettings, DebugLinesNameTheFile)
{
    // Debug lines are on only for the two calls: file 4 with no body and a logout reply give
    // exactly one line each, the first in hue 33.
    configValues().runtimeDebugMessages = true;
    handleConfigFile(ServerPacket(0xD0).u8(4).bytes().data());
    handleLogoutOk(fixed(0xD1, { 1 }).data());
    configValues().runtimeDebugMessages = false;
    ASSERT_EQ(state.messages.lines.size(), 2u);
    EXPECT_EQ(state.messages.lines[0].text, "Got config file packet from server!  File 4.");
    EXPECT_EQ(state.messages.lines[0].hue, 33);
    EXPECT_EQ(state.messages.lines[1].text, "Got Logout OK packet!");
}

TEST_F(SessionPackets, PropertyRevisionGoesToTheCache)
{
    class Revisions final : public PropertyListRevisions {
    public:
        void revisionAnnounced(uint32_t serial, uint32_t revision) override { seen.push_back({ serial, revision }); }
        std::vector<std::pair<uint32_t, uint32_t>> seen;
    } revisions;
    PropertyListRevisions* previous = installPropertyListRevisions(&revisions);
    // Serial and revision must reach the installed cache unchanged and exactly once.
    handlePropertyRevision(ServerPacket(0xDC, ServerPacket::Length::Fixed).u32(0x40001234).u32(7).bytes().data());
    installPropertyListRevisions(previous);
    EXPECT_EQ(revisions.seen, (std::vector<std::pair<uint32_t, uint32_t>> { { 0x40001234, 7 } }));
}

TEST_F(SessionPackets, GmQueueCommandCarriesItsTextsWithTerminators)
{
    PacketStorage<128> packet;
    ASSERT_TRUE(buildGmQueueCommandPacket(packet, "ESCALATE", "Bo", u"hi", u""));
    Bytes expected = { 0x12, 0, 0, 0xF7 };
    for (char c : std::string("ESCALATE"))
        expected.push_back(uint8_t(c));
    expected.insert(expected.end(), { 0, 0, 2, 'B', 'o', 0, 6, 'h', 0, 'i', 0, 0, 0, 0, 2, 0, 0 });
    // Byte 2 is set after all parts are appended, so the length counts the whole packet: 4 + 8 +
    // 17 = 29 bytes.
    expected[2] = uint8_t(expected.size());
    EXPECT_EQ(Bytes(packet.data(), packet.data() + packet.length()), expected);
}

// 0xDB -----------------------------------------------------------------------

// The transfer log, written in a working directory of its own, with a fixed
// clock and time zone and a small string table.
class TransferLog : public SessionPackets {
protected:
    // The previous directory is taken in the initializer list, before the body moves into the
    // temporary one. m_zone is built before the body, so tzset reads TZ=UTC and the clock's
    // 1000000000 seconds format as the header's Date line. The table holds one text with an
    // argument and one without.
    TransferLog()
        : m_previousDirectory(std::filesystem::current_path())
        , m_clockGuard(m_clock)
    {
        std::filesystem::current_path(m_directory.path());
        tzset();
        m_clock.setUnixSeconds(1000000000); // Sun Sep  9 01:46:40 2001 UTC
        auto table = std::make_unique<ClilocTable>();
        std::string image
            = fixture::clilocImage({ { 1060000, "A crate of ~1_COUNT~ logs" }, { 1060001, "A lantern" } });
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
        loginSession().accountName = "tester";
        loginSession().shardName = "Test Shard";
        loginSession().playerName = "Aldric";
    }
    ~TransferLog() override
    {
        // The body moves back out of the temporary directory before m_directory and the other
        // members are destroyed.
        setClilocTable(nullptr);
        std::filesystem::current_path(m_previousDirectory);
    }

    // Reads the log file from the temporary directory; OtherKindsWriteNothing expects it to read
    // as empty when no file was written.
    std::string log() const { return test::TempDir::read(m_directory.file(kTransferLogFile)); }

    // Transfer ID 4660 is the packet's 0x1234 field in decimal, after an 80-dash rule and before a
    // second rule and a blank line.
    static std::string header()
    {
        std::string rule(80, '-');
        return rule
            + "\nDate: Sun Sep  9 01:46:40 2001\nAccount: tester\nServer: Test Shard\nCharacter: Aldric\n"
              "Transfer ID: 4660\n"
            + rule + "\n\n";
    }

private:
    test::TempDir m_directory;
    std::filesystem::path m_previousDirectory;
    test::ScopedEnvironment m_zone { "TZ", "UTC" };
    platform::FakeClock m_clock;
    platform::ScopedClock m_clockGuard;
};

// Little-endian fields of the item section.
ServerPacket& le32(ServerPacket& packet, uint32_t value)
{
    // Writes the value lowest byte first, one u8 at a time.
    return packet.u8(uint8_t(value)).u8(uint8_t(value >> 8)).u8(uint8_t(value >> 16)).u8(uint8_t(value >> 24));
}
ServerPacket& le16(ServerPacket& packet, uint16_t value) { return packet.u8(uint8_t(value)).u8(uint8_t(value >> 8)); }

TEST_F(TransferLog, OneItemWithATextAndATransferCrate)
{
    ServerPacket packet(0xDB);
    packet.u32(kTransferLogKind).u32(16 + 8 + 14 + 6);
    le32(le32(le32(packet, 0x1234), 0), 0);
    le32(le32(packet, 77), 14 + 6); // item 77, block of two entries
    le32(packet, 1060000);
    le16(packet, 4).u8('1').u8(0).u8('2').u8(0); // the argument "12"
    le32(packet, 0);
    le16(packet, 0);
    handleTransferLog(packet.bytes().data());
    // The argument "12" replaces ~1_COUNT~, the zero entry after it prints Transfer Crate on its
    // own line, and the log ends in two empty lines.
    EXPECT_EQ(log(), header() + "Item 77 - A crate of 12 logs\nTransfer Crate\n\n\n");
}

// The log just written, sent again and again, is written once; another log
// after it is written.
TEST_F(TransferLog, TheSameLogAgainIsNotWrittenAgain)
{
    const auto logOf = [](uint32_t item) {
        ServerPacket packet(0xDB);
        packet.u32(kTransferLogKind).u32(16 + 8 + 6);
        le32(le32(le32(packet, 0x1234), 0), 0);
        le32(le32(packet, item), 6);
        le32(packet, 1060001);
        le16(packet, 0);
        return packet.bytes();
    };
    // Twenty identical logs give one entry; a different item afterwards adds a second header and
    // entry.
    for (int32_t i = 0; i < 20; ++i)
        handleTransferLog(logOf(31).data());
    EXPECT_EQ(log(), header() + "Item 31 - A lantern\n\n\n");
    handleTransferLog(logOf(32).data());
    EXPECT_EQ(log(), header() + "Item 31 - A lantern\n\n\n" + header() + "Item 32 - A lantern\n\n\n");
}

// A server sending distinct logs without end: the file keeps the first ones
// whole up to its bound, then says once that the later ones are left out.
TEST_F(TransferLog, DistinctLogsWithoutEndStopAtTheFilesBound)
{
    // Blocks of no entries: each writes "Item n - " and a line end, about
    // twice what it costs in the packet.
    constexpr uint32_t kBlocks = 7000;
    const auto logOf = [](uint32_t id) {
        ServerPacket packet(0xDB);
        // Each log is 7000 empty blocks and only the id differs, so no two are the same log.
        packet.u32(kTransferLogKind).u32(16 + 8 * kBlocks);
        le32(le32(le32(packet, id), 0), 0);
        for (uint32_t block = 0; block < kBlocks; ++block)
            le32(le32(packet, 1000000 + block), 0);
        return packet.bytes();
    };
    handleTransferLog(logOf(1).data());
    const std::string first = log();
    // Each block line, "Item 1000000 - " plus a newline, is at least 16 bytes, so with its header
    // the first log exceeds 7000 * 16 = 112000 bytes.
    ASSERT_GT(first.size(), size_t(kBlocks) * 16);
    // Sends enough further logs that, written whole, they would total about twice the bound.
    for (uint32_t id = 2; id <= 2 * kTransferLogMaxBytes / first.size(); ++id)
        handleTransferLog(logOf(id).data());
    const std::string full = log();
    EXPECT_LE(full.size(), kTransferLogMaxBytes);
    EXPECT_EQ(full.substr(0, first.size()), first) << "the first log is kept whole";
    const std::string notice = "Later transfer logs are not written: translog.txt is full.\n";
    ASSERT_GE(full.size(), notice.size());
    EXPECT_EQ(full.substr(full.size() - notice.size()), notice);
    // find returns the first occurrence, so matching the last position means the notice appears
    // once.
    EXPECT_EQ(full.find(notice), full.size() - notice.size()) << "said once";
    // The logs before the notice are whole ones: it follows a log's last line.
    const std::string lastLine = "Item " + std::to_string(1000000 + kBlocks - 1) + " - \n\n";
    // The text just before the notice is a log's last block line with its closing empty lines:
    // 1000000 + 6999 gives Item 1006999.
    EXPECT_EQ(full.substr(full.size() - notice.size() - lastLine.size(), lastLine.size()), lastLine);
}

// The header's names are kept in the client's code page; the file is UTF-8,
// as its item lines are.
TEST_F(TransferLog, NamesBeyondAsciiAreWrittenAsUtf8)
{
    // The header names are raw single-byte code-page texts and must come out as two-byte UTF-8
    // sequences; the UTF-16 argument is written as UTF-8 too.
    loginSession().accountName = "Ren\xE9";
    loginSession().shardName = "Ysl\xF6";
    loginSession().playerName = "\xC6lfric";
    ServerPacket packet(0xDB);
    packet.u32(kTransferLogKind).u32(16 + 8 + 10);
    le32(le32(le32(packet, 0x1234), 0), 0);
    le32(le32(packet, 77), 10);
    le32(packet, 1060000);
    le16(packet, 4).u8(0xE9).u8(0).u8('!').u8(0); // the argument "\u00E9!"
    handleTransferLog(packet.bytes().data());
    std::string rule(80, '-');
    EXPECT_EQ(log(),
        rule
            + "\nDate: Sun Sep  9 01:46:40 2001\nAccount: Ren\xC3\xA9\nServer: Ysl\xC3\xB6\nCharacter: \xC3\x86lfric\n"
              "Transfer ID: 4660\n"
            + rule + "\n\nItem 77 - A crate of \xC3\xA9! logs\n\n\n");
}

TEST_F(TransferLog, ZeroTextWithThreeBytesLeftEndsTheBlock)
{
    ServerPacket packet(0xDB);
    packet.u32(kTransferLogKind).u32(16 + 8 + 9);
    le32(le32(le32(packet, 0x1234), 0), 0);
    le32(le32(packet, 5), 9); // a crate entry, then 3 bytes of the block
    le32(packet, 0);
    le16(packet, 0);
    le32(packet, 0);
    // The crate entry takes 6 of the block's 9 bytes; the 3 left are too few for another entry, so
    // only one Transfer Crate line is written.
    handleTransferLog(packet.bytes().data());
    EXPECT_EQ(log(), header() + "Item 5 - Transfer Crate\n\n\n");
}

TEST_F(TransferLog, OtherKindsWriteNothing)
{
    // Kind 186 is not kTransferLogKind, so no file is created and log() reads empty.
    handleTransferLog(ServerPacket(0xDB).u32(186).u32(16).u32(0).u32(0).u32(0).bytes().data());
    EXPECT_EQ(log(), "");
}

TEST_F(TransferLog, LengthsBeyondThePacketEndWithThePacket)
{
    // A total and a block length in the billions: the log ends where the
    // packet does instead of writing line after line of zeros.
    ServerPacket packet(0xDB);
    packet.u32(kTransferLogKind).u32(0xFFFFFFF0);
    le32(le32(le32(packet, 0x1234), 0), 0);
    le32(le32(packet, 9), 0xFFFFFF00);
    le32(packet, 1060001);
    le16(packet, 0);
    le32(packet, 0);
    le16(packet, 0);
    handleTransferLog(packet.bytes().data());
    // Only the bytes present are read: the lantern entry and the zero crate entry, then the packet
    // ends.
    EXPECT_EQ(log(), header() + "Item 9 - A lantern\nTransfer Crate\n\n\n");
}

} // namespace
