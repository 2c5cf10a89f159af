// The box a refused start shows on a real X display: the whole client,
// started on a folder without the game's data and not headless, shows its
// fatal report in an SDL box titled with the report's caption and waits
// there; the player presses Return in the box (through the X server's test
// extension, as a keyboard does), and only then does the program end, with
// code one. Without a window manager and with one.

#include "fixtures/client_directory.h"
#include "support/child_exit.h"
#include "support/client_run.h"
#include "support/scoped_environment.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
namespace message_box_x11 {

using test::WindowManager;

// Generous limits: the box and the end of the program are waited for.
constexpr auto kShowLimit = std::chrono::seconds(60);
constexpr auto kEndLimit = std::chrono::seconds(60);

// The id of a top-level window with that title on the display DISPLAY
// names, framed by a window manager or not (the X server's own tree, as
// xwininfo gives it), or empty.
std::string windowTitled(const std::string& title)
{
    std::string listing;
    if (FILE* pipe = popen("xwininfo -root -tree 2>/dev/null", "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            listing += buffer;
        pclose(pipe);
    }
    const size_t at = listing.find(" \"" + title + "\"");
    if (at == std::string::npos)
        return {};
    const size_t start = listing.rfind('\n', at) + 1;
    const size_t idStart = listing.find("0x", start);
    return idStart < at ? listing.substr(idStart, listing.find(' ', idStart) - idStart) : std::string();
}

class MessageBoxUnderX : public ::testing::TestWithParam<WindowManager> { };

TEST_P(MessageBoxUnderX, ARefusedStartShowsItsBoxAndEndsWhenItsButtonIsPressed)
{
    test::XSession x(GetParam());
    ASSERT_EQ(x.failure(), "");
    test::ScopedEnvironment display("DISPLAY", x.display().c_str());
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnvironment headless("VARDUN_HEADLESS", nullptr);
    test::ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    fixture::ClientDirectory empty;
    std::filesystem::create_directories(empty.path());

    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int code = test::runClientIn(empty.path());
        std::fflush(nullptr);
        _exit(code);
    }

    // The box: the window titled as the fatal report's caption.
    std::string id;
    int code = -1;
    const auto showLimit = std::chrono::steady_clock::now() + kShowLimit;
    while (code == -1 && std::chrono::steady_clock::now() < showLimit && (id = windowTitled("fatal: ")).empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        code = test::endedWith(child);
    }
    if (!id.empty()) {
        // The program still waits on its box.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        code = test::endedWith(child);
    }
    EXPECT_FALSE(id.empty()) << "no box titled for the fatal report was shown; the program ended with " << code;
    EXPECT_EQ(code, -1) << "the program ended before its box was answered";

    if (!id.empty() && code == -1) {
        x.xdotool({ "windowfocus", "--sync", id });
        x.xdotool({ "key", "Return" });
        const auto endLimit = std::chrono::steady_clock::now() + kEndLimit;
        while ((code = test::endedWith(child)) == -1 && std::chrono::steady_clock::now() < endLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(code, 1) << "Return in the box did not end the program with code one";
    }
    if (test::endedWith(child) == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, MessageBoxUnderX, ::testing::Values(WindowManager::None, WindowManager::Openbox),
    [](const ::testing::TestParamInfo<WindowManager>& param) {
        return std::string(param.param == WindowManager::None ? "NoWindowManager" : "Openbox");
    });

} // namespace message_box_x11
} // namespace
