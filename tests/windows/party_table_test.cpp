// The party messages from the server as the program receives them (packet
// 0xBF, party sub-command, through the dispatcher) and the party table they
// fill: the member list and its status requests, removals, messages and
// invitations, and the speech line's answers on the real table. Cut short
// or oversized, a message changes nothing.

#include "windows/windows_test_support.h"

#include "fixtures/server_packet.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "protocol/session_packets.h"
#include "protocol/world_packet_windows.h"
#include "support/drawn_pattern.h"
#include "windows/journal.h"
#include "gump/button.h"
#include "gump/gump_factory.h"
#include "gump/toggle_control.h"
#include "windows/party_gump.h"
#include "windows/party_table.h"
#include "windows/speech_entry.h"
#include "windows/speech_packets.h"
#include "windows/party_words.h"
#include "windows/spell_window_services.h"
#include "windows/status_bar_table.h"
#include "windows/status_gump.h"
#include "windows/status_window_services.h"
#include "windows/target_gump.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;

constexpr uint32_t kPartyLeaderSerial = 0x00000C01;
constexpr uint32_t kPartyMemberSerial = 0x00000C02;
constexpr uint32_t kPartyAbsentSerial = 0x00000C03;

// What a party message may change.
struct PartyView {
    std::vector<uint32_t> serials;
    std::vector<std::string> names;
    bool invited = false;
    uint32_t invitingLeader = 0;
    bool leader = false;
    size_t sent = 0;
    bool operator==(const PartyView&) const = default;
};

std::vector<uint8_t> partyPacket(uint8_t action, const std::vector<uint32_t>& serials)
{
    ServerPacket packet(0xBF);
    packet.u16(6).u8(action);
    for (uint32_t serial : serials)
        packet.u32(serial);
    return packet.bytes();
}

class PartyTableTest : public windows_test::WindowDesktop {
protected:
    PartyTableTest()
    {
        registerProtocolHandlers();
        addMobile(kPartyMemberSerial, player()->x + 1, player()->y);
        addMobile(kPartyLeaderSerial, player()->x - 1, player()->y);
        journal().clear();
        takePackets();
    }
    ~PartyTableTest() override { clearPacketHandlers(); }

    void dispatch(const std::vector<uint8_t>& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }
    // A member list: the count, then the serials.
    std::vector<uint8_t> members(const std::vector<uint32_t>& serials)
    {
        ServerPacket packet(0xBF);
        packet.u16(6).u8(1).u8(uint8_t(serials.size()));
        for (uint32_t serial : serials)
            packet.u32(serial);
        return packet.bytes();
    }
    std::vector<uint8_t> removal(uint32_t removed, const std::vector<uint32_t>& remaining)
    {
        ServerPacket packet(0xBF);
        packet.u16(6).u8(2).u8(uint8_t(remaining.size())).u32(removed);
        for (uint32_t serial : remaining)
            packet.u32(serial);
        return packet.bytes();
    }
    PartyView view()
    {
        PartyTable& table = partyTable();
        PartyView now;
        for (int32_t slot = 0; slot < PartyState::kSlots; ++slot) {
            now.serials.push_back(table.memberSerial(slot));
            now.names.push_back(table.memberName(slot));
        }
        now.invited = table.isInvitationPending();
        now.invitingLeader = table.invitingLeader();
        now.leader = table.isLeader();
        m_sent += takePackets().size();
        now.sent = m_sent;
        return now;
    }
    static std::vector<uint32_t> serialsOf(const PartyView& v)
    {
        std::vector<uint32_t> out;
        for (uint32_t serial : v.serials) {
            if (serial != 0)
                out.push_back(serial);
        }
        return out;
    }
    static std::vector<std::string> wideJournal()
    {
        std::vector<std::string> lines;
        for (const JournalEntry& entry : journal().entries()) {
            std::string line;
            for (char16_t unit : entry.text)
                line.push_back(char(unit));
            lines.push_back(entry.wide ? line : entry.narrow);
        }
        return lines;
    }
    // A line entered in party mode, as the speech line hands it on.
    static void sayInParty(std::u16string_view line) { handlePartyLine(line, false); }

    StatusWindowServices statusServices;
    size_t m_sent = 0;
};

