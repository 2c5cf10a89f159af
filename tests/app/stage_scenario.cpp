/*
 * Drives a headless client through scripted steps against a local test shard server and records
 * the game packets the server receives. StageLog stores every packet under a mutex and hands it to
 * the stage for an answer. StageScenario keeps a list of named steps, each an optional act and a
 * done check; updated() runs on every client frame, runs the act once, then polls done until it
 * passes or the step time limit closes the window. The playStageScenario variants set up the fast
 * clock, the server and any messenger or translator, then run the client and exit the process with
 * its code.
 */
#include "stage_scenario.h"

#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "data/server_config_store.h"
#include "fixtures/server_packet.h"
#include "fixtures/sample_scene.h"
#include "frontend/character_selection.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "platform/clock.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/loopback_delivery.h"
#include "support/shown_picture.h"
#include "support/stage_messenger.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "windows/container_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "world/cell_picking.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <cstdio>
#include <set>
#include <string_view>
#include <unistd.h>

namespace app_test {

namespace {

using platform::MessageKind;

// The clock runs five times faster than real time, as in the play session.
constexpr uint32_t kSpeedUp = 5;
// A state counts as settled only after it has held for more than this many updates in a row, so
// seven true checks in a row.
constexpr int32_t kSettleUpdates = 6;
// Step time limit on the platform clock; a step whose done is still false this long after its act
// or its last server send ends the run.
constexpr uint32_t kStepLimitMs = 30000;
// Least gap between repeats of an actOnScreen action, so a lost click is tried again but not on
// every frame.
constexpr uint32_t kRetryMs = 4000;
// The grid of game-area points tried when looking for an object.
constexpr int32_t kPickStep = 3;
// How long the servers pumped on the client's thread wait, in real time,
// for loopback to carry what was sent.
constexpr uint32_t kDeliveryLimitMs = 500;
// A scheduled message is taken by the first frame after it is due.
constexpr uint32_t kFrameSlackMs = 100;
// More colours than this in the game area: the world is drawn there.
constexpr size_t kDrawnColours = 64;

// Returns the first gump in list order whose type name matches, shown or not. The walk stops at
// the first gump isValidGump rejects.
CGump* findGumpNamed(const char* name)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string(gump->typeName()) == name)
            return gump;
    }
    return nullptr;
}

// Same walk as findGumpNamed, but only a visible gump matches, so a hidden gump of that type is
// skipped.
CGump* findShownGumpNamed(const char* name)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string(gump->typeName()) == name && gump->isVisible())
            return gump;
    }
    return nullptr;
}

// The buttons of the own paperdoll and of the question, by their art.
constexpr int32_t kLogoutArt = 2009;
// Both art numbers are matched against a button's up art in childButtonWithArt.
constexpr int32_t kYesArt = 2074;

} // namespace

// Each game packet the server gets is copied into the log under the lock first, and the lock is
// released before the stage builds its answer, so readers on the client's thread are never held up
// by stage work.
void StageLog::attach(test::TestShardServer& server, test::StageWorld& stage)
{
    stage.attachTo(server);
    server.setGamePacketHook([this, &stage](const test::WirePacket& packet) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_packets.push_back(packet);
        }
        return stage.answer(packet);
    });
}

size_t StageLog::total() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_packets.size();
}

// A negative subCommand counts every packet with this id. Otherwise bytes 3 and 4 are read
// big-endian: bytes 0x00 and 0x13 give 19. Packets shorter than five bytes never match.
size_t StageLog::count(uint8_t id, int32_t subCommand) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t found = 0;
    for (const test::WirePacket& packet : m_packets) {
        if (packet.empty() || packet[0] != id)
            continue;
        if (subCommand >= 0 && (packet.size() < 5 || ((packet[3] << 8) | packet[4]) != subCommand))
            continue;
        ++found;
    }
    return found;
}

// Searches from the newest packet back; returns an empty packet when no packet has this id.
test::WirePacket StageLog::last(uint8_t id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto packet = m_packets.rbegin(); packet != m_packets.rend(); ++packet) {
        if (!packet->empty() && (*packet)[0] == id)
            return *packet;
    }
    return {};
}

std::vector<test::WirePacket> StageLog::all(uint8_t id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<test::WirePacket> found;
    for (const test::WirePacket& packet : m_packets) {
        if (!packet.empty() && packet[0] == id)
            found.push_back(packet);
    }
    return found;
}

