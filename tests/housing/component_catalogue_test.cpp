/*
 * Checks how the house component catalogue turns loaded component tables into sixteen-cell design
 * pages. The Catalogue fixture parses one kind's fixture text into the catalogue's table for that
 * kind. Each test then calls a fill method that writes piece numbers into the shared cells array,
 * tooltip numbers into tooltips when asked, and a feature value into feature. The cases cover wall
 * alternates, category list pages for misc and roofs, roof tooltips by category and page, the
 * stair layout, plain pages and counts, and the search of every table for one piece number.
 */
#include "fixtures/house_table_files.h"
#include "housing/component_catalogue.h"

#include <gtest/gtest.h>

using housing::ComponentKind;
using housing::ComponentLocation;
using housing::HouseComponentCatalogue;

namespace {

class Catalogue : public testing::Test {
protected:
    // Parses the fixture's text as the given kind into the catalogue's own table for that kind, so
    // later fill calls on the catalogue see these rows; tests that load several kinds keep each
    // kind's rows in its own table.
    void load(ComponentKind kind, const fixture::HouseTableFile& file)
    {
        catalogue.table(kind).loadFromBytes(kind, file.text());
    }

    HouseComponentCatalogue catalogue;
    // Output of the fill calls. It starts all zero, so an expected array that lists fewer than
    // sixteen values also demands zeros in the cells it leaves out.
    std::array<int32_t, 16> cells {};
    // Tooltip output, passed by raw pointer to the fill calls that take one.
    std::array<int32_t, 16> tooltips {};
    // Starts at -1 so a test can tell a fill call wrote it, as the 0 a category list page writes
    // shows.
    int32_t feature = -1;
};

TEST_F(Catalogue, AlternateWallsWithAFirstAlternate)
{
    // category page tooltip, pieces 0-7, alternates 0-5, feature
    load(ComponentKind::Walls,
        fixture::HouseTableFile().row({ 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 90, 91, 92, 93, 94, 95, 8 }));
    // With a nonzero first alternate the eight wall cells mix both sets. Cells 0 and 1 take
    // alternates 0 and 1, cell 2 alternate 4, cells 4 and 5 alternates 2 and 3, and cell 6
    // alternate 5. Cells 3 and 7 keep pieces 13 and 17, and 8 is the wall page's cell count.
    EXPECT_EQ(catalogue.fillWallCells(0, 0, true, cells, feature), 8);
    EXPECT_EQ(feature, 8);
    std::array<int32_t, 16> expected = { 90, 91, 94, 13, 92, 93, 95, 17 };
    EXPECT_EQ(cells, expected);

    // Without the alternate flag the same row gives its eight pieces in column order.
    catalogue.fillWallCells(0, 0, false, cells, feature);
    expected = { 10, 11, 12, 13, 14, 15, 16, 17 };
    EXPECT_EQ(cells, expected);
}

TEST_F(Catalogue, AlternateWallsWithoutAFirstAlternateChangeOnlyCellsOneAndFive)
{
    load(ComponentKind::Walls,
        fixture::HouseTableFile()
            .row({ 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 0, 91, 92, 93, 94, 95 })
            .row({ 0, 1, 0, 10, 11, 12, 13, 14, 15, 16, 17, 0, 0, 0, 93, 94, 95 }));
    // Alternate 0 is zero here, so only alternates 1 and 2 show, in cells 1 and 5; alternates 3 to
    // 5 (93 to 95) appear nowhere.
    catalogue.fillWallCells(0, 0, true, cells, feature);
    std::array<int32_t, 16> expected = { 10, 91, 12, 13, 14, 92, 16, 17 };
    EXPECT_EQ(cells, expected);
    // Page 1 has alternates 0 to 2 all zero, so every cell keeps its normal piece even though
    // alternates 3 to 5 are set.
    catalogue.fillWallCells(0, 1, true, cells, feature);
    expected = { 10, 11, 12, 13, 14, 15, 16, 17 };
    EXPECT_EQ(cells, expected) << "zero alternates keep the normal pieces";
}

TEST_F(Catalogue, CategoryListPagesShowHeaderPicturesAndTooltips)
{
    fixture::HouseTableFile file;
    // 18 categories, each a header row plus one more style page.
    for (int32_t category = 0; category < 18; ++category) {
        // Header row on page 0: its fifth piece column (700 + category) is the category's picture
        // and 5000 + category its tooltip, with feature 1.
        file.row({ category, 0, 5000 + category, 0, 0, 0, 0, 700 + category, 0, 0, 0, 1 });
        // Style page 1 with pieces 1 to 8 and feature 2.
        file.row({ category, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 2 });
    }
    load(ComponentKind::Misc, file);
    // Category -1 asks for the list of categories, sixteen to a page, so 18 categories need 2
    // pages. A real category counts its own rows, here pages 0 and 1, and category 18 has none.
    EXPECT_EQ(catalogue.categoryPageCount(ComponentKind::Misc, -1), 2);
    EXPECT_EQ(catalogue.categoryPageCount(ComponentKind::Misc, 3), 2);
    EXPECT_EQ(catalogue.categoryPageCount(ComponentKind::Misc, 18), 0);

    // List page 1 holds categories 16 and 17 in cells 0 and 1, and cell 2 is empty. Each cell
    // shows the header's picture with the header's tooltip; the page still reports 16 cells and
    // sets feature to 0.
    EXPECT_EQ(catalogue.fillMiscCells(-1, 1, cells, feature, tooltips.data()), 16);
    EXPECT_EQ(cells[0], 716);
    EXPECT_EQ(cells[1], 717);
    EXPECT_EQ(cells[2], 0);
    EXPECT_EQ(tooltips[1], 5017);
    EXPECT_EQ(feature, 0);

    // Page 9 lies past the 2 list pages and falls back to page 0, whose last cell is category 15's
    // picture, 715.
    catalogue.fillMiscCells(-1, 9, cells, feature, tooltips.data());
    EXPECT_EQ(cells[15], 715) << "a page past the end shows the first page";

    // A category's style page shows 8 cells from the row for that page, with that row's feature 2.
    EXPECT_EQ(catalogue.fillMiscCells(4, 1, cells, feature), 8);
    EXPECT_EQ(cells[7], 8);
    EXPECT_EQ(feature, 2);
    // Page 7 has no row: the count stays 8 and cell 0 reads 0 where the previous call left 1.
    EXPECT_EQ(catalogue.fillMiscCells(4, 7, cells, feature), 8);
    EXPECT_EQ(cells[0], 0) << "no such style page";
}

TEST_F(Catalogue, RowsFiledUnderCategoryMinusOneAddListPages)
{
    load(ComponentKind::Roofs,
        fixture::HouseTableFile()
            .row({ 0, 0, 7000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 })
            .row({ -1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    // The category 0 row needs one list page and the row filed under category -1 adds one more, so
    // the roof list has 2; the empty floor table reports 0.
    EXPECT_EQ(catalogue.categoryPageCount(ComponentKind::Roofs, -1), 2);
    EXPECT_EQ(catalogue.categoryPageCount(ComponentKind::Floors, -1), 0);
}

// One expected result of roofTooltip: the category, style page and cell asked, and the tooltip
// number, or 0 for none. The name becomes the test name.
struct RoofTooltipCase {
    const char* name;
    int32_t category;
    int32_t page;
    int32_t cell;
    int32_t tooltip;
};

class RoofTooltips : public testing::TestWithParam<RoofTooltipCase> { };

TEST_P(RoofTooltips, FollowTheCategoryAndPage)
{
    const RoofTooltipCase& c = GetParam();
    // roofTooltip is a free function and needs no loaded table.
    EXPECT_EQ(housing::roofTooltip(c.category, c.page, c.cell), c.tooltip);
}

// Spot checks of the full table below. Plain categories count up from 1070640 by cell on page 0
// and stop after cell 14; categories 6 and 7 skip 1070651 after cell 10; past category 17 or page
// 1 every cell is 0.
INSTANTIATE_TEST_SUITE_P(Cells, RoofTooltips,
    testing::Values(RoofTooltipCase { "Plain0", 0, 0, 0, 1070640 }, RoofTooltipCase { "Plain14", 5, 0, 14, 1070654 },
        RoofTooltipCase { "Plain15None", 5, 0, 15, 0 }, RoofTooltipCase { "PlainPage1None", 3, 1, 0, 0 },
        RoofTooltipCase { "Group6Cell10", 6, 0, 10, 1070650 }, RoofTooltipCase { "Group6Cell11", 6, 0, 11, 1070652 },
        RoofTooltipCase { "Group7Page1Cell2", 7, 1, 2, 1070659 }, RoofTooltipCase { "Group8Cell6", 8, 0, 6, 1070680 },
        RoofTooltipCase { "Group13Cell8", 13, 0, 8, 1070666 },
        RoofTooltipCase { "Group9Page1Cell12", 9, 1, 12, 1070679 },
        RoofTooltipCase { "Category14Cell14None", 14, 1, 14, 0 },
        RoofTooltipCase { "Category15Cell14", 15, 1, 14, 1070689 },
        RoofTooltipCase { "Category15Cell5", 15, 1, 5, 1070682 },
        RoofTooltipCase { "Category16Cell15", 16, 1, 15, 1070654 },
        RoofTooltipCase { "Category17Cell5None", 17, 1, 5, 0 }, RoofTooltipCase { "Category18None", 18, 0, 0, 0 },
        RoofTooltipCase { "Page2None", 16, 2, 1, 0 }),
    [](const testing::TestParamInfo<RoofTooltipCase>& p) { return std::string(p.param.name); });

// The roof tooltips, row by row as the table gives them: every category of
// the row's range on the row's page, through the style page the design
// window shows, all sixteen cells. Categories past 17 and pages past 1 have
// none.
struct RoofTooltipRow {
    const char* name;
    // First and last category checked, both included.
    int32_t firstCategory;
    int32_t lastCategory;
    int32_t page;
    // Every cell's expected tooltip, with 0 where a cell has none.
    std::array<int32_t, 16> tooltips;
};

// Reuses the Catalogue fixture's table and buffers, taking a RoofTooltipRow as parameter.
class RoofTooltipTable : public Catalogue, public testing::WithParamInterface<RoofTooltipRow> { };

TEST_P(RoofTooltipTable, EveryCellOfEveryCategoryInTheRow)
{
    const RoofTooltipRow& row = GetParam();
    // A style page for every category and page asked.
    fixture::HouseTableFile file;
    // Rows for categories 0 to 20 and pages 0 to 2, each with pieces 1 to 16 and feature 0, so
    // every page asked exists as a style row.
    for (int32_t category = 0; category <= 20; ++category)
        for (int32_t page = 0; page <= 2; ++page)
            file.row({ category, page, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0 });
    load(ComponentKind::Roofs, file);
    for (int32_t category = row.firstCategory; category <= row.lastCategory; ++category) {
        SCOPED_TRACE(category);
        // -1 marks cells the call leaves alone, so a row of expected zeros proves each cell was
        // written.
        tooltips.fill(-1);
        ASSERT_EQ(catalogue.fillRoofCells(category, row.page, cells, feature, tooltips.data()), 16);
        // Cell 15 holding the sixteenth piece shows the tooltips came with the loaded style row of
        // pieces 1 to 16.
        ASSERT_EQ(cells[15], 16) << "the style page shows";
        EXPECT_EQ(tooltips, row.tooltips);
    }
}

// Categories 16 and 17 end page 1 with 1070654 in cell 15, the number plain categories use for
// cell 14 on page 0. Categories 14 and 15 differ on page 1 only in cell 14.
INSTANTIATE_TEST_SUITE_P(Rows, RoofTooltipTable,
    testing::Values(
        RoofTooltipRow { "Categories0To5Page0", 0, 5, 0,
            { 1070640, 1070641, 1070642, 1070643, 1070644, 1070645, 1070646, 1070647, 1070648, 1070649, 1070650,
                1070651, 1070652, 1070653, 1070654, 0 } },
        RoofTooltipRow { "Categories0To5Page1", 0, 5, 1, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        RoofTooltipRow { "Categories6And7Page0", 6, 7, 0,
            { 1070640, 1070641, 1070642, 1070643, 1070644, 1070645, 1070646, 1070647, 1070648, 1070649, 1070650,
                1070652, 1070653, 1070654, 1070655, 1070656 } },
        RoofTooltipRow { "Categories6And7Page1", 6, 7, 1,
            { 1070657, 1070658, 1070659, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        RoofTooltipRow { "Categories8To13Page0", 8, 13, 0,
            { 1070660, 1070661, 1070662, 1070663, 1070664, 1070665, 1070680, 1070681, 1070666, 1070667, 1070668,
                1070669, 1070670, 1070671, 1070672, 1070673 } },
        RoofTooltipRow { "Categories8To13Page1", 8, 13, 1,
            { 0, 0, 1070674, 1070675, 1070676, 0, 0, 0, 0, 0, 1070677, 1070678, 1070679, 0, 0, 0 } },
        RoofTooltipRow { "Categories14And15Page0", 14, 15, 0,
            { 1070640, 1070641, 1070642, 1070643, 1070644, 1070645, 1070646, 1070647, 1070648, 1070649, 1070650,
                1070651, 1070652, 1070653, 1070654, 0 } },
        RoofTooltipRow { "Category14Page1", 14, 14, 1,
            { 0, 1070656, 1070657, 1070658, 1070659, 1070682, 1070683, 0, 0, 1070684, 1070685, 1070686, 1070687,
                1070688, 0, 0 } },
        RoofTooltipRow { "Category15Page1", 15, 15, 1,
            { 0, 1070656, 1070657, 1070658, 1070659, 1070682, 1070683, 0, 0, 1070684, 1070685, 1070686, 1070687,
                1070688, 1070689, 0 } },
        RoofTooltipRow { "Categories16And17Page0", 16, 17, 0,
            { 1070640, 1070641, 1070642, 1070643, 1070644, 1070645, 1070646, 1070647, 1070648, 1070649, 1070650,
                1070651, 1070652, 1070653, 1070654, 0 } },
        RoofTooltipRow { "Categories16And17Page1", 16, 17, 1,
            { 0, 1070656, 1070657, 1070658, 1070659, 0, 0, 0, 0, 1070684, 1070685, 1070686, 1070687, 0, 0,
                1070654 } },
        RoofTooltipRow { "Categories18To20Page0", 18, 20, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        RoofTooltipRow { "Categories18To20Page1", 18, 20, 1, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        RoofTooltipRow { "Categories0To17Page2", 0, 17, 2, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } }),
    [](const testing::TestParamInfo<RoofTooltipRow>& row) { return std::string(row.param.name); });

TEST_F(Catalogue, RoofStylePagesCarryTheirTooltips)
{
    load(ComponentKind::Roofs,
        fixture::HouseTableFile().row({ 8, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 4 }));
    // Only this one roof row is loaded, yet its tooltips match the row for categories 8 to 13,
    // page 0, of the table above, with 1070681 in cell 7. The feature comes from the row's last
    // column.
    EXPECT_EQ(catalogue.fillRoofCells(8, 0, cells, feature, tooltips.data()), 16);
    EXPECT_EQ(cells[15], 16);
    EXPECT_EQ(feature, 4);
    EXPECT_EQ(tooltips[7], 1070681);
}

TEST_F(Catalogue, StairPagesShowTheFirstDirectionalPieceTwice)
{
    // page, block, pieces 0-7, multis 0-3, feature
    load(ComponentKind::Stairs, fixture::HouseTableFile().row({ 3, 99, 1, 2, 3, 4, 5, 6, 7, 8, 41, 42, 43, 44, 16 }));
    // The stair page puts pieces 0 to 3 in cells 4 to 7, pieces 4 to 7 in cells 10 to 13, the
    // block in cell 14 and piece 0 again in cell 15; the other cells stay 0.
    catalogue.fillStairCells(3, cells, feature);
    std::array<int32_t, 16> expected = { 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 99, 1 };
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(feature, 16);
    // Cells 4 to 7 map to multis 0 to 3 of the page's row; any other cell, or a page with no row,
    // gives 0.
    EXPECT_EQ(catalogue.stairMultiInCell(4, 3), 41);
    EXPECT_EQ(catalogue.stairMultiInCell(7, 3), 44);
    EXPECT_EQ(catalogue.stairMultiInCell(8, 3), 0);
    EXPECT_EQ(catalogue.stairMultiInCell(4, 2), 0);

    // The block answers 0, the pieces 1 to 4 shown in cells 4 to 7 answer 1 to 4, and piece 5 from
    // the second run answers -1.
    EXPECT_EQ(catalogue.stairPieceDirection(99), 0);
    EXPECT_EQ(catalogue.stairPieceDirection(1), 1);
    EXPECT_EQ(catalogue.stairPieceDirection(4), 4);
    EXPECT_EQ(catalogue.stairPieceDirection(5), -1);

    // Page 0 has no row, so every cell the call above filled is set back to 0.
    catalogue.fillStairCells(0, cells, feature);
    EXPECT_EQ(cells, (std::array<int32_t, 16> {})) << "no such page";
}

TEST_F(Catalogue, PlainPagesAndCounts)
{
    load(ComponentKind::Doors,
        fixture::HouseTableFile().row({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }).row({ 1, 9, 9, 9, 9, 9, 9, 9, 9, 1 }));
    EXPECT_EQ(catalogue.pageCount(ComponentKind::Doors), 2);
    EXPECT_EQ(catalogue.pageCount(ComponentKind::Walls), 0);
    // Door pages show 8 cells; page 1's row gives pieces of 9 and feature 1.
    EXPECT_EQ(catalogue.fillPlainCells(ComponentKind::Doors, 1, cells, feature), 8);
    EXPECT_EQ(cells[7], 9);
    EXPECT_EQ(feature, 1);
    // A kind with no rows still reports its full 16-cell page, and the cells come back empty.
    EXPECT_EQ(catalogue.fillPlainCells(ComponentKind::Floors, 0, cells, feature), 16);
    EXPECT_EQ(cells[0], 0);
}

TEST_F(Catalogue, LocateSearchesTheTablesInOrder)
{
    // Wall row: category 2, page 5, pieces 10 to 17 (17 is piece 7) and first alternate 500.
    load(ComponentKind::Walls,
        fixture::HouseTableFile().row({ 2, 5, 0, 10, 11, 12, 13, 14, 15, 16, 17, 500, 0, 0, 0, 0, 0 }));
    // Floor row: page 4, pieces 17 and 30 to 44, and no feature column.
    load(ComponentKind::Floors,
        fixture::HouseTableFile().row({ 4, 17, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44 }));
    // Teleporter row: page 6, pieces 30 then fifteen 1s, and feature 700.
    load(ComponentKind::Teleporters,
        fixture::HouseTableFile().row({ 6, 30, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 700 }));
    // Roof row: category 3, page 1, with 800 as piece 0.
    load(ComponentKind::Roofs,
        fixture::HouseTableFile().row({ 3, 1, 0, 800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

    ComponentLocation where;
    ASSERT_TRUE(catalogue.locateComponent(17, where));
    EXPECT_EQ(where.kind, ComponentKind::Walls) << "walls come before floors";
    EXPECT_EQ(where.category, 2);
    EXPECT_EQ(where.page, 5);
    EXPECT_FALSE(where.alternate);

    ASSERT_TRUE(catalogue.locateComponent(500, where));
    EXPECT_TRUE(where.alternate);

    // 30 is in both the floor and the teleporter row, and floors are searched first.
    ASSERT_TRUE(catalogue.locateComponent(30, where));
    EXPECT_EQ(where.kind, ComponentKind::Floors);
    EXPECT_EQ(where.page, 4);

    ASSERT_TRUE(catalogue.locateComponent(800, where));
    EXPECT_EQ(where.kind, ComponentKind::Roofs);
    EXPECT_EQ(where.category, 3);

    EXPECT_FALSE(catalogue.locateComponent(12345, where));
    EXPECT_FALSE(catalogue.locateComponent(0, where)) << "an empty cell is no piece";

    // 30 is a teleporter piece, so this holds even though locateComponent reported it as a floor.
    EXPECT_TRUE(catalogue.isDoorOrTeleporter(30));
    EXPECT_FALSE(catalogue.isDoorOrTeleporter(700)) << "the teleporter's feature column is no piece";
    EXPECT_FALSE(catalogue.isDoorOrTeleporter(0));
}

} // namespace
