// The conference chat as the server and the player work it: the server's
// numbered messages and lines through the dispatcher, the packets the window
// sends for typed lines, menu choices and dialogs, and its closing.

#include "fixtures/server_packet.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "messenger/chat_text.h"
#include "messenger/chat_window.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_test_support.h"
#include "net/packet_dispatcher.h"
#include "net/packet_table.h"
#include "protocol/login_state.h"
#include "support/gump_kind_rows.h"
#include "support/messenger_desktop.h"
#include "support/png_writer.h"
#include "gfx/gump_art.h"
#include "text/string_file.h"
#include "gump/button.h"
#include "messenger/messenger_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;

// Builds a server 0xB2 packet: the message number, then the language padded to 4 bytes, then two
// UTF-16 texts. With the id and the length in front, the head before the first text is 9 bytes,
// which the cut-packet test counts on. Leaving the language empty sends four zero bytes.
Bytes chatMessagePacket(
    uint16_t number, std::u16string_view first, std::u16string_view second, std::string_view language = {})
{
    ServerPacket packet(0xB2);
    packet.u16(number).text(language, 4).unicode(first).unicode(second);
    return packet.bytes();
}

// Builds a server 0xB3 line packet: a 4-byte language, then the line type, then one UTF-16 text.
// The head before the text is 9 bytes, the same as 0xB2's.
Bytes chatLinePacket(uint16_t type, std::u16string_view text, std::string_view language = {})
{
    ServerPacket packet(0xB3);
    packet.text(language, 4).u16(type).unicode(text);
    return packet.bytes();
}

// The UTF-16 text of a client 0xB3 (after id, length and language).
std::u16string sentLine(const Bytes& packet)
{
    // Reading starts at byte 7: one id byte, two length bytes and four language bytes.
    std::u16string text;
    // The loop stops at a zero unit, or when fewer than two bytes are left. A packet cut inside a
    // unit therefore loses that half unit instead of reading past the end.
    for (size_t i = 7; i + 1 < packet.size(); i += 2) {
        // Units are big-endian, high byte first. For example, bytes 0x00 0x61 give u'a'.
        const char16_t unit = char16_t(packet[i] << 8 | packet[i + 1]);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

// Each test starts logged in with no string files loaded, and with the chat placement back at its
// default. That is why a freshly opened window stands at x 0.
class ChatWindowTest : public test::MessengerDesktop {
protected:
    void SetUp() override
    {
        freeStringFiles();
        // Being logged in decides whether closing the window sends "X", as the closing test shows.
        loginSession().loggedIn = true;
    }
    void TearDown() override
    {
        // The window may already be gone, for example after message 1004. Otherwise it is closed
        // here, while still logged in, before the session is marked as logged out.
        if (ChatWindow* window = chatWindow())
            closeGump(window);
        loginSession().loggedIn = false;
        freeStringFiles();
        // Resetting the placement keeps one test's position or size of the window from carrying
        // into the next.
        chatPlacement() = {};
    }
    // Looks up the handler registered for the packet's first byte and calls it with the raw bytes.
    // The packets take the same path as they would from the network.
    static void deliver(const Bytes& packet) { registeredPacketHandler(packet[0])(packet.data()); }
    // Message 1005 carries the player's own name and opens the window, or brings an existing one
    // back. The result is null if the handler opened nothing.
    ChatWindow* open()
    {
        deliver(chatMessagePacket(1005, u"Tester", u""));
        return chatWindow();
    }
    // takePackets drains every packet sent so far. Packets other than 0xB3, such as the 0xB5 name
    // packet, are thrown away, so a later call sees only newer ones.
    std::vector<std::u16string> sentLines()
    {
        std::vector<std::u16string> lines;
        for (const Bytes& packet : takePackets()) {
            if (!packet.empty() && packet[0] == 0xB3)
                lines.push_back(sentLine(packet));
        }
        return lines;
    }
    // Takes the list's last line without checking. It relies on the list holding a line, which
    // open() ensures with its entry 94 greeting.
    static const TextListLine& lastMessage(ChatWindow& window)
    {
        return window.list(ChatList::kMessages)->lines().back();
    }

    MessengerServices m_services;
};

TEST(ChatPackets, TheOpenRequestCarriesThirtyUnitsOfTheName)
{
    // Bytes from index 2 on are the name's units, big-endian and two bytes each. 'a' to 'z' are 26
    // letters, so units 27 to 30 are '0' to '3'. The 30th unit's low byte is at 2 + 29 * 2 + 1 =
    // 61, and the 31st unit (the '4') gives way to the zero at 62 and 63.
    PacketStorage<64> packet;
    ASSERT_TRUE(buildChatOpenRequest(packet, u"abcdefghijklmnopqrstuvwxyz0123456789"));
    ASSERT_EQ(packet.length(), 64u);
    EXPECT_EQ(packet.data()[0], 0xB5);
    EXPECT_EQ(packet.data()[1], 0);
    EXPECT_EQ(packet.data()[2 + 29 * 2 + 1], '3') << "the 30th unit is the name's 30th character";
    EXPECT_EQ(packet.data()[2 + 30 * 2 + 1], 0) << "the 31st character is cut";
    PacketStorage<64> empty;
    // An empty name gives a packet that is all zeros after the id byte, still the full 64 bytes.
    ASSERT_TRUE(buildChatOpenRequest(empty, u""));
    EXPECT_EQ(std::vector<uint8_t>(empty.data() + 1, empty.data() + 64), std::vector<uint8_t>(63, 0));
}

// One row per format case: a chat file entry, the text it should produce, and the span where the
// speaker's name lands in that text.
struct FormatCase {
    const char* label;
    std::u16string entry;
    std::u16string expected;
    int32_t nameStart;
    int32_t nameEnd;
};

class ChatFormat : public testing::TestWithParam<FormatCase> { };

// formatChatMessage puts the name in place of "%1" and the second text in place of any other "%x".
// It reports the name's span as [start, end), or -1 and -1 when there is no "%1". In "<%s> %1",
// "<hello> " is 8 units long, so "Kendra" spans 8 to 13. A '%' that ends the entry is copied as it
// is.
TEST_P(ChatFormat, FillsTheNameAndTheSecondText)
{
    int32_t start = 0;
    int32_t end = 0;
    EXPECT_EQ(formatChatMessage(GetParam().entry, u"Kendra", u"hello", start, end), GetParam().expected);
    EXPECT_EQ(start, GetParam().nameStart);
    EXPECT_EQ(end, GetParam().nameEnd);
}

INSTANTIATE_TEST_SUITE_P(Entries, ChatFormat,
    testing::Values(FormatCase { "Speaker", u"%1: %2", u"Kendra: hello", 0, 5 },
        FormatCase { "AnyOtherLetter", u"<%s> %1", u"<hello> Kendra", 8, 13 },
        FormatCase { "TrailingPercent", u"50%", u"50%", -1, -1 },
        FormatCase { "Empty", u"", u"", -1, -1 }),
    [](const testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.label); });

TEST(ChatPackets, NamesWithoutAStatusDigitStaySound)
{
    // An empty name yields status 0 and an empty name. For "1Robot" the leading digit is the
    // status and the rest is the name.
    EXPECT_EQ(chatStatusOf(u""), 0);
    EXPECT_EQ(chatNameOf(u""), u"");
    EXPECT_EQ(chatStatusOf(u"1Robot"), 1);
    EXPECT_EQ(chatNameOf(u"1Robot"), u"Robot");
}

TEST_F(ChatWindowTest, TypedLinesGoOutWithTheirCommandLetter)
{
    // Guards the rest: without the chat file every command word would be empty, and the
    // expectations below would fail for that reason instead.
    ASSERT_FALSE(chatEntry(68).empty()) << "the sample data's chat file is read";
    // A plain line goes out with 'a' in front. A command word is replaced by its letter, and the
    // space after it is dropped. The words match regardless of case, so "/MSG" works.
    EXPECT_EQ(chatLineToSend(u"hello all"), u"ahello all");
    EXPECT_EQ(chatLineToSend(u"/MSG Robot hi"), u"eRobot hi");
    EXPECT_EQ(chatLineToSend(u"/leave"), u"q");
    EXPECT_EQ(chatLineToSend(u"/me waves"), u"zwaves");
    EXPECT_EQ(chatLineToSend(u"/away"), u"A");
    EXPECT_EQ(chatCommandLetter(90), u'A');
    // Entry 91 has no command letter, so the result is zero.
    EXPECT_EQ(chatCommandLetter(91), 0);
}

TEST_F(ChatWindowTest, TheServerOpensTheWindowAndFillsItsLists)
{
    // The opening message shows entry 94 as the first message line.
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x(), 0);
    EXPECT_EQ(window->width(), kChatDefaultWidth);
    EXPECT_EQ(lastMessage(*window).text, chatEntry(94));
    // For message 1000, the second text is the conference's mark. "0" makes the display end in
    // '$', which the conference menu sends straight away without asking for a password.
    deliver(chatMessagePacket(1000, u"Lobby", u"0"));
    deliver(chatMessagePacket(1000, u"Guild", u"1"));
    deliver(chatMessagePacket(1000, u"Guild", u"0"));
    // The size is three because the list already holds one entry ahead of the conferences, plus
    // Lobby and Guild. Guild's second message only changed its mark.
    ASSERT_EQ(window->conferences().size(), 3u);
    EXPECT_EQ(window->conferences()[2].display, u"/join \"Guild\"$") << "the same name changes its mark";
    // Message 1001 removes a conference by name, so Guild moves up to index 1.
    deliver(chatMessagePacket(1001, u"Lobby", u""));
    ASSERT_EQ(window->conferences().size(), 2u);
    EXPECT_EQ(window->conferences()[1].name, u"Guild");

    // Message 1006 adds a user under the name without its status digit. The repeated "2Quiet" is
    // not added again, which leaves two lines.
    deliver(chatMessagePacket(1006, u"1Robot", u""));
    deliver(chatMessagePacket(1006, u"2Quiet", u""));
    deliver(chatMessagePacket(1006, u"2Quiet", u""));
    TextList* users = window->list(ChatList::kUsers);
    ASSERT_EQ(users->lineCount(), 2);
    EXPECT_EQ(users->lines()[0].colour, chatSettingColour(u"ChatColorOpsName"));
    EXPECT_EQ(users->lines()[1].colour, chatSettingColour(u"ChatColorMutedName"));
    // Message 1007 removes a user by the bare name, without the digit.
    deliver(chatMessagePacket(1007, u"Quiet", u""));
    EXPECT_EQ(users->lineCount(), 1);
    deliver(chatMessagePacket(1009, u"Guild", u""));
    EXPECT_EQ(window->list(ChatList::kConference)->lines().back().text, u"Guild");
    EXPECT_EQ(lastMessage(*window).text, u"You are now in the conference Guild.");
    // Message 1008 empties the user list and puts entry 1 back on the conference line.
    deliver(chatMessagePacket(1008, u"", u""));
    EXPECT_EQ(users->lineCount(), 0);
    EXPECT_EQ(window->list(ChatList::kConference)->lines().back().text, chatEntry(1));
    // A number with no row of its own shows the plain line "Error".
    deliver(chatMessagePacket(4711, u"", u""));
    EXPECT_EQ(lastMessage(*window).text, u"Error");
    deliver(chatMessagePacket(1004, u"", u""));
    EXPECT_EQ(chatWindow(), nullptr);
}