// Takes the newest 0x12 packet and keeps bytes 4 up to, but not including, the last byte. A
// 10-byte packet gives 5 characters. With four bytes or fewer the result is empty.
std::string StageLog::lastCommandText() const
{
    const test::WirePacket command = last(0x12);
    return command.size() > 4 ? std::string(command.begin() + 4, command.end() - 1) : std::string();
}

StageScenario::StageScenario(test::StageWorld& stage)
    : m_stage(stage)
{
}

// Steps run in the order they are added: main menu steps, then login, then the scenario's own
// steps.
void StageScenario::started(ClientSession& session)
{
    m_session = &session;
    addMainMenuSteps();
    addLoginSteps();
    addSteps();
    m_stepStart = platform::clock().tickMs();
}

// Called on every client frame. The servers are pumped before the ended check, so they keep
// running while the closing message is handled.
void StageScenario::updated()
{
    pumpServers();
    if (m_ended || m_index >= m_steps.size())
        return;
    const uint32_t now = platform::clock().tickMs();
    SessionStep& current = m_steps[m_index];
    if (!m_acted) {
        // A step acts once the last click's button is back up.
        if (int32_t(now - m_buttonUpAt) < 0)
            return;
        m_acted = true;
        if (current.act)
            current.act();
        // The step's time runs from the end of its act, however slow that was.
        m_stepStart = platform::clock().tickMs();
        return;
    }
    // The step's time runs from when the server sent what its act gave it:
    // a large batch keeps the server thread busy in real time while the
    // game clock runs on.
    if (m_server && m_server->sendingSoon())
        m_stepStart = now;
    // Moving on clears the act flag, the retry time and the settle counter, so the next step
    // starts with no history.
    if (current.done()) {
        ++m_index;
        m_acted = false;
        m_actedAt = 0;
        m_settle = 0;
        m_stepStart = now;
        return;
    }
    // On time-out, every gump is listed, even those isValidGump would reject, to show where the
    // client was, and the window is closed to end the run.
    if (now - m_stepStart > kStepLimitMs) {
        std::fprintf(stderr, "stuck at: %s\n", current.name);
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            std::fprintf(stderr, "  gump %s %s\n", gump->typeName(), gump->isVisible() ? "shown" : "hidden");
        m_ended = true;
        post({ MessageKind::Close, 0, 0, 0, 0 });
    }
}

void StageScenario::step(const char* name, std::function<void()> act, std::function<bool()> done)
{
    m_steps.push_back({ name, std::move(act), std::move(done) });
}

void StageScenario::say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

platform::HeadlessWindow& StageScenario::window()
{
    return static_cast<platform::HeadlessWindow&>(m_session->window);
}

void StageScenario::type(const std::string& text) { test::typeText(window(), text); }
// Only click records when its button is released; a step that follows a click waits for that
// before acting. The frame slack adds the time for the first frame after the release to take it.
void StageScenario::click(int32_t x, int32_t y)
{
    test::clickAt(window(), x, y);
    m_buttonUpAt = platform::clock().tickMs() + test::kClickPressMs + kFrameSlackMs;
}
// A double click does not move m_buttonUpAt, so the next act is not held back by it.
void StageScenario::doubleClick(int32_t x, int32_t y) { test::doubleClickAt(window(), x, y); }
void StageScenario::moveTo(int32_t x, int32_t y) { post({ MessageKind::MouseMove, 0, 0, x, y }); }

// The pointer is moved first so the right button goes down over the target.
void StageScenario::rightClick(int32_t x, int32_t y)
{
    post({ MessageKind::MouseMove, 0, 0, x, y });
    post({ MessageKind::RightButtonDown, 2, 0, x, y });
    post({ MessageKind::RightButtonUp, 0, 0, x, y });
}

// Queues a fixed-length 0xD1 packet carrying the byte 1, for the server to send to the client.
void StageScenario::confirmSettingsUpload()
{
    m_server->sendToWorldSoon({ fixture::ServerPacket(0xD1, fixture::ServerPacket::Length::Fixed).u8(1).bytes() });
}

// The first step closes the window once and waits until the config store reports a quit is
// pending. The second step's done is never true, so the run ends by the close or else by the step
// limit.
void StageScenario::addCloseTheServerConfirms()
{
    step("one close of the window", [this] { post({ platform::MessageKind::Close, 0, 0, 0, 0 }); },
        [this] { return settled(serverConfigStore().isQuitPending()); });
    step("the server's confirmation", [this] { confirmSettingsUpload(); }, [] { return false; });
}

