// The ways back to the main menu and out of the program, and the dialogs.

#include "front_end_test_support.h"

#include "data/server_config_store.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_flow.h"
#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/main_menu.h"
#include "frontend/shard_list_gump.h"
#include "frontend/scroll_choice_gump.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/input_control.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "net/packet_dispatcher.h"
#include "net/shard_sessions.h"
#include "protocol/login_refusal_tables.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_services.h"
#include "protocol/session_host.h"
#include "support/packet_tap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using front_end_test::Screens;
using Bytes = std::vector<uint8_t>;

bool sawPacket(const std::vector<Bytes>& packets, uint8_t id)
{
    for (const Bytes& packet : packets) {
        if (!packet.empty() && packet[0] == id)
            return true;
    }
    return false;
}

class Flow : public Screens {
protected:
    // The tap's connection as the login road's first session.
    void makeSession() { setCurrentSession(addShardSession("Test Shard", currentGameConnection())); }
};

TEST_F(Flow, TheIntroButtonsDisconnectReachesTheServerBeforeTheConnectionCloses)
{
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    loginSession().loginInProgress = true;
    loginSession().attached = true;
    replayIntro();
    EXPECT_FALSE(gameConnectionIsOpen());
    EXPECT_NE(currentGameConnection(), nullptr) << "a fresh connection object waits";
    EXPECT_FALSE(loginSession().loginInProgress);
    EXPECT_FALSE(loginSession().attached);
    const std::vector<Bytes> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x01);
}

TEST_F(Flow, EscapeFromTheCharacterSelectionDisconnectsAndBuildsAFreshMenu)
{
    test::PacketTap tap;
    loginScreens().openCharacterSelection();
    loginScreens().addCharacter("Aldric", 0);
    loginScreens().presentCharacterSelection();
    auto* selection = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    selection->onKey(27);
    EXPECT_EQ(findGump("Login gump"), nullptr);
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_FALSE(gameConnectionIsOpen());
    EXPECT_TRUE(sawPacket(tap.take(), 0x01));
}

TEST_F(Flow, LogoutWithSettingsOnTheServerWaitsForTheServer)
{
    test::PacketTap tap;
    makeSession();
    serverConfigStore().setEnabled(true);
    loginSession().loggedIn = true;
    loginSession().accountName = "tester";
    logoutToMainMenu();
    EXPECT_NE(findGump("IGRSave gump"), nullptr);
    EXPECT_EQ(findGump("MainMenu gump"), nullptr) << "not before the server answered";
    EXPECT_TRUE(gameConnectionIsOpen());
    EXPECT_EQ(loginSession().accountName, "");
    std::vector<Bytes> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes { 0xD1, 1 }));

    // The server's 0xD1: the mode goes off, and the logout goes on.
    serverConfigStore().onLogoutConfirmed();
    logoutToMainMenu();
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_EQ(findGump("IGRSave gump"), nullptr);
    EXPECT_TRUE(sessionList().empty());
    EXPECT_TRUE(sawPacket(tap.take(), 0x01)) << "flushed before the session's connection closed";
}

TEST_F(Flow, LogoutAsksForNoContainerOfTheCharacterWhoLeft)
{
    test::PacketTap tap;
    makeSession();
    // A layout with one container still to be reopened: player serial 0,
    // then a container record (x, y, serial, minimised).
    const std::vector<uint8_t> layout { 0, 0, 0, 0, 3, 1, 0, 0, 0, 2, 0, 0, 0, 0x20, 0, 0, 0x40, 0 };
    ASSERT_TRUE(desktopRead(layout));
    ASSERT_EQ(desktopReopenList().size(), 1u);
    loginSession().loggedIn = true;
    logoutToMainMenu();
    EXPECT_TRUE(desktopReopenList().empty());
    EXPECT_TRUE(desktopReopenFinished());
    desktopReset();
}

TEST_F(Flow, LogoutHidesTheWorldView)
{
    class Steps final : public WorldEntrySteps {
    public:
        void hideWorldView() override { ++hidden; }
        int hidden = 0;
    } steps;
    WorldEntrySteps* previous = installWorldEntrySteps(&steps);
    test::PacketTap tap;
    makeSession();
    loginSession().loggedIn = true;
    logoutToMainMenu();
    installWorldEntrySteps(previous);
    EXPECT_EQ(steps.hidden, 1) << "the last world is not drawn under the main menu";
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
}

