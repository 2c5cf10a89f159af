#include "support/x_session.h"

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace test {

namespace {

constexpr int kStartMs = 10000;

// The environment of this process with DISPLAY set to `display`.
std::vector<std::string> environmentFor(const std::string& display)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back("DISPLAY=" + display);
    return variables;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (std::string& text : strings)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Starts the program found on the path; -1 when it could not be started.
// `keep`: a descriptor the program keeps; `output`: where its standard
// output goes (-1: nowhere); its errors go nowhere.
int32_t spawn(std::vector<std::string> arguments, const std::string& display, int keep, int output)
{
    std::vector<std::string> variables = environmentFor(display);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keep >= 0)
        posix_spawn_file_actions_adddup2(&actions, keep, keep == 3 ? 4 : 3);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : int32_t(pid);
}

void end(int32_t pid)
{
    if (pid <= 0)
        return;
    kill(pid_t(pid), SIGTERM);
    int status = 0;
    waitpid(pid_t(pid), &status, 0);
}

// What is readable on `descriptor` within `ms`, up to a line end.
std::string readLine(int descriptor, int ms)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready { descriptor, POLLIN, 0 };
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (poll(&ready, 1, int(left.count()) + 1) <= 0)
            continue;
        char c = 0;
        if (read(descriptor, &c, 1) != 1 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

::Display* connectionOf(void* connection) { return static_cast<::Display*>(connection); }

} // namespace

XSession::XSession(WindowManager manager)
{
    if (startServer() && manager == WindowManager::Openbox)
        startManager();
}

XSession::~XSession()
{
    if (m_connection)
        XCloseDisplay(connectionOf(m_connection));
    end(m_manager);
    end(m_server);
}

bool XSession::startServer()
{
    // The server writes the number of the display it took to the descriptor
    // named once it accepts connections.
    int pipe[2] = { -1, -1 };
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        m_failure = "no pipe";
        return false;
    }
    const int told = pipe[1] == 3 ? 4 : 3;
    m_server = spawn({ "Xvfb", "-displayfd", std::to_string(told), "-screen", "0", "1600x1200x24", "-nolisten", "tcp" },
        "", pipe[1], -1);
    close(pipe[1]);
    if (m_server < 0) {
        close(pipe[0]);
        m_failure = "Xvfb could not be started (the package xvfb)";
        return false;
    }
    const std::string number = readLine(pipe[0], kStartMs);
    close(pipe[0]);
    if (number.empty()) {
        m_failure = "Xvfb named no display";
        return false;
    }
    m_display = ":" + number;
    m_connection = XOpenDisplay(m_display.c_str());
    if (!m_connection) {
        m_failure = "no connection to " + m_display;
        return false;
    }
    return true;
}

bool XSession::startManager()
{
    m_manager = spawn({ "openbox", "--sm-disable" }, m_display, -1, -1);
    if (m_manager < 0) {
        m_failure = "openbox could not be started (the package openbox)";
        return false;
    }
    // The manager owns its screen's selection before it manages windows: it
    // is ready once a window of ours, mapped, has been framed (reparented).
    ::Display* display = connectionOf(m_connection);
    const ::Window root = DefaultRootWindow(display);
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    bool framed = false;
    for (int waited = 0; waited < kStartMs && !framed; waited += 20) {
        ::Window parentRoot = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, probe, &parentRoot, &parent, &children, &count)) {
            framed = parent != root;
            if (children)
                XFree(children);
        }
        if (!framed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    if (!framed)
        m_failure = "openbox framed no window";
    return framed;
}

bool XSession::xdotool(const std::vector<std::string>& arguments, std::string* output) const
{
    int pipe[2] = { -1, -1 };
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> command { "xdotool" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int32_t pid = spawn(command, m_display, -1, pipe[1]);
    close(pipe[1]);
    std::string printed;
    char buffer[256];
    ssize_t count = 0;
    while (pid >= 0 && (count = read(pipe[0], buffer, sizeof buffer)) > 0)
        printed.append(buffer, size_t(count));
    close(pipe[0]);
    if (pid < 0)
        return false;
    int status = 0;
    waitpid(pid_t(pid), &status, 0);
    while (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    if (output)
        *output = printed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string XSession::inputFocus() const
{
    if (!m_connection)
        return "none";
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(connectionOf(m_connection), &focus, &revert);
    if (focus == None)
        return "none";
    if (focus == PointerRoot)
        return "pointer root";
    return std::to_string(focus);
}

void XSession::focusRoot() const
{
    if (!m_connection)
        return;
    ::Display* display = connectionOf(m_connection);
    XSetInputFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
    XSync(display, False);
}

bool XSession::fakeKey(const std::string& symbol, bool press) const
{
    if (!m_connection)
        return false;
    // The test extension's library comes with xdotool; its one call is
    // taken by name, so the tests build without its headers.
    using FakeKeyEvent = int (*)(::Display*, unsigned int, int, unsigned long);
    static FakeKeyEvent fakeKeyEvent = [] {
        void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
    }();
    ::Display* display = connectionOf(m_connection);
    const KeySym keySymbol = XStringToKeysym(symbol.c_str());
    const KeyCode code = keySymbol == NoSymbol ? 0 : XKeysymToKeycode(display, keySymbol);
    if (!fakeKeyEvent || code == 0)
        return false;
    const bool sent = fakeKeyEvent(display, code, press ? True : False, CurrentTime) != 0;
    XSync(display, False);
    return sent;
}

} // namespace test
