// A press without pointer motion never moves a window. Every window of the
// table below is opened as the program opens it, then stands where it was
// opened, at each corner and the middle of each edge of the screen, and
// hanging past each edge further than a move would put it; at
// each place a single click and then a double click reach it through the
// program's own mouse buttons (its pointer step runs every 20 ms between
// press and release, giving the captured window its drag handler as the
// game loop does). The window stands where it stood, the same size; a
// double click does what the window's own row says (the radar takes its
// other face in place, and back). A right click on any part of the window,
// after a left click left a drag's anchor on it, moves no window either.
// Which kinds of window are walked is said for every kind of the
// framework's list, so a new kind must say which rows open it.

#include "windows/click_owner_rows.h"

#include "gump/click_owners.h"
#include "gump/gump.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "windows/damage_numbers.h"
#include "windows/party_chat_gump.h"
#include "windows/party_gump.h"
#include "windows/party_table.h"
#include "windows/quest_pointer.h"
#include "windows/radar_gump.h"
#include "windows/trade_gump.h"
#include "windows/world_view_gump.h"

#include "kind_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace still_press {

using click_owners::ClickOwners;
using click_owners::OwnerRow;
using fixture::ServerPacket;

constexpr uint32_t kTrader = 0x00000931;
constexpr uint32_t kOwnBox = 0x40000931;
constexpr uint32_t kTraderBox = 0x40000932;
constexpr uint32_t kLeader = 0x00000932;

// The windows that count no double click, opened as the program opens them.
const OwnerRow kMoreRows[] = {
    { "SkillIcon", [](ClickOwners& desk) { return desk.droppedIcon(GumpKind::SkillIcon, 1); } },
    { "AbilityIcon", [](ClickOwners& desk) { return desk.droppedIcon(GumpKind::AbilityIcon, 1); } },
    { "DamageNumbers",
        [](ClickOwners&) -> CGump* {
            ClickOwners::worldView();
            showDamageNumber(player()->serial, 25);
            return ClickOwners::topLevelOf(GumpKind::DamageNumbers);
        } },
    { "Party",
        [](ClickOwners& desk) -> CGump* {
            desk.addMobile(kLeader, player()->x - 1, player()->y);
            desk.dispatch(ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(kLeader).u32(player()->serial).bytes());
            return openPartyGump();
        } },
    { "PartyChat",
        [](ClickOwners& desk) -> CGump* {
            desk.addMobile(kLeader, player()->x - 1, player()->y);
            desk.dispatch(ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(kLeader).u32(player()->serial).bytes());
            service<PartyState>().openPartyChat();
            return currentPartyChat();
        } },
    { "Trade",
        [](ClickOwners& desk) -> CGump* {
            desk.addMobile(kTrader, player()->x - 1, player()->y + 1, 401);
            desk.equip(player()->serial, kOwnBox, fixture::kSampleTradeBoxGraphic, 28);
            desk.equip(kTrader, kTraderBox, fixture::kSampleTradeBoxGraphic, 28);
            desk.openSecureTrade(kTrader, kOwnBox, kTraderBox, "Mira");
            return tradeGumpWith(kTrader);
        } },
    { "QuestPointer",
        [](ClickOwners&) -> CGump* {
            setPointerGump(player()->x + 5, player()->y + 5, 1);
            return pointerGump();
        } },
};

