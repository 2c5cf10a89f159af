// The property-list cache: the 0xD6 reader (with a bad-input table), request
// pacing on a fake clock, the trimming order, and the HTML it builds.
#include "fixtures/language_files.h"
#include "fixtures/server_packet.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "net/game_connection.h"
#include "text/cliloc_table.h"
#include "world/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::ServerPacket;
using test::WorldTest;

// UTF-16 little-endian argument bytes, as the packet carries them.
std::vector<uint8_t> littleEndian(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        // Each UTF-16 code unit becomes two bytes, low byte first, so u'A' (0x0041) gives 0x41
        // then 0x00 and the byte count is always twice the unit count.
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

// One property line as a test writes it: a message id and its argument text, with tabs separating
// arguments, as in "3\tapples".
struct Line {
    uint32_t id;
    std::u16string arguments;
};

// Builds a 0xD6 reply: a 3-byte header, then kind (u16), serial (u32), two zero bytes and revision
// (u32), 12 bytes in all; then id (u32), byte count (u16) and argument bytes for each line. A zero
// id ends the list.
std::vector<uint8_t> listPacket(uint32_t serial, uint32_t revision, const std::vector<Line>& lines, uint16_t kind = 1)
{
    ServerPacket packet(0xD6);
    packet.u16(kind).u32(serial).u8(0).u8(0).u32(revision);
    for (const Line& line : lines) {
        std::vector<uint8_t> bytes = littleEndian(line.arguments);
        packet.u32(line.id).u16(uint16_t(bytes.size())).bytes(bytes);
    }
    packet.u32(0);
    return packet.bytes();
}

// One fake serves three roles. As the window service it reports whether the pointer is held and
// the player's strength. As the shop service it reports the one listed serial. As the listener it
// records each serial whose list arrived. Tests set the public fields directly.
class PlayerStrength final : public PropertyListWindows, public PropertyListShops, public PropertyListViews {
public:
    bool isPointerHeld() override { return held; }
    bool isListedByShop(uint32_t serial) override { return serial == listed; }
    void propertyListArrived(uint32_t serial) override { arrived.push_back(serial); }
    int32_t playerStrength() override { return strength; }
    bool held = false;
    uint32_t listed = 0;
    int32_t strength = -1;
    std::vector<uint32_t> arrived;
};

// Reports being in the world with property lists on, so the pump may send requests; a test swaps
// in NoGameSession to block them.
class PropertiesInWorld final : public GameSession {
public:
    bool isInWorld() override { return true; }
    bool hasObjectPropertyLists() override { return true; }
};

// The cache, the cliloc table and the drag state are global, so each test starts them fresh and
// tears them down again; otherwise lists, pending requests or a drag would leak into the next
// test.
class Properties : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        propertyCache() = PropertyCache();
        auto table = std::make_unique<ClilocTable>();
        // Four messages the tests format. Their ~n_…~ slots take the tab-separated arguments in
        // order, so 1050039 with "3\tapples" yields the name "3 Apples".
        const std::string image = fixture::clilocImage({ { 1050039, "~1_NUMBER~ ~2_ITEMNAME~" },
            { 1061170, "strength requirement ~1_val~" }, { 1060658, "~1_val~: ~2_val~" }, { 500001, "blessed" } });
        table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
        setClilocTable(std::move(table));
    }
    void TearDown() override
    {
        propertyCache() = PropertyCache();
        setClilocTable(nullptr);
        dragState() = DragState();
        WorldTest::TearDown();
    }

    // Declared before the scoped registrations that refer to it, so it is built before them and
    // destroyed after them.
    PlayerStrength windows;
    ScopedService<PropertyListWindows> scopedWindows { windows };
    ScopedService<PropertyListShops> scopedShops { windows };
    ScopedListener<PropertyListViews> listeningViews { windows };
    PropertiesInWorld session;
    ScopedService<GameSession> scopedSession { session };
};

