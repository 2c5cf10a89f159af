// Windows the player opens, in the running program against the test
// server's stage, on the smallest client area and on the README's desktop:
// each opens whole on the screen, its controls with it. What the player
// opens at the pointer is opened with the pointer near each corner and the
// middle of each edge of the screen (below the menubar where it covers the
// top): the amount chooser, from a stack of coins dragged out of the
// backpack's window, which stands where a player's drag would leave it
// with the stack at that point, and the mahjong board's score chooser,
// from the board's own score area standing at that point (the mahjong
// table beside the house seats the player last). What opens at a place of
// its own is opened once, each of the menubar's buttons and each window of
// the Open macro's table (its key pressed with the pointer near an edge).
// Before each opening the windows the ones before it opened are closed.
// Every kind of the window factory's table says which of these opens it or
// why none does.

#include "core/wide_text.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_window_art.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_table.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "support/stage_cue.h"
#include "support/stage_mahjong.h"
#include "support/window_input.h"
#include "support/window_placement.h"
#include "support/world_point.h"
#include "windows/container_gump.h"
#include "windows/macro_files.h"
#include "windows/menubar.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace player_opened {

using app_test::StageLog;
using app_test::StageScenario;

// The stack the stage puts in the backpack when the player says the word.
constexpr char16_t kStackWord[] = u"coins";
constexpr uint32_t kStack = 0x40000777;
constexpr uint16_t kStackAmount = 40;
// How far in from the screen's edge the pointer stands, and how far the
// drag that lifts the stack goes on towards the middle.
constexpr int32_t kInset = 4;
constexpr int32_t kDragBy = 8;
// How long a window the player asked the server for may take to come
// (client milliseconds).
constexpr uint32_t kAnswerMs = 2500;

// The places near the screen's edges, as fractions of its size: 0 the left
// or top edge, 2 the right or bottom, 1 the middle.
struct EdgePoint {
    const char* name;
    int32_t across;
    int32_t down;
};
constexpr EdgePoint kEdgePoints[] = {
    { "top left", 0, 0 },
    { "top", 1, 0 },
    { "top right", 2, 0 },
    { "right", 2, 1 },
    { "bottom right", 2, 2 },
    { "bottom", 1, 2 },
    { "bottom left", 0, 2 },
    { "left", 0, 1 },
};

// The client point of an edge point on the screen as it stands: kInset in
// from the edges, below the menubar where the menubar covers it.
void edgePointOnScreen(const EdgePoint& point, int32_t& x, int32_t& y)
{
    const GumpScreen& screen = gumpScreen();
    x = point.across == 0 ? kInset : point.across == 1 ? screen.width / 2 : screen.width - 1 - kInset;
    y = point.down == 0 ? kInset : point.down == 1 ? screen.height / 2 : screen.height - 1 - kInset;
    CGump* bar = gumpManager().menubar;
    if (isValidGump(bar) && bar->isVisible()) {
        const ScreenRect covered = bar->screenRect();
        if (x >= covered.left && x < covered.right && y >= covered.top && y < covered.bottom)
            y = covered.bottom + kInset;
    }
}

// A point of the window on the screen where a press takes the window
// itself; false when none.
bool pointTaking(CGump& window, int32_t& x, int32_t& y)
{
    const GumpScreen& screen = gumpScreen();
    const ScreenRect rect = window.screenRect();
    for (y = std::max(rect.top, 0); y < std::min(rect.bottom, screen.height); ++y) {
        for (x = std::max(rect.left, 0); x < std::min(rect.right, screen.width); ++x) {
            if (gumpHitTest(x, y, nullptr, true) == &window)
                return true;
        }
    }
    return false;
}

// The point of the screen nearest to (x, y) where a press takes the window
// itself at a point of it `inside` keeps (window coordinates); false when
// none.
template <typename Inside>
bool nearestPointTaking(CGump& window, int32_t& x, int32_t& y, Inside inside)
{
    const GumpScreen& screen = gumpScreen();
    const ScreenRect rect = window.screenRect();
    int64_t nearest = INT64_MAX;
    int32_t foundX = 0;
    int32_t foundY = 0;
    for (int32_t atY = std::max(rect.top, 0); atY < std::min(rect.bottom, screen.height); ++atY) {
        for (int32_t atX = std::max(rect.left, 0); atX < std::min(rect.right, screen.width); ++atX) {
            const int64_t distance = int64_t(atX - x) * (atX - x) + int64_t(atY - y) * (atY - y);
            if (distance >= nearest || !inside(atX - rect.left, atY - rect.top)
                || gumpHitTest(atX, atY, nullptr, true) != &window)
                continue;
            nearest = distance;
            foundX = atX;
            foundY = atY;
        }
    }
    if (nearest == INT64_MAX)
        return false;
    x = foundX;
    y = foundY;
    return true;
}

