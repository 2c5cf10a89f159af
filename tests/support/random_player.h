#pragma once
// A random player of the whole client (tools/random_player.cpp): installed as
// the client's scenario, it logs in on the test server's stage as either
// character of the account, or as the stage's game master, and in the world
// gives the client seeded random input through the window's event queue as
// the SDL window delivers it (support/window_events.h): the pointer moving
// slowly and fast, over window edges and, with a button held, off the
// window; presses, releases, clicks, double clicks at and past the
// double-click time, drags ending on windows, the world, the desktop and off
// the window; keys, chords with Alt, AltGr, Ctrl and Ctrl+Alt, function
// keys, text beyond Latin-1, pastes, resizes and focus changes; the words the
// stage answers; now and then a logout by the paperdoll and a login again.
// Clicks and drags aim mostly at what is on the desktop (its windows, their
// controls and the items in them, the world's objects), a fixed share at
// the window opened last (support/desktop_targets.h).
//
// Replays: step N's input depends only on the seed, N and what the player
// sees at that step (the desktop and the world), and every step is taken
// at a client time that follows from the steps before it. With the client
// on a StepClock (support/step_clock.h) and the server pumped by the player
// on the main thread between passes, the client sees the same input at the
// same passes again: a run replays up to a step. The messenger peer keeps a
// thread of its own, so what it answers may come a pass earlier or later.
//
// Checked as it goes: the main loop passes at least every `stallMs` of the
// main thread's own time (what it spends waiting on a loaded machine's
// processor or disk is not the loop's: a wall-clock watchdog ends the
// process with a backtrace only after `hangMs`), the client leaves the world
// only by the player's own logout and comes back, and it stays connected
// while in the world. Main thread only, but for the journal.

#include "app/client_scenario.h"
#include "support/desktop_targets.h"
#include "support/player_checks.h"
#include "support/run_watch.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class AcctLoginGump;
class CharacterSelectionGump;

namespace test {

class InputTimeline;
class RandomActions;
class StepRandom;
class SdlInputMirror;

struct RandomPlayerOptions {
    uint64_t seed { 1 };
    // Real seconds in the world, counted from the first entry; 0: no limit.
    uint32_t seconds { 60 };
    // With a step count the run ends after that step (a replay).
    uint64_t lastStep { 0 };
    // Client milliseconds the run goes on after the last step of a replay.
    uint32_t settleMs { 3000 };
    uint32_t stallMs { 1000 };
    uint32_t hangMs { 10000 };
    // Real milliseconds after the first entry when the reference memory
    // figures are taken.
    uint32_t referenceMs { 60000 };
    // The stage's game master's account, logged in now and then.
    std::string gmAccount;
    // From this step on (0: never) each step's journal line is preceded by
    // the windows on the desktop, for a person reducing a road.
    uint64_t showWindowsFrom { 0 };
};

// Where the player writes each step as it takes it, for a supervisor that
// reports the last ones after a crash. Called on the main thread; the
// writer must not allocate if it is to survive a corrupted heap.
class InputJournal {
public:
    virtual ~InputJournal() = default;
    virtual void note(uint64_t step, const std::string& line) = 0;
};

struct RandomPlayerReach {
    // Windows opened, by the gump's type name and kinds (windowLabel).
    std::map<std::string, uint64_t> windowsByType;
    // Windows opened, by each kind the window answers to.
    std::map<int32_t, uint64_t> windowsByKind;
    // The steps taken by the kind of action.
    std::map<std::string, uint64_t> actions;
    // Words said to the stage.
    std::map<std::string, uint64_t> words;
    // Logins, by "account/character".
    std::map<std::string, uint64_t> logins;
    uint64_t ownLogouts { 0 };
    // Characters the player asked the server to delete.
    uint64_t deletions { 0 };
    // Sessions the server ended when the player said its word for it.
    uint64_t serverEnds { 0 };
    uint64_t messagesAnswered { 0 };
};

class RandomPlayer final : public ClientScenario {
public:
    // `pumpServer` runs on every update, on the main thread: it steps the
    // server so that its answers come between the same passes every time.
    RandomPlayer(RandomPlayerOptions options, std::function<void()> pumpServer, InputJournal& journal);
    ~RandomPlayer() override;