TEST_F(Properties, TheReplyFillsTheList)
{
    const std::vector<uint8_t> packet
        = listPacket(0x40000010, 5, { { 1050039, u"3\tapples" }, { 1061170, u"40" } });
    handlePropertyList(packet.data());
    const PropertyList* list = propertyListFind(0x40000010);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->revision, 5u);
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[0].messageId, 1050039u);
    EXPECT_EQ(list->entries[0].arguments, u"3\tapples");
    EXPECT_EQ(list->entries[1].arguments, u"40");
    EXPECT_EQ(propertyListEntryCount(0x40000010), 2);
    EXPECT_EQ(windows.arrived, std::vector<uint32_t> { 0x40000010 });
}

// A reply with no lines removes the cached list instead of leaving an empty one, so the entry
// count falls to zero.
TEST_F(Properties, AReplyWithNoLinesDropsTheList)
{
    handlePropertyList(listPacket(7, 1, { { 500001, u"" } }).data());
    ASSERT_NE(propertyListFind(7), nullptr);
    handlePropertyList(listPacket(7, 2, {}).data());
    EXPECT_EQ(propertyListFind(7), nullptr);
    EXPECT_EQ(propertyListEntryCount(7), 0);
}

// A message id seen again removes its earlier entry and appends the new one. Ids 1,2,3,1 therefore
// leave 2,3,1, with the last arguments kept.
TEST_F(Properties, ARepeatedMessageGoesLast)
{
    handlePropertyList(listPacket(7, 1, { { 1, u"a" }, { 2, u"b" }, { 3, u"c" }, { 1, u"again" } }).data());
    const PropertyList* list = propertyListFind(7);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 3u);
    EXPECT_EQ(list->entries[0].messageId, 2u);
    EXPECT_EQ(list->entries[1].messageId, 3u);
    EXPECT_EQ(list->entries[2].messageId, 1u);
    EXPECT_EQ(list->entries[2].arguments, u"again");
}

// Five argument bytes hold two whole units, "ab". The stray 'X' is skipped, not read as part of
// the next id, so entry 200 is still read at the right offset.
TEST_F(Properties, AnOddByteCountMovesPastAllItsBytes)
{
    ServerPacket packet(0xD6);
    packet.u16(1).u32(9).u8(0).u8(0).u32(1);
    packet.u32(100).u16(5).bytes({ 'a', 0, 'b', 0, 'X' });
    packet.u32(200).u16(2).bytes({ 'c', 0 });
    packet.u32(0);
    handlePropertyList(packet.bytes().data());
    const PropertyList* list = propertyListFind(9);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[0].arguments, u"ab");
    EXPECT_EQ(list->entries[1].messageId, 200u);
    EXPECT_EQ(list->entries[1].arguments, u"c");
}

// 2000 units are stored as only kMaxArgumentUnits.
TEST_F(Properties, ArgumentsAreCutTo511Units)
{
    handlePropertyList(listPacket(9, 1, { { 100, std::u16string(2000, u'x') } }).data());
    ASSERT_NE(propertyListFind(9), nullptr);
    EXPECT_EQ(propertyListFind(9)->entries[0].arguments.size(), kMaxArgumentUnits);
}

struct PropertyBadPacketCase {
    const char* name;
    std::vector<uint8_t> packet;
    // Whether the list held before survives.
    bool keepsTheOldList;
    // Entries expected when the old list is not kept; a missing list counts as zero.
    size_t newEntries;
};

class BadPropertyPackets : public Properties, public testing::WithParamInterface<PropertyBadPacketCase> { };

// Every case starts from serial 9 at revision 1 with one line "old", then feeds the bad packet for
// the same serial.
TEST_P(BadPropertyPackets, AreReadSafely)
{
    handlePropertyList(listPacket(9, 1, { { 500001, u"old" } }).data());
    handlePropertyList(GetParam().packet.data());
    const PropertyList* list = propertyListFind(9);
    if (GetParam().keepsTheOldList) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->entries.size(), 1u);
        EXPECT_EQ(list->entries[0].arguments, u"old");
    } else {
        EXPECT_EQ(list ? list->entries.size() : 0u, GetParam().newEntries);
    }
}