// The menubar's buttons, in the menubar's own order.
constexpr const char* kMenubarButtons[] = { "map", "paperdoll", "inventory", "journal", "skills", "chat", "help",
    "context help" };
static_assert(std::size(kMenubarButtons) == Menubar::kButtonCount);

// The keys of the Open macros, one per window of the macro's table: the
// digits, then the digits with Alt (virtual key, scan code).
struct MacroKey {
    const char* name;
    uint16_t virtualKey;
    int32_t scanCode;
    bool alt;
};
MacroKey macroKeyOf(int32_t index)
{
    static const char* const kDigits[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" };
    const int32_t digit = index % 10;
    const uint16_t virtualKey = uint16_t(digit == 9 ? 0x30 : 0x31 + digit);
    return { kDigits[digit], virtualKey, digit + 2, index >= 10 };
}
static_assert(macro::kWindowNameCount <= 20, "the macros' keys run out");

std::string macroFile()
{
    std::string text;
    for (int32_t index = 0; index < macro::kWindowNameCount; ++index) {
        const MacroKey key = macroKeyOf(index);
        text += std::string(key.name) + " 0 " + (key.alt ? "1" : "0") + " 0\r\nOpen "
            + std::string(macro::windowName(index)) + "\r\n########\r\n";
    }
    return text;
}

// Every kind of the factory's table: the rows of this walk that open its
// window, or why none does.
struct FactoryKindOpener {
    int32_t kind;
    const char* opener;
};
const FactoryKindOpener kFactoryKindOpeners[] = {
    { gump_kind::kTextWindow, "the menubar's journal button and the Journal macro" },
    { gump_kind::kStatusBar, "the Status macro" },
    { gump_kind::kPaperdoll, "the menubar's paperdoll button (the server opens it)" },
    { gump_kind::kShop, "none: the server opens it, walked with the windows a server opens" },
    { gump_kind::kStackChooser, "the stack dragged near each edge" },
    { gump_kind::kOptions, "the Configuration macro" },
    { gump_kind::kRadarSmall, "the menubar's map button and the Overview macro" },
    { gump_kind::kRadarLarge, "none: the open radar's double click, its other face in its place" },
    { gump_kind::kAbilityBook, "the CombatBook macro" },
};

class PlayerOpens final : public StageScenario {
public:
    PlayerOpens(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }
    static inline int32_t s_displayWidth = 640;
    static inline int32_t s_displayHeight = 480;

    void started(ClientSession& session) override
    {
        StageScenario::started(session);
        window().setScreen(s_displayWidth, s_displayHeight, 24);
    }

private:
    // The windows on the desktop that the walk did not find there when it
    // began.
    std::vector<CGump*> openedSinceStart() const
    {
        std::vector<CGump*> opened;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            const bool kept = std::any_of(m_before.begin(), m_before.end(),
                [gump](const GumpHandle& handle) { return handle.get() == gump; });
            if (!kept)
                opened.push_back(gump);
        }
        return opened;
    }
    void closeOpenedSinceStart()
    {
        for (CGump* gump : openedSinceStart()) {
            if (isValidGump(gump))
                closeGump(gump);
        }
    }
    // Each window opened since the start, as it lies on the screen.
    std::string openedLine() const
    {
        const GumpScreen& screen = gumpScreen();
        std::string line;
        for (CGump* gump : openedSinceStart()) {
            const std::string off = test::partOffScreen(*gump, screen.width, screen.height);
            line += std::string(gump->typeName()) + (off.empty() ? " whole on the screen; " : ": " + off + "; ");
        }
        return line.empty() ? "nothing opened" : line;
    }
    // Done once what the player asked for has had time to come and the
    // desktop has stood still a few updates.
    bool answered()
    {
        const size_t count = openedSinceStart().size();
        const bool still = count == m_lastCount;
        m_lastCount = count;
        return settled(still && platform::clock().tickMs() - m_actedAt > kAnswerMs);
    }
    void acted()
    {
        m_actedAt = platform::clock().tickMs();
        m_lastCount = SIZE_MAX;
    }

    // The amount chooser at an edge point: the backpack's window stands with
    // the stack at the point, raised; the stack is pressed there and dragged
    // kDragBy towards the screen's middle, and let go.
    void addStackSteps(const EdgePoint& point)
    {
        step(point.name,
            [this, &point] {
                closeOpenedSinceStart();
                ContainerGump* pack = test::sceneBackpackWindow();
                Item* stack = findItemBySerial(kStack);
                if (!pack || !stack)
                    return;
                // A pixel of the stack's picture, where a press takes it.
                const ScreenRect shown = pack->itemRect(*stack);
                int32_t onX = -1;
                int32_t onY = -1;
                for (int32_t y = shown.top; y < shown.bottom && onX < 0; ++y) {
                    for (int32_t x = shown.left; x < shown.right && onX < 0; ++x) {
                        if (pack->itemSerialAt(x, y) == kStack)
                            onX = x, onY = y;
                    }
                }
                int32_t x = 0;
                int32_t y = 0;
                edgePointOnScreen(point, x, y);
                pack->moveTo(x - onX, y - onY, true, nullptr, false);
                pack->bringToFront(false);
                const int32_t toX = x + (point.across == 2 ? -kDragBy : kDragBy);
                const int32_t toY = y + (point.down == 2 ? -kDragBy : kDragBy);
                test::dragAt(window(), x, y, (x + toX) / 2, (y + toY) / 2, toX, toY);
                acted();
            },
            [this, &point] {
                CGump* chooser = nullptr;
                for (CGump* gump : openedSinceStart())
                    chooser = gump->is(GumpKind::StackGump) ? gump : chooser;
                if (!settled(chooser && !service<GumpPointer>().pointerCapture()))
                    return false;
                const GumpScreen& screen = gumpScreen();
                const std::string off = test::partOffScreen(*chooser, screen.width, screen.height);
                say(std::string("the amount chooser at the ") + point.name + ": "
                    + (off.empty() ? "whole on the screen" : off));
                return true;
            });
        // A right click closes it and lifts nothing.
        step("the amount chooser closed",
            [this] {
                int32_t x = 0;
                int32_t y = 0;
                for (CGump* gump : openedSinceStart()) {
                    if (gump->is(GumpKind::StackGump) && pointTaking(*gump, x, y))
                        rightClick(x, y);
                }
            },
            [this] {
                const std::vector<CGump*> opened = openedSinceStart();
                return std::none_of(opened.begin(), opened.end(), [](CGump* gump) { return gump->is(GumpKind::StackGump); })
                    && findItemBySerial(kStack) != nullptr;
            });
    }

    void addMenubarStep(int32_t index)
    {
        step(kMenubarButtons[index],
            [this, index] {
                closeOpenedSinceStart();
                auto* bar = static_cast<Menubar*>(gumpManager().menubar);
                clickMiddleOf(isValidGump(bar) ? bar->button(index) : nullptr);
                acted();
            },
            [this, index] {
                if (!answered())
                    return false;
                say(std::string("the menubar's ") + kMenubarButtons[index] + " button: " + openedLine());
                return true;
            });
    }

    void addMacroStep(int32_t index)
    {
        const std::string name(macro::windowName(index));
        m_macroNames.push_back(name);
        step(m_macroNames.back().c_str(),
            [this, index] {
                closeOpenedSinceStart();
                int32_t x = 0;
                int32_t y = 0;
                edgePointOnScreen(kEdgePoints[size_t(index) % std::size(kEdgePoints)], x, y);
                moveTo(x, y);
                const MacroKey key = macroKeyOf(index);
                const uint32_t keyData
                    = 1u | (uint32_t(key.scanCode) << 16) | (key.alt ? platform::kKeyDataAltHeld : 0);
                post({ platform::MessageKind::KeyDown, key.virtualKey, keyData, 0, 0 });
                post({ platform::MessageKind::KeyUp, key.virtualKey, keyData | (3u << 30), 0, 0 });
                acted();
            },
            [this, index] {
                if (!answered())
                    return false;
                say("the " + std::string(macro::windowName(index)) + " macro: " + openedLine());
                return true;
            });
    }

    // The mahjong board's score chooser at an edge point: the board stands
    // with a point of the player's own score area at the point, raised; the
    // area is pressed there and the pointer moved on past the board's
    // threshold towards the screen's middle, and let go.
    void addScoreChooserSteps(const EdgePoint& point)
    {
        // The board is moved with the score area's side or corner that
        // faces the edge at the point; its panel follows it at the next
        // updates.
        step("the board moved",
            [this, &point] {
                closeOpenedSinceStart();
                mahjong::MahjongBoardGump* board = mahjong::openMahjongBoardGump();
                if (!board)
                    return;
                board->bringToFront(false);
                int32_t x = 0;
                int32_t y = 0;
                edgePointOnScreen(point, x, y);
                int32_t left = INT32_MAX;
                int32_t top = INT32_MAX;
                int32_t right = -1;
                int32_t bottom = -1;
                for (int32_t localY = 0; localY < board->height(); ++localY) {
                    for (int32_t localX = 0; localX < board->width(); ++localX) {
                        if (!board->isInOwnScoreArea(localX, localY))
                            continue;
                        left = std::min(left, localX);
                        top = std::min(top, localY);
                        right = std::max(right, localX);
                        bottom = std::max(bottom, localY);
                    }
                }
                if (right < 0)
                    return;
                const int32_t areaX = point.across == 0 ? left : point.across == 1 ? (left + right) / 2 : right;
                const int32_t areaY = point.down == 0 ? top : point.down == 1 ? (top + bottom) / 2 : bottom;
                board->moveTo(x - areaX, y - areaY, true, nullptr, false);
            },
            [this] { return settled(true); });
        // The area is pressed at its visible point nearest to the edge point
        // (the board's own parts and the menubar may hide some of it).
        step(point.name,
            [this, &point] {
                mahjong::MahjongBoardGump* board = mahjong::openMahjongBoardGump();
                if (!board)
                    return;
                int32_t x = 0;
                int32_t y = 0;
                edgePointOnScreen(point, x, y);
                if (!nearestPointTaking(*board, x, y, [board](int32_t localX, int32_t localY) {
                        return board->isInOwnScoreArea(localX, localY);
                    })) {
                    say(std::string("the score area at the ") + point.name + " lies under other windows");
                    return;
                }
                const int32_t toX = x + (point.across == 2 ? -kDragBy : kDragBy);
                const int32_t toY = y + (point.down == 2 ? -kDragBy : kDragBy);
                test::dragAt(window(), x, y, (x + toX) / 2, (y + toY) / 2, toX, toY);
            },
            [this, &point] {
                mahjong::MahjongBoardGump* board = mahjong::openMahjongBoardGump();
                CGump* chooser = board ? board->scoreChooser() : nullptr;
                if (!settled(chooser && !service<GumpPointer>().pointerCapture()))
                    return false;
                const GumpScreen& screen = gumpScreen();
                const std::string off = test::partOffScreen(*chooser, screen.width, screen.height);
                say(std::string("the score chooser at the ") + point.name + ": "
                    + (off.empty() ? "whole on the screen" : off));
                return true;
            });
        step("the score chooser closed",
            [this] {
                mahjong::MahjongBoardGump* board = mahjong::openMahjongBoardGump();
                CGump* chooser = board ? board->scoreChooser() : nullptr;
                int32_t x = 0;
                int32_t y = 0;
                if (chooser && pointTaking(*chooser, x, y))
                    rightClick(x, y);
            },
            [] {
                mahjong::MahjongBoardGump* board = mahjong::openMahjongBoardGump();
                return board && !board->scoreChooser();
            });
    }

    void addSteps() override
    {
        addOpenBackpackSteps();
        step("the stack in the backpack", [this] { type("coins\r"); },
            [this] {
                int32_t x = 0;
                int32_t y = 0;
                return settled(test::backpackItemPoint(kStack, x, y));
            });
        step("the walk begins", nullptr, [this] {
            const GumpScreen& screen = gumpScreen();
            say("the screen: " + std::to_string(screen.width) + "x" + std::to_string(screen.height));
            for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
                m_before.emplace_back(gump);
            return true;
        });
        for (const EdgePoint& point : kEdgePoints)
            addStackSteps(point);
        for (int32_t index = 0; index < Menubar::kButtonCount; ++index)
            addMenubarStep(index);
        m_macroNames.reserve(size_t(macro::kWindowNameCount));
        for (int32_t index = 0; index < macro::kWindowNameCount; ++index)
            addMacroStep(index);
        // The mahjong table beside the house seats the player; the board
        // stays for the score chooser's steps. The backpack's window is put
        // aside from the world first.
        step("the mahjong table",
            [this] {
                closeOpenedSinceStart();
                if (ContainerGump* pack = test::sceneBackpackWindow()) {
                    const GumpScreen& screen = gumpScreen();
                    pack->moveTo(screen.width - 60, screen.height - 60, true, nullptr, false);
                }
                int32_t x = 0;
                int32_t y = 0;
                findOnScreen(test::kStageMahjongTable, x, y);
                doubleClick(x, y);
            },
            [this] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                if (!settled(table && table->ownSeat() && mahjong::openMahjongBoardGump()))
                    return false;
                // The board and its top-level parts (its panel, its log)
                // stay: closing a part of the board closes the board.
                for (CGump* gump : openedSinceStart())
                    m_before.emplace_back(gump);
                return true;
            });
        for (const EdgePoint& point : kEdgePoints)
            addScoreChooserSteps(point);
        addQuitStep();
    }

    std::vector<GumpHandle> m_before;
    std::vector<std::string> m_macroNames;
    uint32_t m_actedAt = 0;
    size_t m_lastCount = SIZE_MAX;
};

