// The message boxes a server's packets and the connection's events put up, as
// the player sees them: the real program runs headless on the sample data
// against the test login and game server on loopback, and a player goes
// down the road (the account, the shard, the first character: played,
// deleted or made new) until the server answers with the row's packet, or
// the connection ends, at the row's stage, in the login road, on the
// character list or in the world. After the outcome the program runs on for
// a while (the pump's later passes find what the outcome left behind), then
// every message box on the desktop is read from the top: the one the player
// must see, and only it, stands on top, with its text and its way out; then
// Enter answers it and what the screen shows next is read. The rows come
// from the program's own tables: every reason of the login refusals (0x53)
// in each of the three states, every reason of the account refusals (0x82)
// in the road and in the world, every deletion refusal (0x85) and the new
// list (0x86), a loss after each step of the road the server knows and in
// the world, no server at all, a game server that cannot be reached, and
// the login server's refused relay and empty lists.

#include "app/scenario_runner.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_state.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "net/shard_sessions.h"
#include "platform/clock.h"
#include "protocol/login_refusal_tables.h"
#include "protocol/login_state.h"
#include "protocol/protocol_text.h"
#include "support/client_run.h"
#include "support/fast_clock.h"
#include "support/handler_tally.h"
#include "support/test_shard_server.h"
#include "support/window_events.h"
#include "support/world_packets.h"
#include "support/world_player.h"

#include "creation_screens.h"
#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {
namespace server_boxes {

using Packet = std::vector<uint8_t>;
using fixture::ServerPacket;
using test::ServerStep;

// The clock runs this many times faster than real time.
constexpr uint32_t kSpeedUp = 10;
// What the program is given after an outcome, and after Enter, before the
// screen is read: its later loop passes, each with its pump.
constexpr int32_t kLaterUpdates = 30;
constexpr uint32_t kLaterMs = 2000;
// The character list's entry of the first character, New and Delete, and
// the creation screens' name field and Next.
constexpr int32_t kDeleteArt = 5530;
constexpr int32_t kNameX = 300;
constexpr int32_t kNameY = 78;
constexpr int32_t kNextX = 622;
constexpr int32_t kNextY = 447;

// The texts the road shows while it waits for the server: they are progress,
// not a message.
constexpr std::string_view kProgressTexts[] = { "Connecting... ", "Verifying Account... ", "Entering Elthara...",
    "Creating character... ", "Deleting character... " };

constexpr const char16_t* kConnectionLost = u"Connection lost";
constexpr const char16_t* kCouldNotConnect
    = u"Couldn't connect to Vardun Online.  Please try again in a few moments.";
constexpr const char16_t* kCouldNotAttach = u"The client could not attach to the game server. It must have been "
                                            u"taken down, please wait a few minutes and try again.";
constexpr const char16_t* kServersDown
    = u"The Vardun Online servers are currently down.  Please try again in a few moments.";
constexpr int32_t kRelayRefusedCliloc = 3000015;
// A refusal that leaves the player in the world.
constexpr uint8_t kAgainReason = 2;
// The character list's flag and the features word that grant a sixth slot.
constexpr uint32_t kSixSlotsListFlag = 0x40;
constexpr uint16_t kSixSlotsFeatureWord = 0x8020;

// The screens the player can be left on.
constexpr const char* kLoginWindow = "the login window";
constexpr const char* kMainMenu = "the main menu";
constexpr const char* kCharacterList = "the character list";
constexpr const char* kWorld = "the world";

// Where the server's packet finds the player: the road before the character
// list (the answer to the account login), the character list (the answer to
// the play request), the world.
enum class Stage : uint8_t { Road, CharacterList, World };

const char* stageName(Stage stage)
{
    switch (stage) {
    case Stage::Road:
        return "Road";
    case Stage::CharacterList:
        return "CharacterList";
    case Stage::World:
        return "World";
    }
    return "?";
}

// What the player does on the character list.
enum class ListAct : uint8_t { Play, Delete, Create };

// What the player must see: the boxes from the top, the top one's way out,
// and after Enter the screen and whether the player is still in the world.
struct Expected {
    std::vector<std::u16string> boxes;
    bool returnToMenu { false };
    std::string afterEnter;
    bool stillInWorld { false };
};

struct BoxRow {
    std::string name;
    ListAct act { ListAct::Play };
    // The server's side, set before it runs.
    std::function<void(test::TestShardServer&)> arrange;
    // Sent once the player is in the world, or the server goes away then.
    std::vector<Packet> inWorld;
    bool dropInWorld { false };
    // The server goes away once the outcome is shown.
    bool dropAfterOutcome { false };
    bool noServer { false };
    // The packet whose handling is the outcome (0: a connection's end).
    uint8_t packetId { 0 };
    // A road that goes on: the screen it reaches is the outcome.
    const char* reachedScreen { nullptr };
    // The program ends with the system's box instead of showing one.
    bool endsProgram { false };
    // The server's settings, where the row needs others than the usual.
    std::function<void(test::TestShardConfig&)> configure;
    // What the shown list holds once the road is over, where the row reads
    // it: the character list's names or the shard list's rows.
    std::string listedAfter;
    // Made in the running program, which has the localized texts.
    std::function<Expected()> expected;
};

void PrintTo(const BoxRow& row, std::ostream* out) { *out << row.name; }

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(unit < 0x80 ? char(unit) : '?');
    return out;
}

