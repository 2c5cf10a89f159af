/*
 * Reads the conference chat's server packets into messages and lines, builds the client's open and
 * line packets, and maps typed lines to command letters through entries of the "chat" string file.
 * Both readers share readLanguage and readChatText. A packet cut in its fixed header is refused,
 * while a text simply ends where the packet ends. formatChatMessage fills an entry's placeholders
 * and reports where the name landed so a caller can colour it. chatLineToSend and
 * chatCommandLetter both walk kChatCommandWords front to back, so the first matching row wins.
 */
#include "messenger/chat_text.h"

#include "core/wide_string.h"
#include "data/settings_registry.h"
#include "messenger/message_store.h"
#include "net/packet_table.h"
#include "protocol/packet_reader.h"
#include "text/localization.h"
#include "text/string_file.h"

#include <algorithm>

namespace {

// Fixed number of UTF-16 units the open request reserves for the name. A longer name is cut and a
// shorter one is padded with zero units.
constexpr size_t kOpenNameUnits = 30;

// The command words by entry number and the letter each sends.
struct ChatCommandWord {
    int32_t entry;
    char16_t letter;
};
// Both chatCommandLetter and chatLineToSend search this table in order, so row order matters. A
// word that prefixes a later row's word shadows it, and three entry numbers share the letter 'z'.
constexpr ChatCommandWord kChatCommandWords[] = { { 65, u'b' }, { 66, u'c' }, { 67, u'd' }, { 68, u'e' },
    { 69, u'f' }, { 70, u'g' }, { 71, u'h' }, { 72, u'i' }, { 73, u'j' }, { 74, u'k' }, { 75, u'l' }, { 76, u'm' },
    { 77, u'n' }, { 78, u'o' }, { 79, u'p' }, { 80, u'q' }, { 81, u'r' }, { 82, u's' }, { 83, u't' }, { 84, u'u' },
    { 85, u'v' }, { 86, u'w' }, { 87, u'x' }, { 88, u'y' }, { 89, u'z' }, { 92, u'z' }, { 93, u'z' },
    { 90, u'A' } };

// A big-endian UTF-16 text up to its 0 unit or the packet's end, whichever
// comes first: a server that leaves out the last terminator still has its
// text shown. Units past kMaxChatTextUnits are read and dropped.
void readChatText(PacketReader& reader, std::u16string& out)
{
    out.clear();
    // Reading stops when fewer than two bytes remain. An odd trailing byte is ignored, and a
    // missing terminator ends the text at the packet's end.
    while (reader.remaining() >= 2) {
        const char16_t unit = char16_t(reader.u16());
        if (unit == 0)
            return;
        // Units past the cap are still consumed, so the next text starts after this one's
        // terminator rather than in its middle.
        if (out.size() < kMaxChatTextUnits)
            out.push_back(unit);
    }
}

// The field is always four bytes wide. Bytes the reader could not supply stay zero.
std::array<char, 4> readLanguage(PacketReader& reader)
{
    std::array<char, 4> language {};
    const std::string bytes = reader.bytes(4);
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), 4), language.begin());
    return language;
}

} // namespace

std::u16string chatEntry(int32_t number)
{
    // The file is looked up on each call with the language code current at that moment, so entries
    // follow a language change.
    StringFile* file = findStringFile("chat", getLanguageCode(), "chat", false, false, false);
    const WString* text = file ? file->getString(number) : nullptr;
    return text ? std::u16string(text->c_str(), size_t(text->length())) : std::u16string();
}

bool readChatMessage(const uint8_t* packet, ChatMessage& out)
{
    PacketReader reader(packet);
    // The message is built in a local and moved into out only on success, so a refused packet
    // leaves out as it was.
    ChatMessage message;
    message.number = reader.u16();
    message.language = readLanguage(reader);
    // A packet cut inside its number or language is refused; its texts may
    // end with the packet.
    if (!reader.ok())
        return false;
    readChatText(reader, message.first);
    readChatText(reader, message.second);
    out = std::move(message);
    return true;
}

bool readChatLine(const uint8_t* packet, ChatLine& out)
{
    PacketReader reader(packet);
    ChatLine line;
    line.language = readLanguage(reader);
    line.type = reader.u16();
    if (!reader.ok())
        return false;
    readChatText(reader, line.text);
    out = std::move(line);
    return true;
}

bool buildChatOpenRequest(PacketBuffer& packet, std::u16string_view name)
{
    // The layout is the packet id, a zero byte, exactly 30 name units and a closing 0 unit. For
    // example, a 5-unit name is followed by 25 zero units and then the terminator.
    packetBegin(packet, 0xB5);
    packetPutByte(packet, 0);
    for (size_t i = 0; i < kOpenNameUnits; ++i)
        packetPutShort(packet, i < name.size() ? uint16_t(name[i]) : 0);
    packetPutShort(packet, 0);
    // sendChatPacket sends only when this reports no failure.
    return !packet.failed();
}