// Which rows open a window of each kind of the framework's list, the window
// or a control inside it; no rows: no window of the kind is walked here, for
// the reason given.
const app_test::KindRows kKindRows[] = {
    { GumpKind::GenericGump, { "VirtueItem" } },
    { GumpKind::WorldView, { "WorldView", "OverheadText", "NamePlate", "DamageNumbers" } },
    // The edges round the game area show only while it is smaller than
    // the client area: not walked here.
    { GumpKind::GameAreaEdge, {} },
    // The speech entry is typed into, not pressed.
    { GumpKind::SpeechLine, {} },
    { GumpKind::Paperdoll, { "Paperdoll" } },
    { GumpKind::PartyGump, { "Party" } },
    { GumpKind::PartyChat, { "PartyChat" } },
    // The messenger's windows are walked with the messenger's tests.
    { GumpKind::ContextHelp, {} },
    { GumpKind::OverheadText, { "OverheadText" } },
    { GumpKind::DamageNumbers, { "DamageNumbers" } },
    // The held item follows the pointer on purpose.
    { GumpKind::DragGump, {} },
    { GumpKind::ChatWindow, {} },
    { GumpKind::GmChatWindow, {} },
    { GumpKind::ChatControl, {} },
    { GumpKind::MessengerWindow, {} },
    { GumpKind::MessengerList, {} },
    { GumpKind::MessengerWebPage, {} },
    { GumpKind::ControlGump, { "PartyChat" } },
    { GumpKind::ContainerGump, { "Container" } },
    { GumpKind::TextWindow, { "Journal" } },
    { GumpKind::TipsWindow, { "Tips" } },
    // Controls: pressed with the windows that hold them.
    { GumpKind::Thumb, {} },
    // The amount chooser opens only at the end of a drag.
    { GumpKind::StackGump, {} },
    { GumpKind::ShopGump, { "Shop" } },
    { GumpKind::BillGump, { "Bill" } },
    { GumpKind::Button, { "Paperdoll", "PictureMenu" } },
    { GumpKind::StatusGump, { "StatusBar" } },
    // The target bars: not walked here.
    { GumpKind::TargetGump, {} },
    { GumpKind::SkillGump, { "OtherSkills" } },
    { GumpKind::CourseGump, { "CourseMap" } },
    // The front end's screens: before the world, not walked here.
    { GumpKind::CharCreation, {} },
    { GumpKind::RaceChange, {} },
    { GumpKind::OptionsGump, { "OptionsFilterLists" } },
    { GumpKind::ToggleControl, {} },
    { GumpKind::InputControl, { "TextQueryEntry" } },
    { GumpKind::UnicodeInputControl, {} },
    { GumpKind::Book, { "Book", "Spellbook", "AbilityBook" } },
    { GumpKind::Spellbook, { "Spellbook" } },
    { GumpKind::AbilityBook, { "AbilityBook" } },
    { GumpKind::MacroCommand, {} },
    { GumpKind::BulletinBoard, {} },
    { GumpKind::BulletinLine, { "BoardLine" } },
    { GumpKind::BulletinMessage, {} },
    { GumpKind::FightingStyle, { "FightingStyle" } },
    // An effect flying over the world, not a window.
    { GumpKind::Missile, {} },
    { GumpKind::Sign, {} },
    { GumpKind::HuePicker, {} },
    { GumpKind::EditList, { "OptionsFilterLists" } },
    { GumpKind::UnicodeEditList, { "OptionsFilterLists" } },
    { GumpKind::SpellIcon, { "SpellIcon" } },
    { GumpKind::SkillIcon, { "SkillIcon" } },
    { GumpKind::AbilityIcon, { "AbilityIcon" } },
    { GumpKind::WaitingGump, {} },
    { GumpKind::Radar, { "Radar" } },
    { GumpKind::Trade, { "Trade" } },
    // The hover tooltip lives for one composition.
    { GumpKind::Tooltip, {} },
    { GumpKind::Profile, { "Profile" } },
    { GumpKind::Escalate, {} },
    { GumpKind::PointerGump, { "QuestPointer" } },
    { GumpKind::SkillLock, {} },
    { GumpKind::EquipInfo, {} },
    // The house designer: walked with its own tests.
    { GumpKind::HouseDesign, {} },
    { GumpKind::ItemProperties, { "ItemProperties" } },
    { GumpKind::ItemPropertiesIcon, { "ItemPropertiesIcon" } },
    { GumpKind::ListBox, {} },
    { GumpKind::MahjongBoard, {} },
    // The scrolling text log: not walked here.
    { GumpKind::TextGump, {} },
    { GumpKind::NamePlate, { "NamePlate" } },
    { GumpKind::AcctLogin, {} },
};

// Whether the window or a gump inside it is of the kind.
bool holdsKind(CGump& window, GumpKind kind)
{
    if (window.is(kind))
        return true;
    for (CGump* child = window.firstChild(); child && isValidGump(child); child = child->next()) {
        if (holdsKind(*child, kind))
            return true;
    }
    return false;
}

// The kinds the table says the row opens.
std::vector<GumpKind> kindsOfRow(const std::string& name)
{
    std::vector<GumpKind> kinds;
    for (const app_test::KindRows& entry : kKindRows) {
        if (std::find(entry.rows.begin(), entry.rows.end(), name) != entry.rows.end())
            kinds.push_back(entry.kind);
    }
    return kinds;
}

// A window's place and size on the screen.
struct Stand {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Stand&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stand& stand)
{
    return out << "(" << stand.x << "," << stand.y << " " << stand.width << "x" << stand.height << ")";
}

Stand standOf(const CGump& window) { return { window.x(), window.y(), window.width(), window.height() }; }

