// The packets that open server-described gumps, fed as real bytes through
// the dispatcher (and once through a loopback connection's framing), with
// their bad-input tables.
#include "generic_gump_test_support.h"

#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "gump/generic_gump_packets.h"
#include "gump/html_view.h"
#include "net/packet_dispatcher.h"
#include "net/shard_sessions.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::ServerPacket;
using gump_test::GenericGumpDesktop;
using gump_test::openGenericGumps;

const std::string kLayout = "{page 0}{resizepic 0 0 300 200 100}{button 10 10 100 101 1 0 5}{text 10 40 0 0}";
const std::vector<std::u16string> kLines { u"Hi" };

// The lines as both packets carry them: {uint16 length, big-endian units}.
Bytes lineBytes(const std::vector<std::u16string>& lines)
{
    Bytes bytes;
    for (const std::u16string& line : lines) {
        bytes.push_back(uint8_t(line.size() >> 8));
        bytes.push_back(uint8_t(line.size()));
        for (char16_t unit : line) {
            bytes.push_back(uint8_t(unit >> 8));
            bytes.push_back(uint8_t(unit));
        }
    }
    return bytes;
}

ServerPacket header(uint8_t id)
{
    ServerPacket packet(id);
    packet.u32(0x01020304).u32(0xABCD).u32(30).u32(40);
    return packet;
}

Bytes plainPacket(const std::string& layout = kLayout, const std::vector<std::u16string>& lines = kLines)
{
    ServerPacket packet = header(0xB0);
    packet.u16(uint16_t(layout.size())).bytes(Bytes(layout.begin(), layout.end())).u16(uint16_t(lines.size()));
    return packet.bytes(lineBytes(lines)).bytes();
}

