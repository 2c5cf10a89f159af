// Every key the program keeps as held, each with its left and right twin,
// pressed through the platform's key events and handled as the main loop
// handles them: both keys down and one let go keeps it held, the other let
// go too ends it. What is held is read where the program reads it: the
// window's answer (the gump framework's Shift, Ctrl and Alt), the world's
// Shift (the whole stack taken up), the names shown while Ctrl and Shift
// are held, and the modifiers the next key-down carries. The keys are the
// modifier keys the platform reads of a PC keyboard, told apart by the
// modifier bits it keeps; they go in through SDL's event queue on SDL's own
// window (the dummy driver), and through an X server's keyboard (Xvfb, the
// X test extension), with a window manager and without. The mouse buttons
// keep the window's capture the same way: the other button let go, the
// one still down keeps it.

#include "app/client_entry.h"
#include "app/main_window.h"
#include "platform/display.h"
#include "platform/headless/headless_window.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "world/object_interaction.h"

#include "support/scoped_environment.h"
#include "support/sdl_keyboard.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace held_keys {

using platform::MessageKind;
using platform::WindowMessage;
using test::SdlPhysicalKey;
namespace mod = platform::key_modifier;

// How long a key pressed on the X server is given to arrive.
constexpr int kArrivalMs = 5000;
constexpr const char* kTitle = "Held keys";

// A modifier key and its twin: the keys the platform reads as the left and
// the right one of a modifier (its key_modifier bits), by the code they
// share.
struct ModifierTwins {
    std::string name;
    uint16_t code = 0;
    const SdlPhysicalKey* left = nullptr;
    const SdlPhysicalKey* right = nullptr;
};

std::vector<ModifierTwins> modifierTwins()
{
    std::map<uint16_t, ModifierTwins> twins;
    for (const SdlPhysicalKey& key : test::sdlKeyboard()) {
        const uint16_t bits = platform::keyModifiersForSdl(key.modifierBit);
        if (bits == 0)
            continue;
        const uint16_t code = platform::virtualKeyForSdlKey(key.sdlKey, key.scancode, 0);
        ModifierTwins& row = twins[code];
        row.code = code;
        if (bits & (mod::kLeftShift | mod::kLeftControl | mod::kLeftAlt)) {
            row.left = &key;
            row.name = key.name.substr(4);
        } else {
            row.right = &key;
        }
    }
    std::vector<ModifierTwins> rows;
    for (const auto& [code, row] : twins)
        rows.push_back(row);
    return rows;
}

// The key held with a twin pair for the names to show: Ctrl with Shift's,
// Shift with Ctrl's. Null for Alt, which shows no names.
const SdlPhysicalKey* namesPartner(uint16_t code)
{
    for (const ModifierTwins& row : modifierTwins()) {
        if ((code == platform::vk::kShift && row.code == platform::vk::kControl)
            || (code == platform::vk::kControl && row.code == platform::vk::kShift))
            return row.left;
    }
    return nullptr;
}

const SdlPhysicalKey& letterA() { return *test::sdlKeyOfScancode(4); }

// A keyboard that presses keys of the table on the platform's window.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual bool down(const SdlPhysicalKey& key) = 0;
    virtual bool up(const SdlPhysicalKey& key) = 0;
    // Whether SDL's own keyboard state, which the window answers from,
    // follows the keys.
    virtual bool movesSdlsKeyboard() const { return true; }
};

// SDL's event queue, as SDL's keyboard fills it: each event carries the
// modifiers held once the key went down or came up. An event put in the
// queue goes past SDL's own record of the keys held, so the window's answer
// is read under X only.
class SdlQueueKeyboard final : public Keyboard {
public:
    bool movesSdlsKeyboard() const override { return false; }
    bool down(const SdlPhysicalKey& key) override
    {
        m_held |= key.modifierBit;
        return platform::pushSdlKeyEvent(true, key.sdlKey, key.scancode, m_held, false);
    }
    bool up(const SdlPhysicalKey& key) override
    {
        m_held &= ~key.modifierBit;
        return platform::pushSdlKeyEvent(false, key.sdlKey, key.scancode, m_held, false);
    }

private:
    uint32_t m_held = 0;
};

