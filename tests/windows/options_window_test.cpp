// The options window: its layout language (tabs, rows, keys, the rows the
// language data must not hold), the rows' pointer rules, the tabs and the
// scrolling, Defaults and Apply writing the settings and the files, the
// ignore list's ruled rows and the fixed labels of the macro and filter
// pages, and the macro list's arrows.

#include "core/listener_list.h"
#include "windows/options_gump.h"

#include "data/client_file_path.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/managed_files.h"
#include "gfx/gump_art.h"
#include "support/png_writer.h"
#include "gump/button.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/toggle_control.h"
#include "gump/unicode_edit_list.h"
#include "windows/edit_list_gump.h"
#include "windows/macro_editor.h"
#include "windows/picture_windows.h"
#include "data/player_lists.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "data/skill_names.h"
#include "gfx/colour_tables.h"
#include "windows/translation_client.h"
#include "gump/gump_factory.h"
#include "fixtures/sample_options_art.h"
#include "support/recording_notices.h"
#include "windows_test_support.h"

#include "text/ascii_font.h"
#include "text/unicode_font.h"
#include "windows/spell_table.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::u16string>;

OptionsLayout parseEntries(const Entries& entries)
{
    return parseOptionsLayout([&entries](int32_t index) -> std::optional<std::u16string> {
        if (index < 0 || size_t(index) >= entries.size())
            return std::nullopt;
        return entries[size_t(index)];
    });
}

std::vector<std::string> keysOf(const OptionsLayout& layout)
{
    std::vector<std::string> keys;
    for (const std::unique_ptr<OptionItem>& row : layout.rows) {
        std::string key;
        for (const char16_t* unit = row->key().c_str(); unit && *unit; ++unit)
            key.push_back(char(*unit));
        keys.push_back(std::to_string(row->tab()) + ":" + key);
    }
    return keys;
}

struct LayoutCase {
    const char* name;
    Entries entries;
    std::vector<std::string> keys;
};

