/*
 * Runs a private X display for tests: XSession starts Xvfb, which names its display number through
 * a pipe, then optionally openbox, which counts as ready once it has framed a probe window, and
 * keeps one connection of its own. restore() puts keys, buttons, modifiers, pointer and focus back
 * so that XSessions::fresh can reuse a cached session, making a new one when restore refuses. The
 * window queries ownWindow, place, workArea and picture each open a short-lived Connection of
 * their own. Input goes through the X test extension, loaded at run time, or through xdotool. A
 * Clipboard owns the CLIPBOARD selection on its own thread until stopClipboard or the session's
 * end.
 */
#include "support/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// The process's environment, which environmentFor copies for each started program.
extern char** environ;

namespace test {

namespace {

// How long, in milliseconds, the server may take to name its display, and the manager to frame the
// probe window.
constexpr int kStartMs = 10000;

// The environment of this process with DISPLAY set to `display`.
std::vector<std::string> environmentFor(const std::string& display)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        // Every inherited DISPLAY entry is dropped, so the one pushed last is the only one;
        // comparing 8 characters matches the name together with its '='.
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0)
            variables.emplace_back(*variable);
    }
    // An empty `display` still gives "DISPLAY=", which is what the start of Xvfb passes.
    variables.push_back("DISPLAY=" + display);
    return variables;
}

// Pointers into `strings` for an argv or envp array, ended by the null pointer that exec calls
// need; they stay valid only while `strings` lives unchanged.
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
    // The strings and their pointer arrays are kept in this frame so they outlive the call to
    // posix_spawnp.
    std::vector<std::string> variables = environmentFor(display);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input reads from /dev/null, so a started program never reads the tests' terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The kept descriptor is duplicated to 3, or to 4 when it already is 3, which is the number
    // startServer names to Xvfb; the duplicate stays open across exec, while the pipe's own ends
    // are closed there by O_CLOEXEC.
    if (keep >= 0)
        posix_spawn_file_actions_adddup2(&actions, keep, keep == 3 ? 4 : 3);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; a nonzero result is an error number, reported here
    // only as -1.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : int32_t(pid);
}

// Ends a started program with SIGTERM and waits for it so it leaves no zombie; ids of 0 or below,
// such as -1 from a failed spawn or a reaped program, are ignored.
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
    // The deadline bounds the whole line, not each byte.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready { descriptor, POLLIN, 0 };
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // One millisecond is added so that a remaining time rounded down to 0 still waits instead
        // of spinning; a timeout or an interrupted poll goes back to the deadline check.
        if (poll(&ready, 1, int(left.count()) + 1) <= 0)
            continue;
        char c = 0;
        // End of file, a read error or the newline ends the line, and the newline is not kept:
        // "1\n" gives "1".
        if (read(descriptor, &c, 1) != 1 || c == '\n')
            break;
        line.push_back(c);
    }
    return line;
}

::Display* connectionOf(void* connection) { return static_cast<::Display*>(connection); }

// Whether the started program still runs; one that ended is reaped, and
// its id set to -1.
bool running(int32_t& pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    // WNOHANG gives 0 while the child runs; any other result, its id or an error, counts as ended.
    if (waitpid(pid_t(pid), &status, WNOHANG) == 0)
        return true;
    pid = -1;
    return false;
}

// The X test extension's calls, which press keys and buttons as a keyboard
// and a mouse do. Its library comes with xdotool; its calls are taken by
// name, so the tests build without its headers. Null when it is missing.
struct TestExtension {
    using FakeKeyEvent = int (*)(::Display*, unsigned int, int, unsigned long);
    using FakeButtonEvent = int (*)(::Display*, unsigned int, int, unsigned long);
    FakeKeyEvent fakeKeyEvent = nullptr;
    FakeButtonEvent fakeButtonEvent = nullptr;
};

