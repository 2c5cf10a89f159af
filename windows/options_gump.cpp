/*
 * Builds and runs the options window. It loads the layout of rows and tab texts, draws the current
 * tab's title, text and visible rows onto its single page, and routes presses, drags, scroll moves
 * and button commands to tabs, rows and the filter and macro pages. The filter and macro tabs are
 * made of child gumps, shown through the window's group. The other tabs' rows are drawn straight
 * into the page. Changes stay in the rows and in the window's own copies until apply() writes
 * every row, the macros, the filter state and both lists, and saves them. g_optionsWindow tracks
 * the one window so that the hue picker's callback can reach it.
 */
#include "windows/options_gump.h"

#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/player_lists.h"
#include "data/settings_registry.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "gump/waiting_gump.h"
#include "text/unicode_font.h"
#include "windows/hue_gump.h"
#include "windows/picture_windows.h"
#include "world/world_screen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kLeftEdgeArt = 202;
constexpr int32_t kRightEdgeArt = 203;
constexpr int32_t kBackgroundArt = 2600;
constexpr int32_t kBackgroundX = 50;
constexpr int32_t kBackgroundWidth = 550;
constexpr int32_t kBackgroundHeight = 450;
constexpr int32_t kScrollBarX = 565;
constexpr int32_t kScrollBarY = 45;
constexpr int32_t kScrollBarHeight = 360;
constexpr int32_t kTabTop = 45;
constexpr int32_t kTabStep = 66;
constexpr int32_t kOptionsTitleY = 20;
constexpr int32_t kOptionsTextX = 70;
constexpr int32_t kTextY = 50;
constexpr int32_t kBlankWidth = 6;
constexpr int32_t kHuePreviewGraphic = 4011;
constexpr int32_t kHuePreviewArt = 120;
constexpr int32_t kHuePickerStart = 3;
constexpr int32_t kHuePickerPlace = 100;

// Current art, other art of tabs 0..9; tab 2 has none.
constexpr std::array<std::array<int32_t, 2>, OptionsGump::kTabCount> kTabArts { {
    { 217, 218 }, { 219, 220 }, { 0, 0 }, { 223, 224 }, { 236, 237 }, { 225, 226 }, { 227, 228 }, { 229, 230 },
    { 231, 232 }, { 234, 235 },
} };

// One of the four bottom buttons: its x, its art for up, down and hover, and the command it sends
// to onCommand.
struct OptionsButton {
    int32_t x;
    int32_t up;
    int32_t down;
    int32_t hover;
    int32_t command;
};
constexpr std::array<OptionsButton, 4> kOptionsButtons { {
    { 164, 243, 241, 242, OptionsGump::kCloseCommand },
    { 258, 239, 240, 238, OptionsGump::kApplyCommand },
    { 356, 246, 244, 245, OptionsGump::kDefaultsCommand },
    { 453, 249, 248, 247, OptionsGump::kOkayCommand },
} };

// The window's text state while its rows draw and measure, restored after.
class OptionsTextState {
public:
    // Saves the font, blank width and tight flag, then sets font 0, width 6 and not tight, which
    // OptionItem heights and draws assume. The destructor puts the saved values back, so each
    // instance covers exactly one block of measuring or drawing.
    OptionsTextState()
        : m_font(getUnicodeFont())
        , m_blank(getSpaceWidth())
        , m_tight(getUnicodeTightFlag())
    {
        selectUnicodeFont(0);
        setSpaceWidth(kBlankWidth);
        setUnicodeTightFlag(false);
    }
    ~OptionsTextState()
    {
        selectUnicodeFont(m_font);
        setSpaceWidth(m_blank);
        setUnicodeTightFlag(m_tight);
    }
    OptionsTextState(const OptionsTextState&) = delete;
    OptionsTextState& operator=(const OptionsTextState&) = delete;

private:
    int32_t m_font;
    int32_t m_blank;
    bool m_tight;
};

// The open window, reached by the picker's capture-less callback and by the open functions below.
// The destructor clears it only while it still points at that window.
OptionsGump* g_optionsWindow = nullptr;

// The two edge arts' widths plus 555. For example, edges 10 and 12 wide give a window 577 wide.
int32_t optionsWidth() { return gumpArtSize(kLeftEdgeArt).width + gumpArtSize(kRightEdgeArt).width + 555; }

} // namespace

// Loads the current language's layout. Without the table, the window opens with no rows, titles or
// texts.
OptionsGump::OptionsGump()
    : OptionsGump(loadOptionsLayout())
{
}

