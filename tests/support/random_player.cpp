#include "support/random_player.h"

#include "app/main_loop.h"
#include "app/main_window.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "support/random_actions.h"
#include "support/thread_cpu_time.h"
#include "support/window_events.h"
#include "support/world_player.h"

#include <algorithm>
#include <cstdio>

namespace test {

namespace {

// The stream of the logins' choices (the steps have their own), and of the
// character list's.
constexpr uint64_t kLoginStream = 2;
constexpr uint64_t kCharacterListStream = 4;
// The share (per mille) of visits to the character list on which the player
// deletes a character instead of playing one (the server refuses, or keeps
// the character: the list stays whole).
constexpr uint32_t kDeleteShare = 150;
// The character list's Delete button, by its art.
constexpr int32_t kDeleteButtonArt = 5530;
// A screen of the front end is acted on only after it has been up this
// long (client milliseconds), and gets at most one action in this time.
constexpr uint32_t kSettleMs = 400;
// A busy box up longer than this is cancelled.
constexpr uint32_t kBusyLimitMs = 20000;
// The first row of the shard list.
constexpr int32_t kFirstShardX = 260;
constexpr int32_t kFirstShardY = 104;
// Out of the world this long after the player's own logout fails the run.
constexpr uint32_t kComebackMs = 60000;
// In the world with no connection this long fails the run.
constexpr uint32_t kDeafLimitMs = 15000;
// No first entry into the world this long after start-up fails the run.
constexpr uint32_t kFirstEntryMs = 120000;
// The quiet time between two steps (client milliseconds).
constexpr int32_t kLeastGapMs = 10;
constexpr int32_t kMostGapMs = 250;
// The client leaves the world this long after the player said a word on
// which the server ends the session, as the server's doing.
constexpr uint32_t kServerEndMs = 15000;
// One login in this many is the stage's game master's.
constexpr uint32_t kGameMasterLogins = 8;

platform::HeadlessWindow& headless(ClientSession& session)
{
    return static_cast<platform::HeadlessWindow&>(session.window);
}

// The time the main thread has run, in milliseconds.
uint64_t mainThreadBusyMs()
{
    return uint64_t(test::threadCpuSeconds() * 1000.0);
}

bool questionShown()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->isVisible() && std::string_view(gump->typeName()) == "YesNo gump")
            return true;
    }
    return false;
}

} // namespace

RandomPlayer::RandomPlayer(RandomPlayerOptions options, std::function<void()> pumpServer, InputJournal& journal)
    : m_options(std::move(options))
    , m_pumpServer(std::move(pumpServer))
    , m_journal(journal)
{
}

RandomPlayer::~RandomPlayer() = default;

void RandomPlayer::started(ClientSession& session)
{
    m_session = &session;
    m_lastTick = platform::clock().tickMs();
    m_mirror = std::make_unique<SdlInputMirror>(headless(session));
    m_timeline = std::make_unique<InputTimeline>(headless(session));
    m_actions = std::make_unique<RandomActions>(m_options.seed, headless(session), *m_mirror, *m_timeline);
    // The pointer's messages are watched as the program takes them, not as
    // they are posted: between the two a pass draws its frame, which puts
    // the menubar back above a window raised since the last one, and the
    // server's answers come in, so the window pressed is the one under the
    // pointer at the take.
    headless(session).watchTaken([this](const platform::WindowMessage& message) { m_checks.messageTaken(message); });
    // The watch starts with the loop: start-up itself is not a pass.
    m_watchdog = std::make_unique<LoopWatchdog>(m_options.hangMs, "the client's main loop");
    m_watchdog->setState("starting up");
}

void RandomPlayer::finished(ClientSession&)
{
    // The shutdown is no pass of the loop.
    m_watchdog.reset();
}

void RandomPlayer::fail(const std::string& reason)
{
    if (m_failure.empty()) {
        m_failure = reason;
        m_failedStep = m_step;
        m_journal.note(m_step, "FAIL: " + reason);
    }
    closeWindow();
}