TEST_F(ChatWindowTest, SpeakersShowInTheColoursOfTheirStatus)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Number 37 is a speaker line. The name is highlighted over units 0 to 4 of "Robot: hi there",
    // in the name colour of status 1, while the text takes that status's text colour.
    deliver(chatMessagePacket(37, u"1Robot", u"hi there"));
    const TextListLine& robot = lastMessage(*window);
    EXPECT_EQ(robot.text, u"Robot: hi there");
    EXPECT_EQ(robot.colour, chatSettingColour(u"ChatColorOpsText"));
    EXPECT_EQ(robot.highlightColour, chatSettingColour(u"ChatColorOpsName"));
    EXPECT_EQ(robot.highlightStart, 0);
    EXPECT_EQ(robot.highlightEnd, 4);
    // "Tester" is the name given when the window opened, so this line takes the colour for the
    // player's own lines whatever its status digit.
    deliver(chatMessagePacket(37, u"0Tester", u"me"));
    EXPECT_EQ(lastMessage(*window).colour, chatSettingColour(u"ChatColorSelfText")) << "the own name";
    // A plain line of type 5 takes the system colour and has no name span, so highlightStart is
    // -1.
    deliver(chatLinePacket(5, u"system"));
    EXPECT_EQ(lastMessage(*window).colour, chatSettingColour(u"ChatColorSystemMessage"));
    EXPECT_EQ(lastMessage(*window).highlightStart, -1);
}