OptionsGump::OptionsGump(OptionsLayout layout)
    : CGump(0, 0, nullptr, 1, optionsWidth(), kHeight)
    , m_layout(std::move(layout))
{
    setTypeName("OptionsGump");
    addKind(GumpKind::OptionsGump);
    const GumpScreen& screen = gumpScreen();
    // Centred on the screen. For example, an 800-wide screen and a 577-wide window give x
    // (800-577)/2 = 111.
    setLocation((screen.width - width()) / 2, (screen.height - height()) / 2);
    build();
    g_optionsWindow = this;
}

OptionsGump::~OptionsGump()
{
    // The picker is linked with no parent, so it is closed here. After this destructor, its
    // callback finds g_optionsWindow null.
    if (m_huePicker && isValidGump(m_huePicker))
        closeGump(m_huePicker);
    if (g_optionsWindow == this)
        g_optionsWindow = nullptr;
}

void OptionsGump::build()
{
    // The window works on copies of the macros and the filter state. apply() writes them back;
    // Close drops them.
    m_macros = macro::macroList().macros;
    SettingsRegistry& store = settings();
    m_filterLockOn = store.getBoolSetting(u"FilterPWOn") != 0;
    m_obscenityFilterOn = store.getBoolSetting(u"ObscenityFilter") != 0;
    m_filterPassword = configValues().filterPassword;

    // The pages come after the state loads because their toggles start from m_filterLockOn and
    // m_obscenityFilterOn.
    createButtons();
    buildFilterPage();
    buildMacroPage();
    // The scroll bar exists only when any of its art exists. Every later use checks m_scrollBar
    // first.
    if (gumpArtSize(ScrollBarGump::kTopArt).exists() || gumpArtSize(256).exists()
        || gumpArtSize(ScrollBarGump::kBottomArt).exists()) {
        m_scrollBar = new ScrollBarGump(this, this);
        m_scrollBar->setGeometry(kScrollBarX, kScrollBarY, kScrollBarHeight);
    }
    selectTab(0);
    // Needed because selectTab returns early when tab 0 is already current.
    redraw();
}

void OptionsGump::createButtons()
{
    for (const OptionsButton& spec : kOptionsButtons) {
        auto* button = new Button(
            spec.x, kButtonY, ButtonBehaviour::ClickOnRelease, 0, forwardButtonToOwner, spec.up, spec.down, false);
        button->setHoverArt(spec.hover);
        button->setId(spec.command);
        button->setPassId(true);
        gumpLink(button, this);
    }
}

// Tabs 0-4 run down the left at x 10, and tabs 5-9 down the right at windowWidth-57, 66 apart from
// y 45. For example, tab 7 sits at y 45+66*2 = 177. Tab 2 and tabs out of range return false, so
// they are neither drawn nor pressable.
bool OptionsGump::tabPlace(int32_t tab, int32_t windowWidth, int32_t& x, int32_t& y)
{
    if (tab < 0 || tab >= kTabCount || kTabArts[size_t(tab)][0] == 0)
        return false;
    x = tab < 5 ? 10 : windowWidth - 57;
    y = kTabTop + kTabStep * (tab % 5);
    return true;
}

std::vector<OptionItem*> OptionsGump::tabRows() const
{
    std::vector<OptionItem*> rows;
    for (const std::unique_ptr<OptionItem>& row : m_layout.rows) {
        if (row->tab() == m_currentTab)
            rows.push_back(row.get());
    }
    return rows;
}

// Stacks the current tab's rows down from kRowsTop, starting at m_firstVisibleRow. The walk stops
// at the first row that would pass kRowsBottom, so a tall row also hides every row after it. visit
// returns true to end the walk early.
template <typename Visit>
void OptionsGump::forEachShownRow(Visit visit) const
{
    const std::vector<OptionItem*> rows = tabRows();
    int32_t top = kRowsTop;
    for (size_t i = size_t(std::max(m_firstVisibleRow, 0)); i < rows.size(); ++i) {
        const int32_t bottom = top + rows[i]->height();
        if (bottom > kRowsBottom)
            break;
        if (visit(rows[i], top))
            return;
        top = bottom;
    }
}