class OptionsLayoutTable : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(OptionsLayoutTable, TheLayoutGivesItsRows)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(keysOf(parseEntries(c.entries)), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Language, OptionsLayoutTable,
    ::testing::Values(
        LayoutCase { "RowsOfTwoTabs",
            { u"notice", u"##", u"#TAB0", u"General", u"text", u"Run", u"#CHECKBOX%AlwaysRun", u"Volume",
                u"#SLIDER[0-255]%SoundVol", u"##", u"#TAB7", u"Seven", u"text", u"Size",
                u"#RADIO[640x480|800x600]%GamePlayWindowSize", u"Font", u"#UNIFONT%ChatFont", u"Label", u"#DUMMY" },
            { "0:AlwaysRun", "0:SoundVol", "7:GamePlayWindowSize", "7:ChatFont", "7:" } },
        LayoutCase { "ARowBeforeAnyTab", { u"notice", u"Run", u"#CHECKBOX%AlwaysRun", u"##", u"#TAB0", u"t", u"x" }, {} },
        LayoutCase { "ALetterTabEndsTheLayout",
            { u"notice", u"##", u"#TAB1", u"t", u"x", u"Run", u"#CHECKBOX%AlwaysRun", u"##", u"#TABA", u"t", u"x",
                u"Steps", u"#CHECKBOX%Footsteps" },
            { "1:AlwaysRun" } },
        LayoutCase { "NineIsTheFilterTab", { u"n", u"##", u"#TAB9", u"t", u"x", u"Lock", u"#CHECKBOX%FilterPWOn" },
            { "9:FilterPWOn" } },
        // A key that begins with '%' is written with two.
        LayoutCase { "APercentKeyAndUnknownKeys",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Speech", u"#HUE%%SpeechHue", u"Nothing", u"#CHECKBOX%NoSuchKey",
                u"Tint", u"#COLOR%NoSuchColour", u"Run", u"#CHECKBOX%AlwaysRun" },
            { "0:%SpeechHue", "0:AlwaysRun" } },
        LayoutCase { "AnUnknownSpecEndsTheLayout",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Run", u"#CHECKBOX%AlwaysRun", u"What", u"#KNOB%SoundVol",
                u"Steps", u"#CHECKBOX%Footsteps" },
            { "0:AlwaysRun" } },
        LayoutCase { "ARadioWithoutChoices",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Run", u"#CHECKBOX%AlwaysRun", u"Size", u"#RADIO[]%Language",
                u"Steps", u"#CHECKBOX%Footsteps" },
            { "0:AlwaysRun" } },
        LayoutCase { "ARadioOfThirteenChoices",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Size", u"#RADIO[a|b|c|d|e|f|g|h|i|j|k|l|m]%Language", u"Run",
                u"#CHECKBOX%AlwaysRun" },
            {} },
        LayoutCase { "ASliderWithoutWidth",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Volume", u"#SLIDER[5-5]%SoundVol", u"Run", u"#CHECKBOX%AlwaysRun" },
            {} },
        LayoutCase { "AMissingSpecOrHeader", { u"n", u"##", u"#TAB0", u"t" }, {} },
        // Bounds past 32 bits are refused, not wrapped round to a range.
        LayoutCase { "ASliderMaximumPastThirtyTwoBits",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Steps", u"#CHECKBOX%Footsteps", u"Volume",
                u"#SLIDER[0-4294967306]%SoundVol", u"Run", u"#CHECKBOX%AlwaysRun" },
            { "0:Footsteps" } },
        LayoutCase { "ASliderMinimumPastThirtyTwoBits",
            { u"n", u"##", u"#TAB0", u"t", u"x", u"Volume", u"#SLIDER[4294967296-9]%SoundVol", u"Run",
                u"#CHECKBOX%AlwaysRun" },
            {} }),
    [](const ::testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

// A layout of tab 0 with a check box, a slider from 5 to 20 and twenty
// dummy-sized check boxes to scroll, and tab 9 with the filter's lock.
Entries windowEntries()
{
    Entries entries { u"Restart to see it.", u"##", u"#TAB0", u"General", u"The first tab.", u"Always run",
        u"#CHECKBOX%AlwaysRun", u"Tips delay", u"#SLIDER[5-20]%BarkTimeModifier" };
    for (int i = 0; i < 20; ++i) {
        entries.push_back(u"Footsteps");
        entries.push_back(u"#CHECKBOX%Footsteps");
    }
    for (const char16_t* line : { u"##", u"#TAB9", u"Filter", u"Words", u"Lock", u"#CHECKBOX%FilterPWOn" })
        entries.push_back(line);
    return entries;
}

// The game's ASCII fonts draw the Latin-1 letters (codes 160 to 255), the
// test faces only printable ASCII: while it lives, the entries' font draws
// the letters the tests type with the glyph of a plain letter.
class LatinLettersInTheEntryFont {
public:
    LatinLettersInTheEntryFont()
    {
        auto& glyphs = const_cast<AsciiFont*>(asciiFont(kFont))->glyphs;
        for (int32_t code = 160; code < 256; ++code) {
            m_saved[size_t(code - 160)] = glyphs[code - kAsciiFirstCode];
            glyphs[code - kAsciiFirstCode] = glyphs['e' - kAsciiFirstCode];
        }
    }
    ~LatinLettersInTheEntryFont()
    {
        auto& glyphs = const_cast<AsciiFont*>(asciiFont(kFont))->glyphs;
        for (int32_t code = 160; code < 256; ++code)
            glyphs[code - kAsciiFirstCode] = m_saved[size_t(code - 160)];
    }
    LatinLettersInTheEntryFont(const LatinLettersInTheEntryFont&) = delete;
    LatinLettersInTheEntryFont& operator=(const LatinLettersInTheEntryFont&) = delete;

private:
    static constexpr int32_t kFont = 1;
    std::array<AsciiGlyph, 96> m_saved {};
};

class OptionsWindowTest : public windows_test::WindowDesktop {
protected:
    OptionsWindowTest()
        : m_previousSettings(installSettings(&m_settings))
    {
    }
    ~OptionsWindowTest() override
    {
        closeGump(window);
        installSettings(m_previousSettings);
        playerLists() = PlayerLists {};
    }
    OptionsGump* open()
    {
        window = new OptionsGump(parseEntries(windowEntries()));
        gumpLink(window, nullptr);
        return window;
    }
    // The refusals' message boxes.
    static void closeWaitingBoxes()
    {
        for (CGump* gump = gumpListHead(); gump;) {
            CGump* next = gump->next();
            if (gump->is(GumpKind::WaitingGump))
                closeGump(gump);
            gump = next;
        }
    }
    static std::string fileText(const std::string& name)
    {
        std::string bytes;
        readManagedFile(name, bytes, name == "vo.cfg" ? FileKind::Settings : FileKind::PlayerFile);
        return bytes;
    }
    void clickAt(CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        advance(2000);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    // A click on the entry, then the keys as the main window hands them on.
    void typeInto(CGump* entry, const std::u16string& text)
    {
        clickAt(entry, 10, 5);
        ASSERT_EQ(gumpFocus(), entry);
        for (char16_t unit : text)
            gumpFocus()->onKey(unit);
    }

    SettingsRegistry m_settings;
    SettingsRegistry* m_previousSettings;
    OptionsGump* window = nullptr;
};

// The bottom buttons row by row, each found by the hit test where its row
// puts it: its arts, and what its command does to a changed row.
TEST_F(OptionsWindowTest, EveryBottomButtonStandsWhereItsRowSaysAndDoesItsCommand)
{
    struct BottomButtonRow {
        int32_t x, up, down, hover;
        bool applied, closed;
    };
    const BottomButtonRow rows[] = {
        { 164, 243, 241, 242, false, true },
        { 258, 239, 240, 238, true, false },
        { 356, 246, 244, 245, false, false },
        { 453, 249, 248, 247, true, true },
    };
    for (const BottomButtonRow& row : rows) {
        SCOPED_TRACE(row.x);
        open();
        window->setLocation(0, 0);
        GumpHandle held(window);
        bool changed = false;
        window->tabRows()[0]->onPointer(OptionItem::kControlX + 1, OptionsGump::kRowsTop + 1, OptionsGump::kRowsTop, changed);
        ASSERT_TRUE(changed);
        const int32_t x = window->x() + row.x + 4;
        const int32_t y = window->y() + OptionsGump::kButtonY + 4;
        CGump* hit = gumpHitTest(x, y, nullptr, true);
        ASSERT_NE(hit, nullptr);
        ASSERT_TRUE(hit->is(GumpKind::Button));
        const auto* button = static_cast<Button*>(hit);
        EXPECT_EQ(button->x(), row.x);
        EXPECT_EQ(button->y(), OptionsGump::kButtonY);
        EXPECT_EQ(button->upArt(), row.up);
        EXPECT_EQ(button->downArt(), row.down);
        EXPECT_EQ(button->hoverArt(), row.hover);
        pressLeft(x, y);
        releaseLeft(x, y);
        EXPECT_EQ(m_settings.getBoolSetting(u"AlwaysRun"), row.applied ? 1 : 0);
        EXPECT_EQ(!held, row.closed);
        if (held && row.x == 356) {
            window->apply();
            EXPECT_EQ(m_settings.getBoolSetting(u"AlwaysRun"), 0) << "the tab's defaults";
        }
        if (held)
            closeGump(window);
        window = nullptr;
        m_settings.setBoolSetting(u"AlwaysRun", 0);
    }
}

// The tabs row by row: each tab with art is chosen by a click on its art and
// then shows its first art, every other tab its second; tab 2 has none.
TEST_F(OptionsWindowTest, EveryTabShowsAndTakesItsRowsArts)
{
    const std::array<std::pair<int32_t, int32_t>, 10> arts { { { 217, 218 }, { 219, 220 }, { 0, 0 }, { 223, 224 },
        { 236, 237 }, { 225, 226 }, { 227, 228 }, { 229, 230 }, { 231, 232 }, { 234, 235 } } };
    open();
    window->setLocation(0, 0);
    for (int32_t tab = 0; tab < 10; ++tab) {
        int32_t x = 0, y = 0;
        ASSERT_EQ(OptionsGump::tabPlace(tab, window->width(), x, y), arts[size_t(tab)].first != 0) << tab;
        if (arts[size_t(tab)].first == 0)
            continue;
        EXPECT_EQ(x, tab < 5 ? 10 : window->width() - 57) << tab;
        EXPECT_EQ(y, 45 + 66 * (tab % 5)) << tab;
        pressLeft(x + 5, y + 30);
        releaseLeft(x + 5, y + 30);
        ASSERT_EQ(window->currentTab(), tab);
        composeAll();
        for (int32_t other = 0; other < 10; ++other) {
            int32_t ox = 0, oy = 0;
            if (!OptionsGump::tabPlace(other, window->width(), ox, oy))
                continue;
            // A point where the tab's two arts both have a pixel and differ.
            const auto [first, second] = arts[size_t(other)];
            int32_t px = -1, py = -1;
            for (int32_t sy = 0; sy < 60 && px < 0; ++sy)
                for (int32_t sx = 0; sx < 40 && px < 0; ++sx)
                    if (getGumpArtPixel(first, sx, sy) && getGumpArtPixel(second, sx, sy)
                        && getGumpArtPixel(first, sx, sy) != getGumpArtPixel(second, sx, sy))
                        px = sx, py = sy;
            ASSERT_GE(px, 0) << "tab " << other;
            const int32_t art = other == tab ? first : second;
            EXPECT_EQ(screenPixel(ox + px, oy + py), getGumpArtPixel(art, px, py)) << "tab " << tab << ", tab " << other;
        }
    }
}

// The filter page's controls row by row: each at its place, of its group,
// with its arts; the buttons and toggles do their commands when clicked.
TEST_F(OptionsWindowTest, EveryFilterPageControlStandsWhereItsRowSaysAndDoesItsCommand)
{
    open();
    window->setLocation(0, 0);
    window->selectTab(OptionsGump::kFilterTab);
    auto childAt = [this](int32_t x, int32_t y, GumpKind kind) -> CGump* {
        for (CGump* child = window->firstChild(); child; child = child->next())
            if (child->x() == x && child->y() == y && child->is(kind))
                return child;
        return nullptr;
    };
    auto click = [this](int32_t x, int32_t y) {
        pressLeft(window->x() + x, window->y() + y);
        releaseLeft(window->x() + x, window->y() + y);
    };
    // The entries, the lists and the picture.
    EXPECT_EQ(window->passwordEntry()->x(), 132);
    EXPECT_EQ(window->passwordEntry()->y(), 270);
    EXPECT_EQ(window->passwordEntry()->group(), 9);
    EXPECT_EQ(window->ignoreList()->x(), 291);
    EXPECT_EQ(window->ignoreList()->y(), 141);
    EXPECT_EQ(window->ignoreList()->group(), 9);
    EXPECT_EQ(window->wordsPicture()->x(), 132);
    EXPECT_EQ(window->wordsPicture()->y(), 160);
    EXPECT_EQ(window->wordsPicture()->group(), 9);
    EXPECT_EQ(window->wordList()->x(), 122);
    EXPECT_EQ(window->wordList()->y(), 141);
    EXPECT_EQ(window->wordList()->group(), 99);
    for (int32_t which : { 0, 1 }) {
        EXPECT_EQ(window->newPasswordEntry(which)->x(), which ? 212 : 213);
        EXPECT_EQ(window->newPasswordEntry(which)->y(), which ? 193 : 145);
        EXPECT_EQ(window->newPasswordEntry(which)->group(), 50);
    }
    // The toggles: commands 6 and 7.
    for (const auto& [y, lock] : { std::pair { 110, false }, std::pair { 242, true } }) {
        SCOPED_TRACE(y);
        auto* toggle = static_cast<ToggleControl*>(childAt(128, y, GumpKind::ToggleControl));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->group(), 9);
        EXPECT_EQ(toggle->uncheckedArt(), 2151);
        EXPECT_EQ(toggle->checkedArt(), 2153);
        EXPECT_EQ(toggle->hoverArt(), 2152);
        const bool before = lock ? window->filterLockOn() : window->obscenityFilterOn();
        click(128 + 3, y + 3);
        EXPECT_NE(lock ? window->filterLockOn() : window->obscenityFilterOn(), before);
        if (lock)
            click(128 + 3, y + 3);
    }
    // The buttons: 3 shows the password view, 4 leaves it, 5 takes the new password.
    struct FilterButtonRow {
        int32_t x, y, up, down, hover;
        uint8_t group;
    };
    const FilterButtonRow buttons[] = { { 300, 242, 2472, 2473, 2474, 9 }, { 234, 227, 2455, 2454, 2453, 50 },
        { 305, 226, 2450, 2451, 2452, 50 } };
    for (const FilterButtonRow& row : buttons) {
        auto* button = static_cast<Button*>(childAt(row.x, row.y, GumpKind::Button));
        ASSERT_NE(button, nullptr) << row.x;
        EXPECT_EQ(button->upArt(), row.up);
        EXPECT_EQ(button->downArt(), row.down);
        EXPECT_EQ(button->hoverArt(), row.hover);
        EXPECT_EQ(button->group(), row.group);
    }
    click(300 + 3, 242 + 3);
    EXPECT_EQ(window->group(), 50) << "command 3";
    click(234 + 3, 227 + 3);
    EXPECT_EQ(window->group(), 9) << "command 4";
    click(300 + 3, 242 + 3);
    for (int32_t which : { 0, 1 })
        window->newPasswordEntry(which)->setNarrowText("sesame");
    click(305 + 3, 226 + 3);
    EXPECT_EQ(window->group(), 9) << "command 5";
    EXPECT_EQ(window->filterPassword(), "sesame");
    // The word list's button: command 2 puts the list in the picture's place.
    click(122 + 40, 141 + 60);
    EXPECT_EQ(window->wordList()->group(), 9) << "command 2";
    EXPECT_EQ(window->wordsPicture()->group(), 99);
}

// The row classes row by row: the class each prefix makes, its height over
// its label's in the window's text state, and what a press on its control
// answers (whether the row keeps the drags) and changes.
TEST_F(OptionsWindowTest, EveryRowClassHasItsRowsPrefixHeightAndPress)
{
    const std::u16string label = u"A label of one line";
    OptionsLayout layout = parseEntries({ u"n", u"##", u"#TAB0", u"t", u"x", label, u"#CHECKBOX%AlwaysRun", label,
        u"#COLOR%ChatColorSystemMessage", label, u"#HUE%%SpeechHue", label, u"#RADIO[one|two|three]%Language", label,
        u"#UNIFONT%ChatFont", label, u"#SLIDER[5-20]%BarkTimeModifier", label, u"#DUMMY" });
    ASSERT_EQ(layout.rows.size(), 7u);
    const int32_t font = getUnicodeFont();
    const int32_t blank = getSpaceWidth();
    const bool tight = getUnicodeTightFlag();
    selectUnicodeFont(0);
    setSpaceWidth(6);
    setUnicodeTightFlag(false);
    const int32_t labelHeight = layout.rows[0]->height() - 1;
    ASSERT_GT(labelHeight, 0);
    struct RowClassRow {
        const char* prefix;
        int32_t extra;
        bool colour;
        // A press at this point of the row (its top at 0) and its answer.
        int32_t x, y;
        bool keeps;
    };
    const RowClassRow rows[] = {
        { "#CHECKBOX", 1, false, 72, 2, false },
        { "#COLOR", 1, true, 72, 2, false },
        { "#HUE", 1, true, 72, 2, false },
        { "#RADIO", 25 * 3 + 1, false, 72, labelHeight + 25 * 3 + 1 - (25 * 3 + 1) + 30, true },
        { "#UNIFONT", 76, false, 72, labelHeight + 76 - 76 + 30, true },
        { "#SLIDER", 21, false, 500, labelHeight + 10, true },
        { "#DUMMY", 0, false, 72, 0, false },
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].prefix);
        OptionItem& row = *layout.rows[i];
        EXPECT_EQ(row.height(), i == 6 ? 0 : labelHeight + rows[i].extra);
        EXPECT_EQ(row.isColour(), rows[i].colour);
        if (rows[i].colour)
            continue; // the window's press on a swatch opens the picker: below
        bool changed = false;
        EXPECT_EQ(row.onPointer(rows[i].x, rows[i].y, 0, changed), rows[i].keeps);
        EXPECT_EQ(changed, i == 0 || i == 3 || i == 4 || i == 5) << "the press changes the value";
    }
    selectUnicodeFont(font);
    setSpaceWidth(blank);
    setUnicodeTightFlag(tight);
    // A colour row pressed in the window opens the hue picker, and the row
    // takes no drags.
    window = new OptionsGump(parseEntries({ u"n", u"##", u"#TAB0", u"t", u"x", label, u"#COLOR%ChatColorSystemMessage" }));
    gumpLink(window, nullptr);
    window->setLocation(0, 0);
    pressLeft(OptionItem::kControlX + 2, OptionsGump::kRowsTop + 2);
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::HuePicker), 1);
    releaseLeft(OptionItem::kControlX + 2, OptionsGump::kRowsTop + 2);
}

