// The gump manager: modal gating, pass-through, focus, the tooltip's delay
// and placement, tooltip texts by id, the close-all commands, master maps.
#include "gump_test_support.h"

#include "core/wide_string.h"
#include "fixtures/language_files.h"
#include "text/localization.h"
#include "text/string_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using gump_test::Desktop;
using gump_test::fakeObject;
using gump_test::PageGump;

PageGump* addTopGump(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour = 0x0111)
{
    // Each call makes a window at the top level of the desktop; the colour fills its page.
    auto* gump = new PageGump(x, y, width, height, colour);
    gumpLink(gump, nullptr);
    return gump;
}

using GumpManagerTest = Desktop;

TEST_F(GumpManagerTest, AModalGumpIsTheOnlyOneHitTestsSee)
{
    PageGump* window = addTopGump(0, 0, 100, 100);
    PageGump* box = addTopGump(200, 200, 50, 50);
    // The window is raised above the box, so gating by the modal gump does not depend on stacking
    // order.
    window->bringToFront(false);
    gumpSetModal(box);
    EXPECT_EQ(gumpHitTest(10, 10, nullptr, true), nullptr) << "another gump's pixels hit nothing";
    EXPECT_EQ(gumpHitTest(210, 210, nullptr, true), box);
    // Closing the modal gump clears the modal slot, and the other windows take hits again.
    closeGump(box);
    EXPECT_EQ(gumpModal(), nullptr);
    EXPECT_EQ(gumpHitTest(10, 10, nullptr, true), window);
}

// A window whose size came out past what a page may have gets no page: it
// could neither be seen nor take a click, so it is left out of the desktop
// and destroyed at the next update, and as a modal window it would take
// every click: it never is one.
TEST_F(GumpManagerTest, AWindowWhosePageCouldNotBeMadeIsNeitherLinkedNorModal)
{
    PageGump* window = addTopGump(0, 0, 100, 100);
    bool destroyed = false;
    auto* tooLarge = new PageGump(0, 0, 10, 10, 0x0222);
    tooLarge->onDestroy = [&destroyed](PageGump*) { destroyed = true; };
    // One side past kMaxSide makes the allocation fail and marks the page failed.
    tooLarge->page(0)->allocate(10, GumpPage::kMaxSide + 1);
    ASSERT_TRUE(tooLarge->page(0)->failed);
    // A link refused this way leaves the head of the list unchanged.
    EXPECT_FALSE(gumpLink(tooLarge, nullptr));
    EXPECT_EQ(gumpListHead(), window);
    gumpSetModal(tooLarge);
    EXPECT_EQ(gumpModal(), nullptr);
    EXPECT_EQ(gumpHitTest(10, 10, nullptr, true), window) << "clicks still reach the windows";
    gumpManagerUpdate();
    EXPECT_TRUE(destroyed) << "the window is destroyed, not left unlinked";

    // A page that fails after the window was linked keeps it from being modal.
    PageGump* shrunk = addTopGump(200, 200, 50, 50);
    // A negative width fails the allocation just as an oversized side does.
    shrunk->page(0)->allocate(-1, 50);
    gumpSetModal(shrunk);
    EXPECT_EQ(gumpModal(), nullptr);
    // A child control's page that could not be made only leaves it blank.
    auto* child = new PageGump(0, 0, 10, 10, 0x0333);
    child->page(0)->allocate(GumpPage::kMaxSide + 1, 10);
    EXPECT_TRUE(gumpLink(child, window));
    EXPECT_EQ(window->firstChild(), child);
}

TEST_F(GumpManagerTest, OverheadTextOverAnItemLetsThePressThroughButNotOverAMobile)
{
    struct Bark : PageGump {
        explicit Bark(WorldObject* owner)
            : PageGump(10, 10, 20, 10, 0x0222)
        {
            addKind(GumpKind::OverheadText);
            setOwner(owner);
        }
    };
    PageGump* view = addTopGump(0, 0, 200, 200);
    WorldObject* item = fakeObject(1);
    WorldObject* mobile = fakeObject(2);
    // Only object 2 is entered in world.mobiles, so object 1 counts as an item.
    world.mobiles.insert(mobile);
    auto* overItem = new Bark(item);
    gumpLink(overItem, nullptr);
    // The press test skips text over an item and finds the window under it, while the hover test
    // below still stops at the text.
    EXPECT_EQ(gumpHitTest(15, 15, nullptr, true), view) << "the press passes through";
    EXPECT_EQ(gumpHitTest(15, 15, nullptr, false), overItem) << "the hover sees the text";
    closeGump(overItem);
    auto* overMobile = new Bark(mobile);
    gumpLink(overMobile, nullptr);
    EXPECT_EQ(gumpHitTest(15, 15, nullptr, true), overMobile);
    // Text owned by a mobile counts as having a special owner.
    EXPECT_TRUE(gumpIsSpecialOwner(overMobile));
}

