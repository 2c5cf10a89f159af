// Macros and the options window as a player uses them: the real program runs
// headless on the sample data against the test server's stage. In the world
// the F2 key starts the player's macro, whose Say reaches the server and
// comes back as the player's speech; Alt+O opens the options window, whose
// dark text reads against its art; a click ticks "Always run", the filter
// tab takes a name typed into the ignore list's new row, the macro tab shows
// a macro whose spell no table knows by that file's name and takes a key
// pressed in its key entry without typing the key's character, and Okay
// writes them all (the settings file, ignore.lst, and the macros file, whose
// spells are named as the data's spell table names them, a name the table
// does not hold as its spell 0). The window opened again and
// applied stays open at the quit, and the next login's desktop file brings it
// back where it was.

#include "app/client_scenario.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "app/main_window.h"
#include "data/config_file.h"
#include "data/managed_files.h"
#include "data/player_lists.h"
#include "data/settings_registry.h"
#include "fixtures/client_directory.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "orderly_cleanups.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "windows/edit_list_gump.h"
#include "windows/macro_editor.h"
#include "windows/macro_files.h"
#include "windows/options_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using platform::MessageKind;
constexpr uint16_t kF2 = 0x71;
// The colour of the options window's titles and labels, and the least
// contrast with the art behind it at which such text reads.
constexpr uint16_t kOptionsTextColour = 0x0842;
// The tabs of the sample data's options layout and the size of their pictures.
constexpr int32_t kSampleTabs[] = { 0, OptionsGump::kMacroTab, OptionsGump::kFilterTab };
constexpr int32_t kTabWidth = 40;
constexpr int32_t kTabHeight = 60;
constexpr int32_t kF2ScanCode = 60;
constexpr uint16_t kG = 0x47;
constexpr int32_t kGScanCode = 34;

class MacrosAndOptionsSession final : public app_test::SteppedScenario {
private:
    void clickWindow(int32_t x, int32_t y)
    {
        OptionsGump* window = openOptionsWindow();
        if (!window)
            return;
        window->localToScreen(x, y);
        click(x, y);
    }

    uint32_t m_clickedAt = 0;
    int32_t m_draggedFrom = 0;
    test::ScreenSettle m_screen;