void RandomPlayer::closeWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_watchdog)
        m_watchdog->setState("closing the window");
    m_timeline->clear();
    m_session->window.postMessage({ platform::MessageKind::Close, 0, 0, 0, 0 });
}

void RandomPlayer::noteWindows()
{
    // A window on the desktop now that was not there at the last update
    // opened since; the newest of them is the window opened last.
    std::vector<GumpHandle> shown;
    for (CGump* gump = gumpListTail(); gump && isValidGump(gump); gump = gump->previous()) {
        if (!isPlayerWindow(*gump))
            continue;
        shown.emplace_back(gump);
        const bool known = std::any_of(m_shownWindows.begin(), m_shownWindows.end(),
            [gump](const GumpHandle& handle) { return handle.get() == gump; });
        if (known)
            continue;
        ++m_reach.windowsByType[windowLabel(*gump)];
        for (int32_t kind = 0; kind < int32_t(GumpKind::Count); ++kind) {
            if (gump->is(GumpKind(kind)))
                ++m_reach.windowsByKind[kind];
        }
        m_lastOpened = GumpHandle(gump);
    }
    m_shownWindows = std::move(shown);
}

void RandomPlayer::updated()
{
    const uint32_t tick = platform::clock().tickMs();
    m_now += tick - m_lastTick;
    m_lastTick = tick;
    if (m_watchdog)
        m_watchdog->beat();
    const auto realNow = std::chrono::steady_clock::now();
    const uint64_t busyMs = mainThreadBusyMs();
    if (m_updatedOnce) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(realNow - m_lastUpdate).count();
        m_longestGapMs = std::max(m_longestGapMs, uint32_t(gap));
        m_longestBusyMs = std::max(m_longestBusyMs, uint32_t(busyMs - m_lastBusyMs));
    }
    const bool stalled = m_updatedOnce && busyMs - m_lastBusyMs > m_options.stallMs;
    m_updatedOnce = true;
    m_lastUpdate = realNow;
    m_lastBusyMs = busyMs;
    // The server answers between passes, always at the same one.
    if (stalled && !m_closing) {
        fail("the main loop made no pass for " + std::to_string(m_longestBusyMs) + " ms of its thread's time");
        return;
    }
    m_pumpServer();
    if (m_closing)
        return;
    noteWindows();
    // What the input handed over at the last update did, as the player sees it.
    // The client area is the client's own (a window made smaller than the
    // game area is raised to it).
    {
        const int32_t width = m_session->mainWindow.clientWidth();
        const int32_t height = m_session->mainWindow.clientHeight();
        if (const std::string noticed = m_checks.updated(width, height); !noticed.empty()) {
            fail(noticed);
            return;
        }
    }

    const bool loggedIn = loginSession().loggedIn;
    if (loggedIn && !m_inWorld) {
        m_inWorld = true;
        if (++m_worldEntries == 1)
            m_firstEntry = realNow;
        m_actions->forgetWorld();
        m_nextStepAt = m_now + 1000;
        if (m_watchdog)
            m_watchdog->setState("in the world");
    } else if (!loggedIn && m_inWorld) {
        leftTheWorld();
        if (m_closing)
            return;
    }

    if (m_worldEntries > 0) {
        const auto inWorldMs
            = std::chrono::duration_cast<std::chrono::milliseconds>(realNow - m_firstEntry).count();
        if (!m_referenceTaken && inWorldMs >= m_options.referenceMs) {
            m_referenceTaken = true;
            if (m_referenceMark)
                m_referenceMark();
        }
        const bool timeUp = m_options.lastStep == 0 && m_options.seconds > 0
            && uint64_t(inWorldMs) >= uint64_t(m_options.seconds) * 1000;
        const bool replayed = m_options.lastStep > 0 && m_step >= m_options.lastStep && m_timeline->empty()
            && m_now >= m_lastStepDone + m_options.settleMs;
        if (timeUp || replayed) {
            m_completed = true;
            if (m_endMark)
                m_endMark();
            closeWindow();
            return;
        }
    }
    if (m_inWorld) {
        ++m_worldLooks;
        worldStep();
    } else {
        frontEndStep();
    }
    m_questionShown = questionShown();
    // Everything due before the next update goes in now.
    m_timeline->run(m_now, tick, m_now + MainLoop::kTickIntervalMs);
    // What the timeline gave this pass is all SDL would have queued.
    m_mirror->flush();
    // Characters typed with Ctrl or Alt held are chords, not text.
    const bool chord = m_mirror->modifiers() & (sdl::kModControl | sdl::kModAlt);
    m_checks.inputHandedOver(chord ? std::u16string() : m_timeline->typedAlone(), m_timeline->handedAny());
}