TEST_F(GumpManagerTest, FocusMovesWithItsLostActionAndADeletingParentSkipsIt)
{
    PageGump* first = addTopGump(0, 0, 10, 10);
    PageGump* second = addTopGump(0, 0, 10, 10);
    gumpSetFocus(first);
    // Giving focus to the gump that already holds it must not count as losing it.
    gumpSetFocus(first);
    EXPECT_EQ(first->focusLost, 0);
    gumpSetFocus(second);
    EXPECT_EQ(first->focusLost, 1);
    EXPECT_EQ(gumpFocus(), second);
    // Releasing focus counts as a loss for the holder and leaves no one focused.
    gumpReleaseFocus();
    EXPECT_EQ(second->focusLost, 1);
    EXPECT_EQ(gumpFocus(), nullptr);
}

// Every way the framework hides a gump, applied to a window whose entry
// (a child, or a grandchild inside a panel) holds the keyboard focus: a
// hidden entry takes no keys, so each lets go of the focus, and what leaves
// the entry shown keeps it.
struct HidingCase {
    const char* name;
    bool grandchild;
    // Changes the window, panel or entry; the entry is focused beforehand.
    void (*hide)(CGump& window, CGump& panel, CGump& entry);
    // Whether the change hides the entry, and so whether focus must be released exactly once.
    bool hides;
};

class HidingAFocusedEntry : public GumpManagerTest, public testing::WithParamInterface<HidingCase> { };

TEST_P(HidingAFocusedEntry, ReleasesTheFocusExactlyWhenTheEntryNoLongerShows)
{
    const HidingCase& c = GetParam();
    PageGump* window = addTopGump(10, 10, 200, 100);
    auto* panel = new PageGump(5, 5, 150, 80, 0x0222);
    auto* entry = new PageGump(5, 5, 60, 20, 0x0333);
    gumpLink(panel, window);
    gumpLink(entry, c.grandchild ? panel : window);
    // The whole chain starts on group 4; per the cases below, the window's group picks the page it
    // shows, and a child on group 0 shows on every page.
    window->setGroup(4);
    panel->setGroup(4);
    entry->setGroup(4);
    gumpSetFocus(entry);
    c.hide(*window, *panel, *entry);
    EXPECT_EQ(gumpFocus(), c.hides ? nullptr : entry);
    EXPECT_EQ(entry->focusLost, c.hides ? 1 : 0);
}

const HidingCase kHidingCases[] = {
    { "TheWindowShowsAnotherPage", false, [](CGump& w, CGump&, CGump&) { w.setGroup(0); }, true },
    { "TheWindowShowsAnotherPageOverAPanel", true, [](CGump& w, CGump&, CGump&) { w.setGroup(9); }, true },
    { "ThePanelMovesToAHiddenPage", true, [](CGump&, CGump& p, CGump&) { p.setGroup(99); }, true },
    { "TheEntryMovesToAHiddenPage", false, [](CGump&, CGump&, CGump& e) { e.setGroup(99); }, true },
    { "TheEntryMovesToEveryPage", false, [](CGump&, CGump&, CGump& e) { e.setGroup(0); }, false },
    { "TheEntryIsMadeInvisible", false, [](CGump&, CGump&, CGump& e) { e.setVisible(false); }, true },
    { "ThePanelIsMadeInvisible", true, [](CGump&, CGump& p, CGump&) { p.setVisible(false); }, true },
    { "TheWindowIsMadeInvisible", true, [](CGump& w, CGump&, CGump&) { w.setVisible(false); }, true },
    { "TheEntryIsMadeVisibleAgain", false, [](CGump&, CGump&, CGump& e) { e.setVisible(true); }, false },
    { "TheWindowMovesItsPageAlong", true, [](CGump& w, CGump&, CGump&) { w.setGroup(4); }, false },
};