// Loaded once, on first use, and shared; the library is never closed, so the pointers stay valid
// for the life of the process. A missing library or symbol leaves its pointer null, and fakeKey
// and restore then skip that call.
const TestExtension& testExtension()
{
    static const TestExtension extension = [] {
        TestExtension calls;
        // Opened by its run-time name, so no development package is needed.
        if (void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL)) {
            calls.fakeKeyEvent = reinterpret_cast<TestExtension::FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent"));
            calls.fakeButtonEvent
                = reinterpret_cast<TestExtension::FakeButtonEvent>(dlsym(library, "XTestFakeButtonEvent"));
        }
        return calls;
    }();
    return extension;
}

// Whether the window's process property names this process.
bool isOwn(::Display* display, ::Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool own = false;
    // Only one 32-bit CARDINAL item is asked for; Xlib hands format-32 data back as longs, hence
    // the read as unsigned long.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data && format == 32 && items == 1)
        own = *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(getpid());
    // The data is freed whenever the call returned any, even when the checks failed.
    if (data)
        XFree(data);
    return own;
}

// WindowMapping::Any accepts every window; any other value asks that the window be viewable, which
// needs it and all its ancestors mapped.
bool fits(::Display* display, ::Window window, WindowMapping mapping)
{
    if (mapping == WindowMapping::Any)
        return true;
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A window that goes away between the listing and the reading of its
// property is an error of the X server's, which the library's own handler
// would end the process for: here it only leaves that window out.
int quietError(::Display*, XErrorEvent*) { return 0; }

// A connection of the caller's own to the display, closed when it goes.
class Connection {
public:
    // An empty name opens nothing instead of letting Xlib fall back to the DISPLAY variable, so a
    // session that never got a display reads as unconnected.
    explicit Connection(const std::string& display)
        : m_display(display.empty() ? nullptr : XOpenDisplay(display.c_str()))
    {
    }
    ~Connection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    // Not copyable: a copy would close the same display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ::Display* get() const { return m_display; }
    explicit operator bool() const { return m_display != nullptr; }

private:
    ::Display* m_display;
};

::Window windowOf(const std::string& id) { return ::Window(std::strtoull(id.c_str(), nullptr, 10)); }

// Where a window's top-left corner lies on the screen.
bool screenCorner(::Display* display, ::Window window, int32_t& x, int32_t& y)
{
    ::Window child = None;
    int screenX = 0;
    int screenY = 0;
    // The window's own origin (0, 0) is translated into root coordinates; for a framed window
    // these include the frame's offset.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &screenX, &screenY, &child))
        return false;
    x = screenX;
    y = screenY;
    return true;
}

// The window's ancestor that is a child of the root: the frame a window
// manager put round it, or the window itself.
::Window topLevelOf(::Display* display, ::Window window)
{
    const ::Window root = DefaultRootWindow(display);
    ::Window current = window;
    while (true) {
        ::Window rootOf = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // A failed query, as for a window already gone, gives back the window the walk started
        // from.
        if (!XQueryTree(display, current, &rootOf, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        // The walk stops at a child of the root; only the root has parent None, so the root gives
        // itself.
        if (parent == root || parent == None)
            return current;
        current = parent;
    }
}

// Fills `area` with the window's size, border not counted, and its corner on the screen;
// `viewable`, when given, is set by the same test fits uses. False when either query fails.
bool areaOf(::Display* display, ::Window window, XArea& area, bool* viewable = nullptr)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    if (!screenCorner(display, window, area.left, area.top))
        return false;
    area.width = attributes.width;
    area.height = attributes.height;
    if (viewable)
        *viewable = attributes.map_state == IsViewable;
    return true;
}

// Every viewable window inside `window` with its area on the screen,
// leaving out `skip` and what it holds.
void viewableDescendants(::Display* display, ::Window window, ::Window skip, std::vector<std::pair<::Window, XArea>>& out)
{
    ::Window rootOf = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootOf, &parent, &children, &count))
        return;
    // Children come bottom to top, as XQueryTree lists them; each viewable one is added before its
    // own children, depth first.
    for (unsigned int i = 0; i < count; ++i) {
        // The skipped window is never entered, so nothing inside it is listed.
        if (children[i] == skip)
            continue;
        XArea area;
        bool viewable = false;
        // A child that is not viewable is left out together with everything it holds.
        if (!areaOf(display, children[i], area, &viewable) || !viewable)
            continue;
        out.emplace_back(children[i], area);
        viewableDescendants(display, children[i], skip, out);
    }
    if (children)
        XFree(children);
}