TEST_F(Flow, QuitWithSettingsOnTheServerEndsOnlyAfterTheServerAnswered)
{
    test::PacketTap tap;
    makeSession();
    serverConfigStore().setEnabled(true);
    loginSession().loggedIn = true;
    quitGame();
    EXPECT_EQ(shell.endedWith, -1);
    EXPECT_NE(findGump("IGRSave gump"), nullptr);
    EXPECT_TRUE(sawPacket(tap.take(), 0xD1));
    EXPECT_TRUE(serverConfigStore().onLogoutConfirmed()) << "the quit waits for it";
    quitGame();
    EXPECT_EQ(shell.endedWith, 0);
}

struct NextExit {
    const char* name;
    bool quit;
};

class LostUpload : public Flow, public testing::WithParamInterface<NextExit> { };

// The connection is lost while a logout waits for the server to confirm the
// uploaded settings; the loss box's button takes the player to the menu. The
// next session's logout or quit uploads that session's settings and asks the
// server again (a quit writes the desktop first), instead of taking the lost
// wait for its own second step.
TEST_P(LostUpload, TheNextSessionsExitUploadsAgain)
{
    ShardSessionHost* previousHost = installProtocolSessionHost();
    {
        test::PacketTap tap;
        makeSession();
        serverConfigStore().setEnabled(true);
        loginSession().loggedIn = true;
        logoutToMainMenu();
        ASSERT_TRUE(sawPacket(tap.take(), 0xD1));
        tap.hangUp();
        shardConnectionLost(*currentGameConnection());
        ASSERT_NE(findMessage(), nullptr);
        findMessage()->onCancel();
        ASSERT_NE(findGump("MainMenu gump"), nullptr);
    }
    deleteScheduledConnections();

    class Steps final : public WorldEntrySteps {
    public:
        void writeDesktop() override { ++desktopWrites; }
        int desktopWrites = 0;
    } steps;
    WorldEntrySteps* previousSteps = installWorldEntrySteps(&steps);
    test::PacketTap tap;
    makeSession();
    serverConfigStore().setEnabled(true);
    loginSession().loggedIn = true;
    if (GetParam().quit)
        quitGame();
    else
        logoutToMainMenu();
    installWorldEntrySteps(previousSteps);
    setShardSessionHost(previousHost);
    EXPECT_TRUE(sawPacket(tap.take(), 0xD1)) << "the second session's settings go up";
    EXPECT_NE(findGump("IGRSave gump"), nullptr);
    EXPECT_EQ(shell.endedWith, -1) << "not before the server answered";
    EXPECT_EQ(steps.desktopWrites, GetParam().quit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Exits, LostUpload, testing::Values(NextExit { "Logout", false }, NextExit { "Quit", true }),
    [](const testing::TestParamInfo<NextExit>& row) { return std::string(row.param.name); });

TEST_F(Flow, QuitAndExitEndTheProgramAtOnceOtherwise)
{
    quitGame();
    EXPECT_EQ(shell.endedWith, 0);
    shell.endedWith = -1;
    exitGame();
    EXPECT_EQ(shell.endedWith, 0);
}

TEST_F(Flow, AMessageThatReturnsToTheMenuLogsOutWhenClosed)
{
    test::PacketTap tap;
    makeSession();
    WaitingMessage message;
    message.text = u"Connection lost";
    message.returnToMenu = true;
    loginScreens().showWaiting(message);
    ASSERT_NE(findMessage(), nullptr);
    findMessage()->onCancel();
    EXPECT_EQ(findMessage(), nullptr);
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_TRUE(sessionList().empty());
}

TEST_F(Flow, TheMainMenuAfterTheFilmComesOnTheNextUpdate)
{
    loginScreens().showMainMenu();
    EXPECT_EQ(findGump("MainMenu gump"), nullptr) << "never while the desktop is being drawn";
    gumpManagerUpdate();
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    // A second request only gives the account entry the focus.
    loginScreens().showMainMenu();
    gumpManagerUpdate();
    auto* login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
    EXPECT_EQ(gumpFocus(), static_cast<CGump*>(login->accountEntry()));
}

TEST_F(Flow, AfterTheLoginCompletedTheBoxsButtonEntersTheWorld)
{
    test::PacketTap tap;
    sendPlayCharacter("Aldric", 0);
    ASSERT_TRUE(loginScreens().isWaitingShown());
    loginScreens().enterWorldOnWaitingButton();
    EXPECT_FALSE(loginSession().loggedIn);
    auto* button = static_cast<Button*>(currentWaiting()->firstChild());
    button->onLeftDown(1, 1);
    button->onLeftUp(1, 1);
    EXPECT_TRUE(loginSession().loggedIn);
    EXPECT_EQ(currentWaiting(), nullptr);
}

// Enter presses the box's button, whatever the button does by then.
TEST_F(Flow, AfterTheLoginCompletedEnterInTheBoxEntersTheWorld)
{
    test::PacketTap tap;
    sendPlayCharacter("Aldric", 0);
    ASSERT_TRUE(loginScreens().isWaitingShown());
    loginScreens().enterWorldOnWaitingButton();
    ASSERT_EQ(gumpFocus(), static_cast<CGump*>(currentWaiting()));
    gumpFocus()->onKey(GumpKey::kEnter);
    EXPECT_TRUE(loginSession().loggedIn);
    EXPECT_EQ(currentWaiting(), nullptr);
}

// The login completed: the waiting box, a question and a notice still up all
// close, so that none stays over the world swallowing its clicks.
TEST_F(Flow, TheLoginConfirmationClosesEveryFrontEndBox)
{
    test::PacketTap tap;
    sendPlayCharacter("Aldric", 0);
    ASSERT_TRUE(loginScreens().isWaitingShown());
    auto* question = new YesNoGump("Really?", nullptr, nullptr, nullptr);
    gumpLink(question, nullptr);
    auto* notice = new IgrSaveGump(u"Saving...", nullptr);
    gumpLink(notice, nullptr);
    auto* html = new YesNoHtmlGump(u"<b>Hi</b>", nullptr, nullptr);
    gumpLink(html, nullptr);
    const GumpHandle handles[] = { GumpHandle(question), GumpHandle(notice), GumpHandle(html) };
    loginScreens().closeFrontEndBoxes();
    EXPECT_FALSE(loginScreens().isWaitingShown());
    EXPECT_EQ(currentWaiting(), nullptr);
    for (const GumpHandle& box : handles)
        EXPECT_FALSE(box) << "closed";
    EXPECT_EQ(gumpModal(), nullptr);
}

TEST_F(Flow, TheQuestionIsModalAndClosesBeforeItsAnswerRuns)
{
    bool yes = false;
    bool stillOpen = true;
    auto* question = new YesNoGump("Really?", [&] {
        yes = true;
        stillOpen = findGump("YesNo gump") != nullptr;
    }, nullptr, nullptr);
    gumpLink(question, nullptr);
    EXPECT_EQ(gumpModal(), question);
    // The Yes button is the first one made.
    auto* button = static_cast<Button*>(question->lastChild());
    button->onLeftDown(1, 1);
    button->onLeftUp(1, 1);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(gumpModal(), nullptr);
}

// Every way back to the main menu leaves the account behind: the messenger
// starts again, so the next login meets no connection, account number or
// address book of the one before. Each row takes its way as the player or
// the server does.
struct WayBack {
    const char* name;
    // The screen the way starts from, as the road opens it.
    void (*open)();
    void (*take)();
};

class MessengerRestarts final : public MessengerLink {
public:
    void restart() override { ++count; }
    int32_t count = 0;
};

void pressEscapeOnTheFocus()
{
    ASSERT_NE(gumpFocus(), nullptr);
    gumpFocus()->onKey(GumpKey::kEscape);
}

void openCharacterList()
{
    loginScreens().openCharacterSelection();
    loginScreens().addCharacter("Aldric", 0);
    loginScreens().presentCharacterSelection();
    gumpSetFocus(rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection));
}