bool isProgress(const WaitingGump& box)
{
    const std::string text = test::messageText(box);
    for (std::string_view progress : kProgressTexts)
        if (text == progress)
            return true;
    return false;
}

bool visible(const GumpHandle& handle) { return handle && handle.get()->isVisible(); }

// The names the shown character list holds, or the rows of the shown shard
// list, in their order.
std::string listedNames()
{
    std::string names;
    if (auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
        list && list->isVisible()) {
        for (int32_t position = 0; position < list->characterCount(); ++position)
            names += (position ? ", " : "") + list->nameAt(position);
        return "characters " + names;
    }
    auto* shards = static_cast<ShardListGump*>(test::findGump("ShardList gump"));
    if (ScrollChoiceGump* list = shards && shards->isVisible() ? shards->list() : nullptr) {
        for (int32_t row = 0; row < list->count(); ++row)
            names += (row ? ", " : "") + list->textAt(row);
        return "shards " + names;
    }
    return "no list";
}

// The front-end screen on top, the world, or a box.
std::string shownScreen()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!gump->isVisible())
            continue;
        const std::string_view type = gump->typeName();
        if (gump->is(GumpKind::WaitingGump))
            return "the box \"" + test::messageText(*static_cast<WaitingGump*>(gump)) + "\"";
        if (type == "Login gump")
            return kCharacterList;
        if (type == "ShardList gump")
            return "the shard list";
        // The login window is the main menu's child.
        if (type == "MainMenu gump")
            return visible(frontEnd().loginWindow) ? kLoginWindow : kMainMenu;
    }
    return loginSession().loggedIn ? kWorld : "nothing";
}

bool overlaps(const ScreenRect& a, const ScreenRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The first box shown from the top, or null.
WaitingGump* topBox()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::WaitingGump) && gump->isVisible())
            return static_cast<WaitingGump*>(gump);
    return nullptr;
}

// Every box on the desktop from the top, each as the player has it; `above`
// names a window shown over the top box, if one is.
std::string boxesReport(std::string& above)
{
    above.clear();
    WaitingGump* top = topBox();
    std::string out;
    bool overTop = top != nullptr;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump == top)
            overTop = false;
        if (!gump->is(GumpKind::WaitingGump)) {
            if (overTop && above.empty() && gump->isVisible() && overlaps(gump->screenRect(), top->screenRect()))
                above = gump->typeName();
            continue;
        }
        auto* box = static_cast<WaitingGump*>(gump);
        out += out.empty() ? "\"" : ", \"";
        out += test::messageText(*box) + "\"";
        if (!box->isVisible())
            out += " (hidden)";
        if (box->returnsToMenu())
            out += " (back to the main menu)";
    }
    return out.empty() ? "no box" : out;
}