// Where the window is put: as opened, each corner, the middle of each edge.
struct Place {
    const char* name;
    // The window's top left for a window of the size on the screen.
    int32_t (*left)(int32_t screen, int32_t side);
    int32_t (*top)(int32_t screen, int32_t side);
};

int32_t nearSide(int32_t, int32_t) { return 0; }
int32_t middle(int32_t screen, int32_t side) { return (screen - side) / 2; }
int32_t farSide(int32_t screen, int32_t side) { return screen - side; }
// Past the bound a move keeps a window within (50 pixels of it, or all of a
// smaller one, on the screen): half of that shows, as a window a server
// placed there, or one left on a larger screen, stands.
int32_t pastNearSide(int32_t, int32_t side) { return std::min(side, 50) / 2 - side; }
int32_t pastFarSide(int32_t screen, int32_t side) { return screen - std::min(side, 50) / 2; }

const Place kPlaces[] = {
    { "as opened", nullptr, nullptr },
    { "top left", nearSide, nearSide },
    { "top", middle, nearSide },
    { "top right", farSide, nearSide },
    { "right", farSide, middle },
    { "bottom right", farSide, farSide },
    { "bottom", middle, farSide },
    { "bottom left", nearSide, farSide },
    { "left", nearSide, middle },
    { "hanging past the right", pastFarSide, middle },
    { "hanging past the bottom", middle, pastFarSide },
    { "hanging past the left", pastNearSide, middle },
    { "hanging past the top", middle, pastNearSide },
    { "hanging past the bottom right", pastFarSide, pastFarSide },
};

// The point a press takes to reach the window itself, nearest its middle; a
// control of it when the window shows none of its own face; false for none.
bool pressPoint(CGump& window, int32_t& x, int32_t& y)
{
    ScreenRect rect = window.screenRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        rect = { 0, 0, gumpScreen().width, gumpScreen().height };
    rect = rect.intersected({ 0, 0, gumpScreen().width, gumpScreen().height });
    const int32_t midX = (rect.left + rect.right) / 2;
    const int32_t midY = (rect.top + rect.bottom) / 2;
    int64_t best = -1;
    bool own = false;
    for (int32_t py = rect.top; py < rect.bottom; ++py) {
        for (int32_t px = rect.left; px < rect.right; ++px) {
            CGump* hit = gumpHitTest(px, py, nullptr, true);
            if (!gump_test::isWithin(window, hit) || (own && hit != &window))
                continue;
            const int64_t distance = int64_t(std::abs(px - midX)) + std::abs(py - midY);
            if (best >= 0 && distance >= best && (own || hit != &window))
                continue;
            own = hit == &window;
            best = distance;
            x = px, y = py;
        }
    }
    return best >= 0;
}

// The window the test goes on with: the one it held, or when a double click
// put another in its place (the radar's other face), the topmost of its type.
CGump* windowNow(const GumpHandle& held, const std::string& typeName)
{
    if (CGump* window = held.get())
        return window;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (typeName == gump->typeName())
            return gump;
    }
    return nullptr;
}

class EachPressedWindow : public ClickOwners, public testing::WithParamInterface<OwnerRow> {
protected:
    ~EachPressedWindow() override
    {
        closeGump(currentPartyChat());
        partyTable().init();
    }

    static constexpr uint32_t kSettleMs = kDoubleClickMs + gump_test::ClickDriver::kUpdateMs;
};

std::vector<OwnerRow> allRows()
{
    std::vector<OwnerRow> rows(std::begin(click_owners::kRows), std::end(click_owners::kRows));
    rows.insert(rows.end(), std::begin(kMoreRows), std::end(kMoreRows));
    return rows;
}