// Overwrites the big-endian length after the packet id. The reader then sees a shorter packet
// while the buffer still holds the rest; 23 gives bytes 0x00 and 0x17.
std::vector<uint8_t> withLength(std::vector<uint8_t> bytes, uint16_t length)
{
    bytes[1] = uint8_t(length >> 8);
    bytes[2] = uint8_t(length);
    return bytes;
}

// The entry claims 400 argument bytes but only four follow, and no end mark is written.
std::vector<uint8_t> argumentPastTheEnd()
{
    ServerPacket packet(0xD6);
    packet.u16(1).u32(9).u8(0).u8(0).u32(2);
    packet.u32(100).u16(400).bytes({ 'h', 0, 'i', 0 });
    return packet.bytes();
}

// Lengths count the 3-byte header, the 12-byte fixed part, and each entry's 4-byte id, 2-byte
// count and bytes. NoEndMark ends right after the two bytes of "a", cutting only the 4-byte end
// mark, yet its one entry replaces the old list. ByteCountPastTheEnd stops 3 bytes into the 12 of
// "abcdef" and still yields one entry. CountOfEntryCut stops one byte into the count, so the old
// list is gone and nothing replaces it. The first three keep the old list.
const PropertyBadPacketCase kBadPackets[] = {
    { "HeaderOnly", ServerPacket(0xD6).bytes(), true, 0 },
    { "CutBeforeTheRevision", ServerPacket(0xD6).u16(1).u32(9).u8(0).u8(0).u16(0).bytes(), true, 0 },
    { "KindAboveOne", listPacket(9, 3, { { 1, u"new" } }, 2), true, 0 },
    { "NoEndMark", withLength(listPacket(9, 3, { { 1, u"a" } }), 3 + 12 + 4 + 2 + 2), false, 1 },
    { "ArgumentPastTheEnd", argumentPastTheEnd(), false, 1 },
    { "ByteCountPastTheEnd", withLength(listPacket(9, 3, { { 1, u"abcdef" } }), 3 + 12 + 4 + 2 + 3), false, 1 },
    { "CountOfEntryCut", withLength(listPacket(9, 3, { { 1, u"a" } }), 3 + 12 + 4 + 1), false, 0 },
};

INSTANTIATE_TEST_SUITE_P(Reader, BadPropertyPackets, testing::ValuesIn(kBadPackets),
    [](const testing::TestParamInfo<PropertyBadPacketCase>& test) { return std::string(test.param.name); });

// A serial with no list is always stale. With revision 5 held, revisions 4 and 5 are not stale and
// 6 is. Revisions compare as signed 32-bit values.
TEST_F(Properties, StalenessComparesRevisionsSigned)
{
    EXPECT_TRUE(propertyListIsStale(9, 1));
    handlePropertyList(listPacket(9, 5, { { 1, u"" } }).data());
    EXPECT_FALSE(propertyListIsStale(9, 4));
    EXPECT_FALSE(propertyListIsStale(9, 5));
    EXPECT_TRUE(propertyListIsStale(9, 6));
    handlePropertyList(listPacket(10, 0x80000000u, { { 1, u"" } }).data());
    EXPECT_TRUE(propertyListIsStale(10, 1)) << "0x80000000 is the most negative revision";
}

