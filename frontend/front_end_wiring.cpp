/*
 * Wires the front end's gumps to the login protocol: FrontEndScreens implements LoginScreens over
 * the windows remembered in frontEnd(), and FrontEndRecord implements the FrontEnd service the
 * waiting box calls back into. Both are function-local statics, so the pointers installFrontEnd
 * registers stay valid for the program's life. Windows are reached through GumpHandle records, and
 * the code treats a handle that reads null as a window already gone. uninstallFrontEnd clears only
 * the FrontEnd and LoginScreens registrations.
 */
#include "frontend/front_end_wiring.h"

#include "audio/video_playback.h"
#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "data/settings_registry.h"
#include "frontend/character_selection.h"
#include "frontend/feature_flags.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_flow.h"
#include "frontend/front_end_shell.h"
#include "frontend/front_end_state.h"
#include "frontend/igr_sessions.h"
#include "frontend/main_menu.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "frontend/splash_gump.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "protocol/session_packets.h"
#include "text/localization.h"

#include <algorithm>
#include <vector>

namespace {

// A shard list the server replaced by a newer one is no choice the player
// cancelled: it closes quietly, so that the road and its login connection
// go on with the newer list.
void closeReplacedList(ScrollChoiceGump* list, CGump* window)
{
    // Without a list the window still closes, just without the quiet flag.
    if (list)
        list->setQuietClose(true);
    closeGump(window);
}

CGump* coveredGump(CoveredWindow covered)
{
    FrontEndRecords& records = frontEnd();
    // Maps the protocol's enum onto the remembered window a message box covers; the trailing
    // return covers a value outside the listed cases.
    switch (covered) {
    case CoveredWindow::None:
        return nullptr;
    case CoveredWindow::LoginWindow:
        return records.loginWindow.get();
    case CoveredWindow::MainMenu:
        return records.mainMenu.get();
    case CoveredWindow::CharacterSelection:
        return records.characterSelection.get();
    }
    return nullptr;
}

CharacterSelectionGump* selection()
{
    return rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
}

// The box's button after the login completed: it enters the world.
void enterWorldFromBox(CGump* box)
{
    closeGump(box);
    enterGameWorld();
}

class FrontEndScreens final : public LoginScreens {
public:
    bool isWaitingShown() override
    {
        // Only the progress box counts here; the server's message boxes are reported by
        // isMessageShown.
        WaitingGump* box = currentWaiting();
        return box && box->isVisible();
    }
    void deleteWaiting() override { deleteCurrentWaiting(); }
    bool isMessageShown() override
    {
        // One visible box suffices; closed or hidden entries are skipped, since the list is pruned
        // only in showWaiting.
        for (const ShownMessage& shown : m_messages) {
            if (CGump* box = shown.box.get(); box && box->isVisible())
                return true;
        }
        return false;
    }
    void closeFrontEndBoxes() override
    {
        // The progress box goes too, then the questions and notices; the :: prefix reaches the
        // free function instead of recursing into this override.
        deleteCurrentWaiting();
        ::closeFrontEndBoxes();
    }
    void showWaiting(const WaitingMessage& message) override
    {
        // A server may send what makes these boxes again and again: the same
        // message brings its box forward, with the keys as a new box would
        // take them, and no more than a few are up at once (the oldest goes
        // first).
        std::erase_if(m_messages, [](const ShownMessage& shown) { return !shown.box; });
        // Closed boxes were pruned just above, so each handle here is live, and their places no
        // longer count toward the limit of four.
        for (const ShownMessage& shown : m_messages) {
            // A match needs text, covered window, size, return-to-menu and busy state all equal;
            // the same text over a different covered window makes a second box.
            if (sameMessage(shown.message, message)) {
                CGump* box = shown.box.get();
                box->bringToFront(false);
                // Made modal and focused again as on creation, so the keys go to this box rather
                // than to whatever took them since.
                gumpSetModal(box);
                gumpSetFocus(box);
                return;
            }
        }
        // With four boxes up, a fifth drops the front entry, the oldest because new boxes are
        // appended; the entry leaves the list before its box is closed.
        if (m_messages.size() >= kMaxServerMessages) {
            CGump* oldest = m_messages.front().box.get();
            m_messages.erase(m_messages.begin());
            closeGump(oldest);
        }
        WaitingGump::Options options;
        options.covered = coveredGump(message.covered);
        options.busy = message.busy;
        options.large = message.large;
        options.returnToMenu = message.returnToMenu;
        auto* box = new WaitingGump(message.text, options);
        gumpSetModal(box);
        gumpLink(box, nullptr);
        // The message is kept by value beside the handle, so later calls compare against it after
        // the caller's copy is gone.
        m_messages.push_back({ GumpHandle(box), message });
    }
    // The message the server put up last, while it shows, takes the
    // world's entry on its button: the player reads it first. Otherwise the
    // progress box does.
    void enterWorldOnWaitingButton() override
    {
        WaitingGump* box = nullptr;
        // The loop keeps overwriting, so the last visible entry wins, which is the newest-created
        // box still showing.
        for (const ShownMessage& shown : m_messages) {
            if (CGump* message = shown.box.get(); message && message->isVisible())
                box = static_cast<WaitingGump*>(message);
        }
        if (!box)
            box = currentWaiting();
        if (!box)
            return;
        // When the box has no child, the button is left alone.
        if (auto* button = static_cast<Button*>(box->firstChild())) {
            button->setCallback(enterWorldFromBox);
            button->setVisible(true);
        }
    }