    void addSteps() override
    {
        addLoginRoad();
        step("in the world", nullptr, [this] { return settled(loginSession().loggedIn && player()); });
        step(
            "the macro's key",
            [this] {
                const uint32_t keyData = 1u | (uint32_t(kF2ScanCode) << 16);
                post({ MessageKind::KeyDown, kF2, keyData, 0, 0 });
                post({ MessageKind::KeyUp, kF2, keyData | (3u << 30), 0, 0 });
            },
            [] {
                if (!journalHolds("Hail from a macro"))
                    return false;
                std::fprintf(stderr, "%zu macro, its speech came back\n", macro::macroList().macros.size());
                return true;
            });
        step(
            "the options window from Alt+O", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] {
                OptionsGump* window = openOptionsWindow();
                auto& display = static_cast<platform::HeadlessDisplay&>(m_session->display);
                if (!m_screen.settled(window != nullptr, display))
                    return false;
                std::fprintf(stderr, "options open on tab %d with %zu rows\n", window->currentTab(),
                    window->tabRows().size());
                // Its titles and labels, in the colour the Part gives them,
                // against the window's art.
                const double contrast = test::textContrast(test::shownPicture(display), window->x(), window->y(),
                    window->x() + window->width(), window->y() + window->height(), kOptionsTextColour);
                std::fprintf(stderr, "its text reads: %s\n", contrast >= test::kReadableContrast ? "yes" : "no");
                // Each tab shows its name: more than its face's colour
                // inside its edge.
                const test::ShownPicture picture = test::shownPicture(display);
                int32_t tabs = 0;
                int32_t named = 0;
                for (const int32_t tab : kSampleTabs) {
                    int32_t left = 0, top = 0;
                    if (!OptionsGump::tabPlace(tab, window->width(), left, top))
                        continue;
                    window->localToScreen(left, top);
                    std::set<uint16_t> colours;
                    for (int32_t y = top + 6; y < top + kTabHeight - 6; ++y)
                        for (int32_t x = left + 6; x < left + kTabWidth - 6; ++x)
                            colours.insert(uint16_t(picture.at(x, y) & 0x7FFF));
                    ++tabs;
                    named += colours.size() > 1 ? 1 : 0;
                }
                std::fprintf(stderr, "%d tabs, %d of them named\n", tabs, named);
                return true;
            });
        // The row keeps its value until Okay; the click is over once its
        // release has come.
        step(
            "Always run ticked",
            [this] {
                m_clickedAt = platform::clock().tickMs();
                clickWindow(OptionItem::kControlX + 3, OptionsGump::kRowsTop + 3);
            },
            [this] { return settled(platform::clock().tickMs() - m_clickedAt > 4 * test::kClickPressMs); });
        step(
            "the filter tab",
            [this] {
                OptionsGump* window = openOptionsWindow();
                int32_t x = 0;
                int32_t y = 0;
                m_clickedAt = platform::clock().tickMs();
                if (window && OptionsGump::tabPlace(OptionsGump::kFilterTab, window->width(), x, y))
                    clickWindow(x + 5, y + 5);
            },
            [this] {
                // The tab turns on the press; the click is over once its
                // release has come.
                OptionsGump* window = openOptionsWindow();
                if (!window || window->group() != OptionsGump::kFilterTab
                    || platform::clock().tickMs() - m_clickedAt <= 4 * test::kClickPressMs)
                    return false;
                // The password change button, below the ignore list, is
                // what a click on its middle finds.
                bool reachable = false;
                for (CGump* child = window->firstChild(); child; child = child->next()) {
                    if (!child->is(GumpKind::Button)
                        || static_cast<Button*>(child)->id() != OptionsGump::kChangePasswordCommand)
                        continue;
                    int32_t x = child->width() / 2, y = child->height() / 2;
                    child->localToScreen(x, y);
                    reachable = gumpHitTest(x, y, nullptr, false) == child;
                }
                std::fprintf(stderr, "the password change button can be clicked: %s\n", reachable ? "yes" : "no");
                return true;
            });
        step(
            "the ignore list's new row",
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (window && window->ignoreList())
                    clickWindow(window->ignoreList()->x() + 20, window->ignoreList()->y() + EditListGump::lineY(0) + 5);
            },
            [] {
                OptionsGump* window = openOptionsWindow();
                return window && window->ignoreList() && gumpFocus() == window->ignoreList()->rowEntry(0);
            });
        step(
            "a name typed", [this] { type("Pest"); },
            [] {
                OptionsGump* window = openOptionsWindow();
                if (!window || window->ignoredNames().empty())
                    return false;
                std::fprintf(stderr, "the ignore list takes \"%s\" and shows %d rows\n",
                    window->ignoredNames().front().first.c_str(), window->ignoreList()->rowCount());
                return true;
            });
        step(
            "the macro tab",
            [this] {
                OptionsGump* window = openOptionsWindow();
                int32_t x = 0;
                int32_t y = 0;
                m_clickedAt = platform::clock().tickMs();
                if (window && OptionsGump::tabPlace(OptionsGump::kMacroTab, window->width(), x, y))
                    clickWindow(x + 5, y + 5);
            },
            [this] {
                OptionsGump* window = openOptionsWindow();
                return window && window->group() == OptionsGump::kMacroTab
                    && platform::clock().tickMs() - m_clickedAt > 4 * test::kClickPressMs;
            });
        // The second macro's spell is none the spell table knows.
        step(
            "the next macro",
            [this] {
                m_clickedAt = platform::clock().tickMs();
                clickWindow(367 + 5, 111 + 5);
            },
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window || window->currentMacro() != 1 || window->actionList()->rows().empty()
                    || platform::clock().tickMs() - m_clickedAt < 4 * test::kClickPressMs)
                    return false;
                const MacroCmdGump* row = window->actionList()->rows().front();
                if (!row->choiceField())
                    return false;
                std::fprintf(stderr, "the second macro shows %s \"%s\", number %d\n",
                    row->actionField()->narrowText().c_str(), row->choiceField()->narrowText().c_str(),
                    row->choiceField()->value());
                return true;
            });
        step(
            "the key entry",
            [this] {
                m_clickedAt = platform::clock().tickMs();
                clickWindow(143 + 5, 163 + 5);
            },
            [this] {
                OptionsGump* window = openOptionsWindow();
                return window && window->keyEntryFocused()
                    && platform::clock().tickMs() - m_clickedAt > 4 * test::kClickPressMs;
            });
        // A letter's key-down is followed by its character, as the window
        // sends them.
        step(
            "a key pressed for the macro",
            [this] {
                const uint32_t keyData = 1u | (uint32_t(kGScanCode) << 16);
                post({ MessageKind::KeyDown, kG, keyData, 0, 0 });
                post({ MessageKind::Char, uint32_t('g'), keyData, 0, 0 });
                post({ MessageKind::KeyUp, kG, keyData | (3u << 30), 0, 0 });
                m_clickedAt = platform::clock().tickMs();
            },
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window || platform::clock().tickMs() - m_clickedAt < 4 * test::kClickPressMs)
                    return false;
                std::fprintf(stderr, "the key entry shows \"%s\"\n", window->keyEntry()->narrowText().c_str());
                return true;
            });
        step(
            "Okay", [this] { clickWindow(453 + 5, OptionsGump::kButtonY + 5); },
            [] {
                if (openOptionsWindow())
                    return false;
                std::string saved;
                lookupConfigValue(ConfigKeyKind::AlwaysRun, saved);
                std::fprintf(stderr, "AlwaysRun %d, saved as %s\n", int(settings().getBoolSetting(u"AlwaysRun")),
                    saved.c_str());
                std::string ignored;
                readManagedFile("ignore.lst", ignored, FileKind::PlayerFile);
                std::fprintf(stderr, "ignore.lst holds %zu bytes, \"%s\"\n", ignored.size(), ignored.c_str());
                // The spells are written by their names in the data's table
                // (an action's text is wide, its high bytes zero here).
                std::string macros;
                readManagedFile(macro::macrosPath(), macros, FileKind::Macros);
                std::erase(macros, '\0');
                for (size_t at = macros.find("CastSpell "); at != std::string::npos;
                     at = macros.find("CastSpell ", at + 1))
                    std::fprintf(stderr, "the macros file holds \"%s\"\n",
                        macros.substr(at, macros.find('\r', at) - at).c_str());
                return true;
            });
        step(
            "the options window again", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
        step(
            "the window dragged by its blank top",
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window)
                    return;
                m_draggedFrom = window->x();
                int32_t x = 300;
                int32_t y = 8;
                window->localToScreen(x, y);
                post({ MessageKind::MouseMove, 0, 0, x, y });
                post({ MessageKind::LeftButtonDown, 1, 0, x, y });
                // The hand moves over a few frames, then lets go.
                const uint32_t now = platform::clock().tickMs();
                for (int32_t step = 1; step <= 4; ++step)
                    this->window().scheduleMessage(
                        now + uint32_t(step) * 100, { MessageKind::MouseMove, 1, 0, x - 50 * step, y - 10 * step });
                this->window().scheduleMessage(now + 600, { MessageKind::LeftButtonUp, 0, 0, x - 200, y - 40 });
            },
            [this] {
                OptionsGump* window = openOptionsWindow();
                return window && settled(window->x() != m_draggedFrom);
            });
        step(
            "Apply, and the quit", [this] { clickWindow(258 + 5, OptionsGump::kButtonY + 5); },
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window || !settled(true))
                    return false;
                std::fprintf(stderr, "applied, the window stays at %d,%d\n", window->x(), window->y());
                end();
                return true;
            });
    }
};