TEST_F(OptionsWindowTest, TheSliderPinsAtBothEndsOfItsTrack)
{
    open();
    OptionItem* slider = window->tabRows()[1];
    bool changed = false;
    slider->onPointer(-40, 0, 0, changed);
    slider->apply();
    EXPECT_EQ(m_settings.getIntSetting(u"BarkTimeModifier"), 5);
    slider->onPointer(5000, 0, 0, changed);
    EXPECT_TRUE(changed);
    slider->apply();
    EXPECT_EQ(m_settings.getIntSetting(u"BarkTimeModifier"), 20);
}

TEST_F(OptionsWindowTest, ChangesWaitForApplyAndDefaultsPutTheTabBack)
{
    open();
    OptionItem* run = window->tabRows()[0];
    bool changed = false;
    run->onPointer(OptionItem::kControlX + 1, OptionsGump::kRowsTop + 1, OptionsGump::kRowsTop, changed);
    ASSERT_TRUE(changed);
    EXPECT_EQ(m_settings.getBoolSetting(u"AlwaysRun"), 0);
    window->onCommand(OptionsGump::kApplyCommand);
    EXPECT_EQ(m_settings.getBoolSetting(u"AlwaysRun"), 1);
    window->onCommand(OptionsGump::kDefaultsCommand);
    window->apply();
    EXPECT_EQ(m_settings.getBoolSetting(u"AlwaysRun"), 0);
}

TEST_F(OptionsWindowTest, ScrollingReachesTheLastRowAndTabTwoIsNeverSelected)
{
    open();
    EXPECT_EQ(window->rowCount(), 21);
    for (int i = 0; i < 40; ++i)
        window->onScrollArrow(1, nullptr);
    EXPECT_EQ(window->firstVisibleRow(), 21);
    window->onScrollArrow(0, nullptr);
    EXPECT_EQ(window->firstVisibleRow(), 20);
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(OptionsGump::tabPlace(2, window->width(), x, y));
    EXPECT_TRUE(OptionsGump::tabPlace(9, window->width(), x, y));
    window->selectTab(OptionsGump::kFilterTab);
    EXPECT_EQ(window->group(), OptionsGump::kFilterTab);
    EXPECT_EQ(window->rowCount(), 0);
    window->selectTab(0);
    EXPECT_EQ(window->group(), 0);
}

TEST_F(OptionsWindowTest, OkayWithoutChangesWritesEveryOutputAndClosesTheWindow)
{
    // Both lists full: every name and word held comes back.
    playerLists().filterWords = { u"drat", std::u16string(40, u'x') };
    while (playerLists().filterWords.size() < kMaxFilterWords)
        playerLists().filterWords.push_back(u"w" + std::u16string(1, char16_t(u'0' + playerLists().filterWords.size() % 10)));
    for (size_t i = 0; i < kMaxIgnoreEntries; ++i) {
        IgnoreEntry entry;
        entry.name[0] = char('A' + i);
        entry.serial = uint32_t(i + 1);
        playerLists().ignore.push_back(entry);
    }
    const std::vector<std::u16string> words = playerLists().filterWords;
    open();
    window->onCommand(OptionsGump::kOkayCommand);
    window = nullptr;
    EXPECT_EQ(openOptionsWindow(), nullptr);
    EXPECT_NE(fileText("vo.cfg").find("FilterPWOn=no"), std::string::npos);
    EXPECT_NE(fileText("vo.cfg").find("ObscenityFilter="), std::string::npos);
    std::string unused;
    EXPECT_TRUE(readManagedFile("macros.txt", unused, FileKind::Macros));
    EXPECT_TRUE(readManagedFile("ignore.lst", unused, FileKind::PlayerFile));
    EXPECT_TRUE(readManagedFile("vobscene.lst", unused, FileKind::PlayerFile));
    // A word keeps room for its terminator in its 30-unit slot.
    ASSERT_EQ(playerLists().filterWords.size(), kMaxFilterWords);
    EXPECT_EQ(playerLists().filterWords[1].size(), OptionsGump::kMaxWordLength);
    EXPECT_EQ(playerLists().filterWords.back(), words.back());
    ASSERT_EQ(playerLists().ignore.size(), kMaxIgnoreEntries);
    EXPECT_EQ(playerLists().ignore.back().name[0], char('A' + kMaxIgnoreEntries - 1));
    EXPECT_EQ(playerLists().ignore.back().serial, kMaxIgnoreEntries);
}

// A list file that cannot be written (a folder stands where it goes) is
// left as it was, and Apply tells the player so, as every failed save does.
TEST_F(OptionsWindowTest, ApplySaysWhichListCouldNotBeSaved)
{
    const std::vector<std::string> names = { "vobscene.lst", "ignore.lst" };
    std::vector<std::string> folders;
    for (const std::string& name : names) {
        const std::optional<std::string> path = managedRealPath(name, true);
        ASSERT_TRUE(path);
        std::filesystem::remove(*path);
        std::filesystem::create_directory(*path);
        folders.push_back(*path);
    }
    open();
    Button* applyButton = nullptr;
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->id() == OptionsGump::kApplyCommand)
            applyButton = static_cast<Button*>(child);
    }
    ASSERT_NE(applyButton, nullptr);
    int32_t x = applyButton->width() / 2, y = applyButton->height() / 2;
    applyButton->localToScreen(x, y);
    test::RecordingNotices notices;
    ScopedListener<WindowNotices> listening(notices);
    testing::internal::CaptureStderr();
    pressLeft(x, y);
    releaseLeft(x, y);
    testing::internal::GetCapturedStderr();
    for (const std::string& name : names) {
        const std::string said = "Could not save " + name + "; the file was left as it was.";
        EXPECT_NE(std::find(notices.messages.begin(), notices.messages.end(), said), notices.messages.end()) << said;
    }
    for (const std::string& folder : folders)
        std::filesystem::remove(folder);
}

// A full list (a file of 120 words leaves no room for the empty entry) is
// emptied too: its last word does not stay behind.
TEST_F(OptionsWindowTest, DefaultsOnTheFilterTabEmptiesTheWordList)
{
    std::vector<std::u16string> full;
    for (int i = 0; i < 120; ++i)
        full.push_back(u"word" + std::u16string(1, char16_t(u'a' + i % 26)));
    for (const std::vector<std::u16string>& words : { std::vector<std::u16string> { u"drat", u"blast" }, full }) {
        playerLists().filterWords = words;
        open();
        window->selectTab(OptionsGump::kFilterTab);
        window->resetTabToDefaults();
        EXPECT_EQ(window->profanityWords(), std::vector<std::u16string> { std::u16string() }) << words.size();
        window->apply();
        EXPECT_TRUE(playerLists().filterWords.empty()) << words.size();
        closeGump(window);
        window = nullptr;
    }
}

// The speech hue has no fixed default: each Defaults draws a hue of the
// first thousand afresh, which Apply then writes.
TEST_F(OptionsWindowTest, DefaultsGivesTheSpeechHueANewRandomHueEachTime)
{
    m_settings.setColourSetting(u"%SpeechHue", 1500);
    window = new OptionsGump(parseEntries({ u"n", u"##", u"#TAB0", u"t", u"x", u"Speech", u"#HUE%%SpeechHue" }));
    gumpLink(window, nullptr);
    std::set<int32_t> hues;
    for (int i = 0; i < 4; ++i) {
        window->onCommand(OptionsGump::kDefaultsCommand);
        window->apply();
        const int32_t hue = m_settings.getColourSetting(u"%SpeechHue");
        EXPECT_GE(hue, 1);
        EXPECT_LE(hue, 1000);
        hues.insert(hue);
    }
    EXPECT_GT(hues.size(), 1u);
}

TEST_F(OptionsWindowTest, TheLockRefusesTheFilterPageUntilThePasswordMatches)
{
    // The password as the settings file holds it, with a Latin-1 letter, and
    // typed as the player types it.
    const LatinLettersInTheEntryFont letters;
    m_settings.setBoolSetting(u"FilterPWOn", 1);
    m_settings.setBoolSetting(u"ObscenityFilter", 1);
    std::string stored = "opens\xE9same";
    shiftScrambleText(stored);
    settingsKeyRules().applyConfigKey(ConfigKeyKind::FilterPassword, stored, true);
    open();
    window->selectTab(OptionsGump::kFilterTab);
    window->onCommand(OptionsGump::kFilterToggleCommand);
    window->onCommand(OptionsGump::kLockToggleCommand);
    window->onCommand(OptionsGump::kChangePasswordCommand);
    EXPECT_TRUE(window->obscenityFilterOn());
    EXPECT_TRUE(window->filterLockOn());
    EXPECT_EQ(window->group(), OptionsGump::kFilterTab);
    // The typed password stays after a refusal; the right one opens the page.
    closeWaitingBoxes();
    typeInto(window->passwordEntry(), u"opens\u00E9same");
    window->onCommand(OptionsGump::kFilterToggleCommand);
    EXPECT_FALSE(window->obscenityFilterOn());
    window->onCommand(OptionsGump::kChangePasswordCommand);
    EXPECT_EQ(window->group(), OptionsGump::kPasswordGroup);
    window->newPasswordEntry(0)->setNarrowText("new");
    window->newPasswordEntry(1)->setNarrowText("other");
    window->onCommand(OptionsGump::kPasswordOkCommand);
    EXPECT_EQ(window->filterPassword(), "opens\xE9same");
    window->newPasswordEntry(1)->setNarrowText("new");
    window->onCommand(OptionsGump::kPasswordOkCommand);
    EXPECT_EQ(window->filterPassword(), "new");
    EXPECT_EQ(window->group(), OptionsGump::kFilterTab);
    configValues().filterPassword.clear();
    closeWaitingBoxes();
}