struct DisplayCase {
    const char* name;
    int32_t width;
    int32_t height;
};
void PrintTo(const DisplayCase& row, std::ostream* out) { *out << row.name; }

class HeadlessPlayerOpened : public app_test::HeadlessClientTest, public testing::WithParamInterface<DisplayCase> {
protected:
    HeadlessPlayerOpened()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", macroFile());
    }

    [[noreturn]] void play()
    {
        PlayerOpens::s_displayWidth = GetParam().width;
        PlayerOpens::s_displayHeight = GetParam().height;
        test::StageWorld stage(test::stagePartsWithCue(kStackWord, [](test::StageWorld&) {
            return std::vector<test::WirePacket> { test::containerItemPacket(fixture::kSceneBackpackSerial,
                { kStack, fixture::kSampleCoinGraphic, kStackAmount, 100, 60 }, 0) };
        }));
        StageLog log;
        PlayerOpens session(stage, log);
        app_test::playStageScenarioWithMessenger(client.path(), stage, log, session);
    }

    // Every window of the walk whole on the screen.
    static std::string everyWindowWhole()
    {
        std::string lines = "the screen: [0-9]+x[0-9]+\n";
        for (const EdgePoint& point : kEdgePoints)
            lines += std::string("the amount chooser at the ") + point.name + ": whole on the screen\n";
        const std::string opened = "(nothing opened|([^:;\n]+ whole on the screen; )+)\n";
        for (const char* button : kMenubarButtons)
            lines += std::string("the menubar's ") + button + " button: " + opened;
        for (int32_t index = 0; index < macro::kWindowNameCount; ++index)
            lines += "the " + std::string(macro::windowName(index)) + " macro: " + opened;
        for (const EdgePoint& point : kEdgePoints)
            lines += std::string("the score chooser at the ") + point.name + ": whole on the screen\n";
        return lines;
    }
};

// Every kind of the factory's table says which rows of the walk open it, or
// why none does.
TEST(PlayerOpenedWindows, EveryFactoryKindNamesItsOpenerOrWhyNone)
{
    for (const NamedGumpKind& named : kNamedGumpKinds) {
        const auto row = std::find_if(std::begin(kFactoryKindOpeners), std::end(kFactoryKindOpeners),
            [&named](const FactoryKindOpener& opener) { return opener.kind == named.kind; });
        EXPECT_NE(row, std::end(kFactoryKindOpeners)) << named.name;
    }
}

TEST_P(HeadlessPlayerOpened, EveryWindowThePlayerOpensNearAnEdgeOpensWholeOnTheScreen)
{
    EXPECT_EXIT(play(), ::testing::ExitedWithCode(0), everyWindowWhole() + "$");
}

INSTANTIATE_TEST_SUITE_P(Displays, HeadlessPlayerOpened,
    testing::Values(DisplayCase { "SmallestWindow", 640, 480 }, DisplayCase { "ReadmeDesktop", 1024, 768 }),
    [](const testing::TestParamInfo<DisplayCase>& row) { return std::string(row.param.name); });

} // namespace player_opened
} // namespace