TEST_P(EachPressedWindow, StandsWhereItStoodThroughAClickAndADoubleClick)
{
    const OwnerRow& row = GetParam();
    gump_test::ClickDriver driver(pointer, clock);
    CGump* opened = row.open(*this);
    ASSERT_NE(opened, nullptr);
    const std::string typeName = opened->typeName();
    // The table of kinds says true of the row (the world's view holds the
    // texts and numbers over it, which are its own gumps).
    for (GumpKind kind : kindsOfRow(row.name)) {
        CGump* view = worldViewGump();
        EXPECT_TRUE(holdsKind(*opened, kind) || (kind == GumpKind::WorldView && view && isValidGump(view)))
            << row.name << " opened no gump of kind " << int32_t(kind);
    }
    const bool radar = opened->is(GumpKind::Radar);
    driver.wait(kSettleMs);
    GumpHandle held(opened);
    std::string found;
    // A control stands in its window, and a window over the world's view
    // (a text, a name, a number over a figure) where the figure stands: the
    // screen's corners and edges are the places of windows of their own.
    int32_t pressed = 0;
    const bool placed = !opened->parent() && !opened->isInGameView() && !opened->is(GumpKind::WorldView);
    for (const Place& place : kPlaces) {
        if (place.left && !placed)
            break;
        CGump* window = windowNow(held, typeName);
        if (!window) {
            found += std::string("\n  gone before ") + place.name;
            break;
        }
        held = GumpHandle(window);
        const GumpScreen& screen = gumpScreen();
        if (place.left)
            window->moveTo(place.left(screen.width, window->width()), place.top(screen.height, window->height()), true,
                nullptr, false);
        window->bringToFront(false);
        composeAll();
        int32_t x = 0, y = 0;
        if (!pressPoint(*window, x, y)) {
            found += std::string("\n  ") + place.name + ": no point reaches it";
            continue;
        }
        ++pressed;
        const Stand before = standOf(*window);
        const std::string where = std::string(row.name) + " " + place.name + " at (" + std::to_string(x) + ","
            + std::to_string(y) + ")";

        driver.moveTo(x, y);
        driver.click(x, y, ClickCounter::Button::Left);
        driver.wait(kSettleMs);
        if (!held.get()) {
            found += "\n  " + where + ": a click closed it";
            continue;
        }
        EXPECT_EQ(standOf(*window), before) << where << ": a click moved it";

        const bool minimised = window->isMinimised();
        driver.moveTo(x, y);
        driver.doubleClick(x, y, ClickCounter::Button::Left);
        driver.wait(kSettleMs);
        CGump* after = windowNow(held, typeName);
        if (!after) {
            found += "\n  " + where + ": a double click closed it";
            continue;
        }
        if (radar) {
            // The other face, at the same place, brought whole onto the
            // screen where it would stand past an edge (the top clear of a
            // title line).
            EXPECT_NE(after->width(), before.width) << where << ": a double click kept the face";
            const int32_t wholeX = before.x < 0 ? 0 : std::min(before.x, screen.width - after->width());
            const int32_t wholeY = before.y < 0 ? 20 : std::min(before.y, screen.height - after->height());
            EXPECT_EQ(after->x(), wholeX) << where;
            EXPECT_EQ(after->y(), wholeY) << where;
            found += "\n  " + where + ": the other face at (" + std::to_string(after->x()) + ","
                + std::to_string(after->y()) + ")";
        } else if (after->isMinimised() != minimised) {
            // A minimised window comes back from its icon to its own place.
            found += "\n  " + where + ": a double click " + (minimised ? "restored" : "minimised") + " it";
        } else {
            EXPECT_EQ(after->x(), before.x) << where << ": a double click moved it";
            EXPECT_EQ(after->y(), before.y) << where << ": a double click moved it";
        }
        held = GumpHandle(after);

        // The server shows an open paperdoll or container again when what
        // it shows changes (a paperdoll after its war button, a container
        // after a drop into it), however the press that asked for the change
        // stood: it is raised where it stands, not pulled in past the edge
        // it hangs over.
        const bool shownAgain = after->is(GumpKind::Paperdoll) || after->is(GumpKind::ContainerGump);
        if (!place.left || !shownAgain || after->isMinimised())
            continue;
        const Stand shown = standOf(*after);
        CGump* again = row.open(*this);
        ASSERT_EQ(again, after) << row.name << " " << place.name << ": shown again, another window opened";
        EXPECT_EQ(standOf(*after), shown) << row.name << " " << place.name << ": shown again, it moved";
    }
    EXPECT_GT(pressed, 0) << row.name << ": no press reached it anywhere";
    std::printf("%s [%s]: stood through every press%s%s\n", row.name, typeName.c_str(),
        placed ? "" : " (where opened only)", found.c_str());
}

