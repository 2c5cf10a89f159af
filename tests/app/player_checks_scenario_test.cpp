// The random player's checks (support/player_checks.h) on the running
// program: the real client runs headless against the test server's stage,
// the player opens the stage's server gumps through the menubar's Help (the
// help menu, and its page form with a line to write in), drags them and
// sizes the client's window through the window's message queue, and the
// checks watch it all as the random player feeds them: the messages as the
// client takes them, the input as it is handed over, a look at every update.
// Each check is shown passing what the program does and failing on a fault
// put in by hand where it lives: a key that reaches the speech line (or
// nothing) while the page form's text entry holds the keyboard focus; a
// window moved by a press and release in place, while the button is held or
// a few updates after the release, pressed or not, standing partly outside
// the client area; a window put where another was left out of reach when
// the client area was made smaller. A press held still on the player pulls
// the player's bar to the pointer and passes; a click there does not, and
// the bar moved after it is seen.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "gump/button.h"
#include "gump/click_counter.h"
#include "gump/generic_gump.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/headless/headless_window.h"
#include "support/player_checks.h"
#include "support/stage_help.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace player_checks_scenario {
namespace {

using platform::MessageKind;
using test::PlayerCheck;
using test::PlayerChecks;

enum class Scene : uint8_t {
    // Letters typed into the page form's text entry.
    TypedIntoTheEntry,
    // A letter handed over while the entry holds the focus goes to the
    // speech line instead.
    TypedPastTheEntry,
    // A letter handed over while the entry holds the focus goes nowhere.
    TypedLost,
    // A press and release in place on the help menu, dragged partly out of
    // the client area.
    StillPressOnWindowPartlyOut,
    // ... and the menu moved a pixel three updates after the release.
    StillPressMovesItLater,
    // ... and the page form, wholly shown, moved a pixel and back while the
    // button is held.
    StillPressMovesAnotherWhileHeld,
    // A press and release in place on the page form, and the help menu,
    // partly out, moved a pixel three updates after the release.
    StillPressMovesAnotherPartlyOut,
    // The client area made smaller than where the help menu stands.
    SmallerAreaLeavesAWindowOut,
    // ... and the page form, in reach, put where the help menu stands.
    SmallerAreaThenAnotherPutThere,
    // A left click on the player's status page, then a right press held
    // still elsewhere on it (the right click closes it).
    RightPressHeldOnTheStatusPage,
    // A left press held still on the player in the world past the
    // double-click time pulls the player's bar out to the pointer; the bar
    // dragged aside, the same press again brings it back to the pointer.
    PressHeldOnThePlayerPullsTheBar,
    // The bar pulled out and dragged aside, then a click on the player, and
    // the bar moved a pixel three updates after the release.
    ClickOnThePlayerMovesTheBar,
};

struct ProbeCase {
    const char* name;
    Scene scene;
    const char* expected;
};

// The server gump of the type, or null.
GenericGump* serverGump(uint32_t typeId)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::GenericGump) && static_cast<GenericGump*>(gump)->typeId() == typeId)
            return static_cast<GenericGump*>(gump);
    }
    return nullptr;
}

const GenericGumpElement* element(GenericGump& gump, ElementKind kind, int32_t id)
{
    for (const auto& element : gump.elements()) {
        if (element->kind == kind && element->id == id)
            return element.get();
    }
    return nullptr;
}

// A point of the gump, from its own corner, on the client area.
void onScreen(CGump& gump, int32_t& x, int32_t& y) { gump.localToScreen(x, y); }

bool entryFocused(GenericGump* form)
{
    return form && gumpFocus() == form && form->focusedEntry()
        && form->focusedEntry() == element(*form, ElementKind::TextEntry, int32_t(test::kStageHelpPageEntry));
}

class ProbeSession final : public app_test::SteppedScenario {
public:
    explicit ProbeSession(Scene scene)
        : m_scene(scene)
    {
    }

    void started(ClientSession& session) override
    {
        SteppedScenario::started(session);
        window().watchTaken([this](const platform::WindowMessage& message) {
            if (m_watching)
                m_checks.messageTaken(message);
        });
    }

    void updated() override
    {
        ++m_updates;
        if (m_watching) {
            const std::string failure
                = m_checks.updated(m_session->mainWindow.clientWidth(), m_session->mainWindow.clientHeight());
            if (m_failure.empty())
                m_failure = failure;
        }
        SteppedScenario::updated();
    }

private:
    static Menubar* menubar() { return static_cast<Menubar*>(test::findGump("menubar")); }
    static GenericGump* helpMenu() { return serverGump(test::kStageHelpGump); }
    static GenericGump* pageForm() { return serverGump(test::kStageHelpPageForm); }