// The colour pairs of the line types row by row, with the settings' defaults.
TEST_F(ChatWindowTest, EveryLineTypeTakesItsRowsColours)
{
    struct LineTypeRow {
        int32_t type;
        int32_t text;
        int32_t name;
    };
    // Each row holds a line type and the text and name colours it should take. Types 1 and 3 share
    // a pair, and types 6 and -1 take the same pair as type 0.
    const LineTypeRow rows[] = { { 1, 0x7C1F, 0x3C0F }, { 3, 0x7C1F, 0x3C0F }, { 2, 0x001F, 0x000F },
        { 4, 0x7FFF, 0x3DEF }, { 5, 0x03E0, 0x03E0 }, { 0, 0x7FE0, 0x3DE0 }, { 6, 0x7FE0, 0x3DE0 },
        { -1, 0x7FE0, 0x3DE0 } };
    for (const LineTypeRow& row : rows) {
        const ChatColours colours = chatColoursOf(row.type);
        EXPECT_EQ(colours.text, row.text) << "type " << row.type;
        EXPECT_EQ(colours.name, row.name) << "type " << row.type;
    }
    const std::pair<const char16_t*, int32_t> others[] = { { u"ChatColorMenuOption", 0x7FE0 },
        { u"ChatColorInput", 0x7BDE }, { u"ChatColorConferenceMenuBackground", 0x0C63 },
        { u"ChatColorCommandMenuBackground", 0x0C63 }, { u"ChatColorUserListBackground", 0 },
        { u"ChatColorTextBackground", 0 }, { u"ChatColorInputBackground", 0 }, { u"ChatColorDialogBackground", 0 } };
    // A UTF-16 name cannot be streamed into the failure text, so its length is printed to tell the
    // rows apart.
    for (const auto& [name, colour] : others)
        EXPECT_EQ(chatSettingColour(name), colour) << std::u16string_view(name).size();
}

// The numbered messages row by row, each delivered through the dispatcher:
// the entry each shows and where, or what else it does.
TEST_F(ChatWindowTest, EveryNumberedMessageDoesWhatItsRowSays)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Mirrors the window's formatting: "%1" becomes the first text and any other "%x" the second.
    // A lone '%' at the end is kept.
    auto formatted = [](int32_t entry, std::u16string_view first, std::u16string_view second) {
        const std::u16string text = chatEntry(entry);
        std::u16string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'%' && i + 1 < text.size()) {
                out += text[i + 1] == u'1' ? first : second;
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    const int32_t system = chatSettingColour(u"ChatColorSystemMessage");
    // 3: the entry 23 text, and the user leaves the user list.
    deliver(chatMessagePacket(1006, u"0Brom", u""));
    ASSERT_EQ(window->list(ChatList::kUsers)->lineCount(), 1);
    deliver(chatMessagePacket(3, u"Brom", u"x"));
    EXPECT_EQ(lastMessage(*window).text, formatted(23, u"Brom", u"x"));
    EXPECT_EQ(lastMessage(*window).colour, system);
    EXPECT_EQ(window->list(ChatList::kUsers)->lineCount(), 0) << "3 takes the user off the list";
    // 1, 2, 4 to 36, 40, 41: entry number + 20 in the system colour.
    for (uint16_t number = 1; number <= 41; ++number) {
        if (number == 3 || (number >= 37 && number <= 39))
            continue;
        deliver(chatMessagePacket(number, u"Brom", u"Lobby"));
        EXPECT_EQ(lastMessage(*window).text, formatted(number + 20, u"Brom", u"Lobby")) << number;
        EXPECT_EQ(lastMessage(*window).colour, system) << number;
    }
    // 37, 38, 39: a speaker line with entry number + 20.
    for (uint16_t number : { 37, 38, 39 }) {
        // Brom has status 0 and is not the player's own name, so these speaker lines take the
        // plain text colour. Numbers 37 to 39 show entries 57 to 59.
        deliver(chatMessagePacket(number, u"0Brom", u"hi"));
        EXPECT_EQ(lastMessage(*window).text, formatted(number + 20, u"Brom", u"hi")) << number;
        EXPECT_EQ(lastMessage(*window).colour, chatSettingColour(u"ChatColorText")) << number;
    }
    // 1000 and 1001: a conference in and out.
    deliver(chatMessagePacket(1000, u"Lobby", u"1"));
    // Two entries: the one ahead of the conferences, and Lobby.
    ASSERT_EQ(window->conferences().size(), 2u);
    EXPECT_EQ(window->conferences()[1].name, u"Lobby");
    deliver(chatMessagePacket(1001, u"Lobby", u""));
    EXPECT_EQ(window->conferences().size(), 1u);
    // 1003: the name dialog.
    deliver(chatMessagePacket(1003, u"", u""));
    CGump* focused = gumpFocus();
    ASSERT_NE(focused, nullptr);
    ASSERT_NE(focused->parent(), nullptr);
    EXPECT_EQ(static_cast<ChatDialog*>(focused->parent())->request(), -1);
    closeGump(focused->parent());
    // 1006 and 1007: users in the colour of their status, and out.
    for (const auto& [name, colour] : { std::pair { u"1Ops", u"ChatColorOpsName" }, std::pair { u"3Ops3", u"ChatColorOpsName" },
             std::pair { u"2Mute", u"ChatColorMutedName" }, std::pair { u"0Plain", u"ChatColorName" } }) {
        deliver(chatMessagePacket(1006, name, u""));
        EXPECT_EQ(window->list(ChatList::kUsers)->lines().back().text, std::u16string(name).substr(1));
        EXPECT_EQ(window->list(ChatList::kUsers)->lines().back().colour, chatSettingColour(colour));
    }
    // Four users were added; removing Mute leaves three.
    deliver(chatMessagePacket(1007, u"Mute", u""));
    EXPECT_EQ(window->list(ChatList::kUsers)->lineCount(), 3);
    // 1008: the users cleared, entry 1 on the conference line.
    deliver(chatMessagePacket(1008, u"", u""));
    EXPECT_EQ(window->list(ChatList::kUsers)->lineCount(), 0);
    EXPECT_EQ(window->list(ChatList::kConference)->lines().back().text, chatEntry(1));
    EXPECT_EQ(window->list(ChatList::kConference)->lines().back().colour, chatSettingColour(u"ChatColorMenuOption"));
    // 1009: the conference's name on its line, entry 95 in the messages.
    deliver(chatMessagePacket(1009, u"Guild", u"x"));
    EXPECT_EQ(window->list(ChatList::kConference)->lines().back().text, u"Guild");
    EXPECT_EQ(lastMessage(*window).text, formatted(95, u"Guild", u""));
    // Any other number: "Error".
    deliver(chatMessagePacket(999, u"", u""));
    EXPECT_EQ(lastMessage(*window).text, u"Error");
    EXPECT_EQ(lastMessage(*window).colour, chatSettingColour(u"ChatColorText"));
    // 1004 closes the window; 1005 opens it.
    deliver(chatMessagePacket(1004, u"", u""));
    EXPECT_EQ(chatWindow(), nullptr);
    deliver(chatMessagePacket(1005, u"Tester", u""));
    EXPECT_NE(chatWindow(), nullptr);
}