    void leaveWorldOnWaitingButton() override
    {
        // The progress box and every remembered message box, visible or hidden, switch to
        // returning to the menu.
        if (WaitingGump* box = currentWaiting())
            box->setReturnToMenu(true);
        for (const ShownMessage& shown : m_messages) {
            if (CGump* box = shown.box.get())
                static_cast<WaitingGump*>(box)->setReturnToMenu(true);
        }
    }

    bool hasLoginWindow() override { return bool(frontEnd().loginWindow); }
    void hideLoginWindow() override
    {
        if (CGump* login = frontEnd().loginWindow.get())
            login->setVisible(false);
    }
    void focusLoginWindow() override
    {
        auto* login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
        // Focus moves to the account entry only when nothing holds focus, so a player typing in
        // another gump keeps it.
        if (login && !gumpFocus())
            gumpSetFocus(login->accountEntry());
    }

    void openShardList() override
    {
        FrontEndRecords& records = frontEnd();
        // A list already up is closed quietly before the new one is made, so only one shard list
        // window is remembered at a time.
        if (ShardListGump* shown = rememberedWindow<ShardListGump>(records.shardListWindow))
            closeReplacedList(shown->list(), shown);
        auto* window = new ShardListGump();
        gumpLink(window, nullptr);
        records.shardListWindow = GumpHandle(window);
        addMainMenuButtons(*window);
    }
    bool isShardListShown() override
    {
        ShardListGump* window = rememberedWindow<ShardListGump>(frontEnd().shardListWindow);
        return window && window->isVisible();
    }
    void openShardChoice() override
    {
        FrontEndRecords& records = frontEnd();
        if (CGump* shown = records.shardChoice.get())
            closeReplacedList(static_cast<ScrollChoiceGump*>(shown), shown);
        auto* list = new ScrollChoiceGump(records.mainMenu.get(), 3500, 100, 100, 100, 100, nullptr, false, false);
        list->setChoosesShard(true);
        // Shards with an empty name are left out, so the list can hold fewer items than
        // shardList().shards; each item is keyed by the shard's id.
        for (const ShardEntry& shard : shardList().shards) {
            if (!shard.name.empty())
                list->addItem(shard.id, shard.name, 0);
        }
        list->redrawList();
        gumpLink(list, nullptr);
        // Being modal, the choice holds input until the player picks or cancels.
        gumpSetModal(list);
        records.shardChoice = GumpHandle(list);
    }