    void clickLocal(CGump& gump, int32_t x, int32_t y)
    {
        onScreen(gump, x, y);
        click(x, y);
    }
    void clickHelp()
    {
        LabelButton* help = menubar()->button(6);
        clickLocal(*help, help->width() / 2, help->height() / 2);
    }
    // Input handed over, as the random player tells the checks.
    void handedOver(const std::u16string& typed = {})
    {
        if (m_watching)
            m_checks.inputHandedOver(typed, true);
    }
    // A step that waits `count` updates.
    void wait(const char* name, int32_t count, std::function<void()> act = nullptr)
    {
        step(
            name,
            [this, act] {
                m_waitFrom = m_updates;
                if (act)
                    act();
            },
            [this, count] { return m_updates - m_waitFrom >= count; });
    }
    void press(int32_t x, int32_t y)
    {
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::LeftButtonDown, 1, 0, x, y });
        handedOver();
    }
    void release(int32_t x, int32_t y)
    {
        post({ MessageKind::LeftButtonUp, 0, 0, x, y });
        handedOver();
    }
    // The fault put in by hand: the window moved as nothing the player did
    // asks.
    static void nudge(CGump* gump, int32_t dx, int32_t dy)
    {
        if (gump)
            gump->moveBy(dx, dy, true, nullptr, false);
    }

    void addSteps() override
    {
        addLoginRoad();
        step("the menubar", nullptr, [this] { return settled(menubar() && menubar()->button(6)); });
        if (m_scene != Scene::TypedIntoTheEntry && m_scene != Scene::TypedPastTheEntry && m_scene != Scene::TypedLost)
            wait("a larger client area", kSettleUpdates, [this] { window().setClientSize(1024, 768); });
        if (m_scene == Scene::RightPressHeldOnTheStatusPage) {
            addStatusPageSteps();
            addLastSteps();
            return;
        }
        if (m_scene == Scene::PressHeldOnThePlayerPullsTheBar || m_scene == Scene::ClickOnThePlayerMovesTheBar) {
            addPlayerBarSteps();
            addLastSteps();
            return;
        }
        step("the help menu", [this] { clickHelp(); }, [this] { return settled(helpMenu() != nullptr); });
        step(
            "Page a game master",
            [this] {
                const GenericGumpElement* page
                    = element(*helpMenu(), ElementKind::Button, int32_t(test::kStageHelpPage));
                clickLocal(*helpMenu(), page->x + page->width / 2, page->y + page->height / 2);
            },
            [this] { return settled(pageForm() != nullptr && helpMenu() == nullptr); });
        switch (m_scene) {
        case Scene::TypedIntoTheEntry:
        case Scene::TypedPastTheEntry:
        case Scene::TypedLost:
            addTypingSteps();
            break;
        case Scene::StillPressOnWindowPartlyOut:
        case Scene::StillPressMovesItLater:
        case Scene::StillPressMovesAnotherWhileHeld:
        case Scene::StillPressMovesAnotherPartlyOut:
            addStillPressSteps();
            break;
        case Scene::SmallerAreaLeavesAWindowOut:
        case Scene::SmallerAreaThenAnotherPutThere:
            addReachSteps();
            break;
        case Scene::RightPressHeldOnTheStatusPage:
        case Scene::PressHeldOnThePlayerPullsTheBar:
        case Scene::ClickOnThePlayerMovesTheBar:
            break;
        }
        addLastSteps();
    }

    void addLastSteps()
    {
        wait("the checks' last looks", PlayerChecks::kReleaseWatchUpdates + 2);
        step(
            "the end",
            [this] {
                std::fprintf(stderr, "checks: %s\n", m_failure.empty() ? "all passed" : m_failure.c_str());
                std::fprintf(stderr, "looks: typed %llu, still press %llu\n",
                    static_cast<unsigned long long>(m_checks.tally(PlayerCheck::TypedCharacter).run),
                    static_cast<unsigned long long>(m_checks.tally(PlayerCheck::StillPress).run));
                end();
            },
            [] { return true; });
    }

    void addTypingSteps()
    {
        step(
            "the page form's entry",
            [this] {
                const GenericGumpElement* entry
                    = element(*pageForm(), ElementKind::TextEntry, int32_t(test::kStageHelpPageEntry));
                clickLocal(*pageForm(), entry->x + entry->width / 2, entry->y + entry->height / 2);
            },
            [this] { return settled(entryFocused(pageForm())); });
        wait("typing", 3, [this] {
            m_watching = true;
            switch (m_scene) {
            case Scene::TypedIntoTheEntry:
                type("abc");
                handedOver(u"abc");
                break;
            case Scene::TypedPastTheEntry:
                // The letter handed over goes where the keyboard's text goes
                // when no window holds the focus.
                handedOver(u"a");
                speechEntry().onChar(u'a');
                break;
            default:
                handedOver(u"a");
                break;
            }
        });
        step(
            "what the entry reads",
            [] {
                const GenericGumpElement* entry
                    = element(*pageForm(), ElementKind::TextEntry, int32_t(test::kStageHelpPageEntry));
                std::fprintf(stderr, "the entry reads \"%s\"\n", std::string(entry->text.begin(), entry->text.end()).c_str());
            },
            [] { return true; });
    }

    void addStatusPageSteps()
    {
        step(
            "the paperdoll from the menubar",
            [this] {
                LabelButton* button = menubar()->button(1);
                clickLocal(*button, 10, 10);
            },
            [this] { return settled(player() && findPaperdoll(*player())); });
        step(
            "the status page from the paperdoll",
            [this] { clickLocal(*findPaperdoll(*player()), 185 + 10, 233 + 4); },
            [this] {
                StatusGump* page = findStatusGumpOf(player()->serial);
                return settled(page && !page->isMinimised());
            });
        wait("the watch", 2, [this] { m_watching = true; });
        // A left click on the page's top left corner: the page comes to the
        // front, and would be dragged from there.
        wait("a click on the page", 4, [this] {
            StatusGump* page = findStatusGumpOf(player()->serial);
            clickLocal(*page, 12, 12);
            handedOver();
        });
        step(
            "the right press, held",
            [this] {
                StatusGump* page = findStatusGumpOf(player()->serial);
                int32_t x = 120, y = 60;
                onScreen(*page, x, y);
                m_pressX = x;
                m_pressY = y;
                post({ MessageKind::MouseMove, 0, 0, x, y });
                post({ MessageKind::RightButtonDown, 2, 0, x, y });
                handedOver();
                m_waitFrom = m_updates;
            },
            [this] { return m_updates - m_waitFrom >= 4; });
        step(
            "the right release",
            [this] {
                post({ MessageKind::RightButtonUp, 0, 0, m_pressX, m_pressY });
                handedOver();
            },
            [] { return !findStatusGumpOf(player()->serial); });
    }

    static StatusGump* playerBar()
    {
        StatusGump* bar = player() ? findStatusGumpOf(player()->serial) : nullptr;
        return bar && bar->isMinimised() ? bar : nullptr;
    }
    bool barUnderThePress() const
    {
        StatusGump* bar = playerBar();
        return bar && m_pressX >= bar->x() && m_pressX < bar->x() + bar->width() && m_pressY >= bar->y()
            && m_pressY < bar->y() + bar->height();
    }

    // A left press on the player where the world shows it, held until its
    // bar stands under the pointer and the double-click time is well past,
    // then let go.
    void addHoldOnThePlayerSteps(const char* name)
    {
        step(
            name,
            [this] {
                test::worldObjectPoint(player(), m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(),
                    3, m_pressX, m_pressY);
                press(m_pressX, m_pressY);
                m_pressedAt = platform::clock().tickMs();
            },
            [this] {
                return settled(barUnderThePress() && platform::clock().tickMs() - m_pressedAt > 2 * kDoubleClickMs);
            });
        wait("its release", 4, [this] { release(m_pressX, m_pressY); });
    }

    void addPlayerBarSteps()
    {
        wait("the watch", 2, [this] { m_watching = true; });
        addHoldOnThePlayerSteps("a press held on the player");
        step(
            "the bar dragged aside",
            [this] {
                // The bar stands centred on where the press let go of it.
                const int32_t x = m_pressX, y = m_pressY;
                m_dragTo = playerBar()->x() + 240;
                test::dragAt(window(), x, y, x + 120, y + 80, x + 240, y + 160);
                handedOver();
            },
            [this] { return settled(playerBar() && playerBar()->x() == m_dragTo); });
        if (m_scene == Scene::PressHeldOnThePlayerPullsTheBar) {
            addHoldOnThePlayerSteps("the press held on the player again");
            return;
        }
        step(
            "a click on the player",
            [this] {
                m_pressedAt = platform::clock().tickMs();
                press(m_pressX, m_pressY);
                window().scheduleMessage(m_pressedAt + 60, { MessageKind::LeftButtonUp, 0, 0, m_pressX, m_pressY });
                handedOver();
                m_waitFrom = -1;
            },
            [this] {
                if (m_waitFrom < 0 && platform::clock().tickMs() - m_pressedAt > 60)
                    m_waitFrom = m_updates;
                // The bar, aside, moved by nothing the player did.
                if (m_waitFrom >= 0 && m_updates - m_waitFrom == 4)
                    nudge(playerBar(), 1, 0);
                return m_waitFrom >= 0 && m_updates - m_waitFrom >= 4;
            });
    }

    // The help menu again, over the page form, dragged by its face to the
    // right by `by`, clear of the form, and the client area made smaller:
    // the checks watch from before the drag.
    void addHelpMenuBeyondSteps(int32_t by)
    {
        step(
            "the help menu again",
            [this] {
                m_watching = true;
                clickHelp();
            },
            [this] { return settled(helpMenu() != nullptr); });
        step(
            "the help menu dragged right",
            [this, by] {
                int32_t x = 250, y = 20;
                onScreen(*helpMenu(), x, y);
                test::dragAt(window(), x, y, x + by / 2, y, x + by, y);
                m_dragTo = helpMenu()->x() + by;
            },
            [this] { return settled(helpMenu()->x() == m_dragTo); });
        wait("a smaller client area", 4, [this] {
            window().setClientSize(640, 480);
            handedOver();
        });
    }

    void addStillPressSteps()
    {
        // The help menu stands partly out of the client area.
        addHelpMenuBeyondSteps(420);
        // The press: on the help menu's face where it shows, or on the page
        // form's.
        const bool onForm = m_scene == Scene::StillPressMovesAnotherPartlyOut;
        step(
            "the press",
            [this, onForm] {
                m_watching = true;
                int32_t x = onForm ? 250 : 40, y = 20;
                onScreen(onForm ? static_cast<CGump&>(*pageForm()) : static_cast<CGump&>(*helpMenu()), x, y);
                m_pressX = x;
                m_pressY = y;
                press(x, y);
                m_waitFrom = m_updates;
            },
            [this] {
                const int32_t held = m_updates - m_waitFrom;
                // (The window held follows the pointer: the one beside it
                // is moved.)
                if (m_scene == Scene::StillPressMovesAnotherWhileHeld && held == 1)
                    nudge(pageForm(), 1, 0);
                if (m_scene == Scene::StillPressMovesAnotherWhileHeld && held == 3)
                    nudge(pageForm(), -1, 0);
                return held >= 4;
            });
        step(
            "the release",
            [this] {
                release(m_pressX, m_pressY);
                m_waitFrom = m_updates;
            },
            [this] {
                if (m_updates - m_waitFrom == 4
                    && (m_scene == Scene::StillPressMovesItLater || m_scene == Scene::StillPressMovesAnotherPartlyOut))
                    nudge(helpMenu(), 1, 0);
                return m_updates - m_waitFrom >= 4;
            });
    }

    void addReachSteps()
    {
        // The help menu stands wholly out of the client area.
        addHelpMenuBeyondSteps(700);
        if (m_scene == Scene::SmallerAreaThenAnotherPutThere) {
            wait("the page form put where the help menu stands", 4, [] {
                nudge(pageForm(), helpMenu()->x() - pageForm()->x(), helpMenu()->y() - pageForm()->y());
            });
        }
    }

    Scene m_scene;
    PlayerChecks m_checks;
    bool m_watching { false };
    std::string m_failure;
    int32_t m_updates { 0 };
    int32_t m_waitFrom { 0 };
    int32_t m_pressX { 0 };
    int32_t m_pressY { 0 };
    int32_t m_dragTo { 0 };
    uint32_t m_pressedAt { 0 };
};

