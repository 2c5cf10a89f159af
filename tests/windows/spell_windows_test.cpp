// The spell table's answers, the cast and open requests in both modes, the
// spellbook content record and the spellbook window opened by the server.
#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "fixtures/sample_spell_art.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "fixtures/server_packet.h"
#include "support/drawn_pattern.h"
#include "support/png_writer.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "protocol/world_packet_windows.h"
#include "text/ascii_font.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/status_window_services.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;
using windows_test::hexOf;

constexpr uint32_t kMageBook = 0x40000A01;
constexpr uint16_t kMageBookGraphic = 3643;

// One answer of the table for one spell id.
struct SpellTableCase {
    const char* name;
    int32_t (*helper)(int32_t);
    int32_t spell;
    int32_t expected;
};

class SpellTableAnswers : public testing::TestWithParam<SpellTableCase> { };

TEST_P(SpellTableAnswers, AnswerAtTheRangeEdges)
{
    initSpellTables();
    EXPECT_EQ(GetParam().helper(GetParam().spell), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SpellTable, SpellTableAnswers,
    testing::Values(SpellTableCase { "ManaOfUnknown65", spellManaCost, 65, 0 },
        SpellTableCase { "ManaOfFirstCircle", spellManaCost, 8, 4 },
        SpellTableCase { "ManaOfEighthCircle", spellManaCost, 64, 50 },
        SpellTableCase { "ManaOfLastWeaving", spellManaCost, 616, 50 },
        SpellTableCase { "CircleOf406", spellCircle, 406, 2 },
        SpellTableCase { "CircleOf508", spellCircle, 508, 2 },
        SpellTableCase { "CircleOf210", spellCircle, 210, 2 },
        SpellTableCase { "CircleOfUnknown", spellCircle, 300, 1 },
        SpellTableCase { "TithingOf208", spellTithingCost, 208, 30 },
        SpellTableCase { "TithingOf210", spellTithingCost, 210, 15 },
        SpellTableCase { "TithingOutside", spellTithingCost, 211, 0 },
        SpellTableCase { "SkillOf113", spellMinSkill, 113, 99 },
        SpellTableCase { "SkillOfMage", spellMinSkill, 40, 0 },
        SpellTableCase { "IconOfFirst", spellIconArt, 1, 2240 },
        SpellTableCase { "IconOfUnknown", spellIconArt, 65, 0 },
        SpellTableCase { "IconForIconOfBushido", spellIconArtForIcon, 401, 401 + 21135 },
        SpellTableCase { "ClilocOfNinjitsu", spellNameClilocId, 501, 501 + 1060109 },
        SpellTableCase { "DescriptionOfMage", spellDescriptionClilocId, 1, 1 + 1061289 },
        SpellTableCase { "KindOfUnknown", [](int32_t s) { return int32_t(spellBookKind(s)); }, 65, 255 },
        SpellTableCase { "KindOf3834", [](int32_t g) { return int32_t(spellbookKindForGraphic(g)); }, 3834, 1 },
        SpellTableCase { "KindOf3643", [](int32_t g) { return int32_t(spellbookKindForGraphic(g)); }, 3643, 1 },
        SpellTableCase { "KindOfPlainGraphic", [](int32_t g) { return int32_t(spellbookKindForGraphic(g)); }, 3642,
            0 }),
    [](const testing::TestParamInfo<SpellTableCase>& param) { return std::string(param.param.name); });

// Every book kind row by row, at both ends of its id range and just past it:
// the item graphics that name it, its index pages, its circles and the art
// and text numbers each of its spells is shown with.
TEST(SpellTable, EveryBookKindAnswersWithTheNumbersOfItsRow)
{
    struct BookRow {
        int32_t kind;
        int32_t first;
        int32_t last;
        std::vector<int32_t> graphics;
        int32_t indexPages;
        int32_t spellsPerCircle;
        int32_t iconOffset;
        int32_t iconForIconOffset;
        int32_t nameCliloc;
        int32_t descriptionCliloc;
    };
    const BookRow rows[] = {
        { 1, 1, 64, { 3643, 3834 }, 8, 8, 2239, 2239, 3002010, 1061289 },
        { 2, 101, 117, { 8787 }, 4, 8, 20379, 20379, 1060408, 1061289 },
        { 3, 201, 210, { 8786 }, 2, 5, 20535, 20535, 1060384, 1061289 },
        { 5, 401, 406, { 9100 }, 2, 3, 21103, 21135, 1060194, 1062862 },
        { 6, 501, 508, { 9120 }, 2, 4, 20747, 20779, 1060109, 1062778 },
        { 7, 601, 616, { 11600 }, 2, 8, 22399, 22399, 1070425, 1071441 },
    };
    for (const BookRow& row : rows) {
        SCOPED_TRACE("book kind " + std::to_string(row.kind));
        for (int32_t graphic : row.graphics)
            EXPECT_EQ(spellbookKindForGraphic(graphic), row.kind) << "graphic " << graphic;
        EXPECT_EQ(spellbookIndexPages(uint8_t(row.kind)), row.indexPages);
        for (int32_t id : { row.first, row.last }) {
            SCOPED_TRACE("spell " + std::to_string(id));
            EXPECT_EQ(spellBookKind(id), row.kind);
            EXPECT_EQ(spellCircle(id), (id - row.first) / row.spellsPerCircle + 1);
            EXPECT_EQ(spellIconArt(id), id + row.iconOffset);
            EXPECT_EQ(spellIconArtForIcon(id), id + row.iconForIconOffset);
            EXPECT_EQ(spellNameClilocId(id), id + row.nameCliloc);
            EXPECT_EQ(spellDescriptionClilocId(id), id + row.descriptionCliloc);
        }
        const int32_t past = row.last + 1;
        EXPECT_EQ(spellBookKind(past), 255) << "spell " << past;
        EXPECT_EQ(spellIconArt(past), 0) << "spell " << past;
        EXPECT_EQ(spellNameClilocId(past), 0) << "spell " << past;
        EXPECT_EQ(spellDescriptionClilocId(past), past + 1061289) << "spell " << past;
    }
}

TEST(SpellTable, HoldsTheHundredAndTwentySpellsInIdOrderAndRefusesUnknownIds)
{
    initSpellTables();
    initSpellTables();
    ASSERT_EQ(spellCount(), 120);
    EXPECT_EQ(spellIdByIndex(0), 1);
    EXPECT_EQ(spellIdByIndex(119), 615);
    EXPECT_EQ(spellIdByIndex(120), -1);
    EXPECT_EQ(spellName(65), "Bad Spell");
    EXPECT_EQ(spellName(64), "Water Elemental");
    EXPECT_EQ(spellReagents(1), "Bloodmoss\nNightshade");
    EXPECT_EQ(spellReagents(201), "");
    EXPECT_FALSE(spellWords(42).empty());
    EXPECT_EQ(spellWordInitials(42).size(), size_t(std::count(spellWords(42).begin(), spellWords(42).end(), ' ') + 1));
}

// The game windows' desktop with the protocol's handlers and the spell
// windows' services in place, and a mage book in the player's backpack.
class SpellWindows : public windows_test::WindowDesktop {
protected:
    SpellWindows()
    {
        initSpellTables();
        setLastSpell(0);
        clearPacketHandlers();
        registerProtocolHandlers();
        spellServices = std::make_unique<SpellWindowServices>();
        playerBackpack();
        addToContainer(kMageBook, kMageBookGraphic, 30, 30, 0x40000100);
    }
    ~SpellWindows() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        spellServices.reset();
        clearPacketHandlers();
        storeCharacterListFlags(0);
    }
    static void dispatch(const Bytes& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }
    static Bytes contentRecord(uint32_t serial, uint16_t first, const std::array<uint8_t, 8>& bits)
    {
        ServerPacket packet(0xBF);
        packet.u16(0x1B).u16(1).u32(serial).u16(kMageBookGraphic).u16(first);
        for (uint8_t byte : bits)
            packet.u8(byte);
        return packet.bytes();
    }
    // A spell of the book as the older servers send it: an item whose amount
    // is the spell.
    static Bytes contentItem(uint32_t serial, uint16_t spell)
    {
        return ServerPacket(0x25, ServerPacket::Length::Fixed)
            .u32(serial)
            .u16(0x1F2D)
            .u8(0)
            .u16(spell)
            .u16(10)
            .u16(10)
            .u32(kMageBook)
            .u16(0)
            .bytes();
    }
    SpellbookItem& book() { return *static_cast<SpellbookItem*>(findItemBySerial(kMageBook)); }
    SpellbookGump* openBook()
    {
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kMageBook).u16(0xFFFF).bytes());
        return SpellbookGump::findFor(kMageBook);
    }
    void clickBook(SpellbookGump& gump, int32_t x, int32_t y) { settledClick(gump, x, y); }
    // A double click at a point of the book, in its own coordinates.
    void doubleClickBook(SpellbookGump& gump, int32_t x, int32_t y)
    {
        gump.localToScreen(x, y);
        for (int32_t press = 0; press < 2; ++press) {
            pointAt(x, y);
            pressLeft(x, y);
            advance(40);
            releaseLeft(x, y);
            advance(40);
        }
    }

    std::unique_ptr<SpellWindowServices> spellServices;
};