// The command words row by row: a line typed with a word goes out with the
// word's letter in its place (the first word of the table that matches).
TEST_F(ChatWindowTest, EveryCommandWordSendsItsRowsLetter)
{
    // Each pair is a chat file entry with its command word and the letter that word should send.
    // Entries 89, 92 and 93 all send 'z'.
    const std::pair<int32_t, char16_t> rows[] = { { 65, u'b' }, { 66, u'c' }, { 67, u'd' }, { 68, u'e' }, { 69, u'f' },
        { 70, u'g' }, { 71, u'h' }, { 72, u'i' }, { 73, u'j' }, { 74, u'k' }, { 75, u'l' }, { 76, u'm' }, { 77, u'n' },
        { 78, u'o' }, { 79, u'p' }, { 80, u'q' }, { 81, u'r' }, { 82, u's' }, { 83, u't' }, { 84, u'u' }, { 85, u'v' },
        { 86, u'w' }, { 87, u'x' }, { 88, u'y' }, { 89, u'z' }, { 92, u'z' }, { 93, u'z' }, { 90, u'A' } };
    // The word is the entry without its last unit.
    auto wordOf = [](int32_t entry) {
        const std::u16string text = chatEntry(entry);
        return text.empty() ? text : text.substr(0, text.size() - 1);
    };
    for (const auto& [entry, letter] : rows) {
        const std::u16string word = wordOf(entry);
        ASSERT_FALSE(word.empty()) << entry;
        const std::u16string typed = word + u" rest";
        char16_t expected = u'a';
        // Finds the first row, in this order, whose word is a case-insensitive prefix of the typed
        // line. A word that began with an earlier row's word would match that row and show up here
        // as the wrong letter.
        for (const auto& [other, otherLetter] : rows) {
            const std::u16string otherWord = wordOf(other);
            if (!otherWord.empty() && typed.size() >= otherWord.size()
                && std::equal(otherWord.begin(), otherWord.end(), typed.begin(),
                    [](char16_t a, char16_t b) { return std::tolower(a) == std::tolower(b); })) {
                expected = otherLetter;
                break;
            }
        }
        EXPECT_EQ(expected, letter) << "entry " << entry << " is shadowed by an earlier word";
        // The word and the space after it give way to the letter. For example, entry 65's word
        // followed by " rest" goes out as "brest".
        EXPECT_EQ(chatLineToSend(typed), std::u16string(1, letter) + u"rest") << entry;
        EXPECT_EQ(chatCommandLetter(entry), letter) << entry;
    }
}

// The command menu row by row: each menu text either sends its command or
// asks for its argument in a dialog of its request number.
TEST_F(ChatWindowTest, EveryCommandOfTheMenuSendsOrAsksAsItsRowSays)
{
    // Each pair is a command menu entry with the chat file entry of the command it runs. A command
    // ending in '$' is sent at once; any other asks for its argument first.
    const std::pair<int32_t, int32_t> rows[] = { { 3, 68 }, { 4, 71 }, { 5, 84 }, { 6, 83 }, { 7, 80 }, { 9, 72 },
        { 10, 73 }, { 11, 75 }, { 12, 76 }, { 14, 85 } };
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Drains the packets sent while opening, so that sentLines sees only what the menu choices
    // send.
    takePackets();
    int32_t asking = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& [menu, command] = rows[i];
        SCOPED_TRACE(menu);
        window->openPopup(1);
        ASSERT_NE(window->popup(1), nullptr);
        window->popup(1)->list()->notify(chatEntry(menu), window->popup(1)->list());
        const std::u16string commandText = chatEntry(command);
        ASSERT_FALSE(commandText.empty());
        if (commandText.back() == u'$') {
            const std::vector<std::u16string> sent = sentLines();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], chatLineToSend(commandText.substr(0, commandText.size() - 1)));
        } else {
            EXPECT_TRUE(sentLines().empty());
            CGump* focused = gumpFocus();
            ASSERT_NE(focused, nullptr);
            auto* dialog = static_cast<ChatDialog*>(focused->parent());
            ASSERT_NE(dialog, nullptr);
            // Each row's dialog carries request 2 * i + 1, taken from the row's position. The
            // second row (menu 4) gets request 3, as the typing test also expects.
            EXPECT_EQ(dialog->request(), int32_t(2 * i + 1));
            ASSERT_NE(dialog->message(), nullptr);
            ASSERT_GT(dialog->message()->lineCount(), 0);
            // The question text runs through entries 96, 97 and so on, one entry for each dialog
            // opened so far, skipping the rows that send at once.
            EXPECT_EQ(dialog->message()->lines()[0].text, chatEntry(96 + asking));
            ++asking;
            // The argument given, the command goes out with it; the first
            // pair's line waits for more typing.
            ASSERT_NE(dialog->input(0), nullptr);
            dialog->input(0)->setEditText(u"Brom");
            dialog->accept();
            const std::vector<std::u16string> sent = sentLines();
            // The first row's command is entry 68, whose letter is 'e'. It puts the command and
            // the argument in the input line for the player to finish, instead of sending.
            if (i == 0) {
                EXPECT_TRUE(sent.empty());
                EXPECT_EQ(window->list(ChatList::kInput)->editText(), commandText + u"Brom ");
                // Empties the input line so the later rows start from an empty line.
                window->list(ChatList::kInput)->setEditText(u"");
            } else {
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0], chatLineToSend(commandText + u"Brom"));
            }
        }
    }
}

// The chat windows' rows of the table of resize grips: the whole window
// (93 x 98 up to the screen's edges) and the inner divider (39 x 80 up to 60
// and 8 pixels short of the window's edges, the value 1); and the GM chat's
// grip as the whole window's.
TEST_F(ChatWindowTest, EachGripAsksForTheOutlineItsRowSays)
{
    // Records every resize the grips ask for, instead of starting one.
    struct AskedResizes final : ResizeHandles {
        void beginResize(CGump* window, const ResizeLimits& limits) override { whole.push_back({ window, limits }); }
        void beginSplitResize(CGump* window, int32_t width, int32_t height, const ResizeLimits& limits) override
        {
            split.push_back({ window, limits });
            start = { width, height };
        }
        std::vector<std::pair<CGump*, ResizeLimits>> whole;
        std::vector<std::pair<CGump*, ResizeLimits>> split;
        std::pair<int32_t, int32_t> start;
    } asked;
    ResizeHandles* previous = installService<ResizeHandles>(&asked);
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    // With the window's corner at 30, 20, the whole window may grow only to the screen's edges:
    // 640 - 30 wide and 480 - 20 high.
    window->moveTo(30, 20, true, nullptr, false);
    auto gripsOf = [](CGump* parent) {
        std::vector<Button*> grips;
        // Grips are the window's direct child buttons showing art 2703. The loop walks the
        // window's children only.
        for (CGump* child = parent->firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == 2703)
                grips.push_back(static_cast<Button*>(child));
        return grips;
    };
    for (Button* grip : gripsOf(window)) {
        // Each grip is pressed and released once, like a click.
        grip->onLeftDown(1, 1);
        grip->onLeftUp(1, 1);
    }
    // One grip resizes the whole window and one moves the split. Each asks once.
    ASSERT_EQ(asked.whole.size(), 1u);
    EXPECT_EQ(asked.whole[0].first, window);
    EXPECT_EQ(asked.whole[0].second.minWidth, 93);
    EXPECT_EQ(asked.whole[0].second.minHeight, 98);
    EXPECT_EQ(asked.whole[0].second.maxWidth, 640 - 30);
    EXPECT_EQ(asked.whole[0].second.maxHeight, 480 - 20);
    ASSERT_EQ(asked.split.size(), 1u);
    EXPECT_EQ(asked.split[0].first, window);
    EXPECT_EQ(asked.split[0].second.minWidth, 39);
    EXPECT_EQ(asked.split[0].second.minHeight, 80);
    EXPECT_EQ(asked.split[0].second.maxWidth, window->width() - 60);
    EXPECT_EQ(asked.split[0].second.maxHeight, window->height() - 8);
    // The split resize starts from the window's current split.
    EXPECT_EQ(asked.start, std::pair(window->splitX(), window->splitY()));
    installService<ResizeHandles>(previous);
}

