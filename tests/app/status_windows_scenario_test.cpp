// The player's own windows as a player uses them: the real program runs
// headless on the sample data against the test server's stage. In the world
// the menubar's paperdoll button opens the paperdoll; its status button
// opens the full status page, which the server fills; a click on the
// strength lock goes to the server and comes back as the lock report; a
// double-click on the paperdoll's profile scroll asks for the profile and
// the server's answer opens it; a click starts editing it, typed characters
// and the Home and Delete keys change it, its minimise button lays it down
// and only a double click stands it up again; the woman dragged out of the
// world view becomes a status bar the server fills; the horse's bar asks
// for a new name and sends as much of the typed one as the packet holds;
// the woman's bar dragged under the horse's docks there, and a click on it
// with the left Alt held (pressed and let go as key strokes) takes it out;
// the inventory button opens the backpack and a click on the shirt in it
// brings the equipment popup; every window closes on a right click. With
// Tab held (war mode) a double-click on the woman asks whether to attack
// her; Yes sends the attack, the stage names her the combatant and her
// target bar hangs under her, and stays when Tab is let go. Saying "race"
// brings the stage's race change request; its window offers a man's human
// styles, the first click in its hair list ("NONE") chooses, and OK sends the
// choice. The
// program ends cleanly.

#include "app/client_scenario.h"
#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_scene.h"
#include "frontend/character_selection.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "orderly_cleanups.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/stage_race_change.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "support/world_player.h"
#include "windows/container_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "windows/race_change_gump.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/cell_picking.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::MessageKind;
constexpr uint32_t kShirtSerial = 0x40000205;
// Tab's key data: one press of the key with scan code 15.
constexpr uint32_t kTabKeyData = 1u | (15u << 16);
// The left Alt's scan code.
constexpr uint8_t kLeftAltScan = 56;
// How long Alt is held after a click at most (client milliseconds).
constexpr uint32_t kAltHeldAtMostMs = 4000;