// The next login: the desktop file's record opens the options window again.
class KeptOptionsSession final : public app_test::SteppedScenario {
private:
    void addSteps() override
    {
        addLoginRoad();
        step("the kept options window", nullptr, [this] {
            OptionsGump* window = openOptionsWindow();
            if (!settled(loginSession().loggedIn && player() && window))
                return false;
            std::fprintf(stderr, "the options window is back at %d,%d, ignoring %zu name\n", window->x(), window->y(),
                window->ignoredNames().size());
            end();
            return true;
        });
    }
};

// The macro page's key entry takes the keyboard focus; a click on the
// General tab hides the page, and the Enter the player presses there to
// speak must not become the shown macro's key.
class HiddenKeyEntrySession final : public app_test::SteppedScenario {
private:
    uint32_t m_at = 0;
    bool later(uint32_t ms) const { return platform::clock().tickMs() - m_at > ms; }
    void clickWindow(int32_t x, int32_t y)
    {
        OptionsGump* window = openOptionsWindow();
        if (!window)
            return;
        window->localToScreen(x, y);
        m_at = platform::clock().tickMs();
        click(x, y);
    }
    void clickTab(int32_t tab)
    {
        OptionsGump* window = openOptionsWindow();
        int32_t x = 0, y = 0;
        if (window && OptionsGump::tabPlace(tab, window->width(), x, y))
            clickWindow(x + 5, y + 5);
    }
    bool settledOn(int32_t tab) const
    {
        OptionsGump* window = openOptionsWindow();
        return window && window->currentTab() == tab && later(4 * test::kClickPressMs);
    }
    void addSteps() override
    {
        addLoginRoad();
        step("in the world", nullptr, [this] { return settled(loginSession().loggedIn && player()); });
        step("Alt+O", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
        step("the macro tab", [this] { clickTab(OptionsGump::kMacroTab); },
            [this] { return settledOn(OptionsGump::kMacroTab); });
        step("the key entry", [this] { clickWindow(143 + 5, 163 + 5); },
            [this] { return settledOn(OptionsGump::kMacroTab) && openOptionsWindow()->keyEntryFocused(); });
        step("back to the General tab", [this] { clickTab(0); }, [this] { return settledOn(0); });
        step(
            "Enter, to speak",
            [this] {
                constexpr uint16_t kReturn = 0x0D;
                const uint32_t keyData = 1u | (28u << 16);
                post({ MessageKind::KeyDown, kReturn, keyData, 0, 0 });
                post({ MessageKind::Char, uint32_t('\r'), keyData, 0, 0 });
                post({ MessageKind::KeyUp, kReturn, keyData | (3u << 30), 0, 0 });
                m_at = platform::clock().tickMs();
            },
            [this] {
                if (!settledOn(0))
                    return false;
                OptionsGump* window = openOptionsWindow();
                const int32_t shown = window->currentMacro();
                std::fprintf(stderr, "the key entry %s the focus; the shown macro's key is 0x%02X\n",
                    window->keyEntryFocused() ? "keeps" : "let go of",
                    shown >= 0 ? unsigned(window->workingMacros()[size_t(shown)].virtualKey) : 0u);
                end();
                return true;
            });
    }
};

template <typename Session>
[[noreturn]] void playMacrosAndOptions(const fixture::ClientDirectory& client)
{
    Session session;
    app_test::playAgainstStage(client, session);
}

class HeadlessMacrosAndOptions : public app_test::HeadlessClientTest {
protected:
    HeadlessMacrosAndOptions()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt",
            "F2 0 0 0\r\nSay Hail from a macro\r\n########\r\nF3 0 0 0\r\nCastSpell Nothing Known\r\n########\r\n"
            "F4 0 0 0\r\nCastSpell Magic Arrow\r\n########\r\n");
    }
};

