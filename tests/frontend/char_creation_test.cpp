// The appearance window: the hair tables and their gender rules, the gender
// and race buttons, the elf entitlement, the name check, the swatches and
// the race change reply.

#include "front_end_test_support.h"

#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "fixtures/hue_writer.h"
#include "frontend/char_creation_gump.h"
#include "frontend/choice_panels.h"
#include "frontend/front_end_state.h"
#include "frontend/hair_tables.h"
#include "gfx/colour_tables.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/hue_control.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using front_end_test::Screens;

TEST(HairTables, EachListOfAHumanHoldsTenStyles)
{
    // allowedHairRows counts the row-0 NONE entry. Human: 11 rows less Buns for a man or Receding
    // for a woman leaves 10. Elf: 11 less Flower and Buns for a man, or Mid Long and Long for a
    // woman, leaves 9.
    EXPECT_EQ(allowedHairRows(kHumanRace, kMale).size(), 10u);
    EXPECT_EQ(allowedHairRows(kHumanRace, kFemale).size(), 10u);
    EXPECT_EQ(allowedHairRows(kElfRace, kMale).size(), 9u);
    EXPECT_EQ(allowedHairRows(kElfRace, kFemale).size(), 9u);
}

// The hair tables row by row: every human and elf row's name, item id,
// paperdoll arts and genders, and every facial-hair row.
TEST(HairTables, EveryRowHoldsItsNameItemArtsAndGenders)
{
    // One expected hair-table row: its fields plus whether each gender may choose it.
    struct Row {
        const char* name;
        uint16_t itemId;
        int32_t maleArt;
        int32_t femaleArt;
        bool male;
        bool female;
    };
    // Both tables hold kHairRows rows. Row 0, NONE, has zero id and arts and is open to both
    // genders; Buns has no male art.
    const Row human[kHairRows] = {
        { "NONE", 0, 0, 0, true, true },
        { "Short", 0x203B, 1875, 1847, true, true },
        { "Long", 0x203C, 1876, 1842, true, true },
        { "Pony Tail", 0x203D, 1879, 1845, true, true },
        { "Mohawk", 0x2044, 1877, 1843, true, true },
        { "Pageboy", 0x2045, 1871, 1844, true, true },
        { "Topknot", 0x204A, 1874, 1840, true, true },
        { "Curly", 0x2047, 1873, 1839, true, true },
        { "Receding", 0x2048, 1880, 1846, true, false },
        { "2 Tails", 0x2049, 1870, 1836, true, true },
        { "Buns", 0x2046, 0, 1841, false, true },
    };
    const Row elf[kHairRows] = {
        { "NONE", 0, 0, 0, true, true },
        { "Mid Long", 0x2FBF, 1784, 1774, true, false },
        { "Long Feather", 0x2FC0, 1785, 1775, true, true },
        { "Short", 0x2FC1, 1786, 1776, true, true },
        { "Mullet", 0x2FC2, 1787, 1777, true, true },
        { "Flower", 0x2FCC, 1788, 1778, false, true },
        { "Long", 0x2FCD, 1789, 1779, true, false },
        { "Topknot", 0x2FCE, 1790, 1780, true, true },
        { "Long Braid", 0x2FCF, 1791, 1781, true, true },
        { "Buns", 0x2FD0, 1792, 1782, false, true },
        { "Spiked", 0x2FD1, 1793, 1783, true, true },
    };
    // Checks every row of both races against the table and against isHairAllowed for each gender;
    // SCOPED_TRACE names the failing race and row.
    for (int32_t race : { kHumanRace, kElfRace }) {
        const Row* rows = race == kHumanRace ? human : elf;
        for (int32_t i = 0; i < kHairRows; ++i) {
            SCOPED_TRACE((race == kHumanRace ? "human row " : "elf row ") + std::to_string(i));
            const HairStyle& style = hairTable(race)[size_t(i)];
            EXPECT_STREQ(style.name, rows[i].name);
            EXPECT_EQ(style.itemId, rows[i].itemId);
            EXPECT_EQ(style.maleArt, rows[i].maleArt);
            EXPECT_EQ(style.femaleArt, rows[i].femaleArt);
            EXPECT_EQ(isHairAllowed(race, kMale, i), rows[i].male);
            EXPECT_EQ(isHairAllowed(race, kFemale, i), rows[i].female);
        }
    }
    // Facial hair has no gender columns, only name, item id and art, in kFacialHairRows rows.
    const std::tuple<const char*, uint16_t, int32_t> facial[kFacialHairRows] = {
        { "NONE", 0, 0 },
        { "Goatee", 0x2040, 1881 },
        { "Long beard", 0x203E, 1883 },
        { "Short beard", 0x203F, 1885 },
        { "Moustache", 0x2041, 1884 },
        { "Short beard/moustache", 0x204B, 1886 },
        { "Long beard/moustache", 0x204C, 1882 },
        { "Vandyke", 0x204D, 1887 },
    };
    for (int32_t i = 0; i < kFacialHairRows; ++i) {
        SCOPED_TRACE("facial row " + std::to_string(i));
        const auto& [name, itemId, art] = facial[i];
        EXPECT_STREQ(facialHairTable()[size_t(i)].name, name);
        EXPECT_EQ(facialHairTable()[size_t(i)].itemId, itemId);
        EXPECT_EQ(facialHairTable()[size_t(i)].art, art);
    }
}

