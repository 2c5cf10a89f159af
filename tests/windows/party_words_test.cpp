// Party lines and command-line words: the word table and the tell reading
// (one reading for what the line shows and what it sends), the answers to an
// invitation in and out of a party, the party requests' bytes, and the shard
// command words.

#include "data/targeting.h"
#include "speech_fixture.h"
#include "windows/party_words.h"

#include <gtest/gtest.h>

#include <functional>

namespace test {
namespace {

constexpr uint32_t kMember = 0x00000B02;

// takeLowerWord skips leading blanks, writes the word it finds, lowered, into the out-parameter,
// and returns what follows the single blank that ended the word.
TEST(TakeLowerWord, SplitsAtBlanksAndLowersLetters)
{
    std::string word;
    EXPECT_EQ(takeLowerWord("  NEXT abc def", word), "abc def");
    EXPECT_EQ(word, "next");
    // With no blank in the line, the digits and letters all belong to one word, so "T10hi" gives
    // the word "t10hi" and an empty rest.
    EXPECT_EQ(takeLowerWord("T10hi", word), "");
    EXPECT_EQ(word, "t10hi");
    // A line of blanks alone gives both an empty word and an empty rest.
    EXPECT_EQ(takeLowerWord("   ", word), "");
    EXPECT_EQ(word, "");
    EXPECT_EQ(takeLowerWord("a  b", word), " b") << "only the one blank that ended the word is skipped";
}

// slot is the party slot counted from 1, as typed after the t; message is the tail of the line
// from messageStart, so a blank before the message is kept.
struct TellCase {
    const char* name;
    std::u16string line;
    int32_t slot; // 0: not a tell
    std::u16string message;
};

class TellReading : public testing::TestWithParam<TellCase> { };

TEST_P(TellReading, FindsTheSlotAndTheMessage)
{
    const TellCase& c = GetParam();
    std::optional<TellCommand> tell = parseTellCommand(c.line, false);
    if (c.slot == 0) {
        EXPECT_FALSE(tell.has_value());
        return;
    }
    ASSERT_TRUE(tell.has_value());
    EXPECT_EQ(tell->slot, c.slot);
    // messageStart can point at or past the end, as with "t3" alone; clamping to the line's size
    // keeps substr from throwing std::out_of_range, and the message reads as empty.
    EXPECT_EQ(c.line.substr(std::min(tell->messageStart, c.line.size())), c.message);
}

// A one-digit slot may run straight into the text ("t3hi"), but "t10hi" is chat: slot 10 needs a
// blank after it. A blank between the t and the digit is allowed, an upper-case T reads as a tell,
// and slots 0 and 35 turn the line into chat.
INSTANTIATE_TEST_SUITE_P(Lines, TellReading,
    testing::Values(TellCase { "T3BlankHi", u"t3 hi", 3, u" hi" }, TellCase { "T3Hi", u"t3hi", 3, u"hi" },
        TellCase { "TBlank3BlankHi", u"t 3 hi", 3, u" hi" }, TellCase { "UpperT5", u"T5 yo", 5, u" yo" },
        TellCase { "T10BlankHi", u"t10 hi", 10, u" hi" }, TellCase { "T10HiIsChat", u"t10hi", 0, u"" },
        TellCase { "T0IsChat", u"t0 hi", 0, u"" }, TellCase { "T35IsChat", u"t35 hi", 0, u"" },
        TellCase { "TellMeIsChat", u"tell me", 0, u"" }, TellCase { "ListIsNoTell", u"list", 0, u"" },
        TellCase { "T3AloneHasNoMessage", u"t3", 3, u"" }),
    [](const testing::TestParamInfo<TellCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The party words and the command-line words share one table; "t10" gets its own id, kTellLast.
TEST(PartyWordTable, FirstMatchingRowGivesTheId)
{
    EXPECT_EQ(partyWordId("rem"), party_word::kRemove);
    EXPECT_EQ(partyWordId("t10"), party_word::kTellLast);
    EXPECT_EQ(partyWordId("con"), 216);
    EXPECT_EQ(partyWordId("spawn_load"), 246);
    EXPECT_EQ(partyWordId(""), -1);
    // Upper case finds nothing, so callers must lower a word (for example with takeLowerWord)
    // before looking it up.
    EXPECT_EQ(partyWordId("REM"), -1) << "words are looked up already lowered";
}

TEST(PartyPackets, CarryTheActionAndItsFields)
{
    // Only the written length of the buffer is copied, not the whole storage.
    auto bytes = [](const PacketBuffer& b) { return Bytes(b.data(), b.data() + b.length()); };
    PacketStorage<600> add;
    ASSERT_TRUE(buildPartyAddMemberPacket(add, 0));
    // Each packet starts with 0xBF, a big-endian 16-bit length, sub-command 0x0006 and the action
    // byte; adding member 0 makes 10 bytes.
    EXPECT_EQ(bytes(add), (Bytes { 0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 0 }));
    PacketStorage<600> accept;
    ASSERT_TRUE(buildPartyAcceptPacket(accept, 0x01020304));
    // The accept action 8 carries its serial big-endian: 0x01020304 becomes 1, 2, 3, 4.
    EXPECT_EQ(bytes(accept), (Bytes { 0xBF, 0, 10, 0, 6, 8, 1, 2, 3, 4 }));
    PacketStorage<600> loot;
    ASSERT_TRUE(buildPartyLootFlagPacket(loot, 1));
    EXPECT_EQ(bytes(loot), (Bytes { 0xBF, 0, 7, 0, 6, 6, 1 }));
    PacketStorage<600> tell;
    ASSERT_TRUE(buildPartyPrivateMessagePacket(tell, 0xB02, u"hi"));
    // The private message is the serial, then the text as big-endian UTF-16 units, then a zero
    // unit: 6 + 4 + 2 × 2 + 2 = 16.
    EXPECT_EQ(bytes(tell), (Bytes { 0xBF, 0, 16, 0, 6, 3, 0, 0, 0x0B, 0x02, 0, 'h', 0, 'i', 0, 0 }));
    PacketStorage<600> chat;
    ASSERT_TRUE(buildPartyPublicMessagePacket(chat, std::u16string(200, u'x')));
    // 200 units are cut to 118, so 6 + 236 + 2 = 244 bytes.
    EXPECT_EQ(chat.length(), 6u + 2u * 118u + 2u) << "a public message keeps 118 units";
    PacketStorage<600> longTell;
    ASSERT_TRUE(buildPartyPrivateMessagePacket(longTell, 1, std::u16string(117, u'x')));
    // 117 units are cut to 116, so 10 + 232 + 2 = 244 bytes, the same total as the public message,
    // because the serial takes the room of two units.
    EXPECT_EQ(longTell.length(), 10u + 2u * 116u + 2u) << "a private message keeps 116 units";
}

class PartyLines : public SpeechTest {
protected:
    // The player takes index playerSlot and "Mira" takes index 2, which a tell calls slot 3, since
    // tells count slots from 1.
    void joinParty(int32_t playerSlot = 0)
    {
        party.serials[size_t(playerSlot)] = kPlayerSerial;
        party.serials[2] = kMember;
        party.names[2] = "Mira";
    }
    void sayInParty(std::u16string_view line)
    {
        // The line goes in with the party speech type, and the carriage return sends it as if
        // Enter had been pressed.
        speechEntry().setLine(line, speech_type::kParty);
        type(u"\r");
    }
    static Bytes partyHeader(uint8_t action, uint16_t length)
    {
        // The six-byte head, with the length split big-endian: a length of 18 gives 0, 18.
        return { 0xBF, uint8_t(length >> 8), uint8_t(length), 0, 6, action };
    }
};

// The senders' table row by row: each sender sends 0xBF sub-command 6 with
// its row's action and fields (the accept, a second packet with the loot
// flag), through the connection the game sends on.
TEST_F(PartyLines, EverySenderSendsTheActionAndFieldsOfItsRow)
{
    // The accept and decline rows send this leader's serial, and accept follows it with this loot
    // flag.
    party.leader = 0x0A0B0C0D;
    party.loot = 1;
    struct Row {
        const char* sender;
        std::function<void()> send;
        std::vector<Bytes> packets;
    };
    const Row rows[] = {
        { "add member", [] { sendPartyAddMember(0x01020304); },
            { { 0xBF, 0, 10, 0, 6, 1, 0x01, 0x02, 0x03, 0x04 } } },
        { "remove member", [] { sendPartyRemoveMember(0x01020305); },
            { { 0xBF, 0, 10, 0, 6, 2, 0x01, 0x02, 0x03, 0x05 } } },
        { "private message", [] { sendPartyPrivateMessage(u"hi", 0x01020306); },
            { { 0xBF, 0, 16, 0, 6, 3, 0x01, 0x02, 0x03, 0x06, 0, 'h', 0, 'i', 0, 0 } } },
        { "public message", [] { sendPartyPublicMessage(u"yo"); },
            { { 0xBF, 0, 12, 0, 6, 4, 0, 'y', 0, 'o', 0, 0 } } },
        { "loot flag", [] { sendPartyLootFlag(); }, { { 0xBF, 0, 7, 0, 6, 6, 1 } } },
        { "accept", [] { sendPartyAccept(); },
            { { 0xBF, 0, 10, 0, 6, 8, 0x0A, 0x0B, 0x0C, 0x0D }, { 0xBF, 0, 7, 0, 6, 6, 1 } } },
        { "decline", [] { sendPartyDecline(); }, { { 0xBF, 0, 10, 0, 6, 9, 0x0A, 0x0B, 0x0C, 0x0D } } },
    };
    for (const Row& row : rows) {
        // Each row starts from an empty list, so it is checked only against the packets it sent
        // itself.
        sent.clear();
        row.send();
        EXPECT_EQ(sent, row.packets) << row.sender;
    }
}

TEST_F(PartyLines, TheShownTellAndTheSentTellAgree)
{
    joinParty();
    speechEntry().setLine(u"t3 hi", speech_type::kParty);
    // The shown line keeps the message's leading blank, so two blanks follow the colon.
    EXPECT_EQ(windows.line, u"Tell [Mira]:  hi_");
    type(u"\r");
    ASSERT_EQ(sent.size(), 1u);
    // 18 = 6 head + 4 serial + 3 units × 2 + 2 terminator; the blank before "hi" is sent too.
    EXPECT_EQ(sent[0], concatBytes({ partyHeader(3, 18), { 0, 0, 0x0B, 0x02 }, unitsBigEndian(u" hi"), { 0, 0 } }));

    // "t10hi" is party chat, and the line says so instead of naming slot 10.
    party.serials[9] = 0x00000B09;
    party.names[9] = "Tenth";
    speechEntry().setLine(u"t10hi", speech_type::kParty);
    EXPECT_EQ(windows.line, u"Party: t10hi_");
    type(u"\r");
    ASSERT_EQ(sent.size(), 2u);
    // Public chat carries no serial: 6 + 5 × 2 + 2 = 18.
    EXPECT_EQ(sent[1], concatBytes({ partyHeader(4, 18), unitsBigEndian(u"t10hi"), { 0, 0 } }));

    speechEntry().setLine(u"t10 yo", speech_type::kParty);
    // With a blank after the 10, the line resolves to index 9, "Tenth".
    EXPECT_EQ(windows.line, u"Tell [Tenth]:  yo_");
}

TEST_F(PartyLines, OutsideAPartyLinesComeBackAsNotesToSelf)
{
    // The fixture puts no one into the party, so nothing goes out, and each line comes back in the
    // journal; the tell keeps only its message, " x".
    sayInParty(u"where is everyone");
    sayInParty(u"t4 x");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "Note to self: where is everyone", "Note to self:  x" }));
    ASSERT_EQ(windows.texts.size(), 2u);
    // The note is system text with hue 0 and font 3.
    EXPECT_EQ(windows.texts[0].kind, "system");
    EXPECT_EQ(windows.texts[0].hue, 0);
    EXPECT_EQ(windows.texts[0].font, 3);
}

TEST_F(PartyLines, TellingOneselfOrAnEmptySlot)
{
    // Index 3 is slot 4, so "t4" is a tell to oneself and becomes a note.
    joinParty(3); // the player stands in slot 4
    sayInParty(u"t4 x");
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "Note to self:  x" }));
    // Index 5 (slot 6) has no serial: the tell is dropped, and the journal keeps only the earlier
    // note.
    sayInParty(u"t6 nobody");
    EXPECT_TRUE(sent.empty()) << "an empty slot gets nothing";
    EXPECT_EQ(journal().entries().size(), 1u);
}

