// The settings a reader keeps a copy of, as a player changes them: the real
// program runs headless on the sample data against the test server's stage,
// and the settings are set by the options window's rows (changed with the
// pointer, then Okay or Apply), by the character's own settings file (read
// when the character enters the world) or by the settings file the server
// stores (sent once the character is in the world). Each change is then met
// as the player meets it: the menubar is gone, the out-of-range colouring and
// the music are off, Tab toggles war mode, Control and Shift show no names, a
// stall's catch-up tick draws nothing, a step makes no sound, the backpack
// opens at the right edge, the paperdoll shows no tooltip, the journal
// minimises where it stood, winter leaves that enter are drawn, the flesh and
// the blood are censored, the sound and the music play at the file's
// volumes, and a word added to the filter's list is masked in the speech that
// comes back. A session that changes nothing shows what the changes take
// away: the paperdoll's tooltip and the blood.

#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "data/view_range.h"
#include "fixtures/art_writer.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/language_files.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/unicode_edit_list.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "support/shown_picture.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "windows/container_gump.h"
#include "windows/options_gump.h"
#include "windows/paperdoll_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::MessageKind;

constexpr uint32_t kFleshSerial = 0x40000F01;
constexpr uint32_t kBloodSerial = 0x40000F02;
constexpr uint32_t kLeavesSerial = 0x40000F03;
constexpr uint16_t kFleshGraphic = 7389;
constexpr uint16_t kBloodGraphic = 4650;
constexpr int32_t kCensoredFleshArt = 24871;
// The blood's own colour: a red (the censor recolours red pixels) that
// nothing else of the sample world shows.
constexpr uint16_t kBloodColour = 0x7C21;
constexpr uint8_t kWinter = 3;
constexpr uint16_t kFootstepSoundA = 299;
constexpr uint16_t kFootstepSoundB = 300;
// The stall (client milliseconds): many ticks long.
constexpr uint32_t kStallMs = 500;
// How long the pointer rests on the paperdoll (client milliseconds): past the
// default tooltip delay, short of the long one.
constexpr uint32_t kRestMs = 5000;
constexpr uint16_t kF5 = 0x74;
constexpr uint16_t kF6 = 0x75;
constexpr uint32_t kF5ScanCode = 63;
constexpr uint32_t kF6ScanCode = 64;
constexpr uint32_t kSettingsOnServerFlag = 0x2;
// How long the program is left once the server is gone (client milliseconds).
constexpr uint32_t kServerGoneMs = 2000;

// The options rows of the switches, each changed from its default.
constexpr std::array<const char16_t*, 11> kSwitchRows { u"HoldTabForCombat", u"ObjectHandles", u"DisableMenubar",
    u"FrameSkipping", u"Footsteps", u"OffsetGumps", u"AutoArrangeMinimized", u"UseToolTips", u"TreeCanopies",
    u"ColorOutOfRange", u"Music" };
// The same changes as a settings file gives them, with the program values
// no options row holds, after a key this program does not know (a file
// another version wrote): the lines after it still count.
constexpr const char* kSwitchLines = "KeyOfAnotherVersion=on\r\nHoldTabForCombat=off\r\nObjectHandles=off\r\n"
                                     "DisableMenubar=on\r\nFrameSkipping=on\r\nFootsteps=off\r\nOffsetGumps=off\r\n"
                                     "AutoArrangeMinimized=off\r\nUseToolTips=off\r\nTreeCanopies=on\r\n"
                                     "ColorOutOfRange=off\r\nMusic=off\r\nCensorFlesh=on\r\nCensorBlood=on\r\n";
constexpr const char* kDelayLines = "ToolTipPreDelay=30000\r\nOmitBlood=on\r\nSoundVol=40\r\nMusicVol=70\r\n";

// Where the settings come from (or nowhere: the settings stay as they were).
enum class Source : uint8_t { OptionsWindow, CharacterFile, ServerFile, Unchanged };
// Two sets of settings whose effects do not hide each other.
enum class Group : uint8_t { Switches, Delays };

std::string settingLines(Group group) { return group == Group::Switches ? kSwitchLines : kDelayLines; }