// The book kinds row by row: a book of each kind's graphic, opened by the
// server, takes its row's kind, arts and index pages (any other graphic a
// mage book's arts with two index pages).
TEST_F(SpellWindows, EveryBookKindOpensWithItsRowsArtsAndIndexPages)
{
    struct BookKindRow {
        uint16_t graphic;
        uint8_t kind;
        int32_t window, minimised, indexPages, iconSize;
    };
    const BookKindRow rows[] = {
        { 3643, 1, 2220, 2234, 8, 2240 },
        { 3834, 1, 2220, 2234, 8, 2240 },
        { 8787, 2, 11008, 11011, 4, 2240 },
        { 8786, 3, 11009, 11012, 2, 2240 },
        { 9100, 5, 11015, 11017, 2, 0x5400 },
        { 9120, 6, 11014, 11016, 2, 0x5300 },
        { 11600, 7, 11055, 11053, 2, 2240 },
        { 3642, 0, 2220, 2234, 2, 2240 },
    };
    uint32_t serial = 0x40000B00;
    for (const BookKindRow& row : rows) {
        SCOPED_TRACE(row.graphic);
        addItem(serial, kMageBookGraphic, player()->x + 1, player()->y);
        addItem(serial, row.graphic, player()->x + 1, player()->y);
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(serial).u16(0xFFFF).bytes());
        SpellbookGump* gump = SpellbookGump::findFor(serial);
        ASSERT_NE(gump, nullptr);
        EXPECT_EQ(gump->bookKind(), row.kind);
        EXPECT_EQ(gump->windowArt(), row.window);
        EXPECT_EQ(gump->minimisedArt(), row.minimised);
        EXPECT_EQ(gump->indexPages(), row.indexPages);
        EXPECT_EQ(gump->iconSizeArt(), row.iconSize);
        int32_t width = 0, height = 0;
        getGumpArtSize(row.window, width, height);
        EXPECT_EQ(gump->width(), width);
        EXPECT_EQ(gump->height(), height + 20);
        closeGump(gump);
        ++serial;
    }
}