class StatusWindowsSession final : public app_test::SteppedScenario {
private:
    void rightClick(int32_t x, int32_t y)
    {
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::RightButtonDown, 2, 0, x, y });
        post({ MessageKind::RightButtonUp, 0, 0, x, y });
    }
    void clickGump(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        click(x, y);
    }
    // A point of a world object's picture in the game area, or (-1, -1).
    void findOnScreen(WorldObject* wanted, int32_t& x, int32_t& y)
    {
        x = y = -1;
        for (int32_t py = 0; py < m_session->mainWindow.gameHeight(); py += 2) {
            for (int32_t px = 0; px < m_session->mainWindow.gameWidth(); px += 2) {
                if (wanted && pickWorldObjectAt(px, py) == wanted) {
                    x = px;
                    y = py;
                    return;
                }
            }
        }
    }
    // A mobile taken in the world view and let go at (toX, toY), over a few
    // frames.
    void dragOutOfWorld(uint32_t serial, int32_t toX, int32_t toY)
    {
        int32_t x = 0, y = 0;
        findOnScreen(findObjectBySerial(serial), x, y);
        m_releasedAt = test::dragAt(window(), x, y, x + 10, y + 10, toX, toY);
    }
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    static StatusGump* ownStatus() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }
    void clickMenubarButton(int32_t index)
    {
        LabelButton* button = menubar()->button(index);
        clickGump(button, 10, 10);
    }

    void addSteps() override
    {
        addLoginRoad();
        step("the menubar in the world", nullptr, [this] {
            const PlayerMobile* self = player();
            if (!settled(
                    loginSession().loggedIn && self && menubar() && findObjectBySerial(fixture::kSceneWomanSerial)))
                return false;
            std::fprintf(stderr, "the menubar is up\n");
            return true;
        });
        step(
            "the paperdoll from the menubar", [this] { clickMenubarButton(1); },
            [] { return player() && findPaperdoll(*player()); });
        step(
            "the status page from the paperdoll",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                clickGump(doll, 185 + 10, 233 + 4);
            },
            [] {
                StatusGump* page = ownStatus();
                if (!page || page->isMinimised() || page->record().strength != 60)
                    return false;
                std::fprintf(stderr, "status page: strength %u, stamina %u/%u, gold %u\n", page->record().strength,
                    page->record().stamina, page->record().maxStamina, page->record().gold);
                return true;
            });
        step(
            "the strength lock",
            [this] {
                StatusGump* page = ownStatus();
                page->bringToFront(false);
                page->moveTo(150, 240, true, nullptr, false);
                clickGump(page, 40 + 4, 78 + 4);
            },
            [] {
                StatusGump* page = ownStatus();
                if (!page || page->statLock(0) != 1)
                    return false;
                std::fprintf(stderr, "strength lock now %d\n", page->statLock(0));
                return true;
            });
        step(
            "the profile from the paperdoll",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                doll->bringToFront(false);
                int32_t x = 23 + 4, y = 196 + 4;
                doll->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] {
                ProfileGump* profile = findProfileGump(player()->serial);
                if (!profile)
                    return false;
                std::fprintf(stderr, "profile shown, editable: %s\n", profile->isEditable() ? "yes" : "no");
                return true;
            });
        step(
            "editing the profile",
            [this] {
                ProfileGump* profile = findProfileGump(player()->serial);
                int32_t x = 100, y = 150;
                profile->localToScreen(x, y);
                click(x, y);
            },
            [] { return findProfileGump(player()->serial)->isEditing(); });
        // Characters as the window sends them, a private-use one among them
        // (the font has no picture for it), and the keys that move the caret
        // and delete.
        step(
            "the profile typed into",
            [this] {
                for (uint32_t unit : { uint32_t(u'!'), 0xE024u, uint32_t(u'>') })
                    post({ MessageKind::Char, unit, 0, 0, 0 });
                test::pressKey(window(), kHomeKey);
                test::pressKey(window(), kDeleteKey);
                post({ MessageKind::Char, uint32_t(u'<'), 0, 0, 0 });
                m_pausedAt = platform::clock().tickMs();
            },
            [this] {
                if (platform::clock().tickMs() - m_pausedAt < kPauseMs)
                    return false;
                const std::u16string& text = findProfileGump(player()->serial)->profileText();
                std::fprintf(stderr, "the profile reads: %s\n", std::string(text.begin(), text.end()).c_str());
                return true;
            });
        step(
            "the profile laid down",
            [this] {
                ProfileGump* profile = findProfileGump(player()->serial);
                // The minimise button, where it lies over the frame's top.
                int32_t x = 137 + 4, y = 11;
                profile->localToScreen(x, y);
                click(x, y);
                m_pausedAt = platform::clock().tickMs();
            },
            [this] {
                return findProfileGump(player()->serial)->isMinimised()
                    && platform::clock().tickMs() - m_pausedAt > kPauseMs;
            });
        step(
            "one click on the laid-down profile",
            [this] {
                ProfileGump* profile = findProfileGump(player()->serial);
                int32_t x = profile->minimisedWidth() / 2, y = profile->minimisedHeight() / 2;
                profile->localToScreen(x, y);
                click(x, y);
                m_pausedAt = platform::clock().tickMs();
            },
            [this] {
                if (platform::clock().tickMs() - m_pausedAt < kPauseMs)
                    return false;
                std::fprintf(stderr, "one click leaves it laid down: %s\n",
                    findProfileGump(player()->serial)->isMinimised() ? "yes" : "no");
                return true;
            });
        step(
            "a double click on the laid-down profile",
            [this] {
                ProfileGump* profile = findProfileGump(player()->serial);
                int32_t x = profile->minimisedWidth() / 2, y = profile->minimisedHeight() / 2;
                profile->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] {
                if (findProfileGump(player()->serial)->isMinimised())
                    return false;
                std::fprintf(stderr, "a double click stands it up\n");
                return true;
            });
        step(
            "the profile closed",
            [this] {
                ProfileGump* profile = findProfileGump(player()->serial);
                int32_t x = 100, y = 150;
                profile->localToScreen(x, y);
                rightClick(x, y);
            },
            [] { return findProfileGump(player()->serial) == nullptr; });
        step(
            "the woman's bar dragged out of the world",
            [this] {
                closeGump(findPaperdoll(*player()));
                closeGump(ownStatus());
                dragOutOfWorld(fixture::kSceneWomanSerial, 500, 400);
            },
            [this] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneWomanSerial);
                if (!bar || !bar->isMinimised() || bar->record().name.empty()
                    || platform::clock().tickMs() - m_releasedAt > 0x80000000u)
                    return false;
                std::fprintf(stderr, "bar of %s, hits %u/%u\n", bar->record().name.c_str(), bar->record().hits,
                    bar->record().maxHits);
                return true;
            });
        step(
            "the horse's bar dragged out of the world",
            [this] { dragOutOfWorld(fixture::kSceneHorseSerial, 500, 300); },
            [] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneHorseSerial);
                if (!bar || !bar->nameEntry() || gumpFocus() != bar->nameEntry())
                    return false;
                std::fprintf(stderr, "the horse's bar asks for a name\n");
                return true;
            });
        // The old name taken out, then more than the name field holds
        // with its zero.
        step(
            "the horse's new name typed",
            [this] {
                test::pressKey(window(), kEndKey);
                type(std::string(std::string("a horse").size(), '\b'));
                type("Dobbin Trotwood of Stablemarshes");
                m_pausedAt = platform::clock().tickMs();
            },
            [this] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneHorseSerial);
                if (!bar || !bar->nameEntry() || platform::clock().tickMs() - m_pausedAt < kPauseMs)
                    return false;
                std::fprintf(stderr, "the entry holds \"%s\"\n", bar->nameEntry()->narrowText().c_str());
                return true;
            });
        step(
            "the horse renamed", [this] { type("\r"); },
            [] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneHorseSerial);
                if (!bar || bar->record().name.empty() || bar->record().name == "a horse")
                    return false;
                std::fprintf(stderr, "the horse is now called %s\n", bar->record().name.c_str());
                return true;
            });
        step(
            "the woman's bar docked under the horse's",
            [this] {
                const StatusGump* horse = findStatusGumpOf(fixture::kSceneHorseSerial);
                const StatusGump* woman = findStatusGumpOf(fixture::kSceneWomanSerial);
                const int32_t grabX = woman->minimisedWidth() / 2;
                const int32_t grabY = woman->minimisedHeight() / 2;
                const int32_t toX = horse->x() + 5 + grabX;
                const int32_t toY = horse->y() + horse->minimisedHeight() - 10 + grabY;
                m_releasedAt = test::dragAt(window(), woman->x() + grabX, woman->y() + grabY, toX + 10, toY + 10, toX,
                    toY);
            },
            [this] {
                const StatusGump* horse = findStatusGumpOf(fixture::kSceneHorseSerial);
                const StatusGump* woman = findStatusGumpOf(fixture::kSceneWomanSerial);
                if (!settled(woman && woman->neighbour(StatusGump::kUpper) == horse)
                    || platform::clock().tickMs() - m_releasedAt > 0x80000000u)
                    return false;
                std::fprintf(stderr, "the bars dock, the horse's heads: %s\n",
                    woman->groupHead() == horse ? "yes" : "no");
                return true;
            });
        // The left Alt pressed as the keyboard reports it, a click on the
        // woman's bar, and the Alt let go once she has left the group or
        // after a while.
        step(
            "Alt and a click on the woman's bar",
            [this] {
                const StatusGump* woman = findStatusGumpOf(fixture::kSceneWomanSerial);
                window().deliverKeyStroke(
                    { true, false, platform::vk::kAlt, kLeftAltScan, platform::key_modifier::kLeftAlt, u"", 0 });
                click(woman->x() + woman->minimisedWidth() / 2, woman->y() + woman->minimisedHeight() / 2);
                m_clickedAt = platform::clock().tickMs();
            },
            [this] {
                const StatusGump* woman = findStatusGumpOf(fixture::kSceneWomanSerial);
                const bool left = woman && woman->groupHead() == nullptr;
                if (!left && platform::clock().tickMs() - m_clickedAt < kAltHeldAtMostMs)
                    return false;
                window().deliverKeyStroke({ false, false, platform::vk::kAlt, kLeftAltScan, 0, u"", 0 });
                const StatusGump* horse = findStatusGumpOf(fixture::kSceneHorseSerial);
                std::fprintf(stderr, "an Alt click takes the woman's bar out of the group: %s, the horse's keeps it: %s\n",
                    left ? "yes" : "no", horse && horse->neighbour(StatusGump::kLower) ? "yes" : "no");
                closeGump(findStatusGumpOf(fixture::kSceneHorseSerial));
                return true;
            });
        step(
            "the backpack from the menubar", [this] { clickMenubarButton(2); },
            [] {
                auto* pack = static_cast<ContainerItem*>(findItemBySerial(fixture::kSceneBackpackSerial));
                return pack && findContainerGump(*pack);
            });
        step(
            "the shirt's equipment popup",
            [this] {
                auto* pack = static_cast<ContainerItem*>(findItemBySerial(fixture::kSceneBackpackSerial));
                ContainerGump* window = findContainerGump(*pack);
                window->bringToFront(false);
                Item* shirt = findItemBySerial(kShirtSerial);
                const ScreenRect area = window->itemRect(*shirt);
                int32_t x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
                window->localToScreen(x, y);
                click(x, y);
            },
            [] {
                for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
                    if (gump->is(GumpKind::EquipInfo)) {
                        // It stands over the shirt's own place in the
                        // window, not over the point that was clicked (kept
                        // on the screen).
                        auto* pack = static_cast<ContainerItem*>(findItemBySerial(fixture::kSceneBackpackSerial));
                        const ContainerGump* window = findContainerGump(*pack);
                        const Item* shirt = findItemBySerial(kShirtSerial);
                        const bool overItsPlace
                            = gump->x() == std::max(0, window->x() + shirt->x - gump->width() / 2)
                            && gump->y() + gump->height() == window->y() + shirt->y;
                        std::fprintf(stderr, "equipment popup shown %s\n",
                            overItsPlace ? "over the shirt's place" : "elsewhere");
                        return true;
                    }
                }
                return false;
            });
        step(
            "the bar closed",
            [this] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneWomanSerial);
                rightClick(bar->x() + 20, bar->y() + 10);
            },
            [this] {
                if (findStatusGumpOf(fixture::kSceneWomanSerial))
                    return false;
                const test::ShownPicture picture
                    = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
                test::keepPicture(picture, "status_windows_session.png");
                return true;
            });
        // Held down, Tab asks for war mode; the stage grants it.
        step(
            "war mode while Tab is held",
            [this] { post({ MessageKind::KeyDown, platform::vk::kTab, kTabKeyData, 0, 0 }); },
            [] { return player() && player()->warMode != 0; });
        // In war mode a double-click attacks; the woman is innocent, so the
        // player is asked first.
        step(
            "the woman attacked",
            [this] {
                // The backpack's window may lie over her.
                if (auto* pack = static_cast<ContainerItem*>(findItemBySerial(fixture::kSceneBackpackSerial)))
                    closeGump(findContainerGump(*pack));
                int32_t x = 0, y = 0;
                test::worldObjectPoint(findObjectBySerial(fixture::kSceneWomanSerial),
                    m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), 2, x, y);
                doubleClick(x, y);
            },
            [this] { return settled(test::findGump("YesNo gump") != nullptr); });
        step(
            "the attack confirmed", [this] { clickGump(test::findGump("YesNo gump"), 100 + 5, 75 + 5); },
            [] {
                TargetGump* bar = findTargetGump(fixture::kSceneWomanSerial);
                if (!bar || bar->kind() != TargetGump::kCombatant || !bar->isVisible())
                    return false;
                std::fprintf(stderr, "the woman is the combatant, her bar under her\n");
                return true;
            });
        step(
            "Tab let go",
            [this] {
                post({ MessageKind::KeyUp, platform::vk::kTab,
                    kTabKeyData | platform::kKeyDataReleased | platform::kKeyDataWasDown, 0, 0 });
            },
            [this] {
                if (!settled(player() && player()->warMode == 0))
                    return false;
                std::fprintf(stderr, "peace again, the bar %s\n",
                    findTargetGump(fixture::kSceneWomanSerial) ? "stays" : "is gone");
                return true;
            });
        step(
            "the race change window from speech", [this] { type("race\r"); },
            [this] {
                RaceChangeGump* window = findRaceChangeGump();
                if (!settled(window != nullptr))
                    return false;
                std::fprintf(stderr, "race change window: %s %s, hair %u\n", window->isFemale() ? "woman" : "man",
                    window->isElf() ? "elf" : "human", window->hairGraphic());
                return true;
            });
        // The hair field shows "Short"; its list opens under the pointer, and
        // the first item clicked there, "NONE", is the style chosen.
        step(
            "the hair list opened", [this] { clickHairField(); },
            [this] {
                if (!settled(hairListOpen() && buttonBackUp()))
                    return false;
                std::fprintf(stderr, "the hair list open\n");
                return true;
            });
        step(
            "NONE chosen in the hair list", [this] { clickHairField(); },
            [this] {
                RaceChangeGump* window = findRaceChangeGump();
                if (!settled(window && !hairListOpen() && buttonBackUp()))
                    return false;
                std::fprintf(stderr, "the hair field shows %s, hair %u\n",
                    window->hairField()->narrowText().c_str(), window->hairGraphic());
                return true;
            });
        step(
            "the race change accepted", [this] { clickGump(findRaceChangeGump(), 550 + 5, 360 + 5); },
            [this] {
                const std::vector<test::StageRaceChoice> choices = test::stageRaceChoices();
                if (findRaceChangeGump() || choices.empty())
                    return false;
                const test::StageRaceChoice& choice = choices.back();
                std::fprintf(stderr, "the stage heard hair %u, facial hair %u\n", choice.hair, choice.facialHair);
                end();
                return true;
            });
    }

    // The hair style field of the race change window, a little inside it.
    void clickHairField()
    {
        m_clickedAt = platform::clock().tickMs();
        clickGump(findRaceChangeGump(), 42 + 5, 74 + 5);
    }
    bool buttonBackUp() const { return platform::clock().tickMs() - m_clickedAt > 2 * test::kClickPressMs; }
    static bool hairListOpen()
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::ListBox))
                return true;
        }
        return false;
    }

    static constexpr uint16_t kEndKey = 0x23;
    static constexpr uint16_t kHomeKey = 0x24;
    static constexpr uint16_t kDeleteKey = 0x2E;
    static constexpr uint32_t kPauseMs = 1000;
    uint32_t m_releasedAt { 0 };
    uint32_t m_clickedAt { 0 };
    uint32_t m_pausedAt { 0 };
};