TEST_F(ChatWindowTest, AMessageToTheMinimisedWindowRaisesItsAlert)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->minimize();
    // Message 39 to a minimised window raises its alert, and entry 59 shapes the text as "Robot
    // calls: psst".
    deliver(chatMessagePacket(39, u"1Robot", u"psst"));
    EXPECT_TRUE(window->isAlerted());
    EXPECT_EQ(lastMessage(*window).text, u"Robot calls: psst");
}

// The server's opening message for a window lying minimised brings it back
// from its icon at the front, the lines that came meanwhile now seen.
TEST_F(ChatWindowTest, TheServersOpeningBringsTheMinimisedWindowBackFromItsIcon)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->minimize();
    deliver(chatMessagePacket(39, u"1Robot", u"psst"));
    ASSERT_TRUE(window->isAlerted());
    // The second opening returns the same window. It is restored, its alert is cleared and it
    // becomes the head of the gump list, which is the front.
    EXPECT_EQ(open(), window) << "one chat window";
    EXPECT_FALSE(window->isMinimised()) << "left on its icon";
    EXPECT_FALSE(window->isAlerted());
    EXPECT_EQ(gumpListHead(), window) << "not raised";
}

TEST_F(ChatWindowTest, TypingAndChoosingFromTheMenusSendLines)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    deliver(chatMessagePacket(1000, u"Lobby", u"0"));
    takePackets();
    TextList* input = window->list(ChatList::kInput);
    // Clicks the input line's middle in screen coordinates, so that the line takes the focus as a
    // player's click would.
    int32_t x = input->width() / 2;
    int32_t y = input->height() / 2;
    input->localToScreen(x, y);
    click(x, y);
    ASSERT_EQ(gumpFocus(), input);
    for (char16_t c : std::u16string(u"hello"))
        gumpFocus()->onKey(c);
    // Key 13 is Enter. It sends the typed line, as "a" followed by the line, and empties the
    // input.
    gumpFocus()->onKey(13);
    EXPECT_EQ(sentLines(), std::vector<std::u16string> { u"ahello" });
    EXPECT_TRUE(input->editText().empty());

    window->openPopup(0);
    ASSERT_NE(window->popup(0), nullptr);
    // Choosing Lobby, whose mark "0" made its display end in '$', sends the join at once and
    // closes the conference menu.
    window->popup(0)->list()->notify(window->conferences()[1].display, window->popup(0)->list());
    EXPECT_EQ(window->popup(0), nullptr);
    EXPECT_EQ(sentLines(), std::vector<std::u16string> { u"b\"Lobby\"" }) << "a conference without password";

    window->openPopup(1);
    window->popup(1)->list()->notify(chatEntry(5), window->popup(1)->list());
    EXPECT_EQ(sentLines(), std::vector<std::u16string> { u"u" }) << "a command that needs nothing more";

    window->openPopup(1);
    // Menu entry 4 asks for an argument. The dialog opened with the input focused, so the keys
    // typed below go into it.
    window->popup(1)->list()->notify(chatEntry(4), window->popup(1)->list());
    EXPECT_TRUE(sentLines().empty());
    auto* dialog = static_cast<ChatDialog*>(gumpFocus()->parent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->request(), 3);
    for (char16_t c : std::u16string(u"Pest"))
        gumpFocus()->onKey(c);
    // Enter in the dialog accepts it. The command's letter 'h' goes out with the typed argument
    // after it.
    gumpFocus()->onKey(13);
    EXPECT_EQ(sentLines(), std::vector<std::u16string> { u"hPest" }) << "the argument ends the command";
}

TEST_F(ChatWindowTest, ADialogOpensCentredOnItsWindowAndWholeOnTheScreenWhereverTheWindowStands)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    const GumpScreen& screen = gumpScreen();
    struct Stand {
        const char* name;
        int32_t x;
        int32_t y;
    };
    // In the middle, then all but 20 pixels past each corner.
    const Stand stands[] = {
        { "middle", (screen.width - window->width()) / 2, (screen.height - window->height()) / 2 },
        { "past the bottom right", screen.width - 20, screen.height - 20 },
        { "past the top left", 20 - window->width(), 20 - window->height() },
        { "past the top right", screen.width - 20, 20 - window->height() },
        { "past the bottom left", 20 - window->width(), screen.height - 20 },
    };
    for (const Stand& stand : stands) {
        window->moveTo(stand.x, stand.y, true, nullptr, false);
        window->openPopup(0);
        // Menu 0, entry 0 is the new conference dialog.
        window->popup(0)->list()->notify(chatEntry(0), window->popup(0)->list());
        ASSERT_NE(gumpFocus(), nullptr) << stand.name;
        auto* dialog = static_cast<ChatDialog*>(gumpFocus()->parent());
        ASSERT_NE(dialog, nullptr) << stand.name;
        const ScreenRect rect = dialog->screenRect();
        // Only in the middle can the dialog be centred exactly. Elsewhere it is moved back inside
        // the screen, so only the bounds below are checked.
        if (std::string_view(stand.name) == "middle") {
            EXPECT_EQ(rect.left + dialog->width() / 2, stand.x + window->width() / 2);
            EXPECT_EQ(rect.top + dialog->height() / 2, stand.y + window->height() / 2);
        }
        EXPECT_GE(rect.left, 0) << stand.name;
        EXPECT_GE(rect.top, 0) << stand.name;
        EXPECT_LE(rect.right, screen.width) << stand.name;
        EXPECT_LE(rect.bottom, screen.height) << stand.name;
        // The dialog is closed so that the next stand's dialog takes the focus.
        closeGump(dialog);
    }
}

// The dialogs row by row as the program opens them: the server's name
// question (one label), the conference menu's new conference (two labels)
// and the command menu's argument (an empty label). The height is the
// message's, the buttons', four edges and a row of 18, and one edge and one
// row more with the second label; each label shares its row with its input,
// and the buttons stand below the last row.
struct DialogHeightRow {
    const char* name;
    std::function<void(ChatWindow&)> open;
    int32_t labels;
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const DialogHeightRow& row, std::ostream* os) { *os << row.name; }

