// Every text the program can put in a message box (box_texts.h), shown by
// the display's real box (SDL's, on an X display of the test's own) on
// small screens, with no window manager and under one: the box stands whole
// on the screen and holds every word of its text. First the walk that finds
// the texts: a call with no row, or a row whose call is gone, fails it.

#include "platform/message_box.h"
#include "platform/window.h"

#include "box_texts.h"
#include "support/scoped_environment.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Last: the window system's headers define macros (None, Bool, Status);
// None is a window manager's name here.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef None

namespace {
namespace box_texts_x11 {

using box_texts::BoxText;
using test::WindowManager;

TEST(BoxTexts, EveryCallThatShowsABoxHasItsLongestText)
{
    std::vector<std::string> faults;
    const std::vector<BoxText> texts = box_texts::boxTexts(faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_GE(texts.size(), box_texts::rowCount() / 2) << "the walk found too few calls";
}

// ---------------------------------------------------------------------
// The boxes on the screen.

// The fonts of SDL's box on an X display.
constexpr const char* kBoxFontPattern = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
// How long a box is given to appear and to go.
constexpr auto kBoxLimit = std::chrono::seconds(10);

struct ShownBox {
    // The box's own area and the frame round it (the same without a
    // window manager).
    test::XWindowPlace place;
    // What the showing process wrote to standard error.
    std::string errors;
};

// The viewable dialog window under `parent` (a box is one), or 0.
::Window dialogUnder(::Display* display, ::Window parent, Atom typeAtom, Atom dialogAtom)
{
    return test::windowUnder(display, parent, [&](uint64_t window) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XWindowAttributes attributes {};
        const bool dialog = XGetWindowProperty(display, ::Window(window), typeAtom, 0, 1, False, XA_ATOM, &type,
                                &format, &items, &after, &data)
                == Success
            && data && items == 1 && *reinterpret_cast<Atom*>(data) == dialogAtom
            && XGetWindowAttributes(display, ::Window(window), &attributes) && attributes.map_state == IsViewable;
        if (data)
            XFree(data);
        return dialog;
    });
}

// A window that goes away while it is looked at is no fault here.
int quietError(::Display*, XErrorEvent*) { return 0; }

// The boxes of a case on its display, watched on one connection of the
// test's own. The box's fonts are held open meanwhile: the X server makes
// a font ready each time one is opened while no program holds it, which
// costs more than a box.
class BoxScreen {
public:
    explicit BoxScreen(const std::string& name)
        : m_display(XOpenDisplay(name.c_str()))
    {
        if (!m_display)
            return;
        m_previous = XSetErrorHandler(quietError);
        char** missing = nullptr;
        int missingCount = 0;
        char* fallback = nullptr;
        m_heldFonts = XCreateFontSet(m_display, kBoxFontPattern, &missing, &missingCount, &fallback);
        if (missing)
            XFreeStringList(missing);
        m_type = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
        m_dialog = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        m_delete = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        // The box is looked for again at each window the root gains, maps
        // or moves (and now and then besides), not by asking the server all
        // the time, which would keep it from making the box.
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~BoxScreen()
    {
        if (!m_display)
            return;
        if (m_heldFonts)
            XFreeFontSet(m_display, m_heldFonts);
        XSetErrorHandler(m_previous);
        XCloseDisplay(m_display);
    }
    BoxScreen(const BoxScreen&) = delete;
    BoxScreen& operator=(const BoxScreen&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // Shows the box through the display's box sink in a process of its
    // own, as the program shows it, reads where it stands and closes it.
    bool show(const BoxText& box, ShownBox& shown)
    {
        int errors[2] = { -1, -1 };
        if (pipe2(errors, O_CLOEXEC) != 0)
            return false;
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            dup2(errors[1], 2);
            platform::MessageBoxSink* sink = platform::displayMessageBoxSink();
            if (sink)
                sink->show(box.caption, box.text, platform::MessageBoxIcon::Error);
            std::fflush(nullptr);
            _exit(sink ? 0 : 1);
        }
        ::close(errors[1]);
        const ::Window window = waitForBox(child);
        const bool placed = window && test::windowPlace(m_display, window, shown.place);
        if (window)
            closeBox(window);
        const auto limit = std::chrono::steady_clock::now() + kBoxLimit;
        bool ended = false;
        while (!(ended = waitpid(child, nullptr, WNOHANG) == child) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!ended) {
            // The box went on standing: its connection is cut, which ends it.
            if (window)
                XKillClient(m_display, window);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        XSync(m_display, False);
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(errors[0], buffer, sizeof buffer)) > 0)
            shown.errors.append(buffer, size_t(count));
        ::close(errors[0]);
        return placed && ended;
    }

private:
    // The box once the screen shows it; 0 when it never came.
    ::Window waitForBox(pid_t child)
    {
        const auto limit = std::chrono::steady_clock::now() + kBoxLimit;
        ::Window window = 0;
        while (!window && std::chrono::steady_clock::now() < limit && waitpid(child, nullptr, WNOHANG) == 0) {
            window = dialogUnder(m_display, DefaultRootWindow(m_display), m_type, m_dialog);
            pollfd ready { ConnectionNumber(m_display), POLLIN, 0 };
            if (!window && XPending(m_display) == 0)
                poll(&ready, 1, 50);
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
            }
        }
        return window;
    }

