// The skill window over the sample world: opened by the skills request and
// the server's list, kept current by single updates, its lock and use
// buttons, groups made, renamed, filled and deleted, the group editor, the
// skill-change notice, another mobile's list, and the skills packet's
// refusals of bad input.

#include "windows/windows_test_support.h"

#include "data/client_services.h"
#include "data/server_features.h"
#include "data/skill_groups.h"
#include "data/skill_names.h"
#include "data/skill_values.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_skill_art.h"
#include "fixtures/server_packet.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/desktop_services.h"
#include "gump/desktop_file.h"
#include "gump/gump_painters.h"
#include "gump/input_control.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "platform/message_box.h"
#include "support/drawn_pattern.h"
#include "support/gump_kind_rows.h"
#include "support/png_writer.h"
#include "support/shown_picture.h"
#include "text/text_surface.h"
#include "windows/journal.h"
#include "windows/macro_runner.h"
#include "windows/own_character_actions.h"
#include "windows/skill_group_editor.h"
#include "windows/skill_gump.h"
#include "windows/skill_lock_button.h"
#include "windows/skill_packets.h"
#include "windows/skill_window_services.h"
#include "windows/text_window_services.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;
using windows_test::hexOf;

constexpr int32_t kAlchemy = 0;
constexpr int32_t kAnatomy = 1;
constexpr int32_t kHiding = 21;

// One skill entry of a list (number 1-based).
struct ListEntry {
    uint16_t number;
    uint16_t value;
    uint16_t base;
    uint8_t lock;
    uint16_t cap;
};

ServerPacket listPacket(uint8_t type, const std::vector<ListEntry>& entries, bool terminated = true)
{
    ServerPacket packet(0x3A);
    packet.u8(type);
    for (const ListEntry& entry : entries) {
        packet.u16(entry.number).u16(entry.value).u16(entry.base).u8(entry.lock);
        if (type == 2 || type == 3)
            packet.u16(entry.cap);
    }
    if (terminated)
        packet.u16(0);
    return packet;
}

ServerPacket onePacket(uint8_t type, uint16_t skill, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap = 0)
{
    ServerPacket packet(0x3A);
    packet.u8(type).u16(skill).u16(value).u16(base).u8(lock);
    if (type == 0xDF)
        packet.u16(cap);
    return packet;
}

ServerPacket namesPacket(const std::vector<std::string>& names)
{
    ServerPacket packet(0x3A);
    packet.u8(0xFE).u16(uint16_t(names.size()));
    for (const std::string& name : names)
        packet.u8(1).u8(uint8_t(name.size())).text(name, name.size());
    return packet;
}

std::vector<ListEntry> everySkill()
{
    std::vector<ListEntry> entries;
    for (uint16_t number = 1; number <= 55; ++number)
        entries.push_back({ number, uint16_t(number * 10), uint16_t(number * 9), 0, 1000 });
    return entries;
}

class SkillWindows : public windows_test::WindowDesktop {
protected:
    SkillWindows()
    {
        fillWorld();
        skillValues().clear();
        skillGroupTable().reset();
        resetSkillChangeReports();
        setSkillGumpRequested(false);
        loadSkillNames();
    }
    ~SkillWindows() override
    {
        skillValues().clear();
        skillGroupTable().reset();
    }

    void serverSends(const Bytes& packet) { dispatchGamePacket(*currentGameConnection(), packet.data()); }

    // The player asks (the menubar's and the paperdoll's button) and the
    // server answers with its list.
    SkillGump* openPlayerWindow(const std::vector<ListEntry>& entries = everySkill())
    {
        own_actions::requestSkills();
        serverSends(listPacket(2, entries).bytes());
        return playerSkillGump();
    }
    int32_t skillWindowCount() const
    {
        int32_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += gump->is(GumpKind::SkillGump) ? 1 : 0;
        return count;
    }
    // A click on a window point.
    void clickAt(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    // The window y of a row's first pixel row.
    int32_t rowY(SkillGump* window, int32_t row) const
    {
        return SkillGump::kListTop + (row - window->topRow()) * SkillGump::kRowHeight;
    }
    // Scrolls with the window's down button until the row shows; its y.
    int32_t showRow(SkillGump* window, int32_t row)
    {
        while (row >= window->topRow() + window->rowsShown() && row < int32_t(window->rows().size()))
            clickAt(window, 290 + 3, window->height() - 16 - 66 + 3);
        while (row < window->topRow())
            window->scrollRows(-1);
        return rowY(window, row);
    }
    // The newest window of another mobile's skills.
    static SkillGump* newestOtherWindow()
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (gump->is(GumpKind::SkillGump) && static_cast<SkillGump*>(gump)->isReadOnly())
                return static_cast<SkillGump*>(gump);
        return nullptr;
    }
    int32_t rowOf(SkillGump* window, SkillListRow wanted) const
    {
        const std::vector<SkillListRow> rows = window->rows();
        const auto found = std::find(rows.begin(), rows.end(), wanted);
        return found == rows.end() ? -1 : int32_t(found - rows.begin());
    }
    SkillLockButton* lockButtonOf(SkillGump* window, int32_t skill) const
    {
        for (CGump* child = window->firstChild(); child; child = child->next())
            if (child->is(GumpKind::SkillLock) && static_cast<SkillLockButton*>(child)->skill() == skill)
                return static_cast<SkillLockButton*>(child);
        return nullptr;
    }
    std::string lastJournalLine() const
    {
        const auto& entries = journal().entries();
        return entries.empty() ? std::string() : entries.back().narrow;
    }

    SkillWindowServices skillServices;
};