    void started(ClientSession& session) override;
    void updated() override;
    void finished(ClientSession& session) override;

    // Runs once when the reference time has passed, and once just before
    // the window is closed at the end.
    void setMarks(std::function<void()> reference, std::function<void()> end)
    {
        m_referenceMark = std::move(reference);
        m_endMark = std::move(end);
    }

    // Empty when nothing failed.
    const std::string& failure() const { return m_failure; }
    // Whether the run went to its end and closed the window itself.
    bool completed() const { return m_completed; }
    uint64_t steps() const { return m_step; }
    // The step at which the failure was seen (0: none).
    uint64_t failedStep() const { return m_failedStep; }
    uint64_t clientMs() const { return m_now; }
    // The longest time between two updates, real and of the main thread's own.
    uint32_t longestGapMs() const { return m_longestGapMs; }
    uint32_t longestBusyMs() const { return m_longestBusyMs; }
    uint32_t worldEntries() const { return m_worldEntries; }
    const RandomPlayerReach& reach() const { return m_reach; }
    // What the player noticed after the inputs (support/player_checks.h).
    const PlayerChecks& checks() const { return m_checks; }
    // The updates spent in the world, each a look at whether the client
    // still is, and whether it left without the player's logout.
    uint64_t worldLooks() const { return m_worldLooks; }

private:
    void fail(const std::string& reason);
    void closeWindow();
    void noteWindows();
    void worldStep();
    void frontEndStep();
    void typeLogin(AcctLoginGump& login, StepRandom& random);
    // Selects a character of the list and asks for its deletion; false when
    // the list shows no button or entry for it.
    bool deleteCharacter(CharacterSelectionGump& list, StepRandom& random);
    // A click at (x, y) of the client area, `afterMs` from now.
    void clickAt(int32_t x, int32_t y, uint32_t afterMs = 0);
    void leftTheWorld();
    void takeStep();

    RandomPlayerOptions m_options;
    std::function<void()> m_pumpServer;
    InputJournal& m_journal;
    ClientSession* m_session { nullptr };
    std::unique_ptr<LoopWatchdog> m_watchdog;
    std::unique_ptr<SdlInputMirror> m_mirror;
    std::unique_ptr<InputTimeline> m_timeline;
    std::unique_ptr<RandomActions> m_actions;
    std::function<void()> m_referenceMark;
    std::function<void()> m_endMark;

    // Client time in milliseconds since start-up (64 bits: the tick wraps).
    uint64_t m_now { 0 };
    uint32_t m_lastTick { 0 };
    uint64_t m_nextStepAt { 0 };
    uint64_t m_nextFrontEndAt { 0 };
    uint64_t m_busySince { 0 };
    uint64_t m_deafSince { 0 };
    uint64_t m_leftWorldAt { 0 };
    uint64_t m_lastStepDone { 0 };
    // When the player last said a word on which the server ends the
    // session (0: none since the last leave).
    uint64_t m_endAskedAt { 0 };
    uint64_t m_step { 0 };
    uint64_t m_failedStep { 0 };
    uint64_t m_logins { 0 };
    uint64_t m_listVisits { 0 };
    std::chrono::steady_clock::time_point m_firstEntry;
    std::chrono::steady_clock::time_point m_lastUpdate;
    uint32_t m_longestGapMs { 0 };
    uint64_t m_lastBusyMs { 0 };
    uint32_t m_longestBusyMs { 0 };
    uint32_t m_worldEntries { 0 };
    bool m_updatedOnce { false };
    bool m_inWorld { false };
    bool m_questionShown { false };
    bool m_referenceTaken { false };
    bool m_closing { false };
    bool m_completed { false };
    std::string m_failure;
    std::vector<GumpHandle> m_shownWindows;
    GumpHandle m_lastOpened;
    RandomPlayerReach m_reach;
    PlayerChecks m_checks;
    uint64_t m_worldLooks { 0 };
};

} // namespace test