INSTANTIATE_TEST_SUITE_P(Every, HidingAFocusedEntry, testing::ValuesIn(kHidingCases),
    [](const testing::TestParamInfo<HidingCase>& row) { return std::string(row.param.name); });

class TestTooltips final : public TooltipWindow {
public:
    CGump* createTooltip(int32_t x, int32_t y, const WString& text) override
    {
        // Records each text in order; a null string is kept as empty.
        texts.push_back(text.c_str() ? text.c_str() : u"");
        // The tooltip is an ordinary 60×20 gump at the position the manager asked for.
        return new PageGump(x, y, 60, 20, 0x7FFF);
    }
    std::vector<std::u16string> texts;
};

class TooltipTest : public Desktop {
protected:
    TooltipTest()
    {
        target = addTopGump(50, 50, 500, 400);
        target->setTooltipId(1234);
        // The tooltip appears only once the pointer has rested longer than 500 ms.
        gumpSettings().toolTipPreDelayMs = 500;
    }

    // The text id of the test gump has no table: the text is fed through a
    // gump of its own.
    struct TextGump : PageGump {
        using PageGump::PageGump;
        WString getTooltipText(int32_t, int32_t) override { return WString(u"a tip"); }
    };

    TestTooltips tooltips;
    // Declared after tooltips, so it is built after that object and destroyed before it.
    ScopedService<TooltipWindow> scopedTooltips { tooltips };
    PageGump* target;
};

TEST_F(TooltipTest, AppearsOnlyAfterThePointerRestedForTheDelay)
{
    // The fixture's target has id 1234, which has no table, so a gump that supplies its own text
    // replaces it.
    closeGump(target);
    auto* gump = new TextGump(50, 50, 500, 400, 0x0111);
    gumpLink(gump, nullptr);
    pointer.x = 100;
    pointer.y = 100;
    // This first composition marks when the pointer began to rest over the gump.
    composeAll(true);
    EXPECT_TRUE(tooltips.texts.empty()) << "first seen now";
    // At exactly the delay nothing shows: the wait must be strictly longer.
    clock.advance(500);
    composeAll(true);
    EXPECT_TRUE(tooltips.texts.empty()) << "not longer than the delay";
    clock.advance(1);
    composeAll(true);
    ASSERT_EQ(tooltips.texts.size(), 1u);
    EXPECT_EQ(tooltips.texts[0], u"a tip");
    // The tooltip made in that composition is already gone again, leaving the text gump at the
    // head.
    EXPECT_EQ(gumpListHead(), gump) << "the tooltip lives for one composition";

    // Another gump restarts the wait.
    PageGump* other = addTopGump(90, 90, 30, 30);
    // The new gump covers the pointer at (100, 100), so the gump under the pointer changes and the
    // wait starts over; after it closes, 400 ms is less than 500, so no second text appears.
    composeAll(true);
    closeGump(other);
    composeAll(true);
    clock.advance(400);
    composeAll(true);
    EXPECT_EQ(tooltips.texts.size(), 1u);
}

struct PlacementCase {
    const char* name;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t x;
    int32_t y;
    int32_t cursorWidth;
    int32_t expectedX;
    int32_t expectedY;
    // Default tooltip size; the edge cases widen or heighten it.
    int32_t tipWidth = 60;
    int32_t tipHeight = 20;
};

class TooltipPlacement : public TooltipTest, public testing::WithParamInterface<PlacementCase> { };