// Counts done checks in a row where shown held; any false resets it to zero. The counter is shared
// by the step and cleared when the step advances.
bool StageScenario::settled(bool shown)
{
    m_settle = shown ? m_settle + 1 : 0;
    return m_settle > kSettleUpdates;
}

// The settle count is updated on every call, even while the retry gap holds the action back. A
// zero m_actedAt means the step has not acted yet, so the first settled check acts at once.
void StageScenario::actOnScreen(bool shown, const std::function<void()>& action)
{
    const uint32_t now = platform::clock().tickMs();
    if (!settled(shown) || (m_actedAt && now - m_actedAt < kRetryMs))
        return;
    m_actedAt = now;
    action();
}

// Looks for a screen point of the object on a grid of kPickStep pixels over the game area; x and y
// are set by worldObjectPoint.
void StageScenario::findOnScreen(uint32_t serial, int32_t& x, int32_t& y)
{
    test::worldObjectPoint(findObjectBySerial(serial), m_session->mainWindow.gameWidth(),
        m_session->mainWindow.gameHeight(), kPickStep, x, y);
}

// Offsets are local to the gump; with no gump they are passed back unchanged as screen
// coordinates.
void StageScenario::pointOf(CGump* gump, int32_t dx, int32_t dy, int32_t& x, int32_t& y)
{
    x = dx;
    y = dy;
    if (gump)
        gump->localToScreen(x, y);
}

void StageScenario::addLoginSteps()
{
    step("the main menu", nullptr, [this] {
        // Acts only once the main menu is up and the splash is gone, then clicks the account entry
        // and types the login.
        actOnScreen(findGumpNamed("MainMenu gump") && !findGumpNamed("Splash gump"), [this] {
            click(420, 357);
            typeLogin();
        });
        // An edit server lists the characters at once, with no shard list.
        return findGumpNamed("ShardList gump") || findGumpNamed("Login gump");
    });
    step("the shard list", nullptr, [this] {
        actOnScreen(findGumpNamed("ShardList gump") != nullptr, [this] { click(260, 104); });
        return findGumpNamed("Login gump") != nullptr;
    });
    step("the character list", nullptr, [this] {
        auto* list = static_cast<CharacterSelectionGump*>(findGumpNamed("Login gump"));
        // Waits for the character list to hold entry 1 before double-clicking it; done is the
        // login session reporting a login.
        actOnScreen(list && list->entry(1), [this] { doubleClickCharacter(1); });
        return loginSession().loggedIn;
    });
    addEnteringSteps("entering the world", "the world shown");
}

void StageScenario::addEnteringSteps(const char* entering, const char* shown)
{
    // Done only after the player with the scene's serial and the scene backpack have stayed
    // present for the settle count.
    step(entering, nullptr, [this] {
        const PlayerMobile* self = player();
        return settled(loginSession().loggedIn && self && self->serial == fixture::kScenePlayerSerial
            && findObjectBySerial(fixture::kSceneBackpackSerial));
    });
    // Objects are picked where they were drawn: the world must be shown.
    step(shown, nullptr, [this] { return shownColours() > kDrawnColours; });
}

// Double-clicks the middle of the entry's screen rectangle; nothing happens when the list or entry
// is missing.
void StageScenario::doubleClickCharacter(int32_t character)
{
    auto* list = static_cast<CharacterSelectionGump*>(findGumpNamed("Login gump"));
    if (!list || !list->entry(character))
        return;
    const ScreenRect rect = list->entry(character)->screenRect();
    doubleClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void StageScenario::addLogOutSteps()
{
    addLogOutQuestionSteps();
    // Answers yes to the question and waits until the main menu has shown steadily with the login
    // session cleared.
    step("back at the main menu",
        [this] { clickMiddleOf(childButtonWithArt(findShownGumpNamed("YesNo gump"), kYesArt)); },
        [this] { return settled(findShownGumpNamed("MainMenu gump") && !loginSession().loggedIn); });
}

void StageScenario::addLogOutQuestionSteps()
{
    // Clicked again now and then, as a player would, until the paperdoll
    // stands: a machine loaded to its limit once let a single click pass
    // with no paperdoll in the step's time.
    step("the paperdoll for the log-out", nullptr, [this] {
        // Done once the own paperdoll exists; until then the menubar's paperdoll button is
        // clicked, at most once every kRetryMs.
        if (player() && findPaperdoll(*player()))
            return true;
        CGump* bar = gumpManager().menubar;
        actOnScreen(isValidGump(bar),
            [this, bar] { clickMiddleOf(static_cast<Menubar*>(bar)->button(kMenubarPaperdoll)); });
        return false;
    });
    step("the log-out question",
        [this] { clickMiddleOf(childButtonWithArt(findPaperdoll(*player()), kLogoutArt)); },
        [] { return findShownGumpNamed("YesNo gump") != nullptr; });
}

void StageScenario::addLogInAgainSteps(const std::string& typed, int32_t character)
{
    // The account entry, clicked past its end, keeps the name the menu
    // shows.
    step("the account again",
        [this, typed] {
            click(530, 357);
            type(typed);
        },
        [] { return findGumpNamed("ShardList gump") != nullptr; });
    step("the shard again", [this] { click(260, 104); }, [] { return findGumpNamed("Login gump") != nullptr; });
    step("the character again", [this, character] { doubleClickCharacter(character); },
        [] { return loginSession().loggedIn; });
    addEnteringSteps("entering the world again", "the world shown again");
}

// Looks only at direct children of the window and returns the first button with this up art, or
// null.
Button* StageScenario::childButtonWithArt(CGump* window, int32_t upArt)
{
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == upArt)
            return static_cast<Button*>(child);
    }
    return nullptr;
}

