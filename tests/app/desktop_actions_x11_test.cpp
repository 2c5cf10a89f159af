// Each action a player takes on the desktop, as the real SDL window delivers
// it on an X display of the test's own (Xvfb), with no window manager and
// under one (openbox): the window's messages are handled by the main window
// as the program's loop hands them over, and each action must do what the
// window procedure gives it to do exactly once, however many events the
// window system and the window library make of it. The actions: closing
// the window (its close button, Alt+F4 and a task bar's close under the
// manager, the close request alone without one) in the world and out of it,
// a minimise and a restore, the keyboard going to another window and
// coming back, a resize, Tab held past its repeat, a letter composed by the
// input method, a paste from another program, a click of each button, and
// every chord of the accelerator table pressed and held past its repeat.
// A last check walks the window's message kinds: each kind the window
// makes of a desktop event is made by one of these actions.

#include "app/main_window.h"
#include "platform/display.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

#include "support/scoped_environment.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace desktop_actions_x11 {

using platform::MessageKind;
using test::WindowManager;
namespace vk = platform::vk;

constexpr const char* kTitle = "Desktop actions";
// How long an action's effect is given to arrive.
constexpr int32_t kArrivalMs = 8000;
// A key no part of the main window reads: pressed after an action, its
// release comes after every message the action made.
constexpr const char* kMarkerKey = "F12";
constexpr uint16_t kMarkerVirtualKey = vk::function(12);

// What the main window did: the messages it was handed and the services it
// called.
struct Seen {
    std::vector<platform::WindowMessage> messages;
    int32_t quitRequests = 0;
    int32_t desktopWrites = 0;
    int32_t wholeRedraws = 0;
    int32_t activations = 0;
    int32_t leftPresses = 0;
    int32_t leftReleases = 0;
    int32_t rightPresses = 0;
    int32_t rightReleases = 0;
    // Each press and release with the point it was told: "L+200,150 ".
    std::string buttonPoints;
    std::vector<std::pair<int32_t, int32_t>> backBuffers;
    std::vector<bool> fullScreenSaves;
    std::vector<uint16_t> commands;
    std::vector<int32_t> warModes;
    std::u16string typed;

    int32_t count(MessageKind kind, int64_t code = -1) const
    {
        return int32_t(std::count_if(messages.begin(), messages.end(), [&](const platform::WindowMessage& message) {
            return message.kind == kind && (code < 0 || message.code == uint32_t(code));
        }));
    }
    // Key-downs of the key; with `repeats` only those of a key already down.
    int32_t keyDowns(uint16_t key, bool repeats) const
    {
        return int32_t(std::count_if(messages.begin(), messages.end(), [&](const platform::WindowMessage& message) {
            const bool down = message.kind == MessageKind::KeyDown || message.kind == MessageKind::SysKeyDown;
            return down && message.code == key && (!repeats || (message.data & platform::kKeyDataWasDown));
        }));
    }
    int32_t keyUps(uint16_t key) const
    {
        return int32_t(std::count_if(messages.begin(), messages.end(), [&](const platform::WindowMessage& message) {
            return (message.kind == MessageKind::KeyUp || message.kind == MessageKind::SysKeyUp)
                && message.code == key;
        }));
    }
    std::set<MessageKind> kinds() const
    {
        std::set<MessageKind> out;
        for (const platform::WindowMessage& message : messages)
            out.insert(message.kind);
        return out;
    }
};

// The real window and the main window on a display of the test's own.
class DesktopUnderX {
public:
    DesktopUnderX(test::XSession& x, WindowManager manager, bool inGame)
        : m_x(x)
        , m_managed(manager != WindowManager::None)
        , m_inGame(inGame)
    {
    }

    ~DesktopUnderX()
    {
        if (m_window)
            m_window->destroy();
    }