TEST_F(SpellWindows, CastRequestsFollowTheModeAndTheBook)
{
    ASSERT_TRUE(castSpell(5, 0, true));
    ASSERT_TRUE(castSpell(5, 0x01020304, false));
    storeCharacterListFlags(1u << 5);
    ASSERT_TRUE(castSpell(5, 0, false));
    ASSERT_TRUE(castSpell(5, 0x01020304, false));
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(hexOf(sent[0]), "12 00 06 56 35 00");
    EXPECT_EQ(hexOf(sent[1]), "12 00 0F 27 35 20 31 36 39 30 39 30 36 30 00");
    EXPECT_EQ(hexOf(sent[2]), "BF 00 09 00 1C 00 02 00 05");
    EXPECT_EQ(hexOf(sent[3]), "BF 00 0D 00 1C 00 01 01 02 03 04 00 05");
    // Only the first cast was remembered (the others stand for macros).
    EXPECT_EQ(lastSpell(), 5);
    ASSERT_TRUE(castSpell(7, 0, false));
    EXPECT_EQ(lastSpell(), 5);
}

TEST_F(SpellWindows, OpenRequestsSendTheBookDigitAndNothingForKindFour)
{
    EXPECT_TRUE(openSpellbookByKind(5));
    EXPECT_FALSE(openSpellbookByKind(4));
    EXPECT_FALSE(openSpellbookByKind(200));
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "12 00 06 43 34 00");
}

// The one-character text each book kind sends to open the player's book.
struct OpenDigitCase {
    const char* name;
    int32_t kind;
    const char* sent; // nullptr: nothing is sent
};

class OpenDigits : public SpellWindows, public testing::WithParamInterface<OpenDigitCase> { };