bool buildChatLinePacket(PacketBuffer& packet, std::u16string_view line)
{
    packetBegin(packet, 0xB3);
    std::array<char, 4> language {};
    const std::string& code = getLanguageCode();
    // At most three characters of the code are copied, so the fourth byte is always 0. A
    // two-letter code leaves two zero bytes.
    std::copy_n(code.begin(), std::min<size_t>(code.size(), 3), language.begin());
    packetPutBytes(packet, language.data(), language.size());
    for (char16_t unit : line)
        packetPutShort(packet, uint16_t(unit));
    packetPutShort(packet, 0);
    return !packet.failed();
}

std::u16string formatChatMessage(
    std::u16string_view entry, std::u16string_view name, std::u16string_view second, int32_t& nameStart,
    int32_t& nameEnd)
{
    nameStart = -1;
    nameEnd = -1;
    std::u16string text;
    for (size_t i = 0; i < entry.size(); ++i) {
        // A '%' that is the last unit has no following character and is copied as it is.
        if (entry[i] != u'%' || i + 1 >= entry.size()) {
            text.push_back(entry[i]);
            continue;
        }
        // Any character other than '1' after '%' selects second, so "%2" and "%x" behave alike.
        // Each "%1" records its position again, so the last one wins.
        if (entry[i + 1] == u'1') {
            nameStart = int32_t(text.size());
            text.append(name);
            // This is the index of the name's last unit. For example, entry "<%1> hi" with name
            // "Bob" gives "<Bob> hi", nameStart 1 and nameEnd 3. An empty name leaves nameEnd one
            // below nameStart.
            nameEnd = int32_t(text.size()) - 1;
        } else {
            text.append(second);
        }
        // Skips the character after '%', which was consumed with it.
        ++i;
    }
    return text;
}

// The status is the first unit minus '0', so "3Ann" gives 3. A first unit that is not a digit
// gives whatever that difference is.
int32_t chatStatusOf(std::u16string_view name) { return name.empty() ? 0 : int32_t(name[0]) - u'0'; }

std::u16string_view chatNameOf(std::u16string_view name) { return name.empty() ? name : name.substr(1); }

int32_t chatSettingColour(const char16_t* name) { return settings().getColourSetting(WString(name)); }

// Types 1 and 3 share the operator colours, and type 5 uses the system colour for both the text
// and the name.
ChatColours chatColoursOf(int32_t type)
{
    switch (type) {
    case 1:
    case 3:
        return { chatSettingColour(u"ChatColorOpsText"), chatSettingColour(u"ChatColorOpsName") };
    case 2:
        return { chatSettingColour(u"ChatColorMutedText"), chatSettingColour(u"ChatColorMutedName") };
    case 4:
        return { chatSettingColour(u"ChatColorSelfText"), chatSettingColour(u"ChatColorSelfName") };
    case 5: {
        const int32_t system = chatSettingColour(u"ChatColorSystemMessage");
        return { system, system };
    }
    default:
        return { chatSettingColour(u"ChatColorText"), chatSettingColour(u"ChatColorName") };
    }
}

char16_t chatCommandLetter(int32_t entry)
{
    for (const ChatCommandWord& word : kChatCommandWords) {
        if (word.entry == entry)
            return word.letter;
    }
    return 0;
}

std::u16string chatLineToSend(std::u16string_view typed)
{
    for (const ChatCommandWord& command : kChatCommandWords) {
        // Each row's entry is fetched afresh in the current language, so the command words follow
        // the language setting.
        const std::u16string entry = chatEntry(command.entry);
        // The entry's last character (its blank) is not compared; an entry
        // too short to hold a word matches nothing.
        if (entry.size() < 2)
            continue;
        // The word is the entry without its last unit. For example, a 5-unit entry gives a 4-unit
        // word.
        const std::u16string_view word = std::u16string_view(entry).substr(0, entry.size() - 1);
        if (!startsWithNoCase(typed, word))
            continue;
        // The word need not be followed by a blank. Typed text that only begins with the word
        // still matches, and the rest is whatever follows it.
        std::u16string_view rest = typed.substr(word.size());
        // Only one blank is removed. With word "w", typed "w  hi" sends the letter followed by "
        // hi".
        if (!rest.empty() && rest[0] == u' ')
            rest.remove_prefix(1);
        return command.letter + std::u16string(rest);
    }
    // A line that starts with no command word goes out whole behind the letter 'a'.
    return u'a' + std::u16string(typed);
}