std::string expectedReport(const Expected& expected)
{
    std::string out;
    for (size_t i = 0; i < expected.boxes.size(); ++i) {
        out += out.empty() ? "\"" : ", \"";
        out += narrow(expected.boxes[i]) + "\"";
        if (i == 0 && expected.returnToMenu)
            out += " (back to the main menu)";
    }
    return out.empty() ? "no box" : out;
}

Button* childButton(CGump* window, int32_t upArt)
{
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next())
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == upArt)
            return static_cast<Button*>(child);
    return nullptr;
}

class ServerBoxSession final : public app_test::SteppedScenario {
public:
    explicit ServerBoxSession(const BoxRow& row)
        : m_row(row)
    {
    }
    void attachServer(test::TestShardServer& server) { m_server = &server; }
    void finished(ClientSession&) override
    {
        m_tally.unwrap();
        std::fflush(nullptr);
    }

private:
    void addSteps() override
    {
        m_keys = std::make_unique<test::SdlInputMirror>(window());
        step("the road to the outcome", nullptr, [this] {
            m_tally.wrap();
            if (!outcome())
                drive();
            return m_outcome;
        });
        step(
            "the later passes",
            [this] {
                startWaiting();
                if (m_row.dropAfterOutcome)
                    m_server->dropClientsSoon();
            },
            [this] { return waited() && (!m_row.dropAfterOutcome || sessionList().empty()); });
        step(
            "the boxes read", [this] { readBoxes(); }, [] { return true; });
        // A row that leaves no box has nothing to answer: Enter would play
        // the character selected.
        step(
            "Enter",
            [this] {
                m_pressed = test::findMessage() != nullptr;
                if (m_pressed)
                    m_keys->keyDown(test::sdl::kReturn);
            },
            [this] {
                if (m_pressed)
                    m_keys->keyUp(test::sdl::kReturn);
                return true;
            });
        step("the passes after Enter", [this] { startWaiting(); }, [this] { return waited(); });
        step(
            "the screen read", [this] { readAfter(); }, [] { return true; });
        step("the end", [this] { end(); }, [] { return false; });
    }

    bool outcome()
    {
        bool reached = false;
        if (m_row.packetId)
            reached = m_tally.count(m_row.packetId) > 0;
        else if (m_row.reachedScreen)
            reached = shownScreen() == m_row.reachedScreen;
        else if (m_row.noServer)
            reached = test::findMessage() && !isProgress(*test::findMessage());
        else
            reached = m_roadStarted && sessionList().empty();
        // A box that tells the player something is an outcome too, whichever
        // way the road went.
        WaitingGump* box = test::findMessage();
        if (reached || (box && !isProgress(*box)))
            m_outcome = true;
        return m_outcome;
    }

    // The player goes on down the road as each screen comes.
    void drive()
    {
        const std::string screen = screenToAct();
        if (screen != m_screen) {
            m_screen = screen;
            m_screenUpdates = 0;
            m_actedAt = 0;
        }
        const uint32_t now = platform::clock().tickMs();
        if (screen.empty() || ++m_screenUpdates <= kSettleUpdates || (m_actedAt && now - m_actedAt < kRetryMs))
            return;
        m_actedAt = now;
        act(screen);
    }

    std::string screenToAct() const
    {
        if (test::findMessage() || test::findGump("Splash gump"))
            return {};
        if (test::findGump("DeleteChar gump"))
            return "delete question";
        if (app_test::shownProfessions() && app_test::plainProfession())
            return "professions";
        if (app_test::shownAppearance())
            return app_test::shownAppearance()->name().empty() ? "appearance" : "appearance named";
        if (visible(frontEnd().startLocationWindow))
            return "start location";
        if (loginSession().loggedIn)
            return "world";
        const std::string shown = shownScreen();
        if (shown == kLoginWindow || shown == kCharacterList || shown == "the shard list")
            return shown;
        return {};
    }