// Sends a 32-bit client message of `type` carrying two longs over a connection of its own. With
// `toRoot` it goes to the root with the substructure masks, the way requests to a window manager
// are sent; otherwise it goes straight to the target with no mask, which delivers it to the
// window's creator. XSync waits until the server has taken it; true only means the event was sent.
bool sendClientMessage(const std::string& name, ::Window target, const char* type, long first, long second,
    bool toRoot)
{
    Connection connection(name);
    if (!connection)
        return false;
    ::Display* display = connection.get();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    const ::Window to = toRoot ? DefaultRootWindow(display) : target;
    const long mask = toRoot ? SubstructureRedirectMask | SubstructureNotifyMask : NoEventMask;
    const Status sent = XSendEvent(display, to, False, mask, &event);
    XSync(display, False);
    return sent != 0;
}

} // namespace

// Owns the clipboard on a thread with a connection of its own, and answers
// each program that asks for its text, as a program the player copied from
// does.
struct XSession::Clipboard {
    // Opens a connection of its own, so the thread never shares the session's. Ownership is
    // checked by reading the owner back, and the serving thread starts only when it holds; without
    // a display nothing is owned.
    Clipboard(const std::string& display, std::string text)
        : m_text(std::move(text))
    {
        m_display = XOpenDisplay(display.c_str());
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_textAtom = XInternAtom(m_display, "TEXT", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        m_owned = XGetSelectionOwner(m_display, m_clipboard) == m_window;
        XSync(m_display, False);
        if (m_owned)
            m_thread = std::thread([this] { serve(); });
    }
    ~Clipboard()
    {
        // m_stop is set before the join, so the loop, which polls for at most 20 ms at a time,
        // soon ends; the display is closed only after the thread that uses it has stopped.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool owned() const { return m_owned; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd ready { ConnectionNumber(m_display), POLLIN, 0 };
            // XPending is asked first because Xlib may already hold queued events that the socket
            // no longer shows; otherwise poll waits up to 20 ms so that m_stop is seen soon.
            if (XPending(m_display) == 0 && poll(&ready, 1, 20) <= 0)
                continue;
            while (XPending(m_display) > 0) {
                XEvent event {};
                XNextEvent(m_display, &event);
                // Every other event, a SelectionClear included, is read and dropped.
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
            }
        }
    }

    // Answers one request: the data is written to the requestor's property, then a SelectionNotify
    // names that property, or None when the target is refused.
    void answer(const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // An old client names no property: the target is the property.
        const Atom property = request.property == None ? request.target : request.property;
        reply.property = None;
        if (request.target == m_targets) {
            // TARGETS lists the four atoms this owner converts to, as 32-bit ATOM items.
            const Atom offered[] = { m_targets, m_utf8, XA_STRING, m_textAtom };
            XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(offered), int(std::size(offered)));
            reply.property = property;
        } else if (request.target == m_utf8 || request.target == XA_STRING || request.target == m_textAtom) {
            // The text goes out whole in one property, 8 bits per item; a TEXT request is answered
            // with the type UTF8_STRING, while STRING gets the same bytes under its own type.
            XChangeProperty(m_display, request.requestor, property, request.target == m_textAtom ? m_utf8 : request.target,
                8, PropModeReplace, reinterpret_cast<const unsigned char*>(m_text.data()), int(m_text.size()));
            reply.property = property;
        }
        XEvent event {};
        event.xselection = reply;
        // Sent with no event mask, so it reaches the requestor's creating client; the flush sends
        // it at once, since the loop may next sit in poll.
        XSendEvent(m_display, request.requestor, False, NoEventMask, &event);
        XFlush(m_display);
    }

    std::string m_text;
    ::Display* m_display = nullptr;
    ::Window m_window = None;
    Atom m_clipboard = None;
    Atom m_targets = None;
    Atom m_utf8 = None;
    Atom m_textAtom = None;
    bool m_owned = false;
    // Set by the destructor and read by the serving thread, hence atomic.
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// A printable name of each WindowManager value; any value other than the two Openbox ones reads as
// NoWindowManager.
const char* windowManagerName(WindowManager manager)
{
    // (The X headers make a macro of the name of the session without one.)
    if (manager == WindowManager::Openbox)
        return "Openbox";
    if (manager == WindowManager::OpenboxWithPanels)
        return "OpenboxWithPanels";
    return "NoWindowManager";
}

