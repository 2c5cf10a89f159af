#pragma once
// The frame of the headless sessions against the test server's stage: the
// real program runs on the sample data, and a list of steps drives it as a
// player does, through the window's event queue. Each step acts once when it
// begins and then waits until its check holds; a step stuck for too long
// ends the session with the open gumps listed. The first steps log in: the
// account, the shard, the second character, until the world is shown. The
// server's side is recorded: every packet the client sent the stage.

#include "app/client_scenario.h"
#include "platform/headless/headless_window.h"
#include "support/stage_world.h"
#include "support/test_server_peer.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class Button;
class CGump;

namespace app_test {

// The packets the client sent the stage, recorded on the server's thread.
class StageLog {
public:
    // Attaches the stage to the server with the log in front of its answers.
    void attach(test::TestShardServer& server, test::StageWorld& stage);
    // How many packets with this id (and, for 0xBF, this sub-command) arrived.
    size_t count(uint8_t id, int32_t subCommand = -1) const;
    // How many packets arrived in all.
    size_t total() const;
    // The last packet with this id, or an empty one.
    test::WirePacket last(uint8_t id) const;
    // Every packet with this id, in the order they came.
    std::vector<test::WirePacket> all(uint8_t id) const;
    // The text of the last text command (0x12), without its ending zero.
    std::string lastCommandText() const;

private:
    mutable std::mutex m_lock;
    std::vector<test::WirePacket> m_packets;
};

struct SessionStep {
    const char* name;
    std::function<void()> act;
    std::function<bool()> done;
};

class StageScenario : public ClientScenario {
public:
    explicit StageScenario(test::StageWorld& stage);

    void started(ClientSession& session) override;
    void updated() override;
    // The server the session plays against (for a session that makes it go
    // away); set before the program starts.
    void attachServer(test::TestShardServer& server) { m_server = &server; }
    // What pumps the servers on the client's own thread at each update, when
    // they serve on no thread of their own.
    void pumpServersWith(std::function<void()> pump) { m_pumpServers = std::move(pump); }

protected:
    // The menubar's buttons, left to right.
    static constexpr int32_t kMenubarMap = 0;
    static constexpr int32_t kMenubarPaperdoll = 1;
    static constexpr int32_t kMenubarBackpack = 2;
    static constexpr int32_t kMenubarJournal = 3;
    static constexpr int32_t kMenubarSkills = 4;
    // The paperdoll's status button, in its own pixels.
    static constexpr int32_t kStatusButtonX = 185 + 10;
    static constexpr int32_t kStatusButtonY = 233 + 4;

    // The steps after the login's.
    virtual void addSteps() = 0;
    // Lets servers pumped on the client's thread read and answer what came
    // (nothing when they serve on threads of their own).
    void pumpServers()
    {
        if (m_pumpServers)
            m_pumpServers();
    }
    // The steps at the main menu before the login's (none by default); they
    // leave the login window's entries empty.
    virtual void addMainMenuSteps() { }
    // What the player gives the login window once its account entry has
    // the keyboard: m_login and Enter.
    virtual void typeLogin() { type(m_login + "\r"); }

    void step(const char* name, std::function<void()> act, std::function<bool()> done);
    // A line for the test to compare, on standard error.
    static void say(const std::string& line);

    platform::HeadlessWindow& window();
    void post(const platform::WindowMessage& message) { window().postMessage(message); }
    void type(const std::string& text);
    void click(int32_t x, int32_t y);
    void doubleClick(int32_t x, int32_t y);
    void rightClick(int32_t x, int32_t y);
    void moveTo(int32_t x, int32_t y);
    // True once the check has held for a few updates in a row.
    bool settled(bool shown);
    // The server's word that the settings it keeps went up (0xD1 1), which a
    // close or a log-out in the world waits for.
    void confirmSettingsUpload();
    // A close of the window in the world, which waits for that word, then the
    // word: the program ends there.
    void addCloseTheServerConfirms();
    // A client point over a world object in the shown world, or (-1, -1).
    void findOnScreen(uint32_t serial, int32_t& x, int32_t& y);
    // A double click on that world object where the shown world has it.
    void doubleClickOnScreen(uint32_t serial);
    // A client point of a gump: its top-left plus (dx, dy).
    static void pointOf(CGump* gump, int32_t dx, int32_t dy, int32_t& x, int32_t& y);
    // A click in the middle of a gump (none for null).
    void clickMiddleOf(CGump* gump);
    // The pointer menu a command opened, or null.
    static CGump* pointerMenu();
    // A click in the middle of the pointer menu's line that reads `label`
    // (none when no menu or no such line shows).
    void clickPointerMenuLine(std::u16string_view label);
    // A right click on a point of the gump's own face (the hit test finds
    // the gump there): what closes most windows. Nothing for null or a gump
    // with no such point.
    void rightClickFace(CGump* gump);
    // A window's child button by its up art, or null.
    static Button* childButtonWithArt(CGump* window, int32_t upArt);
    // The steps that open the player's backpack through the paperdoll.
    void addOpenBackpackSteps();
    // The steps that log out through the player's paperdoll (opened from the
    // menubar when it is not open): its log-out button, the question's Yes,
    // and the main menu shown.
    void addLogOutSteps();
    // The first of them: the paperdoll and its log-out button, until the
    // question shows.
    void addLogOutQuestionSteps();
    // At the main menu after a log-out, the steps that log in again: `typed`
    // goes after the account name the menu shows (a tab and a password, or
    // more of the name first), then the shard and the character of the list
    // at `character`, until the world is shown.
    void addLogInAgainSteps(const std::string& typed, int32_t character);
    // The last step: the window closes.
    void addQuitStep();
    // How many colours the game area shows (many once the world is drawn);
    // with `keepAs` the picture is kept for a person to look at.
    size_t shownColours(const char* keepAs = nullptr);