// The stage's share for these sessions: the flesh and the blood on the
// ground, winter, and leaves that enter when the player says "grow".
class SettingsStagePart final : public test::StagePart {
public:
    void populate(test::StageWorld& stage) override
    {
        stage.addGroundThing(kFleshSerial, kFleshGraphic, 1, 2, 0);
        stage.addGroundThing(kBloodSerial, kBloodGraphic, 1, 0, 2);
    }
    void enter(test::StageWorld&, std::vector<test::WirePacket>& out) override
    {
        out.push_back(test::seasonPacket(kWinter, 1));
    }
    bool answer(test::StageWorld& stage, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if ((packet[0] == 0xAD || packet[0] == 0x03) && test::spokenText(packet) == u"grow") {
            stage.addGroundThing(kLeavesSerial, fixture::kSampleLeaves, 1, -2, -2);
            stage.showThing(kLeavesSerial, out);
        }
        return false;
    }
};

CGump* findGumpOfKind(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(kind))
            return gump;
    }
    return nullptr;
}

class SettingChangesSession final : public app_test::StageScenario {
public:
    SettingChangesSession(test::StageWorld& stage, const app_test::StageLog& log, Source source, Group group)
        : StageScenario(stage)
        , m_log(log)
        , m_source(source)
        , m_group(group)
    {
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // A click on the options window, at a point of the window.
    void clickWindow(int32_t x, int32_t y)
    {
        if (OptionsGump* window = openOptionsWindow()) {
            window->localToScreen(x, y);
            click(x, y);
        }
    }
    void clickFilterTab()
    {
        OptionsGump* window = openOptionsWindow();
        int32_t x = 0;
        int32_t y = 0;
        if (window && OptionsGump::tabPlace(OptionsGump::kFilterTab, window->width(), x, y))
            clickWindow(x + 5, y + 5);
    }
    // A click that is over once its release has come.
    void clickStep(const char* name, std::function<void()> clicking)
    {
        step(
            name,
            [this, clicking] {
                m_clickedAt = platform::clock().tickMs();
                clicking();
            },
            [this] { return settled(platform::clock().tickMs() - m_clickedAt > 4 * test::kClickPressMs); });
    }
    void key(MessageKind kind, uint16_t code, uint32_t scanCode = 0)
    {
        const uint32_t data = 1u | (scanCode << 16);
        post({ kind, code, kind == MessageKind::KeyUp ? data | (3u << 30) : data, 0, 0 });
    }

    void addSteps() override
    {
        if (m_source == Source::OptionsWindow)
            addOptionsSteps();
        if (m_source == Source::ServerFile)
            step("the server's settings file", nullptr,
                [this] { return settled(serverConfigStore().checksum(3) != 0); });
        if (m_group == Group::Delays && (m_source == Source::CharacterFile || m_source == Source::ServerFile))
            addVolumeStep();
        if (m_group == Group::Switches) {
            addMenubarStep();
            addColouringAndMusicStep();
            addTabSteps();
            addNameSteps();
            addStallSteps();
            addFootstepSteps();
        }
        addPaperdollSteps();
        if (m_group == Group::Switches) {
            addJournalSteps();
            addLeavesSteps();
        }
        if (m_source != Source::OptionsWindow) {
            if (m_group == Group::Switches)
                addFleshStep();
            addBloodStep();
        }
        if (m_source == Source::OptionsWindow)
            addFilterWordSteps();
        if (m_source == Source::ServerFile)
            addServerGoneSteps();
        addQuitStep();
    }

    // With the settings kept on the server, a close waits for the server to
    // take the files; the server goes away instead.
    void addServerGoneSteps()
    {
        step(
            "a close",
            [this] {
                post({ MessageKind::Close, 0, 0, 0, 0 });
            },
            [this] { return settled(serverConfigStore().isQuitPending()); });
        step(
            "the server gone",
            [this] {
                m_goneAt = platform::clock().tickMs();
                m_server->dropClientsSoon();
            },
            [this] { return platform::clock().tickMs() - m_goneAt > kServerGoneMs; });
    }

    // Every row of the layout's first tab is changed with the pointer: a
    // check box is ticked or unticked, a slider taken to its far end.
    void addOptionsSteps()
    {
        step(
            "the options window",
            [this] {
                post({ MessageKind::Command, command::kOptions, 0, 0, 0 });
            },
            [this] { return settled(openOptionsWindow() != nullptr); });
        for (size_t row = 0; row < (m_group == Group::Switches ? kSwitchRows.size() : 1u); ++row) {
            clickStep("a row changed", [this, row] {
                OptionsGump* window = openOptionsWindow();
                if (!window)
                    return;
                const std::vector<OptionItem*> rows = window->tabRows();
                int32_t top = OptionsGump::kRowsTop;
                for (size_t above = 0; above < row && above < rows.size(); ++above)
                    top += rows[above]->height();
                // A slider's track lies under its label; its far end is right of the track.
                const bool slider = m_group == Group::Delays;
                const int32_t x = slider ? OptionItem::kControlX + 300 : OptionItem::kControlX + 3;
                const int32_t y = slider && row < rows.size() ? top + rows[row]->height() - 5 : top + 3;
                clickWindow(x, y);
            });
        }
        if (m_group == Group::Switches) {
            // The filter's tab, its word list, a word typed into the list's new row.
            clickStep("the filter tab", [this] { clickFilterTab(); });
            clickStep("the word list", [this] { clickWindow(150, 170); });
            clickStep("the list's new row", [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window || !window->wordList() || !window->wordList()->rowEntry(0))
                    return;
                const ScreenRect place = window->wordList()->rowEntry(0)->screenRect();
                click(place.left + 5, (place.top + place.bottom) / 2);
            });
            step(
                "a word typed", [this] { type("heck"); },
                [] {
                    OptionsGump* window = openOptionsWindow();
                    return window && window->profanityWords().size() > 1;
                });
            clickStep("Okay", [this] { clickWindow(453 + 5, OptionsGump::kButtonY + 5); });
            step("the window closed", nullptr, [this] { return settled(openOptionsWindow() == nullptr); });
        } else {
            // The filter switched off on its tab (the list holds a word already).
            clickStep("the filter tab", [this] { clickFilterTab(); });
            clickStep("the filter's switch", [this] { clickWindow(128 + 3, 110 + 3); });
            clickStep("Apply", [this] { clickWindow(258 + 5, OptionsGump::kButtonY + 5); });
            clickStep("Close", [this] { clickWindow(164 + 5, OptionsGump::kButtonY + 5); });
            step("the window closed", nullptr, [this] { return settled(openOptionsWindow() == nullptr); });
        }
    }