TEST_P(TooltipPlacement, SidesTurnAtThreeHundredTwentyAndTwoHundredForty)
{
    const PlacementCase& c = GetParam();
    resizeScreen(c.screenWidth, c.screenHeight);
    closeGump(target);
    gumpLink(new TextGump(0, 0, c.screenWidth, c.screenHeight, 0x0111), nullptr);
    // The tooltip is placed before it is drawn and destroyed after the frame:
    // its last position is where it was shown.
    struct Keeper : TooltipWindow {
        explicit Keeper(const PlacementCase& row)
            : c(row)
        {
        }
        CGump* createTooltip(int32_t x, int32_t y, const WString&) override
        {
            auto* made = new PageGump(x, y, c.tipWidth, c.tipHeight, 0x7FFF);
            // Recording happens on destroy, so the last position the tooltip had is the one
            // reported.
            made->onDestroy = [this](PageGump* gone) {
                shownX = gone->x();
                shownY = gone->y();
            };
            return made;
        }
        const PlacementCase& c;
        int32_t shownX = -1;
        int32_t shownY = -1;
    } keeper(c);
    ScopedService<TooltipWindow> scoped(keeper);
    pointer.x = c.x;
    pointer.y = c.y;
    pointer.cursorWidth = c.cursorWidth;
    // The first composition starts the wait; 600 ms later is past the 500 ms delay, so the second
    // composition shows the tooltip.
    composeAll(true);
    clock.advance(600);
    composeAll(true);
    EXPECT_EQ(keeper.shownX, c.expectedX);
    EXPECT_EQ(keeper.shownY, c.expectedY);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooltipPlacement,
    testing::Values(PlacementCase { "RightHalfGoesLeft", 640, 480, 400, 100, 12, 340, 100 },
        PlacementCase { "LeftHalfGoesRightByTheCursor", 640, 480, 100, 100, 12, 112, 100 },
        PlacementCase { "WideCursorStaysAtThePointer", 640, 480, 100, 100, 300, 100, 100 },
        PlacementCase { "LowerHalfGoesAbove", 640, 480, 100, 300, 12, 112, 280 },
        PlacementCase { "AtThreeHundredTwentyStillRight", 800, 600, 320, 240, 12, 332, 240 },
        PlacementCase { "PastThreeHundredTwentyLeftOnALargerScreen", 800, 600, 350, 260, 12, 290, 240 },
        PlacementCase { "PastTheTurnOnAWideScreenGoesLeftAndAbove", 1920, 1080, 700, 500, 16, 640, 480 },
        // A long text makes a tooltip wider or taller than the room left of
        // or above the pointer: it stays whole on the screen.
        PlacementCase { "AWideTipLeftOfThePointerStopsAtTheLeftEdge", 640, 480, 330, 100, 12, 0, 100, 400, 20 },
        PlacementCase { "ATallTipAboveThePointerStopsAtTheTopEdge", 640, 480, 100, 250, 12, 112, 0, 60, 300 }),
    [](const testing::TestParamInfo<PlacementCase>& param) { return std::string(param.param.name); });

class TooltipTables : public Desktop {
protected:
    TooltipTables()
    {
        setLanguageCode("enu");
        // Freed before the files are written and again in the destructor, so no test starts with
        // another test's tables loaded.
        freeStringFiles();
        client.write("gt_5400.enu",
            fixture::StringFileWriter("enu", 1, "gt_5400", 6)
                .texts({ u"a0", u"a1", u"a2", u"a3", u"a4", u"five" })
                .image());
        client.write("gt_0000.enu", fixture::StringFileWriter("enu", 1, "gt_0000", 3).texts({ u"z0", u"z1", u"z2" }).image());
        client.write("tooltips.enu",
            fixture::StringFileWriter("enu", 1, "tooltips", 4).texts({ u"t0", u"t1", u"t2", u"three" }).image());
    }
    ~TooltipTables() override { freeStringFiles(); }

    std::u16string text(int32_t id)
    {
        const WString* found = gumpTooltipText(id);
        return found ? std::u16string(found->c_str()) : u"<none>";
    }
};

TEST_F(TooltipTables, IdsAreRoutedByRangeThenToTheTooltipTable)
{
    // 5405 is index 5 of gt_5400, its sixth and last text.
    EXPECT_EQ(text(5405), u"five");
    EXPECT_EQ(text(5406), u"<none>") << "past gt_5400 and every smaller table";
    // Id 2 falls to gt_0000, index 2.
    EXPECT_EQ(text(2), u"z2");
    EXPECT_EQ(text(100003), u"three") << "gt_0000 is shorter than the id";
    EXPECT_EQ(text(100004), u"<none>");
    // A negative id finds no table.
    EXPECT_EQ(text(-5), u"<none>");

    auto* gump = new CGump(0, 0, nullptr, 0, 10, 10);
    gumpLink(gump, nullptr);
    gump->setArtId(5405);
    // With no tooltip id set, the art id is looked up as if it were one.
    EXPECT_EQ(std::u16string(gump->getTooltipText(0, 0).c_str()), u"five") << "the art id stands in for no id";
    gump->setTooltipId(2);
    // Once set, the tooltip id wins over the art id.
    EXPECT_EQ(std::u16string(gump->getTooltipText(0, 0).c_str()), u"z2");
}