// m_owner records the starting process so the destructor can tell a forked copy. The manager is
// started only once the server and the connection are up; each failure leaves its reason in
// m_failure, and restore then refuses the session.
XSession::XSession(WindowManager manager, ScreenSize screen)
    : m_owner(int32_t(getpid()))
{
    // (The X headers make a macro of the name of the session without one.)
    const bool withPanels = manager == WindowManager::OpenboxWithPanels;
    if (startServer(screen) && (manager == WindowManager::Openbox || withPanels))
        startManager(withPanels);
}

XSession::~XSession()
{
    if (m_owner != int32_t(getpid())) {
        // A forked child (a run of the whole program that ends with exit(),
        // whose static sessions go then) shares the starter's connection and
        // clipboard: closing the connection would speak on the starter's
        // socket, and the clipboard's thread is the starter's. Both are left
        // as they are, held where the child's leak check still finds them:
        // what the starter owns is no leak of the child's.
        static std::vector<const void*>* const inherited = new std::vector<const void*>;
        inherited->push_back(m_connection);
        inherited->push_back(m_clipboard.release());
        return;
    }
    // The clipboard goes first: its thread holds a connection to the server that is about to end.
    stopClipboard();
    // A connection to a server that ended cannot be closed: the library
    // would end the process for the broken connection.
    if (m_connection && running(m_server))
        XCloseDisplay(connectionOf(m_connection));
    // The manager is ended before the server it is a client of.
    end(m_manager);
    end(m_server);
    // The temporary openbox configuration is removed only after openbox has ended.
    if (!m_managerConfig.empty())
        unlink(m_managerConfig.c_str());
}

bool XSession::startServer(ScreenSize screen)
{
    // The server writes the number of the display it took to the descriptor
    // named once it accepts connections.
    int pipe[2] = { -1, -1 };
    // O_CLOEXEC keeps both ends out of every started program; only the duplicate that spawn makes
    // stays open in Xvfb.
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        m_failure = "no pipe";
        return false;
    }
    // The number the write end gets inside Xvfb, chosen the same way spawn chooses it.
    const int told = pipe[1] == 3 ? 4 : 3;
    // A 24-bit screen: 1280 by 720 gives "1280x720x24".
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
    // Only local connections are accepted; Xvfb gets an empty DISPLAY, and its output goes
    // nowhere.
    m_server = spawn(
        { "Xvfb", "-displayfd", std::to_string(told), "-screen", "0", size, "-nolisten", "tcp" }, "", pipe[1], -1);
    // The parent's write end is closed so that a server that dies gives end of file on the read
    // end instead of holding readLine to its deadline.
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
    // Xvfb names the number only; ":" makes a local display name of it, so "3" becomes ":3".
    m_display = ":" + number;
    m_connection = XOpenDisplay(m_display.c_str());
    if (!m_connection) {
        m_failure = "no connection to " + m_display;
        return false;
    }
    return true;
}