TEST_F(SkillWindows, TheSkillsRequestAndTheServersListOpenThePlayersWindowOnce)
{
    takePackets();
    own_actions::requestSkills();
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]).substr(0, 17), "34 ED ED ED ED 05");
    EXPECT_TRUE(isSkillGumpRequested());
    serverSends(listPacket(2, everySkill()).bytes());
    SkillGump* window = playerSkillGump();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x(), 100);
    EXPECT_EQ(window->y(), 100);
    EXPECT_FALSE(isSkillGumpRequested());
    EXPECT_EQ(skillValues().value[size_t(kHiding)], 220);
    EXPECT_EQ(skillValues().cap[size_t(kHiding)], 1000);

    // A list nobody asked for updates the window without another one.
    serverSends(listPacket(0, { { 1, 77, 70, 2, 0 } }).bytes());
    EXPECT_EQ(skillWindowCount(), 1);
    EXPECT_EQ(skillValues().value[size_t(kAlchemy)], 77);
    EXPECT_EQ(skillValues().value[size_t(kHiding)], 0) << "a type 0 list replaces the whole table";
    EXPECT_EQ(skillValues().cap[size_t(kAlchemy)], 1000);

    // Asked again while open: minimised, it comes back.
    window->minimize();
    own_actions::requestSkills();
    serverSends(listPacket(0, { { 1, 77, 70, 2, 0 } }).bytes());
    EXPECT_EQ(skillWindowCount(), 1);
    EXPECT_FALSE(window->isMinimised());
}

// A list the player asked for that holds something the tables cannot take:
// an entry with a lock state none of the three, or numbered past the table,
// is dropped alone; a list cut short stores nothing. Either way the window
// the player asked for opens at once, with what the tables hold, and the
// request is answered, so no later list opens a window unasked.
struct BadEntryCase {
    const char* name;
    Bytes packet;
    std::array<uint16_t, 3> values; // of alchemy, anatomy and hiding afterwards
};

class BadEntries : public SkillWindows, public testing::WithParamInterface<BadEntryCase> { };

TEST_P(BadEntries, TheWindowThePlayerAskedForOpensWithTheRestOfTheList)
{
    const BadEntryCase& c = GetParam();
    serverSends(listPacket(0, { { 1, 11, 11, 0, 0 }, { 2, 12, 12, 0, 0 }, { 22, 13, 13, 0, 0 } }).bytes());
    ASSERT_EQ(skillWindowCount(), 0) << "a list nobody asked for opens no window";
    own_actions::requestSkills();
    serverSends(c.packet);
    SkillGump* window = playerSkillGump();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(isSkillGumpRequested());
    const std::array<int32_t, 3> skills { kAlchemy, kAnatomy, kHiding };
    for (size_t i = 0; i < skills.size(); ++i) {
        EXPECT_EQ(skillValues().value[size_t(skills[i])], c.values[i]) << skills[i];
        EXPECT_EQ(window->shownValue(skills[i]), c.values[i]) << skills[i];
    }
    EXPECT_EQ(skillValues().lock[size_t(kAnatomy)], 0);
    EXPECT_EQ(skillValues().cap[size_t(kAlchemy)], c.values[0] == 50 ? 900 : 1000);
    closeGump(window);
    serverSends(listPacket(0, { { 1, 77, 70, 2, 0 } }).bytes());
    EXPECT_EQ(skillWindowCount(), 0) << "the next list, nobody asked for, opens no window";
}

INSTANTIATE_TEST_SUITE_P(SkillWindows, BadEntries,
    testing::Values(
        BadEntryCase { "UnknownLock",
            listPacket(2, { { 1, 50, 40, 0, 900 }, { 2, 60, 50, 3, 900 }, { 22, 70, 60, 1, 800 } }).bytes(),
            { 50, 0, 70 } },
        BadEntryCase { "NumberPastTheTable",
            listPacket(2, { { 1, 50, 40, 0, 900 }, { 56, 60, 50, 1, 900 }, { 22, 70, 60, 1, 800 } }).bytes(),
            { 50, 0, 70 } },
        BadEntryCase { "CutInItsSecondEntry",
            listPacket(2, { { 1, 50, 40, 0, 900 }, { 22, 70, 60, 1, 800 } }).truncatedBy(6), { 11, 12, 13 } }),
    [](const testing::TestParamInfo<BadEntryCase>& row) { return std::string(row.param.name); });

TEST_F(SkillWindows, ASingleUpdateWithoutACapStoresTheDefaultAndTheOpenWindowShowsIt)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    serverSends(onePacket(0xFF, 5, 512, 500, 1).bytes());
    EXPECT_EQ(skillValues().value[5], 512);
    EXPECT_EQ(skillValues().cap[5], 1000);
    EXPECT_EQ(skillValues().lock[5], 1);
    EXPECT_EQ(window->shownValue(5), 512);
    serverSends(onePacket(0xDF, 5, 513, 500, 2, 900).bytes());
    EXPECT_EQ(skillValues().cap[5], 900);
}

TEST_F(SkillWindows, ALongListStoresItsFirst55AndAZeroFirstNumberClearsTheTable)
{
    std::vector<ListEntry> entries = everySkill();
    for (uint16_t extra = 0; extra < 5; ++extra)
        entries.push_back({ uint16_t(1 + extra), 999, 999, 0, 1000 });
    serverSends(listPacket(2, entries).bytes());
    EXPECT_EQ(skillValues().value[0], 10) << "entries past the 55th are not read";
    EXPECT_EQ(skillValues().value[54], 550);

    serverSends(listPacket(0, {}).bytes());
    EXPECT_EQ(skillValues().value[0], 0);
    EXPECT_EQ(skillValues().value[54], 0);
}

TEST_F(SkillWindows, ServerNamesReplaceTheTableAndSortIt)
{
    serverSends(namesPacket({ "Zeal", "Apples", "Mending" }).bytes());
    EXPECT_EQ(skillNameTable().count, 3);
    EXPECT_EQ(skillNameTable().nameOf(1), "Apples");
    EXPECT_EQ(skillNameTable().alphabetical[0], 1);
    EXPECT_EQ(skillNameTable().alphabetical[2], 0);
}

