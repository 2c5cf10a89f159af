/*
 * Checks how house component tables are read from text and how the support info table answers
 * placement and connection questions. Table text is cut into reads of at most 254 bytes that end
 * at CR, LF or CR LF, and the first two reads are skipped as headers. A later read becomes a row
 * only if it scans enough int32 numbers for its kind, and its columns land in the row's fields in
 * the kind's order. The support info cases cover duplicate ids, one flag per column, sixteen-field
 * lines and the facing-side rule for connections.
 */
#include "fixtures/client_directory.h"
#include "fixtures/house_table_files.h"
#include "housing/component_catalogue.h"
#include "housing/component_table.h"
#include "housing/support_info_table.h"
#include "housing/table_text_reader.h"
#include "support/line_end_rows.h"

#include <gtest/gtest.h>

#include <numeric>

using housing::ComponentKind;
using housing::ComponentRow;
using housing::HouseComponentTable;
using housing::SupportInfoTable;

namespace {

// Returns count consecutive numbers from first upward: countingNumbers(3) gives 1, 2, 3 and
// countingNumbers(10, 100) gives 100 to 109. As a row, each value shows which column it came from.
std::vector<int32_t> countingNumbers(int count, int32_t first = 1)
{
    std::vector<int32_t> numbers(static_cast<size_t>(count));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// Reads text as one kind into a fresh table, without touching any files.
HouseComponentTable readTable(ComponentKind kind, const std::string& text)
{
    HouseComponentTable table;
    table.loadFromBytes(kind, text);
    return table;
}

// One row-length case: numbers is how many values the single row holds, and kept whether the kind
// must keep it.
struct ThresholdCase {
    const char* name;
    ComponentKind kind;
    int numbers;
    bool kept;
};

class ComponentRowThreshold : public testing::TestWithParam<ThresholdCase> { };

TEST_P(ComponentRowThreshold, KeepsRowsWithTheKindsMinimumColumns)
{
    const ThresholdCase& c = GetParam();
    HouseComponentTable table = readTable(c.kind, fixture::HouseTableFile().row(countingNumbers(c.numbers)).text());
    ASSERT_EQ(table.size(), c.kept ? 1u : 0u);
    // A row kept below the kind's full column count lacks its last column, the feature, so
    // featureMask stays 0. For example, walls keep 17 of their 18 numbers.
    if (c.kept && c.numbers < housing::componentKindInfo(c.kind).columns) {
        EXPECT_EQ(table.rows()[0].featureMask, 0) << "a missing last column stays 0";
    }
}

// Each kind appears at its minimum, which is kept, and one below, which is dropped. Roofs also
// keep a full 20-value row, two columns over their minimum.
INSTANTIATE_TEST_SUITE_P(Kinds, ComponentRowThreshold,
    testing::Values(ThresholdCase { "Walls17", ComponentKind::Walls, 17, true },
        ThresholdCase { "Walls16", ComponentKind::Walls, 16, false },
        ThresholdCase { "Floors17", ComponentKind::Floors, 17, true },
        ThresholdCase { "Floors16", ComponentKind::Floors, 16, false },
        ThresholdCase { "Doors9", ComponentKind::Doors, 9, true },
        ThresholdCase { "Doors8", ComponentKind::Doors, 8, false },
        ThresholdCase { "Stairs14", ComponentKind::Stairs, 14, true },
        ThresholdCase { "Stairs13", ComponentKind::Stairs, 13, false },
        ThresholdCase { "Misc11", ComponentKind::Misc, 11, true },
        ThresholdCase { "Misc10", ComponentKind::Misc, 10, false },
        ThresholdCase { "Teleporters17", ComponentKind::Teleporters, 17, true },
        ThresholdCase { "Teleporters16", ComponentKind::Teleporters, 16, false },
        ThresholdCase { "Roofs18", ComponentKind::Roofs, 18, true },
        ThresholdCase { "Roofs17", ComponentKind::Roofs, 17, false },
        ThresholdCase { "RoofsAll20", ComponentKind::Roofs, 20, true }),
    [](const testing::TestParamInfo<ThresholdCase>& p) { return std::string(p.param.name); });

TEST(ComponentTable, ColumnsLandInTheirFieldsByKind)
{
    // Numbers 1 to 18 as walls give category 1, page 2 and tooltip 3. Pieces 0 to 7 get 4 to 11,
    // alternates 0 to 5 get 12 to 17, and the feature is 18.
    HouseComponentTable walls
        = readTable(ComponentKind::Walls, fixture::HouseTableFile().row(countingNumbers(18)).text());
    ASSERT_EQ(walls.size(), 1u);
    const ComponentRow& wall = walls.rows()[0];
    EXPECT_EQ(wall.category, 1);
    EXPECT_EQ(wall.pageIndex, 2);
    EXPECT_EQ(wall.categoryTooltip, 3);
    EXPECT_EQ(wall.pieces[0], 4);
    EXPECT_EQ(wall.pieces[7], 11);
    EXPECT_EQ(wall.pieces[8], 0) << "walls use only eight pieces";
    EXPECT_EQ(wall.alternatePieces[0], 12);
    EXPECT_EQ(wall.alternatePieces[5], 17);
    EXPECT_EQ(wall.featureMask, 18);

    // Stairs start with the page, then the block stored as piece 8, then pieces 0 to 7, four
    // multis and the feature.
    HouseComponentTable stairs
        = readTable(ComponentKind::Stairs, fixture::HouseTableFile().row(countingNumbers(15)).text());
    ASSERT_EQ(stairs.size(), 1u);
    const ComponentRow& stair = stairs.rows()[0];
    EXPECT_EQ(stair.pageIndex, 1);
    EXPECT_EQ(stair.pieces[8], 2) << "the stair block comes second";
    EXPECT_EQ(stair.pieces[0], 3);
    EXPECT_EQ(stair.pieces[7], 10);
    EXPECT_EQ(stair.stairMultis[0], 11);
    EXPECT_EQ(stair.stairMultis[3], 14);
    EXPECT_EQ(stair.featureMask, 15);

    // Eighteen numbers are the roof minimum: pieces 0 to 14 get 4 to 18, so piece 15 and the
    // feature stay 0.
    HouseComponentTable roofs
        = readTable(ComponentKind::Roofs, fixture::HouseTableFile().row(countingNumbers(18)).text());
    ASSERT_EQ(roofs.size(), 1u);
    EXPECT_EQ(roofs.rows()[0].pieces[14], 18);
    EXPECT_EQ(roofs.rows()[0].pieces[15], 0);
    EXPECT_EQ(roofs.rows()[0].featureMask, 0);
}

// The table of kinds row by row: each kind's file, read through the file
// manager, puts the columns of a full line into the fields in the order its
// row names, and a style or plain page shows the number of cells the row says.
TEST(ComponentKindTable, EveryKindReadsItsFileInItsColumnOrderAndFillsItsPage)
{
    // columns is the full line width, kept the fewest columns the kind accepts, cells how many
    // cells its page shows, and order the field each column fills.
    struct KindRow {
        ComponentKind kind;
        const char* file;
        int32_t columns;
        int32_t kept;
        int32_t cells;
        std::vector<std::string> order;
    };
    // Builds the names p<first> to p<last>, read back below as piece indexes.
    auto pieces = [](int first, int last) {
        std::vector<std::string> names;
        for (int i = first; i <= last; ++i)
            names.push_back("p" + std::to_string(i));
        return names;
    };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Names starting with p are pieces, with p8 the stair block, and names starting with a are
    // wall alternates; any other name falls to the stair multis m0 to m3.
    const KindRow rows[] = {
        { ComponentKind::Walls, "walls.txt", 18, 17, 8,
            join({ { "category", "page", "tooltip" }, pieces(0, 7), { "a0", "a1", "a2", "a3", "a4", "a5", "feature" } }) },
        { ComponentKind::Floors, "floors.txt", 18, 17, 16, join({ { "page" }, pieces(0, 15), { "feature" } }) },
        { ComponentKind::Doors, "doors.txt", 10, 9, 8, join({ { "page" }, pieces(0, 7), { "feature" } }) },
        { ComponentKind::Stairs, "stairs.txt", 15, 14, 16,
            join({ { "page", "p8" }, pieces(0, 7), { "m0", "m1", "m2", "m3", "feature" } }) },
        { ComponentKind::Misc, "misc.txt", 12, 11, 8,
            join({ { "category", "page", "tooltip" }, pieces(0, 7), { "feature" } }) },
        { ComponentKind::Teleporters, "teleprts.txt", 18, 17, 16, join({ { "page" }, pieces(0, 15), { "feature" } }) },
        { ComponentKind::Roofs, "roof.txt", 20, 18, 16,
            join({ { "category", "page", "tooltip" }, pieces(0, 15), { "feature" } }) },
    };
    fixture::ClientDirectory client;
    for (const KindRow& row : rows) {
        // Each order must name exactly one field per column. The values start at 101, so no field
        // can pass by matching a default 0.
        ASSERT_EQ(int32_t(row.order.size()), row.columns) << row.file;
        client.write(row.file, fixture::HouseTableFile().row(countingNumbers(row.columns, 101)).text());
    }
    housing::HouseComponentCatalogue catalogue;
    // load reads every kind's file from the client directory written above.
    catalogue.load();
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.file);
        const housing::ComponentKindInfo info = housing::componentKindInfo(row.kind);
        EXPECT_STREQ(info.fileName, row.file);
        EXPECT_EQ(info.columns, row.columns);
        EXPECT_EQ(info.minimumColumns, row.kept);
        // Builds the expected row by giving column i the value 101 + i and placing it by name;
        // walls, for example, get category 101, page 102 and tooltip 103.
        ComponentRow expected;
        expected.kind = row.kind;
        for (size_t column = 0; column < row.order.size(); ++column) {
            const std::string& name = row.order[column];
            const int32_t value = int32_t(101 + column);
            if (name == "category")
                expected.category = value;
            else if (name == "page")
                expected.pageIndex = value;
            else if (name == "tooltip")
                expected.categoryTooltip = value;
            else if (name == "feature")
                expected.featureMask = value;
            else if (name[0] == 'p')
                expected.pieces[size_t(std::stoi(name.substr(1)))] = value;
            else if (name[0] == 'a')
                expected.alternatePieces[size_t(std::stoi(name.substr(1)))] = value;
            else
                expected.stairMultis[size_t(std::stoi(name.substr(1)))] = value;
        }
        const HouseComponentTable& table = catalogue.table(row.kind);
        ASSERT_EQ(table.size(), 1u);
        const ComponentRow& read = table.rows()[0];
        EXPECT_EQ(read.category, expected.category);
        EXPECT_EQ(read.pageIndex, expected.pageIndex);
        EXPECT_EQ(read.categoryTooltip, expected.categoryTooltip);
        EXPECT_EQ(read.pieces, expected.pieces);
        EXPECT_EQ(read.alternatePieces, expected.alternatePieces);
        EXPECT_EQ(read.stairMultis, expected.stairMultis);
        EXPECT_EQ(read.featureMask, expected.featureMask);

        // Shows the page of the single row, looked up by that row's own category and page. Walls
        // ask without alternates so their pieces stay in order.
        std::array<int32_t, 16> cells {};
        int32_t feature = 0;
        int32_t shown = 0;
        switch (row.kind) {
        case ComponentKind::Walls:
            shown = catalogue.fillWallCells(expected.category, expected.pageIndex, false, cells, feature);
            break;
        case ComponentKind::Misc:
            shown = catalogue.fillMiscCells(expected.category, expected.pageIndex, cells, feature);
            break;
        case ComponentKind::Roofs:
            shown = catalogue.fillRoofCells(expected.category, expected.pageIndex, cells, feature);
            break;
        case ComponentKind::Stairs:
            // Stairs return no count, so all 16 cells are taken as shown. The per-cell check below
            // skips them because the stair layout moves pieces to other cells.
            catalogue.fillStairCells(expected.pageIndex, cells, feature);
            shown = int32_t(cells.size());
            break;
        default:
            shown = catalogue.fillPlainCells(row.kind, expected.pageIndex, cells, feature);
            break;
        }
        EXPECT_EQ(shown, row.cells);
        EXPECT_EQ(feature, expected.featureMask);
        if (row.kind != ComponentKind::Stairs) {
            // Cells below the kind's count carry the pieces in column order, and the rest read 0.
            for (int32_t cell = 0; cell < 16; ++cell)
                EXPECT_EQ(cells[size_t(cell)], cell < row.cells ? expected.pieces[size_t(cell)] : 0) << "cell " << cell;
        }
    }
}

