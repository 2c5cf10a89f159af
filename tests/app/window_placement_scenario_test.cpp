// Windows opened at a stored place and size, in the running program against
// the test server's stage with its messenger service: the layout holds one
// record of every type of the desktop file's table, each at a place of a
// larger screen (far right and far down of 1600 x 1200), and every record
// that keeps a size (the types whose size the file's own codec carries)
// keeps one larger than the screen the layout is read on. It is read at the
// login as the first-time layout on a 1024 x 768 desktop (whose work area
// the window then fills; its container records, read before the player's
// backpack is known, put their windows on that backpack once it is) and as
// the character's saved layout on the 640 x 480 window, minimised where the
// record keeps that. Once every window the layout brings back stands (the
// ones the server opens too, and the GM chat once the stage's game master
// calls and the player accepts), each must lie whole on the screen with
// every control it shows (a resizable window at the largest size that
// fits, its grip in reach), and a minimised one, double-clicked on its
// icon, must come back whole on the screen as well. Each record type names
// the window it opens or why it opens none, so a new record type must say.

#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messenger/chat_window.h"
#include "messenger/gm_chat_window.h"
#include "messenger/messenger_window.h"
#include "messenger/messenger_windows.h"
#include "support/stage_spells.h"
#include "support/window_input.h"
#include "support/window_placement.h"
#include "windows/ability_book_gump.h"
#include "windows/container_gump.h"
#include "windows/fighting_style_gump.h"
#include "windows/icon_gumps.h"
#include "windows/paperdoll_gump.h"
#include "windows/skill_gump.h"
#include "windows/spellbook_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace window_placement {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
namespace Type = DesktopRecordType;

// The larger screen the layout was saved on.
constexpr int32_t kSavedWidth = 1600;
constexpr int32_t kSavedHeight = 1200;
// The size a record that keeps one keeps: higher than any screen the test
// reads the layout on, and wider too where the windows lie on their icons
// at the login. Open there, they would cover the whole world the login
// waits to see: they keep the width of a window of the left of that screen.
constexpr int32_t kSavedWindowWidth = 1540;
constexpr int32_t kSavedOpenWindowWidth = 500;
constexpr int32_t kSavedWindowHeight = 1160;
// The spell and skill numbers of the icons.
constexpr uint32_t kOldSpellIcon = 3;
constexpr uint32_t kSpellIcon = 6;
constexpr uint32_t kSkillIcon = 2;
constexpr uint32_t kAbilityIcon = 1;

bool isOwn(const CGump& gump) { return player() && gump.owner() == static_cast<const WorldObject*>(player()); }

CGump* topLevel(const std::function<bool(const CGump&)>& wanted)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (wanted(*gump))
            return gump;
    }
    return nullptr;
}

CGump* containerWindow(uint32_t serial)
{
    Item* item = findItemBySerial(serial);
    return item && item->isContainer() ? findContainerGump(static_cast<ContainerItem&>(*item)) : nullptr;
}

CGump* windowOf(GumpKind kind)
{
    return topLevel([kind](const CGump& gump) { return gump.is(kind); });
}

CGump* iconOf(GumpKind kind, uint32_t number)
{
    return topLevel([kind, number](const CGump& gump) {
        return gump.is(kind) && static_cast<const IconGump&>(gump).iconId() == int32_t(number);
    });
}

// One record type of the desktop file's table: the record written, and the
// window it brings back (found on the desktop once it stands), or why it
// brings back none.
struct StoredRecord {
    uint8_t type;
    const char* name;
    std::function<CGump*()> find;
    const char* why;
    // Why the first-time layout's run does not wait for the window (the
    // saved layout's walks it); null where it does.
    const char* notFirstTime = nullptr;
    // The window opens at the record's place only when the stage's game
    // master calls and the player accepts.
    bool opensOnTheGmsCall = false;
};