TEST_F(SkillWindows, AnotherMobilesListOpensItsOwnReadOnlyWindowAndLeavesThePlayersLocks)
{
    SkillGump* own = openPlayerWindow();
    ASSERT_NE(own, nullptr);
    skillValues().lock[kAnatomy] = 1;
    serverSends(listPacket(3, { { 2, 300, 250, 2, 800 } }).bytes());
    ASSERT_EQ(skillWindowCount(), 2);
    SkillGump* other = newestOtherWindow();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, own);
    EXPECT_TRUE(other->isReadOnly());
    EXPECT_EQ(other->shownValue(kAnatomy), 300);
    EXPECT_EQ(skillValues().value[kAnatomy], 20) << "the player's values stay";
    EXPECT_EQ(other->total(), 250) << "another's total sums its base values";

    // Its lock button shows the other's state; a click neither changes it
    // nor sends anything for the player's skill of that number.
    other->toggleGroup(0);
    SkillLockButton* lock = lockButtonOf(other, kAnatomy);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->state(), 2);
    EXPECT_EQ(skillValues().lock[kAnatomy], 1);
    takePackets();
    clickAt(lock, 3, 3);
    EXPECT_TRUE(takePackets().empty());
    EXPECT_EQ(lock->state(), 2);
    EXPECT_EQ(skillValues().lock[kAnatomy], 1);
}

TEST_F(SkillWindows, AnotherMobilesWindowsAreBounded)
{
    for (int32_t i = 0; i < kMaxOtherSkillWindows + 3; ++i)
        serverSends(listPacket(1, { { 2, uint16_t(i), 0, 0, 0 } }).bytes());
    EXPECT_EQ(skillWindowCount(), kMaxOtherSkillWindows);
    EXPECT_EQ(newestOtherWindow()->shownValue(kAnatomy), kMaxOtherSkillWindows + 2)
        << "the newest stays";
}

// The window's children row by row, on the player's window the server's
// list opens, its first group expanded: each found at its place (x from
// the left or from the width w, y from the top or from the height h less,
// where the row says, the grip's height e) with its arts, and a click on
// it (the thumb a drag to its track's end) doing what its row says.
enum class SkillReads : uint8_t { Minimised, TopRow, Groups, Resizing, ShowsReal, ShowsCaps };

struct SkillChildRow {
    const char* name;
    int32_t x;
    bool fromWidth;
    int32_t y;
    bool fromHeight;
    bool lessGrip;
    std::array<int32_t, 3> arts; // up (unchecked), pressed (checked), hover; 0: none
    int32_t startTop; // rows scrolled down before
    SkillReads reads;
    int32_t before, after;
};

class SkillChildren : public SkillWindows, public testing::WithParamInterface<SkillChildRow> {
protected:
    TextWindowServices textServices;
};

TEST_P(SkillChildren, EachChildStandsAndActsAsItsRowSays)
{
    const SkillChildRow& row = GetParam();
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    clickAt(window, SkillGump::kListLeft + 5, SkillGump::kListTop + 5);
    ASSERT_GT(window->rows().size(), size_t(window->rowsShown()) + 2) << "group 0 is open and overflows";
    advance(1000);
    window->scrollRows(row.startTop);
    const int32_t w = window->width();
    const int32_t h = window->height();
    const int32_t e = gumpArtSize(2094).height;
    const int32_t x = row.x + (row.fromWidth ? w : 0);
    const int32_t y = row.y + (row.fromHeight ? h : 0) - (row.lessGrip ? e : 0);
    CGump* found = nullptr;
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        const int32_t top = child->is(GumpKind::Thumb) ? static_cast<Thumb*>(child)->minY() : child->y();
        if (child->x() == x && top == y && !child->is(GumpKind::SkillLock))
            found = child;
    }
    ASSERT_NE(found, nullptr);
    if (found->is(GumpKind::ToggleControl)) {
        auto* toggle = static_cast<ToggleControl*>(found);
        EXPECT_EQ(toggle->uncheckedArt(), row.arts[0]);
        EXPECT_EQ(toggle->checkedArt(), row.arts[1]);
    } else if (found->is(GumpKind::Thumb)) {
        auto* thumb = static_cast<Thumb*>(found);
        EXPECT_EQ(thumb->artId(), row.arts[0]);
        EXPECT_TRUE(thumb->isVertical());
        EXPECT_EQ(thumb->maxY() + thumb->height(), h - e - 70) << "its track's end";
    } else {
        ASSERT_TRUE(found->is(GumpKind::Button));
        auto* button = static_cast<Button*>(found);
        EXPECT_EQ(button->upArt(), row.arts[0]);
        EXPECT_EQ(button->downArt(), row.arts[1]);
        EXPECT_EQ(button->hoverArt(), row.arts[2]);
    }
    const auto read = [&]() -> int32_t {
        switch (row.reads) {
        case SkillReads::Minimised:
            return window->isMinimised() ? 1 : 0;
        case SkillReads::TopRow:
            return window->topRow();
        case SkillReads::Groups:
            return skillGroupTable().count;
        case SkillReads::Resizing:
            return isValidGump(capture()) && std::string(capture()->typeName()) == "resize gump" ? 1 : 0;
        case SkillReads::ShowsReal:
            return window->showsReal() ? 1 : 0;
        case SkillReads::ShowsCaps:
            return window->showsCaps() ? 1 : 0;
        }
        return -1;
    };
    EXPECT_EQ(read(), row.before);
    int32_t px = 4, py = 4;
    found->localToScreen(px, py);
    pointAt(px, py);
    pressLeft(px, py);
    if (found->is(GumpKind::Thumb))
        pointAt(px, py + 400);
    releaseLeft(px, found->is(GumpKind::Thumb) ? py + 400 : py);
    // -1: the last row of the list.
    EXPECT_EQ(read(), row.after < 0 ? int32_t(window->rows().size()) - 1 : row.after);
}