// A password chosen through the password change and stored by Okay opens
// the lock again once the settings file is read back, whatever letters the
// entries took.
class StoredFilterPassword : public OptionsWindowTest, public testing::WithParamInterface<const char16_t*> { };

TEST_P(StoredFilterPassword, OpensTheLockAfterTheFileIsRead)
{
    const LatinLettersInTheEntryFont letters;
    const std::u16string typed = GetParam();
    auto clickCommand = [this](int32_t command) {
        for (CGump* child = window->firstChild(); child; child = child->next()) {
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->id() == command && child->isShown())
                return clickAt(child, child->width() / 2, child->height() / 2);
        }
        ADD_FAILURE() << "no button " << command;
    };
    open();
    window->setLocation(0, 0);
    int32_t tabX = 0, tabY = 0;
    OptionsGump::tabPlace(OptionsGump::kFilterTab, window->width(), tabX, tabY);
    clickAt(window, tabX + 5, tabY + 30);
    clickCommand(OptionsGump::kChangePasswordCommand);
    ASSERT_EQ(window->group(), OptionsGump::kPasswordGroup);
    typeInto(window->newPasswordEntry(0), typed);
    typeInto(window->newPasswordEntry(1), typed);
    clickCommand(OptionsGump::kPasswordOkCommand);
    ASSERT_EQ(window->filterPassword().size(), typed.size());
    clickAt(window, 128 + 5, 242 + 5);
    ASSERT_TRUE(window->filterLockOn());
    clickCommand(OptionsGump::kOkayCommand);
    window = nullptr;
    // The next start reads the line Okay wrote.
    std::string line;
    ASSERT_TRUE(lookupConfigValue(ConfigKeyKind::FilterPassword, line));
    configValues().filterPassword.clear();
    settingsKeyRules().applyConfigKey(ConfigKeyKind::FilterPassword, line, true);

    open();
    window->selectTab(OptionsGump::kFilterTab);
    ASSERT_TRUE(window->filterLockOn());
    const bool wasOn = window->obscenityFilterOn();
    typeInto(window->passwordEntry(), typed);
    window->onCommand(OptionsGump::kFilterToggleCommand);
    EXPECT_NE(window->obscenityFilterOn(), wasOn) << "the password typed again is refused";
    configValues().filterPassword.clear();
    closeWaitingBoxes();
}

INSTANTIATE_TEST_SUITE_P(Typed, StoredFilterPassword,
    testing::Values(u"sesame", u"s\u00E9sam\u00FF", u"\u00A0~r\u00DF"),
    [](const testing::TestParamInfo<const char16_t*>& row) {
        return std::string(row.index == 0 ? "Ascii" : row.index == 1 ? "LatinLetters" : "EdgesOfBothRanges");
    });

TEST_F(OptionsWindowTest, TheWindowDrawsItsTabsAndRowsWhereTheLayoutSays)
{
    open();
    window->setLocation(0, 0);
    window->redraw();
    composeAll();
    const std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("options_window.png"), shown.data(), 640, 480, 640);
    // Independent of the golden: the current tab's art at its place, the
    // other's art at its own, the first row's check box at (70, 104).
    const auto artAt = [this](int32_t art, int32_t x, int32_t y, int32_t dx, int32_t dy) {
        return screenPixel(x + dx, y + dy) == getGumpArtPixel(art, dx, dy);
    };
    EXPECT_TRUE(artAt(217, 10, 45, 3, 3));
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(OptionsGump::tabPlace(9, window->width(), x, y));
    EXPECT_TRUE(artAt(235, x, y, 3, 3));
    EXPECT_TRUE(artAt(210, OptionItem::kControlX, OptionsGump::kRowsTop, 2, 2));
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0x6ed04b8512e527a1ull) << std::hex << hash;
}

using windows_test::ScopedGumpArt565;

TEST_F(OptionsWindowTest, TheSwatchIsDrawnInTheScreensFormAsTheArtIs)
{
    constexpr uint16_t kGreen555 = 0x03E0;
    m_settings.setColourSetting(u"ChatColorSystemMessage", kGreen555);
    ScopedGumpArt565 form565;
    window = new OptionsGump(
        parseEntries({ u"n", u"##", u"#TAB0", u"t", u"x", u"Tint", u"#COLOR%ChatColorSystemMessage" }));
    gumpLink(window, nullptr);
    window->setLocation(0, 0);
    window->redraw();
    composeAll();
    // The middle of the swatch's frame, at (70, 104) in the window.
    EXPECT_EQ(screenPixel(OptionItem::kControlX + 8, OptionsGump::kRowsTop + 8), convert555To565(kGreen555) | 1);
}

// The window's words (the tab's title and text, the rows' labels and
// values, the macro and filter pages' fixed labels) are given in a 5-5-5
// colour; on a 5-6-5 screen (the form the Use565 setting switches text and
// art to) every tab shows every pixel in that form.
TEST_F(OptionsWindowTest, EveryTabShowsInTheScreensPixelForm)
{
    const Entries entries { u"n", u"##", u"#TAB0", u"General", u"The first tab.", u"Always run",
        u"#CHECKBOX%AlwaysRun", u"Tips delay", u"#SLIDER[5-20]%BarkTimeModifier", u"Size",
        u"#RADIO[640x480|800x600]%GamePlayWindowSize", u"Font", u"#UNIFONT%ChatFont", u"Tint",
        u"#COLOR%ChatColorSystemMessage", u"##", u"#TAB4", u"Macros", u"Keys.", u"Key", u"#DUMMY", u"Shift",
        u"#DUMMY", u"##", u"#TAB9", u"Filter", u"Words.", u"Lock", u"#CHECKBOX%FilterPWOn" };
    const int32_t tabs[] = { 0, OptionsGump::kMacroTab, OptionsGump::kFilterTab };
    std::vector<uint16_t> shown[2][3];
    fillWorld();
    composeAll();
    const std::vector<uint16_t> empty = screenPicture();
    for (bool is565 : { false, true }) {
        windows_test::ScopedPixelForm form(is565);
        window = new OptionsGump(parseEntries(entries));
        gumpLink(window, nullptr);
        window->setLocation(0, 0);
        for (size_t i = 0; i < std::size(tabs); ++i) {
            int32_t x = 0;
            int32_t y = 0;
            ASSERT_TRUE(OptionsGump::tabPlace(tabs[i], window->width(), x, y));
            pressLeft(x + 3, y + 3);
            releaseLeft(x + 3, y + 3);
            ASSERT_EQ(window->currentTab(), tabs[i]);
            composeAll();
            shown[is565][i] = screenPicture();
        }
        closeGump(window);
        window = nullptr;
        fillWorld();
    }
    for (size_t i = 0; i < std::size(tabs); ++i)
        EXPECT_EQ(windows_test::pixelsOffThe565Form(empty, shown[0][i], shown[1][i]), 0) << "tab " << tabs[i];
}

TEST_F(OptionsWindowTest, OkayTellsTheTranslationClientItsAutomaticModeFromTheWrittenValue)
{
    // The program's translation settings, for the test's duration.
    struct KeptSettings {
        TranslationSettingsService* previous = installedServiceSlot<TranslationSettingsService>();
        ~KeptSettings() { installTranslationSettings(previous); }
    } kept;
    installTranslationSettingsService();
    translationClient().setAutomatic(false);
    ASSERT_EQ(m_settings.getBoolSettingDefault(u"TranslationServerAutomatic"), 1);
    m_settings.setBoolSetting(u"TranslationServerAutomatic", 1);
    window = new OptionsGump(
        parseEntries({ u"n", u"##", u"#TAB0", u"t", u"x", u"Translate", u"#CHECKBOX%TranslationServerAutomatic" }));
    gumpLink(window, nullptr);
    window->setLocation(0, 0);
    const auto click = [this](int32_t x, int32_t y) {
        pressLeft(x, y);
        releaseLeft(x, y);
    };
    // The box unticked differs from the default: the mode is on.
    click(OptionItem::kControlX + 2, OptionsGump::kRowsTop + 2);
    click(258 + 5, OptionsGump::kButtonY + 5);
    EXPECT_EQ(m_settings.getBoolSetting(u"TranslationServerAutomatic"), 0);
    EXPECT_TRUE(translationClient().isAutomatic());
    // Ticked again, as the default: off.
    click(OptionItem::kControlX + 2, OptionsGump::kRowsTop + 2);
    click(453 + 5, OptionsGump::kButtonY + 5);
    window = nullptr;
    EXPECT_EQ(m_settings.getBoolSetting(u"TranslationServerAutomatic"), 1);
    EXPECT_FALSE(translationClient().isAutomatic());
}

TEST(MacroEditorChoices, CommandIsNeverOfferedAndNoneEndsTheList)
{
    const std::vector<macro_editor::Choice> choices = macro_editor::actionChoices();
    ASSERT_EQ(choices.size(), size_t(macro::kActionCount));
    for (const macro_editor::Choice& choice : choices)
        EXPECT_NE(choice.name, "Command");
    EXPECT_EQ(choices.back().number, macro_editor::kNoneChoice);
    EXPECT_EQ(macro_editor::actionLabel(77), "77 missing name");
    EXPECT_EQ(macro_editor::argumentChoices(macro::kMinimize).size(), 14u);
    EXPECT_EQ(macro_editor::argumentChoices(macro::kOpen).size(), 20u);
}