// A race, a gender, a chosen row, and the row keptHairRow must return for them.
struct HairRule {
    const char* name;
    int32_t race;
    int32_t gender;
    int32_t row;
    int32_t kept;
};

class HairKept : public ::testing::TestWithParam<HairRule> { };

TEST_P(HairKept, ANotAllowedStyleMovesToTheRaceDefault)
{
    const HairRule& rule = GetParam();
    // An allowed row stays; a forbidden or out-of-range row becomes 1 for humans and 3 for elves.
    // Elf woman Mid Long goes to 3 even though row 2 is open to her, so the fallback is a fixed
    // row, not the next allowed one.
    EXPECT_EQ(keptHairRow(rule.race, rule.gender, rule.row), rule.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, HairKept,
    ::testing::Values(HairRule { "HumanWomanReceding", kHumanRace, kFemale, 8, 1 },
        HairRule { "ElfWomanMidLong", kElfRace, kFemale, 1, 3 }, HairRule { "ElfWomanLong", kElfRace, kFemale, 6, 3 },
        HairRule { "HumanManBuns", kHumanRace, kMale, 10, 1 }, HairRule { "ElfManBuns", kElfRace, kMale, 9, 3 },
        HairRule { "ElfManFlower", kElfRace, kMale, 5, 3 }, HairRule { "HumanWomanCurlyStays", kHumanRace, kFemale, 7, 7 },
        HairRule { "OutsideTheTable", kHumanRace, kMale, 40, 1 }),
    [](const ::testing::TestParamInfo<HairRule>& param) { return std::string(param.param.name); });

TEST(HairTables, TheDrawnRowSkipsForbiddenStylesAndWraps)
{
    // A forbidden row moves forward to the next allowed one: human woman 8 gives 9, elf man 9
    // gives 10, elf woman 6 gives 7. Human man 10 has nothing allowed after it and wraps to 1, as
    // do 11 and -3.
    EXPECT_EQ(drawnHairRow(kHumanRace, kMale, 10), 1);
    EXPECT_EQ(drawnHairRow(kHumanRace, kFemale, 8), 9);
    EXPECT_EQ(drawnHairRow(kElfRace, kMale, 9), 10);
    EXPECT_EQ(drawnHairRow(kElfRace, kFemale, 6), 7);
    EXPECT_EQ(drawnHairRow(kHumanRace, kMale, 11), 1);
    EXPECT_EQ(drawnHairRow(kHumanRace, kMale, -3), 1);
}

TEST(HueCells, EveryCellLiesInsideTheHueTable)
{
    // Includes kind 8 left out, and -1. Every kind must give rows times columns values, all below
    // 3000; the at() checks after the loop fix particular cells.
    for (int32_t kind : { 0, 1, 2, 3, 4, 5, 6, 7, 9, -1 }) {
        const HueCells cells = hueControlCells(kind);
        ASSERT_EQ(cells.values.size(), size_t(cells.rows * cells.columns)) << kind;
        for (uint16_t value : cells.values)
            EXPECT_LT(value, 3000) << kind;
    }
    EXPECT_EQ(hueControlCells(0).at(7, 7), 1057);
    EXPECT_EQ(hueControlCells(1).at(7, 5), 1148);
    EXPECT_EQ(hueControlCells(3).at(0, 0), 201);
    EXPECT_EQ(hueControlCells(3).at(1, 0), 401);
    EXPECT_EQ(hueControlCells(3).at(3, 0), 102);
    EXPECT_EQ(hueControlCells(3).at(4, 1), 207);
    EXPECT_EQ(hueControlCells(6).at(0, 0), 1245);
    EXPECT_EQ(hueControlCells(7).at(8, 5), 903);
}

class Appearance : public Screens {
protected:
    // Opens a fresh appearance window for each test. The destructor closes it and clears the
    // server features and character-list flags that tests set.
    Appearance()
    {
        window = openAppearanceWindow();
    }
    ~Appearance() override
    {
        closeGump(window);
        setServerFeatures(0);
        storeCharacterListFlags(0);
    }
    // Types the name, presses next, and returns the message box text that the name check leaves.
    std::string messageAfterNext(const std::string& name)
    {
        window->nameEntry()->setNarrowText(name);
        window->next();
        return messageText();
    }

    CharCreationGump* window = nullptr;
};

TEST_F(Appearance, StartsAsAHumanManWithShortHair)
{
    // A new window is a human man on row 1, Short (0x203B), with skin 1001 and hair and facial
    // hair 1101.
    EXPECT_EQ(window->gender(), kMale);
    EXPECT_EQ(window->race(), kHumanRace);
    EXPECT_EQ(window->hairRow(), 1);
    EXPECT_EQ(window->hairItemId(), 0x203B);
    EXPECT_EQ(window->skinHue(), 1001);
    EXPECT_EQ(window->hairHue(), 1101);
    EXPECT_EQ(window->facialHairHue(), 1101);
    EXPECT_TRUE(window->facialHairSelector()->isVisible());
    EXPECT_EQ(window->hairSelector()->narrowText(), "Short");
}

TEST_F(Appearance, AWomanLosesRecedingAndTheFacialHairControls)
{
    window->hairSelector()->setValue(8); // the ninth style a man may choose: Receding
    // The window reads the selector only when told through onControlChanged.
    window->onControlChanged(window->hairSelector());
    EXPECT_EQ(window->hairRow(), 8);
    // Receding is not open to women, so keptHairRow moves it to row 1. The facial-hair selector,
    // its panel and the pants panel hide, and the skirt panel shows.
    window->chooseFemale();
    EXPECT_EQ(window->hairRow(), 1);
    EXPECT_EQ(window->hairItemId(), 0x203B);
    EXPECT_FALSE(window->facialHairSelector()->isVisible());
    EXPECT_FALSE(window->panel(CharCreationGump::FacialHairPanel)->isVisible());
    EXPECT_FALSE(window->panel(CharCreationGump::PantsPanel)->isVisible());
    EXPECT_TRUE(window->panel(CharCreationGump::SkirtPanel)->isVisible());
}

TEST_F(Appearance, AnElfNeedsTheListFlagThenTheFeature)
{
    // Without entitlement, choosing elf disables next with tooltip 1072217 and applies the elf
    // defaults: skin 904, hair 51, row 1 Mid Long (0x2FBF).
    window->chooseElf();
    EXPECT_EQ(window->race(), kElfRace);
    EXPECT_TRUE(window->nextArrow()->isDisabled());
    EXPECT_EQ(window->nextArrow()->tooltipId(), 1072217);
    EXPECT_EQ(window->skinHue(), 904);
    EXPECT_EQ(window->hairHue(), 51);
    EXPECT_EQ(window->hairRow(), 1);
    EXPECT_EQ(window->hairItemId(), 0x2FBF);
    window->chooseHuman();
    EXPECT_FALSE(window->nextArrow()->isDisabled());
    EXPECT_EQ(window->nextArrow()->tooltipId(), 100045);

    // List flag bit 8 alone still leaves next disabled, under tooltip 1072218. Adding server
    // feature 0x80 enables it.
    storeCharacterListFlags(1u << 8);
    window->chooseElf();
    EXPECT_TRUE(window->nextArrow()->isDisabled());
    EXPECT_EQ(window->nextArrow()->tooltipId(), 1072218);
    window->chooseHuman();
    setServerFeatures(0x80);
    window->chooseElf();
    EXPECT_FALSE(window->nextArrow()->isDisabled());
}

TEST_F(Appearance, AOneLetterNameIsTooShort)
{
    // The too-short message is shown and the appearance window hides.
    EXPECT_EQ(messageAfterNext("A"), "Your character name is too short.");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Appearance, ARefusedNameIsUnacceptable)
{
    // Three blanks in a row break the name rules.
    EXPECT_EQ(messageAfterNext("Ab   cd"), "Unacceptable name.");
}

TEST_F(Appearance, AHairHueOfNoneDrawsNoSwatch)
{
    // The point lies in swatch row 3, the hair row in byRow below. Its expected value is colour 16
    // of the hue record with the low bit set.
    GumpPage& face = *window->page(0);
    const int32_t x = CharCreationGump::kSwatchX + 5;
    const int32_t y = CharCreationGump::kSwatchTop + 3 * CharCreationGump::kSwatchPitch + 2;
    const uint16_t swatch = uint16_t(hueTable().entry(window->hairHue()).colours[16] | 1);
    window->redraw();
    EXPECT_EQ(face.pixel(x, y), swatch);
    // A hair hue of -1 draws no swatch, so the same pixel no longer matches.
    window->setHairHue(-1);
    window->redraw();
    EXPECT_NE(face.pixel(x, y), swatch);
}

// The window keeps 0-based hue indices: a swatch and a grid cell of value v
// show colour 16 of the hue table's record v, in the form the screen takes
// (5-6-5 with the Use565 setting). On ramps that differ from record to
// record a lookup one record off shows.
TEST_F(Appearance, SwatchesAndGridCellsShowTheRecordOfTheirHueIndex)
{
    const fixture::InstalledTestHues hues;
    for (const bool is565 : { false, true }) {
        SCOPED_TRACE(is565 ? "5-6-5" : "5-5-5");
        // The pixel form is switched first and the window reopened, so the window draws in that
        // pass's form.
        const gump_test::ScopedPixelForm form(is565);
        // Made after the switch, as the program makes its screens after
        // reading the setting.
        closeGump(window);
        window = openAppearanceWindow();
        // Gives the value a swatch of this record would have: colour 16, converted to 5-6-5 when
        // that form is on, with the low bit set.
        const auto swatchOf = [is565](int32_t record) {
            const uint16_t colour = hueTable().entry(record).colours[16];
            return uint16_t((is565 ? convert555To565(colour) : colour) | 1);
        };
        // Matching the record but neither neighbour catches a lookup that is one record off.
        const auto expectRecord = [&](uint16_t shown, int32_t record, const char* what) {
            EXPECT_EQ(shown, swatchOf(record)) << what;
            EXPECT_NE(shown, swatchOf(record - 1)) << what;
            EXPECT_NE(shown, swatchOf(record + 1)) << what;
        };
        const GumpPage& face = *window->page(0);
        const int32_t x = CharCreationGump::kSwatchX + 5;
        // Ordered as the swatch rows 0 to 4 are drawn, at kSwatchTop plus row times kSwatchPitch.
        const int32_t byRow[] = { window->skinHue(), window->shirtHue(), window->trousersHue(), window->hairHue(),
            window->facialHairHue() };
        for (int32_t row = 0; row < 5; ++row)
            expectRecord(face.pixel(x, CharCreationGump::kSwatchTop + row * CharCreationGump::kSwatchPitch + 2),
                byRow[row], "swatch row");

        // Activating the shirt panel shows the shirt grid, whose cells are then read.
        window->onControlChanged(window->panel(CharCreationGump::ShirtPanel));
        HueControl* grid = window->hueControl(CharCreationGump::Shirt);
        ASSERT_TRUE(grid->isVisible());
        // A cell away from the selected one's mark.
        const int32_t row = grid->selectedRow() == 0 ? 1 : 0;
        int32_t cellX = 0, cellY = 0;
        // cellCentre writes the cell's centre into cellX and cellY.
        grid->cellCentre(row, 0, cellX, cellY);
        expectRecord(grid->page(0)->pixel(cellX, cellY), grid->cells().at(row, 0), "grid cell");
    }
}

// The six colour panels row by row: each stands at its place with its one
// row of text and its tooltip, and only the skirt's waits hidden at the start
// (it takes the trousers' place for a woman).
TEST_F(Appearance, EveryColourPanelStandsWhereItsRowSaysWithItsTextAndTooltip)
{
    struct PanelRow {
        CharCreationGump::PanelSlot slot;
        const char* text;
        int32_t x;
        int32_t y;
        int32_t tooltip;
        bool shown;
    };
    // The skirt shares the pants' position, 490,230, and is the only panel hidden at the start.
    const PanelRow rows[] = {
        { CharCreationGump::SkinPanel, "Skin Tone", 490, 140, 100039, true },
        { CharCreationGump::ShirtPanel, "Shirt Color", 490, 185, 100040, true },
        { CharCreationGump::PantsPanel, "Pants Color", 490, 230, 100041, true },
        { CharCreationGump::SkirtPanel, "Skirt Color", 490, 230, 100042, false },
        { CharCreationGump::HairPanel, "Hair Color", 490, 275, 100035, true },
        { CharCreationGump::FacialHairPanel, "Facial Hair Color", 490, 320, 100037, true },
    };
    for (const PanelRow& row : rows) {
        SCOPED_TRACE(row.text);
        // Every panel is 130 by 40 with a single entry whose value is 1.
        const CPanelChoiceGump* panel = window->panel(row.slot);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->x(), row.x);
        EXPECT_EQ(panel->y(), row.y);
        EXPECT_EQ(panel->width(), 130);
        EXPECT_EQ(panel->height(), 40);
        ASSERT_EQ(panel->count(), 1);
        EXPECT_EQ(panel->textAt(0), row.text);
        EXPECT_EQ(panel->valueAt(0), 1);
        EXPECT_EQ(panel->tooltipId(), row.tooltip);
        EXPECT_EQ(panel->isVisible(), row.shown);
    }
}