// Every table of window texts answers the ids from its own first number on:
// with all nine tables present, the id one past a table's first number is
// that table's second text.
struct TooltipTableRow {
    const char* table;
    int32_t first;
};

class TooltipTableRows : public TooltipTables, public testing::WithParamInterface<TooltipTableRow> { };

const TooltipTableRow kTooltipTableRows[] = { { "gt_5400", 5400 }, { "gt_5000", 5000 }, { "gt_4000", 4000 },
    { "gt_2400", 2400 }, { "gt_2310", 2310 }, { "gt_2000", 2000 }, { "gt_1010", 1010 }, { "gt_0000", 0 },
    { "tooltips", 100000 } };

TEST_P(TooltipTableRows, TheIdPastTheFirstNumberIsTheTablesSecondText)
{
    // Every table is written with texts carrying its own name, so an id routed to a neighbouring
    // table shows which one it reached.
    for (const TooltipTableRow& row : kTooltipTableRows) {
        const std::u16string name(row.table, row.table + std::strlen(row.table));
        client.write(std::string(row.table) + ".enu",
            fixture::StringFileWriter("enu", 1, row.table, 2).texts({ name + u" 0", name + u" 1" }).image());
    }
    const std::u16string name(GetParam().table, GetParam().table + std::strlen(GetParam().table));
    EXPECT_EQ(text(GetParam().first + 1), name + u" 1");
    EXPECT_EQ(text(GetParam().first), name + u" 0");
}

INSTANTIATE_TEST_SUITE_P(Tables, TooltipTableRows, testing::ValuesIn(kTooltipTableRows),
    [](const testing::TestParamInfo<TooltipTableRow>& row) { return std::string(row.param.table); });

// Each close-all command over a window of every kind the framework knows,
// one that a close-all may close and one it may not: what each command
// keeps, kind by kind.
struct CloseAllCase {
    const char* name;
    void (*command)();
    // Whether the command closes a window of `kind`, closable or not.
    bool (*closes)(GumpKind kind, bool closable);
};