class PlayerChecksOnTheProgram : public app_test::HeadlessClientTest,
                                 public ::testing::WithParamInterface<ProbeCase> {
protected:
    PlayerChecksOnTheProgram()
        : HeadlessClientTest("600000")
    {
    }
};

[[noreturn]] void probeAgainstStage(const fixture::ClientDirectory& client, Scene scene)
{
    ProbeSession session(scene);
    app_test::playAgainstStage(client, session, false);
}

TEST_P(PlayerChecksOnTheProgram, SeeWhatAPlayerWouldNotice)
{
    EXPECT_EXIT(probeAgainstStage(client, GetParam().scene), ::testing::ExitedWithCode(0), GetParam().expected);
}

constexpr const char* kTypedCheck = "a character typed into a field goes there alone: ";
constexpr const char* kStillCheck = "a press and release in place move no window: ";
constexpr const char* kReachCheck = "every window can be grabbed in the client area: ";

const std::string kTypedPast = std::string("checks: ") + kTypedCheck
    + "\"a\" typed into the text entry of generic gump \\[GenericGump\\] reached the speech line as well "
      "\\(it read \"\", now \"a\"\\)\n";
const std::string kTypedLost = std::string("checks: ") + kTypedCheck
    + "\"a\" typed into the text entry of generic gump \\[GenericGump\\] did not reach the field "
      "\\(it still reads \"\"\\)\n";