const std::vector<StoredRecord>& storedRecords()
{
    static const std::vector<StoredRecord> rows {
        { Type::kPaperdoll, "paperdoll", [] { return player() ? static_cast<CGump*>(findPaperdoll(*player())) : nullptr; },
            nullptr },
        { Type::kStatusBar, "status bar",
            [] { return topLevel([](const CGump& gump) { return gump.is(GumpKind::StatusGump) && isOwn(gump); }); },
            nullptr },
        { Type::kTextWindow, "journal", [] { return windowOf(GumpKind::TextWindow); }, nullptr },
        { Type::kContainer, "backpack", [] { return containerWindow(fixture::kSceneBackpackSerial); }, nullptr },
        { Type::kSkillWindow, "skills", [] { return static_cast<CGump*>(playerSkillGump()); }, nullptr },
        { Type::kSpellbook, "spellbook", [] { return static_cast<CGump*>(SpellbookGump::findFor(test::kStageSpellbookSerial)); },
            nullptr },
        { Type::kOptions, "options", [] { return windowOf(GumpKind::OptionsGump); }, nullptr },
        { Type::kFightingStyle, "fighting style", [] { return windowOf(GumpKind::FightingStyle); }, nullptr },
        { Type::kOldSpellIcon, "spell icon of the older record", [] { return iconOf(GumpKind::SpellIcon, kOldSpellIcon + 1); },
            nullptr },
        { Type::kHelpPopup, "help popup", nullptr, "a place kept for the help the server may send" },
        { Type::kChat, "chat", [] { return static_cast<CGump*>(chatWindow()); }, nullptr,
            "the stage asks a new character for its chat name before the chat opens" },
        { Type::kOldWindowGeometry, "older window geometry", nullptr,
            "the main window's size: a larger screen's is refused" },
        { Type::kGmChat, "GM chat", [] { return static_cast<CGump*>(gmChatWindow()); }, nullptr, nullptr, true },
        { Type::kWebPage, "web page", [] { return static_cast<CGump*>(webPageWindow()); }, nullptr },
        { Type::kMessageList, "Messages", [] { return static_cast<CGump*>(messageListWindow()); }, nullptr },
        { Type::kRadar, "radar", [] { return windowOf(GumpKind::Radar); }, nullptr },
        { Type::kWindowGeometry, "window geometry", nullptr, "the main window's size: a larger screen's is refused" },
        { Type::kSizedContainer, "pouch",
            [] {
                // The first-time layout puts every container on the backpack.
                CGump* pouch = containerWindow(fixture::kScenePouchSerial);
                return pouch ? pouch : containerWindow(fixture::kSceneBackpackSerial);
            },
            nullptr },
        { Type::kInvalid, "invalid", nullptr, "ends the reading: not written" },
        { Type::kSkipped, "skipped", nullptr, "dropped where it is read" },
        { Type::kSkillIcon, "skill icon", [] { return iconOf(GumpKind::SkillIcon, kSkillIcon); }, nullptr },
        { Type::kAbilityIcon, "ability icon", [] { return iconOf(GumpKind::AbilityIcon, kAbilityIcon); }, nullptr },
        { Type::kAbilityBook, "ability book", [] { return static_cast<CGump*>(AbilityBookGump::current()); }, nullptr },
        { Type::kItemProperties, "property window", nullptr,
            "a place kept for the property window, which opens only over a thing" },
        { Type::kSpellIcon, "spell icon", [] { return iconOf(GumpKind::SpellIcon, kSpellIcon); }, nullptr },
    };
    return rows;
}

bool keepsMinimised(uint8_t type)
{
    return type == Type::kStatusBar || type == Type::kTextWindow || type == Type::kContainer
        || type == Type::kSkillWindow || type == Type::kSpellbook || type == Type::kFightingStyle
        || type == Type::kChat || type == Type::kGmChat || type == Type::kWebPage || type == Type::kMessageList
        || type == Type::kSizedContainer || type == Type::kAbilityBook || type == Type::kPaperdoll;
}

// Whether records of the type keep a window's size: the file's own codec
// carries it through (the main window's geometry records, which keep the
// screen's size, aside).
bool keepsASize(uint8_t type)
{
    if (type == Type::kOldWindowGeometry || type == Type::kWindowGeometry)
        return false;
    DesktopEntry entry;
    entry.type = type;
    entry.width = 321;
    entry.height = 123;
    DesktopEntry read;
    return decodeDesktopRecord(encodeDesktopRecord(entry), read) && read.width == entry.width
        && read.height == entry.height;
}

// Whether the run of that layout waits for the row's window and reads its
// place.
bool isWalked(const StoredRecord& row, bool firstTime) { return row.find && !(firstTime && row.notFirstTime); }