INSTANTIATE_TEST_SUITE_P(SkillWindows, SkillChildren,
    testing::Values(SkillChildRow { "Minimise", 170, false, 0, false, false, { 2093, 2093, 0 }, 0, SkillReads::Minimised, 0, 1 },
        SkillChildRow { "ScrollUp", 290, false, 56, false, false, { 2084, 2084, 0 }, 2, SkillReads::TopRow, 2, 1 },
        SkillChildRow { "NewGroup", 56, false, -59, true, false, { 2445, 2445, 0 }, 0, SkillReads::Groups, 1, 2 },
        SkillChildRow { "ScrollDown", 290, false, -66, true, true, { 2085, 2085, 0 }, 0, SkillReads::TopRow, 0, 1 },
        SkillChildRow { "Resize", 170, false, -3, true, true, { 2094, 2094, 2095 }, 0, SkillReads::Resizing, 0, 1 },
        SkillChildRow { "Thumb", -50, true, 72, false, false, { 2088, 0, 0 }, 0, SkillReads::TopRow, 0, -1 },
        SkillChildRow { "ShowReal", -150, true, -60, true, false, { 2360, 2361, 0 }, 0, SkillReads::ShowsReal, 0, 1 },
        SkillChildRow { "ShowCaps", -150, true, -48, true, false, { 2360, 2361, 0 }, 0, SkillReads::ShowsCaps, 0, 1 }),
    [](const testing::TestParamInfo<SkillChildRow>& row) { return std::string(row.param.name); });

TEST_F(SkillWindows, ThreeClicksOnALockCycleItAndSendEachState)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    window->toggleGroup(0);
    showRow(window, rowOf(window, { 0, kHiding }));
    SkillLockButton* lock = lockButtonOf(window, kHiding);
    ASSERT_NE(lock, nullptr);
    takePackets();
    std::vector<std::string> sent;
    std::vector<int32_t> states;
    // The lock states' arts row by row: the face each state shows once
    // drawn.
    std::vector<int32_t> arts;
    composeAll();
    EXPECT_EQ(lock->currentArt(), 2436) << "state 0";
    for (int32_t click = 0; click < 3; ++click) {
        clickAt(lock, 3, 3);
        for (const Bytes& packet : takePackets())
            sent.push_back(hexOf(packet));
        states.push_back(skillValues().lock[kHiding]);
        composeAll();
        arts.push_back(lock->currentArt());
    }
    EXPECT_EQ(sent, (std::vector<std::string> { "3A 00 06 00 15 01", "3A 00 06 00 15 02", "3A 00 06 00 15 00" }));
    EXPECT_EQ(states, (std::vector<int32_t> { 1, 2, 0 }));
    EXPECT_EQ(arts, (std::vector<int32_t> { 2438, 2092, 2436 }));
}

// The lock button is a simple button: of the table's kinds it is only a
// skill lock, a close-all leaves it, and the points of its left and top
// edges are outside it (a click there reaches the window, and the lock
// stays); a press shows the state's art and changes nothing until the
// release.
TEST_F(SkillWindows, TheLockButtonIsASimpleButtonOfTheSkillWindow)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    window->toggleGroup(0);
    const int32_t y = showRow(window, rowOf(window, { 0, kHiding }));
    SkillLockButton* lock = lockButtonOf(window, kHiding);
    ASSERT_NE(lock, nullptr);
    test::expectKindRow(*lock, { "SkillLock", nullptr, "skill lock button", false, { GumpKind::SkillLock } });
    const GumpArtSize art = gumpArtSize(SkillLockButton::kStateArts[0]);
    EXPECT_EQ(lock->width(), art.width);
    EXPECT_EQ(lock->height(), art.height);
    takePackets();
    clickAt(window, lock->x(), y + 4);
    clickAt(window, lock->x() + 4, y);
    EXPECT_TRUE(takePackets().empty()) << "the left and top edges are outside the lock";
    EXPECT_EQ(skillValues().lock[kHiding], 0);
    int32_t x = lock->x() + 1;
    int32_t pressY = y + 1;
    window->localToScreen(x, pressY);
    pressLeft(x, pressY);
    EXPECT_TRUE(lock->isPressed());
    EXPECT_EQ(lock->currentArt(), 2436);
    EXPECT_TRUE(takePackets().empty()) << "nothing before the release";
    releaseLeft(x, pressY);
    EXPECT_FALSE(lock->isPressed());
    EXPECT_EQ(skillValues().lock[kHiding], 1);
    ASSERT_EQ(takePackets().size(), 1u);
}

TEST_F(SkillWindows, TheUseButtonSendsTheSkillAsATextCommand)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    window->toggleGroup(0);
    const int32_t row = rowOf(window, { 0, kHiding });
    ASSERT_GE(row, 0);
    const int32_t y = showRow(window, row);
    takePackets();
    clickAt(window, SkillGump::kListLeft + 8 + 3, y + 3);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "12 00 09 24 32 31 20 30 00");
    EXPECT_EQ(macro::lastSkillUsed(), kHiding) << "the skill the LastSkill macro uses again";
}

TEST_F(SkillWindows, ChangesAddUpToTheReportStepAndThenTellTheLatest)
{
    serverSends(listPacket(2, everySkill()).bytes());
    const size_t before = journal().entries().size();
    serverSends(onePacket(0xFF, kHiding, 225, 200, 0).bytes());
    EXPECT_EQ(journal().entries().size(), before) << "a first rise of 0.5 says nothing";
    serverSends(onePacket(0xFF, kHiding, 230, 200, 0).bytes());
    EXPECT_EQ(lastJournalLine(), "Your skill in Hiding has increased by 0.5%.  It is now 23.0%.");
    serverSends(onePacket(0xFF, kHiding, 210, 200, 0).bytes());
    EXPECT_EQ(lastJournalLine(), "Your skill in Hiding has decreased by 2.0%.  It is now 21.0%.");
}