TEST_F(PartyTableTest, AMemberListFillsTheRowsAsksEachStatusAndSetsTheLeader)
{
    dispatch(members({ kPartyLeaderSerial, playerSerial(), kPartyAbsentSerial }));
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (Bytes { 0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0x0C, 0x03 }));
    PartyTable& table = partyTable();
    EXPECT_EQ(table.memberSerial(1), playerSerial());
    EXPECT_EQ(table.memberName(2), "<Not Online>");
    EXPECT_EQ(table.memberName(0), "");
    EXPECT_FALSE(table.isLeader());
    EXPECT_TRUE(isPartyMember(kPartyLeaderSerial));
    // The status answer names the member.
    service<PartyWindows>().partyMemberName(kPartyLeaderSerial, "Mira the Bold, of the Western Road");
    EXPECT_EQ(table.memberName(0), "Mira the Bold, of the Western ");
    dispatch(members({ playerSerial(), kPartyMemberSerial }));
    EXPECT_TRUE(table.isLeader());
    EXPECT_EQ(table.memberSerial(2), 0u);
}

// Leaving the world ends the party as a first login finds it: no members,
// the player leading an empty party, and no invitation waiting, so that a
// "/accept" in the next session answers nobody of the last one. The loot
// flag stays the player's. The spell windows stand installed after the
// status windows, as the program installs them: the party still hears that
// the player left.
TEST_F(PartyTableTest, LeavingTheWorldEmptiesTheTable)
{
    SpellWindowServices spellServices;
    dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    dispatch(partyPacket(7, { kPartyMemberSerial }));
    const PartyView member = view();
    ASSERT_EQ(serialsOf(member), (std::vector<uint32_t> { kPartyLeaderSerial, playerSerial() }));
    ASSERT_FALSE(member.leader);
    ASSERT_TRUE(member.invited);
    partyTable().setLootFlagValue(0);
    leaveGameWorld();
    const PartyView left = view();
    EXPECT_EQ(serialsOf(left), std::vector<uint32_t> {});
    EXPECT_TRUE(left.leader);
    EXPECT_FALSE(left.invited);
    EXPECT_EQ(left.invitingLeader, 0u);
    EXPECT_EQ(partyTable().lootFlag(), 0);
    sayInParty(u"accept");
    EXPECT_EQ(view().sent, left.sent);
}

// More than ten serials: all are read, ten are kept (the surplus was written
// past the rows).
TEST_F(PartyTableTest, AListOfMoreThanTenKeepsTen)
{
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 12; ++i)
        many.push_back(0x00000D00 + i);
    dispatch(members(many));
    EXPECT_EQ(takePackets().size(), 10u);
    EXPECT_EQ(partyTable().memberSerial(9), 0x00000D09u);
    dispatch(removal(0x00000D05, many));
    EXPECT_EQ(partyTable().memberSerial(9), 0x00000D09u);
    EXPECT_FALSE(partyTable().find(0x00000D0A));
}