// The window's parts, its own face and each control the hit test gives a
// point of: the point of each nearest the part's middle, from the window's
// top left.
std::vector<std::pair<int32_t, int32_t>> partOffsets(CGump& window)
{
    ScreenRect rect = window.screenRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        rect = { 0, 0, gumpScreen().width, gumpScreen().height };
    rect = rect.intersected({ 0, 0, gumpScreen().width, gumpScreen().height });
    std::vector<CGump*> parts;
    std::vector<std::pair<int32_t, int32_t>> offsets;
    std::vector<int64_t> distances;
    for (int32_t py = rect.top; py < rect.bottom; ++py) {
        for (int32_t px = rect.left; px < rect.right; ++px) {
            CGump* hit = gumpHitTest(px, py, nullptr, true);
            if (!gump_test::isWithin(window, hit))
                continue;
            const ScreenRect own = hit->screenRect();
            const int64_t distance
                = int64_t(std::abs(px - (own.left + own.right) / 2)) + std::abs(py - (own.top + own.bottom) / 2);
            const size_t at = size_t(std::find(parts.begin(), parts.end(), hit) - parts.begin());
            if (at == parts.size()) {
                parts.push_back(hit);
                offsets.emplace_back(px - window.x(), py - window.y());
                distances.push_back(distance);
            } else if (distance < distances[at]) {
                offsets[at] = { px - window.x(), py - window.y() };
                distances[at] = distance;
            }
        }
    }
    return offsets;
}

// Every window on the desktop where it stands.
std::vector<std::pair<GumpHandle, Stand>> desktopStands()
{
    std::vector<std::pair<GumpHandle, Stand>> stands;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        stands.emplace_back(GumpHandle(gump), standOf(*gump));
    return stands;
}

// A right click is no drag: with a left click's anchor left on the window
// (at its own point nearest its middle), a right press on any part of it
// (its face, or a control that hands its pointer on to the window) and the
// pointer steps while it is held move no window, and nor does its release
// (which closes many windows; the window is opened again for its next part).
TEST_P(EachPressedWindow, NoRightClickOnAnyPartOfItMovesAWindow)
{
    const OwnerRow& row = GetParam();
    gump_test::ClickDriver driver(pointer, clock);
    CGump* opened = row.open(*this);
    ASSERT_NE(opened, nullptr);
    const std::string typeName = opened->typeName();
    driver.wait(kSettleMs);
    opened->bringToFront(false);
    composeAll();
    GumpHandle held(opened);
    const std::vector<std::pair<int32_t, int32_t>> offsets = partOffsets(*opened);
    // (The quest pointer, as opened, stands where no point reaches it.)
    std::string found = offsets.empty() ? "\n  no point reaches it as opened" : "";
    for (const auto& [offsetX, offsetY] : offsets) {
        CGump* window = windowNow(held, typeName);
        if (!window) {
            driver.wait(kSettleMs);
            CGump* again = row.open(*this);
            window = again ? again : windowNow(GumpHandle(), typeName);
            driver.wait(kSettleMs);
        }
        if (!window) {
            found += "\n  not open again for its next part";
            break;
        }
        held = GumpHandle(window);
        window->bringToFront(false);
        composeAll();
        int32_t x = 0, y = 0;
        if (!pressPoint(*window, x, y))
            break;
        driver.moveTo(x, y);
        driver.click(x, y, ClickCounter::Button::Left);
        driver.wait(kSettleMs);
        window = windowNow(held, typeName);
        if (!window)
            continue;
        const int32_t rightX = window->x() + offsetX;
        const int32_t rightY = window->y() + offsetY;
        const std::string where = std::string(row.name) + ": a right click at (" + std::to_string(rightX) + ","
            + std::to_string(rightY) + ") after a left click at (" + std::to_string(x) + "," + std::to_string(y)
            + ")";
        const std::vector<std::pair<GumpHandle, Stand>> before = desktopStands();
        const auto expectStanding = [&before, &where](const char* when) {
            for (const auto& [gump, stand] : before) {
                CGump* still = gump.get();
                if (still && !still->isInGameView()) {
                    EXPECT_EQ(standOf(*still), stand) << where << " moved " << still->typeName() << " " << when;
                }
            }
        };
        driver.moveTo(rightX, rightY);
        driver.press(rightX, rightY, ClickCounter::Button::Right);
        driver.wait(gump_test::ClickDriver::kHoldMs);
        expectStanding("while held");
        driver.release(rightX, rightY, ClickCounter::Button::Right);
        driver.wait(kSettleMs);
        expectStanding("by its release");
    }
    std::printf("%s [%s]: %zu parts right-clicked%s\n", row.name, typeName.c_str(), offsets.size(), found.c_str());
}

INSTANTIATE_TEST_SUITE_P(Windows, EachPressedWindow, testing::ValuesIn(allRows()),
    [](const testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

TEST(EveryWindowKind, SaysWhichRowsPressIt)
{
    std::set<std::string> rows;
    for (const OwnerRow& row : allRows())
        rows.insert(row.name);
    app_test::expectEveryKindSaysItsRows(kKindRows, rows);
}

} // namespace still_press
} // namespace