class ChatDialogHeight : public ChatWindowTest, public testing::WithParamInterface<DialogHeightRow> { };

TEST_P(ChatDialogHeight, FollowsTheMessageTheButtonsTheEdgesAndTheRows)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    GetParam().open(*window);
    ASSERT_NE(gumpFocus(), nullptr);
    auto* dialog = static_cast<ChatDialog*>(gumpFocus()->parent());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->message()->lineCount(), 1);
    const int32_t message = dialog->message()->lines()[0].height;
    const int32_t edge = gumpArtSize(2700).height;
    const int32_t buttons = gumpArtSize(2714).height;
    ASSERT_EQ(gumpArtSize(2708).height, buttons) << "Cancel and OK are one height";
    const int32_t rows = GetParam().labels;
    // For example, one row gives message + buttons + 4 edges + 18. A second row adds one edge and
    // 18 more.
    EXPECT_EQ(dialog->height(), message + buttons + 4 * edge + 18 + (rows - 1) * (edge + 18));
    EXPECT_EQ(dialog->input(1) != nullptr, rows == 2);
    // Starting at the dialog's height, the loop takes the lowest button y as the top of the
    // buttons.
    int32_t buttonTop = dialog->height();
    for (CGump* child = dialog->firstChild(); child; child = child->next())
        if (child->is(GumpKind::Button))
            buttonTop = std::min(buttonTop, child->y());
    for (int32_t row = 0; row < rows; ++row) {
        TextList* input = dialog->input(row);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->height(), 18) << row;
        // Row r's input starts one edge below the message, which itself starts one edge down. Each
        // further row is 18 + edge lower. With two rows, the second input starts at 3 edges +
        // message + 18.
        EXPECT_EQ(input->y(), edge + message + edge + row * (18 + edge)) << row;
        EXPECT_LE(input->y() + input->height() + edge, buttonTop) << row;
        // Every input ends at the dialog's right side, less the width of the side art.
        EXPECT_EQ(input->x() + input->width(), ChatDialog::kWidth - gumpArtSize(2701).width) << row;
    }
    // One edge separates the bottom of the buttons from the dialog's bottom.
    EXPECT_EQ(buttonTop + buttons + edge, dialog->height());
}

INSTANTIATE_TEST_SUITE_P(Openers, ChatDialogHeight,
    testing::Values(DialogHeightRow { "NameQuestion",
                        [](ChatWindow&) { registeredPacketHandler(0xB2)(chatMessagePacket(1003, u"", u"").data()); },
                        1 },
        DialogHeightRow { "NewConference",
            [](ChatWindow& window) {
                // Menu 0, entry 0 is the new conference dialog, with a name input and a password
                // input.
                window.openPopup(0);
                window.popup(0)->list()->notify(chatEntry(0), window.popup(0)->list());
            },
            2 },
        DialogHeightRow { "CommandArgument",
            [](ChatWindow& window) {
                // Menu 1, entry 4 asks for one argument.
                window.openPopup(1);
                window.popup(1)->list()->notify(chatEntry(4), window.popup(1)->list());
            },
            1 }),
    [](const testing::TestParamInfo<DialogHeightRow>& param) { return std::string(param.param.name); });

TEST_F(ChatWindowTest, TheNewConferenceDialogSendsItsNameAndPassword)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    takePackets();
    window->openPopup(0);
    window->popup(0)->list()->notify(chatEntry(0), window->popup(0)->list());
    auto* dialog = static_cast<ChatDialog*>(gumpFocus()->parent());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->input(1), nullptr);
    // appendEditText fills the inputs directly, without focus or key presses.
    dialog->input(0)->appendEditText(u"Den");
    dialog->input(1)->appendEditText(u"key");
    dialog->accept();
    // The new conference goes out as 'c', the name and the password in braces.
    EXPECT_EQ(sentLines(), std::vector<std::u16string> { u"cDen{key}" });
}

// A clicked message goes for translation from its language into the list;
// with automatic translation arriving speakers' lines go instead and show
// when the answer comes, and a click asks nothing more.
TEST_F(ChatWindowTest, ClickedAndArrivingLinesGoForTranslation)
{
    messenger_test::RecordingTranslations translations;
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    TextList* messages = window->list(ChatList::kMessages);
    // Clicks the middle of the newest line. In local coordinates the list's bottom is height +
    // maxScroll - scrollPos, and half the line's height above that is the line's middle.
    auto clickNewest = [&] {
        int32_t x = messages->width() / 2;
        int32_t y = messages->height() + messages->maxScroll() - messages->scrollPos()
            - messages->lines().back().height / 2;
        messages->localToScreen(x, y);
        click(x, y);
    };
    deliver(chatLinePacket(0, u"hallo zusammen", "DEU"));
    clickNewest();
    // A clicked line with a language asks for its translation once. There is no speaker prefix,
    // and the message list receives the answer.
    ASSERT_EQ(translations.requests.size(), 1u);
    EXPECT_EQ(translations.requests[0].language, "DEU");
    EXPECT_EQ(translations.requests[0].prefix, u"");
    EXPECT_EQ(translations.requests[0].text, u"hallo zusammen");
    EXPECT_EQ(translations.requests[0].receiver, messages);

    // With automatic translation on, clicking asks nothing: the request count stays at one.
    translations.automatic = true;
    clickNewest();
    EXPECT_EQ(translations.requests.size(), 1u);
    const int32_t lines = messages->lineCount();
    // An arriving speaker line goes for translation with the speaker's name as prefix. It is held
    // back, so the line count does not change.
    deliver(chatMessagePacket(37, u"0Robot", u"guten Tag", "DEU"));
    ASSERT_EQ(translations.requests.size(), 2u);
    EXPECT_EQ(translations.requests[1].language, "DEU");
    EXPECT_EQ(translations.requests[1].prefix, u"Robot");
    EXPECT_EQ(translations.requests[1].text, u"guten Tag");
    EXPECT_EQ(messages->lineCount(), lines) << "the line waits for its translation";
    // No server to take it: the line shows as it came.
    translations.running = false;
    deliver(chatMessagePacket(37, u"0Robot", u"guten Tag", "DEU"));
    EXPECT_EQ(lastMessage(*window).text, u"Robot: guten Tag");
}