// The party half of the status-bar table full: the player's own page and
// nine members' bars, one of them of a member a new list left out. The new
// member's bar finds no free party slot and none of its own, so it takes
// none: the player's page keeps its slot and stays open, and the server is
// told of no closed bar.
TEST_F(PartyTableTest, ANewMembersBarFindingThePartyHalfFullTakesNoSlot)
{
    constexpr uint32_t kFirstMember = 0x00000E00;
    std::vector<uint32_t> list { playerSerial() };
    for (uint32_t i = 0; i < 10; ++i)
        addMobile(kFirstMember + i, player()->x + int32_t(i % 4) - 2, player()->y + 2);
    for (uint32_t i = 0; i < 9; ++i)
        list.push_back(kFirstMember + i);
    dispatch(members(list));
    auto openBar = [](uint32_t serial) {
        CGump* gump = gumpOpenByKind(findObjectBySerial(serial), gump_kind::kStatusBar, nullptr, false, true);
        return gump && gump->is(GumpKind::StatusGump) ? static_cast<StatusGump*>(gump) : nullptr;
    };
    for (uint32_t serial : list)
        ASSERT_NE(openBar(serial), nullptr);
    ASSERT_EQ(statusBarTable().serialAt(0), playerSerial());
    ASSERT_EQ(statusBarTable().serialAt(StatusBarTable::kPartySlots - 1), kFirstMember + 8);
    list.erase(list.begin() + 1);
    list.push_back(kFirstMember + 9);
    dispatch(members(list));
    takePackets();

    StatusGump* late = openBar(kFirstMember + 9);
    ASSERT_NE(late, nullptr);
    EXPECT_NE(findStatusGumpOf(playerSerial()), nullptr) << "the player's own page stays open";
    EXPECT_EQ(statusBarTable().serialAt(0), playerSerial());
    EXPECT_EQ(statusBarTable().serialAt(1), kFirstMember) << "the left-out member's bar keeps its slot";
    EXPECT_FALSE(statusBarTable().contains(kFirstMember + 9));
    closeGump(late);
    for (const Bytes& packet : takePackets())
        EXPECT_FALSE(packet.size() > 4 && packet[0] == 0xBF && packet[4] == 0x0C) << windows_test::hexOf(packet);

    // The server asks for a target and the player gives the new member: the
    // last-target bar finds the party half full too and takes over the
    // first slot that is not the player's own, the left-out member's.
    dispatch(ServerPacket(0x6C, ServerPacket::Length::Fixed).u8(0).u32(0x1234).u8(0).fill(12, 0).bytes());
    completeTarget(findObjectBySerial(kFirstMember + 9));
    EXPECT_NE(findTargetGump(kFirstMember + 9), nullptr);
    EXPECT_NE(findStatusGumpOf(playerSerial()), nullptr) << "the player's own page stays open";
    EXPECT_EQ(statusBarTable().serialAt(0), playerSerial());
    EXPECT_EQ(statusBarTable().serialAt(1), kFirstMember + 9);
    EXPECT_EQ(findStatusGumpOf(kFirstMember), nullptr);
}

struct PartyRemovalCase {
    const char* name;
    uint32_t removed; // 0: the player
    std::vector<uint32_t> remaining;
    std::vector<uint32_t> rows;
    bool leader;
    std::vector<uint32_t> closedBars; // of the leader and the member
};

class PartyRemovals : public PartyTableTest, public testing::WithParamInterface<PartyRemovalCase> { };

// With the player's own status page and the leader's and the member's bars
// open: the server's list of who remains closes the bars it names, but never
// the player's own page, though the list names him too.
TEST_P(PartyRemovals, RebuildOrEndTheParty)
{
    const PartyRemovalCase& c = GetParam();
    dispatch(members({ kPartyLeaderSerial, playerSerial(), kPartyMemberSerial }));
    for (uint32_t serial : { playerSerial(), kPartyLeaderSerial, kPartyMemberSerial })
        ASSERT_NE(gumpOpenByKind(findObjectBySerial(serial), gump_kind::kStatusBar, nullptr, false, true), nullptr);
    view();
    std::vector<uint32_t> remaining;
    for (uint32_t serial : c.remaining)
        remaining.push_back(serial ? serial : playerSerial());
    dispatch(removal(c.removed ? c.removed : playerSerial(), remaining));
    std::vector<uint32_t> rows;
    for (uint32_t serial : c.rows)
        rows.push_back(serial ? serial : playerSerial());
    const std::vector<Bytes> sent = takePackets();
    const auto requests = std::count_if(sent.begin(), sent.end(), [](const Bytes& p) { return p[0] == 0x34; });
    PartyView after = view();
    EXPECT_EQ(serialsOf(after), rows);
    EXPECT_EQ(after.leader, c.leader);
    EXPECT_EQ(size_t(requests), rows.size()) << "each remaining member's status is asked";
    EXPECT_NE(findStatusGumpOf(playerSerial()), nullptr) << "the player's own page stays open";
    for (uint32_t serial : { kPartyLeaderSerial, kPartyMemberSerial }) {
        const bool closed = std::find(c.closedBars.begin(), c.closedBars.end(), serial) != c.closedBars.end();
        EXPECT_EQ(findStatusGumpOf(serial) == nullptr, closed) << std::hex << serial;
    }
}