// The argument kinds of the actions row by row: the field each action's row
// gets (a text, a choice or none), and the choices of the listed actions.
TEST_F(OptionsWindowTest, EveryActionsRowGetsTheArgumentFieldAndChoicesItsRowSays)
{
    using Choices = std::vector<std::pair<int32_t, std::string>>;
    const Choices walk { { 0, "NW (top)" }, { 1, "N (topright)" }, { 2, "NE (right)" }, { 3, "E (bottomright)" },
        { 4, "SE (bottom)" }, { 5, "S (bottomleft)" }, { 6, "SW (left)" }, { 7, "W (topleft)" } };
    const Choices open { { 0, "Configuration" }, { 1, "Paperdoll" }, { 2, "Status" }, { 3, "Journal" },
        { 4, "Skills" }, { 5, "MageSpellbook" }, { 6, "Chat" }, { 7, "Backpack" }, { 8, "Overview" }, { 9, "Mail" },
        { 10, "PartyManifest" }, { 11, "PartyChat" }, { 12, "NecroSpellbook" }, { 13, "PaladinSpellbook" },
        { 14, "CombatBook" }, { 15, "BushidoSpellbook" }, { 16, "NinjitsuSpellbook" }, { 17, "Guild" },
        { 18, "SpellWeavingSpellbook" }, { 19, "QuestLog" } };
    Choices minimise;
    for (const auto& choice : open)
        if (choice.first < 8 || (choice.first > 11 && choice.first != 17 && choice.first != 19))
            minimise.push_back(choice);
    const Choices arm { { 1, "Left Hand" }, { 2, "Right Hand" } };
    const Choices virtue { { 1, "Honor" }, { 2, "Sacrifice" }, { 3, "Valor" } };
    // The spell table behind the macros' names, as start-up wires it.
    struct TableSpellNames final : macro::SpellNames {
        int32_t spellCount() override { return ::spellCount(); }
        int32_t spellIdByIndex(int32_t index) override { return ::spellIdByIndex(index); }
        std::string spellName(int32_t spell) override { return std::string(::spellName(spell)); }
    } spellNames;
    macro::SpellNames* previousNames = installService<macro::SpellNames>(&spellNames);
    initSpellTables();
    Choices spells;
    for (int32_t i = 0; i < spellCount(); ++i)
        spells.push_back({ spellIdByIndex(i), std::string(spellName(spellIdByIndex(i))) });
    ASSERT_EQ(spells.size(), 120u);
    Choices skills;
    loadSkillNames();
    const SkillNameTable& names = skillNameTable();
    for (int32_t i = 0; i < names.count; ++i) {
        const int32_t skill = names.alphabetical[size_t(i)];
        if (names.usable[size_t(skill)] & 1)
            skills.push_back({ skill, std::string(names.nameOf(skill)) });
    }
    ASSERT_FALSE(skills.empty());
    enum class Field { Text, Choice, None };
    for (int32_t action = 1; action <= 49; ++action) {
        SCOPED_TRACE(action);
        Field field = Field::None;
        const Choices* expected = nullptr;
        switch (action) {
        case 1: case 2: case 3: case 4: case 28: case 30: case 38: case 39:
            field = Field::Text;
            break;
        case 5: field = Field::Choice, expected = &walk; break;
        case 8: case 9: field = Field::Choice, expected = &open; break;
        case 10: case 11: field = Field::Choice, expected = &minimise; break;
        case 13: field = Field::Choice, expected = &skills; break;
        case 15: field = Field::Choice, expected = &spells; break;
        case 24: field = Field::Choice, expected = &arm; break;
        case 49: field = Field::Choice, expected = &virtue; break;
        default: break;
        }
        macro::MacroAction made;
        made.action = action;
        auto* row = new MacroCmdGump(0, 0, made);
        gumpLink(row, nullptr);
        EXPECT_EQ(row->textField() != nullptr, field == Field::Text);
        EXPECT_EQ(row->choiceField() != nullptr, field == Field::Choice);
        closeGump(row);
        Choices offered;
        for (const macro_editor::Choice& choice : macro_editor::argumentChoices(action))
            offered.push_back({ choice.number, choice.name });
        EXPECT_EQ(offered, expected ? *expected : Choices {});
    }
    installService<macro::SpellNames>(previousNames);
}

class MacroPageTest : public OptionsWindowTest {
protected:
    ~MacroPageTest() override { macro::freeMacros(); }
    static macro::MacroRecord record(uint16_t virtualKey, int32_t actions)
    {
        macro::MacroRecord r;
        r.virtualKey = virtualKey;
        r.keyData = uint32_t(macro::scanCodeForVirtualKey(virtualKey)) << 16;
        for (int32_t i = 0; i < actions; ++i) {
            r.actions[size_t(i)].action = macro::kSay;
            r.actions[size_t(i)].text = u"line " + std::u16string(1, char16_t(u'0' + i));
        }
        r.count = actions;
        return r;
    }
    std::vector<int32_t> rowActions() const
    {
        std::vector<int32_t> actions;
        for (const MacroCmdGump* row : window->actionList()->rows())
            actions.push_back(row->action());
        return actions;
    }
};

TEST_F(MacroPageTest, TheListKeepsAnEmptyRowBelowFewerThanTenActions)
{
    macro::macroList().replace({ record(0x70, 10), record(0x71, 9) });
    open();
    window->selectTab(OptionsGump::kMacroTab);
    // Ten actions: ten rows and no empty one.
    EXPECT_EQ(rowActions().size(), 10u);
    EXPECT_NE(rowActions().back(), macro::kNone);
    MacroCmdGump* first = window->actionList()->rows().front();
    first->choose(first->actionField(), macro_editor::kNoneChoice);
    EXPECT_EQ(rowActions().size(), 10u);
    EXPECT_EQ(rowActions().back(), macro::kNone);
    EXPECT_EQ(window->workingMacros()[0].count, 9);

    // Nine actions and the empty row; removing one leaves two empty rows.
    window->onCommand(OptionsGump::kNextMacroCommand);
    ASSERT_EQ(rowActions().size(), 10u);
    first = window->actionList()->rows().front();
    first->choose(first->actionField(), macro_editor::kNoneChoice);
    ASSERT_EQ(rowActions().size(), 10u);
    EXPECT_EQ(rowActions()[8], macro::kNone);
    EXPECT_EQ(rowActions()[9], macro::kNone);
    EXPECT_EQ(window->workingMacros()[1].count, 8);

    // "(NONE)" on the last, empty row gives it back.
    MacroCmdGump* last = window->actionList()->rows().back();
    last->choose(last->actionField(), macro_editor::kNoneChoice);
    EXPECT_EQ(rowActions().back(), macro::kNone);
}

// A UseSkill action naming a skill the list does not offer shows the next
// skill the list does, and holds it: when the player edits the macro, the
// action kept is the skill the row showed.
TEST_F(MacroPageTest, AUseSkillRowHoldsTheSkillItShows)
{
    const SkillNameTable savedSkills = skillNameTable();
    skillNameTable() = SkillNameTable {};
    skillNameTable().setSkill(0, 1, "Alchemy");
    skillNameTable().setSkill(1, 0, "Anatomy");
    skillNameTable().setSkill(2, 1, "Begging");
    skillNameTable().sortIndex();
    macro::MacroRecord useAnatomy = record(0x70, 1);
    useAnatomy.actions[0] = { macro::kUseSkill, 1, u"" };
    macro::macroList().replace({ useAnatomy });
    open();
    window->selectTab(OptionsGump::kMacroTab);
    ASSERT_EQ(window->actionList()->rows().size(), 2u);
    EXPECT_EQ(window->actionList()->rows()[0]->choiceField()->narrowText(), "Begging");

    // "Say" pressed, dragged to and released in the empty row's action list.
    InputControl* empty = window->actionList()->rows()[1]->actionField();
    int32_t x = 5, y = 5;
    empty->localToScreen(x, y);
    pressLeft(x, y);
    CGump* list = capture();
    ASSERT_TRUE(isValidGump(list) && list->is(GumpKind::ListBox));
    const ScreenRect rect = list->screenRect();
    for (y = rect.top; y < rect.bottom && static_cast<ListBoxControl*>(list)->highlighted() != 0; ++y)
        pointAt(rect.left + 10, y);
    releaseLeft(rect.left + 10, y);
    ASSERT_EQ(rowActions(), (std::vector<int32_t> { macro::kUseSkill, macro::kSay, macro::kNone }));
    EXPECT_EQ(window->workingMacros()[0].actions[0].argument, 2);
    skillNameTable() = savedSkills;
}

TEST_F(MacroPageTest, TheArrowsMoveTheRowsAWholeRowAndHideAtEitherEnd)
{
    macro::macroList().replace({ record(0x70, 4), record(0x71, 3) });
    open();
    window->selectTab(OptionsGump::kMacroTab);
    MacroListGump* list = window->actionList();
    ASSERT_EQ(list->rows().size(), 5u);
    // The shown rows (by index) and the arrows after each press; the list
    // is 70 high and shows two rows.
    struct Step {
        bool down;
        int32_t firstShown;
        bool upShown;
        bool downShown;
    };
    auto press = [](Button* arrow) {
        arrow->onLeftDown(0, 0);
        arrow->onLeftUp(0, 0);
    };
    auto check = [&](int32_t firstShown, bool upShown, bool downShown, const char* when) {
        for (size_t i = 0; i < list->rows().size(); ++i) {
            const MacroCmdGump* row = list->rows()[i];
            EXPECT_EQ(row->y(), 14 + (int32_t(i) - firstShown) * 26) << when << " row " << i;
            EXPECT_EQ(row->isVisible(), int32_t(i) == firstShown || int32_t(i) == firstShown + 1) << when << " row " << i;
        }
        EXPECT_EQ(list->upButton()->isVisible(), upShown) << when;
        EXPECT_EQ(list->downButton()->isVisible(), downShown) << when;
    };
    check(0, false, true, "opened");
    press(list->upButton());
    check(0, false, true, "up at the top");
    const Step steps[] = { { true, 1, true, true }, { true, 2, true, true }, { true, 3, true, true },
        { true, 4, true, false }, { true, 4, true, false }, { false, 3, true, true }, { false, 2, true, true },
        { false, 1, true, true }, { false, 0, false, true } };
    for (const Step& step : steps) {
        press(step.down ? list->downButton() : list->upButton());
        check(step.firstShown, step.upShown, step.downShown, step.down ? "down" : "up");
    }

    // Another macro starts at the top.
    press(list->downButton());
    window->onCommand(OptionsGump::kNextMacroCommand);
    check(0, false, true, "the next macro");
}