// An item lying on the ground is deferred rather than queued, while one inside a container goes to
// the pending queue. Deferring all pending moves the queued one over, and requeueing puts both
// deferred serials back, giving two.
TEST_F(Properties, AGroundItemDefersAndABackpackItemQueues)
{
    Item* ground = dropItem(0x40000001, 1001, 1001);
    ASSERT_NE(ground, nullptr);
    Item* pack = dropItem(0x40000002, 1002, 1001, test::kBackpackGraphic);
    ASSERT_TRUE(addItemToContainer(0x40000003, test::kPlainGraphic, 0, 1, 10, 10, 0x40000002, 0));
    propertyListRequest(0x40000001);
    propertyListRequest(0x40000003);
    EXPECT_TRUE(propertyListIsDeferred(0x40000001));
    EXPECT_EQ(propertyCache().pending.count(0x40000001), 0u);
    EXPECT_EQ(propertyCache().pending.count(0x40000003), 1u);
    propertyListDeferAllPending();
    EXPECT_TRUE(propertyCache().pending.empty());
    EXPECT_TRUE(propertyListIsDeferred(0x40000003));
    propertyListRequeueDeferred();
    EXPECT_EQ(propertyCache().pending.size(), 2u);
    (void)pack;
}

// 0x40000050 and 0x40000060 are not in the world; the dragged one is spared. Trimming one takes
// 0x40000050. Trimming two more takes the two items lying on the ground, the backpack included,
// before the item inside it.
TEST_F(Properties, TrimmingTakesTheGoneThenTheGroundThenTheContained)
{
    dropItem(0x40000001, 1001, 1001);
    dropItem(0x40000002, 1002, 1001, test::kBackpackGraphic);
    ASSERT_TRUE(addItemToContainer(0x40000003, test::kPlainGraphic, 0, 1, 10, 10, 0x40000002, 0));
    for (uint32_t serial : { 0x40000001u, 0x40000002u, 0x40000003u, 0x40000050u, 0x40000060u })
        propertyListAddEntry(serial, 1, 1, u"x");
    dragState().dragging = true;
    dragState().serial = 0x40000060;
    propertyListEvict(1);
    EXPECT_EQ(propertyListFind(0x40000050), nullptr) << "gone from the world first";
    EXPECT_NE(propertyListFind(0x40000060), nullptr) << "the dragged item stays";
    propertyListEvict(2);
    EXPECT_EQ(propertyListFind(0x40000001), nullptr);
    EXPECT_EQ(propertyListFind(0x40000002), nullptr) << "then those lying in the world";
    EXPECT_NE(propertyListFind(0x40000003), nullptr);
    propertyListReset();
    EXPECT_EQ(propertyListFind(0x40000003), nullptr);
    EXPECT_NE(propertyListFind(0x40000060), nullptr) << "the reset spares the dragged item too";
}

// Serials 1 onward are not in the world. The cache holds kMaxCachedLists + 1 lists without
// trimming, and the next deferral trims kEvictBatch of them. For example, with a maximum of 100
// and a batch of 10, 101 lists become 92.
TEST_F(Properties, AFullCacheTrimsABatch)
{
    for (uint32_t serial = 1; serial <= uint32_t(kMaxCachedLists) + 1; ++serial)
        propertyListDefer(serial);
    EXPECT_EQ(propertyCache().lists.size(), size_t(kMaxCachedLists) + 1);
    propertyListDefer(0x7FFFFF00);
    EXPECT_EQ(propertyCache().lists.size(), size_t(kMaxCachedLists) + 2 - size_t(kEvictBatch));
}

// A server flooding the cache with lists, each line of a message of its
// own: whatever the lines carry, what the lists hold stays within the
// budget, lines with no arguments included.
struct FloodShape {
    const char* name;
    size_t argumentUnits; // of every line
    uint32_t linesPerList;
    uint32_t lists;
};

// Gives gtest the shape's name instead of a byte dump of the struct.
void PrintTo(const FloodShape& shape, std::ostream* out) { *out << shape.name; }

class PropertyFlood : public Properties, public ::testing::WithParamInterface<FloodShape> { };