// The combined list of an older server after the account login: one shard,
// no characters, no start location.
void openShardChoice()
{
    openNewMainMenu();
    loginSession().loginInProgress = true;
    fixture::ServerPacket packet(0x81);
    packet.u8(0).u8(9).fill(5 * 60, 0).u8(1).u8(5).text("Elm", 16).u8(0);
    registerProtocolHandlers();
    dispatchGamePacket(*currentGameConnection(), packet.bytes().data());
}

void showMessageBackToTheMenu()
{
    WaitingMessage message;
    message.text = u"Connection lost";
    message.returnToMenu = true;
    loginScreens().showWaiting(message);
}

void closeTheMessage()
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(GumpKind::WaitingGump)) {
            static_cast<WaitingGump*>(gump)->onCancel();
            return;
        }
    }
    FAIL() << "no message box";
}

void refuseTheAccountForGood()
{
    registerProtocolHandlers();
    const std::vector<uint8_t> denial
        = fixture::ServerPacket(0x82, fixture::ServerPacket::Length::Fixed).u8(kDenialRebuildsMenu).bytes();
    dispatchGamePacket(*currentGameConnection(), denial.data());
}

class WaysBack : public Flow, public testing::WithParamInterface<WayBack> {
protected:
    ~WaysBack() override { clearPacketHandlers(); }