TEST_F(MacroPageTest, ANewMacroTakesAKeyAndAnActionAndApplyWritesIt)
{
    open();
    window->selectTab(OptionsGump::kMacroTab);
    ASSERT_EQ(window->workingMacros().size(), 1u);
    window->takeCapturedKey(0x72, 0x3Du << 16);
    MacroCmdGump* row = window->actionList()->rows().front();
    row->choose(row->actionField(), macro::kWalk);
    row = window->actionList()->rows().front();
    ASSERT_NE(row->choiceField(), nullptr);
    row->choose(row->choiceField(), 3);
    window->modifierToggle(2)->setChecked(true);
    window->onControlChanged(window->modifierToggle(2));
    EXPECT_EQ(rowActions(), (std::vector<int32_t> { macro::kWalk, macro::kNone }));
    window->apply();
    ASSERT_EQ(macro::macroList().macros.size(), 1u);
    const macro::MacroRecord& saved = macro::macroList().macros[0];
    EXPECT_EQ(saved.virtualKey, 0x72u);
    EXPECT_TRUE(saved.control);
    ASSERT_EQ(saved.count, 1);
    EXPECT_EQ(saved.actions[0].action, macro::kWalk);
    EXPECT_EQ(saved.actions[0].argument, 3);
    std::string bytes;
    ASSERT_TRUE(readManagedFile("macros.txt", bytes, FileKind::Macros));
    EXPECT_EQ(bytes.rfind("F3 1 0 0\r\n", 0), 0u) << bytes;

    // Deleting the only macro leaves no record: an empty key and one row.
    window->onCommand(OptionsGump::kDeleteMacroCommand);
    EXPECT_EQ(window->currentMacro(), -1);
    EXPECT_EQ(rowActions(), std::vector<int32_t> { macro::kNone });
}

// A macros file the client could not read whole (one over the 1 MiB it
// reads: an empty list) or did not understand whole (lines it passed over:
// the list holds only what it understood); pressing Okay keeps the file as
// it is and says so, whether it was the only file or the character's own
// beside a "macros.txt" that was read.
std::string oversizedMacros()
{
    std::string bytes = "F2 0 0 0\r\nSay Hail\r\n########\r\n";
    bytes.resize((1u << 20) + 1, '\n');
    return bytes;
}

// A valid macro followed by bytes that are no macro at all.
std::string macroThenNoise()
{
    std::string bytes = "F2 0 0 0\r\nSay Hail\r\n########\r\n";
    uint32_t state = 12345;
    for (int32_t i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(char(state >> 24));
    }
    return bytes;
}

// A macro with an action the client does not know, between two it does.
std::string macroWithUnknownAction()
{
    return "F2 0 0 0\r\nSay Hail\r\nJuggle Torches\r\nSay Farewell\r\n########\r\n"
           "F3 0 0 0\r\nSay Bye\r\n########\r\n";
}

struct UnreadMacrosCase {
    const char* label;
    bool characterFile;
    std::string (*contents)();
    size_t macrosRead;
};

class UnreadMacrosFile : public MacroPageTest, public testing::WithParamInterface<UnreadMacrosCase> {
protected:
    // The names and the files the test set go again: the tests after it
    // read no oversized macros file and no character's paths.
    ~UnreadMacrosFile() override
    {
        for (const std::string& path : m_written)
            std::filesystem::remove(path);
        configFiles().setAccountName(m_accountName);
        configFiles().setShardName(m_shardName);
        configFiles().setCharacterName(m_characterName);
    }
    void writeClientFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = clientFilePath(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        m_written.push_back(path);
    }
    static std::string clientFileBytes(const std::string& name)
    {
        std::ifstream in(clientFilePath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::vector<std::string> m_written;
    std::string m_accountName = configFiles().accountName();
    std::string m_shardName = configFiles().shardName();
    std::string m_characterName = configFiles().characterName();
};

TEST_P(UnreadMacrosFile, IsKeptWhenOkayIsPressed)
{
    const std::string contents = GetParam().contents();
    writeClientFile(macro::kKeyNamesFile, fixture::sampleKeyNamesFile());
    std::string name = "macros.txt";
    if (GetParam().characterFile) {
        configFiles().setAccountName("acct");
        configFiles().setShardName("Shard");
        configFiles().setCharacterName("Hero");
        name = macro::macrosPath();
        writeClientFile("macros.txt", "");
    }
    writeClientFile(name, contents);
    macro::loadMacros();
    ASSERT_EQ(macro::macroList().macros.size(), GetParam().macrosRead);
    open();
    // Okay, the last of the buttons along the bottom.
    int32_t x = 453 + 5;
    int32_t y = OptionsGump::kButtonY + 5;
    window->localToScreen(x, y);
    testing::internal::CaptureStderr();
    pressLeft(x, y);
    releaseLeft(x, y);
    const std::string said = testing::internal::GetCapturedStderr();
    window = nullptr;
    EXPECT_EQ(openOptionsWindow(), nullptr) << "Okay closed the window";
    EXPECT_TRUE(clientFileBytes(name) == contents) << "the file was written over";
    EXPECT_NE(said.find("Not saved: " + name + " could not be read whole, so it was kept as it was."),
        std::string::npos)
        << said;
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadMacrosFile,
    testing::Values(UnreadMacrosCase { "TheOnlyFile", false, oversizedMacros, 0 },
        UnreadMacrosCase { "TheCharactersOwn", true, oversizedMacros, 0 },
        UnreadMacrosCase { "AMacroThenNoise", false, macroThenNoise, 1 },
        UnreadMacrosCase { "AnUnknownAction", false, macroWithUnknownAction, 2 },
        UnreadMacrosCase { "TheCharactersOwnWithAnUnknownAction", true, macroWithUnknownAction, 2 }),
    [](const testing::TestParamInfo<UnreadMacrosCase>& row) { return std::string(row.param.label); });

// The ignore list as the filter page shows it: a row per name on the ruled
// lines of its art, then the "(new)" row.
class IgnoreListTest : public OptionsWindowTest {
protected:
    static void ignore(std::vector<std::pair<std::string, uint32_t>> names)
    {
        playerLists().ignore.clear();
        for (const auto& [name, serial] : names) {
            IgnoreEntry entry;
            std::copy(name.begin(), name.end(), entry.name.begin());
            entry.serial = serial;
            playerLists().ignore.push_back(entry);
        }
    }
    std::vector<std::string> rowTexts() const
    {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < window->ignoreList()->rowCount(); ++row)
            texts.push_back(window->ignoreList()->rowEntry(row)->narrowText());
        return texts;
    }
    static void typeInto(CGump* focused, const std::string& text)
    {
        for (char c : text)
            focused->onKey(uint32_t(uint8_t(c)));
    }
};

struct RuledLineCase {
    int32_t row;
    int32_t y;
    bool shown;
};

TEST_F(IgnoreListTest, RowsSitOnTheRuledLinesAndScrollByOne)
{
    ignore({ { "a", 1 }, { "b", 2 }, { "c", 3 }, { "d", 4 }, { "e", 5 }, { "f", 6 }, { "g", 7 } });
    open();
    window->selectTab(OptionsGump::kFilterTab);
    EditListGump* list = window->ignoreList();
    ASSERT_EQ(list->rowCount(), 8);
    // The list's art is 99 high: a row shows while it ends inside it.
    for (const RuledLineCase& c : { RuledLineCase { 0, 3, true }, RuledLineCase { 1, 20, true },
             RuledLineCase { 2, 38, true }, RuledLineCase { 3, 55, true }, RuledLineCase { 4, 73, true },
             RuledLineCase { 5, 88, false }, RuledLineCase { 6, 105, false }, RuledLineCase { 7, 122, false } }) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(list->rowEntry(c.row)->y(), c.y);
        EXPECT_EQ(list->rowEntry(c.row)->isVisible(), c.shown);
    }
    EXPECT_TRUE(list->downButton()->isVisible());
    EXPECT_FALSE(list->upButton()->isVisible());
    list->scrollDown();
    EXPECT_EQ(list->rowEntry(0)->y(), -14);
    EXPECT_FALSE(list->rowEntry(0)->isVisible());
    EXPECT_EQ(list->rowEntry(1)->y(), 3);
    EXPECT_TRUE(list->rowEntry(5)->isVisible());
    EXPECT_FALSE(list->rowEntry(6)->isVisible());
    EXPECT_TRUE(list->upButton()->isVisible());
    for (int i = 0; i < 10; ++i)
        list->scrollDown();
    EXPECT_EQ(list->firstShownIndex(), 7);
    EXPECT_FALSE(list->downButton()->isVisible());
    for (int i = 0; i < 10; ++i)
        list->scrollUp();
    EXPECT_EQ(list->firstShownIndex(), 0);
    EXPECT_FALSE(list->upButton()->isVisible());
}

// With one name held, and with nineteen, where the new row is the last
// the list can hold and no other follows it.
class IgnoreListNewRow : public IgnoreListTest, public testing::WithParamInterface<int32_t> { };