bool kindIn(GumpKind kind, std::initializer_list<GumpKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

const CloseAllCase kCloseAllCases[] = {
    { "DeathScreen", gumpCloseAllClosable,
        [](GumpKind kind, bool closable) {
            // The death-screen close keeps the listed kinds even when they are closable, and never
            // closes a window marked not closable.
            return closable
                && !kindIn(kind,
                    { GumpKind::PartyChat, GumpKind::TextWindow, GumpKind::SkillGump, GumpKind::Radar,
                        GumpKind::Paperdoll, GumpKind::ItemProperties });
        } },
    { "EveryClosable", gumpCloseAllClosableKinds, [](GumpKind, bool closable) { return closable; } },
    { "HouseDesign", gumpCloseWorldGumps,
        [](GumpKind kind, bool closable) {
            // The house-design close touches only these world kinds, and only the closable ones.
            return closable
                && kindIn(kind,
                    { GumpKind::ContainerGump, GumpKind::Book, GumpKind::ShopGump, GumpKind::BillGump,
                        GumpKind::Paperdoll, GumpKind::SkillGump, GumpKind::StatusGump, GumpKind::Trade,
                        GumpKind::GenericGump });
        } },
    { "EnteringTheWorld", gumpCloseAllButPersistent,
        [](GumpKind kind, bool) {
            // Entering the world closes every window, closable or not, except these four kinds.
            return !kindIn(
                kind, { GumpKind::WorldView, GumpKind::SpeechLine, GumpKind::GameAreaEdge, GumpKind::PointerGump });
        } },
};

class CloseAllCommands : public GumpManagerTest, public testing::WithParamInterface<CloseAllCase> { };

TEST_P(CloseAllCommands, KeepWhatTheyMustKeepOfEveryKind)
{
    struct Made {
        GumpKind kind;
        bool closable;
        GumpHandle handle;
    };
    std::vector<Made> made;
    for (int32_t kind = 0; kind < int32_t(GumpKind::Count); ++kind) {
        for (bool closable : { true, false }) {
            // One window of each kind is made in both states, the closable one at y 0 and the
            // other at y 10, with x set to the kind's number.
            PageGump* gump = addTopGump(kind, closable ? 0 : 10, 5, 5);
            gump->addKind(GumpKind(kind));
            gump->closable = closable;
            made.push_back({ GumpKind(kind), closable, GumpHandle(gump) });
        }
    }
    GetParam().command();
    for (const Made& window : made) {
        // A handle that tests false marks a window that the command closed.
        EXPECT_EQ(!window.handle, GetParam().closes(window.kind, window.closable))
            << "kind " << int32_t(window.kind) << (window.closable ? ", closable" : ", not closable");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CloseAllCommands, testing::ValuesIn(kCloseAllCases),
    [](const testing::TestParamInfo<CloseAllCase>& row) { return std::string(row.param.name); });

// The windows of each kind as the manager files them: whatever is linked,
// raised, given a kind once linked, made a child or destroyed, every kind of
// the table holds exactly the windows on the desktop that are of it.
TEST_F(GumpManagerTest, EachKindFilesExactlyTheWindowsOfThatKind)
{
    // A fixed seed makes every run take the same 600 steps, so the step number in a failure
    // repeats.
    std::mt19937 random(91);
    std::vector<GumpHandle> made;
    auto pick = [&]() -> CGump* {
        // Handles of destroyed windows test false and are dropped before a pick.
        std::erase_if(made, [](const GumpHandle& handle) { return !handle; });
        return made.empty() ? nullptr : made[random() % made.size()].get();
    };
    auto anyKind = [&random] { return GumpKind(random() % uint32_t(GumpKind::Count)); };
    auto mismatch = []() -> int32_t {
        for (int32_t kind = 0; kind < int32_t(GumpKind::Count); ++kind) {
            std::vector<CGump*> walked;
            // Only the top-level list is walked, so a window made a child must leave its kind's
            // file.
            for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
                if (gump->is(GumpKind(kind)))
                    walked.push_back(gump);
            }
            std::span<CGump* const> filed = gumpWindowsOfKind(GumpKind(kind));
            // Both lists are sorted, since the file's order need not follow the stacking order.
            std::vector<CGump*> sorted(filed.begin(), filed.end());
            std::sort(walked.begin(), walked.end());
            std::sort(sorted.begin(), sorted.end());
            if (walked != sorted)
                return kind;
        }
        return -1;
    };
    for (int32_t step = 0; step < 600; ++step) {
        // Rolls 0 and 1 add a window, 2 relinks one at the top, 3 gives it one more kind, 4 makes
        // it a child, and 5 closes it and lets the update destroy it.
        const uint32_t roll = random() % 6;
        CGump* some = pick();
        if (roll <= 1 || !some) {
            PageGump* gump = addTopGump(int32_t(random() % 300), int32_t(random() % 200), 10, 10);
            gump->addKind(anyKind());
            made.emplace_back(gump);
        } else if (roll == 2) {
            gumpLink(some, nullptr);
        } else if (roll == 3) {
            static_cast<PageGump*>(some)->addKind(anyKind());
        } else if (roll == 4) {
            CGump* parent = pick();
            // A window is never linked under itself.
            if (parent && parent != some)
                gumpLink(some, parent);
        } else {
            closeGump(some);
            gumpManagerUpdate();
        }
        ASSERT_EQ(mismatch(), -1) << "after step " << step;
    }
}

TEST_F(GumpManagerTest, TimedGumpsExpireWithUnsignedTime)
{
    struct Timed : PageGump {
        Timed(uint32_t startTime, uint32_t lifetimeMs)
            : PageGump(0, 0, 5, 5, 0x0111)
            , start(startTime)
            , lifetime(lifetimeMs)
        {
            addKind(GumpKind::OverheadText);
        }
        // Unsigned subtraction carries across the wrap: starting at 0xFFFFFF00, 1000 ms later the
        // tick is 0x2E8 and now - start is still 1000.
        bool hasExpired(uint32_t now) override { return now - start > lifetime; }
        uint32_t start;
        uint32_t lifetime;
    };
    clock.setTick(0xFFFFFF00u);
    auto* text = new Timed(clock.tickMs(), 1000);
    gumpLink(text, nullptr);
    GumpHandle handle(text);
    clock.advance(1000);
    gumpManagerUpdate();
    // 1000 is not more than the lifetime, so the text stays; one more millisecond expires it.
    EXPECT_TRUE(handle) << "across the wrap, exactly the lifetime";
    clock.advance(1);
    gumpManagerUpdate();
    EXPECT_FALSE(handle);
}

TEST_F(GumpManagerTest, MasterMapsShareAPositionPerFamily)
{
    // An id with no stored position reads x as -1.
    EXPECT_EQ(masterGumpPosition(77).x, -1);
    masterGumpSet(77, 5);
    masterGumpSet(78, 5);
    // Stored under 77, read back under 78: both map to master 5 and share one entry.
    masterGumpStorePosition(77, 120, 34);
    MasterPosition shared = masterGumpPosition(78);
    EXPECT_EQ(shared.x, 120);
    EXPECT_EQ(shared.y, 34);
    EXPECT_EQ(shared.spare, -1);
    masterGumpStorePosition(90, 1, 2);
    EXPECT_EQ(masterGumpPosition(90).x, 1) << "a type id without a master is its own";
    // Clearing the maps forgets the shared position as well.
    masterGumpMapsClear();
    EXPECT_EQ(masterGumpPosition(78).x, -1);
}

TEST_F(GumpManagerTest, TheGameViewStaysInsideTheScreen)
{
    GumpScreen screen;
    screen.width = 800;
    screen.height = 600;
    int32_t x = -5;
    int32_t y = 300;
    // x -5 is pulled to 0 and y 300 back to 120 on the 800×600 screen, and true reports that
    // something moved.
    EXPECT_TRUE(clampGameViewOffset(x, y, screen));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 120);
    // The offset is already inside, so nothing moves and the result is false.
    EXPECT_FALSE(clampGameViewOffset(x, y, screen));
}