// Each line has its own message id, so no repeat merges lines. Trimming alone must keep the stored
// size, entries plus argument units, within kMaxCachedUnits.
TEST_P(PropertyFlood, WhatTheListsHoldStaysWithinTheBudget)
{
    const FloodShape& shape = GetParam();
    std::vector<Line> lines;
    for (uint32_t line = 0; line < shape.linesPerList; ++line)
        lines.push_back({ 1000000 + line, std::u16string(shape.argumentUnits, u'b') });
    for (uint32_t list = 0; list < shape.lists; ++list)
        handlePropertyList(listPacket(0x40001000 + list, 1, lines).data());
    size_t entries = 0;
    size_t argumentUnits = 0;
    for (const auto& [serial, list] : propertyCache().lists) {
        for (const PropertyEntry& entry : list->entries) {
            ++entries;
            argumentUnits += entry.arguments.size();
        }
    }
    EXPECT_GT(entries, 0u);
    EXPECT_LE(entries * sizeof(PropertyEntry) + argumentUnits * sizeof(char16_t), kMaxCachedUnits * sizeof(char16_t));
    // The running count charges each entry kPropertyLineUnits plus its argument units. It must
    // match what the lists hold after every trim, so an entry with empty arguments still costs
    // something.
    EXPECT_EQ(propertyCache().cachedUnits, entries * kPropertyLineUnits + argumentUnits);
}

// Each floods past the budget: by lines alone, by arguments, by both.
INSTANTIATE_TEST_SUITE_P(Shapes, PropertyFlood,
    ::testing::Values(FloodShape { "EmptyArguments", 0, 1000, 460 },
        FloodShape { "FullArguments", kMaxArgumentUnits, 60, 300 }, FloodShape { "ShortArguments", 3, 500, 800 }),
    [](const ::testing::TestParamInfo<FloodShape>& param) { return std::string(param.param.name); });

// Twenty items lie on the ground, so every queued serial is in the world. queuedBytes reads the
// connection's send buffer, and inFlight counts pending requests already sent.
class Pacing : public Properties {
protected:
    void SetUp() override
    {
        Properties::SetUp();
        ASSERT_TRUE(createGameConnection());
        currentGameConnection()->setCompressed(true);
        for (uint32_t i = 0; i < 20; ++i)
            dropItem(0x40000100 + i, 1001 + int32_t(i % 5), 1001);
    }
    void TearDown() override
    {
        destroyAllConnections();
        Properties::TearDown();
    }
    static uint32_t queuedBytes() { return currentGameConnection()->sendFill(); }
    static int32_t inFlight()
    {
        int32_t count = 0;
        for (const auto& [serial, request] : propertyCache().pending)
            count += request.sent;
        return count;
    }
};

// Each single-object request adds this many bytes to the send buffer, so fifteen add 135.
constexpr uint32_t kRequestBytes = 9;

// At most fifteen requests are in flight, and an answer frees one slot. Expiry needs more than
// kRequestTimeoutMs. Once it passes, the fifteen unanswered requests are dropped and the four
// still waiting go out, leaving four pending.
TEST_F(Pacing, FifteenGoOutAndTheSixteenthWaits)
{
    for (uint32_t i = 0; i < 20; ++i)
        propertyListQueueRequest(0x40000100 + i);
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 15 * kRequestBytes);
    EXPECT_EQ(inFlight(), 15);
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 15 * kRequestBytes) << "the sixteenth waits";
    handlePropertyList(listPacket(0x40000100, 1, { { 1, u"" } }).data());
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 16 * kRequestBytes) << "an answer makes room";
    clock.advance(kRequestTimeoutMs);
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 16 * kRequestBytes) << "not yet expired at exactly the timeout";
    clock.advance(1);
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 20 * kRequestBytes) << "the expired are forgotten and the rest go";
    EXPECT_EQ(propertyCache().pending.size(), 4u);
}