TEST_P(IgnoreListNewRow, ANameTypedIntoTheNewRowIsKeptAndAnEmptiedOneGoes)
{
    const int32_t held = GetParam();
    std::vector<std::pair<std::string, uint32_t>> names { { "Grumbler", 0x1234 } };
    for (int32_t i = 1; i < held; ++i)
        names.emplace_back("Name" + std::to_string(i), uint32_t(i));
    ignore(names);
    open();
    window->selectTab(OptionsGump::kFilterTab);
    EditListGump* list = window->ignoreList();
    std::vector<std::string> texts;
    for (const auto& name : names)
        texts.push_back(name.first);
    texts.push_back("(new)");
    EXPECT_EQ(rowTexts(), texts);
    EXPECT_EQ(list->rowEntry(0)->value(), 0x1234);

    // A press on the new row as the player gives it: the list highlights it
    // and the row takes the caret, its "(new)" gone.
    while (!list->rowEntry(held)->isVisible())
        list->scrollDown();
    int32_t x = 20;
    int32_t y = list->rowEntry(held)->y() + 5;
    list->localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    ASSERT_EQ(gumpFocus(), list->rowEntry(held));
    EXPECT_EQ(list->rowEntry(held)->narrowText(), "");
    typeInto(gumpFocus(), "Pest");
    texts.back() = "Pest";
    const bool roomLeft = held + 2 <= 20;
    if (roomLeft)
        texts.push_back("(new)");
    EXPECT_EQ(rowTexts(), texts);
    EXPECT_EQ(list->rowEntry(held)->hue(), EditListGump::kEntryHue);

    // Emptying the first name removes it; the caret goes to the row below.
    while (list->firstShownIndex() > 0)
        list->scrollUp();
    gumpReleaseFocus();
    gumpSetFocus(list->rowEntry(0));
    list->rowEntry(0)->onKey(GumpKey::kEnd);
    for (int i = 0; i < 8; ++i)
        gumpFocus()->onKey(GumpKey::kBackspace);
    texts.erase(texts.begin());
    EXPECT_EQ(rowTexts(), texts);
    EXPECT_EQ(gumpFocus(), list->rowEntry(0));
    EXPECT_EQ(list->rowEntry(0)->y(), 3);

    window->onCommand(OptionsGump::kOkayCommand);
    window = nullptr;
    if (roomLeft)
        texts.pop_back();
    ASSERT_EQ(playerLists().ignore.size(), texts.size());
    std::string expected;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_STREQ(playerLists().ignore[i].name.data(), texts[i].c_str());
        std::string record = texts[i];
        record.resize(30, '\0');
        const uint32_t serial = texts[i] == "Pest" ? 0 : uint32_t(std::stoi(texts[i].substr(4)));
        for (int shift = 0; shift < 32; shift += 8)
            record.push_back(char((serial >> shift) & 0xFF));
        expected += record;
    }
    EXPECT_EQ(fileText("ignore.lst"), expected);
}

INSTANTIATE_TEST_SUITE_P(Held, IgnoreListNewRow, testing::Values(1, 19),
    [](const testing::TestParamInfo<int32_t>& row) { return row.param == 1 ? "OneName" : "NineteenNames"; });

TEST_F(IgnoreListTest, DeleteRemovesTheHighlightedRowButNeverTheLast)
{
    ignore({ { "one", 1 }, { "two", 2 } });
    open();
    window->selectTab(OptionsGump::kFilterTab);
    EditListGump* list = window->ignoreList();
    list->onControlPressed(list->rowEntry(1));
    EXPECT_EQ(list->highlightedRow(), 1);
    EXPECT_EQ(list->rowEntry(1)->hue(), EditListGump::kHighlightHue);
    list->onKey(GumpKey::kDelete);
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "one", "(new)" }));
    list->onControlPressed(list->rowEntry(1));
    list->onKey(GumpKey::kDelete);
    EXPECT_EQ(rowTexts(), (std::vector<std::string> { "one", "" }));
    // Losing the focus gives the row its colour back.
    list->onControlPressed(list->rowEntry(0));
    gumpReleaseFocus();
    EXPECT_EQ(list->highlightedRow(), -1);
    EXPECT_EQ(list->rowEntry(0)->hue(), EditListGump::kEntryHue);
    window->apply();
    ASSERT_EQ(playerLists().ignore.size(), 1u);
    EXPECT_EQ(playerLists().ignore[0].serial, 1u);
}

TEST_F(IgnoreListTest, TheFilterPageDrawsTheRuledAreaDownToItsRows)
{
    ignore({ { "Grumbler", 7 }, { "Pest", 8 } });
    open();
    window->setLocation(0, 0);
    window->selectTab(OptionsGump::kFilterTab);
    composeAll();
    const std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("options_filter_page.png"), shown.data(), 640, 480, 640);
    // Independent of the golden: the ruled art over the list's art down to
    // 17 pixels a row (three rows) plus 9, the plain art below; the word
    // list's picture stands where the list will open.
    const EditListGump* list = window->ignoreList();
    const int32_t ruledEnd = 17 * 3 + 9;
    EXPECT_EQ(screenPixel(list->x() + 150, list->y() + ruledEnd - 1), getGumpArtPixel(2434, 150, ruledEnd - 1));
    EXPECT_EQ(screenPixel(list->x() + 150, list->y() + ruledEnd), getGumpArtPixel(2433, 150, ruledEnd));
    EXPECT_NE(getGumpArtPixel(2434, 150, ruledEnd - 1), getGumpArtPixel(2433, 150, ruledEnd - 1));
    ASSERT_NE(window->wordsPicture(), nullptr);
    EXPECT_EQ(window->wordsPicture()->group(), OptionsGump::kFilterTab);
    EXPECT_EQ(window->wordList()->group(), OptionsGump::kHiddenGroup);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0xcc99e8747e6c672dull) << std::hex << hash;
    // Opening the word list puts it in the picture's place.
    window->onCommand(OptionsGump::kEditWordsCommand);
    EXPECT_EQ(window->wordsPicture()->group(), OptionsGump::kHiddenGroup);
    EXPECT_EQ(window->wordList()->group(), OptionsGump::kFilterTab);
}

TEST_F(OptionsWindowTest, TheMacroAndFilterPagesPlaceTheirTabsLabelsAtFixedPoints)
{
    Entries entries { u"n", u"##", u"#TAB4", u"Macros", u"text" };
    for (const char16_t* label : { u"Key", u"Shift", u"Alt", u"Ctrl", u"Actions", u"Keys", u"Extra" }) {
        entries.push_back(label);
        entries.push_back(u"#DUMMY");
    }
    for (const char16_t* line : { u"##", u"#TAB9", u"Filter", u"text", u"On", u"#DUMMY", u"Ignore", u"#DUMMY",
             u"Lock", u"#CHECKBOX%FilterPWOn", u"Password", u"#DUMMY", u"Extra", u"#DUMMY" })
        entries.push_back(line);
    window = new OptionsGump(parseEntries(entries));
    gumpLink(window, nullptr);
    std::vector<std::string> places;
    for (const DumbGump* label : window->fixedLabels())
        places.push_back(std::to_string(label->group()) + "@" + std::to_string(label->x()) + ","
            + std::to_string(label->y()));
    // Four of the filter tab's five, six of the macro tab's seven.
    EXPECT_EQ(places,
        (std::vector<std::string> { "9@162,115", "9@312,115", "9@162,247", "9@332,247", "4@147,135", "4@212,163",
            "4@294,135", "4@294,163", "4@294,191", "4@147,215" }));
    // Each label holds its text in the rows' colour.
    const GumpPage& face = *window->fixedLabels()[0]->page(0);
    EXPECT_NE(std::count(face.pixels.begin(), face.pixels.end(), OptionItem::kTextColour), 0);
}

TEST_F(MacroPageTest, TheActionListScrollsARowAtATime)
{
    macro::macroList().replace({ record(0x70, 5) });
    open();
    window->selectTab(OptionsGump::kMacroTab);
    MacroListGump* list = window->actionList();
    ASSERT_EQ(list->rows().size(), 6u);
    // A 70-pixel list shows two rows.
    const auto shownRows = [list] {
        std::vector<int32_t> shown;
        for (size_t i = 0; i < list->rows().size(); ++i) {
            if (list->rows()[i]->isVisible())
                shown.push_back(int32_t(i));
        }
        return shown;
    };
    EXPECT_EQ(shownRows(), (std::vector<int32_t> { 0, 1 }));
    EXPECT_FALSE(list->upButton()->isVisible());
    EXPECT_TRUE(list->downButton()->isVisible());
    list->scrollDown();
    EXPECT_EQ(shownRows(), (std::vector<int32_t> { 1, 2 }));
    EXPECT_EQ(list->rows()[0]->y(), 14 - macro_editor::kRowHeight);
    EXPECT_TRUE(list->upButton()->isVisible());
    for (int i = 0; i < 10; ++i)
        list->scrollDown();
    // The last row reaches the top; the down arrow hides.
    EXPECT_EQ(list->rowsAbove(), 5);
    EXPECT_EQ(shownRows(), std::vector<int32_t> { 5 });
    EXPECT_FALSE(list->downButton()->isVisible());
    for (int i = 0; i < 10; ++i)
        list->scrollUp();
    EXPECT_EQ(shownRows(), (std::vector<int32_t> { 0, 1 }));
    EXPECT_FALSE(list->upButton()->isVisible());
    // Another macro starts from its first row.
    list->scrollDown();
    window->onCommand(OptionsGump::kNewMacroCommand);
    EXPECT_EQ(list->rowsAbove(), 0);
    EXPECT_FALSE(list->downButton()->isVisible());
    // A right click on a row closes the window, as on the list.
    int32_t x = list->rows()[0]->width() - 2;
    int32_t y = 2;
    list->rows()[0]->localToScreen(x, y);
    pressRight(x, y);
    releaseRight(x, y);
    EXPECT_EQ(openOptionsWindow(), nullptr);
    window = nullptr;
}

struct ChoiceLabelCase {
    int32_t action;
    int32_t argument;
    const char* shown;
};

TEST_F(OptionsWindowTest, ARowFromTheFileNamesItsChoiceOrSaysItIsMissing)
{
    for (const ChoiceLabelCase& c : { ChoiceLabelCase { macro::kWalk, 3, "E (bottomright)" },
             ChoiceLabelCase { macro::kWalk, 77, "77 missing name" }, ChoiceLabelCase { macro::kOpen, 19, "QuestLog" },
             ChoiceLabelCase { macro::kMinimize, 8, "8 missing name" },
             ChoiceLabelCase { macro::kArmDisarm, 0, "" }, ChoiceLabelCase { macro::kArmDisarm, 2, "Right Hand" },
             ChoiceLabelCase { macro::kInvokeVirtue, -4, "-4 missing name" },
             // A spell no table knows keeps its number and the file's name for it.
             ChoiceLabelCase { macro::kCastSpell, 0, "Bad Spell" } }) {
        SCOPED_TRACE(c.shown);
        macro::MacroAction action;
        action.action = c.action;
        action.argument = c.argument;
        auto* row = new MacroCmdGump(0, 0, action);
        gumpLink(row, nullptr);
        ASSERT_NE(row->choiceField(), nullptr);
        EXPECT_EQ(row->choiceField()->narrowText(), c.shown);
        EXPECT_EQ(row->toAction().argument, c.argument);
        closeGump(row);
    }
}