    void addMenubarStep()
    {
        step("the menubar", nullptr, [this] {
            if (!settled(true))
                return false;
            say(std::string("the menubar: ") + (isValidGump(gumpManager().menubar) ? "up" : "gone"));
            return true;
        });
    }

    void addColouringAndMusicStep()
    {
        step("the colouring and the music", nullptr, [this] {
            if (!settled(true))
                return false;
            say(std::string("the out-of-range colouring: ") + (isRangeColorOn() ? "on" : "off"));
            say(std::string("the music: ") + (musicSystem().isMusicOn() ? "on" : "off"));
            return true;
        });
    }

    void addTabSteps()
    {
        for (const char* press : { "a Tab press", "another Tab press" }) {
            step(
                press,
                [this] {
                    key(MessageKind::KeyDown, platform::vk::kTab);
                    key(MessageKind::KeyUp, platform::vk::kTab);
                },
                [this, press] {
                    if (!settled(true))
                        return false;
                    const test::WirePacket last = m_log.last(0x72);
                    say(std::string(press) + ": " + std::to_string(m_log.count(0x72)) + " war requests, the last "
                        + (last.size() > 1 && last[1] ? "on" : "off"));
                    return true;
                });
        }
    }

    void addNameSteps()
    {
        step(
            "Control and Shift held",
            [this] {
                window().setKeyHeld(platform::vk::kControl, true);
                key(MessageKind::KeyDown, platform::vk::kControl);
                window().setKeyHeld(platform::vk::kShift, true);
                key(MessageKind::KeyDown, platform::vk::kShift);
            },
            [this] {
                if (!settled(true))
                    return false;
                say("Control and Shift held: " + std::to_string(gumpManager().allNames.size()) + " names shown");
                return true;
            });
        step(
            "Control and Shift let go",
            [this] {
                window().setKeyHeld(platform::vk::kControl, false);
                key(MessageKind::KeyUp, platform::vk::kControl);
                window().setKeyHeld(platform::vk::kShift, false);
                key(MessageKind::KeyUp, platform::vk::kShift);
            },
            [this] { return settled(gumpManager().allNames.empty()); });
    }