    // False (with the reason given to the test) when the window could not
    // be made, shown and given the keyboard.
    bool open()
    {
        if (!m_x.failure().empty()) {
            ADD_FAILURE() << m_x.failure();
            return false;
        }
        // A keyboard with a dead key, as many layouts have: the display's
        // input method composes it with the next letter.
        if (!m_x.addKeySymbol("dead_acute")) {
            ADD_FAILURE() << "no key could be given the dead acute";
            return false;
        }
        m_displayName.emplace("DISPLAY", m_x.display().c_str());
        m_driver.emplace("SDL_VIDEODRIVER", "x11");
        m_display = platform::createSdlDisplay(kTitle, 640, 480);
        if (!m_display) {
            ADD_FAILURE() << platform::sdlDisplayError();
            return false;
        }
        m_window = platform::createSdlWindow();
        if (!m_window) {
            ADD_FAILURE() << "no SDL window";
            return false;
        }
        m_main = std::make_unique<MainWindow>(*m_window, services(), WindowSettings {});
        if (!m_main->create("", "")) {
            ADD_FAILURE() << "the window was not made";
            return false;
        }
        // The main window titles itself.
        const std::string name = std::string("^") + MainWindow::kClassName + "$";
        if (!handleUntil([&] { return m_x.xdotool({ "search", "--onlyvisible", "--name", name }, &m_id); })) {
            ADD_FAILURE() << "the window is never shown";
            return false;
        }
        // Keys go to the window that has the keyboard.
        if (!handleUntil([this] { return m_x.inputFocus() == m_id; })) {
            ADD_FAILURE() << "the window never has the keyboard (it is on " << m_x.inputFocus() << ")";
            return false;
        }
        // The window's first messages (made, sized, shown, focused) are
        // over once the marker has come: what follows is the action's.
        if (!marker()) {
            ADD_FAILURE() << "a key typed in the window never came";
            return false;
        }
        seen = Seen {};
        return true;
    }