bool XSession::startManager(bool withPanels)
{
    std::vector<std::string> command { "openbox", "--sm-disable" };
    if (withPanels) {
        // The system's configuration (its key and mouse bindings are the
        // ones a desktop has) with room kept at two edges.
        std::ifstream in("/etc/xdg/openbox/rc.xml");
        std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the first margins element is changed: the text from "<margins>" up to, but not
        // including, "</margins>" is replaced, so the file's own closing tag ends the new
        // contents.
        const size_t start = config.find("<margins>");
        const size_t stop = config.find("</margins>");
        if (start == std::string::npos || stop == std::string::npos) {
            m_failure = "openbox's configuration /etc/xdg/openbox/rc.xml has no margins to change";
            return false;
        }
        config.replace(start, stop - start, "<margins><top>" + std::to_string(kPanelTop) + "</top><left>"
                + std::to_string(kPanelLeft) + "</left><bottom>0</bottom><right>0</right>");
        // mkstemp replaces the six X's and creates the file; the path is kept at once so the
        // destructor removes the file even when writing fails.
        char path[] = "/tmp/vardun-openbox-XXXXXX";
        const int file = mkstemp(path);
        if (file < 0) {
            m_failure = "no file for openbox's configuration";
            return false;
        }
        m_managerConfig = path;
        const bool written = write(file, config.data(), config.size()) == ssize_t(config.size());
        close(file);
        if (!written) {
            m_failure = "openbox's configuration could not be written";
            return false;
        }
        command.insert(command.end(), { "--config-file", m_managerConfig });
    }
    // DISPLAY is set to the session's display, and the manager's output and errors go to
    // /dev/null.
    m_manager = spawn(command, m_display, -1, -1);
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
    // Polls every 20 ms, up to kStartMs of sleep in all; the time the queries take is not counted.
    for (int waited = 0; waited < kStartMs && !framed; waited += 20) {
        ::Window parentRoot = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, probe, &parentRoot, &parent, &children, &count)) {
            // Framed once its parent is no longer the root.
            framed = parent != root;
            if (children)
                XFree(children);
        }
        if (!framed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The probe is destroyed whether or not it was framed.
    XDestroyWindow(display, probe);
    XSync(display, False);
    if (!framed)
        m_failure = "openbox framed no window";
    return framed;
}

// Runs xdotool on the session's display with `arguments` and waits for it. Its standard output is
// read to end of file, then trailing newlines are stripped before `output` is set. True only for
// an exit with status 0; `output` is left untouched when xdotool could not be started.
bool XSession::xdotool(const std::vector<std::string>& arguments, std::string* output) const
{
    int pipe[2] = { -1, -1 };
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> command { "xdotool" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int32_t pid = spawn(command, m_display, -1, pipe[1]);
    // The parent's write end is closed so the read sees end of file once xdotool exits.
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

// The focus as text: "none", "pointer root", or the window's decimal id, the same form ownWindow
// returns and windowOf reads.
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
    // XSync makes the change reach the server before the call returns.
    XSetInputFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
    XSync(display, False);
}

// Presses or releases the key that carries `symbol`, a keysym name as XStringToKeysym reads it.
// False when the name is unknown, no key carries it (see addKeySymbol), or the test extension is
// not loaded; otherwise the extension call's result, after XSync has made the event reach the
// server.
bool XSession::fakeKey(const std::string& symbol, bool press) const
{
    if (!m_connection)
        return false;
    ::Display* display = connectionOf(m_connection);
    const KeySym keySymbol = XStringToKeysym(symbol.c_str());
    const KeyCode code = keySymbol == NoSymbol ? 0 : XKeysymToKeycode(display, keySymbol);
    if (!testExtension().fakeKeyEvent || code == 0)
        return false;
    const bool sent = testExtension().fakeKeyEvent(display, code, press ? True : False, CurrentTime) != 0;
    XSync(display, False);
    return sent;
}

// Readies a cached session for another test, or refuses: false when it failed to start, has no
// connection, or its server or its started manager has ended.
bool XSession::restore()
{
    if (!m_failure.empty() || !m_connection || !running(m_server) || (m_manager >= 0 && !running(m_manager)))
        return false;
    stopClipboard();
    ::Display* display = connectionOf(m_connection);
    const ::Window root = DefaultRootWindow(display);
    const TestExtension& extension = testExtension();
    // XQueryKeymap gives a 256-bit map with bit code % 8 of byte code / 8 set for each key that is
    // down, so key 38 is bit 6 of byte 4; each key that is down gets a fake release.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int code = 0; code < 256; ++code) {
        if ((keys[code / 8] >> (code % 8) & 1) && extension.fakeKeyEvent)
            extension.fakeKeyEvent(display, unsigned(code), False, CurrentTime);
    }
    ::Window rootOf = None;
    ::Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    // Buttons 1 to 5 that the pointer state shows held are released in turn.
    XQueryPointer(display, root, &rootOf, &child, &rootX, &rootY, &x, &y, &buttons);
    const unsigned int masks[] = { Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask };
    for (unsigned int button = 1; button <= std::size(masks); ++button) {
        if ((buttons & masks[button - 1]) && extension.fakeButtonEvent)
            extension.fakeButtonEvent(display, button, False, CurrentTime);
    }
    // Latched and then locked modifiers are cleared over all eight modifier bits of the core
    // keyboard.
    XkbLatchModifiers(display, XkbUseCoreKbd, 0xFF, 0);
    XkbLockModifiers(display, XkbUseCoreKbd, 0xFF, 0);
    const int screen = DefaultScreen(display);
    // The pointer goes to the middle of the screen, (640, 360) on 1280 by 720.
    XWarpPointer(display, None, root, 0, 0, 0, 0, DisplayWidth(display, screen) / 2, DisplayHeight(display, screen) / 2);
    // A window manager keeps the focus itself.
    if (m_manager < 0)
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    return true;
}