TEST_F(OptionsWindowTest, TheFactoryOpensTheOneWindowAndKnowsItsRecord)
{
    EXPECT_FALSE(hasOptionsWindowRecord());
    CGump* opened = gumpOpenByKind(nullptr, gump_kind::kOptions, nullptr, false, false);
    ASSERT_NE(opened, nullptr);
    window = openOptionsWindow();
    EXPECT_EQ(opened, window);
    EXPECT_TRUE(hasOptionsWindowRecord());
    EXPECT_EQ(gumpOpenByKind(nullptr, gump_kind::kOptions, nullptr, false, false), opened);
}

// Every page of the window that shows entries (the macro tab, the filter
// tab, its word list, the password change), every entry found on it by
// the hit test, and every way the page goes (each other tab, the password
// change's two buttons): the entry the player clicked gives up the keyboard
// focus as its page hides, so the keys he types next reach nothing unseen.
TEST_F(MacroPageTest, AnEntryOnAPageThatHidesLetsGoOfTheKeyboardFocus)
{
    macro::macroList().replace({ record(0x71, 1) });
    struct Page {
        const char* name;
        int32_t tab;
        int32_t buttonX, buttonY; // a button of the tab that shows the page, or 0
        std::vector<std::pair<int32_t, int32_t>> exits; // points of its own buttons that leave it
    };
    const Page pages[] = {
        { "macros", OptionsGump::kMacroTab, 0, 0, {} },
        { "filter", OptionsGump::kFilterTab, 0, 0, {} },
        { "words", OptionsGump::kFilterTab, 130, 150, {} },
        { "password", OptionsGump::kFilterTab, 305, 246, { { 240, 232 }, { 312, 230 } } },
    };
    auto click = [this](CGump* gump, int32_t x, int32_t y) {
        gump->localToScreen(x, y);
        advance(2000);
        pressLeft(x, y);
        releaseLeft(x, y);
    };
    auto reach = [&](const Page& page) {
        open();
        window->setLocation(0, 0);
        int32_t x = 0, y = 0;
        OptionsGump::tabPlace(page.tab, window->width(), x, y);
        click(window, x + 5, y + 30);
        if (page.buttonX)
            click(window, page.buttonX, page.buttonY);
    };
    auto inside = [](const CGump* gump, const CGump* outer) {
        for (; gump; gump = gump->parent())
            if (gump == outer)
                return true;
        return false;
    };
    // The entries the page shows, each as the point that focuses it.
    auto entriesOf = [&] {
        std::vector<std::pair<int32_t, int32_t>> points;
        std::vector<CGump*> walk { window };
        while (!walk.empty()) {
            CGump* gump = walk.back();
            walk.pop_back();
            for (CGump* child = gump->firstChild(); child; child = child->next())
                walk.push_back(child);
            const bool entry = gump->is(GumpKind::InputControl) || gump->is(GumpKind::UnicodeInputControl)
                || gump->is(GumpKind::EditList) || gump->is(GumpKind::UnicodeEditList);
            if (!entry || gump->width() <= 0)
                continue;
            int32_t x = std::min(10, gump->width() - 1), y = std::min(8, gump->height() - 1);
            gump->localToScreen(x, y);
            if (inside(gumpHitTest(x, y, nullptr, true), gump))
                points.emplace_back(x, y);
        }
        return points;
    };
    for (const Page& page : pages) {
        reach(page);
        const auto points = entriesOf();
        std::vector<std::pair<int32_t, int32_t>> exits = page.exits;
        for (int32_t tab = 0; tab < OptionsGump::kTabCount; ++tab) {
            int32_t x = 0, y = 0;
            if (tab != page.tab && OptionsGump::tabPlace(tab, window->width(), x, y))
                exits.emplace_back(x + 5, y + 30);
        }
        closeGump(window);
        bool anyFocused = false;
        for (const auto& [entryX, entryY] : points) {
            for (const auto& [exitX, exitY] : exits) {
                SCOPED_TRACE(std::string(page.name) + " entry at " + std::to_string(entryX) + ","
                    + std::to_string(entryY) + ", left at " + std::to_string(exitX) + "," + std::to_string(exitY));
                reach(page);
                click(window, entryX, entryY);
                CGump* focused = gumpFocus();
                if (!focused || !inside(focused, window)) {
                    closeGump(window); // a read-only entry
                    continue;
                }
                anyFocused = true;
                click(window, exitX, exitY);
                ASSERT_NE(gumpHitTest(entryX, entryY, nullptr, true), focused) << "the page still shows";
                EXPECT_FALSE(inside(gumpFocus(), focused));
                closeGump(window);
            }
        }
        EXPECT_TRUE(anyFocused) << page.name;
    }
    window = nullptr;
}

// The arrows of the ignore list and of the macro's action list, each pressed
// through the hit test at its place: the first shown row moves one step, the
// row that comes to the top moves by the list's row height (art 5031's height
// plus 1, 17, for the ignore list, 26 for the actions), rows show only while they
// fit the list, and each arrow hides at its end while the other shows.
struct ListArrowRow {
    const char* name;
    bool actions; // the macro's action list, else the ignore list
    bool down;
    int32_t fromRight; // the arrow's x is the list's width less this
    int32_t y; // from the top, or from the bottom (negative)
    int32_t art;
    int32_t scrolled; // steps down before the press
    int32_t firstAfter;
    bool upShown;
    bool downShown;
};

void PrintTo(const ListArrowRow& row, std::ostream* out) { *out << row.name; }

class ListArrows : public MacroPageTest, public testing::WithParamInterface<ListArrowRow> { };

TEST_P(ListArrows, DoWhatTheirRowSays)
{
    const ListArrowRow& row = GetParam();
    playerLists().ignore.clear();
    for (const char* name : { "Ardo", "Brel", "Cass", "Dunn", "Esk", "Fen", "Gorm" }) {
        IgnoreEntry entry;
        std::copy(name, name + std::strlen(name), entry.name.begin());
        playerLists().ignore.push_back(entry);
    }
    macro::macroList().replace({ record(0x70, 5) });
    open();
    window->selectTab(row.actions ? OptionsGump::kMacroTab : OptionsGump::kFilterTab);
    CGump* list = row.actions ? static_cast<CGump*>(window->actionList()) : window->ignoreList();
    ASSERT_NE(list, nullptr);
    std::vector<CGump*> rows;
    if (row.actions)
        rows.assign(window->actionList()->rows().begin(), window->actionList()->rows().end());
    else
        for (int32_t i = 0; i < window->ignoreList()->rowCount(); ++i)
            rows.push_back(window->ignoreList()->rowEntry(i));
    ASSERT_EQ(rows.size(), row.actions ? 6u : 8u);
    const auto firstShown = [&] {
        return row.actions ? window->actionList()->rowsAbove() : window->ignoreList()->firstShownIndex();
    };
    for (int32_t i = 0; i < row.scrolled; ++i) {
        if (row.actions)
            window->actionList()->scrollDown();
        else
            window->ignoreList()->scrollDown();
    }
    Button* up = row.actions ? window->actionList()->upButton() : window->ignoreList()->upButton();
    Button* down = row.actions ? window->actionList()->downButton() : window->ignoreList()->downButton();
    Button* arrow = row.down ? down : up;
    EXPECT_EQ(arrow->x(), list->width() - row.fromRight);
    EXPECT_EQ(arrow->y(), row.y >= 0 ? row.y : list->height() + row.y);
    EXPECT_EQ(arrow->upArt(), row.art);
    const int32_t comingUp = row.firstAfter;
    const int32_t before = rows[size_t(comingUp)]->y();

    int32_t x = arrow->x() + arrow->width() / 2;
    int32_t y = arrow->y() + arrow->height() / 2;
    list->localToScreen(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);

    EXPECT_EQ(firstShown(), row.firstAfter);
    // The ignore list's rows are art 5031's height plus 1: 17.
    const int32_t rowHeight = row.actions ? 26 : 17;
    EXPECT_EQ(rows[size_t(comingUp)]->y() - before, row.scrolled == row.firstAfter ? 0 : row.down ? -rowHeight : rowHeight);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t top = rows[i]->y();
        const bool fits = row.actions ? top > 0 && top + rowHeight < list->height()
                                      : top >= 3 && top + rowHeight <= list->height();
        EXPECT_EQ(rows[i]->isVisible(), fits) << "row " << i << " at " << top;
    }
    EXPECT_EQ(up->isVisible(), row.upShown);
    EXPECT_EQ(down->isVisible(), row.downShown);
}

INSTANTIATE_TEST_SUITE_P(MacroEditor, ListArrows,
    testing::Values(ListArrowRow { "IgnoreListUp", false, false, 14, 8, 2435, 3, 2, true, true },
        ListArrowRow { "IgnoreListUpToTheFirst", false, false, 14, 8, 2435, 1, 0, false, true },
        ListArrowRow { "IgnoreListDown", false, true, 14, -20, 2437, 0, 1, true, true },
        ListArrowRow { "IgnoreListDownToTheLast", false, true, 14, -20, 2437, 6, 7, true, false },
        ListArrowRow { "ActionListUp", true, false, 8, 4, 2435, 3, 2, true, true },
        ListArrowRow { "ActionListUpToTheFirst", true, false, 8, 4, 2435, 1, 0, false, true },
        ListArrowRow { "ActionListDown", true, true, 8, -14, 2437, 0, 1, true, true },
        ListArrowRow { "ActionListDownToTheLast", true, true, 8, -14, 2437, 4, 5, true, false }),
    [](const testing::TestParamInfo<ListArrowRow>& row) { return std::string(row.param.name); });

} // namespace
