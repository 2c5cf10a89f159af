// The bounds of house designs, through the dispatcher as the server's
// packets come: pieces piled on one cell (by one design, by houses close
// together, or by offsets a ring apart) stop at the cell's bound and the
// rest come in when the cell has room; a whole design (0xD8) or a cached
// design applied (0xBF 0x1D) holds at most the list's bound of pieces.
#include "housing/designed_house.h"

#include "fixtures/house_design_writer.h"
#include "support/world_packets.h"
#include "world/cell_grid.h"
#include "world/world_invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace housing_test;

class DesignBounds : public DesignedHouse {
protected:
    DesignBounds() { designAtStart = false; }

    // The pieces of a house standing on world cell (x, y), and how many of
    // them are in the world.
    static void piecesAt(uint32_t house, int32_t x, int32_t y, int32_t& all, int32_t& inWorld)
    {
        all = 0;
        inWorld = 0;
        const Item* item = houseItem(house);
        for (const MultiComponent& component : item->multi()->components()) {
            if (item->x + component.dx != x || item->y + component.dy != y)
                continue;
            ++all;
            if (!component.object->isDetached()) {
                EXPECT_TRUE(component.object->isPlaced());
                ++inWorld;
            }
        }
    }
    // The house pieces linked into the grid cell of world cell (x, y).
    static int32_t linkedPiecesAt(int32_t x, int32_t y)
    {
        int32_t pieces = 0;
        for (const WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
             object = object->cellNext())
            if (object->hasItemTile() && static_cast<const StaticObject*>(object)->isMultiPart())
                ++pieces;
        return pieces;
    }
    // As many pieces as a design packet carries, each on a cell of its own.
    static constexpr uint32_t kPieces = 13000;
    static std::vector<Piece> wholeDesign()
    {
        std::vector<Piece> pieces;
        for (uint32_t n = 0; n < kPieces; ++n)
            pieces.push_back({ kWallPiece, int8_t(int32_t(n % 128) - 64), int8_t(int32_t(n / 128) - 51), 0 });
        return pieces;
    }
    // House `serial`, the n-th on a grid of 8 beside the designed one, as
    // the server puts it (0x1A), then its whole design.
    void designedHouse(uint32_t serial, uint32_t n, const std::vector<Piece>& pieces)
    {
        dispatch(test::worldItemPacket(serial, uint16_t(0x4000 + kSmallHouseMulti), 1,
            uint16_t(kCentreX + int32_t(n % 8)), uint16_t(kCentreY + int32_t(n / 8)), 0, 0));
        ASSERT_NE(houseItem(serial), nullptr);
        design(serial, pieces);
    }
    // `count` tall pieces at offsets (dx, dy), each at a height of its own.
    static std::vector<Piece> pile(int32_t count, int8_t dx, int8_t dy)
    {
        std::vector<Piece> pieces;
        for (int32_t n = 0; n < count; ++n)
            pieces.push_back({ n % 2 ? kWallPiece : kNorthRowPiece, dx, dy, int8_t(n / 2) });
        return pieces;
    }
};

constexpr int32_t kBound = WorldCellGrid::kMaxMultiPartsPerCell;

struct PileCase {
    const char* name;
    // Pieces of the designed house at (1, 1) and at (65, 1), a ring of the
    // grid further east; pieces of the neighbour two cells east at (-1, 1).
    int32_t atOneOne;
    int32_t aRingEast;
    int32_t neighbours;
};

class PiledPieces : public DesignBounds, public testing::WithParamInterface<PileCase> { };