// The group editor's four words row by row, each with its top at its place
// in ASCII font 1 and hue 902.
TEST_F(SkillWindows, TheGroupEditorsWordsStandWhereTheirRowsSay)
{
    struct WordRow {
        const char* text;
        int32_t x;
        int32_t top;
    };
    const WordRow rows[] = { { "Group Name:", 20, 20 }, { "Rename", 16, 70 }, { "Delete", 84, 70 }, { "Cancel", 140, 70 } };
    auto editor = std::make_unique<EditGroupGump>(0);
    const GumpPage& face = *editor->page(0);
    const test::ShownPicture picture { face.width, face.height, face.pixels };
    for (const WordRow& row : rows) {
        SCOPED_TRACE(row.text);
        const test::DrawnPattern drawn = test::drawnAsciiText(1, 902, row.text);
        // A pixel or two of slack for the glyphs' own blank edges, never a
        // neighbour's place.
        const ScreenRect box { row.x, row.top, row.x + drawn.width + 3, row.top + drawn.height + 3 };
        EXPECT_TRUE(test::findDrawn(picture, box, drawn).has_value());
    }
}

TEST_F(SkillWindows, GroupsAreAddedFilledByDraggingAndDeletedBackIntoMiscellaneous)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    clickAt(window, 56 + 5, window->height() - 59 + 5);
    ASSERT_EQ(skillGroupTable().count, 2);
    EXPECT_EQ(skillGroupTable().names[1], "New Group");

    // Hiding dragged from the expanded Miscellaneous onto the new header.
    window->scrollRows(-100);
    window->toggleGroup(0);
    int32_t row = rowOf(window, { 0, kAlchemy });
    ASSERT_EQ(row, 1);
    const int32_t header = rowOf(window, { 1, -1 });
    int32_t x = SkillGump::kListLeft + 40, y = rowY(window, row) + 5;
    window->localToScreen(x, y);
    pressLeft(x, y);
    pointAt(x, y + 8);
    EXPECT_TRUE(window->isDraggingRow());
    while (header >= window->topRow() + window->rowsShown())
        window->scrollRows(1);
    int32_t hx = SkillGump::kListLeft + 40, hy = rowY(window, header) + 5;
    window->localToScreen(hx, hy);
    pointAt(hx, hy);
    EXPECT_EQ(window->dropGroup(), 1);
    releaseLeft(hx, hy);
    EXPECT_EQ(skillGroupTable().groupOf(kAlchemy), 1);
    EXPECT_EQ(rowOf(window, { 0, kAlchemy }), -1);

    // The group selected and deleted with the Delete key.
    const int32_t newHeader = rowOf(window, { 1, -1 });
    clickAt(window, SkillGump::kListLeft + 30, showRow(window, newHeader) + 5);
    ASSERT_EQ(window->selectedGroup(), 1);
    window->onKey(GumpKey::kDelete);
    EXPECT_EQ(skillGroupTable().count, 1);
    EXPECT_EQ(skillGroupTable().groupOf(kAlchemy), 0);
    EXPECT_EQ(lastJournalLine(), "Skills moved to Miscellaneous.");
}

// Twelve groups are the most: the New Group button then says so in a box
// and adds nothing.
TEST_F(SkillWindows, NewGroupPastTheTwelfthSaysSoInABox)
{
    SkillGroupTable& groups = skillGroupTable();
    for (int32_t i = groups.count; i < 11; ++i)
        groups.addGroup(("Group " + std::to_string(i)).c_str());
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink boxGuard(boxes);
    clickAt(window, 56 + 5, window->height() - 59 + 5);
    ASSERT_EQ(groups.count, 12);
    EXPECT_TRUE(boxes.boxes.empty());
    advance(600);
    clickAt(window, 56 + 5, window->height() - 59 + 5);
    EXPECT_EQ(groups.count, 12);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Too many skill groups.");
}

TEST_F(SkillWindows, AHeaderTakesANewNameInPlace)
{
    skillGroupTable().addGroup("Crafts");
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    const int32_t header = rowOf(window, { 1, -1 });
    const int32_t y = rowY(window, header) + 5;
    clickAt(window, SkillGump::kListLeft + 30, y);
    advance(600);
    clickAt(window, SkillGump::kListLeft + 30, y);
    EXPECT_FALSE(window->isRenaming()) << "a second press could still come";
    advance(600);
    int32_t x = SkillGump::kListLeft + 30, screenY = y;
    window->localToScreen(x, screenY);
    pointAt(x, screenY);
    InputControl* entry = window->renameEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->narrowText(), "Crafts");
    entry->setNarrowText("Trades");
    entry->onKey(GumpKey::kEnter);
    EXPECT_FALSE(window->isRenaming());
    EXPECT_EQ(skillGroupTable().names[1], "Trades");
}

// With the screen in 5-6-5 (the switch the Use565 setting turns) the
// selected group's highlight is drawn in that form, as the rest of the page.
TEST_F(SkillWindows, TheSelectedGroupsHighlightIsInTheScreensPixelForm)
{
    skillGroupTable().addGroup("Crafts");
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    const int32_t y = rowY(window, rowOf(window, { 1, -1 }));
    clickAt(window, SkillGump::kListLeft + 30, y + 5);
    ASSERT_EQ(window->selectedGroup(), 1);
    // (169, 152, 99), 5-5-5, behind the header's name.
    ASSERT_EQ(window->page(0)->pixel(SkillGump::kListLeft + 14, y), 0x566C);
    const std::vector<uint16_t> plain = window->page(0)->pixels;
    struct ScreenIn565 {
        ScreenIn565()
        {
            setTextPixelFormat565(true);
            setGumpArt565(true);
        }
        ~ScreenIn565()
        {
            setTextPixelFormat565(false);
            setGumpArt565(false);
        }
    } screenIn565;
    window->rebuild();
    std::vector<uint16_t> expected;
    for (uint16_t pixel : plain)
        expected.push_back(convert555To565(pixel));
    EXPECT_EQ(window->page(0)->pixel(SkillGump::kListLeft + 14, y), 0xACCC);
    EXPECT_TRUE(window->page(0)->pixels == expected) << "the page is the 5-5-5 page in the screen's form";
}