// Leaving the macro or filter tab sets group 0, which hides their child controls. m_rowCount
// becomes the largest first visible row: rows-1, or 0 for the tabs made of child controls. For
// example, 12 rows allow scrolling from 0 to 11.
void OptionsGump::selectTab(int32_t tab)
{
    if (tab == m_currentTab)
        return;
    if (m_currentTab == kMacroTab || m_currentTab == kFilterTab)
        setGroup(0);
    m_currentTab = tab;
    m_firstVisibleRow = 0;
    const int32_t rows = int32_t(tabRows().size());
    m_rowCount = rows == 0 || tab == kMacroTab || tab == kFilterTab ? 0 : rows - 1;
    if (m_scrollBar)
        m_scrollBar->setThumbPosition(0, m_rowCount);
    redraw();
    if (tab == kMacroTab || tab == kFilterTab)
        setGroup(uint8_t(tab));
}

// Repaints the whole page: clear, background, every placed tab (current art for the current tab),
// then, when a tab is selected, its title, its text 150 pixels narrower than the window, and the
// rows that fit. If the page cannot be allocated, nothing is drawn.
void OptionsGump::redraw()
{
    GumpPage& face = *page(0);
    face.allocate(width(), height());
    if (!face.isAllocated())
        return;
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawNinePatchRecord(kBackgroundX, 0, kBackgroundWidth, kBackgroundHeight, kBackgroundArt, face, true);
    for (int32_t tab = 0; tab < kTabCount; ++tab) {
        int32_t x = 0;
        int32_t y = 0;
        if (tabPlace(tab, width(), x, y))
            drawGumpArt(copySpanTransparent, kTabArts[size_t(tab)][tab == m_currentTab ? 0 : 1], face.target(), x, y);
    }
    if (m_currentTab >= 0) {
        OptionsTextState text;
        const ScreenRect clip { 0, 0, face.width, face.height };
        const TextSurface surface = face.surface();
        const std::u16string& title = m_layout.titles[size_t(m_currentTab)];
        const uint16_t colour = OptionItem::textColour();
        drawUnicodeTextWrapped(surface, width(), title.c_str(), 0, kOptionsTitleY, colour, clip, true);
        drawUnicodeTextWrapped(surface, width() - 150, m_layout.texts[size_t(m_currentTab)].c_str(), kOptionsTextX, kTextY,
            colour, clip, false);
        forEachShownRow([&face, &clip](OptionItem* row, int32_t top) {
            row->draw(face, top, clip);
            return false;
        });
    }
    markLookChanged();
}

void OptionsGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    // A minimised window shows only its page.
    if (isMinimised())
        return;
    // A child of a page shows only while that page is current.
    forEachChildBottomUp([this, &canvas](CGump* child) {
        if (child->group() == 0 || child->group() == group())
            child->draw(canvas);
    });
}

// Tabs are hit-tested on their art's pixels, so a press on a transparent pixel falls through to
// the rows. A press over no row leaves m_capturedItem null, so a drag then moves the window.
void OptionsGump::onLeftDown(int32_t x, int32_t y)
{
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
    bringToFront(false);
    for (int32_t tab = 0; tab < kTabCount; ++tab) {
        int32_t tabX = 0;
        int32_t tabY = 0;
        if (!tabPlace(tab, width(), tabX, tabY))
            continue;
        const int32_t art = kTabArts[size_t(tab)][tab == m_currentTab ? 0 : 1];
        const GumpArtSize size = gumpArtSize(art);
        if (x >= tabX && x < tabX + size.width && y >= tabY && y < tabY + size.height
            && getGumpArtPixel(art, x - tabX, y - tabY) != 0) {
            selectTab(tab);
            return;
        }
    }
    m_capturedItem = nullptr;
    OptionsTextState text;
    forEachShownRow([this, x, y](OptionItem* row, int32_t top) {
        if (y < top || y >= top + row->height())
            return false;
        if (row->isColour()) {
            // One picker at a time: a press only keeps it on screen.
            if (m_huePicker && isValidGump(m_huePicker)) {
                m_huePicker->clampToScreen();
                return true;
            }
            bool unused = false;
            // The colour row decides whether this press opens a picker. The chosen hue comes later
            // through optionHuePicked to m_hueRow.
            if (row->onPointer(x, y, top, unused)) {
                m_hueRow = row;
                m_huePicker = new HueGump(kHuePickerPlace, kHuePickerPlace, kHuePreviewArt, true, std::string(),
                    kHuePickerStart, [](int32_t hue) {
                        if (g_optionsWindow)
                            g_optionsWindow->optionHuePicked(hue);
                    });
                m_huePicker->previewItem(kHuePreviewGraphic);
                gumpLink(m_huePicker, nullptr);
                // Its fixed place can lie past a client area made small.
                m_huePicker->placeWholeOnScreen();
            }
            return true;
        }
        bool changed = false;
        // A row that returns true takes the later drags, with the top it had at the press.
        if (row->onPointer(x, y, top, changed)) {
            m_capturedItem = row;
            m_capturedRowTop = top;
        }
        if (changed)
            redraw();
        return true;
    });
}