void RandomPlayer::leftTheWorld()
{
    m_inWorld = false;
    m_leftWorldAt = m_now;
    m_timeline->clear();
    m_actions->releaseAll(m_now);
    m_checks.forget();
    if (m_watchdog)
        m_watchdog->setState("outside the world");
    // The player's own logout answers the question just before; anything
    // else put the player out.
    if (m_questionShown) {
        ++m_reach.ownLogouts;
        m_journal.note(m_step, "left the world by the player's own logout");
        return;
    }
    std::string shown;
    if (WaitingGump* box = findMessage())
        shown = " (the message: \"" + messageText(*box) + "\")";
    // The server ended the session, as the player asked it to.
    if (m_endAskedAt && m_now - m_endAskedAt <= kServerEndMs) {
        m_endAskedAt = 0;
        ++m_reach.serverEnds;
        m_journal.note(m_step, "left the world as the server ended the session" + shown);
        return;
    }
    fail("the client left the world without the player's logout" + shown);
}

void RandomPlayer::worldStep()
{
    if (gameConnectionIsOpen()) {
        m_deafSince = 0;
    } else if (m_deafSince == 0) {
        m_deafSince = m_now;
    } else if (m_now - m_deafSince > kDeafLimitMs) {
        fail("the client stays in the world without a connection");
        return;
    }
    if (m_now < m_nextStepAt || !m_timeline->empty())
        return;
    if (m_options.lastStep > 0 && m_step >= m_options.lastStep)
        return;
    takeStep();
}

void RandomPlayer::takeStep()
{
    ++m_step;
    StepScene scene;
    scene.step = m_step;
    scene.now = m_now;
    int32_t width = 0, height = 0;
    m_session->window.clientSize(width, height);
    const MainWindow& main = m_session->mainWindow;
    const ScreenRect gameArea { main.gameViewOffsetX(), main.gameViewOffsetY(),
        main.gameViewOffsetX() + main.gameWidth(), main.gameViewOffsetY() + main.gameHeight() };
    scene.desktop = readDesktop(width, height, gameArea);
    scene.lastOpened = m_lastOpened;
    scene.gameMaster = !m_options.gmAccount.empty() && loginSession().accountName == m_options.gmAccount;
    if (m_options.showWindowsFrom && m_step >= m_options.showWindowsFrom) {
        std::string shown = "windows:";
        for (size_t i = 0; i < scene.desktop.windows.size(); ++i) {
            const WindowTargets& window = scene.desktop.windows[i];
            const ScreenRect& rect = window.rect;
            shown += " '" + std::string(window.typeName) + "' (" + std::to_string(rect.left) + ","
                + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + "," + std::to_string(rect.bottom)
                + ")" + (int32_t(i) == scene.desktop.modal ? " modal" : "");
        }
        if (CGump* capture = service<GumpPointer>().pointerCapture(); capture && isValidGump(capture))
            shown += std::string("; the pointer captured by '") + capture->typeName() + "'";
        m_journal.note(m_step, shown);
    }
    const StepPlan plan = m_actions->plan(scene);
    ++m_reach.actions[plan.kind];
    if (!plan.word.empty())
        ++m_reach.words[plan.word];
    if (plan.endsSession)
        m_endAskedAt = m_now;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%8.3f s ", double(m_now) / 1000.0);
    m_journal.note(m_step, clock + plan.text);
    // The next step comes a little after this one's input is all in.
    StepRandom random(m_options.seed, 3, m_step);
    m_lastStepDone = std::max(m_timeline->lastAt(), m_now);
    m_nextStepAt = m_lastStepDone + uint64_t(random.between(kLeastGapMs, kMostGapMs));
}