TEST_F(SkillWindows, TheEditorDeletesGroupThreeOfFiveAndRenumbersTheRest)
{
    SkillGroupTable& groups = skillGroupTable();
    for (const char* name : { "One", "Two", "Three", "Four" })
        groups.addGroup(name);
    groups.moveSkill(kAlchemy, 3);
    groups.moveSkill(kAnatomy, 4);
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    window->toggleGroup(4);
    // A double click on the header opens the editor.
    const int32_t header = rowOf(window, { 3, -1 });
    clickAt(window, SkillGump::kListLeft + 30, rowY(window, header) + 5);
    clickAt(window, SkillGump::kListLeft + 30, rowY(window, header) + 5);
    EditGroupGump* editor = nullptr;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (gump->typeName() == std::string_view("EditGroup gump"))
            editor = static_cast<EditGroupGump*>(gump);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->group(), 3);
    EXPECT_EQ(editor->nameEntry()->narrowText(), "Three");
    clickAt(editor, 84 + 5, 80 + 5);
    EXPECT_EQ(groups.count, 4);
    EXPECT_EQ(groups.groupOf(kAlchemy), 0);
    EXPECT_EQ(groups.groupOf(kAnatomy), 3);
    EXPECT_EQ(groups.names[3], "Four");
    EXPECT_TRUE(window->isExpanded(3)) << "the expanded flag moves with its group";
    EXPECT_FALSE(window->isExpanded(4));
}

// The windows that hold a skill group by its number (the skill windows'
// expanded groups and selection, the group editor) go on holding the same
// group when another window deletes an earlier one, whichever window
// deletes it: the editor of "Four" then deletes "Four", not the group that
// moved into its old place, and the groups shown open stay open.
enum class GroupDeleter { SkillWindowDeleteKey, EditorDeleteButton };

class GroupHolders : public SkillWindows, public ::testing::WithParamInterface<GroupDeleter> {
protected:
    EditGroupGump* openEditor(SkillGump* window, int32_t group)
    {
        const int32_t header = showRow(window, rowOf(window, { group, -1 })) + 5;
        clickAt(window, SkillGump::kListLeft + 30, header);
        clickAt(window, SkillGump::kListLeft + 30, header);
        EditGroupGump* editor = nullptr;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (gump->typeName() == std::string_view("EditGroup gump"))
                editor = static_cast<EditGroupGump*>(gump);
        if (!editor)
            return nullptr;
        // To the game area's far corner, off the skill windows.
        dragTo(editor, 100, 8, gumpScreen().gameWidth - editor->width(), gumpScreen().gameHeight - editor->height());
        return editor;
    }
    // Drags a window by its point (px, py) until its corner is at (x, y).
    void dragTo(CGump* window, int32_t px, int32_t py, int32_t x, int32_t y)
    {
        const int32_t dx = x - window->x(), dy = y - window->y();
        window->localToScreen(px, py);
        pressLeft(px, py);
        pointAt(px + dx, py + dy);
        releaseLeft(px + dx, py + dy);
    }
    // Every open window's groups, by name, in the order of the windows'
    // names: the editor's, and each skill window's groups shown open.
    static std::string heldGroups()
    {
        const SkillGroupTable& groups = skillGroupTable();
        auto name = [&groups](int32_t group) {
            return group >= 0 && group < groups.count ? groups.names[size_t(group)] : std::string("?");
        };
        std::vector<std::string> held;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (gump->typeName() == std::string_view("EditGroup gump")) {
                held.push_back("editor " + name(static_cast<EditGroupGump*>(gump)->group()));
            } else if (gump->is(GumpKind::SkillGump)) {
                auto* window = static_cast<SkillGump*>(gump);
                std::string open = window->isReadOnly() ? "other's open:" : "own open:";
                for (int32_t group = 0; group < SkillGroupTable::kMaxGroups; ++group)
                    open += window->isExpanded(group) ? " " + name(group) : "";
                held.push_back(open);
            }
        }
        std::sort(held.begin(), held.end());
        std::string all;
        for (const std::string& one : held)
            all += one + "; ";
        return all;
    }
};

TEST_P(GroupHolders, KeepTheirGroupWhenAnotherWindowDeletesAnEarlierOne)
{
    SkillGroupTable& groups = skillGroupTable();
    for (const char* name : { "One", "Two", "Three", "Four" })
        groups.addGroup(name);
    groups.moveSkill(kAlchemy, 4);
    SkillGump* own = openPlayerWindow();
    ASSERT_NE(own, nullptr);
    own->toggleGroup(4);
    serverSends(listPacket(3, { { 2, 300, 250, 2, 800 } }).bytes());
    SkillGump* other = newestOtherWindow();
    ASSERT_NE(other, nullptr);
    dragTo(other, SkillGump::kListLeft + 30, SkillGump::kListTop - 8, own->x() + own->width(), own->y());
    ASSERT_EQ(other->x(), own->x() + own->width()) << "side by side";
    other->toggleGroup(3);
    EditGroupGump* editor = openEditor(own, 4);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(heldGroups(), "editor Four; other's open: Three; own open: Four; ");

    // "Two" goes: chosen in the skill window and deleted with the Delete
    // key, or in an editor of its own opened from the other's window.
    GumpHandle first(editor);
    advance(600);
    if (GetParam() == GroupDeleter::SkillWindowDeleteKey) {
        clickAt(own, SkillGump::kListLeft + 30, showRow(own, rowOf(own, { 2, -1 })) + 5);
        ASSERT_EQ(own->selectedGroup(), 2);
        own->onKey(GumpKey::kDelete);
    } else {
        EditGroupGump* second = openEditor(other, 2);
        ASSERT_NE(second, nullptr);
        clickAt(second, 84 + 5, 80 + 5);
        first = GumpHandle(openEditor(own, 3));
    }
    ASSERT_EQ(groups.count, 4);
    ASSERT_TRUE(first);
    EXPECT_EQ(heldGroups(), "editor Four; other's open: Three; own open: Four; ");

    clickAt(static_cast<EditGroupGump*>(first.get()), 84 + 5, 80 + 5);
    EXPECT_EQ(groups.count, 3);
    EXPECT_EQ(groups.names[1], "One");
    EXPECT_EQ(groups.names[2], "Three") << "the editor deleted its own group";
    EXPECT_EQ(groups.groupOf(kAlchemy), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDeleter, GroupHolders,
    ::testing::Values(GroupDeleter::SkillWindowDeleteKey, GroupDeleter::EditorDeleteButton),
    [](const ::testing::TestParamInfo<GroupDeleter>& row) {
        return row.param == GroupDeleter::SkillWindowDeleteKey ? std::string("SkillWindowDeleteKey")
                                                                : std::string("EditorDeleteButton");
    });

TEST_F(SkillWindows, ShowRealAndShowCapsAreNeverOnTogether)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    const int32_t w = window->width(), h = window->height();
    clickAt(window, w - 150 + 3, h - 60 + 3);
    EXPECT_TRUE(window->showsReal());
    EXPECT_EQ(window->shownValue(kHiding), 22 * 9);
    EXPECT_EQ(window->total(), 9 * 55 * 56 / 2);
    clickAt(window, w - 150 + 3, h - 48 + 3);
    EXPECT_TRUE(window->showsCaps());
    EXPECT_FALSE(window->showsReal());
    EXPECT_EQ(window->shownValue(kHiding), 1000);
    EXPECT_EQ(window->total(), 10 * 55 * 56 / 2);
}