    MessengerRestarts messenger;
    ScopedService<MessengerLink> scopedMessenger { messenger };
};

TEST_P(WaysBack, StartTheMessengerAgainOnce)
{
    test::PacketTap tap;
    makeSession();
    GetParam().open();
    messenger.count = 0;
    GetParam().take();
    EXPECT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_EQ(messenger.count, 1);
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, WaysBack,
    testing::Values(WayBack { "EscapeOnTheAccountLogin", openNewMainMenu, pressEscapeOnTheFocus },
        WayBack { "EscapeOnTheCharacterList", openCharacterList, pressEscapeOnTheFocus },
        WayBack { "BackOnTheShardList", [] { loginScreens().openShardList(); },
            [] { rememberedWindow<ShardListGump>(frontEnd().shardListWindow)->onBack(); } },
        WayBack { "ShardChoiceClosedWithoutAChoice", openShardChoice,
            [] { frontEnd().shardChoice.get()->onRightUp(1, 1); } },
        WayBack { "Logout", [] { }, logoutToMainMenu },
        WayBack { "AMessageThatReturnsToTheMenu", showMessageBackToTheMenu, closeTheMessage },
        WayBack { "AnAccountRefusedForGood", [] { }, refuseTheAccountForGood }),
    [](const testing::TestParamInfo<WayBack>& row) { return std::string(row.param.name); });

// Every way out that tells the server of the disconnect before it closes
// the connection, against a server that has stopped reading: the client's
// packets have filled the kernel's buffers on both ends, and more wait in its
// own queue. The way out gives up on the flush and goes on while the server
// still holds the connection open; the server gives up only much later, and
// then the way out would have frozen the window until it did.
// Sends to a server that reads nothing until the kernel takes no more: the
// last few sends, a while apart, sent nothing, and the client's queue is full.
void fillUntilTheServerTakesNoMore(GameConnection& connection)
{
    static PacketStorage<30000> bulk;
    static const uint8_t filler[29000] = {};
    packetBegin(bulk, 0xAD);
    packetPutBytes(bulk, filler, sizeof filler);
    constexpr int32_t kSendsWithoutRoom = 3;
    for (int32_t withoutRoom = 0; withoutRoom < kSendsWithoutRoom && connection.isOpen();) {
        while (connection.queuePacket(bulk)) { }
        const uint32_t queued = connection.sendFill();
        connection.flush();
        if (connection.sendFill() != queued) {
            withoutRoom = 0;
            continue;
        }
        ++withoutRoom;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

class StalledServer : public Flow, public testing::WithParamInterface<WayBack> { };

TEST_P(StalledServer, LeavingGivesUpOnTheFlushAndGoesOn)
{
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    makeSession();
    loginSession().loginInProgress = true;
    loginSession().loggedIn = true;
    GetParam().open();

    GameConnection* connection = currentGameConnection();
    fillUntilTheServerTakesNoMore(*connection);
    ASSERT_GT(connection->sendFill(), 0u);

    std::atomic<bool> wayOutReturned { false };
    std::atomic<bool> serverGaveUp { false };
    std::thread server([&] {
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!wayOutReturned && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Closed with its bytes unread, the server's end resets the
        // connection, which ends even a blocking send. The main thread
        // touches the tap again only after the join.
        if (!wayOutReturned) {
            serverGaveUp = true;
            tap.hangUp();
        }
    });
    GetParam().take();
    wayOutReturned = true;
    server.join();
    EXPECT_FALSE(serverGaveUp) << "the way out waited until the server hung up";
    EXPECT_FALSE(gameConnectionIsOpen());
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, StalledServer,
    testing::Values(WayBack { "TheIntroButton", [] { }, replayIntro }, WayBack { "Logout", [] { }, logoutToMainMenu }),
    [](const testing::TestParamInfo<WayBack>& row) { return std::string(row.param.name); });

} // namespace