    // The player turns, then the main thread stalls: the first update after
    // the stall runs in the tick that catches up, before it draws; the next
    // one sees whether that tick drew the turned player. (A present of the
    // pointer's alone shows the world as it was last drawn.)
    void addStallSteps()
    {
        step(
            "a turn and a stall",
            [this] {
                findOnScreen(fixture::kScenePlayerSerial, m_playerX, m_playerY);
                test::pressKey(window(), platform::vk::kDown);
                // A blocking call of the main thread: the program's clock
                // moves by what it waited.
                platform::clock().sleepMs(kStallMs);
                m_stallSeen = false;
            },
            [this] {
                const test::ShownPicture picture = test::shownPicture(display());
                if (!m_stallSeen) {
                    m_stallSeen = true;
                    m_before = picture;
                    return false;
                }
                say(std::string("the tick after a stall drew: ")
                    + (changedAround(picture, m_playerX, m_playerY, 0) ? "yes" : "no"));
                return true;
            });
    }

    // Steps east and back; every update looks for a footstep on the channels.
    void addFootstepSteps()
    {
        for (uint16_t direction :
            { platform::vk::kRight, platform::vk::kRight, platform::vk::kLeft, platform::vk::kLeft }) {
            step(
                "a step",
                [this, direction] {
                    m_stepsBefore = m_stage.counts().stepsTaken + m_stage.counts().turns;
                    test::pressKey(window(), direction);
                },
                [this] {
                    noteFootsteps();
                    return settled(m_stage.counts().stepsTaken + m_stage.counts().turns > m_stepsBefore);
                });
        }
        step("the steps taken", nullptr, [this] {
            noteFootsteps();
            if (!settled(true))
                return false;
            say(std::string("the steps sounded footsteps: ") + (m_footstepHeard ? "yes" : "no"));
            return true;
        });
    }
    void noteFootsteps()
    {
        for (int index = 0; index < kSoundChannelCount; ++index) {
            const SoundChannel* channel = soundEffects().channel(index);
            if (channel && (channel->soundId == kFootstepSoundA || channel->soundId == kFootstepSoundB))
                m_footstepHeard = true;
        }
    }