// The X server's keyboard, through its test extension: each key alone.
class XKeyboard final : public Keyboard {
public:
    explicit XKeyboard(const test::XSession& x)
        : m_x(x)
    {
    }
    bool down(const SdlPhysicalKey& key) override { return m_x.fakeKey(symbolOf(key), true); }
    bool up(const SdlPhysicalKey& key) override { return m_x.fakeKey(symbolOf(key), false); }

private:
    static std::string symbolOf(const SdlPhysicalKey& key)
    {
        if (key.name == "LetterA")
            return "a";
        // "LeftShift" is X's "Shift_L".
        const bool left = key.name.rfind("Left", 0) == 0;
        return key.name.substr(left ? 4 : 5) + (left ? "_L" : "_R");
    }
    const test::XSession& m_x;
};

// The main window on a platform window, its messages routed as the main
// loop routes them, with what it tells the rest recorded.
class Desk {
public:
    explicit Desk(platform::Window& window)
        : m_window(window)
    {
        WindowServices services;
        services.isInGame = [] { return true; };
        services.hasFocusedGump = [] { return false; };
        services.showAllNames = [this](bool on) { m_namesShown = on; };
        services.speechKeyDown = [this](uint16_t key, uint32_t) {
            if (key == platform::vk::letter('A'))
                m_keyDownHeld = { m_main->controlHeld(), m_main->shiftHeld(), m_main->altHeld() };
            return true;
        };
        WindowSettings settings;
        settings.objectHandles = true;
        m_main = std::make_unique<MainWindow>(window, services, settings);
        setShiftKeyHeld(false);
    }

    // Presses or lets go of a key and routes the window's messages until
    // its key message came.
    bool press(Keyboard& keyboard, const SdlPhysicalKey& key, bool down)
    {
        const int32_t before = m_keyMessages;
        if (!(down ? keyboard.down(key) : keyboard.up(key)))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kArrivalMs);
        while (m_keyMessages == before) {
            route();
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void route()
    {
        WindowMessage message;
        while (m_window.peekMessage(message)) {
            if (message.kind == MessageKind::KeyDown || message.kind == MessageKind::SysKeyDown
                || message.kind == MessageKind::KeyUp || message.kind == MessageKind::SysKeyUp)
                ++m_keyMessages;
            routeWindowMessage(*m_main, message);
        }
    }

    // Whether each reader of the modifier finds it held; "held" and "free"
    // for each, one line.
    std::string readings(Keyboard& keyboard, uint16_t code)
    {
        m_keyDownHeld = {};
        const bool typed = press(keyboard, letterA(), true) && press(keyboard, letterA(), false);
        const bool keyDown = code == platform::vk::kShift ? m_keyDownHeld.shift
            : code == platform::vk::kControl              ? m_keyDownHeld.control
                                                          : m_keyDownHeld.alt;
        std::string line = std::string("key-down ") + (typed ? word(keyDown) : "lost");
        if (keyboard.movesSdlsKeyboard())
            line += std::string(", gumps ") + word(m_window.isKeyHeld(code));
        if (code == platform::vk::kShift)
            line += std::string(", world ") + word(isShiftKeyHeld());
        if (namesPartner(code))
            line += std::string(", names ") + (m_namesShown ? "shown" : "gone");
        return line;
    }

private:
    static const char* word(bool held) { return held ? "held" : "free"; }

    struct Held {
        bool control = false;
        bool shift = false;
        bool alt = false;
    };
    platform::Window& m_window;
    std::unique_ptr<MainWindow> m_main;
    int32_t m_keyMessages = 0;
    bool m_namesShown = false;
    Held m_keyDownHeld;
};

// One key of the pair held, the other pressed and let go: still held; then
// the first let go: free.
void walkTwins(Desk& desk, Keyboard& keyboard)
{
    for (const ModifierTwins& row : modifierTwins()) {
        ASSERT_TRUE(row.left && row.right) << row.name;
        for (bool leftFirst : { true, false }) {
            const SdlPhysicalKey& first = leftFirst ? *row.left : *row.right;
            const SdlPhysicalKey& second = leftFirst ? *row.right : *row.left;
            SCOPED_TRACE(row.name + (leftFirst ? ", the left key held" : ", the right key held"));
            const SdlPhysicalKey* partner = namesPartner(row.code);
            if (partner) {
                ASSERT_TRUE(desk.press(keyboard, *partner, true));
            }
            ASSERT_TRUE(desk.press(keyboard, first, true));
            ASSERT_TRUE(desk.press(keyboard, second, true));
            ASSERT_TRUE(desk.press(keyboard, second, false));
            std::string expected = std::string("key-down held") + (keyboard.movesSdlsKeyboard() ? ", gumps held" : "");
            if (row.code == platform::vk::kShift)
                expected += ", world held";
            if (partner)
                expected += ", names shown";
            EXPECT_EQ(desk.readings(keyboard, row.code), expected) << second.name << " let go";
            ASSERT_TRUE(desk.press(keyboard, first, false));
            expected = std::string("key-down free") + (keyboard.movesSdlsKeyboard() ? ", gumps free" : "");
            if (row.code == platform::vk::kShift)
                expected += ", world free";
            if (partner)
                expected += ", names gone";
            EXPECT_EQ(desk.readings(keyboard, row.code), expected) << first.name << " let go too";
            if (partner) {
                ASSERT_TRUE(desk.press(keyboard, *partner, false));
            }
        }
    }
}

TEST(HeldKeys, TheTwinsAreThePcKeyboardsShiftCtrlAndAlt)
{
    std::vector<std::string> names;
    for (const ModifierTwins& row : modifierTwins())
        names.push_back(row.name + " " + (row.left ? row.left->name : "-") + " " + (row.right ? row.right->name : "-"));
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "Shift LeftShift RightShift", "Control LeftControl RightControl", "Alt LeftAlt RightAlt" }));
}