TEST_F(HeadlessMacrosAndOptions, AMacroKeySpeaksAndTheOptionsWindowSavesASettingAndAnIgnoredName)
{
    EXPECT_EXIT(playMacrosAndOptions<MacrosAndOptionsSession>(client), ::testing::ExitedWithCode(0),
        "3 macro, its speech came back\n"
        "options open on tab 0 with 2 rows\n"
        "its text reads: yes\n"
        "3 tabs, 3 of them named\n"
        "the password change button can be clicked: yes\n"
        "the ignore list takes \"Pest\" and shows 2 rows\n"
        "the second macro shows CastSpell \"Bad Spell\", number 0\n"
        "the key entry shows \"G\"\n"
        "AlwaysRun 1, saved as on\n"
        "ignore.lst holds 34 bytes, \"Pest\"\n"
        "the macros file holds \"CastSpell Bad Spell\"\n"
        "the macros file holds \"CastSpell Magic Arrow\"\n"
        "applied, the window stays at 142,218\n"
            + app_test::kOrderlyCleanups);
    // The settings as they were, so that the login goes as before; the
    // desktop file and the ignore list stay as the first run left them.
    client.write("vo.cfg", "MouseThread=off\n");
    EXPECT_EXIT(playMacrosAndOptions<KeptOptionsSession>(client), ::testing::ExitedWithCode(0),
        "the options window is back at 142,218, ignoring 1 name\n" + app_test::kOrderlyCleanups);
}

TEST_F(HeadlessMacrosAndOptions, KeysTypedOnAnotherTabReachNoHiddenKeyEntry)
{
    EXPECT_EXIT(playMacrosAndOptions<HiddenKeyEntrySession>(client), ::testing::ExitedWithCode(0),
        "the key entry let go of the focus; the shown macro's key is 0x71\n" + app_test::kOrderlyCleanups);
}

} // namespace