// Creates, names and maps a window on a connection of its own that lives as long as the object;
// without a connection there is no window, and map and unmap do nothing. m_id holds the id in
// decimal, the form XSession's calls take.
XOwnWindow::XOwnWindow(const std::string& display, const std::string& title, int32_t x, int32_t y, int32_t width,
    int32_t height)
{
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return;
    m_connection = connection;
    const int screen = DefaultScreen(connection);
    const ::Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), x, y, unsigned(width),
        unsigned(height), 0, BlackPixel(connection, screen), WhitePixel(connection, screen));
    XStoreName(connection, window, title.c_str());
    // Placed where asked, as a program that names its place is.
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(connection, window, &hints);
    m_window = window;
    m_id = std::to_string(window);
    // Mapped raised and synced, so the window exists on the server when the constructor returns.
    map();
}

// Closing the connection destroys the window with it.
XOwnWindow::~XOwnWindow()
{
    if (m_connection)
        XCloseDisplay(connectionOf(m_connection));
}

void XOwnWindow::map()
{
    if (!m_connection)
        return;
    XMapRaised(connectionOf(m_connection), m_window);
    XSync(connectionOf(m_connection), False);
}

void XOwnWindow::unmap()
{
    if (!m_connection)
        return;
    XUnmapWindow(connectionOf(m_connection), m_window);
    XSync(connectionOf(m_connection), False);
}

// The decimal id of a window whose _NET_WM_PID is this process and that fits `mapping`, or an
// empty string when none is found or there is no display.
std::string XSession::ownWindow(WindowMapping mapping) const
{
    Connection connection(m_display);
    const uint64_t window = connection ? processWindow(connection.get(), mapping) : 0;
    return window ? std::to_string(window) : std::string();
}

bool XSession::place(const std::string& window, XWindowPlace& place) const
{
    Connection connection(m_display);
    if (!connection)
        return false;
    return windowPlace(connection.get(), windowOf(window), place);
}

// Defaults to the whole screen, or to an all-zero area without a display. _NET_WORKAREA is looked
// up only if it exists, so no atom is created; when it holds at least four values, the first four,
// x, y, width and height, replace the default.
XArea XSession::workArea() const
{
    XArea area;
    Connection connection(m_display);
    if (!connection)
        return area;
    ::Display* display = connection.get();
    const int screen = DefaultScreen(display);
    area = { 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen) };
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea != None
        && XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False, XA_CARDINAL, &type, &format,
               &items, &after, &data)
            == Success
        && data && format == 32 && items >= 4) {
        // Xlib hands format-32 items back as longs.
        const long* values = reinterpret_cast<const long*>(data);
        area = { int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3]) };
    }
    if (data)
        XFree(data);
    return area;
}