[[noreturn]] void playStatusWindows(const fixture::ClientDirectory& client)
{
    StatusWindowsSession session;
    app_test::playAgainstStage(client, session);
}

class HeadlessStatusWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessStatusWindows()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessStatusWindows, TheMenubarPaperdollStatusProfileBarsAndEquipmentPopupWorkAgainstTheServer)
{
    EXPECT_EXIT(playStatusWindows(client), ::testing::ExitedWithCode(0),
        "the menubar is up\n"
        "status page: strength 60, stamina 60/60, gold 1234\n"
        "strength lock now 1\n"
        "profile shown, editable: yes\n"
        "the profile reads: < came to the stage to walk.!>\n"
        "one click leaves it laid down: yes\n"
        "a double click stands it up\n"
        "bar of [^\n]*, hits 50/50\n"
        "the horse's bar asks for a name\n"
        "the entry holds \"Dobbin Trotwood of Stablemars\"\n"
        "the horse is now called Dobbin Trotwood of Stablemars\n"
        "the bars dock, the horse's heads: yes\n"
        "an Alt click takes the woman's bar out of the group: yes, the horse's keeps it: no\n"
        "equipment popup shown over the shirt's place\n"
        "the woman is the combatant, her bar under her\n"
        "peace again, the bar stays\n"
        "race change window: man human, hair 8251\n"
        "the hair list open\n"
        "the hair field shows NONE, hair 0\n"
        "the stage heard hair 0, facial hair 0\n"
            + app_test::kOrderlyCleanups);
}

} // namespace