    void act(const std::string& screen)
    {
        if (screen == kLoginWindow) {
            click(420, 357);
            type("tester\tsecret\r");
            m_roadStarted = true;
        } else if (screen == "the shard list") {
            click(260, 104);
        } else if (screen == kCharacterList) {
            auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
            if (m_row.act == ListAct::Play && list->entry(0)) {
                const ScreenRect first = list->entry(0)->screenRect();
                doubleClick((first.left + first.right) / 2, (first.top + first.bottom) / 2);
            } else if (m_row.act == ListAct::Delete) {
                clickMiddle(childButton(list, kDeleteArt));
            } else if (m_row.act == ListAct::Create) {
                click(app_test::kNewCharacterX, app_test::kNewCharacterY);
            }
        } else if (screen == "delete question") {
            clickMiddle(childButton(test::findGump("DeleteChar gump"), DeleteCharGump::kYesArt));
        } else if (screen == "professions") {
            const ScreenRect button = app_test::plainProfession()->screenRect();
            click(button.left + 10, button.top + 10);
        } else if (screen == "appearance") {
            click(kNameX, kNameY);
            type("Ardent");
        } else if (screen == "appearance named" || screen == "start location") {
            click(kNextX, kNextY);
        } else if (screen == "world" && !m_worldActed) {
            m_worldActed = true;
            if (!m_row.inWorld.empty())
                m_server->sendToWorldSoon(m_row.inWorld);
            if (m_row.dropInWorld)
                m_server->dropClientsSoon();
        }
    }

    void clickMiddle(CGump* gump)
    {
        if (!gump)
            return;
        const ScreenRect rect = gump->screenRect();
        click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    void startWaiting()
    {
        m_waitUpdates = 0;
        m_waitFrom = platform::clock().tickMs();
    }
    bool waited() { return ++m_waitUpdates > kLaterUpdates && platform::clock().tickMs() - m_waitFrom >= kLaterMs; }

    void readBoxes()
    {
        // A row that ends the program ends it with the box: a program still
        // running after it went on in a state it cannot be in.
        if (m_row.endsProgram) {
            std::fprintf(stderr, "the program went on after the box\n");
            std::fflush(nullptr);
            _exit(4);
        }
        m_expected = m_row.expected();
        m_seen = boxesReport(m_above);
    }

    void readAfter()
    {
        const std::string after = shownScreen();
        const bool inWorld = loginSession().loggedIn;
        const std::string expected = expectedReport(m_expected);
        const std::string listed = m_row.listedAfter.empty() ? "" : "; " + listedNames();
        const std::string listedExpected = m_row.listedAfter.empty() ? "" : "; " + m_row.listedAfter;
        const bool same = m_seen == expected && (m_expected.boxes.empty() || m_above.empty())
            && after == m_expected.afterEnter && inWorld == m_expected.stillInWorld && listed == listedExpected;
        const std::string under = m_above.empty() || m_expected.boxes.empty() ? "" : " under the " + m_above;
        std::fprintf(stderr, "seen: %s%s; after Enter: %s%s%s\n", m_seen.c_str(), under.c_str(), after.c_str(),
            inWorld ? ", in the world" : "", listed.c_str());
        std::fprintf(stderr, "expected: %s; after Enter: %s%s%s\n", expected.c_str(), m_expected.afterEnter.c_str(),
            m_expected.stillInWorld ? ", in the world" : "", listedExpected.c_str());
        if (same)
            std::fprintf(stderr, "the box seen is the one expected\n");
    }

    const BoxRow& m_row;
    test::TestShardServer* m_server { nullptr };
    test::HandlerTally m_tally;
    std::unique_ptr<test::SdlInputMirror> m_keys;
    bool m_outcome { false };
    // The login was typed: the connection was made (or refused) at once.
    bool m_roadStarted { false };
    bool m_worldActed { false };
    bool m_pressed { false };
    std::string m_screen;
    int32_t m_screenUpdates { 0 };
    uint32_t m_actedAt { 0 };
    int32_t m_waitUpdates { 0 };
    uint32_t m_waitFrom { 0 };
    Expected m_expected;
    std::string m_seen;
    std::string m_above;
};

// A port that was free a moment ago: nothing listens there now.
uint16_t unusedPort()
{
    test::TestShardServer gone;
    return gone.loginPort();
}

[[noreturn]] void playRow(const fixture::ClientDirectory& client, const BoxRow& row)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    ServerBoxSession session(row);
    int code;
    if (row.noServer) {
        client.write("login.cfg", "LoginServer=127.0.0.1," + std::to_string(unusedPort()) + "\n");
        installClientScenario(&session);
        code = test::runClientIn(client.path());
        installClientScenario(nullptr);
    } else {
        test::TestShardConfig config;
        if (row.configure)
            row.configure(config);
        test::TestShardServer server(std::move(config));
        if (!server.isListening())
            _exit(3);
        if (row.arrange)
            row.arrange(server);
        session.attachServer(server);
        code = test::runClientAgainstServer(server, client.path(), session);
    }
    std::fflush(nullptr);
    _exit(code);
}