    // The paperdoll and the backpack open; the pointer rests on the
    // paperdoll's face.
    void addPaperdollSteps()
    {
        addOpenBackpackSteps();
        if (m_group == Group::Switches) {
            step("the backpack's place", nullptr, [this] {
                Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
                ContainerGump* window = findContainerGump(static_cast<ContainerItem&>(*pack));
                if (!settled(window != nullptr))
                    return false;
                const bool atTheEdge = window->x() == gumpScreen().width - window->width() - 10 && window->y() == 10;
                say(std::string("the backpack opens at the right edge: ") + (atTheEdge ? "yes" : "no"));
                return true;
            });
        }
        step(
            "the pointer on the paperdoll",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                m_restX = -1;
                // A point of the paperdoll's own face, away from its buttons.
                for (int32_t y = doll->height() / 3; y < doll->height() && m_restX < 0; y += 2) {
                    for (int32_t x = doll->width() / 3; x < doll->width(); x += 2) {
                        if (gumpHitTest(doll->x() + x, doll->y() + y, nullptr, false) == doll) {
                            m_restX = doll->x() + x;
                            m_restY = doll->y() + y;
                            break;
                        }
                    }
                }
                moveTo(m_restX, m_restY);
            },
            [this] { return settled(true); });
        step(
            "resting there",
            [this] {
                // The picture once the pointer is shown there, before any
                // tooltip delay could have run out.
                m_before = test::shownPicture(display());
                m_restedFrom = platform::clock().tickMs();
            },
            [this] {
                if (platform::clock().tickMs() - m_restedFrom < kRestMs)
                    return false;
                say(std::string("resting on the paperdoll shows a tooltip: ")
                    + (changedAround(test::shownPicture(display()), m_restX, m_restY, 24) ? "yes" : "no"));
                return true;
            });
    }
    // Whether the picture changed from m_before within a box round (x, y),
    // leaving out a square of `spare` pixels round the point itself (the
    // pointer's own image).
    bool changedAround(const test::ShownPicture& after, int32_t x, int32_t y, int32_t spare) const
    {
        for (int32_t row = std::max(y - 40, 0); row < std::min(y + 40, after.height); ++row) {
            for (int32_t column = std::max(x - 90, 0); column < std::min(x + 90, after.width); ++column) {
                const bool spared = column >= x - spare && column < x + spare && row >= y - spare && row < y + spare;
                if (!spared && after.at(column, row) != m_before.at(column, row))
                    return true;
            }
        }
        return false;
    }

    // F5 opens the journal, F6 minimises it (macros.txt).
    void addJournalSteps()
    {
        step(
            "the journal",
            [this] {
                key(MessageKind::KeyDown, kF5, kF5ScanCode);
                key(MessageKind::KeyUp, kF5, kF5ScanCode);
            },
            [this] { return settled(findGumpOfKind(GumpKind::TextWindow) != nullptr); });
        step(
            "the journal minimised",
            [this] {
                CGump* journal = findGumpOfKind(GumpKind::TextWindow);
                m_journalX = journal->x();
                m_journalY = journal->y();
                key(MessageKind::KeyDown, kF6, kF6ScanCode);
                key(MessageKind::KeyUp, kF6, kF6ScanCode);
            },
            [this] {
                CGump* journal = findGumpOfKind(GumpKind::TextWindow);
                if (!settled(journal && journal->isMinimised()))
                    return false;
                say(std::string("the journal minimises where it stood: ")
                    + (journal->x() == m_journalX && journal->y() == m_journalY ? "yes" : "no"));
                return true;
            });
    }

    void addLeavesSteps()
    {
        step(
            "leaves grow", [this] { type("grow\r"); },
            [this] {
                if (!settled(findObjectBySerial(kLeavesSerial) != nullptr))
                    return false;
                int32_t x = 0;
                int32_t y = 0;
                findOnScreen(kLeavesSerial, x, y);
                say(std::string("winter leaves that enter are drawn: ") + (x >= 0 ? "yes" : "no"));
                return true;
            });
    }

    void addFleshStep()
    {
        step("the flesh", nullptr, [this] {
            auto* flesh = static_cast<StaticObject*>(findItemBySerial(kFleshSerial));
            if (!settled(flesh != nullptr))
                return false;
            say("the flesh picks art " + std::to_string(flesh->iconArtId()));
            return true;
        });
    }

    // The volumes the sound and the music play at.
    void addVolumeStep()
    {
        step("the volumes", nullptr, [this] {
            if (!settled(true))
                return false;
            say("the sound volume: " + std::to_string(soundEffects().masterVolume()));
            say("the music volume: " + std::to_string(musicSystem().musicVolume()));
            return true;
        });
    }

    void addBloodStep()
    {
        step("the blood", nullptr, [this] {
            if (!settled(findItemBySerial(kBloodSerial) != nullptr))
                return false;
            const test::ShownPicture picture = test::shownPicture(display());
            int32_t own = 0;
            for (uint16_t pixel : picture.pixels)
                own += (pixel & 0x7FFF) == kBloodColour ? 1 : 0;
            say(std::string("the blood shows in its own colour: ") + (own > 0 ? "yes" : "no"));
            return true;
        });
    }

    void addFilterWordSteps()
    {
        step(
            "a line with the word", [this] { type("what the heck\r"); },
            [this] {
                if (!settled(app_test::journalHolds("what the ")))
                    return false;
                say(std::string("the word comes back masked: ")
                    + (app_test::journalHolds("what the heck") ? "no" : "yes"));
                return true;
            });
    }

    const app_test::StageLog& m_log;
    Source m_source;
    Group m_group;
    uint32_t m_clickedAt = 0;
    bool m_stallSeen = false;
    int32_t m_playerX = 0;
    int32_t m_playerY = 0;
    uint32_t m_stepsBefore = 0;
    bool m_footstepHeard = false;
    int32_t m_restX = 0;
    int32_t m_restY = 0;
    uint32_t m_restedFrom = 0;
    test::ShownPicture m_before;
    int32_t m_journalX = 0;
    int32_t m_journalY = 0;
    uint32_t m_goneAt = 0;
};