    // The close request a window manager sends a window.
    void closeBox(::Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(m_delete);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    ::Display* m_display;
    XErrorHandler m_previous = nullptr;
    XFontSet m_heldFonts = nullptr;
    Atom m_type = 0;
    Atom m_dialog = 0;
    Atom m_protocols = 0;
    Atom m_delete = 0;
};

std::string withoutSpaces(const std::string& text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return !std::isspace(uint8_t(c)); });
    return out;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (!std::isspace(uint8_t(c))) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The words of `whole` found in order in `shown` (its spaces and line
// ends left out), each whole, or by its first and last letters when a
// word that long lost its middle.
size_t wordsShown(const std::string& whole, const std::string& shown)
{
    const std::string flat = withoutSpaces(shown);
    constexpr size_t kEnds = 12;
    size_t at = 0;
    size_t found = 0;
    for (const std::string& word : wordsOf(whole)) {
        size_t next = flat.find(word, at);
        if (next == std::string::npos && word.size() > 2 * kEnds) {
            const size_t head = flat.find(word.substr(0, kEnds), at);
            const size_t tail = head == std::string::npos ? head : flat.find(word.substr(word.size() - kEnds), head);
            next = tail == std::string::npos ? tail : tail + kEnds - word.size();
            if (tail != std::string::npos) {
                at = tail + kEnds;
                ++found;
                continue;
            }
        }
        if (next == std::string::npos)
            break;
        at = next + word.size();
        ++found;
    }
    return found;
}

struct Screen {
    test::ScreenSize size;
    WindowManager manager;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.size.width << "x" << screen.size.height << " " << test::windowManagerName(screen.manager);
}

class BoxTextsUnderX : public ::testing::TestWithParam<Screen> {
protected:
    static void TearDownTestSuite() { s_sessions.clear(); }
    static test::XSessions s_sessions;
};

test::XSessions BoxTextsUnderX::s_sessions;

// The lines of a text as the box counts them: an empty text has none.
int32_t lineCount(const std::string& text)
{
    return text.empty() ? 0 : int32_t(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST_P(BoxTextsUnderX, EachStandsWholeOnTheScreenWithEveryWord)
{
    const Screen& screen = GetParam();
    test::XSession& x = s_sessions.fresh(screen.manager, screen.size);
    ASSERT_EQ(x.failure(), "");
    test::ScopedEnvironment display("DISPLAY", x.display().c_str());
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnvironment headless("VARDUN_HEADLESS", nullptr);
    test::ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    ASSERT_TRUE(platform::displayMessageBoxSink()) << "no display box";
    BoxScreen boxes(x.display());
    ASSERT_TRUE(boxes.isOpen());
    const test::XArea whole { 0, 0, screen.size.width, screen.size.height };

    // A box of one line and one of two: a box grows by a line's height for
    // each line of its text.
    ShownBox one;
    ShownBox two;
    ASSERT_TRUE(boxes.show({ "one line", "", "A line" }, one));
    ASSERT_TRUE(boxes.show({ "two lines", "", "A line\nA line" }, two));
    const int32_t lineHeight = two.place.client.height - one.place.client.height;
    ASSERT_GT(lineHeight, 0);

    // The walk's own faults are its test's to report.
    std::vector<std::string> faults;
    static const std::vector<BoxText> texts = box_texts::boxTexts(faults);
    ASSERT_FALSE(texts.empty());
    int32_t shortened = 0;
    std::set<std::pair<std::string, std::string>> shownBefore;
    for (const BoxText& box : texts) {
        // The same box from another call is the same on the screen.
        if (!shownBefore.insert({ box.caption, box.text }).second)
            continue;
        SCOPED_TRACE(box.where);
        const platform::FittedBoxText fitted = platform::displayBoxText(box.text);
        ShownBox shown;
        ASSERT_TRUE(boxes.show(box, shown)) << "the box was not shown, or did not go when closed";
        const test::XArea& frame = shown.place.frame;
        EXPECT_TRUE(whole.contains(frame))
            << "the box stands at " << frame.left << "," << frame.top << " " << frame.width << "x" << frame.height;
        // The box holds the lines the text was laid out in (an empty text
        // leaves out the room of its lines, and no line is there to hold).
        if (!fitted.text.empty()) {
            EXPECT_EQ(shown.place.client.height, one.place.client.height + (lineCount(fitted.text) - 1) * lineHeight);
        }
        const size_t words = wordsOf(box.text).size();
        const size_t found = wordsShown(box.text, fitted.text);
        if (!fitted.shortened) {
            EXPECT_EQ(withoutSpaces(fitted.text), withoutSpaces(box.text)) << "a letter of the text is lost";
            continue;
        }
        ++shortened;
        // Only a text too long for the screen loses anything, and never
        // from standard error.
        EXPECT_NE(shown.errors.find(box.text), std::string::npos) << "the whole text is not on standard error";
        if (found < words) {
            EXPECT_EQ(fitted.text.substr(fitted.text.size() - 3), "...") << "words are left out unmarked";
        }
        std::printf("%s: shortened, %zu of %zu words shown\n", box.where.c_str(), found, words);
    }
    std::printf("%zu calls, %zu boxes shown, %d of them shortened\n", texts.size(), shownBefore.size(), shortened);
}

std::vector<Screen> screens()
{
    std::vector<Screen> out;
    for (const test::ScreenSize size : { test::ScreenSize { 1024, 768 }, test::ScreenSize { 640, 480 } }) {
        for (WindowManager manager : { WindowManager::None, WindowManager::Openbox })
            out.push_back({ size, manager });
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoxTextsUnderX, ::testing::ValuesIn(screens()), [](const ::testing::TestParamInfo<Screen>& param) {
        return "Screen" + std::to_string(param.param.size.width) + "x" + std::to_string(param.param.size.height) + "_"
            + test::windowManagerName(param.param.manager);
    });

} // namespace box_texts_x11
} // namespace