// Without a captured row, the window moves by the drag's offset from the press point.
void OptionsGump::onDrag(int32_t x, int32_t y)
{
    if (!m_pressed)
        return;
    if (m_capturedItem) {
        OptionsTextState text;
        bool changed = false;
        m_capturedItem->onPointer(x, y, m_capturedRowTop, changed);
        if (changed)
            redraw();
        return;
    }
    moveBy(x - m_pressX, y - m_pressY, true, nullptr, true);
}

void OptionsGump::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    m_capturedItem = nullptr;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

// A right click closes without applying.
void OptionsGump::onRightUp(int32_t, int32_t) { closeGump(this); }

// Close drops changes not yet applied, and Okay applies before closing. Ids in the macro range go
// to macroCommand, and all others go to filterCommand, which ignores ids it does not know.
void OptionsGump::onCommand(int32_t commandId)
{
    switch (commandId) {
    case kCloseCommand:
        closeGump(this);
        return;
    case kOkayCommand:
        apply();
        closeGump(this);
        return;
    case kApplyCommand:
        apply();
        return;
    case kDefaultsCommand:
        resetTabToDefaults();
        return;
    default:
        if (commandId >= kNewMacroCommand && commandId <= kNextMacroCommand)
            macroCommand(commandId);
        else
            filterCommand(commandId);
        return;
    }
}

void OptionsGump::forgetGump(CGump* dying)
{
    // Dropping both pointers lets the next press on a colour row open a new picker, and stops an
    // answer from reaching the old row.
    if (dying == m_huePicker) {
        m_huePicker = nullptr;
        m_hueRow = nullptr;
    }
}

void OptionsGump::optionHuePicked(int32_t hue)
{
    // The picker state clears before the hue is handed on, so the row takes the answer once.
    OptionItem* row = m_hueRow;
    m_hueRow = nullptr;
    m_huePicker = nullptr;
    if (row && row->takeHue(hue))
        redraw();
}

void OptionsGump::onScrollArrow(int32_t id, CGump*)
{
    // Id 0 scrolls up and any other id scrolls down, always staying within 0..m_rowCount.
    const bool down = id != 0;
    if (down && m_firstVisibleRow < m_rowCount)
        ++m_firstVisibleRow;
    else if (!down && m_firstVisibleRow > 0)
        --m_firstVisibleRow;
    if (m_scrollBar)
        m_scrollBar->setThumbPosition(m_firstVisibleRow, m_rowCount);
    redraw();
}

void OptionsGump::onScrollThumb(int32_t position, int32_t range, CGump*)
{
    if (position == m_firstVisibleRow || range <= 0)
        return;
    // Scales the thumb position to a row. For example, position 50 of range 100 with m_rowCount 10
    // gives row 5.
    m_firstVisibleRow = position * m_rowCount / range;
    redraw();
}