// Pieces that share the cell east and south of the house's centre: past the
// bound they stay out of the world, whichever house or offset brought them.
TEST_P(PiledPieces, StopAtTheCellsBound)
{
    const PileCase& row = GetParam();
    onObjectPacket(kNeighbour, 0x4000, 0, 1, kCentreX + 2, kCentreY, 0, 0, 0, 0);
    std::vector<Piece> pieces = pile(row.atOneOne, 1, 1);
    for (const Piece& piece : pile(row.aRingEast, 65, 1))
        pieces.push_back(piece);
    design(kDesignedHouse, pieces);
    if (row.neighbours > 0)
        design(kNeighbour, pile(row.neighbours, -1, 1));

    EXPECT_EQ(linkedPiecesAt(kCentreX + 1, kCentreY + 1), kBound);
    EXPECT_EQ(worldCellGrid().multiPartCount(WorldCellGrid::cellIndex(kCentreX + 1, kCentreY + 1)), kBound);
    int32_t all = 0;
    int32_t inWorld = 0;
    int32_t allElsewhere = 0;
    int32_t inWorldElsewhere = 0;
    piecesAt(kDesignedHouse, kCentreX + 1, kCentreY + 1, all, inWorld);
    piecesAt(kDesignedHouse, kCentreX + 65, kCentreY + 1, allElsewhere, inWorldElsewhere);
    int32_t neighbours = 0;
    int32_t neighboursInWorld = 0;
    if (row.neighbours > 0)
        piecesAt(kNeighbour, kCentreX + 1, kCentreY + 1, neighbours, neighboursInWorld);
    EXPECT_EQ(all + allElsewhere + neighbours, row.atOneOne + row.aRingEast + row.neighbours)
        << "every piece is kept in its house's list";
    EXPECT_EQ(inWorld + inWorldElsewhere + neighboursInWorld, kBound);
    EXPECT_EQ(checkWorldInvariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Designs, PiledPieces,
    testing::Values(PileCase { "OneDesignOnOneCell", kBound + 72, 0, 0 },
        PileCase { "OffsetsARingApart", kBound / 2 + 9, kBound / 2 + 9, 0 },
        PileCase { "HousesTwoCellsApart", kBound / 2 + 20, 0, kBound / 2 + 20 }),
    [](const testing::TestParamInfo<PileCase>& row) { return std::string(row.param.name); });

// A piece kept out comes in at the world's next step once pieces of its
// cell are gone; a design that no longer piles them up places every piece.
TEST_F(DesignBounds, APieceKeptOutComesInWhenItsCellHasRoom)
{
    const std::vector<Piece> pieces = pile(kBound + 30, 1, 1);
    design(kDesignedHouse, pieces);
    int32_t all = 0;
    int32_t inWorld = 0;
    piecesAt(kDesignedHouse, kCentreX + 1, kCentreY + 1, all, inWorld);
    ASSERT_EQ(inWorld, kBound);

    for (size_t n = 0; n < 10; ++n)
        designMode(kDesignedHouse, kRemovePiece, pieces[n].id, pieces[n].x, pieces[n].y, pieces[n].z);
    piecesAt(kDesignedHouse, kCentreX + 1, kCentreY + 1, all, inWorld);
    ASSERT_EQ(all, kBound + 20);
    EXPECT_EQ(inWorld, kBound - 10);
    updateWorldObjects();
    piecesAt(kDesignedHouse, kCentreX + 1, kCentreY + 1, all, inWorld);
    EXPECT_EQ(inWorld, kBound) << "ten kept out came in";
    EXPECT_EQ(checkWorldInvariants(), "");

    design(kDesignedHouse, pile(40, 1, 1));
    piecesAt(kDesignedHouse, kCentreX + 1, kCentreY + 1, all, inWorld);
    EXPECT_EQ(all, 40);
    EXPECT_EQ(inWorld, 40);
    EXPECT_EQ(linkedPiecesAt(kCentreX + 1, kCentreY + 1), 40);
}

// Pieces on cells of their own, as many as to pass the list's bound: each
// on its own cell of the ring but a few, so that the cells' bound is not
// what stops them.
std::vector<DesignRecord> manyRecords(size_t count)
{
    std::vector<DesignRecord> records;
    for (size_t n = 0; n < count; ++n)
        records.push_back({ kWallPiece, 0, int16_t(int32_t(n % 128) - 64), int16_t(int32_t(n / 128) - 64), 0 });
    return records;
}

constexpr size_t kPastTheBound = MultiComponentList::kMaxComponents + 40;

// A whole design from the server in planes of plane records (z from the
// plane's level), more pieces than a house may hold: the list stops at its
// bound.
TEST_F(DesignBounds, AWholeDesignPastTheBoundStopsAtIt)
{
    const std::vector<DesignRecord> records = manyRecords(kPastTheBound);
    constexpr size_t kPerPlane = 1000;
    std::string data(1, char((records.size() + kPerPlane - 1) / kPerPlane));
    for (size_t first = 0; first < records.size(); first += kPerPlane) {
        std::vector<fixture::DesignPiece> pieces;
        for (size_t n = first; n < std::min(records.size(), first + kPerPlane); ++n)
            pieces.push_back({ records[n].graphic, int8_t(records[n].dx), int8_t(records[n].dy), 0 });
        data += fixture::plane(1, 0, fixture::planeRecords(pieces));
    }
    fixture::DesignPacket packet;
    packet.compression = 3;
    packet.serial = kDesignedHouse;
    packet.revision = 9;
    packet.count = uint16_t(records.size());
    packet.data = data;
    dispatch(packet.bytes());

    ASSERT_NE(multiCache().find(kDesignedHouse), nullptr) << "the design was taken";
    const MultiComponentList& list = *houseItem()->multi();
    ASSERT_EQ(list.components().size(), MultiComponentList::kMaxComponents);
    // The design's fixed first record, then its pieces in order.
    EXPECT_EQ(list.components().front().object->graphic, housing::kFixedFirstPiece);
    EXPECT_EQ(list.components().back().dx, records[MultiComponentList::kMaxComponents - 2].dx);
    EXPECT_EQ(list.components().back().dy, records[MultiComponentList::kMaxComponents - 2].dy);
}

// Houses close together, each with a whole design of as many pieces as a
// packet carries, until the world holds its total of house pieces: the
// houses standing keep theirs, the design that passes the total keeps its
// first pieces, and the design mode adds none; a house the server deletes
// makes room for the next design.
TEST_F(DesignBounds, TheWorldHoldsItsTotalOfHousePiecesAndTheLastDesignGivesWay)
{
    constexpr uint32_t kFirst = 0x40000400;
    constexpr uint32_t kFull = uint32_t(MultiComponentList::kMaxWorldPieces / (kPieces + 1));
    const std::vector<Piece> pieces = wholeDesign();
    for (uint32_t house = 0; house < kFull + 2; ++house)
        designedHouse(kFirst + house, house, pieces);
    const MultiPartList& parts = worldLists().multiParts;
    EXPECT_EQ(parts.size(), MultiComponentList::kMaxWorldPieces);
    auto piecesOf = [](uint32_t house) { return houseItem(house)->multi()->components().size(); };
    // Each design is the fixed first piece and its records.
    for (uint32_t house = 0; house < kFull; ++house)
        EXPECT_EQ(piecesOf(kFirst + house), kPieces + 1) << "house " << house << " keeps its whole design";
    EXPECT_GT(piecesOf(kFirst + kFull), 0u);
    EXPECT_LT(piecesOf(kFirst + kFull), kPieces + 1) << "the design that passed the total keeps what fits";
    EXPECT_EQ(piecesOf(kFirst + kFull + 1), 0u) << "a design with the world full keeps no piece";
    EXPECT_EQ(multiCache().find(kFirst + kFull + 1)->records.size(), kPieces + 1) << "its design stays cached";

    designMode(kFirst + kFull + 1, kAddPiece, kWallPiece, 100, 100, 0);
    EXPECT_EQ(parts.size(), MultiComponentList::kMaxWorldPieces) << "the design mode adds none past the total";

    dispatch(test::deleteObjectPacket(kFirst));
    design(kFirst + kFull + 1, pieces);
    EXPECT_EQ(piecesOf(kFirst + kFull + 1), kPieces + 1) << "the deleted house made room";
    EXPECT_LE(parts.size(), MultiComponentList::kMaxWorldPieces);
    EXPECT_EQ(checkWorldInvariants(), "");
}

// A server sending ever more houses, each with a whole design: the cache
// keeps at most its total of records (the newest design among them), and
// what it writes to the character's file reads back whole and within the
// bytes a full cache may hold.
TEST_F(DesignBounds, TheDesignCacheHoldsItsTotalOfRecords)
{
    constexpr uint32_t kFirst = 0x40000500;
    constexpr uint32_t kHouses = uint32_t(MultiCache::kMaxRecords / (kPieces + 1)) + 10;
    const std::vector<Piece> pieces = wholeDesign();
    for (uint32_t house = 0; house < kHouses; ++house)
        designedHouse(kFirst + house, house, pieces);
    MultiCache& cache = multiCache();
    EXPECT_LE(cache.recordCount(), MultiCache::kMaxRecords);
    EXPECT_GT(cache.recordCount(), MultiCache::kMaxRecords - (kPieces + 1));
    size_t records = 0;
    for (const auto& entry : cache.entries())
        records += entry->records.size();
    EXPECT_EQ(records, cache.recordCount());
    ASSERT_NE(cache.find(kFirst + kHouses - 1), nullptr) << "the newest design is kept";

    const std::string path = desk.client.root().file("Multicache.dat");
    const size_t entries = cache.size();
    ASSERT_TRUE(cache.save(path));
    std::ifstream written(path, std::ios::binary | std::ios::ate);
    EXPECT_LE(size_t(written.tellg()), MultiCache::kMaxFileBytes);
    ASSERT_TRUE(cache.load(path));
    EXPECT_EQ(cache.size(), entries);
    EXPECT_EQ(cache.recordCount(), records);
}

// The design cache read from the character's file (as the desktop's restore
// reads it) holds a design past the bound; the server names its revision
// and the client applies it from the cache.
TEST_F(DesignBounds, ACachedDesignPastTheBoundStopsAtIt)
{
    const std::vector<DesignRecord> records = manyRecords(kPastTheBound);
    const std::string path = desk.client.root().file("Multicache.dat");
    {
        std::ofstream file(path);
        file << " ver 5\n"
             << kDesignedHouse << '\t' << 12 << '\t' << records.size() << '\t' << kCentreX << '\t' << kCentreY
             << "\t0\t3\n";
        for (const DesignRecord& record : records)
            file << record.graphic << '\t' << record.hue << '\t' << record.dx << '\t' << record.dy << '\t'
                 << record.dz << '\n';
    }
    ASSERT_TRUE(multiCache().load(path));
    ASSERT_EQ(multiCache().size(), 1u);

    dispatch(fixture::ServerPacket(0xBF).u16(0x1D).u32(kDesignedHouse).u32(12).bytes());
    for (const std::vector<uint8_t>& sent : queuedPackets(*connection))
        EXPECT_FALSE(sent[0] == 0xBF && sent.size() >= 5 && sent[4] == 0x1E)
            << "the design was asked for, though the cache holds its revision";
    const MultiComponentList& list = *houseItem()->multi();
    ASSERT_EQ(list.components().size(), MultiComponentList::kMaxComponents);
    EXPECT_EQ(list.components().back().dy, records[MultiComponentList::kMaxComponents - 1].dy);
}

} // namespace