INSTANTIATE_TEST_SUITE_P(Removals, PartyRemovals,
    testing::Values(PartyRemovalCase { "AMember", kPartyMemberSerial, { kPartyLeaderSerial, 0 },
                        { kPartyLeaderSerial, 0 }, false, { kPartyMemberSerial } },
        PartyRemovalCase { "TheLeader", kPartyLeaderSerial, { 0, kPartyMemberSerial }, {}, true, { kPartyMemberSerial } },
        PartyRemovalCase {
            "ThePlayer", 0, { kPartyLeaderSerial, kPartyMemberSerial }, {}, true, { kPartyLeaderSerial, kPartyMemberSerial } }),
    [](const testing::TestParamInfo<PartyRemovalCase>& removal) { return std::string(removal.param.name); });

TEST_F(PartyTableTest, MessagesShowTheSenderAndTheText)
{
    dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    service<PartyWindows>().partyMemberName(kPartyLeaderSerial, "Mira");
    ServerPacket chat(0xBF);
    chat.u16(6).u8(4).u32(kPartyLeaderSerial).unicode(u"to the bridge");
    dispatch(chat.bytes());
    // No zero unit: the text ends with the packet.
    dispatch(ServerPacket(0xBF).u16(6).u8(3).u32(kPartyAbsentSerial).u16(u'h').u16(u'i').bytes());
    EXPECT_EQ(wideJournal(), (std::vector<std::string> { "[Mira]: to the bridge", "[]: hi" }));
}

TEST_F(PartyTableTest, TheSpeechLineAcceptsAnInvitationFromTheTable)
{
    dispatch(partyPacket(7, { kPartyLeaderSerial }));
    EXPECT_TRUE(partyTable().isInvitationPending());
    sayInParty(u"accept");
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes { 0xBF, 0, 10, 0, 6, 8, 0, 0, 0x0C, 0x01 }));
    EXPECT_EQ(sent[1], (Bytes { 0xBF, 0, 7, 0, 6, 6, 1 }));
    EXPECT_FALSE(partyTable().isInvitationPending());
    // Declining a fresh one sends the leader back.
    dispatch(partyPacket(7, { kPartyMemberSerial }));
    sayInParty(u"decline");
    sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes { 0xBF, 0, 10, 0, 6, 9, 0, 0, 0x0C, 0x02 }));
}

struct PartyCutCase {
    const char* name;
    std::vector<uint8_t> packet;
    size_t firstWhole; // cuts from here on act (a message's text may end early)
};

class PartyCuts : public PartyTableTest, public testing::WithParamInterface<PartyCutCase> { };

TEST_P(PartyCuts, AtEveryByteChangeNothingAndWholeActs)
{
    dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    const std::vector<uint8_t>& whole = GetParam().packet;
    const PartyView before = view();
    const size_t lines = journal().entries().size();
    for (size_t cut = 3; cut < GetParam().firstWhole; ++cut) {
        std::vector<uint8_t> shortened(whole.begin(), whole.begin() + ptrdiff_t(cut));
        shortened[1] = uint8_t(cut >> 8);
        shortened[2] = uint8_t(cut);
        dispatch(shortened);
        ASSERT_EQ(view(), before) << "cut at " << cut;
        ASSERT_EQ(journal().entries().size(), lines) << "cut at " << cut;
    }
    dispatch(whole);
    EXPECT_TRUE(view() != before || journal().entries().size() != lines) << "the whole packet acts";
}

std::vector<uint8_t> partyCutMembers()
{
    return ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(kPartyMemberSerial).u32(0x00000101).bytes();
}

INSTANTIATE_TEST_SUITE_P(Packets, PartyCuts,
    testing::Values(PartyCutCase { "Members", partyCutMembers(), partyCutMembers().size() },
        PartyCutCase { "Removed",
            ServerPacket(0xBF).u16(6).u8(2).u8(1).u32(kPartyLeaderSerial).u32(kPartyMemberSerial).bytes(), 15 },
        PartyCutCase { "Message", ServerPacket(0xBF).u16(6).u8(4).u32(kPartyLeaderSerial).unicode(u"go").bytes(), 10 },
        PartyCutCase { "Invitation", partyPacket(7, { kPartyLeaderSerial }), 10 }),
    [](const testing::TestParamInfo<PartyCutCase>& cut) { return std::string(cut.param.name); });

