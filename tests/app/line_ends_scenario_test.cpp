// Text from a server may end its lines with CR, LF or CR LF, whatever system
// the shard runs on: wherever the program shows such text line by line, each
// of the three ends one line. Every id the dispatcher acts on is walked here:
// an id whose packet carries text shown in lines has a row, which sends that
// text in the running program with each of the three line ends and compares
// the window it shows with the same window shown from the text with CR line
// ends (and with the first line alone, the lines run together and the lines
// joined by blanks, none of which it may look like, and with the same lines
// where one line's letters changed places, which must change the window);
// every other id says why it has no row. An id added to the dispatcher's table fails here until it
// has one or the other. Beside them, every text that ends its packet and may
// end with it (speech, localized arguments, the chat's texts) is shown the
// same when the server leaves out its terminator.

#include "core/wide_text.h"
#include "fixtures/sample_journal_art.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "net/dispatcher_tables.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "support/hostile_traffic.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "windows/help_text_popup.h"
#include "windows/journal.h"
#include "windows/own_character_actions.h"
#include "windows/party_table.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace line_ends {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;

// What the rows' packets name: the things of the stage's world.
struct Things {
    // Set by noteThings from the player's serial once the world stands, and 0 when there is no
    // player then.
    uint32_t player = 0;
    // The woman of the sample scene: the speaker, owner or sender of most rows' packets.
    uint32_t woman = fixture::kSceneWomanSerial;
    // Set by noteThings to the serial of the scene's first ground entry; the book, board-message
    // and sign rows name this serial.
    uint32_t book = 0;
    // Set by noteThings to the serial of the scene's second ground entry; the board message is
    // posted to it.
    uint32_t board = 0;
};

using Packets = std::vector<test::WirePacket>;

// Where a row's text shows: the newest top-level window of a kind, or of a
// type name.
struct Shown {
    // Count is the default, matched only when typeName is null; rows found by type name leave it
    // at Count.
    GumpKind kind = GumpKind::Count;
    // When set, shownBy compares this exact string with each window's typeName() and ignores kind.
    const char* typeName = nullptr;
};

// One place that shows a server's text in lines. The packets carry `text`
// where the lines go; the first packets open what the last one fills.
struct TextPlace {
    // The row's label in the report; several rows share an id, so this tells them apart.
    const char* name;
    // The packet id whose handler the row tests: walkPlaces skips the row if no handler is
    // registered, and the coverage test counts it as that id's row.
    uint8_t id;
    // Builds the row's packets afresh for each text, all dispatched in order.
    std::function<Packets(const Things&, const std::string& text)> packets;
    Shown shown;
    // Opened first, as the player opens it (null when nothing need be).
    std::function<void()> prepare = nullptr;
};

// Each byte becomes one UTF-16 unit of the same value, one for one, which fits the plain ASCII
// texts this file sends.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The head every speech packet starts with: the speaker, his body, the
// type, the hue and the font.
ServerPacket speechHead(uint8_t id, uint32_t serial, uint8_t type)
{
    // The head's fields are fixed for every row here; only the serial and the type vary.
    ServerPacket packet(id);
    packet.u32(serial).u16(400).u8(type).u16(0x03B2).u16(3);
    return packet;
}

test::WirePacket asciiSpeech(uint32_t serial, uint8_t type, const std::string& text)
{
    // The name fills a fixed 30-byte field, and the text is written as size+1 bytes, so its
    // terminator follows it.
    return speechHead(0x1C, serial, type).text("Mira", 30).text(text, text.size() + 1).bytes();
}

test::WirePacket unicodeSpeech(uint32_t serial, uint8_t type, const std::string& text)
{
    // After the head: a 4-byte language field, the 30-byte name, then the text as unicode().
    return speechHead(0xAE, serial, type).text("ENU", 4).text("Mira", 30).unicode(wide(text)).bytes();
}

// A tip of the day (type 0) or a notice (type 2).
test::WirePacket tipPacket(uint8_t type, const std::string& text)
{
    // The two-byte field before the text counts its bytes, and exactly that many follow, so the
    // text has no terminator; "one\rtwo\rthree" gives a count of 13.
    return ServerPacket(0xA6).u8(type).u32(7).u16(uint16_t(text.size())).text(text, text.size()).bytes();
}