// Elapsed time must survive a start at tick zero and one 256 ticks before the 32-bit wrap, where
// adding 1600 passes the wrap. After 300 ticks the request is still pending; after 1600 it has
// expired.
TEST_F(Pacing, RequestsSentJustAfterTheClockStartAreNotExpired)
{
    for (uint32_t start : { 0u, 0xFFFFFF00u }) {
        clock.setTick(start);
        propertyCache().pending.clear();
        propertyListQueueRequest(0x40000100);
        propertyListPump();
        clock.advance(300);
        propertyListPump();
        ASSERT_EQ(propertyCache().pending.count(0x40000100), 1u) << start;
        EXPECT_TRUE(propertyCache().pending.at(0x40000100).sent);
        clock.advance(1300);
        propertyListPump();
        EXPECT_EQ(propertyCache().pending.count(0x40000100), 0u) << start;
    }
}

// Form 1 sends one packet: 3 header bytes plus 4 per serial, so five serials take 23 bytes, and
// all five count as in flight.
TEST_F(Pacing, TheBatchFormSendsOnePacket)
{
    setPropertyRequestForm(1);
    for (uint32_t i = 0; i < 5; ++i)
        propertyListQueueRequest(0x40000100 + i);
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 3u + 4u * 5u);
    EXPECT_EQ(inFlight(), 5);
}

// Serials not in the world leave the queue at the pump, except the dragged one and one listed by a
// shop. Those two go out: 18 bytes.
TEST_F(Pacing, VanishedObjectsLeaveTheQueueUnlessDraggedOrInAShop)
{
    propertyListQueueRequest(0x40000999);
    propertyListQueueRequest(0x40000998);
    propertyListQueueRequest(0x40000997);
    dragState().dragging = true;
    dragState().serial = 0x40000998;
    windows.listed = 0x40000997;
    propertyListPump();
    EXPECT_EQ(propertyCache().pending.count(0x40000999), 0u);
    EXPECT_EQ(propertyCache().pending.count(0x40000998), 1u);
    EXPECT_EQ(propertyCache().pending.count(0x40000997), 1u);
    EXPECT_EQ(queuedBytes(), 2 * kRequestBytes);
}

// Either a held button or a session outside the world keeps the pump from sending.
TEST_F(Pacing, NothingGoesWhileThePointerIsHeldOrOutsideTheWorld)
{
    propertyListQueueRequest(0x40000100);
    windows.held = true;
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 0u);
    windows.held = false;
    currentGameConnection()->setCompressed(false);
    NoGameSession outside;
    ScopedService<GameSession> scoped(outside);
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 0u);
}

// While a button is held nothing goes out, and a server may keep announcing
// revisions of objects the client never saw: the queue stays within its
// bound, dropping those first, and keeps the requests of objects in the
// world and of the dragged item, which go out once the button is up.
TEST_F(Pacing, RequestsWaitingWhileThePointerIsHeldStayWithinTheBound)
{
    // While held, the pump sends nothing, and queueing itself caps pending at kMaxPendingRequests
    // across three times that many unknown serials. Once released, the unknown serials are dropped
    // as not in the world, and only the world item and the dragged one are sent.
    windows.held = true;
    propertyListQueueRequest(0x40000100);
    dragState().dragging = true;
    dragState().serial = 0x7FFFFFF0;
    propertyListQueueRequest(0x7FFFFFF0);
    for (uint32_t serial = 1; serial <= 3 * kMaxPendingRequests; ++serial) {
        propertyListQueueRequest(0x50000000 + serial);
        ASSERT_LE(propertyCache().pending.size(), kMaxPendingRequests) << serial;
    }
    EXPECT_EQ(propertyCache().pending.count(0x40000100), 1u);
    EXPECT_EQ(propertyCache().pending.count(0x7FFFFFF0), 1u);
    EXPECT_EQ(propertyCache().pending.count(0x50000000 + 3 * kMaxPendingRequests), 1u) << "the newest waits";
    windows.held = false;
    propertyListPump();
    EXPECT_EQ(queuedBytes(), 2 * kRequestBytes);
    EXPECT_EQ(propertyCache().pending.size(), 2u);
}