    // Hands every message to the main window as the program's loop does,
    // until `done` holds or the time is up.
    bool handleUntil(const std::function<bool()>& done, int32_t ms = kArrivalMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            platform::WindowMessage message;
            while (m_window->peekMessage(message)) {
                seen.messages.push_back(message);
                // The loop ends at the quit message; nothing after it is
                // handled.
                if (message.kind == MessageKind::Quit)
                    m_quit = true;
                if (m_quit)
                    continue;
                m_main->translateAccelerator(message);
                m_main->handleMessage(message);
            }
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Types the marker key and waits until it has come up: whatever the
    // desktop made of the actions before it has been handled by then.
    bool marker()
    {
        const int32_t before = seen.keyUps(kMarkerVirtualKey);
        if (!m_x.xdotool({ "key", kMarkerKey }))
            return false;
        return handleUntil([&] { return seen.keyUps(kMarkerVirtualKey) > before; });
    }

    // Handles every message the end of the window made, up to the loop's
    // end and a while after.
    bool drainToTheEnd()
    {
        const bool ended = handleUntil([this] { return m_quit; });
        handleUntil([] { return false; }, 500);
        return ended;
    }

    // A key held until the display has repeated it, then let go.
    bool holdPastRepeat(const std::string& chord, uint16_t key)
    {
        const int32_t repeats = seen.keyDowns(key, true);
        if (!m_x.xdotool({ "keydown", chord }))
            return false;
        const bool repeated = handleUntil([&] { return seen.keyDowns(key, true) > repeats; });
        const int32_t ups = seen.keyUps(key);
        m_x.xdotool({ "keyup", chord });
        const bool released = handleUntil([&] { return seen.keyUps(key) > ups || m_quit; });
        if (!repeated)
            ADD_FAILURE() << "the display never repeated " << chord;
        return repeated && released;
    }

    test::XSession& x() { return m_x; }
    const std::string& id() const { return m_id; }
    MainWindow& main() { return *m_main; }
    bool quit() const { return m_quit; }
    bool managed() const { return m_managed; }

    Seen seen;

private:
    WindowServices services()
    {
        WindowServices services;
        services.isInGame = [this] { return m_inGame; };
        services.isWarModeOnOrRequested = [this] { return m_warMode; };
        services.setWarMode = [this](int32_t mode) {
            seen.warModes.push_back(mode);
            m_warMode = mode < 0 ? !m_warMode : mode != 0;
        };
        services.quitGame = [this] { ++seen.quitRequests; };
        services.desktopWrite = [this] { ++seen.desktopWrites; };
        services.redrawWholePicture = [this] { ++seen.wholeRedraws; };
        services.onActivatedWhileTargeting = [this] { ++seen.activations; };
        services.recreateBackBuffer
            = [this](int32_t width, int32_t height) { seen.backBuffers.emplace_back(width, height); };
        services.saveFullScreenSetting = [this](bool on) { seen.fullScreenSaves.push_back(on); };
        services.runCommand = [this](uint16_t id) { seen.commands.push_back(id); };
        services.speechChar = [this](uint32_t code) { seen.typed.push_back(char16_t(code)); };
        // A button's press or release counted and its point noted.
        auto button = [this](int32_t& count, const char* what) {
            return [this, &count, what](int32_t x, int32_t y) {
                ++count;
                seen.buttonPoints += std::string(what) + std::to_string(x) + "," + std::to_string(y) + " ";
            };
        };
        services.leftButtonDown = button(seen.leftPresses, "L+");
        services.leftButtonUp = button(seen.leftReleases, "L-");
        services.rightButtonDown = button(seen.rightPresses, "R+");
        services.rightButtonUp = button(seen.rightReleases, "R-");
        return services;
    }

    test::XSession& m_x;
    bool m_managed;
    bool m_inGame;
    bool m_warMode = false;
    bool m_quit = false;
    std::optional<test::ScopedEnvironment> m_displayName;
    std::optional<test::ScopedEnvironment> m_driver;
    std::unique_ptr<platform::Display> m_display;
    std::unique_ptr<platform::Window> m_window;
    std::unique_ptr<MainWindow> m_main;
    std::string m_id;
};

// A close of the window as the desktop makes it.
enum class CloseWay : uint8_t {
    // The press of the close button on the frame's title bar.
    CloseButton,
    // The manager's own key for closing the active window.
    AltF4,
    // A task bar's close, through the manager.
    TaskBar,
    // The manager's close request sent straight to the window: with no
    // manager running, the only thing that asks a window to close.
    DeleteRequest,
};

bool closeBy(DesktopUnderX& desktop, CloseWay way)
{
    bool asked = false;
    switch (way) {
    case CloseWay::CloseButton:
        asked = desktop.x().pressCloseButton(desktop.id());
        break;
    case CloseWay::AltF4:
        asked = desktop.x().xdotool({ "key", "alt+F4" });
        break;
    case CloseWay::TaskBar:
        asked = desktop.x().askWindowManagerToClose(desktop.id());
        break;
    case CloseWay::DeleteRequest:
        asked = desktop.x().sendDeleteRequest(desktop.id());
        break;
    }
    if (!asked)
        ADD_FAILURE() << "the desktop could not close the window";
    return asked;
}

struct ActionRow {
    std::string name;
    // Under which desktops the action exists.
    bool withoutManager;
    bool withManager;
    bool inGame;
    // The message kinds the action makes (each at least once).
    std::set<MessageKind> makes;
    // Takes the action and waits for its effect; false when it never came.
    std::function<bool(DesktopUnderX&)> act;
    // What the main window must have done, each thing once.
    std::function<void(const Seen&)> check;
};

void addCloseRows(std::vector<ActionRow>& rows)
{
    const struct {
        const char* name;
        CloseWay way;
        bool withoutManager;
        bool withManager;
    } ways[] = {
        { "CloseButton", CloseWay::CloseButton, false, true },
        { "AltF4", CloseWay::AltF4, false, true },
        { "TaskBarClose", CloseWay::TaskBar, false, true },
        { "CloseRequest", CloseWay::DeleteRequest, true, false },
    };
    for (const auto& way : ways) {
        // In the world a close asks to quit the game, once: the logout flow
        // ends the program later.
        rows.push_back({ std::string(way.name) + "InTheWorld", way.withoutManager, way.withManager, true,
            { MessageKind::Close },
            [way = way.way](DesktopUnderX& desktop) {
                return closeBy(desktop, way) && desktop.handleUntil([&] { return desktop.seen.quitRequests > 0; })
                    && desktop.marker();
            },
            [](const Seen& seen) {
                EXPECT_EQ(seen.count(MessageKind::Close), 1);
                EXPECT_EQ(seen.quitRequests, 1);
                EXPECT_EQ(seen.count(MessageKind::Destroy), 0) << "the window stays until the logout ends";
            } });
        // Out of the world it ends the program: the window goes once, the
        // layout is written once, the loop is told to end once.
        rows.push_back({ std::string(way.name) + "OutOfTheWorld", way.withoutManager, way.withManager, false,
            { MessageKind::Close, MessageKind::Destroy, MessageKind::Quit },
            [way = way.way](DesktopUnderX& desktop) { return closeBy(desktop, way) && desktop.drainToTheEnd(); },
            [](const Seen& seen) {
                EXPECT_EQ(seen.count(MessageKind::Close), 1);
                EXPECT_EQ(seen.quitRequests, 0);
                EXPECT_EQ(seen.count(MessageKind::Destroy), 1);
                EXPECT_EQ(seen.desktopWrites, 1);
                EXPECT_EQ(seen.count(MessageKind::Quit), 1);
            } });
    }
}

bool waitForShow(DesktopUnderX& desktop, bool shown)
{
    return desktop.handleUntil([&] { return desktop.seen.count(MessageKind::Show, shown ? 1 : 0) > 0; });
}

bool waitForActivate(DesktopUnderX& desktop, bool active)
{
    return desktop.handleUntil([&] { return desktop.seen.count(MessageKind::Activate, active ? 1 : 0) > 0; });
}

void addWindowRows(std::vector<ActionRow>& rows)
{
    // Hidden and shown again: the manager's minimise and a task bar's
    // restore, or without a manager an unmap and a map (what they come to).
    rows.push_back({ "MinimiseAndRestore", true, true, false, { MessageKind::Show, MessageKind::Paint },
        [](DesktopUnderX& desktop) {
            test::XSession& x = desktop.x();
            const std::string& id = desktop.id();
            const bool hidden = x.xdotool({ desktop.managed() ? "windowminimize" : "windowunmap", "--sync", id })
                && waitForShow(desktop, false);
            // The exposure the mapping makes may reach the window after the
            // manager reports the window active: wait for it as well.
            const bool shown = x.xdotool({ desktop.managed() ? "windowactivate" : "windowmap", "--sync", id })
                && desktop.handleUntil([&] {
                       return desktop.seen.count(MessageKind::Show, 1) > 0 && desktop.seen.count(MessageKind::Paint) > 0;
                   });
            return hidden && shown && desktop.marker();
        },
        [](const Seen& seen) {
            EXPECT_EQ(seen.count(MessageKind::Show, 0), 1);
            EXPECT_EQ(seen.count(MessageKind::Show, 1), 1);
            EXPECT_EQ(seen.wholeRedraws, 1);
        } });
    // The keyboard goes to another program's window and comes back.
    rows.push_back({ "FocusOutAndIn", true, true, false, { MessageKind::Activate },
        [](DesktopUnderX& desktop) {
            test::XSession& x = desktop.x();
            const test::XOwnWindow other(x.display(), "Another program", 700, 500, 200, 150);
            const char* focus = desktop.managed() ? "windowactivate" : "windowfocus";
            const bool out = !other.id().empty() && x.xdotool({ focus, "--sync", other.id() })
                && waitForActivate(desktop, false);
            const bool in = x.xdotool({ focus, "--sync", desktop.id() }) && waitForActivate(desktop, true);
            return out && in && desktop.marker();
        },
        [](const Seen& seen) {
            EXPECT_EQ(seen.count(MessageKind::Activate, 0), 1);
            EXPECT_EQ(seen.count(MessageKind::Activate, 1), 1);
            EXPECT_EQ(seen.activations, 1);
        } });
    // A resize to a client area of 901 x 611: the window takes 904 x 612,
    // and the back buffer is made for it.
    rows.push_back({ "Resize", true, true, false, { MessageKind::Size },
        [](DesktopUnderX& desktop) {
            return desktop.x().xdotool({ "windowsize", "--sync", desktop.id(), "901", "611" })
                && desktop.handleUntil([&] {
                       return !desktop.seen.backBuffers.empty()
                           && desktop.seen.backBuffers.back() == std::pair<int32_t, int32_t>(904, 612);
                   })
                && desktop.marker();
        },
        [](const Seen& seen) {
            std::string sizes;
            for (const platform::WindowMessage& message : seen.messages) {
                if (message.kind == MessageKind::Size)
                    sizes += " " + std::to_string(message.x) + "x" + std::to_string(message.y);
            }
            EXPECT_EQ(seen.backBuffers, (std::vector<std::pair<int32_t, int32_t>> { { 904, 612 } }))
                << "the window's sizes:" << sizes;
        } });
    // Tab held in the world with HoldTabForCombat: war mode is asked for
    // once when it goes down and given up once when it comes up.
    rows.push_back({ "TabHeldPastItsRepeat", true, true, true, { MessageKind::KeyDown, MessageKind::KeyUp },
        [](DesktopUnderX& desktop) { return desktop.holdPastRepeat("Tab", vk::kTab) && desktop.marker(); },
        [](const Seen& seen) { EXPECT_EQ(seen.warModes, (std::vector<int32_t> { 1, 0 })); } });
    // A dead key and a letter, composed by the display's input method into
    // one letter: typed once.
    rows.push_back({ "ComposedLetter", true, true, false, { MessageKind::Char },
        [](DesktopUnderX& desktop) {
            return desktop.x().xdotool({ "key", "dead_acute", "e" })
                && desktop.handleUntil([&] { return !desktop.seen.typed.empty(); }) && desktop.marker();
        },
        [](const Seen& seen) { EXPECT_EQ(seen.typed, u"\u00E9"); } });
    // Text copied in another program, pasted with Ctrl+V into the speech
    // line: its first line, once.
    rows.push_back({ "Paste", true, true, false, { MessageKind::KeyDown },
        [](DesktopUnderX& desktop) {
            if (!desktop.x().offerClipboard("Fair winds\nand following seas")) {
                ADD_FAILURE() << "the clipboard could not be taken";
                return false;
            }
            return desktop.x().xdotool({ "key", "ctrl+v" })
                && desktop.handleUntil([&] { return desktop.seen.typed.size() >= 10; }) && desktop.marker();
        },
        [](const Seen& seen) { EXPECT_EQ(seen.typed, u"Fair winds"); } });
    // A left click and a right click in the window: each press and each
    // release once, where the pointer is.
    rows.push_back({ "ClickEachButton", true, true, false,
        { MessageKind::MouseMove, MessageKind::LeftButtonDown, MessageKind::LeftButtonUp, MessageKind::RightButtonDown,
            MessageKind::RightButtonUp },
        [](DesktopUnderX& desktop) {
            return desktop.x().xdotool({ "mousemove", "--window", desktop.id(), "200", "150", "click", "1", "click", "3" })
                && desktop.handleUntil([&] { return desktop.seen.rightReleases > 0; }) && desktop.marker();
        },
        [](const Seen& seen) {
            EXPECT_EQ(seen.leftPresses, 1);
            EXPECT_EQ(seen.leftReleases, 1);
            EXPECT_EQ(seen.rightPresses, 1);
            EXPECT_EQ(seen.rightReleases, 1);
            // Where the pointer was put in the window, each press and release.
            EXPECT_EQ(seen.buttonPoints, "L+200,150 L-200,150 R+200,150 R-200,150 ");
        } });
}

std::vector<ActionRow> actionRows()
{
    std::vector<ActionRow> rows;
    addCloseRows(rows);
    addWindowRows(rows);
    return rows;
}

struct ActionCase {
    WindowManager manager;
    size_t row;
};

void PrintTo(const ActionCase& action, std::ostream* out)
{
    *out << test::windowManagerName(action.manager) << " " << actionRows()[action.row].name;
}

std::vector<ActionCase> actionCases()
{
    std::vector<ActionCase> cases;
    const std::vector<ActionRow> rows = actionRows();
    for (size_t index = 0; index < rows.size(); ++index) {
        if (rows[index].withoutManager)
            cases.push_back({ WindowManager::None, index });
        if (rows[index].withManager)
            cases.push_back({ WindowManager::Openbox, index });
    }
    return cases;
}

// The cases share a display for each window manager, each case finding it
// as a new one stands: starting one is much of what a case costs.
class DesktopAction : public ::testing::TestWithParam<ActionCase> {
protected:
    static void TearDownTestSuite() { s_sessions.clear(); }
    static test::XSessions s_sessions;
};

test::XSessions DesktopAction::s_sessions;

TEST_P(DesktopAction, DoesWhatItsMessageSaysOnce)
{
    const ActionRow row = actionRows()[GetParam().row];
    DesktopUnderX desktop(s_sessions.fresh(GetParam().manager), GetParam().manager, row.inGame);
    ASSERT_TRUE(desktop.open());
    EXPECT_TRUE(row.act(desktop)) << "the action's effect never came";
    row.check(desktop.seen);
    const std::set<MessageKind> kinds = desktop.seen.kinds();
    for (MessageKind kind : row.makes)
        EXPECT_TRUE(kinds.count(kind)) << "message kind " << int(kind) << " never came";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopAction, ::testing::ValuesIn(actionCases()),
    [](const ::testing::TestParamInfo<ActionCase>& param) {
        return std::string(test::windowManagerName(param.param.manager)) + "_" + actionRows()[param.param.row].name;
    });

// The xdotool name of an accelerator's chord.
std::string chordName(const Accelerator& accelerator)
{
    std::string name;
    if (accelerator.control)
        name += "ctrl+";
    if (accelerator.alt)
        name += "alt+";
    if (accelerator.shift)
        name += "shift+";
    if (accelerator.virtualKey == vk::kReturn)
        return name + "Return";
    return name + char(accelerator.virtualKey - 'A' + 'a');
}

// How often the main window ran the command: a display-mode switch keeps
// its setting each time, the exit closes the window, the rest are run by
// their subsystems.
int32_t timesRun(const Seen& seen, uint16_t command)
{
    if (command == command::kToggleDisplayMode)
        return int32_t(seen.fullScreenSaves.size());
    if (command == command::kExit)
        return seen.count(MessageKind::Close);
    return int32_t(std::count(seen.commands.begin(), seen.commands.end(), command));
}

class DesktopChords : public ::testing::TestWithParam<WindowManager> { };

// Every chord of the accelerator table, typed on the real keyboard and held
// until the display repeats its key: the command runs once. The exit goes
// last: out of the world it closes the window.
TEST_P(DesktopChords, EachRunsItsCommandOnceHeldPastItsRepeat)
{
    test::XSession x(GetParam());
    DesktopUnderX desktop(x, GetParam(), false);
    ASSERT_TRUE(desktop.open());
    std::vector<Accelerator> chords = acceleratorTable();
    std::stable_partition(
        chords.begin(), chords.end(), [](const Accelerator& chord) { return chord.command != command::kExit; });
    for (const Accelerator& chord : chords) {
        SCOPED_TRACE(chordName(chord));
        desktop.seen = Seen {};
        if (chord.command == command::kExit) {
            ASSERT_TRUE(desktop.x().xdotool({ "keydown", chordName(chord) }));
            ASSERT_TRUE(desktop.drainToTheEnd());
            desktop.x().xdotool({ "keyup", chordName(chord) });
            EXPECT_EQ(desktop.seen.count(MessageKind::Destroy), 1);
            EXPECT_EQ(desktop.seen.count(MessageKind::Quit), 1);
        } else {
            ASSERT_TRUE(desktop.holdPastRepeat(chordName(chord), chord.virtualKey));
            ASSERT_TRUE(desktop.marker());
        }
        EXPECT_EQ(timesRun(desktop.seen, chord.command), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopChords, ::testing::Values(WindowManager::None, WindowManager::Openbox),
    [](const ::testing::TestParamInfo<WindowManager>& param) { return test::windowManagerName(param.param); });

// Each kind of the window's messages that a desktop event makes is made by
// an action above; the others are the program's own (the window made, the
// commands of its accelerators and menus, its timers and music, the end of
// its loop's end follows the window's). A new kind must be placed on one side or the other.
TEST(DesktopMessageKinds, EachKindADesktopMakesIsMadeByAnAction)
{
    const std::set<MessageKind> programsOwn { MessageKind::Create, MessageKind::Command,
        MessageKind::Timer, MessageKind::MusicNotify };
    std::set<MessageKind> made;
    for (const ActionRow& row : actionRows())
        made.insert(row.makes.begin(), row.makes.end());
    // The chords' walk: Alt's chords are system keys, held past their repeat.
    made.insert({ MessageKind::SysKeyDown, MessageKind::SysKeyUp });
    for (int32_t value = 0; value <= int32_t(MessageKind::Quit); ++value) {
        const MessageKind kind = MessageKind(value);
        EXPECT_TRUE(made.count(kind) + programsOwn.count(kind) == 1)
            << "message kind " << value << " is " << (made.count(kind) ? "both" : "neither")
            << " a desktop action's and the program's own";
    }
}

} // namespace desktop_actions_x11
} // namespace