    test::StageWorld& m_stage;
    test::TestShardServer* m_server = nullptr;
    ClientSession* m_session = nullptr;
    // What the login screen is given: the account, a tab, the password.
    std::string m_login = "tester\tsecret";

private:
    void addLoginSteps();
    void addEnteringSteps(const char* entering, const char* shown);
    void doubleClickCharacter(int32_t character);
    void actOnScreen(bool shown, const std::function<void()>& action);

    std::vector<SessionStep> m_steps;
    size_t m_index = 0;
    bool m_acted = false;
    bool m_ended = false;
    int32_t m_settle = 0;
    uint32_t m_stepStart = 0;
    uint32_t m_actedAt = 0;
    uint32_t m_buttonUpAt = 0;
    std::function<void()> m_pumpServers;
};

// Runs the scenario against a stage server and leaves the process with the
// client's exit code (for EXPECT_EXIT). `log` records what the client sent.
[[noreturn]] void playStageScenario(const std::string& directory, test::StageWorld& stage, StageLog& log,
    StageScenario& scenario);
// The same against a server of that configuration (made from stageShardConfig()).
[[noreturn]] void playStageScenario(const std::string& directory, test::StageWorld& stage, StageLog& log,
    StageScenario& scenario, const test::TestShardConfig& config);

// The same with the stage's messenger service up, linked to the stage and
// named to the client, as on ./run.sh.
[[noreturn]] void playStageScenarioWithMessenger(const std::string& directory, test::StageWorld& stage,
    StageLog& log, StageScenario& scenario, const test::TestShardConfig& config = test::stageShardConfig());
// The same with the server and the messenger service pumped on the
// client's own thread at each update, not on threads of their own: what
// they answer comes between the same passes of the client every time,
// however loaded the machine.
[[noreturn]] void playStageScenarioPumpedWithMessenger(const std::string& directory, test::StageWorld& stage,
    StageLog& log, StageScenario& scenario, const test::TestShardConfig& config = test::stageShardConfig());

// The same with a translation server of the test's own named to the client;
// `automatic` turns the translation of every line heard on.
[[noreturn]] void playStageScenarioWithTranslator(const std::string& directory, test::StageWorld& stage,
    StageLog& log, StageScenario& scenario, test::TestServerPeer& translator, bool automatic);

// Plays a `Session` made on the stage and the log against a server of that
// configuration.
template <typename Session>
[[noreturn]] void playStageSession(const std::string& directory,
    const test::TestShardConfig& config = test::stageShardConfig())
{
    test::StageWorld stage;
    StageLog log;
    Session session(stage, log);
    playStageScenario(directory, stage, log, session, config);
}

// Where the server and the messenger are pumped: on threads of their own, or
// on the client's thread between its passes.
enum class MessengerPump { OwnThreads, ClientThread };

// The same with the stage's messenger service up.
template <typename Session>
[[noreturn]] void playStageSessionWithMessenger(
    const std::string& directory, MessengerPump pump = MessengerPump::OwnThreads)
{
    test::StageWorld stage;
    StageLog log;
    Session session(stage, log);
    if (pump == MessengerPump::ClientThread)
        playStageScenarioPumpedWithMessenger(directory, stage, log, session);
    playStageScenarioWithMessenger(directory, stage, log, session);
}

} // namespace app_test