TEST_F(PartyLines, WordsThatSwallowTheLineOrAreNoPartyCommands)
{
    joinParty();
    // "list" sends nothing at all.
    sayInParty(u"list");
    EXPECT_TRUE(sent.empty());
    sayInParty(u"con shard");
    ASSERT_EQ(sent.size(), 1u) << "a command-line word in party mode is chat";
    // Byte 5 is the action, and 4 is public party chat.
    EXPECT_EQ(sent[0][5], 4);
}

TEST_F(PartyLines, AddRemoveAndQuit)
{
    // Outside a party, add and rem still send their requests, but quit only writes a notice.
    sayInParty(u"add");
    sayInParty(u"rem");
    sayInParty(u"quit");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], concatBytes({ partyHeader(1, 10), { 0, 0, 0, 0 } }));
    EXPECT_EQ(sent[1], concatBytes({ partyHeader(2, 10), { 0, 0, 0x0A, 0xA1 } }));
    EXPECT_EQ(journalLines(), (std::vector<std::string> { "You are not in a party." }));

    joinParty();
    // The upper-case word still removes, because the word is lowered before it is looked up.
    sayInParty(u"REM");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], concatBytes({ partyHeader(2, 10), { 0, 0, 0, 0 } }));
    // The targeting flag is cleared again right after the line, so later checks run without it.
    targetingState().targetingActive = true;
    sayInParty(u"add");
    targetingState().targetingActive = false;
    EXPECT_EQ(sent.size(), 3u) << "no add while a target cursor is up";
}