Packet fixedPacket(uint8_t id, uint8_t reason) { return ServerPacket(id, ServerPacket::Length::Fixed).u8(reason).bytes(); }

// The first character's state in the road: the screens hidden behind a box,
// and the progress box the road shows while the server answers.
Expected loginErrorExpected(const LoginErrorRow& row, Stage stage)
{
    Expected expected;
    const bool withSelection = stage == Stage::CharacterList;
    const bool inWorld = stage == Stage::World;
    const bool noCharacter = row.action == LoginErrorAction::NoCharacter && !withSelection;
    expected.boxes.push_back(clilocText(noCharacter ? row.clilocWithout : row.cliloc));
    // A transfer closes nothing: the progress box stays under its message.
    if (row.action == LoginErrorAction::Transfer && !inWorld)
        expected.boxes.push_back(withSelection ? u"Entering Elthara..." : u"Verifying Account... ");
    // The road ends with the connection: in the world the message takes the
    // way back to the main menu, as the messages of the forced logout and of
    // the timeout do everywhere.
    const bool endsRoad = row.action == LoginErrorAction::ForcedLogout || row.action == LoginErrorAction::Timeout
        || (row.action == LoginErrorAction::Idle && inWorld);
    expected.returnToMenu = noCharacter || endsRoad;
    if (expected.returnToMenu) {
        expected.afterEnter = kLoginWindow;
    } else if (row.action == LoginErrorAction::Transfer && !inWorld) {
        expected.afterEnter = "the box \"" + narrow(expected.boxes[1]) + "\"";
    } else if (inWorld) {
        expected.afterEnter = kWorld;
        expected.stillInWorld = true;
    } else if (withSelection && row.action != LoginErrorAction::Idle) {
        expected.afterEnter = kCharacterList;
    } else {
        // The login window stays hidden: the message covered the character
        // selection (none) or the main menu.
        expected.afterEnter = kMainMenu;
    }
    return expected;
}

Expected boxThenScreen(std::u16string text, bool returnToMenu, const char* after)
{
    Expected expected;
    expected.boxes.push_back(std::move(text));
    expected.returnToMenu = returnToMenu;
    expected.afterEnter = after;
    return expected;
}

Expected noBox(const char* screen)
{
    Expected expected;
    expected.afterEnter = screen;
    return expected;
}