TEST(ComponentTable, TwoHeaderReadsAreSkippedAndTheLastLineNeedsNoLineEnd)
{
    // A file holding only its headers gives no rows.
    EXPECT_EQ(readTable(ComponentKind::Doors, fixture::HouseTableFile().text()).size(), 0u);
    // A header made of numbers is still a header.
    HouseComponentTable numericHeaders = readTable(ComponentKind::Doors,
        fixture::HouseTableFile("1 2 3 4 5 6 7 8 9 10", "1 2 3 4 5 6 7 8 9 10").row(countingNumbers(10, 100)).text());
    // Only the row with page 100 loads; the two numeric lines were skipped as headers even though
    // they would scan as door rows.
    ASSERT_EQ(numericHeaders.size(), 1u);
    EXPECT_EQ(numericHeaders.rows()[0].pageIndex, 100);

    // The last row has no line end and still loads.
    HouseComponentTable unterminated = readTable(ComponentKind::Doors,
        fixture::HouseTableFile().row(countingNumbers(10)).row(countingNumbers(10, 50)).withoutFinalLineEnd().text());
    ASSERT_EQ(unterminated.size(), 2u);
    EXPECT_EQ(unterminated.rows()[1].pageIndex, 50);
}

TEST(ComponentTable, ALongHeaderLineCountsAsTwoReads)
{
    // The first header is longer than one read, so its tail is the second
    // skipped read and the real second header line is parsed (and dropped).
    std::string longHeader(300, '#');
    HouseComponentTable table = readTable(ComponentKind::Doors,
        fixture::HouseTableFile(longHeader, "1 2 3 4 5 6 7 8 9 10").row(countingNumbers(10, 7)).text());
    // Both the second header line and the data row load, as pages 1 and 7.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.rows()[0].pageIndex, 1);
    EXPECT_EQ(table.rows()[1].pageIndex, 7);
}

