/*
 * Builds each opener family's burst for the flood: a table pairs what the report shows of a family
 * (its name, the window family it opens and that family's cap) with a Kind, and openerBurst uses
 * that Kind twice. It first places the player and, on the tiles beside it, the things each window
 * needs. It then sends that many openers, more than the cap allows. Serials come from the family's
 * position in the table and the window's index, so each burst's things stay apart from every other
 * family's. The gump families send layouts filled up to the packet's size limit.
 */
#include "support/hostile_openers.h"

#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "gump/generic_gump.h"
#include "gump/generic_gump_packets.h"
#include "gump/window_families.h"
#include "net/packet_table.h"
#include "support/hostile_traffic.h"
#include "support/reading_window_packets.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/container_gump.h"
#include "windows/damage_numbers.h"
#include "windows/hue_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "windows/spellbook_gump.h"
#include "windows/trade_gump.h"

namespace test {

// The support files are compiled together: the helpers keep to a namespace
// of their own.
namespace openers {
namespace {

using fixture::ServerPacket;

// Each family opens this many windows more than it may keep.
constexpr uint32_t kPastTheCap = 8;

constexpr uint16_t kBackpackGraphic = 0x0E75;
constexpr uint16_t kSpellbookGraphic = 3643;
constexpr uint16_t kHumanBody = 400;
constexpr uint16_t kContainerArt = 0x3C;
constexpr uint16_t kSpellbookArt = 0xFFFF;
constexpr uint16_t kCourseMapArt = 5021;
constexpr uint16_t kFrameArt = 5054;

// Chooses both what addThings places and which packet opener builds; a Kind with no case in opener
// reaches its final return and yields an empty packet.
enum class Kind {
    Container,
    Spellbook,
    Paperdoll,
    BookHeader,
    BookHeaderText,
    Board,
    BoardMessage,
    Trade,
    DyeRequest,
    Profile,
    Sign,
    CourseMap,
    PlainGump,
    CompressedGump,
    SellList,
    DamageNumbers,
};

// The shown part is all that openerFamilies exposes; the kind stays inside this file.
struct Family {
    OpenerFamily shown;
    Kind kind;
};

const std::vector<Family>& families()
{
    // A row's position is its family index for openerBurst and the serial helpers, so reordering
    // rows changes every serial. The two book rows share one window family and cap, as do the two
    // gump rows.
    static const std::vector<Family> table {
        { { "0x24 containers", "container gump", ContainerGump::kMaxOpen }, Kind::Container },
        { { "0x24 spellbooks", "spellbook gump", SpellbookGump::kMaxOpen }, Kind::Spellbook },
        { { "0x88 paperdolls", "paperdoll gump", PaperdollGump::kMaxOpen }, Kind::Paperdoll },
        { { "0x93 books", "book gump", BookGump::kMaxOpen }, Kind::BookHeader },
        { { "0xD4 books", "book gump", BookGump::kMaxOpen }, Kind::BookHeaderText },
        { { "0x71 boards", "bulletinboard gump", BulletinBoardGump::kMaxOpen }, Kind::Board },
        { { "0x71 messages", "bbmsg gump", BBMessageGump::kMaxOpen }, Kind::BoardMessage },
        { { "0x6F trades", "trade gump", TradeGump::kMaxOpen }, Kind::Trade },
        { { "0x95 dye requests", "hue gump", HueGump::kMaxDyeRequests }, Kind::DyeRequest },
        { { "0xB8 profiles", "profile gump", ProfileGump::kMaxOpen }, Kind::Profile },
        { { "0x8B signs", "sign gump", windowFamilyCap(WindowFamily::Signs) }, Kind::Sign },
        { { "0x90 course maps", "Course gump", windowFamilyCap(WindowFamily::CourseMaps) }, Kind::CourseMap },
        { { "0xB0 gumps", "generic gump", GenericGump::kMaxOpen }, Kind::PlainGump },
        { { "0xDD gumps", "generic gump", GenericGump::kMaxOpen }, Kind::CompressedGump },
        { { "0x9E sell lists", "shop gump", windowFamilyCap(WindowFamily::Shops) }, Kind::SellList },
        // Not windows, but one for each mobile hit, and each new one looks
        // among the others for the last of its mobile.
        { { "0x0B damage numbers", "DamageNumbers Gump", int32_t(DamageNumbersGump::kMaxShown) }, Kind::DamageNumbers },
    };
    return table;
}

// Serials of a family's things, apart from every other family's and from
// the random traffic's.
uint32_t itemSerial(size_t family, uint32_t index) { return 0x40400000 + uint32_t(family) * 0x1000 + index * 4; }
// Items step by 4 within a family's 0x1000 block so that item + 1 (a board's message, a trade's
// second box) never meets the next index; for example, family 2, index 3 gives 0x4040200C. Serials
// stay apart while an item index is below 1024 and a mobile index below 4096.
uint32_t mobileSerial(size_t family, uint32_t index) { return 0x00400000 + uint32_t(family) * 0x1000 + index; }

// The element commands a layout repeats: each as large as the 640 x 480
// screen, then each a hundred thousand pixels wide where the int32 range
// ends. Line 0 is an HTML text, line 1 a plain one.
const std::vector<std::string>& layoutCycle()
{
    // 2147483648 is one past the largest int32, so these coordinates overflow when read as int32.
    static const std::string far = " 2147483648 2147483648 ";
    static const std::vector<std::string> cycle {
        "{resizepic 0 0 5054 640 480}",
        "{gumppictiled 0 0 640 480 5054}",
        "{htmlgump 0 0 640 480 0 1 1}",
        "{textentry 0 0 640 480 0 1 1}",
        "{croppedtext 0 0 640 480 0 1}",
        "{checkertrans 0 0 640 480}",
        "{resizepic" + far + "5054 100000 100000}",
        "{gumppictiled" + far + "100000 100000 5054}",
        "{htmlgump" + far + "100000 100000 0 1 1}",
        "{textentry" + far + "100000 100000 0 1 1}",
    };
    return cycle;
}

// A layout of the cycle's commands, as long as `size` bytes allow.
std::string largestLayout(size_t size)
{
    std::string layout;
    // Appends whole commands in cycle order and stops before the first one that would pass `size`.
    // For example, size 60 takes the 28-byte resizepic and the 31-byte gumppictiled (59 bytes);
    // the 28-byte htmlgump would make 87, so 59 bytes come back. A size below 28 gives an empty
    // layout.
    for (size_t i = 0;; ++i) {
        const std::string& command = layoutCycle()[i % layoutCycle().size()];
        if (layout.size() + command.size() > size)
            return layout;
        layout += command;
    }
}

std::vector<std::u16string> gumpLines()
{
    // The phrase repeats until the line holds at least 900 units, so the last phrase can carry it
    // past 900. The second line is 300 units of one letter.
    std::u16string html = u"<BODY TOPMARGIN=9999999999 LEFTMARGIN=9999999999>";
    while (html.size() < 900)
        html += u"<B>A line of the hostile server's gump</B> <A HREF=\"#x\">and a link</A> ";
    return { html, std::u16string(300, u'w') };
}

// The lines as both gump packets carry them: {uint16 length, big-endian units}.
std::string lineBytes(const std::vector<std::u16string>& lines)
{
    std::string bytes;
    for (const std::u16string& line : lines) {
        // The length is written high byte first and keeps only its low 16 bits; both lines here
        // are well under that.
        bytes.push_back(char(line.size() >> 8));
        bytes.push_back(char(line.size()));
        for (char16_t unit : line) {
            bytes.push_back(char(unit >> 8));
            bytes.push_back(char(unit));
        }
    }
    return bytes;
}

WirePacket plainGumpPacket(uint32_t sender, uint32_t typeId)
{
    const std::vector<std::u16string> lines = gumpLines();
    // The header, the layout's length word (the layout ends in a NUL the
    // word counts), the line count and the lines; the layout takes the rest.
    const size_t fixed = 19 + 2 + 1 + 2 + lineBytes(lines).size();
    // The layout gets whatever remains below kMaxPacketLength once the fixed part is counted, so
    // each plain gump packet is as large as a packet may be.
    return genericGumpPacket(sender, typeId, 20, 20, largestLayout(kMaxPacketLength - fixed), lines);
}

std::vector<uint8_t> block(const std::string& bytes)
{
    // Each block is the four-byte big-endian size of the bytes before compression, followed by
    // their zlib stream.
    std::vector<uint8_t> out { uint8_t(bytes.size() >> 24), uint8_t(bytes.size() >> 16), uint8_t(bytes.size() >> 8),
        uint8_t(bytes.size()) };
    const std::vector<uint8_t> stream = fixture::zlibCompressed(bytes);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

WirePacket compressedGumpPacket(uint32_t sender, uint32_t typeId)
{
    // Built once and shared by every opener of the family; only the sender and the type id change
    // from packet to packet. The layout fills kMaxUnpackedBlock before compression.
    static const std::vector<uint8_t> layout = block(largestLayout(kMaxUnpackedBlock));
    static const std::vector<uint8_t> lines = block(lineBytes(gumpLines()));
    ServerPacket packet(0xDD);
    packet.u32(sender).u32(typeId).u32(20).u32(20);
    packet.u32(uint32_t(layout.size())).bytes(layout);
    // The line count, then the compressed block's size; the unpacked size travels in the block's
    // own prefix.
    packet.u32(uint32_t(gumpLines().size())).u32(uint32_t(lines.size())).bytes(lines);
    return packet.bytes();
}

// The things of window `index` stand on one of the 6 x 6 tiles beside the
// player, in turn: a pile of every family's things on one tile would meet
// the bound of what a tile holds before the families' own.
constexpr uint32_t kBesideSide = 6;

WirePacket groundItem(uint32_t serial, uint16_t graphic, uint32_t index, uint16_t x, uint16_t y)
{
    // Indices wrap every 36 windows. Items take x+2 to x+7 and y+1 to y+6; for example, index 40
    // gives tile 4, at (x+6, y+1).
    const uint32_t tile = index % (kBesideSide * kBesideSide);
    return worldItemPacket(serial, graphic, 1, uint16_t(x + 2 + tile % kBesideSide),
        uint16_t(y + 1 + tile / kBesideSide), 0, 0);
}

WirePacket mobileBeside(uint32_t serial, uint32_t index, uint16_t x, uint16_t y)
{
    const uint32_t tile = index % (kBesideSide * kBesideSide);
    // Mobiles take the tiles one step left and one step down from the items' grid: x+1 to x+6 and
    // y+2 to y+7.
    return mobileIncomingPacket(serial, kHumanBody, uint16_t(x + 1 + tile % kBesideSide),
        uint16_t(y + 2 + tile / kBesideSide), 0, 0, 1, {});
}

// The things window `index` of the family shows.
void addThings(std::vector<WirePacket>& out, size_t family, Kind kind, uint32_t index, uint16_t x, uint16_t y)
{
    // The serials match the ones opener computes for the same family and index, so each opener
    // names a thing that was sent earlier in the burst.
    const uint32_t item = itemSerial(family, index);
    const uint32_t mobile = mobileSerial(family, index);
    switch (kind) {
    case Kind::Container:
    case Kind::DyeRequest:
        out.push_back(groundItem(item, kBackpackGraphic, index, x, y));
        break;
    case Kind::Spellbook:
        out.push_back(groundItem(item, kSpellbookGraphic, index, x, y));
        break;
    case Kind::BookHeader:
    case Kind::BookHeaderText:
        out.push_back(groundItem(item, fixture::kSampleBookGraphic, index, x, y));
        break;
    case Kind::Board:
        out.push_back(groundItem(item, fixture::kSampleBoardGraphic, index, x, y));
        break;
    case Kind::BoardMessage:
        out.push_back(groundItem(item, fixture::kSampleBoardGraphic, index, x, y));
        // The message goes inside the board as item + 1, the serial that boardMessagePacket names.
        out.push_back(containerItemPacket(item, { item + 1, fixture::kSampleMessageGraphic, 1, 10, 10 }, 0));
        break;
    case Kind::Trade:
        // The trade's two boxes, containers the server made for it.
        out.push_back(mobileBeside(mobile, index, x, y));
        // Both boxes stand on the same tile as the trading mobile's index.
        out.push_back(groundItem(item, fixture::kSampleTradeBoxGraphic, index, x, y));
        out.push_back(groundItem(item + 1, fixture::kSampleTradeBoxGraphic, index, x, y));
        break;
    case Kind::Sign:
        out.push_back(groundItem(item, fixture::kSampleSignGraphic, index, x, y));
        break;
    case Kind::CourseMap:
        out.push_back(groundItem(item, fixture::kSampleMapGraphic, index, x, y));
        break;
    case Kind::Paperdoll:
    case Kind::Profile:
    case Kind::PlainGump:
    case Kind::CompressedGump:
    case Kind::SellList:
    case Kind::DamageNumbers:
        out.push_back(mobileBeside(mobile, index, x, y));
        break;
    }
}

WirePacket opener(size_t family, Kind kind, uint32_t index)
{
    const uint32_t item = itemSerial(family, index);
    const uint32_t mobile = mobileSerial(family, index);
    switch (kind) {
    case Kind::Container:
        return openContainerPacket(item, kContainerArt);
    case Kind::Spellbook:
        return openContainerPacket(item, kSpellbookArt);
    case Kind::Paperdoll:
        return openPaperdollPacket(mobile, "the Unending", 0);
    case Kind::BookHeader:
        return bookHeaderPacket(item, false, false, 20, "A Hostile Book", "Anon");
    case Kind::BookHeaderText:
        return bookHeaderTextPacket(item, true, true, 20, "A Hostile Book", "Anon");
    case Kind::Board:
        return boardOpenPacket(item, "Hostile Board");
    case Kind::BoardMessage:
        return boardMessagePacket(item, item + 1, "Anon", "Flood", "noon", { "A line", "Another line" });
    case Kind::Trade:
        return ServerPacket(0x6F).u8(0).u32(mobile).u32(item).u32(item + 1).u8(1).text("Trader", 30).bytes();
    case Kind::DyeRequest:
        return ServerPacket(0x95, ServerPacket::Length::Fixed).u32(item).u16(0).u16(kBackpackGraphic).bytes();
    case Kind::Profile:
        return ServerPacket(0xB8).u32(mobile).text("Hostile the Loud", 17).unicode(u"Titled").unicode(
            u"A profile of the hostile server.").bytes();
    case Kind::Sign:
        return signPacket(item, uint16_t(fixture::kSampleSignArt), "A sign", "of the flood");
    case Kind::CourseMap:
        return courseMapPacket(item, kCourseMapArt, { 1000, 1000, 1200, 1200, 200, 200 });
    case Kind::PlainGump:
        // The type id differs for each index and between the two gump kinds while the index stays
        // below 0x1000.
        return plainGumpPacket(mobile, 0x464C0000 + index);
    case Kind::CompressedGump:
        return compressedGumpPacket(mobile, 0x464C1000 + index);
    case Kind::SellList:
        return ServerPacket(0x9E)
            .u32(mobile)
            .u16(1)
            .u32(item)
            .u16(kBackpackGraphic)
            .u16(0)
            .u16(1)
            .u16(uint16_t(index + 1))
            .u16(4)
            .text("bag", 4)
            .bytes();
    case Kind::DamageNumbers:
        return damagePacket(mobile, 7);
    }
    return {};
}

} // namespace
} // namespace openers

const std::vector<OpenerFamily>& openerFamilies()
{
    // Copies the shown parts once and in table order, so an index into this list is the family
    // argument openerBurst takes.
    static const std::vector<OpenerFamily> shown = [] {
        std::vector<OpenerFamily> out;
        for (const openers::Family& family : openers::families())
            out.push_back(family.shown);
        return out;
    }();
    return shown;
}

std::vector<WirePacket> openerBurst(size_t family, uint32_t player, uint16_t body, uint16_t x, uint16_t y)
{
    // `family` must be below the table's size; operator[] does not check it.
    const openers::Family& chosen = openers::families()[family];
    // With a cap of 5, for example, the burst opens 13 windows, 8 past what the family may keep.
    const uint32_t count = uint32_t(chosen.shown.cap) + openers::kPastTheCap;
    // The player update comes first and puts the player at (x, y), the point the tiles beside it
    // are counted from.
    std::vector<WirePacket> out { playerUpdatePacket(player, body, 0, 0, x, y, 0, 0) };
    // Every family's things are sent before any opener, so no opener arrives ahead of the thing it
    // names.
    for (uint32_t i = 0; i < count; ++i)
        openers::addThings(out, family, chosen.kind, i, x, y);
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(openers::opener(family, chosen.kind, i));
    return out;
}

} // namespace test