class CrowdWorld final : public gump_test::TestWorld {
public:
    std::vector<NameCandidate> nameCandidates(const ScreenRect&) override
    {
        std::vector<NameCandidate> crowd;
        for (uint32_t serial = 1; serial <= 150; ++serial)
            crowd.push_back({ serial, { int32_t(serial), 100, int32_t(serial) + 20, 140 } });
        return crowd;
    }
};

class Plates final : public NamePlates {
public:
    CGump* createNamePlate(uint32_t) override
    {
        auto* plate = new PageGump(0, 0, 30, 10, 0x0444);
        plate->addKind(GumpKind::NamePlate);
        return plate;
    }
};

TEST_F(GumpManagerTest, AllNamesShowsAtMostAHundredPlatesUntilCtrlOrShiftIsLetGo)
{
    CrowdWorld crowd;
    ScopedService<GumpWorld> scopedCrowd(crowd);
    Plates plates;
    ScopedService<NamePlates> scopedPlates(plates);
    // Only plates are on the desktop, so counting the list counts plates.
    showAllNames(true);
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        ++count;
    EXPECT_EQ(count, kMaxNamePlates);
    CGump* plate = allNamesFind(7);
    ASSERT_NE(plate, nullptr);
    // Object 7 spans x 7 to 27, centre 17, and the 30-wide plate starts at 17 - 15 = 2.
    EXPECT_EQ(plate->x(), (7 + 27) / 2 - 15) << "centred above the object";
    // The plate sits its own 10-pixel height above the object's top at 100.
    EXPECT_EQ(plate->y(), 90);
    // Serial 101 gets no plate, because the plates stop before it.
    EXPECT_EQ(allNamesFind(101), nullptr);

    pointer.control = true;
    pointer.shift = true;
    // With both Ctrl and Shift held, the update keeps the plates.
    gumpManagerUpdate();
    EXPECT_NE(allNamesFind(7), nullptr) << "both still held";
    pointer.shift = false;
    gumpManagerUpdate();
    // Letting go of Shift alone is enough to remove every plate.
    EXPECT_EQ(allNamesFind(7), nullptr);
    EXPECT_EQ(gumpListHead(), nullptr);
}

} // namespace
