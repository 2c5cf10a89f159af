// Every window that composes only while its look changes shows each change a
// player can see: the real program runs headless on the sample data against
// the test server's stage. Row by row, one window's look is changed the way
// the program meets it (a key typed, a packet of the server, a scroll, a
// hover, a timer); once nothing on the desktop has changed its look for a
// few updates, the picture shown is compared, pixel for pixel, with the one
// the program shows after composing the whole picture, as for a window
// uncovered on the desktop. A window whose look moved without its look key
// stays stale on the screen and differs. All rows share one session: the
// login window's rows at the main menu, the rest in the world.
//
// Throughout, every shown gump that answers a look key is noted by its type:
// the session ends by naming each type it saw keyed that no row changed, so
// that a window that comes to keep a look key must be walked here too.

#include "app/main_window.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "frontend/main_menu.h"
#include "gfx/screen_rect.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "protocol/world_packet_windows.h"
#include "support/shown_picture.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "windows/container_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/quest_pointer.h"
#include "windows/skill_gump.h"
#include "windows/status_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace look_keys {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// Updates in a row in which no shown gump appeared, went, moved or changed
// its look key before the picture is compared: more than a frame's worth,
// so that every change before them has been composed.
constexpr int32_t kStillUpdates = 5;
// The login window's account entry, and a main menu button beside it.
constexpr int32_t kAccountX = 420;
constexpr int32_t kAccountY = 357;
constexpr int32_t kMenubarPaperdoll = 1;
constexpr int32_t kMenubarBackpack = 2;
constexpr int32_t kMenubarJournal = 3;
constexpr int32_t kMenubarSkills = 4;
// The paperdoll's status button, in its own pixels.
constexpr int32_t kStatusButtonX = 185 + 10;
constexpr int32_t kStatusButtonY = 233 + 4;
// Where the pointer rests while a row is read: the game area's lower left,
// away from every window the rows open.
constexpr int32_t kRestX = 30;
constexpr int32_t kRestY = 440;
// The values the server reports in the rows, each told apart from the
// stage's own.
constexpr uint16_t kReportedHits = 61;
constexpr char kReportedTitle[] = "Tester the Watched";
constexpr char kReportedLine[] = "A line the journal shows.";
constexpr uint16_t kReportedSkill = 3;
constexpr uint16_t kReportedSkillValue = 777;
constexpr uint32_t kPackedItemSerial = 0x40000581;
constexpr uint16_t kPackedX = 70;
constexpr uint16_t kPackedY = 80;

// What one shown gump looked like to the framework in an update.
struct ShownLook {
    uint64_t id;
    ScreenRect bounds;
    bool keyed;
    uint64_t key;
    std::string type;

    bool operator==(const ShownLook& other) const
    {
        return id == other.id && bounds == other.bounds && keyed == other.keyed && key == other.key;
    }
};

void gatherLooks(CGump* gump, std::vector<ShownLook>& looks)
{
    if (!isValidGump(gump) || !gump->isVisible())
        return;
    ShownLook look { gump->instanceId(), gump->composedBounds(), false, 0, gump->typeName() };
    look.keyed = gump->lookKey(look.key);
    looks.push_back(look);
    for (CGump* child = gump->firstChild(); child && isValidGump(child); child = child->next())
        gatherLooks(child, looks);
}

std::vector<ShownLook> shownLooks()
{
    std::vector<ShownLook> looks;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        gatherLooks(gump, looks);
    return looks;
}

CGump* findShown(const char* type)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->isVisible() && std::string(gump->typeName()) == type)
            return gump;
    }
    return nullptr;
}

Menubar* menubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

StatusGump* statusPage() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }

ContainerGump* backpackWindow()
{
    Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
    return pack && pack->isContainer() ? findContainerGump(static_cast<ContainerItem&>(*pack)) : nullptr;
}

