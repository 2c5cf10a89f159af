// The window layout across a log-out, in the running program against the
// test server's stage: the player opens the radar, his paperdoll, backpack,
// journal, skills, status bar, options and the conference chat (the menubar
// and the paperdoll's buttons, as he would), drags each to a place of its
// own, and logs out through the paperdoll, which writes the layout. He logs
// in again as the same character: every window comes back where he left it,
// the ones the server opens (the paperdoll, the backpack, the skills, the
// chat through its request 0xB5) as well as the ones the client makes. Then
// he closes the chat and leaves again: the next login asks for no chat and
// brings the rest back once more.

#include "fixtures/sample_scene.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messenger/chat_window.h"
#include "support/window_input.h"
#include "windows/container_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/skill_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace desktop_layout {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kStatusArt = 2027;
constexpr int32_t kOptionsArt = 2006;
// After the windows are back, the session waits this long for a chat that
// should not come.
constexpr uint32_t kQuietUpdates = 120;

Menubar* shownMenubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

bool isOwn(const CGump& gump) { return player() && gump.owner() == static_cast<const WorldObject*>(player()); }

// The first top-level window of the kind (the player's own where `own`).
CGump* topLevelOfKind(GumpKind kind, bool own)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(kind) && (!own || isOwn(*gump)))
            return gump;
    }
    return nullptr;
}

CGump* ownPaperdoll() { return player() ? findPaperdoll(*player()) : nullptr; }

CGump* backpackWindow()
{
    Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
    return pack && pack->isContainer() ? findContainerGump(static_cast<ContainerItem&>(*pack)) : nullptr;
}

// One window of the layout: how the player opens it, how it is found, and
// how far he drags it from where it opened.
struct LayoutWindow {
    const char* name;
    // A menubar button, or -1 for a button of the paperdoll (by its art).
    int32_t menubarButton;
    int32_t paperdollArt;
    std::function<CGump*()> find;
    int32_t dx;
    int32_t dy;
};

const std::vector<LayoutWindow>& layoutWindows()
{
    static const std::vector<LayoutWindow> windows {
        { "radar", 0, 0, [] { return topLevelOfKind(GumpKind::Radar, false); }, 90, 40 },
        { "paperdoll", 1, 0, ownPaperdoll, 50, 30 },
        { "backpack", 2, 0, backpackWindow, 60, 70 },
        { "journal", 3, 0, [] { return topLevelOfKind(GumpKind::TextWindow, false); }, 40, 110 },
        { "skills", 4, 0, [] { return static_cast<CGump*>(playerSkillGump()); }, 130, 50 },
        // Left whole on the screen: a window opens whole on it.
        { "status", -1, kStatusArt, [] { return topLevelOfKind(GumpKind::StatusGump, true); }, -220, 60 },
        { "options", -1, kOptionsArt, [] { return topLevelOfKind(GumpKind::OptionsGump, false); }, 30, 20 },
        { "chat", 5, 0, [] { return static_cast<CGump*>(chatWindow()); }, 70, 80 },
    };
    return windows;
}

struct Place {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Place&) const = default;
};

std::string placeText(const Place& place) { return std::to_string(place.x) + "," + std::to_string(place.y); }

class LayoutSession final : public StageScenario {
public:
    LayoutSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Whether the gump under the point is the window or a part of it.
    static bool isPartOf(CGump* hit, CGump* window)
    {
        for (; hit; hit = hit->parent()) {
            if (hit == window)
                return true;
        }
        return false;
    }

    // Where the player takes the window to drag it: the middle of its left
    // edge, as the chat is taken (its panes pass the drag to it), or else a
    // point of its own face, where none of its controls takes the press;
    // false when none shows.
    static bool grabPoint(CGump* window, int32_t& x, int32_t& y)
    {
        const ScreenRect rect = window->screenRect();
        x = rect.left + 1;
        y = (rect.top + rect.bottom) / 2;
        if (isPartOf(gumpHitTest(x, y, nullptr, false), window) && gumpHitTest(x, y, nullptr, false) == window)
            return true;
        for (y = rect.top + 1; y < rect.bottom; y += 2) {
            for (x = rect.left + 1; x < rect.right; x += 2) {
                if (gumpHitTest(x, y, nullptr, false) == window)
                    return true;
            }
        }
        x = rect.left + 1;
        y = (rect.top + rect.bottom) / 2;
        return isPartOf(gumpHitTest(x, y, nullptr, false), window);
    }