TEST(ComponentTable, StopsAtTheRowLimit)
{
    fixture::HouseTableFile file;
    // Writes kMaxComponentRows + 1 rows of nine numbers, with pages 0 up to kMaxComponentRows.
    for (int32_t page = 0; page <= int32_t(housing::kMaxComponentRows); ++page)
        file.row(countingNumbers(9, page));
    HouseComponentTable table = readTable(ComponentKind::Doors, file.text());
    // The table stops once full, so the last row kept has page kMaxComponentRows - 1 and the extra
    // final row is dropped.
    ASSERT_EQ(table.size(), housing::kMaxComponentRows);
    EXPECT_EQ(table.rows().back().pageIndex, int32_t(housing::kMaxComponentRows) - 1);
}

TEST(ComponentTable, ANumberThatNamesNoKindReadsNothing)
{
    // 8 names no kind, so even a 20-number row is not kept.
    HouseComponentTable table = readTable(ComponentKind(8), fixture::HouseTableFile().row(countingNumbers(20)).text());
    EXPECT_EQ(table.size(), 0u);
    // load with kind 0 reports false here and adds no rows.
    EXPECT_FALSE(table.load(ComponentKind(0)));
    EXPECT_EQ(table.size(), 0u);
}

// A line placed between two good door rows; name becomes the test name.
struct BadLineCase {
    const char* name;
    std::string line;
};