const std::string kMovedLater = std::string("checks: ") + kStillCheck
    + "generic gump \\[GenericGump\\] \\(the window pressed\\) moved from \\([0-9]+,60\\) to \\([0-9]+,60\\) by a "
      "press and release at \\([0-9]+,80\\) with no motion between, 5 updates after the release\n";
const std::string kMovedWhileHeld = std::string("checks: ") + kStillCheck
    + "generic gump \\[GenericGump\\] moved from \\(60,60\\) to \\(61,60\\) by a "
      "press and release at \\([0-9]+,80\\) with no motion between, while the button was held\n";
const std::string kMovedAnother = std::string("checks: ") + kStillCheck
    + "generic gump \\[GenericGump\\] moved from \\([0-9]+,60\\) to \\([0-9]+,60\\) by a press and release at "
      "\\(310,80\\) with no motion between, 5 updates after the release\n";
const std::string kBarMovedByAClick = std::string("checks: ") + kStillCheck
    + "status gump \\[StatusGump\\] \\(minimised\\) moved from \\([0-9]+,[0-9]+\\) to \\([0-9]+,[0-9]+\\) by a press "
      "and release at "
      "\\([0-9]+,[0-9]+\\) with no motion between, [0-9]+ updates after the release\n";
const std::string kPutWhereAnotherWas = std::string("checks: ") + kReachCheck
    + "generic gump \\[GenericGump\\] at \\([0-9]+,60\\)-\\([0-9]+,[0-9]+\\) shows less than 16 pixels a side in "
      "the client area of 640 x 480; it stood at \\(60,60\\) in reach at the last look\n";