// Scans a 4-pixel grid starting 4 pixels in from the top left. The first pass needs the hit test
// to return the gump itself. The second also accepts a child whose parents reach the gump before
// any button.
void StageScenario::rightClickFace(CGump* gump)
{
    if (!gump || !isValidGump(gump))
        return;
    // The gump's own face first; a window its panes cover whole, on a pane
    // that is not a button (the panes pass the right button up).
    const ScreenRect rect = gump->screenRect();
    for (bool own : { true, false })
        for (int32_t y = rect.top + 4; y < rect.bottom; y += 4)
            for (int32_t x = rect.left + 4; x < rect.right; x += 4) {
                CGump* hit = gumpHitTest(x, y, nullptr, true);
                bool inside = hit == gump;
                for (CGump* up = hit; !own && !inside && up && !up->is(GumpKind::Button); up = up->parent())
                    inside = up == gump;
                if (inside) {
                    rightClick(x, y);
                    return;
                }
            }
}

void StageScenario::doubleClickOnScreen(uint32_t serial)
{
    int32_t x = 0, y = 0;
    findOnScreen(serial, x, y);
    doubleClick(x, y);
}

// Clicks the centre of the gump's screen rectangle; a null gump is ignored.
void StageScenario::clickMiddleOf(CGump* gump)
{
    if (!gump)
        return;
    const ScreenRect rect = gump->screenRect();
    click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

CGump* StageScenario::pointerMenu()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string_view(gump->typeName()) == "pointer menu")
            return gump;
    }
    return nullptr;
}

void StageScenario::clickPointerMenuLine(std::u16string_view label)
{
    CGump* menu = pointerMenu();
    if (!menu || !menu->firstChild())
        return;
    TextList* list = static_cast<PopupList*>(menu->firstChild())->list();
    int32_t top = -list->scrollPos();
    for (const TextListLine& line : list->lines()) {
        if (line.text == label) {
            int32_t x = 0, y = 0;
            pointOf(list, list->width() / 2, top + line.height / 2, x, y);
            click(x, y);
            return;
        }
        top += line.height;
    }
}

// Counts distinct 16-bit pixel values in the top-left game-area rectangle, clipped to the
// picture's size. With keepAs set, the picture is also saved under that name.
size_t StageScenario::shownColours(const char* keepAs)
{
    const test::ShownPicture picture = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    if (keepAs)
        test::keepPicture(picture, keepAs);
    std::set<uint16_t> colours;
    for (int32_t y = 0; y < m_session->mainWindow.gameHeight() && y < picture.height; ++y)
        for (int32_t x = 0; x < m_session->mainWindow.gameWidth() && x < picture.width; ++x)
            colours.insert(picture.at(x, y));
    return colours.size();
}

