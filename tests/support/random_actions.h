#pragma once
// The random player's actions (support/random_player.h): each step picks one
// from a fixed table of weights and plans its input on a timeline of client
// time. What a step does depends only on the seed, the step's number, what
// the desktop and the world show when it is planned, and the player's own
// state (a button or a key it holds, a logout it is on its way to), so the
// same run plans the same steps again.
//
// The timeline hands the input over on the player's updates: keys and other
// events that change what the window reports as held go in at the first
// update at or after their time, so a chord's keys arrive in passes of their
// own as a hand types them; pointer messages due before the next update go
// into the window's own schedule at their exact time, as long as nothing
// held-changing comes before them. Main thread only.

#include "platform/headless/headless_window.h"
#include "support/desktop_targets.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace test {

class SdlInputMirror;

class InputTimeline {
public:
    explicit InputTimeline(platform::HeadlessWindow& window)
        : m_window(window)
    {
    }

    // A message that changes nothing the window reports as held.
    void message(uint64_t at, const platform::WindowMessage& message);
    // Work that goes in at the first update at or after `at`.
    void call(uint64_t at, std::function<void()> work);
    // Work that is part of typing text (a key of it, Shift, the character
    // `typed` or none).
    void typing(uint64_t at, std::function<void()> work, char16_t typed);
    // The characters handed over by the last run() when nothing but their
    // typing was; empty otherwise.
    std::u16string typedAlone() const { return m_batchOther ? std::u16string() : m_batchTyped; }
    // Whether the last run() handed anything over.
    bool handedAny() const { return m_batchAny; }
    // Hands over what is due by `now` (client time of this update, which
    // is `tick` on the clock) and schedules the pointer messages due before
    // `nextUpdate`.
    void run(uint64_t now, uint32_t tick, uint64_t nextUpdate);
    bool empty() const { return m_entries.empty(); }
    // The time of the last entry (0 when empty).
    uint64_t lastAt() const { return m_entries.empty() ? 0 : m_entries.rbegin()->first.first; }
    void clear() { m_entries.clear(); }
    // Whether the last press of the button handed over has not been let go
    // by a release handed over since.
    bool buttonDown(bool left) const { return m_buttonsDown & (left ? 1 : 2); }

private:
    struct Entry {
        std::optional<platform::WindowMessage> message;
        std::function<void()> work;
        bool typing { false };
        char16_t typed { 0 };
    };
    void handedOver(const Entry& entry);

    platform::HeadlessWindow& m_window;
    std::map<std::pair<uint64_t, uint64_t>, Entry> m_entries;
    uint64_t m_sequence { 0 };
    std::u16string m_batchTyped;
    bool m_batchOther { false };
    bool m_batchAny { false };
    uint8_t m_buttonsDown { 0 };
};

// A generator of one step's numbers: made from the seed, a stream and the
// step alone, so that a step draws the same numbers whatever came before.
class StepRandom {
public:
    StepRandom(uint64_t seed, uint64_t stream, uint64_t step);
    uint64_t next();
    // 0 .. n-1 (0 for n == 0).
    uint32_t below(uint32_t n) { return n ? uint32_t(next() % n) : 0; }
    int32_t between(int32_t low, int32_t high) { return low + int32_t(below(uint32_t(high - low + 1))); }
    bool chance(uint32_t perMille) { return below(1000) < perMille; }

private:
    uint64_t m_state;
};

// What the actions are told about the moment of the step.
struct StepScene {
    uint64_t step { 0 };
    uint64_t now { 0 };
    DesktopView desktop;
    // The window opened last, while it is shown.
    GumpHandle lastOpened;
    // The player logged in as the stage's game master.
    bool gameMaster { false };
};

struct StepPlan {
    // The action's kind (for the counts) and what it did (for the journal).
    std::string kind;
    std::string text;
    // A word said to the stage, or empty.
    std::string word;
    // The server ends the session when it hears the word.
    bool endsSession { false };
};

class RandomActions {
public:
    RandomActions(uint64_t seed, platform::HeadlessWindow& window, SdlInputMirror& keys, InputTimeline& timeline);