TEST_P(OpenDigits, EveryBookKindAsksWithTheDigitOfItsRow)
{
    EXPECT_EQ(openSpellbookByKind(GetParam().kind), GetParam().sent != nullptr);
    std::vector<Bytes> sent = takePackets();
    if (!GetParam().sent) {
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenDigits,
    testing::Values(OpenDigitCase { "Mage", 1, "12 00 06 43 31 00" },
        OpenDigitCase { "Necromancer", 2, "12 00 06 43 32 00" }, OpenDigitCase { "Paladin", 3, "12 00 06 43 33 00" },
        OpenDigitCase { "KindFour", 4, nullptr }, OpenDigitCase { "Bushido", 5, "12 00 06 43 34 00" },
        OpenDigitCase { "Ninjitsu", 6, "12 00 06 43 35 00" }, OpenDigitCase { "SpellWeaving", 7, "12 00 06 43 36 00" },
        OpenDigitCase { "Unknown", 8, nullptr }),
    [](const testing::TestParamInfo<OpenDigitCase>& row) { return std::string(row.param.name); });

TEST_F(SpellWindows, TheContentRecordFillsTheBookFromItsBits)
{
    storeCharacterListFlags(1u << 5);
    dispatch(contentRecord(kMageBook, 1, { 0x01, 0, 0, 0, 0, 0, 0, 0x80 }));
    ASSERT_EQ(book().spells.size(), 2u);
    EXPECT_EQ(spellbookSpellAt(book(), 0), 1);
    EXPECT_EQ(spellbookSpellAt(book(), 1), 64);
    EXPECT_EQ(spellbookSpellAt(book(), 2), -1);
    // A record for a serial that is no spellbook changes nothing.
    dispatch(contentRecord(0x40000100, 1, { 0xFF, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(book().spells.size(), 2u);
}

// A necromancer book lists eight spells an index page: its seventeenth,
// spell 117, stands alone on page 3, and page 4 lists none.
TEST_F(SpellWindows, ANecromancerBooksSeventeenthSpellStandsAloneOnItsThirdIndexPage)
{
    constexpr uint32_t kNecroBook = 0x40000A02;
    constexpr uint16_t kNecroBookGraphic = 8787;
    storeCharacterListFlags(1u << 5);
    addToContainer(kNecroBook, kNecroBookGraphic, 40, 30, 0x40000100);
    ServerPacket content(0xBF);
    content.u16(0x1B).u16(1).u32(kNecroBook).u16(kNecroBookGraphic).u16(101);
    for (uint8_t byte : { 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0 })
        content.u8(byte);
    dispatch(content.bytes());
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kNecroBook).u16(0xFFFF).bytes());
    SpellbookGump* gump = SpellbookGump::findFor(kNecroBook);
    ASSERT_NE(gump, nullptr);
    EXPECT_EQ(gump->spellCount(), 17);
    EXPECT_EQ(gump->indexPages(), 4);
    EXPECT_EQ(gump->spreadPageCount(), 21);
    // The second index spread, by its next corner.
    clickBook(*gump, 321 + 8, 8 + 8);
    ASSERT_EQ(gump->spread(), 3);
    const int32_t firstRow = SpellbookGump::kIndexFirstRow + 1;
    EXPECT_EQ(gump->spellAtPoint(60, firstRow, false), 117);
    EXPECT_EQ(gump->indexEntryAtPoint(60, firstRow + 20), -1);
    EXPECT_EQ(gump->indexEntryAtPoint(230, firstRow), -1) << "page 4 lists nothing";
    // A click on it turns to its spell's spread, the last: 117 on the left.
    clickBook(*gump, 60, firstRow);
    EXPECT_EQ(gump->spread(), 21);
    EXPECT_EQ(gump->spellAtPoint(60, 50, false), 117);
}

TEST_F(SpellWindows, AShortenedContentRecordIsRefusedWhole)
{
    storeCharacterListFlags(1u << 5);
    dispatch(contentRecord(kMageBook, 1, { 0x03, 0, 0, 0, 0, 0, 0, 0 }));
    const ServerPacket full = [] {
        ServerPacket packet(0xBF);
        packet.u16(0x1B).u16(1).u32(kMageBook).u16(kMageBookGraphic).u16(1);
        packet.fill(8, 0xFF);
        return packet;
    }();
    for (size_t cut = 1; cut + 3 <= full.size(); ++cut) {
        dispatch(full.truncatedBy(cut));
        ASSERT_EQ(book().spells.size(), 2u) << "cut by " << cut;
    }
    dispatch(full.bytes());
    EXPECT_EQ(book().spells.size(), 64u);
}

TEST_F(SpellWindows, TheActiveMarkIsKeptPerSpell)
{
    dispatch(ServerPacket(0xBF).u16(0x25).u16(12).u8(1).bytes());
    EXPECT_TRUE(isSpellActive(12));
    EXPECT_FALSE(isSpellActive(13));
    dispatch(ServerPacket(0xBF).u16(0x25).u16(12).u8(0).bytes());
    EXPECT_FALSE(isSpellActive(12));
}

// The open book is drawn anew when a spell's active mark changes, and not
// when the server sends the same mark again.
TEST_F(SpellWindows, OnlyAChangedActiveMarkRedrawsTheOpenBook)
{
    storeCharacterListFlags(1u << 5);
    dispatch(contentRecord(kMageBook, 1, { 0x05, 0, 0, 0, 0, 0, 0, 0 }));
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    const Bytes on = ServerPacket(0xBF).u16(0x25).u16(3).u8(1).bytes();
    dispatch(on);
    ASSERT_TRUE(isSpellActive(3));
    // A mark left in the book's picture tells whether it was drawn again.
    uint16_t& corner = gump->page(0)->pixels[0];
    const uint16_t drawn = corner;
    corner = uint16_t(drawn ^ 0x1234);
    for (int32_t i = 0; i < 20; ++i)
        dispatch(on);
    EXPECT_EQ(gump->page(0)->pixels[0], uint16_t(drawn ^ 0x1234)) << "the same mark drew the book again";
    dispatch(ServerPacket(0xBF).u16(0x25).u16(3).u8(0).bytes());
    EXPECT_FALSE(isSpellActive(3));
    EXPECT_EQ(gump->page(0)->pixels[0], drawn) << "a changed mark draws the book";
}

TEST_F(SpellWindows, AnEmptyMageBookShowsItsEightIndexPages)
{
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    EXPECT_EQ(gump->spellCount(), 0);
    EXPECT_EQ(gump->spreadPageCount(), 8);
    EXPECT_EQ(gump->width(), fixture::kSampleSpellbookWidth);
    EXPECT_EQ(gump->height(), fixture::kSampleSpellbookHeight + 20);
    // The same request again shows the open window.
    EXPECT_EQ(openBook(), gump);
    EXPECT_NE(std::count(sounds.played.begin(), sounds.played.end(), SpellbookGump::kTurnSound), 0);
}

// The mage book's index pages each head their list with the name of their
// circle, turned to as the player turns the pages.
struct CircleCase {
    const char* name;
    int32_t page; // 1..8
};

class MageBookCircles : public SpellWindows, public testing::WithParamInterface<CircleCase> { };

TEST_P(MageBookCircles, EachIndexPageShowsTheNameOfItsCircle)
{
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    while (gump->spread() + 1 < GetParam().page) {
        const int32_t before = gump->spread();
        clickBook(*gump, 321 + 8, 8 + 8);
        ASSERT_NE(gump->spread(), before) << "the next corner turns";
    }
    composeAll();
    const test::ShownPicture picture { buffer.gameWidth(), buffer.gameHeight(), screenPicture() };
    EXPECT_TRUE(test::findDrawn(picture, gump->screenRect(), test::drawnAsciiText(6, 0, GetParam().name)).has_value())
        << GetParam().name;
    EXPECT_TRUE(test::findDrawn(picture, gump->screenRect(), test::drawnAsciiText(6, 0, "INDEX")).has_value());
}

INSTANTIATE_TEST_SUITE_P(Pages, MageBookCircles,
    testing::Values(CircleCase { "First Circle", 1 }, CircleCase { "Second Circle", 2 },
        CircleCase { "Third Circle", 3 }, CircleCase { "Fourth Circle", 4 }, CircleCase { "Fifth Circle", 5 },
        CircleCase { "Sixth Circle", 6 }, CircleCase { "Seventh Circle", 7 }, CircleCase { "Eighth Circle", 8 }),
    [](const testing::TestParamInfo<CircleCase>& row) { return "Page" + std::to_string(row.param.page); });

TEST_F(SpellWindows, ADoubleClickOnAnIndexEntryCastsItAndLaysTheBookDown)
{
    storeCharacterListFlags(1u << 5);
    // Spells 1 and 3 are on the first circle's index page.
    dispatch(contentRecord(kMageBook, 1, { 0x05, 0, 0, 0, 0, 0, 0, 0 }));
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    takePackets();
    EXPECT_EQ(gump->indexEntryAtPoint(60, SpellbookGump::kIndexFirstRow + 1), 0);
    // Above the first row is no entry, even where the row would come out 0.
    EXPECT_EQ(gump->indexEntryAtPoint(60, SpellbookGump::kIndexFirstRow - 5), -1);
    EXPECT_EQ(gump->indexEntryAtPoint(60, 12), -1);
    doubleClickBook(*gump, 60, SpellbookGump::kIndexFirstRow + 1);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "BF 00 09 00 1C 00 02 00 01");
    EXPECT_EQ(lastSpell(), 1);
    EXPECT_TRUE(gump->isMinimised());
    // The book lets the pointer go: the next click reaches the world.
    EXPECT_EQ(capture(), nullptr);
}

TEST_F(SpellWindows, AClickOnAnIndexEntryTurnsToItsSpellAndItsIconCasts)
{
    storeCharacterListFlags(1u << 5);
    dispatch(contentRecord(kMageBook, 1, { 0x05, 0, 0, 0, 0, 0, 0, 0 }));
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    EXPECT_EQ(gump->spreadPageCount(), 10);
    clickBook(*gump, 60, SpellbookGump::kIndexFirstRow + 1);
    ASSERT_EQ(gump->spread(), 9);
    EXPECT_EQ(gump->spellAtPoint(60, 50, true), 1);
    EXPECT_EQ(gump->spellAtPoint(230, 50, true), 3);
    takePackets();
    doubleClickBook(*gump, 230, 50);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "BF 00 09 00 1C 00 02 00 03");
}