    bool isShardChoiceShown() override
    {
        CGump* list = frontEnd().shardChoice.get();
        return list && list->isVisible();
    }
    bool hasCharacterSelection() override { return bool(frontEnd().characterSelection); }
    bool isCharacterSelectionShowing(const std::vector<ListedCharacter>& characters) override
    {
        CharacterSelectionGump* window = selection();
        // A match needs the same count and, position by position, the same key and name; e.g. the
        // same characters in a different order count as different.
        if (!window || !window->isVisible() || window->characterCount() != int32_t(characters.size()))
            return false;
        for (size_t position = 0; position < characters.size(); ++position) {
            if (window->keyAt(int32_t(position)) != characters[position].key
                || window->nameAt(int32_t(position)) != characters[position].name)
                return false;
        }
        return true;
    }
    void openCharacterSelection() override
    {
        FrontEndRecords& records = frontEnd();
        // A new list ends any creation in progress (the server answers a
        // create request with the account's list).
        service<CharacterCreation>().closeCreationWindows();
        // The old window, if any, closes before a hidden new one replaces the record; it stays
        // hidden until presentCharacterSelection or showCharacterSelection shows it.
        closeGump(records.characterSelection.get());
        auto* window = new CharacterSelectionGump();
        window->setVisible(false);
        gumpLink(window, nullptr);
        records.characterSelection = GumpHandle(window);
    }
    void closeCharacterSelection() override { closeGump(frontEnd().characterSelection.get()); }
    void addCharacter(const std::string& name, int32_t key) override
    {
        if (CharacterSelectionGump* window = selection())
            window->addCharacter(name, key);
    }
    void removeCharacter(int32_t key) override
    {
        if (CharacterSelectionGump* window = selection())
            window->removeCharacter(key);
    }
    void removeSelectedCharacter() override
    {
        CharacterSelectionGump* window = selection();
        if (!window)
            return;
        const int32_t position = window->selectedPosition();
        // The selected character is removed by its key, then the one before it is selected,
        // clamped at 0; e.g. removing position 2 selects 1, removing position 0 selects 0.
        window->removeCharacter(window->keyAt(position));
        window->selectPosition(std::max(position - 1, 0));
    }
    void presentCharacterSelection() override
    {
        CharacterSelectionGump* window = selection();
        if (!window)
            return;
        // An empty account goes straight to new character creation instead of showing an empty
        // list.
        if (window->characterCount() == 0) {
            window->onNewCharacter();
            return;
        }
        window->setVisible(true);
        window->bringToFront(false);
        gumpSetFocus(window);
    }
    void showCharacterSelection() override
    {
        if (CharacterSelectionGump* window = selection())
            window->setVisible(true);
    }
    void playSelectedCharacter() override
    {
        if (CharacterSelectionGump* window = selection())
            window->onPlay();
    }

    void closeWindowsForLoginError() override
    {
        FrontEndRecords& records = frontEnd();
        // Closes the progress box, shard choice, creation windows and shard list; the main menu,
        // login window and character selection are left as they are.
        deleteCurrentWaiting();
        closeGump(records.shardChoice.get());
        service<CharacterCreation>().closeCreationWindows();
        closeGump(records.shardListWindow.get());
    }
    void closeAllButPersistent() override { gumpCloseAllButPersistent(); }
    void openMainMenu() override { openNewMainMenu(); }
    // Unlike openMainMenu, this waits for the next gump update and reuses a menu that is already
    // up.
    void showMainMenu() override { showMainMenuAfterDrawing(); }
    void logoutToMainMenu() override { ::logoutToMainMenu(); }
    void quitGame() override { ::quitGame(); }

private:
    // The message boxes shown for the road, with what each shows.
    struct ShownMessage {
        GumpHandle box;
        WaitingMessage message;
    };
    static constexpr size_t kMaxServerMessages = 4;

    static bool sameMessage(const WaitingMessage& a, const WaitingMessage& b)
    {
        return a.text == b.text && a.covered == b.covered && a.large == b.large && a.returnToMenu == b.returnToMenu
            && a.busy == b.busy;
    }

    std::vector<ShownMessage> m_messages;
};

// What the waiting box asks of the front end.
class FrontEndRecord final : public FrontEnd {
public:
    void logoutToMainMenu() override { ::logoutToMainMenu(); }
    void forgetWaitingGump(CGump* gump) override
    {
        // The record is cleared only when it still names this gump, so a newer waiting box
        // recorded since is not forgotten.
        if (frontEnd().waiting.get() == gump)
            frontEnd().waiting = GumpHandle();
    }
};

FrontEndScreens& screens()
{
    // Built on first use and shared by every caller, so the pointer given to installLoginScreens
    // keeps pointing at the same object.
    static FrontEndScreens instance;
    return instance;
}

FrontEndRecord& record()
{
    static FrontEndRecord instance;
    return instance;
}

} // namespace

LoginScreens& frontEndLoginScreens() { return screens(); }

void installFrontEnd()
{
    installLoginScreens(&screens());
    installIgrSessions(&igrSessionManager());
    installService<FrontEnd>(&record());
    installAnimSetRule();
    // A password remembered by an earlier run is offered once.
    FrontEndRecords& records = frontEnd();
    // Any nonzero setting turns remembering on.
    records.rememberPassword = settings().getBoolSetting(u"RememberAcctPW") != 0;
    // Without remembering, the session's password is left untouched.
    if (records.rememberPassword)
        loginSession().password = configValues().accountPassword;
}

void uninstallFrontEnd()
{
    // The IGR sessions and the animation set rule stay installed.
    installService<FrontEnd>(nullptr);
    installLoginScreens(nullptr);
}

void showStartupSplash()
{
    // The picture follows the language code and feature word as they stand at this call; the
    // callback ignores its argument and starts the intro.
    showSplashGump(splashPictureFor(getLanguageCode(), serverFeatures()), kStartupSplashMs,
        [](int32_t) { startIntroAfterSplash(); });
}