// Each panel brings up the colour grid of its row, by race where the race
// has its own, and no other grid.
TEST_F(Appearance, EveryColourPanelOpensTheGridOfItsRow)
{
    struct GridRow {
        CharCreationGump::PanelSlot panel;
        bool elf;
        CharCreationGump::HueSlot grid;
    };
    const GridRow rows[] = {
        { CharCreationGump::SkinPanel, false, CharCreationGump::HumanSkin },
        { CharCreationGump::SkinPanel, true, CharCreationGump::ElfSkin },
        { CharCreationGump::HairPanel, false, CharCreationGump::HumanHair },
        { CharCreationGump::HairPanel, true, CharCreationGump::ElfHair },
        { CharCreationGump::FacialHairPanel, false, CharCreationGump::FacialHair },
        { CharCreationGump::ShirtPanel, false, CharCreationGump::Shirt },
        { CharCreationGump::PantsPanel, false, CharCreationGump::Trousers },
        { CharCreationGump::SkirtPanel, false, CharCreationGump::Trousers },
    };
    for (const GridRow& row : rows) {
        SCOPED_TRACE(window->panel(row.panel)->textAt(0) + (row.elf ? ", elf" : ", human"));
        // The race is set for each row because skin and hair have separate human and elf grids.
        if (row.elf)
            window->chooseElf();
        else
            window->chooseHuman();
        // Hiding every grid first means any grid visible afterwards was opened by this panel.
        for (int32_t slot = 0; slot < CharCreationGump::HueSlotCount; ++slot)
            window->hueControl(CharCreationGump::HueSlot(slot))->setVisible(false);
        // Both the pants and the skirt panel open the Trousers grid.
        window->onControlChanged(window->panel(row.panel));
        for (int32_t slot = 0; slot < CharCreationGump::HueSlotCount; ++slot)
            EXPECT_EQ(window->hueControl(CharCreationGump::HueSlot(slot))->isVisible(), slot == row.grid)
                << "grid " << slot;
    }
}

TEST_F(Appearance, APanelShowsItsColourGridAndAPickSetsTheHue)
{
    CPanelChoiceGump* shirt = window->panel(CharCreationGump::ShirtPanel);
    window->onControlChanged(shirt);
    HueControl* grid = window->hueControl(CharCreationGump::Shirt);
    EXPECT_TRUE(grid->isVisible());
    int32_t x = 0, y = 0;
    // A press at the centre of cell 0,0 sets the shirt hue to that cell's value, 201, and closes
    // the grid.
    grid->cellCentre(0, 0, x, y);
    grid->onLeftDown(x, y);
    EXPECT_EQ(window->shirtHue(), 201);
    EXPECT_FALSE(grid->isVisible());
}

} // namespace