void RandomPlayer::frontEndStep()
{
    if (m_worldEntries == 0 && m_now > kFirstEntryMs) {
        fail("the client did not enter the world within " + std::to_string(kFirstEntryMs / 1000) + " s");
        return;
    }
    if (m_worldEntries > 0 && m_now - m_leftWorldAt > kComebackMs) {
        std::string shown;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->isVisible())
                shown += std::string(shown.empty() ? "" : ", ") + "'" + gump->typeName() + "'";
        }
        fail("the client did not come back into the world within " + std::to_string(kComebackMs / 1000)
            + " s; shown: " + shown);
        return;
    }
    if (m_now < m_nextFrontEndAt)
        return;
    m_nextFrontEndAt = m_now + kSettleMs;
    platform::HeadlessWindow& window = headless(*m_session);
    if (WaitingGump* box = findMessage()) {
        if (box->isBusy()) {
            if (m_busySince == 0)
                m_busySince = m_now;
            if (m_now - m_busySince < kBusyLimitMs)
                return;
        }
        m_busySince = 0;
        ++m_reach.messagesAnswered;
        m_journal.note(m_step, "message answered: " + messageText(*box));
        // Enter presses the box's button (it holds the keyboard focus).
        m_mirror->keyDown(sdl::kReturn);
        m_mirror->keyUp(sdl::kReturn);
        m_checks.inputHandedOver({}, true);
        return;
    }
    m_busySince = 0;
    StepRandom random(m_options.seed, kLoginStream, m_logins);
    if (CGump* question = findGump("DeleteChar gump")) {
        // The deletion's question: Yes.
        for (CGump* child = question->firstChild(); child && isValidGump(child); child = child->next()) {
            if (child->artId() != DeleteCharGump::kYesArt)
                continue;
            const ScreenRect rect = child->screenRect();
            clickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            m_journal.note(m_step, "delete: Yes");
            break;
        }
        m_nextFrontEndAt = m_now + kSettleMs * 3;
        return;
    }
    if (auto* list = static_cast<CharacterSelectionGump*>(findGump("Login gump"))) {
        if (m_watchdog)
            m_watchdog->setState("at the character list");
        StepRandom listRandom(m_options.seed, kCharacterListStream, m_listVisits++);
        if (listRandom.chance(kDeleteShare) && deleteCharacter(*list, listRandom))
            return;
        // Either character of the account.
        // (A refusal may have taken one off the list.)
        const int32_t position = !list->nameAt(1).empty() && random.chance(500) ? 1 : 0;
        TextEntry* entry = list->entry(position);
        if (!entry)
            return;
        const ScreenRect rect = entry->screenRect();
        const int32_t x = (rect.left + rect.right) / 2;
        const int32_t y = (rect.top + rect.bottom) / 2;
        ++m_reach.logins[loginSession().accountName + "/" + list->nameAt(position)];
        m_journal.note(m_step, "login as " + loginSession().accountName + "/" + list->nameAt(position));
        window.postMessage({ platform::MessageKind::MouseMove, 0, 0, x, y });
        for (int i = 0; i < 2; ++i) {
            window.postMessage({ platform::MessageKind::LeftButtonDown, 0, 0, x, y });
            window.postMessage({ platform::MessageKind::LeftButtonUp, 0, 0, x, y });
        }
        m_checks.inputHandedOver({}, true);
        m_nextFrontEndAt = m_now + kSettleMs * 3;
        return;
    }
    if (findGump("ShardList gump")) {
        if (m_watchdog)
            m_watchdog->setState("at the shard list");
        m_journal.note(m_step, "the first shard");
        clickAt(kFirstShardX, kFirstShardY);
        m_nextFrontEndAt = m_now + kSettleMs * 3;
        return;
    }
    if (findGump("MainMenu gump") && !findGump("Splash gump")) {
        AcctLoginGump* login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
        if (!login || !login->isVisible())
            return;
        if (m_watchdog)
            m_watchdog->setState("at the login window");
        typeLogin(*login, random);
    }
}