// The units of a text in little-endian order, as the localized message's
// arguments travel.
std::vector<uint8_t> littleEndianUnits(const std::string& text)
{
    // UTF-16 with the low byte first, then a zero unit as terminator: "ab" gives 61 00 62 00 00
    // 00, six bytes for two letters.
    std::vector<uint8_t> bytes;
    for (char c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> bigEndianUnits(const std::string& text)
{
    // The same units high byte first: "ab" gives 00 61 00 62 00 00, the zero pair at the end again
    // the terminator.
    std::vector<uint8_t> bytes;
    for (char c : text) {
        bytes.push_back(0);
        bytes.push_back(uint8_t(c));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> counted16(const std::string& text)
{
    // A two-byte big-endian length, then the bytes with no terminator: "Max" gives 00 03 'M' 'a'
    // 'x'.
    std::vector<uint8_t> bytes { uint8_t(text.size() >> 8), uint8_t(text.size()) };
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// A party member who is not online: the server gives no name for him, so his
// lines read the same however long the row takes.
constexpr uint32_t kAbsentMember = 0x0000BEEF;

// The party chat opens only in a party: the server's member list makes one
// of the player and the absent member, and the chat opens as its key opens
// it.
void openPartyChatInAParty()
{
    // The member list is dispatched as if it came from the server, so a live connection and the
    // player must both exist.
    GameConnection* connection = currentGameConnection();
    // Without them no party is made, the chat is not opened, and the row reports no window.
    if (!player() || !connection)
        return;
    const uint32_t self = player()->serial;
    // Both serials go high byte first, as the other general-info fields in this file do.
    const std::vector<uint8_t> members { 1, 2, uint8_t(self >> 24), uint8_t(self >> 16), uint8_t(self >> 8),
        uint8_t(self), uint8_t(kAbsentMember >> 24), uint8_t(kAbsentMember >> 16), uint8_t(kAbsentMember >> 8),
        uint8_t(kAbsentMember) };
    // The same general-info subcommand 0x06 that the party-message rows send; it must come before
    // the chat opens, since the chat opens only in a party.
    dispatchGamePacket(*connection, test::generalInfoPacket(0x06, members).data());
    // Opened as the player's key opens it, once the party stands.
    partyTable().openPartyChat();
}

const std::vector<TextPlace>& textPlaces()
{
    // Built once, on the first call, and walked in order; an id may have several rows, one for
    // each place its text can show.
    static const std::vector<TextPlace> places {
        { "0x1C speech over a mobile", 0x1C,
            [](const Things& things, const std::string& text) {
                // Type 0 speech from the woman; the overhead text over her is the window looked
                // at.
                return Packets { asciiSpeech(things.woman, 0, text) };
            },
            { GumpKind::OverheadText } },
        { "0x1C speech in the journal", 0x1C,
            [](const Things& things, const std::string& text) {
                // The same packet as the row above, looked at in the journal, which prepare opens
                // first so that it is a new window.
                return Packets { asciiSpeech(things.woman, 0, text) };
            },
            { GumpKind::TextWindow }, [] { own_actions::openJournal(); } },
        { "0xAE speech over a mobile", 0xAE,
            [](const Things& things, const std::string& text) {
                // The unicode form of the speech above, also looked at over the woman.
                return Packets { unicodeSpeech(things.woman, 0, text) };
            },
            { GumpKind::OverheadText } },
        { "0xAE system text", 0xAE,
            [](const Things&, const std::string& text) { return Packets { unicodeSpeech(0xFFFFFFFF, 0, text) }; },
            { GumpKind::OverheadText } },
        { "0xAE speech in the journal", 0xAE,
            [](const Things& things, const std::string& text) {
                // The unicode speech looked at in the journal, which prepare opens first.
                return Packets { unicodeSpeech(things.woman, 0, text) };
            },
            { GumpKind::TextWindow }, [] { own_actions::openJournal(); } },
        { "0xC1 localized message's argument", 0xC1,
            [](const Things& things, const std::string& text) {
                // The head, then a message number from the sample data, the 30-byte name, and the
                // argument in little-endian units with its terminator.
                return Packets { speechHead(0xC1, things.woman, 0)
                                     .u32(fixture::kSamplePlainLineText)
                                     .text("Mira", 30)
                                     .bytes(littleEndianUnits(text))
                                     .bytes() };
            },
            { GumpKind::OverheadText } },
        { "0xCC localized message's affix", 0xCC,
            [](const Things& things, const std::string& text) {
                // Here the text is the affix, sent with its one-byte terminator after the name,
                // and the argument is empty: only a big-endian zero unit.
                return Packets { speechHead(0xCC, things.woman, 0)
                                     .u32(fixture::kSamplePlainLineText)
                                     .u8(0)
                                     .text("Mira", 30)
                                     .text(text, text.size() + 1)
                                     .bytes(bigEndianUnits(""))
                                     .bytes() };
            },
            { GumpKind::OverheadText } },
        { "0xA6 tip of the day", 0xA6,
            [](const Things&, const std::string& text) {
                // Type 0, per the comment on tipPacket.
                return Packets { tipPacket(0, text) };
            },
            { GumpKind::TipsWindow } },
        { "0xA6 notice", 0xA6,
            [](const Things&, const std::string& text) {
                // Type 2, the notice, is looked at in the same tips window.
                return Packets { tipPacket(2, text) };
            },
            { GumpKind::TipsWindow } },
        { "0x66 book page", 0x66,
            [](const Things& things, const std::string& text) {
                // The header opens the book window first, then the pages packet fills page 1 with
                // the text as its single entry.
                return Packets { test::bookHeaderPacket(things.book, false, false, 2, "Title", "Author"),
                    test::bookPagesPacket(things.book, { { 1, { text } } }) };
            },
            { GumpKind::Book } },
        { "0x71 board message", 0x71,
            [](const Things& things, const std::string& text) {
                // The message is posted to things.board, with things.book as its second serial.
                return Packets { test::boardMessagePacket(things.board, things.book, "Aldo", "Subject", "noon", { text }) };
            },
            { GumpKind::BulletinMessage } },
        { "0x8B sign", 0x8B,
            [](const Things& things, const std::string& text) {
                // The sign's serial is things.book; the text is the last argument, after an empty
                // string.
                return Packets { test::signPacket(things.book, uint16_t(fixture::kSampleSignArt), "", text) };
            },
            { GumpKind::Sign } },
        { "0xAB text query's question", 0xAB,
            [](const Things& things, const std::string& text) {
                // The question travels as counted16, a two-byte length with no terminator, ahead
                // of the entry's fields and its counted "Max"; this window has no kind of its own,
                // so it is found by type name.
                return Packets { ServerPacket(0xAB)
                                         .u32(things.woman)
                                         .u16(7)
                                         .bytes(counted16(text))
                                         .u8(1)
                                         .u8(1)
                                         .u32(20)
                                         .bytes(counted16("Max"))
                                         .bytes() };
            },
            { GumpKind::Count, "Stringquery gump" } },
        { "0x7C menu's question", 0x7C,
            [](const Things& things, const std::string& text) {
                // The question's length is a single byte, so a text must stay under 256 bytes; the
                // file's texts are 13 bytes at most.
                ServerPacket packet(0x7C);
                // The question is written with exactly its length and no terminator, then a
                // one-byte field of 1 before the choice.
                packet.u32(things.woman).u16(3).u8(uint8_t(text.size())).text(text, text.size()).u8(1);
                // One choice follows: two 16-bit fields of 0, then its one-byte length, 6 for
                // "Choice".
                packet.u16(0).u16(0).u8(6).text("Choice", 6);
                return Packets { packet.bytes() };
            },
            { GumpKind::Count, "stringpicker gump" } },
        { "0x7C menu's choice", 0x7C,
            [](const Things& things, const std::string& text) {
                // The mirror of the row above: a fixed question and the text as the choice.
                ServerPacket packet(0x7C);
                // "Question" is 8 bytes, matching its length byte of 8.
                packet.u32(things.woman).u16(3).u8(8).text("Question", 8).u8(1);
                // Now the choice's length byte carries text.size(), and the text follows with no
                // terminator.
                packet.u16(0).u16(0).u8(uint8_t(text.size())).text(text, text.size());
                return Packets { packet.bytes() };
            },
            { GumpKind::Count, "stringpicker gump" } },
        { "0xB0 server gump's text", 0xB0,
            [](const Things& things, const std::string& text) {
                // A 300 by 200 background with one text element, given the one wide text; each
                // 0xB0 row sends its own gump id.
                return Packets { test::genericGumpPacket(things.woman, 0x4C450001, 40, 40,
                    "{resizepic 0 0 5054 300 200}{text 20 20 0 0}", { wide(text) }) };
            },
            { GumpKind::GenericGump } },
        { "0xB0 server gump's cropped text", 0xB0,
            [](const Things& things, const std::string& text) {
                // The same gump, but the text is drawn in a cropped box 260 by 160.
                return Packets { test::genericGumpPacket(things.woman, 0x4C450003, 40, 40,
                    "{resizepic 0 0 5054 300 200}{croppedtext 20 20 260 160 0 0}", { wide(text) }) };
            },
            { GumpKind::GenericGump } },
        { "0xB0 server gump's text entry", 0xB0,
            [](const Things& things, const std::string& text) {
                // The text is the starting content of a text entry of the same size.
                return Packets { test::genericGumpPacket(things.woman, 0x4C450004, 40, 40,
                    "{resizepic 0 0 5054 300 200}{textentry 20 20 260 160 0 1 0}", { wide(text) }) };
            },
            { GumpKind::GenericGump } },
        { "0xB0 server gump's HTML", 0xB0,
            [](const Things& things, const std::string& text) {
                // The text is laid out by the HTML view as an htmlgump's content.
                return Packets { test::genericGumpPacket(things.woman, 0x4C450002, 40, 40,
                    "{resizepic 0 0 5054 300 200}{htmlgump 20 20 260 160 0 0 0}", { wide(text) }) };
            },
            { GumpKind::GenericGump } },
        { "0xB7 help text", 0xB7,
            [](const Things& things, const std::string& text) {
                // The help popup for the woman; found by type name, since it has no kind.
                return Packets { test::helpTextPacket(things.woman, wide(text)) };
            },
            { GumpKind::Count, "help text popup" },
            // The popups are on, as the player's option turns them on in any
            // language.
            [] {
                // The option is turned on after the language is checked, as the comment above says
                // the player's option works in any language.
                checkClientLanguage();
                helpPopupSettings().enabled = true;
            } },
        { "0xB8 profile", 0xB8,
            [](const Things& things, const std::string& text) {
                // "Mira" written in 5 bytes, so a terminator follows its 4 letters; then a unicode
                // title, and the text as the profile's body.
                return Packets {
                    ServerPacket(0xB8).u32(things.woman).text("Mira", 5).unicode(u"Titled").unicode(wide(text)).bytes()
                };
            },
            { GumpKind::Profile } },
        { "0xC3 GM page's message", 0xC3,
            [](const Things& things, const std::string& text) {
                // Found by type name "html gump"; prepare makes the view 400 high so the message
                // below the call's details is whole.
                ServerPacket packet(0xC3);
                packet.u32(0).u32(5).u32(0).u32(0).u32(things.woman);
                // Each name has a one-byte length and exactly that many bytes: 4 for "Mira", 5 for
                // "Shard".
                packet.u8(4).text("Mira", 4).u16(0).u8(5).text("Shard", 5);
                packet.u32(0).u16(0).u32(100).u32(100).u32(0).u32(0).u32(0).u32(0).u32(0).u8(1).text("ENU", 3);
                // The message's length counts units, not bytes: "one\rtwo\rthree" gives 13,
                // followed by 26 bytes.
                packet.u16(uint16_t(text.size()));
                // Each unit is written low byte first with a zero high byte, and no terminator
                // follows.
                for (char c : text)
                    packet.u8(uint8_t(c)).u8(0);
                return Packets { packet.bytes() };
            },
            { GumpKind::Count, "html gump" },
            // The call view as tall as a player may drag it, so that the
            // message under the call's details shows whole.
            [] { htmlViewGeometry().height = 400; } },
        { "0xB3 chat message", 0xB3,
            [](const Things&, const std::string& text) {
                // Each chat row sends this 0xB2 packet, with 1005, language and "Lobby", first;
                // the 0xB3 line follows with its text as unicode().
                return Packets { ServerPacket(0xB2).u16(1005).text("ENU", 4).unicode(u"Lobby").unicode(u"").bytes(),
                    ServerPacket(0xB3).text("ENU", 4).u16(0).unicode(wide(text)).bytes() };
            },
            { GumpKind::ChatWindow } },
        { "0xBF party message", 0xBF,
            [](const Things& things, const std::string& text) {
                // Field 4, then the woman's serial high byte first, then the text in big-endian
                // units with its terminator; looked at over her.
                std::vector<uint8_t> fields { 4, uint8_t(things.woman >> 24), uint8_t(things.woman >> 16),
                    uint8_t(things.woman >> 8), uint8_t(things.woman) };
                const std::vector<uint8_t> units = bigEndianUnits(text);
                fields.insert(fields.end(), units.begin(), units.end());
                return Packets { test::generalInfoPacket(0x06, fields) };
            },
            { GumpKind::OverheadText } },
        { "0xBF party message in the party chat", 0xBF,
            [](const Things&, const std::string& text) {
                // The same message, but from the absent member, so it lands in the party chat that
                // prepare opens.
                std::vector<uint8_t> fields { 4, uint8_t(kAbsentMember >> 24), uint8_t(kAbsentMember >> 16),
                    uint8_t(kAbsentMember >> 8), uint8_t(kAbsentMember) };
                const std::vector<uint8_t> units = bigEndianUnits(text);
                fields.insert(fields.end(), units.begin(), units.end());
                return Packets { test::generalInfoPacket(0x06, fields) };
            },
            { GumpKind::PartyChat }, [] { openPartyChatInAParty(); } },
    };
    // The same vector on every call; the coverage test and walkPlaces both read it.
    return places;
}

// A text that ends its packet: a server may leave out its terminator, and
// the text then ends at the packet's end. Each row's packets carry `text`
// last, with its terminator when `terminated` holds.
struct TailText {
    // Its label in the report.
    const char* name;
    // Builds the row's packets with the text last, so dropping its terminator leaves the text
    // ending where the packet ends.
    std::function<Packets(const Things&, const std::string& text, bool terminated)> packets;
    // The window looked at, found as for TextPlace.
    Shown shown;
    // Opened first, when set, as for TextPlace.
    std::function<void()> prepare = nullptr;
};

// Drops the last unitSize bytes when the text is to go without its terminator; the unit builders
// always end with two zero bytes, so a size of 2 takes off exactly the terminator.
std::vector<uint8_t> withoutTerminator(std::vector<uint8_t> units, bool terminated, size_t unitSize)
{
    // "welcome" in big-endian units is 16 bytes; unterminated it is cut to 14, ending at the 'e'.
    if (!terminated)
        units.resize(units.size() - unitSize);
    return units;
}

const std::vector<TailText>& tailTexts()
{
    static const std::vector<TailText> texts {
        { "0x1C speech",
            [](const Things& things, const std::string& text, bool terminated) {
                // Size+1 writes the terminator; size alone leaves the packet ending on the last
                // letter.
                return Packets { speechHead(0x1C, things.woman, 0)
                                     .text("Mira", 30)
                                     .text(text, text.size() + (terminated ? 1 : 0))
                                     .bytes() };
            },
            { GumpKind::OverheadText } },
        { "0xAE speech",
            [](const Things& things, const std::string& text, bool terminated) {
                // Built from bigEndianUnits rather than unicode(), so that withoutTerminator can
                // cut its zero unit.
                return Packets { speechHead(0xAE, things.woman, 0)
                                     .text("ENU", 4)
                                     .text("Mira", 30)
                                     .bytes(withoutTerminator(bigEndianUnits(text), terminated, 2))
                                     .bytes() };
            },
            { GumpKind::OverheadText } },
        { "0xC1 localized message's argument",
            [](const Things& things, const std::string& text, bool terminated) {
                // The argument in little-endian units, last in the packet.
                return Packets { speechHead(0xC1, things.woman, 0)
                                     .u32(fixture::kSamplePlainLineText)
                                     .text("Mira", 30)
                                     .bytes(withoutTerminator(littleEndianUnits(text), terminated, 2))
                                     .bytes() };
            },
            { GumpKind::OverheadText } },
        { "0xCC localized message's argument",
            [](const Things& things, const std::string& text, bool terminated) {
                // The affix is empty with its one terminator byte, so the argument is what ends
                // the packet.
                return Packets { speechHead(0xCC, things.woman, 0)
                                     .u32(fixture::kSamplePlainLineText)
                                     .u8(0)
                                     .text("Mira", 30)
                                     .text("", 1)
                                     .bytes(withoutTerminator(bigEndianUnits(text), terminated, 2))
                                     .bytes() };
            },
            { GumpKind::OverheadText } },
        { "0xB2 chat message's second text",
            [](const Things&, const std::string& text, bool terminated) {
                // After the opening packet, a 0xB2 with 37 and the name "0Robot", then the second
                // text last.
                return Packets { ServerPacket(0xB2).u16(1005).text("ENU", 4).unicode(u"Lobby").unicode(u"").bytes(),
                    ServerPacket(0xB2)
                        .u16(37)
                        .text("ENU", 4)
                        .unicode(u"0Robot")
                        .bytes(withoutTerminator(bigEndianUnits(text), terminated, 2))
                        .bytes() };
            },
            { GumpKind::ChatWindow } },
        { "0xB2 chat message's only text",
            [](const Things&, const std::string& text, bool terminated) {
                // A 0xB2 with 1009, whose only text follows the language field.
                return Packets { ServerPacket(0xB2).u16(1005).text("ENU", 4).unicode(u"Lobby").unicode(u"").bytes(),
                    ServerPacket(0xB2)
                        .u16(1009)
                        .text("ENU", 4)
                        .bytes(withoutTerminator(bigEndianUnits(text), terminated, 2))
                        .bytes() };
            },
            { GumpKind::ChatWindow } },
        { "0xB3 chat line",
            [](const Things&, const std::string& text, bool terminated) {
                // The 0xB3 line with a 16-bit 0 before its text in big-endian units.
                return Packets { ServerPacket(0xB2).u16(1005).text("ENU", 4).unicode(u"Lobby").unicode(u"").bytes(),
                    ServerPacket(0xB3)
                        .text("ENU", 4)
                        .u16(0)
                        .bytes(withoutTerminator(bigEndianUnits(text), terminated, 2))
                        .bytes() };
            },
            { GumpKind::ChatWindow } },
    };
    // The same vector on every call.
    return texts;
}

// The ids the dispatcher acts on that have no row, each with why.
struct NoRow {
    // The dispatcher id this entry covers; the coverage test allows each id once here, and never
    // one that also has a row.
    uint8_t id;
    // Why the id has no row.
    const char* why;
};

// Shared by every id whose packets carry no text.
constexpr const char* kNoText = "carries no text";
// Shared by every id whose text is drawn on one line.
constexpr const char* kOneLine = "carries a name or a title, drawn on one line, never cut into lines";

// Compared against kHandledPacketIds by the test below: an entry must name a handled id, appear
// once, and have no TextPlace.
constexpr NoRow kNoRows[] = {
    { 0x0B, kNoText },
    { 0x11, kOneLine },
    { 0x15, kNoText },
    { 0x16, kNoText },
    { 0x17, kNoText },
    { 0x1A, kNoText },
    { 0x1B, kNoText },
    { 0x1D, kNoText },
    { 0x20, kNoText },
    { 0x21, kNoText },
    { 0x22, kNoText },
    { 0x23, kNoText },
    { 0x24, kNoText },
    { 0x25, kNoText },
    { 0x27, kNoText },
    { 0x28, kNoText },
    { 0x29, kNoText },
    { 0x2C, kNoText },
    { 0x2D, kNoText },
    { 0x2E, kNoText },
    { 0x2F, kNoText },
    { 0x30, kNoText },
    { 0x31, kNoText },
    { 0x38, kNoText },
    { 0x39, kNoText },
    { 0x3A, kNoText },
    { 0x3B, kNoText },
    { 0x3C, kNoText },
    { 0x3E, kNoText },
    { 0x3F, kNoText },
    { 0x40, kNoText },
    { 0x41, kNoText },
    { 0x42, kNoText },
    { 0x43, kNoText },
    { 0x44, kNoText },
    { 0x45, kNoText },
    { 0x4E, kNoText },
    { 0x4F, kNoText },
    { 0x53, "a login error by number: the client's own message shows" },
    { 0x54, kNoText },
    { 0x55, kNoText },
    { 0x56, kNoText },
    { 0x57, kNoText },
    { 0x5B, kNoText },
    { 0x65, kNoText },
    { 0x69, kNoText },
    { 0x6A, kNoText },
    { 0x6C, kNoText },
    { 0x6D, kNoText },
    { 0x6E, kNoText },
    { 0x6F, kOneLine },
    { 0x70, kNoText },
    { 0x72, kNoText },
    { 0x73, kNoText },
    { 0x74, kOneLine },
    { 0x76, kNoText },
    { 0x77, kNoText },
    { 0x78, kNoText },
    { 0x7B, kNoText },
    { 0x81, kOneLine },
    { 0x82, "a login refusal by number: the client's own message shows" },
    { 0x85, "a deletion refusal by number: the client's own message shows" },
    { 0x86, kOneLine },
    { 0x88, kOneLine },
    { 0x89, kNoText },
    { 0x8C, kNoText },
    { 0x90, kNoText },
    { 0x92, kNoText },
    { 0x93, kOneLine },
    { 0x94, kNoText },
    { 0x95, kNoText },
    { 0x97, kNoText },
    { 0x98, kOneLine },
    { 0x99, kNoText },
    { 0x9A, "a prompt: its text is not read, the speech line answers it" },
    { 0x9E, kOneLine },
    { 0xA1, kNoText },
    { 0xA2, kNoText },
    { 0xA3, kNoText },
    { 0xA5, "a web link, never drawn: one with a control character is refused" },
    { 0xA8, kOneLine },
    { 0xA9, kOneLine },
    { 0xAA, kNoText },
    { 0xAF, kNoText },
    { 0xB2, "a chat notice made from the chat file's entry and the server's names (the 0xB3 row opens its window)" },
    { 0xB4, kNoText },
    { 0xB5, kNoText },
    { 0xB9, kNoText },
    { 0xBA, kNoText },
    { 0xBB, kNoText },
    { 0xBC, kNoText },
    { 0xBD, kNoText },
    { 0xBE, kNoText },
    { 0xC0, kNoText },
    { 0xC2, "a prompt: its text is not read, the speech line answers it" },
    { 0xC4, kNoText },
    { 0xC6, kNoText },
    { 0xC7, kNoText },
    { 0xC8, kNoText },
    { 0xC9, kNoText },
    { 0xCA, kNoText },
    { 0xCB, kNoText },
    { 0xCE, kNoText },
    { 0xD0, "a server-stored file, kept as the bytes it is: its reader cuts the lines (the settings reader's rows)" },
    { 0xD1, kNoText },
    { 0xD2, kNoText },
    { 0xD3, kNoText },
    { 0xD4, kOneLine },
    { 0xD6, "property lines: each is a line of its own, drawn in the tooltip's HTML document (the 0xB0 HTML row)" },
    { 0xD8, kNoText },
    { 0xDA, kOneLine },
    { 0xDB, "a transfer log written to a file, never drawn" },
    { 0xDC, kNoText },
    { 0xDD, "the layout and texts of 0xB0, compressed: the same elements draw them (the 0xB0 rows)" },
};

// Formats an id for reports: 0x0B gives "0x0B".
std::string hexId(uint8_t id)
{
    // Eight bytes hold "0xFF" and its terminator, so every uint8_t id fits.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", id);
    return text;
}

TEST(LineEndPlaces, EveryIdTheDispatcherActsOnHasARowOrSaysWhyNot)
{
    // A set, so an id with several places counts once.
    std::set<uint8_t> rows;
    for (const TextPlace& place : textPlaces())
        rows.insert(place.id);
    std::set<uint8_t> declared;
    // insert's second member is false on an id already inserted, so each duplicate entry fails
    // once.
    for (const NoRow& row : kNoRows)
        EXPECT_TRUE(declared.insert(row.id).second) << hexId(row.id) << " is declared twice";
    std::string missing;
    std::string both;
    // Each handled id must be in exactly one of the two sets: neither goes to missing, both goes
    // to both.
    for (uint8_t id : kHandledPacketIds) {
        if (!rows.count(id) && !declared.count(id))
            missing += " " + hexId(id);
        if (rows.count(id) && declared.count(id))
            both += " " + hexId(id);
    }
    EXPECT_EQ(missing, "") << "ids the dispatcher acts on with neither a row nor a reason";
    EXPECT_EQ(both, "") << "ids with a row that also say they have none";
    std::string unknown;
    // Both sets are checked the other way round: an id in either that the dispatcher does not act
    // on is reported.
    for (const std::set<uint8_t>* listed : { &rows, &declared }) {
        for (uint8_t id : *listed) {
            if (std::find(kHandledPacketIds.begin(), kHandledPacketIds.end(), id) == kHandledPacketIds.end())
                unknown += " " + hexId(id);
        }
    }
    // Each list of ids begins with a blank, so an empty string means none was found.
    EXPECT_EQ(unknown, "") << "rows of ids the dispatcher does not act on";
}

// A window's look: the pixels of its pages and of its children's, in order.
using Look = std::vector<uint16_t>;

// Walks a sibling chain through next(), stopping at the first window isValidGump rejects.
void appendLook(CGump* gump, Look& look)
{
    for (; gump && isValidGump(gump); gump = gump->next()) {
        for (int32_t index = 0; index < gump->pageCount(); ++index) {
            const GumpPage* page = gump->page(index);
            if (page && page->isAllocated()) {
                // Width and height go in before the pixels, so pages with equal pixels but another
                // shape give another look.
                look.push_back(uint16_t(page->width));
                look.push_back(uint16_t(page->height));
                look.insert(look.end(), page->pixels.begin(), page->pixels.end());
            }
        }
        // Children are taken depth first, right after their parent's pages, so the order is fixed
        // for comparison.
        appendLook(gump->firstChild(), look);
    }
}

class LineEndsSession final : public StageScenario {
public:
    LineEndsSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // The window of the kind that the row's packets opened (one that stood
    // before them is not it).
    CGump* shownBy(const Shown& shown) const
    {
        // Returns the first matching window in list order that was not standing when noteThings
        // ran.
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (!isValidGump(gump) || m_standing.count(gump))
                continue;
            // A set typeName decides alone; otherwise the kind is tested with is().
            if (shown.typeName ? std::string_view(gump->typeName()) == shown.typeName : gump->is(shown.kind))
                return gump;
        }
        return nullptr;
    }

    // Hands the bytes straight to the dispatcher, as if the server sent them.
    static void dispatch(const test::WirePacket& packet)
    {
        // With no connection nothing is dispatched, and the row then finds no window.
        if (GameConnection* connection = currentGameConnection())
            dispatchGamePacket(*connection, packet.data());
    }

    // Every window the variant before opened closes, and the journal is
    // emptied, so that each text is shown afresh in the same place.
    void closeNewWindows()
    {
        // After each close the walk starts again from the head, since closing changes the list; it
        // ends after a pass that closes nothing.
        for (bool closed = true; closed;) {
            closed = false;
            for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
                // Standing windows stay; only ones opened since noteThings are closed.
                if (isValidGump(gump) && !m_standing.count(gump)) {
                    closeGump(gump);
                    closed = true;
                    break;
                }
            }
        }
        // The journal is emptied too, so each text is the only line it holds.
        journal().clear();
    }

    // The look of the window the packets show; empty when none shows it.
    Look lookOf(const Shown& shown, const std::function<void()>& prepare, const Packets& packets)
    {
        // Closing first clears what a row before left open, so shownBy cannot find an older
        // window.
        closeNewWindows();
        // prepare runs after the close, so a window it opens counts as new and is closed again at
        // the end.
        if (prepare)
            prepare();
        for (const test::WirePacket& packet : packets)
            dispatch(packet);
        Look look;
        // An empty look means no window showed, which the callers report as no window.
        if (CGump* gump = shownBy(shown)) {
            // The page count goes first; then the pages' pixels, here without their sizes, then
            // the children through appendLook.
            look.push_back(uint16_t(gump->pageCount()));
            for (int32_t index = 0; index < gump->pageCount(); ++index) {
                const GumpPage* page = gump->page(index);
                if (page && page->isAllocated())
                    look.insert(look.end(), page->pixels.begin(), page->pixels.end());
            }
            appendLook(gump->firstChild(), look);
        }
        // Closed again, so nothing this look opened stays for the next one.
        closeNewWindows();
        return look;
    }

    // The look of the window that shows `text` at the place.
    Look lookOf(const TextPlace& place, const std::string& text)
    {
        // The row's packets are built anew with the given text each time.
        return lookOf(place.shown, place.prepare, place.packets(m_things, text));
    }

    // A text that ends its packet without a terminator shows as it does with
    // one, and a text one letter shorter does not.
    std::string walkTailTexts()
    {
        std::string wrong;
        for (const TailText& tail : tailTexts()) {
            // Three looks per row: "welcome" with and without its terminator must match, and
            // "welcom" must not match, which shows the last letter is really drawn.
            const Look terminated = lookOf(tail.shown, tail.prepare, tail.packets(m_things, "welcome", true));
            // With no window there is nothing to compare, so the row is reported and skipped.
            if (terminated.empty()) {
                wrong += std::string(" ") + tail.name + " (no window);";
                continue;
            }
            if (lookOf(tail.shown, tail.prepare, tail.packets(m_things, "welcome", false)) != terminated)
                wrong += std::string(" ") + tail.name + " (differs without its terminator);";
            if (lookOf(tail.shown, tail.prepare, tail.packets(m_things, "welcom", true)) == terminated)
                wrong += std::string(" ") + tail.name + " (its last letter is not shown);";
        }
        // "none" when every row passed, which the test expects.
        return wrong.empty() ? " none" : wrong;
    }

    void noteThings()
    {
        // Every window open now counts as standing, so shownBy and closeNewWindows leave it alone.
        m_standing.clear();
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            m_standing.insert(gump);
        m_things.player = player() ? player()->serial : 0;
        // Ground entries are collected in the scene's order; the first two become book and board.
        std::vector<uint32_t> ground;
        for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries()) {
            if (entry.kind == fixture::SceneEntryKind::Ground)
                ground.push_back(entry.serial);
        }
        // at() throws if the scene has fewer than two ground entries.
        m_things.book = ground.at(0);
        m_things.board = ground.at(1);
    }

    std::string walkPlaces()
    {
        std::string wrong;
        for (const TextPlace& place : textPlaces()) {
            // A row whose id has no handler is reported and skipped.
            if (!registeredPacketHandler(place.id)) {
                wrong += std::string(" ") + place.name + " (no handler);";
                continue;
            }
            // The CR text is the baseline every other text is compared with.
            const Look withCarriageReturns = lookOf(place, "one\rtwo\rthree");
            if (withCarriageReturns.empty()) {
                wrong += std::string(" ") + place.name + " (no window);";
                continue;
            }
            // LF and CR LF must each give exactly the CR look.
            for (const auto& [end, named] : { std::pair { "\n", "LF" }, std::pair { "\r\n", "CR LF" } }) {
                if (lookOf(place, std::string("one") + end + "two" + end + "three") != withCarriageReturns)
                    wrong += std::string(" ") + place.name + " (" + named + " differs from CR);";
            }
            // Every line is drawn: a line whose letters change places (its
            // width stays) changes the window.
            for (const auto& [text, named] : { std::pair { "one\rwto\rthree", "the second line" },
                     std::pair { "one\rtwo\rthere", "the third line" } }) {
                if (lookOf(place, text) == withCarriageReturns)
                    wrong += std::string(" ") + place.name + " (" + named + " is not drawn);";
            }
            // None of these may match the three-line look: the first line alone, the lines with
            // nothing between them, or with blanks between them.
            for (const auto& [text, named] : { std::pair { "one", "the first line alone" },
                     std::pair { "onetwothree", "the lines run together" },
                     std::pair { "one two three", "the lines joined by blanks" } }) {
                if (lookOf(place, text) == withCarriageReturns)
                    wrong += std::string(" ") + place.name + " (looks like " + named + ");";
            }
        }
        // "none" when every row passed, as the test expects.
        return wrong.empty() ? " none" : wrong;
    }

    void addSteps() override
    {
        // The whole walk runs in this step's action, dispatching directly, so its check is true at
        // once.
        step("every place a server's text shows in lines",
            [this] {
                noteThings();
                say("places whose line ends show wrong:" + walkPlaces());
                say("texts that end their packet shown wrong:" + walkTailTexts());
            },
            [] { return true; });
        // The quit step ends the program so the test sees its exit code.
        addQuitStep();
    }

    // Filled by noteThings before any row is built.
    Things m_things;
    // The windows open when noteThings ran; closeNewWindows never closes them.
    std::set<CGump*> m_standing;
};

class HeadlessLineEnds : public app_test::HeadlessClientTest {
protected:
    HeadlessLineEnds()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessLineEnds, EveryPlaceShowsEachOfTheThreeLineEndsAsOne)
{
    // EXPECT_EXIT runs the session in a child process, which must exit with 0 and whose stderr
    // must match this pattern.
    EXPECT_EXIT(app_test::playStageSession<LineEndsSession>(client.path()), ::testing::ExitedWithCode(0),
        "places whose line ends show wrong: none\n"
        "texts that end their packet shown wrong: none\n");
}

} // namespace
} // namespace line_ends