struct SettingChangesCase {
    const char* name;
    Source source;
    Group group;
    std::string expected;
};

void PrintTo(const SettingChangesCase& settingCase, std::ostream* out) { *out << settingCase.name; }

class HeadlessSettingChanges : public app_test::HeadlessClientTest,
                               public ::testing::WithParamInterface<SettingChangesCase> {
protected:
    HeadlessSettingChanges()
        : HeadlessClientTest("600000")
    {
        // Not the first play: the obscenity filter stays on. Every setting
        // the sessions change starts as the file names it (a test run
        // earlier in this process may have left the settings otherwise).
        client.write("vo.cfg",
            "MouseThread=off\r\nClientLogin=10\r\nObscenityFilter=on\r\nHoldTabForCombat=on\r\nObjectHandles=on\r\n"
            "DisableMenubar=off\r\nFrameSkipping=off\r\nFootsteps=on\r\nOffsetGumps=on\r\nAutoArrangeMinimized=on\r\n"
            "UseToolTips=on\r\nTreeCanopies=off\r\nColorOutOfRange=on\r\nMusic=on\r\nToolTipPreDelay=1000\r\n"
            "CensorFlesh=off\r\nCensorBlood=off\r\nOmitBlood=off\r\nSoundVol=255\r\nMusicVol=255\r\n");
        client.write(
            "macros.txt", "F5 0 0 0\r\nOpen Journal\r\n########\r\nF6 0 0 0\r\nMinimize Journal\r\n########\r\n");
        // The tooltip of the paperdoll's face (gump art 2000).
        client.write("gt_2000.enu", fixture::StringFileWriter("enu", 2, "gt_2000", 1).texts({ u"Paperdoll" }).image());
        // The blood in a colour of its own, and the footsteps' sounds.
        std::vector<uint16_t> blood(size_t(12) * 12, kBloodColour);
        client.addIndexedRecord("artidx.mul", "art.mul", 0x4000 + kBloodGraphic,
            fixture::asString(fixture::artRecordFromPixels(12, 12, blood)));
        const std::string chime = soundRecordOf(client, 0);
        client.addIndexedRecord("soundidx.mul", "sound.mul", kFootstepSoundA, chime);
        client.addIndexedRecord("soundidx.mul", "sound.mul", kFootstepSoundB, chime);
        writeOptionsLayout(GetParam().group);
        // The word the options window switches the filter off for.
        if (GetParam().group == Group::Delays)
            client.write("vobscene.lst", filterWordBytes({ u"heck" }));
        if (GetParam().source == Source::CharacterFile)
            client.write("Desktop/tester/Test Shard/Brenna/vo.cfg", settingLines(GetParam().group));
    }

    // The sample sound (record 0) as the data file holds it.
    static std::string soundRecordOf(const fixture::ClientDirectory& directory, int32_t id)
    {
        const std::string index = directory.read("soundidx.mul");
        const std::string data = directory.read("sound.mul");
        auto word = [&index](size_t at) {
            return int32_t(uint8_t(index[at]) | uint8_t(index[at + 1]) << 8 | uint8_t(index[at + 2]) << 16
                | uint32_t(uint8_t(index[at + 3])) << 24);
        };
        const size_t entry = size_t(id) * 12;
        return data.substr(size_t(word(entry)), size_t(word(entry + 4)));
    }

    // The options window's first tab holds the rows these sessions change;
    // the filter's tab is the sample's.
    void writeOptionsLayout(Group group)
    {
        std::vector<std::u16string> texts { u"Some changes take effect when the game starts again.", u"##", u"#TAB0",
            u"General", u"How the game plays." };
        if (group == Group::Switches) {
            for (const char16_t* key : kSwitchRows) {
                texts.push_back(key);
                texts.push_back(std::u16string(u"#CHECKBOX%") + key);
            }
        } else {
            texts.push_back(u"Tooltip delay");
            texts.push_back(u"#SLIDER[100-30000]%ToolTipPreDelay");
        }
        for (const char16_t* text : { u"##", u"#TAB9", u"Filter", u"The profanity filter.", u"Filter on", u"#DUMMY",
                 u"Ignore list", u"#DUMMY", u"Locked", u"#DUMMY", u"Password", u"#DUMMY" })
            texts.push_back(text);
        client.write(
            "options.enu", fixture::StringFileWriter("enu", 2, "options", int32_t(texts.size())).texts(texts).image());
    }
};