// The names a server sent are its own: the next login's window data reads
// the data files' names again.
TEST_F(SkillWindows, TheNextLoginReadsTheSkillNamesOfTheDataFilesAgain)
{
    loadSkillNames();
    const SkillNameTable fromFiles = skillNameTable();
    serverSends(namesPacket({ "Zeal", "Apples", "Mending" }).bytes());
    ASSERT_EQ(skillNameTable().nameOf(1), "Apples");
    service<DesktopWindowData>().loadWindowData();
    EXPECT_EQ(skillNameTable().count, fromFiles.count);
    EXPECT_EQ(skillNameTable().names, fromFiles.names);
    EXPECT_EQ(skillNameTable().alphabetical, fromFiles.alphabetical);
}

// A server's settings reload reads the skill groups again and not the
// names: the open window goes on showing every name of the data files
// (nine placeholder names left in the table would stay, since no reading
// of the names follows a reload).
TEST_F(SkillWindows, AServersSettingsReloadOfTheGroupsKeepsTheSkillNames)
{
    loadSkillNames();
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    const SkillNameTable fromFiles = skillNameTable();
    ASSERT_GT(fromFiles.count, 9);
    windowNotices().reloadSkillGroups();
    EXPECT_EQ(skillNameTable().count, fromFiles.count);
    EXPECT_EQ(skillNameTable().names, fromFiles.names);
}

TEST_F(SkillWindows, TheDesktopFileKeepsThePlaceSizeAndMinimisedFaceForTheNextList)
{
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    window->moveTo(150, 60, true, nullptr, false);
    window->resize(window->width(), 360, false);
    const std::vector<uint8_t> open = desktopLayoutBytes();
    window->minimize();
    const std::vector<uint8_t> minimised = desktopLayoutBytes();

    // Each read back as at the next login: the skills are asked for, and
    // the server's list opens the window as it was.
    for (const std::vector<uint8_t>* layout : { &open, &minimised }) {
        closeGump(playerSkillGump());
        desktopReset();
        takePackets();
        ASSERT_TRUE(desktopRead(*layout));
        std::vector<Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(hexOf(sent[0]).substr(0, 17), "34 ED ED ED ED 05");
        EXPECT_TRUE(isSkillGumpRequested());
        serverSends(listPacket(2, everySkill()).bytes());
        window = playerSkillGump();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->isMinimised(), layout == &minimised);
        EXPECT_EQ(window->height(), 360);
        EXPECT_EQ(window->rowsShown(), (360 - 16 - 70 - SkillGump::kListTop) / SkillGump::kRowHeight);
        if (layout == &open) {
            EXPECT_EQ(window->x(), 150);
            EXPECT_EQ(window->y(), 60);
        }
    }
    desktopReset();
}

struct SkillHiddenCase {
    const char* name;
    uint32_t features;
    bool propertyLists;
    bool samurai;
    std::vector<int32_t> hidden;
};

void PrintTo(const SkillHiddenCase& c, std::ostream* os) { *os << c.name; }

class HiddenSkills : public SkillWindows, public testing::WithParamInterface<SkillHiddenCase> { };

TEST_P(HiddenSkills, OnlyTheGrantedSkillsAreListed)
{
    const SkillHiddenCase& c = GetParam();
    setServerFeatures(c.features);
    storeCharacterListFlags((c.propertyLists ? 0x20u : 0u) | (c.samurai ? 0x80u : 0u));
    std::vector<int32_t> hidden;
    for (int32_t skill = 45; skill < 55; ++skill)
        if (isSkillHidden(skill))
            hidden.push_back(skill);
    setServerFeatures(0);
    storeCharacterListFlags(0);
    EXPECT_EQ(hidden, c.hidden);
}

INSTANTIATE_TEST_SUITE_P(SkillGump, HiddenSkills,
    testing::Values(SkillHiddenCase { "NothingGranted", 0, false, false, { 49, 50, 51, 52, 53 } },
        SkillHiddenCase { "PropertyListsOnly", 0, true, false, { 49, 51, 52, 53 } },
        SkillHiddenCase { "CombatSkills", 0x10, true, false, { 52, 53 } },
        SkillHiddenCase { "SamuraiWithoutTheFlag", 0x50, true, false, { 52, 53 } },
        SkillHiddenCase { "Everything", 0x50, true, true, {} }),
    [](const testing::TestParamInfo<SkillHiddenCase>& row) { return std::string(row.param.name); });

