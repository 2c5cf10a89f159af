/*
 * Builds the server-side packet streams that the hostile tests feed to the client. HostileTraffic
 * draws on a seeded TrafficRandom, so one seed always yields the same run. nextBatch mixes four
 * kinds of packet: random bytes under a real id, well-formed packets from validPacket, and
 * bit-flipped or cut copies of those. Rarely it also breaks a packet's framing. floodBurst instead
 * repeats a few packets of one id many times. Every packet handed out is tallied in m_counts.
 * Serials come from small pools, so that later packets keep meeting the objects that earlier ones
 * made. BusyShardTraffic plays a calm town instead: after construction or restart() it sends a
 * crowd and items once, then small per-step changes, and answers the client's steps and speech.
 */
#include "support/hostile_traffic.h"

#include "fixtures/sample_trade_art.h"
#include "fixtures/server_packet.h"
#include "support/reading_window_packets.h"
#include "fixtures/zlib_payload.h"
#include "net/dispatcher_tables.h"
#include "net/packet_dispatcher.h"
#include "net/packet_table.h"

#include <algorithm>
#include <iterator>

namespace test {

namespace {

using fixture::ServerPacket;

// The body given to speakers, bards, criers and the player in the packets built here.
constexpr uint16_t kHumanBody = 400;
// Graphics for the worn and contained entries: every hostile item is dressed as a shirt, and the
// tour pack is sent as a backpack on layer 21.
constexpr uint16_t kShirt = 0x1517;
constexpr uint16_t kBackpack = 0x0E75;
constexpr uint8_t kBackpackLayer = 21;
// Serials of objects the hostile packets keep naming, so that they meet
// objects earlier packets made.
constexpr uint32_t kFirstHostileItem = 0x40001000;
// Items start at 0x40001000 and mobiles at 0x00001000, so the two pools of 24 never share a
// serial.
constexpr uint32_t kFirstHostileMobile = 0x00001000;
// Each draw takes one of only 24 serials per pool, so a batch of a few hundred packets names each
// serial many times: deletes, moves and container packets hit objects that exist.
constexpr uint32_t kHostileSerialPool = 24;
// One packet in this many breaks the framing; the client drops the
// connection and logs in again.
constexpr uint32_t kBrokenFramingOneIn = 2000;

// A session-ending id drawn at random is kept only when chance(5) passes; otherwise randomPacket
// draws again, so most such draws are replaced.
constexpr uint32_t kSessionEnderPercent = 5;
// One random packet in this many takes the next id the dispatcher acts on in
// turn instead of a random one.
constexpr uint32_t kInTurnOneIn = 8;
// A flood burst looks this many well-formed packets through for each one
// of its id it picks.
constexpr uint32_t kFloodTriesPerKind = 2000;

// Used in three places. randomPacket thins these ids out. nextInTurn skips them after its first
// round. floodIds leaves them out of the floods.
bool isSessionEnder(uint8_t id)
{
    switch (id) {
    case 0x1B: // login confirmation
    case 0x33: // pause
    case 0x53: // login error
    case 0x55: // login complete
    case 0x76: // new sub-server
    case 0x81: // shard choice
    case 0x82: // login denied
    case 0x8C: // relay
    case 0xA8: // shard list
    case 0xA9: // character list
    case 0xD1: // logout confirmed
        return true;
    default:
        return false;
    }
}

// A builder in its Fixed length form, used below for the ids whose packets are built without a
// length word.
ServerPacket fixedPacket(uint8_t id) { return ServerPacket(id, ServerPacket::Length::Fixed); }

// Writes big-endian and writes nothing when the two bytes would run past the end. For example, a
// 2-byte cut packet keeps its bytes when asked to write at offset 1.
void putBig16(WirePacket& packet, size_t at, uint16_t value)
{
    if (at + 2 > packet.size())
        return;
    packet[at] = uint8_t(value >> 8);
    packet[at + 1] = uint8_t(value);
}

// Big-endian like putBig16 and bounded the same way. A packet shorter than at + 4 is left as it
// was.
void putBig32(WirePacket& packet, size_t at, uint32_t value)
{
    if (at + 4 > packet.size())
        return;
    packet[at] = uint8_t(value >> 24);
    packet[at + 1] = uint8_t(value >> 16);
    packet[at + 2] = uint8_t(value >> 8);
    packet[at + 3] = uint8_t(value);
}

// Copies each char as one UTF-16 unit, which maps only ASCII text correctly. Every caller here
// passes ASCII: digits and the chatter lines.
std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

// A splitmix64 step: the state moves on by a fixed odd constant, and two xor-shift-multiply rounds
// and a final xor-shift mix it into the output. The same seed therefore replays the same run.
uint64_t TrafficRandom::next()
{
    m_state += 0x9E3779B97F4A7C15ull;
    uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns 0 for a zero bound instead of dividing by zero. Otherwise the result lies in 0..bound-1;
// below(6), for instance, gives 0 to 5.
uint32_t TrafficRandom::below(uint32_t bound)
{
    if (bound == 0)
        return 0;
    return uint32_t(next() % bound);
}

// The names the report prints for each kind. "?" is returned only for a value outside the enum.
const char* hostileKindName(HostileKind kind)
{
    switch (kind) {
    case HostileKind::Random:
        return "random";
    case HostileKind::Valid:
        return "valid";
    case HostileKind::Cut:
        return "cut";
    case HostileKind::Flipped:
        return "flipped";
    case HostileKind::Unframed:
        return "unframed";
    }
    return "?";
}

// Lays out a 0xB0 packet: serial, gump id, x and y, then a layout length word one larger than the
// layout's characters. The same width is passed to text() so that a terminating byte follows. For
// example, "{ page 0 }" has 10 characters and a length word of 11.
WirePacket genericGumpPacket(uint32_t serial, uint32_t gump, uint32_t x, uint32_t y, const std::string& layout,
    const std::vector<std::u16string>& lines)
{
    ServerPacket packet(0xB0);
    packet.u32(serial).u32(gump).u32(x).u32(y).u16(uint16_t(layout.size() + 1)).text(layout, layout.size() + 1);
    // The line count, then each line as its length in UTF-16 units (not bytes) followed by the
    // units themselves, big-endian.
    packet.u16(uint16_t(lines.size()));
    for (const std::u16string& line : lines) {
        packet.u16(uint16_t(line.size()));
        for (char16_t unit : line)
            packet.u16(uint16_t(unit));
    }
    return packet.bytes();
}

namespace {

// One of the reading windows' packets about an item: book headers and pages,
// the board's three forms, signs, help texts, the quest arrow, map pins and
// web pages.
WirePacket readingWindowPacket(TrafficRandom& random, uint32_t item, uint16_t x, uint16_t y)
{
    // One small number, 0 to 11, shared by whichever case is drawn: a book's page count or page
    // number, for instance.
    const uint16_t small = uint16_t(random.below(12));
    // Twelve draws: 0 to 10 have their own case and 11 takes the default web page.
    switch (random.below(12)) {
    case 0: {
        const bool editable = random.chance(50);
        const bool writable = random.chance(50);
        return bookHeaderPacket(item, writable, editable, small, "Hostile", "Writer");
    }
    case 1: {
        const bool editable = random.chance(50);
        const bool writable = random.chance(50);
        return bookHeaderTextPacket(item, writable, editable, small, "Hostile", "Writer");
    }
    case 2:
        return bookPagesPacket(item, { { small, { "a line", "", "another line of the page" } } });
    case 3:
        return boardOpenPacket(item, "Hostile board");
    case 4:
        return boardSummaryPacket(item, item + 1, random.chance(50) ? item : 0, "Poster", "Subject", "now");
    case 5:
        return boardMessagePacket(item, item + 1, "Poster", "Subject", "now", { "one", "", "three" });
    case 6:
        return signPacket(item, uint16_t(256 + random.below(16)), "first", "A sign written by a hostile server.");
    case 7:
        return helpTextPacket(item, u"Help from a hostile server.");
    case 8:
        // The arrow points at the near position validPacket drew, within 12 tiles of the player.
        return questPointerPacket(uint8_t(random.below(3)), x, y);
    case 9: {
        const auto pinY = uint16_t(random.below(300));
        const auto pinX = uint16_t(random.below(300));
        const auto value = uint8_t(random.below(60));
        const auto action = uint8_t(random.below(10));
        return mapPlotPacket(item, action, value, pinX, pinY);
    }
    case 10: {
        // A fixed 200-by-200 area with two more fields drawn from 0 to 399, sent with one of two
        // graphics.
        const std::array<uint16_t, 6> area { 1000, 1000, 1200, 1200, uint16_t(random.below(400)), uint16_t(random.below(400)) };
        return courseMapPacket(item, uint16_t(5021 + random.below(2)), area);
    }
    default:
        // Only addresses the client refuses: a long run must not start browsers.
        return webPagePacket(random.chance(50) ? "javascript:alert(1)" : "file:///etc/passwd");
    }
}

} // namespace

// ---------------------------------------------------------------------------

HostileTraffic::HostileTraffic(uint64_t seed)
    : m_random(seed)
{
}

// Odds of one in six each: the player (the one the last nextBatch or floodBurst was given), the
// tour mobile, a pool mobile, or any 32 bits. The pool items get two in six. Half of all picks
// therefore name an object the client may already hold.
uint32_t HostileTraffic::someSerial()
{
    switch (m_random.below(6)) {
    case 0:
        return m_player;
    case 1:
    case 2:
        return kFirstHostileItem + m_random.below(kHostileSerialPool);
    case 3:
        return kFirstHostileMobile + m_random.below(kHostileSerialPool);
    case 4:
        return kTourMobile;
    default:
        // The low 32 bits of a 64-bit draw: a serial the client has almost surely never seen.
        return uint32_t(m_random.next());
    }
}

void HostileTraffic::fillContents(WirePacket& packet, size_t from)
{
    for (size_t i = from; i < packet.size(); ++i) {
        // Per byte: 40 percent any value, 25 percent zero, 10 percent 0xFF, 15 percent 0 to 7
        // (counts and flags), and 10 percent printable ASCII 0x20 to 0x7E.
        uint32_t pick = m_random.below(100);
        if (pick < 40)
            packet[i] = uint8_t(m_random.next());
        else if (pick < 65)
            packet[i] = 0;
        else if (pick < 75)
            packet[i] = 0xFF;
        else if (pick < 90)
            packet[i] = uint8_t(m_random.below(8));
        else
            packet[i] = uint8_t(0x20 + m_random.below(0x5F)); // printable text
    }
    // Most packets begin with a serial: often one that names a known object.
    if (packet.size() >= from + 4 && m_random.chance(50))
        putBig32(packet, from, someSerial());
}

uint8_t HostileTraffic::nextInTurn()
{
    // Every id the dispatcher acts on: its handled ids and the pause. The
    // first round takes them all, so that any run soon reaches each one;
    // later rounds leave out the ones that end the session, which the random
    // picks still send now and then.
    const size_t count = kHandledPacketIds.size() + 1;
    // Loops until it finds an id it may return. The loop ends because the handled ids include at
    // least one that isSessionEnder rejects for nothing but the listed ids.
    for (;;) {
        // With, say, 50 handled ids, count is 51. Calls 0 to 50 return every id in table order,
        // ending with the pause. From call 51 on the same order repeats without the session
        // enders.
        const size_t at = size_t(m_inTurn % count);
        const bool firstRound = m_inTurn < count;
        ++m_inTurn;
        // The extra slot past the handled ids stands for the pause, which the dispatcher acts on
        // but the table does not list.
        const uint8_t id = at < kHandledPacketIds.size() ? kHandledPacketIds[at] : kPausePacketId;
        if (firstRound || !isSessionEnder(id))
            return id;
    }
}

WirePacket HostileTraffic::randomPacket()
{
    // Any id the table has room for, including ones the dispatcher does not handle.
    uint8_t id = uint8_t(m_random.below(kPacketTableSize));
    // One in eight packets takes the in-turn id. Such an id is sent even when it ends the session
    // during the first round.
    if (m_random.below(kInTurnOneIn) == 0) {
        id = nextInTurn();
    } else {
        // The ids that end the session when the client takes them (a refusal,
        // a relay, a logout, a pause that is never resumed) come less often,
        // so that each connection carries a long flood.
        while (isSessionEnder(id) && !m_random.chance(kSessionEnderPercent))
            id = uint8_t(m_random.below(kPacketTableSize));
    }
    // Whatever the id, its contents are random: only the id and the framing are right.
    return randomPacketOf(id);
}

WirePacket HostileTraffic::randomPacketOf(uint8_t id)
{
    WirePacket packet;
    if (packetIsVariable(id)) {
        // Variable lengths: 60 percent are 3 to 66 bytes, 25 percent 3 to 1026, 11 percent 3 to
        // 8194, and 4 percent 3 up to kMaxPacketLength.
        uint32_t pick = m_random.below(1000);
        uint32_t length;
        if (pick < 600)
            length = 3 + m_random.below(64);
        else if (pick < 850)
            length = 3 + m_random.below(1024);
        else if (pick < 960)
            length = 3 + m_random.below(8192);
        else
            length = 3 + m_random.below(uint32_t(kMaxPacketLength) - 2);
        // Zero-filled first, so every byte has a value before fillContents writes from offset 3
        // onward.
        packet.assign(length, 0);
        packet[0] = id;
        fillContents(packet, 3);
        // Written after the fill so the length word always equals the buffer's size: the framing
        // holds while the contents are random.
        putBig16(packet, 1, uint16_t(length));
    } else {
        // A fixed packet takes its length from the table and is filled from the byte after its id.
        packet.assign(packetFixedLength(id), 0);
        packet[0] = id;
        fillContents(packet, 1);
    }
    return packet;
}

// Records of five bytes each: 0x00, then 0x64 or 0x65, an x and a y offset each from -4 to 4, and
// a z of 0, 20, 40 or 60. There are 0 to 11 records. With compression 0 they go raw. With 1 they
// follow two big-endian 16-bit sizes, unpacked then packed. With 3 they follow a five-byte header
// that splits each size into a low byte and a high nibble. Compression 2 sends an empty data block
// whatever the count. Three records give 15 bytes, so the compression-1 header begins 00 0F.
WirePacket HostileTraffic::houseDesignPacket(uint32_t house)
{
    // Records of pieces round the house, in one of the four compressions.
    const uint8_t compression = uint8_t(m_random.below(4));
    const uint32_t count = m_random.below(12);
    std::string records;
    for (uint32_t i = 0; i < count; ++i) {
        records += char(0x00);
        records += char(0x64 + m_random.below(2));
        // The signed draw minus 4 gives -4 to 4, which is stored as a byte; -4 becomes 0xFC.
        records += char(int8_t(m_random.below(9)) - 4);
        records += char(int8_t(m_random.below(9)) - 4);
        records += char(m_random.below(4) * 20);
    }
    std::vector<uint8_t> data;
    if (compression == 0) {
        data.assign(records.begin(), records.end());
    } else if (compression == 1) {
        std::vector<uint8_t> packed = fixture::zlibCompressed(records);
        data = { uint8_t(records.size() >> 8), uint8_t(records.size()), uint8_t(packed.size() >> 8),
            uint8_t(packed.size()) };
        data.insert(data.end(), packed.begin(), packed.end());
    } else if (compression == 3) {
        std::vector<uint8_t> packed = fixture::zlibCompressed(records);
        data = { 1, uint8_t(m_random.below(2) << 4), uint8_t(records.size()), uint8_t(packed.size()),
            uint8_t(((records.size() >> 8) << 4) | (packed.size() >> 8)) };
        data.insert(data.end(), packed.begin(), packed.end());
    }
    // The fields in order: the compression, a byte of 0 or 1, the house serial, a 32-bit value
    // from 0 to 3, the record count, the data length, and the data itself.
    return fixture::ServerPacket(0xD8)
        .u8(compression)
        .u8(uint8_t(m_random.below(2)))
        .u32(house)
        .u32(m_random.below(4))
        .u16(uint16_t(count))
        .u16(uint16_t(data.size()))
        .bytes(data)
        .bytes();
}

WirePacket HostileTraffic::mahjongPacket(uint32_t table)
{
    // A board opened, closed, or told seats, tiles or the table's state, with
    // counts and places anywhere and the records often cut short.
    static constexpr uint16_t kTableMessages[] = { 25, 1, 2, 3, 4, 5, 26, 6, 0xFFFF };
    fixture::ServerPacket packet(0xDA);
    // One of nine message values, each equally likely.
    packet.u32(table).u16(kTableMessages[m_random.below(9)]);
    if (m_random.chance(50))
        packet.u16(uint16_t(m_random.below(m_random.chance(20) ? 0x10000 : 8)));
    // Then 0 to 99 trailing bytes: 30 percent are 0 to 3 and the rest are any value. This often
    // cuts a record short or runs past one.
    for (uint32_t i = 0, count = m_random.below(100); i < count; ++i)
        packet.u8(uint8_t(m_random.chance(30) ? m_random.below(4) : m_random.next()));
    return packet.bytes();
}

WirePacket HostileTraffic::validPacket(uint32_t player, uint16_t x, uint16_t y)
{
    // A position within 12 tiles of (x, y). Near the map's edge it wraps through uint16: x = 5
    // with an offset of -12 becomes 65529.
    const uint16_t nearX = uint16_t(x + int32_t(m_random.below(25)) - 12);
    const uint16_t nearY = uint16_t(y + int32_t(m_random.below(25)) - 12);
    const uint32_t item = kFirstHostileItem + m_random.below(kHostileSerialPool);
    const uint32_t mobile = kFirstHostileMobile + m_random.below(kHostileSerialPool);
    const uint8_t direction = uint8_t(m_random.below(8));
    // Each of the 54 draws takes one case with equal odds. Draw 32 has no case of its own and
    // falls to the default 0x6E packet.
    switch (m_random.below(54)) {
    case 0: {
        const auto hue = uint16_t(m_random.below(0x1000));
        const auto z = int8_t(m_random.below(20));
        const auto amount = uint16_t(m_random.below(3));
        // Any graphic from 0 to 0x3FFF, with an amount of 0 to 2, so items of amount zero occur
        // too.
        const auto graphic = uint16_t(m_random.below(0x4000));
        return worldItemPacket(item, graphic, amount, nearX, nearY, z, hue);
    }
    case 1: {
        // One worn shirt on a layer from 1 to 25, on a mobile whose body may be any of the first
        // 0x400.
        const std::vector<WornEntry> worn { { item, kShirt, uint8_t(1 + m_random.below(25)), 0 } };
        const auto notoriety = uint8_t(1 + m_random.below(7));
        const auto body = uint16_t(m_random.below(0x400));
        return mobileIncomingPacket(mobile, body, nearX, nearY, 0, direction, notoriety, worn);
    }
    case 2:
        return deleteObjectPacket(m_random.chance(50) ? item : mobile);
    case 3:
        return containerContentsPacket(item,
            { { kFirstHostileItem + m_random.below(kHostileSerialPool), kShirt, 1, uint16_t(m_random.below(200)),
                uint16_t(m_random.below(200)) } });
    case 4: {
        const auto gump = uint16_t(m_random.below(0x100));
        // Either a pool item or the player's own pack opened as a container, with a gump from 0 to
        // 255.
        return openContainerPacket(m_random.chance(50) ? item : kTourPack, gump);
    }
    case 5: {
        const auto strength = uint16_t(m_random.below(200));
        const auto maxHits = uint16_t(m_random.below(100));
        const auto hits = uint16_t(m_random.below(100));
        // Hits and the maximum are drawn apart, so the hits may exceed the maximum: 80 of 20, for
        // instance.
        return statusPacket(m_random.chance(50) ? player : mobile, "Hostile", hits, maxHits, strength);
    }
    case 6: {
        const auto maxHits = uint16_t(m_random.below(100));
        const auto hits = uint16_t(m_random.below(100));
        return hitsPacket(m_random.chance(50) ? player : mobile, hits, maxHits);
    }
    case 7: {
        std::vector<uint8_t> fields(m_random.below(24));
        for (uint8_t& byte : fields)
            byte = uint8_t(m_random.below(4) == 0 ? m_random.next() : m_random.below(4));
        return generalInfoPacket(uint16_t(m_random.below(0x30)), fields);
    }
    case 8:
        // Only the first key is random; the other four are fixed at 2 to 5.
        return stepKeysPacket({ uint32_t(m_random.next()), 2, 3, 4, 5 });
    case 9: {
        const auto amount = uint16_t(m_random.below(500));
        return damagePacket(m_random.chance(50) ? player : mobile, amount);
    }
    case 10:
        // One time in five the combatant is serial 0, which names no one.
        return combatantPacket(m_random.chance(80) ? mobile : 0);
    case 11: {
        const auto graphic = uint16_t(0x3700 + m_random.below(0x100));
        const uint32_t source = m_random.chance(50) ? player : mobile;
        return graphicalEffectPacket(uint8_t(m_random.below(5)), source, mobile, graphic, nearX, nearY, 0);
    }
    case 12: {
        const auto sound = uint16_t(m_random.below(0x200));
        return soundPacket(uint8_t(m_random.below(2)), sound, nearX, nearY, 0);
    }
    case 13: {
        // Base words, and one-shot words that restart the piece on top when
        // repeated; half of those ask for piece 0, whose digital file plays
        // without a feature of the server.
        const uint16_t pick = uint16_t(m_random.below(0x80));
        if (pick < 0x40)
            return musicPacket(pick);
        // Picks 0x40 to 0x7F become one-shot words. An odd pick asks for piece 0; an even pick
        // asks for (pick - 0x40) / 2. So 0x45 gives 0x1000 and 0x46 gives 0x1003.
        return musicPacket(uint16_t(0x1000 | ((pick & 1) ? 0 : (pick - 0x40) >> 1)));
    }
    case 14:
        return overallLightPacket(uint8_t(m_random.below(40)));
    case 15:
        return personalLightPacket(player, uint8_t(m_random.below(40)));
    case 16: {
        const auto count = uint8_t(m_random.below(80));
        // The weather type is 0xFF one time in four, otherwise 0 to 3, with 0 to 79 particles.
        return weatherPacket(uint8_t(m_random.below(4) == 0 ? 0xFF : m_random.below(4)), count);
    }
    case 17: {
        const auto second = uint8_t(m_random.below(60));
        const auto minute = uint8_t(m_random.below(60));
        return gameTimePacket(uint8_t(m_random.below(24)), minute, second);
    }
    case 18: {
        const auto override = uint8_t(m_random.below(2));
        return seasonPacket(uint8_t(m_random.below(6)), override);
    }
    case 19: {
        const auto hue = uint16_t(m_random.below(0x400));
        const auto type = uint8_t(m_random.below(10));
        // Half the time the speaker is serial 0xFFFFFFFF, which names no object.
        return asciiSpeechPacket(m_random.chance(50) ? mobile : 0xFFFFFFFF, kHumanBody, type, hue, 3, "Crier",
            "Hear ye, hear ye! The market opens at dawn.");
    }
    case 20: {
        const auto hue = uint16_t(m_random.below(0x400));
        const auto type = uint8_t(m_random.below(10));
        return unicodeSpeechPacket(m_random.chance(50) ? mobile : player, kHumanBody, type, hue, 1, "Bard",
            u"A song of the old roads, sung slowly \u00e9\u00e8");
    }
    case 21: {
        const auto notoriety = uint8_t(1 + m_random.below(7));
        const auto flags = uint8_t(m_random.below(0x100));
        return mobileMovingPacket(mobile, kHumanBody, nearX, nearY, 0, direction, 0, flags, notoriety);
    }
    case 22: {
        const auto notoriety = uint8_t(1 + m_random.below(7));
        return walkAcceptedPacket(uint8_t(m_random.below(256)), notoriety);
    }
    case 23:
        // The player at a near position with any of the 256 flag values.
        return playerUpdatePacket(player, kHumanBody, 0, uint8_t(m_random.below(0x100)), nearX, nearY, direction, 0);
    case 24: {
        std::vector<std::u16string> lines;
        for (uint32_t i = 0, count = m_random.below(4); i < count; ++i)
            lines.push_back(u"line " + widen(std::to_string(i)));
        const uint32_t gumpY = m_random.below(400);
        const uint32_t gumpX = m_random.below(600);
        return genericGumpPacket(mobile, uint32_t(m_random.below(16)), gumpX, gumpY,
            "{ page 0 }{ resizepic 0 0 5054 200 150 }{ text 20 20 0 0 }{ button 30 60 4005 4007 1 0 1 }"
            "{ textentry 20 90 150 20 0 1 1 }{ checkbox 20 120 210 211 0 2 }{ htmlgump 40 20 100 60 2 1 1 }",
            lines);
    }
    case 25:
        // The shirt worn on a layer from 1 to 25 by either the player or a pool mobile.
        return fixedPacket(0x2E)
            .u32(item)
            .u16(kShirt)
            .u8(0)
            .u8(uint8_t(1 + m_random.below(25)))
            .u32(m_random.chance(50) ? player : mobile)
            .u16(0)
            .bytes();
    case 26:
        // The shirt placed at (0..199, 0..199) inside the tour pack or a pool item. That pool item
        // may be the shirt's own serial.
        return fixedPacket(0x25)
            .u32(item)
            .u16(kShirt)
            .u8(0)
            .u16(1)
            .u16(uint16_t(m_random.below(200)))
            .u16(uint16_t(m_random.below(200)))
            .u32(m_random.chance(50) ? kTourPack : kFirstHostileItem + m_random.below(kHostileSerialPool))
            .u16(0)
            .bytes();
    case 27:
        // The player again at (x, y), wearing the tour pack and the drawn item as a shirt on layer
        // 5 with hue 0x21.
        return mobileIncomingPacket(player, kHumanBody, x, y, 0, direction, 1,
            { { kTourPack, kBackpack, kBackpackLayer, 0 }, { item, kShirt, 5, 0x21 } });
    case 28:
        return fixedPacket(0xAF).u32(mobile).u32(item).u32(0).bytes();
    case 29: {
        // A profile, its texts of any length.
        fixture::ServerPacket profile(0xB8);
        // The title has 16 characters and a width of 17, leaving a byte for its end. The body text
        // is 0 to 599 'x' units long.
        profile.u32(m_random.chance(50) ? player : mobile).text("Hostile the Loud", 17);
        profile.unicode(std::u16string(m_random.below(600), u'x')).unicode(u"Never quiet.");
        return profile.bytes();
    }
    case 30: {
        // The older equipment list: a crafter of any length, attributes, an end.
        fixture::ServerPacket list(0xBF);
        // Sub-command 0x10 for the drawn item, with a fixed number as its first text.
        list.u16(0x10).u32(item).u32(1041286);
        if (m_random.chance(50))
            list.u32(0xFFFFFFFD).u16(uint16_t(m_random.below(40))).fill(m_random.below(40), 'A');
        for (uint32_t i = 0, count = m_random.below(14); i < count; ++i)
            list.u32(1060639 + i).u16(uint16_t(m_random.next()));
        // The list ends with 0xFFFFFFFF or, one time in five, 0xFFFFFFFC; in one packet in five no
        // end is written at all.
        if (m_random.chance(80))
            list.u32(m_random.chance(20) ? 0xFFFFFFFC : 0xFFFFFFFF);
        return list.bytes();
    }
    case 52: {
        // GM queue notices, or conference chat: the window opened, a numbered message of any
        // number with texts of any length, or a line of any type.
        if (m_random.chance(10))
            return fixedPacket(0xCB).u16(0).u32(uint32_t(m_random.next())).bytes();
        if (m_random.chance(10)) {
            // A GM's call, its counts not always right.
            ServerPacket call(0xC3);
            // The second count is 0xFFFFFFF0 three times in ten, far beyond anything that follows
            // it.
            call.u32(0).u32(m_random.chance(30) ? 0xFFFFFFF0 : uint32_t(m_random.below(100))).u32(1).u32(2).u32(mobile);
            call.u8(uint8_t(m_random.below(256))).fill(m_random.below(60), 'n');
            call.u16(0).u8(5).fill(5, 's').u32(m_random.below(9000)).u16(uint16_t(m_random.below(6)));
            call.fill(28, 0).u8(uint8_t(m_random.below(2))).fill(3, 'e');
            // A word that is 3 most of the time but may be any value, followed by six 'h' bytes.
            call.u16(uint16_t(m_random.chance(80) ? 3 : m_random.next())).fill(6, 'h');
            return call.bytes();
        }
        if (m_random.chance(20))
            return ServerPacket(0xB2).u16(1005).fill(4, 0).unicode(u"Hostile").unicode(u"").bytes();
        if (m_random.chance(50)) {
            static constexpr uint16_t kNumbers[] = { 3, 37, 39, 1000, 1001, 1003, 1004, 1006, 1007, 1008, 1009 };
            // Four times in five the number comes from the list of eleven; otherwise it is any
            // 16-bit value.
            const uint16_t number = m_random.chance(80) ? kNumbers[m_random.below(11)] : uint16_t(m_random.next());
            return ServerPacket(0xB2)
                .u16(number)
                .fill(4, 'x')
                .unicode(std::u16string(m_random.below(1500), u'1'))
                .unicode(std::u16string(m_random.below(40), u'%'))
                .bytes();
        }
        // A line of type 0 to 7, with 0 to 1999 'c' units.
        return ServerPacket(0xB3).fill(4, 0).u16(uint16_t(m_random.below(8))).unicode(
            std::u16string(m_random.below(2000), u'c')).bytes();
    }
    case 46:
        // A house: multi 0 or the customizable one.
        return worldItemPacket(item, uint16_t(0x4000 + m_random.below(2)), 1, nearX, nearY, 0, 0);
    case 47:
        return houseDesignPacket(item);
    case 49:
        return mahjongPacket(item);
    case 48: {
        // Design mode, a piece added or removed, or a new revision.
        const uint8_t action = uint8_t(m_random.below(6));
        // Three times in ten this is sub-command 0x1D: the house serial, three zeros and a value
        // from 0 to 3. Otherwise it is 0x20 with an action from 0 to 5.
        if (m_random.chance(30))
            return generalInfoPacket(0x1D, { uint8_t(item >> 24), uint8_t(item >> 16), uint8_t(item >> 8),
                                               uint8_t(item), 0, 0, 0, uint8_t(m_random.below(4)) });
        return generalInfoPacket(0x20, { uint8_t(item >> 24), uint8_t(item >> 16), uint8_t(item >> 8), uint8_t(item),
                                           action, 0x00, 0x64, 0, uint8_t(m_random.below(4)), 0xFF,
                                           uint8_t(m_random.below(3)), uint8_t(m_random.below(30)) });
    }
    case 50: {
        // A spellbook in the pack, opened as one, its content record with any
        // bits and first spell, a spell's active mark, the ability reset.
        const uint32_t book = m_random.chance(50) ? item : kTourPack;
        switch (m_random.below(5)) {
        case 0:
            return containerItemPacket(kTourPack, { book, 3643, uint16_t(m_random.below(700)), 40, 40 }, 0);
        case 1:
            return openContainerPacket(book, 0xFFFF);
        case 2: {
            fixture::ServerPacket content(0xBF);
            // Sub-command 0x1B: the book with graphic 3643, any first spell, then eight random
            // bytes as the spell bits.
            content.u16(0x1B).u16(1).u32(book).u16(3643).u16(uint16_t(m_random.next()));
            for (int32_t byte = 0; byte < 8; ++byte)
                content.u8(uint8_t(m_random.next()));
            return content.bytes();
        }
        case 3:
            return generalInfoPacket(0x25, { uint8_t(m_random.next()), uint8_t(m_random.next()), uint8_t(m_random.below(2)) });
        default:
            return generalInfoPacket(0x21, {});
        }
    }
    case 31:
        // Sub-command 0x2A with one byte from 0 to 2 and another that is 0xFF one time in four,
        // otherwise 0 to 2.
        return generalInfoPacket(0x2A, { uint8_t(m_random.below(3)), uint8_t(m_random.below(4) == 0 ? 0xFF : m_random.below(3)) });
    case 33:
        return readingWindowPacket(m_random, item, nearX, nearY);
    case 34: {
        // Skills: a list (the player's or another's, with or without caps),
        // one skill, or names; numbers, locks and counts now and then out of
        // range, the list's end sometimes missing.
        static constexpr uint8_t kSkillsTypes[] = { 0, 1, 2, 3, 0xFF, 0xDF, 0xFE };
        // Seven types with equal odds: 0 to 3, 0xFF, 0xDF and 0xFE.
        const uint8_t type = kSkillsTypes[m_random.below(7)];
        fixture::ServerPacket skills(0x3A);
        skills.u8(type);
        const uint32_t count = m_random.below(70);
        // 0xFE is tested first because it also passes the >= 0xDF test below. It sends a count of
        // names, each a flag byte, a length of 0 to 99 and that many 'S' bytes.
        if (type == 0xFE) {
            skills.u16(uint16_t(count));
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t length = uint8_t(m_random.below(100));
                skills.u8(uint8_t(m_random.below(2))).u8(length).fill(length, 'S');
            }
        } else if (type >= 0xDF) {
            skills.u16(uint16_t(m_random.below(60))).u16(uint16_t(m_random.below(1200)));
            skills.u16(uint16_t(m_random.below(1200))).u8(uint8_t(m_random.below(4)));
            if (type == 0xDF)
                skills.u16(uint16_t(m_random.below(1200)));
        } else {
            // Types 0 to 3 send 0 to 69 records with ids from 1 to 58. Types 2 and 3 add a cap of
            // 1000 to each record, and nine times in ten a zero word ends the list.
            for (uint32_t i = 0; i < count; ++i) {
                skills.u16(uint16_t(1 + m_random.below(58))).u16(uint16_t(m_random.below(1200)));
                skills.u16(uint16_t(m_random.below(1200))).u8(uint8_t(m_random.below(4)));
                if (type >= 2)
                    skills.u16(1000);
            }
            if (m_random.chance(90))
                skills.u16(0);
        }
        return skills.bytes();
    }
    case 35: // a target cursor, or its cancel
        // Type 0 to 2, any cursor id, a cursor type from 0 to 4, then twelve zero bytes.
        return fixedPacket(0x6C).u8(uint8_t(m_random.below(3))).u32(m_random.next()).u8(uint8_t(m_random.below(5))).fill(12, 0).bytes();
    case 36: // a house placement of any multi
        return fixedPacket(0x99).u8(1).u32(m_random.next()).fill(12, 0).u16(uint16_t(m_random.below(0x2000)))
            .u16(uint16_t(m_random.below(20))).u16(uint16_t(m_random.below(20))).u16(0).bytes();
    case 37: { // an object list placement whose count may not match its records
        fixture::ServerPacket list(0xB4);
        const uint32_t records = m_random.below(40);
        // The count equals the records four times in five and is any value otherwise. There are up
        // to 39 records of ten bytes each.
        list.u8(1).u32(m_random.next()).u16(x).u16(y).u16(0).u16(uint16_t(m_random.chance(80) ? records : m_random.next()));
        for (uint32_t i = 0; i < records; ++i)
            list.u16(uint16_t(m_random.below(0x4000))).u16(0).u16(uint16_t(m_random.below(20))).u16(uint16_t(m_random.below(20))).u16(0);
        return list.bytes();
    }
    case 38: { // a buy list with names of any length, terminated or not
        fixture::ServerPacket list(0x74);
        const uint32_t entries = m_random.below(20);
        // The container is the tour pack or the drawn item; the count byte is right four times in
        // five.
        list.u32(m_random.chance(50) ? kTourPack : item).u8(uint8_t(m_random.chance(80) ? entries : m_random.below(256)));
        for (uint32_t i = 0; i < entries; ++i) {
            const uint32_t length = m_random.below(40);
            list.u32(m_random.next()).u8(uint8_t(length)).fill(length, 'a');
        }
        return list.bytes();
    }
    case 39: { // a sell list of items that may not exist
        fixture::ServerPacket list(0x9E);
        const uint32_t records = m_random.below(20);
        list.u32(mobile).u16(uint16_t(m_random.chance(80) ? records : m_random.next()));
        for (uint32_t i = 0; i < records; ++i) {
            const uint32_t length = m_random.below(40);
            list.u32(kFirstHostileItem + m_random.below(kHostileSerialPool)).u16(uint16_t(m_random.below(0x4000)));
            // The length word matches the 'b' bytes here. The item serials come from the pool and
            // may not exist.
            list.u16(0).u16(uint16_t(m_random.next())).u16(uint16_t(m_random.next())).u16(uint16_t(length)).fill(length, 'b');
        }
        return list.bytes();
    }
    case 40: // a vendor's answer, of any result
        return fixture::ServerPacket(0x3B).u32(mobile).u8(uint8_t(m_random.below(4))).bytes();
    case 41: // a secure trade action over things that may not exist
        // An action from 0 to 3, with the partner and the boxes drawn among pool serials and the
        // tour pack.
        return fixture::ServerPacket(0x6F)
            .u8(uint8_t(m_random.below(4)))
            .u32(m_random.chance(50) ? mobile : item)
            .u32(m_random.chance(50) ? kTourPack : item)
            .u32(kFirstHostileItem + m_random.below(kHostileSerialPool))
            .u8(uint8_t(m_random.below(2)))
            .fill(30, uint8_t('M'))
            .bytes();
    case 42: { // a menu of pictures or strings, the count not always right, now and then far too tall to show
        fixture::ServerPacket menu(0x7C);
        // One menu in twenty has 250 entries of 245 bytes each (two words, a length and 240 'c'),
        // which makes 61,250 bytes of entries.
        const bool oversized = m_random.chance(5);
        const uint32_t entries = oversized ? 250 : m_random.below(12);
        const uint8_t nameLength = oversized ? 240 : 4;
        // The entry count byte is right four times in five.
        menu.u32(item).u16(uint16_t(m_random.next())).u8(5).fill(5, 'T').u8(uint8_t(m_random.chance(80) ? entries : m_random.below(256)));
        const bool pictures = m_random.chance(50);
        for (uint32_t i = 0; i < entries; ++i)
            menu.u16(pictures ? uint16_t(1 + m_random.below(0x3FFF)) : 0).u16(0).u8(nameLength).fill(nameLength, 'c');
        return menu.bytes();
    }
    case 43: // a text query with any limit
        // The limit word, the length word (0 to 299) and the count of 'd' bytes (0 to 299) are
        // drawn apart, so the declared and the sent text lengths mostly disagree.
        return fixture::ServerPacket(0xAB)
            .u32(item)
            .u16(uint16_t(m_random.next()))
            .u16(6)
            .fill(6, 'Q')
            .u8(uint8_t(m_random.below(2)))
            .u8(uint8_t(m_random.below(4)))
            .u32(m_random.next())
            .u16(uint16_t(m_random.below(300)))
            .fill(m_random.below(300), 'd')
            .bytes();
    case 44: // a dye request, or a tip of the day
        if (m_random.chance(50))
            return fixedPacket(0x95).u32(item).u16(uint16_t(m_random.next())).u16(uint16_t(m_random.below(0x4000))).bytes();
        // A tip of type 0 to 2 and number 0 to 99. As in case 43, the length word and the text
        // length are drawn apart.
        return fixture::ServerPacket(0xA6)
            .u8(uint8_t(m_random.below(3)))
            .u32(m_random.below(100))
            .u16(uint16_t(m_random.below(400)))
            .fill(m_random.below(400), 'e')
            .bytes();
    case 45: { // a context menu with any flags
        fixture::ServerPacket menu(0xBF);
        const uint32_t entries = m_random.below(10);
        // Sub-command 0x14 with a version word of 1, on a mobile or an item, and 0 to 9 entries.
        menu.u16(0x14).u16(1).u32(m_random.chance(50) ? mobile : item).u8(uint8_t(entries));
        for (uint32_t i = 0; i < entries; ++i) {
            const uint16_t flags = uint16_t(m_random.next());
            // Now and then the language file's text wider than any window.
            const uint16_t text = m_random.chance(10)
                ? uint16_t(fixture::kSampleEndlessText - fixture::kContextMenuTextBase)
                : uint16_t(m_random.below(7000));
            menu.u16(uint16_t(i)).u16(text).u16(flags);
            // Each mask the flags touch adds one word. Flags 0x0060 add two words, for 0x40 and
            // 0x20; flags 0x0004 add one, because it meets the mask 0x84.
            for (uint16_t mask : { uint16_t(0x84), uint16_t(0x40), uint16_t(0x20) })
                if (flags & mask)
                    menu.u16(uint16_t(m_random.next()));
        }
        return menu.bytes();
    }
    case 53: {
        // A transfer log of a few items, each one new: the file it is written
        // to must not grow past its bound however many come. Its item part
        // is little-endian.
        const auto le32 = [](fixture::ServerPacket& packet, uint32_t value) -> fixture::ServerPacket& {
            return packet.u8(uint8_t(value)).u8(uint8_t(value >> 8)).u8(uint8_t(value >> 16)).u8(uint8_t(value >> 24));
        };
        const uint32_t items = 1 + m_random.below(4);
        fixture::ServerPacket log(0xDB);
        // The size word counts 14 bytes per item: three 4-byte words and two zero bytes. Three
        // items give 16 + 42 = 58.
        log.u32(187).u32(16 + 14 * items);
        le32(le32(le32(log, uint32_t(m_random.next())), 0), 0);
        for (uint32_t i = 0; i < items; ++i)
            le32(le32(le32(log, item), 6), 1060000 + m_random.below(1000)).u8(0).u8(0);
        return log.bytes();
    }
    case 51: { // a party message of any action, with any count of members
        fixture::ServerPacket party(0xBF);
        const uint32_t members = m_random.below(20);
        // Sub-command 6 with an action from 0 to 9 and a member count that is right four times in
        // five.
        party.u16(6).u8(uint8_t(m_random.below(10))).u8(uint8_t(m_random.chance(80) ? members : m_random.below(256)));
        for (uint32_t i = 0; i < members; ++i)
            party.u32(m_random.chance(30) ? player : kFirstHostileMobile + m_random.below(kHostileSerialPool));
        // Half the time 0 to 299 'p' bytes trail the member list.
        if (m_random.chance(50))
            party.fill(m_random.below(300), 'p');
        return party.bytes();
    }
    default:
        // Reached only by draw 32: a fixed 0x6E packet on the player or a mobile with small
        // values.
        return fixedPacket(0x6E)
            .u32(m_random.chance(50) ? player : mobile)
            .u16(uint16_t(m_random.below(40)))
            .u16(uint16_t(m_random.below(8)))
            .u16(1)
            .u8(0)
            .u8(0)
            .u8(1)
            .bytes();
    }
}

void HostileTraffic::breakFraming(WirePacket& packet)
{
    // Read before any change, so case 2 decides by the id the packet had when it came in.
    const bool variable = packetIsVariable(packet[0]);
    switch (m_random.below(4)) {
    case 0: // cut short, with nothing saying so: the next packet completes it
        // Keeps 1 to size bytes. Nothing marks the cut, so the client reads the next packet's
        // start as this one's tail.
        packet.resize(1 + m_random.below(uint32_t(packet.size())));
        break;
    case 1: // an id past the end of the table
        // An id from kPacketTableSize to 255, beyond anything the table describes.
        packet[0] = uint8_t(kPacketTableSize + m_random.below(256 - kPacketTableSize));
        break;
    case 2: // a length word that cannot be a packet's, or one longer than the packet
        // A variable packet gets a length word of 0 to 2, shorter than its own header, or one byte
        // more than it holds. A fixed packet gets a spare zero byte instead.
        if (variable)
            putBig16(packet, 1, uint16_t(m_random.chance(50) ? m_random.below(3) : packet.size() + 1));
        else
            packet.push_back(0);
        break;
    default: // one more byte than the packet holds
        packet.push_back(uint8_t(m_random.next()));
        break;
    }
}

std::vector<uint8_t> HostileTraffic::floodIds()
{
    std::vector<uint8_t> ids;
    // The ids of the flood: every handled id except the session enders, in table order. The pause
    // is not a handled id and is not included.
    for (uint8_t id : kHandledPacketIds) {
        if (!isSessionEnder(id))
            ids.push_back(id);
    }
    return ids;
}

std::vector<WirePacket> HostileTraffic::floodBurst(
    uint8_t id, size_t kinds, size_t copies, uint32_t player, uint16_t x, uint16_t y)
{
    // Set first so that someSerial and validPacket inside the burst name this player.
    m_player = player;
    // `kinds` packets of the id: well-formed ones as the random traffic
    // makes them (picked from it), or random contents for an id it makes
    // none of.
    std::vector<WirePacket> picked;
    // Up to 2000 draws of validPacket for each kind wanted; three kinds allow 6000 draws. With 54
    // cases, an id that one case makes turns up about once in 54 draws. Every draw moves m_random
    // on, so bursts change what later batches get.
    for (uint32_t tries = 0; picked.size() < kinds && tries < kFloodTriesPerKind * kinds; ++tries) {
        WirePacket packet = validPacket(player, x, y);
        if (packet[0] == id)
            picked.push_back(std::move(packet));
    }
    // Ids that validPacket never makes, or makes too seldom, are filled with random contents under
    // the id.
    while (picked.size() < kinds)
        picked.push_back(randomPacketOf(id));
    // Each of them many times in a row.
    std::vector<WirePacket> burst;
    burst.reserve(kinds * copies);
    // Each picked packet is sent `copies` times in a row: three kinds with 100 copies give A×100,
    // then B×100, then C×100.
    for (const WirePacket& packet : picked)
        burst.insert(burst.end(), copies, packet);
    // Tallies by id, packet count and bytes only: bursts add nothing to byKind or wellFormedById.
    countSent(burst);
    return burst;
}

void HostileTraffic::countSent(const std::vector<WirePacket>& packets)
{
    for (const WirePacket& packet : packets) {
        ++m_counts.byId[packet[0]];
        ++m_counts.packets;
        m_counts.bytes += packet.size();
    }
}

std::vector<WirePacket> HostileTraffic::nextBatch(size_t count, uint32_t player, uint16_t x, uint16_t y)
{
    m_player = player;
    std::vector<WirePacket> batch;
    batch.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        HostileKind kind = HostileKind::Random;
        WirePacket packet;
        // Half the batch is random packets, a quarter well-formed, 13 percent bit-flipped and 12
        // percent cut.
        uint32_t pick = m_random.below(100);
        if (pick < 50) {
            packet = randomPacket();
        } else if (pick < 75) {
            kind = HostileKind::Valid;
            packet = validPacket(player, x, y);
        } else if (pick < 88) {
            kind = HostileKind::Flipped;
            packet = validPacket(player, x, y);
            // The flips skip the header, so the id and length word stay right.
            const size_t header = size_t(packetHeaderSize(packet[0]));
            // One to four flips, each one bit somewhere in the body. A packet no longer than its
            // header gets none, and two flips of the same bit cancel.
            for (uint32_t flips = 1 + m_random.below(4); flips > 0 && packet.size() > header; --flips)
                packet[header + m_random.below(uint32_t(packet.size() - header))] ^= uint8_t(1u << m_random.below(8));
        } else {
            kind = HostileKind::Cut;
            packet = validPacket(player, x, y);
            const size_t whole = packet.size();
            // A variable packet's length word says it is short; a fixed
            // packet's missing fields come as zeros.
            if (packetIsVariable(packet[0])) {
                // Keeps 3 to whole bytes (a 10-byte packet keeps 3 to 10), then rewrites the
                // length word so the framing still holds.
                packet.resize(3 + m_random.below(uint32_t(whole - 2)));
                putBig16(packet, 1, uint16_t(packet.size()));
            } else {
                // Keeps 1 to whole bytes and pads back to the fixed size with zeros. For a whole
                // of 8 with 3 kept, bytes 3 to 7 become zero.
                packet.resize(1 + m_random.below(uint32_t(whole)));
                packet.resize(whole, 0);
            }
        }
        // About one packet in 2000 also has its framing broken; the packet is then counted as
        // Unframed whatever it was before.
        if (m_random.below(kBrokenFramingOneIn) == 0) {
            kind = HostileKind::Unframed;
            breakFraming(packet);
        }
        // Counted under its id after any break, so an Unframed packet with a new id falls under
        // that id.
        ++m_counts.byId[packet[0]];
        // Only packets that left this loop well-formed count here; a valid packet whose framing
        // broke does not.
        if (kind == HostileKind::Valid)
            ++m_counts.wellFormedById[packet[0]];
        ++m_counts.byKind[size_t(kind)];
        ++m_counts.packets;
        m_counts.bytes += packet.size();
        batch.push_back(std::move(packet));
    }
    return batch;
}

// ---------------------------------------------------------------------------

namespace {

// Twelve walkers and sixteen items. Walkers roam within 9 tiles of home, a 19-by-19 square.
constexpr size_t kWalkers = 12;
constexpr size_t kItems = 16;
constexpr int32_t kRoam = 9;
constexpr uint32_t kFirstWalker = 0x00002000;
constexpr uint32_t kFirstItem = 0x40002000;
// Bodies taken in turn: walker 0 gets 400, walker 1 gets 401, then 0x00C9, 0x00D9, and walker 4
// starts over at 400.
constexpr uint16_t kWalkerBodies[] = { 400, 401, 0x00C9, 0x00D9 };

const char* const kChatter[] = {
    "Fine weather for the road.",
    "Have you seen the smith?",
    "Fresh bread, two coins!",
    "Guards! Guards!",
    "The ferry leaves at noon.",
    "I lost my lantern by the well.",
};

// The direction a step from (0, 0) to (dx, dy) takes, 0 north, clockwise.
uint8_t directionOf(int32_t dx, int32_t dy)
{
    // Indexed as [dy + 1][dx + 1]: (0, -1) gives 0, (1, 0) gives 2, (0, 1) gives 4 and (-1, -1)
    // gives 7. Only steps of -1 to 1 fit the table, and the caller never passes (0, 0).
    static constexpr uint8_t kTable[3][3] = { { 7, 0, 1 }, { 6, 0, 2 }, { 5, 4, 3 } };
    return kTable[dy + 1][dx + 1];
}

} // namespace

BusyShardTraffic::BusyShardTraffic(uint64_t seed, uint32_t player, uint16_t x, uint16_t y)
    : m_random(seed)
    , m_player(player)
    , m_homeX(x)
    , m_homeY(y)
{
    for (size_t i = 0; i < kWalkers; ++i) {
        Walker walker {};
        walker.serial = kFirstWalker + uint32_t(i);
        walker.body = kWalkerBodies[i % std::size(kWalkerBodies)];
        // Each walker starts anywhere in the roaming square, with a random facing and shown.
        walker.x = m_homeX + int32_t(m_random.below(2 * kRoam + 1)) - kRoam;
        walker.y = m_homeY + int32_t(m_random.below(2 * kRoam + 1)) - kRoam;
        walker.direction = uint8_t(m_random.below(8));
        walker.present = true;
        m_walkers.push_back(walker);
    }
    // Items take consecutive serials from kFirstItem.
    for (size_t i = 0; i < kItems; ++i)
        m_items.push_back(kFirstItem + uint32_t(i));
}

// The next nextStep sends the crowd and the items again in full, as to a client that has not met
// them yet.
void BusyShardTraffic::restart() { m_crowdSent = false; }

WirePacket BusyShardTraffic::walkerIncoming(const Walker& walker) const
{
    // The shirt's serial is the walker's with bit 30 set, so each walker's shirt has a serial of
    // its own.
    return mobileIncomingPacket(walker.serial, walker.body, uint16_t(walker.x), uint16_t(walker.y), 0,
        walker.direction, 1, { { walker.serial | 0x40000000u, kShirt, 5, 0 } });
}

std::vector<WirePacket> BusyShardTraffic::nextStep()
{
    std::vector<WirePacket> out;
    ++m_stepCount;
    // Only the first step after construction or restart sends the crowd. Walkers away from the
    // screen are left out.
    if (!m_crowdSent) {
        m_crowdSent = true;
        for (const Walker& walker : m_walkers) {
            if (walker.present)
                out.push_back(walkerIncoming(walker));
        }
        for (size_t i = 0; i < m_items.size(); ++i) {
            // Two rows of eight from homeX - 4 to homeX + 3, at homeY + 3 and homeY + 4, with
            // graphics 0x0E75 onward.
            out.push_back(worldItemPacket(m_items[i], uint16_t(0x0E75 + i), 1, uint16_t(m_homeX - 4 + int32_t(i % 8)),
                uint16_t(m_homeY + 3 + int32_t(i / 8)), 0, 0));
        }
    }
    // A few walkers take a step or turn.
    for (Walker& walker : m_walkers) {
        if (!walker.present || !m_random.chance(30))
            continue;
        // One draw in nine gives (0, 0) and the walker stays put without a packet.
        int32_t dx = int32_t(m_random.below(3)) - 1;
        int32_t dy = int32_t(m_random.below(3)) - 1;
        if (dx == 0 && dy == 0)
            continue;
        walker.direction = directionOf(dx, dy);
        // At the edge of the square the clamp may leave the walker in place. The moving packet
        // still goes out with the new facing.
        walker.x = std::clamp(walker.x + dx, m_homeX - kRoam, m_homeX + kRoam);
        walker.y = std::clamp(walker.y + dy, m_homeY - kRoam, m_homeY + kRoam);
        out.push_back(mobileMovingPacket(walker.serial, walker.body, uint16_t(walker.x), uint16_t(walker.y), 0,
            walker.direction, 0, 0, 1));
    }
    // Now and then one leaves the screen, and later comes back.
    if (m_random.chance(5)) {
        Walker& walker = m_walkers[m_random.below(uint32_t(m_walkers.size()))];
        // A walker leaving gets a delete; one coming back is sent in full, with its worn shirt.
        walker.present = !walker.present;
        out.push_back(walker.present ? walkerIncoming(walker) : deleteObjectPacket(walker.serial));
    }
    // Someone speaks.
    if (m_random.chance(20)) {
        const Walker& walker = m_walkers[m_random.below(uint32_t(m_walkers.size()))];
        const char* line = kChatter[m_random.below(std::size(kChatter))];
        if (m_random.chance(50))
            out.push_back(asciiSpeechPacket(walker.serial, walker.body, 0, 0x3B2, 3, "Townsfolk", line));
        else
            out.push_back(unicodeSpeechPacket(walker.serial, walker.body, 0, 0x3B2, 1, "Townsfolk", widen(line)));
    }
    // An item changes: its amount, or it is taken away and put back.
    if (m_random.chance(25)) {
        size_t i = m_random.below(uint32_t(m_items.size()));
        // Three times in ten the item is deleted first. Either way it is sent again at its own
        // place with an amount from 1 to 50.
        if (m_random.chance(30))
            out.push_back(deleteObjectPacket(m_items[i]));
        out.push_back(worldItemPacket(m_items[i], uint16_t(0x0E75 + i), uint16_t(1 + m_random.below(50)),
            uint16_t(m_homeX - 4 + int32_t(i % 8)), uint16_t(m_homeY + 3 + int32_t(i / 8)), 0, 0));
    }
    if (m_random.chance(10)) {
        out.push_back(soundPacket(1, uint16_t(0x20 + m_random.below(0x40)), uint16_t(m_homeX), uint16_t(m_homeY), 0));
    }
    if (m_random.chance(5)) {
        const Walker& walker = m_walkers[m_random.below(uint32_t(m_walkers.size()))];
        out.push_back(graphicalEffectPacket(3, walker.serial, 0, 0x3728, uint16_t(walker.x), uint16_t(walker.y), 0));
    }
    if (m_random.chance(5)) {
        const Walker& walker = m_walkers[m_random.below(uint32_t(m_walkers.size()))];
        out.push_back(hitsPacket(walker.serial, uint16_t(20 + m_random.below(40)), 60));
    }
    // Once a game minute or so: the time and the light.
    if (m_stepCount % 600 == 0) {
        out.push_back(gameTimePacket(uint8_t((m_stepCount / 600) % 24), 0, 0));
        out.push_back(overallLightPacket(uint8_t((m_stepCount / 600) % 20)));
    }
    // Adds what this step produced to the running total of packets sent.
    m_sent += out.size();
    return out;
}

std::vector<WirePacket> BusyShardTraffic::answer(const WirePacket& packet)
{
    std::vector<WirePacket> out;
    // An empty packet has no id to answer, so it gets no answer.
    if (packet.empty())
        return out;
    switch (packet[0]) {
    case 0x02: // a step: always allowed
        // Accepted with the step's own sequence byte at offset 2. A packet shorter than three
        // bytes gets no answer.
        if (packet.size() >= 3) {
            out.push_back(walkAcceptedPacket(packet[2], 1));
            ++m_steps;
        }
        break;
    case 0xAD: // speech: heard back as the server says it
    case 0x03: {
        // The client's text is sent back as the server speaking it from the player, in both the
        // ASCII and Unicode forms.
        const std::u16string text = spokenText(packet);
        out.push_back(unicodeSpeechPacket(m_player, kHumanBody, 0, 0x3B2, 1, "Aldric", text));
        ++m_speech;
        break;
    }
    // Any other packet from the client goes unanswered.
    default:
        break;
    }
    m_sent += out.size();
    return out;
}

} // namespace test