// The server asking for a name again and again keeps one question open,
// with what the player typed into it; OK sends that name.
TEST_F(ChatWindowTest, RepeatedNameRequestsKeepOneDialog)
{
    // Counts top-level gumps named "normal gump". No chat window is opened here, so only the name
    // dialog counts.
    auto dialogs = [] {
        int32_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += std::string_view(gump->typeName()) == "normal gump";
        return count;
    };
    deliver(chatMessagePacket(1003, u"", u""));
    ASSERT_EQ(dialogs(), 1);
    for (char16_t c : std::u16string(u"Ann"))
        gumpFocus()->onKey(c);
    // 200 further requests neither add dialogs nor touch the typed "Ann".
    for (int32_t i = 0; i < 200; ++i)
        deliver(chatMessagePacket(1003, u"", u""));
    ASSERT_EQ(dialogs(), 1);
    takePackets();
    gumpFocus()->onKey(13);
    EXPECT_EQ(dialogs(), 0);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0][0], 0xB5);
    // As in the open request, units start at byte 2 and are big-endian, so bytes 3, 5 and 7 are
    // the low bytes of 'A', 'n' and 'n'. Byte 9 is the terminator's low byte.
    EXPECT_EQ(sent[0][3], 'A');
    EXPECT_EQ(sent[0][5], 'n');
    EXPECT_EQ(sent[0][7], 'n');
    EXPECT_EQ(sent[0][9], 0);
}

// New conference names past the bound are not taken until the server
// removes some; a known name still changes its mark.
TEST_F(ChatWindowTest, TheConferenceListIsBounded)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    const size_t bound = ChatWindow::kMaxConferences;
    for (size_t i = 0; i < bound + 50; ++i)
        deliver(chatMessagePacket(1000, u"Room" + messengerDecimal(int64_t(i)), u"0"));
    // The list holds one entry ahead of the conferences, plus kMaxConferences names. Names from
    // Room followed by the bound onward are dropped.
    ASSERT_EQ(window->conferences().size(), bound + 1);
    EXPECT_EQ(window->conferences().back().name, u"Room" + messengerDecimal(int64_t(bound - 1)));
    // A known name still changes its mark even at the bound. Mark "1" ends the display in a space
    // instead of '$'.
    deliver(chatMessagePacket(1000, u"Room0", u"1"));
    EXPECT_EQ(window->conferences()[1].display.back(), u' ');
    // Removing Room3 frees a place, so the new name Den is taken and appended.
    deliver(chatMessagePacket(1001, u"Room3", u""));
    deliver(chatMessagePacket(1000, u"Den", u"0"));
    ASSERT_EQ(window->conferences().size(), bound + 1);
    EXPECT_EQ(window->conferences().back().name, u"Den");
}

TEST_F(ChatWindowTest, ClosingSendsXOnlyWhileLoggedIn)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    takePackets();
    // Closing while logged in tells the server with the line "X".
    closeGump(window);
    EXPECT_EQ(sentLines(), std::vector<std::u16string> { u"X" });
    ASSERT_NE(open(), nullptr);
    loginSession().loggedIn = false;
    // Logged out, the close sends nothing.
    closeGump(chatWindow());
    EXPECT_TRUE(sentLines().empty());
}

TEST_F(ChatWindowTest, TheLayoutFollowsTheSplit)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    // The default split lies 200 pixels in from the right edge and 120 up from the bottom.
    EXPECT_EQ(window->splitX(), kChatDefaultWidth - 200);
    EXPECT_EQ(window->splitY(), kChatDefaultHeight - 120);
    // 200 - 200 would put the split at 0, and 150 - 120 at 30. Both are raised: to 34 and to 90.
    window->resize(200, 150, false);
    EXPECT_EQ(window->splitX(), 34) << "never left of the minimum";
    EXPECT_EQ(window->splitY(), 90);
    TextList* input = window->list(ChatList::kInput);
    // The input line lies below the split.
    EXPECT_GT(input->y(), 90);
    // The 600 by 400 layout comes first, so the second resize with true starts from it.
    window->resize(600, 400, false);
    window->resize(450, 300, true);
    EXPECT_EQ(window->userListWidth(), 150);
    EXPECT_EQ(window->splitX(), 450);
    // The user list starts as far right of the split as the message list
    // starts right of the left edge.
    EXPECT_EQ(window->list(ChatList::kUsers)->x(), 450 + window->list(ChatList::kMessages)->x());
}

// A packet cut inside its number, language or type is refused whole; one cut
// inside a text shows the text up to the packet's end, the terminator left
// out by the server or not (a text past the end is empty).
TEST_F(ChatWindowTest, ATextEndsAtThePacketsEndAndACutHeadIsRefused)
{
    // The language is four zero bytes. The whole packet is the 9-byte head, 14 bytes for "Tester"
    // with its terminator, and 2 for the empty text: 25 bytes.
    const Bytes opening = ServerPacket(0xB2).u16(1005).fill(4, 0).unicode(u"Tester").unicode(u"").bytes();
    // The id, length, number and language: 9 bytes; "Tester" with its 0 is 14.
    constexpr size_t kHead = 9;
    // Each pass cuts one more byte while at least 3 remain, and writes the new size into the
    // big-endian length field at bytes 1 and 2.
    for (size_t cut = 1; opening.size() - cut >= 3; ++cut) {
        Bytes bytes(opening.begin(), opening.end() - Bytes::difference_type(cut));
        bytes[1] = uint8_t(bytes.size() >> 8);
        bytes[2] = uint8_t(bytes.size());
        deliver(bytes);
        // Only whole units past the head count, up to six. For example, a cut of 10 leaves 15
        // bytes, so (15 - 9) / 2 = 3 units give "Tes".
        const size_t kept = bytes.size() < kHead ? 0 : std::min<size_t>((bytes.size() - kHead) / 2, 6);
        if (bytes.size() < kHead) {
            EXPECT_EQ(chatWindow(), nullptr) << "cut by " << cut;
            continue;
        }
        ChatWindow* window = chatWindow();
        ASSERT_NE(window, nullptr) << "cut by " << cut;
        EXPECT_EQ(window->ownName(), std::u16string(u"Tester").substr(0, kept)) << "cut by " << cut;
        // Closing the window lets the next pass open a new one with its own name.
        closeGump(window);
    }
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    const Bytes line = chatLinePacket(0, u"hello");
    // The id, length, language and type: 9 bytes.
    for (size_t cut = 1; line.size() - cut >= 3; ++cut) {
        Bytes bytes(line.begin(), line.end() - Bytes::difference_type(cut));
        bytes[1] = uint8_t(bytes.size() >> 8);
        bytes[2] = uint8_t(bytes.size());
        const int32_t lines = window->list(ChatList::kMessages)->lineCount();
        deliver(bytes);
        if (bytes.size() < kHead) {
            EXPECT_EQ(window->list(ChatList::kMessages)->lineCount(), lines) << "cut by " << cut;
            continue;
        }
        ASSERT_EQ(window->list(ChatList::kMessages)->lineCount(), lines + 1) << "cut by " << cut;
        EXPECT_EQ(lastMessage(*window).text,
            std::u16string(u"hello").substr(0, std::min<size_t>((bytes.size() - kHead) / 2, 5)))
            << "cut by " << cut;
    }
    // A speaker's line whose second text has no terminator is shown whole.
    Bytes speaker = chatMessagePacket(37, u"0Robot", u"Welcome");
    // Dropping two bytes removes the second text's terminator only.
    speaker.resize(speaker.size() - 2);
    speaker[1] = uint8_t(speaker.size() >> 8);
    speaker[2] = uint8_t(speaker.size());
    deliver(speaker);
    EXPECT_NE(lastMessage(*window).text.find(u"Welcome"), std::u16string::npos)
        << std::string(lastMessage(*window).text.begin(), lastMessage(*window).text.end());
    // A text far beyond the limit is kept to its first 1023 units, with its
    // terminator or without it.
    deliver(chatLinePacket(0, std::u16string(3000, u'w')));
    EXPECT_EQ(lastMessage(*window).text.size(), kMaxChatTextUnits);
    // The same long text without its terminator is still cut to the limit.
    Bytes endless = chatLinePacket(0, std::u16string(3000, u'v'));
    endless.resize(endless.size() - 2);
    endless[1] = uint8_t(endless.size() >> 8);
    endless[2] = uint8_t(endless.size());
    deliver(endless);
    EXPECT_EQ(lastMessage(*window).text, std::u16string(kMaxChatTextUnits, u'v'));
}

} // namespace