void OptionsGump::apply()
{
    SettingsRegistry& store = settings();
    // Cleared before the rows apply, so the notice below shows only when a row of this apply asked
    // for a restart.
    store.clearSettingsRestartNeeded();
    for (const std::unique_ptr<OptionItem>& row : m_layout.rows)
        row->apply();

    // Records without a key cannot be matched or written.
    std::vector<macro::MacroRecord> kept;
    for (const macro::MacroRecord& record : m_macros) {
        if (record.keyData != 0)
            kept.push_back(record);
    }
    macro::macroList().replace(std::move(kept));
    macro::saveMacros();
    setConfigValue(ConfigKeyKind::FilterPWOn, m_filterLockOn ? "yes" : "no");
    setConfigValue(ConfigKeyKind::ObscenityFilter, m_obscenityFilterOn ? "yes" : "no");
    std::string scrambled = m_filterPassword;
    // The config file gets the scrambled password, while configValues keeps it plain.
    shiftScrambleText(scrambled);
    setConfigValue(ConfigKeyKind::FilterPassword, scrambled);
    // The lines alone would reach the program only at the next read of the
    // file, and the next save of the settings would write the old values
    // back over them.
    store.setBoolSetting(u"FilterPWOn", m_filterLockOn ? 1 : 0);
    store.setBoolSetting(u"ObscenityFilter", m_obscenityFilterOn ? 1 : 0);
    configValues().filterPassword = m_filterPassword;

    // The lists hold as many rows as the program's lists hold entries: every
    // name and word shown is kept, the last row too when it holds one.
    PlayerLists& lists = playerLists();
    lists.ignore.clear();
    const std::vector<std::pair<std::string, uint32_t>> ignored = ignoredNames();
    // At most kMaxIgnoreEntries names are kept. Each name copies at most one byte fewer than its
    // array holds.
    for (size_t i = 0; i < ignored.size() && i < kMaxIgnoreEntries; ++i) {
        IgnoreEntry entry;
        const std::string& name = ignored[i].first;
        std::memcpy(entry.name.data(), name.data(), std::min(name.size(), entry.name.size() - 1));
        entry.serial = ignored[i].second;
        lists.ignore.push_back(entry);
    }
    // The filter takes the new list at once, as the file does.
    std::vector<std::u16string> filterWords;
    std::vector<std::u16string> words = profanityWords();
    if (!words.empty() && words.back().empty())
        words.pop_back(); // the entry kept for a new word
    // At most kMaxFilterWords words are kept, each cut to kMaxWordLength.
    for (size_t i = 0; i < words.size() && i < kMaxFilterWords; ++i)
        filterWords.push_back(words[i].substr(0, kMaxWordLength));
    replaceFilterWords(std::move(filterWords));
    savePlayerList(0);
    savePlayerList(1);

    desktopWrite();
    invalidateWholeScreen();
    if (store.settingsRestartNeeded() && !m_layout.notice.empty())
        gumpShowWaiting(m_layout.notice, nullptr, true, false, true);
}

void OptionsGump::resetTabToDefaults()
{
    bool changed = false;
    for (const std::unique_ptr<OptionItem>& row : m_layout.rows) {
        // Only the current tab's rows are reset, and the page redraws only when one of them
        // changed.
        if (row->tab() == m_currentTab && row->resetToDefault())
            changed = true;
    }
    // The word list empties even while hidden or locked, down to one empty
    // entry; Apply writes it. The last entry holds a word only when the list
    // is full.
    if (m_currentTab == kFilterTab && m_wordList) {
        while (m_wordList->rowCount() > 1)
            m_wordList->removeRow(0);
        if (UnicodeInputControl* last = m_wordList->rowEntry(0); last && !last->text().empty()) {
            last->setText(u"");
            last->redraw();
        }
    }
    if (changed)
        redraw();
}

// Draws the labels of the first placeCount rows of tab, in layout order, once each into a picture
// at the given place, shown with that tab's page. The size is the measured label, at least 1 by 1.
// The wrap width is one past the picture's width.
void OptionsGump::placeFixedLabels(int32_t tab, const int32_t (*places)[2], size_t placeCount)
{
    OptionsTextState text;
    size_t placed = 0;
    for (const std::unique_ptr<OptionItem>& row : m_layout.rows) {
        if (row->tab() != tab || placed >= placeCount)
            continue;
        const std::u16string& label = row->label();
        int32_t labelWidth = 0;
        int32_t labelHeight = 0;
        int32_t zero = 0;
        measureUnicodeText(label.c_str(), labelWidth, labelHeight, zero);
        auto* picture = new DumbGump(places[placed][0], places[placed][1], std::max(labelWidth, 1),
            std::max(labelHeight, 1), 0, nullptr, -1);
        GumpPage& face = *picture->page(0);
        if (face.isAllocated()) {
            const ScreenRect clip { 0, 0, face.width, face.height };
            drawUnicodeTextWrapped(
                face.surface(), face.width + 1, label.c_str(), 0, 0, OptionItem::textColour(), clip, false);
        }
        picture->setGroup(uint8_t(tab));
        gumpLink(picture, this);
        m_fixedLabels.push_back(picture);
        ++placed;
    }
}

// Each call makes a new window, which then becomes g_optionsWindow.
CGump* openOptionsGump() { return new OptionsGump(); }

// Returns the window only while it is still a valid gump.
OptionsGump* openOptionsWindow() { return g_optionsWindow && isValidGump(g_optionsWindow) ? g_optionsWindow : nullptr; }

// Tells only whether a window was recorded, not whether it is still valid.
bool hasOptionsWindowRecord() { return g_optionsWindow != nullptr; }