bool RandomPlayer::deleteCharacter(CharacterSelectionGump& list, StepRandom& random)
{
    // Either character, selected by a click on its entry; then the list's
    // Delete button.
    const int32_t position = !list.nameAt(1).empty() && random.chance(500) ? 1 : 0;
    TextEntry* entry = list.entry(position);
    CGump* button = nullptr;
    for (CGump* child = list.firstChild(); child && isValidGump(child); child = child->next()) {
        if (child->artId() == kDeleteButtonArt)
            button = child;
    }
    if (!entry || !button)
        return false;
    const ScreenRect rect = entry->screenRect();
    clickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const ScreenRect buttonRect = button->screenRect();
    clickAt((buttonRect.left + buttonRect.right) / 2, (buttonRect.top + buttonRect.bottom) / 2, kSettleMs);
    ++m_reach.deletions;
    m_journal.note(m_step, "delete " + list.nameAt(position));
    m_nextFrontEndAt = m_now + kSettleMs * 3;
    return true;
}

void RandomPlayer::clickAt(int32_t x, int32_t y, uint32_t afterMs)
{
    // A click as a hand makes it: the button stays down a moment.
    m_timeline->message(m_now + afterMs, { platform::MessageKind::MouseMove, 0, 0, x, y });
    m_timeline->message(m_now + afterMs, { platform::MessageKind::LeftButtonDown, 0, 0, x, y });
    m_timeline->message(m_now + afterMs + 120, { platform::MessageKind::LeftButtonUp, 0, 0, x, y });
}

void RandomPlayer::typeLogin(AcctLoginGump& login, StepRandom& random)
{
    TextEntry* accountEntry = login.accountEntry();
    TextEntry* passwordEntry = login.passwordEntry();
    if (!accountEntry || !passwordEntry)
        return;
    // Now and then the stage's game master, else the account with two
    // characters: typed into the window's fields as a hand types them, over
    // whatever the window remembered, and sent with Enter.
    const bool master = !m_options.gmAccount.empty() && random.chance(1000 / kGameMasterLogins);
    const std::string account = master ? m_options.gmAccount : "tester";
    const std::string password = master ? "any" : "secret";
    m_journal.note(m_step, "account " + account + ", typed");
    ++m_logins;
    uint64_t at = m_actions->typeInto(m_now, accountEntry->screenRect(), login.accountText().size(), account);
    at = m_actions->typeInto(at + 150, passwordEntry->screenRect(), login.passwordText().size(), password);
    // The player looks before pressing Enter: the fields read what he typed.
    const GumpHandle window(&login);
    m_timeline->call(at + 100, [this, window, account, password] {
        auto* shown = static_cast<AcctLoginGump*>(window.get());
        if (shown && (shown->accountText() != account || shown->passwordText() != password))
            fail("the login window reads \"" + shown->accountText() + "\" and a password of "
                + std::to_string(shown->passwordText().size()) + " characters after \"" + account
                + "\" and a password of " + std::to_string(password.size()) + " were typed");
    });
    m_actions->pressKey(at + 200, sdl::kReturn.code, sdl::kReturn.scancode);
    m_nextFrontEndAt = at + 200 + kSettleMs * 3;
}

} // namespace test