TEST_F(SkillWindows, TheWindowDrawsItsRowsWhereTheListSaysPixelByPixel)
{
    skillGroupTable().addGroup("Crafts");
    SkillGump* window = openPlayerWindow();
    ASSERT_NE(window, nullptr);
    window->toggleGroup(0);
    window->moveTo(60, 40, true, nullptr, false);
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("skill_window.png"), shown.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0xdd69148daa1f596cull) << std::hex << hash;

    // The arrows stand at the list's left, one row of 17 pixels apart: the
    // expanded one on the first row, collapsed on the header after the
    // skills that fit (none of "Crafts" shows: the list is full).
    const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleGumpArt();
    const fixture::GumpArtPicture& expanded = art.at(SkillGump::kExpandedArt);
    for (int32_t y = 0; y < expanded.height; ++y)
        for (int32_t x = 0; x < expanded.width; ++x)
            ASSERT_EQ(screenPixel(60 + SkillGump::kListLeft + x, 40 + SkillGump::kListTop + y),
                expanded.pixels[size_t(y * expanded.width + x)])
                << x << "," << y;
    // Each shown skill row carries its lock button at right + 24 on its row.
    for (int32_t row = 1; row < window->rowsShown(); ++row) {
        const SkillListRow listed = window->rows()[size_t(row)];
        SkillLockButton* lock = lockButtonOf(window, listed.skill);
        ASSERT_NE(lock, nullptr) << row;
        EXPECT_EQ(lock->x(), SkillGump::kListRight + 24);
        EXPECT_EQ(lock->y(), SkillGump::kListTop + row * SkillGump::kRowHeight);
        EXPECT_EQ(screenPixel(60 + lock->x() + 5, 40 + lock->y() + 5), art.at(2436).pixels[5 * 10 + 5]);
    }
    EXPECT_EQ(lockButtonOf(window, window->rows()[size_t(window->rowsShown())].skill), nullptr)
        << "rows below the list have no buttons";
}

// Bad input: each good packet cut at every byte, and packets with values out
// of range, change nothing.
struct BadSkillsCase {
    std::string name;
    Bytes packet;
};

std::vector<BadSkillsCase> badSkillsPackets()
{
    std::vector<BadSkillsCase> cases {
        { "SingleIndex55", onePacket(0xFF, 55, 1, 1, 0).bytes() },
        { "SingleIndexHigh", onePacket(0xDF, 0xFFFF, 1, 1, 0, 1).bytes() },
        { "SingleLock3", onePacket(0xFF, 3, 1, 1, 3).bytes() },
        { "ListWithoutItsEnd", listPacket(0, { { 1, 5, 5, 0, 0 } }, false).bytes() },
        { "TooManyNames", namesPacket(std::vector<std::string>(56, "Name")).bytes() },
        { "NameCountPastTheEnd", ServerPacket(0x3A).u8(0xFE).u16(3).u8(1).u8(2).text("Ab", 2).bytes() },
        { "NameLengthPastTheEnd", ServerPacket(0x3A).u8(0xFE).u16(1).u8(1).u8(200).text("Ab", 2).bytes() },
        { "Empty", ServerPacket(0x3A).bytes() },
    };
    const std::vector<std::pair<const char*, ServerPacket>> good {
        { "Single", onePacket(0xFF, 3, 100, 90, 1) },
        { "SingleWithCap", onePacket(0xDF, 3, 100, 90, 1, 700) },
        { "List", listPacket(0, { { 1, 5, 5, 1, 0 }, { 4, 6, 6, 2, 0 } }) },
        { "ListWithCaps", listPacket(2, { { 1, 5, 5, 1, 900 }, { 4, 6, 6, 2, 800 } }) },
        { "OtherList", listPacket(3, { { 1, 5, 5, 1, 900 } }) },
        { "Names", namesPacket({ "Aa", "Bb" }) },
    };
    for (const auto& [name, packet] : good) {
        for (size_t cut = 1; cut + 3 <= packet.size(); ++cut)
            cases.push_back({ std::string(name) + "CutBy" + std::to_string(cut), packet.truncatedBy(cut) });
    }
    return cases;
}

void PrintTo(const BadSkillsCase& c, std::ostream* os) { *os << c.name; }

// The handler alone: a refused packet reaches no window (none could open
// without the gump system), and the tables stay as they were.
class BadSkillsPackets : public testing::TestWithParam<BadSkillsCase> {
protected:
    void SetUp() override
    {
        skillNameTable() = SkillNameTable {};
        skillNameTable().setSkill(0, 1, "Alchemy");
        skillNameTable().setSkill(1, 0, "Anatomy");
        skillNameTable().sortIndex();
        handleSkills(listPacket(2, everySkill()).bytes().data());
        resetSkillChangeReports();
    }
    void TearDown() override
    {
        skillValues().clear();
        skillNameTable() = SkillNameTable {};
    }
};

TEST_P(BadSkillsPackets, AreRefusedWholeWithNothingChanged)
{
    const SkillValues valuesBefore = skillValues();
    const SkillNameTable namesBefore = skillNameTable();
    ASSERT_EQ(valuesBefore.value[54], 550);
    handleSkills(GetParam().packet.data());
    EXPECT_EQ(skillValues().value, valuesBefore.value);
    EXPECT_EQ(skillValues().base, valuesBefore.base);
    EXPECT_EQ(skillValues().lock, valuesBefore.lock);
    EXPECT_EQ(skillValues().cap, valuesBefore.cap);
    EXPECT_EQ(skillNameTable().names, namesBefore.names);
    EXPECT_EQ(skillNameTable().count, namesBefore.count);
    EXPECT_EQ(gumpListHead(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SkillPackets, BadSkillsPackets, testing::ValuesIn(badSkillsPackets()),
    [](const testing::TestParamInfo<BadSkillsCase>& row) { return row.param.name; });

} // namespace