// A server that sends the same content record again leaves every open book
// as the player turned it: only other spells build the books anew, which
// opens them at the last spell's index page.
TEST_F(SpellWindows, ARepeatedContentRecordLeavesTheOpenBookWhereThePlayerTurnedIt)
{
    storeCharacterListFlags(1u << 5);
    const Bytes record = contentRecord(kMageBook, 1, { 0x05, 0, 0, 0, 0, 0, 0, 0 });
    dispatch(record);
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    const GumpHandle open(gump);
    clickBook(*gump, 60, SpellbookGump::kIndexFirstRow + 1);
    ASSERT_EQ(gump->spread(), 9);
    doubleClickBook(*gump, 230, 50);
    ASSERT_TRUE(open);
    ASSERT_EQ(lastSpell(), 3);
    const int32_t turned = gump->spread();
    ASSERT_NE(turned, 1);
    for (int32_t i = 0; i < 20; ++i)
        dispatch(record);
    EXPECT_EQ(gump->spread(), turned) << "the same spells turned the book back";
    dispatch(contentRecord(kMageBook, 1, { 0x07, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(book().spells.size(), 3u);
    EXPECT_EQ(gump->spread(), 1) << "other spells open the book at the last spell's index page";
}

// The book as it shows on the screen at (100, 60): its art, the corners that
// can turn, the circle tabs and the spell pages' icons stand where the layout
// puts them, checked against the sample pictures pixel by pixel; the whole
// screen also against its golden.
class SpellbookPicture : public SpellWindows {
protected:
    static constexpr int32_t kBookX = 100;
    static constexpr int32_t kBookY = 60;

    SpellbookPicture()
        : art(fixture::sampleSpellGumpArt())
    {
    }
    // The art's opaque pixels at the book's point (x, y).
    void expectArtAt(int32_t id, int32_t x, int32_t y) const
    {
        const fixture::GumpArtPicture& picture = art.at(id);
        for (int32_t py = 0; py < picture.height; ++py) {
            for (int32_t px = 0; px < picture.width; ++px) {
                const uint16_t colour = picture.pixels[size_t(py * picture.width + px)];
                if (colour != 0) {
                    ASSERT_EQ(screenPixel(kBookX + x + px, kBookY + y + py), colour)
                        << "art " << id << " at " << x << "," << y << ": pixel " << px << "," << py;
                }
            }
        }
    }
    // The book's own art (its paper) shows at the point.
    void expectPaperAt(int32_t x, int32_t y) const
    {
        const fixture::GumpArtPicture& book = art.at(2220);
        EXPECT_EQ(screenPixel(kBookX + x, kBookY + y), book.pixels[size_t(y * book.width + x)]) << x << "," << y;
    }
    // The book of spells 1 and 3 (the first circle) and 9 (the second),
    // opened by the server and standing at (kBookX, kBookY).
    SpellbookGump* openPlacedBook()
    {
        storeCharacterListFlags(1u << 5);
        dispatch(contentRecord(kMageBook, 1, { 0x05, 0x01, 0, 0, 0, 0, 0, 0 }));
        SpellbookGump* gump = openBook();
        if (gump)
            gump->moveTo(kBookX, kBookY, true, nullptr, false);
        return gump;
    }
    uint64_t shownHash(const char* name)
    {
        composeAll();
        std::vector<uint16_t> shown = screenPicture();
        test::writeSurfacePng(test::picturePath(name), shown.data(), 640, 480, 640);
        return test::surfaceHash(shown.data(), 640, 480, 640);
    }

    const std::map<int32_t, fixture::GumpArtPicture> art;
};

TEST_F(SpellbookPicture, TheIndexAndTheSpellPagesStandWhereTheLayoutPutsThem)
{
    SpellbookGump* gump = openPlacedBook();
    ASSERT_NE(gump, nullptr);
    ASSERT_EQ(gump->spreadPageCount(), 11);

    // The first index spread: only the next corner, and the eight tabs.
    const uint64_t index = shownHash("spellbook_index.png");
    expectArtAt(SpellbookGump::kNextCornerArt, 321, 8);
    expectPaperAt(50 + 8, 8 + 8);
    constexpr int32_t kTabX[] = { 58, 93, 130, 164, 227, 260, 297, 332 };
    for (int32_t tab = 0; tab < 8; ++tab)
        expectArtAt(2225 + tab, kTabX[tab], 175);
    EXPECT_EQ(index, 0x7c7ed339e61380c8ull) << std::hex << index;

    // Spell 1's index line turns to the first spell spread: spell 1 on the
    // left page, spell 3 on the right.
    clickBook(*gump, 60, SpellbookGump::kIndexFirstRow + 1);
    ASSERT_EQ(gump->spread(), 9);
    const uint64_t first = shownHash("spellbook_spells.png");
    expectArtAt(2239 + 1, 56, 40);
    expectArtAt(2239 + 3, 223, 40);
    expectArtAt(SpellbookGump::kPreviousCornerArt, 50, 8);
    expectArtAt(SpellbookGump::kNextCornerArt, 321, 8);
    EXPECT_EQ(first, 0x362ae2e2c7e0dd41ull) << std::hex << first;

    // The next corner's double click: the last spread, spell 9 alone, and
    // no corner to turn on.
    doubleClickBook(*gump, 321 + 8, 8 + 8);
    ASSERT_EQ(gump->spread(), 11);
    composeAll();
    expectArtAt(2239 + 9, 56, 40);
    expectPaperAt(223 + 10, 40 + 10);
    expectPaperAt(321 + 8, 8 + 8);
}

// Where the index's first line is drawn and how far apart its lines are: the
// fonts' measures the book lays the index out with.
struct IndexRows {
    int32_t firstLine;
    int32_t step;
};

IndexRows indexRows()
{
    int32_t width = 0, height = 0, ascent = 0;
    measureAsciiText(7, "Aq", width, height, ascent);
    int32_t listWidth = 0, listHeight = 0, unused = 0;
    measureAsciiText(9, "Aq", listWidth, listHeight, unused);
    return { ascent + 46, listHeight };
}

TEST_F(SpellbookPicture, TheLastSpellCastIsMarkedOnItsIndexLineAndOnItsPage)
{
    SpellbookGump* gump = openPlacedBook();
    ASSERT_NE(gump, nullptr);
    const IndexRows rows = indexRows();

    // Spell 9, the right index page's first line, cast from there; the book
    // stood up again shows the marks on that page.
    doubleClickBook(*gump, 230, SpellbookGump::kIndexFirstRow + 1);
    ASSERT_EQ(lastSpell(), 9);
    doubleClickBook(*gump, 10, 10);
    ASSERT_FALSE(gump->isMinimised());
    composeAll();
    expectArtAt(2222, 203, 3);
    expectArtAt(2224, 203, rows.firstLine + 6);

    // Its own page, the last spread's left page.
    doubleClickBook(*gump, 321 + 8, 8 + 8);
    ASSERT_EQ(gump->spread(), 11);
    composeAll();
    expectArtAt(2221, 184, 2);
    expectArtAt(2223, 184, 40);

    // Spell 3 cast from its icon on the right page of the first spell spread.
    doubleClickBook(*gump, 50 + 8, 8 + 8);
    clickBook(*gump, 60, SpellbookGump::kIndexFirstRow + 1);
    ASSERT_EQ(gump->spread(), 9);
    doubleClickBook(*gump, 223 + 10, 40 + 10);
    ASSERT_EQ(lastSpell(), 3);
    doubleClickBook(*gump, 10, 10);
    composeAll();
    expectArtAt(2222, 200, 3);
    expectArtAt(2224, 203, 40);

    // On the index, spell 3 is the left page's second line.
    doubleClickBook(*gump, 50 + 8, 8 + 8);
    ASSERT_EQ(gump->spread(), 1);
    composeAll();
    expectArtAt(2221, 184, 2);
    expectArtAt(2223, 184, rows.firstLine + rows.step + 6);
}

struct LastSpreadCase {
    const char* name;
    std::array<uint8_t, 8> bits;
    int32_t spread;
};

class LastSpreadCorner : public SpellWindows, public ::testing::WithParamInterface<LastSpreadCase> { };

// The last spread is the page count made odd: eight index pages and one
// page per spell.
TEST_P(LastSpreadCorner, ADoubleClickOnTheNextCornerTurnsToTheLastSpread)
{
    const LastSpreadCase& c = GetParam();
    storeCharacterListFlags(1u << 5);
    dispatch(contentRecord(kMageBook, 1, c.bits));
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    doubleClickBook(*gump, 321 + 8, 8 + 8);
    EXPECT_EQ(gump->spread(), c.spread);
}

INSTANTIATE_TEST_SUITE_P(Spells, LastSpreadCorner,
    ::testing::Values(LastSpreadCase { "OneSpell", { 0x01, 0, 0, 0, 0, 0, 0, 0 }, 9 },
        LastSpreadCase { "TwoSpells", { 0x05, 0, 0, 0, 0, 0, 0, 0 }, 9 },
        LastSpreadCase { "ThreeSpells", { 0x05, 0x01, 0, 0, 0, 0, 0, 0 }, 11 },
        LastSpreadCase { "TwelveSpells", { 0xFF, 0x0F, 0, 0, 0, 0, 0, 0 }, 19 }),
    [](const ::testing::TestParamInfo<LastSpreadCase>& row) { return std::string(row.param.name); });

// A spellbook the server shows with a graphic of no book kind is drawn as a
// mage book of two index pages, and lists its spells' reagents.
TEST_F(SpellbookPicture, ABookOfNoKnownKindShowsItsSpellsReagents)
{
    constexpr uint32_t kGroundBook = 0x40000A05;
    constexpr uint16_t kPlainGraphic = 3642;
    addItem(kGroundBook, kMageBookGraphic, player()->x + 1, player()->y);
    addItem(kGroundBook, kPlainGraphic, player()->x + 1, player()->y);
    storeCharacterListFlags(1u << 5);
    dispatch(contentRecord(kGroundBook, 1, { 0x01, 0, 0, 0, 0, 0, 0, 0 }));
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kGroundBook).u16(0xFFFF).bytes());
    SpellbookGump* gump = SpellbookGump::findFor(kGroundBook);
    ASSERT_NE(gump, nullptr);
    ASSERT_EQ(gump->bookKind(), 0);
    gump->moveTo(kBookX, kBookY, true, nullptr, false);
    clickBook(*gump, 60, SpellbookGump::kIndexFirstRow + 1);
    ASSERT_EQ(gump->spread(), 3);
    composeAll();
    // The rule under the icon, where the paper would show without it.
    const int32_t ruleY = fixture::kSampleSpellIconSize + 44;
    EXPECT_EQ(screenPixel(kBookX + 56, kBookY + ruleY), getGumpArtPixel(2101, 0, 0));
    EXPECT_NE(getGumpArtPixel(2101, 0, 0), art.at(2220).pixels[size_t(ruleY * fixture::kSampleSpellbookWidth + 56)]);
    closeGump(gump);
}

TEST_F(SpellWindows, OlderServersFillTheBookWithContentItems)
{
    addToContainer(0x40000A10, 0x1F2D, 0, 0, kMageBook, 17);
    addToContainer(0x40000A11, 0x1F2D, 0, 0, kMageBook, 2);
    EXPECT_EQ(spellbookSpellCount(book()), 2);
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    EXPECT_EQ(gump->spellCount(), 2);
}

// The older servers send a book's spells one content item (0x25) each: an
// open book is drawn anew once, at its next tick, however many came.
TEST_F(SpellWindows, ContentItemsComingToAnOpenBookDrawItOnceAtItsNextTick)
{
    SpellbookGump* gump = openBook();
    ASSERT_NE(gump, nullptr);
    // A mark left in the book's picture tells whether it was drawn again.
    uint16_t& corner = gump->page(0)->pixels[0];
    const uint16_t drawn = corner;
    corner = uint16_t(drawn ^ 0x1234);
    for (uint16_t spell = 1; spell <= 20; ++spell)
        dispatch(contentItem(0x41000000u + spell, spell));
    EXPECT_EQ(gump->page(0)->pixels[0], uint16_t(drawn ^ 0x1234)) << "a content item drew the book at once";
    gumpManagerUpdate();
    EXPECT_EQ(gump->page(0)->pixels[0], drawn) << "the tick draws the book";
    EXPECT_EQ(gump->spellCount(), 20);
}

// The drawing walks the book's content once, not once per spell listed: the
// steps along content lists that one more item costs grow with the book (a
// book of 8000 sixteen times one of 500), never with its square (256 times).
TEST_F(SpellWindows, AContentItemCostsABookOfThousandsAboutWhatItCostsASmallOne)
{
    // A spell the book does not hold: the search for the last spell runs
    // through the whole book.
    setLastSpell(64);
    uint32_t next = 0x41000000;
    int32_t held = 0;
    std::vector<size_t> steps;
    for (int32_t size : { 500, 8000 }) {
        closeGump(SpellbookGump::findFor(kMageBook));
        // Filled while closed: nothing is drawn.
        for (; held < size; ++held)
            addToContainer(next++, 0x1F2D, 10, 10, kMageBook, uint16_t(1 + held % 8));
        ASSERT_NE(openBook(), nullptr);
        const size_t before = ContentList::steps();
        dispatch(contentItem(next++, 2));
        gumpManagerUpdate();
        steps.push_back(ContentList::steps() - before);
    }
    EXPECT_GE(steps[0], 500u) << "the drawing reads the book";
    EXPECT_LE(steps[1], steps[0] * 20) << steps[0] << " steps at 500 items, " << steps[1] << " at 8000";
    setLastSpell(0);
}

TEST_F(SpellWindows, AnOpenPaladinBookShowsTheTithingPointsOfTheNextStatus)
{
    constexpr uint32_t kPaladinBook = 0x40000A02;
    addToContainer(kPaladinBook, 8786, 40, 30, 0x40000100);
    StatusWindowServices statusServices;
    statusRecord() = StatusRecord {};
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kPaladinBook).u16(0xFFFF).bytes());
    SpellbookGump* gump = SpellbookGump::findFor(kPaladinBook);
    ASSERT_NE(gump, nullptr);
    ASSERT_EQ(gump->bookKind(), SpellbookGump::kPaladinBookKind);
    const std::vector<uint16_t> none = gump->page(0)->pixels;
    ASSERT_NE(player(), nullptr);
    // The player's full status (level 5, which carries the tithing points
    // last): the kind, the stats, stamina and mana, gold, armour and weight,
    // the weight's maximum and race, the stat cap, the followers, the
    // resistances and luck, the damage, the tithing.
    auto fullStatus = [](uint32_t serial, uint32_t tithing) {
        return ServerPacket(0x11)
            .u32(serial)
            .text("Tithe", 30)
            .u16(50)
            .u16(50)
            .u8(0)
            .u8(5)
            .u8(0)
            .fill(6, 0)
            .fill(8, 0)
            .u32(0)
            .fill(4, 0)
            .u16(100)
            .u8(0)
            .u16(225)
            .u8(0)
            .u8(5)
            .fill(10, 0)
            .fill(4, 0)
            .u32(tithing)
            .bytes();
    };
    dispatch(fullStatus(player()->serial, 9876));
    EXPECT_EQ(player()->reportedTithing, 9876u);
    EXPECT_NE(gump->page(0)->pixels, none);
    dispatch(fullStatus(player()->serial, 0));
    EXPECT_EQ(gump->page(0)->pixels, none);
}

TEST_F(SpellWindows, TheBookClosesWithItsItem)
{
    ASSERT_NE(openBook(), nullptr);
    dispatch(ServerPacket(0x1D, ServerPacket::Length::Fixed).u32(kMageBook).bytes());
    EXPECT_EQ(SpellbookGump::findFor(kMageBook), nullptr);
}

} // namespace