INSTANTIATE_TEST_SUITE_P(Probes, PlayerChecksOnTheProgram,
    ::testing::Values(ProbeCase { "TypedIntoAServerGumpsEntry", Scene::TypedIntoTheEntry,
                          "the entry reads \"abc\"\n(.|\n)*checks: all passed\nlooks: typed 1, still press [0-9]+\n" },
        ProbeCase { "TypedPastAServerGumpsEntryToTheSpeechLine", Scene::TypedPastTheEntry, kTypedPast.c_str() },
        ProbeCase { "TypedPastAServerGumpsEntryToNowhere", Scene::TypedLost, kTypedLost.c_str() },
        ProbeCase { "StillPressOnAWindowPartlyOut", Scene::StillPressOnWindowPartlyOut,
            "checks: all passed\nlooks: typed 0, still press 1\n" },
        ProbeCase { "StillPressOnAWindowPartlyOutMovesItLater", Scene::StillPressMovesItLater, kMovedLater.c_str() },
        ProbeCase {
            "StillPressMovesAnotherWindowWhileHeld", Scene::StillPressMovesAnotherWhileHeld, kMovedWhileHeld.c_str() },
        ProbeCase {
            "StillPressMovesAnotherWindowPartlyOut", Scene::StillPressMovesAnotherPartlyOut, kMovedAnother.c_str() },
        ProbeCase { "SmallerAreaLeavesAWindowOutOfReach", Scene::SmallerAreaLeavesAWindowOut,
            "checks: all passed\nlooks: typed 0, still press 0\n" },
        ProbeCase { "RightPressHeldOnTheStatusPage", Scene::RightPressHeldOnTheStatusPage,
            "checks: all passed\nlooks: typed 0, still press 2\n" },
        ProbeCase { "PressHeldOnThePlayerPullsItsBar", Scene::PressHeldOnThePlayerPullsTheBar,
            "checks: all passed\nlooks: typed 0, still press 2\n" },
        ProbeCase { "ClickOnThePlayerMovesItsBar", Scene::ClickOnThePlayerMovesTheBar, kBarMovedByAClick.c_str() },
        ProbeCase { "SmallerAreaThenAnotherWindowPutWhereItStands", Scene::SmallerAreaThenAnotherPutThere,
            kPutWhereAnotherWas.c_str() }),
    [](const ::testing::TestParamInfo<ProbeCase>& param) { return param.param.name; });

} // namespace
} // namespace player_checks_scenario