class ComponentTableBadLine : public testing::TestWithParam<BadLineCase> { };

TEST_P(ComponentTableBadLine, IsDroppedAndTheOtherRowsStay)
{
    HouseComponentTable table = readTable(ComponentKind::Doors,
        fixture::HouseTableFile()
            .row(countingNumbers(10))
            .rawLine(GetParam().line)
            .row(countingNumbers(10, 20))
            .text());
    // The bad line adds no row, and both neighbours, pages 1 and 20, stay in order.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.rows()[0].pageIndex, 1);
    EXPECT_EQ(table.rows()[1].pageIndex, 20);
}

// The NUL case passes its length, 21, so the string keeps the NUL and the numbers after it.
// 99999999999 lies past the int32 range.
INSTANTIATE_TEST_SUITE_P(Lines, ComponentTableBadLine,
    testing::Values(BadLineCase { "Empty", "" }, BadLineCase { "Words", "page one two three" },
        BadLineCase { "ShortRow", "1 2 3 4 5 6 7 8" },
        BadLineCase { "OverflowingNumber", "1 2 3 4 5 6 99999999999 8 9 10" },
        BadLineCase { "CommaSeparated", "1,2,3,4,5,6,7,8,9,10" },
        BadLineCase { "NulInside", std::string("1 2 3 4\0 5 6 7 8 9 10", 21) },
        BadLineCase { "LoneSign", "1 2 3 - 5 6 7 8 9 10" }),
    [](const testing::TestParamInfo<BadLineCase>& p) { return std::string(p.param.name); });