// The layout: every record type at a place far right and down of the larger
// screen, nearly as high as that screen where it keeps a size, minimised
// where `minimised` and the record keeps it. A first-time layout is read
// before the backpack it puts containers on is known.
std::vector<uint8_t> largerScreensLayout(bool minimised)
{
    std::vector<DesktopRecord> records;
    for (const StoredRecord& row : storedRecords()) {
        if (row.type == Type::kInvalid)
            continue;
        DesktopEntry entry;
        entry.type = row.type;
        entry.x = kSavedWidth - 260;
        entry.y = kSavedHeight - 200;
        entry.minimised = minimised && keepsMinimised(row.type) ? 1 : 0;
        entry.open = 1;
        entry.width = 500;
        entry.height = 400;
        if (keepsASize(row.type)) {
            // Far right and down of the larger screen too, and nearly as
            // high as it.
            entry.width = minimised ? kSavedWindowWidth : kSavedOpenWindowWidth;
            entry.height = kSavedWindowHeight;
            entry.x = kSavedWidth - entry.width - 20;
            entry.y = kSavedHeight - entry.height - 20;
        }
        switch (row.type) {
        case Type::kContainer:
            entry.serial = fixture::kSceneBackpackSerial;
            break;
        case Type::kSizedContainer:
            entry.serial = fixture::kScenePouchSerial;
            break;
        case Type::kSpellbook:
            entry.serial = test::kStageSpellbookSerial;
            break;
        case Type::kOldSpellIcon:
            entry.number = kOldSpellIcon;
            break;
        case Type::kSpellIcon:
            entry.number = kSpellIcon;
            break;
        case Type::kSkillIcon:
            entry.number = kSkillIcon;
            break;
        case Type::kAbilityIcon:
            entry.number = kAbilityIcon;
            break;
        case Type::kRadar:
            entry.number = 1;
            break;
        case Type::kOldWindowGeometry:
        case Type::kWindowGeometry:
            entry.x = 0;
            entry.y = 0;
            entry.width = kSavedWidth;
            entry.height = kSavedHeight;
            break;
        default:
            break;
        }
        boundDesktopEntry(entry);
        records.push_back(encodeDesktopRecord(entry));
    }
    return joinDesktopFile(fixture::kScenePlayerSerial, records);
}

class PlacedLayout final : public StageScenario {
public:
    PlacedLayout(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }
    // The desktop the client runs on, and which layout it reads.
    static inline int32_t s_displayWidth = 1280;
    static inline int32_t s_displayHeight = 1024;
    static inline bool s_firstTime = false;


    void started(ClientSession& session) override
    {
        StageScenario::started(session);
        window().setScreen(s_displayWidth, s_displayHeight, 24);
    }

private:
    static std::string placeLine(const StoredRecord& row, CGump* window)
    {
        const GumpScreen& screen = gumpScreen();
        if (!window)
            return std::string(row.name) + ": not open";
        const std::string off = test::partOffScreen(*window, screen.width, screen.height);
        return std::string(row.name) + ": " + (off.empty() ? "whole on the screen" : off);
    }

    // A point of the window's icon where a press takes the window itself.
    static bool iconPoint(CGump& window, int32_t& x, int32_t& y)
    {
        const GumpScreen& screen = gumpScreen();
        const ScreenRect rect = window.screenRect();
        for (y = std::min(rect.bottom, screen.height) - 2; y >= std::max(rect.top, 0); y -= 2) {
            for (x = std::min(rect.right, screen.width) - 2; x >= std::max(rect.left, 0); x -= 2) {
                if (gumpHitTest(x, y, nullptr, true) == &window)
                    return true;
            }
        }
        return false;
    }

    // The row's window, when it lies on its icon, is double-clicked there
    // as a hand does it (raised first, as a click on it would, where other
    // windows cover the icon whole), and read again once it is back.
    void addBackFromItsIconStep(const StoredRecord& row)
    {
        step(row.name,
            [this, &row] {
                CGump* laid = row.find();
                if (!laid || !laid->isMinimised())
                    return;
                m_wasMinimised = true;
                int32_t x = 0;
                int32_t y = 0;
                if (!iconPoint(*laid, x, y)) {
                    laid->bringToFront(false);
                    if (!iconPoint(*laid, x, y))
                        return;
                }
                test::heldDoubleClickAt(window(), x, y);
            },
            [this, &row] {
                if (!m_wasMinimised)
                    return true;
                CGump* window = row.find();
                if (!window || window->isMinimised())
                    return false;
                const GumpScreen& screen = gumpScreen();
                const std::string off = test::partOffScreen(*window, screen.width, screen.height);
                say(std::string(row.name) + ": back from its icon " + (off.empty() ? "whole on the screen" : off));
                m_wasMinimised = false;
                return true;
            });
    }