// Reads a viewable window's pixels as 0xRRGGBB values, row by row, over the window's full size.
bool XSession::picture(const std::string& window, XPicture& picture) const
{
    Connection connection(m_display);
    if (!connection)
        return false;
    ::Display* display = connection.get();
    const ::Window id = windowOf(window);
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, id, &attributes) || attributes.map_state != IsViewable)
        return false;
    // Only the part on the screen can be read; the rest stays 0.
    int32_t left = 0;
    int32_t top = 0;
    if (!screenCorner(display, id, left, top))
        return false;
    const int screen = DefaultScreen(display);
    // The readable part in window coordinates: a 200-wide window at left -50 on a 1280-wide screen
    // gives fromX 50 and toX 200; at left 1200, toX is 80.
    const int32_t fromX = std::max(0, -left);
    const int32_t fromY = std::max(0, -top);
    const int32_t toX = std::min(attributes.width, DisplayWidth(display, screen) - left);
    const int32_t toY = std::min(attributes.height, DisplayHeight(display, screen) - top);
    // A window wholly off the screen gives nothing to read.
    if (toX <= fromX || toY <= fromY)
        return false;
    // XGetImage takes coordinates relative to the window.
    XImage* image = XGetImage(display, id, fromX, fromY, unsigned(toX - fromX), unsigned(toY - fromY), AllPlanes,
        ZPixmap);
    if (!image)
        return false;
    // The colour masks of the window's visual, each as 8 bits.
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
        if (!mask)
            return 0;
        int shift = 0;
        // The mask and the pixel are shifted together until the mask's lowest bit is at bit 0.
        while (!(mask & 1)) {
            mask >>= 1;
            pixel >>= 1;
            ++shift;
        }
        const unsigned long value = pixel & mask;
        // A mask of 8 bits or more keeps its top 8 bits; a narrower one is scaled to 0..255, so
        // the 5-bit mask 0x1F with value 0x10 gives 16 * 255 / 31 = 131.
        return uint32_t(mask >= 0xFF ? value >> (__builtin_popcountl(mask) - 8) : value * 0xFF / mask);
    };
    picture.width = attributes.width;
    picture.height = attributes.height;
    // Pixels off the screen stay 0, that is, black.
    picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 0);
    for (int32_t y = fromY; y < toY; ++y) {
        for (int32_t x = fromX; x < toX; ++x) {
            const unsigned long pixel = XGetPixel(image, x - fromX, y - fromY);
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = channel(pixel, image->red_mask) << 16
                | channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

bool XSession::pressCloseButton(const std::string& window) const
{
    int32_t x = 0;
    int32_t y = 0;
    {
        Connection connection(m_display);
        if (!connection)
            return false;
        ::Display* display = connection.get();
        const ::Window id = windowOf(window);
        const ::Window frame = topLevelOf(display, id);
        XArea client;
        XArea frameArea;
        // A window that is its own top level has no frame, so there is no title band to search.
        if (frame == id || !areaOf(display, id, client) || !areaOf(display, frame, frameArea))
            return false;
        // The title's buttons: square windows in the band above the client
        // area; the close button is the rightmost.
        std::vector<std::pair<::Window, XArea>> parts;
        viewableDescendants(display, frame, id, parts);
        const XArea* close = nullptr;
        for (const auto& [part, area] : parts) {
            // Sizes from 8 to 40 pixels bound what counts as a button; of two parts with the same
            // left edge, the first found is kept.
            const bool button = area.width == area.height && area.width >= 8 && area.width <= 40;
            if (button && area.top >= frameArea.top && area.bottom() <= client.top
                && (!close || area.left > close->left))
                close = &area;
        }
        if (!close)
            return false;
        // Aimed at the button's centre: a 20-pixel button at (500, 30) gives (510, 40).
        x = close->left + close->width / 2;
        y = close->top + close->height / 2;
        const int screen = DefaultScreen(display);
        // A centre off the screen is refused, since the pointer cannot be moved there.
        if (x < 0 || y < 0 || x >= DisplayWidth(display, screen) || y >= DisplayHeight(display, screen))
            return false;
    }
    // xdotool moves the pointer and clicks button 1, as a real mouse would.
    return xdotool({ "mousemove", std::to_string(x), std::to_string(y), "click", "1" });
}

// WM_PROTOCOLS with WM_DELETE_WINDOW in the first long and a timestamp in the second, sent
// straight to the window, the way a window manager asks a program to close; atoms are the same for
// every connection to one server, so the lookup's connection need not be the sender's.
bool XSession::sendDeleteRequest(const std::string& window) const
{
    Connection connection(m_display);
    if (!connection)
        return false;
    const long deleteWindow = long(XInternAtom(connection.get(), "WM_DELETE_WINDOW", False));
    return sendClientMessage(m_display, windowOf(window), "WM_PROTOCOLS", deleteWindow, CurrentTime, false);
}

bool XSession::askWindowManagerToClose(const std::string& window) const
{
    // The source 2: a pager or task bar, which a manager obeys at once.
    return sendClientMessage(m_display, windowOf(window), "_NET_CLOSE_WINDOW", CurrentTime, 2, true);
}

// Makes the keysym `name` typeable: true at once if a key already carries it, otherwise the
// highest keycode that carries no symbol at all gets it as its only symbol. False for an unknown
// name, an unreadable map or no spare keycode.
bool XSession::addKeySymbol(const std::string& name) const
{
    Connection connection(m_display);
    if (!connection)
        return false;
    ::Display* display = connection.get();
    KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol)
        return false;
    if (XKeysymToKeycode(display, symbol) != 0)
        return true;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    // perCode symbols for each keycode from first to last, in one array.
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
    if (!map)
        return false;
    int spare = -1;
    for (int code = last; code >= first && spare < 0; --code) {
        const KeySym* symbols = map + size_t(code - first) * size_t(perCode);
        if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; }))
            spare = code;
    }
    XFree(map);
    if (spare < 0)
        return false;
    // One keycode with one symbol; the server then tells its clients that the mapping changed.
    XChangeKeyboardMapping(display, spare, 1, &symbol, 1);
    XSync(display, False);
    return true;
}