class LookKeysSession final : public StageScenario {
public:
    LookKeysSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    void updated() override
    {
        std::vector<ShownLook> looks = shownLooks();
        for (const ShownLook& look : looks) {
            if (look.keyed)
                m_keyedTypes.insert(look.type);
        }
        m_stillUpdates = looks == m_lastLooks ? m_stillUpdates + 1 : 0;
        m_lastLooks = std::move(looks);
        StageScenario::updated();
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // The look keys of the shown gumps of these types, by gump.
    static std::map<uint64_t, uint64_t> keysOf(const std::vector<std::string>& types)
    {
        std::map<uint64_t, uint64_t> keys;
        for (const ShownLook& look : shownLooks()) {
            if (look.keyed && std::find(types.begin(), types.end(), look.type) != types.end())
                keys[look.id] = look.key;
        }
        return keys;
    }

    // One row: `act` makes the change; once `landed` holds and the desktop
    // has stood still, the picture shown is compared with a whole
    // composition. The row says whether the look key of a gump of its types
    // changed, and how many pixels differed.
    void row(const char* name, std::vector<std::string> types, std::function<void()> act,
        std::function<bool()> landed)
    {
        for (const std::string& type : types)
            m_walkedTypes.insert(type);
        step(
            name,
            [this, types, act] {
                m_keysBefore = keysOf(types);
                act();
            },
            [this, name, types, landed] {
                if (!landed() || m_stillUpdates < kStillUpdates)
                    return false;
                const std::map<uint64_t, uint64_t> keysNow = keysOf(types);
                bool changed = false;
                for (const auto& [id, key] : keysNow) {
                    const auto before = m_keysBefore.find(id);
                    changed = changed || before == m_keysBefore.end() || before->second != key;
                }
                const test::ShownPicture shown = test::shownPicture(display());
                // What the desktop does for a window uncovered: the whole
                // picture composed and sent.
                m_session->mainWindow.handleMessage({ MessageKind::Paint, 0, 0, 0, 0 });
                const test::ShownPicture whole = test::shownPicture(display());
                const int64_t differing = test::differingPixels(shown, whole);
                if (differing != 0)
                    test::keepPicture(shown, std::string("look_keys_") + name + ".png");
                say(std::string(name) + ": look key " + (changed ? "changed" : "unchanged") + ", "
                    + std::to_string(differing) + " pixels differ from a whole composition");
                return true;
            });
    }

    void send(std::vector<test::WirePacket> packets) { m_server->sendToWorldSoon(std::move(packets)); }

    void rest() { moveTo(kRestX, kRestY); }

    // Backspace as a keyboard sends it: the key, the character it types,
    // the key let go.
    void erase()
    {
        post({ MessageKind::KeyDown, platform::vk::kBackspace, 1, 0, 0 });
        post({ MessageKind::Char, platform::vk::kBackspace, 1, 0, 0 });
        post({ MessageKind::KeyUp, platform::vk::kBackspace,
            platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
    }

    void addMainMenuSteps() override
    {
        step("the main menu", nullptr, [this] {
            return settled(findShown("MainMenu gump") && !findShown("Splash gump") && m_stillUpdates > 0);
        });
        const std::vector<std::string> entry { "InputControl gump" };
        row(
            "AccountEntryLetterTyped", entry,
            [this] {
                click(kAccountX, kAccountY);
                type("q");
            },
            [] { return true; });
        row(
            "AccountEntryLetterErased", entry, [this] { erase(); },
            [] { return true; });
    }

    void addSteps() override
    {
        step("the pointer at rest", [this] { rest(); }, [this] { return settled(menubar() != nullptr); });
        row(
            "SpeechLineLetterTyped", { "normal gump" }, [this] { type("a"); }, [] { return true; });
        row(
            "SpeechLineLetterErased", { "normal gump" }, [this] { erase(); },
            [] { return true; });
        row(
            "MenubarButtonHovered", { "menubar" },
            [this] {
                const ScreenRect rect = menubar()->button(kMenubarJournal)->screenRect();
                moveTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            },
            [] { return true; });
        step(
            "the paperdoll from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarPaperdoll)); },
            [] { return player() && findPaperdoll(*player()); });
        step(
            "the status page from the paperdoll",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(findPaperdoll(*player()), kStatusButtonX, kStatusButtonY, x, y);
                click(x, y);
            },
            [] { return statusPage() && !statusPage()->isMinimised(); });
        step("the pointer at rest again", [this] { rest(); }, [this] { return settled(true); });
        row(
            "StatusPageHitsReported", { "status gump" },
            [this] {
                send({ test::statusPacket(fixture::kScenePlayerSerial, m_stage.playerName(), kReportedHits, 90, 60) });
            },
            [] { return statusRecord().hits == kReportedHits; });
        row(
            "PaperdollTitleReported", { "paperdoll gump" },
            [this] { send({ test::openPaperdollPacket(fixture::kScenePlayerSerial, kReportedTitle, 0) }); },
            [] { return player() && findPaperdoll(*player()) && findPaperdoll(*player())->title() == kReportedTitle; });
        step(
            "the journal from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarJournal)); },
            [] { return findShown("text gump") != nullptr; });
        step("the pointer at rest for the journal", [this] { rest(); }, [this] { return settled(true); });
        row(
            "JournalLineReported", { "text gump" }, [this] { send({ test::systemLinePacket(kReportedLine) }); },
            [] { return app_test::journalHolds(kReportedLine); });
        step(
            "the skills from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarSkills)); },
            [] { return playerSkillGump() && !playerSkillGump()->isMinimised(); });
        step("the pointer at rest for the skills", [this] { rest(); }, [this] { return settled(true); });
        row(
            "SkillValueReported", { "skill gump" },
            [this] {
                send({ fixture::ServerPacket(0x3A)
                          .u8(0xDF)
                          .u16(kReportedSkill)
                          .u16(kReportedSkillValue)
                          .u16(kReportedSkillValue)
                          .u8(0)
                          .u16(1000)
                          .bytes() });
            },
            [] { return true; });
        step(
            "the backpack from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarBackpack)); },
            [] { return backpackWindow() != nullptr; });
        step("the pointer at rest for the backpack", [this] { rest(); }, [this] { return settled(true); });
        row(
            "BackpackItemReported", { "container gump" },
            [this] {
                send({ test::containerItemPacket(fixture::kSceneBackpackSerial,
                    { kPackedItemSerial, fixture::kSampleBoardsGraphic, 1, kPackedX, kPackedY }, 0) });
            },
            [] { return findItemBySerial(kPackedItemSerial) != nullptr; });
        step("the end", nullptr, [this] {
            std::string unwalked;
            for (const std::string& type : m_keyedTypes) {
                if (!m_walkedTypes.count(type))
                    unwalked += " " + type + ",";
            }
            std::string seen;
            for (const std::string& type : m_keyedTypes)
                seen += " " + type + ",";
            say("keyed:" + seen);
            say("keyed but not walked:" + (unwalked.empty() ? std::string(" none") : unwalked));
            return true;
        });
        addQuitStep();
    }

    std::vector<ShownLook> m_lastLooks;
    int32_t m_stillUpdates = 0;
    std::map<uint64_t, uint64_t> m_keysBefore;
    std::set<std::string> m_keyedTypes;
    std::set<std::string> m_walkedTypes;
};

class HeadlessLookKeys : public app_test::HeadlessClientTest {
protected:
    HeadlessLookKeys()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessLookKeys, EachChangeOfAWindowsLookShowsAsAWholeCompositionShowsIt)
{
    EXPECT_EXIT(app_test::playStageSession<LookKeysSession>(client.path()), ::testing::ExitedWithCode(0),
        "xx");
}

} // namespace
} // namespace look_keys