    void addSteps() override
    {
        step("the layout's windows back", nullptr, [this] {
            for (const StoredRecord& row : storedRecords()) {
                if (isWalked(row, s_firstTime) && !row.opensOnTheGmsCall && !row.find())
                    return false;
            }
            return settled(true);
        });
        // The GM chat window opens at the place its record kept once the
        // stage's game master calls over the messenger and the player
        // accepts.
        step("the GM called", [this] { type("gm\r"); }, [] { return messengerPrompt() != nullptr; });
        step("the GM's request accepted",
            [this] {
                MessengerWindow* prompt = messengerPrompt();
                if (Button* ok = prompt ? prompt->messengerButton(MessengerButton::Ok) : nullptr)
                    clickMiddleOf(ok);
            },
            [this] { return settled(gmChatWindow() != nullptr); });
        step("the places read", nullptr, [] {
            const GumpScreen& screen = gumpScreen();
            say("the screen: " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
            int32_t minimised = 0;
            for (const StoredRecord& row : storedRecords()) {
                if (!isWalked(row, s_firstTime))
                    continue;
                CGump* window = row.find();
                minimised += window && window->isMinimised() ? 1 : 0;
                say(placeLine(row, window));
            }
            say("laid minimised: " + std::to_string(minimised));
            return true;
        });
        for (const StoredRecord& row : storedRecords()) {
            if (isWalked(row, s_firstTime))
                addBackFromItsIconStep(row);
        }
        addQuitStep();
    }

    static MessengerWindow* messengerPrompt()
    {
        return static_cast<MessengerWindow*>(
            topLevel([](const CGump& gump) { return std::string_view(gump.typeName()) == "messenger prompt"; }));
    }

    bool m_wasMinimised = false;
};

class HeadlessPlacement : public app_test::HeadlessClientTest {
protected:
    HeadlessPlacement()
        : HeadlessClientTest("600000")
    {
    }

    [[noreturn]] void play(int32_t displayWidth, int32_t displayHeight, bool firstTime)
    {
        PlacedLayout::s_displayWidth = displayWidth;
        PlacedLayout::s_displayHeight = displayHeight;
        PlacedLayout::s_firstTime = firstTime;
        test::StageWorld stage;
        StageLog log;
        PlacedLayout session(stage, log);
        app_test::playStageScenarioWithMessenger(client.path(), stage, log, session);
    }

    // The lines of a run in which every window lies whole on a screen of
    // that size, a minimised one coming back from its icon whole as well.
    static std::string everyWindowWhole(const std::string& screen, bool firstTime)
    {
        std::string lines = "the screen: " + screen + "\n";
        std::string icons;
        for (const StoredRecord& row : storedRecords()) {
            if (!isWalked(row, firstTime))
                continue;
            lines += std::string(row.name) + ": whole on the screen\n";
            icons += "(" + std::string(row.name) + ": back from its icon whole on the screen\n)?";
        }
        return lines + "laid minimised: " + (firstTime ? "0" : "[1-9][0-9]*") + "\n" + icons;
    }
};

// Every record type says once which window it brings back or why none.
TEST(StoredPlaces, EveryRecordTypeNamesItsWindowOrWhyNone)
{
    for (int32_t type = 0; type <= Type::kLast; ++type) {
        int32_t rows = 0;
        for (const StoredRecord& row : storedRecords()) {
            if (row.type != type)
                continue;
            ++rows;
            EXPECT_TRUE((row.find != nullptr) != (row.why != nullptr)) << row.name;
        }
        EXPECT_EQ(rows, 1) << "record type " << type;
    }
}

TEST_F(HeadlessPlacement, AFirstTimeLayoutOfALargerScreenOpensEveryWindowWholeOnTheWorkArea)
{
    const std::vector<uint8_t> layout = largerScreensLayout(false);
    client.write(kFirstTimeDesktopFile, std::string(layout.begin(), layout.end()));
    EXPECT_EXIT(play(1024, 768, true), ::testing::ExitedWithCode(0), everyWindowWhole("1024x740", true) + "$");
}

TEST_F(HeadlessPlacement, ALayoutSavedOnALargerScreenOpensEveryWindowWholeOnTheSmallestWindow)
{
    const std::vector<uint8_t> layout = largerScreensLayout(true);
    // The slot's layout, which a character without one of its own takes.
    for (int32_t slot = 0; !desktopSlotFileName(slot).empty(); ++slot)
        client.write(desktopSlotFileName(slot), std::string(layout.begin(), layout.end()));
    EXPECT_EXIT(play(1024, 768, false), ::testing::ExitedWithCode(0), everyWindowWhole("640x480", false) + "$");
}

} // namespace
} // namespace window_placement