// Opening the paperdoll by double-clicking the player where it is drawn needs the world to be
// shown first.
void StageScenario::addOpenBackpackSteps()
{
    step(
        "the paperdoll", [this] { doubleClickOnScreen(fixture::kScenePlayerSerial); },
        [] { return player() && findPaperdoll(*player()); });
    step("the backpack",
        [this] {
            // Scans the paperdoll row by row for the first point whose slot is the backpack layer,
            // and double-clicks 2 pixels right and below it on screen.
            PaperdollGump* doll = findPaperdoll(*player());
            // A point of the backpack's picture on the paperdoll.
            for (int32_t y = 0; y < doll->height(); ++y) {
                for (int32_t x = 0; x < doll->width(); ++x) {
                    if (doll->itemSlotAt(x, y, true) == Mobile::kBackpackLayer) {
                        doubleClick(doll->x() + x + 2, doll->y() + y + 2);
                        return;
                    }
                }
            }
        },
        [] {
            Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
            return pack && pack->isContainer() && findContainerGump(static_cast<ContainerItem&>(*pack));
        });
}

// Done runs on the step's first check after its empty act, marks the scenario ended and posts a
// close, so no later step runs.
void StageScenario::addQuitStep()
{
    step("quitting", nullptr, [this] {
        m_ended = true;
        post({ MessageKind::Close, 0, 0, 0, 0 });
        return true;
    });
}

// Runs with the stage's default shard config.
[[noreturn]] void playStageScenario(const std::string& directory, test::StageWorld& stage, StageLog& log,
    StageScenario& scenario)
{
    playStageScenario(directory, stage, log, scenario, test::stageShardConfig());
}

[[noreturn]] void playStageScenarioWithMessenger(const std::string& directory, test::StageWorld& stage,
    StageLog& log, StageScenario& scenario, const test::TestShardConfig& config)
{
    // The scoped clock makes platform::clock() return this fast clock for the whole run.
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    test::StageMessenger messenger;
    // Exit code 3 means a server or the messenger could not listen.
    if (!server.isListening() || !messenger.isListening())
        _exit(3);
    // The stage is linked to the messenger before the hook is attached, so the first answer can
    // already use it.
    stage.linkMessenger(&messenger);
    log.attach(server, stage);
    scenario.attachServer(server);
    const int code = test::runClientAgainstServer(
        server, directory, scenario, "UserCentral=127.0.0.1," + std::to_string(messenger.port()) + "\n");
    // _exit does not flush stdio buffers, so buffered output is written out here first.
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void playStageScenarioWithTranslator(const std::string& directory, test::StageWorld& stage,
    StageLog& log, StageScenario& scenario, test::TestServerPeer& translator, bool automatic)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    if (!server.isListening() || !translator.isListening())
        _exit(3);
    log.attach(server, stage);
    scenario.attachServer(server);
    // The client's settings turn the translation server on, pick automatic mode from the flag, and
    // point it at the translator's local port.
    const int code = test::runClientAgainstServer(server, directory, scenario,
        std::string("TranslationServer=on\nTranslationServerAutomatic=") + (automatic ? "on" : "off")
            + "\nTranslationServerIPAddress=127.0.0.1," + std::to_string(translator.port()) + "\n");
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void playStageScenarioPumpedWithMessenger(const std::string& directory, test::StageWorld& stage,
    StageLog& log, StageScenario& scenario, const test::TestShardConfig& config)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    // This messenger runs only when its owner pumps it, here from the client's thread.
    test::StageMessenger messenger(true, test::StageMessenger::PumpedByOwner {});
    if (!server.isListening() || !messenger.isListening())
        _exit(3);
    stage.linkMessenger(&messenger);
    log.attach(server, stage);
    scenario.attachServer(server);
    scenario.pumpServersWith([&server, &messenger] {
        // What the client sent has arrived before the servers read, and what
        // they answered before the client's next pass reads. Twice each: a
        // connection accepted by the first pump is read by the second, and
        // the messenger sends what the stage asked of it then.
        test::awaitLoopbackDelivery(kDeliveryLimitMs);
        server.pump(0);
        server.pump(0);
        messenger.pump();
        messenger.pump();
        test::awaitLoopbackDelivery(kDeliveryLimitMs);
    });
    // The servers run only inside the pump function the scenario calls from updated(), so client
    // and servers take turns on one thread.
    const int code = test::runClientPumpingServer(
        server, directory, scenario, "UserCentral=127.0.0.1," + std::to_string(messenger.port()) + "\n");
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void playStageScenario(const std::string& directory, test::StageWorld& stage, StageLog& log,
    StageScenario& scenario, const test::TestShardConfig& config)
{
    // The same setup as the other variants with no messenger, and the same exit codes.
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    log.attach(server, stage);
    scenario.attachServer(server);
    const int code = test::runClientAgainstServer(server, directory, scenario);
    std::fflush(nullptr);
    _exit(code);
}

} // namespace app_test