std::vector<BoxRow> loginErrorWalk()
{
    std::vector<BoxRow> rows;
    for (const LoginErrorRow& table : loginErrorRows()) {
        for (Stage stage : { Stage::Road, Stage::CharacterList, Stage::World }) {
            BoxRow row;
            const uint8_t reason = table.reason;
            row.name = std::string("LoginError") + std::to_string(reason) + "In" + stageName(stage);
            row.packetId = 0x53;
            // Without a selection to go back to, a blocked character ends
            // the program.
            row.endsProgram = table.action == LoginErrorAction::CharacterBlocked && stage != Stage::CharacterList;
            if (stage == Stage::Road)
                row.arrange = [reason](test::TestShardServer& server) {
                    server.answerAt(ServerStep::AccountLogin, { fixedPacket(0x53, reason) });
                };
            else if (stage == Stage::CharacterList)
                row.arrange = [reason](test::TestShardServer& server) {
                    server.answerAt(ServerStep::PlayCharacter, { fixedPacket(0x53, reason) });
                };
            else
                row.inWorld = { fixedPacket(0x53, reason) };
            row.expected = [reason, stage] { return loginErrorExpected(loginErrorRow(reason), stage); };
            rows.push_back(std::move(row));
        }
    }
    // A server that sends its message again: the box already up comes
    // forward, still the only one, and Enter still answers it.
    BoxRow again;
    again.name = "SameMessageTwiceInTheWorld";
    again.packetId = 0x53;
    again.inWorld = { fixedPacket(0x53, kAgainReason), fixedPacket(0x53, kAgainReason) };
    again.expected = [] { return loginErrorExpected(loginErrorRow(kAgainReason), Stage::World); };
    rows.push_back(std::move(again));
    // A message the server shows between the confirmation and the login's
    // completion: the world waits for the player's answer to it.
    BoxRow waiting;
    waiting.name = "LoginCompleteUnderAMessage";
    waiting.packetId = 0x55;
    waiting.arrange = [](test::TestShardServer& server) {
        const test::TestShardConfig& config = server.config();
        server.answerAt(ServerStep::PlayCharacter,
            { test::loginConfirmPacket(config.playerSerial, config.playerBody, config.playerX, config.playerY,
                  config.playerZ, 0, 7168, 4096),
                fixedPacket(0x53, kAgainReason), ServerPacket(0x55, ServerPacket::Length::Fixed).bytes() });
    };
    waiting.expected = [] {
        Expected expected = boxThenScreen(clilocText(loginErrorRow(kAgainReason).cliloc), false, kWorld);
        expected.stillInWorld = true;
        return expected;
    };
    rows.push_back(std::move(waiting));
    return rows;
}