namespace {

// Compares what the composed screen looks like.
class ChatPictures : public ChatWindowTest { };

// The window with a conference, users and lines, as the server fills it.
TEST_F(ChatPictures, TheFilledWindowLooksAsRecorded)
{
    ASSERT_NE(open(), nullptr);
    deliver(chatMessagePacket(1009, u"Lobby", u""));
    deliver(chatMessagePacket(1006, u"1Robot", u""));
    deliver(chatMessagePacket(1006, u"0Mirela", u""));
    deliver(chatMessagePacket(37, u"1Robot", u"Welcome to the lobby!"));
    deliver(chatMessagePacket(37, u"0Tester", u"hello"));
    composeAll();
    // The composed 640 by 480 screen, one 16-bit pixel each.
    const std::vector<uint16_t> picture = screenPicture();
    // The picture is written out for viewing before the comparison, so a mismatch can be looked
    // at.
    test::writeSurfacePng(test::picturePath("messenger_Chat.png"), picture.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(picture.data(), 640, 480, 640);
    // Compares with the hash recorded from the screen. Any change of layout, art or text changes
    // it.
    EXPECT_EQ(hash, 0x7e253fec647db520ull) << std::hex << hash;
}

// The inner frame follows the split: the separator above the input line and
// the one left of the user list show their edge pictures tiled from the
// split's corner, for a window resized and split anew.
TEST_F(ChatPictures, TheSeparatorsLieWhereTheSplitIs)
{
    ChatWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->resize(520, 400, false);
    // The split is given from the right and bottom edges: 520 - 150 = 370 and 400 - 100 = 300, as
    // splitX and splitY below.
    window->setSplit(150, 100);
    // Moving by 30, 20 from the corner at 0, 0 is what lets at() offset every look-up by those
    // amounts.
    window->moveBy(30, 20, true, nullptr, false);
    composeAll();
    const std::vector<uint16_t> picture = screenPicture();
    int32_t edgeWidth = 0, edgeHeight = 0, sideWidth = 0, sideHeight = 0;
    ASSERT_TRUE(getGumpArtSize(2700, edgeWidth, edgeHeight));
    ASSERT_TRUE(getGumpArtSize(2701, sideWidth, sideHeight));
    const int32_t splitX = 520 - 150;
    const int32_t splitY = 400 - 100;
    auto at = [&](int32_t x, int32_t y) { return picture[size_t(y + 20) * 640 + size_t(x + 30)]; };
    int32_t differing = 0;
    // The separator above the input runs from the side art's width to the split. Art 2700 is tiled
    // from that start, so column x uses art column (x - sideWidth) modulo the art's width.
    for (int32_t x = sideWidth; x < splitX; ++x)
        for (int32_t y = 0; y < edgeHeight; ++y)
            differing += at(x, splitY + y) != getGumpArtPixel(2700, (x - sideWidth) % edgeWidth, y);
    // The separator left of the user list runs between the top and bottom edges, with art 2701
    // tiled downward from the top edge's height.
    for (int32_t y = edgeHeight; y < 400 - edgeHeight; ++y)
        for (int32_t x = 0; x < sideWidth; ++x)
            differing += at(splitX + x, y) != getGumpArtPixel(2701, x, (y - edgeHeight) % sideHeight);
    EXPECT_EQ(differing, 0);
    // The divider's grip stands in the corner the split makes.
    int32_t gripWidth = 0, gripHeight = 0;
    ASSERT_TRUE(getGumpArtSize(2703, gripWidth, gripHeight));
    int32_t gripPixels = 0;
    for (int32_t y = 0; y < gripHeight; ++y)
        for (int32_t x = 0; x < gripWidth; ++x) {
            const uint16_t art = getGumpArtPixel(2703, x, y);
            // Zero pixels of the art are skipped, since the picture beneath shows through there.
            if (art == 0)
                continue;
            ++gripPixels;
            // The grip's bottom-right corner meets the split's corner.
            differing += at(splitX - gripWidth + x, splitY - gripHeight + y) != art;
        }
    // Makes sure the comparison was not empty.
    EXPECT_GT(gripPixels, 0);
    EXPECT_EQ(differing, 0);
}

// The conference chat's rows of the gump framework's table of kinds: the
// window and its name dialog are of the control family's first set (its
// tooltip, no colour key), not of the second, the chat controls.
CGump* topLevelOfType(std::string_view typeName, GumpKind without)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->typeName() == typeName && !gump->is(without))
            return gump;
    }
    return nullptr;
}

const test::GumpKindRow kChatRows[] = {
    { "ConferenceChat",
        []() -> CGump* {
            registeredPacketHandler(0xB2)(chatMessagePacket(1005, u"Tester", u"").data());
            return chatWindow();
        },
        "normal gump", true, { GumpKind::ChatWindow, GumpKind::ControlGump }, false },
    { "ConferenceChatNameDialog",
        []() -> CGump* {
            registeredPacketHandler(0xB2)(chatMessagePacket(1003, u"", u"").data());
            // The chat window shares the type name "normal gump", so excluding its kind finds the
            // name dialog.
            return topLevelOfType("normal gump", GumpKind::ChatWindow);
        },
        "normal gump", true, { GumpKind::ControlGump }, false },
};

class ChatKinds : public ChatWindowTest, public ::testing::WithParamInterface<test::GumpKindRow> {
protected:
    // The base TearDown closes the chat window only. Every gump left over, such as the name
    // dialog, is closed after it.
    void TearDown() override
    {
        ChatWindowTest::TearDown();
        while (CGump* gump = gumpListHead())
            closeGump(gump);
    }
};

TEST_P(ChatKinds, AnswersAsTheTableOfKindsSays)
{
    CGump* gump = GetParam().make();
    ASSERT_NE(gump, nullptr);
    // Checks the gump against its row of the table of kinds.
    test::expectKindRow(*gump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, ChatKinds, ::testing::ValuesIn(kChatRows), test::gumpKindRowName);

} // namespace