[[noreturn]] void playSettingChanges(const std::string& directory, Source source, Group group)
{
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::make_unique<SettingsStagePart>());
    test::StageWorld stage(std::move(parts));
    app_test::StageLog log;
    SettingChangesSession session(stage, log, source, group);
    test::TestShardConfig config = test::stageShardConfig();
    if (source == Source::ServerFile) {
        config.characterListFlags |= kSettingsOnServerFlag;
        config.worldPackets.push_back(
            fixture::ServerPacket(0xD0).u8(3).bytes(fixture::zlibCompressed(settingLines(group))).bytes());
    }
    app_test::playStageScenario(directory, stage, log, session, config);
}

TEST_P(HeadlessSettingChanges, EachChangeReachesWhatReadsIt)
{
    EXPECT_EXIT(playSettingChanges(client.path(), GetParam().source, GetParam().group), ::testing::ExitedWithCode(0),
        GetParam().expected);
}

// What every source shows once the switches are changed; the files also
// censor the flesh and the blood.
const std::string kSwitchedEffects = "the menubar: gone\n"
                                     "the out-of-range colouring: off\n"
                                     "the music: off\n"
                                     "a Tab press: 1 war requests, the last on\n"
                                     "another Tab press: 2 war requests, the last off\n"
                                     "Control and Shift held: 0 names shown\n"
                                     "the tick after a stall drew: no\n"
                                     "the steps sounded footsteps: no\n"
                                     "the backpack opens at the right edge: yes\n"
                                     "resting on the paperdoll shows a tooltip: no\n"
                                     "the journal minimises where it stood: yes\n"
                                     "winter leaves that enter are drawn: yes\n";
const std::string kCensoredEffects
    = "the flesh picks art " + std::to_string(kCensoredFleshArt) + "\nthe blood shows in its own colour: no\n";
const std::string kDelayedEffects = "resting on the paperdoll shows a tooltip: no\n";
const std::string kOmittedBlood = "the blood shows in its own colour: no\n";
const std::string kFileVolumes = "the sound volume: 40\nthe music volume: 70\n";

INSTANTIATE_TEST_SUITE_P(Sources, HeadlessSettingChanges,
    ::testing::Values(SettingChangesCase { "OptionsWindowSwitchesAndFilterWord", Source::OptionsWindow, Group::Switches,
                          kSwitchedEffects + "the word comes back masked: yes\n" },
        SettingChangesCase {
            "CharacterFileSwitches", Source::CharacterFile, Group::Switches, kSwitchedEffects + kCensoredEffects },
        SettingChangesCase {
            "ServerFileSwitches", Source::ServerFile, Group::Switches, kSwitchedEffects + kCensoredEffects },
        SettingChangesCase { "OptionsWindowDelayAndFilterOff", Source::OptionsWindow, Group::Delays,
            kDelayedEffects + "the word comes back masked: no\n" },
        SettingChangesCase { "CharacterFileDelayAndVolumes", Source::CharacterFile, Group::Delays,
            kFileVolumes + kDelayedEffects + kOmittedBlood },
        SettingChangesCase { "ServerFileDelayAndVolumes", Source::ServerFile, Group::Delays,
            kFileVolumes + kDelayedEffects + kOmittedBlood },
        SettingChangesCase { "NothingChanged", Source::Unchanged, Group::Delays,
            "resting on the paperdoll shows a tooltip: yes\nthe blood shows in its own colour: yes\n" }),
    [](const ::testing::TestParamInfo<SettingChangesCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