std::vector<BoxRow> loginDenialWalk()
{
    std::vector<BoxRow> rows;
    for (const LoginDenialRow& table : loginDenialRows()) {
        for (Stage stage : { Stage::Road, Stage::World }) {
            BoxRow row;
            const uint8_t reason = table.reason;
            row.name = std::string("LoginDenied") + std::to_string(reason) + "In" + stageName(stage);
            row.packetId = 0x82;
            if (stage == Stage::Road)
                row.arrange = [reason](test::TestShardServer& server) {
                    server.answerAt(ServerStep::AccountLogin, { fixedPacket(0x82, reason) });
                };
            else
                row.inWorld = { fixedPacket(0x82, reason) };
            row.expected = [reason, stage] {
                const LoginDenialRow& denial = loginDenialRow(reason);
                // The connection ends with the refusal: in the world the
                // message takes the way back to the main menu.
                if (stage == Stage::World)
                    return boxThenScreen(denial.cliloc ? clilocText(denial.cliloc) : std::u16string(kConnectionLost),
                        true, kLoginWindow);
                if (!denial.cliloc)
                    return noBox(kLoginWindow);
                return boxThenScreen(clilocText(denial.cliloc), denial.returnToMenu, kLoginWindow);
            };
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<BoxRow> deletionWalk()
{
    std::vector<BoxRow> rows;
    for (size_t reason = 0; reason < deleteRefusalTextCount(); ++reason) {
        BoxRow row;
        row.name = "DeleteRefused" + std::to_string(reason);
        row.act = ListAct::Delete;
        row.packetId = 0x85;
        row.arrange = [reason](test::TestShardServer& server) {
            server.answerAt(ServerStep::DeleteCharacter, { fixedPacket(0x85, uint8_t(reason)) });
        };
        row.expected = [reason] { return boxThenScreen(deleteRefusalText(uint8_t(reason)), false, kCharacterList); };
        rows.push_back(std::move(row));
    }
    BoxRow listed;
    listed.name = "DeletedAndListedAgain";
    listed.act = ListAct::Delete;
    listed.packetId = 0x86;
    listed.expected = [] { return noBox(kCharacterList); };
    listed.listedAfter = "characters Brenna";
    rows.push_back(std::move(listed));
    return rows;
}

std::vector<BoxRow> connectionWalk()
{
    std::vector<BoxRow> rows;
    for (ServerStep step : test::kServerSteps) {
        BoxRow row;
        row.name = std::string("LostAfter") + test::serverStepName(step);
        if (step == ServerStep::CreateCharacter)
            row.act = ListAct::Create;
        if (step == ServerStep::DeleteCharacter)
            row.act = ListAct::Delete;
        row.arrange = [step](test::TestShardServer& server) { server.dropConnectionAfter(step); };
        // A login server that hangs up after its relay has done its part:
        // the road goes on to the game server.
        if (step == ServerStep::Relay) {
            row.reachedScreen = kCharacterList;
            row.expected = [] { return noBox(kCharacterList); };
        } else {
            row.expected = [] { return boxThenScreen(kConnectionLost, true, kLoginWindow); };
        }
        rows.push_back(std::move(row));
    }
    BoxRow world;
    world.name = "LostInTheWorld";
    world.dropInWorld = true;
    world.expected = [] { return boxThenScreen(kConnectionLost, true, kLoginWindow); };
    rows.push_back(std::move(world));

    // A message that keeps the player in the world is up when the server
    // goes away: its button now takes the way back to the main menu.
    BoxRow underMessage;
    underMessage.name = "LostUnderAMessageInTheWorld";
    underMessage.packetId = 0x53;
    underMessage.inWorld = { fixedPacket(0x53, kAgainReason) };
    underMessage.dropAfterOutcome = true;
    underMessage.expected
        = [] { return boxThenScreen(clilocText(loginErrorRow(kAgainReason).cliloc), true, kLoginWindow); };
    rows.push_back(std::move(underMessage));

    BoxRow none;
    none.name = "NoServer";
    none.noServer = true;
    none.expected = [] { return boxThenScreen(kCouldNotConnect, false, kLoginWindow); };
    rows.push_back(std::move(none));

    BoxRow unreachable;
    unreachable.name = "GameServerUnreachable";
    unreachable.arrange = [](test::TestShardServer& server) {
        test::TestShardServer gone;
        const uint16_t unused = gone.gamePort();
        const uint32_t address = server.gameAddress();
        server.answerAt(ServerStep::ShardSelect,
            { ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(address).u16(unused).u32(0x5EED1234).bytes() });
    };
    unreachable.expected = [] { return boxThenScreen(kCouldNotAttach, true, kLoginWindow); };
    rows.push_back(std::move(unreachable));
    return rows;
}

std::vector<BoxRow> loginServerWalk()
{
    std::vector<BoxRow> rows;
    BoxRow refused;
    refused.name = "RelayRefused";
    refused.packetId = 0x8C;
    refused.arrange = [](test::TestShardServer& server) {
        server.answerAt(ServerStep::ShardSelect,
            { ServerPacket(0x8C, ServerPacket::Length::Fixed).u32(0).u16(0).u32(0x5EED1234).bytes() });
    };
    refused.expected = [] { return boxThenScreen(clilocText(kRelayRefusedCliloc), false, kLoginWindow); };
    rows.push_back(std::move(refused));

    BoxRow empty;
    empty.name = "EmptyShardList";
    empty.packetId = 0xA8;
    empty.arrange = [](test::TestShardServer& server) {
        server.answerAt(ServerStep::AccountLogin, { ServerPacket(0xA8).u8(7).u16(0).bytes() });
    };
    empty.expected = [] { return boxThenScreen(kServersDown, false, kLoginWindow); };
    rows.push_back(std::move(empty));

    // A count of 256 is read by its low byte: none either.
    BoxRow wrapped;
    wrapped.name = "ShardCountOf256";
    wrapped.packetId = 0xA8;
    wrapped.arrange = [](test::TestShardServer& server) {
        server.answerAt(ServerStep::AccountLogin, { ServerPacket(0xA8).u8(7).u16(0x0100).bytes() });
    };
    wrapped.expected = [] { return boxThenScreen(kServersDown, false, kLoginWindow); };
    rows.push_back(std::move(wrapped));

    BoxRow combined;
    combined.name = "EmptyCombinedList";
    combined.packetId = 0x81;
    combined.arrange = [](test::TestShardServer& server) {
        ServerPacket list(0x81);
        list.u8(0).u8(7);
        for (int i = 0; i < 5; ++i)
            list.fill(60, 0);
        list.u8(0).u8(0);
        server.answerAt(ServerStep::AccountLogin, { list.bytes() });
    };
    combined.expected = [] { return boxThenScreen(kServersDown, false, kLoginWindow); };
    rows.push_back(std::move(combined));

    // A list whose count reads negative after the one shown is refused: the
    // list shown stays as it was.
    BoxRow negative;
    negative.name = "NegativeShardCountKeepsTheList";
    negative.packetId = 0xA8;
    negative.arrange = [](test::TestShardServer& server) {
        ServerPacket shown(0xA8);
        shown.u8(7).u16(1).u16(1).text("Test Shard", 32).u8(10).u8(0).u32(server.gameAddress());
        server.answerAt(ServerStep::AccountLogin, { shown.bytes(), ServerPacket(0xA8).u8(7).u16(0x00C8).bytes() });
    };
    negative.expected = [] { return noBox("the shard list"); };
    negative.listedAfter = "shards Test Shard";
    rows.push_back(std::move(negative));

    // Six characters on a server that grants the sixth slot: all six listed.
    BoxRow six;
    six.name = "SixCharactersListed";
    six.configure = [](test::TestShardConfig& config) {
        config.accounts.front().characters = { "Aldric", "Brenna", "Cadoc", "Dunstan", "Elowen", "Fenwick" };
        config.characterListFlags = kSixSlotsListFlag;
        config.features = kSixSlotsFeatureWord;
    };
    six.reachedScreen = kCharacterList;
    six.expected = [] { return noBox(kCharacterList); };
    six.listedAfter = "characters Aldric, Brenna, Cadoc, Dunstan, Elowen, Fenwick";
    rows.push_back(std::move(six));
    return rows;
}

std::vector<BoxRow> allRows()
{
    std::vector<BoxRow> rows;
    for (auto* family : { &loginErrorWalk, &loginDenialWalk, &deletionWalk, &connectionWalk, &loginServerWalk }) {
        std::vector<BoxRow> more = family();
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rows;
}

class ServerBoxes : public app_test::HeadlessClientTest, public testing::WithParamInterface<BoxRow> {
protected:
    ServerBoxes()
        : HeadlessClientTest("300000")
    {
    }
};

TEST_P(ServerBoxes, TheBoxOnTopIsTheOneThePlayerMustSeeAndOnlyIt)
{
    const BoxRow& row = GetParam();
    if (row.endsProgram)
        EXPECT_EXIT(playRow(client, row), testing::ExitedWithCode(0), "\\[Access Denied!\\] ");
    else
        EXPECT_EXIT(playRow(client, row), testing::ExitedWithCode(0), "the box seen is the one expected\n");
}

INSTANTIATE_TEST_SUITE_P(Walk, ServerBoxes, testing::ValuesIn(allRows()),
    [](const testing::TestParamInfo<BoxRow>& row) { return row.param.name; });

} // namespace server_boxes
} // namespace