// One block of 0xDD: the unpacked size, then the zlib stream.
Bytes block(const std::string& bytes, uint32_t statedSize)
{
    Bytes out = fixture::be32(statedSize);
    Bytes stream = fixture::zlibCompressed(bytes);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

Bytes block(const std::string& bytes) { return block(bytes, uint32_t(bytes.size())); }

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes compressedPacket(const Bytes& layoutBlock, uint32_t lineCount, const Bytes& linesBlock)
{
    ServerPacket packet = header(0xDD);
    packet.u32(uint32_t(layoutBlock.size())).bytes(layoutBlock);
    packet.u32(lineCount).u32(uint32_t(linesBlock.size())).bytes(linesBlock);
    return packet.bytes();
}

Bytes compressedPacket(const std::string& layout = kLayout, const std::vector<std::u16string>& lines = kLines)
{
    return compressedPacket(block(layout), uint32_t(lines.size()), block(asText(lineBytes(lines))));
}

class GumpPackets : public GenericGumpDesktop {
protected:
    GumpPackets()
    {
        clearPacketHandlers();
        registerGenericGumpHandlers();
        createGameConnection();
    }
    ~GumpPackets() override
    {
        destroyAllConnections();
        clearPacketHandlers();
    }

    // Through the dispatcher, as the connection's framing hands it over.
    static void dispatch(const Bytes& packet) { dispatchGamePacket(*currentGameConnection(), packet.data()); }

    // The fixture's gump: a frame, a reply button and the line "Hi".
    static void expectFixtureGump(GenericGump& gump)
    {
        EXPECT_EQ(gump.senderSerial(), 0x01020304u);
        EXPECT_EQ(gump.typeId(), 0xABCDu);
        EXPECT_EQ(gump.x(), 30);
        EXPECT_EQ(gump.y(), 40);
        ASSERT_EQ(gump.elements().size(), 3u);
        EXPECT_EQ(gump.elements()[0]->kind, ElementKind::ResizePic);
        EXPECT_EQ(gump.elements()[1]->kind, ElementKind::Button);
        EXPECT_EQ(gump.elements()[2]->text, u"Hi");
    }
};

TEST_F(GumpPackets, PlainPacketOpensTheGump)
{
    open("{gumppic 0 0 100}");
    dispatch(plainPacket());
    ASSERT_EQ(openGenericGumps().size(), 2u);
    expectFixtureGump(*openGenericGumps()[0]);
    EXPECT_EQ(gumpListHead(), openGenericGumps()[0]) << "linked at the top";
}

TEST_F(GumpPackets, CompressedPacketOpensTheSameGump)
{
    dispatch(compressedPacket());
    ASSERT_EQ(openGenericGumps().size(), 1u);
    expectFixtureGump(*openGenericGumps()[0]);
}

TEST_F(GumpPackets, ThroughTheConnectionAndBackAsAReply)
{
    destroyAllConnections();
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    server.deliver({ compressedPacket(), plainPacket("{button 0 0 100 101 1 0 9}", {}) });
    ASSERT_EQ(openGenericGumps().size(), 2u);
    expectFixtureGump(*openGenericGumps()[1]);
    GenericGump* second = openGenericGumps()[0];
    second->onLeftDown(1, 1);
    second->onLeftUp(1, 1);
    const Bytes expected { 0xB1, 0, 23, 1, 2, 3, 4, 0, 0, 0xAB, 0xCD, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(server.sent(expected.size()), expected);
    EXPECT_EQ(openGenericGumps().size(), 1u);
}

// Two shards are logged in and the player sees the first when its gump
// opens; then he switches to the second, and answers the gump. Every way a
// gump answers goes to the shard that sent it, with that shard's serials,
// never to the shard shown by then; once that shard's session has ended,
// the answer goes nowhere. A close command from the shard shown closes
// only its own gumps.
struct AnswerRow {
    const char* name;
    std::string layout;
    // The sender serial the answer names: the gump's, or the player's.
    uint32_t serial;
    void (*answer)(GenericGump& gump, platform::FakeClock& clock);
};

void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.name; }

class GumpOfAnotherShard : public GumpPackets, public testing::WithParamInterface<AnswerRow> {
protected:
    GumpOfAnotherShard()
    {
        destroyAllConnections();
        first = addShardSession("First", queueOnly());
        second = addShardSession("Second", queueOnly());
        first->playerSerial = 0x0F01;
        second->playerSerial = 0x0F02;
        setCurrentGameConnection(first->connection);
        setPlayerSerial(first->playerSerial);
    }
    ~GumpOfAnotherShard() override
    {
        setCurrentSession(nullptr);
        setPlayerSerial(0);
        destroyAllSessions();
    }

    static GameConnection* queueOnly()
    {
        auto* connection = new GameConnection;
        connection->setCompressed(true);
        return connection;
    }
    // The gump as the first shard's packet opens it, then the switch to
    // the second shard as the program makes it.
    GenericGump* openOnFirstThenSwitch(const std::string& layout)
    {
        dispatchGamePacket(*first->connection, plainPacket(layout, {}).data());
        setCurrentSession(nullptr);
        EXPECT_EQ(openGenericGumps().size(), 1u);
        leaveShardWorld();
        activateSession(*second);
        setPlayerSerial(second->playerSerial);
        return openGenericGumps().empty() ? nullptr : openGenericGumps()[0];
    }
    static Bytes queued(const GameConnection& connection)
    {
        return Bytes(connection.queuedBytes(), connection.queuedBytes() + connection.sendFill());
    }

    ShardSession* first = nullptr;
    ShardSession* second = nullptr;
};

TEST_P(GumpOfAnotherShard, TheAnswerGoesToTheShardThatSentIt)
{
    GenericGump* gump = openOnFirstThenSwitch(GetParam().layout);
    ASSERT_NE(gump, nullptr);
    ASSERT_EQ(currentGameConnection(), second->connection);
    GetParam().answer(*gump, clock);
    EXPECT_EQ(queued(*second->connection), Bytes()) << "nothing goes to the shard shown";
    const Bytes sent = queued(*first->connection);
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(sent[0], 0xB1);
    const uint32_t serial = uint32_t(sent[3]) << 24 | uint32_t(sent[4]) << 16 | uint32_t(sent[5]) << 8 | sent[6];
    EXPECT_EQ(serial, GetParam().serial);
}

TEST_P(GumpOfAnotherShard, AnAnswerAfterThatShardIsGoneGoesNowhere)
{
    GenericGump* gump = openOnFirstThenSwitch(GetParam().layout);
    ASSERT_NE(gump, nullptr);
    GameConnection* gone = first->connection;
    discardSession(first);
    first = nullptr;
    GetParam().answer(*gump, clock);
    EXPECT_EQ(queued(*second->connection), Bytes());
    EXPECT_EQ(gone->sendFill(), 0u);
}

TEST_F(GumpOfAnotherShard, TheShownShardsCloseCommandLeavesTheOtherShardsGumps)
{
    ASSERT_NE(openOnFirstThenSwitch("{resizepic 0 0 300 60 40}"), nullptr);
    dispatchGamePacket(*second->connection, plainPacket("{resizepic 0 0 300 60 40}", {}).data());
    ASSERT_EQ(openGenericGumps().size(), 2u);
    setCurrentSession(second);
    genericGumpCloseById(0xABCD);
    setCurrentSession(nullptr);
    ASSERT_EQ(openGenericGumps().size(), 1u);
    EXPECT_EQ(openGenericGumps()[0]->senderSerial(), 0x01020304u);
    EXPECT_EQ(queued(*first->connection), Bytes());
}

void pressAndRelease(GenericGump& gump, int32_t x, int32_t y)
{
    GumpHandle alive(&gump);
    gump.onLeftDown(x, y);
    if (alive)
        gump.onLeftUp(x, y);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, GumpOfAnotherShard,
    testing::Values(
        AnswerRow { "ReplyButton", "{button 0 0 100 101 1 0 9}", 0x01020304,
            [](GenericGump& gump, platform::FakeClock&) { pressAndRelease(gump, 1, 1); } },
        AnswerRow { "RightClick", "{resizepic 0 0 300 60 40}", 0x01020304,
            [](GenericGump& gump, platform::FakeClock&) { gump.onRightUp(1, 1); } },
        AnswerRow { "CloseAll", "{resizepic 0 0 300 60 40}", 0x01020304,
            [](GenericGump&, platform::FakeClock&) { gumpCloseAllClosable(); } },
        AnswerRow { "VirtueDoubleClick", "{gumppic 0 0 108 hue=1153 class=VirtueGumpItem}", 0x0F01,
            [](GenericGump& gump, platform::FakeClock& clock) {
                pressAndRelease(gump, 1, 1);
                clock.advance(50);
                pressAndRelease(gump, 1, 1);
            } }),
    [](const testing::TestParamInfo<AnswerRow>& row) { return std::string(row.param.name); });

// A server may open gumps without end: past sixteen the one lowest on the
// desktop closes, answering with button 0 as a close-all would; the gump the
// player writes in, though lowest, is never the one.
TEST_F(GumpPackets, PastSixteenOpenGumpsTheLowestClosesAnsweringAsACloseAll)
{
    destroyAllConnections();
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    auto packetOf = [](uint8_t sender, const std::string& layout, const std::vector<std::u16string>& lines) {
        Bytes packet = plainPacket(layout, lines);
        packet[6] = sender;
        return packet;
    };
    // The first gump holds an entry at (30, 40): the player clicks into it
    // through the hit test and types.
    server.deliver({ packetOf(1, "{textentry 0 0 100 18 0 7 0}{button 0 30 100 101 1 0 9}", { u"" }) });
    ASSERT_EQ(openGenericGumps().size(), 1u);
    GumpHandle written(openGenericGumps()[0]);
    int32_t x = 35, y = 45;
    CGump* hit = gumpHitTest(x, y, nullptr, true);
    ASSERT_EQ(hit, written.get());
    hit->screenToLocal(x, y);
    hit->onLeftDown(x, y);
    hit->onLeftUp(x, y);
    ASSERT_EQ(gumpFocus(), written.get());
    for (char16_t letter : std::u16string(u"abc"))
        gumpFocus()->onKey(letter);
    // Elsewhere: the caret leaves the gump, the text stays.
    gumpReleaseFocus();

    std::vector<Bytes> packets;
    for (uint8_t sender = 2; sender <= 18; ++sender)
        packets.push_back(packetOf(sender, "{button 0 0 100 101 1 0 9}", {}));
    server.deliver(packets);
    ASSERT_EQ(openGenericGumps().size(), size_t(GenericGump::kMaxOpen));
    EXPECT_EQ(openGenericGumps().front()->senderSerial(), 0x01020312u) << "the newest on top";
    ASSERT_TRUE(written) << "the gump the player wrote in stays";
    EXPECT_EQ(openGenericGumps().back(), written.get());
    EXPECT_EQ(static_cast<GenericGump*>(written.get())->elements()[0]->text, u"abc");
    EXPECT_EQ(openGenericGumps()[openGenericGumps().size() - 2]->senderSerial(), 0x01020304u)
        << "the two lowest of the others closed";
    const Bytes first { 0xB1, 0, 23, 1, 2, 3, 2, 0, 0, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    const Bytes second { 0xB1, 0, 23, 1, 2, 3, 3, 0, 0, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(server.sent(both.size()), both);
}

// Every gump a server opens may name a type id and a master id of its own:
// the maps that remember them keep at most their bound, the first families
// named keep their place, and one named past the bound opens where its
// packet says.
TEST_F(GumpPackets, TheMasterMapsHoldABoundedNumberOfIds)
{
    const uint32_t count = uint32_t(kMaxMasterEntries) + 64;
    auto packetOf = [](uint32_t typeId) {
        const std::string layout = "{mastergump " + std::to_string(0x900000 + typeId) + "}{resizepic 0 0 300 60 40}";
        return ServerPacket(0xB0)
            .u32(0x01020304)
            .u32(typeId)
            .u32(30)
            .u32(40)
            .u16(uint16_t(layout.size()))
            .bytes(Bytes(layout.begin(), layout.end()))
            .u16(0)
            .bytes();
    };
    for (uint32_t typeId = 1; typeId <= count; ++typeId) {
        dispatch(packetOf(typeId));
        // The player drags each one a little: its family's place is kept.
        GenericGump* gump = openGenericGumps().front();
        gump->onLeftDown(5, 5);
        gump->onDrag(8, 7);
        gump->onLeftUp(8, 7);
    }
    EXPECT_EQ(gumpManager().masterGumps.size(), kMaxMasterEntries);
    EXPECT_EQ(gumpManager().masterPositions.size(), kMaxMasterEntries);
    dispatch(packetOf(1));
    EXPECT_EQ(openGenericGumps().front()->x(), 33) << "the first family opens where it was dragged";
    EXPECT_EQ(openGenericGumps().front()->y(), 42);
    dispatch(packetOf(count));
    EXPECT_EQ(openGenericGumps().front()->x(), 30) << "a family past the bound opens where its packet says";
    EXPECT_EQ(openGenericGumps().front()->y(), 40);
}

struct BadPacketCase {
    const char* name;
    Bytes packet;
};

class BadGumpPacket : public GumpPackets, public testing::WithParamInterface<BadPacketCase> { };

TEST_P(BadGumpPacket, ShowsNothing)
{
    dispatch(GetParam().packet);
    EXPECT_TRUE(openGenericGumps().empty());
}

Bytes plainWith(uint16_t layoutLength, const Bytes& rest)
{
    ServerPacket packet = header(0xB0);
    return packet.u16(layoutLength).bytes(rest).bytes();
}

std::vector<BadPacketCase> badPackets()
{
    const std::string layout = "{gumppic 0 0 100}";
    const Bytes layoutBytes(layout.begin(), layout.end());
    const Bytes lines = lineBytes({ u"abc" });
    auto withLayout = [&](const Bytes& tail) {
        Bytes all = layoutBytes;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    return {
        { "PlainHeaderOnly", ServerPacket(0xB0).u32(1).u32(2).bytes() },
        { "PlainLayoutLengthPastTheEnd", plainWith(uint16_t(layout.size() + 1), withLayout({})) },
        { "PlainNoLineCount", plainWith(uint16_t(layout.size()), layoutBytes) },
        { "PlainLineLengthPastTheEnd", plainWith(uint16_t(layout.size()), withLayout({ 0, 1, 0, 9, 0, 'a' })) },
        { "PlainMoreLinesThanSent", plainWith(uint16_t(layout.size()), withLayout({ 0, 2, 0, 1, 0, 'a' })) },
        { "CompressedTruncatedStream",
            [&] {
                Bytes cut = block(layout);
                cut.resize(cut.size() - 3);
                return compressedPacket(cut, 0, {});
            }() },
        { "CompressedGarbageStream", compressedPacket({ 0, 0, 0, 20, 1, 2, 3, 4, 5, 6 }, 0, {}) },
        { "CompressedSizeAboveTheCap", compressedPacket(block(layout, uint32_t(kMaxUnpackedBlock + 1)), 0, {}) },
        { "CompressedStreamLongerThanItsSize", compressedPacket(block(layout, 4), 0, {}) },
        { "CompressedLayoutWithoutData", compressedPacket({ 0, 0, 0, 40 }, 0, {}) },
        { "CompressedLayoutBlockPastThePacket",
            ServerPacket(header(0xDD)).u32(500).bytes(block(layout)).bytes() },
        { "CompressedHugeBlockLength", ServerPacket(header(0xDD)).u32(0xFFFFFFF0u).bytes(block(layout)).bytes() },
        { "CompressedLinesBlockPastThePacket",
            ServerPacket(header(0xDD)).u32(uint32_t(block(layout).size())).bytes(block(layout)).u32(1).u32(300)
                .bytes(block(asText(lines)))
                .bytes() },
        { "CompressedBrokenLinesBlock", compressedPacket(block(layout), 1, { 0, 0, 0, 8, 9, 9, 9 }) },
        { "CompressedNoLineFields", ServerPacket(header(0xDD)).u32(uint32_t(block(layout).size())).bytes(block(layout)).bytes() },
    };
}

INSTANTIATE_TEST_SUITE_P(Refused, BadGumpPacket, testing::ValuesIn(badPackets()),
    [](const testing::TestParamInfo<BadPacketCase>& row) { return std::string(row.param.name); });

TEST_F(GumpPackets, PacketsCutAtEveryByteAreRefused)
{
    for (const Bytes& whole : { plainPacket(), compressedPacket() }) {
        ServerPacket copy(whole[0]);
        copy.bytes(Bytes(whole.begin() + 3, whole.end()));
        for (size_t cut = 1; cut + 3 < whole.size(); ++cut) {
            dispatch(copy.truncatedBy(cut));
            ASSERT_TRUE(openGenericGumps().empty()) << std::hex << int(whole[0]) << " cut by " << std::dec << cut;
        }
    }
}

TEST_F(GumpPackets, FarPositionsAreBroughtWithinReach)
{
    ServerPacket packet(0xB0);
    const std::string layout = "{gumppic 0 0 100}";
    packet.u32(1).u32(2).u32(0x7FFFFFFF).u32(0xFFFFFFF0).u16(uint16_t(layout.size()));
    dispatch(packet.bytes(Bytes(layout.begin(), layout.end())).u16(0).bytes());
    ASSERT_EQ(openGenericGumps().size(), 1u);
    // Bounded first, then brought whole onto the screen at the nearest place.
    GenericGump& gump = *openGenericGumps()[0];
    EXPECT_EQ(gump.x(), gumpScreen().width - gump.width());
    EXPECT_EQ(gump.y(), 0);
    composeAll(true);
}

TEST_F(GumpPackets, CompressedLinesAreTakenAsFarAsTheBlockHoldsThem)
{
    // Three lines promised, two present, the second cut short: only the
    // whole first one is taken.
    Bytes lines = lineBytes({ u"one", u"two" });
    lines.resize(lines.size() - 1);
    dispatch(compressedPacket(block("{text 0 0 0 0}{text 0 20 0 1}"), 3, block(asText(lines))));
    ASSERT_EQ(openGenericGumps().size(), 1u);
    GenericGump& gump = *openGenericGumps()[0];
    EXPECT_EQ(gump.elements()[0]->text, u"one");
    EXPECT_EQ(gump.elements()[1]->text, u"");
}

TEST_F(GumpPackets, CompressedBlocksUseWhatZlibProduced)
{
    // A size field larger than the stream: the layout is what inflated, no
    // more. A lines block of its size field alone holds no lines.
    dispatch(compressedPacket(block("{gumppic 0 0 100}", 4000), 5, { 0, 0, 0, 0 }));
    ASSERT_EQ(openGenericGumps().size(), 1u);
    EXPECT_EQ(openGenericGumps()[0]->elements().size(), 1u);
}

// The pixels the pages of a gump and of its children (the HTML areas) hold.
int64_t heldPixels(CGump& gump)
{
    int64_t pixels = 0;
    for (int32_t index = 0; index < gump.pageCount(); ++index)
        pixels += int64_t(gump.page(index)->pixels.size());
    for (CGump* child = gump.firstChild(); child; child = child->next())
        pixels += heldPixels(*child);
    return pixels;
}

// Elements a hundred thousand pixels wide at the far end of the int32
// range, one of each kind that takes a size: the page holds none of them,
// and no HTML area is made, however many such gumps a server opens.
TEST_F(GumpPackets, ElementsPastTheScreenHoldNoPixels)
{
    const std::string far = " 2147483648 2147483648 ";
    const std::string layout = "{resizepic" + far + "300 100000 100000}{gumppictiled" + far + "100000 100000 100}"
        + "{htmlgump" + far + "100000 100000 0 1 1}{textentry" + far + "100000 100000 0 1 0}";
    for (int32_t i = 0; i < GenericGump::kMaxOpen; ++i)
        dispatch(plainPacket(layout, { u"words" }));
    ASSERT_EQ(openGenericGumps().size(), size_t(GenericGump::kMaxOpen));
    for (GenericGump* gump : openGenericGumps()) {
        EXPECT_LE(heldPixels(*gump), 1);
        EXPECT_EQ(gump->firstChild(), nullptr) << "no HTML area";
    }
}

// On a large screen, gumps each a screen of frame under screen-sized HTML
// areas: the open ones together hold at most the bound, the lowest closing
// first and answering with button 0 as a close-all would; the newest stays,
// and so does the first, lowest of all, which the player wrote in.
TEST_F(GumpPackets, TheOpenGumpsTogetherHoldABoundedNumberOfPixels)
{
    resizeScreen(1920, 1080);
    destroyAllConnections();
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    std::string layout = "{resizepic 0 0 300 1920 1080}";
    for (int32_t i = 0; i < 4; ++i)
        layout += "{htmlgump 0 40 1920 1040 0 0 0}";
    std::vector<Bytes> packets;
    for (uint8_t sender = 1; sender <= 16; ++sender) {
        Bytes packet = plainPacket(sender == 1 ? layout + "{textentry 10 10 100 18 0 7 0}" : layout, { u"words" });
        packet[6] = sender;
        packets.push_back(packet);
    }
    server.deliver({ packets.front() });
    ASSERT_EQ(openGenericGumps().size(), 1u);
    GumpHandle written(openGenericGumps()[0]);
    // Over its entry, wherever the screen left the gump.
    int32_t x = written.get()->x() + 15, y = written.get()->y() + 15;
    CGump* hit = gumpHitTest(x, y, nullptr, true);
    ASSERT_EQ(hit, written.get());
    hit->screenToLocal(x, y);
    hit->onLeftDown(x, y);
    hit->onLeftUp(x, y);
    ASSERT_EQ(gumpFocus(), written.get());
    gumpFocus()->onKey(u'!');
    gumpReleaseFocus();

    server.deliver(std::vector<Bytes>(packets.begin() + 1, packets.end()));
    int64_t held = 0;
    for (GenericGump* gump : openGenericGumps())
        held += heldPixels(*gump);
    EXPECT_LE(held, GenericGump::kMaxHeldPixels);
    ASSERT_FALSE(openGenericGumps().empty());
    EXPECT_LT(openGenericGumps().size(), 16u);
    EXPECT_EQ(openGenericGumps().front()->senderSerial(), 0x01020310u) << "the newest stays";
    EXPECT_EQ(openGenericGumps().back(), written.get()) << "the one written in stays";
    const Bytes firstReply { 0xB1, 0, 23, 1, 2, 3, 2, 0, 0, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(server.sent(firstReply.size()), firstReply) << "the lowest of the others closed first, answering";
}

// Body margins of ten and eleven digits are held where they are read: the
// text stands far down its area, the area scrolls through no more than the
// held margins and the line, and scrolling past the top margin shows the
// text; huge side margins are drawn with the rest of the screen.
TEST_F(GumpPackets, HugeBodyMarginsAreHeldAndTheTextStaysInReach)
{
    dispatch(plainPacket("{htmlgump 0 0 200 100 0 0 1}{htmlgump 0 100 200 60 1 0 0}",
        { u"<BODY TOPMARGIN=9999999999 BOTTOMMARGIN=99999999999>Far", u"<BODY LEFTMARGIN=9999999999 RIGHTMARGIN=9999999999>Aside" }));
    ASSERT_EQ(openGenericGumps().size(), 1u);
    GenericGump& gump = *openGenericGumps()[0];
    HtmlView* view = static_cast<HtmlElement&>(*gump.elements()[0]).view();
    ASSERT_NE(view, nullptr);
    auto inked = [view] {
        const GumpPage& face = *view->page(0);
        const TextClip& text = view->textRect();
        for (int32_t y = text.top; y < text.bottom; ++y)
            for (int32_t x = text.left; x < text.right; ++x)
                if (face.pixel(x, y) != 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(inked()) << "the margin pushes the text out of the first view";
    // Both margins held, the text's line between them is all there is to
    // scroll through.
    EXPECT_LE(view->contentHeight(), 2 * kHtmlMaxMargin + kHtmlLineHeight);
    view->scrollTo(kHtmlMaxMargin, view->contentHeight(), view->scrollBar());
    EXPECT_TRUE(inked()) << "scrolled past the top margin, the text shows";
    composeAll(true);
}

TEST(GumpBlocks, DecodeAsTheirSizeFieldAndStreamSay)
{
    std::string out = "stale";
    EXPECT_EQ(decodeGumpBlock({}, out), BlockResult::Decoded);
    EXPECT_TRUE(out.empty());
    const Bytes sizeOnly { 0, 0, 1, 0 };
    EXPECT_EQ(decodeGumpBlock(sizeOnly, out), BlockResult::Decoded);
    EXPECT_TRUE(out.empty());
    const Bytes good = block("layout text");
    EXPECT_EQ(decodeGumpBlock(good, out), BlockResult::Decoded);
    EXPECT_EQ(out, "layout text");
    const Bytes tooSmall = block("layout text", 3);
    EXPECT_EQ(decodeGumpBlock(tooSmall, out), BlockResult::Failed);
    EXPECT_TRUE(out.empty());
}

} // namespace
