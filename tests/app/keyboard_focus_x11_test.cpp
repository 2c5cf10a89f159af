// The keyboard given back to the main window on a real X display, through
// the platform's own path: the SDL window on an X server of the test's own
// (Xvfb), its messages handled by the main window as the program handles
// them, keys and presses made by the server's test extension as a keyboard
// and a mouse make them. Once with no window manager (a bare X session),
// where nothing but the window itself gives it the keyboard, and once under
// a window manager (openbox). Typed keys reach the window at first; after
// an unmap and a map (a minimise and a restore) they reach it again; and
// after the keyboard went elsewhere (to the root window, as when the window
// that had it goes away) a left press in the window takes it back.

#include "app/main_window.h"
#include "platform/display.h"
#include "platform/window.h"

#include "support/scoped_environment.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {
namespace keyboard_focus_x11 {

using test::WindowManager;

constexpr const char* kTitle = "Keyboard focus";
// How long a key or a press is given to arrive.
constexpr int kArrivalMs = 3000;
// A point of the screen no window of the test reaches (the main window is
// at least 640 x 480, wherever it is put).
constexpr const char* kOutsideX = "1590";
constexpr const char* kOutsideY = "1190";

class KeyboardUnderX : public ::testing::TestWithParam<WindowManager> {
protected:
    // The window's messages handled by the main window until `done` holds
    // or the time is up.
    template <typename Done>
    bool handleUntil(platform::Window& window, MainWindow& main, Done done, int ms = kArrivalMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            platform::WindowMessage message;
            while (window.peekMessage(message)) {
                main.translateAccelerator(message);
                main.handleMessage(message);
            }
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_P(KeyboardUnderX, TypedKeysReachTheWindowAfterAMapAndAfterAPressInIt)
{
    test::XSession x(GetParam());
    ASSERT_EQ(x.failure(), "");
    test::ScopedEnvironment display("DISPLAY", x.display().c_str());
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    std::unique_ptr<platform::Display> screen = platform::createSdlDisplay(kTitle, 200, 150);
    ASSERT_TRUE(screen) << platform::sdlDisplayError();
    std::unique_ptr<platform::Window> window = platform::createSdlWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->create({ kTitle, 200, 150, false }));

    std::u16string typed;
    int32_t presses = 0;
    WindowServices services;
    services.speechChar = [&typed](uint32_t code) { typed.push_back(char16_t(code)); };
    services.leftButtonDown = [&presses](int32_t, int32_t) { ++presses; };
    MainWindow main(*window, services, WindowSettings {});

    std::string id;
    ASSERT_TRUE(handleUntil(*window, main, [&] {
        return x.xdotool({ "search", "--onlyvisible", "--name", std::string("^") + kTitle + "$" }, &id);
    })) << "the window is never shown";
    std::fprintf(stderr, "window %s, the input focus on %s\n", id.c_str(), x.inputFocus().c_str());

    auto typeAndSee = [&](const char* key, const std::u16string& expected) {
        x.xdotool({ "key", key });
        const bool arrived = handleUntil(*window, main, [&] { return typed == expected; });
        std::fprintf(
            stderr, "key %s %s; the input focus on %s\n", key, arrived ? "typed" : "lost", x.inputFocus().c_str());
        return arrived;
    };

    EXPECT_TRUE(typeAndSee("a", u"a"));

    // A minimise and a restore, as another program (or a task bar) makes
    // them: the window is unmapped and mapped again.
    ASSERT_TRUE(x.xdotool({ "windowunmap", "--sync", id }));
    handleUntil(
        *window, main, [] { return false; }, 300);
    ASSERT_TRUE(x.xdotool({ "windowmap", "--sync", id }));
    handleUntil(
        *window, main, [] { return false; }, 300);
    EXPECT_TRUE(typeAndSee("b", u"ab"));

    // The keyboard goes elsewhere, the pointer outside the window (with the
    // root window focused, keys go to the window under the pointer); a left
    // press in the window takes the keyboard back.
    x.focusRoot();
    ASSERT_TRUE(x.xdotool({ "mousemove", kOutsideX, kOutsideY }));
    handleUntil(
        *window, main, [] { return false; }, 300);
    const bool lost = !typeAndSee("c", u"abc");
    if (GetParam() == WindowManager::None) {
        EXPECT_TRUE(lost) << "the root window reads no key";
    }
    const std::u16string before = typed;
    ASSERT_TRUE(
        x.xdotool({ "mousemove", "--window", id, "100", "75", "click", "1", "mousemove", kOutsideX, kOutsideY }));
    ASSERT_TRUE(handleUntil(*window, main, [&] { return presses == 1; })) << "the press never came";
    EXPECT_TRUE(typeAndSee("d", before + u"d"));

    window->destroy();
}

INSTANTIATE_TEST_SUITE_P(Desktops, KeyboardUnderX, ::testing::Values(WindowManager::None, WindowManager::Openbox),
    [](const ::testing::TestParamInfo<WindowManager>& param) {
        return std::string(test::windowManagerName(param.param));
    });

} // namespace keyboard_focus_x11
} // namespace