    // A step's name, kept for the session.
    const char* named(const char* what, const char* window)
    {
        m_stepNames.push_back(std::string(what) + window);
        return m_stepNames.back().c_str();
    }

    void open(const LayoutWindow& row)
    {
        if (row.menubarButton >= 0) {
            int32_t x = 0, y = 0;
            pointOf(shownMenubar()->button(row.menubarButton), 10, 10, x, y);
            click(x, y);
        } else {
            clickMiddleOf(childButtonWithArt(ownPaperdoll(), row.paperdollArt));
        }
    }

    void addArrangingSteps()
    {
        for (const LayoutWindow& row : layoutWindows()) {
            step(named("open the ", row.name), [this, &row] { open(row); },
                [this, &row] { return settled(row.find() != nullptr); });
            step(named("drag the ", row.name),
                [this, &row] {
                    CGump* window = row.find();
                    m_opened = { window->x(), window->y() };
                    int32_t x = 0, y = 0;
                    if (grabPoint(window, x, y))
                        test::dragAt(this->window(), x, y, x + row.dx / 2, y + row.dy / 2, x + row.dx, y + row.dy);
                },
                [this, &row] {
                    CGump* window = row.find();
                    if (!window || !settled(Place { window->x(), window->y() } != m_opened))
                        return false;
                    m_left[row.name] = { window->x(), window->y() };
                    return true;
                });
        }
    }

    // Every window back (the chat only when `withChat`), then a quiet
    // while for any request still to come; one line per window, the chat's
    // with the number of chat requests (0xB5) the client sent so far.
    void addComparingSteps(bool withChat)
    {
        step("the layout back", nullptr, [this, withChat] {
            for (const LayoutWindow& row : layoutWindows()) {
                if ((withChat || std::string(row.name) != "chat") && !row.find())
                    return false;
            }
            return ++m_quiet > kQuietUpdates;
        });
        step("the layout compared", nullptr, [this] {
            m_quiet = 0;
            for (const LayoutWindow& row : layoutWindows()) {
                CGump* window = row.find();
                const std::string name = row.name;
                std::string line = name + ": ";
                if (!window) {
                    line += "not open";
                } else {
                    const Place now { window->x(), window->y() };
                    line += now == m_left[name] ? "back where it was"
                                                : "at " + placeText(now) + ", left at " + placeText(m_left[name]);
                }
                if (name == "chat")
                    line += " after " + std::to_string(m_log.count(0xB5)) + " requests";
                say(line);
            }
            return true;
        });
    }

    void addSteps() override
    {
        addArrangingSteps();
        addLogOutSteps();
        addLogInAgainSteps("\tsecret\r", 1);
        addComparingSteps(true);
        step("the chat closed",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(chatWindow()->closeButton(), 7, 7, x, y);
                click(x, y);
            },
            [] { return chatWindow() == nullptr; });
        addLogOutSteps();
        addLogInAgainSteps("\tsecret\r", 1);
        addComparingSteps(false);
        addQuitStep();
    }

    StageLog& m_log;
    std::deque<std::string> m_stepNames;
    Place m_opened;
    std::map<std::string, Place> m_left;
    uint32_t m_quiet = 0;
};

class HeadlessDesktopLayout : public app_test::HeadlessClientTest {
protected:
    HeadlessDesktopLayout()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessDesktopLayout, EveryWindowComesBackWhereItWasAndAClosedChatIsNotAskedFor)
{
    const std::string everyWindowBack = "radar: back where it was\n"
                                        "paperdoll: back where it was\n"
                                        "backpack: back where it was\n"
                                        "journal: back where it was\n"
                                        "skills: back where it was\n"
                                        "status: back where it was\n"
                                        "options: back where it was\n";
    // The first request opened the chat, the second brought it back.
    EXPECT_EXIT(app_test::playStageSession<LayoutSession>(client.path()), ::testing::ExitedWithCode(0),
        everyWindowBack + "chat: back where it was after 2 requests\n" + everyWindowBack
            + "chat: not open after 2 requests\n$");
}

} // namespace
} // namespace desktop_layout