struct InvitationCase {
    const char* name;
    std::u16string word;
    bool invited;
    bool inParty;
    // The action byte of each sent packet, in sending order.
    std::vector<uint8_t> actions; // the party actions sent
    std::string notice;
};

class Invitations : public PartyLines, public testing::WithParamInterface<InvitationCase> { };

TEST_P(Invitations, AnswerOrExplain)
{
    const InvitationCase& c = GetParam();
    party.invited = c.invited;
    party.leader = 0x00000C01;
    party.loot = 1;
    if (c.inParty)
        joinParty();
    sayInParty(c.word);
    std::vector<uint8_t> actions;
    // Byte 5 follows the head's sub-command, so it holds each packet's action.
    for (const Bytes& packet : sent)
        actions.push_back(packet[5]);
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(journalLines(), c.notice.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.notice });
    // The invitation is cleared even when nothing is sent and only a notice is written.
    EXPECT_FALSE(party.invited) << "the invitation is answered either way";
    if (c.invited && c.word == u"accept") {
        // Accepting sends action 8 with the leader's serial 0x00000C01, then the loot flag 1 as
        // action 6.
        EXPECT_EQ(sent[0], concatBytes({ partyHeader(8, 10), { 0, 0, 0x0C, 0x01 } }));
        EXPECT_EQ(sent[1], concatBytes({ partyHeader(6, 7), { 1 } }));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, Invitations,
    testing::Values(InvitationCase { "AcceptInvited", u"accept", true, false, { 8, 6 }, "" },
        InvitationCase { "AcceptInParty", u"accept", false, true, {}, "You have already joined the party." },
        InvitationCase { "AcceptNobody", u"accept", false, false, {}, "No one has invited you to be in a party." },
        InvitationCase { "DeclineInvited", u"decline", true, true, { 9 }, "" },
        InvitationCase { "DeclineInParty", u"decline", false, true, {},
            "Too late to decline, you are already in the party. Try /quit." },
        InvitationCase { "DeclineNobody", u"decline", false, false, {}, "No one has invited you to be in a party." }),
    [](const testing::TestParamInfo<InvitationCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PartyLines, PartyChatIsSentAtOnceWithoutTheThrottle)
{
    joinParty();
    // A large speech budget is set here; party chat still goes out on the same press, and nothing
    // is queued.
    speechBudget().budget = 1000;
    sayInParty(u"hello all");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][5], 4);
    EXPECT_EQ(queuedSpeechCount(), 0u);
}

} // namespace
} // namespace test