void XSession::screenSaver(bool active) const
{
    Connection connection(m_display);
    if (!connection)
        return;
    // True starts the screen saver now; false resets it, as input would.
    XForceScreenSaver(connection.get(), active ? ScreenSaverActive : ScreenSaverReset);
    XSync(connection.get(), False);
}

bool XSession::offerClipboard(const std::string& text)
{
    // The old owner is stopped first, so its thread and connection are gone before the new one
    // takes the selection.
    stopClipboard();
    m_clipboard = std::make_unique<Clipboard>(m_display, text);
    // True only when the new owner holds the selection; the object is kept either way.
    return m_clipboard->owned();
}

void XSession::stopClipboard() { m_clipboard.reset(); }

// Depth-first search of `parent`'s subtree in the order XQueryTree lists children, bottom to top;
// a match is returned before its children are searched. 0 when nothing matches or the query fails.
uint64_t windowUnder(_XDisplay* display, uint64_t parent, const std::function<bool(uint64_t)>& match)
{
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, ::Window(parent), &root, &up, &children, &count))
        return 0;
    uint64_t found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (match(children[i]))
            found = children[i];
        else
            found = windowUnder(display, children[i], match);
    }
    if (children)
        XFree(children);
    return found;
}

uint64_t processWindow(_XDisplay* display, WindowMapping mapping)
{
    if (!display)
        return 0;
    // Looked up only if it exists: when no program has set _NET_WM_PID, the atom does not exist
    // and there is nothing to find.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    // Errors from earlier requests are flushed under the old handler before the quiet one is
    // installed; the second XSync makes errors from the search arrive while it is still in place.
    XSync(display, False);
    const auto previous = XSetErrorHandler(quietError);
    const ::Window found = windowUnder(display, DefaultRootWindow(display), [&](uint64_t window) {
        return isOwn(display, ::Window(window), pidAtom) && fits(display, ::Window(window), mapping);
    });
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// The client's area and viewability, then the area of its top level: the frame when a manager
// framed it, else the same window.
bool windowPlace(_XDisplay* display, uint64_t window, XWindowPlace& place)
{
    if (!areaOf(display, ::Window(window), place.client, &place.viewable))
        return false;
    return areaOf(display, topLevelOf(display, ::Window(window)), place.frame);
}

// One session per manager and screen size, kept across calls; a cached one that restore refuses is
// destroyed before its replacement is made, so its server has ended first.
XSession& XSessions::fresh(WindowManager manager, ScreenSize screen)
{
    std::unique_ptr<XSession>& session = m_sessions[{ manager, screen }];
    if (!session || !session->restore()) {
        session.reset();
        session = std::make_unique<XSession>(manager, screen);
    }
    return *session;
}

} // namespace test