TEST(TableTextReader, ScansTheInt32RangeAndStopsPastIt)
{
    std::array<int32_t, 3> out {};
    // Both int32 limits scan. 2147483648 is one past INT32_MAX, so the scan stops there, counts 2
    // and leaves out[2] at its 0.
    EXPECT_EQ(housing::scanNumbers("-2147483648 2147483647 2147483648", out), 2);
    EXPECT_EQ(out[0], INT32_MIN);
    EXPECT_EQ(out[1], INT32_MAX);
    EXPECT_EQ(out[2], 0);
}

TEST(TableTextReader, SplitsLongLinesIntoReadsOfAtMost254)
{
    // One 600-byte line splits into reads of 254, 254 and the remaining 92 bytes, and the last
    // keeps the CR LF.
    std::string bytes = std::string(600, '7') + "\r\nnext\r\n";
    std::vector<std::string_view> reads = housing::splitTableReads(bytes);
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(reads[0].size(), 254u);
    EXPECT_EQ(reads[1].size(), 254u);
    EXPECT_EQ(reads[2], std::string(92, '7') + "\r\n");
    EXPECT_EQ(reads[3], "next\r\n");
    EXPECT_EQ(reads[4], "") << "the read that meets the end";
}

// CR, LF and CR LF each end one read, whatever system wrote the file: the
// read keeps its line end, which every scan takes as a blank.
class TableReadLineEnds : public testing::TestWithParam<test::LineEndRow> { };

TEST_P(TableReadLineEnds, EachEndsOneRead)
{
    const std::string end = GetParam().lineEnd;
    // Two line ends in a row make a read holding only the line end, a blank line.
    const std::string bytes = "1 2" + end + end + "3 4" + end;
    std::vector<std::string> reads;
    for (const std::string_view read : housing::splitTableReads(bytes))
        reads.emplace_back(read);
    // The empty fourth read is the one that meets the end of the bytes, as in the split case
    // above.
    EXPECT_EQ(reads, (std::vector<std::string> { "1 2" + end, end, "3 4" + end, "" }));
}

INSTANTIATE_TEST_SUITE_P(Files, TableReadLineEnds, testing::ValuesIn(test::lineEndRows()), test::lineEndRowName);

TEST(SupportInfoTable, TheFirstLineForAnIdWins)
{
    SupportInfoTable table;
    // Id 100 appears twice. Only the first line's west column flag holds and the second line's
    // north row flag is lost, so the table counts 2 ids.
    table.loadFromBytes(fixture::supportInfoText({
        { "wall", 100, { housing::kSupportDirect, housing::kSupportWestColumn } },
        { "wall-again", 100, { housing::kSupportNorthRow } },
        { "post", 200, { housing::kSupportCorner } },
    }));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.mayStandOnWestColumn(100));
    EXPECT_FALSE(table.mayStandOnNorthRow(100));
    EXPECT_TRUE(table.mayStandOnCorner(200));
    // Id 0 and the unlisted id 300 both answer false.
    EXPECT_FALSE(table.mayStandOnCorner(0));
    EXPECT_FALSE(table.mayStandOnCorner(300));
}

TEST(SupportInfoTable, EachColumnSetsItsOwnFlag)
{
    // Sets one of the 14 flag columns at a time and reads all 14 back, so a column that reaches
    // the wrong flag, or two flags, fails.
    for (int flag = 0; flag < 14; ++flag) {
        SupportInfoTable table;
        table.loadFromBytes(fixture::supportInfoText({ { "piece", 5, { flag } } }));
        const housing::SupportFlags* record = table.flags(5);
        ASSERT_NE(record, nullptr);
        for (int other = 0; other < 14; ++other)
            EXPECT_EQ(record->has(other), other == flag) << "flag " << flag << " set, " << other << " read";
    }
}