// Counts past the packet, unknown actions and the ignored loot echo change
// nothing.
TEST_F(PartyTableTest, OversizedCountsAndUnknownActionsChangeNothing)
{
    dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    const PartyView before = view();
    dispatch(ServerPacket(0xBF).u16(6).u8(1).u8(0xFF).u32(kPartyMemberSerial).bytes());
    dispatch(ServerPacket(0xBF).u16(6).u8(2).u8(0xFF).u32(kPartyLeaderSerial).u32(kPartyMemberSerial).bytes());
    dispatch(ServerPacket(0xBF).u16(6).u8(6).u8(0).bytes());
    dispatch(ServerPacket(0xBF).u16(6).u8(0xEE).u32(1).bytes());
    dispatch(ServerPacket(0xBF).u16(6).bytes());
    EXPECT_EQ(view(), before);
}

// The party window opens as the paperdoll's party button opens it.
class PartyWindowTest : public PartyTableTest {
protected:
    PartyGump* open()
    {
        service<PartyState>().openPartyWindow();
        return currentPartyGump();
    }
    ~PartyWindowTest() override { closeGump(currentPartyGump()); }
};

TEST_F(PartyWindowTest, TheLeaderHasKickAndAddButtonsAMemberDoesNot)
{
    PartyGump* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(open(), window) << "one window, raised again";
    EXPECT_NE(window->kickButton(9), nullptr) << "leader until the server says otherwise";
    EXPECT_NE(window->addMemberButton(), nullptr);
    dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    EXPECT_EQ(window->kickButton(0), nullptr);
    EXPECT_EQ(window->addMemberButton(), nullptr);
    composeAll();
    EXPECT_NE(window->shownText().find("Leave the party"), std::string::npos);
    EXPECT_EQ(window->shownText().find("Disband the party"), std::string::npos);
    // The player leaves: leader of an empty party again.
    dispatch(removal(playerSerial(), { kPartyLeaderSerial }));
    EXPECT_NE(window->kickButton(3), nullptr);
    EXPECT_NE(window->addMemberButton(), nullptr);
    composeAll();
    EXPECT_NE(window->shownText().find("Disband the party"), std::string::npos);
}

TEST_F(PartyWindowTest, TellAndMessageFillTheSpeechLineInPartyMode)
{
    PartyGump* window = open();
    window->onCommand(PartyGump::kTellFirst + 3);
    EXPECT_EQ(journal().entries().back().narrow, "There is no one in that party slot.");
    window->onCommand(PartyGump::kMessage);
    EXPECT_EQ(journal().entries().back().narrow, "You are not in a party.");
    dispatch(members({ kPartyLeaderSerial, playerSerial(), kPartyMemberSerial, kPartyAbsentSerial }));
    window->onCommand(PartyGump::kTellFirst + 3);
    EXPECT_EQ(speechEntry().text(), u"t4");
    EXPECT_EQ(speechEntry().mode(), speech_type::kParty);
    window->onCommand(PartyGump::kMessage);
    EXPECT_EQ(speechEntry().text(), u" ");
    speechEntry().setLine(u"", speech_type::kSay);
}

// Each refusal of the party window's buttons, in its own words.
struct PartyRefusalCase {
    const char* name;
    bool member; // the player is a member under another leader, else in no party
    int32_t command;
    const char* said;
};

class PartyRefusals : public PartyWindowTest, public testing::WithParamInterface<PartyRefusalCase> { };