// The name comes from the first line only; the "blessed" line is left out. With both flags false
// the amount is dropped and the name capitalized. With both true the amount stays and the text is
// centred.
TEST_F(Properties, TheNameLineDropsTheAmountUnlessKept)
{
    handlePropertyList(listPacket(9, 1, { { 1050039, u"3\tapples" }, { 500001, u"" } }).data());
    WString name;
    buildPropertyNameHtml(9, name, false, false);
    EXPECT_EQ(std::u16string(name.c_str()), u"Apples");
    buildPropertyNameHtml(9, name, true, true);
    EXPECT_EQ(std::u16string(name.c_str()), u"<CENTER>3 Apples</CENTER>");
}

// With no cached list, the name comes from the item's tile.
TEST_F(Properties, AnItemWithoutAListIsNamedByItsTile)
{
    dropItem(0x40000001, 1001, 1001);
    WString name;
    buildPropertyNameHtml(0x40000001, name, false, false);
    EXPECT_EQ(std::u16string(name.c_str()), u"Shirt");
}

// The name line is skipped. At strength 30 the 40 requirement is wrapped in red and then white
// font tags; at 50 it is plain. For serial 77, which has no list, a placeholder is shown unless
// the last flag is true, which gives empty text.
TEST_F(Properties, TheLinesMarkAStrengthTooHigh)
{
    handlePropertyList(
        listPacket(9, 1, { { 1050039, u"1\tsword" }, { 500001, u"" }, { 1061170, u"40" } }).data());
    WString lines;
    windows.strength = 30;
    buildPropertyLinesHtml(9, lines, true, false);
    EXPECT_EQ(std::u16string(lines.c_str()),
        u"<CENTER>Blessed<BR><BASEFONT COLOR=#FF0000>Strength Requirement 40<BASEFONT COLOR=#FFFFFF></CENTER>");
    windows.strength = 50;
    buildPropertyLinesHtml(9, lines, false, false);
    EXPECT_EQ(std::u16string(lines.c_str()), u"Blessed<BR>Strength Requirement 40");
    buildPropertyLinesHtml(77, lines, true, false);
    EXPECT_EQ(std::u16string(lines.c_str()), u"<CENTER>No significant properties...</CENTER>");
    buildPropertyLinesHtml(77, lines, true, true);
    EXPECT_EQ(std::u16string(lines.c_str()), u"");
}

// A dynamic container, and each edge of every range of listed graphics: its
// first and last graphic are eligible, the graphics just outside it are not.
TEST_F(Properties, EligibleObjects)
{
    struct Range {
        uint16_t first;
        uint16_t last;
    };
    constexpr Range kListedRanges[]
        = { { 2979, 3086 }, { 4759, 4766 }, { 15946, 15957 }, { 3796, 3806 }, { 4453, 4484 }, { 7976, 7977 } };
    uint32_t serial = 0x40000100;
    // The serial is bumped before each drop, so every call tests a new item.
    auto eligible = [&serial](uint16_t graphic) { return propertyListEligible(dropItem(++serial, 1001, 1001, graphic)); };
    for (const Range& range : kListedRanges) {
        SCOPED_TRACE(std::to_string(range.first) + "-" + std::to_string(range.last));
        EXPECT_FALSE(eligible(uint16_t(range.first - 1)));
        EXPECT_TRUE(eligible(range.first));
        EXPECT_TRUE(eligible(range.last));
        EXPECT_FALSE(eligible(uint16_t(range.last + 1)));
    }
    // The plain graphic lies in no range and is not eligible; the backpack is, as a container;
    // null is rejected.
    EXPECT_FALSE(eligible(test::kPlainGraphic));
    EXPECT_TRUE(eligible(test::kBackpackGraphic));
    EXPECT_FALSE(propertyListEligible(nullptr));
}

} // namespace