    // Plans the step on the timeline.
    StepPlan plan(const StepScene& scene);
    // Lets go of every button and key the player holds (at `now`).
    void releaseAll(uint64_t now);
    // The world shown changed past what a scan keeps (a new login).
    void forgetWorld() { m_worldScannedAt = 0; }
    // Clicks into a text field at `rect`, takes `clearCount` characters out
    // of it from its end, and types `text` as a hand does, from `at`; gives
    // the time after the last key.
    uint64_t typeInto(uint64_t at, const ScreenRect& rect, size_t clearCount, const std::string& text);
    // A key pressed and let go at `at`.
    void pressKey(uint64_t at, int32_t code, uint8_t scancode);

private:
    // A button or key held across steps is let go within this many steps.
    static constexpr uint32_t kMostStepsHeld = 6;

    struct Aim {
        TargetPoint point;
        std::string what;
    };
    enum class AimFor : uint8_t { Click, Drop, Rest };

    // Pointer aims.
    Aim aim(StepRandom& random, const StepScene& scene, AimFor use);
    Aim aimInWindow(StepRandom& random, const WindowTargets& window, const char* role);
    Aim aimAtWorld(StepRandom& random, const StepScene& scene, bool objectsOnly);
    Aim aimAtDesktop(StepRandom& random, const StepScene& scene);
    Aim aimOffWindow(StepRandom& random, const StepScene& scene);
    const WorldView& world(const StepScene& scene);

    // Actions; each returns the kind and fills the plan's text.
    void click(StepRandom& random, const StepScene& scene, bool left, StepPlan& plan);
    void doubleClick(StepRandom& random, const StepScene& scene, const Aim& target, StepPlan& plan);
    void drag(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void move(StepRandom& random, const StepScene& scene, bool slow, StepPlan& plan);
    void rest(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void pressOnly(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void whileHeld(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void typeLetters(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void specialKey(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void functionKey(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void chord(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void foreignText(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void paste(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void say(StepRandom& random, const StepScene& scene, StepPlan& plan, std::string word = {});
    void resize(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void focus(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void holdKey(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void closeWindow(StepRandom& random, const StepScene& scene, StepPlan& plan);
    void dropAtFeet(StepRandom& random, const StepScene& scene, StepPlan& plan);
    bool logoutRoad(const StepScene& scene, StepPlan& plan);

    // Input on the timeline, `at` client time.
    void moveAt(uint64_t at, TargetPoint point);
    void buttonAt(uint64_t at, bool left, bool down, TargetPoint point);
    // A click in the middle of the rectangle; gives the point.
    TargetPoint clickMiddle(uint64_t at, const ScreenRect& rect, bool left);
    // `typing` marks a key or text that is part of typing ASCII text.
    void keyAt(uint64_t at, bool down, int32_t code, uint8_t scancode, bool typing = false);
    void textAt(uint64_t at, const std::string& utf8, bool typing = false);
    // Types ASCII text key by key from `at`; gives the time after it.
    uint64_t typeAscii(uint64_t at, const std::string& text, uint32_t gapMs);

    uint64_t m_seed;
    platform::HeadlessWindow& m_window;
    SdlInputMirror& m_keys;
    InputTimeline& m_timeline;
    WorldView m_world;
    uint64_t m_worldScannedAt { 0 };
    // A button pressed and not let go, and the step by which it is let go.
    int32_t m_heldButton { 0 }; // 1 left, 2 right
    uint64_t m_releaseButtonBy { 0 };
    // A key held down across steps (Tab for war mode, Shift, Ctrl).
    int32_t m_heldKey { 0 };
    uint8_t m_heldScancode { 0 };
    uint64_t m_releaseKeyBy { 0 };
    // The word that answers the stage's last question, said next.
    std::string m_answerWord;
    // The road to the logout: 0 none, then the steps taken on it.
    int32_t m_logoutPhase { 0 };
    uint64_t m_logoutSince { 0 };
};

} // namespace test