TEST_P(PartyRefusals, EachSaysItsWords)
{
    PartyGump* window = open();
    ASSERT_NE(window, nullptr);
    if (GetParam().member)
        dispatch(members({ kPartyLeaderSerial, playerSerial(), kPartyMemberSerial }));
    const size_t before = journal().entries().size();
    window->onCommand(GetParam().command);
    ASSERT_EQ(journal().entries().size(), before + 1);
    EXPECT_EQ(journal().entries().back().narrow, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PartyRefusals,
    testing::Values(PartyRefusalCase { "TellAnEmptySlot", false, PartyGump::kTellFirst + 3,
                        "There is no one in that party slot." },
        PartyRefusalCase { "KickAnEmptySlot", true, PartyGump::kKickFirst + 5, "There is no one in that party slot." },
        PartyRefusalCase { "KickWithoutLeading", true, PartyGump::kKickFirst + 2,
            "You are not the party leader. You shouldn't have this button." },
        PartyRefusalCase { "MessageOutsideAParty", false, PartyGump::kMessage, "You are not in a party." }),
    [](const testing::TestParamInfo<PartyRefusalCase>& row) { return std::string(row.param.name); });

// Every label of the party window, drawn where the player reads it: the
// fixed ones always, the leader's and the member's each only for them, and
// the loot line by the loot flag.
struct PartyLabelCase {
    const char* name;
    const char* text;
    int32_t font;
    bool member; // under another leader, else the leader of an empty party
    bool loot;
    bool shown;
};

class PartyLabels : public PartyWindowTest, public testing::WithParamInterface<PartyLabelCase> { };

TEST_P(PartyLabels, StandOnTheWindowForWhomTheirRowSays)
{
    PartyGump* window = open();
    ASSERT_NE(window, nullptr);
    if (GetParam().member)
        dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    // The toggle goes the other way first and is drawn, so that the state
    // asked for is a change a draw takes, whatever the last window left.
    window->lootToggle()->setChecked(!GetParam().loot);
    composeAll();
    window->lootToggle()->setChecked(GetParam().loot);
    composeAll();
    composeAll();
    const test::ShownPicture picture { buffer.gameWidth(), buffer.gameHeight(), screenPicture() };
    const test::DrawnPattern label = test::drawnAsciiText(GetParam().font, 902, GetParam().text);
    EXPECT_EQ(test::findDrawn(picture, window->screenRect(), label).has_value(), GetParam().shown)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Labels, PartyLabels,
    testing::Values(PartyLabelCase { "Title", "Party Manifest", 2, false, false, true },
        PartyLabelCase { "TitleForAMember", "Party Manifest", 2, true, false, true },
        PartyLabelCase { "Tell", "Tell", 1, true, false, true },
        PartyLabelCase { "Message", "Send the party a message", 2, true, false, true },
        PartyLabelCase { "CanLoot", "Party can loot me", 2, true, true, true },
        PartyLabelCase { "CannotLoot", "Party CANNOT loot me", 2, true, false, true },
        PartyLabelCase { "CannotLootWhileItCan", "Party CANNOT loot me", 2, true, true, false },
        PartyLabelCase { "Disband", "Disband the party", 2, false, false, true },
        PartyLabelCase { "NoDisbandForAMember", "Disband the party", 2, true, false, false },
        PartyLabelCase { "Kick", "Kick", 1, false, false, true },
        PartyLabelCase { "AddNewMember", "Add New Member", 2, false, false, true },
        PartyLabelCase { "NoAddForAMember", "Add New Member", 2, true, false, false },
        PartyLabelCase { "Leave", "Leave the party", 2, true, false, true },
        PartyLabelCase { "NoLeaveForTheLeader", "Leave the party", 2, false, false, false }),
    [](const testing::TestParamInfo<PartyLabelCase>& row) { return std::string(row.param.name); });

TEST_F(PartyWindowTest, TheLootFlagIsSentAtTheNextDrawOnlyInAParty)
{
    PartyGump* window = open();
    takePackets();
    window->lootToggle()->setChecked(false);
    composeAll();
    EXPECT_EQ(partyTable().lootFlag(), 0);
    EXPECT_TRUE(takePackets().empty()) << "not in a party";
    dispatch(members({ kPartyLeaderSerial, playerSerial() }));
    takePackets();
    window->lootToggle()->setChecked(true);
    composeAll();
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes { 0xBF, 0, 7, 0, 6, 6, 1 }));
    composeAll();
    EXPECT_TRUE(takePackets().empty()) << "once";
}

TEST_F(PartyWindowTest, KickLeaveAndAddSendTheirRequests)
{
    dispatch(members({ playerSerial(), kPartyMemberSerial }));
    PartyGump* window = open();
    takePackets();
    window->onCommand(PartyGump::kKickFirst + 1);
    EXPECT_EQ(partyTable().memberSerial(1), 0u);
    window->onCommand(PartyGump::kAddMember);
    window->onCommand(PartyGump::kLeave);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes { 0xBF, 0, 10, 0, 6, 2, 0, 0, 0x0C, 0x02 }));
    EXPECT_EQ(sent[1], (Bytes { 0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 0 }));
    EXPECT_EQ(sent[2][5], 2);
    window->onCommand(PartyGump::kOk);
    EXPECT_EQ(currentPartyGump(), nullptr);
}

} // namespace