TEST(HeldKeys, OneTwinLetGoKeepsTheKeyHeldThroughSdlsEventQueue)
{
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<platform::Display> display = platform::createSdlDisplay(kTitle, 32, 24);
    if (!display)
        GTEST_SKIP() << "no SDL video driver";
    std::unique_ptr<platform::Window> window = platform::createSdlWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->create({ kTitle, 32, 24, false }));
    Desk desk(*window);
    desk.route();
    SdlQueueKeyboard keyboard;
    walkTwins(desk, keyboard);
    window->destroy();
}

class HeldKeysUnderX : public ::testing::TestWithParam<test::WindowManager> { };

TEST_P(HeldKeysUnderX, OneTwinLetGoKeepsTheKeyHeld)
{
    test::XSession x(GetParam());
    ASSERT_EQ(x.failure(), "");
    test::ScopedEnvironment displayName("DISPLAY", x.display().c_str());
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    std::unique_ptr<platform::Display> display = platform::createSdlDisplay(kTitle, 200, 150);
    ASSERT_TRUE(display) << platform::sdlDisplayError();
    std::unique_ptr<platform::Window> window = platform::createSdlWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->create({ kTitle, 200, 150, false }));
    Desk desk(*window);
    // The keyboard's keys reach the window once it is shown and has the
    // input focus.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kArrivalMs);
    std::string id;
    while (!x.xdotool({ "search", "--onlyvisible", "--name", std::string("^") + kTitle + "$" }, &id)
        || !window->hasKeyboardFocus()) {
        desk.route();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the window never had the keyboard";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XKeyboard keyboard(x);
    walkTwins(desk, keyboard);
    window->destroy();
}

INSTANTIATE_TEST_SUITE_P(Desktops, HeldKeysUnderX, ::testing::Values(test::WindowManager::None, test::WindowManager::Openbox),
    [](const ::testing::TestParamInfo<test::WindowManager>& param) {
        return std::string(test::windowManagerName(param.param));
    });

// The mouse buttons as the window sends them: one let go while the other is
// still down leaves the window holding the pointer for that one.
struct ButtonOrder {
    const char* name;
    MessageKind firstDown;
    MessageKind secondDown;
    MessageKind secondUp;
    MessageKind firstUp;
};

void PrintTo(const ButtonOrder& order, std::ostream* out) { *out << order.name; }

class HeldButtons : public ::testing::TestWithParam<ButtonOrder> { };

TEST_P(HeldButtons, TheOneStillDownKeepsThePointer)
{
    const ButtonOrder& order = GetParam();
    platform::HeadlessWindow window;
    Desk desk(window);
    desk.route();
    auto send = [&](MessageKind kind) {
        window.postMessage({ kind, 0, 0, 20, 20 });
        desk.route();
    };
    send(order.firstDown);
    send(order.secondDown);
    send(order.secondUp);
    EXPECT_TRUE(window.captured()) << "the first button is still down";
    send(order.firstUp);
    EXPECT_FALSE(window.captured());
}

INSTANTIATE_TEST_SUITE_P(Mouse, HeldButtons,
    ::testing::Values(ButtonOrder { "LeftHeld", MessageKind::LeftButtonDown, MessageKind::RightButtonDown,
                          MessageKind::RightButtonUp, MessageKind::LeftButtonUp },
        ButtonOrder { "RightHeld", MessageKind::RightButtonDown, MessageKind::LeftButtonDown, MessageKind::LeftButtonUp,
            MessageKind::RightButtonUp }),
    [](const ::testing::TestParamInfo<ButtonOrder>& param) { return std::string(param.param.name); });

} // namespace held_keys
} // namespace