TEST(SupportInfoTable, LinesWithoutAllSixteenFieldsAreIgnored)
{
    std::string text = fixture::supportInfoText({ { "kept", 1, { 1 } } });
    text += "short 2 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"; // fifteen fields
    text += "7 3 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"; // a number is a fine name
    text += "    \r\n";
    text += "bad 4 1 1 1 x 1 1 1 1 1 1 1 1 1 1\r\n";
    SupportInfoTable table;
    table.loadFromBytes(text);
    EXPECT_NE(table.flags(1), nullptr);
    EXPECT_EQ(table.flags(2), nullptr);
    EXPECT_NE(table.flags(3), nullptr);
    EXPECT_EQ(table.flags(4), nullptr);
}

TEST(SupportInfoTable, ALongNameIsSkippedWithoutACopy)
{
    // The name is read into nothing, so any name that fits in a read works.
    std::string name(200, 'n');
    SupportInfoTable table;
    table.loadFromBytes(fixture::supportInfoText({ { name, 9, { housing::kSupportCarriesFloor } } }));
    // The 200-byte name stays under the 254-byte read, so the line is not split and the flag
    // loads.
    EXPECT_TRUE(table.hasFlag(9, housing::kSupportCarriesFloor));
}

// flagA is the only flag of id 10 and flagB the only flag of id 20; dx and dy are the step passed
// with them to connects.
struct ConnectCase {
    const char* name;
    int flagA;
    int flagB;
    int dx;
    int dy;
    bool connects;
};

class SupportConnects : public testing::TestWithParam<ConnectCase> { };

TEST_P(SupportConnects, MatchesFacingSidesOnTheSameLevel)
{
    const ConnectCase& c = GetParam();
    SupportInfoTable table;
    table.loadFromBytes(fixture::supportInfoText({ { "a", 10, { c.flagA } }, { "b", 20, { c.flagB } } }));
    EXPECT_EQ(table.connects(10, 20, c.dx, c.dy), c.connects);
    // Id 0 and the unlisted id 99 never connect, whatever the flags.
    EXPECT_FALSE(table.connects(10, 0, c.dx, c.dy));
    EXPECT_FALSE(table.connects(10, 99, c.dx, c.dy));
}

using namespace housing;
// A step of dx -1 pairs id 10's west flag with id 20's east flag, and dy -1 pairs north with
// south. The levels, lower or upper, must match; swapped sides or a zero step give false.
INSTANTIATE_TEST_SUITE_P(Truth, SupportConnects,
    testing::Values(ConnectCase { "WestLower", kConnectWestLower, kConnectEastLower, -1, 0, true },
        ConnectCase { "WestUpper", kConnectWestUpper, kConnectEastUpper, -1, 0, true },
        ConnectCase { "WestMixedLevels", kConnectWestLower, kConnectEastUpper, -1, 0, false },
        ConnectCase { "WestWrongSide", kConnectEastLower, kConnectWestLower, -1, 0, false },
        ConnectCase { "EastLower", kConnectEastLower, kConnectWestLower, 1, 0, true },
        ConnectCase { "EastUpper", kConnectEastUpper, kConnectWestUpper, 1, 0, true },
        ConnectCase { "NorthLower", kConnectNorthLower, kConnectSouthLower, 0, -1, true },
        ConnectCase { "NorthUpper", kConnectNorthUpper, kConnectSouthUpper, 0, -1, true },
        ConnectCase { "NorthWrongSide", kConnectSouthLower, kConnectNorthLower, 0, -1, false },
        ConnectCase { "SouthLower", kConnectSouthLower, kConnectNorthLower, 0, 1, true },
        ConnectCase { "SouthUpper", kConnectSouthUpper, kConnectNorthUpper, 0, 1, true },
        ConnectCase { "NoDirection", kConnectSouthUpper, kConnectNorthUpper, 0, 0, false }),
    [](const testing::TestParamInfo<ConnectCase>& p) { return std::string(p.param.name); });

} // namespace
